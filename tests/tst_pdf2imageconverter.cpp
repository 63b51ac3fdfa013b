/*
 * Tests for Pdf2ImageConverter, which renders the pages of a PDF into JPEG files under a
 * "pdf2image" subfolder of its work folder and reports the page outline. Each test builds a PDF
 * with TestSupport::writePdf or takes one from the fixture folder. It then configures a converter
 * with setWorkFolder and setSize, opens the file with setContent, and either walks the pages with
 * getPage, next and eof or runs convertAll and listens to its convertedPage and finished signals.
 * The checks cover the rendered image size and the white margins, open errors, outline entries per
 * page, how the work folder is cleared and kept private, stopping a run, and running on a worker
 * thread.
 */
#include <QtTest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include "pages/pdf2imageconverter.h"
#include "testsupport.h"

Q_DECLARE_METATYPE(QList<QSizeF>)

namespace {

// A pixel counts as white when its grey level is above 230, and as black when it is below 40, so
// JPEG noise near pure colours still passes.
bool isWhite(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 230; }
bool isBlack(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 40; }

// Flattens bookmarks into "title:level:page" joined by '|'. For example, two entries give "Section
// 2.1:1:3|Detail 2.1.1:2:3", and an empty list gives an empty string, which makes whole-page
// outlines comparable as one string.
QString bookmarkText(const QList<PdfBookmarkItem>& items)
{
    QStringList parts;
    for (const PdfBookmarkItem& item : items)
        parts << QStringLiteral("%1:%2:%3").arg(item.title).arg(item.level).arg(item.page);
    return parts.join(QLatin1Char('|'));
}

}

class tst_pdf2imageconverter : public QObject
{
    Q_OBJECT
private:
    // Shared scratch directory for all tests; each test writes into its own subfolder so that runs
    // do not disturb one another.
    QTemporaryDir tmp;
    QString fixture(const QString& name) const
    {
        return TestSupport::dataDir() + QStringLiteral("/tst_pdf2imageconverter/") + name;
    }

private slots:
    void initTestCase() { QVERIFY(tmp.isValid()); }

    // The expected sizes fit the page so that its longer side is 1920 pixels, unless a box is
    // given. For example, 595x842 scales by 1920/842 ≈ 2.280, so its width is 595 × 2.280 ≈
    // 1356.8, which rounds to 1357.
    void renderSize_data()
    {
        QTest::addColumn<QSizeF>("pageSize");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QRect>("drawnArea");

        QTest::newRow("portrait page fits the default box")
            << QSizeF(600, 800) << QSize(0, 0) << false << QSize(1440, 1920) << QRect(0, 0, 1440, 1920);
        QTest::newRow("A4 page rounds to the nearest pixel")
            << QSizeF(595, 842) << QSize(0, 0) << false << QSize(1357, 1920) << QRect(0, 0, 1357, 1920);
        QTest::newRow("landscape page fits the default box")
            << QSizeF(842, 595) << QSize(0, 0) << false << QSize(1920, 1357) << QRect(0, 0, 1920, 1357);
        QTest::newRow("small page is enlarged")
            << QSizeF(100, 50) << QSize(0, 0) << false << QSize(1920, 960) << QRect(0, 0, 1920, 960);
        QTest::newRow("centring without a size is ignored")
            << QSizeF(600, 800) << QSize(0, 0) << true << QSize(1440, 1920) << QRect(0, 0, 1440, 1920);
        // Scale 1200/842 ≈ 1.425 gives a height of 595 × 1.425 ≈ 848, and the leftover (1600 −
        // 848) / 2 = 376 becomes the top margin.
        QTest::newRow("landscape page centred on a portrait canvas")
            << QSizeF(842, 595) << QSize(1200, 1600) << true << QSize(1200, 1600) << QRect(0, 376, 1200, 848);
        // Scale 1600/800 = 2 gives a width of 1200, which is centred with (1600 − 1200) / 2 = 200
        // on the left.
        QTest::newRow("portrait page centred on a wider canvas")
            << QSizeF(600, 800) << QSize(1600, 1600) << true << QSize(1600, 1600) << QRect(200, 0, 1200, 1600);
        // Without centring, the box only bounds the scale, so the image is the scaled page itself
        // and has no canvas around it.
        QTest::newRow("custom box without centring keeps the render size")
            << QSizeF(842, 595) << QSize(1200, 1600) << false << QSize(1200, 848) << QRect(0, 0, 1200, 848);
    }
    void renderSize()
    {
        QFETCH(QSizeF, pageSize);
        QFETCH(QSize, box);
        QFETCH(bool, centre);
        QFETCH(QSize, imageSize);
        QFETCH(QRect, drawnArea);

        const QString pdf = tmp.filePath(QStringLiteral("size.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {pageSize}, Qt::black));
        Pdf2ImageConverter converter;
        converter.setWorkFolder(tmp.filePath(QStringLiteral("render")));
        converter.setSize(box, centre);
        QString error;
        QVERIFY2(converter.setContent(pdf, error), qPrintable(error));
        const QString path = converter.getPage();
        // The first page always lands at image_0.jpg under the "pdf2image" subfolder of the work
        // folder.
        QCOMPARE(path, tmp.filePath(QStringLiteral("render/pdf2image/image_0.jpg")));
        const QImage image(path);
        QCOMPARE(image.size(), imageSize);

        // The page itself is black; everything around it must be white, not the
        // black that a transparent margin would become in a JPEG.
        const QRect inner = drawnArea.adjusted(8, 8, -8, -8);
        // The probes use the drawn area shrunk by 8 pixels, so they sit clearly inside the page
        // rather than on its edge.
        QVERIFY(isBlack(image, inner.left(), inner.top()));
        QVERIFY(isBlack(image, inner.right(), inner.bottom()));
        QVERIFY(isBlack(image, inner.center().x(), inner.center().y()));
        // Margins are only checked on the axis where the page was centred with room to spare;
        // otherwise the probe would fall outside the image or on the page edge.
        if (drawnArea.top() > 8) {
            QVERIFY(isWhite(image, imageSize.width() / 2, drawnArea.top() - 8));
            QVERIFY(isWhite(image, imageSize.width() / 2, drawnArea.bottom() + 8));
        }
        if (drawnArea.left() > 8) {
            QVERIFY(isWhite(image, drawnArea.left() - 8, imageSize.height() / 2));
            QVERIFY(isWhite(image, drawnArea.right() + 8, imageSize.height() / 2));
        }
    }

    // A page with nothing painted (an invalid QColor) must come out white in every corner and in
    // the middle, not black. The 300x400 page scales by 4.8 to 1440x1920.
    void unpaintedPageIsWhite()
    {
        const QString pdf = tmp.filePath(QStringLiteral("empty.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400)}, QColor()));
        Pdf2ImageConverter converter;
        converter.setWorkFolder(tmp.filePath(QStringLiteral("empty")));
        QString error;
        QVERIFY(converter.setContent(pdf, error));
        const QImage image(converter.getPage());
        QCOMPARE(image.size(), QSize(1440, 1920));
        for (const QPoint& p : {QPoint(0, 0), QPoint(720, 960), QPoint(1439, 1919), QPoint(100, 1800)})
            QVERIFY2(isWhite(image, p.x(), p.y()), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    }

    void openErrors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing file") << QStringLiteral("no-such-file.pdf") << QStringLiteral("File not found.");
        QTest::newRow("text file named pdf") << QStringLiteral("not-a-pdf.pdf") << QStringLiteral("Invalid file format.");
        QTest::newRow("password-protected file") << QStringLiteral("encrypted.pdf") << QStringLiteral("Incorrect password.");
    }
    void openErrors()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        QString path = fixture(file);
        // This case creates its fixture at run time, placing a plain-text file with a .pdf name in
        // the scratch directory.
        if (file == QLatin1String("not-a-pdf.pdf")) {
            path = tmp.filePath(file);
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("This is plain text, not a PDF.\n");
        }
        Pdf2ImageConverter converter;
        converter.setWorkFolder(tmp.filePath(QStringLiteral("errors")));
        // The error string is preset so the test proves that setContent overwrites it with its own
        // message on failure.
        QString message = QStringLiteral("stale");
        QVERIFY(!converter.setContent(path, message));
        QCOMPARE(message, error);
        // After a failed open, the converter behaves as having no pages: eof is true and getPage
        // returns an empty string.
        QVERIFY(converter.eof());
        QCOMPARE(converter.getPage(), QString());
    }

    // Levels count from 0 for top-level entries, and the page is the zero-based page the entry
    // points to. Entries sharing a page keep their outline order.
    void outline_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("entries");
        QTest::newRow("top-level entry with a Japanese title") << 0 << QStringLiteral("第1章:0:0");
        QTest::newRow("second-level entry") << 1 << QStringLiteral("Section 1.1:1:1");
        QTest::newRow("top-level entry after a nested one") << 2 << QStringLiteral("Chapter 2:0:2");
        QTest::newRow("two entries on one page in outline order")
            << 3 << QStringLiteral("Section 2.1:1:3|Detail 2.1.1:2:3");
        QTest::newRow("last top-level entry") << 4 << QStringLiteral("Appendix:0:4");
    }
    void outline()
    {
        QFETCH(int, page);
        QFETCH(QString, entries);
        Pdf2ImageConverter converter;
        converter.setWorkFolder(tmp.filePath(QStringLiteral("outline")));
        QString error;
        QVERIFY2(converter.setContent(fixture(QStringLiteral("outline.pdf")), error), qPrintable(error));
        // Calling next() `page` times moves to the zero-based page whose bookmarks are then read.
        for (int i = 0; i < page; ++i)
            converter.next();
        QCOMPARE(bookmarkText(converter.getPageBookmark()), entries);
    }

    void pdfWithoutOutlineHasNoEntries()
    {
        const QString pdf = tmp.filePath(QStringLiteral("plain.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400), QSizeF(300, 400)}, Qt::black));
        Pdf2ImageConverter converter;
        converter.setWorkFolder(tmp.filePath(QStringLiteral("plain")));
        QString error;
        QVERIFY(converter.setContent(pdf, error));
        // The outline of the document loaded before must not linger.
        QVERIFY(converter.getPageBookmark().isEmpty());
        // Reusing one converter shows that opening a PDF without an outline clears the bookmarks
        // that the previous document left behind.
        Pdf2ImageConverter second;
        second.setWorkFolder(tmp.filePath(QStringLiteral("plain")));
        QVERIFY(second.setContent(fixture(QStringLiteral("outline.pdf")), error));
        QVERIFY(!second.getPageBookmark().isEmpty());
        QVERIFY(second.setContent(pdf, error));
        QVERIFY(second.getPageBookmark().isEmpty());
    }

    // Walks three pages and checks that pageNumber matches the count of pages already taken, both
    // before and after getPage. isFirst must be true only on page 0.
    void pageWalk()
    {
        const QString pdf = tmp.filePath(QStringLiteral("walk.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400), QSizeF(400, 300), QSizeF(300, 400)}, Qt::black));
        Pdf2ImageConverter converter;
        const QString folder = tmp.filePath(QStringLiteral("walk"));
        converter.setWorkFolder(folder);
        QString error;
        QVERIFY(converter.setContent(pdf, error));
        QVERIFY(error.isEmpty());
        QStringList paths;
        QList<bool> firsts;
        while (!converter.eof()) {
            firsts << converter.isFirst();
            QCOMPARE(converter.pageNumber(), paths.size());
            paths << converter.getPage();
            QCOMPARE(converter.pageNumber(), paths.size() - 1); // getPage does not advance
            converter.next();
        }
        QCOMPARE(paths, QStringList({folder + "/pdf2image/image_0.jpg", folder + "/pdf2image/image_1.jpg",
                                     folder + "/pdf2image/image_2.jpg"}));
        QCOMPARE(firsts, QList<bool>({true, false, false}));
        // The landscape 400x300 page scales by 1920/400 = 4.8, giving 1920x1440.
        QCOMPARE(QImage(paths.at(1)).size(), QSize(1920, 1440));
        QCOMPARE(converter.getPage(), QString()); // past the last page
    }

    // A leftover file nested in a subfolder of "pdf2image" must be removed by setContent, while
    // the "pdf2image" folder itself must remain as a directory.
    void setContentEmptiesTheFolder()
    {
        const QString pdf = tmp.filePath(QStringLiteral("one.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400)}, Qt::black));
        const QString folder = tmp.filePath(QStringLiteral("stale"));
        QVERIFY(QDir().mkpath(folder + "/pdf2image/sub"));
        QFile stale(folder + "/pdf2image/sub/image_7.jpg");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        Pdf2ImageConverter converter;
        converter.setWorkFolder(folder);
        QString error;
        QVERIFY(converter.setContent(pdf, error));
        QVERIFY(!QFileInfo::exists(stale.fileName()));
        QVERIFY(QFileInfo(folder + "/pdf2image").isDir());
    }

    void linkedWorkFolderIsNotEmptiedThrough()
    {
        const QString pdf = tmp.filePath(QStringLiteral("one.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400)}, Qt::black));
        const QString victim = tmp.filePath(QStringLiteral("victim"));
        QVERIFY(QDir().mkpath(victim));
        QFile precious(victim + "/precious.txt");
        QVERIFY(precious.open(QIODevice::WriteOnly));
        precious.close();
        const QString folder = tmp.filePath(QStringLiteral("linked"));
        QVERIFY(QDir().mkpath(folder));
        // "pdf2image" starts out as a symbolic link to another directory. setContent must not
        // delete the link target's contents, must replace the link with a real directory, and must
        // write the page there rather than into the target.
        QVERIFY(QFile::link(victim, folder + "/pdf2image"));

        Pdf2ImageConverter converter;
        converter.setWorkFolder(folder);
        QString error;
        QVERIFY(converter.setContent(pdf, error));
        QVERIFY(QFileInfo::exists(victim + "/precious.txt"));
        const QFileInfo made(folder + "/pdf2image");
        QVERIFY(made.isDir());
        QVERIFY(!made.isSymLink());
        QVERIFY(!converter.getPage().isEmpty());
        QVERIFY(!QFileInfo::exists(victim + "/image_0.jpg"));
    }

    // Without setWorkFolder, each converter gets its own folder, away from the shared
    // TempLocation/<app>Pdf2Image path, and that folder's images vanish when the converter is
    // deleted.
    void defaultFolderIsPrivate()
    {
        const QString pdf = tmp.filePath(QStringLiteral("one.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400)}, Qt::black));
        auto* first = new Pdf2ImageConverter;
        Pdf2ImageConverter second;
        QString error;
        QVERIFY(first->setContent(pdf, error));
        QVERIFY(second.setContent(pdf, error));
        const QString a = first->getPage();
        const QString b = second.getPage();
        QVERIFY(!a.isEmpty());
        QVERIFY(!b.isEmpty());
        QVERIFY(QFileInfo(a).absolutePath() != QFileInfo(b).absolutePath());
        const QString shared = QStringLiteral("%1/%2Pdf2Image")
            .arg(QStandardPaths::writableLocation(QStandardPaths::TempLocation), QCoreApplication::applicationName());
        QVERIFY(!a.startsWith(shared));
        delete first;
        QVERIFY(!QFileInfo::exists(a)); // gone with its converter
        QVERIFY(QFileInfo::exists(b));

        // An empty folder name falls back to the private folder as well.
        Pdf2ImageConverter third;
        third.setWorkFolder(QString());
        QVERIFY(third.setContent(pdf, error));
        const QString c = third.getPage();
        QVERIFY(!c.isEmpty());
        // The path must not start with "/pdf2image/", which would mean the empty folder name was
        // joined as is.
        QVERIFY(!c.startsWith(QStringLiteral("/pdf2image/")));
    }

    void convertAll_data()
    {
        QTest::addColumn<QString>("file");
        // blockedPage is the page whose save is made to fail, and saved records per emitted page
        // whether a real file path is expected.
        QTest::addColumn<int>("blockedPage");  // a page whose picture cannot be saved, -1 for none
        QTest::addColumn<QList<bool>>("saved"); // one entry per convertedPage, in order
        QTest::newRow("every page converted") << QStringLiteral("three") << -1 << QList<bool>({true, true, true});
        QTest::newRow("a page that fails to save is passed over")
            << QStringLiteral("three") << 1 << QList<bool>({true, false, true});
        QTest::newRow("missing file gives only finished") << QStringLiteral("missing") << -1 << QList<bool>();
        QTest::newRow("password-protected file gives only finished")
            << QStringLiteral("encrypted") << -1 << QList<bool>();
    }
    void convertAll()
    {
        QFETCH(QString, file);
        QFETCH(int, blockedPage);
        QFETCH(QList<bool>, saved);
        QString pdf;
        if (file == QLatin1String("three")) {
            pdf = tmp.filePath(QStringLiteral("three.pdf"));
            QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400), QSizeF(300, 400), QSizeF(300, 400)}, Qt::black));
        } else if (file == QLatin1String("encrypted")) {
            pdf = fixture(QStringLiteral("encrypted.pdf"));
        } else {
            pdf = tmp.filePath(QStringLiteral("missing.pdf"));
        }
        const QString folder = tmp.filePath(QStringLiteral("all"));
        Pdf2ImageConverter converter;
        converter.setWorkFolder(folder);
        QList<int> indexes;
        QStringList paths;
        int finishedAt = -1;
        connect(&converter, &Pdf2ImageConverter::convertedPage, this, [&](int index, const QString& path) {
            indexes << index;
            paths << path;
            // A folder in the way of the next picture makes its save fail.
            if (index + 1 == blockedPage)
                QDir().mkpath(QStringLiteral("%1/pdf2image/image_%2.jpg").arg(folder).arg(blockedPage));
        });
        // Recording how many pages had been reported when finished fires proves that finished
        // comes last. Files that cannot be opened emit only finished, so the count is 0.
        connect(&converter, &Pdf2ImageConverter::finished, this, [&]() { finishedAt = indexes.size(); });
        converter.convertAll(pdf);

        QCOMPARE(finishedAt, saved.size());
        QCOMPARE(indexes.size(), saved.size());
        // Indexes must run 0, 1, 2 with no gaps, even when a save fails, so a failed page is
        // reported rather than skipped.
        for (int i = 0; i < saved.size(); ++i) {
            QCOMPARE(indexes.at(i), i);
            if (saved.at(i)) {
                QCOMPARE(paths.at(i), QStringLiteral("%1/pdf2image/image_%2.jpg").arg(folder).arg(i));
                QVERIFY(!QImage(paths.at(i)).isNull());
            } else {
                QCOMPARE(paths.at(i), QString());
            }
        }
    }

    // Stopping ends the run after the page in hand, and no later run starts.
    void stopBetweenPages()
    {
        const QString pdf = tmp.filePath(QStringLiteral("stop.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400), QSizeF(300, 400), QSizeF(300, 400)}, Qt::black));
        Pdf2ImageConverter converter;
        converter.setWorkFolder(tmp.filePath(QStringLiteral("stop")));
        QList<int> indexes;
        int finished = 0;
        // stop() is called from inside the slot for page 0, so the run ends before page 1.
        // finished still fires exactly once.
        connect(&converter, &Pdf2ImageConverter::convertedPage, this, [&](int index, const QString&) {
            indexes << index;
            if (index == 0)
                converter.stop();
        });
        connect(&converter, &Pdf2ImageConverter::finished, this, [&]() { ++finished; });
        converter.convertAll(pdf);
        QCOMPARE(indexes, QList<int>({0}));
        QCOMPARE(finished, 1);

        // A second convertAll after stop emits neither convertedPage nor finished, so the stopped
        // state persists across calls.
        converter.convertAll(pdf);
        QCOMPARE(indexes, QList<int>({0}));
        QCOMPARE(finished, 1);
    }

    void convertAllOnItsOwnThread()
    {
        const QString pdf = tmp.filePath(QStringLiteral("threaded.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(300, 400), QSizeF(400, 300)}, Qt::black));
        QThread thread;
        auto* converter = new Pdf2ImageConverter;
        converter->setWorkFolder(tmp.filePath(QStringLiteral("threaded")));
        // The converter lives on the worker thread, so convertAll is invoked by name through a
        // queued call. It must therefore be a slot or invokable. deleteLater, tied to the thread's
        // finished signal, disposes of the converter there.
        converter->moveToThread(&thread);
        connect(&thread, &QThread::finished, converter, &QObject::deleteLater);
        QSignalSpy pages(converter, &Pdf2ImageConverter::convertedPage);
        QSignalSpy done(converter, &Pdf2ImageConverter::finished);
        thread.start();
        QMetaObject::invokeMethod(converter, "convertAll", Qt::QueuedConnection, Q_ARG(QString, pdf));
        // QSignalSpy::wait spins the main event loop until the cross-thread finished signal
        // arrives or 30 seconds pass.
        QVERIFY(done.wait(30000));
        QCOMPARE(pages.count(), 2);
        QCOMPARE(pages.at(1).at(0).toInt(), 1);
        QVERIFY(QFileInfo::exists(pages.at(1).at(1).toString()));
        // The QPointer becomes null once deleteLater has run, and QTRY_VERIFY keeps processing
        // events until then, which proves that the converter was actually destroyed.
        QPointer<Pdf2ImageConverter> guard(converter);
        thread.quit();
        QVERIFY(thread.wait(30000));
        QTRY_VERIFY(guard.isNull());
    }
};

QTEST_MAIN(tst_pdf2imageconverter)
#include "tst_pdf2imageconverter.moc"
