#!/usr/bin/env bash
# lsan_retry.sh PROGRAM [ARGS...]: runs a test program of the sanitizer
# build. LeakSanitizer's tracer, which stops every thread at exit to look
# for leaks, now and then crashes by itself ("Tracer caught signal 11")
# after every test has passed; such a run is made again, up to eight
# times. Any other failure, and a crash after a failed test, stands.
set -u
case " $* " in
  *" --gtest_list_tests "*) exec "$@" ;;
esac
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for try in 1 2 3 4 5 6 7 8; do
  "$@" >"$out" 2>&1
  status=$?
  cat "$out"
  [ $status -eq 0 ] && exit 0
  if grep -q "Tracer caught signal" "$out" && grep -q '^\[  PASSED  \]' "$out" &&
     ! grep -q '^\[  FAILED  \]' "$out"; then
    echo "lsan_retry.sh: LeakSanitizer's tracer crashed after the tests passed; run $((try + 1))" >&2
    continue
  fi
  exit $status
done
exit $status
