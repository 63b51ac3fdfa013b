#ifndef SCRATCHBLOCK_H
#define SCRATCHBLOCK_H

#include <QtGlobal>

#include <cstdlib>
#include <memory>

// A block of memory reused from one file to the next. A fresh block of a few
// megabytes costs a page fault every 4 KiB, more than most work done in it;
// so blocks of megabytes are asked on huge pages where the system has them,
// which the first use then fills in a few faults.
class ScratchBlock
{
public:
    // At least size bytes, their contents undefined; nullptr when that much
    // cannot be had. What an earlier take held may be gone.
    uchar* take(quint64 size);

    // The block this thread reads whole files into: shared by every check
    // and every entry of the book read on the thread, one after the other.
    static ScratchBlock& fileBytes();

private:
    struct Free {
        void operator()(uchar* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<uchar, Free> bytes;
    quint64 capacity = 0;
};

#endif // SCRATCHBLOCK_H
