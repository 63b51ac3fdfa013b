#include "filekind.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A ZIP local file header up to the entry's name, and the signature it opens with.
constexpr int kLocalHeaderBytes = 30;
constexpr quint32 kLocalHeaderSignature = 0x04034b50u;
const char kMimetypeName[] = "mimetype";
const char kEpubMediaType[] = "application/epub+zip";

quint16 littleEndian16(const unsigned char* bytes)
{
    return quint16(bytes[0] | (bytes[1] << 8));
}

quint32 littleEndian32(const unsigned char* bytes)
{
    return quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16) | (quint32(bytes[3]) << 24);
}

// Reads exactly size bytes at offset; false when the file ends before.
bool readAt(int fd, off_t offset, void* buffer, size_t size)
{
    auto* into = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, offset + off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += size_t(got);
    }
    return true;
}

}

FileKind::Kind FileKind::of(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return Missing;
    const QByteArray local = QFile::encodeName(path);
    struct stat info;
    if (::stat(local.constData(), &info) != 0) {
        struct stat link;
        return ::lstat(local.constData(), &link) == 0 && S_ISLNK(link.st_mode) ? BrokenLink : Missing;
    }
    if (S_ISDIR(info.st_mode))
        return Folder;
    return S_ISREG(info.st_mode) ? Regular : Special;
}

namespace {

// The file at path opened for reading while it is a regular file, -1
// otherwise. Not blocking, and checked again once open: what took the file's
// place since it was looked at is not waited for.
int openRegular(const QString& path)
{
    if (FileKind::of(path) != FileKind::Regular)
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}

bool FileKind::isEpubBook(const QString& path)
{
    const int fd = openRegular(path);
    if (fd < 0)
        return false;
    bool book = false;
    unsigned char header[kLocalHeaderBytes];
    const int name_bytes = int(sizeof(kMimetypeName)) - 1;
    const int type_bytes = int(sizeof(kEpubMediaType)) - 1;
    if (readAt(fd, 0, header, sizeof(header)) && littleEndian32(header) == kLocalHeaderSignature) {
        const quint16 flags = littleEndian16(header + 6);
        const quint16 method = littleEndian16(header + 8);
        const quint32 compressed = littleEndian32(header + 18);
        const quint32 size = littleEndian32(header + 22);
        const quint16 name_length = littleEndian16(header + 26);
        const quint16 extra_length = littleEndian16(header + 28);
        // Stored and not encrypted, so its bytes are the text itself. A size
        // the header leaves to a descriptor after the data reads as 0.
        const bool sized = (compressed == quint32(type_bytes) && size == quint32(type_bytes))
                           || ((flags & 0x08) && compressed == 0 && size == 0);
        char name[sizeof(kMimetypeName)] = {};
        char type[sizeof(kEpubMediaType)] = {};
        book = method == 0 && !(flags & 0x01) && sized && name_length == name_bytes
               && readAt(fd, kLocalHeaderBytes, name, size_t(name_bytes))
               && std::memcmp(name, kMimetypeName, size_t(name_bytes)) == 0
               && readAt(fd, off_t(kLocalHeaderBytes) + name_length + extra_length, type, size_t(type_bytes))
               && std::memcmp(type, kEpubMediaType, size_t(type_bytes)) == 0;
    }
    ::close(fd);
    return book;
}

bool FileKind::isJar(const QString& path)
{
    const int fd = openRegular(path);
    if (fd < 0)
        return false;
    unsigned char signature[4];
    const bool jar = readAt(fd, 0, signature, sizeof(signature)) && littleEndian32(signature) == kLocalHeaderSignature;
    ::close(fd);
    return jar;
}
