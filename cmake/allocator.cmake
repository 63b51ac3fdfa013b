# The programs' memory allocator: jemalloc where it is installed, with the
# settings of platform/allocator/mallocconf.cpp. A sanitized build keeps the
# sanitizers' own allocator, and the tests glibc's: both give the same books.
pkg_check_modules(JEMALLOC IMPORTED_TARGET GLOBAL jemalloc)

function(tavu_link_allocator target)
    if(JEMALLOC_FOUND AND NOT TAVU_SANITIZE)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/allocator/mallocconf.cpp)
        target_link_libraries(${target} PRIVATE PkgConfig::JEMALLOC)
    endif()
endfunction()
