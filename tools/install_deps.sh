#!/usr/bin/env bash
# Installs every Debian package that the build, the game and the tests need.
# Idempotent: installs only what is missing and refreshes the package index only then.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config clang libclang-rt-14-dev
  # libraries
  libgtest-dev libgmock-dev libbenchmark-dev
  libspdlog-dev libfmt-dev nlohmann-json3-dev libcli11-dev libglm-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libstb-dev
  libbullet-dev
  # the map server and the game's HTTP client
  libmicrohttpd-dev libsqlite3-dev libpq-dev libcurl4-openssl-dev
  # the room server and the game's realtime client
  libenet-dev
  # the map server's tests (a throwaway PostgreSQL cluster) and load figures
  postgresql wrk
  # running the game and its picture tests without a screen
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
