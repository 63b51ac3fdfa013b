#include "markdownreader.h"

#include <QColor>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <md4c-html.h>

#include "document/manuscripttext.h"
#include "document/markupscanner.h"
#include "document/supportfiletype.h"
#include "document/textcleaner.h"
#include "document/urlrules.h"
#include "document/workerpool.h"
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

// The manuscript's lines, counted when a place in it is first asked for.
struct SourceLines
{
    const char* source = nullptr;
    quint64 size = 0;
    QVector<quint64> starts;

    // Whether a piece md4c writes is the manuscript's own bytes (text and
    // raw HTML are written from the manuscript itself).
    bool holds(const char* text, quint64 length) const
    {
        return source && text >= source && text + length <= source + size;
    }

    int lineAt(quint64 at)
    {
        if (starts.isEmpty()) {
            starts.append(0);
            for (const char* p = source; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(source + size - p))));)
                starts.append(quint64(++p - source));
        }
        return int(std::upper_bound(starts.constBegin(), starts.constEnd(), at) - starts.constBegin());
    }
};

// Where each piece of md4c's output that is the manuscript's own stands in
// the output and where it came from, to name the manuscript's line of a
// place in the output.
struct SourceTrace
{
    struct Run
    {
        quint64 output;
        quint64 source;
        quint64 size;
    };
    SourceLines* lines = nullptr;
    QVector<Run> runs;

    void add(quint64 output, quint64 from, quint64 size)
    {
        // A piece without a line end on the line where the last run ends is
        // read as that run's end reads: it needs no run of its own, and
        // dense mark-up on long lines takes a run a line, not a piece.
        if (!runs.isEmpty() && !std::memchr(lines->source + from, '\n', size_t(size))) {
            const Run& last = runs.last();
            if (lines->lineAt(last.source + last.size) == lines->lineAt(from))
                return;
        }
        runs.append(Run { output, from, size });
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
        return lines->lineAt(at);
    }
};

// The mark md4c's output gives each picture it holds, md4c's own and the
// manuscript's raw HTML ones: the manuscript's line that names it. The reader
// takes it off before a picture is handed out.
const char kLineAttribute[] = "data-tavu-line";
// How md4c begins and goes on writing a picture of its own.
const char kPictureStart[] = "<img src=\"";
const char kPictureAlt[] = "\" alt=\"";

// The buffer that receives md4c's output: the page's own bytes, written in
// place after whatever the page begins with (base bytes), so the output is
// never copied. Offsets below count from the end of those base bytes.
struct membuffer
{
    QByteArray data;
    int base = 0;
    bool failed = false;
    int task_box = 0;   // 1 after a check box's start, until its ">"
    SourceLines* lines = nullptr;
    SourceTrace* trace = nullptr;  // set only when lines of any place are wanted
    // Where the output holds bytes md4c did not vouch for, as [begin, end)
    // of the output: the manuscript's own raw HTML, and characters that
    // references stood for. The rest, md4c's mark-up and escaped text, is
    // well-formed XML. Set only when wanted.
    QVector<QPair<int, int>>* unvouched = nullptr;
    // The picture md4c is writing the address of, and the line of its first
    // byte that is the manuscript's.
    bool picture_open = false;
    int picture_line = 0;
    int pictures = 0;  // pictures given their line
    // The end of a comment, CDATA section or processing instruction of raw
    // HTML that goes on past the piece that opened it.
    const char* raw_open_end = nullptr;
    // A link md4c is writing: where its start tag began, and how far it is
    // written; a closing tag it took for an address is written as text.
    enum LinkState { NoLink, LinkOpened, TagHref, TagText };
    LinkState link = NoLink;
    quint64 link_start = 0;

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
bool unvouched(bool own, const char* text, quint64 size)
{
    if (own)
        return std::any_of(text, text + size, [](char c) { return c == '<' || c == '>' || c == '&'; });
    return std::any_of(text, text + size, [](char c) {
        const uchar u = uchar(c);
        return u >= 0x80 || (u < 0x20 && c != '\t' && c != '\n' && c != '\r');
    });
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

// A piece of the manuscript's own bytes.
void appendOwn(membuffer& buffer, const char* text, quint64 len)
{
    if (len == 0)
        return;
    if (buffer.trace)
        buffer.trace->add(buffer.size(), quint64(text - buffer.lines->source), len);
    membuf_append(buffer, text, len);
}

void appendLineMark(membuffer& buffer, const char* before, int line)
{
    const QByteArray mark = before + QByteArray(kLineAttribute) + "=\"" + QByteArray::number(line) + '"';
    membuf_append(buffer, mark.constData(), quint64(mark.size()));
    ++buffer.pictures;
}

// Raw HTML of the manuscript: each img tag in it gets its line, right after
// its name, unless the tag lies in a comment, CDATA section or processing
// instruction an earlier piece opened.
void appendRawHtml(membuffer& buffer, const char* text, quint64 len)
{
    quint64 from = 0;
    if (buffer.raw_open_end) {
        const QByteArray piece = QByteArray::fromRawData(text, int(len));
        const int end = piece.indexOf(buffer.raw_open_end);
        if (end < 0) {
            appendOwn(buffer, text, len);
            return;
        }
        from = quint64(end) + std::strlen(buffer.raw_open_end);
        buffer.raw_open_end = nullptr;
        appendOwn(buffer, text, from);
    }
    MarkupScanner scanner(QByteArray::fromRawData(text, int(len)), int(from));
    for (MarkupScanner::Token token; (token = scanner.next()) != MarkupScanner::Token::None;) {
        if (token == MarkupScanner::Token::StartTag && scanner.localNameIs("img")) {
            appendOwn(buffer, text + from, quint64(scanner.nameEnd()) - from);
            appendLineMark(buffer, " ", buffer.lines->lineAt(quint64(text + scanner.begin() - buffer.lines->source)));
            from = quint64(scanner.nameEnd());
        } else if (!scanner.terminated() && token != MarkupScanner::Token::StartTag
                   && token != MarkupScanner::Token::EndTag) {
            buffer.raw_open_end = MarkupScanner::endMarker(token);
        }
    }
    appendOwn(buffer, text + from, len - from);
}

bool isPiece(const char* text, MD_SIZE size, const char* piece, size_t length)
{
    return size == length && std::memcmp(text, piece, length) == 0;
}

// How md4c begins and ends writing a link.
const char kLinkStart[] = "<a href=\"";
const char kLinkStartEnd[] = "\">";
const char kLinkEnd[] = "</a>";

// md4c takes any character after "<" for a scheme's first, so that "</o:p>"
// (a closing tag as Word's pasted HTML writes it) becomes a link to "/o:p".
// A scheme begins with a letter: a link whose address, written by the
// manuscript right after "<", does not is no link, and its "<" and ">" are
// written as the text they are, as "<o:p>" is. True when the piece went.
bool takeClosingTagLink(membuffer& buffer, const char* text, MD_SIZE size, bool own)
{
    switch (buffer.link) {
    case membuffer::NoLink:
        return false;
    case membuffer::LinkOpened: {
        const bool after_angle = own && size > 0 && text > buffer.lines->source && text[-1] == '<';
        buffer.link = membuffer::NoLink;
        const bool letter = (text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z');
        if (!after_angle || letter)
            return false;
        if (buffer.count_only)
            buffer.counted = buffer.link_start;
        else
            buffer.data.truncate(int(buffer.link_start) + buffer.base);
        membuf_append(buffer, "&lt;", 4);
        buffer.link = membuffer::TagHref;
        return true;
    }
    case membuffer::TagHref:
        if (isPiece(text, size, kLinkStartEnd, sizeof(kLinkStartEnd) - 1))
            buffer.link = membuffer::TagText;
        return true;
    case membuffer::TagText:
        if (!isPiece(text, size, kLinkEnd, sizeof(kLinkEnd) - 1))
            return false;
        membuf_append(buffer, "&gt;", 4);
        buffer.link = membuffer::NoLink;
        return true;
    }
    return false;
}

void processOutput(const MD_CHAR* text, MD_SIZE size, void* userdata)
{
    membuffer& buffer = *static_cast<membuffer*>(userdata);
    const quint64 begin = buffer.size();
    const bool own = buffer.lines && buffer.lines->holds(text, size);
    if (takeClosingTagLink(buffer, text, size, own))
        return;
    if (!own && isPiece(text, size, kLinkStart, sizeof(kLinkStart) - 1)) {
        buffer.link = membuffer::LinkOpened;
        buffer.link_start = begin;
    }
    if (own) {
        if (buffer.picture_open && buffer.picture_line == 0)
            buffer.picture_line = buffer.lines->lineAt(quint64(text - buffer.lines->source));
        if (std::memchr(text, '<', size) || (buffer.raw_open_end && std::memchr(text, '>', size)))
            appendRawHtml(buffer, text, size);
        else
            appendOwn(buffer, text, size);
    } else if (isPiece(text, size, kPictureStart, sizeof(kPictureStart) - 1)) {
        buffer.picture_open = true;
        buffer.picture_line = 0;
        membuf_append(buffer, text, size);
    } else if (buffer.picture_open && isPiece(text, size, kPictureAlt, sizeof(kPictureAlt) - 1)) {
        // Where md4c wrote the whole address itself (escapes, references in
        // it), no byte of it tells the line.
        buffer.picture_open = false;
        if (buffer.picture_line > 0)
            appendLineMark(buffer, "\" ", buffer.picture_line);
        else
            membuf_append(buffer, "\"", 1);
        membuf_append(buffer, text + 1, size - 1);
    } else if (isPiece(text, size, kTaskBox, sizeof(kTaskBox) - 1)) {
        membuf_append(buffer, kTaskBoxXml, sizeof(kTaskBoxXml) - 1);
        buffer.task_box = 1;
    } else if (buffer.task_box && isPiece(text, size, " checked", 8)) {
        membuf_append(buffer, " checked=\"checked\"", 18);
    } else if (buffer.task_box && isPiece(text, size, ">", 1)) {
        buffer.task_box = 0;
        membuf_append(buffer, "/>", 2);
    } else {
        buffer.task_box = 0;
        membuf_append(buffer, text, size);
    }
    if (buffer.unvouched && unvouched(own, text, size)) {
        auto& ranges = *buffer.unvouched;
        const int from = int(begin);
        const int to = int(buffer.size());
        if (!ranges.isEmpty() && ranges.last().second >= from)
            ranges.last().second = to;
        else
            ranges.append(qMakePair(from, to));
    }
}

// Whether the elements of md4c's output nest deeper than limit, read as XML
// would read them. A scan that is not XML at all only errs towards deeper.
bool nestsDeeperThan(const QByteArray& xml, int limit)
{
    int depth = 0;
    MarkupScanner scanner(xml);
    for (MarkupScanner::Token token; (token = scanner.next()) != MarkupScanner::Token::None;) {
        if (token == MarkupScanner::Token::EndTag)
            --depth;
        else if (token == MarkupScanner::Token::StartTag && scanner.nameEnd() > scanner.nameBegin()
                 && !scanner.selfClosing() && ++depth > limit)
            return true;
    }
    return false;
}

// What md4c's own mark-up nests past limit, read as nestsDeeperThan reads
// it: the kinds open at the first start tag past it ("lists", "quotations",
// "emphasis"...), in that order. None when raw HTML (a tag in an unvouched
// range) is that tag or open around it: the HTML's own finding tells that.
QStringList markdownNesting(const QByteArray& xml, int limit, const QVector<QPair<int, int>>& unvouched)
{
    enum Kind : quint8 { Other, List, Quotation, Emphasis, Strikethrough, Link, Raw, KindCount };
    const auto kindOf = [&xml](const MarkupScanner& tag) {
        const QByteArray name = xml.mid(tag.nameBegin(), tag.nameEnd() - tag.nameBegin());
        if (name == "ul" || name == "ol" || name == "li")
            return List;
        if (name == "blockquote")
            return Quotation;
        if (name == "em" || name == "strong")
            return Emphasis;
        if (name == "del")
            return Strikethrough;
        if (name == "a")
            return Link;
        return Other;
    };
    const auto raw = [&unvouched](int offset) {
        const auto after = std::upper_bound(unvouched.cbegin(), unvouched.cend(), offset,
                                            [](int at, const QPair<int, int>& range) { return at < range.first; });
        return after != unvouched.cbegin() && offset < (after - 1)->second;
    };
    QVector<quint8> open;
    MarkupScanner scanner(xml);
    for (MarkupScanner::Token token; (token = scanner.next()) != MarkupScanner::Token::None;) {
        if (token == MarkupScanner::Token::EndTag) {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (token != MarkupScanner::Token::StartTag || scanner.nameEnd() <= scanner.nameBegin() || scanner.selfClosing())
            continue;
        open.append(raw(scanner.begin()) ? Raw : kindOf(scanner));
        if (open.size() <= limit)
            continue;
        bool present[KindCount] = {};
        for (const quint8 kind : qAsConst(open))
            present[kind] = true;
        if (present[Raw])
            return QStringList();
        QStringList kinds;
        if (present[List])
            kinds << MarkdownReader::tr("lists");
        if (present[Quotation])
            kinds << MarkdownReader::tr("quotations");
        if (present[Emphasis])
            kinds << MarkdownReader::tr("emphasis");
        if (present[Strikethrough])
            kinds << MarkdownReader::tr("strikethroughs");
        if (present[Link])
            kinds << MarkdownReader::tr("links");
        return kinds;
    }
    return QStringList();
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
    void convertMdSpanToParagraph(const MdSpanList& spans, QList<ParagraphItem>& items) const;
    MdSpanList parseMdSpan(const QString& text, const ReadingMarkdownFormat& switches, bool decode,
                           bool bound_marks = false);
    void reportMarkDepth();

    void updateNodeSpan(QDomNode node);
    void prepareSpans(const QDomElement& body);
    MdSpanList lineSpans(const QString& line);
    void rebuildNodeSpan(QDomNode parent, QDomNode text_node, MdSpanList items);
    void convertMdSpanItemToNode(MdSpanList items, QDomElement holder, QDomDocument* doc) const;
    bool readHtml(const QByteArray& html, const QVector<QPair<int, int>>& unvouched_ranges);
    void reportFindings();
    QString nestingReport(int line, const QString& chapter) const;
    void traceSource(SourceTrace& trace);
    QList<int> pictureLines(const QDomNode& node) const;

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
    RawHtmlSanitizer::StyleReading style_reading;
    SourceLines source_lines;  // of markdown_source
    SourceTrace trace;
    QSet<QString> reported_kinds;
    // What Markdown's own mark-up nests past the bound, when no raw HTML
    // takes part: told as Markdown, not as raw HTML.
    QStringList markdown_nesting;
    int pictures_marked = 0;  // pictures md4c's output gave their line
    // The span parses of the text lines of the body (or run) being read,
    // made on every core when it is read; updateNodeSpan takes them from here,
    // a copy while the line is still to come again.
    struct CachedSpans
    {
        MdSpanList items;
        int uses = 1;  // the times the body holds the line
    };
    QHash<QString, CachedSpans> span_cache;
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
    // The bytes are kept for the whole run (markdown_source below), so are
    // their lines.
    source_lines = SourceLines();
    source_lines.source = source.constData();
    source_lines.size = n;
    membuffer buffer;
    membuf_init(buffer, QByteArray::fromRawData(kHtmlHead, int(sizeof(kHtmlHead) - 1)), n + n / 4 + 64);
    QVector<QPair<int, int>> unvouched_ranges;
    buffer.lines = &source_lines;
    buffer.unvouched = &unvouched_ranges;
    const int result = md_html(source.constData(), MD_SIZE(n), processOutput, &buffer, MD_DIALECT_GITHUB,
                               kRenderFlags);
    // md4c fails only when a block it asks for is refused: the run ends as
    // on any other.
    if (result != 0)
        throw std::bad_alloc();
    membuf_append(buffer, kHtmlTail, sizeof(kHtmlTail) - 1);
    if (buffer.failed)
        return false;
    QByteArray html = std::move(buffer.data);
    // The room left over goes back before the page is read.
    html.squeeze();
    converted_html = html;
    pictures_marked = buffer.pictures;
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
    return readHtml(html, unvouched_ranges);
}

// The one bound on nesting lies here, before any tree is built or walked:
// HTML nested deeper than RawHtmlSanitizer::kMaxDepth is read by the HTML5
// parser, which flattens the levels past it (a Warning names the line).
// HTML the XML parser reads is cleaned in place, so well-formed and valid
// raw HTML comes out as written; other HTML is read as browsers read it.
bool MarkdownReader::Private::readHtml(const QByteArray& html, const QVector<QPair<int, int>>& unvouched_ranges)
{
    sanitizer.reset(new RawHtmlSanitizer);
    sanitizer->setStyleReading(style_reading);
    reported_kinds.clear();
    markdown_nesting.clear();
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
        if (!trace.lines)
            traceSource(trace);
        return trace.lineOf(quint64(qMax(offset - int(sizeof(kHtmlHead) - 1), 0)));
    });
    if (!nestsDeeperThan(html, RawHtmlSanitizer::kMaxDepth)) {
        // Every body the XML parser builds, the whole document's or one
        // run's of a large chapter, is cleaned before a node of it is handed out.
        html_reader.setBodyFilter([this](QDomElement body) {
            sanitizer->sanitize(body);
            reportFindings();
            prepareSpans(body);
        });
        if (html_reader.setContent(html))
            return true;
    }
    html_reader.setBodyFilter(nullptr);
    markdown_nesting = markdownNesting(html, RawHtmlSanitizer::kMaxDepth, unvouched_ranges);
    // The parser's tree of the whole document is kept, the DOM built from
    // it a run at a time as the pages take it, each run cleaned before a
    // node of it is handed out.
    const auto next_run = [this](QDomDocument& doc, int* open_before, int* open_after) {
        if (!sanitizer->nextRun(doc, open_before, open_after))
            return false;
        reportFindings();
        return true;
    };
    if (!sanitizer->beginDocument(html, HtmlReader::runBytes()) || !html_reader.setRunSource(next_run)) {
        emit q->messageReported(Document::ReportLevel::Error,
                                MarkdownReader::tr("Can't read %1: %2.")
                                    .arg(QDir::toNativeSeparators(file_info.filePath()), sanitizer->errorMessage()));
        return false;
    }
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
    // A tree the XML parser read has no lines yet: they are looked for in
    // the bytes it was read from.
    if (std::any_of(findings.cbegin(), findings.cend(), [this](const RawHtmlSanitizer::Finding& f) {
            return f.line == 0 && !reported_kinds.contains(f.kind);
        })) {
        const QPair<int, int> read = html_reader.treeBytes();
        sanitizer->locate(converted_html, read.first, read.second);
        findings = sanitizer->findings();
    }
    const QString chapter = QDir::toNativeSeparators(file_info.filePath());
    for (const RawHtmlSanitizer::Finding& finding : qAsConst(findings)) {
        if (reported_kinds.contains(finding.kind))
            continue;
        reported_kinds.insert(finding.kind);
        if (finding.kind == QLatin1String("depth") && !markdown_nesting.isEmpty())
            emit q->messageReported(Document::ReportLevel::Warning, nestingReport(finding.line, chapter));
        else
            emit q->messageReported(Document::ReportLevel::Warning, RawHtmlSanitizer::reportText(finding, chapter));
    }
}

QString MarkdownReader::Private::nestingReport(int line, const QString& chapter) const
{
    QString kinds = markdown_nesting.first();
    for (int k = 1; k < markdown_nesting.size(); ++k) {
        kinds = (k + 1 < markdown_nesting.size() ? MarkdownReader::tr("%1, %2") : MarkdownReader::tr("%1 and %2"))
                        .arg(kinds, markdown_nesting.at(k));
    }
    const QString what = MarkdownReader::tr("%1 nested too deep for a book (more than %2 levels of HTML); the deeper "
                                            "levels were left out, their text was kept")
                                 .arg(kinds).arg(RawHtmlSanitizer::kMaxDepth);
    if (line > 0)
        return MarkdownReader::tr("Markdown in %1, line %2: %3").arg(chapter, QString::number(line), what);
    return MarkdownReader::tr("Markdown in %1: %2").arg(chapter, what);
}

// md4c is run once more, keeping only where each piece of its output that
// is the manuscript's own came from.
void MarkdownReader::Private::traceSource(SourceTrace& trace)
{
    trace.lines = &source_lines;
    membuffer buffer;
    buffer.count_only = true;
    buffer.lines = &source_lines;
    buffer.trace = &trace;
    md_html(markdown_source.constData(), MD_SIZE(markdown_source.size()), processOutput, &buffer, MD_DIALECT_GITHUB,
            kRenderFlags);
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
    // A heading read in parts breaks the page before its first.
    if (isElement(node, "h1") && format.page_break_before_h1 && list.first().dom_open_before == 0) {
        ParagraphItem page_break;
        page_break.type = Document::ParagraphItemType::Property;
        page_break.property.page_break_before = makeBool(true, true);
        list.insert(0, page_break);
    }
}

// The manuscript's line of each img of the node, in document order, as
// md4c's output marked it; 0 where it is not known (a picture the page's
// own marks made, or an address md4c wrote itself). The mark goes, so it
// never reaches a page.
QList<int> MarkdownReader::Private::pictureLines(const QDomNode& node) const
{
    QList<int> lines;
    if (pictures_marked == 0)
        return lines;
    const QString mark = QLatin1String(kLineAttribute);
    eachNodeOf(node, [&](const QDomNode& current) {
        if (isElement(current, "img")) {
            QDomElement picture = current.toElement();
            lines.append(picture.attribute(mark).toInt());
            picture.removeAttribute(mark);
        }
    });
    return lines;
}

MdSpanList MarkdownReader::Private::parseMdSpan(const QString& text, const ReadingMarkdownFormat& switches,
                                                bool decode, bool bound_marks)
{
    MdSpanList items;
    MdSpanParser parser(switches, entity_table, reference_links, replace_reference_link);
    parser.setDecodeCharacterReferences(decode);
    parser.setBoundMarkDepth(bound_marks);
    parser.parseMdSpan(text, items);
    if (parser.markDepthBounded())
        reportMarkDepth();
    return items;
}

// The file's marks become elements one inside the other, so they nest no
// deeper than the span parser's bound; told once a document.
void MarkdownReader::Private::reportMarkDepth()
{
    const QString kind = QStringLiteral("mark depth");
    if (reported_kinds.contains(kind))
        return;
    reported_kinds.insert(kind);
    emit q->messageReported(Document::ReportLevel::Warning,
                            MarkdownReader::tr("Markdown in %1: marks nested too deep for a book (more than %2 "
                                               "levels in one line); the deeper marks were kept as text, as written")
                                    .arg(QDir::toNativeSeparators(file_info.filePath()))
                                    .arg(MdSpanParser::maxMarkDepth));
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
        MdSpanList* spans;
        bool cacheable;
        bool bounded;
    };
    std::vector<Job> jobs;
    bool repeated = false;  // a line the body holds more than once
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
                    if (format.keep_whitespace && isPlainSpanText(line))
                        continue;
                    const auto known = span_cache.find(line);
                    if (known != span_cache.end()) {
                        ++known->uses;
                        repeated = true;
                        continue;
                    }
                    const auto entry = span_cache.insert(line, CachedSpans());
                    jobs.push_back(Job { &entry.key(), &entry.value().items, false, false });
                    characters += line.size();
                }
            } else if (holdsSpanText(child)) {
                stack.append(child);
            }
        }
    }
    if (jobs.empty() || (jobs.size() < 2 && !repeated)) {
        span_cache.clear();
        return;
    }

    // The run's threads outlive the body, so a chapter read in many runs
    // does not start threads for each; this thread parses too.
    WorkerPool& pool = WorkerPool::current();
    const int count = int(jobs.size());
    const int batch = qMax(1, count / (4 * pool.width()));
    pool.forEach((count + batch - 1) / batch, [this, &jobs, batch, count](int task) {
        for (int k = task * batch; k < qMin(count, (task + 1) * batch); ++k) {
            Job& job = jobs[size_t(k)];
            QHash<QString, MdSpanItem> found;
            MdSpanParser parser(format, entity_table, found, false);
            parser.setDecodeCharacterReferences(false);
            parser.setBoundMarkDepth(true);
            parser.parseMdSpan(*job.line, *job.spans);
            job.cacheable = found.isEmpty();
            job.bounded = parser.markDepthBounded();
        }
    });
    // A line that defines a reference is parsed again in its turn, which
    // records the definition.
    for (const Job& job : jobs) {
        if (job.bounded)
            reportMarkDepth();
        if (!job.cacheable)
            span_cache.remove(QString(*job.line));
    }
}

// A cached parse is copied while its line is still to come again, and
// taken from the cache at the line's last use, so a line held once has its
// items held once, and a line the body repeats is parsed once.
MdSpanList MarkdownReader::Private::lineSpans(const QString& line)
{
    if (!replace_reference_link) {
        const auto cached = span_cache.find(line);
        if (cached != span_cache.end()) {
            if (--cached->uses > 0)
                return cached->items;
            MdSpanList items = std::move(cached->items);
            span_cache.erase(cached);
            return items;
        }
    }
    return parseMdSpan(line, format, false, true);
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
        MdWork::count();
        const bool line_node = isElement(node, "p") || isElement(node, "span");
        QString data;
        if (spanText(child, data)) {
            const QStringList lines = data.split(QLatin1Char('\n'));
            // md4c ends a hard break's "br" with a line end; that line end is
            // not a second break.
            const bool after_br = isElement(child.previousSibling(), "br");
            MdSpanList items;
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
                MdSpanList line_items = lineSpans(lines.at(l));
                for (const MdSpanItem& item : qAsConst(line_items)) {
                    if (item.kind != Text || item.ruby_form != 0)
                        plain = false;
                }
                items.append(std::move(line_items));
            }
            if (plain) {
                // Nothing but text: leave the node alone when it reads the same.
                QString joined;
                for (const MdSpanItem& item : qAsConst(items))
                    joined.append(item.text);
                if (joined == data)
                    continue;
            }
            rebuildNodeSpan(node, child, std::move(items));
            node.removeChild(child);
        } else if (child.isText() && !child.isCDATASection()) {
            continue;  // blank
        } else if (holdsSpanText(child)) {
            stack.append(Step { child, child.lastChild() });
        }
    }
}

void MarkdownReader::Private::rebuildNodeSpan(QDomNode parent, QDomNode text_node, MdSpanList items)
{
    QDomDocument* doc = html_reader.document();
    QDomElement holder = doc->createElement(QStringLiteral("body"));
    convertMdSpanItemToNode(std::move(items), holder, doc);
    QDomNode after = text_node;
    for (QDomNode block = holder.firstChild(); !block.isNull(); block = block.nextSibling()) {
        if (!block.isElement())
            continue;
        QDomNode child = block.firstChild();
        while (!child.isNull()) {
            MdWork::count();
            QDomNode next = child.nextSibling();
            after = parent.insertAfter(child, after);
            child = next;
        }
    }
}

// Each item is taken from the list as its nodes are made: a dense line's
// items and its nodes are not held in full at once.
void MarkdownReader::Private::convertMdSpanItemToNode(MdSpanList items, QDomElement holder, QDomDocument* doc) const
{
    if (items.isEmpty())
        return;
    // The nodes made are held by the page until it is written. Text nodes
    // and the spans of a class are copies of one made first: a copy shares
    // its node name, and its attribute's, where each node made anew holds
    // names of its own (a dense line makes hundreds of thousands).
    const auto element = [doc](const QString& tag) {
        MdWork::hold();
        return doc->createElement(tag);
    };
    const QDomText blank_text = doc->createTextNode(QString());
    const auto textNode = [&blank_text](const QString& text) {
        MdWork::hold();
        QDomText made = blank_text.cloneNode(false).toText();
        made.setData(text);
        return made;
    };
    QHash<QString, QDomElement> span_of_class;
    QVector<QDomElement> stack;
    stack.append(element(QStringLiteral("p")));
    holder.appendChild(stack.last());
    auto push = [&stack, &element](const QString& tag) -> QDomElement {
        MdWork::count();
        QDomElement made = element(tag);
        stack.last().appendChild(made);
        stack.append(made);
        return made;
    };
    auto pushSpan = [&stack, &span_of_class, doc](const QString& css_class) {
        MdWork::count();
        MdWork::hold();
        QDomElement& first = span_of_class[css_class];
        if (first.isNull()) {
            first = doc->createElement(QStringLiteral("span"));
            first.setAttribute(QStringLiteral("class"), css_class);
        }
        QDomElement made = first.cloneNode(false).toElement();
        stack.last().appendChild(made);
        stack.append(made);
    };
    while (!items.isEmpty()) {
        const MdSpanItem item = items.takeFirst();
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
                    QDomElement rt = element(QStringLiteral("rt"));
                    if (!reading.isEmpty())
                        rt.appendChild(textNode(reading));
                    top.appendChild(rt);
                };
                if (item.ruby_form == 3 && chars.size() >= 2 && parts.size() == chars.size()) {
                    for (int k = 0; k < chars.size(); ++k) {
                        top.appendChild(textNode(chars.at(k)));
                        appendRt(parts.at(k));
                    }
                } else {
                    if (!item.text.isEmpty())
                        top.appendChild(textNode(item.text));
                    appendRt(item.ruby_form == 3 ? parts.join(QString()) : item.reading);
                }
            } else if (!item.text.isEmpty()) {
                MdWork::count();
                top.appendChild(textNode(item.text));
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
        // No input of either program reaches the two link kinds: both read
        // a file with the span parser's links off, md4c having made its
        // links already. A reader given other switches still has them made.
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
            top.appendChild(element(QStringLiteral("br")));
            top.appendChild(textNode(QStringLiteral("\n")));
            break;
        case ParagraphBreak:
            if (top.hasChildNodes()) {
                stack.removeLast();
                holder.appendChild(textNode(QStringLiteral("\n")));
                stack.append(element(QStringLiteral("p")));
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

    MdSpanList spans = parseMdSpan(line, format, true);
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

void MarkdownReader::Private::convertMdSpanToParagraph(const MdSpanList& spans,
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

void MarkdownReader::setStyleReading(const RawHtmlSanitizer::StyleReading& reading)
{
    d->style_reading = reading;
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

void MarkdownReader::convertMdSpanToParagraph(const MdSpanList& spans, QList<ParagraphItem>& items) const
{
    d->convertMdSpanToParagraph(spans, items);
}

MdSpanList MarkdownReader::parseMdSpan(const QString& text, bool decode_references)
{
    return d->parseMdSpan(text, d->format, decode_references);
}
