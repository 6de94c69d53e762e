# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What installing gives beside the program and its manual page, and the name
# of the relocatable tarball of it that the release set holds
# (release-set/make-set), named for the machine it runs on. The Debian package is
# built from debian/. Defines HELLO_TARBALL, the tarball's name less its
# suffix.

install(FILES ${PROJECT_SOURCE_DIR}/LICENSES/MIT.txt DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE)

set(HELLO_TARBALL ${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
