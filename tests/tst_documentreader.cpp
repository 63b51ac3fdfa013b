/*
 * Tests two parts of DocumentReader: its static ZIP extraction, `extractZip`, and its two
 * paragraph-property merges. The ZIP tests build archives with QuaZip, some of them hostile on
 * purpose: odd names, symlinks, clashes, duplicates, bombs, sizes that lie, damaged or cut-short
 * files. They then check the result, the `ZipRefusal` cause and text, and the exact listing that
 * `filesUnder` gives of what landed on disk. The merge tests encode every ParagraphProperty field
 * as text with `setField` and `fieldText`, and use the `kFields` table to say which merge takes
 * which field. `MergetParagraphProperty` (merge 1, the overlay) and `MergetParagraphProperty2`
 * (merge 2, the fill) are then checked one field at a time and on whole records.
 */
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zlib.h>

#include "docxbuilder.h"
#include "document/documentreader.h"
#include "word/wordreader.h"

namespace {

// One entry to write: a name that may be hostile, its bytes (empty for folders), and a Unix mode
// that `writeZip` shifts into the top 16 bits of the external attributes.
struct ZipEntry
{
    QString name;
    QByteArray data;
    quint32 unix_mode = 0100644;  // regular file
};

// Writes the archive with the names exactly as given, however hostile; a
// NUL, which a ZIP writer ends the name at, is put in afterwards.
bool writeZip(const QString& path, const QList<ZipEntry>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // Pairs of (name as written, real name) for the entries whose name holds a NUL, replayed once
    // the archive is finished.
    QList<QPair<QByteArray, QByteArray>> renames;
    for (const ZipEntry& e : entries) {
        QString name = e.name;
        if (name.contains(QChar(0))) {
            // U+0000 and U+007F are each one byte in UTF-8, so the written name has the same byte
            // length as the real one that replaces it later.
            name.replace(QChar(0), QChar(0x7F));
            renames.append(qMakePair(name.toUtf8(), e.name.toUtf8()));
        }
        QuaZipNewInfo info(name);
        // The upper 16 bits of the external attributes are where ZIP tools read a Unix file type
        // and permissions. So 040755 marks a folder and 0120777 a symlink.
        info.externalAttr = e.unix_mode << 16;
        QuaZipFile f(&zip);
        // Deflate at level 9, so the all-zero entries of the bomb tests shrink to a small archive.
        if (!f.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 9))
            return false;
        // A short write counts as failure, so a test never runs against an archive that lacks
        // bytes.
        if (f.write(e.data) != e.data.size())
            return false;
        f.close();
        // The error is checked after each entry's close, so the first failed entry stops the whole
        // archive.
        if (f.getZipError() != ZIP_OK)
            return false;
    }
    // The renames run only after the archive is closed, as `renameEntry` works on the finished
    // file at `path`.
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return false;
    for (const auto& rename : qAsConst(renames)) {
        if (!DocxBuilder::renameEntry(path, rename.first, rename.second))
            return false;
    }
    return true;
}

// One deflated entry whose header claims far fewer bytes than it holds.
bool writeLyingZip(const QString& path, const QString& name, const QByteArray& data, quint64 claimed)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // qCompress gives a 4-byte length, a 2-byte zlib header, raw deflate and a 4-byte checksum.
    const QByteArray zlib = qCompress(data, 9);
    // Strips the 6 leading bytes (length and zlib header) and the 4 trailing checksum bytes. A
    // result of N bytes leaves the N - 10 bytes of raw deflate in between.
    const QByteArray raw = zlib.mid(6, zlib.size() - 10);
    QuaZipNewInfo info(name);
    // The header states `claimed` bytes, for example 100, while the deflate stream expands to the
    // full data, for example 8,388,608 bytes.
    info.uncompressedSize = claimed;
    QuaZipFile f(&zip);
    // The final `true` opens the entry raw. The stream is stored as given, and the CRC and
    // uncompressed size come from the caller instead of being worked out from the data.
    if (!f.open(QIODevice::WriteOnly, info, nullptr, 0x12345678, Z_DEFLATED, 9, true))
        return false;
    f.write(raw);
    f.close();
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// Every file and folder under `folder`, hidden and system ones included, relative to it and
// sorted. A folder that does not exist gives an empty list, which is how the tests show that
// nothing was unpacked.
QStringList filesUnder(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Returns "<missing>" when the file can't be opened, so a missing file never compares equal to an
// expected empty or short content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// The reader interface's own behaviour, seen through the smallest reader.
class MinimalReader : public DocumentReader
{
public:
    using DocumentReader::DocumentReader;
    // Every pure-virtual part gets a trivial body, so the tests can construct this reader and call
    // the base class's defaults and merges.
    bool setContent(const QString&, const QString&) override { return true; }
    bool hasFormat() override { return false; }
    void readParagraph(QList<ParagraphItem>& list) override { list.clear(); }
    bool atEnd() override { return true; }
};

// --- merge table helpers -------------------------------------------------

// "-" leaves the field as a default record has it.
void setField(ParagraphProperty& p, const QString& field, const QString& v)
{
    // Any other value marks the field as given, even when it equals a default.
    if (v == QLatin1String("-"))
        return;
    // Only "true" gives true, but `is_set` is raised either way, so "false" is a given false and
    // differs from a default Bool.
    auto setBool = [&](Bool& b) { b.value = (v == QLatin1String("true")); b.is_set = true; };
    // "null" gives a null QString and "empty" a non-null empty one, so the merges can be tested on
    // both kinds of absent text.
    auto text = [&]() { return v == QLatin1String("null") ? QString() : v == QLatin1String("empty") ? QString("") : v; };
    // One number fills the style, colour and width. "6" gives style 6, colour #3c0000 and width 3;
    // "2" gives style 2, #140000 and 1.
    auto setBorder = [&](BorderProperty& b) {
        b.border_style.value = Document::BorderStyleType(v.toInt());
        b.border_style.is_set = true;
        b.color = QColor(v.toInt() * 10, 0, 0);
        b.width = v.toInt() / 2.0;
    };
    // Fields without their own set flag (colours, alignments, table width, emphasis) are only
    // assigned, so a merge can tell whether they were given only from their value.
    if (field == "style_id") p.style_id = text();
    else if (field == "outline_level") { p.outline_level = v.toInt(); p.outline_level_set = true; }
    else if (field == "page_break_before") setBool(p.page_break_before);
    else if (field == "page_break_after") setBool(p.page_break_after);
    else if (field == "hidden") setBool(p.hidden);
    else if (field == "background_color") p.background_color = QColor(v);
    else if (field == "alignment") p.alignment = Document::AlignmentType(v.toInt());
    else if (field == "vertical_alignment") p.vertical_alignment = Document::VerticalAlignmentType(v.toInt());
    else if (field == "table_look") setBool(p.table_look);
    else if (field == "table_width") p.table_width = v.toInt();
    else if (field == "section_break") setBool(p.section_break);
    else if (field == "color") p.color = QColor(v);
    else if (field == "font_size") { p.font_size = v.toInt(); p.font_size_set = true; }
    else if (field == "font_size_percent") { p.font_size_percent = v.toInt(); p.font_size_percent_set = true; }
    else if (field == "font_size_cs") { p.font_size_cs = v.toInt(); p.font_size_cs_set = true; }
    else if (field == "font_name") p.font_name = text();
    else if (field == "gothic") setBool(p.gothic);
    else if (field == "bold") setBool(p.bold);
    else if (field == "underline") setBool(p.underline);
    else if (field == "italic") setBool(p.italic);
    else if (field == "strike") setBool(p.strike);
    else if (field == "double_strike") setBool(p.double_strike);
    else if (field == "emphasis_mark") p.emphasis_mark = Document::EmphasisMarkType(v.toInt());
    else if (field == "vertical_position") p.vertical_position = Document::VerticalAlignmentType(v.toInt());
    else if (field == "tcy_position") p.tcy_position = v.toInt();
    else if (field == "tcy") setBool(p.tcy);
    else if (field == "border_top") setBorder(p.border_top);
    else if (field == "border_left") setBorder(p.border_left);
    else if (field == "border_bottom") setBorder(p.border_bottom);
    else if (field == "border_right") setBorder(p.border_right);
    else if (field == "border_inside_h") setBorder(p.border_inside_h);
    else if (field == "border_inside_v") setBorder(p.border_inside_v);
    else if (field == "indent") {
        p.indent.is_set = true;
        p.indent.left = v.toInt();
        p.indent.right = v.toInt() + 1;
        p.indent.first_line = v.toInt() + 2;
        p.indent.hanging = v.toInt() + 3;
    } else if (field == "numbering") {
        // All members derive from the string: "22" gives level 2, start 3, format "22-format",
        // level text "22-%1" and indent left 200. "1" gives level 1, start 2 and left 100.
        p.numbering.enabled = true;
        p.numbering.num_id = v;
        p.numbering.level = v.size();
        p.numbering.num_format = v + "-format";
        p.numbering.start = v.size() + 1;
        p.numbering.level_text = v + "-%1";
        p.numbering.indent.is_set = true;
        p.numbering.indent.left = v.size() * 100;
    } else if (field == "spacing.before") { p.spacing.before = v.toInt(); p.spacing.before_set = true; }
    else if (field == "spacing.before_lines") { p.spacing.before_lines = v.toInt(); p.spacing.before_lines_set = true; }
    else if (field == "spacing.after") { p.spacing.after = v.toInt(); p.spacing.after_set = true; }
    else if (field == "spacing.after_lines") { p.spacing.after_lines = v.toInt(); p.spacing.after_lines_set = true; }
    else if (field == "contextual_spacing") setBool(p.contextual_spacing);
    else qFatal("unknown field %s", qPrintable(field));
}

// The field with everything that belongs to it, set flags included.
QString fieldText(const ParagraphProperty& p, const QString& field)
{
    // Value and set flag, both as numbers. A given false reads "0/1" and a given true "1/1".
    auto b = [](const Bool& x) { return QString("%1/%2").arg(x.value).arg(x.is_set); };
    // Keeps null, empty and real text apart, the mirror of `text` in `setField`.
    auto s = [](const QString& x) { return x.isNull() ? QString("null") : x.isEmpty() ? QString("empty") : x; };
    auto c = [](const QColor& x) { return x.isValid() ? x.name() : QString("invalid"); };
    auto border = [](const BorderProperty& x) {
        // The default style is printed too, so a merge that changed it shows even when the set
        // style matches.
        return QString("%1/%2/%3/%4/%5").arg(int(x.border_style.default_value)).arg(int(x.border_style.value))
            .arg(x.border_style.is_set).arg(x.color.isValid() ? x.color.name() : "invalid").arg(x.width);
    };
    auto indent = [](const IndentProperty& x) {
        return QString("%1/%2/%3/%4/%5").arg(x.is_set).arg(x.left).arg(x.right).arg(x.first_line).arg(x.hanging);
    };
    // Each branch mirrors the matching branch of `setField`, so any field that branch writes can
    // be read back here.
    if (field == "style_id") return s(p.style_id);
    if (field == "outline_level") return QString("%1/%2").arg(p.outline_level).arg(p.outline_level_set);
    if (field == "page_break_before") return b(p.page_break_before);
    if (field == "page_break_after") return b(p.page_break_after);
    if (field == "hidden") return b(p.hidden);
    if (field == "background_color") return c(p.background_color);
    if (field == "alignment") return QString::number(int(p.alignment));
    if (field == "vertical_alignment") return QString::number(int(p.vertical_alignment));
    if (field == "table_look") return b(p.table_look);
    if (field == "table_width") return QString::number(p.table_width);
    if (field == "section_break") return b(p.section_break);
    if (field == "color") return c(p.color);
    if (field == "font_size") return QString("%1/%2").arg(p.font_size).arg(p.font_size_set);
    if (field == "font_size_percent") return QString("%1/%2").arg(p.font_size_percent).arg(p.font_size_percent_set);
    if (field == "font_size_cs") return QString("%1/%2").arg(p.font_size_cs).arg(p.font_size_cs_set);
    if (field == "font_name") return s(p.font_name);
    if (field == "gothic") return b(p.gothic);
    if (field == "bold") return b(p.bold);
    if (field == "underline") return b(p.underline);
    if (field == "italic") return b(p.italic);
    if (field == "strike") return b(p.strike);
    if (field == "double_strike") return b(p.double_strike);
    if (field == "emphasis_mark") return QString::number(int(p.emphasis_mark));
    if (field == "vertical_position") return QString::number(int(p.vertical_position));
    if (field == "tcy_position") return QString::number(p.tcy_position);
    if (field == "tcy") return b(p.tcy);
    if (field == "border_top") return border(p.border_top);
    if (field == "border_left") return border(p.border_left);
    if (field == "border_bottom") return border(p.border_bottom);
    if (field == "border_right") return border(p.border_right);
    if (field == "border_inside_h") return border(p.border_inside_h);
    if (field == "border_inside_v") return border(p.border_inside_v);
    if (field == "indent") return indent(p.indent);
    if (field == "numbering") {
        const NumberingProperty& n = p.numbering;
        // Numbering reads as its six values followed by its indent, so a merge that took the
        // numbering without its indent, or the reverse, fails the comparison.
        return QString("%1/%2/%3/%4/%5/%6/").arg(n.enabled).arg(s(n.num_id)).arg(n.level).arg(s(n.num_format))
                   .arg(n.start).arg(s(n.level_text)) + indent(n.indent);
    }
    if (field == "spacing.before") return QString("%1/%2").arg(p.spacing.before).arg(p.spacing.before_set);
    if (field == "spacing.before_lines") return QString("%1/%2").arg(p.spacing.before_lines).arg(p.spacing.before_lines_set);
    if (field == "spacing.after") return QString("%1/%2").arg(p.spacing.after).arg(p.spacing.after_set);
    if (field == "spacing.after_lines") return QString("%1/%2").arg(p.spacing.after_lines).arg(p.spacing.after_lines_set);
    if (field == "contextual_spacing") return b(p.contextual_spacing);
    qFatal("unknown field %s", qPrintable(field));
    // Reached only after `qFatal`; it gives the function a return on every path.
    return QString();
}

// The text a fresh record shows once only this field is set to `v`. With "-" it is the default's
// text, the yardstick every merge test compares against.
QString valueAlone(const QString& field, const QString& v)
{
    ParagraphProperty p;
    setField(p, field, v);
    return fieldText(p, field);
}

// One field's test row: two different given values, and whether each merge takes the source's
// value.
struct FieldCase
{
    const char* field;
    const char* target;   // a given value of the target
    const char* source;   // a different given value of the source
    bool overlay;         // the overlay takes it
    bool fill;            // the fill takes it
};

// One row for each of the 39 fields that `setField` knows. `merges` uses this table to prove that
// no other field moves, so a field left out here would go unchecked. Four fields are taken by
// neither merge; `table_width`, `strike` and `double_strike` are taken only by the overlay.
const FieldCase kFields[] = {
    {"style_id", "Heading1", "Quote", true, true},
    {"outline_level", "2", "3", true, true},
    {"page_break_before", "false", "true", true, true},
    {"page_break_after", "true", "false", true, true},
    {"hidden", "false", "true", true, true},
    {"background_color", "#00ff00", "#ff0000", true, true},
    {"alignment", "1", "3", true, true},
    {"vertical_alignment", "1", "4", true, true},
    {"table_look", "false", "true", true, true},
    {"table_width", "50", "80", true, false},
    {"section_break", "false", "true", true, true},
    {"color", "#112233", "#445566", true, true},
    {"font_size", "24", "32", true, true},
    {"font_size_percent", "120", "80", true, true},
    {"font_size_cs", "24", "32", false, false},
    {"font_name", "Mincho", "Gothic", true, true},
    {"gothic", "false", "true", false, false},
    {"bold", "false", "true", true, true},
    {"underline", "true", "false", true, true},
    {"italic", "false", "true", true, true},
    {"strike", "false", "true", true, false},
    {"double_strike", "false", "true", true, false},
    {"emphasis_mark", "3", "1", true, true},
    {"vertical_position", "1", "4", true, true},
    {"tcy_position", "1", "3", false, false},
    {"tcy", "false", "true", true, true},
    {"border_top", "2", "6", true, true},
    {"border_left", "2", "6", true, true},
    {"border_bottom", "2", "6", true, true},
    {"border_right", "2", "6", true, true},
    {"border_inside_h", "2", "6", true, true},
    {"border_inside_v", "2", "6", true, true},
    {"indent", "100", "200", true, true},
    {"numbering", "1", "22", true, true},
    {"spacing.before", "120", "240", true, true},
    {"spacing.before_lines", "50", "100", true, true},
    {"spacing.after", "120", "240", true, true},
    {"spacing.after_lines", "50", "100", true, true},
    {"contextual_spacing", "false", "true", false, false},
};

}

class tst_DocumentReader : public QObject
{
    Q_OBJECT
private slots:
    // A normal archive unpacks whole: a folder entry, a UTF-8 name, and a 300,000-byte entry. The
    // target "out/deeper" does not yet exist, so missing parent folders must be made.
    void extractsGoodArchive()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("good.zip");
        const QByteArray big(300000, 'x');
        QVERIFY(writeZip(zip, {{"mimetype", "application/epub+zip"},
                               {"META-INF/container.xml", "<container/>"},
                               {"item/image/", QByteArray(), 040755},
                               {QString::fromUtf8("item/xhtml/本文.xhtml"), "<html/>"},
                               {"item/big.txt", big}}));
        const QString out = dir.filePath("out/deeper");
        QVERIFY(DocumentReader::extractZip(zip, out));
        // "item/xhtml" has no entry of its own yet appears, so folders implied by a path are
        // created; folders are listed beside files.
        QCOMPARE(filesUnder(out), (QStringList{"META-INF", "META-INF/container.xml", "item", "item/big.txt",
                                               "item/image", "item/xhtml",
                                               QString::fromUtf8("item/xhtml/本文.xhtml"), "mimetype"}));
        QCOMPARE(readFile(out + "/mimetype"), QByteArray("application/epub+zip"));
        QCOMPARE(readFile(out + "/item/big.txt"), big);
        // The entry with mode 040755 and no data must become a folder, not an empty file.
        QVERIFY(QFileInfo(out + "/item/image").isDir());
    }

    void backslashNamesBecomeFolders()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("win.zip");
        // Names written with backslashes, as some Windows tools store them, must unpack into
        // nested folders rather than into one file with backslashes in its name.
        QVERIFY(writeZip(zip, {{"word\\_rels\\document.xml.rels", "<r/>"}, {"word\\document.xml", "<d/>"}}));
        QVERIFY(DocumentReader::extractZip(zip, dir.filePath("out")));
        QCOMPARE(readFile(dir.filePath("out/word/_rels/document.xml.rels")), QByteArray("<r/>"));
        QCOMPARE(readFile(dir.filePath("out/word/document.xml")), QByteArray("<d/>"));
    }

    // Extracting into a folder that already holds files keeps files the archive does not name, and
    // replaces the ones it does.
    void keepsWhatTheFolderHeld()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        QVERIFY(QDir().mkpath(out));
        QFile old(out + "/old.txt");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QFile replaced(out + "/a.txt");
        QVERIFY(replaced.open(QIODevice::WriteOnly));
        replaced.write("a much longer earlier text");
        replaced.close();
        const QString zip = dir.filePath("a.zip");
        QVERIFY(writeZip(zip, {{"a.txt", "new"}}));
        QVERIFY(DocumentReader::extractZip(zip, out));
        QCOMPARE(readFile(out + "/old.txt"), QByteArray("old"));
        // "new" is shorter than the 26 bytes there before, so a left-over tail would show if the
        // file were not truncated.
        QCOMPARE(readFile(out + "/a.txt"), QByteArray("new"));
    }

    void unopenableArchiveFails_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        // With `create` false no file is made at all; the other rows write `content` as the whole
        // file.
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("text that is no archive") << QByteArray("just some text, no zip at all") << true;
        QTest::newRow("truncated archive header") << QByteArray("PK\x03\x04\x14\x00", 6) << true;
    }
    void unopenableArchiveFails()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QTemporaryDir dir;
        const QString zip = dir.filePath("bad.docx");
        if (create) {
            QFile f(zip);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // A failed open must not leave the target folder behind; `filesUnder` of a missing folder
        // is empty.
        QVERIFY(!DocumentReader::extractZip(zip, dir.filePath("out")));
        QVERIFY(filesUnder(dir.filePath("out")).isEmpty());
    }

    void folderGivenAsArchiveFails()
    {
        QTemporaryDir dir;
        // A folder path in place of an archive must fail as well.
        QVERIFY(!DocumentReader::extractZip(dir.path(), dir.filePath("out")));
    }

    // Each hostile entry is refused, the result is false, nothing lands outside
    // the target, and the harmless entries around it are still unpacked.
    void hostileEntriesRefused_data()
    {
        using R = DocumentReader::ZipRefusal;
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("mode");
        QTest::addColumn<int>("cause");
        // Every row puts the hostile entry between two harmless ones and names the refusal cause
        // it expects.
        QTest::newRow("parent folder entry") << "../evil.txt" << quint32(0100644) << int(R::UnsafeName);
        QTest::newRow("parent folder deep inside the name") << "a/b/../../../evil.txt" << quint32(0100644)
                                                            << int(R::UnsafeName);
        QTest::newRow("parent folder with backslashes") << "..\\evil.txt" << quint32(0100644) << int(R::UnsafeName);
        // "@ABS@" is replaced at run time by the absolute path of the temporary work folder, which
        // is unknown while the rows are built.
        QTest::newRow("absolute name") << "@ABS@/evil.txt" << quint32(0100644) << int(R::UnsafeName);
        QTest::newRow("drive letter with slash") << "C:/evil.txt" << quint32(0100644) << int(R::UnsafeName);
        QTest::newRow("drive letter with backslash") << "c:\\evil.txt" << quint32(0100644) << int(R::UnsafeName);
        QTest::newRow("drive letter without separator") << "C:evil.txt" << quint32(0100644) << int(R::UnsafeName);
        // The file system would read the name only up to the NUL.
        QTest::newRow("NUL inside the name") << QStringLiteral("evil.txt%1junk").arg(QChar(0)) << quint32(0100644)
                                             << int(R::UnsafeName);
        // Mode 0120777 marks the entry as a symlink; its data is the link's target.
        QTest::newRow("symlink entry") << "link" << quint32(0120777) << int(R::Symlink);
    }
    void hostileEntriesRefused()
    {
        QFETCH(QString, name);
        QFETCH(quint32, mode);
        QFETCH(int, cause);
        QTemporaryDir base;
        // "out" sits inside "work", so an entry that climbs one folder up lands in "work", and the
        // listing of "work" below would catch it.
        QVERIFY(QDir().mkpath(base.filePath("work/out")));
        name.replace("@ABS@", base.filePath("work"));
        const QString zip = base.filePath("hostile.zip");
        // The payload holds the work folder's path, so the symlink row's link would point back out
        // of the target.
        QVERIFY(writeZip(zip, {{"first.txt", "1"}, {name, "payload: " + base.filePath("work").toUtf8(), mode},
                               {"last.txt", "2"}}));
        DocumentReader::ZipRefusal refusal;
        QVERIFY(!DocumentReader::extractZip(zip, base.filePath("work/out"), refusal));
        // Only the two harmless entries are present, so extraction goes on past the refused entry
        // instead of stopping there.
        QCOMPARE(filesUnder(base.filePath("work")), (QStringList{"out", "out/first.txt", "out/last.txt"}));
        // "last.txt" follows the hostile entry, so its content proves the entries after a refusal
        // are still written.
        QCOMPARE(readFile(base.filePath("work/out/last.txt")), QByteArray("2"));
        // The entry as the archive names it, not where it would have landed.
        QCOMPARE(int(refusal.cause), cause);
        QCOMPARE(refusal.entry, name);
        // The refusal's text keeps no NUL, even when the entry's name holds one.
        QVERIFY(!refusal.text().contains(QChar(0)));
    }

    // Two entries that want one path as a file and as a folder: the later is
    // refused and named.
    void clashingNamesRefused_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("written");
        // Row 1: the file lands first, so only the later entry, which needs "word/document.xml" as
        // a folder, is refused.
        QTest::newRow("file where a later entry needs a folder")
                << QStringList{"word/document.xml", "word/document.xml/junk"} << "word/document.xml/junk"
                << QStringList{"word", "word/document.xml"};
        // Row 2: the first entry makes "word/document.xml" a folder, so the later file of that
        // name is refused.
        QTest::newRow("folder where a later entry is a file")
                << QStringList{"word/document.xml/junk", "word/document.xml"} << "word/document.xml"
                << QStringList{"word", "word/document.xml", "word/document.xml/junk"};
        // Row 3: a folder entry "media/" over a file already written as "media".
        QTest::newRow("folder entry over a file")
                << QStringList{"media", "media/"} << "media/" << QStringList{"media"};
    }
    void clashingNamesRefused()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, refused);
        QFETCH(QStringList, written);
        QTemporaryDir dir;
        QList<ZipEntry> entries;
        // A trailing slash marks a folder entry, given no data and mode 040755; every other name
        // is a small file.
        for (const QString& name : qAsConst(names))
            entries.append({name, name.endsWith('/') ? QByteArray() : QByteArray("<x/>"),
                            name.endsWith('/') ? 040755u : 0100644u});
        const QString zip = dir.filePath("clash.docx");
        QVERIFY(writeZip(zip, entries));
        DocumentReader::ZipRefusal refusal;
        QVERIFY(!DocumentReader::extractZip(zip, dir.filePath("out"), refusal));
        QCOMPARE(filesUnder(dir.filePath("out")), written);
        QCOMPARE(refusal.cause, DocumentReader::ZipRefusal::NameClash);
        QCOMPARE(refusal.entry, refused);
        // The text is fixed word for word and names only the refused, later entry.
        QCOMPARE(refusal.text(), QStringLiteral("the entry \"%1\" clashes with another entry: one needs a folder "
                                                "where the other is a file").arg(refused));
    }

    // Two entries that land on one file: the later would replace the
    // earlier without a word, so the archive is refused before anything is
    // written, both named as the archive names them.
    void duplicateNamesRefused_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("cause");  // the refusal's text; empty: unpacked whole

        // The first three rows expect the "unpack to the same file" wording when the names differ
        // but resolve alike, and "two entries are named" when they are identical.
        QTest::newRow("main part twice")
                << QStringList{"word/document.xml", "word/styles.xml", "word/document.xml"}
                << "two entries are named \"word/document.xml\"";
        QTest::newRow("main part again with backslashes")
                << QStringList{"word/document.xml", "word\\document.xml"}
                << "the entries \"word/document.xml\" and \"word\\document.xml\" unpack to the same file";
        QTest::newRow("main part again through a dot folder")
                << QStringList{"word/document.xml", "word/./document.xml"}
                << "the entries \"word/document.xml\" and \"word/./document.xml\" unpack to the same file";
        QTest::newRow("main part again with a doubled slash")
                << QStringList{"word/document.xml", "word//document.xml"}
                << "the entries \"word/document.xml\" and \"word//document.xml\" unpack to the same file";
        // Repeated folder entries do not clash, so this row must unpack whole.
        QTest::newRow("folder entry twice is harmless")
                << QStringList{"word/", "word/", "word/document.xml"} << "";
    }
    void duplicateNamesRefused()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QList<ZipEntry> entries;
        for (int k = 0; k < names.size(); ++k) {
            const bool folder = names.at(k).endsWith('/');
            // Each file's content carries its index, so the file on disk shows which entry landed.
            // In the harmless row "word/document.xml" is index 2, giving "<x2/>".
            entries.append({names.at(k), folder ? QByteArray() : QStringLiteral("<x%1/>").arg(k).toUtf8(),
                            folder ? 040755u : 0100644u});
        }
        const QString zip = dir.filePath("twice.docx");
        QVERIFY(writeZip(zip, entries));
        const QString out = dir.filePath("out");
        DocumentReader::ZipRefusal refusal;
        const bool unpacked = DocumentReader::extractZip(zip, out, refusal);
        // The refusal is compared even on success, where its text must be empty.
        QCOMPARE(refusal.text(), cause);
        if (cause.isEmpty()) {
            QVERIFY(unpacked);
            QCOMPARE(readFile(out + "/word/document.xml"), QByteArray("<x2/>"));
            return;
        }
        QVERIFY(!unpacked);
        QCOMPARE(refusal.cause, DocumentReader::ZipRefusal::DuplicateName);
        // Nothing at all may be written, not even the entries ahead of the duplicate, so the check
        // must come before any output.
        QVERIFY(filesUnder(out).isEmpty());
    }

    // A symlink already in the target folder must not carry an entry outside.
    void existingSymlinkNotFollowed()
    {
        QTemporaryDir base;
        QVERIFY(QDir().mkpath(base.filePath("out")));
        QVERIFY(QDir().mkpath(base.filePath("elsewhere")));
        // "out/word" is a link to "elsewhere", so writing "word/document.xml" through it would
        // land outside the target.
        QVERIFY(QFile::link(base.filePath("elsewhere"), base.filePath("out/word")));
        const QString zip = base.filePath("a.zip");
        QVERIFY(writeZip(zip, {{"word/document.xml", "<d/>"}}));
        QVERIFY(!DocumentReader::extractZip(zip, base.filePath("out")));
        QVERIFY(filesUnder(base.filePath("elsewhere")).isEmpty());
    }

    void bombsFailCleanly_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("entrySize");
        QTest::addColumn<qint64>("maxSize");
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("cause");  // the refusal's text, empty when none
        // The size cap shows in the text in MB: a cap of 1,048,576 bytes reads "1 MB".
        QTest::newRow("one entry beyond the size cap")
            << 1 << 4 * 1024 * 1024 << qint64(1024 * 1024) << 100 << false
            << "the entry \"z0.bin\" unpacks to more than 1 MB";
        // 3 × 524,288 = 1,572,864 bytes together, while each entry alone stays under the cap.
        QTest::newRow("entries together beyond the size cap")
            << 3 << 512 * 1024 << qint64(1024 * 1024) << 100 << false << "its entries unpack to more than 1 MB";
        // 2 × 524,288 = 1,048,576, exactly the cap, which is allowed, so the limit is inclusive.
        QTest::newRow("exactly at the size cap")
            << 2 << 512 * 1024 << qint64(1024 * 1024) << 100 << true << "";
        // 21 entries against a limit of 20 fails, while 20 against 20 in the next row passes.
        QTest::newRow("too many entries") << 21 << 1 << qint64(1024) << 20 << false
                                          << "it holds 21 entries, more than the 20 that are unpacked";
        QTest::newRow("as many entries as allowed") << 20 << 1 << qint64(1024) << 20 << true << "";
    }
    void bombsFailCleanly()
    {
        QFETCH(int, entries);
        QFETCH(int, entrySize);
        QFETCH(qint64, maxSize);
        QFETCH(int, maxEntries);
        QFETCH(bool, expected);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QList<ZipEntry> list;
        for (int i = 0; i < entries; ++i)
            list.append({QString("z%1.bin").arg(i), QByteArray(entrySize, '\0')});
        const QString zip = dir.filePath("bomb.zip");
        QVERIFY(writeZip(zip, list));
        // Proves that the archive itself is small. For 3 × 524,288 bytes it must stay under
        // 393,216 + 4,096 bytes, so any refusal comes from what would unpack, not from the file's
        // size.
        QVERIFY(QFileInfo(zip).size() < qint64(entries) * entrySize / 4 + 4096);
        const QString out = dir.filePath("out");
        DocumentReader::ZipRefusal refusal;
        QCOMPARE(DocumentReader::extractZip(zip, out, refusal, maxSize, maxEntries), expected);
        QCOMPARE(refusal.text(), cause);
        // Every entry sits at the top level, so success means one listing line per entry. Failure
        // must leave nothing, not a partial set.
        if (expected)
            QCOMPARE(filesUnder(out).size(), entries);
        else
            QVERIFY(filesUnder(out).isEmpty());
    }

    void bombWithFalseSizeFails()
    {
        QTemporaryDir dir;
        const QString zip = dir.filePath("liar.zip");
        // Claims 100 bytes in the header while the stream holds 8 MiB, far past the 1 MiB cap
        // passed below.
        QVERIFY(writeLyingZip(zip, "small.txt", QByteArray(8 * 1024 * 1024, 'a'), 100));
        const QString out = dir.filePath("out");
        DocumentReader::ZipRefusal refusal;
        QVERIFY(!DocumentReader::extractZip(zip, out, refusal, 1024 * 1024, 10));
        // More bytes than the header declares: the entry does not match itself.
        QCOMPARE(refusal.text(), QStringLiteral("the entry \"small.txt\" is damaged"));
        // The file either was never created or holds no more than the 100 bytes the header claims.
        QVERIFY(!QFileInfo(out + "/small.txt").exists() || QFileInfo(out + "/small.txt").size() <= 100);
    }

    // An archive that holds what it should is read however long its
    // comment; one that is not whole, or holds what is not read, says which.
    void refusalNamesItsCause_data()
    {
        QTest::addColumn<QString>("kind");
        // The size column has one meaning per kind: comment length for "comment", bytes cut off
        // (or a divisor when negative) for "cut", and the method number for "method".
        QTest::addColumn<int>("size");     // the comment's length, or the bytes cut off, or the method
        QTest::addColumn<QString>("cause");  // the refusal's text; empty: unpacked whole

        // The ZIP library looks back 65,535 bytes for the end record, which
        // an archive with a comment of more than 65,513 bytes puts further.
        QTest::newRow("comment of 65,513 bytes") << "comment" << 65513 << "";
        QTest::newRow("comment of 65,514 bytes") << "comment" << 65514 << "";
        QTest::newRow("comment of the longest 65,535 bytes") << "comment" << 65535 << "";
        const QString cut = QStringLiteral("the archive is damaged or cut short");
        // -2 keeps half the file; 40, 16 and 10 cut that many bytes from its end.
        QTest::newRow("cut in half") << "cut" << -2 << cut;
        QTest::newRow("cut inside the central directory") << "cut" << 40 << cut;
        QTest::newRow("cut inside the end record, counts lost") << "cut" << 16 << cut;
        QTest::newRow("cut inside the end record, directory's place lost") << "cut" << 10 << cut;
        QTest::newRow("entry encrypted with a password") << "encrypted" << 0
                                                          << "the entry \"b.txt\" is encrypted";
        // Method numbers 14 and 93 are the ones the row names as LZMA and Zstandard.
        QTest::newRow("entry compressed with LZMA") << "method" << 14
                                                     << "the entry \"b.txt\" is compressed with LZMA, a method that "
                                                        "is not read";
        QTest::newRow("entry compressed with Zstandard") << "method" << 93
                                                          << "the entry \"b.txt\" is compressed with Zstandard, a method "
                                                             "that is not read";
    }
    void refusalNamesItsCause()
    {
        QFETCH(QString, kind);
        QFETCH(int, size);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString zip_path = dir.filePath("a.docx");
        // The phrase repeated 40 times gives 1,040 bytes of text.
        const QByteArray text = QByteArray("some text to be deflated, ").repeated(40);
        {
            QuaZip zip(zip_path);
            QVERIFY(zip.open(QuaZip::mdCreate));
            for (const char* name : {"a.txt", "b.txt"}) {
                QuaZipFile file(&zip);
                const bool locked = kind == QLatin1String("encrypted") && QByteArray(name) == "b.txt";
                // Both entries hold the same text with its CRC given up front. Only b.txt in the
                // "encrypted" row gets a password.
                QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), locked ? "secret" : nullptr,
                                  quint32(crc32(0, reinterpret_cast<const Bytef*>(text.constData()), uInt(text.size())))));
                QCOMPARE(file.write(text), qint64(text.size()));
                file.close();
            }
            if (kind == QLatin1String("comment"))
                zip.setComment(QString(size, QLatin1Char('c')));
            zip.close();
            QCOMPARE(zip.getZipError(), ZIP_OK);
        }
        if (kind == QLatin1String("method"))
            QVERIFY(DocxBuilder::setEntryMethod(zip_path, "b.txt", size, size == 14 ? 2 : 0));
        if (kind == QLatin1String("cut")) {
            QFile file(zip_path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Negative sizes divide: -2 keeps size / 2 bytes. Positive sizes are cut from the end:
            // 40 leaves size - 40.
            QVERIFY(file.resize(size < 0 ? file.size() / -size : file.size() - size));
        }
        if (kind == QLatin1String("comment"))
            QVERIFY(readFile(zip_path).endsWith(QByteArray(size, 'c')));

        DocumentReader::ZipRefusal refusal;
        const QString out = dir.filePath("out");
        // The result is true exactly when the row expects no refusal.
        QCOMPARE(DocumentReader::extractZip(zip_path, out, refusal), cause.isEmpty());
        QCOMPARE(refusal.text(), cause);
        if (cause.isEmpty()) {
            QCOMPARE(filesUnder(out), (QStringList{"a.txt", "b.txt"}));
            QCOMPARE(readFile(out + "/b.txt"), text);
        } else {
            // Nothing that was not read whole is left.
            QVERIFY(!QFile::exists(out + "/b.txt"));
        }
    }

    void generousDefaultLimits()
    {
        // 2,147,483,648 bytes is 2 GiB.
        QCOMPARE(DocumentReader::defaultMaxUnpackedSize, Q_INT64_C(2147483648));
        QCOMPARE(DocumentReader::defaultMaxEntryCount, 100000);
    }

    void interfaceDefaults()
    {
        MinimalReader reader;
        // A reader that overrides none of these gets horizontal flow, a maximum table-of-contents
        // outline level of 999, and no note paragraphs.
        QCOMPARE(reader.currentTextFlowDirection(), Document::TextFlowDirection::Horizontal);
        QCOMPARE(reader.maxTocOutlineLevel(), 999);
        QVERIFY(reader.getNoteParagraphList("foot,1").isEmpty());
    }

    void wordReaderRefusesPackageWithoutMainPart()
    {
        // The metatypes are registered so the spy's arguments can be read back as
        // `Document::ReportLevel` with `value`.
        Document::registerMetaTypes();
        QTemporaryDir dir;
        const QString zip = dir.filePath("book.docx");
        // The archive holds "word/document.xml", yet the reader must report no main part, so an
        // entry with that name alone is not taken as one.
        QVERIFY(writeZip(zip, {{"word/document.xml", "<w:document/>"}}));
        WordReader reader(QStringLiteral("/usr/bin/7z"), nullptr);
        QSignalSpy spy(&reader, &DocumentReader::messageReported);
        QVERIFY(!reader.setContent(zip, dir.path()));
        // Exactly one message, at Error level, with this fixed text.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<Document::ReportLevel>(), Document::ReportLevel::Error);
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("The package holds no Word main document part."));
        QVERIFY(reader.atEnd());
        QVERIFY(reader.hasFormat());
        // The list starts with one item, so the check below proves that `readParagraph` emptied
        // it.
        QList<ParagraphItem> list{ParagraphItem()};
        reader.readParagraph(list);
        QVERIFY(list.isEmpty());
    }

    void merges_data()
    {
        QTest::addColumn<int>("merge");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");  // "target", "source" or "default": whose value remains

        // Six rows per field, three for the overlay (merge 1) and three for the fill (merge 2), so
        // 39 fields give 234 rows before the special cases.
        for (const FieldCase& f : kFields) {
            const QString field = f.field;
            QTest::addRow("overlay %s: given source %s", f.field, f.overlay ? "wins" : "ignored")
                << 1 << field << QString(f.target) << QString(f.source) << QString(f.overlay ? "source" : "target");
            QTest::addRow("overlay %s: source not given keeps target", f.field)
                << 1 << field << QString(f.target) << QString("-") << QString("target");
            QTest::addRow("overlay %s: given source on empty target %s", f.field, f.overlay ? "taken" : "ignored")
                << 1 << field << QString("-") << QString(f.source) << QString(f.overlay ? "source" : "default");
            QTest::addRow("fill %s: target lacking it %s", f.field, f.fill ? "takes source" : "stays default")
                << 2 << field << QString("-") << QString(f.source) << QString(f.fill ? "source" : "default");
            QTest::addRow("fill %s: given target kept", f.field)
                << 2 << field << QString(f.target) << QString(f.source) << QString("target");
            QTest::addRow("fill %s: neither given stays default", f.field)
                << 2 << field << QString("-") << QString("-") << QString("default");
        }

        // The special rows pin values that look empty: table width 0 counts as given, while -1
        // does not.
        QTest::newRow("overlay table width 0 counts as given")
            << 1 << "table_width" << "50" << "0" << "source";
        QTest::newRow("overlay table width -1 is automatic, not given")
            << 1 << "table_width" << "50" << "-1" << "target";
        // Emphasis 0 and alignment 0 do not replace a given value.
        QTest::newRow("overlay emphasis None does not wipe a dot emphasis")
            << 1 << "emphasis_mark" << "3" << "0" << "target";
        QTest::newRow("fill emphasis None does not wipe a dot emphasis")
            << 2 << "emphasis_mark" << "3" << "0" << "target";
        QTest::newRow("overlay alignment None keeps target")
            << 1 << "alignment" << "2" << "0" << "target";
        // An empty non-null name replaces, a null one does not; an empty style id does not replace
        // either.
        QTest::newRow("overlay empty but non-null font name replaces")
            << 1 << "font_name" << "Mincho" << "empty" << "source";
        QTest::newRow("overlay null font name keeps target")
            << 1 << "font_name" << "Mincho" << "null" << "target";
        QTest::newRow("fill empty font name counts as given")
            << 2 << "font_name" << "empty" << "Gothic" << "target";
        QTest::newRow("overlay empty style id keeps target")
            << 1 << "style_id" << "Heading1" << "empty" << "target";
        // A Bool given as false still counts as given.
        QTest::newRow("overlay Bool given as false still wins")
            << 1 << "bold" << "true" << "false" << "source";
        QTest::newRow("fill Bool given as false is kept")
            << 2 << "bold" << "false" << "true" << "target";
    }
    void merges()
    {
        QFETCH(int, merge);
        QFETCH(QString, field);
        QFETCH(QString, target);
        QFETCH(QString, source);
        QFETCH(QString, expected);

        ParagraphProperty dst;
        ParagraphProperty src;
        setField(dst, field, target);
        setField(src, field, source);
        // Copied before the merge, so any change to the source can be detected.
        const ParagraphProperty src_before = src;
        MinimalReader reader;
        if (merge == 1)
            reader.MergetParagraphProperty(dst, src);
        else
            reader.MergetParagraphProperty2(dst, src);

        // The expected text is what a fresh record shows with only the winning value set, or the
        // default's text when neither value may remain.
        const QString want = expected == "source" ? valueAlone(field, source)
                             : expected == "target" ? valueAlone(field, target)
                                                    : valueAlone(field, "-");
        QCOMPARE(fieldText(dst, field), want);
        // The source is never changed, and no other field of the target moves.
        for (const FieldCase& f : kFields) {
            QCOMPARE(fieldText(src, f.field), fieldText(src_before, f.field));
            if (QString(f.field) != field)
                QCOMPARE(fieldText(dst, f.field), valueAlone(f.field, "-"));
        }
    }

    // Every field at once, as the table-cell code uses the merges.
    void mergesOfWholeRecords()
    {
        ParagraphProperty target;
        ParagraphProperty source;
        for (const FieldCase& f : kFields) {
            // Every field is given in both records, so each merge decides all 39 at once, as it
            // would for a table cell.
            setField(target, f.field, f.target);
            setField(source, f.field, f.source);
        }
        MinimalReader reader;
        ParagraphProperty overlaid = target;
        reader.MergetParagraphProperty(overlaid, source);
        ParagraphProperty filled = target;
        reader.MergetParagraphProperty2(filled, source);
        ParagraphProperty filled_empty;
        reader.MergetParagraphProperty2(filled_empty, source);
        for (const FieldCase& f : kFields) {
            QCOMPARE(fieldText(overlaid, f.field), valueAlone(f.field, f.overlay ? f.source : f.target));
            // With every field given in the target, the fill keeps all of them.
            QCOMPARE(fieldText(filled, f.field), valueAlone(f.field, f.target));
            // Filling an empty record takes the source's value exactly where `fill` is true and
            // leaves the rest at their defaults.
            QCOMPARE(fieldText(filled_empty, f.field), valueAlone(f.field, f.fill ? f.source : "-"));
        }
    }
};

// Runs the test object without a GUI application object.
QTEST_GUILESS_MAIN(tst_DocumentReader)
#include "tst_documentreader.moc"
