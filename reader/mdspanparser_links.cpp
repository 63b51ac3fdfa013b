// The link machines of the span parser (inline links and references, link
// reference definitions, autolinks), fed one character at a time by the scan,
// and the rules of labels: normalisation, reference replacement.
#include "reader/mdspanparser.h"

#include <QRegularExpression>

#include <iterator>

using namespace MdSpanKind;

namespace {

// A no-break space. The machines test for it before calling isWhitespace. Inside an inline
// destination it is skipped rather than ending the destination, and right after one it abandons
// the link.
const QChar kNbsp(0x00A0);

}

// Trims the label, lowercases it and collapses each run of spaces, CR and LF into one space. For
// example, "  Foo\r\n  Bar " becomes "foo bar". Tabs inside the label are not collapsed.
QString MdSpanParser::normalizeLinkLabel(const QString& label)
{
    // Static, so the pattern is compiled once and shared by every call.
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

// Returns true for any form outside the FullReference..ShortcutReference range and leaves the item
// untouched. For a reference, it returns false when replacement is switched off or the label has
// no definition. Otherwise it copies in the definition's destination and title and returns true.
bool MdSpanParser::replaceReferenceLink(MdSpanItem& item) const
{
    if (item.link_form < MdLinkData::FullReference || item.link_form > MdLinkData::ShortcutReference)
        return true;
    if (!m_replace_reference_link)
        return false;
    // The label is normalised first, so "[Foo  Bar]" finds an entry stored under "foo bar".
    const auto it = m_reference_links.constFind(normalizeLinkLabel(item.label));
    if (it == m_reference_links.constEnd())
        return false;
    item.destination = it->destination;
    item.title = it->title;
    return true;
}

// Called once per position while the scan is over the text. It reports an event in d.result and
// returns whether the character belongs to the link machine. When terminator is "]", the call is
// parsing a link text and also counts brackets to find where that text ends.
bool MdSpanParser::linkTagCheck(QChar c, QChar next, QChar r, int i, quint64 top, bool tried, MdLinkData& d,
                                QChar terminator, EscapeState escape) const
{
    d.result = MdMachine::NoEvent;
    bool ret = false;
    bool reset = false;
    // Only entries after i are erased; the bracket at i itself is kept.
    if (i < d.last_index) {
        // The scan went back: what lay after this character is forgotten.
        d.state = MdLinkData::LinkIdle;
        for (auto it = d.open_brackets.begin(); it != d.open_brackets.end();)
            it = it.key() > i ? d.open_brackets.erase(it) : std::next(it);
        for (auto it = d.close_brackets.begin(); it != d.close_brackets.end();)
            it = it.key() > i ? d.close_brackets.erase(it) : std::next(it);
    }
    // Kept so that a reset of a link that was already past its opener can still claim the
    // character (see the reset block below).
    const int state_before = d.state;

    // Links are switched off, or the character lies inside a definition, raw HTML or an autolink,
    // so no link can start or continue.
    if (!m_format.links || top == LinkDefinition || top == RawHtml || top == AutoLink) {
        reset = true;
    } else if (c == QLatin1Char(']') && terminator == QLatin1Char(']')
               && d.open_brackets.size() == d.close_brackets.size()) {
        // The link text being parsed ends here.
        d.result = MdMachine::Abandoned;
        // Set before the early return so that the next call does not mistake this position for a
        // step back.
        d.last_index = i;
        return true;
    } else if (tried) {
        reset = true;
    } else if (d.state == MdLinkData::LinkIdle) {
        // A "[" opens a link and "![" opens an image, but only when no link is already on top. A
        // "!" not followed by "[" resets.
        if ((c == QLatin1Char('[') && top != Link) || (c == QLatin1Char('!') && top != Link && next == QLatin1Char('['))) {
            d.form = MdLinkData::Inline;
            d.result = MdMachine::Opened;
            d.state = MdLinkData::AfterLinkText;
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
        // This runs on the character after the closing "]". "[" starts a full reference label and
        // "(" starts an inline destination. Anything else completes a shortcut reference at this
        // character.
        case MdLinkData::AfterLinkText:
            if (c == QLatin1Char('[')) {
                d.form = MdLinkData::FullReference;
                d.result = MdMachine::Markup;
                d.state = MdLinkData::BeforeLabel;
            } else if (c == QLatin1Char('(')) {
                d.state = MdLinkData::BeforeDestination;
                d.paren_depth = 0;
            } else {
                d.form = MdLinkData::ShortcutReference;
                d.result = MdMachine::Completed;
            }
            break;
        // Blanks are skipped. A ")" here completes an empty destination, as in "[a]()". A "<"
        // starts an angle destination, and anything else starts a raw destination.
        case MdLinkData::BeforeDestination:
            if (isWhitespace(c)) {
            } else if (c == QLatin1Char(')')) {
                d.result = MdMachine::Completed;
            } else if (c == QLatin1Char('<')) {
                d.result = MdMachine::Markup;
                d.state = MdLinkData::InDestination;
                d.angle_close = QLatin1Char('>');
            } else {
                d.state = MdLinkData::InDestination;
                d.angle_close = QChar(0);
            }
            break;
        // In a raw destination a blank ends it, and parentheses must balance. For "[a](b(c)d)" the
        // depth goes to 1 at "(" and back to 0 at ")", and the last ")" completes the link.
        case MdLinkData::InDestination:
            if (c == kNbsp) {
            } else if (isWhitespace(c) && d.angle_close != QLatin1Char('>')) {
                d.state = MdLinkData::AfterDestination;
            } else if (isLineEnd(c)) {
                reset = true;
            } else if (isWhitespace(c)) {
            } else if (c == QLatin1Char('(')) {
                ++d.paren_depth;
            } else if (c == QLatin1Char(')')) {
                // Only a raw destination completes on ")". Inside "<...>" a ")" only lowers a
                // depth above 0.
                if (d.angle_close.isNull() && d.paren_depth == 0 && d.form == MdLinkData::Inline)
                    d.result = MdMachine::Completed;
                else if (d.paren_depth > 0)
                    --d.paren_depth;
            } else if (c == QLatin1Char('>') && d.angle_close == QLatin1Char('>')) {
                d.result = MdMachine::Markup;
                d.state = MdLinkData::AfterDestination;
                d.angle_close = QChar(0);
            }
            break;
        // After the destination, only blanks, a title opener or the closing ")" may follow. A "("
        // opens a title that ends at ")".
        case MdLinkData::AfterDestination:
            if (c == kNbsp) {
                reset = true;
            } else if (isWhitespace(c)) {
            } else if (c == QLatin1Char(')') && d.form == MdLinkData::Inline) {
                d.result = MdMachine::Completed;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(')) {
                d.result = MdMachine::Markup;
                d.state = MdLinkData::InTitle;
                d.title_close = c == QLatin1Char('(') ? QChar(QLatin1Char(')')) : c;
            } else {
                reset = true;
            }
            break;
        // Every character other than the closer, line ends included, stays in the title.
        case MdLinkData::InTitle:
            if (c == d.title_close) {
                d.state = MdLinkData::AfterTitle;
                d.title_close = QChar(0);
            }
            break;
        // After the title, only blanks may come before the closing ")".
        case MdLinkData::AfterTitle:
            if (isWhitespace(c)) {
            } else if (c == QLatin1Char(')') && d.form == MdLinkData::Inline) {
                d.result = MdMachine::Completed;
            } else {
                reset = true;
            }
            break;
        // A "]" straight away makes a collapsed reference, as in "[a][]". Blanks are skipped
        // first, so "[a][ ]" is collapsed too. A nested "[" abandons the link.
        case MdLinkData::BeforeLabel:
            if (c == QLatin1Char(']')) {
                d.form = MdLinkData::CollapsedReference;
                d.result = MdMachine::Completed;
            } else if (isWhitespace(c)) {
            } else if (c == QLatin1Char('[')) {
                reset = true;
            } else {
                d.state = MdLinkData::InLabel;
            }
            break;
        // The label runs to the first "]", which completes a full reference.
        case MdLinkData::InLabel:
            if (c == QLatin1Char(']')) {
                d.form = MdLinkData::FullReference;
                d.result = MdMachine::Completed;
            }
            break;
        default:
            reset = true;
            break;
        }
    }

    // Brackets inside a link text keep the count that finds its closing "]".
    if (terminator == QLatin1Char(']')) {
        // The "[" that opened this link and the "]" that ended its text are left out. The two
        // counts then match only at the "]" that closes the text (checked above). Entries are
        // keyed by position so that a step back can drop them.
        if (c == QLatin1Char('[') && d.result != MdMachine::Opened)
            d.open_brackets.insert(i, i);
        else if (c == QLatin1Char(']') && d.result != MdMachine::Abandoned)
            d.close_brackets.insert(i, i);
    }
    // Applies when r is a backslash and escape is Escaping, and no other event was raised. The
    // character is then reported as Markup, except inside a label, where it stays label text.
    if (d.result == MdMachine::NoEvent && !reset && r == QLatin1Char('\\') && escape == Escaping
        && d.state != MdLinkData::BeforeLabel && d.state != MdLinkData::InLabel)
        d.result = MdMachine::Markup;
    // A link that had already opened and is on top still claims the character (returns true), so
    // the scan receives the Abandoned event at this position.
    if (reset) {
        if (state_before != MdLinkData::LinkIdle && top == Link)
            ret = true;
        d.result = MdMachine::Abandoned;
        d.state = MdLinkData::LinkIdle;
    }
    d.last_index = i;
    return ret;
}

// Recognises "[label]: destination 'title'". It opens only at a "[" outside any link text (null
// terminator), with at most three leading spaces, and only as the first non-space character. For
// example, "   [a]: b" can open, but "    [a]: b" cannot. It completes only where the paragraph or
// text ends, or where a following line starts new text.
bool MdSpanParser::linkDefinitionTagCheck(QChar c, QChar next, QChar next2, QChar next3, QChar next4, QChar r,
                                          int i, quint64 top, bool tried, MdLinkData& d, QChar terminator,
                                          int leading_spaces, int non_space_count, EscapeState escape) const
{
    d.result = MdMachine::NoEvent;
    bool ret = false;
    bool reset = false;
    // Unlike linkTagCheck, there are no bracket records to trim, so stepping back just returns the
    // machine to idle.
    if (i < d.last_index)
        d.state = MdLinkData::DefinitionIdle;
    const int state_before = d.state;
    // True at the end of the text or where a new paragraph starts at the next character.
    const bool paragraph_follows = next.isNull() || isNewParagraph(next, next2, next3, next4);

    if (!m_format.links || top == Link || top == RawHtml || top == AutoLink || tried) {
        reset = true;
    } else if (d.state == MdLinkData::DefinitionIdle) {
        if (top != LinkDefinition && c == QLatin1Char('[') && terminator.isNull() && leading_spaces <= 3
            && non_space_count == 1) {
            d.form = MdLinkData::Definition;
            d.result = MdMachine::Opened;
            d.state = MdLinkData::InDefinitionLabel;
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
        case MdLinkData::InDefinitionLabel:
            if (c == QLatin1Char(']'))
                d.state = MdLinkData::AfterDefinitionLabel;
            else if (c == QLatin1Char('['))
                reset = true;
            break;
        // The ":" must follow the "]" directly, so "[a] : b" is abandoned.
        case MdLinkData::AfterDefinitionLabel:
            if (c == QLatin1Char(':'))
                d.state = MdLinkData::BeforeDefinitionDestination;
            else
                reset = true;
            break;
        // Blanks, line ends included, are skipped. For "[a]: b" at the end of the text, "b"
        // completes the definition at once.
        case MdLinkData::BeforeDefinitionDestination:
            if (isWhitespace(c)) {
            } else if (c == QLatin1Char('<')) {
                d.state = MdLinkData::InDefinitionDestination;
                d.result = MdMachine::Markup;
                d.angle_close = QLatin1Char('>');
            } else {
                d.state = MdLinkData::InDefinitionDestination;
                d.angle_close = QChar(0);
                if (c == QLatin1Char('('))
                    ++d.paren_depth;
                // A destination of one character ends where the text ends.
                if (paragraph_follows && d.paren_depth == 0)
                    d.result = MdMachine::Completed;
            }
            break;
        case MdLinkData::InDefinitionDestination:
            // A blank ends a raw destination, and destination_end becomes its last character, i -
            // 1. A line end here records that a title or new text may begin on the next line.
            if (c != kNbsp && isWhitespace(c) && d.angle_close.isNull()) {
                d.state = MdLinkData::AfterDefinitionDestination;
                d.destination_end = i - 1;
                if (isLineEnd(c))
                    d.line_break = true;
            } else if (isLineEnd(c) && d.angle_close == QLatin1Char('>')) {
                reset = true;
            } else if (c == QLatin1Char('>') && d.angle_close == QLatin1Char('>')
                       && (next.isNull() || (isWhitespace(next) && next != kNbsp))) {
                d.result = MdMachine::Markup;
                d.state = MdLinkData::AfterDefinitionDestination;
                d.angle_close = QChar(0);
                d.destination_end = i;
                if (paragraph_follows)
                    d.result = MdMachine::Completed;
            } else {
                // For "[a]: b(c" at the end of the text, the depth stays at 1, so no completion is
                // reported.
                if (c == QLatin1Char('('))
                    ++d.paren_depth;
                else if (c == QLatin1Char(')') && d.paren_depth > 0)
                    --d.paren_depth;
                if (paragraph_follows && d.angle_close.isNull() && d.paren_depth == 0)
                    d.result = MdMachine::Completed;
            }
            break;
        // After a line break, any other character completes the definition with ends_before set,
        // so that character begins the following text. For "[a]: b\nc", the "c" does this. Without
        // a line break, the character resets the machine.
        case MdLinkData::AfterDefinitionDestination:
            if (isLineEnd(c)) {
                d.line_break = true;
                if (paragraph_follows)
                    d.result = MdMachine::Completed;
            } else if (c != kNbsp && isWhitespace(c)) {
                if (paragraph_follows)
                    d.result = MdMachine::Completed;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(')) {
                d.result = MdMachine::Markup;
                d.state = MdLinkData::InDefinitionTitle;
                d.title_close = c == QLatin1Char('(') ? QChar(QLatin1Char(')')) : c;
            } else if (d.line_break) {
                d.result = MdMachine::Completed;
                d.ends_before = true;
            } else {
                reset = true;
            }
            break;
        case MdLinkData::InDefinitionTitle:
            if (c == d.title_close) {
                d.state = MdLinkData::AfterDefinitionTitle;
                d.title_close = QChar(0);
                if (paragraph_follows)
                    d.result = MdMachine::Completed;
            }
            break;
        // A line end completes at once. A non-blank character completes before itself only if a
        // line break came after the destination. For example, "[a]: b\n'c' d" completes before
        // "d", while "[a]: b 'c' d" is abandoned.
        case MdLinkData::AfterDefinitionTitle:
            if (isLineEnd(c)) {
                d.result = MdMachine::Completed;
            } else if (isWhitespace(c)) {
                if (paragraph_follows)
                    d.result = MdMachine::Completed;
            } else if (d.line_break) {
                d.result = MdMachine::Completed;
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

    // Same escape rule as for links, but only the definition label keeps a backslash-escaped
    // character as text.
    if (d.result == MdMachine::NoEvent && !reset && r == QLatin1Char('\\') && escape == Escaping
        && d.state != MdLinkData::InDefinitionLabel)
        d.result = MdMachine::Markup;
    if (reset) {
        if (state_before != MdLinkData::DefinitionIdle && top == LinkDefinition)
            ret = true;
        d.result = MdMachine::Abandoned;
        d.state = MdLinkData::DefinitionIdle;
    }
    d.last_index = i;
    return ret;
}

bool MdSpanParser::autoLinkCheck(QChar c, quint64 top, bool tried, MdAutoLinkData& d) const
{
    // The characters that turn a scheme into an email address. A "/" as the first character does
    // not count, so "</" resets.
    static const QString email_chars = QStringLiteral(
        "@abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.!#$%&'*+\\/=?^_`{|}~-");
    d.result = MdMachine::NoEvent;
    // Abandons the autolink, returns the machine to idle and returns false.
    auto reset = [&d]() {
        d.result = MdMachine::Abandoned;
        d.state = MdAutoLinkData::Idle;
        return false;
    };
    if (top == RawHtml || tried || !m_format.links)
        return reset();
    if (d.state == MdAutoLinkData::Idle) {
        if (c == QLatin1Char('<')) {
            d.form = MdAutoLinkData::Url;
            d.result = MdMachine::Opened;
            d.state = MdAutoLinkData::InScheme;
            d.text.clear();
            return true;
        }
        return reset();
    }
    if (top != AutoLink)
        return reset();
    // A blank or a second "<" ends every form; the state stays for the scan
    // to undo.
    if (isWhitespace(c) || c == QLatin1Char('<')) {
        // Any state other than the three accumulating ones resets. The accumulating ones report
        // Abandoned, keep their state and return true.
        if (d.state != MdAutoLinkData::InScheme && d.state != MdAutoLinkData::InUrl
            && d.state != MdAutoLinkData::InEmail)
            return reset();
        d.result = MdMachine::Abandoned;
        return true;
    }
    switch (d.state) {
    case MdAutoLinkData::InScheme:
        // The scheme is measured before the ":" is appended. "<ab:" passes with length 2, while
        // "<a:" reports Abandoned but still moves to InUrl for the scan to undo.
        if (c == QLatin1Char(':')) {
            d.state = MdAutoLinkData::InUrl;
            if (d.text.size() < 2 || d.text.size() > 32) {
                d.result = MdMachine::Abandoned;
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
            d.form = MdAutoLinkData::Email;
            d.state = MdAutoLinkData::InEmail;
            d.text.append(c);
            return true;
        }
        return reset();
    case MdAutoLinkData::InUrl:
    case MdAutoLinkData::InEmail: {
        if (c == QLatin1Char('>')) {
            d.result = MdMachine::Completed;
            return true;
        }
        // A URL takes any printable ASCII character from 0x21 to 0x7E. An address, once in Email,
        // takes only letters, digits, "-" and ".".
        const bool taken = d.state == MdAutoLinkData::InUrl
                ? c.unicode() >= 0x21 && c.unicode() <= 0x7E
                : isAsciiLetter(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (taken) {
            d.text.append(c);
            return true;
        }
        return reset();
    }
    default:
        return reset();
    }
}
