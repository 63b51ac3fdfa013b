# Adds fuzz/ at the end of the top-level CMakeLists.txt when that file does
# not add it itself: cmake -DCMAKE_PROJECT_INCLUDE=<this file> -DTAVU_FUZZ=ON
if(NOT TAVU_FUZZ_STANDALONE_ADDED)
    set(TAVU_FUZZ_STANDALONE_ADDED ON)
    # A deferred call may not add a subdirectory, so the folder's list is
    # included; its arguments are expanded when it runs, so the path is
    # written into the call now.
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL include \"${CMAKE_CURRENT_LIST_DIR}/CMakeLists.txt\")")
endif()
