# The folders of Tavu by layer, from the bottom up. A folder may include from
# its own layer and the layers below it, never from one above: the build gives
# each engine layer a library that links only the layer below, each engine
# folder an include path holding only the folders it may reach (so an
# include by the root's name that reaches upwards does not compile), and
# runs checklayers.cmake before it compiles the engine, which fails on any
# such include, in either form, relative to the file or climbing by "..";
# the "layers" test runs it too.
#   base     records, shared rules and platform stand-ins
#   readers  the manuscript readers and the drawing renderer
#   book     the job, the conversion run and the page writers
#   top      the programs and the desktop program's models
set(TAVU_LAYERS base readers book top)
set(TAVU_LAYER_base platform document)
set(TAVU_LAYER_readers reader word word/figure drawing)
set(TAVU_LAYER_book job epub pages)
set(TAVU_LAYER_top cli models gui)

# The engine: every layer but the top one.
set(TAVU_ENGINE_LAYERS base readers book)

# Edges within a layer that are never taken, as "from>to"; each folder counts
# with its subfolders. The drawing renderer paints drawing records: it never
# reads Word (theme colours reach it resolved, through document/).
set(TAVU_FORBIDDEN_EDGES "drawing>word")

# The folders whose files the files of folder may include: those of its own
# layer and the layers below, less those its forbidden edges name.
function(tavu_reachable_folders folder out)
    set(_reach)
    foreach(_layer ${TAVU_LAYERS})
        list(APPEND _reach ${TAVU_LAYER_${_layer}})
        if(folder IN_LIST TAVU_LAYER_${_layer})
            break()
        endif()
    endforeach()
    set(_result)
    foreach(_to ${_reach})
        set(_kept TRUE)
        foreach(_edge ${TAVU_FORBIDDEN_EDGES})
            string(REPLACE ">" ";" _ends "${_edge}")
            list(GET _ends 0 _a)
            list(GET _ends 1 _b)
            if((folder STREQUAL _a OR folder MATCHES "^${_a}/") AND (_to STREQUAL _b OR _to MATCHES "^${_b}/"))
                set(_kept FALSE)
            endif()
        endforeach()
        if(_kept)
            list(APPEND _result ${_to})
        endif()
    endforeach()
    set(${out} ${_result} PARENT_SCOPE)
endfunction()

# Makes <build_root>/<folder> hold links to exactly the folders that folder may
# reach, under their names in source_root, and gives its path in out. As a
# folder's only include path from the root, it makes an include such as
# "job/epubmaker.h" fail to compile where job/ is out of reach. Made anew at
# every configure.
function(tavu_reach_include_dir source_root build_root folder out)
    string(REPLACE "/" "_" _name "${folder}")
    set(_dir "${build_root}/${_name}")
    file(REMOVE_RECURSE "${_dir}")
    file(MAKE_DIRECTORY "${_dir}")
    tavu_reachable_folders("${folder}" _reach)
    foreach(_to ${_reach})
        # A subfolder comes with the link of a folder above it in reach.
        set(_covered FALSE)
        get_filename_component(_up "${_to}" DIRECTORY)
        while(_up)
            if(_up IN_LIST _reach)
                set(_covered TRUE)
            endif()
            get_filename_component(_up "${_up}" DIRECTORY)
        endwhile()
        if(NOT _covered)
            get_filename_component(_holder "${_dir}/${_to}" DIRECTORY)
            file(MAKE_DIRECTORY "${_holder}")
            file(CREATE_LINK "${source_root}/${_to}" "${_dir}/${_to}" SYMBOLIC)
        endif()
    endforeach()
    set(${out} "${_dir}" PARENT_SCOPE)
endfunction()
