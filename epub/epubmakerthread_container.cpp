// The EPUB container and the outside checkers (epubcheck, KindleGen).

#include "epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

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
    QStringList inputs;
    for (const DocumentItem& row : qAsConst(written_file_hash))
        inputs << row.path;
    if (cover_item)
        inputs << cover_item->path;
    inputs << source_file_hash.keys() << heading_text_hash.keys() << content_source_paths;
    for (const QString& key : base2xhtml_hash.keys())
        inputs << key.section(QLatin1Char('#'), 0, 0);
    if (make_setting.enable_user_css)
        inputs << make_setting.user_css_path;
    inputs << getAdditionalCssFilePath();
    const QString output_key = comparablePath(output_file);
    for (const QString& input : qAsConst(inputs)) {
        if (!input.isEmpty() && QFileInfo::exists(input) && comparablePath(input) == output_key) {
            emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                           tr("The output file is one of the source files : %1")
                                               .arg(QDir::toNativeSeparators(output_file)));
            return false;
        }
    }

    QStringList entries;
    makeFileList(QDir(output_folder), entries, QString());

    // Packed beside the output first: an old book stays until the new one is whole.
    const QFileInfo output_info(output_file);
    QString temp_path;
    for (int i = 0; i < 100 && temp_path.isEmpty(); ++i) {
        const QString candidate = QStringLiteral("%1/.%2.%3.part")
                                      .arg(output_info.absolutePath(), output_info.fileName())
                                      .arg(i);
        QFile probe(candidate);
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            temp_path = candidate;
        else if (!output_info.absoluteDir().exists())
            break;
    }
    if (temp_path.isEmpty())
        return false;
    // Whatever happens below, no half-made archive stays behind.
    struct Remover {
        QString path;
        ~Remover() { if (!path.isEmpty()) QFile::remove(path); }
    } remover{temp_path};

    bool result = true;
    {
        QuaZip zip(temp_path);
        if (!zip.open(QuaZip::mdCreate))
            return false;

        for (const QString& entry : qAsConst(entries)) {
            const QString full_path = QDir(output_folder).filePath(entry);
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
    }
    if (!result)
        return false;

    // Replace in one step where the system allows it, so the old book is never
    // gone before the new one is in place.
    if (std::rename(QFile::encodeName(temp_path).constData(), QFile::encodeName(output_file).constData()) == 0) {
        remover.path.clear();
        return true;
    }
    if (QFileInfo::exists(output_file) || output_info.isSymLink()) {
        if (!QFile::remove(output_file)) {
            emit makeReportMessageOccurred(Document::ReportLevel::Error, tr("Can't remove output file before making."));
            return false;
        }
    }
    if (!QFile::rename(temp_path, output_file)) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error, tr("Can't remove output file before making."));
        return false;
    }
    remover.path.clear();
    return true;
}

// ---- epubcheck ----

bool EpubMakerThread::checkEpubFormat(const QString& output_file, QString& message)
{
    if (!QFileInfo(epub_checker_path).isFile()) {
        emit makeReportMessageOccurred(Document::ReportLevel::Normal, tr("Skip check"));
        return true;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("java"),
                  {QStringLiteral("-Xss1024k"), QStringLiteral("-jar"), epub_checker_path, output_file,
                   QStringLiteral("--version")},
                  QIODevice::ReadWrite);
    const bool finished = process.waitForFinished(-1);

    bool result = false;
    QString log;
    if (!finished) {
        log = QStringLiteral("epub check process error: %1").arg(process.errorString());
        emit makeReportMessageOccurred(Document::ReportLevel::Error, log);
    } else {
        log = QStringLiteral("epub check %1(%2)").arg(process.exitCode()).arg(int(process.exitStatus()));
        const QString output = QString::fromLocal8Bit(process.readAll());
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The summary proves the checker itself ran to its end. Its words follow
        // the system language ("メッセージ: 0 件の致命的エラー / ..."), so only its
        // shape is matched: a label, then four or five counts split by " / ".
        static const QRegularExpression summary(
            QStringLiteral("^[^/:]+:\\s*\\d+[^/]*(?: / \\d+[^/]*){3,4}$"));
        bool summary_seen = false;
        int error_count = 0;
        for (const QString& line : lines) {
            const QString trimmed = line.trimmed();
            Document::ReportLevel level = Document::ReportLevel::Normal;
            if (trimmed.startsWith(QLatin1String("FATAL")))
                level = Document::ReportLevel::Fatal;
            else if (trimmed.startsWith(QLatin1String("ERROR")))
                level = Document::ReportLevel::Error;
            if (line.contains(QLatin1String("RSC-007")))
                message = tr("Contains invalid reference in content file(s).");
            if (!trimmed.isEmpty())
                emit makeReportMessageOccurred(level, line);
            log += line + QLatin1Char('\n');
            if (level != Document::ReportLevel::Normal)
                ++error_count;
            if (summary.match(trimmed).hasMatch())
                summary_seen = true;
        }
        result = error_count == 0;
        if (!summary_seen) {
            const QString text = tr("The checker finished without its summary; the book was not checked.");
            emit makeReportMessageOccurred(Document::ReportLevel::Error, text);
            log += text + QLatin1Char('\n');
            if (message.isEmpty())
                message = text;
            result = false;
        }
    }
    writeLogFile(getTempFolder() + QStringLiteral("/epub_format_check.txt"), log);
    return result;
}

// ---- KindleGen ----

bool EpubMakerThread::convertMobi(const QString& output_file, QString& message)
{
    if (!make_setting.is_gen_kindle_file)
        return true;
    if (!QFileInfo(kindle_gen_path).isFile()) {
        emit makeReportMessageOccurred(Document::ReportLevel::Warning,
                                       tr("KindleGen is not found; no Kindle file was made. : %1")
                                           .arg(QDir::toNativeSeparators(kindle_gen_path)));
        return true;
    }

    const QString locale = QLocale::system().name() == QLatin1String("ja_JP") ? QStringLiteral("ja")
                                                                             : QStringLiteral("en");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(kindle_gen_path, {output_file, QStringLiteral("-locale"), locale});
    const bool finished = process.waitForFinished(-1);

    bool result = false;
    QString log;
    if (!finished) {
        log = QStringLiteral("convert kindle format process error: %1").arg(process.errorString());
        emit makeReportMessageOccurred(Document::ReportLevel::Error, log);
        message = log;
    } else {
        log = QStringLiteral("mobi convert %1").arg(process.exitCode()) + QStringLiteral("\r\n");
        const QString output = QString::fromUtf8(process.readAll());
        // Windows builds end lines with CR CR LF, others with LF alone.
        static const QRegularExpression line_end(QStringLiteral("[\r\n]+"));
        const QStringList lines = output.split(line_end, Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            Document::ReportLevel level = Document::ReportLevel::Normal;
            const QStringList pieces = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
            if (pieces.size() >= 3) {
                const QString code = pieces.at(1).trimmed();
                if (code == QLatin1String("E34002") || code == QLatin1String("W14016")) {
                    message = tr("Cover page is required.");
                    level = Document::ReportLevel::Error;
                } else if (code.startsWith(QLatin1Char('E'))) {
                    message = pieces.at(2).trimmed();
                    level = Document::ReportLevel::Error;
                }
            }
            if (!line.trimmed().isEmpty())
                emit makeReportMessageOccurred(level, line);
            log += line + QStringLiteral("\r\n");
        }
        result = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (result)
            message.clear();
    }
    writeLogFile(getTempFolder() + QStringLiteral("/mobi_convert.txt"), log);
    return result;
}

void EpubMakerThread::writeLogFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << text;
    out.flush();
    file.close();
}
