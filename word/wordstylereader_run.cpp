/*
 * Reads run properties into a ParagraphProperty: colours, bold and italic with their
 * complex-script forms, sizes with their ratio to the document default, underline, fonts, hidden
 * text, emphasis marks, vertical position and strike lines. East Asian layout also compares its
 * layout id with the runs directly beside this one to place the run within a group. Table
 * properties and cell properties reuse this parser with document_default and run_style both false.
 * The two static helpers at the end turn colour text into QColor.
 */
#include "word/figure/wordthemereader.h"
#include "word/wordonoff.h"
#include "word/wordstylereader_p.h"
#include "word/wordxml.h"

namespace {

// Half-points as Word allows them (up to 1638 points), so sizes and their
// percentages stay far from overflow.
int fontSize(const QDomElement& sz)
{
    // Negative or unparsable values give 0.
    return qBound(0, WordXml::attribute(sz, QStringLiteral("val")).toInt(), 3276);
}

}

void WordStyleReader::Private::parseParagraphRunProperty(const QDomElement& rPr, ParagraphProperty& property,
                                                         bool document_default, bool run_style)
{
    // Only with run_style does an rStyle inside rPr pull in that style. It is applied before the
    // children, so they override it.
    if (run_style)
        loadBaseStyle(rPr, property, QStringLiteral("rStyle"), Document::TableStylePropertyType::None);

    for (QDomElement child = rPr.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("color")) {
            property.color = WordStyleReader::colorHexStringTo(WordXml::attribute(child, QStringLiteral("val")));
        } else if (name == QLatin1String("shd")) {
            property.background_color = WordStyleReader::colorHexStringTo(WordXml::attribute(child, QStringLiteral("fill")));
        } else if (name == QLatin1String("highlight")) {
            // shd and highlight both write the background, so whichever comes later in rPr wins.
            property.background_color = WordStyleReader::colorNameTo(WordXml::attribute(child, QStringLiteral("val")));
        } else if (name == QLatin1String("b")) {
            property.bold.value = parseParagraphRunPropertyToggle(child);
            property.bold.is_set = true;
        } else if (name == QLatin1String("bCs")) {
            // The complex-script form only fills bold that nothing has set yet, whether through
            // the style loaded above or an earlier b. A b that comes after it still overrides it.
            if (!property.bold.is_set) {
                property.bold.value = parseParagraphRunPropertyToggle(child);
                property.bold.is_set = true;
            }
        } else if (name == QLatin1String("sz")) {
            property.font_size = fontSize(child);
            property.font_size_set = true;
            // Without a usable default size no ratio exists: the run keeps the base size.
            const int base = default_property.font_size;
            // Example: sz=32 with a default size of 21 gives 32*100/21 = 152 percent, truncated.
            // Reading the document defaults themselves gives 100.
            property.font_size_percent = document_default || base <= 0 ? 100 : property.font_size * 100 / base;
            property.font_size_percent_set = true;
        } else if (name == QLatin1String("szCs")) {
            property.font_size_cs = fontSize(child);
            property.font_size_cs_set = true;
        } else if (name == QLatin1String("eastAsianLayout")) {
            property.tcy.value = WordOnOff::attribute(child, QStringLiteral("vert"), false);
            property.tcy.is_set = true;
            parseParagraphRunPropertyTcyPosition(child, property);
        } else if (name == QLatin1String("u")) {
            property.underline.value = parseParagraphRunPropertyToggle(child);
            property.underline.is_set = true;
            const QString value = WordXml::attribute(child, QStringLiteral("val"));
            // An underline counts only when val is given and isn't none. A u without val, or with
            // none, clears both the flag and is_set.
            if (!WordXml::hasAttribute(child, QStringLiteral("val")) || value == QLatin1String("none")) {
                property.underline.value = false;
                property.underline.is_set = false;
            }
        } else if (name == QLatin1String("i")) {
            property.italic.value = parseParagraphRunPropertyToggle(child);
            property.italic.is_set = true;
        } else if (name == QLatin1String("iCs")) {
            if (!property.italic.is_set) {
                property.italic.value = parseParagraphRunPropertyToggle(child);
                property.italic.is_set = true;
            }
        } else if (name == QLatin1String("rFonts")) {
            parseParagraphRunPropertyFont(child, property);
        } else if (name == QLatin1String("webHidden")) {
            // Text hidden in Word's web view only ("0" shows it again); vanish
            // (hidden text) is not read, so the author's text always reaches the book.
            property.hidden.value = WordOnOff::isOn(child);
            property.hidden.is_set = true;
        } else if (name == QLatin1String("em")) {
            const QString value = WordXml::attribute(child, QStringLiteral("val"));
            // An em with an empty val is skipped and keeps the earlier mark; any value not listed
            // below clears it to None.
            if (value.isEmpty())
                continue;
            if (value == QLatin1String("circle"))
                property.emphasis_mark = Document::EmphasisMarkType::Circle;
            else if (value == QLatin1String("comma"))
                property.emphasis_mark = Document::EmphasisMarkType::Comma;
            else if (value == QLatin1String("dot"))
                property.emphasis_mark = Document::EmphasisMarkType::Dot;
            else if (value == QLatin1String("underDot"))
                property.emphasis_mark = Document::EmphasisMarkType::UnderDot;
            else
                property.emphasis_mark = Document::EmphasisMarkType::None;
        } else if (name == QLatin1String("vertAlign")) {
            const QString value = WordXml::attribute(child, QStringLiteral("val"));
            // As with em: an empty val keeps the earlier position, and an unknown one clears it to
            // None.
            if (value.isEmpty())
                continue;
            if (value == QLatin1String("superscript"))
                property.vertical_position = Document::VerticalAlignmentType::Top;
            else if (value == QLatin1String("subscript"))
                property.vertical_position = Document::VerticalAlignmentType::Bottom;
            else
                property.vertical_position = Document::VerticalAlignmentType::None;
        } else if (name == QLatin1String("strike")) {
            property.strike.value = parseParagraphRunPropertyToggle(child);
            property.strike.is_set = true;
        } else if (name == QLatin1String("dstrike")) {
            property.double_strike.value = parseParagraphRunPropertyToggle(child);
            property.double_strike.is_set = true;
        }
    }
}

bool WordStyleReader::Private::parseParagraphRunPropertyToggle(const QDomElement& element)
{
    return WordOnOff::isOn(element);
}

void WordStyleReader::Private::parseParagraphRunPropertyFont(const QDomElement& rFonts, ParagraphProperty& property) const
{
    // Order of preference: an East Asian theme font, then the eastAsia name, then the ascii name.
    // For a theme font, a fixed name is used when there is no theme reader or it returns an empty
    // name.
    const QString theme = WordXml::attribute(rFonts, QStringLiteral("eastAsiaTheme"));
    QString font_name;
    if (theme == QLatin1String("majorEastAsia")) {
        if (theme_reader)
            font_name = theme_reader->getMajarFont();
        if (font_name.isEmpty())
            font_name = QString::fromUtf16(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
    } else if (theme == QLatin1String("minorEastAsia")) {
        if (theme_reader)
            font_name = theme_reader->getMinorFont();
        if (font_name.isEmpty())
            font_name = QString::fromUtf16(u"\uFF2D\uFF33 \u660E\u671D");
    } else if (WordXml::hasAttribute(rFonts, QStringLiteral("eastAsia"))) {
        font_name = WordXml::attribute(rFonts, QStringLiteral("eastAsia"));
    } else {
        font_name = WordXml::attribute(rFonts, QStringLiteral("ascii"));
    }

    // Assigned on every path, so an rFonts with none of these attributes still replaces any
    // earlier name.
    property.font_name = font_name;
    // A font that is not gothic leaves a gothic flag of the style alone.
    if (gothic_fonts.isGothic(font_name)) {
        property.gothic.value = true;
        property.gothic.is_set = true;
    }
}

void WordStyleReader::Private::parseParagraphRunPropertyTcyPosition(const QDomElement& layout,
                                                                    ParagraphProperty& property) const
{
    QDomElement previous_rPr;
    QDomElement next_rPr;
    // Looks at the runs directly before and after the run that holds layout. A neighbour is joined
    // when its first eastAsianLayout has the same id.
    getSiblingRunPropertyElement(layout.parentNode().toElement(), previous_rPr, next_rPr);

    auto layoutId = [](const QDomElement& rPr, const QString& missing) {
        if (rPr.isNull())
            return missing;
        QDomElement neighbour_layout;
        getFirstChildElement(rPr, QStringLiteral("eastAsianLayout"), neighbour_layout);
        if (neighbour_layout.isNull() || !WordXml::hasAttribute(neighbour_layout, QStringLiteral("id")))
            return missing;
        return WordXml::attribute(neighbour_layout, QStringLiteral("id"));
    };
    const QString id = WordXml::attribute(layout, QStringLiteral("id"));
    // A missing run, layout or id gives a fixed text instead of an id, so it matches only an id
    // with that very text.
    const QString previous_id = layoutId(previous_rPr, QStringLiteral("NOTHING_ID_PREV"));
    const QString next_id = layoutId(next_rPr, QStringLiteral("NOTHING_ID_NEXT"));
    const bool with_previous = previous_id == id;
    const bool with_next = next_id == id;
    // 1 when only the next run matches, so the group begins here; 2 when both match; 3 when only
    // the previous one does. A run with no match keeps its tcy_position.
    if (with_previous && with_next)
        property.tcy_position = 2;
    else if (with_previous)
        property.tcy_position = 3;
    else if (with_next)
        property.tcy_position = 1;
}

void WordStyleReader::Private::getSiblingRunPropertyElement(const QDomElement& rPr, QDomElement& previous,
                                                            QDomElement& next)
{
    const QDomElement run = rPr.parentNode().toElement();
    // Only an rPr directly inside an r has neighbours. previous and next stay null otherwise, and
    // also when the element beside the run isn't an r.
    if (!WordXml::is(rPr, "rPr") || !WordXml::is(run, "r"))
        return;
    const QDomElement before = run.previousSiblingElement();
    if (WordXml::is(before, "r"))
        getFirstChildElement(before, QStringLiteral("rPr"), previous);
    const QDomElement after = run.nextSiblingElement();
    if (WordXml::is(after, "r"))
        getFirstChildElement(after, QStringLiteral("rPr"), next);
}

void WordStyleReader::Private::getFirstChildElement(const QDomElement& element, const QString& tag,
                                                    QDomElement& result)
{
    // Depth-first: a child's descendants are searched before its later siblings, so the match may
    // be nested rather than a direct child. result is untouched when nothing matches.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::localName(child) == tag) {
            result = child;
            return;
        }
        QDomElement found;
        getFirstChildElement(child, tag, found);
        if (!found.isNull()) {
            result = found;
            return;
        }
    }
}

// ---- colours ----

QColor WordStyleReader::colorHexStringTo(const QString& text)
{
    bool ok = false;
    // Example: FF8000 gives (255, 128, 0), and only the low 24 bits count. Text that isn't hex,
    // such as auto, gives an invalid QColor.
    const uint value = text.toUInt(&ok, 16);
    if (!ok)
        return QColor();
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

QColor WordStyleReader::colorNameTo(const QString& text)
{
    // Lower-cased to match the colour names QColor accepts. darkYellow is not among them and maps
    // to darkkhaki.
    const QString name = text.toLower();
    if (name == QLatin1String("darkyellow"))
        return QColor(QStringLiteral("darkkhaki"));
    // Text starting with # is refused, so only names reach QColor, which yields an invalid colour
    // for a name it doesn't know.
    if (name == QLatin1String("none") || name.isEmpty() || name.startsWith(QLatin1Char('#')))
        return QColor();
    return QColor(name);
}
