# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suite of the documents (hello_suite, common/Suites.cmake), a part of
# the developers' house.

hello_suite(documents/documents LABELS developer LOCK image)  # the documents agree with the program and CI; builds the image
