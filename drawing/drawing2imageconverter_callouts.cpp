/*
 * Draws the callout, wave and plus figures of a DrawingItem. Border callouts draw the box, with or
 * without its outline, then a leader polyline taken from adjust_values or from a preset chosen by
 * count, plus an optional accent bar. Wedge callouts place a tip from two adjustments, let
 * wedgeTail pick the box edge facing it through calcLenearFunction's side tests, and trace the box
 * clockwise so that addTail splices the three tail points into that edge alone. The wave figures
 * let WaveSpans shorten their top and bottom edges at opposite ends by a clamped shift before
 * tracing Bézier crests and troughs along each.
 */
#include "drawing2imageconverter_p.h"

#include <QPainter>
#include <QPainterPath>

using namespace DrawingFigure;

void Drawing2ImageConverter::Private::drawShapeBorderCallout(const DrawingItem& item, QPainter& painter, int count,
                                                             bool border, bool accent)
{
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    // Without a border the rect is still drawn for its fill, with the pen cleared and then
    // restored so the leader keeps the caller's pen.
    if (border) {
        painter.drawRect(rect);
    } else {
        const QPen pen = painter.pen();
        painter.setPen(Qt::NoPen);
        painter.drawRect(rect);
        painter.setPen(pen);
    }

    // The leader: pairs of (vertical, horizontal) fractions of the box.
    const QStringList& values = item.shape_property.adjust_values;
    QVector<QPointF> points;
    // Adjustments take priority over the preset for count; each fraction is measured from (g.x,
    // g.y) along g.w or g.h.
    if (!values.isEmpty()) {
        // The test 2 * k < size admits a trailing unpaired value: with three values the second
        // point takes value 2 as its vertical and the -50% default as its horizontal.
        for (int k = 0; 2 * k < values.size(); ++k) {
            const double vertical = percentage(values.at(2 * k));
            const double horizontal = percentage(getAdjustValue(values, 2 * k + 1, QStringLiteral("-50%")));
            points.append(QPointF(g.x + g.w * horizontal, g.y + g.h * vertical));
        }
    } else if (count == 2) {
        points << QPointF(g.x - 0.1 * g.w, g.y + 0.2 * g.h) << QPointF(g.x - 0.4 * g.w, g.y + 1.1 * g.h);
    } else if (count == 3) {
        points << QPointF(g.x - 0.1 * g.w, g.y + 0.2 * g.h) << QPointF(g.x - 0.2 * g.w, g.y + 0.2 * g.h)
               << QPointF(g.x - 0.5 * g.w, g.y + 1.1 * g.h);
    } else {
        points << QPointF(g.x - 0.1 * g.w, g.y + 0.2 * g.h) << QPointF(g.x - 0.2 * g.w, g.y + 0.2 * g.h)
               << QPointF(g.x - 0.2 * g.w, g.b) << QPointF(g.x - 0.1 * g.w, g.y + 1.1 * g.h);
    }

    // A one-point leader has no segment and no direction: only its accent bar.
    if (points.size() >= 2) {
        // drawShapeLineEnd receives the whole point list before the polyline is stroked.
        drawShapeLineEnd(painter, points, item.shape_property.line_property);
        painter.drawPolyline(points.constData(), points.size());
    }
    if (accent && !points.isEmpty()) {
        // The accent bar is a vertical line at the leader's first x, truncated to int like its
        // ends, running from 0.1 of the height above g.y to 1.1 of it below.
        const int x = int(points.first().x());
        painter.drawLine(QLine(x, int(g.y - 0.1 * g.h), x, int(g.y + 1.1 * g.h)));
    }
}

int Drawing2ImageConverter::Private::calcLenearFunction(const QPointF& p1, const QPointF& p2, const QPointF& p3)
{
    // Returns which side of the line through p1 and p2 holds p3: -1 when p3.y is smaller than the
    // line's y at p3.x, 1 when larger, 0 when fuzzily equal or when p1 and p2 share an x. For p1
    // (0, 10), p2 (10, 0), p3 (5, 2): yl = 5 and 2 < 5, so -1.
    if (p2.x() - p1.x() == 0)
        return 0;
    const double yl = p1.y() + (p3.x() - p1.x()) * (p2.y() - p1.y()) / (p2.x() - p1.x());
    if (qFuzzyCompare(p3.y(), yl))
        return 0;
    return p3.y() < yl ? -1 : 1;
}

namespace {

// Box edges, listed in the clockwise order the callout paths trace them.
enum class TailEdge { Top, Right, Bottom, Left };

// The edge carrying the tail and its three points in the order addTail appends them.
struct Tail
{
    TailEdge edge = TailEdge::Bottom;
    QPointF points[3];
};

// Which edge carries the wedge's tail, and its three points in clockwise order.
Tail wedgeTail(const Drawing2ImageConverter::Private::Box& g, const QPointF& tip)
{
    using P = Drawing2ImageConverter::Private;
    // The tip is tested against both box diagonals; Left and Right are the cases where the two
    // tests disagree in opposite ways, and every other result, including a tip on a diagonal or
    // g.x equal to g.r, falls to Top or Bottom by comparing with g.cy.
    const int against_other = P::calcLenearFunction({g.x, g.b}, {g.r, g.y}, tip);
    const int against_main = P::calcLenearFunction({g.x, g.y}, {g.r, g.b}, tip);
    Tail tail;
    if (against_other == -1 && against_main == 1)
        tail.edge = TailEdge::Left;
    else if (against_other == 1 && against_main == -1)
        tail.edge = TailEdge::Right;
    else
        tail.edge = tip.y() < g.cy ? TailEdge::Top : TailEdge::Bottom;

    const bool horizontal_edge = tail.edge == TailEdge::Top || tail.edge == TailEdge::Bottom;
    // The tail's base covers 0.1 to 0.4 of the edge when the tip lies in the edge's first half and
    // 0.6 to 0.9 otherwise, the halves split at g.cx or g.cy.
    const bool first_half = horizontal_edge ? tip.x() < g.cx : tip.y() < g.cy;
    const double near = first_half ? 0.1 : 0.6;
    const double far = first_half ? 0.4 : 0.9;
    // With g.x, g.y 0, g.r, g.b, g.w 100 and g.cx, g.cy 50, a tip at (20, 115) gives 1 against
    // both diagonals, so Bottom; 20 < 50 picks 0.1 and 0.4, giving (40, 100), the tip, then (10,
    // 100).
    switch (tail.edge) {
    case TailEdge::Top:
        tail.points[0] = {g.x + near * g.w, g.y};
        tail.points[2] = {g.x + far * g.w, g.y};
        break;
    case TailEdge::Right:
        tail.points[0] = {g.r, g.y + near * g.h};
        tail.points[2] = {g.r, g.y + far * g.h};
        break;
    // Bottom and Left are traced toward decreasing x or y, so far comes before near there to keep
    // the points in path order.
    case TailEdge::Bottom:
        tail.points[0] = {g.x + far * g.w, g.b};
        tail.points[2] = {g.x + near * g.w, g.b};
        break;
    case TailEdge::Left:
        tail.points[0] = {g.x, g.y + far * g.h};
        tail.points[2] = {g.x, g.y + near * g.h};
        break;
    }
    tail.points[1] = tip;
    return tail;
}

void addTail(QPainterPath& path, const Tail& tail, TailEdge edge)
{
    // Called once per edge by the tracers, it appends points only on the tail's edge, so the tail
    // appears exactly once.
    if (tail.edge != edge)
        return;
    for (const QPointF& point : tail.points)
        path.lineTo(point);
}

}

void Drawing2ImageConverter::Private::drawShapeRectCallout(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // The tip is offset from g.cx and g.cy by adjustments 0 and 1 as fractions of the width and
    // height.
    const QPointF tip(g.cx + adjustPercentage(item, 0, QStringLiteral("-30%")) * g.w,
                      g.cy + adjustPercentage(item, 1, QStringLiteral("65%")) * g.h);
    const Tail tail = wedgeTail(g, tip);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // The outline starts at (g.x, g.y) and runs clockwise, each addTail placed between the corners
    // that bound its edge.
    path.moveTo(g.x, g.y);
    addTail(path, tail, TailEdge::Top);
    path.lineTo(g.r, g.y);
    addTail(path, tail, TailEdge::Right);
    path.lineTo(g.r, g.b);
    addTail(path, tail, TailEdge::Bottom);
    path.lineTo(g.x, g.b);
    addTail(path, tail, TailEdge::Left);
    path.lineTo(g.x, g.y);
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeWedgeRoundRectCallout(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const QPointF tip(g.cx + adjustPercentage(item, 0, QStringLiteral("-30%")) * g.w,
                      g.cy + adjustPercentage(item, 1, QStringLiteral("65%")) * g.h);
    const double q = adjustPercentage(item, 2, QStringLiteral("16%")) * g.m / 2;
    const Tail tail = wedgeTail(g, tip);
    // Each corner is one cubic whose first control point is the box corner and whose second equals
    // the end, rounding the corner over a length q without an arc.
    auto corner = [](QPainterPath& path, const QPointF& around, const QPointF& end) {
        path.cubicTo(around, end, end);
    };
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // The tail is spliced after each corner curve, on the straight part of the edge; the last
    // corner returns to (g.x + q, g.y), closing the path.
    path.moveTo(g.x + q, g.y);
    addTail(path, tail, TailEdge::Top);
    path.lineTo(g.r - q, g.y);
    corner(path, {g.r, g.y}, {g.r, g.y + q});
    addTail(path, tail, TailEdge::Right);
    path.lineTo(g.r, g.b - q);
    corner(path, {g.r, g.b}, {g.r - q, g.b});
    addTail(path, tail, TailEdge::Bottom);
    path.lineTo(g.x + q, g.b);
    corner(path, {g.x, g.b}, {g.x, g.b - q});
    addTail(path, tail, TailEdge::Left);
    path.lineTo(g.x, g.y + q);
    corner(path, {g.x, g.y}, {g.x + q, g.y});
    painter.drawPath(path);
}

namespace {

// A shifted wave keeps within its box: the top edge gives up the shift at
// one end, the bottom edge at the other.
struct WaveSpans
{
    // With g.x 0 and g.r 100, shift 10 gives a top span of 0 to 90 and a bottom span of 10 to 100;
    // shift -10 swaps them.
    WaveSpans(const Drawing2ImageConverter::Private::Box& g, double shift)
        : top_start(g.x + qMax(0.0, -shift)), top_end(g.r - qMax(0.0, shift)),
          bottom_start(g.x + qMax(0.0, shift)), bottom_end(g.r - qMax(0.0, -shift))
    {
    }
    double top_start, top_end, bottom_start, bottom_end;
};

}

void Drawing2ImageConverter::Private::drawShapeWave(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // d scales the wave's height as a fraction of g.h; shift, twice adjustment 1, is clamped to
    // plus or minus 0.2 of the width before WaveSpans trims the edges.
    const double d = adjustPercentage(item, 0, QStringLiteral("12500")) * g.h;
    const double shift = qBound(-0.2, 2 * adjustPercentage(item, 1, QStringLiteral("0")), 0.2) * g.w;
    const WaveSpans span(g, shift);
    const double a = span.top_start;
    const double c = span.top_end;
    const double lt = c - a;
    const double e = span.bottom_end;
    // The bottom edge is traced from e back to f, so its curves mirror the top's.
    const double f = span.bottom_start;
    const double lb = e - f;

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(a, g.y + d);
    // The top edge rises from (a, g.y + d) to g.y at a quarter of its span, falls to g.y + 2 * d
    // at three quarters and returns to g.y + d at c: one full period.
    path.cubicTo(QPointF(a, g.y), QPointF(a + lt / 4, g.y), QPointF(a + lt / 4, g.y));
    path.cubicTo(QPointF(a + lt / 2, g.y), QPointF(a + lt / 2, g.y + 2 * d), QPointF(a + 3 * lt / 4, g.y + 2 * d));
    path.cubicTo(QPointF(c, g.y + 2 * d), QPointF(c, g.y + d), QPointF(c, g.y + d));
    // A straight side joins the two edges; the closing lineTo draws the other one.
    path.lineTo(e, g.b - d);
    path.cubicTo(QPointF(e, g.b), QPointF(e - lb / 4, g.b), QPointF(e - lb / 4, g.b));
    path.cubicTo(QPointF(e - lb / 2, g.b), QPointF(e - lb / 2, g.b - 2 * d), QPointF(e - 3 * lb / 4, g.b - 2 * d));
    path.cubicTo(QPointF(f, g.b - 2 * d), QPointF(f, g.b - d), QPointF(f, g.b - d));
    path.lineTo(a, g.y + d);
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawDoubleWave(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // Laid out as drawShapeWave, but each edge is cut into eighths and carries two periods,
    // reaching top or trough at the odd eighths.
    const double d = adjustPercentage(item, 0, QStringLiteral("6250")) * g.h;
    const double shift = qBound(-0.2, 2 * adjustPercentage(item, 1, QStringLiteral("0")), 0.2) * g.w;
    const WaveSpans span(g, shift);
    const double x0 = span.top_start;
    const double u = (span.top_end - span.top_start) / 8;
    const double x1 = span.bottom_end;
    const double v = (span.bottom_end - span.bottom_start) / 8;
    const double top = g.y;
    const double trough = g.y + 2 * d;
    const double bottom = g.b;
    const double crest = g.b - 2 * d;

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(x0, g.y + d);
    path.cubicTo(QPointF(x0, top), QPointF(x0 + u, top), QPointF(x0 + u, top));
    path.cubicTo(QPointF(x0 + 2 * u, top), QPointF(x0 + 2 * u, trough), QPointF(x0 + 3 * u, trough));
    path.cubicTo(QPointF(x0 + 4 * u, trough), QPointF(x0 + 4 * u, top), QPointF(x0 + 5 * u, top));
    path.cubicTo(QPointF(x0 + 6 * u, top), QPointF(x0 + 6 * u, trough), QPointF(x0 + 7 * u, trough));
    // The top edge ends at x0 + 8 * u, which is span.top_end, before the side line drops to the
    // bottom edge.
    path.cubicTo(QPointF(x0 + 8 * u, trough), QPointF(x0 + 8 * u, g.y + d), QPointF(x0 + 8 * u, g.y + d));
    path.lineTo(x1, g.b - d);
    path.cubicTo(QPointF(x1, bottom), QPointF(x1 - v, bottom), QPointF(x1 - v, bottom));
    path.cubicTo(QPointF(x1 - 2 * v, bottom), QPointF(x1 - 2 * v, crest), QPointF(x1 - 3 * v, crest));
    path.cubicTo(QPointF(x1 - 4 * v, crest), QPointF(x1 - 4 * v, bottom), QPointF(x1 - 5 * v, bottom));
    path.cubicTo(QPointF(x1 - 6 * v, bottom), QPointF(x1 - 6 * v, crest), QPointF(x1 - 7 * v, crest));
    path.cubicTo(QPointF(x1 - 8 * v, crest), QPointF(x1 - 8 * v, g.b - d), QPointF(x1 - 8 * v, g.b - d));
    path.lineTo(x0, g.y + d);
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapePlus(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double d = adjustPercentage(item, 0, QStringLiteral("25%")) * g.m;
    // The twelve corners trace the cross clockwise, each arm inset by d from the two box sides it
    // does not touch, the inner corners at (g.x + d, g.y + d) and its mirrors.
    painter.drawPath(linePath({{g.x + d, g.y}, {g.r - d, g.y}, {g.r - d, g.y + d}, {g.r, g.y + d},
                               {g.r, g.b - d}, {g.r - d, g.b - d}, {g.r - d, g.b}, {g.x + d, g.b},
                               {g.x + d, g.b - d}, {g.x, g.b - d}, {g.x, g.y + d}, {g.x + d, g.y + d}}));
}
