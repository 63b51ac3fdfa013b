#ifndef IMAGEMAPITEM_H
#define IMAGEMAPITEM_H

#include <QRect>
#include <QString>

// One clickable area of an image page, in image pixels.
struct ImageMapItem
{
    QRect rect;
    QString link_path;  // the file the area links to
};

#endif
