#!/usr/bin/env bash
# Fails when a file of a layer includes a file of a layer above it. The
# layers, lowest first: kel, engine/core, then gfx, sound, anim and ui side
# by side, engine/app, engine/sdl, ho, game (tests/ and fuzz/ mirror the
# tree and are not checked). Each offending include is listed.
set -euo pipefail
cd "$(dirname "$0")/.."

level() {
  case "$1" in
    kel/*) echo 0 ;;
    engine/core/*) echo 1 ;;
    engine/gfx/* | engine/sound/* | engine/anim/* | engine/ui/*) echo 2 ;;
    engine/app/*) echo 3 ;;
    engine/sdl/*) echo 4 ;;
    engine/*) echo 2 ;;
    ho/*) echo 5 ;;
    game/*) echo 6 ;;
    *) echo -1 ;;
  esac
}

status=0
while IFS=: read -r file line text; do
  target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$text")
  from=$(level "$file")
  to=$(level "$target")
  if [ "$to" -gt "$from" ]; then
    echo "$file:$line: includes $target, which stands above it" >&2
    status=1
  fi
done < <(git grep -n -E '^#include "' -- 'kel/*.h' 'kel/*.cpp' 'engine/*.h' 'engine/*.cpp' 'ho/*.h' 'ho/*.cpp' \
           'game/*.h' 'game/*.cpp')
if [ "$status" -ne 0 ]; then
  echo "check_layers: a lower folder includes a higher one" >&2
fi
exit $status
