#ifndef IMAGEMAPITEM_H
#define IMAGEMAPITEM_H

#include <QRect>
#include <QString>

#include <algorithm>

// One clickable area of an image page, in image pixels.
struct ImageMapItem
{
    QRect rect;
    QString link_path;  // the file the area links to

    // No picture is wider or higher than this (the decode bound's pixel count).
    static constexpr qint64 maxCoordinate = qint64(64) * 1024 * 1024;

    // An area as read from a file or a text, each value held within
    // +-maxCoordinate, so that its right and bottom edges stay countable.
    static QRect bounded(qint64 x, qint64 y, qint64 w, qint64 h)
    {
        const auto bound = [](qint64 value) { return int(std::clamp(value, -maxCoordinate, maxCoordinate)); };
        return QRect(bound(x), bound(y), bound(w), bound(h));
    }
};

#endif
