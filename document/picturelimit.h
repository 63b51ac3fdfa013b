#ifndef PICTURELIMIT_H
#define PICTURELIMIT_H

#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

// The one bound on the pixels a decoded picture may hold. A picture file
// declares its size in a few bytes, so a tiny file can ask for gigabytes;
// every road that decodes a picture (pages, drawings, thumbnails, picture
// checks) reads through here, which looks at the declared size first.
class PictureLimit
{
public:
    // 64 Mi pixels: 256 MiB at four bytes a pixel, larger than any page a
    // fixed-layout book may have.
    static constexpr qint64 maxPixels = qint64(64) * 1024 * 1024;

    // Whether a picture of this size may be decoded whole.
    static bool fits(const QSize& size);
    // The largest size of the same shape that fits (size itself when it does).
    static QSize fitted(const QSize& size);

    // Reads the picture the reader is set to, never holding more than
    // maxPixels. A larger one is scaled at decode where its format can (a
    // JPEG, an SVG), else it is not read: the result is null and why says so.
    // A scaled size set on the reader beforehand is kept when it fits.
    static QImage read(QImageReader& reader, QString* why = nullptr);
    static QImage read(const QString& path, QString* why = nullptr);
};

#endif // PICTURELIMIT_H
