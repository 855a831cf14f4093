#!/usr/bin/env bash
# Builds the Debian package from the build tree given and runs lintian on it, pedantic
# checks and informational tags included. Fails on any error or warning, and, for a build
# said to be hardened, on any hardening tag whatever its level (lintian reports a missing
# hardening flag only as information). Skipped (status 77) without lintian.
#   deb_lintian.sh BUILD hardened|unhardened
set -euo pipefail
build=$1
faults='^(E|W): '
[[ $2 == hardened ]] && faults+='|^[A-Z]: [^ ]+ hardening-'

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
