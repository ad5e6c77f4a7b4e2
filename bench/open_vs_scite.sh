#!/bin/bash
# Whole-process open time: the program and scite each started on the same
# file, timed from process start until its top-level window exists (scite:
# titled with the file's name; ours: "Plumora Pro", whose title does not name
# the file), then until the process is idle (its CPU time stops growing for
# 200 ms): the comparable figure is "idle". Run under xvfb-run -a:
#   xvfb-run -a bench/open_vs_scite.sh BUILD/bin/qorvpro FILE...
# Our program runs with its per-user folders in a temporary folder.
set -u
program=$1; shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/settings" "$scratch/registry" "$scratch/runtime"
# The shipped language files, as an installed program finds them.
[ -d "$(dirname "$program")/Config" ] && cp -r "$(dirname "$program")/Config" "$scratch/settings/"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo -1; }

measure() {  # name, file, window title pattern, command...
    local name=$1 file=$2 pattern=$3; shift 3
    local base; base=$(basename "$file")
    local start; start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    local pid=$!
    local titled=""
    while [ $(( ($(date +%s%N) - start) / 1000000000 )) -lt 60 ]; do
        if xwininfo -root -tree 2>/dev/null | grep -q "\"$pattern"; then
            titled=$(( ($(date +%s%N) - start) / 1000000 ))
            break
        fi
        sleep 0.01
    done
    local last=-2 now idle=""
    for _ in $(seq 1 600); do
        now=$(cpu_ticks "$pid")
        if [ "$now" = "$last" ]; then
            idle=$(( ($(date +%s%N) - start) / 1000000 - 200 ))
            break
        fi
        last=$now
        sleep 0.2
    done
    local hwm; hwm=$(awk '/VmHWM/ {print int($2/1024)}' "/proc/$pid/status" 2>/dev/null)
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    echo "$name $base: titled ${titled:-?} ms, idle ${idle:-?} ms, peak ${hwm:-?} MiB"
}

for file in "$@"; do
    for run in 1 2; do
        HOME="$scratch/home" PLUMORA_SETTINGS_DIR="$scratch/settings" PLUMORA_REGISTRY_DIR="$scratch/registry" \
            PLUMORA_RUNTIME_DIR="$scratch/runtime" PLUMORA_MESSAGE_LOG="$scratch/messages.log" \
            measure plumora "$file" "Plumora Pro" "$program" "$file"
        HOME="$scratch/home" measure scite "$file" "$(basename "$file")" scite "$file"
    done
done
