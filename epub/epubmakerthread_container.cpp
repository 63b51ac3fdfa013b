// The EPUB container: empty folders removed, the tree listed and packed into
// the book, which replaces an older one only once it is whole.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "document/tools.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include "document/supportfiletype.h"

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

// Kinds that are compressed already (pictures, compressed audio and video):
// deflate rarely shrinks them, so they are stored unless deflate made them
// smaller. Plain WAV audio is not compressed, so it is deflated like text.
bool compressedKind(const QString& name)
{
    const QString type = SupportFileType::mimeType(name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (type == QLatin1String("image/jpeg") || type == QLatin1String("image/png") || suffix == QLatin1String("gif")
        || suffix == QLatin1String("webp"))
        return true;
    return (type.startsWith(QLatin1String("audio/")) && type != QLatin1String("audio/wav"))
        || type.startsWith(QLatin1String("video/"));
}

// Entries streamed into the archive are copied in blocks of this size.
const int kCopyChunk = 64 * 1024;
// Larger text files are deflated while they are written, not held in memory.
const qint64 kLargestPooledEntry = 16 * 1024 * 1024;

// Text at libdeflate's level 9: smaller than zlib's default and still faster.
// Compressed kinds at the fastest, which shrinks them as much as any (what is
// left to gain is in the Huffman codes).
const int kTextLevel = 9;
const int kCompressedKindLevel = 1;

struct DeflatedEntry {
    bool ok = false;
    bool stored = false;  // data holds the file as it is
    QByteArray data;      // otherwise the raw deflate stream, as the entry holds it
    quint32 crc = 0;
    qint64 size = 0;
    int level = kTextLevel;
};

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

// Deflates bytes in one go into a raw deflate stream (no zlib header).
bool deflateBytes(const char* bytes, qint64 length, int level, QByteArray& out)
{
    libdeflate_compressor* compressor = compressorFor(level);
    if (!compressor)
        return false;
    out.resize(int(libdeflate_deflate_compress_bound(compressor, size_t(length))));
    const size_t written = libdeflate_deflate_compress(compressor, bytes, size_t(length), out.data(), size_t(out.size()));
    out.resize(int(written));
    return written > 0 || length == 0;
}

// A compressed kind whose first bytes do not shrink is not worth deflating
// whole; the choice depends on the bytes alone, so the book stays the same.
const qint64 kProbeBytes = 64 * 1024;

// Reads the file and makes its entry, deflated; a compressed kind is kept
// deflated only when that is smaller, so no entry grows.
void prepareEntry(const QString& path, bool compressed_kind, DeflatedEntry& out)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray input = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return;
    out.size = input.size();
    out.crc = libdeflate_crc32(0, input.constData(), size_t(input.size()));
    if (!compressed_kind) {
        out.ok = deflateBytes(input.constData(), input.size(), out.level, out.data);
        return;
    }
    out.level = kCompressedKindLevel;
    QByteArray deflated;
    const qint64 probe = qMin<qint64>(input.size(), kProbeBytes);
    bool smaller = deflateBytes(input.constData(), probe, out.level, deflated) && deflated.size() < probe;
    if (smaller && probe < input.size())
        smaller = deflateBytes(input.constData(), input.size(), out.level, deflated) && deflated.size() < input.size();
    if (smaller) {
        out.data = std::move(deflated);
    } else {
        out.stored = true;
        out.data = input;
    }
    out.ok = true;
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
    if (outputIsRunInput(output_file))
        return false;

    QStringList entries;
    makeFileList(QDir(run.output_folder), entries, QString());

    // Packed beside the output first: an old book stays until the new one is whole.
    const QString part_path = reservePartFile(output_file);
    if (part_path.isEmpty())
        return false;
    // Whatever happens below, no half-made archive stays behind.
    struct Remover {
        QString path;
        ~Remover() { if (!path.isEmpty()) QFile::remove(path); }
    } remover{part_path};

    if (!packEpub(part_path, entries) || !replaceOutputFile(part_path, output_file))
        return false;
    remover.path.clear();
    return true;
}

// The book must never replace one of the files it was made from.
bool EpubMakerThread::outputIsRunInput(const QString& output_file)
{
    const QString output_key = Tools::sameFileKey(output_file);
    for (const QString& input : runInputFiles()) {
        if (!input.isEmpty() && QFileInfo::exists(input) && Tools::sameFileKey(input) == output_key) {
            emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                           tr("The output file is one of the source files : %1")
                                               .arg(QDir::toNativeSeparators(output_file)));
            return true;
        }
    }
    return false;
}

QStringList EpubMakerThread::runInputFiles() const
{
    QStringList inputs;
    for (const DocumentItem& row : qAsConst(run.written_file_hash))
        inputs << row.path;
    if (run.cover_item)
        inputs << run.cover_item->path;
    inputs << run.source_file_hash.keys() << run.heading_text_hash.keys() << run.content_source_paths
           << run.carried_source_paths;
    for (const QString& key : run.base2xhtml_hash.keys())
        inputs << key.section(QLatin1Char('#'), 0, 0);
    if (make_setting.enable_user_css)
        inputs << make_setting.user_css_path;
    inputs << getAdditionalCssFilePath();
    return inputs;
}

QString EpubMakerThread::reservePartFile(const QString& output_file)
{
    const QFileInfo output_info(output_file);
    for (int i = 0; i < 100; ++i) {
        const QString candidate = QStringLiteral("%1/.%2.%3.part")
                                      .arg(output_info.absolutePath(), output_info.fileName())
                                      .arg(i);
        QFile probe(candidate);
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return candidate;
        if (!output_info.absoluteDir().exists())
            break;
    }
    return QString();
}

bool EpubMakerThread::packEpub(const QString& archive_path, const QStringList& entries)
{
    // The reserved file is empty already. Opened without truncating, for a
    // truncated file is flushed to the disk whole when it is closed.
    QFile archive(archive_path);
    if (!archive.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    QuaZip zip(&archive);
    if (!zip.open(QuaZip::mdCreate))
        return false;

    // Entries are read and deflated on a pool while the archive is written here,
    // entry after entry in list order: the book's bytes never depend on which
    // thread finished first. A window of entries ahead keeps memory bounded.
    QThreadPool pool;
    pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    const int window = qBound(4, pool.maxThreadCount() * 4, 64);

    struct Entry {
        QString name;
        QString full_path;
        QString info_path;  // whose date and permissions the entry takes
        bool folder = false;
        bool stored = false;  // streamed as it is
        bool compressed_kind = false;
        bool pooled = false;  // read and deflated ahead on the pool
        std::shared_ptr<DeflatedEntry> deflated;
        std::future<void> done;
    };
    std::vector<Entry> list;
    list.reserve(size_t(entries.size()));
    for (const QString& name : entries) {
        Entry entry;
        entry.name = name;
        entry.full_path = QDir(run.output_folder).filePath(name);
        entry.folder = name.endsWith(QLatin1Char('/'));
        // A source file placed by a link: the entry is that file, never a link.
        const QFileInfo placed(entry.full_path);
        entry.info_path = placed.isSymLink() ? placed.canonicalFilePath() : entry.full_path;
        if (!entry.folder) {
            entry.compressed_kind = compressedKind(name);
            // The mimetype entry must be stored; so is a compressed kind too
            // large to hold in memory.
            const bool large = QFileInfo(entry.full_path).size() > kLargestPooledEntry;
            entry.stored = QFileInfo(name).fileName() == QLatin1String("mimetype") || (entry.compressed_kind && large);
            entry.pooled = !entry.stored && !large;
        }
        list.push_back(std::move(entry));
    }

    size_t next_job = 0;
    auto submitUpTo = [&](size_t limit) {
        for (; next_job < list.size() && next_job < limit; ++next_job) {
            Entry& entry = list[next_job];
            if (!entry.pooled)
                continue;
            entry.deflated = std::make_shared<DeflatedEntry>();
            auto task = std::make_shared<std::packaged_task<void()>>(
                [path = entry.full_path, kind = entry.compressed_kind, out = entry.deflated]() {
                    prepareEntry(path, kind, *out);
                });
            entry.done = task->get_future();
            pool.start(QRunnable::create([task]() { (*task)(); }));
        }
    };

    bool result = true;
    for (size_t i = 0; i < list.size(); ++i) {
        submitUpTo(i + size_t(window));
        Entry& entry = list[i];
        QuaZipFile zip_file(&zip);
        if (entry.folder) {
            const QuaZipNewInfo info(entry.name, entry.info_path);
            if (!zip_file.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0, false, -15, 8, 0)) {
                result = false;
                continue;
            }
            zip_file.close();
            if (zip_file.getZipError() != 0)
                result = false;
            continue;
        }

        if (entry.pooled) {
            entry.done.wait();
            const DeflatedEntry deflated = std::move(*entry.deflated);
            entry.deflated.reset();
            if (!deflated.ok) {
                result = false;
                continue;
            }
            QuaZipNewInfo info(entry.name, entry.info_path);
            info.uncompressedSize = deflated.size;
            // Written raw: the checksum is known already, whether deflated or stored.
            if (!zip_file.open(QIODevice::WriteOnly, info, nullptr, deflated.crc, deflated.stored ? 0 : Z_DEFLATED,
                               deflated.stored ? 0 : deflated.level, true, -15, 8, 0)) {
                result = false;
                continue;
            }
            if (zip_file.write(deflated.data) != deflated.data.size())
                result = false;
            zip_file.close();
            if (zip_file.getZipError() != 0)
                result = false;
            continue;
        }

        // Stored entries, and the rare text file too large to hold deflated
        // in memory, are streamed here.
        QFile source(entry.full_path);
        if (!source.open(QIODevice::ReadOnly)) {
            result = false;
            continue;
        }
        const QuaZipNewInfo info(entry.name, entry.info_path);
        if (!zip_file.open(QIODevice::WriteOnly, info, nullptr, 0, entry.stored ? 0 : Z_DEFLATED,
                           entry.stored ? 0 : Z_DEFAULT_COMPRESSION, false, -15, 8, 0)) {
            result = false;
            continue;
        }
        QByteArray buffer(kCopyChunk, Qt::Uninitialized);
        for (;;) {
            const qint64 read = source.read(buffer.data(), buffer.size());
            if (read < 0) {
                result = false;
                break;
            }
            if (read == 0)
                break;
            if (zip_file.write(buffer.constData(), read) != read) {
                result = false;
                break;
            }
        }
        zip_file.close();
        if (zip_file.getZipError() != 0)
            result = false;
        source.close();
    }
    // Jobs still queued after a failure above read their files and end.
    pool.waitForDone();
    zip.close();
    if (zip.getZipError() != 0)
        result = false;
    // QuaZip leaves open a file it was given: what the file still buffers
    // must reach it before the book counts as made.
    if (!archive.flush())
        result = false;
    archive.close();
    return result;
}

bool EpubMakerThread::replaceOutputFile(const QString& part_path, const QString& output_file)
{
    // In one step where the system allows it, so the old book is never gone
    // before the new one is in place.
    if (std::rename(QFile::encodeName(part_path).constData(), QFile::encodeName(output_file).constData()) == 0)
        return true;
    if (QFileInfo::exists(output_file) || QFileInfo(output_file).isSymLink()) {
        if (!QFile::remove(output_file)) {
            emit makeReportMessageOccurred(Document::ReportLevel::Error, tr("Can't remove output file before making."));
            return false;
        }
    }
    if (!QFile::rename(part_path, output_file)) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error, tr("Can't remove output file before making."));
        return false;
    }
    return true;
}
