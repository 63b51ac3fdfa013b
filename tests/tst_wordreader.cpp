// The Word reader on packages built from hand-written parts: opening, the
// body loop with its content controls, paragraphs and their passes,
// sections, and what a broken package gives.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "document/reportdigest.h"
#include "document/tools.h"
#include "testsupport.h"
#include "word/wordnotereader.h"
#include "word/wordreader.h"
#include "word/wordreadercommon.h"
#include "word/wordxml.h"
#include "wordblocktext.h"

using Document::ParagraphItemType;

namespace {

// Final section properties giving only a page size. A body that ends with them gives one trailing
// empty block, as the rows that append it expect.
const QString kSectionEnd = QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");

// What one read of a built package gives. The fields stay at their defaults when the package
// cannot be written.
struct Reading {
    bool opened = false;
    // One list per readParagraph call, in order. An element that gives no items, such as a
    // body-level bookmark or an unknown element, still gives an empty list.
    QList<QList<ParagraphItem>> blocks;
    QList<Document::TextFlowDirection> directions; // after each block
    // Every message the reader sent, with its level, in the order sent.
    QList<QPair<Document::ReportLevel, QString>> reports;
    int toc_depth = 0;
};

// Writes the package to work, or to a temporary folder, and reads it block by block.
// Tools::uuidClear() runs first, so link anchors start again at FUUID00000000 in every read. The
// guard stops after 1000 blocks, so a reader that never reaches its end fails a comparison instead
// of hanging. The reader and any temporary folder are destroyed on return.
Reading read(const DocxBuilder& docx, const QString& work = QString())
{
    Reading reading;
    QTemporaryDir dir;
    const QString folder = work.isEmpty() ? dir.path() : work;
    const QString path = folder + QStringLiteral("/doc.docx");
    // A package that cannot be written leaves opened false, which each caller's QVERIFY turns into
    // a failure.
    if (!docx.write(path))
        return reading;
    Tools::uuidClear();
    WordReader reader(QString(), nullptr);
    QObject::connect(&reader, &DocumentReader::messageReported,
                     [&](Document::ReportLevel level, const QString& text) { reading.reports.append({level, text}); });
    reading.opened = reader.setContent(path, folder);
    // One direction is recorded after opening and one after each block, so directions holds one
    // entry more than blocks: two blocks give three letters in sections_data.
    reading.directions.append(reader.currentTextFlowDirection());
    for (int guard = 0; reading.opened && !reader.atEnd() && guard < 1000; ++guard) {
        QList<ParagraphItem> list;
        reader.readParagraph(list);
        reading.blocks.append(list);
        reading.directions.append(reader.currentTextFlowDirection());
    }
    reading.toc_depth = reader.maxTocOutlineLevel();
    return reading;
}

QStringList describe(const QList<QList<ParagraphItem>>& blocks)
{
    return WordBlockText::describe(blocks);
}

// The texts of one level, with their order kept, so whole lists of warnings can be compared.
QStringList reportTexts(const Reading& reading, Document::ReportLevel level)
{
    QStringList texts;
    for (const auto& report : reading.reports) {
        if (report.first == level)
            texts << report.second;
    }
    return texts;
}

}

class TestWordReader : public QObject
{
    Q_OBJECT

private slots:
    // Registers the document types with the meta-type system before any test runs. QSignalSpy in
    // brokenPackages needs this to record the ReportLevel argument and convert it back.
    void initTestCase() { Document::registerMetaTypes(); }
    void paragraphs_data();
    void paragraphs();
    void bodyBlocks_data();
    void bodyBlocks();
    void linkIdsAreSharedAndStartTheRun();
    void unreadElementsAreTold_data();
    void unreadElementsAreTold();
    void blocksInsideParagraphs_data();
    void blocksInsideParagraphs();
    void cutParagraphBeginsOnce_data();
    void cutParagraphBeginsOnce();
    void nestedParagraphsComeOutInProportion_data();
    void nestedParagraphsComeOutInProportion();
    void everyBodyIsRead_data();
    void everyBodyIsRead();
    void unreadBlocksFoldAsOneKind();
    void sections_data();
    void sections();
    void sectionProperty();
    void pageBreakAlreadyGiven();
    void brokenPackages_data();
    void brokenPackages();
    void packageWithoutRelationshipsStillOpens();
    void packageWithTheLongestCommentOpens();
    void emptyBodyIsAtItsEnd();
    void extractionFolderIsReplacedAndRemoved();
    void relationshipTargetsOutsideThePackage();
    void mainPartNamedFromTheRoot();
    void listPastItsLettersIsReported();
    void leftOutToldOncePerKind_data();
    void leftOutToldOncePerKind();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }
};

void TestWordReader::paragraphs_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    // run() wraps content in a run. t() keeps blanks with xml:space="preserve", which the
    // blank-only row depends on.
    auto run = [](const QString& inner) { return QStringLiteral("<w:r>%1</w:r>").arg(inner); };
    auto t = [](const QString& text) { return QStringLiteral("<w:t xml:space=\"preserve\">%1</w:t>").arg(text); };

    // Each expected string is one block as describe() writes it: the paragraph first, then its
    // items in order.
    QTest::newRow("pPr and two runs") << "<w:p><w:pPr/>" + run(t("a")) + run(t("b")) + "</w:p>"
                                      << QStringList{"P T(a) T(b)"};
    // A paragraph with no runs still carries one empty text item.
    QTest::newRow("no pPr and no runs gives an empty text") << "<w:p/>" << QStringList{"P T()"};
    QTest::newRow("blank-only text keeps its blanks") << "<w:p>" + run(t("  ")) + "</w:p>" << QStringList{"P T(  )"};
    QTest::newRow("text, tab and text") << "<w:p>" + run(t("A") + "<w:tab/>" + t("B")) + "</w:p>"
                                        << QStringList{"P T(A) T(\t) T(B)"};
    // Word shows an absolute tab as it shows a tab, wherever it aligns to.
    QTest::newRow("absolute tab between a name and its value, as Word writes it")
            << "<w:p>" + run(t("Name") + "<w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/>")
               + run(t("Value")) + "</w:p>"
            << QStringList{"P T(Name) T(\t) T(Value)"};
    // A column break, a plain break, a carriage return and a text-wrapping break each give one BR;
    // only a page break is told apart.
    QTest::newRow("breaks") << "<w:p>" + run(t("a") + "<w:br w:type=\"column\"/><w:br/><w:cr/><w:br w:type=\"textWrapping\"/>") + "</w:p>"
                            << QStringList{"P T(a) BR BR BR BR"};
    // The non-breaking hyphen comes out as a plain "-".
    QTest::newRow("non-breaking hyphen") << "<w:p>" + run("<w:noBreakHyphen/>") + "</w:p>" << QStringList{"P T(-)"};
    // A page break before any content of its paragraph becomes a break before the paragraph, shown
    // as "+bb", and leaves no PB item.
    QTest::newRow("page break then text moves to the paragraph")
            << "<w:p>" + run("<w:br w:type=\"page\"/>") + run(t("x")) + "</w:p>" << QStringList{"P+bb T(x)"};
    // With nothing after it, the page break stays an item, followed by the empty text.
    QTest::newRow("page break alone stays")
            << "<w:p>" + run("<w:br w:type=\"page\"/>") + "</w:p>" << QStringList{"P PB T()"};
    QTest::newRow("page break after text stays")
            << "<w:p>" + run(t("x") + "<w:br w:type=\"page\"/>") + "</w:p>" << QStringList{"P T(x) PB"};
    // A heading of a picture alone keeps its tag on its new page.
    const QString picture = QStringLiteral(
            "<w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"914400\"/><wp:docPr id=\"2\" name=\"Picture 2\"/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
            "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
            "<pic:blipFill><a:blip r:embed=\"rIdImage\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData>"
            "</a:graphic></wp:inline></w:drawing></w:r>");
    // A picture counts as content after the break, so the break moves to the paragraph just as it
    // does before text.
    QTest::newRow("page break then a picture moves to the paragraph")
            << "<w:p>" + run("<w:br w:type=\"page\"/>") + picture + "</w:p>" << QStringList{"P+bb IMG T()"};
    // A picture before the break means the break is not at the start, so it stays a PB item.
    QTest::newRow("page break between pictures stays")
            << "<w:p>" + picture + run("<w:br w:type=\"page\"/>") + picture + "</w:p>"
            << QStringList{"P IMG PB IMG T()"};
    // The reader numbers bookmarks itself, so w:id 0 shows as #1.
    QTest::newRow("bookmark in a paragraph")
            << "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"here\"/>" + run(t("a")) + "<w:bookmarkEnd w:id=\"0\"/></w:p>"
            << QStringList{"P BS(#1) T(a) BE"};
    // Deleted text and text moved away are dropped. The rows below show inserted and moved-in runs
    // reading as ordinary runs.
    QTest::newRow("deleted text is dropped")
            << "<w:p><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>" + run(t("kept")) + "</w:p>"
            << QStringList{"P T(kept)"};
    QTest::newRow("text moved away is dropped where it was")
            << "<w:p><w:moveFrom w:id=\"1\">" + run(t("old place")) + "</w:moveFrom>" + run(t("kept")) + "</w:p>"
            << QStringList{"P T(kept)"};
    QTest::newRow("runs in a direction or bidirectional override keep their text")
            << "<w:p><w:dir w:val=\"rtl\">" + run(t("a")) + "</w:dir><w:bdo w:val=\"ltr\">" + run(t("b")) + "</w:bdo></w:p>"
            << QStringList{"P T(a) T(b)"};
    QTest::newRow("inserted and moved runs read as the paragraph's")
            << "<w:p><w:pPr/><w:ins>" + run(t("a")) + "</w:ins><w:moveTo>" + run(t("b")) + "</w:moveTo></w:p>"
            << QStringList{"P T(a) T(b)"};
    // The result run inside the simple field is read; its instruction is not.
    QTest::newRow("simple field result is read")
            << "<w:p><w:fldSimple w:instr=\" PAGE \">" + run(t("3")) + "</w:fldSimple></w:p>" << QStringList{"P T(3)"};
    QTest::newRow("inline content control")
            << "<w:p><w:sdt><w:sdtPr/><w:sdtContent>" + run(t("in")) + "</w:sdtContent></w:sdt></w:p>"
            << QStringList{"P T(in)"};
    QTest::newRow("inline content control nested in another")
            << "<w:p><w:sdt><w:sdtContent>" + run(t("a")) + "<w:sdt><w:sdtContent>" + run(t("b"))
               + "</w:sdtContent></w:sdt></w:sdtContent></w:sdt></w:p>"
            << QStringList{"P T(a) T(b)"};
    QTest::newRow("smart tag and custom XML keep their text")
            << "<w:p><w:smartTag w:element=\"place\">" + run(t("Tokyo")) + "</w:smartTag><w:customXml w:element=\"x\">"
               + run(t("!")) + "</w:customXml></w:p>"
            << QStringList{"P T(Tokyo) T(!)"};
    QTest::newRow("proofing marks are skipped")
            << "<w:p><w:proofErr w:type=\"spellStart\"/>" + run(t("a")) + "<w:proofErr w:type=\"spellEnd\"/></w:p>"
            << QStringList{"P T(a)"};
    // A link to a bookmark gives a start item and an end item around its runs, both with the same
    // number.
    QTest::newRow("hyperlink gives one property item")
            << "<w:p><w:pPr/><w:hyperlink w:anchor=\"x\">" + run(t("a")) + "</w:hyperlink></w:p>"
            << QStringList{"P BLS(#1) T(a) BLE(#1)"};
    // Alternate content around runs: the branch that is read holds runs of the paragraph.
    auto alternate = [](const char* requires, const QString& choice, const QString& fallback) {
        return QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"%1\">%2</mc:Choice><mc:Fallback>%3</mc:Fallback>"
                              "</mc:AlternateContent>").arg(QLatin1String(requires), choice, fallback);
    };
    // An ink drawing requires "wpi", which is not read, so the fallback's two runs come out in the
    // paragraph in its place.
    const QString ink = QStringLiteral("<w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"914400\"/>"
                                       "<wp:docPr id=\"3\" name=\"Ink 3\"/><a:graphic><a:graphicData "
                                       "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingInk\"/></a:graphic>"
                                       "</wp:inline></w:drawing></w:r>");
    QTest::newRow("alternate content around runs reads its fallback")
            << "<w:p>" + run(t("a")) + alternate("wpi", ink, run(t("ink")) + run(t("words"))) + run(t("b")) + "</w:p>"
            << QStringList{"P T(a) T(ink) T(words) T(b)"};
    QTest::newRow("alternate content around runs inside a hyperlink")
            << "<w:p><w:hyperlink w:anchor=\"x\">" + alternate("wpi", ink, run(t("linked"))) + "</w:hyperlink></w:p>"
            << QStringList{"P BLS(#1) T(linked) BLE(#1)"};
    QTest::newRow("alternate content around runs inside a smart tag and a content control")
            << "<w:p><w:smartTag w:element=\"place\">" + alternate("wpi", ink, run(t("Tokyo")))
               + "</w:smartTag><w:sdt><w:sdtContent>" + alternate("wpi", ink, run(t("!"))) + "</w:sdtContent></w:sdt></w:p>"
            << QStringList{"P T(Tokyo) T(!)"};
    // "wps" is a read namespace, so the choice's runs are taken and the fallback's runs are
    // dropped.
    QTest::newRow("alternate content whose choice is read takes the choice's runs")
            << "<w:p>" + alternate("wps", run(t("choice")), run(t("fallback"))) + "</w:p>"
            << QStringList{"P T(choice)"};
    // A bookmark between blocks opens the paragraph after it: alone it
    // would be a blank paragraph.
    QTest::newRow("body bookmark opens the paragraph after it")
            << "<w:bookmarkStart w:id=\"1\" w:name=\"b\"/>" + QStringLiteral("<w:p>") + run(t("a")) + "</w:p><w:bookmarkEnd w:id=\"1\"/>"
            << QStringList{"", "P BS(#1) T(a)", "BE"};
    // Both bookmark starts give empty blocks and wait. They go to the first paragraph read after
    // them, here the paragraph in the inner table's only cell.
    QTest::newRow("body bookmarks before a table open its first cell")
            << "<w:bookmarkStart w:id=\"1\" w:name=\"b\"/><w:bookmarkStart w:id=\"2\" w:name=\"c\"/><w:tbl><w:tr><w:tc>"
               "<w:tbl><w:tr><w:tc><w:p>" + run(t("cell")) + "</w:p></w:tc></w:tr></w:tbl></w:tc></w:tr></w:tbl>"
            << QStringList{"", "", "TABLE(1x1) TR(1) TC(1,1) TCC(1,1){TABLE(1x1) TR(1) TC(1,1) TCC(1,1){P BS(#1) BS(#2) T(cell)}}"};
    // No paragraph follows the bookmark, so the waiting start comes out in the block of the final
    // section properties.
    QTest::newRow("body bookmark with no paragraph after it stays where the document ends")
            << "<w:p>" + run(t("a")) + "</w:p><w:bookmarkStart w:id=\"1\" w:name=\"b\"/>" + kSectionEnd
            << QStringList{"P T(a)", "", "BS(#1)"};
}

// Rows with a picture point at rIdImage, so the relationship and an 8 by 8 grey JPEG at its target
// are added for every row. No row may bring a Normal report.
void TestWordReader::paragraphs()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    DocxBuilder docx;
    docx.setBody(body);
    // The picture a row shows.
    docx.addRelationship(QStringLiteral("rIdImage"), QStringLiteral("image"), QStringLiteral("media/image1.jpeg"));
    docx.setPart(QStringLiteral("word/media/image1.jpeg"), TestSupport::greyJpeg(QSize(8, 8)));
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), expected);
    QVERIFY(reportTexts(reading, Document::ReportLevel::Normal).isEmpty());
}

void TestWordReader::bodyBlocks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    auto p = [](const QString& text) { return DocxBuilder::paragraph(text); };
    // sdt() gives a content control with an alias property, so there is a properties element to be
    // passed over.
    auto sdt = [](const QString& content) {
        return QStringLiteral("<w:sdt><w:sdtPr><w:alias w:val=\"c\"/></w:sdtPr><w:sdtContent>%1</w:sdtContent></w:sdt>")
                .arg(content);
    };

    QTest::newRow("content control holding paragraphs, then what follows")
            << sdt(p("a") + p("b")) + p("c") << QStringList{"P T(a)", "P T(b)", "P T(c)"};
    // A bookmark before the control's first paragraph gives an empty block and joins that
    // paragraph, as it does in the body.
    QTest::newRow("content before the first paragraph of a content control")
            << sdt("<w:bookmarkStart w:id=\"0\" w:name=\"m\"/>" + p("a")) + p("b")
            << QStringList{"", "P BS(#1) T(a)", "P T(b)"};
    // A control holding no paragraph gives its bookmark end as a block. Reading then goes on after
    // the control instead of taking its end as the end of the document.
    QTest::newRow("content control without a paragraph does not end the document")
            << sdt("<w:bookmarkEnd w:id=\"0\"/>") + p("after") << QStringList{"BE", "P T(after)"};
    // An empty control gives no block at all.
    QTest::newRow("empty content control") << sdt(QString()) + p("after") << QStringList{"P T(after)"};
    QTest::newRow("nested content control")
            << sdt(p("a") + sdt(p("b")) + p("c")) + p("d") << QStringList{"P T(a)", "P T(b)", "P T(c)", "P T(d)"};
    // Two controls end together after "b", and reading returns to the body for "c".
    QTest::newRow("nested content control as the last child")
            << sdt(p("a") + sdt(sdt(p("b")))) + p("c") << QStringList{"P T(a)", "P T(b)", "P T(c)"};
    // An element that is not read between blocks gives an empty block.
    QTest::newRow("unknown body elements give empty blocks")
            << "<w:permStart w:id=\"1\" w:edGrp=\"everyone\"/>" + p("a") << QStringList{"", "P T(a)"};
    // Custom XML with an element name and a properties child; %2 is the content it wraps.
    const QString custom = QStringLiteral("<w:customXml w:uri=\"urn:example\" w:element=\"%1\"><w:customXmlPr>"
                                          "<w:attr w:name=\"n\" w:val=\"1\"/></w:customXmlPr>%2</w:customXml>");
    QTest::newRow("custom XML around paragraphs")
            << custom.arg("chapter", p("a") + p("b")) + p("c") << QStringList{"P T(a)", "P T(b)", "P T(c)"};
    QTest::newRow("custom XML nested in a content control")
            << sdt(custom.arg("part", p("a"))) + custom.arg("empty", QString()) + p("b")
            << QStringList{"P T(a)", "P T(b)"};
    // A drop cap opens the paragraph after it.
    const QString drop = QStringLiteral(
        "<w:p><w:pPr><w:keepNext/><w:framePr w:dropCap=\"%1\" w:lines=\"3\" w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"text\"/>"
        "<w:spacing w:line=\"1080\" w:lineRule=\"exact\"/><w:textAlignment w:val=\"baseline\"/>"
        "<w:rPr><w:position w:val=\"-10\"/><w:sz w:val=\"144\"/></w:rPr></w:pPr>"
        "<w:r><w:rPr><w:position w:val=\"-10\"/><w:sz w:val=\"144\"/></w:rPr><w:t>D</w:t></w:r></w:p>");
    // A drop cap gives an empty block for its frame paragraph, and its letter joins the start of
    // the paragraph after it.
    QTest::newRow("drop cap") << drop.arg("drop") + p("rop cap.") + p("next")
                              << QStringList{"", "P T(D) T(rop cap.)", "P T(next)"};
    QTest::newRow("drop cap in the margin") << drop.arg("margin") + "<w:p><w:pPr/><w:r><w:t>rop.</w:t></w:r></w:p>"
                                            << QStringList{"", "P T(D) T(rop.)"};
    // A frame whose dropCap is "none" is not a drop cap, so both paragraphs stay as they are.
    QTest::newRow("frame that is no drop cap") << drop.arg("none") + p("rop") << QStringList{"P T(D)", "P T(rop)"};
    // With a table after it, the letter has no paragraph to join and stays a paragraph of its own.
    QTest::newRow("drop cap before a table stays a paragraph")
            << drop.arg("drop") + "<w:tbl><w:tr><w:tc>" + p("cell") + "</w:tc></w:tr></w:tbl>"
            << QStringList{"P T(D)", "TABLE(1x1) TR(1) TC(1,1) TCC(1,1){P T(cell)}"};
    // A name given twice: links go to the first, the second has an id of its own.
    QTest::newRow("two bookmarks of one name")
            << "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"dup\"/>" + QStringLiteral("<w:r><w:t>a</w:t></w:r>")
               + "<w:bookmarkEnd w:id=\"0\"/></w:p>"
               "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"dup\"/><w:r><w:t>b</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>"
               "<w:p><w:hyperlink w:anchor=\"dup\"><w:r><w:t>c</w:t></w:r></w:hyperlink></w:p>"
            << QStringList{"P BS(#1) T(a) BE", "P BS(#2) T(b) BE", "P BLS(#1) T(c) BLE(#1)"};
    // Alternate content around blocks: the blocks of the branch that is read.
    auto alternate = [](const char* requires, const QString& choice, const QString& fallback) {
        // A null fallback writes no Fallback element, while an empty but non-null one writes an
        // empty Fallback. The rows "without a fallback" and "with an empty fallback" differ only
        // in that.
        return QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"%1\">%2</mc:Choice>%3</mc:AlternateContent>")
                .arg(QLatin1String(requires), choice,
                     fallback.isNull() ? QString() : QStringLiteral("<mc:Fallback>%1</mc:Fallback>").arg(fallback));
    };
    // The choice in these rows requires "w14", which is not read, so this paragraph never comes
    // out.
    const QString newer = QStringLiteral("<w:p><w:r><w:t>newer</w:t></w:r></w:p>");
    QTest::newRow("alternate content around paragraphs reads its fallback")
            << p("a") + alternate("w14", newer, p("b") + p("c")) + p("d")
            << QStringList{"P T(a)", "P T(b)", "P T(c)", "P T(d)"};
    QTest::newRow("alternate content around a table")
            << alternate("w14", newer, "<w:tbl><w:tr><w:tc><w:tcPr/>" + p("cell") + "</w:tc></w:tr></w:tbl>") + p("after")
            << QStringList{"TABLE(1x1) TR(1) TC(1,1) TCC(1,1){P T(cell)}", "P T(after)"};
    QTest::newRow("alternate content in a content control")
            << sdt(p("a") + alternate("w14", newer, p("b"))) + p("c") << QStringList{"P T(a)", "P T(b)", "P T(c)"};
    QTest::newRow("content control in alternate content")
            << alternate("w14", newer, sdt(p("a"))) + p("b") << QStringList{"P T(a)", "P T(b)"};
    QTest::newRow("alternate content whose choice is read gives the choice's blocks")
            << alternate("wps", p("choice"), p("fallback")) + p("after") << QStringList{"P T(choice)", "P T(after)"};
    // With no fallback to read, the alternate content gives an empty block and is warned about.
    // The next row's empty fallback gives no block.
    QTest::newRow("alternate content without a fallback is a block to tell, then what follows")
            << alternate("w14", newer, QString()) + p("after") << QStringList{"", "P T(after)"};
    QTest::newRow("alternate content with an empty fallback gives way to what follows")
            << alternate("w14", newer, "") + p("after") << QStringList{"P T(after)"};
    // A fallback whose own alternate content also falls back: both levels are read through.
    QTest::newRow("alternate content nested in a fallback")
            << alternate("w14", newer, alternate("w14", newer, p("b")) + p("c")) + p("d")
            << QStringList{"P T(b)", "P T(c)", "P T(d)"};
    QTest::newRow("content control holding only alternate content that is not read")
            << sdt(alternate("w14", newer, QString())) + p("after") << QStringList{"", "P T(after)"};
    // A body that ends with its section properties gives one empty block after the last paragraph.
    QTest::newRow("final section properties give an empty block")
            << p("a") + kSectionEnd << QStringList{"P T(a)", ""};
}

void TestWordReader::bodyBlocks()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    DocxBuilder docx;
    docx.setBody(body);
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), expected);
}

// The first paragraph holds two bookmarks and nothing else, and the second paragraph links to the
// first bookmark by name.
void TestWordReader::linkIdsAreSharedAndStartTheRun()
{
    DocxBuilder docx;
    docx.setBody("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"one\"/><w:bookmarkEnd w:id=\"0\"/>"
                 "<w:bookmarkStart w:id=\"1\" w:name=\"two\"/><w:bookmarkEnd w:id=\"1\"/></w:p>"
                 "<w:p><w:hyperlink w:anchor=\"one\"><w:r><w:t>x</w:t></w:r></w:hyperlink></w:p>");
    const Reading reading = read(docx);
    QCOMPARE(reading.blocks.size(), 2);
    // Item 0 of a block is its paragraph, and items 1 and 3 are the two bookmark starts. uuidClear
    // in read() makes their anchors FUUID00000000 and FUUID00000001.
    QCOMPARE(reading.blocks.at(0).at(1).anchor, QStringLiteral("FUUID00000000"));
    QCOMPARE(reading.blocks.at(0).at(3).anchor, QStringLiteral("FUUID00000001"));
    // The link start is item 1 of the second paragraph and reuses the anchor of the bookmark named
    // "one".
    QCOMPARE(reading.blocks.at(1).at(1).type, ParagraphItemType::BookmarkLinkStart);
    QCOMPARE(reading.blocks.at(1).at(1).anchor, QStringLiteral("FUUID00000000"));
}

// What a walk over blocks, or the reader of a paragraph or a run, meets and
// no reader takes is told in plain words with where it stands; what shows
// nothing is not.
void TestWordReader::unreadElementsAreTold_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");

    auto p = [](const QString& text) { return DocxBuilder::paragraph(text); };
    // %1 is the element's local name and %2 is where it stands: "in paragraph N", "after paragraph
    // N" or "at the start of the document".
    const QString unknown = QStringLiteral("The element \"%1\" %2 is not known: it is left out of the book with all it "
                                           "holds.");
    // "foo" stands in the paragraph and "bar" in a run. Both are told with paragraph 2, since the
    // first paragraph is paragraph 1, and the run's text is still read.
    QTest::newRow("unknown elements in a paragraph and in a run, told in words with their paragraph")
            << p("a") + "<w:p><w:foo/><w:r><w:t>b</w:t><w:bar/></w:r></w:p>"
            << QStringList{"P T(a)", "P T(b)"}
            << QStringList{unknown.arg("foo", "in paragraph 2"), unknown.arg("bar", "in paragraph 2")};
    QTest::newRow("unknown element in a hyperlink")
            << "<w:p><w:hyperlink w:anchor=\"x\"><w:r><w:t>a</w:t></w:r><w:foo/></w:hyperlink></w:p>"
            << QStringList{"P BLS(#1) T(a) BLE(#1)"} << QStringList{unknown.arg("foo", "in paragraph 1")};
    // Word fills a date part with the day it shows the page on; the book cannot.
    QTest::newRow("date parts in a run, as a template tool writes them")
            << "<w:p><w:r><w:t xml:space=\"preserve\">Today is </w:t><w:dayLong/><w:t xml:space=\"preserve\">, "
               "</w:t><w:monthShort/></w:r></w:p>"
            << QStringList{"P T(Today is ) T(, )"}
            << QStringList{"The date part \"dayLong\" in paragraph 1 is left out of the book: Word shows there the "
                           "date of the day it shows the document.",
                           "The date part \"monthShort\" in paragraph 1 is left out of the book: Word shows there the "
                           "date of the day it shows the document."};
    // Marks show nothing wherever they stand: in a run, or straight in the paragraph.
    QTest::newRow("marks in a run and straight in a paragraph")
            << "<w:p><w:r><w:t>a</w:t><w:lastRenderedPageBreak/></w:r><w:lastRenderedPageBreak/><w:proofErr "
               "w:type=\"gramStart\"/><w:softHyphen/><w:r><w:t>b</w:t></w:r><w:commentReference w:id=\"1\"/></w:p>"
            << QStringList{"P T(a) T(b)"} << QStringList();
    // An unknown block element holding a paragraph; its text "lost" appears in no block.
    const QString p2 = QStringLiteral("<w:p2><w:pPr/><w:r><w:t>lost</w:t></w:r></w:p2>");
    QTest::newRow("paragraph under an unknown name between paragraphs")
            << p("a") + p2 + p("b") << QStringList{"P T(a)", "", "P T(b)"}
            << QStringList{unknown.arg("p2", "after paragraph 1")};
    QTest::newRow("unknown element opening the document")
            << p2 + p("a") << QStringList{"", "P T(a)"} << QStringList{unknown.arg("p2", "at the start of the document")};
    // Each one is told, even two with the same name and the same place: the last two both stand
    // after paragraph 1.
    QTest::newRow("unknown elements of one name, each told where it stands")
            << p2 + p("a") + p2 + p2 << QStringList{"", "P T(a)", "", ""}
            << QStringList{unknown.arg("p2", "at the start of the document"), unknown.arg("p2", "after paragraph 1"),
                           unknown.arg("p2", "after paragraph 1")};
    // Paragraph counting goes on through content controls and custom XML. The p2 in custom XML
    // still follows paragraph 1, since no paragraph was read in between.
    QTest::newRow("unknown element in a content control and in custom XML")
            << "<w:sdt><w:sdtPr/><w:sdtContent>" + p("a") + p2 + "</w:sdtContent></w:sdt>"
               "<w:customXml w:element=\"c\"><w:customXmlPr/>" + p2 + "</w:customXml>"
            << QStringList{"P T(a)", "", ""}
            << QStringList{unknown.arg("p2", "after paragraph 1"), unknown.arg("p2", "after paragraph 1")};
    // %1 is an extra table child before the row, %2 an extra row child before the cell, and %3 the
    // cell's content. tblPr, tblGrid, trPr, tblPrEx and tcPr are known elements and are not told.
    const QString table = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"100\"/></w:tblGrid>%1<w:tr>"
                                         "<w:trPr/><w:tblPrEx/>%2<w:tc><w:tcPr/>%3</w:tc></w:tr></w:tbl>");
    // The table itself counts as no paragraph, so tr2 and tc2 stand after paragraph 1. The cell's
    // paragraph is paragraph 2, so the p2 in the cell stands after it. None of the three gives a
    // block of its own.
    QTest::newRow("unknown elements in a table, a row and a cell")
            << p("a") + table.arg("<w:tr2/>", "<w:tc2/>", p("cell") + p2)
            << QStringList{"P T(a)", "TABLE(1x1) TR(1) TC(1,1) TCC(1,1){P T(cell)}"}
            << QStringList{unknown.arg("tr2", "after paragraph 1"), unknown.arg("tc2", "after paragraph 1"),
                           unknown.arg("p2", "after paragraph 2")};
    // Alternate content whose only choice requires "w14" and which has no fallback gives an empty
    // block and one warning naming what it requires.
    QTest::newRow("alternate content around blocks none of which is read")
            << p("a") + "<mc:AlternateContent><mc:Choice Requires=\"w14\">" + p("newer")
               + "</mc:Choice></mc:AlternateContent>" + p("b")
            << QStringList{"P T(a)", "", "P T(b)"}
            << QStringList{"Content after paragraph 1 that only newer versions of Word show (it requires \"w14\") is "
                           "left out of the book: it has no other version to show instead."};
    // What Word writes among blocks that shows nothing is not told.
    QTest::newRow("marks and properties among blocks")
            << "<w:proofErr w:type=\"spellStart\"/><w:permStart w:id=\"1\" w:edGrp=\"everyone\"/>"
               "<w:commentRangeStart w:id=\"2\"/><w:moveFromRangeStart w:id=\"3\" w:name=\"m\"/>"
               "<w:customXmlInsRangeStart w:id=\"4\"/><w:lastRenderedPageBreak/><w:bookmarkStart w:id=\"5\" w:name=\"b\"/>"
               + p("a")
               + "<w:del w:id=\"6\"><w:r><w:delText>gone</w:delText></w:r></w:del><w:moveFrom w:id=\"7\"/>"
               + table.arg(QString(), QString(), "<w:bookmarkEnd w:id=\"5\"/>" + p("cell"))
               + "<w:moveFromRangeEnd w:id=\"3\"/><w:commentRangeEnd w:id=\"2\"/><w:permEnd w:id=\"1\"/>"
               + "<w:customXmlInsRangeEnd w:id=\"4\"/><w:proofErr w:type=\"spellEnd\"/>" + kSectionEnd
            << QStringList{"", "", "", "", "", "", "", "P BS(#1) T(a)", "", "", "TABLE(1x1) TR(1) TC(1,1) TCC(1,1){P T(cell)}",
                           "", "", "", "", "", ""}
            << QStringList();
}

// The warnings must match exactly, in order and in count.
void TestWordReader::unreadElementsAreTold()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    DocxBuilder docx;
    docx.setBody(body);
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), expected);
    QCOMPARE(reportTexts(reading, Document::ReportLevel::Warning), warnings);
    // Told in plain words, not as an element path.
    QVERIFY(reportTexts(reading, Document::ReportLevel::Normal).isEmpty());
}

void TestWordReader::blocksInsideParagraphs_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    auto p = [](const QString& text) { return DocxBuilder::paragraph(text); };
    auto r = [](const QString& text) { return QStringLiteral("<w:r><w:t>%1</w:t></w:r>").arg(text); };
    auto sdt = [](const QString& content) {
        return QStringLiteral("<w:sdt><w:sdtPr><w:alias w:val=\"loop\"/></w:sdtPr><w:sdtContent>%1</w:sdtContent>"
                              "</w:sdt>").arg(content);
    };
    // A one-cell table with its properties and grid; cellText is how describe() writes it.
    const QString table = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"100\"/></w:tblGrid><w:tr><w:tc>"
                                         "<w:tcPr/>%1</w:tc></w:tr></w:tbl>").arg(p("cell"));
    const QString cellText = QStringLiteral("TABLE(1x1) TR(1) TC(1,1) TCC(1,1){P T(cell)}");
    // Template tools write a loop's paragraphs inside the paragraph that held the loop's tag.
    QTest::newRow("paragraphs written inside a paragraph, as template tools write them")
            << p("before") + "<w:p><w:pPr><w:pStyle w:val=\"Normal\"/></w:pPr>" + p("one") + p("two") + "</w:p>"
               + p("after")
            << QStringList{"P T(before)", "P T(one)", "P T(two)", "P T(after)"};
    // The runs before and after the inner paragraph each come out as a paragraph of their own, in
    // document order.
    QTest::newRow("words around a paragraph inside a paragraph keep their order")
            << "<w:p><w:pPr/>" + r("A") + p("B") + r("C") + "</w:p>" << QStringList{"P T(A)", "P T(B)", "P T(C)"};
    // Three levels: "A" in the outer paragraph, "B" in the middle one and "C" in the inner one,
    // each coming out as its own paragraph.
    QTest::newRow("paragraph inside a paragraph inside a paragraph")
            << "<w:p>" + r("A") + "<w:p>" + r("B") + p("C") + "</w:p></w:p>"
            << QStringList{"P T(A)", "P T(B)", "P T(C)"};
    // The table in the content control comes out as a table block between the words before it and
    // the paragraph after it.
    QTest::newRow("content control holding a table inside a paragraph")
            << "<w:p>" + r("Items:") + sdt(table) + "</w:p>" + p("after")
            << QStringList{"P T(Items:)", cellText, "P T(after)"};
    QTest::newRow("content control holding paragraphs inside a paragraph")
            << "<w:p><w:pPr/>" + sdt(p("one") + p("two")) + "</w:p>" << QStringList{"P T(one)", "P T(two)"};
    QTest::newRow("content control holding runs and a paragraph inside a paragraph")
            << "<w:p>" + sdt(r("A") + p("B")) + r("C") + "</w:p>" << QStringList{"P T(A)", "P T(B)", "P T(C)"};
    QTest::newRow("table written inside a paragraph") << "<w:p>" + r("A") + table + "</w:p>"
                                                      << QStringList{"P T(A)", cellText};
    // Inside a cell, the lifted paragraph becomes another content of the same cell rather than a
    // new table.
    QTest::newRow("paragraph inside a paragraph of a table cell")
            << "<w:tbl><w:tr><w:tc><w:p>" + r("A") + p("B") + "</w:p></w:tc></w:tr></w:tbl>"
            << QStringList{"TABLE(1x1) TR(1) TC(1,1) TCC(1,1){P T(A)} TCC(1,1){P T(B)}"};
    // Bookmarks around the inner paragraphs stay, and make no empty paragraph.
    QTest::newRow("bookmark around paragraphs inside a paragraph")
            << "<w:p><w:pPr/><w:bookmarkStart w:id=\"0\" w:name=\"m\"/><w:r/>" + p("one")
               + "<w:bookmarkEnd w:id=\"0\"/></w:p>"
            << QStringList{"", "P BS(#1) T(one)", "BE"};
    // A loop's or a value's blocks written inside a link, a field or another
    // wrapper of runs come out after the words before them; the words on
    // each side keep their wrappers, a link leading from both.
    const QString web = QStringLiteral("HS(https://example.com/)");
    const QString webEnd = QStringLiteral("HE(https://example.com/)");
    // rIdWeb is the external link that the slot adds; web and webEnd are how describe() writes its
    // start and its end.
    const QString link = QStringLiteral("<w:hyperlink r:id=\"rIdWeb\" w:history=\"1\">%1</w:hyperlink>");
    // The words before the blocks and the words after them keep the link, each half with a start
    // and an end of its own. Words outside the link stay outside it.
    QTest::newRow("paragraphs inside a link, as a template tool writes a loop whose tag stood in it")
            << "<w:p><w:pPr/>" + r("See ") + link.arg(r("A") + p("one") + p("two") + r("B")) + r(".") + "</w:p>"
            << QStringList{"P T(See ) " + web + " T(A) " + webEnd, "P T(one)", "P T(two)",
                           "P " + web + " T(B) " + webEnd + " T(.)"};
    // A link to a bookmark also leads from both halves, with one number for both.
    QTest::newRow("table inside a link to a bookmark")
            << "<w:p><w:hyperlink w:anchor=\"top\">" + r("A") + table + r("B") + "</w:hyperlink></w:p>"
            << QStringList{"P BLS(#1) T(A) BLE(#1)", cellText, "P BLS(#1) T(B) BLE(#1)"};
    QTest::newRow("paragraph inside a smart tag inside a link")
            << "<w:p>" + link.arg("<w:smartTag w:uri=\"urn:schemas-microsoft-com:office:smarttags\" w:element=\"address\">"
                                  "<w:smartTagPr/>" + r("A") + p("B") + r("C") + "</w:smartTag>") + "</w:p>"
            << QStringList{"P " + web + " T(A) " + webEnd, "P T(B)", "P " + web + " T(C) " + webEnd};
    QTest::newRow("content control holding a table inside a link")
            << "<w:p>" + link.arg(r("A") + sdt(table)) + "</w:p>" << QStringList{"P " + web + " T(A) " + webEnd, cellText};
    // The link holds nothing but the paragraph, so neither half gets a link start or end.
    QTest::newRow("link holding only a paragraph leaves no empty link")
            << "<w:p>" + r("A") + link.arg(p("B")) + r("C") + "</w:p>" << QStringList{"P T(A)", "P T(B)", "P T(C)"};
    // The insertion and the custom XML show nothing, so "C" and "D" come out in one paragraph
    // after the lifted "B".
    QTest::newRow("paragraph inside an insertion and custom XML around runs")
            << "<w:p><w:ins w:id=\"1\" w:author=\"Tool\" w:date=\"2024-01-01T00:00:00Z\">" + r("A")
               + "<w:customXml w:uri=\"urn:example\" w:element=\"item\"><w:customXmlPr/>" + p("B") + r("C")
               + "</w:customXml></w:ins>" + r("D") + "</w:p>"
            << QStringList{"P T(A)", "P T(B)", "P T(C) T(D)"};
    // A merge field's value of several lines: the field's words all stay.
    QTest::newRow("paragraph inside a simple field's result")
            << "<w:p>" + r("To: ") + "<w:fldSimple w:instr=\" MERGEFIELD Address \">" + r("Line 1") + p("Line 2")
               + r("Line 3") + "</w:fldSimple></w:p>"
            << QStringList{"P T(To: ) T(Line 1)", "P T(Line 2)", "P T(Line 3)"};
    // Indenting writers leave white space after the last run of a wrapper:
    // the words after the block still come out, and only they.
    QTest::newRow("paragraph inside a simple field, white space before the field's end")
            << "<w:p><w:fldSimple w:instr=\" MERGEFIELD Address \">" + r("A") + p("B") + r("C")
               + "\n      </w:fldSimple></w:p>"
            << QStringList{"P T(A)", "P T(B)", "P T(C)"};
    // White space between the children of the smart tag and of the link makes no block. "A" and
    // "B" stay together inside the link, and so do "D" and "E".
    QTest::newRow("paragraph inside a smart tag in a link, white space between all their children")
            << "<w:p>\n  " + link.arg("\n    " + r("A") + "\n    <w:smartTag w:uri=\"urn:example\" w:element=\"place\">\n"
                                        "      <w:smartTagPr/>\n      " + r("B") + "\n      " + p("C") + "\n      "
                                        + r("D") + "\n    </w:smartTag>\n    " + r("E") + "\n  ")
               + "\n</w:p>"
            << QStringList{"P " + web + " T(A) T(B) " + webEnd, "P T(C)", "P " + web + " T(D) T(E) " + webEnd};
    // The bookmark start gives an empty block and opens the lifted paragraph, and its end gives a
    // block of its own.
    QTest::newRow("bookmark inside a link around a paragraph opens that paragraph")
            << "<w:p>" + link.arg("<w:bookmarkStart w:id=\"0\" w:name=\"m\"/>" + p("one") + "<w:bookmarkEnd w:id=\"0\"/>")
               + "</w:p>"
            << QStringList{"", "P BS(#1) T(one)", "BE"};
    // The section the outer paragraph ends still ends after all it holds.
    QTest::newRow("section end of a paragraph holding paragraphs")
            << "<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr></w:pPr>" + p("one") + "</w:p>" + p("two")
               + kSectionEnd
            << QStringList{"P T(one)", "P+sb+ba", "P T(two)", ""};
}

void TestWordReader::blocksInsideParagraphs()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    DocxBuilder docx;
    // The link rows point at rIdWeb, so it is added before the body is set.
    docx.addRelationship("rIdWeb", "hyperlink", "https://example.com/", true);
    docx.setBody(body);
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), expected);
    // Nothing is lost, so nothing is told.
    QCOMPARE(reportTexts(reading, Document::ReportLevel::Warning), QStringList());
    QCOMPARE(reportTexts(reading, Document::ReportLevel::Normal), QStringList());
}

// A paragraph cut at the blocks written inside it begins once, as Word
// shows one list item, one heading: its list number, its heading level
// (which makes its contents entry) and a page break before it go with its
// first words, whether the paragraph or its style gives them.
void TestWordReader::cutParagraphBeginsOnce_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");  // each block: its label, heading level, break before, words

    auto r = [](const QString& text) { return QStringLiteral("<w:r><w:t>%1</w:t></w:r>").arg(text); };
    auto p = [](const QString& text) { return DocxBuilder::paragraph(text); };
    // Each item is a paragraph numbered at level 0 of list 1. Its label, "%1.", is defined in the
    // numbering part that the slot adds.
    auto item = [](const QString& content) {
        return QStringLiteral("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>%1"
                              "</w:p>").arg(content);
    };
    const QString table = QStringLiteral("<w:tbl><w:tr><w:tc>%1</w:tc></w:tr></w:tbl>").arg(p("cell"));
    // Only the first piece carries the number "1."; the tail after the table shows "-". The next
    // item counts on to "2.", as if the cut item were one item.
    QTest::newRow("numbered item holding a table keeps its number on its first words")
            << item(r("item head") + table + r("item tail")) + item(r("next"))
            << QStringList{"1. h0 item head", "TABLE", "- h0 item tail", "2. h0 next"};
    // The table comes first, so the number goes to the first words, which follow it.
    QTest::newRow("numbered item opening with a table numbers the words after it")
            << item(table + r("words")) + item(r("next")) << QStringList{"TABLE", "1. h0 words", "2. h0 next"};
    QTest::newRow("numbered item holding a paragraph in a link")
            << item("<w:hyperlink w:anchor=\"x\">" + r("A") + p("B") + r("C") + "</w:hyperlink>")
            << QStringList{"1. h0 A", "- h0 B", "- h0 C"};
    // The Heading1 style gives the number, the break before and outline level 0, shown as h1. The
    // pieces after the first get none of these.
    QTest::newRow("numbered heading style holding a paragraph is one heading")
            << "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>" + r("Chapter") + p("inner") + r("rest") + "</w:p>"
               + "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>" + r("Next chapter") + "</w:p>"
            << QStringList{"1. h1+bb Chapter", "- h0 inner", "- h0 rest", "2. h1+bb Next chapter"};
    // The paragraph's own outline level 1 shows as h2, so the label gives the level plus one, with
    // h0 meaning none.
    QTest::newRow("heading level the paragraph gives itself goes with its first words")
            << "<w:p><w:pPr><w:outlineLvl w:val=\"1\"/><w:pageBreakBefore/></w:pPr>" + r("Title") + table + r("after")
               + "</w:p>"
            << QStringList{"- h2+bb Title", "TABLE", "- h0 after"};
}

void TestWordReader::cutParagraphBeginsOnce()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    DocxBuilder docx;
    // List 1 counts in decimals from 1, with the label "%1.".
    docx.setPart("word/numbering.xml", DocxBuilder::part("w:numbering",
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
        "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"));
    // A default style "a", and a Heading1 based on it that brings a page break before, the
    // numbering of list 1 and outline level 0.
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles",
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"a\"/>"
        "<w:pPr><w:pageBreakBefore/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
        "<w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"));
    docx.setBody(body);
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QStringList blocks;
    for (const QList<ParagraphItem>& block : reading.blocks) {
        // A table is reduced to "TABLE". Every other block is labelled from its first item's
        // property, with the texts of all its items joined.
        if (block.first().type == ParagraphItemType::Table) {
            blocks << QStringLiteral("TABLE");
            continue;
        }
        const ParagraphProperty& property = block.first().property;
        QString words;
        for (const ParagraphItem& item : block)
            words += item.text;
        // The label, then "h" with the outline level, then "+bb" for a break before, then the
        // words, for example "1. h1+bb Chapter".
        blocks << QStringLiteral("%1 h%2%3 %4")
                          .arg(property.numbering.enabled ? property.numbering.level_text : QStringLiteral("-"))
                          .arg(property.outline_level)
                          .arg(property.page_break_before.value ? QStringLiteral("+bb") : QString(), words);
    }
    QCOMPARE(blocks, expected);
}

// Paragraphs nested in paragraphs, as a template tool nests its loops, also
// inside links and content controls: each part is moved once, near the top
// of the tree, so the work grows with the part, not with the depth, and the
// words come out in order.
void TestWordReader::nestedParagraphsComeOutInProportion_data()
{
    QTest::addColumn<QString>("open");   // a level up to the level inside it, %1 its number
    QTest::addColumn<QString>("close");  // the rest of the level
    QTest::addColumn<int>("depth");

    // %1 is filled with the level's number, so each level's words can be told apart after lifting.
    QTest::newRow("paragraphs in paragraphs, 990 levels")
            << "<w:p><w:pPr><w:jc w:val=\"left\"/></w:pPr><w:r><w:t>a%1</w:t></w:r>"
            << "<w:r><w:t>b%1</w:t></w:r></w:p>" << 990;
    QTest::newRow("paragraphs in links in paragraphs, 490 levels")
            << "<w:p><w:hyperlink w:anchor=\"x\"><w:r><w:t>a%1</w:t></w:r>"
            << "<w:r><w:t>b%1</w:t></w:r></w:hyperlink></w:p>" << 490;
    QTest::newRow("paragraphs in content controls in paragraphs, 320 levels")
            << "<w:p><w:sdt><w:sdtContent><w:r><w:t>a%1</w:t></w:r>"
            << "<w:r><w:t>b%1</w:t></w:r></w:sdtContent></w:sdt></w:p>" << 320;
}

void TestWordReader::nestedParagraphsComeOutInProportion()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(int, depth);
    QString body;
    // All levels open first, then close in reverse. With a depth of 2 the body is a0 [a1 b1] b0,
    // with the inner level inside the outer paragraph.
    for (int k = 0; k < depth; ++k)
        body += open.arg(k);
    for (int k = depth - 1; k >= 0; --k)
        body += close.arg(k);
    QDomDocument doc;
    QVERIFY(WordXml::parse(DocxBuilder::document(body).toUtf8(), true, doc));
    int elements = 0;
    // Elements are counted with an explicit stack rather than recursion, so the deepest tree is
    // walked without a deep call stack.
    for (QList<QDomElement> stack{doc.documentElement()}; !stack.isEmpty(); ++elements) {
        const QDomElement element = stack.takeLast();
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            stack.append(child);
    }

    WordXml::LiftWork work;
    // The counters measure the work done. Looking at no more than four times, and moving no more
    // than twice, the number of elements keeps the work in proportion to the tree, whatever its
    // depth.
    WordXml::liftBlocksOutOfParagraphs(doc.documentElement(), &work);
    QVERIFY2(work.looked_at <= 4 * elements, qPrintable(QStringLiteral("%1 of %2").arg(work.looked_at).arg(elements)));
    QVERIFY2(work.moved <= 2 * elements, qPrintable(QString::number(work.moved)));

    // Every paragraph now stands in the body, its words in their order.
    QStringList expected;
    // Traced for depth 3: a0, a1, then a2b2, since the innermost paragraph keeps both its words,
    // then b1 and b0.
    for (int k = 0; k < depth - 1; ++k)
        expected << QStringLiteral("a%1").arg(k);
    expected << QStringLiteral("a%1b%1").arg(depth - 1);
    for (int k = depth - 2; k >= 0; --k)
        expected << QStringLiteral("b%1").arg(k);
    QStringList words;
    const QDomElement bodyElement = WordXml::firstChild(doc.documentElement(), QStringLiteral("body"));
    // After lifting, each body child is a paragraph holding no paragraph, and its text() gives its
    // words.
    for (QDomElement block = bodyElement.firstChildElement(); !block.isNull(); block = block.nextSiblingElement()) {
        QVERIFY(WordXml::is(block, "p"));
        QVERIFY(WordXml::firstDescendant(block, "p").isNull());
        words << block.text();
    }
    QCOMPARE(words, expected);
}

void TestWordReader::everyBodyIsRead_data()
{
    QTest::addColumn<QString>("document");  // the children of w:document
    QTest::addColumn<QStringList>("expected");

    auto p = [](const QString& text) { return DocxBuilder::paragraph(text); };
    // The first body ends with section properties, which give the empty block after its paragraph.
    // The later bodies are read after it, in order.
    QTest::newRow("three bodies, as a malformed file of a document library holds them")
            << "<w:body>" + p("START BODY 1") + kSectionEnd + "</w:body><w:body>" + p("START BODY 2")
               + "</w:body><w:body>" + p("START BODY 3") + "</w:body>"
            << QStringList{"P T(START BODY 1)", "", "P T(START BODY 2)", "P T(START BODY 3)"};
    // An empty body gives no block.
    QTest::newRow("an empty body between two")
            << "<w:body>" + p("a") + "</w:body><w:body/><w:body>" + p("b") + "</w:body>"
            << QStringList{"P T(a)", "P T(b)"};
    QTest::newRow("a body after a page background and an empty body")
            << "<w:background w:color=\"FFFFFF\"/><w:body/><w:body>" + p("a") + "</w:body>"
            << QStringList{"P T(a)"};
}

void TestWordReader::everyBodyIsRead()
{
    QFETCH(QString, document);
    QFETCH(QStringList, expected);
    DocxBuilder docx;
    docx.setPart("word/document.xml", DocxBuilder::part("w:document", document));
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), expected);
    // Several bodies bring no report at all.
    QVERIFY(reading.reports.isEmpty());
}

// Lines of unknown elements fold as one kind in the report, whatever their
// places and names, and each line still names its element.
void TestWordReader::unreadBlocksFoldAsOneKind()
{
    // p2 holds a paragraph, so the unknown element hides real text.
    DocxBuilder docx;
    const QString p2 = QStringLiteral("<w:p2><w:r><w:t>lost</w:t></w:r></w:p2>");
    docx.setBody(p2 + DocxBuilder::paragraph("a") + p2 + DocxBuilder::paragraph("b") + DocxBuilder::paragraph("c")
                 + "<w:p3/>" + p2);
    const QStringList warnings = reportTexts(read(docx), Document::ReportLevel::Warning);
    // Four warnings: p2 at the start, p2 after paragraph 1, p3 after paragraph 3, and p2 after
    // paragraph 3.
    QCOMPARE(warnings.size(), 4);
    const auto kind = [](const QString& line) { return ReportDigest::kindOf(Document::ReportLevel::Warning, line); };
    // Warnings 1 and 3 name the same element at different places, so their texts differ, yet they
    // fold as one kind. Warnings 2 and 3 differ in the element's name and also fold as one kind.
    QCOMPARE(kind(warnings.at(1)), kind(warnings.at(3)));
    QVERIFY(warnings.at(1) != warnings.at(3));
    QCOMPARE(kind(warnings.at(2)), kind(warnings.at(3)));
    // The folded line still names its own element.
    QVERIFY(warnings.at(2).contains(QLatin1String("\"p3\"")));
}

void TestWordReader::sections_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("directions"); // V or H after opening, then after each block

    // One section's properties: an optional type, then the text direction.
    auto sect = [](const QString& direction, const QString& type) {
        return QStringLiteral("<w:sectPr>%1%2</w:sectPr>")
                .arg(type.isEmpty() ? QString() : QStringLiteral("<w:type w:val=\"%1\"/>").arg(type),
                     QStringLiteral("<w:textDirection w:val=\"%1\"/>").arg(direction));
    };
    // A paragraph holding nothing but section properties, which ends a section before the last
    // one.
    auto end = [](const QString& sectPr) { return QStringLiteral("<w:p><w:pPr>%1</w:pPr></w:p>").arg(sectPr); };
    const QString a = DocxBuilder::paragraph("a");
    const QString b = DocxBuilder::paragraph("b");

    // One vertical section throughout: V after opening and after each of the two blocks.
    QTest::newRow("one section at the end of the body")
            << a + sect("tbRl", QString()) << QStringList{"P T(a)", ""} << "VVV";
    // Traced: V after opening and after "a". The section end is the "P+sb+ba" block, after which
    // the horizontal section applies, so there is an H after it, after "b" and after the final
    // empty block.
    QTest::newRow("vertical then horizontal on a new page")
            << a + end(sect("tbRl", "nextPage")) + b + sect("lrTb", QString())
            << QStringList{"P T(a)", "P+sb+ba", "P T(b)", ""} << "VVHHH";
    // The next section is continuous, so the section end has no break after it. "+ba" therefore
    // comes from the type of the section that follows.
    QTest::newRow("next section continuous: no page break")
            << a + end(sect("tbRl", "nextPage")) + b + sect("lrTb", "continuous")
            << QStringList{"P T(a)", "P+sb", "P T(b)", ""} << "VVHHH";
    // The section end sits in a paragraph with text, so that paragraph carries the marks itself
    // and no extra block comes out, which makes the direction string one letter shorter.
    QTest::newRow("section end in a paragraph with text also changes the section")
            << "<w:p><w:pPr>" + sect("tbRl", QString()) + "</w:pPr><w:r><w:t>a</w:t></w:r></w:p>" + b + sect("lrTb", QString())
            << QStringList{"P+sb+ba T(a)", "P T(b)", ""} << "VHHH";
    // A section end inside a content control still ends the section at that paragraph.
    QTest::newRow("section end inside a content control")
            << "<w:sdt><w:sdtContent>" + a + end(sect("tbRl", QString())) + "</w:sdtContent></w:sdt>" + b + sect("lrTb", QString())
            << QStringList{"P T(a)", "P+sb+ba", "P T(b)", ""} << "VVHHH";
}

void TestWordReader::sections()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QFETCH(QString, directions);
    DocxBuilder docx;
    docx.setBody(body);
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), expected);
    QString seen;
    for (Document::TextFlowDirection direction : reading.directions)
        seen += direction == Document::TextFlowDirection::Vertical ? QLatin1Char('V') : QLatin1Char('H');
    QCOMPARE(seen, directions);
}

void TestWordReader::sectionProperty()
{
    // WordReaderCommon is built on a note reader here; parsing section properties needs no
    // package.
    WordNoteReader owner;
    WordReaderCommon common(&owner);
    // Parses a sectPr with namespaces on, starting from the section given, so a row can show what
    // is kept from the section before.
    auto parse = [&](const QString& inner, SectionProperty section = SectionProperty()) {
        QDomDocument doc;
        doc.setContent(QStringLiteral("<w:sectPr %1>%2</w:sectPr>").arg(DocxBuilder::namespaces(), inner), true);
        common.parseSectionProperty(doc.documentElement(), section);
        return section;
    };

    // A section read from nothing has no page size (-1 by -1) and leaves the page break unset.
    const SectionProperty defaults;
    QCOMPARE(defaults.page_size, QSizeF(-1, -1));
    QVERIFY(!defaults.new_page.is_set);

    // Sizes in twentieths of a point scale by 2/15, so 1440 gives 192 and 2880 gives 384. The
    // margins, taken as left, top, right and bottom, are 1440 to 192, 720 to 96, the non-numeric
    // "x" to 0, and 0 to 0. With no type, the section starts on a new page.
    SectionProperty inch = parse("<w:pgSz w:w=\"1440\" w:h=\"2880\"/><w:pgMar w:top=\"720\" w:left=\"1440\" w:bottom=\"0\" w:right=\"x\"/>");
    QCOMPARE(inch.page_size, QSizeF(192, 384));
    QCOMPARE(inch.margins, QMarginsF(192, 96, 0, 0));
    QVERIFY(inch.new_page.is_set && inch.new_page.value);

    const SectionProperty a4 = parse("<w:pgSz w:w=\"11906\" w:h=\"16838\"/>");
    // 11906 times 2/15 is 1587.47 and 16838 times 2/15 is 2245.07, each checked to within 0.01.
    QVERIFY(qAbs(a4.page_size.width() - 1587.47) < 0.01);
    QVERIFY(qAbs(a4.page_size.height() - 2245.07) < 0.01);

    // No page size: the previous section's stays.
    const SectionProperty kept = parse("<w:type w:val=\"continuous\"/>", inch);
    // A section that gives no page size keeps the one it started from, and "continuous" sets the
    // page break, to false.
    QCOMPARE(kept.page_size, QSizeF(192, 384));
    QVERIFY(kept.new_page.is_set && !kept.new_page.value);

    // Each text direction, with whether it flows vertically. The list pins down which letters and
    // suffixes count: "rl", "rlV" and "lrV" are vertical, while "lrTbV" and "tbV" are not.
    const QList<QPair<QString, bool>> directions = {
        {"tbRl", true}, {"tbLrV", true}, {"tbRlV", true}, {"lrTb", false}, {"btLr", false}, {"lrTbV", false},
        {"tb", false}, {"tbV", false}, {"lr", false}, {"rl", true}, {"rlV", true}, {"lrV", true}};
    for (const auto& direction : directions) {
        const SectionProperty s = parse(QStringLiteral("<w:textDirection w:val=\"%1\"/>").arg(direction.first));
        QVERIFY2((s.text_flow_direction == Document::TextFlowDirection::Vertical) == direction.second,
                 qPrintable(direction.first));
    }
}

void TestWordReader::pageBreakAlreadyGiven()
{
    // The block before ends with a page break: the section end needs no second one.
    DocxBuilder docx;
    // The block before the section end ends with a page break, so the section end's block carries
    // "-bb-ba" instead of a second break.
    docx.setBody("<w:p><w:r><w:t>a</w:t><w:br w:type=\"page\"/></w:r></w:p>"
                 "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>" + DocxBuilder::paragraph("b") + kSectionEnd);
    const Reading reading = read(docx);
    QCOMPARE(describe(reading.blocks), (QStringList{"P T(a) PB", "P+sb-bb-ba", "P T(b)", ""}));
}

void TestWordReader::brokenPackages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("cause");  // what the first line adds, empty for none
    QTest::addColumn<QString>("reason");

    // A whole package written once, to be cut short by the rows below.
    DocxBuilder ok;
    ok.setBody(DocxBuilder::paragraph("a"));
    QTemporaryDir dir;
    ok.write(dir.filePath("ok.docx"));
    QFile file(dir.filePath("ok.docx"));
    file.open(QIODevice::ReadOnly);
    const QByteArray whole = file.readAll();

    QTest::newRow("text file renamed") << QByteArray("Just some text, no package.\n") << QString()
                                       << "The file is not a Word document (it is not a ZIP archive).";
    QTest::newRow("empty file") << QByteArray() << QString()
                                << "The file is not a Word document (it is not a ZIP archive).";

    // A document that starts as a package and is not whole came to harm on its way.
    const QString cut_cause = QStringLiteral("the archive is damaged or cut short");
    const QString cut = QStringLiteral("The file is damaged or cut short: it starts as a Word document does, but its "
                                       "package cannot be read whole. Copying it again from where it came from may help.");
    // These rows keep half the bytes, or the whole file less its last 16 bytes, which cuts inside
    // the archive's last record. Both are reported as damaged, not as a file that is not a ZIP
    // archive.
    QTest::newRow("cut short in the middle") << whole.left(whole.size() / 2) << cut_cause << cut;
    QTest::newRow("cut short inside its last record") << whole.left(whole.size() - 16) << cut_cause << cut;

    // Entries that cannot be read say why, not that the package is damaged.
    const QString unread = QStringLiteral("The package cannot be unpacked: %1.");
    DocxBuilder locked;
    locked.setBody(DocxBuilder::paragraph("a"));
    // The main part's entry is encrypted with a password inside an otherwise ordinary package.
    locked.encryptPart("word/document.xml", "secret");
    const QString locked_cause = QStringLiteral("the entry \"word/document.xml\" is encrypted");
    QTest::newRow("main part encrypted with a password") << locked.bytes() << locked_cause << unread.arg(locked_cause);
    DocxBuilder lzma;
    lzma.setBody(DocxBuilder::paragraph("a"));
    lzma.setPart("word/media/image1.png", TestSupport::pngWithPalette(QByteArray(6, '\x40')));
    QVERIFY(lzma.write(dir.filePath("lzma.docx")));
    // Rewrites the stored compression method of the picture's entry after the package is written;
    // 14 is the ZIP method number for LZMA.
    QVERIFY(DocxBuilder::setEntryMethod(dir.filePath("lzma.docx"), "word/media/image1.png", 14, 2));
    QFile lzma_file(dir.filePath("lzma.docx"));
    QVERIFY(lzma_file.open(QIODevice::ReadOnly));
    const QString lzma_cause = QStringLiteral("the entry \"word/media/image1.png\" is compressed with LZMA, a method "
                                              "that is not read");
    QTest::newRow("picture compressed with LZMA") << lzma_file.readAll() << lzma_cause << unread.arg(lzma_cause);

    // Refused entries are named as the package names them, with the cause.
    const QString unsafe = QStringLiteral("The package is damaged or holds entries that cannot be unpacked safely: %1.");
    DocxBuilder nul;
    nul.withoutDefault("word/document.xml");
    // A NUL inside the entry name. The cause shows it as the visible symbol U+2400, so the message
    // stays printable.
    nul.setPart(QStringLiteral("word/document.xml%1junk").arg(QChar(0)), DocxBuilder::document(DocxBuilder::paragraph("a")));
    const QString nul_cause = QString::fromUtf8("the entry \"word/document.xml\u2400junk\" has an unsafe name");
    QTest::newRow("main part's entry name holds a NUL") << nul.bytes() << nul_cause << unsafe.arg(nul_cause);
    DocxBuilder climbing;
    climbing.setBody(DocxBuilder::paragraph("a"));
    // An entry whose name climbs two levels above the package root.
    climbing.setPart("word/../../evil.xml", QStringLiteral("<x/>"));
    const QString climbing_cause = QStringLiteral("the entry \"word/../../evil.xml\" has an unsafe name");
    QTest::newRow("entry climbing out of the package") << climbing.bytes() << climbing_cause
                                                       << unsafe.arg(climbing_cause);
    DocxBuilder clash;
    clash.setBody(DocxBuilder::paragraph("a"));
    // An entry below the main part's name needs a folder where the main part is a file.
    clash.setPart("word/document.xml/junk", QStringLiteral("<x/>"));
    const QString clash_cause = QStringLiteral("the entry \"word/document.xml/junk\" clashes with another entry: "
                                               "one needs a folder where the other is a file");
    QTest::newRow("entry using the main part's name as a folder") << clash.bytes() << clash_cause
                                                                  << unsafe.arg(clash_cause);
    // A second main part would replace the first, its text lost without a word.
    DocxBuilder twice;
    twice.setBody(DocxBuilder::paragraph("first"));
    // The part is written under another name first and renamed afterwards, so the archive ends up
    // with two entries named word/document.xml.
    twice.setPart("word/document.xmX", DocxBuilder::document(DocxBuilder::paragraph("second")));
    QVERIFY(twice.write(dir.filePath("twice.docx")));
    QVERIFY(DocxBuilder::renameEntry(dir.filePath("twice.docx"), "word/document.xmX", "word/document.xml"));
    QFile twice_file(dir.filePath("twice.docx"));
    QVERIFY(twice_file.open(QIODevice::ReadOnly));
    const QString twice_cause = QStringLiteral("two entries are named \"word/document.xml\"");
    QTest::newRow("main part twice") << twice_file.readAll() << twice_cause << unsafe.arg(twice_cause);
}

void TestWordReader::brokenPackages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    // Only the empty-file row may bring no bytes; any other empty row means its builder failed.
    QVERIFY(!bytes.isEmpty() || reason.contains("not a ZIP"));
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.docx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    WordReader reader(QString(), nullptr);
    QSignalSpy spy(&reader, &DocumentReader::messageReported);
    // Exactly two messages come out. The first is the Error line with the path and, after ": ",
    // the cause when there is one; the second is the Normal line with the reason.
    QVERIFY(!reader.setContent(path, dir.path()));
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(0).at(0).value<Document::ReportLevel>(), Document::ReportLevel::Error);
    QCOMPARE(spy.at(0).at(1).toString(),
             QStringLiteral("Cannot unpack the Word file: ") + path
                     + (cause.isEmpty() ? QString() : QStringLiteral(": ") + cause));
    QCOMPARE(spy.at(1).at(1).toString(), reason);
    // One problem is one error: the reason explains the line before it.
    QCOMPARE(spy.at(1).at(0).value<Document::ReportLevel>(), Document::ReportLevel::Normal);
    // A failed open leaves the reader at its end, so a reading loop stops at once.
    QVERIFY(reader.atEnd());
}

void TestWordReader::packageWithoutRelationshipsStillOpens()
{
    DocxBuilder docx;
    // Styles are given, but the main part's relationships part is left out; the document still
    // reads with no report.
    docx.setBody(DocxBuilder::paragraph("a"));
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles", QString()));
    docx.withoutDefault("word/_rels/document.xml.rels");
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), QStringList{"P T(a)"});
    QVERIFY(reading.reports.isEmpty());
}

// A comment may hold 65,535 bytes, which puts the end record further back
// than the ZIP library looks: the package still opens.
void TestWordReader::packageWithTheLongestCommentOpens()
{
    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph("a"));
    docx.setComment(QByteArray(65535, 'c'));
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), QStringList{"P T(a)"});
    QVERIFY(reading.reports.isEmpty());
}

void TestWordReader::emptyBodyIsAtItsEnd()
{
    DocxBuilder docx;
    // A builder given no body: the package opens and no block is read.
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QVERIFY(reading.blocks.isEmpty());

    // A main part that declares entities is refused, like any outside XML.
    DocxBuilder entities;
    // section('\n', 1) drops everything up to the first line break of the built document, so the
    // declaration and the DOCTYPE written here open the part.
    entities.setPart("word/document.xml", QStringLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY e \"expanded\">]>")
        + DocxBuilder::document(DocxBuilder::paragraph("&e;")).section('\n', 1));
    const Reading refused_entities = read(entities);
    QVERIFY(!refused_entities.opened);
    QCOMPARE(reportTexts(refused_entities, Document::ReportLevel::Error),
             QStringList{"The main document part of the package cannot be read: "
                         "the part word/document.xml declares entities."});

    // A root that is not a document with a body: refused.
    DocxBuilder wrong;
    // A paragraph placed directly under w:document, with no body.
    wrong.setPart("word/document.xml", DocxBuilder::part("w:document", "<w:p/>"));
    const Reading refused = read(wrong);
    QVERIFY(!refused.opened);
    QCOMPARE(reportTexts(refused, Document::ReportLevel::Error),
             QStringList{"The main document part of the package cannot be read: "
                         "the part word/document.xml is no Word main document (no document with a body)."});
}

void TestWordReader::extractionFolderIsReplacedAndRemoved()
{
    QTemporaryDir work;
    const QString stale = work.filePath("inputword/stale.txt");
    // A stale file sits in the extraction folder before opening; opening must replace the whole
    // folder.
    QDir().mkpath(work.filePath("inputword"));
    QFile file(stale);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph("a"));
    QVERIFY(docx.write(work.filePath("doc.docx")));
    {
        WordReader reader(QString(), nullptr);
        QVERIFY(reader.setContent(work.filePath("doc.docx"), work.path()));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(work.filePath("inputword/word/document.xml")));
    }
    // Destroying the reader removes the extraction folder.
    QVERIFY(!QFileInfo::exists(work.filePath("inputword")));
}

void TestWordReader::relationshipTargetsOutsideThePackage()
{
    QTemporaryDir outside;
    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph("a"));
    // Three targets: one climbing out with many "..", an absolute path, and a path with a drive
    // letter. Each is refused with a warning naming the relationships part, and the document still
    // reads.
    docx.addRelationship("rId1", "styles", "../../../../../../../../" + outside.path() + "/styles.xml");
    docx.addRelationship("rId2", "settings", outside.path() + "/settings.xml");
    docx.addRelationship("rId3", "theme", "C:/Windows/theme.xml");
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    const QStringList warnings = reportTexts(reading, Document::ReportLevel::Warning);
    QCOMPARE(warnings.size(), 3);
    for (const QString& warning : warnings)
        QVERIFY2(warning.contains(QStringLiteral("word/_rels/document.xml.rels")), qPrintable(warning));
    QCOMPARE(describe(reading.blocks), QStringList{"P T(a)"});
}

void TestWordReader::mainPartNamedFromTheRoot()
{
    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph("rooted"));
    // The package relationship names the main part from the root, with a leading slash.
    docx.addRelationship("rId1", "officeDocument", "/word/document.xml", false, QString());
    const Reading reading = read(docx);
    QVERIFY(reading.opened);
    QCOMPARE(describe(reading.blocks), QStringList{"P T(rooted)"});
    QVERIFY(reading.reports.isEmpty());

    // A package whose only main part lies outside it has none.
    DocxBuilder escaping;
    escaping.setBody(DocxBuilder::paragraph("x"));
    // The only main part target climbs out of the package. It is refused with one warning, which
    // leaves no main part.
    escaping.addRelationship("rId1", "officeDocument", "../../word/document.xml", false, QString());
    const Reading refused = read(escaping);
    QVERIFY(!refused.opened);
    QCOMPARE(reportTexts(refused, Document::ReportLevel::Warning).size(), 1);
    QCOMPARE(reportTexts(refused, Document::ReportLevel::Error),
             QStringList{"The package holds no Word main document part."});
}

void TestWordReader::listPastItsLettersIsReported()
{
    DocxBuilder docx;
    // List 1 counts in lower-case letters, starting from 2000000000.
    docx.setPart("word/numbering.xml", DocxBuilder::part("w:numbering",
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"2000000000\"/>"
        "<w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"%1)\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"));
    const QString item = QStringLiteral("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
                                        "<w:r><w:t>x</w:t></w:r></w:p>");
    docx.setBody(item + item);
    const Reading reading = read(docx);
    QCOMPARE(reading.blocks.size(), 2);
    // The first item is labelled 32767, although the start is 2000000000, and the second is
    // labelled 32768, both as numbers. The warning is given once for the list.
    QCOMPARE(reading.blocks.at(0).at(0).property.numbering.level_text, QStringLiteral("32767)"));
    QCOMPARE(reading.blocks.at(1).at(0).property.numbering.level_text, QStringLiteral("32768)"));
    QCOMPARE(reportTexts(reading, Document::ReportLevel::Warning),
             QStringList{"List 1 counts past 780 in letters: its labels are numbers from there."});
}

void TestWordReader::leftOutToldOncePerKind_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("footnote");      // the content of note 1, empty for none
    QTest::addColumn<QStringList>("warnings");  // every Warning, in order
    QTest::addColumn<QStringList>("kept");      // texts the blocks still hold

    auto r = [](const QString& text) { return QStringLiteral("<w:r><w:t>%1</w:t></w:r>").arg(text); };
    auto instr = [](const QString& text) {
        return QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">%1</w:instrText></w:r>").arg(text);
    };
    auto fld = [](const char* type) { return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"%1\"/></w:r>").arg(type); };
    // A complex field: begin, one instruction run per piece, separate, the result runs, then end.
    auto field = [&](const QStringList& instruction, const QString& result) {
        QString code;
        for (const QString& part : instruction)
            code += instr(part);
        return fld("begin") + code + fld("separate") + result + fld("end");
    };
    auto p = [](const QString& content) { return QStringLiteral("<w:p>%1</w:p>").arg(content); };
    // picture() and text() give the warnings for the two field kinds; chunk, sub and linked give
    // those for the other three kinds.
    auto picture = [](const QString& name) {
        return QStringLiteral("The file \"%1\" that an INCLUDEPICTURE field names is not read: the book keeps only the "
                              "result saved with the field.").arg(name);
    };
    auto text = [](const QString& name) {
        return QStringLiteral("The file \"%1\" that an INCLUDETEXT field names is not read: the book keeps only the "
                              "result saved with the field.").arg(name);
    };
    const QString chunk = QStringLiteral("The imported content \"word/afchunk.mht\" (altChunk) is left out of the book: "
                                         "Word takes it into the text only when it opens the document; open and save it "
                                         "in Word to keep it.");
    const QString sub = QStringLiteral("The subdocument \"秘密.docx\" is left out of the book: the files of a master "
                                       "document are not read.");
    const QString linked = QStringLiteral("The linked object \"file:///C:/data/秘密.xlsx!Sheet1!R1C1:R2C2\" is left out "
                                          "of the book: linked files are not read.");
    // subDoc and object are paragraphs pointing at rIdSub and rIdLinked, the relationships that
    // the slot adds.
    const QString subDoc = p("<w:subDoc r:id=\"rIdSub\"/>");
    const QString object = p("<w:r><w:object><v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" "
                             "style=\"width:100pt;height:50pt\"/><o:OLEObject Type=\"Link\" ProgID=\"Excel.Sheet.12\" "
                             "ShapeID=\"_x0000_i1025\" DrawAspect=\"Content\" r:id=\"rIdLinked\" UpdateMode=\"Always\">"
                             "<o:LinkType>EnhancedMetaFile</o:LinkType><o:LockedField>false</o:LockedField></o:OLEObject>"
                             "</w:object></w:r>");
    // An altChunk as the first child of a table cell, before the cell's paragraph, whose text must
    // still come out.
    const QString cell_chunk = "<w:tbl><w:tr><w:tc><w:altChunk r:id=\"rIdChunk\"/>" + p(r("セル")) + "</w:tc></w:tr></w:tbl>";

    // The instruction names a file on the web, yet the field's saved result is kept and joins the
    // run before it.
    QTest::newRow("picture field as Word writes it")
            << p(r("前") + field({" INCLUDEPICTURE \"https://example.com/雨.png\" \\* MERGEFORMATINET "}, r("絵")))
            << QString() << QStringList{picture("https://example.com/雨.png")} << QStringList{"前絵"};
    // The instruction is split over two instruction runs and must be joined before the name is
    // read. The name is given as it stands, doubled backslashes included.
    QTest::newRow("picture field whose instruction spans runs")
            << p(field({" INCLUDEPICTURE \"C:\\\\写真\\\\", "a.png\" \\* MERGEFORMAT "}, r("絵")))
            << QString() << QStringList{picture("C:\\\\写真\\\\a.png")} << QStringList{"絵"};
    // Field names are matched without regard to case.
    QTest::newRow("field name in lower case")
            << p(field({" includepicture \"a.png\" "}, QString())) << QString() << QStringList{picture("a.png")}
            << QStringList();
    QTest::newRow("text field naming a file beside the document")
            << p(field({" INCLUDETEXT \"secret.txt\" "}, r("古い写し"))) << QString()
            << QStringList{text("secret.txt")} << QStringList{"古い写し"};
    // The simple field's instruction, with its quotes written as entities in the attribute, is
    // read the same way.
    QTest::newRow("picture field written as a simple field")
            << p("<w:fldSimple w:instr=\" INCLUDEPICTURE &quot;pic.png&quot; \\* MERGEFORMATINET \">" + r("絵")
                 + "</w:fldSimple>")
            << QString() << QStringList{picture("pic.png")} << QStringList{"絵"};
    // There is one warning for the two altChunks, the one in the body and the one in the cell.
    QTest::newRow("imported content in the body and in a cell")
            << "<w:altChunk r:id=\"rIdChunk\"/>" + cell_chunk << QString() << QStringList{chunk} << QStringList{"セル"};
    QTest::newRow("subdocument of a master document") << subDoc << QString() << QStringList{sub} << QStringList();
    QTest::newRow("object linked to a workbook") << object << QString() << QStringList{linked} << QStringList();
    // Traced order: the footnote referenced in the first paragraph is read when its reference is
    // met, so note.png is the first picture field told and two.png, met later, is not told.
    // one.docx is the first text field and two.docx is not told, so each kind is told once.
    QTest::newRow("each kind twice and a picture field in a note")
            << p(r("本文") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>")
               + p(field({" INCLUDEPICTURE \"two.png\" "}, QString()) + field({" INCLUDETEXT \"one.docx\" "}, QString()))
               + "<w:altChunk r:id=\"rIdChunk\"/>" + subDoc + object
               + p(field({" INCLUDETEXT \"two.docx\" "}, QString())) + cell_chunk + subDoc + object
            << p(field({" INCLUDEPICTURE \"note.png\" "}, r("注の絵")))
            << QStringList{picture("note.png"), text("one.docx"), chunk, sub, linked} << QStringList{"本文"};
    // Fields that name no outside file bring no warning and keep their results.
    QTest::newRow("other fields tell nothing")
            << p(field({" PAGE "}, r("7")) + field({" HYPERLINK \"https://example.com/\" "}, r("リンク")))
            << QString() << QStringList() << QStringList{"7リンク"};
}

// What a document names but never hands over is named, once per kind; it is
// never read.
void TestWordReader::leftOutToldOncePerKind()
{
    QFETCH(QString, body);
    QFETCH(QString, footnote);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, kept);

    QTemporaryDir work;
    QVERIFY(work.isValid());
    // secret.txt lies beside the document in the work folder. The same marker text is in it, in
    // the chunk's body and in the outside names, so the marker must never show up in a block.
    QFile secret(work.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("秘密");
    secret.close();

    DocxBuilder docx;
    docx.setPart("word/afchunk.mht", QByteArray("MIME-Version: 1.0\r\n\r\n<html><body>秘密</body></html>"));
    docx.addRelationship("rIdChunk", "aFChunk", "afchunk.mht");
    docx.addRelationship("rIdSub", "subDocument", "秘密.docx", true);
    docx.addRelationship("rIdLinked", "oleObject", "file:///C:/data/秘密.xlsx!Sheet1!R1C1:R2C2", true);
    if (!footnote.isEmpty())
        docx.setPart("word/footnotes.xml", DocxBuilder::part("w:footnotes",
                                                             "<w:footnote w:id=\"1\">" + footnote + "</w:footnote>"));
    docx.setBody(body);
    // The work folder is passed so that the document is unpacked beside secret.txt.
    const Reading reading = read(docx, work.path());
    QVERIFY(reading.opened);
    QCOMPARE(reportTexts(reading, Document::ReportLevel::Warning), warnings);

    QString all;
    // std::function lets the lambda call itself for the items nested in children.
    std::function<void(const QList<ParagraphItem>&)> collect = [&](const QList<ParagraphItem>& items) {
        for (const ParagraphItem& item : items) {
            all += item.text;
            collect(item.children);
        }
    };
    for (const QList<ParagraphItem>& block : reading.blocks)
        collect(block);
    for (const QString& text : kept)
        QVERIFY2(all.contains(text), qPrintable(all));
    // The absence of the marker shows that nothing from outside was read into the blocks.
    QVERIFY2(!all.contains(QStringLiteral("秘密")), qPrintable(all));
}

QTEST_GUILESS_MAIN(TestWordReader)
#include "tst_wordreader.moc"
