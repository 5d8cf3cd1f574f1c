#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program from its program folder build/app/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${VORLA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$build_dir/app/vorla-label"
