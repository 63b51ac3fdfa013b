// The conversion worker: its bookkeeping helpers, its error counter and the
// run driver's progress steps and per-row reports.
#include <QDir>
#include <QDomDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include "epub/epubmakerthread.h"
#include "job/documentitem.h"
#include "job/documentlistmodel.h"
#include "testsupport.h"
#include "workeraccess.h"

// Qt Test fixture that drives EpubMakerThread directly on the test thread. Each test checks a
// finished signal right after makeStart returns, which relies on the whole run finishing inside
// that call. The private slots run in the order they are declared.
class TestEpubMakerThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileNames_data();
    void fileNames();
    void tocItems_data();
    void tocItems();
    void pageItem();
    void headingTextFirstWins();
    void bookInformation();
    void textFlowDirection_data();
    void textFlowDirection();
    void bookLanguageTexts();
    void errorCounting_data();
    void errorCounting();
    void foldedErrorsStillCount();
    void repeatsToldWithTheirStep();
    void noContentList();
    void unknownRowStopsBeforePackaging();
    void imageRowReports_data();
    void imageRowReports();
    void pdfAndTocRowReports();
    void progressOfTwentyRows();
    void headingWithControlCharactersMakesValidBook();
    void outputNeverReplacesARow_data();
    void outputNeverReplacesARow();
    void sourceGoneBeforePackingFailsTheRun();
    void imageMapLeadsToRows_data();
    void imageMapLeadsToRows();
    void pageSidesFollowEveryPage_data();
    void pageSidesFollowEveryPage();
    void templateArchive();
    void templateStyleClasses_data();
    void templateStyleClasses();

private:
    // One captured signal, progress or report. Both kinds go into one list in arrival order, so a
    // test can check how report lines fall between progress steps; percent stays 0 for reports.
    struct Line {
        QString kind;  // "progress" or the report level's key
        uint percent;
        QString text;
    };
    // Runs one conversion and returns every progress and report line it emitted, in order.
    QList<Line> record(EpubMakerThread& worker, const DocumentListModel* list, const QString& output);
    // Keeps only the message texts, in order, for tests that search or compare lines without
    // caring about kind or percent.
    static QStringList texts(const QList<Line>& lines);

    // Scratch folder shared by every test for the fixture's lifetime, so tests that use it pick
    // distinct file names or remove a leftover first.
    QTemporaryDir tmp;
};

namespace {

using TestSupport::contentRow;

// Absolute path of the PNG fixture. initTestCase checks that it exists, so a missing file fails
// once there instead of in every picture test.
QString picture()
{
    return TestSupport::dataDir() + QStringLiteral("/tst_epubmakerthread/picture.png");
}

// The book information every run needs, an English book by one author.
void describeBook(EpubMakerThread& worker, const QString& title)
{
    worker.setTitle(title, QString());
    worker.addCreator(QStringLiteral("Author"), QString());
    worker.setPublisher(QStringLiteral("Press"), QString());
    worker.setLanguage(QStringLiteral("en"));
    // Empty identifier and modified values are not left empty: bookInformation shows they become a
    // generated UUID and a UTC timestamp.
    worker.setIdentifier(QString());
    worker.setModified(QString());
}

}

// Runs once before the first test. Every later test depends on the checks here: the scratch
// folder, the template found beside the program and the picture fixture.
void TestEpubMakerThread::initTestCase()
{
    QVERIFY(tmp.isValid());
    // Spies later read a Document::ReportLevel back with value<Document::ReportLevel>(), which
    // needs the type known to the meta-type system.
    Document::registerMetaTypes();
    QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
    QVERIFY(TestSupport::templateBesideProgram());
    QVERIFY(QFile::exists(picture()));
}

// The lambdas have no context object, so they run on the emitting thread. Here that is this
// thread, because makeStart is called directly.
QList<TestEpubMakerThread::Line> TestEpubMakerThread::record(EpubMakerThread& worker, const DocumentListModel* list,
                                                             const QString& output)
{
    QList<Line> lines;
    QMetaObject::Connection a = connect(&worker, &EpubMakerThread::makeProgressChanged,
                                        [&lines](uint percent, const QString& text) {
                                            lines.append({QStringLiteral("progress"), percent, text});
                                        });
    QMetaObject::Connection b = connect(&worker, &EpubMakerThread::makeReportMessageOccurred,
                                        [&lines](Document::ReportLevel level, const QString& text) {
                                            // The level becomes its enum key name, for example
                                            // Document::ReportLevel::Error gives "Error", which is
                                            // the string the tests compare kind against.
                                            lines.append({QString::fromLatin1(QMetaEnum::fromType<Document::ReportLevel>()
                                                                                      .valueToKey(int(level))),
                                                          0, text});
                                        });
    // Everything is recorded inside this call, because the run emits all its lines before
    // makeStart returns.
    worker.makeStart(list, output);
    // Disconnecting before returning stops any later emission from calling a lambda that holds a
    // reference to the local list being returned.
    disconnect(a);
    disconnect(b);
    return lines;
}

QStringList TestEpubMakerThread::texts(const QList<Line>& lines)
{
    QStringList out;
    for (const Line& line : lines)
        out << line.text;
    return out;
}

// Each row seeds the counter and expects two consecutive names. The first name uses the seeded
// value and the second uses value + 1, so a getter reads its counter before advancing it.
void TestEpubMakerThread::fileNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<uint>("counter");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Four-digit zero padding is a minimum width, not a limit: 9999 gives p-9999 and the next call
    // gives p-10000.
    QTest::newRow("first content page") << "page" << "" << 1u << "/xhtml/p-0001.xhtml" << "/xhtml/p-0002.xhtml";
    QTest::newRow("content page past four digits") << "page" << "" << 9999u << "/xhtml/p-9999.xhtml"
                                                   << "/xhtml/p-10000.xhtml";
    // The suffix is lower-cased in the name: "JPG" gives image-0001.jpg.
    QTest::newRow("image suffix lower-cased") << "image" << "JPG" << 1u << "/image/image-0001.jpg"
                                              << "/image/image-0002.jpg";
    QTest::newRow("audio") << "audio" << "mp3" << 7u << "/audio/audio-0007.mp3" << "/audio/audio-0008.mp3";
    QTest::newRow("video") << "video" << "Mp4" << 12u << "/video/video-0012.mp4" << "/video/video-0013.mp4";
}

void TestEpubMakerThread::fileNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, suffix);
    QFETCH(uint, counter);
    QFETCH(QString, first);
    QFETCH(QString, second);
    EpubMakerThread worker;
    // Picks the getter for the row's kind. Each getter builds a path under its own folder from its
    // own counter.
    auto next = [&]() {
        if (kind == QLatin1String("page"))
            return worker.getNextContentPageFile();
        if (kind == QLatin1String("image"))
            return worker.getNextImaegFile(suffix);
        if (kind == QLatin1String("audio"))
            return worker.getNextAudioFile(suffix);
        return worker.getNextVideoFile(suffix);
    };
    // Sets all four counters to the same value so one table row serves every kind, whichever
    // getter the lambda calls.
    runOf(worker).page_counter = runOf(worker).image_counter = runOf(worker).audio_counter = runOf(worker).video_counter = counter;
    QCOMPARE(next(), first);
    // A second call proves the counter advanced by exactly one.
    QCOMPARE(next(), second);
}

// Stored values after appendTocItem: the leading slash is dropped, the level is clamped into 1..6,
// and control characters become spaces.
void TestEpubMakerThread::tocItems_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("level");
    QTest::addColumn<QString>("storedFile");
    QTest::addColumn<QString>("storedText");
    QTest::addColumn<uint>("storedLevel");
    QTest::newRow("leading slash dropped") << "/xhtml/p-0002.xhtml" << "Chapter" << 2u << "xhtml/p-0002.xhtml"
                                           << "Chapter" << 2u;
    QTest::newRow("level zero becomes one") << "xhtml/p-0003.xhtml" << "A" << 0u << "xhtml/p-0003.xhtml" << "A" << 1u;
    QTest::newRow("level nine becomes six") << "/xhtml/p-0004.xhtml" << "B" << 9u << "xhtml/p-0004.xhtml" << "B" << 6u;
    // The characters 0x01 and 0x1b each become one space, while a tab passes through, as the
    // stored "a b c\td" shows.
    QTest::newRow("control character in a heading")
            << "/xhtml/p-0005.xhtml" << QStringLiteral("a\x01" "b\x1b" "c\td") << 1u << "xhtml/p-0005.xhtml"
            << "a b c\td" << 1u;
}

void TestEpubMakerThread::tocItems()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(uint, level);
    QFETCH(QString, storedFile);
    QFETCH(QString, storedText);
    QFETCH(uint, storedLevel);
    EpubMakerThread worker;
    // The anchor and the hide flag are passed through unchanged, as the last two checks show.
    worker.appendTocItem(file, text, level, QStringLiteral("TOC0001"), true);
    QCOMPARE(runOf(worker).toc_list.size(), 1);
    const TocItem& item = runOf(worker).toc_list.first();
    QCOMPARE(item.file, storedFile);
    QCOMPARE(item.text, storedText);
    QCOMPARE(item.level, storedLevel);
    QCOMPARE(item.anchor, QStringLiteral("TOC0001"));
    QCOMPARE(item.hide_on_toc_page, true);
}

// Page items share the TocItem type with contents entries but go into page_list. pageIndex reports
// how many have been added.
void TestEpubMakerThread::pageItem()
{
    EpubMakerThread worker;
    QCOMPARE(worker.pageIndex(), 0);
    // The number 12 is stored as the string "12", the label "xii" goes into text, and the level is
    // always 1.
    worker.appendPageItem(QStringLiteral("/xhtml/p-0007.xhtml"), 12, QStringLiteral("xii"));
    QCOMPARE(worker.pageIndex(), 1);
    const TocItem& item = runOf(worker).page_list.first();
    QCOMPARE(item.file, QStringLiteral("xhtml/p-0007.xhtml"));
    QCOMPARE(item.page_number, QStringLiteral("12"));
    QCOMPARE(item.text, QStringLiteral("xii"));
    QCOMPARE(item.level, 1u);
}

// Only the first non-empty heading text recorded for a path is kept. Empty texts and an empty path
// are ignored, so the hash ends with one entry.
void TestEpubMakerThread::headingTextFirstWins()
{
    EpubMakerThread worker;
    worker.saveHeadingTextHash(QStringLiteral("/a.txt"), QString());
    worker.saveHeadingTextHash(QStringLiteral("/a.txt"), QStringLiteral("First"));
    worker.saveHeadingTextHash(QStringLiteral("/a.txt"), QStringLiteral("Second"));
    worker.saveHeadingTextHash(QString(), QStringLiteral("No path"));
    QCOMPARE(runOf(worker).heading_text_hash.size(), 1);
    QCOMPARE(runOf(worker).heading_text_hash.value(QStringLiteral("/a.txt")), QStringLiteral("First"));
}

void TestEpubMakerThread::bookInformation()
{
    EpubMakerThread worker;
    // An empty language falls back to "ja".
    worker.setLanguage(QString());
    QCOMPARE(worker.language(), QStringLiteral("ja"));
    worker.setIdentifier(QString());
    // The generated identifier has the lowercase hex UUID form 8-4-4-4-12.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                     .match(worker.identifier()).hasMatch(),
             qPrintable(worker.identifier()));
    worker.setModified(QString());
    // The generated modified time has whole seconds and a Z suffix, as in 2024-01-02T03:04:05Z.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                     .match(bookInfoOf(worker).modified).hasMatch(),
             qPrintable(bookInfoOf(worker).modified));

    worker.setTitle(QStringLiteral("Title"), QStringLiteral("たいとる"));
    // An empty title is ignored together with its reading, so the earlier pair stays.
    worker.setTitle(QString(), QStringLiteral("ignored"));
    QCOMPARE(bookInfoOf(worker).title, QStringLiteral("Title"));
    QCOMPARE(bookInfoOf(worker).title_kana, QStringLiteral("たいとる"));

    // An empty creator is skipped with its reading, so the lists stay parallel.
    worker.addCreator(QStringLiteral("One"), QString());
    worker.addCreator(QString(), QStringLiteral("orphan"));
    worker.addCreator(QStringLiteral("Two"), QStringLiteral("つー"));
    QCOMPARE(bookInfoOf(worker).creators, QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    QCOMPARE(bookInfoOf(worker).creators_kana, QStringList({QString(), QStringLiteral("つー")}));

    // Nothing that XML forbids reaches the package document.
    worker.setPublisher(QStringLiteral("Press\x01" "Co"), QStringLiteral("\x1b"));
    QCOMPARE(bookInfoOf(worker).publisher, QStringLiteral("Press Co"));
    // A value made only of a control character becomes a single space rather than an empty string.
    QCOMPARE(bookInfoOf(worker).publisher_kana, QStringLiteral(" "));

    // clearBookInfo resets the fields it is checked on: the title, the creators and the text flow
    // direction, which goes back to None.
    worker.clearBookInfo();
    QCOMPARE(bookInfoOf(worker).title, QString());
    QVERIFY(bookInfoOf(worker).creators.isEmpty());
    QCOMPARE(bookInfoOf(worker).text_flow_direction, Document::TextFlowDirection::None);
}

// Resolution rule the rows check: a Vertical or Horizontal book setting wins over the document's,
// Auto or None defers to the document, and an Auto document follows page progression,
// right-to-left giving Vertical and left-to-right Horizontal.
void TestEpubMakerThread::textFlowDirection_data()
{
    using D = Document::TextFlowDirection;
    QTest::addColumn<int>("book");
    QTest::addColumn<int>("progression");
    QTest::addColumn<int>("document");
    QTest::addColumn<int>("result");
    const int rtl = int(PageProgressionDirection::RightToLeft);
    const int ltr = int(PageProgressionDirection::LeftToRight);
    // The enums are stored as ints in the table and cast back in the test.
    QTest::newRow("vertical book wins") << int(D::Vertical) << ltr << int(D::Horizontal) << int(D::Vertical);
    QTest::newRow("horizontal book wins") << int(D::Horizontal) << rtl << int(D::Vertical) << int(D::Horizontal);
    QTest::newRow("auto book keeps document") << int(D::Auto) << rtl << int(D::Vertical) << int(D::Vertical);
    QTest::newRow("auto document in right-to-left book") << int(D::Auto) << rtl << int(D::Auto) << int(D::Vertical);
    // A None book setting also defers: the Auto document resolves to Horizontal because
    // progression is left-to-right.
    QTest::newRow("auto document in left-to-right book") << int(D::None) << ltr << int(D::Auto) << int(D::Horizontal);
    // None on both sides resolves to None, whatever the progression.
    QTest::newRow("none stays none") << int(D::None) << rtl << int(D::None) << int(D::None);
}

void TestEpubMakerThread::textFlowDirection()
{
    QFETCH(int, book);
    QFETCH(int, progression);
    QFETCH(int, document);
    QFETCH(int, result);
    EpubMakerThread worker;
    worker.setTextFlowDirection(Document::TextFlowDirection(book));
    worker.setPageProgressionDirection(PageProgressionDirection(progression));
    QCOMPARE(int(worker.getTextFlowDirection(Document::TextFlowDirection(document))), result);
}

void TestEpubMakerThread::bookLanguageTexts()
{
    EpubMakerThread worker;
    worker.setLanguage(QStringLiteral("en"));
    // The contents title follows the book language: "en" gives "Contents".
    QCOMPARE(worker.getTocText(), QStringLiteral("Contents"));
    // tr2 returns its first argument for a "ja" book and its second otherwise.
    QCOMPARE(worker.tr2(QStringLiteral("目次"), QStringLiteral("Contents")), QStringLiteral("Contents"));
    worker.setLanguage(QStringLiteral("ja"));
    QCOMPARE(worker.tr2(QStringLiteral("目次"), QStringLiteral("Contents")), QStringLiteral("目次"));
    // A fresh worker's working folder is TavuTemp under the system temporary location.
    // unknownRowStopsBeforePackaging shows that a run moves it elsewhere.
    QCOMPARE(worker.getTempFolder(),
             QStringLiteral("%1/TavuTemp").arg(QStandardPaths::writableLocation(QStandardPaths::TempLocation)));
}

void TestEpubMakerThread::errorCounting_data()
{
    QTest::addColumn<bool>("elsewhere");
    // Worker and reports on the same thread.
    QTest::newRow("worker on the thread that reports") << false;
    // As in the desktop program, whose job listens from a thread of its own:
    // the count may not wait for an event loop.
    QTest::newRow("worker living on another thread, never started") << true;
}

// Checks which report levels the error count takes, that the count does not depend on event
// delivery, and that a run starts a new count.
void TestEpubMakerThread::errorCounting()
{
    QFETCH(bool, elsewhere);
    QThread thread;
    EpubMakerThread worker;
    // The thread is never started, so nothing queued to the worker would ever run. The count must
    // therefore change inside report itself.
    if (elsewhere)
        worker.moveToThread(&thread);
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    worker.report(Document::ReportLevel::Normal, QStringLiteral("fine"));
    worker.report(Document::ReportLevel::Warning, QStringLiteral("unresolved link"));
    // Normal and Warning reports leave the count at zero.
    QCOMPARE(worker.makingErrorCount(), 0);
    worker.report(Document::ReportLevel::Error, QStringLiteral("broken"));
    worker.report(Document::ReportLevel::Fatal, QStringLiteral("worse"));
    worker.report(Document::ReportLevel::Warning, QStringLiteral("later warning"));
    // Error and Fatal count one each and the later warning adds nothing. makingErrorMessage holds
    // the text of the last counted report.
    QCOMPARE(worker.makingErrorCount(), 2);
    QCOMPARE(worker.makingErrorMessage(), QStringLiteral("worse"));
    // Every report is emitted whatever its level, so all five reach the spy.
    QCOMPARE(reports.count(), 5);
    // Spy arguments are (level, text): at(1) is the text of the third report.
    QCOMPARE(reports.at(2).at(1).toString(), QStringLiteral("broken"));

    // A row no reader takes stops the run before packaging, counted as one
    // problem, with the line that sums it up.
    DocumentListModel list;
    const QString notes = tmp.filePath(QStringLiteral("counted.xyz"));
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("notes\n");
    file.close();
    list.append(contentRow(Document::ContentType::Unknown, notes));
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    const QString output = tmp.filePath(QStringLiteral("counted.epub"));
    // The same worker that already counted two errors: the result of 1 shows that makeStart starts
    // a new count.
    worker.makeStart(&list, output);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(worker.makingErrorCount(), 1);
    QCOMPARE(reports.last().at(1).toString(), QStringLiteral("Problems were found during the conversion."));
    // A failed run leaves no book at the output path.
    QVERIFY(!QFile::exists(output));
}

// The report folds a flood of errors into a few lines; the count still
// holds each error, and the lines that count them add none.
void TestEpubMakerThread::foldedErrorsStillCount()
{
    EpubMakerThread worker;
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    const QString missing = QStringLiteral("Picture file not found: /books/fig-%1.png");
    // With nothing recorded yet, this call emits no line, as the later count of exactly
    // shownPerKind shows.
    worker.tellRepeats();
    // shownPerKind + 50 errors of one kind, differing only by number. Only the first shownPerKind
    // are emitted and the rest are held back.
    for (int i = 1; i <= ReportDigest::shownPerKind + 50; ++i)
        worker.report(Document::ReportLevel::Error, missing.arg(i));
    // Three exact repeats of the first text add nothing to the emitted lines.
    for (int i = 0; i < 3; ++i)
        worker.report(Document::ReportLevel::Error, missing.arg(1));
    // The count still holds every error, folded or not.
    QCOMPARE(worker.makingErrorCount(), ReportDigest::shownPerKind + 50 + 3);
    QCOMPARE(reports.count(), ReportDigest::shownPerKind);
    // The second call emits the two summaries: the repeat count for the duplicated text, then how
    // many held-back lines there were, naming the first one not shown.
    worker.tellRepeats();
    // The summary lines are Error level, as the last check shows, yet they add nothing to the
    // count.
    QCOMPARE(worker.makingErrorCount(), ReportDigest::shownPerKind + 50 + 3);
    QCOMPARE(reports.count(), ReportDigest::shownPerKind + 2);
    QCOMPARE(reports.at(ReportDigest::shownPerKind).at(1).toString(),
             QStringLiteral("Repeated 3 more times: ") + missing.arg(1));
    QCOMPARE(reports.last().at(1).toString(), QStringLiteral("And 50 more like it: ") + missing.arg(101));
    QCOMPARE(reports.last().at(0).value<Document::ReportLevel>(), Document::ReportLevel::Error);
}

// What a step of the run repeated is told as the step ends, before the
// next step's progress line: a document's findings before the link pass,
// the link pass's before the navigation document.
void TestEpubMakerThread::repeatsToldWithTheirStep()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString chapter = dir.filePath(QStringLiteral("chapter.md"));
    QFile file(chapter);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Three web pictures on one line: one line met three times.
    file.write(QByteArray("# One\n\n") + QByteArray("![p](http://example.com/a.png) ").repeated(3) + "\n\n"
               + QByteArray("[gone](#nowhere)\n\n").repeated(5));
    file.close();
    DocumentListModel list;
    list.append(contentRow(Document::ContentType::Markdown, chapter));
    EpubMakerThread worker;
    describeBook(worker, QStringLiteral("Steps"));
    const QString output = dir.filePath(QStringLiteral("steps.epub"));
    // The chapter is a Markdown row, so the run produces one page, xhtml/p-0001.xhtml, which the
    // link message names.
    const QStringList lines = texts(record(worker, &list, output));
    // The picture finding names the source by its native path and line number.
    const QString picture = QStringLiteral("Image not taken into the book, its alt text is shown instead: "
                                           "http://example.com/a.png in %1, line 3")
                                    .arg(QDir::toNativeSeparators(chapter));
    const QString link = QStringLiteral("Found invalid link: \"gone\" to #nowhere (xhtml/p-0001.xhtml)");
    const QStringList order = {picture, QStringLiteral("Repeated 2 more times: ") + picture,
                               QStringLiteral("Updating bookmark link..."), link,
                               QStringLiteral("Repeated 4 more times: ") + link,
                               QStringLiteral("Making item/navigation-documents.xhtml...")};
    // Each expected line must come after the one before. A missing line gives -1 from indexOf,
    // which never beats at, whose first value is also -1.
    int at = -1;
    for (const QString& line : order) {
        const int next = lines.indexOf(line);
        QVERIFY2(next > at, qPrintable(line + QStringLiteral("\n---\n") + lines.join(QLatin1Char('\n'))));
        at = next;
    }
    // The repeated link finding is emitted once and the other four are folded into the "Repeated 4
    // more times" line.
    QCOMPARE(lines.count(link), 1);
    QCOMPARE(lines.last(), QStringLiteral("Complete"));
    // The finished book is also run through the EPUB checker macro from the test support code.
    TAVU_VERIFY_EPUBCHECK(output);
}

// With no content list, the run stops with one report and no progress line.
void TestEpubMakerThread::noContentList()
{
    EpubMakerThread worker;
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    const QList<Line> lines = record(worker, nullptr, tmp.path() + QStringLiteral("/none.epub"));
    QCOMPARE(lines.size(), 1);
    // The level is Error although the text starts with "Fatal :".
    QCOMPARE(lines.first().kind, QStringLiteral("Error"));
    QCOMPARE(lines.first().text, QStringLiteral("Fatal : The content is empty."));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // That single report counts as the run's one error.
    QCOMPARE(worker.makingErrorCount(), 1);
}

void TestEpubMakerThread::unknownRowStopsBeforePackaging()
{
    DocumentListModel list;
    const QString path = tmp.path() + QStringLiteral("/notes.xyz");
    QFile notes(path);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("notes\n");
    notes.close();
    list.append(contentRow(Document::ContentType::Unknown, path));
    EpubMakerThread worker;
    // An error reported before the run, which the run's own count must not include.
    worker.report(Document::ReportLevel::Error, QStringLiteral("left over from before"));
    QString folder;
    // The working folder exists during the mimetype step, so its name is captured then, to check
    // afterwards that the run removed it.
    connect(&worker, &EpubMakerThread::makeProgressChanged, this, [&](uint, const QString& text) {
        if (text == QLatin1String("Making mimetype file..."))
            folder = worker.getTempFolder();
    });
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    const QString output = tmp.path() + QStringLiteral("/unknown.epub");
    const QList<Line> lines = record(worker, &list, output);

    // N = 1: percent = step * 100 / 12.
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("progress 0"), QStringLiteral("Start...")},
        {QStringLiteral("progress 0"), QStringLiteral("Making temporary folder...")},
        {QStringLiteral("progress 8"), QStringLiteral("Making mimetype file...")},
        {QStringLiteral("progress 16"), QStringLiteral("Making META-INF/container.xml...")},
        {QStringLiteral("progress 25"), QStringLiteral("Start convert... : ") + path},
        {QStringLiteral("Normal"), QStringLiteral("Heading level : 0")},
        {QStringLiteral("Normal"), QStringLiteral("Image handling : None")},
        {QStringLiteral("Error"), QStringLiteral("Cannot convert : %1 : it cannot be read, no reader takes files of this kind.")
                                          .arg(path)},
        {QStringLiteral("Error"), QStringLiteral("Problems were found during the conversion.")},
    };
    // Each line is rendered as "kind | text", with the percent added to progress lines, so the
    // whole sequence can be compared as one list.
    QStringList got;
    for (const Line& line : lines)
        got << (line.kind == QLatin1String("progress") ? QStringLiteral("progress %1").arg(line.percent) : line.kind)
                        + QStringLiteral(" | ") + line.text;
    QStringList want;
    for (const auto& pair : expected)
        want << pair.first + QStringLiteral(" | ") + pair.second;
    // An exact comparison, so no packaging or archiving line may appear after the summary.
    QCOMPARE(got, want);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    // One problem: the line that sums it up is not counted again, and the
    // last error named is the problem itself.
    QCOMPARE(worker.makingErrorCount(), 1);
    QCOMPARE(worker.makingErrorMessage(),
             QStringLiteral("Cannot convert : %1 : it cannot be read, no reader takes files of this kind.").arg(path));
    QVERIFY(!QFile::exists(output));
    // The working folder goes with the run.
    QVERIFY(!folder.isEmpty());
    QVERIFY(!QDir(folder).exists());
    // After the run the worker names a different working folder from the one it removed.
    QVERIFY(worker.getTempFolder() != folder);
    // The cover pointer is cleared when the run ends.
    QCOMPARE(runOf(worker).cover_item, nullptr);
}

void TestEpubMakerThread::imageRowReports_data()
{
    QTest::addColumn<bool>("prePaginated");
    // Empty for a pre-paginated book.
    QTest::addColumn<QString>("fate");  // follows each area's line

    QTest::newRow("pre-paginated book keeps its areas") << true << QString();
    QTest::newRow("reflowable book leaves its areas out, and says so")
            << false << QStringLiteral(" : left out, as the book is not pre-paginated");
}

void TestEpubMakerThread::imageRowReports()
{
    QFETCH(bool, prePaginated);
    QFETCH(QString, fate);
    DocumentListModel list;
    DocumentItem image = contentRow(Document::ContentType::Image, picture());
    image.heading_level = 2;
    image.heading_text = QStringLiteral("Map page");
    image.image_handling = Document::ImageHandlingType::Fix;
    // A QRect built from two corners includes both, so (10,20)-(109,69) is 100 wide and 50 high,
    // reported as (10, 20, 100, 50).
    image.image_map.append({QRect(QPoint(10, 20), QPoint(109, 69)), QStringLiteral("next.png")});
    // The same corner twice gives a 1 by 1 area, reported as (0, 0, 1, 1).
    image.image_map.append({QRect(QPoint(0, 0), QPoint(0, 0)), QStringLiteral("dot.png")});
    list.append(image);
    EpubMakerThread worker;
    worker.setBookLayout(prePaginated ? Document::BookLayout::PrePaginated : Document::BookLayout::Reflowable);
    const QStringList lines = texts(record(worker, &list, tmp.path() + QStringLiteral("/image.epub")));
    // The row's start line is preceded by the run's own steps, so its index is above zero.
    const int at = lines.indexOf(QStringLiteral("Start convert... : ") + picture());
    QVERIFY(at > 0);
    const QStringList expected = {
        QStringLiteral("Cover : no"),
        QStringLiteral("Heading level : 2"),
        QStringLiteral("Heading text : Map page"),
        QStringLiteral("Image handling : Fix"),
        QStringLiteral("Image map : (10, 20, 100, 50) : next.png") + fate,
        QStringLiteral("Image map : (0, 0, 1, 1) : dot.png") + fate,
    };
    // The six lines right after the start line are the row's settings in this order. The fate
    // suffix appears only on image-map lines.
    QCOMPARE(lines.mid(at + 1, expected.size()), expected);
    // Exactly one page-side line follows the row's start, whichever side the layout gives.
    QVERIFY(lines.mid(at).filter(QRegularExpression(QStringLiteral("^Page spread : (Center|Left|Right)$"))).size() == 1);
    // The heading text is recorded under the picture's own path.
    QCOMPARE(runOf(worker).heading_text_hash.value(picture()), QStringLiteral("Map page"));
}

void TestEpubMakerThread::pdfAndTocRowReports()
{
    DocumentListModel list;
    DocumentItem toc = contentRow(Document::ContentType::Toc, QStringLiteral("Toc"));
    toc.toc_level = 3;
    list.append(toc);
    // The PDF does not exist, so its conversion fails and stops the run.
    DocumentItem pdf = contentRow(Document::ContentType::Pdf, tmp.path() + QStringLiteral("/missing.pdf"));
    pdf.is_cover = true;
    pdf.first_page_position = Document::FirstPagePosition::Even;
    list.append(pdf);
    EpubMakerThread worker;
    worker.setLanguage(QStringLiteral("en"));
    const QStringList lines = texts(record(worker, &list, tmp.path() + QStringLiteral("/pdf.epub")));
    // The contents row reports only its level, and the next line is already the PDF row's start.
    QCOMPARE(lines.mid(lines.indexOf(QStringLiteral("Converting the contents page...")) + 1, 2),
             QStringList({QStringLiteral("Contents level : 3"), QStringLiteral("Start convert... : ") + pdf.path}));
    // The PDF row reports the cover flag as "yes" and its first-page position.
    QCOMPARE(lines.mid(lines.indexOf(QStringLiteral("Start convert... : ") + pdf.path) + 1, 2),
             QStringList({QStringLiteral("Cover : yes"), QStringLiteral("First page position : Even")}));
    // The contents page keeps its place in the book but is not listed on itself.
    QVERIFY(!runOf(worker).toc_list.isEmpty());
    // The contents page takes the first page file and lists itself with level 1 and the hide flag
    // set, so it does not appear on itself.
    QCOMPARE(runOf(worker).toc_list.first().file, QStringLiteral("xhtml/p-0001.xhtml"));
    QCOMPARE(runOf(worker).toc_list.first().text, QStringLiteral("Contents"));
    QCOMPARE(runOf(worker).toc_list.first().level, 1u);
    QCOMPARE(runOf(worker).toc_list.first().hide_on_toc_page, true);
    // The PDF cannot be read: the page writer's error stops the run.
    QVERIFY(worker.makingErrorCount() > 0);
    // The failed PDF stops the run before archiving.
    QVERIFY(!lines.contains(QStringLiteral("Archiving file...")));
}

// Traced with 20 rows, percent is step * 100 / 31 with integer division, against 12 steps for one
// row. So there are 11 fixed steps plus one per row.
void TestEpubMakerThread::progressOfTwentyRows()
{
    DocumentListModel list;
    for (int i = 0; i < 20; i++)
        list.append(contentRow(Document::ContentType::Blank, QStringLiteral("Blank")));
    QCOMPARE(list.count(), 20);
    EpubMakerThread worker;
    describeBook(worker, QStringLiteral("Twenty blank pages"));
    // With a checker path set, the run reaches the file-format check step.
    worker.setEpubCheckerPath(TestSupport::epubcheckJar());
    const QString output = tmp.path() + QStringLiteral("/blank.epub");
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    const QList<Line> lines = record(worker, &list, output);

    // Percent per step text. A text emitted twice keeps its last percent.
    QHash<QString, uint> percent;
    QList<uint> rows;
    for (const Line& line : lines) {
        if (line.kind != QLatin1String("progress"))
            continue;
        // Row progress lines all share one text, so they are collected in order, one per row.
        if (line.text == QLatin1String("Converting a blank page..."))
            rows << line.percent;
        else
            percent.insert(line.text, line.percent);
    }
    QCOMPARE(rows.size(), 20);
    QCOMPARE(rows.first(), 9u);    // 3 * 100 / 31
    QCOMPARE(rows.last(), 70u);    // 22 * 100 / 31
    // Step 23: 2300 / 31 = 74.
    QCOMPARE(percent.value(QStringLiteral("Updating bookmark link...")), 74u);
    // Step 27: 2700 / 31 = 87.
    QCOMPARE(percent.value(QStringLiteral("Archiving file...")), 87u);
    QCOMPARE(percent.value(QStringLiteral("Checking file format...")), 90u);  // 28 * 100 / 31
    // This setup reaches no kindle conversion step.
    QVERIFY(!percent.contains(QStringLiteral("Converting file format to kindle store...")));
    // No progress line reaches 100; the last step is 30 * 100 / 31 = 96 at most.
    for (const Line& line : lines)
        QVERIFY2(line.percent < 100, qPrintable(line.text));
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().first().toBool(), qPrintable(texts(lines).join(QLatin1Char('\n'))));
    QCOMPARE(texts(lines).last(), QStringLiteral("Complete"));
    TAVU_VERIFY_EPUBCHECK(output);
}

void TestEpubMakerThread::headingWithControlCharactersMakesValidBook()
{
    DocumentListModel list;
    DocumentItem image = contentRow(Document::ContentType::Image, picture());
    image.heading_level = 1;
    // Two control characters in a row become two spaces: "Map  page".
    image.heading_text = QStringLiteral("Map\x01\x1b" "page");
    list.append(image);
    EpubMakerThread worker;
    describeBook(worker, QStringLiteral("Controls"));
    worker.setEpubCheckerPath(TestSupport::epubcheckJar());
    const QString output = tmp.path() + QStringLiteral("/controls.epub");
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    const QStringList lines = texts(record(worker, &list, output));
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().first().toBool(), qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(runOf(worker).heading_text_hash.value(picture()), QStringLiteral("Map  page"));
    // No contents entry keeps either control character, so the navigation document and the package
    // stay valid XML.
    for (const TocItem& item : runOf(worker).toc_list)
        QVERIFY2(!item.text.contains(QChar(0x01)) && !item.text.contains(QChar(0x1b)), qPrintable(item.text));
    TAVU_VERIFY_EPUBCHECK(output);
}

void TestEpubMakerThread::outputNeverReplacesARow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    // A PDF row left without heading text, as contentRow creates it.
    QTest::newRow("pdf row without heading text") << int(Document::ContentType::Pdf) << QStringLiteral("row.pdf");
    QTest::newRow("plain-text row") << int(Document::ContentType::Text) << QStringLiteral("row.txt");
    QTest::newRow("picture row") << int(Document::ContentType::Image) << QStringLiteral("row.png");
}

// Asked to write the book over one of its own rows, the run refuses and the
// row's file stays as it was.
void TestEpubMakerThread::outputNeverReplacesARow()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    const QString path = tmp.path() + QStringLiteral("/") + name;
    // Removes a file left by an earlier row of the table, since the scratch folder is shared.
    QFile::remove(path);
    if (type == int(Document::ContentType::Pdf)) {
        // The painter is destroyed before the writer, which ends the page and writes the PDF when
        // the block closes.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("page"));
    } else if (type == int(Document::ContentType::Text)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file closes when the block ends, before its bytes are read below.
        file.write("plain line\n");
    } else {
        QVERIFY(QFile::copy(picture(), path));
    }
    QFile before_file(path);
    QVERIFY(before_file.open(QIODevice::ReadOnly));
    // Bytes captured before the run, to prove later that the run left the file untouched.
    const QByteArray before = before_file.readAll();
    before_file.close();
    QVERIFY(!before.isEmpty());

    DocumentListModel list;
    list.append(contentRow(Document::ContentType(type), path));
    EpubMakerThread worker;
    worker.setLanguage(QStringLiteral("en"));
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    // The output path is the row's own file.
    const QList<Line> lines = record(worker, &list, path);
    QStringList errors;
    for (const Line& line : lines) {
        if (line.kind == QLatin1String("Error"))
            errors << line.text;
    }
    // Said once, and only that: the folder is fine, the path is not.
    QVERIFY2(!errors.isEmpty(), "no error reported");
    // The last error names the clashing path. The check below shows it is not followed by a
    // general write failure.
    QCOMPARE(errors.last(), QStringLiteral("EPUB file path is one of the source files : ") + path);
    QVERIFY(errors.filter(QStringLiteral("The book could not be written")).isEmpty());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // The row's file is byte for byte as it was.
    QCOMPARE(after.readAll(), before);
}

// A picture row's file removed while the book is made: the run fails and
// names what the page lacks, rather than packing a book without it.
void TestEpubMakerThread::sourceGoneBeforePackingFailsTheRun()
{
    const QString path = tmp.path() + QStringLiteral("/vanishing.png");
    QFile::remove(path);
    QVERIFY(QFile::copy(picture(), path));
    DocumentListModel list;
    list.append(contentRow(Document::ContentType::Image, path));
    EpubMakerThread worker;
    worker.setLanguage(QStringLiteral("en"));
    // The picture is deleted at the link-update step, after its page was made and before the book
    // is packed.
    connect(&worker, &EpubMakerThread::makeProgressChanged, this, [&path](uint, const QString& text) {
        if (text == QLatin1String("Updating bookmark link..."))
            QFile::remove(path);
    });
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    const QString output = tmp.path() + QStringLiteral("/vanishing.epub");
    QStringList errors;
    for (const Line& line : record(worker, &list, output)) {
        if (line.kind == QLatin1String("Error"))
            errors << line.text;
    }
    // The only error names the packaged path and the page that refers to it. No other failure is
    // reported.
    QCOMPARE(errors, QStringList{QStringLiteral("A page refers to a file the book does not hold: "
                                                "image/image-0001.png (xhtml/p-0001.xhtml)")});
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!QFile::exists(output));
}

void TestEpubMakerThread::imageMapLeadsToRows_data()
{
    QTest::addColumn<QString>("target");  // the row an area of the picture links to
    QTest::addColumn<QString>("title");   // the area's title once linked, empty: it leads nowhere

    QTest::newRow("text row with a heading") << "text" << "Chapter one";
    QTest::newRow("Markdown row that begins with a picture of its own page") << "markdown" << "Chapter one";
    QTest::newRow("PDF row") << "pdf" << "Chapter one";
    QTest::newRow("file that is no row of the book") << "none" << "";
}

// An image-map area of a fixed-layout picture links to the first page of
// the row it names, whatever kind of row; only a target without a page is
// reported.
void TestEpubMakerThread::imageMapLeadsToRows()
{
    QFETCH(QString, target);
    QFETCH(QString, title);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    if (target == QLatin1String("pdf")) {
        path = dir.filePath(QStringLiteral("chapter.pdf"));
        // A two-page gray PDF, so its row spans more than one page.
        QVERIFY(TestSupport::writePdf(path, {QSizeF(300, 400), QSizeF(300, 400)}, Qt::gray));
    } else {
        path = dir.filePath(target == QLatin1String("markdown") ? QStringLiteral("chapter.md")
                                                                : QStringLiteral("chapter.txt"));
        // figure.png is the picture the Markdown row opens with. The text row never refers to it.
        QVERIFY(QFile::copy(picture(), dir.filePath(QStringLiteral("figure.png"))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(target == QLatin1String("markdown") ? "![figure](figure.png)\n\nThe text.\n" : "The text.\n");
    }
    DocumentListModel list;
    DocumentItem map = contentRow(Document::ContentType::Image, picture());
    // The area targets the second row by that row's source path.
    map.image_map.append({QRect(QPoint(10, 20), QPoint(109, 69)), path});
    list.append(map);
    // With target "none", no second row is added, so the area's target is in no row of the book.
    if (target != QLatin1String("none")) {
        DocumentItem chapter = contentRow(target == QLatin1String("pdf")        ? Document::ContentType::Pdf
                                          : target == QLatin1String("markdown") ? Document::ContentType::Markdown
                                                                                : Document::ContentType::Text,
                                          path);
        chapter.heading_level = 1;
        chapter.heading_text = QStringLiteral("Chapter one");
        chapter.image_handling = Document::ImageHandlingType::Fix;
        list.append(chapter);
    }
    EpubMakerThread worker;
    describeBook(worker, QStringLiteral("Map"));
    worker.setBookLayout(Document::BookLayout::PrePaginated);
    const QString output = dir.filePath(QStringLiteral("map.epub"));
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    const QList<Line> lines = record(worker, &list, output);
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().first().toBool(), qPrintable(texts(lines).join(QLatin1Char('\n'))));

    QStringList warnings;
    for (const Line& line : lines) {
        if (line.kind == QLatin1String("Warning"))
            warnings << line.text;
    }
    // The picture's page, read from the finished book by its entry name.
    const QString page = QString::fromUtf8(TestSupport::readBook(output).value(QStringLiteral("item/xhtml/p-0001.xhtml")));
    if (title.isEmpty()) {
        QCOMPARE(warnings, QStringList{QStringLiteral("Found invalid link: \"link\" to %1 (xhtml/p-0001.xhtml)").arg(path)});
        // An area that leads nowhere keeps its anchor, titled "link" and without an href, and a
        // Warning names the target path.
        QVERIFY2(page.contains(QStringLiteral("<a xlink:title=\"link\">")), qPrintable(page));
    } else {
        QCOMPARE(warnings, QStringList());
        // The row's pages follow the picture's: its first is p-0002.
        QVERIFY2(page.contains(QStringLiteral("xlink:href=\"p-0002.xhtml\"")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("xlink:title=\"%1\"").arg(title)), qPrintable(page));
    }
    TAVU_VERIFY_EPUBCHECK(output);
}

void TestEpubMakerThread::pageSidesFollowEveryPage_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("spreads");
    QTest::addColumn<bool>("cover");  // a picture opens the book as its cover
    QTest::addColumn<int>("pdfPages");
    // Each expected page is written as a letter for its side (L, R or C) and a digit for its
    // spread.
    QTest::addColumn<Document::FirstPagePosition>("position");
    // Each page of the book in order: its side (Left, Right, Centre) and
    // the spread the preview shows it in.
    QTest::addColumn<QString>("pages");

    const auto odd = Document::FirstPagePosition::Odd;
    const auto even = Document::FirstPagePosition::Even;
    // A portrait picture, the PDF, a portrait picture, a landscape picture.
    QTest::newRow("one-page PDF, right to left, odd") << "right" << true << false << 1 << odd << "R0 L0 R1 L1";
    QTest::newRow("two-page PDF, right to left, odd") << "right" << true << false << 2 << odd << "R0 L0 R1 L1 R2";
    QTest::newRow("three-page PDF, right to left, odd")
            << "right" << true << false << 3 << odd << "R0 L0 R1 L1 R2 L2";
    // An even first-page position moves the PDF's first page to R1, leaving the first picture
    // alone in spread 0.
    QTest::newRow("two-page PDF, right to left, even") << "right" << true << false << 2 << even << "R0 R1 L1 R2 L2";
    // Left to right with an even position: picture L0, PDF L1, portrait R1, landscape L2.
    QTest::newRow("one-page PDF, left to right, even") << "left" << true << false << 1 << even << "L0 L1 R1 L2";
    QTest::newRow("two-page PDF, left to right, odd") << "left" << true << false << 2 << odd << "L0 R0 L1 R1 L2";
    QTest::newRow("three-page PDF, left to right, even")
            << "left" << true << false << 3 << even << "L0 L1 R1 L2 R2 L3";
    // After the cover an odd first page of a right-to-left book is a left page.
    QTest::newRow("two-page PDF after the cover, right to left, odd")
            << "right" << true << true << 2 << odd << "C0 L1 R2 L2 R3";
    // Without spreads every page is centred in a spread of its own.
    QTest::newRow("two-page PDF without spreads") << "right" << false << false << 2 << odd << "C0 C1 C2 C3 C4";
}

// A pre-paginated book of pictures with a PDF among them: every page stands
// opposite the page before it, the PDF's first page where its first-page
// position puts it, and the rows after the PDF go on from its last page. The
// content list shows each row on the side and in the spread the book gives
// its first page.
void TestEpubMakerThread::pageSidesFollowEveryPage()
{
    QFETCH(QString, direction);
    QFETCH(bool, spreads);
    QFETCH(bool, cover);
    QFETCH(int, pdfPages);
    QFETCH(Document::FirstPagePosition, position);
    QFETCH(QString, pages);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Writes a solid image of the given size and returns an empty path if saving fails, which the
    // check below catches.
    auto picture = [&dir](const QString& name, const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(name);
        return image.save(path) ? path : QString();
    };
    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    // The PDF gets pdfPages portrait pages of equal size.
    QVERIFY(TestSupport::writePdf(pdf, QVector<QSizeF>(pdfPages, QSizeF(300, 400)).toList(), Qt::gray));
    QList<DocumentItem> rows;
    rows << contentRow(Document::ContentType::Image, picture(QStringLiteral("portrait.png"), QSize(300, 400)));
    rows.first().is_cover = cover;
    rows << contentRow(Document::ContentType::Pdf, pdf);
    rows.last().first_page_position = position;
    rows << contentRow(Document::ContentType::Image, picture(QStringLiteral("portrait.jpg"), QSize(300, 400)));
    rows << contentRow(Document::ContentType::Image, picture(QStringLiteral("landscape.png"), QSize(400, 300)));
    for (const DocumentItem& row : qAsConst(rows))
        QVERIFY(!row.path.isEmpty());

    // Laid out as the command line lays it out: rows first, then the book's direction.
    DocumentListModel list;
    // Rows are laid out as they are appended, and only then are the direction and spreads set, as
    // the command line does.
    for (const DocumentItem& row : qAsConst(rows))
        QVERIFY(list.appendLaidOut(row));
    list.setPageProgressionDirection(direction);
    list.setAllowSpread(spreads);

    EpubMakerThread worker;
    describeBook(worker, QStringLiteral("Sides"));
    worker.setBookLayout(Document::BookLayout::PrePaginated);
    // The worker gets the same direction and spread setting as the list, set separately.
    worker.setPageProgressionDirection(direction == QLatin1String("right") ? PageProgressionDirection::RightToLeft
                                                                          : PageProgressionDirection::LeftToRight);
    worker.setAllowSpread(spreads);
    const QString output = dir.filePath(QStringLiteral("sides.epub"));
    QSignalSpy finished(&worker, &EpubMakerThread::makeFinished);
    const QList<Line> lines = record(worker, &list, output);
    QCOMPARE(finished.count(), 1);
    QVERIFY2(finished.first().first().toBool(), qPrintable(texts(lines).join(QLatin1Char('\n'))));
    TAVU_VERIFY_EPUBCHECK(output);

    // The sides the package gives the pages, in reading order.
    QDomDocument opf;
    // The package's itemref elements are in spine order, one per page.
    QVERIFY(opf.setContent(TestSupport::readBook(output).value(QStringLiteral("item/standard.opf"))));
    QString sides;
    const QDomNodeList refs = opf.elementsByTagName(QStringLiteral("itemref"));
    for (int i = 0; i < refs.size(); ++i) {
        const QString properties = refs.at(i).toElement().attribute(QStringLiteral("properties"));
        // A page-spread-left property gives L, page-spread-right gives R, and anything else gives
        // C.
        sides += properties.contains(QLatin1String("page-spread-left"))    ? QLatin1Char('L')
                 : properties.contains(QLatin1String("page-spread-right")) ? QLatin1Char('R')
                                                                           : QLatin1Char('C');
    }
    const QStringList expected = pages.split(QLatin1Char(' '));
    QString wanted;
    // Only the side letters are compared with the package. Spread numbers are checked through the
    // content list below.
    for (const QString& page : expected)
        wanted += page.at(0);
    QCOMPARE(sides, wanted);

    // Each row in the content list: the side and spread of its first page.
    QStringList shown;
    QStringList first_pages;
    // The index of each row's first page in the expected list. Row 1 is the PDF and spans pdfPages
    // pages; every other row spans one. For "R0 L0 R1 L1 R2" the rows start at R0, L0, L1 and R2.
    int page = 0;
    for (int row = 0; row < list.count(); ++row) {
        const auto side = Document::PageSpreadType(list.item(row, DocumentListModel::PageSpreadRole).toInt());
        shown << QStringLiteral("%1%2")
                         .arg(side == Document::PageSpreadType::Left    ? QLatin1Char('L')
                              : side == Document::PageSpreadType::Right ? QLatin1Char('R')
                                                                        : QLatin1Char('C'))
                         .arg(list.item(row, DocumentListModel::TypesSettingIndexRole).toInt());
        first_pages << expected.value(page);
        page += row == 1 ? pdfPages : 1;
    }
    QCOMPARE(shown, first_pages);
    // The page count is the last spread number plus one: "R2" gives 3.
    QCOMPARE(list.typesSettingPageCount(), expected.last().mid(1).toInt() + 1);

    // Rows added one by one to a list that knows the book's direction are
    // laid out the same, when the first row stands where it would once the
    // list is laid out again (it stands right until then).
    DocumentListModel appended;
    appended.setPageProgressionDirection(direction);
    appended.setAllowSpread(spreads);
    for (const DocumentItem& row : qAsConst(rows))
        QVERIFY(appended.appendLaidOut(row));
    // The test ends here when the first row stands differently, because only the already-laid-out
    // case is expected to match.
    if (appended.at(0).page_spread != list.at(0).page_spread)
        return;
    for (int row = 1; row < list.count(); ++row) {
        QCOMPARE(appended.at(row).page_spread, list.at(row).page_spread);
        QCOMPARE(appended.at(row).types_setting_index, list.at(row).types_setting_index);
    }
}

namespace {

// Returns the named entry's bytes, or an empty array when the entry is missing or cannot be
// opened.
QByteArray readEntry(QuaZip& zip, const QString& name)
{
    if (!zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

}

// Checks the template zip: the mimetype entry leads uncompressed, the expected folders are listed,
// and the style sheets are chained.
void TestEpubMakerThread::templateArchive()
{
    QuaZip zip(TestSupport::binDir() + QStringLiteral("/template.zip"));
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QStringList names;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        QVERIFY(zip.getCurrentFileInfo(&info));
        // Only the first entry is checked: it must be mimetype, with method 0, meaning no
        // compression.
        if (names.isEmpty()) {
            QCOMPARE(info.name, QStringLiteral("mimetype"));
            QCOMPARE(int(info.method), 0);  // stored
        }
        names << info.name;
    }
    for (const QString& name : names)
        QVERIFY2(name == QLatin1String("mimetype") || name.contains(QLatin1Char('/')), qPrintable(name));
    // Folder entries must themselves be listed in the archive.
    for (const char* folder : {"META-INF/", "item/", "item/xhtml/", "item/image/", "item/audio/", "item/video/",
                               "item/style/"})
        QVERIFY2(names.contains(QLatin1String(folder)), folder);
    // Nothing else the package document would have to list.
    for (const QString& name : names) {
        // Under item/, the only files are style sheets.
        if (name.startsWith(QLatin1String("item/")) && !name.endsWith(QLatin1Char('/')))
            QVERIFY2(name.startsWith(QLatin1String("item/style/")), qPrintable(name));
    }
    QCOMPARE(readEntry(zip, QStringLiteral("mimetype")), QByteArray("application/epub+zip"));
    const QByteArray container = readEntry(zip, QStringLiteral("META-INF/container.xml"));
    QVERIFY(container.contains("full-path=\"item/standard.opf\""));
    QVERIFY(container.contains("media-type=\"application/oebps-package+xml\""));
    // The tool's own sheet exists and is empty.
    QCOMPARE(readEntry(zip, QStringLiteral("item/style/style-tavu.css")), QByteArray());
    // The book sheet imports the tool's sheet straight after its charset line.
    QVERIFY(readEntry(zip, QStringLiteral("item/style/book-style.css"))
                    .startsWith("@charset \"UTF-8\";\n@import url(\"style-tavu.css\");"));
    // The fixed-layout sheet takes every rule, and so the generated classes, from the reflowable one.
    QVERIFY(readEntry(zip, QStringLiteral("item/style/book-style-prepaginated.css"))
                    .startsWith("@charset \"UTF-8\";\n@import url(\"book-style.css\");"));
}

// Each row names a class and one declaration its rule must contain.
void TestEpubMakerThread::templateStyleClasses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("declaration");
    QTest::newRow("horizontal page") << "hltr" << "-epub-writing-mode: horizontal-tb;";
    QTest::newRow("vertical page") << "vrtl" << "-epub-writing-mode: vertical-rl;";
    QTest::newRow("main division") << "main" << "margin: 0;";
    QTest::newRow("text body") << "p-text" << "margin: 0;";
    QTest::newRow("picture body") << "p-image" << "text-align: center;";
    QTest::newRow("cover body") << "p-cover" << "text-align: center;";
    QTest::newRow("contents body") << "p-toc" << "margin: 0;";
    QTest::newRow("large heading") << "oo-midashi" << "font-weight: bold;";
    QTest::newRow("middle heading") << "naka-midashi" << "font-weight: bold;";
    QTest::newRow("small heading") << "ko-midashi" << "font-weight: bold;";
    QTest::newRow("note") << "note" << "font-size: 75%;";
    QTest::newRow("note reference") << "noteref" << "text-decoration: none;";
    QTest::newRow("small note font") << "font-0em75" << "font-size: 0.75em;";
    QTest::newRow("bold") << "bold" << "font-weight: bold;";
    QTest::newRow("italic") << "italic" << "font-style: italic;";
    QTest::newRow("underline") << "em-line" << "text-decoration: underline;";
    QTest::newRow("strike") << "line-through" << "text-decoration: line-through;";
    QTest::newRow("subscript") << "sub" << "vertical-align: sub;";
    QTest::newRow("superscript") << "super" << "vertical-align: super;";
    QTest::newRow("tate-chu-yoko") << "tcy" << "text-combine-upright: all;";
    QTest::newRow("gothic") << "gfont" << "font-family: sans-serif;";
    QTest::newRow("circle dots") << "em-circle" << "-epub-text-emphasis-style: filled circle;";
    QTest::newRow("sesame dots") << "em-sesame" << "-epub-text-emphasis-style: filled sesame;";
    QTest::newRow("dots") << "em-dot" << "-epub-text-emphasis-style: filled dot;";
    QTest::newRow("left") << "align-left" << "text-align: left;";
    QTest::newRow("center") << "align-center" << "text-align: center;";
    QTest::newRow("right") << "align-right" << "text-align: right;";
    QTest::newRow("justify") << "align-justify" << "text-align: justify;";
    QTest::newRow("top") << "valign-top" << "vertical-align: top;";
    QTest::newRow("middle") << "valign-middle" << "vertical-align: middle;";
    QTest::newRow("bottom") << "valign-bottom" << "vertical-align: bottom;";
}

void TestEpubMakerThread::templateStyleClasses()
{
    QFETCH(QString, name);
    QFETCH(QString, declaration);
    QuaZip zip(TestSupport::binDir() + QStringLiteral("/template.zip"));
    QVERIFY(zip.open(QuaZip::mdUnzip));
    // A loop over a list holding one sheet.
    for (const char* sheet : {"item/style/book-style.css"}) {
        const QString css = QString::fromUtf8(readEntry(zip, QLatin1String(sheet)));
        // The rule block whose selector list names the class.
        const QRegularExpression rule(QStringLiteral("(^|[\\s,}])[a-z]*\\.%1(\\s|,)[^{]*\\{([^}]*)\\}")
                                              .arg(QRegularExpression::escape(name)));
        const QRegularExpressionMatch match = rule.match(css);
        QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("%1 has no rule for .%2").arg(sheet, name)));
        // The declaration only has to appear somewhere inside the block.
        QVERIFY2(match.captured(3).contains(declaration), qPrintable(match.captured(3)));
    }
}

// Creates the application object and runs every private slot as a test.
QTEST_MAIN(TestEpubMakerThread)
#include "tst_epubmakerthread.moc"
