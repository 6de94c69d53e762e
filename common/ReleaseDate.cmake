# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# When this version was released: the newest entry of debian/changelog, so
# that the same sources give the same files whenever they are built. Defines
# HELLO_DATE (YYYY-MM-DD, the day as the entry writes it), HELLO_RELEASE_EPOCH
# and HELLO_RELEASE_TIME (UTC, RFC 3339).

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
execute_process(COMMAND dpkg-parsechangelog -l ${PROJECT_SOURCE_DIR}/debian/changelog
    OUTPUT_VARIABLE fields ERROR_QUIET)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT fields MATCHES "\nTimestamp: ([0-9]+)\nDate: [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9]+) [0-9:]+ [-+][0-9]+\n"
        OR NOT CMAKE_MATCH_3 IN_LIST months)
    message(FATAL_ERROR "hello: the newest entry of debian/changelog has no time and zone (dpkg-parsechangelog of package dpkg-dev reads it)")
endif()
set(HELLO_RELEASE_EPOCH ${CMAKE_MATCH_1})
set(day 0${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_4})
list(FIND months ${CMAKE_MATCH_3} month)
math(EXPR month "${month} + 101")
string(SUBSTRING ${month} 1 2 month)
string(REGEX MATCH "..$" day ${day})
set(HELLO_DATE ${year}-${month}-${day})

# string(TIMESTAMP) writes SOURCE_DATE_EPOCH's time. Put back, or unset: an
# empty one clang 19 refuses in every compile.
set(saved "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${HELLO_RELEASE_EPOCH})
string(TIMESTAMP HELLO_RELEASE_TIME "%Y-%m-%dT%H:%M:%SZ" UTC)
if(saved STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
else()
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
endif()
