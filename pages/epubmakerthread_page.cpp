// The page skeleton every XHTML file starts from, the page writer that puts a
// page on disk byte for byte the same in every run, and the fragment parser.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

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

using PageBytes = EpubMakerThread::PageBytes;
using FoldedBlocks = EpubMakerThread::FoldedBlocks;

// The line rules: inline content stays on the line of the text it belongs
// to, then line ends become CR LF. A line end is dropped before an inline
// start or end tag, and an empty span left at the end of a link goes with
// the line end after it.
const QLatin1String kJoined[] = {
    QLatin1String("<span"), QLatin1String("</span>"), QLatin1String("<ruby"), QLatin1String("</ruby>"),
    QLatin1String("<rt"),   QLatin1String("<img"),    QLatin1String("<a id"), QLatin1String("</p>"),
    QLatin1String("<br/>"),
};
const QLatin1String kEmptySpan("<span/>\n</a>");

enum class Match { No, Yes, Unknown };

// Whether text begins with pattern; Unknown when text is too short to tell.
Match startsWithPattern(QStringView text, QLatin1String pattern)
{
    const int n = int(qMin(qsizetype(text.size()), qsizetype(pattern.size())));
    for (int k = 0; k < n; ++k) {
        if (text.at(k) != QLatin1Char(pattern.at(k)))
            return Match::No;
    }
    return n == pattern.size() ? Match::Yes : Match::Unknown;
}

// Runs the line rules over text, which follows what sink holds back; the
// characters whose rule waits on what follows are held back in turn, unless
// the text is the last. out is scratch room.
void applyLineRules(PageBytes& sink, QStringView text, bool last, QString& out)
{
    QString joined_input;
    QStringView in = text;
    if (!sink.held.isEmpty()) {
        joined_input.reserve(sink.held.size() + text.size());
        joined_input += sink.held;
        joined_input += text;
        sink.held.clear();
        in = QStringView(joined_input);
    }
    out.clear();
    out.reserve(in.size() + in.size() / 16);
    const int n = in.size();
    int plain_from = 0;  // characters from here up to the one looked at go out as they are
    auto copyPlain = [&](int to) {
        if (to > plain_from) {
            out.append(in.data() + plain_from, to - plain_from);
            sink.after_tag_end = in.at(to - 1) == QLatin1Char('>');
        }
        plain_from = to;
    };
    bool held_back = false;
    int i = 0;
    for (; i < n; ++i) {
        const QChar c = in.at(i);
        if (c == QLatin1Char('<')) {
            const bool after_tag_end = i > plain_from ? in.at(i - 1) == QLatin1Char('>') : sink.after_tag_end;
            if (!after_tag_end)
                continue;
            const Match empty = startsWithPattern(in.mid(i), kEmptySpan);
            if (empty == Match::Unknown && !last) {
                held_back = true;
                break;
            }
            if (empty != Match::Yes)
                continue;
            copyPlain(i);
            out += QLatin1String("</a>");
            sink.after_tag_end = false;
            i += kEmptySpan.size() - 1;
            plain_from = i + 1;
        } else if (c == QLatin1Char('\n')) {
            const QStringView rest = in.mid(i + 1);
            Match join = rest.isEmpty() ? Match::Unknown : Match::No;
            if (!rest.isEmpty() && rest.at(0) == QLatin1Char('<')) {
                for (const QLatin1String& tag : kJoined) {
                    const Match m = startsWithPattern(rest, tag);
                    if (m == Match::Yes) {
                        join = Match::Yes;
                        break;
                    }
                    if (m == Match::Unknown)
                        join = Match::Unknown;
                }
            }
            if (join == Match::Unknown && !last) {
                held_back = true;
                break;
            }
            copyPlain(i);
            if (join != Match::Yes) {
                out += QLatin1String("\r\n");
                sink.after_tag_end = false;
            }
            plain_from = i + 1;
        } else if (c.isHighSurrogate() && i + 1 == n && !last) {
            // Its pair comes with the next text.
            held_back = true;
            break;
        }
    }
    copyPlain(i);
    if (held_back)
        sink.held = in.mid(i).toString();
    if (!out.isEmpty())
        sink.bytes += out.toUtf8();
}

// The page's text as it is serialised, in pieces through the line rules
// into the bytes.
class PageText
{
public:
    explicit PageText(PageBytes& sink, int piece_size = 64 * 1024) : m_sink(sink), m_piece_size(piece_size)
    {
        m_buffer.reserve(piece_size + 256);
    }

    QString& buffer() { return m_buffer; }
    qint64 nodes = 0;  // nodes written, those of folds spliced in aside
    void maybeFlush()
    {
        if (m_buffer.size() >= m_piece_size)
            flush(false);
    }
    // All of it through the rules, what waits on what follows held back.
    void pause() { flush(false); }
    void finish() { flush(true); }

    // Text folded ahead goes where its mark stands. It was written after
    // the parent's start tag and the line end that follows it when its
    // first node is not text, as here; its rules decided that line end.
    void splice(const PageBytes& folded)
    {
        flush(false);
        m_sink.held.clear();
        m_sink.bytes += folded.bytes;
        m_sink.held = folded.held;
        m_sink.after_tag_end = folded.after_tag_end;
    }

private:
    void flush(bool last)
    {
        applyLineRules(m_sink, QStringView(m_buffer), last, m_scratch);
        m_buffer.clear();
    }

    PageBytes& m_sink;
    const int m_piece_size;
    QString m_buffer;
    QString m_scratch;
};

// A control or noncharacter in a manuscript would make the whole page
// unreadable, so it is dropped as manuscript text drops it; the page's own
// line ends stay.
bool allowedInXml(QChar c)
{
    return !TextCleaner::isControl(c, TextCleaner::KeepLineEnds) && !TextCleaner::isNoncharacter(c);
}

// Text as XML writes it; an attribute value also escapes its quote and the
// blanks a parser would otherwise normalise. Runs of characters that need
// nothing go in whole.
void appendEscaped(QString& out, const QString& value, bool attribute)
{
    const QChar* data = value.constData();
    const int n = value.size();
    int from = 0;
    for (int i = 0; i < n; ++i) {
        const ushort u = data[i].unicode();
        if (u >= 0x20 && u < 0xFDD0 && u != '&' && u != '<' && u != '>' && !(attribute && u == '"'))
            continue;
        if (i > from)
            out.append(data + from, i - from);
        from = i + 1;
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
        else if (allowedInXml(data[i]))
            out += data[i];
    }
    if (n > from)
        out.append(data + from, n - from);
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
using Attributes = QVarLengthArray<QPair<QString, QString>, 8>;

// Text folded ahead goes where its mark stands (EpubMakerThread::FoldedBlocks).
struct Splices
{
    const QVector<FoldedBlocks>* folds = nullptr;

    const PageBytes* at(const QDomNode& node) const
    {
        if (folds) {
            for (const FoldedBlocks& fold : *folds) {
                if (fold.mark == node)
                    return &fold.text;
            }
        }
        return nullptr;
    }
};

void writeNode(PageText& text, const QDomNode& node, const NamespaceScope& scope, const Splices& splices);

void writeChildren(PageText& text, const QDomNode& node, const NamespaceScope& scope, const Splices& splices)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        writeNode(text, child, scope, splices);
}

// The namespaces an element's own declarations and name add to those in
// force around it; the attributes as they are written.
NamespaceScope elementScope(const QDomElement& element, const NamespaceScope& parent_scope,
                            Attributes* written = nullptr)
{
    NamespaceScope scope = parent_scope;
    Attributes attributes;
    const QDomNamedNodeMap map = element.attributes();
    const int count = map.count();
    bool namespaced_attribute = false;
    for (int i = 0; i < count; ++i) {
        const QDomAttr attr = map.item(i).toAttr();
        const QString name = attr.nodeName();
        if (name.startsWith(QLatin1String("xmlns"))) {
            if (name.size() == 5)
                scope.insert(QString(), attr.value());
            else if (name.at(5) == QLatin1Char(':'))
                scope.insert(name.mid(6), attr.value());
        }
        if (!attr.namespaceURI().isNull())
            namespaced_attribute = true;
        attributes.append(qMakePair(name, attr.value()));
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
    const QString element_namespace = element.namespaceURI();
    if (!element_namespace.isNull())
        declare(element.prefix(), element_namespace);
    if (namespaced_attribute) {
        for (int i = 0; i < count; ++i) {
            const QDomAttr attr = map.item(i).toAttr();
            if (!attr.namespaceURI().isNull() && !attr.prefix().isEmpty()
                && !isNamespaceDeclaration(attr.nodeName()))
                declare(attr.prefix(), attr.namespaceURI());
        }
    }
    if (attributes.size() > 1)
        std::sort(attributes.begin(), attributes.end(), attributeBefore);
    if (written)
        *written = std::move(attributes);
    return scope;
}

void writeElement(PageText& text, const QDomElement& element, const NamespaceScope& parent_scope,
                  const Splices& splices)
{
    Attributes attributes;
    const NamespaceScope scope = elementScope(element, parent_scope, &attributes);

    const QString name = element.nodeName();
    QString& out = text.buffer();
    out += QLatin1Char('<');
    out += name;
    for (const auto& attr : qAsConst(attributes)) {
        out += QLatin1Char(' ');
        out += attr.first;
        out += QLatin1String("=\"");
        appendEscaped(out, attr.second, true);
        out += QLatin1Char('"');
    }
    const QDomNode first = element.firstChild();
    if (!first.isNull()) {
        out += QLatin1Char('>');
        if (!isTextLike(first))
            out += QLatin1Char('\n');
        writeChildren(text, element, scope, splices);
        QString& rest = text.buffer();
        rest += QLatin1String("</");
        rest += name;
        rest += QLatin1Char('>');
    } else {
        out += QLatin1String("/>");
    }
    if (!isTextLike(element.nextSibling()))
        text.buffer() += QLatin1Char('\n');
    text.maybeFlush();
}

void writeNode(PageText& text, const QDomNode& node, const NamespaceScope& scope, const Splices& splices)
{
    if (const PageBytes* folded = splices.at(node)) {
        text.splice(*folded);
        return;
    }
    ++text.nodes;
    QString& out = text.buffer();
    switch (node.nodeType()) {
    case QDomNode::ElementNode:
        writeElement(text, node.toElement(), scope, splices);
        return;
    case QDomNode::TextNode:
        appendEscaped(out, node.nodeValue(), false);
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
        writeChildren(text, node, scope, splices);
        return;
    default:
        // Document types, entities and notations are never written.
        break;
    }
    text.maybeFlush();
}

NamespaceScope documentScope()
{
    NamespaceScope scope;
    scope.insert(QStringLiteral("xml"), QStringLiteral("http://www.w3.org/XML/1998/namespace"));
    return scope;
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

QByteArray EpubMakerThread::pageBytes(const QDomDocument& doc, const QVector<FoldedBlocks>& folds, int piece_size)
{
    PageBytes bytes;
    {
        PageText text(bytes, piece_size);
        writeNode(text, doc, documentScope(), Splices{&folds});
        text.finish();
    }
    return std::move(bytes.bytes);
}

QString EpubMakerThread::serializePage(const QDomDocument& doc)
{
    return QString::fromUtf8(pageBytes(doc));
}

QString EpubMakerThread::serializePage(const QDomDocument& doc, const FoldedBlocks& folded)
{
    return QString::fromUtf8(pageBytes(doc, QVector<FoldedBlocks>{folded}));
}

// The children of the parent from the one after the mark up to, not
// including, its last: their text as the page would write it, then they go.
// The last stays, as how the one before it ends depends on it, and so does
// what comes after it.
qint64 EpubMakerThread::foldBlocks(QDomElement& parent, FoldedBlocks& folded, const QVector<FoldedBlocks>& inner,
                                   const QDomNode& stop)
{
    QDomNode first = folded.mark.isNull() ? parent.firstChild() : folded.mark.nextSibling();
    const QDomNode last = stop.isNull() ? parent.lastChild() : stop;
    if (first.isNull() || first == last)
        return 0;
    qint64 nodes = 0;
    NamespaceScope scope = documentScope();
    QList<QDomElement> ancestors;
    for (QDomNode up = parent; up.isElement(); up = up.parentNode())
        ancestors.prepend(up.toElement());
    for (const QDomElement& ancestor : qAsConst(ancestors))
        scope = elementScope(ancestor, scope);
    if (folded.mark.isNull()) {
        folded.first_text_like = isTextLike(first);
        // Written as the page writes them: after the parent's start tag and,
        // before what is not text, a line end.
        folded.text = PageBytes();
        folded.text.after_tag_end = true;
        if (!folded.first_text_like)
            folded.text.held = QStringLiteral("\n");
    }
    {
        PageText text(folded.text);
        const Splices splices{&inner};
        while (first != last) {
            const QDomNode next = first.nextSibling();
            writeNode(text, first, scope, splices);
            folded.shows = folded.shows || !((first.isText() && first.nodeValue().trimmed().isEmpty())
                                             || (first.isElement() && first.toElement().tagName() == QLatin1String("br")));
            parent.removeChild(first);
            first = next;
        }
        // What the line rules still wait on stays held for what follows.
        text.pause();
        nodes = text.nodes;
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
    return nodes;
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

bool EpubMakerThread::writePageFile(const QString& path, const QDomDocument& doc, const QVector<FoldedBlocks>& folds)
{
    const QByteArray bytes = pageBytes(doc, folds);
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
    // Qt's own parser would drop text of blanks alone, such as the blank a
    // bold run between two words holds, and expand entities a DOCTYPE
    // declares; this one keeps the one and refuses the other.
    QDomDocumentCompat parsed;
    const bool read = parsed.setContent(text.toUtf8(), false);
    doc = parsed;
    return read;
}
