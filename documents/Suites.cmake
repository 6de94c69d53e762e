# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suite of the documents (hello_suite, common/Suites.cmake), a part of
# the developers' house.

hello_suite(documents/documents LABELS developer)               # the documents agree with the program and CI

# It builds the image, as the image suite does, so the two run one at a time
# under ctest -j; called once the suites are tests (hello_add_suites).
function(hello_documents_lock)
    if(TEST documents AND TEST image)
        set_tests_properties(documents image PROPERTIES RESOURCE_LOCK image)
    endif()
endfunction()
cmake_language(DEFER CALL hello_documents_lock)
