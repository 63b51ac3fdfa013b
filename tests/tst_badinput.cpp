// Bad input as a user meets it on the command line: each case gives a clear
// report and exit status 1, never a crash, leaves every file the user had as
// it was (an earlier book at the output path included) and no half-made book.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "testsupport.h"

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void badInput_data();
    void badInput();

private:
    QString expand(const QString& text, const QString& folder) const;
};

void TestBadInput::initTestCase()
{
    QVERIFY(QFile::exists(TestSupport::cliPath()));
    const QString data = TestSupport::dataDir() + QStringLiteral("/tst_badinput");
    for (const char* name : {"damaged.pdf", "unreadable.png", "manuscript.rtf"})
        QVERIFY2(QFile::exists(data + QLatin1Char('/') + QLatin1String(name)), name);
}

// "@name" stands for a file in the user's folder.
QString TestBadInput::expand(const QString& text, const QString& folder) const
{
    QString s = text;
    return s.replace(QLatin1Char('@'), folder + QLatin1Char('/'));
}

void TestBadInput::badInput_data()
{
    // args: the content files and options after the book information.
    // output: where the user asked for the book. report: a line that must be printed.
    // withoutTemplate: run a copy of the program that has no template.zip beside it.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("withoutTemplate");

    QTest::newRow("manuscript that does not exist")
            << QStringList{"@gone.txt"} << "@book.epub"
            << "Cannot convert : @gone.txt : it cannot be read, the file does not exist." << false;
    QTest::newRow("picture that does not exist")
            << QStringList{"@gone.png"} << "@book.epub" << "Picture file not found: @gone.png" << false;
    QTest::newRow("PDF that does not exist")
            << QStringList{"@gone.pdf"} << "@book.epub" << "Fail open pdf : File not found." << false;
    QTest::newRow("damaged PDF")
            << QStringList{"@damaged.pdf"} << "@book.epub" << "Fail open pdf : Invalid file format." << false;
    QTest::newRow("damaged PDF after a good chapter")
            << QStringList{"TOC", "@story.txt", "@damaged.pdf"} << "@book.epub"
            << "Fail open pdf : Invalid file format." << false;
    QTest::newRow("picture that cannot be read")
            << QStringList{"@unreadable.png"} << "@book.epub" << "Unreadable image file: @unreadable.png (neither a JPEG nor a PNG picture)" << false;
    QTest::newRow("cover picture that cannot be read")
            << QStringList{"--cover", "@unreadable.png", "@story.txt"} << "@book.epub"
            << "Unreadable image file: @unreadable.png (neither a JPEG nor a PNG picture)" << false;
    QTest::newRow("file of a kind no reader takes")
            << QStringList{"@manuscript.rtf"} << "@book.epub" << "Unsupported files in the contents list. : @manuscript.rtf" << false;
    QTest::newRow("output folder that does not exist")
            << QStringList{"@story.txt"} << "@missing/book.epub" << "EPUB file's folder is not found : @missing/book.epub" << false;
    QTest::newRow("project file that does not exist")
            << QStringList{"--tavu-file", "@gone.tavu"} << "@book.epub" << "Invalid tavu file : @gone.tavu" << false;
    QTest::newRow("template missing beside the program")
            << QStringList{"@story.txt"} << "@book.epub"
            << "Missing template archive file(template.zip). Please reinstall Tavu." << true;
}

void TestBadInput::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, output);
    QFETCH(QString, report);
    QFETCH(bool, withoutTemplate);

    // The user's folder: the bad files, a good chapter and a book made earlier.
    QTemporaryDir user;
    QVERIFY(user.isValid());
    const QString data = TestSupport::dataDir() + QStringLiteral("/tst_badinput");
    for (const QString& name : QDir(data).entryList(QDir::Files))
        QVERIFY(QFile::copy(data + QLatin1Char('/') + name, user.filePath(name)));
    QFile story(user.filePath(QStringLiteral("story.txt")));
    QVERIFY(story.open(QIODevice::WriteOnly));
    story.write("# 雨の街\n\n　その朝、街は静かな雨に包まれていた。\n");
    story.close();
    QFile earlier(user.filePath(QStringLiteral("book.epub")));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write(TestSupport::epubBookStart(" a book the user made earlier and wants to keep"));
    earlier.close();
    const QMap<QString, QByteArray> before = TestSupport::snapshot(user.path());

    QString program = TestSupport::cliPath();
    QTemporaryDir lonely;
    if (withoutTemplate) {
        QVERIFY(lonely.isValid());
        program = lonely.filePath(QStringLiteral("tavu-cli"));
        QVERIFY(QFile::copy(TestSupport::cliPath(), program));
        QVERIFY(!QFile::exists(lonely.filePath(QStringLiteral("template.zip"))));
    }

    QStringList arguments = {"--title", "雨の記録", "--creator1", "タヴ見本", "--publisher", "Tavu",
                             "--output", expand(output, user.path())};
    for (const QString& arg : qAsConst(args))
        arguments << expand(arg, user.path());
    const TestSupport::ProcessResult r = TestSupport::runProgram(program, arguments);
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 1, qPrintable(QStringLiteral("exit %1\n%2").arg(r.exitCode).arg(r.err)));

    const QString line = expand(report, user.path());
    QVERIFY2(r.errLines().contains(line), qPrintable(QStringLiteral("no line \"%1\" in:\n%2").arg(line, r.err)));
    // A run that got as far as converting says at the end that it failed.
    if (r.errLines().contains(QStringLiteral("Making ...")))
        QVERIFY2(r.errLines().last().startsWith(QLatin1String("Fail(error:")), qPrintable(r.err));
    QVERIFY2(!r.errLines().contains(QStringLiteral("Complete")), qPrintable(r.err));

    // Nothing changed, nothing added: the earlier book is whole, no partial
    // book or scratch file lies beside it, no folder was made.
    const QMap<QString, QByteArray> after = TestSupport::snapshot(user.path());
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
