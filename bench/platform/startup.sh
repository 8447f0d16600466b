#!/usr/bin/env bash
# Whole-process start-up to the first rendered frame: runs `crateline --frames 1` with the
# offscreen video driver RUNS times and prints the median, fastest and slowest wall time.
#   bench/platform/startup.sh [path/to/crateline] [runs]
set -euo pipefail
program=${1:-build/app/crateline}
runs=${2:-21}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$program" --data-dir "$data" --frames 1 --log-level error >/dev/null  # warm the file cache
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  "$program" --data-dir "$data" --frames 1 --log-level error >/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=${sorted[$((runs / 2))]}
printf 'start-up to first frame over %d runs: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n' \
  "$runs" "$(echo "$median / 1000" | bc -l)" "$(echo "${sorted[0]} / 1000" | bc -l)" \
  "$(echo "${sorted[$((runs - 1))]} / 1000" | bc -l)"
