# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The manual page under the command's name; HELLO_MANUAL is the built page.
set(HELLO_MANUAL ${PROJECT_BINARY_DIR}/${HELLO_COMMAND}.1)
string(TOUPPER ${HELLO_COMMAND} manual_title)
# roff's plain - is a hyphen, which a reader cannot type.
string(REPLACE - \\- manual_command ${HELLO_COMMAND})
configure_file(${PROJECT_SOURCE_DIR}/program/hello.1.in ${HELLO_MANUAL} @ONLY)
install(FILES ${HELLO_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
