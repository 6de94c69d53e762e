# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the static link puts in hello of other works, for the tarball and the
# image. From HELLO_LINK and HELLO_LINK_FILES (StaticLink.cmake), defines, empty
# where hello links shared: HELLO_LINKED_DIR, NOTICE (from NOTICE.in) and
# LICENSES/, the texts as the libraries' packages give them; HELLO_LINKED_LICENSES,
# the SPDX expression of the program's file; HELLO_LINKED_PACKAGES, the libraries'
# Debian packages; HELLO_LINKED_SOURCES, their source packages, SOURCE=VERSION
# each; HELLO_LINKED_PATH_<FILE>, the file taken of each (libc.a, ...).
set(HELLO_LINKED_DIR "")
set(HELLO_LINKED_LICENSES MIT)
set(HELLO_LINKED_PACKAGES "")
set(HELLO_LINKED_SOURCES "")
if(NOT HELLO_LINK STREQUAL static)
    return()
endif()

# A row per library: its file, what it is, its source package's name (a
# regular expression; a cross package names it in Built-Using), its license.
set(rows
    "libc.a|the GNU C Library|glibc|LGPL-2.1-or-later"
    "libstdc++.a|the GNU C++ Library, libstdc++, of GCC|gcc-[0-9]+|GPL-3.0-or-later WITH GCC-exception-3.1"
    "libgcc.a|GCC's low-level runtime library, libgcc|gcc-[0-9]+|GPL-3.0-or-later WITH GCC-exception-3.1"
    "libgcc_eh.a|GCC's exception-handling library, libgcc_eh|gcc-[0-9]+|GPL-3.0-or-later WITH GCC-exception-3.1")

# hello_license_text LICENSE PACKAGE FILE: LICENSE as PACKAGE gives it: a
# GNU license from the common licenses that its copyright file names, GCC's
# exception from that file itself.
function(hello_license_text license package file)
    set(common_LGPL-2.1-or-later LGPL-2.1)
    set(common_GPL-3.0-or-later GPL-3)
    if(common_${license})
        file(COPY_FILE /usr/share/common-licenses/${common_${license}} ${file})
    elseif(license STREQUAL GCC-exception-3.1)
        file(READ /usr/share/doc/${package}/copyright copyright)
        string(REGEX MATCH "GCC RUNTIME LIBRARY EXCEPTION.*requirements of the license of GCC\\.\n"
            text "${copyright}")
        if(NOT text)
            message(FATAL_ERROR "hello: /usr/share/doc/${package}/copyright does not state GCC's runtime library exception")
        endif()
        file(WRITE ${file} "${text}")
    else()
        message(FATAL_ERROR "hello: release-set/Linked.cmake knows no text of ${license}")
    endif()
endfunction()

set(linked ${PROJECT_BINARY_DIR}/linked)
file(REMOVE_RECURSE ${linked})
file(MAKE_DIRECTORY ${linked}/LICENSES)
set(HELLO_LINKED_LINES "")
set(licenses MIT)
set(cross_copies "")
set(cross_sources "")
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(POP_FRONT row file what source_name license)
    string(REGEX REPLACE "([.+])" "[\\1]" pattern "${file}")
    set(paths ${HELLO_LINK_FILES})
    list(FILTER paths INCLUDE REGEX "/${pattern}$")
    list(POP_BACK paths path)
    if(NOT path)
        message(FATAL_ERROR "hello: release-set/Linked.cmake names ${file}, which the static link does not take")
    endif()
    set(HELLO_LINKED_PATH_${file} ${path})
    execute_process(COMMAND bash -c [[source "$0" && package_of "$1" | head -n 1]]
        ${CMAKE_CURRENT_LIST_DIR}/packages.bash ${path}
        OUTPUT_VARIABLE package OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT package)
        string(APPEND HELLO_LINKED_LINES "- ${what} (${file}), under ${license}: ${path}, which no Debian package holds here\n")
    else()
        execute_process(COMMAND dpkg-query -W -f "\${Version}|\${source:Package}|\${source:Version}|\${Built-Using}" ${package}
            OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX REPLACE ":.*" "" package "${package}")
        string(REPLACE "|" ";" fields "${fields}")
        list(POP_FRONT fields version source source_version built_using)
        set(by "")
        if(NOT source MATCHES "^${source_name}$")
            if(NOT built_using MATCHES "(^|, )(${source_name}) \\(= ([^)]+)\\)")
                message(FATAL_ERROR "hello: ${package}, which holds ${path}, names no source package that matches ${source_name}")
            endif()
            set(by " by the source package ${source} ${source_version}")
            list(APPEND cross_copies ${package})
            list(APPEND cross_sources ${source}=${source_version})
            set(source ${CMAKE_MATCH_2})
            set(source_version ${CMAKE_MATCH_3})
        endif()
        list(APPEND HELLO_LINKED_PACKAGES ${package})
        list(APPEND HELLO_LINKED_SOURCES ${source}=${source_version})
        string(APPEND HELLO_LINKED_LINES "- ${what} (${file}), under ${license}: Debian's package ${package} ${version}, "
            "built from the source package ${source} ${source_version}${by}\n")
    endif()
    string(REPLACE " WITH " ";" texts "${license}")
    foreach(text IN LISTS texts)
        hello_license_text(${text} "${package}" ${linked}/LICENSES/${text}.txt)
    endforeach()
    list(APPEND licenses "${license}")
endforeach()
string(REGEX REPLACE "^([^=;]*)=([^;]*).*" "\\1/\\2" HELLO_LINKED_EXAMPLE "${HELLO_LINKED_SOURCES}")
list(APPEND HELLO_LINKED_SOURCES ${cross_sources})
list(REMOVE_DUPLICATES licenses)
list(REMOVE_DUPLICATES HELLO_LINKED_PACKAGES)
list(REMOVE_DUPLICATES HELLO_LINKED_SOURCES)
list(JOIN licenses " AND " HELLO_LINKED_LICENSES)

# The notice, less its header; its SPDX tag spelt apart, not to be this file's.
file(READ ${CMAKE_CURRENT_LIST_DIR}/NOTICE.in template)
string(REGEX REPLACE "^(#[^\n]*\n)+" "" template "${template}")
set(HELLO_LINKED_TAG SPDX-License-Identifier)
set(HELLO_LINKED_CROSS "")
if(cross_copies)
    list(REMOVE_DUPLICATES cross_copies)
    list(JOIN cross_copies ", " cross_copies)
    set(HELLO_LINKED_CROSS "\nThe libraries of ${cross_copies} are the cross toolchain's copies, which Debian does not \
build again for each fix of the release's own libraries for ${CMAKE_SYSTEM_PROCESSOR}: they may lack its later fixes, \
security fixes among them.\n")
endif()
file(CONFIGURE OUTPUT ${linked}/NOTICE CONTENT "${template}" @ONLY)
set(HELLO_LINKED_DIR ${linked})
