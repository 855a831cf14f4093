# Sourced by the shell tests: a scratch directory removed on any exit, `fail` to end the test
# with a reason, and `need_tools` to skip it (ctest's status 77) where a tool is missing.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# need_tools PACKAGE TOOL...: skipped unless every TOOL is on PATH.
need_tools() {
  local package=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool not found (package $package): skipped"
      exit 77
    fi
  done
}
