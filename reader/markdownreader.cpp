#include "markdownreader.h"

#include <QColor>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <md4c-html.h>

#include "document/manuscripttext.h"
#include "document/supportfiletype.h"
#include "document/textcleaner.h"
#include "document/urlrules.h"
#include "reader/htmlreader.h"
#include "reader/mdentitytable.h"
#include "reader/mdspanparser.h"
#include "reader/rawhtmlsanitizer.h"

using namespace MdSpanKind;

namespace {

const char kHtmlHead[] = "<html><head><title></title></head><body>";
const char kHtmlTail[] = "</body></html>";
const unsigned kRenderFlags = MD_HTML_FLAG_DEBUG | MD_HTML_FLAG_XHTML;

// md4c writes task-list check boxes as HTML ("disabled" without a value, no
// closing); these pieces arrive as separate writes and are put in XML form.
const char kTaskBox[] = "<li class=\"task-list-item\"><input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled";
const char kTaskBoxXml[] =
    "<li class=\"task-list-item\"><input type=\"checkbox\" class=\"task-list-item-checkbox\" disabled=\"disabled\"";

// Pieces of md4c's output that are the manuscript's own bytes (text and raw
// HTML are written from the source itself): where each stands in the output
// and where it came from, to name the manuscript's line of a place in the
// output.
struct SourceTrace
{
    struct Run
    {
        quint64 output;
        quint64 source;
        quint64 size;
    };
    const char* source = nullptr;
    quint64 source_size = 0;
    QVector<Run> runs;
    QVector<quint64> line_starts;
    // When set, only the runs that meet one of these ranges of the output
    // ([begin, end), in order, apart) are kept.
    const QVector<QPair<quint64, quint64>>* wanted = nullptr;
    int next_wanted = 0;

    void add(quint64 output, quint64 from, quint64 size)
    {
        if (wanted) {
            while (next_wanted < wanted->size() && wanted->at(next_wanted).second <= output)
                ++next_wanted;
            if (next_wanted == wanted->size() || wanted->at(next_wanted).first >= output + size)
                return;
        }
        runs.append(Run { output, from, size });
    }

    int lineAt(quint64 at) const
    {
        return int(std::upper_bound(line_starts.constBegin(), line_starts.constEnd(), at) - line_starts.constBegin());
    }

    int lineOf(quint64 output) const
    {
        quint64 at = 0;
        auto run = std::upper_bound(runs.constBegin(), runs.constEnd(), output,
                                    [](quint64 offset, const Run& r) { return offset < r.output; });
        if (run != runs.constBegin()) {
            --run;
            at = run->source + qMin(output - run->output, run->size);
        }
        return lineAt(at);
    }

    // The line of the first of the manuscript's own bytes in [begin, end) of
    // the output; 0 when md4c wrote every byte there itself.
    int lineWithin(quint64 begin, quint64 end) const
    {
        auto run = std::upper_bound(runs.constBegin(), runs.constEnd(), begin,
                                    [](quint64 offset, const Run& r) { return offset < r.output; });
        if (run != runs.constBegin() && (run - 1)->output + (run - 1)->size > begin)
            --run;
        if (run == runs.constEnd() || run->output >= end)
            return 0;
        return lineAt(run->source + (begin > run->output ? begin - run->output : 0));
    }
};

// One img start tag of md4c's output, the manuscript's raw HTML included:
// its address as compared with the tree's (references decoded, blanks left
// out), where the address stands in the output (after the page's start),
// and the manuscript's line there.
struct PictureTag
{
    QString key;
    quint64 begin = 0;
    quint64 end = 0;
    int line = 0;
    bool dropped = false;  // the cleaning left its element out of the page
};

// The buffer that receives md4c's output: the page's own bytes, written in
// place after whatever the page begins with (base bytes), so the output is
// never copied. Offsets below count from the end of those base bytes.
struct membuffer
{
    QByteArray data;
    int base = 0;
    bool failed = false;
    int task_box = 0;   // 1 after a check box's start, until its ">"
    SourceTrace* trace = nullptr;  // set only when lines are wanted
    // Where the output holds bytes md4c did not vouch for, as [begin, end)
    // of the output: the manuscript's own raw HTML, and characters that
    // references stood for. The rest, md4c's mark-up and escaped text, is
    // well-formed XML. Set only when wanted.
    const char* source = nullptr;
    quint64 source_size = 0;
    QVector<QPair<int, int>>* unvouched = nullptr;

    // Only where the output stands is wanted, not the output itself.
    bool count_only = false;
    quint64 counted = 0;

    quint64 size() const { return count_only ? counted : quint64(data.size() - base); }
};

// Whether a piece of md4c's output may make the XML ill-formed. A piece of
// the manuscript itself is text md4c escaped (with no "<", ">" or "&" left),
// unless it is raw HTML; a piece md4c wrote itself is its own ASCII mark-up,
// unless it is a character a reference stood for, which may be one XML
// does not allow.
bool unvouched(const membuffer& buffer, const char* text, quint64 size)
{
    if (text >= buffer.source && text + size <= buffer.source + buffer.source_size) {
        for (quint64 k = 0; k < size; ++k) {
            const char c = text[k];
            if (c == '<' || c == '>' || c == '&')
                return true;
        }
        return false;
    }
    for (quint64 k = 0; k < size; ++k) {
        const uchar c = uchar(text[k]);
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r'))
            return true;
    }
    return false;
}

// Room for capacity bytes of output after the base bytes; room is taken
// from the system only as it is written.
void membuf_init(membuffer& buffer, const QByteArray& base, quint64 capacity)
{
    const quint64 most = quint64(std::numeric_limits<int>::max() / 2);
    buffer.data.reserve(int(qMin(quint64(base.size()) + capacity, most)));
    buffer.data.append(base);
    buffer.base = base.size();
}

void membuf_append(membuffer& buffer, const char* text, quint64 len)
{
    if (buffer.count_only) {
        buffer.counted += len;
        return;
    }
    // A page past this size could not be indexed.
    if (buffer.failed || quint64(buffer.data.size()) + len >= quint64(std::numeric_limits<int>::max() / 2)) {
        buffer.failed = true;
        return;
    }
    buffer.data.append(text, int(len));
}

void processOutput(const MD_CHAR* text, MD_SIZE size, void* userdata)
{
    membuffer& buffer = *static_cast<membuffer*>(userdata);
    if (buffer.unvouched && unvouched(buffer, text, size)) {
        const int begin = int(buffer.size());
        auto& ranges = *buffer.unvouched;
        if (!ranges.isEmpty() && ranges.last().second >= begin)
            ranges.last().second = int(buffer.size() + size);
        else
            ranges.append(qMakePair(begin, int(buffer.size() + size)));
    }
    if (buffer.trace && text >= buffer.trace->source && text + size <= buffer.trace->source + buffer.trace->source_size)
        buffer.trace->add(buffer.size(), quint64(text - buffer.trace->source), size);
    if (size == sizeof(kTaskBox) - 1 && std::memcmp(text, kTaskBox, size) == 0) {
        membuf_append(buffer, kTaskBoxXml, sizeof(kTaskBoxXml) - 1);
        buffer.task_box = 1;
        return;
    }
    if (buffer.task_box) {
        if (size == 8 && std::memcmp(text, " checked", 8) == 0) {
            membuf_append(buffer, " checked=\"checked\"", 18);
            return;
        }
        if (size == 1 && text[0] == '>') {
            buffer.task_box = 0;
            membuf_append(buffer, "/>", 2);
            return;
        }
        buffer.task_box = 0;
    }
    membuf_append(buffer, text, size);
}

// Whether the elements of md4c's output nest deeper than limit, read as XML
// would read them. Quoted attribute values, comments, CDATA sections and
// processing instructions are passed over; a scan that is not XML at all
// only errs towards deeper.
enum class TagKind { None, Start, End };

// The next tag of a light scan of mark-up from i, past comments, CDATA
// sections and processing instructions. A start tag leaves i on the
// character after its "<"; an end tag is passed over whole.
TagKind nextTag(const QByteArray& xml, int& i)
{
    const char* p = xml.constData();
    const int n = xml.size();
    auto skipPast = [&](const char* end, int from) {
        const int at = xml.indexOf(end, from);
        return at < 0 ? n : at + int(std::strlen(end));
    };
    while (i < n) {
        const char* lt = static_cast<const char*>(std::memchr(p + i, '<', size_t(n - i)));
        if (!lt)
            break;
        i = int(lt - p) + 1;
        if (i >= n)
            break;
        if (p[i] == '!') {
            if (xml.mid(i, 3) == "!--")
                i = skipPast("-->", i + 3);
            else if (xml.mid(i, 8) == "![CDATA[")
                i = skipPast("]]>", i + 8);
            else
                i = skipPast(">", i);
            continue;
        }
        if (p[i] == '?') {
            i = skipPast("?>", i);
            continue;
        }
        if (p[i] == '/') {
            i = skipPast(">", i);
            return TagKind::End;
        }
        return TagKind::Start;
    }
    i = n;
    return TagKind::None;
}

bool nestsDeeperThan(const QByteArray& xml, int limit)
{
    const char* p = xml.constData();
    const int n = xml.size();
    int depth = 0;
    int i = 0;
    for (TagKind kind; (kind = nextTag(xml, i)) != TagKind::None;) {
        if (kind == TagKind::End) {
            --depth;
            continue;
        }
        // A start tag: to its ">", over quoted values.
        char quote = 0;
        int j = i;
        for (; j < n; ++j) {
            const char c = p[j];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (j >= n || p[j - 1] != '/') {
            if (++depth > limit)
                return true;
        }
        i = j + 1;
    }
    return false;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// An address as the tree and the tags are compared by: the tree's value
// has its references decoded and may have lost blanks on the way.
QString pictureKey(const QString& address)
{
    QString key;
    key.reserve(address.size());
    for (const QChar c : address) {
        if (c.unicode() > ' ')
            key.append(c);
    }
    return key;
}

// The value of an attribute as written, its character references decoded.
QString attributeValue(const QByteArray& written, const QHash<QString, QString>& entities)
{
    const QString text = QString::fromUtf8(written);
    QString value;
    for (int k = 0; k < text.size(); ++k) {
        const int semicolon = text.at(k) == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), k) : -1;
        if (semicolon > k + 1 && semicolon - k <= 40) {
            const QString reference = text.mid(k, semicolon - k + 1);
            bool ok = false;
            uint code = 0;
            if (reference.startsWith(QLatin1String("&#x"), Qt::CaseInsensitive))
                code = reference.mid(3, reference.size() - 4).toUInt(&ok, 16);
            else if (reference.startsWith(QLatin1String("&#")))
                code = reference.mid(2, reference.size() - 3).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF) {
                value.append(QString::fromUcs4(&code, 1));
                k = semicolon;
                continue;
            }
            const auto named = entities.constFind(reference);
            if (named != entities.constEnd()) {
                value.append(*named);
                k = semicolon;
                continue;
            }
        }
        value.append(text.at(k));
    }
    return value;
}

// The img start tags of the page, in order, with a light scan of the
// mark-up (comments, CDATA, processing instructions, quoted values).
QVector<PictureTag> pictureTags(const QByteArray& html, int from, const QHash<QString, QString>& entities)
{
    QVector<PictureTag> tags;
    const char* p = html.constData();
    const int n = html.size();
    int i = from;
    for (TagKind kind; (kind = nextTag(html, i)) != TagKind::None;) {
        if (kind == TagKind::End)
            continue;
        int k = i;
        while (k < n && !isBlank(p[k]) && p[k] != '>' && p[k] != '/')
            ++k;
        if (k == i)
            continue;  // a "<" of text
        // By the local name, as the XML parser names elements.
        int local = k;
        while (local > i && p[local - 1] != ':')
            --local;
        const bool picture = k - local == 3 && qstrnicmp(p + local, "img", 3) == 0;
        int src_begin = -1;
        int src_end = -1;
        while (k < n && p[k] != '>') {
            if (isBlank(p[k]) || p[k] == '/') {
                ++k;
                continue;
            }
            const int name = k;
            while (k < n && !isBlank(p[k]) && p[k] != '=' && p[k] != '>' && p[k] != '/')
                ++k;
            const bool is_src = picture && k - name == 3 && qstrnicmp(p + name, "src", 3) == 0;
            while (k < n && isBlank(p[k]))
                ++k;
            if (k >= n || p[k] != '=')
                continue;
            ++k;
            while (k < n && isBlank(p[k]))
                ++k;
            int value_begin = k;
            int value_end = k;
            if (k < n && (p[k] == '"' || p[k] == '\'')) {
                value_begin = k + 1;
                const int close = html.indexOf(p[k], value_begin);
                value_end = close < 0 ? n : close;
                k = close < 0 ? n : close + 1;
            } else {
                while (k < n && !isBlank(p[k]) && p[k] != '>')
                    ++k;
                value_end = k;
            }
            if (is_src && src_begin < 0) {
                src_begin = value_begin;
                src_end = value_end;
            }
        }
        i = k;
        if (!picture)
            continue;
        PictureTag tag;
        if (src_begin >= 0) {
            tag.key = pictureKey(attributeValue(html.mid(src_begin, src_end - src_begin), entities));
            tag.begin = quint64(src_begin - from);
            tag.end = quint64(src_end - from);
        }
        tags.append(tag);
    }
    return tags;
}

// Calls visit on top and every node below it, in document order.
template <typename Visit>
void eachNodeOf(const QDomNode& top, Visit visit)
{
    QDomNode current = top;
    while (true) {
        visit(current);
        QDomNode next = current.firstChild();
        if (next.isNull()) {
            while (current != top && current.nextSibling().isNull())
                current = current.parentNode();
            if (current == top)
                break;
            next = current.nextSibling();
        }
        current = next;
    }
}

bool isElement(const QDomNode& node, const char* name)
{
    return node.isElement() && node.toElement().tagName() == QLatin1String(name);
}

// Splits text into characters, keeping surrogate pairs whole.
QStringList characters(const QString& text)
{
    QStringList list;
    for (int k = 0; k < text.size(); ++k) {
        if (text.at(k).isHighSurrogate() && k + 1 < text.size() && text.at(k + 1).isLowSurrogate()) {
            list.append(text.mid(k, 2));
            ++k;
        } else {
            list.append(QString(text.at(k)));
        }
    }
    return list;
}

bool isParagraphItemEmpty(const ParagraphItem& item)
{
    return item.type == Document::ParagraphItemType::Text && item.text.isEmpty() && item.ruby.isEmpty()
        && item.link_url.isEmpty() && item.image_path.isEmpty();
}

void appendParagraphItemWithProperyCopy(QList<ParagraphItem>& items, bool plain)
{
    ParagraphItem item;
    if (!plain && !items.isEmpty()) {
        const ParagraphProperty& from = items.last().property;
        ParagraphProperty& to = item.property;
        to.color = from.color;
        to.font_size = from.font_size;
        to.font_size_set = from.font_size_set;
        to.font_size_percent = from.font_size_percent;
        to.font_size_percent_set = from.font_size_percent_set;
        to.font_size_cs = from.font_size_cs;
        to.font_size_cs_set = from.font_size_cs_set;
        to.font_name = from.font_name;
        to.gothic = from.gothic;
        to.bold = from.bold;
        to.underline = from.underline;
        to.italic = from.italic;
        to.strike = from.strike;
        to.double_strike = from.double_strike;
        to.emphasis_mark = from.emphasis_mark;
        to.vertical_position = from.vertical_position;
        to.tcy = from.tcy;
    }
    items.append(item);
}

// Whether a line holds no character that can start or end any mark, group,
// escape, reference or break: the span parser would give it back as one
// plain-text run (with blanks kept), so it need not be scanned.
bool isPlainSpanText(const QString& line)
{
    for (const QChar c : line) {
        const ushort u = c.unicode();
        if (u < 0x80) {
            switch (u) {
            case '^': case '+': case '*': case '_': case '~': case '`': case '|': case '{': case '}':
            case '(': case ')': case '[': case ']': case '!': case '<': case '>': case '\\': case '&':
            case '\r': case '\n':
                return false;
            default:
                break;
            }
        } else if (u == 0x300A || u == 0x300B) {   // the doubled angle brackets of emphasis dots
            return false;
        }
    }
    return true;
}

Bool makeBool(bool value, bool is_set)
{
    Bool b;
    b.value = value;
    b.is_set = is_set;
    return b;
}

} // namespace

class MarkdownReader::Private
{
public:
    explicit Private(MarkdownReader* owner) : q(owner), entity_table(MdEntityTable::table()) {}

    bool setContent(const QString& path);
    void readParagraph(QList<ParagraphItem>& list);
    void parseOneline(const QString& line, QList<ParagraphItem>& list);
    void convertMdSpanToParagraph(const QList<MdSpanItem>& spans, QList<ParagraphItem>& items) const;
    QList<MdSpanItem> parseMdSpan(const QString& text, const ReadingMarkdownFormat& switches, bool decode);

    void updateNodeSpan(QDomNode node);
    void prepareSpans(const QDomElement& body);
    QList<MdSpanItem> lineSpans(const QString& line);
    void rebuildNodeSpan(QDomNode parent, QDomNode text_node, const QList<MdSpanItem>& items);
    void convertMdSpanItemToNode(const QList<MdSpanItem>& items, QDomElement holder, QDomDocument* doc) const;
    bool readHtml(const QByteArray& html);
    void reportFindings();
    void traceSource(const QByteArray& source, SourceTrace& trace) const;
    QList<int> pictureLines(const QDomNode& node);
    void findPictureLines();
    QVector<QDomElement> pictureElements(const QDomElement& body) const;
    void forgetDroppedPictures(const QVector<QDomElement>& pictures, const QDomElement& body);

    MarkdownReader* q;
    QFileInfo file_info;
    HtmlReader html_reader;
    ReadingMarkdownFormat format;
    QHash<QString, QString> entity_table;
    QHash<QString, MdSpanItem> reference_links;
    bool replace_reference_link = false;
    QByteArray converted_html;
    QByteArray markdown_source;
    std::unique_ptr<RawHtmlSanitizer> sanitizer;
    SourceTrace trace;
    QSet<QString> reported_kinds;
    // The img tags of the page md4c wrote, with their lines (found when the
    // first picture is handed out), and the first not yet matched with an
    // element handed out.
    QVector<PictureTag> picture_tags;
    bool picture_lines_found = false;
    int next_picture = 0;
    int pictures_parsed = 0;  // img elements the XML parser built so far
    // The span parses of the text lines of the body (or run) being read,
    // made on every core when it is read; updateNodeSpan takes them from here.
    QHash<QString, QList<MdSpanItem>> span_cache;
};

bool MarkdownReader::Private::setContent(const QString& path)
{
    q->clearReferenceLink();
    file_info.setFile(path);
    converted_html.clear();

    ManuscriptText manuscript = ManuscriptText::read(path);
    if (!manuscript.message.isEmpty())
        emit q->messageReported(manuscript.level, manuscript.message);
    if (!manuscript.ok)
        return false;
    // md4c reads UTF-8; what XML cannot hold goes before it sees the text
    // (the decoded text has no byte-order mark to hide the first line's
    // block syntax either).
    QByteArray source = TextCleaner::manuscript(manuscript.text, TextCleaner::KeepLineEnds).toUtf8();
    manuscript.text.clear();
    // Encoding leaves room for three bytes a character; the bytes are kept
    // for the whole run.
    source.squeeze();

    const quint64 n = quint64(source.size());
    // md4c writes straight after the page's start; its output is a little
    // longer than the manuscript.
    membuffer buffer;
    membuf_init(buffer, QByteArray::fromRawData(kHtmlHead, int(sizeof(kHtmlHead) - 1)), n + n / 4 + 64);
    QVector<QPair<int, int>> unvouched_ranges;
    buffer.source = source.constData();
    buffer.source_size = n;
    buffer.unvouched = &unvouched_ranges;
    const int result = md_html(source.constData(), MD_SIZE(n), processOutput, &buffer, MD_DIALECT_GITHUB,
                               kRenderFlags);
    membuf_append(buffer, kHtmlTail, sizeof(kHtmlTail) - 1);
    if (result != 0 || buffer.failed)
        return false;
    QByteArray html = std::move(buffer.data);
    // The room left over goes back before the page is read.
    html.squeeze();
    converted_html = html;
    picture_tags = pictureTags(html, int(sizeof(kHtmlHead) - 1), entity_table);
    picture_lines_found = false;
    next_picture = 0;
    pictures_parsed = 0;
    // Kept for the lines of raw-HTML findings, which a large chapter's later
    // runs may bring only while pages are written.
    markdown_source = source;
    source = QByteArray();
    // Runs of the page with nothing but md4c's own output need no check
    // ahead of their turn.
    const int head = int(sizeof(kHtmlHead) - 1);
    for (QPair<int, int>& range : unvouched_ranges) {
        range.first += head;
        range.second += head;
    }
    html_reader.setUnvouchedRanges(unvouched_ranges);
    return readHtml(html);
}

// The one bound on nesting lies here, before any tree is built or walked:
// HTML nested deeper than RawHtmlSanitizer::kMaxDepth is read by the HTML5
// parser, which flattens the levels past it (a Warning names the line).
// HTML the XML parser reads is cleaned in place, so well-formed and valid
// raw HTML comes out as written; other HTML is read as browsers read it.
bool MarkdownReader::Private::readHtml(const QByteArray& html)
{
    sanitizer.reset(new RawHtmlSanitizer);
    reported_kinds.clear();
    trace = SourceTrace();
    // Links and pictures are judged where the page writer rewrites them,
    // as Markdown's own are; no other file is taken into the book, so a
    // page must not name one.
    sanitizer->setUrlRule([](const QString& url, RawHtmlSanitizer::UrlUse use) {
        using Use = RawHtmlSanitizer::UrlUse;
        return use == Use::Link || use == Use::Image
               || (use != Use::Resource && RawHtmlSanitizer::defaultUrlRule(url, use));
    });
    // Lines of the manuscript, found only when there is something to tell.
    sanitizer->setLineMap([this](int offset) {
        if (trace.line_starts.isEmpty())
            traceSource(markdown_source, trace);
        return trace.lineOf(quint64(qMax(offset - int(sizeof(kHtmlHead) - 1), 0)));
    });
    if (!nestsDeeperThan(html, RawHtmlSanitizer::kMaxDepth)) {
        // Every body the XML parser builds, the whole document's or one
        // run's of a large chapter, is cleaned before a node of it is handed out.
        html_reader.setBodyFilter([this](QDomElement body) {
            const QVector<QDomElement> pictures = pictureElements(body);
            sanitizer->sanitize(body);
            forgetDroppedPictures(pictures, body);
            reportFindings();
            prepareSpans(body);
        });
        if (html_reader.setContent(html))
            return true;
    }
    html_reader.setBodyFilter(nullptr);
    QDomDocument doc;
    if (!sanitizer->parseDocument(html, doc) || !html_reader.setDocument(doc)) {
        emit q->messageReported(Document::ReportLevel::Error,
                                MarkdownReader::tr("Can't read %1: %2.")
                                    .arg(QDir::toNativeSeparators(file_info.filePath()), sanitizer->errorMessage()));
        return false;
    }
    reportFindings();
    return true;
}

// Each kind once per chapter, with the line of its first occurrence.
void MarkdownReader::Private::reportFindings()
{
    QList<RawHtmlSanitizer::Finding> findings = sanitizer->findings();
    bool fresh = false;
    for (const RawHtmlSanitizer::Finding& finding : qAsConst(findings))
        fresh = fresh || !reported_kinds.contains(finding.kind);
    if (!fresh)
        return;
    // A tree the XML parser read has no lines yet.
    if (std::any_of(findings.cbegin(), findings.cend(), [](const RawHtmlSanitizer::Finding& f) { return f.line == 0; })) {
        sanitizer->locate(converted_html);
        findings = sanitizer->findings();
    }
    const QString chapter = QDir::toNativeSeparators(file_info.filePath());
    for (const RawHtmlSanitizer::Finding& finding : qAsConst(findings)) {
        if (reported_kinds.contains(finding.kind))
            continue;
        reported_kinds.insert(finding.kind);
        emit q->messageReported(Document::ReportLevel::Warning, RawHtmlSanitizer::reportText(finding, chapter));
    }
}

void MarkdownReader::Private::traceSource(const QByteArray& source, SourceTrace& trace) const
{
    trace.source = source.constData();
    trace.source_size = quint64(source.size());
    trace.line_starts.append(0);
    for (int k = 0; k < source.size(); ++k) {
        if (source.at(k) == '\n')
            trace.line_starts.append(quint64(k) + 1);
    }
    membuffer buffer;
    buffer.count_only = true;
    buffer.trace = &trace;
    md_html(source.constData(), MD_SIZE(source.size()), processOutput, &buffer, MD_DIALECT_GITHUB, kRenderFlags);
}

void MarkdownReader::Private::readParagraph(QList<ParagraphItem>& list)
{
    html_reader.readParagraph(list);
    if (list.isEmpty()) {
        // A later run that would not parse: its blocks are lost, which must
        // not pass unseen.
        if (!html_reader.errorMessage().isEmpty())
            emit q->messageReported(Document::ReportLevel::Error,
                                    MarkdownReader::tr("Can't read %1: %2.")
                                        .arg(QDir::toNativeSeparators(file_info.filePath()), html_reader.errorMessage()));
        return;
    }
    QDomNode node = list.first().dom_node;
    updateNodeSpan(node);
    list.first().picture_lines = pictureLines(node);
    if (isElement(node, "h1") && format.page_break_before_h1) {
        ParagraphItem page_break;
        page_break.type = Document::ParagraphItemType::Property;
        page_break.property.page_break_before = makeBool(true, true);
        list.insert(0, page_break);
    }
}

// The manuscript's line of each img of the node, in document order: the
// line of the tag whose address it has, met in the same order; 0 where no
// tag has it (an element the page's own marks made) or md4c wrote the
// address itself (a destination with escapes or references).
QList<int> MarkdownReader::Private::pictureLines(const QDomNode& node)
{
    QList<int> lines;
    if (next_picture >= picture_tags.size())
        return lines;
    // A tag with no element of its own in the tree (the cleaning left it
    // out, or HTML read as browsers read it made none) is passed over when
    // a later one matches; only so many are looked at for one element.
    const int kLookAhead = 64;
    eachNodeOf(node, [&](const QDomNode& current) {
        if (isElement(current, "img")) {
            if (!picture_lines_found)
                findPictureLines();
            const QString key = pictureKey(current.toElement().attribute(QStringLiteral("src")));
            int line = 0;
            const int last = qMin(picture_tags.size(), next_picture + kLookAhead);
            for (int k = next_picture; k < last; ++k) {
                if (!picture_tags.at(k).dropped && picture_tags.at(k).key == key) {
                    line = picture_tags.at(k).line;
                    next_picture = k + 1;
                    break;
                }
            }
            lines.append(line);
        }
    });
    return lines;
}

// The img elements of a body as the XML parser built it, in document order:
// one for each img tag of its part of the page.
QVector<QDomElement> MarkdownReader::Private::pictureElements(const QDomElement& body) const
{
    QVector<QDomElement> pictures;
    if (pictures_parsed >= picture_tags.size())
        return pictures;
    eachNodeOf(body, [&pictures](const QDomNode& current) {
        if (current.isElement()
            && current.toElement().tagName().compare(QLatin1String("img"), Qt::CaseInsensitive) == 0)
            pictures.append(current.toElement());
    });
    return pictures;
}

// A picture the cleaning left out (with the element that held it) names no
// line: a later picture of the same address must not take its line.
void MarkdownReader::Private::forgetDroppedPictures(const QVector<QDomElement>& pictures, const QDomElement& body)
{
    for (const QDomElement& picture : pictures) {
        const int k = pictures_parsed++;
        if (k >= picture_tags.size())
            break;
        QDomNode up = picture;
        while (!up.isNull() && up != body)
            up = up.parentNode();
        if (up.isNull() || !isElement(picture, "img"))
            picture_tags[k].dropped = true;
    }
}

// md4c is run once more, keeping only where the addresses of the pictures
// came from.
void MarkdownReader::Private::findPictureLines()
{
    picture_lines_found = true;
    QVector<QPair<quint64, quint64>> wanted;
    wanted.reserve(picture_tags.size());
    for (const PictureTag& tag : qAsConst(picture_tags)) {
        if (tag.end > tag.begin)
            wanted.append(qMakePair(tag.begin, tag.end));
    }
    if (wanted.isEmpty())
        return;
    SourceTrace places;
    places.wanted = &wanted;
    traceSource(markdown_source, places);
    for (PictureTag& tag : picture_tags) {
        if (tag.end > tag.begin)
            tag.line = places.lineWithin(tag.begin, tag.end);
    }
}

QList<MdSpanItem> MarkdownReader::Private::parseMdSpan(const QString& text, const ReadingMarkdownFormat& switches,
                                                       bool decode)
{
    QList<MdSpanItem> items;
    MdSpanParser parser(switches, entity_table, reference_links, replace_reference_link);
    parser.setDecodeCharacterReferences(decode);
    parser.parseMdSpan(text, items);
    return items;
}

namespace {

// The text of a text node the span parser reads, its line ends made "\n";
// false for other nodes and blank text.
bool spanText(const QDomNode& node, QString& data)
{
    if (!node.isText() || node.isCDATASection())
        return false;
    data = node.toText().data();
    // Asked of every text node twice (ahead on the pool, then in its turn):
    // no copy is made to learn that it is blank or has no CR.
    if (std::all_of(data.cbegin(), data.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    if (data.contains(QLatin1Char('\r'))) {
        data.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        data.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return true;
}

// Code keeps its marks as written.
bool holdsSpanText(const QDomNode& node)
{
    return node.hasChildNodes() && !isElement(node, "pre") && !isElement(node, "code");
}

}

// The text lines updateNodeSpan will parse, parsed ahead on a pool. A parse
// is a function of its line alone while references are not being replaced;
// one that finds a reference definition records it, so that line is left to
// be parsed in its turn. Only lines are cached, nothing of the tree.
void MarkdownReader::Private::prepareSpans(const QDomElement& body)
{
    span_cache.clear();
    if (replace_reference_link)
        return;
    // Each line once, parsed straight into its place in the cache (a hash's
    // entries stay where they are while others are added).
    struct Job
    {
        const QString* line;
        QList<MdSpanItem>* spans;
        bool cacheable;
    };
    std::vector<Job> jobs;
    qint64 characters = 0;
    const qint64 kMostCharacters = 8 * 1024 * 1024;  // a body read whole is not held twice
    QVector<QDomNode> stack;
    stack.append(body);
    while (!stack.isEmpty() && characters < kMostCharacters) {
        const QDomNode node = stack.takeLast();
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            QString data;
            if (spanText(child, data)) {
                for (const QString& line : data.split(QLatin1Char('\n'))) {
                    if ((format.keep_whitespace && isPlainSpanText(line)) || span_cache.contains(line))
                        continue;
                    const auto entry = span_cache.insert(line, QList<MdSpanItem>());
                    jobs.push_back(Job { &entry.key(), &entry.value(), false });
                    characters += line.size();
                }
            } else if (holdsSpanText(child)) {
                stack.append(child);
            }
        }
    }
    if (jobs.size() < 2) {
        span_cache.clear();
        return;
    }

    // The pool's threads outlive the body, so a chapter read in many runs
    // does not start threads for each.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int workers = qMax(1, pool->maxThreadCount());
    const int count = int(jobs.size());
    const int batch = qMax(1, count / (4 * workers));
    QSemaphore done;
    int tasks = 0;
    for (int from = 0; from < count; from += batch, ++tasks) {
        const int to = qMin(count, from + batch);
        pool->start(QRunnable::create([this, &jobs, &done, from, to]() {
            for (int k = from; k < to; ++k) {
                Job& job = jobs[size_t(k)];
                QHash<QString, MdSpanItem> found;
                MdSpanParser parser(format, entity_table, found, false);
                parser.setDecodeCharacterReferences(false);
                parser.parseMdSpan(*job.line, *job.spans);
                job.cacheable = found.isEmpty();
            }
            done.release();
        }));
    }
    done.acquire(tasks);
    // A line that defines a reference is parsed again in its turn, which
    // records the definition.
    for (const Job& job : jobs) {
        if (!job.cacheable)
            span_cache.remove(QString(*job.line));
    }
}

QList<MdSpanItem> MarkdownReader::Private::lineSpans(const QString& line)
{
    if (!replace_reference_link) {
        const auto cached = span_cache.constFind(line);
        if (cached != span_cache.constEnd())
            return *cached;
    }
    return parseMdSpan(line, format, false);
}

void MarkdownReader::Private::updateNodeSpan(QDomNode root)
{
    if (isElement(root, "pre") || isElement(root, "code"))
        return;
    // Each node's children from the last to the first, then theirs: with a
    // stack of its own, as a chapter may nest deep.
    struct Step
    {
        QDomNode node;
        QDomNode child;  // the child to see next, walking back
    };
    QVector<Step> stack;
    stack.append(Step { root, root.lastChild() });
    while (!stack.isEmpty()) {
        Step& step = stack.last();
        if (step.child.isNull()) {
            stack.removeLast();
            continue;
        }
        QDomNode node = step.node;
        QDomNode child = step.child;
        step.child = child.previousSibling();
        const bool line_node = isElement(node, "p") || isElement(node, "span");
        QString data;
        if (spanText(child, data)) {
            const QStringList lines = data.split(QLatin1Char('\n'));
            // md4c ends a hard break's "br" with a line end; that line end is
            // not a second break.
            const bool after_br = isElement(child.previousSibling(), "br");
            QList<MdSpanItem> items;
            bool plain = true;
            for (int l = 0; l < lines.size(); ++l) {
                if (l > 0) {
                    MdSpanItem separator;
                    const bool hard_break_end = l == 1 && after_br && lines.first().isEmpty();
                    if (format.convert_crlf_to_br && line_node && !hard_break_end) {
                        separator.kind = LineBreak;
                        plain = false;
                    } else {
                        separator.text = QStringLiteral("\n");
                    }
                    items.append(separator);
                }
                if (format.keep_whitespace && isPlainSpanText(lines.at(l))) {
                    if (!lines.at(l).isEmpty()) {
                        MdSpanItem item;
                        item.text = lines.at(l);
                        items.append(item);
                    }
                    continue;
                }
                const QList<MdSpanItem> line_items = lineSpans(lines.at(l));
                for (const MdSpanItem& item : line_items) {
                    if (item.kind != Text || item.ruby_form != 0)
                        plain = false;
                }
                items.append(line_items);
            }
            if (plain) {
                // Nothing but text: leave the node alone when it reads the same.
                QString joined;
                for (const MdSpanItem& item : qAsConst(items))
                    joined.append(item.text);
                if (joined == data)
                    continue;
            }
            rebuildNodeSpan(node, child, items);
            node.removeChild(child);
        } else if (child.isText() && !child.isCDATASection()) {
            continue;  // blank
        } else if (holdsSpanText(child)) {
            stack.append(Step { child, child.lastChild() });
        }
    }
}

void MarkdownReader::Private::rebuildNodeSpan(QDomNode parent, QDomNode text_node, const QList<MdSpanItem>& items)
{
    QDomDocument* doc = html_reader.document();
    QDomElement holder = doc->createElement(QStringLiteral("body"));
    convertMdSpanItemToNode(items, holder, doc);
    QDomNode after = text_node;
    for (QDomNode block = holder.firstChild(); !block.isNull(); block = block.nextSibling()) {
        if (!block.isElement())
            continue;
        QDomNode child = block.firstChild();
        while (!child.isNull()) {
            QDomNode next = child.nextSibling();
            after = parent.insertAfter(child, after);
            child = next;
        }
    }
}

void MarkdownReader::Private::convertMdSpanItemToNode(const QList<MdSpanItem>& items, QDomElement holder,
                                                      QDomDocument* doc) const
{
    if (items.isEmpty())
        return;
    QVector<QDomElement> stack;
    stack.append(doc->createElement(QStringLiteral("p")));
    holder.appendChild(stack.last());
    auto push = [&stack, doc](const QString& tag) -> QDomElement {
        QDomElement element = doc->createElement(tag);
        stack.last().appendChild(element);
        stack.append(element);
        return element;
    };
    auto pushSpan = [&push](const QString& css_class) {
        push(QStringLiteral("span")).setAttribute(QStringLiteral("class"), css_class);
    };
    for (const MdSpanItem& item : items) {
        QDomElement top = stack.last();
        const QString top_name = top.tagName();
        if (top_name == QLatin1String("img")) {
            if (item.kind == Text) {
                const QString text = item.text.trimmed();
                QString alt = top.attribute(QStringLiteral("alt"));
                if (!alt.isEmpty() && !alt.endsWith(QLatin1Char('[')) && !text.startsWith(QLatin1Char(']')))
                    alt.append(QLatin1Char(' '));
                alt.append(text);
                top.setAttribute(QStringLiteral("alt"), alt);
            } else if (item.kind == (Link | Closing) && item.is_image && stack.size() > 1) {
                stack.removeLast();
            }
            continue;
        }
        if (isClosing(item.kind)) {
            if (stack.size() > 1)
                stack.removeLast();
            continue;
        }
        switch (item.kind) {
        case Text:
            if (top_name == QLatin1String("ruby")) {
                const QStringList chars = characters(item.text);
                const QStringList parts = item.reading.split(QLatin1Char('|'));
                auto appendRt = [&](const QString& reading) {
                    QDomElement rt = doc->createElement(QStringLiteral("rt"));
                    if (!reading.isEmpty())
                        rt.appendChild(doc->createTextNode(reading));
                    top.appendChild(rt);
                };
                if (item.ruby_form == 3 && chars.size() >= 2 && parts.size() == chars.size()) {
                    for (int k = 0; k < chars.size(); ++k) {
                        top.appendChild(doc->createTextNode(chars.at(k)));
                        appendRt(parts.at(k));
                    }
                } else {
                    if (!item.text.isEmpty())
                        top.appendChild(doc->createTextNode(item.text));
                    appendRt(item.ruby_form == 3 ? parts.join(QString()) : item.reading);
                }
            } else if (!item.text.isEmpty()) {
                top.appendChild(doc->createTextNode(item.text));
            }
            break;
        case TateChuYoko:
            pushSpan(QStringLiteral("tcy"));
            break;
        case EmphasisDot:
        case EmphasisDotAngle:
            pushSpan(QStringLiteral("em-dot"));
            break;
        case EmphasisSesame:
            pushSpan(QStringLiteral("em-sesame"));
            break;
        case Ruby:
            push(QStringLiteral("ruby"));
            break;
        case StrongAsterisk:
        case StrongUnderscore:
            push(QStringLiteral("strong"));
            break;
        case EmphasisAsterisk:
        case EmphasisUnderscore:
            push(QStringLiteral("em"));
            break;
        case Link:
            if (item.is_image) {
                QDomElement img = push(QStringLiteral("img"));
                img.setAttribute(QStringLiteral("src"), item.destination);
                img.setAttribute(QStringLiteral("alt"), item.text);
                if (!item.title.isEmpty())
                    img.setAttribute(QStringLiteral("title"), item.title);
            } else {
                QDomElement a = push(QStringLiteral("a"));
                a.setAttribute(QStringLiteral("href"), item.destination);
                if (!item.title.isEmpty())
                    a.setAttribute(QStringLiteral("title"), item.title);
            }
            break;
        case CodeSpan:
            push(QStringLiteral("code"));
            break;
        case Strikethrough:
            push(QStringLiteral("del"));
            break;
        case AutoLink:
            push(QStringLiteral("a")).setAttribute(
                QStringLiteral("href"), item.is_email ? QStringLiteral("mailto:") + item.destination : item.destination);
            break;
        case LineBreak:
            top.appendChild(doc->createElement(QStringLiteral("br")));
            top.appendChild(doc->createTextNode(QStringLiteral("\n")));
            break;
        case ParagraphBreak:
            if (top.hasChildNodes()) {
                stack.removeLast();
                holder.appendChild(doc->createTextNode(QStringLiteral("\n")));
                stack.append(doc->createElement(QStringLiteral("p")));
                holder.appendChild(stack.last());
            }
            break;
        default:
            break;
        }
    }
}

void MarkdownReader::Private::parseOneline(const QString& line, QList<ParagraphItem>& list)
{
    format.page_break_before_h1 = false;
    format.convert_crlf_to_br = false;
    format.keep_whitespace = false;
    format.backslash_escape = true;
    format.ruby_den = true;
    format.ruby = true;
    format.ruby_paren = true;
    format.em_mark = true;
    format.em_mark2 = true;
    format.em_mark_comma = true;
    format.tcy = true;
    format.strong_asterisk = true;
    format.strong_underscore = true;
    format.emphasis_asterisk = true;
    format.emphasis_underscore = true;
    format.strikethrough = true;
    format.links = true;
    format.code_span = true;
    format.raw_html = false;

    QList<MdSpanItem> spans = parseMdSpan(line, format, true);
    if (!reference_links.isEmpty()) {
        // A definition is known: parse again with references resolved.
        spans.clear();
        replace_reference_link = true;
        spans = parseMdSpan(line, format, true);
    }
    convertMdSpanToParagraph(spans, list);
}

namespace {

// The paragraph items of one line's span list, built a span at a time: the
// last item is the run being written; links and images open and close
// around runs, and an image takes the text inside it as its alternative
// text.
struct ParagraphRuns
{
    explicit ParagraphRuns(const QString& folder) : folder(folder) { items.append(ParagraphItem()); }

    void add(const MdSpanItem& span);
    // The items, without empty runs at either end.
    QList<ParagraphItem> take();

    void newRun();
    void startLink(const QString& url);
    void endLink(const QString& url);
    void setMark(quint64 kind, bool closing);
    void codeSpan(bool closing);
    void link(const MdSpanItem& span, bool closing);
    void linkInsideImage(const MdSpanItem& span, bool closing);
    void startImage(const MdSpanItem& span);
    void text(const MdSpanItem& span);

    QString folder;  // relative pictures are found from here
    QList<ParagraphItem> items;
    int link_depth = 0;
    int image_depth = 0;
    bool saved_underline = false;
};

void ParagraphRuns::add(const MdSpanItem& span)
{
    const quint64 kind = base(span.kind);
    const bool closing = isClosing(span.kind);
    if (image_depth > 0 && kind != Link) {
        items.last().image_property.alt_text.append(span.text);
        return;
    }
    switch (kind) {
    case StrongAsterisk:
    case StrongUnderscore:
    case EmphasisAsterisk:
    case EmphasisUnderscore:
    case TateChuYoko:
    case EmphasisDot:
    case EmphasisDotAngle:
    case EmphasisSesame:
    case Strikethrough:
    case Ruby:
        setMark(kind, closing);
        break;
    case CodeSpan:
        codeSpan(closing);
        break;
    case Link:
        if (image_depth > 0)
            linkInsideImage(span, closing);
        else
            link(span, closing);
        break;
    case AutoLink:
        if (!closing)
            startLink(span.is_email ? QStringLiteral("mailto:") + span.destination : span.destination);
        else
            endLink(span.destination);
        break;
    default:
        text(span);
        break;
    }
}

QList<ParagraphItem> ParagraphRuns::take()
{
    while (!items.isEmpty() && isParagraphItemEmpty(items.first()))
        items.removeFirst();
    while (!items.isEmpty() && isParagraphItemEmpty(items.last()))
        items.removeLast();
    return std::move(items);
}

void ParagraphRuns::newRun()
{
    if (!isParagraphItemEmpty(items.last()))
        appendParagraphItemWithProperyCopy(items, false);
}

void ParagraphRuns::startLink(const QString& url)
{
    newRun();
    items.last().type = Document::ParagraphItemType::HyperLinkStart;
    items.last().link_url = url;
    appendParagraphItemWithProperyCopy(items, false);
    saved_underline = items.last().property.underline.value;
    items.last().property.underline = makeBool(true, true);
}

void ParagraphRuns::endLink(const QString& url)
{
    newRun();
    items.last().type = Document::ParagraphItemType::HyperLinkEnd;
    items.last().link_url = url;
    if (!saved_underline)
        items.last().property.underline = makeBool(false, true);
    appendParagraphItemWithProperyCopy(items, false);
}

// A mark that formats the runs up to its closing one; ruby only starts a
// run of its own.
void ParagraphRuns::setMark(quint64 kind, bool closing)
{
    newRun();
    ParagraphProperty& property = items.last().property;
    switch (kind) {
    case StrongAsterisk:
    case StrongUnderscore:
        property.bold = makeBool(!closing, true);
        break;
    case EmphasisAsterisk:
    case EmphasisUnderscore:
        property.italic = makeBool(!closing, true);
        break;
    case TateChuYoko:
        property.tcy = makeBool(!closing, true);
        break;
    case EmphasisDot:
    case EmphasisDotAngle:
        property.emphasis_mark = closing ? Document::EmphasisMarkType::None : Document::EmphasisMarkType::Dot;
        break;
    case EmphasisSesame:
        property.emphasis_mark = closing ? Document::EmphasisMarkType::None : Document::EmphasisMarkType::Comma;
        break;
    case Strikethrough:
        property.strike = makeBool(!closing, true);
        break;
    default:
        break;
    }
}

void ParagraphRuns::codeSpan(bool closing)
{
    appendParagraphItemWithProperyCopy(items, false);
    ParagraphProperty& property = items.last().property;
    if (!closing) {
        property.gothic = makeBool(true, true);
        property.color = QColor(0, 0, 0);
        property.background_color = QColor(0xEE, 0xEE, 0xEE);
    } else {
        property.gothic = makeBool(false, false);
        property.color = QColor();
        property.background_color = QColor();
    }
}

// A link or an image outside any image. Links inside links add no items;
// an empty link text shows the destination.
void ParagraphRuns::link(const MdSpanItem& span, bool closing)
{
    if (span.is_image) {
        if (!closing)
            startImage(span);
    } else if (!closing) {
        if (link_depth == 0)
            startLink(span.destination);
        ++link_depth;
    } else {
        if (link_depth == 1) {
            if (isParagraphItemEmpty(items.last()) && items.size() >= 2
                && items.at(items.size() - 2).type == Document::ParagraphItemType::HyperLinkStart)
                items.last().text = span.destination;
            endLink(span.destination);
        }
        if (link_depth > 0)
            --link_depth;
    }
}

// Links and images inside an image only count their depth; the outer
// image ends with its own closing.
void ParagraphRuns::linkInsideImage(const MdSpanItem& span, bool closing)
{
    if (span.is_image) {
        if (!closing) {
            ++image_depth;
        } else {
            if (image_depth == 1)
                newRun();
            --image_depth;
        }
    } else if (!closing) {
        ++link_depth;
    } else if (link_depth > 0) {
        --link_depth;
    }
}

// An image item, or a media item for an audio or video file; a relative
// path is found from the manuscript's folder.
void ParagraphRuns::startImage(const MdSpanItem& span)
{
    newRun();
    const bool url = SupportFileType::isUrl(span.destination);
    const QString written = url ? span.destination : UrlRules::percentDecoded(span.destination);
    QString path = written;
    if (!url && QFileInfo(path).isRelative())
        path = QStringLiteral("%1/%2").arg(folder, path);
    if (SupportFileType::isSupportAudioFile(path) || SupportFileType::isSupportVideoFile(path)) {
        items.last().type = Document::ParagraphItemType::Multimedia;
        items.last().media_path = path;
    } else {
        items.last().type = Document::ParagraphItemType::Image;
        items.last().image_path = path;
        items.last().written_path = written;
    }
    items.last().text.clear();
    image_depth = 1;
}

// Plain text, or ruby: one run per base character when the reading has a
// part for each, else the whole base with the whole reading.
void ParagraphRuns::text(const MdSpanItem& span)
{
    if (span.ruby_form == 0) {
        items.last().text.append(span.text);
        return;
    }
    newRun();
    const QStringList parts = span.reading.split(QLatin1Char('|'));
    const QStringList chars = characters(span.text);
    if (parts.size() == chars.size()) {
        for (int k = 0; k < chars.size(); ++k) {
            items.last().ruby = parts.at(k);
            items.last().text = chars.at(k);
            appendParagraphItemWithProperyCopy(items, false);
        }
    } else {
        items.last().ruby = parts.join(QString());
        items.last().text.append(span.text);
    }
}

} // namespace

void MarkdownReader::Private::convertMdSpanToParagraph(const QList<MdSpanItem>& spans,
                                                       QList<ParagraphItem>& result) const
{
    if (spans.isEmpty())
        return;
    ParagraphRuns runs(file_info.absolutePath());
    for (const MdSpanItem& span : spans)
        runs.add(span);
    result.append(runs.take());
}

MarkdownReader::MarkdownReader(QObject* parent)
    : MarkdownReader(ReadingMarkdownFormat(), parent)
{
}

MarkdownReader::MarkdownReader(ReadingMarkdownFormat format, QObject* parent)
    : DocumentReader(parent), d(new Private(this))
{
    d->format = format;
}

MarkdownReader::~MarkdownReader() = default;

bool MarkdownReader::isSupport(const QString& path)
{
    return SupportFileType::contentType(path) == Document::ContentType::Markdown;
}

bool MarkdownReader::setContent(const QString& path, const QString& work_folder)
{
    Q_UNUSED(work_folder)
    return d->setContent(path);
}

bool MarkdownReader::hasFormat()
{
    return false;
}

void MarkdownReader::readParagraph(QList<ParagraphItem>& list)
{
    d->readParagraph(list);
}

bool MarkdownReader::atEnd()
{
    return d->html_reader.atEnd();
}

void MarkdownReader::setReadingMarkdownFormat(ReadingMarkdownFormat format)
{
    d->format = format;
}

void MarkdownReader::setFileInfo(const QString& path)
{
    d->file_info.setFile(path);
}

void MarkdownReader::parseOneline(const QString& line, QList<ParagraphItem>& list)
{
    d->parseOneline(line, list);
}

void MarkdownReader::clearReferenceLink()
{
    d->reference_links.clear();
    d->replace_reference_link = false;
}

void MarkdownReader::convertMdSpanToParagraph(const QList<MdSpanItem>& spans, QList<ParagraphItem>& items) const
{
    d->convertMdSpanToParagraph(spans, items);
}

QList<MdSpanItem> MarkdownReader::parseMdSpan(const QString& text, bool decode_references)
{
    return d->parseMdSpan(text, d->format, decode_references);
}
