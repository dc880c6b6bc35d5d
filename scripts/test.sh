#!/usr/bin/env bash
# Installs what is missing, builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs each fuzz target briefly, the threaded message-session tests under ThreadSanitizer (two test
# programs and what they load), then every test. Ends with CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
./scripts/fuzz-smoke.sh
cmake --preset tsan
cmake --build --preset tsan -j "$(nproc)"
ctest --preset tsan -j "$(nproc)"
ctest --preset dev -j "$(nproc)"
