#include "bookresource.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <vector>

#include "document/supportfiletype.h"

namespace {

// Whether a JPEG runs to its end marker. The decoder fills a cut-off picture
// with grey and calls it read, so the segments are walked here: headers by
// their lengths, the coded data of each scan up to the next marker.
bool jpegComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    const auto byte = [&data](int at) { return quint8(data.at(at)); };
    const int size = data.size();
    if (size < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return false;
    int at = 2;
    while (at + 1 < size) {
        if (byte(at) != 0xFF)
            return false;
        const quint8 marker = byte(at + 1);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (at + 3 >= size)
            return false;
        const int length = (byte(at + 2) << 8) | byte(at + 3);
        if (length < 2)
            return false;
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        // Coded data: FF 00 is a data byte and FF D0..D7 a restart; any other
        // marker ends the scan.
        while (at + 1 < size) {
            if (byte(at) == 0xFF) {
                const quint8 next = byte(at + 1);
                if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                    break;
                at += 2;
                continue;
            }
            ++at;
        }
    }
    return false;
}

// Whether the first bytes of a medium are those of the kind its suffix names.
bool mediumHeaderMatches(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    const QString suffix = QFileInfo(path).suffix().toLower();
    const auto at = [&head](int offset, const char* bytes) {
        return head.mid(offset, int(qstrlen(bytes))) == QByteArray(bytes);
    };
    if (suffix == QLatin1String("ogg") || suffix == QLatin1String("oga") || suffix == QLatin1String("ogv"))
        return at(0, "OggS");
    if (suffix == QLatin1String("mp3")) {
        // A tag first, or straight a frame: eleven set sync bits.
        return at(0, "ID3")
                || (head.size() >= 2 && quint8(head.at(0)) == 0xFF && (quint8(head.at(1)) & 0xE0) == 0xE0);
    }
    if (suffix == QLatin1String("m4a") || suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v"))
        return at(4, "ftyp");
    if (suffix == QLatin1String("wav"))
        return at(0, "RIFF") && at(8, "WAVE");
    if (suffix == QLatin1String("avi"))
        return at(0, "RIFF") && at(8, "AVI ");
    if (suffix == QLatin1String("mpeg") || suffix == QLatin1String("mpg"))
        return head.size() >= 4 && quint8(head.at(0)) == 0 && quint8(head.at(1)) == 0
                && quint8(head.at(2)) == 1 && (quint8(head.at(3)) == 0xBA || quint8(head.at(3)) == 0xB3);
    return false;
}

}

BookResource BookResource::picture(const QString& path)
{
    BookResource resource;
    resource.kind = Kind::Picture;
    if (!QFileInfo(path).isFile())
        return resource;

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg") {
        resource.verdict = Verdict::NotCarried;
        return resource;
    }
    // A book must not carry a file that reading systems cannot show. A JPEG is
    // decoded at an eighth of its size: every coded byte is still read, but
    // the pixels are never made whole.
    if (format == "jpeg") {
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(QSize(qMax(1, size.width() / 8), qMax(1, size.height() / 8)));
    }
    if (reader.read().isNull() || (format == "jpeg" && !jpegComplete(path))) {
        resource.verdict = Verdict::Unreadable;
        return resource;
    }

    const QString suffix = QFileInfo(path).suffix().toLower();
    if (format == "png") {
        resource.media_type = QStringLiteral("image/png");
        resource.suffix = QStringLiteral("png");
    } else {
        resource.media_type = QStringLiteral("image/jpeg");
        resource.suffix = suffix == QLatin1String("jpeg") ? suffix : QStringLiteral("jpg");
    }
    resource.verdict = Verdict::Accepted;
    return resource;
}

QHash<QString, BookResource> BookResource::pictures(QStringList paths)
{
    paths.removeDuplicates();
    std::vector<BookResource> verdicts(size_t(paths.size()));
    // Pictures being decoded at once hold at most this many pixels (a JPEG an
    // eighth of its size on each side), so many large PNG files cannot
    // exhaust memory together; a larger one waits until it is alone.
    const int pixels_per_unit = 4096;
    const int budget_units = 64 * 1024 * 1024 / pixels_per_unit;
    QSemaphore budget(budget_units);
    QThreadPool pool;
    pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        BookResource* slot = &verdicts[size_t(i)];
        pool.start(QRunnable::create([path, slot, &budget, budget_units, pixels_per_unit]() {
            QImageReader reader(path);
            const QSize size = reader.size();
            qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
            if (reader.format().toLower() == "jpeg")
                pixels /= 64;
            const int units = int(qBound<qint64>(1, pixels / pixels_per_unit + 1, budget_units));
            budget.acquire(units);
            *slot = picture(path);
            budget.release(units);
        }));
    }
    pool.waitForDone();

    QHash<QString, BookResource> by_path;
    for (int i = 0; i < paths.size(); ++i)
        by_path.insert(paths.at(i), verdicts[size_t(i)]);
    return by_path;
}

BookResource::Kind BookResource::mediumKind(const QString& name)
{
    if (SupportFileType::isSupportAudioFile(name))
        return Kind::Audio;
    if (SupportFileType::isSupportVideoFile(name))
        return Kind::Video;
    return Kind::None;
}

BookResource BookResource::medium(const QString& path)
{
    BookResource resource;
    resource.kind = mediumKind(path);
    if (!QFileInfo(path).isFile())
        return resource;
    if (resource.kind == Kind::None) {
        resource.verdict = Verdict::NotCarried;
        return resource;
    }
    // Any file may bear a medium's name; its first bytes must agree.
    if (!mediumHeaderMatches(path)) {
        resource.verdict = Verdict::Unreadable;
        return resource;
    }
    resource.media_type = SupportFileType::mimeType(path);
    resource.suffix = QFileInfo(path).suffix().toLower();
    resource.verdict = Verdict::Accepted;
    return resource;
}
