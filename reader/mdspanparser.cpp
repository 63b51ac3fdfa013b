#include "mdspanparser.h"

#include <QRegularExpression>
#include <QVector>

#include <iterator>

using namespace MdSpanKind;

namespace {

const QChar kReplacement(0xFFFD);
const QChar kNbsp(0x00A0);
const QChar kAngleOpen(0x300A);   // 《
const QChar kAngleClose(0x300B);  // 》

bool isAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isLetter(QChar c) { return isAsciiLetter(c) || c.isLetter(); }
bool isDigit(QChar c) { return (c.unicode() >= '0' && c.unicode() <= '9') || c.isDigit(); }
bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The ruby machine: bar forms "|base《reading》" and "|base(reading)", curly
// form "{base|reading}".
struct MdRubyData
{
    int state = 0;      // 0 outside, 1 bar base, 2 bar reading, 3 curly base, 4 curly reading
    int form = 0;       // 1 bar, 3 curly
    QChar close_char;
    int start = -1;
};

enum class RubyAction { NotRuby, Opener, Base, Separator, Reading, Closer, Abort };

void appendPercentEncoded(QString& destination, QChar c)
{
    // A character above U+FFFF arrives as two units; encode it once whole.
    if (c.isHighSurrogate()) {
        destination.append(c);
        return;
    }
    if (c.isLowSurrogate() && !destination.isEmpty() && destination.at(destination.size() - 1).isHighSurrogate()) {
        const QChar high = destination.at(destination.size() - 1);
        destination.chop(1);
        const QChar pair[2] = { high, c };
        destination.append(QString::fromLatin1(QString(pair, 2).toUtf8().toPercentEncoding("/():#?=%&;*@+,!$", "~")));
        return;
    }
    destination.append(MdSpanParser::percentEncoding(c));
}

} // namespace

struct MdSpanParser::TagEntry
{
    quint64 kind = 0;
    int position = -1;
    int length = 0;          // mark characters the opener used
    int run = 0;             // length of the delimiter run it stood in
    bool both_flanking = false;
};

// State of one call of the scan; nested calls have their own.
struct MdSpanParser::Scan
{
    Scan(const QString& t, int s, bool escapes) : text(t), start(s), n(t.size()), backslash_escape(escapes) {}

    const QString& text;
    const int start;
    const int n;
    const bool backslash_escape;
    // Per-position state, indexed from start and grown as the scan advances.
    QVector<quint64> tried;
    QVector<quint8> escape;
    QVector<int> non_space_at;
    QVector<quint8> line_text_at;
    QVector<TagEntry> stack;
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
            dummy_escape = Normal;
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
            tried[k] = 0;
            escape[k] = Normal;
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
        if (isAsciiPunctuation(c) && i - 1 >= start && text.at(i - 1) == QLatin1Char('\\')
            && escapeAt(i - 1) == Escaping) {
            state = Escaped;
            return kReplacement;
        }
        if (c == QLatin1Char('\\') && isAsciiPunctuation(charAt(i + 1))) {
            if (state == Escaped)
                return c;
            state = Escaping;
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

MdSpanParser::MdSpanParser(const ReadingMarkdownFormat& format, const QHash<QString, QString>& entity_table,
                           QHash<QString, MdSpanItem>& reference_links, bool replace_reference_link)
    : m_format(format), m_entities(entity_table), m_reference_links(reference_links),
      m_replace_reference_link(replace_reference_link)
{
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

QString MdSpanParser::percentEncoding(QChar c)
{
    if (c == QLatin1Char('~'))
        return QStringLiteral("%7E");
    return QString::fromLatin1(QString(c).toUtf8().toPercentEncoding("/():#?=%&;*@+,!$", "~"));
}

QString MdSpanParser::normalizeLinkLabel(const QString& label)
{
    static const QRegularExpression whitespace(QStringLiteral("[ \r\n]+"));
    return label.trimmed().toLower().replace(whitespace, QStringLiteral(" "));
}

bool MdSpanParser::isEmailAddress(const QString& address)
{
    static const QRegularExpression email(QStringLiteral(
        "^[a-zA-Z0-9.!#$%&'*+\\/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?"
        "(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*$"));
    return email.match(address).hasMatch();
}

bool MdSpanParser::replaceReferenceLink(MdSpanItem& item) const
{
    if (item.link_form < 1 || item.link_form > 3)
        return true;
    if (!m_replace_reference_link)
        return false;
    const auto it = m_reference_links.constFind(normalizeLinkLabel(item.label));
    if (it == m_reference_links.constEnd())
        return false;
    item.destination = it->destination;
    item.title = it->title;
    return true;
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
            const ushort u = text.at(k).unicode();
            int digit;
            if (u >= '0' && u <= '9')
                digit = u - '0';
            else if (hex && u >= 'a' && u <= 'f')
                digit = u - 'a' + 10;
            else if (hex && u >= 'A' && u <= 'F')
                digit = u - 'A' + 10;
            else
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

bool MdSpanParser::linkTagCheck(QChar c, QChar next, QChar r, int i, quint64 top, bool tried, MdLinkData& d,
                                QChar terminator, EscapeState escape) const
{
    d.result = 0;
    bool ret = false;
    bool reset = false;
    if (i < d.last_index) {
        d.state = 0;
        for (auto it = d.open_brackets.begin(); it != d.open_brackets.end();)
            it = it.key() > i ? d.open_brackets.erase(it) : std::next(it);
        for (auto it = d.close_brackets.begin(); it != d.close_brackets.end();)
            it = it.key() > i ? d.close_brackets.erase(it) : std::next(it);
    }
    const int state_before = d.state;

    if (!m_format.links || top == LinkDefinition || top == RawHtml || top == AutoLink) {
        reset = true;
    } else if (c == QLatin1Char(']') && terminator == QLatin1Char(']')
               && d.open_brackets.size() == d.close_brackets.size()) {
        // The link text being parsed ends here.
        d.result = 4;
        d.last_index = i;
        return true;
    } else if (tried) {
        reset = true;
    } else if (d.state == 0) {
        if ((c == QLatin1Char('[') && top != Link) || (c == QLatin1Char('!') && top != Link && next == QLatin1Char('['))) {
            d.form = 0;
            d.result = 1;
            d.state = 2;
            d.text_start = 0;
            d.is_image = c == QLatin1Char('!');
            ret = true;
        } else {
            reset = true;
        }
    } else if (top != Link) {
        reset = true;
    } else {
        ret = true;
        switch (d.state) {
        case 2:
            if (c == QLatin1Char('[')) {
                d.form = 1;
                d.result = 3;
                d.state = 8;
            } else if (c == QLatin1Char('(')) {
                d.state = 3;
                d.paren_depth = 0;
            } else {
                d.form = 3;
                d.result = 2;
            }
            break;
        case 3:
            if (isWhitespace(c)) {
            } else if (c == QLatin1Char(')')) {
                d.result = 2;
            } else if (c == QLatin1Char('<')) {
                d.result = 3;
                d.state = 4;
                d.angle_close = QLatin1Char('>');
            } else {
                d.state = 4;
                d.angle_close = QChar(0);
            }
            break;
        case 4:
            if (c == kNbsp) {
            } else if (isWhitespace(c) && d.angle_close != QLatin1Char('>')) {
                d.state = 5;
            } else if (isLineEnd(c)) {
                reset = true;
            } else if (isWhitespace(c)) {
            } else if (c == QLatin1Char('(')) {
                ++d.paren_depth;
            } else if (c == QLatin1Char(')')) {
                if (d.angle_close.isNull() && d.paren_depth == 0 && d.form == 0)
                    d.result = 2;
                else if (d.paren_depth > 0)
                    --d.paren_depth;
            } else if (c == QLatin1Char('>') && d.angle_close == QLatin1Char('>')) {
                d.result = 3;
                d.state = 5;
                d.angle_close = QChar(0);
            }
            break;
        case 5:
            if (c == kNbsp) {
                reset = true;
            } else if (isWhitespace(c)) {
            } else if (c == QLatin1Char(')') && d.form == 0) {
                d.result = 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(')) {
                d.result = 3;
                d.state = 6;
                d.title_close = c == QLatin1Char('(') ? QChar(QLatin1Char(')')) : c;
            } else {
                reset = true;
            }
            break;
        case 6:
            if (c == d.title_close) {
                d.state = 7;
                d.title_close = QChar(0);
            }
            break;
        case 7:
            if (isWhitespace(c)) {
            } else if (c == QLatin1Char(')') && d.form == 0) {
                d.result = 2;
            } else {
                reset = true;
            }
            break;
        case 8:
            if (c == QLatin1Char(']')) {
                d.form = 2;
                d.result = 2;
            } else if (isWhitespace(c)) {
            } else if (c == QLatin1Char('[')) {
                reset = true;
            } else {
                d.state = 9;
            }
            break;
        case 9:
            if (c == QLatin1Char(']')) {
                d.form = 1;
                d.result = 2;
            }
            break;
        default:
            reset = true;
            break;
        }
    }

    // Brackets inside a link text keep the count that finds its closing "]".
    if (terminator == QLatin1Char(']')) {
        if (c == QLatin1Char('[') && d.result != 1)
            d.open_brackets.insert(i, i);
        else if (c == QLatin1Char(']') && d.result != 4)
            d.close_brackets.insert(i, i);
    }
    if (d.result == 0 && !reset && r == QLatin1Char('\\') && escape == Escaping && d.state != 8 && d.state != 9)
        d.result = 3;
    if (reset) {
        if (state_before != 0 && top == Link)
            ret = true;
        d.result = 4;
        d.state = 0;
    }
    d.last_index = i;
    return ret;
}

bool MdSpanParser::linkDefinitionTagCheck(QChar c, QChar next, QChar next2, QChar next3, QChar next4, QChar r,
                                          int i, quint64 top, bool tried, MdLinkData& d, QChar terminator,
                                          int leading_spaces, int non_space_count, EscapeState escape) const
{
    d.result = 0;
    bool ret = false;
    bool reset = false;
    if (i < d.last_index)
        d.state = 0;
    const int state_before = d.state;
    const bool paragraph_follows = next.isNull() || isNewParagraph(next, next2, next3, next4);

    if (!m_format.links || top == Link || top == RawHtml || top == AutoLink || tried) {
        reset = true;
    } else if (d.state == 0) {
        if (top != LinkDefinition && c == QLatin1Char('[') && terminator.isNull() && leading_spaces <= 3
            && non_space_count == 1) {
            d.form = 4;
            d.result = 1;
            d.state = 1;
            d.destination_end = 0;
            d.paren_depth = 0;
            d.line_break = false;
            d.ends_before = false;
            d.title_close = QChar(0);
            ret = true;
        } else {
            reset = true;
        }
    } else if (top != LinkDefinition) {
        reset = true;
    } else {
        ret = true;
        switch (d.state) {
        case 1:
            if (c == QLatin1Char(']'))
                d.state = 2;
            else if (c == QLatin1Char('['))
                reset = true;
            break;
        case 2:
            if (c == QLatin1Char(':'))
                d.state = 3;
            else
                reset = true;
            break;
        case 3:
            if (isWhitespace(c)) {
            } else if (c == QLatin1Char('<')) {
                d.state = 4;
                d.result = 3;
                d.angle_close = QLatin1Char('>');
            } else {
                d.state = 4;
                d.angle_close = QChar(0);
                if (c == QLatin1Char('('))
                    ++d.paren_depth;
                // A destination of one character ends where the text ends.
                if (paragraph_follows && d.paren_depth == 0)
                    d.result = 2;
            }
            break;
        case 4:
            if (c != kNbsp && isWhitespace(c) && d.angle_close.isNull()) {
                d.state = 5;
                d.destination_end = i - 1;
                if (isLineEnd(c))
                    d.line_break = true;
            } else if (isLineEnd(c) && d.angle_close == QLatin1Char('>')) {
                reset = true;
            } else if (c == QLatin1Char('>') && d.angle_close == QLatin1Char('>')
                       && (next.isNull() || (isWhitespace(next) && next != kNbsp))) {
                d.result = 3;
                d.state = 5;
                d.angle_close = QChar(0);
                d.destination_end = i;
                if (paragraph_follows)
                    d.result = 2;
            } else {
                if (c == QLatin1Char('('))
                    ++d.paren_depth;
                else if (c == QLatin1Char(')') && d.paren_depth > 0)
                    --d.paren_depth;
                if (paragraph_follows && d.angle_close.isNull() && d.paren_depth == 0)
                    d.result = 2;
            }
            break;
        case 5:
            if (isLineEnd(c)) {
                d.line_break = true;
                if (paragraph_follows)
                    d.result = 2;
            } else if (c != kNbsp && isWhitespace(c)) {
                if (paragraph_follows)
                    d.result = 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(')) {
                d.result = 3;
                d.state = 6;
                d.title_close = c == QLatin1Char('(') ? QChar(QLatin1Char(')')) : c;
            } else if (d.line_break) {
                d.result = 2;
                d.ends_before = true;
            } else {
                reset = true;
            }
            break;
        case 6:
            if (c == d.title_close) {
                d.state = 7;
                d.title_close = QChar(0);
                if (paragraph_follows)
                    d.result = 2;
            }
            break;
        case 7:
            if (isLineEnd(c)) {
                d.result = 2;
            } else if (isWhitespace(c)) {
                if (paragraph_follows)
                    d.result = 2;
            } else if (d.line_break) {
                d.result = 2;
                d.ends_before = true;
            } else {
                reset = true;
            }
            break;
        default:
            reset = true;
            break;
        }
    }

    if (d.result == 0 && !reset && r == QLatin1Char('\\') && escape == Escaping && d.state != 1)
        d.result = 3;
    if (reset) {
        if (state_before != 0 && top == LinkDefinition)
            ret = true;
        d.result = 4;
        d.state = 0;
    }
    d.last_index = i;
    return ret;
}

bool MdSpanParser::autoLinkCheck(QChar c, quint64 top, bool tried, MdAutoLinkData& d) const
{
    static const QString email_chars = QStringLiteral(
        "@abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.!#$%&'*+\\/=?^_`{|}~-");
    d.result = 0;
    auto reset = [&d]() {
        d.result = 4;
        d.state = 0;
        return false;
    };
    if (top == RawHtml || tried || !m_format.links)
        return reset();
    if (d.state == 0) {
        if (c == QLatin1Char('<')) {
            d.form = 0;
            d.result = 1;
            d.state = 1;
            d.text.clear();
            return true;
        }
        return reset();
    }
    if (top != AutoLink)
        return reset();
    switch (d.state) {
    case 1:
        if (isWhitespace(c) || c == QLatin1Char('<')) {
            d.result = 4;
            return true;
        }
        if (c == QLatin1Char(':')) {
            d.state = 2;
            if (d.text.size() < 2 || d.text.size() > 32) {
                d.result = 4;
                return true;
            }
            d.text.append(c);
            return true;
        }
        if (isAsciiLetter(c) || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            d.text.append(c);
            return true;
        }
        if (email_chars.contains(c) && !(c == QLatin1Char('/') && d.text.isEmpty())) {
            d.form = 1;
            d.state = 3;
            d.text.append(c);
            return true;
        }
        return reset();
    case 2:
        if (isWhitespace(c) || c == QLatin1Char('<')) {
            d.result = 4;
            return true;
        }
        if (c == QLatin1Char('>')) {
            d.result = 2;
            return true;
        }
        if (c.unicode() >= 0x21 && c.unicode() <= 0x7E) {
            d.text.append(c);
            return true;
        }
        return reset();
    case 3:
        if (isWhitespace(c) || c == QLatin1Char('<')) {
            d.result = 4;
            return true;
        }
        if (c == QLatin1Char('>')) {
            d.result = 2;
            return true;
        }
        if (isAsciiLetter(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.')) {
            d.text.append(c);
            return true;
        }
        return reset();
    default:
        return reset();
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

int MdSpanParser::parseSpan(const QString& text, int start, QList<MdSpanItem>& items, QChar terminator,
                            bool parent_is_image, int depth, bool* terminated)
{
    Scan s(text, start, m_format.backslash_escape);
    const int n = s.n;
    // Setting up a nested parse costs about as much as scanning a few dozen
    // characters; count it, so that endless retries of nested parses end.
    if (depth > 0)
        m_work += 32;
    if (terminated)
        *terminated = false;
    if (items.isEmpty())
        items.append(MdSpanItem());

    int leading_spaces = 0;
    for (int k = start; k < n && isWhitespace(text.at(k)); ++k)
        ++leading_spaces;
    int non_space = 0;
    bool line_has_text = false;
    int skip = 0;
    int last_opener_end = -1;
    int last_examined = start - 1;
    MdLinkData link;
    MdLinkData definition;
    MdAutoLinkData autolink;
    MdRubyData ruby;

    auto top = [&s]() -> quint64 { return s.stack.isEmpty() ? 0 : s.stack.last().kind; };

    // A marker reuses an empty text item, and is followed by a new one.
    auto addMarker = [&items](quint64 kind, int position) -> int {
        MdSpanItem& last = items.last();
        if (!(last.kind == Text && last.text.isEmpty() && last.reading.isEmpty() && last.ruby_form == 0))
            items.append(MdSpanItem());
        items.last() = MdSpanItem();
        items.last().kind = kind;
        items.last().position = position;
        items.append(MdSpanItem());
        return items.size() - 2;
    };
    auto openMarker = [&](quint64 kind, int position, int length, int run, bool both) -> int {
        const int index = addMarker(kind, position);
        TagEntry entry;
        entry.kind = kind;
        entry.position = position;
        entry.length = length;
        entry.run = run;
        entry.both_flanking = both;
        s.stack.append(entry);
        return index;
    };
    auto closeOnStack = [&s](quint64 e) {
        if (s.stack.isEmpty())
            return;
        const quint64 d = s.stack.last().kind;
        if (d & ~e) {
            s.stack.last().kind &= ~e;
        } else if (d == e) {
            s.stack.removeLast();
        } else {
            while (!s.stack.isEmpty() && (s.stack.last().kind & e)) {
                const quint64 k = s.stack.last().kind;
                s.stack.removeLast();
                e &= ~k;
            }
        }
    };
    auto addCloser = [&](quint64 kind, int position, const MdSpanItem* from) {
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
    };
    // Walking down from the top: is an opener of `wanted` still open?
    auto containPrecendOpenTagStack = [&s](quint64 wanted) {
        quint64 left = wanted;
        for (int k = s.stack.size() - 1; k >= 0 && left; --k) {
            if (s.stack.at(k).kind == left)
                return true;
            left &= ~s.stack.at(k).kind;
        }
        return false;
    };
    // Can a run of three close a top made of separate parts b and c? Only
    // when those two are the top entries: the closer pops exactly them, so
    // each half of it meets its own opener.
    auto compositeTagStackCheck = [&s](quint64 b, quint64 c) {
        const int size = s.stack.size();
        if (size < 2)
            return false;
        const quint64 upper = s.stack.at(size - 1).kind;
        const quint64 lower = s.stack.at(size - 2).kind;
        return (upper == b && lower == c) || (upper == c && lower == b);
    };
    auto rollback = [&]() -> int {
        const int target_index = m_exhausted ? 0 : s.stack.size() - 1;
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
        if (items.isEmpty() || items.last().kind != Text)
            items.append(MdSpanItem());
        s.clearAfter(target.position);
        last_opener_end = s.stack.isEmpty() ? -1 : s.stack.last().position + s.stack.last().length - 1;
        skip = 0;
        s.ensure(target.position);
        non_space = s.non_space_at[target.position - start];
        line_has_text = s.line_text_at[target.position - start] != 0;
        return target.position;
    };
    auto lastLinkOpener = [&items]() -> int {
        if (!items.isEmpty() && items.last().kind == Link)
            return items.size() - 1;
        return -1;
    };

    enum class Flow { After, Abandon, Reexamine, Finish, Terminate };

    // Emphasis-like marks (asterisks, underscores, plus signs, caret).
    struct MarkForm { quint64 kind; int size; };
    auto tryMark = [&](int i, QChar mark, bool reading_open, Flow& flow) -> bool {
        quint64 b = 0, c = 0;
        if (mark == QLatin1Char('*')) { b = StrongAsterisk; c = EmphasisAsterisk; }
        else if (mark == QLatin1Char('_')) { b = StrongUnderscore; c = EmphasisUnderscore; }
        else if (mark == QLatin1Char('+')) { b = EmphasisSesame; c = EmphasisDot; }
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
            // closeEmTagCheck
            bool can_close = run_start > last_opener_end && !p_blank;
            if (can_close && (isAsciiPunctuation(p) || strict))
                can_close = n_blank || isAsciiPunctuation(nx);
            if (can_close) {
                const int opener_run = s.stack.isEmpty() ? 0 : s.stack.last().run;
                const bool opener_both = !s.stack.isEmpty() && s.stack.last().both_flanking;
                if ((!n_blank || opener_both) && (run + opener_run) % 3 == 0 && run % 3 != 0 && opener_run % 3 != 0)
                    can_close = false;
            }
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
            if (!m_exhausted && !reading_open && !(s.triedAt(i) & kind) && switchesOpen(kind)) {
                // openEmTagCheck
                bool can_open = !n_blank;
                if (can_open && !(p_blank || isAsciiPunctuation(p)))
                    can_open = !strict && !isAsciiPunctuation(nx);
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
    };

    // One character; the returned flow tells the loop what comes next.
    auto step = [&](int& i) -> Flow {
        if (ruby.start >= i) {
            // The scan went back before the ruby began.
            ruby.state = 0;
            ruby.start = -1;
        }
        s.ensure(i + 6);
        s.non_space_at[i - start] = non_space;
        s.line_text_at[i - start] = line_has_text ? 1 : 0;
        s.cls(i - 1);
        QChar c = s.cls(i);
        const QChar c1 = s.cls(i + 1);
        const QChar c2 = s.cls(i + 2);
        const QChar c3 = s.cls(i + 3);
        const QChar c4 = s.cls(i + 4);
        const QChar raw = text.at(i);
        QChar ch = raw;
        QChar ch2;
        const quint64 t = top();
        const bool skipping = skip > 0;
        bool drop = false;
        bool decoded = false;

        if (c == kReplacement && raw != kReplacement) {
            if (t == CodeSpan || t == AutoLink)
                c = raw;
            else if (s.escapeAt(i) == Escaping)
                drop = true;
        }
        int reference_length = 0;
        if (!skipping && m_decode_references && t != CodeSpan
            && (c == QLatin1Char('&') || (t == AutoLink && raw == QLatin1Char('&')))) {
            QChar first, second;
            convertEntity(text, i, first, second, reference_length);
            if (reference_length > 0) {
                decoded = true;
                ch = first;
                ch2 = second;
            }
        }
        if (!isWhitespace(raw)) {
            ++non_space;
            line_has_text = true;
        } else if (raw == QLatin1Char('\r') || (raw == QLatin1Char('\n') && s.charAt(i - 1) != QLatin1Char('\r'))) {
            if (!line_has_text)
                non_space = 0;
            line_has_text = false;
        }
        if (skipping) {
            --skip;
            return Flow::After;
        }
        if (decoded)
            skip = reference_length - 1;

        auto doText = [&]() -> Flow {
            if (drop)
                return Flow::After;
            if (items.last().kind != Text)
                items.append(MdSpanItem());
            if (decoded) {
                items.last().text.append(ch);
                if (!ch2.isNull())
                    items.last().text.append(ch2);
                return Flow::After;
            }
            bool hard = false;
            // A group's text continues the line it stands in, so its blanks count.
            const quint64 first_before = terminator == QLatin1Char(')') ? quint64(Group) : quint64(ParagraphBreak);
            const quint64 before = items.size() >= 2 ? items.at(items.size() - 2).kind : first_before;
            appendText(items.last().text, ch, hard, before);
            if (checkNewParagraph(items.last().text)) {
                if (!s.stack.isEmpty())
                    return Flow::Abandon;  // marks never span a blank line
                QString& last_text = items.last().text;
                bool only_line_ends = true;
                for (const QChar x : qAsConst(last_text))
                    only_line_ends = only_line_ends && isLineEnd(x);
                // One break for a run of blank lines.
                if (!(items.size() >= 2 && before == ParagraphBreak && only_line_ends)) {
                    while (!last_text.isEmpty() && isLineEnd(last_text.back()))
                        last_text.chop(1);
                    addMarker(ParagraphBreak, i);
                }
            } else if (hard && t != CodeSpan) {
                addMarker(LineBreak, i);
            }
            return Flow::After;
        };

        // Inside a code span only its closing run counts.
        if (t == CodeSpan) {
            if (isLineEnd(raw)) {
                if (items.last().kind != Text)
                    items.append(MdSpanItem());
                items.last().text.append(QLatin1Char(' '));
                return Flow::After;
            }
            if (raw == QLatin1Char('`') && s.charAt(i - 1) != QLatin1Char('`')) {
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
            return doText();
        }

        const bool reading_open = t == Ruby && (ruby.state == 2 || ruby.state == 4);

        // Code span opener.
        if (c == QLatin1Char('`')) {
            if (m_format.code_span && t != AutoLink && t != Link && !reading_open && !(s.triedAt(i) & CodeSpan)
                && !m_exhausted) {
                const int run = s.runFrom(i, QLatin1Char('`'));
                openMarker(CodeSpan, i, run, run, false);
                skip = run - 1;
                return Flow::After;
            }
            if ((s.triedAt(i) & CodeSpan) && c1 == QLatin1Char('`'))
                s.triedAt(i + 1) |= CodeSpan;
        }

        // Link reference definitions.
        {
            // With links off the machines never open; skip asking them.
            const bool got = m_format.links
                && linkDefinitionTagCheck(c, c1, c2, c3, c4, raw, i, t, s.triedAt(i) & LinkDefinition,
                                          definition, terminator, leading_spaces, non_space,
                                          EscapeState(s.escapeAt(i)));
            if (got && definition.result == 1 && m_exhausted) {
                definition.state = 0;
            } else if (got && !reading_open) {
                s.triedAt(i) |= LinkDefinition;
                switch (definition.result) {
                case 0:
                    if (items.last().kind == LinkDefinition) {
                        MdSpanItem& item = items.last();
                        if (definition.state == 1) {
                            item.label.append(ch);
                        } else if (definition.state == 4) {
                            appendPercentEncoded(item.destination, ch);
                            if (!ch2.isNull())
                                appendPercentEncoded(item.destination, ch2);
                        } else if (definition.state == 6) {
                            item.title.append(ch);
                        }
                    }
                    return Flow::After;
                case 1:
                    openMarker(LinkDefinition, i, 1, 1, false);
                    items.removeLast();
                    return Flow::After;
                case 2: {
                    if (items.last().kind != LinkDefinition || items.last().label.trimmed().isEmpty())
                        return Flow::Abandon;
                    MdSpanItem& item = items.last();
                    item.link_form = 4;
                    if (definition.state == 4)
                        appendPercentEncoded(item.destination, ch);
                    int resume = -1;
                    if (definition.ends_before) {
                        // The title line held more than a title: it is text.
                        if (definition.state == 7)
                            item.title.clear();
                        resume = definition.destination_end;
                        for (int k = resume + 1; k <= i; ++k)
                            s.triedAt(k) &= ~quint64(LinkDefinition);
                    }
                    non_space = 0;
                    const MdSpanItem opener = item;
                    addCloser(LinkDefinition, i, &opener);
                    definition.state = 0;
                    if (resume >= 0)
                        i = resume;
                    return Flow::After;
                }
                case 3:
                    return Flow::After;
                default:
                    return Flow::Abandon;
                }
            }
        }

        // Inline links, images and references.
        {
            bool got = m_format.links
                && linkTagCheck(c, c1, raw, i, t, s.triedAt(i) & Link, link, terminator, EscapeState(s.escapeAt(i)));
            if (got && link.result == 1 && (m_exhausted || depth >= maxNestingDepth)) {
                link.state = 0;
                got = false;
            }
            if (got && !reading_open) {
                s.triedAt(i) |= Link;
                bool as_reset = link.result == 4;
                switch (link.result) {
                case 0:
                    if (items.last().kind == Link) {
                        MdSpanItem& item = items.last();
                        if (link.state == 4) {
                            appendPercentEncoded(item.destination, ch);
                            if (!ch2.isNull())
                                appendPercentEncoded(item.destination, ch2);
                        } else if (link.state == 8 || link.state == 9) {
                            item.label.append(ch);
                        } else if (link.state == 6) {
                            bool hard = false;
                            appendText(item.title, ch, hard, ParagraphBreak);
                            if (checkNewParagraph(item.title))
                                as_reset = true;
                        }
                    }
                    if (!as_reset)
                        return Flow::After;
                    break;
                case 1: {
                    const bool is_image = link.is_image;
                    const int index = openMarker(Link, i, 1, 1, false);
                    items.removeLast();
                    items[index].is_image = is_image;
                    const int text_begin = i + (is_image ? 2 : 1);
                    QList<MdSpanItem> children;
                    bool closed = false;
                    int stop = text_begin - 1;
                    if (text_begin < n)
                        stop = parseSpan(text, text_begin, children, QLatin1Char(']'), is_image, depth + 1, &closed);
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
                        items[index].link_form = 3;
                        items[index].label = raw_text;
                        if (!replaceReferenceLink(items[index]))
                            return Flow::Abandon;
                        const MdSpanItem opener = items[index];
                        addCloser(Link, stop, &opener);
                        link.state = 0;
                    } else {
                        items[index].label = raw_text;
                    }
                    i = stop;
                    return Flow::After;
                }
                case 2: {
                    const int index = lastLinkOpener();
                    if (index < 0)
                        return Flow::Abandon;
                    MdSpanItem probe = items[index];
                    probe.link_form = link.form;
                    if (terminator == QLatin1Char(']') && link.form >= 1 && link.form <= 3 && !parent_is_image
                        && !probe.is_image && replaceReferenceLink(probe)) {
                        // A link never contains a link: give up the outer one.
                        items.clear();
                        return Flow::Finish;
                    }
                    items[index].link_form = link.form;
                    if (!replaceReferenceLink(items[index]))
                        return Flow::Abandon;
                    const int form = link.form;
                    const MdSpanItem opener = items[index];
                    addCloser(Link, i, &opener);
                    link.state = 0;
                    return form == 3 ? Flow::Reexamine : Flow::After;
                }
                case 3:
                    return Flow::After;
                default:
                    break;
                }
                if (as_reset) {
                    if (terminator == QLatin1Char(']') && c == QLatin1Char(']') && s.stack.isEmpty())
                        return Flow::Terminate;
                    const int index = lastLinkOpener();
                    if (index >= 0 && t == Link) {
                        items[index].link_form = 3;
                        if (replaceReferenceLink(items[index]) && link.text_start > 0) {
                            const MdSpanItem opener = items[index];
                            addCloser(Link, i, &opener);
                            link.state = 0;
                            i = link.text_start;
                            return Flow::After;
                        }
                    }
                    return Flow::Abandon;
                }
            }
        }

        // Autolinks.
        {
            bool got = m_format.links && autoLinkCheck(decoded ? ch : c, t, s.triedAt(i) & AutoLink, autolink);
            if (got && autolink.result == 1 && m_exhausted) {
                autolink.state = 0;
                got = false;
            }
            if (got && !reading_open) {
                s.triedAt(i) |= AutoLink;
                switch (autolink.result) {
                case 0:
                    if (items.last().kind == AutoLink) {
                        appendPercentEncoded(items.last().destination, ch);
                        if (!ch2.isNull())
                            appendPercentEncoded(items.last().destination, ch2);
                    }
                    return Flow::After;
                case 1:
                    openMarker(AutoLink, i, 1, 1, false);
                    items.removeLast();
                    return Flow::After;
                case 2: {
                    if (items.last().kind != AutoLink)
                        return Flow::Abandon;
                    MdSpanItem& item = items.last();
                    if (autolink.form == 1 && !isEmailAddress(item.destination))
                        return Flow::Abandon;
                    item.is_email = autolink.form == 1;
                    const MdSpanItem opener = item;
                    MdSpanItem address;
                    address.text = autolink.text;
                    items.append(address);
                    addCloser(AutoLink, i, &opener);
                    autolink.state = 0;
                    return Flow::After;
                }
                default:
                    return Flow::Abandon;
                }
            }
        }

        // Parenthesis groups keep the marks inside apart from those outside.
        if (terminator == QLatin1Char(')') && c == QLatin1Char(')')) {
            if (!s.stack.isEmpty())
                return Flow::Abandon;
            doText();
            return Flow::Terminate;
        }
        if (c == QLatin1Char('(') && i + 1 < n && t != Ruby && depth < maxNestingDepth && !m_exhausted) {
            doText();
            MdSpanItem group;
            group.kind = Group;
            group.position = i;
            bool closed = false;
            const int stop = parseSpan(text, i + 1, group.children, QLatin1Char(')'), false, depth + 1, &closed);
            items.append(group);
            items.append(MdSpanItem());
            i = qMax(stop, i);
            return Flow::After;
        }

        // Marks.
        Flow flow = Flow::After;
        if (c == QLatin1Char('*') && tryMark(i, c, reading_open, flow))
            return flow;
        if (c == QLatin1Char('_') && tryMark(i, c, reading_open, flow))
            return flow;
        if (c == QLatin1Char('~') && m_format.strikethrough && !reading_open) {
            const int run = s.runFrom(i, QLatin1Char('~'));
            const QChar p = s.charAt(i - 1);
            if (p != QLatin1Char('~') && !p.isNull() && !isWhitespace(p)) {
                if (t == Strikethrough && run == s.stack.last().run) {
                    addCloser(Strikethrough, i, nullptr);
                    skip = run - 1;
                    return Flow::After;
                }
                for (int k = s.stack.size() - 2; k >= 0; --k) {
                    if (s.stack.at(k).kind == Strikethrough) {
                        if (s.stack.at(k).run == run)
                            return Flow::Abandon;
                        break;
                    }
                }
            }
            const QChar after = s.charAt(i + run);
            if (run <= 2 && !after.isNull() && !isWhitespace(after) && !(s.triedAt(i) & Strikethrough)
                && !m_exhausted) {
                openMarker(Strikethrough, i, run, run, false);
                skip = run - 1;
                return Flow::After;
            }
            if (c1 == QLatin1Char('~'))
                s.triedAt(i + 1) |= Strikethrough;
        }
        if (c == QLatin1Char('^') && tryMark(i, c, reading_open, flow))
            return flow;
        if (c == QLatin1Char('+') && tryMark(i, c, reading_open, flow))
            return flow;
        if (c == kAngleClose && c1 == kAngleClose) {
            const QChar p = s.charAt(i - 1);
            if (!p.isNull() && !isWhitespace(p) && p != kAngleClose) {
                if (t == EmphasisDotAngle) {
                    addCloser(EmphasisDotAngle, i, nullptr);
                    skip = 1;
                    return Flow::After;
                }
                if (containPrecendOpenTagStack(EmphasisDotAngle))
                    return Flow::Abandon;
            }
        }
        if (c == kAngleOpen && c1 == kAngleOpen && m_format.em_mark2) {
            const QChar after = s.charAt(i + 2);
            if (!after.isNull() && !isWhitespace(after) && after != kAngleOpen && !(s.triedAt(i) & EmphasisDotAngle)
                && !reading_open && !m_exhausted) {
                openMarker(EmphasisDotAngle, i, 1, 2, false);
                skip = 1;
                return Flow::After;
            }
        }

        // Ruby.
        {
            RubyAction action = RubyAction::NotRuby;
            const bool tried_ruby = s.triedAt(i) & Ruby;
            if (tried_ruby) {
                action = ruby.state != 0 ? RubyAction::Abort : RubyAction::NotRuby;
            } else {
                switch (ruby.state) {
                case 0:
                    if (m_exhausted)
                        break;
                    if (c == QLatin1Char('{') && c1 != QLatin1Char('|') && m_format.ruby_den) {
                        ruby.state = 3;
                        ruby.form = 3;
                        ruby.start = i;
                        action = RubyAction::Opener;
                    } else if (c == QLatin1Char('|') && c1 != QLatin1Char('(') && c1 != kAngleOpen
                               && (m_format.ruby || m_format.ruby_paren)) {
                        ruby.state = 1;
                        ruby.form = 1;
                        ruby.start = i;
                        action = RubyAction::Opener;
                    }
                    break;
                case 1:
                    if ((c == QLatin1Char('(') && m_format.ruby_paren) || (c == kAngleOpen && m_format.ruby)) {
                        ruby.close_char = c == QLatin1Char('(') ? QChar(QLatin1Char(')')) : kAngleClose;
                        if (c1 == ruby.close_char) {
                            action = RubyAction::Abort;
                        } else {
                            ruby.state = 2;
                            action = RubyAction::Separator;
                        }
                    } else if (c == QLatin1Char('|')) {
                        action = RubyAction::Abort;
                    } else {
                        action = RubyAction::Base;
                    }
                    break;
                case 2:
                    if (c == ruby.close_char) {
                        ruby.state = 0;
                        action = RubyAction::Closer;
                    } else {
                        action = RubyAction::Reading;
                    }
                    break;
                case 3:
                    if (c == QLatin1Char('|')) {
                        if (c1 == QLatin1Char('}')) {
                            action = RubyAction::Abort;
                        } else {
                            ruby.state = 4;
                            action = RubyAction::Separator;
                        }
                    } else {
                        action = RubyAction::Base;
                    }
                    break;
                case 4:
                    if (c == QLatin1Char('}')) {
                        ruby.state = 0;
                        action = RubyAction::Closer;
                    } else {
                        action = RubyAction::Reading;
                    }
                    break;
                default:
                    break;
                }
            }
            switch (action) {
            case RubyAction::Opener:
                openMarker(Ruby, i, 1, 1, false);
                return Flow::After;
            case RubyAction::Separator:
                if (t != Ruby) {
                    // A mark opened in the base is still open: undo it first.
                    ruby.state = ruby.form == 3 ? 3 : 1;
                    return Flow::Abandon;
                }
                return Flow::After;
            case RubyAction::Reading:
                if (items.last().kind != Text)
                    items.append(MdSpanItem());
                if (!drop) {
                    items.last().reading.append(ch);
                    if (!ch2.isNull())
                        items.last().reading.append(ch2);
                }
                items.last().ruby_form = ruby.form;
                return Flow::After;
            case RubyAction::Closer:
                addCloser(Ruby, i, nullptr);
                return Flow::After;
            case RubyAction::Abort:
                ruby.state = 0;
                return Flow::Abandon;
            default:
                break;
            }
        }
        return doText();
    };

    int i = start;
    while (i < n) {
        last_examined = qMax(last_examined, i);
        ++m_work;
        if (m_work > m_budget)
            m_exhausted = true;
        if (m_work > 4 * m_budget + 1024) {
            // Safety net: whatever is left is text.
            if (items.last().kind != Text)
                items.append(MdSpanItem());
            items.last().text.append(text.midRef(i));
            last_examined = n - 1;
            break;
        }
        Flow flow = step(i);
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
    postProcess(items);
    return last_examined;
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
        if (items.at(k).kind == LinkDefinition && items.at(k).link_form == 4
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
