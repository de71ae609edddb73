#!/bin/sh
# The processor time of the game idling on its main menu, as a share of one
# core over 10 seconds: the whole process (the game's thread and Mesa's),
# on Mesa's software renderer under a private Xvfb. The game starts on a
# fresh configuration, plays its splash to the end on its own (about ten
# seconds), then sits on the menu while the measure runs.
#
#     bench/idle_menu_cpu.sh [build folder] [seconds to wait] [seconds to measure]
#
# The build folder defaults to build/ next to this folder; it must hold the
# sample content (gamedata/, with the program tav). Prints one line:
#     idle main menu: NN.N % of a core over 10 s
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
wait_s=${2:-15}
measure_s=${3:-10}
game=$(cd "$build/gamedata" && pwd)
[ -x "$game/tav" ] || { echo "no $game/tav: build the sample content first" >&2; exit 2; }
# Runs inside xvfb-run: starts the game, waits, measures, ends it.
inner() {
    config=$(mktemp -d /tmp/idle_menu_cpu.XXXXXX)
    trap 'rm -rf "$config"' EXIT
    cd "$game"
    XDG_CONFIG_HOME="$config" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ./tav >"$config/out.txt" 2>&1 &
    pid=$!
    sleep "$wait_s"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the game ended before the measure:" >&2
        cat "$config/out.txt" >&2
        tail -5 "$config/Quillmark/TavishChronicles/tav.log" >&2 || true
        exit 1
    fi
    ticks=$(getconf CLK_TCK)
    # utime and stime of the whole process: fields 14 and 15 of its stat
    # (after the name in parentheses, which may hold spaces).
    t0=$(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')
    w0=$(date +%s.%N)
    sleep "$measure_s"
    t1=$(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')
    w1=$(date +%s.%N)
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v t0="$t0" -v t1="$t1" -v w0="$w0" -v w1="$w1" -v hz="$ticks" -v s="$measure_s" \
        'BEGIN { printf "idle main menu: %.1f %% of a core over %d s\n", 100 * (t1 - t0) / hz / (w1 - w0), s }'
}

if [ "${IDLE_MENU_INNER:-}" = 1 ]; then
    inner
else
    export IDLE_MENU_INNER=1
    exec xvfb-run -a -s "-ac -screen 0 1280x1024x24" "$0" "$build" "$wait_s" "$measure_s"
fi
