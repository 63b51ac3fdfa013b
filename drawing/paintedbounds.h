#ifndef PAINTEDBOUNDS_H
#define PAINTEDBOUNDS_H

#include <QPaintDevice>
#include <QRectF>

#include <memory>

// A paint device that paints nothing and keeps the bounding rectangle of
// what would be painted on it: fills, strokes at their full width (joins,
// caps and line ends), text and pictures, in device coordinates. What is
// invisible (no pen, no brush, a transparent colour) adds nothing.
class PaintedBounds : public QPaintDevice
{
public:
    PaintedBounds();
    ~PaintedBounds() override;

    QRectF bounds() const;
    // Adds a rectangle given in device coordinates.
    void add(const QRectF& rect);

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine;
};

#endif // PAINTEDBOUNDS_H
