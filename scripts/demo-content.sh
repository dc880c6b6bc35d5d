# Sourced by the scripts that play the client on the demo content (soak.sh, kill-rounds.sh).
#
# demo_content GAME_DIR KIT_DIR NAME: fills KIT_DIR with datakit's installation ("inst") and its
# accounts file, taken from the tests' datakit cache beside the game directory when it holds a
# complete one written by this datakit (same arguments, newer than the program), else written now;
# then sets `account` and `password` to the first account. NAME prefixes the error message.
#
# token_for PORT: the client's launch token for a peer on 127.0.0.1:PORT (its letters stand for hex
# digits).

# The cache folder's name ends with this hash of datakit's arguments (as the tests' cache names it).
fnv1a() {
  local text=$1 h=1469598103934665603 i c
  for ((i = 0; i < ${#text}; i++)); do
    printf -v c %d "'${text:i:1}"
    h=$(((h ^ c) * 1099511628211))
  done
  printf %016x "$h"
}

demo_content() {
  local game_dir=$1 kit=$2 name=$3 cached= entry
  mkdir -p "$kit"
  for entry in "$game_dir/../datakit-cache/"*-"$(fnv1a $'inst\ntree\naccounts.txt\n')"; do
    [ -e "$entry/.complete" ] && [ "$entry/.complete" -nt "$game_dir/datakit" ] && cached=$entry
  done
  if [ -n "$cached" ]; then
    cp -r "$cached/." "$kit/"
  else
    (cd "$kit" && "$game_dir/datakit" inst tree accounts.txt >datakit.out 2>&1) ||
      { echo "$name: datakit failed"; cat "$kit/datakit.out"; return 1; }
  fi
  read -r account password < <(awk '$1 == "account" { print $2, $3; exit }' "$kit/accounts.txt")
}

token_for() {
  local key=$((0x2A5C)) port=$(($1 - 12805)) token="#qc" byte
  letters() {
    local value=$1 digits=$2 out= shift
    for ((shift = 4 * (digits - 1); shift >= 0; shift -= 4)); do
      out+=$(printf "\\$(printf %03o $((65 + ((value >> shift) & 15))))")
    done
    printf %s "$out"
  }
  token+=$(letters $((key ^ 0x6B1E)) 4)$(letters $(((port ^ key) & 0xFFFF)) 4)
  for byte in 127 0 0 1; do token+=$(letters $((byte ^ (key & 255))) 2); done
  printf %s "$token"
}
