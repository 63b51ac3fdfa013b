/*
 * Qt Test cases for the rules the book-building code shares: how TextCleaner strips control
 * characters, how MarkupScanner splits mark-up into tokens, how UrlRules reads, judges and encodes
 * addresses, how ReportDigest folds floods of report lines, and how BookResource, PngCheck and
 * PictureLimit judge pictures and media files. Nearly every test is a pair of slots: X_data
 * declares columns and adds named rows, and X fetches one row at a time and compares what the code
 * gives with it. The helpers in the anonymous namespace build PNG files chunk by chunk and small
 * JPEGs, so each fault a row names is put in on purpose. Picture rows ask BookResource::picture,
 * BookResource::pictures on fresh threads and BookResource::pictures on the long-lived sharedPool
 * about the same file, and expect one verdict from all of them. PictureLimit's held peak is read
 * and reset through static calls, so the tests that compare it reset it just before the check they
 * measure.
 */
#include <QtTest>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "testsupport.h"
#include "document/bookresource.h"
#include "document/markupscanner.h"
#include "document/picturelimit.h"
#include "document/pngcheck.h"
#include "document/reportdigest.h"
#include "document/textcleaner.h"
#include "document/urlrules.h"
#include "document/workerpool.h"

// The rules every road shares: control characters, link addresses, which
// files a book may carry, and how a flood of report lines is kept small.

namespace {

using TestSupport::greyJpeg;
using TestSupport::jpegAroundFrame;
using TestSupport::jpegProfileSegment;
using TestSupport::JpegColour;
using TestSupport::jpegClaiming;
using TestSupport::jpegTurned;
using TestSupport::pictureClaiming;
using TestSupport::pngChunk;

// The words a picture past the bound is refused with.
QString pastTheBound(int width, int height, const char* megapixels)
{
    // Formats the whole refusal text for a picture past 16384x16384 pixels. The megapixels come in
    // as text so that each row states its own rounding: 16384x16385 is 268,451,840 pixels, written
    // "268.5". Rows put this text in their why column, and pngPictures and jpegPictures take the
    // words "scale it down" in it as the mark of a TooLarge verdict.
    return QStringLiteral("%1x%2 pixels is %3 megapixels, more than the 268.4 megapixels (16384x16384 pixels) a "
                          "picture in a book may have; scale it down to make the book")
            .arg(width)
            .arg(height)
            .arg(QLatin1String(megapixels));
}

// Pictures so large that the test does not ask the decoder to show them
// whole; their rows say what the check does instead.
bool tooLargeToShowHere(const QByteArray& bytes)
{
    // Only the header is read for the size; no pixels are decoded here.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    // The product is taken in qint64, so a claimed 60000x60000 (3.6 billion pixels) cannot
    // overflow int. An invalid size, as for bytes that are no picture, gives false, so those rows
    // still ask the decoder. Past 16 million pixels the row's comparison with QImage::fromData is
    // left out.
    return size.isValid() && qint64(size.width()) * size.height() > 16 * 1000 * 1000;
}

// Writes bytes to a file of the folder.
QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open or a short write gives an empty path rather than the path of a partial file;
    // callers QVERIFY that the path is not empty before they use it.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A small picture as Qt's writer makes it, baseline or progressive.
QByteArray jpegOf(bool progressive)
{
    // Each channel stays within a byte: x*4 reaches 252 at x = 63, y*5 reaches 235 at y = 47, and
    // (x*y) % 256 wraps. The varied pixels give the encoder real coded data to write.
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    // Progressive writing puts several scans in the file, each opened by its own FF DA marker,
    // which the JPEG rows search for.
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}



// A PNG made chunk by chunk, so that each fault a file can carry can be put
// in on purpose. Rows hold their filter byte; the image data is split into
// IDAT chunks of split_at bytes.
QByteArray pngHeader(quint32 width, quint32 height, int depth, int colour, int interlace)
{
    // The IHDR body is 13 bytes: width and height as four bytes each, most significant first (37
    // becomes 00 00 00 25), then five one-byte fields.
    QByteArray body;
    for (quint32 v : {width, height}) {
        for (int i = 0; i < 4; ++i)
            body.append(char((v >> (24 - 8 * i)) & 0xFF));
    }
    // Compression and filter method are written as 0, the only values the PNG standard defines.
    // Depth, colour type and interlace come from the caller unchecked, so a row can ask for a
    // depth its colour type cannot have.
    body.append(char(depth)).append(char(colour)).append('\0').append('\0').append(char(interlace));
    return pngChunk("IHDR", body);
}

// The zlib stream of the raw rows (qCompress puts the length first).
QByteArray zlibOf(const QByteArray& raw)
{
    // qCompress puts a four-byte big-endian length before the zlib stream; mid(4) drops it,
    // leaving the zlib header, the deflate data and the Adler-32 checksum that IDAT chunks carry.
    // Rows that chop the last four bytes therefore cut exactly the checksum.
    return qCompress(raw, 6).mid(4);
}

// before_data goes once, between IHDR and the first IDAT (a palette, a text chunk); between goes
// between each two IDAT chunks and never before the first. The default split_at of 1 MiB puts most
// streams here in one IDAT.
QByteArray pngFile(const QByteArray& header, const QByteArray& stream, int split_at = 1 << 20,
                   const QByteArray& before_data = QByteArray(), const QByteArray& between = QByteArray())
{
    // The eight-byte PNG signature.
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    file += header + before_data;
    // A stream of 250 bytes split at 100 gives IDAT chunks of 100, 100 and 50 bytes. An empty
    // stream gives no IDAT at all, which the row "png without image data" relies on.
    for (int at = 0; at < stream.size(); at += split_at) {
        if (at > 0)
            file += between;
        file += pngChunk("IDAT", stream.mid(at, split_at));
    }
    // An empty IEND chunk is 12 bytes (length, type, CRC) and always the last 12 of the file; rows
    // that use chopped(12) or left(size - 12) rely on that to take it off and put chunks after the
    // image data.
    return file + pngChunk("IEND", QByteArray());
}

// Rows of an 8-bit RGB picture, each with filter byte "filter".
QByteArray rgbRows(int width, int height, char filter = 1)
{
    // Each row is one filter byte and width * 3 bytes of colour, so 37x23 gives 23 rows of 112
    // bytes, 2576 in all. The default filter 1 is Sub; rows pass 5, past the defined 0 to 4, to
    // make a row of no known filter.
    QByteArray raw;
    for (int y = 0; y < height; ++y) {
        raw.append(filter);
        for (int x = 0; x < width * 3; ++x)
            raw.append(char((x * 7 + y * 13) & 0xFF));
    }
    return raw;
}

// The rows of an Adam7-interlaced picture: each pass's rows, each opening
// with a filter byte; a pass with no columns or no rows has no bytes.
QByteArray adam7Rows(int width, int height, int bytes_per_pixel)
{
    // Each pass as {first column, column step, first row, row step}, the Adam7 pattern of the PNG
    // standard.
    static const int passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                     {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    QByteArray raw;
    for (const auto& pass : passes) {
        // Rounded-up division counts the pixels a pass takes: width 37 on pass 1 (start 0, step 8)
        // gives (37 + 7) / 8 = 5 columns. Width 3 on pass 2, which starts at column 4, gives 0, so
        // that pass is left out altogether.
        const int columns = width > pass[0] ? (width - pass[0] + pass[1] - 1) / pass[1] : 0;
        const int rows = height > pass[2] ? (height - pass[2] + pass[3] - 1) / pass[3] : 0;
        if (columns == 0 || rows == 0)
            continue;
        for (int y = 0; y < rows; ++y) {
            // Filter 0, None, opens every row of every pass.
            raw.append('\0');
            // Rows are counted in whole pixels, so callers pass only depths of a byte or more: 3
            // bytes for 8-bit RGB, 8 for 16-bit RGBA.
            for (int x = 0; x < columns * bytes_per_pixel; ++x)
                raw.append(char((x + y * 3) & 0xFF));
        }
    }
    return raw;
}

// Two threads kept for the whole test, so each checks many pictures in turn.
WorkerPool& sharedPool()
{
    // A function-local static: made on the first call, kept until the program ends, with the same
    // two threads for every test that passes &sharedPool(). Its threads therefore carry over
    // whatever earlier checks left, which resources and pngPictures rely on seeing.
    static WorkerPool pool(2);
    return pool;
}
}

// Qt Test runs each private slot as a test; a slot named X_data adds the rows for slot X, which
// then runs once per row, each row reported under its own name.
class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The label row: \n, \r, \x01 and \x1f each become one blank, so "a\nb\r\x01c\x1fd" gives
        // "a b  c d" with two blanks between b and c. The literal is split after each \x escape so
        // that the next letter is not read as another hex digit.
        QTest::newRow("label: line ends and other controls become blanks")
            << "label" << QStringLiteral("a\nb\r\x01" "c\x1f" "d") << "a b  c d";
        QTest::newRow("label keeps tabs") << "label" << "a\tb" << "a\tb";
        // Without options, manuscript drops \x01, \x1a and the line end outright, where label made
        // blanks, yet keeps the tab and DEL (\x7f).
        QTest::newRow("manuscript: controls removed, tab and DEL kept")
            << "manuscript" << QStringLiteral("a\x01" "b\x1a\tc\x7f\n") << QStringLiteral("ab\tc\x7f");
        // With KeepLineEnds the \r\n pair survives while vertical tab \x0b and form feed \x0c are
        // dropped.
        QTest::newRow("manuscript of several lines keeps its line ends")
            << "lines" << QStringLiteral("a\r\nb\x0b" "c\x0c") << "a\r\nbc";
        // With KeepFormFeed it is the form feed that survives, while \x01 and a lone \r are
        // dropped.
        QTest::newRow("plain-text line keeps form feeds for its own rule")
            << "formfeed" << QStringLiteral("a\x0c" "b\x01\r") << QStringLiteral("a\x0c" "b");
        QTest::newRow("text without controls is unchanged") << "manuscript" << "本文 text" << "本文 text";
        // Noncharacters U+FFFF, U+FFFE and U+FDD0 are removed as controls are, while the \n stays
        // under KeepLineEnds.
        QTest::newRow("manuscript: noncharacters removed")
            << "lines" << QStringLiteral("a\xFFFF" "b\xFFFE\n" "c\xFDD0" "d") << QStringLiteral("ab\ncd");
    }
    void controlCharacters()
    {
        QFETCH(QString, use);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString result;
        // Any use but these three, "manuscript" included, takes manuscript with its default
        // options.
        if (use == QLatin1String("label"))
            result = TextCleaner::label(text);
        else if (use == QLatin1String("lines"))
            result = TextCleaner::manuscript(text, TextCleaner::KeepLineEnds);
        else if (use == QLatin1String("formfeed"))
            result = TextCleaner::manuscript(text, TextCleaner::KeepFormFeed);
        else
            result = TextCleaner::manuscript(text);
        QCOMPARE(result, expected);
    }

    // The one light scan of mark-up the readers and the link pass share,
    // token by token: "S:" start tags with their attributes, "E:" end tags,
    // "C" comments, "CD" CDATA sections, "PI" processing instructions, "D"
    // declarations; "/" a tag closed by "/>", "!" a token cut short.
    void markupScanner_data()
    {
        QTest::addColumn<QByteArray>("markup");
        QTest::addColumn<QString>("tokens");
        // The quoted title holds a ">", which must not end the tag; a single-quoted value is read
        // too, and the blank in "</a >" still gives one end tag named a.
        QTest::newRow("a \">\" inside a quoted value does not end the tag")
            << QByteArray("<a title=\"x>y\" href='z'>t</a >") << "S:a[title=x>y href=z] E:a";
        // An unquoted value ends at a blank, "alt" stands with no value, and blanks around "="
        // still join hidden to yes.
        QTest::newRow("unquoted values and attributes without one")
            << QByteArray("<img src=a.png alt hidden = yes>") << "S:img[src=a.png alt hidden=yes]";
        QTest::newRow("tags closed by a slash") << QByteArray("<br/><img src=\"x\" />") << "S:br/ S:img[src=x]/";
        // None of these four holds a token of its own: the <a> inside the comment and the <b> and
        // <c> inside CDATA and the instruction are not reported.
        QTest::newRow("comments, CDATA, instructions and declarations hold no tags")
            << QByteArray("<!DOCTYPE html><!-- <a href=\"x\"> --><![CDATA[<b>]]><?pi <c>?><p>") << "D C CD PI S:p";
        // A "<" followed by a blank yields a start tag with an empty name, cut short, rather than
        // text; the scan then goes on to find <i>.
        QTest::newRow("a \"<\" of text starts no tag") << QByteArray("a < b <i>") << "S:! S:i";
        // A "<" met inside a tag cuts that tag short and starts the next one.
        QTest::newRow("a tag a \"<\" breaks off") << QByteArray("<a href=\"x\" <b>") << "S:a[href=x]! S:b";
        QTest::newRow("a value the text ends inside") << QByteArray("<a href=\"x") << "S:a[href=x]!";
        // A comment the text ends inside is one comment token, cut short, and the <a> in it is not
        // reported.
        QTest::newRow("a comment the text ends inside") << QByteArray("<p><!-- open <a>") << "S:p C!";
        // Names keep their prefix and its colon, as "xlink:href" shows.
        QTest::newRow("prefixed names") << QByteArray("<svg:image xlink:href=\"p.png\"/>")
                                        << "S:svg:image[xlink:href=p.png]/";
    }
    void markupScanner()
    {
        QFETCH(QByteArray, markup);
        QFETCH(QString, tokens);
        using Token = MarkupScanner::Token;
        QStringList seen;
        MarkupScanner scanner(markup);
        // next() gives Token::None when the mark-up is spent, which ends the walk; the accessors
        // below describe the token next() gave last.
        for (Token token; (token = scanner.next()) != Token::None;) {
            // Any token not named here is written "D", the declaration.
            QString text = token == Token::StartTag                ? QStringLiteral("S:")
                           : token == Token::EndTag                ? QStringLiteral("E:")
                           : token == Token::Comment               ? QStringLiteral("C")
                           : token == Token::CData                 ? QStringLiteral("CD")
                           : token == Token::ProcessingInstruction ? QStringLiteral("PI")
                                                                   : QStringLiteral("D");
            // The scanner hands back byte offsets into the mark-up it was built on, so names and
            // values are sliced from the same QByteArray; a value's offsets leave its quotes out,
            // as title=x>y shows.
            text += QString::fromUtf8(markup.mid(scanner.nameBegin(), scanner.nameEnd() - scanner.nameBegin()));
            QStringList attributes;
            for (const MarkupScanner::Attribute& attribute : scanner.attributes()) {
                QByteArray one = markup.mid(attribute.name_begin, attribute.name_end - attribute.name_begin);
                // An attribute without a value, such as alt, is written by its name alone.
                if (attribute.has_value)
                    one += '=' + markup.mid(attribute.value_begin, attribute.value_end - attribute.value_begin);
                attributes << QString::fromUtf8(one);
            }
            if (!attributes.isEmpty())
                text += QLatin1Char('[') + attributes.join(QLatin1Char(' ')) + QLatin1Char(']');
            if (scanner.selfClosing())
                text += QLatin1Char('/');
            // terminated() false marks a token that the end of the text or a "<" broke off.
            if (!scanner.terminated())
                text += QLatin1Char('!');
            seen << text;
        }
        QCOMPARE(seen.join(QLatin1Char(' ')), tokens);
    }

    void linkAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("followable");
        // The scheme comes back in lower case however it was written.
        QTest::newRow("web address in capitals") << "HTTPS://example.com/" << "https" << true << true;
        QTest::newRow("mail address") << "mailto:a@example.com" << "mailto" << true << true;
        // An allowed scheme with nothing after it, or only blanks (%20 and a space), is not
        // followable; a query alone, as in the subject row, is enough.
        QTest::newRow("mail address with nothing after the scheme") << "mailto:" << "mailto" << true << false;
        QTest::newRow("mail address of blanks alone") << "mailto:%20 " << "mailto" << true << false;
        QTest::newRow("mail address that names only its subject") << "mailto:?subject=Hi" << "mailto" << true << true;
        // Only some schemes are allowed: javascript and file are not.
        QTest::newRow("script") << "javascript:alert(1)" << "javascript" << false << false;
        QTest::newRow("local file") << "file:///etc/passwd" << "file" << false << false;
        // One letter before a colon is read as a drive, so there is no scheme at all.
        QTest::newRow("drive letter is no scheme") << "C:/books/a.md" << "" << false << false;
        QTest::newRow("relative path") << "other.md#Intro" << "" << false << false;
        QTest::newRow("fragment alone") << "#Intro" << "" << false << false;
        QTest::newRow("web address with escapes") << "https://example.com/a%20b?q=tom%26jerry" << "https" << true << true;
        QTest::newRow("address in brackets as the host") << "http://[::1]/x" << "http" << true << true;
        QTest::newRow("web address with no host") << "http://" << "http" << true << false;
        QTest::newRow("host followed directly by a query") << "http://example.com?q=x" << "http" << true << true;
        QTest::newRow("no host before a query") << "http://?q=x" << "http" << true << false;
        QTest::newRow("scheme alone") << "https:" << "https" << true << false;
        QTest::newRow("path with no host") << "http:///a" << "http" << true << false;
        // A blank in the host, written or escaped as %20, and a bracket left open make no host,
        // though the scheme stays allowed.
        QTest::newRow("blank in the host name") << "http://exa mple.com/" << "http" << true << false;
        QTest::newRow("blank in the host name, encoded") << "http://exa%20mple.com/" << "http" << true << false;
        QTest::newRow("bracket left open in the host") << "http://[::1/x" << "http" << true << false;
    }
    void linkAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, scheme);
        QFETCH(bool, allowed);
        QFETCH(bool, followable);
        // isAllowedScheme is asked about the scheme that scheme() found, not the address, so a
        // relative path with its empty scheme is refused; isFollowable takes the whole address.
        QCOMPARE(UrlRules::scheme(address), scheme);
        QCOMPARE(UrlRules::isAllowedScheme(UrlRules::scheme(address)), allowed);
        QCOMPARE(UrlRules::isFollowable(address), followable);
    }

    // Where an address leads, read as a reading system reads it: the one
    // rule the raw HTML's resources and the additional style sheet share.
    void addressesLeavingTheBook_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("leaves");
        // local and leaves are not opposites: a data or mailto address is neither, and an address
        // on another host only leaves.
        QTest::newRow("path in the book") << "images/a.png" << true << false;
        QTest::newRow("place within a page") << "#top" << true << false;
        QTest::newRow("nothing") << "" << true << false;
        // Text that cannot be an address is still read as local.
        QTest::newRow("text that is no address") << QString::fromUtf8("・") << true << false;
        QTest::newRow("drive letter is no scheme") << "C:/pictures/a.png" << true << false;
        QTest::newRow("web address") << "http://example.com/a.png" << false << true;
        QTest::newRow("web address in capitals") << "HTTPS://example.com/a.png" << false << true;
        // A leading "//", or two backslashes, names another host even without a scheme.
        QTest::newRow("another host without a scheme") << "//example.com/a.png" << false << true;
        QTest::newRow("another host, backslashes for its slashes") << "\\\\example.com/a.png" << false << true;
        QTest::newRow("file address") << "file:///etc/passwd" << false << true;
        // The rows expect the reading to take a leading U+001F or U+0020 away before the address
        // is judged, so the web address behind it leaves; U+0021 is kept, so that address stays a
        // path.
        QTest::newRow("web address behind U+001F") << "\x1fhttp://example.com/a.png" << false << true;
        QTest::newRow("web address behind U+0020") << " http://example.com/a.png" << false << true;
        QTest::newRow("web address behind U+0021 is a path") << "!http://example.com/a.png" << true << false;
        // A data address carries its content in itself: not local, yet fetching nothing.
        QTest::newRow("data address") << "data:image/png;base64,AAAA" << false << false;
        QTest::newRow("data address in capitals") << "DATA:image/png;base64,AAAA" << false << false;
        // Text read as an address names a scheme whenever it begins with a
        // word and a colon; only the schemes a reading system fetches
        // through leave the book.
        QTest::newRow("label that reads as a scheme of its own") << "Tip: read this" << false << false;
        // As with the label above it, a heading ending in a colon reads as a scheme of its own:
        // not local, and not leaving, since no such scheme fetches.
        QTest::newRow("heading that reads as a scheme and nothing more") << "Chapter: " << false << false;
        QTest::newRow("mail address fetches nothing") << "mailto:a@example.com" << false << false;
        QTest::newRow("script fetches nothing") << "javascript:alert(1)" << false << false;
        QTest::newRow("web address without slashes") << "https:host.example/a.png" << false << true;
        QTest::newRow("file address without slashes") << "FILE:a.png" << false << true;
        QTest::newRow("ftp address") << "ftp://example.com/a.png" << false << true;
        QTest::newRow("blob address") << "blob:https://example.com/1234" << false << true;
        QTest::newRow("socket address") << "wss://example.com/" << false << true;
        // A tab inside the scheme is dropped when read, leaving http.
        QTest::newRow("web address with a tab inside its scheme") << "ht\ttp://example.com/a.png" << false << true;
        // A scheme that needs a host is no address without one, as a
        // browser reads it: the slashes after its colon passed over, the
        // host after the last "@", up to its port.
        QTest::newRow("web scheme in capitals and a blank") << "HTTP: " << false << false;
        QTest::newRow("ftp scheme and a blank") << "FTP: " << false << false;
        QTest::newRow("socket scheme alone") << "ws:" << false << false;
        QTest::newRow("secure web scheme and a blank before a number") << "HTTPS: 443" << false << false;
        QTest::newRow("web scheme and slashes alone") << "http:///" << false << false;
        QTest::newRow("web scheme and a query alone") << "http://?q=1" << false << false;
        // The host is what follows the last "@", so "user@" has an empty host and ":80" is a port
        // with no host before it.
        QTest::newRow("web scheme and a name before an empty host") << "http://user@" << false << false;
        QTest::newRow("web scheme and a port alone") << "http://:80/a.png" << false << false;
        QTest::newRow("host with an encoded blank") << "http://a%20b/x.png" << false << false;
        QTest::newRow("host with a caret") << "wss://a^b/" << false << false;
        QTest::newRow("host after a name and an at sign") << "http://user@example.com/" << false << true;
        // Any number of slashes or backslashes after the colon is passed over before the host.
        QTest::newRow("host after four slashes") << "http:////example.com/a.png" << false << true;
        QTest::newRow("host after backslashes") << "https:\\\\example.com\\a.png" << false << true;
        QTest::newRow("host in brackets") << "http://[::1]/a.png" << false << true;
        QTest::newRow("host in another script") << QStringLiteral("http://\u4F8B.jp/a.png") << false << true;
        QTest::newRow("host of one letter before a port") << "ws://a:1" << false << true;
        // A file address needs no host; it leaves all the same.
        QTest::newRow("file scheme and a blank") << "File: " << false << true;
    }
    void addressesLeavingTheBook()
    {
        QFETCH(QString, address);
        QFETCH(bool, local);
        QFETCH(bool, leaves);
        // Both checks take the address as asRead gives it, never as written; the blank, control
        // and tab rows depend on that reading.
        const QString read = UrlRules::asRead(address);
        QCOMPARE(UrlRules::isLocal(read), local);
        QCOMPARE(UrlRules::leavesTheBook(read), leaves);
    }

    // What a data address holds, read as a browser reads it.
    void dataAddressContent_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("data");
        QTest::addColumn<QByteArray>("content");
        // An @import of a web address, so a row whose content equals the sheet proves the content
        // was taken out of its base64.
        const QByteArray sheet("@import url(http://example.com/x.css);");
        const QString coded = QString::fromLatin1(sheet.toBase64());
        QTest::newRow("no data address") << "http://example.com/x.css" << false << QByteArray();
        QTest::newRow("text with escapes") << "data:text/css,p%7Bcolor:red%7D" << true << QByteArray("p{color:red}");
        QTest::newRow("base64") << "data:text/css;base64," + coded << true << sheet;
        // The ";base64" mark may have blanks around it and be in any case; an escaped blank (%20)
        // or a no-break space is not taken as a blank, so such rows give the base64 text itself as
        // content.
        QTest::newRow("base64 after a blank") << "data:text/css; base64," + coded << true << sheet;
        QTest::newRow("base64 after blanks, in capitals, blanks after it")
            << "data:text/css;  BASE64 ," + coded << true << sheet;
        QTest::newRow("base64 after a parameter") << "data:text/css;charset=UTF-8;Base64," + coded << true << sheet;
        // base64 counts only as the last parameter before the comma; anywhere else the content is
        // the undecoded text.
        QTest::newRow("base64 not the last parameter is text")
            << "data:text/css;base64;charset=utf-8," + coded << true << coded.toLatin1();
        QTest::newRow("base64 without its semicolon is text") << "data:text/css base64," + coded << true
                                                                << coded.toLatin1();
        // %20 stays an escape here, not a blank, so the parameter reads as something other than
        // base64.
        QTest::newRow("base64 after an escaped blank is text")
            << "data:text/css;%20base64," + coded << true << coded.toLatin1();
        QTest::newRow("base64 after a no-break space is text")
            << QStringLiteral("data:text/css;base64\u00A0,") + coded << true << coded.toLatin1();
        // Blanks and the line end inside the base64 are passed over and the missing "=" padding is
        // accepted, giving the four bytes the row expects.
        QTest::newRow("base64 with blanks and without its padding")
            << "data:;base64,QUJ DRA\n" << true << QByteArray("ABCD");
        QTest::newRow("base64 with its padding") << "data:;base64,QUJDRA==" << true << QByteArray("ABCD");
        // A character outside the base64 alphabet, or five digits (a length that leaves one over
        // when divided by four), still makes a data address, but one that holds nothing.
        QTest::newRow("base64 with a character it has not holds nothing") << "data:;base64,QUJD*A==" << true
                                                                          << QByteArray();
        QTest::newRow("base64 one digit too long holds nothing") << "data:;base64,QUJDR" << true << QByteArray();
        // The content ends at the first "#"; with no comma before it, as in the next row, the
        // address holds nothing at all.
        QTest::newRow("fragment is no part of it") << "data:text/css,p{}#@import 'http://x'" << true
                                                   << QByteArray("p{}");
        QTest::newRow("comma only in the fragment holds nothing") << "data:text/css#,p{}" << true << QByteArray();
        // The scheme is matched in any case; the content is what follows the comma.
        QTest::newRow("scheme in capitals") << "DATA:,a" << true << QByteArray("a");
    }
    void dataAddressContent()
    {
        QFETCH(QString, address);
        QFETCH(bool, data);
        QFETCH(QByteArray, content);
        // Seeded with text no row expects, so a call that reports a data address but leaves the
        // content unwritten fails the compare; rows with data false do not look at it.
        QByteArray found("left as it was");
        QCOMPARE(UrlRules::dataContent(address, &found), data);
        if (data)
            QCOMPARE(found, content);
    }

    void encodedAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("braces, bar and caret")
                << "http://example.com/{a}|^" << "http://example.com/%7Ba%7D%7C%5E";
        QTest::newRow("blank, angle brackets, quote, backtick and backslash")
                << "http://example.com/a b<c>\"d`e\\f" << "http://example.com/a%20b%3Cc%3E%22d%60e%5Cf";
        // Characters past ASCII are escaped as their UTF-8 bytes, three for each of these
        // ideographs, in path, query and fragment alike.
        QTest::newRow("Japanese path, query and fragment as UTF-8")
                << QString::fromUtf8("https://example.com/画像?q=値#節")
                << "https://example.com/%E7%94%BB%E5%83%8F?q=%E5%80%A4#%E7%AF%80";
        // A character beyond the basic plane is one code point of four UTF-8 bytes, not two
        // escaped surrogates.
        QTest::newRow("character beyond the basic plane")
                << QString::fromUtf8("https://example.com/\U0001F600") << "https://example.com/%F0%9F%98%80";
        // The host is given in its IDNA ASCII form instead of being escaped.
        QTest::newRow("Japanese host name in its ASCII form")
                << QString::fromUtf8("http://例え.jp/") << "http://xn--r8jz45g.jp/";
        // Escapes already written are kept, never escaped again, escaped delimiters included, so a
        // %26 inside a query value stays part of that value.
        QTest::newRow("escapes already there stay")
                << "http://example.com/a%20b/%E7%94%BB" << "http://example.com/a%20b/%E7%94%BB";
        QTest::newRow("escaped delimiters in a query stay")
                << "https://example.com/search?q=tom%26jerry&x=a%2Fb"
                << "https://example.com/search?q=tom%26jerry&x=a%2Fb";
        QTest::newRow("escaped delimiters in path, query and fragment stay")
                << "http://example.com/a%2F%3F%23%3D%25%20b?q=%3F%23%3D%25%20#f%23%25%20"
                << "http://example.com/a%2F%3F%23%3D%25%20b?q=%3F%23%3D%25%20#f%23%25%20";
        QTest::newRow("encoded address inside a query stays")
                << "https://example.com/share?u=https%3A%2F%2Fx.org%2F&t=a%20b"
                << "https://example.com/share?u=https%3A%2F%2Fx.org%2F&t=a%20b";
        // Even %41 and %2d stay as written, in the case they were written in.
        QTest::newRow("escapes of characters that need none stay")
                << "http://example.com/%7Euser/%41%2d" << "http://example.com/%7Euser/%41%2d";
        // A "%" not followed by two hex digits becomes %25: "100%/" gives "100%25/" and "%zz"
        // gives "%25zz", while the %20 beside them stays.
        QTest::newRow("percent sign that begins no escape, beside one that does")
                << "http://example.com/a%20b/100%/%zz" << "http://example.com/a%20b/100%25/%25zz";
        // Square brackets are escaped everywhere but in the host, where they enclose an IPv6
        // address.
        QTest::newRow("brackets outside the host")
                << "http://example.com/[x]?a=[1]#[f]" << "http://example.com/%5Bx%5D?a=%5B1%5D#%5Bf%5D";
        QTest::newRow("address in brackets as the host stays") << "http://[::1]/x" << "http://[::1]/x";
        // The host ends at the first "/", "?" or "#", whichever comes first.
        QTest::newRow("host followed directly by a query") << "http://example.com?q=x" << "http://example.com?q=x";
        QTest::newRow("host followed directly by a fragment") << "http://example.com#top" << "http://example.com#top";
        QTest::newRow("Japanese host followed directly by a query")
                << QString::fromUtf8("http://例え.jp?q=値#節") << "http://xn--r8jz45g.jp?q=%E5%80%A4#%E7%AF%80";
        // Once the host has ended at "?", a later "/" belongs to the query and stays.
        QTest::newRow("query holding a slash after the host")
                << "http://example.com?u=/a b#f" << "http://example.com?u=/a%20b#f";
        // Only the first "#" starts the fragment; the second is escaped as %23.
        QTest::newRow("second hash is no fragment") << "page.html#a#b" << "page.html#a%23b";
        QTest::newRow("relative name with a blank") << "my file.pdf" << "my%20file.pdf";
        QTest::newRow("fragment alone") << QString::fromUtf8("#節 一") << "#%E7%AF%80%20%E4%B8%80";
        // A mailto address is escaped as any other: its blank becomes %20.
        QTest::newRow("mail address with a blank") << "mailto:a b@example.com" << "mailto:a%20b@example.com";
        // The delimiters and sub-delimiters an address may hold stay as they are.
        QTest::newRow("characters a URL holds stay")
                << "https://example.com/a'b!$&()*+,;=:@~-_.?x=1&y=2#f/?"
                << "https://example.com/a'b!$&()*+,;=:@~-_.?x=1&y=2#f/?";
        // Blanks and tabs at both ends are dropped before encoding; blanks alone, as in the last
        // row, give an empty string.
        QTest::newRow("blanks around are dropped") << "  https://example.com/\t" << "https://example.com/";
        // isFollowable refuses these; the href still names what was written.
        QTest::newRow("blank in the host name, character by character")
                << "http://exa mple.com/a b" << "http://exa%20mple.com/a%20b";
        QTest::newRow("bracket left open in the host, character by character")
                << "http://[::1/x" << "http://%5B::1/x";
        QTest::newRow("web address with no host") << "http://" << "http://";
        QTest::newRow("nothing") << "  " << "";
    }
    void encodedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, encoded);
        QCOMPARE(UrlRules::encoded(address), encoded);
    }

    void percentDecoding()
    {
        // percentDecoded turns UTF-8 escapes back into characters.
        QCOMPARE(UrlRules::percentDecoded(QStringLiteral("%E7%94%BB%E5%83%8F.png")), QStringLiteral("画像.png"));
        // A "+" stays a "+": this is not form decoding.
        QCOMPARE(UrlRules::percentDecoded(QStringLiteral("a%20b+c")), QStringLiteral("a b+c"));
        // decodedPath decodes and drops the fragment unless its second argument is true.
        QCOMPARE(UrlRules::decodedPath(QStringLiteral("my%20notes.md#Part%20one")), QStringLiteral("my notes.md"));
        QCOMPARE(UrlRules::decodedPath(QStringLiteral("my%20notes.md#Part%20one"), true),
                 QStringLiteral("my notes.md#Part one"));
        // Asked to keep the fragment, a "#" with nothing after it is kept as well.
        QCOMPARE(UrlRules::decodedPath(QStringLiteral("a.md#"), true), QStringLiteral("a.md#"));
    }

    // Which findings of a document are shown and which only counted: a
    // line met again is counted; lines of one kind that name other things
    // are each shown, up to a bound past which they are counted.
    void reportDigest_data()
    {
        QTest::addColumn<QStringList>("lines");  // Warnings, in the order found
        QTest::addColumn<QString>("kind");       // the kind the reporter gives, none: read from the line
        QTest::addColumn<QStringList>("told");   // the lines shown, then those that count the rest

        // Two things vary in this line, the quoted chart name and the paragraph number, and
        // neither counts in its kind.
        const QString chart = QStringLiteral("The chart \"Chart %1\" in paragraph %2 is left out of the book: "
                                             "charts are not carried.");
        QStringList charts;
        for (int i = 1; i <= 7; ++i)
            charts << chart.arg(i).arg(i * 3);
        // Seven lines of one kind stay under the bound, so each is shown.
        QTest::newRow("seven charts are seven lines") << charts << QString() << charts;
        QTest::newRow("the same line again is counted")
                << QStringList{chart.arg(1).arg(3), chart.arg(1).arg(3), chart.arg(2).arg(5), chart.arg(1).arg(3)}
                << QString()
                << QStringList{chart.arg(1).arg(3), chart.arg(2).arg(5),
                               QStringLiteral("Repeated 2 more times: ") + chart.arg(1).arg(3)};
        // One repeat is told "once more", not "1 more times".
        QTest::newRow("a line met once more is told so")
                << QStringList{chart.arg(1).arg(3), chart.arg(1).arg(3)} << QString()
                << QStringList{chart.arg(1).arg(3), QStringLiteral("Repeated once more: ") + chart.arg(1).arg(3)};
        const QString picture = QStringLiteral("The picture \"Picture %1\" is left out of the book: EMF pictures are "
                                               "not carried, only JPEG and PNG pictures are.");
        QStringList flood;
        // 5000 lines of one kind: shownPerKind shown whole, the rest counted in one line naming
        // the first line folded, picture shownPerKind + 1.
        for (int i = 1; i <= 5000; ++i)
            flood << picture.arg(i);
        // The line that counts the rest names one of them: the first.
        QTest::newRow("a flood of one kind keeps its first lines whole")
                << flood << QString()
                << flood.mid(0, ReportDigest::shownPerKind)
                           + QStringList{QStringLiteral("And %1 more like it: ").arg(5000 - ReportDigest::shownPerKind)
                                         + picture.arg(ReportDigest::shownPerKind + 1)};
        // The first shownPerKind + 2 pictures with a chart put in at index 50, then picture 7 and
        // the chart again; the row needs shownPerKind to be 50 or more. The chart keeps its place
        // among the pictures shown, picture 7 and the chart are counted as repeats rather than as
        // past the bound, and the two pictures past the bound are folded.
        QStringList mixed = flood.mid(0, ReportDigest::shownPerKind + 2);
        mixed.insert(50, chart.arg(1).arg(3));
        mixed << picture.arg(7) << chart.arg(1).arg(3);
        // take() gives the two Repeated lines before the And-more line here, although the folded
        // pictures were met before either repeat.
        QTest::newRow("a flood beside other findings and lines met again")
                << mixed << QString()
                << flood.mid(0, 50) + QStringList{chart.arg(1).arg(3)} + flood.mid(50, ReportDigest::shownPerKind - 50)
                           + QStringList{QStringLiteral("Repeated once more: ") + picture.arg(7),
                                         QStringLiteral("Repeated once more: ") + chart.arg(1).arg(3),
                                         QStringLiteral("And 2 more like it: ")
                                                 + picture.arg(ReportDigest::shownPerKind + 1)};
        const QString tag = QStringLiteral("The element \"foo\" in paragraph 3 is not known: it is left out of the book with all it holds.");
        // 100000 copies of one line are one shown line and a count of 99999.
        QTest::newRow("a hundred thousand unknown elements are one line and a count")
                << QStringList(QVector<QString>(100000, tag).toList()) << QString()
                << QStringList{tag, QStringLiteral("Repeated 99999 more times: ") + tag};

        // Each kind at its bound is told whole; one line past it is counted.
        const auto kindOfLines = [](const QString& line, int count) {
            // Fills the %1 of a line with 1 to count in turn.
            QStringList lines;
            for (int i = 1; i <= count; ++i)
                lines << line.arg(i);
            return lines;
        };
        const int bound = ReportDigest::shownPerKind;
        // Each template varies only in what the digest leaves out of a kind: a line number, a file
        // path, a web address, a quoted name, a name in corner brackets, a paragraph number.
        const struct {
            const char* name;
            QString line;
        } kinds[] = {
            {"numbers", QStringLiteral("Picture not found in /books/a.md, line %1: gone.png")},
            {"files", QStringLiteral("Picture file not found: /books/fig-%1.png")},
            {"web addresses", QStringLiteral("Image not taken into the book, its alt text is shown instead:"
                                             "http://example.com/%1.png")},
            {"quoted names", QStringLiteral("The chart \"Sales of year X%1\" is left out of the book.")},
            {"names in corner brackets", QString::fromUtf8("図「第%1図」は本に入りません。")},
            {"places in a document", QStringLiteral("The element \"foo\" after paragraph %1 is not known: it is left out of the book with all it holds.")},
        };
        // For each kind, exactly shownPerKind lines are all shown; one more, and that last line is
        // folded and named in "And 1 more like it".
        for (const auto& kind : kinds) {
            const QStringList at_bound = kindOfLines(kind.line, bound);
            QTest::newRow(qPrintable(QStringLiteral("%1 at the bound").arg(QLatin1String(kind.name))))
                    << at_bound << QString() << at_bound;
            const QStringList past = kindOfLines(kind.line, bound + 1);
            QTest::newRow(qPrintable(QStringLiteral("%1 one past the bound").arg(QLatin1String(kind.name))))
                    << past << QString() << at_bound + QStringList{QStringLiteral("And 1 more like it: ") + past.last()};
        }
        // A reporter that makes its lines from one text gives it: lines the
        // reading of lines tells apart are then one kind.
        const QString link = QStringLiteral("Found invalid link: \"go %1\" to #nowhere-%1 (xhtml/p-0001.xhtml)");
        QStringList links;
        // i % 26 picks a letter, so i = 1 gives "b1" and the anchor "#nowhere-b1": a word of a
        // letter joined to digits, which the reading of lines keeps in the kind, so read from the
        // lines each link is a kind of its own. A kind given by the reporter makes them all one.
        for (int i = 1; i <= bound + 1; ++i)
            links << link.arg(QString(QChar('a' + i % 26)) + QString::number(i));
        // Given the template as the kind, the lines are one kind and the one past the bound is
        // folded.
        QTest::newRow("kind given, one past the bound")
                << links << QStringLiteral("Found invalid link: \"%1\" to %2 (xhtml/%3)")
                << links.mid(0, bound) + QStringList{QStringLiteral("And 1 more like it: ") + links.last()};
        const QStringList links_at_bound = links.mid(0, bound);
        QTest::newRow("kind given, at the bound")
                << links_at_bound << QStringLiteral("Found invalid link: \"%1\" to %2 (xhtml/%3)") << links_at_bound;
        QTest::newRow("kind read from the lines, lines of other targets stay apart")
                << links << QString() << links;
        // A kind given still lets a line met again be counted as a repeat, whatever text the kind
        // is.
        QTest::newRow("kind given, the same line again is counted")
                << QStringList{links.at(0), links.at(1), links.at(0)} << QStringLiteral("Found invalid link")
                << QStringList{links.at(0), links.at(1), QStringLiteral("Repeated once more: ") + links.at(0)};
    }
    void reportDigest()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, kind);
        QFETCH(QStringList, told);
        ReportDigest digest;
        QStringList shown;
        QString folded;  // the first line a kind did not show
        for (const QString& line : qAsConst(lines)) {
            // admit returns true for a line to show now; false means counted() describes what took
            // the line instead.
            if (digest.admit(Document::ReportLevel::Warning, line, kind)) {
                shown << line;
                continue;
            }
            // counted().alike is true when the line was folded into its kind past the bound, false
            // when it repeats a line met before. One folded string suffices because no row folds
            // more than one kind.
            if (digest.counted().alike && folded.isEmpty())
                folded = line;
            // What counted it, as it stands.
            QCOMPARE(digest.counted().first, digest.counted().alike ? folded : line);
        }
        // take() hands over what was counted, and ReportDigest::line words each entry as the
        // closing lines the rows expect.
        for (const ReportDigest::Repeat& repeat : digest.take())
            shown << ReportDigest::line(repeat);
        QCOMPARE(shown, told);
        // Taken, the digest starts again.
        QVERIFY(digest.take().isEmpty());
        QVERIFY(digest.admit(Document::ReportLevel::Warning, lines.first(), kind));
    }

    // Which lines are of one kind: what names or locates something (a
    // number, a file, an address, a quoted name, the path to an element)
    // does not count, the words around it do; each rule beside its twin.
    void reportDigestKinds_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("secondLevel");  // the first is a Warning
        QTest::addColumn<bool>("oneKind");
        const int warning = int(Document::ReportLevel::Warning);
        const QString raw = QStringLiteral("Raw HTML in /books/chapter.md, line %1: <font> is left out");
        // Line numbers are left out of the kind.
        QTest::newRow("lines that differ in a line number")
                << raw.arg(5) << raw.arg(1234) << warning << true;
        // The level is part of the kind: the same words as an Error are another kind.
        QTest::newRow("the same line at another level")
                << raw.arg(5) << raw.arg(5) << int(Document::ReportLevel::Error) << false;
        const QString drawing = QStringLiteral("A drawing of %1 pixels is painted at %2 pixels.");
        // A size written as "12000x9000" counts as a number.
        QTest::newRow("sizes written as one word")
                << drawing.arg("12000x9000", "2896x2172") << drawing.arg("9000x12000", "2172x2896") << warning << true;
        // Numbers with a point, a comma or a colon inside are numbers too.
        QTest::newRow("numbers joined by a point, a comma or a colon")
                << drawing.arg("3.5", "1,000") << drawing.arg("12:30", "7") << warning << true;
        const QString shape = QStringLiteral("A shape is drawn without its outline, only its text: %1");
        // Digits joined to letters, after or before them, make a word that counts, so "gear6" and
        // "gear9" are two kinds.
        QTest::newRow("digits joined to a letter are a word of the line")
                << shape.arg("gear6") << shape.arg("gear9") << warning << false;
        QTest::newRow("digits before a letter are a word of the line")
                << shape.arg("3rd") << shape.arg("4th") << warning << false;
        QTest::newRow("other words make another kind")
                << shape.arg("funnel") << shape.arg("chartX") << warning << false;
        const QString missing = QStringLiteral("Picture file not found: %1");
        // Any path naming a file counts as a file, whatever its folders, name or script.
        QTest::newRow("files numbered after a hyphen")
                << missing.arg("/books/fig-1.gif") << missing.arg("/books/fig-2.gif") << warning << true;
        QTest::newRow("files of other names in other folders")
                << missing.arg("/books/01/cover.png") << missing.arg(QString::fromUtf8("/本/第1章/挿絵.png"))
                << warning << true;
        // A backslash path with a drive letter counts as a file, as does a bare name with a
        // suffix.
        QTest::newRow("files named on Windows")
                << missing.arg(QStringLiteral("C:\\books\\chapter01\\1.png")) << missing.arg("image-0002.png")
                << warning << true;
        // A word ending in a point with nothing after it names no file and counts as a word.
        QTest::newRow("a word with a point that names no file is a word")
                << missing.arg("version.") << missing.arg("nothing.") << warning << false;
        QTest::newRow("web addresses") << missing.arg("http://example.com/a.png")
                                       << missing.arg("https://example.org/b?x=1") << warning << true;
        const QString chart = QStringLiteral("The chart %1 is left out of the book.");
        // Names in straight quotes or in corner brackets are left out of the kind.
        QTest::newRow("names in quotes") << chart.arg("\"Sales\"") << chart.arg("\"Costs of 2020\"") << warning << true;
        QTest::newRow("names in corner brackets")
                << chart.arg(QString::fromUtf8("「売上」")) << chart.arg(QString::fromUtf8("「費用」")) << warning << true;
        // A quote never closed makes no quoted name; the words after it count.
        QTest::newRow("a quote never closed is a word")
                << chart.arg("\"Sales") << chart.arg("\"Costs") << warning << false;
        QTest::newRow("unquoted names are words") << chart.arg("Sales") << chart.arg("Costs") << warning << false;
        const QString element = QStringLiteral("The element \"%1\" %2 is not known: it is left out of the book with all it holds.");
        QTest::newRow("unknown elements of other names in other places")
                << element.arg("foo", "after paragraph 3") << element.arg("p2", "after paragraph 94") << warning << true;
        // The words around the place, "in" against "after", count even though the paragraph number
        // does not.
        QTest::newRow("unknown elements in and after a paragraph")
                << element.arg("foo", "in paragraph 3") << element.arg("foo", "after paragraph 3") << warning << false;
    }
    void reportDigestKinds()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, secondLevel);
        QFETCH(bool, oneKind);
        const auto level = Document::ReportLevel(secondLevel);
        // Two lines are one kind exactly when kindOf gives equal values; the first is always a
        // Warning, the second at the row's level.
        QCOMPARE(ReportDigest::kindOf(Document::ReportLevel::Warning, first) == ReportDigest::kindOf(level, second),
                 oneKind);
        // A kind at its bound takes no line of its own kind more, and any of another.
        ReportDigest digest;
        // Each line gets " i" appended: a number, left out of its kind, that keeps the lines
        // distinct so none is counted as a repeat.
        for (int i = 0; i < ReportDigest::shownPerKind; ++i)
            QVERIFY(digest.admit(Document::ReportLevel::Warning, first + QStringLiteral(" %1").arg(i)));
        // At the bound, a further line of the same kind is refused and a line of another kind
        // admitted.
        QCOMPARE(digest.admit(level, second + QStringLiteral(" %1").arg(ReportDigest::shownPerKind)), !oneKind);
    }

    void resources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");  // a picture format, "text", "byte", "GIF", "cut", "folder" or "none"
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("why");  // part of the reason a refusal gives
        // Verdicts go into the table as ints.
        const int accepted = int(BookResource::Verdict::Accepted);
        const int not_carried = int(BookResource::Verdict::NotCarried);
        QTest::newRow("png") << "a.png" << "PNG" << accepted << "image/png" << "png" << "";
        QTest::newRow("jpeg with an upper-case name") << "a.JPG" << "JPEG" << accepted << "image/jpeg" << "jpg" << "";
        QTest::newRow("jpeg keeps the jpeg suffix") << "a.jpeg" << "JPEG" << accepted << "image/jpeg" << "jpeg" << "";
        // The content decides the type: a JPEG named .png is image/jpeg with suffix jpg, the
        // suffix a .JPG name also gets.
        QTest::newRow("jpeg under a png name takes its real type")
            << "a.png" << "JPEG" << accepted << "image/jpeg" << "jpg" << "";
        // A PNG under a name of another kind is carried as a PNG.
        QTest::newRow("png under a name of another kind") << "a.emf" << "PNG" << accepted << "image/png" << "png" << "";
        // BMP and GIF are readable but not carried; the reason names what the file is.
        QTest::newRow("bitmap is not carried, and the reason names its kind")
            << "a.png" << "BMP" << not_carried << "" << "" << "a BMP picture, and only JPEG and PNG pictures are carried";
        QTest::newRow("gif is not carried, and the reason names its kind")
            << "a.gif" << "GIF" << not_carried << "" << "" << "a GIF picture, and only JPEG and PNG pictures are carried";
        // No picture at all is as broken as a damaged one, whatever its name.
        QTest::newRow("text is no picture, and is refused") << "a.png" << "text" << int(BookResource::Verdict::Unreadable)
                                                            << "" << "" << "neither a JPEG nor a PNG picture";
        QTest::newRow("one byte named as a photo is no picture, and is refused")
            << "photo.jpg" << "byte" << int(BookResource::Verdict::Unreadable) << "" << ""
            << "neither a JPEG nor a PNG picture";
        QTest::newRow("jpeg broken inside its header")
            << "a.jpg" << "cut" << int(BookResource::Verdict::Unreadable) << "" << "" << "cut off";
        // Checked at an eighth of its size, a JPEG must still be one the decoder can read.
        QTest::newRow("jpeg whose scan names a Huffman table it lacks")
            << "a.jpg" << "notable" << int(BookResource::Verdict::Unreadable) << "" << ""
            << "the JPEG decoder cannot read it: Huffman table 0x03 was not defined";
        QTest::newRow("missing file") << "a.png" << "none" << int(BookResource::Verdict::Missing) << "" << ""
                                      << "no file there";
        QTest::newRow("folder") << "a.png" << "folder" << int(BookResource::Verdict::Missing) << "" << ""
                                << "no file there";
    }
    void resources()
    {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(int, verdict);
        QFETCH(QString, mediaType);
        QFETCH(QString, suffix);
        QFETCH(QString, why);
        // Each row writes its file under a fresh temporary folder, so no row sees another's file.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The same gradient jpegOf draws; the rows that save a picture save this one, and accepted
        // rows expect its 64x48 as their size.
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
        }
        // A folder at the path is judged Missing, as no file would be.
        if (content == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (content == QLatin1String("GIF")) {
            // A 1x1 GIF: Qt reads GIF but does not write it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromHex("474946383961010001008000000000ffffff21f90401000000002c000000000100"
                                           "0100000202440100003b"));
        } else if (content == QLatin1String("notable")) {
            QVERIFY(image.save(path, "JPEG"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            // The scan header: length, component count, then per component its
            // id and table numbers; table 3 is never defined.
            const int scan = bytes.indexOf("\xFF\xDA");
            QVERIFY(scan > 0);
            const int components = quint8(bytes.at(scan + 4));
            for (int i = 0; i < components; ++i)
                bytes[scan + 6 + 2 * i] = char(0x33);
            QVERIFY(file.seek(0));
            QCOMPARE(file.write(bytes), qint64(bytes.size()));
        } else if (content == QLatin1String("byte")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("x"), qint64(1));
        } else if (content == QLatin1String("text") || content == QLatin1String("cut")) {
            // For "text" the check stops at its first operand and no JPEG is saved; for "cut" a
            // JPEG is saved first and then cut down to 100 bytes.
            QVERIFY(content == QLatin1String("text") || image.save(path, "JPEG"));
            QFile file(path);
            if (content == QLatin1String("text")) {
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not a picture\n");
            } else {
                // Inside its quantization tables.
                QVERIFY(file.resize(100));
            }
        } else if (content != QLatin1String("none")) {
            // The remaining rows are saved in the Qt format of that name: PNG, JPEG or BMP.
            QVERIFY(image.save(path, content.toLatin1().constData()));
        }
        // The one-path check; the calls to pictures() below must agree with it.
        const BookResource resource = BookResource::picture(path);
        QCOMPARE(int(resource.verdict), verdict);
        QCOMPARE(resource.kind, BookResource::Kind::Picture);
        QCOMPARE(resource.media_type, mediaType);
        QCOMPARE(resource.suffix, suffix);
        // Every refusal says why; an accepted picture has nothing to say.
        QVERIFY2(why.isEmpty() ? resource.why.isEmpty() : resource.why.contains(why), qPrintable(resource.why));
        // refusalReason wraps why in " (...)", leading blank included, and is empty for an
        // accepted picture.
        QCOMPARE(resource.refusalReason(), why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(resource.why));
        QCOMPARE(resource.repaired, QString());
        // The size the header declares, which picture pages take without
        // opening the file again.
        const QSize size = verdict == int(BookResource::Verdict::Accepted) ? image.size() : QSize();
        // A refused picture carries no size.
        QCOMPARE(resource.size, size);
        // Checked many at once on worker threads, the verdict is the same.
        const QHash<QString, BookResource> together = BookResource::pictures({path, path});
        QCOMPARE(together.size(), 1);
        QCOMPARE(int(together.value(path).verdict), verdict);
        QCOMPARE(together.value(path).media_type, mediaType);
        QCOMPARE(together.value(path).suffix, suffix);
        QCOMPARE(together.value(path).size, size);
        QCOMPARE(together.value(path).why, resource.why);
        // And on a pool that lives on, whose threads reuse what earlier
        // pictures left in their blocks; each verdict is handed over once.
        QHash<QString, int> handed;
        QMutex handed_lock;
        // handed is written under handed_lock, so calls of the callback from more than one thread
        // cannot interleave on the hash.
        const QHash<QString, BookResource> shared = BookResource::pictures(
                {path}, &sharedPool(), [&](const QString& checked, const BookResource& resource) {
                    QMutexLocker locker(&handed_lock);
                    // +1 for a verdict that agrees with the fresh-thread result, +100 for one that
                    // does not, so {path: 1} proves exactly one call with the right verdict.
                    handed[checked] += resource.verdict == together.value(path).verdict ? 1 : 100;
                });
        QCOMPARE(int(shared.value(path).verdict), verdict);
        QCOMPARE(shared.value(path).size, size);
        QCOMPARE(handed, (QHash<QString, int>{{path, 1}}));
    }

    // A PNG is proved whole without its pixels; the decoder is the judge of
    // what whole means, so each row asks it too: what it shows is carried,
    // with a note where it passes over a fault, and what it refuses is not.
    void pngPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("why");       // part of the reason a refusal gives, or empty
        QTest::addColumn<QString>("repaired");  // part of the note on what is passed over, or empty
        // 37x23 8-bit RGB, colour type 2: 23 rows of 1 + 111 bytes, 2576 in all.
        const QByteArray rgb = pngHeader(37, 23, 8, 2, 0);
        const QByteArray rows = rgbRows(37, 23);
        // Split into IDAT chunks of 100 bytes, so that faults can fall inside a later chunk.
        const QByteArray whole = pngFile(rgb, zlibOf(rows), 100);
        // Keyword, NUL, text: a tEXt chunk of seven bytes.
        const QByteArray text = pngChunk("tEXt", QByteArray("Title\0x", 7));
        QTest::newRow("whole png in many image chunks") << whole << true << "" << "";
        QByteArray cut = whole;
        // Thirty bytes off the end take the 12-byte IEND and 18 bytes of the last IDAT.
        cut.chop(30);
        QTest::newRow("png cut off in its image data") << cut << false << "cut off" << "";
        // Exactly the IEND chunk taken off.
        QTest::newRow("png without its end chunk") << whole.left(whole.size() - 12) << false << "cut off" << "";
        QByteArray bad_crc = whole;
        // Twenty bytes past "IDAT" is byte 16 of the first chunk's data; XOR with 0x55 changes it,
        // so the chunk's CRC no longer matches.
        bad_crc[whole.indexOf("IDAT") + 20] = char(bad_crc.at(whole.indexOf("IDAT") + 20) ^ 0x55);
        QTest::newRow("png whose image data has a wrong CRC") << bad_crc << false << "wrong CRC" << "";
        // pngChunk with its third argument set gives a chunk the check reads as having a wrong
        // CRC; in an ancillary chunk that is passed over with a note.
        QTest::newRow("png whose ancillary chunk has a wrong CRC")
            << pngFile(rgb, zlibOf(rows), 1 << 20, pngChunk("tEXt", QByteArray("Title\0x", 7), true)) << true << ""
            << "a damaged tEXt chunk";
        QTest::newRow("png whose image data inflates short")
            << pngFile(rgb, zlibOf(rows.left(rows.size() - 3 * 37 - 1))) << false << "less image data" << "";
        QTest::newRow("png whose image data inflates long")
            << pngFile(rgb, zlibOf(rows + rgbRows(37, 1))) << true << "" << "more image data than the header promises";
        QTest::newRow("png padded after the end of its image data")
            << pngFile(rgb, zlibOf(rows) + QByteArray(4, '\0')) << true << "" << "data after the end of its image data";
        QTest::newRow("png with a further image chunk after its image data")
            << pngFile(rgb, zlibOf(rows)).chopped(12) + pngChunk("IDAT", QByteArray(4, '\0'))
                   + pngChunk("IEND", QByteArray())
            << true << "" << "data after the end of its image data";
        QTest::newRow("png with image data after another chunk once its rows are whole")
            << pngFile(rgb, zlibOf(rows) + zlibOf("xyz"), zlibOf(rows).size(), QByteArray(), text) << true << ""
            << "data after the end of its image data";
        QTest::newRow("png whose image data checksum is wrong")
            << pngFile(rgb, zlibOf(rows).chopped(4) + QByteArray(4, '\0')) << false << "does not inflate" << "";
        QTest::newRow("png whose image data stream never ends")
            << pngFile(rgb, zlibOf(rows).chopped(4)) << false << "less image data" << "";
        QTest::newRow("png with a row of no known filter") << pngFile(rgb, zlibOf(rgbRows(37, 23, 5))) << false
                                                           << "no known filter" << "";
        QTest::newRow("png whose image data is no zlib stream") << pngFile(rgb, rows) << false << "does not inflate"
                                                                << "";
        // An empty stream makes no IDAT chunk.
        QTest::newRow("png without image data") << pngFile(rgb, QByteArray()) << false << "no image data" << "";
        const QByteArray palette_header = pngHeader(10, 10, 8, 3, 0);
        // 10x10 at 8 bits of palette index: 10 rows of 1 + 10 bytes.
        const QByteArray palette_rows = zlibOf(QByteArray(110, '\0'));
        QTest::newRow("png of a palette without one") << pngFile(palette_header, palette_rows) << false << "no palette"
                                                      << "";
        QTest::newRow("png with a depth its colour type cannot have")
            << pngFile(pngHeader(37, 23, 4, 2, 0), zlibOf(rows)) << false << "no valid kind" << "";
        QTest::newRow("png of a palette")
            << pngFile(palette_header, palette_rows, 1 << 20, pngChunk("PLTE", QByteArray(6, '\x7f'))) << true << ""
            << "";
        // A palette holds at most 256 colours, whatever the depth indexes.
        QTest::newRow("png of a full palette of 256 colours")
            << pngFile(palette_header, palette_rows, 1 << 20, pngChunk("PLTE", QByteArray(3 * 256, '\x7f'))) << true
            << "" << "";
        QTest::newRow("png whose palette has 257 colours")
            << pngFile(palette_header, palette_rows, 1 << 20, pngChunk("PLTE", QByteArray(3 * 257, '\x7f'))) << false
            << "no valid length" << "";
        // 13 pixels at 2 bits are 26 bits, rounded up to 4 bytes a row; only four indexes can be
        // used, yet 256 entries are allowed.
        QTest::newRow("png of two bits a pixel with a full palette of 256 colours")
            << pngFile(pngHeader(13, 5, 2, 3, 0), zlibOf(QByteArray(5 * (1 + 4), '\0')), 1 << 20,
                       pngChunk("PLTE", QByteArray(3 * 256, '\x7f')))
            << true << "" << "";
        QTest::newRow("png of an empty palette")
            << pngFile(palette_header, palette_rows, 1 << 20, pngChunk("PLTE", QByteArray())) << false
            << "an empty palette" << "";
        // An empty palette is refused even where the colour type needs none.
        QTest::newRow("truecolour png with an empty palette")
            << pngFile(rgb, zlibOf(rows), 1 << 20, pngChunk("PLTE", QByteArray())) << false << "an empty palette" << "";
        QTest::newRow("png whose palette is given twice")
            << pngFile(palette_header, palette_rows, 1 << 20,
                       pngChunk("PLTE", QByteArray(6, '\x7f')) + pngChunk("PLTE", QByteArray(6, '\x7f')))
            << false << "a palette given twice" << "";
        // Seven bytes are no whole number of three-byte entries: a palette picture is refused for
        // it, while a truecolour one, whose palette only suggests colours, is carried without a
        // note.
        QTest::newRow("png whose palette is of no valid length")
            << pngFile(palette_header, palette_rows, 1 << 20, pngChunk("PLTE", QByteArray(7, '\x7f'))) << false
            << "no valid length" << "";
        QTest::newRow("truecolour png whose suggested palette is of no valid length")
            << pngFile(rgb, zlibOf(rows), 1 << 20, pngChunk("PLTE", QByteArray(7, '\x7f'))) << true << "" << "";
        // A suggested palette after the image data is passed over in truecolour, with no note.
        QTest::newRow("truecolour png with a palette after its image data")
            << pngFile(rgb, zlibOf(rows), 1 << 20, QByteArray()).chopped(12) + pngChunk("PLTE", QByteArray(6, '\x7f'))
                   + pngChunk("IEND", QByteArray())
            << true << "" << "";
        QTest::newRow("png of two bits a pixel, rows not whole bytes")
            << pngFile(pngHeader(13, 5, 2, 0, 0), zlibOf(QByteArray(5 * (1 + 4), '\0'))) << true << "" << "";
        // Interlaced 37x23 as seven passes of rows, the stream split into IDAT chunks of 64 bytes.
        QTest::newRow("interlaced png") << pngFile(pngHeader(37, 23, 8, 2, 1), zlibOf(adam7Rows(37, 23, 3)), 64) << true
                                        << "" << "";
        // 3x2 is smaller than the 8x8 step, so some passes hold no rows; 16-bit RGBA (colour type
        // 6) is 8 bytes a pixel.
        QTest::newRow("interlaced png smaller than a pass's step, 16 bits a channel")
            << pngFile(pngHeader(3, 2, 16, 6, 1), zlibOf(adam7Rows(3, 2, 8))) << true << "" << "";
        // Adam7 needs a filter byte for each row of each pass, more than the 23 of plain rows, so
        // plain rows fall short.
        QTest::newRow("interlaced png read as if not interlaced")
            << pngFile(pngHeader(37, 23, 8, 2, 1), zlibOf(rows)) << false << "less image data" << "";
        // With 100-byte chunks, a tEXt chunk between them breaks the rows' stream, which is
        // refused, unlike the row above where the rows were whole before the other chunk.
        QTest::newRow("image data split by another chunk")
            << pngFile(rgb, zlibOf(rows), 100, QByteArray(), text) << false << "image data split apart" << "";
        // Image data of more than 32 MiB is streamed, not inflated whole.
        const QByteArray large = pngHeader(6000, 6000, 8, 0, 0);
        // 6000x6000 8-bit grey: 6000 rows of 6001 bytes, 36,006,000 in all, past 32 MiB
        // (33,554,432), so these rows take the streaming path.
        const QByteArray large_rows(6000 * 6001, '\0');
        QTest::newRow("large png streamed") << pngFile(large, zlibOf(large_rows), 8192) << true << "" << "";
        QTest::newRow("large png streamed inflates short")
            << pngFile(large, zlibOf(large_rows.left(large_rows.size() - 6001))) << false << "less image data" << "";
        QTest::newRow("large png streamed inflates long")
            << pngFile(large, zlibOf(large_rows + QByteArray(6001, '\0'))) << true << ""
            << "more image data than the header promises";
        QByteArray bad_row = large_rows;
        // Byte 6001 * 5000 is the filter byte of row 5000, deep in the stream; 7 is no known
        // filter.
        bad_row[6001 * 5000] = '\x07';
        QTest::newRow("large png streamed with a row of no known filter")
            << pngFile(large, zlibOf(bad_row)) << false << "no known filter" << "";
        // 1000001 pixels at one bit are 125,001 bytes a row, plus the filter byte; the picture is
        // one row high.
        QTest::newRow("png with a side longer than the decoder takes")
            << pngFile(pngHeader(1000001, 1, 1, 0, 0), zlibOf(QByteArray(1 + 125001, '\0'))) << false
            << "longer than a million pixels" << "";
        // 72 megapixels: more than one decode may make, far less than the bound.
        QTest::newRow("png of a 9000x8000 scan is carried")
            << pngFile(pngHeader(9000, 8000, 1, 0, 0), zlibOf(QByteArray(8000 * 1126, '\0'))) << true << "" << "";
        // 20000x15000 is 300,000,000 pixels, "300.0" megapixels; only the header is made. In the
        // 9000x8000 row above, one bit a pixel is 1125 bytes plus the filter byte a row.
        QTest::newRow("png past the pixel bound is refused as too large by its header")
            << pictureClaiming("PNG", QSize(20000, 15000)) << false << pastTheBound(20000, 15000, "300.0") << "";
        // One bit a pixel of one grey: 2^28 pixels in a few hundred KiB.
        QTest::newRow("png of 16384x16384, at the bound, is carried")
            << pngFile(pngHeader(16384, 16384, 1, 0, 0), zlibOf(QByteArray(16384 * 2049, '\0'))) << true << "" << "";
        // At the bound, 16384 pixels at one bit are 2048 bytes plus the filter byte a row; one row
        // more is 268,451,840 pixels, "268.5".
        QTest::newRow("png one row past the bound is refused as too large by its header")
            << pngFile(pngHeader(16384, 16385, 1, 0, 0), zlibOf(QByteArray(16385 * 2049, '\0'))) << false
            << pastTheBound(16384, 16385, "268.5") << "";
        // Qt's reader knows a PNG by its signature alone: one whose signature
        // lost a bit, or whose line ends a transfer as text changed, is a
        // damaged PNG, refused as one on every road.
        QByteArray lost_bit = whole;
        // 0x89 loses its top bit and becomes 0x09.
        lost_bit[0] = char(0x09);
        QTest::newRow("png whose signature lost a bit") << lost_bit << false << "a damaged PNG signature" << "";
        QByteArray lower_case = whole;
        // The "G" of the signature in lower case.
        lower_case[3] = 'g';
        QTest::newRow("png whose signature has a letter in lower case")
            << lower_case << false << "a damaged PNG signature" << "";
        // Each line end of the signature gains a carriage return.
        QTest::newRow("png whose line ends became CR LF")
            << QByteArray(whole).replace("\r\n\x1a\n", "\r\r\n\x1a\r\n") << false << "a damaged PNG signature" << "";
        // Such a transfer changes every such byte of the file, the header's
        // length (13, a carriage return) too; libpng knows the PNG by its
        // first four bytes and calls it corrupted by ASCII conversion.
        QTest::newRow("png whose CR LF became LF") << QByteArray(whole).replace("\r\n", "\n") << false
                                                   << "a damaged PNG signature" << "";
        QTest::newRow("png whose carriage returns became line feeds")
            << QByteArray(whole).replace('\r', '\n') << false << "a damaged PNG signature" << "";
        QTest::newRow("png whose carriage returns became CR LF")
            << QByteArray(whole).replace("\r", "\r\n") << false << "a damaged PNG signature" << "";
        // The header chunk a byte or two off where it stands after the
        // signature, four bytes off at most either way, tells a damaged
        // signature; farther, the bytes are no PNG.
        const QByteArray unsigned_png = whole.mid(8);
        // The file from its IHDR length on, signature left off. Four bytes put IHDR four early;
        // three, five early, past the four either way that still tell a damaged signature; twelve
        // put it four late and thirteen five.
        QTest::newRow("png header four bytes in, where a signature of four bytes was cut")
            << QByteArray("abcd") + unsigned_png << false << "a damaged PNG signature" << "";
        QTest::newRow("png header three bytes in is no png") << QByteArray("abc") + unsigned_png << false
                                                              << "neither a JPEG nor a PNG picture" << "";
        QTest::newRow("png header twelve bytes in, where a signature of twelve was")
            << QByteArray("abcdefghijkl") + unsigned_png << false << "a damaged PNG signature" << "";
        QTest::newRow("png header thirteen bytes in is no png") << QByteArray("abcdefghijklm") + unsigned_png << false
                                                                 << "neither a JPEG nor a PNG picture" << "";
        // The length and type of an IHDR chunk, but far past where a signature of eight bytes
        // would leave them.
        QTest::newRow("text that names a png chunk far from its start is no damaged png")
            << QByteArray("not a picture, though it says ").append(QByteArray("\0\0\0\x0dIHDR", 8)) << false
            << "neither a JPEG nor a PNG picture" << "";
    }
    void pngPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QString, why);
        QFETCH(QString, repaired);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        // A TooLarge row is known by the words "scale it down" in its reason, which pastTheBound
        // puts there.
        const bool too_large = why.contains(QLatin1String("scale it down"));
        // Carried exactly when Qt's decoder shows it; past the pixel bound it
        // is never asked.
        if (!too_large && !tooLargeToShowHere(bytes))
            QCOMPARE(!QImage::fromData(bytes).isNull(), accepted);
        const BookResource resource = BookResource::picture(path);
        QCOMPARE(resource.verdict, accepted    ? BookResource::Verdict::Accepted
                                   : too_large ? BookResource::Verdict::TooLarge
                                               : BookResource::Verdict::Unreadable);
        // Only an accepted PNG gets image/png.
        QCOMPARE(resource.media_type, accepted ? QStringLiteral("image/png") : QString());
        QVERIFY2(why.isEmpty() ? resource.why.isEmpty() : resource.why.contains(why), qPrintable(resource.why));
        QVERIFY2(repaired.isEmpty() ? resource.repaired.isEmpty() : resource.repaired.contains(repaired),
                 qPrintable(resource.repaired));
        // Fresh threads and the shared pool must agree with the single check, repair notes
        // included for the fresh threads.
        const BookResource together = BookResource::pictures({path}).value(path);
        QCOMPARE(together.verdict, resource.verdict);
        QCOMPARE(together.repaired, resource.repaired);
        QCOMPARE(BookResource::pictures({path}, &sharedPool()).value(path).verdict, resource.verdict);
        // An accepted PNG's size is the one Qt's reader gets from its header.
        QCOMPARE(resource.size, accepted ? QImageReader(path).size() : QSize());
    }

    // A PNG is checked as it is read, from its start: its header judged
    // before anything more is read, its file read through a small block
    // unless it is small enough to gather whole, and what it holds held
    // within the checks' room.
    void pngReadInOrder_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("whole");        // what it declares decodes
        QTest::addColumn<quint64>("read");      // bytes of the file read; 0: all of them
        QTest::addColumn<quint64>("mostHeld");  // what the check holds at most
        const QByteArray rgb = pngHeader(37, 23, 8, 2, 0);
        // The stream of the small rows serves both whole rows; in the first row the 4 MiB of zeros
        // after the header are never read and nothing is held. In the second, 33 MiB of zeros
        // follow the stream inside IDAT chunks of 16 MiB: the whole file is read while at most 512
        // KiB is held.
        const QByteArray stream = zlibOf(rgbRows(37, 23));
        // Signature, then the header chunk: 8 + 25 bytes.
        QTest::newRow("png past the pixel bound is judged by its header alone")
            << pictureClaiming("PNG", QSize(20000, 15000)) + QByteArray(4 << 20, '\0') << false << quint64(33)
            << quint64(0);
        // Its rows are small, its file 33 MiB: more than is gathered whole.
        QTest::newRow("png of a large file is read through a small block")
            << pngFile(rgb, stream + QByteArray(33 << 20, '\0'), 1 << 24) << true << quint64(0)
            << quint64(512 * 1024);
        // A small file is gathered whole: at most 256 KiB and two blocks of 4096 bytes held.
        QTest::newRow("small png is gathered whole, its rows and its file held")
            << pngFile(rgb, stream) << true << quint64(0) << quint64(256 * 1024 + 2 * 4096);
    }
    void pngReadInOrder()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, whole);
        QFETCH(quint64, read);
        QFETCH(quint64, mostHeld);
        QTemporaryDir dir;
        // written gives an empty path on a failed write, which the next line catches.
        const QString path = written(dir, QStringLiteral("a.png"), bytes);
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        PngCheck::Scratch scratch;
        // The peak is reset just before the one check, so it measures that check alone.
        PictureLimit::resetHeldPeak();
        const PngCheck::Verdict verdict = PngCheck::check(file, scratch);
        QCOMPARE(verdict.fault.isEmpty(), whole);
        // A read of 0 in a row stands for the file's whole length.
        QCOMPARE(verdict.read, read == 0 ? quint64(bytes.size()) : read);
        QVERIFY2(verdict.held <= mostHeld, qPrintable(QString::number(verdict.held)));
        // The peak counts whole KiB: 1500 bytes held gives 2048, none held gives 0.
        QCOMPARE(PictureLimit::heldPeak(), (verdict.held + 1023) / 1024 * 1024);
    }

    // A JPEG is decoded at an eighth of its size; what the decoder shows is
    // carried, with a note where it passes over a fault.
    void jpegPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("repaired");
        const QByteArray baseline = jpegOf(false);
        const QByteArray progressive = jpegOf(true);
        QTest::newRow("baseline jpeg") << baseline << true << "" << "";
        QTest::newRow("progressive jpeg") << progressive << true << "" << "";
        // FF DB opens the first quantization table segment; the three stray bytes go just before
        // it.
        const int tables = baseline.indexOf("\xFF\xDB");
        QTest::newRow("jpeg with stray bytes between its segments")
            << QByteArray(baseline).insert(tables, QByteArray("\x00\x11\x22", 3)) << true << ""
            << "stray bytes between its segments";
        // Bytes after a scan's coded data cannot be told from it without
        // decoding: carried, with nothing to say.
        const int later_tables = progressive.indexOf("\xFF\xC4", progressive.indexOf("\xFF\xDA"));
        // The first FF C4 after the first FF DA: a Huffman table segment between two scans of the
        // progressive file.
        QTest::newRow("progressive jpeg with stray bytes after a scan's coded data")
            << QByteArray(progressive).insert(later_tables, "abc") << true << "" << "";
        // Two bytes off the end take the FF D9 end marker; forty, in the next row, take some coded
        // data too; both are carried with a note.
        QTest::newRow("jpeg cut off before its end marker") << baseline.chopped(2) << true << ""
                                                            << "cut off before its end";
        QTest::newRow("jpeg cut off in its coded data") << baseline.chopped(40) << true << "" << "cut off before its end";
        // Keeps 60 bytes from the last scan's marker on.
        QTest::newRow("progressive jpeg cut off in its last scan")
            << progressive.left(progressive.lastIndexOf("\xFF\xDA") + 60) << true << "" << "cut off before its end";
        QTest::newRow("jpeg with bytes after its end marker") << baseline + "trailing" << true << "" << "";
        // Everything from the first scan on is gone: nothing to decode, so refused.
        QTest::newRow("jpeg cut off before its first scan") << baseline.left(baseline.indexOf("\xFF\xDA")) << false
                                                            << "cut off" << "";
        // Photos and scans as cameras and scanners make them, of one grey so
        // that the files stay small.
        QTest::newRow("jpeg photo of 10000x6800 is carried") << greyJpeg(QSize(10000, 6800)) << true << "" << "";
        QTest::newRow("jpeg scan of an A4 page at 1200 dpi is carried")
            << greyJpeg(QSize(9921, 14031)) << true << "" << "";
        QTest::newRow("jpeg of 16384x16384, at the bound, is carried") << greyJpeg(QSize(16384, 16384)) << true << ""
                                                                       << "";
        QTest::newRow("jpeg one row past the bound is refused as too large by its header")
            << pictureClaiming("JPEG", QSize(16384, 16385)) << false << pastTheBound(16384, 16385, "268.5") << "";
        // 60000x60000 is 3,600,000,000 pixels, "3600.0".
        QTest::newRow("jpeg claiming 60000x60000 is refused as too large by its header")
            << pictureClaiming("JPEG", QSize(60000, 60000)) << false << pastTheBound(60000, 60000, "3600.0") << "";
        // 49157x27397 is 1,346,754,329 pixels, "1346.8".
        QTest::newRow("progressive jpeg of 613 bytes claiming 49157x27397 is refused as too large by its header")
            << jpegClaiming(progressive, QSize(49157, 27397)) << false << pastTheBound(49157, 27397, "1346.8") << "";
        // What the decoder passes over where the walk of the segments sees
        // nothing: told in its own words.
        QByteArray revision = baseline;
        // The byte after "JFIF\0" is the major revision; 2 there gives the decoder's warning of
        // revision 2.01, the minor byte left as it was.
        revision[revision.indexOf(QByteArray("JFIF\0", 5)) + 5] = char(2);
        QTest::newRow("jpeg whose decoder warns where its segments show nothing")
            << revision << true << "" << "its decoder says: Warning: unknown JFIF revision number 2.01";
        const QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
        // A colour profile 100 bytes short, in one segment before the frame header.
        QTest::newRow("jpeg whose colour profile the decoder passes over")
            << jpegAroundFrame(baseline, jpegProfileSegment(1, 1, profile.chopped(100)), QByteArray()) << true << ""
            << "its decoder says: qt.gui.icc: ";
        // The EPUB checker's decoder refuses colour profile segments that do
        // not make one profile, where Qt's joins what it finds.
        QTest::newRow("jpeg whose colour profile follows its frame header")
            << jpegAroundFrame(baseline, QByteArray(), jpegProfileSegment(1, 1, profile)) << true << "" << "";
        // Two segments numbered 0 and 1 that together hold the whole profile are carried as well.
        QTest::newRow("jpeg whose colour profile is in segments numbered from 0")
            << jpegAroundFrame(baseline, jpegProfileSegment(0, 2, profile.left(300)), jpegProfileSegment(1, 2, profile.mid(300)))
            << true << "" << "";
        const QString checkers = QStringLiteral("colour profile segments that do not make one profile, which EPUB "
                                                "checkers refuse");
        // A profile before the frame and another after it do not make one profile.
        QTest::newRow("jpeg whose colour profile is given before its frame and again after it")
            << jpegAroundFrame(baseline, jpegProfileSegment(1, 1, profile), jpegProfileSegment(1, 1, QByteArray("profile")))
            << false << checkers << "";
        // A segment that says it is 1 of 2, with the second never given.
        QTest::newRow("jpeg whose colour profile of two segments lacks one")
            << jpegAroundFrame(baseline, jpegProfileSegment(1, 2, profile), QByteArray()) << false << checkers << "";
    }
    void jpegPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QString, why);
        QFETCH(QString, repaired);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        // Rows refused as past the bound are known by "scale it down".
        const bool too_large = why.contains(QLatin1String("scale it down"));
        // Carried exactly when Qt's decoder shows it; past the pixel bound it
        // is never asked, and what the EPUB checker refuses is not carried.
        if (!too_large && !tooLargeToShowHere(bytes) && !why.contains(QLatin1String("EPUB checkers")))
            QCOMPARE(!QImage::fromData(bytes).isNull(), accepted);
        const BookResource resource = BookResource::picture(path);
        QCOMPARE(resource.verdict, accepted    ? BookResource::Verdict::Accepted
                                   : too_large ? BookResource::Verdict::TooLarge
                                               : BookResource::Verdict::Unreadable);
        QCOMPARE(resource.media_type, accepted ? QStringLiteral("image/jpeg") : QString());
        QVERIFY2(why.isEmpty() ? resource.why.isEmpty() : resource.why.contains(why), qPrintable(resource.why));
        QVERIFY2(repaired.isEmpty() ? resource.repaired.isEmpty() : resource.repaired.contains(repaired),
                 qPrintable(resource.repaired));
        // Refused by its header, nothing was held to decode it, and the one
        // report every road gives says so.
        if (too_large) {
            QCOMPARE(resource.decode_bytes, quint64(0));
            // refusal words the report: for TooLarge it puts its own text in place of the template
            // given, naming the file and the reason in brackets.
            QCOMPARE(resource.refusal(QStringLiteral("big.jpg"), QStringLiteral("Unreadable image file: %1")),
                     QStringLiteral("Image file too large for a book: big.jpg (%1)").arg(why));
        }
        // Every row here is decoded in its check, so the note of a picture left undecoded stays
        // empty.
        QCOMPARE(resource.unchecked, QString());
        // The shared pool must agree with the single check.
        const BookResource together = BookResource::pictures({path}, &sharedPool()).value(path);
        QCOMPARE(together.verdict, resource.verdict);
        QCOMPARE(together.repaired, resource.repaired);
        // An accepted JPEG's size is what Qt's reader gets from its header.
        QCOMPARE(resource.size, accepted ? QImageReader(path).size() : QSize());
    }

    // What a check holds for its decoder, and how much all checks hold at
    // once: a progressive JPEG keeps its coefficients whole. One whose
    // coefficients pass what the checks may hold is checked without its
    // pixels, and one past the bound is refused before anything is held.
    void decodeHeld_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<quint64>("least");     // the decoder holds at least this
        QTest::addColumn<quint64>("most");      // and the check counts no more
        QTest::addColumn<QString>("unchecked"); // what the note of a picture not decoded says
        QTest::addColumn<QString>("why");       // what a refusal says
        const QByteArray progressive = jpegOf(true);
        // 4:2:0: a block of luma for every 64 pixels, two of colour for every
        // 256, 128 bytes a block.
        QTest::newRow("progressive jpeg holds its coefficients whole")
            << greyJpeg(QSize(3000, 2000), true, JpegColour::Half) << true << quint64(3000 * 2000 * 3)
            << quint64(3000 * 2000 * 3 + 1024 * 1024) << "" << "";
        // The row above: 3000x2000 is 6,000,000 pixels, 93,750 luma and 46,875 colour blocks,
        // 140,625 blocks of 128 bytes, exactly 3000 * 2000 * 3, with 1 MiB allowed over. Here an
        // eighth of 6000x4000 is 750x500, at 4 bytes a pixel 1,500,000 bytes; the check may count
        // up to twice that.
        QTest::newRow("baseline jpeg holds an eighth of its pixels")
            << greyJpeg(QSize(6000, 4000)) << true << quint64(750 * 500 * 4)
            << quint64(2 * 750 * 500 * 4) << "" << "";
        // An eighth of 12000x8400 is 1500x1050, 6,300,000 bytes at 4 a pixel.
        QTest::newRow("baseline jpeg of 100 megapixels holds an eighth of its pixels")
            << greyJpeg(QSize(12000, 8400)) << true << quint64(1500 * 1050 * 4) << quint64(2 * 1500 * 1050 * 4) << ""
            << "";
        // The rows, the image data gathered from a file of a few KiB, and
        // the block the file is read through: less than its pixels.
        QTest::newRow("png holds its rows and its image data, never its pixels")
            << pngFile(pngHeader(1000, 500, 8, 2, 0), zlibOf(rgbRows(1000, 500))) << true << quint64(1000 * 500 * 3)
            << quint64(1000 * 500 * 3 + 500 + 256 * 1024 + 16 * 1024) << "" << "";
        // A progressive grey picture of 192 megapixels would hold 366 MiB
        // of coefficients, one of 64 megapixels in 4:4:4 colour 384 MiB:
        // more than every check together may.
        const QString segments_only = QStringLiteral("only its segments and its end were checked");
        // Not decoded, it holds nothing and counts 0; its note gives both sizes and says that only
        // its segments and its end were checked.
        QTest::newRow("progressive jpeg of 192 megapixels is carried, checked without its pixels")
            << greyJpeg(QSize(16000, 12000), true) << true << quint64(0) << quint64(0)
            << "decoding it would hold 389 MiB, more than the 208 MiB the check may; " + segments_only << "";
        // 8192x8192 at 4:4:4 is three blocks of 128 bytes for every 64 pixels, 6 bytes a pixel,
        // 402,653,184 bytes in all.
        QTest::newRow("progressive jpeg whose coefficients pass what the checks hold is carried unread")
            << greyJpeg(QSize(8192, 8192), true, JpegColour::Full) << true << quint64(0) << quint64(0)
            << segments_only << "";
        // Left undecoded, a missing end marker cannot be passed over with a note, so the picture
        // is refused.
        QTest::newRow("progressive jpeg too large to decode, cut off before its end, is refused unread")
            << greyJpeg(QSize(16000, 12000), true).chopped(2) << false << quint64(0) << quint64(0) << ""
            << "cut off before its end, and too large to decode in the check";
        // A few hundred bytes claiming 256 megapixels, within the bound: the
        // decoder would fill the picture from nothing, a reading system
        // hold a gigabyte.
        const QString too_few = QStringLiteral("bytes of coded data, too few to fill its 16000x16000 pixels");
        // A few hundred bytes claiming 16000x16000, within the bound: baseline and progressive
        // alike are refused for too little coded data, and nothing is held.
        QTest::newRow("baseline jpeg of a few hundred bytes claiming 16000x16000 is refused as damaged")
            << jpegClaiming(jpegOf(false), QSize(16000, 16000)) << false << quint64(0) << quint64(0) << "" << too_few;
        QTest::newRow("progressive jpeg of a few hundred bytes claiming 16000x16000 is refused, not carried unread")
            << jpegClaiming(progressive, QSize(16000, 16000)) << false << quint64(0) << quint64(0) << "" << too_few;
        // Past the bound, the header alone refuses it, before anything is held.
        QTest::newRow("progressive jpeg of 613 bytes claiming 49157x27397 holds nothing")
            << jpegClaiming(progressive, QSize(49157, 27397)) << false << quint64(0) << quint64(0) << ""
            << pastTheBound(49157, 27397, "1346.8");
    }
    void decodeHeld()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(quint64, least);
        QFETCH(quint64, most);
        QFETCH(QString, unchecked);
        QFETCH(QString, why);
        QTemporaryDir dir;
        // A name with no picture suffix, so the verdict rests on the bytes alone.
        const QString path = written(dir, QStringLiteral("a.picture"), bytes);
        QVERIFY(!path.isEmpty());
        // Reset just before the check, so the peak is this picture's alone.
        PictureLimit::resetHeldPeak();
        const BookResource resource = BookResource::picture(path);
        QCOMPARE(resource.accepted(), accepted);
        // decode_bytes must fall between the row's least and most.
        QVERIFY2(resource.decode_bytes >= least && resource.decode_bytes <= most,
                 qPrintable(QString::number(resource.decode_bytes)));
        // The room the check took while it decoded is the room it counts, in
        // whole KiB; none at all when it decoded nothing.
        QCOMPARE(PictureLimit::heldPeak(), (resource.decode_bytes + 1023) / 1024 * 1024);
        QVERIFY2(unchecked.isEmpty() ? resource.unchecked.isEmpty() : resource.unchecked.contains(unchecked),
                 qPrintable(resource.unchecked));
        QVERIFY2(why.isEmpty() ? resource.why.isEmpty() : resource.why.contains(why), qPrintable(resource.why));
    }

    // Pictures checked together never hold more than the bound at once. The
    // test holds all of it but room for one and a half pictures; three
    // progressive pictures checked on three threads then decode one after
    // the other.
    void decodeHeldTogether()
    {
        QTemporaryDir dir;
        // 1600x1600 in 4:2:0: by the arithmetic of decodeHeld_data, 1600 * 1600 * 3 = 7,680,000
        // bytes of coefficients, the least the check below accepts.
        const QByteArray picture = greyJpeg(QSize(1600, 1600), true, JpegColour::Half);
        QStringList paths;
        for (int i = 0; i < 3; ++i) {
            paths << dir.filePath(QStringLiteral("p%1.jpg").arg(i));
            QFile file(paths.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(picture), qint64(picture.size()));
        }
        // Checked alone first, to learn what one decode holds.
        const quint64 one = BookResource::picture(paths.first()).decode_bytes;
        QVERIFY2(one >= quint64(1600 * 1600 * 3), qPrintable(QString::number(one)));
        // All of maxHeldBytes but one and a half pictures is taken by the test, so a second decode
        // cannot fit while one is held.
        const quint64 kept = PictureLimit::maxHeldBytes - one * 3 / 2;
        PictureLimit::Hold test_hold(kept);
        // granted() must be true, or the room left would not be what the test reckons.
        QVERIFY(test_hold.granted());
        // Three threads, so the three pictures are all asked for at once.
        WorkerPool pool(3);
        PictureLimit::resetHeldPeak();
        const QHash<QString, BookResource> checked = BookResource::pictures(paths, &pool);
        for (const QString& path : paths) {
            QVERIFY(checked.value(path).accepted());
            QCOMPARE(checked.value(path).decode_bytes, one);
        }
        // The peak must show one picture held beside the test's hold, and never two.
        QVERIFY2(PictureLimit::heldPeak() >= kept + one && PictureLimit::heldPeak() < kept + 2 * one,
                 qPrintable(QString::number(PictureLimit::heldPeak())));
    }

    // One decode never makes more than PictureLimit lets it, whatever the
    // picture declares, and makes the picture as it is shown.
    void pictureLimit_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("claimed");
        QTest::addColumn<int>("orientation"); // of a JPEG's EXIF segment; 0 for none
        QTest::addColumn<QSize>("asked");     // a scaled size set beforehand, as shown, or invalid
        QTest::addColumn<QSize>("expected");  // invalid: not decoded
        QTest::newRow("png within the bound is read whole") << "PNG" << QSize(64, 48) << 0 << QSize() << QSize(64, 48);
        // 9000x8000 is 72,000,000 pixels, past the 8192 * 8192 = 67,108,864 that one decode makes,
        // as decodeBound shows.
        QTest::newRow("png claiming 9000x8000 is not decoded") << "PNG" << QSize(9000, 8000) << 0 << QSize() << QSize();
        QTest::newRow("png claiming 23000x23000 is not decoded") << "PNG" << QSize(23000, 23000) << 0 << QSize()
                                                                 << QSize();
        // The PNG decoder decodes whole before it scales.
        QTest::newRow("small size asked of a png past what a decode makes is not decoded")
            << "PNG" << QSize(23000, 23000) << 0 << QSize(100, 100) << QSize();
        QTest::newRow("jpeg within the bound keeps the size asked")
            << "JPEG" << QSize(64, 48) << 0 << QSize(32, 24) << QSize(32, 24);
        // 20000x16000 halved is still 80,000,000 pixels; a quarter, 5000x4000, is 20,000,000 and
        // fits.
        QTest::newRow("jpeg past what a decode makes is decoded at a quarter")
            << "JPEG" << QSize(20000, 16000) << 0 << QSize() << QSize(5000, 4000);
        // A quarter of 60000x60000 is 225,000,000 pixels, too many; an eighth, 7500x7500, is
        // 56,250,000.
        QTest::newRow("jpeg claiming 60000x60000 is decoded at an eighth")
            << "JPEG" << QSize(60000, 60000) << 0 << QSize() << QSize(7500, 7500);
        // Orientation 6 swaps the sides: 64x48 stored is shown 48x64.
        QTest::newRow("jpeg turned a quarter is read as shown") << "JPEG" << QSize(64, 48) << 6 << QSize()
                                                               << QSize(48, 64);
        QTest::newRow("jpeg turned upside down keeps its sides") << "JPEG" << QSize(64, 48) << 3 << QSize()
                                                                 << QSize(64, 48);
        // The size asked is taken as shown: 24x32 for a picture stored 64x48 and shown 48x64.
        QTest::newRow("size asked of a turned jpeg is the size as shown")
            << "JPEG" << QSize(64, 48) << 8 << QSize(24, 32) << QSize(24, 32);
        // A quarter of 20000x16000 is 5000x4000, turned to 4000x5000.
        QTest::newRow("turned jpeg past what a decode makes is decoded at a quarter, as shown")
            << "JPEG" << QSize(20000, 16000) << 6 << QSize() << QSize(4000, 5000);
    }
    void pictureLimit()
    {
        QFETCH(QString, format);
        QFETCH(QSize, claimed);
        QFETCH(int, orientation);
        QFETCH(QSize, asked);
        QFETCH(QSize, expected);
        // pictureClaiming gives bytes whose header declares the claimed size, which the reader's
        // size() below confirms.
        QByteArray bytes = pictureClaiming(format.toLatin1().constData(), claimed);
        if (orientation)
            bytes = jpegTurned(bytes, orientation);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QImageReader reader(&buffer);
        // The reader reports the stored size; the turn is PictureLimit::read's to make.
        QCOMPARE(reader.size(), claimed);
        if (asked.isValid())
            reader.setScaledSize(asked);
        QString why;
        // read fills why when it declines to decode.
        const QImage image = PictureLimit::read(reader, &why);
        if (!expected.isValid()) {
            QVERIFY(image.isNull());
            // A decline names the claimed size, "9000x8000" for example.
            QVERIFY2(why.contains(QStringLiteral("%1x%2").arg(claimed.width()).arg(claimed.height())), qPrintable(why));
            return;
        }
        QCOMPARE(image.size(), expected);
        // Whatever read makes must itself pass decodable.
        QVERIFY(PictureLimit::decodable(image.size()));
    }

    // What one decode makes at most, at the bound and one row past it: a
    // PNG of one bit a pixel, of one grey, a few KiB for 2^26 pixels.
    void decodeBound_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("read");
        // 8192 * 8192 = 67,108,864 = 2^26 pixels.
        QTest::newRow("png of exactly what one decode makes is read whole") << QSize(8192, 8192) << true;
        QTest::newRow("png one row past what one decode makes is not read") << QSize(8192, 8193) << false;
    }
    void decodeBound()
    {
        QFETCH(QSize, size);
        QFETCH(bool, read);
        // One bit a pixel of grey: 8192 / 8 = 1024 bytes a row plus the filter byte, zeros that
        // compress to a few KiB; both widths here are multiples of 8, so the division is exact.
        QByteArray bytes = pngFile(pngHeader(quint32(size.width()), quint32(size.height()), 1, 0, 0),
                                   zlibOf(QByteArray(size.height() * (1 + size.width() / 8), '\0')));
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QImageReader reader(&buffer);
        QString why;
        const QImage image = PictureLimit::read(reader, &why);
        QCOMPARE(image.isNull(), !read);
        if (read)
            QCOMPARE(image.size(), size);
        // decodable judges the size alone and agrees with read.
        QCOMPARE(PictureLimit::decodable(size), read);
        if (!read)
            QVERIFY2(why.contains(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())), qPrintable(why));
    }

    // The size a picture is shown at, which every road sizes its page by: a
    // phone stores a portrait photo as it was taken, landscape, and says in
    // its EXIF orientation how to turn it, as Qt's reader and reading
    // systems turn it; a PNG says it in an eXIf chunk, which libpng hands
    // reading systems and Qt's PNG reader passes over.
    void shownSize_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("where");  // "header": after the PNG's header; "big-endian", "damaged", "after data"
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QPoint>("corner");  // where the red top-left corner is shown
        // Stored 40x30 with a red 10x10 square at its top-left; corner is where that square's
        // top-left lands when shown. Orientation 3 puts it at (40 - 10, 30 - 10) = (30, 20);
        // orientation 6, shown 30x40, at (30 - 10, 0) = (20, 0).
        const struct {
            int orientation;
            const char* name;
            QSize shown;
            QPoint corner;
        } turns[] = {{1, "orientation 1, as stored", QSize(40, 30), QPoint(0, 0)},
                     {2, "orientation 2, mirrored", QSize(40, 30), QPoint(30, 0)},
                     {3, "orientation 3, upside down", QSize(40, 30), QPoint(30, 20)},
                     {4, "orientation 4, flipped", QSize(40, 30), QPoint(0, 20)},
                     {5, "orientation 5, mirrored and a quarter anticlockwise", QSize(30, 40), QPoint(0, 0)},
                     {6, "orientation 6, a quarter clockwise", QSize(30, 40), QPoint(20, 0)},
                     {7, "orientation 7, mirrored and a quarter clockwise", QSize(30, 40), QPoint(20, 30)},
                     {8, "orientation 8, a quarter anticlockwise", QSize(30, 40), QPoint(0, 30)}};
        // Each turn is tried as a JPEG and as a PNG, its EXIF placed right after the header.
        for (const auto& turn : turns) {
            QTest::newRow(qPrintable(QStringLiteral("jpeg %1").arg(QLatin1String(turn.name))))
                << "JPEG" << turn.orientation << "header" << turn.shown << turn.corner;
            QTest::newRow(qPrintable(QStringLiteral("png %1").arg(QLatin1String(turn.name))))
                << "PNG" << turn.orientation << "header" << turn.shown << turn.corner;
        }
        // The byte order the EXIF block names, either of the two.
        QTest::newRow("jpeg orientation 6 in big-endian EXIF")
            << "JPEG" << 6 << "big-endian" << QSize(30, 40) << QPoint(20, 0);
        QTest::newRow("png orientation 6 in big-endian EXIF")
            << "PNG" << 6 << "big-endian" << QSize(30, 40) << QPoint(20, 0);
        QTest::newRow("png orientation 8 in big-endian EXIF")
            << "PNG" << 8 << "big-endian" << QSize(30, 40) << QPoint(0, 30);
        // libpng passes over a damaged ancillary chunk, and a reading system
        // takes the orientation only before the image data.
        QTest::newRow("png whose eXIf chunk is damaged is shown as stored")
            << "PNG" << 6 << "damaged" << QSize(40, 30) << QPoint(0, 0);
        QTest::newRow("png whose eXIf chunk follows its image data is shown as stored")
            << "PNG" << 6 << "after data" << QSize(40, 30) << QPoint(0, 0);
        // The first chunk libpng takes counts, whichever came before it.
        QTest::newRow("png whose damaged eXIf chunk a whole one follows is turned")
            << "PNG" << 6 << "damaged, then whole" << QSize(30, 40) << QPoint(20, 0);
        QTest::newRow("png whose eXIf chunk of no byte order a whole one follows is turned")
            << "PNG" << 6 << "no byte order, then whole" << QSize(30, 40) << QPoint(20, 0);
        QTest::newRow("png whose first whole eXIf chunk says nothing is shown as stored, whatever follows")
            << "PNG" << 6 << "silent, then turned" << QSize(40, 30) << QPoint(0, 0);
        // libpng keeps a chunk of up to 8000000 bytes.
        QTest::newRow("png whose eXIf chunk is as long as libpng keeps is turned")
            << "PNG" << 6 << "padded to the bound" << QSize(30, 40) << QPoint(20, 0);
        QTest::newRow("png whose eXIf chunk is a byte longer than libpng keeps is shown as stored")
            << "PNG" << 6 << "padded past the bound" << QSize(40, 30) << QPoint(0, 0);
    }
    void shownSize()
    {
        QFETCH(QString, format);
        QFETCH(int, orientation);
        QFETCH(QString, where);
        QFETCH(QSize, shown);
        QFETCH(QPoint, corner);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // Saved in the row's format before any EXIF is put in.
        QVERIFY(image.save(&buffer, format.toLatin1().constData()));
        const bool big_endian = where == QLatin1String("big-endian");
        // JPEG rows take jpegTurned whatever the where, big-endian or not.
        if (format == QLatin1String("JPEG")) {
            bytes = jpegTurned(bytes, orientation, big_endian);
        } else if (where == QLatin1String("header") || big_endian) {
            bytes = TestSupport::pngTurned(bytes, orientation, big_endian);
        } else if (where == QLatin1String("damaged")) {
            // Offset 33 is just past the signature (8) and the IHDR chunk (4 + 4 + 13 + 4 = 25).
            bytes.insert(33, pngChunk("eXIf", TestSupport::exifOrientation(orientation), true));
        } else if (where.startsWith(QLatin1String("padded"))) {
            // The orientation's directory, then zeros no offset points into.
            QByteArray exif = TestSupport::exifOrientation(orientation);
            // The chunk's data is made exactly 8000000 bytes, or 8000001 past the bound.
            exif.append(QByteArray(8000000 - exif.size() + (where.endsWith(QLatin1String("past the bound")) ? 1 : 0), '\0'));
            bytes.insert(33, pngChunk("eXIf", exif));
        } else if (where.endsWith(QLatin1String(", then whole")) || where.endsWith(QLatin1String(", then turned"))) {
            QByteArray first = TestSupport::exifOrientation(orientation);
            // The first two bytes of the EXIF block's TIFF header name its byte order; "XX" names
            // none.
            if (where.startsWith(QLatin1String("no byte order")))
                first.replace(0, 2, "XX");
            // A whole chunk saying orientation 1, before the chunk saying the row's orientation.
            if (where.startsWith(QLatin1String("silent")))
                first = TestSupport::exifOrientation(1);
            // The first chunk is made damaged only in the "damaged, then whole" row.
            bytes.insert(33, pngChunk("eXIf", first, where.startsWith(QLatin1String("damaged")))
                                     + pngChunk("eXIf", TestSupport::exifOrientation(orientation)));
        } else {
            // Before the 12-byte IEND, so after the image data.
            bytes.insert(bytes.size() - 12, pngChunk("eXIf", TestSupport::exifOrientation(orientation)));
        }
        QTemporaryDir dir;
        const QString path = written(dir, format == QLatin1String("JPEG") ? "photo.jpg" : "photo.png", bytes);
        QVERIFY(!path.isEmpty());
        // Qt's reader, with no transform asked, reports the size as stored.
        QCOMPARE(QImageReader(path).size(), QSize(40, 30));
        QCOMPARE(PictureLimit::shownSize(path), shown);
        const BookResource resource = BookResource::picture(path);
        QVERIFY(resource.accepted());
        QCOMPARE(resource.size, shown);
        QCOMPARE(BookResource::pictures({path}).value(path).size, shown);
        if (format == QLatin1String("PNG")) {
            // The check's one walk of the file tells the turn too.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            PngCheck::Scratch scratch;
            // The walk reports the declared size and the turn, which shownSize combines into the
            // size shown.
            const PngCheck::Verdict walked = PngCheck::check(file, scratch);
            QVERIFY(walked.fault.isEmpty());
            QCOMPARE(walked.read, quint64(bytes.size()));
            QCOMPARE(PictureLimit::shownSize(walked.declared, walked.turn), shown);
        }
        // Decoded as shown: the red corner where the turn puts it, as Qt's
        // reader with its transformations applied puts a JPEG's.
        const QImage read = PictureLimit::read(path);
        QCOMPARE(read.size(), shown);
        // Sampled 5 pixels in, the middle of the red square, and judged with margins for JPEG's
        // lossy colours.
        const QRgb red = read.pixel(corner + QPoint(5, 5));
        QVERIFY2(qRed(red) > 200 && qBlue(red) < 80, qPrintable(QString::number(red, 16)));
        if (format == QLatin1String("JPEG")) {
            QImageReader reference(path);
            reference.setAutoTransform(true);
            // A JPEG must decode to the same image as Qt's own reader with auto-transform on.
            QCOMPARE(read, reference.read());
        }
    }

    // The pictures the tests make by hand, of any size, are whole JPEGs to
    // Qt's decoder: it reads them without a word, every pixel the one grey.
    void handMadeJpegsAreWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("baseline") << greyJpeg(QSize(101, 67)) << QSize(101, 67);
        QTest::newRow("progressive") << greyJpeg(QSize(101, 67), true) << QSize(101, 67);
        QTest::newRow("baseline in 4:2:0 colour") << greyJpeg(QSize(101, 67), false, JpegColour::Half) << QSize(101, 67);
        QTest::newRow("progressive in 4:2:0 colour") << greyJpeg(QSize(101, 67), true, JpegColour::Half)
                                                     << QSize(101, 67);
        QTest::newRow("progressive in 4:4:4 colour") << greyJpeg(QSize(101, 67), true, JpegColour::Full)
                                                     << QSize(101, 67);
        QTest::newRow("turned a quarter") << jpegTurned(greyJpeg(QSize(101, 67)), 6) << QSize(67, 101);
    }
    void handMadeJpegsAreWhole()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        // Static because the lambda below must capture nothing to convert to QtMessageHandler;
        // cleared so that each row starts empty.
        static QStringList said;
        said.clear();
        const QtMessageHandler before = qInstallMessageHandler(
                [](QtMsgType, const QMessageLogContext&, const QString& message) { said << message; });
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // The previous handler is put back before any check that could end the slot early.
        qInstallMessageHandler(before);
        // Not one message while reading.
        QCOMPARE(said, QStringList());
        QCOMPARE(image.size(), size);
        // Every pixel must be grey 128.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qGray(image.pixel(x, y)), 128);
        }
    }

    void media_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QByteArray>("bytes");
        const int audio = int(BookResource::Kind::Audio);
        const int video = int(BookResource::Kind::Video);
        const int accepted = int(BookResource::Verdict::Accepted);
        const int unreadable = int(BookResource::Verdict::Unreadable);
        // A ten-byte ID3 tag header.
        const QByteArray id3("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
        // An ftyp box naming isom.
        const QByteArray mp4("\x00\x00\x00\x18" "ftypisom", 12);
        QTest::newRow("audio") << "song.mp3" << true << audio << accepted << "audio/mpeg" << id3;
        // The bytes open with a frame rather than an ID3 tag.
        QTest::newRow("mp3 without a tag, a frame at once")
                << "raw.mp3" << true << audio << accepted << "audio/mpeg" << QByteArray("\xff\xfb\x90\x64", 4);
        QTest::newRow("video with an upper-case name") << "clip.MP4" << true << video << accepted << "video/mp4" << mp4;
        QTest::newRow("ogg audio") << "a.oga" << true << audio << accepted << "audio/oga" << QByteArray("OggS\0\x02", 6);
        QTest::newRow("wave audio") << "a.wav" << true << audio << accepted << "audio/wav"
                                    << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16);
        QTest::newRow("avi video") << "a.avi" << true << video << accepted << "video/x-msvideo"
                                   << QByteArray("RIFF\x24\0\0\0AVI LIST", 16);
        QTest::newRow("mpeg video") << "a.mpg" << true << video << accepted << "video/mpeg"
                                    << QByteArray("\0\0\x01\xba\x44", 5);
        // Any file may bear a medium's name: its first bytes decide.
        QTest::newRow("text under an audio name") << "pw.mp3" << true << audio << unreadable << "" << QByteArray("data");
        // The name picks the kind, video; the bytes, a WAVE file, are no video, so it is refused.
        QTest::newRow("wave under a video name") << "a.avi" << true << video << unreadable << ""
                                                 << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16);
        // An empty file is unreadable, not missing.
        QTest::newRow("empty video") << "a.mp4" << true << video << unreadable << "" << QByteArray();
        QTest::newRow("no medium") << "notes.txt" << true << int(BookResource::Kind::None)
                                   << int(BookResource::Verdict::NotCarried) << "" << QByteArray("data");
        QTest::newRow("missing audio") << "gone.ogg" << false << audio << int(BookResource::Verdict::Missing) << ""
                                       << QByteArray();
    }
    void media()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(int, kind);
        QFETCH(int, verdict);
        QFETCH(QString, mediaType);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const BookResource resource = BookResource::medium(path);
        QCOMPARE(int(resource.kind), kind);
        QCOMPARE(int(resource.verdict), verdict);
        QCOMPARE(resource.media_type, mediaType);
        // mediumKind judges by name alone, so a web address ending in the name gives the same
        // kind, even for the missing file.
        QCOMPARE(int(BookResource::mediumKind(QStringLiteral("https://example.com/") + name)), kind);
    }
};

// Runs the tests under a QCoreApplication, with no GUI application; the included .moc file holds
// TestRules' meta-object code, through which Qt Test finds its slots.
QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
