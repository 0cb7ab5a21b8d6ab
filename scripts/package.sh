#!/usr/bin/env bash
# The Debian packages of the game and of its leaderboard server.
#
#   scripts/package.sh                  builds both for /usr with Debian's build flags in
#                                       build-package, makes the .deb files there with cpack
#                                       and checks them with lintian (no errors allowed)
#   scripts/package.sh --install-test   the same, then installs both packages, starts each
#                                       (the game headless for a few frames, the server on a
#                                       private port) and purges them, checking what is left
#
# The install test needs root (dpkg). Without it the test is skipped with a message, unless
# SPIN_PACKAGE_TEST_MUST_RUN is set, as .ci/run sets it: then it fails. SPIN_WERROR=ON makes
# warnings errors in the package build too (CI), so that the Release build stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build-package
scripts/deps.sh

# Debian's hardening flags, as a Debian package build gets them (cmake reads no CPPFLAGS).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DSPIN_GAME_INSTALL_DIR=games \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DSPIN_BENCH=OFF -DSPIN_WERROR="${SPIN_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target spinshot spinshot-server spin_package_docs
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
mapfile -t debs < <(ls "$build"/spinshot_*.deb "$build"/spinshot-server_*.deb)
[ ${#debs[@]} -eq 2 ] || { echo "package.sh: cpack made ${#debs[@]} packages, not 2" >&2; exit 1; }
printf 'package.sh: %s\n' "${debs[@]}"
lintian --fail-on error "${debs[@]}"

[ "${1:-}" = "--install-test" ] || exit 0
if [ "$(id -u)" -ne 0 ]; then
  if [ -n "${SPIN_PACKAGE_TEST_MUST_RUN:-}" ]; then
    echo "package.sh: the install test needs root, and SPIN_PACKAGE_TEST_MUST_RUN says it must run" >&2
    exit 1
  fi
  echo "package.sh: SKIPPED the install test: installing packages needs root"
  exit 0
fi

fail() {
  echo "package.sh: install test: $*" >&2
  exit 1
}
# One install test at a time on a machine, and never over an install of someone's own.
exec 9>/var/lock/spinshot-package-test.lock
flock 9
for p in spinshot spinshot-server; do
  ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" ||
    fail "$p is installed on this machine already; the test would replace and remove it"
done
scratch=$(mktemp -d)
server=
purge() { DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=300 spinshot spinshot-server >/dev/null 2>&1 || true; }
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  purge
  rm -rf "$scratch"
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 --no-install-recommends \
  "${debs[@]/#/$root/}" >"$scratch/apt.log" 2>&1 || fail "installing failed: $(cat "$scratch/apt.log")"
dpkg-query -L spinshot spinshot-server | sort -u >"$scratch/files"

# What a desktop looks for.
[ -x /usr/games/spinshot ] || fail "no /usr/games/spinshot"
[ -f /usr/share/applications/spinshot.desktop ] || fail "no desktop entry"
[ -f /usr/share/man/man6/spinshot.6.gz ] || fail "no manual page"
metainfo=/usr/share/metainfo/com.spinshot.game.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream file beside the desktop entry"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$(appstreamcli validate --no-net "$metainfo")"

# The server, as its unit starts it, on a port of its own and a board in the scratch folder.
unit=$(grep '/systemd/system/spinshot-server\.service$' "$scratch/files") || fail "no systemd unit"
systemd-analyze verify "$unit" 2>"$scratch/verify.log" || fail "the unit does not verify: $(cat "$scratch/verify.log")"
read -r -a command < <(sed -n 's/^ExecStart=//p' "$unit")
[ -x "${command[0]}" ] || fail "the unit starts ${command[0]}, which is not installed"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${command[0]}" --listen "127.0.0.1:$port" --store "sqlite:$scratch/board.db" 2>"$scratch/server.log" &
server=$!
# The health check answers 200 once the store is open.
python3 - "$port" <<'PY' || fail "the installed server did not answer on port $port: $(cat "$scratch/server.log")"
import sys, time, urllib.request
for _ in range(100):
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{sys.argv[1]}/v1/health", timeout=2) as answer:
            sys.exit(0 if answer.status == 200 else 1)
    except OSError:
        time.sleep(0.1)
sys.exit(1)
PY

# The game, from its installed files alone, through the terms to the menu, which logs in to
# the installed server: its HTTP module is found where the package put it.
printf 'wait 1\nclick AcceptTerms\nwait 6\nframes 10\nscreenshot %s/shot.png\nquit\n' "$scratch" >"$scratch/run.txt"
XDG_CACHE_HOME=$scratch/cache /usr/games/spinshot --headless --data-dir "$scratch/data" \
  --server "http://127.0.0.1:$port" --script "$scratch/run.txt" 2>"$scratch/game.log" ||
  fail "the installed game did not run: $(cat "$scratch/game.log")"
! grep -q '^error' "$scratch/game.log" || fail "the installed game logged errors: $(grep '^error' "$scratch/game.log")"
[ -s "$scratch/shot.png" ] || fail "the installed game drew nothing"
players=$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM players").fetchone()[0])' "$scratch/board.db")
[ "$players" = 1 ] || fail "the game's login did not reach the installed server: $(cat "$scratch/game.log")"
kill -TERM "$server"
wait "$server" || fail "the server did not stop cleanly on SIGTERM: $(cat "$scratch/server.log")"
server=

# Purged, nothing of either package is left: no file, no unit link, no state of dpkg.
purge
for p in spinshot spinshot-server; do
  ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "installed" || fail "$p is still installed"
done
while read -r f; do
  [ -d "$f" ] || [ ! -e "$f" ] || fail "$f is left after the purge"
done <"$scratch/files"
for link in /etc/systemd/system/spinshot-server.service /etc/systemd/system/multi-user.target.wants/spinshot-server.service; do
  [ ! -e "$link" ] && [ ! -L "$link" ] || fail "$link is left after the purge"
done
echo "package.sh: both packages installed, started and purged cleanly"
