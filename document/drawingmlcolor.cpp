/*
 * Resolves a DrawingML colour record in two stages: shade is applied per channel in linear light,
 * then tint, luminance and saturation are applied in HSL. It also converts DrawingML percentage
 * and angle text to fractions and degrees.
 */
#include "drawingmlcolor.h"

#include <QtGlobal>

#include "document/tools.h"

namespace {

double clampUnit(double v)
{
    return qBound(0.0, v, 1.0);
}

} // namespace

QColor DrawingMLColor::resolve(const DrawingFigure::ShapeStyleColor& c)
{
    // With no base colour the channels stay 0, so the transforms start from black.
    double channels[3] = {0, 0, 0};
    if (c.color.isValid()) {
        channels[0] = c.color.red() / 255.0;
        channels[1] = c.color.green() / 255.0;
        channels[2] = c.color.blue() / 255.0;
    }
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        const double linear = Tools::colorShade(Tools::sRGB2scRGB(channels[i]), c.shade);
        rgb[i] = qBound(0, qRound(Tools::scRGB2sRGB(linear) * 255.0), 255);
    }
    const QColor shaded(rgb[0], rgb[1], rgb[2]);
    const double hue = shaded.hslHueF();
    // Transforms can push saturation or lightness past the ends; the nearest
    // valid colour is what Word shows.
    const double saturation = clampUnit(shaded.hslSaturationF() * c.sat_mod + c.sat_off);
    const double lightness = clampUnit(Tools::colorTint(shaded.lightnessF(), c.tint) * c.lum_mod + c.lum_off);
    // Qt gives hue -1 for a grey; passing -1 back keeps the result grey.
    return QColor::fromHslF(hue < 0 ? -1.0 : hue, saturation, lightness, 1.0);
}

double DrawingMLColor::percentage(const QString& text)
{
    if (text.contains(QLatin1Char('%'))) {
        QString number = text;
        number.remove(QLatin1Char('%'));
        // "50%" gives 0.5.
        return number.toDouble() / 100.0;
    }
    // Unmarked values are thousandths of a percent: "50000" gives 0.5.
    return text.toDouble() / 100000.0;
}

double DrawingMLColor::angle(const QString& text)
{
    // "5400000" gives 90 degrees.
    return text.toDouble() / 60000.0;
}
