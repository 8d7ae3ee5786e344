#!/usr/bin/env bash
# Cross-builds Tolvane for 64-bit Windows into build/windows (tolvane.exe, tolvane-cli.exe,
# Ostrandcore.dll and the tests, with every DLL they need beside them) and runs every test under Wine,
# headless.
#
#   scripts/windows/build.sh [--from FILE] [--no-tests] [-- CTEST_ARGUMENT...]
#
#   --from FILE   start the dependency prefix from a packed one (see build-deps.sh --from); without
#                 it, build-deps.sh builds what the prefix lacks from Debian's source packages
#   --no-tests    build only
#   JOBS=N        parallel jobs (default 2); TOLVANE_MINGW_DIR as for build-deps.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

from=()
run_tests=1
ctest_args=()
while [ "$#" -gt 0 ]; do
  case "$1" in
    --from) from=(--from "$2"); shift 2 ;;
    --no-tests) run_tests=0; shift ;;
    --) shift; ctest_args=("$@"); break ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
JOBS="${JOBS:-2}"
DIR="${TOLVANE_MINGW_DIR:-$HOME/.cache/tolvane-mingw}"
build=build/windows

fmt_time() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
started=$SECONDS
timing=()
lap() { timing+=("$1: $(fmt_time $((SECONDS - $2)))"); }

t=$SECONDS
bash scripts/windows/build-deps.sh --dir "$DIR" --jobs "$JOBS" "${from[@]}"
lap dependencies "$t"

if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
fi

t=$SECONDS
cmake --preset windows -DTOLVANE_MINGW_PREFIX="$DIR/prefix" >/dev/null
nice -n 15 cmake --build --preset windows -j"$JOBS"
lap build "$t"

# Every DLL that a program or library of bin/ imports must lie in bin/ or be one of Windows' own:
# those that Wine's system32 holds, and the API sets (api-ms-win-*, ext-ms-*) that the loader maps.
t=$SECONDS
system32="$build/wine/drive_c/windows/system32"
[ -d "$system32" ] || scripts/windows/wine-run.sh "$build/wine" cmd /c exit 0
missing=0
while IFS= read -r -d '' binary; do
  while read -r dll; do
    case "${dll,,}" in api-ms-win-* | ext-ms-*) continue ;; esac
    if [ -z "$(find "$build/bin" "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
      echo "build.sh: ${binary#"$build"/} needs $dll, which is not beside it" >&2
      missing=1
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$build/bin" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
[ "$missing" -eq 0 ] || exit 1
lap "DLL check" "$t"

code=0
if [ "$run_tests" -eq 1 ]; then
  t=$SECONDS
  # Headless: no X display, so no test can open a real window.
  env -u DISPLAY -u WAYLAND_DISPLAY nice -n 15 ctest --preset windows -j"$JOBS" "${ctest_args[@]}" || code=$?
  lap tests "$t"
fi

echo "build.sh: $(IFS=';'; echo "${timing[*]}" | sed 's/;/, /g'); total $(fmt_time $((SECONDS - started)))"
exit "$code"
