#include "document/scratchblock.h"

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

uchar* ScratchBlock::take(quint64 size)
{
    if (size <= capacity)
        return bytes.get();
    bytes.reset();
    capacity = 0;
    if (size > quint64(SIZE_MAX) / 2)
        return nullptr;
    const size_t huge = 2 * 1024 * 1024;
    void* block = nullptr;
#ifdef Q_OS_LINUX
    if (size >= huge) {
        // Whole huge pages: a tail left on small pages would fault every
        // 4 KiB again.
        const size_t rounded = (size_t(size) + huge - 1) / huge * huge;
        if (posix_memalign(&block, huge, rounded) == 0) {
            madvise(block, rounded, MADV_HUGEPAGE);
            size = rounded;
        } else {
            block = nullptr;
        }
    }
#endif
    if (!block)
        block = std::malloc(size_t(size));
    bytes.reset(static_cast<uchar*>(block));
    capacity = block ? size : 0;
    return bytes.get();
}

ScratchBlock& ScratchBlock::fileBytes()
{
    // Freed when the thread ends: a pool's threads end with it.
    thread_local ScratchBlock block;
    return block;
}
