// The EPUB container: empty folders removed, the tree listed and packed into
// the book, which replaces an older one only once it is whole.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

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

// The same file, even through a different spelling of its path.
QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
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
    // The book must never replace one of the files it was made from.
    const QString output_key = comparablePath(output_file);
    for (const QString& input : runInputFiles()) {
        if (!input.isEmpty() && QFileInfo::exists(input) && comparablePath(input) == output_key) {
            emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                           tr("The output file is one of the source files : %1")
                                               .arg(QDir::toNativeSeparators(output_file)));
            return false;
        }
    }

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

QStringList EpubMakerThread::runInputFiles() const
{
    QStringList inputs;
    for (const DocumentItem& row : qAsConst(run.written_file_hash))
        inputs << row.path;
    if (run.cover_item)
        inputs << run.cover_item->path;
    inputs << run.source_file_hash.keys() << run.heading_text_hash.keys() << run.content_source_paths;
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
    QuaZip zip(archive_path);
    if (!zip.open(QuaZip::mdCreate))
        return false;

    bool result = true;
    for (const QString& entry : entries) {
        const QString full_path = QDir(run.output_folder).filePath(entry);
        QuaZipFile zip_file(&zip);
        if (entry.endsWith(QLatin1Char('/'))) {
            const QuaZipNewInfo info(entry, full_path);
            if (!zip_file.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0, false, -15, 8, 0)) {
                result = false;
                continue;
            }
            zip_file.close();
            if (zip_file.getZipError() != 0)
                result = false;
            continue;
        }

        QFile source(full_path);
        if (!source.open(QIODevice::ReadOnly)) {
            result = false;
            continue;
        }
        const bool stored = QFileInfo(entry).fileName() == QLatin1String("mimetype");
        const QuaZipNewInfo info(entry, full_path);
        if (!zip_file.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : 8, stored ? 0 : -1, false, -15,
                           8, 0)) {
            result = false;
            continue;
        }
        char buffer[1024];
        for (;;) {
            const qint64 read = source.read(buffer, sizeof(buffer));
            if (read < 0) {
                result = false;
                break;
            }
            if (read == 0)
                break;
            if (zip_file.write(buffer, read) != read) {
                result = false;
                break;
            }
        }
        zip_file.close();
        if (zip_file.getZipError() != 0)
            result = false;
        source.close();
    }
    zip.close();
    if (zip.getZipError() != 0)
        result = false;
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
