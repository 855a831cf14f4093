#!/usr/bin/env bash
# Makes docs/screenshot/xterm.png, urxvt.png and lxterminal.png, the README's pictures of the
# re-roll in real terminal emulators: runs the emulator tests' turn (each emulator as it
# starts by default, under its own virtual X server), which leaves each window's pixels
# there. Usage: docs/screenshot/make_emulator_screenshots.sh [path/to/build]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../../build}")
DALVO_EMULATOR_SHOTS=$here "$build/tests/dalvo_real_time_tests" \
  --gtest_filter='*TerminalEmulatorTest.EveryScreenOfATurnLooksAsItsRepaint/*'
