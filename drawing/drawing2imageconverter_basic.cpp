/*
 * Draws the basic preset figures of a DrawingItem with a QPainter: regular and special polygons,
 * stars, rounded, snipped and notched rectangles, pies, arcs and rings inside
 * item.shape_property.rect. Most drawShape methods read adjustment values through adjustPercentage
 * or adjustAngle with a per-shape default string, scale them by the measurements of a Box built
 * from that rect, and pass the resulting points to drawOddEvenPolygon, linePath or a QPainterPath
 * with odd-even fill. Helpers in the anonymous namespaces supply corner squares, clockwise quarter
 * arcs, the star default table and a path that rounds any of the four corners. The methods share
 * no state beyond the painter, whose current pen and brush they use as given.
 */
#include "drawing2imageconverter_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace DrawingFigure;

namespace {

// Square of side 2 * radius with its top-left at (left, top); QPainterPath arcs treat it as the
// bounding box of a full circle, so a quarter of it makes a corner of that radius.
QRectF cornerSquare(double left, double top, double radius)
{
    return QRectF(left, top, 2 * radius, 2 * radius);
}

// A quarter circle of the given radius in the square at (left, top), turning
// clockwise from start; a square corner adds nothing (the lines meet there).
void addCorner(QPainterPath& path, double left, double top, double radius, double start)
{
    // A radius of zero or less would give an empty or inverted box, so no arc is added and the
    // next lineTo meets the previous edge at a sharp corner.
    if (radius > 0)
        path.arcTo(cornerSquare(left, top, radius), start, -90);
}

// Default strings for adjustments 0, 1 and 2 of a star, keyed by its number of points.
struct StarDefaults
{
    int points;
    const char* inner;
    const char* horizontal;
    const char* vertical;
};

// Searched by drawShapeStarN; a point count not listed here falls back to the first entry.
const StarDefaults starDefaults[] = {
    {4, "14%", "100000", "100000"},  {5, "19%", "105146", "110557"}, {6, "29%", "115470", "100000"},
    {7, "35%", "102572", "105210"},  {8, "38%", "100000", "100000"}, {10, "44%", "105146", "100000"},
    {12, "39%", "100000", "100000"}, {16, "38%", "100000", "100000"}, {24, "39%", "100000", "100000"},
    {32, "39%", "100000", "100000"},
};

}

// upsideDown is tested first, so it wins when both flags are set; the right-angled form puts its
// square corner at (g.x, g.b), the plain form its apex at (g.cx, g.y).
void Drawing2ImageConverter::Private::drawShapeTriangle(const DrawingItem& item, QPainter& painter,
                                                        bool rightAngled, bool upsideDown)
{
    const Box g(item.shape_property.rect);
    if (upsideDown)
        drawOddEvenPolygon(painter, {{g.x, g.y}, {g.r, g.y}, {g.cx, g.b}});
    else if (rightAngled)
        drawOddEvenPolygon(painter, {{g.x, g.y}, {g.x, g.b}, {g.r, g.b}});
    else
        drawOddEvenPolygon(painter, {{g.cx, g.y}, {g.x, g.b}, {g.r, g.b}});
}

void Drawing2ImageConverter::Private::drawShapeRect(const DrawingItem& item, QPainter& painter, bool rounded)
{
    const QRectF& rect = item.shape_property.rect;
    // A plain box, or a rounded one with zero or negative width or height, is drawn as a plain
    // rectangle, since there is no room for a radius.
    if (!rounded || rect.width() <= 0 || rect.height() <= 0) {
        painter.drawRect(rect);
        return;
    }
    // The radius is an absolute length, drawRoundedRect's default size mode, and is used for both
    // axes so the corners stay circular.
    const double radius = adjustPercentage(item, 0, QStringLiteral("10%")) * Box(rect).m;
    painter.drawRoundedRect(rect, radius, radius);
}

void Drawing2ImageConverter::Private::drawShapeNtangle(const DrawingItem& item, QPainter& painter, int corners)
{
    // Fewer than three corners encloses no area, so nothing is drawn.
    if (corners < 3)
        return;
    const Box g(item.shape_property.rect);
    // Word's own pentagon, hexagon and octagon fill their box: corners on
    // its sides, not on the inscribed ellipse.
    if (corners == 5) {
        // Adjustments 0 and 1 stretch the radii horizontally and vertically; placing the centre ry
        // below g.y keeps the apex at (g.cx, g.y) whatever vf is.
        const double hf = adjustPercentage(item, 0, QStringLiteral("105146"));
        const double vf = adjustPercentage(item, 1, QStringLiteral("110557"));
        const double rx = g.w / 2 * hf;
        const double ry = g.h / 2 * vf;
        const double cy = g.y + ry;
        // The side corners lie 18 degrees above the centre line and the lower corners 54 degrees
        // below it, the vertex angles of a regular pentagon measured from the horizontal.
        const double a18 = qDegreesToRadians(18.0);
        const double a54 = qDegreesToRadians(54.0);
        drawOddEvenPolygon(painter, {{g.cx, g.y}, {g.cx + rx * qCos(a18), cy - ry * qSin(a18)},
                                     {g.cx + rx * qCos(a54), cy + ry * qSin(a54)},
                                     {g.cx - rx * qCos(a54), cy + ry * qSin(a54)},
                                     {g.cx - rx * qCos(a18), cy - ry * qSin(a18)}});
        return;
    }
    if (corners == 6) {
        // The inset d is clamped to [0, g.w / 2] so the top and bottom edges never get a negative
        // length and their end points never cross.
        const double d = qBound(0.0, adjustPercentage(item, 0, QStringLiteral("25000")) * g.m, g.w / 2);
        drawOddEvenPolygon(painter, {{g.x, g.cy}, {g.x + d, g.y}, {g.r - d, g.y}, {g.r, g.cy}, {g.r - d, g.b},
                                     {g.x + d, g.b}});
        return;
    }
    if (corners == 8) {
        // Clamping d to [0, g.m / 2] bounds all eight cuts by the same limit on both axes.
        const double d = qBound(0.0, adjustPercentage(item, 0, QStringLiteral("29289")) * g.m, g.m / 2);
        drawOddEvenPolygon(painter, {{g.x, g.y + d}, {g.x + d, g.y}, {g.r - d, g.y}, {g.r, g.y + d},
                                     {g.r, g.b - d}, {g.r - d, g.b}, {g.x + d, g.b}, {g.x, g.b - d}});
        return;
    }
    // Any other count places corners on the inscribed ellipse from the top; for corners = 4 the
    // angles 0, 90, 180 and 270 degrees give (g.cx, g.cy - g.h / 2), (g.cx + g.w / 2, g.cy),
    // (g.cx, g.cy + g.h / 2) and (g.cx - g.w / 2, g.cy), a diamond.
    QPolygonF polygon;
    for (int j = 0; j < corners; ++j) {
        const double theta = 2 * M_PI * j / corners;
        polygon.append(QPointF(g.cx + g.w / 2 * qSin(theta), g.cy - g.h / 2 * qCos(theta)));
    }
    painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void Drawing2ImageConverter::Private::drawShapeStarN(const DrawingItem& item, QPainter& painter, int points)
{
    // Starting from the first entry gives an unlisted point count usable defaults; the loop swaps
    // in the matching row when there is one.
    const StarDefaults* defaults = &starDefaults[0];
    for (const StarDefaults& entry : starDefaults) {
        if (entry.points == points)
            defaults = &entry;
    }
    const double inner = adjustPercentage(item, 0, QLatin1String(defaults->inner));
    const double hf = adjustPercentage(item, 1, QLatin1String(defaults->horizontal));
    const double vf = adjustPercentage(item, 2, QLatin1String(defaults->vertical));
    const Box g(item.shape_property.rect);

    // The star's ellipse is widened on both sides and stretched downwards.
    const QRectF ellipse(g.x - (hf - 1) * g.w / 2, g.y, hf * g.w, vf * g.h);
    // This equals the ellipse's middle: its left edge g.x - (hf - 1) * g.w / 2 plus half its width
    // hf * g.w gives g.x + g.w / 2, and its top g.y plus half of vf * g.h gives the y.
    const QPointF centre(g.x + g.w / 2, g.y + vf * g.h / 2);
    // The first corner is the box's top centre; the loop then walks 2 * points angles of 180 /
    // points degrees each, starting at 90, so points = 5 steps by 36 degrees.
    QVector<QPointF> corners{QPointF(g.cx, g.y)};
    for (int i = 0; i < 2 * points; ++i) {
        const QPointF on_ellipse = pointOnEllipse(ellipse, 90 + i * 360.0 / (2 * points));
        // Even steps are tips on the ellipse; odd steps are pulled toward the centre by 2 * inner,
        // so if inner comes out as 0.19 a valley sits 0.38 of the way from the centre to the
        // ellipse.
        corners.append(i % 2 == 0 ? on_ellipse : centre + (on_ellipse - centre) * 2 * inner);
    }
    drawOddEvenPolygon(painter, corners);
}

void Drawing2ImageConverter::Private::drawShapeParallelogram(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // The slant d is a fraction of the width: the top edge starts d in from g.x and the bottom
    // edge stops d short of g.r.
    const double d = adjustPercentage(item, 0, QStringLiteral("25%")) * g.w;
    drawOddEvenPolygon(painter, {{g.x + d, g.y}, {g.r, g.y}, {g.r - d, g.b}, {g.x, g.b}});
}

void Drawing2ImageConverter::Private::drawShapeTrapezoid(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // Only the top edge is narrowed, by d at each end; the bottom runs the full span from g.x to
    // g.r.
    const double d = adjustPercentage(item, 0, QStringLiteral("25%")) * g.w;
    drawOddEvenPolygon(painter, {{g.x + d, g.y}, {g.r - d, g.y}, {g.r, g.b}, {g.x, g.b}});
}

void Drawing2ImageConverter::Private::drawShapeSnip1Rect(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // Only the corner at (g.r, g.y) is cut, with both legs of length s.
    const double s = adjustPercentage(item, 0, QStringLiteral("10%")) * g.m;
    drawOddEvenPolygon(painter, {{g.x, g.y}, {g.r - s, g.y}, {g.r, g.y + s}, {g.r, g.b}, {g.x, g.b}});
}

void Drawing2ImageConverter::Private::drawShapeSnip2SameRect(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // s0 cuts the two corners on g.y and s1 the two on g.b; with s1 at 0 the cut points coincide
    // with the corners, leaving zero-length edges that do not change the outline.
    const double s0 = adjustPercentage(item, 0, QStringLiteral("10%")) * g.m;
    const double s1 = adjustPercentage(item, 1, QStringLiteral("0%")) * g.m;
    drawOddEvenPolygon(painter, {{g.x + s0, g.y}, {g.r - s0, g.y}, {g.r, g.y + s0}, {g.r, g.b - s1},
                                 {g.r - s1, g.b}, {g.x + s1, g.b}, {g.x, g.b - s1}, {g.x, g.y + s0}});
}

void Drawing2ImageConverter::Private::drawShapeSnip2DiagRect(const DrawingItem& item, QPainter& painter)
{
    // Word's default snips only the top-right and bottom-left corners.
    const Box g(item.shape_property.rect);
    // s0 belongs to the corners at (g.x, g.y) and (g.r, g.b), s1 to those at (g.r, g.y) and (g.x,
    // g.b).
    const double s0 = adjustPercentage(item, 0, QStringLiteral("0%")) * g.m;
    const double s1 = adjustPercentage(item, 1, QStringLiteral("10%")) * g.m;
    drawOddEvenPolygon(painter, {{g.x + s0, g.y}, {g.r - s1, g.y}, {g.r, g.y + s1}, {g.r, g.b - s0},
                                 {g.r - s0, g.b}, {g.x + s1, g.b}, {g.x, g.b - s1}, {g.x, g.y + s0}});
}

void Drawing2ImageConverter::Private::drawShapeHomePlate(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // d sets how far before g.r the two slanted edges begin; they meet at the tip on g.cy.
    const double d = adjustPercentage(item, 0, QStringLiteral("50%")) * g.m;
    painter.drawPath(linePath({{g.x, g.y}, {g.r - d, g.y}, {g.r, g.cy}, {g.r - d, g.b}, {g.x, g.b}}));
}

void Drawing2ImageConverter::Private::drawShapeChevron(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double d = adjustPercentage(item, 0, QStringLiteral("50%")) * g.m;
    // The notch at (g.x + d, g.cy) uses the same depth d as the point, so the back edge follows
    // the front edge's shape.
    painter.drawPath(linePath({{g.x, g.y}, {g.r - d, g.y}, {g.r, g.cy}, {g.r - d, g.b}, {g.x, g.b},
                               {g.x + d, g.cy}}));
}

void Drawing2ImageConverter::Private::drawShapeRound1Rect(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // Only the corner at (g.r, g.y) is rounded; when q is zero addCorner adds nothing and the path
    // is a plain rectangle.
    const double q = adjustPercentage(item, 0, QStringLiteral("10%")) * g.m;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(g.x, g.y);
    path.lineTo(g.r - q, g.y);
    // The arc's square ends at g.r, so angle 90 is (g.r - q, g.y), where the top edge stopped, and
    // the clockwise quarter ends at (g.r, g.y + q).
    addCorner(path, g.r - 2 * q, g.y, q, 90);
    path.lineTo(g.r, g.b);
    path.lineTo(g.x, g.b);
    path.lineTo(g.x, g.y);
    painter.drawPath(path);
}

namespace {

// A rectangle whose corners, clockwise from the top-left, have the given radii.
QPainterPath roundedCorners(const Drawing2ImageConverter::Private::Box& g, double topLeft, double topRight,
                            double bottomRight, double bottomLeft)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Each arc starts where the preceding straight edge stops, and the last one ends at (g.x +
    // topLeft, g.y), the starting point, so the outline closes without a gap.
    path.moveTo(g.x + topLeft, g.y);
    path.lineTo(g.r - topRight, g.y);
    addCorner(path, g.r - 2 * topRight, g.y, topRight, 90);
    path.lineTo(g.r, g.b - bottomRight);
    // For the bottom-right corner the square sits 2 * bottomRight up and left of (g.r, g.b); angle
    // 0 is its right side, turning clockwise to its bottom.
    addCorner(path, g.r - 2 * bottomRight, g.b - 2 * bottomRight, bottomRight, 0);
    path.lineTo(g.x + bottomLeft, g.b);
    addCorner(path, g.x, g.b - 2 * bottomLeft, bottomLeft, 270);
    path.lineTo(g.x, g.y + topLeft);
    addCorner(path, g.x, g.y, topLeft, 180);
    return path;
}

}

void Drawing2ImageConverter::Private::drawShapeRound2SameRect(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // q0 rounds the two corners on g.y and q1 those on g.b; with q1 at 0 the bottom corners stay
    // square.
    const double q0 = adjustPercentage(item, 0, QStringLiteral("10%")) * g.m;
    const double q1 = adjustPercentage(item, 1, QStringLiteral("0%")) * g.m;
    painter.drawPath(roundedCorners(g, q0, q0, q1, q1));
}

void Drawing2ImageConverter::Private::drawShapeRound2DiagRect(const DrawingItem& item, QPainter& painter)
{
    // Word's default rounds only the top-left and bottom-right corners.
    const Box g(item.shape_property.rect);
    const double q0 = adjustPercentage(item, 0, QStringLiteral("10%")) * g.m;
    const double q1 = adjustPercentage(item, 1, QStringLiteral("0%")) * g.m;
    // roundedCorners takes radii clockwise from the top-left, so q0, q1, q0, q1 gives q0 to one
    // diagonal pair of corners and q1 to the other.
    painter.drawPath(roundedCorners(g, q0, q1, q0, q1));
}

void Drawing2ImageConverter::Private::drawShapeSnipRoundRect(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // q0 rounds the corner at (g.x, g.y), q1 snips the one at (g.r, g.y), and the two corners on
    // g.b stay square.
    const double q0 = adjustPercentage(item, 0, QStringLiteral("10%")) * g.m;
    const double q1 = adjustPercentage(item, 1, QStringLiteral("10%")) * g.m;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(g.x + q0, g.y);
    path.lineTo(g.r - q1, g.y);
    path.lineTo(g.r, g.y + q1);
    path.lineTo(g.r, g.b);
    path.lineTo(g.x, g.b);
    path.lineTo(g.x, g.y + q0);
    // The rounded corner comes last: the arc turns from (g.x, g.y + q0) up to (g.x + q0, g.y), and
    // the final lineTo closes the outline when q0 is zero and no arc is added.
    addCorner(path, g.x, g.y, q0, 180);
    path.lineTo(g.x + q0, g.y);
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapePlaque(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // Capping q at g.m / 2 keeps each notch radius within half of g.m whatever adjustment 0 holds.
    const double q = qMin(adjustPercentage(item, 0, QStringLiteral("25%")) * g.m, g.m / 2);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(g.x + q, g.y);
    path.lineTo(g.r - q, g.y);
    // The notches are centred on the box corners: the square at (g.r - q, g.y - q) with side 2q
    // has its middle at (g.r, g.y), and a positive sweep runs counter-clockwise, so the arc bends
    // into the box from (g.r - q, g.y) to (g.r, g.y + q).
    if (q > 0)
        path.arcTo(cornerSquare(g.r - q, g.y - q, q), 180, 90);
    path.lineTo(g.r, g.b - q);
    if (q > 0)
        path.arcTo(cornerSquare(g.r - q, g.b - q, q), 90, 90);
    path.lineTo(g.x + q, g.b);
    if (q > 0)
        path.arcTo(cornerSquare(g.x - q, g.b - q, q), 0, 90);
    path.lineTo(g.x, g.y + q);
    if (q > 0)
        path.arcTo(cornerSquare(g.x - q, g.y - q, q), 270, 90);
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeEllipse(const DrawingItem& item, QPainter& painter)
{
    painter.drawEllipse(item.shape_property.rect);
}

void Drawing2ImageConverter::Private::drawShapeTeardrop(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    // Adjustment 0 moves the tip along the diagonal from the centre: a value of 1 puts it at (g.cx
    // + g.w / 2, g.cy - g.h / 2), smaller values pull it inward.
    const double a0 = adjustPercentage(item, 0, QStringLiteral("100%"));
    const QPointF tip(g.cx + a0 * g.w / 2, g.cy - a0 * g.h / 2);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(g.r, g.cy);
    // From angle 0, a 270-degree clockwise sweep draws three round quarters and stops at angle 90,
    // the top of the ellipse, leaving the last quarter to the point.
    path.arcTo(rect, 0, -270);
    // Two cubics replace that quarter, one out to the tip and one back to (g.r, g.cy), where the
    // path began.
    path.cubicTo(QPointF(g.cx, g.y), QPointF(g.cx + a0 * g.w / 4, g.y), tip);
    path.cubicTo(tip, QPointF(g.r, tip.y() + a0 * g.h / 4), QPointF(g.r, g.cy));
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapePie(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    // Qt counts arc angles counter-clockwise, so s and the sweep are negated below to run the arc
    // clockwise from s to e.
    double s = adjustAngle(item, 0, QStringLiteral("0"));
    const double e = adjustAngle(item, 1, QStringLiteral("16200000"));
    // If the end precedes the start, the start moves back a full turn so the sweep e - s is
    // positive: s = 270, e = 90 becomes s = -90 with a 180-degree sweep.
    if (e < s)
        s -= 360;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // arcMoveTo places the pen on the ellipse at the start angle without drawing; that point is
    // kept so the slice can be closed to it after the line to the centre.
    path.arcMoveTo(rect, -s);
    const QPointF start = path.currentPosition();
    path.arcTo(rect, -s, -(e - s));
    path.lineTo(rect.center());
    path.lineTo(start);
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeBlockArc(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    double s = adjustAngle(item, 0, QStringLiteral("10800000"));
    const double e = adjustAngle(item, 1, QStringLiteral("0"));
    // The thickness is taken in from every side of the rect to give the inner ellipse.
    const double thickness = adjustPercentage(item, 2, QStringLiteral("25%")) * Box(rect).m;
    const QRectF inner = rect.adjusted(thickness, thickness, -thickness, -thickness);
    if (e < s)
        s -= 360;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.arcMoveTo(rect, -s);
    const QPointF start = path.currentPosition();
    path.arcTo(rect, -s, -(e - s));
    // After the outer arc the path crosses to the inner ellipse at the end angle and returns along
    // it with the opposite sweep e - s to the start angle; the last line rejoins the outer start.
    path.lineTo(pointOnEllipse(inner, -e));
    path.arcTo(inner, -e, e - s);
    path.lineTo(start);
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeDonut(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    // The inset d scales with the width alone and is applied on every side; under odd-even fill
    // the inner ellipse cuts the hole out of the outer one.
    const double d = adjustPercentage(item, 0, QStringLiteral("25%")) * rect.width();
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(rect);
    path.addEllipse(rect.adjusted(d, d, -d, -d));
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeNoSmoking(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    const double ring = adjustPercentage(item, 0, QStringLiteral("20%")) * g.m;
    const QRectF inner = rect.adjusted(ring, ring, -ring, -ring);
    // diagonal is the box diagonal's angle in radians and k the intercept offset of the two lines
    // bounding the bar: for a square box diagonal is 45 degrees and k = ring * sqrt(2).
    const double diagonal = qAtan2(g.h, g.w);
    const double k = 2 * ring * qSin(diagonal);

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(rect);
    const double a = g.w / 2;
    const double b = g.h / 2;
    // Each pass adds an arc of the inner ellipse closed by its chord as a separate subpath; inside
    // the outer ellipse these pieces are covered twice, so odd-even fill leaves them empty and the
    // part between them stays filled.
    for (int side : {-1, 1}) {
        const double slope = b / a;
        const double f = side * k;
        // l, p and q are the coefficients of l x^2 + p x + q = 0, from putting y = slope * x + f
        // into x^2 / a^2 + y^2 / b^2 = 1 relative to the centre; the larger root is kept.
        const double l = 1 / (a * a) + slope * slope / (b * b);
        const double p = 2 * slope * f / (b * b);
        const double q = f * f / (b * b) - 1;
        const double x = (qSqrt(p * p - 4 * l * q) - p) / (2 * l);
        const double y = slope * x + f;
        // phi is the angle of that crossing point from the centre, in degrees; with the diagonal
        // it sets where the arc starts and how far it sweeps, the sign of the sweep following
        // side.
        const double phi = qRadiansToDegrees(qAtan2(y, x));
        path.arcMoveTo(inner, phi + 90);
        const QPointF start = path.currentPosition();
        path.arcTo(inner, phi + 90, (180 - 2 * qAbs(phi - qRadiansToDegrees(diagonal))) * side);
        path.lineTo(start);
    }
    painter.drawPath(path);
}
