#!/usr/bin/env bash
# Installs what is missing, builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs each fuzz target briefly, the threaded tests under ThreadSanitizer (both comm drivers, the
# message session and the music worker: four test programs and what they load), then every test,
# the short soak against the hostile test peer among them. Ends with CTest's summary line.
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
