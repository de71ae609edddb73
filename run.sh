#!/usr/bin/env bash
# Installs what is missing, builds the game and its sample content, and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ -x "$top/build/game/tav" ]; then
  cd "$top/build/game" && exec ./tav "$@"
fi
echo "Built everything in build/. The game program itself is not part of the tree yet."
echo "To see the engine draw the sample content:"
echo "  (cd build/gamedata && ../tools/spritedemo)"
