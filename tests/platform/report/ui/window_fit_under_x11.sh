#!/usr/bin/env bash
# The designer's and the preview's default sizes on a 1366 x 768 screen with a window manager, whose title
# bars and borders the windows must leave room for.
# Usage: window_fit_under_x11.sh <test_report_windows> <source dir> <build dir>
set -euo pipefail
tests=$1 source_dir=$2 binary_dir=$3
exec xvfb-run -a -s "-screen 0 1366x768x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null" EXIT
  sleep 1
  QT_QPA_PLATFORM=xcb VORLA_SOURCE_DIR="$2" VORLA_BINARY_DIR="$3" "$1" --gtest_filter="WindowFit.*"
' _ "$tests" "$source_dir" "$binary_dir"
