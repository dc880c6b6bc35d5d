#!/usr/bin/env bash
# The soak run: the real client, headless, against the test peer in its hostile mode for a given
# time, in rounds. Each round installs the demo content afresh, starts the peer (the living village,
# belongings, the market, the post, the party, magic, guilds and the board, and the hostile server
# for the round) and the client with an input script that plays every window family until the peer
# drops the connection; the next round logs in again. Meanwhile the client's resident memory is
# sampled every 10 s and its frame counter watched.
#
# It fails on a crash (a crash report, a signal, an exit status other than 0), a sanitizer report, a
# hang (no frame for 5 s while the client runs), a round that outlives its time, or, with the memory
# check, resident memory growing more than 5 % within a round after its first minute (the check is
# off for sanitizer builds, whose quarantine grows on purpose). It ends with its figures: messages
# the peer sent, malformed ones among them, floods, disconnects survived, frames drawn, peak and
# final resident memory.
#
#   scripts/soak.sh [--minutes N | --seconds N] [--build release|dev] [--seed N] [--no-build]
#                   [--memory-check on|off] [--work DIR] [--game-dir DIR] [--rate MESSAGES-A-SECOND]
#                   [--round-seconds N] [--kill-every K] [--rounds N] [--updater-kills N]
#                   [--client-kills N] [--kill-lanes N]
#
# --updater-kills N first runs the updater's kill test for N rounds (the `game` program killed at
# random moments of a patch, every file then old or new, a rerun completing it; 500 for the full
# campaign): it needs the dev build's tests (build/dev/tests/updater_tests).
#
# --client-kills N first runs N client kill rounds (scripts/kill-rounds.sh: short runs of the client
# in one installation, each killed at a random moment from start-up to exit, every file it writes
# then read back and the map sectors compared with the peer's; 500 for the full campaign), in
# --kill-lanes installations side by side (default 3: a round mostly waits on the client's way in).
#
# Kill rounds: every K-th round (default 3; 0: none) ends with the client killed (SIGKILL) at a random
# moment of its hostile time instead of the peer's drop. The files the client writes must then be
# whole: quorin.ini (and the quick-bar keys in it) and the sector ledger read as profile files, each
# map file is its index and whole storey records, each screenshot a complete PNG. The next round
# plays on in the killed round's installation, so its login shows that a restart repairs the rest.
#
# Defaults: 10 minutes, the release build (built first), a seed from the clock (printed, so a failing
# run can be played again with --seed). The test command runs a 60-second version of the dev
# (sanitizer) build as the ctest test soak_chaos.
set -uo pipefail
caller_dir=$PWD
cd "$(dirname "$0")/.."
source_dir=$PWD
# Folders given on the command line are read from where the script was started.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$caller_dir/$1" ;; esac; }

seconds=600 build=release seed= do_build=1 memory_check= work= game_dir= rate=60 round_seconds= kill_every=3 most_rounds=0 updater_kills=0
client_kills=0 kill_lanes=3
while [ $# -gt 0 ]; do
  case $1 in
    --minutes) seconds=$(($2 * 60)); shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --memory-check) memory_check=$2; shift 2 ;;
    --work) work=$(absolute "$2"); shift 2 ;;
    --game-dir) game_dir=$(absolute "$2"); shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --round-seconds) round_seconds=$2; shift 2 ;;
    --kill-every) kill_every=$2; shift 2 ;;
    --rounds) most_rounds=$2; shift 2 ;;
    --updater-kills) updater_kills=$2; shift 2 ;;
    --client-kills) client_kills=$2; shift 2 ;;
    --kill-lanes) kill_lanes=$2; shift 2 ;;
    *) echo "soak: unknown argument $1"; exit 2 ;;
  esac
done
case $build in release|dev) ;; *) echo "soak: --build takes release or dev"; exit 2 ;; esac
[ -n "$seed" ] || seed=$(( $(date +%s) % 100000 ))
RANDOM=$seed
[ -n "$memory_check" ] || { [ "$build" = release ] && memory_check=on || memory_check=off; }
game_dir=${game_dir:-$source_dir/build/$build/game}
work=${work:-$source_dir/build/$build/soak}

if [ "$do_build" = 1 ]; then
  cmake --preset "$build" >/dev/null && cmake --build --preset "$build" -j2 ||
    { echo "soak: the build failed"; exit 1; }
fi
for program in Quorin_Client quorin-testserver datakit; do
  [ -x "$game_dir/$program" ] || { echo "soak: $game_dir/$program is missing (build it, or drop --no-build)"; exit 1; }
done

if [ "$updater_kills" -gt 0 ]; then
  tests=$source_dir/build/dev/tests/updater_tests
  [ -x "$tests" ] || { echo "soak: --updater-kills needs $tests (cmake --build --preset dev)"; exit 1; }
  echo "soak: the updater killed in $updater_kills rounds of a patch"
  QUORIN_GAME_DIR=$source_dir/build/dev/game QUORIN_KILL_ROUNDS=$updater_kills QUORIN_KILL_SEED=$seed \
    "$tests" --gtest_filter='*KilledAtAnyMoment*' >"${TMPDIR:-/tmp}/soak-updater-kills.txt" 2>&1 ||
    { tail -n 30 "${TMPDIR:-/tmp}/soak-updater-kills.txt"; echo "soak: FAIL: the updater's kill rounds"; exit 1; }
  grep '^updater kills:' "${TMPDIR:-/tmp}/soak-updater-kills.txt" | sed 's/^/soak: /'
  echo "soak: the updater's $updater_kills kill rounds passed"
fi
if [ "$client_kills" -gt 0 ]; then
  echo "soak: the client killed in $client_kills rounds"
  pause=1000; [ "$build" = dev ] && pause=1500
  "$source_dir/scripts/kill-rounds.sh" --rounds "$client_kills" --lanes "$kill_lanes" --seed "$seed" --pause "$pause" \
    --game-dir "$game_dir" --work "$(dirname "$work")/kill-rounds" || { echo "soak: FAIL: the client's kill rounds"; exit 1; }
fi
rm -rf "$work"
mkdir -p "$work/kit"
echo "soak: $seconds s against the hostile peer, seed $seed, $build build, memory check $memory_check, in $work"
# The demo content and the account to play it with.
source "$source_dir/scripts/demo-content.sh"
demo_content "$game_dir" "$work/kit" soak || exit 1

# Processes this script started, stopped by their ids when it ends.
peer_pid= client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill -KILL "$client_pid" 2>/dev/null
  [ -n "$peer_pid" ] && kill -TERM "$peer_pid" 2>/dev/null
  true
}
trap cleanup EXIT

rss_of() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
frames_of() { awk '{ print $2 }' "$1" 2>/dev/null || echo 0; }

failures=0 kills=0 kill_failures=0
# The files a killed client leaves must be whole (see above); says what is not.
profile_ok() {  # blank lines, comments, [sections] and key=value lines only
  tr -d '\r' <"$1" | awk '!/^$/ && !/^[;#]/ && !/^\[[^]]*\]$/ && !/^[^=[]+=/ { bad = 1; print "  line " NR ": " $0 } END { exit bad }'
}
check_files() {
  local inst=$1 ok=0 file size
  profile_ok "$inst/quorin.ini" || { echo "soak: quorin.ini is not a whole profile"; ok=1; }
  grep -q 'ScreenShotPNG=1' "$inst/quorin.ini" || { echo "soak: quorin.ini lost its settings"; ok=1; }
  if [ -e "$inst/mapdata.csm" ]; then
    profile_ok "$inst/mapdata.csm" || { echo "soak: the sector ledger is not a whole profile"; ok=1; }
  fi
  # Read back with the client's own readers where the checker is built (a record cut off at a map
  # file's end is then what the next append writes over, not a fault).
  if [ -x "$game_dir/quorin-installcheck" ]; then
    "$game_dir/quorin-installcheck" check "$inst" 3 >"$inst/../installcheck.out" 2>&1 || { cat "$inst/../installcheck.out"; ok=1; }
    return $ok
  fi
  for file in "$inst"/NM*.MAP; do
    [ -e "$file" ] || continue
    size=$(stat -c %s "$file")
    # The index (512 x 512 cells of 8 bytes), then whole storey records of 24 bytes.
    if [ "$size" -lt 2097152 ] || [ $(((size - 2097152) % 24)) != 0 ]; then
      echo "soak: $(basename "$file") is $size bytes: not an index and whole records"; ok=1
    fi
  done
  for file in "$inst"/SShots/*.png "$inst"/SShots/*.PNG; do
    [ -e "$file" ] || continue
    if [ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ] ||
       [ "$(tail -c 8 "$file" | od -An -tx1 | tr -d ' \n')" != 49454e44ae426082 ]; then
      echo "soak: $(basename "$file") is not a complete PNG"; ok=1
    fi
  done
  return $ok
}
fail() { echo "soak: FAIL (round $round): $*"; failures=$((failures + 1)); }
total_messages=0 total_malformed=0 total_floods=0 total_silences=0 total_slow=0 drops=0 survived=0
total_frames=0 peak_rss=0 final_rss=0 round=0
start=$(date +%s)
way_in_s=30  # about what the way in takes before the hostile time starts

while :; do
  left=$((seconds - ($(date +%s) - start)))
  [ "$left" -ge 20 ] || [ "$round" = 0 ] || break
  [ "$most_rounds" = 0 ] || [ "$round" -lt "$most_rounds" ] || break
  round=$((round + 1))
  dir=$work/round$round
  mkdir -p "$dir"
  # The hostile time of this round: 90 to 180 s in a long run, whatever is left in a short one.
  hostile=${round_seconds:-$((90 + RANDOM % 91))}
  [ "$hostile" -gt $((left - way_in_s)) ] && hostile=$((left - way_in_s))
  [ "$hostile" -ge 15 ] || hostile=15
  killing=0
  [ "$kill_every" -gt 0 ] && [ $((round % kill_every)) = 0 ] && killing=1
  if [ -n "${killed_inst:-}" ]; then
    # After a kill the game starts again where it was killed.
    mv "$killed_inst" "$dir/inst"
    killed_inst=
  else
    cp -r "$work/kit/inst" "$dir/inst"
    cp "$work/kit/installed-maps/"* "$dir/inst/"
    mkdir -p "$dir/inst/SShots"
    printf '[Display]\r\nScreenShotPNG=1\r\n' >"$dir/inst/quorin.ini"
  fi
  cp "$work/kit/accounts.txt" "$dir/accounts.txt"
  "$source_dir/scripts/chaos-input.sh" "$account" "$password" rowan ember7 $((hostile + 30)) >"$dir/input.txt" ||
    { fail "cannot write the input script"; break; }

  "$game_dir/quorin-testserver" --port 0 --port-file "$dir/peer.port" --accounts "$dir/accounts.txt" \
    --log "$dir/peer.log" --world "$work/kit/peer-world" --exit-after-disconnect \
    --village --character --magic-prompt-on-cast 1 4 77 --magic-spellbook 6 --items --market --mail --party --guilds --board 1 \
    --chaos "$hostile" $((seed + round)) "$rate" >"$dir/peer.out" 2>&1 &
  peer_pid=$!
  for _ in $(seq 1 100); do [ -s "$dir/peer.port" ] && break; sleep 0.1; done
  [ -s "$dir/peer.port" ] || { fail "the peer did not start"; cat "$dir/peer.out"; break; }

  printf 'leak:libfontconfig\n' >"$dir/lsan.supp"
  (cd "$dir/inst" && QUORIN_CONFIG_HOME=$dir/config QUORIN_ANSWERS="I Agree,No" ALSOFT_DRIVERS=null \
    QUORIN_INPUT_SCRIPT=$dir/input.txt QUORIN_FRAME_COUNTER=$dir/frames.txt QUORIN_HEADLESS=1 \
    LSAN_OPTIONS=suppressions=$dir/lsan.supp \
    exec "$game_dir/Quorin_Client" "$(token_for "$(cat "$dir/peer.port")")" 2>"$dir/client.err" >"$dir/client.out") &
  client_pid=$!
  round_start=$(date +%s)
  limit=$((hostile + way_in_s + 120))
  last_frames=-1 still=0 rss_minute=0 rss_max_late=0 rss=0 hung=0 next_sample=0 kill_at=0 killed=0
  while kill -0 "$client_pid" 2>/dev/null; do
    sleep 1
    elapsed=$(($(date +%s) - round_start))
    if [ -s "$dir/frames.txt" ]; then
      frames=$(frames_of "$dir/frames.txt")
      if [ "$frames" = "$last_frames" ]; then still=$((still + 1)); else still=0; last_frames=$frames; fi
      # The count is written once a second: no change over 6 readings is 5 s without a frame.
      if [ "$still" -ge 6 ] && kill -0 "$client_pid" 2>/dev/null; then hung=1; break; fi
    fi
    if [ "$elapsed" -ge "$next_sample" ]; then
      next_sample=$((next_sample + 10))
      rss=$(rss_of "$client_pid")
      if [ "${rss:-0}" -gt 0 ]; then
        echo "$elapsed $rss" >>"$dir/rss.txt"
        final_rss=$rss
        [ "$rss" -gt "$peak_rss" ] && peak_rss=$rss
        [ "$elapsed" -ge 60 ] && [ "$rss_minute" = 0 ] && rss_minute=$rss
        [ "$elapsed" -gt 60 ] && [ "$rss" -gt "$rss_max_late" ] && rss_max_late=$rss
      fi
    fi
    [ "$elapsed" -gt "$limit" ] && { fail "the client still ran after $limit s"; break; }
    if [ "$killing" = 1 ] && [ "$kill_at" = 0 ] && grep -q 'chaos: hostile for' "$dir/peer.log" 2>/dev/null; then
      kill_at=$((elapsed + 1 + RANDOM % hostile))
    fi
    if [ "$kill_at" -gt 0 ] && [ "$elapsed" -ge "$kill_at" ]; then
      kill -KILL "$client_pid" 2>/dev/null && killed=1
      break
    fi
  done
  if [ "$hung" = 1 ]; then
    fail "no frame for 5 s (frame count stuck at $last_frames); stacks in $dir/hang.txt"
    gdb -p "$client_pid" -batch -ex "thread apply all bt" >"$dir/hang.txt" 2>&1 || true
  fi
  if kill -0 "$client_pid" 2>/dev/null; then kill -KILL "$client_pid" 2>/dev/null; fi
  # Quietly: bash would print "Killed" for a client killed on purpose; the round's own line says it.
  { wait "$client_pid"; } 2>/dev/null
  status=$?
  client_pid=
  kill -TERM "$peer_pid" 2>/dev/null
  wait "$peer_pid" 2>/dev/null
  peer_pid=

  frames=$(frames_of "$dir/frames.txt")
  total_frames=$((total_frames + ${frames:-0}))
  if figures=$(grep -E '^chaos: ' "$dir/peer.out"); then
    read -r messages malformed floods silences slow disconnects < <(echo "$figures" |
      sed -E 's/chaos: ([0-9]+) messages sent, ([0-9]+) malformed, ([0-9]+) floods, ([0-9]+) silences, ([0-9]+) slowed reads, ([0-9]+) disconnects/\1 \2 \3 \4 \5 \6/')
    total_messages=$((total_messages + messages)) total_malformed=$((total_malformed + malformed))
    total_floods=$((total_floods + floods)) total_silences=$((total_silences + silences))
    total_slow=$((total_slow + slow)) drops=$((drops + disconnects))
  else
    fail "the peer left no figures"
  fi
  if [ "$killed" = 1 ]; then
    kills=$((kills + 1))
    check_files "$dir/inst" || { fail "a file was left broken by the kill"; kill_failures=$((kill_failures + 1)); }
    killed_inst=$dir/inst
    disconnects=0
  else
    [ "$status" = 0 ] || fail "the client ended with status $status"
  fi
  grep -q 'chaos: hostile for' "$dir/peer.log" 2>/dev/null ||
    fail "the client never entered the game (its last steps: $(tail -n 3 "$dir/inst/errors.txt" 2>/dev/null | tr '\n' ' '))"
  [ -e "$dir/inst/CRASHES.TXT" ] && fail "crash report: $(head -c 2000 "$dir/inst/CRASHES.TXT")"
  if grep -qE 'ERROR: (Address|Leak|Thread)Sanitizer|runtime error:|SUMMARY: .*Sanitizer' "$dir/client.err"; then
    fail "sanitizer report: $(grep -m1 -E 'ERROR: |runtime error:' "$dir/client.err")"
  fi
  if [ "$memory_check" = on ] && [ "$rss_minute" -gt 0 ] && [ $((rss_max_late * 100)) -gt $((rss_minute * 105)) ]; then
    fail "resident memory grew from $rss_minute kB at one minute to $rss_max_late kB"
  fi
  if [ "$status" = 0 ] && [ "${disconnects:-0}" -gt 0 ] && [ ! -e "$dir/inst/CRASHES.TXT" ]; then survived=$((survived + 1)); fi
  [ "$killed" = 1 ] && echo "soak: round $round: the client killed $kill_at s after its start"
  echo "soak: round $round: hostile $hostile s, client $(( $(date +%s) - round_start )) s, status $status," \
       "$(grep -E '^chaos: ' "$dir/peer.out" | sed 's/^chaos: //'), frames ${frames:-0}, last RSS ${rss:-0} kB"
  [ "$failures" = 0 ] || break
done

echo "soak: figures after $(( $(date +%s) - start )) s in $round rounds (seed $seed):"
echo "  messages sent by the peer: $total_messages, malformed: $total_malformed, floods: $total_floods," \
     "silences: $total_silences, slowed reads: $total_slow"
echo "  disconnects: $drops, survived: $survived; clients killed: $kills, their files whole: $((kills - kill_failures))"
echo "  frames drawn: $total_frames"
echo "  resident memory: peak $peak_rss kB, final $final_rss kB"
if [ "$failures" != 0 ]; then echo "soak: FAILED ($failures)"; exit 1; fi
echo "soak: passed"
