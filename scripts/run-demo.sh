#!/usr/bin/env bash
# Builds the suite (release) and runs its main job on the demo installation: the game-server test
# peer starts on a free loopback port with the demo account, datakit writes the demo content and a
# patch-server tree whose launch token names that peer, a loopback HTTP server serves the tree, and
# the updater `game` patches the game directory and starts the client, as a player's "Play" would.
#
# With a display the player logs in with the printed account, creates a character, chooses it and
# enters the game. Without one (or with QUORIN_HEADLESS=1) everything runs headless: every box and
# dialog takes its default button, and an input script plays the same way in, taking a screenshot
# (PNG) at each screen. At the end the script lists the screenshots, the client's last step and
# what the client sent to the test peer.
#
#   ./scripts/run-demo.sh [--comm tcp|dplay8]
#
# --comm dplay8 plays over the DirectPlay comm driver (message sessions, which the test peer takes on
# its TCP port + 100) instead of TCP/IP; the run then also lists the driver's traffic statistics.
set -euo pipefail
cd "$(dirname "$0")/.."

comm=tcp
while [ $# -gt 0 ]; do
  case $1 in
    --comm)
      [ $# -ge 2 ] || { echo "run-demo: --comm needs tcp or dplay8"; exit 2; }
      comm=$2; shift 2 ;;
    --comm=*) comm=${1#--comm=}; shift ;;
    *) echo "run-demo: unknown argument $1 (usage: run-demo.sh [--comm tcp|dplay8])"; exit 2 ;;
  esac
done
case $comm in
  tcp) sockets_driver=q_socks2.dll ;;
  dplay8) sockets_driver=Q_dplay8.so ;;  # a name the client does not swap for the TCP/IP driver
  *) echo "run-demo: --comm takes tcp or dplay8, not \"$comm\""; exit 2 ;;
esac

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"

game_dir=$PWD/build/release/game
demo=$PWD/build/release/demo
rm -rf "$demo"
mkdir -p "$demo"

# The demo's own per-user folder (per-user store, machine copy of quorin.ini, diagnostics), so a
# player's own settings are never touched.
export QUORIN_CONFIG_HOME=$demo/config

headless=0
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QUORIN_HEADLESS:-0}" = 1 ]; then headless=1; fi

# Both servers are stopped when this script ends; so is a client this script started and still
# running (by its process id).
server_pid=
peer_pid=
client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null
  true
}
trap cleanup EXIT

accounts=$demo/testserver-accounts.txt
peer_log=$demo/testserver.log

# The game-server test peer on a free loopback port, with the demo account, logging what the client
# sends. It reads its accounts when it starts, so datakit writes that file first (the content
# follows once the peer's port is known: its launch token names it). Its village turns from dusk to
# night over two minutes with rain and lightning, answers doors (the house's stands open), swings
# the gate on the east road, sprays the well beside the crossing and shoots bolts past it; a
# character goes home to the house when it leaves, so its next login starts inside.
"$game_dir/datakit" --peer-accounts "$accounts"
# The living village: the own slot, two players walking round the square, monsters in their pen,
# a named warden, a monster killed and back every 20 s, ground items, a gate and decorations.
village_args=(--village)
# The own character: its vitals and record, a practice monster behind the wall east of the start, a
# shopkeeper to talk to, a bow on the ground.
character_args=(--character)
# Skills and magic: the character's spells and skills, casts and skill uses answered, a target
# prompt after each Fire Bolt, a spellbook in the sixth inventory slot for the scribe.
magic_args=(--magic-prompt-on-cast 1 4 77 --magic-spellbook 6)
# The belongings: an inventory, worn equipment, a purse and vault; the shopkeeper's conversation
# opens his shop or the vault; the knight opens a trade 97 s after the character entered.
items_args=(--items --items-trade 97000)
# Guilds and religion: four guilds, an officer who takes newcomers in, halls, titles, relations, a
# faith with tithes; and a draughts opponent who opens a board when asked in chat and ends after one move.
guild_args=(--guilds --board 1)
# The map editor: the demo account is a builder, so F9 opens the editor and uploads are taken.
editor_args=(--builder "$(awk '$1 == "account" { print $2; exit }' "$accounts")")
# The market's listings in four categories and a mailbox with the knight's letter.
market_args=(--market --mail)
# The party: the knight and the archer of the village can be joined; the option and leaving answered.
party_args=(--party)
"$game_dir/quorin-testserver" --port 0 --port-file "$demo/testserver.port" --accounts "$accounts" \
  --log "$peer_log" --world "$demo/peer-world" \
  --sky 120000 --door-open 273 280 --gate 266 258 --area-effect 263 256 3 12 --bolts 255 263 --home 273 283 "${village_args[@]}" \
  "${character_args[@]}" "${magic_args[@]}" "${items_args[@]}" "${guild_args[@]}" "${editor_args[@]}" \
  "${market_args[@]}" "${party_args[@]}" >"$demo/testserver.out" 2>&1 &
peer_pid=$!
for _ in $(seq 1 100); do [ -s "$demo/testserver.port" ] && break; sleep 0.1; done
[ -s "$demo/testserver.port" ] || { echo "run-demo: the test server did not start"; cat "$demo/testserver.out"; exit 1; }
peer_port=$(cat "$demo/testserver.port")
echo "run-demo: game-server test peer at 127.0.0.1:$peer_port"

QUORIN_DEMO_SERVER_PORT=$peer_port "$game_dir/datakit" "$demo/content" "$demo/patch-tree"
# The maps come with the installation, not with its updates (which would put the old village back
# over what the client fetched): the village as installed, its sector ledger and the old map 4. The
# test peer serves the newer village from $demo/peer-world.
rm -f "$game_dir"/NM*.MAP "$game_dir"/NM*.MAP.short "$demo/demo-input-again.txt"
cp "$demo/installed-maps/"* "$game_dir/"

# The patch server: busybox httpd on a free loopback port.
for attempt in $(seq 1 20); do
  port=$((20000 + RANDOM % 20000))
  busybox httpd -f -p "127.0.0.1:$port" -h "$demo/patch-tree" &
  server_pid=$!
  sleep 0.3
  kill -0 "$server_pid" 2>/dev/null && break
  server_pid=
done
[ -n "$server_pid" ] || { echo "run-demo: could not start the patch server"; exit 1; }
echo "run-demo: patch server at http://127.0.0.1:$port/ serving $demo/patch-tree"

# Sets [section] key=value in a profile file, keeping every other line.
set_profile_key() {
  local file=$1 section=$2 key=$3 value=$4
  touch "$file"
  awk -v section="$section" -v key="$key" -v value="$value" '
    function flush() { if (inside && !done) { print key "=" value; done = 1 } }
    /^[ \t]*\[/ {
      flush()
      name = $0; sub(/^[ \t]*\[/, "", name); sub(/\].*$/, "", name)
      inside = tolower(name) == tolower(section); seen = seen || inside
      print; next
    }
    inside && !done {
      k = $0; sub(/=.*$/, "", k); gsub(/^[ \t]+|[ \t]+$/, "", k)
      if (tolower(k) == tolower(key)) { print key "=" value; done = 1; next }
    }
    { print }
    END { flush(); if (!seen) { print ""; print "[" section "]"; print key "=" value } }
  ' "$file" >"$file.new" && mv "$file.new" "$file"
}

# Screenshots: the display driver writes them into SShots of the game directory (a missing folder
# means "keep none") and, with [Display] ScreenShotPNG=1 in the game directory's quorin.ini, a PNG
# copy beside each.
mkdir -p "$game_dir/SShots"
set_profile_key "$game_dir/quorin.ini" Display ScreenShotPNG 1
# The world covers the whole view every frame: the game loop need not clear it (a run before the
# world was drawn set this to 1).
set_profile_key "$game_dir/quorin.ini" Display ClearView 0
# The comm driver of this run (every run says which, so a DirectPlay run leaves no trace in the next).
set_profile_key "$game_dir/quorin.ini" Drivers Sockets "$sockets_driver"
echo "run-demo: comm driver $sockets_driver"
# The demo's "~tips" switches fast tooltips; every run starts with them off so each shows the same.
set_profile_key "$game_dir/quorin.ini" "Eye Candy" FastTips 0
started_marker=$demo/started
touch "$started_marker"

account_name=$(awk '$1 == "account" { print $2; exit }' "$accounts")
account_password=$(awk '$1 == "account" { print $3; exit }' "$accounts")
character_name=rowan
character_password=ember7

echo
echo "  +--------------------------------------------------------------+"
printf "  |  Demo account:  %-15s  password:  %-15s |\n" "$account_name" "$account_password"
echo "  +--------------------------------------------------------------+"
echo

mode=()
script_end_ms=0
if [ "$headless" = 1 ]; then
  export QUORIN_HEADLESS=1
  # No sound card either: the audio drivers play to their null devices.
  export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  mode=(--headless --play)
  # The way in without a player: logs in with the demo account, creates the character
  # "$character_name", chooses it and enters the game, says "hello village" in the chat, asks WHO,
  # opens the chat filter, shows each panel page, raises a stat, talks to the shopkeeper, walks round
  # the wall east of the start, kills the practice monster, joins a guild (F3), gives a title, makes
  # peace, tries two guild names, tithes, plays a move of draughts, F2 at each screen and sight, then
  # leaves through the exit window.
  ./scripts/demo-input.sh "$account_name" "$account_password" "$character_name" "$character_password" \
    >"$demo/demo-input.txt"
  export QUORIN_INPUT_SCRIPT=$demo/demo-input.txt
  script_end_ms=$(awk '/^[0-9]/ { last = $1 } END { print last + 0 }' "$demo/demo-input.txt")
  echo "run-demo: no display: the updater runs headless and then starts the client, which plays"
  echo "          $demo/demo-input.txt: once the main menu shows (the client connects and synchronises"
  echo "          first), it logs in, creates the character \"$character_name\", enters the game, says"
  echo "          \"hello village\", asks WHO, opens the chat filter, shows the main panel's pages, raises"
  echo "          Strength, talks to the shopkeeper, walks round the wall, kills the practice monster and"
  echo "          quits through the exit window"
  echo "          $((script_end_ms / 1000)) s later, taking a screenshot (F2) at each screen and sight (captions in"
  echo "          the script's comment lines)."
else
  echo "run-demo: in the client's main menu, log in with the account above (Tab or a click moves to the"
  echo "          password), press \"New Character\", create one, choose it, give its password and \"Log In\"."
  echo "          In the game, click the chat line at the bottom to talk (\"WHO\" lists the players online)."
  echo "          F2 takes a screenshot on every screen. Close the window to end the demo."
fi

# Client processes that were already running before the updater starts ours: never touched.
existing_clients=" $( (pgrep -x Quorin_Client || true) | tr "\n" " ") "
"$game_dir/game" "${mode[@]}" --patch-server "http://127.0.0.1:$port/" --directory "$game_dir"

# The client the updater started: the new process of this game directory's Quorin_Client.
find_client() {
  local pid
  for pid in $(pgrep -x Quorin_Client || true); do
    case $existing_clients in *" $pid "*) continue ;; esac
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$game_dir/Quorin_Client" ] && { echo "$pid"; return; }
  done
}
for _ in $(seq 1 100); do
  client_pid=$(find_client)
  [ -n "$client_pid" ] && break
  sleep 0.1
done

if [ -z "$client_pid" ]; then
  echo "run-demo: the client did not start (or ended at once)"
elif [ "$headless" = 1 ]; then
  # The script ends by closing the window; the client is given a minute beyond that before it is
  # asked to stop, so that only a client that is stuck is ever stopped.
  limit_s=$((script_end_ms / 1000 + 60))
  waited=0
  while kill -0 "$client_pid" 2>/dev/null && [ "$waited" -lt $((limit_s * 5)) ]; do sleep 0.2; waited=$((waited + 1)); done
  if kill -0 "$client_pid" 2>/dev/null; then
    echo "run-demo: the client is still running $limit_s s after it started; asking it to stop (SIGTERM)"
    kill -TERM "$client_pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.2; done
    if kill -0 "$client_pid" 2>/dev/null; then
      kill -KILL "$client_pid" 2>/dev/null || true
      echo "run-demo: the client did not stop within 20 s; ended it"
    fi
  fi
  client_pid=
else
  while kill -0 "$client_pid" 2>/dev/null; do sleep 1; done
  client_pid=
fi

# Headless, the client then starts once more on the same game directory and plays the way in again
# (creating a second character on the way): its map is up to date now, so it asks for no sector.
if [ "$headless" = 1 ] && grep -q "sector request" "$peer_log" 2>/dev/null; then
  echo "run-demo: the client started again on the same game directory"
  DEMO_WAY_IN_ONLY=1 ./scripts/demo-input.sh "$account_name" "$account_password" wren "$character_password" \
    >"$demo/demo-input-again.txt"
  export QUORIN_INPUT_SCRIPT=$demo/demo-input-again.txt
  existing_clients=" $( (pgrep -x Quorin_Client || true) | tr "\n" " ") "
  "$game_dir/game" "${mode[@]}" --patch-server "http://127.0.0.1:$port/" --directory "$game_dir"
  for _ in $(seq 1 100); do
    client_pid=$(find_client)
    [ -n "$client_pid" ] && break
    sleep 0.1
  done
  waited=0
  while [ -n "$client_pid" ] && kill -0 "$client_pid" 2>/dev/null && [ "$waited" -lt $(((script_end_ms / 1000 + 60) * 5)) ]; do
    sleep 0.2
    waited=$((waited + 1))
  done
  if [ -n "$client_pid" ] && kill -0 "$client_pid" 2>/dev/null; then kill -TERM "$client_pid" 2>/dev/null || true; fi
  client_pid=
fi

echo
echo "run-demo: screenshots of this run (in $game_dir/SShots):"
shots=$(find "$game_dir/SShots" -maxdepth 1 -type f -newer "$started_marker" | sort -V)
if [ -n "$shots" ] && [ "$headless" = 1 ]; then
  # Each PNG with its caption: the script's comment lines before the F2 that took it.
  awk '/^# / && NR > 2 { caption = caption (caption ? " " : "") substr($0, 3); next }
       / key down F2$/ { print (caption ? caption : "(no caption)"); caption = "" }' "$demo/demo-input.txt" \
    >"$demo/captions.txt"
  # The second start's shots follow, captioned from its own script.
  if [ -f "$demo/demo-input-again.txt" ]; then
    awk '/^# / && NR > 2 { caption = caption (caption ? " " : "") substr($0, 3); next }
         / key down F2$/ { print "Second start on the same directory: " caption; caption = "" }' \
      "$demo/demo-input-again.txt" >>"$demo/captions.txt"
  fi
  echo "$shots" | grep -i '\.png$' | paste -d '\n' - "$demo/captions.txt" | sed 'N; s/^/  /; s/\n/\n    /' || true
elif [ -n "$shots" ]; then
  echo "$shots" | sed 's/^/  /'
else
  echo "  (none)"
fi
echo "run-demo: the client's last step (errors.txt in $game_dir):"
sed 's/^/  /' "$game_dir/errors.txt" 2>/dev/null || echo "  (the client did not start)"
[ -s "$game_dir/CRASHES.TXT" ] && [ "$game_dir/CRASHES.TXT" -nt "$started_marker" ] &&
  echo "run-demo: the client crashed; its report is $game_dir/CRASHES.TXT"
echo "run-demo: the comm driver's traffic statistics ([Bandwidth Usage Statistics] of $game_dir/quorin.ini):"
awk '/^[ \t]*\[/ { inside = tolower($0) ~ /^[ \t]*\[bandwidth usage statistics\]/; next }
     inside && NF { print "  " $0 }' "$game_dir/quorin.ini" | tr -d '\r' |
  if [ "$comm" = dplay8 ]; then grep 'DirectPlay' || echo "  (none)"; else grep 'TCP' || echo "  (none)"; fi
echo "run-demo: what the client sent to the test peer ($peer_log):"
if [ -s "$peer_log" ]; then sed 's/^/  /' "$peer_log"; else echo "  (nothing)"; fi
echo "run-demo: the test peer keeps the demo account and its characters in $accounts"
echo "run-demo: the map sectors the client asked for (channel 92) and the revisions it recorded:"
grep "sector request" "$peer_log" | sed 's/^/  /' || echo "  (none)"
if grep -q "^session 2 " "$peer_log" 2>/dev/null; then
  echo "  the second start (session 2): $(grep -c "^session 2 .*sector request" "$peer_log" || true) sector requests," \
    "$(grep -c "^session 2 .*position report" "$peer_log" || true) position reports"
fi
grep -E "^sector_x_1[56]=" "$game_dir/mapdata.csm" | sed 's/^/  /' || true
# The village as the peer played it into the client: its summaries, the names and looks the client
# asked for, the monster killed and back.
echo "run-demo: the living village (the test peer's summaries):"
grep -E "village: " "$peer_log" | grep -E "bots \(|killed|back at|name of" | sed 's/^/  /' || echo "  (none)"
echo "  name requests (channel 7): $(grep -c "channel 7 " "$peer_log" || true)," \
  "appearance requests (channel 51): $(grep -c "channel 51 " "$peer_log" || true)," \
  "named monster's appearance (channel 55): $(grep -c "channel 55 " "$peer_log" || true)"
