#!/usr/bin/env bash
# Whole-process start-up to the first frame of the main menu: the program starts on the logo,
# a key is pressed in its first frame, the game scene loads behind it and the first menu frame
# is drawn (software renderer, offscreen); and the first frame of a plain start. Prints median,
# fastest and slowest wall time of RUNS.
#   bench/app/startup_to_menu.sh [path/to/crateline] [runs]
set -euo pipefail
program=${1:-build/app/crateline}
runs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CRATELINE_RENDERER=software
printf 'press p\nstep 8\nexpect-step Menu\n' > "$work/menu.txt"
"$program" --data-dir "$work/data" --script "$work/menu.txt" --log-level error >/dev/null  # warm the caches
# summary WHAT MICROSECONDS...: median, fastest and slowest
summary() {
  local what=$1
  shift
  local sorted=($(printf '%s\n' "$@" | sort -n)) n=$#
  printf '%s over %d runs: median %.1f ms, fastest %.1f ms, slowest %.1f ms\n' "$what" "$n" \
    "$(echo "${sorted[$((n / 2))]} / 1000" | bc -l)" "$(echo "${sorted[0]} / 1000" | bc -l)" \
    "$(echo "${sorted[$((n - 1))]} / 1000" | bc -l)"
}
times=()
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  "$program" --data-dir "$work/data" --script "$work/menu.txt" --log-level error >/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
summary 'start-up to the first menu frame' "${times[@]}"
# The first frame of a plain start (the logo): from starting the program to the moment the
# game logs that it showed it; leaving the program afterwards is not counted.
firsts=()
for ((i = 0; i < runs; i++)); do
  start=$(( $(date +%s%N) / 1000 ))
  shown=$("$program" --data-dir "$work/data" --frames 1 --log-level debug 2>&1 |
          sed -n 's/.*first frame shown at \([0-9]*\) us.*/\1/p')
  firsts+=($(( shown - start )))
done
summary 'start-up to the first frame shown' "${firsts[@]}"
# Peak memory of a longer run: enter as a visitor, menu, shop, level 1 played, result screen.
printf 'key p\nwait 0.5\ntap ViewRegister/imgBackRect/buttonLogin\ntap buttonLoginVisitor\ntap buttonVisitorClose\ntap ViewMenu/buttonShop\nwait 0.3\ntap ViewShop/buttonBack\ntap buttonStart\nwait 0.2\ntap buttonLevel1\nkey left\nwait 1.2\nexpect-step Win\n' > "$work/play.txt"
"$program" --data-dir "$work/data3" --script "$work/play.txt" --log-level error >/dev/null  # warm the caches
mkdir -p "$work/data2" && cp -r "$work/data3/cache" "$work/data2/"  # a fresh save, the warm cache
/usr/bin/time -f 'peak resident memory of a scripted play-through: %M kB' \
  "$program" --data-dir "$work/data2" --script "$work/play.txt" --log-level error >/dev/null
