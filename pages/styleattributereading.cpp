/*
 * Splits a style attribute's text into the parts that need reporting: parse faults, text outside
 * any declaration, forbidden properties, declarations that could run a script, and the addresses
 * they fetch. read parses the text with StyleSheetReading as a sheet. Each declaration comes back
 * as a NoRule fault, whose range is kept, while other faults become Unreadable parts. Gaps between
 * fault ranges holding anything beyond blanks, ";" and comments are Unreadable too. Each
 * declaration range is then re-read by the local Declaration class to get its property and whether
 * its value is readable, and runsScript searches its unescaped text.
 */
#include "pages/styleattributereading.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

#include "epub/stylesheetreading.h"

namespace {

using Part = RawHtmlSanitizer::StylePart;
using Range = StyleSheetReading::Range;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f');
}

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isNameStart(QChar c)
{
    // Any code unit at 0x80 or above counts as a name start, as CSS identifiers allow non-ASCII
    // characters.
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('-');
}

QString shownOf(const QString& text)
{
    const QString one_line = text.simplified();
    // The text is collapsed to one line, and past 80 characters it is cut to its first 80 with
    // "..." added.
    return one_line.size() <= 80 ? one_line : one_line.left(80) + QStringLiteral("...");
}

// A declaration's text as the checker and CSS read it, its trailing ";"
// left out: the name of a property, a ":", and a value.
class Declaration
{
public:
    // The whole reading happens here. Only a reference to text is kept, so text must outlive the
    // object, as the local in read does.
    explicit Declaration(const QString& text) : s(text) { read(); }

    bool empty = true;     // blanks, comments and nothing else
    // True only when a name, a ":" and some value were read to the end, optionally ending with
    // "!important" and nothing after it.
    bool readable = false;
    QString property;      // escapes undone, lower-cased

private:
    const QString& s;
    // The read position in s, moved forward by every helper.
    int i = 0;

    bool at(const char* text) const { return s.midRef(i).startsWith(QLatin1String(text)); }

    void skipBlanksAndComments()
    {
        while (i < s.size()) {
            if (isBlank(s.at(i))) {
                ++i;
            } else if (at("/*")) {
                const int end = s.indexOf(QLatin1String("*/"), i + 2);
                // An unclosed comment swallows the rest of the text.
                i = end < 0 ? s.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // An escape from its backslash on: the character it stands for.
    QChar escape()
    {
        // Consumes up to six hex digits and one following blank: "\41 x" gives 'A' and leaves i at
        // 'x'. A non-hex character stands for itself, and a backslash at the end gives U+FFFD.
        // Code 0, or a code above 0xFFFF that one QChar cannot hold, also gives U+FFFD.
        ++i;
        if (i >= s.size())
            return QChar(0xFFFD);
        if (!isHex(s.at(i)))
            return s.at(i++);
        uint code = 0;
        for (int n = 0; n < 6 && i < s.size() && isHex(s.at(i)); ++n, ++i)
            code = code * 16 + uint(QString(s.at(i)).toUInt(nullptr, 16));
        if (i < s.size() && isBlank(s.at(i)))
            ++i;
        return code == 0 || code > 0xFFFF ? QChar(0xFFFD) : QChar(ushort(code));
    }

    bool readName()
    {
        // A custom property keeps its "--" and may go on with any name characters, or none. After
        // a single "-", or with no dash, the first character must start a name. For example,
        // "Col\6Fr" reads as "color".
        const bool custom = at("--");
        if (custom) {
            property = QStringLiteral("--");
            i += 2;
        } else if (at("-")) {
            property = QStringLiteral("-");
            ++i;
        }
        const int begin = i;
        while (i < s.size()) {
            const QChar c = s.at(i);
            const bool first = i == begin && !custom;
            // A backslash before a newline is not an escape and ends the name.
            if (c == QLatin1Char('\\') && i + 1 < s.size() && s.at(i + 1) != QLatin1Char('\n'))
                property += escape();
            else if (first ? isNameStart(c) : isNameChar(c))
                property += s.at(i++);
            else
                break;
        }
        property = property.toLower();
        // Fails when no name character followed, unless the name is custom.
        return i > begin || custom;
    }

    void skipString()
    {
        const QChar quote = s.at(i++);
        // A backslash skips the character after it. An unclosed string runs to the end, and the
        // final step then leaves i past the end, which ends the loops.
        while (i < s.size() && s.at(i) != quote) {
            if (s.at(i) == QLatin1Char('\\'))
                ++i;
            ++i;
        }
        ++i;
    }

    // Value tokens such as strings, escapes and other characters mark the value as present. A
    // brace, a ";", "<!--", "-->" or an at-keyword stops the reading with readable left false.
    void read()
    {
        skipBlanksAndComments();
        if (i >= s.size())
            return;
        empty = false;
        if (!readName())
            return;
        skipBlanksAndComments();
        if (i >= s.size() || s.at(i) != QLatin1Char(':'))
            return;
        ++i;
        bool valued = false;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (isBlank(c) || at("/*")) {
                skipBlanksAndComments();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                skipString();
                valued = true;
            } else if (c == QLatin1Char('\\')) {
                escape();
                valued = true;
            } else if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char(';') || at("<!--")
                       || at("-->")) {
                // A block, or a ";" held in brackets: the checker reads no value on.
                return;
            } else if (c == QLatin1Char('@') && i + 1 < s.size()
                       && (isNameStart(s.at(i + 1)) || s.at(i + 1) == QLatin1Char('-'))) {
                return;  // an at-keyword
            } else if (c == QLatin1Char('!')) {
                ++i;
                skipBlanksAndComments();
                // "!important" counts only after a value and is matched without regard to case:
                // "color: red !important" is readable, while "color: !important" and "color: red
                // !important x" are not.
                if (!valued || s.midRef(i, 9).compare(QLatin1String("important"), Qt::CaseInsensitive) != 0)
                    return;
                i += 9;
                skipBlanksAndComments();
                readable = i >= s.size();
                return;
            } else {
                valued = true;
                ++i;
            }
        }
        // "color:" with nothing after the colon stays unreadable.
        readable = valued;
    }
};

// What would run a script where a reading system once ran one: the text
// with its escapes undone, in lower case.
bool runsScript(const QString& text)
{
    QString plain;
    for (int k = 0; k < text.size();) {
        const QChar c = text.at(k++);
        if (c != QLatin1Char('\\') || k >= text.size()) {
            plain += c;
        } else if (!isHex(text.at(k))) {
            plain += text.at(k++);
        } else {
            uint code = 0;
            for (int digits = 0; digits < 6 && k < text.size() && isHex(text.at(k)); ++digits)
                code = code * 16 + uint(QString(text.at(k++)).toUInt(nullptr, 16));
            if (k < text.size() && isBlank(text.at(k)))
                ++k;
            plain += code == 0 || code > 0xFFFF ? QChar(0xFFFD) : QChar(ushort(code));
        }
    }
    plain = plain.toLower();
    plain.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/|\\s")));
    return plain.contains(QLatin1String("expression(")) || plain.contains(QLatin1String("javascript:"))
        || plain.contains(QLatin1String("vbscript:"));
}

} // namespace

bool StyleAttributeReading::forbiddenProperty(const QString& name)
{
    // Exact, case-sensitive matches, so the name must already be unescaped and lower-cased, as
    // Declaration's property is.
    return name == QLatin1String("direction") || name == QLatin1String("unicode-bidi");
}

QList<RawHtmlSanitizer::StylePart> StyleAttributeReading::read(const QString& css)
{
    QList<Part> parts;
    // Returns a pointer to the part just appended so callers can set its extra fields; it is used
    // before the next append. Without a shown text, the part shows its own source text shortened
    // by shownOf.
    auto add = [&parts, &css](Part::Kind kind, Range range, const QString& shown) {
        Part part;
        part.kind = kind;
        part.begin = range.first;
        part.end = range.second;
        part.shown = shown.isEmpty() ? shownOf(css.mid(range.first, range.second - range.first)) : shown;
        parts.append(part);
        return &parts.last();
    };
    // Read as a sheet, each declaration is a statement that makes no rule.
    const StyleSheetReading reading(css);
    std::vector<Range> declarations;
    // Every fault range, including the declarations, used to find text that no statement holds.
    std::vector<Range> covered;
    for (const StyleSheetReading::Fault& fault : reading.faults()) {
        covered.push_back(fault.held);
        if (fault.kind == StyleSheetReading::Fault::NoRule)
            declarations.push_back(fault.held);
        else
            add(Part::Unreadable, fault.held, fault.shown);
    }
    // What stands outside every statement that makes no rule is a rule or
    // an at-rule, which a declaration list does not hold.
    std::sort(covered.begin(), covered.end());
    // The first character in the gap that is not a blank, a ";" or a comment makes the rest of the
    // gap one Unreadable part.
    auto readGap = [&](int from, int to) {
        for (int k = from; k < to;) {
            const QChar c = css.at(k);
            if (isBlank(c) || c == QLatin1Char(';')) {
                ++k;
            } else if (css.midRef(k, 2) == QLatin1String("/*")) {
                const int end = css.indexOf(QLatin1String("*/"), k + 2);
                k = end < 0 ? to : end + 2;
            } else {
                add(Part::Unreadable, Range(k, to), QString());
                return;
            }
        }
    };
    // at is the furthest end seen so far, so overlapping or nested ranges are never read as gaps.
    // Ranges (0,10), (4,8) and (12,20) leave the gaps 10 to 12 and 20 to the end.
    int at = 0;
    for (const Range& range : covered) {
        if (range.first > at)
            readGap(at, range.first);
        at = qMax(at, range.second);
    }
    readGap(at, css.size());

    // The reading leaves the declarations out of a sheet as statements that
    // make no rule: what they fetch is among the references inside what it
    // leaves out.
    for (const StyleSheetReading::Reference& reference : reading.references() + reading.brokenReferences()) {
        // Keeps only references whose range is exactly a declaration's range, skipping those
        // marked textual.
        if (reference.textual
            || std::find(declarations.begin(), declarations.end(), reference.held) == declarations.end())
            continue;
        // An address written with escapes is read otherwise by the checker.
        Part* part = add(reference.escaped ? Part::Runs : Part::Address, reference.held, QString());
        part->address = reference.address;
    }
    for (const Range& range : declarations) {
        QString text = css.mid(range.first, range.second - range.first);
        // Declaration reads a declaration without its trailing ";".
        if (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        const Declaration declaration(text);
        if (declaration.empty)
            continue;
        // The checks come in this order, so each declaration gives at most one part, and one
        // holding only blanks and comments gives none.
        if (!declaration.readable) {
            add(Part::Unreadable, range, QString());
        } else if (forbiddenProperty(declaration.property)) {
            add(Part::Forbidden, range, QString())->name = declaration.property;
        } else if (declaration.property == QLatin1String("behavior")
                   || declaration.property == QLatin1String("-moz-binding") || runsScript(text)) {
            // Bindings that old browsers loaded with their scripts.
            add(Part::Runs, range, QString());
        }
    }
    // Parts come in the order faults, gaps, addresses, declarations, not in text order.
    return parts;
}
