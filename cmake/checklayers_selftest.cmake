# Proves that checklayers.cmake fails on an include that leaves its folder's
# reach, and only on those: a small tree is checked once clean (with
# directives that a comment hides, and a "/*" inside a string), once with
# upward includes (by the root, relative to the file, in angle brackets,
# with a comment inside the directive, climbing back out of a folder by
# "..") and includes along a forbidden edge. With a compiler (-DCXX=<path>), files of
# a small tree are then compiled with the include paths the build gives their
# folders (layers.cmake): the clean ones compile, and an upward include, in
# either form, or one along a forbidden edge does not.
#   cmake -DWORK_DIR=<scratch folder> [-DCXX=<c++ compiler>] -P cmake/checklayers_selftest.cmake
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
# What a comment holds is no directive; a string's "/*" opens no comment.
_write(document/notes.h "/* An old way:" "#include \"job/run.h\"" "*/" "// #include \"pages/page.h\""
       "const char* opener = \"/*\"" "const char quote = '\"'" "#include \"document/rule.h\" /* down */")
_check(TRUE)

_write(document/rule.h "#include <QString>" "#include \"pages/page.h\"" "#include <job/run.h>")
_write(word/figure/shape.h "#include \"word/reader.h\"" "#include \"drawing/painter.h\"" "#include \"../../job/run.h\"")
_write(drawing/painter.h "#include <document/record.h>" "#include \"word/figure/shape.h\""
       "#include \"../word/reader.h\"" "#include \"drawing/../word/reader.h\"")
_write(document/notes.h "const char* opener = \"/*\"" "#include \"job/run.h\"" "/* two" "lines */"
       "#include /* the text limit */ \"job/run.h\"" "# /* hidden */ include <pages/page.h> // a, b")
_check(FALSE)
foreach(expected
        "document/rule.h:2: includes \"pages/page.h\" from pages/ \\(layer book\\), above document/ \\(layer base\\)"
        "document/rule.h:3: includes \"job/run.h\" from job/ \\(layer book\\), above document/ \\(layer base\\)"
        "word/figure/shape.h:3: includes \"../../job/run.h\" from job/ \\(layer book\\), above word/figure/ \\(layer readers\\)"
        "drawing/painter.h:2: includes \"word/figure/shape.h\" from word/figure/, which drawing/ never reaches"
        "drawing/painter.h:3: includes \"../word/reader.h\" from word/, which drawing/ never reaches"
        "drawing/painter.h:4: includes \"drawing/../word/reader.h\" from word/, which drawing/ never reaches"
        "document/notes.h:2: includes \"job/run.h\" from job/"
        "document/notes.h:5: includes \"job/run.h\" from job/"
        "document/notes.h:6: includes \"pages/page.h\" from pages/"
        "checklayers: 9 include")
    if(NOT _out MATCHES "${expected}")
        message(FATAL_ERROR "checklayers_selftest: the report lacks \"${expected}\":\n${_out}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")

if(NOT CXX)
    message(STATUS "checklayers_selftest: upward includes are refused, the others let through "
                   "(no compiler given: the include paths were not built)")
    return()
endif()

# The compiler's side: each folder's include path (tavu_reach_include_dir,
# as the build gives it) holds only what the folder may reach.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(_tree "${WORK_DIR}/tree")
_write(tree/document/rule.h "#define RULE 1")
_write(tree/job/run.h "#define RUN 1")
_write(tree/word/figure/shape.h "#define SHAPE 1")
_write(tree/word/reader.cpp "#include \"document/rule.h\"" "#include \"word/figure/shape.h\"" "#if !(RULE && SHAPE)" "#error" "#endif")
_write(tree/drawing/painter.cpp "#include \"document/rule.h\"" "#if !RULE" "#error" "#endif")
_write(tree/document/upward.cpp "#include \"job/run.h\"")
_write(tree/document/upward_angle.cpp "#include <job/run.h>")
_write(tree/drawing/edge.cpp "#include \"word/figure/shape.h\"")
# Each source, its folder, and the header it must not find (none: it compiles).
foreach(case "word/reader.cpp;word;" "drawing/painter.cpp;drawing;" "document/upward.cpp;document;job/run.h"
             "document/upward_angle.cpp;document;job/run.h" "drawing/edge.cpp;drawing;word/figure/shape.h")
    list(GET case 0 source)
    list(GET case 1 folder)
    list(GET case 2 header)
    tavu_reach_include_dir("${_tree}" "${WORK_DIR}/layer-reach" ${folder} reach)
    execute_process(COMMAND ${CXX} -fsyntax-only -I "${reach}" "${_tree}/${source}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT header AND NOT rc EQUAL 0)
        message(FATAL_ERROR "checklayers_selftest: ${source} includes within its reach but does not compile:\n${out}")
    elseif(header AND (rc EQUAL 0 OR NOT out MATCHES "${header}"))
        message(FATAL_ERROR "checklayers_selftest: ${source} includes ${header}, out of its reach, "
                            "and the compiler did not refuse it:\n${out}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "checklayers_selftest: includes out of reach are refused by the check and by the compiler, "
               "the others let through")
