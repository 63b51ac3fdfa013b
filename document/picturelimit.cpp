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

// The size a too-large picture is decoded at. A JPEG decoder scales only by
// a half, a quarter or an eighth, and rounds a size in between up (then
// scales the result), so it is asked for exactly one of those.
QSize scaledAtDecode(QImageReader& reader, const QSize& wanted)
{
    if (reader.format().toLower() != "jpeg")
        return PictureLimit::fitted(wanted);
    for (int denominator : {2, 4, 8}) {
        const QSize size(qMax(1, wanted.width() / denominator), qMax(1, wanted.height() / denominator));
        if (PictureLimit::fits(size))
            return size;
    }
    return QSize(qMax(1, wanted.width() / 8), qMax(1, wanted.height() / 8));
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

QSize PictureLimit::fitted(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0 || fits(size))
        return size;
    const double scale = std::sqrt(double(maxPixels) / (double(size.width()) * double(size.height())));
    QSize result(qMax(1, int(size.width() * scale)), qMax(1, int(size.height() * scale)));
    while (!fits(result))
        result = QSize(qMax(1, result.width() - 1), qMax(1, result.height() - 1));
    return result;
}

QString PictureLimit::tooLarge(const QSize& size)
{
    return tr("%1x%2 pixels is more than %3 pixels").arg(size.width()).arg(size.height()).arg(maxPixels);
}

QImage PictureLimit::read(QImageReader& reader, QString* why)
{
    const QSize declared = reader.size();
    const QSize wanted = reader.scaledSize().isValid() ? reader.scaledSize() : declared;
    if (!declared.isValid()) {
        // No size in the header: nothing can be checked before the decode,
        // so such a picture is not decoded at all.
        if (why)
            *why = tr("its size cannot be read");
        return QImage();
    }
    if (!fits(wanted)) {
        if (!scalesWhileDecoding(reader)) {
            if (why)
                *why = tooLarge(declared);
            return QImage();
        }
        reader.setScaledSize(scaledAtDecode(reader, wanted));
        if (!fits(reader.scaledSize())) {
            if (why)
                *why = tooLarge(declared);
            return QImage();
        }
    } else if (!fits(declared) && !scalesWhileDecoding(reader)) {
        // A small scaled size asked of a format that decodes whole first.
        if (why)
            *why = tooLarge(declared);
        return QImage();
    }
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
