#!/usr/bin/env bash
# Installs what is missing, builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs each fuzz target briefly, then every test. Ends with CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
./scripts/fuzz-smoke.sh
ctest --preset dev -j "$(nproc)"
