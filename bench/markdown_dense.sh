#!/bin/sh
# Times 1 MB Markdown manuscripts of ordinary paragraphs thick with inline
# spans, side by side with 1 MB of plain paragraphs: code spans ("`a` b `c`
# d" ...), emphasis ("*a* b *c* d" ...) and emphasis dots of the system's own
# ("+a+ b 《《c》》 d" ...). Prints each one's wall time and peak memory, and
# its memory beyond the plain paragraphs' (target: at most 100 MB for each
# megabyte of text), beside BASELINE_CLI's when given. The code spans, the
# densest, are then set beside the targets, fastest of RUNS: under 8 s and
# 200 MB. SIZE_MB (default 1) sets the size of each.
#
# Usage: [BASELINE_CLI=<earlier tavu-cli>] bench/markdown_dense.sh [BUILD_DIR]
set -eu

SIZE_MB="${SIZE_MB:-1}"
TARGET_SECONDS="${TARGET_SECONDS:-8}"
TARGET_MB="${TARGET_MB:-200}"
. "$(dirname "$0")/common"

python3 - "$WORK" "$SIZE_MB" <<'PY'
import sys
work, size = sys.argv[1], int(float(sys.argv[2]) * 1024 * 1024)
shapes = {"plain": "words and more words ", "code": "`a` b `c` d ", "emphasis": "*a* b *c* d ",
          "dots": "+a+ b 《《c》》 d "}
for name, unit in shapes.items():
    parts, total = [], 0
    while total < size:
        para = (unit * 10).strip() + "\n\n"
        parts.append(para)
        total += len(para.encode("utf-8"))
    with open("%s/%s.md" % (work, name), "w", encoding="utf-8") as f:
        f.write("".join(parts))
PY

# One book: "<seconds> <KB>" in $WORK/one_time.txt; the line to print on stdout.
make_one() {
    rm -f "$WORK/one.epub"
    if /usr/bin/time -f "%e %M" -o "$WORK/one_time.txt" "$1" --output "$WORK/one.epub" --title "密" \
            --creator1 "著者" --publisher "出版社" --language ja "$2" > "$WORK/one.log" 2>&1; then
        awk '{ printf "%.2f s, %.0f MB", $1, $2 / 1024 }' "$WORK/one_time.txt"
    else
        echo "failed (exit $?)"
        echo "0 0" > "$WORK/one_time.txt"
    fi
}

for who in own baseline; do
    if [ "$who" = own ]; then program="$CLI"; else program="${BASELINE_CLI:-}"; fi
    [ -n "$program" ] || continue
    plain_line="$(make_one "$program" "$WORK/plain.md")"
    plain_kb="$(cut -d' ' -f2 "$WORK/one_time.txt")"
    echo "$who: plain paragraphs: $plain_line"
    for shape in code emphasis dots; do
        line="$(make_one "$program" "$WORK/$shape.md")"
        kb="$(cut -d' ' -f2 "$WORK/one_time.txt")"
        echo "$who: $shape: $line; $(awk -v k="$kb" -v p="$plain_kb" -v m="$SIZE_MB" \
            'BEGIN { printf "%.0f MB a megabyte beyond plain paragraphs", (k - p) / 1024 / m }')"
    done
done

echo "Code spans, fastest of ${RUNS:-3}:"
bench_make_book --title "密" --creator1 "著者" --publisher "出版社" --language ja "$WORK/code.md"
BASELINE_CPU_TARGET="${BASELINE_CPU_TARGET:-1}" bench_baseline --title "密" --creator1 "著者" --publisher "出版社" \
    --language ja "$WORK/code.md"
