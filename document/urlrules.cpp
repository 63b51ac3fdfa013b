#include "urlrules.h"

#include <QUrl>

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


QString UrlRules::encoded(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QString();
    // Tolerant parsing takes every "%" for a sign once one begins no escape;
    // so that the escapes stay, the stray ones are written as escapes first.
    QString escaped;
    escaped.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('%')
            && !(i + 2 < text.size() && AsciiChars::hexValue(text.at(i + 1)) >= 0
                 && AsciiChars::hexValue(text.at(i + 2)) >= 0))
            escaped += QLatin1String("%25");
        else
            escaped += text.at(i);
    }
    const QUrl url(escaped, QUrl::TolerantMode);
    if (!url.isValid())
        return QString();
    QString result = QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
    // Brackets may only enclose an address in the host; the URL keeps them
    // raw in the path, query and fragment too.
    int from = 0;
    const int slashes = result.indexOf(QLatin1String("//"));
    if (url.scheme().isEmpty() ? result.startsWith(QLatin1String("//"))
                               : slashes == url.scheme().size() + 1) {
        from = slashes + 2;
        while (from < result.size() && result.at(from) != QLatin1Char('/') && result.at(from) != QLatin1Char('?')
               && result.at(from) != QLatin1Char('#'))
            ++from;
    }
    for (int i = result.size() - 1; i >= from; --i) {
        if (result.at(i) == QLatin1Char('['))
            result.replace(i, 1, QLatin1String("%5B"));
        else if (result.at(i) == QLatin1Char(']'))
            result.replace(i, 1, QLatin1String("%5D"));
    }
    return result;
}
