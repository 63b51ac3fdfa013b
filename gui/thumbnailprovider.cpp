#include "thumbnailprovider.h"

#include <QImageReader>
#include <QUrl>

#include "document/picturelimit.h"

ThumbnailProvider::ThumbnailProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
{
}

QImage ThumbnailProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QSize box(requestedSize.width() > 0 ? requestedSize.width() : 200,
                    requestedSize.height() > 0 ? requestedSize.height() : 120);
    // The caller lays the picture out in the box, whatever the picture's own size.
    if (size)
        *size = box;

    // The interface encodes the path whole, so that "%" and "#" in a file
    // name reach here as they are.
    const QString path = QUrl::fromPercentEncoding(id.toUtf8());
    // The reader decides the format from the contents, not from the suffix.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Decoded at the size shown where the format can: a small file may
    // declare a picture of gigabytes. Turned as its orientation says, as the
    // book shows it.
    const QSize declared = PictureLimit::shownSize(reader);
    if (declared.isValid() && (declared.width() > box.width() || declared.height() > box.height()))
        reader.setScaledSize(declared.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = PictureLimit::read(reader);
    if (image.isNull())
        return QImage();
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
