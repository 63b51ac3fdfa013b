#!/bin/sh
# Benchmark: a Word document whose style part holds 100,000 styles, each
# based on the one before (about 9 MB of styles, one page of text), made
# into a book by tavu-cli. Each style is resolved once, on top of its base,
# so time and memory follow the size of the style part; with BASELINE_CLI
# an earlier build makes the same book (target: at least twice as fast).
#
# Usage: bench/word_style_chain.sh [BUILD_DIR]   (default: build; STYLES=100000;
# CHECK=1 runs epubcheck afterwards, untimed)
set -eu

STYLES="${STYLES:-100000}"
TARGET_SECONDS="${TARGET_SECONDS:-10}"
TARGET_MB="${TARGET_MB:-600}"
. "$(dirname "$0")/common"

python3 - "$WORK/chain.docx" "$STYLES" <<'PY'
import sys, zipfile
path, count = sys.argv[1], int(sys.argv[2])
ns = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')
styles = ''.join('<w:style w:type="paragraph" w:styleId="S%d"><w:name w:val="S%d"/>%s%s</w:style>'
                 % (k, k, '<w:basedOn w:val="S%d"/>' % (k - 1) if k else '', '' if k else '<w:rPr><w:b/></w:rPr>')
                 for k in range(count))
body = ''.join('<w:p><w:pPr><w:pStyle w:val="S%d"/></w:pPr><w:r><w:t>Paragraph in style %d.</w:t></w:r></w:p>'
               % (k, k) for k in range(0, count, max(1, count // 50)))
package = {
    '[Content_Types].xml': '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
        '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>',
    '_rels/.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
        'Target="word/document.xml"/></Relationships>',
    'word/_rels/document.xml.rels': '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" '
        'Target="styles.xml"/></Relationships>',
    'word/document.xml': '<?xml version="1.0"?><w:document %s><w:body>%s</w:body></w:document>' % (ns, body),
    'word/styles.xml': '<?xml version="1.0"?><w:styles %s>%s</w:styles>' % (ns, styles),
}
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in package.items():
        z.writestr(name, text)
PY

echo "Input: one Word document with $STYLES chained styles, $(wc -c < "$WORK/chain.docx") bytes; tavu-cli: $CLI"
bench_make_book --title "Style chain" --creator1 "Author" --publisher "Publisher" --language en "$WORK/chain.docx"
BASELINE_TARGET="${BASELINE_TARGET:-2}" bench_baseline --title "Style chain" --creator1 "Author" \
    --publisher "Publisher" --language en "$WORK/chain.docx"
