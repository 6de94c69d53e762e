# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# What the release set's tools, suites and CI share: which Debian package
# holds a file, the bill's names and queries, the set's checksums.
# shellcheck shell=bash

# package_of PATH...: the packages that hold the files, sorted, as dpkg-query
# -W takes them (PACKAGE:ARCH where several copies are installed), of each
# file's name and of where it resolves, with merged /usr or without; this
# machine's copy alone where it holds the file too. Fails where none holds one.
package_of() {
    local native found owner i out="" unheld=0
    local -a paths owners
    local -A held
    (($#)) || return 0
    native=$(dpkg --print-architecture)
    mapfile -t paths < <(realpath -m -- "$@")
    paths=("$@" "${paths[@]}")
    while IFS= read -r found; do
        [[ $found != diversion\ * ]] || continue
        IFS=', ' read -ra owners <<<"${found%%: *}"
        for owner in "${owners[@]}"; do
            if [[ $owner != *:* || $owner == *:"$native" || " ${owners[*]} " != *" ${owner%%:*}:$native "* ]]; then
                held[${found#*: }]+="$owner "
            fi
        done
    done < <(dpkg-query -S -- "${paths[@]}" "${paths[@]/#\/usr\//\/}" 2>/dev/null)
    for ((i = 0; i < $#; i++)); do
        found=${held[${paths[i]}]-}${held[${paths[i]#/usr}]-}${held[${paths[i + $#]}]-}${held[${paths[i + $#]#/usr}]-}
        [[ -n $found ]] || unheld=1
        out+=$found
    done
    [[ -z $out ]] || printf '%s' "${out// /$'\n'}" | LC_ALL=C sort -u
    return "$unheld"
}

# The bill's SPDX IDs and its source packages (of the libraries linked in),
# for a jq program that reads or writes it to begin with.
# shellcheck disable=SC2016,SC2034 # jq's variables, for the callers
bill_jq='def id: "SPDXRef-" + gsub("[^A-Za-z0-9.-]"; "-");
def package_id: "Debian-\(.package)-\(.arch)" | id;
def source_id: "Debian-source-\(.source)-\(.version)" | id;
def file_id: "File-\(.)" | id;
def source_packages: .packages[] | select(any(.externalRefs[]?; .referenceLocator | endswith("?arch=source")));
def relation($type; $from; $to): {spdxElementId: $from, relationshipType: $type, relatedSpdxElement: $to};
def checksums: [{algorithm: "SHA1", checksumValue: .sha1}, {algorithm: "SHA256", checksumValue: .sha256}];
'

# file_sums FOLDER: {name, sha1, sha256} of each file, a JSON line each.
file_sums() {
    local file
    for file in "$1"/*; do
        [[ ! -f $file ]] || jq -nc --arg name "${file##*/}" --arg sha1 "$(sha1sum <"$file")" \
            --arg sha256 "$(sha256sum <"$file")" '{name: $name, sha1: $sha1[:40], sha256: $sha256[:64]}'
    done
}

# urn_of: a URN of a name-based UUID (version 5) of standard input's SHA-256.
urn_of() {
    local sum
    sum=$(sha256sum)
    echo "urn:uuid:$(uuidgen --sha1 --namespace @oid --name "${sum:0:64}")"
}

# sum_set NEW OLD: NEW/SHA256SUMS, with OLD's signature where the same.
sum_set() {
    (cd "$1" && files=(*) && sha256sum -- "${files[@]}" >SHA256SUMS)
    if [[ -f $2/SHA256SUMS.asc ]] && cmp -s -- "$2/SHA256SUMS" "$1/SHA256SUMS"; then
        cp -p -- "$2/SHA256SUMS.asc" "$1/"
    fi
}
