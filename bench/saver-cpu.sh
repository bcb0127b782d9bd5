#!/usr/bin/env bash
# Runs "vemosss /s" in a private Xvfb and prints its CPU use (% of one core) and resident memory.
#   bench/saver-cpu.sh [BUILD_DIR] [SECONDS] [WIDTHxHEIGHT] [control.ini lines...]
# Example: bench/saver-cpu.sh build 10 1920x1080 'Method=Bounce' 'Speed=5'
set -euo pipefail
build=${1:-build}; seconds=${2:-10}; screen=${3:-1920x1080}; shift $(( $# < 3 ? $# : 3 ))
work=$(mktemp -d)
trap 'kill $saver $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

{ printf '[Screen Saver.Vemo'"'"'s]\r\n'; for line in "$@"; do printf '%s\r\n' "$line"; done; } > "$work/control.ini"
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 "${screen}x24" -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 15 -u "$fd" display
export DISPLAY=":$display" VEMOSSS_WINDIR="$work" XDG_RUNTIME_DIR="$work" SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM
"$build/vemosss" /s &
saver=$!
sleep 1 # start-up is not what is measured

ticks() { awk '{print $14 + $15}' "/proc/$saver/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); s1=$(date +%s.%N)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$saver/status")
awk -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" -v rss="$rss" -v screen="$screen" 'BEGIN {
  printf "screen %s, %.1f s: CPU %.1f%% of one core, resident memory %.1f MiB\n",
         screen, s1 - s0, 100 * (t1 - t0) / hz / (s1 - s0), rss / 1024 }'
