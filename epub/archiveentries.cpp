#include "epub/archiveentries.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <atomic>
#include <functional>
#include <new>

#include <libdeflate.h>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

#include "document/scratchblock.h"
#include "document/supportfiletype.h"

namespace {

// Larger text files are deflated while they are written, not held in memory.
const qint64 kLargestHeldEntry = 16 * 1024 * 1024;
// Files started ahead hold at most this much between their start and the
// archive, which takes them only once every page is made.
const qint64 kAheadBudget = 64 * 1024 * 1024;

// Text at libdeflate's level 9: smaller than zlib's default and still faster.
// Compressed kinds at the fastest, which shrinks them as much as any (what is
// left to gain is in the Huffman codes).
const int kTextLevel = 9;
const int kCompressedKindLevel = 1;

// What the archive's writer waits for goes before entries started ahead.
const int kWriterPriority = 1;
const int kAheadPriority = 0;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor per thread and level: it is not shared between threads.
libdeflate_compressor* compressorFor(int level)
{
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> text;
    thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> compressed;
    auto& slot = level == kCompressedKindLevel ? compressed : text;
    if (!slot)
        slot.reset(libdeflate_alloc_compressor(level));
    return slot.get();
}

// How many first bytes of a compressed kind must shrink for it to be
// deflated whole.
const qint64 kProbeBytes = 64 * 1024;

// Reads the file and makes its entry, deflated; a compressed kind is kept
// deflated only when that is smaller, so no entry grows. The file is read
// into the thread's scratch block; the deflated bytes go where place gives
// room, else into a block of their own.
void prepareEntry(const QString& path, bool compressed_kind, ArchiveEntries::Deflated& out,
                  const std::function<char*(size_t)>& place)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const qint64 length = source.size();
    // A block refused (running short of memory) ends the run, not the entry.
    char* input = reinterpret_cast<char*>(ScratchBlock::fileBytes().take(quint64(qMax<qint64>(length, 1))));
    if (!input)
        throw std::bad_alloc();
    if (source.read(input, length) != length)
        return;
    out.size = length;
    out.crc = libdeflate_crc32(0, input, size_t(length));
    out.level = compressed_kind ? kCompressedKindLevel : kTextLevel;
    libdeflate_compressor* compressor = compressorFor(out.level);
    if (!compressor)
        throw std::bad_alloc();
    const size_t bound = libdeflate_deflate_compress_bound(compressor, size_t(length));
    char* room = place ? place(bound) : nullptr;
    QByteArray own;
    if (!room) {
        own.resize(int(bound));
        room = own.data();
    }
    const auto deflate = [&](qint64 count) {
        const size_t written = libdeflate_deflate_compress(compressor, input, size_t(count), room, bound);
        return (written > 0 || count == 0) ? qint64(written) : qint64(-1);
    };
    qint64 written = 0;
    if (compressed_kind) {
        // A compressed kind whose first bytes do not shrink is not worth
        // deflating whole; the choice depends on the bytes alone, so the book
        // stays the same.
        const qint64 probe = qMin<qint64>(length, kProbeBytes);
        written = deflate(probe);
        bool smaller = written >= 0 && written < probe;
        if (smaller && probe < length) {
            written = deflate(length);
            smaller = written >= 0 && written < length;
        }
        if (!smaller) {
            out.stored = true;
            out.data = QByteArray(input, int(length));
            out.ok = true;
            return;
        }
    } else {
        written = deflate(length);
        if (written < 0)
            return;
    }
    if (own.isNull()) {
        out.data = QByteArray::fromRawData(room, int(written));
    } else {
        own.resize(int(written));
        out.data = std::move(own);
    }
    out.ok = true;
}

}

ArchiveEntries::Deflated ArchiveEntries::Job::wait()
{
    done.get();
    Deflated entry = std::move(*result);
    result.reset();
    return entry;
}

// Entries started ahead wait, deflated, in one block of huge pages until the
// archive takes them: a block of their own each would cost a page fault every
// 4 KiB, and those faults, taken by every thread at once, cost more than the
// deflating. The block is reserved, not filled: only what is written takes
// memory, and all of it goes with the run.
class ArchiveEntries::HeldRegion
{
public:
    explicit HeldRegion(size_t reserved)
    {
#ifdef Q_OS_UNIX
        void* block = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block == MAP_FAILED)
            return;
#ifdef Q_OS_LINUX
        madvise(block, reserved, MADV_HUGEPAGE);
#endif
        base = static_cast<char*>(block);
        size = reserved;
#else
        Q_UNUSED(reserved);
#endif
    }
    ~HeldRegion()
    {
#ifdef Q_OS_UNIX
        if (base)
            munmap(base, size);
#endif
    }
    // Room for count bytes, or nullptr once the region is full.
    char* take(size_t count)
    {
        if (!base)
            return nullptr;
        const size_t aligned = (count + 63) & ~size_t(63);
        size_t at = used.load();
        do {
            if (aligned > size - at)
                return nullptr;
        } while (!used.compare_exchange_weak(at, at + aligned));
        return base + at;
    }

private:
    char* base = nullptr;
    size_t size = 0;
    std::atomic<size_t> used{0};
};

ArchiveEntries::ArchiveEntries(WorkerPool& pool)
    // The budget's files, and what deflate may add to them.
    : held(new HeldRegion(size_t(kAheadBudget + kAheadBudget / 64 + 1024 * 1024))), pool(pool)
{
}

ArchiveEntries::~ArchiveEntries()
{
    // Jobs nobody took (a run that failed) read their files and end before
    // the region they write in goes.
    for (const std::shared_future<void>& started : ahead_started)
        started.wait();
}

bool ArchiveEntries::compressedKind(const QString& name)
{
    const QString type = SupportFileType::mimeType(name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (type == QLatin1String("image/jpeg") || type == QLatin1String("image/png") || suffix == QLatin1String("gif")
        || suffix == QLatin1String("webp"))
        return true;
    // Plain WAV audio is not compressed, so it is deflated like text.
    return (type.startsWith(QLatin1String("audio/")) && type != QLatin1String("audio/wav"))
        || type.startsWith(QLatin1String("video/"));
}

qint64 ArchiveEntries::largestHeldEntry()
{
    return kLargestHeldEntry;
}

ArchiveEntries::Job ArchiveEntries::submit(const QString& path, bool compressed_kind, bool ahead_of_writer)
{
    Job job;
    job.result = std::make_shared<Deflated>();
    std::function<char*(size_t)> place;
    if (ahead_of_writer)
        place = [region = held.get()](size_t count) { return region->take(count); };
    auto task = std::make_shared<std::packaged_task<void()>>(
        [path, compressed_kind, out = job.result, place]() { prepareEntry(path, compressed_kind, *out, place); });
    job.done = task->get_future().share();
    pool.start([task]() { (*task)(); }, ahead_of_writer ? kAheadPriority : kWriterPriority);
    return job;
}

void ArchiveEntries::startAhead(const QString& path, bool compressed_kind)
{
    const QFileInfo info(path);
    const QString key = info.canonicalFilePath();
    if (key.isEmpty() || !info.isFile() || info.size() > kLargestHeldEntry)
        return;
    QMutexLocker locker(&ahead_lock);
    if (ahead.contains(key) || ahead_bytes + info.size() > kAheadBudget)
        return;
    Ahead started;
    started.compressed_kind = compressed_kind;
    started.size = info.size();
    started.modified = info.lastModified();
    ahead_started.reserve(ahead_started.size() + 1);
    started.job = submit(key, compressed_kind, true);
    ahead_started.push_back(started.job.done);
    ahead_bytes += started.size;
    ahead.insert(key, started);
}

ArchiveEntries::Job ArchiveEntries::takeAhead(const QString& path, bool compressed_kind)
{
    const QFileInfo info(path);
    QMutexLocker locker(&ahead_lock);
    const auto found = ahead.find(info.canonicalFilePath());
    if (found == ahead.end() || found->compressed_kind != compressed_kind)
        return Job();
    const Ahead started = found.value();
    ahead.erase(found);
    // A file changed since it was read goes in as it is now.
    if (info.size() != started.size || info.lastModified() != started.modified)
        return Job();
    return started.job;
}

ArchiveEntries::Job ArchiveEntries::start(const QString& path, bool compressed_kind)
{
    return submit(path, compressed_kind, false);
}
