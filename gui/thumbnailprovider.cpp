#include "thumbnailprovider.h"

#include <QImageReader>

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

    // The reader decides the format from the contents, not from the suffix.
    QImageReader reader(id);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return QImage();
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
