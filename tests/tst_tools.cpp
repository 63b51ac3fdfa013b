/*
 * Unit tests for the document tools, file-type checks, reader suffix tests, format switch records
 * and the worker pool, all run without a GUI. Most tests are data-driven: a _data slot fills named
 * rows, and the matching slot fetches each row and checks one call. Several tests dispatch on a
 * function-name column, so one slot covers a family of helpers. The link-id test relies on counter
 * state kept between calls to Tools::uuid and reset by Tools::uuidClear. The pool test shows the
 * order of calls it uses: construct, prepare, then forEach or start.
 */
#include <QtTest>

#include "document/supportfiletype.h"
#include "document/tools.h"
#include "document/workerpool.h"
#include "reader/markdownreader.h"
#include "reader/readingmarkdownformat.h"
#include "reader/textreader.h"
#include "word/wordreader.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <new>
#include <thread>

class tst_Tools : public QObject
{
    Q_OBJECT
private slots:
    void textConversions_data()
    {
        // The function column holds the helper's name, with an optional ":nameOnly" or ":path" tag
        // that chooses the bool argument of replaceFileNameNumber.
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file URL to local path")
            << "pathUrl2Local" << "file:///tmp/book/a.txt" << "/tmp/book/a.txt";
        QTest::newRow("percent-encoded file URL")
            << "pathUrl2Local" << "file:///tmp/my%20book/a.txt" << "/tmp/my book/a.txt";
        QTest::newRow("plain path unchanged")
            << "pathUrl2Local" << "/tmp/book/a.txt" << "/tmp/book/a.txt";
        QTest::newRow("web URL unchanged")
            << "pathUrl2Local" << "https://example.com/a.txt" << "https://example.com/a.txt";
        QTest::newRow("full-width digits inside Japanese text")
            << "wide2NarrowNumber" << QString::fromUtf8("字下げ\uFF11\uFF12字") << QString::fromUtf8("字下げ12字");
        QTest::newRow("every full-width digit")
            << "wide2NarrowNumber"
            << QString::fromUtf8("\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19")
            << "0123456789";
        QTest::newRow("full-width letters left alone")
            << "wide2NarrowNumber" << QString::fromUtf8("\uFF21a1") << QString::fromUtf8("\uFF21a1");
        // A trailing digit run is zero-padded to twenty digits so keys compare by value: "img9"
        // becomes "img" followed by nineteen zeros and a 9, while nameOnly drops the folder part.
        QTest::newRow("sort key of name only")
            << "replaceFileNameNumber:nameOnly" << "/b/img9.png" << "img00000000000000000009.png";
        QTest::newRow("sort key of whole path")
            << "replaceFileNameNumber:path" << "/b/img9.png" << "/b/img00000000000000000009.png";
        QTest::newRow("name without trailing digits keeps its base name")
            << "replaceFileNameNumber:nameOnly" << "/b/cover.png" << "cover.png";
        QTest::newRow("digits inside the name are not trailing")
            << "replaceFileNameNumber:nameOnly" << "/b/2cover.png" << "2cover.png";
        // Only the part before the first dot and the last suffix survive, so "a.b.c.txt" becomes
        // "a.txt".
        QTest::newRow("several dots keep first part and last suffix")
            << "replaceFileNameNumber:nameOnly" << "/b/a.b.c.txt" << "a.txt";
        // With no suffix, the key still gets the separating dot, so "page7" ends in "7.".
        QTest::newRow("name without suffix ends with a dot")
            << "replaceFileNameNumber:nameOnly" << "/b/page7" << "page00000000000000000007.";
        QTest::newRow("leading zeros do not change the key")
            << "replaceFileNameNumber:nameOnly" << "/b/p007.png" << "p00000000000000000007.png";
        // 4294967296 is 2^32, so these rows require the digit run to be held wider than 32 bits.
        QTest::newRow("digit run beyond 32 bits keeps its value")
            << "replaceFileNameNumber:nameOnly" << "/b/p4294967296.png" << "p00000000004294967296.png";
        // A run that already has twenty digits is left as it is, with no padding.
        QTest::newRow("twenty-digit run")
            << "replaceFileNameNumber:nameOnly" << "/b/p12345678901234567890.png"
            << "p12345678901234567890.png";
    }
    void textConversions()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString actual;
        // An unknown function name fails the row instead of comparing an empty string.
        if (function == "pathUrl2Local")
            actual = Tools::pathUrl2Local(input);
        else if (function == "wide2NarrowNumber")
            actual = Tools::wide2NarrowNumber(input);
        else if (function == "replaceFileNameNumber:nameOnly")
            actual = Tools::replaceFileNameNumber(input, true);
        else if (function == "replaceFileNameNumber:path")
            actual = Tools::replaceFileNameNumber(input, false);
        else
            QFAIL("unknown function");
        QCOMPARE(actual, expected);
    }

    void sortKeysOrderByValue_data()
    {
        QTest::addColumn<QStringList>("inOrder");
        QTest::newRow("small numbers")
            << QStringList{"p1.jpg", "p2.jpg", "p10.jpg", "p11.jpg", "p100.jpg"};
        QTest::newRow("around the 32-bit limits")
            << QStringList{"p2147483647.jpg", "p2147483648.jpg", "p3000000000.jpg",
                           "p4294967295.jpg", "p4294967296.jpg", "p10000000000.jpg"};
        // Padding alone to twenty digits would put p100000000000000000000 before
        // p99999999999999999999, because '1' sorts before '9'. This row therefore requires longer
        // runs to keep value order too.
        QTest::newRow("beyond twenty digits")
            << QStringList{"p9.jpg", "p99999999999999999999.jpg", "p100000000000000000000.jpg",
                           "p900000000000000000000.jpg", "p1000000000000000000000.jpg"};
    }
    void sortKeysOrderByValue()
    {
        QFETCH(QStringList, inOrder);
        // The list is reversed before sorting so that the sort has to reorder it; an already
        // ordered list would pass even with a useless key.
        QStringList shuffled = inOrder;
        std::reverse(shuffled.begin(), shuffled.end());
        // The "/b/" prefix gives each name a folder, which nameOnly must strip before the keys are
        // compared as plain strings.
        std::sort(shuffled.begin(), shuffled.end(), [](const QString& a, const QString& b) {
            return Tools::replaceFileNameNumber("/b/" + a, true)
                   < Tools::replaceFileNameNumber("/b/" + b, true);
        });
        QCOMPARE(shuffled, inOrder);
    }

    void numberConversions_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        // 0.5 maps to about 0.214 through the sRGB curve ((0.5 + 0.055) / 1.055)^2.4, which is why
        // this row is checked to 0.001 only.
        QTest::newRow("sRGB mid grey to linear") << "sRGB2scRGB" << 0.5 << 0.0 << 0.214 << 0.001;
        // Below the sRGB threshold the curve is linear: 0.04 becomes 0.04 / 12.92.
        QTest::newRow("sRGB dark part is linear") << "sRGB2scRGB" << 0.04 << 0.0 << 0.04 / 12.92 << 1e-12;
        // A tolerance of 0 demands an exact result, so the clamped rows must return exactly 0 or
        // 1.
        QTest::newRow("sRGB below 0 clamps") << "sRGB2scRGB" << -0.5 << 0.0 << 0.0 << 0.0;
        QTest::newRow("sRGB above 1 clamps") << "sRGB2scRGB" << 1.5 << 0.0 << 1.0 << 0.0;
        QTest::newRow("sRGB 1 stays 1") << "sRGB2scRGB" << 1.0 << 0.0 << 1.0 << 1e-12;
        QTest::newRow("linear back to sRGB mid grey") << "scRGB2sRGB" << 0.214 << 0.0 << 0.5 << 0.001;
        // The inverse's linear part multiplies by 12.92: 0.001 gives 0.01292.
        QTest::newRow("linear dark part") << "scRGB2sRGB" << 0.001 << 0.0 << 0.01292 << 1e-12;
        QTest::newRow("linear below 0 clamps") << "scRGB2sRGB" << -1.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("linear 1 and above give 1") << "scRGB2sRGB" << 1.0 << 0.0 << 1.0 << 0.0;
        // Expecting 1 rather than 0.8 means the product 0.8 × 1.5 = 1.2 is clamped, not the factor
        // alone.
        QTest::newRow("shade above 1 gives 1") << "colorShade" << 0.8 << 1.5 << 1.0 << 0.0;
        QTest::newRow("shade below 0 gives 0") << "colorShade" << 0.8 << -0.1 << 0.0 << 0.0;
        QTest::newRow("shade multiplies") << "colorShade" << 0.8 << 0.5 << 0.4 << 1e-12;
        QTest::newRow("positive tint lightens") << "colorTint" << 0.5 << 0.4 << 0.8 << 1e-12;
        // A negative tint scales the value down: 0.5 × (1 − 0.4) = 0.3.
        QTest::newRow("negative tint darkens") << "colorTint" << 0.5 << -0.4 << 0.3 << 1e-12;
        QTest::newRow("zero tint keeps the value") << "colorTint" << 0.5 << 0.0 << 0.5 << 1e-12;
        // 914400 EMU per inch maps to 192 pixels, so one pixel is 4762.5 EMU; 4762 EMU must give
        // just under one pixel, not a rounded 1.
        QTest::newRow("one inch of EMU") << "emu2pixel" << 914400.0 << 0.0 << 192.0 << 1e-9;
        QTest::newRow("EMU of one pixel") << "emu2pixel" << 4762.0 << 0.0 << 4762.0 / 4762.5 << 1e-12;
        // 1440 twips per inch also give 192 pixels, or 7.5 twips per pixel, so 15 twips give
        // exactly 2.
        QTest::newRow("one inch of twips") << "twips2pixel" << 1440.0 << 0.0 << 192.0 << 1e-9;
        QTest::newRow("odd twips keep the fraction") << "twips2pixel" << 15.0 << 0.0 << 2.0 << 1e-12;
        QTest::newRow("points by 72/28") << "pt2pixel" << 28.0 << 0.0 << 72.0 << 1e-9;
        // The factor 72/28 applies to fractions too: 10.5 × 72 / 28 = 27.
        QTest::newRow("fractional points") << "pt2pixel" << 10.5 << 0.0 << 27.0 << 1e-9;
    }
    void numberConversions()
    {
        QFETCH(QString, function);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        // -999 starts outside every expected value, so a branch that never assigns would fail the
        // check.
        double actual = -999;
        if (function == "sRGB2scRGB")
            actual = Tools::sRGB2scRGB(x);
        else if (function == "scRGB2sRGB")
            actual = Tools::scRGB2sRGB(x);
        else if (function == "colorShade")
            actual = Tools::colorShade(x, y);
        else if (function == "colorTint")
            actual = Tools::colorTint(x, y);
        else if (function == "emu2pixel")
            actual = Tools::emu2pixel(int(x));
        else if (function == "twips2pixel")
            actual = Tools::twips2pixel(int(x));
        else if (function == "pt2pixel")
            actual = Tools::pt2pixel(x);
        else
            QFAIL("unknown function");
        // The message prints both values to twelve significant digits, enough to show an error
        // smaller than the tight tolerances.
        QVERIFY2(qAbs(actual - expected) <= tolerance,
                 qPrintable(QString("%1 != %2").arg(actual, 0, 'g', 12).arg(expected, 0, 'g', 12)));
    }

    void colorToHex_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("expected");
        // Each channel is two lower-case hex digits, zero-filled, with red first; alpha is never
        // written.
        QTest::newRow("small channels zero-filled") << QColor(1, 2, 255) << "0102ff";
        QTest::newRow("pure red") << QColor(Qt::red) << "ff0000";
        QTest::newRow("black") << QColor(0, 0, 0) << "000000";
        QTest::newRow("alpha ignored") << QColor(16, 32, 48, 10) << "102030";
        QTest::newRow("every letter digit lower-case") << QColor(0xab, 0xcd, 0xef) << "abcdef";
    }
    void colorToHex()
    {
        QFETCH(QColor, color);
        QFETCH(QString, expected);
        QCOMPARE(Tools::color2String(color), expected);
    }

    // The id counter is shared state that persists between calls.
    void linkIdsCountFromZeroAfterReset()
    {
        // Drawing one id first makes the counter non-zero, so the reset that follows is actually
        // tested.
        Tools::uuid();
        Tools::uuidClear();
        // Ids are "FUUID" followed by an eight-digit counter that starts at zero after uuidClear
        // and rises by one on each call.
        QCOMPARE(Tools::uuid(), QStringLiteral("FUUID00000000"));
        QCOMPARE(Tools::uuid(), QStringLiteral("FUUID00000001"));
        QCOMPARE(Tools::uuid(), QStringLiteral("FUUID00000002"));
        Tools::uuidClear();
        QCOMPARE(Tools::uuid(), QStringLiteral("FUUID00000000"));
    }

    void romanNumerals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("fourteen") << "XIV" << true;
        QTest::newRow("lower case refused") << "xiv" << false;
        QTest::newRow("four ones refused") << "IIII" << false;
        // Every part of the numeral is optional, so the empty string counts as valid.
        QTest::newRow("empty text matches") << "" << true;
        // MMMMCMXCIX is 4999, the largest value the rows accept, since at most four M's are
        // allowed.
        QTest::newRow("largest") << "MMMMCMXCIX" << true;
        QTest::newRow("five thousands refused") << "MMMMM" << false;
        QTest::newRow("non-subtractive form refused") << "IC" << false;
        // The whole text must be a numeral; a trailing character makes it invalid.
        QTest::newRow("trailing text refused") << "XIV." << false;
    }
    void romanNumerals()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Tools::isValidRoman(text), valid);
    }

    void folders()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // existFolder passes both for an existing directory and for a not-yet-written file whose
        // parent directory exists.
        QVERIFY(Tools::existFolder(dir.path()));
        QVERIFY(Tools::existFolder(dir.path() + "/not-yet-written.epub"));
        // It fails when the file's parent directory is missing.
        QVERIFY(!Tools::existFolder(dir.path() + "/missing/book.epub"));
    }

    // The book's name must fit the file system beside its part file
    // (".NAME.PID-N.part.epub", up to 30 bytes more): 225 bytes as stored.
    void bookFileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain name") << "/tmp/book.epub" << true;
        // File URLs are accepted, so the name is checked after conversion to a local path.
        QTest::newRow("name as a file URL") << "file:///tmp/%E6%9C%AC.epub" << true;
        // The repeated character takes 3 bytes in UTF-8, so 73 of them plus ".epub" make 224
        // bytes, and 74 make 227.
        QTest::newRow("Japanese title of 224 bytes") << "/tmp/" + QString(73, QChar(0x9577)) + ".epub" << true;
        QTest::newRow("Japanese title of 227 bytes") << "/tmp/" + QString(74, QChar(0x9577)) + ".epub" << false;
        // 220 ASCII letters plus ".epub" is exactly the 225-byte limit; one more letter is
        // refused.
        QTest::newRow("ASCII name of 225 bytes") << "/tmp/" + QString(220, 'a') + ".epub" << true;
        QTest::newRow("ASCII name of 226 bytes") << "/tmp/" + QString(221, 'a') + ".epub" << false;
        // Only the final name is measured; a 300-character folder is accepted.
        QTest::newRow("long folder, short name") << "/" + QString(300, 'd') + "/book.epub" << true;
        // A NUL character anywhere in the name makes it invalid.
        QTest::newRow("NUL inside the name") << QStringLiteral("/tmp/book") + QChar(0) + ".epub" << false;
    }
    void bookFileNames()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QCOMPARE(Tools::validFileName(path), valid);
    }

    void fileTypes_data()
    {
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow("image in capitals") << "image" << "A.JPG" << true;
        QTest::newRow("jpeg image") << "image" << "/x/p.jpeg" << true;
        QTest::newRow("png image") << "image" << "p.Png" << true;
        // Only JPEG and PNG count as images; suffixes match in any case but need a dot, so the
        // bare word "png" is refused.
        QTest::newRow("gif is no image here") << "image" << "p.gif" << false;
        QTest::newRow("suffix without dot is no image") << "image" << "png" << false;
        QTest::newRow("pdf in capitals") << "pdf" << "BOOK.PDF" << true;
        QTest::newRow("pdf followed by other suffix") << "pdf" << "book.pdf.txt" << false;
        QTest::newRow("audio in lower case") << "audio" << "a.mp3" << true;
        QTest::newRow("audio in capitals") << "audio" << "song.MP3" << true;
        QTest::newRow("every audio suffix: ogg") << "audio" << "a.ogg" << true;
        QTest::newRow("every audio suffix: oga") << "audio" << "a.OGA" << true;
        QTest::newRow("every audio suffix: m4a") << "audio" << "x.M4A" << true;
        QTest::newRow("every audio suffix: wav") << "audio" << "a.wav" << true;
        // wma and wmv have media types (see mediaTypes) but are not accepted by the audio and
        // video tests.
        QTest::newRow("wma is not taken as audio") << "audio" << "a.wma" << false;
        QTest::newRow("video clip") << "video" << "clip.mp4" << true;
        QTest::newRow("video in capitals") << "video" << "CLIP.AVI" << true;
        QTest::newRow("every video suffix: ogv") << "video" << "c.ogv" << true;
        QTest::newRow("every video suffix: mpeg") << "video" << "c.mpeg" << true;
        QTest::newRow("every video suffix: mpg") << "video" << "c.Mpg" << true;
        QTest::newRow("every video suffix: m4v") << "video" << "c.m4v" << true;
        QTest::newRow("wmv is not taken as video") << "video" << "c.wmv" << false;
        QTest::newRow("audio is not video") << "video" << "a.mp3" << false;
        QTest::newRow("https in capitals") << "url" << "HTTPS://example.com" << true;
        QTest::newRow("http") << "url" << "http://example.com/a.mp4" << true;
        // The http or https prefix must start the text, in any case; leading blanks or another
        // scheme fail, and "http" inside a path does not count.
        QTest::newRow("blank before the prefix") << "url" << " https://example.com" << false;
        QTest::newRow("ftp is no URL here") << "url" << "ftp://example.com" << false;
        QTest::newRow("local path") << "url" << "/home/a/http/x.png" << false;
    }
    void fileTypes()
    {
        QFETCH(QString, test);
        QFETCH(QString, path);
        QFETCH(bool, expected);
        // Starting from the opposite of the expected value makes a dispatch that never assigns
        // fail the comparison.
        bool actual = !expected;
        if (test == "image")
            actual = SupportFileType::isSupportImageFile(path);
        else if (test == "pdf")
            actual = SupportFileType::isSupportPdfFile(path);
        else if (test == "audio")
            actual = SupportFileType::isSupportAudioFile(path);
        else if (test == "video")
            actual = SupportFileType::isSupportVideoFile(path);
        else if (test == "url")
            actual = SupportFileType::isUrl(path);
        else
            QFAIL("unknown test");
        QCOMPARE(actual, expected);
    }

    void mediaTypes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("jpeg") << "a.jpeg" << "image/jpeg";
        QTest::newRow("jpg in capitals") << "a.JPG" << "image/jpeg";
        QTest::newRow("png") << "a.png" << "image/png";
        QTest::newRow("css") << "style.css" << "text/css";
        QTest::newRow("xhtml") << "p-0001.xhtml" << "application/xhtml+xml";
        QTest::newRow("ogg") << "a.ogg" << "audio/ogg";
        QTest::newRow("oga") << "a.oga" << "audio/oga";
        QTest::newRow("mp3") << "a.mp3" << "audio/mpeg";
        QTest::newRow("m4a in capitals") << "x.M4A" << "audio/aac";
        QTest::newRow("wav") << "a.wav" << "audio/wav";
        QTest::newRow("wma") << "a.wma" << "audio/x-ms-wma";
        QTest::newRow("ogv") << "a.ogv" << "video/ogg";
        QTest::newRow("mpeg") << "a.mpeg" << "video/mpeg";
        QTest::newRow("mpg") << "a.mpg" << "video/mpeg";
        QTest::newRow("mp4") << "a.mp4" << "video/mp4";
        QTest::newRow("m4v") << "a.m4v" << "video/mp4";
        QTest::newRow("avi") << "a.avi" << "video/x-msvideo";
        QTest::newRow("wmv") << "a.wmv" << "video/x-ms-wmv";
        // A name with an unmapped suffix, or with no dot at all, gets "application/unknown".
        QTest::newRow("gif unknown") << "x.gif" << "application/unknown";
        QTest::newRow("no suffix unknown") << "mp3" << "application/unknown";
    }
    void mediaTypes()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(SupportFileType::mimeType(path), expected);
    }

    // A file typed as audio or video must also pass the matching test, in any case.
    void mediaTestsAgreeWithMediaType_data()
    {
        QTest::addColumn<QString>("suffix");
        // wma and wmv are left out on purpose: they have audio and video types but fail
        // isSupportAudioFile and isSupportVideoFile.
        for (const char* s : {"ogg", "oga", "mp3", "m4a", "wav", "ogv", "mpeg", "mpg", "mp4", "m4v", "avi"}) {
            // Each suffix gets one lower-case and one upper-case row; row names must be unique
            // within a test.
            QTest::newRow(qPrintable(QString("%1 lower").arg(s))) << QString(s);
            QTest::newRow(qPrintable(QString("%1 upper").arg(s))) << QString(s).toUpper();
        }
    }
    void mediaTestsAgreeWithMediaType()
    {
        QFETCH(QString, suffix);
        const QString path = "media/file." + suffix;
        const QString type = SupportFileType::mimeType(path);
        // The test requires agreement in both directions: a path passes the audio test exactly
        // when its type starts with "audio/", and likewise for video.
        QCOMPARE(SupportFileType::isSupportAudioFile(path), type.startsWith("audio/"));
        QCOMPARE(SupportFileType::isSupportVideoFile(path), type.startsWith("video/"));
    }

    // The kind of a content entry by its name, and the readers' own suffix
    // tests, which must say the same.
    void contentTypeFromName_data()
    {
        using Type = Document::ContentType;
        QTest::addColumn<QString>("path");
        // Document::ContentType is used as a column type, so it must be known to Qt's meta-type
        // system.
        QTest::addColumn<Document::ContentType>("type");
        QTest::newRow("txt in capitals") << "Notes.TXT" << Type::Text;
        QTest::newRow("txt") << "/a/notes.txt" << Type::Text;
        QTest::newRow("text is not txt") << "notes.text" << Type::Unknown;
        QTest::newRow("name without a dot") << "notes" << Type::Unknown;
        QTest::newRow("md in capitals") << "README.MD" << Type::Markdown;
        QTest::newRow("markdown suffix not taken") << "page.markdown" << Type::Unknown;
        // Only the text after the last dot decides the type.
        QTest::newRow("only the last suffix counts") << "archive.tar.md" << Type::Markdown;
        QTest::newRow("docx") << "/a/book.docx" << Type::Word;
        QTest::newRow("docm in capitals") << "BOOK.DOCM" << Type::Word;
        QTest::newRow("old doc not taken") << "book.doc" << Type::Unknown;
        // A dot in a folder name does not give the file a suffix.
        QTest::newRow("dotted folder, bare file") << "/a/x.md/file" << Type::Unknown;
        QTest::newRow("suffix name alone") << "docx" << Type::Unknown;
        QTest::newRow("picture in capitals") << "scan.JPG" << Type::Image;
        QTest::newRow("png picture") << "/a/p.md.png" << Type::Image;
        QTest::newRow("pdf in capitals") << "BOOK.PDF" << Type::Pdf;
        QTest::newRow("medium is no content") << "song.mp3" << Type::Unknown;
        QTest::newRow("rich text not taken") << "story.rtf" << Type::Unknown;
    }
    void contentTypeFromName()
    {
        QFETCH(QString, path);
        QFETCH(Document::ContentType, type);
        QCOMPARE(SupportFileType::contentType(path), type);
        // Each reader's isSupport must be true exactly for its own content type, so the readers
        // and contentType cannot drift apart.
        QCOMPARE(WordReader::isSupport(path), type == Document::ContentType::Word);
        QCOMPARE(TextReader::isSupport(path), type == Document::ContentType::Text);
        QCOMPARE(MarkdownReader::isSupport(path), type == Document::ContentType::Markdown);
    }

    void markdownSwitchDefaults()
    {
        const ReadingMarkdownFormat f;
        // The switches are listed in declaration order, so the indices checked below map to
        // fields: 0 page_break_before_h1, 1 convert_crlf_to_br, 4 ruby_den, 5 ruby, 6 ruby_paren,
        // 10 tcy.
        const bool on[] = {f.page_break_before_h1, f.convert_crlf_to_br, f.keep_whitespace,
                           f.backslash_escape, f.ruby_den, f.ruby, f.ruby_paren, f.em_mark,
                           f.em_mark2, f.em_mark_comma, f.tcy, f.strong_asterisk,
                           f.strong_underscore, f.emphasis_asterisk, f.emphasis_underscore,
                           f.strikethrough, f.links, f.code_span, f.raw_html};
        QCOMPARE(int(sizeof(on) / sizeof(on[0])), 19);
        // A size of 19 bytes leaves room for exactly these 19 one-byte switches, so adding a field
        // changes the size and forces this list to be updated.
        QCOMPARE(int(sizeof(ReadingMarkdownFormat)), 19);
        QList<int> set;
        for (int i = 0; i < 19; ++i) {
            if (on[i])
                set << i;
        }
        // Only these six switches are on by default; all the others start off.
        QCOMPARE(set, (QList<int>{0, 1, 4, 5, 6, 10}));
    }

    void textSwitchRecordHasEighteenSwitches()
    {
        // As with the Markdown record, the byte size pins down the number of one-byte switches, 18
        // here.
        QCOMPARE(int(sizeof(ReadingTextFormat)), 18);
    }

    // A pool's work is done whatever threads it has (none, as when the
    // system refuses them: the giving thread does it), and what a task
    // throws, running short of memory, reaches the thread that waits, once
    // the other tasks are done.
    void workerPoolHandsOverFailures_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("no thread: the giving thread works") << 0;
        QTest::newRow("one thread") << 1;
        QTest::newRow("three threads") << 3;
    }
    void workerPoolHandsOverFailures()
    {
        QFETCH(int, threads);
        // With zero threads, threadCount reports 0 while width reports 1, because the calling
        // thread does the work itself.
        WorkerPool pool(threads);
        // prepare is called before the counts are read and before any work is given.
        pool.prepare();
        QCOMPARE(pool.threadCount(), threads);
        QCOMPARE(pool.width(), qMax(1, threads));

        const int count = 64;
        // done is atomic because tasks may run on several pool threads at once.
        std::atomic<int> done{0};
        bool thrown = false;
        try {
            // Index 17 throws; the count below shows that the 63 other tasks all finished before
            // forEach rethrew in the calling thread.
            pool.forEach(count, [&done](int k) {
                if (k == 17)
                    throw std::bad_alloc();
                ++done;
            });
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QCOMPARE(done.load(), count - 1);

        // A task started alone hands what it throws to its future; with no
        // thread it has run before start returns.
        auto task = std::make_shared<std::packaged_task<int()>>([]() -> int { throw std::bad_alloc(); });
        // The future receives the exception the task throws.
        std::future<int> result = task->get_future();
        const std::thread::id giver = std::this_thread::get_id();
        std::thread::id ran_on;
        pool.start([task, &ran_on]() {
            // ran_on is written before the task runs, and result.get() waits for the task, so
            // reading ran_on after get sees the written value.
            ran_on = std::this_thread::get_id();
            (*task)();
        });
        QVERIFY_EXCEPTION_THROWN(result.get(), std::bad_alloc);
        // Only the zero-thread pool runs the task on the giving thread; any pool with threads must
        // run it elsewhere.
        QCOMPARE(ran_on == giver, threads == 0);
    }
};

// Generates a main that runs every private slot as a test, without a GUI application object.
QTEST_GUILESS_MAIN(tst_Tools)
#include "tst_tools.moc"
