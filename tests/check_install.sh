#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop looks for there: the
# binary and its assets, the desktop entry and the application icon under the icon theme's
# names, and beside the entry the AppStream file that software centres read. Then starts the
# installed game once.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install: $*" >&2; exit 1; }
entry=$prefix/share/applications/spinshot.desktop
[ -x "$prefix/bin/spinshot" ] || fail "no bin/spinshot"
[ -f "$entry" ] || fail "no desktop entry at share/applications/spinshot.desktop"
head -n1 "$entry" | grep -qx '\[Desktop Entry\]' || fail "the desktop entry does not start with its group"
for key in 'Type=Application' 'Name=Spinshot' 'Exec=spinshot' 'Icon=spinshot' 'Categories=Game;.*'; do
  grep -qx "$key" "$entry" || fail "the desktop entry lacks $key"
done
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi
metainfo=$prefix/share/metainfo/com.spinshot.game.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream file at share/metainfo/com.spinshot.game.metainfo.xml"
grep -q '<launchable type="desktop-id">spinshot.desktop</launchable>' "$metainfo" ||
  fail "the AppStream file does not name the desktop entry"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$(appstreamcli validate --no-net "$metainfo")"
[ -f "$prefix/share/icons/hicolor/scalable/apps/spinshot.svg" ] || fail "no scalable icon"
for size in 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/spinshot.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header holds the width and height as big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done
[ -f "$prefix/share/spinshot/assets/Desktop/spinshot.png" ] || fail "no window icon among the assets"
# The HTTP client, opened when a board on a server is first reached.
[ -f "$prefix/lib/spinshot/modules/libspinshot-http.so" ] || fail "no lib/spinshot/modules/libspinshot-http.so"

# The installed game finds its assets by itself.
data=$(mktemp -d)
trap 'rm -rf "$prefix" "$data"' EXIT
printf 'frames 2\nscreenshot %s/shot.png\nquit\n' "$data" >"$data/run.txt"
"$prefix/bin/spinshot" --headless --data-dir "$data" --script "$data/run.txt" 2>"$data/log" ||
  fail "the installed game did not run: $(cat "$data/log")"
! grep -q '^error' "$data/log" || fail "the installed game logged errors: $(grep '^error' "$data/log")"
[ -s "$data/shot.png" ] || fail "the installed game drew nothing"
