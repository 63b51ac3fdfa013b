#!/bin/sh
# Benchmark: a generated 5 MB Japanese plain-text manuscript (headlines, ruby,
# tate-chu-yoko, emphasis, blank lines) made into a reflowable vertical book by
# tavu-cli. Prints wall time and peak memory beside the targets (under 2 s and
# 300 MB on the project's machine). epubcheck is not part of the timed run; set
# CHECK=1 to check the book afterwards, untimed.
#
# Usage: bench/text_book.sh [BUILD_DIR]   (default: build; SIZE_MB=5)
set -eu

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
CLI="$BUILD_DIR/bin/tavu-cli"
SIZE_MB="${SIZE_MB:-5}"
TARGET_SECONDS=2
TARGET_MB=300

if [ ! -x "$CLI" ]; then
    echo "tavu-cli not found at $CLI: build first (cmake --build $BUILD_DIR)" >&2
    exit 2
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT INT TERM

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

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME="$WORK/config"
status=0
/usr/bin/time -v -o "$WORK/time.txt" "$CLI" \
    --title "吾輩は猫である" --creator1 "夏目漱石" --publisher "Tavu" --language ja \
    --page-direction right --char-direction vertical \
    --output "$WORK/book.epub" "$WORK/book.txt" > "$WORK/cli.log" 2>&1 || status=$?

if [ "$status" -ne 0 ] || [ ! -f "$WORK/book.epub" ]; then
    echo "tavu-cli failed (exit $status); its last lines:" >&2
    tail -n 20 "$WORK/cli.log" >&2
    exit 1
fi

wall="$(sed -n "s/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p" "$WORK/time.txt")"
seconds="$(echo "$wall" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.2f", s }')"
user_s="$(sed -n 's/.*User time (seconds): //p' "$WORK/time.txt")"
sys_s="$(sed -n 's/.*System time (seconds): //p' "$WORK/time.txt")"
peak_kb="$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$WORK/time.txt")"
peak_mb="$(awk -v kb="$peak_kb" 'BEGIN { printf "%.0f", kb / 1024 }')"
pages_made="$(python3 -c 'import sys, zipfile; print(sum(n.startswith("item/xhtml/p-") for n in zipfile.ZipFile(sys.argv[1]).namelist()))' "$WORK/book.epub")"

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v < t) ? "within target" : "OVER TARGET" }'; }
echo "Book: $(wc -c < "$WORK/book.epub") bytes, $pages_made pages"
echo "Wall time:   ${seconds} s   (target < ${TARGET_SECONDS} s: $(verdict "$seconds" "$TARGET_SECONDS"))"
echo "CPU time:    $(awk -v u="$user_s" -v s="$sys_s" 'BEGIN { printf "%.2f", u + s }') s   (user + system; wall time above it means a busy machine)"
echo "Peak memory: ${peak_mb} MB   (target < ${TARGET_MB} MB: $(verdict "$peak_mb" "$TARGET_MB"))"

if [ "${CHECK:-0}" = "1" ]; then
    jar="$(dpkg -L epubcheck 2>/dev/null | grep 'epubcheck\.jar$' | head -n 1)"
    java -jar "${jar:-/usr/share/java/epubcheck.jar}" "$WORK/book.epub" | tail -n 2
fi
