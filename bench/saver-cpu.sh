#!/usr/bin/env bash
# Runs "vemosss /s" in a private Xvfb and prints its CPU use (% of one core), resident memory and, with
# --ticks, the animation ticks achieved per second.
#   bench/saver-cpu.sh [--ticks] [BUILD_DIR] [SECONDS] [WIDTHxHEIGHT] [control.ini lines...]
#   bench/saver-cpu.sh --compare [BUILD_DIR] [SECONDS] [WIDTHxHEIGHT]
# Example: bench/saver-cpu.sh build 10 1920x1080 Method=Bounce Speed=5
# --ticks measures with Method=Horizontal and Speed=1 (the control.ini lines are ignored): the face then
# moves one pixel a tick, so the distance it covers between two screenshots counts the ticks.
# --compare runs the minimal Xlib program (bench/XlibReference.cpp) and the saver on both drawing paths
# (X server, VEMOSSS_DRAW=painter) one after another, twice each, each in an X server of its own, with
# Bounce, Speed 5, Mute and Time4Pic2 0; it prints each one's CPU (its own plus the X server's) and the
# saver's ratio to the reference.
set -euo pipefail
mode=plain
case "${1:-}" in
  --ticks) mode=ticks; shift ;;
  --compare) mode=compare; shift ;;
esac
build=${1:-build}; seconds=${2:-10}; screen=${3:-1920x1080}; shift $(( $# < 3 ? $# : 3 ))
work=$(mktemp -d)
program=; xvfb=
stop() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  program=; xvfb=
}
trap 'stop; rm -rf "$work"' EXIT

if [ $mode = ticks ]; then set -- Method=Horizontal Speed=1 Mute=True Time4Pic2=0; fi
if [ $mode = compare ]; then set -- Method=Bounce Speed=5 Mute=True Time4Pic2=0; fi
{ printf '[Screen Saver.Vemo'"'"'s]\r\n'; for line in "$@"; do printf '%s\r\n' "$line"; done; } > "$work/control.ini"

start_x() {
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${screen}x24" -noreset -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 15 -u "$fd" display
  exec {fd}>&-
  export DISPLAY=":$display" VEMOSSS_WINDIR="$work" XDG_RUNTIME_DIR="$work" SDL_AUDIODRIVER=dummy
  unset QT_QPA_PLATFORM
}

now() { date +%s.%N; }
ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# CPU of the program and of its X server over `seconds`, after a second of start-up, as % of one core;
# sets cpu_own, cpu_x and rss (MiB).
measure() {
  sleep 1 # start-up is not what is measured
  local p0 x0 s0 p1 x1 s1
  p0=$(ticks_of "$program"); x0=$(ticks_of "$xvfb"); s0=$(now)
  sleep "$seconds"
  p1=$(ticks_of "$program"); x1=$(ticks_of "$xvfb"); s1=$(now)
  rss=$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$program/status")
  cpu_own=$(awk -v a="$p0" -v b="$p1" -v s0="$s0" -v s1="$s1" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * (b - a) / hz / (s1 - s0)}')
  cpu_x=$(awk -v a="$x0" -v b="$x1" -v s0="$s0" -v s1="$s1" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * (b - a) / hz / (s1 - s0)}')
}

if [ $mode = compare ]; then
  declare -A total=()
  for round in 1 2; do
    for who in reference server painter; do
      start_x
      if [ $who = reference ]; then
        "$build/bench/vemosss_xlib_reference" &
      else
        VEMOSSS_DRAW=$who "$build/vemosss" /s 2>/dev/null &
      fi
      program=$!
      measure
      printf 'run %d %-9s CPU %5.2f%% (own %5.2f%%, X server %5.2f%%), resident memory %s MiB\n' \
        "$round" "$who" "$(awk -v a="$cpu_own" -v b="$cpu_x" 'BEGIN {print a + b}')" "$cpu_own" "$cpu_x" "$rss"
      total[$who]=$(awk -v t="${total[$who]:-0}" -v a="$cpu_own" -v b="$cpu_x" 'BEGIN {print t + a + b}')
      stop
    done
  done
  for who in server painter; do
    awk -v s="${total[$who]}" -v r="${total[reference]}" -v who="$who" -v screen="$screen" 'BEGIN {
      printf "screen %s: saver (%s drawing) / Xlib reference CPU = %.2f\n", screen, who, s / r }'
  done
  exit 0
fi

start_x
"$build/vemosss" /s 2>/dev/null &
program=$!
sleep 1
# The left edge of everything that is not black on the screen: the face.
face_left() { import -window root "$work/shot.png" && convert "$work/shot.png" -fuzz 10% -trim -format '%X' info: | tr -d '+'; }
if [ $mode = ticks ]; then a0=$(now); x0=$(face_left); a1=$(now); fi
t0=$(ticks_of "$program"); s0=$(now)
sleep "$seconds"
t1=$(ticks_of "$program"); s1=$(now)
if [ $mode = ticks ]; then b0=$(now); x1=$(face_left); b1=$(now); fi
rss=$(awk '/VmRSS/ {print $2}' "/proc/$program/status")
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" -v rss="$rss" -v screen="$screen" 'BEGIN {
  printf "screen %s, %.1f s: CPU %.1f%% of one core, resident memory %.1f MiB\n",
         screen, s1 - s0, 100 * (t1 - t0) / hz / (s1 - s0), rss / 1024 }'
if [ $mode = ticks ]; then
  awk -v x0="$x0" -v x1="$x1" -v a0="$a0" -v a1="$a1" -v b0="$b0" -v b1="$b1" 'BEGIN {
    printf "ticks per second: %.1f (face moved %d px in %.2f s)\n", (x1 - x0) / ((b0 + b1) / 2 - (a0 + a1) / 2),
           x1 - x0, (b0 + b1) / 2 - (a0 + a1) / 2 }'
fi
