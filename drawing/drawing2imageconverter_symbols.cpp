/*
 * Draws the symbol and 3D outline kinds into a QPainter whose pen and brush are already set. Each
 * routine takes the item's rect apart with Box, reads its adjust values through adjustPercentage
 * or adjustAngle, and paints paths, rects or ellipses with the painter's state. 3D faces are
 * coloured by shading a solid brush with the four getShape shades, and PenAndBrush puts the
 * caller's pen and brush back when such a routine returns. The arc and the bracket and brace pairs
 * fill one path and stroke another through fillOnly and strokeOnly. This lets the fill cover the
 * enclosed area while the outline follows only the open curves.
 */
#include "drawing2imageconverter_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

using namespace DrawingFigure;

namespace {
// Fills the path with the current brush by dropping the pen for one drawPath, then sets the same
// pen again so the caller's stroke settings survive.
void fillOnly(QPainter& painter, const QPainterPath& path)
{
    const QPen pen = painter.pen();
    painter.setPen(Qt::NoPen);
    painter.drawPath(path);
    painter.setPen(pen);
}

// The counterpart of fillOnly. An open path drawn with a brush would also be filled as if closed,
// so the brush is dropped for the stroke.
void strokeOnly(QPainter& painter, const QPainterPath& path)
{
    const QBrush brush = painter.brush();
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setBrush(brush);
}


QColor shaded(const QColor& color, double saturation, double value)
{
    const QColor hsv = color.toHsv();
    return QColor::fromHsvF(hsv.hsvHueF(), qMin(1.0, hsv.hsvSaturationF() * saturation),
                            qMin(1.0, hsv.valueF() * value), 1.0);
}

// The brush in force with its colour shaded; gradients and no brush stay as they are.
QBrush shadedBrush(const QBrush& brush, QColor (*shade)(const QColor&))
{
    QBrush result = brush;
    // Only a solid pattern's colour is replaced; any other style, hatches included, comes back
    // unchanged.
    if (brush.style() == Qt::SolidPattern)
        result.setColor(shade(brush.color()));
    return result;
}

// Keeps the painter's pen and brush across a routine that changes them.
class PenAndBrush
{
public:
    // The pen and brush are const copies taken here, so a routine can read kept.pen and kept.brush
    // as the caller's originals after changing the painter. The painter must outlive this object.
    explicit PenAndBrush(QPainter& painter)
        : painter(painter), pen(painter.pen()), brush(painter.brush())
    {
    }
    // Runs on every way out of the enclosing routine, so the caller always gets its pen and brush
    // back.
    ~PenAndBrush()
    {
        painter.setPen(pen);
        painter.setBrush(brush);
    }
    QPainter& painter;
    const QPen pen;
    const QBrush brush;
};

// Joins the points with straight lines and leaves the path open; a closed outline repeats its
// first point at the end. The path is still filled as if closed, so a face given without its last
// edge is filled whole while that edge goes unstroked. An empty vector gives an empty path.
QPainterPath openPath(const QVector<QPointF>& points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    return path;
}

}

QColor Drawing2ImageConverter::Private::getShapeLighter(const QColor& color)
{
    return shaded(color, 0.55, 1.1);
}

// A milder lightening: saturation times 0.8 and value times 1.05.
QColor Drawing2ImageConverter::Private::getShapeLighter2(const QColor& color)
{
    return shaded(color, 0.8, 1.05);
}

// Saturation kept and value times 0.6, so a value of 0.9 becomes 0.54.
QColor Drawing2ImageConverter::Private::getShapeDarker(const QColor& color)
{
    return shaded(color, 1.0, 0.6);
}

QColor Drawing2ImageConverter::Private::getShapeDarker2(const QColor& color)
{
    return shaded(color, 1.0, 0.8);
}

void Drawing2ImageConverter::Private::drawShapeCube(const DrawingItem& item, QPainter& painter)
{
    const PenAndBrush kept(painter);
    const Box g(item.shape_property.rect);
    // Depth of the top and side faces. For example, a value of 0.25 on a 100 by 60 box gives d =
    // 0.25 times 60 = 15.
    const double d = adjustPercentage(item, 0, QStringLiteral("25%")) * g.m;
    QPen pen = kept.pen;
    // Flat caps keep the open faces' strokes from running past their end points, and bevel joins
    // keep the sharp face corners from spiking out as miters.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);

    // The top face has four points and is left open, so its bottom edge is filled but not stroked;
    // the front rect drawn last strokes that edge.
    painter.setBrush(shadedBrush(kept.brush, getShapeLighter2));
    painter.drawPath(openPath({{g.x, g.y + d}, {g.x + d, g.y}, {g.r, g.y}, {g.r - d, g.y + d}}));
    painter.setBrush(shadedBrush(kept.brush, getShapeDarker2));
    painter.drawPath(openPath({{g.r - d, g.y + d}, {g.r, g.y}, {g.r, g.b - d}, {g.r - d, g.b}}));
    // The front face comes last, with the caller's pen and brush, so its edges lie over the faces'
    // strokes.
    painter.setBrush(kept.brush);
    painter.setPen(kept.pen);
    painter.drawRect(QRect(int(g.x), int(g.y + d), int(g.w - d), int(g.h - d)));
}

void Drawing2ImageConverter::Private::drawShapeCan(const DrawingItem& item, QPainter& painter)
{
    const PenAndBrush kept(painter);
    const Box g(item.shape_property.rect);
    // The lid's ellipse height comes from the box height, and q is its vertical radius.
    const double d = adjustPercentage(item, 0, QStringLiteral("25%")) * g.h;
    const double q = d / 2;
    QPainterPath body;
    body.setFillRule(Qt::OddEvenFill);
    body.moveTo(g.x, g.y + q);
    body.lineTo(g.r, g.y + q);
    body.lineTo(g.r, g.b - q);
    // The half ellipse lies in the bottom d of the box and starts at angle 0, at (r, b - q), where
    // the line ends. Sweeping -180 runs it clockwise through the bottom to the left side.
    body.arcTo(QRectF(g.x, g.b - d, g.w, d), 0, -180);
    body.lineTo(g.x, g.y + q);
    painter.drawPath(body);

    // The lid is painted over the body's top edge with a lighter brush, and PenAndBrush restores
    // the brush afterwards.
    painter.setBrush(shadedBrush(kept.brush, getShapeLighter));
    painter.drawEllipse(QRect(int(g.x), int(g.y), int(g.w), int(d)));
}

void Drawing2ImageConverter::Private::drawShapeLightningBolt(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // Each pair is an x and y fraction of the box, and the last pair repeats the first to close
    // the stroke. On a 200 by 100 box at the origin, (0.35, 0.4) becomes (70, 40).
    static const double fractions[][2] = {{0, 0.2},    {0.35, 0.4},  {0.25, 0.45}, {0.55, 0.67},
                                          {0.5, 0.7},  {1, 1},       {0.67, 0.6},  {0.73, 0.57},
                                          {0.51, 0.31}, {0.57, 0.29}, {0.4, 0},     {0, 0.2}};
    QVector<QPointF> points;
    for (const auto& f : fractions)
        points.append(QPointF(g.x + f[0] * g.w, g.y + f[1] * g.h));
    painter.drawPath(openPath(points));
}

void Drawing2ImageConverter::Private::drawShapeHeart(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Four cubic curves start and end at (cx, y + h/3): the right lobe, down to the point at the
    // bottom middle, up the left side, and the left lobe.
    path.moveTo(g.cx, g.y + g.h / 3);
    path.cubicTo(QPointF(g.cx, g.y), QPointF(g.r, g.y), QPointF(g.r, g.y + g.h / 3));
    path.cubicTo(QPointF(g.r, g.y + 2 * g.h / 3), QPointF(g.cx, g.b), QPointF(g.cx, g.b));
    path.cubicTo(QPointF(g.x, g.y + 2 * g.h / 3), QPointF(g.x, g.y + 1.3 * g.h / 3), QPointF(g.x, g.y + g.h / 3));
    path.cubicTo(QPointF(g.x, g.y), QPointF(g.cx, g.y), QPointF(g.cx, g.y + g.h / 3));
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeSun(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double a0 = adjustPercentage(item, 0, QStringLiteral("25%"));
    // Vertical offsets are multiplied by k = h / w, so the rays and disc are worked out in width
    // units and stretched to the box.
    const double k = g.h / g.w;
    // For a 200 by 100 box with a0 = 0.25, core = 50, base = 60 and half_width = 15. The ray at
    // theta 0 then has its tip at (cx, cy - 50) and its base at (cx plus or minus 15, cy - 30).
    const double core = g.w / 2 - a0 * g.w;
    const double base = g.w / 2 - 0.8 * a0 * g.w;
    const double half_width = 0.6 * g.w * (0.5 - a0) / 2;

    QPainterPath rays;
    rays.setFillRule(Qt::OddEvenFill);
    // Eight rays at 45 degree steps, clockwise from the top; each is a separate triangular subpath
    // from the tip on the box's ellipse to two base points across the ray.
    for (int i = 0; i < 8; ++i) {
        const double theta = qDegreesToRadians(45.0 * i);
        const double sn = qSin(theta);
        const double cs = qCos(theta);
        const QPointF tip(g.cx + g.w / 2 * sn, g.cy - g.h / 2 * cs);
        rays.moveTo(tip);
        rays.lineTo(g.cx + half_width * cs + base * sn, g.cy + (half_width * sn - base * cs) * k);
        rays.lineTo(g.cx - half_width * cs + base * sn, g.cy + (-half_width * sn - base * cs) * k);
        rays.lineTo(tip);
    }
    painter.drawPath(rays);
    painter.drawEllipse(QPointF(g.cx, g.cy), core, core * k);
}

void Drawing2ImageConverter::Private::drawShapeMoon(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // The value is the moon's thickness at its middle, as a part of the width.
    const double a = qBound(0.0, adjustPercentage(item, 0, QStringLiteral("50%")), 0.875);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Outside: half an ellipse from the bottom right round the left side.
    path.moveTo(g.r, g.b);
    path.arcTo(QRectF(g.x, g.y, 2 * g.w, g.h), 270, -180);
    // Inside: the circle through both right corners and the middle at a,
    // drawn in the box's proportions.
    const double c = (1.25 - a * a) / (2 - 2 * a);
    // In box units, this is the circle through the right corners (1, 0) and (1, 1) whose leftmost
    // point is (a, 0.5). It is centred at (c, 0.5), and solving (1 - c)^2 + 0.25 = (c - a)^2 gives
    // c. For a = 0.5, c = 1 and radius = 0.5. The upper bound of 0.875 on a keeps 2 - 2a from
    // reaching zero.
    const double radius = c - a;
    // The direction of the top right corner from the centre, with y up as arcTo counts it. For a =
    // 0.5 it is 90 degrees, so the arc sweeps 180 degrees from (r, y) through the left to (r, b),
    // where the outer arc started.
    const double start_angle = qRadiansToDegrees(qAtan2(0.5, 1 - c));
    path.arcTo(QRectF(g.x + (c - radius) * g.w, g.y + (0.5 - radius) * g.h, 2 * radius * g.w, 2 * radius * g.h),
               start_angle, 2 * (180 - start_angle));
    path.closeSubpath();
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeSmileyFace(const DrawingItem& item, QPainter& painter)
{
    const PenAndBrush kept(painter);
    const QRectF& rect = item.shape_property.rect;
    const Box g(rect);
    // The mouth's corners sit at 0.8 - a0 of the height and its control points at 0.8 + a0, so a
    // larger a0 makes a deeper curve. With a0 = 0.05 and h = 100, these are y + 75 and y + 85.
    const double a0 = adjustPercentage(item, 0, QStringLiteral("5%"));
    painter.drawEllipse(rect);

    QPainterPath mouth;
    mouth.moveTo(g.x + 0.25 * g.w, g.y + (0.8 - a0) * g.h);
    mouth.cubicTo(QPointF(g.x + 0.4 * g.w, g.y + (0.8 + a0) * g.h), QPointF(g.x + 0.6 * g.w, g.y + (0.8 + a0) * g.h),
                  QPointF(g.x + 0.75 * g.w, g.y + (0.8 - a0) * g.h));
    // The mouth is an open curve drawn with the face's brush, so its implied fill between curve
    // and chord gets the same brush as the face beneath.
    painter.drawPath(mouth);

    // Eyes have radii 0.05 of width and height, at 0.35 and 0.65 across and 0.35 down, with a
    // darker brush.
    painter.setBrush(shadedBrush(kept.brush, getShapeDarker2));
    painter.drawEllipse(QPointF(g.x + 0.35 * g.w, g.y + 0.35 * g.h), 0.05 * g.w, 0.05 * g.h);
    painter.drawEllipse(QPointF(g.x + 0.65 * g.w, g.y + 0.35 * g.h), 0.05 * g.w, 0.05 * g.h);
}

void Drawing2ImageConverter::Private::drawShapeFoldedCorner(const DrawingItem& item, QPainter& painter)
{
    const PenAndBrush kept(painter);
    const Box g(item.shape_property.rect);
    const double d = adjustPercentage(item, 0, QStringLiteral("20%")) * g.m;
    QPen pen = kept.pen;
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // The box with its bottom right corner cut off diagonally from (r, b - d) to (r - d, b).
    painter.drawPath(openPath({{g.x, g.y}, {g.r, g.y}, {g.r, g.b - d}, {g.r - d, g.b}, {g.x, g.b}, {g.x, g.y}}));
    painter.setBrush(shadedBrush(kept.brush, getShapeDarker2));
    // The fold is a triangle whose point is 0.8 d in from the corner, for example (r - 16, b - 16)
    // when d = 20. Its third side is left open because it lies on the cut already stroked.
    painter.drawPath(openPath({{g.r, g.b - d}, {g.r - 0.8 * d, g.b - 0.8 * d}, {g.r - d, g.b}}));
}

void Drawing2ImageConverter::Private::drawShapeBevel(const DrawingItem& item, QPainter& painter)
{
    const PenAndBrush kept(painter);
    const Box g(item.shape_property.rect);
    // Bevel width. For example, a value of 0.1 on a 200 by 100 box gives t = 10.
    const double t = adjustPercentage(item, 0, QStringLiteral("10%")) * g.m;
    QPen pen = kept.pen;
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);

    const struct
    {
        QColor (*shade)(const QColor&);
        QVector<QPointF> points;
    } faces[] = {
        {getShapeLighter, {{g.x + t, g.b - t}, {g.x, g.b}, {g.x, g.y}, {g.x + t, g.y + t}}},
        {getShapeLighter2, {{g.x + t, g.y + t}, {g.x, g.y}, {g.r, g.y}, {g.r - t, g.y + t}}},
        {getShapeDarker, {{g.r - t, g.y + t}, {g.r, g.y}, {g.r, g.b}, {g.r - t, g.b - t}}},
        {getShapeDarker2, {{g.r - t, g.b - t}, {g.r, g.b}, {g.x, g.b}, {g.x + t, g.b - t}}},
    };
    // Four trapezoids from the outer edge to the inner rect, lighter on the left and top and
    // darker on the right and bottom, each filled with the caller's brush shaded.
    for (const auto& face : faces) {
        painter.setBrush(shadedBrush(kept.brush, face.shade));
        painter.drawPath(linePath(face.points));
    }
    // The inner face gets the caller's own pen and brush and is drawn last, over the faces' inner
    // edges.
    painter.setPen(kept.pen);
    painter.setBrush(kept.brush);
    painter.drawRect(QRectF(g.x + t, g.y + t, g.w - 2 * t, g.h - 2 * t));
}

void Drawing2ImageConverter::Private::drawShapeFrame(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const double t = adjustPercentage(item, 0, QStringLiteral("10%")) * Box(rect).m;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(rect);
    // With the odd-even rule, the inner rect becomes a hole, so only a border t wide is filled.
    path.addRect(rect.adjusted(t, t, -t, -t));
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeHalfFrame(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double s0 = adjustPercentage(item, 0, QStringLiteral("30%")) * g.m;
    const double s1 = adjustPercentage(item, 1, QStringLiteral("30%")) * g.m;
    // The tangent of the diagonal's angle is h / w, so the inner corners' ends follow the box's
    // diagonal. For a 200 by 100 box with s0 = s1 = 30, k = 0.5: the top bar's inner edge lies at
    // y + 15 from x + 30 to r - 30, and the left bar's lies at x + 30 down to b - 15.
    const double k = qTan(qAtan2(g.h, g.w));
    painter.drawPath(openPath({{g.x, g.y}, {g.r, g.y}, {g.r - s0, g.y + s0 * k}, {g.x + s1, g.y + s0 * k},
                               {g.x + s1, g.b - s1 * k}, {g.x, g.b}, {g.x, g.y}}));
}

void Drawing2ImageConverter::Private::drawShapeCorner(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double s0 = adjustPercentage(item, 0, QStringLiteral("50%")) * g.m;
    const double s1 = adjustPercentage(item, 1, QStringLiteral("50%")) * g.m;
    // An L shape: a vertical arm s1 wide from the top, and a bottom arm s0 tall across the full
    // width. s0 comes from adjust index 0 and s1 from index 1.
    painter.drawPath(openPath({{g.x, g.y}, {g.x + s1, g.y}, {g.x + s1, g.b - s0}, {g.r, g.b - s0}, {g.r, g.b},
                               {g.x, g.b}, {g.x, g.y}}));
}

void Drawing2ImageConverter::Private::drawShapeDiagStripe(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double a0 = adjustPercentage(item, 0, QStringLiteral("50%"));
    // The stripe lies between the diagonal from (r, y) to (x, b) and the parallel line from (x +
    // a0 w, y) to (x, y + a0 h). With a0 = 0.5, that line joins the midpoints of the top and left
    // edges.
    painter.drawPath(openPath({{g.x + a0 * g.w, g.y}, {g.r, g.y}, {g.x, g.b}, {g.x, g.y + a0 * g.h},
                               {g.x + a0 * g.w, g.y}}));
}

void Drawing2ImageConverter::Private::drawShapeChord(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    double s = adjustAngle(item, 0, QStringLiteral("2700000"));
    const double e = adjustAngle(item, 1, QStringLiteral("16200000"));
    // Moving the start back a turn keeps the sweep e - s positive. For s = 300 and e = 30, s
    // becomes -60, giving a 90 degree sweep through 0.
    if (e < s)
        s -= 360;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // The angles are negated because arcTo counts counter-clockwise, while the sweep -(e - s) here
    // runs clockwise on screen.
    path.arcMoveTo(rect, -s);
    const QPointF start = path.currentPosition();
    path.arcTo(rect, -s, -(e - s));
    path.lineTo(start);
    painter.drawPath(path);
}

double Drawing2ImageConverter::Private::arcEndAngle(const QPointF& centre, const QPointF& onArc,
                                                    const QPointF& stepped)
{
    const double first = qRadiansToDegrees(qAtan2(onArc.y() - centre.y(), onArc.x() - centre.x()));
    const double second = qRadiansToDegrees(qAtan2(stepped.y() - centre.y(), stepped.x() - centre.x()));
    // Two directions on either side of the negative x axis are close, not a turn apart.
    double difference = std::fmod(qAbs(first - second), 360.0);
    // Folds the difference into 0 to 180. For example, directions of 179 and -179 degrees differ
    // by 358, and this gives 2.
    if (difference > 180)
        difference = 360 - difference;
    return difference;
}

void Drawing2ImageConverter::Private::drawShapeArc(const DrawingItem& item, QPainter& painter)
{
    const QRectF& rect = item.shape_property.rect;
    const LineProperty& line = item.shape_property.line_property;
    double s = adjustAngle(item, 0, QStringLiteral("-5400000"));
    const double e = adjustAngle(item, 1, QStringLiteral("60000"));
    if (e < s)
        s -= 360;
    const double sweep_total = e - s;
    const QPointF centre = rect.center();
    const QPointF first = pointOnEllipse(rect, -s);
    const QPointF last = pointOnEllipse(rect, -e);
    const double pen_width = painter.pen().widthF();
    // How many pen widths an end of the arc is pulled back under its line end: 1 for an arrow, and
    // otherwise 4 or 2 depending on the line's cap.
    auto step = [&line](LineEndType type) {
        if (type == LineEndType::arrow)
            return 1.0;
        return line.cap == 0 || line.cap == 1 ? 4.0 : 2.0;
    };

    double start = -s;
    double sweep = -sweep_total;
    // The tangent (-sin s, cos s) points into the arc, so stepped lies a few pen widths along it,
    // and the stroke starts delta degrees later and is delta shorter. On a radius 100 arc with a 2
    // pixel pen and an arrow head, delta is about 1.15 degrees.
    if (line.head_end != LineEndType::none) {
        const double radians = qDegreesToRadians(s);
        const QPointF stepped = first + pen_width * step(line.head_end) * QPointF(-qSin(radians), qCos(radians));
        const double delta = arcEndAngle(centre, first, stepped);
        if (sweep_total > 0) {
            start = -s - delta;
            sweep = delta - sweep_total;
        } else {
            start = delta - s;
            sweep = sweep - delta;
        }
    }
    if (line.tail_end != LineEndType::none) {
        const double radians = qDegreesToRadians(e);
        const QPointF stepped = last + pen_width * step(line.tail_end) * QPointF(-qSin(radians), qCos(radians));
        const double delta = arcEndAngle(centre, last, stepped);
        // The tail end is trimmed by shrinking the sweep's size by delta, whichever sign the sweep
        // has.
        sweep = sweep < 0 ? sweep + delta : sweep - delta;
    }

    // Filled as the pie from the centre, stroked along the arc alone.
    QPainterPath pie;
    // The pie uses the full, untrimmed sweep and closes through the centre, so the fill is not
    // shortened by the line ends.
    pie.moveTo(centre);
    pie.arcTo(rect, -s, -sweep_total);
    pie.closeSubpath();
    fillOnly(painter, pie);

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.arcMoveTo(rect, start);
    path.arcTo(rect, start, sweep);
    strokeOnly(painter, path);

    // The line ends sit at the true end points. 270 + s and 90 + e are the tangents leading out of
    // the arc at the start and the end, counted in the same clockwise sense as s and e.
    drawShapeLineEnd(painter, first, qDegreesToRadians(270 + s), line.head_end, pen_width);
    drawShapeLineEnd(painter, last, qDegreesToRadians(90 + e), line.tail_end, pen_width);
}

void Drawing2ImageConverter::Private::drawShapeLeftBracket(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double q = adjustPercentage(item, 0, QStringLiteral("15%")) * g.m;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // From the top right, the path curls to the left edge q below the top, runs straight down, and
    // curls back to the bottom right.
    path.moveTo(g.r, g.y);
    path.cubicTo(QPointF(g.x, g.y), QPointF(g.x, g.y + q), QPointF(g.x, g.y + q));
    path.lineTo(g.x, g.b - q);
    path.cubicTo(QPointF(g.x, g.b), QPointF(g.r, g.b), QPointF(g.r, g.b));
    painter.drawPath(path);
}

void Drawing2ImageConverter::Private::drawShapeRightBracket(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    const double q = adjustPercentage(item, 0, QStringLiteral("15%")) * g.m;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(g.x, g.y);
    path.cubicTo(QPointF(g.r, g.y), QPointF(g.r, g.y + q), QPointF(g.r, g.y + q));
    path.lineTo(g.r, g.b - q);
    path.cubicTo(QPointF(g.r, g.b - q), QPointF(g.r, g.b), QPointF(g.x, g.b));
    painter.drawPath(path);
}

namespace {

// A brace whose straight parts stand at mid, its point at tip and its ends at
// back (x and r exchanged for the right brace).
QPainterPath bracePath(double back, double mid, double tip, double y, double b, double my, double q)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(back, y);
    path.cubicTo(QPointF(mid, y), QPointF(mid, y + q), QPointF(mid, y + q));
    path.lineTo(mid, my - q);
    // The middle point: a curve out to tip at my and back, with the straight parts q short of it
    // on both sides.
    path.cubicTo(QPointF(mid, my), QPointF(tip, my), QPointF(tip, my));
    path.cubicTo(QPointF(mid, my), QPointF(mid, my + q), QPointF(mid, my + q));
    path.lineTo(mid, b - q);
    path.cubicTo(QPointF(mid, b), QPointF(back, b), QPointF(back, b));
    return path;
}

// The four curls of a brace share its height: each half holds two.
void braceCurl(const Drawing2ImageConverter::Private::Box& g, double& a1, double& q)
{
    // Each half of the brace is split at a1 and holds two curls, so q is capped at half the
    // shorter half. With h = 100 and a1 = 0.3, q is at most 15.
    a1 = qBound(0.0, a1, 1.0);
    q = qBound(0.0, q, qMin(a1, 1 - a1) * g.h / 2);
}


}

void Drawing2ImageConverter::Private::drawShapeLeftBrace(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    double q = adjustPercentage(item, 0, QStringLiteral("15%")) * g.m;
    double a1 = adjustPercentage(item, 1, QStringLiteral("50%"));
    braceCurl(g, a1, q);
    // The straight parts stand at the box's middle, the ends at r and the point at the left edge,
    // at height a1 of the box.
    painter.drawPath(bracePath(g.r, g.x + g.w / 2, g.x, g.y, g.b, g.y + a1 * g.h, q));
}

void Drawing2ImageConverter::Private::drawShapeRightBrace(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    double q = adjustPercentage(item, 0, QStringLiteral("15%")) * g.m;
    double a1 = adjustPercentage(item, 1, QStringLiteral("50%"));
    braceCurl(g, a1, q);
    painter.drawPath(bracePath(g.x, g.x + g.w / 2, g.r, g.y, g.b, g.y + a1 * g.h, q));
}

void Drawing2ImageConverter::Private::drawShapeBracketPair(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // The cap at half the shorter side keeps the corner arcs at opposite ends of a side from
    // overlapping. For a 200 by 60 box, q is at most 30.
    const double q = qBound(0.0, adjustPercentage(item, 0, QStringLiteral("15%")) * g.m, g.m / 2);
    // Filled as the rounded box between the brackets, stroked along them.
    QPainterPath inside;
    inside.addRoundedRect(item.shape_property.rect, q, q);
    fillOnly(painter, inside);

    QPainterPath path;
    // Two separate subpaths, the left bracket from the bottom and the right from the top, so the
    // edges between the brackets stay unstroked.
    path.moveTo(g.x + q, g.b);
    path.arcTo(QRectF(g.x, g.b - 2 * q, 2 * q, 2 * q), 270, -90);
    path.lineTo(g.x, g.y + q);
    path.arcTo(QRectF(g.x, g.y, 2 * q, 2 * q), 180, -90);
    path.moveTo(g.r - q, g.y);
    path.arcTo(QRectF(g.r - 2 * q, g.y, 2 * q, 2 * q), 90, -90);
    path.lineTo(g.r, g.b - q);
    path.arcTo(QRectF(g.r - 2 * q, g.b - 2 * q, 2 * q, 2 * q), 0, -90);
    strokeOnly(painter, path);
}

void Drawing2ImageConverter::Private::drawShapeBracePair(const DrawingItem& item, QPainter& painter)
{
    const Box g(item.shape_property.rect);
    // Four curls on each side share the height.
    const double q = qBound(0.0, adjustPercentage(item, 0, QStringLiteral("15%")) * g.m, g.h / 4);
    // Expects the current point at (x + q, y) and ends at (x + q, b); right expects (r - q, b) and
    // ends at (r - q, y). Each call must follow that point.
    auto left = [&](QPainterPath& path) {
        path.arcTo(QRectF(g.x, g.y, 2 * q, 2 * q), 90, 90);
        path.lineTo(g.x, g.cy - q);
        // The middle curls use circles left of the box, so the brace's point reaches q outside the
        // box at cy; the right side does the same past r.
        path.arcTo(QRectF(g.x - 2 * q, g.cy - 2 * q, 2 * q, 2 * q), 0, -90);
        path.arcTo(QRectF(g.x - 2 * q, g.cy, 2 * q, 2 * q), 90, -90);
        path.lineTo(g.x, g.b - q);
        path.arcTo(QRectF(g.x, g.b - 2 * q, 2 * q, 2 * q), 180, 90);
    };
    auto right = [&](QPainterPath& path) {
        path.arcTo(QRectF(g.r - 2 * q, g.b - 2 * q, 2 * q, 2 * q), 270, 90);
        path.lineTo(g.r, g.cy + q);
        path.arcTo(QRectF(g.r, g.cy, 2 * q, 2 * q), 180, -90);
        path.arcTo(QRectF(g.r, g.cy - 2 * q, 2 * q, 2 * q), 270, -90);
        path.lineTo(g.r, g.y + q);
        path.arcTo(QRectF(g.r - 2 * q, g.y, 2 * q, 2 * q), 0, 90);
    };
    // Filled between the braces, stroked along them.
    QPainterPath inside;
    // Joining the two braces with a line along the bottom and closing along the top gives one area
    // to fill.
    inside.moveTo(g.x + q, g.y);
    left(inside);
    inside.lineTo(g.r - q, g.b);
    right(inside);
    inside.closeSubpath();
    fillOnly(painter, inside);

    QPainterPath path;
    path.moveTo(g.x + q, g.y);
    left(path);
    // A move instead of a line between the braces keeps the bottom and top edges out of the
    // stroke.
    path.moveTo(g.r - q, g.b);
    right(path);
    strokeOnly(painter, path);
}
