/*
 * Reads a paragraph's pPr element into a ParagraphProperty: first the named style, then each
 * recognised child, with helpers for borders, indents, alignment and spacing. Borders and
 * contextual spacing also look at the paragraphs directly before and after. Those neighbours are
 * parsed through this same entry point, and the now_recursive flag keeps that look one level deep.
 * Table and cell border lists share the side parser but skip the neighbour logic. Contextual
 * spacing is only rearranged once loading is false, so style definitions read from the style part
 * keep their spacing.
 */
#include <QtMath>

#include "word/wordonoff.h"
#include "word/wordstylereader_p.h"
#include "word/wordxml.h"

namespace {

// Clears a side to no style, an invalid colour and width 1.0. Used both for none/nil sides and for
// the lines that paragraphs joined into one box share.
void resetBorder(BorderProperty& border)
{
    border.border_style.reset();
    border.color = QColor();
    border.width = 1.0;
}

// Compares only the style of the five sides pBdr can set. Colours, widths and the vertical inside
// line play no part, so single lines of different colours still join one box.
bool sameBorders(const ParagraphProperty& a, const ParagraphProperty& b)
{
    return a.border_top.border_style.value == b.border_top.border_style.value
        && a.border_bottom.border_style.value == b.border_bottom.border_style.value
        && a.border_left.border_style.value == b.border_left.border_style.value
        && a.border_right.border_style.value == b.border_right.border_style.value
        && a.border_inside_h.border_style.value == b.border_inside_h.border_style.value;
}

} // namespace

void WordStyleReader::Private::parseParagraphProperty(const QDomElement& pPr, ParagraphProperty& property)
{
    // Applied before the children are read, so any field a child sets below replaces the value the
    // style gave.
    loadBaseStyle(pPr, property, QStringLiteral("pStyle"), Document::TableStylePropertyType::None);

    for (QDomElement child = pPr.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("outlineLvl")) {
            // Word counts outline levels from 0, while the stored level counts from 1 and keeps 0
            // for body text: val 0 gives 1, val 8 gives 9, val 9 gives 0.
            const int level = WordXml::attribute(child, QStringLiteral("val")).toInt();
            // Word's level 9 is body text.
            property.outline_level = level == 9 ? 0 : level + 1;
            property.outline_level_set = true;
        } else if (name == QLatin1String("shd")) {
            property.background_color = WordStyleReader::colorHexStringTo(WordXml::attribute(child, QStringLiteral("fill")));
        } else if (name == QLatin1String("pBdr")) {
            parseParagraphPropertyBorder(child, property);
        } else if (name == QLatin1String("numPr")) {
            parseParagraphPropertyNumbering(child, property);
        } else if (name == QLatin1String("ind")) {
            // font_size is whatever the style or an earlier read left in the property; this loop
            // reads no run size.
            parseParagraphPropertyIndent(child, property.indent, property.font_size);
        } else if (name == QLatin1String("jc")) {
            parseParagraphPropertyAlignment(child, property);
        } else if (name == QLatin1String("pageBreakBefore")) {
            property.page_break_before.value = WordOnOff::isOn(child);
            property.page_break_before.is_set = true;
        } else if (name == QLatin1String("sectPr")) {
            // Any sectPr child marks the break; its own settings are not read here.
            property.section_break.value = true;
            property.section_break.is_set = true;
        } else if (name == QLatin1String("spacing")) {
            parseParagraphPropertySpacing(child, property);
        } else if (name == QLatin1String("contextualSpacing")) {
            property.contextual_spacing.value = WordOnOff::isOn(child);
            property.contextual_spacing.is_set = true;
        }
    }

    // Runs after the loop so that contextual_spacing and the spacing values it may clear are
    // final.
    rearrangeContextualSpacing(pPr, property);
}

void WordStyleReader::Private::parseParagraphPropertyBorder(const QDomElement& pBdr, ParagraphProperty& property)
{
    for (QDomElement child = pBdr.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("left"))
            parseParagraphPropertyBorderSide(child, property.border_left);
        else if (name == QLatin1String("top"))
            parseParagraphPropertyBorderSide(child, property.border_top);
        else if (name == QLatin1String("right"))
            parseParagraphPropertyBorderSide(child, property.border_right);
        else if (name == QLatin1String("bottom"))
            parseParagraphPropertyBorderSide(child, property.border_bottom);
        else if (name == QLatin1String("between"))
            parseParagraphPropertyBorderSide(child, property.border_inside_h);
    }

    // A neighbour parsed by getSiblingParagraphProperty reaches this point too. Returning keeps
    // its borders as written, which is what the comparison below needs.
    if (now_recursive)
        return;
    // Paragraphs with the same borders form one box: the top line on the
    // first, the bottom line on the last, the "between" line under the others.
    ParagraphProperty previous;
    ParagraphProperty next;
    // When no p stands right beside this one, the matching side stays default-constructed, and the
    // comparison is against an unset property.
    getSiblingParagraphProperty(pBdr, QStringLiteral("pBdr"), previous, next);
    const bool like_previous = sameBorders(property, previous);
    const bool like_next = sameBorders(property, next);
    // Example with three paragraphs of equal borders: the first keeps its top and takes the
    // between line as bottom; the middle drops its top and also takes the between line; the last
    // drops its top and keeps its own bottom. None keeps a between line.
    if (like_previous)
        resetBorder(property.border_top);
    if (like_next)
        property.border_bottom = property.border_inside_h;
    if (like_previous || like_next)
        resetBorder(property.border_inside_h);
}

// The border list of a table or cell: the same sides plus insideV, read as written, with no
// merging across neighbours.
void WordStyleReader::Private::parseParagraphPropertyTblBorder(const QDomElement& borders, ParagraphProperty& property)
{
    for (QDomElement child = borders.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("left"))
            parseParagraphPropertyBorderSide(child, property.border_left);
        else if (name == QLatin1String("top"))
            parseParagraphPropertyBorderSide(child, property.border_top);
        else if (name == QLatin1String("right"))
            parseParagraphPropertyBorderSide(child, property.border_right);
        else if (name == QLatin1String("bottom"))
            parseParagraphPropertyBorderSide(child, property.border_bottom);
        else if (name == QLatin1String("insideH"))
            parseParagraphPropertyBorderSide(child, property.border_inside_h);
        else if (name == QLatin1String("insideV"))
            parseParagraphPropertyBorderSide(child, property.border_inside_v);
    }
}

void WordStyleReader::Private::parseParagraphPropertyBorderSide(const QDomElement& side, BorderProperty& border) const
{
    parseParagraphPropertyBorderStyle(side, border.border_style);
    border.color = WordStyleReader::colorHexStringTo(WordXml::attribute(side, QStringLiteral("color")));
    // sz counts eighths of a point: sz=4 gives 0.5, sz=12 gives 1.5.
    border.width = WordXml::attribute(side, QStringLiteral("sz")).toDouble() * 0.125;
    // "none" and "nil" remove an inherited border.
    if (border.border_style.value == Document::BorderStyleType::None
        || border.border_style.value == Document::BorderStyleType::Nil)
        resetBorder(border);
}

void WordStyleReader::Private::parseParagraphPropertyBorderStyle(const QDomElement& side,
                                                                 Enum<Document::BorderStyleType>& style) const
{
    const QString name = WordXml::attribute(side, QStringLiteral("val"));
    // The val text is looked up as written, so its case must match the keys of border_styles.
    const auto it = border_styles.constFind(name);
    if (it != border_styles.constEnd()) {
        style.value = it->value;
    } else {
        // Art borders and anything unknown are drawn as a single line.
        style.value = Document::BorderStyleType::Single;
    }
    // Marked as set even for unknown names, so it always replaces an inherited style.
    style.is_set = true;
}

// The *Chars attributes are hundredths of a character and are stored as read. The twip attributes
// are converted to the same unit and fill only the fields that the character forms left at zero.
void WordStyleReader::Private::parseParagraphPropertyIndent(const QDomElement& ind, IndentProperty& indent, int font_size)
{
    struct CharForm {
        const char* attribute;
        int IndentProperty::*field;
    };
    static const CharForm char_forms[] = {{"leftChars", &IndentProperty::left},
                                          {"rightChars", &IndentProperty::right},
                                          {"firstLineChars", &IndentProperty::first_line},
                                          {"hangingChars", &IndentProperty::hanging}};
    // Word's widest indent is 22 inches (31680 twips); larger values are
    // bounded so that no sum below overflows.
    constexpr int widest = 31680;
    for (const CharForm& form : char_forms) {
        const QString name = QString::fromLatin1(form.attribute);
        if (WordXml::hasAttribute(ind, name))
            indent.*form.field = qBound(-widest, WordXml::attribute(ind, name).toInt(), widest);
    }

    // Twips become characters of the paragraph's size; without a usable size
    // Word's default of 10 points stands in.
    const double char_width = (font_size > 0 ? font_size : 20) * 0.5;
    auto characters = [&](const char* attribute, int& r) {
        const QString name = QString::fromLatin1(attribute);
        if (!WordXml::hasAttribute(ind, name))
            return false;
        const double twips = qBound(double(-widest), WordXml::attribute(ind, name).toDouble(), double(widest));
        // twips / 20 is points, and dividing by the character width gives characters, rounded half
        // up. Example at size 21: left=420 twips is 21 points, which is 2 characters and is stored
        // as 200.
        const double value = twips / 20.0 / char_width;
        r = static_cast<int>(qFloor(value + 0.5));
        // A value that rounds to zero reports false and leaves the field alone.
        return r != 0;
    };
    int r = 0;
    // hanging is read first because the left indent is stored without it. At size 21, left=420 and
    // hanging=210 give hanging 100 and left 200-100=100, never below 0.
    if (characters("hanging", r) && indent.hanging == 0)
        indent.hanging = r * 100;
    if (characters("left", r) && indent.left == 0)
        indent.left = qMax(0, r * 100 - indent.hanging);
    if (characters("right", r) && indent.right == 0)
        indent.right = r * 100;
    if (characters("firstLine", r) && indent.first_line == 0)
        indent.first_line = r * 100;

    // is_set is never cleared here, and an ind whose values all come out zero does not mark the
    // indent as set.
    if (indent.left != 0 || indent.right != 0 || indent.first_line != 0 || indent.hanging != 0)
        indent.is_set = true;
}

// Any other value, such as both, leaves the alignment as it was.
void WordStyleReader::Private::parseParagraphPropertyAlignment(const QDomElement& jc, ParagraphProperty& property)
{
    const QString value = WordXml::attribute(jc, QStringLiteral("val"));
    if (value == QLatin1String("left"))
        property.alignment = Document::AlignmentType::Left;
    else if (value == QLatin1String("center"))
        property.alignment = Document::AlignmentType::Center;
    else if (value == QLatin1String("right"))
        property.alignment = Document::AlignmentType::Right;
    else if (value == QLatin1String("distribute"))
        property.alignment = Document::AlignmentType::Distribute;
}

// The *Lines forms win over the point forms: when both appear, the point value is cleared and
// unmarked right after being read.
void WordStyleReader::Private::parseParagraphPropertySpacing(const QDomElement& spacing, ParagraphProperty& property)
{
    SpacingProperty& s = property.spacing;
    if (WordXml::hasAttribute(spacing, QStringLiteral("before"))) {
        s.before = WordXml::attribute(spacing, QStringLiteral("before")).toInt();
        s.before_set = true;
    }
    if (WordXml::hasAttribute(spacing, QStringLiteral("beforeLines"))) {
        s.before_lines = WordXml::attribute(spacing, QStringLiteral("beforeLines")).toInt();
        s.before_lines_set = true;
        s.before = 0;
        s.before_set = false;
    }
    if (WordXml::hasAttribute(spacing, QStringLiteral("after"))) {
        s.after = WordXml::attribute(spacing, QStringLiteral("after")).toInt();
        s.after_set = true;
    }
    if (WordXml::hasAttribute(spacing, QStringLiteral("afterLines"))) {
        s.after_lines = WordXml::attribute(spacing, QStringLiteral("afterLines")).toInt();
        s.after_lines_set = true;
        s.after = 0;
        s.after_set = false;
    }
}

// Drops the spacing between this paragraph and a neighbour that has the same style_id.
void WordStyleReader::Private::rearrangeContextualSpacing(const QDomElement& pPr, ParagraphProperty& property)
{
    if (loading || now_recursive || !property.contextual_spacing.value)
        return;
    const QDomElement first = pPr.firstChildElement();
    if (first.isNull())
        return;
    ParagraphProperty previous;
    ParagraphProperty next;
    // The first child of pPr serves as the anchor because getSiblingParagraphProperty needs a pPr
    // child whose name equals tag; passing its own name always meets that check.
    getSiblingParagraphProperty(first, WordXml::localName(first), previous, next);
    SpacingProperty& s = property.spacing;
    // A matching previous paragraph removes both forms of before-spacing, and a matching next one
    // removes both forms of after-spacing.
    if (property.style_id == previous.style_id) {
        s.before = 0;
        s.before_set = false;
        s.before_lines = 0;
        s.before_lines_set = false;
    }
    if (property.style_id == next.style_id) {
        s.after = 0;
        s.after_set = false;
        s.after_lines = 0;
        s.after_lines_set = false;
    }
}

// Leaves previous and next untouched when called inside a neighbour parse, or when element isn't a
// tag child of a pPr inside a p.
void WordStyleReader::Private::getSiblingParagraphProperty(const QDomElement& element, const QString& tag,
                                                           ParagraphProperty& previous, ParagraphProperty& next)
{
    if (now_recursive)
        return;
    // Set around the neighbour parses so that their border and spacing logic, and any nested call
    // here, return early. It is cleared again before the function returns.
    now_recursive = true;
    const QDomElement pPr = element.parentNode().toElement();
    const QDomElement paragraph = pPr.parentNode().toElement();
    if (WordXml::localName(element) == tag && WordXml::is(pPr, "pPr") && WordXml::is(paragraph, "p")) {
        // Only a paragraph right beside this one is a neighbour; a table or a
        // bookmark in between parts them.
        auto neighbour = [this](const QDomElement& sibling, ParagraphProperty& target) {
            if (!WordXml::is(sibling, "p"))
                return;
            const QDomElement sibling_pPr = WordXml::firstChild(sibling, QStringLiteral("pPr"));
            // Each neighbour goes through the full parse, style included, so its borders and
            // style_id are the ones it would end with.
            if (!sibling_pPr.isNull())
                parseParagraphProperty(sibling_pPr, target);
        };
        neighbour(paragraph.previousSiblingElement(), previous);
        neighbour(paragraph.nextSiblingElement(), next);
    }
    now_recursive = false;
}
