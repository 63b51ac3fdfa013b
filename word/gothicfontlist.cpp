/*
 * Keeps the gothic font name list in memory and reads and writes its list files. load builds the
 * list from the built-in names, the shipped file and the user's file, in that order. isGothic then
 * tests a font name against each entry by substring. append and writeFile both pass names through
 * cleanName, so entries in memory and lines in a file keep the same form.
 */
#include "gothicfontlist.h"

#include "document/tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

void GothicFontList::load()
{
    // Assigning rather than appending makes load replace earlier contents, so a second call does
    // not double the list.
    m_names = builtinNames();
    m_names += readFile(builtinFilePath());
    m_names += readFile(userFilePath());
}

void GothicFontList::clear()
{
    m_names.clear();
}

void GothicFontList::append(const QString& name)
{
    const QString cleaned = cleanName(name);
    if (!cleaned.isEmpty())
        m_names.append(cleaned);
}

void GothicFontList::append(const QStringList& names)
{
    for (const QString& name : names)
        append(name);
}

bool GothicFontList::isGothic(const QString& font_name) const
{
    if (font_name.isEmpty())
        return false;
    const QString lower = font_name.toLower();
    for (const QString& entry : m_names) {
        // An entry matches the name as given or its lower-case form. "gothic" hits "MS Gothic"
        // through lower, and an entry "Gothic" hits it through font_name, but an entry "GOTHIC"
        // matches neither.
        if (font_name.contains(entry) || lower.contains(entry))
            return true;
    }
    return false;
}

QStringList GothicFontList::builtinNames()
{
    return {QStringLiteral("gothic"),
            QString::fromUtf16(u"\u30B4\u30B7\u30C3\u30AF"),
            QString::fromUtf16(u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78")};
}

QString GothicFontList::builtinFilePath()
{
    return QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), QStringLiteral("gothic_font.txt"));
}

QString GothicFontList::userFilePath()
{
    return QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
                                       QStringLiteral("gothic_font_user.txt"));
}

QStringList GothicFontList::readFile(const QString& path)
{
    QStringList names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    // A byte-order mark decodes to U+FEFF as the first character; removing it keeps it out of the
    // first name.
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Only a "#" in the very first column makes a comment. A line like "  #x" is kept as the
        // name "#x", because cleanName trims after this check.
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // cleanName turns the CR that CRLF line ends leave behind into a space and trims it away.
        const QString name = cleanName(line);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool GothicFontList::writeFile(const QString& path, const QStringList& names)
{
    // The result of mkpath is ignored; the outcome is judged by the save alone.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray data;
    for (const QString& name : names) {
        const QString cleaned = cleanName(name);
        if (cleaned.isEmpty())
            continue;
        data += cleaned.toUtf8();
        data += '\n';
    }
    return Tools::saveFileWhole(path, data);
}

QString GothicFontList::cleanName(const QString& name)
{
    QString cleaned = name;
    for (QChar& c : cleaned) {
        const ushort u = c.unicode();
        // BEL, BS, VT, FF, LF and CR become spaces, so a name can never split a line of the file.
        // A tab inside a name stays; trimmed() removes only white space at the ends.
        if (u == 0x07 || u == 0x08 || u == 0x0B || u == 0x0C || u == '\n' || u == '\r')
            c = QLatin1Char(' ');
    }
    return cleaned.trimmed();
}
