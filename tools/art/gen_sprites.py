#!/usr/bin/env python3
"""Writes the game's vector sprites into assets/Sprites/.

The sprites are families of the same few shapes (a glossy body with a dark rim, a soft glow
made of a radial gradient, white glyphs with round caps), so they are drawn here from one set
of helpers and one palette; docs/art.md is the style sheet these constants follow. The SVG
files are committed: edit this script and run it again, or hand-edit a file and leave it out
of SPRITES below.

    python3 tools/art/gen_sprites.py            # rewrite every sprite
    python3 tools/art/gen_sprites.py Ui/Logo    # rewrite only the named ones

Besides the sprites it draws the placeholder flag, tools/art/flags/Placeholder.svg, which the
flag build frames like every flag.
"""
import math
import pathlib
import random
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "Sprites"

# ---------------------------------------------------------------- palette (docs/art.md)
INK = "#141533"          # rims, outlines, glyph shadows
WHITE = "#ffffff"
MUTED = "#b8c4ff"

GREEN = ("#a8ffcb", "#34e07a", "#0f8a48")     # points
GOLD = ("#fff3a6", "#ffc933", "#c77d12")      # gems
ORANGE = ("#ffc894", "#ff7a1a", "#b8440a")    # two-hit targets
HAZARD = ("#5a5470", "#2a2540", "#110e1f")    # hazard hub
RED = ("#ff9aa8", "#ff3d5a", "#a3122c")       # hazard core and spikes
VIOLET = ("#dcc6ff", "#9b5cff", "#5326b0")    # ball trap
CYAN = ("#c9f6ff", "#3fd8ff", "#127fb8")      # ball, launcher, clock
WALL = ("#dfe4ff", "#8c9bff", "#3d46b8")      # rings and walls
BLUE = ("#9cc8ff", "#3d8bff", "#1a4fc2")      # ui: neutral actions
PINK = ("#ffb3d1", "#ff4f8b", "#b01a56")      # ui: close, video
TEAL = ("#a6fff0", "#1fd1b5", "#0b7a70")      # ui: leaderboard
GREY = ("#c3c8dd", "#7a809e", "#434862")      # ui: locked, unavailable
SILVER = ("#ffffff", "#c9d4e6", "#7d8aa3")
BRONZE = ("#ffd2ad", "#e0884a", "#8f4a1b")
PANEL = ("#2c2f6e", "#1d1f4d", "#111236")

STROKE_RIM = 0.045        # rim width as a share of the sprite size
GLYPH = 11                # glyph stroke on the 100-unit glyph grid


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, stem):
        self.n += 1
        return f"{stem}{self.n}"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        gid = self.uid("g")
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in stops)
        u = f' gradientUnits="{units}"' if units else ""
        self.defs.append(f'<linearGradient id="{gid}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" y2="{fmt(y2)}"{u}>{s}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, units=None):
        gid = self.uid("r")
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in stops)
        u = f' gradientUnits="{units}"' if units else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{u}>{s}</radialGradient>')
        return f"url(#{gid})"

    def clip(self, inner):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}">{inner}</clipPath>')
        return f"url(#{cid})"

    def add(self, text):
        self.body.append(text)

    def text(self):
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">{defs}{"".join(self.body)}</svg>\n')


def glow(s, cx, cy, r, color, strength=0.55):
    fill = s.radial([(0, color, strength), (0.45, color, strength * 0.45), (1, color, 0)])
    s.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}"/>')


def body_fill(s, pal):
    return s.linear([(0, pal[0], 1), (0.45, pal[1], 1), (1, pal[2], 1)])


def mix(a, b, t):
    """The colour t of the way from a to b (both "#rrggbb")."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def target_fill(s, pal):
    # Stage objects stay light from top to bottom (the dark tone only as a lip), so that they
    # keep their contrast on the brightest part of every background.
    return s.linear([(0, pal[0], 1), (0.55, mix(pal[0], pal[1], 0.5), 1), (1, pal[1], 1)])


def gloss(s, cx, cy, rx, ry, alpha=0.45):
    fill = s.linear([(0, WHITE, alpha), (1, WHITE, 0)])
    s.add(f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{fill}"/>')


def poly(points):
    return "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + " Z"


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(cx, cy, r_out, r_in, n=5, rot=-90):
    return poly(star_points(cx, cy, r_out, r_in, n, rot))


# ---------------------------------------------------------------- targets
def disc(s, cx, cy, r, pal, rim=None):
    rim = rim if rim is not None else s.w * STROKE_RIM
    s.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{target_fill(s, pal)}" stroke="{INK}" stroke-width="{fmt(rim)}"/>')
    gloss(s, cx, cy - r * 0.42, r * 0.6, r * 0.34)


def green_point(s):
    c = s.w / 2
    glow(s, c, c, c, GREEN[1], 0.5)
    disc(s, c, c, s.w * 0.34, GREEN)
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.1)}" fill="{WHITE}" fill-opacity="0.9"/>')


def ringed_point(s, pal, lit):
    # Two-hit point: a dot inside a thick ring, so it reads as "two layers" without colour.
    c = s.w / 2
    glow(s, c, c, c, pal[1], 0.85 if lit else 0.45)
    r = s.w * 0.36
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(r)}" fill="{target_fill(s, pal)}" stroke="{INK}" stroke-width="{fmt(s.w * STROKE_RIM)}"/>')
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(r * 0.53)}" fill="none" stroke="{INK}" stroke-width="{fmt(r * 0.09)}"/>')
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(r * 0.48)}" fill="{target_fill(s, pal)}"/>')
    gloss(s, c, c - r * 0.5, r * 0.62, r * 0.26, 0.55)
    if lit:
        s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(r * 0.2)}" fill="{WHITE}"/>')


def gem_path(cx, cy, w, h):
    # Brilliant cut seen from the side: flat table, wide girdle, point at the bottom.
    t = h * 0.32
    return poly([(cx - w * 0.28, cy - h / 2), (cx + w * 0.28, cy - h / 2), (cx + w / 2, cy - h / 2 + t),
                 (cx, cy + h / 2), (cx - w / 2, cy - h / 2 + t)])


def gem_facets(s, cx, cy, w, h, pal):
    t = h * 0.32
    top, gird = cy - h / 2, cy - h / 2 + t
    light = f'fill="{pal[0]}" fill-opacity="0.75"'
    dark = f'fill="{pal[2]}" fill-opacity="0.55"'
    s.add(f'<path d="{poly([(cx - w * 0.28, top), (cx - w * 0.1, gird), (cx - w / 2, gird)])}" {light}/>')
    s.add(f'<path d="{poly([(cx - w * 0.1, gird), (cx + w * 0.1, gird), (cx, cy + h / 2)])}" {light}/>')
    s.add(f'<path d="{poly([(cx + w * 0.28, top), (cx + w / 2, gird), (cx + w * 0.1, gird)])}" {dark}/>')
    s.add(f'<path d="{poly([(cx + w * 0.1, gird), (cx + w / 2, gird), (cx, cy + h / 2)])}" {dark}/>')
    s.add(f'<path d="M{fmt(cx - w / 2)},{fmt(gird)} H{fmt(cx + w / 2)}" stroke="{WHITE}" stroke-opacity="0.5" stroke-width="{fmt(w * 0.025)}"/>')


def gem(s, cx, cy, size, pal, rim_scale=1.0):
    w, h = size, size * 0.86
    s.add(f'<path d="{gem_path(cx, cy, w, h)}" fill="{target_fill(s, pal)}" stroke="{INK}" '
          f'stroke-width="{fmt(s.w * STROKE_RIM * rim_scale)}" stroke-linejoin="round"/>')
    gem_facets(s, cx, cy, w, h, pal)
    s.add(f'<path d="M{fmt(cx - w * 0.2)},{fmt(cy - h * 0.42)} L{fmt(cx - w * 0.05)},{fmt(cy - h * 0.42)}" '
          f'stroke="{WHITE}" stroke-width="{fmt(w * 0.06)}" stroke-linecap="round" stroke-opacity="0.9"/>')


def diamond(s):
    c = s.w / 2
    glow(s, c, c, c, GOLD[1], 0.5)
    gem(s, c, c + s.w * 0.02, s.w * 0.7, GOLD)


def framed_gem(s, pal, lit):
    # Two-hit gem: the gem sits in a second, outer outline.
    c = s.w / 2
    glow(s, c, c, c, pal[1], 0.85 if lit else 0.45)
    w, h = s.w * 0.84, s.w * 0.72
    # The gap between the two outlines is dark and see-through, so it reads as a gap.
    s.add(f'<path d="{gem_path(c, c + s.w * 0.02, w, h)}" fill="{INK}" fill-opacity="0.7" stroke="{mix(pal[0], pal[1], 0.5) if not lit else pal[0]}" '
          f'stroke-width="{fmt(s.w * 0.05)}" stroke-linejoin="round"/>')
    gem(s, c, c + s.w * 0.03, s.w * 0.56, pal, 0.7)
    if lit:
        s.add(f'<path d="{gem_path(c, c + s.w * 0.02, w, h)}" fill="none" stroke="{WHITE}" stroke-opacity="0.7" '
              f'stroke-width="{fmt(s.w * 0.018)}" stroke-linejoin="round"/>')


def black_point(s):
    # Hazard: a spiked mine, the brightest thing on the stage so that it is seen first: pale
    # spikes with an ink rim around a dark hub with a red core. The spikes carry the meaning
    # without colour, the lightness carries it in grayscale and at phone size.
    c = s.w / 2
    glow(s, c, c, c, RED[1], 0.55)
    spikes = s.radial([(0, WHITE, 1), (0.66, WHITE, 1), (0.84, "#ffe1e6", 1), (1, RED[0], 1)])
    pts = star_points(c, c, s.w * 0.49, s.w * 0.3, n=8, rot=-90)
    s.add(f'<path d="{poly(pts)}" fill="{spikes}" stroke="{INK}" stroke-width="{fmt(s.w * 0.032)}" stroke-linejoin="round"/>')
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.17)}" fill="{RED[1]}" stroke="{INK}" stroke-width="{fmt(s.w * 0.03)}"/>')
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.11)}" fill="{body_fill(s, HAZARD)}"/>')
    core = s.radial([(0, RED[0], 1), (0.6, RED[1], 1), (1, RED[2], 1)])
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.065)}" fill="{core}"/>')
    gloss(s, c, c - s.w * 0.075, s.w * 0.075, s.w * 0.035, 0.45)


def destroy_ball(s):
    # Ball trap: a hexagonal drain with a spiral that swallows the ball.
    c = s.w / 2
    glow(s, c, c, c, VIOLET[1], 0.45)
    hexa = [(c + s.w * 0.42 * math.cos(math.radians(30 + 60 * i)), c + s.w * 0.42 * math.sin(math.radians(30 + 60 * i))) for i in range(6)]
    face = s.linear([(0, WHITE, 1), (0.3, VIOLET[0], 1), (1, mix(VIOLET[0], VIOLET[1], 0.45), 1)])
    s.add(f'<path d="{poly(hexa)}" fill="{face}" stroke="{INK}" stroke-width="{fmt(s.w * STROKE_RIM)}" stroke-linejoin="round"/>')
    hole = s.radial([(0, "#05030d", 1), (0.7, "#1c0f3d", 1), (1, VIOLET[2], 1)])
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.215)}" fill="{hole}" stroke="{INK}" stroke-width="{fmt(s.w * 0.025)}"/>')
    spiral = []
    for i in range(0, 64):
        t = i / 63
        a = math.radians(-90 + t * 600)
        r = s.w * (0.19 - 0.16 * t)
        spiral.append((c + r * math.cos(a), c + r * math.sin(a)))
    d = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in spiral)
    s.add(f'<path d="{d}" fill="none" stroke="{VIOLET[0]}" stroke-width="{fmt(s.w * 0.045)}" stroke-linecap="round"/>')
    gloss(s, c, c - s.w * 0.28, s.w * 0.16, s.w * 0.05, 0.5)


# ---------------------------------------------------------------- play pieces
def ball(s, pal=CYAN, halo=True):
    c = s.w / 2
    if halo:
        glow(s, c, c, c, pal[1], 0.45)
    r = s.w * (0.39 if halo else 0.44)
    fill = s.radial([(0, WHITE, 1), (0.55, "#eaf8ff", 1), (1, pal[1], 1)], cx=0.38, cy=0.32, r=0.75)
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(r)}" fill="{fill}" stroke="{INK}" stroke-width="{fmt(s.w * 0.05)}"/>')
    s.add(f'<circle cx="{fmt(c - r * 0.32)}" cy="{fmt(c - r * 0.34)}" r="{fmt(r * 0.22)}" fill="{WHITE}"/>')


def launcher(s):
    # Points its nozzle up (towards the stage centre once placed on the orbit).
    c = s.w / 2
    glow(s, c, c + s.h * 0.08, s.w * 0.5, CYAN[1], 0.4)
    rim = s.w * 0.04
    body = (f"M{fmt(c)},{fmt(s.h * 0.1)} L{fmt(s.w * 0.8)},{fmt(s.h * 0.62)} Q{fmt(s.w * 0.84)},{fmt(s.h * 0.8)} {fmt(s.w * 0.66)},{fmt(s.h * 0.8)} "
            f"L{fmt(s.w * 0.34)},{fmt(s.h * 0.8)} Q{fmt(s.w * 0.16)},{fmt(s.h * 0.8)} {fmt(s.w * 0.2)},{fmt(s.h * 0.62)} Z")
    s.add(f'<path d="{body}" fill="{body_fill(s, CYAN)}" stroke="{INK}" stroke-width="{fmt(rim)}" stroke-linejoin="round"/>')
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(s.h * 0.58)}" r="{fmt(s.w * 0.15)}" fill="{INK}"/>')
    core = s.radial([(0, WHITE, 1), (0.5, CYAN[0], 1), (1, CYAN[1], 1)])
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(s.h * 0.58)}" r="{fmt(s.w * 0.1)}" fill="{core}"/>')
    s.add(f'<path d="M{fmt(c - s.w * 0.12)},{fmt(s.h * 0.34)} L{fmt(c)},{fmt(s.h * 0.2)} L{fmt(c + s.w * 0.12)},{fmt(s.h * 0.34)}" '
          f'fill="none" stroke="{WHITE}" stroke-width="{fmt(s.w * 0.05)}" stroke-linecap="round" stroke-linejoin="round" stroke-opacity="0.85"/>')


def move_icon(s):
    ball(s, CYAN, halo=False)


def clock_segment(s):
    r = s.w * 0.42
    fill = s.linear([(0, CYAN[0], 1), (0.5, CYAN[1], 1), (1, CYAN[2], 1)])
    s.add(f'<rect x="{fmt(s.w * 0.12)}" y="{fmt(s.h * 0.06)}" width="{fmt(s.w * 0.76)}" height="{fmt(s.h * 0.88)}" rx="{fmt(r)}" '
          f'fill="{fill}" stroke="{INK}" stroke-width="{fmt(s.w * 0.1)}"/>')
    s.add(f'<rect x="{fmt(s.w * 0.3)}" y="{fmt(s.h * 0.14)}" width="{fmt(s.w * 0.2)}" height="{fmt(s.h * 0.34)}" rx="{fmt(s.w * 0.1)}" fill="{WHITE}" fill-opacity="0.6"/>')


def chevrons(s, color, alpha=1.0, outline=True):
    w, h = s.w, s.h
    for dx in (-0.17, 0.13):
        d = f"M{fmt(w * (0.3 + dx))},{fmt(h * 0.25)} L{fmt(w * (0.55 + dx))},{fmt(h * 0.5)} L{fmt(w * (0.3 + dx))},{fmt(h * 0.75)}"
        if outline:
            s.add(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{fmt(w * 0.22)}" stroke-linecap="round" stroke-linejoin="round"/>')
        s.add(f'<path d="{d}" fill="none" stroke="{color}" stroke-opacity="{fmt(alpha)}" stroke-width="{fmt(w * 0.13)}" stroke-linecap="round" stroke-linejoin="round"/>')


def speed_marker(s, lit):
    c = s.w / 2
    if lit:
        glow(s, c, c, c, CYAN[1], 0.7)
        chevrons(s, s.linear([(0, WHITE, 1), (1, CYAN[1], 1)]))
    else:
        chevrons(s, GREY[2])


def round_base(s, pal, cx=None, cy=None, r=None):
    """The round button body: shadow, dark rim, gradient face, lip and gloss."""
    cx = s.w / 2 if cx is None else cx
    cy = s.h / 2 if cy is None else cy
    r = s.w * 0.44 if r is None else r
    s.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy + r * 0.1)}" r="{fmt(r)}" fill="{INK}" fill-opacity="0.55"/>')
    s.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy + r * 0.05)}" r="{fmt(r)}" fill="{pal[2]}" stroke="{INK}" stroke-width="{fmt(r * 0.09)}"/>')
    s.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy - r * 0.03)}" r="{fmt(r * 0.9)}" fill="{body_fill(s, pal)}"/>')
    gloss(s, cx, cy - r * 0.46, r * 0.62, r * 0.3, 0.4)
    return cx, cy, r


def badge_double(s):
    cx, cy, r = round_base(s, ORANGE)
    glyph_draw(s, "x2", cx, cy, r * 1.2)


def badge_speed(s):
    cx, cy, r = round_base(s, CYAN)
    glyph_draw(s, "bolt", cx, cy, r * 1.25)


def goal_points(s, kinds):
    c = s.w / 2
    if kinds == "green":
        glow(s, c, c, c, GREEN[1], 0.35)
        disc(s, c, c, s.w * 0.32, GREEN)
        s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.09)}" fill="{WHITE}" fill-opacity="0.9"/>')
    elif kinds == "orange":
        ringed_point(s, ORANGE, False)
    else:
        # Both kinds, side by side and apart, each as its own goal face shows it: one over the
        # other would hide the kind underneath.
        r = s.w * 0.2
        gx, ox, y = s.w * 0.25, s.w * 0.75, c
        glow(s, gx, y, s.w * 0.25, GREEN[1], 0.3)
        glow(s, ox, y, s.w * 0.25, ORANGE[1], 0.3)
        disc(s, gx, y, r, GREEN)
        s.add(f'<circle cx="{fmt(gx)}" cy="{fmt(y)}" r="{fmt(r * 0.28)}" fill="{WHITE}" fill-opacity="0.9"/>')
        s.add(f'<circle cx="{fmt(ox)}" cy="{fmt(y)}" r="{fmt(r)}" fill="{target_fill(s, ORANGE)}" stroke="{INK}" stroke-width="{fmt(s.w * STROKE_RIM)}"/>')
        s.add(f'<circle cx="{fmt(ox)}" cy="{fmt(y)}" r="{fmt(r * 0.53)}" fill="none" stroke="{INK}" stroke-width="{fmt(r * 0.09)}"/>')
        s.add(f'<circle cx="{fmt(ox)}" cy="{fmt(y)}" r="{fmt(r * 0.48)}" fill="{target_fill(s, ORANGE)}"/>')
        gloss(s, ox, y - r * 0.5, r * 0.62, r * 0.26, 0.55)


def goal_gems(s, kinds):
    c = s.w / 2
    if kinds == "yellow":
        glow(s, c, c, c, GOLD[1], 0.35)
        gem(s, c, c, s.w * 0.7, GOLD)
    elif kinds == "orange":
        framed_gem(s, ORANGE, False)
    else:
        # Both kinds, side by side and apart (see goal_points).
        gx, ox = s.w * 0.25, s.w * 0.75
        glow(s, gx, c, s.w * 0.25, GOLD[1], 0.3)
        glow(s, ox, c, s.w * 0.25, ORANGE[1], 0.3)
        gem(s, gx, c + s.w * 0.01, s.w * 0.42, GOLD)
        w, h = s.w * 0.44, s.w * 0.38
        s.add(f'<path d="{gem_path(ox, c, w, h)}" fill="{INK}" fill-opacity="0.7" stroke="{mix(ORANGE[0], ORANGE[1], 0.5)}" '
              f'stroke-width="{fmt(s.w * 0.035)}" stroke-linejoin="round"/>')
        gem(s, ox, c + s.w * 0.01, s.w * 0.29, ORANGE, 0.6)


def gem_icon(s):
    c = s.w / 2
    glow(s, c, c, c, GOLD[1], 0.3)
    gem(s, c, c + s.w * 0.02, s.w * 0.78, GOLD)


# ---------------------------------------------------------------- glyphs (100-unit grid)
GLYPHS = {
    "play": ('<path d="M36,24 L76,50 L36,76 Z" fill="{c}" stroke="{c}" stroke-width="12" stroke-linejoin="round"/>'),
    "pause": ('<path d="M38,28 V72 M62,28 V72" stroke="{c}" stroke-width="15" stroke-linecap="round"/>'),
    "home": ('<path d="M24,50 L50,26 L76,50 V76 H58 V60 H42 V76 H24 Z" fill="{c}" stroke="{c}" stroke-width="8" stroke-linejoin="round"/>'),
    "back": ('<path d="M68,50 H32 M48,30 L28,50 L48,70" fill="none" stroke="{c}" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/>'),
    "next": ('<path d="M30,50 H68 M52,30 L72,50 L52,70" fill="none" stroke="{c}" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/>'),
    "close": ('<path d="M32,32 L68,68 M68,32 L32,68" stroke="{c}" stroke-width="14" stroke-linecap="round"/>'),
    "restart": ('<path d="M70,50 A20,20 0 1 1 62,34" fill="none" stroke="{c}" stroke-width="12" stroke-linecap="round"/>'
                '<path d="M56,20 L72,32 L54,42 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'),
    "star": None,
    "sound_on": ('<path d="M24,42 H36 L52,28 V72 L36,58 H24 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
                 '<path d="M62,40 Q68,50 62,60 M70,32 Q82,50 70,68" fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round"/>'),
    # Muted, not unavailable: the speaker of sound_on with a pink cross where its waves were.
    "sound_off": ('<path d="M22,42 H34 L50,28 V72 L34,58 H22 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
                  '<path d="M60,40 L78,60 M78,40 L60,60" stroke="{d}" stroke-width="15" stroke-linecap="round"/>'
                  '<path d="M60,40 L78,60 M78,40 L60,60" stroke="#ffb3d1" stroke-width="9" stroke-linecap="round"/>'),
    "globe": ('<circle cx="50" cy="50" r="25" fill="none" stroke="{c}" stroke-width="8"/>'
              '<ellipse cx="50" cy="50" rx="11" ry="25" fill="none" stroke="{c}" stroke-width="6"/>'
              '<path d="M26,50 H74 M30,38 H70 M30,62 H70" stroke="{c}" stroke-width="5"/>'),
    "watch": ('<circle cx="50" cy="55" r="22" fill="none" stroke="{c}" stroke-width="9"/>'
              '<path d="M50,55 V42 M50,55 L59,61" stroke="{c}" stroke-width="7" stroke-linecap="round"/>'
              '<path d="M42,24 H58 M50,24 V33 M70,33 L75,28" stroke="{c}" stroke-width="8" stroke-linecap="round"/>'),
    "podium": ('<path d="M24,74 V52 H40 V74 Z M42,74 V34 H58 V74 Z M60,74 V60 H76 V74 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'),
    "trophy": ('<path d="M34,24 H66 V42 C66,54 58,62 50,62 C42,62 34,54 34,42 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
               '<path d="M34,32 H24 C24,44 30,48 36,48 M66,32 H76 C76,44 70,48 64,48" fill="none" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'
               '<path d="M50,62 V70 M38,78 H62 V72 H38 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
               '<path d="M44,32 V42" stroke="{d}" stroke-width="5" stroke-linecap="round" stroke-opacity="0.5"/>'),
    "bag": ('<path d="M26,40 H74 L70,78 H30 Z" fill="{c}" stroke="{c}" stroke-width="8" stroke-linejoin="round"/>'
            '<path d="M38,42 V34 A12,12 0 0 1 62,34 V42" fill="none" stroke="{c}" stroke-width="7" stroke-linecap="round"/>'),
    "video": ('<rect x="22" y="30" width="56" height="40" rx="9" fill="none" stroke="{c}" stroke-width="8"/>'
              '<path d="M44,40 L58,50 L44,60 Z" fill="{c}" stroke="{c}" stroke-width="5" stroke-linejoin="round"/>'
              '<path d="M38,80 H62" stroke="{c}" stroke-width="7" stroke-linecap="round"/>'),
    "lock": ('<rect x="30" y="46" width="40" height="32" rx="7" fill="{c}"/>'
             '<path d="M38,47 V38 A12,12 0 0 1 62,38 V47" fill="none" stroke="{c}" stroke-width="8"/>'
             '<circle cx="50" cy="60" r="4.5" fill="{d}"/><path d="M50,62 V69" stroke="{d}" stroke-width="4" stroke-linecap="round"/>'),
    "bolt": ('<path d="M56,20 L32,54 H48 L42,80 L68,44 H52 Z" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'),
    "x2": ('<path d="M24,46 L40,64 M40,46 L24,64" stroke="{c}" stroke-width="8" stroke-linecap="round"/>'
           '<path d="M50,40 C50,26 76,26 76,40 C76,52 52,58 50,72 H78" fill="none" stroke="{c}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'),
    "shield": ('<path d="M50,22 L74,31 V50 C74,65 63,75 50,80 C37,75 26,65 26,50 V31 Z" fill="{c}" stroke="{c}" stroke-width="5" stroke-linejoin="round"/>'
               '<path d="M40,51 L48,59 L62,42" fill="none" stroke="{d}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>'),
}


def gear_path():
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4) - 90 + 360 / (teeth * 8))
        r = 30 if (i % 4) in (0, 1) else 22
        pts.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
    return poly(pts)


def glyph_svg(name, color, dark=INK):
    if name == "star":
        return f'<path d="{rounded_star(50, 53, 30, 13.5)}" fill="{color}" stroke="{color}" stroke-width="7" stroke-linejoin="round"/>'
    if name == "gear":
        return (f'<path d="{gear_path()}" fill="{color}" stroke="{color}" stroke-width="5" stroke-linejoin="round"/>'
                f'<circle cx="50" cy="50" r="9" fill="{dark}"/>')
    return GLYPHS[name].replace("{c}", color).replace("{d}", dark)


def glyph_draw(s, name, cx, cy, size, color=WHITE, dark=None, shadow=True):
    k = size / 100
    tx, ty = cx - 50 * k, cy - 50 * k
    if shadow:
        s.add(f'<g transform="translate({fmt(tx)},{fmt(ty + size * 0.035)}) scale({fmt(k)})" opacity="0.45">{glyph_svg(name, INK, INK)}</g>')
    s.add(f'<g transform="translate({fmt(tx)},{fmt(ty)}) scale({fmt(k)})">{glyph_svg(name, color, dark or INK)}</g>')


def icon_button(s, glyph, pal):
    cx, cy, r = round_base(s, pal)
    glyph_draw(s, glyph, cx, cy - r * 0.03, r * 1.5, dark=pal[2])


# ---------------------------------------------------------------- wide buttons and frames
def pill_base(s, pal, radius=None):
    w, h = s.w, s.h
    r = radius if radius is not None else h * 0.3
    m = h * 0.06
    s.add(f'<rect x="{fmt(m)}" y="{fmt(m * 2.4)}" width="{fmt(w - 2 * m)}" height="{fmt(h - m * 3.2)}" rx="{fmt(r)}" fill="{INK}" fill-opacity="0.55"/>')
    s.add(f'<rect x="{fmt(m)}" y="{fmt(m * 1.4)}" width="{fmt(w - 2 * m)}" height="{fmt(h - m * 2.6)}" rx="{fmt(r)}" fill="{pal[2]}" stroke="{INK}" stroke-width="{fmt(h * 0.04)}"/>')
    s.add(f'<rect x="{fmt(m * 1.6)}" y="{fmt(m * 1.5)}" width="{fmt(w - 3.2 * m)}" height="{fmt(h - m * 4.2)}" rx="{fmt(r * 0.9)}" fill="{body_fill(s, pal)}"/>')
    g = s.linear([(0, WHITE, 0.42), (1, WHITE, 0)])
    s.add(f'<rect x="{fmt(m * 3)}" y="{fmt(m * 2)}" width="{fmt(w - 6 * m)}" height="{fmt(h * 0.3)}" rx="{fmt(h * 0.15)}" fill="{g}"/>')


def wide_button(s, pal, glyph=None, lock=False):
    pill_base(s, pal)
    if glyph:
        glyph_draw(s, glyph, s.w / 2, s.h * 0.46, s.h * 0.95, dark=pal[2])
    if lock:
        glyph_draw(s, "lock", s.w * 0.14, s.h * 0.46, s.h * 0.8, dark=pal[2])


def time_mode_button(s, unlocked):
    if unlocked:
        pill_base(s, VIOLET)
        glyph_draw(s, "watch", s.w * 0.14, s.h * 0.46, s.h * 0.85, dark=VIOLET[2])
    else:
        pill_base(s, GREY)
        glyph_draw(s, "lock", s.w * 0.14, s.h * 0.46, s.h * 0.8, dark=GREY[2])


def panel(s, pal=PANEL, radius=48, rim=6, header=False):
    w, h = s.w, s.h
    m = rim
    s.add(f'<rect x="{m / 2}" y="{m / 2}" width="{w - m}" height="{h - m}" rx="{radius}" fill="{body_fill(s, (pal[0], pal[1], pal[2]))}" fill-opacity="0.96" stroke="{INK}" stroke-width="{m}"/>')
    edge = s.linear([(0, "#8c9bff", 0.9), (1, "#8c9bff", 0.15)])
    s.add(f'<rect x="{m * 1.5}" y="{m * 1.5}" width="{w - 3 * m}" height="{h - 3 * m}" rx="{radius - m}" fill="none" stroke="{edge}" stroke-width="{m * 0.7}"/>')


def dialog_header(s):
    pill_base(s, PINK, radius=s.h * 0.3)


def overlay(s):
    s.add(f'<rect width="{s.w}" height="{s.h}" fill="#05061a" fill-opacity="0.72"/>')


def text_field(s):
    r = s.h * 0.3
    s.add(f'<rect x="3" y="3" width="{s.w - 6}" height="{s.h - 6}" rx="{fmt(r)}" fill="#0c0d2a" stroke="{INK}" stroke-width="6"/>')
    s.add(f'<rect x="7" y="7" width="{s.w - 14}" height="{s.h - 14}" rx="{fmt(r - 4)}" fill="none" stroke="{WALL[1]}" stroke-opacity="0.7" stroke-width="4"/>')


def loading_back(s):
    r = s.h / 2
    s.add(f'<rect x="2" y="2" width="{s.w - 4}" height="{s.h - 4}" rx="{fmt(r - 2)}" fill="#0c0d2a" stroke="{INK}" stroke-width="4"/>')
    s.add(f'<rect x="6" y="6" width="{s.w - 12}" height="{s.h - 12}" rx="{fmt(r - 6)}" fill="none" stroke="{WALL[1]}" stroke-opacity="0.5" stroke-width="3"/>')


def loading_fill(s):
    r = s.h / 2
    fill = s.linear([(0, GREEN[0], 1), (0.5, GREEN[1], 1), (1, GREEN[2], 1)])
    s.add(f'<rect x="8" y="8" width="{s.w - 16}" height="{s.h - 16}" rx="{fmt(r - 8)}" fill="{fill}"/>')
    g = s.linear([(0, WHITE, 0.6), (1, WHITE, 0)])
    s.add(f'<rect x="{fmt(r)}" y="11" width="{fmt(s.w - 2 * r)}" height="{fmt(s.h * 0.22)}" rx="{fmt(s.h * 0.11)}" fill="{g}"/>')


def leaderboard_row(s):
    panel(s, ("#303478", "#24276098", "#181a4a"), radius=32, rim=5)


def leaderboard_own(s):
    r = 32
    s.add(f'<rect x="4" y="4" width="{s.w - 8}" height="{s.h - 8}" rx="{r}" fill="{GOLD[1]}" fill-opacity="0.16" stroke="{GOLD[1]}" stroke-width="8"/>')
    s.add(f'<rect x="10" y="10" width="{s.w - 20}" height="{s.h - 20}" rx="{r - 6}" fill="none" stroke="{GOLD[0]}" stroke-opacity="0.6" stroke-width="3"/>')


# ---------------------------------------------------------------- medals, stars, levels
DIGITS = {
    "1": "M40,32 L54,22 V78",
    "2": "M34,36 C34,20 66,20 66,36 C66,52 38,58 34,78 H68",
    "3": "M34,24 H64 L48,44 C68,44 70,78 48,78 C40,78 35,75 32,70",
}


def medal(s, pal, digit):
    c = s.w / 2
    rib_l = f"M{fmt(s.w * 0.3)},{fmt(s.h * 0.02)} H{fmt(s.w * 0.46)} L{fmt(s.w * 0.56)},{fmt(s.h * 0.42)} L{fmt(s.w * 0.4)},{fmt(s.h * 0.46)} Z"
    rib_r = f"M{fmt(s.w * 0.7)},{fmt(s.h * 0.02)} H{fmt(s.w * 0.54)} L{fmt(s.w * 0.44)},{fmt(s.h * 0.42)} L{fmt(s.w * 0.6)},{fmt(s.h * 0.46)} Z"
    s.add(f'<path d="{rib_l}" fill="{BLUE[1]}" stroke="{INK}" stroke-width="{fmt(s.w * 0.03)}" stroke-linejoin="round"/>')
    s.add(f'<path d="{rib_r}" fill="{PINK[1]}" stroke="{INK}" stroke-width="{fmt(s.w * 0.03)}" stroke-linejoin="round"/>')
    cy = s.h * 0.6
    r = s.w * 0.36
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{body_fill(s, pal)}" stroke="{INK}" stroke-width="{fmt(s.w * STROKE_RIM)}"/>')
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(cy)}" r="{fmt(r * 0.74)}" fill="none" stroke="{pal[2]}" stroke-width="{fmt(s.w * 0.03)}" stroke-opacity="0.8"/>')
    gloss(s, c, cy - r * 0.45, r * 0.6, r * 0.28, 0.5)
    k = r * 1.3 / 100
    s.add(f'<g transform="translate({fmt(c - 50 * k)},{fmt(cy - 50 * k)}) scale({fmt(k)})"><path d="{DIGITS[digit]}" fill="none" '
          f'stroke="{pal[2]}" stroke-width="13" stroke-linecap="round" stroke-linejoin="round"/></g>')


def star(s, earned, big=False):
    c = s.w / 2
    if earned:
        glow(s, c, c, c, GOLD[1], 0.5)
        fill = body_fill(s, GOLD)
        s.add(f'<path d="{rounded_star(c, c * 1.06, s.w * 0.42, s.w * 0.2)}" fill="{fill}" stroke="{INK}" stroke-width="{fmt(s.w * 0.06)}" stroke-linejoin="round"/>')
        s.add(f'<path d="{rounded_star(c, c * 1.06, s.w * 0.25, s.w * 0.11)}" fill="{GOLD[0]}" fill-opacity="0.55"/>')
    else:
        s.add(f'<path d="{rounded_star(c, c * 1.06, s.w * 0.42, s.w * 0.2)}" fill="#23254f" stroke="{INK}" stroke-width="{fmt(s.w * 0.06)}" stroke-linejoin="round"/>')
        s.add(f'<path d="{rounded_star(c, c * 1.06, s.w * 0.33, s.w * 0.155)}" fill="none" stroke="{GREY[1]}" stroke-opacity="0.6" stroke-width="{fmt(s.w * 0.025)}" stroke-linejoin="round"/>')


def level_button(s, locked):
    pal = GREY if locked else BLUE
    w = s.w
    r = w * 0.22
    m = w * 0.05
    s.add(f'<rect x="{fmt(m)}" y="{fmt(m * 2)}" width="{fmt(w - 2 * m)}" height="{fmt(w - 2.6 * m)}" rx="{fmt(r)}" fill="{INK}" fill-opacity="0.55"/>')
    s.add(f'<rect x="{fmt(m)}" y="{fmt(m)}" width="{fmt(w - 2 * m)}" height="{fmt(w - 2.4 * m)}" rx="{fmt(r)}" fill="{pal[2]}" stroke="{INK}" stroke-width="{fmt(w * 0.035)}"/>')
    s.add(f'<rect x="{fmt(m * 1.6)}" y="{fmt(m * 1.2)}" width="{fmt(w - 3.2 * m)}" height="{fmt(w - 4 * m)}" rx="{fmt(r * 0.88)}" fill="{body_fill(s, pal)}"/>')
    g = s.linear([(0, WHITE, 0.4), (1, WHITE, 0)])
    s.add(f'<rect x="{fmt(m * 3)}" y="{fmt(m * 1.7)}" width="{fmt(w - 6 * m)}" height="{fmt(w * 0.28)}" rx="{fmt(w * 0.14)}" fill="{g}"/>')
    if locked:
        glyph_draw(s, "lock", w / 2, w * 0.46, w * 0.7, dark=pal[2])
    else:
        # A recessed plate for the level number, lit from above: dark upper edge, light lower one.
        x, y, side = w * 0.2, w * 0.18, w * 0.6
        s.add(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(side)}" height="{fmt(side * 0.92)}" rx="{fmt(side * 0.24)}" fill="{pal[2]}" fill-opacity="0.55"/>')
        edge = s.linear([(0, INK, 0.55), (0.5, INK, 0), (1, pal[0], 0.9)])
        s.add(f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(side)}" height="{fmt(side * 0.92)}" rx="{fmt(side * 0.24)}" fill="none" stroke="{edge}" stroke-width="{fmt(w * 0.025)}"/>')
        for dx in (-1, 1):
            s.add(f'<circle cx="{fmt(w / 2 + dx * w * 0.33)}" cy="{fmt(w * 0.8)}" r="{fmt(w * 0.028)}" fill="{pal[0]}" fill-opacity="0.8"/>')


# ---------------------------------------------------------------- stage pieces
RING_STROKE = 26
RING_MARGIN = 32


TUBE_FACE = mix(WALL[1], WALL[2], 0.22)


def tube(s, d, width):
    # Walls read as lit tubes: a soft glow, a dark casing and a core line. They frame the play
    # and stay darker than every target, so that the targets lead the eye.
    s.add(f'<path d="{d}" fill="none" stroke="{WALL[1]}" stroke-opacity="0.07" stroke-width="{fmt(width + 30)}" stroke-linecap="round"/>')
    s.add(f'<path d="{d}" fill="none" stroke="{WALL[1]}" stroke-opacity="0.12" stroke-width="{fmt(width + 14)}" stroke-linecap="round"/>')
    s.add(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{fmt(width)}" stroke-linecap="round"/>')
    s.add(f'<path d="{d}" fill="none" stroke="{WALL[2]}" stroke-width="{fmt(width - 6)}" stroke-linecap="round"/>')
    s.add(f'<path d="{d}" fill="none" stroke="{TUBE_FACE}" stroke-width="{fmt(width - 10)}" stroke-linecap="round"/>')
    s.add(f'<path d="{d}" fill="none" stroke="{WALL[1]}" stroke-width="{fmt(width * 0.22)}" stroke-linecap="round"/>')


def ring(s, radius):
    c = s.w / 2
    d = f"M{fmt(c - radius)},{fmt(c)} A{radius},{radius} 0 1 1 {fmt(c + radius)},{fmt(c)} A{radius},{radius} 0 1 1 {fmt(c - radius)},{fmt(c)}"
    tube(s, d, RING_STROKE)


def arc(s, radius, start, sweep):
    c = s.w / 2
    a0, a1 = math.radians(start), math.radians(start + sweep)
    x0, y0 = c + radius * math.cos(a0), c - radius * math.sin(a0)
    x1, y1 = c + radius * math.cos(a1), c - radius * math.sin(a1)
    large = 1 if sweep > 180 else 0
    tube(s, f"M{fmt(x0)},{fmt(y0)} A{radius},{radius} 0 {large} 0 {fmt(x1)},{fmt(y1)}", RING_STROKE)


def arc_cap(s):
    c = s.w / 2
    tube(s, f"M{fmt(c)},{fmt(c)} L{fmt(c + 0.01)},{fmt(c)}", RING_STROKE)


def wall(s):
    y = s.h / 2
    tube(s, f"M{RING_MARGIN},{fmt(y)} H{s.w - RING_MARGIN}", RING_STROKE)


# ---------------------------------------------------------------- effects
def circle_particle(s):
    c = s.w / 2
    glow(s, c, c, c, CYAN[1], 0.7)
    fill = s.radial([(0, WHITE, 1), (0.6, CYAN[0], 1), (1, CYAN[1], 1)])
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.2)}" fill="{fill}"/>')


def burst(s):
    # Where a ball ends: a thin shock ring and tapered shards flying out.
    c = s.w / 2
    glow(s, c, c, c * 0.8, CYAN[1], 0.55)
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.3)}" fill="none" stroke="{CYAN[0]}" stroke-opacity="0.8" stroke-width="{fmt(s.w * 0.025)}"/>')
    for i in range(10):
        a = math.radians(i * 36 + 10)
        r0, r1 = s.w * (0.16 if i % 2 else 0.2), s.w * (0.47 if i % 2 else 0.4)
        half = s.w * 0.035
        n = a + math.pi / 2
        pts = [(c + r0 * math.cos(a) + half * math.cos(n), c + r0 * math.sin(a) + half * math.sin(n)),
               (c + r1 * math.cos(a), c + r1 * math.sin(a)),
               (c + r0 * math.cos(a) - half * math.cos(n), c + r0 * math.sin(a) - half * math.sin(n))]
        s.add(f'<path d="{poly(pts)}" fill="{WHITE if i % 2 else CYAN[0]}" stroke="{CYAN[1]}" stroke-width="{fmt(s.w * 0.01)}" stroke-linejoin="round"/>')


def shard(s):
    c = s.w / 2
    glow(s, c, c, c, CYAN[1], 0.5)
    d = poly([(c, s.h * 0.12), (s.w * 0.72, c), (c, s.h * 0.88), (s.w * 0.28, c)])
    s.add(f'<path d="{d}" fill="{body_fill(s, CYAN)}" stroke="{WHITE}" stroke-width="{fmt(s.w * 0.05)}" stroke-linejoin="round"/>')


def gem_glow(s):
    c = s.w / 2
    glow(s, c, c, c, GOLD[1], 0.75)
    for i in range(12):
        a = math.radians(i * 30)
        long = 0.48 if i % 2 == 0 else 0.36
        w = 0.05 if i % 2 == 0 else 0.035
        x1, y1 = c + s.w * long * math.cos(a), c + s.w * long * math.sin(a)
        xa, ya = c + s.w * w * math.cos(a + math.pi / 2), c + s.w * w * math.sin(a + math.pi / 2)
        xb, yb = c - s.w * w * math.cos(a + math.pi / 2), c - s.w * w * math.sin(a + math.pi / 2)
        fill = s.radial([(0, GOLD[0], 0.9), (1, GOLD[1], 0)], cx=c, cy=c, r=s.w * long, units="userSpaceOnUse")
        s.add(f'<path d="M{fmt(xa)},{fmt(ya)} L{fmt(x1)},{fmt(y1)} L{fmt(xb)},{fmt(yb)} Z" fill="{fill}"/>')
    s.add(f'<path d="{rounded_star(c, c, s.w * 0.14, s.w * 0.04, n=4, rot=-90)}" fill="{WHITE}"/>')


def sparkle(s):
    c = s.w / 2
    glow(s, c, c, c, GOLD[0], 0.6)
    s.add(f'<path d="{rounded_star(c, c, s.w * 0.46, s.w * 0.1, n=4, rot=-90)}" fill="{WHITE}"/>')


def invincibility_aura(s):
    c = s.w / 2
    fill = s.radial([(0, CYAN[1], 0), (0.62, CYAN[1], 0.08), (0.8, CYAN[0], 0.45), (0.86, WHITE, 0.85),
                     (0.9, CYAN[1], 0.45), (1, CYAN[1], 0)])
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(c)}" fill="{fill}"/>')
    for i in range(6):
        a0 = math.radians(i * 60 + 8)
        a1 = math.radians(i * 60 + 40)
        r = c * 0.72
        x0, y0 = c + r * math.cos(a0), c + r * math.sin(a0)
        x1, y1 = c + r * math.cos(a1), c + r * math.sin(a1)
        s.add(f'<path d="M{fmt(x0)},{fmt(y0)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(x1)},{fmt(y1)}" fill="none" stroke="{WHITE}" '
              f'stroke-opacity="0.75" stroke-width="{fmt(s.w * 0.025)}" stroke-linecap="round"/>')


def clock_effect(s):
    c = s.w / 2
    glow(s, c, c, c, VIOLET[1], 0.6)
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.3)}" fill="none" stroke="{VIOLET[0]}" stroke-width="{fmt(s.w * 0.035)}" stroke-dasharray="{fmt(s.w * 0.06)} {fmt(s.w * 0.045)}"/>')
    glyph_draw(s, "watch", c, c, s.w * 0.5, color=WHITE)
    for i in range(4):
        a = math.radians(i * 90 + 45)
        x, y = c + s.w * 0.4 * math.cos(a), c + s.w * 0.4 * math.sin(a)
        s.add(f'<path d="{rounded_star(x, y, s.w * 0.06, s.w * 0.015, n=4, rot=-90)}" fill="{WHITE}"/>')


def invincibility_face(s, kind, available):
    pal = (CYAN if kind == "ball" else VIOLET) if available else GREY
    cx, cy, r = round_base(s, pal)
    if kind == "ball":
        fill = s.radial([(0, WHITE, 1), (0.6, "#eaf8ff", 1), (1, CYAN[1] if available else GREY[1], 1)], cx=0.38, cy=0.32, r=0.75)
        s.add(f'<circle cx="{fmt(cx - r * 0.12)}" cy="{fmt(cy - r * 0.05)}" r="{fmt(r * 0.42)}" fill="{fill}" stroke="{INK}" stroke-width="{fmt(r * 0.08)}"/>')
    else:
        glyph_draw(s, "watch", cx - r * 0.12, cy - r * 0.05, r * 1.15, dark=pal[2])
    glyph_draw(s, "shield", cx + r * 0.38, cy + r * 0.32, r * 0.85, color=GOLD[1] if available else GREY[0], dark=INK if available else GREY[0])


# The hand on a grid whose x = 50 is the sprite's centre line: the index finger points up with
# its tip at the top centre, three fingers curl into the palm, the thumb lies beside them, and
# a blue cuff closes it off.
HAND_PARTS = [
    '<rect x="39" y="3" width="22" height="64" rx="11"/>',                       # index finger
    '<rect x="57" y="44" width="18" height="34" rx="9"/>',                       # middle finger
    '<rect x="71" y="50" width="17" height="31" rx="8.5"/>',                     # ring finger
    '<rect x="83" y="57" width="14" height="27" rx="7"/>',                       # little finger
    '<path d="M36,60 H94 V92 C94,106 84,112 72,112 H56 C44,112 36,104 36,92 Z"/>',  # palm
    '<path d="M40,82 C30,76 20,66 14,58 C8,50 16,40 26,46 C32,50 38,58 46,66 Z"/>',  # thumb
]
HAND_CREASES = "M66,52 V60 M79,58 V66 M90,64 V71"
HAND_HEIGHT = 142   # grid units from the finger tip to the bottom of the cuff


def tutorial_pointer(s):
    k = s.h / HAND_HEIGHT
    parts = "".join(HAND_PARTS)
    g = f'<g transform="translate({fmt(s.w / 2 - 50 * k)},0) scale({fmt(k)})">'
    # One outline for the whole hand: every part stroked in ink first, then filled on top.
    s.add(f'{g}<g transform="translate(0,5)" fill="{INK}" fill-opacity="0.4" stroke="{INK}" stroke-opacity="0.4" stroke-width="6">{parts}</g></g>')
    s.add(f'{g}<rect x="46" y="106" width="52" height="26" rx="7" transform="rotate(-12 72 119)" fill="{BLUE[1]}" stroke="{INK}" stroke-width="6"/>'
          f'<rect x="50" y="110" width="44" height="7" rx="3.5" transform="rotate(-12 72 119)" fill="{BLUE[0]}" fill-opacity="0.7"/></g>')
    s.add(f'{g}<g fill="{INK}" stroke="{INK}" stroke-width="7" stroke-linejoin="round">{parts}</g>'
          f'<g fill="{WHITE}">{parts}</g>'
          f'<path d="{HAND_CREASES}" fill="none" stroke="{GREY[0]}" stroke-width="3.5" stroke-linecap="round"/>'
          f'<path d="M46,58 C40,54 32,46 26,46" fill="none" stroke="{GREY[0]}" stroke-width="3.5" stroke-linecap="round"/>'
          f'<path d="M44,12 C44,8 48,6 50,6" fill="none" stroke="{MUTED}" stroke-width="3.5" stroke-linecap="round"/></g>')


def tap_ring(s):
    # Where to tap: a ripple spreading from a touch point, with short lines of the impact.
    c = s.w / 2
    glow(s, c, c, c, CYAN[1], 0.3)
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.4)}" fill="none" stroke="{WHITE}" stroke-opacity="0.45" '
          f'stroke-width="{fmt(s.w * 0.025)}" stroke-dasharray="{fmt(s.w * 0.07)} {fmt(s.w * 0.05)}" stroke-linecap="round"/>')
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.29)}" fill="none" stroke="{INK}" stroke-opacity="0.6" stroke-width="{fmt(s.w * 0.07)}"/>')
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.29)}" fill="none" stroke="{WHITE}" stroke-width="{fmt(s.w * 0.04)}"/>')
    for i in range(4):
        a = math.radians(i * 90 + 45)
        r0, r1 = s.w * 0.36, s.w * 0.46
        s.add(f'<path d="M{fmt(c + r0 * math.cos(a))},{fmt(c + r0 * math.sin(a))} L{fmt(c + r1 * math.cos(a))},{fmt(c + r1 * math.sin(a))}" '
              f'stroke="{CYAN[0]}" stroke-width="{fmt(s.w * 0.035)}" stroke-linecap="round"/>')
    dot = s.radial([(0, WHITE, 1), (0.6, CYAN[0], 1), (1, CYAN[1], 1)])
    s.add(f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(s.w * 0.14)}" fill="{dot}" stroke="{INK}" stroke-width="{fmt(s.w * 0.03)}"/>')
    s.add(f'<circle cx="{fmt(c - s.w * 0.04)}" cy="{fmt(c - s.w * 0.045)}" r="{fmt(s.w * 0.035)}" fill="{WHITE}"/>')


BUBBLE = ("#ffffff", "#eef1ff", "#c9d0f5")
BUBBLE_BODY = 216   # the body's bottom edge; the tail hangs below it, inside the bottom-left corner


def bubble(s):
    # The tail sits in the bottom-left corner cell of the nine-slice (borders 64, 96, 64, 64),
    # which never stretches, so it keeps its shape at any size of the bubble.
    m, r = 3, 40
    body = (f"M{m + r},{m} H{s.w - m - r} A{r},{r} 0 0 1 {s.w - m},{m + r} V{BUBBLE_BODY - r} "
            f"A{r},{r} 0 0 1 {s.w - m - r},{BUBBLE_BODY} H{58} L{22},{s.h - 6} L{30},{BUBBLE_BODY} H{m + r} "
            f"A{r},{r} 0 0 1 {m},{BUBBLE_BODY - r} V{m + r} A{r},{r} 0 0 1 {m + r},{m} Z")
    s.add(f'<path d="{body}" transform="translate(0,4)" fill="{INK}" fill-opacity="0.35"/>')
    s.add(f'<path d="{body}" fill="{body_fill(s, BUBBLE)}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    s.add(f'<rect x="12" y="11" width="{s.w - 24}" height="{BUBBLE_BODY - 22}" rx="{r - 9}" fill="none" stroke="{WHITE}" stroke-width="4"/>')


# ---------------------------------------------------------------- logo
LETTERS = {
    "S": ("M58,20 C52,6 12,4 12,28 C12,52 60,46 60,72 C60,98 14,98 8,80", 70),
    "P": ("M14,96 V8 H36 C64,8 64,54 36,54 H14", 66),
    "I": ("M14,8 V96", 28),
    "N": ("M12,96 V8 L56,96 V8", 68),
    "H": ("M12,8 V96 M56,8 V96 M12,52 H56", 68),
    "O": (None, 96),
    "T": ("M6,8 H62 M34,8 V96", 68),
}


def logo(s):
    word = "SPINSHOT"
    stroke = 22
    gap = 14
    total = sum(LETTERS[ch][1] for ch in word) + gap * (len(word) - 1)
    # The word sits right of centre, leaving the motion streaks room inside the sprite.
    scale = (s.w * 0.8) / total
    x0 = s.w - total * scale - s.w * 0.05
    y0 = s.h * 0.5 - 52 * scale
    skew = "skewX(-8)"
    fill = s.linear([(0, WHITE, 1), (0.55, CYAN[0], 1), (1, CYAN[1], 1)], 0, 0, 0, 1)
    shadow, outline, face = [], [], []
    x = 0
    for ch in word:
        d, adv = LETTERS[ch]
        if d is None:
            cx, cy, r = x + adv / 2, 52, 38
            d = f"M{cx - r},{cy} A{r},{r} 0 1 1 {cx + r},{cy} A{r},{r} 0 1 1 {cx - r},{cy}"
            o_center = (cx, cy, r)
        else:
            d = translate_path(d, x)
        shadow.append(d)
        outline.append(d)
        face.append(d)
        x += adv + gap
    def group(paths, color, width, dy=0):
        return (f'<g transform="translate({fmt(x0)},{fmt(y0 + dy)}) scale({fmt(scale)}) {skew}" fill="none" stroke="{color}" '
                f'stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round">'
                + "".join(f'<path d="{p}"/>' for p in paths) + "</g>")
    glow_fill = s.radial([(0, VIOLET[1], 0.5), (1, VIOLET[1], 0)])
    s.add(f'<ellipse cx="{fmt(s.w / 2)}" cy="{fmt(s.h / 2)}" rx="{fmt(s.w * 0.5)}" ry="{fmt(s.h * 0.5)}" fill="{glow_fill}"/>')
    s.add(group(shadow, INK, stroke + 16, dy=9))
    s.add(group(outline, INK, stroke + 16))
    s.add(group(face, fill, stroke))
    # The O is the stage: a gold ring with a ball on its orbit.
    cx, cy, r = o_center
    s.add(f'<g transform="translate({fmt(x0)},{fmt(y0)}) scale({fmt(scale)}) {skew}">'
          f'<path d="M{cx - r},{cy} A{r},{r} 0 1 1 {cx + r},{cy} A{r},{r} 0 1 1 {cx - r},{cy}" fill="none" stroke="{GOLD[1]}" stroke-width="{stroke}"/>'
          f'<path d="M{cx - r},{cy} A{r},{r} 0 0 1 {cx},{cy - r}" fill="none" stroke="{GOLD[0]}" stroke-width="{stroke * 0.35}" stroke-linecap="round"/>'
          f'<circle cx="{cx}" cy="{cy}" r="13" fill="{GREEN[1]}" stroke="{INK}" stroke-width="6"/>'
          f'<circle cx="{fmt(cx + r * 0.72)}" cy="{fmt(cy - r * 0.72)}" r="15" fill="{WHITE}" stroke="{INK}" stroke-width="7"/>'
          "</g>")
    # Motion streaks behind the first letter, fading in from nothing so that none ends hard.
    for i, (dy, ln) in enumerate(((30, 62), (52, 90), (74, 52))):
        y = y0 + dy * scale
        x1, x2 = x0 - 20 - ln * scale, x0 - 24
        # A line has no height, so its gradient is laid out in the sprite's own units.
        fade = s.linear([(0, CYAN[1], 0), (0.7, CYAN[1], 0.8 - i * 0.15), (1, CYAN[0], 0.9 - i * 0.15)],
                        x1, y, x2, y, units="userSpaceOnUse")
        s.add(f'<path d="M{fmt(x1)},{fmt(y)} H{fmt(x2)}" stroke="{fade}" stroke-width="{fmt(10 * scale)}" stroke-linecap="round"/>')


def translate_path(d, dx):
    out, tokens, i = [], d.replace(",", " ").split(), 0
    cmd = None
    while i < len(tokens):
        t = tokens[i]
        if t[0].isalpha():
            cmd, t = t[0], t[1:]
            out.append(cmd)
            if not t:
                i += 1
                continue
            tokens[i] = t
            continue
        if cmd in "MLC":
            out.append(f"{float(tokens[i]) + dx:g},{tokens[i + 1]}")
            i += 2
        elif cmd == "H":
            out.append(f"{float(tokens[i]) + dx:g}")
            i += 1
        else:  # V
            out.append(tokens[i])
            i += 1
    return " ".join(out)


# ---------------------------------------------------------------- backgrounds
# top, bottom, accent, strength of the accent halo behind the stage: the brighter the accent,
# the fainter its halo, so that no background's stage area gets light enough to swallow a target.
BACKGROUNDS = [
    ("#0f1440", "#2a1a5e", "#3fd8ff", 0.13),   # midnight
    ("#04202e", "#0b4256", "#34e0c8", 0.1),    # lagoon
    ("#230b38", "#561a4f", "#ff4f8b", 0.16),   # dusk
    ("#07161f", "#0f3a3a", "#34e07a", 0.075),   # deep forest
    ("#1c0a16", "#4a1424", "#ff7a1a", 0.18),   # ember
    ("#0d0a2a", "#34126a", "#9b5cff", 0.2),    # nebula
]


def background(s, index):
    top, bottom, accent, halo = BACKGROUNDS[index]
    rnd = random.Random(1000 + index)
    w, h = s.w, s.h
    s.add(f'<rect width="{w}" height="{h}" fill="{s.linear([(0, top, 1), (1, bottom, 1)])}"/>')
    # Soft colour clouds, a halo behind the stage and faint orbit rings around it.
    for _ in range(3):
        cx, cy, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(380, 700)
        glow(s, cx, cy, r, accent, halo * 0.65)
    cx, cy = w / 2, h * 0.47
    glow(s, cx, cy, 760, accent, halo)
    for r in (260, 420, 580, 740, 900):
        s.add(f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{r}" fill="none" stroke="{WHITE}" stroke-opacity="0.045" stroke-width="3"/>')
    for _ in range(70):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.choice((2, 2, 3, 3, 4, 5))
        a = rnd.uniform(0.15, 0.55)
        s.add(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{r}" fill="{WHITE}" fill-opacity="{fmt(a)}"/>')
    for _ in range(6):
        x, y = rnd.uniform(60, w - 60), rnd.uniform(60, h - 60)
        r = rnd.uniform(10, 18)
        s.add(f'<path d="{rounded_star(x, y, r, r * 0.22, n=4, rot=-90)}" fill="{WHITE}" fill-opacity="0.5"/>')
    vignette = s.radial([(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.55)], cx=0.5, cy=0.47, r=0.75)
    s.add(f'<rect width="{w}" height="{h}" fill="{vignette}"/>')


# ---------------------------------------------------------------- flags
def placeholder_flag(s):
    # For a country we cannot show: a neutral emblem, a globe on a night-blue field. The
    # flag build (make_flags.py) adds the rim and rounding that every flag gets.
    s.add(f'<rect width="{s.w}" height="{s.h}" fill="{s.linear([(0, "#3a3f8f", 1), (1, PANEL[1], 1)])}"/>')
    glyph_draw(s, "globe", s.w / 2, s.h / 2, s.h * 0.95, color=MUTED)


# ---------------------------------------------------------------- the set
def ring_size(r):
    return 2 * (r + RING_MARGIN)


SPRITES = {
    # path (under assets/Sprites, no extension): (width, height, draw)
    "Targets/GreenPoint": (96, 96, green_point),
    "Targets/Diamond": (96, 96, diamond),
    "Targets/OrangePoint": (96, 96, lambda s: ringed_point(s, ORANGE, False)),
    "Targets/OrangeGlowPoint": (96, 96, lambda s: ringed_point(s, ORANGE, True)),
    "Targets/OrangeGem": (96, 96, lambda s: framed_gem(s, ORANGE, False)),
    "Targets/OrangeGlowGem": (96, 96, lambda s: framed_gem(s, ORANGE, True)),
    "Targets/BlackPoint": (96, 96, black_point),
    "Targets/DestroyBall": (96, 96, destroy_ball),
    "Play/Ball": (56, 56, ball),
    "Play/Launcher": (128, 128, launcher),
    "Play/MoveIcon": (64, 64, move_icon),
    "Play/ClockSegment": (40, 72, clock_segment),
    "Play/SpeedMarkerUnlit": (64, 64, lambda s: speed_marker(s, False)),
    "Play/SpeedMarkerLit": (64, 64, lambda s: speed_marker(s, True)),
    "Play/BadgeDoubleHit": (128, 128, badge_double),
    "Play/BadgeSpeed": (128, 128, badge_speed),
    "Play/InvincibilityBall": (180, 180, lambda s: invincibility_face(s, "ball", True)),
    "Play/InvincibilityBallNone": (180, 180, lambda s: invincibility_face(s, "ball", False)),
    "Play/InvincibilityTime": (180, 180, lambda s: invincibility_face(s, "time", True)),
    "Play/InvincibilityTimeNone": (180, 180, lambda s: invincibility_face(s, "time", False)),
    "Play/GoalPoints": (112, 112, lambda s: goal_points(s, "green")),
    "Play/GoalOrangePoints": (112, 112, lambda s: goal_points(s, "orange")),
    "Play/GoalBothPoints": (112, 112, lambda s: goal_points(s, "both")),
    "Play/GoalGems": (112, 112, lambda s: goal_gems(s, "yellow")),
    "Play/GoalOrangeGems": (112, 112, lambda s: goal_gems(s, "orange")),
    "Play/GoalBothGems": (112, 112, lambda s: goal_gems(s, "both")),
    "Play/GemIcon": (96, 96, gem_icon),
    "Stage/Ring150": (ring_size(150), ring_size(150), lambda s: ring(s, 150)),
    "Stage/Ring225": (ring_size(225), ring_size(225), lambda s: ring(s, 225)),
    "Stage/Ring300": (ring_size(300), ring_size(300), lambda s: ring(s, 300)),
    "Stage/Ring375": (ring_size(375), ring_size(375), lambda s: ring(s, 375)),
    "Stage/Ring450": (ring_size(450), ring_size(450), lambda s: ring(s, 450)),
    "Stage/ArcCap": (2 * RING_MARGIN, 2 * RING_MARGIN, arc_cap),
    "Stage/Wall": (256, 2 * RING_MARGIN, wall),
    "Stage/DemoRing": (ring_size(330), ring_size(330), lambda s: arc(s, 330, 120, 300)),
    "Effects/CircleParticle": (96, 96, circle_particle),
    "Effects/BallBreakBurst": (160, 160, burst),
    "Effects/BallBreakShard": (48, 48, shard),
    "Effects/GemGlow": (256, 256, gem_glow),
    "Effects/Sparkle": (64, 64, sparkle),
    "Effects/BlinkingOrangeGem": (96, 96, lambda s: framed_gem(s, ORANGE, True)),
    "Effects/BlinkingOrangePoint": (96, 96, lambda s: ringed_point(s, ORANGE, True)),
    "Effects/InvincibilityAura": (320, 320, invincibility_aura),
    "Effects/ClockEffect": (256, 256, clock_effect),
    "Ui/Logo": (960, 300, logo),
    "Ui/ButtonPlay": (420, 150, lambda s: wide_button(s, GREEN, "play")),
    "Ui/ButtonGreen": (420, 150, lambda s: wide_button(s, GREEN)),
    "Ui/ButtonBlue": (420, 150, lambda s: wide_button(s, BLUE)),
    "Ui/ButtonOrange": (420, 150, lambda s: wide_button(s, ORANGE)),
    "Ui/ButtonPink": (420, 150, lambda s: wide_button(s, PINK)),
    "Ui/ButtonGray": (420, 150, lambda s: wide_button(s, GREY)),
    "Ui/ButtonRewardedVideo": (420, 150, lambda s: (pill_base(s, PINK), glyph_draw(s, "video", s.w * 0.14, s.h * 0.46, s.h * 0.85, dark=PINK[2]))),
    "Ui/TimeModeUnlocked": (420, 150, lambda s: time_mode_button(s, True)),
    "Ui/TimeModeLocked": (420, 150, lambda s: time_mode_button(s, False)),
    "Ui/Panel": (256, 256, panel),
    "Ui/DialogFrame": (512, 512, lambda s: panel(s, radius=64, rim=8)),
    "Ui/DialogHeader": (512, 128, dialog_header),
    "Ui/Overlay": (16, 16, overlay),
    "Ui/SpeechBubble": (256, 256, bubble),
    "Ui/TextField": (512, 112, text_field),
    "Ui/LoadingBarBack": (640, 56, loading_back),
    "Ui/LoadingBarFill": (640, 56, loading_fill),
    "Ui/LeaderboardRow": (960, 128, leaderboard_row),
    "Ui/LeaderboardOwnMark": (960, 128, leaderboard_own),
    "Ui/Rank1": (112, 128, lambda s: medal(s, GOLD, "1")),
    "Ui/Rank2": (112, 128, lambda s: medal(s, SILVER, "2")),
    "Ui/Rank3": (112, 128, lambda s: medal(s, BRONZE, "3")),
    "Ui/StarEarned": (64, 64, lambda s: star(s, True)),
    "Ui/StarUnearned": (64, 64, lambda s: star(s, False)),
    "Ui/StarBigEarned": (200, 200, lambda s: star(s, True)),
    "Ui/StarBigUnearned": (200, 200, lambda s: star(s, False)),
    "Ui/LevelButtonOpen": (180, 180, lambda s: level_button(s, False)),
    "Ui/LevelButtonLocked": (180, 180, lambda s: level_button(s, True)),
    "Ui/TutorialPointer": (120, 140, tutorial_pointer),
    "Ui/TutorialTapRing": (160, 160, tap_ring),
}

# Drawings that are not sprites of their own, with their paths from the repository root.
OTHER = {
    "tools/art/flags/Placeholder": (120, 90, placeholder_flag),
}

ICONS = [
    ("Play", "play", GREEN), ("TimeMode", "watch", VIOLET), ("Settings", "gear", BLUE),
    ("Leaderboard", "trophy", TEAL), ("Shop", "bag", ORANGE), ("Home", "home", BLUE),
    ("Pause", "pause", BLUE), ("Resume", "play", GREEN), ("Restart", "restart", ORANGE),
    ("Next", "next", GREEN), ("SoundOn", "sound_on", BLUE), ("SoundOff", "sound_off", BLUE),
    ("Rate", "star", GOLD), ("Language", "globe", BLUE), ("Back", "back", BLUE),
    ("Close", "close", PINK), ("RewardedVideo", "video", PINK),
]
for _name, _glyph, _pal in ICONS:
    SPRITES[f"Icons/Icon{_name}"] = (140, 140, lambda s, g=_glyph, p=_pal: icon_button(s, g, p))
for _i in range(len(BACKGROUNDS)):
    SPRITES[f"Backgrounds/Background{_i + 1}"] = (1080, 1920, lambda s, i=_i: background(s, i))


def main(argv):
    wanted = set(argv[1:])
    every = {OUT / path: item for path, item in SPRITES.items()} | {ROOT / path: item for path, item in OTHER.items()}
    unknown = wanted - SPRITES.keys() - OTHER.keys()
    if unknown:
        print("unknown sprites: " + ", ".join(sorted(unknown)), file=sys.stderr)
        return 1
    for path, (w, h, draw) in every.items():
        name = str(path.relative_to(OUT if path.is_relative_to(OUT) else ROOT))
        if wanted and name not in wanted:
            continue
        s = Svg(w, h)
        draw(s)
        out = path.with_suffix(".svg")
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(s.text(), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
