#include "epub/stylesheetreading.h"

#include <algorithm>

#include "document/asciichars.h"
#include "document/reportdigest.h"
#include "document/textcleaner.h"

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('-') || c.unicode() >= 0x80;
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit();
}

// A control character no sheet holds outside its strings and comments:
// tab, line ends and form feed are blanks to CSS, DEL is no more printable
// than the C0 controls.
bool isControl(QChar c)
{
    return TextCleaner::isControl(c, TextCleaner::KeepLineEnds | TextCleaner::KeepFormFeed) || c.unicode() == 0x7F;
}

// CSS reads a carriage return and a form feed as a line end.
bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// The sheet as the tokenizer reads it: each character looked at is a step,
// however often it is looked at again.
class CountedText
{
public:
    explicit CountedText(const QString& sheet) : text(sheet) {}
    QChar at(int k) const
    {
        ++looked;
        return text.at(k);
    }
    int size() const { return text.size(); }
    qint64 steps() const { return looked; }

private:
    const QString& text;
    mutable qint64 looked = 0;
};

// A backslash that starts an escape: one before a line end does not; one
// the sheet ends after does, and stands for U+FFFD.
bool startsEscape(const CountedText& s, int at)
{
    return at < s.size() && s.at(at) == QLatin1Char('\\') && (at + 1 == s.size() || !isLineEnd(s.at(at + 1)));
}

// What a bare url() may not hold: a quote, a "(" or a control character
// other than blanks, which make it no address.
bool breaksBareUrl(QChar c)
{
    const ushort u = c.unicode();
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('(') || u <= 0x08 || u == 0x0B
        || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
}

// The functions whose strings are addresses, as url()'s are.
bool fetchesItsStrings(const QString& function)
{
    return function == QLatin1String("url") || function == QLatin1String("image-set")
        || function == QLatin1String("-webkit-image-set") || function == QLatin1String("src");
}

// The properties whose strings are only ever shown, never fetched: what
// content and quotes put on the page, a font family's name.
bool showsItsStrings(const QString& property)
{
    return property == QLatin1String("content") || property == QLatin1String("quotes")
        || property == QLatin1String("font-family") || property == QLatin1String("font");
}

}

struct StyleSheetReading::Token {
    enum Kind : unsigned char { AtKeyword, Semicolon, Open, Close, Reference, Other };
    // What the lexer read, before the brackets around it are known.
    enum Lexeme : unsigned char { At, Name, Function, String, Url, Delim };
    QString text;          // the at-keyword's or function's name, lower-cased; the reference's address
    int begin = 0;
    int end = 0;
    int depth = 0;         // blocks open around it; an Open or Close counts the outer side
    int fault = -1;        // the Fault::Kind of what it leaves open or breaks
    int statement = -1;
    QChar delim;           // for Delim, the character
    Kind kind = Other;
    Lexeme lexeme = Delim;
    bool stray = false;    // a Close that closes nothing
    bool escaped = false;  // a Reference written with escapes
    bool textual = false;  // a Reference that may be any text (Reference::textual)
    bool bare = false;     // a Reference outside every bracket of its statement
    bool custom = false;   // a name that begins with "--", as a custom property's does
    bool shown_only = false;  // the name of a property whose strings are only ever shown
    bool closed = false;   // a bracket, function or block that CSS finds the end of
};

// Reads the sheet as CSS tokenises it, keeping only what the structure, the
// references and the faults need: first every token, each bracket matched
// as CSS matches it; then the brackets and blocks around each.
class StyleSheetReading::Tokenizer
{
public:
    explicit Tokenizer(const QString& css)
        : s(css)
    {
    }

    qint64 steps() const { return s.steps() + tokens_read; }

    std::vector<Token> tokens;
    std::vector<Range> control_runs;
    int comment_left_open = -1;  // where a comment without end begins

    void run()
    {
        lex();
        nest();
    }

private:
    struct OpenBracket {
        QChar bracket;  // "(" for a function too, "[" or "{"
        int token;      // the token that opens it
    };

    void lex()
    {
        // The brackets CSS has open, innermost last: only its own closing
        // character ends one, whatever else stands inside it.
        std::vector<int> css_open;
        while (i < s.size()) {
            const QChar c = s.at(i);
            // The control test comes first: it alone tells a form feed or a
            // tab, blanks to CSS, from a control character.
            if (isControl(c)) {
                const int begin = i;
                while (i < s.size() && isControl(s.at(i)))
                    ++i;
                control_runs.emplace_back(begin, i);
                continue;
            }
            if (AsciiChars::isBlank(c)) {
                ++i;
                continue;
            }
            if (c == QLatin1Char('/') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('*')) {
                const int open = i;
                i += 2;
                while (i + 1 < s.size() && !(s.at(i) == QLatin1Char('*') && s.at(i + 1) == QLatin1Char('/')))
                    ++i;
                if (i + 1 < s.size()) {
                    i += 2;
                } else {
                    comment_left_open = open;
                    i = s.size();
                }
                continue;
            }
            const int begin = i;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                escaped = false;
                QString text;
                const int fault = readString(text);
                add(Token::String, begin, text);
                tokens.back().fault = fault;
                continue;
            }
            if (c == QLatin1Char('@') && i + 1 < s.size() && (isNameStart(s.at(i + 1)) || startsEscape(s, i + 1))) {
                ++i;
                add(Token::At, begin, readName().toLower());
                continue;
            }
            if (isNameStart(c) || startsEscape(s, i)) {
                const QString name = readName().toLower();
                if (i < s.size() && s.at(i) == QLatin1Char('(')) {
                    ++i;
                    if (name == QLatin1String("url") && !quoteFollows()) {
                        escaped = false;
                        QString address;
                        const int fault = readUrl(address);
                        add(Token::Url, begin, address);
                        tokens.back().fault = fault;
                        continue;
                    }
                    css_open.push_back(int(tokens.size()));
                    add(Token::Function, begin, name);
                    continue;
                }
                add(Token::Name, begin);
                tokens.back().custom = name.startsWith(QLatin1String("--"));
                tokens.back().shown_only = showsItsStrings(name);
                continue;
            }
            ++i;
            if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
                css_open.push_back(int(tokens.size()));
            } else if (!css_open.empty()) {
                Token& open = tokens[size_t(css_open.back())];
                const QChar opener = open.lexeme == Token::Function ? QLatin1Char('(') : open.delim;
                if ((c == QLatin1Char(')') && opener == QLatin1Char('('))
                    || (c == QLatin1Char(']') && opener == QLatin1Char('['))
                    || (c == QLatin1Char('}') && opener == QLatin1Char('{'))) {
                    open.closed = true;
                    css_open.pop_back();
                }
            }
            add(Token::Delim, begin);
            tokens.back().delim = c;
        }
    }

    // The tokens in order, with the brackets and blocks around each.
    void nest()
    {
        QString last_at;          // the at-keyword the statement began with, while nothing else came
        bool at_first = false;    // the token just read is that at-keyword
        for (t = 0; t < tokens.size(); ++t) {
            ++tokens_read;
            Token& token = tokens[t];
            token.depth = depth;
            if (token.fault >= 0)
                last_fault = int(t);
            const bool after_import = at_first && last_at == QLatin1String("import");
            at_first = false;
            switch (token.lexeme) {
            case Token::At:
                token.kind = Token::AtKeyword;
                last_at = token.text;
                at_first = true;
                break;
            case Token::String: {
                // A string an @import or a function that fetches holds (of
                // the brackets, only a function has a name). Any other may be
                // made an address where it is used: through a custom
                // property, a var() fallback, an @property's initial value...
                const bool fetched = after_import
                                     || (!open_brackets.empty()
                                         && fetchesItsStrings(tokens[size_t(open_brackets.back().token)].text));
                token.kind = Token::Reference;
                token.textual = !fetched;
                token.bare = open_brackets.empty();
                break;
            }
            case Token::Url:
                token.kind = Token::Reference;
                break;
            case Token::Function:
                openBracket(QLatin1Char('('));
                break;
            case Token::Name:
                token.kind = Token::Other;
                break;
            case Token::Delim:
                nestDelim(token);
                break;
            }
        }
        // The end of the sheet closes every bracket, which the checker refuses.
        closeStatementBrackets(true);
    }

    void nestDelim(Token& token)
    {
        const QChar c = token.delim;
        token.kind = Token::Other;
        if (c == QLatin1Char(';')) {
            if (holdsWhatEndsAStatement()) {
                setFault(Fault::HeldInBrackets);
                return;
            }
            // A ";" inside a block that brackets hold is part of what they hold.
            closeStatementBrackets();
            if (open_brackets.empty())
                token.kind = Token::Semicolon;
        } else if (c == QLatin1Char('{')) {
            // A block inside brackets is one more bracket; else it is a rule's.
            if (!open_brackets.empty()) {
                if (holdsWhatEndsAStatement())
                    setFault(Fault::HeldInBrackets);
                openBracket(c);
            } else {
                token.kind = Token::Open;
                ++depth;
            }
        } else if (c == QLatin1Char('}')) {
            if (holdsWhatEndsAStatement()) {
                setFault(Fault::HeldInBrackets);
                return;
            }
            closeStatementBrackets();
            if (!open_brackets.empty()) {
                open_brackets.pop_back();
            } else {
                token.stray = depth == 0;
                depth = qMax(0, depth - 1);
                token.kind = Token::Close;
                token.depth = depth;
            }
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            openBracket(c);
        } else if (!open_brackets.empty()
                   && ((c == QLatin1Char(')') && open_brackets.back().bracket == QLatin1Char('('))
                       || (c == QLatin1Char(']') && open_brackets.back().bracket == QLatin1Char('[')))) {
            // A ")" or "]" closes its own bracket; any other is one more
            // token inside them.
            open_brackets.pop_back();
        }
    }

    // Whether the innermost bracket, one CSS finds the end of, holds the ";",
    // "{" or "}" met: CSS reads it as part of what the bracket holds, and
    // the statement goes on after it. A block inside brackets holds its ";"
    // without a fault of its own, its "{" being one already.
    bool holdsWhatEndsAStatement() const
    {
        return !open_brackets.empty() && open_brackets.back().bracket != QLatin1Char('{')
            && tokens[size_t(open_brackets.back().token)].closed;
    }

    void openBracket(QChar bracket)
    {
        open_brackets.push_back(OpenBracket{bracket, int(t)});
        if (open_brackets.size() == size_t(kMaxNesting) + 1)
            setFault(Fault::TooDeep);
    }

    // A ";", a "}" or the end of the sheet that meets brackets CSS finds no
    // end of ends those opened since the block holding it, as the sheet's
    // writer meant, though CSS reads on inside them: the statement that
    // opened them is faulty, unless what came after its first open one
    // already is. At the end, every block inside brackets goes too.
    void closeStatementBrackets(bool at_end = false)
    {
        int first = -1;
        while (!open_brackets.empty() && (at_end || open_brackets.back().bracket != QLatin1Char('{'))) {
            first = open_brackets.back().token;
            open_brackets.pop_back();
        }
        if (first >= 0 && last_fault < first)
            tokens[size_t(first)].fault = Fault::UnclosedBracket;
    }

    // Whether a quote comes next, blanks aside: a url() that holds a string
    // is a function like any other.
    bool quoteFollows()
    {
        while (i < s.size() && AsciiChars::isBlank(s.at(i)))
            ++i;
        return i < s.size() && (s.at(i) == QLatin1Char('"') || s.at(i) == QLatin1Char('\''));
    }

    void add(Token::Lexeme lexeme, int begin, const QString& text = QString())
    {
        Token token;
        token.lexeme = lexeme;
        token.begin = begin;
        token.end = i;
        token.text = text;
        token.escaped = (lexeme == Token::String || lexeme == Token::Url) && escaped;
        tokens.push_back(token);
    }

    // The fault of the token being nested.
    void setFault(int fault)
    {
        tokens[t].fault = fault;
        last_fault = int(t);
    }

    // Past one blank; a carriage return and the line feed after it are one
    // line end to CSS.
    void skipLineEnd()
    {
        const bool carriage_return = s.at(i++) == QLatin1Char('\r');
        if (carriage_return && i < s.size() && s.at(i) == QLatin1Char('\n'))
            ++i;
    }

    // After a backslash: the character it stands for, or nothing for an
    // escaped line end.
    QString readEscape()
    {
        escaped = true;
        if (i >= s.size())
            return QString(QChar(0xFFFD));
        if (isLineEnd(s.at(i))) {
            skipLineEnd();
            return QString();
        }
        if (AsciiChars::hexValue(s.at(i)) < 0)
            return QString(s.at(i++));
        uint code = 0;
        int digits = 0;
        while (i < s.size() && digits < 6 && AsciiChars::hexValue(s.at(i)) >= 0) {
            code = code * 16 + uint(AsciiChars::hexValue(s.at(i)));
            ++i;
            ++digits;
        }
        if (i < s.size() && AsciiChars::isBlank(s.at(i)))
            skipLineEnd();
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

    // A string from its opening quote; the fault when a line end or the end
    // of the sheet comes before its closing quote, else -1. A form feed ends
    // a string for CSS, but it is read on to the quote its writer meant to
    // close it with: left out with the declaration holding it, it leaves
    // the rest to be read as it was written.
    int readString(QString& text)
    {
        const QChar quote = s.at(i++);
        int fault = -1;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c == quote) {
                ++i;
                return fault;
            }
            if (c == QLatin1Char('\f'))
                fault = Fault::FormFeedInString;
            else if (isLineEnd(c))
                return Fault::UnclosedString;
            ++i;
            if (c == QLatin1Char('\\')) {
                // At the sheet's end, a backslash in a string stands for nothing.
                if (i < s.size())
                    text += readEscape();
            } else {
                text += c;
            }
        }
        return Fault::UnclosedString;
    }

    // What follows "url(" when no string does: the bare address up to ")",
    // blanks around it aside. The fault it leaves, or -1.
    int readUrl(QString& address)
    {
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c == QLatin1Char(')')) {
                ++i;
                return -1;
            }
            if (AsciiChars::isBlank(c)) {
                while (i < s.size() && AsciiChars::isBlank(s.at(i)))
                    ++i;
                if (i == s.size())
                    break;
                if (s.at(i) == QLatin1Char(')')) {
                    ++i;
                    return -1;
                }
                return skipBadUrl();
            }
            if (breaksBareUrl(c))
                return skipBadUrl();
            if (c == QLatin1Char('\\')) {
                if (!startsEscape(s, i))
                    return skipBadUrl();
                ++i;
                address += readEscape();
                continue;
            }
            address += c;
            ++i;
        }
        return Fault::UnclosedUrl;
    }

    // The rest of a url() CSS reads as no address, up to its ")": an escaped
    // ")" does not end it, nor does a ";" or a "}".
    int skipBadUrl()
    {
        while (i < s.size()) {
            if (s.at(i) == QLatin1Char(')')) {
                ++i;
                return Fault::BadUrl;
            }
            if (startsEscape(s, i)) {
                ++i;
                readEscape();
            } else {
                ++i;
            }
        }
        return Fault::UnclosedUrl;
    }

    const CountedText s;
    int i = 0;                // the character being read
    bool escaped = false;     // an escape was read since the last reset
    size_t t = 0;             // the token being nested
    qint64 tokens_read = 0;
    int depth = 0;
    int last_fault = -1;      // the last token with a fault
    // The brackets open, innermost last; blocks inside them among them.
    std::vector<OpenBracket> open_brackets;
};

StyleSheetReading::StyleSheetReading(const QString& sheet)
    : css(sheet)
{
    line_starts.push_back(0);
    for (int k = 0; k < css.size(); ++k) {
        if (css.at(k) == QLatin1Char('\n'))
            line_starts.push_back(k + 1);
    }
    Tokenizer tokenizer(css);
    tokenizer.run();
    std::vector<Token>& tokens = tokenizer.tokens;
    steps += tokenizer.steps();
    control_runs = std::move(tokenizer.control_runs);
    if (tokenizer.comment_left_open >= 0) {
        Fault fault;
        fault.kind = Fault::UnclosedComment;
        fault.held = Range(tokenizer.comment_left_open, css.size());
        found_faults.append(fault);
    }
    readStatements(tokens);
    findFaults(tokens);
    findReferences(tokens);
}

int StyleSheetReading::lineOf(int offset) const
{
    return int(std::upper_bound(line_starts.begin(), line_starts.end(), offset) - line_starts.begin());
}

// One pass, keeping the statement open at each depth: a statement ends with
// its ";", before the "}" of the block holding it, or, for a rule, with the
// "}" of its own block.
void StyleSheetReading::readStatements(std::vector<Token>& tokens)
{
    std::vector<int> open;  // by depth: the statement being read, or -1
    for (size_t t = 0; t < tokens.size(); ++t) {
        ++steps;
        Token& token = tokens[t];
        if (token.stray)
            continue;
        const size_t depth = size_t(token.depth);
        if (open.size() < depth + 2)
            open.resize(depth + 2, -1);
        if (token.kind == Token::Close) {
            if (open[depth + 1] >= 0)
                statements[size_t(open[depth + 1])].end = token.begin;
            open[depth + 1] = -1;
            if (open[depth] >= 0)
                statements[size_t(open[depth])].end = token.end;
            open[depth] = -1;
            continue;
        }
        if (open[depth] < 0) {
            Statement statement;
            statement.begin = token.begin;
            statement.end = css.size();
            statement.first_token = int(t);
            statement.depth = int(depth);
            statements.push_back(statement);
            open[depth] = int(statements.size()) - 1;
        }
        Statement& statement = statements[size_t(open[depth])];
        token.statement = open[depth];
        if (token.fault >= 0)
            statement.faulty = true;
        if (token.kind == Token::Semicolon) {
            statement.end = token.end;
            open[depth] = -1;
        } else if (token.kind == Token::Open && statement.open_token < 0) {
            statement.open_token = int(t);
        }
    }
    // A rule whose block is still open at the end holds the rest.
    if (!open.empty() && open[0] >= 0 && statements[size_t(open[0])].open_token >= 0) {
        const Statement& rule = statements[size_t(open[0])];
        Fault fault;
        fault.kind = Fault::UnclosedBlock;
        fault.line = lineOf(tokens[size_t(rule.open_token)].begin);
        fault.held = Range(rule.begin, rule.end);
        found_faults.append(fault);
    }
}

void StyleSheetReading::findFaults(const std::vector<Token>& tokens)
{
    // One line for a statement, however many strings in it are left open.
    std::vector<bool> told(statements.size(), false);
    for (size_t t = 0; t < tokens.size(); ++t) {
        ++steps;
        const Token& token = tokens[t];
        Fault fault;
        if (token.stray) {
            fault.kind = Fault::StrayClose;
            fault.held = Range(token.begin, token.end);
        } else if (token.fault >= 0 && !told[size_t(token.statement)]) {
            const Statement& statement = statements[size_t(token.statement)];
            told[size_t(token.statement)] = true;
            fault.kind = Fault::Kind(token.fault);
            fault.held = Range(statement.begin, statement.end);
            if (fault.kind == Fault::UnclosedBracket || fault.kind == Fault::HeldInBrackets)
                fault.opener = shownText(Range(token.begin, token.end));
        } else {
            continue;
        }
        fault.line = lineOf(token.begin);
        found_faults.append(fault);
    }

    for (size_t k = 0; k < statements.size(); ++k) {
        ++steps;
        const Statement& statement = statements[k];
        if (statement.depth != 0 || statement.faulty)
            continue;
        const Token& head = tokens[size_t(statement.first_token)];
        if (head.kind != Token::AtKeyword) {
            // At the top stand rules with a block and at-rules only.
            if (statement.open_token >= 0)
                continue;
            Fault fault;
            fault.kind = Fault::NoRule;
            fault.line = lineOf(statement.begin);
            fault.held = Range(statement.begin, statement.end);
            found_faults.append(fault);
        } else if (head.text == QLatin1String("charset") && statement.open_token < 0
                   && statement.end > statement.begin && css.at(statement.end - 1) == QLatin1Char(';')) {
            charset_rules.emplace_back(statement.begin, statement.end);
        }
    }

    for (const Range& run : control_runs) {
        ++steps;
        Fault fault;
        fault.kind = Fault::Control;
        fault.line = lineOf(run.first);
        fault.held = run;
        fault.shown = QStringLiteral("U+%1").arg(css.at(run.first).unicode(), 4, 16, QLatin1Char('0')).toUpper();
        found_faults.append(fault);
    }

    std::stable_sort(found_faults.begin(), found_faults.end(),
                     [](const Fault& a, const Fault& b) { return a.held.first < b.held.first; });
    for (Fault& fault : found_faults) {
        if (fault.kind == Fault::UnclosedComment)
            fault.line = lineOf(fault.held.first);
        if (fault.kind != Fault::Control)
            fault.shown = shownText(fault.held);
    }
}

void StyleSheetReading::findReferences(const std::vector<Token>& tokens)
{
    // What the faults leave out, joined where they overlap.
    std::vector<Range> gone;
    for (const Fault& fault : qAsConst(found_faults)) {
        if (!gone.empty() && fault.held.first <= gone.back().second)
            gone.back().second = qMax(gone.back().second, fault.held.second);
        else
            gone.push_back(fault.held);
    }
    size_t next_gone = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        ++steps;
        const Token& token = tokens[t];
        if (token.kind != Token::Reference)
            continue;
        while (next_gone < gone.size() && gone[next_gone].second <= token.begin)
            ++next_gone;
        const bool broken = token.fault >= 0 || (next_gone < gone.size() && gone[next_gone].first <= token.begin);
        const Statement& statement = statements[size_t(token.statement)];
        const Token& head = tokens[size_t(statement.first_token)];
        if (head.kind == Token::AtKeyword && head.text == QLatin1String("namespace"))
            continue;
        // A string of a selector is matched, never used as a value; but a
        // custom property may hold a block, and an at-rule's prelude may
        // name what it fetches or hold what is used elsewhere.
        if (token.textual && statement.open_token > int(t) && head.kind != Token::AtKeyword && !head.custom)
            continue;
        // Nor is the text content or a font family names, where it stands
        // as itself: in a function it may be taken for more, and in a
        // broken statement it may stand elsewhere for a reading system.
        if (!broken && token.textual && token.bare && head.shown_only
            && tokens[size_t(statement.first_token) + 1].delim == QLatin1Char(':'))
            continue;
        Reference reference;
        reference.address = token.text;
        reference.escaped = token.escaped;
        reference.textual = token.textual;
        reference.imported = head.kind == Token::AtKeyword && head.text == QLatin1String("import");
        reference.line = lineOf(token.begin);
        reference.held = Range(statement.begin, statement.end);
        if (broken) {
            broken_references.append(reference);
            continue;
        }
        reference.shown = shownOf(token.statement);
        (token.textual ? textual_references : found_references).append(reference);
    }
}

QString StyleSheetReading::shownOf(int statement)
{
    Statement& held = statements[size_t(statement)];
    if (!held.shown_made) {
        held.shown = shownText(Range(held.begin, held.end));
        held.shown_made = true;
    }
    return held.shown;
}

// On one line; a long part keeps its start and its end, as a report line does.
QString StyleSheetReading::shownText(Range range)
{
    const int keep = ReportDigest::maxLineLength;
    const int length = range.second - range.first;
    const QString text = length <= 2 * keep
            ? css.mid(range.first, length)
            : css.mid(range.first, keep) + QStringLiteral(" ... ") + css.mid(range.second - keep, keep);
    steps += text.size();
    return TextCleaner::label(text).simplified();
}

QString StyleSheetReading::without(const QString& css, std::vector<Range> left_out)
{
    for (Range& range : left_out)
        range = Range(qBound(0, range.first, css.size()), qBound(0, range.second, css.size()));
    std::sort(left_out.begin(), left_out.end());
    QString text;
    text.reserve(css.size());
    int at = 0;
    for (const Range& range : left_out) {
        if (range.first > at) {
            text += css.midRef(at, range.first - at);
            at = range.first;
        }
        for (; at < range.second; ++at) {
            if (css.at(at) == QLatin1Char('\n'))
                text += QLatin1Char('\n');
        }
    }
    text += css.midRef(at);
    return text;
}
