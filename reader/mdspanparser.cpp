// The span parser's entry, its character classes, character references, and
// the passes that tidy the scan's items (composite marks, link texts and
// groups, definitions, line ends). The scan itself is in
// mdspanparser_scan.cpp, the link machines in mdspanparser_links.cpp.
#include "reader/mdspanparser.h"

#include <QVector>

#include "document/asciichars.h"

using namespace MdSpanKind;

namespace {

const QChar kReplacement(0xFFFD);

}

MdSpanParser::MdSpanParser(const ReadingMarkdownFormat& format, const QHash<QString, QString>& entity_table,
                           QHash<QString, MdSpanItem>& reference_links, bool replace_reference_link)
    : m_format(format), m_entities(entity_table), m_reference_links(reference_links),
      m_replace_reference_link(replace_reference_link)
{
}

bool MdSpanParser::isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool MdSpanParser::isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool MdSpanParser::isWhitespace(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || c.isSpace();
}

bool MdSpanParser::isAsciiPunctuation(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60)
        || (u >= 0x7B && u <= 0x7E);
}

bool MdSpanParser::isNewParagraph(QChar c1, QChar c2, QChar c3, QChar c4, int* length)
{
    int len = 0;
    if ((c1 == QLatin1Char('\r') && c2 == QLatin1Char('\r')) || (c1 == QLatin1Char('\n') && c2 == QLatin1Char('\n')))
        len = 2;
    else if (c1 == QLatin1Char('\r') && c2 == QLatin1Char('\n') && c3 == QLatin1Char('\r') && c4 == QLatin1Char('\n'))
        len = 4;
    if (length)
        *length = len;
    return len > 0;
}

bool MdSpanParser::checkNewParagraph(const QString& text)
{
    int k = text.size();
    int count = 0;
    while (count < 2 && k > 0) {
        const QChar c = text.at(k - 1);
        if (c == QLatin1Char('\n')) {
            --k;
            if (k > 0 && text.at(k - 1) == QLatin1Char('\r'))
                --k;
        } else if (c == QLatin1Char('\r')) {
            --k;
        } else {
            break;
        }
        ++count;
    }
    return count >= 2;
}

void MdSpanParser::convertEntity(const QString& text, int i, QChar& first, QChar& second, int& length) const
{
    length = 0;
    second = QChar(0);
    const int n = text.size();
    if (i + 1 >= n)
        return;
    if (text.at(i + 1) == QLatin1Char('#')) {
        int j = i + 2;
        bool hex = false;
        if (j < n && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'))) {
            hex = true;
            ++j;
        }
        const int end = text.indexOf(QLatin1Char(';'), j);
        if (end < 0)
            return;
        const int count = end - j;
        if (count < 1 || count > (hex ? 6 : 7))
            return;
        uint value = 0;
        for (int k = j; k < end; ++k) {
            const int digit = AsciiChars::hexValue(text.at(k));
            if (digit < 0 || digit >= (hex ? 16 : 10))
                return;
            value = value * (hex ? 16 : 10) + uint(digit);
        }
        length = 3 + count + (hex ? 1 : 0);
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            first = kReplacement;
        } else if (value > 0xFFFF) {
            first = QChar(QChar::highSurrogate(value));
            second = QChar(QChar::lowSurrogate(value));
        } else {
            first = QChar(ushort(value));
        }
        return;
    }
    // Named references: only the text up to the first ";" can be a key, and
    // no key is longer than a few dozen characters.
    for (int j = i + 1; j < n && j - i < 48; ++j) {
        const QChar c = text.at(j);
        if (c == QLatin1Char(';')) {
            const auto it = m_entities.constFind(text.mid(i, j - i + 1));
            if (it == m_entities.constEnd() || it->isEmpty())
                return;
            first = it->at(0);
            if (it->size() > 1)
                second = it->at(1);
            length = j - i + 1;
            return;
        }
        if (!c.isLetterOrNumber())
            return;
    }
}

bool MdSpanParser::switchesOpen(quint64 kind) const
{
    switch (kind) {
    case StrongAsterisk | EmphasisAsterisk: return m_format.strong_asterisk && m_format.emphasis_asterisk;
    case StrongAsterisk: return m_format.strong_asterisk;
    case EmphasisAsterisk: return m_format.emphasis_asterisk;
    case StrongUnderscore | EmphasisUnderscore: return m_format.strong_underscore && m_format.emphasis_underscore;
    case StrongUnderscore: return m_format.strong_underscore;
    case EmphasisUnderscore: return m_format.emphasis_underscore;
    case EmphasisSesame | EmphasisDot: return m_format.em_mark_comma && m_format.em_mark;
    case EmphasisSesame: return m_format.em_mark_comma;
    case EmphasisDot: return m_format.em_mark;
    case TateChuYoko: return m_format.tcy;
    default: return false;
    }
}

void MdSpanParser::appendText(QString& text, QChar c, bool& hard_break, quint64 kind_before) const
{
    hard_break = false;
    const bool keep = m_format.keep_whitespace;
    const bool blank = c == QLatin1Char(' ') || c == QLatin1Char('\t');
    if (text.isEmpty()) {
        if ((blank || isLineEnd(c)) && (kind_before == LineBreak || kind_before == ParagraphBreak) && !keep)
            return;
        text.append(c);
        return;
    }
    const QChar last = text.back();
    if (isLineEnd(last)) {
        if (last == QLatin1Char('\r')) {
            text[text.size() - 1] = QLatin1Char('\n');
            if (c == QLatin1Char('\n'))
                return;
        }
        if (blank && !keep)
            return;
        text.append(c);
        return;
    }
    if (isLineEnd(c)) {
        if (last == QLatin1Char('\\')) {
            text.chop(1);
            hard_break = true;
            return;
        }
        int blanks = 0;
        while (!text.isEmpty() && text.back() == QLatin1Char(' ')) {
            text.chop(1);
            ++blanks;
        }
        if (!text.isEmpty() && blanks >= 2) {
            hard_break = true;
            return;
        }
        text.append(c);
        return;
    }
    text.append(c);
}

int MdSpanParser::parseMdSpan(const QString& text, MdSpanList& items)
{
    // Rollbacks may rescan text many times over; past this allowance no mark
    // opens any more and what is still open stays text.
    m_work = 0;
    m_budget = 32 * qint64(text.size()) + 65536;
    m_exhausted = false;
    m_depth_bounded = false;
    m_deepest = 0;
    m_refused.clear();
    const qint64 before = MdWork::steps;
    const int last = parseSpan(text, 0, items, QChar(0), false, 0, 0, nullptr);
    if (m_bound_marks && m_deepest > maxMarkDepth)
        keepDeepMarksAsText(items, text);
    m_depth_bounded = m_depth_bounded || !m_refused.isEmpty();
    m_counted = MdWork::steps - before;
    MdWork::parse_steps += m_counted;
    return last;
}

void MdSpanParser::postProcess(MdSpanList& items)
{
    refactorCompositeTag(items, StrongAsterisk, EmphasisAsterisk);
    refactorCompositeTag(items, StrongUnderscore, EmphasisUnderscore);
    refactorCompositeTag(items, EmphasisSesame, EmphasisDot);
    refactorTagStratum(items);
    extractReferenceLinkDefinition(items);
    while (!items.isEmpty()) {
        const MdSpanItem& last = items.last();
        if (last.kind == ParagraphBreak) {
            items.removeLast();
            continue;
        }
        if (last.kind == Text && last.reading.isEmpty()) {
            bool blank = true;
            for (const QChar c : last.text) {
                if (!isWhitespace(c)) {
                    blank = false;
                    break;
                }
            }
            if (last.text.isEmpty() || (blank && !m_format.keep_whitespace)) {
                items.removeLast();
                continue;
            }
        }
        break;
    }
    refactorNewLine(items);
}

// A run of three marks opened or closed b and c at once; each becomes two
// markers, nested as they close. An opener: the part that closes first is
// the inner one. A closer: the part opened last closes first. Which closer
// meets which opener is bracket matching, kind by kind, in one walk; the
// list is then built anew, so every item moves once.
void MdSpanParser::refactorCompositeTag(MdSpanList& items, quint64 b, quint64 c)
{
    const quint64 combined = b | c;
    const int n = items.size();
    bool any = false;
    for (const MdSpanItem& item : qAsConst(items))
        any = any || base(item.kind) == combined;
    if (!any)
        return;
    // For each opener the closer that meets it, for each closer its opener,
    // per part; -1 for none.
    QVector<int> closer_b(n, -1), closer_c(n, -1), opener_b(n, -1), opener_c(n, -1);
    QVector<int> open_b, open_c;
    for (int k = 0; k < n; ++k) {
        const quint64 kind = base(items.at(k).kind);
        if (!(kind & combined) || (kind & ~combined))
            continue;
        const bool closing = isClosing(items.at(k).kind);
        const auto meet = [k, closing](QVector<int>& open, QVector<int>& closer, QVector<int>& opener) {
            if (!closing) {
                open.append(k);
            } else if (!open.isEmpty()) {
                opener[k] = open.takeLast();
                closer[opener[k]] = k;
            }
        };
        if (kind & b)
            meet(open_b, closer_b, opener_b);
        if (kind & c)
            meet(open_c, closer_c, opener_c);
    }
    MdSpanList result;
    result.reserve(n + 8);
    const auto split = [&result](const MdSpanItem& item, quint64 first, quint64 second) {
        const quint64 closing = item.kind & Closing;
        result.append(item);
        result.last().kind = first | closing;
        result.append(item);
        result.last().kind = second | closing;
    };
    // Each item is taken from the old list as it moves, so no item is held
    // twice.
    for (int k = 0; k < n; ++k) {
        const MdSpanItem item = items.takeFirst();
        if (item.kind == combined) {
            const int close_b = closer_b.at(k);
            const int close_c = closer_c.at(k);
            if (close_c >= 0 && close_c != close_b && (close_b < 0 || close_c < close_b))
                split(item, b, c);
            else
                split(item, c, b);
        } else if (item.kind == (combined | Closing)) {
            if (opener_c.at(k) > opener_b.at(k))
                split(item, c, b);
            else
                split(item, b, c);
        } else {
            result.append(item);
        }
    }
    items = std::move(result);
}

// Link texts and groups give their items to the list they stand in (a
// group's own marker goes), and plain texts side by side become one. The
// list is built anew in one walk: every item moves once, and a text only
// grows at its end.
void MdSpanParser::refactorTagStratum(MdSpanList& items)
{
    MdSpanList flat;
    flat.reserve(items.size());
    appendFlattened(items, flat);
    items = std::move(flat);
}

// Takes the items of from (emptied) as it appends them: a line's items are
// held once, not once in each list.
void MdSpanParser::appendFlattened(MdSpanList& from, MdSpanList& to)
{
    const auto plain = [](const MdSpanItem& item) {
        return item.kind == Text && item.ruby_form == 0 && item.reading.isEmpty();
    };
    while (!from.isEmpty()) {
        MdSpanItem item = from.takeFirst();
        if (item.kind == Link || item.kind == Group) {
            if (item.kind == Link) {
                to.append(item);
                to.last().children.clear();
            }
            // Nested no deeper than maxNestingDepth.
            appendFlattened(item.children, to);
        } else if (plain(item) && !to.isEmpty() && plain(to.last())) {
            MdWork::count(item.text.size());
            to.last().text.append(item.text);
        } else {
            to.append(item);
        }
    }
}

// From the end, so that within one text the first definition of a label
// wins; the list is built anew, as removing each pair in place would move
// the items after it once per definition.
void MdSpanParser::extractReferenceLinkDefinition(MdSpanList& items)
{
    const int n = items.size();
    QVector<bool> taken(n, false);
    bool any = false;
    for (int k = n - 2; k >= 0; --k) {
        const MdSpanItem& item = items.at(k);
        if (item.kind == LinkDefinition && item.link_form == MdLinkData::Definition
            && items.at(k + 1).kind == (LinkDefinition | Closing) && !taken.at(k + 1)) {
            m_reference_links.insert(normalizeLinkLabel(item.label), item);
            taken[k] = taken[k + 1] = true;
            any = true;
        }
    }
    if (!any)
        return;
    MdSpanList kept;
    kept.reserve(n);
    for (int k = 0; k < n; ++k) {
        const MdSpanItem item = items.takeFirst();
        if (!taken.at(k))
            kept.append(item);
    }
    items = std::move(kept);
}

void MdSpanParser::refactorNewLine(MdSpanList& items) const
{
    for (MdSpanItem& item : items) {
        if (item.kind == Text)
            item.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    if (!items.isEmpty() && items.last().kind == Text && !m_format.keep_whitespace) {
        QString& text = items.last().text;
        while (!text.isEmpty() && isLineEnd(text.back()))
            text.chop(1);
        while (!text.isEmpty() && (text.back() == QLatin1Char(' ') || text.back() == QLatin1Char('\t')))
            text.chop(1);
    }
    int leading = 0;
    while (leading < items.size() && items.at(leading).kind == LineBreak)
        ++leading;
    // The list gives up its front at no cost to the rest.
    for (int k = 0; k < leading; ++k)
        items.takeFirst();
}

namespace {

// The characters a mark's marker stands for, or a null text for a construct
// that is more than its marks.
QString markCharacters(const MdSpanItem& item, const QString& text)
{
    switch (base(item.kind)) {
    case TateChuYoko: return QStringLiteral("^");
    case EmphasisDot: return QStringLiteral("+");
    case EmphasisSesame: return QStringLiteral("++");
    case StrongAsterisk: return QStringLiteral("**");
    case EmphasisAsterisk: return QStringLiteral("*");
    case StrongUnderscore: return QStringLiteral("__");
    case EmphasisUnderscore: return QStringLiteral("_");
    case EmphasisDotAngle:
        return isClosing(item.kind) ? QStringLiteral("\u300B\u300B") : QStringLiteral("\u300A\u300A");
    case Strikethrough: {
        // One or two tildes, the run it was written with.
        int length = 0;
        while (length < 2 && item.position + length < text.size()
               && text.at(item.position + length) == QLatin1Char('~'))
            ++length;
        return QString(qMax(length, 1), QLatin1Char('~'));
    }
    default: return QString();
    }
}

}

// Marks deeper than the bound become the text they were written as, opener
// and closer alike, so every other mark keeps the closer it was written
// with. The items nest as the elements will (the passes before have split
// runs of three and given link texts and groups their place), so a count
// of the markers open tells each one's depth. The list is built anew in one
// walk; a mark made text joins the text beside it.
void MdSpanParser::keepDeepMarksAsText(MdSpanList& items, const QString& text)
{
    const auto plain = [](const MdSpanItem& item) {
        return item.kind == Text && item.ruby_form == 0 && item.reading.isEmpty();
    };
    MdSpanList kept;
    kept.reserve(items.size());
    int depth = 0;
    const int n = items.size();
    for (int k = 0; k < n; ++k) {
        MdSpanItem item = items.takeFirst();
        const quint64 kind = base(item.kind);
        if (item.kind != Text && kind != ParagraphBreak && kind != LineBreak && kind != LinkDefinition) {
            const bool closing = isClosing(item.kind);
            if (!closing)
                ++depth;
            const QString written = depth > maxMarkDepth ? markCharacters(item, text) : QString();
            if (closing)
                --depth;
            if (!written.isNull()) {
                m_depth_bounded = true;
                item = MdSpanItem();
                item.text = written;
            }
        }
        if (plain(item) && !kept.isEmpty() && plain(kept.last())) {
            MdWork::count(item.text.size());
            kept.last().text.append(item.text);
        } else {
            kept.append(item);
        }
    }
    items = std::move(kept);
}
