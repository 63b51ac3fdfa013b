# Fails when a file includes, in either form ("..." or <...>), from a folder
# whose layer lies above its own folder's layer, or from a folder its own
# may not reach within its layer (the layers and forbidden edges are those
# of layers.cmake).
#   cmake -DTAVU_SOURCE_DIR=<tree> -P cmake/checklayers.cmake
# Each offending include is named as "file:line: ...".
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

set(_faults 0)
foreach(_file ${_files})
    file(RELATIVE_PATH _rel "${_root}" "${_file}")
    get_filename_component(_dir "${_file}" DIRECTORY)
    file(RELATIVE_PATH _rel_dir "${_root}" "${_dir}")
    _owner("${_rel_dir}" _from)
    tavu_reachable_folders("${_from}" _reach)
    file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(_line ${_includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" _inc "${_line}")
        # As the compiler looks: beside the file first (a quoted name only),
        # then from the root; a header that is not there is judged by its name.
        string(REGEX MATCH "^[ \t]*#[ \t]*include[ \t]*\"" _quoted "${_line}")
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
        # Only a fault needs its line number.
        file(READ "${_file}" _text)
        string(FIND "${_text}" "${_line}" _at)
        string(SUBSTRING "${_text}" 0 ${_at} _before)
        string(REGEX MATCHALL "\n" _breaks "${_before}")
        list(LENGTH _breaks _number)
        math(EXPR _number "${_number} + 1")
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
