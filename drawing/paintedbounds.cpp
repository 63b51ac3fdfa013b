/*
 * Backs PaintedBounds with a paint engine that draws nothing and only widens one rectangle.
 * QPainter reports pen, brush and transform changes through updateState, and the engine keeps
 * them. Each draw call turns its shapes into a path or rectangle, which addPath or add maps by the
 * kept transform and unites into painted. bounds reads that rectangle, and add lets callers unite
 * one of their own.
 */
#include "paintedbounds.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTextItem>

class PaintedBounds::Engine : public QPaintEngine
{
public:
    // Claiming every feature lets QPainter hand its calls straight here instead of emulating them
    // through other calls.
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Accepting begin lets a painter open on the device; there is nothing to set up or flush.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the pen, brush and transform are kept; clipping is ignored, so drawing clipped away
    // still counts.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyPen)
            pen = state.pen();
        if (state.state() & DirtyBrush)
            brush = state.brush();
        if (state.state() & DirtyTransform)
            transform = state.transform();
    }

    void drawPath(const QPainterPath& path) override { addPath(path, true); }

    // A polyline is open and so only stroked; the other modes may also be filled.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0)
            return;
        QPainterPath path(points[0]);
        for (int i = 1; i < count; ++i)
            path.lineTo(points[i]);
        addPath(path, mode != PolylineMode);
    }

    void drawRects(const QRectF* rects, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i)
            path.addRect(rects[i]);
        addPath(path, true);
    }

    // Lines and points enclose nothing, so only the pen counts; a point is a zero-length subpath
    // whose extent is whatever its stroke gives it.
    void drawLines(const QLineF* lines, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(lines[i].p1());
            path.lineTo(lines[i].p2());
        }
        addPath(path, false);
    }

    void drawEllipse(const QRectF& rect) override
    {
        QPainterPath path;
        path.addEllipse(rect);
        addPath(path, true);
    }

    void drawPoints(const QPointF* points, int count) override
    {
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            path.moveTo(points[i]);
            path.lineTo(points[i]);
        }
        addPath(path, false);
    }

    // Pictures count over their whole target rectangle, whatever their pixels hold and whatever
    // the pen or brush.
    void drawPixmap(const QRectF& rect, const QPixmap&, const QRectF&) override { add(transform.mapRect(rect)); }
    void drawImage(const QRectF& rect, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        add(transform.mapRect(rect));
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap&, const QPointF&) override
    {
        add(transform.mapRect(rect));
    }

    // Text is filled with the pen; its box runs from the ascent above the baseline to the descent
    // below it, as wide as the item.
    void drawTextItem(const QPointF& point, const QTextItem& text) override
    {
        if (!visible(pen.brush()))
            return;
        add(transform.mapRect(QRectF(point.x(), point.y() - text.ascent(), text.width(),
                                     text.ascent() + text.descent())));
    }

    // Rectangles of zero width and height are dropped, so bounds stays null until something
    // counts, and the first rectangle that counts starts it.
    void add(const QRectF& rect)
    {
        if (rect.isNull())
            return;
        painted = painted.isNull() ? rect : painted.united(rect);
    }

    QRectF painted;

private:
    // No brush paints nothing; a solid brush paints only when its colour is not fully transparent.
    static bool visible(const QBrush& brush)
    {
        if (brush.style() == Qt::NoBrush)
            return false;
        // A gradient or a pattern may hold any colour: counted as painted.
        return brush.style() != Qt::SolidPattern || brush.color().alpha() > 0;
    }

    // The fill counts the path's own bounds. A cosmetic pen keeps its device width under any
    // transform, so half its width, at least half a pixel, is added after mapping: width 3 widens
    // a mapped 10-wide box to 13. Any other pen is stroked before mapping, so the transform scales
    // it with the path.
    void addPath(const QPainterPath& path, bool fillable)
    {
        if (path.isEmpty())
            return;
        if (fillable && visible(brush))
            add(transform.mapRect(path.boundingRect()));
        if (pen.style() == Qt::NoPen || !visible(pen.brush()))
            return;
        if (pen.isCosmetic()) {
            const double half = qMax(pen.widthF(), 1.0) / 2;
            add(transform.mapRect(path.boundingRect()).adjusted(-half, -half, half, half));
            return;
        }
        // The dashes lie on the solid stroke: it has the same bounds.
        QPen solid = pen;
        solid.setStyle(Qt::SolidLine);
        add(transform.mapRect(QPainterPathStroker(solid).createStroke(path).boundingRect()));
    }

    QPen pen;
    QBrush brush;
    QTransform transform;
};

PaintedBounds::PaintedBounds()
    : engine(new Engine)
{
}

PaintedBounds::~PaintedBounds() = default;

QRectF PaintedBounds::bounds() const
{
    return engine->painted;
}

void PaintedBounds::add(const QRectF& rect)
{
    engine->add(rect);
}

QPaintEngine* PaintedBounds::paintEngine() const
{
    return engine.get();
}

int PaintedBounds::metric(PaintDeviceMetric metric) const
{
    // Text is measured as on an image of the default resolution.
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        // A side of 2^24 pixels leaves room for anything drawn, and the millimetre size matches it
        // at 96 dpi.
        return 1 << 24;
    case PdmWidthMM:
    case PdmHeightMM:
        return int((1 << 24) * 25.4 / 96);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return 0;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    // Any other metric reads as zero.
    return 0;
}
