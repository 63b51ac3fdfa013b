/*
 * Resolves the style part into one flat StyleItem per styleId and serves copies of those records,
 * with fresh list labels, to the body parsers. setContent reads the styles, then loads the
 * numbering part and numbers the styles that name a list, then resets the counters and clears
 * loading. Each style is built by applying its chain of bases bottom-up over the document
 * defaults. Results are cached in resolved and reused while the defaults version they started
 * from, and for styles that looked up others the styles version, still hold. A style named Normal
 * also rewrites the defaults, which makes later resolutions start again. Loops of bases are found
 * before any style is resolved and are cut just above the style being resolved.
 */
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
    // found is false when the part fails to load, when its root is not styles, or when it holds no
    // style element; the numbering part is loaded either way.
    const bool found = WordXml::loadPart(style_path, doc) && WordXml::is(doc.documentElement(), "styles")
            && readStyles(doc.documentElement());

    // The numbering part is loaded only after the styles, so the loop below gives each style that
    // names a num_id its numbering; the numbering reader is handed the public reader before it
    // loads.
    if (!numbering_path.isEmpty()) {
        numbering_reader.setStyeReader(owner);
        numbering_reader.setContent(numbering_path);
    }
    for (auto it = styles.begin(); it != styles.end(); ++it) {
        const NumberingProperty& numbering = it.value()->property.numbering;
        if (numbering.num_id.isEmpty())
            continue;
        // The stored item is const, so a copy takes the update and replaces the entry; loading is
        // still true here, so no earlier label is taken back.
        auto item = std::make_shared<StyleItem>(*it.value());
        updateNumberingProperty(item->property, numbering.num_id, numbering.level);
        it.value() = item;
    }
    // Labels made while resolving the styles must not count for the body.
    numbering_reader.resetCounter();
    // Clearing loading ends the consulted marking in getStyleItem and the rollback guard in
    // updateNumberingProperty.
    loading = false;
    return found;
}

bool WordStyleReader::Private::readStyles(const QDomElement& root)
{
    style_root = root;

    const QDomElement defaults = WordXml::firstChild(
        WordXml::firstChild(WordXml::firstChild(root, QStringLiteral("docDefaults")), QStringLiteral("rPrDefault")),
        QStringLiteral("rPr"));
    // The document defaults fill default_property before any style is applied, so a chain without
    // a base starts from them.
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
    // Loops must be known before anything is resolved, since resolveFromBases stops at a loop
    // member and parseStyle resolves members on their own.
    findCycles();

    bool found = false;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!WordXml::is(child, "style"))
            continue;
        found = true;
        const std::shared_ptr<const StyleItem> item = parseStyle(child);
        // A later style of an id replaces the earlier record, though bases still resolve to the
        // first; each insert bumps styles_version, so cached results that consulted styles stop
        // holding.
        styles.insert(item->style_id, item);
        ++styles_version;
    }
    resolved.clear();
    in_cycle.clear();
    style_nodes.clear();
    style_root = QDomElement();
    return found;
}

void WordStyleReader::Private::findCycles()
{
    // Each style has at most one base, so following bases from any style
    // either ends or runs into a loop; every style is followed once.
    enum { Unseen, OnPath, Done };
    // A walk that meets OnPath has closed a loop on itself; one that meets Done joins a walk
    // already finished, which has already marked any loop there.
    QHash<QString, int> state;
    for (auto it = style_nodes.constBegin(); it != style_nodes.constEnd(); ++it) {
        QStringList path;
        QString id = it.key();
        bool loop = false;
        for (;;) {
            const int seen = state.value(id, Unseen);
            if (seen != Unseen) {
                loop = seen == OnPath;
                break;
            }
            state.insert(id, OnPath);
            path.append(id);
            const QDomElement based_on = WordXml::firstChild(style_nodes.value(id), QStringLiteral("basedOn"));
            const QString base_id = WordXml::attribute(based_on, QStringLiteral("val"));
            // A basedOn that names an id missing from style_nodes ends the walk, as a style
            // without a base would.
            if (based_on.isNull() || !style_nodes.contains(base_id))
                break;
            id = base_id;
        }
        if (loop) {
            // The loop is the part of path from the first visit of id: A→B→C→B gives path A,B,C
            // and marks B and C but not A, and a style based on itself marks only itself.
            for (int i = path.indexOf(id); i < path.size(); ++i)
                in_cycle.insert(path.at(i));
        }
        for (const QString& done : qAsConst(path))
            state.insert(done, Done);
    }
}

std::shared_ptr<const StyleItem> WordStyleReader::Private::parseStyle(const QDomElement& style)
{
    // A later style of an id caches nothing (Keep::None), since resolved is keyed by id and would
    // otherwise replace the entry of the first style of that id.
    const QString id = WordXml::attribute(style, QStringLiteral("styleId"));
    // A later style of an id is no base of anything; it may meet its own id
    // among its bases.
    if (style_nodes.value(id) != style)
        return resolveWithinReach(style, Keep::None);
    // A loop member is resolved as if its loop were cut just above it, and only its own result is
    // cached, since the other members of the loop resolve differently when taken alone.
    if (in_cycle.contains(id)) {
        const std::shared_ptr<Resolved> done = resolved.value(id);
        if (done && holds(*done)) {
            adopt(*done);
            return done->item;
        }
        return resolveWithinReach(style, Keep::Style);
    }
    return resolveFromBases(style);
}

std::shared_ptr<const StyleItem> WordStyleReader::Private::resolveWithinReach(const QDomElement& style, Keep keep)
{
    // Down the bases until one is missing, comes round again, or lies beyond
    // reach; the last one reached starts from the defaults.
    QVector<QDomElement> chain{style};
    // ids holds every style in the chain, so a base naming one of them ends it: for a loop B→C→B,
    // resolving B reads C then B, and resolving C reads B then C.
    QSet<QString> ids{WordXml::attribute(style, QStringLiteral("styleId"))};
    for (;;) {
        const QDomElement based_on = WordXml::firstChild(chain.last(), QStringLiteral("basedOn"));
        if (based_on.isNull())
            break;
        const QString base_id = WordXml::attribute(based_on, QStringLiteral("val"));
        // The chain holds at most max_style_depth styles, so the top style keeps only its nearest
        // bases.
        if (ids.contains(base_id) || chain.size() >= max_style_depth)
            break;
        const QDomElement base = searchStyleNode(style.parentNode().toElement(), base_id);
        if (base.isNull())
            break;
        chain.append(base);
        ids.insert(base_id);
    }
    return resolveChain(chain, nullptr, false, keep)->item;
}

std::shared_ptr<const StyleItem> WordStyleReader::Private::resolveFromBases(const QDomElement& style)
{
    const QString id = WordXml::attribute(style, QStringLiteral("styleId"));
    const std::shared_ptr<Resolved> done = resolved.value(id);
    // A result that still holds is reused, and adopt replays the defaults and the Normal id that
    // its resolution set.
    if (done && holds(*done)) {
        adopt(*done);
        return done->item;
    }
    // Down the bases to the first one resolved that still holds: only bases
    // never resolved, or resolved under other defaults, are read again, and
    // the latter only as far as any real document reaches.
    QVector<QDomElement> chain{style};
    std::shared_ptr<Resolved> below;
    bool below_current = false;   // resolved under the defaults this chain starts from
    for (;;) {
        const QDomElement based_on = WordXml::firstChild(chain.last(), QStringLiteral("basedOn"));
        if (based_on.isNull())
            break;
        const QString base_id = WordXml::attribute(based_on, QStringLiteral("val"));
        const QDomElement base = searchStyleNode(style.parentNode().toElement(), base_id);
        if (base.isNull())
            break;
        // A style on a loop of bases stands for the loop, as it is resolved itself.
        if (in_cycle.contains(base_id)) {
            below = resolvedCycleMember(base_id, below_current);
            break;
        }
        const std::shared_ptr<Resolved> base_done = resolved.value(base_id);
        // A base resolved under other defaults is read again, unless the chain is already
        // max_style_depth long; then its result becomes the bottom as it is, with below_current
        // false.
        if (base_done && (holds(*base_done) || chain.size() >= max_style_depth)) {
            below = base_done;
            below_current = holds(*base_done);
            break;
        }
        // A base not yet resolved, such as one later in the part, or one resolved under other
        // defaults is read in this chain and is cached too under Keep::Chain.
        chain.append(base);
    }
    return resolveChain(chain, below, below_current, Keep::Chain)->item;
}

std::shared_ptr<WordStyleReader::Private::Resolved> WordStyleReader::Private::resolvedCycleMember(const QString& style_id,
                                                                                                 bool& current)
{
    std::shared_ptr<Resolved> done = resolved.value(style_id);
    // Resolved now, it is what the chain above it finds.
    current = true;
    // A missing or stale member is resolved alone with Keep::Style, which stores exactly this id,
    // so the lookup after it finds an entry.
    if (!done || !holds(*done)) {
        resolveWithinReach(style_nodes.value(style_id), Keep::Style);
        done = resolved.value(style_id);
    }
    return done;
}

bool WordStyleReader::Private::holds(const Resolved& done) const
{
    // An entry holds while the defaults version its chain started from is current and, if it
    // looked up other styles while loading, no style has been inserted since.
    return done.defaults_before == defaults_version
            && (!done.consulted_styles || done.styles_version == styles_version);
}

void WordStyleReader::Private::adopt(const Resolved& done)
{
    // What reading the chain again would do: the same defaults, the same Normal style.
    if (done.defaults_after->version != defaults_version) {
        // defaults_after is the snapshot taken when the chain finished, so copying it leaves the
        // reader as if the chain's Normal style had just been applied.
        default_property = done.defaults_after->property;
        defaults_source = done.defaults_after->source;
        defaults_version = done.defaults_after->version;
    }
    if (done.names_normal)
        normal_style_id = done.normal_id;
}

std::shared_ptr<WordStyleReader::Private::Resolved>
WordStyleReader::Private::resolveChain(const QVector<QDomElement>& chain, const std::shared_ptr<Resolved>& below,
                                       bool below_current, Keep keep)
{
    // The chain is the style first, then its bases; it is read from the
    // bottom up, over the resolved base below it or over the defaults. A
    // base resolved under other defaults (only past any real document's
    // depth) is taken as it is, and what its chain did is not done again.
    const bool below_holds = below && below_current;
    // A base that holds replays its side effects and lends its bookkeeping, so the entries made
    // here describe the chain all the way down to the defaults.
    if (below_holds)
        adopt(*below);
    // Every entry made here records start as defaults_before, since reading any of them again
    // starts from the bottom of the whole chain.
    const quint64 start = below_holds ? below->defaults_before : defaults_version;
    bool consulted = below_holds && below->consulted_styles;
    QString normal_id = below_holds ? below->normal_id : QString();
    bool names_normal = below_holds && below->names_normal;
    std::shared_ptr<const Resolved::Defaults> defaults = below_holds ? below->defaults_after : nullptr;

    StyleItem item;
    int depth = 0;
    // Even a stale base gives the starting item and depth; without a base, reading starts from the
    // current defaults.
    if (below) {
        item = *below->item;
        depth = below->depth;
    } else {
        item.property = default_property;
    }

    std::shared_ptr<Resolved> result;
    for (int i = chain.size() - 1; i >= 0; --i) {
        // depth counts the styles applied from the bottom, cached bases included; once it reaches
        // max_style_depth, the next style starts again from the defaults.
        if (depth >= max_style_depth) {
            item = StyleItem();
            item.property = default_property;
            depth = 0;
        }
        // styles_consulted is reset for each style and collected into consulted, so each entry
        // knows whether any style in its chain looked up others.
        styles_consulted = false;
        if (applyStyle(chain.at(i), item)) {
            names_normal = true;
            normal_id = item.style_id;
        }
        consulted = consulted || styles_consulted;
        ++depth;
        // Keep::None makes only an unstored result for the top style, Keep::Style stores only the
        // top style, and Keep::Chain stores every style of the chain.
        if (keep == Keep::None || (keep == Keep::Style && i > 0)) {
            if (i == 0) {
                result = std::make_shared<Resolved>();
                result->item = std::make_shared<const StyleItem>(item);
            }
            continue;
        }
        // The entries of one chain share a single snapshot until a Normal style in the chain
        // changes the version.
        if (!defaults || defaults->version != defaults_version)
            defaults = std::make_shared<const Resolved::Defaults>(
                    Resolved::Defaults{default_property, defaults_source, defaults_version});
        auto done = std::make_shared<Resolved>();
        done->item = std::make_shared<const StyleItem>(item);
        done->depth = depth;
        done->defaults_before = start;
        done->defaults_after = defaults;
        done->normal_id = normal_id;
        done->names_normal = names_normal;
        done->consulted_styles = consulted;
        done->styles_version = styles_version;
        resolved.insert(WordXml::attribute(chain.at(i), QStringLiteral("styleId")), done);
        result = done;
    }
    return result;
}

bool WordStyleReader::Private::applyStyle(const QDomElement& style, StyleItem& item)
{
    ++style_definitions_applied;
    item.style_id = WordXml::attribute(style, QStringLiteral("styleId"));
    item.type = WordXml::attribute(style, QStringLiteral("type"));
    item.property.style_id = item.style_id;

    bool is_normal = false;
    QDomElement pPr;
    for (QDomElement child = style.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("name")) {
            item.name = WordXml::attribute(child, QStringLiteral("val"));
            // Only an rPr that comes after this name element becomes the defaults, since is_normal
            // is checked when the rPr is reached.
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
            if (is_normal) {
                // The same run properties again change nothing.
                if (child != defaults_source)
                    ++defaults_version;
                defaults_source = child;
                // Normal's run properties also go into default_property, so resolutions that later
                // start from the defaults read them.
                parseParagraphRunProperty(child, default_property, true, false);
            }
            parseParagraphRunProperty(child, item.property, false, false);
        } else if (name == QLatin1String("tblPr")) {
            parseTableProperty(child, item.property, Document::TableStylePropertyType::None);
            item.table_ext.fill(item.property);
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
            // A tblStylePr whose type is missing or is not one of the eight names is ignored.
            const auto region = regions.constFind(WordXml::attribute(child, QStringLiteral("type")));
            if (region != regions.constEnd())
                parseTableProperty(child, item.table_ext.at(region.value()), region.value());
        }
    }
    // Paragraph properties come last, whatever the order in the file.
    if (!pPr.isNull())
        parseParagraphProperty(pPr, item.property);
    return is_normal;
}

QDomElement WordStyleReader::Private::searchStyleNode(const QDomElement& styles, const QString& style_id) const
{
    // For the part being read, the answer is the first style of each id, as findCycles used; any
    // other parent is scanned and its first match returned.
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
    // An unknown id leaves property untouched; a known one replaces it whole, with the region's
    // record for a table region.
    if (item.style_id.isEmpty())
        return;
    property = TableExtProperty::isRegion(region) ? item.table_ext.at(region) : item.property;
}

StyleItem WordStyleReader::Private::getStyleItem(const QString& style_id)
{
    // A lookup during loading makes the caller's result depend on what styles holds at that
    // moment, which holds() checks through styles_version.
    if (loading)
        styles_consulted = true;
    const std::shared_ptr<const StyleItem> stored = styles.value(style_id);
    StyleItem item = stored ? *stored : StyleItem();
    // A neighbour looked at for borders or spacing is not numbered here: it
    // steps its counter when it is read itself.
    if (!item.style_id.isEmpty() && item.property.numbering.enabled && !now_recursive) {
        const NumberingProperty numbering = item.property.numbering;
        // Only the returned copy gets the new numbering; the stored record keeps the style's
        // num_id and level.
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
    // Each name maps to its position cast to BorderStyleType ("none" 0, "double" 4, "threeDEmboss"
    // 24), so the list must follow the enum's order.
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
    // A missing or non-numeric ilvl gives level 0.
    int level = 0;
    QString num_id;
    for (QDomElement child = numPr.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "ilvl"))
            level = WordXml::attribute(child, QStringLiteral("val")).toInt();
        else if (WordXml::is(child, "numId"))
            num_id = WordXml::attribute(child, QStringLiteral("val"));
    }
    // Without a loaded numbering part, or while now_recursive is set, only the raw id and level
    // are stored and no label is made; setContent numbers the styles later.
    if (numbering_reader.isEmpty() || now_recursive) {
        property.numbering.num_id = num_id;
        property.numbering.level = level;
        return;
    }
    updateNumberingProperty(property, num_id, level);
}

void WordStyleReader::Private::updateNumberingProperty(ParagraphProperty& property, const QString& num_id, int level)
{
    // An empty num_id leaves whatever numbering the style gave.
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
    // The whole numbering record is replaced: a style numbered by list 3 and a paragraph naming
    // list 5 end with list 5 alone.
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

int WordStyleReader::styleDefinitionsApplied() const
{
    // Counts every applyStyle call, re-reads and unstored results included.
    return d->style_definitions_applied;
}
