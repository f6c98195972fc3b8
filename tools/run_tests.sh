#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the plain build, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and bounded fuzzing runs of the
# level-file reader, the map list reader and the ghost file reader. Prints the test runners' summaries.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
JOBS=$(nproc)
FUZZ_SECONDS=${CUBEWORTH_FUZZ_SECONDS:-60}
export CUBEWORTH_SOURCE_DIR=$PWD

echo "== build and test =="
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
(cd build && xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$JOBS")

echo "== sanitizers (address, undefined) =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCUBEWORTH_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$JOBS")

echo "== fuzzing the level reader for ${FUZZ_SECONDS}s =="
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCUBEWORTH_FUZZ=ON -DCUBEWORTH_WINDOW=OFF >/dev/null
cmake --build build-fuzz -j "$JOBS" --target fuzz_level_reader fuzz_map_list_reader fuzz_ghost_file fuzz_room_wire
mkdir -p build-fuzz/corpus build-fuzz/list-corpus
./build-fuzz/fuzz/fuzz_level_reader build-fuzz/corpus fuzz/corpus \
  -max_total_time="$FUZZ_SECONDS" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 2>&1 | tail -n 15
echo "fuzzing: no finding in ${FUZZ_SECONDS}s"
echo "== fuzzing the map list reader for $((FUZZ_SECONDS / 4))s =="
./build-fuzz/fuzz/fuzz_map_list_reader build-fuzz/list-corpus \
  -max_total_time="$((FUZZ_SECONDS / 4))" -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 2>&1 | tail -n 5
echo "fuzzing: no finding in $((FUZZ_SECONDS / 4))s"
echo "== fuzzing the ghost file reader for $((FUZZ_SECONDS / 4))s =="
mkdir -p build-fuzz/ghost-corpus
./build-fuzz/fuzz/fuzz_ghost_file build-fuzz/ghost-corpus fuzz/ghost_corpus \
  -max_total_time="$((FUZZ_SECONDS / 4))" -max_len=65536 -rss_limit_mb=2048 -print_final_stats=1 2>&1 | tail -n 5
echo "fuzzing: no finding in $((FUZZ_SECONDS / 4))s"
echo "== fuzzing the room wire decoders for $((FUZZ_SECONDS / 4))s =="
mkdir -p build-fuzz/wire-corpus
./build-fuzz/fuzz/fuzz_room_wire build-fuzz/wire-corpus \
  -max_total_time="$((FUZZ_SECONDS / 4))" -max_len=20000 -rss_limit_mb=2048 -print_final_stats=1 2>&1 | tail -n 5
echo "fuzzing: no finding in $((FUZZ_SECONDS / 4))s"
echo "ALL TESTS PASSED"
