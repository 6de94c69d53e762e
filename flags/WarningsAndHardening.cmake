# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# hello_options: how hello is compiled and linked, the language standard,
# warnings, hardening and sanitizers. The floors that hello is measured
# against are built the same way (hello_use_options). Defines
# HELLO_HARDENING, the compiler's hardening flags that the toolchain takes,
# which HELLO_EXTRA_HARDENING adds to.

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

add_library(hello_options INTERFACE)
target_compile_features(hello_options INTERFACE cxx_std_17)
target_compile_options(hello_options INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
    -Wold-style-cast -Wcast-qual -Wcast-align -Wformat=2 -Wundef
    -Wnull-dereference -Wdouble-promotion -Wimplicit-fallthrough
    $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op -Wuseless-cast>
    # Some toolchains predefine a level of their own.
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>
    # An optimised build gives the same binary wherever it is built; a debug
    # build keeps the folders, so that a debugger finds the sources.
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>)

# Each hardening flag is used where the toolchain takes it for the target
# without a warning: a linker only warns of a flag that it ignores, so a
# warning counts as a refusal. Control-flow protection is -fcf-protection on
# x86 and -mbranch-protection on arm64; other targets have neither.
set(HELLO_EXTRA_HARDENING "" CACHE STRING
    "More compiler hardening flags, each used as the default ones are: where the toolchain takes it")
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

if(HELLO_SANITIZE)
    target_compile_options(hello_options INTERFACE
        -fsanitize=${HELLO_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(hello_options INTERFACE -fsanitize=${HELLO_SANITIZE})
endif()

# hello_use_options(TARGET): TARGET is compiled and linked with hello_options,
# as hello is, its code position-independent, and linked again when a file
# that the link takes changes (hello_link_files, startup/StaticLink.cmake).
function(hello_use_options target)
    target_link_libraries(${target} PRIVATE hello_options)
    add_dependencies(${target} hello_link_files)
    set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF POSITION_INDEPENDENT_CODE ON)
endfunction()
