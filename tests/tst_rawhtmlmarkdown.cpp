// Raw HTML in Markdown manuscripts, from the manuscript to the page: the
// CommonMark specification's raw-HTML examples, the cases HTML written for
// browsers brings, and well-formed HTML, whose pages stay as they were.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "document/documentreader.h"
#include "epub/epubmakerthread.h"
#include "reader/readingmarkdownformat.h"
#include "testsupport.h"
#include "workeraccess.h"

namespace {

struct Example
{
    QString name;
    QStringList expected;  // text its page holds, line ends left out
    QString missing;       // a picture it shows that is not there
    // Starts true and is cleared by any "not in the book: " line; the reason after that prefix is
    // not kept.
    bool in_book = true;
    QByteArray markdown;
};

// A fixture of examples: a line "=== " with the example's intent, lines
// "expect: " with what its page holds, a line "missing: " naming a picture
// it shows that is not there, a line "not in the book: " with why the book
// of every example leaves it out, then its Markdown.
QList<Example> loadExamples(const QString& file)
{
    QList<Example> examples;
    QFile fixture(TestSupport::dataDir() + QStringLiteral("/tst_rawhtmlmarkdown/") + file);
    // A fixture that cannot be opened gives an empty list, which the size checks in the _data
    // slots then reject.
    if (!fixture.open(QIODevice::ReadOnly))
        return examples;
    // Splitting on \n leaves an empty last piece when the file ends with a newline. Like a blank
    // line, it adds a lone \n to the current example's Markdown.
    for (const QByteArray& line : fixture.readAll().split('\n')) {
        // Lines before the first "=== " header are dropped, as there is no example to attach them
        // to.
        if (line.startsWith("=== ")) {
            examples.append(Example { QString::fromUtf8(line.mid(4)), {}, {}, true, {} });
        } else if (!examples.isEmpty()) {
            Example& example = examples.last();
            // Header lines count only while markdown is still empty. After the first Markdown
            // line, a line starting "expect: " becomes part of the Markdown.
            if (example.markdown.isEmpty() && line.startsWith("expect: "))
                example.expected << QString::fromUtf8(line.mid(8));
            else if (example.markdown.isEmpty() && line.startsWith("missing: "))
                example.missing = QString::fromUtf8(line.mid(9));
            else if (example.markdown.isEmpty() && line.startsWith("not in the book: "))
                example.in_book = false;
            else
                example.markdown += line + '\n';
        }
    }
    return examples;
}

// The switches the job gives a Markdown file.
ReadingMarkdownFormat fileFormat()
{
    ReadingMarkdownFormat format;
    // keep_whitespace is the one switch changed from a default ReadingMarkdownFormat.
    format.keep_whitespace = true;
    return format;
}

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Why the text is not well-formed namespaced XML; empty when it is.
QString xmlProblem(const QString& text)
{
    // The reader processes namespaces by default, so an undeclared prefix also counts as a
    // problem.
    QXmlStreamReader reader(text);
    // Once an error is set, atEnd turns true, so the loop stops at the first problem.
    while (!reader.atEnd())
        reader.readNext();
    if (!reader.hasError())
        return QString();
    // Only the first error's message and line are given.
    return QStringLiteral("%1 at line %2").arg(reader.errorString()).arg(reader.lineNumber());
}

// Reports are Warnings at most, but for the Error that names a picture which
// is not there, with the chapter and the line; that one must come when
// missing is set.
QString reportProblem(const QList<QPair<Document::ReportLevel, QString>>& reports, const QString& missing,
                      const QString& chapter)
{
    // With nothing expected missing, named starts true and only the level check can fail.
    bool named = missing.isEmpty();
    // The path is put in native separators, such as backslashes on Windows, the form the report is
    // expected to use.
    const QString picture_error = QStringLiteral("Picture not found in %1, line ").arg(QDir::toNativeSeparators(chapter));
    for (const auto& report : reports) {
        // A report is the expected one only if it starts with this chapter's prefix and ends with
        // ": " and the picture's name. The line number between them is not checked.
        const bool missing_picture = !missing.isEmpty() && report.second.startsWith(picture_error)
                                     && report.second.endsWith(QStringLiteral(": ") + missing);
        named = named || missing_picture;
        // The first report above Warning that is not that picture report is returned as the
        // problem.
        if (report.first > Document::ReportLevel::Warning && !missing_picture)
            return report.second;
    }
    // If no report named the missing picture, that absence is the problem.
    return named ? QString() : QStringLiteral("no Error names ") + missing;
}

// Chapters whose raw HTML names ids: the text the page holding the
// reference must hold, and what no page may hold.
struct ReferenceCase
{
    const char* intent;
    QByteArray markdown;
    // Text the first page must hold once CRLF line ends are removed.
    QString kept;
    // Text no page may hold. When empty, nothing is dropped and no report about an unresolved name
    // is expected.
    QString gone;
};

QList<ReferenceCase> referenceCases()
{
    QByteArray blocks;
    // 150 paragraphs put the id and its reference far apart within one chapter.
    for (int k = 0; k < 150; ++k)
        blocks += "段落" + QByteArray::number(k) + "\n\n";
    // The first and last rows expect the attribute dropped: in the first, the id lies on the next
    // chapter's page; in the last, the label's for names a div, not a control. The other three
    // rows keep it.
    return {
        { "reference to an id of the next chapter's page",
          "<p aria-describedby=\"far\">見よ</p>\n\n# 次\n\n<p id=\"far\">注</p>\n", "<p>見よ</p>",
          "aria-describedby" },
        { "reference to an id many blocks later",
          "<p aria-describedby=\"late\">見よ</p>\n\n" + blocks + "<p id=\"late\">注</p>\n",
          "<p aria-describedby=\"late\">見よ</p>", QString() },
        { "reference to an id many blocks earlier",
          "<p id=\"early\" aria-describedby=\"early\">注</p>\n\n" + blocks + "<p aria-describedby=\"early\">見よ</p>\n",
          "<p aria-describedby=\"early\">見よ</p>", QString() },
        { "label for a control many blocks later",
          "<p><label for=\"q\">問</label></p>\n\n" + blocks + "<p><input id=\"q\"></p>\n", "<label for=\"q\">",
          QString() },
        { "label for what is no control",
          "<p><label for=\"d\">問</label></p>\n\n<div id=\"d\">x</div>\n", "<label>問</label>", "for=" },
    };
}

// Gives the Markdown's pic.png a real file to point at.
bool writePicture(const QString& path)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image.save(path, "PNG");
}

} // namespace

// Each slot gets a fresh worker from init, freed in cleanup. dir, holding pic.png and the chapter
// files, lasts the whole run.
class TestRawHtmlMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commonMarkExamples_data();
    void commonMarkExamples();
    void browserHtmlCases_data();
    void browserHtmlCases();
    void findingsAreReportedOncePerChapter();
    void bookOfEveryExample();
    void blockLinksMadeSpansStayValid_data();
    void blockLinksMadeSpansStayValid();
    void idsUniqueInALargeChapter();
    void referencesResolveOnTheirPage_data();
    void referencesResolveOnTheirPage();
    void bookOfReferences();
    void referenceToNothingHoldsBackLittle();

private:
    // Writes the chapter and makes its pages; the text of each page and the
    // reports.
    QStringList makePages(const QByteArray& markdown, QList<QPair<Document::ReportLevel, QString>>* reports);

    // chapter.md in here is rewritten by each makePages call.
    QTemporaryDir dir;
    // Owned by the test and made anew in init for every slot.
    EpubMakerThread* worker = nullptr;
    // Handed to the worker as its work directory; deleted in cleanup after the worker.
    QTemporaryDir* work = nullptr;
};

void TestRawHtmlMarkdown::initTestCase()
{
    QVERIFY(dir.isValid());
    // Chapters are written into the same dir, so pic.png sits beside every chapter that names it.
    QVERIFY(writePicture(dir.filePath(QStringLiteral("pic.png"))));
}

void TestRawHtmlMarkdown::init()
{
    worker = new EpubMakerThread;
    worker->setLanguage(QStringLiteral("ja"));
    worker->setTitle(QStringLiteral("Book"), QString());
    worker->setMarkdownFormat(fileFormat());
    worker->setEnableHyperLink(true);
    work = new QTemporaryDir;
    QVERIFY(work->isValid());
    // makePages reads the pages from under item_folder, so the run state is pointed into work and
    // its subfolders are made before the slot runs.
    runOf(*worker).work_dir = work;
    runOf(*worker).item_folder = work->path() + QStringLiteral("/output/item");
    for (const char* sub : { "xhtml", "image", "audio", "video", "style" })
        QVERIFY(QDir().mkpath(runOf(*worker).item_folder + QLatin1Char('/') + QLatin1String(sub)));
}

void TestRawHtmlMarkdown::cleanup()
{
    // work_dir is cleared before the worker is deleted, and work is freed last, so the worker is
    // not destroyed while pointing at a freed directory.
    runOf(*worker).work_dir = nullptr;
    delete worker;
    delete work;
}

QStringList TestRawHtmlMarkdown::makePages(const QByteArray& markdown,
                                           QList<QPair<Document::ReportLevel, QString>>* reports)
{
    const QString path = dir.filePath(QStringLiteral("chapter.md"));
    QFile file(path);
    // A failed open or short write gives a one-entry list naming the failure. That entry is not
    // XML, so the callers' page checks fail with it in view.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(markdown) != markdown.size())
        return { QStringLiteral("chapter not written") };
    file.close();
    // The spy is attached before makeTextPage so every report emitted while making the page is
    // caught; argument 0 is the level, 1 the text.
    QSignalSpy spy(worker, &EpubMakerThread::makeReportMessageOccurred);
    DocumentItem item;
    item.path = path;
    // A refused chapter also gives a one-entry marker list, and its reports are not collected.
    if (!worker->makeTextPage(item))
        return { QStringLiteral("chapter refused") };
    for (const QList<QVariant>& report : qAsConst(spy))
        reports->append(qMakePair(report.at(0).value<Document::ReportLevel>(), report.at(1).toString()));
    QStringList pages;
    const QDir xhtml(runOf(*worker).item_folder + QStringLiteral("/xhtml"));
    // Pages are read in file-name order, so pages.first() is the first page by name.
    for (const QString& name : xhtml.entryList(QDir::Files, QDir::Name))
        pages << readText(xhtml.filePath(name));
    return pages;
}

void TestRawHtmlMarkdown::commonMarkExamples_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("missing");
    const QList<Example> examples = loadExamples(QStringLiteral("commonmark.txt"));
    // The floor guards against a missing or truncated fixture, which would otherwise give no rows
    // and pass.
    QVERIFY(examples.size() > 70);
    for (const Example& example : examples)
        QTest::newRow(qPrintable(example.name)) << example.markdown << example.missing;
}

// Each example makes well-formed pages, with at most Warnings.
void TestRawHtmlMarkdown::commonMarkExamples()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, missing);
    QList<QPair<Document::ReportLevel, QString>> reports;
    const QStringList pages = makePages(markdown, &reports);
    QVERIFY(!pages.isEmpty());
    for (const QString& page : pages) {
        const QString problem = xmlProblem(page);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + QLatin1Char('\n') + page));
    }
    // The path must be the one makePages wrote, since the picture report is matched against it.
    const QString problem = reportProblem(reports, missing, dir.filePath(QStringLiteral("chapter.md")));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestRawHtmlMarkdown::browserHtmlCases_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("missing");
    const QList<Example> examples = loadExamples(QStringLiteral("cases.txt"));
    // The same floor, for the browser-case fixture.
    QVERIFY(examples.size() > 15);
    for (const Example& example : examples)
        QTest::newRow(qPrintable(example.name)) << example.markdown << example.expected << example.missing;
}

void TestRawHtmlMarkdown::browserHtmlCases()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QStringList, expected);
    QFETCH(QString, missing);
    QList<QPair<Document::ReportLevel, QString>> reports;
    const QStringList pages = makePages(markdown, &reports);
    // Each case must fit on one page, so expected text is looked for only there.
    QCOMPARE(pages.size(), 1);
    QVERIFY2(xmlProblem(pages.first()).isEmpty(), qPrintable(pages.first()));
    QString text = pages.first();
    // CRLF pairs are removed before matching, so an expected part may cross a line end the page
    // writes; a lone \n stays.
    text.remove(QLatin1String("\r\n"));
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(text));
    const QString problem = reportProblem(reports, missing, dir.filePath(QStringLiteral("chapter.md")));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestRawHtmlMarkdown::findingsAreReportedOncePerChapter()
{
    const QByteArray markdown = "# 章\n\n段落\n\n<font color=\"red\">一</font>\n\n<p onclick=\"x()\">二</p>\n\n"
                                "<font>三</font><br>\n\n<p onclick=\"y()\">四</p>\n";
    QList<QPair<Document::ReportLevel, QString>> reports;
    const QStringList pages = makePages(markdown, &reports);
    QCOMPARE(pages.size(), 1);
    QStringList raw;
    for (const auto& report : qAsConst(reports)) {
        // Only reports starting "Raw HTML" are counted, and each must be a Warning.
        if (report.second.startsWith(QLatin1String("Raw HTML"))) {
            QCOMPARE(report.first, Document::ReportLevel::Warning);
            raw << report.second;
        }
    }
    const QString chapter = QDir::toNativeSeparators(dir.filePath(QStringLiteral("chapter.md")));
    QCOMPARE(raw.size(), 2);
    QVERIFY2(raw.at(0).startsWith(QStringLiteral("Raw HTML in %1, line 5: ").arg(chapter))
                 && raw.at(0).contains(QLatin1String("<font>")),
             qPrintable(raw.join(QLatin1Char('\n'))));
    QVERIFY2(raw.at(1).startsWith(QStringLiteral("Raw HTML in %1, line 7: ").arg(chapter))
                 && raw.at(1).contains(QLatin1String("onclick")),
             qPrintable(raw.join(QLatin1Char('\n'))));
}

// Well-formed HTML makes the page made before raw HTML was read as HTML;
// then one book of every case and every CommonMark example,
// a chapter each, but those that show a picture that is not there and those
// with inline SVG or MathML: the package does not yet give such pages their
// "svg" and "mathml" properties.
void TestRawHtmlMarkdown::bookOfEveryExample()
{
    const QString data = TestSupport::dataDir() + QStringLiteral("/tst_rawhtmlmarkdown/");
    // Metadata for the command line, shared by both books built below.
    const QStringList information = { QStringLiteral("--title"), QStringLiteral("生のHTML"),
                                      QStringLiteral("--creator1"), QStringLiteral("著者"),
                                      QStringLiteral("--publisher"), QStringLiteral("出版社"),
                                      QStringLiteral("--language"), QStringLiteral("ja"),
                                      QStringLiteral("--enable-hyperlink") };
    {
        // The well-formed chapter must convert with no Raw HTML finding, and its first page must
        // match the stored page byte for byte.
        const QString book = dir.filePath(QStringLiteral("wellformed.epub"));
        const TestSupport::ProcessResult run = TestSupport::runCli(
            information + QStringList { QStringLiteral("--output"), book, data + QStringLiteral("wellformed.md") });
        QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(!run.out.contains(QLatin1String("Raw HTML")), qPrintable(run.out));
        QTemporaryDir unpacked;
        QVERIFY(DocumentReader::extractZip(book, unpacked.path()));
        QFile golden(data + QStringLiteral("wellformed.p-0001.xhtml"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QFile page(unpacked.path() + QStringLiteral("/item/xhtml/p-0001.xhtml"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), golden.readAll());
        TAVU_VERIFY_EPUBCHECK(book);
    }
    QStringList chapters;
    QList<Example> examples = loadExamples(QStringLiteral("cases.txt"));
    examples += loadExamples(QStringLiteral("commonmark.txt"));
    // Both fixtures share one index, cases first, so chapter names stay unique. Zero padding to
    // three digits, as in example-007.md, keeps the names in index order.
    for (int k = 0; k < examples.size(); ++k) {
        // Skipped examples leave gaps in the numbering.
        if (!examples.at(k).missing.isEmpty() || !examples.at(k).in_book)
            continue;
        const QString path = dir.filePath(QStringLiteral("example-%1.md").arg(k, 3, 10, QLatin1Char('0')));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(examples.at(k).markdown), qint64(examples.at(k).markdown.size()));
        chapters << path;
    }
    const QString book = dir.filePath(QStringLiteral("examples.epub"));
    const TestSupport::ProcessResult run =
        TestSupport::runCli(information + QStringList { QStringLiteral("--output"), book } + chapters);
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.out + run.err));
    TAVU_VERIFY_EPUBCHECK(book);

    QTemporaryDir unpacked;
    QVERIFY(DocumentReader::extractZip(book, unpacked.path()));
    const QDir xhtml(unpacked.path() + QStringLiteral("/item/xhtml"));
    // Beyond the package check, each page must also parse as namespaced XML.
    for (const QString& name : xhtml.entryList(QDir::Files, QDir::Name)) {
        const QString problem = xmlProblem(readText(xhtml.filePath(name)));
        QVERIFY2(problem.isEmpty(), qPrintable(name + QLatin1String(": ") + problem));
    }
}

void TestRawHtmlMarkdown::blockLinksMadeSpansStayValid_data()
{
    // A README's sponsor block as projects write it: a link around blocks.
    const QByteArray sponsor =
        "# Sponsors\n\nThanks to:\n\n"
        "<div align=\"center\">\n<p align=\"center\">\n"
        "<a href=\"%1\">\n<div>\n<img src=\"pic.png\" width=\"200\" alt=\"Sponsor\">\n</div>\n"
        "<b>Sponsor Name</b>\n<div>\n<sup>The best sponsor in the world</sup>\n</div>\n</a>\n"
        "<br>\n<br>\n<a href=\"https://example.org/other\"><img src=\"pic.png\" width=\"100\" alt=\"Other\"></a>\n"
        "<br>\n</p>\n</div>\n\nMore text.\n";
    // The block is built three ways: an outside link with hyperlinks off, the same link with
    // hyperlinks on, and a relative link to a page the book lacks. %1 is replaced in a copy each
    // time.
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<bool>("hyperlinks");
    QTest::newRow("sponsor block with hyperlinks off")
        << QByteArray(sponsor).replace("%1", "https://example.com/sponsor") << false;
    QTest::newRow("sponsor block with hyperlinks on")
        << QByteArray(sponsor).replace("%1", "https://example.com/sponsor") << true;
    QTest::newRow("sponsor block linking a page the book lacks")
        << QByteArray(sponsor).replace("%1", "sponsors/index.html") << true;
}

void TestRawHtmlMarkdown::blockLinksMadeSpansStayValid()
{
    QFETCH(QByteArray, markdown);
    QFETCH(bool, hyperlinks);
    const QString path = dir.filePath(QStringLiteral("sponsor.md"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(markdown), qint64(markdown.size()));
    file.close();
    QStringList arguments = { QStringLiteral("--title"), QStringLiteral("README"), QStringLiteral("--creator1"),
                              QStringLiteral("著者"), QStringLiteral("--publisher"), QStringLiteral("出版社"),
                              QStringLiteral("--language"), QStringLiteral("en") };
    if (hyperlinks)
        arguments << QStringLiteral("--enable-hyperlink");
    const QString book = dir.filePath(QStringLiteral("sponsor.epub"));
    const TestSupport::ProcessResult run =
        TestSupport::runCli(arguments + QStringList { QStringLiteral("--output"), book, path });
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.out + run.err));
    TAVU_VERIFY_EPUBCHECK(book);
    QTemporaryDir unpacked;
    QVERIFY(DocumentReader::extractZip(book, unpacked.path()));
    const QString page = readText(unpacked.path() + QStringLiteral("/item/xhtml/p-0001.xhtml"));
    // Nothing of the block is lost on the way.
    for (const char* words : { "Sponsor Name", "The best sponsor in the world", "More text." })
        QVERIFY2(page.contains(QLatin1String(words)), qPrintable(page));
    // Both images, the one inside the block link and the one in the plain link, must stay on the
    // page.
    QCOMPARE(page.count(QStringLiteral("<img ")), 2);
}

void TestRawHtmlMarkdown::idsUniqueInALargeChapter()
{
    // Well-formed, the chapter is read by the XML parser a run at a time; an
    // id kept in one run is taken in the runs after it.
    const HtmlReaderAccess small_runs(2048);
    QByteArray markdown;
    // Each of the 300 paragraphs carries the same id ide, so the repeats fall in runs after the
    // one that kept the first.
    for (int k = 0; k < 300; ++k)
        markdown += "段落" + QByteArray::number(k) + " <a id=\"ide\"></a> の文\n\n";
    QList<QPair<Document::ReportLevel, QString>> reports;
    const QStringList pages = makePages(markdown, &reports);
    QCOMPARE(pages.size(), 1);
    // Only one id="ide" may survive; none of the other 299 may carry it.
    QCOMPARE(pages.first().count(QStringLiteral("id=\"ide\"")), 1);
    // The last paragraph must still be there, so no run was cut off.
    QVERIFY(pages.first().contains(QStringLiteral("段落299")));
}

void TestRawHtmlMarkdown::referencesResolveOnTheirPage_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("gone");
    for (const ReferenceCase& row : referenceCases())
        QTest::newRow(row.intent) << row.markdown << row.kept << row.gone;
}

void TestRawHtmlMarkdown::referencesResolveOnTheirPage()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, kept);
    QFETCH(QString, gone);
    QList<QPair<Document::ReportLevel, QString>> reports;
    QStringList pages = makePages(markdown, &reports);
    QVERIFY(!pages.isEmpty());
    // CRLF pairs are removed from every page before the checks.
    for (QString& page : pages)
        page.remove(QLatin1String("\r\n"));
    // kept is looked for on the first page only, where each reference sits.
    QVERIFY2(pages.first().contains(kept), qPrintable(pages.first()));
    for (const QString& page : qAsConst(pages))
        QVERIFY2(gone.isEmpty() || !page.contains(gone), qPrintable(page));
    // What was left out is told, once.
    int told = 0;
    for (const auto& report : qAsConst(reports))
        told += report.second.contains(QLatin1String("names no element it may name on its page")) ? 1 : 0;
    // A dropped reference is reported exactly once; rows that keep everything must give no such
    // report.
    QCOMPARE(told, gone.isEmpty() ? 0 : 1);
}

void TestRawHtmlMarkdown::bookOfReferences()
{
    QStringList chapters;
    const QList<ReferenceCase> cases = referenceCases();
    for (int k = 0; k < cases.size(); ++k) {
        const QString path = dir.filePath(QStringLiteral("reference-%1.md").arg(k));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(cases.at(k).markdown), qint64(cases.at(k).markdown.size()));
        chapters << path;
    }
    const QString book = dir.filePath(QStringLiteral("references.epub"));
    // Every reference case becomes one chapter of a single book, built without --enable-hyperlink.
    const TestSupport::ProcessResult run = TestSupport::runCli(
        QStringList { QStringLiteral("--title"), QStringLiteral("参照"), QStringLiteral("--creator1"), QStringLiteral("著者"),
                      QStringLiteral("--publisher"), QStringLiteral("出版社"), QStringLiteral("--language"),
                      QStringLiteral("ja"), QStringLiteral("--output"), book }
        + chapters);
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.out + run.err));
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestRawHtmlMarkdown::referenceToNothingHoldsBackLittle()
{
    // The blocks after a reference to an id still to come are held back
    // until it comes; to one that never comes, for so many blocks only.
    QByteArray markdown = "<p aria-describedby=\"never\">見よ</p>\n\n";
    const int blocks = 3000;
    for (int k = 0; k < blocks; ++k)
        markdown += "段落" + QByteArray::number(k) + "\n\n";
    QList<QPair<Document::ReportLevel, QString>> reports;
    const QStringList pages = makePages(markdown, &reports);
    QCOMPARE(pages.size(), 1);
    // The reference to an id that never comes is dropped.
    QVERIFY(!pages.first().contains(QLatin1String("aria-describedby")));
    // The last of the 3000 paragraphs, 段落2999, must still reach the page.
    QVERIFY(pages.first().contains(QStringLiteral("段落2999")));
    // With 3000 blocks, the peak must stay below 1500, so far fewer than all the blocks after the
    // reference were carried at once.
    QVERIFY2(runOf(*worker).carried_nodes_peak < blocks / 2, qPrintable(QString::number(runOf(*worker).carried_nodes_peak)));
}

QTEST_GUILESS_MAIN(TestRawHtmlMarkdown)
#include "tst_rawhtmlmarkdown.moc"
