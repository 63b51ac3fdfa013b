# Proves that checklayers.cmake fails on an include that leaves its folder's
# reach, and only on those: a small tree is checked once clean, once with
# upward includes (by the root, relative to the file, in angle brackets) and
# an include along a forbidden edge.
#   cmake -DWORK_DIR=<scratch folder> -P cmake/checklayers_selftest.cmake
cmake_minimum_required(VERSION 3.16)
if(NOT WORK_DIR)
    message(FATAL_ERROR "checklayers_selftest: give a scratch folder as -DWORK_DIR=<folder>")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

function(_write path)
    string(REPLACE ";" "\n" text "${ARGN}")
    file(WRITE "${WORK_DIR}/${path}" "${text}\n")
endfunction()

function(_check expect_ok)
    execute_process(COMMAND ${CMAKE_COMMAND} -DTAVU_SOURCE_DIR=${WORK_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/checklayers.cmake
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(expect_ok AND NOT rc EQUAL 0)
        message(FATAL_ERROR "checklayers_selftest: a tree without upward includes was refused:\n${out}")
    elseif(NOT expect_ok AND rc EQUAL 0)
        message(FATAL_ERROR "checklayers_selftest: upward includes were let through:\n${out}")
    endif()
    set(_out "${out}" PARENT_SCOPE)
endfunction()

# Down, sideways within a layer, and a folder's own subfolder by a relative name.
_write(document/record.h "#include \"document/rule.h\"")
_write(document/rule.h "#include <QString>" "#include <sys/types.h>")
_write(word/reader.h "#include \"figure/shape.h\"" "#include \"document/record.h\"")
_write(word/figure/shape.h "#include \"word/reader.h\"" "#include \"drawing/painter.h\"")
_write(drawing/painter.h "#include <document/record.h>")
_write(job/run.h "#include \"word/reader.h\"")
_write(cli/main.cpp "#include \"job/run.h\"" "#include \"models/list.h\"")
_check(TRUE)

_write(document/rule.h "#include <QString>" "#include \"pages/page.h\"" "#include <job/run.h>")
_write(word/figure/shape.h "#include \"word/reader.h\"" "#include \"drawing/painter.h\"" "#include \"../../job/run.h\"")
_write(drawing/painter.h "#include <document/record.h>" "#include \"word/figure/shape.h\"")
_check(FALSE)
foreach(expected
        "document/rule.h:2: includes \"pages/page.h\" from pages/ \\(layer book\\), above document/ \\(layer base\\)"
        "document/rule.h:3: includes \"job/run.h\" from job/ \\(layer book\\), above document/ \\(layer base\\)"
        "word/figure/shape.h:3: includes \"../../job/run.h\" from job/ \\(layer book\\), above word/figure/ \\(layer readers\\)"
        "drawing/painter.h:2: includes \"word/figure/shape.h\" from word/figure/, which drawing/ never reaches"
        "checklayers: 4 include")
    if(NOT _out MATCHES "${expected}")
        message(FATAL_ERROR "checklayers_selftest: the report lacks \"${expected}\":\n${_out}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")

message(STATUS "checklayers_selftest: includes out of reach are refused, the others let through")
