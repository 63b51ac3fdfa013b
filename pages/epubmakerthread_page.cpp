// Page skeleton, page writer and the generated style classes of the worker.

#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>

#include "document/tools.h"
#include "platform/qdomdocumentcompat.h"

namespace {

const QString kXhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString kOpsNamespace = QStringLiteral("http://www.idpf.org/2007/ops");

// Six lower-case hex digits without "#"; an invalid colour is black.
QString colorDigits(const QColor& color)
{
    if (color.isValid())
        return Tools::color2String(color);
    return QStringLiteral("000000");
}

// Hundredths of a character as em: at most six significant digits, no trailing zeros.
QString hundredthsToEm(int value)
{
    return QString::number(value / 100.0, 'g', 6);
}

// ---- serialisation ----
//
// QDomNode::save writes attributes in hash order, which changes with the
// process's hash seed; books must come out byte for byte the same, so pages
// are written here with the same line layout and a fixed attribute order.

// XML 1.0 has no place for most C0 controls; a stray one in a manuscript would
// make the whole page unreadable, so it is dropped.
bool allowedInXml(ushort u)
{
    if (u < 0x20)
        return u == 0x9 || u == 0xA || u == 0xD;
    return u != 0xFFFE && u != 0xFFFF;
}

QString escapeText(const QString& value)
{
    QString out;
    out.reserve(value.size() + 16);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '\r': out += QLatin1String("&#xd;"); break;
        default:
            if (allowedInXml(c.unicode()))
                out += c;
        }
    }
    return out;
}

QString escapeAttribute(const QString& value)
{
    QString out;
    out.reserve(value.size() + 16);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\t': out += QLatin1String("&#x9;"); break;
        case '\n': out += QLatin1String("&#xa;"); break;
        case '\r': out += QLatin1String("&#xd;"); break;
        default:
            if (allowedInXml(c.unicode()))
                out += c;
        }
    }
    return out;
}

bool isTextLike(const QDomNode& node)
{
    return !node.isNull() && (node.isText() || node.isCDATASection());
}

bool isNamespaceDeclaration(const QString& name)
{
    return name == QLatin1String("xmlns") || name.startsWith(QLatin1String("xmlns:"));
}

// Namespace declarations first, then every other attribute by name.
bool attributeBefore(const QPair<QString, QString>& a, const QPair<QString, QString>& b)
{
    const bool a_ns = isNamespaceDeclaration(a.first);
    const bool b_ns = isNamespaceDeclaration(b.first);
    if (a_ns != b_ns)
        return a_ns;
    return a.first < b.first;
}

using NamespaceScope = QHash<QString, QString>;  // prefix ("" for default) to namespace

void writeNode(QString& out, const QDomNode& node, const NamespaceScope& scope);

void writeChildren(QString& out, const QDomNode& node, const NamespaceScope& scope)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(out, child, scope);
}

void writeElement(QString& out, const QDomElement& element, const NamespaceScope& parent_scope)
{
    NamespaceScope scope = parent_scope;
    QList<QPair<QString, QString>> attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attr = map.item(i).toAttr();
        attributes.append(qMakePair(attr.nodeName(), attr.value()));
    }
    for (const auto& attr : qAsConst(attributes)) {
        if (attr.first == QLatin1String("xmlns"))
            scope.insert(QString(), attr.second);
        else if (attr.first.startsWith(QLatin1String("xmlns:")))
            scope.insert(attr.first.mid(6), attr.second);
    }
    // Nodes made with the namespace-aware calls carry their namespace apart
    // from the attributes; declare it where the scope does not already.
    auto declare = [&](const QString& prefix, const QString& uri) {
        if (uri.isEmpty() || prefix == QLatin1String("xml"))
            return;
        if (scope.contains(prefix) && scope.value(prefix) == uri)
            return;
        scope.insert(prefix, uri);
        attributes.append(qMakePair(prefix.isEmpty() ? QStringLiteral("xmlns")
                                                     : QStringLiteral("xmlns:") + prefix,
                                    uri));
    };
    if (!element.namespaceURI().isNull())
        declare(element.prefix(), element.namespaceURI());
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attr = map.item(i).toAttr();
        if (!attr.namespaceURI().isNull() && !attr.prefix().isEmpty()
            && !isNamespaceDeclaration(attr.nodeName()))
            declare(attr.prefix(), attr.namespaceURI());
    }
    std::sort(attributes.begin(), attributes.end(), attributeBefore);

    const QString name = element.nodeName();
    out += QLatin1Char('<');
    out += name;
    for (const auto& attr : qAsConst(attributes)) {
        out += QLatin1Char(' ');
        out += attr.first;
        out += QLatin1String("=\"");
        out += escapeAttribute(attr.second);
        out += QLatin1Char('"');
    }
    if (element.hasChildNodes()) {
        out += QLatin1Char('>');
        if (!isTextLike(element.firstChild()))
            out += QLatin1Char('\n');
        writeChildren(out, element, scope);
        out += QLatin1String("</");
        out += name;
        out += QLatin1Char('>');
    } else {
        out += QLatin1String("/>");
    }
    if (!isTextLike(element.nextSibling()))
        out += QLatin1Char('\n');
}

void writeNode(QString& out, const QDomNode& node, const NamespaceScope& scope)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode:
        writeElement(out, node.toElement(), scope);
        break;
    case QDomNode::TextNode:
        out += escapeText(node.nodeValue());
        break;
    case QDomNode::CDATASectionNode: {
        QString value = node.nodeValue();
        value.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        out += QLatin1String("<![CDATA[") + value + QLatin1String("]]>");
        break;
    }
    case QDomNode::CommentNode: {
        out += QLatin1String("<!--");
        out += node.nodeValue();
        if (node.nodeValue().endsWith(QLatin1Char('-')))
            out += QLatin1Char(' ');
        out += QLatin1String("-->");
        if (!isTextLike(node.nextSibling()))
            out += QLatin1Char('\n');
        break;
    }
    case QDomNode::ProcessingInstructionNode: {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        out += QLatin1String("<?") + pi.target() + QLatin1Char(' ') + pi.data() + QLatin1String("?>\n");
        break;
    }
    case QDomNode::EntityReferenceNode:
        out += QLatin1Char('&') + node.nodeName() + QLatin1Char(';');
        break;
    case QDomNode::DocumentNode:
    case QDomNode::DocumentFragmentNode:
        writeChildren(out, node, scope);
        break;
    default:
        // Document types, entities and notations are never written.
        break;
    }
}

QString serializeDocument(const QDomDocument& doc)
{
    QString out;
    NamespaceScope scope;
    scope.insert(QStringLiteral("xml"), QStringLiteral("http://www.w3.org/XML/1998/namespace"));
    writeNode(out, doc, scope);
    return out;
}

// Keeps inline content on the line of the text it belongs to, then turns the
// line ends into CR LF.
QString applyLineRules(QString text)
{
    static const struct { const char* find; const char* replace; } rules[] = {
        {"\n<span", "<span"},
        {"\n</span>", "</span>"},
        {"\n<ruby", "<ruby"},
        {"\n</ruby>", "</ruby>"},
        {"\n<rt", "<rt"},
        {"\n<img", "<img"},
        {"\n<a id", "<a id"},
        {"\n</p>", "</p>"},
        {"\n<br/>", "<br/>"},
        {"><span/>\n</a>", "></a>"},
        {"\n", "\r\n"},
    };
    for (const auto& rule : rules)
        text.replace(QLatin1String(rule.find), QLatin1String(rule.replace));
    return text;
}

bool isNoBorder(const BorderProperty& border)
{
    return border.border_style.value == Document::BorderStyleType::None
        || border.border_style.value == Document::BorderStyleType::Nil;
}

}

// ---- page skeleton and writer ----

void EpubMakerThread::makeBaseDocument(QDomDocument& doc, Document::TextFlowDirection direction,
                                       const QString& body_class, bool no_stylesheet,
                                       Document::BookLayout layout)
{
    doc = QDomDocument();
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));

    QDomElement html = doc.createElement(QStringLiteral("html"));
    html.setAttribute(QStringLiteral("xmlns"), kXhtmlNamespace);
    html.setAttribute(QStringLiteral("xmlns:epub"), kOpsNamespace);
    html.setAttribute(QStringLiteral("xml:lang"), book_info.language);
    if (direction == Document::TextFlowDirection::Auto || direction == Document::TextFlowDirection::Horizontal)
        html.setAttribute(QStringLiteral("class"), QStringLiteral("hltr"));
    else if (direction == Document::TextFlowDirection::Vertical)
        html.setAttribute(QStringLiteral("class"), QStringLiteral("vrtl"));
    doc.appendChild(html);

    QDomElement head = doc.createElement(QStringLiteral("head"));
    QDomElement meta = doc.createElement(QStringLiteral("meta"));
    meta.setAttribute(QStringLiteral("charset"), QStringLiteral("UTF-8"));
    head.appendChild(meta);
    QDomElement title = doc.createElement(QStringLiteral("title"));
    title.appendChild(doc.createTextNode(book_info.title));
    head.appendChild(title);
    if (!no_stylesheet) {
        QDomElement link = doc.createElement(QStringLiteral("link"));
        link.setAttribute(QStringLiteral("rel"), QStringLiteral("stylesheet"));
        link.setAttribute(QStringLiteral("type"), QStringLiteral("text/css"));
        link.setAttribute(QStringLiteral("href"), layout == Document::BookLayout::PrePaginated
                                                      ? QStringLiteral("../style/book-style-prepaginated.css")
                                                      : QStringLiteral("../style/book-style.css"));
        head.appendChild(link);
    }
    html.appendChild(head);

    QDomElement body = doc.createElement(QStringLiteral("body"));
    if (!body_class.isEmpty())
        body.setAttribute(QStringLiteral("class"), body_class);
    html.appendChild(body);

    QDomElement div = doc.createElement(QStringLiteral("div"));
    div.setAttribute(QStringLiteral("class"), QStringLiteral("main"));
    body.appendChild(div);
}

QString EpubMakerThread::serializePage(const QDomDocument& doc)
{
    return applyLineRules(serializeDocument(doc));
}

bool EpubMakerThread::writeFile(const QString& path, const DocumentItem& item, const QDomDocument& doc)
{
    const QByteArray bytes = serializePage(doc).toUtf8();
    // Pages go to the run's own working folder: a plain write is enough, and
    // syncing every page to disk would cost more than the page itself.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.flush() || (file.close(), file.error() != QFileDevice::NoError)) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                       tr("Can't write file : %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // The first write of a page names its origin; rewrites keep it.
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!written_file_hash.contains(key))
        written_file_hash.insert(key, item);
    return true;
}

bool EpubMakerThread::createDomNodeFromHtml(QDomDocument& doc, const QString& text)
{
    // Qt's own parser would expand entities a DOCTYPE declares.
    if (QDomDocumentCompat::hasEntityDeclaration(text.toUtf8())) {
        doc.clear();
        return false;
    }
    return doc.setContent(text, false);
}

// ---- style classes ----

QString EpubMakerThread::getNextStyleClassId()
{
    return QStringLiteral("%1").arg(style_class_counter++, 4, 10, QLatin1Char('0'));
}

QString EpubMakerThread::getNextFootnoteNo()
{
    return QStringLiteral("*%1").arg(footnote_counter++, 2, 10, QLatin1Char('0'));
}

void EpubMakerThread::addStyleClass(const QDomElement& element, const QString& name, const QString& rules)
{
    QString class_name = name;
    if (!rules.isEmpty()) {
        const auto found = style_sheet_hash.constFind(rules);
        if (found != style_sheet_hash.constEnd()) {
            class_name = found->selector.mid(1);
        } else {
            StyleSheetItem item;
            item.selector = QLatin1Char('.') + name;
            item.rules = rules;
            style_sheet_hash.insert(rules, item);
        }
    }
    if (class_name.isEmpty())
        return;

    QDomElement target = element;
    const QString current = target.attribute(QStringLiteral("class"));
    if (current.isEmpty())
        target.setAttribute(QStringLiteral("class"), class_name);
    else if (!current.split(QLatin1Char(' ')).contains(class_name))
        target.setAttribute(QStringLiteral("class"), QStringLiteral("%1 %2").arg(current, class_name));
}

void EpubMakerThread::addStyleColor(const QDomElement& element, const QColor& color)
{
    if (!color.isValid() || inside_hyperlink)
        return;
    const QString digits = colorDigits(color);
    addStyleClass(element, QStringLiteral("color-%1").arg(digits), QStringLiteral("color: #%1;").arg(digits));
}

void EpubMakerThread::addStyleBackGroundColor(const QDomElement& element, const QColor& color)
{
    if (!color.isValid())
        return;
    const QString digits = colorDigits(color);
    addStyleClass(element, QStringLiteral("bgcolor-%1").arg(digits),
                  QStringLiteral("background-color: #%1;").arg(digits));
}

void EpubMakerThread::addStyleFontSize(const QDomElement& element, int percent)
{
    if (percent == 100)
        return;
    addStyleClass(element, QStringLiteral("font-%1per").arg(percent), QStringLiteral("font-size: %1%;").arg(percent));
}

void EpubMakerThread::addStyleFontFamily(const QDomElement& element, const Bool& gothic)
{
    if (gothic.is_set && gothic.value)
        addStyleClass(element, QStringLiteral("gfont"), QString());
}

void EpubMakerThread::addStyleEmLine(const QDomElement& element, const Bool& underline)
{
    if (underline.value && !inside_hyperlink)
        addStyleClass(element, QStringLiteral("em-line"), QString());
}

void EpubMakerThread::addStyleBold(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("bold"), QString());
}

void EpubMakerThread::addStyleItalic(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("italic"), QString());
}

void EpubMakerThread::addStyleStrike(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("line-through"), QString());
}

void EpubMakerThread::addStyleSub(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("sub"), QString());
}

void EpubMakerThread::addStyleSuper(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("super"), QString());
}

void EpubMakerThread::addStyleTcy(const QDomElement& element, bool on)
{
    if (on)
        addStyleClass(element, QStringLiteral("tcy"), QString());
}

void EpubMakerThread::addStyleEmphasisMark(const QDomElement& element, Document::EmphasisMarkType mark)
{
    switch (mark) {
    case Document::EmphasisMarkType::Circle:
        addStyleClass(element, QStringLiteral("em-circle"), QString());
        break;
    case Document::EmphasisMarkType::Comma:
        addStyleClass(element, QStringLiteral("em-sesame"), QString());
        break;
    case Document::EmphasisMarkType::Dot:
    case Document::EmphasisMarkType::UnderDot:
        addStyleClass(element, QStringLiteral("em-dot"), QString());
        break;
    default:
        break;
    }
}

void EpubMakerThread::addStyleAlignment(const QDomElement& element, Document::AlignmentType alignment)
{
    switch (alignment) {
    case Document::AlignmentType::Left:
        addStyleClass(element, QStringLiteral("align-left"), QString());
        break;
    case Document::AlignmentType::Center:
        addStyleClass(element, QStringLiteral("align-center"), QString());
        break;
    case Document::AlignmentType::Right:
        addStyleClass(element, QStringLiteral("align-right"), QString());
        break;
    case Document::AlignmentType::Distribute:
        addStyleClass(element, QStringLiteral("align-justify"), QString());
        break;
    default:
        break;
    }
}

void EpubMakerThread::addStyleVerticalAlignment(const QDomElement& element, Document::VerticalAlignmentType alignment)
{
    switch (alignment) {
    case Document::VerticalAlignmentType::Top:
        addStyleClass(element, QStringLiteral("valign-top"), QString());
        break;
    case Document::VerticalAlignmentType::Center:
        addStyleClass(element, QStringLiteral("valign-middle"), QString());
        break;
    case Document::VerticalAlignmentType::Bottom:
        addStyleClass(element, QStringLiteral("valign-bottom"), QString());
        break;
    default:
        break;
    }
}

void EpubMakerThread::addStyleIndent(const QDomElement& element, const IndentProperty& indent)
{
    if (!indent.is_set)
        return;
    const QString name = QStringLiteral("indent-%1").arg(getNextStyleClassId());
    const bool vertical = current_flow_direction == Document::TextFlowDirection::Vertical;
    const QString start = vertical ? QStringLiteral("top") : QStringLiteral("left");
    const QString end = vertical ? QStringLiteral("bottom") : QStringLiteral("right");

    QString rules;
    if (indent.first_line != 0) {
        rules = QStringLiteral("text-indent: %1em; margin-%2: %3em; margin-%4: %5em;")
                    .arg(hundredthsToEm(indent.first_line), start, hundredthsToEm(indent.left), end,
                         hundredthsToEm(indent.right));
    } else if (indent.hanging != 0) {
        rules = QStringLiteral("text-indent: %1em; padding-%2: %3em; margin-%4: %5em; margin-%6: %7em;")
                    .arg(hundredthsToEm(-indent.hanging), start, hundredthsToEm(indent.hanging), start,
                         hundredthsToEm(indent.left), end, hundredthsToEm(indent.right));
    } else {
        rules = QStringLiteral("margin-%1: %2em; margin-%3: %4em;")
                    .arg(start, hundredthsToEm(indent.left), end, hundredthsToEm(indent.right));
    }
    addStyleClass(element, name, rules);
}

void EpubMakerThread::addStyleSpacing(const QDomElement& element, const SpacingProperty& spacing)
{
    const bool vertical = current_flow_direction == Document::TextFlowDirection::Vertical;
    const QString before = vertical ? QStringLiteral("right") : QStringLiteral("top");
    const QString after = vertical ? QStringLiteral("left") : QStringLiteral("bottom");

    QString rules;
    if (spacing.before_lines_set)
        rules += QStringLiteral("margin-%1: %2em;").arg(before, hundredthsToEm(spacing.before_lines));
    if (spacing.after_lines_set)
        rules += QStringLiteral("margin-%1: %2em;").arg(after, hundredthsToEm(spacing.after_lines));
    if (!rules.isEmpty())
        addStyleClass(element, QStringLiteral("spacing-%1").arg(getNextStyleClassId()), rules);
}

void EpubMakerThread::makeStyleBorderData(const BorderProperty& border, QString& styles, QString& widths,
                                          QString& colours)
{
    using B = Document::BorderStyleType;
    QString css;
    switch (border.border_style.value) {
    case B::None:
    case B::Nil:
        styles += QStringLiteral(" none");
        widths += QStringLiteral(" 0px");
        colours += QStringLiteral(" #000000");
        return;
    case B::Single:
    case B::Thick:
    case B::Wave:
    case B::DoubleWave:
    case B::DashDotStroked:
    case B::ThreeDEngrave:
    case B::ThreeDEmboss:
        css = QStringLiteral("solid");
        break;
    case B::Double:
    case B::Triple:
    case B::ThinThickSmallGap:
    case B::ThickThinSmallGap:
    case B::ThinThickThinSmallGap:
    case B::ThickThinMediumGap:
    case B::ThinThickMediumGap:
    case B::ThinThickThinMediumGap:
    case B::ThickThinLargeGap:
    case B::ThinThickLargeGap:
    case B::ThinThickThinLargeGap:
        css = QStringLiteral("double");
        break;
    case B::Dotted:
        css = QStringLiteral("dotted");
        break;
    case B::Dashed:
    case B::DotDash:
    case B::DotDotDash:
    case B::DashSmallGap:
        css = QStringLiteral("dashed");
        break;
    default:
        styles += QStringLiteral(" solid");
        widths += QStringLiteral(" 1px");
        colours += QStringLiteral(" #%1").arg(colorDigits(border.color));
        return;
    }
    long long width = static_cast<long long>(std::ceil(border.width));
    if (css == QLatin1String("double"))
        width *= 3;
    styles += QLatin1Char(' ') + css;
    widths += QStringLiteral(" %1px").arg(width);
    colours += QStringLiteral(" #%1").arg(colorDigits(border.color));
}

void EpubMakerThread::addStyleBorder(const QDomElement& element, const BorderProperty& top,
                                     const BorderProperty& left, const BorderProperty& bottom,
                                     const BorderProperty& right)
{
    if (isNoBorder(top) && isNoBorder(left) && isNoBorder(bottom) && isNoBorder(right))
        return;
    QString styles, widths, colours;
    appendBorderLists(top, left, bottom, right, styles, widths, colours);
    addStyleClass(element, QStringLiteral("border-%1").arg(getNextStyleClassId()),
                  QStringLiteral("border-style:%1; border-width:%2; border-color:%3;").arg(styles, widths, colours));
}

// The four sides in CSS order (top, right, bottom, left); on a vertical page
// the record's sides turn a quarter.
void EpubMakerThread::appendBorderLists(const BorderProperty& top, const BorderProperty& left,
                                        const BorderProperty& bottom, const BorderProperty& right,
                                        QString& styles, QString& widths, QString& colours)
{
    if (current_flow_direction == Document::TextFlowDirection::Vertical) {
        makeStyleBorderData(left, styles, widths, colours);
        makeStyleBorderData(top, styles, widths, colours);
        makeStyleBorderData(right, styles, widths, colours);
        makeStyleBorderData(bottom, styles, widths, colours);
    } else {
        makeStyleBorderData(top, styles, widths, colours);
        makeStyleBorderData(right, styles, widths, colours);
        makeStyleBorderData(bottom, styles, widths, colours);
        makeStyleBorderData(left, styles, widths, colours);
    }
}

void EpubMakerThread::addStyleTable(const QDomElement& element, const ParagraphProperty& property)
{
    QString rules = QStringLiteral(" border-collapse: collapse;");
    if (property.table_width > 0) {
        rules += (book_info.text_flow_direction == Document::TextFlowDirection::Vertical
                      ? QStringLiteral(" height:%1%;")
                      : QStringLiteral(" width:%1%;"))
                     .arg(property.table_width);
    }
    const auto none = Document::BorderStyleType::None;
    if (property.border_top.border_style.value != none || property.border_left.border_style.value != none
        || property.border_bottom.border_style.value != none || property.border_right.border_style.value != none) {
        QString styles, widths, colours;
        appendBorderLists(property.border_top, property.border_left, property.border_bottom,
                          property.border_right, styles, widths, colours);
        if (!styles.isEmpty())
            rules += QStringLiteral(" border-style:%1;").arg(styles);
        if (!widths.isEmpty())
            rules += QStringLiteral(" border-width:%1;").arg(widths);
        if (!colours.isEmpty())
            rules += QStringLiteral(" border-color:%1;").arg(colours);
    }
    addStyleClass(element, QStringLiteral("table-%1").arg(getNextStyleClassId()), rules);
}

void EpubMakerThread::addStyleTableColumn(const QDomElement& element, const ParagraphProperty& property, int row,
                                          int column, int row_count, int column_count)
{
    const BorderProperty& top = row == 1 ? property.border_top : property.border_inside_h;
    const BorderProperty& bottom = row == row_count ? property.border_bottom : property.border_inside_h;
    const BorderProperty& left = column == 1 ? property.border_left : property.border_inside_v;
    const BorderProperty& right = column == column_count ? property.border_right : property.border_inside_v;

    QString styles, widths, colours;
    appendBorderLists(top, left, bottom, right, styles, widths, colours);
    const QString rules = QStringLiteral(" border-style:%1;").arg(styles)
        + QStringLiteral(" border-width:%1;").arg(widths) + QStringLiteral(" border-color:%1;").arg(colours);
    addStyleClass(element, QStringLiteral("td-%1").arg(getNextStyleClassId()), rules);
}

void EpubMakerThread::addStyle(const QDomElement& element, const ParagraphProperty& property, StyleType style_type)
{
    addStyleColor(element, property.color);
    addStyleTcy(element, property.tcy.value);
    addStyleFontSize(element, property.font_size_percent);
    addStyleFontFamily(element, property.gothic);
    addStyleBackGroundColor(element, property.background_color);
    addStyleBold(element, property.bold.value);
    addStyleEmLine(element, property.underline);
    addStyleItalic(element, property.italic.value);
    addStyleStrike(element, property.strike.value);
    addStyleStrike(element, property.double_strike.value);
    addStyleEmphasisMark(element, property.emphasis_mark);
    addStyleSpacing(element, property.spacing);
    if (property.vertical_position == Document::VerticalAlignmentType::Bottom)
        addStyleSub(element, true);
    else if (property.vertical_position == Document::VerticalAlignmentType::Top)
        addStyleSuper(element, true);
    if (style_type != StyleType::TableCell)
        addStyleBorder(element, property.border_top, property.border_left, property.border_bottom,
                       property.border_right);
    if (style_type != StyleType::Run) {
        addStyleIndent(element, property.numbering.indent.is_set ? property.numbering.indent : property.indent);
        addStyleAlignment(element, property.alignment);
        addStyleVerticalAlignment(element, property.vertical_alignment);
    }
}

// ---- style sheets ----

void EpubMakerThread::writeCssFile(const QString& path)
{
    if (style_sheet_hash.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;

    // The hash's own order changes from process to process; the sheet must not.
    QList<StyleSheetItem> items;
    for (const StyleSheetItem& item : qAsConst(style_sheet_hash)) {
        if (!item.selector.isEmpty())
            items.append(item);
    }
    std::sort(items.begin(), items.end(), [](const StyleSheetItem& a, const StyleSheetItem& b) {
        return a.selector != b.selector ? a.selector < b.selector : a.rules < b.rules;
    });

    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const StyleSheetItem& item : qAsConst(items))
        out << item.selector << " {" << item.rules << " }\n";
    out.flush();
    file.close();
}

void EpubMakerThread::copyAdditionalCssFile(const QString& path)
{
    const QString source_path = make_setting.enable_user_css ? make_setting.user_css_path
                                                              : getAdditionalCssFilePath();
    QFile source(source_path);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                       tr("Don't open additional css file.") + source_path);
        return;
    }
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error, tr("Don't open book css file.") + path);
        return;
    }

    QTextStream in(&source);
    in.setCodec("UTF-8");
    QTextStream out(&target);
    out.setCodec("UTF-8");
    if (make_setting.enable_user_css)
        out << "/* User CSS\n" << QString(64, QLatin1Char('-')) << " */\n";
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1String("@charset")))
            continue;
        out << line << '\n';
    }
    out.flush();
}
