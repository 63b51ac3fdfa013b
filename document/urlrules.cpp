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
    content->clear();
    // The fragment is no part of what it holds; a "," inside the fragment
    // leaves it holding nothing.
    const int hash = read.indexOf(QLatin1Char('#'));
    const QString url = hash < 0 ? read : read.left(hash);
    const int comma = url.indexOf(QLatin1Char(','));
    if (comma < 0)
        return true;
    // The media type and its parameters, ASCII blanks around them aside;
    // it is base64 when the last of them is, blanks after its ";" or not.
    QStringRef head = url.midRef(5, comma - 5);
    while (!head.isEmpty() && AsciiChars::isBlank(head.front()))
        head = head.mid(1);
    while (!head.isEmpty() && AsciiChars::isBlank(head.back()))
        head.chop(1);
    const QByteArray body = QByteArray::fromPercentEncoding(url.mid(comma + 1).toUtf8());
    bool base64 = head.endsWith(QLatin1String("base64"), Qt::CaseInsensitive);
    if (base64) {
        head.chop(6);
        while (head.endsWith(QLatin1Char(' ')))
            head.chop(1);
        base64 = head.endsWith(QLatin1Char(';'));
    }
    if (!base64) {
        *content = body;
        return true;
    }
    // Base64 as browsers forgive it: blanks anywhere, "=" only as its
    // padding, which may be left out; anything else holds nothing.
    QByteArray digits;
    digits.reserve(body.size());
    for (const char c : body) {
        if (!AsciiChars::isBlank(c))
            digits.append(c);
    }
    if (digits.size() % 4 == 0 && digits.endsWith('='))
        digits.chop(digits.endsWith("==") ? 2 : 1);
    if (digits.size() % 4 == 1)
        return true;
    for (const char c : qAsConst(digits)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
            return true;
    }
    *content = QByteArray::fromBase64(digits);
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

namespace {

// Whether a host, percent-decoded, holds what no host may: a blank, a
// control, a delimiter or a "%". Characters of other scripts are read
// through IDNA, which is not done here: they are taken to make a host.
bool forbiddenInHost(const QString& host)
{
    const QString decoded = UrlRules::percentDecoded(host);
    for (const QChar c : decoded) {
        const ushort u = c.unicode();
        if (u < 0x80 && (u <= 0x20 || u == 0x7F || std::strchr("#%/:<>?@[\\]^|", char(u)) != nullptr))
            return true;
    }
    return false;
}

// Whether an address of a scheme that needs a host, as a browser reads it
// without a base of that scheme, names one: the slashes after the colon
// are passed over, whatever their number, and the host is what stands
// after the last "@" of what follows, up to its port. "http:" or "HTTPS: 443"
// names none and is no address at all.
bool namesHost(const QString& read, const QString& scheme)
{
    const int colon = read.indexOf(QLatin1Char(':'));
    if (read.leftRef(colon).compare(scheme, Qt::CaseInsensitive) != 0)
        return true;
    int from = colon + 1;
    while (from < read.size() && (read.at(from) == QLatin1Char('/') || read.at(from) == QLatin1Char('\\')))
        ++from;
    int to = from;
    while (to < read.size() && !QStringLiteral("/\\?#").contains(read.at(to)))
        ++to;
    const QString authority = read.mid(from, to - from);
    const QString host_port = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    // An address in brackets is read by rules not followed here.
    if (host_port.startsWith(QLatin1Char('[')))
        return true;
    const QString host = host_port.left(host_port.indexOf(QLatin1Char(':')));
    return !host.isEmpty() && !forbiddenInHost(host);
}

}

bool UrlRules::leavesTheBook(const QString& read)
{
    // The schemes a browser reads with a host of their own (ws and wss fetch
    // no picture, but lead to another place all the same), and those that
    // name what a page made outside the book (blob, filesystem). Any other
    // scheme fetches nothing, so a label's "Tip:" leaves nothing.
    static const char* const hosted[] = {"http", "https", "ftp", "ws", "wss"};
    static const char* const fetched[] = {"file", "blob", "filesystem"};
    if (read.startsWith(QLatin1String("//")))
        return true;
    const QString kind = scheme(read);
    const auto is = [&kind](const char* name) { return kind == QLatin1String(name); };
    if (std::any_of(std::begin(hosted), std::end(hosted), is))
        return namesHost(read, kind);
    return std::any_of(std::begin(fetched), std::end(fetched), is);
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
