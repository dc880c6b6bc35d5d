#!/usr/bin/env bash
# Shows that a build of the display driver draws the demo's screenshots exactly as an earlier one
# did. The demo cannot simply be run twice and its pictures compared (frame timing, network arrival
# and animation differ from run to run), so it runs once, headless, with the recording display
# driver (Q_FrameRec) in front of the current one; the recorder logs the frames behind each
# screenshot, and quorin-framereplay draws them again through the driver of BASE-REF and through
# the current one. Every screenshot is then compared pixel for pixel.
#
#   ./scripts/pixel-compare.sh [BASE-REF] [--reuse]
#
# BASE-REF (default b6f9af6) is built in a scratch worktree under build/pixel-compare (release,
# the display driver only). --reuse skips the demo and replays the log and screenshots of the last
# run of this script. Prints "N screenshots, all identical" or each differing screenshot with its
# count of differing pixels; exits 1 on a difference between the two drivers, 3 when the replay
# through the current driver does not give exactly the demo's own screenshots (the log would then
# not hold everything those frames were drawn from), 2 on any other failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

base=b6f9af6
reuse=0
for argument in "$@"; do
  case $argument in
    --reuse) reuse=1 ;;
    -*) echo "pixel-compare: unknown option $argument (usage: pixel-compare.sh [BASE-REF] [--reuse])"; exit 2 ;;
    *) base=$argument ;;
  esac
done
base_commit=$(git rev-parse --verify --quiet "$base^{commit}") ||
  { echo "pixel-compare: $base names no commit"; exit 2; }

work=$root/build/pixel-compare
game_dir=$root/build/release/game
log=$work/demo.framelog
demo_shots=$work/demo-shots
mkdir -p "$work"

# The current build: the whole suite (as the demo builds it) with the recorder and the replay.
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >"$work/build-current.log" 2>&1 ||
  { tail -30 "$work/build-current.log"; echo "pixel-compare: the current release build failed"; exit 2; }
replay=$root/build/release/framerec/quorin-framereplay
recorder=$root/build/release/framerec/Q_FrameRec.so

# The base driver, built in its own worktree (kept for the next run; its build is mostly cache hits).
base_src=$work/base-src
if [ -d "$base_src" ] && [ "$(git -C "$base_src" rev-parse HEAD 2>/dev/null)" != "$base_commit" ]; then
  git worktree remove --force "$base_src"
fi
if [ ! -d "$base_src" ]; then
  git worktree prune
  git worktree add --detach "$base_src" "$base_commit" >/dev/null
fi
echo "pixel-compare: building the display driver of $base ($(git log -1 --format='%h %s' "$base_commit" | cut -c1-70))"
(cd "$base_src" && cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" --target Q_DDraw2) \
  >"$work/build-base.log" 2>&1 || { tail -30 "$work/build-base.log"; echo "pixel-compare: the base build failed"; exit 2; }
base_game=$base_src/build/release/game

# Sets or removes (empty value) [section] key in a settings file, keeping every other line.
set_profile_key() {
  local file=$1 section=$2 key=$3 value=$4
  awk -v section="$section" -v key="$key" -v value="$value" '
    function flush() { if (inside && !done && value != "") { print key "=" value; done = 1 } }
    /^[ \t]*\[/ {
      flush()
      name = $0; sub(/^[ \t]*\[/, "", name); sub(/\].*$/, "", name)
      inside = tolower(name) == tolower(section); seen = seen || inside
      print; next
    }
    inside && !done {
      k = $0; sub(/=.*$/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", k)
      if (tolower(k) == tolower(key)) { if (value != "") print key "=" value; done = 1; next }
    }
    { print }
    END { flush(); if (!seen && value != "") { print ""; print "[" section "]"; print key "=" value } }
  ' "$file" >"$file.new" && mv "$file.new" "$file"
}

if [ "$reuse" = 0 ]; then
  # The demo, headless, on its normal path: only the display driver the client loads is the recorder,
  # which forwards to the current build's driver. The setting is put back afterwards.
  settings=$game_dir/quorin.ini
  touch "$settings"
  previous_display=$(awk '/^[ \t]*\[/ { inside = tolower($0) ~ /^[ \t]*\[drivers\]/; next }
                          inside && tolower($0) ~ /^[ \t]*display[ \t]*=/ { sub(/^[^=]*=/, ""); print; exit }' "$settings" | tr -d '\r')
  restore() { set_profile_key "$settings" Drivers Display "$previous_display"; }
  trap restore EXIT
  set_profile_key "$settings" Drivers Display "$recorder"
  rm -f "$log"
  rm -rf "$demo_shots"
  marker=$work/started
  touch "$marker"
  echo "pixel-compare: running the demo (headless) with the recorder; its output is in $work/demo.out"
  QUORIN_HEADLESS=1 QUORIN_FRAMEREC_DRIVER=$game_dir/Q_DDraw2.so QUORIN_FRAMEREC_LOG=$log \
    ./scripts/run-demo.sh >"$work/demo.out" 2>&1 || { tail -20 "$work/demo.out"; echo "pixel-compare: the demo failed"; exit 2; }
  restore
  trap - EXIT
  mkdir -p "$demo_shots"
  find "$game_dir/SShots" -maxdepth 1 -type f -name 'Quorin*.png' -newer "$marker" -exec cp {} "$demo_shots/" \;
fi
[ -s "$log" ] || { echo "pixel-compare: no frame log at $log (did the client load the recorder?)"; exit 2; }
[ -n "$(ls -A "$demo_shots" 2>/dev/null)" ] || { echo "pixel-compare: the demo wrote no screenshots"; exit 2; }

"$replay" summary "$log"

rm -rf "$work/replay-current" "$work/replay-base"
echo "pixel-compare: replaying through the current driver"
"$replay" replay "$log" "$game_dir/Q_DDraw2.so" "$game_dir" "$work/replay-current" || exit 2
echo "pixel-compare: replaying through the driver of $base"
# The base driver runs with the libraries of its own build.
LD_LIBRARY_PATH=$base_game${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
  "$replay" replay "$log" "$base_game/Q_DDraw2.so" "$game_dir" "$work/replay-base" || exit 2

echo "pixel-compare: the replay through the current driver against the demo's own screenshots"
complete=0
"$replay" compare "$work/replay-current/SShots" "$demo_shots" || complete=$?
echo "pixel-compare: the driver of $base against the current driver"
same=0
"$replay" compare "$work/replay-base/SShots" "$work/replay-current/SShots" || same=$?
[ "$same" = 0 ] || exit "$same"
if [ "$complete" != 0 ]; then
  echo "pixel-compare: the replay does not give the demo's own screenshots: the log misses what those frames were drawn from"
  exit 3
fi
