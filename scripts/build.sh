#!/usr/bin/env bash
# Configures and builds the program and its tests in build/ (the program folder is build/app/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VORLA_BUILD_DIR:-$root/build}
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VORLA_BUILD_TYPE:-Release}" "$@" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
