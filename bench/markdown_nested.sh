#!/bin/sh
# Times Markdown paragraphs of N emphasis-dot marks opened and N closed
# ("+++a " N times, then " a+++" N times; each run of three opens dots and
# sesame at once) for N = 2500, 5000, 10000 and 20000, a 200 KB file at the
# last: each is made into a book and its wall time and peak memory printed,
# beside BASELINE_CLI's when given (which may crash or take minutes on the
# deeper ones: it is stopped after TIMEOUT seconds, default 180). The
# figures of the deepest are set beside the targets: under 2 s and 100 MB
# (the marks past 32 levels stay text, so the work grows with the text).
# Before them, files of paragraphs of doubled angle brackets 30 and 31 deep
# that close, beside paragraphs of 40 that never do (each such line costs
# its parse thousands of steps a character), at UNCLOSED_SIZES KB (default
# 46, 1600 and 8400): the CPU time of each, beside BASELINE_CLI's.
#
# Usage: [BASELINE_CLI=<earlier tavu-cli>] bench/markdown_nested.sh [BUILD_DIR]
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-2}"
TARGET_MB="${TARGET_MB:-100}"
. "$(dirname "$0")/common"

LEVELS="${LEVELS:-2500 5000 10000 20000}"
for n in $LEVELS; do
    python3 -c 'import sys; n = int(sys.argv[1]); open(sys.argv[2], "w").write("+++a " * n + " a+++" * n + "\n")' \
        "$n" "$WORK/nested_$n.md"
done

UNCLOSED_SIZES="${UNCLOSED_SIZES:-46 1600 8400}"
for kb in $UNCLOSED_SIZES; do
    python3 - "$kb" "$WORK/unclosed_$kb.md" <<'PY'
import sys
size, path = int(sys.argv[1]) * 1000, sys.argv[2]
def nest(n):
    return "".join("《《a%d" % k for k in range(n)) + "x" + "".join("》》b%d" % k for k in reversed(range(n)))
block = nest(30) + "\n\n" + nest(31) + "\n\n" + "".join("《《a%d" % k for k in range(40)) + "\n\n"
with open(path, "w", encoding="utf-8") as f:
    f.write(block * max(1, size // len(block.encode("utf-8"))))
PY
done

for kb in $UNCLOSED_SIZES; do
    line="unclosed marks beside closed, $kb KB: tavu-cli $(bench_one "$CLI" "$WORK/unclosed_$kb.md" cpu)"
    if [ -n "${BASELINE_CLI:-}" ]; then
        line="$line; baseline $(bench_one "$BASELINE_CLI" "$WORK/unclosed_$kb.md" cpu)"
    fi
    echo "$line"
done

for n in $LEVELS; do
    line="$n levels ($(wc -c < "$WORK/nested_$n.md") bytes): tavu-cli $(bench_one "$CLI" "$WORK/nested_$n.md")"
    if [ -n "${BASELINE_CLI:-}" ]; then
        line="$line; baseline $(bench_one "$BASELINE_CLI" "$WORK/nested_$n.md")"
    fi
    echo "$line"
done

deepest="$(echo "$LEVELS" | awk '{ print $NF }')"
echo "The deepest, $deepest levels, fastest of ${RUNS:-3}:"
bench_make_book --title "入れ子" --creator1 "著者" --publisher "出版社" --language ja "$WORK/nested_$deepest.md"
