# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The manual page, completed with the version that project() gives, the date
# of its release (HELLO_DATE, from ReleaseDate.cmake) and the command's name
# (HELLO_COMMAND), and installed under that name. Where the command is not
# named hello, the page says that the program's diagnostic still names it
# hello; elsewhere that sentence is left out, and so is its line.
# Defines HELLO_MANUAL, the page in the build folder.

set(HELLO_MANUAL ${PROJECT_BINARY_DIR}/${HELLO_COMMAND}.1)
string(TOUPPER ${HELLO_COMMAND} manual_title)
# roff takes a plain - for a hyphen, which a reader cannot type.
string(REPLACE - \\- manual_command ${HELLO_COMMAND})
set(manual_diagnostic_name "")
if(NOT HELLO_COMMAND STREQUAL PROJECT_NAME)
    set(manual_diagnostic_name "The line names the program\n.BR ${PROJECT_NAME} ,\nwhich is installed here as\n.BR ${manual_command} .\n")
endif()
configure_file(${PROJECT_SOURCE_DIR}/program/hello.1.in ${HELLO_MANUAL} @ONLY)
install(FILES ${HELLO_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
