/*
 * Checks that the build put the command-line program, the book template and the empty user style
 * sheet in the binary folder, and that the book check other tests rely on tells a valid book from
 * an invalid one. The check test builds its books only once, on its first row, into a folder that
 * all its rows share. Data rows run in the order they are added, so the last row checks the valid
 * book again after the invalid and missing ones.
 */
#include <QTemporaryDir>
#include <QtTest>
#include "testsupport.h"

// The programs and data files the other tests rely on are where they expect them.
class tst_build : public QObject
{
    Q_OBJECT
private slots:
    void programsAndDataFilesBuilt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("command-line program") << QStringLiteral("tavu-cli");
        QTest::newRow("book template") << QStringLiteral("template.zip");
        QTest::newRow("empty user style sheet") << QStringLiteral("user.css");
    }
    void programsAndDataFilesBuilt()
    {
        QFETCH(QString, file);
        QVERIFY2(QFileInfo::exists(TestSupport::binDir() + "/" + file), qPrintable(file));
    }

    // The book check every test relies on: one running epubcheck takes the
    // books in turn, and a bad book neither passes nor spoils the next.
    void bookCheckTellsGoodFromBad_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("clean");
        QTest::addColumn<int>("fatals");
        QTest::newRow("valid book") << "good.epub" << true << 0;
        QTest::newRow("file that is no ZIP") << "bad.epub" << false << 1;
        QTest::newRow("missing file") << "missing.epub" << false << -1;
        QTest::newRow("valid book after bad ones") << "good.epub" << true << 0;
    }
    void bookCheckTellsGoodFromBad()
    {
        QFETCH(QString, book);
        QFETCH(bool, clean);
        QFETCH(int, fatals);
        // Static, so the folder and the books made on the first row are still there for the later
        // rows; if good.epub already exists, the setup below has been done.
        static QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!QFile::exists(dir.filePath("good.epub"))) {
            QFile text(dir.filePath("a.txt"));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("本文\n");
            text.close();
            QFile bad(dir.filePath("bad.epub"));
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("not a book");
            bad.close();
            const TestSupport::ProcessResult r = TestSupport::runCli(
                    {"--title", "T", "--creator1", "A", "--publisher", "P", "--language", "ja", "--output",
                     dir.filePath("good.epub"), dir.filePath("a.txt")});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        }
        const TestSupport::EpubcheckResult result = TestSupport::runEpubcheck(dir.filePath(book));
        QVERIFY2(result.clean() == clean, qPrintable(result.output));
        // The missing-file row passes -1 so that only the clean verdict is checked, with no exact
        // fatal count.
        if (fatals >= 0)
            QCOMPARE(result.fatals, fatals);
    }
};

QTEST_GUILESS_MAIN(tst_build)
#include "tst_build.moc"
