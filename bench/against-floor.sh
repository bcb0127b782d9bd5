#!/usr/bin/env bash
# Measures the saver against the least work its job needs (the floor), case by case, in one run:
#   bench/against-floor.sh [BUILD_DIR] [ROUNDS] [SECONDS] [CASES...]
# Each case runs the floor program and the saver one after another, ROUNDS times (the order turns every
# round), each in a fresh Xvfb, and counts the CPU time of the program and of its X server over SECONDS
# (after the start-up). It prints every figure, then a table of medians with each case's target.
# The cases (all by default):
#   solid       black background, the built-in face bouncing 5 px a tick, 1920x1080
#   solid-qt    for comparison only: the floor's own animation on Qt's event loop (bench/LeastQtWindow.cpp
#               --tick) against the floor, what any Qt program pays for its loop and timer at every tick
#   pattern8    an 8 x 8 pattern tile, 1920x1080            pattern8-4k  the same at 3840x2160
#   pattern1    a 1 x 1 pattern tile, 1920x1200: drawn, and the face at full speed
#   pause       the second picture's wait (nothing moves), against the floor animating
#   painter     the painter path (VEMOSSS_DRAW=painter) with the built-in face
#   painter1024 the painter path with a 1024 x 1024 picture, against the floor moving a sprite that size
#   midi        MIDI music playing: the saver's threads, and its CPU against the floor's
#   startup     exec to the first frame, against the least Qt program that shows a black screen
# The floor is bench/XlibReference.cpp (with --tile, --sprite or --pause); the least Qt program is
# bench/LeastQtWindow.cpp. Ticks per second are counted in runs of their own, with the picture moving
# 1 px a tick: the distance it covers between two looks at the screen counts the ticks.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
seconds=${3:-10}
shift $(($# < 3 ? $# : 3))
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(solid solid-qt pattern8 pattern8-4k pattern1 pause painter painter1024 midi startup)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
probe=$build/bench/vemosss_screen_probe
floor=$build/bench/vemosss_xlib_reference
leastqt=$build/bench/vemosss_least_qt
saver=$build/vemosss
for program in "$probe" "$floor" "$leastqt" "$saver"; do
  [ -x "$program" ] || { echo "missing $program: build with -DVEMOSSS_BENCH=ON" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "needs ImageMagick's convert" >&2; exit 1; }

work=$(mktemp -d)
program=; xvfb=
stop() {
  if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; wait "$program" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  program=; xvfb=
}
trap 'stop; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy VEMOSSS_WINDIR="$work/windows"
unset QT_QPA_PLATFORM VEMOSSS_DRAW
mkdir "$work/windows"

# Pictures: a face with a magenta frame (the probe finds it), an 8 x 8 and a 1 x 1 tile without magenta.
convert -size 100x125 xc:'#ff00ff' -fill black -draw 'rectangle 6,6 93,118' BMP3:"$work/face.bmp"
convert -size 1024x1024 xc:'#ff00ff' -fill '#202020' -draw 'rectangle 6,6 1017,1017' BMP3:"$work/big.bmp"
convert -size 8x8 xc:'#808000' -fill '#004080' -draw 'rectangle 0,0 3,3' BMP3:"$work/tile8.bmp"
convert -size 1x1 xc:'#004080' BMP3:"$work/tile1.bmp"
midi=$source_dir/tests/fixtures/midi/test-c-major-scale.mid

start_x() { # WIDTHxHEIGHT [Xvfb options]
  local fd display
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${1}x24" -noreset -nolisten tcp ${2:-} >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 15 -u "$fd" display
  exec {fd}>&-
  export DISPLAY=":$display"
}

settings() { { printf '[Screen Saver.Vemo'"'"'s]\r\n'; for line in "$@"; do printf '%s\r\n' "$line"; done; } \
  > "$work/windows/control.ini"; }

now() { date +%s.%N; }
# Nanoseconds on a CPU, all threads of the process together.
cpu_ns_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
switches_of() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s + 0}'; }

# CPU of the running program and of its X server over `seconds`, after `settle` seconds, in % of one core.
# Sets cpu (both), cpu_own, cpu_x, wakeups (context switches a second) and threads.
measure() { # settle
  sleep "$1"
  local p0 x0 w0 s0 p1 x1 w1 s1
  p0=$(cpu_ns_of "$program"); x0=$(cpu_ns_of "$xvfb"); w0=$(switches_of "$program"); s0=$(now)
  sleep "$seconds"
  p1=$(cpu_ns_of "$program"); x1=$(cpu_ns_of "$xvfb"); w1=$(switches_of "$program"); s1=$(now)
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$program/status")
  read -r cpu_own cpu_x cpu wakeups < <(awk -v p0="$p0" -v p1="$p1" -v x0="$x0" -v x1="$x1" -v w0="$w0" \
    -v w1="$w1" -v s0="$s0" -v s1="$s1" 'BEGIN {
      t = s1 - s0; own = 100 * (p1 - p0) / 1e9 / t; x = 100 * (x1 - x0) / 1e9 / t
      printf "%.3f %.3f %.3f %.0f\n", own, x, own + x, (w1 - w0) / t }')
}

# How the floor and the saver run in each case: screen size, the floor's options, the saver's settings
# (and VEMOSSS_DRAW), and the seconds to let pass before measuring.
case_screen() { case $1 in pattern8-4k) echo 3840x2160 ;; pattern1) echo 1920x1200 ;; *) echo 1920x1080 ;; esac; }
case_floor() {
  case $1 in
    pattern8 | pattern8-4k) echo "--tile 8 8" ;; pattern1) echo "--tile 1 1" ;; painter1024) echo "--sprite 1024 1024" ;;
    *) echo "" ;;
  esac
}
case_saver() {
  local common=("Method=Bounce" "Speed=5" "Mute=True" "Time4Pic2=0")
  case $1 in
    solid | solid-qt | painter) settings "${common[@]}" ;;
    pattern8 | pattern8-4k) settings "${common[@]}" "Colour=Pattern" "Pattern File=$work/tile8.bmp" ;;
    pattern1) settings "${common[@]}" "Colour=Pattern" "Pattern File=$work/tile1.bmp" ;;
    painter1024) settings "${common[@]}" "Picture=$work/big.bmp" ;;
    # Fast to the right edge, then a wait of an hour with the hurt face.
    pause) settings "Method=Horizontal" "Speed=50" "Mute=True" "Time4Pic2=3600" ;;
    midi) settings "${common[@]}" "Background Music=MIDI" "Background Music File=$midi" ;;
  esac
}
case_draw() { case $1 in painter | painter1024) echo painter ;; *) echo "" ;; esac; }

declare -A floor_cpu=() saver_cpu=() saver_threads=() extra=()
log() { printf '%s\n' "$*" | tee -a "$work/log"; }

run_floor() { # case
  start_x "$(case_screen "$1")"
  # shellcheck disable=SC2046
  "$floor" $(case_floor "$1") &
  program=$!
  measure 1
  floor_cpu[$1]+="$cpu "
  log "  floor  $(printf '%-11s' "$1") CPU $cpu% (own $cpu_own%, X server $cpu_x%), $wakeups switches/s, $threads threads"
  stop
}

run_saver() { # case
  case_saver "$1"
  start_x "$(case_screen "$1")"
  if [ "$1" = solid-qt ]; then "$leastqt" --tick 2>>"$work/stderr" &
  else VEMOSSS_DRAW=$(case_draw "$1") "$saver" /s 2>>"$work/stderr" & fi
  program=$!
  measure 2
  saver_cpu[$1]+="$cpu "
  extra[$1]="$wakeups switches/s, $threads threads"
  saver_threads[$1]=$threads
  log "  saver  $(printf '%-11s' "$1") CPU $cpu% (own $cpu_own%, X server $cpu_x%), ${extra[$1]}"
  stop
}

run_pause_floor() { # the floor when it pauses too, for comparison only
  start_x 1920x1080
  "$floor" --pause &
  program=$!
  measure 1
  log "  floor  pausing     CPU $cpu% (own $cpu_own%, X server $cpu_x%), $wakeups switches/s"
  floor_cpu[pause-floor]+="$cpu "
  stop
}

# Ticks a second: the saver moving the framed picture 1 px a tick to the right; whether the pattern shows.
declare -A ticks=() drawn=()
run_ticks() { # case
  local picture=$work/face.bmp lines=()
  [ "$1" = painter1024 ] && picture=$work/big.bmp
  case $1 in
    pattern8 | pattern8-4k) lines=("Colour=Pattern" "Pattern File=$work/tile8.bmp") ;;
    pattern1) lines=("Colour=Pattern" "Pattern File=$work/tile1.bmp") ;;
  esac
  settings "Method=Horizontal" "Speed=1" "Mute=True" "Time4Pic2=0" "Picture=$picture" "${lines[@]}"
  start_x "$(case_screen "$1")"
  VEMOSSS_DRAW=$(case_draw "$1") "$saver" /s 2>>"$work/stderr" &
  program=$!
  sleep 1.5
  local a0 a1 b0 b1 x0 x1
  a0=$(now); x0=$("$probe" position ff00ff | cut -d' ' -f1); a1=$(now)
  sleep "$seconds"
  b0=$(now); x1=$("$probe" position ff00ff | cut -d' ' -f1); b1=$(now)
  case $1 in pattern*) drawn[$1]=$("$probe" share 808000,004080) ;; esac
  stop
  if [ "$x0" = none ] || [ "$x1" = none ]; then ticks[$1]=0; else
    ticks[$1]=$(awk -v x0="$x0" -v x1="$x1" -v a0="$a0" -v a1="$a1" -v b0="$b0" -v b1="$b1" \
      'BEGIN {printf "%.1f", (x1 - x0) / ((b0 + b1) / 2 - (a0 + a1) / 2)}')
  fi
  log "  ticks  $(printf '%-11s' "$1") ${ticks[$1]} a second${drawn[$1]:+, pattern on ${drawn[$1]}% of the screen}"
}

# Exec to the first frame: a white root window until the program's black covers the screen.
declare -A first=()
run_startup() {
  local who ms
  start_x 1920x1080 -wr
  settings "Method=Bounce" "Speed=5" "Mute=True" "Time4Pic2=0"
  for who in leastqt saver; do
    if [ $who = leastqt ]; then ms=$("$probe" first-frame 000000 -- "$leastqt" 2>/dev/null)
    else ms=$("$probe" first-frame 000000 -- "$saver" /s 2>>"$work/stderr"); fi
    first[$who]+="$ms "
    log "  start  $(printf '%-11s' $who) first frame after $ms ms"
  done
  stop
}

median() { tr ' ' '\n' | awk 'NF' | sort -g | awk '{a[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
range() { tr ' ' '\n' | awk 'NF' | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%s to %s", lo, hi}'; }
ratio_list() { # floor list, saver list: the ratio of each pair
  paste <(echo "$1" | tr ' ' '\n' | awk 'NF') <(echo "$2" | tr ' ' '\n' | awk 'NF') | awk '{printf "%.3f ", $2 / $1}'
}

log "vemosss against the floor: $rounds rounds of $seconds s, $(nproc) cores, load average at the start:$(cut -d' ' -f1-3 /proc/loadavg | sed 's/^/ /')"
for ((round = 1; round <= rounds; ++round)); do
  log "round $round"
  for c in "${cases[@]}"; do
    case $c in
      startup) run_startup ;;
      *) if ((round % 2)); then run_floor "$c"; run_saver "$c"; else run_saver "$c"; run_floor "$c"; fi
         if [ "$c" = pause ] && ((round == 1)); then run_pause_floor; fi ;;
    esac
  done
done
for c in "${cases[@]}"; do
  case $c in pattern8 | pattern8-4k | pattern1 | painter1024 | solid) run_ticks "$c" ;; esac
done
log "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

target() {
  case $1 in
    solid) echo "<= 1.05" ;; solid-qt) echo "(the least Qt program: none)" ;; pattern8 | pattern8-4k) echo "<= 1.2, 100 ticks/s" ;; pattern1) echo "drawn, 100 ticks/s" ;;
    pause) echo "<= 0.5" ;; painter) echo "<= 2" ;; painter1024) echo "<= 2, 100 ticks/s" ;;
    midi) echo "no idle thread pool" ;; startup) echo "<= 1.3" ;;
  esac
}
limit() { case $1 in solid) echo 1.05 ;; pattern8 | pattern8-4k) echo 1.2 ;; pause) echo 0.5 ;; painter | painter1024) echo 2 ;; startup) echo 1.3 ;; *) echo "" ;; esac; }
holds() { # case ratio
  local l ok=yes t
  [ "$1" = solid-qt ] && { echo "-"; return; }
  l=$(limit "$1")
  if [ -n "$l" ] && [ -n "$2" ] && ! awk -v r="$2" -v l="$l" 'BEGIN {exit !(r <= l)}'; then ok=no; fi
  if [ -n "${ticks[$1]:-}" ] && [[ $(target "$1") == *ticks* ]]; then
    t=${ticks[$1]}
    awk -v t="$t" 'BEGIN {exit !(t >= 97)}' || ok=no
  fi
  if [ "$1" = pattern1 ] && ! awk -v d="${drawn[$1]:-0}" 'BEGIN {exit !(d >= 90)}'; then ok=no; fi
  # Music adds the audio thread and the synthesiser's own, not a pool of idle ones.
  if [ "$1" = midi ] && [ -n "${saver_threads[solid]:-}" ] && ((saver_threads[midi] > saver_threads[solid] + 3)); then
    ok=no
  fi
  echo $ok
}

printf '\n| Case | Floor (median) | Saver (median) | Saver / floor: median (range) | Ticks/s | Target | Holds |\n'
printf '|---|---|---|---|---|---|---|\n'
for c in "${cases[@]}"; do
  if [ "$c" = startup ]; then
    r=$(ratio_list "${first[leastqt]}" "${first[saver]}")
    m=$(echo "$r" | median)
    printf '| exec to first frame | %s ms | %s ms | %s (%s) | | %s | %s |\n' "$(echo "${first[leastqt]}" | median)" \
      "$(echo "${first[saver]}" | median)" "$m" "$(echo "$r" | range)" "$(target startup)" "$(holds startup "$m")"
    continue
  fi
  r=$(ratio_list "${floor_cpu[$c]}" "${saver_cpu[$c]}")
  m=$(echo "$r" | median)
  note=
  [ "$c" = midi ] && note=" (${extra[midi]})"
  [ "$c" = pause ] && note=" (${extra[pause]}; the floor pausing: $(echo "${floor_cpu[pause-floor]:-}" | median)%)"
  printf '| %s%s | %s%% | %s%% | %s (%s) | %s%s | %s | %s |\n' "$c" "$note" "$(echo "${floor_cpu[$c]}" | median)" \
    "$(echo "${saver_cpu[$c]}" | median)" "$m" "$(echo "$r" | range)" "${ticks[$c]:-}" \
    "${drawn[$c]:+, pattern ${drawn[$c]}%}" "$(target "$c")" "$(holds "$c" "$m")"
done
if [ -s "$work/stderr" ]; then printf '\nWhat the saver printed:\n'; sort "$work/stderr" | uniq -c | head -20; fi
