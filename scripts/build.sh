#!/usr/bin/env bash
# build.sh [--target NAME] DIR [cmake options...]: configures (once) and
# builds the tree in DIR: everything, or only the target NAME and what it
# needs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
target=()
if [ "${1:-}" = "--target" ]; then
  target=(--target "$2")
  shift 2
fi
dir=$1; shift
# A compiler cache, where one is installed, makes a second build of the same
# sources (the sanitizer build's, another clone's) take seconds: paths below
# the tree are cached relative to it, so clones in other folders share it.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)" "${target[@]}"
