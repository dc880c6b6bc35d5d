#!/usr/bin/env bash
# Builds the suite (release) and runs its main job on the demo installation: the game-server test
# peer starts on a free loopback port, datakit writes the demo content and a patch-server tree whose
# launch token names that peer, a loopback HTTP server serves the tree, and the updater `game`
# patches the game directory and starts the client, as a player's "Play" would. Without a display
# everything runs headless and every box and dialog is answered by its default button.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"

game_dir=$PWD/build/release/game
demo=$PWD/build/release/demo
rm -rf "$demo"
mkdir -p "$demo"

# Both servers are stopped when this script ends.
server_pid=
peer_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null; true' EXIT

# The game-server test peer on a free loopback port, logging what the client sends.
"$game_dir/quorin-testserver" --port 0 --port-file "$demo/testserver.port" --log "$demo/testserver.log" \
  >"$demo/testserver.out" 2>&1 &
peer_pid=$!
for _ in $(seq 1 50); do [ -s "$demo/testserver.port" ] && break; sleep 0.1; done
[ -s "$demo/testserver.port" ] || { echo "run-demo: the test server did not start"; cat "$demo/testserver.out"; exit 1; }
peer_port=$(cat "$demo/testserver.port")
echo "run-demo: game-server test peer at 127.0.0.1:$peer_port"

QUORIN_DEMO_SERVER_PORT=$peer_port "$game_dir/datakit" "$demo/content" "$demo/patch-tree"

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

mode=()
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ "${QUORIN_HEADLESS:-0}" = 1 ]; then
  export QUORIN_HEADLESS=1
  # No sound card either: the audio drivers play to their null devices.
  export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
  mode=(--headless --play)
  echo "run-demo: no display: the updater runs headless and then starts the client"
fi
"$game_dir/game" "${mode[@]}" --patch-server "http://127.0.0.1:$port/" --directory "$game_dir"

# The client runs on its own once started. Headless, it is given a while in its main menu and then
# asked to stop, as a player closing it would; with a display the player closes it.
client_running() { pgrep -x Quorin_Client >/dev/null; }
if [ -n "${QUORIN_HEADLESS:-}" ]; then
  for _ in $(seq 1 50); do client_running || break; sleep 0.2; done
  if client_running; then
    echo "run-demo: the client has run for 10 s headless; asking it to stop"
    pkill -TERM -x Quorin_Client || true
    for _ in $(seq 1 100); do client_running || break; sleep 0.2; done
    pkill -KILL -x Quorin_Client 2>/dev/null && echo "run-demo: the client did not stop; ended it" || true
  fi
else
  while client_running; do sleep 1; done
fi
echo
echo "run-demo: the client's last start-up step (errors.txt in $game_dir):"
cat "$game_dir/errors.txt" 2>/dev/null || echo "  (the client did not start)"
echo "run-demo: what the client sent to the test peer ($demo/testserver.log):"
if [ -s "$demo/testserver.log" ]; then sed 's/^/  /' "$demo/testserver.log"; else echo "  (nothing)"; fi
echo "run-demo: the client connects, synchronises and waits in its main menu, announcing itself and"
echo "          sending keep-alives; the login screens are not built yet, so it leaves the menu only"
echo "          when asked to stop, with \"Login canceled. Goodbye.\"."
