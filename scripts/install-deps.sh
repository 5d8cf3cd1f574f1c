#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build, run and test.
# With --bench it also installs what the benchmarks compare against.
set -euo pipefail

build_packages=(
  g++ lld cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qt6-qpa-plugins libqt6svg6
  libcups2-dev libsqlite3-dev sqlite3 libzip-dev zlib1g-dev libcurl4-openssl-dev libssl-dev libsodium-dev
  rapidjson-dev libxlsxwriter-dev libfreexl-dev libgif-dev libx11-dev libxcb1-dev libxss-dev
  fonts-noto-cjk qt6-translations-l10n desktop-file-utils xdg-utils python3
)
test_packages=(
  libgtest-dev libgmock-dev libjpeg-dev
  libzxing-dev zint zbar-tools dmtx-utils python3-segno
  python3 python3-aiosmtpd python3-pyftpdlib python3-openssl python3-openpyxl python3-xlrd python3-xlwt libreoffice-calc-nogui
  python3-lunardate
  openssl poppler-utils file xvfb xauth xdotool xclip imagemagick openbox cups
)
bench_packages=(libbenchmark-dev libzint-dev glabels zip linux-perf)

packages=("${build_packages[@]}" "${test_packages[@]}")
[[ "${1:-}" == "--bench" ]] && packages+=("${bench_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
