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
