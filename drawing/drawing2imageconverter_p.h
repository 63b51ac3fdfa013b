/*
 * Declares the private side of Drawing2ImageConverter, one class that holds the converter's state
 * and its drawing routines. Most routines take a DrawingItem and a QPainter whose pen and brush
 * are already set, and draw the item's outline, text, line or picture into it. Outline routines
 * scale adjust values, read by position with a default text, against the item's rect. The fields
 * at the end hold state shared between the routines: the work folder and image counter, the scale
 * of the drawing in hand, two pixel totals kept in qint64 like the static bounds, and the set of
 * warnings already reported.
 */
#ifndef DRAWING2IMAGECONVERTER_P_H
#define DRAWING2IMAGECONVERTER_P_H

// The drawing code of Drawing2ImageConverter, spread over one file per
// concern: the core (folder, pipeline, pen, brush, dispatch), text, lines,
// and the outline families (basic, symbols, arrows, callouts, flowchart).

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVector>

#include "drawing2imageconverter.h"

// Only pointers and references to these types appear below, so forward declarations are enough and
// their headers need not be included here.
class PaintedBounds;
class QFontMetricsF;
class QPainter;

// Holds the converter's drawing state and routines; owner points back to the converter passed to
// the constructor.
class Drawing2ImageConverter::Private
{
public:
    // The measures every outline is built from.
    struct Box
    {
        // For the rect (10, 20, 100, 40) this gives r = 110, b = 60, cx = 60, cy = 40 and m = 40.
        // Routines scale an adjust value by m when a length must fit both sides, and by w or h
        // when it follows one side only.
        explicit Box(const QRectF& rect)
            : x(rect.x()), y(rect.y()), w(rect.width()), h(rect.height()), r(x + w), b(y + h),
              cx(x + w / 2), cy(y + h / 2), m(qMin(w, h))
        {
        }
        // Members are initialized in this declaration order, so r, b, cx, cy and m, which the
        // constructor computes from x, y, w and h, must stay declared after those four or they
        // would read uninitialized values.
        double x, y, w, h, r, b, cx, cy, m;
    };

    using DrawingItem = DrawingFigure::DrawingItem;
    using ShapeProperty = DrawingFigure::ShapeProperty;
    using LineEndType = DrawingFigure::LineEndType;

    explicit Private(Drawing2ImageConverter* owner);

    void clearWorkFolder(const QString& folder);
    QString makeImage(const QList<DrawingItem>& items, const QSizeF& size);
    void paintItems(const QList<DrawingItem>& items, QPainter& painter, const QRect& whole);
    bool folderIsSafe() const;
    // A Warning for the document's report, each text once.
    void report(const QString& message);

    // Bounds on what one document's drawings may cost. A drawing is painted
    // at most maxDrawingPixels (a 22-inch page is less), smaller when larger.
    // Once the document's drawings hold fullSizePixels, each further one is
    // painted at most smallDrawingPixels; past maxPaintedPixels they are
    // left out.
    static constexpr qint64 maxDrawingPixels = qint64(8) * 1024 * 1024;
    // maxDrawingPixels is 8,388,608 pixels, about a 2896 by 2896 square; this bound is 50,331,648,
    // six such drawings at full size.
    static constexpr qint64 fullSizePixels = qint64(48) * 1024 * 1024;
    // 262,144 pixels, a 512 by 512 square, one thirty-second of maxDrawingPixels.
    static constexpr qint64 smallDrawingPixels = qint64(512) * 512;
    // 201,326,592 pixels, four times fullSizePixels; held as qint64 like the pixel totals below.
    static constexpr qint64 maxPaintedPixels = qint64(192) * 1024 * 1024;
    // Custom geometry past this many points is left out.
    static constexpr int maxPathPoints = 100000;
    static double maxLineWidth();

    // Core pipeline.
    void drawShape(const DrawingItem& item, QPainter& painter);
    void drawPicture(const DrawingItem& item, QPainter& painter);
    QTransform setShapeTransform(QPainter& painter, const ShapeProperty& property);
    void setPainterPen(const DrawingItem& item, QPainter& painter);
    void setPainterBrush(const DrawingItem& item, QPainter& painter);

    // The dispatch of shape kinds to their routines, in one table. The name
    // says which routine (and with which arguments) draws a kind: "rect" and
    // "ellipse" for the painter's own operations, "text only" for kinds
    // without an outline.
    static QString routineName(DrawingFigure::ShapeType type);
    void drawOutline(const DrawingItem& item, QPainter& painter);

    // Adjust values, read by position with a default text.
    static QString getAdjustValue(const QStringList& values, int index, const QString& defaultValue);
    static double percentage(const QString& text);
    static double angle(const QString& text);
    // Reads the item's adjust value at index, with defaultValue when it is absent. The outline
    // routines multiply the result by a side length of the box, so it acts as a ratio of that
    // side.
    static double adjustPercentage(const DrawingItem& item, int index, const QString& defaultValue);
    // Its result is used in degrees: drawShapeChord and drawShapeArc pass it to QPainterPath arc
    // calls and to qDegreesToRadians.
    static double adjustAngle(const DrawingItem& item, int index, const QString& defaultValue);
    static QColor toColor(const DrawingFigure::ShapeStyleColor& color);

    // Text in shapes.
    struct RenderTextItem
    {
        RenderTextItem(const QString& text, const QRectF& rect, double line_top, double line_gap,
                       int flags, const QFont& font, const QPen& pen);
        QString text;
        QRectF rect;
        double line_gap;
        double line_top;
        int flags;
        QFont font;
        QPen pen;
    };
    // The box less its insets, where the text is laid out.
    static QRectF shapeTextRect(const DrawingItem& item);
    // The text box's lines in order, each paragraph and each line break
    // starting one; the painter is left with the last line's font and pen.
    QList<RenderTextItem> layoutShapeText(const DrawingItem& item, QPainter& painter);
    void drawShapeText(const DrawingItem& item, QPainter& painter);
    void calcTextLine(QPainter& painter, const QRectF& textRect, int flags, const QString& text,
                      QRectF& lineRect, QString& lineText, QString& rest);
    static double calcLineHeight(const QFontMetricsF& metrics);
    static bool isNoneCrChar(const QChar& c);

    // Lines, connectors, curves, custom geometry and line ends.
    void drawShapeLine(const DrawingItem& item, QPainter& painter, unsigned kind);
    void drawShapeCurve(const DrawingItem& item, QPainter& painter, int kind);
    void drawShapeCustom(const DrawingItem& item, QPainter& painter);
    // Takes the direction in radians. drawShapeArc passes the tangent that leads out of the arc at
    // each of its ends.
    void drawShapeLineEnd(QPainter& painter, const QPointF& point, double angle, LineEndType type,
                          double penWidth);
    void drawShapeLineEnd(QPainter& painter, const QPointF& point, const QPointF& from,
                          LineEndType type, double penWidth);
    void drawShapeLineEnd(QPainter& painter, QVector<QPointF>& points,
                          const DrawingFigure::LineProperty& line);
    static QPointF shortonLinePoint(const QPointF& point, double angle, double distance);
    static QPointF shortonLinePoint(const QPointF& point, const QPointF& towards, double distance);
    static double shorteningFactor(const DrawingFigure::LineProperty& line);

    // Basic outlines.
    void drawShapeTriangle(const DrawingItem& item, QPainter& painter, bool rightAngled, bool upsideDown);
    void drawShapeRect(const DrawingItem& item, QPainter& painter, bool rounded);
    void drawShapeNtangle(const DrawingItem& item, QPainter& painter, int corners);
    void drawShapeStarN(const DrawingItem& item, QPainter& painter, int points);
    void drawShapeParallelogram(const DrawingItem& item, QPainter& painter);
    void drawShapeTrapezoid(const DrawingItem& item, QPainter& painter);
    void drawShapeRound1Rect(const DrawingItem& item, QPainter& painter);
    void drawShapeRound2SameRect(const DrawingItem& item, QPainter& painter);
    void drawShapeRound2DiagRect(const DrawingItem& item, QPainter& painter);
    void drawShapeSnipRoundRect(const DrawingItem& item, QPainter& painter);
    void drawShapeSnip1Rect(const DrawingItem& item, QPainter& painter);
    void drawShapeSnip2SameRect(const DrawingItem& item, QPainter& painter);
    void drawShapeSnip2DiagRect(const DrawingItem& item, QPainter& painter);
    void drawShapePlaque(const DrawingItem& item, QPainter& painter);
    void drawShapeEllipse(const DrawingItem& item, QPainter& painter);
    void drawShapeTeardrop(const DrawingItem& item, QPainter& painter);
    void drawShapeHomePlate(const DrawingItem& item, QPainter& painter);
    void drawShapeChevron(const DrawingItem& item, QPainter& painter);
    void drawShapePie(const DrawingItem& item, QPainter& painter);
    void drawShapeBlockArc(const DrawingItem& item, QPainter& painter);
    void drawShapeDonut(const DrawingItem& item, QPainter& painter);
    void drawShapeNoSmoking(const DrawingItem& item, QPainter& painter);

    // Symbols and 3D shapes.
    static QColor getShapeLighter(const QColor& color);
    static QColor getShapeLighter2(const QColor& color);
    static QColor getShapeDarker(const QColor& color);
    static QColor getShapeDarker2(const QColor& color);
    void drawShapeCube(const DrawingItem& item, QPainter& painter);
    void drawShapeCan(const DrawingItem& item, QPainter& painter);
    void drawShapeLightningBolt(const DrawingItem& item, QPainter& painter);
    void drawShapeHeart(const DrawingItem& item, QPainter& painter);
    void drawShapeSun(const DrawingItem& item, QPainter& painter);
    void drawShapeMoon(const DrawingItem& item, QPainter& painter);
    void drawShapeSmileyFace(const DrawingItem& item, QPainter& painter);
    void drawShapeFoldedCorner(const DrawingItem& item, QPainter& painter);
    void drawShapeBevel(const DrawingItem& item, QPainter& painter);
    void drawShapeFrame(const DrawingItem& item, QPainter& painter);
    void drawShapeHalfFrame(const DrawingItem& item, QPainter& painter);
    void drawShapeCorner(const DrawingItem& item, QPainter& painter);
    void drawShapeDiagStripe(const DrawingItem& item, QPainter& painter);
    void drawShapeChord(const DrawingItem& item, QPainter& painter);
    void drawShapeArc(const DrawingItem& item, QPainter& painter);
    // Returns the angle in degrees, from 0 to 180, between the directions from centre to onArc and
    // from centre to stepped. drawShapeArc uses it to shorten the stroked arc by the span that a
    // line end covers.
    static double arcEndAngle(const QPointF& centre, const QPointF& onArc, const QPointF& stepped);
    void drawShapeLeftBracket(const DrawingItem& item, QPainter& painter);
    void drawShapeRightBracket(const DrawingItem& item, QPainter& painter);
    void drawShapeLeftBrace(const DrawingItem& item, QPainter& painter);
    void drawShapeRightBrace(const DrawingItem& item, QPainter& painter);
    void drawShapeBracketPair(const DrawingItem& item, QPainter& painter);
    void drawShapeBracePair(const DrawingItem& item, QPainter& painter);

    // Block arrows.
    void drawShapeArrow(const DrawingItem& item, QPainter& painter, int direction);
    void drawShapeNotchedRightArrow(const DrawingItem& item, QPainter& painter);
    void drawShapeBentUpArrow(const DrawingItem& item, QPainter& painter);
    void drawShapeLeftRightArrow(const DrawingItem& item, QPainter& painter);
    void drawShapeUpDownArrow(const DrawingItem& item, QPainter& painter);
    void drawShapeLeftUpArrow(const DrawingItem& item, QPainter& painter);
    void drawShapeLeftRightUpArrow(const DrawingItem& item, QPainter& painter);
    void drawShapeQuadArrow(const DrawingItem& item, QPainter& painter);
    void drawShapeLeftArrowCallout(const DrawingItem& item, QPainter& painter);
    void drawShapeRightArrowCallout(const DrawingItem& item, QPainter& painter);
    void drawShapeUpArrowCallout(const DrawingItem& item, QPainter& painter);
    void drawShapeDownArrowCallout(const DrawingItem& item, QPainter& painter);
    void drawShapeLeftRightArrowCallout(const DrawingItem& item, QPainter& painter);
    void drawShapeQuadArrowCallout(const DrawingItem& item, QPainter& painter);
    void drawShapeBentArrow(const DrawingItem& item, QPainter& painter);
    void drawShapeUturnArrow(const DrawingItem& item, QPainter& painter);

    // Callouts, banners and waves.
    void drawShapeBorderCallout(const DrawingItem& item, QPainter& painter, int count, bool border, bool accent);
    void drawShapeRectCallout(const DrawingItem& item, QPainter& painter);
    void drawShapeWedgeRoundRectCallout(const DrawingItem& item, QPainter& painter);
    void drawShapeWave(const DrawingItem& item, QPainter& painter);
    void drawDoubleWave(const DrawingItem& item, QPainter& painter);
    void drawShapePlus(const DrawingItem& item, QPainter& painter);
    static int calcLenearFunction(const QPointF& p1, const QPointF& p2, const QPointF& p3);

    // Flowchart and math shapes.
    void drawShapeFlowChartPredefinedProcess(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartInternalStorage(const DrawingItem& item, QPainter& painter);
    void drawShapeCharDocument(QPainter& painter, const QRectF& rect);
    void drawShapeFlowChartMultidocument(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartTerminator(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartPreparation(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartManualInput(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartManualOperation(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartPunchedCard(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartPunchedTape(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartSummingJunction(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartOr(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartCollate(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartSort(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartOnlineStorage(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartMagneticTape(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartMagneticDisk(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartMagneticDrum(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartDisplay(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartDelay(const DrawingItem& item, QPainter& painter);
    void drawShapeFlowChartOffpageConnector(const DrawingItem& item, QPainter& painter);
    void drawShapeMathPlus(const DrawingItem& item, QPainter& painter);
    void drawShapeMathMinus(const DrawingItem& item, QPainter& painter);
    void drawShapeMathMultiply(const DrawingItem& item, QPainter& painter);
    void drawShapeMathDivide(const DrawingItem& item, QPainter& painter);
    void drawShapeMathEqual(const DrawingItem& item, QPainter& painter);
    void drawShapeMathNotEqual(const DrawingItem& item, QPainter& painter);

    // Shared by the outline families.
    static QPolygonF closedPolygon(const QVector<QPointF>& points);
    // drawShapeBevel draws its faces with this; the other symbols build their polylines with a
    // local helper.
    static QPainterPath linePath(const QVector<QPointF>& points);
    static void drawOddEvenPolygon(QPainter& painter, const QVector<QPointF>& points);
    // qtAngle has the form QPainterPath::arcTo takes. drawShapeArc gives it the same start angle
    // it gives arcTo, so the returned point lies at the arc's end.
    static QPointF pointOnEllipse(const QRectF& rect, double qtAngle);

    Drawing2ImageConverter* owner;
    QString work_folder;
    quint32 image_counter = 0;

    PaintedBounds* measuring = nullptr;  // set while the extent of a drawing is found
    double scale = 1;                    // of the drawing being painted
    qint64 painted_pixels = 0;
    qint64 decoded_pixels = 0;  // of the pictures read for the drawings, as decoded
    // Texts that report has already taken. The set lookup is what holds it to each text once, and
    // texts that differ even by one character count as separate.
    QSet<QString> reported;
};

#endif // DRAWING2IMAGECONVERTER_P_H
