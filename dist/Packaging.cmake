# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What installing gives beside the program and its manual page, and CPack's
# two archives: the relocatable tarball, named for the machine it runs on,
# and the source archive of the files that git tracks. The Debian package is
# built from debian/. Defines HELLO_TARBALL, the tarball's name less its
# suffix.

install(FILES ${PROJECT_SOURCE_DIR}/LICENSES/MIT.txt DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE)

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR TGZ)
set(CPACK_STRIP_FILES ON)
set(HELLO_TARBALL ${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_FILE_NAME ${HELLO_TARBALL})
# CPack would pack the whole tree less some patterns, so when it packs the
# sources it is given a copy of the tracked files instead, listed as it runs
# (CPackTracked.cmake.in).
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackTracked.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackTracked.cmake.in ${CPACK_PROJECT_CONFIG_FILE} @ONLY)
include(CPack)
