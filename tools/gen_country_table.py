#!/usr/bin/env python3
"""Writes the country table assets/CountryCodes/cc.txt from Debian's iso-codes data.

One line per ISO 3166-1 country: CODE=Name, the code in upper-case alpha-2 as the online
backend reports it. Names are the ones players know: the common name where iso-codes has one,
a few inverted or formal names of our own below, and the iso-codes name otherwise. A name too
long for one entry of the country list is broken in two with the two characters backslash
and n, which the game turns into a line break. Lines are sorted by name so the list reads
alphabetically.

    python3 tools/gen_country_table.py           # rewrite the table
    python3 tools/gen_country_table.py --check   # exit 1 when the committed table differs
"""
import argparse
import json
import pathlib
import sys
import unicodedata

ISO_FILE = pathlib.Path("/usr/share/iso-codes/json/iso_3166-1.json")
TABLE = pathlib.Path(__file__).resolve().parent.parent / "assets" / "CountryCodes" / "cc.txt"

# The widest a line of a country list entry holds in the game's list font.
MAX_LINE = 20

# iso-codes writes these inverted ("Virgin Islands, British") or in their formal form, and
# carries no common name for them.
NAMES = {
    "BN": "Brunei",
    "CC": "Cocos Islands",
    "CD": "DR Congo",
    "FK": "Falkland Islands",
    "FM": "Micronesia",
    "MF": "Saint Martin",
    "PS": "Palestine",
    "RU": "Russia",
    "SX": "Sint Maarten",
    "VA": "Vatican City",
    "VG": "British Virgin Islands",
    "VI": "U.S. Virgin Islands",
}

def display_name(entry):
    code = entry["alpha_2"]
    return NAMES.get(code) or entry.get("common_name") or entry["name"]


def break_line(name):
    """Breaks a long name at the space that leaves the longer line shortest."""
    if len(name) <= MAX_LINE or " " not in name:
        return name
    best = None
    for i, ch in enumerate(name):
        if ch == " ":
            longest = max(i, len(name) - i - 1)
            if best is None or longest < best[0]:
                best = (longest, i)
    i = best[1]
    return name[:i] + "\\n" + name[i + 1:]


def sort_key(name):
    plain = unicodedata.normalize("NFKD", name)
    return "".join(c for c in plain if not unicodedata.combining(c)).casefold()


def build(iso_file):
    entries = json.loads(iso_file.read_text(encoding="utf-8"))["3166-1"]
    rows = sorted(((display_name(e), e["alpha_2"]) for e in entries), key=lambda r: (sort_key(r[0]), r[1]))
    codes = [code for _, code in rows]
    if len(set(codes)) != len(codes):
        raise SystemExit("iso-codes lists a code twice")
    # No comment line: the table is exactly one line per country.
    return "".join(f"{code}={break_line(name)}\n" for name, code in rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed table, write nothing")
    parser.add_argument("--iso", type=pathlib.Path, default=ISO_FILE, help="iso_3166-1.json to read")
    parser.add_argument("--out", type=pathlib.Path, default=TABLE, help="table to write or check")
    args = parser.parse_args()
    try:
        text = build(args.iso)
    except (OSError, ValueError, KeyError) as err:
        print(f"cannot read {args.iso}: {err}", file=sys.stderr)
        return 2
    if args.check:
        try:
            current = args.out.read_bytes()
        except OSError as err:
            print(f"cannot read {args.out}: {err}", file=sys.stderr)
            return 1
        if current != text.encode("utf-8"):
            print(f"{args.out} is out of date; run tools/gen_country_table.py", file=sys.stderr)
            return 1
        return 0
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_bytes(text.encode("utf-8"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
