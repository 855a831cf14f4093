#!/usr/bin/env bash
# The manual page renders without a single warning under groff and mandoc. Each tool that is
# missing is skipped with a note; with neither, the test is skipped (status 77).
set -u
page=$1
checked=0 failed=0

if command -v groff >/dev/null; then
  checked=1
  warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
  if [[ -n $warnings ]]; then
    echo "groff warns:"; echo "$warnings"; failed=1
  fi
else
  echo "groff not found: not checked with groff"
fi

if command -v mandoc >/dev/null; then
  checked=1
  if ! messages=$(mandoc -T lint "$page" 2>&1) || [[ -n $messages ]]; then
    echo "mandoc -T lint:"; echo "$messages"; failed=1
  fi
else
  echo "mandoc not found: not checked with mandoc"
fi

# The NAME line is what whatis and apropos index.
if command -v lexgrog >/dev/null && ! lexgrog "$page" >/dev/null; then
  echo "lexgrog cannot read the NAME section"; failed=1
fi

if ((!checked)); then
  echo "neither groff nor mandoc found: skipped"
  exit 77
fi
exit $failed
