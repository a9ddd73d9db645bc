#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tests again under the sanitizers, as CI runs them after scripts/test.sh:
#   1. preset "asan" (AddressSanitizer + UndefinedBehaviorSanitizer): every unit,
#      behaviour and contract test and the random scenarios; not the tests that run
#      the installed program or a package (labels e2e, package) nor the long sweeps
#      (label slow), which the default build already runs;
#   2. preset "fuzz" (clang, libFuzzer): every kept fuzz input replayed.
# Usage: scripts/test-sanitized.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
cd "$root"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan --label-exclude '^(e2e|package|slow)$'
cmake --preset fuzz
cmake --build --preset fuzz --target fuzz_regressions
