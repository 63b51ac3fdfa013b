/*
 * Finds the addresses a style sheet makes a reading system fetch, and the statement each stands
 * in, so a caller can cut them out with without(). Tokenizer reads the sheet once and keeps
 * at-keywords, semicolons, braces and references, each with the number of braces open around it.
 * scan() then walks back and forward over the tokens of a reference's depth to find where its
 * statement begins and ends, and which line it stands on. without() blanks those ranges but keeps
 * their line ends.
 */
#include "epub/stylesheetreferences.h"

#include <algorithm>
#include <vector>

#include "document/asciichars.h"

namespace {

// A token keeps only its kind, its span in the sheet, its brace depth and, for an at-keyword or a
// reference, its text; every other token is Other.
struct Token {
    enum Kind { AtKeyword, Semicolon, Open, Close, Reference, Other };
    Kind kind = Other;
    int begin = 0;
    int end = 0;
    int depth = 0;  // braces open around it; an Open or Close counts the outer side
    QString text;   // the at-keyword's name, lower-cased; the reference's address
};

bool isNameStart(QChar c)
{
    // Any character at or above 0x80 counts, so a name may hold any non-ASCII letter or symbol.
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('-') || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit();
}

// A backslash that starts an escape: one before a line end does not.
bool startsEscape(const QString& s, int at)
{
    return at + 1 < s.size() && s.at(at) == QLatin1Char('\\') && s.at(at + 1) != QLatin1Char('\n');
}

// Reads the sheet as CSS tokenises it, keeping only what the structure and
// the references need.
class Tokenizer
{
public:
    explicit Tokenizer(const QString& css)
        : s(css)
    {
    }

    // One pass over the sheet: blanks and comments make no token, and every other token is
    // appended in order with the depth it stands at.
    std::vector<Token> run()
    {
        QString last_at;          // the at-keyword the statement began with, while nothing else came
        bool at_first = false;    // the token just read is that at-keyword
        std::vector<QString> functions;  // the open parentheses, by function name
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (AsciiChars::isBlank(c)) {
                ++i;
                continue;
            }
            if (c == QLatin1Char('/') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('*')) {
                const int close = s.indexOf(QLatin1String("*/"), i + 2);
                i = close < 0 ? s.size() : close + 2;
                continue;
            }
            const int begin = i;
            // Only the first token after an @import counts: in "@import "a.css";" the string is a
            // reference, while in "@import url(a.css) "x";" the later string is not.
            const bool after_import = at_first && last_at == QLatin1String("import");
            at_first = false;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const QString text = readString();
                // A string is an address only directly inside image-set() or -webkit-image-set();
                // functions.back() is the innermost parenthesis still open.
                const bool in_image_set = !functions.empty()
                                          && (functions.back() == QLatin1String("image-set")
                                              || functions.back() == QLatin1String("-webkit-image-set"));
                if (after_import || in_image_set)
                    add(Token::Reference, begin, text);
                else
                    add(Token::Other, begin);
                continue;
            }
            if (c == QLatin1Char('@') && i + 1 < s.size() && (isNameStart(s.at(i + 1)) || startsEscape(s, i + 1))) {
                ++i;
                last_at = readName().toLower();
                at_first = true;
                add(Token::AtKeyword, begin, last_at);
                continue;
            }
            if (isNameStart(c) || startsEscape(s, i)) {
                const QString name = readName().toLower();
                // A name followed straight by "(" is a function; its name goes on the stack so
                // that strings inside it can be judged, and url( is read whole here instead.
                if (i < s.size() && s.at(i) == QLatin1Char('(')) {
                    ++i;
                    if (name == QLatin1String("url")) {
                        add(Token::Reference, begin, readUrl());
                        continue;
                    }
                    functions.push_back(name);
                }
                add(Token::Other, begin);
                continue;
            }
            ++i;
            if (c == QLatin1Char(';')) {
                add(Token::Semicolon, begin);
            } else if (c == QLatin1Char('{')) {
                add(Token::Open, begin);
                ++depth;
            } else if (c == QLatin1Char('}')) {
                // A stray "}" cannot push the depth below zero.
                depth = qMax(0, depth - 1);
                add(Token::Close, begin);
            } else {
                // A bare "(" pushes an empty name, so a string inside it is not taken as part of
                // an image-set() around it; a ")" with nothing open is ignored.
                if (c == QLatin1Char('('))
                    functions.push_back(QString());
                else if (c == QLatin1Char(')') && !functions.empty())
                    functions.pop_back();
                add(Token::Other, begin);
            }
        }
        return tokens;
    }

private:
    // The token ends where reading stopped, so add() must come after the token's characters are
    // consumed.
    void add(Token::Kind kind, int begin, const QString& text = QString())
    {
        Token token;
        token.kind = kind;
        token.begin = begin;
        token.end = i;
        token.depth = depth;
        token.text = text;
        tokens.push_back(token);
    }

    // After a backslash: the character it stands for, or nothing for an
    // escaped line end.
    QString readEscape()
    {
        if (i >= s.size())
            return QString();
        if (s.at(i) == QLatin1Char('\n')) {
            ++i;
            return QString();
        }
        // A backslash before a non-hex character stands for that character, as "\(" does for "(".
        if (AsciiChars::hexValue(s.at(i)) < 0)
            return QString(s.at(i++));
        uint code = 0;
        int digits = 0;
        // At most six hex digits are read, and one blank after them is swallowed: "\41 b" gives
        // "Ab".
        while (i < s.size() && digits < 6 && AsciiChars::hexValue(s.at(i)) >= 0) {
            code = code * 16 + uint(AsciiChars::hexValue(s.at(i)));
            ++i;
            ++digits;
        }
        if (i < s.size() && AsciiChars::isBlank(s.at(i)))
            ++i;
        // Zero, a code past U+10FFFF or a surrogate becomes U+FFFD.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        const char32_t point = code;
        return QString::fromUcs4(&point, 1);
    }

    QString readName()
    {
        QString name;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (startsEscape(s, i)) {
                ++i;
                name += readEscape();
            } else if (isNameChar(c)) {
                name += c;
                ++i;
            } else {
                break;
            }
        }
        return name;
    }

    // A string from its opening quote; an unescaped line end ends it.
    QString readString()
    {
        const QChar quote = s.at(i++);
        QString text;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c == quote) {
                ++i;
                break;
            }
            // An unescaped line end ends the string without being consumed, so the next line is
            // tokenized as usual.
            if (c == QLatin1Char('\n'))
                break;
            ++i;
            // The backslash is already consumed here; readEscape() turns an escaped line end into
            // nothing, so the string goes on onto the next line.
            if (c == QLatin1Char('\\'))
                text += readEscape();
            else
                text += c;
        }
        return text;
    }

    // What follows "url(": a string, or the bare address up to ")".
    QString readUrl()
    {
        while (i < s.size() && AsciiChars::isBlank(s.at(i)))
            ++i;
        QString address;
        if (i < s.size() && (s.at(i) == QLatin1Char('"') || s.at(i) == QLatin1Char('\''))) {
            address = readString();
        } else {
            // A bare address stops at a blank or ")"; quotes and "(" are kept as they stand.
            while (i < s.size() && s.at(i) != QLatin1Char(')') && !AsciiChars::isBlank(s.at(i))) {
                const QChar c = s.at(i++);
                if (c == QLatin1Char('\\'))
                    address += readEscape();
                else
                    address += c;
            }
        }
        // Blanks, then the closing parenthesis (what else stands there makes
        // a bad address, which a reading system drops with its statement).
        while (i < s.size() && s.at(i) != QLatin1Char(')')) {
            // A backslash skips the character after it, so an escaped ")" does not close the url(.
            if (s.at(i) == QLatin1Char('\\'))
                ++i;
            ++i;
        }
        // The closing ")" is consumed if there is one; with none, the url( runs to the sheet's
        // end.
        i = qMin(i + 1, s.size());
        return address;
    }

    // A reference to the caller's string, which must outlive the tokenizer.
    const QString& s;
    int i = 0;
    int depth = 0;
    std::vector<Token> tokens;
};

}

QList<StyleSheetReferences::Reference> StyleSheetReferences::scan(const QString& css)
{
    const std::vector<Token> tokens = Tokenizer(css).run();
    // Offsets at which each line begins; line_starts[0] is 0 for the first line.
    std::vector<int> line_starts{0};
    for (int k = 0; k < css.size(); ++k) {
        if (css.at(k) == QLatin1Char('\n'))
            line_starts.push_back(k + 1);
    }

    QList<Reference> references;
    const int count = int(tokens.size());
    for (int r = 0; r < count; ++r) {
        if (tokens[size_t(r)].kind != Token::Reference)
            continue;
        const int depth = tokens[size_t(r)].depth;
        // The statement holding it starts after the last ";" of its level,
        // the "{" of its block, or the "}" of a rule before it.
        int first = r;
        // Walking back stops at a ";" of the same depth, at the "{" just outside (one depth lower)
        // or at a "}" closing an earlier rule at this depth; first ends up on the statement's
        // first token.
        for (int j = r - 1; j >= 0; --j) {
            const Token& t = tokens[size_t(j)];
            if ((t.kind == Token::Semicolon && t.depth == depth) || (t.kind == Token::Open && t.depth == depth - 1)
                || (t.kind == Token::Close && t.depth == depth))
                break;
            first = j;
        }
        const Token& head = tokens[size_t(first)];
        // References inside an @namespace rule are dropped, since that rule fetches nothing.
        if (head.kind == Token::AtKeyword && head.text == QLatin1String("namespace"))
            continue;
        // It ends with its ";", before the "}" of its block, or, for a rule
        // whose prelude holds it, with the "}" of the rule's own block.
        int end = css.size();
        for (int j = r + 1; j < count; ++j) {
            const Token& t = tokens[size_t(j)];
            if (t.kind == Token::Semicolon && t.depth == depth) {
                end = t.end;
                break;
            }
            if (t.kind == Token::Close && t.depth == depth - 1) {
                end = t.begin;
                break;
            }
            // A "{" of the same depth means the reference is in a rule's prelude, so the whole
            // rule is taken, up to the "}" of the same depth, or to the sheet's end if that "}" is
            // missing.
            if (t.kind == Token::Open && t.depth == depth) {
                for (++j; j < count; ++j) {
                    if (tokens[size_t(j)].kind == Token::Close && tokens[size_t(j)].depth == depth)
                        break;
                }
                end = j < count ? tokens[size_t(j)].end : css.size();
                break;
            }
        }
        Reference reference;
        reference.address = tokens[size_t(r)].text;
        const int at = tokens[size_t(r)].begin;
        // The number of line starts at or before the offset is its line: with "a\nb", line_starts
        // is {0, 2} and offset 2 gives 2.
        reference.line = int(std::upper_bound(line_starts.begin(), line_starts.end(), at) - line_starts.begin());
        // The range begins at the head token, so blanks and comments before the statement stay in
        // the sheet.
        reference.begin = head.begin;
        reference.end = end;
        references.append(reference);
    }
    return references;
}

QString StyleSheetReferences::without(const QString& css, const QList<Reference>& left_out)
{
    std::vector<std::pair<int, int>> ranges;
    for (const Reference& reference : left_out)
        ranges.emplace_back(qBound(0, reference.begin, css.size()), qBound(0, reference.end, css.size()));
    // Sorted by begin; since at only moves forward, overlapping ranges are each blanked once:
    // (2,5) and (4,8) blank 2 through 8.
    std::sort(ranges.begin(), ranges.end());
    QString text;
    text.reserve(css.size());
    int at = 0;
    for (const auto& range : ranges) {
        if (range.first > at) {
            text += css.midRef(at, range.first - at);
            at = range.first;
        }
        for (; at < range.second; ++at) {
            // Line ends inside a left-out range are kept, so every later line keeps its number.
            if (css.at(at) == QLatin1Char('\n'))
                text += QLatin1Char('\n');
        }
    }
    text += css.midRef(at);
    return text;
}
