#!/usr/bin/env bash
# The designer and the preview as they first open, on a real X server with a window manager (the window
# frames, the placement and the fonts an operator gets): the screenshots go to <build>/screenshots.
# Usage: screenshots_under_x11.sh <test_report_windows> <source dir> <build dir>
set -euo pipefail
tests=$1 source_dir=$2 binary_dir=$3
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null" EXIT
  sleep 1
  QT_QPA_PLATFORM=xcb VORLA_SOURCE_DIR="$2" VORLA_BINARY_DIR="$3" \
    "$1" --gtest_filter="DesignerFirstOpen.*:PreviewTest.FirstOpen*"
' _ "$tests" "$source_dir" "$binary_dir"
