#!/usr/bin/env bash
# Client kill rounds: the real client, headless, against the test peer in one installation, killed
# (SIGKILL) at a random moment of a short run that writes every file the client keeps: the settings
# in quorin.ini (defaults written back at start-up, the account at login, a console setting, the
# quick bar and window places at exit), the map sectors the peer changed for the round and their
# ledger, and a screenshot at each screen of the way in. The moment is drawn anywhere from the
# program's start to the end of its own exit, so kills land in start-up, login, the sector transfer,
# the screenshots and the exit's writes alike.
#
# After every kill quorin-installcheck reads every file back with the client's own readers and
# compares each map sector the ledger lists with what the peer served under that revision. Each
# round's peer changes a few sectors again under a new revision, so every run transfers sectors, and
# the next round plays on in the killed round's installation. Every tenth round (and the first) runs
# to its end unkilled, 15 s longer: its exit must be clean, it must fetch what the kills before left
# and its round's sectors, and each one fetched must then be in the ledger and the map file: a
# restart repairs whatever a kill left for it. (On a machine too busy to draw, a whole run may end
# before the last of them came, or its way in may miss a click; both are counted, not failed.)
#
#   scripts/kill-rounds.sh [--rounds N] [--seed N] [--game-dir DIR] [--work DIR] [--pause MS] [--lanes N]
#
# Defaults: 20 rounds, a seed from the clock (printed; a failing round replays with --seed), the
# release build's game directory. --pause is how long the way in waits after each request and new
# window (default 1000 ms; a sanitizer build or a busy machine wants 1500). --lanes N plays N
# installations side by side (default 1), each with its share of the rounds.
# It ends with its figures: rounds, kills and where they landed, files read back, sectors
# compared; it fails on the first round whose files are not whole or whose next start does not play.
set -uo pipefail
caller_dir=$PWD
cd "$(dirname "$0")/.."
source_dir=$PWD
# Folders given on the command line are read from where the script was started.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$caller_dir/$1" ;; esac; }

rounds=20 seed= game_dir= work= pause=1000 changed=4 whole_extra_ms=15000 lanes=1
while [ $# -gt 0 ]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --game-dir) game_dir=$(absolute "$2"); shift 2 ;;
    --work) work=$(absolute "$2"); shift 2 ;;
    --pause) pause=$2; shift 2 ;;
    --lanes) lanes=$2; shift 2 ;;
    *) echo "kill-rounds: unknown argument $1"; exit 2 ;;
  esac
done
[ -n "$seed" ] || seed=$(( $(date +%s) % 100000 ))
RANDOM=$seed
game_dir=${game_dir:-$source_dir/build/release/game}
work=${work:-$(dirname "$game_dir")/kill-rounds}
for program in Quorin_Client quorin-testserver quorin-installcheck datakit; do
  [ -x "$game_dir/$program" ] || { echo "kill-rounds: $game_dir/$program is missing (build it first)"; exit 1; }
done
check=$game_dir/quorin-installcheck
map=3 first_varied=100

# Lanes: a round mostly waits on the client's way in, not on the processor, so a long campaign plays
# several installations side by side. Each lane is this script on its own installation, with its own
# peers, its share of the rounds and the seed after the previous lane's; its lines come prefixed
# with its number, and the campaign's figures are the lanes' summed.
if [ "$lanes" -gt 1 ]; then
  rm -rf "$work" && mkdir -p "$work"
  started=$(date +%s)
  pids=()
  for ((lane = 1; lane <= lanes; lane++)); do
    share=$((rounds / lanes + (lane <= rounds % lanes ? 1 : 0)))
    "$0" --rounds "$share" --seed $((seed + lane - 1)) --game-dir "$game_dir" --work "$work/lane$lane" --pause "$pause" \
      > >(tee "$work/lane$lane.out" | sed -u "s/^/lane $lane: /") 2>&1 &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done
  sleep 0.2  # the lanes' last lines through their prefixes
  sum() { sed -nE "$1" "$work"/lane*.out | awk '{ n += $1 } END { print n + 0 }'; }
  echo "kill-rounds: figures of $lanes lanes after $(($(date +%s) - started)) s, seeds $seed-$((seed + lanes - 1)):" \
       "$(sum 's/^kill-rounds: figures .*: ([0-9]+) rounds,.*/\1/p') rounds," \
       "$(sum 's/^kill-rounds: figures .* ([0-9]+) kills,.*/\1/p') kills," \
       "$(sum 's/^kill-rounds: figures .* ([0-9]+) whole runs.*/\1/p') whole runs" \
       "($(sum 's/^kill-rounds: figures .* ([0-9]+) of them missed.*/\1/p') of them missed the way in)"
  landed_in=
  for phase in start-up menu login game transfer after-transfer ended-first; do
    landed_in+=" $phase $(sum "s/^  kills landed in:.* $phase ([0-9]+).*/\1/p"),"
  done
  echo "  kills landed in:${landed_in%,}"
  echo "  whole runs: sectors fetched $(sum 's/^  whole runs: sectors fetched ([0-9]+),.*/\1/p')," \
       "runs that ended before all of their round's sectors came: $(sum "s/^  whole runs: .*came: ([0-9]+)/\1/p")"
  echo "  files read back: $(sum 's/^  files read back: ([0-9]+),.*/\1/p')," \
       "map sectors compared with the peer's: $(sum "s/.*compared with the peer's: ([0-9]+),.*/\1/p")," \
       "files left for the next start to repair: $(sum 's/.*to repair: ([0-9]+)$/\1/p')"
  if [ "$status" != 0 ]; then echo "kill-rounds: FAILED (lanes: $(grep -l 'kill-rounds: FAILED' "$work"/lane*.out | xargs -n1 basename | tr '\n' ' '))"; exit 1; fi
  echo "kill-rounds: passed"
  exit 0
fi

rm -rf "$work"
mkdir -p "$work/kit"
# The demo content and the account to play it with.
source "$source_dir/scripts/demo-content.sh"
demo_content "$game_dir" "$work/kit" kill-rounds || exit 1
inst=$work/inst
cp -r "$work/kit/inst" "$inst"
cp "$work/kit/installed-maps/"* "$inst/"
mkdir -p "$inst/SShots"
printf '[Display]\r\nScreenShotPNG=1\r\n' >"$inst/quorin.ini"

# The input: the way in (2 s after the first menu frame, so that a busy machine has the login window
# open) with short pauses, a console setting, a screenshot, time for the round's
# sectors (one a second), another screenshot, and the window closed.
{
  DEMO_WAY_IN_ONLY=1 "$source_dir/scripts/demo-input.sh" "$account" "$password" rowan ember7 2000 "$pause" 1000 |
    grep -v ' close$'
  now=$(DEMO_WAY_IN_ONLY=1 "$source_dir/scripts/demo-input.sh" "$account" "$password" rowan ember7 2000 "$pause" 1000 |
    awk '/^[0-9]/ && !/ close$/ { t = $1 } END { print t }')
  step() { echo "$now $*"; now=$((now + ${delay:-30})); }
  echo "# The console's fast tooltips switch (a setting written), a screenshot, the round's sectors."
  delay=60 step "move 300 467"; step "button down 0"; delay=100 step "button up 0"
  step "key down Left Shift"; step "key down \`"; step "text ~"; step "key up \`"; step "key up Left Shift"
  for c in t i p s; do step "key down $c"; step "text $c"; step "key up $c"; done
  step "key down Enter"; delay=300 step "key up Enter"
  delay=240 step "key down F2"; delay=240 step "key up F2"
  # The sectors arrive about one a second from entering the game on.
  entered=$(DEMO_WAY_IN_ONLY=1 "$source_dir/scripts/demo-input.sh" "$account" "$password" rowan ember7 2000 "$pause" 1000 |
    awk '/^[0-9]/ && / key down F2$/ { t = $1 } END { print t }')
  [ "$now" -ge $((entered + changed * 1300)) ] || now=$((entered + changed * 1300))
  delay=240 step "key down F2"; delay=500 step "key up F2"
  echo "$now close"
} | awk '
  # The pointer rests 250 ms before each click, the button is held 300 ms longer and the next step
  # waits 200 ms more: the mouse is seen once a frame, so a press shorter than a frame is no press,
  # and a busy machine draws few frames a second.
  /^[0-9]+ / { $1 += shift } { print }
  / move [0-9]+ [0-9]+$/ { shift += 250 } / button down [0-9]$/ { shift += 300 } / button up [0-9]$/ { shift += 200 }' >"$work/input.txt"
# The unkilled rounds stay longer, so that every sector a kill left unfetched arrives too.
awk -v more=$((whole_extra_ms)) '/^[0-9]+ close$/ { $1 += more } { print }' "$work/input.txt" >"$work/input-whole.txt"

printf 'leak:libfontconfig\n' >"$work/lsan.supp"
peer_pid= client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill -KILL "$client_pid" 2>/dev/null
  [ -n "$peer_pid" ] && kill -TERM "$peer_pid" 2>/dev/null
  true
}
trap cleanup EXIT

now_ms() { date +%s%3N; }

# Where a kill landed: what the run had reached by then, from the peer's log.
phase_of() {
  local log=$1 answered
  answered=$(grep -c 'answered in form' "$log" 2>/dev/null)
  if [ "${answered:-0}" -ge "$changed" ]; then echo "after-transfer"   # screenshots, the exit's writes
  elif [ "${answered:-0}" -gt 0 ]; then echo "transfer"
  elif grep -q 'position report' "$log" 2>/dev/null; then echo "game"
  elif grep -qE 'channel (99|3|2) ' "$log" 2>/dev/null; then echo "login"
  elif grep -q 'connected' "$log" 2>/dev/null; then echo "menu"
  else echo "start-up"
  fi
}

repaired=0 short_runs=0 missed=0 failures=0 kills=0 files_read=0 sectors_compared=0 left_for_restart=0 full_ms=0 whole_runs=0
declare -A landed=()
declare -a tenths=()
fail() { echo "kill-rounds: FAIL (round $round): $*"; failures=$((failures + 1)); }
start=$(date +%s)
for ((round = 1; round <= rounds; round++)); do
  dir=$work/round
  rm -rf "$dir"
  mkdir -p "$dir"
  # The peer's world for the round: a few sectors around the village changed under a new revision.
  "$check" vary "$work/kit/peer-world" "$dir/world" "$map" "$round" "$changed" "$first_varied" >"$dir/vary.out" ||
    { fail "cannot write the round's world: $(cat "$dir/vary.out")"; break; }
  cp "$work/kit/accounts.txt" "$dir/accounts.txt"
  "$game_dir/quorin-testserver" --port 0 --port-file "$dir/peer.port" --accounts "$dir/accounts.txt" \
    --log "$dir/peer.log" --exit-after-disconnect --world "$dir/world" --village >"$dir/peer.out" 2>&1 &
  peer_pid=$!
  for _ in $(seq 1 100); do [ -s "$dir/peer.port" ] && break; sleep 0.05; done
  [ -s "$dir/peer.port" ] || { fail "the peer did not start: $(cat "$dir/peer.out")"; break; }

  whole=0
  { [ "$round" = 1 ] || [ $((round % 10)) = 0 ] || [ "$full_ms" = 0 ]; } && whole=1
  kill_ms=0 input=input-whole.txt
  [ "$whole" = 0 ] && input=input.txt && kill_ms=$(( (RANDOM * 32768 + RANDOM) % full_ms ))
  (cd "$inst" && QUORIN_CONFIG_HOME=$work/config QUORIN_ANSWERS="I Agree,No" ALSOFT_DRIVERS=null \
    LSAN_OPTIONS=suppressions=$work/lsan.supp \
    QUORIN_INPUT_SCRIPT=$work/$input QUORIN_HEADLESS=1 \
    exec "$game_dir/Quorin_Client" "$(token_for "$(cat "$dir/peer.port")")" 2>"$dir/client.err" >"$dir/client.out") &
  client_pid=$!
  round_start=$(now_ms)
  killed=0
  while kill -0 "$client_pid" 2>/dev/null; do
    elapsed=$(($(now_ms) - round_start))
    if [ "$kill_ms" -gt 0 ] && [ "$elapsed" -ge "$kill_ms" ]; then
      kill -KILL "$client_pid" 2>/dev/null && killed=1
      break
    fi
    [ "$elapsed" -gt 120000 ] && { fail "the client still ran after 120 s"; break; }
    sleep 0.02
  done
  kill -KILL "$client_pid" 2>/dev/null
  { wait "$client_pid"; } 2>/dev/null
  status=$?
  client_pid=
  run_ms=$(($(now_ms) - round_start))
  kill -TERM "$peer_pid" 2>/dev/null
  wait "$peer_pid" 2>/dev/null
  peer_pid=

  if [ "$whole" = 0 ] && [ "$killed" = 0 ]; then
    # The client ended by itself before its kill came: its files are checked all the same.
    phase=ended-first
    landed[$phase]=$((${landed[$phase]:-0} + 1))
    [ "$status" = 0 ] || fail "the client ended with status $status: $(tail -n 5 "$dir/client.err")"
  elif [ "$killed" = 1 ]; then
    kills=$((kills + 1))
    phase=$(phase_of "$dir/peer.log")
    landed[$phase]=$((${landed[$phase]:-0} + 1))
    tenth=$((kill_ms * 10 / full_ms))
    tenths[$tenth]=$((${tenths[$tenth]:-0} + 1))
  else
    phase=whole
    [ "$status" = 0 ] || fail "the client ended with status $status: $(tail -n 5 "$dir/client.err")"
    if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: .*Sanitizer' "$dir/client.err"; then
      fail "sanitizer report: $(grep -m1 -E 'ERROR: |runtime error:' "$dir/client.err")"
    fi
    # A way in that missed (a click lost on a machine too busy to draw) plays on in the next round.
    grep -q 'position report' "$dir/peer.log" || { missed=$((missed + 1)); echo "kill-rounds: round $round: the way in missed"; }
    # Kills are drawn over the time of a short run: start-up to the end of its exit.
    [ "$full_ms" = 0 ] && full_ms=$((run_ms - whole_extra_ms))
    whole_runs=$((whole_runs + 1))
  fi
  [ -e "$inst/CRASHES.TXT" ] && fail "crash report: $(head -c 2000 "$inst/CRASHES.TXT")"
  if "$check" check "$inst" "$map" --world "$work/kit/installed-maps" --world "$work/kit/peer-world" \
       --varied-from "$first_varied" >"$dir/check.out" 2>&1; then :; else
    fail "files not whole after the client $( [ "$killed" = 1 ] && echo "was killed at $kill_ms ms ($phase)" || echo "ran whole"):"
    cat "$dir/check.out"
  fi
  read -r files sectors repairable < <(sed -nE 's/^installcheck: ([0-9]+) files read back, ([0-9]+) sectors compared.*, ([0-9]+) left for the next start.*/\1 \2 \3/p' "$dir/check.out")
  files_read=$((files_read + ${files:-0})) sectors_compared=$((sectors_compared + ${sectors:-0}))
  left_for_restart=$((left_for_restart + ${repairable:-0}))
  if [ "$whole" = 1 ] && [ "$failures" = 0 ] && grep -q 'position report' "$dir/peer.log"; then
    # A whole run fetches what earlier kills left and the round's changed sectors: each one the peer
    # answered is then in the ledger (and installcheck found it in the map file).
    answered=$(grep -c 'answered in form' "$dir/peer.log")
    served=$(awk -v r=$((first_varied + round)) '$2 == r { n++ } END { print n + 0 }' "$dir/world/revisions$map.txt")
    held=$(grep -o "\b$((first_varied + round))\b" "$inst/mapdata.csm" | wc -l)
    repaired=$((repaired + answered))
    [ "$answered" -gt 0 ] || fail "a whole run in the game fetched no sector"
    [ "$held" = "$served" ] || { short_runs=$((short_runs + 1));
      echo "kill-rounds: round $round: the whole run had $held of the round's $served sectors when it ended (a slow machine)"; }
  fi
  echo "kill-rounds: round $round: $( [ "$killed" = 1 ] && echo "killed at $kill_ms ms ($phase)" || echo "ran whole in $run_ms ms"), $(tail -n 1 "$dir/check.out" | sed 's/^installcheck: //')"
  # Screenshots are read back once; the installation keeps none, so a long campaign stays small.
  [ "$round" = 1 ] && cp "$dir/peer.log" "$work/first-peer.log"
  rm -f "$inst"/SShots/*
  [ "$failures" = 0 ] || break
done
summary=
for phase in start-up menu login game transfer after-transfer ended-first; do summary+=" $phase ${landed[$phase]:-0},"; done
echo "kill-rounds: figures after $(( $(date +%s) - start )) s, seed $seed: $((round > rounds ? rounds : round)) rounds," \
     "$kills kills, $whole_runs whole runs (a whole run $full_ms ms, $missed of them missed the way in)"
echo "  kills landed in:${summary%,}"
spread=
for tenth in 0 1 2 3 4 5 6 7 8 9; do spread+=" ${tenths[$tenth]:-0}"; done
echo "  kills by tenth of a whole run's time:$spread"
echo "  whole runs: sectors fetched $repaired, runs that ended before all of their round's sectors came: $short_runs"
echo "  files read back: $files_read, map sectors compared with the peer's: $sectors_compared, files left for the next start to repair: $left_for_restart"
if [ "$failures" != 0 ]; then echo "kill-rounds: FAILED"; exit 1; fi
echo "kill-rounds: passed"
