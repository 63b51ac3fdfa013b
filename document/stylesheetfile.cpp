/*
 * Reads a style sheet's bytes once the path proves to be an existing regular file, and refuses any
 * file that yields more than kLargest bytes; programSheetPath names the sheet beside the program.
 */
#include "stylesheetfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

StyleSheetFile::Outcome StyleSheetFile::read(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return Outcome::Missing;
    if (!info.isFile())
        return Outcome::NotRegular;
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return Outcome::CannotOpen;
    // Bounded as it is read, whatever its size said before: a file may grow.
    bytes = source.read(kLargest + 1);
    // Reading one byte past the bound tells a file exactly kLargest long from a longer one.
    if (bytes.size() > kLargest) {
        bytes.clear();
        return Outcome::TooLarge;
    }
    return Outcome::Read;
}

QString StyleSheetFile::programSheetPath()
{
    return QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), QStringLiteral("user.css"));
}
