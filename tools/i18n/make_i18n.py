#!/usr/bin/env python3
"""Writes assets/i18n/LanguageName.plist and assets/i18n/MultiLanguage.plist from
languages.tsv beside this script (one row per language id, 0..54).

    python3 tools/i18n/make_i18n.py

LanguageName.plist:  {"Name": [55 own names], "LanguageCode": [55 shown codes]}
MultiLanguage.plist: {text key: [55 texts]} for "Velvet Mirror", "View_0".."View_3"
"""
import os
import sys
import unicodedata
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(REPO, "assets", "i18n")
COUNT = 55
TEXT_KEYS = ["Velvet Mirror", "View_0", "View_1", "View_2", "View_3"]


def read_rows():
    rows = []
    with open(os.path.join(HERE, "languages.tsv"), encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 4 + len(TEXT_KEYS):
                sys.exit(f"languages.tsv:{n}: {len(cols)} columns, want {4 + len(TEXT_KEYS)}")
            for c in cols:
                if not c.strip() or c != c.strip():
                    sys.exit(f"languages.tsv:{n}: empty or padded column {c!r}")
                if not unicodedata.is_normalized("NFC", c):
                    sys.exit(f"languages.tsv:{n}: {c!r} is not in NFC")
                if any(unicodedata.category(ch) in ("Cc", "Cf") for ch in c):
                    sys.exit(f"languages.tsv:{n}: {c!r} holds control or format characters")
            if int(cols[0]) != len(rows):
                sys.exit(f"languages.tsv:{n}: id {cols[0]}, want {len(rows)}")
            rows.append(cols)
    if len(rows) != COUNT:
        sys.exit(f"languages.tsv: {len(rows)} languages, want {COUNT}")
    return rows


def plist(entries):
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
        '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
        '<plist version="1.0">',
        "<dict>",
    ]
    for key, (values, codes) in entries:
        out.append(f"\t<key>{escape(key)}</key>")
        out.append("\t<array>")
        for i, (v, code) in enumerate(zip(values, codes)):
            out.append(f"\t\t<string>{escape(v)}</string>\t<!-- {i} {code} -->")
        out.append("\t</array>")
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


def main():
    rows = read_rows()
    codes = [r[1] for r in rows]
    os.makedirs(OUT, exist_ok=True)
    names = plist([("Name", ([r[3] for r in rows], codes)),
                   ("LanguageCode", ([r[2] for r in rows], codes))])
    texts = plist([(key, ([r[4 + k] for r in rows], codes)) for k, key in enumerate(TEXT_KEYS)])
    for file, body in (("LanguageName.plist", names), ("MultiLanguage.plist", texts)):
        with open(os.path.join(OUT, file), "w", encoding="utf-8", newline="\n") as f:
            f.write(body)
        print(f"wrote assets/i18n/{file}")


if __name__ == "__main__":
    main()
