// The gothic font list file: reading, writing, and the two files a
// conversion reads.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "word/gothicfontlist.h"
#include "word/wordstylereader.h"

namespace {

// Writes data to path, replacing any file there. The result is true only if the file opened and
// every byte was written, so a short write fails the test setup.
bool writeBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Reads a whole file. A file that cannot be opened gives an empty array, which is also what an
// emptied list file reads as.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// Checks the static reading and writing of list files and the substring matching. It also checks
// that load() joins the built-in names, the shipped file and the user file in that order, and that
// a style reader picks up the user's entries.
class TestGothicFontList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void readFile_data();
    void readFile();
    void writeFile();
    void writeFileKeepsOldListOnFailure();
    void matching_data();
    void matching();
    void shippedAndUserFiles();
};

void TestGothicFontList::initTestCase()
{
    // Test mode points QStandardPaths at test-only folders, so userFilePath() and cleanup() never
    // touch a real user's list.
    QStandardPaths::setTestModeEnabled(true);
    // The organisation and application names are part of every standard path, so they are set
    // before any path is asked for.
    QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
    QCoreApplication::setApplicationName(QStringLiteral("TavuGothicListTest"));
}

void TestGothicFontList::cleanup()
{
    // Tests that write the user file leave it behind; removing it after each one keeps later tests
    // from reading those names. Removing a file that is not there does nothing.
    QFile::remove(GothicFontList::userFilePath());
}

void TestGothicFontList::readFile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("names");

    // A line is a comment only when its very first character is '#'. " #x" starts with a space, so
    // after trimming it is kept as the name "#x".
    QTest::newRow("comments, blank and space-only lines carry nothing")
            << QByteArray("# comment\n\n  \n #x\nMeiryo\n")
            << QStringList{"#x", "Meiryo"};
    QTest::newRow("white space around a name is no part of it")
            << QByteArray("  Yu Gothic \t\nArial")
            << QStringList{"Yu Gothic", "Arial"};
    QTest::newRow("CRLF line ends")
            << QByteArray("Osaka\r\nVerdana\r\n")
            << QStringList{"Osaka", "Verdana"};
    QTest::newRow("byte-order mark skipped")
            << QByteArray("\xEF\xBB\xBFTahoma\n")
            << QStringList{"Tahoma"};
    QTest::newRow("only the first column makes a comment")
            << QByteArray("\xEF\xBB\xBF# first line comment\nA#B\n")
            << QStringList{"A#B"};
    // Reading keeps duplicates, and the full-width and half-width spellings count as different
    // names.
    QTest::newRow("UTF-8 names and duplicates")
            << QString::fromUtf16(u"メイリオ\nﾒｲﾘｵ\nメイリオ\n").toUtf8()
            << QStringList{QString::fromUtf16(u"メイリオ"), QString::fromUtf16(u"ﾒｲﾘｵ"), QString::fromUtf16(u"メイリオ")};
}

void TestGothicFontList::readFile()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, names);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QVERIFY(writeBytes(path, data));
    QCOMPARE(GothicFontList::readFile(path), names);
    // A file that does not exist reads as an empty list instead of failing.
    QVERIFY(GothicFontList::readFile(dir.filePath(QStringLiteral("missing.txt"))).isEmpty());
}

void TestGothicFontList::writeFile()
{
    QTemporaryDir dir;
    // The two parent folders do not exist yet, so writeFile has to create them before the file.
    const QString path = dir.filePath(QStringLiteral("new/folder/gothic_font_user.txt"));
    // The expected bytes show what writing does. Each entry is trimmed and the space-only one is
    // dropped. The inner carriage return becomes a space and the trailing line feed is trimmed
    // away. Each kept name is written as UTF-8 and ends with "\n", the last one included.
    QVERIFY(GothicFontList::writeFile(path, {QStringLiteral("  Meiryo "), QStringLiteral("   "),
                                             QStringLiteral("Line\rbreak\n"), QString::fromUtf16(u"游ゴシック")}));
    const QByteArray expected = QByteArray("Meiryo\nLine break\n") + QString::fromUtf16(u"游ゴシック\n").toUtf8();
    QCOMPARE(readBytes(path), expected);
    QCOMPARE(GothicFontList::readFile(path),
             (QStringList{"Meiryo", "Line break", QString::fromUtf16(u"游ゴシック")}));

    // Saving replaces the whole file; no names leave it empty.
    QVERIFY(GothicFontList::writeFile(path, {}));
    QCOMPARE(readBytes(path), QByteArray());
}

void TestGothicFontList::writeFileKeepsOldListOnFailure()
{
    QTemporaryDir dir;
    // A folder where the file should be: nothing can be written, nothing lost.
    const QString path = dir.filePath(QStringLiteral("taken"));
    // A directory that has content takes the target path, so opening that path as a file for
    // writing fails.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    QVERIFY(!GothicFontList::writeFile(path, {QStringLiteral("Arial")}));
    // After the failed write the directory and its content are still there.
    QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

void TestGothicFontList::matching_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("gothic");

    // An all-lower-case entry matches regardless of case, but an entry with capitals must match
    // them exactly. In both cases it is enough for the entry to occur somewhere in the font name.
    QTest::newRow("lower-case entry matches any capitalisation") << QStringList{"gothic"} << "MS PGothic" << true;
    QTest::newRow("capitalised entry needs its own capitals") << QStringList{"Arial"} << "ARIAL BLACK" << false;
    QTest::newRow("entry is a part of the name") << QStringList{"Meiryo"} << "Meiryo UI" << true;
    // These rows use only the built-in names. Those names alone must catch the full-width and the
    // half-width katakana spelling, and must not catch the mincho face.
    QTest::newRow("full-width katakana") << GothicFontList::builtinNames() << QString::fromUtf16(u"ＭＳ Ｐゴシック") << true;
    QTest::newRow("half-width katakana") << GothicFontList::builtinNames() << QString::fromUtf16(u"HG丸ｺﾞｼｯｸM-PRO") << true;
    QTest::newRow("mincho") << GothicFontList::builtinNames() << QString::fromUtf16(u"ＭＳ 明朝") << false;
    // An empty entry never makes a match, not even against an empty font name.
    QTest::newRow("empty name") << QStringList{""} << "" << false;
}

void TestGothicFontList::matching()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, font);
    QFETCH(bool, gothic);

    // A new list holds no names until append or load, so only the row's entries decide the result.
    GothicFontList list;
    list.append(entries);
    QCOMPARE(list.isGothic(font), gothic);
}

void TestGothicFontList::shippedAndUserFiles()
{
    // The build puts the shipped list beside every program.
    const QStringList shipped = GothicFontList::readFile(GothicFontList::builtinFilePath());
    // The shipped file's own entries are lower-case, which makes them match any capitalisation. It
    // also carries the half-width katakana form.
    QVERIFY(shipped.contains(QStringLiteral("meiryo")));
    QVERIFY(shipped.contains(QString::fromUtf16(u"ｺﾞｼｯｸ")));

    // The name is saved with spaces around it and must read back trimmed as the last entry.
    QVERIFY(GothicFontList::writeFile(GothicFontList::userFilePath(), {QStringLiteral("  Handwriting Sans ")}));
    GothicFontList list;
    list.load();
    // load() puts the built-in names first, then the shipped file's names in file order, and the
    // user file's names last.
    QCOMPARE(list.names().mid(0, 3), GothicFontList::builtinNames());
    QCOMPARE(list.names().mid(3, shipped.size()), shipped);
    QCOMPARE(list.names().last(), QStringLiteral("Handwriting Sans"));

    // A conversion reads both files at every start.
    QTemporaryDir dir;
    const QString styles = dir.filePath(QStringLiteral("styles.xml"));
    // This styles document is empty, so no style can set the gothic flag; only the font lists can.
    QVERIFY(writeBytes(styles, "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>"));
    WordStyleReader reader;
    reader.setContent(styles, QString(), nullptr);
    // Builds a run-property element whose east Asian font is the given name and parses it with the
    // reader. It reports true only when the reader set the gothic flag and set it to true.
    const auto gothic = [&reader](const QString& font) {
        QDomDocument doc;
        // Namespace processing is on, so the w: prefix resolves to the wordprocessing namespace
        // the reader looks for.
        doc.setContent(QStringLiteral("<w:rPr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                      "<w:rFonts w:eastAsia=\"%1\"/></w:rPr>").arg(font), true);
        ParagraphProperty property;
        reader.parseParagraphRunProperty(doc.documentElement(), property);
        return property.gothic.is_set && property.gothic.value;
    };
    // The first name matches only through the user file's entry, which shows that the user file
    // reaches a conversion. The second matches through a shipped entry, and the third through no
    // entry at all.
    QVERIFY(gothic(QStringLiteral("Handwriting Sans Pro")));
    QVERIFY(gothic(QStringLiteral("Meiryo UI")));
    QVERIFY(!gothic(QStringLiteral("Century")));
}

// Runs the slots with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestGothicFontList)
#include "tst_gothicfontlist.moc"
