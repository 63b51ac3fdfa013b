// The conversion job: setters, validation texts, warnings, reset, the user
// style sheet and the hand-over to the worker.
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <QTemporaryDir>
#include <QtTest>

#include "epub/epubmakerthread.h"
#include "job/bookconvertinfo.h"
#include "job/documentitem.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "testsupport.h"

Q_DECLARE_METATYPE(QList<DocumentItem>)

class TestEpubMaker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newJob();
    void controlCharacters_data();
    void controlCharacters();
    void sameTextTwiceNotifiesOnce();
    void writingModeWithUnderscores();
    void toolPathTakesFileUrl();
    void validation_data();
    void validation();
    void warnings_data();
    void warnings();
    void pdfImageSizeIndex_data();
    void pdfImageSizeIndex();
    void clearRestoresBookType();
    void everyChangeAnnounced_data();
    void everyChangeAnnounced();
    void userCssFile();
    void newStyleSheet_data();
    void newStyleSheet();
    void inlineMakeReportsFailure();
    void threadedMakeFinishes();

private:
    QTemporaryDir tmp;
};

namespace {

using TestSupport::contentRow;

void fillBook(EpubMaker& maker, const QString& output)
{
    maker.setTitle(QStringLiteral("Title"));
    maker.setCreator1(QStringLiteral("Author"));
    maker.setPublisher(QStringLiteral("Press"));
    maker.setOutputFile(output);
}

}

void TestEpubMaker::initTestCase()
{
    QVERIFY(tmp.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
    // Runs need the book template beside the program that runs them.
    QVERIFY(TestSupport::templateBesideProgram());
}

void TestEpubMaker::newJob()
{
    EpubMaker maker(false);
    QCOMPARE(maker.canMaking(), false);
    QCOMPARE(maker.errorMessage(),
             QStringLiteral("The contents list is empty.\nBook information is missing. : Title, Creator1, Publisher\n"
                            "EPUB file path is empty.\n"));
    QCOMPARE(maker.warningMessage(), QString());
    QCOMPARE(maker.modified(), false);
    QCOMPARE(maker.pageProgressionDirection(), QStringLiteral("right"));
    QCOMPARE(maker.language(), QStringLiteral("ja"));
}

void TestEpubMaker::controlCharacters_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("line feed") << "a\nb" << "a b";
    QTest::newRow("carriage return and line feed") << "a\r\nb" << "a  b";
    QTest::newRow("bell") << QStringLiteral("a\x07" "b") << "a b";
    QTest::newRow("backspace") << QStringLiteral("a\x08" "b") << "a b";
    QTest::newRow("form feed") << QStringLiteral("a\x0c" "b") << "a b";
    QTest::newRow("vertical tab") << QStringLiteral("a\x0b" "b") << "a b";
    QTest::newRow("start of heading") << QStringLiteral("a\x01" "b") << "a b";
    QTest::newRow("escape") << QStringLiteral("a\x1b" "b") << "a b";
    QTest::newRow("unit separator") << QStringLiteral("a\x1f" "b") << "a b";
    QTest::newRow("tab stays") << "a\tb" << "a\tb";
    QTest::newRow("plain text") << "本のタイトル" << "本のタイトル";
}

void TestEpubMaker::controlCharacters()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    const char* texts[] = {"title", "titleKana", "creator1", "creator1Kana", "creator2", "creator2Kana",
                           "publisher", "publisherKana", "identifier"};
    EpubMaker maker(false);
    for (const char* name : texts) {
        QVERIFY(maker.setProperty(name, value));
        QCOMPARE(maker.property(name).toString(), stored);
    }
}

void TestEpubMaker::sameTextTwiceNotifiesOnce()
{
    EpubMaker maker(false);
    QSignalSpy title(&maker, &EpubMaker::titleChanged);
    QSignalSpy modified(&maker, &EpubMaker::modifiedChanged);
    maker.setTitle(QStringLiteral("Line\nbreak"));
    maker.setTitle(QStringLiteral("Line\nbreak"));
    maker.setTitle(QStringLiteral("Line break"));
    QCOMPARE(maker.title(), QStringLiteral("Line break"));
    QCOMPARE(title.count(), 1);
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().first().toBool(), true);
}

void TestEpubMaker::writingModeWithUnderscores()
{
    EpubMaker maker(false);
    QSignalSpy spy(&maker, &EpubMaker::primaryWritingModeChanged);
    maker.setPrimaryWritingMode(QStringLiteral("vertical_rl"));
    QCOMPARE(maker.primaryWritingMode(), QStringLiteral("vertical-rl"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), QStringLiteral("vertical-rl"));
}

void TestEpubMaker::toolPathTakesFileUrl()
{
    EpubMaker maker(false);
    QSignalSpy modified(&maker, &EpubMaker::modifiedChanged);
    maker.setEpubCheckerPath(QStringLiteral("file:///opt/epubcheck/epubcheck.jar"));
    maker.setKindleGenPath(QStringLiteral("/opt/kindlegen"));
    maker.setSevenZipPath(QStringLiteral("/usr/bin/7z"));
    QCOMPARE(maker.epubCheckerPath(), QStringLiteral("/opt/epubcheck/epubcheck.jar"));
    QCOMPARE(maker.kindleGenPath(), QStringLiteral("/opt/kindlegen"));
    QCOMPARE(maker.sevenZipPath(), QStringLiteral("/usr/bin/7z"));
    QCOMPARE(modified.count(), 0);
}

void TestEpubMaker::validation_data()
{
    QTest::addColumn<QList<DocumentItem>>("rows");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("canMaking");
    QTest::addColumn<QString>("errors");

    const QString out = tmp.path() + QStringLiteral("/book.epub");
    DocumentItem text = contentRow(Document::ContentType::Text, tmp.path() + QStringLiteral("/a.txt"));

    QTest::newRow("good book") << QList<DocumentItem>{text} << out << true << QString();

    DocumentItem missing = text;
    missing.exist_file = false;
    QTest::newRow("missing file only keeps making")
            << QList<DocumentItem>{missing} << out << true
            << QStringLiteral("Missing files in the contents list: %1/a.txt\n").arg(tmp.path());

    // A list of thousands would bury every other line.
    QList<DocumentItem> many_missing;
    QStringList first_ten;
    for (int i = 1; i <= 12; i++) {
        DocumentItem gone = contentRow(Document::ContentType::Text, QStringLiteral("gone%1.txt").arg(i));
        gone.exist_file = false;
        many_missing << gone;
        if (i <= 10)
            first_ten << gone.path;
    }
    QTest::newRow("many missing files, the first ten named")
            << many_missing << out << true
            << QStringLiteral("Missing files in the contents list: %1 and 2 more\n")
                   .arg(first_ten.join(QStringLiteral(", ")));

    QTest::newRow("blank and toc rows never mismatch")
            << QList<DocumentItem>{contentRow(Document::ContentType::Blank, QStringLiteral("x.png")),
                                   contentRow(Document::ContentType::Toc, QStringLiteral("y.txt")), text}
            << out << true << QString();

    QTest::newRow("text row with a picture name")
            << QList<DocumentItem>{contentRow(Document::ContentType::Text, QStringLiteral("x.png"))} << out << false
            << "Row 1: its kind does not match its file's name. Remove the row and add the file again.\n";

    QTest::newRow("output path is a folder") << QList<DocumentItem>{text} << tmp.path() << false
                                             << "EPUB file path is a folder.\n";

    QTest::newRow("output folder missing")
            << QList<DocumentItem>{text} << tmp.path() + QStringLiteral("/none/book.epub") << false
            << "EPUB file's folder is not found.\n";

    // A long title as the book's name: the file system would refuse it only
    // once the whole book is made.
    // Told by its length, in bytes, as the file system counts.
    QTest::newRow("output name longer than the file system takes")
            << QList<DocumentItem>{text} << tmp.path() + "/" + QString(90, QChar(0x9577)) + ".epub" << false
            << "EPUB file name is too long : 275 bytes, at most 225 bytes.\n";
    QTest::newRow("Japanese output name a byte too long")
            << QList<DocumentItem>{text} << tmp.path() + "/" + QString(74, QChar(0x9577)) + ".epub" << false
            << "EPUB file name is too long : 227 bytes, at most 225 bytes.\n";
    // 73 kanji of three bytes, a letter and ".epub": exactly the bound.
    QTest::newRow("Japanese output name at the bound")
            << QList<DocumentItem>{text} << tmp.path() + "/" + QString(73, QChar(0x9577)) + "a.epub" << true
            << QString();
    QTest::newRow("Japanese output name a byte past the bound")
            << QList<DocumentItem>{text} << tmp.path() + "/" + QString(73, QChar(0x9577)) + "ab.epub" << false
            << "EPUB file name is too long : 226 bytes, at most 225 bytes.\n";
    QTest::newRow("NUL inside the output name")
            << QList<DocumentItem>{text} << tmp.path() + "/book" + QChar(0) + ".epub" << false
            << "EPUB file name contains invalid characters.\n";

    DocumentItem untitled = text;
    untitled.heading_level = 1;
    QTest::newRow("heading without its text")
            << QList<DocumentItem>{text, untitled} << out << false
            << "Some rows have a heading level but no heading text. "
               "Give each a heading text, or set its level to body.\n";

    DocumentItem position = text;
    position.first_page_position = Document::FirstPagePosition::Unknown;
    QTest::newRow("first page position unknown")
            << QList<DocumentItem>{text, position} << out << false
            << "First page position : The value of index 2 is invalid. Set a value of 0 or 1.\n";

    DocumentItem deep = text;
    deep.heading_level = 10;
    deep.heading_text = QStringLiteral("Deep");
    QTest::newRow("heading level above nine")
            << QList<DocumentItem>{deep} << out << false
            << "Heading level : The value of index 1 is out of range. Set a value from 0 to 9.\n";

    DocumentItem deepest = text;
    deepest.heading_level = 9;
    deepest.heading_text = QStringLiteral("Deepest");
    QTest::newRow("heading level nine") << QList<DocumentItem>{deepest} << out << true << QString();

    DocumentItem negative = text;
    negative.heading_level = -1;
    negative.heading_text = QStringLiteral("Negative");
    QTest::newRow("negative heading level")
            << QList<DocumentItem>{negative} << out << false
            << "Heading level : The value of index 1 is out of range. Set a value from 0 to 9.\n";

    DocumentItem toc0 = contentRow(Document::ContentType::Toc, QStringLiteral("Toc"));
    toc0.toc_level = 0;
    QTest::newRow("contents level zero")
            << QList<DocumentItem>{toc0, text} << out << false
            << "Toc heading level : The value of index 1 is out of range. Set a value from 1 to 6.\n";

    DocumentItem toc6 = toc0;
    toc6.toc_level = 6;
    QTest::newRow("contents level six") << QList<DocumentItem>{toc6, text} << out << true << QString();
    DocumentItem toc1 = toc0;
    toc1.toc_level = 1;
    QTest::newRow("contents level one") << QList<DocumentItem>{toc1, text} << out << true << QString();

    DocumentItem toc7 = toc0;
    toc7.toc_level = 7;
    QTest::newRow("contents level seven")
            << QList<DocumentItem>{text, toc7} << out << false
            << "Toc heading level : The value of index 2 is out of range. Set a value from 1 to 6.\n";

    // A cover is a JPEG or PNG picture or a PDF file; what else it is, is named.
    DocumentItem gif = contentRow(Document::ContentType::Unknown, QStringLiteral("logo.gif"));
    gif.is_cover = true;
    QTest::newRow("GIF picture as the cover")
            << QList<DocumentItem>{gif, text} << out << false
            << "Cover : logo.gif is a GIF picture. A cover is a JPEG or PNG picture or a PDF file.\n";
    DocumentItem text_cover = text;
    text_cover.is_cover = true;
    QTest::newRow("text file as the cover")
            << QList<DocumentItem>{text_cover} << out << false
            << QStringLiteral("Cover : %1/a.txt is not a picture. A cover is a JPEG or PNG picture or a PDF file.\n")
                       .arg(tmp.path());
    DocumentItem pdf_cover = contentRow(Document::ContentType::Pdf, QStringLiteral("cover.pdf"));
    pdf_cover.is_cover = true;
    QTest::newRow("PDF file as the cover") << QList<DocumentItem>{pdf_cover, text} << out << true << QString();
    DocumentItem second_cover = contentRow(Document::ContentType::Image, QStringLiteral("back.png"));
    second_cover.is_cover = true;
    QTest::newRow("second cover")
            << QList<DocumentItem>{pdf_cover, text, second_cover} << out << false
            << "Cover : Index 3 is a second cover. A book has one cover; unset the cover of one row.\n";

    DocumentItem handling = text;
    handling.image_handling = Document::ImageHandlingType::Unknown;
    QTest::newRow("image handling unknown")
            << QList<DocumentItem>{handling} << out << false
            << "Image handling : The value of index 1 is invalid. "
               "Set a value of 'none'(0) or 'fix'(1) or 'scroll'(2).\n";
}

void TestEpubMaker::validation()
{
    QFETCH(QList<DocumentItem>, rows);
    QFETCH(QString, output);
    QFETCH(bool, canMaking);
    QFETCH(QString, errors);

    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    fillBook(maker, output);
    for (const DocumentItem& item : rows)
        model.append(item);
    maker.checkBookInfo();
    QCOMPARE(maker.errorMessage(), errors);
    QCOMPARE(maker.canMaking(), canMaking);
}

void TestEpubMaker::warnings_data()
{
    QTest::addColumn<bool>("withModel");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("hyperlink");
    QTest::addColumn<QString>("warnings");
    QTest::addColumn<bool>("imageMap");

    QTest::newRow("prepaginated book with a contents page")
            << true << "prepaginated" << false
            << "The pre-paginated book has reflowable pages.\n"
               "The book has no cover page. A store may require one.\n" << false;
    QTest::newRow("reflowable book without cover")
            << true << "reflowable" << false << "The book has no cover page. A store may require one.\n" << false;
    QTest::newRow("hyperlinks without a content list")
            << false << "reflowable" << true << "External links are enabled. A store may reject them.\n" << false;
    QTest::newRow("image map in a reflowable book")
            << true << "reflowable" << false
            << "The book has no cover page. A store may require one.\n"
               "Image maps are kept only in pre-paginated books; this book leaves them out.\n" << true;
    QTest::newRow("image map in a pre-paginated book")
            << true << "prepaginated" << false
            << "The pre-paginated book has reflowable pages.\n"
               "The book has no cover page. A store may require one.\n" << true;
}

void TestEpubMaker::warnings()
{
    QFETCH(bool, withModel);
    QFETCH(QString, layout);
    QFETCH(bool, hyperlink);
    QFETCH(QString, warnings);
    QFETCH(bool, imageMap);

    DocumentListModel model;
    EpubMaker maker(false);
    if (withModel) {
        maker.setModel(&model);
        model.append(contentRow(Document::ContentType::Toc, QStringLiteral("Toc")));
        if (imageMap) {
            DocumentItem picture = contentRow(Document::ContentType::Image, tmp.filePath(QStringLiteral("map.png")));
            picture.image_map.append({QRect(0, 0, 50, 50), QStringLiteral("Toc")});
            model.append(picture);
        }
    }
    maker.setBookLayout(layout);
    maker.setEnableHyperLink(hyperlink);
    QCOMPARE(maker.warningMessage(), warnings);
}

void TestEpubMaker::pdfImageSizeIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("changes");
    QTest::newRow("no preset") << 6 << 1 << false;
    QTest::newRow("negative") << -1 << 1 << false;
    QTest::newRow("current preset") << 1 << 1 << false;
    QTest::newRow("landscape preset") << 3 << 3 << true;
}

void TestEpubMaker::pdfImageSizeIndex()
{
    QFETCH(int, index);
    QFETCH(int, stored);
    QFETCH(bool, changes);
    EpubMaker maker(false);
    const QString errors = maker.errorMessage();
    QSignalSpy spy(&maker, &EpubMaker::pdfImageSizeIndexChanged);
    maker.setPdfImageSizeIndex(index);
    QCOMPARE(maker.pdfImageSizeIndex(), stored);
    QCOMPARE(spy.count(), changes ? 1 : 0);
    QCOMPARE(maker.modified(), changes);
    QCOMPARE(maker.errorMessage(), errors);
}

void TestEpubMaker::clearRestoresBookType()
{
    {
        BookConvertInfo preset;
        preset.clear(BookConvertInfo::reflowHorizontal);
        preset.title = QStringLiteral("Preset title");
        preset.save(BookConvertInfo::reflowHorizontal);
    }
    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    model.append(contentRow(Document::ContentType::Blank, QStringLiteral("Blank")));
    maker.setTitle(QStringLiteral("Mine"));
    maker.setEditingFile(QStringLiteral("mine.tavu"));
    QVERIFY(maker.modified());

    maker.clear(2);
    QCOMPARE(maker.title(), QStringLiteral("Preset title"));
    QCOMPARE(maker.pageProgressionDirection(), QStringLiteral("left"));
    QCOMPARE(maker.textFlowDirection(), QStringLiteral("horizontal"));
    QCOMPARE(model.count(), 0);
    QCOMPARE(maker.editingFile(), QString());
    QCOMPARE(maker.modified(), false);
    QVERIFY(maker.errorMessage().startsWith(QStringLiteral("The contents list is empty.\n")));

    maker.clear();
    QCOMPARE(maker.title(), QString());
    QCOMPARE(maker.pageProgressionDirection(), QStringLiteral("right"));
}

void TestEpubMaker::everyChangeAnnounced_data()
{
    QTest::addColumn<int>("startType");
    QTest::addColumn<QString>("action");

    QTest::newRow("new illustration book") << -2 << "clear 0";
    QTest::newRow("new text book after an illustration book") << 1 << "clear 3";
    QTest::newRow("defaults after an illustration book") << 0 << "clear -1";
    QTest::newRow("project load over defaults") << -1 << "load";
}

// Whatever a reset or a load changes reaches the bindings of the interface.
void TestEpubMaker::everyChangeAnnounced()
{
    QFETCH(int, startType);
    QFETCH(QString, action);

    const QString project = tmp.filePath(QStringLiteral("announced.tavu"));
    if (action == QLatin1String("load")) {
        EpubMaker writer(false);
        writer.clear(1);
        fillBook(writer, tmp.filePath(QStringLiteral("announced.epub")));
        writer.setPdfImageSizeIndex(4);
        writer.setUseTextFormatAdvanceMode(true);
        QVERIFY(writer.save(project));
    }

    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    if (startType >= -1)
        maker.clear(startType);

    const QMetaObject* meta = maker.metaObject();
    QVariantList before;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); i++) {
        const QMetaProperty property = meta->property(i);
        before << property.read(&maker);
        spies.emplace_back(property.hasNotifySignal() ? new QSignalSpy(&maker, property.notifySignal()) : nullptr);
    }

    if (action == QLatin1String("load"))
        QVERIFY(maker.load(project));
    else
        maker.clear(action.midRef(6).toInt());

    int changed = 0;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); i++) {
        const QMetaProperty property = meta->property(i);
        const int at = i - meta->propertyOffset();
        if (property.read(&maker) == before.at(at))
            continue;
        changed++;
        QVERIFY2(spies[size_t(at)] && spies[size_t(at)]->count() > 0, property.name());
    }
    QVERIFY(changed > 0);
    QCOMPARE(maker.bookLayout(), action == QLatin1String("clear 0") || action == QLatin1String("load")
                                     ? QStringLiteral("prepaginated")
                                     : QStringLiteral("reflowable"));
}

void TestEpubMaker::userCssFile()
{
    EpubMaker maker(false);
    QCOMPARE(maker.checkUserCssFile(), -1);
    QCOMPARE(maker.getUserCssFilePath(), QString());
    QVERIFY(!maker.makeUserCssFile());

    // The build puts a "user.css" beside this program: a new sheet starts as a copy of it.
    QFile additional(EpubMakerThread::getAdditionalCssFilePath());
    QVERIFY(additional.open(QIODevice::ReadOnly));
    const QByteArray additional_text = additional.readAll();
    additional.close();
    const QString project = tmp.path() + QStringLiteral("/my.book.tavu");
    QFile file(project);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    maker.setSettingFilePath(project);
    maker.setEditingFile(QStringLiteral("my.book.tavu"));
    const QString css = tmp.path() + QStringLiteral("/my.css");
    QCOMPARE(maker.getUserCssFilePath(), css);
    QCOMPARE(maker.checkUserCssFile(), 0);
    QVERIFY(maker.makeUserCssFile());
    QCOMPARE(maker.checkUserCssFile(), 1);
    QFile made(css);
    QVERIFY(made.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll(), additional_text);
    made.close();

    // A sheet the user already wrote is kept as it is.
    QVERIFY(made.open(QIODevice::WriteOnly | QIODevice::Truncate));
    made.write("p { color: red; }\n");
    made.close();
    QVERIFY(!maker.makeUserCssFile());
    QVERIFY(made.open(QIODevice::ReadOnly));
    QCOMPARE(made.readAll(), QByteArray("p { color: red; }\n"));
}

void TestEpubMaker::newStyleSheet_data()
{
    QTest::addColumn<QString>("templateKind");
    QTest::addColumn<QString>("targetKind");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray bare("@charset \"UTF-8\";\n\n\n");
    const QByteArray copied("p.lead { color: red; }\n");
    QTest::newRow("regular template is copied") << "regular" << "none" << true << copied;
    QTest::newRow("link to a regular template is copied") << "linked" << "none" << true << copied;
    QTest::newRow("missing template gives a bare sheet") << "missing" << "none" << true << bare;
    // What is not a plain file is never opened: the window would hang on a
    // FIFO and fill the disk from /dev/zero.
    QTest::newRow("FIFO as the template gives a bare sheet") << "fifo" << "none" << true << bare;
    QTest::newRow("link to an endless device as the template gives a bare sheet")
        << "endless" << "none" << true << bare;
    QTest::newRow("folder as the template gives a bare sheet") << "folder" << "none" << true << bare;
    QTest::newRow("template past the size bound gives a bare sheet") << "large" << "none" << true << bare;
    QTest::newRow("template at the size bound is copied")
        << "bound" << "none" << true << QByteArray(4 * 1024 * 1024, '\0');
    // The user's own sheet, or what stands in its place, is left alone.
    QTest::newRow("sheet already there is kept") << "regular" << "written" << false << QByteArray("p { }\n");
    QTest::newRow("dangling link where the sheet goes is not followed")
        << "regular" << "dangling" << false << QByteArray();
}

void TestEpubMaker::newStyleSheet()
{
    QFETCH(QString, templateKind);
    QFETCH(QString, targetKind);
    QFETCH(bool, made);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString templ = dir.filePath(QStringLiteral("user.css"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    if (templateKind == QLatin1String("regular")) {
        QVERIFY(write(templ, "p.lead { color: red; }\n"));
    } else if (templateKind == QLatin1String("linked")) {
        QVERIFY(write(dir.filePath(QStringLiteral("shared.css")), "p.lead { color: red; }\n"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("shared.css")), templ));
    } else if (templateKind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(templ).constData(), 0600), 0);
    } else if (templateKind == QLatin1String("endless")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), templ));
    } else if (templateKind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(templ));
    } else if (templateKind == QLatin1String("large") || templateKind == QLatin1String("bound")) {
        // Sparse: a size that takes no room on disk.
        QFile large(templ);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(4 * 1024 * 1024 + (templateKind == QLatin1String("large") ? 1 : 0)));
    }

    const QString target = dir.filePath(QStringLiteral("book.css"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.css"));
    if (targetKind == QLatin1String("written"))
        QVERIFY(write(target, "p { }\n"));
    else if (targetKind == QLatin1String("dangling"))
        QVERIFY(QFile::link(elsewhere, target));

    QCOMPARE(EpubMaker::makeStyleSheet(templ, target), made);
    if (targetKind == QLatin1String("dangling")) {
        QVERIFY(!QFileInfo::exists(elsewhere));
        return;
    }
    QFile sheet(target);
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    QCOMPARE(sheet.readAll(), expected);
}

void TestEpubMaker::inlineMakeReportsFailure()
{
    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    fillBook(maker, tmp.path() + QStringLiteral("/inline.epub"));
    model.append(contentRow(Document::ContentType::Unknown, tmp.path() + QStringLiteral("/notes.xyz")));
    QSignalSpy finished(&maker, &EpubMaker::finished);
    QSignalSpy running(&maker, &EpubMaker::runningChanged);
    QVERIFY(!maker.make());
    QCOMPARE(maker.running(), false);
    QCOMPARE(running.count(), 2);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(maker.progress() != 100);
    QVERIFY(!QFile::exists(tmp.path() + QStringLiteral("/inline.epub")));
}

void TestEpubMaker::threadedMakeFinishes()
{
    DocumentListModel model;
    EpubMaker maker;
    maker.setModel(&model);
    fillBook(maker, tmp.path() + QStringLiteral("/threaded.epub"));
    model.append(contentRow(Document::ContentType::Unknown, tmp.path() + QStringLiteral("/notes.xyz")));
    QSignalSpy finished(&maker, &EpubMaker::finished);
    maker.make();
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(maker.running(), false);
}

QTEST_MAIN(TestEpubMaker)
#include "tst_epubmaker.moc"
