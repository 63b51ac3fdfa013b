// Word tables as item runs: rows, cells, spans, vertical merges, content
// controls around rows and cells, nested tables and the conditional regions
// of a table style.
#include <QTemporaryDir>
#include <QtTest>

#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "document/tools.h"
#include "word/wordreader.h"
#include "wordblocktext.h"

using Document::ParagraphItemType;

namespace {

// Builds a one-body package, writes it to a temporary directory and reads it back with WordReader,
// one block per readParagraph call, until the reader is at its end. It returns an empty list when
// the package cannot be written or opened, so callers see zero blocks rather than an error. The
// Tools uuid state is cleared before each read.
QList<QList<ParagraphItem>> read(const QString& body, const QString& styles = QString())
{
    // The temporary directory and everything in it are removed when this function returns, after
    // the reader has already taken what it needs.
    QTemporaryDir dir;
    DocxBuilder docx;
    docx.setBody(body);
    // An empty styles string leaves the builder's styles part as it is; only a given one replaces
    // word/styles.xml.
    if (!styles.isEmpty())
        docx.setPart("word/styles.xml", DocxBuilder::part("w:styles", styles));
    QList<QList<ParagraphItem>> blocks;
    // A failed write returns the still-empty list, and tableItems turns that into an empty line
    // list.
    if (!docx.write(dir.filePath("t.docx")))
        return blocks;
    Tools::uuidClear();
    WordReader reader(QString(), nullptr);
    if (!reader.setContent(dir.filePath("t.docx"), dir.path()))
        return blocks;
    // A whole table, nested tables included, comes back as one block; countsOnEveryItem relies on
    // this when it expects a single block.
    while (!reader.atEnd()) {
        QList<ParagraphItem> list;
        reader.readParagraph(list);
        blocks.append(list);
    }
    return blocks;
}

// Wraps one paragraph of text after the given cell properties; cell("a") gives <w:tc><w:tcPr/>
// followed by the paragraph for "a" and </w:tc>.
QString cell(const QString& text, const QString& tcPr = QStringLiteral("<w:tcPr/>"))
{
    return QStringLiteral("<w:tc>%1%2</w:tc>").arg(tcPr, DocxBuilder::paragraph(text));
}

// A null value writes a bare <w:vMerge/> with no w:val, which the structure tests expect to be
// read like "continue". The extra properties in more, such as a gridSpan, are written before the
// merge element.
QString merged(const QString& value, const QString& text, const QString& more = QString())
{
    const QString merge = value.isNull() ? QStringLiteral("<w:vMerge/>")
                                         : QStringLiteral("<w:vMerge w:val=\"%1\"/>").arg(value);
    return cell(text, QStringLiteral("<w:tcPr>%1%2</w:tcPr>").arg(more, merge));
}

// The span is written as given, so the negative and oversized cases reach the reader unchanged.
QString spanned(int span, const QString& text)
{
    return cell(text, QStringLiteral("<w:tcPr><w:gridSpan w:val=\"%1\"/></w:tcPr>").arg(span));
}

QString row(const QString& cells) { return QStringLiteral("<w:tr>%1</w:tr>").arg(cells); }
// The table's properties and grid are left empty, so the column counts in the expected items come
// only from the cells and their spans.
QString table(const QString& rows) { return QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid/>%1</w:tbl>").arg(rows); }

// The table's items one per line, as the first block of the document.
QStringList tableItems(const QList<QList<ParagraphItem>>& blocks)
{
    QStringList lines;
    if (blocks.isEmpty())
        return lines;
    // WordBlockText turns each item into one line such as "TC(1,2 span 3)". Only the first block
    // is used, so text after the table is ignored.
    WordBlockText text;
    for (const ParagraphItem& item : blocks.first())
        lines << text.item(item);
    return lines;
}

}

// Slots run in the order declared here, which is why the re-indented comparison is listed last.
class TestWordTables : public QObject
{
    Q_OBJECT

private slots:
    void structure_data();
    void structure();
    void countsOnEveryItem();
    void conditionalRegions();
    void cellOnlyFormattingStaysWithTheCell();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }
};

// Expected lines read as TABLE(rows x columns), TR(row), TC(row,column) with "span n" and "rows n"
// when they apply, and TCC(row,column){content} for each paragraph of a cell. A cell covered by a
// vertical merge gives neither TC nor TCC, but its row still gives TR.
void TestWordTables::structure_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("two by two")
            << table(row(cell("a") + cell("b")) + row(cell("c") + cell("d")))
            << QStringList{"TABLE(2x2)", "TR(1)", "TC(1,1)", "TCC(1,1){P T(a)}", "TC(1,2)", "TCC(1,2){P T(b)}",
                           "TR(2)", "TC(2,1)", "TCC(2,1){P T(c)}", "TC(2,2)", "TCC(2,2){P T(d)}"};
    // A span of 3 takes columns 1 to 3, so the next cell lands in column 4 and the table is 4
    // columns wide.
    QTest::newRow("grid span moves the next cell")
            << table(row(spanned(3, "wide") + cell("after")))
            << QStringList{"TABLE(1x4)", "TR(1)", "TC(1,1 span 3)", "TCC(1,1){P T(wide)}", "TC(1,4)", "TCC(1,4){P T(after)}"};
    // The middle row's bare vMerge continues the merge, so the restarting cell covers all 3 rows
    // and rows 2 and 3 start at column 2.
    QTest::newRow("vertical merge over three rows")
            << table(row(merged("restart", "m") + cell("b")) + row(merged(QString(), "") + cell("d"))
                     + row(merged("continue", "") + cell("f")))
            << QStringList{"TABLE(3x2)", "TR(1)", "TC(1,1 rows 3)", "TCC(1,1){P T(m)}", "TC(1,2)", "TCC(1,2){P T(b)}",
                           "TR(2)", "TC(2,2)", "TCC(2,2){P T(d)}", "TR(3)", "TC(3,2)", "TCC(3,2){P T(f)}"};
    // The ordinary cell in row 3 ends the merge after 2 rows.
    QTest::newRow("merge ended by an ordinary cell")
            << table(row(merged("restart", "m")) + row(merged("continue", "")) + row(cell("x")))
            << QStringList{"TABLE(3x1)", "TR(1)", "TC(1,1 rows 2)", "TCC(1,1){P T(m)}", "TR(2)", "TR(3)", "TC(3,1)",
                           "TCC(3,1){P T(x)}"};
    // A restart with no following row gives "rows -1".
    QTest::newRow("merge restarted in the last row")
            << table(row(cell("a")) + row(merged("restart", "m")))
            << QStringList{"TABLE(2x1)", "TR(1)", "TC(1,1)", "TCC(1,1){P T(a)}", "TR(2)", "TC(2,1 rows -1)", "TCC(2,1){P T(m)}"};
    // The continued cell still takes its 2 spanned columns, so "d" lands in column 3, not column
    // 2.
    QTest::newRow("continued cell with a span keeps the columns")
            << table(row(merged("restart", "m", "<w:gridSpan w:val=\"2\"/>") + cell("b"))
                     + row(merged("continue", "", "<w:gridSpan w:val=\"2\"/>") + cell("d")))
            << QStringList{"TABLE(2x3)", "TR(1)", "TC(1,1 span 2 rows 2)", "TCC(1,1){P T(m)}", "TC(1,3)", "TCC(1,3){P T(b)}",
                           "TR(2)", "TC(2,3)", "TCC(2,3){P T(d)}"};
    // A cell with no tcPr at all still counts as a cell and still ends the merge above it.
    QTest::newRow("cell without properties is a cell and ends a merge")
            << table(row(merged("restart", "m")) + row(merged("continue", "")) + row("<w:tc><w:p><w:r><w:t>bare</w:t></w:r></w:p></w:tc>"))
            << QStringList{"TABLE(3x1)", "TR(1)", "TC(1,1 rows 2)", "TCC(1,1){P T(m)}", "TR(2)", "TR(3)", "TC(3,1)",
                           "TCC(3,1){P T(bare)}"};
    // A "continue" with no restart above it is read as an ordinary cell with its own text.
    QTest::newRow("continue with no merge above keeps its text")
            << table(row(merged("continue", "orphan") + cell("b")) + row(cell("c") + cell("d")))
            << QStringList{"TABLE(2x2)", "TR(1)", "TC(1,1)", "TCC(1,1){P T(orphan)}", "TC(1,2)", "TCC(1,2){P T(b)}",
                           "TR(2)", "TC(2,1)", "TCC(2,1){P T(c)}", "TC(2,2)", "TCC(2,2){P T(d)}"};
    // A restart followed directly by an ordinary cell gives "rows 1", unlike "rows -1" in the last
    // row. The later "continue" is then an ordinary cell.
    QTest::newRow("continue after an ended merge keeps its text")
            << table(row(merged("restart", "m")) + row(cell("x")) + row(merged("continue", "late")))
            << QStringList{"TABLE(3x1)", "TR(1)", "TC(1,1 rows 1)", "TCC(1,1){P T(m)}", "TR(2)", "TC(2,1)", "TCC(2,1){P T(x)}",
                           "TR(3)", "TC(3,1)", "TCC(3,1){P T(late)}"};
    // The largest int as a span is held to 63, so the next cell sits in column 64 and the table is
    // 64 wide.
    QTest::newRow("huge grid span is held to the columns a table can have")
            << table(row(spanned(2147483647, "wide") + cell("after")))
            << QStringList{"TABLE(1x64)", "TR(1)", "TC(1,1 span 63)", "TCC(1,1){P T(wide)}", "TC(1,64)",
                           "TCC(1,64){P T(after)}"};
    // A span of -5 is read as no span at all.
    QTest::newRow("negative grid span is no span")
            << table(row(spanned(-5, "neg") + cell("after")))
            << QStringList{"TABLE(1x2)", "TR(1)", "TC(1,1)", "TCC(1,1){P T(neg)}", "TC(1,2)", "TCC(1,2){P T(after)}"};
    // The inner table becomes one TCC whose content is the inner table's own items. The cell's
    // trailing empty paragraph gives a second TCC. Row 2 skips column 1, which is covered by the
    // merge.
    QTest::newRow("table inside a cell")
            << table(row(merged("restart", "m") + "<w:tc><w:tcPr/>" + table(row(cell("in"))) + "<w:p/></w:tc>")
                     + row(merged("continue", "") + cell("d")))
            << QStringList{"TABLE(2x2)", "TR(1)", "TC(1,1 rows 2)", "TCC(1,1){P T(m)}", "TC(1,2)",
                           "TCC(1,2){TABLE(1x1) TR(1) TC(1,1) TCC(1,1){P T(in)}}", "TCC(1,2){P T()}",
                           "TR(2)", "TC(2,2)", "TCC(2,2){P T(d)}"};
    // Content controls around a row and around a cell leave no items of their own; the wrapped row
    // and cell read as if unwrapped.
    QTest::newRow("content controls around rows and cells")
            << table("<w:sdt><w:sdtContent>" + row(cell("a") + "<w:sdt><w:sdtContent>" + cell("b")
                     + "</w:sdtContent></w:sdt>") + "</w:sdtContent></w:sdt>")
            << QStringList{"TABLE(1x2)", "TR(1)", "TC(1,1)", "TCC(1,1){P T(a)}", "TC(1,2)", "TCC(1,2){P T(b)}"};
    // Each paragraph inside the control gives its own TCC for the same cell.
    QTest::newRow("content control in a cell gives every paragraph")
            << table(row("<w:tc><w:tcPr/><w:sdt><w:sdtContent>" + DocxBuilder::paragraph("a") + DocxBuilder::paragraph("b")
                         + "</w:sdtContent></w:sdt></w:tc>"))
            << QStringList{"TABLE(1x1)", "TR(1)", "TC(1,1)", "TCC(1,1){P T(a)}", "TCC(1,1){P T(b)}"};
    // %1 goes into a Choice that requires w14, and %2 into the Fallback.
    const QString fallback = QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"w14\">%1</mc:Choice>"
                                            "<mc:Fallback>%2</mc:Fallback></mc:AlternateContent>");
    // The reader takes the Fallback branch, so "newer" never appears, and both fallback paragraphs
    // follow the plain one.
    QTest::newRow("alternate content in a cell gives its fallback's paragraphs")
            << table(row("<w:tc><w:tcPr/>" + DocxBuilder::paragraph("a")
                         + fallback.arg(DocxBuilder::paragraph("newer"), DocxBuilder::paragraph("b") + DocxBuilder::paragraph("c"))
                         + "</w:tc>"))
            << QStringList{"TABLE(1x1)", "TR(1)", "TC(1,1)", "TCC(1,1){P T(a)}", "TCC(1,1){P T(b)}", "TCC(1,1){P T(c)}"};
    // The same choice holds at row and at cell level: the row in the Choice is dropped, and inside
    // the kept row the Fallback cell "b" is used.
    QTest::newRow("alternate content around rows and cells")
            << table(fallback.arg(row(cell("newer")), row(cell("a") + fallback.arg(cell("newer"), cell("b")))))
            << QStringList{"TABLE(1x2)", "TR(1)", "TC(1,1)", "TCC(1,1){P T(a)}", "TC(1,2)", "TCC(1,2){P T(b)}"};
}

void TestWordTables::structure()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QCOMPARE(tableItems(read(body)), expected);
}

// Every item in the block carries the table totals: 2 rows and 3 columns. The 3 comes from the
// widest row, since row 2 has only one cell.
void TestWordTables::countsOnEveryItem()
{
    const QList<QList<ParagraphItem>> blocks = read(table(row(cell("a") + cell("b") + cell("c")) + row(cell("d"))));
    QCOMPARE(blocks.size(), 1);
    for (const ParagraphItem& item : blocks.first()) {
        QCOMPARE(item.table_row_count, 2);
        QCOMPARE(item.table_column_count, 3);
    }
    QCOMPARE(blocks.first().first().type, ParagraphItemType::Table);
}

// The first table's look turns on the first row, the first column and horizontal banding
// (noHBand="0"). The cnfStyle flags on rows and cells say which regions each cell is in. The
// second table sets the same flags but turns every region off.
void TestWordTables::conditionalRegions()
{
    // First row red, first column blue, odd bands green; the table's look decides which count.
    const QString styles = QStringLiteral(
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"table\" w:styleId=\"grid\"><w:name w:val=\"grid\"/>"
        "<w:tblStylePr w:type=\"firstRow\"><w:rPr><w:color w:val=\"FF0000\"/><w:b/></w:rPr></w:tblStylePr>"
        "<w:tblStylePr w:type=\"firstCol\"><w:rPr><w:color w:val=\"0000FF\"/><w:i/></w:rPr></w:tblStylePr>"
        "<w:tblStylePr w:type=\"band1Horz\"><w:rPr><w:color w:val=\"00FF00\"/></w:rPr></w:tblStylePr>"
        "</w:style>");
    auto tbl = [](const QString& look, const QString& rows) {
        return QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"grid\"/><w:tblLook %1/></w:tblPr>%2</w:tbl>")
                .arg(look, rows);
    };
    auto trWith = [](const QString& flags, const QString& cells) {
        return QStringLiteral("<w:tr><w:trPr><w:cnfStyle %1/></w:trPr>%2</w:tr>").arg(flags, cells);
    };
    // With QString() flags the cell gets a cnfStyle with no attributes, so it lies in no column
    // region.
    auto tcWith = [](const QString& flags, const QString& text) {
        return QStringLiteral("<w:tc><w:tcPr><w:cnfStyle %1/></w:tcPr>%2</w:tc>").arg(flags, DocxBuilder::paragraph(text));
    };
    const QString body =
            tbl("w:firstRow=\"1\" w:firstColumn=\"1\" w:noHBand=\"0\"",
                trWith("w:firstRow=\"1\"", tcWith("w:firstColumn=\"1\"", "corner") + tcWith(QString(), "top"))
                + trWith("w:oddHBand=\"1\"", tcWith("w:firstColumn=\"1\"", "side") + tcWith(QString(), "band")))
            + tbl("w:firstRow=\"0\" w:firstColumn=\"0\" w:noHBand=\"1\"",
                  trWith("w:firstRow=\"1\"", tcWith("w:firstColumn=\"1\"", "off")));
    // Two tables give two blocks.
    const QList<QList<ParagraphItem>> blocks = read(body, styles);
    QCOMPARE(blocks.size(), 2);

    // Maps each cell's text to the properties of its TC item. Each text is unique, so no entry
    // overwrites another.
    QHash<QString, ParagraphProperty> cells;
    // The properties of the latest TableColumn item go to the following TableColumnContinue.
    // children.at(1) is the text item, which follows the paragraph item as in WordBlockText's "{P
    // T(x)}".
    for (const QList<ParagraphItem>& block : blocks) {
        ParagraphProperty last;
        for (const ParagraphItem& item : block) {
            if (item.type == ParagraphItemType::TableColumn)
                last = item.property;
            else if (item.type == ParagraphItemType::TableColumnContinue)
                cells.insert(item.children.at(1).text, last);
        }
    }
    const QColor red(0xFF, 0, 0), blue(0, 0, 0xFF), green(0, 0xFF, 0);
    // The first row wins over the first column where both set a field ...
    QCOMPARE(cells.value("corner").color, red);
    // Fields set by only one region add up: bold comes from the first row and italic from the
    // first column, while the colour comes from the first row.
    QVERIFY(cells.value("corner").bold.value);
    QVERIFY(cells.value("corner").italic.value);
    QCOMPARE(cells.value("top").color, red);
    // ... and the first column over a band.
    QCOMPARE(cells.value("side").color, blue);
    // "band" is in the odd band but not the first column, so green applies.
    QCOMPARE(cells.value("band").color, green);
    // Regions the look switches off take no part.
    QVERIFY(!cells.value("off").color.isValid());
    // "off" carries the same cnfStyle flags as "corner", but its table's look disables them, so no
    // colour and no bold.
    QVERIFY(!cells.value("off").bold.value);
}

// Item 0 is the table, 1 the row, 2 the cell (TC) and 3 its content (TCC). Shading and vertical
// alignment must stay on item 2 and never reach the paragraph in item 3.
void TestWordTables::cellOnlyFormattingStaysWithTheCell()
{
    const QList<QList<ParagraphItem>> blocks = read(table(row(cell(
            "x", "<w:tcPr><w:shd w:val=\"clear\" w:fill=\"FFFF00\"/><w:vAlign w:val=\"center\"/></w:tcPr>"))));
    QCOMPARE(blocks.size(), 1);
    const QList<ParagraphItem>& items = blocks.first();
    QCOMPARE(items.at(2).type, ParagraphItemType::TableColumn);
    QCOMPARE(items.at(2).property.background_color, QColor(0xFF, 0xFF, 0));
    QCOMPARE(items.at(2).property.vertical_alignment, Document::VerticalAlignmentType::Center);
    QCOMPARE(items.at(3).type, ParagraphItemType::TableColumnContinue);
    const ParagraphProperty paragraph = items.at(3).children.first().property;
    QVERIFY(!paragraph.background_color.isValid());
    QCOMPARE(paragraph.vertical_alignment, Document::VerticalAlignmentType::None);
}

QTEST_GUILESS_MAIN(TestWordTables)
#include "tst_wordtables.moc"
