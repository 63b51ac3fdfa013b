#include "urlrules.h"

#include <QUrl>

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
