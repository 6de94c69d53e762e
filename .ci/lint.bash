# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The sources as written.
# shellcheck shell=bash

# scripts EXTENSIONS INTERPRETER: the files, tracked or new, of those
# extensions (a|b), or executable with a #! naming that interpreter.
scripts() {
    git ls-files -co --exclude-standard | while read -r file; do
        if [[ $file == *.@($1) || (-f $file && -x $file && $(head -n 1 "$file") == '#!'*$2*) ]]; then echo "$file"; fi
    done
}
lint_shell() { scripts 'bash|bats' bash | xargs -d '\n' shellcheck -x; }
# The tree's lines run to 120, as its shell's do, not PEP 8's 79.
lint_python() { scripts py python3 | xargs -d '\n' flake8 --max-line-length=120; }
# tidy: the clang preset's compile commands, which configuring it writes.
tidy() { cmake --preset clang && run-clang-tidy -quiet -p build/clang; }

# They read the sources alone, and tidy writes only build/clang.
queue "shellcheck: every shell script is clean" lint_shell
queue "flake8: every Python script is clean" lint_python
queue "reuse lint: every file states its copyright and license" reuse lint
queue "clang-format: the C++ sources are laid out as .clang-format says" \
    clang-format --dry-run -Werror program/main.cpp startup/*.cpp
queue "clang-tidy: no findings in the C++ sources" tidy
together
