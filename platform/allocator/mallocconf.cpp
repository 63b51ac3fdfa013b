// The settings of the memory allocator the programs are linked with
// (jemalloc), read by it before the first allocation.
//
// The page writers free the trees of finished pages on their own threads
// while the builder makes the next page; glibc's allocator makes those two
// threads contend for one heap, jemalloc does not. Four arenas: one for each
// thread, as it would give, makes every thread that checks or deflates a
// picture fault in fresh memory of its own. While pictures of megabytes are
// made, freed pages are kept rather than handed back as they age
// (Tools::setHeapForPictures).
extern "C" {
const char* malloc_conf = "narenas:4";
}

#include <jemalloc/jemalloc.h>

namespace {

// Every arena is made at the start, while memory is plentiful. jemalloc
// makes one the first time a thread allocates, and under a memory limit a
// thread that does so late fails there, where nothing can catch it; with
// all made, a thread only takes the least used.
struct ArenasMadeAtStart
{
    ArenasMadeAtStart()
    {
        unsigned arenas = 0;
        size_t size = sizeof arenas;
        if (mallctl("arenas.narenas", &arenas, &size, nullptr, 0) != 0)
            return;
        unsigned own = 0;
        size = sizeof own;
        if (mallctl("thread.arena", &own, &size, nullptr, 0) != 0)
            return;
        for (unsigned arena = 0; arena < arenas; ++arena)
            mallctl("thread.arena", nullptr, nullptr, &arena, sizeof arena);
        mallctl("thread.arena", nullptr, nullptr, &own, sizeof own);
    }
} arenas_made_at_start;

}
