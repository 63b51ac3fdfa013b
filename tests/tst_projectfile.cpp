// Saving and loading a book: the JSON project file, the older INI form, and
// tavu-cli reading a project before its own options.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#endif

#include "testsupport.h"

#include "job/bookswitch.h"
#include "job/booktext.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"

namespace {

// One book setting as the file carries it.
struct Setting {
    // Name of the EpubMaker Qt property, read and written through property() and setProperty().
    const char* property;
    // The key as it stands in the file: a flat name containing dots at the top level of the JSON
    // object, not a path through nested objects.
    const char* key;
    QVariant changed;     // a value other than the default
    QJsonValue written;   // how the changed value appears in the file
    QVariant fallback;    // what an absent or mistyped key gives
    QJsonValue mistyped;  // a value of another JSON type
};

// Lists the saved settings other than the output and style sheet paths, each with a non-default
// value and its JSON form. The data functions below build one test row per entry, so a setting
// added here is tested for round trip, absence and a wrong type together.
QList<Setting> settings()
{
    // Used as the mistyped value of boolean settings: a string where a JSON boolean is expected.
    const QString s = QStringLiteral("text");
    QList<Setting> list = {
        {"pageProgressionDirection", "spec.pageProgressionDirection", "left", "left", "right", 1},
        {"textFlowDirection", "spec.textFlowDirection", "vertical", "vertical", "auto", true},
        {"bookLayout", "spec.layout", "prepaginated", "prepaginated", "reflowable", 0},
        {"primaryWritingMode", "spec.primaryWritingMode", "vertical-lr", "vertical-lr", "horizontal-rl", QJsonArray()},
        {"allowSpread", "spec.allowSpread", false, false, true, s},
        {"title", "info.title", QStringLiteral("吾輩は猫である"), QStringLiteral("吾輩は猫である"), QString(), 7},
        {"titleKana", "info.titleKana", QStringLiteral("わがはいはねこである"), QStringLiteral("わがはいはねこである"), QString(), false},
        {"creator1", "info.creator1", QStringLiteral("夏目漱石"), QStringLiteral("夏目漱石"), QString(), QJsonObject()},
        {"creator1Kana", "info.creator1Kana", QStringLiteral("なつめそうせき"), QStringLiteral("なつめそうせき"), QString(), 1.5},
        {"creator2", "info.creator2", "Second Author", "Second Author", QString(), 2},
        {"creator2Kana", "info.creator2Kana", "Second Kana", "Second Kana", QString(), true},
        {"publisher", "info.publisher", QStringLiteral("青空出版"), QStringLiteral("青空出版"), QString(), 3},
        {"publisherKana", "info.publisherKana", QStringLiteral("あおぞら"), QStringLiteral("あおぞら"), QString(), QJsonArray()},
        {"language", "info.language", "en", "en", "ja", true},
        {"identifier", "info.identifier", "urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427",
         "urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427", QString(), 978},
        {"isGenKindleFile", "making.generateMobi", true, true, false, s},
        {"convertSpace2Enspace", "making.convertSpaceToEnspace", true, true, false, 1},
        {"enableHyperLink", "making.enableHyperLink", true, true, false, s},
        {"makeFootnoteForEachFile", "making.makeFootnotesForEachFile", true, true, false, 1},
        {"enableUserCss", "making.userCss.enable", true, true, false, s},
        {"useTextFormatEraseConsecutiveBlankLine", "making.format.text.eraseConsecutiveBlankLine", true, true, false, s},
        {"useTextFormatAdvanceMode", "making.format.text.advanceMode", true, true, false, 1},
        {"useCustomSizeOfPdfImage", "making.pdf.fixedImageSize.enable", true, true, false, s},
    };
    // Text-format switches that are on by default. Each gets changed false, written false,
    // fallback true and the mistyped string "false", so a string spelling false must not be read
    // as a boolean and must give the default true.
    const struct {
        const char* property;
        const char* key;
    } switched_on[] = {
        {"useTextFormatFirstLineHeadline", "making.format.text.firstLineHeading"},
        {"useTextFormatHeadline", "making.format.text.heading"},
        {"useTextFormatRuby", "making.format.text.rubyAngle"},
        {"useTextFormatRubyParen", "making.format.text.rubyParen"},
        {"useTextFormatImage", "making.format.text.image"},
        {"useTextFormatParagraphAlign", "making.format.text.paragraphAlign"},
        {"useTextFormatParagraphIndent", "making.format.text.paragraphIndent"},
        {"useTextFormatBorder", "making.format.text.border"},
        {"useTextFormatPageBreak", "making.format.text.pageBreak"},
        {"useTextFormatHorizontalRule", "making.format.text.horizontalRule"},
        {"useTextFormatTcy", "making.format.text.tcy"},
        {"useTextFormatBold", "making.format.text.bold"},
        {"useTextFormatItalic", "making.format.text.italic"},
        {"useTextFormatEmMark", "making.format.text.emMark"},
        {"useTextFormatEmMark2", "making.format.text.emMark2"},
        {"useTextFormatEmMarkComma", "making.format.text.emMarkComma"},
        {"useMdFormatPageBreakBeforeH1", "making.format.markdown.pageBreakBeforeH1"},
        {"useMdFormatConvertCrLf2Br", "making.format.markdown.convertCrlfToBr"},
        {"useMdFormatRubyDen", "making.format.markdown.rubyCurly"},
        {"useMdFormatRuby", "making.format.markdown.rubyAngle"},
        {"useMdFormatRubyParen", "making.format.markdown.rubyParen"},
        {"useMdFormatEmMark", "making.format.markdown.emMark"},
        {"useMdFormatEmMark2", "making.format.markdown.emMark2"},
        {"useMdFormatEmMarkComma", "making.format.markdown.emMarkComma"},
        {"useMdFormatTcy", "making.format.markdown.tcy"},
    };
    // Appended after the hand-written entries, so the row names of the data functions follow the
    // same order.
    for (const auto& entry : switched_on)
        list.append({entry.property, entry.key, false, false, true, QStringLiteral("false")});
    return list;
}

// Creates the parent folders first, so tests can write into nested folders in one call. Returns
// false when the file cannot be opened or fewer bytes are written than given.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool ok = file.write(bytes) == bytes.size();
    file.close();
    return ok;
}

// Writes the object in the indented form that QJsonDocument produces by default.
bool writeJson(const QString& path, const QJsonObject& root)
{
    return writeFile(path, QJsonDocument(root).toJson());
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A file that is missing, damaged or holds a non-object gives an empty object, whose value() then
// returns an undefined value for any key.
QJsonObject readJson(const QString& path)
{
    return QJsonDocument::fromJson(readBytes(path)).object();
}


// The interface's Japanese labels of the inserted pages, without a file.
class JapaneseLabels : public QTranslator
{
public:
    // Reports itself as non-empty since it loads no file and has no messages of its own.
    bool isEmpty() const override { return false; }
    // Returning a null QString makes Qt fall back to the next translator and finally to the source
    // text, so only the two inserted-page labels change.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "DocumentListModel") != 0)
            return QString();
        if (qstrcmp(source, "Contents page") == 0)
            return QStringLiteral("目次");
        if (qstrcmp(source, "Blank") == 0)
            return QStringLiteral("空白ページ");
        return QString();
    }
};

// Fills %1 and %2 without complaining about texts that have neither.
QString filled(QString text, const QString& first, const QString& second = QString())
{
    text.replace(QLatin1String("%1"), first);
    if (!second.isEmpty())
        text.replace(QLatin1String("%2"), second);
    return text;
}

// What the program printed, without the platform's own notices.
QStringList printed(const TestSupport::ProcessResult& r)
{
    QStringList lines;
    for (const QString& line : r.errLines()) {
        if (!line.startsWith(QLatin1String("QStandardPaths:")))
            lines << line;
    }
    return lines;
}

}

// Covers saving and loading: each setting alone, paths, content rows, failures, the older INI form
// and the command line. init and cleanup give every test row a fresh temporary folder.
class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTripOfEverySetting_data();
    void roundTripOfEverySetting();
    void savedFileHoldsExactlyTheKeys();
    void absentKeyTakesDefault_data();
    void absentKeyTakesDefault();
    void mistypedValueTakesDefault_data();
    void mistypedValueTakesDefault();
    void languageNumbers_data();
    void languageNumbers();
    void olderKeyOnlyWhenNewKeyAbsent_data();
    void olderKeyOnlyWhenNewKeyAbsent();
    void pdfImageSize_data();
    void pdfImageSize();
    void settingTablesHoldTheFilesKeys();

    void pathsWrittenRelative_data();
    void pathsWrittenRelative();
    void pathsReadBack_data();
    void pathsReadBack();
    void userCssPathWrittenAsStored();
    void movedProjectFolderKeepsPaths();
    void fileUrlIsAccepted();

    void rowsRoundTrip();
    void rowTypeAndExistence_data();
    void rowTypeAndExistence();
    void fixedPagesAcrossInterfaces_data();
    void fixedPagesAcrossInterfaces();
    void rowFieldRanges_data();
    void rowFieldRanges();
    void areasAndLabels();
    void loadingTwiceAppendsRowsButOneToc();
    void manyRowsAreLaidOutOnceEach_data();
    void manyRowsAreLaidOutOnceEach();
    void jobWithoutContentList();
    void saveAndLoadEndUnmodified();

    void saveIntoMissingFolderFails();
    void failedWriteKeepsEarlierProject();
    void unloadableFileChangesNothing_data();
    void unloadableFileChangesNothing();
    void unreadablePathFails_data();
    void unreadablePathFails();
    void textsBoundWhereRead_data();
    void textsBoundWhereRead();

    void olderFormSettings_data();
    void olderFormSettings();
    void olderFormRows();
    void olderFormClaimedRowCountIsBounded_data();
    void olderFormClaimedRowCountIsBounded();

    void cliLoadsProjectBeforeOptions_data();
    void cliLoadsProjectBeforeOptions();
    void cliReportsInvalidProject_data();
    void cliReportsInvalidProject();

private:
    // Joins a relative name onto the current row's temporary folder; valid only between init and
    // cleanup.
    QString path(const QString& name) const { return tmp->path() + QLatin1Char('/') + name; }

    // A fresh temporary folder per test row keeps files (and the INI reader's
    // cache of them) apart.
    QScopedPointer<QTemporaryDir> tmp;
};

void TestProjectFile::init()
{
    // Qt calls init before every data row, so each row writes into an empty folder.
    tmp.reset(new QTemporaryDir);
    QVERIFY(tmp->isValid());
}

void TestProjectFile::cleanup()
{
    // Deleting the QTemporaryDir removes the folder with everything written in it.
    tmp.reset();
}

// ---- settings ----------------------------------------------------------------

void TestProjectFile::roundTripOfEverySetting_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("changed");
    QTest::addColumn<QJsonValue>("written");
    // Each setting becomes one row named after its file key.
    for (const Setting& s : settings())
        QTest::newRow(s.key) << QByteArray(s.property) << QString::fromLatin1(s.key) << s.changed << s.written;
}

// Sets one property, saves, checks how the key is written, then loads into a second maker and
// reads the same value back. The second maker must also end unmodified, since a load is not an
// edit.
void TestProjectFile::roundTripOfEverySetting()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(QVariant, changed);
    QFETCH(QJsonValue, written);

    EpubMaker saver(false);
    DocumentListModel saved_rows;
    // A content list is attached so the save is the full file, contents included.
    saver.setModel(&saved_rows);
    // setProperty returns false for an unknown property name, so a misspelt table entry fails here
    // rather than silently.
    QVERIFY(saver.setProperty(property, changed));
    QCOMPARE(saver.property(property), changed);
    const QString file = path(QStringLiteral("book.tavu"));
    QVERIFY(saver.save(file));
    QCOMPARE(readJson(file).value(key), written);

    EpubMaker loader(false);
    DocumentListModel loaded_rows;
    loader.setModel(&loaded_rows);
    QVERIFY(loader.load(file));
    QCOMPARE(loader.property(property), changed);
    QVERIFY(!loader.modified());
}

// Saves a maker with every default and checks the file holds the expected keys and nothing more.
void TestProjectFile::savedFileHoldsExactlyTheKeys()
{
    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    const QString file = path(QStringLiteral("keys.tavu"));
    QVERIFY(maker.save(file));

    // The five keys outside the settings table: both paths, both fixed image dimensions, and the
    // contents array.
    QStringList expected = {QStringLiteral("making.epubPath"), QStringLiteral("making.userCss.path"),
                            QStringLiteral("making.pdf.fixedImageSize.width"),
                            QStringLiteral("making.pdf.fixedImageSize.height"), QStringLiteral("contents")};
    for (const Setting& s : settings())
        expected << QString::fromLatin1(s.key);
    // QJsonObject keeps its keys in sorted order, so the expected list is sorted too before
    // comparing.
    expected.sort();
    QCOMPARE(readJson(file).keys(), expected);

    // Indented UTF-8, keys in sorted order: "contents" first, "spec.textFlowDirection" last.
    const QByteArray text = readBytes(file);
    // The file begins with the empty contents array, which sorts first, in the indented layout.
    QVERIFY(text.startsWith("{\n    \"contents\": [\n    ],\n"));
    QVERIFY(text.endsWith("\"spec.textFlowDirection\": \"auto\"\n}\n"));
    // The default fixed image size is 1360 by 1920, the first preset of pdfImageSize_data.
    QCOMPARE(readJson(file).value(QStringLiteral("making.pdf.fixedImageSize.width")).toInt(), 1360);
    QCOMPARE(readJson(file).value(QStringLiteral("making.pdf.fixedImageSize.height")).toInt(), 1920);
}

void TestProjectFile::absentKeyTakesDefault_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("changed");
    QTest::addColumn<QVariant>("fallback");
    for (const Setting& s : settings())
        QTest::newRow(s.key) << QByteArray(s.property) << s.changed << s.fallback;
}

// Changes one setting, then loads a file holding only an empty contents array; the setting must be
// back at its default.
void TestProjectFile::absentKeyTakesDefault()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, changed);
    QFETCH(QVariant, fallback);

    // A file holding only the rows replaces every setting, not only those it names.
    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    QVERIFY(maker.setProperty(property, changed));
    const QString file = path(QStringLiteral("rows-only.tavu"));
    // An empty contents array alone is enough for the file to count as a project.
    QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("contents"), QJsonArray()}}));
    QVERIFY(maker.load(file));
    QCOMPARE(maker.property(property), fallback);
}

void TestProjectFile::mistypedValueTakesDefault_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("mistyped");
    QTest::addColumn<QVariant>("changed");
    QTest::addColumn<QVariant>("fallback");
    for (const Setting& s : settings())
        QTest::newRow(s.key) << QByteArray(s.property) << QString::fromLatin1(s.key) << s.mistyped << s.changed
                             << s.fallback;
}

// Writes a file whose only key holds a value of the wrong JSON type; loading must give the
// default, not keep the value set before.
void TestProjectFile::mistypedValueTakesDefault()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, key);
    QFETCH(QJsonValue, mistyped);
    QFETCH(QVariant, changed);
    QFETCH(QVariant, fallback);

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    QVERIFY(maker.setProperty(property, changed));
    const QString file = path(QStringLiteral("mistyped.tavu"));
    QVERIFY(writeJson(file, QJsonObject{{key, mistyped}}));
    QVERIFY(maker.load(file));
    QCOMPARE(maker.property(property), fallback);
}

void TestProjectFile::languageNumbers_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("language");
    // Number 1 alone means English; any other number, fractional ones included, and null give
    // Japanese.
    QTest::newRow("number 1 is english") << QJsonValue(1) << "en";
    QTest::newRow("number 0 is japanese") << QJsonValue(0) << "ja";
    QTest::newRow("number 2 is japanese") << QJsonValue(2) << "ja";
    QTest::newRow("fractional number is japanese") << QJsonValue(1.5) << "ja";
    // A text code is kept as it stands, even one not offered by the interface; checking it is left
    // to validation.
    QTest::newRow("unlisted code kept for validation") << QJsonValue(QStringLiteral("fr")) << "fr";
    QTest::newRow("null is japanese") << QJsonValue(QJsonValue::Null) << "ja";
}

void TestProjectFile::languageNumbers()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, language);

    EpubMaker maker(false);
    // Starts from a third language so the result can only come from the load.
    maker.setLanguage(QStringLiteral("de"));
    const QString file = path(QStringLiteral("language.tavu"));
    QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("info.language"), value}}));
    QVERIFY(maker.load(file));
    QCOMPARE(maker.language(), language);
}

void TestProjectFile::olderKeyOnlyWhenNewKeyAbsent_data()
{
    QTest::addColumn<QJsonObject>("root");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    const QString flow = QStringLiteral("spec.textFlowDirection");
    const QString old_flow = QStringLiteral("spec.charactorLayoutDirection");
    const QString erase = QStringLiteral("making.format.text.eraseConsecutiveBlankLine");
    const QString old_erase = QStringLiteral("making.format.text.shortenEmptyLine");
    const QByteArray flow_property = "textFlowDirection";
    const QByteArray erase_property = "useTextFormatEraseConsecutiveBlankLine";

    // The key of an earlier file version is read only when the current key is missing.
    QTest::newRow("older flow key used when new one absent")
            << QJsonObject{{old_flow, QStringLiteral("vertical")}} << flow_property << QVariant("vertical");
    QTest::newRow("new flow key wins over older one")
            << QJsonObject{{flow, QStringLiteral("horizontal")}, {old_flow, QStringLiteral("vertical")}}
            << flow_property << QVariant("horizontal");
    // A present but mistyped current key still counts as present: the older key is not consulted
    // and the default is taken.
    QTest::newRow("mistyped new flow key ignores older one")
            << QJsonObject{{flow, 5}, {old_flow, QStringLiteral("vertical")}} << flow_property << QVariant("auto");
    QTest::newRow("mistyped older flow key gives auto")
            << QJsonObject{{old_flow, 5}} << flow_property << QVariant("auto");
    // An object needs one key of a project to load at all.
    const QJsonObject titled{{QStringLiteral("info.title"), QStringLiteral("Book")}};
    // Without either key, the flow direction is the default auto.
    QTest::newRow("no flow key gives auto") << titled << flow_property << QVariant("auto");

    QTest::newRow("older blank-line key used when new one absent")
            << QJsonObject{{old_erase, true}} << erase_property << QVariant(true);
    QTest::newRow("new blank-line key wins over older one")
            << QJsonObject{{erase, false}, {old_erase, true}} << erase_property << QVariant(false);
    // A string where the boolean blank-line key expects true or false takes the default false,
    // ignoring the older key.
    QTest::newRow("mistyped new blank-line key ignores older one")
            << QJsonObject{{erase, QStringLiteral("true")}, {old_erase, true}} << erase_property << QVariant(false);
    QTest::newRow("no blank-line key gives false") << titled << erase_property << QVariant(false);
}

void TestProjectFile::olderKeyOnlyWhenNewKeyAbsent()
{
    QFETCH(QJsonObject, root);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    EpubMaker maker(false);
    // Starts from a value no file gives, so any result shows what the load decided.
    maker.setTextFlowDirection(QStringLiteral("none-yet"));
    // Starts from the opposite of the expected switch value, so a load that left it alone would be
    // caught.
    maker.setUseTextFormatEraseConsecutiveBlankLine(!expected.toBool());
    const QString file = path(QStringLiteral("older-keys.tavu"));
    QVERIFY(writeJson(file, root));
    QVERIFY(maker.load(file));
    QCOMPARE(maker.property(property), expected);
}

// The job's tables of switches and texts carry the keys and defaults of both
// file forms, so the tests of every setting above cover each of them.
void TestProjectFile::settingTablesHoldTheFilesKeys()
{
    // The INI key each property had in the older file form; a property missing here had no INI
    // key.
    const QHash<QString, QString> ini_keys = {
        {"outputFile", "OUTPUTFILE"},
        {"pageProgressionDirection", "PAGEPROGRESSIONDIRECTION"},
        {"textFlowDirection", "CHARACTORLAYOUTDIRECTION"},
        {"bookLayout", "BOOKLAYOUT"},
        {"primaryWritingMode", "PRIMARYWRITINGMODE"},
        {"title", "TITLE"},
        {"titleKana", "TITLEKANA"},
        {"creator1", "CREATOR1"},
        {"creator1Kana", "CREATOR1KANA"},
        {"creator2", "CREATOR2"},
        {"creator2Kana", "CREATOR2KANA"},
        {"publisher", "PUBLISHER"},
        {"publisherKana", "PUBLISHERKANA"},
        {"language", "LANGUAGE"},
        {"identifier", "IDENTIFIER"},
        {"userCssPath", "USER_CSS_PATH"},
        {"allowSpread", "PROJECT_ITEM_ALLOWSPREAD"},
        {"isGenKindleFile", "GEN_KINDLE"},
        {"convertSpace2Enspace", "CONVERT_SPACE_2_ENSPACE"},
        {"enableHyperLink", "ENABLE_HYPER_LINK"},
        {"enableUserCss", "ENABLE_USER_CSS"},
        {"useTextFormatFirstLineHeadline", "USE_FORMAT_FIRST_LINE_HEADLINE"},
        {"useTextFormatHeadline", "USE_FORMAT_HEADLINE"},
        {"useTextFormatRuby", "USE_FORMAT_RUBY"},
        {"useTextFormatRubyParen", "USE_FORMAT_RUBY_PAREN"},
        {"useTextFormatImage", "USE_FORMAT_IMAGE"},
        {"useTextFormatParagraphAlign", "USE_FORMAT_PARAGRAPH_ALIGN"},
        {"useTextFormatParagraphIndent", "USE_FORMAT_PARAGRAPH_INDENT"},
        {"useTextFormatBorder", "USE_FORMAT_BORDER"},
        {"useTextFormatPageBreak", "USE_FORMAT_PAGE_BREAK"},
        {"useTextFormatHorizontalRule", "USE_FORMAT_HORIZONTAL_RULE"},
        {"useTextFormatTcy", "USE_FORMAT_TCY"},
        {"useTextFormatBold", "USE_FORMAT_BOLD"},
        {"useTextFormatItalic", "USE_FORMAT_ITALIC"},
        {"useTextFormatEmMark", "USE_FORMAT_EMMARK"},
        {"useTextFormatEmMark2", "USE_FORMAT_EMMARK2"},
        {"useTextFormatEmMarkComma", "USE_FORMAT_EMMARK_COMMA"},
        {"useTextFormatEraseConsecutiveBlankLine", "USE_FORMAT_SHORTEN_EMPTY_LINE"},
        {"useTextFormatAdvanceMode", "USE_FORMAT_ADVANCE_MODE"},
        {"useMdFormatPageBreakBeforeH1", "USE_MD_FORMAT_PAGE_BREAK_BEFORE_H1"},
        {"useMdFormatConvertCrLf2Br", "USE_MD_FORMAT_CONVERT_CRLF_2_BR"},
        {"useMdFormatRubyDen", "USE_MD_FORMAT_RUBY_DEN"},
        {"useMdFormatRuby", "USE_MD_FORMAT_RUBY_BUCKET"},
        {"useMdFormatRubyParen", "USE_MD_FORMAT_RUBY_PAREN"},
        {"useMdFormatEmMark", "USE_MD_FORMAT_EM_MARK"},
        {"useMdFormatEmMark2", "USE_MD_FORMAT_EM_MARK2"},
        {"useMdFormatEmMarkComma", "USE_MD_FORMAT_EM_MARK_COMMA"},
        {"useMdFormatTcy", "USE_MD_FORMAT_TCY"},
    };
    // The two properties that also accept an earlier JSON key.
    const QHash<QString, QString> older_keys = {
        {"textFlowDirection", "spec.charactorLayoutDirection"},
        {"useTextFormatEraseConsecutiveBlankLine", "making.format.text.shortenEmptyLine"},
    };
    // The two paths have tests of their own, for the path rule.
    QList<Setting> all = settings();
    // The two paths are added with empty values so the lookup below finds every table entry.
    all.append({"outputFile", "making.epubPath", QVariant(), QJsonValue(), QString(), QJsonValue()});
    all.append({"userCssPath", "making.userCss.path", QVariant(), QJsonValue(), QString(), QJsonValue()});
    // The tables together hold one entry per setting listed here, so every entry found below also
    // means none is missing.
    QCOMPARE(int(BookSwitch::all().size() + BookText::all().size()), all.size());

    // Finds the setting with the entry's property name and compares its JSON key, its default, its
    // older key and its INI key; a null older or INI key compares as an empty string.
    const auto check = [&](const char* property, const char* key, const char* older_key, const char* ini_key,
                           const QVariant& fallback) {
        const QString name = QString::fromLatin1(property);
        const auto setting = std::find_if(all.cbegin(), all.cend(), [&name](const Setting& s) {
            return name == QLatin1String(s.property);
        });
        QVERIFY2(setting != all.cend(), property);
        QCOMPARE(QString::fromLatin1(key), QString::fromLatin1(setting->key));
        QCOMPARE(fallback, setting->fallback);
        QCOMPARE(older_key ? QString::fromLatin1(older_key) : QString(), older_keys.value(name));
        QCOMPARE(ini_key ? QString::fromLatin1(ini_key) : QString(), ini_keys.value(name));
    };
    for (const BookSwitch& entry : BookSwitch::all()) {
        check(entry.name, entry.project_key, entry.older_project_key, entry.ini_key, entry.fallback);
        // A failed QCOMPARE inside the lambda returns only from the lambda, so the loop checks for
        // a failure itself and stops at the first.
        if (QTest::currentTestFailed())
            return;
    }
    for (const BookText& entry : BookText::all()) {
        check(entry.name, entry.project_key, entry.older_project_key, entry.ini_key,
              QString::fromLatin1(entry.fallback));
        if (QTest::currentTestFailed())
            return;
    }
}

void TestProjectFile::pdfImageSize_data()
{
    QTest::addColumn<QJsonObject>("root");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    const QString w = QStringLiteral("making.pdf.fixedImageSize.width");
    const QString h = QStringLiteral("making.pdf.fixedImageSize.height");
    // Neither dimension in the file gives the first preset, 1360 by 1920.
    QTest::newRow("absent size is preset 1") << QJsonObject{{QStringLiteral("info.title"), QStringLiteral("Book")}}
                                             << 1360 << 1920;
    QTest::newRow("size of preset 3") << QJsonObject{{w, 1280}, {h, 910}} << 1280 << 910;
    // Sizes that match no preset are kept as written.
    QTest::newRow("size outside the presets is kept") << QJsonObject{{w, 1000}, {h, 1000}} << 1000 << 1000;
    // Each dimension falls back on its own: a fractional width gives 1360 while the valid height
    // 910 is kept.
    QTest::newRow("fractional width falls back") << QJsonObject{{w, 1280.5}, {h, 910}} << 1360 << 910;
    // A height written as text gives the default 1920, while the width is kept.
    QTest::newRow("text height falls back") << QJsonObject{{w, 1280}, {h, QStringLiteral("910")}} << 1280 << 1920;
}

void TestProjectFile::pdfImageSize()
{
    QFETCH(QJsonObject, root);
    QFETCH(int, width);
    QFETCH(int, height);

    EpubMaker maker(false);
    // Starts from another preset, so the saved size shows whether the load replaced it.
    maker.setPdfImageSizeIndex(5);
    const QString file = path(QStringLiteral("size.tavu"));
    QVERIFY(writeJson(file, root));
    QVERIFY(maker.load(file));
    // The size has no getter of its own: saving again shows what was kept.
    const QString again = path(QStringLiteral("size-again.tavu"));
    QVERIFY(maker.save(again));
    const QJsonObject saved = readJson(again);
    QCOMPARE(saved.value(QStringLiteral("making.pdf.fixedImageSize.width")).toInt(), width);
    QCOMPARE(saved.value(QStringLiteral("making.pdf.fixedImageSize.height")).toInt(), height);
    // Saving clears the modified flag, so the maker must end unmodified after the second save.
    QVERIFY(!maker.modified());
}

// ---- paths -------------------------------------------------------------------

void TestProjectFile::pathsWrittenRelative_data()
{
    // Target is relative to the temporary folder; written is how it must appear in a project saved
    // in books/a.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("written");
    QTest::newRow("file beside the project") << "books/a/ch1.docx" << "ch1.docx";
    QTest::newRow("file in a sub-folder") << "books/a/text/ch2.txt" << "text/ch2.txt";
    // A file in a folder beside the project's is written with one ".." step.
    QTest::newRow("file in a sibling folder") << "books/img/c.png" << "../img/c.png";
    QTest::newRow("file two folders up") << "other/d.md" << "../../other/d.md";
}

void TestProjectFile::pathsWrittenRelative()
{
    QFETCH(QString, target);
    QFETCH(QString, written);

    // The target file exists, so the loaded row must report it as present.
    const QString absolute = path(target);
    QVERIFY(writeFile(absolute, "x"));
    const QString file = path(QStringLiteral("books/a/project.tavu"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("books/a"))));

    EpubMaker saver(false);
    DocumentListModel rows;
    saver.setModel(&rows);
    saver.setOutputFile(absolute);
    DocumentItem item;
    item.path = absolute;
    item.content_type = Document::ContentType::Text;
    item.exist_file = true;
    // The area's link points at the same file, so its relative form can be checked beside the row
    // path.
    item.image_map.append({QRect(1, 2, 3, 4), absolute});
    QVERIFY(rows.appendLaidOut(item));
    QVERIFY(saver.save(file));

    const QJsonObject root = readJson(file);
    // The output path, the row path and the link path are all written relative to the folder
    // holding the project file.
    QCOMPARE(root.value(QStringLiteral("making.epubPath")).toString(), written);
    const QJsonObject row = root.value(QStringLiteral("contents")).toArray().at(0).toObject();
    QCOMPARE(row.value(QStringLiteral("path")).toString(), written);
    QCOMPARE(row.value(QStringLiteral("imageMap")).toArray().at(0).toObject().value(QStringLiteral("linkPath")).toString(),
             written);

    EpubMaker loader(false);
    DocumentListModel loaded;
    loader.setModel(&loaded);
    // Loading turns each relative path back into the absolute one it was saved from.
    QVERIFY(loader.load(file));
    QCOMPARE(loader.outputFile(), absolute);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).path, absolute);
    QVERIFY(loaded.at(0).exist_file);
    QCOMPARE(loaded.at(0).image_map.at(0).link_path, absolute);
}

void TestProjectFile::pathsReadBack_data()
{
    // %1 is the project folder, %2 the folder above it.
    QTest::addColumn<QJsonObject>("root");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    const QString epub = QStringLiteral("making.epubPath");
    const QString css = QStringLiteral("making.userCss.path");
    auto row = [](const QString& p) {
        return QJsonObject{{QStringLiteral("contents"),
                            QJsonArray{QJsonObject{{QStringLiteral("path"), p}, {QStringLiteral("type"), 2}}}}};
    };
    // An empty path must read back empty, so validation says it is empty
    // rather than that it is a folder.
    const QJsonObject titled{{QStringLiteral("info.title"), QStringLiteral("Book")}};
    // An empty written path stays empty and is not joined onto the folder.
    QTest::newRow("empty output path stays empty") << QJsonObject{{epub, QString()}} << "output" << "";
    QTest::newRow("absent output path stays empty") << titled << "output" << "";
    // A relative path joins the project folder and its dot steps are removed: out/../book.epub
    // becomes the folder plus /book.epub.
    QTest::newRow("relative output path joins the folder, cleaned")
            << QJsonObject{{epub, QStringLiteral("out/../book.epub")}} << "output" << "%1/book.epub";
    QTest::newRow("absolute output path stays") << QJsonObject{{epub, QStringLiteral("/srv/books/x.epub")}}
                                                << "output" << "/srv/books/x.epub";
    QTest::newRow("relative style sheet path joins the folder")
            << QJsonObject{{css, QStringLiteral("css/extra.css")}} << "css" << "%1/css/extra.css";
    QTest::newRow("absent style sheet path stays empty") << titled << "css" << "";
    QTest::newRow("absolute row path stays") << row(QStringLiteral("/srv/m/ch1.txt")) << "row" << "/srv/m/ch1.txt";
    // A row path starting with ".." resolves to the folder above the project folder, which is the
    // temporary folder given as %2.
    QTest::newRow("row path with dot steps is cleaned") << row(QStringLiteral("../m/./ch1.txt")) << "row"
                                                        << "%2/m/ch1.txt";
}

void TestProjectFile::pathsReadBack()
{
    QFETCH(QJsonObject, root);
    QFETCH(QString, what);
    QFETCH(QString, expected);

    const QString folder = path(QStringLiteral("project"));
    const QString file = folder + QStringLiteral("/book.tavu");
    QVERIFY(writeJson(file, root));
    // The placeholders are filled only now, since the temporary folder is known only inside the
    // test row.
    expected = filled(expected, folder, tmp->path());

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    QVERIFY(maker.load(file));
    // The column what chooses which loaded path is compared: the output, the style sheet, or the
    // first row.
    if (what == QLatin1String("output"))
        QCOMPARE(maker.outputFile(), expected);
    else if (what == QLatin1String("css"))
        QCOMPARE(maker.userCssPath(), expected);
    else
        QCOMPARE(model.at(0).path, expected);
}

// The style sheet path is written as it was set, absolute, unlike the output and row paths.
void TestProjectFile::userCssPathWrittenAsStored()
{
    const QString css = path(QStringLiteral("books/a/css/extra.css"));
    EpubMaker maker(false);
    maker.setUserCssPath(css);
    const QString file = path(QStringLiteral("books/a/project.tavu"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("books/a"))));
    QVERIFY(maker.save(file));
    QCOMPARE(readJson(file).value(QStringLiteral("making.userCss.path")).toString(), css);
}

// Saves a project with relative paths, renames its folder, and loads it from the new place.
void TestProjectFile::movedProjectFolderKeepsPaths()
{
    const QString before = path(QStringLiteral("before"));
    const QString after = path(QStringLiteral("after"));
    QVERIFY(writeFile(before + QStringLiteral("/text/ch1.txt"), "text"));
    QVERIFY(writeFile(before + QStringLiteral("/pic.png"), "png"));

    EpubMaker saver(false);
    DocumentListModel rows;
    saver.setModel(&rows);
    saver.setOutputFile(before + QStringLiteral("/out/book.epub"));
    saver.setUserCssPath(before + QStringLiteral("/extra.css"));
    DocumentItem text;
    text.path = before + QStringLiteral("/text/ch1.txt");
    text.content_type = Document::ContentType::Text;
    QVERIFY(rows.appendLaidOut(text));
    DocumentItem picture;
    picture.path = before + QStringLiteral("/pic.png");
    picture.content_type = Document::ContentType::Image;
    picture.image_map.append({QRect(0, 0, 10, 10), before + QStringLiteral("/text/ch1.txt")});
    QVERIFY(rows.appendLaidOut(picture));
    QVERIFY(saver.save(before + QStringLiteral("/book.tavu")));

    // Renaming the whole folder moves every file the rows name along with the project.
    QVERIFY(QDir().rename(before, after));

    EpubMaker loader(false);
    DocumentListModel loaded;
    loader.setModel(&loaded);
    QVERIFY(loader.load(after + QStringLiteral("/book.tavu")));
    QCOMPARE(loader.outputFile(), after + QStringLiteral("/out/book.epub"));
    QCOMPARE(loaded.count(), 2);
    // Relative row paths resolve against the new folder, and the moved files are found there.
    QCOMPARE(loaded.at(0).path, after + QStringLiteral("/text/ch1.txt"));
    QVERIFY(loaded.at(0).exist_file);
    QCOMPARE(loaded.at(1).path, after + QStringLiteral("/pic.png"));
    QVERIFY(loaded.at(1).exist_file);
    QCOMPARE(loaded.at(1).image_map.at(0).link_path, after + QStringLiteral("/text/ch1.txt"));
    // The style sheet path was stored as it stood, so it still names the old place.
    QCOMPARE(loader.userCssPath(), before + QStringLiteral("/extra.css"));
}

// save and load accept a file URL as well as a local path; the name has a space in it.
void TestProjectFile::fileUrlIsAccepted()
{
    const QString local = path(QStringLiteral("url book.tavu"));
    const QString url = QUrl::fromLocalFile(local).toString();

    EpubMaker saver(false);
    saver.setTitle(QStringLiteral("By URL"));
    QVERIFY(saver.save(url));
    QVERIFY(QFile::exists(local));
    // The stored path is the local file path, not the URL text.
    QCOMPARE(saver.settingFilePath(), local);
    // editingFile is the file name alone, without its folder.
    QCOMPARE(saver.editingFile(), QStringLiteral("url book.tavu"));

    EpubMaker loader(false);
    QVERIFY(loader.load(url));
    QCOMPARE(loader.title(), QStringLiteral("By URL"));
    QCOMPARE(loader.settingFilePath(), local);
    QCOMPARE(loader.editingFile(), QStringLiteral("url book.tavu"));
}

// ---- rows --------------------------------------------------------------------

void TestProjectFile::rowsRoundTrip()
{
    // The three files exist so their rows load with exist_file true; the Markdown row below names
    // a file that does not.
    const QString folder = path(QStringLiteral("book"));
    QVERIFY(writeFile(folder + QStringLiteral("/ch1.docx"), "docx"));
    QVERIFY(writeFile(folder + QStringLiteral("/cover.png"), "png"));
    QVERIFY(writeFile(folder + QStringLiteral("/scan.pdf"), "pdf"));

    EpubMaker saver(false);
    DocumentListModel rows;
    saver.setModel(&rows);

    DocumentItem cover;
    cover.path = folder + QStringLiteral("/cover.png");
    cover.exist_file = true;
    cover.content_type = Document::ContentType::Image;
    // The cover has two areas: one linking into the book folder, one to a file in the folder above
    // it.
    cover.is_cover = true;
    cover.image_map.append({QRect(10, 20, 30, 40), folder + QStringLiteral("/ch1.docx")});
    cover.image_map.append({QRect(0, 0, 1, 1), tmp->path() + QStringLiteral("/elsewhere.md")});
    QVERIFY(rows.appendLaidOut(cover));

    DocumentItem toc;
    // Inserted pages carry a fixed marker path instead of a file path.
    toc.path = QStringLiteral("Toc");
    toc.exist_file = true;
    toc.content_type = Document::ContentType::Toc;
    toc.toc_level = 2;
    QVERIFY(rows.appendLaidOut(toc));

    DocumentItem word;
    word.path = folder + QStringLiteral("/ch1.docx");
    word.exist_file = true;
    word.content_type = Document::ContentType::Word;
    word.heading_level = 2;
    word.heading_text = QStringLiteral("第一章\tはじまり");
    word.image_handling = Document::ImageHandlingType::Scroll;
    word.first_page_position = Document::FirstPagePosition::Even;
    word.toc_level = 3;
    QVERIFY(rows.appendLaidOut(word));

    DocumentItem pdf;
    pdf.path = folder + QStringLiteral("/scan.pdf");
    pdf.exist_file = true;
    pdf.content_type = Document::ContentType::Pdf;
    pdf.image_handling = Document::ImageHandlingType::Fix;
    // Labels are inserted out of page order; the file must still carry all three.
    pdf.page_numbers.insert(1, {1, QStringLiteral("i")});
    pdf.page_numbers.insert(3, {3, QStringLiteral("iii")});
    pdf.page_numbers.insert(2, {2, QStringLiteral("ii")});
    QVERIFY(rows.appendLaidOut(pdf));

    DocumentItem blank;
    blank.path = QStringLiteral("Blank");
    blank.exist_file = true;
    blank.content_type = Document::ContentType::Blank;
    QVERIFY(rows.appendLaidOut(blank));

    DocumentItem missing;
    missing.path = folder + QStringLiteral("/notes.md");
    missing.exist_file = false;
    missing.content_type = Document::ContentType::Markdown;
    // A row whose file is missing is still saved and loaded, and still reported as missing.
    QVERIFY(rows.appendLaidOut(missing));

    const QString file = folder + QStringLiteral("/book.tavu");
    QVERIFY(saver.save(file));

    // The row objects carry only what the list cannot work out again.
    const QJsonArray contents = readJson(file).value(QStringLiteral("contents")).toArray();
    // Six rows in, six objects out, in the same order.
    QCOMPARE(contents.size(), 6);
    // A row without areas or labels carries exactly these eight keys: no existence flag, no
    // selection and no spread.
    const QStringList plain = {QStringLiteral("cover"), QStringLiteral("firstPagePosition"),
                               QStringLiteral("headingLevel"), QStringLiteral("headingText"),
                               QStringLiteral("imageHandling"), QStringLiteral("path"),
                               QStringLiteral("tocHeadingLevel"), QStringLiteral("type")};
    QCOMPARE(contents.at(2).toObject().keys(), plain);
    QStringList with_areas = QStringList(plain) << QStringLiteral("imageMap");
    with_areas.sort();
    // The cover row adds only the imageMap key to the plain set.
    QCOMPARE(contents.at(0).toObject().keys(), with_areas);
    // pageNumber is left out of rows that have no labels.
    QVERIFY(!contents.at(0).toObject().contains(QStringLiteral("pageNumber")));
    const QJsonObject area = contents.at(0).toObject().value(QStringLiteral("imageMap")).toArray().at(0).toObject();
    // Each area is a flat object of rect.x, rect.y, rect.width, rect.height and a link path
    // relative to the project folder.
    QCOMPARE(area, (QJsonObject{{QStringLiteral("rect.x"), 10}, {QStringLiteral("rect.y"), 20},
                                {QStringLiteral("rect.width"), 30}, {QStringLiteral("rect.height"), 40},
                                {QStringLiteral("linkPath"), QStringLiteral("ch1.docx")}}));
    QCOMPARE(contents.at(3).toObject().value(QStringLiteral("pageNumber")).toArray().size(), 3);
    // The Blank marker is written as it stands, not turned into a relative path.
    QCOMPARE(contents.at(4).toObject().value(QStringLiteral("path")).toString(), QStringLiteral("Blank"));

    EpubMaker loader(false);
    DocumentListModel loaded;
    loader.setModel(&loaded);
    QVERIFY(loader.load(file));
    QCOMPARE(loaded.count(), rows.count());
    // Every field that the file carries, or that the list works out again on loading, must match
    // its saved row; selection always comes back off.
    for (int i = 0; i < rows.count(); i++) {
        const DocumentItem& a = rows.at(i);
        const DocumentItem& b = loaded.at(i);
        const QByteArray where = QByteArray("row ") + QByteArray::number(i);
        QVERIFY2(a.path == b.path, where);
        QVERIFY2(a.exist_file == b.exist_file, where);
        QVERIFY2(a.content_type == b.content_type, where);
        QVERIFY2(a.is_cover == b.is_cover, where);
        QVERIFY2(a.heading_level == b.heading_level, where);
        QVERIFY2(a.heading_text == b.heading_text, where);
        QVERIFY2(a.image_handling == b.image_handling, where);
        QVERIFY2(a.first_page_position == b.first_page_position, where);
        QVERIFY2(a.toc_level == b.toc_level, where);
        QVERIFY2(a.page_spread == b.page_spread, where);
        QVERIFY2(a.types_setting_index == b.types_setting_index, where);
        QVERIFY2(!b.selected, where);
        QVERIFY2(a.image_map.size() == b.image_map.size(), where);
        for (int j = 0; j < a.image_map.size(); j++) {
            QCOMPARE(b.image_map.at(j).rect, a.image_map.at(j).rect);
            QCOMPARE(b.image_map.at(j).link_path, a.image_map.at(j).link_path);
        }
        QCOMPARE(b.page_numbers.keys().size(), a.page_numbers.keys().size());
        // Each label must keep its page as the content number and its label text.
        for (int page : a.page_numbers.keys()) {
            QCOMPARE(b.page_numbers.value(page).content, page);
            QCOMPARE(b.page_numbers.value(page).epub, a.page_numbers.value(page).epub);
        }
    }
}

void TestProjectFile::rowTypeAndExistence_data()
{
    // %1 is the project folder.
    QTest::addColumn<QJsonValue>("row");
    // type is the expected content type as an int; rowPath may hold %1 for the project folder.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rowPath");
    QTest::addColumn<bool>("exists");

    // Builds one row object; an undefined type leaves the type key out entirely.
    auto row = [](const QString& p, const QJsonValue& type) {
        QJsonObject object{{QStringLiteral("path"), p}};
        if (!type.isUndefined())
            object.insert(QStringLiteral("type"), type);
        return QJsonValue(object);
    };
    using T = Document::ContentType;
    // A stored type outside the known range is dropped and the type follows the file suffix,
    // compared regardless of case.
    QTest::newRow("type 999 decided by suffix in any case") << row("ch1.DOCX", 999) << int(T::Word) << "%1/ch1.DOCX" << false;
    QTest::newRow("type 8 decided from the path") << row("ch1.DOCX", 8) << int(T::Word) << "%1/ch1.DOCX" << false;
    QTest::newRow("negative type decided from the path") << row("ch1.DOCX", -1) << int(T::Word) << "%1/ch1.DOCX" << false;
    // A fractional stored type also counts as unusable.
    QTest::newRow("fractional type decided from the path") << row("notes.md", 2.5) << int(T::Markdown) << "%1/notes.md" << false;
    QTest::newRow("absent type decided from the path") << row("scan.JPG", QJsonValue::Undefined) << int(T::Image) << "%1/scan.JPG" << false;
    QTest::newRow("pdf by suffix") << row("book.pdf", 999) << int(T::Pdf) << "%1/book.pdf" << false;
    QTest::newRow("plain text by suffix") << row("present.txt", 999) << int(T::Text) << "%1/present.txt" << true;
    // A suffix no content type claims gives Unknown, and the row is still loaded.
    QTest::newRow("unsupported suffix is unknown") << row("story.rtf", 999) << int(T::Unknown) << "%1/story.rtf" << false;
    // The Blank marker with its own type stays a marker, exists without any file, and is not
    // joined onto the folder.
    QTest::newRow("blank keeps its word and exists") << row("Blank", 0) << int(T::Blank) << "Blank" << true;
    QTest::newRow("contents page keeps its word and exists") << row("Toc", 4) << int(T::Toc) << "Toc" << true;
    // With the Text type, the word Blank is just a file name in the project folder, and that file
    // does not exist.
    QTest::newRow("text row named Blank is a file in the folder") << row("Blank", 2) << int(T::Text) << "%1/Blank" << false;
    // A usable stored type wins over what the suffix suggests: the .txt file stays an Image row.
    QTest::newRow("stored type kept against the suffix") << row("present.txt", 3) << int(T::Image) << "%1/present.txt" << true;
    // An array element that is not an object still makes a row, of Unknown type with an empty
    // path.
    QTest::newRow("element that is no object names no file") << QJsonValue(5) << int(T::Unknown) << "" << false;
}

void TestProjectFile::rowTypeAndExistence()
{
    QFETCH(QJsonValue, row);
    QFETCH(int, type);
    QFETCH(QString, rowPath);
    QFETCH(bool, exists);

    const QString folder = path(QStringLiteral("project"));
    // The only file in the folder; rows naming it load as present.
    QVERIFY(writeFile(folder + QStringLiteral("/present.txt"), "text"));
    const QString file = folder + QStringLiteral("/rows.tavu");
    QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("contents"), QJsonArray{row}}}));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    QVERIFY(maker.load(file));
    QCOMPARE(model.count(), 1);
    QCOMPARE(int(model.at(0).content_type), type);
    // The expected path is filled with the project folder, while the marker rows need no filling.
    QCOMPARE(model.at(0).path, filled(rowPath, folder));
    QCOMPARE(model.at(0).exist_file, exists);
}

void TestProjectFile::fixedPagesAcrossInterfaces_data()
{
    QTest::addColumn<QString>("savedIn");   // "en", "ja", or the words an older file holds
    QTest::addColumn<bool>("openedInJapanese");
    QTest::addColumn<QStringList>("labels");

    const QStringList english{QStringLiteral("Contents page"), QStringLiteral("Blank")};
    const QStringList japanese{QStringLiteral("目次"), QStringLiteral("空白ページ")};
    QTest::newRow("saved in English, opened in Japanese") << "en" << true << japanese;
    QTest::newRow("saved in Japanese, opened in English") << "ja" << false << english;
    QTest::newRow("older file holding the Japanese labels, opened in English") << "old" << false << english;
    QTest::newRow("older file holding the Japanese labels, opened in Japanese") << "old" << true << japanese;
}

// The rows of inserted pages hold a fixed marker; the label follows the interface.
void TestProjectFile::fixedPagesAcrossInterfaces()
{
    QFETCH(QString, savedIn);
    QFETCH(bool, openedInJapanese);
    QFETCH(QStringList, labels);

    const QString file = path(QStringLiteral("fixed/pages.tavu"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    JapaneseLabels japanese;
    // The older-file rows carry the Japanese labels themselves as their paths, as an older version
    // wrote them.
    if (savedIn == QLatin1String("old")) {
        const QJsonArray rows{QJsonObject{{QStringLiteral("path"), QStringLiteral("目次")}, {QStringLiteral("type"), 4}},
                              QJsonObject{{QStringLiteral("path"), QStringLiteral("空白ページ")}, {QStringLiteral("type"), 0}}};
        QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("contents"), rows}}));
    } else {
        // The translator is installed only while saving, so the save happens under a Japanese
        // interface.
        if (savedIn == QLatin1String("ja"))
            QCoreApplication::installTranslator(&japanese);
        EpubMaker saver(false);
        DocumentListModel rows;
        saver.setModel(&rows);
        // The blank goes in first and the contents page before it, so the Toc row ends first and
        // the Blank row second.
        rows.insertBlank(0);
        rows.insertToc(0);
        QVERIFY(saver.save(file));
        // Removed straight after saving, so the load below sees only the language this row asks
        // for.
        QCoreApplication::removeTranslator(&japanese);
        const QJsonArray contents = readJson(file).value(QStringLiteral("contents")).toArray();
        // The marker is written in English even when the save ran under a Japanese interface.
        QCOMPARE(contents.at(0).toObject().value(QStringLiteral("path")).toString(), QStringLiteral("Toc"));
        QCOMPARE(contents.at(1).toObject().value(QStringLiteral("path")).toString(), QStringLiteral("Blank"));
    }

    if (openedInJapanese)
        QCoreApplication::installTranslator(&japanese);
    EpubMaker loader(false);
    DocumentListModel loaded;
    loader.setModel(&loaded);
    // Labels are read while the translator is still installed, since they are translated when
    // asked for.
    const bool ok = loader.load(file);
    const QStringList shown{loaded.item(0, DocumentListModel::FileNameRole).toString(),
                            loaded.item(1, DocumentListModel::FileNameRole).toString()};
    const QStringList paths{loaded.item(0, DocumentListModel::FilePathRole).toString(),
                            loaded.item(1, DocumentListModel::FilePathRole).toString()};
    // Removed before any check can end the test early, so no translator is left installed for
    // later tests.
    QCoreApplication::removeTranslator(&japanese);
    QVERIFY(ok);
    QCOMPARE(loaded.count(), 2);
    QCOMPARE(shown, labels);
    // FilePathRole of an inserted page shows the same label, not the marker.
    QCOMPARE(paths, labels);
    // Whichever form was in the file, older Japanese labels included, the rows end up holding the
    // fixed markers.
    QCOMPARE(loaded.at(0).path, QStringLiteral("Toc"));
    QCOMPARE(loaded.at(1).path, QStringLiteral("Blank"));
    QCOMPARE(loaded.at(0).content_type, Document::ContentType::Toc);
    QCOMPARE(loaded.at(1).content_type, Document::ContentType::Blank);
}

void TestProjectFile::rowFieldRanges_data()
{
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    const QString ih = QStringLiteral("imageHandling");
    const QString fp = QStringLiteral("firstPagePosition");
    // An image handling number outside the known range becomes 3, which the row name calls
    // unknown.
    QTest::newRow("image handling 7 is unknown") << QJsonObject{{ih, 7}} << ih << QVariant(3);
    QTest::newRow("negative image handling is unknown") << QJsonObject{{ih, -1}} << ih << QVariant(3);
    QTest::newRow("image handling 2 kept") << QJsonObject{{ih, 2}} << ih << QVariant(2);
    // A number written as text, or a fractional one, becomes 0.
    QTest::newRow("image handling as text takes 0") << QJsonObject{{ih, QStringLiteral("1")}} << ih << QVariant(0);
    QTest::newRow("fractional image handling takes 0") << QJsonObject{{ih, 1.5}} << ih << QVariant(0);
    // A first page position outside the known range becomes 2, which the row name calls unknown.
    QTest::newRow("first page position -1 is unknown") << QJsonObject{{fp, -1}} << fp << QVariant(2);
    QTest::newRow("first page position 5 is unknown") << QJsonObject{{fp, 5}} << fp << QVariant(2);
    QTest::newRow("first page position 1 kept") << QJsonObject{{fp, 1}} << fp << QVariant(1);
    // Without the key the first page position is 0, which the row name calls odd.
    QTest::newRow("absent first page position is odd") << QJsonObject() << fp << QVariant(0);
    // Heading and contents levels are taken as written, without a range check.
    QTest::newRow("heading level not range checked") << QJsonObject{{QStringLiteral("headingLevel"), 12}}
                                                     << "headingLevel" << QVariant(12);
    QTest::newRow("absent contents level is 1") << QJsonObject() << "tocHeadingLevel" << QVariant(1);
    QTest::newRow("contents level not range checked") << QJsonObject{{QStringLiteral("tocHeadingLevel"), 9}}
                                                      << "tocHeadingLevel" << QVariant(9);
    // The cover flag must be a JSON boolean; the text "yes" gives no cover.
    QTest::newRow("cover as text is no cover") << QJsonObject{{QStringLiteral("cover"), QStringLiteral("yes")}}
                                               << "cover" << QVariant(false);
    // Heading text keeps tab and line-end characters unchanged.
    QTest::newRow("heading text taken as written")
            << QJsonObject{{QStringLiteral("headingText"), QStringLiteral("a\tb\nc")}} << "headingText"
            << QVariant(QStringLiteral("a\tb\nc"));
}

void TestProjectFile::rowFieldRanges()
{
    QFETCH(QJsonObject, row);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    // Every row gets the same path and the Text type, so only the field under test differs.
    row.insert(QStringLiteral("path"), QStringLiteral("ch.txt"));
    row.insert(QStringLiteral("type"), 2);
    const QString file = path(QStringLiteral("ranges.tavu"));
    QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("contents"), QJsonArray{row}}}));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    QVERIFY(maker.load(file));
    QCOMPARE(model.count(), 1);
    const DocumentItem& item = model.at(0);
    QVariant actual;
    // field picks the member of the loaded row to compare, converted to the QVariant type of the
    // expected value.
    if (field == QLatin1String("imageHandling"))
        actual = int(item.image_handling);
    else if (field == QLatin1String("firstPagePosition"))
        actual = int(item.first_page_position);
    else if (field == QLatin1String("headingLevel"))
        actual = item.heading_level;
    else if (field == QLatin1String("tocHeadingLevel"))
        actual = item.toc_level;
    else if (field == QLatin1String("cover"))
        actual = item.is_cover;
    else
        actual = item.heading_text;
    QCOMPARE(actual, expected);
}

void TestProjectFile::areasAndLabels()
{
    // One PDF row (type 6) with three areas and three labels, two of them for page 2.
    const QJsonObject row{
        {QStringLiteral("path"), QStringLiteral("scan.pdf")},
        {QStringLiteral("type"), 6},
        {QStringLiteral("imageMap"),
         QJsonArray{QJsonObject{{QStringLiteral("rect.x"), 5}, {QStringLiteral("rect.y"), 6},
                                {QStringLiteral("linkPath"), QStringLiteral("a.txt")}},
                    QJsonObject{{QStringLiteral("rect.x"), 1}, {QStringLiteral("rect.y"), 2},
                                {QStringLiteral("rect.width"), 3}, {QStringLiteral("rect.height"), 4}},
                    // The int limits: held within the bound, so that the edges stay countable.
                    QJsonObject{{QStringLiteral("rect.x"), 2147483647}, {QStringLiteral("rect.y"), 2147483647},
                                {QStringLiteral("rect.width"), 2147483647},
                                {QStringLiteral("rect.height"), -2147483647.0 - 1}}}},
        {QStringLiteral("pageNumber"),
         QJsonArray{QJsonObject{{QStringLiteral("content"), 2}, {QStringLiteral("epub"), QStringLiteral("first")}},
                    QJsonObject{{QStringLiteral("content"), 7}, {QStringLiteral("epub"), QStringLiteral("vii")}},
                    QJsonObject{{QStringLiteral("content"), 2}, {QStringLiteral("epub"), QStringLiteral("later")}}}}};
    const QString file = path(QStringLiteral("areas.tavu"));
    QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("contents"), QJsonArray{row}}}));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    QVERIFY(maker.load(file));
    const DocumentItem& item = model.at(0);
    QCOMPARE(item.image_map.size(), 3);
    // An area without width and height gets 100 by 100.
    QCOMPARE(item.image_map.at(0).rect, QRect(5, 6, 100, 100));
    // The relative link joins the project folder.
    QCOMPARE(item.image_map.at(0).link_path, path(QStringLiteral("a.txt")));
    QCOMPARE(item.image_map.at(1).rect, QRect(1, 2, 3, 4));
    // An area with no link keeps an empty link path.
    QCOMPARE(item.image_map.at(1).link_path, QString());  // no link written, none read
    // 64 * 1024 * 1024 is 67108864; coordinates and sizes are held within plus or minus this.
    const int bound = 64 * 1024 * 1024;
    // Each int limit is clamped to the bound with its sign kept: the largest int becomes 67108864
    // and the lowest becomes -67108864.
    QCOMPARE(item.image_map.at(2).rect, QRect(bound, bound, bound, -bound));
    // Page 2 appears twice in the file but once in the row, with the later label.
    QCOMPARE(item.page_numbers.size(), 2);
    QCOMPARE(item.page_numbers.value(2).epub, QStringLiteral("later"));
    QCOMPARE(item.page_numbers.value(7).epub, QStringLiteral("vii"));
    // The label keeps its page number as its content number.
    QCOMPARE(item.page_numbers.value(7).content, 7);
}

void TestProjectFile::manyRowsAreLaidOutOnceEach_data()
{
    // Each kind of row list is built by the test below.
    QTest::addColumn<QString>("rows");  // "missing": each names a file that is not there; "present"; "cover first"
    QTest::newRow("rows naming files that are missing") << "missing";
    QTest::newRow("rows naming a chapter that is there, with headings") << "present";
    QTest::newRow("a cover, then rows naming files that are missing") << "cover first";
}

// A project of many rows is read in time that grows with its rows: each row
// is laid out after the one before it, and the spreads they fill are told,
// without the rows before it being walked again. Counted as the rows the
// layout looks at, as the command line reads a project and lays it out in
// the book's direction.
void TestProjectFile::manyRowsAreLaidOutOnceEach()
{
    QFETCH(QString, rows);

    // Three thousand rows: a list relaid out from its start for each row would exceed the work
    // bound by far.
    const int count = 3000;
    // The first five letters of the row kind keep the three folders apart: missi, prese and cover.
    const QString folder = path(QStringLiteral("many-") + rows.left(5));
    QVERIFY(writeFile(folder + QStringLiteral("/ch.txt"), "A chapter.\n"));
    QJsonArray contents;
    if (rows == QLatin1String("cover first"))
        contents.append(QJsonObject{{QStringLiteral("path"), QStringLiteral("cover.png")},
                                    {QStringLiteral("cover"), true}});
    // Starts after any cover row, so the total is always count rows.
    for (int i = contents.size(); i < count; i++) {
        if (rows == QLatin1String("present"))
            contents.append(QJsonObject{{QStringLiteral("path"), QStringLiteral("ch.txt")},
                                        {QStringLiteral("headingLevel"), 1},
                                        {QStringLiteral("headingText"), QStringLiteral("Chapter %1").arg(i + 1)}});
        else
            contents.append(QJsonObject{{QStringLiteral("path"), QStringLiteral("missing-%1.txt").arg(i + 1)}});
    }
    const QString file = folder + QStringLiteral("/many.tavu");
    // The left page direction makes the load lay pages out as a right-to-left book, as the command
    // line does.
    QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("spec.pageProgressionDirection"), QStringLiteral("left")},
                                        {QStringLiteral("contents"), contents}}));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    // Counts every announced change of the spread page count during the load.
    QSignalSpy spreads(&model, &DocumentListModel::typesSettingPageCountChanged);
    QVERIFY(maker.load(file));
    // Direction and spread setting are passed to the list after loading, as the command line does.
    model.setPageProgressionDirection(maker.pageProgressionDirection());
    model.setAllowSpread(maker.allowSpread());
    QCOMPARE(model.count(), count);
    // The layout may look at no more than eight rows per row read: 24000 for 3000 rows.
    QVERIFY2(model.layoutWork() <= 8 * count, qPrintable(QString::number(model.layoutWork())));
    // What was told is what the rows fill.
    QVERIFY(!spreads.isEmpty());
    // The last announced value equals the final page count, so no change went unannounced.
    QCOMPARE(spreads.last().first().toInt(), model.typesSettingPageCount());
    // The cover stands alone, then the other 2999 rows pair up: 1 + (2999 + 1) / 2 = 1501. Without
    // a cover, 3000 rows give (3000 + 1) / 2 = 1500.
    QCOMPARE(model.typesSettingPageCount(), rows == QLatin1String("cover first") ? 1 + (count - 1 + 1) / 2 : (count + 1) / 2);
    // Only the rows naming the chapter that exists leave no file missing.
    QCOMPARE(model.missingFiles(), rows != QLatin1String("present"));
}

void TestProjectFile::loadingTwiceAppendsRowsButOneToc()
{
    // A contents page, a text row and a second contents page.
    const QJsonArray rows{QJsonObject{{QStringLiteral("path"), QStringLiteral("Toc")}, {QStringLiteral("type"), 4}},
                          QJsonObject{{QStringLiteral("path"), QStringLiteral("a.txt")}, {QStringLiteral("type"), 2}},
                          QJsonObject{{QStringLiteral("path"), QStringLiteral("Toc")}, {QStringLiteral("type"), 4}}};
    const QString file = path(QStringLiteral("twice.tavu"));
    QVERIFY(writeJson(file, QJsonObject{{QStringLiteral("contents"), rows}}));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    QVERIFY(maker.load(file));
    // The list takes only one contents page, so the second is refused: two rows.
    QCOMPARE(model.count(), 2);
    QVERIFY(maker.load(file));
    // Loading again appends instead of replacing: the text row is added, and both contents pages
    // are refused since one is already there.
    QCOMPARE(model.count(), 3);
    QCOMPARE(model.at(0).content_type, Document::ContentType::Toc);
    QCOMPARE(model.at(1).content_type, Document::ContentType::Text);
    QCOMPARE(model.at(2).content_type, Document::ContentType::Text);
}

// A maker with no content list saves its settings without a contents key, and loads a file with
// rows while reading only its settings.
void TestProjectFile::jobWithoutContentList()
{
    EpubMaker maker(false);
    maker.setTitle(QStringLiteral("No list"));
    const QString file = path(QStringLiteral("no-list.tavu"));
    QVERIFY(maker.save(file));
    QVERIFY(!readJson(file).contains(QStringLiteral("contents")));
    QCOMPARE(readJson(file).value(QStringLiteral("info.title")).toString(), QStringLiteral("No list"));

    const QString with_rows = path(QStringLiteral("with-rows.tavu"));
    QVERIFY(writeJson(with_rows, QJsonObject{{QStringLiteral("info.title"), QStringLiteral("Rows")},
                                             {QStringLiteral("contents"),
                                              QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("a.txt")}}}}}));
    EpubMaker loader(false);
    QVERIFY(loader.load(with_rows));
    QCOMPARE(loader.title(), QStringLiteral("Rows"));
}

void TestProjectFile::saveAndLoadEndUnmodified()
{
    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    maker.setTitle(QStringLiteral("Changed"));
    // Setting a title marks the job as changed.
    QVERIFY(maker.modified());

    QSignalSpy modified(&maker, &EpubMaker::modifiedChanged);
    const QString file = path(QStringLiteral("state.tavu"));
    QVERIFY(maker.save(file));
    QVERIFY(!maker.modified());
    // The save clears the modified flag with a single modifiedChanged carrying false.
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.takeFirst().at(0).toBool(), false);
    QCOMPARE(maker.settingFilePath(), file);
    QCOMPARE(maker.editingFile(), QStringLiteral("state.tavu"));

    // Loading over unsaved changes still ends unmodified.
    maker.setTitle(QStringLiteral("Unsaved"));
    QVERIFY(maker.modified());
    // Loading over unsaved changes replaces them with the saved title.
    QVERIFY(maker.load(file));
    QCOMPARE(maker.title(), QStringLiteral("Changed"));
    QVERIFY(!maker.modified());
    QCOMPARE(maker.settingFilePath(), file);
}

// ---- failures ----------------------------------------------------------------

void TestProjectFile::saveIntoMissingFolderFails()
{
    EpubMaker maker(false);
    maker.setTitle(QStringLiteral("Unsaved"));
    QSignalSpy modified(&maker, &EpubMaker::modifiedChanged);
    // Saving into a folder that does not exist fails without creating any folder.
    QVERIFY(!maker.save(path(QStringLiteral("no/such/folder/book.tavu"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("no"))));
    // The failed save changes no state: still modified, no signal, and no file path or name
    // recorded.
    QVERIFY(maker.modified());
    QCOMPARE(modified.count(), 0);
    QCOMPARE(maker.settingFilePath(), QString());
    QCOMPARE(maker.editingFile(), QString());
}

void TestProjectFile::failedWriteKeepsEarlierProject()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a per-process file size limit");
#else
    // Saves a first version, then checks that a failed second save leaves its bytes intact.
    const QString file = path(QStringLiteral("keep.tavu"));
    EpubMaker maker(false);
    maker.setTitle(QStringLiteral("Earlier"));
    QVERIFY(maker.save(file));
    const QByteArray earlier = readBytes(file);
    QVERIFY(!earlier.isEmpty());

    // A title far larger than the file size limit makes the write fail part-way,
    // as a full disk would.
    maker.setTitle(QString(64 * 1024, QLatin1Char('x')));
    QVERIFY(maker.modified());
    // The current limit is kept so it can be restored after the save.
    struct rlimit old_limit;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    struct rlimit small = old_limit;
    // An 8192-byte limit on any file this process writes, far below the 64 KiB title.
    small.rlim_cur = 8192;
    // Ignoring SIGXFSZ makes the oversized write return an error; by default the signal would end
    // the process.
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = maker.save(file);
    // Restored before any check runs, so a failure cannot leave later tests under the small limit.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    QVERIFY(!saved);
    // The file on disk still holds the earlier project, byte for byte.
    QCOMPARE(readBytes(file), earlier);
    // No other file, hidden or not, remains in the folder after the failed save.
    QCOMPARE(QDir(tmp->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.tavu")});
    // The unsaved title still counts as a change.
    QVERIFY(maker.modified());

    EpubMaker loader(false);
    QVERIFY(loader.load(file));
    // A fresh load of the kept file gives the earlier title.
    QCOMPARE(loader.title(), QStringLiteral("Earlier"));
#endif
}

void TestProjectFile::unloadableFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    // A JSON array, a lone number and damaged JSON are all refused; only an object counts as a
    // project.
    QTest::newRow("json array at the top") << QByteArray("[1, 2]\n");
    QTest::newRow("json array of settings") << QByteArray("[{\"info.title\": \"Array\"}]\n");
    QTest::newRow("json number alone") << QByteArray("42\n");
    QTest::newRow("damaged json")
            << QByteArray("{\n    \"info.title\": \"Damaged\",\n    \"spec.layout\": \n");
    QTest::newRow("unrelated text") << QByteArray("Once upon a time\nthere was a cat.\n");
    QTest::newRow("empty file") << QByteArray();
    // An INI file with none of the project's keys is refused as well.
    QTest::newRow("ini without any project key") << QByteArray("[General]\nWINDOW=1\nSTYLE=Material\n");
}

// A maker with a changed title and direction tries each unloadable file; nothing about it may
// change.
void TestProjectFile::unloadableFileChangesNothing()
{
    QFETCH(QByteArray, content);
    const QString file = path(QStringLiteral("bad.tavu"));
    QVERIFY(writeFile(file, content));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    maker.setTitle(QStringLiteral("Kept"));
    maker.setPageProgressionDirection(QStringLiteral("left"));
    QSignalSpy title(&maker, &EpubMaker::titleChanged);
    QVERIFY(!maker.load(file));
    QCOMPARE(maker.title(), QStringLiteral("Kept"));
    QCOMPARE(maker.pageProgressionDirection(), QStringLiteral("left"));
    // Not even a titleChanged signal is emitted by the failed load.
    QCOMPARE(title.count(), 0);
    QCOMPARE(model.count(), 0);
    // The earlier unsaved changes still count as unsaved.
    QVERIFY(maker.modified());
    QCOMPARE(maker.settingFilePath(), QString());
    QCOMPARE(maker.editingFile(), QString());
}

void TestProjectFile::unreadablePathFails_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing.tavu";
    QTest::newRow("folder") << "folder.tavu";
}

void TestProjectFile::unreadablePathFails()
{
    QFETCH(QString, name);
    // The folder named like a project file exists in both rows; opening it fails as a missing file
    // does.
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder.tavu"))));
    EpubMaker maker(false);
    maker.setTitle(QStringLiteral("Kept"));
    QVERIFY(!maker.load(path(name)));
    QCOMPARE(maker.title(), QStringLiteral("Kept"));
    QCOMPARE(maker.settingFilePath(), QString());
}

// Each row is a file with one overlong text and the exact error load must report; an empty refusal
// means the file loads.
void TestProjectFile::textsBoundWhereRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal");  // empty: the file loads

    auto json = [](const QJsonObject& root) { return QJsonDocument(root).toJson(); };
    // One byte over the 65536-byte bound for texts.
    const QString text_over(65537, QLatin1Char('a'));
    // 4093 characters plus ".txt" make 4097 bytes, one over the 4096-byte bound for paths.
    const QString path_over = QString(4093, QLatin1Char('a')) + QStringLiteral(".txt");
    // A valid text row with a heading, into which one key is replaced or added.
    auto row = [](const char* key, const QJsonValue& value) {
        QJsonObject object{{QStringLiteral("path"), QStringLiteral("ch.txt")}, {QStringLiteral("headingLevel"), 1},
                           {QStringLiteral("headingText"), QStringLiteral("One")}};
        object.insert(QLatin1String(key), value);
        return object;
    };
    // %1 is filled with the name of the key that is over its bound.
    const QString text_refusal = QStringLiteral("The value of %1 is longer than 65536 bytes.");
    const QString path_refusal = QStringLiteral("The value of %1 is longer than 4096 bytes.");

    QTest::newRow("title of 64 KiB and one byte")
            << json({{"info.title", text_over}}) << text_refusal.arg(QStringLiteral("info.title"));
    // Counted in bytes: 21,846 kanji are 65,538 bytes.
    QTest::newRow("Japanese title over the bound in bytes, not in characters")
            << json({{"info.title", QString(21846, QChar(0x543e))}}) << text_refusal.arg(QStringLiteral("info.title"));
    // Three ASCII bytes repeated 21846 times make 65538 bytes as read from the file, already over
    // the bound.
    QTest::newRow("identifier of characters XML escapes")
            << json({{"info.identifier", QStringLiteral("<&>").repeated(21846)}})
            << text_refusal.arg(QStringLiteral("info.identifier"));
    QTest::newRow("publisher kana over the bound")
            << json({{"info.publisherKana", text_over}}) << text_refusal.arg(QStringLiteral("info.publisherKana"));
    QTest::newRow("output path over the path bound")
            << json({{"making.epubPath", QString(4097, QLatin1Char('a'))}})
            << path_refusal.arg(QStringLiteral("making.epubPath"));
    // The older key of the flow direction is also bounded, though a current key would take its
    // place.
    QTest::newRow("older key of the flow direction over the bound")
            << json({{"spec.charactorLayoutDirection", text_over}})
            << text_refusal.arg(QStringLiteral("spec.charactorLayoutDirection"));
    // The first row passes, so the error names row 2: rows are counted from 1.
    QTest::newRow("row path over the path bound")
            << json({{"contents", QJsonArray{row("cover", false), row("path", path_over)}}})
            << QStringLiteral("The value of path in row 2 is longer than 4096 bytes.");
    QTest::newRow("heading text over the bound")
            << json({{"contents", QJsonArray{row("headingText", text_over)}}})
            << QStringLiteral("The value of headingText in row 1 is longer than 65536 bytes.");
    // Nested texts are named by their array and key, here imageMap.linkPath.
    QTest::newRow("image map link over the path bound")
            << json({{"contents", QJsonArray{row("imageMap", QJsonArray{QJsonObject{{"linkPath", path_over}}})}}})
            << QStringLiteral("The value of imageMap.linkPath in row 1 is longer than 4096 bytes.");
    QTest::newRow("page label over the bound")
            << json({{"contents", QJsonArray{row("pageNumber", QJsonArray{QJsonObject{{"content", 1},
                                                                                      {"epub", text_over}}})}}})
            << QStringLiteral("The value of pageNumber.epub in row 1 is longer than 65536 bytes.");
    // The INI form is bounded too, and its error names the INI key.
    QTest::newRow("older form: title over the bound")
            << QByteArray("TITLE=") + text_over.toUtf8() + "\n" << text_refusal.arg(QStringLiteral("TITLE"));
    // The row count follows the rows, as the INI form writes arrays.
    QTest::newRow("older form: row path over the path bound")
            << QByteArray("TITLE=x\n[MODEL]\n1\\PATH=") + path_over.toUtf8() + "\nsize=1\n"
            << QStringLiteral("The value of PATH in row 1 is longer than 4096 bytes.");
    QTest::newRow("older form: heading text over the bound")
            << QByteArray("TITLE=x\n[MODEL]\n1\\PATH=ch.txt\n1\\HEADING_TEXT=") + text_over.toUtf8()
                       + "\nsize=1\n"
            << QStringLiteral("The value of HEADING_TEXT in row 1 is longer than 65536 bytes.");

    // Exactly 65536 bytes is still within the bound.
    QTest::newRow("title of exactly 64 KiB loads") << json({{"info.title", QString(65536, QLatin1Char('a'))}})
                                                   << QString();
    // 21845 characters of three bytes each make 65535 bytes, within the bound.
    QTest::newRow("Japanese title of 65,535 bytes loads")
            << json({{"info.title", QString(21845, QChar(0x543e))}}) << QString();
    // 4092 characters plus ".txt" make exactly 4096 bytes, which loads.
    QTest::newRow("row path of exactly 4096 bytes loads")
            << json({{"contents", QJsonArray{row("path", QString(4092, QLatin1Char('a')) + QStringLiteral(".txt"))}}})
            << QString();
}

// A text far longer than any title, name or path is refused where the file
// is read, naming its key: nothing of the file is used.
void TestProjectFile::textsBoundWhereRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    const QString file = path(QStringLiteral("long.tavu"));
    QVERIFY(writeFile(file, content));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    maker.setTitle(QStringLiteral("Kept"));
    const bool loaded = maker.load(file);
    // loadError is empty after a successful load, and otherwise holds the refusal naming the key.
    QCOMPARE(maker.loadError(), refusal);
    QCOMPARE(loaded, refusal.isEmpty());
    // A loaded file has nothing more to check.
    if (loaded)
        return;
    QCOMPARE(maker.title(), QStringLiteral("Kept"));
    QCOMPARE(model.count(), 0);
    QCOMPARE(maker.settingFilePath(), QString());
}

// ---- the older INI form ------------------------------------------------------

void TestProjectFile::olderFormSettings_data()
{
    // %1 in an expected text is the project folder.
    QTest::addColumn<QByteArray>("ini");
    // before is set first so the expected value can only come from the load.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("expected");

    // A file with only a title: every other setting the INI form knows returns to its default.
    const QByteArray only_title = "TITLE=Old\n";
    QTest::newRow("only title: direction default") << only_title << QByteArray("pageProgressionDirection")
                                                   << QVariant("left") << QVariant("right");
    QTest::newRow("only title: spread default") << only_title << QByteArray("allowSpread") << QVariant(false)
                                                << QVariant(true);
    QTest::newRow("only title: text switch default") << only_title << QByteArray("useTextFormatBold")
                                                     << QVariant(false) << QVariant(true);
    QTest::newRow("only title: blank-line rule default")
            << only_title << QByteArray("useTextFormatEraseConsecutiveBlankLine") << QVariant(true) << QVariant(false);
    QTest::newRow("only title: no output path") << only_title << QByteArray("outputFile")
                                                << QVariant("/x/book.epub") << QVariant("");
    QTest::newRow("only title: language default") << only_title << QByteArray("language") << QVariant("en")
                                                  << QVariant("ja");
    // The INI form has no key for these three, so they keep the value set before the load.
    QTest::newRow("footnote switch has no key and is kept") << only_title << QByteArray("makeFootnoteForEachFile")
                                                            << QVariant(true) << QVariant(true);
    QTest::newRow("fixed pdf size switch is kept") << only_title << QByteArray("useCustomSizeOfPdfImage")
                                                   << QVariant(true) << QVariant(true);
    QTest::newRow("pdf size is kept") << only_title << QByteArray("pdfImageSizeIndex") << QVariant(4) << QVariant(4);
    QTest::newRow("title read") << only_title << QByteArray("title") << QVariant("") << QVariant("Old");
    QTest::newRow("utf-8 title") << QByteArray("TITLE=吾輩は猫である\n") << QByteArray("title") << QVariant("")
                                 << QVariant(QStringLiteral("吾輩は猫である"));
    // Backslash-x escapes in the value are decoded into the expected characters.
    QTest::newRow("escaped title") << QByteArray("TITLE=\\x543e\\x8f29\n") << QByteArray("title") << QVariant("")
                                   << QVariant(QStringLiteral("吾輩"));
    // A line end in the title turns into a single space.
    QTest::newRow("line end in title becomes a space") << QByteArray("TITLE=a\\nb\n") << QByteArray("title")
                                                       << QVariant("") << QVariant("a b");
    QTest::newRow("language 1 is english") << QByteArray("LANGUAGE=1\n") << QByteArray("language") << QVariant("ja")
                                           << QVariant("en");
    // Unlike the JSON form, any nonzero INI language number means English; 0 or text means
    // Japanese.
    QTest::newRow("language 2 is english") << QByteArray("LANGUAGE=2\n") << QByteArray("language") << QVariant("ja")
                                           << QVariant("en");
    QTest::newRow("language 0 is japanese") << QByteArray("LANGUAGE=0\n") << QByteArray("language") << QVariant("en")
                                            << QVariant("ja");
    QTest::newRow("language as text is japanese") << QByteArray("LANGUAGE=en\n") << QByteArray("language")
                                                  << QVariant("en") << QVariant("ja");
    // FALSE in capitals, 0 and an empty value are false; any other text, such as yes, is true.
    QTest::newRow("false in capitals is false") << QByteArray("GEN_KINDLE=FALSE\n") << QByteArray("isGenKindleFile")
                                                << QVariant(true) << QVariant(false);
    QTest::newRow("zero is false") << QByteArray("ENABLE_HYPER_LINK=0\n") << QByteArray("enableHyperLink")
                                   << QVariant(true) << QVariant(false);
    QTest::newRow("empty value is false") << QByteArray("USE_FORMAT_BOLD=\n") << QByteArray("useTextFormatBold")
                                          << QVariant(true) << QVariant(false);
    QTest::newRow("other text is true") << QByteArray("CONVERT_SPACE_2_ENSPACE=yes\n")
                                        << QByteArray("convertSpace2Enspace") << QVariant(false) << QVariant(true);
    // Underscores in the older writing mode become hyphens: vertical_rl reads as vertical-rl.
    QTest::newRow("writing mode underscores become hyphens") << QByteArray("PRIMARYWRITINGMODE=vertical_rl\n")
                                                             << QByteArray("primaryWritingMode") << QVariant("")
                                                             << QVariant("vertical-rl");
    QTest::newRow("older flow key") << QByteArray("CHARACTORLAYOUTDIRECTION=vertical\n")
                                    << QByteArray("textFlowDirection") << QVariant("auto") << QVariant("vertical");
    QTest::newRow("book layout") << QByteArray("BOOKLAYOUT=prepaginated\n") << QByteArray("bookLayout")
                                 << QVariant("reflowable") << QVariant("prepaginated");
    QTest::newRow("spread denied") << QByteArray("PROJECT_ITEM_ALLOWSPREAD=false\n") << QByteArray("allowSpread")
                                   << QVariant(true) << QVariant(false);
    QTest::newRow("identifier") << QByteArray("IDENTIFIER=isbn-1\n") << QByteArray("identifier") << QVariant("")
                                << QVariant("isbn-1");
    QTest::newRow("shorten empty line is the blank-line rule")
            << QByteArray("USE_FORMAT_SHORTEN_EMPTY_LINE=true\n") << QByteArray("useTextFormatEraseConsecutiveBlankLine")
            << QVariant(false) << QVariant(true);
    QTest::newRow("advance mode") << QByteArray("USE_FORMAT_ADVANCE_MODE=1\n") << QByteArray("useTextFormatAdvanceMode")
                                  << QVariant(false) << QVariant(true);
    QTest::newRow("markdown bucket ruby") << QByteArray("USE_MD_FORMAT_RUBY_BUCKET=false\n")
                                          << QByteArray("useMdFormatRuby") << QVariant(true) << QVariant(false);
    QTest::newRow("markdown den ruby") << QByteArray("USE_MD_FORMAT_RUBY_DEN=false\n")
                                       << QByteArray("useMdFormatRubyDen") << QVariant(true) << QVariant(false);
    // A relative INI output path joins the project folder and is cleaned, as in the JSON form.
    QTest::newRow("relative output joins the folder") << QByteArray("OUTPUTFILE=out/../old.epub\n")
                                                      << QByteArray("outputFile") << QVariant("")
                                                      << QVariant("%1/old.epub");
    QTest::newRow("relative style sheet joins the folder") << QByteArray("USER_CSS_PATH=css/x.css\n")
                                                           << QByteArray("userCssPath") << QVariant("")
                                                           << QVariant("%1/css/x.css");
    QTest::newRow("user style sheet switch") << QByteArray("ENABLE_USER_CSS=true\n") << QByteArray("enableUserCss")
                                             << QVariant(false) << QVariant(true);
}

void TestProjectFile::olderFormSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, before);
    QFETCH(QVariant, expected);

    const QString folder = path(QStringLiteral("old"));
    const QString file = folder + QStringLiteral("/old.tavu");
    QVERIFY(writeFile(file, ini));
    // Only string expectations can hold %1; numbers and booleans are compared as they are.
    if (expected.type() == QVariant::String)
        expected = filled(expected.toString(), folder);

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    QVERIFY(maker.setProperty(property, before));
    QVERIFY(maker.load(file));
    QCOMPARE(maker.property(property), expected);
    // Without a MODEL section no rows are added.
    QCOMPARE(model.count(), 0);
    QVERIFY(!maker.modified());
    QCOMPARE(maker.settingFilePath(), file);
    // The older form also sets the project's file path and name.
    QCOMPARE(maker.editingFile(), QStringLiteral("old.tavu"));
}

void TestProjectFile::olderFormClaimedRowCountIsBounded_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("rows");
    // A claimed size of two billion with no rows present adds nothing and reserves nothing for
    // them.
    QTest::newRow("huge row count, no rows") << QByteArray("[General]\nTITLE=x\n[MODEL]\nsize=2000000000\n") << 0;
    QTest::newRow("huge row count, one row")
            << QByteArray("[General]\nTITLE=x\n[MODEL]\n1\\PATH=BLANK\n1\\CONTENT_TYPE=0\nsize=2000000000\n") << 1;
    // The claimed count of areas is bounded in the same way: none are present, none are read.
    QTest::newRow("huge image-map count")
            << QByteArray("[General]\nTITLE=x\n[MODEL]\n1\\PATH=BLANK\n1\\CONTENT_TYPE=0\n"
                          "1\\IMAGE_MAP\\size=2000000000\nsize=1\n") << 1;
    // Only the rows that are there are read, however they are numbered.
    QTest::newRow("one row at a huge index")
            << QByteArray("TITLE=x\n[MODEL]\n2000000000\\PATH=BLANK\n2000000000\\CONTENT_TYPE=0\n"
                          "size=2000000000\n") << 1;
    // Validation runs once when the load ends, not once per row: each row
    // would name one more unsupported file in the error text.
    QByteArray many("TITLE=x\n[MODEL]\nsize=5000\n");
    // Five thousand rows naming files with a suffix no content type takes.
    for (int row = 1; row <= 5000; ++row)
        many += QByteArray::number(row) + "\\PATH=ch" + QByteArray::number(row) + ".xyz\n";
    // Every row is loaded; only the single validation at the end reports them.
    QTest::newRow("five thousand rows of unsupported files") << many << 5000;
}

void TestProjectFile::olderFormClaimedRowCountIsBounded()
{
    QFETCH(QByteArray, content);
    QFETCH(int, rows);
    const QString file = path(QStringLiteral("claimed.tavu"));
    QVERIFY(writeFile(file, content));
    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    // errorMessageChanged is counted to show validation ran at most once.
    QSignalSpy validated(&maker, &EpubMaker::errorMessageChanged);
    QVERIFY(maker.load(file));
    QVERIFY2(validated.count() <= 1, qPrintable(QString::number(validated.count())));
    QCOMPARE(model.count(), rows);
    // No area is invented from a claimed count.
    if (rows > 0)
        QCOMPARE(model.at(0).image_map.size(), 0);
}

void TestProjectFile::olderFormRows()
{
    // The fixture as earlier versions wrote it, with its files beside it.
    const QString folder = path(QStringLiteral("old"));
    // The fixture is copied beside two of the files its rows name, so existence can be checked.
    const QString file = folder + QStringLiteral("/old_project.tavu");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(TestSupport::dataDir() + QStringLiteral("/tst_projectfile/old_project.tavu"), file));
    QVERIFY(writeFile(folder + QStringLiteral("/cover.png"), "png"));
    QVERIFY(writeFile(folder + QStringLiteral("/ch1.docx"), "docx"));

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    // The INI form has no key for this switch, so the value set before loading must survive.
    maker.setMakeFootnoteForEachFile(true);
    QVERIFY(maker.load(file));

    // Titles and names in the fixture are UTF-8 and read as such.
    QCOMPARE(maker.title(), QStringLiteral("吾輩は猫である"));
    QCOMPARE(maker.creator1(), QStringLiteral("夏目漱石"));
    // The relative output path joins the folder of the copied fixture.
    QCOMPARE(maker.outputFile(), folder + QStringLiteral("/out/old.epub"));
    QCOMPARE(maker.pageProgressionDirection(), QStringLiteral("left"));
    QCOMPARE(maker.primaryWritingMode(), QStringLiteral("vertical-rl"));
    QVERIFY(maker.makeFootnoteForEachFile());
    QVERIFY(!maker.modified());

    // Five rows in the file; the second contents page is refused by the list.
    QCOMPARE(model.count(), 4);

    const DocumentItem& cover = model.at(0);
    QCOMPARE(cover.content_type, Document::ContentType::Image);
    QCOMPARE(cover.path, folder + QStringLiteral("/cover.png"));
    QVERIFY(cover.exist_file);
    QVERIFY(cover.is_cover);
    QCOMPARE(cover.image_map.size(), 2);
    QCOMPARE(cover.image_map.at(0).rect, QRect(10, 20, 30, 40));
    QCOMPARE(cover.image_map.at(0).link_path, folder + QStringLiteral("/ch1.docx"));
    // The area without a size in the fixture takes the default 100 by 100.
    QCOMPARE(cover.image_map.at(1).rect, QRect(0, 0, 100, 100));
    // A link with ".." steps resolves outside the project folder.
    QCOMPARE(cover.image_map.at(1).link_path, tmp->path() + QStringLiteral("/other/page.txt"));
    QVERIFY(cover.page_numbers.isEmpty());

    const DocumentItem& toc = model.at(1);
    QCOMPARE(toc.content_type, Document::ContentType::Toc);
    QCOMPARE(toc.path, QStringLiteral("Toc"));
    QVERIFY(toc.exist_file);
    QCOMPARE(toc.toc_level, 2);

    const DocumentItem& word = model.at(2);
    QCOMPARE(word.content_type, Document::ContentType::Word);
    QCOMPARE(word.path, folder + QStringLiteral("/ch1.docx"));
    QVERIFY(word.exist_file);
    // The fixture's heading settings come through unchanged.
    QCOMPARE(word.heading_level, 1);
    QCOMPARE(word.heading_text, QStringLiteral("第一章"));
    // No clamping in this form: out-of-range values stay for validation to report.
    QCOMPARE(int(word.image_handling), 7);
    // The first page position is read even beside an unusable image handling value.
    QCOMPARE(word.first_page_position, Document::FirstPagePosition::Even);
    QCOMPARE(word.toc_level, 1);

    const DocumentItem& odd = model.at(3);
    // A content type of 8 is kept as written in this form, without being recomputed from the
    // suffix.
    QCOMPARE(int(odd.content_type), 8);
    QCOMPARE(odd.path, folder + QStringLiteral("/missing.txt"));
    QVERIFY(!odd.exist_file);
    // The row names a missing file, and its heading level is 0 since none is given.
    QCOMPARE(odd.heading_level, 0);

    // Spreads are laid out as the rows arrive.
    for (int i = 0; i < model.count(); i++)
        QVERIFY(!model.at(i).selected);
    // The cover lands in the centre spread slot once all rows are in.
    QCOMPARE(cover.page_spread, Document::PageSpreadType::Center);
}

// ---- tavu-cli ----------------------------------------------------------------

void TestProjectFile::cliLoadsProjectBeforeOptions_data()
{
    // %1 is the temporary folder. The lines must appear in this order.
    QTest::addColumn<QStringList>("options");
    // Lines are matched as whole lines, after filling %1, each after the previous match.
    QTest::addColumn<QStringList>("lines");

    // The lines a run prints when the project's own values apply, ending with the one blank page
    // of its rows.
    const QStringList project_values = {
        QStringLiteral("Output:%1/project.epub"), QStringLiteral("Title:Project Title"),
        QStringLiteral("Language:en"),          QStringLiteral("PageProgressionDirection:left"),
        QStringLiteral("TextFlowDirection:horizontal"), QStringLiteral("AllowSpread:1"),
        QStringLiteral("Converting a blank page...")};
    // Each row makes a book, so each covers one intent with several options.
    QTest::newRow("option defaults leave the project values, arguments follow its rows")
            << QStringList{QStringLiteral("TOC")}
            << (QStringList(project_values) << QStringLiteral("Converting the contents page..."));
    // Every typed option replaces its project value, including deny-spread turning spread to 0.
    QTest::newRow("typed options override the project")
            << QStringList{QStringLiteral("--page-direction"), QStringLiteral("right"),
                           QStringLiteral("--char-direction"), QStringLiteral("vertical"),
                           QStringLiteral("--title"), QStringLiteral("Typed Title"),
                           QStringLiteral("--language"), QStringLiteral("ja"),
                           QStringLiteral("--deny-spread"),
                           QStringLiteral("--output"), QStringLiteral("%1/typed.epub")}
            << QStringList{QStringLiteral("Output:%1/typed.epub"), QStringLiteral("Title:Typed Title"),
                           QStringLiteral("Language:ja"), QStringLiteral("PageProgressionDirection:right"),
                           QStringLiteral("TextFlowDirection:vertical"), QStringLiteral("AllowSpread:0"),
                           QStringLiteral("Converting a blank page...")};
    // An option given with an empty value counts as not given: all project values remain.
    QTest::newRow("empty option values keep the project values")
            << QStringList{QStringLiteral("--title"), QString(), QStringLiteral("--language"), QString(),
                           QStringLiteral("--output"), QString(), QStringLiteral("--page-direction"), QString()}
            << project_values;
}

void TestProjectFile::cliLoadsProjectBeforeOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);

    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);
    // The project written for the command line has its own title, language, direction, flow and
    // output.
    maker.setTitle(QStringLiteral("Project Title"));
    maker.setCreator1(QStringLiteral("Project Author"));
    maker.setPublisher(QStringLiteral("Project Press"));
    maker.setLanguage(QStringLiteral("en"));
    maker.setPageProgressionDirection(QStringLiteral("left"));
    maker.setTextFlowDirection(QStringLiteral("horizontal"));
    maker.setOutputFile(path(QStringLiteral("project.epub")));
    DocumentItem blank;
    // The blank row uses the marker in capitals, and it is still saved and run as a blank page.
    blank.path = QStringLiteral("BLANK");
    blank.exist_file = true;
    blank.content_type = Document::ContentType::Blank;
    QVERIFY(model.appendLaidOut(blank));
    const QString project = path(QStringLiteral("project.tavu"));
    QVERIFY(maker.save(project));

    // The output option may hold %1 for the temporary folder.
    for (QString& option : options)
        option = filled(option, tmp->path());
    // The project option comes first, so any options after it override the loaded values.
    const auto r = TestSupport::runCli(QStringList{QStringLiteral("--tavu-file"), project} + options);
    const QStringList out = printed(r);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The invalid-file line must not appear for a project saved just now.
    QVERIFY(!out.join(QLatin1Char('\n')).contains(QStringLiteral("Invalid tavu file")));

    // Searching from just past the last match makes each expected line both present and in order.
    int from = 0;
    for (const QString& expected : lines) {
        const int at = out.indexOf(filled(expected, tmp->path()), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: %1\n%2").arg(expected, r.err)));
        from = at + 1;
    }

    // The last Output line names the book written; mid(7) drops the seven characters of "Output:".
    QString output;
    for (const QString& line : out) {
        if (line.startsWith(QLatin1String("Output:")))
            output = line.mid(7);
    }
    QVERIFY(QFile::exists(output));
    // The book the run wrote must exist and pass the book check the macro runs.
    TAVU_VERIFY_EPUBCHECK(output);
}

void TestProjectFile::cliReportsInvalidProject_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("create");
    QTest::newRow("json array") << QByteArray("[{\"info.title\": \"x\"}]") << true;
    QTest::newRow("damaged json") << QByteArray("{\"info.title\": ") << true;
    QTest::newRow("unrelated text") << QByteArray("hello\n") << true;
    // A missing file is reported the same way as a damaged one.
    QTest::newRow("missing file") << QByteArray() << false;
}

void TestProjectFile::cliReportsInvalidProject()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, create);

    const QString project = path(QStringLiteral("invalid.tavu"));
    if (create)
        QVERIFY(writeFile(project, content));
    const auto r = TestSupport::runCli({QStringLiteral("--tavu-file"), project});
    const QStringList out = printed(r);
    // The run ends with exit code 1.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(out.size() >= 3, qPrintable(r.err));
    // The first line reports the invalid project with its path.
    QCOMPARE(out.at(0), QStringLiteral("Invalid tavu file : ") + project);
    // The run goes on with the other options, so validation speaks next.
    QCOMPARE(out.at(1), QStringLiteral("Tavu " TAVU_VERSION));
    // With no project loaded the contents list is empty, so validation reports that after the
    // version line.
    QCOMPARE(out.at(2), QStringLiteral("The contents list is empty."));
}

// QTEST_MAIN builds the application object the tests run in, so installTranslator and signals work
// as in the program.
QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
