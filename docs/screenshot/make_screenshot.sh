#!/usr/bin/env bash
# Makes docs/screenshot/game.svg, the README's picture of a game in progress, and game.png,
# the metainfo's screenshot: plays a few turns of a two-player game in a real terminal (tmux),
# captures the screen with its colours and renders it (the PNG with rsvg-convert). Usage: docs/screenshot/make_screenshot.sh [path/to/triple-dalvo]
set -euo pipefail
export LC_ALL=C.UTF-8  # the screen's box characters count as one column each
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-$here/../../build/triple-dalvo}")
work=$(mktemp -d)
socket="dalvo-shot-$$"
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

screen_text() { tmux_ capture-pane -p; }
wait_for() {  # waits up to 15 s for the text to appear on the screen
  for _ in $(seq 300); do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "timed out waiting for: $1" >&2
  screen_text >&2
  exit 1
}
wait_for_roll() {  # the roll number beside the dice: 1, 2 or 3
  for _ in $(seq 300); do
    local row
    row=$(screen_text | sed -n 12p)
    [[ ${row:31:1} == "$1" ]] && return 0
    sleep 0.05
  done
  echo "timed out waiting for roll $1" >&2
  screen_text >&2
  exit 1
}

tmux_ -f /dev/null new-session -d -x 80 -y 25 \
  -e TERM=xterm-256color -e LC_ALL=C.UTF-8 -e ESCDELAY=25 -e DALVO_SOUND=off \
  "cd '$work' && exec '$binary'"
wait_for "<Press any Key to Begin>"
tmux_ send-keys 2
wait_for "How many Players"
tmux_ send-keys 2
wait_for "Enter the name of player #1"
tmux_ send-keys Ann Enter
wait_for "Enter the name of player #2"
tmux_ send-keys Bob Enter

# Three turns each: keep the dice, then place the roll on the row of the turn number.
for turn in 1 2 3; do
  for player in 1 2; do
    wait_for "Roll the Dice"
    tmux_ send-keys Enter
    wait_for "Select Dice to re-roll"
    tmux_ send-keys Enter
    wait_for_roll 2
    tmux_ send-keys Enter
    wait_for "Use arrows to place score"
    for _ in $(seq $((turn - 1))); do tmux_ send-keys Down; done
    tmux_ send-keys Enter
    wait_for "Press ENTER for the next player."
    tmux_ send-keys Enter
  done
done

# Ann's fourth turn, with two dice marked for a re-roll.
wait_for "Roll the Dice"
tmux_ send-keys Enter
wait_for "Select Dice to re-roll"
wait_for "═1═"
tmux_ send-keys 2 4
sleep 0.3
tmux_ capture-pane -p -e -N | python3 "$here/ansi_to_svg.py" > "$here/game.svg"
echo "wrote $here/game.svg"
# The same picture as PNG, which software centres show (the metainfo's screenshot).
rsvg-convert --output "$here/game.png" "$here/game.svg"
echo "wrote $here/game.png"
