#include "bookresource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <array>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "document/picturelimit.h"
#include "document/pngcheck.h"
#include "document/scratchblock.h"
#include "document/supportfiletype.h"
#include "document/workerpool.h"

namespace {

// What a picture check reuses from one picture to the next: the bytes of a
// JPEG that cannot be mapped, and a PNG check's blocks. On a pool the file's
// bytes are the thread's ScratchBlock::fileBytes(), which the book's entries
// read into after it.
struct PictureScratch
{
    explicit PictureScratch(ScratchBlock& file_block) : file(file_block) {}
    ScratchBlock& file;
    PngCheck::Scratch png;
};

// A PNG whose first bytes are damaged, while the signature is not PNG's:
// its first four bytes are PNG's, where libpng tells a PNG corrupted by
// ASCII conversion (a transfer as text changed its line ends, and the
// header's length with them), or its header chunk stands where it stands
// after the signature, or a byte or two off, where one of them lost a bit.
bool damagedPngSignature(const QByteArray& head)
{
    if (head.size() < 8 || PngCheck::isSignature(reinterpret_cast<const uchar*>(head.constData())))
        return false;
    const int header = head.indexOf(QByteArray("\0\0\0\x0dIHDR", 8));
    return head.startsWith("\x89PNG") || (header >= 4 && header <= 12);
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
    quint64 coded_bytes = 0;  // the scans' coded data, markers within it counted
    // The fewest bits of coded data that fill the declared picture: its
    // largest component's blocks, each taking at least two bits in a
    // sequential picture (its average and the end of the block), one in a
    // progressive picture's first scan; none where the coding can take
    // fewer (arithmetic coding) or the frame is of no other kind.
    quint64 least_coded_bits = 0;
    // Colour profile segments before the first scan that do not make one
    // profile: numbered twice, their counts at odds, one missing. Qt's
    // decoder joins what it finds; the EPUB checker's decoder refuses the
    // picture, and the book with it.
    bool broken_profile = false;
};

// The colour profile segments of a JPEG's header, checked as the EPUB
// checker's decoder checks them before it tells the picture's size: each
// names how many there are and its own number (from 1, or from 0 as some
// tools write them), and they must be that many, each number once.
class JpegProfileParts
{
public:
    void add(const uchar* body, qint64 size)
    {
        if (size < 14 || memcmp(body, "ICC_PROFILE\0", 12) != 0)
            return;
        const int number = body[12];
        if (count == 0)
            count = body[13];
        broken = broken || body[13] != count || number > count || seen[size_t(number)];
        seen[size_t(number)] = true;
        ++found;
        data_bytes += quint64(size - 14);
    }
    bool isBroken() const
    {
        if (count == 0)
            return false;  // no profile
        if (broken || found != count || data_bytes == 0)
            return true;
        const int first = seen[0] ? 0 : 1;
        for (int number = first; number < first + found; ++number) {
            if (!seen[size_t(number)])
                return true;
        }
        return false;
    }

private:
    int count = 0;
    int found = 0;
    bool broken = false;
    quint64 data_bytes = 0;
    std::array<bool, 256> seen{};
};

// One component of a JPEG's frame: its sampling factors.
struct JpegComponent
{
    int h = 1;
    int v = 1;
};

// The largest sampling factors of a frame's components, across and down.
std::pair<quint64, quint64> largestSampling(const std::vector<JpegComponent>& components)
{
    quint64 h_max = 1;
    quint64 v_max = 1;
    for (const JpegComponent& component : components) {
        h_max = qMax(h_max, quint64(component.h));
        v_max = qMax(v_max, quint64(component.v));
    }
    return {h_max, v_max};
}

// What whole-picture coefficient buffers take: each component's 8x8 blocks,
// in whole MCUs, 64 coefficients of two bytes each.
quint64 jpegCoefficientBytes(const std::vector<JpegComponent>& components, quint64 width, quint64 height)
{
    const auto [h_max, v_max] = largestSampling(components);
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

// How many bits of coded data a frame of this kind needs at least for a
// block, in the largest of its components.
quint64 jpegLeastCodedBits(quint8 frame_marker, const std::vector<JpegComponent>& components, quint64 width,
                           quint64 height)
{
    const quint64 per_block = frame_marker == 0xC0 || frame_marker == 0xC1 ? 2 : frame_marker == 0xC2 ? 1 : 0;
    const auto [h_max, v_max] = largestSampling(components);
    quint64 most_blocks = 0;
    for (const JpegComponent& component : components) {
        const quint64 across = (width * quint64(component.h) + h_max - 1) / h_max;
        const quint64 down = (height * quint64(component.v) + v_max - 1) / v_max;
        most_blocks = qMax(most_blocks, ((across + 7) / 8) * ((down + 7) / 8));
    }
    return most_blocks * per_block;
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
    quint8 frame_marker = 0;
    bool whole_buffers = false;
    bool in_scans = false;
    JpegProfileParts profile;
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
            frame_marker = marker;
            for (int i = 0; i < count && 6 + 3 * i + 2 < body_size; ++i) {
                JpegComponent component;
                component.h = qMax(1, body[6 + 3 * i + 1] >> 4);
                component.v = qMax(1, body[6 + 3 * i + 1] & 0x0F);
                components.push_back(component);
            }
        }
        if (marker == 0xE2 && !in_scans)
            profile.add(body, body_size);
        if (marker != 0xDA)
            continue;
        in_scans = true;
        if (!found.scanned && body_size >= 1)
            whole_buffers = progressive || int(body[0]) < int(components.size());
        found.scanned = found.scanned || !components.empty();
        // Coded data: FF 00 is a data byte and FF D0..D7 a restart; any other
        // marker ends the scan.
        const qint64 coded_from = at;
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
        found.coded_bytes += quint64(qMin(at, size) - coded_from);
        if (at + 1 >= size)
            break;
    }
    if (whole_buffers)
        found.coefficient_bytes = jpegCoefficientBytes(components, width, height);
    found.least_coded_bits = jpegLeastCodedBits(frame_marker, components, width, height);
    found.broken_profile = profile.isBroken();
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

// What the decoder said of a picture, for a reason or a note that has no
// more to say than that it refused or passed over something.
QString decoderSays(const PictureLimit::DecoderWords& heard)
{
    return heard.said().isEmpty() ? QString()
                                  : BookResource::tr("its decoder says: %1").arg(heard.said().join(QStringLiteral("; ")));
}

// A PNG: proved whole from its chunks and its inflated image data, as it is
// read, never decoded; the same walk tells how it is turned.
void checkPng(QFile& file, PictureScratch& scratch, BookResource& resource)
{
    using Verdict = BookResource::Verdict;
    const PngCheck::Verdict png = PngCheck::check(file, scratch.png);
    resource.decode_bytes = png.held;
    if (!png.fault.isEmpty()) {
        resource.verdict = png.too_large ? Verdict::TooLarge : Verdict::Unreadable;
        resource.why = png.fault;
        return;
    }
    file.close();
    resource.media_type = QStringLiteral("image/png");
    resource.suffix = QStringLiteral("png");
    resource.repaired = png.repaired;
    resource.size = PictureLimit::shownSize(png.declared, png.turn);
    resource.verdict = Verdict::Accepted;
}

// A JPEG: bounded by its header, its segments walked, then decoded at an
// eighth of its size, or, too large to decode within the room the checks
// hold, carried checked by its segments only.
void checkJpeg(QFile& file, QImageReader& reader, const PictureLimit::DecoderWords& heard, PictureScratch& scratch,
               BookResource& resource)
{
    using Verdict = BookResource::Verdict;
    // The declared size is bounded before anything is decoded: a few bytes
    // may declare gigabytes.
    const QSize declared = reader.size();
    if (declared.isValid() && !PictureLimit::fits(declared)) {
        resource.verdict = Verdict::TooLarge;
        resource.why = PictureLimit::tooLarge(declared);
        return;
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
            const qint64 length = file.size();
            uchar* bytes = scratch.file.take(quint64(qMax<qint64>(length, 1)));
            if (bytes && file.seek(0) && file.read(reinterpret_cast<char*>(bytes), length) == length)
                segments = jpegSegments(bytes, length);
        }
        file.close();
    }
    // A few bytes that declare a large picture leave the decoder to fill
    // it from nothing, and a reading system to hold all of it: damaged, as
    // surely as a picture past the bound is too large.
    if (declared.isValid() && segments.scanned && segments.coded_bytes * 8 < segments.least_coded_bits) {
        resource.why = BookResource::tr("%1 bytes of coded data, too few to fill its %2x%3 pixels")
                               .arg(segments.coded_bytes)
                               .arg(declared.width())
                               .arg(declared.height());
        return;
    }
    if (segments.broken_profile) {
        resource.why = BookResource::tr("colour profile segments that do not make one profile, which EPUB checkers "
                                        "refuse; save the picture again to mend it");
        return;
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
            return;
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
            const QString says = heard.said().join(QStringLiteral("; "));
            resource.why = !segments.ended    ? BookResource::tr("cut off, and what is left cannot be decoded")
                           : says.isEmpty() ? BookResource::tr("the JPEG decoder cannot read it")
                                              : BookResource::tr("the JPEG decoder cannot read it: %1").arg(says);
            return;
        }
        if (!segments.ended)
            notes << BookResource::tr("cut off before its end");
    }
    if (segments.stray_bytes)
        notes.prepend(BookResource::tr("stray bytes between its segments"));
    // What the decoder passed over and the walk of its segments did not see.
    if (notes.isEmpty() && !decoderSays(heard).isEmpty())
        notes << decoderSays(heard);
    resource.repaired = notes.join(QStringLiteral("; "));
    const QString suffix = QFileInfo(file.fileName()).suffix().toLower();
    resource.media_type = QStringLiteral("image/jpeg");
    resource.suffix = suffix == QLatin1String("jpeg") ? suffix : QStringLiteral("jpg");
    if (!shown.isEmpty())
        resource.size = shown;
    resource.verdict = Verdict::Accepted;
}

BookResource checkedPicture(const QString& path, PictureScratch& scratch)
{
    BookResource resource;
    resource.kind = BookResource::Kind::Picture;
    if (!QFileInfo(path).isFile()) {
        resource.why = BookResource::tr("no file there");
        return resource;
    }
    // What the decoders say while this picture is checked is told under its
    // name, never printed.
    PictureLimit::DecoderWords heard;
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.peek(32) : QByteArray();
    if (head.size() >= 8 && PngCheck::isSignature(reinterpret_cast<const uchar*>(head.constData()))) {
        checkPng(file, scratch, resource);
        return resource;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format == "jpeg") {
        checkJpeg(file, reader, heard, scratch, resource);
        return resource;
    }
    // Qt's PNG reader knows a PNG by its signature alone; one whose
    // signature is damaged is still a damaged PNG, not another kind.
    if (damagedPngSignature(head)) {
        resource.verdict = BookResource::Verdict::Unreadable;
        resource.why = BookResource::tr("a damaged PNG signature");
        return resource;
    }
    // A file that no decoder knows is no picture at all: as broken as a
    // damaged one, whatever its name says, and refused as one on every
    // road. A picture of another kind is one the book leaves out.
    if (format.isEmpty()) {
        resource.verdict = BookResource::Verdict::Unreadable;
        resource.why = BookResource::tr("neither a JPEG nor a PNG picture");
        return resource;
    }
    resource.verdict = BookResource::Verdict::NotCarried;
    resource.why = BookResource::tr("a %1 picture, and only JPEG and PNG pictures are carried")
                           .arg(QString::fromLatin1(format.toUpper()));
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
        return tr("Image file too large for a book: %1").arg(name) + refusalReason();
    return unreadable.arg(name) + refusalReason();
}

QString BookResource::namedAsWritten(const QString& written, const QString& manuscript, int line)
{
    const QString document = QDir::toNativeSeparators(manuscript);
    return line > 0 ? tr("%1 in %2, line %3").arg(written, document, QString::number(line))
                    : tr("%1 in %2").arg(written, document);
}

BookResource BookResource::picture(const QString& path)
{
    ScratchBlock file;
    PictureScratch scratch(file);
    return checkedPicture(path, scratch);
}

QHash<QString, BookResource> BookResource::pictures(QStringList paths, WorkerPool* pool, const Checked& checked)
{
    paths.removeDuplicates();
    std::vector<BookResource> verdicts(size_t(paths.size()));
    if (!pool)
        pool = &WorkerPool::current();
    // What the checks' decoders hold at once is bounded by PictureLimit,
    // each check taking its room once its header tells how much. The
    // calling thread's blocks go with the call; a pool thread's are kept
    // while it lives (the run's pool ends with the run).
    const std::thread::id caller = std::this_thread::get_id();
    ScratchBlock caller_file;
    PictureScratch caller_scratch(caller_file);
    // Ahead of whatever the pool holds queued.
    const int priority = 1;
    pool->forEach(paths.size(), [&](int i) {
        const QString& path = paths.at(i);
        BookResource& slot = verdicts[size_t(i)];
        if (std::this_thread::get_id() == caller) {
            slot = checkedPicture(path, caller_scratch);
        } else {
            thread_local PictureScratch scratch(ScratchBlock::fileBytes());
            slot = checkedPicture(path, scratch);
        }
        if (checked)
            checked(path, slot);
    }, priority);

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
