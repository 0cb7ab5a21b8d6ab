#!/usr/bin/env python3
"""Writes the game's flag sprites: one per country of the country table, taken from the pinned
flag package (tools/art/flags/package.json), with the colour corrections below, each framed
with the rim and rounding of the sprite set; and the placeholder flag, drawn by gen_sprites.py.

    make_flags.py --table cc.txt --package DIR --placeholder FILE --out DIR

The package's files stay as they are: the frame is added around them here. A country without
a flag in the package gets the placeholder, with a warning; a correction that no longer finds
its colour stops the run, because the package has changed and the table must be looked at.
"""
import argparse
import pathlib
import re
import shutil
import sys

WIDTH, HEIGHT = 120, 90       # art::kFlagWidth, art::kFlagHeight
RIM = 4                       # the ink rim of the set (4.5 % of a target's side)
RADIUS = 13                   # corners rounded like the level buttons, for the flag's height
INK = "#141533"

# Colours the package draws differently from the country's published flag specification: the
# package's value as written in its file, then the specified one. docs/art.md lists them.
RECOLOUR = {
    "al": {"red": "#e41e20"},
    "ao": {"red": "#cc092f"},
    "au": {"#00008B": "#012169", "red": "#e4002b"},
    "aw": {"#39c": "#418fde", "#ff0": "#fbe122"},
    "ba": {"#009": "#002395", "#FC0": "#fecb00"},
    "bf": {"#de0000": "#ef2b2d", "#35a100": "#009e49", "#fff300": "#fcd116"},
    "bj": {"#319400": "#008751", "#ffd600": "#fcd116", "#de2110": "#e8112d"},
    "bm": {"#006": "#012169"},
    "cf": {"#00f": "#003082", "#009a00": "#289728", "#ff0": "#ffce00", "red": "#d21034"},
    "cg": {"#00ca00": "#009543", "#ff0": "#fbde4a", "red": "#dc241f"},
    "ck": {"#006": "#012169"},
    "co": {"#ffe800": "#fcd116", "#00148e": "#003893", "#da0010": "#ce1126"},
    "cr": {"#0000b4": "#002b7f", "#d90000": "#ce1126"},
    "de": {"red": "#dd0000", "#fc0": "#ffce00"},
    "dj": {"#69f": "#6ab2e7", "#0c0": "#12ad2b", "red": "#d7141a"},
    "ee": {"#1791ff": "#0072ce"},
    "ga": {"#36a100": "#009e60", "#ffe700": "#fcd116", "#006dbc": "#3a75c4"},
    "gm": {"red": "#ce1126", "#009": "#0c1c8c", "#090": "#3a7728"},
    "gn": {"red": "#ce1126", "#ff0": "#fcd116", "#090": "#009460"},
    "gs": {"#006": "#012169"},
    "gy": {"#399408": "#009e49", "#ffde08": "#fcd116", "#de2110": "#ce1126"},
    "hm": {"#00008B": "#012169", "red": "#e4002b"},
    "hu": {"#d43516": "#cd2a3e", "#388d00": "#436f4d"},
    "jm": {"#090": "#009b3a", "#fc0": "#fed100"},
    "jo": {"red": "#ce1126", "#090": "#007a3d"},
    "kg": {"red": "#e8112d"},
    "kn": {"#35a100": "#009e49", "#c70000": "#ce1126", "#ffe900": "#fcd116"},
    "kw": {"#00d941": "#007a3d", "#f31830": "#ce1126"},
    "ky": {"#006": "#012169"},
    "lr": {"#c00": "#bf0a30", "#006": "#002868"},
    "ml": {"#009a00": "#14b53a", "#ff0": "#fcd116", "red": "#ce1126"},
    "mz": {"red": "#d21034", "#009a00": "#007168", "#ffca00": "#fce100"},
    "na": {"#3662a2": "#003580", "#c70000": "#d21034", "#38a100": "#009543", "#ffe700": "#ffce00"},
    "np": {"#ce0000": "#dc143c", "#000063": "#003893"},
    "pa": {"#0000ab": "#005293", "#db0000": "#d21034", "#d80000": "#d21034"},
    "pg": {"red": "#ce1126", "#fc0": "#fcd116"},
    "sb": {"#0000d6": "#0051ba", "#006000": "#215b33", "#fc0": "#fcd116"},
    "sd": {"red": "#d21034", "#009a00": "#007229"},
    "sg": {"#df0000": "#ef3340"},
    "sl": {"#00cd00": "#1eb53a", "#0000cd": "#0072c6"},
    "sn": {"#0b7226": "#00853f", "#ff0": "#fdef42", "#bc0000": "#e31b23"},
    "tg": {"#118600": "#006a4e", "#ffe300": "#ffce00", "#d80000": "#d21034"},
    "tz": {"#090": "#1eb53a", "#09f": "#00a3dd", "#ff0": "#fcd116"},
    "vc": {"#0058aa": "#0072c6", "#f4f100": "#fcd116", "#199a00": "#009e60"},
    "vg": {"#006": "#012169"},
    "ye": {"#f10600": "#ce1126"},
}

PAINT = re.compile(r'\b(fill|stroke|stop-color)="([^"]*)"')
ROOT = re.compile(r"<svg\b([^>]*)>", re.S)
SIZE_ATTR = re.compile(r'\s(?:width|height|x|y|id|preserveAspectRatio)="[^"]*"')


def recolour(code, text):
    fixes = RECOLOUR.get(code, {})
    found = set()

    def swap(m):
        for old, new in fixes.items():
            if m.group(2).lower() == old.lower():
                found.add(old)
                return f'{m.group(1)}="{new}"'
        return m.group(0)

    text = PAINT.sub(swap, text)
    missing = set(fixes) - found
    if missing:
        raise ValueError(f"{code}: the package no longer paints {', '.join(sorted(missing))}")
    return text


def framed(text):
    """The flag drawn inside the sprite's rounded rectangle, with the ink rim over its edge."""
    text = re.sub(r"<\?xml.*?\?>|<!DOCTYPE.*?>|<!--.*?-->", "", text, flags=re.S)
    root = ROOT.search(text)
    end = text.rfind("</svg>")
    if not root or end < root.end():
        raise ValueError("not an SVG document")
    attrs = SIZE_ATTR.sub("", root.group(1))
    if "viewBox" not in attrs:
        raise ValueError("no viewBox")
    x, y, w, h = RIM / 2, RIM / 2, WIDTH - RIM, HEIGHT - RIM
    inner = (f'<svg{attrs} x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" preserveAspectRatio="none">'
             f"{text[root.end():end]}</svg>")
    box = f'x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{RADIUS}"'
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">'
            f'<defs><clipPath id="spin-flag-shape"><rect {box}/></clipPath></defs>'
            f'<g clip-path="url(#spin-flag-shape)">{inner}</g>'
            f'<rect {box} fill="none" stroke="{INK}" stroke-width="{RIM}"/></svg>\n')


def country_codes(table):
    codes = []
    for line in table.read_text(encoding="utf-8").splitlines():
        m = re.match(r"([A-Z]{2})=", line)
        if m and m.group(1).lower() not in codes:
            codes.append(m.group(1).lower())
    return codes


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--table", type=pathlib.Path, required=True)
    ap.add_argument("--package", type=pathlib.Path, required=True, help="the flag package's folder")
    ap.add_argument("--placeholder", type=pathlib.Path, required=True)
    ap.add_argument("--out", type=pathlib.Path, required=True)
    args = ap.parse_args()

    args.out.mkdir(parents=True, exist_ok=True)
    placeholder = framed(args.placeholder.read_text(encoding="utf-8"))
    (args.out / "_generic.svg").write_text(placeholder, encoding="utf-8")
    shutil.copyfile(args.package / "LICENSE", args.out / "LICENSE")
    unknown = set(RECOLOUR) - set(country_codes(args.table))
    if unknown:
        print(f"corrections for countries not in the table: {', '.join(sorted(unknown))}", file=sys.stderr)
        return 1
    for code in country_codes(args.table):
        src = args.package / "flags" / "4x3" / f"{code}.svg"
        try:
            svg = framed(recolour(code, src.read_text(encoding="utf-8")))
        except OSError as e:
            print(f"warning: no flag for {code} ({e}); the placeholder stands in", file=sys.stderr)
            svg = placeholder
        except ValueError as e:
            print(f"{src}: {e}", file=sys.stderr)
            return 1
        (args.out / f"{code}.svg").write_text(svg, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
