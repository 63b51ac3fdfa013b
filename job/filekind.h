#ifndef FILEKIND_H
#define FILEKIND_H

#include <QString>

// What a path names on disk, told by stat alone: a link counts as what it
// leads to, and a path that holds a NUL names nothing (the system would read
// the path cut there). Nothing that is not a regular file is ever opened here: reading
// a FIFO waits for a writer that may never come, and a device may act on
// being opened.
class FileKind
{
public:
    enum Kind {
        Missing,     // nothing there
        BrokenLink,  // a link that leads to nothing (or round in a loop)
        Folder,
        Regular,
        Special,     // a FIFO, a device or a socket
    };

    static Kind of(const QString& path);

    // Whether path holds an EPUB book: a regular file that is a ZIP archive
    // whose first entry is "mimetype", stored, holding exactly
    // "application/epub+zip". Only that entry's local header and content are
    // read, a bounded number of bytes whatever the file's size.
    static bool isEpubBook(const QString& path);

    // Whether path holds a jar java can be given: a regular file that is a
    // ZIP archive, which opens with an entry's local header. Its first four
    // bytes alone are read.
    static bool isJar(const QString& path);
};

#endif // FILEKIND_H
