#include <QtTest>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>

#include "document/bookresource.h"
#include "document/picturelimit.h"
#include "document/textcleaner.h"
#include "document/urlrules.h"

// The rules every road shares: control characters, link addresses, and which
// files a book may carry.

namespace {

quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small real picture whose header claims another size: a few bytes that
// would ask a decoder for gigabytes.
QByteArray pictureClaiming(const char* format, const QSize& claimed)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    const auto put32 = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    if (qstrcmp(format, "PNG") == 0) {
        // IHDR: length at 8, type at 12, width and height at 16 and 20, CRC at 29.
        put32(16, quint32(claimed.width()));
        put32(20, quint32(claimed.height()));
        put32(29, crc32Of(bytes.mid(12, 17)));
    } else {
        // Baseline frame header: marker, length, precision, then height and width.
        const int frame = bytes.indexOf("\xFF\xC0");
        bytes[frame + 5] = char(claimed.height() >> 8);
        bytes[frame + 6] = char(claimed.height() & 0xFF);
        bytes[frame + 7] = char(claimed.width() >> 8);
        bytes[frame + 8] = char(claimed.width() & 0xFF);
    }
    return bytes;
}


// A PNG made chunk by chunk, so that each fault a file can carry can be put
// in on purpose. Rows hold their filter byte; the image data is split into
// IDAT chunks of split_at bytes.
QByteArray pngChunk(const QByteArray& type, const QByteArray& body, bool wrong_crc = false)
{
    QByteArray chunk;
    const auto put32 = [&chunk](quint32 value) {
        for (int i = 0; i < 4; ++i)
            chunk.append(char((value >> (24 - 8 * i)) & 0xFF));
    };
    put32(quint32(body.size()));
    chunk += type + body;
    put32(crc32Of(type + body) ^ (wrong_crc ? 1u : 0u));
    return chunk;
}

QByteArray pngHeader(quint32 width, quint32 height, int depth, int colour, int interlace)
{
    QByteArray body;
    for (quint32 v : {width, height}) {
        for (int i = 0; i < 4; ++i)
            body.append(char((v >> (24 - 8 * i)) & 0xFF));
    }
    body.append(char(depth)).append(char(colour)).append('\0').append('\0').append(char(interlace));
    return pngChunk("IHDR", body);
}

// The zlib stream of the raw rows (qCompress puts the length first).
QByteArray zlibOf(const QByteArray& raw)
{
    return qCompress(raw, 6).mid(4);
}

QByteArray pngFile(const QByteArray& header, const QByteArray& stream, int split_at = 1 << 20,
                   const QByteArray& before_data = QByteArray(), const QByteArray& between = QByteArray())
{
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    file += header + before_data;
    for (int at = 0; at < stream.size(); at += split_at) {
        if (at > 0)
            file += between;
        file += pngChunk("IDAT", stream.mid(at, split_at));
    }
    return file + pngChunk("IEND", QByteArray());
}

// Rows of an 8-bit RGB picture, each with filter byte "filter".
QByteArray rgbRows(int width, int height, char filter = 1)
{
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
    static const int passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                     {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    QByteArray raw;
    for (const auto& pass : passes) {
        const int columns = width > pass[0] ? (width - pass[0] + pass[1] - 1) / pass[1] : 0;
        const int rows = height > pass[2] ? (height - pass[2] + pass[3] - 1) / pass[3] : 0;
        if (columns == 0 || rows == 0)
            continue;
        for (int y = 0; y < rows; ++y) {
            raw.append('\0');
            for (int x = 0; x < columns * bytes_per_pixel; ++x)
                raw.append(char((x + y * 3) & 0xFF));
        }
    }
    return raw;
}

// Two threads kept for the whole test, so each checks many pictures in turn.
QThreadPool& sharedPool()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(2);
    pool.setExpiryTimeout(-1);
    return pool;
}
}

class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("label: line ends and other controls become blanks")
            << "label" << QStringLiteral("a\nb\r\x01" "c\x1f" "d") << "a b  c d";
        QTest::newRow("label keeps tabs") << "label" << "a\tb" << "a\tb";
        QTest::newRow("manuscript: controls removed, tab and DEL kept")
            << "manuscript" << QStringLiteral("a\x01" "b\x1a\tc\x7f\n") << QStringLiteral("ab\tc\x7f");
        QTest::newRow("manuscript of several lines keeps its line ends")
            << "lines" << QStringLiteral("a\r\nb\x0b" "c\x0c") << "a\r\nbc";
        QTest::newRow("plain-text line keeps form feeds for its own rule")
            << "formfeed" << QStringLiteral("a\x0c" "b\x01\r") << QStringLiteral("a\x0c" "b");
        QTest::newRow("text without controls is unchanged") << "manuscript" << "本文 text" << "本文 text";
        QTest::newRow("manuscript: noncharacters removed")
            << "lines" << QStringLiteral("a\xFFFF" "b\xFFFE\n" "c\xFDD0" "d") << QStringLiteral("ab\ncd");
    }
    void controlCharacters()
    {
        QFETCH(QString, use);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString result;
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

    void linkAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("web address in capitals") << "HTTPS://example.com/" << "https" << true;
        QTest::newRow("mail address") << "mailto:a@example.com" << "mailto" << true;
        QTest::newRow("script") << "javascript:alert(1)" << "javascript" << false;
        QTest::newRow("local file") << "file:///etc/passwd" << "file" << false;
        QTest::newRow("drive letter is no scheme") << "C:/books/a.md" << "" << false;
        QTest::newRow("relative path") << "other.md#Intro" << "" << false;
        QTest::newRow("fragment alone") << "#Intro" << "" << false;
    }
    void linkAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, scheme);
        QFETCH(bool, allowed);
        QCOMPARE(UrlRules::scheme(address), scheme);
        QCOMPARE(UrlRules::isAllowedScheme(UrlRules::scheme(address)), allowed);
    }

    void percentDecoding()
    {
        QCOMPARE(UrlRules::percentDecoded(QStringLiteral("%E7%94%BB%E5%83%8F.png")), QStringLiteral("画像.png"));
        QCOMPARE(UrlRules::percentDecoded(QStringLiteral("a%20b+c")), QStringLiteral("a b+c"));
        QCOMPARE(UrlRules::decodedPath(QStringLiteral("my%20notes.md#Part%20one")), QStringLiteral("my notes.md"));
        QCOMPARE(UrlRules::decodedPath(QStringLiteral("my%20notes.md#Part%20one"), true),
                 QStringLiteral("my notes.md#Part one"));
        QCOMPARE(UrlRules::decodedPath(QStringLiteral("a.md#"), true), QStringLiteral("a.md#"));
    }

    void resources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content");  // a picture format, "text", "cut", "folder" or "none"
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("suffix");
        const int accepted = int(BookResource::Verdict::Accepted);
        QTest::newRow("png") << "a.png" << "PNG" << accepted << "image/png" << "png";
        QTest::newRow("jpeg with an upper-case name") << "a.JPG" << "JPEG" << accepted << "image/jpeg" << "jpg";
        QTest::newRow("jpeg keeps the jpeg suffix") << "a.jpeg" << "JPEG" << accepted << "image/jpeg" << "jpeg";
        QTest::newRow("jpeg under a png name takes its real type")
            << "a.png" << "JPEG" << accepted << "image/jpeg" << "jpg";
        QTest::newRow("png under a name of another kind") << "a.emf" << "PNG" << accepted << "image/png" << "png";
        QTest::newRow("bitmap is not carried") << "a.png" << "BMP" << int(BookResource::Verdict::NotCarried) << ""
                                               << "";
        QTest::newRow("text is no picture") << "a.png" << "text" << int(BookResource::Verdict::NotCarried) << ""
                                            << "";
        QTest::newRow("jpeg broken inside its header") << "a.jpg" << "cut" << int(BookResource::Verdict::Unreadable) << "" << "";
        // Checked at an eighth of its size, a JPEG must still be one the decoder can read.
        QTest::newRow("jpeg whose scan names a Huffman table it lacks")
            << "a.jpg" << "notable" << int(BookResource::Verdict::Unreadable) << "" << "";
        // The decoder greys out what is lost and calls the picture read.
        QTest::newRow("jpeg whose end is lost") << "a.jpg" << "tail" << int(BookResource::Verdict::Unreadable) << ""
                                                << "";
        QTest::newRow("missing file") << "a.png" << "none" << int(BookResource::Verdict::Missing) << "" << "";
        QTest::newRow("folder") << "a.png" << "folder" << int(BookResource::Verdict::Missing) << "" << "";
    }
    void resources()
    {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(int, verdict);
        QFETCH(QString, mediaType);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
        }
        if (content == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (content == QLatin1String("tail")) {
            QVERIFY(image.save(path, "JPEG"));
            QFile file(path);
            QVERIFY(file.resize(file.size() - 40));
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
        } else if (content == QLatin1String("text") || content == QLatin1String("cut")) {
            QVERIFY(content == QLatin1String("text") || image.save(path, "JPEG"));
            QFile file(path);
            if (content == QLatin1String("text")) {
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not a picture\n");
            } else {
                QVERIFY(file.resize(file.size() / 2));
            }
        } else if (content != QLatin1String("none")) {
            QVERIFY(image.save(path, content.toLatin1().constData()));
        }
        const BookResource resource = BookResource::picture(path);
        QCOMPARE(int(resource.verdict), verdict);
        QCOMPARE(resource.kind, BookResource::Kind::Picture);
        QCOMPARE(resource.media_type, mediaType);
        QCOMPARE(resource.suffix, suffix);
        // The size the header declares, which picture pages take without
        // opening the file again.
        const QSize size = verdict == int(BookResource::Verdict::Accepted) ? image.size() : QSize();
        QCOMPARE(resource.size, size);
        // Checked many at once on worker threads, the verdict is the same.
        const QHash<QString, BookResource> together = BookResource::pictures({path, path});
        QCOMPARE(together.size(), 1);
        QCOMPARE(int(together.value(path).verdict), verdict);
        QCOMPARE(together.value(path).media_type, mediaType);
        QCOMPARE(together.value(path).suffix, suffix);
        QCOMPARE(together.value(path).size, size);
        // And on a pool that lives on, whose threads reuse what earlier
        // pictures left in their blocks; each verdict is handed over once.
        QHash<QString, int> handed;
        QMutex handed_lock;
        const QHash<QString, BookResource> shared = BookResource::pictures(
                {path}, &sharedPool(), [&](const QString& checked, const BookResource& resource) {
                    QMutexLocker locker(&handed_lock);
                    handed[checked] += resource.verdict == together.value(path).verdict ? 1 : 100;
                });
        QCOMPARE(int(shared.value(path).verdict), verdict);
        QCOMPARE(shared.value(path).size, size);
        QCOMPARE(handed, (QHash<QString, int>{{path, 1}}));
    }

    // A PNG is proved whole without its pixels; the decoder is the judge of
    // what whole means, so each row asks it too.
    void pngPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("why");  // part of the reason given, or empty
        QTest::addColumn<bool>("decodes");  // what Qt's decoder makes of it
        const QByteArray rgb = pngHeader(37, 23, 8, 2, 0);
        const QByteArray rows = rgbRows(37, 23);
        const QByteArray whole = pngFile(rgb, zlibOf(rows), 100);
        QTest::newRow("whole png in many image chunks") << whole << true << "" << true;
        QByteArray cut = whole;
        cut.chop(30);
        QTest::newRow("png cut off in its image data") << cut << false << "" << false;
        QTest::newRow("png without its end chunk") << whole.left(whole.size() - 12) << false << "" << false;
        QByteArray bad_crc = whole;
        bad_crc[whole.indexOf("IDAT") + 20] = char(bad_crc.at(whole.indexOf("IDAT") + 20) ^ 0x55);
        QTest::newRow("png whose image data has a wrong CRC") << bad_crc << false << "" << false;
        // The decoder only warns of these two, but either means the file is not as it was written.
        QTest::newRow("png whose ancillary chunk has a wrong CRC")
            << pngFile(rgb, zlibOf(rows), 1 << 20, pngChunk("tEXt", QByteArray("Title\0x", 7), true)) << false << "" << true;
        QTest::newRow("png whose image data inflates short")
            << pngFile(rgb, zlibOf(rows.left(rows.size() - 3 * 37 - 1))) << false << "" << false;
        QTest::newRow("png whose image data inflates long")
            << pngFile(rgb, zlibOf(rows + rgbRows(37, 1))) << false << "" << true;
        QTest::newRow("png with a row of no known filter") << pngFile(rgb, zlibOf(rgbRows(37, 23, 5))) << false << "" << false;
        QTest::newRow("png whose image data is no zlib stream") << pngFile(rgb, rows) << false << "" << false;
        QTest::newRow("png without image data") << pngFile(rgb, QByteArray()) << false << "" << false;
        QTest::newRow("png of a palette without one") << pngFile(pngHeader(10, 10, 8, 3, 0), zlibOf(QByteArray(110, '\0')))
                                                      << false << "" << false;
        QTest::newRow("png with a depth its colour type cannot have")
            << pngFile(pngHeader(37, 23, 4, 2, 0), zlibOf(rows)) << false << "" << false;
        QTest::newRow("png of a palette") << pngFile(pngHeader(10, 10, 8, 3, 0), zlibOf(QByteArray(110, '\0')), 1 << 20,
                                                     pngChunk("PLTE", QByteArray(6, '\x7f')))
                                          << true << "" << true;
        QTest::newRow("png of two bits a pixel, rows not whole bytes")
            << pngFile(pngHeader(13, 5, 2, 0, 0), zlibOf(QByteArray(5 * (1 + 4), '\0'))) << true << "" << true;
        QTest::newRow("interlaced png") << pngFile(pngHeader(37, 23, 8, 2, 1), zlibOf(adam7Rows(37, 23, 3)), 64) << true
                                        << "" << true;
        QTest::newRow("interlaced png smaller than a pass's step, 16 bits a channel")
            << pngFile(pngHeader(3, 2, 16, 6, 1), zlibOf(adam7Rows(3, 2, 8))) << true << "" << true;
        QTest::newRow("interlaced png read as if not interlaced")
            << pngFile(pngHeader(37, 23, 8, 2, 1), zlibOf(rows)) << false << "" << false;
        QTest::newRow("image data split by another chunk")
            << pngFile(rgb, zlibOf(rows), 100, QByteArray(), pngChunk("tEXt", QByteArray("Title\0x", 7))) << false << "" << false;
        // Image data of more than 32 MiB is streamed, not inflated whole.
        const QByteArray large = pngHeader(6000, 6000, 8, 0, 0);
        const QByteArray large_rows(6000 * 6001, '\0');
        QTest::newRow("large png streamed") << pngFile(large, zlibOf(large_rows), 8192) << true << "" << true;
        QTest::newRow("large png streamed inflates short")
            << pngFile(large, zlibOf(large_rows.left(large_rows.size() - 6001))) << false << "" << false;
        QTest::newRow("large png streamed inflates long")
            << pngFile(large, zlibOf(large_rows + QByteArray(6001, '\0'))) << false << "" << true;
        QByteArray bad_row = large_rows;
        bad_row[6001 * 5000] = '\x07';
        QTest::newRow("large png streamed with a row of no known filter")
            << pngFile(large, zlibOf(bad_row)) << false << "" << false;
        QTest::newRow("png past the pixel bound is refused by its header")
            << pictureClaiming("PNG", QSize(9000, 8000)) << false << "9000x8000 pixels is more than" << false;
    }
    void pngPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QString, why);
        QFETCH(bool, decodes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        file.close();
        if (why.isEmpty())
            QCOMPARE(!QImage::fromData(bytes).isNull(), decodes);
        const BookResource resource = BookResource::picture(path);
        QCOMPARE(resource.verdict, accepted ? BookResource::Verdict::Accepted : BookResource::Verdict::Unreadable);
        QCOMPARE(resource.media_type, accepted ? QStringLiteral("image/png") : QString());
        QVERIFY2(why.isEmpty() ? resource.why.isEmpty() : resource.why.contains(why), qPrintable(resource.why));
        QCOMPARE(BookResource::pictures({path}).value(path).verdict, resource.verdict);
        QCOMPARE(BookResource::pictures({path}, &sharedPool()).value(path).verdict, resource.verdict);
        QCOMPARE(resource.size, accepted ? QImageReader(path).size() : QSize());
    }

    void pictureLimit_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("claimed");
        QTest::addColumn<QSize>("asked");     // a scaled size set beforehand, or invalid
        QTest::addColumn<QSize>("expected");  // invalid: not decoded
        QTest::newRow("png within the bound is read whole") << "PNG" << QSize(64, 48) << QSize() << QSize(64, 48);
        QTest::newRow("png claiming 23000x23000 is not decoded") << "PNG" << QSize(23000, 23000) << QSize() << QSize();
        // The PNG decoder decodes whole before it scales.
        QTest::newRow("small size asked of a png past the bound is not decoded")
            << "PNG" << QSize(23000, 23000) << QSize(100, 100) << QSize();
        QTest::newRow("jpeg within the bound keeps the size asked")
            << "JPEG" << QSize(64, 48) << QSize(32, 24) << QSize(32, 24);
        QTest::newRow("jpeg past the bound is decoded at a quarter")
            << "JPEG" << QSize(20000, 16000) << QSize() << QSize(5000, 4000);
        QTest::newRow("jpeg claiming 60000x60000 is decoded at an eighth")
            << "JPEG" << QSize(60000, 60000) << QSize() << QSize(7500, 7500);
    }
    void pictureLimit()
    {
        QFETCH(QString, format);
        QFETCH(QSize, claimed);
        QFETCH(QSize, asked);
        QFETCH(QSize, expected);
        QByteArray bytes = pictureClaiming(format.toLatin1().constData(), claimed);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QImageReader reader(&buffer);
        QCOMPARE(reader.size(), claimed);
        if (asked.isValid())
            reader.setScaledSize(asked);
        QString why;
        const QImage image = PictureLimit::read(reader, &why);
        if (!expected.isValid()) {
            QVERIFY(image.isNull());
            QVERIFY2(why.contains(QStringLiteral("%1x%2").arg(claimed.width()).arg(claimed.height())), qPrintable(why));
            return;
        }
        QCOMPARE(image.size(), expected);
        QVERIFY(PictureLimit::fits(image.size()));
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
        const QByteArray id3("ID3\x03\x00\x00\x00\x00\x00\x00", 10);
        const QByteArray mp4("\x00\x00\x00\x18" "ftypisom", 12);
        QTest::newRow("audio") << "song.mp3" << true << audio << accepted << "audio/mpeg" << id3;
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
        QTest::newRow("wave under a video name") << "a.avi" << true << video << unreadable << ""
                                                 << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16);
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
        QCOMPARE(int(BookResource::mediumKind(QStringLiteral("https://example.com/") + name)), kind);
    }
};

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
