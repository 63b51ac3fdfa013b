#ifndef OUTPUTPLACE_H
#define OUTPUTPLACE_H

#include <QString>

#include <sys/types.h>

// The book's path as the run found it, and the finished book put there
// only while it still holds that: nothing, or the same earlier book. What
// came there or changed in the meantime (notes written at the path, another
// file moved over the earlier book, a link, a FIFO) stays as it is. Where the
// system allows it the check and the placing are one step: a path that held
// nothing is taken only if it still holds nothing (renameat2 with
// RENAME_NOREPLACE, else link()), an earlier book is swapped with the new one
// (RENAME_EXCHANGE) and swapped back when what came out is not that book.
class OutputPlace
{
public:
    enum class Held {
        Nothing,
        Book,    // an EPUB book, or a link to one: the link's place is taken
        Other,   // a file that is no EPUB book, a link to one or to nothing
        NoFile,  // a folder, a FIFO or a device, or a link to one
    };
    enum class Outcome {
        Placed,   // the book is at the path; the part file is gone
        Came,     // the path held nothing and now holds something: left as it is
        Changed,  // the earlier book is no longer that book: what is there is left as it is
        Swapped,  // as Changed, but what came there could not be put back: it is under the part's name
        NotAFile, // what the path held is no file the book can take the place of
        Failed,   // the system refused: error holds its errno
    };

    OutputPlace() = default;
    // What path holds now.
    static OutputPlace look(const QString& path);
    Held held() const { return m_held; }

    // Puts part, a file in the same folder, at the path looked at, when it
    // still holds what it held then (a book gone since leaves the path to
    // the new one). Unless Placed or Swapped, the path holds what it held
    // before the call, and part is left as it was, but where what the
    // exchange took out of the path proves no longer the earlier book and
    // cannot be swapped back in one step: it is then renamed back to the
    // path, over the new book, and part is gone (Changed).
    Outcome place(const QString& part, int* error = nullptr) const;

private:
    friend struct EpubMakerThreadAccess;

    // What names a file: its device and number, its kind, and its size and
    // modification time, which every write changes.
    struct Identity {
        bool known = false;
        dev_t device = 0;
        ino_t inode = 0;
        mode_t type = 0;
        off_t size = 0;
        long long modified_s = 0;
        long modified_ns = 0;
        bool operator==(const Identity& other) const;
        bool operator!=(const Identity& other) const { return !(*this == other); }
    };
    // What lstat or stat found, looked being what it gave.
    static Identity identityOf(int looked, const struct stat& info);
    static Identity entryOf(const QByteArray& path);   // the entry itself (a link as a link)
    static Identity targetOf(const QByteArray& path);  // what it leads to
    bool stillHeld(const QByteArray& path) const;
    Outcome placeWhereNothingIs(const QByteArray& part, const QByteArray& path, int* error) const;
    Outcome replaceBook(const QByteArray& part, const QByteArray& path, int* error) const;

    // The system calls the placing may use, narrowed by the tests to reach
    // the roads taken where a file system refuses them.
    enum class Calls { All, NoRenameFlags, NoRenameFlagsNoLinks };
    static Calls s_calls;

    QString m_path;
    Held m_held = Held::Nothing;
    Identity m_entry;
    Identity m_target;
};

#endif // OUTPUTPLACE_H
