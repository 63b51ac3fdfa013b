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
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "reader/markdownreader.h"
#include "reader/mdentitytable.h"
#include "reader/mdspanparser.h"
#include "reader/textreader.h"
#include "spanbalance.h"
#include "testsupport.h"

namespace {

QByteArray readInput(const QString& name)
{
    QFile file(TestSupport::dataDir() + QStringLiteral("/tst_fuzzregressions/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The leading switch bytes, one bit per switch, as the fuzz targets take them.
quint64 takeSwitches(QByteArray& data, int count)
{
    quint64 bits = 0;
    const int bytes = qMin((count + 7) / 8, data.size());
    for (int i = 0; i < bytes; i++)
        bits |= quint64(quint8(data.at(i))) << (8 * i);
    data.remove(0, bytes);
    return bits;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QString joinedText(const QList<MdSpanItem>& items)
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
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

} // namespace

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
    const quint64 bits = takeSwitches(data, 18);
    ReadingTextFormat format;
    bool* const fields[] = {
        &format.first_line_headline, &format.headline, &format.paragraph_align, &format.paragraph_indent,
        &format.border, &format.page_break, &format.horizontal_rule, &format.ruby, &format.ruby_paren,
        &format.tcy, &format.bold, &format.italic, &format.em_mark, &format.em_mark2,
        &format.em_mark_comma, &format.image, &format.erase_consecutive_blank_line, &format.advance_mode,
    };
    for (int i = 0; i < int(sizeof(fields) / sizeof(fields[0])); i++)
        *fields[i] = (bits >> i) & 1;

    // A manuscript that is neither UTF-8 nor Shift_JIS is refused before
    // parsing (its decoding has tests of its own); the parser gets what such
    // bytes decode to as UTF-8, replacement characters.
    data = QString::fromUtf8(data.constData(), data.size()).toUtf8();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("manuscript.txt"));
    QVERIFY(writeFile(path, data));
    TextReader reader(format);
    QVERIFY(reader.setContent(path, dir.path()));

    int calls = 0;
    QList<ParagraphItem> items;
    while (!reader.atEnd()) {
        // Every call takes at least one line.
        QVERIFY2(calls <= data.size() + 1, "the reader stopped moving");
        reader.readParagraph(items);
        calls++;
    }
    if (paragraphs >= 0)
        QCOMPARE(calls, paragraphs);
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
    const quint64 bits = takeSwitches(data, 24);
    ReadingMarkdownFormat format;
    bool* const fields[] = {
        &format.page_break_before_h1, &format.convert_crlf_to_br, &format.keep_whitespace,
        &format.backslash_escape, &format.ruby_den, &format.ruby, &format.ruby_paren, &format.em_mark,
        &format.em_mark2, &format.em_mark_comma, &format.tcy, &format.strong_asterisk,
        &format.strong_underscore, &format.emphasis_asterisk, &format.emphasis_underscore,
        &format.strikethrough, &format.links, &format.code_span,
    };
    const int count = int(sizeof(fields) / sizeof(fields[0]));
    for (int i = 0; i < count; i++)
        *fields[i] = (bits >> i) & 1;
    const bool decode = (bits >> count) & 1;
    const bool replace_references = (bits >> (count + 1)) & 1;
    const bool utf16 = (bits >> (count + 2)) & 1;
    const QString source = utf16
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2)
            : QString::fromUtf8(data);

    const QHash<QString, QString> entities = MdEntityTable::table();
    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(format, entities, references, replace_references);
    parser.setDecodeCharacterReferences(decode);
    QList<MdSpanItem> items;
    const int last = parser.parseMdSpan(source, items);
    QVERIFY(last >= -1 && last <= source.size());

    QCOMPARE(spanBalanceProblem(items), QString());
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
    reader.setFileInfo(dir.filePath(QStringLiteral("book.txt")));
    QStringList found;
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
    QVERIFY(QDir().mkpath(target));
    QVERIFY(writeFile(archive, data));

    QCOMPARE(DocumentReader::extractZip(archive, target, 16 * 1024 * 1024, 256), result);
    QCOMPARE(listTree(target), files);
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
    maker.setModel(&model);
    QCOMPARE(maker.load(path), loads);
    QCOMPARE(model.rowCount(), rows);
    if (!loads)
        return;

    // What loaded must save and load again unchanged.
    const QString copy = dir.filePath(QStringLiteral("copy.tavu"));
    QVERIFY(maker.save(copy));
    DocumentListModel reloaded_model;
    EpubMaker reloaded(false);
    reloaded.setModel(&reloaded_model);
    QVERIFY(reloaded.load(copy));
    QCOMPARE(reloaded_model.rowCount(), rows);
    QCOMPARE(reloaded.title(), maker.title());
    QCOMPARE(reloaded.identifier(), maker.identifier());
}

QTEST_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
