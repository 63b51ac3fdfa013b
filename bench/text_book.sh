#!/bin/sh
# Benchmark: a generated 5 MB Japanese plain-text manuscript (headlines, ruby,
# tate-chu-yoko, emphasis, blank lines) made into a reflowable vertical book by
# tavu-cli. Prints wall time, cores used and peak memory beside the targets
# (under 0.4 s and 100 MB on the project's machine). epubcheck is not part of the timed run; set
# CHECK=1 to check the book afterwards, untimed.
#
# Usage: bench/text_book.sh [BUILD_DIR]   (default: build; SIZE_MB=5)
set -eu

SIZE_MB="${SIZE_MB:-5}"
TARGET_SECONDS="${TARGET_SECONDS:-0.4}"
TARGET_MB="${TARGET_MB:-100}"
. "$(dirname "$0")/common"

# Chapters of about 40 KB: a "#" headline, then paragraphs of ordinary prose
# with ruby in both bracket forms, tate-chu-yoko, bold and emphasis dots, and
# an occasional run of blank lines.
python3 - "$WORK/book.txt" "$SIZE_MB" <<'PY'
import sys
path, size = sys.argv[1], int(float(sys.argv[2]) * 1024 * 1024)
sentences = [
    "｜吾輩《わがはい》は猫である。名前はまだ無い。",
    "どこで生れたかとんと見当《けんとう》がつかぬ。",
    "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。",
    "明治^38^年の春、書生《しょせい》という人間中で一番獰悪《どうあく》な種族に出会った。",
    "この書生というのは時々我々を捕えて煮て食うという話である。",
    "しかしその当時は何という考もなかったから別段恐しいとも思わなかった。",
    "ただ彼の掌《てのひら》に載せられてスーと持ち上げられた時何だかフワフワした感じがあったばかりである。",
    "掌の上で少し落ちついて書生の顔を見たのがいわゆる**人間**というものの見始《みはじめ》であろう。",
    "この時妙なものだと思った感じが今でも+残って+いる。",
    "第一毛をもって装飾されべきはずの顔がつるつるしてまるで薬缶《やかん》だ。",
    "その後猫にもだいぶ逢ったがこんな片輪《かたわ》には一度も出会わした事がない。",
    "のみならず顔の真中があまりに突起している。そうしてその穴の中から時々ぷうぷうと煙《けむり》を吹く。",
    "どうも咽《む》せぽくて実に弱った。これが人間の飲む煙草（たばこ）というものである事はようやくこの頃知った。",
]
out = []
total = 0
chapter = 0
while total < size:
    chapter += 1
    block = ["# 第%d章　吾輩《わがはい》の話" % chapter, ""]
    length = 0
    k = chapter
    while length < 40000:
        para = "".join(sentences[(k + j) % len(sentences)] for j in range(4))
        block.append("　" + para)
        length += len(para.encode("utf-8"))
        k += 3
        if k % 17 == 0:
            block += ["", "", ""]
        if k % 29 == 0:
            block.append("## 節　《《%d》》" % k)
    text = "\n".join(block) + "\n\n"
    out.append(text)
    total += len(text.encode("utf-8"))
open(path, "w", encoding="utf-8").write("".join(out))
PY

echo "Input: $(wc -c < "$WORK/book.txt") bytes, $(wc -l < "$WORK/book.txt") lines; tavu-cli: $CLI"
bench_make_book --title "吾輩は猫である" --creator1 "夏目漱石" --publisher "Tavu" --language ja \
    --page-direction right --char-direction vertical "$WORK/book.txt"
bench_baseline --title "吾輩は猫である" --creator1 "夏目漱石" --publisher "Tavu" --language ja \
    --page-direction right --char-direction vertical "$WORK/book.txt"
