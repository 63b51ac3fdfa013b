// Inputs kept from fuzzing and hostile inputs of the same shape, fed to the
// entry points the fuzz targets drive. Each input file has the fuzz target's
// layout (leading switch bytes where the target takes them), so a file the
// fuzzer kept can be dropped into tests/data/tst_fuzzregressions/<target>/.

#include <QtTest>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "document/documentreader.h"
#include "document/paragraphitem.h"
#include "fuzzinput.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "reader/markdownreader.h"
#include "reader/mdentitytable.h"
#include "reader/mdspanparser.h"
#include "reader/textreader.h"
#include "word/wordreader.h"
#include "spanbalance.h"
#include "testsupport.h"

namespace {

// Returns the bytes of a file kept under this test's data folder, or an empty array when the file
// can't be opened; each test rejects empty input with the input name, so a missing file fails the
// row instead of running on nothing.
QByteArray readInput(const QString& name)
{
    QFile file(TestSupport::dataDir() + QStringLiteral("/tst_fuzzregressions/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Truncates any earlier content and succeeds only if the open worked and write reported the full
// size, so a short write counts as failure; the short-circuit skips the write when the open fails.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Concatenates the text of every span item in list order, which lets a row compare the parser's
// whole output with one expected string.
QString joinedText(const MdSpanList& items)
{
    QString text;
    for (const MdSpanItem& item : items)
        text += item.text;
    return text;
}

// Relative paths of everything below folder, sorted.
QStringList listTree(const QString& folder)
{
    QStringList names;
    // Hidden and system entries are listed as well, and subfolders are walked, so a stray dotfile
    // or special file left by an extraction shows up. Sorting removes any dependence on the
    // iterator's order.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

} // namespace

// Each test slot has a matching _data slot: QtTest runs the _data slot to build the rows, then
// runs the test slot once per row, with QFETCH reading that row's columns.
class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void textReader_data();
    void textReader();
    void mdSpanParser_data();
    void mdSpanParser();
    void markdownLine_data();
    void markdownLine();
    void extractZip_data();
    void extractZip();
    void projectFile_data();
    void projectFile();
    void wordPackage_data();
    void wordPackage();
};

void TestFuzzRegressions::textReader_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("paragraphs");  // readParagraph calls until the end; -1: only that it ends

    QTest::newRow("indent command on the last line without a line end")
        << "textreader/command-on-last-line-without-line-end" << 2;
    QTest::newRow("invalid UTF-8 and NUL bytes in advance mode")
        << "textreader/invalid-utf8-and-nul-in-advance-mode" << 3;
    QTest::newRow("border block left open at the end") << "textreader/unclosed-border-block-at-end" << 1;
    QTest::newRow("carriage returns as the only line ends") << "textreader/carriage-returns-as-line-ends" << -1;
}

void TestFuzzRegressions::textReader()
{
    QFETCH(QString, input);
    QFETCH(int, paragraphs);
    QByteArray data = readInput(input);
    QVERIFY2(!data.isEmpty(), qPrintable(input));
    // Decoded as the fuzz target decodes it.
    const FuzzInput::TextInput decoded = FuzzInput::textInput(data);
    // Only the manuscript bytes are written to disk, without the leading switch bytes that chose
    // decoded.format. The loop bound below is measured against this size.
    data = decoded.manuscript;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("manuscript.txt"));
    QVERIFY(writeFile(path, data));
    TextReader reader(decoded.format);
    QVERIFY(reader.setContent(path, dir.path()));

    // A file of n bytes has at most n + 1 lines, and each call takes at least one line, so more
    // than data.size() + 1 calls means the reader is stuck. For a 10-byte file, a twelfth call
    // fails the test instead of hanging it.
    int calls = 0;
    QList<ParagraphItem> items;
    while (!reader.atEnd()) {
        // Every call takes at least one line.
        QVERIFY2(calls <= data.size() + 1, "the reader stopped moving");
        reader.readParagraph(items);
        calls++;
    }
    // A row with -1 only checks that the loop ends.
    if (paragraphs >= 0)
        QCOMPARE(calls, paragraphs);
    // The same list is passed to every call, so this check passes only if a read past the end
    // leaves it empty.
    reader.readParagraph(items);
    QVERIFY(items.isEmpty());
}

void TestFuzzRegressions::mdSpanParser_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");   // the text of all items together; null: not checked

    QTest::newRow("opening parenthesis and a blank at the end")
        << "mdspanparser/parenthesis-and-blank-at-end" << QString();
    QTest::newRow("blank after an opening parenthesis")
        << "mdspanparser/blank-after-opening-parenthesis" << "a ( b";
    QTest::newRow("runs of three asterisks after a run of four")
        << "mdspanparser/triple-asterisk-runs-after-four" << "*ab***";
    QTest::newRow("lone surrogates around a ruby opener") << "mdspanparser/lone-surrogates" << QString();
    QTest::newRow("link text nested past the depth limit")
        << "mdspanparser/link-text-nested-past-depth-limit" << QString();
    QTest::newRow("ruby reading left open at the end")
        << "mdspanparser/unclosed-ruby-at-end" << "|東京《とう";
    QTest::newRow("character references beyond Unicode")
        << "mdspanparser/references-beyond-unicode" << QString();
}

void TestFuzzRegressions::mdSpanParser()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QByteArray data = readInput(input);
    QVERIFY2(!data.isEmpty(), qPrintable(input));
    const FuzzInput::MdSpanInput decoded = FuzzInput::mdSpanInput(data);
    const QString& source = decoded.text;

    const QHash<QString, QString> entities = MdEntityTable::table();
    // The reference map starts empty and is handed to the parser along with the full entity table.
    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(decoded.format, entities, references, decoded.replace_references);
    parser.setDecodeCharacterReferences(decoded.decode_references);
    parser.setBoundMarkDepth(decoded.bound_marks);
    MdSpanList items;
    // The parser's return value is accepted only in the range -1 to source.size(); any other value
    // fails the row.
    const int last = parser.parseMdSpan(source, items);
    QVERIFY(last >= -1 && last <= source.size());

    // An empty string from spanBalanceProblem means the items are balanced. The parser's
    // maxMarkDepth is passed as the limit only when the decoded input switched bound marks on, and
    // 0 otherwise.
    QCOMPARE(spanBalanceProblem(items, decoded.bound_marks ? MdSpanParser::maxMarkDepth : 0), QString());
    if (!text.isNull())
        QCOMPARE(joinedText(items), text);
}

void TestFuzzRegressions::markdownLine_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("destinations");  // link and image targets (images relative to the file)

    // An empty destination defines nothing, so both uses stay text.
    QTest::newRow("reference definition with an empty destination")
        << "markdownline/definition-with-empty-destination" << QStringList();
    QTest::newRow("images with parent-folder and absolute paths")
        << "markdownline/image-with-parent-folder-path" << QStringList{"../../x.png", "../../abs.png"};
}

void TestFuzzRegressions::markdownLine()
{
    QFETCH(QString, input);
    QFETCH(QStringList, destinations);
    const QByteArray data = readInput(input);
    QVERIFY2(!data.isEmpty(), qPrintable(input));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MarkdownReader reader;
    // The reader is pointed at a file in the temporary folder, so image paths are compared
    // relative to that folder. An expected "../../x.png" therefore means the image resolved two
    // levels above it.
    reader.setFileInfo(dir.filePath(QStringLiteral("book.txt")));
    QStringList found;
    // Lines are split on '\n' alone and each is parsed on its own into a fresh list. Within an
    // item, the image path is recorded before the link URL, and items keep their order, so the
    // expected list must follow that order.
    for (const QString& line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        QList<ParagraphItem> items;
        reader.parseOneline(line, items);
        for (const ParagraphItem& item : items) {
            if (!item.image_path.isEmpty())
                found << QDir(dir.path()).relativeFilePath(item.image_path);
            if (!item.link_url.isEmpty())
                found << item.link_url;
        }
    }
    QCOMPARE(found, destinations);
}

void TestFuzzRegressions::extractZip_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("result");
    // Folders count as entries, as "word" and "word/media" do in the ordinary archive. A false
    // result can still leave files behind, as the row with the parent-folder entry keeps ok.txt.
    QTest::addColumn<QStringList>("files");  // what the target folder holds afterwards

    QTest::newRow("ordinary archive")
        << "extractzip/ordinary-archive" << true
        << QStringList{"mimetype", "word", "word/document.xml", "word/media", "word/media/image1.png"};
    QTest::newRow("archive without entries") << "extractzip/archive-without-entries" << false << QStringList();
    QTest::newRow("parent-folder entry beside a good one")
        << "extractzip/parent-folder-entry-beside-a-good-one" << false << QStringList{"ok.txt"};
    QTest::newRow("absolute entry name") << "extractzip/absolute-entry-name" << false << QStringList();
    QTest::newRow("symlink entry") << "extractzip/symlink-entry" << false << QStringList();
    QTest::newRow("central entry whose extra field runs past the end")
        << "extractzip/central-entry-extra-field-past-the-end" << false << QStringList();
}

void TestFuzzRegressions::extractZip()
{
    QFETCH(QString, input);
    QFETCH(bool, result);
    QFETCH(QStringList, files);
    const QByteArray data = readInput(input);
    QVERIFY2(!data.isEmpty(), qPrintable(input));
    // The target sits two levels down, so anything written beside or above
    // it shows in the listing of the top.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString archive = dir.filePath(QStringLiteral("a/b/archive.zip"));
    const QString target = dir.filePath(QStringLiteral("a/b/out"));
    // mkpath creates a, a/b and a/b/out; the archive is written beside out, so the top listing
    // below has a fixed set of four entries.
    QVERIFY(QDir().mkpath(target));
    QVERIFY(writeFile(archive, data));

    QCOMPARE(DocumentReader::extractZip(archive, target, 16 * 1024 * 1024, 256), result);
    QCOMPARE(listTree(target), files);
    // The top folder must hold exactly the four entries made here, plus each expected file under
    // a/b/out/. The lambda builds those prefixed names. Because listTree sorts, this comparison
    // holds only if each row lists its files in sorted order.
    QCOMPARE(listTree(dir.path()), (QStringList{"a", "a/b", "a/b/archive.zip", "a/b/out"}
                                    + [&files] {
                                          QStringList inside;
                                          for (const QString& f : files)
                                              inside << QStringLiteral("a/b/out/") + f;
                                          return inside;
                                      }()));
}

void TestFuzzRegressions::projectFile_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("loads");
    // The number of rows the model holds after loading, on success or failure.
    QTest::addColumn<int>("rows");

    // Five rows written, the second contents page among them is not taken.
    QTest::newRow("older INI project") << "projectfile/older-ini-project" << true << 4;
    QTest::newRow("JSON array instead of an object") << "projectfile/json-array-instead-of-object" << false << 0;
    QTest::newRow("contents and settings of the wrong JSON types")
        << "projectfile/contents-of-wrong-types" << true << 0;
    QTest::newRow("content rows of the wrong JSON types")
        << "projectfile/content-rows-of-wrong-types" << true << 4;
    QTest::newRow("INI file without a known key") << "projectfile/ini-without-known-keys" << false << 0;
    QTest::newRow("INI image map with a negative size")
        << "projectfile/ini-image-map-with-negative-size" << true << 1;
    // One row numbered 2000000000: only the row that is there is read.
    QTest::newRow("INI row at a huge index") << "projectfile/ini-row-at-a-huge-index" << true << 1;
    QTest::newRow("JSON object without a key of a project")
        << "projectfile/json-object-of-no-project" << false << 0;
}

void TestFuzzRegressions::projectFile()
{
    QFETCH(QString, input);
    QFETCH(bool, loads);
    QFETCH(int, rows);
    const QByteArray data = readInput(input);
    QVERIFY2(!data.isEmpty(), qPrintable(input));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.tavu"));
    QVERIFY(writeFile(path, data));

    DocumentListModel model;
    EpubMaker maker(false);
    // The model is attached before load, so the rows the project file adds end up in model.
    maker.setModel(&model);
    QCOMPARE(maker.load(path), loads);
    QCOMPARE(model.rowCount(), rows);
    // A failed load ends the row after checking that no rows were added.
    if (!loads)
        return;

    // What loaded must save and load again unchanged.
    const QString copy = dir.filePath(QStringLiteral("copy.tavu"));
    QVERIFY(maker.save(copy));
    DocumentListModel reloaded_model;
    EpubMaker reloaded(false);
    reloaded.setModel(&reloaded_model);
    // The round trip is checked only on row count, title and identifier; other settings are not
    // compared.
    QVERIFY(reloaded.load(copy));
    QCOMPARE(reloaded_model.rowCount(), rows);
    QCOMPARE(reloaded.title(), maker.title());
    QCOMPARE(reloaded.identifier(), maker.identifier());
}

// The Word target's input: parts cut at NUL bytes, document part first.
void TestFuzzRegressions::wordPackage_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("texts");  // text of each paragraph read

    const QByteArray document =
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
            "<w:p><w:r><w:t>one</w:t></w:r></w:p><w:p><w:r><w:t>two</w:t></w:r></w:p></w:body></w:document>";
    QTest::newRow("document part alone") << document << true << QStringList{"one", "two"};
    QTest::newRow("styles part that is no XML after the document")
            << document + QByteArray("\0<w:styles", 11) << true << QStringList{"one", "two"};
    QTest::newRow("empty document part, styles given")
            << QByteArray("\0<w:styles/>", 12) << false << QStringList();
    QTest::newRow("document part that is no XML") << QByteArray("<w:document><w:body>") << false << QStringList();
}

void TestFuzzRegressions::wordPackage()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, opens);
    QFETCH(QStringList, texts);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("manuscript.docx"));
    // The raw input is split into package parts by the same helper the fuzz target uses, so these
    // rows use the target's layout.
    QVERIFY(FuzzInput::writeWordPackage(input, path));
    WordReader reader{QString()};
    QCOMPARE(reader.setContent(path, dir.path()), opens);
    if (!opens)
        return;
    QStringList read;
    // Every readParagraph call adds one entry: the joined text of its items, or an empty string if
    // there were none. The list must match the expected paragraphs one for one.
    while (!reader.atEnd()) {
        QList<ParagraphItem> items;
        reader.readParagraph(items);
        QString text;
        for (const ParagraphItem& item : items)
            text += item.text;
        read << text;
    }
    QCOMPARE(read, texts);
}

QTEST_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
