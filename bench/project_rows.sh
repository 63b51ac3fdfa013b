#!/bin/sh
# Benchmark: reading a project of many rows. tavu-cli reads projects of
# 10,000 and of 100,000 rows, once with every row a chapter that exists, with
# a heading, and once with every row naming a file that is missing, and
# validates the book; the projects name no output path, so each run ends once
# the rows are in and checked, and only that is timed. Prints the time of
# each, fastest of RUNS (default 3), how many times longer the ten times
# larger project takes (target: at most 15 x, that is linear with room for a
# busy machine; a cost per row that grows with the rows already read shows as
# about 100 x), and how soon the first line of 100,000 missing rows is
# printed. With BASELINE_CLI the same for that build, beside it.
#
# Usage: [BASELINE_CLI=<earlier tavu-cli>] bench/project_rows.sh [BUILD_DIR]   (default: build)
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-5}"
TARGET_MB="${TARGET_MB:-300}"
TARGET_GROWTH="${TARGET_GROWTH:-15}"
TARGET_FIRST_LINE="${TARGET_FIRST_LINE:-2}"
. "$(dirname "$0")/common"

printf 'A chapter.\n' > "$WORK/ch.txt"
for kind in present missing; do
    for rows in 10000 100000; do
        python3 - "$WORK/rows-$kind-$rows.tavu" "$rows" "$kind" <<'PY'
import json, sys
path, count, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
if kind == "present":
    contents = [{"path": "ch.txt", "type": 2, "headingLevel": 1, "headingText": "Chapter %d" % (i + 1)}
                for i in range(count)]
else:
    contents = [{"path": "missing-%d.txt" % (i + 1), "type": 2} for i in range(count)]
json.dump({"info.title": "Rows", "info.creator1": "Author", "info.publisher": "Publisher",
           "contents": contents}, open(path, "w"))
PY
    done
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

# Seconds from the start of tavu-cli reading the project to its first line
# printed, fastest of RUNS.
first_line() {
    python3 - "$1" "$2" "${RUNS:-3}" <<'PY'
import subprocess, sys, time
program, project, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
best = None
for _ in range(runs):
    start = time.monotonic()
    child = subprocess.Popen([program, "--tavu-file", project], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    child.stdout.readline()
    took = time.monotonic() - start
    child.stdout.read()
    child.wait()
    best = took if best is None else min(best, took)
print("%.2f" % best)
PY
}

# Reads both sizes of a kind of project with a program; sets small_s,
# large_s and large_mb.
read_kind() {
    read_project "$1" "$WORK/rows-$2-10000.tavu" || exit 1
    set -- "$1" "$2" $(cat "$WORK/read_best.txt")
    small_s="$3"
    read_project "$1" "$WORK/rows-$2-100000.tavu" || exit 1
    set -- "$1" "$2" $(cat "$WORK/read_best.txt")
    large_s="$3"
    large_mb="$(awk -v kb="$4" 'BEGIN { printf "%.0f", kb / 1024 }')"
}

echo "tavu-cli: $CLI"
for kind in present missing; do
    if [ "$kind" = present ]; then
        label="chapters that are there"
    else
        label="files that are missing"
    fi
    read_kind "$CLI" "$kind"
    ratio="$(growth "$small_s" "$large_s")"
    echo "Rows naming $label: 10,000 rows: ${small_s} s; 100,000 rows: ${large_s} s, ${large_mb} MB peak"
    echo "Wall time, 100,000 rows naming $label: ${large_s} s   (target < ${TARGET_SECONDS} s: $(verdict "$large_s" "$TARGET_SECONDS"))"
    echo "Peak memory, 100,000 rows naming $label: ${large_mb} MB   (target < ${TARGET_MB} MB: $(verdict "$large_mb" "$TARGET_MB"))"
    echo "Growth, ten times the rows naming $label: ${ratio} x   (target at most ${TARGET_GROWTH} x: $(awk -v r="$ratio" -v t="$TARGET_GROWTH" 'BEGIN { print (r <= t) ? "within target" : "OVER TARGET" }'))"
    if [ -n "${BASELINE_CLI:-}" ]; then
        own_large="$large_s"
        read_kind "$BASELINE_CLI" "$kind"
        echo "Baseline $BASELINE_CLI, rows naming $label: 10,000 rows: ${small_s} s; 100,000 rows: ${large_s} s; growth $(growth "$small_s" "$large_s") x"
        echo "Ratio to baseline, 100,000 rows naming $label: $(growth "$own_large" "$large_s") x faster"
    fi
done

first="$(first_line "$CLI" "$WORK/rows-missing-100000.tavu")"
echo "First line printed, 100,000 rows naming files that are missing: ${first} s   (target < ${TARGET_FIRST_LINE} s: $(verdict "$first" "$TARGET_FIRST_LINE"))"
if [ -n "${BASELINE_CLI:-}" ]; then
    echo "Baseline first line printed, 100,000 rows naming files that are missing: $(first_line "$BASELINE_CLI" "$WORK/rows-missing-100000.tavu") s"
fi
