/*
 * Turns a list of drawing items into a PNG in a work folder. makeImage first paints the items onto
 * a PaintedBounds device to find how far they reach, then sizes a picture to that area, shrinks it
 * when it passes a per-drawing or per-document pixel budget, and paints the items again onto a
 * QImage. paintItems hands each item to drawShape or drawPicture. drawShape sets the pen and
 * brush, applies the item's transform chain through setShapeTransform, and afterwards restores the
 * painter's previous transform. The members measuring, scale, painted_pixels and reported are
 * shared across these calls, so measuring has to be cleared before the real paint and scale set
 * before any pen or picture is sized.
 */
#include "drawing2imageconverter_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>
#include <QtMath>

#include "document/drawingmlcolor.h"
#include "document/picturelimit.h"
#include "document/tools.h"
#include "paintedbounds.h"

#include <cmath>

using namespace DrawingFigure;

namespace {

// The default folder lies in the shared temporary location, where anyone may
// have put a link in its place.
QString defaultBaseFolder()
{
    // With a temporary location T and an application name A, this yields T/ATemp. The Private
    // constructor and clearWorkFolder add /images below it.
    return QStringLiteral("%1/%2Temp")
            .arg(QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                 QCoreApplication::applicationName());
}

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// Takes a link away (never what it points to); false when it stays.
bool dropLink(const QString& path)
{
    // A path that is not a link, including one that does not exist, counts as done.
    if (!isLink(path))
        return true;
    // The result of remove is not used; the path is checked again afterwards, so a failed removal
    // returns false.
    QFile::remove(path);
    return !isLink(path);
}

// Several dash codes share each Qt style, and any code not listed, negative ones included, draws a
// solid line.
Qt::PenStyle penStyleOfDash(int dash)
{
    switch (dash) {
    case 1:
    case 8:
        return Qt::DotLine;
    case 2:
    case 3:
    case 7:
        return Qt::DashLine;
    case 4:
    case 5:
    case 9:
        return Qt::DashDotLine;
    case 6:
    case 10:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

}

// The work folder starts as images under the shared default folder. It is neither created nor
// checked here; clearWorkFolder creates it.
Drawing2ImageConverter::Private::Private(Drawing2ImageConverter* owner)
    : owner(owner)
    , work_folder(defaultBaseFolder() + QStringLiteral("/images"))
{
}

// setPainterPen caps every pen width at this value and reports any line that is wider.
double Drawing2ImageConverter::Private::maxLineWidth()
{
    // The widest line Word draws, 1584 points.
    return Tools::pt2pixel(1584);
}

// Returns false when the work folder itself is a link, or when its parent is the shared default
// folder and that parent is a link; a parent the caller chose is not checked. makeImage calls this
// just before saving, so a link put in place after clearWorkFolder still stops the write.
bool Drawing2ImageConverter::Private::folderIsSafe() const
{
    if (isLink(work_folder))
        return false;
    const QString parent = QFileInfo(work_folder).absolutePath();
    return QDir::cleanPath(parent) != QDir::cleanPath(defaultBaseFolder()) || !isLink(parent);
}

// An empty folder falls back to the shared default, and only there is the base itself checked for
// a link. If a link cannot be removed, the method returns before deleting or creating anything, so
// nothing is written through a link. An existing directory is emptied with removeRecursively, a
// plain file of that name is removed, and then the folder is made afresh.
void Drawing2ImageConverter::Private::clearWorkFolder(const QString& folder)
{
    const QString base = folder.isEmpty() ? defaultBaseFolder() : folder;
    const bool shared = QDir::cleanPath(base) == QDir::cleanPath(defaultBaseFolder());
    work_folder = QStringLiteral("%1/images").arg(base);

    // work_folder is already updated before any early return, so later folderIsSafe calls judge
    // the new path.
    if (shared && !dropLink(base))
        return;
    if (!dropLink(work_folder))
        return;
    if (QFileInfo(work_folder).isDir())
        QDir(work_folder).removeRecursively();
    else if (QFileInfo::exists(work_folder))
        QFile::remove(work_folder);
    QDir().mkpath(work_folder);
}

QString Drawing2ImageConverter::Private::makeImage(const QList<DrawingItem>& items, const QSizeF& size)
{
    if (items.isEmpty())
        return QString();
    // The counter keeps growing across calls, so each drawing gets its own file name until the
    // converter is destroyed.
    const QString file = QStringLiteral("%1/i%2.png").arg(work_folder).arg(image_counter);
    ++image_counter;

    // The picture holds the drawing's box and whatever is painted past it:
    // outlines on the border, line ends, callout leaders and tails.
    QRectF area(0, 0, qMax(0, int(size.width())), qMax(0, int(size.height())));
    {
        // In the measuring pass, paintItems runs on a PaintedBounds device with measuring set.
        // drawPicture then only records rectangles, and report and the background fill do nothing.
        // The empty QRect passed as whole goes unused.
        PaintedBounds measure;
        QPainter painter(&measure);
        measuring = &measure;
        paintItems(items, painter, QRect());
        // Cleared before the real pass, because drawPicture, report and the background case all
        // branch on it.
        measuring = nullptr;
        painter.end();
        QRectF painted = measure.bounds();
        if (painted.isValid()) {
            // Nothing reaches a picture farther than this; a value past it is
            // a broken document, and the cap below shrinks what is left.
            const double reach = 1e6;
            painted = painted.intersected(QRectF(-reach, -reach, 2 * reach, 2 * reach));
            // A zero-size box takes the painted extent alone. Otherwise the box grows to cover
            // that extent, which can move its top-left corner to negative coordinates.
            area = area.isNull() ? painted : area.united(painted);
        }
    }
    // The area is rounded outward to whole pixels. For example, an area from -2.5 to 100.2 gives
    // left -3 and inclusive right 100, a width of 104 pixels.
    const QRect pixels(QPoint(int(std::floor(area.left())), int(std::floor(area.top()))),
                       QPoint(int(std::ceil(area.right())) - 1, int(std::ceil(area.bottom())) - 1));
    // A drawing with no size that paints nothing yields no file.
    if (pixels.width() < 1 || pixels.height() < 1)
        return QString();

    QSize target = pixels.size();
    // scale is shared state: setPainterPen and drawPicture read it to size pens and decoded
    // pictures in picture pixels.
    scale = 1;
    const qint64 wanted = qint64(target.width()) * target.height();
    // Once the document's drawings have used fullSizePixels, every further drawing gets the
    // smaller smallDrawingPixels budget.
    const qint64 allowed = painted_pixels < fullSizePixels ? maxDrawingPixels : smallDrawingPixels;
    if (wanted > allowed) {
        // The square root keeps the aspect ratio. For example, 4000 x 3000 (12,000,000 pixels)
        // against an allowance of 3,000,000 gives scale 0.5 and a 2000 x 1500 picture.
        scale = std::sqrt(double(allowed) / double(wanted));
        // Each side is truncated and kept at one pixel or more, so the cost can end up slightly
        // below the allowance.
        target = QSize(qMax(1, int(target.width() * scale)), qMax(1, int(target.height() * scale)));
        report(Drawing2ImageConverter::tr("A drawing of %1 x %2 pixels is painted at %3 x %4 pixels: %5")
                       .arg(pixels.width()).arg(pixels.height()).arg(target.width()).arg(target.height())
                       .arg(allowed == maxDrawingPixels
                                    ? Drawing2ImageConverter::tr("it is too large.")
                                    : Drawing2ImageConverter::tr("the drawings of the document are too large.")));
    }
    const qint64 cost = qint64(target.width()) * target.height();
    // The document-wide cap counts the pixels actually painted, after any shrinking. A drawing
    // that would pass the cap is dropped rather than shrunk further.
    if (painted_pixels + cost > maxPaintedPixels) {
        report(Drawing2ImageConverter::tr("A drawing is left out: the drawings of the document already hold %1 pixels.")
                       .arg(painted_pixels));
        return QString();
    }
    // The cost is added here, before the image is made, so the count also includes drawings whose
    // image or save later fails.
    painted_pixels += cost;

    // Premultiplied: the painter's fast format; every pixel is opaque.
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    // A QImage that cannot be allocated is null, and the drawing is then left out without a
    // report.
    if (image.isNull())
        return QString();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // eraseRect fills with the painter's background brush, which is white by default, so every
        // pixel starts opaque.
        painter.eraseRect(image.rect());
        // Scaling comes before translating. Points are first shifted so that pixels.topLeft lands
        // at the origin, then scaled, which matches a target of pixels.size() times scale.
        painter.scale(scale, scale);
        painter.translate(-pixels.left(), -pixels.top());
        paintItems(items, painter, image.rect());
    }
    // The folder is checked again just before writing. An unsafe folder or a failed save returns
    // an empty string.
    if (!folderIsSafe() || !image.save(file))
        return QString();
    return file;
}

// Items are drawn in list order, so later items cover earlier ones. whole is the image rect in
// device pixels.
void Drawing2ImageConverter::Private::paintItems(const QList<DrawingItem>& items, QPainter& painter,
                                                 const QRect& whole)
{
    for (const DrawingItem& item : items) {
        switch (item.type) {
        case DrawingItemType::Shape:
            drawShape(item, painter);
            break;
        case DrawingItemType::Picture:
            drawPicture(item, painter);
            break;
        case DrawingItemType::Background:
            // The whole picture, wherever the drawing lies in it.
            if (measuring)
                break;
            painter.save();
            // resetTransform makes whole cover the entire image, whatever scale and offset
            // makeImage set. save and restore bring those back for the items that follow.
            painter.resetTransform();
            painter.fillRect(whole, QColor(QStringLiteral("#ffffff")));
            painter.restore();
            break;
        // Media items paint nothing and add nothing to the measured extent.
        case DrawingItemType::Media:
            break;
        }
    }
}

void Drawing2ImageConverter::Private::report(const QString& message)
{
    // Said once per document, and only while painting, not while measuring.
    if (measuring || reported.contains(message))
        return;
    // Messages are keyed by their whole text, so messages that differ only in their numbers are
    // each reported.
    reported.insert(message);
    emit owner->messageReported(Document::ReportLevel::Warning, message);
}

void Drawing2ImageConverter::Private::drawPicture(const DrawingItem& item, QPainter& painter)
{
    const QString& path = item.picture.path;
    // A missing path or file draws nothing and reports nothing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;

    // A group scales the rect of its members, not their size.
    const ShapeProperty& property = item.shape_property;
    // An empty rect size falls back to the property's size.
    const QSizeF target = property.rect.size().isEmpty() ? property.size : property.rect.size();
    const QRectF place(property.rect.topLeft(), target);
    // While measuring, only the transformed placement rect is recorded; the file is never decoded.
    if (measuring) {
        const QTransform before = setShapeTransform(painter, property);
        measuring->add(painter.transform().mapRect(place));
        painter.setTransform(before);
        return;
    }

    // Decoded no larger than it is shown, and never past the picture bound.
    const RelativeRect& crop = item.picture.src_rect;
    // The size in picture pixels at which the picture is shown, at least 1 x 1.
    const QSize shown(qMax(1, int(target.width() * scale)), qMax(1, int(target.height() * scale)));
    QImageReader reader(path);
    // Cropped and fitted as Word shows it: turned as its orientation says.
    const QSize declared = PictureLimit::shownSize(reader);
    const double kept_x = 1 - crop.left - crop.right;
    const double kept_y = 1 - crop.top - crop.bottom;
    if (declared.isValid() && kept_x > 0.01 && kept_y > 0.01) {
        // The decoding size is the shown size divided by the kept fraction, capped at the declared
        // size. For example, shown 200 wide with 0.2 cropped off each side (kept 0.6) needs
        // ceil(333.3) = 334 pixels.
        const QSize needed(qMin(declared.width(), int(std::ceil(shown.width() / kept_x))),
                           qMin(declared.height(), int(std::ceil(shown.height() / kept_y))));
        // A scaled size is requested only when both sides shrink. Crops that keep 0.01 or less,
        // and pictures with no declared size, are read without one.
        if (needed.width() < declared.width() && needed.height() < declared.height())
            reader.setScaledSize(needed);
    }
    QString why;
    const QImage source = PictureLimit::read(reader, &why);
    if (source.isNull()) {
        // A failure is reported only when the declared size itself is one PictureLimit does not
        // decode; other read failures drop the picture silently.
        if (declared.isValid() && !PictureLimit::decodable(declared))
            report(Drawing2ImageConverter::tr("A picture in a drawing is left out: %1 (%2)")
                           .arg(QFileInfo(path).fileName(), why));
        return;
    }
    decoded_pixels += qint64(source.width()) * source.height();

    const double width = source.width();
    const double height = source.height();
    const double x = width * crop.left;
    const double y = height * crop.top;
    // The crop fractions apply to the decoded picture. For example, width 1000 with left 0.1 and
    // right 0.2 gives x 100 and a cut width of 1000 - 200 - 100 = 700.
    const QRect cut = QRectF(x, y, width - width * crop.right - x, height - height * crop.bottom - y).toRect();
    // The aspect ratio is ignored, so the cut fills the shown size exactly.
    const QImage scaled = source.copy(cut).scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return;

    const QTransform before = setShapeTransform(painter, property);
    // At scale 1 the picture is drawn at its pixel size from the top-left corner. Otherwise it is
    // drawn into place, and the painter's scale maps place back onto exactly the shown pixels.
    if (scale == 1)
        painter.drawImage(place.topLeft(), scaled);
    else
        painter.drawImage(place, scaled);
    painter.setTransform(before);
}

// The pen and brush are set before the transform. The previous transform is restored afterwards,
// so the next item starts from makeImage's scale and offset.
void Drawing2ImageConverter::Private::drawShape(const DrawingItem& item, QPainter& painter)
{
    setPainterPen(item, painter);
    setPainterBrush(item, painter);
    const QTransform before = setShapeTransform(painter, item.shape_property);
    drawOutline(item, painter);
    drawShapeText(item, painter);
    painter.setTransform(before);
}

// Applies each level in list order on top of the current transform: shift by offset, mirror and
// rotate about center, then shift by minus child_offset. Mirroring exactly one axis reverses the
// sense of rotation, so the angle is negated then. The transform from before the change is
// returned for the caller to restore.
QTransform Drawing2ImageConverter::Private::setShapeTransform(QPainter& painter, const ShapeProperty& property)
{
    const QTransform before = painter.transform();
    QTransform transform = before;
    for (const ShapeTransform& level : property.transforms) {
        transform.translate(level.offset.x(), level.offset.y());
        transform.translate(level.center.x(), level.center.y());
        if (level.flip_h)
            transform.scale(-1, 1);
        if (level.flip_v)
            transform.scale(1, -1);
        transform.rotate(level.flip_h == level.flip_v ? level.rotation.value : -level.rotation.value);
        transform.translate(-level.center.x(), -level.center.y());
        transform.translate(-level.child_offset.x(), -level.child_offset.y());
    }
    painter.setTransform(transform);
    return before;
}

void Drawing2ImageConverter::Private::setPainterPen(const DrawingItem& item, QPainter& painter)
{
    const LineProperty& line = item.shape_property.line_property;
    QPen pen;
    // The color comes from the shape style, or is fully transparent if the style has none; the
    // line's own valid color wins over both.
    QColor color = item.shape_style.line_color.color.isValid() ? toColor(item.shape_style.line_color)
                                                               : QColor(0, 0, 0, 0);
    if (line.color.color.isValid())
        color = toColor(line.color);
    pen.setColor(color);
    // A negative width keeps the pen's default width.
    if (line.width >= 0)
        pen.setWidthF(qMin(line.width, maxLineWidth()));
    if (line.width > maxLineWidth())
        report(Drawing2ImageConverter::tr("A line of a drawing is wider than Word draws one; it is drawn %1 pixels wide.")
                       .arg(qRound(maxLineWidth())));

    // Cap code 0 gives a round cap, 1 a square cap and any other value a flat cap. Join code 0
    // gives a round join, 2 a miter join and any other value a bevel join.
    if (line.cap == 0)
        pen.setCapStyle(Qt::RoundCap);
    else if (line.cap == 1)
        pen.setCapStyle(Qt::SquareCap);
    else
        pen.setCapStyle(Qt::FlatCap);

    if (line.join == 0)
        pen.setJoinStyle(Qt::RoundJoin);
    else if (line.join == 2)
        pen.setJoinStyle(Qt::MiterJoin);
    else
        pen.setJoinStyle(Qt::BevelJoin);

    pen.setStyle(penStyleOfDash(line.dash));
    // A line thinner than a pixel of the picture is drawn a pixel wide, as
    // Word shows it; its dashes, measured in line widths, are then pixels
    // too rather than specks by the million.
    if (pen.widthF() > 0 && pen.widthF() * scale < 1)
        pen.setWidthF(0);
    // An outline marked as no line is not stroked at all, whatever the style says.
    if (line.no_line)
        pen.setStyle(Qt::NoPen);
    painter.setPen(pen);
}

void Drawing2ImageConverter::Private::setPainterBrush(const DrawingItem& item, QPainter& painter)
{
    // The brush is reset first, so an item without a fill never inherits the previous item's
    // brush.
    painter.setBrush(Qt::NoBrush);

    ShapeFillStyle fill;
    // The shape's own fill wins over the style's fill; when neither is set, the brush stays empty.
    if (item.shape_property.fill_style.fill_type != FillType::NotSet)
        fill = item.shape_property.fill_style;
    else if (item.shape_style.fill.fill_type != FillType::NotSet)
        fill = item.shape_style.fill;
    else
        return;

    switch (fill.fill_type) {
    case FillType::Solid:
        // A solid fill with an invalid color also leaves the brush empty.
        if (fill.color.color.isValid())
            painter.setBrush(QBrush(toColor(fill.color)));
        break;
    case FillType::Gradient: {
        const QRectF& rect = item.shape_property.rect;
        // A gradient without a linear angle (-1) runs left to right.
        double theta = fill.angle < 0 ? 0 : fill.angle;
        // A gradient that does not turn with the shape adjusts its angle by each level's rotation:
        // added when the level mirrors horizontally, added plus 180 when it mirrors only
        // vertically, and subtracted otherwise.
        if (!fill.rotate_with_shape) {
            for (const ShapeTransform& level : item.shape_property.transforms) {
                if (level.flip_h)
                    theta += level.rotation.value;
                else if (level.flip_v)
                    theta += level.rotation.value + 180;
                else
                    theta -= level.rotation.value;
            }
        }
        const double dx = qCos(qDegreesToRadians(theta));
        const double dy = qSin(qDegreesToRadians(theta));
        QPointF start;
        QPointF end;
        // With no vertical component the gradient runs along the top edge; with no horizontal
        // component it runs down the left edge.
        if (dy == 0) {
            start = rect.topLeft();
            end = QPointF(rect.right(), rect.top());
        } else if (dx == 0) {
            start = rect.topLeft();
            end = QPointF(rect.left(), rect.bottom());
        } else {
            // Otherwise the vector is sized to span the rect along the direction and is centred on
            // the rect. For example, a 100 x 50 rect at 45 degrees has a width/height ratio of 2,
            // which is not below 1, so t = 50 / dy ≈ 70.7 and the vector is about (50, 50).
            const double t = qAbs(rect.width() / rect.height()) < qAbs(dx / dy) ? rect.width() / dx
                                                                                : rect.height() / dy;
            const QPointF v(qAbs(t) * dx, qAbs(t) * dy);
            start = rect.center() - v / 2;
            end = start + v;
        }
        QLinearGradient gradient(start, end);
        for (const GradientStop& stop : fill.gradient_stops)
            gradient.setColorAt(stop.position, toColor(stop.color));
        painter.setBrush(QBrush(gradient));
        break;
    }
    case FillType::NoFill:
    case FillType::NotSet:
        break;
    }
}

QString Drawing2ImageConverter::Private::getAdjustValue(const QStringList& values, int index,
                                                        const QString& defaultValue)
{
    // Any index outside values, including a negative one, gives defaultValue.
    return index >= 0 && index < values.size() ? values.at(index) : defaultValue;
}

double Drawing2ImageConverter::Private::percentage(const QString& text)
{
    return DrawingMLColor::percentage(text);
}

double Drawing2ImageConverter::Private::angle(const QString& text)
{
    return DrawingMLColor::angle(text);
}

double Drawing2ImageConverter::Private::adjustPercentage(const DrawingItem& item, int index,
                                                         const QString& defaultValue)
{
    return percentage(getAdjustValue(item.shape_property.adjust_values, index, defaultValue));
}

double Drawing2ImageConverter::Private::adjustAngle(const DrawingItem& item, int index,
                                                    const QString& defaultValue)
{
    return angle(getAdjustValue(item.shape_property.adjust_values, index, defaultValue));
}

QColor Drawing2ImageConverter::Private::toColor(const ShapeStyleColor& color)
{
    return DrawingMLColor::resolve(color);
}

QPolygonF Drawing2ImageConverter::Private::closedPolygon(const QVector<QPointF>& points)
{
    // Repeats the first point at the end; an empty list stays empty.
    QPolygonF polygon(points);
    if (!points.isEmpty())
        polygon.append(points.first());
    return polygon;
}

QPainterPath Drawing2ImageConverter::Private::linePath(const QVector<QPointF>& points)
{
    QPainterPath path;
    // Odd-even fill, so overlapping parts of a self-crossing outline are left as holes.
    path.setFillRule(Qt::OddEvenFill);
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    // The final lineTo back to the first point closes the outline without closeSubpath.
    path.lineTo(points.first());
    return path;
}

void Drawing2ImageConverter::Private::drawOddEvenPolygon(QPainter& painter, const QVector<QPointF>& points)
{
    painter.drawPolygon(closedPolygon(points), Qt::OddEvenFill);
}

QPointF Drawing2ImageConverter::Private::pointOnEllipse(const QRectF& rect, double qtAngle)
{
    QPainterPath path;
    // Places the current point on the ellipse inscribed in rect at qtAngle, which is measured in
    // degrees counter-clockwise from three o'clock.
    path.arcMoveTo(rect, qtAngle);
    return path.currentPosition();
}

// Private keeps a pointer back to this object so that report can emit messageReported.
Drawing2ImageConverter::Drawing2ImageConverter(QObject* parent)
    : QObject(parent)
    , d(new Private(this))
{
}

Drawing2ImageConverter::~Drawing2ImageConverter() = default;

void Drawing2ImageConverter::clearWorkFolder(const QString& folder)
{
    d->clearWorkFolder(folder);
}

QString Drawing2ImageConverter::makeImage(const QList<DrawingFigure::DrawingItem>& items, const QSizeF& size)
{
    return d->makeImage(items, size);
}
