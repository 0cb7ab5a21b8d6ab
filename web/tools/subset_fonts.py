#!/usr/bin/env python3
"""Cuts Debian's Noto Sans CJK collections down to the characters that the language tables
use, for the browser build's download.

    subset_fonts.py --text FILE... --faces 0,2 --out DIR FONT.ttc...

The faces listed (Japanese and Simplified Chinese) stay at their index, since the text code
picks faces by index, and keep only the glyphs of the characters of the FILEs, of printable
ASCII, and what shaping them needs; a face before the last one listed but not listed itself
is a copy of the first one, and shares its tables in the file."""
import argparse
import os

from fontTools import subset
from fontTools.ttLib import TTCollection


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--text", nargs="+", required=True)
    parser.add_argument("--faces", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for name in args.text:
        with open(name, encoding="utf-8") as f:
            chars.update(f.read())
    text = "".join(sorted(c for c in chars if c.isprintable()))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_bounds = True
    os.makedirs(args.out, exist_ok=True)
    for font in args.fonts:
        collection = TTCollection(font)
        wanted = [int(i) for i in args.faces.split(",")]
        kept = {}
        for i in wanted:
            face = collection.fonts[i]
            subsetter = subset.Subsetter(options)
            subsetter.populate(text=text)
            subsetter.subset(face)
            kept[i] = face
        collection.fonts = [kept.get(i, kept[wanted[0]]) for i in range(max(wanted) + 1)]
        collection.save(os.path.join(args.out, os.path.basename(font)), shareTables=True)


if __name__ == "__main__":
    main()
