/*
 * Builds a version-3 compound file in memory from named streams added with addStream. bytes()
 * sorts a copy of the streams and lays out sector 0 as the only FAT sector, then the directory,
 * then each stream padded to whole sectors, linking every run in the FAT. write() saves those
 * bytes. ole10Native does not touch the stored streams: it only formats one stream body for a
 * caller to pass to addStream.
 */
#include "compoundfilewriter.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>

namespace {

// kNoStream has the same bit pattern as kFree and marks a missing sibling or child link in a
// directory entry.
const quint32 kFree = 0xFFFFFFFF;
const quint32 kEndOfChain = 0xFFFFFFFE;
const quint32 kFatSector = 0xFFFFFFFD;
const quint32 kNoStream = 0xFFFFFFFF;
const int kSector = 512;

// Writes value little-endian. The array must already reach offset + 4, and every caller sizes it
// before writing.
void put32(QByteArray& bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

void put16(QByteArray& bytes, int offset, quint16 value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

// Directory order: shorter names first, then by upper-case code units.
bool nameLess(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

// Builds one 128-byte entry. The name is stored as UTF-16 code units and cut at 31, so the
// zero-filled tail still ends it. The length field counts bytes including that terminator: "Root
// Entry" gives (10 + 1) * 2 = 22.
QByteArray directoryEntry(const QString& name, quint8 type, quint32 left, quint32 right, quint32 child,
                          quint32 start, quint32 size)
{
    QByteArray entry(128, '\0');
    for (int i = 0; i < name.size() && i < 31; ++i)
        put16(entry, i * 2, name.at(i).unicode());
    put16(entry, 64, quint16((qMin(name.size(), 31) + 1) * 2));
    entry[66] = char(type);
    entry[67] = char(1); // black
    put32(entry, 68, left);
    put32(entry, 72, right);
    put32(entry, 76, child);
    put32(entry, 116, start);
    put32(entry, 120, size);
    return entry;
}

}

void CompoundFileWriter::addStream(const QString& name, const QByteArray& data)
{
    m_streams.append(qMakePair(name, data));
}

QByteArray CompoundFileWriter::bytes() const
{
    // Sectors: one FAT sector, the directory, then each stream.
    QList<QPair<QString, QByteArray>> streams = m_streams;
    std::sort(streams.begin(), streams.end(),
              [](const QPair<QString, QByteArray>& a, const QPair<QString, QByteArray>& b) { return nameLess(a.first, b.first); });

    // There is one entry per stream plus the root, and four entries fit in a sector. Three streams
    // need 4 * 128 = 512 bytes, exactly one sector; four streams need two.
    const int entries = streams.size() + 1;
    const int directory_sectors = (entries * 128 + kSector - 1) / kSector;
    QList<int> stream_sectors;
    int next = 1 + directory_sectors;
    QList<quint32> starts;
    for (const auto& stream : streams) {
        // Each stream takes at least 4096 bytes. A 100-byte stream uses 8 sectors and a 5000-byte
        // stream uses 10.
        const int size = qMax(stream.second.size(), 4096);
        const int count = (size + kSector - 1) / kSector;
        starts << quint32(next);
        stream_sectors << count;
        next += count;
    }
    const int total_sectors = next;
    // One FAT sector holds 512 / 4 = 128 entries, so the whole file must fit in 128 sectors.
    Q_ASSERT(total_sectors <= 128);

    QByteArray fat(kSector, '\xFF');
    put32(fat, 0, kFatSector);
    // Links count sectors from first, each to the next and the last to kEndOfChain. Sectors that
    // are never chained keep the kFree fill.
    auto chain = [&](int first, int count) {
        for (int i = 0; i < count; ++i)
            put32(fat, (first + i) * 4, i + 1 < count ? quint32(first + i + 1) : kEndOfChain);
    };
    chain(1, directory_sectors);
    for (int i = 0; i < streams.size(); ++i)
        chain(int(starts.at(i)), stream_sectors.at(i));

    // The streams form a right-leaning chain of siblings under the root.
    QByteArray directory;
    directory += directoryEntry(QStringLiteral("Root Entry"), 5, kNoStream, kNoStream,
                                streams.isEmpty() ? kNoStream : 1, kEndOfChain, 0);
    // Stream i sits at directory index i + 1, so its right sibling is i + 2. The recorded size is
    // the padded size, which matches its sector count.
    for (int i = 0; i < streams.size(); ++i)
        directory += directoryEntry(streams.at(i).first, 2, kNoStream,
                                    i + 1 < streams.size() ? quint32(i + 2) : kNoStream, kNoStream, starts.at(i),
                                    quint32(qMax(streams.at(i).second.size(), 4096)));
    while (directory.size() < directory_sectors * kSector) {
        // Fills the rest of the last directory sector. The name length is reset to 0 because
        // directoryEntry writes 2 for an empty name.
        QByteArray unused = directoryEntry(QString(), 0, kNoStream, kNoStream, kNoStream, 0, 0);
        put16(unused, 64, 0);
        directory += unused;
    }

    QByteArray header(kSector, '\0');
    const char signature[] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    for (int i = 0; i < 8; ++i)
        header[i] = signature[i];
    put16(header, 24, 0x003E);
    put16(header, 26, 0x0003);
    put16(header, 28, 0xFFFE);
    put16(header, 30, 0x0009);
    put16(header, 32, 0x0006);
    put32(header, 44, 1);             // FAT sectors
    put32(header, 48, 1);             // first directory sector
    put32(header, 56, 0x1000);        // mini stream cutoff
    put32(header, 60, kEndOfChain);   // no mini FAT
    put32(header, 64, 0);
    put32(header, 68, kEndOfChain);   // no DIFAT sectors
    put32(header, 72, 0);
    put32(header, 76, 0);             // the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, 76 + i * 4, kFree);

    // The 512-byte header comes first, so sector n starts at file offset (n + 1) * 512.
    QByteArray out = header + fat + directory;
    for (int i = 0; i < streams.size(); ++i) {
        QByteArray data = streams.at(i).second;
        data.append(QByteArray(stream_sectors.at(i) * kSector - data.size(), '\0'));
        out += data;
    }
    return out;
}

// Returns false when the file cannot be opened or fewer bytes are written than were built.
bool CompoundFileWriter::write(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = bytes();
    return file.write(data) == data.size();
}

// All fields are little-endian. The two trailing copies hold names as length-prefixed UTF-16, with
// the length counted in code units. The body is prefixed with its own byte size, so a data_size
// override changes only the declared data size, not that prefix.
QByteArray CompoundFileWriter::ole10Native(const QString& file_name, const QByteArray& data, qint64 data_size)
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(2);
    const QByteArray label = file_name.toLatin1();
    out.writeRawData(label.constData(), label.size());
    out << quint8(0);
    const QByteArray source = QByteArray("C:\\Users\\me\\") + label;
    out.writeRawData(source.constData(), source.size());
    out << quint8(0);
    out << quint32(0) << quint32(0);
    const QByteArray temp = QByteArray("C:\\Temp\\") + label;
    out.writeRawData(temp.constData(), temp.size());
    out << quint8(0);
    out << quint32(data_size < 0 ? data.size() : data_size);
    out.writeRawData(data.constData(), data.size());
    for (int copy = 0; copy < 2; ++copy) {
        const QString wide = copy == 0 ? QStringLiteral("C:\\Temp\\") + file_name : file_name;
        out << quint32(wide.size());
        for (const QChar c : wide)
            out << quint16(c.unicode());
    }
    QByteArray stream;
    QDataStream head(&stream, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    head << quint32(body.size());
    return stream + body;
}
