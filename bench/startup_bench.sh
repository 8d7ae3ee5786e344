#!/usr/bin/env bash
# Start-up benchmark of the desktop application: how long from exec until its main window is on
# the screen, against a minimal Qt Widgets window (bench/minimal_window.cpp), and how much memory
# Tolvane holds a few seconds after its start. Not part of the tests.
#
# Method. An own Xvfb (black root window, -br) with nothing else on it. startup_probe
# (bench/startup_probe.cpp) listens for SubstructureNotify on the root window, notes the time,
# forks and execs the program, and takes
#   map    the MapNotify of the program's first top-level window (_NET_WM_PID = its process):
#          the moment `xdotool search --onlyvisible --pid` would first find it, without polling;
#   paint  the first moment that window shows the program's drawing: from the MapNotify on, a
#          line across and a line down the window are read back every 0.5 ms until more than half
#          of their pixels are no longer the black root beneath (a Qt window has no background of
#          its own until it draws).
#   cpu    the processor time the program's threads had used by the paint (from
#          /proc/PID/task/*/schedstat): unlike the two times, it does not grow when other work
#          shares the machine, so compare it when the load average is high.
# "paint" is the figure reported as the start time; "map" and "cpu" are shown beside it. The programs run
# alternately (which goes first alternates too), after one warm-up run each that is not counted,
# and each is ended with its process group as soon as it was measured.
# Then Tolvane is started once more and left alone for a few seconds, time enough for the homepage
# window's browser to start (it is created right after the first paint); the resident memory
# (VmRSS) and the proportional share (Pss, shared pages divided among their users) of the main
# process and of each of its descendants (the web engine's helpers) are read from /proc.
#
# Tolvane runs from a temporary portable folder (cmake --install … --component portable), with
# HOME and the XDG folders pointing into it, so it reads and writes none of the user's files.
#
#   bench/startup_bench.sh [-n RUNS] [-w SECONDS] [-b BUILD_DIR]
#     -n  runs of each program (default 7)
#     -w  seconds to wait before reading the memory (default 5)
#     -b  the build tree (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=7
wait_s=5
build=build/default
while getopts "n:w:b:h" opt; do
    case "$opt" in
    n) runs="$OPTARG" ;;
    w) wait_s="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
    esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "-n needs a positive number" >&2; exit 2; }

probe="$build/bin/startup_probe"
minimal="$build/bin/minimal_window"
for f in "$probe" "$minimal" "$build/bin/tolvane"; do
    [ -x "$f" ] || { echo "missing $f: build first (cmake --build --preset default)" >&2; exit 1; }
done
probe="$(realpath "$probe")"
minimal="$(realpath "$minimal")"

work="$(mktemp -d /tmp/tolvane-startup.XXXXXX)"
xvfb_pid=""
kept=""
cleanup() {
    [ -z "$kept" ] || end_tree "$kept"
    [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

# The process and all its descendants, the process first.
tree() {
    local all
    all="$(for s in /proc/[0-9]*/stat; do
        # comm may hold spaces: the fields after its closing parenthesis are fixed.
        { read -r line <"$s"; } 2>/dev/null || continue
        pid="${line%% *}"
        rest="${line##*) }"
        set -- $rest
        echo "$pid $2"
    done)"
    local queue=("$1") out=()
    while [ "${#queue[@]}" -gt 0 ]; do
        local p="${queue[0]}"
        queue=("${queue[@]:1}")
        out+=("$p")
        queue+=($(awk -v p="$p" '$2 == p { print $1 }' <<<"$all"))
    done
    echo "${out[@]}"
}

end_tree() {
    local pids
    pids="$(tree "$1")"
    kill -TERM $pids 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL $pids 2>/dev/null || true
}

# The portable folder and a home of its own.
app="$work/app"
cmake --install "$build" --prefix "$app" --component portable >/dev/null
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

exec 3>"$work/display"
Xvfb -displayfd 3 -br -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"

# One measured start; appends "map paint" to the program's result file.
measure() {
    local name="$1"
    shift
    local out
    out="$("$probe" -- "$@" 2>>"$work/$name.log")" || { echo "$name: no window ($out), see its log:" >&2; \
        tail -20 "$work/$name.log" >&2; exit 1; }
    sed -E 's/map_ms=([0-9.]+) paint_ms=([0-9.]+) cpu_ms=([0-9.]+).*/\1 \2 \3/' <<<"$out" >>"$work/$name.times"
}

echo "startup_bench: $runs runs each on $DISPLAY, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure warmup-minimal "$minimal"
measure warmup-tolvane "$app/tolvane"
for i in $(seq "$runs"); do
    if [ $((i % 2)) -eq 1 ]; then
        measure minimal "$minimal"
        measure tolvane "$app/tolvane"
    else
        measure tolvane "$app/tolvane"
        measure minimal "$minimal"
    fi
done

python3 - "$work/minimal.times" "$work/tolvane.times" <<'PY'
import statistics, sys
def load(path):
    rows = [tuple(map(float, line.split())) for line in open(path)]
    return {"map": [r[0] for r in rows], "paint": [r[1] for r in rows], "cpu": [r[2] for r in rows]}
minimal, tolvane = load(sys.argv[1]), load(sys.argv[2])
med = statistics.median
print("ms from exec to the first painted window; map: window viewable; cpu: processor time used by then")
print(f"{'':16}{'median':>8}{'min':>8}{'max':>8}{'map median':>12}{'cpu median':>12}")
for name, t in (("minimal_window", minimal), ("tolvane", tolvane)):
    print(f"{name:16}{med(t['paint']):8.1f}{min(t['paint']):8.1f}{max(t['paint']):8.1f}"
          f"{med(t['map']):12.1f}{med(t['cpu']):12.1f}")
print("ratio tolvane/minimal (medians): " +
      ", ".join(f"{k} {med(tolvane[k]) / med(minimal[k]):.2f}" for k in ("paint", "map", "cpu")))
PY

# Memory: Tolvane, left running for a while, and the minimal window for scale.
memory() {
    local name="$1"
    shift
    local pid
    # The program keeps the probe's output open: it goes to a file, not through a pipe.
    "$probe" --keep -- "$@" >"$work/$name-memory.out" 2>>"$work/$name-memory.log" \
        || { echo "$name: no window" >&2; exit 1; }
    pid="$(sed -E 's/.*pid=([0-9]+).*/\1/' "$work/$name-memory.out")"
    kept="$pid"
    sleep "$wait_s"
    local rows=""
    for p in $(tree "$pid"); do
        local rss pss comm
        rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$p/status" 2>/dev/null || true)"
        pss="$(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null || true)"
        comm="$(tr ' ' _ <"/proc/$p/comm" 2>/dev/null || echo '?')"
        rows+="$p $comm ${rss:-0} ${pss:-0}"$'\n'
    done
    awk -v name="$name" -v main="$pid" '
        NF == 4 {
            printf "  %-22s %7d  RSS %7.1f MiB  PSS %7.1f MiB\n", $2, $1, $3 / 1024, $4 / 1024
            if ($1 == main) { mrss = $3; mpss = $4 } else { crss += $3; cpss += $4; n++ }
        }
        END {
            printf "  %s: main RSS %.1f MiB (PSS %.1f); %d descendants RSS %.1f MiB (PSS %.1f); all PSS %.1f MiB\n",
                name, mrss / 1024, mpss / 1024, n, crss / 1024, cpss / 1024, (mpss + cpss) / 1024
        }' <<<"$rows"
    end_tree "$pid"
    kept=""
}
echo "memory ${wait_s} s after the start:"
memory tolvane "$app/tolvane"
memory minimal_window "$minimal"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
