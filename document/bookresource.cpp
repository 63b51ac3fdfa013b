#include "bookresource.h"

#include <QFileInfo>
#include <QImageReader>

#include "document/supportfiletype.h"

BookResource BookResource::picture(const QString& path)
{
    BookResource resource;
    resource.kind = Kind::Picture;
    if (!QFileInfo(path).isFile())
        return resource;

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg") {
        resource.verdict = Verdict::NotCarried;
        return resource;
    }
    // A book must not carry a file that reading systems cannot show.
    if (reader.read().isNull()) {
        resource.verdict = Verdict::Unreadable;
        return resource;
    }

    const QString suffix = QFileInfo(path).suffix().toLower();
    if (format == "png") {
        resource.media_type = QStringLiteral("image/png");
        resource.suffix = QStringLiteral("png");
    } else {
        resource.media_type = QStringLiteral("image/jpeg");
        resource.suffix = suffix == QLatin1String("jpeg") ? suffix : QStringLiteral("jpg");
    }
    resource.verdict = Verdict::Accepted;
    return resource;
}

BookResource::Kind BookResource::mediumKind(const QString& name)
{
    if (SupportFileType::isSupportAudioFile(name))
        return Kind::Audio;
    if (SupportFileType::isSupportVideoFile(name))
        return Kind::Video;
    return Kind::None;
}

BookResource BookResource::medium(const QString& path)
{
    BookResource resource;
    resource.kind = mediumKind(path);
    if (!QFileInfo(path).isFile())
        return resource;
    if (resource.kind == Kind::None) {
        resource.verdict = Verdict::NotCarried;
        return resource;
    }
    resource.media_type = SupportFileType::mimeType(path);
    resource.suffix = QFileInfo(path).suffix().toLower();
    resource.verdict = Verdict::Accepted;
    return resource;
}
