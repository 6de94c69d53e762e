# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# hello_options: the standard, warnings, hardening and sanitizers of hello and its floors
# (hello_use_options). Defines HELLO_HARDENING, the hardening flags taken, and HELLO_INSTRUMENTED.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

add_library(hello_options INTERFACE)
target_compile_features(hello_options INTERFACE cxx_std_17)
set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
target_compile_options(hello_options INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wold-style-cast -Wcast-qual -Wcast-align -Wformat=2 -Wundef
    -Wnull-dereference -Wdouble-promotion -Wimplicit-fallthrough
    $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op -Wuseless-cast>
    # Some toolchains predefine a level of their own.
    $<${optimised}:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>
    # The same binary wherever built; a debug build keeps folders for the debugger.
    $<${optimised}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.>)
# CI's switch for compiler warnings (CMakePresets.json) holds for the linker's.
target_link_options(hello_options INTERFACE $<$<BOOL:${CMAKE_COMPILE_WARNING_AS_ERROR}>:-Wl,--fatal-warnings>)

# A flag is used where the toolchain takes it for the target without a
# warning: a linker only warns of a flag it ignores. Control-flow protection
# is -fcf-protection on x86, -mbranch-protection on arm64.
set(HELLO_EXTRA_HARDENING "" CACHE STRING "More compiler hardening flags, used where the toolchain takes them")
set(HELLO_HARDENING "")
set(CMAKE_REQUIRED_FLAGS -Werror)
foreach(flag -fstack-protector-strong -fstack-clash-protection
        -fcf-protection -mbranch-protection=standard ${HELLO_EXTRA_HARDENING})
    string(MAKE_C_IDENTIFIER "HELLO_CXX${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
        target_compile_options(hello_options INTERFACE ${flag})
        list(APPEND HELLO_HARDENING ${flag})
    endif()
endforeach()
foreach(flag -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack -Wl,--gc-sections)
    string(MAKE_C_IDENTIFIER "HELLO_LD${flag}" supported)
    check_linker_flag(CXX "-Wl,--fatal-warnings;${flag}" ${supported})
    if(${supported})
        target_link_options(hello_options INTERFACE ${flag})
    endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)

# What makes hello write or trace things of its own (common/helpers.bash's skip_if_instrumented):
# an instrumented build (a preset) names its flags in HELLO_INSTRUMENT, or its sanitizers.
set(HELLO_INSTRUMENT "" CACHE STRING "Instrumentation to compile and link hello with (--coverage, for one)")
set(HELLO_SANITIZE "" CACHE STRING "Sanitizers to build hello with, as -fsanitize takes them (address,undefined)")
set(HELLO_INSTRUMENTED ${HELLO_INSTRUMENT})
if(HELLO_SANITIZE)
    list(APPEND HELLO_INSTRUMENTED -fsanitize=${HELLO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
endif()
if(HELLO_INSTRUMENTED AND HELLO_STATIC)
    message(FATAL_ERROR "hello: an instrumented build needs the shared link; configure with -DHELLO_STATIC=OFF")
endif()
target_compile_options(hello_options INTERFACE ${HELLO_INSTRUMENTED})
target_link_options(hello_options INTERFACE ${HELLO_INSTRUMENTED})

# hello_use_options(TARGET): built as hello is, linked again when a file the link takes changes.
function(hello_use_options target)
    target_link_libraries(${target} PRIVATE hello_options)
    add_dependencies(${target} hello_link_files)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF POSITION_INDEPENDENT_CODE ON)
endfunction()
