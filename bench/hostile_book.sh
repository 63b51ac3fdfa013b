#!/bin/sh
# Times a book made of hostile manuscripts, the inputs whose tests count the
# work done instead of timing it: a Markdown file of unclosed marks (carets
# and pluses, 100000 parentheses, brackets, nested images, ruby and
# emphasis openers) and of raw HTML nested 100000 deep, and a Word document
# whose 3000 styles each are based on the one before. Prints the wall time,
# CPU time and peak memory beside the targets (under 5 s and 300 MB on the
# project's machine); with BASELINE_CLI, the CPU time beside an earlier
# build's (target: at most half as much again; work that grows faster than
# the input takes many times more).
#
# Usage: bench/hostile_book.sh [BUILD_DIR]   (default: build; CHECK=1 runs
# epubcheck afterwards, untimed)
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-5}"
TARGET_MB="${TARGET_MB:-300}"
. "$(dirname "$0")/common"

python3 - "$WORK/hostile.md" "$WORK/styles.docx" <<'PY'
import sys, zipfile
parts = ["# 見出し\n\n"]
parts.append("".join("^%s +%s " % (chr(97 + k % 26), chr(97 + k % 26)) for k in range(30)) + "\n\n")
for line in ["(" * 100000, "{" * 20000, "[" * 20000, "![" * 20000, "|a{b " * 5000, "*a **b " * 3000,
             "<div>" * 100000 + "text" + "</div>" * 100000]:
    parts.append(line + "\n\n")
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("".join(parts))

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
styles = "".join(
    '<w:style w:type="paragraph" w:styleId="S%d"><w:name w:val="S%d"/>%s%s</w:style>'
    % (k, k, "" if k == 0 else '<w:basedOn w:val="S%d"/>' % (k - 1), "<w:rPr><w:b/></w:rPr>" if k == 0 else "")
    for k in range(3000))
body = "".join('<w:p><w:pPr><w:pStyle w:val="S%d"/></w:pPr><w:r><w:t>段落 %d</w:t></w:r></w:p>' % (k * 3, k)
               for k in range(1000))
rels = "http://schemas.openxmlformats.org/package/2006/relationships"
office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
main = "application/vnd.openxmlformats-officedocument.wordprocessingml"
with zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("[Content_Types].xml",
               '<?xml version="1.0" encoding="UTF-8"?>'
               '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
               '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
               '<Default Extension="xml" ContentType="application/xml"/>'
               '<Override PartName="/word/document.xml" ContentType="%s.document.main+xml"/>'
               '<Override PartName="/word/styles.xml" ContentType="%s.styles+xml"/></Types>' % (main, main))
    z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
               '<Relationship Id="rId1" Type="%s/officeDocument" Target="word/document.xml"/></Relationships>'
               % (rels, office))
    z.writestr("word/_rels/document.xml.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%s">'
               '<Relationship Id="rId1" Type="%s/styles" Target="styles.xml"/></Relationships>' % (rels, office))
    z.writestr("word/styles.xml", '<?xml version="1.0" encoding="UTF-8"?><w:styles %s>%s</w:styles>' % (W, styles))
    z.writestr("word/document.xml",
               '<?xml version="1.0" encoding="UTF-8"?><w:document %s><w:body>%s</w:body></w:document>' % (W, body))
PY

echo "Input: $(wc -c < "$WORK/hostile.md") bytes of Markdown, $(wc -c < "$WORK/styles.docx") bytes of Word; tavu-cli: $CLI"
bench_make_book --title "敵意ある原稿" --creator1 "著者" --publisher "出版社" --language ja \
    "$WORK/hostile.md" "$WORK/styles.docx"
BASELINE_CPU_TARGET="${BASELINE_CPU_TARGET:-1.5}" bench_baseline --title "敵意ある原稿" --creator1 "著者" \
    --publisher "出版社" --language ja "$WORK/hostile.md" "$WORK/styles.docx"
