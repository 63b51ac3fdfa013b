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

// What inflating as a stream holds: its buffer and zlib's window. The
// stream also walks again, by the decoder's own rules, what the whole
// inflate found amiss.
const quint64 kStreamBytes = 64 * 1024;
// A larger block of inflated rows is given back after its picture, so what
// a thread keeps between checks stays small.
const quint64 kKeptRowsBytes = 8 * 1024 * 1024;

// The rows a PNG's image data inflates to: each row of each pass (one pass,
// or Adam7's seven) is a filter byte and its pixels' bytes. Inflated bytes
// are walked through them, each filter byte checked.
class PngRows
{
public:
    struct Pass {
        quint64 rows = 0;
        quint64 row_bytes = 0;  // filter byte included
    };
    std::vector<Pass> passes;
    quint64 expected = 0;  // every row's bytes

    void addPass(quint64 rows, quint64 row_bytes)
    {
        passes.push_back(Pass{rows, row_bytes});
        expected += rows * row_bytes;
    }
    void restart()
    {
        pass_index = 0;
        row_in_pass = 0;
        at_in_row = 0;
    }
    // Whether these next bytes fit the rows and every row opens with a
    // filter the decoder knows.
    bool known(const uchar* bytes, quint64 count)
    {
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
    }

private:
    size_t pass_index = 0;
    quint64 row_in_pass = 0;
    quint64 at_in_row = 0;
};

// What the chunks of a PNG tell. The image data is the first run of IDAT
// chunks; pieces lists where each lies in the file.
struct PngChunks
{
    QSize size;
    int colour = 0;
    PngRows rows;
    std::vector<std::pair<qint64, quint32>> pieces;  // offset and length
    bool later_data = false;  // image data after another chunk: never read
    QStringList notes;        // what the decoder passes over
};

// The header: the size, a colour type and depth the decoder knows, and the
// rows that follow from them.
QString readPngHeader(const uchar* body, quint32 length, PngChunks& png, bool* too_large)
{
    if (length != 13)
        return BookResource::tr("a header of the wrong length");
    const quint32 width = bigEndian32(body);
    const quint32 height = bigEndian32(body + 4);
    const int depth = body[8];
    png.colour = body[9];
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return BookResource::tr("no valid size");
    int channels = 0;
    bool depth_ok = false;
    switch (png.colour) {
    case 0:
        channels = 1;
        depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        break;
    case 3:
        channels = 1;
        depth_ok = depth == 1 || depth == 2 || depth == 4 || depth == 8;
        break;
    case 2:
    case 4:
    case 6:
        channels = png.colour == 2 ? 3 : png.colour == 4 ? 2 : 4;
        depth_ok = depth == 8 || depth == 16;
        break;
    default:
        break;
    }
    if (!depth_ok || body[10] != 0 || body[11] != 0 || body[12] > 1)
        return BookResource::tr("a header of no valid kind");
    png.size = QSize(int(width), int(height));
    if (!PictureLimit::fits(png.size)) {
        if (too_large)
            *too_large = true;
        return PictureLimit::tooLarge(png.size);
    }
    // libpng's own bound on a side.
    if (width > 1000000u || height > 1000000u)
        return BookResource::tr("a side longer than a million pixels");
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
        png.rows.addPass(rows, 1 + (columns * bits_per_pixel + 7) / 8);
    }
    return QString();
}

// A palette, in libpng's order: a second one anywhere is fatal; one after
// the image data, or in a grey picture, is passed over; one of no valid
// length only matters where the pixels index it; an empty one never does.
QString readPngPalette(quint32 length, bool after_data, bool* palette_seen, const PngChunks& png)
{
    if (*palette_seen)
        return BookResource::tr("a palette given twice");
    if (after_data)
        return QString();
    *palette_seen = true;
    if (png.colour == 0 || png.colour == 4)
        return QString();
    if (length > 3 * 256 || length % 3 != 0)
        return png.colour == 3 ? BookResource::tr("a palette of no valid length") : QString();
    if (length == 0)
        return BookResource::tr("an empty palette");
    return QString();
}

// Walks the chunks up to the end chunk: every critical chunk whole, known
// and in its place; a damaged ancillary one passed over, as the decoder does.
QString readPngChunks(const uchar* data, qint64 size, PngChunks& png, bool* too_large)
{
    if (!isPng(data, size))
        return BookResource::tr("no PNG signature");
    enum class Data { Before, Inside, After } idat = Data::Before;
    bool palette_seen = false;
    qint64 at = 8;
    bool first = true;
    while (true) {
        if (at + 8 > size)
            return BookResource::tr("cut off");
        const quint32 length = bigEndian32(data + at);
        const uchar* type = data + at + 4;
        if (length > 0x7FFFFFFFu)
            return BookResource::tr("a chunk longer than PNG allows");
        for (int i = 0; i < 4; ++i) {
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return BookResource::tr("a chunk of no valid type");
        }
        if (at + 12 + qint64(length) > size)
            return BookResource::tr("cut off");
        const uchar* body = data + at + 8;
        const qint64 body_at = at + 8;
        const auto is = [type](const char* name) { return memcmp(type, name, 4) == 0; };
        const bool critical = !(type[0] & 0x20);
        at += 12 + qint64(length);
        if (quint32(libdeflate_crc32(0, type, size_t(length) + 4)) != bigEndian32(body + length)) {
            if (critical)
                return BookResource::tr("a chunk with a wrong CRC");
            png.notes << BookResource::tr("a damaged %1 chunk")
                                 .arg(QString::fromLatin1(reinterpret_cast<const char*>(type), 4));
            if (idat == Data::Inside)
                idat = Data::After;
            continue;
        }
        if (first != is("IHDR"))
            return BookResource::tr("no header first");
        if (first) {
            first = false;
            const QString fault = readPngHeader(body, length, png, too_large);
            if (!fault.isEmpty())
                return fault;
            continue;
        }
        if (is("IEND"))
            break;
        if (is("PLTE")) {
            const QString fault = readPngPalette(length, idat != Data::Before, &palette_seen, png);
            if (!fault.isEmpty())
                return fault;
            continue;
        }
        if (!is("IDAT")) {
            if (idat == Data::Inside)
                idat = Data::After;
            // An unknown chunk the decoder must understand.
            if (critical)
                return BookResource::tr("a critical chunk of no known kind");
            continue;
        }
        if (idat == Data::After) {
            png.later_data = true;
            continue;
        }
        if (idat == Data::Before && png.colour == 3 && !palette_seen)
            return BookResource::tr("no palette");
        idat = Data::Inside;
        png.pieces.emplace_back(body_at, length);
    }
    if (idat == Data::Before)
        return BookResource::tr("no image data");
    return QString();
}

// Moves the pieces of the image data together, in place over the chunk
// headers between them, and gives where the joined data starts and its
// length. Only bytes already checked are written over.
std::pair<uchar*, quint64> joinImageDataInPlace(uchar* data, const std::vector<std::pair<qint64, quint32>>& pieces)
{
    uchar* joined = data + pieces.front().first;
    quint64 length = 0;
    for (const auto& piece : pieces) {
        memmove(joined + length, data + piece.first, piece.second);
        length += piece.second;
    }
    return {joined, length};
}

// What inflating the image data found.
struct Inflated
{
    enum Result { Whole, PassedOver, Refused, Unsure } result = Unsure;
    QString text;  // the note or the reason
    bool too_little = false;  // the stream ends before the rows do

    static Inflated tooLittle()
    {
        return Inflated{Refused, BookResource::tr("less image data than the header promises"), true};
    }
};

// The whole image data inflated at once into the rows' length, by
// libdeflate: settles a whole stream, padding after it, too little data and
// a bad filter; anything else is left Unsure for the stream to walk.
Inflated inflateWhole(const uchar* stream, quint64 stream_size, PngRows& rows, uchar* buffer,
                      libdeflate_decompressor* inflater)
{
    size_t taken = 0;
    size_t made = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(inflater, stream, size_t(stream_size), buffer,
                                                                   size_t(rows.expected), &taken, &made);
    if (result != LIBDEFLATE_SUCCESS)
        return Inflated();
    if (made < rows.expected)
        return Inflated::tooLittle();
    if (!rows.known(buffer, rows.expected))
        return Inflated{Inflated::Refused, BookResource::tr("a row of no known filter")};
    if (taken != stream_size)
        return Inflated{Inflated::PassedOver, BookResource::tr("data after the end of its image data")};
    return Inflated{Inflated::Whole, QString()};
}

// The image data inflated through a small buffer, as libpng reads it: the
// rows must come whole, every fault there is fatal; past them the decoder
// only looks on, so more data, or data that does not inflate, is passed
// over, while a stream that needs more than there is is not.
Inflated inflateStreamed(const uchar* stream, quint64 stream_size, PngRows& rows)
{
    const Inflated too_little = Inflated::tooLittle();
    const Inflated broken{Inflated::Refused, BookResource::tr("image data that does not inflate")};
    const Inflated too_much{Inflated::PassedOver, BookResource::tr("more image data than the header promises")};
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK)
        return Inflated{Inflated::Refused, BookResource::tr("no memory to inflate")};
    struct End {
        z_stream* stream;
        ~End() { inflateEnd(stream); }
    } end{&inflater};
    uchar buffer[32 * 1024];
    inflater.next_in = const_cast<uchar*>(stream);
    const auto feed = [&]() {
        // zlib takes at most 4 GiB at a time.
        const quint64 left = stream_size - quint64(inflater.next_in - stream);
        if (inflater.avail_in == 0)
            inflater.avail_in = uInt(qMin<quint64>(left, 1u << 30));
    };
    quint64 inflated = 0;
    int result = Z_OK;
    while (inflated < rows.expected) {
        feed();
        inflater.next_out = buffer;
        inflater.avail_out = uInt(qMin<quint64>(sizeof buffer, rows.expected - inflated));
        result = inflate(&inflater, Z_NO_FLUSH);
        const quint64 made = quint64(inflater.next_out - buffer);
        if (!rows.known(buffer, made))
            return Inflated{Inflated::Refused, BookResource::tr("a row of no known filter")};
        inflated += made;
        if (result == Z_STREAM_END)
            break;
        if (result == Z_BUF_ERROR && made == 0)
            return too_little;  // no input left and the stream not ended
        if (result != Z_OK && result != Z_BUF_ERROR)
            return broken;
    }
    const bool all_taken = quint64(inflater.next_in - stream) == stream_size;
    if (inflated < rows.expected)
        return too_little;
    if (result == Z_STREAM_END)
        return all_taken ? Inflated{Inflated::Whole, QString()}
                         : Inflated{Inflated::PassedOver, BookResource::tr("data after the end of its image data")};
    quint64 more = 0;
    while (true) {
        feed();
        inflater.next_out = buffer;
        inflater.avail_out = sizeof buffer;
        result = inflate(&inflater, Z_NO_FLUSH);
        const quint64 made = quint64(inflater.next_out - buffer);
        more += made;
        if (result == Z_STREAM_END) {
            if (more > 0)
                return too_much;
            if (quint64(inflater.next_in - stream) != stream_size)
                return Inflated{Inflated::PassedOver, BookResource::tr("data after the end of its image data")};
            return Inflated{Inflated::Whole, QString()};
        }
        if (result == Z_BUF_ERROR && made == 0)
            return too_little;
        if (result != Z_OK && result != Z_BUF_ERROR)
            return more > 0 ? too_much
                            : Inflated{Inflated::PassedOver, BookResource::tr("image data that does not inflate")};
        if (more >= 1024)
            return too_much;
    }
}

// Why a PNG would not decode, or an empty text when it would; too_large is
// set when it is whole but holds more pixels than any decode may make,
// repaired gets what the decoder passes over to show it, and held what
// inflating the rows held. The picture is proved whole as libpng reads it,
// without building its pixels: its chunks, then its image data inflated, into
// a buffer that is thrown away, to the length the header promises. The image
// data is joined in place, so data is changed.
QString pngFault(uchar* data, qint64 size, bool* too_large, QSize* declared, QString* repaired, quint64* held,
                 PictureScratch& scratch)
{
    PngChunks png;
    const QString fault = readPngChunks(data, size, png, too_large);
    *declared = png.size;
    if (!fault.isEmpty())
        return fault;
    const std::pair<uchar*, quint64> stream = joinImageDataInPlace(data, png.pieces);

    const bool whole = png.rows.expected <= kWholeInflateBytes;
    *held = whole ? qMax<quint64>(png.rows.expected, 1) : kStreamBytes;
    PictureLimit::Hold hold(*held);
    if (!hold.granted())
        return BookResource::tr("decoding it would hold more than %1 MiB").arg(PictureLimit::maxHeldBytes >> 20);
    Inflated inflated;
    uchar* buffer = whole ? scratch.rows.take(qMax<quint64>(png.rows.expected, 1)) : nullptr;
    if (buffer && !scratch.inflater)
        scratch.inflater.reset(libdeflate_alloc_decompressor());
    if (buffer && scratch.inflater)
        inflated = inflateWhole(stream.first, stream.second, png.rows, buffer, scratch.inflater.get());
    if (png.rows.expected > kKeptRowsBytes)
        scratch.rows = ScratchBlock();
    if (inflated.result == Inflated::Unsure) {
        png.rows.restart();
        inflated = inflateStreamed(stream.first, stream.second, png.rows);
    }
    if (inflated.result == Inflated::Refused) {
        // Image data cut apart by another chunk reads as too little.
        return png.later_data && inflated.too_little ? BookResource::tr("image data split apart") : inflated.text;
    }
    if (inflated.result == Inflated::PassedOver)
        png.notes << inflated.text;
    else if (png.later_data)
        png.notes << BookResource::tr("data after the end of its image data");
    if (repaired)
        *repaired = png.notes.join(QStringLiteral("; "));
    return QString();
}

// What the segments of a JPEG tell before and besides its decode.
struct JpegSegments
{
    bool ended = false;        // runs to its end marker
    bool scanned = false;      // a frame header, then a scan with its coded data
    bool stray_bytes = false;  // bytes between segments, which decoders skip
    // Whole-picture coefficient buffers the decoder holds: a progressive
    // picture, or one whose first scan does not hold every component.
    quint64 coefficient_bytes = 0;
};

// One component of a JPEG's frame: its sampling factors.
struct JpegComponent
{
    int h = 1;
    int v = 1;
};

// What whole-picture coefficient buffers take: each component's 8x8 blocks,
// in whole MCUs, 64 coefficients of two bytes each.
quint64 jpegCoefficientBytes(const std::vector<JpegComponent>& components, quint64 width, quint64 height)
{
    quint64 h_max = 1;
    quint64 v_max = 1;
    for (const JpegComponent& component : components) {
        h_max = qMax(h_max, quint64(component.h));
        v_max = qMax(v_max, quint64(component.v));
    }
    quint64 bytes = 0;
    for (const JpegComponent& component : components) {
        const quint64 h = quint64(component.h);
        const quint64 v = quint64(component.v);
        const quint64 across = (width * h + h_max * 8 - 1) / (h_max * 8);
        const quint64 down = (height * v + v_max * 8 - 1) / (v_max * 8);
        bytes += (across + h - 1) / h * h * ((down + v - 1) / v * v) * 128;
    }
    return bytes;
}

// Walks the segments as libjpeg does: headers by their lengths, the coded
// data of each scan up to the next marker, stray bytes before a marker
// skipped.
JpegSegments jpegSegments(const uchar* bytes, qint64 size)
{
    JpegSegments found;
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return found;
    std::vector<JpegComponent> components;
    quint64 width = 0;
    quint64 height = 0;
    bool progressive = false;
    bool whole_buffers = false;
    qint64 at = 2;
    while (true) {
        // To the next marker: a run of 0xFF and a byte neither 0 nor 0xFF.
        quint8 marker = 0;
        while (marker == 0) {
            while (at < size && bytes[at] != 0xFF) {
                found.stray_bytes = true;
                ++at;
            }
            while (at < size && bytes[at] == 0xFF)
                ++at;
            if (at >= size)
                break;
            marker = bytes[at++];
            if (marker == 0)
                found.stray_bytes = true;
        }
        if (marker == 0)
            break;  // cut off
        if (marker == 0xD9) {
            found.ended = true;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        if (at + 2 > size)
            break;
        const qint64 length = (qint64(bytes[at]) << 8) | bytes[at + 1];
        if (length < 2 || at + length > size)
            break;
        const uchar* body = bytes + at + 2;
        const qint64 body_size = length - 2;
        at += length;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && components.empty() && body_size >= 6) {
            height = (quint64(body[1]) << 8) | body[2];
            width = (quint64(body[3]) << 8) | body[4];
            const int count = body[5];
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            for (int i = 0; i < count && 6 + 3 * i + 2 < body_size; ++i) {
                JpegComponent component;
                component.h = qMax(1, body[6 + 3 * i + 1] >> 4);
                component.v = qMax(1, body[6 + 3 * i + 1] & 0x0F);
                components.push_back(component);
            }
        }
        if (marker != 0xDA)
            continue;
        if (!found.scanned && body_size >= 1)
            whole_buffers = progressive || int(body[0]) < int(components.size());
        found.scanned = found.scanned || !components.empty();
        // Coded data: FF 00 is a data byte and FF D0..D7 a restart; any other
        // marker ends the scan.
        while (at + 1 < size) {
            if (bytes[at] == 0xFF) {
                const quint8 next = bytes[at + 1];
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                    break;
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            ++at;
        }
        if (at + 1 >= size)
            break;
    }
    if (whole_buffers)
        found.coefficient_bytes = jpegCoefficientBytes(components, width, height);
    return found;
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
    if (!QFileInfo(path).isFile()) {
        resource.why = BookResource::tr("no file there");
        return resource;
    }

    // The whole file is read only once its first bytes name a PNG, which is
    // checked to its end in place; a JPEG's segments are walked mapped.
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
        const QString fault = pngFault(bytes, length, &too_large, &declared, &resource.repaired,
                                       &resource.decode_bytes, scratch);
        if (!fault.isEmpty()) {
            resource.verdict = too_large ? Verdict::TooLarge : Verdict::Unreadable;
            resource.why = fault;
            resource.repaired.clear();
            return resource;
        }
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        resource.media_type = QStringLiteral("image/png");
        resource.suffix = QStringLiteral("png");
        resource.size = PictureLimit::shownSize(declared, reader);
        resource.verdict = Verdict::Accepted;
        return resource;
    }

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "jpeg") {
        resource.verdict = Verdict::NotCarried;
        resource.why = format.isEmpty() ? BookResource::tr("neither a JPEG nor a PNG picture")
                                        : BookResource::tr("a %1 picture, and only JPEG and PNG pictures are carried")
                                                  .arg(QString::fromLatin1(format.toUpper()));
        return resource;
    }
    // The declared size is bounded before anything is decoded: a few bytes
    // may declare gigabytes.
    const QSize declared = reader.size();
    if (declared.isValid() && !PictureLimit::fits(declared)) {
        resource.verdict = Verdict::TooLarge;
        resource.why = PictureLimit::tooLarge(declared);
        return resource;
    }
    resource.verdict = Verdict::Unreadable;
    // The segments are walked in the file mapped, not read into the thread's
    // block: that block lives on, and a photo's file is tens of megabytes
    // that its decode need not hold beside it.
    JpegSegments segments;
    if (file.isOpen()) {
        const qint64 size = file.size();
        uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
        if (mapped) {
            segments = jpegSegments(mapped, size);
            file.unmap(mapped);
        } else {
            readWhole();
            segments = jpegSegments(bytes, length);
        }
        file.close();
    }
    const QSize shown = PictureLimit::shownSize(declared, reader);
    // A book must not carry a file that reading systems cannot show. A JPEG is
    // decoded at an eighth of its size: every coded byte is still read, but
    // the pixels are never made whole. A progressive one still needs its
    // coefficients whole, which the held room counts.
    const QSize eighth = shown.isValid() ? QSize(qMax(1, shown.width() / 8), qMax(1, shown.height() / 8))
                                         : QSize(1, 1);
    // The decoder's picture, and its copy at the exact size asked.
    const quint64 decode_bytes = segments.coefficient_bytes + 2 * quint64(eighth.width()) * quint64(eighth.height()) * 4;
    QStringList notes;
    if (declared.isValid() && decode_bytes > PictureLimit::maxHeldBytes) {
        // Past what the checks may hold, whatever the scale: what can be
        // checked without the pixels is. The decoder read its headers
        // already; every segment must follow, and the end.
        if (!segments.scanned || !segments.ended) {
            resource.why = BookResource::tr("cut off before its end, and too large to decode in the check: "
                                            "decoding it would hold %1 MiB")
                                   .arg(decode_bytes >> 20);
            return resource;
        }
        resource.unchecked = BookResource::tr("decoding it would hold %1 MiB, more than the %2 MiB the check may; "
                                              "only its segments and its end were checked")
                                     .arg(decode_bytes >> 20)
                                     .arg(PictureLimit::maxHeldBytes >> 20);
    } else {
        resource.decode_bytes = decode_bytes;
        PictureLimit::Hold hold(resource.decode_bytes);
        if (declared.isValid())
            reader.setScaledSize(eighth);
        if (!hold.granted() || !declared.isValid() || PictureLimit::read(reader).isNull()) {
            resource.why = segments.ended ? BookResource::tr("the JPEG decoder cannot read it")
                                          : BookResource::tr("cut off, and what is left cannot be decoded");
            return resource;
        }
        if (!segments.ended)
            notes << BookResource::tr("cut off before its end");
    }
    if (segments.stray_bytes)
        notes.prepend(BookResource::tr("stray bytes between its segments"));
    resource.repaired = notes.join(QStringLiteral("; "));
    const QString suffix = QFileInfo(path).suffix().toLower();
    resource.media_type = QStringLiteral("image/jpeg");
    resource.suffix = suffix == QLatin1String("jpeg") ? suffix : QStringLiteral("jpg");
    if (!shown.isEmpty())
        resource.size = shown;
    resource.verdict = Verdict::Accepted;
    return resource;
}

}

QString BookResource::refusalReason() const
{
    return why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why);
}

QString BookResource::refusal(const QString& name, const QString& unreadable) const
{
    if (verdict == Verdict::TooLarge)
        return tr("Image file too large for a book:%1").arg(name) + refusalReason();
    return unreadable.arg(name) + refusalReason();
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
    // What the checks' decoders hold at once is bounded by PictureLimit,
    // each check taking its room once its header tells how much.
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
        pool->start(QRunnable::create([path, slot, &finished, &checked]() {
            // Kept while the thread lives: the pool's threads end with it,
            // and their blocks with them.
            thread_local PictureScratch scratch(ScratchBlock::fileBytes());
            *slot = checkedPicture(path, scratch);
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
