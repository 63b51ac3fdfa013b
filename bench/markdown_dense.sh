#!/bin/sh
# Times 1 MB Markdown manuscripts thick with inline spans, side by side with
# 1 MB of plain paragraphs: ordinary paragraphs of code spans ("`a` b `c` d"
# ...), of emphasis ("*a* b *c* d" ...) and of emphasis dots of the system's
# own ("+a+ b 《《c》》 d" ...), then the same spans with no paragraph break at
# all, in one paragraph, one list item, one quotation, one heading and one
# table cell, the system's other marks on one line, and code span
# paragraphs after raw HTML: left open or nested too deep (read by the
# HTML5 parser), and well-formed but told with its line. Prints each one's
# wall time and peak memory, its time as a multiple of the plain
# paragraphs' and its memory beyond theirs (target: at most 100 MB for each
# megabyte of text), beside BASELINE_CLI's when given. Then 10 MB of code
# spans on one line, of emphasis dots on one line and of code span
# paragraphs after raw HTML left open, each under a 4 GiB limit of address
# space ("ulimit -v"), which must end with a book or a clear line and exit
# 1, never an abort. The code span paragraphs, the densest of many blocks,
# are last set beside the targets, fastest of RUNS: under 3 s and 150 MB. SIZE_MB
# (default 1) sets the size of each 1 MB shape, LARGE_MB (default 10) that
# of the one-line shape under the limit.
#
# Usage: [BASELINE_CLI=<earlier tavu-cli>] bench/markdown_dense.sh [BUILD_DIR]
set -eu

SIZE_MB="${SIZE_MB:-1}"
LARGE_MB="${LARGE_MB:-10}"
TARGET_SECONDS="${TARGET_SECONDS:-3}"
TARGET_MB="${TARGET_MB:-150}"
. "$(dirname "$0")/common"

python3 - "$WORK" "$SIZE_MB" "$LARGE_MB" <<'PY'
import sys
work, size, large = sys.argv[1], int(float(sys.argv[2]) * 1024 * 1024), int(float(sys.argv[3]) * 1024 * 1024)
units = {"plain": "words and more words ", "code": "`a` b `c` d ", "emphasis": "*a* b *c* d ",
         "dots": "+a+ b 《《c》》 d "}

def write(name, text):
    with open("%s/%s.md" % (work, name), "w", encoding="utf-8") as f:
        f.write(text)

def paragraphs(unit, size):
    parts, total = [], 0
    while total < size:
        para = (unit * 10).strip() + "\n\n"
        parts.append(para)
        total += len(para.encode("utf-8"))
    return "".join(parts)

def line(unit, size):
    return (unit * (size // len(unit.encode("utf-8")))).strip()

for name, unit in units.items():
    write(name, paragraphs(unit, size))
for name in ("code", "emphasis", "dots"):
    write(name + "-line", line(units[name], size) + "\n")
code = line(units["code"], size)
write("code-list-item", "- " + code + "\n")
write("code-quotation", "> " + code + "\n")
write("code-heading", "## " + code + "\n")
write("code-table-cell", "| h |\n| --- |\n| " + code + " |\n")
write("code-line-large", line(units["code"], large) + "\n")
# Raw HTML that is not well-formed, or nested past the bound, sends the whole
# file down the HTML5 road: an unclosed element at the top, or a quotation
# nested deeper than any book holds, then the code span paragraphs.
code_paragraphs = paragraphs(units["code"], size)
write("html5-unclosed", "<div>\n<b>unclosed\n</div>\n\n" + code_paragraphs)
write("html5-deep", "<div>" * 1100 + "deep" + "</div>" * 1100 + "\n\n" + code_paragraphs)
write("html5-unclosed-large", "<div>\n<b>unclosed\n</div>\n\n" + paragraphs(units["code"], large))
# Well-formed raw HTML that the cleaning changes, told with its line.
write("html-font", '<p><font color="red">red</font></p>\n\n' + code_paragraphs)
# The system's other marks on one line: sesame dots, tate-chu-yoko, ruby
# with a bar and with braces.
write("marks-line", line("++a++ b ^12^ c |漢字《かんじ》 d {漢字|かん|じ} e ", size) + "\n")
write("dots-line-large", line(units["dots"], large) + "\n")
PY

# One book: "<seconds> <KB>" in $WORK/one_time.txt; the line to print on stdout.
make_one() {
    rm -f "$WORK/one.epub"
    if /usr/bin/time -f "%e %M" -o "$WORK/one_time.txt" "$1" --output "$WORK/one.epub" --title "密" \
            --creator1 "著者" --publisher "出版社" --language ja "$2" > "$WORK/one.log" 2>&1; then
        awk '{ printf "%.2f s, %.0f MB", $1, $2 / 1024 }' "$WORK/one_time.txt"
    else
        status=$?
        echo "failed (exit $status): $(grep -v '^\(Tavu\|Making\|Start\|Heading\|Image\)' "$WORK/one.log" | tail -n 1)"
        echo "0 0" > "$WORK/one_time.txt"
    fi
}

for who in own baseline; do
    if [ "$who" = own ]; then program="$CLI"; else program="${BASELINE_CLI:-}"; fi
    [ -n "$program" ] || continue
    plain_line="$(make_one "$program" "$WORK/plain.md")"
    plain_s="$(cut -d' ' -f1 "$WORK/one_time.txt")"
    plain_kb="$(cut -d' ' -f2 "$WORK/one_time.txt")"
    echo "$who: plain paragraphs: $plain_line"
    for shape in code emphasis dots code-line emphasis-line dots-line marks-line code-list-item code-quotation \
            code-heading code-table-cell html5-unclosed html5-deep html-font; do
        line="$(make_one "$program" "$WORK/$shape.md")"
        s="$(cut -d' ' -f1 "$WORK/one_time.txt")"
        kb="$(cut -d' ' -f2 "$WORK/one_time.txt")"
        echo "$who: $shape: $line; $(awk -v s="$s" -v ps="$plain_s" -v k="$kb" -v p="$plain_kb" -v m="$SIZE_MB" \
            'BEGIN { printf "%.1f times the plain paragraphs'"'"' time, %.0f MB a megabyte beyond their memory", (ps > 0) ? s / ps : 0, (k - p) / 1024 / m }')"
    done
    # Under the limit the run ends with a book or a clear line, never an abort.
    line="$( (ulimit -v 4194304; make_one "$program" "$WORK/code-line-large.md") )"
    echo "$who: code spans, ${LARGE_MB} MB on one line, under a 4 GiB limit: $line"
    line="$( (ulimit -v 4194304; make_one "$program" "$WORK/dots-line-large.md") )"
    echo "$who: emphasis dots, ${LARGE_MB} MB on one line, under a 4 GiB limit: $line"
    line="$( (ulimit -v 4194304; make_one "$program" "$WORK/html5-unclosed-large.md") )"
    echo "$who: code span paragraphs on the HTML5 road, ${LARGE_MB} MB, under a 4 GiB limit: $line"
done

echo "Code span paragraphs, fastest of ${RUNS:-3}:"
bench_make_book --title "密" --creator1 "著者" --publisher "出版社" --language ja "$WORK/code.md"
BASELINE_CPU_TARGET="${BASELINE_CPU_TARGET:-1}" bench_baseline --title "密" --creator1 "著者" --publisher "出版社" \
    --language ja "$WORK/code.md"
