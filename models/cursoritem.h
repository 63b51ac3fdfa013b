#ifndef CURSORITEM_H
#define CURSORITEM_H

#include <QRect>
#include <QString>

// One clickable area of an image map.
struct CursorItem
{
    int id = 0;         // given by whoever appends the row; only shown
    QString link_path;  // the content the area links to; empty until chosen
    QRect rect;         // in pixels of the picture's own size
    bool selected = false;
};

#endif
