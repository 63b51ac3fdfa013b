/*
 * Builds the outlines of the arrow shapes and arrow callouts. Each method reads the shape's rect
 * into a Box and its adjust values as fractions, scales those by the Box's measures, and traces a
 * closed outline that the painter's current pen and brush stroke and fill. Straight-edged arrows
 * go through linePath or drawOddEvenPolygon, which close the point list and fill odd-even. The
 * bent and U-turn arrows build a QPainterPath and round their corners with cornerCurve. None of
 * the methods sets pen, brush or transform, so these have to be in place on the painter before the
 * call.
 */
#include "drawing2imageconverter_p.h"

#include <QPainter>
#include <QPainterPath>

using namespace DrawingFigure;

namespace {

// A corner curve from the current point around the corner to the end.
void cornerCurve(QPainterPath& path, const QPointF& corner, const QPointF& end)
{
    // The first control point pulls the curve towards corner, and the second equals the end point,
    // so every rounded corner of the bent arrows takes this shape.
    path.cubicTo(corner, end, end);
}

QPainterPath startPath(const QPointF& start)
{
    QPainterPath path;
    // Odd-even fill, as in linePath, so the curved arrows fill the same way as the polygon ones.
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(start);
    return path;
}

}

void Drawing2ImageConverter::Private::drawShapeArrow(const DrawingItem& item, QPainter& painter, int direction)
{
    const Box g(item.shape_property.rect);
    const QStringList& values = item.shape_property.adjust_values;
    // Directions 0 and 1 lie along x, and any other value lies along y. Case 0 puts the tip at
    // g.r, g.cy, case 1 at g.x, case 2 at g.y and the default at g.b.
    const bool along_x = direction == 0 || direction == 1;
    const double along = along_x ? g.w : g.h;
    const double across = along_x ? g.h : g.w;

    // outside: the part of the width beside the shaft; shaft: the part of the length it takes.
    double outside = 0.5;
    double shaft = 0.5;
    // With exactly two adjust values, read as fractions p0 and p1, the results are outside = 1 -
    // p0 and shaft = 1 - p1 / 2. For example, 0.5 and 0.5 give 0.5 and 0.75.
    if (values.size() == 2) {
        outside = 1 - percentage(values.at(0));
        shaft = 1 - percentage(values.at(1)) / 2;
    } else if (g.w > 0 && g.h > 0) {
        const double ratio = across / along;
        shaft = ratio > 0.5 ? 0.5 : 1 - ratio;
    }
    // n is how far each shaft edge is inset from its side. For example, outside 0.5 and across 40
    // give n = 10, leaving a shaft 20 wide; of sw and sh, each direction uses only one.
    const double n = outside * across / 2;
    const double sw = shaft * g.w;
    const double sh = shaft * g.h;

    switch (direction) {
    case 0:
        // Seven points trace shaft, head base, tip, head base and shaft again; drawOddEvenPolygon
        // adds the closing edge.
        drawOddEvenPolygon(painter, {{g.x, g.y + n}, {g.x + sw, g.y + n}, {g.x + sw, g.y}, {g.r, g.cy},
                                     {g.x + sw, g.b}, {g.x + sw, g.b - n}, {g.x, g.b - n}});
        break;
    case 1:
        drawOddEvenPolygon(painter, {{g.r, g.y + n}, {g.r - sw, g.y + n}, {g.r - sw, g.y}, {g.x, g.cy},
                                     {g.r - sw, g.b}, {g.r - sw, g.b - n}, {g.r, g.b - n}});
        break;
    case 2:
        drawOddEvenPolygon(painter, {{g.r - n, g.b}, {g.r - n, g.b - sh}, {g.r, g.b - sh}, {g.cx, g.y},
                                     {g.x, g.b - sh}, {g.x + n, g.b - sh}, {g.x + n, g.b}});
        break;
    default:
        drawOddEvenPolygon(painter, {{g.r - n, g.y}, {g.r - n, g.y + sh}, {g.r, g.y + sh}, {g.cx, g.b},
                                     {g.x, g.y + sh}, {g.x + n, g.y + sh}, {g.x + n, g.y}});
        break;
    }
}

void Drawing2ImageConverter::Private::drawShapeNotchedRightArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double a0 = adjustPercentage(item, 0, QStringLiteral("50%"));
    const double a1 = adjustPercentage(item, 1, QStringLiteral("50%"));
    const double l = a1 * g.m;
    // The shaft is a0 * g.h thick, because n is taken from each side.
    const double n = (1 - a0) * g.h / 2;
    // This is the right arrow plus an eighth point at g.x + a0 * a1 * g.h on g.cy, which cuts the
    // notch into the tail.
    painter.drawPath(linePath({{g.x, g.y + n}, {g.r - l, g.y + n}, {g.r - l, g.y}, {g.r, g.cy}, {g.r - l, g.b},
                               {g.r - l, g.b - n}, {g.x, g.b - n}, {g.x + a0 * a1 * g.h, g.cy}}));
}

void Drawing2ImageConverter::Private::drawShapeLeftRightArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double a0 = adjustPercentage(item, 0, QStringLiteral("50%"));
    const double l = adjustPercentage(item, 1, QStringLiteral("50%")) * g.m;
    // Heads of length l sit at both ends, and the shaft is a0 * g.h thick.
    const double n = (1 - a0) * g.h / 2;
    painter.drawPath(linePath({{g.x, g.cy}, {g.x + l, g.y}, {g.x + l, g.y + n}, {g.r - l, g.y + n},
                               {g.r - l, g.y}, {g.r, g.cy}, {g.r - l, g.b}, {g.r - l, g.b - n},
                               {g.x + l, g.b - n}, {g.x + l, g.b}}));
}

void Drawing2ImageConverter::Private::drawShapeUpDownArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double a0 = adjustPercentage(item, 0, QStringLiteral("50%"));
    const double l = adjustPercentage(item, 1, QStringLiteral("50%")) * g.m;
    // The same outline stood upright: the shaft is a0 * g.w thick, and the tips lie at g.y and
    // g.b.
    const double n = (1 - a0) * g.w / 2;
    painter.drawPath(linePath({{g.cx, g.y}, {g.r, g.y + l}, {g.r - n, g.y + l}, {g.r - n, g.b - l},
                               {g.r, g.b - l}, {g.cx, g.b}, {g.x, g.b - l}, {g.x + n, g.b - l},
                               {g.x + n, g.y + l}, {g.x, g.y + l}}));
}

void Drawing2ImageConverter::Private::drawShapeBentUpArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double t = adjustPercentage(item, 0, QStringLiteral("25%")) * g.m;
    const double e = adjustPercentage(item, 1, QStringLiteral("25%")) * g.m;
    const double l = adjustPercentage(item, 2, QStringLiteral("25%")) * g.m;
    // The vertical shaft spans t centred on x = g.r - e, the same x as the tip, and the head base
    // runs from g.r - 2 * e to g.r. The horizontal part lies between g.b - t and g.b.
    painter.drawPath(linePath({{g.r - e - t / 2, g.b - t}, {g.r - e - t / 2, g.y + l}, {g.r - 2 * e, g.y + l},
                               {g.r - e, g.y}, {g.r, g.y + l}, {g.r - e + t / 2, g.y + l},
                               {g.r - e + t / 2, g.b}, {g.x, g.b}, {g.x, g.b - t}}));
}

void Drawing2ImageConverter::Private::drawShapeLeftUpArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double t = adjustPercentage(item, 0, QStringLiteral("25%")) * g.m;
    const double e = adjustPercentage(item, 1, QStringLiteral("25%")) * g.m;
    const double l = adjustPercentage(item, 2, QStringLiteral("25%")) * g.m;
    // Two arms share one corner: the up arm is centred on x = g.r - e and the left arm on y = g.b
    // - e, with tips at g.y and g.x.
    painter.drawPath(linePath({{g.r - e - t / 2, g.b - e - t / 2}, {g.r - e - t / 2, g.y + l},
                               {g.r - 2 * e, g.y + l}, {g.r - e, g.y}, {g.r, g.y + l},
                               {g.r - e + t / 2, g.y + l}, {g.r - e + t / 2, g.b - e + t / 2},
                               {g.x + l, g.b - e + t / 2}, {g.x + l, g.b}, {g.x, g.b - e},
                               {g.x + l, g.b - 2 * e}, {g.x + l, g.b - e - t / 2}}));
}

namespace {

// Wide heads of the three- and four-headed arrows get shorter.
double headLengthFactor(double a1)
{
    // Above 0.25, the factor shrinks linearly and reaches zero at 0.5. For example, 0.3 gives 0.8
    // and 0.5 gives 0.
    return a1 > 0.25 ? 4 * (0.5 - a1) : 1;
}

}

void Drawing2ImageConverter::Private::drawShapeLeftRightUpArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double t = adjustPercentage(item, 0, QStringLiteral("22500")) * g.m;
    const double a1 = adjustPercentage(item, 1, QStringLiteral("22500"));
    const double e = a1 * g.m;
    // The head length is multiplied by headLengthFactor of a1 before it is scaled by g.m.
    const double l = headLengthFactor(a1) * adjustPercentage(item, 2, QStringLiteral("22500")) * g.m;
    // The up arm is centred on g.cx, and both side arms are centred on y = g.b - e.
    painter.drawPath(linePath({{g.cx - t / 2, g.b - e - t / 2}, {g.cx - t / 2, g.y + l}, {g.cx - e, g.y + l},
                               {g.cx, g.y}, {g.cx + e, g.y + l}, {g.cx + t / 2, g.y + l},
                               {g.cx + t / 2, g.b - e - t / 2}, {g.r - l, g.b - e - t / 2},
                               {g.r - l, g.b - 2 * e}, {g.r, g.b - e}, {g.r - l, g.b},
                               {g.r - l, g.b - e + t / 2}, {g.cx - t / 2, g.b - e + t / 2},
                               {g.x + l, g.b - e + t / 2}, {g.x + l, g.b}, {g.x, g.b - e},
                               {g.x + l, g.b - 2 * e}, {g.x + l, g.b - e - t / 2}}));
}

void Drawing2ImageConverter::Private::drawShapeQuadArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double t = adjustPercentage(item, 0, QStringLiteral("22500")) * g.m;
    const double a1 = adjustPercentage(item, 1, QStringLiteral("22500"));
    const double e = a1 * g.m;
    const double l = headLengthFactor(a1) * adjustPercentage(item, 2, QStringLiteral("22500")) * g.m;
    // The four arms meet in a square of side t around g.cx, g.cy. The 24 points visit the top,
    // right, bottom and left arms in turn.
    painter.drawPath(linePath({{g.cx - t / 2, g.cy - t / 2}, {g.cx - t / 2, g.y + l}, {g.cx - e, g.y + l},
                               {g.cx, g.y}, {g.cx + e, g.y + l}, {g.cx + t / 2, g.y + l},
                               {g.cx + t / 2, g.cy - t / 2}, {g.r - l, g.cy - t / 2}, {g.r - l, g.cy - e},
                               {g.r, g.cy}, {g.r - l, g.cy + e}, {g.r - l, g.cy + t / 2},
                               {g.cx + t / 2, g.cy + t / 2}, {g.cx + t / 2, g.b - l}, {g.cx + e, g.b - l},
                               {g.cx, g.b}, {g.cx - e, g.b - l}, {g.cx - t / 2, g.b - l},
                               {g.cx - t / 2, g.cy + t / 2}, {g.x + l, g.cy + t / 2}, {g.x + l, g.cy + e},
                               {g.x, g.cy}, {g.x + l, g.cy - e}, {g.x + l, g.cy - t / 2}}));
}

namespace {

// a3 stays a fraction and is later multiplied by a side of the box, not by g.m.
struct CalloutArms
{
    double t;  // shaft thickness
    double e;  // head half-width
    double l;  // head length
    double a3; // box size
};

// arm is the default text for the first three adjust values and box the default for the fourth;
// missing values fall back to these through getAdjustValue.
CalloutArms calloutArms(const Drawing2ImageConverter::Private::DrawingItem& item, const char* arm,
                        const char* box)
{
    using P = Drawing2ImageConverter::Private;
    const double m = P::Box(item.shape_property.rect).m;
    return {P::adjustPercentage(item, 0, QLatin1String(arm)) * m, P::adjustPercentage(item, 1, QLatin1String(arm)) * m,
            P::adjustPercentage(item, 2, QLatin1String(arm)) * m, P::adjustPercentage(item, 3, QLatin1String(box))};
}

}

void Drawing2ImageConverter::Private::drawShapeLeftArrowCallout(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const CalloutArms a = calloutArms(item, "25000", "64977");
    // X is kept at least a.l from g.x. For example, g.x 0, g.r 100, a3 0.6 and l 50 give max(40,
    // 50) = 50.
    const double X = qMax(g.r - a.a3 * g.w, g.x + a.l);
    painter.drawPath(linePath({{X, g.y}, {g.r, g.y}, {g.r, g.b}, {X, g.b}, {X, g.cy + a.t / 2},
                               {g.x + a.l, g.cy + a.t / 2}, {g.x + a.l, g.cy + a.e}, {g.x, g.cy},
                               {g.x + a.l, g.cy - a.e}, {g.x + a.l, g.cy - a.t / 2}, {X, g.cy - a.t / 2}}));
}

void Drawing2ImageConverter::Private::drawShapeRightArrowCallout(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const CalloutArms a = calloutArms(item, "25000", "64977");
    // The mirror of the left callout, with X capped at g.r - a.l.
    const double X = qMin(g.x + a.a3 * g.w, g.r - a.l);
    painter.drawPath(linePath({{g.x, g.y}, {X, g.y}, {X, g.cy - a.t / 2}, {g.r - a.l, g.cy - a.t / 2},
                               {g.r - a.l, g.cy - a.e}, {g.r, g.cy}, {g.r - a.l, g.cy + a.e},
                               {g.r - a.l, g.cy + a.t / 2}, {X, g.cy + a.t / 2}, {X, g.b}, {g.x, g.b}}));
}

void Drawing2ImageConverter::Private::drawShapeUpArrowCallout(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const CalloutArms a = calloutArms(item, "25000", "64977");
    // Y is kept at least a.l past g.y, where the head's base lies.
    const double Y = qMax(g.b - a.a3 * g.h, g.y + a.l);
    painter.drawPath(linePath({{g.x, Y}, {g.cx - a.t / 2, Y}, {g.cx - a.t / 2, g.y + a.l}, {g.cx - a.e, g.y + a.l},
                               {g.cx, g.y}, {g.cx + a.e, g.y + a.l}, {g.cx + a.t / 2, g.y + a.l},
                               {g.cx + a.t / 2, Y}, {g.r, Y}, {g.r, g.b}, {g.x, g.b}}));
}

void Drawing2ImageConverter::Private::drawShapeDownArrowCallout(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // This is the only one-headed callout with a different arm default.
    const CalloutArms a = calloutArms(item, "18515", "64977");
    const double Y = qMin(g.y + a.a3 * g.h, g.b - a.l);
    painter.drawPath(linePath({{g.x, g.y}, {g.r, g.y}, {g.r, Y}, {g.cx + a.t / 2, Y}, {g.cx + a.t / 2, g.b - a.l},
                               {g.cx + a.e, g.b - a.l}, {g.cx, g.b}, {g.cx - a.e, g.b - a.l},
                               {g.cx - a.t / 2, g.b - a.l}, {g.cx - a.t / 2, Y}, {g.x, Y}}));
}

void Drawing2ImageConverter::Private::drawShapeLeftRightArrowCallout(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const CalloutArms a = calloutArms(item, "18515", "40000");
    // B, half the box width, is capped where the right head's base starts. The same B is used on
    // the left, so the box stays centred on g.cx.
    const double B = qMin(a.a3 * g.w / 2, g.r - a.l - g.cx);
    painter.drawPath(linePath({{g.cx - B, g.y}, {g.cx + B, g.y}, {g.cx + B, g.cy - a.t / 2},
                               {g.r - a.l, g.cy - a.t / 2}, {g.r - a.l, g.cy - a.e}, {g.r, g.cy},
                               {g.r - a.l, g.cy + a.e}, {g.r - a.l, g.cy + a.t / 2}, {g.cx + B, g.cy + a.t / 2},
                               {g.cx + B, g.b}, {g.cx - B, g.b}, {g.cx - B, g.cy + a.t / 2},
                               {g.x + a.l, g.cy + a.t / 2}, {g.x + a.l, g.cy + a.e}, {g.x, g.cy},
                               {g.x + a.l, g.cy - a.e}, {g.x + a.l, g.cy - a.t / 2}, {g.cx - B, g.cy - a.t / 2}}));
}

void Drawing2ImageConverter::Private::drawShapeQuadArrowCallout(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const CalloutArms a = calloutArms(item, "18515", "40000");
    double bw = a.a3 * g.w / 2;
    double bh = a.a3 * g.h / 2;
    // The box never reaches into a head: first the right one, then the top one.
    if (g.cx + bw > g.r - a.l) {
        bw = g.r - a.l - g.cx;
        // Shrinking keeps the box in the shape's proportions, bh / bw = g.h / g.w. For example,
        // g.w 200, g.h 100 and bw cut to 40 give bh 20.
        bh = bw * g.h / g.w;
    }
    if (g.y + a.l > g.cy - bh) {
        bh = g.cy - g.y - a.l;
        bw = bh * g.w / g.h;
    }
    // Here the local t is half the shaft thickness, unlike in the other methods.
    const double t = a.t / 2;
    const double e = a.e;
    const double l = a.l;
    painter.drawPath(linePath({{g.cx - bw, g.cy - bh}, {g.cx - t, g.cy - bh}, {g.cx - t, g.y + l},
                               {g.cx - e, g.y + l}, {g.cx, g.y}, {g.cx + e, g.y + l}, {g.cx + t, g.y + l},
                               {g.cx + t, g.cy - bh}, {g.cx + bw, g.cy - bh}, {g.cx + bw, g.cy - t},
                               {g.r - l, g.cy - t}, {g.r - l, g.cy - e}, {g.r, g.cy}, {g.r - l, g.cy + e},
                               {g.r - l, g.cy + t}, {g.cx + bw, g.cy + t}, {g.cx + bw, g.cy + bh},
                               {g.cx + t, g.cy + bh}, {g.cx + t, g.b - l}, {g.cx + e, g.b - l}, {g.cx, g.b},
                               {g.cx - e, g.b - l}, {g.cx - t, g.b - l}, {g.cx - t, g.cy + bh},
                               {g.cx - bw, g.cy + bh}, {g.cx - bw, g.cy + t}, {g.x + l, g.cy + t},
                               {g.x + l, g.cy + e}, {g.x, g.cy}, {g.x + l, g.cy - e}, {g.x + l, g.cy - t},
                               {g.cx - bw, g.cy - t}}));
}

void Drawing2ImageConverter::Private::drawShapeBentArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double t = adjustPercentage(item, 0, QStringLiteral("25%")) * g.m;
    const double e = adjustPercentage(item, 1, QStringLiteral("25%")) * g.m;
    const double l = adjustPercentage(item, 2, QStringLiteral("25%")) * g.m;
    // The outer corner is rounded by R. The inner corner is rounded by R - t only when R exceeds
    // t, and is square otherwise.
    const double R = adjustPercentage(item, 3, QStringLiteral("43750")) * g.m;
    // yo and yi bound the horizontal shaft, centred on g.y + e, which is the height of the tip.
    const double yo = g.y + e - t / 2;
    const double yi = g.y + e + t / 2;

    QPainterPath path = startPath({g.r - l, yo});
    path.lineTo(g.r - l, g.y);
    path.lineTo(g.r, g.y + e);
    path.lineTo(g.r - l, g.y + 2 * e);
    path.lineTo(g.r - l, yi);
    if (R > t) {
        path.lineTo(g.x + R, yi);
        cornerCurve(path, {g.x + t, yi}, {g.x + t, yi + R - t});
    } else {
        path.lineTo(g.x + t, yi);
    }
    path.lineTo(g.x + t, g.b);
    path.lineTo(g.x, g.b);
    path.lineTo(g.x, yo + R);
    // The outer corner always goes through cornerCurve; at R 0 it collapses onto the corner point.
    cornerCurve(path, {g.x, yo}, {g.x + R, yo});
    path.lineTo(g.r - l, yo);
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeUturnArrow(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double t = adjustPercentage(item, 0, QStringLiteral("25%")) * g.m;
    const double e = adjustPercentage(item, 1, QStringLiteral("25%")) * g.m;
    const double l = adjustPercentage(item, 2, QStringLiteral("25%")) * g.m;
    const double R = adjustPercentage(item, 3, QStringLiteral("43750")) * g.m;
    // Y, where the tip sits, is a fraction of g.h below g.y. X = g.r - e centres the down shaft on
    // the head.
    const double Y = g.y + adjustPercentage(item, 4, QStringLiteral("76923")) * g.h;
    const double X = g.r - e;

    QPainterPath path = startPath({X + t / 2, Y - l});
    path.lineTo(g.r, Y - l);
    path.lineTo(X, Y);
    path.lineTo(X - e, Y - l);
    path.lineTo(X - t / 2, Y - l);
    // As in the bent arrow, the inner corners are rounded by R - t only when R exceeds t.
    if (R > t) {
        path.lineTo(X - t / 2, g.y + R);
        cornerCurve(path, {X - t / 2, g.y + t}, {X - t / 2 - (R - t), g.y + t});
        path.lineTo(g.x + R, g.y + t);
        cornerCurve(path, {g.x + t, g.y + t}, {g.x + t, g.y + R});
    } else {
        path.lineTo(X - t / 2, g.y + t);
        path.lineTo(g.x + t, g.y + t);
    }
    path.lineTo(g.x + t, g.b);
    path.lineTo(g.x, g.b);
    path.lineTo(g.x, g.y + R);
    cornerCurve(path, {g.x, g.y}, {g.x + R, g.y});
    // The outer top edge runs to R short of the right shaft's outer edge X + t / 2, then turns
    // down to the head base at Y - l, where the outline closes.
    path.lineTo(X + t / 2 - R, g.y);
    cornerCurve(path, {X + t / 2, g.y}, {X + t / 2, g.y + R});
    path.lineTo(X + t / 2, Y - l);
    painter.drawPath(path);
}
