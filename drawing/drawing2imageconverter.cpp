#include "drawing2imageconverter_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>
#include <QtMath>

#include "word/figure/wordthemereader.h"

using namespace DrawingFigure;

namespace {

// The default folder lies in the shared temporary location, where anyone may
// have put a link in its place.
QString defaultBaseFolder()
{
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
    if (!isLink(path))
        return true;
    QFile::remove(path);
    return !isLink(path);
}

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

Drawing2ImageConverter::Private::Private(Drawing2ImageConverter* owner)
    : owner(owner)
    , work_folder(defaultBaseFolder() + QStringLiteral("/images"))
{
}

bool Drawing2ImageConverter::Private::folderIsSafe() const
{
    if (isLink(work_folder))
        return false;
    const QString parent = QFileInfo(work_folder).absolutePath();
    return QDir::cleanPath(parent) != QDir::cleanPath(defaultBaseFolder()) || !isLink(parent);
}

void Drawing2ImageConverter::Private::clearWorkFolder(const QString& folder)
{
    const QString base = folder.isEmpty() ? defaultBaseFolder() : folder;
    const bool shared = QDir::cleanPath(base) == QDir::cleanPath(defaultBaseFolder());
    work_folder = QStringLiteral("%1/images").arg(base);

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
    const QString file = QStringLiteral("%1/i%2.png").arg(work_folder).arg(image_counter);
    ++image_counter;

    QImage image(int(size.width()), int(size.height()), QImage::Format_ARGB32);
    if (image.isNull())
        return QString();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.eraseRect(image.rect());
        for (const DrawingItem& item : items) {
            switch (item.type) {
            case DrawingItemType::Shape:
                drawShape(item, painter);
                break;
            case DrawingItemType::Picture:
                drawPicture(item, painter);
                break;
            case DrawingItemType::Background:
                painter.fillRect(image.rect(), QColor(QStringLiteral("#ffffff")));
                break;
            case DrawingItemType::Media:
                break;
            }
        }
    }
    if (!folderIsSafe() || !image.save(file))
        return QString();
    return file;
}

void Drawing2ImageConverter::Private::drawPicture(const DrawingItem& item, QPainter& painter)
{
    const QString& path = item.picture.path;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QImage source(path);
    if (source.isNull())
        return;

    const RelativeRect& crop = item.picture.src_rect;
    const double width = source.width();
    const double height = source.height();
    const double x = width * crop.left;
    const double y = height * crop.top;
    const QRect cut = QRectF(x, y, width - width * crop.right - x, height - height * crop.bottom - y).toRect();

    // A group scales the rect of its members, not their size.
    const ShapeProperty& property = item.shape_property;
    const QSizeF target = property.rect.size().isEmpty() ? property.size : property.rect.size();
    const QImage scaled = source.copy(cut).scaled(QSize(int(target.width()), int(target.height())),
                                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return;

    const QTransform before = setShapeTransform(painter, property);
    painter.drawImage(property.rect.topLeft(), scaled);
    painter.setTransform(before);
}

void Drawing2ImageConverter::Private::drawShape(const DrawingItem& item, QPainter& painter)
{
    setPainterPen(item, painter);
    setPainterBrush(item, painter);
    const QTransform before = setShapeTransform(painter, item.shape_property);
    drawOutline(item, painter);
    drawShapeText(item, painter);
    painter.setTransform(before);
}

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
    QColor color = item.shape_style.line_color.color.isValid() ? toColor(item.shape_style.line_color)
                                                               : QColor(0, 0, 0, 0);
    if (line.color.color.isValid())
        color = toColor(line.color);
    pen.setColor(color);
    if (line.width >= 0)
        pen.setWidthF(line.width);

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
    // An outline marked as no line is not stroked at all, whatever the style says.
    if (line.no_line)
        pen.setStyle(Qt::NoPen);
    painter.setPen(pen);
}

void Drawing2ImageConverter::Private::setPainterBrush(const DrawingItem& item, QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);

    ShapeFillStyle fill;
    if (item.shape_property.fill_style.fill_type != FillType::NotSet)
        fill = item.shape_property.fill_style;
    else if (item.shape_style.fill.fill_type != FillType::NotSet)
        fill = item.shape_style.fill;
    else
        return;

    switch (fill.fill_type) {
    case FillType::Solid:
        if (fill.color.color.isValid())
            painter.setBrush(QBrush(toColor(fill.color)));
        break;
    case FillType::Gradient: {
        const QRectF& rect = item.shape_property.rect;
        // A gradient without a linear angle (-1) runs left to right.
        double theta = fill.angle < 0 ? 0 : fill.angle;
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
        if (dy == 0) {
            start = rect.topLeft();
            end = QPointF(rect.right(), rect.top());
        } else if (dx == 0) {
            start = rect.topLeft();
            end = QPointF(rect.left(), rect.bottom());
        } else {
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
    return index >= 0 && index < values.size() ? values.at(index) : defaultValue;
}

double Drawing2ImageConverter::Private::percentage(const QString& text)
{
    return WordThemeReader::percentage(text);
}

double Drawing2ImageConverter::Private::angle(const QString& text)
{
    return WordThemeReader::angle(text);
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
    return WordThemeReader::shapeStyleColor2QColor(color);
}

QPolygonF Drawing2ImageConverter::Private::closedPolygon(const QVector<QPointF>& points)
{
    QPolygonF polygon(points);
    if (!points.isEmpty())
        polygon.append(points.first());
    return polygon;
}

QPainterPath Drawing2ImageConverter::Private::linePath(const QVector<QPointF>& points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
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
    path.arcMoveTo(rect, qtAngle);
    return path.currentPosition();
}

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
