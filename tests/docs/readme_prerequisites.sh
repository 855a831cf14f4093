#!/usr/bin/env bash
# The README's lists of Debian packages are the ones tools/install-prerequisites installs:
# its first `sudo apt-get install` line names the game's set, its second the tests' set,
# the same packages in the same order.
#   readme_prerequisites.sh SOURCE
set -euo pipefail
source_dir=$1
mapfile -t lines < <(sed -n 's/^ *sudo apt-get install //p' "$source_dir/README.md")
sets=(game test)
((${#lines[@]} == ${#sets[@]})) ||
  { echo "FAIL: README.md has ${#lines[@]} 'sudo apt-get install' lines, not ${#sets[@]}"; exit 1; }
status=0
for i in "${!sets[@]}"; do
  script=$("$source_dir/tools/install-prerequisites" --list "${sets[$i]}")
  readme=$(tr -s ' ' <<<"${lines[$i]}" | sed 's/ *$//')
  if [[ $readme != "$script" ]]; then
    echo "FAIL: the README's ${sets[$i]} packages differ from tools/install-prerequisites'"
    echo "  README: $readme"
    echo "  script: $script"
    status=1
  else
    echo "${sets[$i]}: $script"
  fi
done
exit $status
