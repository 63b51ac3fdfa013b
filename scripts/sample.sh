#!/bin/sh
# Sets everything up, builds Tavu, makes the sample book with tavu-cli and
# checks it with epubcheck.
set -e
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
sh scripts/build.sh >/dev/null
BUILD_DIR="${BUILD_DIR:-build}"

WORK="$ROOT/$BUILD_DIR/sample"
rm -rf "$WORK"
mkdir -p "$WORK"
cp examples/sample/chapter1.txt examples/sample/chapter2.md "$WORK/"
python3 examples/sample/make_assets.py "$WORK"
BOOK="$WORK/ame-no-kiroku.epub"
JAR="$(dpkg -L epubcheck | grep 'epubcheck\.jar$' | head -n 1)"

cd "$WORK"
"$ROOT/$BUILD_DIR/bin/tavu-cli" \
    --title "雨の記録" --title-kana "あめのきろく" \
    --creator1 "タヴ見本" --creator1-kana "たゔみほん" \
    --publisher "Tavu" --language ja \
    --page-direction right --char-direction vertical \
    --enable-hyperlink \
    --epubcheck "$JAR" \
    --cover cover.png \
    --output "$BOOK" \
    TOC chapter1.txt chapter2.md chapter3.docx BLANK leaflet.pdf

java -jar "$JAR" "$BOOK"
echo "The sample book is at $BOOK"
