/*
 * Maps shape kinds to drawing routines through a table that is built once and indexed by each
 * kind's enum value. routes() fills that table on first use, and any kind it never assigns keeps a
 * default entry with no routine. drawOutline looks up the item's kind and calls that entry's
 * routine on the Private instance. For a default entry it reports instead that only the text is
 * drawn, naming the kind through textOnlyKindName. routineName reads the label stored beside each
 * routine, so it describes the same choice drawOutline makes.
 */
#include "drawing2imageconverter_p.h"

#include <QPainter>

#include <array>

using namespace DrawingFigure;
using Private = Drawing2ImageConverter::Private;

namespace {

using DrawFunction = void (*)(Private&, const DrawingItem&, QPainter&);

// One table slot: a label for routineName and the routine drawOutline calls. The routine is a
// plain function pointer, so only lambdas without captures can be stored; each routine reaches its
// state through the Private reference it is handed.
struct Route
{
    // The label a slot keeps when routes() never assigns it, so routineName reports unassigned
    // kinds the same way it reports kinds outside the table.
    const char* name = "text only";
    // Null marks a kind drawn without its outline; drawOutline then reports it instead of calling
    // through.
    DrawFunction draw = nullptr;
};

// One slot per enum value from 0 through customGeometry; a kind whose value lies outside that
// range has no slot, and both lookups below check for this before indexing.
constexpr int kindCount = int(ShapeType::customGeometry) + 1;

// The DrawingML names of the kinds that have no outline here.
const char* textOnlyKindName(ShapeType type)
{
    // Only the report in drawOutline uses this, so it covers the kinds left without a routine; any
    // other kind, including one that does have a routine, yields "unknown".
    switch (type) {
    case ShapeType::nonIsoscelesTrapezoid: return "nonIsoscelesTrapezoid";
    case ShapeType::pieWedge: return "pieWedge";
    case ShapeType::upDownArrowCallout: return "upDownArrowCallout";
    case ShapeType::swooshArrow: return "swooshArrow";
    case ShapeType::actionButtonBlank: return "actionButtonBlank";
    case ShapeType::actionButtonHome: return "actionButtonHome";
    case ShapeType::actionButtonHelp: return "actionButtonHelp";
    case ShapeType::actionButtonInformation: return "actionButtonInformation";
    case ShapeType::actionButtonForwardNext: return "actionButtonForwardNext";
    case ShapeType::actionButtonBackPrevious: return "actionButtonBackPrevious";
    case ShapeType::actionButtonEnd: return "actionButtonEnd";
    case ShapeType::actionButtonBeginning: return "actionButtonBeginning";
    case ShapeType::actionButtonReturn: return "actionButtonReturn";
    case ShapeType::actionButtonDocument: return "actionButtonDocument";
    case ShapeType::actionButtonSound: return "actionButtonSound";
    case ShapeType::actionButtonMovie: return "actionButtonMovie";
    case ShapeType::gear6: return "gear6";
    case ShapeType::gear9: return "gear9";
    case ShapeType::funnel: return "funnel";
    case ShapeType::cornerTabs: return "cornerTabs";
    case ShapeType::squareTabs: return "squareTabs";
    case ShapeType::plaqueTabs: return "plaqueTabs";
    case ShapeType::chartX: return "chartX";
    case ShapeType::chartStar: return "chartStar";
    case ShapeType::chartPlus: return "chartPlus";
    default: return "unknown";
    }
}

}

// Which routine draws each kind; kinds not named here draw only their text.
static const std::array<Route, kindCount>& routes()
{
    // A function-local static built by an immediately invoked lambda: C++ initialises it once, on
    // the first call, even when several threads make that call together, and every later call
    // returns the same table.
    static const std::array<Route, kindCount> table = [] {
        // Default construction leaves every slot with the "text only" label and a null routine.
        std::array<Route, kindCount> t;
        // Writes the slot at the kind's enum value. Setting the same kind twice keeps the later
        // entry, so the order of the calls below decides any overlap.
        auto set = [&t](ShapeType type, const char* name, DrawFunction draw) {
            t[size_t(type)] = Route{name, draw};
        };
        using T = ShapeType;
        using I = DrawingItem;
        using P = QPainter;

// Registers a kind whose routine is drawShape joined with the second argument, and stores that
// joined name as its label; TAVU_OWN(trapezoid, Trapezoid) stores "drawShapeTrapezoid" and calls
// drawShapeTrapezoid(i, p).
#define TAVU_OWN(kind, Routine) \
    set(T::kind, "drawShape" #Routine, [](Private& d, const I& i, P& p) { d.drawShape##Routine(i, p); })

        // The painter's own rectangle and ellipse.
        for (T type : {T::rect, T::circularArrow, T::leftCircularArrow, T::leftRightCircularArrow,
                       T::flowChartProcess})
            set(type, "rect", [](Private&, const I& i, P& p) { p.drawRect(i.shape_property.rect); });
        // These kinds share one routine, so they look alike here: a cloud is drawn as a plain
        // ellipse.
        for (T type : {T::ellipse, T::cloud, T::flowChartConnector})
            set(type, "ellipse", [](Private& d, const I& i, P& p) { d.drawShapeEllipse(i, p); });

        // Lines and connectors.
        for (T type : {T::line, T::straightConnector1})
            set(type, "drawShapeLine(2)", [](Private& d, const I& i, P& p) { d.drawShapeLine(i, p, 2); });
        set(T::lineInv, "drawShapeLine(1)", [](Private& d, const I& i, P& p) { d.drawShapeLine(i, p, 1); });
        set(T::bentConnector5, "drawShapeLine(6)", [](Private& d, const I& i, P& p) { d.drawShapeLine(i, p, 6); });
        set(T::bentConnector2, "drawShapeLine(3)", [](Private& d, const I& i, P& p) { d.drawShapeLine(i, p, 3); });
        set(T::bentConnector3, "drawShapeLine(4)", [](Private& d, const I& i, P& p) { d.drawShapeLine(i, p, 4); });
        set(T::bentConnector4, "drawShapeLine(5)", [](Private& d, const I& i, P& p) { d.drawShapeLine(i, p, 5); });
        set(T::curvedConnector2, "drawShapeCurve(0)", [](Private& d, const I& i, P& p) { d.drawShapeCurve(i, p, 0); });
        set(T::curvedConnector3, "drawShapeCurve(1)", [](Private& d, const I& i, P& p) { d.drawShapeCurve(i, p, 1); });
        set(T::curvedConnector4, "drawShapeCurve(2)", [](Private& d, const I& i, P& p) { d.drawShapeCurve(i, p, 2); });
        set(T::curvedConnector5, "drawShapeCurve(3)", [](Private& d, const I& i, P& p) { d.drawShapeCurve(i, p, 3); });
        set(T::customGeometry, "drawShapeCustom", [](Private& d, const I& i, P& p) { d.drawShapeCustom(i, p); });

        // Basic outlines.
        for (T type : {T::triangle, T::flowChartExtract})
            set(type, "drawShapeTriangle(false, false)",
                [](Private& d, const I& i, P& p) { d.drawShapeTriangle(i, p, false, false); });
        set(T::rtTriangle, "drawShapeTriangle(true, false)",
            [](Private& d, const I& i, P& p) { d.drawShapeTriangle(i, p, true, false); });
        set(T::flowChartMerge, "drawShapeTriangle(false, true)",
            [](Private& d, const I& i, P& p) { d.drawShapeTriangle(i, p, false, true); });
        for (T type : {T::roundRect, T::flowChartAlternateProcess})
            set(type, "drawShapeRect(true)", [](Private& d, const I& i, P& p) { d.drawShapeRect(i, p, true); });
        // A diamond is the four-sided case of the n-sided outline, which it shares with the
        // flowchart decision box.
        for (T type : {T::diamond, T::flowChartDecision})
            set(type, "drawShapeNtangle(4)", [](Private& d, const I& i, P& p) { d.drawShapeNtangle(i, p, 4); });
        set(T::pentagon, "drawShapeNtangle(5)", [](Private& d, const I& i, P& p) { d.drawShapeNtangle(i, p, 5); });
        set(T::hexagon, "drawShapeNtangle(6)", [](Private& d, const I& i, P& p) { d.drawShapeNtangle(i, p, 6); });
        set(T::heptagon, "drawShapeNtangle(7)", [](Private& d, const I& i, P& p) { d.drawShapeNtangle(i, p, 7); });
        set(T::octagon, "drawShapeNtangle(8)", [](Private& d, const I& i, P& p) { d.drawShapeNtangle(i, p, 8); });
        set(T::decagon, "drawShapeNtangle(10)", [](Private& d, const I& i, P& p) { d.drawShapeNtangle(i, p, 10); });
        set(T::dodecagon, "drawShapeNtangle(12)", [](Private& d, const I& i, P& p) { d.drawShapeNtangle(i, p, 12); });
        set(T::star4, "drawShapeStarN(4)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 4); });
        set(T::star5, "drawShapeStarN(5)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 5); });
        set(T::star6, "drawShapeStarN(6)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 6); });
        set(T::star7, "drawShapeStarN(7)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 7); });
        set(T::star8, "drawShapeStarN(8)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 8); });
        set(T::star10, "drawShapeStarN(10)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 10); });
        set(T::star12, "drawShapeStarN(12)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 12); });
        // The two irregular seals reuse the 16-point star, so they are drawn as that regular star.
        for (T type : {T::star16, T::irregularSeal1, T::irregularSeal2})
            set(type, "drawShapeStarN(16)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 16); });
        set(T::star24, "drawShapeStarN(24)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 24); });
        set(T::star32, "drawShapeStarN(32)", [](Private& d, const I& i, P& p) { d.drawShapeStarN(i, p, 32); });
        for (T type : {T::parallelogram, T::flowChartInputOutput})
            set(type, "drawShapeParallelogram",
                [](Private& d, const I& i, P& p) { d.drawShapeParallelogram(i, p); });
        // From here each kind has a routine of its own, reached through TAVU_OWN.
        TAVU_OWN(trapezoid, Trapezoid);
        TAVU_OWN(round1Rect, Round1Rect);
        TAVU_OWN(round2SameRect, Round2SameRect);
        TAVU_OWN(round2DiagRect, Round2DiagRect);
        TAVU_OWN(snipRoundRect, SnipRoundRect);
        TAVU_OWN(snip1Rect, Snip1Rect);
        TAVU_OWN(snip2SameRect, Snip2SameRect);
        TAVU_OWN(snip2DiagRect, Snip2DiagRect);
        TAVU_OWN(plaque, Plaque);
        TAVU_OWN(teardrop, Teardrop);
        TAVU_OWN(homePlate, HomePlate);
        TAVU_OWN(chevron, Chevron);
        TAVU_OWN(pie, Pie);
        TAVU_OWN(blockArc, BlockArc);
        TAVU_OWN(donut, Donut);
        TAVU_OWN(noSmoking, NoSmoking);

        // Block arrows.
        for (T type : {T::rightArrow, T::stripedRightArrow, T::curvedUpArrow, T::curvedDownArrow})
            set(type, "drawShapeArrow(0)", [](Private& d, const I& i, P& p) { d.drawShapeArrow(i, p, 0); });
        set(T::leftArrow, "drawShapeArrow(1)", [](Private& d, const I& i, P& p) { d.drawShapeArrow(i, p, 1); });
        set(T::upArrow, "drawShapeArrow(2)", [](Private& d, const I& i, P& p) { d.drawShapeArrow(i, p, 2); });
        // The curved right and left arrows reuse the straight arrow routine with argument 3, like
        // the down arrow, while the curved up and down arrows above take argument 0.
        for (T type : {T::downArrow, T::curvedRightArrow, T::curvedLeftArrow})
            set(type, "drawShapeArrow(3)", [](Private& d, const I& i, P& p) { d.drawShapeArrow(i, p, 3); });
        TAVU_OWN(notchedRightArrow, NotchedRightArrow);
        TAVU_OWN(bentUpArrow, BentUpArrow);
        TAVU_OWN(leftRightArrow, LeftRightArrow);
        TAVU_OWN(upDownArrow, UpDownArrow);
        TAVU_OWN(leftUpArrow, LeftUpArrow);
        TAVU_OWN(leftRightUpArrow, LeftRightUpArrow);
        TAVU_OWN(quadArrow, QuadArrow);
        TAVU_OWN(leftArrowCallout, LeftArrowCallout);
        TAVU_OWN(rightArrowCallout, RightArrowCallout);
        TAVU_OWN(upArrowCallout, UpArrowCallout);
        TAVU_OWN(downArrowCallout, DownArrowCallout);
        TAVU_OWN(leftRightArrowCallout, LeftRightArrowCallout);
        TAVU_OWN(quadArrowCallout, QuadArrowCallout);
        TAVU_OWN(bentArrow, BentArrow);
        TAVU_OWN(uturnArrow, UturnArrow);

        // Symbols and 3D shapes.
        TAVU_OWN(cube, Cube);
        TAVU_OWN(can, Can);
        TAVU_OWN(lightningBolt, LightningBolt);
        TAVU_OWN(heart, Heart);
        TAVU_OWN(sun, Sun);
        TAVU_OWN(moon, Moon);
        TAVU_OWN(smileyFace, SmileyFace);
        TAVU_OWN(foldedCorner, FoldedCorner);
        TAVU_OWN(bevel, Bevel);
        TAVU_OWN(frame, Frame);
        TAVU_OWN(halfFrame, HalfFrame);
        TAVU_OWN(corner, Corner);
        TAVU_OWN(diagStripe, DiagStripe);
        TAVU_OWN(chord, Chord);
        TAVU_OWN(arc, Arc);
        TAVU_OWN(leftBracket, LeftBracket);
        TAVU_OWN(rightBracket, RightBracket);
        TAVU_OWN(leftBrace, LeftBrace);
        TAVU_OWN(rightBrace, RightBrace);
        TAVU_OWN(bracketPair, BracketPair);
        TAVU_OWN(bracePair, BracePair);

        // Callouts, banners and waves.
#define TAVU_CALLOUT(kind, count, border, accent)                                              \
    set(T::kind, "drawShapeBorderCallout(" #count ", " #border ", " #accent ")",                \
        [](Private& d, const I& i, P& p) { d.drawShapeBorderCallout(i, p, count, border, accent); })
        // The arguments after the kind become both the call's arguments and, by stringizing, the
        // label: callout1 is stored as "drawShapeBorderCallout(2, false, false)" and calls
        // drawShapeBorderCallout(i, p, 2, false, false).
        TAVU_CALLOUT(callout1, 2, false, false);
        TAVU_CALLOUT(callout2, 3, false, false);
        TAVU_CALLOUT(callout3, 4, false, false);
        TAVU_CALLOUT(accentCallout1, 2, false, true);
        TAVU_CALLOUT(accentCallout2, 3, false, true);
        TAVU_CALLOUT(accentCallout3, 4, false, true);
        TAVU_CALLOUT(borderCallout1, 2, true, false);
        TAVU_CALLOUT(borderCallout2, 3, true, false);
        TAVU_CALLOUT(borderCallout3, 4, true, false);
        TAVU_CALLOUT(accentBorderCallout1, 2, true, true);
        TAVU_CALLOUT(accentBorderCallout2, 3, true, true);
        TAVU_CALLOUT(accentBorderCallout3, 4, true, true);
#undef TAVU_CALLOUT
        // The label follows the routine, not the kind, so this slot reads "drawShapeRectCallout".
        TAVU_OWN(wedgeRectCallout, RectCallout);
        // The ellipse and cloud callouts share the rounded-rectangle callout routine.
        for (T type : {T::wedgeRoundRectCallout, T::wedgeEllipseCallout, T::cloudCallout})
            set(type, "drawShapeWedgeRoundRectCallout",
                [](Private& d, const I& i, P& p) { d.drawShapeWedgeRoundRectCallout(i, p); });
        // Ribbons, scrolls and the single wave all share one wave routine; only the double wave
        // has a routine of its own.
        for (T type : {T::ribbon, T::ribbon2, T::ellipseRibbon, T::ellipseRibbon2, T::leftRightRibbon,
                       T::verticalScroll, T::horizontalScroll, T::wave})
            set(type, "drawShapeWave", [](Private& d, const I& i, P& p) { d.drawShapeWave(i, p); });
        set(T::doubleWave, "drawDoubleWave", [](Private& d, const I& i, P& p) { d.drawDoubleWave(i, p); });
        TAVU_OWN(plus, Plus);

        // Flowchart and math shapes.
        set(T::flowChartDocument, "drawShapeCharDocument",
            [](Private& d, const I& i, P& p) { d.drawShapeCharDocument(p, i.shape_property.rect); });
        // Offline and online storage share one routine and are drawn alike.
        for (T type : {T::flowChartOfflineStorage, T::flowChartOnlineStorage})
            set(type, "drawShapeFlowChartOnlineStorage",
                [](Private& d, const I& i, P& p) { d.drawShapeFlowChartOnlineStorage(i, p); });
        TAVU_OWN(flowChartPredefinedProcess, FlowChartPredefinedProcess);
        TAVU_OWN(flowChartInternalStorage, FlowChartInternalStorage);
        TAVU_OWN(flowChartMultidocument, FlowChartMultidocument);
        TAVU_OWN(flowChartTerminator, FlowChartTerminator);
        TAVU_OWN(flowChartPreparation, FlowChartPreparation);
        TAVU_OWN(flowChartManualInput, FlowChartManualInput);
        TAVU_OWN(flowChartManualOperation, FlowChartManualOperation);
        TAVU_OWN(flowChartPunchedCard, FlowChartPunchedCard);
        TAVU_OWN(flowChartPunchedTape, FlowChartPunchedTape);
        TAVU_OWN(flowChartSummingJunction, FlowChartSummingJunction);
        TAVU_OWN(flowChartOr, FlowChartOr);
        TAVU_OWN(flowChartCollate, FlowChartCollate);
        TAVU_OWN(flowChartSort, FlowChartSort);
        TAVU_OWN(flowChartMagneticTape, FlowChartMagneticTape);
        TAVU_OWN(flowChartMagneticDisk, FlowChartMagneticDisk);
        TAVU_OWN(flowChartMagneticDrum, FlowChartMagneticDrum);
        TAVU_OWN(flowChartDisplay, FlowChartDisplay);
        TAVU_OWN(flowChartDelay, FlowChartDelay);
        TAVU_OWN(flowChartOffpageConnector, FlowChartOffpageConnector);
        TAVU_OWN(mathPlus, MathPlus);
        TAVU_OWN(mathMinus, MathMinus);
        TAVU_OWN(mathMultiply, MathMultiply);
        TAVU_OWN(mathDivide, MathDivide);
        TAVU_OWN(mathEqual, MathEqual);
        TAVU_OWN(mathNotEqual, MathNotEqual);
#undef TAVU_OWN
        // The filled table is returned by value into the static.
        return t;
    }();
    // Every call after the first returns this same table without rebuilding it.
    return table;
}

// Gives the label of the routine that draws a kind, in the words routes() stored. A kind outside
// the table reads "text only", the same as a kind that was never assigned.
QString Drawing2ImageConverter::Private::routineName(ShapeType type)
{
    const int index = int(type);
    // The bounds check runs before routes() is indexed, so an out-of-range enum value never reads
    // past the array.
    if (index < 0 || index >= kindCount)
        return QStringLiteral("text only");
    // The labels are plain ASCII literals, so reading them as Latin-1 keeps them unchanged.
    return QString::fromLatin1(routes()[size_t(index)].name);
}

// Draws the item's outline through its routine from routes(). A kind outside the table draws
// nothing here and is not reported. A kind inside the table with no routine is reported through
// report().
void Drawing2ImageConverter::Private::drawOutline(const DrawingItem& item, QPainter& painter)
{
    const int index = int(item.shape_property.shape_type);
    if (index < 0 || index >= kindCount)
        return;
    const Route& route = routes()[size_t(index)];
    // The stored routine receives this Private, the item and the painter, exactly as drawOutline
    // got them.
    if (route.draw)
        route.draw(*this, item, painter);
    else
        report(Drawing2ImageConverter::tr("A shape is drawn without its outline, only its text: %1")
                       .arg(QString::fromLatin1(textOnlyKindName(item.shape_property.shape_type))));
}
