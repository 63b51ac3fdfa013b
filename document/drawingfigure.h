#ifndef DRAWINGFIGURE_H
#define DRAWINGFIGURE_H

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "valuewrappers.h"

struct ParagraphItem;

// One Word drawing: a flat list of DrawingItem (group members flattened, each
// carrying its groups' transforms). Lengths are pixels at 192 per inch, angles
// degrees, percentages fractions.
namespace DrawingFigure {

// The DrawingML preset geometries in their schema order, then custom geometry.
enum class ShapeType : int {
    line = 0,
    lineInv = 1,
    triangle = 2,
    rtTriangle = 3,
    rect = 4,
    diamond = 5,
    parallelogram = 6,
    trapezoid = 7,
    nonIsoscelesTrapezoid = 8,
    pentagon = 9,
    hexagon = 10,
    heptagon = 11,
    octagon = 12,
    decagon = 13,
    dodecagon = 14,
    star4 = 15,
    star5 = 16,
    star6 = 17,
    star7 = 18,
    star8 = 19,
    star10 = 20,
    star12 = 21,
    star16 = 22,
    star24 = 23,
    star32 = 24,
    roundRect = 25,
    round1Rect = 26,
    round2SameRect = 27,
    round2DiagRect = 28,
    snipRoundRect = 29,
    snip1Rect = 30,
    snip2SameRect = 31,
    snip2DiagRect = 32,
    plaque = 33,
    ellipse = 34,
    teardrop = 35,
    homePlate = 36,
    chevron = 37,
    pieWedge = 38,
    pie = 39,
    blockArc = 40,
    donut = 41,
    noSmoking = 42,
    rightArrow = 43,
    leftArrow = 44,
    upArrow = 45,
    downArrow = 46,
    stripedRightArrow = 47,
    notchedRightArrow = 48,
    bentUpArrow = 49,
    leftRightArrow = 50,
    upDownArrow = 51,
    leftUpArrow = 52,
    leftRightUpArrow = 53,
    quadArrow = 54,
    leftArrowCallout = 55,
    rightArrowCallout = 56,
    upArrowCallout = 57,
    downArrowCallout = 58,
    leftRightArrowCallout = 59,
    upDownArrowCallout = 60,
    quadArrowCallout = 61,
    bentArrow = 62,
    uturnArrow = 63,
    circularArrow = 64,
    leftCircularArrow = 65,
    leftRightCircularArrow = 66,
    curvedRightArrow = 67,
    curvedLeftArrow = 68,
    curvedUpArrow = 69,
    curvedDownArrow = 70,
    swooshArrow = 71,
    cube = 72,
    can = 73,
    lightningBolt = 74,
    heart = 75,
    sun = 76,
    moon = 77,
    smileyFace = 78,
    irregularSeal1 = 79,
    irregularSeal2 = 80,
    foldedCorner = 81,
    bevel = 82,
    frame = 83,
    halfFrame = 84,
    corner = 85,
    diagStripe = 86,
    chord = 87,
    arc = 88,
    leftBracket = 89,
    rightBracket = 90,
    leftBrace = 91,
    rightBrace = 92,
    bracketPair = 93,
    bracePair = 94,
    straightConnector1 = 95,
    bentConnector2 = 96,
    bentConnector3 = 97,
    bentConnector4 = 98,
    bentConnector5 = 99,
    curvedConnector2 = 100,
    curvedConnector3 = 101,
    curvedConnector4 = 102,
    curvedConnector5 = 103,
    callout1 = 104,
    callout2 = 105,
    callout3 = 106,
    accentCallout1 = 107,
    accentCallout2 = 108,
    accentCallout3 = 109,
    borderCallout1 = 110,
    borderCallout2 = 111,
    borderCallout3 = 112,
    accentBorderCallout1 = 113,
    accentBorderCallout2 = 114,
    accentBorderCallout3 = 115,
    wedgeRectCallout = 116,
    wedgeRoundRectCallout = 117,
    wedgeEllipseCallout = 118,
    cloudCallout = 119,
    cloud = 120,
    ribbon = 121,
    ribbon2 = 122,
    ellipseRibbon = 123,
    ellipseRibbon2 = 124,
    leftRightRibbon = 125,
    verticalScroll = 126,
    horizontalScroll = 127,
    wave = 128,
    doubleWave = 129,
    plus = 130,
    flowChartProcess = 131,
    flowChartDecision = 132,
    flowChartInputOutput = 133,
    flowChartPredefinedProcess = 134,
    flowChartInternalStorage = 135,
    flowChartDocument = 136,
    flowChartMultidocument = 137,
    flowChartTerminator = 138,
    flowChartPreparation = 139,
    flowChartManualInput = 140,
    flowChartManualOperation = 141,
    flowChartConnector = 142,
    flowChartPunchedCard = 143,
    flowChartPunchedTape = 144,
    flowChartSummingJunction = 145,
    flowChartOr = 146,
    flowChartCollate = 147,
    flowChartSort = 148,
    flowChartExtract = 149,
    flowChartMerge = 150,
    flowChartOfflineStorage = 151,
    flowChartOnlineStorage = 152,
    flowChartMagneticTape = 153,
    flowChartMagneticDisk = 154,
    flowChartMagneticDrum = 155,
    flowChartDisplay = 156,
    flowChartDelay = 157,
    flowChartAlternateProcess = 158,
    flowChartOffpageConnector = 159,
    actionButtonBlank = 160,
    actionButtonHome = 161,
    actionButtonHelp = 162,
    actionButtonInformation = 163,
    actionButtonForwardNext = 164,
    actionButtonBackPrevious = 165,
    actionButtonEnd = 166,
    actionButtonBeginning = 167,
    actionButtonReturn = 168,
    actionButtonDocument = 169,
    actionButtonSound = 170,
    actionButtonMovie = 171,
    gear6 = 172,
    gear9 = 173,
    funnel = 174,
    mathPlus = 175,
    mathMinus = 176,
    mathMultiply = 177,
    mathDivide = 178,
    mathEqual = 179,
    mathNotEqual = 180,
    cornerTabs = 181,
    squareTabs = 182,
    plaqueTabs = 183,
    chartX = 184,
    chartStar = 185,
    chartPlus = 186,
    customGeometry = 187
};

// The DrawingML line-end names in alphabetical order.
enum class LineEndType : int { arrow = 0, diamond = 1, none = 2, oval = 3, stealth = 4, triangle = 5 };

enum class DrawingItemType : int {
    Shape = 0,
    Picture = 1,
    Background = 2,               // a white fill of the whole image
    Media = 3                     // a picture standing for an audio or video file; never painted
};

enum class FillType : int {
    NotSet = 0,                   // use the style's fill
    Solid = 1,
    Gradient = 2,
    NoFill = 3
};

// A colour with its DrawingML transforms, kept apart until paint time.
struct ShapeStyleColor
{
    QColor color;                 // invalid: not given
    double shade = 1;
    double lum_mod = 1;
    double lum_off = 0;
    double sat_mod = 1;
    double sat_off = 0;
    double tint = 0;
};

struct GradientStop
{
    ShapeStyleColor color;
    double position = 0;          // fraction 0 to 1
};

struct ShapeFillStyle
{
    FillType fill_type = FillType::NotSet;
    ShapeStyleColor color;
    QList<GradientStop> gradient_stops;
    double angle = -1;            // degrees of a linear gradient; -1 when not given
    bool rotate_with_shape = true;
};

struct LineProperty
{
    LineEndType head_end = LineEndType::none;
    LineEndType tail_end = LineEndType::none;
    double width = -1;            // pixels; -1 until given
    int join = 2;                 // round 0, bevel 1, miter 2
    int cap = 2;                  // round 0, square 1, flat 2
    int dash = 0;                 // preset dash index, 0 solid .. 10 sysDashDotDot
    ShapeStyleColor color;
    bool no_line = false;         // a:noFill on the outline: draw no stroke at all
};

// One level of an object's transform chain.
struct ShapeTransform
{
    QPointF offset;
    QPointF child_offset;
    QPointF center;
    bool flip_h = false;
    bool flip_v = false;
    // Clockwise degrees. is_set marks a level read from an xfrm (value 0 when it
    // has no rot), which tells a level without rotation from a default one.
    Double rotation;
    double scale_x = 1;           // extent / child extent
    double scale_y = 1;
};

// One custom-geometry command: moveTo 0, lnTo 1, cubicBezTo 2, arcTo 3, quadBezTo 4, close 5.
struct CustomGeometoryPathItem
{
    int command = 0;
    QList<QPointF> points;        // offsets from the top left of the shape rectangle
    // The owning path's own coordinate space ("w", "h" of a:path, in pixels);
    // empty when the path gives none, so points are taken as they stand.
    QSizeF path_size = QSizeF(0, 0);
    // arcTo only: radii in pixels and angles in degrees (clockwise).
    double arc_width_radius = 0;
    double arc_height_radius = 0;
    double arc_start_angle = 0;
    double arc_swing_angle = 0;
};

struct ShapeProperty
{
    ShapeType shape_type = ShapeType::rect;
    QSizeF size = QSizeF(0, 0);
    QSizeF child_size = QSizeF(0, 0);
    QRectF rect = QRectF(0, 0, 0, 0); // outline rectangle, scaled by the enclosing groups
    LineProperty line_property;
    QStringList adjust_values;    // avLst formulas with "val " removed, in document order
    ShapeFillStyle fill_style;
    QList<ShapeTransform> transforms; // outermost group first, own transform last
    QList<CustomGeometoryPathItem> paths;
};

// Crop fractions of a picture.
struct RelativeRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct Picture
{
    QString path;                 // absolute path of the extracted image file
    RelativeRect src_rect;
};

struct ShapeStyle
{
    ShapeStyleColor line_color;
    ShapeFillStyle fill;
    ShapeStyleColor font_color;
};

// Text box body of a shape.
struct BodyProperty
{
    int anchor = 0;               // Qt vertical alignment flag: 0x20 top, 0x40 bottom, 0x80 centre
    double top_inset = 0;
    double left_inset = 0;
    double right_inset = 0;
    double bottom_inset = 0;
    bool wrap_square = true;
};

// One object of a drawing.
struct DrawingItem
{
    DrawingItemType type = DrawingItemType::Shape;
    Picture picture;
    ShapeProperty shape_property;
    BodyProperty body_property;
    ShapeStyle shape_style;
    QString media_source;
    QList<ParagraphItem> text_box; // Property and Text items of the text box
    // The author's words for what it shows: a picture's description, or
    // those of the pictures inside a text box; never painted.
    QString description;
};

} // namespace DrawingFigure

// Text boxes hold paragraph items; users of a DrawingItem need them complete.
#include "paragraphitem.h"

#endif // DRAWINGFIGURE_H
