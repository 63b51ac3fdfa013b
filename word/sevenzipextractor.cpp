#include "sevenzipextractor.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

SevenZipExtractor::SevenZipExtractor() = default;

void SevenZipExtractor::setToolPath(const QString& path)
{
    tool_path = path;
}

QString SevenZipExtractor::toolPath() const
{
    return tool_path;
}

bool SevenZipExtractor::Extract(const QString& archive, const QString& folder)
{
    if (tool_path.isEmpty() || archive.isEmpty() || !QFileInfo(tool_path).isFile()
            || !QFileInfo(archive).isFile())
        return false;

    // An argument list, never a shell; "--" ends the switches so the archive
    // name cannot be taken for one.
    const QStringList arguments = {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-tCompound"),
                                   QStringLiteral("-o") + folder, QStringLiteral("--"), archive};
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool_path, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1))
        return false;
    process.closeWriteChannel();
    if (!process.waitForFinished(-1))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString SevenZipExtractor::SearchTool()
{
    const QFileInfo local(QStringLiteral("/usr/local/bin/7z"));
    if (local.exists())
        return local.absoluteFilePath();
    // The search path is walked here: starting "which" for it cost a process.
    return QStandardPaths::findExecutable(QStringLiteral("7z"));
}
