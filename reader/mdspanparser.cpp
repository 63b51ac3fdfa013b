// The span parser's entry, its character classes, character references, and
// the passes that tidy the scan's items (composite marks, link texts and
// groups, definitions, line ends). The scan itself is in
// mdspanparser_scan.cpp, the link machines in mdspanparser_links.cpp.
#include "reader/mdspanparser.h"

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

int MdSpanParser::parseMdSpan(const QString& text, QList<MdSpanItem>& items)
{
    // Rollbacks may rescan text many times over; past this allowance no mark
    // opens any more and what is still open stays text.
    m_work = 0;
    m_budget = 32 * qint64(text.size()) + 65536;
    m_exhausted = false;
    return parseSpan(text, 0, items, QChar(0), false, 0, nullptr);
}

void MdSpanParser::postProcess(QList<MdSpanItem>& items)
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

void MdSpanParser::refactorCompositeTag(QList<MdSpanItem>& items, quint64 b, quint64 c) const
{
    const quint64 combined = b | c;
    auto split = [&items](int index, quint64 first, quint64 second) {
        MdSpanItem a = items.at(index);
        MdSpanItem z = items.at(index);
        const quint64 closing = items.at(index).kind & Closing;
        a.kind = first | closing;
        z.kind = second | closing;
        items[index] = a;
        items.insert(index + 1, z);
    };
    // Combined openers: the part that closes first is the inner one.
    for (int k = items.size() - 1; k >= 0; --k) {
        if (items.at(k).kind != combined)
            continue;
        int open_b = 0, open_c = 0, close_b = -1, close_c = -1;
        for (int m = k + 1; m < items.size() && (close_b < 0 || close_c < 0); ++m) {
            const quint64 kind = base(items.at(m).kind);
            if (!(kind & combined) || (kind & ~combined))
                continue;
            if (!isClosing(items.at(m).kind)) {
                if (kind & b) ++open_b;
                if (kind & c) ++open_c;
            } else {
                if (kind & b) {
                    if (open_b > 0) --open_b;
                    else if (close_b < 0) close_b = m;
                }
                if (kind & c) {
                    if (open_c > 0) --open_c;
                    else if (close_c < 0) close_c = m;
                }
            }
        }
        if (close_b >= 0 && close_b == close_c) {
            split(close_b, b, c);
            split(k, c, b);
        } else if (close_c >= 0 && (close_b < 0 || close_c < close_b)) {
            split(k, b, c);
        } else {
            split(k, c, b);
        }
    }
    // Combined closers left: the part opened last closes first.
    for (int k = items.size() - 1; k >= 0; --k) {
        if (items.at(k).kind != (combined | Closing))
            continue;
        int depth_b = 0, depth_c = 0, open_b = -1, open_c = -1;
        for (int m = k - 1; m >= 0 && (open_b < 0 || open_c < 0); --m) {
            const quint64 kind = base(items.at(m).kind);
            if (!(kind & combined) || (kind & ~combined))
                continue;
            if (isClosing(items.at(m).kind)) {
                if (kind & b) ++depth_b;
                if (kind & c) ++depth_c;
            } else {
                if (kind & b) {
                    if (depth_b > 0) --depth_b;
                    else if (open_b < 0) open_b = m;
                }
                if (kind & c) {
                    if (depth_c > 0) --depth_c;
                    else if (open_c < 0) open_c = m;
                }
            }
        }
        if (open_c > open_b)
            split(k, c, b);
        else
            split(k, b, c);
    }
}

void MdSpanParser::refactorTagStratum(QList<MdSpanItem>& items) const
{
    for (int k = items.size() - 1; k >= 0; --k) {
        const quint64 kind = items.at(k).kind;
        if (kind != Link && kind != Group)
            continue;
        QList<MdSpanItem> children = items.at(k).children;
        refactorTagStratum(children);
        items[k].children.clear();
        for (int m = 0; m < children.size(); ++m)
            items.insert(k + 1 + m, children.at(m));
        if (kind == Group)
            items.removeAt(k);
    }
    for (int k = items.size() - 2; k >= 0; --k) {
        MdSpanItem& a = items[k];
        const MdSpanItem& z = items.at(k + 1);
        if (a.kind == Text && z.kind == Text && a.ruby_form == 0 && a.reading.isEmpty() && z.ruby_form == 0
            && z.reading.isEmpty()) {
            a.text.append(z.text);
            items.removeAt(k + 1);
        }
    }
}

void MdSpanParser::extractReferenceLinkDefinition(QList<MdSpanItem>& items)
{
    for (int k = items.size() - 2; k >= 0; --k) {
        if (items.at(k).kind == LinkDefinition && items.at(k).link_form == MdLinkData::Definition
            && items.at(k + 1).kind == (LinkDefinition | Closing)) {
            m_reference_links.insert(normalizeLinkLabel(items.at(k).label), items.at(k));
            items.removeAt(k + 1);
            items.removeAt(k);
        }
    }
}

void MdSpanParser::refactorNewLine(QList<MdSpanItem>& items) const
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
    while (!items.isEmpty() && items.first().kind == LineBreak)
        items.removeFirst();
}
