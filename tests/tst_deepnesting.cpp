// Manuscripts nested far deeper than any book needs, through tavu-cli: the
// program never crashes, ends with 0 or 1, says what it did with the depth,
// leaves no work folder behind, and a book it makes passes epubcheck.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include "docxbuilder.h"
#include "testsupport.h"

namespace {

// One level of a kind, repeated: an opening written before the text and a
// closing after it (none for the line prefixes of Markdown).
QByteArray nested(const QByteArray& open, const QByteArray& close, int depth)
{
    QByteArray text;
    text.reserve((open.size() + close.size()) * depth + 8);
    for (int k = 0; k < depth; ++k)
        text += open;
    text += "x";
    for (int k = 0; k < depth; ++k)
        text += close;
    return text + "\n";
}

// A Word body of tables in cells, content controls, or paragraphs in
// paragraphs (as a template tool nests its loops), depth deep.
QByteArray wordNesting(const QString& kind, int depth)
{
    QString open;
    QString close;
    if (kind == QLatin1String("table")) {
        open = QStringLiteral("<w:tbl><w:tr><w:tc>");
        close = QStringLiteral("<w:p/></w:tc></w:tr></w:tbl>");
    } else if (kind == QLatin1String("paragraph")) {
        open = QStringLiteral("<w:p><w:r><w:t>a</w:t></w:r>");
        close = QStringLiteral("<w:r><w:t>b</w:t></w:r></w:p>");
    } else {
        open = QStringLiteral("<w:sdt><w:sdtContent>");
        close = QStringLiteral("</w:sdtContent></w:sdt>");
    }
    QString body;
    body.reserve((open.size() + close.size()) * depth + 64);
    for (int k = 0; k < depth; ++k)
        body += open;
    body += DocxBuilder::paragraph(QStringLiteral("x"));
    for (int k = 0; k < depth; ++k)
        body += close;
    DocxBuilder docx;
    docx.setBody(body);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.docx"));
    if (!docx.write(path))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// depth elements named name, one inside the other.
QString nestedElements(const QString& name, int depth)
{
    QString text;
    text.reserve((name.size() * 2 + 5) * depth);
    for (int k = 0; k < depth; ++k)
        text += QLatin1Char('<') + name + QLatin1Char('>');
    for (int k = 0; k < depth; ++k)
        text += QStringLiteral("</") + name + QLatin1Char('>');
    return text;
}

// A Word package whose part (not the body) nests depth elements.
QByteArray wordPartNesting(const QString& part, int depth)
{
    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("x")));
    const QString deep = nestedElements(QStringLiteral("x"), depth);
    if (part == QLatin1String("[Content_Types].xml")) {
        docx.setPart(part, QString::fromUtf8(docx.partData(part)).replace(QLatin1String("</Types>"), deep + QStringLiteral("</Types>")));
    } else if (part.endsWith(QLatin1String(".rels"))) {
        docx.setPart(part, QString::fromUtf8(docx.partData(part))
                                   .replace(QLatin1String("</Relationships>"), deep + QStringLiteral("</Relationships>")));
    } else if (part == QLatin1String("word/styles.xml")) {
        docx.setPart(part, DocxBuilder::part(QStringLiteral("w:styles"), deep));
    } else {
        // A picture whose online-video player is deep markup.
        const QString html = nestedElements(QStringLiteral("div"), depth)
                                     .replace(QLatin1Char('<'), QLatin1String("&lt;"))
                                     .replace(QLatin1Char('>'), QLatin1String("&gt;"));
        docx.setBody(QStringLiteral(
            "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><wp:docPr id=\"1\" name=\"v\"/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
            "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"v\"/><pic:cNvPicPr/></pic:nvPicPr>"
            "<pic:blipFill><a:blip r:embed=\"rIdMissing\"><a:extLst><a:ext uri=\"{C809E66F-F1BF-436E-b5F7-EEA9579F0CBA}\">"
            "<wp15:webVideoPr xmlns:wp15=\"http://schemas.microsoft.com/office/word/2012/wordprocessingDrawing\""
            " embeddedHtml=\"%1\" h=\"100\" w=\"100\"/></a:ext></a:extLst></a:blip></pic:blipFill>"
            "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"952500\"/></a:xfrm>"
            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
            "</wp:inline></w:drawing></w:r></w:p>").arg(html));
    }
    return docx.bytes();
}

// A small package whose main part unpacks to more than a gigabyte of text:
// one run of a single letter, packed as it is written.
QByteArray hugeMainPart()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.docx"));
    {
        DocxBuilder docx;
        QuaZip zip(path);
        if (!zip.open(QuaZip::mdCreate))
            return QByteArray();
        for (const QString& name : {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")}) {
            QuaZipFile entry(&zip);
            if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
                return QByteArray();
            entry.write(docx.partData(name));
            entry.close();
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("word/document.xml")), nullptr, 0,
                        Z_DEFLATED, 1))
            return QByteArray();
        entry.write(QStringLiteral("<w:document %1><w:body><w:p><w:r><w:t>").arg(DocxBuilder::namespaces()).toUtf8());
        const QByteArray chunk(16 * 1024 * 1024, 'a');
        for (int k = 0; k < 66; ++k)  // 1056 MiB
            entry.write(chunk);
        entry.write("</w:t></w:r></w:p></w:body></w:document>");
        entry.close();
        zip.close();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDeepNesting : public QObject
{
    Q_OBJECT

private slots:
    void deepManuscript_data();
    void deepManuscript();
};

void TestDeepNesting::deepManuscript_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // The depth past which levels are flattened: the report must say so.
    QTest::addColumn<bool>("flattened");
    // What the report must say besides (empty: nothing in particular).
    QTest::addColumn<QString>("says");

    struct Kind
    {
        const char* intent;
        const char* open;
        const char* close;
        const char* nested;  // what the report names as nested
    };
    const Kind kinds[] = {
        { "block quotes", "> ", "", "deep.md, line 1: quotations nested too deep" },
        { "list items", "- ", "", "deep.md, line 1: lists nested too deep" },
        { "quotations in list items", "- > ", "", "deep.md, line 1: lists and quotations nested too deep" },
        { "div elements", "<div>", "</div>", "deep.md, line 1: the HTML is nested deeper" },
        { "span elements", "<span>", "</span>", "deep.md, line 1: the HTML is nested deeper" },
        { "ruby elements", "<ruby>", "</ruby>", "deep.md, line 1: the HTML is nested deeper" },
        { "ruby annotations", "<ruby>漢<rt>", "</rt></ruby>", "deep.md, line 1: the HTML is nested deeper" },
        { "emphasis marks", "*", "*", "deep.md, line 1: emphasis nested too deep" },
        { "link brackets", "[", "]", "" },
    };
    for (const int depth : { 1000, 30000, 100000 }) {
        for (const Kind& kind : kinds) {
            // "*" and "[" pair up inline: emphasis halves the depth, brackets
            // make no elements at all.
            const bool elements = QByteArray(kind.open) != "[";
            const bool deep = elements && (QByteArray(kind.open) != "*" || depth > 2000);
            QTest::addRow("Markdown %s, %d levels", kind.intent, depth)
                << QStringLiteral("deep.md") << nested(kind.open, kind.close, depth) << deep
                << (deep ? QString::fromUtf8(kind.nested) : QString());
        }
    }
    // The marks Tavu adds to Markdown become elements one in another: past
    // their bound they stay text, told once (a page 20000 levels deep
    // overflowed the page writer's stack).
    for (const int depth : { 1000, 30000 }) {
        QTest::addRow("Markdown emphasis dots and sesame at once, %d levels", depth)
            << QStringLiteral("deep.md") << nested("+++a ", " a+++", depth) << false
            << QStringLiteral("deep.md: marks nested too deep for a book (more than 32 levels");
        QTest::addRow("Markdown dots in doubled angle brackets, %d levels", depth)
            << QStringLiteral("deep.md") << nested("《《a ", " a》》", depth) << false
            << QStringLiteral("deep.md: marks nested too deep for a book (more than 32 levels");
    }
    for (const int depth : { 1000, 100000 }) {
        QTest::addRow("plain text brackets, %d levels", depth)
            << QStringLiteral("deep.txt") << nested("[", "]", depth) << false << QString();
        QTest::addRow("plain text ruby marks, %d levels", depth)
            << QStringLiteral("deep.txt") << nested("{", "}", depth) << false << QString();
    }
    for (const char* kind : { "table", "content control" }) {
        for (const int depth : { 300, 30000 }) {
            QTest::addRow("Word %s, %d levels", kind, depth)
                << QStringLiteral("deep.docx") << wordNesting(QLatin1String(kind), depth) << (depth > 300) << QString();
        }
    }
    // Paragraphs come out of paragraphs up to the depth the reader takes.
    for (const int depth : { 990, 30000 }) {
        QTest::addRow("Word paragraph, %d levels", depth)
            << QStringLiteral("deep.docx") << wordNesting(QStringLiteral("paragraph"), depth) << (depth > 990) << QString();
    }
    // Parts other than the body: each is left out with a report naming it.
    for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels", "word/styles.xml"}) {
        QTest::addRow("Word part %s, 25000 levels", part)
            << QStringLiteral("deep.docx") << wordPartNesting(QLatin1String(part), 25000) << true << QString::fromLatin1(part);
    }
    QTest::newRow("Word picture's embedded player, 25000 levels")
        << QStringLiteral("deep.docx") << wordPartNesting(QStringLiteral("embeddedHtml"), 25000) << false << QString();
    QTest::newRow("Word main part of a gigabyte")
        << QStringLiteral("huge.docx") << hugeMainPart() << false << QStringLiteral("word/document.xml is too large");
}

void TestDeepNesting::deepManuscript()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, flattened);
    QFETCH(QString, says);
    QVERIFY(!content.isEmpty());

    QTemporaryDir user;
    QTemporaryDir temp;  // the program's temporary folder, to see what it leaves
    QVERIFY(user.isValid() && temp.isValid());
    const QString manuscript = user.filePath(name);
    QFile file(manuscript);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();

    const QString book = user.filePath(QStringLiteral("book.epub"));
    const TestSupport::ProcessResult run = TestSupport::runCli(
        { QStringLiteral("--title"), QStringLiteral("深い"), QStringLiteral("--creator1"), QStringLiteral("著者"),
          QStringLiteral("--publisher"), QStringLiteral("出版社"), QStringLiteral("--language"),
          QStringLiteral("ja"), QStringLiteral("--output"), book, manuscript },
        { QStringLiteral("TMPDIR=") + temp.path() });
    QVERIFY(run.started);
    const QString output = run.out + run.err;
    QVERIFY2(run.exitCode == 0 || run.exitCode == 1,
             qPrintable(QStringLiteral("exit %1\n%2").arg(run.exitCode).arg(output.right(2000))));
    if (run.exitCode == 0) {
        QVERIFY(QFile::exists(book));
        TAVU_VERIFY_EPUBCHECK(book);
    }
    if (flattened) {
        // Either the levels past the bound were flattened, or the
        // manuscript was refused; the report names the bound.
        QVERIFY2(output.contains(QLatin1String("1000 levels")), qPrintable(output.right(2000)));
        QVERIFY2(output.contains(QFileInfo(manuscript).fileName()), qPrintable(output.right(2000)));
    }
    if (!says.isEmpty())
        QVERIFY2(output.contains(says), qPrintable(output.right(2000)));
    // Markdown without any tag is told as Markdown, never as raw HTML.
    if (name.endsWith(QLatin1String(".md")) && !content.contains('<'))
        QVERIFY2(!output.contains(QLatin1String("Raw HTML")), qPrintable(output.right(2000)));
    QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Qt's runtime folder of a user without one is not the program's.
    left = left.filter(QRegularExpression(QStringLiteral("^(?!runtime-)")));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestDeepNesting)
#include "tst_deepnesting.moc"
