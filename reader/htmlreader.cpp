#include "htmlreader.h"

#include <QFile>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>

#include "document/markupscanner.h"
#include "document/workerpool.h"
#include "platform/qdomdocumentcompat.h"

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QXmlInputSource>
#include <QXmlSimpleReader>

class HtmlReader::Private
{
public:
    explicit Private(HtmlReader* owner) : q(owner) {}

    // from and to: the bytes of the source data stands for, all of it by default.
    bool parse(const QByteArray& data, int from = 0, int to = -1);
    bool findBody();
    bool load(const QByteArray& data);
    // raw: the byte ranges the cleaning may change (the manuscript's own
    // mark-up), in order.
    bool splitBody(const QByteArray& data, const QVector<QPair<int, int>>& raw);
    QByteArray chunkDocument(int index) const;
    bool parseRun(int index);
    bool takeSourcedRun();
    static bool wellFormed(const QByteArray& data);

    HtmlReader* q;
    QDomDocumentCompat document;
    QDomNode cursor;
    QDomElement body;
    QXmlInputSource input_source;
    QXmlSimpleReader xml_reader;
    QString error_message;

    // A large document is parsed a run of body children at a time, each run
    // wrapped in the document's own start and end, so only one run's tree
    // is held at once. Every run was checked to parse when it was loaded.
    QByteArray source;
    int body_begin = 0;      // first byte of the body's content
    int body_end = 0;        // the body's end tag
    QVector<int> run_ends;   // where each run of body children ends
    int next_run = 0;
    // The bytes of the source the tree in hand was read from, [from, to).
    int tree_from = 0;
    int tree_to = 0;
    // A body child too large for one run is cut between its children, and
    // further down where one of them is too large in turn: the elements
    // open where a run ends (the tags of open_tags, outermost first) are
    // closed at its end and opened again at the next run's start.
    struct OpenTag
    {
        int begin;
        int end;
        int name_begin;
        int name_end;
        bool whole;  // a run may not end inside it
    };
    QVector<OpenTag> open_tags;
    QVector<QVector<int>> run_open;  // of each run's end
    // The run loaded: how many elements its first body child continues from
    // the run before, how many its last goes on into the next.
    int open_before = 0;
    int open_after = 0;
    bool at_run_start = false;  // the next child handed out is the run's first
    // Runs without any of these bytes are well-formed by how they were made.
    QVector<QPair<int, int>> unvouched;
    bool vouched = false;    // unvouched holds the ranges of the next bytes loaded
    // Run on every body the XML parser builds, whole or a run of it.
    std::function<void(QDomElement)> body_filter;
    // Builds the runs of a document read elsewhere; none once all are taken.
    HtmlReader::RunSource run_source;
};

QT_WARNING_POP

// Runs of body children are cut once they pass this size.
int HtmlReader::s_run_bytes = 256 * 1024;

namespace {

// The elements a run may end inside, to be opened again in the next: the
// blocks and inline containers Markdown writes, which the writers take part
// by part. Others (a ruby, a picture, preformatted text, foreign content)
// are read whole.
bool dividable(const char* name, int size)
{
    static const char* const names[] = {"p",  "h1", "h2", "h3",    "h4",    "h5",    "h6", "ul", "ol",     "li",
                                        "blockquote", "table", "thead", "tbody", "tr", "th", "td", "em", "strong",
                                        "del", "a", "span", "div"};
    for (const char* candidate : names) {
        if (int(std::strlen(candidate)) == size && std::memcmp(candidate, name, size_t(size)) == 0)
            return true;
    }
    return false;
}

} // namespace

// Finds the body's content and where runs of its children can be cut, with
// a light scan of the mark-up. Anything it does not follow (a token cut
// short, a tag broken by a "<" or with no name, a document type with
// declarations of its own, an end tag that closes another element) makes it
// give up, and the document is parsed whole as before. A run never ends
// inside or right after an element of the raw mark-up: the cleaning may
// unwrap it, and its text would then join the text beside it, as it does
// read whole.
bool HtmlReader::Private::splitBody(const QByteArray& data, const QVector<QPair<int, int>>& raw)
{
    const auto isRaw = [&raw](int offset) {
        const auto range = std::upper_bound(raw.cbegin(), raw.cend(), offset,
                                            [](int at, const QPair<int, int>& r) { return at < r.second; });
        return range != raw.cend() && range->first <= offset;
    };
    using Token = MarkupScanner::Token;
    run_ends.clear();
    run_open.clear();
    open_tags.clear();
    const char* bytes = data.constData();
    int depth = 0;
    int body_depth = -1;  // depth inside which the body's children lie
    int run_start = 0;
    QVector<int> chain;   // elements open below the body, as indexes into open_tags
    int undividable = 0;  // how many of them may not be cut inside
    MarkupScanner scanner(data);
    for (Token token; (token = scanner.next()) != Token::None;) {
        if (!scanner.terminated())
            return false;
        const int begin = scanner.begin();
        const int end = scanner.end();
        if (token == Token::Declaration && std::memchr(bytes + begin, '[', size_t(end - begin)))
            return false;
        if (token != Token::StartTag && token != Token::EndTag)
            continue;
        const int name_begin = scanner.nameBegin();
        const int name_size = scanner.nameEnd() - name_begin;
        if (name_size == 0)
            return false;
        // Only the body's name matters; it is not copied out.
        const bool is_body = name_size == 4 && std::memcmp(bytes + name_begin, "body", 4) == 0;
        bool may_cut = false;
        if (token == Token::EndTag) {
            --depth;
            if (depth < 0)
                return false;
            if (body_depth >= 0 && depth == body_depth - 1) {
                // The body's end tag.
                if (!is_body)
                    return false;
                body_end = begin;
                if (run_ends.isEmpty() || run_ends.last() != begin) {
                    run_ends.append(begin);
                    run_open.append(QVector<int>());
                }
                return run_ends.size() > 1;
            }
            if (body_depth >= 0 && depth >= body_depth) {
                if (chain.isEmpty())
                    return false;
                const OpenTag& open = open_tags.at(chain.last());
                if (open.name_end - open.name_begin != name_size
                    || std::memcmp(bytes + open.name_begin, bytes + name_begin, size_t(name_size)) != 0)
                    return false;
                if (open.whole)
                    --undividable;
                chain.removeLast();
                may_cut = !isRaw(begin);
            }
        } else if (!scanner.selfClosing()) {
            if (body_depth < 0 && is_body && depth == 1) {
                body_depth = depth + 1;
                body_begin = end;
                run_start = end;
            } else if (body_depth >= 0 && depth >= body_depth) {
                const bool whole = !dividable(bytes + name_begin, name_size) || isRaw(begin);
                open_tags.append(OpenTag{begin, end, name_begin, name_begin + name_size, whole});
                chain.append(open_tags.size() - 1);
                if (whole)
                    ++undividable;
            }
            ++depth;
        } else {
            // The text after a line break belongs with it.
            may_cut = !(name_size == 2 && std::memcmp(bytes + name_begin, "br", 2) == 0) && !isRaw(begin);
        }
        if (body_depth < 0 || end <= body_begin || end - run_start < HtmlReader::s_run_bytes)
            continue;
        if (depth == body_depth || (may_cut && undividable == 0)) {
            run_ends.append(end);
            run_open.append(chain);
            run_start = end;
        }
    }
    return false;
}

QByteArray HtmlReader::Private::chunkDocument(int index) const
{
    const int from = index == 0 ? body_begin : run_ends.at(index - 1);
    const int to = run_ends.at(index);
    static const QVector<int> none;
    const QVector<int>& before = index == 0 ? none : run_open.at(index - 1);
    const QVector<int>& after = run_open.at(index);
    int size = body_begin + (to - from) + (source.size() - body_end);
    for (int k : before)
        size += open_tags.at(k).end - open_tags.at(k).begin;
    for (int k : after)
        size += open_tags.at(k).name_end - open_tags.at(k).name_begin + 3;
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append(source.constData(), body_begin);
    for (int k : before)
        bytes.append(source.constData() + open_tags.at(k).begin, open_tags.at(k).end - open_tags.at(k).begin);
    bytes.append(source.constData() + from, to - from);
    for (int i = after.size() - 1; i >= 0; --i) {
        const OpenTag& open = open_tags.at(after.at(i));
        bytes.append("</", 2);
        bytes.append(source.constData() + open.name_begin, open.name_end - open.name_begin);
        bytes.append('>');
    }
    bytes.append(source.constData() + body_end, source.size() - body_end);
    return bytes;
}

bool HtmlReader::Private::parseRun(int index)
{
    const bool parsed = parse(chunkDocument(index), index == 0 ? body_begin : run_ends.at(index - 1), run_ends.at(index));
    open_before = index == 0 ? 0 : run_open.at(index - 1).size();
    open_after = run_open.at(index).size();
    return parsed;
}

bool HtmlReader::Private::wellFormed(const QByteArray& data)
{
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    // The same parser as the tree is built with, without building it.
    QXmlInputSource input;
    input.setData(data);
    QXmlSimpleReader reader;
    return reader.parse(&input, false);
QT_WARNING_POP
}

bool HtmlReader::Private::load(const QByteArray& data)
{
    run_source = nullptr;
    source.clear();
    run_ends.clear();
    next_run = 0;
    // The ranges belong to these bytes alone.
    const bool known = vouched;
    const QVector<QPair<int, int>> ranges = std::move(unvouched);
    vouched = false;
    unvouched = QVector<QPair<int, int>>();
    if (data.size() < 2 * qint64(HtmlReader::s_run_bytes) || !splitBody(data, ranges))
        return parse(data);
    source = data;
    // Every run that may be ill-formed is checked before the first is handed
    // out (once nodes are out, a document cannot be read another way). The
    // runs do not depend on each other, so they are checked on every core.
    const auto needsCheck = [&](int from, int to) {
        if (!known)
            return true;
        // The first range that ends past from lies in the run if it begins before to.
        const auto range = std::upper_bound(ranges.cbegin(), ranges.cend(), from,
                                            [](int offset, const QPair<int, int>& r) { return offset < r.second; });
        return range != ranges.cend() && range->first < to;
    };
    QVector<int> to_check;
    for (int k = 0; k < run_ends.size(); ++k) {
        bool check = needsCheck(k == 0 ? body_begin : run_ends.at(k - 1), run_ends.at(k));
        // The tags a run opens again are checked with it too.
        for (int i = 0; !check && k > 0 && i < run_open.at(k - 1).size(); ++i) {
            const OpenTag& open = open_tags.at(run_open.at(k - 1).at(i));
            check = needsCheck(open.begin, open.end);
        }
        if (check)
            to_check.append(k);
    }
    std::atomic<bool> all_well_formed{true};
    if (to_check.size() == 1) {
        all_well_formed = wellFormed(chunkDocument(to_check.first()));
    } else if (!to_check.isEmpty()) {
        WorkerPool::current().forEach(to_check.size(), [this, &to_check, &all_well_formed](int i) {
            if (all_well_formed && !wellFormed(chunkDocument(to_check.at(i))))
                all_well_formed = false;
        });
    }
    if (!all_well_formed) {
        // Let the whole document tell what is wrong with it.
        source.clear();
        run_ends.clear();
        return parse(data);
    }
    next_run = 1;
    if (parseRun(0))
        return true;
    source.clear();
    run_ends.clear();
    return parse(data);
}

bool HtmlReader::Private::parse(const QByteArray& data, int from, int to)
{
    tree_from = from;
    tree_to = to < 0 ? data.size() : to;
    open_before = 0;
    open_after = 0;
    at_run_start = true;
    document.clear();
    cursor = QDomNode();
    body = QDomElement();
    error_message.clear();
    int error_line = 0;
    int error_column = 0;
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    input_source.setData(data);
    if (!document.setContent(&input_source, &xml_reader, &error_message, &error_line, &error_column)) {
        if (error_message.isEmpty())
            error_message = QStringLiteral("unknown parse error");
        return false;
    }
QT_WARNING_POP
    if (!findBody())
        return false;
    if (body_filter) {
        body_filter(body);
        cursor = body.firstChild();
    }
    return true;
}

bool HtmlReader::Private::findBody()
{
    const QDomNodeList bodies = document.elementsByTagName(QStringLiteral("body"));
    if (bodies.count() != 1)
        return false;
    body = bodies.item(0).toElement();
    cursor = body.firstChild();
    return true;
}

void HtmlReader::setUnvouchedRanges(const QVector<QPair<int, int>>& ranges)
{
    d->unvouched = ranges;
    d->vouched = true;
}

void HtmlReader::setBodyFilter(const std::function<void(QDomElement)>& filter)
{
    d->body_filter = filter;
}

HtmlReader::HtmlReader(QObject* parent)
    : DocumentReader(parent), d(new Private(this))
{
}

HtmlReader::~HtmlReader() = default;

bool HtmlReader::setContent(const QString& path, const QString& work_folder)
{
    Q_UNUSED(work_folder)
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    file.close();
    return d->load(data);
}

bool HtmlReader::setContent(const QByteArray& data)
{
    return d->load(data);
}

bool HtmlReader::Private::takeSourcedRun()
{
    document.clear();
    cursor = QDomNode();
    body = QDomElement();
    error_message.clear();
    QDomDocument doc;
    int before = 0;
    int after = 0;
    if (!run_source(doc, &before, &after)) {
        run_source = nullptr;
        return false;
    }
    document.QDomDocument::operator=(doc);
    open_before = before;
    open_after = after;
    at_run_start = true;
    return findBody();
}

bool HtmlReader::setRunSource(const RunSource& next)
{
    d->source.clear();
    d->run_ends.clear();
    d->next_run = 0;
    d->run_source = next;
    return d->takeSourcedRun();
}

void HtmlReader::rewind()
{
    d->cursor = d->body.firstChild();
}

QDomElement HtmlReader::body()
{
    return d->body;
}

bool HtmlReader::hasFormat()
{
    return false;
}

void HtmlReader::readParagraph(QList<ParagraphItem>& list)
{
    list.clear();
    // A used-up run gives way to the next one only now, once the items of
    // the last call are consumed: its nodes belong to the run's document.
    while (d->cursor.isNull() && d->next_run > 0 && d->next_run < d->run_ends.size()) {
        if (!d->parseRun(d->next_run++))
            return;
    }
    while (d->cursor.isNull() && d->run_source) {
        if (!d->takeSourcedRun())
            return;
    }
    if (d->cursor.isNull())
        return;
    // The node is taken out of the body rather than copied: nothing else
    // reads it, and a copy of every block would double the document.
    QDomNode node = d->cursor;
    d->cursor = node.nextSibling();
    ParagraphItem item;
    item.type = Document::ParagraphItemType::DomNode;
    // A block cut between runs comes in parts: its first, its last, or one
    // between, told by how many of its elements a part continues and leaves open.
    if (d->at_run_start)
        item.dom_open_before = d->open_before;
    d->at_run_start = false;
    if (d->cursor.isNull())
        item.dom_open_after = d->open_after;
    node.parentNode().removeChild(node);
    item.dom_node = node;
    list.append(item);
}

bool HtmlReader::atEnd()
{
    return d->cursor.isNull() && !(d->next_run > 0 && d->next_run < d->run_ends.size()) && !d->run_source;
}

QPair<int, int> HtmlReader::treeBytes() const
{
    return qMakePair(d->tree_from, d->tree_to);
}

QDomDocument* HtmlReader::document()
{
    return &d->document;
}

QString HtmlReader::errorMessage() const
{
    return d->error_message;
}
