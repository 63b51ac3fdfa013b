# Fails when a file includes, in either form ("..." or <...>), from a folder
# whose layer lies above its own folder's layer, or from a folder its own
# may not reach within its layer (the layers and forbidden edges are those
# of layers.cmake). Includes are read as the preprocessor reads them: a
# directive inside a comment is none, a comment within a directive is
# passed over, and the name is followed as the compiler follows it (beside
# the file first, then from the root; "..", "." and doubled slashes undone),
# so "../word/x.h" and "drawing/../word/x.h" count where they lead.
#   cmake -DTAVU_SOURCE_DIR=<tree> -P cmake/checklayers.cmake
# Each offending include is named as "file:line: ...". The build runs it
# before it compiles the engine, and the "layers" test runs it again.
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

if(NOT TAVU_SOURCE_DIR OR NOT IS_DIRECTORY "${TAVU_SOURCE_DIR}")
    message(FATAL_ERROR "checklayers: give the tree to check as -DTAVU_SOURCE_DIR=<folder>")
endif()
get_filename_component(_root "${TAVU_SOURCE_DIR}" ABSOLUTE)

set(_rank 0)
foreach(_layer ${TAVU_LAYERS})
    foreach(_folder ${TAVU_LAYER_${_layer}})
        set(_rank_of_${_folder} ${_rank})
        set(_layer_of_${_folder} ${_layer})
    endforeach()
    math(EXPR _rank "${_rank} + 1")
endforeach()

# The layered folder a folder (relative to the root) belongs to: itself or
# the nearest listed folder above it; empty when none.
function(_owner dir out)
    while(dir)
        if(DEFINED _rank_of_${dir})
            set(${out} ${dir} PARENT_SCOPE)
            return()
        endif()
        get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
    set(${out} "" PARENT_SCOPE)
endfunction()

set(_files)
foreach(_layer ${TAVU_LAYERS})
    foreach(_folder ${TAVU_LAYER_${_layer}})
        file(GLOB_RECURSE _found "${_root}/${_folder}/*.h" "${_root}/${_folder}/*.cpp")
        list(APPEND _files ${_found})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES _files)
list(LENGTH _files _count)
if(_count EQUAL 0)
    message(FATAL_ERROR "checklayers: no source files in the layered folders under ${_root}")
endif()

# The text of a file as the preprocessor sees its directives: a comment
# becomes one blank, its line ends kept so every line keeps its number;
# strings and character literals stay as written, for a "/*" inside one
# opens no comment. Only a file holding "/*" needs the walk: a "//" comment
# can neither hide a directive nor stand before its name.
function(_without_comments text out)
    string(FIND "${text}" "/*" _open)
    if(_open EQUAL -1)
        set(${out} "${text}" PARENT_SCOPE)
        return()
    endif()
    set(_rest "${text}")
    set(_kept "")
    string(LENGTH "${_rest}" _size)
    while(_size GREATER 0)
        string(REGEX MATCH "^[^/\"']+" _plain "${_rest}")
        string(LENGTH "${_plain}" _n)
        string(APPEND _kept "${_plain}")
        string(SUBSTRING "${_rest}" ${_n} -1 _rest)
        string(LENGTH "${_rest}" _size)
        if(_size EQUAL 0)
            break()
        endif()
        string(SUBSTRING "${_rest}" 0 2 _two)
        if(_two STREQUAL "/*")
            string(FIND "${_rest}" "*/" _close)
            if(_close EQUAL -1)
                set(_comment "${_rest}")
            else()
                math(EXPR _close "${_close} + 2")
                string(SUBSTRING "${_rest}" 0 ${_close} _comment)
            endif()
            string(REGEX REPLACE "[^\n]" "" _breaks "${_comment}")
            string(APPEND _kept " ${_breaks}")
            string(LENGTH "${_comment}" _n)
        elseif(_two STREQUAL "//")
            string(REGEX MATCH "^//[^\n]*" _comment "${_rest}")
            string(LENGTH "${_comment}" _n)
        elseif(_two MATCHES "^[\"']")
            # A literal up to its closing quote or its line's end; escapes
            # hide the quote they precede.
            string(SUBSTRING "${_two}" 0 1 _quote)
            if(_quote STREQUAL "\"")
                string(REGEX MATCH "^\"([^\"\\\n]|\\\\.)*\"?" _literal "${_rest}")
            else()
                string(REGEX MATCH "^'([^'\\\n]|\\\\.)*'?" _literal "${_rest}")
            endif()
            string(APPEND _kept "${_literal}")
            string(LENGTH "${_literal}" _n)
        else()
            string(APPEND _kept "/")
            set(_n 1)
        endif()
        string(SUBSTRING "${_rest}" ${_n} -1 _rest)
        string(LENGTH "${_rest}" _size)
    endwhile()
    set(${out} "${_kept}" PARENT_SCOPE)
endfunction()

# A directive, from the line end before it to its closing delimiter.
set(_directive "\n[ \t]*#[ \t]*include[ \t]*(\"[^\"\n]*\"|<[^>\n]*>)")

set(_faults 0)
foreach(_file ${_files})
    file(RELATIVE_PATH _rel "${_root}" "${_file}")
    get_filename_component(_dir "${_file}" DIRECTORY)
    file(RELATIVE_PATH _rel_dir "${_root}" "${_dir}")
    _owner("${_rel_dir}" _from)
    tavu_reachable_folders("${_from}" _reach)
    file(READ "${_file}" _text)
    _without_comments("${_text}" _text)
    set(_text "\n${_text}")
    string(REGEX MATCHALL "${_directive}" _includes "${_text}")
    foreach(_line ${_includes})
        string(REGEX REPLACE "${_directive}" "\\1" _inc "${_line}")
        string(REGEX MATCH "^\"" _quoted "${_inc}")
        string(LENGTH "${_inc}" _n)
        math(EXPR _n "${_n} - 2")
        string(SUBSTRING "${_inc}" 1 ${_n} _inc)
        # As the compiler looks: beside the file first (a quoted name only),
        # then from the root; a header that is not there is judged by its name.
        if(_quoted AND (EXISTS "${_dir}/${_inc}" OR (NOT EXISTS "${_root}/${_inc}" AND _inc MATCHES "^\\.\\.?/")))
            get_filename_component(_target "${_inc}" ABSOLUTE BASE_DIR "${_dir}")
        else()
            get_filename_component(_target "${_inc}" ABSOLUTE BASE_DIR "${_root}")
        endif()
        get_filename_component(_target_dir "${_target}" DIRECTORY)
        file(RELATIVE_PATH _target_rel_dir "${_root}" "${_target_dir}")
        _owner("${_target_rel_dir}" _to)
        if(NOT _to OR _to IN_LIST _reach)
            continue()
        endif()
        # Only a fault needs its line number: the line ends up to the
        # directive's own, the one put before the text included.
        string(FIND "${_text}" "${_line}" _at)
        math(EXPR _at "${_at} + 1")
        string(SUBSTRING "${_text}" 0 ${_at} _before)
        string(REGEX MATCHALL "\n" _breaks "${_before}")
        list(LENGTH _breaks _number)
        if(_rank_of_${_to} GREATER _rank_of_${_from})
            message("${_rel}:${_number}: includes \"${_inc}\" from ${_to}/ (layer ${_layer_of_${_to}}), "
                    "above ${_from}/ (layer ${_layer_of_${_from}})")
        else()
            message("${_rel}:${_number}: includes \"${_inc}\" from ${_to}/, which ${_from}/ never reaches "
                    "(layer ${_layer_of_${_from}})")
        endif()
        math(EXPR _faults "${_faults} + 1")
    endforeach()
endforeach()

if(_faults GREATER 0)
    message(FATAL_ERROR "checklayers: ${_faults} include(s) reach a folder out of their reach")
endif()
message(STATUS "checklayers: ${_count} files, every include stays within its reach")
