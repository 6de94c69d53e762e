# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# HELLO_DATE: the day this version was released (YYYY-MM-DD), that of the
# newest entry of debian/changelog, which a release adds. What the build dates
# takes it from here, so that the same sources give the same files whenever
# they are built.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog)
# Debian writes the date as "Sun, 20 Dec 2026 12:00:00 +0000".
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog released REGEX "^ -- " LIMIT_COUNT 1)
if(NOT released MATCHES "  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9]+) ")
    message(FATAL_ERROR "hello: the newest entry of debian/changelog has no date: ${released}")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(numbers 01 02 03 04 05 06 07 08 09 10 11 12)
list(FIND months ${CMAKE_MATCH_2} month)
list(GET numbers ${month} month)
set(HELLO_DATE ${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1})
