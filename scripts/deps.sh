#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
# Quiet and quick when everything is already present. `deps.sh fuzz` also
# installs clang-16 and its libFuzzer runtime, for `make fuzz`.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl-dev libegl-dev libgles-dev
  libgl1-mesa-dri libegl-mesa0
  libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libstb-dev
  libhowardhinnant-date-dev tzdata libnotify-dev
  fonts-dejavu-core
  emscripten chromium
)
if [ "${1:-}" = fuzz ]; then PACKAGES+=(clang-16 libclang-rt-16-dev); fi

# `deps.sh pictures`: also what tools/level_pictures.py draws with.
if [ "${1:-}" = "pictures" ]; then
  PACKAGES+=(python3-matplotlib python3-pil)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The browser test's npm client needs Node.js and npm; a machine may have them
# from outside Debian already.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
