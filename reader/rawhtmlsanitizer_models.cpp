// The content models in the cleaning walk: where a kept HTML element may
// stand, what it needs once its attributes are clean, and, once the walk has
// seen its content, what it must hold and in which order. Each mend keeps
// every word: what is missing is supplied empty, what may not stand where it
// was written is unwrapped or takes a name that may, what stands out of its
// order is moved where its order puts it.

#include <QCoreApplication>
#include <QRegularExpression>

#include "reader/rawhtmlsanitizer_p.h"

using namespace RawHtml;

namespace {

QString nameOf(const QDomNode& node)
{
    return node.isElement() ? lowerLocalName(node) : QString();
}

bool isBlankText(const QDomNode& node)
{
    if (!node.isText() || node.isCDATASection())
        return false;
    for (const QChar c : node.nodeValue()) {
        const ushort u = c.unicode();
        if (u != ' ' && u != '\t' && u != '\n' && u != '\r' && u != '\f')
            return false;
    }
    return true;
}

// What a page shows of a node: an element, or text that is not blank.
bool shows(const QDomNode& node)
{
    return node.isElement() || ((node.isText() || node.isCDATASection()) && !isBlankText(node));
}

// Whether element holds nothing shown but children named in names, and at
// least one when one is needed.
bool holdsOnly(const QDomElement& element, const QStringList& names, bool one_needed)
{
    bool any = false;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!shows(child))
            continue;
        if (!names.contains(nameOf(child)))
            return false;
        any = true;
    }
    return any || !one_needed;
}

QDomElement createBefore(QDomElement parent, const QString& name, const QDomNode& before)
{
    QDomElement made = parent.ownerDocument().createElement(name);
    if (before.isNull())
        parent.appendChild(made);
    else
        parent.insertBefore(made, before);
    return made;
}

// Renames an HTML element of no namespace (the walk made every one so).
void rename(QDomElement element, const QString& name)
{
    element.setTagName(name);
}

// Whether a cleaned audio or video element still has something to play:
// its own src, or a source element with one.
bool hasMediaSource(const QDomElement& media)
{
    if (!media.attribute(QStringLiteral("src")).trimmed().isEmpty())
        return true;
    for (QDomElement child = media.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (nameOf(child) == QLatin1String("source") && !child.attribute(QStringLiteral("src")).trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace

QString RawHtml::lowerLocalName(const QDomNode& node)
{
    const QString local = node.localName();
    return (local.isEmpty() ? node.nodeName() : local).toLower();
}

void RawHtmlSanitizer::Private::modelFinding(const QString& kind, const QString& message, int offset)
{
    addFinding(kind, message, offset);
}

// Where a kept HTML element stands: an element that cannot stand there is
// left out or unwrapped, or takes a name that can.
void RawHtmlSanitizer::Private::placeHtmlElement(Placement& placement, const Frame& frame,
                                                 const QDomElement& element)
{
    const QString& up = frame.name;
    const QString kept = placement.kept;
    const ContentModel& model = htmlModel(kept);
    const ContentModel& parent = htmlModel(up);
    auto becomes = [&](const QString& other) {
        if (placement.nesting_from.isEmpty())
            placement.nesting_from = placement.kept;
        placement.kept = other;
    };
    auto misplace = [&](Misplaced how) {
        if (how == Misplaced::Div) {
            becomes(QStringLiteral("div"));
            return;
        }
        placement.action = how == Misplaced::Drop ? Action::Drop : Action::Unwrap;
        placement.misplaced = true;
    };
    const bool is_term = kept == QLatin1String("dt") || kept == QLatin1String("dd");
    const bool stands = model.parents.isEmpty() || model.parents.contains(up) || (is_term && frame.term_group);
    // A hidden input is no control.
    const bool barred = (frame.scopes & model.barred)
                        && !(kept == QLatin1String("input")
                             && element.attribute(QStringLiteral("type")).trimmed().compare(
                                    QLatin1String("hidden"), Qt::CaseInsensitive) == 0);
    if (!stands || (frame.scopes & model.needs) != model.needs || barred)
        misplace(model.misplaced);
    else if (frame.text_only)
        misplace(Misplaced::Unwrap);
    else if (parent.content == Content::Listed && !parent.wraps_strays && !frame.term_group
             && !parent.children.contains(kept))
        misplace(Misplaced::Unwrap);
    else if (kept == QLatin1String("hgroup")
             && !holdsOnly(element, htmlModel(kept).children, true))
        becomes(QStringLiteral("div"));
    else if (kept == QLatin1String("colgroup") && !holdsOnly(element, htmlModel(kept).children, false))
        misplace(Misplaced::Unwrap);
    if (placement.action == Action::Keep && frame.phrasing && isFlowOnly(placement.kept))
        becomes(QStringLiteral("span"));
}

QStringList RawHtmlSanitizer::Private::strayWrappers(const Frame& frame)
{
    if (frame.space != Space::Html)
        return QStringList();
    if (frame.term_group)
        return { QStringLiteral("dd"), QStringLiteral("dt") };
    return containerChildren(frame.name);
}

bool RawHtmlSanitizer::Private::fitPlacedElement(QDomElement& element, QString& kept, const Frame& frame, int offset,
                                                 QVector<Frame>& stack)
{
    auto lacks = [&](const char* attribute, const QString& instead) {
        addFinding(QStringLiteral("required:") + kept + QLatin1Char('@') + QLatin1String(attribute),
                   instead.isEmpty()
                       ? tr("the element <%1> lacks the attribute \"%2\" an EPUB page requires; its content was kept")
                             .arg(kept, QLatin1String(attribute))
                       : tr("the element <%1> lacks the attribute \"%2\" an EPUB page requires; it became <%3>")
                             .arg(kept, QLatin1String(attribute), instead),
                   offset);
    };
    auto placedAttribute = [&](const QString& attribute) {
        element.removeAttribute(attribute);
        addFinding(QStringLiteral("placed:") + kept + QLatin1Char('@') + attribute,
                   tr("the attribute \"%1\" cannot be on <%2> where it was written in an EPUB page; it was left out")
                       .arg(attribute, kept),
                   offset);
    };
    if (kept == QLatin1String("bdo") && !element.hasAttribute(QStringLiteral("dir"))) {
        lacks("dir", QStringLiteral("span"));
        rename(element, QStringLiteral("span"));
        kept = QStringLiteral("span");
    } else if (kept == QLatin1String("optgroup") && !element.hasAttribute(QStringLiteral("label"))) {
        addFinding(QStringLiteral("supplied:optgroup@label"),
                   tr("the element <%1> lacks the attribute \"%2\" an EPUB page requires; an empty one was supplied")
                       .arg(kept, QStringLiteral("label")),
                   offset);
        element.setAttribute(QStringLiteral("label"), QString());
    } else if (kept == QLatin1String("map")) {
        // A map is named by its name, which must be there, without blanks,
        // once a page; its id, when it has one, is that name.
        const QString name = element.attribute(QStringLiteral("name"));
        if (!name.isEmpty() && map_names.contains(name)) {
            valueFinding(QStringLiteral("name"), name, offset);
            element.removeAttribute(QStringLiteral("name"));
        }
        const QString kept_name = element.attribute(QStringLiteral("name"));
        if (kept_name.isEmpty() || kept_name.contains(QRegularExpression(QStringLiteral("[ \t\n\f\r]")))) {
            lacks("name", QString());
            const QString id = element.attribute(QStringLiteral("id"));
            if (!id.isEmpty())
                ids.remove(id);
            unwrap(element, stack);
            return false;
        }
        map_names.insert(kept_name);
        const QString id = element.attribute(QStringLiteral("id"));
        if (!id.isEmpty() && id != kept_name) {
            ids.remove(id);
            placedAttribute(QStringLiteral("id"));
        }
    } else if (kept == QLatin1String("track") && element.hasAttribute(QStringLiteral("label"))
               && element.attribute(QStringLiteral("label")).trimmed().isEmpty()) {
        valueFinding(QStringLiteral("label"), element.attribute(QStringLiteral("label")), offset);
        element.removeAttribute(QStringLiteral("label"));
    }
    // A medium with controls or a picture with an image map is interactive
    // content, which a link or a button may not hold; without them it is not.
    if (frame.scopes & kInteractiveBarred) {
        if ((kept == QLatin1String("audio") || kept == QLatin1String("video"))
            && element.hasAttribute(QStringLiteral("controls")))
            placedAttribute(QStringLiteral("controls"));
        else if (kept == QLatin1String("img") && element.hasAttribute(QStringLiteral("usemap")))
            placedAttribute(QStringLiteral("usemap"));
    }
    return true;
}

void RawHtmlSanitizer::Private::pushFrame(const QDomElement& element, const Placement& placement,
                                          const QString& kept, int offset, QVector<Frame>& stack)
{
    Frame& frame = stack.last();
    Frame child;
    child.element = element;
    child.next = element.firstChild();
    child.space = placement.space;
    child.name = kept;
    child.scopes = frame.scopes;
    if (placement.space == Space::Html) {
        const ContentModel& model = htmlModel(kept);
        // A formatting element among blocks, as the HTML parser leaves one
        // that is not closed before the paragraphs after it: the blocks it
        // holds stay blocks, and go out of it when it ends.
        child.among_blocks = model.formatting && !frame.phrasing && frame.space == Space::Html;
        child.phrasing = !child.among_blocks && contentIsPhrasing(kept, frame.phrasing);
        child.scopes |= model.opens;
        child.term_group = kept == QLatin1String("div") && frame.space == Space::Html
                           && frame.name == QLatin1String("dl");
        child.text_only = model.content == Content::Text
                          || (kept == QLatin1String("time") && !element.hasAttribute(QStringLiteral("datetime")));
        if (model.flow_only)
            frame.holds_blocks = true;
    }
    child.svg_text = placement.space == Space::Svg
                     && (svgTakesText(kept) || (frame.svg_text && kept == QLatin1String("a")));
    child.offset = offset;
    stack.append(child);
}

void RawHtmlSanitizer::Private::endElement(Frame& done, QVector<Frame>& stack)
{
    Frame& parent = stack.last();
    const QString& name = done.name;
    if (name == QLatin1String("audio") || name == QLatin1String("video")) {
        if (!hasMediaSource(done.element)) {
            dropSourcelessMedia(done.element, name, done.offset);
            parent.holds_blocks = parent.holds_blocks || done.holds_blocks;
            return;
        }
        fitMedia(done);
    } else if (name == QLatin1String("details")) {
        fitDetails(done);
    } else if (name == QLatin1String("dl")) {
        fitDefinitionList(done);
    } else if (done.term_group) {
        fitTermGroups(done.element, done.offset);
    } else if (name == QLatin1String("figure")) {
        fitCaptioned(done, "figcaption");
    } else if (name == QLatin1String("fieldset")) {
        fitCaptioned(done, "legend");
    } else if (name == QLatin1String("table")) {
        fitTable(done);
        if (!(parent.scopes & InTable))
            fitHeaderCells(done);
    } else if (name == QLatin1String("select")) {
        fitSelect(done);
    } else if (name == QLatin1String("colgroup") && done.element.hasAttribute(QStringLiteral("span"))
               && !done.element.firstChildElement().isNull()) {
        // Columns counted by a span, or by its col elements: not both.
        done.element.removeAttribute(QStringLiteral("span"));
        addFinding(QStringLiteral("placed:colgroup@span"),
                   tr("the attribute \"%1\" cannot be on <%2> where it was written in an EPUB page; it was left out")
                       .arg(QStringLiteral("span"), name),
                   done.offset);
    }
    if (!done.holds_blocks)
        return;
    if (done.among_blocks) {
        divideAmongBlocks(done, parent);
    } else if (isTransparent(name)) {
        parent.holds_blocks = true;
    }
}

// The summary a details element shows first: supplied empty when it has
// none, put first when text came before it (a browser shows it first
// wherever it stands); a second one is a division of the content.
void RawHtmlSanitizer::Private::fitDetails(const Frame& done)
{
    QDomElement details = done.element;
    QDomElement summary;
    bool content_before = false;
    for (QDomNode child = details.firstChild(); !child.isNull();) {
        const QDomNode next = child.nextSibling();
        if (nameOf(child) == QLatin1String("summary")) {
            if (summary.isNull()) {
                summary = child.toElement();
            } else {
                rename(child.toElement(), QStringLiteral("div"));
                addFinding(QStringLiteral("nesting:summary"),
                           tr("the element <%1> cannot stand where it was written in an EPUB page; it became <%2>")
                               .arg(QStringLiteral("summary"), QStringLiteral("div")),
                           done.offset);
            }
        } else if (summary.isNull() && shows(child)) {
            content_before = true;
        }
        child = next;
    }
    if (summary.isNull()) {
        createBefore(details, QStringLiteral("summary"), details.firstChild());
        addFinding(QStringLiteral("supplied:details>summary"),
                   tr("the element <%1> must hold <%2>; an empty one was supplied")
                       .arg(QStringLiteral("details"), QStringLiteral("summary")),
                   done.offset);
    } else if (content_before) {
        details.insertBefore(summary, details.firstChild());
        addFinding(QStringLiteral("order:details"),
                   tr("the content of <%1> was put in the order an EPUB page takes").arg(QStringLiteral("details")),
                   done.offset);
    }
}

// Terms and their descriptions, in groups of one or more terms followed by
// one or more descriptions: a description with no term before it gets an
// empty one, and terms with no description after them an empty one.
void RawHtmlSanitizer::Private::fitTermGroups(QDomElement list, int offset)
{
    QString last;
    for (QDomElement child = list.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = nameOf(child);
        if (name != QLatin1String("dt") && name != QLatin1String("dd"))
            continue;
        if (name == QLatin1String("dd") && last.isEmpty()) {
            createBefore(list, QStringLiteral("dt"), child);
            addFinding(QStringLiteral("supplied:dl>dt"),
                       tr("the element <%1> must hold <%2>; an empty one was supplied")
                           .arg(QStringLiteral("dl"), QStringLiteral("dt")),
                       offset);
        }
        last = name;
    }
    if (last == QLatin1String("dt")) {
        createBefore(list, QStringLiteral("dd"), QDomNode());
        addFinding(QStringLiteral("supplied:dl>dd"),
                   tr("the element <%1> must hold <%2>; an empty one was supplied")
                       .arg(QStringLiteral("dl"), QStringLiteral("dd")),
                   offset);
    } else if (last.isEmpty() && list.tagName() == QLatin1String("div")) {
        // A group with no term in it groups nothing.
        QDomNode up = list.parentNode();
        while (!list.firstChild().isNull())
            up.insertBefore(list.firstChild(), list);
        up.removeChild(list);
    }
}

// A list holds its terms in groups, or groups them all in divisions: where
// it does both, the divisions give their terms to the list.
void RawHtmlSanitizer::Private::fitDefinitionList(const Frame& done)
{
    QDomElement list = done.element;
    bool grouped = false;
    bool loose = false;
    for (QDomElement child = list.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = nameOf(child);
        grouped = grouped || name == QLatin1String("div");
        loose = loose || name == QLatin1String("dt") || name == QLatin1String("dd");
    }
    if (!loose)
        return;
    if (grouped) {
        for (QDomElement child = list.firstChildElement(); !child.isNull();) {
            const QDomElement next = child.nextSiblingElement();
            if (nameOf(child) == QLatin1String("div")) {
                while (!child.firstChild().isNull())
                    list.insertBefore(child.firstChild(), child);
                list.removeChild(child);
            }
            child = next;
        }
        addFinding(QStringLiteral("nesting:div"),
                   tr("the element <%1> cannot stand where it was written in an EPUB page; its content was kept")
                       .arg(QStringLiteral("div")),
                   done.offset);
    }
    fitTermGroups(list, done.offset);
}

// A figure's caption stands first or last, a fieldset's legend first, once:
// any other becomes a division of the content, where it stands.
void RawHtmlSanitizer::Private::fitCaptioned(const Frame& done, const char* caption)
{
    const QString name = QLatin1String(caption);
    QDomElement first;
    QDomElement last;
    for (QDomNode child = done.element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!shows(child))
            continue;
        if (first.isNull() && !child.isElement())
            first = done.element;  // text comes first: no caption does
        else if (first.isNull())
            first = child.toElement();
        last = child.isElement() ? child.toElement() : done.element;
    }
    QDomElement kept;
    if (nameOf(first) == name)
        kept = first;
    else if (name == QLatin1String("figcaption") && nameOf(last) == name)
        kept = last;
    for (QDomElement child = done.element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (nameOf(child) != name || child == kept)
            continue;
        rename(child, QStringLiteral("div"));
        addFinding(QStringLiteral("nesting:") + name,
                   tr("the element <%1> cannot stand where it was written in an EPUB page; it became <%2>")
                       .arg(name, QStringLiteral("div")),
                   done.offset);
    }
}

// A table's parts in the order its model takes: its caption, column groups,
// head, body (row groups or rows, not both) and foot, as a browser shows
// them wherever they were written; a second caption, head or foot is a row
// group of the body. A table the run's edge cuts keeps its order.
void RawHtmlSanitizer::Private::fitTable(const Frame& done)
{
    if (done.at_edge)
        return;
    QDomElement table = done.element;
    QDomDocument doc = table.ownerDocument();
    QDomElement caption;
    QDomElement head;
    QDomElement foot;
    QVector<QDomNode> columns;
    QVector<QDomNode> body;
    QVector<QDomNode> order;  // the child elements as they stand
    bool rows = false;
    bool groups = false;
    bool changed = false;
    for (QDomElement child = table.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        order.append(child);
    for (QDomNode child : qAsConst(order)) {
        const QString name = nameOf(child);
        if (name == QLatin1String("caption")) {
            if (caption.isNull()) {
                caption = child.toElement();
                continue;
            }
            // A row of the body, holding what the caption held.
            QDomElement group = doc.createElement(QStringLiteral("tbody"));
            QDomElement row = doc.createElement(QStringLiteral("tr"));
            QDomElement cell = doc.createElement(QStringLiteral("td"));
            group.appendChild(row);
            row.appendChild(cell);
            if (child.toElement().hasAttribute(QStringLiteral("id")))
                cell.setAttribute(QStringLiteral("id"), child.toElement().attribute(QStringLiteral("id")));
            while (!child.firstChild().isNull())
                cell.appendChild(child.firstChild());
            table.replaceChild(group, child);
            child = group;
            changed = true;
        } else if (name == QLatin1String("colgroup")) {
            columns.append(child);
            continue;
        } else if (name == QLatin1String("thead") && head.isNull()) {
            head = child.toElement();
            continue;
        } else if (name == QLatin1String("tfoot") && foot.isNull()) {
            foot = child.toElement();
            continue;
        } else if (name == QLatin1String("thead") || name == QLatin1String("tfoot")) {
            rename(child.toElement(), QStringLiteral("tbody"));
            changed = true;
        }
        const QString now = nameOf(child);
        rows = rows || now == QLatin1String("tr");
        groups = groups || now == QLatin1String("tbody");
        body.append(child);
    }
    // Rows beside row groups go into groups of their own.
    if (rows && groups) {
        QDomElement group;
        for (int k = 0; k < body.size(); ++k) {
            const QString name = nameOf(body.at(k));
            if (name == QLatin1String("tr")) {
                if (group.isNull()) {
                    group = doc.createElement(QStringLiteral("tbody"));
                    table.insertBefore(group, body.at(k));
                }
                group.appendChild(body.at(k));
                body[k] = group;
            } else if (name == QLatin1String("tbody")) {
                group = QDomElement();
            }
        }
        QVector<QDomNode> joined;
        for (const QDomNode& node : qAsConst(body)) {
            if (joined.isEmpty() || joined.last() != node)
                joined.append(node);
        }
        body = joined;
        changed = true;
    }
    QVector<QDomNode> wanted;
    if (!caption.isNull())
        wanted.append(caption);
    wanted += columns;
    if (!head.isNull())
        wanted.append(head);
    wanted += body;
    if (!foot.isNull())
        wanted.append(foot);
    // Blanks and comments stay where they stand.
    QVector<QDomNode> now;
    for (QDomElement child = table.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        now.append(child);
    if (now != wanted) {
        for (const QDomNode& node : qAsConst(wanted))
            table.appendChild(node);
        changed = true;
    }
    if (changed)
        addFinding(QStringLiteral("order:table"),
                   tr("the content of <%1> was put in the order an EPUB page takes").arg(QStringLiteral("table")),
                   done.offset);
}

// The header cells a cell names stand in its table: the ids of th elements
// of the table (or of one it stands in), the outermost table read once it
// ends. A table the run's edge cuts has cells elsewhere: what its cells
// name there is not known, and goes.
void RawHtmlSanitizer::Private::fitHeaderCells(const Frame& done)
{
    QSet<QString> headers;
    QVector<QDomElement> naming;
    QVector<QDomElement> below{done.element};
    while (!below.isEmpty()) {
        const QDomElement element = below.takeLast();
        const QString name = nameOf(element);
        if (name == QLatin1String("th") && element.hasAttribute(QStringLiteral("id")))
            headers.insert(element.attribute(QStringLiteral("id")));
        if ((name == QLatin1String("td") || name == QLatin1String("th"))
            && element.hasAttribute(QStringLiteral("headers")))
            naming.append(element);
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            below.append(child);
    }
    for (QDomElement cell : qAsConst(naming)) {
        const QString value = cell.attribute(QStringLiteral("headers"));
        QStringList kept;
        for (const QString& id : value.split(QRegularExpression(QStringLiteral("[ \t\n\f\r]+")), Qt::SkipEmptyParts)) {
            if (headers.contains(id) && !kept.contains(id))
                kept.append(id);
        }
        if (kept.join(QLatin1Char(' ')) == value)
            continue;
        addFinding(QStringLiteral("reference:headers"), RawHtmlSanitizer::referenceMessage(QStringLiteral("headers"), value),
                   done.offset);
        if (kept.isEmpty())
            cell.removeAttribute(QStringLiteral("headers"));
        else
            cell.setAttribute(QStringLiteral("headers"), kept.join(QLatin1Char(' ')));
    }
}

// One option chosen, where the menu does not take several.
void RawHtmlSanitizer::Private::fitSelect(const Frame& done)
{
    if (done.element.hasAttribute(QStringLiteral("multiple")))
        return;
    bool chosen = false;
    QVector<QDomElement> options;
    for (QDomElement child = done.element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (nameOf(child) == QLatin1String("optgroup")) {
            for (QDomElement option = child.firstChildElement(); !option.isNull(); option = option.nextSiblingElement())
                options.append(option);
        } else {
            options.append(child);
        }
    }
    for (QDomElement option : qAsConst(options)) {
        if (!option.hasAttribute(QStringLiteral("selected")))
            continue;
        if (chosen) {
            option.removeAttribute(QStringLiteral("selected"));
            addFinding(QStringLiteral("placed:option@selected"),
                       tr("the attribute \"%1\" cannot be on <%2> where it was written in an EPUB page; it was left out")
                           .arg(QStringLiteral("selected"), QStringLiteral("option")),
                       done.offset);
        }
        chosen = true;
    }
}

// A medium plays its own address or its source elements, not both, and
// takes them and its tracks before its other content (a browser reads them
// wherever they stand); one track at most is the default.
void RawHtmlSanitizer::Private::fitMedia(const Frame& done)
{
    QDomElement media = done.element;
    const bool own_address = media.hasAttribute(QStringLiteral("src"));
    QVector<QDomElement> sources;
    QVector<QDomElement> tracks;
    bool in_order = true;
    bool content_seen = false;
    bool default_seen = false;
    for (QDomNode child = media.firstChild(); !child.isNull();) {
        const QDomNode next = child.nextSibling();
        const QString name = nameOf(child);
        if (name == QLatin1String("source")) {
            if (own_address) {
                media.removeChild(child);
                addFinding(QStringLiteral("nesting:source"),
                           tr("the element <%1> cannot stand where it was written in an EPUB page; it was left out")
                               .arg(name),
                           done.offset);
            } else {
                in_order = in_order && !content_seen && tracks.isEmpty();
                sources.append(child.toElement());
            }
        } else if (name == QLatin1String("track")) {
            in_order = in_order && !content_seen;
            QDomElement track = child.toElement();
            if (track.hasAttribute(QStringLiteral("default"))) {
                if (default_seen) {
                    track.removeAttribute(QStringLiteral("default"));
                    addFinding(QStringLiteral("placed:track@default"),
                               tr("the attribute \"%1\" cannot be on <%2> where it was written in an EPUB page; it "
                                  "was left out")
                                   .arg(QStringLiteral("default"), name),
                               done.offset);
                }
                default_seen = true;
            }
            tracks.append(track);
        } else if (shows(child)) {
            content_seen = true;
        }
        child = next;
    }
    if (in_order)
        return;
    const QDomNode first = media.firstChild();
    for (const QDomElement& source : qAsConst(sources))
        media.insertBefore(source, first);
    for (const QDomElement& track : qAsConst(tracks))
        media.insertBefore(track, first);
    addFinding(QStringLiteral("order:") + done.name,
               tr("the content of <%1> was put in the order an EPUB page takes").arg(done.name), done.offset);
}

// A formatting element among blocks (a "<b>" left open before paragraphs,
// which the HTML parser opens again around all that follows) that holds
// blocks becomes a division with the book style sheet's class for its
// formatting: its blocks stay blocks, apart, as a browser shows them, with
// the look the element gives them; every word stays where it stood.
void RawHtmlSanitizer::Private::divideAmongBlocks(const Frame& done, Frame& parent)
{
    static const QHash<QString, QString> classes = {
        { QStringLiteral("b"), QStringLiteral("bold") },        { QStringLiteral("strong"), QStringLiteral("bold") },
        { QStringLiteral("i"), QStringLiteral("italic") },      { QStringLiteral("em"), QStringLiteral("italic") },
        { QStringLiteral("u"), QStringLiteral("em-line") },     { QStringLiteral("s"), QStringLiteral("line-through") },
        { QStringLiteral("small"), QStringLiteral("font-0em75") }, { QStringLiteral("code"), QStringLiteral("gfont") },
    };
    QDomElement element = done.element;
    rename(element, QStringLiteral("div"));
    const QString kind = classes.value(done.name);
    QStringList names = element.attribute(QStringLiteral("class"))
                            .split(QRegularExpression(QStringLiteral("[ \t\n\r\f]+")), Qt::SkipEmptyParts);
    if (!kind.isEmpty() && !names.contains(kind)) {
        names.append(kind);
        element.setAttribute(QStringLiteral("class"), names.join(QLatin1Char(' ')));
    }
    parent.holds_blocks = true;
}
