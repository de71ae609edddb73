#!/usr/bin/env bash
# fuzz.sh [--build DIR] [--work DIR] TARGET|all [LIMIT] [libFuzzer options...]
#
# Fuzzes one target of fuzz/ (named as its corpus: kel_xml, engine_config,
# ...; "all" runs every one, at most $TAV_FUZZ_JOBS at once, default 6)
# from its seed corpus. LIMIT is a number of inputs (1000000) or a time
# with a unit (90s, 10m, 2h); the default is 60s. The build folder
# (default build-fuzz at the top of the tree) is configured and built with
# clang first when it holds no fuzz build yet.
#
# A target with a dictionary (fuzz/dicts/TARGET.dict: its reader's keywords
# and the ends of its number ranges) is run with it.
#
# Each run starts from the seeds in a fresh work corpus DIR/fuzz/work/TARGET
# (or the --work folder's TARGET, as the short runs of CTest use);
# inputs that fail are kept in DIR/fuzz/artifacts/TARGET/ and the output of
# "all" runs in DIR/fuzz/logs/TARGET.log. The exit status is non-zero when
# any run found a crash, a leak, a hang (an input running over 10 s) or an
# input over the memory limit.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-fuzz
work_top=
while [ $# -ge 2 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --work) work_top=$2; shift 2 ;;
    *) break ;;
  esac
done
work_top=${work_top:-$build/fuzz/work}
if [ $# -lt 1 ]; then
  sed -n '2,20s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
target=$1
shift
limit=60s
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  limit=$1
  shift
fi
case $limit in
  *[0-9]s) limit_args=(-max_total_time="${limit%s}") ;;
  *[0-9]m) limit_args=(-max_total_time=$(( ${limit%m} * 60 ))) ;;
  *[0-9]h) limit_args=(-max_total_time=$(( ${limit%h} * 3600 ))) ;;
  *[!0-9]*|'') echo "fuzz.sh: bad limit '$limit' (a count, or a time such as 90s, 10m, 2h)" >&2; exit 2 ;;
  *) limit_args=(-runs="$limit") ;;
esac

if [ ! -x "$build/fuzz/fuzz_make_seeds" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAV_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
  cmake --build "$build" -j "${TAV_BUILD_JOBS:-8}"
fi

export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# intercept_tls_get_addr=0: see test.sh (a known fault of the sanitizer
# runtimes up to LLVM 16 with dynamic thread-local storage).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

# run_one NAME [options]: one libFuzzer run of a target.
run_one() {
  local name=$1
  shift
  local program=$build/fuzz/fuzz_$name
  local seeds=$build/fuzz/corpus/$name
  local work=$work_top/$name
  local artifacts=$build/fuzz/artifacts/$name
  if [ ! -x "$program" ] || [ ! -d "$seeds" ]; then
    echo "fuzz.sh: no target $name in $build/fuzz" >&2
    return 2
  fi
  # The reader's keywords and the ends of its number ranges, when the
  # target has a dictionary.
  local dict_args=()
  if [ -f "$top/fuzz/dicts/$name.dict" ]; then
    dict_args=(-dict="$top/fuzz/dicts/$name.dict")
  fi
  rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  "$program" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${dict_args[@]}" "${limit_args[@]}" "$@" "$work" "$seeds"
}

if [ "$target" != all ]; then
  run_one "$target" "$@"
  exit
fi

names=()
for program in "$build"/fuzz/fuzz_*; do
  name=${program##*/fuzz_}
  [ "$name" = make_seeds ] || names+=("$name")
done
mkdir -p "$build/fuzz/logs"
jobs=${TAV_FUZZ_JOBS:-6}
rm -f "$build"/fuzz/logs/*.status
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  (
    start=$(date +%s)
    if run_one "$name" "$@" >"$build/fuzz/logs/$name.log" 2>&1; then status=ok; else status=FAILED; fi
    echo "$name: $status in $(( $(date +%s) - start )) s" | tee "$build/fuzz/logs/$name.status"
  ) &
done
wait
! grep -q FAILED "$build"/fuzz/logs/*.status
