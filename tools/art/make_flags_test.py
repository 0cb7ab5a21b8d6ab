#!/usr/bin/env python3
"""Tests of make_flags.py: the frame around a flag, the colour corrections, the fallbacks."""
import contextlib
import io
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import make_flags  # noqa: E402

FLAG = ('<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" id="flag-icons-ee" width="640" height="480" '
        'viewBox="0 0 640 480"><path fill="#1791FF" d="M0 0h640v160H0z"/><path fill="red" d="M0 160h640v320H0z"/></svg>')


class Frame(unittest.TestCase):
    def test_flag_sits_inside_the_rounded_rim(self):
        out = make_flags.framed(FLAG)
        self.assertIn(f'width="{make_flags.WIDTH}" height="{make_flags.HEIGHT}"', out.split(">")[0])
        inner = out[out.index("<svg", 1):]
        self.assertIn('viewBox="0 0 640 480"', inner)
        self.assertIn('preserveAspectRatio="none"', inner)
        self.assertNotIn('width="640"', inner)
        self.assertNotIn('id="flag-icons-ee"', inner)
        self.assertNotIn("<?xml", out)
        self.assertIn(f'rx="{make_flags.RADIUS}"', out)
        self.assertIn(f'stroke-width="{make_flags.RIM}"', out)

    def test_not_an_svg(self):
        for bad in ("", "<svg>", "<html></html>", '<svg width="1" height="1"></svg>'):
            with self.subTest(bad=bad), self.assertRaises(ValueError):
                make_flags.framed(bad)


class Recolour(unittest.TestCase):
    def test_swaps_the_listed_paints_whatever_their_case(self):
        out = make_flags.recolour("ee", FLAG)
        self.assertIn('fill="#0072ce"', out)
        self.assertIn('fill="red"', out)  # not listed for ee

    def test_a_correction_that_finds_nothing_is_an_error(self):
        with self.assertRaises(ValueError):
            make_flags.recolour("ee", FLAG.replace("#1791FF", "#123456"))

    def test_unlisted_countries_stay_as_they_are(self):
        self.assertEqual(make_flags.recolour("fr", FLAG), FLAG)


class Build(unittest.TestCase):
    def test_a_missing_flag_gets_the_placeholder(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            (root / "pkg" / "flags" / "4x3").mkdir(parents=True)
            (root / "pkg" / "LICENSE").write_text("MIT")
            (root / "pkg" / "flags" / "4x3" / "fr.svg").write_text(FLAG)
            (root / "cc.txt").write_text("FR=France\nXK=Nowhere\n")
            (root / "placeholder.svg").write_text('<svg viewBox="0 0 120 90"><circle r="9"/></svg>')
            saved = make_flags.RECOLOUR
            make_flags.RECOLOUR = {}
            sys.argv = ["make_flags.py", "--table", str(root / "cc.txt"), "--package", str(root / "pkg"),
                        "--placeholder", str(root / "placeholder.svg"), "--out", str(root / "out")]
            err = io.StringIO()
            try:
                with contextlib.redirect_stderr(err):
                    self.assertEqual(make_flags.main(), 0)
            finally:
                make_flags.RECOLOUR = saved
            out = root / "out"
            self.assertEqual((out / "xk.svg").read_text(), (out / "_generic.svg").read_text())
            self.assertNotEqual((out / "fr.svg").read_text(), (out / "_generic.svg").read_text())
            self.assertEqual((out / "LICENSE").read_text(), "MIT")
            self.assertIn("xk", err.getvalue())


if __name__ == "__main__":
    unittest.main()
