#!/bin/sh
# Runs a Windows program under Wine; the cross build's CMAKE_CROSSCOMPILING_EMULATOR.
#   wine-run.sh WINEPREFIX PROGRAM [ARGUMENT...]
# Every build folder has a Wine prefix of its own, so nothing lands in ~/.wine and a test run starts
# from a known state. It is created once (wineboot -i); parallel callers wait for it.
set -eu
if [ "$#" -lt 2 ]; then
  echo "usage: wine-run.sh WINEPREFIX PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
WINEPREFIX=$(realpath -m "$1")
shift
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"

if [ ! -f "$WINEPREFIX/.tolvane-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.tolvane-ready" ]; then
      # No Mono or Gecko installers: there is no network, and they would ask on screen.
      WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$WINEPREFIX/.tolvane-ready"
    fi
  ) 9>"$WINEPREFIX/.tolvane-lock"
fi

exec wine "$@"
