#!/usr/bin/env python3
"""Writes the country names of the six languages, assets/Languages/Countries/<code>.txt.

One line per country of the country table (assets/CountryCodes/cc.txt), in its order:
country.CODE=Name. English is the country table's own name; the other languages take
Debian's iso-codes translations (the common name's where there is one, else the name's),
with names of our own where iso-codes keeps a formal or dated one that players would not
use. A name iso-codes does not translate stays as in English. GameMultiLang loads these
beside the language's table, so the country list reads in the player's language.

    python3 tools/gen_country_names.py           # rewrite the tables
    python3 tools/gen_country_names.py --check   # exit 1 when a committed table differs
"""
import argparse
import gettext
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ISO_FILE = pathlib.Path("/usr/share/iso-codes/json/iso_3166-1.json")
LOCALE_DIR = pathlib.Path("/usr/share/locale")
COUNTRY_TABLE = ROOT / "assets" / "CountryCodes" / "cc.txt"
OUT_DIR = ROOT / "assets" / "Languages" / "Countries"

# The game's language codes and the locales their translations come from. Vietnamese has
# none: iso-codes spells its names in an old syllable-by-syllable transcription ("An-ba-ni")
# that players do not read; today's Vietnamese writes most countries as English does and a
# well-known few with their Vietnamese names, listed below.
LOCALES = {"ch": "zh_CN", "vi": None, "th": "th", "in": "id", "jp": "ja"}

# Where iso-codes' translation is formal, dated or missing, the name players say.
NAMES = {
    "vi": {"AE": "UAE", "AT": "Áo", "AU": "Úc", "BE": "Bỉ", "BR": "Brasil", "CH": "Thụy Sĩ",
           "CN": "Trung Quốc", "CZ": "Séc", "DE": "Đức", "DK": "Đan Mạch", "EG": "Ai Cập",
           "ES": "Tây Ban Nha", "FI": "Phần Lan", "FR": "Pháp", "GB": "Anh", "GR": "Hy Lạp",
           "HK": "Hồng Kông", "HU": "Hungary", "IN": "Ấn Độ", "IT": "Ý", "JP": "Nhật Bản",
           "KH": "Campuchia", "KP": "Triều Tiên", "KR": "Hàn Quốc", "LA": "Lào", "MN": "Mông Cổ",
           "MO": "Ma Cao", "NL": "Hà Lan", "NO": "Na Uy", "PL": "Ba Lan", "PT": "Bồ Đào Nha",
           "RU": "Nga", "SA": "Ả Rập Xê Út", "SE": "Thụy Điển", "TH": "Thái Lan", "TR": "Thổ Nhĩ Kỳ",
           "TW": "Đài Loan", "UA": "Ukraina", "US": "Hoa Kỳ", "VN": "Việt Nam", "ZA": "Nam Phi"},
    "th": {"CD": "คองโก (กินชาซา)", "IR": "อิหร่าน", "KP": "เกาหลีเหนือ", "KR": "เกาหลีใต้", "LA": "ลาว",
           "MK": "มาซิโดเนียเหนือ", "PS": "ปาเลสไตน์", "RU": "รัสเซีย", "SY": "ซีเรีย", "SZ": "เอสวาตินี",
           "TR": "ตุรกี", "US": "สหรัฐอเมริกา", "VN": "เวียดนาม"},
    # Indonesian spells France "Prancis" today, in every name that holds it.
    "in": {"BO": "Bolivia", "BQ": "Bonaire, Sint\\nEustatius, dan Saba", "CZ": "Ceko", "ET": "Etiopia",
           "FM": "Mikronesia", "FR": "Prancis", "GB": "Inggris", "GF": "Guyana Prancis", "IR": "Iran",
           "KP": "Korea Utara", "KR": "Korea Selatan", "LA": "Laos", "MD": "Moldova", "PF": "Polinesia Prancis",
           "RU": "Rusia", "TF": "Wilayah Selatan Prancis", "TR": "Turki", "TW": "Taiwan", "VA": "Vatikan",
           "VE": "Venezuela", "VI": "Kepulauan Virgin A.S."},
    "jp": {"AU": "オーストラリア", "CZ": "チェコ", "FM": "ミクロネシア", "IR": "イラン", "KP": "北朝鮮",
           "KR": "韓国", "LA": "ラオス", "MK": "北マケドニア", "RU": "ロシア", "SY": "シリア", "SZ": "エスワティニ",
           "TR": "トルコ", "US": "アメリカ"},
    "ch": {"KP": "朝鲜", "KR": "韩国"},
}


def country_table():
    """(code, English name) in the country table's order; the name keeps its \\n breaks."""
    rows = []
    for line in COUNTRY_TABLE.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#") or "=" not in line:
            continue
        code, name = line.split("=", 1)
        rows.append((code, name))
    return rows


def build(language, rows, iso):
    if language == "en":
        return "".join(f"country.{code}={name}\n" for code, name in rows)
    if LOCALES[language]:
        with open(LOCALE_DIR / LOCALES[language] / "LC_MESSAGES" / "iso_3166-1.mo", "rb") as f:
            tr = gettext.GNUTranslations(f)
    else:
        tr = gettext.NullTranslations()
    out = []
    for code, english in rows:
        entry = iso.get(code, {})
        name = NAMES.get(language, {}).get(code)
        for msgid in (entry.get("common_name"), entry.get("name")):
            if name is None and msgid and tr.gettext(msgid) != msgid:
                name = tr.gettext(msgid)
        out.append(f"country.{code}={name or english}\n")
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed tables, write nothing")
    args = parser.parse_args()
    try:
        rows = country_table()
        iso = {e["alpha_2"]: e for e in json.loads(ISO_FILE.read_text(encoding="utf-8"))["3166-1"]}
        tables = {lang: build(lang, rows, iso) for lang in ["en", *LOCALES]}
    except (OSError, ValueError, KeyError) as err:
        print(f"cannot build the country names: {err}", file=sys.stderr)
        return 2
    stale = 0
    for lang, text in tables.items():
        path = OUT_DIR / f"{lang}.txt"
        if args.check:
            try:
                same = path.read_bytes() == text.encode("utf-8")
            except OSError:
                same = False
            if not same:
                print(f"{path} is out of date; run tools/gen_country_names.py", file=sys.stderr)
                stale = 1
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(text.encode("utf-8"))
    return stale


if __name__ == "__main__":
    sys.exit(main())
