#!/usr/bin/env bash
# build_player.sh DIR [TARGET]: builds the game, its tools and its sample
# content (the build target play), or only TARGET (a benchmark, say), in
# DIR the way a player gets them. The layers are linked into the programs
# (cmake/layers.cmake): what a player runs is the engine at its fastest,
# and needs no library of ours at run time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 DIR [TARGET]" >&2; exit 2; }
"$top/scripts/build.sh" --target "${2:-play}" "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_STATIC_LAYERS=ON
