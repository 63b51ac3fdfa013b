/*
 * Reads a DrawingML shape's spPr into a ShapeProperty: its extent and transform, its preset or
 * custom geometry, its outline and its fill. Preset geometry names and line-end names are looked
 * up in two hashes that initShapeType and initLineEndType fill; before those run, every lookup
 * falls back to rect and none. Each xfrm appends one transform carrying offset, child offset and
 * scale, which later folding of group transforms turns into drawing pixels. Colours and gradient
 * stops are handed to the theme reader, and stay as they were when none is set.
 */
#include "word/figure/wordfigurereader_p.h"

#include "document/drawingmlcolor.h"
#include "document/tools.h"
#include "word/figure/wordthemereader.h"
#include "word/wordonoff.h"
#include "word/wordxml.h"

using DrawingFigure::CustomGeometoryPathItem;
using DrawingFigure::LineEndType;
using DrawingFigure::ShapeProperty;
using DrawingFigure::ShapeType;

namespace {

// The DrawingML preset geometry names; a name's position is its ShapeType.
const char* const kShapeTypeNames[] = {
        "line", "lineInv", "triangle", "rtTriangle",
        "rect", "diamond", "parallelogram", "trapezoid",
        "nonIsoscelesTrapezoid", "pentagon", "hexagon", "heptagon",
        "octagon", "decagon", "dodecagon", "star4",
        "star5", "star6", "star7", "star8",
        "star10", "star12", "star16", "star24",
        "star32", "roundRect", "round1Rect", "round2SameRect",
        "round2DiagRect", "snipRoundRect", "snip1Rect", "snip2SameRect",
        "snip2DiagRect", "plaque", "ellipse", "teardrop",
        "homePlate", "chevron", "pieWedge", "pie",
        "blockArc", "donut", "noSmoking", "rightArrow",
        "leftArrow", "upArrow", "downArrow", "stripedRightArrow",
        "notchedRightArrow", "bentUpArrow", "leftRightArrow", "upDownArrow",
        "leftUpArrow", "leftRightUpArrow", "quadArrow", "leftArrowCallout",
        "rightArrowCallout", "upArrowCallout", "downArrowCallout", "leftRightArrowCallout",
        "upDownArrowCallout", "quadArrowCallout", "bentArrow", "uturnArrow",
        "circularArrow", "leftCircularArrow", "leftRightCircularArrow", "curvedRightArrow",
        "curvedLeftArrow", "curvedUpArrow", "curvedDownArrow", "swooshArrow",
        "cube", "can", "lightningBolt", "heart",
        "sun", "moon", "smileyFace", "irregularSeal1",
        "irregularSeal2", "foldedCorner", "bevel", "frame",
        "halfFrame", "corner", "diagStripe", "chord",
        "arc", "leftBracket", "rightBracket", "leftBrace",
        "rightBrace", "bracketPair", "bracePair", "straightConnector1",
        "bentConnector2", "bentConnector3", "bentConnector4", "bentConnector5",
        "curvedConnector2", "curvedConnector3", "curvedConnector4", "curvedConnector5",
        "callout1", "callout2", "callout3", "accentCallout1",
        "accentCallout2", "accentCallout3", "borderCallout1", "borderCallout2",
        "borderCallout3", "accentBorderCallout1", "accentBorderCallout2", "accentBorderCallout3",
        "wedgeRectCallout", "wedgeRoundRectCallout", "wedgeEllipseCallout", "cloudCallout",
        "cloud", "ribbon", "ribbon2", "ellipseRibbon",
        "ellipseRibbon2", "leftRightRibbon", "verticalScroll", "horizontalScroll",
        "wave", "doubleWave", "plus", "flowChartProcess",
        "flowChartDecision", "flowChartInputOutput", "flowChartPredefinedProcess", "flowChartInternalStorage",
        "flowChartDocument", "flowChartMultidocument", "flowChartTerminator", "flowChartPreparation",
        "flowChartManualInput", "flowChartManualOperation", "flowChartConnector", "flowChartPunchedCard",
        "flowChartPunchedTape", "flowChartSummingJunction", "flowChartOr", "flowChartCollate",
        "flowChartSort", "flowChartExtract", "flowChartMerge", "flowChartOfflineStorage",
        "flowChartOnlineStorage", "flowChartMagneticTape", "flowChartMagneticDisk", "flowChartMagneticDrum",
        "flowChartDisplay", "flowChartDelay", "flowChartAlternateProcess", "flowChartOffpageConnector",
        "actionButtonBlank", "actionButtonHome", "actionButtonHelp", "actionButtonInformation",
        "actionButtonForwardNext", "actionButtonBackPrevious", "actionButtonEnd", "actionButtonBeginning",
        "actionButtonReturn", "actionButtonDocument", "actionButtonSound", "actionButtonMovie",
        "gear6", "gear9", "funnel", "mathPlus",
        "mathMinus", "mathMultiply", "mathDivide", "mathEqual",
        "mathNotEqual", "cornerTabs", "squareTabs", "plaqueTabs",
        "chartX", "chartStar", "chartPlus",
};

// The preset dash names; a name's position is its dash value.
const char* const kDashNames[] = {
    "solid", "dot", "dash", "lgDash", "dashDot", "lgDashDot", "lgDashDotDot",
    "sysDash", "sysDot", "sysDashDot", "sysDashDotDot",
};

// An xsd:boolean attribute ("1", "true", "0", "false").
bool booleanAttribute(const QDomElement& element, const char* name, bool when_missing)
{
    // when_missing is passed on for an absent attribute, so flipH and flipV default to false while
    // rotWithShape defaults to true.
    return WordOnOff::value(WordXml::attribute(element, QLatin1String(name)), when_missing);
}

}

void WordFigureReader::Private::initShapeType()
{
    // Counting from 0 in table order ties each name to the enum value at its index, e.g. "rect" at
    // index 4 becomes static_cast<ShapeType>(4); a name inserted anywhere but the end shifts every
    // later mapping.
    int value = 0;
    for (const char* name : kShapeTypeNames)
        shape_types.insert(QLatin1String(name), static_cast<ShapeType>(value++));
}

void WordFigureReader::Private::initLineEndType()
{
    // Only these six line-end names are known; any other name, including an empty one from a
    // missing type attribute, reaches getLineEndType's fallback.
    line_end_types.insert(QStringLiteral("arrow"), LineEndType::arrow);
    line_end_types.insert(QStringLiteral("diamond"), LineEndType::diamond);
    line_end_types.insert(QStringLiteral("none"), LineEndType::none);
    line_end_types.insert(QStringLiteral("oval"), LineEndType::oval);
    line_end_types.insert(QStringLiteral("stealth"), LineEndType::stealth);
    line_end_types.insert(QStringLiteral("triangle"), LineEndType::triangle);
}

ShapeType WordFigureReader::Private::getShapeType(const QString& name) const
{
    // An unknown or empty prst yields rect, so a shape whose preset is not in the table is still
    // drawn, as a rectangle.
    return shape_types.value(name, ShapeType::rect);
}

LineEndType WordFigureReader::Private::getLineEndType(const QString& name) const
{
    // A tailEnd or headEnd without a type, or with an unlisted one, gets no end mark.
    return line_end_types.value(name, LineEndType::none);
}

bool WordFigureReader::Private::isLineShapeType(ShapeType type)
{
    const int value = static_cast<int>(type);
    // The range test compares enum values, so it covers the run of the table from "arc" through
    // the brackets, braces and connectors to "curvedConnector5" only while those names stay next
    // to each other; customGeometry is counted as a line as well.
    return type == ShapeType::line || type == ShapeType::lineInv || type == ShapeType::customGeometry
            || (value >= static_cast<int>(ShapeType::arc) && value <= static_cast<int>(ShapeType::curvedConnector5));
}

void WordFigureReader::Private::parseShapeProperty(const QDomElement& spPr, ShapeProperty& property)
{
    // Children are read in order and a later child of the same kind overwrites an earlier one's
    // values, except xfrm, each of which appends a transform.
    for (QDomElement child = spPr.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("xfrm")) {
            const QDomElement ext = WordXml::firstChild(child, QStringLiteral("ext"));
            if (!ext.isNull())
                property.size = QSizeF(emu2pixel(WordXml::attribute(ext, QStringLiteral("cx"))),
                                       emu2pixel(WordXml::attribute(ext, QStringLiteral("cy"))));
            const QDomElement child_ext = WordXml::firstChild(child, QStringLiteral("chExt"));
            if (!child_ext.isNull())
                property.child_size = QSizeF(emu2pixel(WordXml::attribute(child_ext, QStringLiteral("cx"))),
                                             emu2pixel(WordXml::attribute(child_ext, QStringLiteral("cy"))));
            // The shape's own rectangle starts at the origin; its position is carried only by the
            // transform's offset.
            property.rect = QRectF(QPointF(0, 0), property.size);

            DrawingFigure::ShapeTransform transform;
            transform.flip_h = booleanAttribute(child, "flipH", false);
            transform.flip_v = booleanAttribute(child, "flipV", false);
            // is_set is true for every xfrm, even one without a rot attribute.
            transform.rotation.value = angle(WordXml::attribute(child, QStringLiteral("rot")));
            transform.rotation.is_set = true;
            // The centre is half the extent from the origin, e.g. a 200 by 100 pixel shape turns
            // about (100, 50).
            transform.center = property.rect.topLeft()
                    + QPointF(property.size.width() * 0.5, property.size.height() * 0.5);
            const QDomElement offset = WordXml::firstChild(child, QStringLiteral("off"));
            if (!offset.isNull())
                transform.offset = QPointF(emu2pixel(WordXml::attribute(offset, QStringLiteral("x"))),
                                           emu2pixel(WordXml::attribute(offset, QStringLiteral("y"))));
            const QDomElement child_offset = WordXml::firstChild(child, QStringLiteral("chOff"));
            if (!child_offset.isNull())
                transform.child_offset = QPointF(emu2pixel(WordXml::attribute(child_offset, QStringLiteral("x"))),
                                                 emu2pixel(WordXml::attribute(child_offset, QStringLiteral("y"))));
            // Scale maps the child coordinate space onto the extent, e.g. ext 200 by 100 pixels
            // over chExt 400 by 400 gives scale_x 0.5 and scale_y 0.25; a zero child width or
            // height gives 1 so nothing is divided by zero.
            transform.scale_x = property.child_size.width() != 0
                    ? property.size.width() / property.child_size.width() : 1;
            transform.scale_y = property.child_size.height() != 0
                    ? property.size.height() / property.child_size.height() : 1;
            // The first transform of a shape is its own; transforms of the groups around it are
            // chained with it in the drawing walker.
            property.transforms.append(transform);
        } else if (name == QLatin1String("prstGeom")) {
            // The shape type is set before the adjust values are read, so both come from the same
            // prstGeom.
            property.shape_type = getShapeType(WordXml::attribute(child, QStringLiteral("prst")));
            parsePresetGeometry2D(child, property);
        } else if (name == QLatin1String("custGeom")) {
            property.shape_type = ShapeType::customGeometry;
            parseCustomGeometry2D(child, property);
        } else if (name == QLatin1String("ln")) {
            parseLineProperty(child, property.line_property);
            // The width is read after parseLineProperty and is in EMU; a missing or non-numeric w
            // converts to 0 and leaves the width untouched, so the default below can still apply.
            const int width = WordXml::attribute(child, QStringLiteral("w")).toInt();
            if (width > 0)
                property.line_property.width = emu2pixel(width);
            const QString cap = WordXml::attribute(child, QStringLiteral("cap"), QStringLiteral("flat"));
            // rnd maps to 0, sq to 1, and flat, a missing cap or any other value to 2.
            property.line_property.cap = cap == QLatin1String("rnd") ? 0 : cap == QLatin1String("sq") ? 1 : 2;
        } else if (name == QLatin1String("noFill")) {
            property.fill_style.fill_type = DrawingFigure::FillType::NoFill;
        } else if (name == QLatin1String("solidFill")) {
            property.fill_style.fill_type = DrawingFigure::FillType::Solid;
            parseColorChoice(child, property.fill_style.color);
        } else if (name == QLatin1String("gradFill")) {
            DrawingFigure::ShapeFillStyle& fill = property.fill_style;
            fill.fill_type = DrawingFigure::FillType::Gradient;
            // The gradient stops and angle are read only when gsLst and lin are present; a
            // gradient without lin keeps whatever angle the fill already had.
            fill.rotate_with_shape = booleanAttribute(child, "rotWithShape", true);
            const QDomElement stops = WordXml::firstChild(child, QStringLiteral("gsLst"));
            if (!stops.isNull())
                parseGradientStopList(stops, fill.gradient_stops);
            const QDomElement linear = WordXml::firstChild(child, QStringLiteral("lin"));
            if (!linear.isNull())
                fill.angle = angle(WordXml::attribute(linear, QStringLiteral("ang")));
        }
    }

    // A width still below zero after all children gets a default: 0.5 pt for line-like shapes, 1
    // pt for shapes with an inside.
    if (property.line_property.width < 0)
        property.line_property.width = pt2pixel(isLineShapeType(property.shape_type) ? 0.5 : 1.0);

    // A path without its own width or height is drawn in the shape's extent.
    for (CustomGeometoryPathItem& item : property.paths) {
        // This runs after the loop because custGeom may come before xfrm among the children, and
        // the extent is only known once xfrm has been read.
        if (item.path_size.width() <= 0)
            item.path_size.setWidth(property.size.width());
        if (item.path_size.height() <= 0)
            item.path_size.setHeight(property.size.height());
    }
}

void WordFigureReader::Private::parsePresetGeometry2D(const QDomElement& prstGeom, ShapeProperty& property)
{
    for (QDomElement child = prstGeom.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "avLst"))
            parseAdjustValues(child, property);
    }
}

void WordFigureReader::Private::parseAdjustValues(const QDomElement& avLst, ShapeProperty& property)
{
    for (QDomElement child = avLst.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Only gd children count; each adds one entry, so an entry's position in adjust_values is
        // its position among the kept guides.
        if (!WordXml::is(child, "gd"))
            continue;
        QString formula = WordXml::attribute(child, QStringLiteral("fmla"));
        if (formula.isEmpty())
            continue;
        // A formula "val 50000" is kept as "50000"; any other formula keeps its text with every
        // "val " removed, and a guide without fmla adds nothing.
        formula.remove(QStringLiteral("val "));
        property.adjust_values.append(formula);
    }
}

void WordFigureReader::Private::parseCustomGeometry2D(const QDomElement& custGeom, ShapeProperty& property)
{
    for (QDomElement child = custGeom.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "pathLst"))
            parseCustomGeometry2DPathList(child, property);
    }
}

void WordFigureReader::Private::parseCustomGeometry2DPathList(const QDomElement& pathLst, ShapeProperty& property)
{
    for (QDomElement child = pathLst.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "path"))
            parseCustomGeometry2DPath(child, property);
    }
}

// The items of every path element go into one flat list, each carrying the size of its own path.
void WordFigureReader::Private::parseCustomGeometry2DPath(const QDomElement& path, ShapeProperty& property)
{
    // The path's own coordinate space; 0 (or missing) takes the shape's extent.
    const QSizeF path_size(emu2pixel(WordXml::attribute(path, QStringLiteral("w"))),
                           emu2pixel(WordXml::attribute(path, QStringLiteral("h"))));
    for (QDomElement child = path.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        CustomGeometoryPathItem item;
        item.path_size = path_size;
        // Commands are stored as numbers: moveTo 0, lnTo 1, cubicBezTo 2, arcTo 3, quadBezTo 4,
        // close 5; any other child is skipped without adding an item.
        if (name == QLatin1String("close")) {
            item.command = 5;
        } else if (name == QLatin1String("moveTo")) {
            item.command = 0;
        } else if (name == QLatin1String("lnTo")) {
            item.command = 1;
        } else if (name == QLatin1String("arcTo")) {
            item.command = 3;
            // An arc keeps its radii and angles here; it has no pt children, so its point list
            // stays empty.
            item.arc_width_radius = emu2pixel(WordXml::attribute(child, QStringLiteral("wR")));
            item.arc_height_radius = emu2pixel(WordXml::attribute(child, QStringLiteral("hR")));
            item.arc_start_angle = angle(WordXml::attribute(child, QStringLiteral("stAng")));
            item.arc_swing_angle = angle(WordXml::attribute(child, QStringLiteral("swAng")));
        } else if (name == QLatin1String("quadBezTo")) {
            item.command = 4;
        } else if (name == QLatin1String("cubicBezTo")) {
            item.command = 2;
        } else {
            continue;
        }
        // close takes no points; the other commands read theirs in order, one for moveTo and lnTo,
        // two for quadBezTo and three for cubicBezTo.
        if (item.command != 5)
            parseCustomGeometry2DPathPoints(child, item);
        property.paths.append(item);
    }
}

void WordFigureReader::Private::parseCustomGeometry2DPathPoints(const QDomElement& command,
                                                                CustomGeometoryPathItem& item)
{
    for (QDomElement child = command.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!WordXml::is(child, "pt"))
            continue;
        // A pt missing x or y reads that coordinate as 0 rather than being dropped, so the point
        // count of a command is kept.
        item.points.append(QPointF(emu2pixel(WordXml::attribute(child, QStringLiteral("x"), QStringLiteral("0"))),
                                   emu2pixel(WordXml::attribute(child, QStringLiteral("y"), QStringLiteral("0")))));
    }
}

void WordFigureReader::Private::parseLineProperty(const QDomElement& ln, DrawingFigure::LineProperty& line)
{
    // Children are read in order, so a later fill or noFill decides whether the outline is drawn.
    for (QDomElement child = ln.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("tailEnd")) {
            line.tail_end = getLineEndType(WordXml::attribute(child, QStringLiteral("type")));
        } else if (name == QLatin1String("headEnd")) {
            line.head_end = getLineEndType(WordXml::attribute(child, QStringLiteral("type")));
        } else if (name == QLatin1String("solidFill")) {
            line.no_line = false;
            parseColorChoice(child, line.color);
        } else if (name == QLatin1String("prstDash")) {
            const QString value = WordXml::attribute(child, QStringLiteral("val"));
            // An unknown or missing dash name leaves dash 0, the index of "solid" in kDashNames.
            line.dash = 0;
            for (int i = 0; i < int(sizeof(kDashNames) / sizeof(kDashNames[0])); ++i) {
                if (value == QLatin1String(kDashNames[i]))
                    line.dash = i;
            }
        } else if (name == QLatin1String("round")) {
            // Only round and bevel joins are mapped; a miter join, or no join element, leaves the
            // join as it was.
            line.join = 0;
        } else if (name == QLatin1String("bevel")) {
            line.join = 1;
        } else if (name == QLatin1String("noFill")) {
            // No outline at all, whatever line colour the shape's style gives.
            line.no_line = true;
        } else if (name == QLatin1String("gradFill") || name == QLatin1String("pattFill")) {
            // A gradient or pattern outline marks the line as drawn; this branch reads no colour
            // for it.
            line.no_line = false;
        }
    }
}

double WordFigureReader::Private::percentage(const QString& text)
{
    // Percentages and angles are read by DrawingMLColor, so shape geometry and colours use one
    // reading of these units.
    return DrawingMLColor::percentage(text);
}

double WordFigureReader::Private::angle(const QString& text)
{
    return DrawingMLColor::angle(text);
}

void WordFigureReader::Private::parseColorChoice(const QDomElement& element,
                                                 DrawingFigure::ShapeStyleColor& color) const
{
    // Without a theme reader the colour keeps the values it had.
    if (theme_reader)
        theme_reader->parseColorChoice(element, color);
}

void WordFigureReader::Private::parseGradientStopList(const QDomElement& gsLst,
                                                      QList<DrawingFigure::GradientStop>& stops) const
{
    // Without a theme reader no stops are added, leaving the list as the caller passed it.
    if (theme_reader)
        theme_reader->parseGradientStopList(gsLst, stops);
}
