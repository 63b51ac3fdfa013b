// The allow-list of raw HTML: what an EPUB 3 XHTML page may hold of HTML,
// SVG and MathML, and the value checks of attributes.

#include "reader/rawhtmlsanitizer_p.h"

#include <QStringList>

namespace RawHtml {

// Holds the allow-lists that decide which elements and attributes of raw HTML, SVG and MathML
// survive, the content models of the kept HTML elements, and a few value checks. Every table is a
// function-local static, built on first call from space-separated name strings by setOf and
// tableOf, and kept for the life of the program. htmlAction, svgAction and mathAction pick Keep,
// Drop or Unwrap for an element name. The attribute checks test a shared set first and then the
// element's own row. htmlModel and the helpers after it read the content-model table, and SVG
// names are matched in lower case and given back in SVG's mixed case.
const QString kXhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString kMathMlNamespace = QStringLiteral("http://www.w3.org/1998/Math/MathML");
const QString kXlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");
const QString kXmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");
const QString kOffsetNamespace = QStringLiteral("urn:x-tavu:raw-html-offset");
const QString kOffsetName = QStringLiteral("tavu-raw-html:offset");
const QString kRunEdgeTarget = QStringLiteral("tavu-run-edge");

namespace {

// Splits on single spaces and skips empty parts, so doubled, leading or trailing spaces add no
// empty name, and repeats collapse in the set: "a  b a " gives {a, b}. The input is read as
// Latin-1.
QSet<QString> setOf(const char* words)
{
    QSet<QString> set;
    const QStringList list = QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : list)
        set.insert(word);
    return set;
}

// The first field of a row may name several elements, and each one unites the row's attributes
// into what it already holds, so an element named in several rows gets them all. For example, th
// gets colspan, rowspan, headers and align from the "td th" row and scope and abbr from the "th"
// row. Row order does not matter.
QHash<QString, QSet<QString>> tableOf(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QHash<QString, QSet<QString>> table;
    for (const auto& row : rows) {
        const QSet<QString> attributes = setOf(row.second);
        const QStringList elements = QString::fromLatin1(row.first).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& element : elements)
            table[element].unite(attributes);
    }
    return table;
}

// ---- HTML ----

// The elements of EPUB 3 pages (HTML as EPUB 3.2 takes it) that a book may
// carry: no scripting, no embedded browsing contexts, no forms that send.
const QSet<QString>& htmlKept()
{
    // Names are compared exactly as written, so "DIV" is not found here. svg and math are kept as
    // HTML elements, and each takes its allow-list from its own table.
    static const QSet<QString> set = setOf(
        "a abbr address area article aside audio b bdi bdo blockquote br button caption cite code col colgroup "
        "data datalist dd del details dfn div dl dt em fieldset figcaption figure footer h1 h2 h3 h4 h5 h6 "
        "header hgroup hr i img input ins kbd label legend li main map mark meter nav ol optgroup option output "
        "p pre progress q rb rp rt rtc ruby s samp section select small source span strong sub summary sup "
        "table tbody td textarea tfoot th thead time tr track u ul var video wbr svg math");
    return set;
}

// Elements whose content is no prose: they go with it. A form and its
// controls send data, and went with their content before.
const QSet<QString>& htmlDropped()
{
    // htmlAction looks here only after htmlKept, so a name in both lists would be kept.
    static const QSet<QString> set = setOf(
        "script style template iframe frame frameset noframes noembed embed applet form head title meta link "
        "base param basefont bgsound keygen menuitem isindex");
    return set;
}

// htmlAction returns Keep for these names and passes the new name back through its out-parameter.
const QHash<QString, QString>& htmlRenamed()
{
    static const QHash<QString, QString> table = {
        { QStringLiteral("center"), QStringLiteral("div") },  // with the centring class
        { QStringLiteral("dir"), QStringLiteral("ul") },
        { QStringLiteral("menu"), QStringLiteral("ul") },
        { QStringLiteral("listing"), QStringLiteral("pre") },
        { QStringLiteral("xmp"), QStringLiteral("pre") },
        { QStringLiteral("plaintext"), QStringLiteral("pre") },
    };
    return table;
}

const QSet<QString>& htmlGlobalAttributes()
{
    // Allowed on every HTML element and checked before the per-element table. Prefixed names such
    // as xml:lang and epub:type must match with their prefix as written.
    static const QSet<QString> set = setOf(
        "id class title lang xml:lang dir style hidden translate role epub:type "
        "aria-activedescendant aria-atomic aria-autocomplete aria-busy aria-checked aria-colcount aria-colindex "
        "aria-colspan aria-controls aria-current aria-describedby aria-details aria-disabled aria-dropeffect "
        "aria-errormessage aria-expanded aria-flowto aria-grabbed aria-haspopup aria-hidden aria-invalid "
        "aria-keyshortcuts aria-label aria-labelledby aria-level aria-live aria-modal aria-multiline "
        "aria-multiselectable aria-orientation aria-owns aria-placeholder aria-posinset aria-pressed "
        "aria-readonly aria-relevant aria-required aria-roledescription aria-rowcount aria-rowindex "
        "aria-rowspan aria-selected aria-setsize aria-sort aria-valuemax aria-valuemin aria-valuenow "
        "aria-valuetext");
    return set;
}

// The alignment attributes are mapped to classes before this list is asked,
// except on table cells, whose alignment the page writer maps with the
// table's borders.
const QHash<QString, QSet<QString>>& htmlAttributes()
{
    // Built with tableOf, so rows that share an element add up. td ends with colspan, rowspan,
    // headers and align, and th adds scope and abbr. An element with no row takes only the global
    // and data- attributes.
    static const QHash<QString, QSet<QString>> table = tableOf({
        { "a", "href target rel hreflang type" },
        { "area", "alt coords shape href target rel hreflang type" },
        { "img", "src alt width height srcset sizes usemap" },
        { "audio", "src controls loop muted preload autoplay" },
        { "video", "src controls loop muted preload autoplay poster width height" },
        { "source", "src type srcset sizes media" },
        { "track", "src kind srclang label default" },
        { "map", "name" },
        { "blockquote q", "cite" },
        { "del ins", "cite datetime" },
        { "time", "datetime" },
        { "data", "value" },
        { "ol", "start reversed type" },
        { "li", "value" },
        { "td th", "colspan rowspan headers align" },
        { "th", "scope abbr" },
        { "col colgroup", "span" },
        { "input", "type name value checked disabled readonly placeholder size maxlength minlength min max step "
                   "pattern required multiple list alt src width height formaction" },
        { "button", "type name value disabled formaction" },
        { "select", "name disabled multiple size required" },
        { "option", "value selected disabled label" },
        { "optgroup", "label disabled" },
        { "textarea", "name rows cols disabled readonly placeholder maxlength minlength required wrap" },
        { "label", "for" },
        { "fieldset", "disabled name" },
        { "output", "for name" },
        { "progress", "value max" },
        { "meter", "value min max low high optimum" },
        { "details", "open" },
    });
    return table;
}

// ---- SVG ----

// SVG 1.1 as EPUB 3 pages take it, without scripting, animation (which can
// change a link), fonts, filters and foreign objects.
const QHash<QString, QString>& svgKept()
{
    // Maps each lower-case name to SVG's spelling, so "lineargradient" and "LinearGradient" both
    // find "linearGradient". This split keeps empty parts, so the names must stay separated by
    // single spaces.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const QStringList names = QStringLiteral(
            "svg g defs desc title symbol use image switch a path rect circle ellipse line polyline polygon "
            "text tspan textPath linearGradient radialGradient stop pattern clipPath mask marker")
            .split(QLatin1Char(' '));
        for (const QString& name : names)
            t.insert(name.toLower(), name);
        return t;
    }();
    return table;
}

const QSet<QString>& svgPresentationAttributes()
{
    // svgAttributeAllowed accepts these on every SVG element except title and desc. All of them
    // are lower case, so svgAttributeName needs no entry for them.
    static const QSet<QString> set = setOf(
        "alignment-baseline baseline-shift clip clip-path clip-rule color color-interpolation "
        "color-interpolation-filters color-rendering direction display dominant-baseline fill fill-opacity "
        "fill-rule filter flood-color flood-opacity font-family font-size font-size-adjust font-stretch "
        "font-style font-variant font-weight glyph-orientation-horizontal glyph-orientation-vertical "
        "image-rendering kerning letter-spacing lighting-color marker-end marker-mid marker-start mask opacity "
        "overflow pointer-events shape-rendering stop-color stop-opacity stroke stroke-dasharray "
        "stroke-dashoffset stroke-linecap stroke-linejoin stroke-miterlimit stroke-opacity stroke-width "
        "text-anchor text-decoration text-rendering unicode-bidi visibility word-spacing writing-mode");
    return set;
}

const QHash<QString, QSet<QString>>& svgAttributes()
{
    // The last two rows add transform and the conditional attributes to many elements at once.
    // use, for example, ends with x, y, width, height, xlink:href, transform, requiredFeatures,
    // requiredExtensions and systemLanguage. Keys keep SVG's case, so lookups must pass
    // "clipPath", not "clippath".
    static const QHash<QString, QSet<QString>> table = tableOf({
        { "svg", "x y width height viewBox preserveAspectRatio version" },
        { "symbol", "viewBox preserveAspectRatio" },
        { "use", "x y width height xlink:href" },
        { "image", "x y width height preserveAspectRatio xlink:href xlink:title" },
        { "a", "xlink:href xlink:title target" },
        { "rect", "x y width height rx ry" },
        { "circle", "cx cy r" },
        { "ellipse", "cx cy rx ry" },
        { "line", "x1 y1 x2 y2" },
        { "polyline polygon", "points" },
        { "path", "d pathLength" },
        { "text tspan", "x y dx dy rotate textLength lengthAdjust" },
        { "textPath", "xlink:href startOffset method spacing" },
        { "linearGradient", "x1 y1 x2 y2 gradientUnits gradientTransform spreadMethod xlink:href" },
        { "radialGradient", "cx cy r fx fy gradientUnits gradientTransform spreadMethod xlink:href" },
        { "stop", "offset" },
        { "pattern", "x y width height patternUnits patternContentUnits patternTransform viewBox "
                     "preserveAspectRatio xlink:href" },
        { "clipPath", "clipPathUnits" },
        { "mask", "x y width height maskUnits maskContentUnits" },
        { "marker", "refX refY markerWidth markerHeight markerUnits orient viewBox preserveAspectRatio" },
        // Elements that take a transform and the conditional attributes.
        { "g use image a rect circle ellipse line polyline polygon path text switch clipPath defs",
          "transform" },
        { "svg g use image a rect circle ellipse line polyline polygon path text switch tspan textPath "
          "clipPath mask pattern",
          "requiredFeatures requiredExtensions systemLanguage" },
    });
    return table;
}

// Attribute names whose case SVG keeps, by their lower-case form.
const QHash<QString, QString>& svgAttributeCase()
{
    // Built by walking every row of svgAttributes, so the first call here also builds that table.
    // A name found under several elements maps to the same spelling each time, for example
    // "viewbox" to "viewBox".
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (auto it = svgAttributes().constBegin(); it != svgAttributes().constEnd(); ++it) {
            for (const QString& name : it.value())
                t.insert(name.toLower(), name);
        }
        return t;
    }();
    return table;
}

// ---- MathML ----

const QSet<QString>& mathKept()
{
    // none and mprescripts are kept as elements of their own.
    static const QSet<QString> set = setOf(
        "math mi mn mo ms mtext mspace mrow mfrac msqrt mroot mstyle merror mpadded mphantom mfenced menclose "
        "msub msup msubsup munder mover munderover mmultiscripts mprescripts none mtable mlabeledtr mtr mtd "
        "maligngroup malignmark maction semantics annotation");
    return set;
}

// Annotations in other mark-up, and glyphs from image files.
const QSet<QString>& mathDropped()
{
    // mathAction checks these after mathKept, and they return Drop rather than Unwrap.
    static const QSet<QString> set = setOf("annotation-xml mglyph");
    return set;
}

const QHash<QString, QSet<QString>>& mathAttributes()
{
    // These three lists are shared by several rows below. The four mstyle rows add up through
    // tableOf, so mstyle takes the token, operator and table attributes as well as its own.
    static const char kToken[] = "mathvariant mathsize dir";
    static const char kOperator[] =
        "form fence separator lspace rspace stretchy symmetric maxsize minsize largeop movablelimits accent "
        "linebreak lineleading linebreakstyle linebreakmultchar indentalign indentshift indenttarget "
        "indentalignfirst indentshiftfirst indentalignlast indentshiftlast";
    static const char kTable[] =
        "align rowalign columnalign groupalign alignmentscope columnwidth width rowspacing columnspacing "
        "rowlines columnlines frame framespacing equalrows equalcolumns displaystyle side minlabelspacing";
    static const QHash<QString, QSet<QString>> table = [] {
        QHash<QString, QSet<QString>> t = tableOf({
            { "math", "display alttext overflow dir displaystyle scriptlevel mathvariant mathsize" },
            { "mi mn mo ms mtext", kToken },
            { "mo", kOperator },
            { "ms", "lquote rquote" },
            { "mspace", "mathvariant mathsize dir width height depth linebreak" },
            { "mrow", "dir" },
            { "mfrac", "linethickness numalign denomalign bevelled" },
            { "mpadded", "height depth width lspace voffset" },
            { "mfenced", "open close separators" },
            { "menclose", "notation" },
            { "msub mmultiscripts msubsup", "subscriptshift" },
            { "msup mmultiscripts msubsup", "superscriptshift" },
            { "munder munderover", "accentunder align" },
            { "mover munderover", "accent align" },
            { "mtable", kTable },
            { "mtr mlabeledtr mtd", "rowalign columnalign groupalign" },
            { "mtd", "rowspan columnspan" },
            { "maligngroup", "groupalign" },
            { "malignmark", "edge" },
            { "maction", "actiontype selection" },
            { "semantics annotation", "encoding" },
            { "mstyle", "scriptlevel displaystyle scriptsizemultiplier scriptminsize infixlinebreakstyle "
                        "decimalpoint linethickness numalign denomalign bevelled notation open close separators "
                        "subscriptshift superscriptshift accent accentunder" },
            { "mstyle", kToken },
            { "mstyle", kOperator },
            { "mstyle", kTable },
        });
        return t;
    }();
    return table;
}

const QSet<QString>& mathCommonAttributes()
{
    // Allowed on every MathML element and checked before the per-element table.
    static const QSet<QString> set = setOf("id class style href mathcolor mathbackground");
    return set;
}

} // namespace

// The order of checks is kept list, dropped list, renamed table, and then anything else. Names are
// case-sensitive, so "font" and "P" both give Unwrap. rename may be null, and it is written only
// when a rename applies: "center" returns Keep and sets *rename to "div". On every other path its
// old value is left as it was.
Action htmlAction(const QString& name, QString* rename)
{
    if (htmlKept().contains(name))
        return Action::Keep;
    if (htmlDropped().contains(name))
        return Action::Drop;
    const auto renamed = htmlRenamed().constFind(name);
    if (renamed != htmlRenamed().constEnd()) {
        if (rename)
            *rename = *renamed;
        return Action::Keep;
    }
    return Action::Unwrap;
}

// A data- attribute passes when it is longer than "data-", is an XML name and has no upper case.
// "data-x" passes. "data-" fails on length, "data-X" fails on case, and "data-a:b" fails because
// isNcName rejects the colon. All other attributes must be in the element's own row.
bool htmlAttributeAllowed(const QString& element, const QString& attribute)
{
    if (htmlGlobalAttributes().contains(attribute))
        return true;
    // Custom data, as long as its name stays an XML name.
    if (attribute.startsWith(QLatin1String("data-")) && attribute.size() > 5 && isNcName(attribute)
        && attribute == attribute.toLower())
        return true;
    const auto found = htmlAttributes().constFind(element);
    return found != htmlAttributes().constEnd() && found->contains(attribute);
}

namespace {

// One row of the table: the elements it names, then what they are.
struct ModelRow
{
    const char* names;
    bool flow_only;
    Content content;
    const char* children;
    const char* parents;
    quint32 opens;
    quint32 barred;
    Misplaced misplaced;
};

// HTML's content models, as its standard gives them for the elements a book
// keeps (and as the book's checker holds a page to them): what each may
// hold, where it may stand, the scopes it opens (a link, a label...) and
// those it may not stand in (no interactive content in a link or a button,
// no label in a label, no header in an address...). What an element must
// hold, and in which order, is mended where the walk ends it.
const QHash<QString, ContentModel>& htmlModels()
{
    // The one-letter aliases keep each row on one line. The table is built once and then only
    // read.
    static const QHash<QString, ContentModel> table = [] {
        const quint32 none = 0;
        const Content P = Content::Phrasing;
        const Content F = Content::Flow;
        const Content T = Content::Transparent;
        const Content X = Content::Text;
        const Content E = Content::Empty;
        const Content L = Content::Listed;
        const Misplaced U = Misplaced::Unwrap;
        const Misplaced D = Misplaced::Drop;
        const Misplaced V = Misplaced::Div;
        // Each element name may appear in only one row, because t.insert below replaces an earlier
        // entry. children is the list of elements allowed inside, and parents is the list of
        // elements it must stand in.
        const ModelRow rows[] = {
            // phrasing content
            { "abbr b bdi bdo cite code data em i kbd mark q s samp small span strong sub sup u var output",
              false, P, "", "", none, none, U },
            { "ruby", false, P, "", "", none, none, U },
            { "br wbr", false, E, "", "", none, none, U },
            { "img", false, E, "", "", none, none, U },
            { "a", false, T, "", "", InLink, kInteractiveBarred, U },
            { "ins del", false, T, "", "", none, none, U },
            { "map", false, T, "", "", InMap, none, U },
            { "audio video", false, T, "", "", InMedia, InMedia, U },
            { "source track", false, E, "", "audio video", none, none, D },
            { "area", false, E, "", "", none, none, D },
            { "button", false, P, "", "", InButton, kInteractiveBarred, U },
            { "label", false, P, "", "", InLabel, kInteractiveBarred | InLabel, U },
            { "input", false, E, "", "", none, kInteractiveBarred, U },
            { "textarea", false, X, "", "", none, kInteractiveBarred, U },
            { "select", false, L, "option optgroup", "", none, kInteractiveBarred, U },
            { "optgroup", false, L, "option", "select", none, none, U },
            { "option", false, X, "", "select optgroup datalist", none, none, U },
            { "datalist", false, P, "", "", none, none, U },
            { "dfn", false, P, "", "", InDfn, InDfn, U },
            { "progress", false, P, "", "", InProgress, InProgress, U },
            { "meter", false, P, "", "", InMeter, InMeter, U },
            { "time", false, P, "", "", none, none, U },
            { "rb", false, P, "", "ruby", none, none, U },
            { "rtc", false, P, "", "ruby", none, none, U },
            { "rt", false, P, "", "ruby rtc", none, none, U },
            { "rp", false, X, "", "ruby rtc", none, none, U },
            // flow content
            { "p pre", true, P, "", "", none, none, U },
            { "h1 h2 h3 h4 h5 h6", true, P, "", "", none, InAddress, V },
            { "hgroup", true, L, "h1 h2 h3 h4 h5 h6", "", none, InAddress, V },
            { "div blockquote figure fieldset", true, F, "", "", none, none, U },
            { "details", true, F, "", "", none, kInteractiveBarred, U },
            { "hr", true, E, "", "", none, none, U },
            { "address", true, F, "", "", InAddress, InAddress, V },
            { "article aside nav", true, F, "", "", InSectioning, InAddress, V },
            { "section", true, F, "", "", none, InAddress, V },
            { "header footer", true, F, "", "", InHeaderFooter | InSectioning, InHeaderFooter | InAddress, V },
            { "main", true, F, "", "", none, InSectioning, V },
            { "ul ol", true, L, "li", "", none, none, U },
            { "li", true, F, "", "ul ol", none, none, V },
            { "dl", true, L, "dd dt div", "", none, none, U },
            { "dt dd", true, F, "", "dl", none, none, V },
            { "figcaption", true, F, "", "figure", none, none, V },
            { "legend", true, P, "", "fieldset", none, none, V },
            { "summary", true, P, "", "details", none, none, V },
            { "table", true, L, "tr caption colgroup thead tbody tfoot", "", InTable, InCaption, U },
            { "caption", true, F, "", "table", InCaption, none, U },
            { "colgroup", true, L, "col", "table", none, none, D },
            { "col", true, E, "", "colgroup", none, none, D },
            { "thead tbody tfoot", true, L, "tr", "table", none, none, U },
            { "tr", true, L, "td th", "table thead tbody tfoot", none, none, U },
            { "td th", true, F, "", "tr", none, none, U },
        };
        // These flags are set per name, not per row. In the first phrasing row, b gets formatting
        // and abbr does not.
        static const QSet<QString> formatting = setOf("b code em i s small strong u");
        static const QSet<QString> wrapping = setOf("ul ol dl table thead tbody tfoot tr");
        QHash<QString, ContentModel> t;
        for (const ModelRow& row : rows) {
            ContentModel model;
            model.flow_only = row.flow_only;
            model.content = row.content;
            model.children = QString::fromLatin1(row.children).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            model.parents = QString::fromLatin1(row.parents).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            model.opens = row.opens;
            model.barred = row.barred;
            model.misplaced = row.misplaced;
            for (const QString& name : QString::fromLatin1(row.names).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // Each name gets its own copy so that the formatting and wraps_strays flags can
                // differ within a row.
                ContentModel named = model;
                named.formatting = formatting.contains(name);
                named.wraps_strays = wrapping.contains(name);
                t.insert(name, named);
            }
        }
        // area is the only model given a needs value in this table.
        t[QStringLiteral("area")].needs = InMap;
        return t;
    }();
    return table;
}

} // namespace

// Any name missing from the table, such as body, svg, math or an unknown tag, gets a model with
// flow content and ContentModel's other defaults. The reference points to a static, so it stays
// valid.
const ContentModel& htmlModel(const QString& name)
{
    // What holds the page's content (its body) takes flow content.
    static const ContentModel body = [] {
        ContentModel model;
        model.content = Content::Flow;
        return model;
    }();
    const auto found = htmlModels().constFind(name);
    return found != htmlModels().constEnd() ? *found : body;
}

bool isFlowOnly(const QString& name)
{
    return htmlModel(name).flow_only;
}

// Text counts as phrasing here. p and option give true, and div and a give false.
bool takesPhrasingOnly(const QString& name)
{
    const Content content = htmlModel(name).content;
    return content == Content::Phrasing || content == Content::Text;
}

bool isTransparent(const QString& name)
{
    return htmlModel(name).content == Content::Transparent;
}

// Returns children only for ul, ol, dl, table, thead, tbody, tfoot and tr. select lists option and
// optgroup, but it still gets an empty list.
QStringList containerChildren(const QString& container)
{
    const ContentModel& model = htmlModel(container);
    return model.wraps_strays ? model.children : QStringList();
}

// A transparent element takes its parent's kind. a inside p gives true, a at flow level gives
// false, and span always gives true.
bool contentIsPhrasing(const QString& name, bool parent_phrasing)
{
    return takesPhrasingOnly(name) || (isTransparent(name) && parent_phrasing);
}

// Gives SVG's spelling, or an empty QString when the element is not kept. "CLIPPATH" gives
// "clipPath".
QString svgElementName(const QString& name)
{
    return svgKept().value(name.toLower());
}

Action svgAction(const QString& name)
{
    // Within SVG an unknown element goes whole: its text would not be shown.
    return svgKept().contains(name.toLower()) ? Action::Keep : Action::Drop;
}

// Names with no entry come back in lower case: "VIEWBOX" gives "viewBox" and "Fill" gives "fill".
QString svgAttributeName(const QString& name)
{
    const QString lower = name.toLower();
    const auto found = svgAttributeCase().constFind(lower);
    return found != svgAttributeCase().constEnd() ? *found : lower;
}

// Both names are looked up exactly, so they should already be in SVG case from svgElementName and
// svgAttributeName. fill is allowed on rect but not on title, and transform only on the elements
// its row names.
bool svgAttributeAllowed(const QString& element, const QString& attribute)
{
    static const QSet<QString> core = setOf("id class style xml:lang xml:space");
    if (core.contains(attribute))
        return true;
    if (element != QLatin1String("title") && element != QLatin1String("desc")
        && svgPresentationAttributes().contains(attribute))
        return true;
    const auto found = svgAttributes().constFind(element);
    return found != svgAttributes().constEnd() && found->contains(attribute);
}

// Names are compared in SVG case. Text in any other SVG element is not counted as taken here.
bool svgTakesText(const QString& name)
{
    return name == QLatin1String("text") || name == QLatin1String("tspan") || name == QLatin1String("textPath")
        || name == QLatin1String("title") || name == QLatin1String("desc");
}

// Same order as htmlAction, but nothing is renamed. An unknown name gives Unwrap, unlike SVG,
// where it gives Drop.
Action mathAction(const QString& name)
{
    if (mathKept().contains(name))
        return Action::Keep;
    if (mathDropped().contains(name))
        return Action::Drop;
    return Action::Unwrap;
}

// Names are case-sensitive. An element with no row takes only the common attributes.
bool mathAttributeAllowed(const QString& element, const QString& attribute)
{
    if (mathCommonAttributes().contains(attribute))
        return true;
    const auto found = mathAttributes().constFind(element);
    return found != mathAttributes().constEnd() && found->contains(attribute);
}

// Only these token elements and annotation count as taking text.
bool mathTakesText(const QString& name)
{
    return name == QLatin1String("mi") || name == QLatin1String("mn") || name == QLatin1String("mo")
        || name == QLatin1String("ms") || name == QLatin1String("mtext") || name == QLatin1String("annotation");
}

// Checks UTF-16 code units one at a time. The first must be a letter, an underscore or a surrogate
// half. Later ones may also be digits, marks, '-', '.' or 0xB7. A colon always fails, so prefixed
// names are rejected: "_a-1" passes, while "1a" and "" fail. Surrogate halves pass in any
// position, so characters outside the BMP are not checked by class.
bool isNcName(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (int k = 0; k < text.size(); ++k) {
        const QChar c = text.at(k);
        const bool start = c.isLetter() || c == QLatin1Char('_') || c.isHighSurrogate() || c.isLowSurrogate();
        if (k == 0) {
            if (!start)
                return false;
        } else if (!start && !c.isDigit() && !c.isMark() && c != QLatin1Char('-') && c != QLatin1Char('.')
                   && c.unicode() != 0xB7) {
            return false;
        }
    }
    return true;
}

// Accepts one to nine ASCII digits with no sign or spaces, and leading zeros are allowed ("007"
// passes). Nine digits is at most 999,999,999, which fits in a 32-bit int. "1234567890" fails on
// length.
bool isUnsignedInteger(const QString& text)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Only one leading '-' is taken off. "-5" and "-0" pass, while "-", "--1" and "+1" fail.
bool isInteger(const QString& text)
{
    return text.startsWith(QLatin1Char('-')) ? isUnsignedInteger(text.mid(1)) : isUnsignedInteger(text);
}

} // namespace RawHtml
