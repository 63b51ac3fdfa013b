#include "supportfiletype.h"

#include <QFileInfo>
#include <QStringList>

namespace {

QString lowerSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

}

bool SupportFileType::isSupportImageFile(const QString& path)
{
    static const QStringList suffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("png")};
    return suffixes.contains(lowerSuffix(path));
}

bool SupportFileType::isSupportPdfFile(const QString& path)
{
    return lowerSuffix(path) == QLatin1String("pdf");
}

bool SupportFileType::isSupportAudioFile(const QString& path)
{
    // Case is ignored as in mimeType, so a file typed as audio is also taken as audio.
    static const QStringList suffixes = {QStringLiteral("ogg"), QStringLiteral("oga"),
                                         QStringLiteral("mp3"), QStringLiteral("m4a"),
                                         QStringLiteral("wav")};
    return suffixes.contains(lowerSuffix(path));
}

bool SupportFileType::isSupportVideoFile(const QString& path)
{
    static const QStringList suffixes = {QStringLiteral("ogv"), QStringLiteral("mpeg"),
                                         QStringLiteral("mpg"), QStringLiteral("mp4"),
                                         QStringLiteral("m4v"), QStringLiteral("avi")};
    return suffixes.contains(lowerSuffix(path));
}

bool SupportFileType::isUrl(const QString& text)
{
    const QString lower = text.toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"));
}

QString SupportFileType::mimeType(const QString& path)
{
    const QString suffix = lowerSuffix(path);
    if (suffix == QLatin1String("jpeg") || suffix == QLatin1String("jpg"))
        return QStringLiteral("image/jpeg");
    if (suffix == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (suffix == QLatin1String("css"))
        return QStringLiteral("text/css");
    if (suffix == QLatin1String("xhtml"))
        return QStringLiteral("application/xhtml+xml");
    if (suffix == QLatin1String("ogg"))
        return QStringLiteral("audio/ogg");
    if (suffix == QLatin1String("oga"))
        return QStringLiteral("audio/oga");
    if (suffix == QLatin1String("mp3"))
        return QStringLiteral("audio/mpeg");
    if (suffix == QLatin1String("m4a"))
        return QStringLiteral("audio/aac");
    if (suffix == QLatin1String("wav"))
        return QStringLiteral("audio/wav");
    if (suffix == QLatin1String("wma"))
        return QStringLiteral("audio/x-ms-wma");
    if (suffix == QLatin1String("ogv"))
        return QStringLiteral("video/ogg");
    if (suffix == QLatin1String("mpeg") || suffix == QLatin1String("mpg"))
        return QStringLiteral("video/mpeg");
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("m4v"))
        return QStringLiteral("video/mp4");
    if (suffix == QLatin1String("avi"))
        return QStringLiteral("video/x-msvideo");
    if (suffix == QLatin1String("wmv"))
        return QStringLiteral("video/x-ms-wmv");
    return QStringLiteral("application/unknown");
}
