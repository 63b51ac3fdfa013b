/*
 * Gives the tests inputs built byte by byte: PNG chunks with real CRCs, JPEGs written segment by
 * segment, EXIF blocks and the start of an EPUB archive. It also runs child processes with a
 * controlled environment and writes shell scripts into a temporary folder put first on PATH. The
 * process can be made a child subreaper to learn how orphaned descendants ended. It records folder
 * trees and ZIP entries for comparison. Books are checked with epubcheck, either by one java per
 * book or by a single long-lived batch java that is fed one path per line and started on first
 * use.
 */
#include "testsupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>
#include <zlib.h>

#include "job/documentitem.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestSupport {

// All four paths are fixed at build time by the TAVU_* macros.
QString binDir() { return QStringLiteral(TAVU_BIN_DIR); }
QString cliPath() { return binDir() + QStringLiteral("/tavu-cli"); }
QString dataDir() { return QStringLiteral(TAVU_TEST_DATA); }
QString sourceDir() { return QStringLiteral(TAVU_SOURCE_DIR); }

// QFile::copy fails when the target already exists, so an existing copy is accepted first.
bool templateBesideProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/template.zip");
    return QFile::exists(beside) || QFile::copy(binDir() + QStringLiteral("/template.zip"), beside);
}

DocumentItem contentRow(Document::ContentType type, const QString& path)
{
    DocumentItem item;
    item.path = path;
    item.content_type = type;
    item.exist_file = true;
    return item;
}

// Lays out a chunk as a big-endian length, the type, the body, then the CRC. For example, a 3-byte
// body starts 00 00 00 03.
QByteArray pngChunk(const QByteArray& type, const QByteArray& body, bool wrong_crc)
{
    QByteArray chunk;
    const auto put32 = [&chunk](quint32 value) {
        for (int i = 0; i < 4; ++i)
            chunk.append(char((value >> (24 - 8 * i)) & 0xFF));
    };
    put32(quint32(body.size()));
    chunk += type + body;
    // The CRC covers the type and body only, so the four length bytes are skipped.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData()) + 4, uInt(chunk.size() - 4)));
    // Flipping the lowest bit is enough to make the CRC fail while the chunk stays the same
    // length.
    put32(crc ^ (wrong_crc ? 1u : 0u));
    return chunk;
}

// qCompress puts a 4-byte uncompressed size before its zlib stream; mid(4) drops it so IDAT holds
// only the stream, with padding after it.
QByteArray pngWithPalette(const QByteArray& palette, const QByteArray& ancillary, const QByteArray& padding)
{
    const QByteArray header = QByteArray::fromHex("0000000a0000000a0803000000");
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("PLTE", palette) + ancillary
           + pngChunk("IDAT", qCompress(QByteArray(110, '\0')).mid(4) + padding) + pngChunk("IEND", QByteArray());
}

// Uses the first baseline frame marker, else the first progressive one. Height sits at +5/+6 and
// width at +7/+8, after the 2-byte marker, 2-byte length and precision byte. The +9 check makes
// sure those bytes exist; otherwise the data is returned unchanged.
QByteArray jpegClaiming(QByteArray jpeg, const QSize& claimed)
{
    // Frame header: marker, length, precision, then height and width.
    int frame = jpeg.indexOf("\xFF\xC0");
    if (frame < 0)
        frame = jpeg.indexOf("\xFF\xC2");
    if (frame < 0 || frame + 9 > jpeg.size())
        return jpeg;
    jpeg[frame + 5] = char(claimed.height() >> 8);
    jpeg[frame + 6] = char(claimed.height() & 0xFF);
    jpeg[frame + 7] = char(claimed.width() >> 8);
    jpeg[frame + 8] = char(claimed.width() & 0xFF);
    return jpeg;
}

QByteArray greyJpeg(const QSize& size, bool progressive, JpegColour colour)
{
    // The segment length counts its own two bytes but not the marker. For example, the 65-byte
    // quantization body gives length 67, written 00 43.
    const auto segment = [](char marker, const QByteArray& body) {
        const int length = body.size() + 2;
        return QByteArray("\xFF", 1) + marker + char(length >> 8) + char(length & 0xFF) + body;
    };
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += segment('\xDB', QByteArray(1, '\0') + QByteArray(64, '\1'));
    // Frame: 8 bits, height, width, then each component: its id, its
    // sampling (luma 2x2 in 4:2:0, all else 1x1) and table 0. Mid-grey
    // colour is grey: every component's average stays at 128.
    const int components = colour == JpegColour::Grey ? 1 : 3;
    const int luma = colour == JpegColour::Half ? 2 : 1;
    QByteArray frame(1, '\x08');
    frame += char(size.height() >> 8);
    frame += char(size.height() & 0xFF);
    frame += char(size.width() >> 8);
    frame += char(size.width() & 0xFF);
    frame += char(components);
    for (int c = 0; c < components; ++c)
        frame += QByteArray(1, char(c + 1)) + char(c == 0 ? luma * 0x11 : 0x11) + '\0';
    jpeg += segment(progressive ? '\xC2' : '\xC0', frame);
    // A DC table and an AC table of one code each, "0": no change of the
    // block's average, and the end of the block.
    QByteArray one_code(16, '\0');
    one_code[0] = 1;
    // Class and id byte 0x00 is DC table 0 and 0x10 is AC table 0. Each table has one code of
    // length 1, so a baseline block costs one DC bit and one AC bit, two in all.
    jpeg += segment('\xC4', QByteArray(1, '\x00') + one_code + QByteArray(1, '\0') + QByteArray(1, '\x10')
                                + one_code + QByteArray(1, '\0'));
    // Blocks of a scan of all components, in whole MCUs, and of one alone.
    const qint64 mcus = qint64((size.width() + 8 * luma - 1) / (8 * luma)) * ((size.height() + 8 * luma - 1) / (8 * luma));
    const qint64 mcu_blocks = mcus * (luma * luma + components - 1);
    // A single-component scan is not padded to whole MCUs: chroma dimensions are divided by luma,
    // rounding up, then cut into 8x8 blocks. For example, 100x50 in 4:2:0 gives component 1 a
    // 50x25 plane, so 7*4 = 28 blocks.
    const auto alone = [&size, luma](int component) {
        const int across = component == 0 ? size.width() : (size.width() + luma - 1) / luma;
        const int down = component == 0 ? size.height() : (size.height() + luma - 1) / luma;
        return qint64((across + 7) / 8) * ((down + 7) / 8);
    };
    // Coded data of bits bits a block, the last byte filled up with ones.
    const auto coded = [](qint64 blocks, int bits) {
        const qint64 total = blocks * bits;
        QByteArray data(int(total / 8), '\0');
        if (total % 8)
            data += char(0xFF >> (total % 8));
        return data;
    };
    // A scan header: its components, each with tables 0, then the spectral
    // range and the approximation.
    const auto scan = [&](int first, int count, char from, char to) {
        QByteArray body(1, char(count));
        for (int c = first; c < first + count; ++c)
            body += QByteArray(1, char(c + 1)) + '\0';
        return segment('\xDA', body + from + to + '\0');
    };
    if (!progressive) {
        // A grey picture's only scan is non-interleaved, so it counts per-component blocks; a
        // colour scan is interleaved and counts whole MCUs.
        jpeg += scan(0, components, '\0', '\x3F') + coded(components == 1 ? alone(0) : mcu_blocks, 2);
    } else {
        // Every block's average first, then the rest of each component's
        // blocks, a scan of its own.
        jpeg += scan(0, components, '\0', '\0') + coded(components == 1 ? alone(0) : mcu_blocks, 1);
        for (int c = 0; c < components; ++c)
            jpeg += scan(c, 1, '\x01', '\x3F') + coded(alone(c), 1);
    }
    jpeg += QByteArray("\xFF\xD9", 2);
    return jpeg;
}

// Values are written in the order the "II" or "MM" mark declares, and the directory starts at 8,
// right after that 8-byte header. The block is 26 bytes: header 8, entry count 2, one 12-byte
// entry, and a 4-byte next offset.
QByteArray exifOrientation(int orientation, bool big_endian)
{
    // A TIFF header and one directory holding the orientation tag (0x0112,
    // a short): little-endian as phones write it, or big-endian as some
    // cameras and editors do.
    QByteArray tiff(big_endian ? "MM" : "II");
    const auto put = [&](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff += char((value >> (8 * (big_endian ? bytes - 1 - i : i))) & 0xFF);
    };
    put(42, 2);                    // the TIFF mark
    put(8, 4);                     // where the directory begins
    put(1, 2);                     // one entry:
    put(0x0112, 2);                // the orientation,
    put(3, 2);                     // a short,
    put(1, 4);                     // one of it,
    put(quint32(orientation), 2);  // its value in the first half of four bytes
    put(0, 2);
    put(0, 4);                     // no directory follows
    return tiff;
}

QByteArray jpegTurned(QByteArray jpeg, int orientation, bool big_endian)
{
    // Placed right after the start-of-image marker as an APP1 segment. For example, "Exif" plus
    // two zero bytes (6) and the 26-byte TIFF block give a body of 32 and a length of 34.
    const QByteArray body = QByteArray("Exif\0\0", 6) + exifOrientation(orientation, big_endian);
    const int length = body.size() + 2;
    jpeg.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + body);
    return jpeg;
}

// The 25 bytes are the header chunk's 4-byte length, 4-byte type, 13 data bytes and 4-byte CRC.
// The input must start with that header chunk.
QByteArray pngTurned(QByteArray png, int orientation, bool big_endian)
{
    // After the signature (8 bytes) and the header chunk (25).
    return png.insert(33, pngChunk("eXIf", exifOrientation(orientation, big_endian)));
}

QByteArray jpegProfileSegment(int number, int count, const QByteArray& part)
{
    // The sequence number and count are single bytes, so values above 255 keep only their low
    // byte.
    const QByteArray body = QByteArray("ICC_PROFILE\0", 12) + char(number) + char(count) + part;
    const int length = body.size() + 2;
    return QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) + body;
}

// Only a baseline frame marker is looked for; without one the JPEG is returned unchanged. The
// frame length excludes the marker, so frame+2+length is the first byte after the frame. "after"
// is inserted first because inserting "before" first would shift that offset.
QByteArray jpegAroundFrame(QByteArray jpeg, const QByteArray& before, const QByteArray& after)
{
    const int frame = jpeg.indexOf("\xFF\xC0");
    if (frame < 0 || frame + 4 > jpeg.size())
        return jpeg;
    const int length = (quint8(jpeg.at(frame + 2)) << 8) | quint8(jpeg.at(frame + 3));
    jpeg.insert(frame + 2 + length, after);
    return jpeg.insert(frame, before);
}

// Starts from a real 64x48 encoding, so only the size fields lie. Any format other than "PNG" goes
// to jpegClaiming.
QByteArray pictureClaiming(const char* format, const QSize& claimed)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    if (qstrcmp(format, "PNG") != 0)
        return jpegClaiming(bytes, claimed);
    // IHDR: length at 8, type at 12, width and height at 16 and 20, CRC at 29.
    const auto put32 = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put32(16, quint32(claimed.width()));
    put32(20, quint32(claimed.height()));
    // The header chunk's CRC covers its type and 13 data bytes, 17 bytes from offset 12.
    // Recomputing it keeps the patched file valid apart from the claimed size.
    put32(29, quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()) + 12, 17)));
    return bytes;
}

bool writePdf(const QString& path, const QList<QSizeF>& pages, const QColor& fill)
{
    if (pages.isEmpty())
        return false;
    QPdfWriter writer(path);
    // At 72 dpi one device unit is one point, so each page's size in points is also the rectangle
    // that fills it.
    writer.setResolution(72);
    auto pageSize = [](const QSizeF& size) {
        // ExactMatch keeps the given size instead of snapping it to a nearby standard page size.
        return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    };
    writer.setPageSize(pageSize(pages.first()));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // The next page's size is set before newPage, because the new page takes its layout
            // from the writer.
            writer.setPageSize(pageSize(pages.at(i)));
            writer.newPage();
        }
        if (fill.isValid())
            painter.fillRect(QRectF(QPointF(0, 0), pages.at(i)), fill);
    }
    // The result is whether painting ended without error; an empty page list returns false without
    // writing a file.
    return painter.end();
}

QStringList ProcessResult::errLines() const
{
    QString text = err;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Drops the empty entry a trailing newline leaves, so an empty err also gives an empty list
    // rather than one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ProcessResult runProgram(const QString& program, const QStringList& args, const QStringList& extraEnv,
                         const QString& workingDir)
{
    ProcessResult result;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& pair : extraEnv) {
        const int eq = pair.indexOf(QLatin1Char('='));
        // Only an entry with a name before "=" sets a value; any other entry is treated as a name
        // and removed.
        if (eq > 0)
            env.insert(pair.left(eq), pair.mid(eq + 1));
        else
            env.remove(pair);
    }
    process.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, args);
    // If the process does not start within 30 s, the result keeps started false, exit code -1 and
    // empty output.
    if (!process.waitForStarted(30000))
        return result;
    result.started = true;
    process.waitForFinished(300000);
    // A crash reports -1 rather than the exit code, which would mean nothing then.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

ProcessResult runCli(const QStringList& args, const QStringList& extraEnv, const QString& workingDir)
{
    return runProgram(cliPath(), args, extraEnv, workingDir);
}

ProcessResult runCliThrough(const QStringList& wrapper, const QStringList& args, const QStringList& extraEnv)
{
    if (wrapper.isEmpty())
        return runCli(args, extraEnv);
    // For example, wrapper {"env", "A=1"} runs env with A=1, tavu-cli's path, then args. The
    // working directory is left unchanged.
    return runProgram(wrapper.first(), wrapper.mid(1) + QStringList{cliPath()} + args, extraEnv, QString());
}

bool writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = "#!/bin/sh\n" + body;
    // A short write is a failure too, not only one that fails to open.
    if (file.write(text) != text.size())
        return false;
    file.close();
    // Only the owner may read, write and run the script.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

FakePrograms::FakePrograms() = default;

// PATH is restored only if putOnPath changed it, and always to the value it had before the first
// call.
FakePrograms::~FakePrograms()
{
    if (m_put)
        qputenv("PATH", m_savedPath);
}

bool FakePrograms::isValid() const
{
    return m_dir.isValid();
}

bool FakePrograms::addScript(const QString& name, const QByteArray& body)
{
    return writeScript(path(name), body);
}

bool FakePrograms::addFile(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // Leaves the execute bit off, so a search finds the name but cannot run it.
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QString FakePrograms::folder() const
{
    return m_dir.path();
}

QString FakePrograms::path(const QString& name) const
{
    return m_dir.filePath(name);
}

QString FakePrograms::searchPath(bool with_system) const
{
    // Once PATH is changed, the saved value is used so the folder never appears twice. For
    // example, PATH "/usr/bin" gives "<folder>:/usr/bin".
    const QByteArray system = m_put ? m_savedPath : qgetenv("PATH");
    return with_system ? folder() + QLatin1Char(':') + QFile::decodeName(system) : folder();
}

void FakePrograms::putOnPath(bool with_system)
{
    const QString path = searchPath(with_system);
    // Saved only on the first call, so repeated calls still restore the original PATH.
    if (!m_put)
        m_savedPath = qgetenv("PATH");
    m_put = true;
    qputenv("PATH", QFile::encodeName(path));
}

// Linux-specific: orphaned descendants are re-parented to this process rather than to init, so
// waitpid here can collect their status.
OrphansTakenIn::OrphansTakenIn()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

OrphansTakenIn::~OrphansTakenIn()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Returns once pid has ended (a zombie has ended too), or at once when there
// is no such process.
static void awaitEnd(pid_t pid)
{
    // A pidfd becomes readable once the process has terminated; polling it waits without reaping,
    // and the poll is retried when interrupted by a signal.
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0)
        return;
    pollfd ended = {fd, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(fd);
}

bool killedOutright(qint64 pid, qint64 parent)
{
    // A pid of 0 or below would make kill and waitpid act on whole groups, so it is refused.
    if (pid <= 0)
        return false;
    ::kill(pid_t(pid), SIGTERM);
    if (parent > 0) {
        // A parent hands its children over as it ends.
        ::kill(pid_t(parent), SIGTERM);
        // Waiting for the parent to end means pid has been handed to this process before waitpid
        // runs; otherwise waitpid would fail with ECHILD.
        awaitEnd(pid_t(parent));
    }
    for (;;) {
        int status = 0;
        if (::waitpid(pid_t(pid), &status, 0) == pid_t(pid))
            return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (errno != EINTR)
            return false;  // reaped by another, or never a descendant
    }
}

// The second column starts where "Book title." starts on the --title line; without that line, no
// entries are returned.
QHash<QString, QString> helpEntries(const QString& help)
{
    const QStringList out = help.split(QLatin1Char('\n'));
    int width = -1;
    for (const QString& line : out) {
        if (line.contains(QLatin1String("--title <title>")))
            width = line.indexOf(QLatin1String("Book title."));
    }
    QHash<QString, QString> entries;
    if (width <= 0)
        return entries;
    QString left;
    QStringList right;
    bool arguments = false;
    auto flush = [&]() {
        if (!left.isEmpty())
            entries.insert(left, right.join(QLatin1Char(' ')));
        left.clear();
        right.clear();
    };
    for (const QString& line : out) {
        if (line.trimmed().isEmpty() || line == QLatin1String("Options:") || line.startsWith(QLatin1String("Usage:"))
                || line == QLatin1String("Tavu"))
            continue;
        if (line == QLatin1String("Arguments:")) {
            arguments = true;
            continue;
        }
        const QString l = line.left(width);
        const QString rest = line.mid(width).trimmed();
        // A blank left column continues the previous entry's text.
        if (l.trimmed().isEmpty()) {
            right << rest;
            continue;
        }
        // Options are indented two spaces, so a '-' after them starts a new entry, as does every
        // line under "Arguments:". Any other left text continues the current entry's syntax.
        if (l.mid(2).startsWith(QLatin1Char('-')) || arguments)
            flush();
        left += l.trimmed();
        if (!rest.isEmpty())
            right << rest;
    }
    // The last entry has no following line to close it, so it is added here.
    flush();
    return entries;
}

// Text is escaped and other non-element nodes, such as comments, are dropped. Each attribute is
// sorted as a whole string, name first, so order follows names.
QString canonical(const QDomNode& node)
{
    if (node.isText())
        return node.nodeValue().toHtmlEscaped();
    if (!node.isElement())
        return QString();
    const QDomElement element = node.toElement();
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attr = map.item(i).toAttr();
        attributes << QStringLiteral(" %1=\"%2\"").arg(attr.name(), attr.value().toHtmlEscaped());
    }
    attributes.sort();
    const QString children = canonicalChildren(element);
    const QString head = element.tagName() + attributes.join(QString());
    // An element with no kept children becomes self-closing, so <a></a> and <a/> compare equal.
    if (children.isEmpty())
        return QStringLiteral("<%1/>").arg(head);
    return QStringLiteral("<%1>%2</%3>").arg(head, children, element.tagName());
}

QString canonicalChildren(const QDomNode& node)
{
    QString out;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        out += canonical(child);
    return out;
}

QByteArray epubBookStart(const QByteArray& tail)
{
    const QByteArray type("application/epub+zip");
    const QByteArray name("mimetype");
    auto le16 = [](int value) { return QByteArray(1, char(value & 0xff)) + char((value >> 8) & 0xff); };
    auto le32 = [&le16](quint32 value) { return le16(int(value & 0xffff)) + le16(int(value >> 16)); };
    // The entry is stored uncompressed, so both size fields equal the content length and the CRC
    // is taken over it as it is.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(type.constData()), uInt(type.size())));
    // Version 1.0, no flags, stored, a date of 1 January 1980.
    return QByteArray("PK\x03\x04", 4) + le16(10) + le16(0) + le16(0) + le16(0) + le16(0x21) + le32(crc)
           + le32(quint32(type.size())) + le32(quint32(type.size())) + le16(name.size()) + le16(0) + name + type + tail;
}

QByteArray standInJar()
{
    return QByteArray("PK\x03\x04", 4) + QByteArray("no entry follows\n");
}

// The map keeps keys sorted, so two snapshots compare equal regardless of directory listing order.
// Folders appear with empty values, so empty ones count too.
QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            files.insert(name + QLatin1Char('/'), QByteArray());
            continue;
        }
        // A FIFO is never opened (that would wait for a writer), nor a device.
        if (it.fileInfo().exists() && !it.fileInfo().isFile()) {
            files.insert(name, QByteArray("<not a regular file>"));
            continue;
        }
        QFile file(path);
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

QHash<QString, QByteArray> readBook(const QString& epubPath)
{
    QHash<QString, QByteArray> files;
    QuaZip zip(epubPath);
    if (!zip.open(QuaZip::mdUnzip))
        return files;
    // A name that occurs twice keeps the later entry's bytes; an entry that does not open is left
    // out.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            files.insert(zip.getCurrentFileName(), file.readAll());
    }
    return files;
}

QString epubcheckJar()
{
    // The configured path is used only if it exists; the fallback is not checked.
    const QString configured = QStringLiteral(TAVU_EPUBCHECK_JAR);
    if (!configured.isEmpty() && QFileInfo::exists(configured))
        return configured;
    return QStringLiteral("/usr/share/java/epubcheck.jar");
}

namespace {

// The batch prints this text followed by the exit code at the end of each book's output.
const char kBatchEnd[] = "--- epubcheck batch end ";

// The JVM flags of every check: the quick compiler alone and the serial
// collector cost a third of the CPU time of the defaults, with the same checks.
QStringList javaFlags()
{
    return {QStringLiteral("-XX:TieredStopAtLevel=1"), QStringLiteral("-XX:+UseSerialGC")};
}

// One epubcheck for the whole test program, fed a book per line
// (common/EpubcheckBatch.java): starting java and building epubcheck's
// schemas takes seconds, a check in a running one a fraction of a second.
class BatchChecker
{
public:
    static BatchChecker& instance()
    {
        // Made once and never deleted; the post routine stops java when the application's core
        // object is destroyed.
        static BatchChecker* checker = [] {
            auto* made = new BatchChecker;
            qAddPostRoutine([] { BatchChecker::instance().stop(); });
            return made;
        }();
        return *checker;
    }

    // False when the batch could not run the check; output says why.
    bool check(const QString& epubPath, QString& output, int& exitCode)
    {
        if (!start(output))
            return false;
        // One absolute path per line, so the batch's own working directory does not matter.
        m_process.write(QFileInfo(epubPath).absoluteFilePath().toUtf8() + '\n');
        QByteArray received;
        const QByteArray end = QByteArray("\n") + kBatchEnd;
        int at = -1;
        // The leading "\n" matches the marker only at a line start. Reading goes on until the line
        // with the exit code is complete.
        while ((at = received.indexOf(end)) < 0 || received.indexOf('\n', at + end.size()) < 0) {
            if (!m_process.waitForReadyRead(300000)) {
                output = QString::fromUtf8(received) + QStringLiteral("\nepubcheck batch stopped: ")
                        + QString::fromUtf8(m_process.readAllStandardError());
                // Stopping after a 300 s silence means the next check starts a fresh java.
                stop();
                return false;
            }
            received += m_process.readAllStandardOutput();
        }
        const int lineEnd = received.indexOf('\n', at + end.size());
        // For example, "...\n--- epubcheck batch end 1\n" gives exit code 1, and the output is
        // everything before that line.
        exitCode = received.mid(at + end.size(), lineEnd - at - end.size()).trimmed().toInt();
        output = QString::fromUtf8(received.left(at));
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // Input is closed first, then java has 10 s to exit before it is killed.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

private:
    bool start(QString& output)
    {
        // One running java is reused for every check.
        if (m_process.state() == QProcess::Running)
            return true;
        const QString classes = QStringLiteral(TAVU_EPUBCHECK_BATCH);
        m_process.start(QStringLiteral("java"),
                        javaFlags() + QStringList{QStringLiteral("-cp"), epubcheckJar() + QLatin1Char(':') + classes,
                                                  QStringLiteral("EpubcheckBatch")});
        if (!m_process.waitForStarted(30000)) {
            output = QStringLiteral("java could not be started");
            return false;
        }
        return true;
    }

    QProcess m_process;
};

}

EpubcheckResult runEpubcheck(const QString& epubPath)
{
    EpubcheckResult result;
    // An empty TAVU_EPUBCHECK_BATCH means the batch class is not available, so one java -jar runs
    // per book.
    if (QStringLiteral(TAVU_EPUBCHECK_BATCH).isEmpty()) {
        // No batch class was built (no javac): a java for each book.
        QProcess process;
        process.start(QStringLiteral("java"), javaFlags() + QStringList{QStringLiteral("-jar"), epubcheckJar(), epubPath});
        if (!process.waitForStarted(30000)) {
            result.output = QStringLiteral("java could not be started");
            return result;
        }
        process.waitForFinished(300000);
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.output = QString::fromUtf8(process.readAllStandardOutput())
            + QString::fromUtf8(process.readAllStandardError());
    } else if (!BatchChecker::instance().check(epubPath, result.output, result.exitCode)) {
        return result;
    }
    static const QRegularExpression summary(
        QStringLiteral("Messages:\\s*(\\d+) fatals? / (\\d+) errors? / (\\d+) warnings?"));
    const QRegularExpressionMatch m = summary.match(result.output);
    // For example, "Messages: 0 fatals / 2 errors / 1 warning" gives 0, 2 and 1; the pattern
    // accepts singular and plural.
    if (m.hasMatch()) {
        result.ran = true;
        result.fatals = m.captured(1).toInt();
        result.errors = m.captured(2).toInt();
        result.warnings = m.captured(3).toInt();
    } else if (result.exitCode == 0 && result.output.contains(QStringLiteral("No errors or warnings detected"))) {
        result.ran = true;
        result.fatals = result.errors = result.warnings = 0;
    }
    return result;
}

}
