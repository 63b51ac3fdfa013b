#include "bookresource.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSemaphore>
#include <QThread>
#include <QRunnable>
#include <QThreadPool>

#include <libdeflate.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "document/picturelimit.h"
#include "document/scratchblock.h"
#include "document/supportfiletype.h"

namespace {

bool isPng(const uchar* data, qint64 size)
{
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && size >= 8 && memcmp(data, signature, 8) == 0;
}

quint32 bigEndian32(const uchar* at)
{
    return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

// Image data up to this many bytes is inflated whole, by libdeflate, which
// is several times faster than a stream; larger, it is streamed through a
// small buffer, so checking a huge picture never holds its pixels.
const quint64 kWholeInflateBytes = 32 * 1024 * 1024;

// What a picture check reuses from one picture to the next: the file's
// bytes and the inflated rows. On a pool the file's bytes are the thread's
// ScratchBlock::fileBytes(), which the book's entries read into after it.
struct PictureScratch
{
    explicit PictureScratch(ScratchBlock& file_block) : file(file_block) {}
    ScratchBlock& file;
    ScratchBlock rows;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater{
        nullptr, libdeflate_free_decompressor};
};

// Why a PNG would not decode, or an empty text when it would; too_large is
// set when it is whole but holds more pixels than any decode may make. The
// picture is proved whole without building its pixels: the header, every
// chunk's CRC, and the image data inflated, into a buffer that is thrown
// away, to exactly the length the header promises, each row opening with a
// filter the decoder knows. The image data is gathered in place, over the
// chunk headers between its pieces, so data is changed.
QString pngFault(uchar* data, qint64 size, bool* too_large, QSize* declared, PictureScratch& scratch)
{
    if (!isPng(data, size))
        return QStringLiteral("no PNG signature");

    quint32 width = 0;
    quint32 height = 0;
    bool palette_needed = false;
    bool palette_seen = false;
    enum class Data { Before, Inside, After } idat = Data::Before;
    uchar* stream = nullptr;  // the image data, gathered
    quint64 stream_size = 0;

    // Each row of each pass (one pass, or Adam7's seven) is a filter byte
    // and its pixels' bytes.
    struct Pass {
        quint64 rows = 0;
        quint64 row_bytes = 0;  // filter byte included
    };
    std::vector<Pass> passes;
    quint64 expected = 0;

    qint64 at = 8;
    bool first = true;
    while (true) {
        if (at + 8 > size)
            return QStringLiteral("cut off");
        const quint32 length = bigEndian32(data + at);
        const uchar* type = data + at + 4;
        if (length > 0x7FFFFFFFu)
            return QStringLiteral("a chunk longer than PNG allows");
        for (int i = 0; i < 4; ++i) {
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return QStringLiteral("a chunk of no valid type");
        }
        if (at + 12 + qint64(length) > size)
            return QStringLiteral("cut off");
        uchar* body = data + at + 8;
        if (quint32(libdeflate_crc32(0, type, size_t(length) + 4)) != bigEndian32(body + length))
            return QStringLiteral("a chunk with a wrong CRC");
        const auto is = [type](const char* name) { return memcmp(type, name, 4) == 0; };
        at += 12 + qint64(length);

        if (first != is("IHDR"))
            return QStringLiteral("no header first");
        if (first) {
            first = false;
            if (length != 13)
                return QStringLiteral("a header of the wrong length");
            width = bigEndian32(body);
            height = bigEndian32(body + 4);
            const int depth = body[8];
            const int colour = body[9];
            if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
                return QStringLiteral("no valid size");
            int channels = 0;
            bool depth_ok = false;
            switch (colour) {
            case 0:
                channels = 1;
                depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
                break;
            case 3:
                channels = 1;
                depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8;
                palette_needed = true;
                break;
            case 2:
            case 4:
            case 6:
                channels = colour == 2 ? 3 : colour == 4 ? 2 : 4;
                depth_ok = depth == 8 || depth == 16;
                break;
            default:
                break;
            }
            if (!depth_ok || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return QStringLiteral("a header of no valid kind");
            *declared = QSize(int(width), int(height));
            if (quint64(width) * height > quint64(PictureLimit::maxPixels)) {
                if (too_large)
                    *too_large = true;
                return QStringLiteral("%1x%2 pixels is more than %3 pixels").arg(width).arg(height).arg(PictureLimit::maxPixels);
            }
            const quint64 bits_per_pixel = quint64(channels) * quint64(depth);
            const bool interlaced = body[12] == 1;
            // Adam7: origin and step of each pass across and down.
            static const int adam7[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                            {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
            for (int p = 0; p < (interlaced ? 7 : 1); ++p) {
                const quint64 x0 = interlaced ? adam7[p][0] : 0, dx = interlaced ? adam7[p][1] : 1;
                const quint64 y0 = interlaced ? adam7[p][2] : 0, dy = interlaced ? adam7[p][3] : 1;
                const quint64 columns = width > x0 ? (width - x0 + dx - 1) / dx : 0;
                const quint64 rows = height > y0 ? (height - y0 + dy - 1) / dy : 0;
                if (columns == 0 || rows == 0)
                    continue;  // an empty pass has no rows, not even filter bytes
                Pass pass;
                pass.rows = rows;
                pass.row_bytes = 1 + (columns * bits_per_pixel + 7) / 8;
                passes.push_back(pass);
                expected += pass.rows * pass.row_bytes;
            }
            continue;
        }

        if (is("IEND"))
            break;
        if (is("PLTE")) {
            if (idat != Data::Before)
                return QStringLiteral("a palette after the image data");
            palette_seen = true;
            continue;
        }
        if (!is("IDAT")) {
            if (idat == Data::Inside)
                idat = Data::After;
            // An unknown chunk the decoder must understand.
            if (!(type[0] & 0x20))
                return QStringLiteral("a critical chunk of no known kind");
            continue;
        }
        if (idat == Data::After)
            return QStringLiteral("image data split apart");
        if (idat == Data::Before) {
            if (palette_needed && !palette_seen)
                return QStringLiteral("no palette");
            idat = Data::Inside;
            stream = body;
        }
        // Only bytes already checked are written over.
        memmove(stream + stream_size, body, length);
        stream_size += length;
    }
    if (idat == Data::Before)
        return QStringLiteral("no image data");

    // Walks inflated bytes through the rows, checking each filter byte.
    size_t pass_index = 0;
    quint64 row_in_pass = 0;
    quint64 at_in_row = 0;
    const auto rowsAreKnown = [&](const uchar* bytes, quint64 count) -> bool {
        quint64 i = 0;
        while (i < count) {
            while (pass_index < passes.size() && row_in_pass == passes[pass_index].rows) {
                ++pass_index;
                row_in_pass = 0;
            }
            if (pass_index == passes.size())
                return false;
            const Pass& pass = passes[pass_index];
            if (at_in_row == 0 && bytes[i] > 4)
                return false;
            const quint64 step = qMin(count - i, pass.row_bytes - at_in_row);
            i += step;
            at_in_row += step;
            if (at_in_row == pass.row_bytes) {
                at_in_row = 0;
                ++row_in_pass;
            }
        }
        return true;
    };

    const QString too_much = QStringLiteral("more image data than the header promises");
    const QString too_little = QStringLiteral("less image data than the header promises");
    const QString broken = QStringLiteral("image data that does not inflate");
    const QString bad_filter = QStringLiteral("a row of no known filter");
    uchar* rows = expected <= kWholeInflateBytes ? scratch.rows.take(qMax<quint64>(expected, 1)) : nullptr;
    if (rows && !scratch.inflater)
        scratch.inflater.reset(libdeflate_alloc_decompressor());
    if (rows && scratch.inflater) {
        size_t taken = 0;
        size_t made = 0;
        const libdeflate_result result = libdeflate_zlib_decompress_ex(
            scratch.inflater.get(), stream, size_t(stream_size), rows, size_t(expected), &taken, &made);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE)
            return too_much;
        if (result != LIBDEFLATE_SUCCESS)
            return broken;
        if (made != expected)
            return too_little;
        if (taken != stream_size)
            return too_much;
        return rowsAreKnown(rows, expected) ? QString() : bad_filter;
    }

    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return QStringLiteral("no memory to inflate");
    struct End {
        z_stream* stream;
        ~End() { inflateEnd(stream); }
    } end{&inflater};
    uchar buffer[32 * 1024];
    quint64 inflated = 0;
    inflater.next_in = stream;
    while (true) {
        // zlib takes at most 4 GiB at a time.
        const quint64 left = stream_size - (inflater.next_in - stream);
        if (inflater.avail_in == 0)
            inflater.avail_in = uInt(qMin<quint64>(left, 1u << 30));
        inflater.next_out = buffer;
        inflater.avail_out = sizeof buffer;
        const int result = inflate(&inflater, Z_NO_FLUSH);
        const quint64 made = sizeof buffer - inflater.avail_out;
        if (inflated + made > expected)
            return too_much;
        if (!rowsAreKnown(buffer, made))
            return bad_filter;
        inflated += made;
        if (result == Z_STREAM_END)
            break;
        if (result == Z_BUF_ERROR && made == 0)
            return too_little;  // no input left and the stream not ended
        if (result != Z_OK && result != Z_BUF_ERROR)
            return broken;
    }
    if (quint64(inflater.next_in - stream) != stream_size)
        return too_much;
    return inflated == expected ? QString() : too_little;
}

// Whether a JPEG runs to its end marker. The decoder fills a cut-off picture
// with grey and calls it read, so the segments are walked here: headers by
// their lengths, the coded data of each scan up to the next marker.
bool jpegComplete(const uchar* bytes, qint64 length)
{
    if (length > 0x7FFF0000)
        return false;
    const auto byte = [bytes](int at) { return quint8(bytes[at]); };
    const int size = int(length);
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

namespace {

BookResource checkedPicture(const QString& path, PictureScratch& scratch)
{
    using Verdict = BookResource::Verdict;
    BookResource resource;
    resource.kind = BookResource::Kind::Picture;
    if (!QFileInfo(path).isFile())
        return resource;

    // The whole file is read only once its first bytes name a kind that is
    // checked to its end.
    QFile file(path);
    qint64 length = 0;
    uchar* bytes = nullptr;
    const auto readWhole = [&file, &length, &bytes, &scratch]() {
        length = file.size();
        bytes = scratch.file.take(quint64(qMax<qint64>(length, 1)));
        if (!bytes || !file.seek(0) || file.read(reinterpret_cast<char*>(bytes), length) != length) {
            bytes = nullptr;
            length = 0;
        }
    };
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    if (isPng(reinterpret_cast<const uchar*>(head.constData()), head.size()))
        readWhole();

    if (isPng(bytes, length)) {
        bool too_large = false;
        QSize declared;
        const QString fault = pngFault(bytes, length, &too_large, &declared, scratch);
        if (!fault.isEmpty()) {
            resource.verdict = Verdict::Unreadable;
            if (too_large)
                resource.why = fault;
            return resource;
        }
        resource.media_type = QStringLiteral("image/png");
        resource.suffix = QStringLiteral("png");
        resource.size = declared;
        resource.verdict = Verdict::Accepted;
        return resource;
    }

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.format().toLower() != "jpeg") {
        resource.verdict = Verdict::NotCarried;
        return resource;
    }
    // A book must not carry a file that reading systems cannot show. A JPEG is
    // decoded at an eighth of its size: every coded byte is still read, but
    // the pixels are never made whole.
    const QSize declared = reader.size();
    if (declared.isValid())
        reader.setScaledSize(QSize(qMax(1, declared.width() / 8), qMax(1, declared.height() / 8)));
    if (file.isOpen())
        readWhole();
    if (PictureLimit::read(reader).isNull() || !jpegComplete(bytes, length)) {
        resource.verdict = Verdict::Unreadable;
        return resource;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    resource.media_type = QStringLiteral("image/jpeg");
    resource.suffix = suffix == QLatin1String("jpeg") ? suffix : QStringLiteral("jpg");
    if (declared.isValid() && !declared.isEmpty())
        resource.size = declared;
    resource.verdict = Verdict::Accepted;
    return resource;
}

}

QString BookResource::refusalReason() const
{
    return why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why);
}

BookResource BookResource::picture(const QString& path)
{
    ScratchBlock file;
    PictureScratch scratch(file);
    return checkedPicture(path, scratch);
}

QHash<QString, BookResource> BookResource::pictures(QStringList paths, QThreadPool* pool, const Checked& checked)
{
    paths.removeDuplicates();
    std::vector<BookResource> verdicts(size_t(paths.size()));
    // JPEG pictures being decoded at once hold at most this many pixels (an
    // eighth of their size on each side), so many large ones cannot exhaust
    // memory together; a larger one waits until it is alone. A PNG is never
    // decoded: its rows are inflated into at most 32 MiB a thread.
    const int pixels_per_unit = 4096;
    const int budget_units = 64 * 1024 * 1024 / pixels_per_unit;
    QSemaphore budget(budget_units);
    QSemaphore finished;
    QThreadPool own_pool;
    if (!pool) {
        own_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        pool = &own_pool;
    }
    // Ahead of whatever the pool holds queued.
    const int priority = 1;
    for (int i = 0; i < paths.size(); ++i) {
        const QString path = paths.at(i);
        BookResource* slot = &verdicts[size_t(i)];
        pool->start(QRunnable::create([path, slot, &budget, &finished, &checked, budget_units, pixels_per_unit]() {
            qint64 pixels = 0;
            QFile file(path);
            const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
            file.close();
            if (!isPng(reinterpret_cast<const uchar*>(head.constData()), head.size())) {
                QImageReader reader(path);
                const QSize size = reader.size();
                if (size.isValid() && reader.format().toLower() == "jpeg")
                    pixels = qint64(size.width()) * size.height() / 64;
            }
            const int units = int(qBound<qint64>(1, pixels / pixels_per_unit + 1, budget_units));
            // Kept while the thread lives: the pool's threads end with it,
            // and their blocks with them.
            thread_local PictureScratch scratch(ScratchBlock::fileBytes());
            budget.acquire(units);
            *slot = checkedPicture(path, scratch);
            budget.release(units);
            if (checked)
                checked(path, *slot);
            finished.release();
        }), priority);
    }
    finished.acquire(paths.size());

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
