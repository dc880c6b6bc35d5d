#!/usr/bin/env bash
# Builds the suite (release) and runs its main job on the demo installation.
# The suite is young: today this builds every library and program that exists into the game
# directory and lists what each library offers. The updater, the client and the demo data join as
# they are built; this script says what it ran.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"

game_dir=build/release/game
echo
echo "Game directory: $game_dir"
"$game_dir/libinfo" "$game_dir"
echo
echo "Not built yet: the updater (game), the client (Quorin_Client) and its drivers, the demo data."
echo "Today's run built the platform layer and the libraries above and listed their entries."
