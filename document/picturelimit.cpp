#include "picturelimit.h"

#include <QImageReader>
#include <QSemaphore>

#include <atomic>
#include <cmath>

namespace {

// PNG's reader claims to scale too, but decodes whole first; only these
// make fewer pixels while decoding.
bool scalesWhileDecoding(QImageReader& reader)
{
    const QByteArray format = reader.format().toLower();
    return format == "jpeg" || format == "svg" || format == "svgz";
}

// The size a picture too large to decode whole is decoded at. A JPEG
// decoder scales only by a half, a quarter or an eighth, and rounds a size
// in between up (then scales the result), so it is asked for exactly one of
// those.
QSize scaledAtDecode(QImageReader& reader, const QSize& wanted)
{
    if (reader.format().toLower() != "jpeg")
        return PictureLimit::fitted(wanted);
    for (int denominator : {2, 4, 8}) {
        const QSize size(qMax(1, wanted.width() / denominator), qMax(1, wanted.height() / denominator));
        if (PictureLimit::decodable(size))
            return size;
    }
    return QSize(qMax(1, wanted.width() / 8), qMax(1, wanted.height() / 8));
}

// Whether a picture's orientation turns it by a quarter, so that it is shown
// with its sides swapped.
bool turnsByAQuarter(QImageReader& reader)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

QString tooLargeToDecode(const QSize& size)
{
    return PictureLimit::tr("decoding its %1x%2 pixels whole would hold more than %3 MiB")
            .arg(size.width())
            .arg(size.height())
            .arg((PictureLimit::maxDecodedPixels * 4) >> 20);
}

// Held room is counted in KiB, so the whole bound fits a semaphore's int.
const quint64 kHoldUnit = 1024;
const int kHoldUnits = int(PictureLimit::maxHeldBytes / kHoldUnit);

QSemaphore& heldRoom()
{
    static QSemaphore room(kHoldUnits);
    return room;
}

std::atomic<int> held_units{0};
std::atomic<int> held_peak_units{0};

}

bool PictureLimit::fits(const QSize& size)
{
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= maxPixels;
}

QString PictureLimit::tooLarge(const QSize& size)
{
    const int side = int(std::lround(std::sqrt(double(maxPixels))));
    return tr("%1x%2 pixels is %3 megapixels, more than the %4 megapixels (%5x%5 pixels) a picture in a book "
              "may have; scale it down to make the book")
            .arg(size.width())
            .arg(size.height())
            .arg(double(size.width()) * double(size.height()) / 1e6, 0, 'f', 1)
            .arg(double(maxPixels) / 1e6, 0, 'f', 1)
            .arg(side);
}

bool PictureLimit::decodable(const QSize& size)
{
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= maxDecodedPixels;
}

QSize PictureLimit::fitted(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0 || decodable(size))
        return size;
    const double scale = std::sqrt(double(maxDecodedPixels) / (double(size.width()) * double(size.height())));
    QSize result(qMax(1, int(size.width() * scale)), qMax(1, int(size.height() * scale)));
    while (!decodable(result))
        result = QSize(qMax(1, result.width() - 1), qMax(1, result.height() - 1));
    return result;
}

QSize PictureLimit::shownSize(QImageReader& reader)
{
    return shownSize(reader.size(), reader);
}

QSize PictureLimit::shownSize(const QSize& stored, QImageReader& reader)
{
    if (!stored.isValid())
        return QSize();
    return turnsByAQuarter(reader) ? stored.transposed() : stored;
}

QSize PictureLimit::shownSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return shownSize(reader);
}

QImage PictureLimit::read(QImageReader& reader, QString* why)
{
    const QSize declared = reader.size();
    if (!declared.isValid()) {
        // No size in the header: nothing can be checked before the decode,
        // so such a picture is not decoded at all.
        if (why)
            *why = tr("its size cannot be read");
        return QImage();
    }
    // The decoder scales before it turns: a size asked as shown is asked of
    // it with the sides the file stores.
    const bool turned = turnsByAQuarter(reader);
    QSize wanted = reader.scaledSize().isValid() ? reader.scaledSize() : QSize();
    if (wanted.isValid() && turned)
        wanted.transpose();
    if (!wanted.isValid())
        wanted = declared;
    if (!decodable(wanted)) {
        if (!scalesWhileDecoding(reader)) {
            if (why)
                *why = tooLargeToDecode(declared);
            return QImage();
        }
        wanted = scaledAtDecode(reader, wanted);
        if (!decodable(wanted)) {
            if (why)
                *why = tooLargeToDecode(declared);
            return QImage();
        }
    } else if (!decodable(declared) && !scalesWhileDecoding(reader)) {
        // A small scaled size asked of a format that decodes whole first.
        if (why)
            *why = tooLargeToDecode(declared);
        return QImage();
    }
    if (wanted != declared)
        reader.setScaledSize(wanted);
    else if (reader.scaledSize().isValid())
        reader.setScaledSize(QSize());
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull() && why)
        *why = reader.errorString();
    return image;
}

QImage PictureLimit::read(const QString& path, QString* why)
{
    QImageReader reader(path);
    return read(reader, why);
}

PictureLimit::Hold::Hold(quint64 bytes)
{
    const quint64 wanted = (bytes + kHoldUnit - 1) / kHoldUnit;
    if (wanted > quint64(kHoldUnits))
        return;
    units = qMax(1, int(wanted));
    heldRoom().acquire(units);
    const int now = held_units.fetch_add(units) + units;
    int peak = held_peak_units.load();
    while (now > peak && !held_peak_units.compare_exchange_weak(peak, now)) {
    }
}

PictureLimit::Hold::~Hold()
{
    if (units <= 0)
        return;
    held_units.fetch_sub(units);
    heldRoom().release(units);
}

quint64 PictureLimit::heldPeak()
{
    return quint64(held_peak_units.load()) * kHoldUnit;
}

void PictureLimit::resetHeldPeak()
{
    held_peak_units.store(held_units.load());
}
