#ifndef PICTURELIMIT_H
#define PICTURELIMIT_H

#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

// The one bound on the pixels a decoded picture may hold. A picture file
// declares its size in a few bytes, so a tiny file can ask for gigabytes;
// every road that decodes a picture (pages, drawings, thumbnails, picture
// checks) reads through here, which looks at the declared size first.
// The picture checks also share one bound on what their decoders hold at
// once, all threads together.
class PictureLimit
{
    Q_DECLARE_TR_FUNCTIONS(PictureLimit)

public:
    // 64 Mi pixels: 256 MiB at four bytes a pixel, larger than any page a
    // fixed-layout book may have.
    static constexpr qint64 maxPixels = qint64(64) * 1024 * 1024;
    // What the picture checks' decoders hold at once: with the rest of a run
    // it keeps a book of any pictures under 300 MB. The largest progressive
    // JPEG of maxPixels in the usual 4:2:0 colour fits alone.
    static constexpr quint64 maxHeldBytes = quint64(208) * 1024 * 1024;

    // Whether a picture of this size may be decoded whole.
    static bool fits(const QSize& size);
    // The largest size of the same shape that fits (size itself when it does).
    static QSize fitted(const QSize& size);
    // Why a picture of this declared size is not decoded: the one message
    // every road gives.
    static QString tooLarge(const QSize& size);

    // Reads the picture the reader is set to, never holding more than
    // maxPixels. A larger one is scaled at decode where its format can (a
    // JPEG, an SVG), else it is not read: the result is null and why says so.
    // A scaled size set on the reader beforehand is kept when it fits.
    static QImage read(QImageReader& reader, QString* why = nullptr);
    static QImage read(const QString& path, QString* why = nullptr);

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
