#!/usr/bin/env bash
# Runs a Qt Test program of the Windows build under Wine and prints its report. Under Wine the
# report does not reach a pipe, so the test writes it to a file (-o FILE,txt) and it is printed from
# there, also when the test fails or is stopped.
#   qtest-run.sh EMULATOR... -- PROGRAM [ARGUMENT...]
set -u
emulator=()
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  emulator+=("$1")
  shift
done
if [ "$#" -lt 2 ]; then
  echo "usage: qtest-run.sh EMULATOR... -- PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
shift

log=$(mktemp --suffix=.txt)
child=0
finish() {
  cat "$log"
  rm -f "$log"
}
stop() {
  [ "$child" -ne 0 ] && kill "$child" 2>/dev/null
  finish
  exit 124
}
trap stop INT TERM

"${emulator[@]}" "$@" -o "$log,txt" &
child=$!
wait "$child"
code=$?
finish
exit "$code"
