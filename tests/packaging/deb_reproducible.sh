#!/usr/bin/env bash
# The same sources give the same .deb, byte for byte: builds the game's Release build twice,
# in two build trees, under two umasks, a while apart, makes the package from each and
# compares them. On a difference, shows where the archives differ. The Release build is also
# the one place to see that the installed game has no show trace. Skipped (status 77)
# without dpkg-deb and dpkg-shlibdeps.
#   deb_reproducible.sh SOURCE
set -euo pipefail
source_dir=$1

source "$(dirname "$0")/../support/script_prelude.sh"
need_tools dpkg-dev dpkg-deb dpkg-shlibdeps

# The processors are shared with the other tests, some of which time the game: a few jobs,
# at a lower priority.
package() {
  local tree=$scratch/$1
  (
    umask "$2"
    cmake -S "$source_dir" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DDALVO_TESTS=OFF &&
      nice -n 10 cmake --build "$tree" -j 4 && cpack --config "$tree/CPackConfig.cmake" -B "$tree/out"
  ) >"$scratch/$1.log" 2>&1 || { tail -n 30 "$scratch/$1.log"; fail "the $1 build failed"; }
  local debs=("$tree"/out/triple-dalvo_*.deb)
  [[ -f ${debs[0]} ]] || fail "the $1 build made no package"
  cp "${debs[0]}" "$scratch/$1.deb"
}
package first 022
sleep 1.1 # so that a date taken from the clock would differ
package second 077

# The release build, which players install, reads no show trace: nothing that records
# screens or fixes the dice.
if grep -q DALVO_SHOW_TRACE "$scratch/first/triple-dalvo"; then
  fail "the Release build reads DALVO_SHOW_TRACE"
fi

if cmp "$scratch/first.deb" "$scratch/second.deb"; then
  echo "the same package twice: $(sha256sum <"$scratch/first.deb" | cut -c1-16)," \
    "$(stat -c %s "$scratch/first.deb") bytes"
  exit 0
fi
for deb in first second; do
  mkdir "$scratch/$deb.x"
  (cd "$scratch/$deb.x" && ar x "../$deb.deb" &&
    { ar tv "../$deb.deb"; tar tvf control.tar.*; tar tvf data.tar.*; } >listing.txt)
done
diff "$scratch/first.x/listing.txt" "$scratch/second.x/listing.txt" || true
fail "two builds of the same sources gave different packages"
