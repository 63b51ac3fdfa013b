#include "document/pngcheck.h"

#include <QFile>
#include <QStringList>

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "document/bookresource.h"
#include "document/picturelimit.h"

namespace {

quint32 bigEndian32(const uchar* at)
{
    return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

// Image data whose rows and file are both within this many bytes is
// gathered and inflated whole, by libdeflate, which is several times faster
// than a stream; larger, it is inflated through a small buffer as it is
// read, so checking a huge picture never holds its file or its pixels.
const quint64 kWholeInflateBytes = 32 * 1024 * 1024;
// What the file is read through.
const qint64 kReadBlockBytes = 256 * 1024;
// What inflating as a stream holds: its buffer and zlib's window. The
// stream also walks again, by the decoder's own rules, what the whole
// inflate found amiss.
const quint64 kStreamBytes = 64 * 1024;
// A larger block of gathered data or inflated rows is given back after its
// picture, so what a thread keeps between checks stays small.
const quint64 kKeptBytes = 8 * 1024 * 1024;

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

// What the chunks of a PNG tell.
struct PngChunks
{
    QSize size;
    int colour = 0;
    PngRows rows;
    bool later_data = false;  // image data after another chunk: never read
    QStringList notes;        // what the decoder passes over
    bool exif_taken = false;  // the eXIf chunk libpng takes was met
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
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

// The image data inflated through a small buffer as it comes, as libpng
// reads it: the rows must come whole, every fault there is fatal; past them
// the decoder only looks on, so more data, or data that does not inflate, is
// passed over, while a stream that needs more than there is is not.
class StreamedRows
{
public:
    explicit StreamedRows(PngRows& rows_to_fill) : rows(rows_to_fill)
    {
        if (inflateInit(&inflater) != Z_OK)
            settle(Inflated{Inflated::Refused, BookResource::tr("no memory to inflate")});
        else
            open = true;
    }
    ~StreamedRows()
    {
        if (open)
            inflateEnd(&inflater);
    }
    StreamedRows(const StreamedRows&) = delete;
    StreamedRows& operator=(const StreamedRows&) = delete;

    // The next bytes of the image data.
    void take(const uchar* bytes, quint64 count)
    {
        if (settled) {
            trailing = trailing || (ended && count > 0);
            return;
        }
        inflater.next_in = const_cast<uchar*>(bytes);
        inflater.avail_in = 0;
        while (!settled) {
            if (inflater.avail_in == 0) {
                if (count == 0)
                    return;
                // zlib takes at most 4 GiB at a time.
                const quint64 piece = qMin<quint64>(count, 1u << 30);
                inflater.avail_in = uInt(piece);
                count -= piece;
            }
            step();
        }
        if (ended)
            trailing = trailing || count > 0 || inflater.avail_in > 0;
        inflater.avail_in = 0;
    }

    // What the whole image data made, once every byte of it was taken.
    Inflated result()
    {
        if (!settled)
            return Inflated::tooLittle();  // the stream wants more than there is
        if (verdict.result == Inflated::Whole && trailing)
            return Inflated{Inflated::PassedOver, BookResource::tr("data after the end of its image data")};
        return verdict;
    }

private:
    // One call of the inflater: it takes input, makes output, or settles.
    void step()
    {
        const bool in_rows = inflated < rows.expected;
        inflater.next_out = buffer;
        inflater.avail_out = uInt(in_rows ? qMin<quint64>(sizeof buffer, rows.expected - inflated) : sizeof buffer);
        const int result = inflate(&inflater, Z_NO_FLUSH);
        const quint64 made = quint64(inflater.next_out - buffer);
        ended = result == Z_STREAM_END;
        // Z_BUF_ERROR with nothing made: no input left, more is awaited.
        const bool broken = result != Z_OK && result != Z_BUF_ERROR && !ended;
        if (in_rows) {
            if (!rows.known(buffer, made))
                return settle(Inflated{Inflated::Refused, BookResource::tr("a row of no known filter")});
            inflated += made;
            if (ended)
                return settle(inflated < rows.expected ? Inflated::tooLittle() : Inflated{Inflated::Whole, QString()});
            if (broken)
                settle(Inflated{Inflated::Refused, BookResource::tr("image data that does not inflate")});
            return;
        }
        const Inflated too_much{Inflated::PassedOver, BookResource::tr("more image data than the header promises")};
        more += made;
        if (ended)
            return settle(more > 0 ? too_much : Inflated{Inflated::Whole, QString()});
        if (broken)
            return settle(more > 0 ? too_much
                                   : Inflated{Inflated::PassedOver, BookResource::tr("image data that does not inflate")});
        if (more >= 1024)
            settle(too_much);
    }
    void settle(const Inflated& found)
    {
        verdict = found;
        settled = true;
    }

    PngRows& rows;
    z_stream inflater{};
    bool open = false;
    uchar buffer[32 * 1024];
    quint64 inflated = 0;  // bytes of the rows made
    quint64 more = 0;      // bytes made past the rows
    bool settled = false;
    bool ended = false;     // the stream's end was met
    bool trailing = false;  // bytes follow the stream's end
    Inflated verdict;
};

// Reads a file in order from its start: what is asked for and no more.
class FileInOrder
{
public:
    FileInOrder(QIODevice& file_to_read, qint64 size) : file(file_to_read), length(size) {}
    qint64 left() const { return length - at; }
    quint64 taken() const { return quint64(at); }
    bool read(uchar* to, qint64 count)
    {
        if (count > left() || file.read(reinterpret_cast<char*>(to), count) != count)
            return false;
        at += count;
        return true;
    }
    // The next count bytes, handed to take piece by piece through a block
    // of kReadBlockBytes.
    template <typename Take>
    bool pass(qint64 count, Take take)
    {
        if (count > 0 && !block)
            block.reset(new uchar[size_t(kReadBlockBytes)]);
        while (count > 0) {
            const qint64 piece = qMin(count, kReadBlockBytes);
            if (!read(block.get(), piece))
                return false;
            take(block.get(), piece);
            count -= piece;
        }
        return true;
    }

private:
    QIODevice& file;
    qint64 length = 0;
    qint64 at = 0;
    std::unique_ptr<uchar[]> block;
};

// One PNG checked as it is read; or, for its turn alone, its chunks walked
// up to its image data, the same walk.
class PngReading
{
public:
    enum class Reading { Whole, TurnOnly };
    PngReading(QIODevice& file, PngCheck::Scratch& scratch_blocks, Reading reading = Reading::Whole)
        : in(file, file.size()), scratch(scratch_blocks), turn_only(reading == Reading::TurnOnly)
    {
    }
    ~PngReading()
    {
        // Large blocks are not kept for the next picture.
        if (gathered_room > kKeptBytes)
            scratch.data = ScratchBlock();
        if (png.rows.expected > kKeptBytes && whole)
            scratch.rows = ScratchBlock();
    }

    PngCheck::Verdict check()
    {
        PngCheck::Verdict verdict;
        verdict.fault = walk(&verdict.too_large);
        verdict.declared = png.size;
        verdict.turn = png.turn;
        verdict.held = held;
        if (verdict.fault.isEmpty())
            verdict.fault = inflated();
        if (verdict.fault.isEmpty())
            verdict.repaired = png.notes.join(QStringLiteral("; "));
        verdict.read = in.taken();
        return verdict;
    }
    QImageIOHandler::Transformations turn()
    {
        bool too_large = false;
        return walk(&too_large).isEmpty() ? png.turn : QImageIOHandler::TransformationNone;
    }

private:
    QString walk(bool* too_large);
    // Once the header is read: room for what inflating the image data holds.
    QString startImageData();
    QString inflated();

    FileInOrder in;
    PngCheck::Scratch& scratch;
    const bool turn_only;
    PngChunks png;
    std::unique_ptr<PictureLimit::Hold> hold;
    quint64 held = 0;
    // Whole: the image data is gathered, then inflated at once; otherwise
    // streamed as it is read.
    bool whole = false;
    uchar* gathered = nullptr;
    quint64 gathered_room = 0;
    quint64 gathered_length = 0;
    std::unique_ptr<StreamedRows> streamed;
};

QString PngReading::startImageData()
{
    whole = png.rows.expected <= kWholeInflateBytes && quint64(in.left()) <= kWholeInflateBytes;
    held = quint64(kReadBlockBytes) + (whole ? png.rows.expected + quint64(in.left()) : kStreamBytes);
    hold.reset(new PictureLimit::Hold(held));
    if (!hold->granted())
        return BookResource::tr("decoding it would hold more than %1 MiB").arg(PictureLimit::maxHeldBytes >> 20);
    if (whole) {
        gathered_room = qMax<quint64>(quint64(in.left()), 1);
        gathered = scratch.data.take(gathered_room);
        if (!gathered)
            return BookResource::tr("no memory to inflate");
    } else {
        streamed.reset(new StreamedRows(png.rows));
    }
    return QString();
}

// Walks the chunks up to the end chunk: every critical chunk whole, known
// and in its place; a damaged ancillary one passed over, as the decoder
// does. The header is judged as soon as it is read; the image data goes to
// be inflated as it is read, before its checksum is known, which a wrong
// one then refuses.
QString PngReading::walk(bool* too_large)
{
    uchar signature[8];
    if (!in.read(signature, 8) || !PngCheck::isSignature(signature))
        return BookResource::tr("no PNG signature");
    enum class Data { Before, Inside, After } idat = Data::Before;
    bool palette_seen = false;
    bool first = true;
    while (true) {
        uchar head[8];
        if (!in.read(head, 8))
            return BookResource::tr("cut off");
        const quint32 length = bigEndian32(head);
        const uchar* type = head + 4;
        if (length > 0x7FFFFFFFu)
            return BookResource::tr("a chunk longer than PNG allows");
        for (int i = 0; i < 4; ++i) {
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return BookResource::tr("a chunk of no valid type");
        }
        if (in.left() < qint64(length) + 4)
            return BookResource::tr("cut off");
        const auto is = [type](const char* name) { return memcmp(type, name, 4) == 0; };
        // libpng takes no eXIf chunk after the image data begins.
        if (turn_only && !first && (is("IDAT") || is("IEND")))
            return QString();
        const bool critical = !(type[0] & 0x20);
        const bool header = first && is("IHDR") && length == 13;
        const bool palette_missing = idat == Data::Before && png.colour == 3 && !palette_seen;
        const bool image_data = !first && is("IDAT") && idat != Data::After && !palette_missing;
        const bool exif = !first && is("eXIf") && idat == Data::Before && !png.exif_taken
                          && length <= PictureLimit::largestPngExif;
        QByteArray exif_body;

        uchar body[13];
        quint32 crc = quint32(libdeflate_crc32(0, type, 4));
        bool whole_body = false;
        if (header) {
            whole_body = in.read(body, 13);
            crc = quint32(libdeflate_crc32(crc, body, 13));
        } else if (image_data && whole) {
            whole_body = length <= gathered_room - gathered_length
                         && in.read(gathered + gathered_length, qint64(length));
            if (whole_body) {
                crc = quint32(libdeflate_crc32(crc, gathered + gathered_length, length));
                gathered_length += length;
            }
        } else {
            whole_body = in.pass(qint64(length), [&](const uchar* bytes, qint64 count) {
                crc = quint32(libdeflate_crc32(crc, bytes, size_t(count)));
                if (image_data)
                    streamed->take(bytes, quint64(count));
                else if (exif)
                    exif_body.append(reinterpret_cast<const char*>(bytes), int(count));
            });
        }
        uchar stored_crc[4];
        if (!whole_body || !in.read(stored_crc, 4))
            return BookResource::tr("cut off");
        if (crc != bigEndian32(stored_crc)) {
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
            if (turn_only)
                continue;
            const QString no_room = startImageData();
            if (!no_room.isEmpty())
                return no_room;
            continue;
        }
        if (is("IEND"))
            break;
        if (exif)
            png.exif_taken = PictureLimit::pngExif(exif_body, &png.turn);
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
        if (palette_missing)
            return BookResource::tr("no palette");
        idat = Data::Inside;
    }
    if (idat == Data::Before)
        return BookResource::tr("no image data");
    return QString();
}

// Why the image data would not decode, or an empty text when it would;
// what the decoder passes over goes to the notes.
QString PngReading::inflated()
{
    Inflated found;
    if (whole) {
        uchar* buffer = scratch.rows.take(qMax<quint64>(png.rows.expected, 1));
        if (buffer && !scratch.inflater)
            scratch.inflater.reset(libdeflate_alloc_decompressor());
        if (buffer && scratch.inflater)
            found = inflateWhole(gathered, gathered_length, png.rows, buffer, scratch.inflater.get());
        if (found.result == Inflated::Unsure) {
            png.rows.restart();
            streamed.reset(new StreamedRows(png.rows));
            streamed->take(gathered, gathered_length);
        }
    }
    if (found.result == Inflated::Unsure)
        found = streamed->result();
    if (found.result == Inflated::Refused) {
        // Image data cut apart by another chunk reads as too little.
        return png.later_data && found.too_little ? BookResource::tr("image data split apart") : found.text;
    }
    if (found.result == Inflated::PassedOver)
        png.notes << found.text;
    else if (png.later_data)
        png.notes << BookResource::tr("data after the end of its image data");
    return QString();
}

}

PngCheck::Scratch::Scratch() = default;
PngCheck::Scratch::~Scratch() = default;

void PngCheck::Scratch::Free::operator()(libdeflate_decompressor* inflater) const
{
    libdeflate_free_decompressor(inflater);
}

bool PngCheck::isSignature(const uchar* bytes)
{
    static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return memcmp(bytes, signature, 8) == 0;
}

PngCheck::Verdict PngCheck::check(QFile& file, Scratch& scratch)
{
    PngReading reading(file, scratch);
    return reading.check();
}

QImageIOHandler::Transformations PngCheck::turn(QIODevice* device)
{
    QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
    if (!device || !device->isOpen() || device->isSequential())
        return turn;
    const qint64 was = device->pos();
    if (device->seek(0)) {
        Scratch scratch;
        turn = PngReading(*device, scratch, PngReading::Reading::TurnOnly).turn();
    }
    device->seek(was);
    return turn;
}
