#!/usr/bin/env bash
# Writes a screenshot of every panel of the entry scene and the menu, and of the tutorial's
# stage, in every language and window shape:
#   tools/gallery/gallery.sh [--size WxH]... [OUT_DIR] [LANGUAGE...]
# OUT_DIR (default build/gallery) gets a folder per window size and in it one per language
# code, each with one PNG a panel (OUT_DIR/390x844/en/main.png). Without --size: a tall phone
# (390x844), 540x960, the design shape (1080x1920) and two landscape desktops (1366x768,
# 1920x1080). Each run is a fresh first run, played by an automation script that this file
# writes: the terms, the start-up chooser (where the language is picked), then every panel.
# The game is the one in build/ (SPINSHOT overrides it); stages come from the packaged
# assets, or the test fixtures while none ship.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
sizes=()
while [ "${1:-}" = "--size" ]; do
  [[ "${2:-}" =~ ^[0-9]+x[0-9]+$ ]] || { echo "gallery: --size takes WxH, such as 390x844" >&2; exit 2; }
  sizes+=("$2")
  shift 2
done
[ ${#sizes[@]} -gt 0 ] || sizes=(390x844 540x960 1080x1920 1366x768 1920x1080)
out="$(realpath -m "${1:-$root/build/gallery}")"
shift || true
game="${SPINSHOT:-$root/build/spinshot}"
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(en ch vi th in jp)

declare -A button=([en]=English [ch]=Chinese [vi]=Vietnamese [th]=Thai [in]=Indonesian [jp]=Japanese)
declare -A row=([en]=0 [ch]=1 [vi]=2 [th]=3 [in]=4 [jp]=5)
assets=()
[ -f "$root/build/assets/Stages/Stage1.json" ] || assets=(--assets "$root/tests/fixtures/play")

# The settings' language drop-down, on the canvas (origin in the middle, y up): its field,
# and the rows of its list, which opens below it.
dropdown_y=140
first_row_y=$((dropdown_y - 56 - 48))

for size in "${sizes[@]}"; do
for code in "${languages[@]}"; do
  name="${button[$code]:-}"
  if [ -z "$name" ]; then echo "gallery: unknown language \"$code\"" >&2; exit 2; fi
  dir="$out/$size/$code"
  data="$(mktemp -d)"
  mkdir -p "$dir"
  script="$data/gallery.txt"
  # The entry's screens are taken in English by this first run; the other languages see
  # them after the drop-down restart at the end.
  en_only() { [ "$code" = en ] && echo "$1" || true; }
  {
    cat <<SCRIPT
# the entry scene on a first run (English until a language is chosen)
wait 0.6
$(en_only "screenshot $dir/entry-terms.png")
click TermsOfService
wait 0.6
$(en_only "screenshot $dir/entry-reader.png")
click CloseText
click AcceptTerms
frames 3
$(en_only "screenshot $dir/entry-waiting.png")
wait 1
# the menu's first entry
click $name
wait 0.7
screenshot $dir/start-language.png
click ChooseStartupLanguage
wait 0.6
screenshot $dir/how-to-play.png
click PageSwitch
wait 0.6
screenshot $dir/how-to-play-targets.png
click CloseHowToPlay
wait 0.6
screenshot $dir/main.png
click Play
wait 0.6
screenshot $dir/levels.png
click Home
click SettingBtn
wait 0.6
screenshot $dir/settings.png
click TermsLink
wait 0.6
screenshot $dir/terms.png
click CloseText
click PrivacyLink
wait 0.6
screenshot $dir/privacy.png
click CloseText
click SettingBack
click LeaderboardBtn
wait 0.6
screenshot $dir/leaderboard.png
click LeaderboardBack
click LanguageBtn
wait 0.6
screenshot $dir/language.png
click CountryFlagBtn
wait 0.6
screenshot $dir/country.png
click CountryFlagBack
click LanguageBack
click Shop
wait 0.6
screenshot $dir/shop.png
click BackShop
# time mode, bought with the gems the script hands out
pref Gems 300
click CountDownMode
wait 0.6
screenshot $dir/time-mode.png
click HowToPlayTimeMode
wait 0.6
screenshot $dir/levels-time.png
click Home
wait 0.6
screenshot $dir/main-time-open.png
SCRIPT
    if [ "$code" != en ]; then
      local_row=$((first_row_y - 96 * ${row[$code]}))
      cat <<SCRIPT
# the terms in this language: asked again, through the drop-down's restart. The drop-down
# shows the language in use, whose row is no change: English first, then back to it.
click SettingBtn
wait 0.6
press 0 $dropdown_y
release 0 $dropdown_y
frames 2
press 0 $first_row_y
release 0 $first_row_y
wait 1.5
pref IsFirstTimeGameOpened 0
click SettingBtn
wait 0.6
press 0 $dropdown_y
release 0 $dropdown_y
frames 2
press 0 $local_row
release 0 $local_row
wait 0.6
screenshot $dir/entry-terms.png
click TermsOfService
wait 0.6
screenshot $dir/entry-reader.png
click CloseText
click AcceptTerms
wait 1.5
SCRIPT
    fi
    cat <<SCRIPT
# the tutorial's way in, behind the loading bar
click HowToPlayBtn
wait 0.6
click HowToPlay
frames 2
screenshot $dir/loading.png
wait 2
screenshot $dir/tutorial.png
quit
SCRIPT
  } > "$script"
  # Without adverts: the panels as laid out with no banner, where the presses above land.
  "$game" --headless --ads off --window "$size" --data-dir "$data/save" "${assets[@]}" --script "$script" \
    > "$data/log.txt" 2>&1 || {
    echo "gallery: the run for \"$code\" at $size failed:" >&2
    tail -5 "$data/log.txt" >&2
    exit 1
  }
  # A stage in play, on the save the first run left (its language, its tutorial done).
  printf 'wait 1.5\nscreenshot %s\nquit\n' "$dir/play.png" > "$data/play.txt"
  "$game" --headless --ads off --window "$size" --data-dir "$data/save" "${assets[@]}" --stage 2 \
    --script "$data/play.txt" > "$data/log.txt" 2>&1 || {
    echo "gallery: the stage for \"$code\" at $size failed:" >&2
    tail -5 "$data/log.txt" >&2
    exit 1
  }
  rm -rf "$data"
  echo "gallery: $dir"
done
done
