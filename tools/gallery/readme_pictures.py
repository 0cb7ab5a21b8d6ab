#!/usr/bin/env python3
"""The README's pictures: a strip of phone-size screenshots from the gallery.

    tools/gallery/gallery.sh build/gallery        # every panel, every language
    python3 tools/gallery/readme_pictures.py build/gallery

writes docs/pictures/menus.png. Needs Pillow (Debian's python3-pil).
"""
import os
import sys

from PIL import Image

# (language, panel): the screens a player decides from, a few languages among them.
SHOTS = [("en", "main"), ("en", "levels"), ("jp", "how-to-play-targets"), ("th", "shop"), ("vi", "time-mode")]
WIDTH = 360   # a phone's width, near enough
GAP = 24


def main():
    gallery = sys.argv[1] if len(sys.argv) > 1 else "build/gallery"
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "docs", "pictures", "menus.png")
    pictures = []
    for code, panel in SHOTS:
        path = os.path.join(gallery, code, panel + ".png")
        if not os.path.exists(path):
            sys.exit(f"readme_pictures: {path} is missing; run tools/gallery/gallery.sh {gallery} first")
        shot = Image.open(path).convert("RGB")
        pictures.append(shot.resize((WIDTH, round(shot.height * WIDTH / shot.width)), Image.LANCZOS))
    height = max(p.height for p in pictures)
    strip = Image.new("RGB", (len(pictures) * WIDTH + (len(pictures) - 1) * GAP, height), (17, 18, 54))
    for i, p in enumerate(pictures):
        strip.paste(p, (i * (WIDTH + GAP), 0))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    strip.save(out, optimize=True)
    print(out)


if __name__ == "__main__":
    main()
