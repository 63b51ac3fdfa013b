/*
 * Draws the flowchart outlines and the math signs with QPainter, each built from the item's rect
 * read through a Box. Every routine builds its outline from fractions of the rect, as one
 * QPainterPath or through linePath, and hands it to the painter. The fill and stroke therefore
 * come from whatever pen and brush the caller has already set on the painter. The math signs size
 * their bars, gaps and dots from adjust values and place them within a SignBox.
 * drawShapeCharDocument takes a plain rect so that the multi-document routine can draw three
 * smaller pages with it.
 */
#include "drawing2imageconverter_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace DrawingFigure;

namespace {

// Starts a path at start with the odd-even rule, so wherever subpaths of one outline overlap, the
// overlap is left unfilled.
QPainterPath newPath(const QPointF& start)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(start);
    return path;
}

// A rectangle whose numbers are cut to whole pixels, as the painter's integer operations take them.
QRect wholePixels(double x, double y, double w, double h)
{
    // int() truncates toward zero: 10.7 becomes 10 and -2.5 becomes -2, so an ellipse drawn from
    // this rect can sit up to a pixel away from a path drawn from the same numbers.
    return QRect(int(x), int(y), int(w), int(h));
}

// The box the math signs stand in: 73.49 % of the rectangle about its centre.
struct SignBox
{
    // The left and top margins are each half of the 26.51 % left over, which centres the box: for
    // g.x = 0 and g.w = 100, left is 13.255 and right is 86.745, leaving 13.255 on each side.
    explicit SignBox(const Drawing2ImageConverter::Private::Box& g)
        : left(g.x + 0.2651 * g.w / 2), right(left + 0.7349 * g.w), top(g.y + 0.2651 * g.h / 2),
          bottom(top + 0.7349 * g.h)
    {
    }
    double left, right, top, bottom;
};

// Adds a rectangle as its own closed subpath. moveTo starts it fresh, so two bars in one path stay
// separate shapes rather than being joined by a line.
void addBar(QPainterPath& path, double left, double right, double top, double bottom)
{
    path.moveTo(left, top);
    path.lineTo(right, top);
    path.lineTo(right, bottom);
    path.lineTo(left, bottom);
    path.lineTo(left, top);
}

}

void Drawing2ImageConverter::Private::drawShapeFlowChartPredefinedProcess(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    painter.drawRect(rect);
    painter.drawLine(QPointF(g.x + 0.12 * g.w, g.y), QPointF(g.x + 0.12 * g.w, g.b));
    painter.drawLine(QPointF(g.r - 0.12 * g.w, g.y), QPointF(g.r - 0.12 * g.w, g.b));
}

void Drawing2ImageConverter::Private::drawShapeFlowChartInternalStorage(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    painter.drawRect(rect);
    painter.drawLine(QPointF(g.x + 0.12 * g.w, g.y), QPointF(g.x + 0.12 * g.w, g.b));
    painter.drawLine(QPointF(g.x, g.y + 0.12 * g.h), QPointF(g.r, g.y + 0.12 * g.h));
}

// A page whose lower edge is a wave. The right side stops 20 % of g.h above g.b. The first cubic
// dips to g.b at 30 % of g.w from the left. The second cubic rises to 10 % of g.h above g.b at
// g.x, and the left side then closes back up.
void Drawing2ImageConverter::Private::drawShapeCharDocument(QPainter& painter, const QRectF& rect)
{
    const Box g(rect);
    QPainterPath path = newPath({g.x, g.y});
    path.lineTo(g.r, g.y);
    path.lineTo(g.r, g.b - 0.2 * g.h);
    path.cubicTo(QPointF(g.r - 0.45 * g.w, g.b - 0.2 * g.h), QPointF(g.r - 0.45 * g.w, g.b),
                 QPointF(g.x + 0.3 * g.w, g.b));
    path.cubicTo(QPointF(g.x + 0.15 * g.w, g.b), QPointF(g.x, g.b - 0.1 * g.h), QPointF(g.x, g.b - 0.1 * g.h));
    path.lineTo(g.x, g.y);
    painter.drawPath(path);
}

// Three pages of 84 % size, stepped by 8 % from the back right to the front left. The front page
// is drawn last, so its fill covers the others. With g.x = g.y = 0 and g.w = g.h = 100, the pages
// start at (16, 0), (8, 8) and (0, 16), and together they reach exactly 100 in each direction.
void Drawing2ImageConverter::Private::drawShapeFlowChartMultidocument(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const QSizeF page(0.84 * g.w, 0.84 * g.h);
    drawShapeCharDocument(painter, QRectF(QPointF(g.x + 0.16 * g.w, g.y), page));
    drawShapeCharDocument(painter, QRectF(QPointF(g.x + 0.08 * g.w, g.y + 0.08 * g.h), page));
    drawShapeCharDocument(painter, QRectF(QPointF(g.x, g.y + 0.16 * g.h), page));
}

// A stadium shape whose two ends are halves of an ellipse 30 % of g.w wide and g.h tall. Qt
// measures arc angles counter-clockwise from three o'clock. So the sweep of -180 from 90 runs
// clockwise from top to bottom round the right end, and the sweep from 270 runs round the left end
// back up.
void Drawing2ImageConverter::Private::drawShapeFlowChartTerminator(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    QPainterPath path = newPath({g.x + 0.15 * g.w, g.y});
    path.lineTo(g.r - 0.15 * g.w, g.y);
    path.arcTo(QRectF(g.r - 0.3 * g.w, g.y, 0.3 * g.w, g.h), 90, -180);
    path.lineTo(g.x + 0.15 * g.w, g.b);
    path.arcTo(QRectF(g.x, g.y, 0.3 * g.w, g.h), 270, -180);
    painter.drawPath(path);
}

// A hexagon: its top and bottom edges are inset 20 % of g.w, and its side points sit at g.cy.
void Drawing2ImageConverter::Private::drawShapeFlowChartPreparation(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    painter.drawPath(linePath({{g.x + 0.2 * g.w, g.y}, {g.r - 0.2 * g.w, g.y}, {g.r, g.cy},
                               {g.r - 0.2 * g.w, g.b}, {g.x + 0.2 * g.w, g.b}, {g.x, g.cy}}));
}

// The top edge slopes: the corner at g.x is 20 % of g.h lower than the one at g.r.
void Drawing2ImageConverter::Private::drawShapeFlowChartManualInput(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    painter.drawPath(linePath({{g.x, g.y + 0.2 * g.h}, {g.r, g.y}, {g.r, g.b}, {g.x, g.b}}));
}

// A trapezoid narrowing downward, with its bottom corners 20 % of g.w in from each side.
void Drawing2ImageConverter::Private::drawShapeFlowChartManualOperation(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    painter.drawPath(linePath({{g.x, g.y}, {g.r, g.y}, {g.r - 0.2 * g.w, g.b}, {g.x + 0.2 * g.w, g.b}}));
}

// A card with its top-left corner cut off, 20 % of g.w along the top and 20 % of g.h down the
// side.
void Drawing2ImageConverter::Private::drawShapeFlowChartPunchedCard(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    painter.drawPath(linePath({{g.x + 0.2 * g.w, g.y}, {g.r, g.y}, {g.r, g.b}, {g.x, g.b}, {g.x, g.y + 0.2 * g.h}}));
}

// The top and bottom edges are each two half ellipses, 20 % of g.h tall, over the two halves of
// the width: one dips and one bulges, forming a wave. Each arc starts mid-side on its ellipse, 10
// % of g.h from the edge, and arcTo joins the current point to that start with a short straight
// line.
void Drawing2ImageConverter::Private::drawShapeFlowChartPunchedTape(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    QPainterPath path = newPath({g.x, g.y});
    path.arcTo(QRectF(g.x, g.y, g.w / 2, 0.2 * g.h), 180, 180);
    path.arcTo(QRectF(g.cx, g.y, g.w / 2, 0.2 * g.h), 180, -180);
    path.lineTo(g.r, g.b);
    path.arcTo(QRectF(g.cx, g.b - 0.2 * g.h, g.w / 2, 0.2 * g.h), 0, 180);
    path.arcTo(QRectF(g.x, g.b - 0.2 * g.h, g.w / 2, 0.2 * g.h), 0, -180);
    path.lineTo(g.x, g.y);
    painter.drawPath(path);
}

// A circle with an X. setClipPath keeps the corner-to-corner diagonals inside the ellipse, and
// setClipping(false) afterwards stops the clip from cutting anything drawn next. arcMoveTo places
// the start on the ellipse at angle 0, so the full sweep begins and ends there.
void Drawing2ImageConverter::Private::drawShapeFlowChartSummingJunction(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.arcMoveTo(rect, 0);
    path.arcTo(rect, 0, 360);
    painter.drawPath(path);
    painter.setClipPath(path);
    painter.drawLine(QPointF(g.x, g.y), QPointF(g.r, g.b));
    painter.drawLine(QPointF(g.x, g.b), QPointF(g.r, g.y));
    painter.setClipping(false);
}

// The cross needs no clip: lines through g.cx and g.cy end on the rect's edges, which is where the
// ellipse touches them. Both lines go through QLine, so their ends are cut to whole pixels.
void Drawing2ImageConverter::Private::drawShapeFlowChartOr(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.arcMoveTo(rect, 0);
    path.arcTo(rect, 0, 360);
    painter.drawPath(path);
    painter.drawLine(QLine(int(g.cx), int(g.y), int(g.cx), int(g.b)));
    painter.drawLine(QLine(int(g.x), int(g.cy), int(g.r), int(g.cy)));
}

// The points follow a Z order rather than going round the rect.
void Drawing2ImageConverter::Private::drawShapeFlowChartCollate(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    painter.drawPath(linePath({{g.x, g.y}, {g.r, g.y}, {g.x, g.b}, {g.r, g.b}}));
}

// Two triangles share the line at g.cy, one with its apex at g.y and one with its apex at g.b.
void Drawing2ImageConverter::Private::drawShapeFlowChartSort(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    painter.drawPath(linePath({{g.cx, g.y}, {g.r, g.cy}, {g.x, g.cy}}));
    painter.drawPath(linePath({{g.cx, g.b}, {g.r, g.cy}, {g.x, g.cy}}));
}

// The right side bows inward. Its ellipse is centred on g.r, so sweeping +180 from the top turns
// counter-clockwise through the ellipse's left point, 15 % of g.w inside g.r. The left end bulges
// outward, as in the terminator.
void Drawing2ImageConverter::Private::drawShapeFlowChartOnlineStorage(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    QPainterPath path = newPath({g.x + 0.15 * g.w, g.y});
    path.lineTo(g.r, g.y);
    path.arcTo(QRectF(g.r - 0.15 * g.w, g.y, 0.3 * g.w, g.h), 90, 180);
    path.lineTo(g.x + 0.15 * g.w, g.b);
    path.arcTo(QRectF(g.x, g.y, 0.3 * g.w, g.h), 270, -180);
    painter.drawPath(path);
}

// The tape's reel is the ellipse of the whole rect. The tail runs from the bottom centre to the
// corner at g.r, g.b, then up and back 15 %. theta is the angle of the rect's diagonal in degrees.
// For a square, theta is 45, and the arc sweeps 315 degrees from -45 to 270, the ellipse's bottom,
// where the path began.
void Drawing2ImageConverter::Private::drawShapeFlowChartMagneticTape(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    const double theta = qRadiansToDegrees(qAtan2(g.h, g.w));
    QPainterPath path = newPath({g.cx, g.b});
    path.lineTo(g.r, g.b);
    path.lineTo(g.r, g.b - 0.15 * g.h);
    path.lineTo(g.r - 0.15 * g.w, g.b - 0.15 * g.h);
    path.arcTo(rect, -theta, theta + 270);
    painter.drawPath(path);
}

// A cylinder. The body starts halfway down the top ellipse, at 17 % of that ellipse's 34 %. The
// arc from 0 sweeping -180 is the bottom ellipse's front half. The whole top ellipse is drawn
// last, over the body, cut to whole pixels.
void Drawing2ImageConverter::Private::drawShapeFlowChartMagneticDisk(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    QPainterPath path = newPath({g.x, g.y + 0.17 * g.h});
    path.lineTo(g.r, g.y + 0.17 * g.h);
    path.lineTo(g.r, g.b - 0.17 * g.h);
    path.arcTo(QRectF(g.x, g.b - 0.34 * g.h, g.w, 0.34 * g.h), 0, -180);
    path.lineTo(g.x, g.y + 0.17 * g.h);
    painter.drawPath(path);
    painter.drawEllipse(wholePixels(g.x, g.y, g.w, 0.34 * g.h));
}

// A cylinder on its side: the left end is a half ellipse 30 % of g.w wide, and the full ellipse at
// the right end is drawn over the body afterwards.
void Drawing2ImageConverter::Private::drawShapeFlowChartMagneticDrum(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    QPainterPath path = newPath({g.x + 0.15 * g.w, g.y});
    path.lineTo(g.r - 0.15 * g.w, g.y);
    path.lineTo(g.r - 0.15 * g.w, g.b);
    path.lineTo(g.x + 0.15 * g.w, g.b);
    path.arcTo(QRectF(g.x, g.y, 0.3 * g.w, g.h), 270, -180);
    painter.drawPath(path);
    painter.drawEllipse(wholePixels(g.r - 0.3 * g.w, g.y, 0.3 * g.w, g.h));
}

// The right end is rounded as in the terminator; the left end is a point at g.cy.
void Drawing2ImageConverter::Private::drawShapeFlowChartDisplay(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    QPainterPath path = newPath({g.x + 0.15 * g.w, g.y});
    path.lineTo(g.r - 0.15 * g.w, g.y);
    path.arcTo(QRectF(g.r - 0.3 * g.w, g.y, 0.3 * g.w, g.h), 90, -180);
    path.lineTo(g.x + 0.15 * g.w, g.b);
    path.lineTo(g.x, g.cy);
    path.lineTo(g.x + 0.15 * g.w, g.y);
    painter.drawPath(path);
}

// A D shape: the arc uses the whole rect, so from its top at g.cx it sweeps clockwise round the
// right half down to g.cx, g.b.
void Drawing2ImageConverter::Private::drawShapeFlowChartDelay(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    QPainterPath path = newPath({g.x, g.y});
    path.lineTo(g.cx, g.y);
    path.arcTo(rect, 90, -180);
    path.lineTo(g.x, g.b);
    path.lineTo(g.x, g.y);
    painter.drawPath(path);
}

// A page pointing down: its sides stop 20 % of g.h above g.b and meet at g.cx.
void Drawing2ImageConverter::Private::drawShapeFlowChartOffpageConnector(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    painter.drawPath(linePath({{g.x, g.y}, {g.r, g.y}, {g.r, g.b - 0.2 * g.h}, {g.cx, g.b}, {g.x, g.b - 0.2 * g.h}}));
}

// half is half the bar thickness. If the percentage reads as 0.25 and g.m is 100, half is 12.5, so
// the bars span g.cx ± 12.5 and g.cy ± 12.5, while the arms end on the SignBox edges. The twelve
// points go round the cross from the left arm's top.
void Drawing2ImageConverter::Private::drawShapeMathPlus(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const SignBox s(g);
    const double half = adjustPercentage(item, 0, QStringLiteral("25%")) * g.m / 2;
    painter.drawPath(linePath({{s.left, g.cy - half}, {g.cx - half, g.cy - half}, {g.cx - half, s.top},
                               {g.cx + half, s.top}, {g.cx + half, g.cy - half}, {s.right, g.cy - half},
                               {s.right, g.cy + half}, {g.cx + half, g.cy + half}, {g.cx + half, s.bottom},
                               {g.cx - half, s.bottom}, {g.cx - half, g.cy + half}, {s.left, g.cy + half}}));
}

// Here the thickness scales with g.h, not with g.m as in the plus.
void Drawing2ImageConverter::Private::drawShapeMathMinus(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const SignBox s(g);
    const double half = adjustPercentage(item, 0, QStringLiteral("25%")) * g.h / 2;
    painter.drawPath(linePath({{s.left, g.cy - half}, {s.right, g.cy - half}, {s.right, g.cy + half},
                               {s.left, g.cy + half}}));
}

// A bar of thickness t with a dot of radius q above and below it, each dot a gap away from the
// bar. gap and q scale with 0.7349 * g.h, the SignBox's height. The upper dot's rect starts t/2 +
// gap + 2q above g.cy, so its lowest point lies exactly gap above the bar.
void Drawing2ImageConverter::Private::drawShapeMathDivide(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const SignBox s(g);
    const double t = adjustPercentage(item, 0, QStringLiteral("25%")) * g.h;
    const double gap = adjustPercentage(item, 1, QStringLiteral("5880")) * 0.7349 * g.h;
    const double q = adjustPercentage(item, 2, QStringLiteral("11760")) * 0.7349 * g.h;
    painter.drawPath(linePath({{s.left, g.cy - t / 2}, {s.right, g.cy - t / 2}, {s.right, g.cy + t / 2},
                               {s.left, g.cy + t / 2}}));
    painter.drawEllipse(QRectF(g.cx - q, g.cy - t / 2 - gap - 2 * q, 2 * q, 2 * q));
    painter.drawEllipse(QRectF(g.cx - q, g.cy + t / 2 + gap, 2 * q, 2 * q));
}

// Two bars of thickness t, one on each side of g.cy and separated by gap. Both go into one path,
// so a single drawPath fills them.
void Drawing2ImageConverter::Private::drawShapeMathEqual(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const SignBox s(g);
    const double t = adjustPercentage(item, 0, QStringLiteral("25%")) * g.h;
    const double gap = adjustPercentage(item, 1, QStringLiteral("11760")) * 0.7349 * g.h;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    addBar(path, s.left, s.right, g.cy - gap / 2 - t, g.cy - gap / 2);
    addBar(path, s.left, s.right, g.cy + gap / 2 + t, g.cy + gap / 2);
    painter.drawPath(path);
}

// An X whose arms run along the rect's diagonals between its quarter points. ex and ey move a
// quarter point by half the thickness across the diagonal, which gives each arm's tip corners. The
// notches at g.cx and g.cy are where neighbouring arms' edges meet, found with the diagonal's
// slope and its inverse.
void Drawing2ImageConverter::Private::drawShapeMathMultiply(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double t = adjustPercentage(item, 0, QStringLiteral("25%")) * g.m;
    const double theta = qAtan2(g.h, g.w);
    const double ex = qAbs(t / 2 * qSin(theta));
    const double ey = qAbs(t / 2 * qCos(theta));
    const double slope = qTan(theta);
    const double run = qTan(M_PI / 2 - theta);
    const double left = g.x + g.w / 4;
    const double right = g.x + 3 * g.w / 4;
    const double top = g.y + g.h / 4;
    const double bottom = g.y + 3 * g.h / 4;
    // With g.x = g.y = 0, g.w = g.h = 100 and t = 20: theta is 45 degrees and ex = ey ≈ 7.07. The
    // first point is (32.07, 17.93), and the edge of slope 1 through it reaches g.cx = 50 at y ≈
    // 35.86.
    painter.drawPath(linePath({{left + ex, top - ey},
                               {g.cx, top - ey + slope * (g.w / 4 - ex)},
                               {right - ex, top - ey},
                               {right + ex, top + ey},
                               {right + ex - (g.h / 4 - ey) * run, g.cy},
                               {right + ex, bottom - ey},
                               {right - ex, bottom + ey},
                               {g.cx, bottom + ey - slope * (g.w / 4 - ex)},
                               {left + ex, bottom + ey},
                               {left - ex, bottom - ey},
                               {left - ex + (g.h / 4 - ey) * run, g.cy},
                               {left - ex, top + ey}}));
}

// Two bars crossed by a slash that leans at phi, drawn as one outline of twenty points. The slash
// is g.h long and t thick; k1 and k2 are the corners of its upper end, and k3 and k4 those of its
// lower end.
void Drawing2ImageConverter::Private::drawShapeMathNotEqual(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const SignBox s(g);
    const double t = adjustPercentage(item, 0, QStringLiteral("25%")) * g.h;
    // The slash leans between 70 and 110 degrees, as Word allows.
    const double phi = qDegreesToRadians(qBound(70.0, adjustAngle(item, 1, QStringLiteral("6600000")), 110.0));
    const double gap = adjustPercentage(item, 2, QStringLiteral("11760")) * 0.7349 * g.h;

    const QPointF centre(g.cx, g.cy);
    // along points from the centre toward the slash's upper end: between 70 and 110 degrees,
    // -sin(phi) is negative, which is upward on a y-down page. across is at a right angle to it.
    const QPointF along(-qCos(phi), -qSin(phi));
    const QPointF across(-qSin(phi), qCos(phi));
    const QPointF k1 = centre + g.h / 2 * along + t / 2 * across;
    const QPointF k2 = centre + g.h / 2 * along - t / 2 * across;
    const QPointF k3 = centre - g.h / 2 * along - t / 2 * across;
    const QPointF k4 = centre - g.h / 2 * along + t / 2 * across;
    // Where the slash's edge through k crosses the height y.
    auto crossing = [&](const QPointF& k, double y) {
        // along.y() is -sin(phi), at most about -0.94 in the bounded range, so the division never
        // meets zero. For phi = 90 degrees, along is (0, -1) and each edge is vertical, so
        // crossing keeps k's x at any y.
        return QPointF(k.x() + (y - k.y()) / along.y() * along.x(), y);
    };
    // Bars and gap stay within the slash's height, or its edges would be
    // crossed beyond its ends.
    const double room = 0.9 * g.h * qSin(phi);
    // fit shrinks the bars and gap together when they overrun. With g.h = 100 and phi = 90, room
    // is 90; t = 25 and gap = 50 total 100, so fit is 0.9, giving bars of 22.5 and a half gap of
    // 22.5. The second test keeps a zero or negative total from being divided by.
    const double fit = t * 2 + gap > room && t * 2 + gap > 0 ? room / (t * 2 + gap) : 1;
    const double bar = t * fit;
    const double half_gap = gap * fit / 2;
    const double y1 = g.cy - half_gap - bar;
    const double y2 = g.cy - half_gap;
    const double y3 = g.cy + half_gap;
    const double y4 = g.cy + half_gap + bar;
    // The outline runs along the upper bar's top into the slash and round its top end k1-k2. It
    // then goes out along the bars' right parts, round the bottom end k3-k4, and back along their
    // left parts, so slash and bars form one shape.
    painter.drawPath(linePath({{s.left, y1}, crossing(k1, y1), k1, k2, crossing(k2, y1), {s.right, y1},
                               {s.right, y2}, crossing(k2, y2), crossing(k2, y3), {s.right, y3}, {s.right, y4},
                               crossing(k2, y4), k3, k4, crossing(k1, y4), {s.left, y4}, {s.left, y3},
                               crossing(k1, y3), crossing(k1, y2), {s.left, y2}}));
}
