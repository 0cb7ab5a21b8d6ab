#!/usr/bin/env python3
"""Draws the game's SVG sprites to PNG at their catalogue size, with Debian's rsvg-convert,
for the browser build (which draws no SVG at run time).

    draw_sprites.py LIST SOURCES... --out DIR

LIST holds "SOURCE WIDTH HEIGHT" lines (spin_sprite_sizes); each SOURCE is looked up in the
SOURCES folders in order and drawn to DIR/SOURCE with .png for .svg, then compressed again
without loss by Debian's optipng (the same pixels, a smaller download). A picture is drawn
again only when its source, or this script, is newer."""
import argparse
import concurrent.futures
import os
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("list")
    parser.add_argument("sources", nargs="+")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    jobs = []
    with open(args.list, encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            source, width, height = line.split()
            found = next((os.path.join(d, source) for d in args.sources
                          if os.path.isfile(os.path.join(d, source))), None)
            if not found:
                sys.exit(f"draw_sprites: {source} is in no folder of {args.sources}")
            target = os.path.join(args.out, source[:-4] + ".png")
            newest = max(os.path.getmtime(found), os.path.getmtime(__file__))
            if os.path.exists(target) and os.path.getmtime(target) >= newest:
                continue
            jobs.append((found, target, width, height))

    def draw(job):
        found, target, width, height = job
        os.makedirs(os.path.dirname(target), exist_ok=True)
        done = subprocess.run(["rsvg-convert", "-w", width, "-h", height, "-o", target, found],
                              capture_output=True, text=True)
        if done.returncode == 0:
            done = subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", target],
                                  capture_output=True, text=True)
        return found, done

    workers = min(8, os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for found, done in pool.map(draw, jobs):
            if done.returncode != 0:
                sys.exit(f"draw_sprites: {done.args[0]} failed on {found}: {done.stderr.strip()}")


if __name__ == "__main__":
    main()
