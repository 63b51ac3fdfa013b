#!/bin/sh
# Runs SIZE_MB (default 1) of code span paragraphs after a raw <div> left
# open (which sends the file down the HTML5 parser's road) under limits of
# address space ("ulimit -v") from FROM_MB to TO_MB in steps of STEP_MB
# (default 96 to 448 by 16; a 10 MB manuscript needs limits up to about
# 2 GB), each step with a temporary folder of its own and stopped after
# TIMEOUT seconds (default 120). Every step must end with a book, or with
# "Not enough memory ..." and exit status 1; none may crash, hang or leave a
# file behind (a part file beside the output, anything in the temporary
# folder). One line a step: what tavu-cli did, and beside it BASELINE_CLI's
# when given. Exit status 1 when a step of tavu-cli fell short.
#
# Usage: [BASELINE_CLI=<earlier tavu-cli>] bench/memory_limit.sh [BUILD_DIR]
set -eu

TARGET_SECONDS=0
TARGET_MB=0
. "$(dirname "$0")/common"

SIZE_MB="${SIZE_MB:-1}"
FROM_MB="${FROM_MB:-96}"
TO_MB="${TO_MB:-448}"
STEP_MB="${STEP_MB:-16}"

python3 - "$WORK/ch.md" "$SIZE_MB" <<'PY'
import sys
path, size = sys.argv[1], int(float(sys.argv[2]) * 1024 * 1024)
parts, total = ["<div>\n<b>unclosed\n</div>\n\n"], 0
while total < size:
    para = ("`a` b `c` d " * 10).strip() + "\n\n"
    parts.append(para)
    total += len(para)
open(path, "w").write("".join(parts))
PY

# One step: what the program did under the limit, in a few words; "short"
# when that falls short.
step() {
    rm -rf "$WORK/out" "$WORK/tmp"
    mkdir -p "$WORK/out" "$WORK/tmp"
    status=0
    (ulimit -v $(($2 * 1024)) && TMPDIR="$WORK/tmp" exec timeout "${TIMEOUT:-120}" "$1" --output "$WORK/out/book.epub" \
        --title "密" --creator1 "著者" --publisher "出版社" --language ja "$WORK/ch.md") > "$WORK/step.log" 2>&1 || status=$?
    left="$(ls -A "$WORK/out" "$WORK/tmp" | grep -v -e ':$' -e '^$' -e '^book\.epub$' | tr '\n' ' ')"
    if [ "$status" -eq 0 ] && [ -f "$WORK/out/book.epub" ]; then
        what="book"
    elif [ "$status" -eq 1 ] && grep -q "Not enough memory to " "$WORK/step.log" && [ ! -f "$WORK/out/book.epub" ]; then
        what="message"
    elif [ "$status" -eq 124 ]; then
        what="short: hung"
    elif [ "$status" -gt 128 ]; then
        what="short: ended by signal $((status - 128))"
    else
        what="short: exit $status, $(tail -n 1 "$WORK/step.log" | cut -c1-80)"
    fi
    [ -z "$left" ] || what="short: $what, left $left"
    echo "$what"
}

result=0
mb="$FROM_MB"
while [ "$mb" -le "$TO_MB" ]; do
    own="$(step "$CLI" "$mb")"
    line="$mb MB: tavu-cli $own"
    case "$own" in short*) result=1 ;; esac
    if [ -n "${BASELINE_CLI:-}" ]; then
        line="$line; baseline $(step "$BASELINE_CLI" "$mb")"
    fi
    echo "$line"
    mb=$((mb + STEP_MB))
done
exit "$result"
