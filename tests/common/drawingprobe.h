#ifndef DRAWINGPROBE_H
#define DRAWINGPROBE_H

// Helpers for the drawing renderer's tests: shapes built as records the way
// the figure reader fills them, painted through the renderer into its PNG
// file, and probed pixel by pixel.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTemporaryDir>

#include "document/drawingfigure.h"
#include "drawing/drawing2imageconverter.h"

namespace DrawingProbe {

// Every kind by its DrawingML name, in the order of its number.
inline const char* const kindNames[] = {
    "line", "lineInv", "triangle", "rtTriangle", "rect", "diamond", "parallelogram", "trapezoid",
    "nonIsoscelesTrapezoid", "pentagon", "hexagon", "heptagon", "octagon", "decagon", "dodecagon", "star4",
    "star5", "star6", "star7", "star8", "star10", "star12", "star16", "star24", "star32", "roundRect",
    "round1Rect", "round2SameRect", "round2DiagRect", "snipRoundRect", "snip1Rect", "snip2SameRect",
    "snip2DiagRect", "plaque", "ellipse", "teardrop", "homePlate", "chevron", "pieWedge", "pie", "blockArc",
    "donut", "noSmoking", "rightArrow", "leftArrow", "upArrow", "downArrow", "stripedRightArrow",
    "notchedRightArrow", "bentUpArrow", "leftRightArrow", "upDownArrow", "leftUpArrow", "leftRightUpArrow",
    "quadArrow", "leftArrowCallout", "rightArrowCallout", "upArrowCallout", "downArrowCallout",
    "leftRightArrowCallout", "upDownArrowCallout", "quadArrowCallout", "bentArrow", "uturnArrow",
    "circularArrow", "leftCircularArrow", "leftRightCircularArrow", "curvedRightArrow", "curvedLeftArrow",
    "curvedUpArrow", "curvedDownArrow", "swooshArrow", "cube", "can", "lightningBolt", "heart", "sun", "moon",
    "smileyFace", "irregularSeal1", "irregularSeal2", "foldedCorner", "bevel", "frame", "halfFrame", "corner",
    "diagStripe", "chord", "arc", "leftBracket", "rightBracket", "leftBrace", "rightBrace", "bracketPair",
    "bracePair", "straightConnector1", "bentConnector2", "bentConnector3", "bentConnector4", "bentConnector5",
    "curvedConnector2", "curvedConnector3", "curvedConnector4", "curvedConnector5", "callout1", "callout2",
    "callout3", "accentCallout1", "accentCallout2", "accentCallout3", "borderCallout1", "borderCallout2",
    "borderCallout3", "accentBorderCallout1", "accentBorderCallout2", "accentBorderCallout3",
    "wedgeRectCallout", "wedgeRoundRectCallout", "wedgeEllipseCallout", "cloudCallout", "cloud", "ribbon",
    "ribbon2", "ellipseRibbon", "ellipseRibbon2", "leftRightRibbon", "verticalScroll", "horizontalScroll",
    "wave", "doubleWave", "plus", "flowChartProcess", "flowChartDecision", "flowChartInputOutput",
    "flowChartPredefinedProcess", "flowChartInternalStorage", "flowChartDocument", "flowChartMultidocument",
    "flowChartTerminator", "flowChartPreparation", "flowChartManualInput", "flowChartManualOperation",
    "flowChartConnector", "flowChartPunchedCard", "flowChartPunchedTape", "flowChartSummingJunction",
    "flowChartOr", "flowChartCollate", "flowChartSort", "flowChartExtract", "flowChartMerge",
    "flowChartOfflineStorage", "flowChartOnlineStorage", "flowChartMagneticTape", "flowChartMagneticDisk",
    "flowChartMagneticDrum", "flowChartDisplay", "flowChartDelay", "flowChartAlternateProcess",
    "flowChartOffpageConnector", "actionButtonBlank", "actionButtonHome", "actionButtonHelp",
    "actionButtonInformation", "actionButtonForwardNext", "actionButtonBackPrevious", "actionButtonEnd",
    "actionButtonBeginning", "actionButtonReturn", "actionButtonDocument", "actionButtonSound",
    "actionButtonMovie", "gear6", "gear9", "funnel", "mathPlus", "mathMinus", "mathMultiply", "mathDivide",
    "mathEqual", "mathNotEqual", "cornerTabs", "squareTabs", "plaqueTabs", "chartX", "chartStar", "chartPlus",
    "customGeometry"};
inline constexpr int kindCount = int(sizeof(kindNames) / sizeof(kindNames[0]));

// Every shape stands this far from the canvas's top-left corner, so outlines
// that reach outside their rect (leaders, braces, signs) stay on the canvas.
constexpr double margin = 100;

inline DrawingFigure::ShapeStyleColor styleColor(const QColor& color)
{
    DrawingFigure::ShapeStyleColor result;
    result.color = color;
    return result;
}

// A shape of the kind and size, filled with fill (none when invalid) and
// outlined with line at width (no outline when invalid), offset by the margin.
inline DrawingFigure::DrawingItem shape(DrawingFigure::ShapeType type, const QSizeF& size,
                                        const QColor& fill = Qt::red, const QColor& line = QColor(),
                                        double width = 2)
{
    DrawingFigure::DrawingItem item;
    item.type = DrawingFigure::DrawingItemType::Shape;
    DrawingFigure::ShapeProperty& property = item.shape_property;
    property.shape_type = type;
    property.size = size;
    property.rect = QRectF(QPointF(0, 0), size);
    DrawingFigure::ShapeTransform transform;
    transform.offset = QPointF(margin, margin);
    transform.center = QPointF(size.width() / 2, size.height() / 2);
    transform.rotation.is_set = true;
    property.transforms.append(transform);
    if (fill.isValid()) {
        property.fill_style.fill_type = DrawingFigure::FillType::Solid;
        property.fill_style.color = styleColor(fill);
    } else {
        property.fill_style.fill_type = DrawingFigure::FillType::NoFill;
    }
    if (line.isValid())
        property.line_property.color = styleColor(line);
    property.line_property.width = width;
    return item;
}

// The canvas that holds a shape of this size with the margin all round.
inline QSizeF canvasFor(const QSizeF& size)
{
    return QSizeF(size.width() + 2 * margin, size.height() + 2 * margin);
}

// Paints the items through the renderer and reads back the PNG it wrote; a
// null image when it wrote none.
inline QImage render(const QList<DrawingFigure::DrawingItem>& items, const QSizeF& canvas)
{
    QTemporaryDir work;
    if (!work.isValid())
        return QImage();
    Drawing2ImageConverter converter;
    converter.clearWorkFolder(work.path());
    const QString path = converter.makeImage(items, canvas);
    if (path.isEmpty())
        return QImage();
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

inline QImage render(const DrawingFigure::DrawingItem& item)
{
    return render(QList<DrawingFigure::DrawingItem>{item}, canvasFor(item.shape_property.size));
}

// The pixel at a point of the shape's own coordinates.
inline QColor at(const QImage& image, const QPointF& point)
{
    return image.pixelColor(int(point.x() + margin), int(point.y() + margin));
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
            && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

inline bool isWhite(const QColor& color)
{
    return near(color, Qt::white, 2);
}

// How many pixels differ from white.
inline int ink(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixelColor(x, y)))
                ++count;
    return count;
}

// The smallest rectangle of the canvas holding every pixel that is not white.
inline QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

inline QString describe(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

}

#endif // DRAWINGPROBE_H
