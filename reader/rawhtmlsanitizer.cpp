#include "reader/rawhtmlsanitizer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <limits>

#include "document/urlrules.h"
#include "reader/mdentitytable.h"
#include "reader/rawhtmlsanitizer_p.h"

using namespace RawHtml;

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("RawHtmlSanitizer", text);
}

// Without the characters XML 1.0 has no place for.
QString withoutXmlForbidden(const QString& text)
{
    for (int k = 0; k < text.size(); ++k) {
        const ushort u = text.at(k).unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) {
            QString clean = text.left(k);
            for (++k; k < text.size(); ++k) {
                const ushort v = text.at(k).unicode();
                if ((v >= 0x20 || v == '\t' || v == '\n' || v == '\r') && v != 0xFFFE && v != 0xFFFF)
                    clean.append(text.at(k));
            }
            return clean;
        }
    }
    return text;
}

bool isHtmlBlank(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u != ' ' && u != '\t' && u != '\n' && u != '\r' && u != '\f')
            return false;
    }
    return true;
}

// The addresses inside the url() functions of a text; false when one is
// not closed.
bool cssUrls(const QString& lower, const QString& text, QStringList* urls)
{
    int at = 0;
    while ((at = lower.indexOf(QLatin1String("url("), at)) >= 0) {
        const int close = lower.indexOf(QLatin1Char(')'), at + 4);
        if (close < 0)
            return false;
        QString url = text.mid(at + 4, close - at - 4).trimmed();
        if (url.size() >= 2 && (url.startsWith(QLatin1Char('"')) || url.startsWith(QLatin1Char('\'')))
            && url.endsWith(url.at(0)))
            url = url.mid(1, url.size() - 2);
        urls->append(url);
        at = close + 1;
    }
    return true;
}

QString addClasses(const QString& existing, const QStringList& extra)
{
    QStringList classes = existing.split(QRegularExpression(QStringLiteral("[ \t\n\r\f]+")), Qt::SkipEmptyParts);
    for (const QString& name : extra) {
        if (!classes.contains(name))
            classes.append(name);
    }
    return classes.join(QLatin1Char(' '));
}

QString attributeKey(const QDomAttr& attribute, Space space)
{
    const QString name = attribute.name();
    const QString ns = attribute.namespaceURI();
    const int colon = name.indexOf(QLatin1Char(':'));
    const QString local = colon >= 0 ? name.mid(colon + 1) : name;
    if (ns == kXlinkNamespace || name.startsWith(QLatin1String("xlink:")))
        return QStringLiteral("xlink:") + local;
    if (ns == kXmlNamespace || name.startsWith(QLatin1String("xml:"))) {
        // XML read with namespaces gives "lang" for "xml:lang"; HTML takes it so.
        if (space == Space::Html && colon < 0)
            return name.toLower();
        return QStringLiteral("xml:") + local;
    }
    if (name.startsWith(QLatin1String("epub:")))
        return name;
    if (!ns.isEmpty() || colon >= 0)
        return name;  // any other namespace: not on the list
    if (space != Space::Svg)
        return name.toLower();
    // SVG 2 writes links without the XLink namespace; EPUB pages take SVG 1.1.
    const QString svg = svgAttributeName(name);
    return svg == QLatin1String("href") ? QStringLiteral("xlink:href") : svg;
}

} // namespace

// ---- public part ----

namespace {

// doc made anew as a page: html, a head with its title, and the body given.
QDomElement newPage(QDomDocument& doc)
{
    doc = QDomDocument();
    QDomElement root = doc.createElement(QStringLiteral("html"));
    QDomElement head = doc.createElement(QStringLiteral("head"));
    head.appendChild(doc.createElement(QStringLiteral("title")));
    root.appendChild(head);
    QDomElement body = doc.createElement(QStringLiteral("body"));
    root.appendChild(body);
    doc.appendChild(root);
    return body;
}

} // namespace

RawHtmlSanitizer::RawHtmlSanitizer() : d(new Private)
{
    d->entities = MdEntityTable::table();
}

RawHtmlSanitizer::~RawHtmlSanitizer() = default;

void RawHtmlSanitizer::setUrlRule(const UrlRule& rule)
{
    d->url_rule = rule;
}

void RawHtmlSanitizer::setLineMap(const LineMap& map)
{
    d->line_map = map;
}

void RawHtmlSanitizer::setStyleReading(const StyleReading& reading)
{
    d->style_reading = reading;
}

bool RawHtmlSanitizer::parseDocument(const QByteArray& html, QDomDocument& doc)
{
    if (!beginDocument(html, std::numeric_limits<qint64>::max())) {
        doc = QDomDocument();
        return false;
    }
    int open_before = 0;
    int open_after = 0;
    if (!nextRun(doc, &open_before, &open_after))
        newPage(doc);  // a body with nothing in it
    d->tree.reset();
    return true;
}

bool RawHtmlSanitizer::beginDocument(const QByteArray& html, qint64 run_size)
{
    d->reset(true);
    d->source = html;
    return d->parseTree(html, false, qMax<qint64>(run_size, 1));
}

bool RawHtmlSanitizer::nextRun(QDomDocument& doc, int* open_before, int* open_after)
{
    const QDomElement body = newPage(doc);
    if (!d->buildRun(doc, body)) {
        d->tree.reset();
        doc = QDomDocument();
        return false;
    }
    d->walk(body, Space::Html, false);
    d->settleRunEdges(body, open_before, open_after);
    return true;
}

QDomElement RawHtmlSanitizer::parseFragment(const QString& html, QDomDocument& doc)
{
    d->reset(true);
    d->source = html.toUtf8();
    QDomElement body = doc.createElement(QStringLiteral("body"));
    if (!d->parseHtml(d->source, true, doc, body))
        return QDomElement();
    d->walk(body, Space::Html, false);
    return body;
}

void RawHtmlSanitizer::sanitize(QDomElement element)
{
    // The runs of one document: the ids and map names of the runs before
    // stay taken.
    d->reset(false);
    d->walk(element, Space::Html, false);
}

namespace {

// An HTML element as the content model sees it; empty for SVG and MathML,
// whose content the rule leaves alone.
QString htmlName(const QDomElement& element)
{
    const QString ns = element.namespaceURI();
    if (!ns.isEmpty() && ns != kXhtmlNamespace)
        return QString();
    const QString local = element.localName().isEmpty() ? element.tagName() : element.localName();
    if (local == QLatin1String("svg") || local == QLatin1String("math"))
        return QString();
    return local.toLower();
}

// What a child of a ruby is to its content model: groups of base
// content, which may be empty, each followed by its annotations, which are
// rt and rtc elements, or each of those between rp elements.
enum class RubyPart { Base, Annotation, Parenthesis, Blank };

RubyPart rubyPart(const QDomNode& node)
{
    if (node.isText() || node.isCDATASection())
        return isHtmlBlank(node.nodeValue()) ? RubyPart::Blank : RubyPart::Base;
    if (!node.isElement())
        return RubyPart::Blank;
    const QString name = htmlName(node.toElement());
    if (name == QLatin1String("rt") || name == QLatin1String("rtc"))
        return RubyPart::Annotation;
    if (name == QLatin1String("rp"))
        return RubyPart::Parenthesis;
    return RubyPart::Base;
}

// Whether the children of a ruby fit its content model, read as the
// schema reads it: the states a group may be in after each child.
bool rubyFits(const QDomElement& ruby)
{
    enum : unsigned {
        Start = 1,
        InBase = 2,
        Annotations = 4,  // rt or rtc, without parentheses
        Opened = 8,       // an rp, an annotation must follow
        Annotated = 16,   // rp and annotation, an rp must follow
        Closed = 32,      // rp, annotation, rp: once or more
    };
    unsigned states = Start;
    for (QDomNode child = ruby.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const RubyPart part = rubyPart(child);
        if (part == RubyPart::Blank)
            continue;
        const bool group_may_start = states & (Start | InBase | Annotations | Closed);
        unsigned next = 0;
        if (part == RubyPart::Base) {
            if (group_may_start)
                next |= InBase;
        } else if (part == RubyPart::Annotation) {
            if (group_may_start)
                next |= Annotations;
            if (states & (Opened | Closed))
                next |= Annotated;
        } else {
            if (group_may_start)
                next |= Opened;
            if (states & Annotated)
                next |= Closed;
        }
        states = next;
        if (states == 0)
            return false;
    }
    return states & (Annotations | Closed);
}

void insertEmpty(QDomElement ruby, const char* name, const QDomNode& before)
{
    const QDomElement element = ruby.ownerDocument().createElement(QLatin1String(name));
    if (before.isNull())
        ruby.appendChild(element);
    else
        ruby.insertBefore(element, before);
}

// A run of annotations with parentheses, from first up to end, takes the
// form rp, then once or more an annotation and an rp; what is missing is
// added empty, so that no text is lost.
void fitParenthesisedRun(QDomElement ruby, const QDomNode& first, const QDomNode& end)
{
    enum class Want { Opening, Annotation, Closing } want = Want::Opening;
    bool paired = false;
    for (QDomNode node = first; node != end; node = node.nextSibling()) {
        const RubyPart part = rubyPart(node);
        if (part == RubyPart::Parenthesis) {
            if (want == Want::Annotation) {
                insertEmpty(ruby, "rt", node);
                paired = true;
            } else if (want == Want::Closing) {
                paired = true;
            }
            want = Want::Annotation;
        } else if (part == RubyPart::Annotation) {
            if (want == Want::Opening) {
                insertEmpty(ruby, "rp", node);
            } else if (want == Want::Closing) {
                insertEmpty(ruby, "rp", node);
                paired = true;
            }
            want = Want::Closing;
        }
    }
    if (want == Want::Closing) {
        insertEmpty(ruby, "rp", end);
    } else if (!paired) {
        insertEmpty(ruby, "rt", end);
        insertEmpty(ruby, "rp", end);
    }
}

// A ruby cut short (the bound on nesting flattens what lies deeper) or
// written so is made to fit its content model without losing a word: with
// no annotation at all it becomes a span; a base with no annotation after
// it gets an empty one, and parentheses are completed.
void fitRuby(QDomElement ruby)
{
    if (rubyFits(ruby))
        return;
    bool annotated = false;
    for (QDomNode child = ruby.firstChild(); !child.isNull() && !annotated; child = child.nextSibling())
        annotated = rubyPart(child) == RubyPart::Annotation;
    if (!annotated) {
        ruby.setTagName(QStringLiteral("span"));
        for (QDomElement child = ruby.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            const QString name = htmlName(child);
            if (name == QLatin1String("rb") || name == QLatin1String("rp"))
                child.setTagName(QStringLiteral("span"));
        }
        return;
    }
    bool base = false;
    QDomNode node = ruby.firstChild();
    while (!node.isNull()) {
        const RubyPart part = rubyPart(node);
        if (part == RubyPart::Base || part == RubyPart::Blank) {
            base = base || part == RubyPart::Base;
            node = node.nextSibling();
            continue;
        }
        bool parenthesised = false;
        QDomNode end = node;
        for (; !end.isNull() && rubyPart(end) != RubyPart::Base; end = end.nextSibling())
            parenthesised = parenthesised || rubyPart(end) == RubyPart::Parenthesis;
        if (parenthesised)
            fitParenthesisedRun(ruby, node, end);
        node = end;
        base = false;
    }
    if (base)
        insertEmpty(ruby, "rt", QDomNode());
}

}

void RawHtmlSanitizer::fitContentModel(QDomElement element)
{
    if (element.isNull())
        return;
    // Where element stands: the nearest ancestor that is not transparent
    // decides (foreign content stands for flow), found without walking the
    // whole chain, as this runs for every part of a deep block.
    bool outer_phrasing = false;
    for (QDomNode up = element.parentNode(); up.isElement(); up = up.parentNode()) {
        const QString name = htmlName(up.toElement());
        if (!name.isEmpty() && takesPhrasingOnly(name))
            outer_phrasing = true;
        if (name.isEmpty() || !isTransparent(name) || outer_phrasing)
            break;
    }
    struct Level {
        QDomElement element;
        QDomNode next;
        bool phrasing;
        bool ruby;
    };
    QVector<Level> stack;
    auto visit = [&](QDomElement e, bool parent_phrasing) {
        QString name = htmlName(e);
        if (name.isEmpty())
            return;  // foreign content keeps its own rules
        if (parent_phrasing && isFlowOnly(name)) {
            e.setTagName(QStringLiteral("span"));
            name = QStringLiteral("span");
            const QDomNamedNodeMap attributes = e.attributes();
            QList<QDomAttr> unfit;
            for (int k = 0; k < attributes.count(); ++k) {
                const QDomAttr attribute = attributes.item(k).toAttr();
                if (!htmlAttributeAllowed(name, attribute.name()))
                    unfit << attribute;
            }
            for (const QDomAttr& attribute : qAsConst(unfit))
                e.removeAttributeNode(attribute);
        }
        stack.append(Level{ e, e.firstChild(), contentIsPhrasing(name, parent_phrasing),
                            name == QLatin1String("ruby") });
    };
    visit(element, outer_phrasing);
    while (!stack.isEmpty()) {
        QDomNode node = stack.last().next;
        if (node.isNull()) {
            // A ruby once its content is final, rubies inside it first.
            if (stack.last().ruby)
                fitRuby(stack.last().element);
            stack.removeLast();
            continue;
        }
        stack.last().next = node.nextSibling();
        if (node.isElement())
            visit(node.toElement(), stack.last().phrasing);
    }
}

qint64 RawHtmlSanitizer::located_bytes = 0;

void RawHtmlSanitizer::locate(const QByteArray& html, int from, int to)
{
    bool unknown = false;
    for (const Finding& finding : qAsConst(d->findings))
        unknown = unknown || finding.line == 0;
    if (!unknown)
        return;
    if (to < 0 || to > html.size())
        to = html.size();
    from = qBound(0, from, to);
    // Lines come from the map, which takes offsets in the whole of html;
    // without one they are counted in the bytes read, so all are read.
    if (!d->line_map) {
        from = 0;
        to = html.size();
    }
    const QByteArray window = from == 0 && to == html.size() ? html : html.mid(from, to - from);
    RawHtmlSanitizer scratch;
    scratch.d->url_rule = d->url_rule;
    scratch.d->style_reading = d->style_reading;
    if (d->line_map) {
        const LineMap map = d->line_map;
        scratch.d->line_map = [map, from](int offset) { return map(offset + from); };
    }
    located_bytes += window.size();
    // Only the findings are wanted: the tree is built a run at a time and let go.
    const qint64 kRunSize = 256 * 1024;
    if (!scratch.beginDocument(window, kRunSize))
        return;
    QDomDocument doc;
    int open_before = 0;
    int open_after = 0;
    while (scratch.nextRun(doc, &open_before, &open_after)) {
    }
    doc = QDomDocument();
    for (Finding& finding : d->findings) {
        const auto found = scratch.d->finding_index.constFind(finding.kind);
        if (finding.line == 0 && found != scratch.d->finding_index.constEnd())
            finding.line = scratch.d->findings.at(*found).line;
        // What the HTML5 parser mends by itself (a block in a paragraph, a
        // link in a link) is found by its first start tag.
        if (finding.line == 0 && finding.kind.startsWith(QLatin1String("nesting:"))) {
            const QByteArray tag = "<" + finding.kind.mid(8).toUtf8();
            for (int at = 0; (at = window.indexOf(tag, at)) >= 0; at += tag.size()) {
                const char after = at + tag.size() < window.size() ? window.at(at + tag.size()) : '\0';
                if (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' || after == '\r') {
                    finding.line = scratch.d->lineOf(at);
                    break;
                }
            }
        }
    }
}

QList<RawHtmlSanitizer::Finding> RawHtmlSanitizer::findings() const
{
    return d->findings;
}

QString RawHtmlSanitizer::errorMessage() const
{
    return d->error;
}

QString RawHtmlSanitizer::reportText(const Finding& finding, const QString& chapter)
{
    if (finding.line > 0)
        return tr("Raw HTML in %1, line %2: %3").arg(chapter).arg(finding.line).arg(finding.message);
    return tr("Raw HTML in %1: %2").arg(chapter, finding.message);
}

QString RawHtmlSanitizer::referenceMessage(const QString& attribute, const QString& value)
{
    return tr("the attribute \"%1\" names no element it may name on its page (\"%2\"); it was left out")
        .arg(attribute, value.simplified().left(80));
}

bool RawHtmlSanitizer::defaultUrlRule(const QString& read, UrlUse use)
{
    const QString scheme = UrlRules::scheme(read);
    const bool local = UrlRules::isLocal(read);
    switch (use) {
    case UrlUse::Link:
        return local || UrlRules::isAllowedScheme(scheme);
    case UrlUse::Image:
    case UrlUse::Resource:
        return local;
    case UrlUse::Reference:
        return UrlRules::isAllowedScheme(scheme);
    }
    return false;
}

// ---- private part ----

void RawHtmlSanitizer::Private::reset(bool new_document)
{
    tree.reset();
    findings.clear();
    finding_index.clear();
    error.clear();
    if (new_document) {
        ids.clear();
        map_names.clear();
    }
    source.clear();
    line_starts.clear();
}

void RawHtmlSanitizer::Private::addFinding(const QString& kind, const QString& message, int offset)
{
    const auto found = finding_index.constFind(kind);
    if (found != finding_index.constEnd()) {
        Finding& finding = findings[*found];
        if (finding.line == 0 && offset >= 0)
            finding.line = lineOf(offset);
        return;
    }
    Finding finding;
    finding.kind = kind;
    finding.message = message;
    finding.line = offset >= 0 ? lineOf(offset) : 0;
    finding_index.insert(kind, findings.size());
    findings.append(finding);
}

int RawHtmlSanitizer::Private::lineOf(int offset) const
{
    if (line_map)
        return line_map(offset);
    if (line_starts.isEmpty()) {
        line_starts.append(0);
        for (int k = 0; k < source.size(); ++k) {
            if (source.at(k) == '\n')
                line_starts.append(k + 1);
        }
    }
    const auto it = std::upper_bound(line_starts.constBegin(), line_starts.constEnd(), offset);
    return int(it - line_starts.constBegin());
}

bool RawHtmlSanitizer::Private::urlAllowed(const QString& url, UrlUse use) const
{
    const QString read = UrlRules::asRead(url);
    return url_rule ? url_rule(read, use) : RawHtmlSanitizer::defaultUrlRule(read, use);
}

// ---- the walk ----

namespace {

QDomElement recreate(QDomElement element, Space space, const QString& name)
{
    QDomDocument doc = element.ownerDocument();
    QDomElement made = space == Space::Html ? doc.createElement(name)
                                            : doc.createElementNS(space == Space::Svg ? kSvgNamespace
                                                                                      : kMathMlNamespace,
                                                                  name);
    const QDomNamedNodeMap attributes = element.attributes();
    for (int k = 0; k < attributes.count(); ++k) {
        const QDomAttr attribute = attributes.item(k).toAttr();
        if (attribute.namespaceURI().isEmpty())
            made.setAttribute(attribute.name(), attribute.value());
        else
            made.setAttributeNS(attribute.namespaceURI(), attribute.name(), attribute.value());
    }
    while (!element.firstChild().isNull())
        made.appendChild(element.firstChild());
    element.parentNode().replaceChild(made, element);
    return made;
}

} // namespace

void RawHtmlSanitizer::Private::walk(QDomElement root, Space space, bool phrasing)
{
    QVector<Frame> stack;
    {
        Frame frame;
        frame.element = root;
        frame.next = root.firstChild();
        frame.space = space;
        frame.name = root.tagName();
        frame.phrasing = phrasing;
        stack.append(frame);
    }
    while (!stack.isEmpty()) {
        QDomNode node = stack.last().next;
        if (node.isNull()) {
            Frame done = stack.takeLast();
            if (done.space == Space::Html && stack.size() > 0)
                endElement(done, stack);
            continue;
        }
        stack.last().next = node.nextSibling();
        if (node.isElement())
            visitElement(node.toElement(), stack);
        else
            visitOther(node, stack);
    }
}

// Wraps node and the strays after it into the child the container on top
// of stack takes, which is visited next; a run's edge stays where it is.
void RawHtmlSanitizer::Private::wrapStrays(QDomNode node, QVector<Frame>& stack)
{
    const Frame& frame = stack.last();
    QDomDocument doc = frame.element.ownerDocument();
    const QStringList allowed = strayWrappers(frame);
    QDomElement wrapper = doc.createElement(allowed.first());
    QDomElement inner = wrapper;
    if (wrapper.tagName() == QLatin1String("tr")) {
        inner = doc.createElement(QStringLiteral("td"));
        wrapper.appendChild(inner);
    }
    QDomElement container = frame.element;
    container.insertBefore(wrapper, node);
    QDomNode item = node;
    while (!item.isNull() && !(item.isElement() && allowed.contains(lowerLocalName(item)))
           && !(item.isProcessingInstruction() && item.nodeName() == kRunEdgeTarget)) {
        QDomNode next = item.nextSibling();
        inner.appendChild(item);
        item = next;
    }
    stack.last().next = wrapper;
}

// Text, comments and the rest that is no element, in the element on top of
// stack.
void RawHtmlSanitizer::Private::visitOther(QDomNode node, QVector<Frame>& stack)
{
    const Frame frame = stack.last();
    QDomNode parent = frame.element;
    QDomDocument doc = frame.element.ownerDocument();

    if (node.isEntityReference()) {
        // XML without a DOCTYPE leaves HTML's named references unread.
        const QString name = QLatin1Char('&') + node.nodeName() + QLatin1Char(';');
        const QDomText text = doc.createTextNode(entities.value(name, name));
        parent.replaceChild(text, node);
        node = text;
    }

    if (node.isText() || node.isCDATASection()) {
        if (!node.isCDATASection()) {
            QDomNode previous = node.previousSibling();
            if (previous.isText() && !previous.isCDATASection()) {
                previous.toText().appendData(node.nodeValue());
                parent.removeChild(node);
                node = previous;
            }
        }
        if (isHtmlBlank(node.nodeValue()))
            return;
        if (frame.space == Space::Svg) {
            if (!frame.svg_text)
                parent.removeChild(node);
        } else if (frame.space == Space::MathMl) {
            if (!mathTakesText(frame.name)) {
                QDomElement mtext = doc.createElementNS(kMathMlNamespace, QStringLiteral("mtext"));
                parent.replaceChild(mtext, node);
                mtext.appendChild(node);
            }
        } else if (!strayWrappers(frame).isEmpty()) {
            wrapStrays(node, stack);
        } else if (htmlModel(frame.name).content == Content::Listed) {
            // A menu shows its options alone, as a browser does.
            parent.removeChild(node);
        }
        return;
    }

    if (node.isComment()) {
        // XML comments hold no "--", and no character XML has no place
        // for; the page writer keeps their text as it is.
        const QString value = node.nodeValue();
        QString text = withoutXmlForbidden(value);
        while (text.contains(QLatin1String("--")))
            text.replace(QLatin1String("--"), QLatin1String("- -"));
        if (text != value)
            node.setNodeValue(text);
        return;
    }
    if (node.isProcessingInstruction()) {
        // The elements open around a run's edge go on in the run before or
        // after it: what they hold is not all here.
        if (node.nodeName() == kRunEdgeTarget) {
            for (Frame& open : stack)
                open.at_edge = true;
        }
        return;
    }
    parent.removeChild(node);
}

// Which vocabulary an element belongs to, its name there, and what the
// allow-list makes of it, foreign elements standing only inside their root.
RawHtmlSanitizer::Private::Placement RawHtmlSanitizer::Private::judgeElement(const QDomElement& element,
                                                                             const Frame& frame)
{
    Placement placement;
    const QString ns = element.namespaceURI();
    QString local = element.localName();
    if (local.isEmpty())
        local = element.tagName();
    if (ns == kSvgNamespace)
        placement.space = Space::Svg;
    else if (ns == kMathMlNamespace)
        placement.space = Space::MathMl;
    else if (frame.space != Space::Html)
        placement.space = frame.space;
    else if (local.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        placement.space = Space::Svg;
    else if (local.compare(QLatin1String("math"), Qt::CaseInsensitive) == 0)
        placement.space = Space::MathMl;
    const bool other_namespace = !ns.isEmpty() && ns != kXhtmlNamespace && ns != kSvgNamespace
                                 && ns != kMathMlNamespace;

    switch (placement.space) {
    case Space::Html:
        placement.name = local.toLower();
        placement.action = other_namespace ? Action::Unwrap : htmlAction(placement.name, &placement.kept);
        break;
    case Space::Svg:
        placement.name = svgElementName(local);
        placement.action = placement.name.isEmpty() ? Action::Drop : svgAction(placement.name);
        if (placement.name.isEmpty())
            placement.name = local;
        break;
    case Space::MathMl:
        placement.name = local.toLower();
        placement.action = mathAction(placement.name);
        break;
    }
    if (placement.kept.isEmpty())
        placement.kept = placement.name;

    if (placement.space != frame.space) {
        if (frame.space != Space::Html)
            placement.action = Action::Drop;
        else if (placement.space == Space::Svg && placement.name != QLatin1String("svg"))
            placement.action = Action::Drop;
        else if (placement.space == Space::MathMl && placement.name != QLatin1String("math"))
            placement.action = Action::Unwrap;
    }
    if (placement.action == Action::Keep && placement.space == Space::Html)
        placeHtmlElement(placement, frame, element);
    return placement;
}

// An element the allow-list or its place leaves out: dropped with its
// content, or unwrapped, with a finding.
void RawHtmlSanitizer::Private::leaveOut(QDomElement element, const Placement& placement, int offset,
                                         QVector<Frame>& stack)
{
    const QString& name = placement.name;
    if (placement.action == Action::Drop) {
        if (placement.misplaced)
            addFinding(QStringLiteral("nesting:") + name,
                       tr("the element <%1> cannot stand where it was written in an EPUB page; it was left out")
                           .arg(name),
                       offset);
        else
            addFinding(QStringLiteral("element:") + name,
                       tr("the element <%1> cannot be in an EPUB page; it was left out with its content").arg(name),
                       offset);
        element.parentNode().removeChild(element);
        return;
    }
    if (placement.misplaced)
        addFinding(QStringLiteral("nesting:") + name,
                   tr("the element <%1> cannot stand where it was written in an EPUB page; its content was kept")
                       .arg(name),
                   offset);
    else
        addFinding(QStringLiteral("element:") + name,
                   tr("the element <%1> cannot be in an EPUB page; its content was kept").arg(name), offset);
    unwrap(element, stack);
}

// The element goes, its content stays in its place and is visited next.
void RawHtmlSanitizer::Private::unwrap(QDomElement element, QVector<Frame>& stack)
{
    QDomNode parent = element.parentNode();
    const QDomNode first = element.firstChild();
    while (!element.firstChild().isNull())
        parent.insertBefore(element.firstChild(), element);
    parent.removeChild(element);
    if (!first.isNull())
        stack.last().next = first;
}

// What the attributes decided of an element: false when it is gone (or
// made text), true when its content is to be walked; a link that leads
// nowhere becomes a span.
bool RawHtmlSanitizer::Private::applyFate(Fate fate, QDomElement& element, QString& kept, QVector<Frame>& stack)
{
    QDomNode parent = element.parentNode();
    switch (fate) {
    case Fate::ReplaceByAlt: {
        const QString alt = element.attribute(QStringLiteral("alt"));
        if (alt.isEmpty()) {
            parent.removeChild(element);
        } else {
            const QDomText text = element.ownerDocument().createTextNode(alt);
            parent.replaceChild(text, element);
            stack.last().next = text;
        }
        return false;
    }
    case Fate::Drop:
        parent.removeChild(element);
        return false;
    case Fate::Unwrap:
        unwrap(element, stack);
        return false;
    case Fate::Span:
        kept = QStringLiteral("span");
        element = recreate(element, Space::Html, kept);
        for (const char* link_only : { "target", "rel", "hreflang", "type" })
            element.removeAttribute(QLatin1String(link_only));
        return true;
    case Fate::Keep:
        break;
    }
    return true;
}

// An element in the element on top of stack: judged by what it is and
// where it stands, its attributes cleaned, and, when it stays, its frame
// pushed so that its content is walked next.
void RawHtmlSanitizer::Private::visitElement(QDomElement element, QVector<Frame>& stack)
{
    const Frame frame = stack.last();
    // Taken off once the element stays where it is; a stray is wrapped
    // and met again.
    const bool has_offset = element.hasAttributeNS(kOffsetNamespace, QStringLiteral("offset"));
    const int offset = has_offset ? element.attributeNS(kOffsetNamespace, QStringLiteral("offset")).toInt() : -1;

    const Placement placement = judgeElement(element, frame);
    if (placement.action != Action::Keep) {
        leaveOut(element, placement, offset, stack);
        return;
    }
    QString kept = placement.kept;

    // A container takes only its own children.
    const QStringList allowed = placement.space == Space::Html ? strayWrappers(frame) : QStringList();
    if (!allowed.isEmpty() && !allowed.contains(kept)) {
        wrapStrays(element, stack);
        return;
    }

    if (!placement.nesting_from.isEmpty())
        addFinding(QStringLiteral("nesting:") + placement.nesting_from,
                   tr("the element <%1> cannot stand where it was written in an EPUB page; it became <%2>")
                       .arg(placement.nesting_from, kept),
                   offset);

    if (has_offset)
        element.removeAttributeNS(kOffsetNamespace, QStringLiteral("offset"));
    const QString ns = element.namespaceURI();
    const bool proper_namespace = placement.space == Space::Html
                                      ? (ns.isEmpty() || ns == kXhtmlNamespace)
                                      : ns == (placement.space == Space::Svg ? kSvgNamespace : kMathMlNamespace);
    if (!proper_namespace || !element.prefix().isEmpty() || element.tagName() != kept)
        element = recreate(element, placement.space, kept);

    const Fate fate = sanitizeAttributes(element, placement.space, kept, placement.name, offset);
    if (!applyFate(fate, element, kept, stack))
        return;
    if (placement.space == Space::Html && !fitPlacedElement(element, kept, frame, offset, stack))
        return;
    pushFrame(element, placement, kept, offset, stack);
}

// A media element left with nothing to play goes, and its source and track
// elements with it; its fallback content stays where it stood.
void RawHtmlSanitizer::Private::dropSourcelessMedia(QDomElement media, const QString& name, int offset)
{
    addFinding(QStringLiteral("media:") + name,
               tr("the element <%1> has no source the book can carry; it was left out, its content was kept")
                   .arg(name),
               offset);
    QDomNode parent = media.parentNode();
    while (!media.firstChild().isNull()) {
        const QDomNode child = media.firstChild();
        const QString child_name = child.isElement() ? lowerLocalName(child) : QString();
        if (child_name == QLatin1String("source") || child_name == QLatin1String("track"))
            media.removeChild(child);
        else
            parent.insertBefore(child, media);
    }
    parent.removeChild(media);
}

// ---- attributes ----

QString RawHtmlSanitizer::Private::cleanStyle(const QString& css, int offset)
{
    if (!style_reading) {
        addFinding(QStringLiteral("style"),
                   tr("a style attribute was left out (\"%1\")").arg(css.simplified().left(200)), offset);
        return QString();
    }
    // What is left is read again: taking a part out may join what stood
    // around it into something no declaration is. A few rounds settle it;
    // past them nothing is kept.
    QString text = css;
    for (int round = 0; round < 4; ++round) {
        QList<StylePart> left_out;
        for (const StylePart& part : style_reading(text)) {
            if (part.kind == StylePart::Address
                && (part.address.startsWith(QLatin1Char('#')) || urlAllowed(part.address, UrlUse::Resource)))
                continue;  // a place in the same drawing, as SVG paint names, loads nothing
            styleFinding(part, offset);
            left_out.append(part);
        }
        if (left_out.isEmpty())
            return text;
        text = withoutParts(text, left_out);
    }
    return QString();
}

void RawHtmlSanitizer::Private::styleFinding(const StylePart& part, int offset)
{
    switch (part.kind) {
    case StylePart::Unreadable:
        addFinding(QStringLiteral("style:unreadable"),
                   tr("text of a style attribute that CSS reads as no declaration was left out (\"%1\")")
                       .arg(part.shown),
                   offset);
        break;
    case StylePart::Forbidden:
        addFinding(QStringLiteral("style:property:") + part.name,
                   tr("the property \"%1\", which EPUB forbids, was left out of a style attribute (\"%2\")")
                       .arg(part.name, part.shown),
                   offset);
        break;
    case StylePart::Runs:
    case StylePart::Address:
        addFinding(QStringLiteral("style"),
                   tr("a style declaration that loads or runs something was left out (\"%1\")").arg(part.shown),
                   offset);
        break;
    }
}

// The text without the parts, and without the separators and blanks left
// at either end.
QString RawHtmlSanitizer::Private::withoutParts(const QString& css, QList<StylePart> parts)
{
    std::sort(parts.begin(), parts.end(), [](const StylePart& a, const StylePart& b) { return a.begin < b.begin; });
    QString kept;
    int at = 0;
    for (const StylePart& part : qAsConst(parts)) {
        if (part.begin > at)
            kept += css.midRef(at, part.begin - at);
        at = qMax(at, part.end);
    }
    if (at < css.size())
        kept += css.midRef(at);
    int from = 0;
    int to = kept.size();
    const auto edge = [&kept](int k) { return kept.at(k) == QLatin1Char(';') || isHtmlBlank(QString(kept.at(k))); };
    while (from < to && edge(from))
        ++from;
    while (to > from && edge(to - 1) && !(to - 2 >= from && kept.at(to - 2) == QLatin1Char('\\')))
        --to;
    return kept.mid(from, to - from);
}

// One element whose attributes are being judged, and what they decided.
struct RawHtmlSanitizer::Private::AttributeOwner
{
    Space space = Space::Html;
    QString name;     // as kept
    QString written;  // as written in the source
    int offset = -1;
    Fate fate = Fate::Keep;
    QStringList classes;  // added for attributes that became classes
    bool has_id = false;
};

// One attribute being judged.
struct RawHtmlSanitizer::Private::AttributeCheck
{
    QString key;     // its name as kept
    QString value;   // its value as the page will write it
    QString result;  // the value it keeps
    bool keep = true;
};

namespace {

// A URL that only names a place in the same page.
bool fragmentOnly(const QString& value)
{
    const QString url = UrlRules::asRead(value);
    return url.size() > 1 && url.startsWith(QLatin1Char('#'));
}

} // namespace

void RawHtmlSanitizer::Private::attributeFinding(const QString& key, int offset)
{
    addFinding(QStringLiteral("attribute:") + key,
               tr("the attribute \"%1\" cannot be in an EPUB page; it was left out").arg(key), offset);
}

void RawHtmlSanitizer::Private::valueFinding(const QString& key, const QString& value, int offset)
{
    addFinding(QStringLiteral("value:") + key,
               tr("the attribute \"%1\" has a value an EPUB page does not take (\"%2\"); it was left out")
                   .arg(key, value.left(80)),
               offset);
}

void RawHtmlSanitizer::Private::urlFinding(const QString& key, const QString& value, int offset)
{
    addFinding(QStringLiteral("url:") + key,
               tr("the address \"%2\" in the attribute \"%1\" cannot be in the book; it was left out")
                   .arg(key, value.left(200)),
               offset);
}

// An id may be taken when it is a name XML takes, no earlier element has it
// and it is not of the form the page gives its headings' ids ("TOC" and
// eight digits), which it would meet on the page.
bool RawHtmlSanitizer::Private::idFree(const QString& value) const
{
    static const QRegularExpression book_form(QStringLiteral("^TOC[0-9]{8}$"));
    return isNcName(value) && !ids.contains(value) && !book_form.match(value).hasMatch();
}

bool RawHtmlSanitizer::Private::takeId(const QString& key, const QString& value, int offset)
{
    if (idFree(value)) {
        ids.insert(value);
        return true;
    }
    valueFinding(key, value, offset);
    return false;
}

RawHtmlSanitizer::Private::Fate RawHtmlSanitizer::Private::sanitizeAttributes(QDomElement& element, Space space,
                                                                              const QString& name,
                                                                              const QString& written, int offset)
{
    AttributeOwner owner;
    owner.space = space;
    owner.name = name;
    owner.written = written;
    owner.offset = offset;
    if (space == Space::Html && written == QLatin1String("center"))
        owner.classes.append(QStringLiteral("align-center"));

    const QDomNamedNodeMap map = element.attributes();
    QList<QDomAttr> attributes;
    attributes.reserve(map.count());
    for (int k = 0; k < map.count(); ++k)
        attributes.append(map.item(k).toAttr());
    for (const QDomAttr& attribute : qAsConst(attributes))
        owner.has_id = owner.has_id || attribute.name().compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;

    for (const QDomAttr& attribute : qAsConst(attributes)) {
        const QString written_name = attribute.name();
        if (written_name == QLatin1String("xmlns") || written_name.startsWith(QLatin1String("xmlns:"))) {
            element.removeAttributeNode(attribute);
            continue;
        }
        AttributeCheck check;
        check.key = attributeKey(attribute, space);
        // The page writer drops what XML has no place for; an address is
        // judged as it will be written.
        check.value = withoutXmlForbidden(attribute.value());
        check.result = check.value;

        if (check.key.startsWith(QLatin1String("on"))) {
            attributeFinding(check.key, offset);
            check.keep = false;
        } else if (space == Space::Html) {
            judgeHtmlAttribute(owner, check);
        } else if (space == Space::Svg) {
            judgeSvgAttribute(owner, check);
        } else {
            judgeMathAttribute(owner, check);
        }
        if (check.keep && check.key == QLatin1String("style")) {
            check.result = cleanStyle(check.value, offset);
            check.keep = !isHtmlBlank(check.result);
        }
        writeAttribute(element, attribute, check);
    }

    if (owner.fate != Fate::Keep)
        return owner.fate;
    return finishElement(element, owner);
}

// The attribute as judged: gone, as it was, or under its new name or value.
void RawHtmlSanitizer::Private::writeAttribute(QDomElement& element, const QDomAttr& attribute,
                                               const AttributeCheck& check)
{
    if (!check.keep) {
        element.removeAttributeNode(attribute);
        return;
    }
    const QString& key = check.key;
    const QString wanted_namespace = key.startsWith(QLatin1String("xlink:")) ? kXlinkNamespace
                                     : key.startsWith(QLatin1String("xml:")) ? kXmlNamespace
                                                                             : QString();
    if (key == attribute.name() && attribute.namespaceURI() == wanted_namespace && check.result == attribute.value())
        return;
    element.removeAttributeNode(attribute);
    if (wanted_namespace.isEmpty())
        element.setAttribute(key, check.result);
    else
        element.setAttributeNS(wanted_namespace, key, check.result);
}

void RawHtmlSanitizer::Private::judgeHtmlAttribute(AttributeOwner& owner, AttributeCheck& check)
{
    const QString& key = check.key;
    const QString& value = check.value;
    const int offset = owner.offset;
    if (key == QLatin1String("align")) {
        judgeHtmlAlign(owner, check);
    } else if (key == QLatin1String("valign")) {
        const QString align = value.trimmed().toLower();
        check.keep = false;
        static const QStringList rows = { QStringLiteral("td"), QStringLiteral("th"), QStringLiteral("tr"),
                                          QStringLiteral("tbody"), QStringLiteral("thead"), QStringLiteral("tfoot") };
        if (!rows.contains(owner.name))
            attributeFinding(key, offset);
        else if (align == QLatin1String("top") || align == QLatin1String("middle") || align == QLatin1String("bottom"))
            owner.classes.append(QStringLiteral("valign-") + align);
        else
            valueFinding(key, value, offset);
    } else if (key == QLatin1String("name") && owner.name == QLatin1String("a")) {
        // The old form of a link target.
        if (!owner.has_id && idFree(value)) {
            ids.insert(value);
            check.key = QStringLiteral("id");
            owner.has_id = true;
        } else {
            valueFinding(key, value, offset);
            check.keep = false;
        }
    } else if (!htmlAttributeAllowed(owner.name, key)) {
        attributeFinding(key, offset);
        check.keep = false;
    } else if (key == QLatin1String("id")) {
        check.keep = takeId(key, value, offset);
    } else if (!judgeHtmlAddress(owner, check)) {
        judgeHtmlValue(owner, check);
    }
}

// align: a cell keeps it for the page writer; elsewhere it becomes one of
// the book style sheet's alignment classes, where one says it.
void RawHtmlSanitizer::Private::judgeHtmlAlign(AttributeOwner& owner, AttributeCheck& check)
{
    const QString& name = owner.name;
    const QString align = check.value.trimmed().toLower();
    check.keep = false;
    if (name == QLatin1String("td") || name == QLatin1String("th")) {
        // The page writer maps a cell's alignment with the table's borders.
        check.keep = !align.isEmpty();
        check.result = align;
    } else if (name == QLatin1String("img")) {
        if (align == QLatin1String("top") || align == QLatin1String("middle") || align == QLatin1String("bottom"))
            owner.classes.append(QStringLiteral("valign-") + align);
        else
            valueFinding(check.key, check.value, owner.offset);
    } else if (name == QLatin1String("p") || name == QLatin1String("div") || name == QLatin1String("caption")
               || name == QLatin1String("legend")
               || (name.size() == 2 && name.at(0) == QLatin1Char('h') && name.at(1).isDigit())) {
        if (align == QLatin1String("left") || align == QLatin1String("center") || align == QLatin1String("right")
            || align == QLatin1String("justify"))
            owner.classes.append(QStringLiteral("align-") + align);
        else
            valueFinding(check.key, check.value, owner.offset);
    } else {
        attributeFinding(check.key, owner.offset);
    }
}

// The HTML attributes that hold an address, each through the URL rule as
// it uses it; false for any other attribute.
bool RawHtmlSanitizer::Private::judgeHtmlAddress(AttributeOwner& owner, AttributeCheck& check)
{
    const QString& key = check.key;
    const QString& value = check.value;
    const int offset = owner.offset;
    if (key == QLatin1String("href")) {
        if (!urlAllowed(value, UrlUse::Link)) {
            urlFinding(key, value, offset);
            check.keep = false;
            if (owner.name == QLatin1String("a"))
                owner.fate = Fate::Span;
        }
    } else if (key == QLatin1String("src") && owner.name == QLatin1String("img")) {
        if (!urlAllowed(value, UrlUse::Image)) {
            addFinding(QStringLiteral("picture"),
                       tr("the picture \"%1\" is not taken into the book; its alternative text is shown instead")
                           .arg(value.left(200)),
                       offset);
            owner.fate = Fate::ReplaceByAlt;
        }
    } else if (key == QLatin1String("src") || key == QLatin1String("poster")) {
        if (!urlAllowed(value, UrlUse::Resource)) {
            urlFinding(key, value, offset);
            check.keep = false;
        }
    } else if (key == QLatin1String("srcset")) {
        QStringList candidates;
        bool refused = false;
        for (const QString& candidate : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString url = candidate.trimmed().section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
            if (urlAllowed(url, UrlUse::Resource))
                candidates.append(candidate.trimmed());
            else
                refused = true;
        }
        if (refused) {
            urlFinding(key, value, offset);
            check.result = candidates.join(QLatin1String(", "));
            check.keep = !candidates.isEmpty();
        }
    } else if (key == QLatin1String("cite") || key == QLatin1String("formaction")) {
        if (!urlAllowed(value, UrlUse::Reference)) {
            urlFinding(key, value, offset);
            check.keep = false;
        }
    } else if (key == QLatin1String("usemap")) {
        check.keep = fragmentOnly(value);
        if (!check.keep)
            valueFinding(key, value, offset);
    } else {
        return false;
    }
    return true;
}

// The HTML attributes whose values an EPUB page restricts: numbers, list
// numbering, text direction.
void RawHtmlSanitizer::Private::judgeHtmlValue(AttributeOwner& owner, AttributeCheck& check)
{
    const QString& key = check.key;
    const QString& value = check.value;
    if ((key == QLatin1String("width") || key == QLatin1String("height")) || key == QLatin1String("colspan")
        || key == QLatin1String("rowspan") || key == QLatin1String("span") || key == QLatin1String("size")
        || key == QLatin1String("rows") || key == QLatin1String("cols") || key == QLatin1String("maxlength")
        || key == QLatin1String("minlength")) {
        const bool zero_allowed = key == QLatin1String("width") || key == QLatin1String("height")
                                  || key == QLatin1String("rowspan") || key.endsWith(QLatin1String("length"));
        check.keep = isUnsignedInteger(value.trimmed()) && (zero_allowed || value.trimmed().toInt() > 0);
        check.result = value.trimmed();
    } else if (key == QLatin1String("start") || (key == QLatin1String("value") && owner.name == QLatin1String("li"))) {
        check.keep = isInteger(value.trimmed());
        check.result = value.trimmed();
    } else if (key == QLatin1String("dir")) {
        check.result = value.trimmed().toLower();
        check.keep = check.result == QLatin1String("ltr") || check.result == QLatin1String("rtl")
                     || check.result == QLatin1String("auto");
    } else if (key == QLatin1String("type") && owner.name == QLatin1String("ol")) {
        static const QStringList types = { QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("A"),
                                           QStringLiteral("i"), QStringLiteral("I") };
        check.keep = types.contains(value.trimmed());
    } else {
        return;
    }
    if (!check.keep)
        valueFinding(key, value, owner.offset);
}

void RawHtmlSanitizer::Private::judgeSvgAttribute(AttributeOwner& owner, AttributeCheck& check)
{
    const QString& key = check.key;
    const QString& value = check.value;
    const QString& name = owner.name;
    const int offset = owner.offset;
    if (!svgAttributeAllowed(name, key)) {
        attributeFinding(key, offset);
        check.keep = false;
    } else if (key == QLatin1String("id")) {
        check.keep = takeId(key, value, offset);
    } else if (key == QLatin1String("xlink:href")) {
        if (name == QLatin1String("a")) {
            if (!urlAllowed(value, UrlUse::Reference)) {
                urlFinding(key, value, offset);
                check.keep = false;
            }
        } else if (name == QLatin1String("image")) {
            if (!urlAllowed(value, UrlUse::Resource)) {
                urlFinding(key, value, offset);
                owner.fate = Fate::Drop;
            }
        } else if (!fragmentOnly(value)) {
            urlFinding(key, value, offset);
            check.keep = false;
        }
    } else if (key == QLatin1String("xml:space")) {
        check.keep = value == QLatin1String("default") || value == QLatin1String("preserve");
        if (!check.keep)
            valueFinding(key, value, offset);
    } else if (key != QLatin1String("style") && value.contains(QLatin1String("url("), Qt::CaseInsensitive)) {
        // Paint servers, clips, masks and markers of the same drawing only.
        QStringList urls;
        check.keep = cssUrls(value.toLower(), value, &urls);
        for (const QString& url : qAsConst(urls))
            check.keep = check.keep && url.startsWith(QLatin1Char('#'));
        if (!check.keep)
            urlFinding(key, value, offset);
    }
}

void RawHtmlSanitizer::Private::judgeMathAttribute(AttributeOwner& owner, AttributeCheck& check)
{
    const QString& key = check.key;
    const QString& value = check.value;
    if (!mathAttributeAllowed(owner.name, key)) {
        attributeFinding(key, owner.offset);
        check.keep = false;
    } else if (key == QLatin1String("id")) {
        check.keep = takeId(key, value, owner.offset);
    } else if (key == QLatin1String("href")) {
        if (!urlAllowed(value, UrlUse::Reference)) {
            urlFinding(key, value, owner.offset);
            check.keep = false;
        }
    }
}

// What an element that stays needs once its attributes are clean: the
// classes they became, a picture's alternative text, a source's address,
// an SVG link's title.
RawHtmlSanitizer::Private::Fate RawHtmlSanitizer::Private::finishElement(QDomElement& element,
                                                                         const AttributeOwner& owner)
{
    const QString& name = owner.name;
    if (!owner.classes.isEmpty())
        element.setAttribute(QStringLiteral("class"),
                             addClasses(element.attribute(QStringLiteral("class")), owner.classes));

    if (owner.space == Space::Html) {
        if (name == QLatin1String("img")) {
            if (!element.hasAttribute(QStringLiteral("src")))
                return Fate::ReplaceByAlt;
            if (!element.hasAttribute(QStringLiteral("alt")))
                element.setAttribute(QStringLiteral("alt"), QString());
        } else if ((name == QLatin1String("source") || name == QLatin1String("track"))
                   && !element.hasAttribute(QStringLiteral("src")) && !element.hasAttribute(QStringLiteral("srcset"))) {
            return Fate::Drop;
        }
    } else if (owner.space == Space::Svg && name == QLatin1String("a")) {
        const QString href = element.attributeNS(kXlinkNamespace, QStringLiteral("href"));
        if (href.isEmpty())
            return Fate::Unwrap;
        // Reading systems name an SVG link by its title.
        bool titled = element.hasAttributeNS(kXlinkNamespace, QStringLiteral("title"));
        for (QDomElement child = element.firstChildElement(); !child.isNull() && !titled;
             child = child.nextSiblingElement())
            titled = child.localName() == QLatin1String("title") || child.tagName() == QLatin1String("title");
        if (!titled)
            element.setAttributeNS(kXlinkNamespace, QStringLiteral("xlink:title"), href);
    }
    return Fate::Keep;
}
