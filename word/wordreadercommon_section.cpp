// Sections: page size, margins, direction and start of each section.
#include "wordreadercommon.h"

#include "document/tools.h"
#include "wordxml.h"

namespace {

// Transitional values with "tb" are vertical; the strict ones go by meaning.
bool isVerticalTextDirection(const QString& value)
{
    // "rl", "rlV" and "lrV" are vertical and "tb" and "tbV" horizontal. Any other value is
    // vertical only when it contains a lowercase "tb", since the match is case-sensitive. So
    // "tbRl" is vertical, while "lrTb" and "btLr" stay horizontal.
    if (value == QLatin1String("rl") || value == QLatin1String("rlV") || value == QLatin1String("lrV"))
        return true;
    if (value == QLatin1String("tb") || value == QLatin1String("tbV"))
        return false;
    return value.contains(QLatin1String("tb"));
}

// A missing or non-numeric attribute reads as 0 twips, because toInt gives 0 when it fails.
int twipsAttribute(const QDomElement& element, const char* name)
{
    return WordXml::attribute(element, QLatin1String(name)).toInt();
}

}

void WordReaderCommon::parseSectionProperty(const QDomElement& sectPr, SectionProperty& section)
{
    // Only these two fields are reset on each call, so a sectPr with no type child keeps the
    // new-page default and only "continuous" clears it. Page size and margins are not reset: a
    // sectPr without pgSz or pgMar keeps the values already in section.
    section.new_page = Bool{true, true};
    section.text_flow_direction = Document::TextFlowDirection::Horizontal;
    for (QDomElement child = sectPr.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("pgSz")) {
            // The w and h attributes are twips, converted to pixels. A missing attribute gives a
            // zero dimension.
            section.page_size = QSizeF(Tools::twips2pixel(twipsAttribute(child, "w")),
                                       Tools::twips2pixel(twipsAttribute(child, "h")));
        } else if (name == QLatin1String("pgMar")) {
            section.margins = QMarginsF(Tools::twips2pixel(twipsAttribute(child, "left")),
                                        Tools::twips2pixel(twipsAttribute(child, "top")),
                                        Tools::twips2pixel(twipsAttribute(child, "right")),
                                        Tools::twips2pixel(twipsAttribute(child, "bottom")));
        } else if (name == QLatin1String("textDirection")) {
            section.text_flow_direction = isVerticalTextDirection(WordXml::attribute(child, QStringLiteral("val")))
                    ? Document::TextFlowDirection::Vertical
                    : Document::TextFlowDirection::Horizontal;
        } else if (name == QLatin1String("type")) {
            if (WordXml::attribute(child, QStringLiteral("val")) == QLatin1String("continuous"))
                section.new_page = Bool{false, true};
        }
    }
}

void WordReaderCommon::updateCurrentSectionInformation(const QDomElement& element)
{
    // The first section properties found from element on win and end the scan. They may stand
    // either as a block of their own or inside a paragraph's pPr. When none is found,
    // current_section keeps what it held.
    for (QDomElement block = WordXml::enterBlock(element); !block.isNull(); block = WordXml::nextBlock(block)) {
        if (WordXml::localName(block) == QLatin1String("sectPr")) {
            parseSectionProperty(block, current_section);
            return;
        }
        const QDomElement sectPr = WordXml::firstChild(WordXml::firstChild(block, QStringLiteral("pPr")),
                                                       QStringLiteral("sectPr"));
        if (!sectPr.isNull()) {
            parseSectionProperty(sectPr, current_section);
            return;
        }
    }
}
