# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# cmake -DFILES=PATH;... -DSTAMP=FILE -P LinkFiles.cmake: writes in FILE the
# checksum of each of FILES, and leaves FILE untouched where none changed.
# dpkg dates a file by its package, not by its install, so an upgrade can
# leave a file older than a program linked before it: what changed is its
# contents.
set(sums "")
foreach(file IN LISTS FILES)
    file(MD5 "${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
endforeach()
file(WRITE "${STAMP}.new" "${sums}")
file(COPY_FILE "${STAMP}.new" "${STAMP}" ONLY_IF_DIFFERENT)
file(REMOVE "${STAMP}.new")
