#!/usr/bin/env bash
# The README's build, install, uninstall and package lines, run as it writes them, in a clean copy of the
# repository with a home folder of its own: what a new user types must work.
#   tests/routes/ReadmeRoutes.sh SOURCE SCRATCH
# CMAKE_BUILD_PARALLEL_LEVEL (VEMOSSS_JOBS otherwise) caps the build's parallelism.
set -euo pipefail
source=$(cd "$1" && pwd)
scratch=$2
readme="$source/README.md"
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# The README line (inside a sh block of its "Installing" section) that begins with $1, comment dropped.
readme_line() {
  local found
  found=$(awk '/^## /{inside = ($0 == "## Installing")} inside && /^```/{block = !block; next} inside && block' \
    "$readme" | grep -m1 -F -- "$1" | sed 's/[[:space:]]*#.*$//') || true
  [ -n "$found" ] || {
    echo "FAILED: the README's Installing section has no line beginning with: $1" >&2
    exit 1
  }
  printf '%s\n' "$found"
}

# Runs a README line in the copy, as a user with $HOME in the scratch folder would.
run_line() {
  echo "== $1"
  (cd "$copy" && env -u CMAKE_GENERATOR HOME="$home" bash -c "$1")
}

rm -rf "$scratch"
copy=$scratch/vemosss
home=$scratch/home
mkdir -p "$copy" "$home"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-${VEMOSSS_JOBS:-2}}

# A clean copy: the files the repository holds (committed or not yet), no build folder.
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && tar --null -T - -cf -) | tar -C "$copy" -xf -
else
  (cd "$source" && tar --exclude='./build*' -cf - .) | tar -C "$copy" -xf -
fi

build=$(readme_line "cmake -S . -B build")
install=$(readme_line "cmake --install build --prefix ~/.local")
uninstall=$(readme_line "cmake --build build --target uninstall")
package=$(readme_line "(cd build && cpack -G DEB)")
readme_line "apt install ./build/vemosss_" >/dev/null
readme_line "apt remove vemosss" >/dev/null

run_line "$build" || fail "the build line"
[ -x "$copy/build/vemosss" ] || fail "the build line made no build/vemosss"
# Its default generator's program comes from a package that the set-up installs.
make_program=$(sed -n 's/^CMAKE_MAKE_PROGRAM:[A-Z]*=//p' "$copy/build/CMakeCache.txt")
if owner=$(dpkg -S "$(readlink -f "$make_program")" 2>/dev/null); then
  owner=${owner%%:*}
  # Read whole first: grep -q may stop reading early, and the writer's broken pipe would count as failure.
  setup_packages=$("$source/scripts/dev" packages)
  grep -qx "$owner" <<<"$setup_packages" ||
    fail "$make_program (package $owner) is not among the packages scripts/dev setup installs"
fi

run_line "$install" || fail "the install line"
for file in bin/vemosss share/vemosss/PROJECT1.HLP share/applications/vemosss.desktop \
  share/metainfo/invalid.vemosss.vemosss.metainfo.xml; do
  [ -e "$home/.local/$file" ] || fail "the install line put no $file in ~/.local"
done
run_line "$uninstall" || fail "the uninstall line"
left=$(find "$home/.local" -mindepth 1)
[ -z "$left" ] || fail "the uninstall line left: $left"

run_line "$package" || fail "the package line"
debs=("$copy"/build/vemosss_*.deb)
if [ -f "${debs[0]}" ]; then
  # The package installed and removed in a root of its own (the machine's is not touched), then nothing
  # is left but the package database.
  root=$scratch/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  touch "$root/var/lib/dpkg/status"
  dpkg --root="$root" --force-depends -i "${debs[0]}" >/dev/null || fail "the package does not install"
  [ -x "$root/usr/bin/vemosss" ] || fail "the package installed no /usr/bin/vemosss"
  dpkg --root="$root" --purge vemosss >/dev/null || fail "the package does not remove"
  left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" \
    -not -path "$root/var/lib/dpkg" -not -path "$root/var/lib/dpkg/*")
  [ -z "$left" ] || fail "removing the package left: $left"
  # What apt would install beside it is there to be had.
  if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate "${debs[0]}" >"$scratch/apt.log" 2>&1 ||
      fail "apt cannot install the package: $(tail -n 5 "$scratch/apt.log")"
  fi
else
  fail "the package line made no build/vemosss_*.deb"
fi

[ "$failures" -eq 0 ] || exit 1
rm -rf "$scratch"
echo "every README install route works as written"
