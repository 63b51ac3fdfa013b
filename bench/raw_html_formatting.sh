#!/bin/sh
# Times Markdown whose raw HTML leaves formatting elements open: "<div>",
# then lines "<p>paraN <b>boldN textN</b></p>" with every third line's
# "</b></p>" missing, so that the HTML parser opens the bold again in each
# paragraph after it and around them all; files of 92 KB, 380 KB and 2 MB.
# Each is made into a book and its wall time and peak memory printed,
# beside BASELINE_CLI's when given (stopped after TIMEOUT seconds, default
# 180, as the square of the size took minutes there). The figures of the
# largest are set beside the targets: under 6 s and 300 MB.
#
# Also timed, for the record only: 60 KB of lines of thirty unclosed "+w"
# marks (the system's own emphasis-dot mark), whose cost lies in the span
# parser, not in the raw HTML.
#
# Usage: [BASELINE_CLI=<earlier tavu-cli>] bench/raw_html_formatting.sh [BUILD_DIR]
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-6}"
TARGET_MB="${TARGET_MB:-300}"
. "$(dirname "$0")/common"

LINES="${LINES:-2500 10000 54000}"
for n in $LINES; do
    python3 -c '
import sys
n = int(sys.argv[1])
lines = ["<div>"]
for k in range(n):
    lines.append("<p>para%d <b>bold%d text%d" % (k, k, k) if k % 3 == 2
                 else "<p>para%d <b>bold%d text%d</b></p>" % (k, k, k))
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
' "$n" "$WORK/open_$n.md"
done
python3 -c 'import sys; open(sys.argv[1], "w").write(("+w " * 30 + "\n\n") * 680)' "$WORK/marks.md"

for file in $(for n in $LINES; do echo "open_$n.md"; done) marks.md; do
    line="$file ($(wc -c < "$WORK/$file") bytes): tavu-cli $(bench_one "$CLI" "$WORK/$file")"
    if [ -n "${BASELINE_CLI:-}" ]; then
        line="$line; baseline $(bench_one "$BASELINE_CLI" "$WORK/$file")"
    fi
    echo "$line"
done

largest="$(echo "$LINES" | awk '{ print $NF }')"
echo "The largest, $largest lines, fastest of ${RUNS:-3}:"
bench_make_book --title "書式" --creator1 "著者" --publisher "出版社" --language ja "$WORK/open_$largest.md"
