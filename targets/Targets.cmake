# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# targets/table for CMake, asked of its reader, targets/targets.bash.
include_guard(GLOBAL)

# hello_targets(OUT FUNCTION ARGS...): OUT, what FUNCTION prints, a line an
# item; hello_targets_status, its status, of which 1 is an answer.
function(hello_targets out)
    execute_process(COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/targets.bash ${ARGN} OUTPUT_VARIABLE lines ERROR_VARIABLE error
        RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status MATCHES "^[01]$")
        message(FATAL_ERROR "${error}hello: targets/targets.bash ${ARGN}: ${status}")
    endif()
    string(REPLACE "\n" ";" lines "${lines}")
    set(${out} "${lines}" PARENT_SCOPE)
    set(hello_targets_status ${status} PARENT_SCOPE)
endfunction()

# hello_target(COLUMN VALUE PREFIX): PREFIX_<column>, each field of the row
# whose COLUMN is VALUE; none where no row is.
function(hello_target column value prefix)
    hello_targets(fields target_fields ${column} ${value})
    foreach(field IN LISTS fields)
        string(REGEX MATCH "^([^=]+)=(.*)$" name "${field}")
        set(${prefix}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    endforeach()
endfunction()

# hello_static_here(FIRST OUT): OUT is ON where static_here FIRST succeeds.
function(hello_static_here first out)
    hello_targets(ignored static_here ${first})
    set(${out} OFF PARENT_SCOPE)
    if(hello_targets_status EQUAL 0)
        set(${out} ON PARENT_SCOPE)
    endif()
endfunction()
