#!/bin/sh
# Times a 5 MB Japanese Markdown manuscript (headings, ruby, emphasis dots,
# tate-chu-yoko, links, tables, lists) made into a book by tavu-cli, and
# prints the wall time, CPU time, cores used and peak memory beside the
# targets (under 2 s and 100 MB on the project's machine; epubcheck is not
# run), then pandoc's time on the same manuscript and the ratio (tavu-cli at
# least 15 times faster). On a busy machine the wall time says little:
# compare the CPU time (user + sys); with BASELINE_CLI it is set beside an
# earlier build's (target: at most as much).
#
# Usage: bench/markdown_book.sh [BUILD_DIR]   (default: build; SIZE_MB=5;
# PANDOC=0 leaves pandoc out; CHECK=1 runs epubcheck afterwards, untimed)
set -eu

SIZE_MB="${SIZE_MB:-5}"
TARGET_SECONDS="${TARGET_SECONDS:-2}"
TARGET_MB="${TARGET_MB:-100}"
. "$(dirname "$0")/common"

python3 - "$WORK/manuscript.md" "$SIZE_MB" <<'PY'
import sys
target = int(float(sys.argv[2]) * 1024 * 1024)
parts = []
size = 0
chapter = 0
while size < target:
    chapter += 1
    block = ["# 第%d章　吾輩は猫である\n" % chapter]
    for section in range(1, 4):
        block.append("## 第%d節\n" % section)
        for para in range(12):
            block.append(
                "吾輩は|猫《ねこ》である。名前は{未定|み|てい}だ。令和^%d^年、+強調+の点と++胡麻++の点と"
                "《《傍点》》を打つ。**太字**と*斜体*と`コード`と~~取り消し~~。"
                "[参考の頁](https://example.com/%d/%d)や<https://example.org/>も置く。"
                "どこで生れたかとんと|見当《けんとう》がつかぬ。何でも薄暗いじめじめした所で"
                "ニャーニャー泣いていた事だけは記憶している。\n" % (para + 10, chapter, para))
        block.append("| 項目 | 値 | 備考 |\n|---|:-:|--:|\n")
        for row in range(5):
            block.append("| 行%d | ^%d^ | {漢字|かん|じ} |\n" % (row, row + 10))
        block.append("\n- 一つ目の項目\n- 二つ目の項目\n  続きの行\n\n> 引用の文です。\n\n")
    text = "\n".join(block) + "\n"
    parts.append(text)
    size += len(text.encode("utf-8"))
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("".join(parts))
print("manuscript: %.1f MB, %d chapters" % (size / 1048576.0, chapter))
PY

echo "Input: $(wc -c < "$WORK/manuscript.md") bytes; tavu-cli: $CLI"
bench_make_book --title "ベンチマーク" --creator1 "著者" --publisher "出版社" --language ja \
    --enable-hyperlink "$WORK/manuscript.md"
if [ "${PANDOC:-1}" = "1" ]; then
    PANDOC_TARGET=15 bench_pandoc markdown "$WORK/manuscript.md"
fi
# The CPU time must not exceed that of the build before the pools
# (BASELINE_CLI): the pools may buy wall time, not spend more CPU.
BASELINE_CPU_TARGET="${BASELINE_CPU_TARGET:-1}" bench_baseline --title "ベンチマーク" --creator1 "著者" \
    --publisher "出版社" --language ja --enable-hyperlink "$WORK/manuscript.md"
