# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The documents' claims, held by the developers' house (hello_suite, common/Suites.cmake).

hello_suite(documents/documents-program documents/documents-facts documents/documents-block LABELS developer)
hello_suite(documents/documents-image LABELS developer LOCK image)  # builds the image, as the image suites do
