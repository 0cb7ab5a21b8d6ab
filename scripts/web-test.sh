#!/usr/bin/env bash
# The browser tests: builds the game for the browser (the libraries are built once and kept in
# build-web/deps), installs Debian's Chromium and the pinned puppeteer-core (web/tests's lock
# file), and plays the game in headless Chromium (web/tests/*.test.js). The screenshot test
# compares with the desktop build's build/spinshot, and the leaderboard test plays against
# build/server/spinshot-server (./test.sh builds both; $SPIN_DESKTOP_BINARY, $SPIN_SERVER_BINARY).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing Debian's Chromium"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends chromium
fi
./web.sh --build-only
# Exactly the lock file's versions, their checksums checked; the browser is Debian's, so no
# install script needs to run (it would download one).
if [ ! -f web/tests/node_modules/.package-lock.json ] ||
    [ web/tests/package-lock.json -nt web/tests/node_modules/.package-lock.json ]; then
    (cd web/tests && npm ci --ignore-scripts --no-audit --no-fund --prefer-offline)
fi
cd web/tests
node --test --test-concurrency=1 ./*.test.js
