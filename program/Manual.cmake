# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The manual page, completed with the version that project() gives, the date
# of its release (HELLO_DATE, from ReleaseDate.cmake) and the command's name
# (HELLO_COMMAND), and installed under that name, which the diagnostic that
# the page shows gives too.
# Defines HELLO_MANUAL, the page in the build folder.

set(HELLO_MANUAL ${PROJECT_BINARY_DIR}/${HELLO_COMMAND}.1)
string(TOUPPER ${HELLO_COMMAND} manual_title)
# roff takes a plain - for a hyphen, which a reader cannot type.
string(REPLACE - \\- manual_command ${HELLO_COMMAND})
configure_file(${PROJECT_SOURCE_DIR}/program/hello.1.in ${HELLO_MANUAL} @ONLY)
install(FILES ${HELLO_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
