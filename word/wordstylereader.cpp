#include "wordstylereader.h"

#include <QDomDocument>

#include "word/figure/wordthemereader.h"
#include "word/wordstylereader_p.h"
#include "word/wordxml.h"

WordStyleReader::Private::Private(WordStyleReader* owner) : owner(owner)
{
    initBorderStyle();
}

bool WordStyleReader::Private::setContent(const QString& style_path, const QString& numbering_path,
                                          const WordThemeReader* theme)
{
    theme_reader = theme;
    loadGothicFontList();

    // Without a style part the lists are still numbered.
    QDomDocument doc;
    const bool found = WordXml::loadPart(style_path, doc) && WordXml::is(doc.documentElement(), "styles")
            && readStyles(doc.documentElement());

    if (!numbering_path.isEmpty()) {
        numbering_reader.setStyeReader(owner);
        numbering_reader.setContent(numbering_path);
    }
    for (auto it = styles.begin(); it != styles.end(); ++it) {
        ParagraphProperty& property = it.value().property;
        const QString num_id = property.numbering.num_id;
        updateNumberingProperty(property, num_id, property.numbering.level);
    }
    // Labels made while resolving the styles must not count for the body.
    numbering_reader.resetCounter();
    loading = false;
    return found;
}

bool WordStyleReader::Private::readStyles(const QDomElement& root)
{
    style_root = root;

    const QDomElement defaults = WordXml::firstChild(
        WordXml::firstChild(WordXml::firstChild(root, QStringLiteral("docDefaults")), QStringLiteral("rPrDefault")),
        QStringLiteral("rPr"));
    if (!defaults.isNull())
        parseParagraphRunProperty(defaults, default_property, true, false);

    // Bases are found by id; the first style of an id is the one a base names.
    style_nodes.clear();
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!WordXml::is(child, "style"))
            continue;
        const QString id = WordXml::attribute(child, QStringLiteral("styleId"));
        if (!style_nodes.contains(id))
            style_nodes.insert(id, child);
    }

    bool found = false;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!WordXml::is(child, "style"))
            continue;
        found = true;
        StyleItem item;
        QStringList chain;
        parseStyle(child, item, chain);
        styles.insert(item.style_id, item);
    }
    style_nodes.clear();
    style_root = QDomElement();
    return found;
}

void WordStyleReader::Private::parseStyle(const QDomElement& style, StyleItem& item, QStringList& chain)
{
    if (style.isNull()) {
        item.property = default_property;
        item.style_id.clear();
        item.type.clear();
        return;
    }

    const QString own_id = WordXml::attribute(style, QStringLiteral("styleId"));
    const QDomElement based_on = WordXml::firstChild(style, QStringLiteral("basedOn"));
    if (based_on.isNull()) {
        item.property = default_property;
    } else {
        chain.append(own_id);
        const QString base_id = WordXml::attribute(based_on, QStringLiteral("val"));
        QDomElement base = searchStyleNode(style.parentNode().toElement(), base_id);
        // A style already on the chain is a cycle, and a chain deeper than any
        // real document is hostile: both end like a missing base.
        if (chain.contains(base_id) || chain.size() >= max_style_depth)
            base = QDomElement();
        parseStyle(base, item, chain);
    }

    item.style_id = own_id;
    item.type = WordXml::attribute(style, QStringLiteral("type"));
    item.property.style_id = item.style_id;

    bool is_normal = false;
    QDomElement pPr;
    for (QDomElement child = style.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("name")) {
            item.name = WordXml::attribute(child, QStringLiteral("val"));
            if (item.name == QLatin1String("Normal")) {
                normal_style_id = item.style_id;
                is_normal = true;
            }
        } else if (name == QLatin1String("basedOn")) {
            item.based_on = WordXml::attribute(child, QStringLiteral("val"));
        } else if (name == QLatin1String("pPr")) {
            if (pPr.isNull())
                pPr = child;
        } else if (name == QLatin1String("rPr")) {
            if (is_normal)
                parseParagraphRunProperty(child, default_property, true, false);
            parseParagraphRunProperty(child, item.property, false, false);
        } else if (name == QLatin1String("tblPr")) {
            parseTableProperty(child, item.property, Document::TableStylePropertyType::None);
            for (ParagraphProperty& region : item.table_ext.regions)
                region = item.property;
        } else if (name == QLatin1String("tblStylePr")) {
            static const QHash<QString, Document::TableStylePropertyType> regions = {
                {QStringLiteral("firstRow"), Document::TableStylePropertyType::FirstRow},
                {QStringLiteral("lastRow"), Document::TableStylePropertyType::LastRow},
                {QStringLiteral("firstCol"), Document::TableStylePropertyType::FirstColumn},
                {QStringLiteral("lastCol"), Document::TableStylePropertyType::LastColumn},
                {QStringLiteral("band1Vert"), Document::TableStylePropertyType::Band1Vertical},
                {QStringLiteral("band2Vert"), Document::TableStylePropertyType::Band2Vertical},
                {QStringLiteral("band1Horz"), Document::TableStylePropertyType::Band1Horizontal},
                {QStringLiteral("band2Horz"), Document::TableStylePropertyType::Band2Horizontal}};
            const auto region = regions.constFind(WordXml::attribute(child, QStringLiteral("type")));
            if (region != regions.constEnd())
                parseTableProperty(child, item.table_ext.at(region.value()), region.value());
        }
    }
    // Paragraph properties come last, whatever the order in the file.
    if (!pPr.isNull())
        parseParagraphProperty(pPr, item.property);
}

QDomElement WordStyleReader::Private::searchStyleNode(const QDomElement& styles, const QString& style_id) const
{
    if (styles == style_root)
        return style_nodes.value(style_id);
    for (QDomElement child = styles.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "style") && WordXml::attribute(child, QStringLiteral("styleId")) == style_id)
            return child;
    }
    return QDomElement();
}

void WordStyleReader::Private::loadBaseStyle(const QDomElement& element, ParagraphProperty& property,
                                             const QString& tag, Document::TableStylePropertyType region)
{
    const QDomElement named = WordXml::firstChild(element, tag);
    QString style_id;
    if (!named.isNull())
        style_id = WordXml::attribute(named, QStringLiteral("val"));
    else if (tag == QLatin1String("pStyle") && !loading)
        style_id = normal_style_id;
    if (style_id.isEmpty())
        return;
    const StyleItem item = getStyleItem(style_id);
    if (item.style_id.isEmpty())
        return;
    property = TableExtProperty::isRegion(region) ? item.table_ext.at(region) : item.property;
}

StyleItem WordStyleReader::Private::getStyleItem(const QString& style_id)
{
    StyleItem item = styles.value(style_id);
    // A neighbour looked at for borders or spacing is not numbered here: it
    // steps its counter when it is read itself.
    if (!item.style_id.isEmpty() && item.property.numbering.enabled && !now_recursive) {
        const NumberingProperty numbering = item.property.numbering;
        item.property.numbering = numbering_reader.getNumberingProperty(numbering.num_id, numbering.level);
    }
    return item;
}

void WordStyleReader::Private::loadGothicFontList()
{
    gothic_fonts.load();
}

void WordStyleReader::Private::initBorderStyle()
{
    static const char* const names[] = {
        "none", "nil", "single", "thick", "double", "dotted", "dashed", "dotDash", "dotDotDash", "triple",
        "dashSmallGap", "thinThickSmallGap", "thickThinSmallGap", "thinThickThinSmallGap",
        "thickThinMediumGap", "thinThickMediumGap", "thinThickThinMediumGap", "thickThinLargeGap",
        "thinThickLargeGap", "thinThickThinLargeGap", "wave", "doubleWave", "dashDotStroked",
        "threeDEngrave", "threeDEmboss"};
    int value = 0;
    for (const char* name : names) {
        Enum<Document::BorderStyleType> style;
        style.value = static_cast<Document::BorderStyleType>(value++);
        style.is_set = true;
        border_styles.insert(QString::fromLatin1(name), style);
    }
}

// ---- numbering hooks ----

void WordStyleReader::Private::parseParagraphPropertyNumbering(const QDomElement& numPr, ParagraphProperty& property)
{
    int level = 0;
    QString num_id;
    for (QDomElement child = numPr.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "ilvl"))
            level = WordXml::attribute(child, QStringLiteral("val")).toInt();
        else if (WordXml::is(child, "numId"))
            num_id = WordXml::attribute(child, QStringLiteral("val"));
    }
    if (numbering_reader.isEmpty() || now_recursive) {
        property.numbering.num_id = num_id;
        property.numbering.level = level;
        return;
    }
    updateNumberingProperty(property, num_id, level);
}

void WordStyleReader::Private::updateNumberingProperty(ParagraphProperty& property, const QString& num_id, int level)
{
    if (num_id.isEmpty())
        return;
    if (!numbering_reader.isEnableNumberingProperty(num_id)) {
        // An unknown id (Word writes 0) switches numbering off: the label the
        // paragraph got so far, from its style, is taken back whole.
        if (!property.numbering.enabled)
            return;
        property.numbering.enabled = false;
        numbering_reader.rollbackLastNumbering(property.numbering.num_id);
        return;
    }
    // A paragraph whose style already numbered it steps one list once: the
    // style's label gives way to the paragraph's own.
    if (property.numbering.enabled && !loading)
        numbering_reader.rollbackLastNumbering(property.numbering.num_id);
    property.numbering = numbering_reader.getNumberingProperty(num_id, level);
}

// ---- public ----

WordStyleReader::WordStyleReader(QObject* parent) : QObject(parent), d(new Private(this)) {}

WordStyleReader::~WordStyleReader() = default;

bool WordStyleReader::setContent(const QString& style_path, const QString& numbering_path,
                                 const WordThemeReader* theme_reader)
{
    return d->setContent(style_path, numbering_path, theme_reader);
}

void WordStyleReader::parseParagraphProperty(const QDomElement& pPr, ParagraphProperty& property)
{
    d->parseParagraphProperty(pPr, property);
    // A level numbered "none" counts but shows no label, and so no separator.
    if (property.numbering.enabled && property.numbering.num_format == QLatin1String("none"))
        property.numbering.enabled = false;
}

void WordStyleReader::parseParagraphRunProperty(const QDomElement& rPr, ParagraphProperty& property)
{
    d->parseParagraphRunProperty(rPr, property, false, true);
}

void WordStyleReader::parseTableProperty(const QDomElement& tblPr, ParagraphProperty& property,
                                         Document::TableStylePropertyType region)
{
    d->parseTableProperty(tblPr, property, region);
}

void WordStyleReader::parseTableColumnProperty(const QDomElement& tcPr, ParagraphProperty& property)
{
    d->parseTableColumnProperty(tcPr, property);
}

void WordStyleReader::parseParagraphPropertyIndent(const QDomElement& ind, IndentProperty& indent, int font_size)
{
    Private::parseParagraphPropertyIndent(ind, indent, font_size);
}

StyleItem WordStyleReader::getStyleItem(const QString& style_id)
{
    return d->getStyleItem(style_id);
}

void WordStyleReader::setCurrentSection(const SectionProperty& section)
{
    d->current_section = section;
}

QStringList WordStyleReader::takeWarnings()
{
    return d->numbering_reader.takeWarnings();
}
