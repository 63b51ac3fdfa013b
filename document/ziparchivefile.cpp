/*
 * Reads a zip file through QIODevice as if it had no archive comment. open searches backwards for
 * the end of central directory record whose comment length reaches exactly to the end of the file.
 * size() then ends just after that record, and readData returns that record's comment length field
 * as zero. start() sorts a file by its first four bytes before any opening.
 */
#include "document/ziparchivefile.h"

#include <cstring>

namespace {

// The end of central directory record: its signature, and its size without
// the comment that may follow it.
const char kEndSignature[] = "PK\x05\x06";
const int kEndRecordSize = 22;
const int kLongestComment = 0xFFFF;

quint16 readU16(const char* at)
{
    return quint16(quint8(at[0]) | quint16(quint8(at[1])) << 8);
}

}

ZipArchiveFile::ZipArchiveFile(const QString& path)
    : file(path)
{
}

ZipArchiveFile::~ZipArchiveFile()
{
    close();
}

bool ZipArchiveFile::open(OpenMode mode)
{
    if ((mode & WriteOnly) || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 file_size = file.size();
    shown_size = file_size;
    comment_length_at = -1;

    // The last record whose comment reaches exactly to the end of the file.
    const qint64 tail_size = qMin<qint64>(file_size, kEndRecordSize + kLongestComment);
    // The search covers only the last 22 + 65535 bytes, where such a record must begin. For
    // example, a 1000-byte file with a 10-byte comment has its record at 968, so shown_size is 990
    // and the length field is at 988.
    if (tail_size >= kEndRecordSize && file.seek(file_size - tail_size)) {
        const QByteArray tail = file.read(tail_size);
        if (tail.size() == tail_size) {
            for (int at = int(tail_size) - kEndRecordSize; at >= 0; --at) {
                if (std::memcmp(tail.constData() + at, kEndSignature, 4) != 0)
                    continue;
                const int comment = readU16(tail.constData() + at + 20);
                if (at + kEndRecordSize + comment != tail_size)
                    continue;
                // Without a comment, size and content stay as in the file.
                if (comment > 0) {
                    const qint64 record = file_size - tail_size + at;
                    shown_size = record + kEndRecordSize;
                    comment_length_at = record + 20;
                }
                break;
            }
        }
    }
    // Unbuffered sends each read straight to readData, so the inner file's position is the
    // device's own.
    if (!file.seek(0) || !QIODevice::open(mode | Unbuffered)) {
        file.close();
        return false;
    }
    return true;
}

void ZipArchiveFile::close()
{
    if (isOpen())
        QIODevice::close();
    file.close();
}

bool ZipArchiveFile::isSequential() const
{
    return false;
}

qint64 ZipArchiveFile::size() const
{
    return shown_size;
}

bool ZipArchiveFile::seek(qint64 pos)
{
    if (pos < 0 || pos > shown_size)
        return false;
    return QIODevice::seek(pos) && file.seek(pos);
}

ZipArchiveFile::Start ZipArchiveFile::start(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Start::NoArchive;
    const QByteArray head = file.read(4);
    if (head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x07\x08", 4) || head == QByteArray("PK00"))
        return Start::Entries;
    if (head == QByteArray("PK\x05\x06", 4))
        return Start::Empty;
    return Start::NoArchive;
}

qint64 ZipArchiveFile::readData(char* data, qint64 max_size)
{
    const qint64 at = file.pos();
    const qint64 wanted = qMin(max_size, shown_size - at);
    if (wanted <= 0)
        return 0;
    const qint64 n = file.read(data, wanted);
    if (n <= 0)
        return n;
    // The comment length reads 0.
    if (comment_length_at >= 0) {
        // Only the bytes of the two-byte field that fall inside this read are zeroed, so a read
        // that splits the field still works.
        for (qint64 k = comment_length_at; k < comment_length_at + 2; ++k) {
            if (k >= at && k < at + n)
                data[k - at] = 0;
        }
    }
    return n;
}

qint64 ZipArchiveFile::writeData(const char* data, qint64 size)
{
    // Writing always fails; open already refuses any write mode.
    Q_UNUSED(data)
    Q_UNUSED(size)
    return -1;
}
