#include "urlrules.h"

#include <QUrl>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "document/asciichars.h"

namespace {

// What every address loses as it is read: tabs and line ends, and C0
// controls and blanks at either end.
QString stripped(const QString& address)
{
    QString read;
    read.reserve(address.size());
    for (const QChar c : address) {
        if (c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            read.append(c);
    }
    int from = 0;
    int to = read.size();
    while (from < to && read.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && read.at(to - 1).unicode() <= 0x20)
        --to;
    return read.mid(from, to - from);
}

}

QString UrlRules::asRead(const QString& address)
{
    return stripped(address).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

bool UrlRules::dataContent(const QString& address, QByteArray* content)
{
    // A backslash is a slash only in addresses of the web's schemes.
    const QString read = stripped(address);
    if (scheme(read) != QLatin1String("data"))
        return false;
    const int comma = read.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    // The media type and its parameters, of which ";base64" must come last.
    const QString head = read.mid(5, comma - 5).trimmed();
    const QByteArray body = QByteArray::fromPercentEncoding(read.mid(comma + 1).toUtf8());
    if (head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        QByteArray blank_free = body;
        blank_free.replace(' ', "").replace('\t', "").replace('\n', "").replace('\f', "").replace('\r', "");
        *content = QByteArray::fromBase64(blank_free);
    } else {
        *content = body;
    }
    return true;
}

QString UrlRules::scheme(const QString& address)
{
    const QString scheme = QUrl(address, QUrl::TolerantMode).scheme();
    return scheme.size() > 1 ? scheme.toLower() : QString();
}

bool UrlRules::isLocal(const QString& read)
{
    return scheme(read).isEmpty() && !read.startsWith(QLatin1String("//"));
}

bool UrlRules::leavesTheBook(const QString& read)
{
    // The schemes a browser reads with a host of their own (ws and wss fetch
    // no picture, but lead to another place all the same), and those that
    // name what a page made outside the book (blob, filesystem). Any other
    // scheme fetches nothing, so a label's "Tip:" leaves nothing.
    static const char* const fetched[] = {"http", "https", "ftp", "file", "ws", "wss", "blob", "filesystem"};
    if (read.startsWith(QLatin1String("//")))
        return true;
    const QString kind = scheme(read);
    return std::any_of(std::begin(fetched), std::end(fetched),
                       [&](const char* name) { return kind == QLatin1String(name); });
}

bool UrlRules::isAllowedScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto");
}

QString UrlRules::percentDecoded(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

QString UrlRules::decodedPath(const QString& address, bool with_fragment)
{
    const QUrl url(address, QUrl::TolerantMode);
    QString path = url.path(QUrl::FullyDecoded);
    if (with_fragment && url.hasFragment())
        path += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    return path;
}

namespace {

bool beginsEscape(const QString& text, int i)
{
    return text.at(i) == QLatin1Char('%') && i + 2 < text.size() && AsciiChars::hexValue(text.at(i + 1)) >= 0
        && AsciiChars::hexValue(text.at(i + 2)) >= 0;
}

// What a URL holds raw outside its host: the unreserved characters and the
// delimiters, brackets aside.
bool standsRaw(QChar c)
{
    if (c.unicode() >= 0x80)
        return false;
    const char a = char(c.unicode());
    return (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9')
        || std::strchr("-._~!$&'()*+,;=:@/?", a) != nullptr;
}

// The address as QUrl reads it. Tolerant parsing takes every "%" for a sign
// once one begins no escape; so that the escapes stay, the stray ones are
// written as escapes first.
QUrl parsed(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%') && !beginsEscape(text, i))
            escaped += QLatin1String("%25");
        else
            escaped += text.at(i);
    }
    return QUrl(escaped, QUrl::TolerantMode);
}

}

QString UrlRules::encoded(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QString();
    QString result;
    result.reserve(text.size());
    int from = 0;
    const QUrl url = parsed(text);
    if (url.isValid()) {
        // Scheme and authority as QUrl writes them: a host in another script
        // in its ASCII form. One letter before a colon is a drive.
        const QString scheme = url.scheme();
        if (scheme.size() > 1 && text.startsWith(scheme + QLatin1Char(':'), Qt::CaseInsensitive)) {
            result = scheme + QLatin1Char(':');
            from = scheme.size() + 1;
        }
        if (text.midRef(from).startsWith(QLatin1String("//"))) {
            int end = from + 2;
            while (end < text.size() && text.at(end) != QLatin1Char('/') && text.at(end) != QLatin1Char('?')
                   && text.at(end) != QLatin1Char('#'))
                ++end;
            result += QLatin1String("//") + url.authority(QUrl::FullyEncoded);
            from = end;
        }
    }
    // The rest as written, but for what may not stand raw.
    bool fragment = false;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (beginsEscape(text, i)) {
            result += text.midRef(i, 3);
            i += 2;
        } else if (c == QLatin1Char('#') && !fragment) {
            fragment = true;
            result += c;
        } else if (standsRaw(c)) {
            result += c;
        } else {
            // A character beyond the basic plane is one character in two units.
            const int units = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
            result += QString::fromLatin1(text.mid(i, units).toUtf8().toPercentEncoding());
            i += units - 1;
        }
    }
    return result;
}

bool UrlRules::isFollowable(const QString& address)
{
    const QString kind = scheme(address);
    if (!isAllowedScheme(kind))
        return false;
    const QUrl url = parsed(address.trimmed());
    if (!url.isValid())
        return false;
    // A mail link names whom it writes to, or at least what ("?subject=").
    if (kind == QLatin1String("mailto"))
        return !url.path().trimmed().isEmpty() || url.hasQuery();
    return !url.host().isEmpty();
}
