#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Byteloom (preset "default") and runs every test: the unit and
# behaviour tests, and the end-to-end test in its own Xvfb.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
cd "$root"
cmake --preset default
cmake --build --preset default
ctest --preset default
