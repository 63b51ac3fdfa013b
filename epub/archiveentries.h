#ifndef ARCHIVEENTRIES_H
#define ARCHIVEENTRIES_H

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <future>
#include <memory>
#include <vector>

#include "document/workerpool.h"

// The book's entries, read and deflated on worker threads before the archive
// writes them. A source file that goes into the book unchanged (a picture
// row, once its check accepts it) can start long before the archive, on the
// threads that check the pictures, so its deflating overlaps the pages still
// to be made; every other entry starts when the archive is written, a window
// ahead of the writer. The archive takes each entry in its own order, so the
// book's bytes never depend on which thread finished first.
class ArchiveEntries
{
public:
    struct Deflated {
        bool ok = false;
        bool stored = false;  // data holds the file as it is
        QByteArray data;      // otherwise the raw deflate stream, as the entry holds it
        quint32 crc = 0;
        qint64 size = 0;
        int level = 0;
    };

    // One entry being made: wait() blocks until it is whole and hands it
    // over; what making it threw (running short of memory) is thrown there.
    class Job
    {
    public:
        bool valid() const { return bool(result); }
        Deflated wait();

    private:
        friend class ArchiveEntries;
        std::shared_ptr<Deflated> result;
        std::shared_future<void> done;
    };

    // The entries are made on pool, which outlives them.
    explicit ArchiveEntries(WorkerPool& pool = WorkerPool::current());
    ~ArchiveEntries();  // waits for every job started ahead
    ArchiveEntries(const ArchiveEntries&) = delete;
    ArchiveEntries& operator=(const ArchiveEntries&) = delete;

    // The threads the entries are made on; other work of the run may share
    // them, the entries' jobs going after what is queued already.
    WorkerPool* threadPool() { return &pool; }

    // Kinds that are compressed already (pictures, compressed audio and
    // video), by the entry's name: stored unless deflate makes them smaller.
    static bool compressedKind(const QString& name);
    // Files larger than this are streamed by the archive, never held whole.
    static qint64 largestHeldEntry();

    // Starts on a source file that goes into the book unchanged, under a name
    // of the given kind; safe from any thread. Nothing is started for a file
    // too large to hold, one started already, or once the files started
    // ahead fill their budget.
    void startAhead(const QString& path, bool compressed_kind);
    // The job started ahead for this file and kind, taken from the list; an
    // empty job when there is none or the file changed since it started.
    Job takeAhead(const QString& path, bool compressed_kind);
    // Starts on a file now, before any job started ahead that still waits.
    Job start(const QString& path, bool compressed_kind);

private:
    struct Ahead {
        Job job;
        bool compressed_kind = false;
        qint64 size = 0;
        QDateTime modified;
    };
    class HeldRegion;
    Job submit(const QString& path, bool compressed_kind, bool ahead_of_writer);

    std::unique_ptr<HeldRegion> held;  // the jobs started ahead write here
    WorkerPool& pool;
    QMutex ahead_lock;
    QHash<QString, Ahead> ahead;  // by canonical path
    std::vector<std::shared_future<void>> ahead_started;  // every one, taken or not: they write in held
    qint64 ahead_bytes = 0;
};

#endif // ARCHIVEENTRIES_H
