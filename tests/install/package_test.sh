#!/usr/bin/env bash
# package_test.sh BUILD-DIR SOURCE-DIR: packs BUILD-DIR with CPack (nothing is rebuilt), lists and
# unpacks the .deb, checks its files, the launcher's answers and its stop on an unusable data
# folder, then starts the launcher headless on a fresh data folder against the demo's patch server
# and test peer and waits until the client has reached its main menu and left it.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
game_build=$build/game

scratch=$(mktemp -d)
peer_pid= server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null
  for pid in $(pgrep -x Quorin_Client || true); do
    case $(readlink "/proc/$pid/exe" 2>/dev/null) in "$scratch"/*) kill -KILL "$pid" 2>/dev/null ;; esac
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "package_test: $*" >&2
  exit 1
}

# Pack and list.
cpack --config "$build/CPackConfig.cmake" -B "$scratch/pack" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(ls "$scratch"/pack/*.deb)
info=$(dpkg-deb --info "$deb")
case $info in *"Package: quorin"*) ;; *) fail "the package is not named quorin" ;; esac
dpkg-deb --contents "$deb" >"$scratch/listing.txt"
awk '{ print $NF }' "$scratch/listing.txt" >"$scratch/contents.txt"
for path in ./usr/bin/quorin ./usr/bin/quorin-chat ./usr/bin/quorin-picbook ./usr/lib/quorin/game \
  ./usr/lib/quorin/Quorin_Client ./usr/lib/quorin/Q_DDraw2.so ./usr/lib/quorin/Q_Input.so \
  ./usr/lib/quorin/language/english.txt ./usr/share/applications/quorin.desktop \
  ./usr/share/applications/quorin-chat.desktop ./usr/share/applications/quorin-picbook.desktop \
  ./usr/share/icons/hicolor/48x48/apps/quorin.png ./usr/share/icons/hicolor/256x256/apps/quorin.png \
  ./usr/share/metainfo/io.github.quorin.Quorin.metainfo.xml ./usr/share/mime/packages/quorin.xml; do
  grep -qx -- "$path" "$scratch/contents.txt" || fail "the package lacks $path"
done
if grep -q "quorin-testserver\|/datakit$" "$scratch/contents.txt"; then fail "the package carries test tools"; fi

# Unpack and check what the desktop reads.
root=$scratch/root
dpkg -x "$deb" "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.quorin.Quorin.metainfo.xml" >/dev/null
grep -q 'glob pattern="\*.qsa"' "$root/usr/share/mime/packages/quorin.xml" || fail "no screenshot MIME glob"
if command -v update-mime-database >/dev/null; then
  mkdir -p "$scratch/mime/packages"
  cp "$root/usr/share/mime/packages/quorin.xml" "$scratch/mime/packages/"
  update-mime-database "$scratch/mime" >/dev/null 2>&1
  grep -q "application/x-quorin-screenshot" "$scratch/mime/globs2" || fail "the MIME type does not load"
fi

# says PATTERN COMMAND...: the command ends with status 0 and a line of its output matches.
says() {
  local pattern=$1 output
  shift
  output=$("$@") || return 1
  grep -q -- "$pattern" <<<"$output"
}

# Every program answers --help and --version with status 0.
export QUORIN_HEADLESS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
for program in quorin quorin-chat quorin-picbook; do
  says "^$program (Quorin) " "$root/usr/bin/$program" --version || fail "$program --version"
  says "^usage: $program" "$root/usr/bin/$program" --help || fail "$program --help"
done
for program in game Quorin_Client quorchat PicBook libinfo quorin-art; do
  says "^$program (Quorin) " "$root/usr/lib/quorin/$program" --version || fail "$program --version"
  says "^usage: " "$root/usr/lib/quorin/$program" --help || fail "$program --help"
done

for program in quorin-testserver datakit; do
  says "^$program (Quorin) " "$game_build/$program" --version || fail "$program --version"
  says "^usage: " "$game_build/$program" --help || fail "$program --help"
done

# An unusable data folder: the launcher says where and why, and stops (tests run as root, so the
# folder is made unusable by a file where it should be).
touch "$scratch/not-a-folder"
set +e
message=$(XDG_DATA_HOME=$scratch/not-a-folder "$root/usr/bin/quorin" 2>&1)
status=$?
set -e
[ "$status" = 1 ] || fail "an unusable data folder gave status $status"
case $message in *"$scratch/not-a-folder/quorin"*"Not a directory"*) ;; *) fail "unclear message: $message" ;; esac

# The demo's peer and patch server.
demo=$scratch/demo
mkdir -p "$demo"
export QUORIN_CONFIG_HOME=$scratch/config
"$game_build/datakit" --peer-accounts "$demo/accounts.txt" >/dev/null
"$game_build/quorin-testserver" --port 0 --port-file "$demo/peer.port" --accounts "$demo/accounts.txt" \
  --log "$demo/peer.log" >"$demo/peer.out" 2>&1 &
peer_pid=$!
for _ in $(seq 1 100); do [ -s "$demo/peer.port" ] && break; sleep 0.1; done
[ -s "$demo/peer.port" ] || fail "the test peer did not start"
QUORIN_DEMO_SERVER_PORT=$(cat "$demo/peer.port") "$game_build/datakit" "$demo/content" "$demo/patch-tree" >/dev/null
for _ in $(seq 1 20); do
  port=$((20000 + RANDOM % 20000))
  busybox httpd -f -p "127.0.0.1:$port" -h "$demo/patch-tree" &
  server_pid=$!
  sleep 0.3
  kill -0 "$server_pid" 2>/dev/null && break
  server_pid=
done
[ -n "$server_pid" ] || fail "the patch server did not start"

# The player's first start: a fresh data folder, patched, the game started; its input closes the
# window two seconds into the main menu.
echo "2000 close" >"$demo/input.txt"
data=$scratch/data
XDG_DATA_HOME=$data QUORIN_INPUT_SCRIPT=$demo/input.txt \
  "$root/usr/bin/quorin" --headless --play --patch-server "http://127.0.0.1:$port/" >"$demo/updater.out" 2>&1 ||
  { cat "$demo/updater.out"; fail "the updater failed"; }
game_dir=$data/quorin
[ -x "$game_dir/Quorin_Client" ] || fail "the data folder was not seeded"
for _ in $(seq 1 600); do
  running=0
  for pid in $(pgrep -x Quorin_Client || true); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$game_dir/Quorin_Client" ] && running=1
  done
  [ "$running" = 0 ] && break
  sleep 0.1
done
[ "$running" = 0 ] || fail "the client still runs a minute later"
grep -q "main menu" "$demo/peer.log" || { cat "$demo/peer.log" "$game_dir/errors.txt" 2>/dev/null; fail "no main menu"; }
grep -q "Goodbye" "$game_dir/errors.txt" || { cat "$game_dir/errors.txt"; fail "the client did not end well"; }
echo "package_test: $(basename "$deb") ($(stat -c %s "$deb") bytes; Depends: $(dpkg-deb --field "$deb" Depends)) installs, and a fresh player folder reached the main menu"
