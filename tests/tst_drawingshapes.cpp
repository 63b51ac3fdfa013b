// The preset outlines: which routine draws every kind, what each paints
// (probed at interior and exterior points), and the contact sheet that shows
// every kind at once.

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QtTest>

#include "common/drawingprobe.h"
#include "drawing/drawing2imageconverter_p.h"

using namespace DrawingFigure;
using DrawingProbe::at;
using DrawingProbe::isWhite;

namespace {

using DrawingProbe::kindCount;
using DrawingProbe::kindNames;

// Kinds with a routine of their own, named "drawShape" and the kind's name.
const char* const ownRoutine[] = {
    "trapezoid", "round1Rect", "round2SameRect", "round2DiagRect", "snipRoundRect", "snip1Rect",
    "snip2SameRect", "snip2DiagRect", "plaque", "teardrop", "homePlate", "chevron", "pie", "blockArc", "donut",
    "noSmoking", "notchedRightArrow", "bentUpArrow", "leftRightArrow", "upDownArrow", "leftUpArrow",
    "leftRightUpArrow", "quadArrow", "leftArrowCallout", "rightArrowCallout", "upArrowCallout",
    "downArrowCallout", "leftRightArrowCallout", "quadArrowCallout", "bentArrow", "uturnArrow", "cube", "can",
    "lightningBolt", "heart", "sun", "moon", "smileyFace", "foldedCorner", "bevel", "frame", "halfFrame",
    "corner", "diagStripe", "chord", "arc", "leftBracket", "rightBracket", "leftBrace", "rightBrace",
    "bracketPair", "bracePair", "plus", "flowChartPredefinedProcess", "flowChartInternalStorage",
    "flowChartMultidocument", "flowChartTerminator", "flowChartPreparation", "flowChartManualInput",
    "flowChartManualOperation", "flowChartPunchedCard", "flowChartPunchedTape", "flowChartSummingJunction",
    "flowChartOr", "flowChartCollate", "flowChartSort", "flowChartMagneticTape", "flowChartMagneticDisk",
    "flowChartMagneticDrum", "flowChartDisplay", "flowChartDelay", "flowChartOffpageConnector", "mathPlus",
    "mathMinus", "mathMultiply", "mathDivide", "mathEqual", "mathNotEqual"};

// Kinds drawn by a shared routine, with its arguments.
const struct { const char* routine; std::initializer_list<const char*> kinds; } sharedRoutine[] = {
    {"drawShapeLine(2)", {"line", "straightConnector1"}},
    {"drawShapeLine(1)", {"lineInv"}},
    {"drawShapeLine(6)", {"bentConnector5"}},
    {"drawShapeLine(3)", {"bentConnector2"}},
    {"drawShapeLine(4)", {"bentConnector3"}},
    {"drawShapeLine(5)", {"bentConnector4"}},
    {"drawShapeCurve(0)", {"curvedConnector2"}},
    {"drawShapeCurve(1)", {"curvedConnector3"}},
    {"drawShapeCurve(2)", {"curvedConnector4"}},
    {"drawShapeCurve(3)", {"curvedConnector5"}},
    {"drawShapeTriangle(false, false)", {"triangle", "flowChartExtract"}},
    {"drawShapeTriangle(true, false)", {"rtTriangle"}},
    {"drawShapeTriangle(false, true)", {"flowChartMerge"}},
    {"rect", {"rect", "circularArrow", "leftCircularArrow", "leftRightCircularArrow", "flowChartProcess"}},
    {"drawShapeRect(true)", {"roundRect", "flowChartAlternateProcess"}},
    {"ellipse", {"ellipse", "cloud", "flowChartConnector"}},
    {"drawShapeNtangle(4)", {"diamond", "flowChartDecision"}},
    {"drawShapeNtangle(5)", {"pentagon"}},
    {"drawShapeNtangle(6)", {"hexagon"}},
    {"drawShapeNtangle(7)", {"heptagon"}},
    {"drawShapeNtangle(8)", {"octagon"}},
    {"drawShapeNtangle(10)", {"decagon"}},
    {"drawShapeNtangle(12)", {"dodecagon"}},
    {"drawShapeStarN(4)", {"star4"}},
    {"drawShapeStarN(5)", {"star5"}},
    {"drawShapeStarN(6)", {"star6"}},
    {"drawShapeStarN(7)", {"star7"}},
    {"drawShapeStarN(8)", {"star8"}},
    {"drawShapeStarN(10)", {"star10"}},
    {"drawShapeStarN(12)", {"star12"}},
    {"drawShapeStarN(16)", {"star16", "irregularSeal1", "irregularSeal2"}},
    {"drawShapeStarN(24)", {"star24"}},
    {"drawShapeStarN(32)", {"star32"}},
    {"drawShapeParallelogram", {"parallelogram", "flowChartInputOutput"}},
    {"drawShapeArrow(0)", {"rightArrow", "stripedRightArrow", "curvedUpArrow", "curvedDownArrow"}},
    {"drawShapeArrow(1)", {"leftArrow"}},
    {"drawShapeArrow(2)", {"upArrow"}},
    {"drawShapeArrow(3)", {"downArrow", "curvedRightArrow", "curvedLeftArrow"}},
    {"drawShapeBorderCallout(2, false, false)", {"callout1"}},
    {"drawShapeBorderCallout(3, false, false)", {"callout2"}},
    {"drawShapeBorderCallout(4, false, false)", {"callout3"}},
    {"drawShapeBorderCallout(2, false, true)", {"accentCallout1"}},
    {"drawShapeBorderCallout(3, false, true)", {"accentCallout2"}},
    {"drawShapeBorderCallout(4, false, true)", {"accentCallout3"}},
    {"drawShapeBorderCallout(2, true, false)", {"borderCallout1"}},
    {"drawShapeBorderCallout(3, true, false)", {"borderCallout2"}},
    {"drawShapeBorderCallout(4, true, false)", {"borderCallout3"}},
    {"drawShapeBorderCallout(2, true, true)", {"accentBorderCallout1"}},
    {"drawShapeBorderCallout(3, true, true)", {"accentBorderCallout2"}},
    {"drawShapeBorderCallout(4, true, true)", {"accentBorderCallout3"}},
    {"drawShapeRectCallout", {"wedgeRectCallout"}},
    {"drawShapeWedgeRoundRectCallout", {"wedgeRoundRectCallout", "wedgeEllipseCallout", "cloudCallout"}},
    {"drawShapeWave", {"ribbon", "ribbon2", "ellipseRibbon", "ellipseRibbon2", "leftRightRibbon",
                       "verticalScroll", "horizontalScroll", "wave"}},
    {"drawDoubleWave", {"doubleWave"}},
    {"drawShapeCharDocument", {"flowChartDocument"}},
    {"drawShapeFlowChartOnlineStorage", {"flowChartOfflineStorage", "flowChartOnlineStorage"}},
    {"drawShapeCustom", {"customGeometry"}},
};

// Kinds without an outline: only their text is drawn.
const char* const textOnly[] = {
    "nonIsoscelesTrapezoid", "pieWedge", "upDownArrowCallout", "swooshArrow", "actionButtonBlank",
    "actionButtonHome", "actionButtonHelp", "actionButtonInformation", "actionButtonForwardNext",
    "actionButtonBackPrevious", "actionButtonEnd", "actionButtonBeginning", "actionButtonReturn",
    "actionButtonDocument", "actionButtonSound", "actionButtonMovie", "gear6", "gear9", "funnel", "cornerTabs",
    "squareTabs", "plaqueTabs", "chartX", "chartStar", "chartPlus"};

// The routine each kind should reach, gathered from the three lists above.
QHash<QString, QString> expectedRoutines()
{
    // Keyed by the kind's name as kindNames spells it; the value is the routineName string the
    // dispatch test expects for that kind.
    QHash<QString, QString> routines;
    // An own routine's name is "drawShape" followed by the kind's name with its first letter
    // raised, so "pie" expects "drawShapePie" and "flowChartOr" expects "drawShapeFlowChartOr";
    // every entry is non-empty, so name[0] always exists.
    for (const char* kind : ownRoutine) {
        QString name = QString::fromLatin1(kind);
        name[0] = name.at(0).toUpper();
        routines.insert(QString::fromLatin1(kind), QStringLiteral("drawShape") + name);
    }
    // QHash::insert replaces an earlier entry, so a name that appears in more than one list keeps
    // the string from the list read last.
    for (const auto& shared : sharedRoutine)
        for (const char* kind : shared.kinds)
            routines.insert(QString::fromLatin1(kind), QString::fromLatin1(shared.routine));
    // "text only" is a marker, not a routine: dispatchReachesTheNamedRoutine checks these kinds
    // paint no ink at all, and contactSheet counts them to know how many cells stay blank.
    for (const char* kind : textOnly)
        routines.insert(QString::fromLatin1(kind), QStringLiteral("text only"));
    // Its size is compared with kindCount before any row is made, so a name missing from all three
    // lists, or a misspelt one, stops the data function.
    return routines;
}

// A custom triangle, so that custom geometry has something to draw.
void addCustomTriangle(DrawingItem& item)
{
    // The points are in the shape's own box, so the triangle scales with whatever size the item
    // was built with; for 120 by 80 it runs (60, 0), (120, 80), (0, 80) and back.
    const QSizeF size = item.shape_property.size;
    // Command 0 opens the path at its one point, command 1 draws a line to its one point, and
    // command 5 takes no points and closes the path.
    CustomGeometoryPathItem move;
    move.command = 0;
    move.points = {QPointF(size.width() / 2, 0)};
    CustomGeometoryPathItem first;
    first.command = 1;
    first.points = {QPointF(size.width(), size.height())};
    CustomGeometoryPathItem second;
    second.command = 1;
    second.points = {QPointF(0, size.height())};
    CustomGeometoryPathItem close;
    close.command = 5;
    // Replaces any paths the item had, so calling this twice leaves one triangle, not two.
    item.shape_property.paths = {move, first, second, close};
}

// A kind at its defaults: filled light blue, outlined in black.
DrawingItem sampleOf(ShapeType type, const QSizeF& size)
{
    DrawingItem item = DrawingProbe::shape(type, size, QColor(0x9d, 0xc3, 0xe6), Qt::black, 2);
    // The triangle is added whatever the kind, so neither the dispatch test nor the contact sheet
    // needs a special case for custom geometry; the light blue matches the brush of the
    // hand-painted rect and ellipse expectations.
    addCustomTriangle(item);
    return item;
}

using Probes = QVector<QPointF>;

}

// Each slot renders items through DrawingProbe and checks the pixels, or calls
// Drawing2ImageConverter::Private directly for its dispatch name and the wedge side test; the
// slots share no state, so they run in any order.
class TestDrawingShapes : public QObject
{
    Q_OBJECT

private slots:
    // One row per kind, carrying the routine expectedRoutines gives it.
    void dispatchReachesTheNamedRoutine_data();
    void dispatchReachesTheNamedRoutine();
    // Rows give a kind, its box, adjust values and the points that must or must not be painted.
    void outlineProbes_data();
    void outlineProbes();
    // Rows give a kind and one point outside its box that its outline must still darken.
    void strokeReachesOutsideItsRect_data();
    void strokeReachesOutsideItsRect();
    // Rows pair adjust values past a kind's range with the values the renderer should hold them
    // to.
    void adjustPastItsRangeIsHeld_data();
    void adjustPastItsRangeIsHeld();
    void shadedFacesOfTheCube();
    void arcEndsStraddlingTheNegativeAxis();
    // Rows give a tail tip and the side of each diagonal it should fall on.
    void wedgeTailEdge_data();
    void wedgeTailEdge();
    void contactSheet();
};

void TestDrawingShapes::dispatchReachesTheNamedRoutine_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("routine");

    // Built once here; the test function receives the routine as a row column and never rebuilds
    // the hash.
    const QHash<QString, QString> routines = expectedRoutines();
    // Every kind is named by exactly one of the lists.
    QCOMPARE(routines.size(), kindCount);
    // Rows follow the enum order, so a ShapeType and its kindNames entry share an index, which the
    // test relies on when it converts the int back.
    for (int kind = 0; kind < kindCount; ++kind) {
        const QString name = QString::fromLatin1(kindNames[kind]);
        QVERIFY2(routines.contains(name), qPrintable(name));
        QTest::newRow(kindNames[kind]) << kind << routines.value(name);
    }
}

// Four checks run in order: the name from routineName, that something is painted unless the kind
// is text only, that kinds sharing a routine give identical pictures, and that rect and ellipse
// match QPainter's own drawing.
void TestDrawingShapes::dispatchReachesTheNamedRoutine()
{
    QFETCH(int, kind);
    QFETCH(QString, routine);
    const ShapeType type = ShapeType(kind);
    // Compared as strings, so an argument that changes, such as drawShapeLine(3) becoming
    // drawShapeLine(4), fails here even when the picture happens to look alike.
    QCOMPARE(Drawing2ImageConverter::Private::routineName(type), routine);

    // At 120 by 80 the box is wider than tall, so kinds that differ only in how they use width and
    // height do not coincide by accident.
    const QSizeF size(120, 80);
    const QImage image = DrawingProbe::render(sampleOf(type, size));
    QVERIFY(!image.isNull());

    // A text-only kind must leave the canvas untouched: with no text set on the sample, any ink
    // would be an outline that should not exist.
    if (routine == QLatin1String("text only")) {
        QCOMPARE(DrawingProbe::ink(image), 0);
        return;
    }
    QVERIFY2(DrawingProbe::ink(image) > 0, "the routine painted nothing");

    // Kinds that share a routine paint the same picture; the plain
    // rectangle and ellipse are the painter's own.
    ShapeType model = type;
    // The model is the lowest-numbered kind with the same routine name; when that is the kind
    // itself, model stays equal to type and the comparison below is skipped, so the first kind of
    // each group is only checked for ink.
    for (int other = 0; other < kindCount; ++other) {
        if (Drawing2ImageConverter::Private::routineName(ShapeType(other)) == routine) {
            model = ShapeType(other);
            break;
        }
    }
    // An exact image comparison: any argument or state that a shared routine reads beyond its
    // listed arguments would show as a difference between the kinds.
    if (model != type)
        QCOMPARE(image, DrawingProbe::render(sampleOf(model, size)));
    // Only routines named "rect" and "ellipse" are the painter's own calls, so only they have an
    // expected picture that can be built here independently of the renderer.
    if (routine == QLatin1String("rect") || routine == QLatin1String("ellipse")) {
        // The expected canvas takes the rendered image's size, so it follows whatever canvas
        // render chose; only the shape's position at DrawingProbe::margin is fixed.
        QImage expected(image.size(), QImage::Format_ARGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        // Flat cap and miter join with a 2 pixel black pen match the outline sampleOf asks for; a
        // different join would change the antialiased corner pixels and fail the exact comparison.
        QPen pen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(QColor(0x9d, 0xc3, 0xe6));
        // The box starts at margin on both axes, the same place render puts a shape whose offset
        // is left alone.
        const QRectF rect(QPointF(DrawingProbe::margin, DrawingProbe::margin), size);
        if (routine == QLatin1String("rect"))
            painter.drawRect(rect);
        else
            painter.drawEllipse(rect);
        painter.end();
        QCOMPARE(image, expected);
    }
}

// Each row is made through one of four helpers, which fill the columns it does not use with empty
// probe lists and -1.
void TestDrawingShapes::outlineProbes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QStringList>("adjust");
    QTest::addColumn<Probes>("inside");
    QTest::addColumn<Probes>("outside");
    // Probes in these columns are in shape coordinates, like the others; negative values lie left
    // of or above the box.
    QTest::addColumn<Probes>("lighter");   // shaded lighter than the fill
    QTest::addColumn<Probes>("darker");    // shaded darker than the fill
    QTest::addColumn<int>("ends");         // line end at both ends, drawn in the fill's colour; -1 none
    QTest::addColumn<int>("next");         // a kind drawn after it in the same place; -1 none

    const QSizeF wide(200, 100);
    const QSizeF square(200, 200);
    const QSizeF tall(100, 200);
    // The common row: fill probes only, no shading, no line ends, nothing drawn after.
    auto row = [](const char* name, ShapeType type, const QSizeF& size, const QStringList& adjust,
                  const Probes& inside, const Probes& outside) {
        QTest::newRow(name) << int(type) << size << adjust << inside << outside << Probes() << Probes() << -1 << -1;
    };
    auto shadedRow = [](const char* name, ShapeType type, const QSizeF& size, const QStringList& adjust,
                        const Probes& inside, const Probes& outside, const Probes& lighter, const Probes& darker) {
        QTest::newRow(name) << int(type) << size << adjust << inside << outside << lighter << darker << -1 << -1;
    };
    // The line is 200 by 0, so it runs horizontally from (0, 0) to (200, 0) and its head and tail
    // both take the end under test.
    auto endRow = [](const char* name, LineEndType end, const Probes& inside, const Probes& outside) {
        QTest::newRow(name) << int(ShapeType::straightConnector1) << QSizeF(200, 0) << QStringList() << inside
                            << outside << Probes() << Probes() << int(end) << -1;
    };
    // Leaves outside empty: the second kind covers more than the first, so no point can be
    // promised white.
    auto nextRow = [](const char* name, ShapeType type, ShapeType next, const QSizeF& size, const Probes& inside) {
        QTest::newRow(name) << int(type) << size << QStringList() << inside << Probes() << Probes() << Probes() << -1
                            << int(next);
    };

    // At 200 by 100, (20, 20) and (180, 20) lie beside the apex at (100, 0); if the value 10000
    // moved the apex left, (20, 20) would become filled.
    row("triangle apex stays centred, adjust value ignored", ShapeType::triangle, wide, {"10000"},
        {{100, 10}, {15, 95}, {185, 95}}, {{20, 20}, {180, 20}});
    row("right triangle has its right angle at the bottom left", ShapeType::rtTriangle, wide, {},
        {{10, 50}, {10, 95}}, {{150, 20}});
    row("merge triangle stands on its apex", ShapeType::flowChartMerge, wide, {}, {{100, 80}, {20, 5}},
        {{20, 80}, {180, 80}});
    // A diamond of 100 by 50 has its edges through (50, 0) and (0, 25); (5, 5) lies well above the
    // edge, which crosses x 5 near y 22.5.
    row("diamond touches the middles of the sides", ShapeType::diamond, QSizeF(100, 50), {},
        {{50, 25}, {5, 25}, {50, 3}}, {{5, 5}, {95, 5}, {5, 45}, {95, 45}});
    row("hexagon has its points at the middles of the left and right sides", ShapeType::hexagon, wide, {},
        {{100, 50}, {3, 50}, {197, 50}, {30, 3}, {170, 97}}, {{5, 5}, {195, 95}, {20, 5}});
    row("octagon is the box with its corners cut square", ShapeType::octagon, wide, {},
        {{35, 3}, {165, 97}, {3, 50}, {197, 50}}, {{5, 5}, {195, 5}, {5, 95}, {195, 95}});
    row("pentagon reaches the box's sides and bottom", ShapeType::pentagon, square, {},
        {{100, 3}, {3, 78}, {197, 78}, {45, 197}, {155, 197}}, {{5, 5}, {195, 5}, {20, 190}});
    // The other polygons stand on the ellipse in their box, a corner at the top.
    row("heptagon has a corner at the top and an edge at the bottom, at 190", ShapeType::heptagon, square, {},
        {{100, 3}, {100, 187}, {195, 122}}, {{100, 193}, {5, 5}, {195, 195}});
    row("decagon has corners at the top and bottom and its sides upright at 195", ShapeType::decagon, square, {},
        {{100, 3}, {100, 197}, {193, 100}, {7, 100}}, {{197, 100}, {3, 100}});
    row("dodecagon has a corner at the middle of each side", ShapeType::dodecagon, square, {},
        {{100, 3}, {197, 100}, {3, 100}, {100, 197}}, {{175, 25}, {25, 175}});
    row("curved connector is never filled", ShapeType::curvedConnector2, wide, {}, {}, {{150, 55}, {100, 40}});
    row("arc is filled as its pie", ShapeType::arc, square, {}, {{120, 80}, {150, 30}}, {{50, 150}, {80, 120}});
    row("bracket pair is filled between its brackets", ShapeType::bracketPair, square, {},
        {{100, 100}, {5, 100}, {195, 100}}, {{2, 2}, {198, 198}});
    row("brace pair is filled between its braces", ShapeType::bracePair, square, {}, {{100, 100}, {100, 3}},
        {{2, 2}, {198, 198}, {-10, 20}});
    row("math not equal with its slash leaning left", ShapeType::mathNotEqual, wide, {"25000", "4200000"},
        {{85, 8}, {115, 92}, {40, 33}, {160, 67}}, {{115, 8}, {85, 92}, {60, 50}});
    row("math not equal with bars too thick keeps them within the slash", ShapeType::mathNotEqual, wide, {"50000"},
        {{40, 30}, {160, 70}}, {{40, 50}, {40, 3}, {40, 97}});
    row("star centre filled, the gap between two arms empty", ShapeType::star5, square, {},
        {{100, 110}, {100, 10}}, {{50.6, 39.0}, {149.4, 39.0}});
    row("parallelogram slants by a quarter of the width", ShapeType::parallelogram, wide, {},
        {{100, 50}, {55, 5}, {145, 95}}, {{40, 5}, {160, 95}});
    row("snipped top corners, square bottom ones", ShapeType::snip2SameRect, wide, {},
        {{100, 50}, {2, 98}, {198, 98}}, {{2, 2}, {198, 2}});
    row("round rectangle at the default tenth", ShapeType::roundRect, wide, {},
        {{100, 50}, {5, 50}}, {{1, 1}, {199, 99}});
    row("home plate points right", ShapeType::homePlate, wide, {}, {{50, 50}, {190, 50}}, {{190, 10}, {190, 90}});
    row("chevron has its notch at the left", ShapeType::chevron, wide, {}, {{100, 50}, {10, 5}},
        {{20, 50}, {190, 10}});
    row("pie at the defaults leaves the top right quarter open", ShapeType::pie, square, {},
        {{50, 50}, {150, 150}, {50, 150}}, {{150, 50}});
    row("pie from 180 to 90 degrees leaves the lower left quarter open", ShapeType::pie, square,
        {"10800000", "5400000"}, {{50, 50}, {150, 50}, {150, 150}}, {{50, 150}});
    row("block arc at the defaults is the upper half ring", ShapeType::blockArc, square, {},
        {{100, 10}, {10, 95}}, {{100, 100}, {100, 190}});
    row("donut hole stays empty", ShapeType::donut, square, {}, {{10, 100}, {100, 10}}, {{100, 100}});
    row("donut's hole is measured by the width", ShapeType::donut, wide, {}, {{100, 50}, {100, 10}}, {{5, 5}});
    row("frame hole stays empty", ShapeType::frame, square, {}, {{5, 100}, {100, 195}}, {{100, 100}});
    row("plus leaves its four corners empty", ShapeType::plus, wide, {},
        {{100, 50}, {10, 50}, {100, 5}}, {{10, 10}, {190, 10}, {10, 90}, {190, 90}});
    row("teardrop reaches its top right corner", ShapeType::teardrop, square, {},
        {{100, 100}, {195, 5}}, {{5, 5}});
    row("heart has its dip at the top middle", ShapeType::heart, square, {}, {{50, 50}, {100, 150}},
        {{100, 20}, {5, 190}});
    row("moon is half the width thick at its middle", ShapeType::moon, square, {}, {{5, 100}, {90, 100}, {150, 8}},
        {{110, 100}, {150, 100}, {20, 20}});
    row("moon at its thickest", ShapeType::moon, square, {"87500"}, {{5, 100}, {170, 100}}, {{180, 100}});
    row("lightning bolt", ShapeType::lightningBolt, square, {}, {{60, 50}, {150, 154}}, {{180, 20}, {20, 180}});
    row("chord at the defaults is cut by its straight side", ShapeType::chord, square, {},
        {{30, 100}, {100, 190}}, {{190, 60}});

    // With the shaft from y 25 to 75, (50, 30) and (50, 70) sit inside it and (50, 20) and (50,
    // 80) just outside; (105, 5) is inside only because the head's base is at x 100.
    row("right arrow of 200 by 100: head base at x 100, shaft 25 to 75", ShapeType::rightArrow, wide, {},
        {{190, 50}, {105, 5}, {50, 30}, {50, 70}}, {{50, 20}, {50, 80}, {190, 10}});
    // Here (155, 10) is inside the head and (145, 5) outside, pinning the head's base between them
    // at 150.
    row("right arrow with two values: head base at x 150, shaft 50 thick", ShapeType::rightArrow, wide,
        {"50000", "50000"}, {{155, 10}, {100, 30}}, {{145, 5}, {100, 20}});
    // The same probes as the default row pass, so a lone value leaves the arrow as it is with
    // none.
    row("right arrow with one value is drawn as with none", ShapeType::rightArrow, wide, {"90000"},
        {{105, 5}, {50, 30}}, {{50, 20}});
    row("notched right arrow: notch reaches x 50", ShapeType::notchedRightArrow, QSizeF(100, 200), {},
        {{40, 60}, {80, 100}}, {{10, 100}, {45, 100}});
    row("left right arrow has heads at both ends", ShapeType::leftRightArrow, wide, {},
        {{10, 50}, {190, 50}, {100, 50}}, {{100, 10}, {100, 90}});
    row("quad arrow", ShapeType::quadArrow, square, {}, {{100, 5}, {5, 100}, {195, 100}, {100, 195}},
        {{20, 20}, {180, 180}});
    row("left arrow callout: the box on the right, the arrow to the left", ShapeType::leftArrowCallout, wide, {},
        {{150, 10}, {5, 50}}, {{20, 10}, {20, 90}});
    row("quad arrow callout box from 60,30 to 140,70", ShapeType::quadArrowCallout, wide, {},
        {{62, 32}, {138, 68}, {100, 3}}, {{55, 25}, {145, 75}});
    row("bent arrow points right at the top", ShapeType::bentArrow, square, {},
        {{195, 50}, {20, 190}}, {{150, 190}, {5, 5}});
    row("u-turn arrow's tip is low on the right", ShapeType::uturnArrow, square, {},
        {{20, 190}, {150, 150}}, {{100, 150}, {190, 190}});

    row("wedge rect callout: the tail's tip below the box", ShapeType::wedgeRectCallout, wide, {},
        {{100, 50}, {40, 112}}, {{150, 110}, {5, 110}});
    // Probes at x -30 lie left of the box, inside the tail only between y 15 and 45: (-30, 35) is
    // filled, (-30, 15) and (-30, 45) are not.
    row("wedge rect callout with its tail to the left", ShapeType::wedgeRectCallout, wide, {"-80000", "-10000"},
        {{-30, 35}, {100, 50}}, {{-30, 45}, {-30, 15}});
    row("wedge ellipse callout is the rounded rectangle callout", ShapeType::wedgeEllipseCallout, wide, {},
        {{40, 112}, {2, 50}}, {{150, 110}});
    row("wave at the defaults: crest at 50, trough at 150", ShapeType::wave, wide, {},
        {{50, 5}, {150, 30}, {150, 95}}, {{150, 20}, {50, 92}});
    row("callout box without border still filled", ShapeType::callout1, wide, {}, {{100, 50}}, {{-5, 5}});

    row("flowchart decision leaves its corners white", ShapeType::flowChartDecision, wide, {},
        {{100, 50}}, {{5, 5}, {195, 5}, {5, 95}, {195, 95}});
    row("flowchart document falls to its bottom left", ShapeType::flowChartDocument, wide, {},
        {{100, 50}, {60, 97}}, {{190, 95}, {2, 97}});
    row("flowchart terminator has round ends", ShapeType::flowChartTerminator, wide, {},
        {{100, 50}, {5, 50}}, {{2, 2}, {198, 98}});
    row("flowchart collate is two triangles", ShapeType::flowChartCollate, wide, {},
        {{100, 10}, {100, 90}}, {{10, 50}, {190, 50}});
    row("flowchart sort", ShapeType::flowChartSort, wide, {}, {{100, 40}, {100, 60}}, {{10, 10}, {190, 90}});
    row("flowchart delay is round on the right", ShapeType::flowChartDelay, wide, {},
        {{10, 10}, {150, 50}}, {{195, 5}, {195, 95}});
    row("flowchart off-page connector points down", ShapeType::flowChartOffpageConnector, wide, {},
        {{100, 95}, {10, 70}}, {{10, 95}, {190, 95}});
    row("flowchart online storage bends in on the right", ShapeType::flowChartOnlineStorage, wide, {},
        {{100, 50}, {185, 3}}, {{195, 50}, {2, 3}});

    row("math plus at the defaults", ShapeType::mathPlus, wide, {},
        {{100, 50}, {30, 50}, {100, 16}}, {{20, 50}, {100, 10}, {50, 20}});
    // The probes at y 33 and 67 sit in the middle of each bar, y 50 in the 8.64 gap between them,
    // and y 15 above the top bar's 20.68.
    row("math equal at the defaults: bars 20.68-45.68 and 54.32-79.32", ShapeType::mathEqual, wide, {},
        {{100, 33}, {100, 67}}, {{100, 50}, {10, 33}, {100, 15}});
    // y 35.3 and 64.5 fall between each dot and the central bar, so both must stay white while the
    // bar's centre at y 50 is filled.
    row("math divide at the defaults: dots at 24.54 and 75.46", ShapeType::mathDivide, wide, {},
        {{100, 24.5}, {100, 75.5}, {100, 50}}, {{100, 35.3}, {100, 64.5}, {80, 24.5}});
    row("math multiply at the defaults", ShapeType::mathMultiply, wide, {},
        {{100, 50}, {60, 28}, {140, 72}}, {{100, 30}, {100, 70}, {10, 10}});
    row("math not equal's slash leans right at the top", ShapeType::mathNotEqual, wide, {},
        {{115.4, 7.7}, {100, 50}, {40, 33}}, {{90, 7.7}, {110, 92}});

    // Each corner takes its own value; at the defaults a diagonal kind
    // shapes only one of its diagonals, as Word draws it.
    row("round2Diag at its defaults rounds only top left and bottom right", ShapeType::round2DiagRect, wide, {},
        {{198.5, 1.5}, {1.5, 98.5}, {100, 50}}, {{1.5, 1.5}, {198.5, 98.5}});
    row("snip2Diag at its defaults snips only top right and bottom left", ShapeType::snip2DiagRect, wide, {},
        {{1.5, 1.5}, {198.5, 98.5}, {100, 50}}, {{198.5, 1.5}, {1.5, 98.5}});
    row("round2Diag: the first value rounds top left and bottom right", ShapeType::round2DiagRect, wide,
        {"50000", "0"}, {{197, 3}, {3, 97}}, {{3, 3}, {197, 97}});
    row("round2Same: the first value rounds the top corners", ShapeType::round2SameRect, wide, {"0", "50000"},
        {{3, 3}, {197, 3}}, {{3, 97}, {197, 97}});
    row("snipRound: the first value rounds top left, the second snips top right", ShapeType::snipRoundRect, wide,
        {"0", "50000"}, {{3, 3}, {3, 97}, {197, 97}}, {{190, 5}});
    row("snip2Diag: the first value snips top left and bottom right", ShapeType::snip2DiagRect, wide,
        {"50000", "0"}, {{197, 3}, {3, 97}}, {{5, 5}, {195, 95}});
    row("snip2Same: the second value snips the bottom corners", ShapeType::snip2SameRect, wide, {"0", "50000"},
        {{2, 2}, {198, 2}}, {{5, 95}, {195, 95}});
    // Both probes lie 78.5 from the centre at (100, 100); they are empty with the default inner
    // radius and filled at 50000, so this pair shows the value reaching the star.
    row("star with its inner radius at a half fills the gaps between arms", ShapeType::star5, square, {"50000"},
        {{50.6, 39.0}, {149.4, 39.0}}, {{2, 2}});
    row("sun has rays beyond its core", ShapeType::sun, square, {}, {{100, 8}, {157, 43}, {100, 100}},
        {{60, 20}, {140, 180}});
    row("up arrow points up", ShapeType::upArrow, tall, {}, {{50, 4}, {30, 196}}, {{30, 4}, {10, 196}});
    row("down arrow points down", ShapeType::downArrow, tall, {}, {{50, 196}, {30, 4}}, {{30, 196}, {10, 4}});
    row("double wave rises and falls along both edges", ShapeType::doubleWave, wide, {},
        {{25, 2}, {175, 98}, {100, 50}}, {{75, 8}, {125, 92}});
    // The probes at x 10 and 190 are outside and those at 30 and 170 inside, so the shifted wave
    // is drawn narrower than its box instead of being shifted past either side.
    row("wave shifted right keeps within its box", ShapeType::wave, wide, {"12500", "10000"},
        {{30, 50}, {170, 50}, {100, 50}}, {{-10, 50}, {10, 50}, {190, 50}, {210, 50}});
    row("double wave shifted right keeps within its box", ShapeType::doubleWave, wide, {"6250", "10000"},
        {{30, 50}, {170, 50}, {100, 50}}, {{-10, 50}, {10, 50}, {190, 50}, {210, 50}});
    row("math minus bar is a quarter of the height thick", ShapeType::mathMinus, wide, {},
        {{100, 40}, {100, 60}}, {{100, 33}, {100, 67}});
    // Lighter points lie on the top and left bevels, darker ones on the right and bottom; the
    // centre keeps the plain fill.
    shadedRow("bevel: lit from the top left", ShapeType::bevel, wide, {}, {{100, 50}}, {},
              {{4, 50}, {100, 4}}, {{196, 50}, {100, 96}});
    shadedRow("can: its top face is a half of the height deep", ShapeType::can, wide, {"50000"},
              {{100, 60}, {100, 97}}, {{3, 3}, {3, 97}}, {{100, 45}, {100, 5}}, {});

    // Line ends on a line 6 pixels wide: the arrow's arms 33.2 long and
    // 16.6 out, diamond and oval 10.3 round the point, the triangle 26.6 long.
    endRow("arrow end opens from the line's point", LineEndType::arrow, {{16.6, 8.3}, {16.6, -8.3}, {183.4, 8.3}},
           {{33, 6}, {33, -6}, {8, 10}});
    // With the line on y 0, (206, 0) and (-6, 0) lie past each end, so the diamond must stand over
    // the point itself rather than behind it.
    endRow("diamond end stands on the line's point", LineEndType::diamond, {{200, 6}, {206, 0}, {0, -6}, {-6, 0}},
           {{193, 10}, {7, 10}});
    endRow("oval end is round about the point", LineEndType::oval, {{200, 8}, {-8, 0}}, {{210, 10}, {-10, 10}});
    // A 6 pixel line covers y -3 to 3, so (10, 3) and (190, -3) sit at the line's edge, where the
    // filled triangle must leave no gap; (30, 10) lies off to the side of the head.
    endRow("triangle end is filled to its tip", LineEndType::triangle, {{10, 3}, {190, -3}}, {{10, 12}, {30, 10}});

    // The junction is drawn with a clip; if it were still set when the rect is drawn, the rect's
    // corners at (3, 3) and (197, 97) would stay white.
    nextRow("the summing junction's clip ends with it", ShapeType::flowChartSummingJunction, ShapeType::rect,
            wide, {{3, 3}, {197, 97}});
}

// Probes are checked lighter, darker, inside and outside in that order, each failure naming the
// point and the colour found there.
void TestDrawingShapes::outlineProbes()
{
    QFETCH(int, kind);
    QFETCH(QSizeF, size);
    QFETCH(QStringList, adjust);
    QFETCH(Probes, inside);
    QFETCH(Probes, outside);
    QFETCH(Probes, lighter);
    QFETCH(Probes, darker);
    QFETCH(int, ends);
    QFETCH(int, next);

    // Filled, without an outline, so each probe sees the fill or the canvas;
    // a line's ends are drawn in the fill's colour.
    DrawingItem item = DrawingProbe::shape(ShapeType(kind), size, Qt::red);
    // Set before the line branch below, which rebuilds the item and drops these values; every
    // line-end row passes no adjust values, so nothing is lost.
    item.shape_property.adjust_values = adjust;
    if (ends >= 0) {
        // The line is red with no fill, so the "inside" check below, which looks for red, holds
        // for the line's ends as it does for filled shapes.
        item = DrawingProbe::shape(ShapeType(kind), size, QColor(), Qt::red, 6);
        item.shape_property.line_property.head_end = LineEndType(ends);
        item.shape_property.line_property.tail_end = LineEndType(ends);
    }
    QList<DrawingItem> items{item};
    if (next >= 0) {
        // The second item is a copy with only its kind changed, so both share the box, fill and
        // place.
        items.append(item);
        items.last().shape_property.shape_type = ShapeType(next);
    }
    // canvasFor sizes the canvas to the shape, so probes past the box, such as (-30, 35), still
    // fall on the image.
    const QImage image = DrawingProbe::render(items, DrawingProbe::canvasFor(size));
    QVERIFY(!image.isNull());
    // Qt's HSL lightness of pure red is (255 + 0) / 2 = 127, so lighter means above 147 and darker
    // below 107.
    const int fill = QColor(Qt::red).lightness();
    for (const QPointF& point : lighter) {
        // The not-white check keeps a bevel or can face that dropped its fill, leaving bare
        // canvas, from passing as lighter.
        QVERIFY2(at(image, point).lightness() > fill + 20 && !isWhite(at(image, point)),
                 qPrintable(QStringLiteral("(%1, %2) should be lighter than the fill, is %3")
                                    .arg(point.x()).arg(point.y()).arg(DrawingProbe::describe(at(image, point)))));
    }
    for (const QPointF& point : darker) {
        QVERIFY2(at(image, point).lightness() < fill - 20,
                 qPrintable(QStringLiteral("(%1, %2) should be darker than the fill, is %3")
                                    .arg(point.x()).arg(point.y()).arg(DrawingProbe::describe(at(image, point)))));
    }
    for (const QPointF& point : inside) {
        QVERIFY2(DrawingProbe::near(at(image, point), Qt::red),
                 qPrintable(QStringLiteral("(%1, %2) should be filled, is %3")
                                    .arg(point.x()).arg(point.y()).arg(DrawingProbe::describe(at(image, point)))));
    }
    for (const QPointF& point : outside) {
        QVERIFY2(isWhite(at(image, point)),
                 qPrintable(QStringLiteral("(%1, %2) should be empty, is %3")
                                    .arg(point.x()).arg(point.y()).arg(DrawingProbe::describe(at(image, point)))));
    }
}

// One point past the box per row, darker than lightness 100 only if the outline is painted there
// and not clipped to the box.
void TestDrawingShapes::strokeReachesOutsideItsRect_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("stroked");

    // (-50, 65) is 50 pixels left of a 200 by 100 box, on the leader's path to its lower left end.
    QTest::newRow("callout leader runs out to the lower left") << int(ShapeType::callout1) << QSizeF(200, 100)
                                                                << QPointF(-50, 65);
    QTest::newRow("accent bar stands a tenth above the box") << int(ShapeType::accentCallout1)
                                                             << QSizeF(200, 100) << QPointF(-20, -5);
    // 14 pixels out on either side of a 100 by 100 box: the points of the pair are drawn past the
    // box.
    QTest::newRow("brace pair's point lies beyond the left side") << int(ShapeType::bracePair)
                                                                  << QSizeF(100, 100) << QPointF(-14, 50);
    QTest::newRow("brace pair's point lies beyond the right side") << int(ShapeType::bracePair)
                                                                   << QSizeF(100, 100) << QPointF(114, 50);
    QTest::newRow("left brace has its point at the left side") << int(ShapeType::leftBrace)
                                                               << QSizeF(40, 100) << QPointF(1, 50);
}

void TestDrawingShapes::strokeReachesOutsideItsRect()
{
    QFETCH(int, kind);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, stroked);

    // No fill and a 3 pixel black outline, so a dark pixel can come only from the stroke.
    const DrawingItem item = DrawingProbe::shape(ShapeType(kind), size, QColor(), Qt::black, 3);
    const QImage image = DrawingProbe::render(item);
    const QColor seen = at(image, stroked);
    // Lightness below 100 allows for the grey of antialiased edges while still telling the stroke
    // from the white canvas.
    QVERIFY2(seen.lightness() < 100, qPrintable(DrawingProbe::describe(seen)));
}

void TestDrawingShapes::adjustPastItsRangeIsHeld_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QStringList>("past");
    QTest::addColumn<QStringList>("held");

    // A brace's four curls share its height: past that they would cross
    // back over the straight parts in a spike.
    QTest::newRow("left brace curls held to a quarter of the height") << int(ShapeType::leftBrace) << QSizeF(40, 100)
                                                                   << QStringList{"100000", "50000"}
                                                                   << QStringList{"62500", "50000"};
    // With the point at 45000, 45 of the height 100 lies above it; 56250 of the width 40 is 22.5,
    // half of that.
    QTest::newRow("right brace with its point a little high") << int(ShapeType::rightBrace) << QSizeF(40, 100)
                                                              << QStringList{"100000", "45000"}
                                                              << QStringList{"56250", "45000"};
    // 25000 of the 100 pixel box is 25, the same quarter of the height as the single brace.
    QTest::newRow("brace pair curls held to a quarter of the height") << int(ShapeType::bracePair)
                                                                      << QSizeF(100, 100) << QStringList{"100000"}
                                                                      << QStringList{"25000"};
}

// Passes only if the renderer clamps the value: the picture for past must equal, pixel for pixel,
// the picture for held.
void TestDrawingShapes::adjustPastItsRangeIsHeld()
{
    QFETCH(int, kind);
    QFETCH(QSizeF, size);
    QFETCH(QStringList, past);
    QFETCH(QStringList, held);

    // Filled as well as outlined, so a spike shows in both the fill and the outline.
    DrawingItem item = DrawingProbe::shape(ShapeType(kind), size, Qt::red, Qt::black, 2);
    item.shape_property.adjust_values = past;
    const QImage beyond = DrawingProbe::render(item);
    item.shape_property.adjust_values = held;
    QCOMPARE(beyond, DrawingProbe::render(item));
}

void TestDrawingShapes::shadedFacesOfTheCube()
{
    const QColor grey(128, 128, 128);
    // A grey fill, so each face's shade can be checked against a value of 128 without hue in the
    // way.
    const DrawingItem item = DrawingProbe::shape(ShapeType::cube, QSizeF(100, 100), grey);
    const QImage image = DrawingProbe::render(item);

    // Front face: the fill itself, at (0, 25) and 75 by 75.
    QVERIFY(DrawingProbe::near(at(image, {30, 60}), grey, 1));
    // Top face lighter, right face darker.
    QVERIFY(DrawingProbe::near(at(image, {60, 12}), QColor::fromHsvF(0, 0, 128 / 255.0 * 1.05), 2));
    // The right face has its value scaled by 0.8: 128 times 0.8 is 102.4; the top face is scaled
    // by 1.05, to 134.4.
    QVERIFY(DrawingProbe::near(at(image, {90, 50}), QColor::fromHsvF(0, 0, 128 / 255.0 * 0.8), 2));
    // (5, 5) is above the slanted top face, which begins 25 pixels right of the left side.
    QVERIFY(isWhite(at(image, {5, 5})));

    // Without a fill the faces stay empty.
    const QImage empty = DrawingProbe::render(DrawingProbe::shape(ShapeType::cube, QSizeF(100, 100), QColor(),
                                                                  Qt::black, 1));
    // With no fill both shaded faces stay white as well, so the shading is taken from the fill and
    // never from the outline.
    QVERIFY(isWhite(at(empty, {60, 12})));
    QVERIFY(isWhite(at(empty, {30, 60})));
}

void TestDrawingShapes::arcEndsStraddlingTheNegativeAxis()
{
    // From the left (180 degrees) clockwise to the top (270): the head's step
    // along the arc crosses from +180 to -180 degrees around the centre.
    DrawingItem item = DrawingProbe::shape(ShapeType::arc, QSizeF(200, 200), QColor(), Qt::black, 3);
    // Adjust values are in 60000ths of a degree: 10800000 is 180 degrees and 16200000 is 270.
    item.shape_property.adjust_values = QStringList{QStringLiteral("10800000"), QStringLiteral("16200000")};
    item.shape_property.line_property.head_end = LineEndType::triangle;
    const QImage image = DrawingProbe::render(item);

    // The arc runs through the upper left quarter of the circle ...
    const QPointF upper_left(100 - 100 * M_SQRT1_2, 100 - 100 * M_SQRT1_2);
    // The point at 45 degrees between the ends, 100 minus 70.7, which is 29.3 on both axes, lies
    // on the arc.
    QVERIFY2(at(image, upper_left).lightness() < 128, qPrintable(DrawingProbe::describe(at(image, upper_left))));
    // ... and nowhere else: not at the bottom, not on the right.
    QVERIFY(isWhite(at(image, {100, 199})));
    // These points lie on the rest of the circle, so a sweep taken the long way round would paint
    // them.
    QVERIFY(isWhite(at(image, {199, 100})));
    // The head is drawn at the arc's start, its tip pointing down out of the arc.
    QVERIFY(at(image, {2, 88}).lightness() < 128);
}

// Rows give the sign each diagonal of a 200 by 100 box returns for a tip: 1 where the tip is below
// the line in image coordinates, -1 above, 0 on it.
void TestDrawingShapes::wedgeTailEdge_data()
{
    QTest::addColumn<QPointF>("tip");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");

    // Against the main diagonal (0,0)-(200,100) and the other (0,100)-(200,0).
    QTest::newRow("below both diagonals") << QPointF(40, 115) << 1 << 1;
    // (-60, 40): the main diagonal is at y -30 for x -60, so the tip is below it (1); the other is
    // at y 130 there, so it is above it (-1).
    QTest::newRow("left of the box") << QPointF(-60, 40) << -1 << 1;
    QTest::newRow("right of the box") << QPointF(260, 40) << 1 << -1;
    // The box's centre lies on both diagonals, so both give 0.
    QTest::newRow("on the main diagonal") << QPointF(100, 50) << 0 << 0;
}

void TestDrawingShapes::wedgeTailEdge()
{
    QFETCH(QPointF, tip);
    QFETCH(int, left);
    QFETCH(int, right);
    using P = Drawing2ImageConverter::Private;
    // For (40, 115) the other diagonal is at y 100 minus 40 / 2, which is 80, and 115 is below it,
    // so 1.
    QCOMPARE(P::calcLenearFunction({0, 100}, {200, 0}, tip), left);
    QCOMPARE(P::calcLenearFunction({0, 0}, {200, 100}, tip), right);
    // A vertical line, both points at x 5, is expected to give 0 for every tip.
    QCOMPARE(P::calcLenearFunction({5, 0}, {5, 100}, tip), 0);
}

// Paints every kind into one labelled grid. Set TAVU_CONTACT_SHEET to a file
// name to keep the sheet for a person to look at.
void TestDrawingShapes::contactSheet()
{
    // Each cell holds the rendered shape in its top 140 pixels and the label in the 28 below.
    const int columns = 12;
    const QSize cell(170, 170);
    const QSizeF shape_size(110, 80);
    // Rounds up, so a partial last row still gets room: 30 kinds would give (30 + 11) / 12 = 3
    // rows.
    const int rows = (kindCount + columns - 1) / columns;
    QImage sheet(columns * cell.width(), rows * cell.height(), QImage::Format_ARGB32);
    sheet.fill(Qt::white);

    QPainter painter(&sheet);
    QFont font;
    font.setPixelSize(12);
    painter.setFont(font);
    int painted = 0;
    for (int kind = 0; kind < kindCount; ++kind) {
        DrawingItem item = sampleOf(ShapeType(kind), shape_size);
        // Places the 110 by 80 shape at (30, 25) in its cell, leaving room for parts painted past
        // the box; it needs the item to have at least one transform.
        item.shape_property.transforms.first().offset = QPointF(30, 25);
        // Rendered at the cell's width but only 140 high, so the shape never covers the label
        // area.
        const QImage image = DrawingProbe::render(QList<DrawingItem>{item}, QSizeF(cell.width(), 140));
        QVERIFY(!image.isNull());
        // Only the count of kinds that paint is checked; the picture itself is not compared here.
        if (DrawingProbe::ink(image) > 0)
            ++painted;
        const QPoint corner((kind % columns) * cell.width(), (kind / columns) * cell.height());
        painter.drawImage(corner, image);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(QRect(corner, cell).adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        // TextWrapAnywhere lets long names such as flowChartOffpageConnector break mid-word within
        // the 162 pixel wide label box.
        painter.drawText(QRect(corner + QPoint(4, 140), QSize(cell.width() - 8, 28)),
                         Qt::AlignCenter | Qt::TextWrapAnywhere,
                         QStringLiteral("%1 %2").arg(kind).arg(QString::fromLatin1(kindNames[kind])));
    }
    painter.end();

    // The list has 25 entries, so exactly kindCount minus 25 cells must show ink.
    const int text_only = int(sizeof(textOnly) / sizeof(textOnly[0]));
    // Fails when a text-only kind starts painting or a drawn kind stops, even if the dispatch test
    // still finds the expected name.
    QCOMPARE(painted, kindCount - text_only);
    // The file is written only when the variable is set; QImage::save picks the format from the
    // name's extension.
    const QString keep = qEnvironmentVariable("TAVU_CONTACT_SHEET");
    if (!keep.isEmpty())
        QVERIFY2(sheet.save(keep), qPrintable(keep));
}

// Makes a QApplication and runs every private slot in declaration order.
QTEST_MAIN(TestDrawingShapes)
#include "tst_drawingshapes.moc"
