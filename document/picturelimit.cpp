#include "picturelimit.h"

#include <QImageReader>
#include <QSemaphore>
#include <QTransform>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "document/pngcheck.h"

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

bool isPngReader(QImageReader& reader)
{
    return reader.format().toLower() == "png";
}

// The turn an EXIF orientation (1 to 8) names, as Qt's readers map it; none
// for any other value.
QImageIOHandler::Transformations turnOf(int orientation)
{
    using T = QImageIOHandler;
    switch (orientation) {
    case 2: return T::TransformationMirror;
    case 3: return T::TransformationRotate180;
    case 4: return T::TransformationFlip;
    case 5: return T::TransformationFlipAndRotate90;
    case 6: return T::TransformationRotate90;
    case 7: return T::TransformationMirrorAndRotate90;
    case 8: return T::TransformationRotate270;
    default: return T::TransformationNone;
    }
}

// The orientation a TIFF structure (an EXIF block, a PNG's eXIf chunk)
// gives in its first directory: 1 to 8, or 0 when it gives none or no valid
// one.
int tiffOrientation(const QByteArray& tiff)
{
    const bool little = tiff.startsWith(QByteArray("II\x2A\x00", 4));
    if (!little && !tiff.startsWith(QByteArray("MM\x00\x2A", 4)))
        return 0;
    const auto number = [&tiff, little](qint64 at, int bytes) -> qint64 {
        if (at < 0 || at + bytes > tiff.size())
            return -1;
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i) {
            const quint32 byte = quint8(tiff.at(int(at) + (little ? bytes - 1 - i : i)));
            value = (value << 8) | byte;
        }
        return qint64(value);
    };
    // The first directory: a count of entries of 12 bytes each, tag, type,
    // count and value; the orientation is one short.
    const qint64 directory = number(4, 4);
    const qint64 entries = number(directory, 2);
    for (qint64 i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        const qint64 tag = number(entry, 2);
        if (tag < 0)
            return 0;
        if (tag != 0x0112)
            continue;
        const qint64 value = number(entry + 8, 2);
        if (number(entry + 2, 2) != 3 || number(entry + 4, 4) != 1 || value < 1 || value > 8)
            return 0;
        return int(value);
    }
    return 0;
}

// The picture turned as a reader with its transformations applied turns it.
QImage turnedAsShown(QImage image, QImageIOHandler::Transformations turn)
{
    if (image.isNull() || turn == QImageIOHandler::TransformationNone)
        return image;
    if (turn == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = image.mirrored(turn.testFlag(QImageIOHandler::TransformationMirror),
                           turn.testFlag(QImageIOHandler::TransformationFlip));
    if (turn.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// The listener of this thread, if any, and the handler that prints what no
// one listens to.
thread_local PictureLimit::DecoderWords* listening = nullptr;
std::atomic<QtMessageHandler> printing{nullptr};

void listenToDecoders(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (listening && type != QtFatalMsg) {
        // Named by its category, as Qt prints it, unless it has none.
        const char* category = context.category;
        const bool named = category && qstrcmp(category, "default") != 0;
        listening->hear(named ? QStringLiteral("%1: %2").arg(QLatin1String(category), message) : message);
        return;
    }
    // A handler installed after this one that chains back to it would pass
    // a message round for ever; it has been told once already.
    thread_local bool forwarding = false;
    if (forwarding)
        return;
    forwarding = true;
    const QtMessageHandler print = printing.load();
    if (print)
        print(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    forwarding = false;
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

QImageIOHandler::Transformations PictureLimit::turn(QImageReader& reader)
{
    DecoderWords quiet;
    if (isPngReader(reader))
        return PngCheck::turn(reader.device());
    return reader.transformation();
}

bool PictureLimit::pngExif(const QByteArray& body, QImageIOHandler::Transformations* turn)
{
    if (body.size() < 2 || quint32(body.size()) > largestPngExif
        || !(body.startsWith("II") || body.startsWith("MM")))
        return false;
    *turn = turnOf(tiffOrientation(body));
    return true;
}

QSize PictureLimit::shownSize(QImageReader& reader)
{
    DecoderWords quiet;
    return shownSize(reader.size(), reader);
}

QSize PictureLimit::shownSize(const QSize& stored, QImageReader& reader)
{
    if (!stored.isValid())
        return QSize();
    return shownSize(stored, turn(reader));
}

QSize PictureLimit::shownSize(const QSize& stored, QImageIOHandler::Transformations turn)
{
    if (!stored.isValid())
        return QSize();
    return turn.testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

QSize PictureLimit::shownSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return shownSize(reader);
}

QImage PictureLimit::read(QImageReader& reader, QString* why)
{
    DecoderWords quiet;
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
    const QImageIOHandler::Transformations turn_shown = turn(reader);
    // Asked before the read: after it the reader tells its format no more.
    const bool png = isPngReader(reader);
    const bool turned = turn_shown.testFlag(QImageIOHandler::TransformationRotate90);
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
    // Qt's PNG reader does not turn; reading systems do.
    if (png)
        image = turnedAsShown(std::move(image), turn_shown);
    return image;
}

QImage PictureLimit::read(const QString& path, QString* why)
{
    QImageReader reader(path);
    return read(reader, why);
}

PictureLimit::DecoderWords::DecoderWords() : outer(listening)
{
    // Installed once, before the first listener: whatever handler was there
    // prints what no one listens to.
    static std::once_flag installed;
    std::call_once(installed, []() {
        const QtMessageHandler before = qInstallMessageHandler(listenToDecoders);
        printing.store(before);
    });
    listening = this;
}

PictureLimit::DecoderWords::~DecoderWords()
{
    listening = outer;
    if (outer) {
        for (const QString& line : qAsConst(words))
            outer->hear(line);
    }
}

void PictureLimit::DecoderWords::hear(const QString& line)
{
    // A damaged picture may say the same thing for every block.
    const int kMostLines = 8;
    if (words.size() < kMostLines && !words.contains(line))
        words << line;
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
