# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# When this version was released: the newest entry of debian/changelog, so that the same sources give
# the same files whenever they are built. Defines HELLO_DATE (YYYY-MM-DD, the day as the entry writes
# it), HELLO_RELEASE_EPOCH and HELLO_RELEASE_TIME (UTC, RFC 3339).

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
execute_process(COMMAND dpkg-parsechangelog -l ${PROJECT_SOURCE_DIR}/debian/changelog
    OUTPUT_VARIABLE fields ERROR_QUIET)
if(NOT fields MATCHES "\nTimestamp: ([0-9]+)\nDate: [A-Z][a-z][a-z], ([0-9]?[0-9] [A-Z][a-z][a-z] [0-9]+) [0-9:]+ [-+][0-9]+\n")
    message(FATAL_ERROR "hello: the newest entry of debian/changelog has no time and zone (dpkg-parsechangelog of package dpkg-dev reads it)")
endif()
set(HELLO_RELEASE_EPOCH ${CMAKE_MATCH_1})
execute_process(COMMAND date -u -d ${CMAKE_MATCH_2} +%F
    OUTPUT_VARIABLE HELLO_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d @${HELLO_RELEASE_EPOCH} +%Y-%m-%dT%H:%M:%SZ
    OUTPUT_VARIABLE HELLO_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
