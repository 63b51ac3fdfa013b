#include "urlrules.h"

#include <QUrl>

#include <cstring>

#include "document/asciichars.h"

QString UrlRules::scheme(const QString& address)
{
    const QString scheme = QUrl(address, QUrl::TolerantMode).scheme();
    return scheme.size() > 1 ? scheme.toLower() : QString();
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
