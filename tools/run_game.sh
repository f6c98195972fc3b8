#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The bundled map and room servers go with it: the game starts each when none answers.
cmake --build build --target cubeworth cubeworth-maps cubeworth-rooms
exec ./build/cubeworth "$@"
