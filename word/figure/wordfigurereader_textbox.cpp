/*
 * Reads the contents of a text box inside a drawing into paragraph items, keeping runs and their
 * text while setting aside what a box does not carry. Box content is walked paragraph by
 * paragraph, with tables flattened into plain paragraphs; each run child goes first to the shared
 * run-text reader, then to handlers for ruby, nested drawings and pictures, alternate content and
 * left-out elements. Nested shapes, groups, canvases and VML text boxes are queued in
 * box_drawings, pictures and other left-out content are recorded in left_out_graphics, and
 * alternative text from nested pictures gathers in box_descriptions. parseTextBox clears
 * box_descriptions before and after each box and joins it into the item's description. The shape's
 * style references and body properties are also read here.
 */
#include <QFileInfo>

#include <algorithm>

#include "document/documentreader.h"
#include "word/figure/wordfigurereader_p.h"

#include "word/figure/wordthemereader.h"
#include "word/wordrelationshipsreader.h"
#include "word/wordruntext.h"
#include "word/wordstylereader.h"
#include "word/wordxml.h"

using Document::ParagraphItemType;

namespace {

// What the body's readers read and a text box's leave out without a word:
// field codes, whose result is read. Anything else no reader takes is told,
// as it is in the body.
bool isFieldCode(const QString& name)
{
    return name == QLatin1String("fldChar") || name == QLatin1String("instrText");
}

// What the body reads in a paragraph, and a box does not carry.
bool leftOutOfBoxParagraphs(const QString& name)
{
    return name == QLatin1String("oMath") || name == QLatin1String("oMathPara") || name == QLatin1String("subDoc");
}

// What the body reads in a run, and a box does not carry.
bool leftOutOfBoxRuns(const QString& name)
{
    return name == QLatin1String("footnoteReference") || name == QLatin1String("endnoteReference")
            || name == QLatin1String("object");
}

}

// Fills a shape style from its references: lnRef sets the line colour unless its idx is 0, fontRef
// sets the font colour, and fillRef chooses the fill type and colour.
void WordFigureReader::Private::parseStyle(const QDomElement& style, DrawingFigure::ShapeStyle& shape_style)
{
    for (QDomElement child = style.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("lnRef")) {
            if (WordXml::attribute(child, QStringLiteral("idx")).toInt() != 0)
                parseColorChoice(child, shape_style.line_color);
        } else if (name == QLatin1String("fillRef")) {
            DrawingFigure::ShapeFillStyle& fill = shape_style.fill;
            // A fillRef with no idx at all is taken as a solid fill of its own colour, with no
            // theme lookup.
            if (!WordXml::hasAttribute(child, QStringLiteral("idx"))) {
                fill.fill_type = DrawingFigure::FillType::Solid;
                parseColorChoice(child, fill.color);
                continue;
            }
            const int idx = WordXml::attribute(child, QStringLiteral("idx")).toInt();
            // idx 0 and idx 1000 both give no fill here, and the colour is not read.
            if (idx == 0 || idx == 1000) {
                fill.fill_type = DrawingFigure::FillType::NoFill;
                continue;
            }
            fill.fill_type = DrawingFigure::FillType::Solid;
            parseColorChoice(child, fill.color);
            // The reference's own colour is set before the theme reader gets the fill with idx;
            // with no theme reader the solid colour stays as parsed.
            if (theme_reader)
                theme_reader->getShapeFillStyle(idx, fill);
        } else if (name == QLatin1String("fontRef")) {
            parseColorChoice(child, shape_style.font_color);
        }
    }
}

void WordFigureReader::Private::parseBodyProperty(const QDomElement& bodyPr, DrawingFigure::BodyProperty& body)
{
    // Only "b" and "ctr" change the anchor; a missing value, "t" or any unknown value gives top.
    const QString anchor = WordXml::attribute(bodyPr, QStringLiteral("anchor"), QStringLiteral("t"));
    if (anchor == QLatin1String("b"))
        body.anchor = Qt::AlignBottom;
    else if (anchor == QLatin1String("ctr"))
        body.anchor = Qt::AlignVCenter;
    else
        body.anchor = Qt::AlignTop;
    // A missing inset takes the default written here, 45720 EMU top and bottom and 91440 left and
    // right, before conversion to pixels.
    body.top_inset = emu2pixel(WordXml::attribute(bodyPr, QStringLiteral("tIns"), QStringLiteral("45720")));
    body.bottom_inset = emu2pixel(WordXml::attribute(bodyPr, QStringLiteral("bIns"), QStringLiteral("45720")));
    body.left_inset = emu2pixel(WordXml::attribute(bodyPr, QStringLiteral("lIns"), QStringLiteral("91440")));
    body.right_inset = emu2pixel(WordXml::attribute(bodyPr, QStringLiteral("rIns"), QStringLiteral("91440")));
    // A missing wrap attribute counts as square; any other present value turns square wrapping
    // off.
    body.wrap_square = WordXml::attribute(bodyPr, QStringLiteral("wrap"), QStringLiteral("square"))
            == QLatin1String("square");
}

// Reads every txbxContent child into the item's text box; other children of the box are skipped
// without a warning.
void WordFigureReader::Private::parseTextBox(const QDomElement& txbx, DrawingFigure::DrawingItem& item)
{
    // Nested pictures add their alternative text to box_descriptions while the content is read, so
    // it must start empty for each box.
    box_descriptions.clear();
    for (QDomElement child = txbx.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "txbxContent"))
            parseTextBoxContent(child, item.text_box);
    }
    // Pictures without alternative text add empty strings, which are dropped before joining, e.g.
    // "a", "" and "b" give "a b" rather than "a  b".
    box_descriptions.removeAll(QString());
    item.description = box_descriptions.join(QLatin1Char(' '));
    // Cleared again so no text of this box is left over for later readers of the member.
    box_descriptions.clear();
}

void WordFigureReader::Private::parseTextBoxContent(const QDomElement& container, QList<ParagraphItem>& list)
{
    // Its paragraphs in order, a table's cell by cell.
    for (QDomElement child = WordXml::enterBlock(container.firstChildElement()); !child.isNull();
         child = WordXml::nextBlock(child)) {
        const QString name = WordXml::localName(child);
        // Each paragraph is read into its own list and then appended, so the property item
        // inserted at index 0 heads that paragraph rather than the whole box.
        if (name == QLatin1String("p")) {
            QList<ParagraphItem> paragraph;
            parseParagraph(child, paragraph);
            list.append(paragraph);
        } else if (name == QLatin1String("tbl") || name == QLatin1String("tr") || name == QLatin1String("tc")) {
            // Recursion appends to the same list, so no row or cell structure survives.
            parseTextBoxContent(child, list);
        } else {
            // Any other block element is reported as unread and skipped.
            warnUnreadElement(child);
        }
    }
}

// Builds one paragraph in a fixed order: runs, then a property item at the front, then symbol
// conversion over all runs, then a text item if none exists.
void WordFigureReader::Private::parseParagraph(const QDomElement& p, QList<ParagraphItem>& list)
{
    bool had_property = false;
    parseParagraphRuns(p, list, had_property);
    // A paragraph without pPr still gets a property item, built from a null element.
    if (!had_property)
        parseParagraphProperty(QDomElement(), list);
    // Symbols are converted only after every run is in; the count returned is added to the running
    // unknown_symbols total.
    unknown_symbols += WordRunText::convertParagraphSymbols(list);

    // A paragraph with no text item, e.g. an empty one or one holding only a picture, gets one
    // default text item appended.
    for (const ParagraphItem& item : list) {
        if (item.type == ParagraphItemType::Text)
            return;
    }
    ParagraphItem empty;
    empty.type = ParagraphItemType::Text;
    list.append(empty);
}

// Walks a paragraph, or a run wrapper found inside one, appending run items to list; had_property
// is set once a pPr is read.
void WordFigureReader::Private::parseParagraphRuns(const QDomElement& parent, QList<ParagraphItem>& list,
                                                   bool& had_property)
{
    // pPr counts only on the paragraph itself, not inside wrappers reached by recursion.
    const bool paragraph = WordXml::is(parent, "p");
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("r")) {
            parseParagraphRunContent(child, list);
        } else if (paragraph && name == QLatin1String("pPr")) {
            parseParagraphProperty(child, list);
            had_property = true;
        } else if (leftOutOfBoxParagraphs(name)) {
            leaveOutBoxContent(child);
        } else if (WordXml::wrapsRuns(child)) {
            // Their runs are the paragraph's text.
            parseParagraphRuns(WordXml::wrappedContent(child), list, had_property);
        } else if (name == QLatin1String("AlternateContent")) {
            // Only the branch chosen by alternateBranch is read as runs, and the alternate content
            // is still reported through warnUnreadAlternate.
            parseParagraphRuns(WordXml::alternateBranch(child), list, had_property);
            warnUnreadAlternate(child);
        } else if (!WordXml::isWrapperProperty(child) && !isFieldCode(name)) {
            // Wrapper properties and field codes pass silently; any other unknown child is
            // reported.
            warnUnreadElement(child);
        }
    }
}

void WordFigureReader::Private::parseParagraphRunContent(const QDomElement& r, QList<ParagraphItem>& list)
{
    // One fresh property per run, passed by reference to each child in order, so what one child
    // sets is seen by the children after it.
    ParagraphProperty property;
    for (QDomElement child = r.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        parseRunChild(child, list, property);
}

void WordFigureReader::Private::parseRunChild(const QDomElement& child, QList<ParagraphItem>& list,
                                              ParagraphProperty& property)
{
    // The shared run-text reader gets the first try; when it takes the child, nothing else here
    // runs.
    if (WordRunText::parseRunText(child, list, property, style_reader))
        return;
    const QString name = WordXml::localName(child);
    if (name == QLatin1String("ruby")) {
        // Ruby parts are read by the same paragraph-run walk, with a local had_property that is
        // then ignored.
        WordRunText::parseRuby(child, list, property, [this](const QDomElement& element, QList<ParagraphItem>& runs) {
            bool had_property = false;
            parseParagraphRuns(element, runs, had_property);
        });
    } else if (name == QLatin1String("drawing")) {
        // A drawing in a text box is not painted, but its words are kept.
        box_descriptions.append(leaveOutNestedDrawing(child));
    } else if (name == QLatin1String("pict")) {
        box_descriptions.append(leaveOutNestedPict(child));
    } else if (name == QLatin1String("AlternateContent")) {
        const QDomElement branch = WordXml::alternateBranch(child);
        // A Choice branch gives only its first drawing, with no warning; any other branch is read
        // child by child as run content and then reported.
        if (WordXml::is(branch, "Choice")) {
            box_descriptions.append(leaveOutNestedDrawing(WordXml::firstChild(branch, QStringLiteral("drawing"))));
            return;
        }
        for (QDomElement fallback = branch.firstChildElement(); !fallback.isNull();
             fallback = fallback.nextSiblingElement())
            parseRunChild(fallback, list, property);
        warnUnreadAlternate(child);
    } else if (leftOutOfBoxRuns(name)) {
        // Footnote and endnote references and embedded objects are recorded as left out instead of
        // read.
        leaveOutBoxContent(child);
    } else if (!isFieldCode(name)) {
        warnUnreadElement(child);
    }
}

// Returns the words a nested drawing leaves in the box, recording its pictures as left out along
// the way.
QString WordFigureReader::Private::leaveOutNestedDrawing(const QDomElement& drawing)
{
    // Shapes, groups and canvases are drawn as anywhere else, after the box.
    const QDomElement graphic = WordXml::firstDescendant(drawing, "graphicData");
    // Only direct children of the first graphicData are checked; with no graphicData the loop does
    // nothing.
    for (QDomElement child = graphic.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "wsp") || WordXml::is(child, "wgp") || WordXml::is(child, "wpc")) {
            box_drawings.append(drawing);
            return QString();
        }
    }
    QStringList descriptions;
    // Each inline or anchor child gives one entry: its own descr if any, otherwise the joined
    // descr of the pictures found inside it.
    for (QDomElement child = drawing.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!WordXml::is(child, "inline") && !WordXml::is(child, "anchor"))
            continue;
        const QDomElement properties = WordXml::firstChild(child, QStringLiteral("docPr"));
        const QString name = WordXml::attribute(properties, QStringLiteral("name"));
        const QString own = descriptionText(WordXml::attribute(properties, QStringLiteral("descr")));
        QStringList pictures;
        // Its objects in document order: the last one pushed is taken first.
        QList<QDomElement> stack{child};
        while (!stack.isEmpty()) {
            const QDomElement element = stack.takeLast();
            // Charts and relIds elements are recorded under the drawing's name and not searched
            // further.
            if (WordXml::is(element, "chart") || WordXml::is(element, "relIds")) {
                leaveOutGraphic(element, name);
                continue;
            }
            if (WordXml::is(element, "pic")) {
                const QDomElement picture =
                        WordXml::firstChild(WordXml::firstChild(element, QStringLiteral("nvPicPr")), QStringLiteral("cNvPr"));
                // A picture on its own goes by the drawing's name, the one Word shows.
                QString shown = WordXml::attribute(picture, QStringLiteral("name"));
                // The drawing's name wins when the picture's own name is empty or the picture sits
                // directly under graphicData; a picture inside a group keeps its own name when it
                // has one.
                if ((shown.isEmpty() || WordXml::is(element.parentNode(), "graphicData")) && !name.isEmpty())
                    shown = name;
                const QString id = WordXml::attribute(WordXml::firstDescendant(element, "blip"), QStringLiteral("embed"));
                // With no name from either place, the picture is named by its embedded part's file
                // name.
                if (shown.isEmpty())
                    shown = partFileName(id);
                leaveOutBoxPicture(shown, id);
                const QString text = descriptionText(WordXml::attribute(picture, QStringLiteral("descr")));
                if (!text.isEmpty())
                    pictures.append(text);
                continue;
            }
            // Children are pushed last first, e.g. A, B, C are pushed as C, B, A, so A is popped
            // next.
            for (QDomElement below = element.lastChildElement(); !below.isNull(); below = below.previousSiblingElement())
                stack.append(below);
        }
        // An own descr replaces the pictures' text rather than joining with it.
        descriptions.append(own.isEmpty() ? pictures.join(QLatin1Char(' ')) : own);
    }
    descriptions.removeAll(QString());
    return descriptions.join(QLatin1Char(' '));
}

// Passes the relationship id to markRefusedTold when a relationship reader exists and the id is
// not empty, then lists the picture by name with no element.
void WordFigureReader::Private::leaveOutBoxPicture(const QString& name, const QString& id)
{
    if (document_rels && !id.isEmpty())
        document_rels->markRefusedTold(id);
    WordFigureReader::LeftOutGraphic picture;
    picture.kind = WordFigureReader::LeftOutGraphic::Kind::BoxPicture;
    picture.name = name;
    left_out_graphics.append(picture);
}

void WordFigureReader::Private::leaveOutBoxContent(const QDomElement& element)
{
    using Kind = WordFigureReader::LeftOutGraphic::Kind;
    // oMathPara is split into one BoxFormula entry per oMath child; other children of it give
    // nothing.
    if (WordXml::is(element, "oMathPara")) {
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (WordXml::is(child, "oMath"))
                leaveOutBoxContent(child);
        }
        return;
    }
    WordFigureReader::LeftOutGraphic left;
    left.element = element;
    // Any kind not matched here is taken as a note, which covers footnote and endnote references.
    if (WordXml::is(element, "oMath"))
        left.kind = Kind::BoxFormula;
    else if (WordXml::is(element, "object"))
        left.kind = Kind::BoxObject;
    else if (WordXml::is(element, "subDoc"))
        left.kind = Kind::BoxSubDocument;
    else
        left.kind = Kind::BoxNote;
    left_out_graphics.append(left);
}

// Falls back to the refused relationship when the normal target is empty, and keeps only the file
// name, e.g. a target of media/a.png gives a.png; empty with no relationship reader or id.
QString WordFigureReader::Private::partFileName(const QString& id) const
{
    if (!document_rels || id.isEmpty())
        return QString();
    const QString target = document_rels->getRelationshipInfo(id).target;
    return QFileInfo(target.isEmpty() ? document_rels->refusedRelationship(id).target : target).fileName();
}

QString WordFigureReader::Private::leaveOutNestedPict(const QDomElement& pict)
{
    // Text boxes keep their words as anywhere else, after the box.
    const QList<QDomElement> shapes = WordFigureReader::vmlShapes(pict);
    // If any VML shape holds a textbox, the whole pict is queued in box_drawings and adds no
    // words.
    if (std::any_of(shapes.cbegin(), shapes.cend(), [](const QDomElement& shape) {
            return !WordXml::firstChild(shape, QStringLiteral("textbox")).isNull();
        })) {
        box_drawings.append(pict);
        return QString();
    }
    QStringList descriptions;
    for (const QDomElement& shape : shapes) {
        const QDomElement data = WordXml::firstChild(shape, QStringLiteral("imagedata"));
        // Shapes without imagedata are not pictures here and give nothing.
        if (data.isNull())
            continue;
        const QString alt = WordXml::attribute(shape, QStringLiteral("alt"));
        // The picture name is the imagedata title, else the shape's alt, else the part's file
        // name.
        QString name = WordXml::attribute(data, QStringLiteral("title"), alt);
        const QString id = WordXml::attribute(data, QStringLiteral("id"));
        if (name.isEmpty())
            name = partFileName(id);
        leaveOutBoxPicture(name, id);
        // The alt text is kept as the picture's words even when it also served as its name.
        descriptions.append(descriptionText(alt));
    }
    descriptions.removeAll(QString());
    return descriptions.join(QLatin1Char(' '));
}

// Builds the property item from pPr, which may be null, and puts it at index 0 of list; nothing is
// added without a style reader.
void WordFigureReader::Private::parseParagraphProperty(const QDomElement& pPr, QList<ParagraphItem>& list)
{
    if (!style_reader)
        return;
    ParagraphItem item;
    style_reader->parseParagraphProperty(pPr, item.property);
    const QDomElement style = WordXml::firstChild(pPr, QStringLiteral("pStyle"));
    if (!style.isNull()) {
        // A text box takes only the colour and size of its paragraph style.
        const StyleItem style_item = style_reader->getStyleItem(WordXml::attribute(style, QStringLiteral("val")));
        ParagraphProperty from_style;
        from_style.color = style_item.property.color;
        from_style.font_size = style_item.property.font_size;
        from_style.font_size_set = style_item.property.font_size_set;
        from_style.font_size_percent = style_item.property.font_size_percent;
        from_style.font_size_percent_set = style_item.property.font_size_percent_set;
        // The direct properties are combined with the style's colour and size through
        // MergetParagraphProperty.
        DocumentReader::MergetParagraphProperty(item.property, from_style);
        // Opaque black is set when the merge leaves no valid colour, and only for paragraphs that
        // name a style.
        if (!item.property.color.isValid())
            item.property.color = QColor(0, 0, 0, 255);
    }
    item.type = ParagraphItemType::Property;
    list.insert(0, item);
}
