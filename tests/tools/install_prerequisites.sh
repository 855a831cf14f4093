#!/usr/bin/env bash
# tools/install-prerequisites with a stand-in dpkg-query that finds one package missing and a
# stand-in apt-get that records its calls and reports progress as apt does: as root it says
# what it installs and shows apt's progress, not apt's own lines; with --check (what
# `make install` runs) it only names the package, and apt-get is never called.
#   install_prerequisites.sh SOURCE
set -euo pipefail
source_dir=$1
script=$source_dir/tools/install-prerequisites

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
if (($(id -u) != 0)); then
  echo "not root: the script installs nothing, and names the packages (checked below)"
fi

bin=$scratch/bin
mkdir "$bin"
cat >"$bin/dpkg-query" <<'STAND_IN'
#!/bin/sh
case "$*" in *libasound2-dev*) echo not-installed ;; *) echo installed ;; esac
STAND_IN
cat >"$bin/apt-get" <<STAND_IN
#!/bin/sh
echo "\$*" >>"$scratch/apt-calls"
echo "Reading package lists... Done (one of apt's own lines)"
case "\$*" in *Status-Fd=3*)
  echo "pmstatus:libasound2-dev:20:Unpacking libasound2-dev" >&3
  echo "pmstatus:libasound2-dev:80:Configuring libasound2-dev" >&3 ;;
esac
STAND_IN
chmod +x "$bin/dpkg-query" "$bin/apt-get"

if (($(id -u) == 0)); then
  out=$(PATH=$bin:$PATH "$script" game 2>&1) || fail "installing failed: $out"
  [[ $out == *"installing the Debian packages this build needs: libasound2-dev"* ]] ||
    fail "it did not say what it installs: $out"
  [[ $out == *"installing:  80% Configuring libasound2-dev"* ]] || fail "no progress: $out"
  [[ $out != *"Reading package lists"* ]] || fail "apt's own lines shown: $out"
  grep -q 'install .*libasound2-dev' "$scratch/apt-calls" || fail "apt-get install not called"
  echo "as root: $(tr '\n' '|' <<<"$out")"
  rm "$scratch/apt-calls"
fi

status=0
out=$(PATH=$bin:$PATH "$script" --check game 2>&1) || status=$?
((status == 1)) || fail "--check with a package missing gave status $status"
[[ $out == *"sudo apt-get install libasound2-dev"* ]] || fail "--check did not name it: $out"
[[ ! -e $scratch/apt-calls ]] || fail "--check called apt-get: $(cat "$scratch/apt-calls")"
echo "--check: named libasound2-dev, installed nothing"

# make install checks only.
commands=$(make -n -C "$source_dir" install 2>&1)
grep -q 'install-prerequisites --check game' <<<"$commands" ||
  fail "make install does not run install-prerequisites --check: $commands"
echo "make install only checks"
