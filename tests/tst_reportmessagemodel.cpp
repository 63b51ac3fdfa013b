/*
 * Tests the model behind a conversion run's report list: its two roles, reading items, the signals
 * sent on append and clear, and how it folds floods of repeated or similar lines and cuts
 * over-long ones. It also checks the copies made from it: save writes UTF-8 lines to a file URL,
 * refuses targets that are not local files, and leaves an earlier file as it was when a write
 * fails; copyToClipboard puts the same text on the clipboard. Each test fills its own new model,
 * while the temporary folder and the locale codec set in initTestCase are shared by every slot.
 */
#include <QtTest>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>

#include <csignal>
#include <sys/resource.h>

#include "models/reportmessagemodel.h"

using Document::ReportLevel;

Q_DECLARE_METATYPE(ReportMessageModel::ReportMessageRoles)

namespace {

// Returns a marker text in place of the contents when the file cannot be opened, so a comparison
// fails with something readable.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Succeeds only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Limits the size of every file this process writes, so that a write fails
// the way it does on a full disk.
class FileSizeLimit
{
public:
    // Saves the old limit before lowering it, so the destructor can put it back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_limit);
        // Going past the limit raises SIGXFSZ, which by default ends the process; ignoring it
        // turns the event into a failed write that save has to report.
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_limit;
        // Only the soft limit is lowered, and a process may raise its soft limit up to the hard
        // one, which is what the destructor does.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit first and then the signal handler, so no write after this object ends is
    // cut short.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
    }

private:
    rlimit old_limit {};
    void (*old_handler)(int) = nullptr;
};

}

// The report list of a conversion run: its rows, and the copies the busy
// dialog makes of it (a text file, the clipboard).
class tst_reportmessagemodel : public QObject
{
    Q_OBJECT
private:
    // One temporary folder for all slots; QTemporaryDir removes it with its contents when the test
    // object is destroyed.
    QTemporaryDir tmp;

    // Adds one row at each of the levels Normal, Warning and Error, which the item test reads back
    // as 0, 1 and 2.
    static void fill(ReportMessageModel& model)
    {
        model.append(ReportLevel::Normal, QStringLiteral("変換を開始します"));
        model.append(ReportLevel::Warning, QStringLiteral("リンク先が見つかりません: 第1章"));
        model.append(ReportLevel::Error, QStringLiteral("Error: 表紙.docx"));
    }
    static QByteArray expectedText()
    {
        // Each message is followed by a newline, the last one too, and the text is UTF-8; save and
        // copyToClipboard are both checked against it.
        return QStringLiteral("変換を開始します\nリンク先が見つかりません: 第1章\nError: 表紙.docx\n").toUtf8();
    }

private slots:
    void initTestCase()
    {
        // Setting a locale codec that is not UTF-8 makes a saver that used the locale encoding
        // write other bytes than expectedText.
        QVERIFY(tmp.isValid());
        // A writer that followed the locale would now write Shift-JIS.
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("Shift-JIS"));
    }

    void roleNames()
    {
        ReportMessageModel model;
        const QHash<int, QByteArray> expected {
            { 257, QByteArrayLiteral("level") },
            { 258, QByteArrayLiteral("message") },
        };
        // 257 and 258 are Qt::UserRole plus one and plus two, the names QML uses for the two
        // roles.
        QCOMPARE(model.roleNames(), expected);
        QCOMPARE(int(ReportMessageModel::LevelRole), 257);
        QCOMPARE(int(ReportMessageModel::MessageRole), 258);
    }

    void item_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("level of the first row as a number") << 0 << 257 << QVariant(0);
        QTest::newRow("level of a warning") << 1 << 257 << QVariant(1);
        QTest::newRow("level of an error") << 2 << 257 << QVariant(2);
        QTest::newRow("message as sent") << 1 << 258 << QVariant(QStringLiteral("リンク先が見つかりません: 第1章"));
        // Rows outside 0 to 2 and roles other than 257 and 258 must give an invalid QVariant.
        QTest::newRow("row before the first") << -1 << 257 << QVariant();
        QTest::newRow("row after the last") << 3 << 258 << QVariant();
        QTest::newRow("display role is not a role here") << 0 << int(Qt::DisplayRole) << QVariant();
        QTest::newRow("role past the message") << 0 << 259 << QVariant();
    }
    void item()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        ReportMessageModel model;
        fill(model);
        const QVariant value = model.item(row, ReportMessageModel::ReportMessageRoles(role));
        // Checking validity first gives a clearer failure when an invalid result is expected and a
        // value comes back, or the other way round.
        QCOMPARE(value.isValid(), expected.isValid());
        QCOMPARE(value, expected);
        // For rows that exist, the standard data call must agree with item, so views and QML see
        // the same value.
        if (row >= 0 && row < model.rowCount())
            QCOMPARE(model.data(model.index(row), role), expected);
    }

    void appendAndClearAnnounce()
    {
        ReportMessageModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        fill(model);
        // Each append is its own insertion; the arguments are parent, first and last, so the third
        // append inserts rows 2 to 2.
        QCOMPARE(inserted.count(), 3);
        QCOMPARE(inserted.at(2).at(1).toInt(), 2);
        QCOMPARE(inserted.at(2).at(2).toInt(), 2);
        QCOMPARE(model.rowCount(), 3);
        model.clear();
        // Clear is announced by a single model reset.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 0);
    }

    // Level names travel from QML as plain numbers.
    void appendFromQml()
    {
        ReportMessageModel model;
        // The call goes through the meta-object system, so append has to be invokable and the
        // level enum usable as an argument; Fatal reads back as the number 3.
        QVERIFY(QMetaObject::invokeMethod(&model, "append", Q_ARG(Document::ReportLevel, ReportLevel::Fatal),
                                          Q_ARG(QString, QStringLiteral("fatal"))));
        QCOMPARE(model.item(0, ReportMessageModel::LevelRole), QVariant(3));
    }

    void saveWritesUtf8Lines()
    {
        ReportMessageModel model;
        fill(model);
        const QString path = tmp.filePath(QStringLiteral("報告.txt"));
        // The file is first filled with a longer text, so any leftover bytes after the new report
        // would fail the comparison.
        QVERIFY(writeFile(path, QByteArrayLiteral("an older and much longer report that must go entirely\n")));
        // Save takes a file URL in text form, the way a QML file dialog gives it, and the file
        // name is not ASCII.
        QVERIFY(model.save(QUrl::fromLocalFile(path).toString()));
        QCOMPARE(readAll(path), expectedText());
    }

    void saveEmptyReport()
    {
        ReportMessageModel model;
        const QString path = tmp.filePath(QStringLiteral("empty.txt"));
        QVERIFY(model.save(QUrl::fromLocalFile(path).toString()));
        QVERIFY(QFileInfo::exists(path));
        // An empty model still creates the file, with no bytes in it.
        QCOMPARE(readAll(path), QByteArray());
    }

    void saveRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("plain path instead of a file URL") << tmp.filePath(QStringLiteral("plain.txt"));
        QTest::newRow("web URL") << QStringLiteral("https://example.com/report.txt");
        QTest::newRow("empty text") << QString();
        QTest::newRow("folder that does not exist") << QUrl::fromLocalFile(tmp.filePath(QStringLiteral("none/report.txt"))).toString();
        QTest::newRow("an existing folder") << QUrl::fromLocalFile(tmp.path()).toString();
    }
    void saveRefused()
    {
        QFETCH(QString, target);
        ReportMessageModel model;
        fill(model);
        // Every target in the data is refused; checking for plain.txt afterwards makes sure the
        // bare path was not taken as a local file and written anyway.
        QVERIFY(!model.save(target));
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("plain.txt"))));
    }

    void saveDetectsWriteError()
    {
        ReportMessageModel model;
        // Two hundred lines come to well over the 64 bytes the limit allows.
        for (int i = 0; i < 200; ++i)
            model.append(ReportLevel::Normal, QStringLiteral("ページ %1 を書き出しました").arg(i));
        const QString path = tmp.filePath(QStringLiteral("full-disk.txt"));
        const QByteArray old = QByteArrayLiteral("last run\n");
        QVERIFY(writeFile(path, old));
        bool saved = true;
        {
            FileSizeLimit limit(64);
            saved = model.save(QUrl::fromLocalFile(path).toString());
        }
        QVERIFY(!saved);
        // The earlier content must still be there after a failed save.
        QCOMPARE(readAll(path), old);  // the earlier report is not lost
    }

    // The list folds as the run's report does: a line met again is one
    // line and a count, wherever it comes again; lines of one kind that
    // name other things or other places are each kept, up to a bound past
    // which they are counted. A line of progress or detail begins the
    // folding afresh.
    void floodsKeptSmall_data()
    {
        QTest::addColumn<QStringList>("lines");
        // The lines are sent in order as one round, and the round is repeated this many times.
        QTest::addColumn<int>("times");  // how often the lines are sent, in order
        QTest::addColumn<QStringList>("rows");
        // Lines are sent as Warnings; one that starts "Normal:" is sent without it as a line of progress.

        const QString tag = QStringLiteral("The element \"x%1\" in paragraph 3 is not known: it is left out of the book with all it holds.");
        // One line sent 100000 times leaves the line once plus a count of the other 99999 sends.
        QTest::newRow("a hundred thousand unknown elements")
                << QStringList{tag.arg(1)} << 100000
                << QStringList{tag.arg(1), QStringLiteral("Repeated 99999 more times: ") + tag.arg(1)};
        const QString chart = QStringLiteral("The chart \"Chart %1\" in paragraph %2 is left out of the book: "
                                             "charts are not carried.");
        QStringList charts;
        for (int i = 1; i <= 7; ++i)
            charts << chart.arg(i).arg(i * 3);
        QTest::newRow("seven charts are seven lines") << charts << 1 << charts;
        const QString picture = QStringLiteral("The picture \"Picture %1\" is left out of the book: EMF pictures are "
                                               "not carried, only JPEG and PNG pictures are.");
        QStringList pictures;
        for (int i = 1; i <= 3000; ++i)
            pictures << picture.arg(i);
        // Three thousand lines of one kind: the first 100 are kept whole, and the other 2900 are
        // counted in one row that shows the 101st.
        QTest::newRow("three thousand pictures keep their first lines whole")
                << pictures << 1
                << pictures.mid(0, 100) + QStringList{QStringLiteral("And 2900 more like it: ") + picture.arg(101)};
        // Picture 100 comes again after the first hundred and is counted as a repeat, while
        // picture 101 is new but over the bound, so it goes into the "more like it" row with a
        // count of 2.
        QTest::newRow("the same picture again and again past the first lines is counted with them")
                << pictures.mid(0, 100) + QStringList{picture.arg(100), picture.arg(100), picture.arg(101),
                                                       picture.arg(101)}
                << 1
                << pictures.mid(0, 100) + QStringList{QStringLiteral("Repeated 2 more times: ") + picture.arg(100),
                                                       QStringLiteral("And 2 more like it: ") + picture.arg(101)};
        // Two lines sent twice each; each second sending is counted once under its own line, so
        // there are four rows, and a count of one is worded "once more".
        QTest::newRow("one missing place linked from many pages")
                << QStringList{QStringLiteral("Found invalid link: xhtml/p-0001.xhtml,note"),
                               QStringLiteral("Found invalid link: xhtml/p-0002.xhtml,note")}
                << 2
                << QStringList{QStringLiteral("Found invalid link: xhtml/p-0001.xhtml,note"),
                               QStringLiteral("Found invalid link: xhtml/p-0002.xhtml,note"),
                               QStringLiteral("Repeated once more: Found invalid link: xhtml/p-0001.xhtml,note"),
                               QStringLiteral("Repeated once more: Found invalid link: xhtml/p-0002.xhtml,note")};
        const QString a = QStringLiteral("Found invalid link: \"see\" to #gone (xhtml/p-0001.xhtml)");
        const QString b = QStringLiteral("Warning: the picture p.png is too large");
        // a comes again at the third position and at the fifth; both repeats are counted in the
        // one row made at the third position, which ends at "2 more times".
        QTest::newRow("a count stays where its line first came again, and grows there")
                << QStringList{a, b, a, QStringLiteral("Fine."), a} << 1
                << QStringList{a, b, QStringLiteral("Repeated 2 more times: ") + a, QStringLiteral("Fine.")};
        // The progress line in between means the second a is kept as a new line, not counted.
        QTest::newRow("a step of the run begins the folding afresh")
                << QStringList{a, QStringLiteral("Normal:Start convert... : b.txt"), a} << 1
                << QStringList{a, QStringLiteral("Start convert... : b.txt"), a};
        QStringList files;
        for (int i = 1; i <= 150; ++i)
            files << QStringLiteral("Picture file not found: /books/fig-%1.png").arg(i);
        // 150 lines of one kind that differ only in the file number go past the bound of 100, and
        // the other 50 are counted.
        QTest::newRow("lines naming a hundred and fifty files")
                << files << 1 << files.mid(0, 100) + QStringList{QStringLiteral("And 50 more like it: ") + files.at(100)};
        const QString unknown = QStringLiteral("The element \"%1\" in paragraph 3 is not known: it is left out of the book with all it holds.");
        // The rows from here on send lines of one kind that differ only in a name, a path, a line
        // number or a size, and each one must be kept as a row of its own.
        QTest::newRow("unknown elements of other names")
                << QStringList{unknown.arg("foo"), unknown.arg("bar")} << 1
                << QStringList{unknown.arg("foo"), unknown.arg("bar")};
        const QString raw = QStringLiteral("Raw HTML in /books/chapter.md, line %1: %2");
        QTest::newRow("different findings of one chapter")
                << QStringList{raw.arg(5).arg("<font> is left out"), raw.arg(7).arg("onclick is left out")} << 1
                << QStringList{raw.arg(5).arg("<font> is left out"), raw.arg(7).arg("onclick is left out")};
        const QString shape = QStringLiteral("A shape is drawn without its outline, only its text: %1");
        QTest::newRow("shape kinds whose names end in digits stay apart")
                << QStringList{shape.arg("gear6"), shape.arg("gear9")} << 1
                << QStringList{shape.arg("gear6"), shape.arg("gear9")};
        const QString missing = QStringLiteral("Picture file not found: %1");
        QTest::newRow("pictures named with numbers stay apart")
                << QStringList{missing.arg("/books/image1.png"), missing.arg("/books/image2.png"),
                               missing.arg(QStringLiteral("/books/第1章.png"))}
                << 1
                << QStringList{missing.arg("/books/image1.png"), missing.arg("/books/image2.png"),
                               missing.arg(QStringLiteral("/books/第1章.png"))};
        const QString uncarried = QStringLiteral("Image not taken into the book, its alt text is shown instead: %1");
        QTest::newRow("files numbered after a hyphen stay apart")
                << QStringList{uncarried.arg("/books/fig-1.gif"), uncarried.arg("/books/fig-2.gif")} << 1
                << QStringList{uncarried.arg("/books/fig-1.gif"), uncarried.arg("/books/fig-2.gif")};
        QTest::newRow("files numbered with leading zeros stay apart")
                << QStringList{missing.arg("image-0001.png"), missing.arg("image-0002.png")} << 1
                << QStringList{missing.arg("image-0001.png"), missing.arg("image-0002.png")};
        QTest::newRow("numbered folders stay apart")
                << QStringList{missing.arg("/books/01/fig.png"), missing.arg("/books/02/fig.png"),
                               missing.arg(QStringLiteral("C:\\books\\chapter01\\1.png")),
                               missing.arg(QStringLiteral("C:\\books\\chapter01\\2.png"))}
                << 1
                << QStringList{missing.arg("/books/01/fig.png"), missing.arg("/books/02/fig.png"),
                               missing.arg(QStringLiteral("C:\\books\\chapter01\\1.png")),
                               missing.arg(QStringLiteral("C:\\books\\chapter01\\2.png"))};
        QTest::newRow("one finding on many lines names each line")
                << QStringList{raw.arg(5).arg("<h1> is left out"), raw.arg(1234).arg("<h1> is left out")} << 1
                << QStringList{raw.arg(5).arg("<h1> is left out"), raw.arg(1234).arg("<h1> is left out")};
        // The same finding on the same line, sent three times, is one row plus a count of 2.
        QTest::newRow("one finding on the same line again is counted")
                << QStringList{raw.arg(5).arg("<h1> is left out")} << 3
                << QStringList{raw.arg(5).arg("<h1> is left out"),
                               QStringLiteral("Repeated 2 more times: ") + raw.arg(5).arg("<h1> is left out")};
        const QString drawing = QStringLiteral("A drawing of %1 pixels is painted at %2 pixels: it is too large.");
        QTest::newRow("drawings of other sizes each keep their sizes")
                << QStringList{drawing.arg("12000 x 9000", "2896 x 2172"), drawing.arg("9000 x 12000", "2172 x 2896")}
                << 1
                << QStringList{drawing.arg("12000 x 9000", "2896 x 2172"), drawing.arg("9000 x 12000", "2172 x 2896")};
        const QString cover = QStringLiteral("The cover's size %1 does not suit PDF pages; they are made %2.");
        QStringList covers;
        for (int i = 0; i < 150; ++i)
            covers << cover.arg(QStringLiteral("600x%1").arg(800 + i), QStringLiteral("1360x%1").arg(1920 + i));
        // Sizes written as one word, such as 600x800, count as one kind, so 150 such lines fold
        // past 100 in the same way.
        QTest::newRow("sizes written as one word are one kind")
                << covers << 1
                << covers.mid(0, 100) + QStringList{QStringLiteral("And 50 more like it: ") + covers.at(100)};
        // Progress lines never fold, even when the same two lines come one after the other twice.
        QTest::newRow("lines of progress taking turns are all kept")
                << QStringList{QStringLiteral("Normal:Start convert... : a.txt"), QStringLiteral("Normal:Cover : no")}
                << 2
                << QStringList{QStringLiteral("Start convert... : a.txt"), QStringLiteral("Cover : no"),
                               QStringLiteral("Start convert... : a.txt"), QStringLiteral("Cover : no")};
    }
    void floodsKeptSmall()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, times);
        QFETCH(QStringList, rows);
        ReportMessageModel model;
        for (int i = 0; i < times; ++i) {
            for (const QString& line : lines) {
                // The prefix is seven characters long, so mid(7) sends the line without it.
                if (line.startsWith(QLatin1String("Normal:")))
                    model.append(ReportLevel::Normal, line.mid(7));
                else
                    model.append(ReportLevel::Warning, line);
            }
        }
        QStringList kept;
        // Reads back every row's message in order; the list must equal the expected rows exactly.
        for (int row = 0; row < model.rowCount(); ++row)
            kept << model.item(row, ReportMessageModel::MessageRole).toString();
        QCOMPARE(kept, rows);
    }

    // A line longer than 400 characters is cut in its
    // middle to 400, keeping its start and its end; one of 400 is whole.
    void longLineCut_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("whole");
        const QString start = QStringLiteral("Found invalid link: ");
        const QString end = QStringLiteral(" (xhtml/p-0001.xhtml)");
        // The 400-character and 401-character rows fill the middle so that start, middle and end
        // add up to exactly that length.
        QTest::newRow("line of 260,000 characters")
                << start + QString(260000, QLatin1Char('x')) + end << false;
        QTest::newRow("line of 400 characters")
                << start + QString(400 - start.size() - end.size(), QLatin1Char('x')) + end << true;
        QTest::newRow("line of 401 characters")
                << start + QString(401 - start.size() - end.size(), QLatin1Char('x')) + end << false;
    }
    void longLineCut()
    {
        QFETCH(QString, line);
        QFETCH(bool, whole);
        ReportMessageModel model;
        model.append(ReportLevel::Normal, line);
        const QString kept = model.item(0, ReportMessageModel::MessageRole).toString();
        if (whole) {
            QCOMPARE(kept, line);
            return;
        }
        // A cut line is exactly 400 characters, with "..." where the middle was left out, and both
        // its start and its end are kept.
        QCOMPARE(kept.size(), 400);
        QVERIFY(kept.contains(QStringLiteral("...")));
        QVERIFY(kept.startsWith(QStringLiteral("Found invalid link: xx")));
        QVERIFY(kept.endsWith(QStringLiteral("xx (xhtml/p-0001.xhtml)")));
    }

    void copyToClipboard()
    {
        ReportMessageModel model;
        // Puts other text on the clipboard first, so copying an empty model must clear it.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        QVERIFY(model.copyToClipboard());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        fill(model);
        QVERIFY(model.copyToClipboard());
        // A filled model places the same text on the clipboard that save writes to a file.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(expectedText()));
    }
};

// QTEST_MAIN creates a GUI application object, which the clipboard test needs.
QTEST_MAIN(tst_reportmessagemodel)
#include "tst_reportmessagemodel.moc"
