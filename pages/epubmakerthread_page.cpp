// The page skeleton every XHTML file starts from, the page writer that puts a
// page on disk byte for byte the same in every run, and the fragment parser.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "document/textcleaner.h"
#include "platform/qdomdocumentcompat.h"

namespace {

const QString kXhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString kOpsNamespace = QStringLiteral("http://www.idpf.org/2007/ops");

// ---- serialisation ----
//
// QDomNode::save writes attributes in hash order, which changes with the
// process's hash seed; books must come out byte for byte the same, so pages
// are written here with the same line layout and a fixed attribute order.

// A control or noncharacter in a manuscript would make the whole page
// unreadable, so it is dropped as manuscript text drops it; the page's own
// line ends stay.
bool allowedInXml(QChar c)
{
    return !TextCleaner::isControl(c, TextCleaner::KeepLineEnds) && !TextCleaner::isNoncharacter(c);
}

// Text as XML writes it; an attribute value also escapes its quote and the
// blanks a parser would otherwise normalise.
QString escapeXml(const QString& value, bool attribute)
{
    QString out;
    out.reserve(value.size() + 16);
    for (const QChar c : value) {
        const ushort u = c.unicode();
        if (u == '&')
            out += QLatin1String("&amp;");
        else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if (u == '\r')
            out += QLatin1String("&#xd;");
        else if (attribute && u == '"')
            out += QLatin1String("&quot;");
        else if (attribute && u == '\t')
            out += QLatin1String("&#x9;");
        else if (attribute && u == '\n')
            out += QLatin1String("&#xa;");
        else if (allowedInXml(c))
            out += c;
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

// Blocks of a page written out ahead (EpubMakerThread::FoldedBlocks): their
// text goes where their mark stands.
struct Splice
{
    QDomNode mark;
    const QString* text = nullptr;
};

void writeNode(QString& out, const QDomNode& node, const NamespaceScope& scope, const Splice* splice = nullptr);

void writeChildren(QString& out, const QDomNode& node, const NamespaceScope& scope, const Splice* splice)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(out, child, scope, splice);
}

// The namespaces an element's own declarations and name add to those in
// force around it; the attributes as they are written.
NamespaceScope elementScope(const QDomElement& element, const NamespaceScope& parent_scope,
                            QList<QPair<QString, QString>>* written = nullptr)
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
    if (written)
        *written = std::move(attributes);
    return scope;
}

void writeElement(QString& out, const QDomElement& element, const NamespaceScope& parent_scope,
                  const Splice* splice)
{
    QList<QPair<QString, QString>> attributes;
    const NamespaceScope scope = elementScope(element, parent_scope, &attributes);

    const QString name = element.nodeName();
    out += QLatin1Char('<');
    out += name;
    for (const auto& attr : qAsConst(attributes)) {
        out += QLatin1Char(' ');
        out += attr.first;
        out += QLatin1String("=\"");
        out += escapeXml(attr.second, true);
        out += QLatin1Char('"');
    }
    if (element.hasChildNodes()) {
        out += QLatin1Char('>');
        if (!isTextLike(element.firstChild()))
            out += QLatin1Char('\n');
        writeChildren(out, element, scope, splice);
        out += QLatin1String("</");
        out += name;
        out += QLatin1Char('>');
    } else {
        out += QLatin1String("/>");
    }
    if (!isTextLike(element.nextSibling()))
        out += QLatin1Char('\n');
}

void writeNode(QString& out, const QDomNode& node, const NamespaceScope& scope, const Splice* splice)
{
    if (splice && node == splice->mark) {
        out += *splice->text;
        return;
    }
    switch (node.nodeType()) {
    case QDomNode::ElementNode:
        writeElement(out, node.toElement(), scope, splice);
        break;
    case QDomNode::TextNode:
        out += escapeXml(node.nodeValue(), false);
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
        writeChildren(out, node, scope, splice);
        break;
    default:
        // Document types, entities and notations are never written.
        break;
    }
}

NamespaceScope documentScope()
{
    NamespaceScope scope;
    scope.insert(QStringLiteral("xml"), QStringLiteral("http://www.w3.org/XML/1998/namespace"));
    return scope;
}

QString serializeDocument(const QDomDocument& doc, const Splice* splice = nullptr)
{
    QString out;
    writeNode(out, doc, documentScope(), splice);
    return out;
}

// Keeps inline content on the line of the text it belongs to, then turns the
// line ends into CR LF; one pass over the page. A line end is dropped before
// an inline start or end tag, and an empty span left at the end of a link
// goes with the line end after it.
QString applyLineRules(const QString& text)
{
    static const QLatin1String joined[] = {
        QLatin1String("<span"), QLatin1String("</span>"), QLatin1String("<ruby"), QLatin1String("</ruby>"),
        QLatin1String("<rt"),   QLatin1String("<img"),    QLatin1String("<a id"), QLatin1String("</p>"),
        QLatin1String("<br/>"),
    };
    static const QLatin1String empty_span("<span/>\n</a>");
    const QStringView in(text);
    const int n = in.size();
    QString out;
    out.reserve(n + n / 16);
    int span_dropped_at = -1;  // where the last dropped empty span's "</a>" ended in out
    for (int i = 0; i < n; ++i) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('<') && in.mid(i).startsWith(empty_span) && out.endsWith(QLatin1Char('>'))
            && out.size() != span_dropped_at) {
            out += QLatin1String("</a>");
            i += empty_span.size() - 1;
            span_dropped_at = out.size();
            continue;
        }
        if (c != QLatin1Char('\n')) {
            out += c;
            continue;
        }
        const QStringView rest = in.mid(i + 1);
        bool join = false;
        if (rest.startsWith(QLatin1Char('<'))) {
            for (const QLatin1String& tag : joined) {
                if (rest.startsWith(tag)) {
                    join = true;
                    break;
                }
            }
        }
        if (!join)
            out += QLatin1String("\r\n");
    }
    return out;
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

QString EpubMakerThread::serializePage(const QDomDocument& doc, const FoldedBlocks& folded)
{
    if (folded.mark.isNull())
        return applyLineRules(serializeDocument(doc));
    const Splice splice{folded.mark, &folded.text};
    return applyLineRules(serializeDocument(doc, &splice));
}

// The children of the parent from the one after the mark up to, not
// including, its last: their text as the page would write it, then they go.
// The last stays, as how the one before it ends depends on it, and so does
// what comes after it.
void EpubMakerThread::foldBlocks(QDomElement& parent, FoldedBlocks& folded)
{
    QDomNode first = folded.mark.isNull() ? parent.firstChild() : folded.mark.nextSibling();
    const QDomNode last = parent.lastChild();
    if (first.isNull() || first == last)
        return;
    NamespaceScope scope = documentScope();
    QList<QDomElement> ancestors;
    for (QDomNode up = parent; up.isElement(); up = up.parentNode())
        ancestors.prepend(up.toElement());
    for (const QDomElement& ancestor : qAsConst(ancestors))
        scope = elementScope(ancestor, scope);
    if (folded.mark.isNull())
        folded.first_text_like = isTextLike(first);
    while (first != last) {
        const QDomNode next = first.nextSibling();
        writeNode(folded.text, first, scope);
        folded.shows = folded.shows || !((first.isText() && first.nodeValue().trimmed().isEmpty())
                                         || (first.isElement() && first.toElement().tagName() == QLatin1String("br")));
        parent.removeChild(first);
        first = next;
    }
    // The mark stands for them: text or not as the first of them was (the
    // parent's start tag is followed by a line end only before what is not
    // text), and showing something or not as they do.
    QDomDocument doc = parent.ownerDocument();
    QDomNode mark;
    if (folded.first_text_like)
        mark = doc.createTextNode(folded.shows ? QStringLiteral("x") : QString());
    else
        mark = doc.createElement(folded.shows ? QStringLiteral("span") : QStringLiteral("br"));
    if (!folded.mark.isNull())
        parent.removeChild(folded.mark);
    parent.insertBefore(mark, parent.firstChild());
    folded.mark = mark;
}

bool EpubMakerThread::writeFile(const QString& path, const DocumentItem& item, const QDomDocument& doc)
{
    if (!writePageFile(path, doc)) {
        reportUnwrittenFile(path);
        return false;
    }
    recordWrittenFile(path, item);
    return true;
}

bool EpubMakerThread::writePageFile(const QString& path, const QDomDocument& doc)
{
    return writePageFile(path, doc, FoldedBlocks());
}

bool EpubMakerThread::writePageFile(const QString& path, const QDomDocument& doc, const FoldedBlocks& folded)
{
    const QByteArray bytes = serializePage(doc, folded).toUtf8();
    // Pages go to the run's own working folder: a plain write is enough, and
    // syncing every page to disk would cost more than the page itself.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush() && (file.close(), file.error() == QFileDevice::NoError);
}

void EpubMakerThread::reportUnwrittenFile(const QString& path)
{
    report(Document::ReportLevel::Error, tr("Can't write file : %1").arg(QDir::toNativeSeparators(path)));
}

void EpubMakerThread::recordWrittenFile(const QString& path, const DocumentItem& item)
{
    // The first write of a page names its origin; rewrites keep it.
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!run.written_file_hash.contains(key))
        run.written_file_hash.insert(key, item);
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
