#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Puts the licence line "SPDX-License-Identifier: MIT" at the top of every source file of
# the project that lacks it, in the comment of the file's language: "// " for C++ (.cpp,
# .h, .h.in), "# " for Python, shell, CMake and any other script with a "#!" line, which
# stays first. Running it again changes nothing.
#
# The source files are those under src/, tests/, bench/, fuzz/, scripts/, .ci/ and cmake/
# named *.cpp, *.h, *.h.in, *.py, *.sh, *.cmake or CMakeLists.txt, any other file there
# that starts with "#!", and the top-level CMakeLists.txt; data such as fuzz/regressions/
# is left alone. tests/package/spdx_check.py holds the tree to the same set.
# Usage: scripts/add-spdx.sh [ROOT]   (ROOT: the source tree, by default this script's)
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"
line='SPDX-License-Identifier: MIT'

# The comment that starts a file of this name, or nothing when the file is no source.
comment_for() {
    case $1 in
        *.cpp | *.h | *.h.in) echo '//' ;;
        *.py | *.sh | *.cmake | */CMakeLists.txt | CMakeLists.txt) echo '#' ;;
        *) if [[ $(head -c 2 "$1") == '#!' ]]; then echo '#'; fi ;;
    esac
}

changed=0
while IFS= read -r -d '' file; do
    mark=$(comment_for "$file")
    [[ -n $mark ]] || continue
    first=$(head -n 1 "$file")
    if [[ $first == '#!'* ]]; then
        [[ $(sed -n 2p "$file") == "$mark $line" ]] && continue
        keep=1
    else
        [[ $first == "$mark $line" ]] && continue
        keep=0
    fi
    # A new file renamed over the old one, with its mode: a script that is running (this
    # one too) goes on reading the old one.
    tmp=$(mktemp "$file.XXXXXX")
    { head -n "$keep" "$file"; echo "$mark $line"; tail -n "+$((keep + 1))" "$file"; } >"$tmp"
    chmod --reference="$file" "$tmp"
    mv -f "$tmp" "$file"
    echo "add-spdx: $file"
    changed=$((changed + 1))
done < <(
    {
        [[ -f CMakeLists.txt ]] && printf '%s\0' CMakeLists.txt
        for dir in src tests bench fuzz scripts .ci cmake; do
            [[ -d $dir ]] && find "$dir" -path fuzz/regressions -prune -o -type f -print0
        done
    } | sort -z
)
echo "add-spdx: $changed file(s) given the line"
