#!/usr/bin/env bash
# Two players race level 1 in two real game windows on one machine, through the room server the
# first game starts beside itself, and move on to level 2. Every step is driven by xdotool on the
# windows as a player would use them (first-start nickname, the +20 coins video, the shop, the
# online lobby, the race) and leaves a screenshot of both windows side by side in the output
# folder. A developer's tool: the tests do not need xdotool.
#
#   bash tools/race_two_windows.sh [--out DIR] [--display N] [--no-build]
#
# Needs xdotool, ImageMagick and Xvfb (apt-get install xdotool imagemagick xvfb). The run takes
# about two minutes; look at the pictures in DIR afterwards.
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
# Level 1 from a point `lead` seconds of walking behind its spawn point: walking jumps over the
# stones, a sprint along the plank deck and the glass bridge, the jump up onto the finish
# terrace. `side` steps right on the terrace: a player who finished stands in front of the flag
# on the others' screens, and its copy blocks the straight way into the finish.
level1_run() {
  local w=$1 lead=$2 side=${3:-0} T0
  T0=$(date +%s.%N)
  down "$w" w
  at "$(echo "$lead + 1.02" | bc)"; tap "$w" space
  at "$(echo "$lead + 2.22" | bc)"; tap "$w" space
  at "$(echo "$lead + 3.62" | bc)"; tap "$w" space
  at "$(echo "$lead + 4.70" | bc)"; down "$w" Shift_L
  at "$(echo "$lead + 5.81" | bc)"; up "$w" Shift_L
  at "$(echo "$lead + 6.73" | bc)"; tap "$w" space
  at "$(echo "$lead + 7.93" | bc)"; tap "$w" space
  if ((side)); then
    at "$(echo "$lead + 8.40" | bc)"; down "$w" d
    at "$(echo "$lead + 8.65" | bc)"; up "$w" d
  fi
  at "$(echo "$lead + 10.5" | bc)"; up "$w" w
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

# Both characters start on the same spot, and the two capsules push each other apart, at times
# off the start terrace. Each goes back to the start from the pause panel in turn, Ann first,
# and she steps back three blocks before Bob comes: she watches him from behind.
back_to_start() {
  tap "$1" Escape
  sleep 0.8
  click "$1" 640 434 2.5           # Back to checkpoint: the spawn point on level 1
}
back_to_start "$ann"
hold "$ann" s 0.6
sleep 0.5
back_to_start "$bob"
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

# Bob steps aside; Ann runs by him and he sees her go, then follows her along the course and
# takes the side way into the finish past her copy.
hold "$bob" d 0.6
sleep 0.3
shots 09_run 40 0.15
level1_run "$ann" 0.6 &
runner=$!
sleep 1.6
hold "$bob" a 0.6
level1_run "$bob" 0 1
wait "$runner"
wait "$SHOTS"
sleep 2
shot 10_finish

# The master moves the room on: both rebuild on level 2 and count down again.
click "$ann" 510 476 0             # Next level
shots 11_level2 12 0.4
wait "$SHOTS"
# Each game offers its interstitial at the new level; each player closes it once it lets them.
click "$ann" 1165 54 0.5
click "$bob" 1165 54 4             # his window held the ad's clock while it was behind
click "$bob" 1165 54 2
shot 12_level2
echo "pictures in $out"
