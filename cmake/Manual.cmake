# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The manual page, completed with the version that project() gives and the
# date of its release (HELLO_DATE, from ReleaseDate.cmake), and installed.
# Defines HELLO_MANUAL, the page in the build folder.

set(HELLO_MANUAL ${PROJECT_BINARY_DIR}/hello.1)
configure_file(${PROJECT_SOURCE_DIR}/doc/hello.1.in ${HELLO_MANUAL} @ONLY)
install(FILES ${HELLO_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
