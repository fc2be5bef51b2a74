#!/usr/bin/env bash
# Installs the Debian packages the engine, its tools and its tests need.
# Only what is missing is installed, so a second run takes about a second.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  liblua5.2-dev libsdl2-dev libgl-dev libgl1-mesa-dri libfreetype-dev fonts-dejavu-core
  libboost-filesystem-dev libboost-system-dev
  libsndfile1-dev libsoundtouch-dev nlohmann-json3-dev
  liballegro5-dev liballegro-image5-dev liballegro-audio5-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  xvfb xauth xdotool x11-utils clang libclang-rt-14-dev clang-format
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

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
