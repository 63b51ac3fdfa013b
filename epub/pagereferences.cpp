#include "epub/pagereferences.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

#include "document/urlrules.h"

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position after the first end marker at or past from, or the end.
int skipPast(const QByteArray& xml, int from, const char* marker)
{
    const int at = xml.indexOf(marker, from);
    return at < 0 ? xml.size() : at + int(std::strlen(marker));
}

// An attribute value as the text it stands for.
QString attributeText(const char* begin, int length)
{
    const QString raw = QString::fromUtf8(begin, length);
    if (!raw.contains(QLatin1Char('&')))
        return raw;
    QString text;
    text.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        const int end = raw.at(i) == QLatin1Char('&') ? raw.indexOf(QLatin1Char(';'), i) : -1;
        if (end < 0) {
            text += raw.at(i);
            continue;
        }
        const QStringRef name = raw.midRef(i + 1, end - i - 1);
        if (name == QLatin1String("amp"))
            text += QLatin1Char('&');
        else if (name == QLatin1String("lt"))
            text += QLatin1Char('<');
        else if (name == QLatin1String("gt"))
            text += QLatin1Char('>');
        else if (name == QLatin1String("quot"))
            text += QLatin1Char('"');
        else if (name == QLatin1String("apos"))
            text += QLatin1Char('\'');
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16)
                                                                   : name.mid(1).toUInt(&ok, 10);
            if (!ok) {
                text += raw.midRef(i, end - i + 1);
            } else {
                const char32_t point = code;
                text += QString::fromUcs4(&point, 1);
            }
        } else {
            text += raw.midRef(i, end - i + 1);
        }
        i = end;
    }
    return text;
}

bool isReferenceName(const char* name, int length)
{
    return (length == 3 && std::memcmp(name, "src", 3) == 0) || (length == 4 && std::memcmp(name, "href", 4) == 0)
        || (length == 10 && std::memcmp(name, "xlink:href", 10) == 0);
}

}

QStringList PageReferences::scan(const QByteArray& xml)
{
    QStringList references;
    const char* data = xml.constData();
    const int size = xml.size();
    int i = 0;
    while (i < size) {
        // A raw "<" stands only where markup starts: text and attribute
        // values always write it as a reference.
        const void* open = std::memchr(data + i, '<', size_t(size - i));
        if (!open)
            break;
        i = int(static_cast<const char*>(open) - data) + 1;
        if (i >= size)
            break;
        if (std::strncmp(data + i, "!--", 3) == 0) {
            i = skipPast(xml, i, "-->");
            continue;
        }
        if (std::strncmp(data + i, "![CDATA[", 8) == 0) {
            i = skipPast(xml, i, "]]>");
            continue;
        }
        if (data[i] == '?') {
            i = skipPast(xml, i, "?>");
            continue;
        }
        if (data[i] == '!' || data[i] == '/') {
            i = skipPast(xml, i, ">");
            continue;
        }
        // A start tag: its name, then its attributes up to its end.
        while (i < size && !isSpace(data[i]) && data[i] != '>' && data[i] != '/')
            ++i;
        for (;;) {
            while (i < size && isSpace(data[i]))
                ++i;
            if (i >= size || data[i] == '>' || data[i] == '/')
                break;
            const int name_begin = i;
            while (i < size && !isSpace(data[i]) && data[i] != '=' && data[i] != '>' && data[i] != '/')
                ++i;
            const int name_length = i - name_begin;
            while (i < size && isSpace(data[i]))
                ++i;
            if (i >= size || data[i] != '=')
                continue;
            ++i;
            while (i < size && isSpace(data[i]))
                ++i;
            if (i >= size || (data[i] != '"' && data[i] != '\''))
                continue;
            const char quote = data[i++];
            const void* close = std::memchr(data + i, quote, size_t(size - i));
            const int value_end = close ? int(static_cast<const char*>(close) - data) : size;
            if (isReferenceName(data + name_begin, name_length))
                references << attributeText(data + i, value_end - i);
            i = value_end + 1;
        }
    }
    return references;
}

QString PageReferences::target(const QString& reference, const QString& folder)
{
    if (reference.isEmpty() || reference.startsWith(QLatin1Char('#')) || !UrlRules::scheme(reference).isEmpty())
        return QString();
    const QString path = UrlRules::decodedPath(reference);
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}
