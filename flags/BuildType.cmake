# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The build type: Release where none is given. A first configure that could
# not find the compiler leaves the flags of every build type empty in the
# cache, and later configures keep them, so such a cache stops the configure
# rather than build unoptimised.

get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT multi_config AND NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

foreach(config IN LISTS CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES)
    string(TOUPPER ${config} config_upper)
    set(flags_variable CMAKE_CXX_FLAGS_${config_upper})
    if(${flags_variable}_INIT AND "${${flags_variable}}" STREQUAL "")
        message(FATAL_ERROR "hello: the cache in ${PROJECT_BINARY_DIR} has lost the flags of the ${config} build "
            "(${flags_variable} is empty), as a configure that did not find the compiler leaves it; "
            "remove ${PROJECT_BINARY_DIR} and configure again")
    endif()
endforeach()
