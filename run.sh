#!/usr/bin/env bash
# Installs what is missing, builds the game and its sample content, and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The game runs in its working folder, next to the sample content.
exec "$top/build/gamedata/tav" "$@"
