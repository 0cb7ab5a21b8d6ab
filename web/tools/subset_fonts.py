#!/usr/bin/env python3
"""Cuts Debian's Noto Sans CJK collections down to the characters that the language tables
write, for the browser build's download.

    subset_fonts.py --face 0=FILE,FILE... --face 2=FILE,... --out DIR FONT.ttc...

Each face listed stays at its index (the text code picks faces by index) and keeps only the
glyphs of the characters of its FILEs, of printable ASCII, and what shaping them needs: the
Japanese face (0) what the Japanese tables write, the Chinese one (2) what every other table
writes (a language's own name in its own script, on every language's chooser). A face before
the last one listed but not listed itself is a copy of the first, sharing its tables."""
import argparse
import os

from fontTools import subset
from fontTools.ttLib import TTCollection


def characters(files):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for name in files:
        with open(name, encoding="utf-8") as f:
            chars.update(f.read())
    return "".join(sorted(c for c in chars if c.isprintable()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--face", action="append", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("fonts", nargs="+")
    args = parser.parse_args()
    faces = {}
    for face in args.face:
        index, files = face.split("=", 1)
        faces[int(index)] = characters(files.split(","))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_bounds = True
    os.makedirs(args.out, exist_ok=True)
    for font in args.fonts:
        collection = TTCollection(font)
        kept = {}
        for index, text in faces.items():
            face = collection.fonts[index]
            subsetter = subset.Subsetter(options)
            subsetter.populate(text=text)
            subsetter.subset(face)
            kept[index] = face
        first = kept[min(kept)]
        collection.fonts = [kept.get(i, first) for i in range(max(kept) + 1)]
        collection.save(os.path.join(args.out, os.path.basename(font)), shareTables=True)


if __name__ == "__main__":
    main()
