/*
 * Draws connectors, custom-geometry paths and the marks at line ends. drawShapeLine and
 * drawShapeCustom pass their end points through the list form of drawShapeLineEnd. That form draws
 * the head and tail marks at the true ends, then moves those ends back along the line, so the
 * stroke stops short of each mark. drawShapeCurve does the same with end directions it works out
 * itself, moving its ends through shortonLinePoint. Every mark is drawn by the angle form, which
 * restores the painter's pen and brush afterwards.
 */
#include "drawing2imageconverter_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "document/tools.h"

using namespace DrawingFigure;

// Builds the polyline's points for the kind, then has drawShapeLineEnd draw the end marks and move
// the ends in before the polyline is stroked. The dispatch table passes 2 for straight lines,
// which falls to the default single diagonal.
void Drawing2ImageConverter::Private::drawShapeLine(const DrawingItem& item, QPainter& painter, unsigned kind)
{
    const QRectF& rect = item.shape_property.rect;
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const double r = x + w;
    const double b = y + h;

    // Every kind but 1 starts at the rect's top-left corner and ends at its bottom-right corner.
    QVector<QPointF> points{QPointF(x, y)};
    switch (kind) {
    case 1:
        // The other diagonal, from the bottom left up.
        points = {QPointF(x, b), QPointF(r, y)};
        break;
    case 6: {
        // Three legs: across at the first value, down at the second, across
        // again at the third.
        const double x1 = x + w * adjustPercentage(item, 0, QStringLiteral("50%"));
        const double y2 = y + h * adjustPercentage(item, 1, QStringLiteral("50%"));
        const double x3 = x + w * adjustPercentage(item, 2, QStringLiteral("50%"));
        points << QPointF(x1, y) << QPointF(x1, y2) << QPointF(x3, y2) << QPointF(x3, b) << QPointF(r, b);
        break;
    }
    // One bend: along the top edge, then down the right side.
    case 3:
        points << QPointF(r, y) << QPointF(r, b);
        break;
    // Only exactly one adjust value moves the bend; with none, or with several, it stays at the
    // middle. For w = 200 and a value that percentage reads as 0.25, the vertical leg stands at x
    // + 50.
    case 4: {
        const QStringList& values = item.shape_property.adjust_values;
        const double m = values.size() == 1 ? x + w * percentage(values.first()) : x + w / 2;
        points << QPointF(m, y) << QPointF(m, b) << QPointF(r, b);
        break;
    }
    // Across to half the width, down to half the height, across to the right edge, then down to
    // the end.
    case 5:
        points << QPointF(x + w / 2, y) << QPointF(x + w / 2, y + h / 2) << QPointF(r, y + h / 2)
               << QPointF(r, b);
        break;
    default:
        points << QPointF(r, b);
        break;
    }
    // This must come before drawPolyline: it shortens points in place, so the polyline is drawn
    // from the moved ends over the marks already drawn.
    drawShapeLineEnd(painter, points, item.shape_property.line_property);
    painter.drawPolyline(points.constData(), points.size());
}

// Curved connectors: kind 0 is a single bend, and each later kind adds a turn placed by the adjust
// values a0 to a2. The end directions are worked out first because both the shortening and the
// marks need them. The curve is then built from the shortened ends, while the marks are drawn at
// the original start and end.
void Drawing2ImageConverter::Private::drawShapeCurve(const DrawingItem& item, QPainter& painter, int kind)
{
    const QRectF& rect = item.shape_property.rect;
    const LineProperty& line = item.shape_property.line_property;
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    const double r = x + w;
    const double b = y + h;
    const double a0 = adjustPercentage(item, 0, QStringLiteral("50%"));
    const double a1 = adjustPercentage(item, 1, QStringLiteral("50%"));
    const double a2 = adjustPercentage(item, 2, QStringLiteral("50%"));
    const QPointF start(x, y);
    const QPointF end(r, b);

    // End directions, tilted a little off the curve's tangent at its ends.
    double head_angle = 0;
    double tail_angle = 0;
    // The middle points of each kind.
    const double m = x + a0 * (w == 0 ? 1e-12 : w);
    const double c = y + h / 2;
    const QPointF corner(x + a0 * w, y + a1 * h);
    const double q = (y + corner.y()) / 2;
    const double p = (r + corner.x()) / 2;
    const double x1 = x + a0 * w;
    // When |a1| exceeds 1 the middle height is pushed 30 % further out: a1 = 1.5 with h = 100 puts
    // y1 at y + 195.
    const double y1 = y + a1 * h * (qAbs(a1) > 1 ? 1.3 : 1.0);
    const double x2 = x + a2 * w;
    const double q1 = (y + y1) / 2;
    const double q3 = (b + y1) / 2;
    switch (kind) {
    case 0:
        // Each angle points outward from its end, hence the added pi; dividing one component by 10
        // bends the angle toward the curve's first leg. For start (0, 0) and end (100, 100),
        // head_angle is atan2(10, 100) + pi, about 3.24 radians: to the left and slightly up.
        head_angle = qAtan2((b - y) / 10, r - x) + M_PI;
        tail_angle = qAtan2(y - b, (x - r) / 10) + M_PI;
        break;
    case 1:
        head_angle = qAtan2((c - y) / 10, m - x) + M_PI;
        tail_angle = qAtan2((c - b) / 10, m - r) + M_PI;
        break;
    case 2:
        head_angle = qAtan2((q - y) / 10, corner.x() - x) + M_PI;
        tail_angle = qAtan2(corner.y() - b, (p - r) / 10) + M_PI;
        break;
    default:
        head_angle = qAtan2((q1 - y) / 10, x1 - x) + M_PI;
        tail_angle = qAtan2((q3 - b) / 10, x2 - r) + M_PI;
        break;
    }

    // The curve stops short of its ends where they carry a decoration.
    const double shortening = qMax(0.0, line.width) * shorteningFactor(line);
    // head_angle + pi points back along the curve, so the start moves inward by the shortening.
    const QPointF s = line.head_end != LineEndType::none
            ? shortonLinePoint(start, head_angle + M_PI, shortening) : start;
    const QPointF e = line.tail_end != LineEndType::none
            ? shortonLinePoint(end, tail_angle + M_PI, shortening) : end;

    QPainterPath path;
    path.moveTo(s);
    switch (kind) {
    case 0:
        path.cubicTo(QPointF(e.x(), s.y()), e, e);
        break;
    case 1:
        path.cubicTo(QPointF(m, y), QPointF(m, c), QPointF(m, c));
        path.cubicTo(QPointF(m, c), QPointF(m, e.y()), e);
        break;
    case 2:
        path.cubicTo(QPointF(corner.x(), y), QPointF(corner.x(), q), QPointF(corner.x(), q));
        path.cubicTo(corner, QPointF(p, corner.y()), QPointF(p, corner.y()));
        path.cubicTo(QPointF(e.x(), corner.y()), e, e);
        break;
    default:
        path.cubicTo(QPointF(x1, y), QPointF(x1, q1), QPointF(x1, q1));
        path.cubicTo(QPointF(x1, y1), QPointF((x1 + x2) / 2, y1), QPointF((x1 + x2) / 2, y1));
        path.cubicTo(QPointF(x2, y1), QPointF(x2, q3), QPointF(x2, q3));
        path.cubicTo(QPointF(x2, e.y()), e, e);
        break;
    }
    // A connector is a line: never filled.
    const QBrush brush = painter.brush();
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setBrush(brush);

    const double pen_width = painter.pen().widthF();
    // The marks go at the unshortened ends, so their tips sit where the connector was meant to
    // end.
    drawShapeLineEnd(painter, start, head_angle, line.head_end, pen_width);
    drawShapeLineEnd(painter, end, tail_angle, line.tail_end, pen_width);
}

namespace {

// A DrawingML arc: on the ellipse of radii (wr, hr) through the current
// point, which sits at the visual angle start (degrees clockwise from the x
// axis), turning by swing degrees.
void addArcTo(QPainterPath& path, double wr, double hr, double start, double swing)
{
    // A zero or negative radius adds nothing and leaves the current point where it was.
    if (wr <= 0 || hr <= 0)
        return;
    // Visual angles on the ellipse become parametric ones.
    auto parametric = [wr, hr](double degrees) {
        const double radians = qDegreesToRadians(degrees);
        // For wr = 2 and hr = 1, a visual 45 degrees becomes atan2(2 × 0.707, 0.707), about 63.4
        // degrees.
        return qAtan2(wr * qSin(radians), hr * qCos(radians));
    };
    const double ts = parametric(start);
    double sweep = 0;
    // Whole turns are kept apart because parametric angles wrap. A swing of 360 leaves no
    // remainder and becomes exactly 2 pi; a swing of 450 becomes one turn plus the parametric
    // difference for the remaining 90 degrees.
    if (swing != 0) {
        const double turns = std::floor(qAbs(swing) / 360);
        const double remainder = qAbs(swing) - turns * 360;
        double part = 0;
        if (remainder > 0) {
            part = parametric(start + swing) - ts;
            if (swing > 0) {
                // The partial sweep is moved into (0, 2 pi] for a positive swing and into [-2 pi,
                // 0) for a negative one, so it turns the same way as swing.
                while (part <= 0)
                    part += 2 * M_PI;
            } else {
                while (part >= 0)
                    part -= 2 * M_PI;
            }
        }
        sweep = part + (swing > 0 ? 1 : -1) * turns * 2 * M_PI;
    }
    const QPointF current = path.currentPosition();
    // The centre is found backward from the current point, which this treats as lying on the
    // ellipse at ts.
    const QPointF centre = current - QPointF(wr * qCos(ts), hr * qSin(ts));
    const QRectF ellipse(centre.x() - wr, centre.y() - hr, 2 * wr, 2 * hr);
    // The painter turns counter-clockwise on the page with its y axis up.
    path.arcTo(ellipse, -qRadiansToDegrees(ts), -qRadiansToDegrees(sweep));
}

}

// Each command's points are scaled from its own path_size onto the rect and offset from its
// top-left corner. The first and last commands are shifted whole by as far as drawShapeLineEnd
// moves the ends, so the path stops short of its marks.
void Drawing2ImageConverter::Private::drawShapeCustom(const DrawingItem& item, QPainter& painter)
{
    const ShapeProperty& property = item.shape_property;
    const QList<CustomGeometoryPathItem>& commands = property.paths;
    const QPointF origin = property.rect.topLeft();

    // The count is kept in qint64 so a huge total cannot wrap an int before the limit test; over
    // the limit, the whole shape is reported and skipped.
    qint64 points = 0;
    for (const CustomGeometoryPathItem& command : commands)
        points += command.points.size();
    if (points > maxPathPoints) {
        report(Drawing2ImageConverter::tr("A shape of %1 points is left out; a drawing may have %2.")
                       .arg(points).arg(maxPathPoints));
        return;
    }

    // A path with its own coordinate space is scaled onto the shape's rect.
    auto place = [&](const CustomGeometoryPathItem& command, const QPointF& point) {
        // A zero or negative path_size leaves that axis unscaled. A path_size width of 1000 on a
        // rect 200 wide gives sx = 0.2, so a point at x = 500 lands 100 right of the origin.
        const double sx = command.path_size.width() > 0 ? property.rect.width() / command.path_size.width() : 1;
        const double sy = command.path_size.height() > 0 ? property.rect.height() / command.path_size.height() : 1;
        return origin + QPointF(point.x() * sx, point.y() * sy);
    };
    // The point count each command code must carry, matching the switch below: one point to move
    // or draw a line, three for a cubic and two for a quadratic; arcs and closes take none.
    auto expected = [](int command) {
        switch (command) {
        case 0:
        case 1:
            return 1;
        case 2:
            return 3;
        case 4:
            return 2;
        default:
            return 0;
        }
    };

    // The ends are found from the first two and the last two commands.
    QPointF head_offset;
    QPointF tail_offset;
    if (commands.size() >= 2) {
        QVector<QPointF> probes;
        // With two commands the indices repeat as 0, 1, 0, 1, so the head points from command 1
        // toward command 0 and the tail from command 0 toward command 1. Only commands of the
        // expected size add a probe, so an arc or a close at either end adds none.
        for (int index : {0, 1, commands.size() - 2, commands.size() - 1}) {
            const CustomGeometoryPathItem& command = commands.at(index);
            const int count = expected(command.command);
            if (count > 0 && command.points.size() == count)
                probes.append(place(command, command.points.last()));
        }
        if (probes.size() >= 2) {
            // A copy is shortened so that the probes keep their places, and the difference gives
            // each end's offset; the marks themselves are drawn by this call.
            QVector<QPointF> shortened = probes;
            drawShapeLineEnd(painter, shortened, property.line_property);
            head_offset = shortened.first() - probes.first();
            tail_offset = shortened.last() - probes.last();
        }
    }

    QPainterPath path;
    for (int i = 0; i < commands.size(); ++i) {
        const CustomGeometoryPathItem& command = commands.at(i);
        QPointF offset;
        // The offset moves every point of the first and last commands, control points included;
        // with a single command, both offsets apply to it.
        if (i == 0)
            offset += head_offset;
        if (i == commands.size() - 1)
            offset += tail_offset;
        QVector<QPointF> points;
        for (const QPointF& point : command.points)
            points.append(place(command, point) + offset);
        // A command with the wrong number of points is skipped, and the next command continues
        // from the path's current point.
        if (points.size() != expected(command.command))
            continue;
        switch (command.command) {
        case 0:
            path.moveTo(points.at(0));
            break;
        case 1:
            path.lineTo(points.at(0));
            break;
        case 2:
            path.cubicTo(points.at(0), points.at(1), points.at(2));
            break;
        case 3: {
            // Radii scale by the same factors that place uses for points; arcs carry no points, so
            // the end offsets never move them.
            const double sx = command.path_size.width() > 0 ? property.rect.width() / command.path_size.width() : 1;
            const double sy = command.path_size.height() > 0 ? property.rect.height() / command.path_size.height() : 1;
            addArcTo(path, command.arc_width_radius * sx, command.arc_height_radius * sy,
                     command.arc_start_angle, command.arc_swing_angle);
            break;
        }
        case 4:
            path.quadTo(points.at(0), points.at(1));
            break;
        case 5:
            path.closeSubpath();
            break;
        default:
            break;
        }
    }
    // One drawPath for the whole geometry, so the painter's brush fills it, unlike the connectors.
    painter.drawPath(path);
}

// Draws both end marks, each pointing away from its neighbouring point, then moves each decorated
// end toward that neighbour by the shortening. The caller must draw its line afterwards, from the
// changed points.
void Drawing2ImageConverter::Private::drawShapeLineEnd(QPainter& painter, QVector<QPointF>& points,
                                                       const LineProperty& line)
{
    // Without a second point an end has no direction: no ends then.
    if (points.size() < 2)
        return;
    const int last = points.size() - 1;
    const double pen_width = painter.pen().widthF();
    drawShapeLineEnd(painter, points.at(0), points.at(1), line.head_end, pen_width);
    drawShapeLineEnd(painter, points.at(last), points.at(last - 1), line.tail_end, pen_width);

    const double shortening = qMax(0.0, line.width) * shorteningFactor(line);
    if (line.head_end != LineEndType::none)
        points[0] = shortonLinePoint(points.at(0), points.at(1), shortening);
    if (line.tail_end != LineEndType::none)
        points[last] = shortonLinePoint(points.at(last), points.at(last - 1), shortening);
}

void Drawing2ImageConverter::Private::drawShapeLineEnd(QPainter& painter, const QPointF& point,
                                                       const QPointF& from, LineEndType type, double penWidth)
{
    // The angle runs from from to point, so the mark points outward past point.
    drawShapeLineEnd(painter, point, qAtan2(point.y() - from.y(), point.x() - from.x()), type, penWidth);
}

// Draws one mark with its tip at point, facing along angle. The brush takes the pen's colour, so
// closed marks come out solid. length grows by 1.5 for each unit of pen width above 1: a 3-wide
// pen adds 3 to the 10-point base.
void Drawing2ImageConverter::Private::drawShapeLineEnd(QPainter& painter, const QPointF& point, double angle,
                                                       LineEndType type, double penWidth)
{
    // An outline drawn with no pen has no ends either.
    if (type == LineEndType::none || painter.pen().style() == Qt::NoPen)
        return;

    const QPen saved_pen = painter.pen();
    const QBrush saved_brush = painter.brush();
    painter.setBrush(QBrush(saved_pen.color()));

    const QPointF d(qCos(angle), qSin(angle));
    const QPointF n(-qSin(angle), qCos(angle));
    const double length = Tools::pt2pixel(10) + 1.5 * qMax(penWidth - 1, 0.0);
    const double half = length / 2;
    const double radius = qMax(penWidth, Tools::pt2pixel(4));

    QPen pen = saved_pen;
    switch (type) {
    // An open V of two strokes meeting at point, with round caps and joins.
    case LineEndType::arrow: {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const QPointF points[] = {point - length * d + half * n, point, point - length * d - half * n};
        painter.drawPolyline(points, 3);
        break;
    }
    // A head with a notch at 45 % of the length, outlined with a 1-wide pen whatever the line's
    // width.
    case LineEndType::stealth: {
        pen.setWidthF(1);
        painter.setPen(pen);
        drawOddEvenPolygon(painter, {point, point - 0.8 * length * d + 0.8 * half * n, point - 0.45 * length * d,
                                     point - 0.8 * length * d - 0.8 * half * n});
        break;
    }
    // A square turned with the line: its corners lie at radius from point, along the line's
    // direction and at right angles to it.
    case LineEndType::diamond: {
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        QVector<QPointF> corners;
        for (int k = 0; k < 4; ++k) {
            const double a = angle + k * M_PI / 2;
            corners.append(point + radius * QPointF(qCos(a), qSin(a)));
        }
        drawOddEvenPolygon(painter, corners);
        break;
    }
    case LineEndType::oval:
        painter.drawEllipse(point, radius, radius);
        break;
    // Any other type falls through to the filled triangle, whose base lies 80 % of length behind
    // point.
    case LineEndType::triangle:
    default: {
        pen.setWidthF(1);
        painter.setPen(pen);
        drawOddEvenPolygon(painter, {point, point - 0.8 * length * d + 0.8 * half * n,
                                     point - 0.8 * length * d - 0.8 * half * n});
        break;
    }
    }

    painter.setBrush(saved_brush);
    painter.setPen(saved_pen);
}

// Moves distance along angle; a negative distance moves the opposite way.
QPointF Drawing2ImageConverter::Private::shortonLinePoint(const QPointF& point, double angle, double distance)
{
    return point + distance * QPointF(qCos(angle), qSin(angle));
}

// (0, 0) towards (10, 0) by 3.2 gives (3.2, 0). If the two points coincide, atan2(0, 0) is 0 and
// the move goes along +x.
QPointF Drawing2ImageConverter::Private::shortonLinePoint(const QPointF& point, const QPointF& towards,
                                                          double distance)
{
    return shortonLinePoint(point, qAtan2(towards.y() - point.y(), towards.x() - point.x()), distance);
}

// Caps 0 and 1 pull each end back by 1.6 times the line width; any other cap pulls it back by the
// width once.
double Drawing2ImageConverter::Private::shorteningFactor(const LineProperty& line)
{
    return line.cap == 0 || line.cap == 1 ? 1.6 : 1.0;
}
