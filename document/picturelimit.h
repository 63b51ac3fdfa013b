#ifndef PICTURELIMIT_H
#define PICTURELIMIT_H

#include <QCoreApplication>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>
#include <QStringList>

class QImageReader;

// How large a picture may be, and how it is measured and decoded. A picture
// file declares its size in a few bytes, so a tiny file can ask for
// gigabytes; every road that decodes a picture (pages, drawings, thumbnails,
// picture checks) reads through here, which looks at the declared size
// first, and every road that sizes a page or a preview by a picture asks
// here the size it is shown at. The picture checks also share one bound on
// what their decoders hold at once, all threads together. What the decoders
// say while they read is heard here, never printed.
class PictureLimit
{
    Q_DECLARE_TR_FUNCTIONS(PictureLimit)

public:
    // The one bound on the pictures a book carries: 2^28 pixels, 16384 x
    // 16384, past what reading systems show, while every photo and scan a
    // camera or scanner makes (a 100-megapixel photo, an A4 page at 1200
    // dpi) stays within it.
    static constexpr qint64 maxPixels = qint64(1) << 28;
    // What one decode here makes at most: 64 Mi pixels, 256 MiB at four
    // bytes a pixel. A larger picture is decoded smaller where its format
    // scales while decoding (a JPEG), else not at all.
    static constexpr qint64 maxDecodedPixels = qint64(64) * 1024 * 1024;
    // What the picture checks' decoders hold at once: with the rest of a run
    // it keeps a book of camera photos under 300 MB. A progressive JPEG of
    // about 70 megapixels in the usual 4:2:0 colour fits alone; a larger one
    // is checked without its pixels.
    static constexpr quint64 maxHeldBytes = quint64(208) * 1024 * 1024;

    // Whether a book may carry a picture of this size.
    static bool fits(const QSize& size);
    // Why a picture of this declared size is not carried: the one message
    // every road gives, with what to do about it.
    static QString tooLarge(const QSize& size);
    // Whether one decode may make a picture of this size whole.
    static bool decodable(const QSize& size);
    // The largest size of the same shape one decode may make (size itself
    // when it is decodable).
    static QSize fitted(const QSize& size);

    // How a picture's orientation turns it as reading systems show it: a
    // JPEG's EXIF orientation as Qt's reader reads it, a PNG's eXIf chunk as
    // libpng reads it for them (the first whole one before the image data),
    // which Qt's PNG reader passes over.
    static QImageIOHandler::Transformations turn(QImageReader& reader);
    // A PNG's eXIf chunk, its checksum right, as libpng reads it: taken (true)
    // when it is of 2 to largestPngExif bytes and names its byte order, turn
    // then set as its orientation says (none when it says nothing). libpng
    // takes the first such chunk before the image data; the one walk of a
    // PNG's chunks (PngCheck's) asks here.
    static constexpr quint32 largestPngExif = 8000000;
    static bool pngExif(const QByteArray& body, QImageIOHandler::Transformations* turn);

    // The size a picture is shown at: its stored size, with the sides
    // swapped when its orientation turns it by a quarter (EXIF orientations
    // 5 to 8), as reading systems show it. Invalid when the reader cannot
    // tell the size.
    static QSize shownSize(QImageReader& reader);
    static QSize shownSize(const QString& path);
    // The same for a picture whose stored size is known already.
    static QSize shownSize(const QSize& stored, QImageReader& reader);
    // And for one whose turn is known too.
    static QSize shownSize(const QSize& stored, QImageIOHandler::Transformations turn);

    // Reads the picture the reader is set to as it is shown (turned as its
    // orientation says, a PNG too), never making more than maxDecodedPixels. A larger
    // one is scaled at decode where its format can (a JPEG, an SVG), else it
    // is not read: the result is null and why says so. A scaled size set on
    // the reader beforehand is the size as shown, kept when it is decodable.
    static QImage read(QImageReader& reader, QString* why = nullptr);
    static QImage read(const QString& path, QString* why = nullptr);

    // What the decoders say while the object lives, on its thread: heard
    // for whoever opened it, never printed. Qt's decoders (libjpeg and
    // libpng through Qt, Qt's ICC reader) tell what they pass over or refuse
    // only as warnings that name no file; every read here listens, so none
    // reaches the output, and the picture check reports what it heard under
    // the file's name. Listeners nest: an inner one hands what it heard on.
    class DecoderWords
    {
    public:
        DecoderWords();
        ~DecoderWords();
        DecoderWords(const DecoderWords&) = delete;
        DecoderWords& operator=(const DecoderWords&) = delete;
        // Each line once, in the order said.
        const QStringList& said() const { return words; }
        void hear(const QString& line);

    private:
        QStringList words;
        DecoderWords* outer = nullptr;
    };

    // Room for a check's decoder within maxHeldBytes, held while the object
    // lives; it waits until that much is free. A need larger than the whole
    // bound is never granted.
    class Hold
    {
    public:
        explicit Hold(quint64 bytes);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool granted() const { return units > 0; }

    private:
        int units = 0;
    };
    // The most the checks held at once since the last reset, in bytes.
    static quint64 heldPeak();
    static void resetHeldPeak();
};

#endif // PICTURELIMIT_H
