#!/usr/bin/env bash
# Writes the input script that plays the demo's way in without a player: the main menu, the account
# login, a new character, its choice and the first game frames, with a screenshot (F2) at each
# screen. The client's input driver plays it (QUORIN_INPUT_SCRIPT) as if a player typed and clicked.
#
#   demo-input.sh ACCOUNT PASSWORD CHARACTER CHARACTER-PASSWORD [FIRST-MS [PAUSE-MS [GAME-MS]]] > script
#
# Times count from the client's first menu frame (its first look at the keyboard and mouse, after it
# has connected and synchronised): FIRST-MS (default 1000) is how long the script lets the menu run
# before it acts, PAUSE-MS (default 3000) how long it waits after each request to the server and
# each new window. Both are far above what a loopback exchange takes, so a slow or busy machine
# still sees every window open before the script types into it. GAME-MS (default 6000) is how long
# the player stays in the game: the sectors the server changed arrive one a second meanwhile. Names
# are lower-case letters and digits. With DEMO_WAY_IN_ONLY=1 the script ends after the first game
# frames (the demo's second start only shows that the map is up to date; tests that only need the
# game entered use it too); with DEMO_UNTIL=chat it ends after the chat line, WHO and the filter.
set -euo pipefail

if [ $# -lt 4 ] || [ $# -gt 7 ]; then
  echo "usage: demo-input.sh ACCOUNT PASSWORD CHARACTER CHARACTER-PASSWORD [FIRST-MS [PAUSE-MS [GAME-MS]]]" >&2
  exit 2
fi
account=$1 password=$2 character=$3 character_password=$4
first=${5:-1000} pause=${6:-3000} game=${7:-6000}
for text in "$account" "$password" "$character" "$character_password"; do
  case $text in
    ''|*[!a-z0-9]*) echo "demo-input.sh: \"$text\": only lower-case letters and digits can be typed" >&2; exit 2 ;;
  esac
done

# The windows' places on the 640 x 480 screen (each window's rectangle plus its child's), and a
# point inside each control the script clicks.
#   account login window at (220, 182): password field 81-192 x 28-42, "log in" 11-99 x 92-106
#   character selection at (220, 127):  "new character" 11-192 x 183-197, "log in" 11-100 x 203-217
#   character creation at (190, 124):   password 102-250 x 54-68, again 102-250 x 77-91,
#                                       "create" 11-101 x 211-225
#   the notice the server's welcome opens at (208, 77): "close" 155-217 x 146-159
#   character selection again:          password field 81-192 x 163-177
#   the chat page in the game at (96, 370): entry 38-433 x 90-105, filter button 3-33 x 89-105
#   the quest board at (170, 40):       quest field 18-282 x 76-96, "post" 100-200 x 180-208
#   the players-online window at (254, 43): "Close" 77-121 x 212-229
account_password_field="356 217"
account_log_in="275 281"
new_character="320 317"
creation_password_field="366 185"
creation_again_field="366 208"
create_character="246 342"
close_notice="394 229"
selection_password_field="356 297"
character_log_in="275 337"
chat_entry="300 467"
chat_filter_button="114 467"
quest_field="200 126"
quest_post="320 234"
players_close="353 263"
# The main panel at (0, 330): the tabs' middles on the tab row, the character page's raise button
# for Strength, the exit window's quit button (the window at (235, 121)).
tab_chat="130 357" tab_items="196 357" tab_spells="262 357" tab_skills="329 357"
tab_faith="395 357" tab_self="462 357" tab_options="530 357"
raise_strength="212 395"
exit_quit="381 184"
# A tile of the world view (dx, dy from the player's tile, the view centred on the player standing
# still): its middle on the screen.
tile() { echo "$((320 + 32 * ($1 - $2))) $((176 + 16 * ($1 + $2)))"; }

now=$first
line() { echo "$now $*"; }
wait_ms() { now=$((now + $1)); }

# Letters by name, digits by scan code (a bare number is read as a scan code).
key_name() {
  case $1 in
    [1-9]) echo $(( $1 + 1 )) ;;
    0) echo 11 ;;
    ' ') echo Space ;;
    *) echo "$1" ;;
  esac
}
press() {
  line "key down $1"; wait_ms 30
  line "key up $1"; wait_ms 30
}
# Each key press brings its text, as a desktop's keyboard delivers it with the press.
# A blank is written as its escape, so the line does not end in a blank.
typed_as() {
  case $1 in ' ') echo '\x20' ;; *) echo "$1" ;; esac
}
type_text() {
  local text=$1 i key
  for ((i = 0; i < ${#text}; i++)); do
    key=$(key_name "${text:i:1}")
    line "key down $key"; line "text $(typed_as "${text:i:1}")"; wait_ms 30
    line "key up $key"; wait_ms 30
  done
}
# Capitals: the same keys with Shift held, each bringing its capital.
type_shifted() {
  local text=${1^^} i key
  line "key down Left Shift"; wait_ms 30
  for ((i = 0; i < ${#text}; i++)); do
    key=$(key_name "${text:i:1}")
    line "key down ${key,,}"; line "text ${text:i:1}"; wait_ms 30
    line "key up ${key,,}"; wait_ms 30
  done
  line "key up Left Shift"; wait_ms 30
}
click() {
  line "move $1 $2"; wait_ms 60
  line "button down 0"; wait_ms 60
  line "button up 0"; wait_ms 100
}
screenshot() {
  press F2; wait_ms 240
}
# A line typed into the chat entry and sent with Enter; a leading "~" is Shift with the key left of 1.
say() {
  local text=$1
  click $chat_entry
  if [ "${text:0:1}" = "~" ]; then
    line "key down Left Shift"; wait_ms 30
    line "key down \`"; line "text ~"; wait_ms 30
    line "key up \`"; wait_ms 30
    line "key up Left Shift"; wait_ms 30
    text=${text:1}
  fi
  type_text "$text"
  wait_ms 200
  press Enter
}

echo "# The demo's way into the game, written by scripts/demo-input.sh."
echo "# Times count from the first menu frame. Waits ${first} ms, then ${pause} ms after each request and each new window."
echo "# The main menu with the account login window:"
screenshot
echo "# The account name (its field has the focus), then the password:"
type_text "$account"
click $account_password_field
type_text "$password"
echo "# The account login filled in (the password shows as stars), then \"log in\":"
screenshot
click $account_log_in
wait_ms "$pause"
echo "# The character selection with the account's characters (none yet), then \"new character\":"
screenshot
click $new_character
wait_ms "$pause"
echo "# The character creation: the name (its field has the focus), the password twice:"
type_text "$character"
click $creation_password_field
type_text "$character_password"
click $creation_again_field
type_text "$character_password"
screenshot
echo "# \"create\"; the server's new list brings the selection back with the character chosen, and"
echo "# its welcome opens a notice in front. The notice closed, the character's password:"
click $create_character
wait_ms "$pause"
click $close_notice
click $selection_password_field
type_text "$character_password"
echo "# The selection with the new character chosen, then \"log in\":"
screenshot
click $character_log_in
entered=$now
wait_ms "$pause"
if [ "${DEMO_WAY_IN_ONLY:-0}" = 1 ]; then
  echo "# The first frames of the game: the character went home when it left and starts inside the"
  echo "# house, whose upper storey and roof are cut away over the player; stone floor, the stairs, the"
  echo "# open door, windows, dusk outside:"
  screenshot
  wait_ms "$game"
  echo "# The map up to date, still inside the house:"
  screenshot
  echo "# The player closes the game window."
  line "close"
  exit 0
fi
echo "# The first frames of the game at dusk: the village around the crossing (grass, the dirt roads, the"
echo "# market's flagstones), the braziers at its corners, the gate on the east road, the well; the two"
echo "# villagers walking their rounds in their alignment auras (blue and red rings at their feet):"
screenshot
wait_ms "$game"
echo "# The player says \"hello village\" in the chat entry and presses Enter."
click $chat_entry
type_text "hello village"
press Enter
wait_ms "$pause"
echo "# The chat line back in the chat view with the speaker's name, the same words in a bubble over"
echo "# the view, the server's template with its arguments (name and word count) and its status line:"
screenshot
echo "# The player asks WHO; the server's list opens the players-online window:"
type_shifted "who"
press Enter
wait_ms "$pause"
screenshot
echo "# The filter button opens the chat filter popup with its ticks set from the server's mask:"
click $chat_filter_button
wait_ms 1000
screenshot
wait_ms "$pause"
echo "# The filter button again closes the popup, and \"Close\" the players-online window."
click $chat_filter_button
click $players_close
wait_ms 500
if [ "${DEMO_UNTIL:-}" = chat ]; then
  echo "# The player closes the game window."
  line "close"
  exit 0
fi
echo "# The console: the frame rate, fast tooltips switched (quorin.ini [Eye Candy] FastTips), and a"
echo "# command the console does not know (text 1528 in the status lines, nothing sent):"
say "~fps"
echo "# ~fps: the frames per second in the status lines:"
screenshot
say "~tips"
echo "# ~tips: \"Fast tooltips are now on.\":"
screenshot
say "~dance"
echo "# ~dance: the unknown command's text:"
screenshot
echo "# The quest board: asked for in chat, the test peer's keeper builds it:"
say "Where is the quest board"
wait_ms "$pause"
screenshot
echo "# A quest written into its field, then \"post\" (the peer logs the reply with the text and the script):"
click $quest_field
line "text Find the lost lamb"; wait_ms 300
screenshot
click $quest_post
wait_ms 1500
echo "# The board's status line changed by the peer's update:"
screenshot
wait_ms 5000
echo "# The board closed by the peer:"
screenshot
echo "# The main panel's pages by their tabs: the inventory, spells, skills and religion pages (their"
echo "# contents come with their windows), the character page, the options page, and back to the chat:"
for tab in items spells skills faith self options; do
  eval "click \$tab_$tab"
  wait_ms 400
  echo "# The $tab page of the main panel, its tab lit in the tab bar; the gauges at the peer's vitals and the"
  echo "# own marker on the minimap at the left:"
  screenshot
done
echo "# The character page: the Strength button raises it; the peer sends the stats again:"
click $tab_self
wait_ms 300
click $raise_strength
wait_ms "$pause"
echo "# The character page after the raise: Strength 13, the peer's level 4 with 400 for the next level:"
screenshot
click $tab_chat
# Skills and magic: Fire Bolt at the practice monster beyond the wall (three tiles east, one north),
# the peer's target prompt answered on it, the three magic windows by their keys, the forge making
# three daggers. The spell page at (96, 370): the strip's first icon at (120, 388); the skill page's
# Blacksmithing icon at (190, 423); the forge at (170, 60): its first recipe, count box and make.
# The pointer rests a moment before the press: what a right click in the world acts on is what the
# last drawn frame found under the pointer, and a slow (sanitizer) build draws few frames a second.
right_click() {
  line "move $1 $2"; wait_ms 400
  line "button down 1"; wait_ms 60
  line "button up 1"; wait_ms 100
}
chord() {  # a modifier's scan code held over a key's
  line "key down $1"; wait_ms 30
  line "key down $2"; wait_ms 30
  line "key up $2"; wait_ms 30
  line "key up $1"; wait_ms 30
}
click $tab_spells
wait_ms 300
right_click 120 388
wait_ms 300
echo "# Fire Bolt activated on the spell page: its name, words, level 3 and mana 12 in the inspector:"
screenshot
right_click $(tile 3 -1)
wait_ms 1500
echo "# Fire Bolt cast at the practice monster: \"Por Flam\" over the player, the hit in the status lines;"
echo "# the spell asks for a second target (the prompt at the top left):"
screenshot
right_click $(tile 3 -1)
wait_ms 1000
echo "# The prompt answered on the monster; the peer's line that the flames leap to it:"
screenshot
chord 29 26
wait_ms 400
echo "# Ctrl+[ : the spell grid at the top left, an icon per known spell:"
screenshot
chord 29 26
chord 42 26
line "move 160 80"; wait_ms 800
echo "# Shift+[ : the magic book, Fire Bolt hovered: its name, school, words, level and mana:"
screenshot
chord 42 26
chord 42 27
wait_ms 400
echo "# Shift+] : the skills list from maindata.rdb, each skill with its level:"
screenshot
click 450 213  # Scribing, the tenth line: the current action
chord 42 27
right_click $(tile 1 1)
wait_ms 500
click $tab_items
click 296 386  # the spellbook in the sixth inventory slot, picked up
click 322 154  # and dropped on the copy dialog's book slot
wait_ms 300
echo "# Scribing's copy dialog holding the Fire Bolt spellbook from the inventory (\"You may now copy.\"):"
screenshot
click 321 213  # copy
wait_ms 800
click 321 238  # close
click $tab_skills
right_click 190 423
right_click $(tile 1 1)
wait_ms 800
click 200 90
click 190 242
press 14
line "key down 4"; line "text 3"; wait_ms 30
line "key up 4"; wait_ms 30
click 246 242
wait_ms 2500
echo "# Blacksmithing's forge: Iron Dagger made three times (each attempt after the last result line),"
echo "# Steel Sword short by 5 in light green with the missing level, Plate Armour (short by 15) hidden:"
screenshot
click 460 70
click $tab_chat
echo "# The shopkeeper two tiles south of the start clicked: the character steps up to him and talks; his"
echo "# greeting in the chat, and he marks his storehouse on the minimap (a blinking ping):"
click $(tile 0 2)
wait_ms 4000
screenshot
if [ "${DEMO_ITEMS:-1}" = 1 ]; then
  # The belongings (the windows' places: the conversation at (170, 40), its choices from y 200; the
  # shop at (188, 57), its first row at y 68; the vault at (196, 68); the inventory page at (96, 370),
  # its slots 36 pixels apart; the equipment window at (455, 200); the amount prompt at (254, 121)).
  echo "# His conversation opened with the greeting: \"Show me your wares.\" opens his shop, the second row"
  echo "# (Long Sword and Plate Mail) in red, their requirements beyond the character; the first row chosen"
  echo "# and \"deal\":"
  wait_ms "$pause"
  click 250 204
  wait_ms "$pause"
  click 260 69
  wait_ms 300
  screenshot
  click 346 248
  wait_ms "$pause"
  click 413 248
  echo "# Talking again, \"I would like to see my vault.\" opens the vault; 9000000 typed into the amount"
  echo "# box and deposited: the box sends 7000000 and the server, holding only the purse, deposits 470 gold"
  echo "# (the vault's gold shows 1470). The character stands beside him now, one tile north:"
  click $(tile 0 1)
  wait_ms "$pause"
  click 250 217
  wait_ms "$pause"
  click 400 160
  type_text 9000000
  click 400 221
  wait_ms "$pause"
  screenshot
  click 400 235
  echo "# The inventory page: the peer's items (a sword, five potions and two more bought, the heirloom ring"
  echo "# with its custom name, the kite shield, bread); the ring's tooltip shows its custom name; at the right"
  echo "# the character view shows the own figure facing out, in its worn cap, armour and sword:"
  click $tab_items
  line "move 188 386"; wait_ms 1500
  screenshot
  echo "# The character view opens the equipment window over the page: the worn cap, sword and armour; the"
  echo "# sword's tooltip describes it:"
  click 510 400
  line "move 512 358"; wait_ms 1500
  screenshot
  echo "# The potion stack picked up and let go over the ground: the amount prompt asks how many; 2 typed, OK:"
  click 150 386
  click 420 250
  wait_ms 500
  press Backspace
  type_text 2
  screenshot
  click 360 175
  wait_ms "$pause"
  echo "# Two potions on the ground beside the character, five left in the stack (the peer logs the drop):"
  screenshot
  click 528 460
  echo "# The knight opens a trade (97 s after the character entered): the window at the left, his offer of"
  echo "# two loaves on the right. The short sword dropped into the own offer; he accepts at once (his mark):"
  trade_at=$((entered + 100000))
  [ "$now" -lt "$trade_at" ] && now=$trade_at
  click 110 380
  click 35 235
  wait_ms 1000
  screenshot
  echo "# Accepted: both acceptance marks show; the peer completes the trade a moment later:"
  click 110 310
  wait_ms 400
  screenshot
  wait_ms 2500
  echo "# The trade done: the window closed, \"Trade complete.\" in the status lines, the new inventory without"
  echo "# the sword and with two more loaves:"
  screenshot
  click $tab_chat
fi
if [ "${DEMO_ITEMS:-1}" = 1 ] && [ "${DEMO_MARKET:-1}" = 1 ]; then
  # The market and the post (the market at (170, 40), its tabs at y 57, its first row at y 77; the buy
  # window at (223, 93); the sell window at (215, 90); the mailbox at (170, 40); the reader at
  # (160, 40); the compose window at (170, 30)). The purse went into the vault, which pays instead.
  echo "# Shift+F4 opens the market on its first category, the weapons: each line the item and its price"
  echo "# (\"gp ea.\" for a listing with a count):"
  line "key down Left Shift"; wait_ms 30
  press F4
  line "key up Left Shift"; wait_ms 1000
  screenshot
  echo "# The armour tab: its listings asked for once and shown:"
  click 342 57
  wait_ms 700
  screenshot
  echo "# The goods tab: a torch sold as one lot (\"gp\") and arrows by the piece:"
  click 442 57
  wait_ms 700
  screenshot
  echo "# The potions tab, its first listing chosen: the buy window describes it, sold by Mira; 5 typed"
  echo "# for a listing of 3 at 1.50 gp each shows the total 5 (4.50 + 0.99, cut):"
  click 392 57
  wait_ms 700
  click 200 77
  wait_ms 400
  click 363 123
  press Backspace
  type_text 5
  screenshot
  click 389 212
  wait_ms "$pause"
  echo "# Sell: the kite shield dragged from the inventory page into the sell window, 35 gold typed; the"
  echo "# merchant tax shows 35 (25 + its value of 200 / 20):"
  click 422 265
  click $tab_items
  click 222 386
  click 240 116
  click 370 144
  type_text 35
  wait_ms 300
  screenshot
  click 375 250
  wait_ms "$pause"
  click 195 265
  echo "# F4 opens the mailbox: the knight's letter and Elowen's greeting, each sender on the right:"
  press F4
  wait_ms 1000
  screenshot
  echo "# The knight's letter read: its text and two attachments (potions and bread); the potions taken:"
  click 200 75
  wait_ms "$pause"
  click 454 102
  wait_ms "$pause"
  screenshot
  echo "# Reply: the compose window addressed to Brannoc, \"Re: Supplies for the road\"; \"thanks\" typed and"
  echo "# the bread attached: the postage shows 26 (25 + 5 loaves x 5 / 20):"
  click 355 260
  type_text thanks
  click 260 386
  click 444 83
  wait_ms 300
  screenshot
  click 390 252
  wait_ms "$pause"
  click 200 260
  click 200 264
  click $tab_chat
fi
echo "# A click on the grass behind the short wall east of the start: the character walks round the wall:"
click $(tile 3 -1)
wait_ms 7000
echo "# The character on the far side of the wall, the practice monster beside it:"
screenshot
echo "# The practice monster clicked until it dies (the peer lets one strike land every 0.8 s; three blows,"
echo "# the fire bolt's among them, kill it):"
for strike in 1 2 3; do
  click $(tile 0 -1)
  wait_ms 1500
done
wait_ms 1000
echo "# The practice monster dead, its corpse on the ground:"
screenshot
# Guilds, religion and the board (windows at their rectangles; a list's first row 5 px below its top).
#   guild list at (206, 66): first row 250 96, "join" 10-58 x 166-178, "new" 116-164 x 166-178
#   guild window, officer layout, at (146, 41): first member 380 102, "title" 204-256 x 198-209,
#                                       "relate" 9-96 x 216-228, "close" 311-363 x 216-228
#   title window at (235, 84): second row (Count) 275 147, "ok" 10-56 x 131-143
#   relation window at (234, 84): first row 274 114, "Peace" tick box 85-95 x 108-118, "ok" as above
#   guild creation at (206, 125): "ok" 10-58 x 49-60
#   religion page at (96, 370): gold box 353-433 x 89-102, "tithe" 319-464 x 78-89
#   board window at (120, 30): the square of column c, row r at 60 + 35.25 c, 32 + 22.75 r
# The peer answers these requests at once: half the pause is plenty.
reply=$((pause / 2))
echo "# F3 asks for the guild list: the peer's four guilds sorted by name, the blanks around \"Wolves\" trimmed:"
press F3
wait_ms $reply
screenshot
echo "# The first guild chosen and \"join\": the officer Brann takes the character in as an officer; the"
echo "# officer layout shows the guild's name, its hall, its relations and its members with their titles:"
click 250 96
click 234 238
wait_ms $reply
screenshot
echo "# Brann chosen in the members and \"title\": the title window, \"Count\" chosen:"
click 380 102
click 376 244
wait_ms 500
click 275 147
screenshot
click 265 221
wait_ms $reply
echo "# \"relate\": the peer's relation window lists the other guilds; \"Wolves\" chosen and \"Peace\" ticked"
echo "# (\"War\" clears):"
click 196 263
wait_ms $reply
click 274 114
click 324 197
screenshot
click 267 221
wait_ms $reply
echo "# The guild window sent again: Brann now Count, peace with Wolves:"
screenshot
click 483 263
echo "# F3 and \"new\": the creation window; \"ab\" and \"ok\": \"Guild name too short.\" in the status lines, nothing sent:"
press F3
wait_ms $reply
click 340 238
wait_ms 500
type_text "ab"
click 240 179
wait_ms 300
screenshot
echo "# One more letter: \"abc\" is sent; the peer answers that the character is already in a guild:"
type_text "c"
click 240 179
wait_ms $reply
screenshot
click $close_notice
echo "# The religion page: an initiate (the peer's faith message), devotion and tithes 0:"
click $tab_faith
wait_ms 400
screenshot
echo "# 120 gold tithed: the peer makes the character a believer with devotion 12; the ranks follow:"
click 486 465
type_text "120"
click 486 453
wait_ms $reply
screenshot
echo "# The box emptied and 7000000, the highest tithe, sent (the peer finds too little gold in the bank);"
echo "# then 7000001: refused by the client with its notice, nothing sent:"
for _ in 1 2 3; do press Backspace; done
type_text "7000000"
click 486 453
wait_ms $reply
for _ in 1 2 3 4 5 6 7; do press Backspace; done
type_text "7000001"
click 486 453
wait_ms 500
screenshot
click $close_notice
click $tab_chat
echo "# Asked in chat, the peer opens a board of draughts with the start position:"
say "Anyone for draughts"
wait_ms $reply
screenshot
echo "# The light piece of column 2, row 5 dragged one square up and right: the peer answers with that"
echo "# move and its own (column 1, row 2 down to column 0, row 3):"
click 268 186
wait_ms 200
click 303 164
wait_ms $reply
screenshot
wait_ms 2500
# The map editor (F9; the demo account is a builder at the test peer). Its tool window at (520, 0):
#   tool button 0-120 x 0-16, index slider 104-120 x 35-208 (its arrows at the ends step by one),
#   "Draw 1x1" and "Draw 3x3" at 0-104 x 224-240 and 240-256, "Upload" 0-120 x 288-320.
editor_tool="580 8" editor_index_up="628 40" editor_index_down="634 203"
editor_draw_1x1="572 232" editor_draw_3x3="572 248" editor_upload="580 304"
echo "# F9 opens the map editor over a backup of the map file: the tool window at the right, the recent"
echo "# brushes along the bottom. Floor 4 (sand) with the 3 x 3 brush, painted two tiles south of the character:"
press F9
wait_ms 1000
for _ in 1 2 3; do click $editor_index_down; done
click $editor_draw_3x3
click $(tile 2 2)
wait_ms 300
screenshot
echo "# F9 again closes the editor without Upload: the map file is put back as it was, the old tiles show:"
press F9
wait_ms 1000
screenshot
echo "# Open again: the sand patch, a stone wall (Wall 1, wall 1) beside it and a bank property (Properties,"
echo "# entry 1), drawn with the property overlay's red boxes and texts:"
press F9
wait_ms 1000
click $(tile 2 2)
click $editor_tool
click $editor_tool
for _ in 1 2 3; do click $editor_index_up; done
click $editor_draw_1x1
click $(tile -1 2)
click $editor_tool
click $editor_tool
click $(tile 0 3)
wait_ms 300
screenshot
echo "# Upload: the sector goes to the test peer (its log shows the five packets), the editor closes and the"
echo "# server's patched sector comes back with the sand and the wall:"
click $editor_upload
wait_ms 4000
screenshot
if [ "${DEMO_PARTY:-1}" = 1 ]; then
  # The party (the options page's button 1 at (176, 450); the join window at (219, 126): OK 393 178;
  # the party window over the panel's left end: its size button stays at 166 315 in both layouts, the
  # expanded option tick box at 164 196).
  click $tab_options
  wait_ms 400
  click 176 450
  wait_ms 500
  type_shifted "b"
  type_text "rannoc"
  echo "# The options page's party button opens the join-party window; the knight's name typed:"
  screenshot
  click 393 178
  wait_ms $reply
  echo "# Joined: the party bar over the panel (collapsed), the options page offering to leave:"
  screenshot
  click 166 315
  wait_ms 500
  echo "# The bar's button expands the party window upwards: the knight and the character listed, the"
  echo "# option ticked as the server says:"
  screenshot
  click 164 196
  wait_ms $reply
  click 166 315
  click 176 450
  wait_ms $reply
  click $tab_chat
fi
echo "# The game of draughts over after one move: the peer's text in the status lines, its window closed."
echo "# Night (two minutes after entering): rain with lightning, the braziers' orange pools of light"
echo "# fading with distance, the well's blue-white light and its spray:"
night=$((entered + ${DEMO_NIGHT_MS:-125000}))
[ "$now" -lt "$night" ] && now=$night
screenshot
echo "# F10 opens the exit window over the view:"
press F10
wait_ms 500
screenshot
echo "# Its quit button ends the game: the client says \"Goodbye.\" in errors.txt."
click $exit_quit
