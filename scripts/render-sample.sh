#!/bin/sh
# Renders every page of a book, in spine order, with headless Chromium into
# PNG pictures, so a person can look at the book as a reader shows it:
# vertical lines right to left, ruby beside its base, tate-chu-yoko upright,
# emphasis dots, pictures within the page, the contents page.
#
#   scripts/render-sample.sh [BOOK.epub] [FOLDER]
#
# Without a book it makes the sample book first (scripts/sample.sh). The
# pictures go to FOLDER (default build/sample-pages/), named after their
# place in the spine and the page file.
set -e
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
BOOK="${1:-$ROOT/$BUILD_DIR/sample/ame-no-kiroku.epub}"
OUT="${2:-$ROOT/$BUILD_DIR/sample-pages}"
WIDTH="${WIDTH:-600}"
HEIGHT="${HEIGHT:-800}"

if [ -z "$1" ] && [ ! -f "$BOOK" ]; then
    sh scripts/sample.sh
fi
if [ ! -f "$BOOK" ]; then
    echo "No book at $BOOK" >&2
    exit 1
fi
CHROMIUM="$(command -v chromium || command -v chromium-browser || true)"
if [ -z "$CHROMIUM" ]; then
    echo "Chromium is not installed (Debian package: chromium; see scripts/setup.sh)" >&2
    exit 1
fi

UNPACKED="$(mktemp -d)"
PROFILE="$(mktemp -d)"
trap 'rm -rf "$UNPACKED" "$PROFILE"' EXIT
python3 - "$BOOK" "$UNPACKED" <<'PY'
import sys, zipfile, os
book, target = sys.argv[1], os.path.realpath(sys.argv[2])
with zipfile.ZipFile(book) as z:
    for name in z.namelist():
        path = os.path.realpath(os.path.join(target, name))
        if not path.startswith(target + os.sep):
            sys.exit("unsafe entry in the book: " + name)
    z.extractall(target)
PY

rm -rf "$OUT"
mkdir -p "$OUT"
# One line per spine page: "file width height"; fixed-layout pages take the
# size their viewport names, reflowable ones the reader's window.
python3 - "$UNPACKED" "$WIDTH" "$HEIGHT" <<'PY' > "$UNPACKED/pages.txt"
import sys, os, re
import xml.etree.ElementTree as ET
root, width, height = sys.argv[1], sys.argv[2], sys.argv[3]
container = ET.parse(os.path.join(root, "META-INF/container.xml"))
opf_path = container.find(".//{urn:oasis:names:tc:opendocument:xmlns:container}rootfile").get("full-path")
opf = ET.parse(os.path.join(root, opf_path))
ns = {"opf": "http://www.idpf.org/2007/opf"}
items = {i.get("id"): i.get("href") for i in opf.findall(".//opf:manifest/opf:item", ns)}
base = os.path.dirname(os.path.join(root, opf_path))
for ref in opf.findall(".//opf:spine/opf:itemref", ns):
    page = os.path.join(base, items[ref.get("idref")])
    text = open(page, encoding="utf-8").read()
    m = re.search(r'name="viewport"[^>]*content="width=(\d+), height=(\d+)"', text) \
        or re.search(r'content="width=(\d+), height=(\d+)"[^>]*name="viewport"', text)
    w, h = (m.group(1), m.group(2)) if m else (width, height)
    print(page, w, h)
PY

# Each page is shown in a frame of the page's size, as a reading system's
# viewport shows it (a vertical page starts at its right edge).
n=0
while read -r page w h; do
    n=$((n + 1))
    name="$(printf '%02d' "$n")-$(basename "$page" .xhtml).png"
    frame="$UNPACKED/frame-$n.html"
    printf '<!DOCTYPE html><html><body style="margin:0;overflow:hidden"><iframe src="file://%s" style="display:block;border:0;width:%spx;height:%spx"></iframe></body></html>\n' \
        "$page" "$w" "$h" > "$frame"
    "$CHROMIUM" --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$PROFILE" \
        --allow-file-access-from-files --virtual-time-budget=3000 \
        --window-size="$w,$h" --screenshot="$OUT/$name" "file://$frame" >/dev/null 2>&1
    echo "$OUT/$name"
done < "$UNPACKED/pages.txt"
