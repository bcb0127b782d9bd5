#!/usr/bin/env bash
# Runs "vemosss /s" in a private Xvfb and prints its CPU use (% of one core), resident memory and, with
# --ticks, the animation ticks achieved per second.
#   bench/saver-cpu.sh [--ticks] [BUILD_DIR] [SECONDS] [WIDTHxHEIGHT] [control.ini lines...]
# Example: bench/saver-cpu.sh build 10 1920x1080 Method=Bounce Speed=5
# --ticks measures with Method=Horizontal and Speed=1 (the control.ini lines are ignored): the face then
# moves one pixel a tick, so the distance it covers between two screenshots counts the ticks.
set -euo pipefail
ticks=0
if [ "${1:-}" = --ticks ]; then ticks=1; shift; fi
build=${1:-build}; seconds=${2:-10}; screen=${3:-1920x1080}; shift $(( $# < 3 ? $# : 3 ))
work=$(mktemp -d)
saver=; xvfb=
trap '[ -n "$saver" ] && kill $saver 2>/dev/null; wait $saver 2>/dev/null; [ -n "$xvfb" ] && kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

if [ $ticks = 1 ]; then set -- Method=Horizontal Speed=1 Mute=True Time4Pic2=0; fi
{ printf '[Screen Saver.Vemo'"'"'s]\r\n'; for line in "$@"; do printf '%s\r\n' "$line"; done; } > "$work/control.ini"
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${screen}x24" -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 15 -u "$fd" display
export DISPLAY=":$display" VEMOSSS_WINDIR="$work" XDG_RUNTIME_DIR="$work" SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM
"$build/vemosss" /s 2>/dev/null &
saver=$!
sleep 1 # start-up is not what is measured

now() { date +%s.%N; }
cpu() { awk '{print $14 + $15}' "/proc/$saver/stat"; }
# The left edge of everything that is not black on the screen: the face.
face_left() { import -window root "$work/shot.png" && convert "$work/shot.png" -fuzz 10% -trim -format '%X' info: | tr -d '+'; }
hz=$(getconf CLK_TCK)
if [ $ticks = 1 ]; then a0=$(now); x0=$(face_left); a1=$(now); fi
t0=$(cpu); s0=$(now)
sleep "$seconds"
t1=$(cpu); s1=$(now)
if [ $ticks = 1 ]; then b0=$(now); x1=$(face_left); b1=$(now); fi
rss=$(awk '/VmRSS/ {print $2}' "/proc/$saver/status")
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" -v rss="$rss" -v screen="$screen" 'BEGIN {
  printf "screen %s, %.1f s: CPU %.1f%% of one core, resident memory %.1f MiB\n",
         screen, s1 - s0, 100 * (t1 - t0) / hz / (s1 - s0), rss / 1024 }'
if [ $ticks = 1 ]; then
  awk -v x0="$x0" -v x1="$x1" -v a0="$a0" -v a1="$a1" -v b0="$b0" -v b1="$b1" 'BEGIN {
    printf "ticks per second: %.1f (face moved %d px in %.2f s)\n", (x1 - x0) / ((b0 + b1) / 2 - (a0 + a1) / 2),
           x1 - x0, (b0 + b1) / 2 - (a0 + a1) / 2 }'
fi
