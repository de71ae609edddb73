#!/usr/bin/env bash
# Installs what is missing, builds the game, its tools and its sample
# content (not the tests: ./test.sh builds those), and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
echo "Building the game and its sample content in $top/build (the first time takes a few minutes)"
"$top/scripts/build_player.sh" "$top/build"
# The game writes its log into its configuration folder (kel/folders.cpp:
# $XDG_CONFIG_HOME when it is an absolute path, else ~/.config).
config=${XDG_CONFIG_HOME:-}
case "$config" in
  /*) ;;
  *) config=$HOME/.config ;;
esac
echo "Starting A Case in Corvane ($top/build/gamedata/tav); its log is $config/Quillmark/TavishChronicles/tav.log"
# The game runs in its working folder, next to the sample content.
exec "$top/build/gamedata/tav" "$@"
