#!/usr/bin/env bash
# Installs the Debian packages the game builds, runs and tests with, only when some are missing.
# Further packages named on the command line are installed with them (scripts/coverage.sh
# asks for gcovr, which nothing else needs).
set -euo pipefail
packages=(
  "$@"
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libharfbuzz-dev
  libbox2d-dev libsqlite3-dev nlohmann-json3-dev libcli11-dev
  librsvg2-dev libcairo2-dev libthai-dev libpixman-1-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-noto-core fonts-dejavu-core
  iso-codes libicu-dev
  libcpp-httplib-dev libsodium-dev libutf8proc-dev libgeoip-dev geoip-database
  libpq-dev libhiredis-dev postgresql redis-server
  libboost-dev zlib1g-dev libbrotli-dev libzstd-dev nginx-light
  xvfb clang-format
  clang libclang-rt-14-dev # the fuzzers (scripts/fuzz.sh)
  appstream lintian dpkg-dev help2man systemd # the packages and their checks (scripts/package.sh)
)
# The flag package is installed from npm by the build; Debian's npm brings Node.js with it. A
# Node.js installed otherwise comes with its own npm, which serves as well.
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
