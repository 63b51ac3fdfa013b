// The native side of the graphical program: the thumbnail provider, the
// choice of the control style, the job's graphical progress and end slots,
// and the interface translation.
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <vector>

#include "gui/guistartup.h"
#include "gui/thumbnailprovider.h"
#include "guitestsupport.h"
#include "job/epubmaker.h"
#include "testsupport.h"

// Exercises the startup helpers, the thumbnail provider and EpubMaker's graphical slots; the
// thumbnail rows name pictures that initTestCase writes into tmp.
class TestGuiStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void thumbnail_data();
    void thumbnail();
    void style_data();
    void style();
    void launchStyle_data();
    void launchStyle();
    void progress_data();
    void progress();
    void runWithoutErrorsCompletes();
    void failureWithoutCountedErrorIsAFailure();
    void failedRunShowsItsLastError();
    void reportLinesKeepTheirLevel();
    void translationHoldsInterfaceTextsOnly();
    void interfaceTextsSpelledAndTranslated_data();
    void interfaceTextsSpelledAndTranslated();
    void translatorsFollowTheSystemLocale();
    void windowSpeaksJapanese();

private:
    // Removed with the test object; each thumbnail row's file name is resolved inside it.
    QTemporaryDir tmp;
};

void TestGuiStartup::initTestCase()
{
    QVERIFY(tmp.isValid());
    // A 1000 x 500 landscape: in the 200 x 120 box the width sets the scale, 200 / 1000 = 0.2.
    QVERIFY(GuiTest::writePng(tmp.filePath(QStringLiteral("wide.png")), QSize(1000, 500), Qt::red));
    // A picture whose suffix lies: the reader goes by the contents.
    QVERIFY(GuiTest::writePng(tmp.filePath(QStringLiteral("tall.jpg")), QSize(300, 600), Qt::blue));
    // The name holds %, #, a space and Japanese, so the encoded row checks that the provider
    // decodes the whole id.
    QVERIFY(GuiTest::writePng(tmp.filePath(QStringLiteral("100% #1 表紙.png")), QSize(400, 200), Qt::green));

    // A phone's portrait photo: stored 300 x 100, turned a quarter by its EXIF orientation.
    QFile turned(tmp.filePath(QStringLiteral("turned.jpg")));
    QVERIFY(turned.open(QIODevice::WriteOnly));
    // The orientation value 6 turns the picture a quarter, so read as shown it is 100 wide and 300
    // tall.
    QVERIFY(turned.write(TestSupport::jpegTurned(TestSupport::greyJpeg(QSize(300, 100)), 6)) > 0);
    turned.close();

    // A JPEG of a few bytes whose frame header declares 60000 x 60000.
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QVERIFY(small.save(tmp.filePath(QStringLiteral("huge.jpg")), "JPEG"));
    QFile file(tmp.filePath(QStringLiteral("huge.jpg")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The first 0xFF 0xC0 marker starts the frame header; frame > 0 also fails the test if no
    // marker is found.
    const int frame = bytes.indexOf("\xFF\xC0");
    QVERIFY(frame > 0);
    // After the two marker bytes, two length bytes and one precision byte, the height sits at
    // offset 5 and the width at 7, each big-endian: 60000 is 0xEA60, so 234 then 96.
    for (int at : {5, 7}) {
        bytes[frame + at] = char(60000 >> 8);
        bytes[frame + at + 1] = char(60000 & 0xFF);
    }
    // Same length written back from the start, so only the four size bytes change.
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void TestGuiStartup::thumbnail_data()
{
    QTest::addColumn<QString>("file");
    // requested is passed to the provider; image is the expected picture size, invalid for a null
    // picture; reported is what the provider writes into its size argument.
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("reported");

    // 1000 x 500 scaled by min(200/1000, 120/500) = 0.2 gives 200 x 100, while the reported size
    // is the whole default box.
    QTest::newRow("no size asked: the default box") << "wide.png" << QSize(0, 0) << QSize(200, 100) << QSize(200, 120);
    // Width 64 gives a scale of 64/1000, so 64 x 32; the reported height stays at the default 120.
    QTest::newRow("width asked, height by default") << "wide.png" << QSize(64, 0) << QSize(64, 32) << QSize(64, 120);
    // 300 x 600 scaled by min(200/300, 120/600) = 0.2 gives 60 x 120: here the height limits.
    QTest::newRow("portrait fits the box height") << "tall.jpg" << QSize(0, 0) << QSize(60, 120) << QSize(200, 120);
    // A missing file still reports the box, so the caller gets a size even without a picture.
    QTest::newRow("missing file: null image, box reported") << "missing.png" << QSize(0, 0) << QSize() << QSize(200, 120);
    // The interface sends the path percent-encoded whole.
    QTest::newRow("encoded name with %, #, a space and Japanese")
        << "encoded:100% #1 表紙.png" << QSize(0, 0) << QSize(200, 100) << QSize(200, 120);
    // Once turned, 100 x 300 scaled by min(2, 0.4) = 0.4 gives 40 x 120; read as stored, 300 x
    // 100, it would come out 200 wide.
    QTest::newRow("photo turned by its orientation previewed as shown")
        << "turned.jpg" << QSize(0, 0) << QSize(40, 120) << QSize(200, 120);
    // The result is the requested 64 x 64, although full decoding at the declared size would mean
    // 3.6 billion pixels.
    QTest::newRow("tiny jpeg declaring 60000x60000 decoded at the box")
        << "huge.jpg" << QSize(64, 64) << QSize(64, 64) << QSize(64, 64);
}

void TestGuiStartup::thumbnail()
{
    QFETCH(QString, file);
    QFETCH(QSize, requested);
    QFETCH(QSize, image);
    QFETCH(QSize, reported);

    ThumbnailProvider provider;
    QCOMPARE(provider.imageType(), QQmlImageProviderBase::Image);
    // The provider returns a QImage and has QML load it off the interface thread.
    QVERIFY(provider.flags() & QQmlImageProviderBase::ForceAsynchronousImageLoading);
    QSize size;
    QString id = tmp.filePath(file);
    // mid(8) drops the eight characters of "encoded:"; toPercentEncoding escapes every slash too,
    // so the provider must decode the id before using it as a path.
    if (file.startsWith(QLatin1String("encoded:")))
        id = QString::fromLatin1(QUrl::toPercentEncoding(tmp.filePath(file.mid(8))));
    const QImage result = provider.requestImage(id, &size, requested);
    // A null picture is expected exactly when the row's size is invalid; QSize() is -1 x -1.
    QCOMPARE(result.isNull(), !image.isValid());
    if (image.isValid())
        QCOMPARE(result.size(), image);
    // The size argument is checked for every row, the missing file included.
    QCOMPARE(size, reported);
}

void TestGuiStartup::style_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("style");
    QTest::newRow("default") << "default" << "Default";
    // Both Material settings map to the same style name; light or dark is set elsewhere.
    QTest::newRow("material light") << "material_light" << "Material";
    QTest::newRow("material dark") << "material_dark" << "Material";
    // A theme setting that is not a Material one still asks for Material here.
    QTest::newRow("mascot theme") << "tovalinde" << "Material";
    // The match is case-sensitive: a capital M falls back to Default.
    QTest::newRow("capital first letter is not a match") << "Material_light" << "Default";
    // An empty setting falls back to Default rather than failing.
    QTest::newRow("empty") << "" << "Default";
    // The style Qt 5.15 does not have under that name: never asked for.
    QTest::newRow("basic") << "basic" << "Default";
}

void TestGuiStartup::style()
{
    QFETCH(QString, setting);
    QFETCH(QString, style);
    QCOMPARE(GuiStartup::styleForSetting(setting), style);
}

void TestGuiStartup::launchStyle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("left");  // what the application is given
    const QStringList none;
    // No argument and no variable: an empty result leaves the stored style in use.
    QTest::newRow("nothing chosen: the stored style") << none << QString() << QString() << none;
    // The widgets know no control style: the argument is not left for them to warn about.
    QTest::newRow("style argument") << QStringList{"-style", "Material"} << QString() << "Material" << none;
    // Both the separate and the "=" form are taken, and nothing is left behind.
    QTest::newRow("style argument in one word") << QStringList{"-style=Material"} << QString() << "Material" << none;
    QTest::newRow("style argument with two dashes")
        << QStringList{"--style", "Material"} << QString() << "Material" << none;
    // Only the style pair is removed; the project that follows keeps its place.
    QTest::newRow("style argument before the project")
        << QStringList{"-style", "Material", "book.tavu"} << QString() << "Material" << QStringList{"book.tavu"};
    QTest::newRow("style variable") << none << "Material" << "Material" << none;
    // A style argument without a name is not taken: it stays for the application and the result is
    // empty.
    QTest::newRow("style argument without a name") << QStringList{"-style"} << QString() << QString()
                                                   << QStringList{"-style"};
    QTest::newRow("style argument with an empty name") << QStringList{"-style="} << QString() << QString()
                                                       << QStringList{"-style="};
    // -stylesheet only begins like -style, so it and its value are left alone.
    QTest::newRow("style sheet argument") << QStringList{"-stylesheet", "a.qss"} << QString() << QString()
                                          << QStringList{"-stylesheet", "a.qss"};
    // An ordinary argument merely containing the word is not a style argument.
    QTest::newRow("project named like the argument") << QStringList{"style.tavu"} << QString() << QString()
                                                     << QStringList{"style.tavu"};
}

void TestGuiStartup::launchStyle()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, style);
    QFETCH(QStringList, left);

    // qgetenv returns a null array when the variable is unset, so the restore below can tell unset
    // apart from set to empty.
    const QByteArray before = qgetenv("QT_QUICK_CONTROLS_STYLE");
    if (variable.isEmpty())
        qunsetenv("QT_QUICK_CONTROLS_STYLE");
    else
        qputenv("QT_QUICK_CONTROLS_STYLE", variable.toLatin1());
    // words own the bytes that argv points into, so it must outlive the call and the reads after
    // it; "Tavu" stands as the program name in argv[0].
    std::vector<QByteArray> words{QByteArrayLiteral("Tavu")};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // A trailing null pointer, as in a real argv; argc counts the entries before it.
    argv.push_back(nullptr);
    int argc = int(argv.size()) - 1;
    // takeLaunchStyle may lower argc and move the remaining entries down.
    const QString result = GuiStartup::takeLaunchStyle(argc, argv.data());
    // The variable is restored before any QCOMPARE, since a failing one returns from the function
    // and would leave it changed for later tests.
    if (before.isNull())
        qunsetenv("QT_QUICK_CONTROLS_STYLE");
    else
        qputenv("QT_QUICK_CONTROLS_STYLE", before);
    QCOMPARE(result, style);
    QStringList given;
    // Starts at 1 to skip the program name; argc is the count after removal.
    for (int i = 1; i < argc; i++)
        given << QString::fromLocal8Bit(argv[size_t(i)]);
    QCOMPARE(given, left);
    // After removal the list must still end with a null pointer at the new argc.
    QVERIFY(argv[size_t(argc)] == nullptr);
}

void TestGuiStartup::progress_data()
{
    QTest::addColumn<uint>("percent");
    QTest::addColumn<int>("expected");
    QTest::newRow("within range") << 42u << 42;
    QTest::newRow("above 100 shows 100") << 150u << 100;
    // 4294967295 is the largest uint, -1 read as a signed int; the bar keeps the 7 set before.
    QTest::newRow("negative as signed leaves the bar") << 4294967295u << 7;
}

void TestGuiStartup::progress()
{
    QFETCH(uint, percent);
    QFETCH(int, expected);

    EpubMaker maker;
    // A starting value of 7 makes an unchanged bar tell apart from 0 or 100.
    maker.setProgress(7);
    QSignalSpy log(&maker, &EpubMaker::logMessageChanged);
    QSignalSpy report(&maker, &EpubMaker::reportMessageAppended);
    // The slot is called directly, as the worker would call it, without starting a run.
    maker.makeProgressChanged(percent, QStringLiteral("step"));
    QCOMPARE(maker.progress(), expected);
    // The message is logged and collected whatever the percentage.
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.first().first().toString(), QStringLiteral("step"));
    QCOMPARE(report.count(), 1);
    // A progress line goes to the report at level 0 with the step's text.
    QCOMPARE(report.first().at(0).toInt(), 0);
    QCOMPARE(report.first().at(1).toString(), QStringLiteral("step"));
}

void TestGuiStartup::runWithoutErrorsCompletes()
{
    EpubMaker maker;
    // Running state and progress are set by hand, as if a run were under way.
    maker.setRunning(true);
    maker.setProgress(60);
    QSignalSpy log(&maker, &EpubMaker::logMessageChanged);
    QSignalSpy finished(&maker, &EpubMaker::finished);
    QSignalSpy report(&maker, &EpubMaker::reportMessageAppended);
    // Success stops the run, sets the bar to 100 and logs "Complete" without adding a report line.
    maker.makeFinished(true);
    QCOMPARE(maker.running(), false);
    QCOMPARE(maker.progress(), 100);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.first().first().toString(), QStringLiteral("Complete"));
    QCOMPARE(report.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
}

void TestGuiStartup::failureWithoutCountedErrorIsAFailure()
{
    EpubMaker maker;
    maker.setRunning(true);
    maker.setProgress(60);
    QSignalSpy log(&maker, &EpubMaker::logMessageChanged);
    QSignalSpy report(&maker, &EpubMaker::reportMessageAppended);
    QSignalSpy finished(&maker, &EpubMaker::finished);
    // Failure leaves the bar at 60 and both logs and reports the failure at Error level, with a
    // count of 0 since no error was reported first.
    maker.makeFinished(false);
    QCOMPARE(maker.running(), false);
    QCOMPARE(maker.progress(), 60);
    QCOMPARE(log.count(), 1);
    QCOMPARE(log.first().first().toString(), QStringLiteral("Fail(error:0)"));
    QCOMPARE(report.count(), 1);
    QCOMPARE(report.first().at(0).toInt(), int(Document::ReportLevel::Error));
    QCOMPARE(report.first().at(1).toString(), QStringLiteral("Fail(error:0)"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
}

void TestGuiStartup::failedRunShowsItsLastError()
{
    // A run without a content list fails on the worker's thread with one error.
    EpubMaker maker;
    QSignalSpy log(&maker, &EpubMaker::logMessageChanged);
    QSignalSpy report(&maker, &EpubMaker::reportMessageAppended);
    QSignalSpy finished(&maker, &EpubMaker::finished);
    QSignalSpy running(&maker, &EpubMaker::runningChanged);
    maker.make();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(maker.running(), false);
    // runningChanged fires twice: on at the start, off at the end.
    QCOMPARE(running.count(), 2);
    // The last log line is the worker's own error, while the last report line is the failure
    // summary counting that one error.
    QCOMPARE(log.last().first().toString(), QStringLiteral("Fatal : The content is empty."));
    QCOMPARE(report.last().at(0).toInt(), int(Document::ReportLevel::Error));
    QCOMPARE(report.last().at(1).toString(), QStringLiteral("Fail(error:1)"));
}

void TestGuiStartup::reportLinesKeepTheirLevel()
{
    EpubMaker maker;
    QSignalSpy log(&maker, &EpubMaker::logMessageChanged);
    QSignalSpy report(&maker, &EpubMaker::reportMessageAppended);
    // A report line with a level goes to the report only; the log line is untouched.
    maker.makeReportMessageOccured(Document::ReportLevel::Warning, QStringLiteral("link"));
    QCOMPARE(log.count(), 0);
    QCOMPARE(report.count(), 1);
    QCOMPARE(report.first().at(0).toInt(), int(Document::ReportLevel::Warning));
    QCOMPARE(report.first().at(1).toString(), QStringLiteral("link"));
}

void TestGuiStartup::translationHoldsInterfaceTextsOnly()
{
    QTranslator translator;
    // The translation is read from the translations folder beside the test program; load() fails
    // if the file is missing.
    QVERIFY(translator.load(QStringLiteral("qt_ja_JP"),
                            QCoreApplication::applicationDirPath() + QStringLiteral("/translations")));
    // Interface texts of the QML, the job's messages and Qt's standard buttons.
    QCOMPARE(translator.translate("Page0", "Welcome to Tavu!"), QStringLiteral("Tavu へようこそ！"));
    QCOMPARE(translator.translate("EpubMaker", "Fail(error:%1)"), QStringLiteral("失敗（エラー：%1）"));
    QCOMPARE(translator.translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
    // The conversion's progress and report texts are the interface's too.
    QCOMPARE(translator.translate("EpubMakerThread", "Checking file format..."), QStringLiteral("ファイル形式を検査中..."));
    QCOMPARE(translator.translate("EpubMakerThread", "Archiving file..."), QStringLiteral("ファイルを圧縮中..."));
    QCOMPARE(translator.translate("EpubMakerThread", "Complete"), QStringLiteral("完了"));
    QCOMPARE(translator.translate("EpubMakerThread", "Fatal : The content is empty."),
             QStringLiteral("致命的エラー : コンテンツが空です。"));
    // Never a text written into books: those follow the book's language (qt_ja).
    for (const char* text : {"Contents", "Navigation", "Cover",
                             "Here is a audio content that don't support in your device."})
        QVERIFY2(translator.translate("BookText", text).isEmpty(), text);
}

void TestGuiStartup::interfaceTextsSpelledAndTranslated_data()
{
    // misspelt is searched in every source text; windowsOnly limits it to contexts named like a
    // QML file.
    QTest::addColumn<QRegularExpression>("misspelt");
    // Only the texts of the interface's own windows: the engine's messages,
    // which the report shows too, keep their words.
    QTest::addColumn<bool>("windowsOnly");
    // Case-insensitive; the trailing space in "Welcom " keeps "Welcome" from matching.
    for (const char* word : {"Welcom ", "Picutre", "Virtical", "Charactor", "Missmatch", "Plaese"})
        QTest::newRow(word) << QRegularExpression(QString::fromLatin1(word), QRegularExpression::CaseInsensitiveOption) << false;
    QTest::newRow("unset Link to") << QRegularExpression(QStringLiteral("Contain unset")) << false;
    QTest::newRow("Fix layout") << QRegularExpression(QStringLiteral("\\bFix layout")) << false;
    QTest::newRow("Type setting View") << QRegularExpression(QStringLiteral("Types? setting")) << false;
    // Anchored, so only a text that is exactly "Ok" fails, not one that contains it.
    QTest::newRow("Ok beside OK") << QRegularExpression(QStringLiteral("^Ok$")) << false;
    QTest::newRow("Fail to load or save") << QRegularExpression(QStringLiteral("^Fail to (load|save)")) << false;
    QTest::newRow("Don't save for could not be saved") << QRegularExpression(QStringLiteral("^Don't save")) << false;
    QTest::newRow("Title of Contents Page") << QRegularExpression(QStringLiteral("Title of Contents")) << false;
    QTest::newRow("Toc for the contents page") << QRegularExpression(QStringLiteral("^Toc$")) << false;
    QTest::newRow("Pre Paginated in two words") << QRegularExpression(QStringLiteral("Pre Paginated")) << false;
    // Matches an entity such as &ensp; or a numeric &#…; written in a text, where it would show as
    // typed.
    QTest::newRow("HTML entity shown as typed") << QRegularExpression(QStringLiteral("&(ensp|#\\d+);")) << false;
    QTest::newRow("A line->remove") << QRegularExpression(QStringLiteral("line->")) << false;
    QTest::newRow("ebook file for the project file")
        << QRegularExpression(QStringLiteral("ebook file"), QRegularExpression::CaseInsensitiveOption) << false;
    QTest::newRow("book for the project file")
        << QRegularExpression(QStringLiteral("^The book could not be (saved|loaded)")) << false;
    QTest::newRow("style sheet prompt naming no file") << QRegularExpression(QStringLiteral("Your CSS file")) << false;
    // From here on, rows apply only to the windows' texts.
    QTest::newRow("Support files") << QRegularExpression(QStringLiteral("Support files")) << true;
    QTest::newRow("gothic font") << QRegularExpression(QStringLiteral("gothic font")) << true;
    QTest::newRow("Mainly, used by") << QRegularExpression(QStringLiteral("Mainly,")) << true;
    QTest::newRow("Advance mode") << QRegularExpression(QStringLiteral("Advance mode")) << true;
    QTest::newRow("pages disappears") << QRegularExpression(QStringLiteral("disappears")) << true;
    QTest::newRow("Epub beside EPUB") << QRegularExpression(QStringLiteral("\\bEpub\\b")) << true;
    QTest::newRow("TCY") << QRegularExpression(QStringLiteral("\\bTCY\\b")) << true;
    QTest::newRow("EmMark") << QRegularExpression(QStringLiteral("EmMark")) << true;
    QTest::newRow("TOC for the contents page") << QRegularExpression(QStringLiteral("\\bTOC\\b")) << true;
    QTest::newRow("table of contents for the contents page")
        << QRegularExpression(QStringLiteral("table of contents"), QRegularExpression::CaseInsensitiveOption) << true;
    QTest::newRow("a mark-up tag named in a label") << QRegularExpression(QStringLiteral("&lt;|<br|\\btag\\b")) << true;
    QTest::newRow("a format hint as \"(format : ...)\"") << QRegularExpression(QStringLiteral("\\(format :")) << true;
    QTest::newRow("BODY and CHAR in capitals") << QRegularExpression(QStringLiteral("\\b(BODY|RUBY|CHAR)\\b")) << true;
    QTest::newRow("Book is modified") << QRegularExpression(QStringLiteral("^Book is modified")) << true;
    // Unlike the earlier row, any text of a window beginning "Fail to" fails, not only load or
    // save.
    QTest::newRow("Fail to open") << QRegularExpression(QStringLiteral("^Fail to")) << true;
    QTest::newRow("Not found update") << QRegularExpression(QStringLiteral("^Not found")) << true;
    QTest::newRow("Kana for the reading") << QRegularExpression(QStringLiteral("\\(Kana\\)")) << true;
    QTest::newRow("Creator1 for the author") << QRegularExpression(QStringLiteral("Creator\\d")) << true;
    QTest::newRow("Is Cover") << QRegularExpression(QStringLiteral("^Is Cover")) << true;
    QTest::newRow("User CSS") << QRegularExpression(QStringLiteral("User CSS")) << true;
    QTest::newRow("Hyper Link in two words") << QRegularExpression(QStringLiteral("Hyper Link")) << true;
    QTest::newRow("Mbyte") << QRegularExpression(QStringLiteral("Mbyte")) << true;
    QTest::newRow("a sentence of an update that terminates")
        << QRegularExpression(QStringLiteral("is terminated|Do you want")) << true;
    QTest::newRow("Sans-serif with a capital within a sentence") << QRegularExpression(QStringLiteral("\\w Sans-serif")) << true;
}

// Every text a person reads in the interface or the report, as the
// translation source lists it: spelt right, and translated.
void TestGuiStartup::interfaceTextsSpelledAndTranslated()
{
    QFETCH(QRegularExpression, misspelt);
    QFETCH(bool, windowsOnly);
    // The windows' texts are those of the QML files, each its own context.
    QSet<QString> windows;
    // Collects the base name of every .qml file under gui/qml, subfolders included; TavuMain.qml
    // gives TavuMain.
    QDirIterator qml(TestSupport::sourceDir() + QStringLiteral("/gui/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (qml.hasNext())
        windows << QFileInfo(qml.next()).completeBaseName();
    // Without this, a wrong source folder would leave the set empty and every windowsOnly row
    // would pass without checking anything.
    QVERIFY(windows.contains(QStringLiteral("TavuMain")));
    QFile file(TestSupport::sourceDir() + QStringLiteral("/gui/translations/qt_ja_JP.ts"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int sources = 0;
    QString context;
    // Each name element sets the context for the source elements after it, so the file must list a
    // context's name before its messages.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            const QString text = xml.readElementText();
            sources++;
            if (!windowsOnly || windows.contains(context))
                QVERIFY2(!text.contains(misspelt), qPrintable(context + QStringLiteral(": ") + text));
        } else if (xml.name() == QLatin1String("translation")) {
            // Any type attribute on a translation, such as unfinished, counts as untranslated.
            QVERIFY2(xml.attributes().value(QLatin1String("type")).isEmpty(), "a text left untranslated");
        }
    }
    QVERIFY(!xml.hasError());
    // More than 400 sources guards against reading a wrong or cut-short file, where the loop would
    // find nothing to fail on.
    QVERIFY(sources > 400);
}

void TestGuiStartup::translatorsFollowTheSystemLocale()
{
    // The returned translators are kept in japanese while the Japanese text is checked.
    auto japanese = GuiStartup::installTranslators(*qApp, QStringLiteral("ja_JP"));
    QCOMPARE(QCoreApplication::translate("TavuMain", "Start"), QStringLiteral("スタート"));
    // Cleared before English is installed, so the next check sees no Japanese text left over.
    japanese.clear();
    // An English system keeps the English interface.
    auto english = GuiStartup::installTranslators(*qApp, QStringLiteral("en_US"));
    // For en_US the source text comes back as written.
    QCOMPARE(QCoreApplication::translate("TavuMain", "Start"), QStringLiteral("Start"));
}

void TestGuiStartup::windowSpeaksJapanese()
{
    // Kept in scope for the whole test, so the window loads in Japanese.
    auto translators = GuiStartup::installTranslators(*qApp, QStringLiteral("ja_JP"));
    QVERIFY(!translators.empty());
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QCOMPARE(w.find(QStringLiteral("startTab"))->property("text").toString(), QStringLiteral("スタート"));
    QCOMPARE(w.find(QStringLiteral("makeTab"))->property("text").toString(), QStringLiteral("Step3:作成"));

    // Qt's own file dialog speaks the interface's language too.
    w.call(w.object("page1"), "openAddDialog");
    QFileDialog* chooser = nullptr;
    // The dialog appears after the call returns, so it is polled until visible.
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    const QList<QPair<const char*, QString>> labels{{"lookInLabel", QStringLiteral("アドレス:")},
                                                   {"fileTypeLabel", QStringLiteral("ファイルの種類:")}};
    for (const auto& label : labels) {
        // Qt's widget file dialog names its labels lookInLabel and fileTypeLabel, which this
        // lookup relies on.
        auto* shown = chooser->findChild<QLabel*>(QString::fromLatin1(label.first));
        QVERIFY2(shown, label.first);
        QCOMPARE(shown->text(), label.second);
    }
    // reject closes the chooser without a choice, so no content is added.
    QMetaObject::invokeMethod(chooser, "reject");
    QTRY_VERIFY(!chooser->isVisible());
    // The header shows the untitled project's name, translated as well.
    QCOMPARE(w.find(QStringLiteral("headerFile"))->property("text").toString(), QStringLiteral("(無題.tavu)"));
    // Any message logged while the window loaded and the dialog opened fails the test and is
    // printed.
    const QStringList messages = GuiTest::MessageLog::take();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

TAVU_GUI_TEST_MAIN(TestGuiStartup)
#include "tst_guistartup.moc"
