#!/bin/sh
# Times Word documents whose paragraphs are written inside paragraphs, N
# levels deep, words before and after each inner one (as a template tool
# nests its loops), for N = 250, 500 and 990, about 100 KB at the last (a
# part may nest 1000 elements): each is made into a book and its wall time
# and peak memory printed, beside BASELINE_CLI's when given (stopped after
# TIMEOUT seconds, default 180). The figures of the deepest are set beside
# the targets: under 2 s and 200 MB (each block is moved once, so the work
# grows with the part, not with the depth).
#
# Usage: [BASELINE_CLI=<earlier tavu-cli>] bench/word_nested_paragraphs.sh [BUILD_DIR]
set -eu

TARGET_SECONDS="${TARGET_SECONDS:-2}"
TARGET_MB="${TARGET_MB:-200}"
. "$(dirname "$0")/common"

LEVELS="${LEVELS:-250 500 990}"
for n in $LEVELS; do
    python3 - "$WORK/nested_$n.docx" "$n" <<'PY'
import sys, zipfile
path, depth = sys.argv[1], int(sys.argv[2])
ns = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
body = ''.join('<w:p><w:pPr><w:jc w:val="left"/></w:pPr><w:r><w:t>Level %d opens.</w:t></w:r>' % k
               for k in range(depth))
body += ''.join('<w:r><w:t>Level %d closes.</w:t></w:r></w:p>' % k for k in reversed(range(depth)))
package = {
    '[Content_Types].xml': '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>',
    '_rels/.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
        'Target="word/document.xml"/></Relationships>',
    'word/document.xml': '<?xml version="1.0"?><w:document %s><w:body>%s<w:sectPr/></w:body></w:document>' % (ns, body),
}
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in package.items():
        z.writestr(name, text)
PY
done

for n in $LEVELS; do
    size="$(unzip -p "$WORK/nested_$n.docx" word/document.xml | wc -c)"
    line="$n levels ($size bytes of main part): tavu-cli $(bench_one "$CLI" "$WORK/nested_$n.docx")"
    if [ -n "${BASELINE_CLI:-}" ]; then
        line="$line; baseline $(bench_one "$BASELINE_CLI" "$WORK/nested_$n.docx")"
    fi
    echo "$line"
done

deepest="$(echo "$LEVELS" | awk '{ print $NF }')"
echo "The deepest, $deepest levels, fastest of ${RUNS:-3}:"
bench_make_book --title "Nested" --creator1 "Author" --publisher "Publisher" --language en "$WORK/nested_$deepest.docx"
