// The conversion job: setters, validation texts, warnings, reset, the user
// style sheet and the hand-over to the worker.
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <QTemporaryDir>
#include <QtTest>

#include "document/stylesheetfile.h"
#include "epub/epubmakerthread.h"
#include "job/bookconvertinfo.h"
#include "job/documentitem.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "testsupport.h"

// QTest keeps column values in QVariant, so QList<DocumentItem> must be registered as a metatype
// before validation_data can add a column of that type and validation can fetch it.
Q_DECLARE_METATYPE(QList<DocumentItem>)

class TestEpubMaker : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot. Each slot below with a _data twin is run once per row of
    // the table that QtTest builds by calling the twin first.
    void initTestCase();
    void newJob();
    void controlCharacters_data();
    void controlCharacters();
    void sameTextTwiceNotifiesOnce();
    void writingModeWithUnderscores();
    void toolPathTakesFileUrl();
    void validation_data();
    void validation();
    void blankBookInformation_data();
    void blankBookInformation();
    void blankOptionalInformationLeftOut();
    void outputPathHeld_data();
    void outputPathHeld();
    void outputIsASource_data();
    void outputIsASource();
    void toolPaths_data();
    void toolPaths();
    void toolPathChangeRevalidates();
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
    // One temporary folder for the whole test case, removed when the test object is destroyed.
    // Tests that write real files, or that place links and FIFOs, make their own QTemporaryDir so
    // that rows cannot see one another's files.
    QTemporaryDir tmp;
};

namespace {

using TestSupport::contentRow;

// Fills the three required book fields and the output path, so the only errors left are those a
// test adds. An empty output leaves "EPUB file path is empty." standing until a later
// setOutputFile, as in outputIsASource.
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
    // Qt derives QSettings and standard locations from these names, so they are fixed before any
    // job is built.
    QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
    // Runs need the book template beside the program that runs them.
    QVERIFY(TestSupport::templateBesideProgram());
}

void TestEpubMaker::newJob()
{
    // Every job here is built with false except the one in threadedMakeFinishes. With false,
    // make() returns its result in the calling thread, as inlineMakeReportsFailure shows.
    EpubMaker maker(false);
    QCOMPARE(maker.canMaking(), false);
    // A fresh job reports three faults in a fixed order, one per line: the empty contents list,
    // the required fields it lacks listed by their labels, and the empty output path. Every
    // message in these tests ends with a line feed.
    QCOMPARE(maker.errorMessage(),
             QStringLiteral("The contents list is empty.\nBook information is missing. : Title, Author 1, Publisher\n"
                            "EPUB file path is empty.\n"));
    // A new job carries no warning and is not modified. Its defaults are a page progression of
    // "right" and the language "ja".
    QCOMPARE(maker.warningMessage(), QString());
    QCOMPARE(maker.modified(), false);
    QCOMPARE(maker.pageProgressionDirection(), QStringLiteral("right"));
    QCOMPARE(maker.language(), QStringLiteral("ja"));
}

void TestEpubMaker::controlCharacters_data()
{
    // Each row gives a raw value and the text the job is expected to store for it.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("line feed") << "a\nb" << "a b";
    // Characters are replaced one by one, not line endings as a whole. CR and LF each become a
    // space, so "a\r\nb" is stored with two spaces between the letters.
    QTest::newRow("carriage return and line feed") << "a\r\nb" << "a  b";
    QTest::newRow("bell") << QStringLiteral("a\x07" "b") << "a b";
    QTest::newRow("backspace") << QStringLiteral("a\x08" "b") << "a b";
    QTest::newRow("form feed") << QStringLiteral("a\x0c" "b") << "a b";
    QTest::newRow("vertical tab") << QStringLiteral("a\x0b" "b") << "a b";
    QTest::newRow("start of heading") << QStringLiteral("a\x01" "b") << "a b";
    QTest::newRow("escape") << QStringLiteral("a\x1b" "b") << "a b";
    QTest::newRow("unit separator") << QStringLiteral("a\x1f" "b") << "a b";
    // Among these rows, tab is the only control character that survives unchanged; each other one
    // from 0x01 to 0x1f becomes a single space.
    QTest::newRow("tab stays") << "a\tb" << "a\tb";
    QTest::newRow("plain text") << "本のタイトル" << "本のタイトル";
}

void TestEpubMaker::controlCharacters()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    // The nine text properties are reached by name through Qt's property system. setProperty
    // returns false for a name that is not a declared, writable property, and the QVERIFY then
    // stops the row.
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
    // The first call stores "Line break" once the line feed becomes a space. The second and third
    // calls clean to that same text, and the setter compares the cleaned value with the stored
    // one, so neither call signals again.
    maker.setTitle(QStringLiteral("Line\nbreak"));
    maker.setTitle(QStringLiteral("Line\nbreak"));
    maker.setTitle(QStringLiteral("Line break"));
    QCOMPARE(maker.title(), QStringLiteral("Line break"));
    QCOMPARE(title.count(), 1);
    QCOMPARE(modified.count(), 1);
    // modifiedChanged carries the new state, true, and fires only once although the title was set
    // three times.
    QCOMPARE(modified.first().first().toBool(), true);
}

void TestEpubMaker::writingModeWithUnderscores()
{
    EpubMaker maker(false);
    QSignalSpy spy(&maker, &EpubMaker::primaryWritingModeChanged);
    // The setter turns underscores into hyphens, and the signal carries the converted text rather
    // than the argument as passed.
    maker.setPrimaryWritingMode(QStringLiteral("vertical_rl"));
    QCOMPARE(maker.primaryWritingMode(), QStringLiteral("vertical-rl"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), QStringLiteral("vertical-rl"));
}

void TestEpubMaker::toolPathTakesFileUrl()
{
    EpubMaker maker(false);
    QSignalSpy modified(&maker, &EpubMaker::modifiedChanged);
    // A file URL loses its scheme and keeps the local path, while the plain paths are stored as
    // given. None of the three tool paths counts as a change of the book, so modifiedChanged never
    // fires.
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

    // The output lies in the shared folder, which exists, so it passes the folder check. Nothing
    // is written there, since these rows only validate.
    const QString out = tmp.path() + QStringLiteral("/book.epub");
    // a.txt is never written to disk. The check goes by the row's exist_file flag, so the good
    // book passes and only a row with the flag cleared is reported as missing.
    DocumentItem text = contentRow(Document::ContentType::Text, tmp.path() + QStringLiteral("/a.txt"));

    QTest::newRow("good book") << QList<DocumentItem>{text} << out << true << QString();

    DocumentItem missing = text;
    missing.exist_file = false;
    // The missing file is reported, yet canMaking stays true: this line informs and does not
    // refuse.
    QTest::newRow("missing file only keeps making")
            << QList<DocumentItem>{missing} << out << true
            << QStringLiteral("Missing files in the contents list: %1/a.txt\n").arg(tmp.path());

    // A list of thousands would bury every other line.
    QList<DocumentItem> many_missing;
    QStringList first_ten;
    // Twelve missing files are made. The message names the first ten, joined by ", ", and counts
    // the other two as "and 2 more".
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

    // A Blank row named x.png and a Toc row named y.txt raise nothing, while a Text row named
    // x.png in the next row is refused.
    QTest::newRow("blank and toc rows never mismatch")
            << QList<DocumentItem>{contentRow(Document::ContentType::Blank, QStringLiteral("x.png")),
                                   contentRow(Document::ContentType::Toc, QStringLiteral("y.txt")), text}
            << out << true << QString();

    // Rows are numbered from 1 in the message.
    QTest::newRow("text row with a picture name")
            << QList<DocumentItem>{contentRow(Document::ContentType::Text, QStringLiteral("x.png"))} << out << false
            << "Row 1: its kind does not match its file's name. Remove the row and add the file again.\n";

    // Thousands of bad rows in a project would bury every other line: a
    // hundred are told, the rest counted, as a run's report folds them.
    auto mismatched = [](int count) {
        // Builds count Text rows with .png names (x0.png, x1.png, and so on), each of which is a
        // mismatch.
        QList<DocumentItem> rows;
        for (int i = 0; i < count; i++)
            rows << contentRow(Document::ContentType::Text, QStringLiteral("x%1.png").arg(i));
        return rows;
    };
    auto rowLines = [](int count) {
        // The expected lines for rows 1 through count, each told in full.
        QString lines;
        for (int i = 1; i <= count; i++)
            lines += QStringLiteral("Row %1: its kind does not match its file's name. Remove the row and add "
                                    "the file again.\n").arg(i);
        return lines;
    };
    QTest::newRow("a hundred bad rows, each told") << mismatched(100) << out << false << rowLines(100);
    // With 101 bad rows, the first hundred are told one by one. The summary counts the rest and
    // quotes the first untold row, Row 101, as its example.
    QTest::newRow("a hundred and one bad rows, the last counted")
            << mismatched(101) << out << false
            << rowLines(100) + QStringLiteral("And 1 more like it: Row 101: its kind does not match its file's name. "
                                              "Remove the row and add the file again.\n");
    // 10000 bad rows give 100 told lines and 10000 - 100 = 9900 counted ones, still quoting Row
    // 101. The message keeps the same length however many rows are bad.
    QTest::newRow("ten thousand bad rows") << mismatched(10000) << out << false
                                           << rowLines(100)
                                                      + QStringLiteral("And 9900 more like it: Row 101: its kind does "
                                                                       "not match its file's name. Remove the row "
                                                                       "and add the file again.\n");

    // A folder given as the output is refused, and its path is echoed.
    QTest::newRow("output path is a folder") << QList<DocumentItem>{text} << tmp.path() << false
                                             << "EPUB file path is a folder : " + tmp.path() + "\n";

    // The message names the whole output path, not the missing folder alone.
    QTest::newRow("output folder missing")
            << QList<DocumentItem>{text} << tmp.path() + QStringLiteral("/none/book.epub") << false
            << "EPUB file's folder is not found : " + tmp.path() + "/none/book.epub\n";

    // A long title as the book's name: the file system would refuse it only
    // once the whole book is made.
    // Told by its length, in bytes, as the file system counts.
    QTest::newRow("output name longer than the file system takes")
            << QList<DocumentItem>{text} << tmp.path() + "/" + QString(90, QChar(0x9577)) + ".epub" << false
            << "EPUB file name is too long : 275 bytes, at most 225 bytes.\n";
    // Only the file name is counted, in UTF-8 bytes. 74 characters of three bytes plus the five of
    // ".epub" give 227, two past the bound of 225. The row above gives 90 x 3 + 5 = 275.
    QTest::newRow("Japanese output name a byte too long")
            << QList<DocumentItem>{text} << tmp.path() + "/" + QString(74, QChar(0x9577)) + ".epub" << false
            << "EPUB file name is too long : 227 bytes, at most 225 bytes.\n";
    // 73 kanji of three bytes, a letter and ".epub": exactly the bound.
    QTest::newRow("Japanese output name at the bound")
            << QList<DocumentItem>{text} << tmp.path() + "/" + QString(73, QChar(0x9577)) + "a.epub" << true
            << QString();
    // 73 x 3 + 2 + 5 = 226: one letter more than the row at the bound tips it over by a byte.
    QTest::newRow("Japanese output name a byte past the bound")
            << QList<DocumentItem>{text} << tmp.path() + "/" + QString(73, QChar(0x9577)) + "ab.epub" << false
            << "EPUB file name is too long : 226 bytes, at most 225 bytes.\n";
    // The NUL is shown in the message as U+2400, the visible symbol for NUL, so the whole path
    // still prints.
    QTest::newRow("NUL inside the output name")
            << QList<DocumentItem>{text} << tmp.path() + "/book" + QChar(0) + ".epub" << false
            << "EPUB file name contains invalid characters : " + tmp.path() + "/book\u2400.epub\n";

    // Heading level 1 with empty heading text. The message does not say which row it means.
    DocumentItem untitled = text;
    untitled.heading_level = 1;
    QTest::newRow("heading without its text")
            << QList<DocumentItem>{text, untitled} << out << false
            << "Some rows have a heading level but no heading text. "
               "Give each a heading text, or set its level to body.\n";

    // The first row is a valid copy, so the unknown position is index 2 in the message.
    DocumentItem position = text;
    position.first_page_position = Document::FirstPagePosition::Unknown;
    QTest::newRow("first page position unknown")
            << QList<DocumentItem>{text, position} << out << false
            << "First page position : The value of index 2 is invalid. Set a value of 0 or 1.\n";

    // Ten is one past nine, the largest level, which the "heading level nine" row below accepts.
    // The message gives the range 0 to 9.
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

    // -1 fails the same range check from below.
    DocumentItem negative = text;
    negative.heading_level = -1;
    negative.heading_text = QStringLiteral("Negative");
    QTest::newRow("negative heading level")
            << QList<DocumentItem>{negative} << out << false
            << "Heading level : The value of index 1 is out of range. Set a value from 0 to 9.\n";

    // A contents row takes its own level, from 1 to 6, separate from the 0-to-9 heading level, so
    // zero is refused here.
    DocumentItem toc0 = contentRow(Document::ContentType::Toc, QStringLiteral("Toc"));
    toc0.toc_level = 0;
    QTest::newRow("contents level zero")
            << QList<DocumentItem>{toc0, text} << out << false
            << "Toc heading level : The value of index 1 is out of range. Set a value from 1 to 6.\n";

    DocumentItem toc6 = toc0;
    toc6.toc_level = 6;
    // Both ends of the contents range, 6 and 1, pass.
    QTest::newRow("contents level six") << QList<DocumentItem>{toc6, text} << out << true << QString();
    DocumentItem toc1 = toc0;
    toc1.toc_level = 1;
    QTest::newRow("contents level one") << QList<DocumentItem>{toc1, text} << out << true << QString();

    // The level-7 row is second in the list, so the message names index 2.
    DocumentItem toc7 = toc0;
    toc7.toc_level = 7;
    QTest::newRow("contents level seven")
            << QList<DocumentItem>{text, toc7} << out << false
            << "Toc heading level : The value of index 2 is out of range. Set a value from 1 to 6.\n";

    // A cover is a JPEG or PNG picture or a PDF file; what else it is, is named.
    DocumentItem gif = contentRow(Document::ContentType::Unknown, QStringLiteral("logo.gif"));
    // A GIF cover is named by the file name its row holds, logo.gif, together with its kind. The
    // text cover below is named by its full path and called not a picture.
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
    // A PDF cover is accepted. The second-cover row reuses it, so only the third row is out of
    // place.
    DocumentItem pdf_cover = contentRow(Document::ContentType::Pdf, QStringLiteral("cover.pdf"));
    pdf_cover.is_cover = true;
    QTest::newRow("PDF file as the cover") << QList<DocumentItem>{pdf_cover, text} << out << true << QString();
    DocumentItem second_cover = contentRow(Document::ContentType::Image, QStringLiteral("back.png"));
    // The message names the later cover, index 3, and asks the user to unset one of the two.
    second_cover.is_cover = true;
    QTest::newRow("second cover")
            << QList<DocumentItem>{pdf_cover, text, second_cover} << out << false
            << "Cover : Index 3 is a second cover. A book has one cover; unset the cover of one row.\n";

    DocumentItem handling = text;
    // Unknown image handling is refused, and the message lists the three accepted values with
    // their numbers.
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

    // The rows go in before the job sees the list, as a project's load puts
    // them, so it validates once and not once per row.
    DocumentListModel model;
    for (const DocumentItem& item : rows)
        model.append(item);
    EpubMaker maker(false);
    // The model is declared before the job, so it is destroyed after it.
    maker.setModel(&model);
    fillBook(maker, output);
    // checkBookInfo recomputes the error text and canMaking from the rows and fields now set. Both
    // are then compared with the row's expectations.
    maker.checkBookInfo();
    QCOMPARE(maker.errorMessage(), errors);
    QCOMPARE(maker.canMaking(), canMaking);
}

void TestEpubMaker::blankBookInformation_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("errors");

    // %1 takes the label of the one required field left blank. The labels are those newJob's
    // message lists: Title, Author 1, Publisher.
    const QString missing = QStringLiteral("Book information is missing. : %1\n");
    // Required: white space alone is no value.
    QTest::newRow("title of one space") << QByteArray("title") << " " << missing.arg(QStringLiteral("Title"));
    // The setter first turns the line feed into a space, which then counts as blank.
    QTest::newRow("title of a line feed, which becomes a blank")
            << QByteArray("title") << "\n" << missing.arg(QStringLiteral("Title"));
    QTest::newRow("first creator of a tab") << QByteArray("creator1") << "\t" << missing.arg(QStringLiteral("Author 1"));
    QTest::newRow("publisher of ideographic spaces")
            << QByteArray("publisher") << QStringLiteral("\u3000\u3000") << missing.arg(QStringLiteral("Publisher"));
    // Only a value made wholly of blanks is refused; a word with blanks around it passes.
    QTest::newRow("title of a word between blanks is taken") << QByteArray("title") << " A " << QString();
    // Nor are characters no reader shows, alone or among white space.
    QTest::newRow("title of a zero-width space") << QByteArray("title") << QStringLiteral("\u200B")
                                                 << missing.arg(QStringLiteral("Title"));
    QTest::newRow("title of a byte-order mark") << QByteArray("title") << QStringLiteral("\uFEFF")
                                                << missing.arg(QStringLiteral("Title"));
    QTest::newRow("first creator of a soft hyphen between spaces")
            << QByteArray("creator1") << QStringLiteral(" \u00AD ") << missing.arg(QStringLiteral("Author 1"));
    QTest::newRow("first creator of a word joiner") << QByteArray("creator1") << QStringLiteral("\u2060")
                                                    << missing.arg(QStringLiteral("Author 1"));
    QTest::newRow("publisher of a Hangul filler and an ideographic space")
            << QByteArray("publisher") << QStringLiteral("\u3164\u3000") << missing.arg(QStringLiteral("Publisher"));
    QTest::newRow("publisher of a Mongolian vowel separator")
            << QByteArray("publisher") << QStringLiteral("\u180E") << missing.arg(QStringLiteral("Publisher"));
    QTest::newRow("title of variation selectors and joiners")
            << QByteArray("title") << QStringLiteral("\uFE0F\u200D\u200C") << missing.arg(QStringLiteral("Title"));
    // Each tag character is a surrogate pair in the QString, and the pair as a whole is judged
    // invisible.
    QTest::newRow("title of tag characters, each a surrogate pair")
            << QByteArray("title") << QStringLiteral("\U000E0001\U000E007F") << missing.arg(QStringLiteral("Title"));
    // The ends of the ranges: the last invisible one and the visible one after it.
    QTest::newRow("title of the soft hyphen, alone in its range")
            << QByteArray("title") << QStringLiteral("\u00AD") << missing.arg(QStringLiteral("Title"));
    // U+00AE, one past the soft hyphen, is visible and taken. That pins the soft hyphen's range to
    // a single point.
    QTest::newRow("title of the registered sign after it is taken")
            << QByteArray("title") << QStringLiteral("\u00AE") << QString();
    QTest::newRow("title of the right-to-left mark, last of its range")
            << QByteArray("title") << QStringLiteral("\u200F") << missing.arg(QStringLiteral("Title"));
    // U+200F is refused and U+2010 is taken, so that range ends exactly between them.
    QTest::newRow("title of the hyphen after it is taken") << QByteArray("title") << QStringLiteral("\u2010")
                                                           << QString();
    QTest::newRow("title of the last code point of the tag and selector planes")
            << QByteArray("title") << QStringLiteral("\U000E0FFF") << missing.arg(QStringLiteral("Title"));
    // U+E0FFF is refused and U+E1000 is taken, which fixes the top of those planes' range.
    QTest::newRow("title of the code point after them is taken")
            << QByteArray("title") << QStringLiteral("\U000E1000") << QString();
    // Nor are what the book's XML cannot hold, which its writer leaves out.
    QTest::newRow("title of a noncharacter") << QByteArray("title") << QStringLiteral("\uFFFF")
                                             << missing.arg(QStringLiteral("Title"));
    // U+FFFE and U+FFFF are the two noncharacters at the end of the first plane. A value holding
    // nothing else counts as blank.
    QTest::newRow("first creator of the other noncharacter at the plane's end")
            << QByteArray("creator1") << QStringLiteral("\uFFFE") << missing.arg(QStringLiteral("Author 1"));
    QTest::newRow("publisher of the first and last noncharacters of their block and a space")
            << QByteArray("publisher") << QStringLiteral("\uFDD0 \uFDEF") << missing.arg(QStringLiteral("Publisher"));
    // U+FFFD sits just below them and is kept as a shown character.
    QTest::newRow("title of the replacement character before them is taken")
            << QByteArray("title") << QStringLiteral("\uFFFD") << QString();
    // U+FDF0 is one past the block U+FDD0 to U+FDEF and is taken.
    QTest::newRow("title of the code point after their block is taken")
            << QByteArray("title") << QStringLiteral("\uFDF0") << QString();
    QTest::newRow("title of a noncharacter of another plane, which XML holds, is taken")
            << QByteArray("title") << QStringLiteral("\U0001FFFF") << QString();
    // With something shown, they stay as written.
    QTest::newRow("title of a word and a zero-width space is taken")
            << QByteArray("title") << QStringLiteral("A\u200B") << QString();
    // Optional: left out of the book, as an empty value is.
    QTest::newRow("title reading of one space") << QByteArray("titleKana") << " " << QString();
    QTest::newRow("first creator's reading of a tab") << QByteArray("creator1Kana") << "\t" << QString();
    QTest::newRow("second creator of one space") << QByteArray("creator2") << " " << QString();
    QTest::newRow("second creator's reading of one space") << QByteArray("creator2Kana") << " " << QString();
    QTest::newRow("publisher's reading of one space") << QByteArray("publisherKana") << " " << QString();
    QTest::newRow("identifier of one space") << QByteArray("identifier") << " " << QString();
}

// The desktop program validates through the same check as the other roads.
void TestEpubMaker::blankBookInformation()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, value);
    QFETCH(QString, errors);
    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    fillBook(maker, tmp.path() + QStringLiteral("/blank.epub"));
    // The row is appended after setModel. The error text updates without any checkBookInfo call,
    // so appending revalidates the job.
    model.append(contentRow(Document::ContentType::Text, tmp.path() + QStringLiteral("/a.txt")));
    // Setting the property revalidates as well, so errorMessage already holds the result the row
    // expects.
    QVERIFY(maker.setProperty(property, value));
    QCOMPARE(maker.errorMessage(), errors);
    // In these rows, canMaking is true exactly when the error text is empty.
    QCOMPARE(maker.canMaking(), errors.isEmpty());
}

// A blank reading, second creator or identifier is left out of the package
// document, which would refuse an element of blanks; the book passes the check.
void TestEpubMaker::blankOptionalInformationLeftOut()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A real chapter is written, because this test makes the whole book rather than only
    // validating.
    const QString chapter = dir.filePath(QStringLiteral("ch.txt"));
    QFile text(chapter);
    QVERIFY(text.open(QIODevice::WriteOnly));
    QVERIFY(text.write("A chapter.\n") > 0);
    text.close();
    const QString book = dir.filePath(QStringLiteral("blank.epub"));

    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    fillBook(maker, book);
    model.append(contentRow(Document::ContentType::Text, chapter));
    maker.setTitleKana(QStringLiteral(" "));
    maker.setCreator1Kana(QStringLiteral("\t"));
    maker.setCreator2(QStringLiteral(" "));
    // A reading without its name goes with it.
    maker.setCreator2Kana(QStringLiteral("ヨミ"));
    maker.setPublisherKana(QStringLiteral("\u3000"));
    // An identifier of two spaces is blank too.
    maker.setIdentifier(QStringLiteral("  "));
    // On refusal, QVERIFY2 prints the job's errors so the reason shows in the log.
    QVERIFY2(maker.canMaking(), qPrintable(maker.errorMessage()));
    // With the false constructor argument, make() writes the book before returning and returns
    // whether it succeeded.
    QVERIFY(maker.make());

    QDomDocument opf;
    // The package document is taken out of the finished book by its entry name and parsed with
    // namespace processing on.
    QVERIFY(opf.setContent(TestSupport::readBook(book).value(QStringLiteral("item/standard.opf")), true));
    const QDomElement metadata = opf.documentElement().firstChildElement(QStringLiteral("metadata"));
    QVERIFY(!metadata.isNull());
    QStringList names;
    // Checks every direct child of metadata. Each element without a name attribute must hold
    // visible text, and none may refine #title or #publisher, so no reading is attached to the
    // title or the publisher.
    for (QDomElement e = metadata.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        names << e.tagName();
        // Only the generator's meta holds its value in an attribute.
        if (!e.hasAttribute(QStringLiteral("name")))
            QVERIFY2(!e.text().trimmed().isEmpty(), qPrintable(e.tagName() + e.attribute(QStringLiteral("property"))));
        QVERIFY(e.attribute(QStringLiteral("refines")) != QLatin1String("#title"));
        QVERIFY(e.attribute(QStringLiteral("refines")) != QLatin1String("#publisher"));
    }
    // There is one creator because creator2 was blank, so both it and its reading were dropped.
    // Exactly one identifier element is still there, though the value set was blank.
    QCOMPARE(names.count(QStringLiteral("creator")), 1);
    QCOMPARE(names.count(QStringLiteral("identifier")), 1);
    TAVU_VERIFY_EPUBCHECK(book);
}

namespace {

// The start of a ZIP archive: the local header of its first entry, written
// as given, then the entry's bytes.
QByteArray zipStart(const QByteArray& name, quint16 flags, quint16 method, quint32 size, const QByteArray& data,
                    const QByteArray& extra = QByteArray())
{
    // le16 writes the low byte and then the high byte. le32 is two le16 halves, low half first:
    // the little-endian order ZIP uses.
    auto le16 = [](quint32 value) { return QByteArray(1, char(value & 0xff)) + char((value >> 8) & 0xff); };
    auto le32 = [&le16](quint32 value) { return le16(value & 0xffff) + le16(value >> 16); };
    // The fields follow the local file header's order: signature, version needed (20), flags,
    // method, time, date, CRC-32 written as zero, both sizes set to size, name length and extra
    // length, then the name, extra and data. size is written as given, not measured, so a row can
    // make it disagree with the data.
    return QByteArray("PK\x03\x04", 4) + le16(20) + le16(flags) + le16(method) + le16(0) + le16(0x21) + le32(0)
           + le32(size) + le32(size) + le16(quint32(name.size())) + le16(quint32(extra.size())) + name + extra + data;
}

// True only when the file opened and every byte was written. An empty array writes zero bytes and
// still counts as done.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Puts at path what a row names: "file" (bytes), "link" (to target, which
// holds bytes), "dangling" (a link to target, which is not there),
// "folder", "fifo" or "device" (path becomes that device). True when done.
bool placeHeld(const QString& held, QString& path, const QString& target, const QByteArray& bytes,
               const QString& device)
{
    // A word not matched below, such as "nothing" or "missing", places nothing and returns true,
    // leaving the path empty.
    if (held == QLatin1String("file"))
        return writeFile(path, bytes);
    // The target is written first, so the symbolic link leads to a real file.
    if (held == QLatin1String("link"))
        return writeFile(target, bytes) && QFile::link(target, path);
    if (held == QLatin1String("dangling"))
        return QFile::link(target, path);
    if (held == QLatin1String("folder"))
        return QDir().mkdir(path);
    // Creates a FIFO that only its owner may read and write; mkfifo returns 0 on success.
    if (held == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    // path is a reference, so "device" points the caller at the device itself, and the expected
    // message then names the device.
    if (held == QLatin1String("device"))
        path = device;
    return true;
}

}

void TestEpubMaker::outputPathHeld_data()
{
    QTest::addColumn<QString>("held");      // what the book's path holds
    QTest::addColumn<QByteArray>("bytes");  // of a file there, or of the file a link leads to
    QTest::addColumn<QString>("errors");    // "%1": the book's path

    // Twenty bytes, the length that the sizes in the book rows below are given.
    const QByteArray type("application/epub+zip");
    const QString not_book = QStringLiteral("EPUB file path holds a file that is not an EPUB book : %1 "
                                            "Only an EPUB book is replaced; choose another path.\n");
    const QString irregular = QStringLiteral("EPUB file path is not a regular file : %1 "
                                             "Only an EPUB book is replaced; choose another path.\n");
    QTest::newRow("nothing there") << "nothing" << QByteArray() << QString();
    // An earlier book as the test support writes its start, followed by further bytes.
    QTest::newRow("an earlier book") << "file" << TestSupport::epubBookStart("the rest of the book") << QString();
    // The 12-byte extra field sits between the name and the text. The check must skip it by the
    // extra length in the header to reach "application/epub+zip".
    QTest::newRow("an earlier book with an extra field in its first header")
            << "file" << zipStart("mimetype", 0, 0, 20, type, QByteArray(12, 'x')) << QString();
    // Flag 0x08 places the sizes after the data, so the header's sizes are 0 and the text after
    // the name must still be read.
    QTest::newRow("an earlier book whose first entry's size follows its data")
            << "file" << zipStart("mimetype", 0x08, 0, 0, type) << QString();
    QTest::newRow("a link to an earlier book") << "link" << TestSupport::epubBookStart() << QString();

    QTest::newRow("a text file") << "file" << QByteArray("notes the user keeps\n") << not_book;
    QTest::newRow("an empty file") << "file" << QByteArray() << not_book;
    QTest::newRow("a link to a text file") << "link" << QByteArray("notes the user keeps\n") << not_book;
    // The right text and size under another entry name is refused.
    QTest::newRow("a Word document, a ZIP whose first entry is not the mimetype")
            << "file" << zipStart("[Content_Types].xml", 0, 0, 20, type) << not_book;
    // "application/zip" is 15 bytes, and the header says so, yet it is refused.
    QTest::newRow("a ZIP whose mimetype names another kind")
            << "file" << zipStart("mimetype", 0, 0, 15, "application/zip") << not_book;
    // Its size alone does not make it a book: the text is read.
    QTest::newRow("a mimetype of an EPUB's length naming another kind")
            << "file" << zipStart("mimetype", 0, 0, 20, "application/epub+zap") << not_book;
    QTest::newRow("an OpenDocument text whose mimetype's size follows its data")
            << "file" << zipStart("mimetype", 0x08, 0, 0, "application/vnd.oasis.opendocument.text") << not_book;
    // 21 bytes, the EPUB text with one letter added.
    QTest::newRow("a mimetype one byte longer than an EPUB's")
            << "file" << zipStart("mimetype", 0, 0, 21, type + "x") << not_book;
    // Method 8 is deflate. The EPUB rule is a stored mimetype entry, as method 0 gives in the rows
    // above.
    QTest::newRow("a mimetype entry deflated") << "file" << zipStart("mimetype", 0, 8, 20, type) << not_book;
    // Flag bit 0x01 marks the entry as encrypted.
    QTest::newRow("a mimetype entry encrypted") << "file" << zipStart("mimetype", 0x01, 0, 20, type) << not_book;
    // The entry name must match exactly; a longer name is refused.
    QTest::newRow("an entry named mimetype. and more")
            << "file" << zipStart("mimetype.txt", 0, 0, 20, type) << not_book;
    QTest::newRow("an earlier book cut inside its text")
            << "file" << TestSupport::epubBookStart().left(50) << not_book;
    // Twenty bytes end inside the 30-byte fixed part of the local header.
    QTest::newRow("an earlier book cut inside its header")
            << "file" << TestSupport::epubBookStart().left(20) << not_book;
    QTest::newRow("a link that leads to no file")
            << "dangling" << QByteArray()
            << QStringLiteral("EPUB file path is a link that leads to no file : %1 "
                              "Only an EPUB book is replaced; choose another path.\n");
    // A FIFO and a device share one message.
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << irregular;
    QTest::newRow("a device") << "device" << QByteArray() << irregular;
}

// A project from someone else may name any file as its book: only an
// earlier book is replaced; anything else there is refused, named, and left
// as it was. A FIFO is never opened: this test would wait for ever.
void TestEpubMaker::outputPathHeld()
{
    QFETCH(QString, held);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, errors);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Not const: placeHeld may replace the path with the device's.
    QString book = dir.filePath(QStringLiteral("book.epub"));
    const QString target = dir.filePath(QStringLiteral("kept.txt"));
    // /dev/null is the device used for the "device" row.
    QVERIFY(placeHeld(held, book, target, bytes, QStringLiteral("/dev/null")));

    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    fillBook(maker, book);
    // The row goes in after fillBook, so the contents-empty line is gone and the output path is in
    // place.
    model.append(contentRow(Document::ContentType::Text, dir.filePath(QStringLiteral("a.txt"))));
    maker.checkBookInfo();
    // For the device row, book is now "/dev/null", and the message names it.
    QCOMPARE(maker.errorMessage(), errors.isEmpty() ? errors : errors.arg(book));
    QCOMPARE(maker.canMaking(), errors.isEmpty());
}

void TestEpubMaker::outputIsASource_data()
{
    QTest::addColumn<QString>("output");     // "project", "sheet" (the project's style sheet), "program sheet", "row"
    QTest::addColumn<bool>("sheetUsed");
    QTest::addColumn<QString>("errors");     // "%1": the output

    const QString source = QStringLiteral("EPUB file path is one of the source files : %1\n");
    // The project file is refused as a source whether or not the sheet is used.
    QTest::newRow("the project file") << "project" << false << source;
    QTest::newRow("a row's file") << "row" << false << source;
    // With the user style sheet enabled, book.css is one of the files the book is made from.
    QTest::newRow("the project's style sheet, which the book takes") << "sheet" << true << source;
    // Not a source then, but no book either.
    QTest::newRow("the project's style sheet, which the book leaves") << "sheet" << false
            << QStringLiteral("EPUB file path holds a file that is not an EPUB book : %1 "
                              "Only an EPUB book is replaced; choose another path.\n");
    QTest::newRow("the program's style sheet, also before there is one") << "program sheet" << false << source;
}

// The files a book is made from, known before its run, are never its output;
// the run looks at the same list again before it packs the book.
void TestEpubMaker::outputIsASource()
{
    QFETCH(QString, output);
    QFETCH(bool, sheetUsed);
    QFETCH(QString, errors);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The project is book.tavu, and the sheet the job ties to it is book.css beside it.
    // userCssFile shows a sheet taking the project's name up to its first dot.
    const QString project = dir.filePath(QStringLiteral("book.tavu"));
    const QString chapter = dir.filePath(QStringLiteral("ch.txt"));
    QVERIFY(writeFile(chapter, "A chapter.\n"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("book.css")), "p { }\n"));

    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    // An empty output at first, so saving the project does not depend on any output.
    fillBook(maker, QString());
    model.append(contentRow(Document::ContentType::Text, chapter));
    maker.setEnableUserCss(sheetUsed);
    // The project is saved before the output is chosen, so its path is among the job's sources
    // when the output is checked.
    QVERIFY(maker.save(project));
    const QString path = output == QLatin1String("project") ? project
                         : output == QLatin1String("row")   ? chapter
                         : output == QLatin1String("sheet") ? dir.filePath(QStringLiteral("book.css"))
                                                            : StyleSheetFile::programSheetPath();
    // Setting the output revalidates at once; no checkBookInfo call follows.
    maker.setOutputFile(path);
    QCOMPARE(maker.errorMessage(), errors.arg(path));
    // Every row refuses to make.
    QVERIFY(!maker.canMaking());
}

void TestEpubMaker::toolPaths_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("held");  // what the tool's path names
    QTest::addColumn<bool>("kindle");   // a Kindle file is asked for
    QTest::addColumn<QString>("errors");  // "%1": the tool's path

    const QString check_hint = QStringLiteral(" Give the path of the epubcheck jar, or none to make the book without a "
                                              "check.\n");
    const QString kindle_hint = QStringLiteral(" Give the path of the KindleGen program, or none to make no Kindle "
                                               "file.\n");
    const QByteArray check("epubCheckerPath");
    const QByteArray kindle("kindleGenPath");
    // An empty epubcheck path means no check, not an error.
    QTest::newRow("no epubcheck: the book is made unchecked") << check << "none" << false << QString();
    QTest::newRow("epubcheck that is a jar") << check << "file" << false << QString();
    QTest::newRow("epubcheck through a link to a jar") << check << "link" << false << QString();
    // Else java would be handed it only once the book is made.
    QTest::newRow("epubcheck that is a text file: no jar")
            << check << "text" << false << "epubcheck is not a jar : %1" + check_hint;
    // An empty file is no jar either.
    QTest::newRow("epubcheck that is an empty file: no jar")
            << check << "empty" << false << "epubcheck is not a jar : %1" + check_hint;
    QTest::newRow("epubcheck through a link to a text file: no jar")
            << check << "link to text" << false << "epubcheck is not a jar : %1" + check_hint;
    QTest::newRow("epubcheck missing") << check << "missing" << false << "epubcheck is not found : %1" + check_hint;
    QTest::newRow("epubcheck through a link that leads to no file")
            << check << "dangling" << false << "epubcheck is not found : %1" + check_hint;
    QTest::newRow("epubcheck naming a folder") << check << "folder" << false << "epubcheck path is a folder : %1" + check_hint;
    QTest::newRow("epubcheck naming a FIFO")
            << check << "fifo" << false << "epubcheck path is not a regular file : %1" + check_hint;
    QTest::newRow("epubcheck naming a device")
            << check << "device" << false << "epubcheck path is not a regular file : %1" + check_hint;

    // Asking for a Kindle file with no KindleGen path passes validation.
    QTest::newRow("no KindleGen, a Kindle file asked: warned during the run") << kindle << "none" << true << QString();
    QTest::newRow("KindleGen that is a file") << kindle << "file" << true << QString();
    // A missing KindleGen is ignored unless a Kindle file is asked for; epubcheck has no such
    // switch.
    QTest::newRow("KindleGen missing, no Kindle file asked") << kindle << "missing" << false << QString();
    QTest::newRow("KindleGen missing") << kindle << "missing" << true << "KindleGen is not found : %1" + kindle_hint;
    QTest::newRow("KindleGen naming a folder")
            << kindle << "folder" << true << "KindleGen path is a folder : %1" + kindle_hint;
    QTest::newRow("KindleGen naming a FIFO")
            << kindle << "fifo" << true << "KindleGen path is not a regular file : %1" + kindle_hint;
    QTest::newRow("KindleGen naming a device")
            << kindle << "device" << true << "KindleGen path is not a regular file : %1" + kindle_hint;
}

// A check or a Kindle file asked for with a path that names no program is
// refused before the run, which would otherwise end in success without it.
void TestEpubMaker::toolPaths()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, held);
    QFETCH(bool, kindle);
    QFETCH(QString, errors);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // program is the file that links lead to; path is the tool path the job is given.
    const QString program = dir.filePath(QStringLiteral("program"));
    QString path = dir.filePath(QStringLiteral("tool"));
    // A jar for epubcheck, a program for KindleGen.
    const QByteArray bytes = property == "epubCheckerPath" ? TestSupport::standInJar() : QByteArray("tool");
    // "none" clears the path: no tool at all.
    if (held == QLatin1String("none"))
        path.clear();
    else if (held == QLatin1String("text"))
        QVERIFY(writeFile(path, "java -jar epubcheck.jar\n"));
    else if (held == QLatin1String("empty"))
        QVERIFY(writeFile(path, QByteArray()));
    else if (held == QLatin1String("link to text"))
        QVERIFY(writeFile(program, "PK") && QFile::link(program, path));
    else
        QVERIFY(placeHeld(held, path, program, bytes, QStringLiteral("/dev/zero")));

    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    fillBook(maker, dir.filePath(QStringLiteral("book.epub")));
    model.append(contentRow(Document::ContentType::Text, dir.filePath(QStringLiteral("a.txt"))));
    // The Kindle switch is set before the path, so the path is judged with it.
    maker.setIsGenKindleFile(kindle);
    // The row's property name picks epubCheckerPath or kindleGenPath.
    QVERIFY(maker.setProperty(property, path));
    maker.checkBookInfo();
    QCOMPARE(maker.errorMessage(), errors.isEmpty() ? errors : errors.arg(path));
    QCOMPARE(maker.canMaking(), errors.isEmpty());
}

// The desktop program sets the tool paths from its settings: a change is
// validated at once, as the Make button follows canMaking, and it is no
// change of the book.
void TestEpubMaker::toolPathChangeRevalidates()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    fillBook(maker, dir.filePath(QStringLiteral("book.epub")));
    model.append(contentRow(Document::ContentType::Text, dir.filePath(QStringLiteral("a.txt"))));
    // modified is cleared so that the last check shows tool paths never set it.
    maker.setModified(false);
    QVERIFY(maker.canMaking());
    QSignalSpy can(&maker, &EpubMaker::canMakingChanged);
    const QString gone = dir.filePath(QStringLiteral("gone.jar"));
    // A path to no file refuses at once, with no checkBookInfo call. canMaking falls and the first
    // canMakingChanged fires.
    maker.setEpubCheckerPath(gone);
    QCOMPARE(maker.canMaking(), false);
    QCOMPARE(can.count(), 1);
    // An empty path means no check, so making is allowed again; this fires the second signal.
    maker.setEpubCheckerPath(QString());
    QCOMPARE(maker.canMaking(), true);
    // A Kindle file asked for with no KindleGen path is allowed, so canMaking stays true and
    // nothing fires. modified is cleared again after the switch.
    maker.setIsGenKindleFile(true);
    maker.setModified(false);
    // The file URL of a folder loses its scheme, and the folder is refused. The message names the
    // plain path.
    maker.setKindleGenPath(QUrl::fromLocalFile(dir.path()).toString());
    QCOMPARE(maker.canMaking(), false);
    QCOMPARE(maker.errorMessage(),
             QStringLiteral("KindleGen path is a folder : %1 Give the path of the KindleGen program, or none to make "
                            "no Kindle file.\n")
                     .arg(dir.path()));
    // Three changes: false at gone.jar, true at the empty path, and false at the folder.
    QCOMPARE(can.count(), 3);
    QCOMPARE(maker.modified(), false);
}

void TestEpubMaker::warnings_data()
{
    QTest::addColumn<bool>("withModel");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("hyperlink");
    QTest::addColumn<QString>("warnings");
    QTest::addColumn<bool>("imageMap");

    // A contents row in a pre-paginated book is a reflowable page, which gives the first warning.
    // The missing cover gives the second.
    QTest::newRow("prepaginated book with a contents page")
            << true << "prepaginated" << false
            << "The pre-paginated book has reflowable pages.\n"
               "The book has no cover page. A store may require one.\n" << false;
    QTest::newRow("reflowable book without cover")
            << true << "reflowable" << false << "The book has no cover page. A store may require one.\n" << false;
    // With no model, there are no rows and no cover warning; only the links warning remains.
    QTest::newRow("hyperlinks without a content list")
            << false << "reflowable" << true << "External links are enabled. A store may reject them.\n" << false;
    QTest::newRow("image map in a reflowable book")
            << true << "reflowable" << false
            << "The book has no cover page. A store may require one.\n"
               "Image maps are kept only in pre-paginated books; this book leaves them out.\n" << true;
    // A pre-paginated book keeps its image map, so it draws no image-map warning.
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
        // Each model-backed row starts with a contents row and no cover.
        model.append(contentRow(Document::ContentType::Toc, QStringLiteral("Toc")));
        if (imageMap) {
            DocumentItem picture = contentRow(Document::ContentType::Image, tmp.filePath(QStringLiteral("map.png")));
            // A 50 by 50 area at the picture's corner, with "Toc" as its target.
            picture.image_map.append({QRect(0, 0, 50, 50), QStringLiteral("Toc")});
            model.append(picture);
        }
    }
    // Warnings follow the layout and link settings as they are set; no check call is made.
    maker.setBookLayout(layout);
    maker.setEnableHyperLink(hyperlink);
    QCOMPARE(maker.warningMessage(), warnings);
}

void TestEpubMaker::pdfImageSizeIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("changes");
    // 6 and -1 lie outside the presets and leave the default, 1, stored, with no signal and no
    // modified flag. Setting 1 again changes nothing.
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
    // The errors are kept here to show that the index never changes the validation text.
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
        // The preset object lives only inside this block. The job reads what was saved, not this
        // object.
        BookConvertInfo preset;
        // Clearing first leaves only the title differing from the preset's defaults.
        preset.clear(BookConvertInfo::reflowHorizontal);
        preset.title = QStringLiteral("Preset title");
        preset.save(BookConvertInfo::reflowHorizontal);
    }
    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    model.append(contentRow(Document::ContentType::Blank, QStringLiteral("Blank")));
    maker.setTitle(QStringLiteral("Mine"));
    // An editing file is set so that the reset below can be seen to forget it.
    maker.setEditingFile(QStringLiteral("mine.tavu"));
    QVERIFY(maker.modified());

    // clear(2) takes the reflowHorizontal preset: its saved title, a "left" progression and
    // horizontal flow. It also empties the model, forgets the editing file and clears modified.
    maker.clear(2);
    QCOMPARE(maker.title(), QStringLiteral("Preset title"));
    QCOMPARE(maker.pageProgressionDirection(), QStringLiteral("left"));
    QCOMPARE(maker.textFlowDirection(), QStringLiteral("horizontal"));
    QCOMPARE(model.count(), 0);
    QCOMPARE(maker.editingFile(), QString());
    QCOMPARE(maker.modified(), false);
    // With the model emptied, validation starts again from the empty-contents line.
    QVERIFY(maker.errorMessage().startsWith(QStringLiteral("The contents list is empty.\n")));

    // clear() with no argument gives an empty title and a "right" progression, not the preset's
    // values.
    maker.clear();
    QCOMPARE(maker.title(), QString());
    QCOMPARE(maker.pageProgressionDirection(), QStringLiteral("right"));
}

void TestEpubMaker::everyChangeAnnounced_data()
{
    QTest::addColumn<int>("startType");
    QTest::addColumn<QString>("action");

    // A startType of -2 skips the first clear; any other start clears to that type first. "clear
    // N" then clears to N, and "load" reads a project written after clear(1).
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
        // The writer is cleared to type 1, filled, and given two non-default settings before it is
        // saved, so a load changes many properties at once.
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
    // Only -2 in these rows skips the starting clear.
    if (startType >= -1)
        maker.clear(startType);

    const QMetaObject* meta = maker.metaObject();
    QVariantList before;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // Starting at propertyOffset reads only EpubMaker's own properties, not QObject's. Each value
    // is read before the action and a spy is made on its notify signal, or nullptr when it has
    // none, so a property that changes without a signal fails below.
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
        // QVariant equality decides whether the property changed; an unchanged one needs no
        // signal.
        if (property.read(&maker) == before.at(at))
            continue;
        changed++;
        QVERIFY2(spies[size_t(at)] && spies[size_t(at)]->count() > 0, property.name());
    }
    // At least one property must change, or the row would test nothing.
    QVERIFY(changed > 0);
    // Type 0, and the project saved after clear(1), give a pre-paginated layout; types 3 and -1
    // give a reflowable one.
    QCOMPARE(maker.bookLayout(), action == QLatin1String("clear 0") || action == QLatin1String("load")
                                     ? QStringLiteral("prepaginated")
                                     : QStringLiteral("reflowable"));
}

void TestEpubMaker::userCssFile()
{
    EpubMaker maker(false);
    // With no project path set, the result is -1, there is no sheet path, and nothing can be made.
    QCOMPARE(maker.checkUserCssFile(), -1);
    QCOMPARE(maker.getUserCssFilePath(), QString());
    QVERIFY(!maker.makeUserCssFile());

    // The build puts a "user.css" beside this program: a new sheet starts as a copy of it.
    QFile additional(StyleSheetFile::programSheetPath());
    QVERIFY(additional.open(QIODevice::ReadOnly));
    const QByteArray additional_text = additional.readAll();
    additional.close();
    // The project file exists but is empty. For my.book.tavu the sheet is my.css in the same
    // folder, named by the text before the first dot.
    const QString project = tmp.path() + QStringLiteral("/my.book.tavu");
    QFile file(project);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    maker.setSettingFilePath(project);
    maker.setEditingFile(QStringLiteral("my.book.tavu"));
    const QString css = tmp.path() + QStringLiteral("/my.css");
    QCOMPARE(maker.getUserCssFilePath(), css);
    // 0 means the path is known but no file is there yet; 1 means the sheet exists.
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
    // A sheet already there makes makeUserCssFile return false and leaves its text untouched.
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

    // The bare sheet is a charset line followed by two empty lines.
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
    // Exactly 4 x 1024 x 1024 = 4194304 zero bytes are copied; one byte more gives the bare sheet
    // instead.
    QTest::newRow("template at the size bound is copied")
        << "bound" << "none" << true << QByteArray(4 * 1024 * 1024, '\0');
    // The user's own sheet, or what stands in its place, is left alone.
    QTest::newRow("sheet already there is kept") << "regular" << "written" << false << QByteArray("p { }\n");
    // A dangling link where the sheet goes makes makeStyleSheet return false, and nothing is
    // created at the link's target.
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
    // The template is named user.css, as the program's own sheet is.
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
        // resize grows the empty file to 4194304 bytes, or to one more for "large", and the added
        // bytes read as zeros.
        QVERIFY(large.resize(4 * 1024 * 1024 + (templateKind == QLatin1String("large") ? 1 : 0)));
    }

    const QString target = dir.filePath(QStringLiteral("book.css"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.css"));
    if (targetKind == QLatin1String("written"))
        QVERIFY(write(target, "p { }\n"));
    else if (targetKind == QLatin1String("dangling"))
        QVERIFY(QFile::link(elsewhere, target));

    // makeStyleSheet is static, taking the template and the target, and returns whether it wrote a
    // new sheet.
    QCOMPARE(EpubMaker::makeStyleSheet(templ, target), made);
    if (targetKind == QLatin1String("dangling")) {
        // The link's target must still be absent; this row ends here, since there is no sheet to
        // read.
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
    // An Unknown row naming notes.xyz, a file that is never written; the make fails with it.
    model.append(contentRow(Document::ContentType::Unknown, tmp.path() + QStringLiteral("/notes.xyz")));
    QSignalSpy finished(&maker, &EpubMaker::finished);
    QSignalSpy running(&maker, &EpubMaker::runningChanged);
    // Inline, make() returns false only once the run has ended.
    QVERIFY(!maker.make());
    QCOMPARE(maker.running(), false);
    // running went true and then false, giving two signals.
    QCOMPARE(running.count(), 2);
    QCOMPARE(finished.count(), 1);
    // finished carries false on failure.
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(maker.progress() != 100);
    // Progress stops short of 100, and no partial book is left at the output.
    QVERIFY(!QFile::exists(tmp.path() + QStringLiteral("/inline.epub")));
}

void TestEpubMaker::threadedMakeFinishes()
{
    DocumentListModel model;
    // The default construction runs make() off the calling thread, so make() returns before the
    // result is known.
    EpubMaker maker;
    maker.setModel(&model);
    fillBook(maker, tmp.path() + QStringLiteral("/threaded.epub"));
    model.append(contentRow(Document::ContentType::Unknown, tmp.path() + QStringLiteral("/notes.xyz")));
    QSignalSpy finished(&maker, &EpubMaker::finished);
    maker.make();
    // wait runs the event loop for up to 30 seconds, so a signal queued from the worker can
    // arrive.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), false);
    // running is already false by the time finished has been seen.
    QCOMPARE(maker.running(), false);
}

// QTEST_MAIN builds the application object and runs each private slot in declaration order.
QTEST_MAIN(TestEpubMaker)
#include "tst_epubmaker.moc"
