# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# When this version was released: the time of the newest entry of
# debian/changelog, which a release adds. What the build dates takes it from
# here, so that the same sources give the same files whenever they are built.
# Defines HELLO_DATE (YYYY-MM-DD, the day as the entry writes it),
# HELLO_RELEASE_EPOCH (seconds since 1970) and HELLO_RELEASE_TIME (in UTC,
# as RFC 3339 writes it). GNU date reads the entry's time, so that a build
# needs no Debian tool.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
# Debian writes the time as "Sun, 20 Dec 2026 12:00:00 +0000", the day with
# one digit or two.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog released REGEX "^ -- " LIMIT_COUNT 1)
if(NOT released MATCHES "  ([A-Z][a-z][a-z], [0-9]?[0-9] [A-Z][a-z][a-z] [0-9]+ [0-9][0-9]:[0-9][0-9]:[0-9][0-9] ([-+])([0-9][0-9])([0-9][0-9]))$")
    message(FATAL_ERROR "hello: the newest entry of debian/changelog has no time and zone: ${released}")
endif()
set(released ${CMAKE_MATCH_1})
# The entry's own zone, as TZ writes it: named by its offset, which TZ
# counts the other way, west of UTC.
if(CMAKE_MATCH_2 STREQUAL "+")
    set(zone "<+${CMAKE_MATCH_3}${CMAKE_MATCH_4}>-${CMAKE_MATCH_3}:${CMAKE_MATCH_4}")
else()
    set(zone "<-${CMAKE_MATCH_3}${CMAKE_MATCH_4}>${CMAKE_MATCH_3}:${CMAKE_MATCH_4}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=${zone} date -d ${released} "+%s %F"
    OUTPUT_VARIABLE seconds_and_day OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0 OR NOT seconds_and_day MATCHES "^([0-9]+) ([0-9]+-[0-9][0-9]-[0-9][0-9])$")
    message(FATAL_ERROR "hello: date could not read the time of the newest entry of debian/changelog, ${released}: ${status} ${error}")
endif()
set(HELLO_RELEASE_EPOCH ${CMAKE_MATCH_1})
set(HELLO_DATE ${CMAKE_MATCH_2})

# string(TIMESTAMP) writes SOURCE_DATE_EPOCH's time where it is set. It is
# then put back as it was, and unset where it was not set: set() would leave
# it empty, which clang 19 refuses in every compile, the checks' included.
unset(saved)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${HELLO_RELEASE_EPOCH})
string(TIMESTAMP HELLO_RELEASE_TIME "%Y-%m-%dT%H:%M:%SZ" UTC)
if(DEFINED saved)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
else()
    unset(ENV{SOURCE_DATE_EPOCH})
endif()
