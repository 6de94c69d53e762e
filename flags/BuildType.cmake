# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# Release where no build type is given. A configure that did not find the
# compiler leaves each build type's flags empty in the cache, which later
# configures keep: such a cache stops rather than build unoptimised.
get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(NOT multi_config AND NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
foreach(config IN LISTS CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES)
    string(TOUPPER CMAKE_CXX_FLAGS_${config} flags)
    if(${flags}_INIT AND "${${flags}}" STREQUAL "")
        message(FATAL_ERROR "hello: the cache in ${PROJECT_BINARY_DIR} has lost the flags of the ${config} build "
            "(${flags} is empty); remove ${PROJECT_BINARY_DIR} and configure again")
    endif()
endforeach()
