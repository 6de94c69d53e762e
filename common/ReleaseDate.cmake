# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# When this version was released: the time of the newest entry of
# debian/changelog, which a release adds. What the build dates takes it from
# here, so that the same sources give the same files whenever they are built.
# Defines HELLO_DATE (YYYY-MM-DD, the day as the entry writes it),
# HELLO_RELEASE_EPOCH (seconds since 1970) and HELLO_RELEASE_TIME (in UTC,
# as RFC 3339 writes it).

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
# Debian writes the time as "Sun, 20 Dec 2026 12:00:00 +0000".
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog released REGEX "^ -- " LIMIT_COUNT 1)
if(NOT released MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "hello: the newest entry of debian/changelog has no time and zone: ${released}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
if(month LESS 10)
    set(HELLO_DATE ${year}-0${month}-${day})
else()
    set(HELLO_DATE ${year}-${month}-${day})
endif()

# Seconds since 1970 in UTC; the days from the civil date as proleptic
# Gregorian, counted from March so that the leap day ends a year.
math(EXPR zone "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
math(EXPR clock "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
else()
    math(EXPR month "${month} - 3")
endif()
math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400 + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR HELLO_RELEASE_EPOCH "${days} * 86400 + ${clock} - ${zone}")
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
