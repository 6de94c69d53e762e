# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The suite of the documents (hello_suite, common/Suites.cmake), a part of
# the developers' house.

hello_suite(documents/documents LABELS developer)               # the documents agree with the program and CI

# It builds the image, as the image suites do, so it takes their lock
# (image/Image.cmake) under ctest -j; called once the suites are tests.
function(hello_documents_lock)
    if(TEST documents)
        set_tests_properties(documents PROPERTIES RESOURCE_LOCK image)
    endif()
endfunction()
cmake_language(DEFER CALL hello_documents_lock)
