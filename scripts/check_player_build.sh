#!/usr/bin/env bash
# check_player_build.sh PLAYER_DIR TEST_DIR: holds the
# player's build (scripts/build_player.sh) to what it promises. Its programs
# name no library of ours (the layers are linked in), and its game, copied
# with its content folder to another place, starts and plays as the game
# of a test build does: the test build's process tests run on it there.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 PLAYER_DIR TEST_DIR" >&2; exit 2; }
player=$(cd "$1" && pwd)
tests=$(cd "$2" && pwd)
status=0
for program in "$player/gamedata/tav" "$player"/tools/{krfpack,spritedemo,tavmovie,tavsynth}; do
  if readelf -d "$program" | grep -E 'NEEDED.*\[lib(kel|engine|ho|game)\.so' >&2; then
    echo "$program loads a layer of ours at run time; the player's build links the layers in" >&2
    status=1
  fi
done
moved=$(mktemp -d)
trap 'rm -rf "$moved"' EXIT
cp -a "$player/gamedata" "$moved/gamedata"
echo "The player's game, moved to $moved/gamedata:"
TAV_GAMEDATA="$moved/gamedata" "$tests/tests/game_tav_process_test" \
  --gtest_filter='TavProcess.StartsWith*:TavProcess.TheLanguageArgumentAndAStartThroughPath:TavProcess.AFatalSignal*' \
  || status=1
exit $status
