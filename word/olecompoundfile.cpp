/*
 * Parses just enough of a compound file to list the streams under its root. The constructor calls
 * read once and keeps the list only when read succeeds. read checks the header, gathers the
 * allocation table's sector numbers from the header and its extra chain, and follows the directory
 * chain through next. It then walks the sibling tree below the root's child. Each chain walk is
 * capped by the number of sectors the file holds, so a looping chain fails instead of running on.
 */
#include "olecompoundfile.h"

#include <QFile>
#include <QVector>

namespace {

const QByteArray kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const int kHeaderSize = 512;
const int kEntrySize = 128;
const int kHeaderFatSectors = 109;
// An object's directory has a handful of entries; a larger one is not held
// in memory (7-Zip is left to judge it).
const int kMaxEntries = 65536;
const quint32 kLastRegularSector = 0xFFFFFFFA;
const quint32 kEndOfChain = 0xFFFFFFFE;
const quint32 kNoEntry = 0xFFFFFFFF;
const char kStreamEntry = 2;
const char kRootEntry = 5;

// Assembles the value byte by byte in little-endian order, whatever the host's byte order.
quint32 u32(const QByteArray& data, int at)
{
    return quint32(quint8(data.at(at))) | quint32(quint8(data.at(at + 1))) << 8
            | quint32(quint8(data.at(at + 2))) << 16 | quint32(quint8(data.at(at + 3))) << 24;
}

quint16 u16(const QByteArray& data, int at)
{
    return quint16(quint8(data.at(at)) | quint8(data.at(at + 1)) << 8);
}

}

OleCompoundFile::OleCompoundFile(const QString& path)
{
    // Clearing on failure keeps rootStreams from returning names gathered before the directory
    // broke off.
    whole = read(path);
    if (!whole)
        streams.clear();
}

bool OleCompoundFile::isCompoundFile() const
{
    return compound;
}

bool OleCompoundFile::isRead() const
{
    return whole;
}

QStringList OleCompoundFile::rootStreams() const
{
    return streams;
}

bool OleCompoundFile::hasSignature(const QByteArray& head)
{
    return head.startsWith(kSignature);
}

bool OleCompoundFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(kHeaderSize);
    compound = header.size() == kHeaderSize && hasSignature(header);
    if (!compound)
        return false;
    // The sector shift at offset 30 accepts only 9 (512-byte sectors) and 12 (4096-byte sectors).
    const int shift = u16(header, 30);
    if (shift != 9 && shift != 12)
        return false;
    const int sector_size = 1 << shift;
    // No chain can be longer than the file has sectors: a loop ends there.
    const qint64 sector_count = file.size() / sector_size;

    auto sector = [&](quint32 number) {
        // Sector n lies at (n+1)*sector_size because the header takes the first sector-sized slot;
        // with 512-byte sectors, sector 3 starts at 2048. Numbers above kLastRegularSector are
        // markers, not sectors, and give an empty block.
        if (number > kLastRegularSector || !file.seek((qint64(number) + 1) * sector_size))
            return QByteArray();
        const QByteArray block = file.read(sector_size);
        return block.size() == sector_size ? block : QByteArray();
    };

    // Where the allocation table lies: 109 sectors named in the header, any
    // more in a chain of sectors of their own.
    const quint32 fat_count = u32(header, 44);
    // Each table sector is a sector of the file, so a count above the file's sector count is
    // rejected before any loop.
    if (fat_count > quint64(sector_count))
        return false;
    QVector<quint32> fat_sectors;
    // The header's list at offset 76 holds up to 109 sector numbers, and only fat_count of them
    // are taken.
    for (int i = 0; i < kHeaderFatSectors && quint32(fat_sectors.size()) < fat_count; ++i)
        fat_sectors.append(u32(header, 76 + 4 * i));
    quint32 more = u32(header, 68);
    for (qint64 steps = 0; quint32(fat_sectors.size()) < fat_count; ++steps) {
        const QByteArray block = sector(more);
        // steps stops a chain that loops back once it exceeds the file's sector count.
        if (block.isEmpty() || steps >= sector_count)
            return false;
        // Each extra block holds sector_size/4 - 1 numbers, and its last four bytes name the next
        // block: with 512-byte sectors that is 127 numbers plus one link.
        const int per_block = sector_size / 4 - 1;
        for (int i = 0; i < per_block && quint32(fat_sectors.size()) < fat_count; ++i)
            fat_sectors.append(u32(block, 4 * i));
        more = u32(block, 4 * per_block);
    }

    auto next = [&](quint32 number, quint32& following) {
        const quint32 per_sector = quint32(sector_size / 4);
        // The table entry for a sector sits in table sector number / per_sector, at slot number %
        // per_sector. With 512-byte sectors (128 entries each), sector 300 is slot 44 of the third
        // table sector.
        const quint32 index = number / per_sector;
        if (index >= quint32(fat_sectors.size()) || fat_sectors.at(int(index)) > kLastRegularSector)
            return false;
        if (!file.seek((qint64(fat_sectors.at(int(index))) + 1) * sector_size + (number % per_sector) * 4))
            return false;
        const QByteArray bytes = file.read(4);
        if (bytes.size() != 4)
            return false;
        following = u32(bytes, 0);
        return true;
    };

    // The directory: 128-byte entries in a chain of sectors.
    QByteArray directory;
    quint32 at = u32(header, 48);
    for (qint64 steps = 0; at != kEndOfChain; ++steps) {
        const QByteArray block = sector(at);
        // The walk ends on an unreadable sector, on more steps than the file has sectors, or on
        // more than kMaxEntries entries.
        if (block.isEmpty() || steps >= sector_count || directory.size() / kEntrySize >= kMaxEntries)
            return false;
        directory += block;
        if (!next(at, at))
            return false;
    }
    const int entry_count = directory.size() / kEntrySize;
    // Entry 0 must be the root (type 5 at byte 66); its child id at byte 76 is where the tree of
    // streams starts.
    if (entry_count == 0 || directory.at(66) != kRootEntry)
        return false;

    // The root's children hang in a tree of siblings below its child entry.
    QVector<bool> seen(entry_count, false);
    QVector<quint32> pending{u32(directory, 76)};
    while (!pending.isEmpty()) {
        const quint32 id = pending.takeLast();
        if (id == kNoEntry)
            continue;
        // An id seen twice means a cycle or a shared subtree, and it fails the whole read instead
        // of listing a name twice.
        if (id >= quint32(entry_count) || seen.at(int(id)))
            return false;
        seen[int(id)] = true;
        const int base = int(id) * kEntrySize;
        // Only stream entries are listed. Other entries are still walked for their siblings, but
        // no entry's child at byte 76 is followed, so only the root's direct children appear.
        if (directory.at(base + 66) == kStreamEntry) {
            // The length counts the terminating zero.
            const int length = qBound(0, int(u16(directory, base + 64)) / 2 - 1, 31);
            // The name length at byte 64 counts bytes: 20 gives 20/2 - 1 = 9 characters. qBound
            // keeps the name inside the 64-byte name field.
            QString name;
            for (int i = 0; i < length; ++i)
                name.append(QChar(u16(directory, base + 2 * i)));
            streams.append(name);
        }
        // The left sibling at byte 68 and the right sibling at byte 72 go on the stack; kNoEntry
        // marks a missing one and is skipped when popped.
        pending.append(u32(directory, base + 68));
        pending.append(u32(directory, base + 72));
    }
    return true;
}
