// Word styles and list numbering as they reach a book made by tavu-cli: the
// heading's size and gothic classes, emphasis marks, tate-chu-yoko, on/off
// switches, hidden text, and list labels. Each book is checked by epubcheck.
#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>


#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "testsupport.h"

namespace {

// Title, creator, publisher and language passed to tavu-cli for every book; makeBook appends the
// writing direction, the output path and the source after these.
const QStringList kBookInfo = {"--title", "様式の本", "--creator1", "タヴ見本", "--publisher", "Tavu",
                               "--language", "ja"};
// U+3000, the separator that the expected list labels in listLabels put between a label and the
// paragraph's own words.
const QString kIdeographicSpace = QString(QChar(0x3000));

// The elements of a page that hold text of their own, as "class|text".
void collect(const QDomElement& element, QStringList& out)
{
    // Only direct text children are joined here. Text inside a child element belongs to that child
    // and is reported when the recursion reaches it, so <span class="a">x<b>y</b></span> gives
    // "a|x" and "|y".
    QString own;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText())
            own += child.nodeValue();
    }
    // An element whose own text is only whitespace, such as body or a wrapping div, adds no entry,
    // but its children are still visited. An element without a class attribute gives an entry that
    // starts with the bar.
    if (!own.trimmed().isEmpty())
        out << element.attribute(QStringLiteral("class")) + QLatin1Char('|') + own;
    // The walk is depth first in document order, so a parent's entry comes before its descendants'
    // entries and classOf finds the outermost matching element first.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        collect(child, out);
}

// Parses one page and returns collect's entries for its body only.
QStringList textElements(const QByteArray& page)
{
    QDomDocument doc;
    // The parse result is not checked. On a missing or unparsable page the document element is
    // null, collect adds nothing and the list comes back empty, so every later classOf lookup
    // returns "?".
    doc.setContent(page);
    QStringList out;
    // Only the root's first child named body is walked, so head text such as the title never
    // enters the list.
    collect(doc.documentElement().firstChildElement(QStringLiteral("body")), out);
    return out;
}

// The class of the first element whose own text holds text; "?" when none.
QString classOf(const QStringList& elements, const QString& text)
{
    // Every entry holds a bar because collect always writes one, so bar is never -1 here. The
    // match is a substring test on the text after the bar, so a short search text also matches a
    // longer text that contains it.
    for (const QString& e : elements) {
        const int bar = e.indexOf(QLatin1Char('|'));
        if (e.mid(bar + 1).contains(text))
            return e.left(bar);
    }
    return QStringLiteral("?");
}

// The paragraph texts of a page, labels included.
QStringList paragraphTexts(const QByteArray& page)
{
    QDomDocument doc;
    doc.setContent(page);
    QStringList texts;
    // Paragraphs come first, then h1 and then h2, so the list is not in page order; callers only
    // ask whether it contains a text. text() joins all descendant text, so a label in its own span
    // and the separator after it come back joined to the paragraph's words.
    const QDomNodeList ps = doc.elementsByTagName(QStringLiteral("p"));
    for (int i = 0; i < ps.size(); ++i)
        texts << ps.at(i).toElement().text();
    const QDomNodeList hs = doc.elementsByTagName(QStringLiteral("h1"));
    for (int i = 0; i < hs.size(); ++i)
        texts << hs.at(i).toElement().text();
    const QDomNodeList h2s = doc.elementsByTagName(QStringLiteral("h2"));
    for (int i = 0; i < h2s.size(); ++i)
        texts << h2s.at(i).toElement().text();
    return texts;
}

// Builds one Word run from its run properties and text. An empty rPr gives an empty w:rPr element,
// and the text is inserted without escaping.
QString run(const QString& rPr, const QString& text)
{
    return QStringLiteral("<w:r><w:rPr>%1</w:rPr><w:t>%2</w:t></w:r>").arg(rPr, text);
}

// Builds a paragraph whose pStyle comes first in its pPr, followed by any extra paragraph
// properties given in pPr.
QString styledParagraph(const QString& style, const QString& content, const QString& pPr = QString())
{
    return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"%1\"/>%2</w:pPr>%3</w:p>").arg(style, pPr, content);
}

}

// Builds Word documents in memory, converts each one into a vertical book with tavu-cli, and
// checks the text and classes on the resulting pages.
class TestWordStyleBook : public QObject
{
    Q_OBJECT

private slots:
    void stylesAndRunFormatting();
    void listLabels();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }

private:
    // Writes docx and converts it. It returns the book's path, or an error message that the caller
    // prints when the result does not end in .epub.
    QString makeBook(const DocxBuilder& docx, const QString& name, QHash<QString, QByteArray>& files);
    // One temporary directory holds every book this object writes. Each test passes its own name,
    // so the "styles" files and the "lists" files do not overwrite each other.
    QTemporaryDir m_dir;
};

QString TestWordStyleBook::makeBook(const DocxBuilder& docx, const QString& name, QHash<QString, QByteArray>& files)
{
    const QString source = m_dir.filePath(name + QStringLiteral(".docx"));
    const QString book = m_dir.filePath(name + QStringLiteral(".epub"));
    // A failed write returns before tavu-cli runs, and files is left untouched.
    if (!docx.write(source))
        return QStringLiteral("cannot write %1").arg(source);
    // Every book is converted with vertical character direction, after the shared metadata
    // arguments.
    const TestSupport::ProcessResult r =
            TestSupport::runCli(kBookInfo + QStringList{"--char-direction", "vertical", "--output", book, source});
    // A process that never started also ends up here, reported with whatever exit code the result
    // holds.
    if (!r.started || r.exitCode != 0)
        return QStringLiteral("tavu-cli failed (exit %1): %2 %3").arg(r.exitCode).arg(r.out, r.err);
    // files is filled only after a successful conversion. Its keys are paths inside the book, such
    // as the xhtml pages and the style sheet.
    files = TestSupport::readBook(book);
    return book;
}

// One document covers heading size and font, four emphasis marks, a tate-chu-yoko group, seven
// spellings of the bold switch, hidden text and a style's page break. The results are checked on
// the book's first two pages.
void TestWordStyleBook::stylesAndRunFormatting()
{
    const QString gothic = QString::fromUtf16(u"ＭＳ ゴシック");
    const QString mincho = QString::fromUtf16(u"ＭＳ 明朝");
    DocxBuilder docx;
    // The defaults give 21 half-point text in the mincho font. arg fills %1 with the gothic name
    // for heading style "1" and %2 with mincho for the defaults. Chapter breaks the page before
    // its paragraph, and Secret hides its text with vanish.
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles", QStringLiteral(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:eastAsia=\"%2\"/><w:sz w:val=\"21\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"a\"/>"
        "  <w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:rFonts w:eastAsia=\"%1\"/><w:sz w:val=\"32\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Chapter\"><w:name w:val=\"Chapter\"/><w:basedOn w:val=\"a\"/>"
        "  <w:pPr><w:pageBreakBefore/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Secret\"><w:name w:val=\"Secret\"/><w:basedOn w:val=\"a\"/>"
        "  <w:rPr><w:vanish/></w:rPr></w:style>").arg(gothic, mincho)));

    QString on_off;
    // The first four spellings switch bold on and the last three switch it off; the loop further
    // down expects bold for indexes 0 to 3 only.
    const QStringList values = {"<w:b/>", "<w:b w:val=\"1\"/>", "<w:b w:val=\"true\"/>", "<w:b w:val=\"on\"/>",
                                "<w:b w:val=\"0\"/>", "<w:b w:val=\"false\"/>", "<w:b w:val=\"off\"/>"};
    for (int i = 0; i < values.size(); ++i)
        on_off += run(values.at(i), QStringLiteral("太%1").arg(i));
    // All three runs below share this id with vert switched on, so the reader joins them into one
    // group rather than three.
    const QString tcy = QStringLiteral("<w:eastAsianLayout w:id=\"5\" w:vert=\"true\"/>");

    // The paragraphs, in order: a heading, a plain body paragraph, four emphasis marks, a year
    // with three tate-chu-yoko digits, the bold switches, hidden runs, a Secret paragraph, and two
    // Chapter paragraphs. Only the second Chapter paragraph keeps the style's page break.
    docx.setBody(styledParagraph("1", "<w:r><w:t>見出し</w:t></w:r>")
                 + DocxBuilder::paragraph("本文の段落")
                 + QStringLiteral("<w:p>%1%2%3%4</w:p>").arg(run("<w:em w:val=\"dot\"/>", "傍点"),
                                                             run("<w:em w:val=\"comma\"/>", "胡麻"),
                                                             run("<w:em w:val=\"circle\"/>", "白丸"),
                                                             run("<w:em w:val=\"underDot\"/>", "下点"))
                 + QStringLiteral("<w:p>%1%2%3%4%5</w:p>").arg(run("", "平成"), run(tcy, "1"), run(tcy, "2"),
                                                               run(tcy, "3"), run("", "年"))
                 + QStringLiteral("<w:p>%1</w:p>").arg(on_off)
                 + QStringLiteral("<w:p>%1%2%3</w:p>").arg(run("<w:vanish/>", "隠し文字"), run("<w:vanish w:val=\"0\"/>", "見える字"),
                                                           run("<w:webHidden/>", "ウェブで隠す字"))
                 + styledParagraph("Secret", QStringLiteral("<w:r><w:t>秘密の段落</w:t></w:r>%1").arg(run("<w:vanish w:val=\"0\"/>", "出る字")))
                 + styledParagraph("Chapter", "<w:r><w:t>改ページなし</w:t></w:r>", "<w:pageBreakBefore w:val=\"0\"/>")
                 + styledParagraph("Chapter", "<w:r><w:t>改ページ</w:t></w:r>"));

    QHash<QString, QByteArray> files;
    const QString book = makeBook(docx, QStringLiteral("styles"), files);
    // On failure makeBook returns an error message instead of a path, and that message is shown
    // here.
    QVERIFY2(book.endsWith(QLatin1String(".epub")), qPrintable(book));
    TAVU_VERIFY_EPUBCHECK(book);

    // Everything before the second Chapter paragraph lands on this first page.
    const QByteArray page = files.value("item/xhtml/p-0001.xhtml");
    const QStringList elements = textElements(page);

    // 32 half-points over the 21 of the defaults: 152 %, and the heading's
    // East Asian font is in the gothic list; the body stays mincho.
    const QString heading = classOf(elements, "見出し");
    // 32 × 100 / 21 is 152.38, and the class names only the whole percentage.
    QVERIFY2(heading.split(' ').contains("font-152per"), qPrintable(heading));
    QVERIFY2(heading.split(' ').contains("gfont"), qPrintable(heading));
    QVERIFY2(!classOf(elements, "本文の段落").contains("gfont"), qPrintable(classOf(elements, "本文の段落")));
    // The size class must also be defined in the book's style sheet, or it would style nothing.
    QVERIFY(files.value("item/style/style-tavu.css").contains(".font-152per"));

    QCOMPARE(classOf(elements, "傍点"), QStringLiteral("em-dot"));
    QCOMPARE(classOf(elements, "胡麻"), QStringLiteral("em-sesame"));
    QCOMPARE(classOf(elements, "白丸"), QStringLiteral("em-circle"));
    // Word's under-dot mark gets no class of its own here; it comes out with the same dot class as
    // "dot".
    QCOMPARE(classOf(elements, "下点"), QStringLiteral("em-dot"));

    // One group for the three runs.
    QVERIFY2(elements.contains(QStringLiteral("tcy|123")), qPrintable(elements.join(QLatin1Char('\n'))));
    // This counts class="tcy" in the raw page text, so a second group element anywhere on the page
    // fails the check.
    QCOMPARE(QString::fromUtf8(page).count(QStringLiteral("class=\"tcy\"")), 1);

    for (int i = 0; i < values.size(); ++i) {
        const QString cls = classOf(elements, QStringLiteral("太%1").arg(i));
        // A "?" means the run's text was lost. It is reported together with the spelling under
        // test.
        QVERIFY2(cls != QLatin1String("?"), qPrintable(values.at(i)));
        // Bold is expected for indexes 0 to 3, the spellings that switch it on, and for no others.
        QCOMPARE(cls.split(' ').contains("bold"), i < 4);
    }

    // Hidden text is the author's text and stays, from a run or a paragraph
    // style; only what Word hides from its web view (a contents page
    // number) goes.
    QVERIFY(QString::fromUtf8(page).contains(QStringLiteral("隠し文字")));
    QVERIFY(QString::fromUtf8(page).contains(QStringLiteral("見える字")));
    QVERIFY(!QString::fromUtf8(page).contains(QStringLiteral("ウェブで隠す字")));
    QVERIFY(QString::fromUtf8(page).contains(QStringLiteral("秘密の段落")));
    QVERIFY(QString::fromUtf8(page).contains(QStringLiteral("出る字")));

    // The style's page break switched off keeps the paragraph on this page;
    // the next one starts page 2.
    QVERIFY(QString::fromUtf8(page).contains(QStringLiteral("改ページなし")));
    // The first Chapter text begins with these same words. This check therefore relies on the one
    // before it, which places that paragraph on page 1.
    QVERIFY(QString::fromUtf8(files.value("item/xhtml/p-0002.xhtml")).contains(QStringLiteral("改ページ")));
    // The document has exactly one page break. A third page would mean the switched-off break was
    // applied after all.
    QVERIFY(!files.contains("item/xhtml/p-0003.xhtml"));
}

// Five numbering definitions: two nested decimal levels, upper letters running past Z, Japanese
// counting from ten, a level with no label, and Chapter headings numbered from one. All of them
// land on one page.
void TestWordStyleBook::listLabels()
{
    // Builds one w:lvl. arg fills the level, then the start value, then %3 with the number format
    // and %4 with the label text; in the label, %1 and %2 stand for the counters of levels 0 and
    // 1.
    auto level = [](int ilvl, const QString& format, const QString& text, int start) {
        return QStringLiteral("<w:lvl w:ilvl=\"%1\"><w:start w:val=\"%2\"/><w:numFmt w:val=\"%3\"/>"
                              "<w:lvlText w:val=\"%4\"/></w:lvl>").arg(ilvl).arg(start).arg(format, text);
    };
    DocxBuilder docx;
    // numIds 1 to 5 map in order to abstractNums 0 to 4. abstractNum 1 starts at 26, so its two
    // paragraphs get Z and then AA. abstractNum 2 starts at ten, giving 第十章 and then 第十一章.
    docx.setPart("word/numbering.xml", DocxBuilder::part("w:numbering",
        "<w:abstractNum w:abstractNumId=\"0\">" + level(0, "decimal", "%1.", 1) + level(1, "decimal", "%1.%2", 1)
        + "</w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"1\">" + level(0, "upperLetter", "%1)", 26) + "</w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"2\">" + level(0, "japaneseCounting", QString::fromUtf16(u"第%1章"), 10)
        + "</w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"3\">" + level(0, "none", "", 1) + "</w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"4\">" + level(0, "japaneseCounting", QString::fromUtf16(u"第%1章"), 1)
        + "</w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
        "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
        "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"2\"/></w:num>"
        "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"3\"/></w:num>"
        "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"4\"/></w:num>"));
    // Numbered headings whose neighbours are looked up for contextual
    // spacing and borders.
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles",
        "<w:style w:type=\"paragraph\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"H1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"a\"/>"
        "  <w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr><w:outlineLvl w:val=\"0\"/><w:contextualSpacing/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"H2\"><w:name w:val=\"heading 2\"/><w:basedOn w:val=\"a\"/>"
        "  <w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr><w:outlineLvl w:val=\"1\"/>"
        "  <w:pBdr><w:bottom w:val=\"single\"/></w:pBdr><w:contextualSpacing/></w:pPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Chapter\"><w:name w:val=\"Chapter\"/><w:basedOn w:val=\"a\"/>"
        "  <w:pPr><w:numPr><w:numId w:val=\"5\"/></w:numPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"));

    // Builds a paragraph at level 0 of the given numId, numbered by its own numPr rather than by a
    // style.
    auto listed = [](int num_id, const QString& text) {
        return QStringLiteral("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"%1\"/></w:numPr></w:pPr>"
                              "<w:r><w:t>%2</w:t></w:r></w:p>").arg(num_id).arg(text);
    };
    // Each heading repeats the same bottom border in its own pPr, so neighbouring headings carry
    // identical borders.
    const QString border = QStringLiteral("<w:pBdr><w:bottom w:val=\"single\"/></w:pBdr>");
    // The H2 counters follow their H1: 1.1 and 1.2 under 一章. After the level-0 counter moves to 2
    // at 二章, the next H2 reads 2.1.
    docx.setBody(styledParagraph("H1", "<w:r><w:t>一章</w:t></w:r>", border)
                 + styledParagraph("H2", "<w:r><w:t>一節</w:t></w:r>", border)
                 + styledParagraph("H2", "<w:r><w:t>二節</w:t></w:r>", border)
                 + styledParagraph("H1", "<w:r><w:t>二章</w:t></w:r>", border)
                 + styledParagraph("H2", "<w:r><w:t>三節</w:t></w:r>", border)
                 + listed(2, "ゼット") + listed(2, "ダブル")
                 + listed(3, "十の章") + listed(3, "十一の章")
                 + listed(4, "ラベルなし")
                 // Chapter headings numbered by their style and by their own numPr.
                 + styledParagraph("Chapter", "<w:r><w:t>始まり</w:t></w:r>",
                                   "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"5\"/></w:numPr>")
                 + styledParagraph("Chapter", "<w:r><w:t>中ほど</w:t></w:r>",
                                   "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"5\"/></w:numPr>")
                 + styledParagraph("Chapter", "<w:r><w:t>終わり</w:t></w:r>",
                                   "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"5\"/></w:numPr>"));

    QHash<QString, QByteArray> files;
    const QString book = makeBook(docx, QStringLiteral("lists"), files);
    QVERIFY2(book.endsWith(QLatin1String(".epub")), qPrintable(book));
    TAVU_VERIFY_EPUBCHECK(book);

    // No paragraph here asks for a page break, so every label is looked up on the first page.
    const QStringList texts = paragraphTexts(files.value("item/xhtml/p-0001.xhtml"));
    const QString sp = kIdeographicSpace;
    // Each expected text is the label, then the ideographic space, then the paragraph's own words.
    for (const QString& expected : {"1." + sp + "一章", "1.1" + sp + "一節", "1.2" + sp + "二節", "2." + sp + "二章",
                                    "2.1" + sp + "三節", "Z)" + sp + "ゼット", "AA)" + sp + "ダブル",
                                    QString::fromUtf16(u"第十章") + sp + "十の章",
                                    QString::fromUtf16(u"第十一章") + sp + "十一の章",
                                    QString::fromUtf16(u"第一章") + sp + "始まり", QString::fromUtf16(u"第二章") + sp + "中ほど",
                                    QString::fromUtf16(u"第三章") + sp + "終わり"})
        QVERIFY2(texts.contains(expected), qPrintable(texts.join(QLatin1Char('\n'))));
    // A "none" level gives no label and no separator.
    QVERIFY2(texts.contains(QStringLiteral("ラベルなし")), qPrintable(texts.join(QLatin1Char('\n'))));
}

// A test runner with a core application only and no GUI.
QTEST_GUILESS_MAIN(TestWordStyleBook)
#include "tst_wordstylebook.moc"
