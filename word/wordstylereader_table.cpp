/*
 * Reads a table's property element and its cell properties into a ParagraphProperty, either for
 * the whole table or for one conditional region given by region. The named table style is applied
 * first. The children then set the width, the look flag for the region, borders, cell settings and
 * run settings. The table width becomes a whole percent of the current section's text width, or -1
 * when no width applies.
 */
#include <QtMath>

#include "document/tools.h"
#include "word/wordonoff.h"
#include "word/wordstylereader_p.h"
#include "word/wordxml.h"

void WordStyleReader::Private::parseTableProperty(const QDomElement& element, ParagraphProperty& property,
                                                  Document::TableStylePropertyType region)
{
    // Applied before the children, so each child read below overrides the value from the style.
    loadBaseStyle(element, property, QStringLiteral("tblStyle"), region);

    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("tblW")) {
            property.table_width = tableWidth(child);
        } else if (name == QLatin1String("tblLook")) {
            using R = Document::TableStylePropertyType;
            // Outside a conditional region the look flag is simply set to false.
            if (!TableExtProperty::isRegion(region)) {
                property.table_look.value = false;
                property.table_look.is_set = true;
                continue;
            }
            QString attribute;
            bool band = false;
            // Each region reads its own tblLook attribute; for example, firstRow="1" turns
            // first-row formatting on. Every region not listed here, other than the vertical
            // bands, reads noHBand.
            switch (region) {
            case R::FirstRow: attribute = QStringLiteral("firstRow"); break;
            case R::LastRow: attribute = QStringLiteral("lastRow"); break;
            case R::FirstColumn: attribute = QStringLiteral("firstColumn"); break;
            case R::LastColumn: attribute = QStringLiteral("lastColumn"); break;
            case R::Band1Vertical:
            case R::Band2Vertical: attribute = QStringLiteral("noVBand"); band = true; break;
            default: attribute = QStringLiteral("noHBand"); band = true; break;
            }
            const bool on = WordOnOff::attribute(child, attribute, false);
            // The bands are named by their absence: noHBand="0" turns them on.
            property.table_look.value = band ? !on : on;
            property.table_look.is_set = true;
        } else if (name == QLatin1String("tblBorders")) {
            parseParagraphPropertyTblBorder(child, property);
        } else if (name == QLatin1String("tcPr")) {
            parseTableColumnProperty(child, property);
        } else if (name == QLatin1String("rPr")) {
            // Both flags are false, so no rStyle is loaded and sz keeps its ratio to the document
            // default.
            parseParagraphRunProperty(child, property, false, false);
        }
    }
}

int WordStyleReader::Private::tableWidth(const QDomElement& tblW) const
{
    const QString type = WordXml::attribute(tblW, QStringLiteral("type"));
    // Page width less both margins; a result of 0 or less means no width at all.
    const double text_width = static_cast<int>(current_section.page_size.width() - current_section.margins.left()
                                               - current_section.margins.right());
    if (type == QLatin1String("auto") || text_width <= 0)
        return -1;
    QString w = WordXml::attribute(tblW, QStringLiteral("w")).trimmed();
    double percent = 0;
    if (type == QLatin1String("pct")) {
        // Fiftieths of a percent, or a percentage written out ("50%").
        if (w.endsWith(QLatin1Char('%'))) {
            w.chop(1);
            percent = w.toDouble();
        } else {
            // Example: w=2500 is 2500/50 = 50 percent, and w="50%" also gives 50.
            percent = w.toDouble() / 50.0;
        }
    } else if (type == QLatin1String("dxa") || type.isEmpty()) {
        // dxa, or a missing type, is twips. These are turned into pixels and compared with the
        // text width, so a table exactly as wide as the text gives 100.
        percent = Tools::twips2pixel(w.toInt()) * 100.0 / text_width;
    } else {
        return -1;                      // "nil" and unknown types: no width to give
    }
    const int result = qRound(percent);
    // A width that rounds to 0 or below counts as no width.
    return result > 0 ? result : -1;
}

void WordStyleReader::Private::parseTableColumnProperty(const QDomElement& tcPr, ParagraphProperty& property)
{
    // The run parser picks up the cell shading (shd fill).
    parseParagraphRunProperty(tcPr, property, false, false);

    for (QDomElement child = tcPr.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        // vAlign values other than these four keep the alignment as it was.
        if (name == QLatin1String("vAlign")) {
            const QString value = WordXml::attribute(child, QStringLiteral("val"));
            if (value == QLatin1String("top"))
                property.vertical_alignment = Document::VerticalAlignmentType::Top;
            else if (value == QLatin1String("center"))
                property.vertical_alignment = Document::VerticalAlignmentType::Center;
            else if (value == QLatin1String("both"))
                property.vertical_alignment = Document::VerticalAlignmentType::Both;
            else if (value == QLatin1String("bottom"))
                property.vertical_alignment = Document::VerticalAlignmentType::Bottom;
        } else if (name == QLatin1String("tcBorders")) {
            parseParagraphPropertyTblBorder(child, property);
        }
    }
    // Fills in Top whenever the alignment is still None, including a None that was already in the
    // property before this call.
    if (property.vertical_alignment == Document::VerticalAlignmentType::None)
        property.vertical_alignment = Document::VerticalAlignmentType::Top;
}
