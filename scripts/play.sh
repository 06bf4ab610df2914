#!/usr/bin/env bash
# Installs what is needed, builds the game, starts the local content and game servers and runs the game:
# in a window when a display is there, headless otherwise. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMW_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target mirthwell mw_content_server mw_content_bundles mw_game_server
mkdir -p out/data
# The content server serves the bundles the build made, the game server answers the game's packets
# (accounts in out/game-server.db, one line per request in out/game-server-requests.jsonl); the game's
# default settings point at both.
./build/tools/mw_content_server --root build/cdn --port 8766 >out/content-server.log 2>&1 &
server=$!
./build/tools/mw_game_server --port 8765 --db out/game-server.db --log out/game-server-requests.jsonl \
  >out/game-server.log 2>&1 &
game_server=$!
trap 'kill $server $game_server 2>/dev/null || true' EXIT
# Both listen before the game starts.
for _ in $(seq 100); do
  grep -q "serving at" out/game-server.log 2>/dev/null && grep -q "serving" out/content-server.log 2>/dev/null && break
  sleep 0.1
done
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  ./build/app/mirthwell --data-dir out/data "$@"
else
  echo "No display: running headless (screenshots in out/screens, scene tree in out/tree.json)."
  ./build/app/mirthwell --headless --script scripts/headless-tour.txt --data-dir out/data \
    --screenshot-dir out/screens --dump out/tree.json "$@"
fi
