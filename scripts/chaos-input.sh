#!/usr/bin/env bash
# Writes the input script a player follows through a hostile server's session: the demo's way in
# (a new character), then, until SECONDS have passed in the game, rounds of play over every window
# family: the panel's pages, the magic and guild windows by their keys, walking, strikes and spells at
# the practice monster, chat lines and commands, the shopkeeper's talk, the inventory's items picked
# up and dropped, the market, the mailbox and the equipment window, a screenshot now and then; at the
# end the window is closed.
#
#   chaos-input.sh ACCOUNT PASSWORD CHARACTER CHARACTER-PASSWORD SECONDS [PAUSE-MS] > script
set -euo pipefail
if [ $# -lt 5 ] || [ $# -gt 6 ]; then
  echo "usage: chaos-input.sh ACCOUNT PASSWORD CHARACTER CHARACTER-PASSWORD SECONDS [PAUSE-MS]" >&2
  exit 2
fi
seconds=$5 pause=${6:-3000}
case $seconds in ''|*[!0-9]*) echo "chaos-input.sh: SECONDS must be a number" >&2; exit 2 ;; esac

# The way in, without its closing line; `now` continues from its last time.
way_in=$(DEMO_WAY_IN_ONLY=1 "$(dirname "$0")/demo-input.sh" "$1" "$2" "$3" "$4" 1000 "$pause" 2000)
now=0
while IFS= read -r entry; do
  case $entry in
    *' close') continue ;;
    [0-9]*) echo "$entry"; now=${entry%% *} ;;
    *) echo "$entry" ;;
  esac
done <<<"$way_in"
end=$((now + seconds * 1000))

line() { echo "$now $*"; }
wait_ms() { now=$((now + $1)); }
tile() { echo "$((320 + 32 * ($1 - $2))) $((176 + 16 * ($1 + $2)))"; }
press() { line "key down $1"; wait_ms 30; line "key up $1"; wait_ms 30; }
click() { line "move $1 $2"; wait_ms 60; line "button down 0"; wait_ms 60; line "button up 0"; wait_ms 100; }
right_click() { line "move $1 $2"; wait_ms 300; line "button down 1"; wait_ms 60; line "button up 1"; wait_ms 100; }
chord() { line "key down $1"; wait_ms 30; press "$2"; line "key up $1"; wait_ms 30; }
type_text() {
  local text=$1 i c key
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    # Letters by name, digits by scan code (a bare number is read as one), a blank as its escape.
    case $c in
      ' ') key=Space; c='\x20' ;;
      0) key=11 ;;
      [1-9]) key=$((c + 1)) ;;
      *) key=$c ;;
    esac
    line "key down $key"; line "text $c"
    wait_ms 30
    line "key up $key"
    wait_ms 30
  done
}
say() { click 300 467; type_text "$1"; press Enter; }

echo "# Rounds of play until the hostile time is over."
round=0
while [ "$now" -lt "$end" ]; do
  round=$((round + 1))
  echo "# Round $round: the panel's pages."
  for tab in "196 357" "262 357" "329 357" "395 357" "462 357" "530 357" "130 357"; do
    click $tab; wait_ms 250
  done
  echo "# Walking a square around the start."
  for step in "2 0" "0 2" "-2 0" "0 -2"; do
    click $(tile $step); wait_ms 700
  done
  echo "# Strikes and a spell at the practice monster's place, the target prompt answered."
  click $(tile 3 -1); wait_ms 400
  click $(tile 3 -1); wait_ms 400
  click 262 357; wait_ms 200
  right_click 120 388
  right_click $(tile 3 -1)
  right_click $(tile 3 -1)
  echo "# Chat: a line, a command, the filter popup open and shut."
  say "hello $round"
  say "who"
  click 114 467; wait_ms 300; click 114 467
  echo "# The magic windows and the guild list by their keys, and shut again."
  chord 29 26; wait_ms 300; chord 29 26
  chord 42 26; wait_ms 300; chord 42 26
  chord 42 27; wait_ms 300; chord 42 27
  press F3; wait_ms 500; click 250 96; press F3
  echo "# The shopkeeper's talk: his shop, a row chosen; the inventory: an item picked up and dropped."
  click $(tile 0 1); wait_ms 800
  click 250 204; wait_ms 500; click 260 69; wait_ms 200; click 413 248
  click 196 357; click 150 386; click 420 250; wait_ms 300; press 1  # Escape, by its scan code
  click 110 380; click 35 235
  click 130 357
  echo "# The market (Shift+F4) and the mailbox (F4), each shut by its close button; the character view on"
  echo "# the inventory page opens the equipment window and shuts it again."
  line "key down Left Shift"; wait_ms 30; press F4; line "key up Left Shift"; wait_ms 800
  click 195 265
  press F4; wait_ms 800
  click 200 264
  click 196 357; click 510 400; wait_ms 300; click 510 400
  click 130 357
  echo "# A screenshot every few rounds."
  if [ $((round % 3)) = 1 ]; then press F2; wait_ms 240; fi
  wait_ms 500
done
echo "# The player closes the game window."
line "close"
