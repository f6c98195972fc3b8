#!/usr/bin/env bash
# Load figures of the map server: seeds 1,000 maps, then measures with wrk at 64 keep-alive
# connections the by-likes names list, the ids list and one download.
#   server/maps/bench/run_load.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build folder}
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
server="$build/server/maps/cubeworth-maps"
data=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$data"' EXIT

"$server" --data-dir "$data" --seed 1000 --quiet
"$server" --data-dir "$data" --listen 127.0.0.1:0 --quiet --threads "${THREADS:-$(nproc)}" 2>"$data/log" &
pid=$!
"$server" --help >/dev/null
# The port is in the first log line; --quiet drops it, so ask health on the chosen port instead.
port=""
for _ in $(seq 100); do
  port=$(ss -ltnp 2>/dev/null | awk -v p="pid=$pid," '$0 ~ p {split($4, a, ":"); print a[length(a)]}' | head -1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the server did not start" >&2; exit 1; }
folder="http://127.0.0.1:$port/UploadPlayersLevel"
link=$(curl -s -X POST -d "download=Link" "$folder/demonstrationLinks.php" | cut -d'&' -f1)

echo "cores: $(nproc), maps: 1000, connections: 64, ${seconds}s each"
run() {
  local what=$1 path=$2 body=$3
  echo "== $what"
  BODY="$body" wrk -t 4 -c 64 -d "${seconds}s" --latency -s "$here/post.lua" "$folder$path" |
    grep -E "Requests/sec|Transfer/sec|^ +(50|99)%"
}
run "names list by likes" /demonstration_by_likes.php "name=Name"
run "ids list" /demonstrationID.php "id=ID"
run "download" /downloadMap.php "DownL=$(python3 -c 'import sys,urllib.parse;print(urllib.parse.quote(sys.argv[1],safe=""))' "$link")"
