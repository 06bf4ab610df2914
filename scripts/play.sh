#!/usr/bin/env bash
# Installs what is needed, builds the game, starts the local content server and runs the game: in a
# window when a display is there, headless otherwise. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target mirthwell mw_content_server mw_content_bundles
mkdir -p out/data
# The content server serves the bundles the build made; the game's default settings point at it.
./build/tools/mw_content_server --root build/cdn --port 8766 >out/content-server.log 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/app/mirthwell --data-dir out/data "$@"
else
  echo "No display: running headless (screenshots in out/screens, scene tree in out/tree.json)."
  ./build/app/mirthwell --headless --script scripts/headless-tour.txt --data-dir out/data \
    --screenshot-dir out/screens --dump out/tree.json "$@"
fi
