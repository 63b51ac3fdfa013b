#!/usr/bin/env python3
"""Writes reader/markdown_sp_chars.json: the HTML named character references.

Each key is the reference with its leading "&" (the legacy forms without ";"
included); each value is the list of its Unicode code points. The list comes
from Python's own copy of the HTML5 table, so no download is needed.

Usage: python3 scripts/gen_markdown_sp_chars.py [output path]
"""
import html.entities
import json
import os
import sys


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "reader", "markdown_sp_chars.json")
    table = {"&" + name: [ord(ch) for ch in text] for name, text in sorted(html.entities.html5.items())}
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        json.dump(table, f, ensure_ascii=True, separators=(",", ":"), sort_keys=True)
        f.write("\n")
    print("%d references written to %s" % (len(table), os.path.normpath(out)))


if __name__ == "__main__":
    main()
