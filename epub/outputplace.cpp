#include "outputplace.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "job/filekind.h"

OutputPlace::Calls OutputPlace::s_calls = OutputPlace::Calls::All;

namespace {

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

int renameWith(const char* from, const char* to, unsigned int flags)
{
#ifdef SYS_renameat2
    return int(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, flags));
#else
    (void)from;
    (void)to;
    (void)flags;
    errno = ENOSYS;
    return -1;
#endif
}

// What a file system (or the kernel) answers for a call it does not offer.
bool notOffered(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

OutputPlace::Outcome failed(int* error)
{
    if (error)
        *error = errno;
    return OutputPlace::Outcome::Failed;
}

}

bool OutputPlace::Identity::operator==(const Identity& other) const
{
    return known == other.known && device == other.device && inode == other.inode && type == other.type
           && size == other.size && modified_s == other.modified_s && modified_ns == other.modified_ns;
}

OutputPlace::Identity OutputPlace::identityOf(int looked, const struct stat& info)
{
    Identity identity;
    if (looked != 0)
        return identity;
    identity.known = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.type = info.st_mode & S_IFMT;
    identity.size = info.st_size;
    identity.modified_s = info.st_mtim.tv_sec;
    identity.modified_ns = info.st_mtim.tv_nsec;
    return identity;
}

OutputPlace::Identity OutputPlace::entryOf(const QByteArray& path)
{
    struct stat info;
    const int looked = ::lstat(path.constData(), &info);
    return identityOf(looked, info);
}

OutputPlace::Identity OutputPlace::targetOf(const QByteArray& path)
{
    struct stat info;
    const int looked = ::stat(path.constData(), &info);
    return identityOf(looked, info);
}

OutputPlace OutputPlace::look(const QString& path)
{
    OutputPlace place;
    place.m_path = path;
    const QByteArray local = QFile::encodeName(path);
    place.m_entry = entryOf(local);
    if (!place.m_entry.known) {
        place.m_held = errno == ENOENT ? Held::Nothing : Held::NoFile;
        return place;
    }
    const bool link = S_ISLNK(place.m_entry.type);
    if (link)
        place.m_target = targetOf(local);
    const mode_t type = link ? place.m_target.type : place.m_entry.type;
    if (link && !place.m_target.known)
        place.m_held = Held::Other;
    else if (!S_ISREG(type))
        place.m_held = Held::NoFile;
    else
        place.m_held = FileKind::isEpubBook(path) ? Held::Book : Held::Other;
    // A file that took the place of the one looked at while it was read is
    // no book known.
    if (place.m_held == Held::Book && !place.stillHeld(local))
        place.m_held = Held::Other;
    return place;
}

bool OutputPlace::stillHeld(const QByteArray& path) const
{
    if (entryOf(path) != m_entry)
        return false;
    return !S_ISLNK(m_entry.type) || targetOf(path) == m_target;
}

OutputPlace::Outcome OutputPlace::place(const QString& part, int* error) const
{
    const QByteArray from = QFile::encodeName(part);
    const QByteArray to = QFile::encodeName(m_path);
    switch (m_held) {
    case Held::Nothing:
        return placeWhereNothingIs(from, to, error);
    case Held::Book:
        return replaceBook(from, to, error);
    case Held::Other:
        // The job lets nothing but an earlier book stand there: this came
        // after it looked.
        return Outcome::Came;
    case Held::NoFile:
        break;
    }
    return Outcome::NotAFile;
}

OutputPlace::Outcome OutputPlace::placeWhereNothingIs(const QByteArray& part, const QByteArray& path,
                                                      int* error) const
{
    // Taken only if it is still free, in one step.
    if (s_calls == Calls::All) {
        if (renameWith(part.constData(), path.constData(), RENAME_NOREPLACE) == 0)
            return Outcome::Placed;
        if (errno == EEXIST)
            return Outcome::Came;
        if (!notOffered(errno))
            return failed(error);
    }
    // A file system without it (NFS, a share) makes a second name only
    // where none is.
    if (s_calls != Calls::NoRenameFlagsNoLinks) {
        if (::link(part.constData(), path.constData()) == 0) {
            ::unlink(part.constData());
            return Outcome::Placed;
        }
        if (errno == EEXIST)
            return Outcome::Came;
        if (errno != EPERM && errno != EMLINK && !notOffered(errno))
            return failed(error);
    }
    // Neither (a file system without links): the name is taken first, as an
    // empty file made here, which the book then replaces unless something
    // was written into it or took its place meanwhile.
    const int reserved = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (reserved < 0)
        return errno == EEXIST ? Outcome::Came : failed(error);
    struct stat made;
    const bool known = ::fstat(reserved, &made) == 0;
    ::close(reserved);
    const auto untouched = [&] {
        struct stat now;
        return known && ::lstat(path.constData(), &now) == 0 && now.st_dev == made.st_dev
               && now.st_ino == made.st_ino && now.st_size == 0;
    };
    if (!untouched())
        return Outcome::Came;
    if (::rename(part.constData(), path.constData()) == 0)
        return Outcome::Placed;
    const Outcome result = failed(error);
    if (untouched())
        ::unlink(path.constData());
    return result;
}

OutputPlace::Outcome OutputPlace::replaceBook(const QByteArray& part, const QByteArray& path, int* error) const
{
    if (s_calls == Calls::All) {
        // Swapped in one step: what comes out is looked at under the part's
        // name, and goes only when it is the book looked at before.
        if (renameWith(part.constData(), path.constData(), RENAME_EXCHANGE) == 0) {
            if (stillHeld(part)) {
                ::unlink(part.constData());
                return Outcome::Placed;
            }
            if (renameWith(part.constData(), path.constData(), RENAME_EXCHANGE) == 0)
                return Outcome::Changed;
            // Put back over the new book, if not in one step.
            if (::rename(part.constData(), path.constData()) == 0)
                return Outcome::Changed;
            if (error)
                *error = errno;
            return Outcome::Swapped;
        }
        // The book is gone: the path is free for the new one.
        if (errno == ENOENT)
            return placeWhereNothingIs(part, path, error);
        if (!notOffered(errno))
            return failed(error);
    }
    // Without an exchange the book is looked at once more just before.
    if (!stillHeld(path)) {
        if (!entryOf(path).known && errno == ENOENT)
            return placeWhereNothingIs(part, path, error);
        return Outcome::Changed;
    }
    if (::rename(part.constData(), path.constData()) == 0)
        return Outcome::Placed;
    return failed(error);
}
