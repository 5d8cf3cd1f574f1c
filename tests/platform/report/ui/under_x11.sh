#!/usr/bin/env bash
# Report window tests on a real X server with a window manager (the window frames, the placement and the
# fonts an operator gets), on a screen of the given size.
# Usage: under_x11.sh <screen WxH> <gtest filter> <test program> <source dir> <build dir>
set -euo pipefail
screen=$1 filter=$2 tests=$3 source_dir=$4 binary_dir=$5
exec xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null" EXIT
  sleep 1
  QT_QPA_PLATFORM=xcb VORLA_SOURCE_DIR="$3" VORLA_BINARY_DIR="$4" "$2" --gtest_filter="$1"
' _ "$filter" "$tests" "$source_dir" "$binary_dir"
