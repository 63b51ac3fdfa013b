#ifndef THUMBNAILPROVIDER_H
#define THUMBNAILPROVIDER_H

#include <QQuickImageProvider>

// Small previews of picture files for the contents list and the spread
// preview ("image://thumbnail/<local path>"). Stateless, so the engine may
// call it from several loading threads at once.
class ThumbnailProvider : public QQuickImageProvider
{
public:
    ThumbnailProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

#endif
