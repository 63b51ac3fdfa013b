/*
 * Turns the instruction of a Word EQ field into a tree of nodes and reduces that tree to the text
 * the field shows. The constructor skips a leading "eq" and calls parseSequence on the whole
 * instruction. parseSequence calls parseCommand for each switch that takes arguments, and
 * parseCommand calls parseSequence again, with in_args set, for each argument inside the
 * parentheses. Every step reads m_source and moves one shared position, passed by reference. If
 * the tree is a single overstrike whose first argument is a single raised switch, the field is
 * ruby and its reading and base are kept; otherwise visible() flattens the tree into m_text.
 */
#include "eqfield.h"

namespace {

// The switches of EQ that take arguments in parentheses.
bool isCommand(const QString& name)
{
    // A name is matched whole, so two-letter options such as "ad" or "up" are never commands;
    // parseSequence drops them as stray options when they stand outside a command.
    static const QStringList commands = {"a", "b", "d", "f", "i", "l", "o", "r", "s", "x"};
    return commands.contains(name);
}

// Options followed by one character of their own (\lc\{ or \lc[).
bool takesCharacter(const QString& option)
{
    // parseCommand reads the character after any of these options, but it stores the character
    // only for lc, rc and bc.
    return option == QLatin1String("lc") || option == QLatin1String("rc") || option == QLatin1String("bc")
            || option == QLatin1String("fc") || option == QLatin1String("vc");
}

// The frames of Word's enclosed characters.
bool isEnclosure(const QString& text)
{
    static const QString frames = QString::fromUtf16(u"\u25CB\u25EF\u25A1\u25B3\u25C7");
    // Only a single character from the set counts as a frame; longer text never does.
    return text.size() == 1 && frames.contains(text.at(0));
}

void skipSpaces(const QString& s, int& pos)
{
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
}

QString readLetters(const QString& s, int& pos)
{
    const int start = pos;
    // Only ASCII letters are read, so a non-ASCII letter ends the name; the result is empty when
    // pos is not on such a letter.
    while (pos < s.size() && s.at(pos).isLetter() && s.at(pos).unicode() < 0x80)
        ++pos;
    return s.mid(start, pos - start);
}

}

EqField::EqField(const QString& instruction) : m_source(instruction.trimmed())
{
    int pos = 0;
    skipSpaces(m_source, pos);
    // "eq" is matched case-insensitively and skipped only if present; an instruction without it
    // still parses from the start.
    if (m_source.midRef(pos, 2).compare(QLatin1String("eq"), Qt::CaseInsensitive) == 0)
        pos += 2;
    // At the top level, commas and parentheses are plain text.
    const Sequence top = parseSequence(pos, false);

    // Ruby: one overstrike whose first argument is a raised reading alone.
    const Node* overstrike = single(top);
    if (overstrike && overstrike->command == QLatin1String("o") && overstrike->args.size() == 2) {
        const Node* raised = single(overstrike->args.at(0));
        if (raised && raised->command == QLatin1String("s") && raised->options.contains(QStringLiteral("up"))
                && raised->args.size() == 1) {
            m_ruby = true;
            m_reading = visible(raised->args.at(0)).trimmed();
            m_base = visible(overstrike->args.at(1)).trimmed();
            return;
        }
    }
    m_text = visible(top).trimmed();
}

// Returns the one command node among blank text nodes: [" ", o] gives o. Two non-blank nodes, or a
// lone node of plain text, give null.
const EqField::Node* EqField::single(const Sequence& sequence)
{
    const Node* found = nullptr;
    for (const Node& node : sequence) {
        if (node.command.isEmpty() && node.text.trimmed().isEmpty())
            continue;
        if (found)
            return nullptr;
        found = &node;
    }
    return found && !found->command.isEmpty() ? found : nullptr;
}

EqField::Sequence EqField::parseSequence(int& pos, bool in_args) const
{
    const QString& s = m_source;
    Sequence sequence;
    QString text;
    // Collected characters become a node just before each command and at the end, so text and
    // commands keep their order.
    auto flush = [&]() {
        if (text.isEmpty())
            return;
        Node node;
        node.text = text;
        sequence.append(node);
        text.clear();
    };
    while (pos < s.size()) {
        const QChar c = s.at(pos);
        // The ',' or ')' is left unread here; parseCommand consumes it to decide whether another
        // argument follows.
        if (in_args && (c == QLatin1Char(',') || c == QLatin1Char(')')))
            break;
        if (c != QLatin1Char('\\')) {
            text += c;
            ++pos;
            continue;
        }
        // A backslash at the very end is dropped.
        if (pos + 1 >= s.size()) {
            ++pos;
            break;
        }
        const QChar next = s.at(pos + 1);
        if (next == QLatin1Char('*')) {
            // A format switch and its value (\* jc2, \* "Font:...") show nothing.
            pos += 2;
            skipSpaces(s, pos);
            // An unclosed quote swallows the rest of the instruction.
            if (pos < s.size() && s.at(pos) == QLatin1Char('"')) {
                const int close = s.indexOf(QLatin1Char('"'), pos + 1);
                pos = close < 0 ? s.size() : close + 1;
            } else {
                while (pos < s.size() && !s.at(pos).isSpace() && s.at(pos) != QLatin1Char('\\'))
                    ++pos;
            }
            continue;
        }
        // This is how "\," or "\)" gives a literal comma or parenthesis inside an argument instead
        // of ending it.
        if (!next.isLetter() || next.unicode() >= 0x80) {
            // An escaped character stands for itself.
            text += next;
            pos += 2;
            continue;
        }
        ++pos;
        const QString name = readLetters(s, pos);
        if (!isCommand(name)) {
            // A stray option and its number show nothing.
            while (pos < s.size() && (s.at(pos).isDigit() || s.at(pos) == QLatin1Char('-')))
                ++pos;
            continue;
        }
        flush();
        Node node;
        node.command = name;
        parseCommand(pos, node);
        sequence.append(node);
    }
    flush();
    return sequence;
}

void EqField::parseCommand(int& pos, Node& node) const
{
    const QString& s = m_source;
    // Options up to the opening parenthesis: \ad, \up 9, \lc\{ ...
    for (;;) {
        skipSpaces(s, pos);
        if (pos + 1 >= s.size() || s.at(pos) != QLatin1Char('\\') || !s.at(pos + 1).isLetter())
            break;
        const int before = pos;
        ++pos;
        const QString option = readLetters(s, pos);
        // Options are two letters; one letter starts the next switch.
        if (option.size() < 2) {
            pos = before;
            break;
        }
        skipSpaces(s, pos);
        while (pos < s.size() && (s.at(pos).isDigit() || s.at(pos) == QLatin1Char('-')))
            ++pos;
        // For "\b\lc\{(" the backslash is skipped and "{" becomes the left bracket.
        if (takesCharacter(option) && pos < s.size()) {
            if (s.at(pos) == QLatin1Char('\\'))
                ++pos;
            if (pos < s.size()) {
                const QString character = s.at(pos);
                ++pos;
                if (option == QLatin1String("lc") || option == QLatin1String("bc"))
                    node.left = character;
                if (option == QLatin1String("rc") || option == QLatin1String("bc"))
                    node.right = character;
            }
        }
        node.options.append(option);
    }
    skipSpaces(s, pos);
    // A command without parentheses gets no args, so visible() shows nothing for it.
    if (pos >= s.size() || s.at(pos) != QLatin1Char('('))
        return;
    ++pos;
    for (;;) {
        node.args.append(parseSequence(pos, true));
        if (pos >= s.size())
            return;
        const QChar c = s.at(pos++);
        if (c == QLatin1Char(')'))
            return;
    }
}

QString EqField::visible(const Sequence& sequence)
{
    QString text;
    for (const Node& node : sequence)
        text += visible(node);
    return text;
}

// Plain text keeps its spaces; each argument is trimmed before it is combined.
QString EqField::visible(const Node& node)
{
    if (node.command.isEmpty())
        return node.text;
    QStringList args;
    for (const Sequence& arg : node.args)
        args << visible(arg).trimmed();
    if (node.command == QLatin1String("o")) {
        // An enclosed character shows as the character without its frame.
        QStringList kept;
        for (const QString& arg : qAsConst(args)) {
            if (!isEnclosure(arg))
                kept << arg;
        }
        // With args [frame, "3"] the result is "3"; if every argument is a frame, all of them are
        // kept.
        return (kept.isEmpty() ? args : kept).join(QString());
    }
    if (node.command == QLatin1String("f") && args.size() == 2)
        return args.at(0) + QLatin1Char('/') + args.at(1);
    if (node.command == QLatin1String("l"))
        return args.join(QLatin1Char(','));
    // The square root sign goes before the last argument only, so the index of \r(3,x) is dropped.
    if (node.command == QLatin1String("r") && !args.isEmpty())
        return QString(QChar(0x221A)) + args.last();
    if (node.command == QLatin1String("b")) {
        const QString left = node.left.isEmpty() ? QStringLiteral("(") : node.left;
        const QString right = node.right.isEmpty() ? QStringLiteral(")") : node.right;
        return left + args.join(QString()) + right;
    }
    // Any other command, such as s, a or d, and an f without exactly two args, joins its arguments
    // with nothing between them.
    return args.join(QString());
}
