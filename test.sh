#!/usr/bin/env bash
# Installs what is missing, builds everything optimised with warnings as
# errors and again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test in both builds: the optimised one is the code a player
# runs, the sanitizer one finds memory faults. The player's own build, with
# the layers linked in, is checked too. Then it builds the fuzz
# targets with clang and fuzzes each briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
# No folder includes one that stands above it (seconds, before any build).
"$top/scripts/check_layers.sh"
"$top/scripts/deps.sh"
# The optimiser sees warnings the debug build does not: compile everything
# once optimised with warnings as errors.
"$top/scripts/build.sh" "$top/build-release" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAV_WERROR=ON
"$top/scripts/build.sh" "$top/build-test" -DCMAKE_BUILD_TYPE=Debug \
  -DTAV_SANITIZE=ON -DTAV_WERROR=ON
# What a player builds (./run.sh), the layers linked into its programs.
"$top/scripts/build_player.sh" "$top/build"
# intercept_tls_get_addr=0: the sanitizer runtimes of GCC up to 13 and LLVM
# up to 16 misread blocks of dynamic thread-local storage (Mesa's, in the
# window tests) that start 16 bytes into a page, and the leak checker's
# tracer then dies at exit ("Tracer caught signal 11"); every program of a
# sanitizer build carries the same default (cmake/sanitizer_options.cpp).
# It can go with runtimes newer than those.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Both builds run every test, the second even when the first fails.
status=0
(cd "$top/build-release" && ctest --output-on-failure -j "$(nproc)" "$@") || status=1
# The player's programs load no layer of ours, and its game, moved with its
# content, passes the start-up tests of the process.
"$top/scripts/check_player_build.sh" "$top/build" "$top/build-release" || status=1
(cd "$top/build-test" && ctest --output-on-failure -j "$(nproc)" "$@") || status=1
# Fuzzing: the readers' libFuzzer targets, built with clang in a folder of
# their own, each fuzzed briefly from its seed corpus (scripts/fuzz.sh runs
# them for longer).
"$top/scripts/build.sh" "$top/build-fuzz" -DCMAKE_BUILD_TYPE=Debug -DTAV_FUZZ=ON \
  -DTAV_WERROR=ON -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
ctest --test-dir "$top/build-fuzz" --output-on-failure -j "$(nproc)" "$@" || status=1
exit $status
