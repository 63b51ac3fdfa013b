// Word documents made into books by tavu-cli, each book checked by the real
// epubcheck: sections and their directions, content controls, what the run
// reports, broken packages, and the sample's Word chapter.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>


#include "compoundfilewriter.h"
#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "testsupport.h"
#include "wordgraphics.h"

namespace {

// Book details passed first on every run, so each conversion gets a title, creator, publisher and
// the language ja; each test appends its own options, the output path and the source after them.
const QStringList kBookInfo = {"--title", "雨の記録", "--creator1", "タヴ見本", "--publisher", "Tavu",
                               "--language", "ja"};

// The entries of a book by name, as text.
QHash<QString, QString> readBook(const QString& path)
{
    // Each entry's bytes are decoded as UTF-8 so the checks can search page markup as text;
    // entries are looked up by their path inside the book, such as item/xhtml/p-0001.xhtml.
    QHash<QString, QString> files;
    const QHash<QString, QByteArray> bytes = TestSupport::readBook(path);
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
        files.insert(it.key(), QString::fromUtf8(it.value()));
    return files;
}

// The text pages in spine order with their html class.
QStringList pageDirections(const QHash<QString, QString>& book)
{
    // Only keys starting item/xhtml/p-0 are kept, so numbered text pages such as p-0001.xhtml
    // count while p-note.xhtml and the navigation document do not.
    QStringList names;
    for (auto it = book.cbegin(); it != book.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("item/xhtml/p-0")))
            names << it.key();
    }
    // The page numbers are written with four digits, so sorting the names by text puts p-0002
    // after p-0001 in reading order.
    names.sort();
    QStringList directions;
    // Captures the class attribute of the html element; a page whose html element has no class
    // yields an empty capture, giving an entry such as "p-0003:".
    static const QRegularExpression html(QStringLiteral("<html[^>]*class=\"([^\"]*)\""));
    for (const QString& name : names)
        directions << QFileInfo(name).baseName() + QLatin1Char(':') + html.match(book.value(name)).captured(1);
    return directions;
}

}

// Each test slot builds a Word package in memory with DocxBuilder, writes it into m_dir, runs the
// converter through TestSupport::runCli, checks the resulting book with epubcheck and then reads
// its pages back to look for markup and report lines.
class TestWordBook : public QObject
{
    Q_OBJECT

private slots:
    void sectionsContentControlsAndReports();
    // Each _data slot fills a table of rows that the slot of the same name reads with QFETCH, so
    // every row runs as its own conversion.
    void brokenPackagesMakeNoBook_data();
    void brokenPackagesMakeNoBook();
    void rubyLinksSymbolsAndContentsDepth();
    void tablesAndNotes();
    void linksBookmarksAndBodyShapes();
    void nothingLostAndTheBookStands_data();
    void nothingLostAndTheBookStands();
    void shownAsWordShowsIt_data();
    void shownAsWordShowsIt();
    void sampleWordChapter();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }

private:
    // One temporary folder shared by every slot, so all file names written into it are made
    // distinct from the slot's topic or from the row's data tag.
    QTemporaryDir m_dir;
};

// Two sections, content controls nested in paragraphs and cells, an unknown element and two
// relationships pointing outside the package, converted in one run; the checks read both the pages
// and the reported lines.
void TestWordBook::sectionsContentControlsAndReports()
{
    // A second folder whose path one relationship points at from outside the package; nothing is
    // written into it.
    QTemporaryDir outside;
    auto p = [](const QString& text) { return DocxBuilder::paragraph(text); };
    // Wraps content in a content control with empty properties; calling it inside itself gives a
    // control nested in a control.
    auto sdt = [](const QString& content) {
        return QStringLiteral("<w:sdt><w:sdtPr/><w:sdtContent>%1</w:sdtContent></w:sdt>").arg(content);
    };
    // A table cell with empty cell properties, filled with arg so one cell holds a content control
    // and the other a plain paragraph.
    const QString cell = QStringLiteral("<w:tc><w:tcPr/>%1</w:tc>");
    DocxBuilder docx;
    // The paragraph holding a sectPr with tbRl closes the first section; the body's last sectPr
    // with lrTb governs what follows. Counting paragraphs inside controls and cells, the one
    // holding w:foo is the seventh: 縦の一, 管理の中, 入れ子の最後, セルの管理一, セルの管理二, 隣, then it, which is why
    // the report names paragraph 7.
    docx.setBody(p("縦の一")
                 + sdt(p("管理の中") + sdt(p("入れ子の最後")))
                 + "<w:tbl><w:tr>" + cell.arg(sdt(p("セルの管理一") + p("セルの管理二"))) + cell.arg(p("隣")) + "</w:tr></w:tbl>"
                 + "<w:p><w:foo/><w:r><w:t>知らない要素</w:t></w:r></w:p>"
                 + "<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/><w:textDirection w:val=\"tbRl\"/></w:sectPr></w:pPr></w:p>"
                 + p("Horizontal one")
                 + "<w:sectPr><w:textDirection w:val=\"lrTb\"/></w:sectPr>");
    // The target climbs eight levels and then names the outside folder; the check at the end
    // counts one refusal line for it.
    docx.addRelationship("rIdX", "styles", "../../../../../../../.." + outside.path() + "/styles.xml");
    // An absolute drive-letter target, the second relationship the run must refuse.
    docx.addRelationship("rIdY", "settings", "C:/settings.xml");
    const QString source = m_dir.filePath("sections.docx");
    QVERIFY(docx.write(source));
    const QString book = m_dir.filePath("sections.epub");

    // With auto, each section's textDirection picks its page's direction: tbRl gives the vertical
    // class vrtl, lrTb the horizontal class hltr.
    const TestSupport::ProcessResult r =
            TestSupport::runCli(kBookInfo + QStringList{"--char-direction", "auto", "--output", book, source});
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QHash<QString, QString> files = readBook(book);
    // Two sections give exactly two text pages, the first vertical and the second horizontal.
    QCOMPARE(pageDirections(files), (QStringList{"p-0001:vrtl", "p-0002:hltr"}));
    const QString first = files.value("item/xhtml/p-0001.xhtml");
    // Every word survives, whether it sat in a nested control, in a control inside a table cell or
    // beside the unknown element; only w:foo itself, which holds nothing, is dropped.
    for (const char* text : {"縦の一", "管理の中", "入れ子の最後", "セルの管理一", "セルの管理二", "隣", "知らない要素"})
        QVERIFY2(first.contains(QString::fromUtf8(text)), text);
    QVERIFY(files.value("item/xhtml/p-0002.xhtml").contains("Horizontal one"));

    const QStringList lines = r.errLines();
    // The unknown element is reported with its name and the paragraph number counted as described
    // above.
    QVERIFY2(lines.contains("The element \"foo\" in paragraph 7 is not known: it is left out of the book with all it "
                            "holds."),
             qPrintable(r.err));
    // Counts report lines that name the relationships part; the two refused targets must give
    // exactly two, no more and no fewer.
    int refused = 0;
    for (const QString& line : lines)
        refused += line.contains(QLatin1String("word/_rels/document.xml.rels")) ? 1 : 0;
    QCOMPARE(refused, 2);
}

// Rows of packages the converter must refuse: kind picks how the source file is broken, cause is
// what the line about unpacking must add after a colon, and reason is the line that explains the
// refusal.
void TestWordBook::brokenPackagesMakeNoBook_data()
{
    QTest::addColumn<QString>("kind");
    // An empty cause means the unpacking line ends right after the source path.
    QTest::addColumn<QString>("cause");  // what the unpacking line adds, empty for none
    QTest::addColumn<QString>("reason");
    // A plain text file with a .docx name, so nothing about it looks like a ZIP archive.
    QTest::newRow("renamed text file") << "text" << QString()
                                       << "The file is not a Word document (it is not a ZIP archive).";
    // A real package cut to half its size, so its ZIP directory at the end is lost while its start
    // still looks like a Word document.
    QTest::newRow("truncated zip") << "truncated" << "the archive is damaged or cut short"
                                   << "The file is damaged or cut short: it starts as a Word document does, but its "
                                      "package cannot be read whole. Copying it again from where it came from may help.";
    // Word keeps a document saved with a password as a compound file.
    QTest::newRow("password-protected Word file")
            << "encrypted" << "it is encrypted with a password"
            << "The Word document is encrypted with a password and cannot be read: open it in Word, remove the "
               "password and save it without one as a Word Document (.docx).";
    // The same encrypted document as the row before, with stream names in capitals; both rows must
    // give the same reason.
    QTest::newRow("password-protected Word file, its streams named in capitals")
            << "ENCRYPTED" << "it is encrypted with a password"
            << "The Word document is encrypted with a password and cannot be read: open it in Word, remove the "
               "password and save it without one as a Word Document (.docx).";
    // A package without the part relationships that name the main document; no unpacking line is
    // checked for it.
    QTest::newRow("zip without main part") << "nomain" << QString() << "The package holds no Word main document part.";
    // The name the file system would take ends at the NUL: no part is unpacked under it.
    const QString nul = QString::fromUtf8("the entry \"word/document.xml\u2400junk\" has an unsafe name");
    QTest::newRow("main part's entry name holds a NUL")
            << "nul" << nul << "The package is damaged or holds entries that cannot be unpacked safely: " + nul + ".";
}

// Writes the broken source the row's kind asks for, runs the converter and expects exit code 1, no
// book file, the reason line, the final failure line after it, and one counted error.
void TestWordBook::brokenPackagesMakeNoBook()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    // The source file is named after the row's kind, so each row writes its own file.
    const QString source = m_dir.filePath(kind + ".docx");
    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph("本文"));
    // The proper main part is removed and a part is added whose name is document.xml followed by a
    // NUL and junk, holding the same document.
    if (kind == QLatin1String("nul")) {
        docx.removePart("word/document.xml");
        docx.withoutDefault("word/document.xml");
        docx.setPart(QStringLiteral("word/document.xml%1junk").arg(QChar(0)),
                     DocxBuilder::document(DocxBuilder::paragraph("本文")));
        QVERIFY(docx.write(source));
    } else if (kind == QLatin1String("text")) {
        // No package is built: the file holds a line of plain text only, which QFile writes out
        // when it goes out of scope.
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("これはテキストです。\n");
    } else if (kind.compare(QLatin1String("encrypted"), Qt::CaseInsensitive) == 0) {
        // Spelt as Word spells the streams, or in the capitals one library writes.
        const bool capitals = kind == QLatin1String("ENCRYPTED");
        // The two streams hold filler of fixed sizes; the checks rest only on the reason the run
        // reports, not on what the bytes hold.
        CompoundFileWriter encrypted;
        encrypted.addStream(capitals ? QStringLiteral("ENCRYPTIONINFO") : QStringLiteral("EncryptionInfo"),
                            QByteArray(200, '\x04'));
        encrypted.addStream(capitals ? QStringLiteral("ENCRYPTEDPACKAGE") : QStringLiteral("EncryptedPackage"),
                            QByteArray(5000, '\x7f'));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encrypted.bytes());
    } else if (kind == QLatin1String("truncated")) {
        // A whole package is written first and then cut to half its size, for example 3000 bytes
        // down to 1500, so the archive starts properly but cannot be read through.
        QVERIFY(docx.write(source));
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() / 2));
    } else {
        // The nomain row: the package is written without the default entry for the package
        // relationships.
        docx.withoutDefault("_rels/.rels");
        QVERIFY(docx.write(source));
    }
    const QString book = m_dir.filePath(kind + ".epub");
    const TestSupport::ProcessResult r = TestSupport::runCli(kBookInfo + QStringList{"--output", book, source});
    QVERIFY(r.started);
    // Exit code 1 is the failure code, and no partial book may be left at the output path.
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!QFile::exists(book));
    const QStringList lines = r.errLines();
    QVERIFY2(lines.contains(reason), qPrintable(r.err));
    // The reasons come first; the failed row points back to them.
    const int failed = lines.indexOf("Cannot convert : " + source + " : it cannot be read, the lines before this one say why.");
    QVERIFY2(failed > lines.indexOf(reason), qPrintable(r.err));
    // One broken package is one error, however many lines explain it.
    QCOMPARE(lines.last(), QStringLiteral("Fail(error:1)"));
    // Every row but nomain must print the unpacking line; with a cause it reads, for example,
    // "Cannot unpack the Word file: <source>: it is encrypted with a password".
    if (kind != QLatin1String("nomain"))
        QVERIFY2(lines.contains("Cannot unpack the Word file: " + source + (cause.isEmpty() ? QString() : ": " + cause)),
                 qPrintable(r.err));
}

// A vertical section with ruby written two ways, then a horizontal section with headings, numbered
// headings, a contents field, internal, web and refused links, symbols, a linked picture and a
// bookmark on a page of its own.
void TestWordBook::rubyLinksSymbolsAndContentsDepth()
{
    auto r = [](const QString& text) { return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text); };
    auto p = [](const QString& content) { return QStringLiteral("<w:p>%1</w:p>").arg(content); };
    // A field character run; begin, separate and end mark the parts of a complex field.
    auto fld = [](const char* type) {
        return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"%1\"/></w:r>").arg(QLatin1String(type));
    };
    // A complex field: the instruction between begin and separate, then the result Word last
    // showed, closed by end.
    auto field = [&](const QString& instruction, const QString& result) {
        return fld("begin") + QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">%1</w:instrText></w:r>").arg(instruction)
                + fld("separate") + result + fld("end");
    };
    // Word keeps the reading in w:rt before the base; arg(base, reading) fills %1 with the base
    // and %2 with the reading.
    auto ruby = [](const QString& base, const QString& reading) {
        return QStringLiteral("<w:r><w:ruby><w:rt><w:r><w:t>%2</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>%1</w:t></w:r></w:rubyBase></w:ruby></w:r>")
                .arg(base, reading);
    };
    // Outline levels start at zero, so heading(1) writes outlineLvl 0 and heading(4) writes
    // outlineLvl 3.
    auto heading = [&](int level, const QString& text) {
        return p(QStringLiteral("<w:pPr><w:outlineLvl w:val=\"%1\"/></w:pPr>").arg(level - 1) + r(text));
    };
    // A paragraph with outline level 0, centred, numbered in list num at level 0, so it is both a
    // top heading and a list item.
    auto numbered = [&](int num, const QString& content) {
        return p(QStringLiteral("<w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"%1\"/></w:numPr>"
                                "<w:outlineLvl w:val=\"0\"/><w:jc w:val=\"center\"/></w:pPr>").arg(num) + content);
    };
    // Only the first literal receives arg(n); the %1 in lvlText stays as written, which is Word's
    // own placeholder for the level number, so each list shows "1." for its first item.
    QString abstract;
    for (int n : {1, 2})
        abstract += QStringLiteral("<w:abstractNum w:abstractNumId=\"%1\">").arg(n)
                + QStringLiteral("<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
                                 "<w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>");
    // Each num points at the abstract list of the same number, so lists 1 and 2 count separately
    // and both numbered headings show "1.".
    QString nums;
    for (int n : {1, 2})
        nums += QStringLiteral("<w:num w:numId=\"%1\"><w:abstractNumId w:val=\"%1\"/></w:num>").arg(n);

    DocxBuilder docx;
    docx.setPart("word/numbering.xml", DocxBuilder::part("w:numbering", abstract + nums));
    // A default paragraph style named Normal, so paragraphs without a style have one to resolve
    // to.
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles",
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"));
    // A web link target with no fragment; the page's hyperlink adds its w:anchor as the fragment.
    docx.addRelationship("rIdWeb", "hyperlink", "https://example.com/page", true);
    // A picture target the document links to by r:link rather than embeds; the run must leave it
    // out and say so.
    docx.addRelationship("rIdFar", "image", "https://example.com/far.png", true);
    // An EQ field laying the reading over the base; it must come out as the same ruby markup as
    // the w:ruby element.
    const QString eq = QString::fromUtf8("EQ \\o\\ad(\\s\\up 9(かんじ),漢字)");
    // The first paragraph holds ruby from an element, ruby from an EQ field and ruby with an empty
    // reading, which must be plain 漢字; the sectPr paragraph ends the vertical section. The TOC
    // field asks for levels 1 to 3. Symbol's F061 must become α while Wingdings keeps the
    // character as it is, and the page break sends the bookmark to the third page.
    docx.setBody(
        // A vertical section with ruby in both forms.
        p(r("縦") + ruby("漢字", "かんじ") + r("と") + fld("begin")
          + QStringLiteral("<w:r><w:instrText>%1</w:instrText></w:r>").arg(eq) + fld("end") + r("と")
          + ruby("漢字", QString()))
        + p("<w:pPr><w:sectPr><w:textDirection w:val=\"tbRl\"/></w:sectPr></w:pPr>")
        // Horizontal: headings for the contents, links, symbols.
        + p(field("TOC \\o \"1-3\" \\h \\z \\u", r("contents")))
        + heading(1, "Level one") + heading(2, "Level two") + heading(3, "Level three") + heading(4, "Level four")
        + numbered(1, r("Numbered"))
        + numbered(2, "<w:hyperlink w:anchor=\"target\">" + r("Numbered") + "</w:hyperlink>")
        + p("<w:hyperlink w:anchor=\"target\">" + r("internal") + "</w:hyperlink>"
            + field("REF target \\h", r("reference")) + field("REF target", r("plain"))
            + "<w:hyperlink r:id=\"rIdWeb\" w:anchor=\"frag\">" + r("web") + "</w:hyperlink>"
            + field("HYPERLINK \"javascript:alert(1)\"", r("script")) + field("HYPERLINK \"notes.doc\"", r("local")))
        + p("<w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/><w:sym w:font=\"Wingdings\" w:char=\"F061\"/></w:r>")
        + p("<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><wp:docPr id=\"1\" name=\"p\"/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
            "<pic:blipFill><a:blip r:link=\"rIdFar\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic>"
            "</wp:inline></w:drawing></w:r>")
        + p("<w:r><w:br w:type=\"page\"/></w:r>")
        + p("<w:bookmarkStart w:id=\"5\" w:name=\"target\"/>" + r("Target") + "<w:bookmarkEnd w:id=\"5\"/>")
        + "<w:sectPr><w:textDirection w:val=\"lrTb\"/></w:sectPr>");
    const QString source = m_dir.filePath("links.docx");
    QVERIFY(docx.write(source));
    const QString book = m_dir.filePath("links.epub");
    // Links are written into the book only with --enable-hyperlink; auto again takes each page's
    // direction from its section.
    const TestSupport::ProcessResult r1 = TestSupport::runCli(
            kBookInfo + QStringList{"--char-direction", "auto", "--enable-hyperlink", "--output", book, source});
    QVERIFY(r1.started);
    QVERIFY2(r1.exitCode == 0, qPrintable(r1.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QHash<QString, QString> files = readBook(book);
    const QString vertical = files.value("item/xhtml/p-0001.xhtml");
    QVERIFY(vertical.contains("class=\"vrtl\""));
    // Both ruby forms of the first paragraph give identical markup, so the exact string occurs
    // twice.
    QCOMPARE(vertical.count(QStringLiteral("<ruby>漢字<rt>かんじ</rt></ruby>")), 2);
    // The ruby with an empty reading leaves only its base text, right before the paragraph ends.
    QVERIFY2(vertical.contains(QStringLiteral("と漢字</p>")), qPrintable(vertical));

    // The page break splits the horizontal section: the links are on the second page and the
    // bookmark on the third.
    const QString page = files.value("item/xhtml/p-0002.xhtml");
    const QString target_page = files.value("item/xhtml/p-0003.xhtml");
    QVERIFY(page.contains("class=\"hltr\""));
    // Bookmark ids are FUUID followed by eight digits that the run draws, so the test reads the id
    // from the target page instead of predicting it.
    const QRegularExpression target_id(QStringLiteral("id=\"(FUUID\\d{8})\""));
    const QString id = target_id.match(target_page).captured(1);
    QVERIFY2(!id.isEmpty(), qPrintable(target_page));
    const QString href = QStringLiteral("href=\"p-0003.xhtml#%1\"").arg(id);
    // Both a hyperlink with w:anchor and a REF field with \h become links to the bookmark on the
    // other page.
    QVERIFY2(page.contains(QStringLiteral("<a %1>internal</a>").arg(href)), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("<a %1>reference</a>").arg(href)), qPrintable(page));
    // A REF field without \h keeps its result as plain text with no link around it.
    QVERIFY(page.contains(QStringLiteral("</a>plain")) || page.contains(QStringLiteral(">plain")));
    QVERIFY(!page.contains(QStringLiteral(">plain</a>")));
    // The relationship's address and the hyperlink's w:anchor join into one address with a
    // fragment, frag.
    QVERIFY2(page.contains(QStringLiteral("<a href=\"https://example.com/page#frag\">web</a>")), qPrintable(page));
    // The javascript and notes.doc links are dropped from the page, but their words script and
    // local stay.
    QVERIFY(!page.contains(QStringLiteral("javascript")));
    QVERIFY(!page.contains(QStringLiteral("notes.doc")));
    QVERIFY(page.contains(QStringLiteral("script")) && page.contains(QStringLiteral("local")));
    // w:sym in the Symbol font gives the Greek letter, while the Wingdings one keeps the
    // private-use character U+F061 unchanged.
    QVERIFY(page.contains(QStringLiteral("α")));
    QVERIFY(page.contains(QString(QChar(0xF061))));

    // The heading with a link inside is the heading without it.
    const QRegularExpression numbered_heading(QStringLiteral("<h1 ([^>]*)>(.*?)</h1>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QStringList headings;
    for (auto it = numbered_heading.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only the two numbered headings are compared; the Level headings are skipped.
        if (m.captured(2).contains(QLatin1String("Numbered"))) {
            QString attributes = m.captured(1);
            // Ids differ from heading to heading, so they are removed before the attributes are
            // compared.
            attributes.remove(QRegularExpression(QStringLiteral("id=\"[^\"]*\"")));
            QString text = m.captured(2);
            // Tags and whitespace are removed so the link wrapping the second heading's words does
            // not count; without UseUnicodePropertiesOption, \s does not match the ideographic
            // space after "1.", so it stays.
            text.remove(QRegularExpression(QStringLiteral("<[^>]*>|\\s")));
            headings << attributes + QLatin1Char('|') + text;
        }
    }
    // The heading with the link must read and look exactly like the one without, number included.
    QCOMPARE(headings.size(), 2);
    QCOMPARE(headings.at(1), headings.at(0));
    QVERIFY2(headings.at(0).endsWith(QStringLiteral("|1.　Numbered")), qPrintable(headings.join("\n")));

    // The contents go three levels deep.
    const QString nav = files.value("item/navigation-documents.xhtml");
    // The TOC field asks for levels 1 to 3, so the level-three heading is listed and the
    // level-four one is not.
    QVERIFY(nav.contains("Level three"));
    QVERIFY(!nav.contains("Level four"));
    // Both numbered headings are contents entries, each shown with its number.
    QCOMPARE(nav.count(QStringLiteral("1.　Numbered")), 2);

    const QStringList lines = r1.errLines();
    // Each dropped picture and each refused link gives its own report line naming the page it was
    // on.
    QVERIFY2(lines.contains("A linked picture is left out of the book: https://example.com/far.png"), qPrintable(r1.err));
    QVERIFY2(lines.contains("Found invalid link: \"script\" to javascript:alert(1) (xhtml/p-0002.xhtml)"), qPrintable(r1.err));
    QVERIFY2(lines.contains("Found invalid link: \"local\" to notes.doc (xhtml/p-0002.xhtml)"), qPrintable(r1.err));
}

// A table with cells merged down and across, a cell without properties and a nested table, plus
// one footnote and one endnote, converted horizontally; the checks read the table markup and the
// links between the notes and their references.
void TestWordBook::tablesAndNotes()
{
    auto p = [](const QString& text) { return DocxBuilder::paragraph(text); };
    auto tc = [&](const QString& tcPr, const QString& content) {
        return QStringLiteral("<w:tc>%1%2</w:tc>").arg(tcPr, content);
    };
    // vMerge restart opens a vertical merge, and each later cell with a bare vMerge in the same
    // column continues it.
    const QString restart = QStringLiteral("<w:tcPr><w:vMerge w:val=\"restart\"/></w:tcPr>");
    const QString cont = QStringLiteral("<w:tcPr><w:vMerge/></w:tcPr>");
    const QString span2 = QStringLiteral("<w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr>");
    // Three rows: the restart cell and the two continuing cells below it give rowspan 3; the
    // gridSpan 2 cell gives colspan 2; the third row's middle cell holds a nested table followed
    // by an empty paragraph.
    const QString table =
            "<w:tbl><w:tblPr/><w:tblGrid/>"
            "<w:tr>" + tc(restart, p("縦結合")) + tc(span2, p("横結合")) + "</w:tr>"
            "<w:tr>" + tc(cont, "<w:p/>") + tc("<w:tcPr/>", p("二の二")) + "<w:tc>" + p("属性なし") + "</w:tc></w:tr>"
            "<w:tr>" + tc(cont, "<w:p/>") + tc("<w:tcPr/>", "<w:tbl><w:tr>" + tc("<w:tcPr/>", p("入れ子")) + "</w:tr></w:tbl><w:p/>")
            + tc("<w:tcPr/>", p("三の三")) + "</w:tr></w:tbl>";
    DocxBuilder docx;
    // The footnote holds two blanks kept by xml:space preserve; the note page must keep both.
    docx.setPart("word/footnotes.xml", DocxBuilder::part("w:footnotes",
        "<w:footnote w:id=\"1\"><w:p><w:r><w:t xml:space=\"preserve\">脚注  二つの空白</w:t></w:r></w:p></w:footnote>"));
    docx.setPart("word/endnotes.xml", DocxBuilder::part("w:endnotes",
        "<w:endnote w:id=\"1\">" + p("文末注") + "</w:endnote>"));
    // One body paragraph refers to both notes, so the note page holds two notes, each with its own
    // pair of links.
    docx.setBody(table + "<w:p><w:r><w:t>本文</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r>"
                 "<w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>");
    const QString source = m_dir.filePath("tables.docx");
    QVERIFY(docx.write(source));
    const QString book = m_dir.filePath("tables.epub");
    const TestSupport::ProcessResult r = TestSupport::runCli(
            kBookInfo + QStringList{"--char-direction", "horizontal", "--output", book, source});
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QHash<QString, QString> files = readBook(book);
    const QString page = files.value("item/xhtml/p-0001.xhtml");
    // Other attributes may come before or after rowspan, and the cell's paragraph must hold the
    // merged text.
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("<td[^>]*rowspan=\"3\"[^>]*>\\s*<p>縦結合</p>"))), qPrintable(page));
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("<td[^>]*colspan=\"2\"[^>]*>\\s*<p>横結合</p>"))), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("属性なし")));
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("<table[^>]*>\\s*<tr>\\s*<td[^>]*>\\s*<p>入れ子</p>"))), qPrintable(page));
    // The three outer rows and the nested table's row make four tr elements.
    QCOMPARE(page.count(QStringLiteral("<tr")), 4);

    // Both notes on the note page, each linked to its reference and back.
    const QString notes = files.value("item/xhtml/p-note.xhtml");
    QVERIFY2(notes.contains(QStringLiteral("脚注  二つの空白")), qPrintable(notes));
    QVERIFY(notes.contains(QStringLiteral("文末注")));
    // The two alternatives accept the href and the id in either order; the note's id is group 1 in
    // the first alternative and group 4 in the second.
    const QRegularExpression refs(QStringLiteral("<a[^>]*href=\"p-note.xhtml#(FUUID\\d{8})\"[^>]*id=\"(FUUID\\d{8})_ref\"|"
                                                 "<a[^>]*id=\"(FUUID\\d{8})_ref\"[^>]*href=\"p-note.xhtml#(FUUID\\d{8})\""));
    QStringList anchors;
    for (auto it = refs.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Whichever alternative matched, the id taken is the one the reference links to on the
        // note page.
        anchors << (m.captured(1).isEmpty() ? m.captured(4) : m.captured(1));
    }
    // One reference per note, each leading to a different note.
    QCOMPARE(anchors.size(), 2);
    QVERIFY(anchors.at(0) != anchors.at(1));
    for (const QString& anchor : anchors) {
        // Each note carries the id its reference links to and links back to the reference's id,
        // which adds _ref.
        QVERIFY2(notes.contains(QStringLiteral("id=\"%1\"").arg(anchor)), qPrintable(notes));
        QVERIFY2(notes.contains(QStringLiteral("p-0001.xhtml#%1_ref").arg(anchor)), qPrintable(notes));
    }
}

// Link fields around and across link elements, a bookmark name used twice, a field with two
// blanks, a drop cap, custom XML and EQ fields that are not ruby, converted horizontally; the
// checks read links, bookmarks and the page's plain text.
void TestWordBook::linksBookmarksAndBodyShapes()
{
    auto r = [](const QString& text) { return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text); };
    auto p = [](const QString& content) { return QStringLiteral("<w:p>%1</w:p>").arg(content); };
    auto fld = [](const char* type) {
        return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"%1\"/></w:r>").arg(QLatin1String(type));
    };
    auto instr = [](const QString& text) {
        return QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">%1</w:instrText></w:r>").arg(text);
    };
    // arg(id) fills both %1 places, then arg(name, content) fills %2 and %3.
    auto bookmark = [](int id, const QString& name, const QString& content) {
        return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>%3<w:bookmarkEnd w:id=\"%1\"/>").arg(id).arg(name, content);
    };
    DocxBuilder docx;
    // The Greek style puts Symbol on the ascii and hAnsi text, so the private-use characters F061
    // and F062 in that style must read αβ.
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles",
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Greek\"><w:name w:val=\"Greek\"/><w:basedOn w:val=\"a\"/>"
        "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr></w:style>"));
    docx.addRelationship("rIdWeb", "hyperlink", "https://example.com/page", true);
    // In the heading the field's address wins over the inner internal anchor; the field running
    // across two paragraphs links only "second half", and to the field's address, not to rIdWeb's;
    // the drop cap D and "rop cap." must join as "Drop cap."; the eq fields must leave 印 and 1/2.
    docx.setBody(
        // A heading converted from HTML: a link field around a link element.
        p("<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr>" + fld("begin") + instr(" HYPERLINK \"https://example.com/chapter\" ")
          + fld("separate") + "<w:hyperlink w:anchor=\"_Toc1\" w:history=\"1\">" + r("Chapter") + "</w:hyperlink>" + fld("end"))
        // A link field running on into a paragraph with a link element.
        + p(fld("begin") + instr("HYPERLINK \"https://example.com/long\"") + fld("separate") + r("first half"))
        + p("<w:hyperlink r:id=\"rIdWeb\">" + r("second half") + "</w:hyperlink>" + fld("end"))
        // One bookmark name twice, and a link to it.
        + p(bookmark(1, "dup", r("first mark"))) + p(bookmark(2, "dup", r("second mark")))
        + p("<w:hyperlink w:anchor=\"dup\">" + r("back") + "</w:hyperlink>")
        + p(fld("begin") + instr("HYPERLINK  \"http://example.com/two\"") + fld("separate") + r("two blanks") + fld("end"))
        // A drop cap, and custom XML around a paragraph.
        + p("<w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\" w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"text\"/></w:pPr>"
            "<w:r><w:rPr><w:sz w:val=\"144\"/></w:rPr><w:t>D</w:t></w:r>")
        + p(r("rop cap."))
        + "<w:customXml w:element=\"note\"><w:customXmlPr/>" + p(r("inside custom XML")) + "</w:customXml>"
        // EQ fields that are not ruby, and Symbol text.
        + p(r("seal ") + fld("begin") + instr(QString::fromUtf8("eq \\o\\ac(○,印)")) + fld("end") + r(" half ") + fld("begin")
            + instr("EQ \\f(1,2)") + fld("end"))
        + p("<w:pPr><w:pStyle w:val=\"Greek\"/></w:pPr>" + r(QString::fromUtf8("\uF061\uF062")))
        + p(r(QString::fromUtf8("y\uF0D6"))));
    const QString source = m_dir.filePath("bodyshapes.docx");
    QVERIFY(docx.write(source));
    const QString book = m_dir.filePath("bodyshapes.epub");
    // Horizontal pages with links switched on, so every link check sees a elements.
    const TestSupport::ProcessResult run = TestSupport::runCli(
            kBookInfo + QStringList{"--char-direction", "horizontal", "--enable-hyperlink", "--output", book, source});
    QVERIFY(run.started);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QString page = readBook(book).value("item/xhtml/p-0001.xhtml");
    // The field's address replaces the internal _Toc1 anchor of the link element inside it.
    QVERIFY2(page.contains(QStringLiteral("<a href=\"https://example.com/chapter\">Chapter</a>")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("<a href=\"https://example.com/long\">second half</a>")), qPrintable(page));
    // The two blanks after HYPERLINK still leave the quoted address to be read.
    QVERIFY2(page.contains(QStringLiteral("<a href=\"http://example.com/two\">two blanks</a>")), qPrintable(page));
    // The link goes to the first of the two marks.
    const QRegularExpression mark(QStringLiteral("<a id=\"(FUUID\\d{8})\">(?:<span></span>)?</a>([a-z ]+)<"));
    QStringList marks;
    for (auto it = mark.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        marks << m.captured(2) + QLatin1Char('=') + m.captured(1);
    }
    // Both bookmarks named dup keep their own anchors, in document order.
    QCOMPARE(marks.size(), 2);
    QVERIFY(marks.at(0).startsWith(QLatin1String("first mark=")));
    // section('=', 1) takes the id after "=", so the back link must lead to the first mark's id.
    QVERIFY2(page.contains(QStringLiteral("href=\"p-0001.xhtml#%1\">back</a>").arg(marks.at(0).section('=', 1))), qPrintable(page));

    QString text = page;
    // With all tags removed, words split across runs, fields and elements can be found as one
    // string.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // U+F0D6 in a paragraph without the Greek style must still read √ after the y.
    for (const QString& expected : {QStringLiteral("Drop cap."), QStringLiteral("inside custom XML"),
                                    QString::fromUtf8("seal 印 half 1/2"), QString::fromUtf8("αβ"), QString::fromUtf8("y√")})
        QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
    // Neither EQ switch may remain in the text.
    QVERIFY(!text.contains(QLatin1String("\\o")) && !text.contains(QLatin1String("\\f")));
}

namespace {

// A run whose text keeps its blanks, since xml:space preserve is set.
QString run(const QString& text)
{
    return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text);
}

QString cellOf(const QString& content)
{
    // A table cell with a fixed width and the given paragraphs inside it.
    return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr>%1</w:tc>").arg(content);
}

QString tableOf(const QStringList& cells)
{
    // Every cell goes into one row, whatever the number of cells.
    QString row;
    for (const QString& cell : cells)
        row += cellOf(cell);
    return QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
                          "</w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr>%1</w:tr></w:tbl>").arg(row);
}

// A run referring to footnote id in the footnote reference character style.
QString footnoteReference(int id)
{
    return QStringLiteral("<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr>"
                          "<w:footnoteReference w:id=\"%1\"/></w:r>").arg(id);
}

// Every picture built here is named "Picture 3", so reports tell such pictures apart only by
// paragraph; description goes into descr, which the rows expect shown in brackets when the picture
// is left out.
QString inlinePicture(const QString& embed, const QString& description = QString())
{
    return QStringLiteral(
        "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"952500\" cy=\"952500\"/>"
        "<wp:docPr id=\"3\" name=\"Picture 3\" descr=\"%2\"/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"3\" name=\"photo.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip r:embed=\"%1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"952500\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
        "</wp:inline></w:drawing></w:r>").arg(embed, description);
}

// A text box as Word writes one: drawn as a shape, and again in VML for
// older versions.
QString textBox(const QString& paragraphs)
{
    // The paragraphs go in twice, once in the drawing's txbx and once in the VML fallback, so a
    // note or a formula inside reaches the converter twice.
    return QStringLiteral(
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor distT=\"45720\" distB=\"45720\" "
        "distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"251659264\" behindDoc=\"0\" locked=\"0\" "
        "layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
        "<wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0"
        "</wp:posOffset></wp:positionV><wp:extent cx=\"1828800\" cy=\"914400\"/><wp:effectExtent l=\"0\" t=\"0\" "
        "r=\"0\" b=\"0\"/><wp:wrapSquare wrapText=\"bothSides\"/><wp:docPr id=\"1\" name=\"Text Box 1\"/>"
        "<wp:cNvGraphicFramePr/><a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/"
        "wordprocessingShape\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
        "<a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
        "<a:solidFill><a:schemeClr val=\"lt1\"/></a:solidFill><a:ln w=\"6350\"><a:solidFill><a:prstClr val=\"black\"/>"
        "</a:solidFill></a:ln></wps:spPr><wps:txbx><w:txbxContent>%1</w:txbxContent></wps:txbx><wps:bodyPr rot=\"0\" "
        "vert=\"horz\" wrap=\"square\" lIns=\"91440\" tIns=\"45720\" rIns=\"91440\" bIns=\"45720\" anchor=\"t\" "
        "anchorCtr=\"0\"><a:noAutofit/></wps:bodyPr></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
        "</mc:Choice><mc:Fallback><w:pict><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
        "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
        "o:connecttype=\"rect\"/></v:shapetype><v:shape id=\"Text Box 1\" o:spid=\"_x0000_s1026\" "
        "type=\"#_x0000_t202\" style=\"position:absolute;margin-left:0;margin-top:0;width:2in;height:1in;"
        "z-index:251659264\" fillcolor=\"white [3201]\" strokeweight=\".5pt\"><v:textbox><w:txbxContent>%1"
        "</w:txbxContent></v:textbox><w10:wrap type=\"square\"/></v:shape></w:pict></mc:Fallback>"
        "</mc:AlternateContent></w:r>").arg(paragraphs);
}

// A horizontal line as Word saves it: a connector anchored to the paragraph, 0 high.
QString horizontalLine()
{
    // The extent has cy 0 and the fallback is an empty pict, so the drawing has nothing to paint.
    return QStringLiteral(
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing>"
        "<wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" simplePos=\"0\" relativeHeight=\"1\" "
        "behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
        "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
        "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
        "<wp:extent cx=\"1905000\" cy=\"0\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"19050\"/><wp:wrapNone/>"
        "<wp:docPr id=\"4\" name=\"Straight Connector 4\"/><wp:cNvGraphicFramePr/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
        "<wps:wsp><wps:cNvCnPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1905000\" cy=\"0\"/></a:xfrm>"
        "<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom><a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"000000\"/>"
        "</a:solidFill></a:ln></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
        "</w:drawing></mc:Choice><mc:Fallback><w:pict/></mc:Fallback></mc:AlternateContent></w:r>");
}

}

// Rows of documents whose content must reach the book or be reported: the body and notes to build,
// patterns the first page and the note page must match, a report line, and whether a picture may
// take the place of that line.
void TestWordBook::nothingLostAndTheBookStands_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("footnotes");      // inner XML of word/footnotes.xml, empty for none
    QTest::addColumn<QStringList>("page_has");   // patterns the first text page must match
    QTest::addColumn<QStringList>("notes_have"); // patterns the note page must match
    QTest::addColumn<QString>("report");         // a line the run must print, empty for none
    QTest::addColumn<bool>("picture_or_report"); // either a picture on the page or the report line
    QTest::addColumn<QString>("endnotes");       // inner XML of word/endnotes.xml, empty for none

    // A footnote as Word writes one: the footnote mark, then the words 表の注; several rows share it.
    const QString note_one = QStringLiteral(
        "<w:footnote w:id=\"1\"><w:p><w:pPr><w:pStyle w:val=\"FootnoteText\"/></w:pPr><w:r><w:rPr>"
        "<w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/></w:r>") + run("表の注") + "</w:p></w:footnote>";
    QTest::newRow("note, formula, links and bookmark inside table cells")
            << tableOf({"<w:p>" + run("注あり") + footnoteReference(1) + "</w:p>",
                        "<w:p>" + run("式") + "<m:oMath><m:r><m:t>x</m:t></m:r><m:r><m:t>+1</m:t></m:r></m:oMath></w:p>",
                        "<w:p><w:hyperlink r:id=\"rIdWeb\" w:history=\"1\">" + run("外へ") + "</w:hyperlink>"
                        "<w:hyperlink w:anchor=\"goal\" w:history=\"1\">" + run("ゴールへ") + "</w:hyperlink></w:p>",
                        "<w:p><w:bookmarkStart w:id=\"7\" w:name=\"goal\"/>" + run("ゴール") + "<w:bookmarkEnd w:id=\"7\"/></w:p>"})
               + "<w:p/>"
            << note_one
            << QStringList{"<td[^>]*><p>注あり<a [^>]*epub:type=\"noteref\"",
                           "<td[^>]*><p>式<math [^>]*>",
                           "<td[^>]*><p><a href=\"https://example.com/\">外へ</a><a href=\"p-0001.xhtml#(FUUID\\d{8})\">ゴールへ</a>",
                           "<td[^>]*><p><a id=\"FUUID\\d{8}\">(<span/>|<span></span>)?</a>ゴール"}
            << QStringList{"表の注"} << "" << false << QString();
    // A footnote whose first block is a table, with a paragraph after the table.
    const QString table_note = QStringLiteral("<w:footnote w:id=\"1\">")
            + tableOf({"<w:p>" + run("注の表") + "</w:p>", "<w:p>" + run("二列目") + "</w:p>"})
            + "<w:p>" + run("表の後") + "</w:p></w:footnote>";
    // The note's mark *01 gets a paragraph of its own before the table rather than going into the
    // table's first cell.
    QTest::newRow("note that begins with a table")
            << "<w:p>" + run("本文") + footnoteReference(1) + "</w:p>" << table_note
            << QStringList{"本文<a [^>]*epub:type=\"noteref\""}
            << QStringList{"<p><a [^>]*epub:type=\"footnote\"[^>]*>\\*01</a></p><table[^>]*><tr><td[^>]*><p>注の表",
                           "<p>表の後</p>"}
            << "" << false << QString();
    // A reference Word writes twice to one note, as converters and scripts do.
    const QString twice = "<w:p>" + run("一") + footnoteReference(1) + run("二") + footnoteReference(1)
            + run("三") + "<w:r><w:endnoteReference w:id=\"1\"/></w:r>" + run("四")
            + "<w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>";
    // Both references of a note show its mark and lead to it; the note is on
    // the note page once, its back link to the first reference.
    const QString pair = QStringLiteral(
            "%1<a [^>]*href=\"p-note.xhtml#(FUUID\\d{8})\"[^>]*id=\"\\1_ref\"[^>]*>\\*0%3</a>"
            "%2<a [^>]*href=\"p-note.xhtml#\\1\"[^>]*id=\"\\1_ref2\"[^>]*>\\*0%3</a>");
    // In the pattern, \1 makes the second reference lead to the same note and take that id plus
    // _ref2; %3 is the mark, *01 for the footnote and *02 for the endnote. The lookaheads on the
    // note page require each note's words exactly once, and each back link leads to _ref, the
    // first reference.
    QTest::newRow("note referenced twice is one note, each reference with an id of its own")
            << twice << note_one
            << QStringList{pair.arg("一", "二", "1"), pair.arg("三", "四", "2")}
            << QStringList{"(?s)^(?!.*表の注.*表の注).*表の注", "(?s)^(?!.*文末注.*文末注).*文末注",
                           "<a class=\"note\"[^>]*href=\"p-0001.xhtml#(FUUID\\d{8})_ref\"[^>]*id=\"\\1\"[^>]*>\\*01</a>表の注",
                           "<a class=\"note\"[^>]*href=\"p-0001.xhtml#(FUUID\\d{8})_ref\"[^>]*id=\"\\1\"[^>]*>\\*02</a>文末注"}
            << "" << false << QStringLiteral("<w:endnote w:id=\"1\"><w:p>") + run("文末注") + "</w:p></w:endnote>";
    // rIdGone names media/gone.png, but the package holds no such part; the picture is dropped and
    // the words around it join up.
    QTest::newRow("missing picture is left out with a warning")
            << "<w:p>" + run("前") + inlinePicture("rIdGone") + run("後") + "</w:p>" << ""
            << QStringList{"<p>前後</p>"} << QStringList()
            << "The picture \"Picture 3\" in paragraph 1 is left out of the book: the package does not hold its file "
               "gone.png."
            << false << QString();
    // The GIF part exists, but only JPEG and PNG pictures are carried.
    QTest::newRow("GIF picture is left out, saying which pictures are carried")
            << "<w:p>" + run("前") + inlinePicture("rIdGif") + run("後") + "</w:p>" << ""
            << QStringList{"<p>前後</p>"} << QStringList()
            << "The picture \"Picture 3\" in paragraph 1 is left out of the book: GIF pictures are not carried, only "
               "JPEG and PNG pictures are."
            << false << QString();
    // The Choice requires w16se, declared on the element itself; the expected page holds the emoji
    // the fallback spells.
    QTest::newRow("emoji saved for newer Word keeps its character")
            << "<w:p>" + run("Cat:") + "<w:r><mc:AlternateContent xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/"
               "wordml/symex\"><mc:Choice Requires=\"w16se\"><w16se:symEx w16se:font=\"Segoe UI Emoji\" "
               "w16se:char=\"1F431\"/></mc:Choice><mc:Fallback><w:t>🐱</w:t></mc:Fallback></mc:AlternateContent></w:r>"
               + run("end") + "</w:p>"
            << "" << QStringList{"<p>Cat:🐱end</p>"} << QStringList() << "" << false << QString();
    // Fourteen Symbol codes written as w:sym elements in one run.
    QString symbols;
    for (const char* code : {"F027", "F0A6", "F0C0", "F0C1", "F0C2", "F0C3", "F0C6", "F0B7", "F05E", "F0A1", "F0E0",
                             "F0E1", "F0F1", "F0A0"})
        symbols += QStringLiteral("<w:sym w:font=\"Symbol\" w:char=\"%1\"/>").arg(QLatin1String(code));
    // Each of the fourteen codes gives one character of the expected paragraph, in the same order.
    QTest::newRow("Symbol characters show what the font shows")
            << "<w:p><w:r>" + symbols + "</w:r></w:p>" << "" << QStringList{"<p>∋ƒℵℑℜ℘∅•⊥ϒ◊⟨⟩€</p>"} << QStringList()
            << "" << false << QString();
    // The page shows the chart's description in brackets, while the report names the title the
    // chart part holds, 売上の推移, as added in the test function.
    QTest::newRow("chart is told with its title, its description stays")
            << "<w:p>" + run("前") + WordGraphics::chartRun("rIdChart", "Chart 1", "売上のグラフ") + run("後") + "</w:p>"
            << "" << QStringList{"<p>前\\[売上のグラフ\\]後</p>"} << QStringList()
            << "The chart \"Chart 1\" in paragraph 1 is left out of the book: charts are not carried. Its title: \"売上の推移\"."
            << false << QString();
    {
        // Each is told with its name and place, the last as the first.
        QString charts;
        // Seven paragraphs, each holding one chart through the same relationship; only the last
        // report line is checked, naming Chart 7 in paragraph 7.
        for (int i = 1; i <= 7; ++i)
            charts += "<w:p>" + WordGraphics::chartRun("rIdChart", QStringLiteral("Chart %1").arg(i)) + "</w:p>";
        QTest::newRow("seven charts are told one by one")
                << charts << "" << QStringList() << QStringList()
                << "The chart \"Chart 7\" in paragraph 7 is left out of the book: charts are not carried. Its title: "
                   "\"売上の推移\"."
                << false << QString();
    }
    // The diagram's three words, added in the test function, are joined with " / " in the report,
    // and the diagram is counted in paragraph 2.
    QTest::newRow("SmartArt is told with its words")
            << "<w:p>" + run("図の前") + "</w:p><w:p>" + WordGraphics::diagramRun("rIdList", "Diagram 1") + "</w:p>"
            << "" << QStringList{"<p>図の前</p>"} << QStringList()
            << "The SmartArt diagram \"Diagram 1\" in paragraph 2 is left out of the book: SmartArt is not carried. "
               "Its text: \"top / middle / bottom\"."
            << false << QString();
    // Each left-out picture with a description leaves that description in brackets, so Map of the
    // station stays apart from Before and After.
    QTest::newRow("described pictures left out stand apart from the words around them")
            << "<w:p>" + run("Before") + inlinePicture("rIdGif", "Map of the station") + run("After")
               + inlinePicture("rIdGone", "santa.wmf") + inlinePicture("rIdGif", "cow.pict") + "</w:p>"
            << "" << QStringList{"<p>Before\\[Map of the station\\]After\\[santa.wmf\\]\\[cow.pict\\]</p>"}
            << QStringList()
            << "The picture \"Picture 3\" in paragraph 1 is left out of the book: GIF pictures are not carried, only "
               "JPEG and PNG pictures are."
            << false << QString();
    // The link to the missing _Toc1234 bookmark keeps its words in a span, and the report names
    // the text and the page.
    QTest::newRow("link to a bookmark the document lacks is named by its text")
            << "<w:p><w:hyperlink w:anchor=\"_Toc1234\" w:history=\"1\">" + run("第三章へ") + "</w:hyperlink></w:p>"
            << "" << QStringList{"<p><span>第三章へ</span></p>"} << QStringList()
            << "Found invalid link: \"第三章へ\" (xhtml/p-0001.xhtml)" << false << QString();
    // webHidden with val 0 shows the text, so 見える stays; a bare webHidden hides 隠れる.
    QTest::newRow("text Word's web view shows again stays")
            << "<w:p>" + run("前") + "<w:r><w:rPr><w:webHidden w:val=\"0\"/></w:rPr><w:t>見える</w:t></w:r>"
               "<w:r><w:rPr><w:webHidden/></w:rPr><w:t>隠れる</w:t></w:r>" + run("後") + "</w:p>"
            << "" << QStringList{"<p>前見える後</p>"} << QStringList() << "" << false << QString();
    // A complex field with its instruction and a result, as in the earlier tests.
    const auto field = [](const QString& instruction, const QString& result) {
        return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + instruction
                + "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + result
                + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    };
    // The doubled backslashes are the field's own escapes of the path, and the report quotes them
    // exactly as the instruction writes them.
    QTest::newRow("included file is named and its saved result kept")
            << "<w:p>" + run("前") + field(" INCLUDETEXT \"C:\\\\原稿\\\\二章.docx\" ", run("保存された文")) + run("後") + "</w:p>"
            << "" << QStringList{"<p>前保存された文後</p>"} << QStringList()
            << "The file \"C:\\\\原稿\\\\二章.docx\" that an INCLUDETEXT field names is not read: the book keeps only "
               "the result saved with the field."
            << false << QString();
    // Characters an address may not hold raw are percent-encoded: {, }, |, ^ and the blank give
    // %7Ba%7D%7C%5E%20b; the rIdJapanese address and its anchor 節 一 are encoded as UTF-8 bytes,
    // and its brackets as %5B and %5D.
    QTest::newRow("links to addresses a URL may not hold raw are encoded")
            << "<w:p>" + field(" HYPERLINK \"http://example.com/{a}|^ b\" ", run("波括弧"))
               + "<w:hyperlink r:id=\"rIdJapanese\" w:anchor=\"節 一\" w:history=\"1\">" + run("日本語") + "</w:hyperlink></w:p>"
            << "" << QStringList{"<a href=\"http://example.com/%7Ba%7D%7C%5E%20b\">波括弧</a>",
                                 "<a href=\"https://example.jp/%E6%97%A5%E6%9C%AC/%5B1%5D#%E7%AF%80%20%E4%B8%80\">日本語</a>"}
            << QStringList() << "" << false << QString();
    // The report quotes the target exactly as the field writes it, blank included.
    QTest::newRow("link to a file the book lacks is named as the document writes it")
            << "<w:p>" + field(QString::fromUtf8(" HYPERLINK \"資料 一.docx\" "), run("資料")) + "</w:p>"
            << "" << QStringList{"<p><span>資料</span></p>"} << QStringList()
            << QString::fromUtf8("Found invalid link: \"資料\" to 資料 一.docx (xhtml/p-0001.xhtml)") << false << QString();
    // Escapes every regex metacharacter, so each expected link is matched character for character.
    const auto literally = [](const QString& text) { return QRegularExpression::escape(text); };
    // Escapes already in an address are kept, not encoded again; &amp; is the address's & as XML
    // writes it, and the quotes escaped inside the field become %22.
    QTest::newRow("links keep the escapes their addresses hold")
            << "<w:p><w:hyperlink r:id=\"rIdEscapes\" w:anchor=\"a%20b\" w:history=\"1\">" + run("検索") + "</w:hyperlink>"
               + field(" HYPERLINK \"https://example.com/share?u=https%3A%2F%2Fx.org%2F&amp;t=%3F%23%3D%25%20\" ", run("共有"))
               + field(" HYPERLINK \"https://example.com/a\\\"q\\\" b\" ", run("引用")) + "</w:p>"
            << "" << QStringList{literally("<a href=\"https://example.com/s?q=tom%26jerry&amp;x=a%2Fb%3F%23%3D%25%20"
                                           "&amp;u=https%3A%2F%2Fx.org%2F#a%20b\">検索</a>"),
                                 literally("<a href=\"https://example.com/share?u=https%3A%2F%2Fx.org%2F&amp;"
                                           "t=%3F%23%3D%25%20\">共有</a>"),
                                 literally("<a href=\"https://example.com/a%22q%22%20b\">引用</a>")}
            << QStringList() << "" << false << QString();
    // None of the four addresses can work as a link, for lack of a host, of slashes, or because of
    // a blank or an unclosed bracket; each keeps its words in a span, and only the first report
    // line is checked.
    QTest::newRow("link to an address no link can lead to keeps its text")
            << "<w:p>" + field(" HYPERLINK \"http://\" ", run("空")) + field(" HYPERLINK \"https:\" ", run("枠"))
               + field(" HYPERLINK \"http://exa mple.com/\" ", run("空白"))
               + field(" HYPERLINK \"http://[::1/x\" ", run("括弧")) + "</w:p>"
            << "" << QStringList{"<p><span>空</span><span>枠</span><span>空白</span><span>括弧</span></p>"}
            << QStringList() << "Found invalid link: \"空\" to http:// (xhtml/p-0001.xhtml)" << false << QString();
    // Empty mailto, https and http addresses, written as fields or as relationships, keep their
    // words and become no link.
    QTest::newRow("mail and web links that name no one and no host keep their words")
            << "<w:p>" + field(" HYPERLINK \"mailto:\" ", run("宛先")) + field(" HYPERLINK \"https://\" ", run("主"))
               + "<w:hyperlink r:id=\"rIdMailNobody\" w:history=\"1\">" + run("メール") + "</w:hyperlink>"
               + "<w:hyperlink r:id=\"rIdNoHost\" w:history=\"1\">" + run("サイト") + "</w:hyperlink>"
               + "<w:hyperlink r:id=\"rIdBareWeb\" w:history=\"1\">" + run("ウェブ") + "</w:hyperlink></w:p>"
            << "" << QStringList{"<p><span>宛先</span><span>主</span><span>メール</span><span>サイト</span><span>ウェブ</span></p>"}
            << QStringList() << "Found invalid link: \"メール\" to mailto: (xhtml/p-0001.xhtml)" << false << QString();
    // Both pictures share the same name, so the report for the second one tells it apart by its
    // paragraph, 3.
    QTest::newRow("pictures of one name in two paragraphs are told apart")
            << "<w:p>" + inlinePicture("rIdGif") + "</w:p><w:p>" + run("間") + "</w:p><w:p>" + inlinePicture("rIdGif") + "</w:p>"
            << "" << QStringList{"<p>間</p>"} << QStringList()
            << "The picture \"Picture 3\" in paragraph 3 is left out of the book: GIF pictures are not carried, only "
               "JPEG and PNG pictures are."
            << false << QString();
    // The relationship's target climbs two levels out of the package; the picture's description
    // stays in brackets and the report names the path.
    QTest::newRow("picture whose relationship leads out of the package is told")
            << "<w:p>" + run("前") + inlinePicture("rIdClimbing", "駅の地図") + run("後") + "</w:p>"
            << "" << QStringList{"<p>前\\[駅の地図\\]後</p>"} << QStringList()
            << "The picture \"Picture 3\" in paragraph 1 is left out of the book: its file ../../etc/passwd lies outside "
               "the package, and nothing outside it is read."
            << false << QString();
    // The Open XML SDK's UnknownElement.docx writes every paragraph so.
    const QString unknown = QStringLiteral("<w:p2><w:pPr/><w:r><w:t>知らない段落</w:t></w:r></w:p2>");
    // Two paragraphs under the unknown name p2: the first gives the report line, and the second is
    // told as repeated once more.
    QTest::newRow("paragraphs under an unknown name are told")
            << "<w:p>" + run("前") + "</w:p>" + unknown + unknown + "<w:p>" + run("後") + "</w:p>"
            << "" << QStringList{"<p>前</p>", "<p>後</p>"} << QStringList()
            << "Repeated once more: The element \"p2\" after paragraph 1 is not known: it is left out of the book "
               "with all it holds."
            << false << QString();
    // The text box's paragraphs are joined by line breaks inside the host paragraph, before the
    // host's words.
    QTest::newRow("words of a VML text box stand apart from the words after them")
            << "<w:p><w:r><w:pict><v:rect style=\"position:absolute;width:200pt;height:60pt\"><v:textbox><w:txbxContent>"
               "<w:p>" + run("Covertitle") + "</w:p><w:p>" + run("Coverdate") + "</w:p><w:p>" + run("Coverauthor")
               + "</w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r>" + run("Hostwords") + "</w:p>"
            << "" << QStringList{"<p>Covertitle<br ?/>Coverdate<br ?/>Coverauthor<br ?/>Hostwords</p>"} << QStringList()
            << "" << false << QString();
    // The wps prefix is bound to a namespace other than the one Word uses for shapes, so the
    // Fallback's text box is what shows.
    QTest::newRow("a shape prefix bound to another namespace shows the fallback's words")
            << "<w:p>" + run("前") + "<w:r><mc:AlternateContent xmlns:wps=\"http://schemas.microsoft.com/office/word/2008/"
               "6/28/wordprocessingShape\"><mc:Choice Requires=\"wps\"><w:drawing><wp:inline><wp:extent cx=\"952500\" "
               "cy=\"476250\"/><wp:docPr id=\"4\" name=\"Text Box 4\"/><a:graphic><a:graphicData "
               "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr "
               "txBox=\"1\"/><wps:spPr><a:prstGeom prst=\"rect\"/></wps:spPr><wps:linkedTxbx id=\"1\" seq=\"0\"/>"
               "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></mc:Choice><mc:Fallback>"
               "<w:pict><v:rect style=\"width:75pt;height:37.5pt\"><v:textbox><w:txbxContent><w:p>" + run("hello")
               + "</w:p></w:txbxContent></v:textbox></v:rect></w:pict></mc:Fallback></mc:AlternateContent></w:r>"
               + run("後") + "</w:p>"
            << "" << QStringList{"<p>前<br ?/>hello<br ?/>後</p>"} << QStringList() << "" << false << QString();
    // Template tools write a loop's blocks inside the paragraph that held its
    // tag; a malformed file holds three bodies.
    QTest::newRow("blocks written inside a paragraph and later bodies are read in order")
            << "<w:p><w:pPr/>" + run("前") + "<w:p>" + run("内の段落") + "</w:p><w:sdt><w:sdtContent>"
               + tableOf({"<w:p>" + run("内の表") + "</w:p>"}) + "</w:sdtContent></w:sdt>" + run("後") + "</w:p>"
               + "</w:body><w:body><w:p>" + run("START BODY 2") + "</w:p></w:body><w:body><w:p>" + run("START BODY 3")
               + "</w:p>"
            << "" << QStringList{"<p>前</p><p>内の段落</p><table", "<p>内の表</p>",
                                 "</table><p>後</p><p>START BODY 2</p><p>START BODY 3</p>"}
            << QStringList() << "" << false << QString();
    // A loop whose tag stood in a link: the link leads from its words on
    // both sides of the blocks.
    QTest::newRow("blocks written inside a link come out between its words, each side a link")
            << "<w:p>" + run("前") + "<w:hyperlink r:id=\"rIdWeb\" w:history=\"1\">" + run("リンク前") + "<w:p>"
               + run("内の段落") + "</w:p>" + tableOf({"<w:p>" + run("内の表") + "</w:p>"}) + run("リンク後")
               + "</w:hyperlink>" + run("後") + "</w:p>"
            << "" << QStringList{"<p>前<a href=\"https://example.com/\">リンク前</a></p><p>内の段落</p><table",
                                 "<p>内の表</p>", "</table><p><a href=\"https://example.com/\">リンク後</a>後</p>"}
            << QStringList() << "" << false << QString();
    // The unknown element inside the text box is reported with the text box and its host
    // paragraph, while the smart tag's words 箱 stay.
    QTest::newRow("unknown element in a text box is told with its paragraph, a smart tag there gives its words")
            << "<w:p>" + run("前") + "<w:r><w:pict><v:rect style=\"width:75pt;height:37.5pt\"><v:textbox><w:txbxContent>"
               "<w:p><w:foo/><w:smartTag w:uri=\"urn:schemas-microsoft-com:office:smarttags\" w:element=\"place\">"
               + run("箱") + "</w:smartTag></w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r>" + run("後")
               + "</w:p>"
            << "" << QStringList{"<p>前<br ?/>箱<br ?/>後</p>"} << QStringList()
            << "The element \"foo\" in a text box in paragraph 1 is not known: it is left out of the book with all it "
               "holds."
            << false << QString();
    // Text boxes grouped inside a text box come out as pictures, each carrying its words in the
    // alt attribute.
    QTest::newRow("group of text boxes in a text box keeps its words")
            << "<w:p>" + WordGraphics::groupRun({"<w:p>" + run("外の箱") + "</w:p><w:p>"
                                                 + WordGraphics::groupRun({"<w:p>" + run("内の箱") + "</w:p>"})
                                                 + "</w:p>"}) + "</w:p>"
            << "" << QStringList{"<img [^>]*alt=\"外の箱\"", "<img [^>]*alt=\"内の箱\""} << QStringList() << ""
            << false << QString();
    // The reference is all that brings a note into the book.
    QTest::newRow("note and formula in a text box Word writes twice are told once, the note with its words")
            << "<w:p>" + run("前") + textBox("<w:p>" + run("売上") + footnoteReference(1)
                                             + "<m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></w:p>") + run("後") + "</w:p>"
            << note_one << QStringList{"<img [^>]*alt=\"売上\"", "(?s)^(?!.*noteref)"} << QStringList()
            << "The footnote referred to in a text box in paragraph 1 is left out of the book with its reference: notes "
               "in a text box are not carried. Its text: \"表の注\"."
            << false << QString();
    // A HYPERLINK field with no address keeps its words and is reported by paragraph.
    QTest::newRow("link field with no address keeps its words")
            << "<w:p>" + field(" HYPERLINK ", run("宛先なし")) + "</w:p>"
            << "" << QStringList{"<p>宛先なし</p>"} << QStringList()
            << "A link in paragraph 1 has no address: its words are kept, without the link." << false << QString();
    // The run must finish even on a drawing with nothing to paint; either a picture reaches the
    // page or the report line is printed.
    QTest::newRow("horizontal line never stops the run")
            << "<w:p>" + run("線の上") + "</w:p><w:p>" + horizontalLine() + "</w:p><w:p>" + run("線の下") + "</w:p>"
            << "" << QStringList{"線の上", "線の下"} << QStringList()
            << "A drawing with nothing to paint is left out: drawing 1" << true << QString();
}

// Builds one row's document with the footnotes and endnotes it asks for and the relationships,
// pictures, chart and diagram every row may use, converts it horizontally with links on, then
// checks the patterns and report lines with indentation collapsed.
void TestWordBook::nothingLostAndTheBookStands()
{
    QFETCH(QString, body);
    QFETCH(QString, footnotes);
    QFETCH(QStringList, page_has);
    QFETCH(QStringList, notes_have);
    QFETCH(QString, report);
    QFETCH(bool, picture_or_report);
    QFETCH(QString, endnotes);

    DocxBuilder docx;
    // The separator and continuation separator notes Word always writes come before the row's
    // notes, with ids -1 and 0, so the row's notes start at id 1.
    if (!footnotes.isEmpty())
        docx.setPart("word/footnotes.xml", DocxBuilder::part("w:footnotes",
            "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
            "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>"
            + footnotes));
    if (!endnotes.isEmpty())
        docx.setPart("word/endnotes.xml", DocxBuilder::part("w:endnotes",
            "<w:endnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:endnote>"
            "<w:endnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:endnote>"
            + endnotes));
    // Every row sees these relationships; each row uses only the ones its body names.
    docx.addRelationship("rIdWeb", "hyperlink", "https://example.com/", true);
    docx.addRelationship("rIdJapanese", "hyperlink", QString::fromUtf8("https://example.jp/日本/[1]"), true);
    docx.addRelationship("rIdMailNobody", "hyperlink", "mailto:", true);
    docx.addRelationship("rIdNoHost", "hyperlink", "https://", true);
    docx.addRelationship("rIdBareWeb", "hyperlink", "http://", true);
    docx.addRelationship("rIdEscapes", "hyperlink",
                         "https://example.com/s?q=tom%26jerry&x=a%2Fb%3F%23%3D%25%20&u=https%3A%2F%2Fx.org%2F", true);
    // The relationship is there, its part is not: a package cut short.
    docx.addRelationship("rIdGone", "image", "media/gone.png");
    // A 1x1 GIF, as Word keeps a picture pasted from the web.
    docx.setPart("word/media/badge.gif", QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
    // The GIF part is in the package, so pictures through rIdGif are dropped for their format and
    // not as missing.
    docx.addRelationship("rIdGif", "image", "media/badge.gif");
    // A relationship whose target lies outside the package; the row that uses it expects the run
    // to refuse it.
    docx.addRelationship("rIdClimbing", "image", "../../etc/passwd");
    // The chart's title is the text the chart rows expect in their report lines.
    WordGraphics::addChart(docx, "rIdChart", 1, WordGraphics::typedTitle("売上の推移"));
    WordGraphics::addDiagram(docx, "rIdList", 1, {"top", "middle", "bottom"});
    docx.setBody(body + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                 "<w:pgMar w:top=\"1985\" w:right=\"1701\" w:bottom=\"1701\" w:left=\"1701\"/></w:sectPr>");
    // The data tag with blanks turned to hyphens names the files, for example
    // "horizontal-line-never-stops-the-run.docx", so every row writes its own source and book.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString source = m_dir.filePath(name + ".docx");
    QVERIFY(docx.write(source));
    const QString book = m_dir.filePath(name + ".epub");
    const TestSupport::ProcessResult r = TestSupport::runCli(
            kBookInfo + QStringList{"--char-direction", "horizontal", "--enable-hyperlink", "--output", book, source});
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    // Pages are written indented; the markup between the tags is what counts.
    const QHash<QString, QString> files = readBook(book);
    // Collapses the whitespace between tags, so a pattern such as <p>前</p><p>後</p> matches however
    // the pages were indented.
    const QRegularExpression indent(QStringLiteral(">\\s+<"));
    const QString page = QString(files.value("item/xhtml/p-0001.xhtml")).replace(indent, QStringLiteral("><"));
    for (const QString& pattern : page_has)
        QVERIFY2(page.contains(QRegularExpression(pattern)), qPrintable(pattern + "\n" + page));
    // A book without a note page gives an empty string here, so rows without notes leave
    // notes_have empty.
    const QString notes = QString(files.value("item/xhtml/p-note.xhtml")).replace(indent, QStringLiteral("><"));
    for (const QString& pattern : notes_have)
        QVERIFY2(notes.contains(QRegularExpression(pattern)), qPrintable(pattern + "\n" + notes));
    // Reports never show the run's own folder, nor the ids it draws.
    QVERIFY2(!r.err.contains(QStringLiteral("inputword")), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("FUUID")), qPrintable(r.err));
    // With picture_or_report set, an img on the page stands in for the report line; otherwise a
    // non-empty report must appear as a whole line.
    if (picture_or_report)
        QVERIFY2(page.contains(QStringLiteral("<img")) || r.errLines().contains(report), qPrintable(r.err));
    else if (!report.isEmpty())
        QVERIFY2(r.errLines().contains(report), qPrintable(r.err));
}

// Blanks, tabs, headings and bookmarks as Word shows them: words never run
// together, one heading makes one contents entry, a bookmark makes no blank
// paragraph.
void TestWordBook::shownAsWordShowsIt_data()
{
    // Rows of documents that must read as Word shows them, with words to find, a pattern the first
    // page must never match, and the number of contents entries, 0 meaning not checked.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("footnote");     // note 1's paragraphs, empty for none
    QTest::addColumn<QString>("endnote");      // note 1's paragraphs, empty for none
    // A word starting notes: is looked for, without that prefix, in the note page's text; the
    // others in the first page's text.
    QTest::addColumn<QStringList>("words");    // in the text of the first page, or of the note page ("notes:")
    QTest::addColumn<QString>("never");        // a pattern the first page's markup must not match
    QTest::addColumn<int>("entries");          // of the contents

    // A paragraph in the Heading1 style, which the test function gives outline level 0.
    const QString heading = QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>%1</w:p>");
    // Blank runs with bold, a font or a character style must keep their blanks: the Arial blank
    // has no xml:space but must still separate the words, and the two Strong blanks must stay two.
    QTest::newRow("blank runs with formatting in notes keep their blanks")
            << "<w:p>" + run("本文") + footnoteReference(1) + "<w:r><w:endnoteReference w:id=\"1\"/></w:r></w:p>"
            << "<w:p>" + run("The type") + "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> </w:t></w:r>"
               + run("is not accessible") + "</w:p>"
            << "<w:p>" + run("You") + "<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/></w:rPr><w:t> </w:t></w:r>"
               + run("overall") + "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/></w:rPr><w:t xml:space=\"preserve\">  </w:t></w:r>"
               + run("create pictures") + "</w:p>"
            << QStringList{"notes:The type is not accessible", "notes:You overall  create pictures"} << QString() << 0;
    // An absolute position tab must come out as a tab character between the two words.
    QTest::newRow("absolute tab between a name and its value is a tab")
            << "<w:p>" + run("Name") + "<w:r><w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/></w:r>"
               + run("Value") + "</w:p>"
            << QString() << QString() << QStringList{"Name\tValue"} << QString() << 0;
    // Chapter, inner and rest all stay inside the first heading; the never pattern requires that
    // no h1 starts with inner or rest, and the two headings give two contents entries.
    QTest::newRow("heading holding a paragraph is one heading with one contents entry")
            << heading.arg(run("Chapter") + "<w:p>" + run("inner") + "</w:p>" + run("rest")) + heading.arg(run("Next"))
            << QString() << QString() << QStringList{"Chapter", "inner", "rest", "Next"} << "<h1[^>]*>(inner|rest)" << 2;
    // The bookmark outside any paragraph must go to the next paragraph without adding a blank one
    // or a line break.
    QTest::newRow("bookmark between paragraphs opens the next, no blank paragraph")
            << "<w:bookmarkStart w:id=\"0\" w:name=\"goal\"/><w:p>" + run("目標") + "</w:p><w:bookmarkEnd w:id=\"0\"/>"
               + "<w:p><w:hyperlink w:anchor=\"goal\">" + run("戻る") + "</w:hyperlink></w:p>"
            << QString() << QString() << QStringList{"目標", "戻る"} << "<br ?/>" << 0;
}

// Builds the row's document with a Heading1 and a Strong style and its notes, converts it
// horizontally with links on, and requires no warning and no invalid link, then checks the words,
// the never pattern and the contents entries.
void TestWordBook::shownAsWordShowsIt()
{
    QFETCH(QString, body);
    QFETCH(QString, footnote);
    QFETCH(QString, endnote);
    QFETCH(QStringList, words);
    QFETCH(QString, never);
    QFETCH(int, entries);

    DocxBuilder docx;
    // Heading1 takes outline level 0, so its paragraphs are headings and give contents entries;
    // Strong is the character style the blank runs use.
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles",
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"a\"/>"
        "<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>"));
    if (!footnote.isEmpty())
        docx.setPart("word/footnotes.xml",
                     DocxBuilder::part("w:footnotes", "<w:footnote w:id=\"1\">" + footnote + "</w:footnote>"));
    if (!endnote.isEmpty())
        docx.setPart("word/endnotes.xml", DocxBuilder::part("w:endnotes", "<w:endnote w:id=\"1\">" + endnote + "</w:endnote>"));
    docx.setBody(body);
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString source = m_dir.filePath(name + ".docx");
    QVERIFY(docx.write(source));
    const QString book = m_dir.filePath(name + ".epub");
    const TestSupport::ProcessResult r = TestSupport::runCli(
            kBookInfo + QStringList{"--char-direction", "horizontal", "--enable-hyperlink", "--output", book, source});
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);
    // Nothing is left out, so nothing is told.
    QVERIFY2(!r.err.contains(QLatin1String("Warning")) && !r.err.contains(QLatin1String("invalid link")), qPrintable(r.err));

    const QHash<QString, QString> files = readBook(book);
    const QString page = files.value("item/xhtml/p-0001.xhtml");
    const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Text with all tags removed, so words in separate runs and elements are searched as one
    // string.
    const QString page_text = QString(page).remove(tags);
    const QString notes_text = QString(files.value("item/xhtml/p-note.xhtml")).remove(tags);
    for (const QString& expected : words) {
        if (expected.startsWith(QLatin1String("notes:")))
            QVERIFY2(notes_text.contains(expected.mid(6)), qPrintable(expected + "\n" + notes_text));
        else
            QVERIFY2(page_text.contains(expected), qPrintable(expected + "\n" + page_text));
    }
    if (!never.isEmpty())
        QVERIFY2(!page.contains(QRegularExpression(never)), qPrintable(never + "\n" + page));
    // Counts li elements in the navigation document, one per contents entry, only when the row
    // gives a number.
    if (entries > 0) {
        const QString nav = files.value("item/navigation-documents.xhtml");
        QCOMPARE(nav.count(QStringLiteral("<li")), entries);
    }
}

// Makes the sample's files with a Python script taken from the source tree, converts its Word
// chapter vertically with links on, and checks ruby, words, a table, a carried picture and a note
// in the book.
void TestWordBook::sampleWordChapter()
{
    const QString folder = m_dir.filePath("sample");
    QProcess assets;
    // python3 must be on the path; the script gets the source tree's make_assets.py and the folder
    // to write into.
    assets.start(QStringLiteral("python3"),
                 {TestSupport::sourceDir() + QStringLiteral("/examples/sample/make_assets.py"), folder});
    // Waits at most 60000 milliseconds, a minute, for the script to finish, and the exit code must
    // be 0 before the chapter is converted.
    QVERIFY(assets.waitForFinished(60000));
    QCOMPARE(assets.exitCode(), 0);
    const QString book = m_dir.filePath("sample.epub");
    const TestSupport::ProcessResult r = TestSupport::runCli(
            kBookInfo + QStringList{"--char-direction", "vertical", "--enable-hyperlink", "--output", book,
                                    folder + QStringLiteral("/chapter3.docx")});
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);
    const QHash<QString, QString> files = readBook(book);
    const QString page = files.value("item/xhtml/p-0001.xhtml");
    // The chapter's ruby comes out as one ruby element with its reading.
    QVERIFY(page.contains(QStringLiteral("<ruby>郵便局<rt>ゆうびんきょく</rt></ruby>")));
    QVERIFY(page.contains(QStringLiteral("宛先は、海辺の町だった。")));
    QVERIFY(page.contains(QStringLiteral("<table")));
    // The chapter's picture is carried as the book's first image, linked from the page one folder
    // up.
    QVERIFY(page.contains(QStringLiteral("src=\"../image/image-0001.png\"")));
    QVERIFY(files.value("item/xhtml/p-note.xhtml").contains(QStringLiteral("消印の日付は、投函した日を示す。")));
}

// Runs the tests without a GUI application object, since every check works on files and processes.
QTEST_GUILESS_MAIN(TestWordBook)
#include "tst_wordbook.moc"
