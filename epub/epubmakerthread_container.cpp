// The EPUB container: empty folders removed, the tree listed and packed into
// the book, which replaces an older one only once it is whole.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "job/bookinputs.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zip.h>

namespace {

QFileInfoList sortedEntries(const QDir& folder, QDir::Filters filters)
{
    QFileInfoList entries = folder.entryInfoList(filters | QDir::Hidden | QDir::NoDotAndDotDot);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    return entries;
}

// Entries streamed into the archive are copied in blocks of this size.
const int kCopyChunk = 64 * 1024;

// The part file being written now, as bytes a signal handler can use: set
// once the file is made, cleared once it is renamed or removed.
char pending_part[4096];
std::atomic<bool> pending_part_set{false};
// Numbers the part files of this process.
std::atomic<int> part_counter{0};

// The system's words for a failure, and the file or folder it concerns.
QString systemReason(const QString& error, const QString& path)
{
    return QStringLiteral("%1 (%2)").arg(error, QDir::toNativeSeparators(path));
}

// The first failure of a packing, told with the system's reason: the
// book's own file (a full disk) before a source that could not be read.
class PackFailure
{
public:
    PackFailure(const QFile& archive, const QString& folder, QString& text)
        : archive(archive)
        , folder(folder)
        , text(text)
    {
    }

    // Records the failure, unless one is told already; always false.
    bool operator()(const QFileDevice* source = nullptr) const
    {
        if (text.isEmpty()) {
            if (archive.error() != QFileDevice::NoError)
                text = systemReason(archive.errorString(), folder);
            else if (source && source->error() != QFileDevice::NoError)
                text = systemReason(source->errorString(), source->fileName());
        }
        return false;
    }

private:
    const QFile& archive;
    const QString folder;
    QString& text;
};

// One entry of the container and how it goes in.
struct PackEntry {
    QString name;
    QString full_path;
    QString info_path;  // whose date and permissions the entry takes
    bool folder = false;
    bool stored = false;  // streamed as it is
    bool compressed_kind = false;
    bool pooled = false;  // read and deflated ahead on the pool
    ArchiveEntries::Job job;
};

std::vector<PackEntry> planEntries(const QStringList& entries, const QString& output_folder, ArchiveEntries& pool)
{
    std::vector<PackEntry> list;
    list.reserve(size_t(entries.size()));
    for (const QString& name : entries) {
        PackEntry entry;
        entry.name = name;
        entry.full_path = QDir(output_folder).filePath(name);
        entry.folder = name.endsWith(QLatin1Char('/'));
        // A source file placed by a link: the entry is that file, never a link.
        const QFileInfo placed(entry.full_path);
        entry.info_path = placed.isSymLink() ? placed.canonicalFilePath() : entry.full_path;
        if (!entry.folder) {
            entry.compressed_kind = ArchiveEntries::compressedKind(name);
            // The mimetype entry must be stored; so is a compressed kind too
            // large to hold in memory.
            const bool large = QFileInfo(entry.full_path).size() > ArchiveEntries::largestHeldEntry();
            entry.stored = QFileInfo(name).fileName() == QLatin1String("mimetype") || (entry.compressed_kind && large);
            entry.pooled = !entry.stored && !large;
            if (entry.pooled && placed.isSymLink())
                entry.job = pool.takeAhead(entry.info_path, entry.compressed_kind);
        }
        list.push_back(std::move(entry));
    }
    return list;
}

// An entry the library could not open for want of memory (its deflate
// state, its header) ends the run as any other block refused.
bool entryOpened(const QuaZipFile& zip_file, bool opened)
{
    const int error = zip_file.getZipError();
    if (!opened && (error == Z_MEM_ERROR || error == ZIP_INTERNALERROR))
        throw std::bad_alloc();
    return opened;
}

bool closeEntry(QuaZipFile& zip_file)
{
    zip_file.close();
    return zip_file.getZipError() == 0;
}

bool writeFolderEntry(QuaZip& zip, const PackEntry& entry)
{
    QuaZipFile zip_file(&zip);
    const QuaZipNewInfo info(entry.name, entry.info_path);
    return entryOpened(zip_file, zip_file.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0, false, -15, 8, 0))
        && closeEntry(zip_file);
}

// An entry deflated (or found incompressible) on the pool.
bool writeDeflatedEntry(QuaZip& zip, PackEntry& entry)
{
    const ArchiveEntries::Deflated deflated = entry.job.wait();
    if (!deflated.ok)
        return false;
    QuaZipFile zip_file(&zip);
    QuaZipNewInfo info(entry.name, entry.info_path);
    info.uncompressedSize = deflated.size;
    // Written raw: the checksum is known already, whether deflated or stored.
    if (!entryOpened(zip_file, zip_file.open(QIODevice::WriteOnly, info, nullptr, deflated.crc,
                                             deflated.stored ? 0 : Z_DEFLATED, deflated.stored ? 0 : deflated.level,
                                             true, -15, 8, 0)))
        return false;
    const bool written = zip_file.write(deflated.data) == deflated.data.size();
    return closeEntry(zip_file) && written;
}

// Stored entries, and the rare text file too large to hold deflated in
// memory, are streamed here.
bool writeStreamedEntry(QuaZip& zip, const PackEntry& entry, const PackFailure& failed)
{
    QFile source(entry.full_path);
    if (!source.open(QIODevice::ReadOnly))
        return failed(&source);
    QuaZipFile zip_file(&zip);
    const QuaZipNewInfo info(entry.name, entry.info_path);
    if (!entryOpened(zip_file, zip_file.open(QIODevice::WriteOnly, info, nullptr, 0, entry.stored ? 0 : Z_DEFLATED,
                                             entry.stored ? 0 : Z_DEFAULT_COMPRESSION, false, -15, 8, 0)))
        return false;
    bool written = true;
    QByteArray buffer(kCopyChunk, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read < 0)
            written = failed(&source);
        if (read <= 0)
            break;
        if (zip_file.write(buffer.constData(), read) != read) {
            written = false;
            break;
        }
    }
    return closeEntry(zip_file) && written;
}

void publishPartFile(const QString& path)
{
    pending_part_set.store(false);
    const QByteArray bytes = QFile::encodeName(path);
    if (bytes.size() >= int(sizeof(pending_part)))
        return;
    std::memcpy(pending_part, bytes.constData(), size_t(bytes.size()) + 1);
    pending_part_set.store(true);
}

}

// ---- folders and entry list ----

void EpubMakerThread::cleanFolders(QString folder)
{
    QDir dir(folder);
    if (!QFileInfo(folder).isDir())
        return;
    const QFileInfoList entries = sortedEntries(dir, QDir::AllEntries | QDir::System);
    if (dir.isRoot())
        return;
    if (entries.isEmpty()) {
        dir.rmdir(dir.absolutePath());
        return;
    }
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            cleanFolders(entry.absoluteFilePath());
    }
}

void EpubMakerThread::makeFileList(const QDir& folder, QStringList& list, const QString& prefix)
{
    for (const QFileInfo& file : sortedEntries(folder, QDir::Files))
        list.append(prefix + file.fileName());
    for (const QFileInfo& sub : sortedEntries(folder, QDir::Dirs)) {
        const QString sub_prefix = QStringLiteral("%1%2/").arg(prefix, sub.fileName());
        list.append(sub_prefix);
        makeFileList(QDir(sub.absoluteFilePath()), list, sub_prefix);
    }
}

// ---- container ----

bool EpubMakerThread::compressEpub(const QString& output_file)
{
    const OutputPlace held = OutputPlace::look(output_file);
    if (outputIsRunInput(output_file))
        return false;
    QString failure;
    const QString part_path = packPartFile(output_file, failure);
    if (part_path.isEmpty())
        return false;
    return replaceOutputFile(part_path, output_file, held);
}

QString EpubMakerThread::packPartFile(const QString& output_file, QString& failure)
{
    QStringList entries;
    makeFileList(QDir(run.output_folder), entries, QString());

    // Packed beside the output first: an old book stays until the new one is whole.
    const QString part_path = reservePartFile(output_file, &failure);
    if (part_path.isEmpty())
        return QString();
    bool packed = false;
    try {
        packed = packEpub(part_path, entries, failure);
    } catch (...) {
        removePartFile(part_path);  // running short of memory: nothing is left
        throw;
    }
    if (!packed) {
        removePartFile(part_path);
        return QString();
    }
    return part_path;
}

void EpubMakerThread::removePartFile(const QString& part_path)
{
    pending_part_set.store(false);
    QFile::remove(part_path);
}

void EpubMakerThread::removePartFileOnSignal() noexcept
{
    if (pending_part_set.load())
        ::unlink(pending_part);
}

// The book must never replace one of the files it was made from.
bool EpubMakerThread::outputIsRunInput(const QString& output_file)
{
    const QString refusal = BookInputs::outputRefusal(output_file, runInputFiles());
    if (refusal.isEmpty())
        return false;
    report(Document::ReportLevel::Error, refusal);
    return true;
}

QStringList EpubMakerThread::runInputFiles() const
{
    // What the job refused already, looked at again (it may have changed
    // since), and what the rows carried into the book.
    return BookInputs::known(run.content_source_paths,
                             make_setting.enable_user_css ? make_setting.user_css_path : QString())
           + run.carried_source_paths;
}

QString EpubMakerThread::reservePartFile(const QString& output_file, QString* failure)
{
    // Named after this process and a number of its own: no other running
    // process makes this name, so a file found under it was left by an
    // earlier process of the same number that ended before it could remove
    // it, and it goes. It ends in ".epub", for the checker reads nothing else
    // as a book.
    const QFileInfo output_info(output_file);
    const QString candidate = QStringLiteral("%1/.%2.%3-%4.part.epub")
                                  .arg(output_info.absolutePath(), output_info.fileName())
                                  .arg(qint64(::getpid()))
                                  .arg(++part_counter);
    // Told to the signal handler before it exists: a signal that comes just
    // after the file is made must find its name.
    publishPartFile(candidate);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QFile probe(candidate);
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A stale file replaced is no failure: what goes wrong later must be told in its own words.
            if (failure)
                failure->clear();
            return candidate;
        }
        if (failure)
            *failure = systemReason(probe.errorString(), output_info.absolutePath());
        const QFileInfo stale(candidate);
        if (!stale.isSymLink() && !stale.isFile())
            break;
        QFile::remove(candidate);
    }
    pending_part_set.store(false);
    return QString();
}

bool EpubMakerThread::packEpub(const QString& archive_path, const QStringList& entries, QString& failure)
{
    // The reserved file is empty already. Opened without truncating, for a
    // truncated file is flushed to the disk whole when it is closed.
    QFile archive(archive_path);
    const PackFailure failed(archive, QFileInfo(archive_path).absolutePath(), failure);
    if (!archive.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return failed();
    QuaZip zip(&archive);
    if (!zip.open(QuaZip::mdCreate))
        return failed();

    // Entries are read and deflated on a pool while the archive is written here,
    // entry after entry in list order: the book's bytes never depend on which
    // thread finished first. A window of entries ahead keeps memory bounded;
    // pictures placed unchanged may have started long before.
    std::shared_ptr<ArchiveEntries> pool = run.archive_entries;
    if (!pool)
        pool = std::make_shared<ArchiveEntries>();
    std::vector<PackEntry> list = planEntries(entries, run.output_folder, *pool);
    const size_t window = size_t(qBound(4, QThread::idealThreadCount() * 4, 64));
    size_t next_job = 0;

    bool result = true;
    for (size_t i = 0; i < list.size(); ++i) {
        for (; next_job < list.size() && next_job < i + window; ++next_job) {
            PackEntry& ahead = list[next_job];
            if (ahead.pooled && !ahead.job.valid())
                ahead.job = pool->start(ahead.full_path, ahead.compressed_kind);
        }
        PackEntry& entry = list[i];
        const bool written = entry.folder   ? writeFolderEntry(zip, entry)
                             : entry.pooled ? writeDeflatedEntry(zip, entry)
                                            : writeStreamedEntry(zip, entry, failed);
        if (!written)
            result = failed();
    }
    zip.close();
    if (zip.getZipError() != 0)
        result = failed();
    // QuaZip leaves open a file it was given: what the file still buffers
    // must reach it before the book counts as made. A write the file
    // refused (a full disk) QuaZip does not always pass on: the file tells.
    if (!archive.flush() || archive.error() != QFileDevice::NoError)
        result = failed();
    archive.close();
    return result;
}

bool EpubMakerThread::replaceOutputFile(const QString& part_path, const QString& output_file, const OutputPlace& held)
{
    // An earlier book is swapped with the part, which may then hold what came
    // to the path during the run: no longer a name for the signal handler.
    if (held.held() == OutputPlace::Held::Book)
        pending_part_set.store(false);
    const QString shown = QDir::toNativeSeparators(output_file);
    int error = 0;
    switch (held.place(part_path, &error)) {
    case OutputPlace::Outcome::Placed:
        pending_part_set.store(false);
        return true;
    case OutputPlace::Outcome::Came:
        report(Document::ReportLevel::Error,
               tr("The book was not written: a file came to its path during the run and is left as it is : %1")
                   .arg(shown));
        break;
    case OutputPlace::Outcome::Changed:
        report(Document::ReportLevel::Error,
               tr("The book was not written: the file at its path changed during the run and is left as it is : %1")
                   .arg(shown));
        break;
    case OutputPlace::Outcome::Swapped:
        // What came there is kept under the part's name: it is not removed.
        pending_part_set.store(false);
        report(Document::ReportLevel::Error,
               tr("The file at the book's path changed during the run and could not be put back; it is kept as %1 : %2")
                   .arg(QDir::toNativeSeparators(part_path), shown));
        return false;
    case OutputPlace::Outcome::NotAFile:
        report(Document::ReportLevel::Error,
               tr("The book was not written: its path holds no regular file, which is left as it is : %1")
                   .arg(shown));
        break;
    case OutputPlace::Outcome::Failed:
        report(Document::ReportLevel::Error,
               tr("The book could not be written : %1")
                   .arg(systemReason(QString::fromLocal8Bit(std::strerror(error)), output_file)));
        break;
    }
    removePartFile(part_path);
    return false;
}
