# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# cmake -DFILES=PATH;... -DSTAMP=FILE -P LinkFiles.cmake: FILE holds each
# file's checksum; file(CONFIGURE) leaves it untouched where none changed.
foreach(file IN LISTS FILES)
    file(MD5 "${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
endforeach()
file(CONFIGURE OUTPUT "${STAMP}" CONTENT "${sums}" @ONLY)
