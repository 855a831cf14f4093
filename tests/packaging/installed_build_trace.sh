#!/usr/bin/env bash
# No build that can be installed carries the show trace (DALVO_SHOW_TRACE and its _TIME and
# _SPEED, which fix the dice and quicken the clock): configured as `make install` and `make
# package` configure it, of every build type they document, and with a cache entry left by
# an older configure asking for it, the game is compiled without it. Only the test build has
# it. Configures only; builds nothing.
#   installed_build_trace.sh SOURCE
set -euo pipefail
source_dir=$1

source "$(dirname "$0")/../support/script_prelude.sh"

# Whether main.cpp is compiled with the trace in the build configured in $1.
traced() {
  python3 - "$1/compile_commands.json" <<'PY'
import json, sys
entries = [e for e in json.load(open(sys.argv[1])) if e["file"].endswith("/main.cpp")]
assert entries, "main.cpp is not compiled"
sys.exit(0 if any("-DDALVO_SHOW_TRACE" in e["command"] for e in entries) else 1)
PY
}

configure() {
  local build=$scratch/$1
  shift
  cmake -S "$source_dir" -B "$build" "$@" >"$build.log" 2>&1 || { cat "$build.log"; fail "cmake $*"; }
}

for type in Release RelWithDebInfo MinSizeRel Debug; do
  configure "$type" -DCMAKE_BUILD_TYPE="$type" -DDALVO_TESTS=OFF
  ! traced "$scratch/$type" || fail "a $type build without the tests has the show trace"
  # An older configure's cache entry.
  configure "$type" -DDALVO_SHOW_TRACE=ON
  ! traced "$scratch/$type" || fail "a $type build's cached DALVO_SHOW_TRACE=ON brings the trace back"
  echo "$type: no show trace"
done
configure tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDALVO_TESTS=ON
traced "$scratch/tests" || fail "the test build has no show trace, which the tests read"
echo "the test build has it"
