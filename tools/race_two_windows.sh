#!/usr/bin/env bash
# Two players race level 1 in two real game windows on one machine, through the room server the
# first game starts beside itself, move on to level 2 and then to level 3, where one of them
# takes the checkpoint, dies and comes back there on both screens. Every step is driven by xdotool on the
# windows as a player would use them (first-start nickname, the +20 coins video, the shop, the
# online lobby, the race) and leaves a screenshot of both windows side by side in the output
# folder. A developer's tool: the tests do not need xdotool.
#
#   bash tools/race_two_windows.sh [--out DIR] [--display N] [--no-build]
#
# Needs xdotool, ImageMagick and Xvfb (apt-get install xdotool imagemagick xvfb). The run takes
# about three minutes; look at the pictures in DIR afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
out=/tmp/cubeworth-race-two-windows
display=57
build=1
while (($#)); do
  case $1 in
    --out) out=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done
for tool in xdotool import convert Xvfb bc; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
if ((build)); then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target cubeworth cubeworth-rooms
fi
game=$repo/build/cubeworth

rm -rf "$out"
mkdir -p "$out/ann" "$out/bob" "$out/frames"
export DISPLAY=:$display SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

pids=()
xvfb=""
cleanup() {
  # The games first, while their display is still there: the first one stops the room server
  # it started as it quits.
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [[ -z $xvfb ]] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; } || true
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Two 1280 x 720 windows side by side.
Xvfb ":$display" -screen 0 2600x800x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
sleep 1
XLEFT=(0 1300)

# Starts a game and sets WIN to its window, moved to screen x $3.
start_game() {  # name data-dir screen-x
  "$game" --data-dir "$2" >"$out/$1.out" 2>&1 &
  local pid=$!
  pids+=("$pid")
  WIN=""
  for _ in $(seq 100); do
    WIN=$(xdotool search --pid "$pid" 2>/dev/null | head -1) && [[ -n $WIN ]] && break
    sleep 0.2
  done
  [[ -n $WIN ]] || { echo "no window for $1" >&2; exit 1; }
  xdotool windowmove "$WIN" "$3" 0
}

# Clicks at window-relative pixels (the layouts' 1280 x 720). The window takes the focus first:
# a game whose window lost it holds its rewarded video, as a phone does in the background.
# A click in the frame the window comes back to the front is lost, so the pointer waits there.
click() {
  if [[ $(xdotool getwindowfocus) != "$1" ]]; then
    xdotool windowfocus --sync "$1"
    sleep 0.4
  fi
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.2
  xdotool click 1
  sleep "${4:-1}"
}
# Keys go to a window whether or not it has the focus, so both players can run at once.
down() { xdotool keydown --window "$1" "$2"; }
up() { xdotool keyup --window "$1" "$2"; }
tap() { down "$1" "$2"; sleep 0.1; up "$1" "$2"; }
hold() { down "$1" "$2"; sleep "$3"; up "$1" "$2"; }
# Typing goes through the focused window, as a person's keyboard does.
type_name() {
  xdotool mousemove --window "$1" 640 372 click 1
  xdotool windowfocus --sync "$1"
  sleep 0.3
  for _ in $(seq 16); do xdotool key BackSpace; done
  xdotool type --delay 60 "$2"
  sleep 0.3
}

# Both windows side by side at 800 x 450 each.
shot() {
  local raw="$out/frames/$1.raw.png"
  import -window root "$raw"
  convert \( "$raw" -crop 1280x720+0+0 +repage -resize 800x450 \) \
          \( "$raw" -crop 1280x720+1300+0 +repage -resize 800x450 \) +append "$out/$1.png"
  rm -f "$raw"
}
# A picture every $3 seconds, $2 of them, named $1_NN, in the background.
shots() {
  (for i in $(seq -w 0 $(($2 - 1))); do shot "$1_$i"; sleep "$3"; done) &
  SHOTS=$!
}

# `at T`: waits until T seconds after the run's start (T0).
at() {
  local left
  left=$(echo "$T0 + $1 - $(date +%s.%N)" | bc -l)
  if (($(echo "$left > 0" | bc -l))); then sleep "$left"; fi
}
# Level 1 from its spawn point: walking jumps over the stones, a sprint along the plank deck
# and the glass bridge, the jump up onto the finish terrace, straight into the flag.
level1_run() {
  local w=$1 T0
  T0=$(date +%s.%N)
  down "$w" w
  at 1.02; tap "$w" space
  at 2.22; tap "$w" space
  at 3.62; tap "$w" space
  at 4.70; down "$w" Shift_L
  at 5.81; up "$w" Shift_L
  at 6.73; tap "$w" space
  at 7.93; tap "$w" space
  at 10.5; up "$w" w
}
# Level 2 from its spawn point: over the first two pillars, a running jump to the third, a side
# step along the glass walkway, a running jump and a walking one up to the leaf bridge and on
# into the finish.
level2_run() {
  local w=$1 T0
  T0=$(date +%s.%N)
  down "$w" w; down "$w" a
  at 0.10; up "$w" a
  at 0.62; tap "$w" space
  at 1.85; tap "$w" space
  at 2.50; down "$w" Shift_L
  at 2.78; tap "$w" space
  at 3.30; up "$w" Shift_L
  at 3.90; up "$w" w
  at 4.00; down "$w" d
  at 6.17; up "$w" d
  at 6.30; down "$w" w; down "$w" Shift_L
  at 6.85; tap "$w" space
  at 7.60; up "$w" Shift_L
  at 8.33; tap "$w" space
  at 13.0; up "$w" w
}
# Level 3 from its spawn point up the two trampolines to the upper terrace. `to` is where the
# player goes from there: "aside" stops short of the checkpoint and steps right and back, out
# of the way, with the checkpoint in view;
# "lava" runs through the checkpoint onto the glass bridge and steps off it into the lava.
level3_run() {
  local w=$1 to=$2 T0
  T0=$(date +%s.%N)
  down "$w" w
  at 0.60; tap "$w" space
  at 1.10; up "$w" w                # land on the first trampoline, not against the terrace
  at 1.60; down "$w" w              # the second one throws the player onto the upper terrace
  if [[ $to == aside ]]; then
    at 4.30; up "$w" w
    at 4.80; down "$w" d
    at 5.30; up "$w" d
    at 5.40; down "$w" s
    at 5.55; up "$w" s
  else
    at 5.60; down "$w" d
    at 6.00; up "$w" w
    at 6.60; up "$w" d
  fi
}

# Waits until the game's log (in its data directory) has a line with $2.
wait_log() {
  for _ in $(seq 150); do
    grep -q "$2" "$1/Cubeworth.log" 2>/dev/null && return 0
    sleep 0.2
  done
  echo "no \"$2\" in $1/Cubeworth.log" >&2
  exit 1
}

# First start: Ann picks her nickname, earns coins with the +20 video and wears the Ranger. A
# game whose window is in the background holds its clocks, so she does it before Bob starts.
echo "starting Ann (left)"
start_game ann "$out/ann" "${XLEFT[0]}"
ann=$WIN
sleep 6
shot 01_nickname
type_name "$ann" Ann
click "$ann" 640 454 4             # Save; the video loads meanwhile
click "$ann" 1132 140 8            # +20 coins: the video plays, then closes itself
click "$ann" 254 416 1.5           # Shop
click "$ann" 268 250 0.8           # Ranger: try it on
click "$ann" 268 250 0.8           # again: buy it
click "$ann" 584 608 1             # Buy
click "$ann" 584 608 1             # Select
shot 02_shop
click "$ann" 142 98                # Back

echo "starting Bob (right)"
start_game bob "$out/bob" "${XLEFT[1]}"
bob=$WIN
sleep 6
type_name "$bob" Bob
click "$bob" 640 454

# The lobby: Ann creates a public room on level 1, Bob finds it in the open rooms.
click "$ann" 1132 646 0            # Online race
wait_log "$out/ann" "Lobby customLobby Conected"
click "$bob" 1132 646 0
wait_log "$out/bob" "Lobby customLobby Conected"
sleep 1
click "$ann" 640 252 1.5           # Create a room
click "$ann" 822 604 2             # Create
click "$bob" 640 330 2             # Open rooms
shot 03_room_list
click "$bob" 892 220 2             # Join Ann's room
shot 04_room_of_two

# Ann is the master: Play takes the room to level 1 and the countdown runs on both screens.
click "$ann" 872 586 0
shots 05_countdown 14 0.3
sleep 8
wait "$SHOTS"

# Both characters start on the same spot and pass through each other until they are apart.
sleep 1
shot 06_lined_up

# Bob sprints, jumps onto the first stone and walks off its end into the lava.
shots 07_death 16 0.2
down "$bob" w; down "$bob" Shift_L
sleep 0.28; tap "$bob" space
sleep 0.12; up "$bob" Shift_L
sleep 2.0; up "$bob" w
wait "$SHOTS"
sleep 2.5                          # the respawn freeze
shot 08_back_at_start

# Ann runs off through Bob and he sees her go, then follows her along the course and into the
# finish where her copy stands.
shots 09_run 40 0.15
level1_run "$ann" &
runner=$!
sleep 1.6
level1_run "$bob"
wait "$runner"
wait "$SHOTS"
sleep 2
shot 10_finish

# The master moves the room on: both rebuild on level 2 and count down again, with no ad in
# the way.
click "$ann" 510 476 0             # Next level
shots 11_level2 12 0.4
wait "$SHOTS"
shot 12_level2

# Ann runs level 2 to its finish (Bob waits at the start) and moves the room on to level 3.
level2_run "$ann"
sleep 2
shot 13_level2_finish
click "$ann" 510 476 0             # Next level
sleep 6.5                          # the countdown

# Level 3: Ann goes up to the upper terrace and steps aside before its checkpoint; Bob follows
# in the third person, takes the checkpoint, steps off the glass bridge into the lava and is
# put back at the checkpoint, on his screen and on Ann's.
shot 14_level3
level3_run "$ann" aside
tap "$bob" v
sleep 0.5
shots 15_lava 14 0.25
level3_run "$bob" lava
wait "$SHOTS"
sleep 3                            # the respawn freeze
shot 16_checkpoint
convert "$out/16_checkpoint.png" -resize 1200x -colors 256 "PNG8:$out/race_checkpoint.png"
echo "pictures in $out"
