# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Reads targets/table, the table of the architectures that hello is
# built for (its comment names the columns). Included by the cross toolchain
# file, before project(), and by Image.cmake. Defines:
#   hello_targets(OUT)               OUT: the table's presets, in its order
#   hello_target(COLUMN VALUE PREFIX)
#                                    sets PREFIX_<column> to each field of the
#                                    row whose COLUMN is VALUE; PREFIX_preset
#                                    is empty where no row is
#   hello_static_here(FIRST OUT)     OUT: ON where a row whose static column
#                                    is FIRST links a static PIE on the
#                                    Debian release of this machine: FIRST
#                                    or newer, testing and unstable counting
#                                    as the newest; OFF where the machine
#                                    does not run Debian
#                                    (common/debian-release)
include_guard(GLOBAL)

set(HELLO_TARGETS_FILE ${CMAKE_CURRENT_LIST_DIR}/table)
cmake_path(SET hello_debian_release NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../common/debian-release)
set(hello_target_columns preset debian processor triplet emulator static image)

# hello_target_rows(OUT): the table's rows, each a list of its fields, joined
# by | into one item of OUT.
function(hello_target_rows out)
    file(STRINGS ${HELLO_TARGETS_FILE} lines REGEX "^[^#]")
    set(rows "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "[ \t]+" "|" row "${line}")
        string(REGEX REPLACE "^\\||\\|$" "" row "${row}")
        list(APPEND rows "${row}")
    endforeach()
    set(${out} "${rows}" PARENT_SCOPE)
endfunction()

function(hello_targets out)
    hello_target_rows(rows)
    set(presets "")
    foreach(row IN LISTS rows)
        string(REGEX MATCH "^[^|]+" preset "${row}")
        list(APPEND presets ${preset})
    endforeach()
    set(${out} ${presets} PARENT_SCOPE)
endfunction()

function(hello_target column value prefix)
    list(FIND hello_target_columns ${column} index)
    if(index LESS 0)
        message(FATAL_ERROR "hello: targets/table has no column ${column}")
    endif()
    hello_target_rows(rows)
    foreach(name IN LISTS hello_target_columns)
        set(${prefix}_${name} "" PARENT_SCOPE)
    endforeach()
    foreach(row IN LISTS rows)
        string(REPLACE "|" ";" fields "${row}")
        list(GET fields ${index} field)
        if(field STREQUAL value)
            foreach(name field IN ZIP_LISTS hello_target_columns fields)
                set(${prefix}_${name} "${field}" PARENT_SCOPE)
            endforeach()
            return()
        endif()
    endforeach()
endfunction()

function(hello_static_here first out)
    set(${out} OFF PARENT_SCOPE)
    if(first STREQUAL "-")
        return()
    endif()
    execute_process(
        COMMAND ${hello_debian_release} --at-least ${first}
        RESULT_VARIABLE status
        ERROR_VARIABLE error)
    if(status EQUAL 0)
        set(${out} ON PARENT_SCOPE)
    elseif(NOT status EQUAL 1)
        string(STRIP "${error}" error)
        if(error STREQUAL "")
            set(error "hello: cannot run ${hello_debian_release}: ${status}")
        endif()
        message(FATAL_ERROR "${error}")
    endif()
endfunction()
