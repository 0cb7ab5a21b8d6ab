#!/usr/bin/env python3
"""The README's pictures, from the gallery: a strip of tall-phone screenshots and a pair of
landscape-desktop ones.

    tools/gallery/gallery.sh --size 390x844 --size 1366x768 build/gallery
    python3 tools/gallery/readme_pictures.py build/gallery

writes docs/pictures/phone.png and docs/pictures/desktop.png. Needs Pillow (Debian's
python3-pil).
"""
import os
import sys

from PIL import Image

BACKGROUND = (17, 18, 54)
GAP = 24
# (window, language, panel, width in the picture): the screens a player decides from, a few
# languages among them.
PICTURES = {
    "phone.png": [("390x844", "en", "main", 300), ("390x844", "en", "levels", 300),
                  ("390x844", "jp", "how-to-play-targets", 300), ("390x844", "th", "shop", 300),
                  ("390x844", "vi", "country", 300)],
    "desktop.png": [("1366x768", "en", "main", 760), ("1366x768", "in", "play", 760)],
}


def strip(gallery, shots):
    pictures = []
    for size, code, panel, width in shots:
        path = os.path.join(gallery, size, code, panel + ".png")
        if not os.path.exists(path):
            sys.exit(f"readme_pictures: {path} is missing; run tools/gallery/gallery.sh --size {size} {gallery}")
        shot = Image.open(path).convert("RGB")
        pictures.append(shot.resize((width, round(shot.height * width / shot.width)), Image.LANCZOS))
    height = max(p.height for p in pictures)
    out = Image.new("RGB", (sum(p.width for p in pictures) + GAP * (len(pictures) - 1), height), BACKGROUND)
    x = 0
    for p in pictures:
        out.paste(p, (x, (height - p.height) // 2))
        x += p.width + GAP
    return out


def main():
    gallery = sys.argv[1] if len(sys.argv) > 1 else "build/gallery"
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "docs", "pictures")
    os.makedirs(folder, exist_ok=True)
    for name, shots in PICTURES.items():
        path = os.path.join(folder, name)
        strip(gallery, shots).save(path, optimize=True)
        print(path)


if __name__ == "__main__":
    main()
