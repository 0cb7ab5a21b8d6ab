#!/usr/bin/env bash
# Builds the game for the browser (the libraries too, on a first run) into build-web/ and
# serves it on 127.0.0.1 (port 8000, or $SPIN_WEB_PORT): open the address it prints.
#
#   ./web.sh               build and serve
#   ./web.sh --build-only  build only
set -euo pipefail
cd "$(dirname "$0")"
scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$(( $(nproc) > 8 ? 8 : $(nproc) ))"
[ "${1:-}" = "--build-only" ] && exit 0
exec /usr/bin/python3 web/serve.py build-web --port "${SPIN_WEB_PORT:-8000}"
