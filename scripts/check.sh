#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The source checks CI runs after the tests; both must find nothing:
#   1. clang-format (the project's .clang-format) would change no file under
#      src/, tests/, bench/ or fuzz/;
#   2. clang-tidy (the checks of .clang-tidy) finds nothing in src/, read with the
#      compile commands of a build folder: BUILD_DIR, or build/default (configured
#      with the default preset first when it has none yet).
# Usage: scripts/check.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
bash "$root/scripts/setup-deps.sh"
cd "$root"
build=${1:-build/default}
status=0

# 1. Formatting.
mapfile -d '' sources < <(find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if ! clang-format --dry-run --Werror "${sources[@]}"; then
    echo "check: clang-format would change the files above; run clang-format -i on them" >&2
    status=1
fi

# 2. clang-tidy, over the sources of src/ only: Qt's generated moc and resource
# files live in the build folder and are not matched.
if [[ ! -f $build/compile_commands.json ]]; then
    if [[ $build == build/default ]]; then
        cmake --preset default >/dev/null
    else
        echo "check: no $build/compile_commands.json; configure $build first" >&2
        exit 1
    fi
fi
# shellcheck disable=SC2016 # the $ in the sed expression is a character to escape
src_regex="^$(printf '%s' "$root/src/" | sed 's/[.[\*^$()+?{|]/\\&/g')"
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [[ -z $runner ]]; then
    echo "check: run-clang-tidy not found (Debian package clang-tidy)" >&2
    exit 1
fi
log=$(mktemp "${TMPDIR:-/tmp}/byteloom-clang-tidy.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! "$runner" -quiet -p "$build" -j "$(nproc)" -header-filter="$src_regex" "$src_regex" \
    >"$log" 2>&1; then
    # The findings, without the per-file command lines and counts of suppressed
    # warnings from Qt's headers, and without the colours run-clang-tidy forces.
    sed 's/\x1b\[[0-9;]*m//g' "$log" |
        grep -v -E '^clang-tidy|^[0-9]+ warnings? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' >&2 || true
    echo "check: clang-tidy found the above" >&2
    status=1
fi

((status == 0)) && echo "check: format and clang-tidy clean"
exit "$status"
