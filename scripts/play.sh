#!/usr/bin/env bash
# Installs what is needed, builds the game and runs it: in a window when a display is there,
# headless otherwise. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target mirthwell
mkdir -p out/data
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/app/mirthwell --data-dir out/data "$@"
else
  echo "No display: running headless (screenshots in out/screens)."
  exec ./build/app/mirthwell --headless --frames 600 --data-dir out/data --screenshot-dir out/screens "$@"
fi
