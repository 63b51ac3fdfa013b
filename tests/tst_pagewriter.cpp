// The page writer's exact output and the generated style classes.

#include <QtTest>

#include <QDomDocument>
#include <QTemporaryDir>

#include "document/paragraphproperty.h"
#include "epub/epubmakerthread.h"
#include "job/documentitem.h"
#include "testsupport.h"
#include "workeraccess.h"

// Checks the EPUB page writer in EpubMakerThread byte for byte, along with the style classes it
// registers. Pages are built as QDomDocument trees and written through writeFile. Each file is
// read back with readAll and compared with expected text that starts with kDeclaration. The access
// helpers also serialise the same trees in pieces, or with finished blocks folded out ahead. The
// style tests call the addStyle family on a fresh worker, then compare the element's class
// attribute and the sorted registry lines from registryLines.
Q_DECLARE_METATYPE(ParagraphProperty)
Q_DECLARE_METATYPE(StyleType)
Q_DECLARE_METATYPE(Document::TextFlowDirection)

namespace {

// Every written page is expected to start with this declaration and a CR LF, with no byte order
// mark before it; tests put it in front of each expected body.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Builds one side's border for the data tables: the style is marked set so it counts, and the
// colour defaults to an invalid QColor, which the rows expect to be written as #000000.
BorderProperty border(Document::BorderStyleType style, double width, const QColor& color = QColor())
{
    BorderProperty b;
    b.border_style.value = style;
    b.border_style.is_set = true;
    b.width = width;
    b.color = color;
    return b;
}

// Reads a whole file for comparison; a file that cannot be opened gives an empty array, so a
// missing output fails the comparison instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The registry as sorted "selector {rules }" lines, the way the sheet shows it.
QStringList registryLines(const EpubMakerThread& worker)
{
    QStringList lines;
    // Each registry entry becomes selector then rules: selector .color-0102ff with rules "color:
    // #0102ff;" gives ".color-0102ff {color: #0102ff; }", the space before the brace coming from
    // the format.
    for (const StyleSheetItem& item : runOf(worker).style_sheet_hash)
        lines << QStringLiteral("%1 {%2 }").arg(item.selector, item.rules);
    // The registry is a hash with no fixed order; sorting makes the list comparable with the
    // sorted expectations in the data tables.
    lines.sort();
    return lines;
}

}

// Qt Test object: each private slot is a test, and a slot with the _data suffix feeds the slot of
// the same name one row at a time.
class TestPageWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void serialisation_data();
    void serialisation();
    void skeleton_data();
    void skeleton();
    void foldedBlocksReadTheSame_data();
    void foldedBlocksReadTheSame();
    void writtenFileBytes();
    void firstWriteWins();
    void writeFailureIsReported();
    void styleClasses_data();
    void styleClasses();
    void tableClasses_data();
    void tableClasses();
    void sameRuleSameClass();
    void classAttributeKeepsOrderOnce();
    void counters();
    void cssSheetIsSortedAndAppended();
    void cssSheetUntouchedWithoutClasses();
    void additionalCss_data();
    void additionalCss();
    void fragmentParser();

private:
    // One temporary folder for the whole run; every test writes its files here, and the folder is
    // removed when the object is destroyed.
    QTemporaryDir m_dir;
};

void TestPageWriter::initTestCase()
{
    // If initTestCase fails Qt Test runs no further test, so an unusable folder stops the run here
    // rather than failing every write.
    QVERIFY(m_dir.isValid());
}

// Pages built by hand, written through the line rules: the exact text.
void TestPageWriter::serialisation_data()
{
    QTest::addColumn<QString>("xml");       // page content, parsed without namespaces
    // The full bytes expected after the declaration, with CR LF line ends.
    QTest::addColumn<QByteArray>("expected");

    // The document element and an empty child each take a line of their own, and CR LF also
    // follows the closing root tag.
    QTest::newRow("declaration, short empty element, CR LF after root")
        << "<html><hr/></html>"
        << QByteArray("<html>\r\n<hr/>\r\n</html>\r\n");
    // Block children each start a new line, while their text stays beside their own tags.
    QTest::newRow("text stays on the line of its paragraph")
        << "<div><p>abc</p><p>def</p></div>"
        << QByteArray("<div>\r\n<p>abc</p>\r\n<p>def</p>\r\n</div>\r\n");
    // Inline elements inside a paragraph add no line ends, so the whole paragraph is one line.
    QTest::newRow("spans, ruby and rt pulled onto the text line")
        << "<p>a<span class=\"bold\">b</span><ruby>漢<rt>かん</rt></ruby></p>"
        << QByteArray("<p>a<span class=\"bold\">b</span><ruby>漢<rt>かん</rt></ruby></p>\r\n");
    QTest::newRow("paragraph starting with an element")
        << "<p><span>x</span></p>"
        << QByteArray("<p><span>x</span></p>\r\n");
    // Attributes are written sorted by name: src before alt in the source becomes alt then src.
    QTest::newRow("img and br inside a paragraph")
        << "<p><img src=\"a.png\" alt=\"\"/><br/>t</p>"
        << QByteArray("<p><img alt=\"\" src=\"a.png\"/><br/>t</p>\r\n");
    QTest::newRow("bookmark anchor with id first joins the line")
        << "<p><a id=\"b1\"/>text</p>"
        << QByteArray("<p><a id=\"b1\"/>text</p>\r\n");
    // An empty span at the end of a link is dropped, and the a keeps an opening and a closing tag
    // instead of the short form.
    QTest::newRow("anchor holding only an empty span keeps both tags")
        << "<div><a href=\"x.xhtml\"><span/></a></div>"
        << QByteArray("<div>\r\n<a href=\"x.xhtml\"></a>\r\n</div>\r\n");
    // Namespace declarations come first (xmlns, then xmlns:epub), then the other attributes by
    // name, so class comes before xml:lang.
    QTest::newRow("attributes in name order, namespace declarations first")
        << "<html xml:lang=\"ja\" class=\"vrtl\" xmlns:epub=\"e\" xmlns=\"x\"><b z=\"1\" a=\"2\" m=\"3\"/></html>"
        << QByteArray("<html xmlns=\"x\" xmlns:epub=\"e\" class=\"vrtl\" xml:lang=\"ja\">\r\n"
                      "<b a=\"2\" m=\"3\" z=\"1\"/>\r\n</html>\r\n");
    // Double quotes are escaped only inside attributes; text keeps them as they are, but &, < and
    // > are escaped in both.
    QTest::newRow("markup characters escaped")
        << "<p title=\"a&quot;b&lt;\">x &amp; y &lt; z &gt; w \"q\"</p>"
        << QByteArray("<p title=\"a&quot;b&lt;\">x &amp; y &lt; z &gt; w \"q\"</p>\r\n");
    // A comment child, like an element, takes its own line inside m.
    QTest::newRow("comment on a line of its own")
        << "<m><!--title--><t>x</t></m>"
        << QByteArray("<m>\r\n<!--title-->\r\n<t>x</t>\r\n</m>\r\n");
    QTest::newRow("line feed inside text becomes CR LF")
        << "<p>a\nb</p>"
        << QByteArray("<p>a\r\nb</p>\r\n");
    QTest::newRow("two emptied anchors one after another")
        << "<div><a href=\"x\"><span/></a><a href=\"y\"><span/></a></div>"
        << QByteArray("<div>\r\n<a href=\"x\"></a>\r\n<a href=\"y\"></a>\r\n</div>\r\n");
    // The span stays because no link surrounds it, and the division gets no line end after its
    // opening tag, since its first child is that span.
    QTest::newRow("an empty span not at a link's end stays")
        << "<div><span/><b/></div>"
        << QByteArray("<div><span/>\r\n<b/>\r\n</div>\r\n");
    // Each character outside the BMP is two UTF-16 units and must come out as one four-byte UTF-8
    // sequence, even when a piece boundary falls between the two halves.
    QTest::newRow("characters beyond the BMP")
        << "<p>\U0001F600a\U0001F600<span>\U00020BB7</span></p>"
        << QString::fromUtf8("<p>\U0001F600a\U0001F600<span>\U00020BB7</span></p>\r\n").toUtf8();
}

void TestPageWriter::serialisation()
{
    QFETCH(QString, xml);
    QFETCH(QByteArray, expected);

    QDomDocument doc;
    // Parsed with namespace processing off, so xmlns and prefixed names stay plain attributes
    // whose order can be checked.
    QVERIFY(doc.setContent(xml, false));
    // The source has no declaration, so a second document gets one as a processing instruction
    // first and the parsed root imported after it; the output must then begin with kDeclaration.
    QDomDocument withDeclaration;
    withDeclaration.appendChild(withDeclaration.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    withDeclaration.appendChild(withDeclaration.importNode(doc.documentElement(), true));

    EpubMakerThread worker;
    const QString path = m_dir.filePath(QStringLiteral("serialised.xhtml"));
    // A default DocumentItem is passed; the writer only records it against the path, as
    // firstWriteWins checks, and the bytes depend on the tree.
    QVERIFY(worker.writeFile(path, DocumentItem(), withDeclaration));
    QCOMPARE(readAll(path), QByteArray(kDeclaration) + expected);
    // The text goes through the line rules in pieces: wherever a piece
    // ends, inside a tag, a line end or a pair of surrogates, the bytes are
    // the same.
    for (int piece = 1; piece <= 13; ++piece)
        QCOMPARE(EpubMakerThreadAccess::pageBytes(withDeclaration, piece), QByteArray(kDeclaration) + expected);
}

void TestPageWriter::skeleton_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("bodyClass");
    QTest::addColumn<bool>("noStylesheet");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("expected");

    // Every page root carries the XHTML and EPUB namespaces; the rows differ only in what follows
    // them.
    const QByteArray head = "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"";
    // Vertical flow puts class vrtl on html, and the reflowable layout links book-style.css from
    // the style folder one level up.
    QTest::newRow("vertical reflowable text page")
        << int(Document::TextFlowDirection::Vertical) << "p-text" << false << int(Document::BookLayout::Reflowable)
        << "本"
        << head + " class=\"vrtl\" xml:lang=\"ja\">\r\n<head>\r\n<meta charset=\"UTF-8\"/>\r\n<title>本</title>\r\n"
                  "<link href=\"../style/book-style.css\" rel=\"stylesheet\" type=\"text/css\"/>\r\n</head>\r\n"
                  "<body class=\"p-text\">\r\n<div class=\"main\"/>\r\n</body>\r\n</html>\r\n";
    // Auto is written like horizontal, with class hltr, and the pre-paginated layout links its own
    // sheet.
    QTest::newRow("auto direction is horizontal, fixed layout sheet")
        << int(Document::TextFlowDirection::Auto) << "p-image" << false << int(Document::BookLayout::PrePaginated)
        << "T"
        << head + " class=\"hltr\" xml:lang=\"ja\">\r\n<head>\r\n<meta charset=\"UTF-8\"/>\r\n<title>T</title>\r\n"
                  "<link href=\"../style/book-style-prepaginated.css\" rel=\"stylesheet\" type=\"text/css\"/>\r\n"
                  "</head>\r\n<body class=\"p-image\">\r\n<div class=\"main\"/>\r\n</body>\r\n</html>\r\n";
    // None writes no class on html; noStylesheet drops the link, an empty bodyClass leaves body
    // without a class, and the title element stays even when empty.
    QTest::newRow("no direction, no sheet, no body class, empty title")
        << int(Document::TextFlowDirection::None) << "" << true << int(Document::BookLayout::Reflowable) << ""
        << head + " xml:lang=\"ja\">\r\n<head>\r\n<meta charset=\"UTF-8\"/>\r\n<title></title>\r\n</head>\r\n"
                  "<body>\r\n<div class=\"main\"/>\r\n</body>\r\n</html>\r\n";
}

void TestPageWriter::skeleton()
{
    QFETCH(int, direction);
    QFETCH(QString, bodyClass);
    QFETCH(bool, noStylesheet);
    QFETCH(int, layout);
    QFETCH(QString, title);
    QFETCH(QByteArray, expected);

    EpubMakerThread worker;
    worker.setLanguage(QStringLiteral("ja"));
    // An empty title row leaves the worker's title unset, and the row expects that to give an
    // empty title element.
    if (!title.isEmpty())
        worker.setTitle(title, QString());
    QDomDocument doc(QStringLiteral("html"));
    // The table keeps direction and layout as int; both are cast back to their enums here.
    worker.makeBaseDocument(doc, Document::TextFlowDirection(direction), bodyClass, noStylesheet,
                            Document::BookLayout(layout));
    // The document was created with the doctype name html, yet after makeBaseDocument no named
    // doctype may be left, which matches the pages' lack of a DOCTYPE line.
    QVERIFY(doc.doctype().isNull() || doc.doctype().name().isEmpty());
    const QString path = m_dir.filePath(QStringLiteral("skeleton.xhtml"));
    QVERIFY(worker.writeFile(path, DocumentItem(), doc));
    QCOMPARE(readAll(path), QByteArray(kDeclaration) + expected);
}

// A long page writes its finished blocks out ahead as text: the page then
// holds the tree of its last block only, and reads byte for byte as it would
// have, whatever was folded when (line ends after a block depend on the
// block after it, the division's first line end on its first child).
void TestPageWriter::foldedBlocksReadTheSame_data()
{
    // The main division's children, "|" between them: an element, or a text.
    QTest::addColumn<QString>("blocks");
    // Each row is split on "|": a part starting with "<" is parsed as one element, anything else
    // becomes a text node as it stands.
    QTest::newRow("paragraphs one after another") << "<p>a</p>|<p>b<span>c</span></p>|<p>d</p>|<p>e</p>|<p>f</p>";
    // Text nodes holding a single line end sit between blocks, so where a line end goes after a
    // block depends on what follows it, even after that block has been folded.
    QTest::newRow("line ends between blocks, as Markdown's")
        << "<h1>a</h1>|\n|<p>b</p>|\n|<ul><li>c</li></ul>|\n|<p>d</p>|\n";
    // The division starts with a text child, which by the rule above decides the division's first
    // line end before any block is folded.
    QTest::newRow("a line end first") << "\n|<p>a</p>|<p>b</p>|\n|<p>c</p>";
    QTest::newRow("words first") << "前|<p>a</p>|<p>b</p>";
    // Children that show no text come first, so the division's first line end is still decided by
    // a child that is folded away early.
    QTest::newRow("blocks that show nothing first") << "<br/>|\n|<br/>|<p>a</p>|<p>b</p>";
    // The foreign roots carry their own xmlns, which must come out the same whether or not they
    // were folded.
    QTest::newRow("SVG and MathML among paragraphs")
        << "<p>a</p>|<svg xmlns=\"http://www.w3.org/2000/svg\"><g/></svg>|"
           "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>|<p>b</p>|<p>c</p>";
    QTest::newRow("inline elements among blocks")
        << "<p>a</p>|<span>b</span>|<span>c</span>|<img src=\"x\"/>|<br/>|<a id=\"i\"/>|<p>d</p>|<span>e</span>";
    // The span in the emptied anchor must be dropped the same way when the anchor is folded out.
    QTest::newRow("an emptied anchor among blocks") << "<p>a</p>|<a href=\"x\"><span/></a>|<p>b</p>|<p>c</p>";
    // Escaping must not change when text is folded; the bare text block holds & and <, which are
    // escaped on output.
    QTest::newRow("markup characters in text and attributes")
        << "<p title=\"&quot;&lt;\">x &amp; y</p>|a & b < c|<p>&lt;z&gt;</p>|<p>w</p>";
}

void TestPageWriter::foldedBlocksReadTheSame()
{
    QFETCH(QString, blocks);
    EpubMakerThread worker;
    worker.setLanguage(QStringLiteral("ja"));
    // Each page is a fresh vertical text skeleton; the lambda returns the main div under body,
    // which is where the blocks go.
    const auto page = [&worker](QDomDocument& doc) {
        worker.makeBaseDocument(doc, Document::TextFlowDirection::Vertical, QStringLiteral("p-text"), false,
                                Document::BookLayout::Reflowable);
        return doc.documentElement().firstChildElement(QStringLiteral("body")).firstChildElement(QStringLiteral("div"));
    };
    // Made node by node: a parser would drop the blank texts.
    QDomDocument content;
    // All blocks live in one owner document and are imported again into each page, so every pass
    // starts from the same children.
    QList<QDomNode> nodes;
    for (const QString& block : blocks.split(QLatin1Char('|'))) {
        if (block.startsWith(QLatin1Char('<'))) {
            QDomDocument one;
            // Element blocks are parsed with namespaces on, unlike the rows of serialisation.
            QVERIFY(one.setContent(block, true));
            nodes.append(content.importNode(one.documentElement(), true));
        } else {
            // Text blocks, blank line ends included, become text nodes unchanged.
            nodes.append(content.createTextNode(block));
        }
    }
    // The reference page holds every block in its tree and is serialised without folding.
    QDomDocument whole(QStringLiteral("html"));
    QDomElement whole_main = page(whole);
    for (const QDomNode& n : qAsConst(nodes))
        whole_main.appendChild(whole.importNode(n, true));
    const QString expected = EpubMakerThreadAccess::serializePage(whole);

    // Folding after every 1, 2 or 3 appended blocks moves the fold points relative to the text and
    // inline children; every pass must give the reference text.
    for (int every = 1; every <= 3; ++every) {
        QDomDocument doc(QStringLiteral("html"));
        QDomElement main = page(doc);
        // Holds the text already folded out; the final serialisation takes it along with what the
        // tree still holds.
        EpubMakerThreadAccess::FoldedBlocks folded;
        int added = 0;
        for (const QDomNode& n : qAsConst(nodes)) {
            main.appendChild(doc.importNode(n, true));
            // With every = 2 and five blocks, folds happen after the second and the fourth, and
            // the fifth stays in the tree until serialisation.
            if (++added % every == 0) {
                EpubMakerThreadAccess::foldBlocks(main, folded);
                // The mark and the last block are all the page holds.
                QVERIFY(main.childNodes().count() <= 2);
            }
        }
        // The folded bytes must equal the unfolded reference exactly.
        QCOMPARE(EpubMakerThreadAccess::serializePage(doc, folded), expected);
    }
}

void TestPageWriter::writtenFileBytes()
{
    EpubMakerThread worker;
    worker.setLanguage(QStringLiteral("en"));
    QDomDocument doc;
    worker.makeBaseDocument(doc, Document::TextFlowDirection::Horizontal, QStringLiteral("p-text"), false,
                            Document::BookLayout::Reflowable);
    // The skeleton's body holds only the main div, so its first child element is where the
    // paragraph goes.
    QDomElement div = doc.documentElement().firstChildElement(QStringLiteral("body")).firstChildElement();
    QDomElement p = doc.createElement(QStringLiteral("p"));
    p.appendChild(doc.createTextNode(QStringLiteral("日本語のテキスト")));
    div.appendChild(p);
    const QString path = m_dir.filePath(QStringLiteral("bytes.xhtml"));
    QVERIFY(worker.writeFile(path, DocumentItem(), doc));

    const QByteArray bytes = readAll(path);
    // Checking the very first bytes against the declaration also shows that no BOM comes before
    // it.
    QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"), "no BOM, declaration first");
    QVERIFY(!bytes.contains("<!DOCTYPE"));
    QVERIFY(bytes.endsWith("</html>\r\n"));
    // Each line feed must belong to a CR LF pair: equal counts mean no bare line feed is left
    // anywhere.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    // The Japanese text must appear as its UTF-8 bytes in a single paragraph line.
    QVERIFY(bytes.contains(QStringLiteral("<p>日本語のテキスト</p>\r\n").toUtf8()));
}

void TestPageWriter::firstWriteWins()
{
    EpubMakerThread worker;
    QDomDocument doc;
    worker.makeBaseDocument(doc, Document::TextFlowDirection::Horizontal, QString(), false,
                            Document::BookLayout::Reflowable);
    const QString path = m_dir.filePath(QStringLiteral("first.xhtml"));
    DocumentItem first;
    // The two items differ in path and content type, so the record kept for the path shows which
    // write set it.
    first.path = QStringLiteral("/books/first.txt");
    first.content_type = Document::ContentType::Text;
    DocumentItem second;
    second.path = QStringLiteral("/books/second.txt");
    QVERIFY(worker.writeFile(path, first, doc));
    // Writing the same path again still succeeds, but the record kept for that path is not
    // replaced.
    QVERIFY(worker.writeFile(path, second, doc));
    QCOMPARE(runOf(worker).written_file_hash.size(), 1);
    QCOMPARE(runOf(worker).written_file_hash.value(path).path, first.path);
    QCOMPARE(runOf(worker).written_file_hash.value(path).content_type, Document::ContentType::Text);
}

void TestPageWriter::writeFailureIsReported()
{
    EpubMakerThread worker;
    // The spy records each report signal; the level and the message arrive as its first two
    // arguments.
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    QDomDocument doc;
    worker.makeBaseDocument(doc, Document::TextFlowDirection::Horizontal, QString(), false,
                            Document::BookLayout::Reflowable);
    // The folder does not exist, so the file cannot be created.
    const QString path = m_dir.filePath(QStringLiteral("missing-folder/page.xhtml"));
    QVERIFY(!worker.writeFile(path, DocumentItem(), doc));
    // A failed write leaves no file and no record, sends one Error report naming the file, and
    // counts one making error.
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(runOf(worker).written_file_hash.isEmpty());
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).value<Document::ReportLevel>(), Document::ReportLevel::Error);
    QVERIFY(reports.at(0).at(1).toString().contains(QStringLiteral("page.xhtml")));
    QCOMPARE(worker.makingErrorCount(), 1);
}

void TestPageWriter::styleClasses_data()
{
    QTest::addColumn<ParagraphProperty>("property");
    QTest::addColumn<StyleType>("styleType");
    QTest::addColumn<Document::TextFlowDirection>("flow");
    QTest::addColumn<bool>("insideLink");
    QTest::addColumn<QString>("classes");
    QTest::addColumn<QStringList>("rules");

    // Short aliases keep the rows readable.
    const auto H = Document::TextFlowDirection::Horizontal;
    const auto V = Document::TextFlowDirection::Vertical;

    // A default record sets nothing, so addStyle leaves the class attribute empty and registers no
    // rule.
    QTest::newRow("empty record gives no class") << ParagraphProperty() << StyleType::Paragraph << H << false
                                                 << "" << QStringList();
    {
        ParagraphProperty p;
        // Colour classes are named from the hex value: QColor(1, 2, 255) gives 0102ff, hence
        // color-0102ff.
        p.color = QColor(1, 2, 255);
        p.background_color = QColor(255, 255, 0);
        // The element lists colour before background, but the registry lines are sorted, so the
        // bgcolor rule comes first.
        QTest::newRow("text and background colour") << p << StyleType::Run << H << false
            << "color-0102ff bgcolor-ffff00"
            << QStringList{".bgcolor-ffff00 {background-color: #ffff00; }", ".color-0102ff {color: #0102ff; }"};
        // Bold is a fixed class with no rule, so only the background rule is registered; the
        // colour and the underline's em-line are left out inside a link.
        p.bold.value = true;
        p.underline.value = true;
        QTest::newRow("inside a link: no colour, no em-line, background and bold kept") << p << StyleType::Run << H
            << true << "bgcolor-ffff00 bold" << QStringList{".bgcolor-ffff00 {background-color: #ffff00; }"};
    }
    {
        ParagraphProperty p;
        // 100 percent is the normal size, so there is no class even though the size is marked set.
        p.font_size_percent = 100;
        p.font_size_percent_set = true;
        QTest::newRow("font size 100 percent gives no class") << p << StyleType::Run << H << false << ""
                                                              << QStringList();
        // 0 is not treated as unset: it gives font-0per with a 0% rule.
        p.font_size_percent = 0;
        QTest::newRow("font size 0 percent gives a class") << p << StyleType::Run << H << false << "font-0per"
                                                           << QStringList{".font-0per {font-size: 0%; }"};
    }
    {
        ParagraphProperty p;
        p.strike.value = true;
        p.double_strike.value = true;
        p.italic.value = true;
        p.gothic.value = true;  // not set: no gothic class
        p.tcy.value = true;
        // The row expects Comma to give em-sesame and Top to give super; none of these fixed
        // classes adds a rule.
        p.emphasis_mark = Document::EmphasisMarkType::Comma;
        p.vertical_position = Document::VerticalAlignmentType::Top;
        // Strike and double strike both give line-through, which appears once.
        QTest::newRow("fixed classes in the writer's order, line-through once") << p << StyleType::Run << H << false
            << "tcy italic line-through em-sesame super" << QStringList();
        // With gothic now marked set, gfont appears right after tcy.
        p.gothic.is_set = true;
        p.underline.value = true;  // the flag alone decides nothing for em-line
        p.vertical_position = Document::VerticalAlignmentType::Bottom;
        p.emphasis_mark = Document::EmphasisMarkType::UnderDot;
        // The expected order is tcy, gfont, em-line, italic, line-through, the emphasis mark, then
        // the vertical position.
        QTest::newRow("gothic when set, em-line by value, sub, under dot") << p << StyleType::Run << H << false
            << "tcy gfont em-line italic line-through em-dot sub" << QStringList();
    }
    {
        ParagraphProperty p;
        // Only is_set is true and every distance is zero, yet an indent class is made; the margins
        // are written, and text-indent is left out for zero.
        p.indent.is_set = true;
        QTest::newRow("indent set to zeros still gives a class") << p << StyleType::Paragraph << H << false
            << "indent-0001" << QStringList{".indent-0001 {margin-left: 0em; margin-right: 0em; }"};
        // StyleType::Run gives no indent class at all.
        QTest::newRow("run style has no indent") << p << StyleType::Run << H << false << "" << QStringList();
        // Indents are hundredths of an em: 150 gives text-indent 1.5em, 200 gives margin-left 2em,
        // and -25 gives margin-right -0.25em.
        p.indent.first_line = 150;
        p.indent.left = 200;
        p.indent.right = -25;
        QTest::newRow("first line indent, horizontal") << p << StyleType::Paragraph << H << false << "indent-0001"
            << QStringList{".indent-0001 {text-indent: 1.5em; margin-left: 2em; margin-right: -0.25em; }"};
        p.indent.first_line = 0;
        // On a vertical page, hanging 100 gives text-indent -1em with padding-top 1em, and left
        // and right become margin-top and margin-bottom.
        p.indent.hanging = 100;
        QTest::newRow("hanging indent on a vertical page") << p << StyleType::Paragraph << V << false << "indent-0001"
            << QStringList{".indent-0001 {text-indent: -1em; padding-top: 1em; margin-top: 2em; margin-bottom: -0.25em; }"};
        // A set numbering indent replaces the paragraph's own indent: left 300 gives 3em, and its
        // zero first-line and hanging values give no text-indent.
        p.numbering.indent.is_set = true;
        p.numbering.indent.left = 300;
        QTest::newRow("numbering indent wins over the paragraph's") << p << StyleType::Paragraph << H << false
            << "indent-0001" << QStringList{".indent-0001 {margin-left: 3em; margin-right: 0em; }"};
    }
    {
        ParagraphProperty p;
        // Line-based spacing is in hundredths of a line: 50 gives 0.5em before and 100 gives 1em
        // after.
        p.spacing.before_lines = 50;
        p.spacing.before_lines_set = true;
        p.spacing.after_lines = 100;
        p.spacing.after_lines_set = true;
        p.spacing.before = 240;  // twips are not used
        p.spacing.before_set = true;
        // Horizontal: before is margin-top and after is margin-bottom; the expected rule has no
        // space after the first semicolon.
        QTest::newRow("spacing horizontal") << p << StyleType::Run << H << false << "spacing-0001"
            << QStringList{".spacing-0001 {margin-top: 0.5em;margin-bottom: 1em; }"};
        // Vertical: before becomes margin-right and after becomes margin-left.
        QTest::newRow("spacing on a vertical page") << p << StyleType::Run << V << false << "spacing-0001"
            << QStringList{".spacing-0001 {margin-right: 0.5em;margin-left: 1em; }"};
    }
    {
        ParagraphProperty p;
        // The border lists run top, right, bottom, left; double at 0.5pt is expected as 3px,
        // single at 1.5pt as 2px, and unset sides as none, 0px and #000000.
        p.border_top = border(Document::BorderStyleType::Double, 0.5, QColor(255, 0, 0));
        p.border_right = border(Document::BorderStyleType::Single, 1.5);
        QTest::newRow("double 0.5pt is 3px, single 1.5pt is 2px, none is 0px") << p << StyleType::Paragraph << H
            << false << "border-0001"
            << QStringList{".border-0001 {border-style: double solid none none; border-width: 3px 2px 0px 0px;"
                           " border-color: #ff0000 #000000 #000000 #000000; }"};
        // On a vertical page each side moves one step round: top goes to right and right goes to
        // bottom.
        QTest::newRow("vertical page: the top border is the right one") << p << StyleType::Paragraph << V << false
            << "border-0001"
            << QStringList{".border-0001 {border-style: none double solid none; border-width: 0px 3px 2px 0px;"
                           " border-color: #000000 #ff0000 #000000 #000000; }"};
        // StyleType::TableCell gives no border class.
        QTest::newRow("table cell style has no border class") << p << StyleType::TableCell << H << false << ""
                                                             << QStringList();
    }
    {
        ParagraphProperty p;
        // A Nil side counts as no border, so with no other side set there is no class.
        p.border_left = border(Document::BorderStyleType::Nil, 4);
        QTest::newRow("nil borders alone give no class") << p << StyleType::Paragraph << H << false << ""
                                                         << QStringList();
        // DotDash is expected as dashed, and 2.2pt as 3px.
        p.border_bottom = border(Document::BorderStyleType::DotDash, 2.2, QColor(0, 128, 0));
        QTest::newRow("dash family") << p << StyleType::Paragraph << H << false << "border-0001"
            << QStringList{".border-0001 {border-style: none none dashed none; border-width: 0px 0px 3px 0px;"
                           " border-color: #000000 #000000 #008000 #000000; }"};
    }
    {
        ParagraphProperty p;
        // Distribute is written as align-justify and Center as valign-middle.
        p.alignment = Document::AlignmentType::Distribute;
        p.vertical_alignment = Document::VerticalAlignmentType::Center;
        QTest::newRow("alignment classes") << p << StyleType::TableCell << H << false
                                           << "align-justify valign-middle" << QStringList();
        p.vertical_alignment = Document::VerticalAlignmentType::Both;
        QTest::newRow("vertical alignment both gives nothing") << p << StyleType::Paragraph << H << false
                                                               << "align-justify" << QStringList();
    }
}

void TestPageWriter::styleClasses()
{
    QFETCH(ParagraphProperty, property);
    QFETCH(StyleType, styleType);
    QFETCH(Document::TextFlowDirection, flow);
    QFETCH(bool, insideLink);
    QFETCH(QString, classes);
    QFETCH(QStringList, rules);

    EpubMakerThread worker;
    // The direction is set straight on the run state; the vertical rows show that addStyle uses
    // this value.
    runOf(worker).current_flow_direction = flow;
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("p"));
    // The block being written has a link open, or none.
    const QList<QDomElement> open_links =
            insideLink ? QList<QDomElement>{doc.createElement(QStringLiteral("a"))} : QList<QDomElement>();
    // Points at open_links, which lives only in this slot; a non-empty stack makes addStyle treat
    // the element as inside a link.
    runOf(worker).inside_hyperlink.stack = &open_links;
    worker.addStyle(element, property, styleType);
    QCOMPARE(element.attribute(QStringLiteral("class")), classes);
    QCOMPARE(registryLines(worker), rules);
}

void TestPageWriter::tableClasses_data()
{
    QTest::addColumn<ParagraphProperty>("property");
    QTest::addColumn<Document::TextFlowDirection>("bookFlow");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QString>("rule");  // row 0: the table's own class

    const auto H = Document::TextFlowDirection::Horizontal;
    const auto V = Document::TextFlowDirection::Vertical;
    ParagraphProperty plain;
    // A row of 0 goes through addStyleTable; every table row expects border-collapse.
    QTest::newRow("table without width or borders") << plain << H << 0 << 0 << 0 << 0
                                                    << ".table-0001 { border-collapse: collapse; }";
    ParagraphProperty wide = plain;
    // table_width 80 is written as a percentage.
    wide.table_width = 80;
    QTest::newRow("width in a horizontal book") << wide << H << 0 << 0 << 0 << 0
                                                << ".table-0001 { border-collapse: collapse; width:80%; }";
    QTest::newRow("width becomes height in a vertical book") << wide << V << 0 << 0 << 0 << 0
                                                             << ".table-0001 { border-collapse: collapse; height:80%; }";
    ParagraphProperty nil = plain;
    nil.border_top = border(Document::BorderStyleType::Nil, 1);
    // A Nil side alone still makes the table rule list all four sides.
    QTest::newRow("nil border still writes the border lists") << nil << H << 0 << 0 << 0 << 0
        << ".table-0001 { border-collapse: collapse; border-style: none none none none;"
           " border-width: 0px 0px 0px 0px; border-color: #000000 #000000 #000000 #000000; }";

    // Each side gets its own grey, so the expected colours show which border each cell side took.
    ParagraphProperty cells = plain;
    cells.border_top = border(Document::BorderStyleType::Single, 1, QColor(1, 1, 1));
    cells.border_right = border(Document::BorderStyleType::Single, 1, QColor(2, 2, 2));
    cells.border_bottom = border(Document::BorderStyleType::Single, 1, QColor(3, 3, 3));
    cells.border_left = border(Document::BorderStyleType::Single, 1, QColor(4, 4, 4));
    cells.border_inside_h = border(Document::BorderStyleType::Dotted, 1, QColor(5, 5, 5));
    cells.border_inside_v = border(Document::BorderStyleType::Dashed, 1, QColor(6, 6, 6));
    // A 1 by 1 table with 1-based row and column: the only cell lies on every outer edge.
    QTest::newRow("one-cell table: all four outer borders") << cells << H << 1 << 1 << 1 << 1
        << ".td-0001 { border-style: solid solid solid solid; border-width: 1px 1px 1px 1px;"
           " border-color: #010101 #020202 #030303 #040404; }";
    // Row 2, column 2 of a 3 by 3 table touches no outer edge: top and bottom take inside_h
    // (dotted), right and left take inside_v (dashed).
    QTest::newRow("middle cell: inside borders all round") << cells << H << 2 << 2 << 3 << 3
        << ".td-0001 { border-style: dotted dashed dotted dashed; border-width: 1px 1px 1px 1px;"
           " border-color: #050505 #060606 #050505 #060606; }";
    // Row 1, column 3: top and right are outer edges, while bottom and left take the inside
    // borders.
    QTest::newRow("first row, last column") << cells << H << 1 << 3 << 3 << 3
        << ".td-0001 { border-style: solid solid dotted dashed; border-width: 1px 1px 1px 1px;"
           " border-color: #010101 #020202 #050505 #060606; }";
}

void TestPageWriter::tableClasses()
{
    QFETCH(ParagraphProperty, property);
    QFETCH(Document::TextFlowDirection, bookFlow);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, rowCount);
    QFETCH(int, columnCount);
    QFETCH(QString, rule);

    EpubMakerThread worker;
    // Table rules follow the book direction set here, whereas styleClasses sets the current flow
    // in the run state.
    worker.setTextFlowDirection(bookFlow);
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("td"));
    // Row 0 stands for the table's own class; any other row styles one cell.
    if (row == 0)
        worker.addStyleTable(element, property);
    else
        worker.addStyleTableColumn(element, property, row, column, rowCount, columnCount);
    // The expected class is the rule's selector without the dot: ".td-0001 { ..." gives td-0001.
    QCOMPARE(element.attribute(QStringLiteral("class")), rule.section(QLatin1Char(' '), 0, 0).mid(1));
    QCOMPARE(registryLines(worker), QStringList{rule});
}

void TestPageWriter::sameRuleSameClass()
{
    EpubMakerThread worker;
    QDomDocument doc;
    QDomElement first = doc.createElement(QStringLiteral("p"));
    QDomElement second = doc.createElement(QStringLiteral("p"));
    IndentProperty indent;
    indent.is_set = true;
    indent.left = 100;
    // Both calls build the same rule, so both elements show indent-0001 and the registry has one
    // entry.
    worker.addStyleIndent(first, indent);
    worker.addStyleIndent(second, indent);
    QCOMPARE(first.attribute(QStringLiteral("class")), QStringLiteral("indent-0001"));
    QCOMPARE(second.attribute(QStringLiteral("class")), QStringLiteral("indent-0001"));
    QCOMPARE(runOf(worker).style_sheet_hash.size(), 1);
    // Each request took a number: the next class is 0003, leaving a gap.
    QCOMPARE(worker.getNextStyleClassId(), QStringLiteral("0003"));

    QDomElement cell1 = doc.createElement(QStringLiteral("td"));
    QDomElement cell2 = doc.createElement(QStringLiteral("td"));
    ParagraphProperty cell;
    // The counter now stands at 0004; with default properties both cells build the same rule, so
    // cell2 reuses td-0004.
    worker.addStyleTableColumn(cell1, cell, 1, 1, 2, 1);
    worker.addStyleTableColumn(cell2, cell, 2, 1, 2, 1);
    QCOMPARE(cell1.attribute(QStringLiteral("class")), QStringLiteral("td-0004"));
    QCOMPARE(cell2.attribute(QStringLiteral("class")), QStringLiteral("td-0004"));
    // The two cell requests took 0004 and 0005, so the counter holds 6, the next number to hand
    // out.
    QCOMPARE(runOf(worker).style_class_counter, 6u);
}

void TestPageWriter::classAttributeKeepsOrderOnce()
{
    EpubMakerThread worker;
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("span"));
    // A class with empty rules is added by name only and registers nothing.
    worker.addStyleClass(element, QStringLiteral("bold"), QString());
    worker.addStyleClass(element, QStringLiteral("color-ff0000"), QStringLiteral("color: #ff0000;"));
    // Adding bold a second time leaves the attribute unchanged.
    worker.addStyleClass(element, QStringLiteral("bold"), QString());
    // The registry is keyed by rules text: the same rules under another name reuse the first
    // selector, so other-name is never added.
    worker.addStyleClass(element, QStringLiteral("other-name"), QStringLiteral("color: #ff0000;"));
    QCOMPARE(element.attribute(QStringLiteral("class")), QStringLiteral("bold color-ff0000"));
    QCOMPARE(runOf(worker).style_sheet_hash.size(), 1);
    QVERIFY(runOf(worker).style_sheet_hash.value(QStringLiteral("color: #ff0000;")).selector
            == QStringLiteral(".color-ff0000"));
}

void TestPageWriter::counters()
{
    EpubMakerThread worker;
    // A fresh worker hands out 0001 first, padded to four digits.
    QCOMPARE(worker.getNextStyleClassId(), QStringLiteral("0001"));
    QCOMPARE(worker.getNextFootnoteNo(), QStringLiteral("*01"));
    // Wider numbers are not cut: 12345 is written whole.
    runOf(worker).style_class_counter = 12345;
    QCOMPARE(worker.getNextStyleClassId(), QStringLiteral("12345"));
    // Footnote numbers are padded to two digits after the star, and 100 needs three.
    runOf(worker).footnote_counter = 100;
    QCOMPARE(worker.getNextFootnoteNo(), QStringLiteral("*100"));
}

void TestPageWriter::cssSheetIsSortedAndAppended()
{
    const QString path = m_dir.filePath(QStringLiteral("style-tavu.css"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The sheet already holds a charset line, which writeCssFile must keep and append after.
        file.write("@charset \"UTF-8\";\n");
    }
    EpubMakerThread worker;
    QDomDocument doc;
    QDomElement element = doc.createElement(QStringLiteral("p"));
    // Many rules, so that hash order would show if the sheet followed it.
    for (int i = 0; i < 40; ++i)
        worker.addStyleFontSize(element, 50 + i);
    // The colour selector sorts before the font ones, because ".c" comes before ".f".
    worker.addStyleColor(element, QColor(10, 20, 30));
    worker.writeCssFile(path);

    QStringList expected{QStringLiteral(".color-0a141e {color: #0a141e; }")};
    for (int i = 0; i < 40; ++i)
        expected << QStringLiteral(".font-%1per {font-size: %1%; }").arg(50 + i);
    // The expected lines are sorted by code unit like the registry, and each ends with a bare line
    // feed, not CR LF.
    std::sort(expected.begin(), expected.end());
    QByteArray wanted = "@charset \"UTF-8\";\n";
    for (const QString& line : expected)
        wanted += line.toUtf8() + '\n';
    QCOMPARE(readAll(path), wanted);
}

void TestPageWriter::cssSheetUntouchedWithoutClasses()
{
    const QString path = m_dir.filePath(QStringLiteral("untouched.css"));
    EpubMakerThread worker;
    // With nothing registered, no file is created at all.
    worker.writeCssFile(path);
    QVERIFY(!QFileInfo::exists(path));
}

void TestPageWriter::additionalCss_data()
{
    QTest::addColumn<bool>("userCss");
    QTest::addColumn<QByteArray>("source");   // empty: no source file
    QTest::addColumn<QByteArray>("expected"); // the book sheet afterwards
    QTest::addColumn<QString>("error");       // start of the Error report, or empty

    QTest::newRow("user sheet with header, charset line dropped")
        << true << QByteArray("@charset \"UTF-8\";\np { color: red; }\nh1 {}\n")
        << QByteArray("old\n/* User CSS\n" + QByteArray(64, '-') + " */\np { color: red; }\nh1 {}\n") << "";
    // The target keeps its old content, and one Error report names the missing source path.
    QTest::newRow("user sheet missing")
        << true << QByteArray() << QByteArray("old\n") << "Cannot open the additional style sheet: ";
}

void TestPageWriter::additionalCss()
{
    QFETCH(bool, userCss);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    QFETCH(QString, error);

    // A fresh folder for each row, so the row without a source finds no file.
    QTemporaryDir dir;
    const QString sourcePath = dir.filePath(QStringLiteral("user-style.css"));
    if (!source.isEmpty()) {
        QFile file(sourcePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
    }
    const QString target = dir.filePath(QStringLiteral("book-style.css"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The old content shows whether the copy appends or overwrites.
        file.write("old\n");
    }
    EpubMakerThread worker;
    worker.setEnableUserCss(userCss);
    worker.setUserCssPath(sourcePath);
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    worker.copyAdditionalCssFile(target);
    QCOMPARE(readAll(target), expected);
    if (error.isEmpty()) {
        QCOMPARE(reports.count(), 0);
    } else {
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.at(0).at(0).value<Document::ReportLevel>(), Document::ReportLevel::Error);
        QCOMPARE(reports.at(0).at(1).toString(), error + sourcePath);
    }
}

void TestPageWriter::fragmentParser()
{
    EpubMakerThread worker;
    QDomDocument doc;
    // The epub prefix is never declared in the fragment, yet the attribute must be found under its
    // full name epub:type.
    QVERIFY(worker.createDomNodeFromHtml(doc, QStringLiteral("<aside epub:type=\"footnote\" id=\"n1\"><p>x</p></aside>")));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("aside"));
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("epub:type")), QStringLiteral("footnote"));
    // A run of blanks alone, as a bold blank between two words, stays.
    QDomDocument blanks;
    QVERIFY(worker.createDomNodeFromHtml(blanks, QStringLiteral("<p>The type<span class=\"bold\"> </span>is</p>")));
    // The blank inside the bold span must not be removed as ignorable white space.
    QCOMPARE(blanks.documentElement().text(), QStringLiteral("The type is"));
    // Not well-formed: no report, whatever was parsed stays.
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    QDomDocument broken;
    // Broken markup returns false, with no report and no counted error.
    QVERIFY(!worker.createDomNodeFromHtml(broken, QStringLiteral("<p>unclosed")));
    QCOMPARE(reports.count(), 0);
    QCOMPARE(worker.makingErrorCount(), 0);
    // Declared entities are never expanded: the fragment is refused whole.
    QDomDocument entities;
    QVERIFY(!worker.createDomNodeFromHtml(
            entities, QStringLiteral("<!DOCTYPE p [<!ENTITY e \"expanded\">]><p>&e;</p>")));
    // An internal DTD makes the whole fragment refused, leaving no document element.
    QVERIFY(entities.documentElement().isNull());
    QCOMPARE(reports.count(), 0);
}

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestPageWriter)
#include "tst_pagewriter.moc"
