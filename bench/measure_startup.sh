#!/bin/sh
# Start-up of the application from an empty data folder, through its own
# probe (TRAVIK_STARTUP_PROBE=quit, app/shell/startup_probe.h), on a virtual
# X display, in two cases:
#   first-run   nothing in the folders: the first screen is the first run's
#   dashboard   the first run marked done: the first screen is the tab shell
# For each run it prints the first frame and the first frame after start-up
# has finished (both from the start of the process), the resident memory at
# each and the peak after two seconds of settling; then the median and the
# range of each figure over the runs.
#
#   bench/measure_startup.sh [path/to/travik] [runs]
#
# Default program: build/release/app/travik; default runs: 7.
set -eu

APP="${1:-build/release/app/travik}"
RUNS="${2:-7}"
[ -x "$APP" ] || { echo "measure_startup: no program at $APP" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "measure_startup: xvfb-run is missing" >&2; exit 2; }

# One run; prints "first_ms first_mb ready_ms ready_mb peak_mb".
run_once() {
  case_name=$1
  home=$(mktemp -d)
  mkdir -p "$home/config/Travik" "$home/data" "$home/runtime"
  chmod 700 "$home/runtime"
  if [ "$case_name" = dashboard ]; then
    printf '[General]\ntravik.onboarding.completed=true\ntravik.tour.version.seen=1\n' > "$home/config/Travik/settings.ini"
  fi
  out="$home/out"
  HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    XDG_RUNTIME_DIR="$home/runtime" TRAVIK_STARTUP_PROBE=quit \
    xvfb-run -a -s "-screen 0 1440x900x24" "$APP" > "$out" 2>/dev/null || true
  first=$(sed -n 's/^\[TravikApp\] first frame after .*(\([0-9]*\) ms since the process started), resident memory \([0-9]*\) MB.*/\1 \2/p' "$out")
  ready=$(sed -n 's/^\[TravikApp\] start-up finished: .*(\([0-9]*\) ms from the process start), resident memory \([0-9]*\) MB.*/\1 \2/p' "$out")
  peak=$(sed -n 's/^\[TravikApp\] peak resident memory \([0-9]*\) MB.*/\1/p' "$out")
  rm -rf "$home"
  [ -n "$first" ] && [ -n "$ready" ] && [ -n "$peak" ] || { echo "measure_startup: a run printed no measurement" >&2; return 1; }
  echo "$first $ready $peak"
}

# Median and range of column $1 of the lines on stdin.
summary() {
  sort -n -k"$1" | awk -v c="$1" '{ v[NR] = $c } END { printf "%s (%s to %s)", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

for case_name in first-run dashboard; do
  results=$(mktemp)
  i=1
  while [ "$i" -le "$RUNS" ]; do
    line=$(run_once "$case_name")
    echo "$case_name run $i: first frame ms, MB; ready frame ms, MB; peak MB: $line"
    echo "$line" >> "$results"
    i=$((i + 1))
  done
  echo "$case_name: first frame $(summary 1 < "$results") ms at $(summary 2 < "$results") MB;" \
       "ready frame $(summary 3 < "$results") ms at $(summary 4 < "$results") MB;" \
       "peak $(summary 5 < "$results") MB"
  rm -f "$results"
done
