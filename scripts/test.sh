#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test.
#   scripts/test.sh              plain build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/;
#                                any report of either fails the test that caused it
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_args=()
if [[ "${1:-}" == "--sanitize" ]]; then
  export VORLA_BUILD_DIR=${VORLA_BUILD_DIR:-$root/build-sanitize}
  export VORLA_BUILD_TYPE=${VORLA_BUILD_TYPE:-RelWithDebInfo}
  build_args=(-DVORLA_SANITIZE=ON)
  # Leaks are not checked: Qt's platform plugins and fontconfig keep memory until the process ends.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
elif [[ $# -gt 0 ]]; then
  echo "usage: $0 [--sanitize]" >&2
  exit 2
fi
build_dir=${VORLA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "${build_args[@]}"
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
