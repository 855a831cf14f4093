#!/usr/bin/env bash
# Builds the Debian package from the build tree given and runs lintian on it, pedantic
# checks and informational tags included. Fails on any error or warning. A build said to be
# hardened must have every hardening feature that hardening-check (devscripts) looks for in
# the packaged binary: PIE, the stack protector, fortified functions, RELRO and BIND_NOW.
# Its control-flow check is left out: Debian 12's C start-up files carry no CET marks, so no
# program linked there gets them. lintian's own hardening tags guess from the functions
# called, and wrongly find a clang build unfortified; they count only where hardening-check
# is missing. Skipped (status 77) without lintian.
#   deb_lintian.sh BUILD hardened|unhardened
set -euo pipefail
build=$1
hardened=$([[ $2 == hardened ]] && echo 1 || echo 0)
faults='^(E|W): '
if ((hardened)) && ! command -v hardening-check >/dev/null; then
  echo "hardening-check not found (package devscripts): lintian's hardening tags judge"
  faults+='|^[A-Z]: [^ ]+ hardening-'
fi

if ! command -v lintian >/dev/null; then
  echo "lintian not found (package lintian): skipped"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack could not build the package"; exit 1; }
debs=("$scratch"/out/triple-dalvo_*.deb)

# --fail-on none: the status then tells only whether lintian itself could check the package.
status=0
lintian --pedantic --display-info --display-experimental --fail-on none "${debs[@]}" \
  >"$scratch/lintian.txt" 2>"$scratch/lintian.err" || status=$?
cat "$scratch/lintian.txt"
if ((status)); then
  cat "$scratch/lintian.err"
  echo "FAIL: lintian could not check the package (status $status)"
  exit 1
fi
if grep -E "$faults" "$scratch/lintian.txt" >"$scratch/faults.txt"; then
  echo "FAIL: $(wc -l <"$scratch/faults.txt") error, warning or hardening tag(s) above"
  exit 1
fi
echo "lintian: no error, no warning"

if ((hardened)) && command -v hardening-check >/dev/null; then
  dpkg-deb -x "${debs[0]}" "$scratch/root"
  hardening-check --nocfprotection "$scratch/root/usr/games/triple-dalvo" ||
    { echo "FAIL: the packaged game lacks a hardening feature (above)"; exit 1; }
fi
