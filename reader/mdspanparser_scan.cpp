// The scan of the span parser: one left-to-right pass over a text with a
// stack of open marks. Each character is offered to the constructs in a fixed
// order (code spans, link definitions, links, autolinks, parenthesis groups,
// emphasis-like marks, ruby) and otherwise becomes text. A mark that cannot
// be closed is rolled back: what was made since its opener is dropped, the
// opener's position is marked as tried for that kind, and the scan goes back.
#include "reader/mdspanparser.h"

#include <QVector>

#include "document/urlrules.h"

using namespace MdSpanKind;

namespace {

const QChar kReplacement(0xFFFD);
const QChar kAngleOpen(0x300A);   // 《
const QChar kAngleClose(0x300B);  // 》

bool isLetter(QChar c) { return c.isLetter(); }
bool isDigit(QChar c) { return (c.unicode() >= '0' && c.unicode() <= '9') || c.isDigit(); }

// An open mark on the stack.
struct TagEntry
{
    quint64 kind = 0;
    int position = -1;
    int length = 0;          // mark characters the opener used
    int run = 0;             // length of the delimiter run it stood in
    bool both_flanking = false;
};

// The ruby machine: bar forms "|base《reading》" and "|base(reading)", curly
// form "{base|reading}".
struct MdRubyData
{
    enum State { Outside = 0, BarBase = 1, BarReading = 2, CurlyBase = 3, CurlyReading = 4 };
    enum Form { Bar = 1, Curly = 3 };

    int state = Outside;
    int form = 0;
    QChar close_char;
    int start = -1;
};

enum class RubyAction { NotRuby, Opener, Base, Separator, Reading, Closer, Abort };

// The stack of open marks, with, for each kind bit, the entries that hold
// it from the bottom up: which open mark of a kind lies nearest the top is
// then known at once, not by walking down a stack that may be deep.
class TagStack
{
public:
    static const int kBits = 15;  // TateChuYoko .. AutoLink

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return m_entries.size(); }
    // The marks open: an entry of a run of three holds two.
    int marks() const { return m_marks; }
    const TagEntry& at(int k) const
    {
        MdWork::count();
        return m_entries.at(k);
    }
    const TagEntry& last() const { return at(m_entries.size() - 1); }

    void push(const TagEntry& entry)
    {
        MdWork::count();
        const int index = m_entries.size();
        m_entries.append(entry);
        eachBit(entry.kind, [this, index](int bit) {
            m_with_bit[bit].append(index);
            ++m_marks;
        });
    }
    void pop()
    {
        MdWork::count();
        eachBit(m_entries.last().kind, [this](int bit) {
            m_with_bit[bit].removeLast();
            --m_marks;
        });
        m_entries.removeLast();
    }
    // The top entry gives up the bits of kind it holds, and stays.
    void dropFromTop(quint64 kind)
    {
        MdWork::count();
        TagEntry& top = m_entries.last();
        eachBit(top.kind & kind, [this](int bit) {
            m_with_bit[bit].removeLast();
            --m_marks;
        });
        top.kind &= ~kind;
    }
    void resize(int size)
    {
        while (m_entries.size() > size)
            pop();
    }
    // The index of the entry nearest the top that holds any bit of kind
    // below index before, or -1.
    int nearestWith(quint64 kind, int before) const
    {
        int found = -1;
        eachBit(kind, [&](int bit) {
            const QVector<int>& with = m_with_bit[bit];
            for (int k = with.size() - 1; k >= 0; --k) {
                MdWork::count();
                if (with.at(k) < before) {
                    found = qMax(found, with.at(k));
                    break;
                }
            }
        });
        return found;
    }

private:
    template <typename Visit>
    static void eachBit(quint64 kind, Visit visit)
    {
        for (int bit = 0; bit < kBits; ++bit) {
            if (kind & (quint64(1) << bit))
                visit(bit);
        }
    }

    QVector<TagEntry> m_entries;
    QVector<int> m_with_bit[kBits];
    int m_marks = 0;
};

// What the scan keeps per position of its text, and the character classes.
struct Positions
{
    Positions(const QString& t, int s, bool escapes) : text(t), start(s), n(t.size()), backslash_escape(escapes) {}

    const QString& text;
    const int start;
    const int n;
    const bool backslash_escape;
    // Per-position state, indexed from start and grown as the scan advances.
    QVector<quint64> tried;
    QVector<quint8> escape;
    QVector<int> non_space_at;
    QVector<quint8> line_text_at;
    TagStack stack;
    quint64 dummy_tried = 0;
    quint8 dummy_escape = 0;
    int high = -1;  // highest position whose state may be set
    // The last delimiter run measured: runs are asked for at each of their
    // characters, and measuring them anew each time would be quadratic.
    QChar run_mark;
    int run_first = -1;
    int run_last = -1;

    void ensure(int i)
    {
        const int k = i - start;
        if (k < tried.size())
            return;
        const int size = qMax(k + 16, tried.size() * 2);
        tried.resize(size);
        escape.resize(size);
        non_space_at.resize(size);
        line_text_at.resize(size);
    }
    bool inside(int i) const { return i >= start && i < n; }
    quint64& triedAt(int i)
    {
        if (!inside(i)) {
            dummy_tried = 0;
            return dummy_tried;
        }
        ensure(i);
        high = qMax(high, i);
        return tried[i - start];
    }
    quint8& escapeAt(int i)
    {
        if (!inside(i)) {
            dummy_escape = MdSpanParser::Normal;
            return dummy_escape;
        }
        ensure(i);
        high = qMax(high, i);
        return escape[i - start];
    }
    void clearAfter(int i)
    {
        const int end = qMin(high - start, tried.size() - 1);
        for (int k = qMax(i + 1 - start, 0); k <= end; ++k) {
            MdWork::count();
            tried[k] = 0;
            escape[k] = MdSpanParser::Normal;
        }
        high = qMin(high, i);
    }
    QChar charAt(int i) const { return (i < 0 || i >= n) ? QChar(0) : text.at(i); }

    // The class of a character: itself, or U+FFFD for an escaping backslash and
    // the punctuation it escapes.
    QChar cls(int i)
    {
        if (i < 0 || i >= n)
            return QChar(0);
        const QChar c = text.at(i);
        if (!backslash_escape || i < start)
            return c;
        quint8& state = escapeAt(i);
        if (MdSpanParser::isAsciiPunctuation(c) && i - 1 >= start && text.at(i - 1) == QLatin1Char('\\')
            && escapeAt(i - 1) == MdSpanParser::Escaping) {
            state = MdSpanParser::Escaped;
            return kReplacement;
        }
        if (c == QLatin1Char('\\') && MdSpanParser::isAsciiPunctuation(charAt(i + 1))) {
            if (state == MdSpanParser::Escaped)
                return c;
            state = MdSpanParser::Escaping;
            return kReplacement;
        }
        return c;
    }

    // The run of mark characters (by class) that contains i.
    void runAround(int i, QChar mark, int& run_start, int& run_end)
    {
        if (mark == run_mark && i >= run_first && i < run_last) {
            run_start = run_first;
            run_end = run_last;
            return;
        }
        run_start = i;
        while (run_start - 1 >= start && cls(run_start - 1) == mark)
            --run_start;
        run_end = i;
        while (run_end < n && cls(run_end) == mark)
            ++run_end;
        run_mark = mark;
        run_first = run_start;
        run_last = run_end;
    }
    int runFrom(int i, QChar mark)
    {
        int run_start, run_end;
        runAround(i, mark, run_start, run_end);
        return run_end - i;
    }
};

}

class MdSpanParser::SpanScan
{
public:
    SpanScan(MdSpanParser& parser, const QString& text, int start, MdSpanList& items, QChar terminator,
             bool parent_is_image, int depth, int marks_outside, bool* terminated);

    // Scans the text; returns the index of the last character examined.
    int run();

private:
    // What the scan does after a character.
    enum class Flow {
        After,      // go on with the next character
        Abandon,    // undo the innermost open mark (or, with none, leave a nested parse)
        Reexamine,  // look at the same character again
        Finish,     // stop: the items are final
        Terminate,  // a nested parse met its terminator
    };

    // The character being examined, as the constructs see it.
    struct Char {
        QChar c;                   // its class: itself, or U+FFFD for an escape
        QChar c1, c2, c3, c4;      // the classes of the next four
        QChar raw;                 // as written
        QChar ch;                  // what text receives: raw, or a decoded reference
        QChar ch2;                 // the second unit of a decoded reference
        quint64 top = 0;           // the innermost open construct
        bool drop = false;         // an escaping backslash, which leaves no text
        bool decoded = false;      // a character reference starts here
        bool reading_open = false; // a ruby reading is open: nothing else opens
    };

    // The stack of open marks and the items made.
    quint64 top() const { return s.stack.isEmpty() ? 0 : s.stack.last().kind; }
    int addMarker(quint64 kind, int position);
    int openMarker(quint64 kind, int position, int length, int run, bool both);
    void closeOnStack(quint64 kind);
    void addCloser(quint64 kind, int position, const MdSpanItem* from);
    bool containPrecendOpenTagStack(quint64 wanted) const;
    bool compositeTagStackCheck(quint64 b, quint64 c) const;
    int lastLinkOpener() const;
    bool roomForConstruct(int i) const;
    int rollback();

    // One character, construct by construct.
    Flow step(int& i);
    bool examine(int i, Char& x);
    Flow appendAsText(int i, const Char& x);
    Flow stepInCodeSpan(int i, const Char& x);
    bool tryCodeSpanOpener(int i, const Char& x);
    bool stepLinkDefinition(int& i, const Char& x, Flow& flow);
    Flow linkDefinitionCompleted(int& i, const Char& x);
    bool stepLink(int& i, const Char& x, Flow& flow);
    Flow linkOpened(int& i);
    Flow linkCompleted(int i);
    Flow linkAbandoned(int& i, const Char& x);
    bool stepAutoLink(int i, const Char& x, Flow& flow);
    bool stepGroup(int& i, const Char& x, Flow& flow);
    bool stepMarks(int i, const Char& x, Flow& flow);
    bool tryMark(int i, QChar mark, bool reading_open, Flow& flow);
    bool closeEmTagCheck(QChar p, QChar next, int run_start, int run, bool strict) const;
    bool openEmTagCheck(QChar p, QChar next, bool strict) const;
    bool tryStrikethrough(int i, const Char& x, Flow& flow);
    bool tryAngleMarks(int i, const Char& x, Flow& flow);
    RubyAction rubyTagCheck(int i, const Char& x);
    bool stepRuby(int i, const Char& x, Flow& flow);

    MdSpanParser& parser;
    const QString& text;
    const int start;
    const int n;
    MdSpanList& items;
    const QChar terminator;      // 0 at the top, "]" in a link text, ")" in a group
    const bool parent_is_image;
    const int depth;             // nesting of link texts and groups
    const int marks_outside;     // marks open around this nested parse
    bool* terminated;
    Positions s;

    int leading_spaces = 0;      // blanks at the very start of the text
    int non_space = 0;           // non-blank characters since the last blank line
    bool line_has_text = false;
    int skip = 0;                // characters of the current mark still to pass over
    int last_opener_end = -1;
    int last_examined;
    MdLinkData link;
    MdLinkData definition;
    MdAutoLinkData autolink;
    MdRubyData ruby;
};

MdSpanParser::SpanScan::SpanScan(MdSpanParser& parser, const QString& text, int start, MdSpanList& items,
                                 QChar terminator, bool parent_is_image, int depth, int marks_outside,
                                 bool* terminated)
    : parser(parser), text(text), start(start), n(text.size()), items(items), terminator(terminator),
      parent_is_image(parent_is_image), depth(depth), marks_outside(marks_outside),
      terminated(terminated),
      s(text, start, parser.m_format.backslash_escape), last_examined(start - 1)
{
    // Setting up a nested parse costs about as much as scanning a few dozen
    // characters; count it, so that endless retries of nested parses end.
    if (depth > 0)
        parser.m_work += 32;
    if (terminated)
        *terminated = false;
    if (items.isEmpty())
        items.append(MdSpanItem());
    for (int k = start; k < n && isWhitespace(text.at(k)); ++k)
        ++leading_spaces;
}

int MdSpanParser::SpanScan::run()
{
    int i = start;
    while (i < n) {
        last_examined = qMax(last_examined, i);
        ++parser.m_work;
        MdWork::count();
        if (parser.m_work > parser.m_budget)
            parser.m_exhausted = true;
        if (parser.m_work > 4 * parser.m_budget + 1024) {
            // Safety net: whatever is left is text.
            if (items.last().kind != Text)
                items.append(MdSpanItem());
            items.last().text.append(text.midRef(i));
            last_examined = n - 1;
            break;
        }
        const Flow flow = step(i);
        last_examined = qMax(last_examined, i);
        if (flow == Flow::Reexamine) {
            skip = 0;
            non_space = s.non_space_at[i - start];
            line_has_text = s.line_text_at[i - start] != 0;
            continue;
        }
        if (flow == Flow::Finish)
            break;
        if (flow == Flow::Terminate) {
            if (terminated)
                *terminated = true;
            last_examined = i;
            break;
        }
        if (flow == Flow::Abandon && s.stack.isEmpty() && !terminator.isNull()) {
            // Nothing to undo: a nested parse ends here.
            last_examined = i;
            break;
        }
        if (flow == Flow::Abandon) {
            if (!s.stack.isEmpty()) {
                i = rollback();
                last_examined = i - 1;
                continue;
            }
            // Nothing to undo at the top level: the character stays text.
            if (items.last().kind != Text)
                items.append(MdSpanItem());
            items.last().text.append(text.at(i));
        }
        if (!s.stack.isEmpty()) {
            const bool repeated = items.size() >= 2 && items.last().kind == items.at(items.size() - 2).kind
                && items.last().text.isEmpty();
            if (repeated || i >= n - 1) {
                i = rollback();
                last_examined = i - 1;
                continue;
            }
        }
        ++i;
    }
    return last_examined;
}

// ---- the stack and the items ----

// A marker reuses an empty text item, and is followed by a new one.
int MdSpanParser::SpanScan::addMarker(quint64 kind, int position)
{
    MdSpanItem& last = items.last();
    if (!(last.kind == Text && last.text.isEmpty() && last.reading.isEmpty() && last.ruby_form == 0))
        items.append(MdSpanItem());
    items.last() = MdSpanItem();
    items.last().kind = kind;
    items.last().position = position;
    items.append(MdSpanItem());
    return items.size() - 2;
}

int MdSpanParser::SpanScan::openMarker(quint64 kind, int position, int length, int run, bool both)
{
    const int index = addMarker(kind, position);
    TagEntry entry;
    entry.kind = kind;
    entry.position = position;
    entry.length = length;
    entry.run = run;
    entry.both_flanking = both;
    s.stack.push(entry);
    parser.m_deepest = qMax(parser.m_deepest, marks_outside + s.stack.marks());
    return index;
}

void MdSpanParser::SpanScan::closeOnStack(quint64 e)
{
    if (s.stack.isEmpty())
        return;
    const quint64 d = s.stack.last().kind;
    if (d & ~e) {
        s.stack.dropFromTop(e);
    } else if (d == e) {
        s.stack.pop();
    } else {
        while (!s.stack.isEmpty() && (s.stack.last().kind & e)) {
            const quint64 k = s.stack.last().kind;
            s.stack.pop();
            e &= ~k;
        }
    }
}

void MdSpanParser::SpanScan::addCloser(quint64 kind, int position, const MdSpanItem* from)
{
    const int index = addMarker(kind | Closing, position);
    if (from) {
        items[index].destination = from->destination;
        items[index].title = from->title;
        items[index].label = from->label;
        items[index].link_form = from->link_form;
        items[index].is_image = from->is_image;
        items[index].is_email = from->is_email;
    }
    closeOnStack(kind);
}

// Walking down from the top: is an opener of `wanted` still open? Each
// entry passed takes its bits from what is wanted, so only the entries that
// hold a wanted bit matter, found by their bits: at most one step a bit.
bool MdSpanParser::SpanScan::containPrecendOpenTagStack(quint64 wanted) const
{
    quint64 left = wanted;
    int below = s.stack.size();
    while (left) {
        below = s.stack.nearestWith(left, below);
        if (below < 0)
            return false;
        if (s.stack.at(below).kind == left)
            return true;
        left &= ~s.stack.at(below).kind;
    }
    return false;
}

// Can a run of three close a top made of separate parts b and c? Only when
// those two are the top entries: the closer pops exactly them, so each half
// of it meets its own opener.
bool MdSpanParser::SpanScan::compositeTagStackCheck(quint64 b, quint64 c) const
{
    const int size = s.stack.size();
    if (size < 2)
        return false;
    const quint64 upper = s.stack.at(size - 1).kind;
    const quint64 lower = s.stack.at(size - 2).kind;
    return (upper == b && lower == c) || (upper == c && lower == b);
}

// Whether a ruby, link or code span may open at i: these stay text as
// written when the marks around them fill the bound, where they stand. The
// refusal is remembered until a rollback scans its place again.
bool MdSpanParser::SpanScan::roomForConstruct(int i) const
{
    if (!parser.m_bound_marks || marks_outside + s.stack.marks() < maxMarkDepth)
        return true;
    parser.m_refused.append(i);
    return false;
}

int MdSpanParser::SpanScan::lastLinkOpener() const
{
    if (!items.isEmpty() && items.last().kind == Link)
        return items.size() - 1;
    return -1;
}

// Undoes the innermost open mark (all of them once the work allowance is
// spent) and returns the position to scan again from.
int MdSpanParser::SpanScan::rollback()
{
    const int target_index = parser.m_exhausted ? 0 : s.stack.size() - 1;
    const TagEntry target = s.stack.at(target_index);
    quint64 opener_kind = target.kind;
    while (!items.isEmpty()) {
        const MdSpanItem item = items.takeLast();
        if (item.kind != Text && !isClosing(item.kind) && item.position == target.position) {
            opener_kind |= item.kind;
            break;
        }
    }
    s.triedAt(target.position) |= opener_kind;
    s.stack.resize(target_index);
    // What the bound refused after the opener is scanned again.
    while (!parser.m_refused.isEmpty() && parser.m_refused.last() > target.position)
        parser.m_refused.removeLast();
    if (items.isEmpty() || items.last().kind != Text)
        items.append(MdSpanItem());
    s.clearAfter(target.position);
    last_opener_end = s.stack.isEmpty() ? -1 : s.stack.last().position + s.stack.last().length - 1;
    skip = 0;
    s.ensure(target.position);
    non_space = s.non_space_at[target.position - start];
    line_has_text = s.line_text_at[target.position - start] != 0;
    return target.position;
}

// ---- one character ----

MdSpanParser::SpanScan::Flow MdSpanParser::SpanScan::step(int& i)
{
    Char x;
    if (!examine(i, x))
        return Flow::After;

    // Inside a code span only its closing run counts.
    if (x.top == CodeSpan)
        return stepInCodeSpan(i, x);

    x.reading_open = x.top == Ruby && (ruby.state == MdRubyData::BarReading || ruby.state == MdRubyData::CurlyReading);
    Flow flow = Flow::After;
    if (tryCodeSpanOpener(i, x))
        return Flow::After;
    if (stepLinkDefinition(i, x, flow) || stepLink(i, x, flow) || stepAutoLink(i, x, flow) || stepGroup(i, x, flow)
        || stepMarks(i, x, flow) || stepRuby(i, x, flow))
        return flow;
    return appendAsText(i, x);
}

// Reads the character at i with its neighbours and keeps the per-position
// state; false while the rest of a mark or reference is passed over.
bool MdSpanParser::SpanScan::examine(int i, Char& x)
{
    if (ruby.start >= i) {
        // The scan went back before the ruby began.
        ruby.state = MdRubyData::Outside;
        ruby.start = -1;
    }
    s.ensure(i + 6);
    s.non_space_at[i - start] = non_space;
    s.line_text_at[i - start] = line_has_text ? 1 : 0;
    s.cls(i - 1);
    x.c = s.cls(i);
    x.c1 = s.cls(i + 1);
    x.c2 = s.cls(i + 2);
    x.c3 = s.cls(i + 3);
    x.c4 = s.cls(i + 4);
    x.raw = text.at(i);
    x.ch = x.raw;
    x.top = top();
    const bool skipping = skip > 0;

    if (x.c == kReplacement && x.raw != kReplacement) {
        if (x.top == CodeSpan || x.top == AutoLink)
            x.c = x.raw;
        else if (s.escapeAt(i) == Escaping)
            x.drop = true;
    }
    int reference_length = 0;
    if (!skipping && parser.m_decode_references && x.top != CodeSpan
        && (x.c == QLatin1Char('&') || (x.top == AutoLink && x.raw == QLatin1Char('&')))) {
        QChar first, second;
        parser.convertEntity(text, i, first, second, reference_length);
        if (reference_length > 0) {
            x.decoded = true;
            x.ch = first;
            x.ch2 = second;
            // What follows the character is what follows its reference: a
            // definition's address ending in one still ends with the text.
            const int after = i + reference_length;
            s.ensure(after + 4);
            x.c1 = s.cls(after);
            x.c2 = s.cls(after + 1);
            x.c3 = s.cls(after + 2);
            x.c4 = s.cls(after + 3);
        }
    }
    if (!isWhitespace(x.raw)) {
        ++non_space;
        line_has_text = true;
    } else if (x.raw == QLatin1Char('\r') || (x.raw == QLatin1Char('\n') && s.charAt(i - 1) != QLatin1Char('\r'))) {
        if (!line_has_text)
            non_space = 0;
        line_has_text = false;
    }
    if (skipping) {
        --skip;
        return false;
    }
    if (x.decoded)
        skip = reference_length - 1;
    return true;
}

MdSpanParser::SpanScan::Flow MdSpanParser::SpanScan::appendAsText(int i, const Char& x)
{
    if (x.drop)
        return Flow::After;
    if (items.last().kind != Text)
        items.append(MdSpanItem());
    if (x.decoded) {
        items.last().text.append(x.ch);
        if (!x.ch2.isNull())
            items.last().text.append(x.ch2);
        return Flow::After;
    }
    bool hard = false;
    // A group's text continues the line it stands in, so its blanks count.
    const quint64 first_before = terminator == QLatin1Char(')') ? quint64(Group) : quint64(ParagraphBreak);
    const quint64 before = items.size() >= 2 ? items.at(items.size() - 2).kind : first_before;
    parser.appendText(items.last().text, x.ch, hard, before);
    if (checkNewParagraph(items.last().text)) {
        if (!s.stack.isEmpty())
            return Flow::Abandon;  // marks never span a blank line
        QString& last_text = items.last().text;
        bool only_line_ends = true;
        for (const QChar c : qAsConst(last_text))
            only_line_ends = only_line_ends && isLineEnd(c);
        // One break for a run of blank lines.
        if (!(items.size() >= 2 && before == ParagraphBreak && only_line_ends)) {
            while (!last_text.isEmpty() && isLineEnd(last_text.back()))
                last_text.chop(1);
            addMarker(ParagraphBreak, i);
        }
    } else if (hard && x.top != CodeSpan) {
        addMarker(LineBreak, i);
    }
    return Flow::After;
}

MdSpanParser::SpanScan::Flow MdSpanParser::SpanScan::stepInCodeSpan(int i, const Char& x)
{
    if (isLineEnd(x.raw)) {
        if (items.last().kind != Text)
            items.append(MdSpanItem());
        items.last().text.append(QLatin1Char(' '));
        return Flow::After;
    }
    if (x.raw == QLatin1Char('`') && s.charAt(i - 1) != QLatin1Char('`')) {
        int k = i;
        while (k < n && text.at(k) == QLatin1Char('`'))
            ++k;
        const int run = k - i;
        if (run == s.stack.last().length) {
            QString& code = items.last().text;
            if (code.size() >= 3 && isWhitespace(code.front()) && isWhitespace(code.back())) {
                code.chop(1);
                code.remove(0, 1);
            }
            addCloser(CodeSpan, i, nullptr);
            skip = run - 1;
            return Flow::After;
        }
    }
    return appendAsText(i, x);
}

bool MdSpanParser::SpanScan::tryCodeSpanOpener(int i, const Char& x)
{
    if (x.c != QLatin1Char('`'))
        return false;
    if (parser.m_format.code_span && x.top != AutoLink && x.top != Link && !x.reading_open
        && !(s.triedAt(i) & CodeSpan) && !parser.m_exhausted) {
        if (roomForConstruct(i)) {
            const int run = s.runFrom(i, QLatin1Char('`'));
            openMarker(CodeSpan, i, run, run, false);
            skip = run - 1;
            return true;
        }
        s.triedAt(i) |= CodeSpan;  // the whole run stays text
    }
    if ((s.triedAt(i) & CodeSpan) && x.c1 == QLatin1Char('`'))
        s.triedAt(i + 1) |= CodeSpan;
    return false;
}

// ---- link reference definitions ----

bool MdSpanParser::SpanScan::stepLinkDefinition(int& i, const Char& x, Flow& flow)
{
    // With links off the machines never open; skip asking them.
    const bool got = parser.m_format.links
        && parser.linkDefinitionTagCheck(x.c, x.c1, x.c2, x.c3, x.c4, x.raw, i, x.top,
                                         s.triedAt(i) & LinkDefinition, definition, terminator, leading_spaces,
                                         non_space, EscapeState(s.escapeAt(i)));
    if (got && definition.result == MdMachine::Opened && (parser.m_exhausted || !roomForConstruct(i))) {
        definition.state = MdLinkData::DefinitionIdle;
        return false;
    }
    if (!got || x.reading_open)
        return false;

    s.triedAt(i) |= LinkDefinition;
    switch (definition.result) {
    case MdMachine::NoEvent:
        if (items.last().kind == LinkDefinition) {
            MdSpanItem& item = items.last();
            QString* part = nullptr;
            if (definition.state == MdLinkData::InDefinitionLabel)
                part = &item.label;
            else if (definition.state == MdLinkData::InDefinitionDestination)
                part = &item.destination;
            else if (definition.state == MdLinkData::InDefinitionTitle)
                part = &item.title;
            if (part) {
                part->append(x.ch);
                if (!x.ch2.isNull())
                    part->append(x.ch2);
            }
        }
        flow = Flow::After;
        break;
    case MdMachine::Opened:
        openMarker(LinkDefinition, i, 1, 1, false);
        items.removeLast();
        flow = Flow::After;
        break;
    case MdMachine::Completed:
        flow = linkDefinitionCompleted(i, x);
        break;
    case MdMachine::Markup:
        flow = Flow::After;
        break;
    default:
        flow = Flow::Abandon;
        break;
    }
    return true;
}

MdSpanParser::SpanScan::Flow MdSpanParser::SpanScan::linkDefinitionCompleted(int& i, const Char& x)
{
    if (items.last().kind != LinkDefinition || items.last().label.trimmed().isEmpty())
        return Flow::Abandon;
    MdSpanItem& item = items.last();
    item.link_form = MdLinkData::Definition;
    if (definition.state == MdLinkData::InDefinitionDestination) {
        item.destination.append(x.ch);
        if (!x.ch2.isNull())
            item.destination.append(x.ch2);
    }
    item.destination = UrlRules::encoded(item.destination);
    int resume = -1;
    if (definition.ends_before) {
        // The title line held more than a title: it is text.
        if (definition.state == MdLinkData::AfterDefinitionTitle)
            item.title.clear();
        resume = definition.destination_end;
        for (int k = resume + 1; k <= i; ++k)
            s.triedAt(k) &= ~quint64(LinkDefinition);
    }
    non_space = 0;
    const MdSpanItem opener = item;
    addCloser(LinkDefinition, i, &opener);
    definition.state = MdLinkData::DefinitionIdle;
    if (resume >= 0)
        i = resume;
    return Flow::After;
}

// ---- links, images and references ----

bool MdSpanParser::SpanScan::stepLink(int& i, const Char& x, Flow& flow)
{
    bool got = parser.m_format.links
        && parser.linkTagCheck(x.c, x.c1, x.raw, i, x.top, s.triedAt(i) & Link, link, terminator,
                               EscapeState(s.escapeAt(i)));
    if (got && link.result == MdMachine::Opened
        && (parser.m_exhausted || depth >= maxNestingDepth || !roomForConstruct(i))) {
        link.state = MdLinkData::LinkIdle;
        got = false;
    }
    if (!got || x.reading_open)
        return false;

    s.triedAt(i) |= Link;
    switch (link.result) {
    case MdMachine::NoEvent: {
        bool title_ended_paragraph = false;
        if (items.last().kind == Link) {
            MdSpanItem& item = items.last();
            if (link.state == MdLinkData::InDestination) {
                item.destination.append(x.ch);
                if (!x.ch2.isNull())
                    item.destination.append(x.ch2);
            } else if (link.state == MdLinkData::BeforeLabel || link.state == MdLinkData::InLabel) {
                item.label.append(x.ch);
            } else if (link.state == MdLinkData::InTitle) {
                bool hard = false;
                parser.appendText(item.title, x.ch, hard, ParagraphBreak);
                title_ended_paragraph = checkNewParagraph(item.title);
            }
        }
        flow = title_ended_paragraph ? linkAbandoned(i, x) : Flow::After;
        break;
    }
    case MdMachine::Opened:
        flow = linkOpened(i);
        break;
    case MdMachine::Completed:
        flow = linkCompleted(i);
        break;
    case MdMachine::Markup:
        flow = Flow::After;
        break;
    default:
        flow = linkAbandoned(i, x);
        break;
    }
    return true;
}

// "[" or "![": the link text is parsed on its own up to its "]", then the
// character after it tells the form.
MdSpanParser::SpanScan::Flow MdSpanParser::SpanScan::linkOpened(int& i)
{
    const bool is_image = link.is_image;
    const int index = openMarker(Link, i, 1, 1, false);
    items.removeLast();
    items[index].is_image = is_image;
    const int text_begin = i + (is_image ? 2 : 1);
    MdSpanList children;
    bool closed = false;
    int stop = text_begin - 1;
    if (text_begin < n)
        stop = parser.parseSpan(text, text_begin, children, QLatin1Char(']'), is_image, depth + 1,
                                marks_outside + s.stack.marks(), &closed);
    link.text_start = stop;
    if (!closed)
        return Flow::Abandon;
    if (children.isEmpty()) {
        if (is_image && stop == text_begin) {
            i = stop;
            return Flow::After;
        }
        return Flow::Abandon;
    }
    if (!is_image) {
        for (const MdSpanItem& child : qAsConst(children)) {
            if (child.kind == Link && !child.is_image)
                return Flow::Abandon;
        }
    }
    items[index].children = children;
    const QString raw_text = text.mid(text_begin, stop - text_begin);
    const QChar after = s.charAt(stop + 1);
    if (after == QLatin1Char('[') && s.charAt(stop + 2) == QLatin1Char(']')) {
        items[index].label = raw_text;
    } else if (after == QLatin1Char('[')) {
    } else if (after.isNull() || isLineEnd(after) || (!terminator.isNull() && after == terminator)) {
        items[index].link_form = MdLinkData::ShortcutReference;
        items[index].label = raw_text;
        if (!parser.replaceReferenceLink(items[index]))
            return Flow::Abandon;
        const MdSpanItem opener = items[index];
        addCloser(Link, stop, &opener);
        link.state = MdLinkData::LinkIdle;
    } else {
        items[index].label = raw_text;
    }
    i = stop;
    return Flow::After;
}

MdSpanParser::SpanScan::Flow MdSpanParser::SpanScan::linkCompleted(int i)
{
    const int index = lastLinkOpener();
    if (index < 0)
        return Flow::Abandon;
    MdSpanItem probe = items[index];
    probe.link_form = link.form;
    if (terminator == QLatin1Char(']') && link.form >= MdLinkData::FullReference
        && link.form <= MdLinkData::ShortcutReference && !parent_is_image && !probe.is_image
        && parser.replaceReferenceLink(probe)) {
        // A link never contains a link: give up the outer one.
        items.clear();
        return Flow::Finish;
    }
    items[index].link_form = link.form;
    if (!parser.replaceReferenceLink(items[index]))
        return Flow::Abandon;
    // A reference brings its definition's address, encoded already.
    if (link.form == MdLinkData::Inline)
        items[index].destination = UrlRules::encoded(items[index].destination);
    const int form = link.form;
    const MdSpanItem opener = items[index];
    addCloser(Link, i, &opener);
    link.state = MdLinkData::LinkIdle;
    return form == MdLinkData::ShortcutReference ? Flow::Reexamine : Flow::After;
}

// The link is not what it began as: perhaps a shortcut reference up to its "]".
MdSpanParser::SpanScan::Flow MdSpanParser::SpanScan::linkAbandoned(int& i, const Char& x)
{
    if (terminator == QLatin1Char(']') && x.c == QLatin1Char(']') && s.stack.isEmpty())
        return Flow::Terminate;
    const int index = lastLinkOpener();
    if (index >= 0 && x.top == Link) {
        items[index].link_form = MdLinkData::ShortcutReference;
        if (parser.replaceReferenceLink(items[index]) && link.text_start > 0) {
            const MdSpanItem opener = items[index];
            addCloser(Link, i, &opener);
            link.state = MdLinkData::LinkIdle;
            i = link.text_start;
            return Flow::After;
        }
    }
    return Flow::Abandon;
}

// ---- autolinks ----

bool MdSpanParser::SpanScan::stepAutoLink(int i, const Char& x, Flow& flow)
{
    bool got = parser.m_format.links
        && parser.autoLinkCheck(x.decoded ? x.ch : x.c, x.top, s.triedAt(i) & AutoLink, autolink);
    if (got && autolink.result == MdMachine::Opened && (parser.m_exhausted || !roomForConstruct(i))) {
        autolink.state = MdAutoLinkData::Idle;
        got = false;
    }
    if (!got || x.reading_open)
        return false;

    s.triedAt(i) |= AutoLink;
    flow = Flow::After;
    switch (autolink.result) {
    case MdMachine::NoEvent:
        if (items.last().kind == AutoLink) {
            items.last().destination.append(x.ch);
            if (!x.ch2.isNull())
                items.last().destination.append(x.ch2);
        }
        break;
    case MdMachine::Opened:
        openMarker(AutoLink, i, 1, 1, false);
        items.removeLast();
        break;
    case MdMachine::Completed: {
        if (items.last().kind != AutoLink) {
            flow = Flow::Abandon;
            break;
        }
        MdSpanItem& item = items.last();
        if (autolink.form == MdAutoLinkData::Email && !isEmailAddress(item.destination)) {
            flow = Flow::Abandon;
            break;
        }
        item.is_email = autolink.form == MdAutoLinkData::Email;
        item.destination = UrlRules::encoded(item.destination);
        const MdSpanItem opener = item;
        MdSpanItem address;
        address.text = autolink.text;
        items.append(address);
        addCloser(AutoLink, i, &opener);
        autolink.state = MdAutoLinkData::Idle;
        break;
    }
    default:
        flow = Flow::Abandon;
        break;
    }
    return true;
}

// ---- parenthesis groups ----

// Parenthesis groups keep the marks inside apart from those outside.
bool MdSpanParser::SpanScan::stepGroup(int& i, const Char& x, Flow& flow)
{
    if (terminator == QLatin1Char(')') && x.c == QLatin1Char(')')) {
        if (!s.stack.isEmpty()) {
            flow = Flow::Abandon;
            return true;
        }
        appendAsText(i, x);
        flow = Flow::Terminate;
        return true;
    }
    if (x.c == QLatin1Char('(') && i + 1 < n && x.top != Ruby && depth < maxNestingDepth && !parser.m_exhausted) {
        appendAsText(i, x);
        MdSpanItem group;
        group.kind = Group;
        group.position = i;
        bool closed = false;
        const int stop = parser.parseSpan(text, i + 1, group.children, QLatin1Char(')'), false, depth + 1,
                                          marks_outside + s.stack.marks(), &closed);
        items.append(group);
        items.append(MdSpanItem());
        i = qMax(stop, i);
        flow = Flow::After;
        return true;
    }
    return false;
}

// ---- emphasis-like marks ----

bool MdSpanParser::SpanScan::stepMarks(int i, const Char& x, Flow& flow)
{
    const QChar c = x.c;
    if ((c == QLatin1Char('*') || c == QLatin1Char('_')) && tryMark(i, c, x.reading_open, flow))
        return true;
    if (c == QLatin1Char('~') && parser.m_format.strikethrough && !x.reading_open && tryStrikethrough(i, x, flow))
        return true;
    if ((c == QLatin1Char('^') || c == QLatin1Char('+')) && tryMark(i, c, x.reading_open, flow))
        return true;
    return tryAngleMarks(i, x, flow);
}

// A run that could close a mark: not after a blank, and for underscores (or
// after punctuation) only before a blank or punctuation; runs whose lengths
// add up to a multiple of three do not pair, as in CommonMark.
bool MdSpanParser::SpanScan::closeEmTagCheck(QChar p, QChar next, int run_start, int run, bool strict) const
{
    const bool p_blank = p.isNull() || isWhitespace(p);
    const bool n_blank = next.isNull() || isWhitespace(next);
    bool can_close = run_start > last_opener_end && !p_blank;
    if (can_close && (isAsciiPunctuation(p) || strict))
        can_close = n_blank || isAsciiPunctuation(next);
    if (can_close) {
        const int opener_run = s.stack.isEmpty() ? 0 : s.stack.last().run;
        const bool opener_both = !s.stack.isEmpty() && s.stack.last().both_flanking;
        if ((!n_blank || opener_both) && (run + opener_run) % 3 == 0 && run % 3 != 0 && opener_run % 3 != 0)
            can_close = false;
    }
    return can_close;
}

// A run that could open a mark: before no blank, and after a blank or
// punctuation unless it is a word's inner mark that may open.
bool MdSpanParser::SpanScan::openEmTagCheck(QChar p, QChar next, bool strict) const
{
    const bool p_blank = p.isNull() || isWhitespace(p);
    const bool n_blank = next.isNull() || isWhitespace(next);
    bool can_open = !n_blank;
    if (can_open && !(p_blank || isAsciiPunctuation(p)))
        can_open = !strict && !isAsciiPunctuation(next);
    return can_open;
}

// Asterisks, underscores, plus signs and the caret: the longest form first
// (three marks open two constructs at once).
bool MdSpanParser::SpanScan::tryMark(int i, QChar mark, bool reading_open, Flow& flow)
{
    quint64 b = 0, c = 0;
    if (mark == QLatin1Char('*')) {
        b = StrongAsterisk;
        c = EmphasisAsterisk;
    } else if (mark == QLatin1Char('_')) {
        b = StrongUnderscore;
        c = EmphasisUnderscore;
    } else if (mark == QLatin1Char('+')) {
        b = EmphasisSesame;
        c = EmphasisDot;
    }
    const bool strict = mark == QLatin1Char('_');
    const quint64 combined = b | c;
    const int max_size = mark == QLatin1Char('^') ? 1 : 3;
    int run_start, run_end;
    s.runAround(i, mark, run_start, run_end);
    const QChar p = s.charAt(run_start - 1);
    const QChar nx = s.charAt(run_end);
    const int run = run_end - run_start;
    const bool p_blank = p.isNull() || isWhitespace(p);
    const bool n_blank = nx.isNull() || isWhitespace(nx);
    for (int size = max_size; size >= 1; --size) {
        if (run_end - i < size)
            continue;
        const quint64 kind = mark == QLatin1Char('^') ? quint64(TateChuYoko) : (size == 3 ? combined : size == 2 ? b : c);
        const bool can_close = closeEmTagCheck(p, nx, run_start, run, strict);
        const quint64 t = top();
        bool top_matches;
        if (mark == QLatin1Char('^'))
            top_matches = t == TateChuYoko;
        else if (size == 3)
            top_matches = t == combined || ((t == b || t == c) && compositeTagStackCheck(b, c));
        else
            top_matches = t == kind || t == combined;
        if (can_close && top_matches) {
            addCloser(kind, i, nullptr);
            skip = size - 1;
            flow = Flow::After;
            return true;
        }
        if (can_close && (containPrecendOpenTagStack(kind)
                          || (size < 3 && mark != QLatin1Char('^') && containPrecendOpenTagStack(combined)))) {
            flow = Flow::Abandon;
            return true;
        }
        if (!parser.m_exhausted && !reading_open && !(s.triedAt(i) & kind) && parser.switchesOpen(kind)) {
            bool can_open = openEmTagCheck(p, nx, strict);
            if (can_open && size == 3 && (run_end - i) % 2 == 0)
                can_open = false;
            if (can_open) {
                bool both = !n_blank && !p_blank;
                if (both && !(isLetter(p) || isDigit(p) || isAsciiPunctuation(p)))
                    both = !strict && !isAsciiPunctuation(nx);
                openMarker(kind, i, size, run, both);
                skip = size - 1;
                last_opener_end = i + size - 1;
                flow = Flow::After;
                return true;
            }
        }
    }
    return false;
}

// One or two tildes; a longer run stays text.
bool MdSpanParser::SpanScan::tryStrikethrough(int i, const Char& x, Flow& flow)
{
    const int run = s.runFrom(i, QLatin1Char('~'));
    const QChar p = s.charAt(i - 1);
    if (p != QLatin1Char('~') && !p.isNull() && !isWhitespace(p)) {
        if (x.top == Strikethrough && run == s.stack.last().run) {
            addCloser(Strikethrough, i, nullptr);
            skip = run - 1;
            flow = Flow::After;
            return true;
        }
        const int deeper = s.stack.nearestWith(Strikethrough, s.stack.size() - 1);
        if (deeper >= 0 && s.stack.at(deeper).run == run) {
            flow = Flow::Abandon;
            return true;
        }
    }
    const QChar after = s.charAt(i + run);
    if (run <= 2 && !after.isNull() && !isWhitespace(after) && !(s.triedAt(i) & Strikethrough)
        && !parser.m_exhausted) {
        openMarker(Strikethrough, i, run, run, false);
        skip = run - 1;
        flow = Flow::After;
        return true;
    }
    if (x.c1 == QLatin1Char('~'))
        s.triedAt(i + 1) |= Strikethrough;
    return false;
}

// Emphasis dots between doubled "《" and doubled "》".
bool MdSpanParser::SpanScan::tryAngleMarks(int i, const Char& x, Flow& flow)
{
    if (x.c == kAngleClose && x.c1 == kAngleClose) {
        const QChar p = s.charAt(i - 1);
        if (!p.isNull() && !isWhitespace(p) && p != kAngleClose) {
            if (x.top == EmphasisDotAngle) {
                addCloser(EmphasisDotAngle, i, nullptr);
                skip = 1;
                flow = Flow::After;
                return true;
            }
            if (containPrecendOpenTagStack(EmphasisDotAngle)) {
                flow = Flow::Abandon;
                return true;
            }
        }
    }
    if (x.c == kAngleOpen && x.c1 == kAngleOpen && parser.m_format.em_mark2) {
        const QChar after = s.charAt(i + 2);
        if (!after.isNull() && !isWhitespace(after) && after != kAngleOpen && !(s.triedAt(i) & EmphasisDotAngle)
            && !x.reading_open && !parser.m_exhausted) {
            openMarker(EmphasisDotAngle, i, 1, 2, false);
            skip = 1;
            flow = Flow::After;
            return true;
        }
    }
    return false;
}

// ---- ruby ----

// The ruby machine: what the character at i is to a ruby.
RubyAction MdSpanParser::SpanScan::rubyTagCheck(int i, const Char& x)
{
    const QChar c = x.c;
    const QChar c1 = x.c1;
    if (s.triedAt(i) & Ruby)
        return ruby.state != MdRubyData::Outside ? RubyAction::Abort : RubyAction::NotRuby;
    switch (ruby.state) {
    case MdRubyData::Outside:
        if (parser.m_exhausted)
            break;
        if (c == QLatin1Char('{') && c1 != QLatin1Char('|') && parser.m_format.ruby_den && roomForConstruct(i)) {
            ruby.state = MdRubyData::CurlyBase;
            ruby.form = MdRubyData::Curly;
            ruby.start = i;
            return RubyAction::Opener;
        }
        if (c == QLatin1Char('|') && c1 != QLatin1Char('(') && c1 != kAngleOpen
            && (parser.m_format.ruby || parser.m_format.ruby_paren) && roomForConstruct(i)) {
            ruby.state = MdRubyData::BarBase;
            ruby.form = MdRubyData::Bar;
            ruby.start = i;
            return RubyAction::Opener;
        }
        break;
    case MdRubyData::BarBase:
        if ((c == QLatin1Char('(') && parser.m_format.ruby_paren) || (c == kAngleOpen && parser.m_format.ruby)) {
            ruby.close_char = c == QLatin1Char('(') ? QChar(QLatin1Char(')')) : kAngleClose;
            if (c1 == ruby.close_char)
                return RubyAction::Abort;  // an empty reading
            ruby.state = MdRubyData::BarReading;
            return RubyAction::Separator;
        }
        if (c == QLatin1Char('|'))
            return RubyAction::Abort;
        return RubyAction::Base;
    case MdRubyData::BarReading:
        if (c == ruby.close_char) {
            ruby.state = MdRubyData::Outside;
            return RubyAction::Closer;
        }
        return RubyAction::Reading;
    case MdRubyData::CurlyBase:
        if (c == QLatin1Char('|')) {
            if (c1 == QLatin1Char('}'))
                return RubyAction::Abort;  // an empty reading
            ruby.state = MdRubyData::CurlyReading;
            return RubyAction::Separator;
        }
        return RubyAction::Base;
    case MdRubyData::CurlyReading:
        if (c == QLatin1Char('}')) {
            ruby.state = MdRubyData::Outside;
            return RubyAction::Closer;
        }
        return RubyAction::Reading;
    default:
        break;
    }
    return RubyAction::NotRuby;
}

bool MdSpanParser::SpanScan::stepRuby(int i, const Char& x, Flow& flow)
{
    flow = Flow::After;
    switch (rubyTagCheck(i, x)) {
    case RubyAction::Opener:
        openMarker(Ruby, i, 1, 1, false);
        return true;
    case RubyAction::Separator:
        if (x.top != Ruby) {
            // A mark opened in the base is still open: undo it first.
            ruby.state = ruby.form == MdRubyData::Curly ? MdRubyData::CurlyBase : MdRubyData::BarBase;
            flow = Flow::Abandon;
        }
        return true;
    case RubyAction::Reading:
        if (items.last().kind != Text)
            items.append(MdSpanItem());
        if (!x.drop) {
            items.last().reading.append(x.ch);
            if (!x.ch2.isNull())
                items.last().reading.append(x.ch2);
        }
        items.last().ruby_form = ruby.form;
        return true;
    case RubyAction::Closer:
        addCloser(Ruby, i, nullptr);
        return true;
    case RubyAction::Abort:
        ruby.state = MdRubyData::Outside;
        flow = Flow::Abandon;
        return true;
    default:
        return false;
    }
}

int MdSpanParser::parseSpan(const QString& text, int start, MdSpanList& items, QChar terminator,
                            bool parent_is_image, int depth, int marks_outside, bool* terminated)
{
    int last_examined;
    {
        // The state kept per position goes before the passes after the scan.
        SpanScan scan(*this, text, start, items, terminator, parent_is_image, depth, marks_outside, terminated);
        last_examined = scan.run();
    }
    postProcess(items);
    return last_examined;
}
