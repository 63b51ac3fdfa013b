#ifndef DRAWINGMLCOLOR_H
#define DRAWINGMLCOLOR_H

#include <QColor>
#include <QString>

#include "document/drawingfigure.h"

// How DrawingML turns what a document wrote into colours and numbers: its
// percentages and angles, and a colour record (base colour plus tint, shade,
// luminance and saturation transforms) resolved into the colour Word shows.
// The theme reader reads colours with these rules and the drawing renderer
// paints with them, so both give a colour the same value.
class DrawingMLColor
{
public:
    // Applies the transforms of c to its base colour; always opaque.
    static QColor resolve(const DrawingFigure::ShapeStyleColor& c);
    // DrawingML percentage ("50000" or "50%") as a fraction.
    static double percentage(const QString& text);
    // DrawingML angle (60000ths of a degree) in degrees.
    static double angle(const QString& text);
};

#endif // DRAWINGMLCOLOR_H
