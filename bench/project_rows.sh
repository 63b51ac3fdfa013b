#!/bin/sh
# Benchmark: reading a project of many rows. tavu-cli reads a project of
# 10,000 rows and one of 100,000 rows (each row a chapter that exists, with a
# heading) and validates the book; the projects name no output path, so each
# run ends once the rows are in and checked, and only that is timed. Prints
# the time of each, fastest of RUNS (default 3), and how many times longer
# the ten times larger project takes (target: at most 15 x, that is linear
# with room for a busy machine; a cost per row that grows with the rows
# already read shows as about 100 x). With BASELINE_CLI the same for that
# build, beside it.
#
# Usage: [BASELINE_CLI=<earlier tavu-cli>] bench/project_rows.sh [BUILD_DIR]   (default: build)
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-5}"
TARGET_MB="${TARGET_MB:-300}"
TARGET_GROWTH="${TARGET_GROWTH:-15}"
. "$(dirname "$0")/common"

printf 'A chapter.\n' > "$WORK/ch.txt"
for rows in 10000 100000; do
    python3 - "$WORK/rows-$rows.tavu" "$rows" <<'PY'
import json, sys
path, count = sys.argv[1], int(sys.argv[2])
contents = [{"path": "ch.txt", "type": 2, "headingLevel": 1, "headingText": "Chapter %d" % (i + 1)}
            for i in range(count)]
json.dump({"info.title": "Rows", "info.creator1": "Author", "info.publisher": "Publisher",
           "contents": contents}, open(path, "w"))
PY
done

# Writes "<seconds> <peak kB>" of the fastest of RUNS readings of the
# project to $WORK/read_best.txt.
read_project() {
    program="$1"
    project="$2"
    best=""
    best_kb=0
    run=1
    while [ "$run" -le "${RUNS:-3}" ]; do
        /usr/bin/time -f "%e %M" -o "$WORK/read_time.txt" "$program" --tavu-file "$project" \
            > "$WORK/read.log" 2>&1 || true
        if ! grep -q "EPUB file path is empty." "$WORK/read.log"; then
            echo "$program did not read $project to its end; its last lines:" >&2
            tail -n 5 "$WORK/read.log" >&2
            return 1
        fi
        # The last line: time notes a non-zero exit status on a line before it.
        set -- $(tail -n 1 "$WORK/read_time.txt")
        if [ -z "$best" ] || awk -v a="$1" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best="$1"
        fi
        [ "$2" -gt "$best_kb" ] && best_kb="$2"
        run=$((run + 1))
    done
    echo "$best $best_kb" > "$WORK/read_best.txt"
}

growth() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (a > 0) ? b / a : 0 }'; }

read_project "$CLI" "$WORK/rows-10000.tavu" || exit 1
set -- $(cat "$WORK/read_best.txt")
small_s="$1"
read_project "$CLI" "$WORK/rows-100000.tavu" || exit 1
set -- $(cat "$WORK/read_best.txt")
large_s="$1"
large_mb="$(awk -v kb="$2" 'BEGIN { printf "%.0f", kb / 1024 }')"
ratio="$(growth "$small_s" "$large_s")"
echo "tavu-cli: $CLI"
echo "10,000 rows: ${small_s} s; 100,000 rows: ${large_s} s, ${large_mb} MB peak"
echo "Wall time, 100,000 rows: ${large_s} s   (target < ${TARGET_SECONDS} s: $(verdict "$large_s" "$TARGET_SECONDS"))"
echo "Peak memory, 100,000 rows: ${large_mb} MB   (target < ${TARGET_MB} MB: $(verdict "$large_mb" "$TARGET_MB"))"
echo "Growth, ten times the rows: ${ratio} x   (target at most ${TARGET_GROWTH} x: $(awk -v r="$ratio" -v t="$TARGET_GROWTH" 'BEGIN { print (r <= t) ? "within target" : "OVER TARGET" }'))"

if [ -n "${BASELINE_CLI:-}" ]; then
    read_project "$BASELINE_CLI" "$WORK/rows-10000.tavu" || exit 1
    set -- $(cat "$WORK/read_best.txt")
    b_small="$1"
    read_project "$BASELINE_CLI" "$WORK/rows-100000.tavu" || exit 1
    set -- $(cat "$WORK/read_best.txt")
    b_large="$1"
    echo "Baseline $BASELINE_CLI: 10,000 rows: ${b_small} s; 100,000 rows: ${b_large} s; growth $(growth "$b_small" "$b_large") x"
    echo "Ratio to baseline, 100,000 rows: $(growth "$large_s" "$b_large") x faster"
fi
