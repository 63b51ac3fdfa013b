/*
 * Splits the text of Office Math runs into math tokens. parseMathRunContent passes each t child to
 * one of two tokenizers. tokenizeSingle makes the whole text one operator or identifier. tokenize
 * walks the text once, at each position trying a number, then a three-, two- and one-character
 * operator, a space, and finally one identifier character. endsOperand reads the tokens already in
 * the list to decide whether a leading sign belongs to a number.
 */
#include "word/figure/wordmathreader_p.h"

using MathFormula::MathItem;
using MathFormula::MathItemType;

namespace {

// Characters that stand alone as operators, as code point ranges.
const struct { ushort first; ushort last; } kOneCharOperators[] = {
    {0x0021, 0x0021}, {0x0026, 0x0026}, {0x0028, 0x002A}, {0x002B, 0x002B}, {0x002D, 0x002D},
    {0x003C, 0x003E}, {0x005E, 0x005E}, {0x007C, 0x007C},
    {0x00B1, 0x00B1}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7},
    {0x2020, 0x2021}, {0x25B3, 0x25B3},
    {0x2204, 0x2204}, {0x2208, 0x2209}, {0x220B, 0x220C}, {0x220F, 0x2211}, {0x2213, 0x2216},
    {0x2218, 0x2219}, {0x221D, 0x221D}, {0x2224, 0x2235}, {0x2238, 0x2238}, {0x223C, 0x223D},
    {0x2240, 0x2241}, {0x2243, 0x2245}, {0x2247, 0x224A}, {0x224D, 0x2253}, {0x2256, 0x2257},
    {0x225C, 0x225C}, {0x2260, 0x2262}, {0x2264, 0x2273}, {0x2276, 0x2277}, {0x227A, 0x228B},
    {0x228E, 0x229B}, {0x229D, 0x22A3}, {0x22A5, 0x22A5}, {0x22A8, 0x22AA}, {0x22AC, 0x22AF},
    {0x22B2, 0x22B5}, {0x22BA, 0x22BA}, {0x22C0, 0x22D4}, {0x22D6, 0x22E3}, {0x22E6, 0x22ED},
    {0x2A00, 0x2A06},
};

bool isSpaceChar(QChar c)
{
    // Only these two code points become Space tokens. Any other whitespace falls through to the
    // identifier branch of tokenize.
    return c == QChar(0x0020) || c == QChar(0x3000);
}

// Every item type other than the four token kinds and Unknown counts as a structure, so a
// structure before a sign ends an operand.
bool isStructure(MathItemType type)
{
    switch (type) {
    case MathItemType::Number:
    case MathItemType::Identifier:
    case MathItemType::Operator:
    case MathItemType::Space:
    case MathItemType::Unknown:
        return false;
    default:
        return true;
    }
}

}

WordMathReader::Private::Private(WordMathReader* owner)
    : q(owner)
{
    for (const auto& range : kOneCharOperators) {
        for (uint c = range.first; c <= range.last; ++c)
            one_char_operators.insert(QString(QChar(c)));
    }
    for (const char* op : {"++", "--", "&&", "||", "ln"})
        two_char_operators.insert(QString::fromLatin1(op));
    for (const char* op : {"log", "lim", "max", "min"})
        three_char_operators.insert(QString::fromLatin1(op));

    // Tried in this order at the start of the text; the first alternative
    // that matches wins. Digit groups take exactly three digits, and a
    // suffixed hexadecimal literal must start with a digit so that words such
    // as "each" stay letters.
    const QString integer = QStringLiteral("[+-]?[0-9]+");
    const QString hex_prefix = QStringLiteral("[+-]?(0[xX])[0-9a-fA-F]+");
    const QString hex_suffix = QStringLiteral("[+-]?[0-9][0-9a-fA-F]*[hH]");
    const QString decimal = QStringLiteral("[+-]?(([0-9]+(\\.)?[0-9]*)|(\\.[0-9]+))");
    const QString exponent = QStringLiteral("[+-]?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)");
    const QString thousands = QStringLiteral("[0-9]{1,3}(,[0-9]{3})+(?![0-9])");
    // The placeholders order the alternatives as thousands, exponent, prefixed hex, suffixed hex,
    // decimal, integer. So "1,234" is one number rather than 1 and 234, and "1.5e3" is taken whole
    // by the exponent form before decimal could stop at "1.5".
    number_pattern.setPattern(QStringLiteral("(%6)|(%5)|(%2)|(%3)|(%4)|(%1)")
                              .arg(integer, hex_prefix, hex_suffix, decimal, exponent, thousands));
}

bool WordMathReader::Private::isOperator1(const QChar& c) const
{
    return one_char_operators.contains(QString(c));
}

bool WordMathReader::Private::isOperator2(const QString& s) const
{
    return two_char_operators.contains(s);
}

bool WordMathReader::Private::isOperator3(const QString& s) const
{
    return three_char_operators.contains(s);
}

MathItem WordMathReader::Private::token(MathItemType type, const QString& text)
{
    MathItem item;
    item.type = type;
    item.text = text;
    return item;
}

void WordMathReader::Private::parseMathRunContent(const QDomElement& element, QList<MathItem>& list,
                                                  bool single_token)
{
    // Only t children are read; each is tokenized on its own but into the same list. A sign at the
    // start of a later t therefore still sees the tokens of earlier ones.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.localName() != QLatin1String("t"))
            continue;
        if (single_token)
            tokenizeSingle(child.text(), list);
        else
            tokenize(child.text(), list);
    }
}

void WordMathReader::Private::tokenizeSingle(const QString& text, QList<MathItem>& list) const
{
    // The text is an operator only when it equals a set entry as a whole, as "lim" or "++" do.
    // "x+1" becomes a single identifier.
    const bool is_operator = (text.size() == 1 && isOperator1(text.at(0))) || isOperator2(text)
            || isOperator3(text);
    list.append(token(is_operator ? MathItemType::Operator : MathItemType::Identifier, text));
}

bool WordMathReader::Private::endsOperand(const QList<MathItem>& list)
{
    // Walks back over spaces to the last real token. An empty list, or one holding only spaces,
    // ends no operand, so a leading "-3" stays a signed number.
    for (int i = list.size() - 1; i >= 0; --i) {
        const MathItem& item = list.at(i);
        switch (item.type) {
        case MathItemType::Space:
            continue;
        case MathItemType::Number:
        case MathItemType::Identifier:
            return true;
        case MathItemType::Operator:
            // Of all operators only a closing parenthesis ends an operand. After any other
            // operator token, a following sign belongs to the number.
            return item.text == QLatin1String(")");
        default:
            return isStructure(item.type);
        }
    }
    return false;
}

void WordMathReader::Private::tokenize(const QString& source, QList<MathItem>& list) const
{
    int pos = 0;
    const int length = source.size();
    while (pos < length) {
        const QRegularExpressionMatch match = number_pattern.match(source, pos, QRegularExpression::NormalMatch,
                                                                   QRegularExpression::AnchoredMatchOption);
        // After "x", the match "-1" is refused and pos does not move. The sign is then classified
        // by the checks below, and the digit becomes a Number on the next pass.
        if (match.hasMatch() && match.capturedLength() > 0) {
            const QChar first = source.at(pos);
            const bool signed_number = first == QLatin1Char('+') || first == QLatin1Char('-');
            // A sign right after an operand is the operator between two terms.
            if (!signed_number || !endsOperand(list)) {
                list.append(token(MathItemType::Number, match.captured()));
                pos += match.capturedLength();
            }
        }
        // A number can end the text, and without this check source.at(pos) would read past the
        // end.
        if (pos >= length)
            break;

        const QString rest3 = source.mid(pos, 3);
        const QString rest2 = source.mid(pos, 2);
        const QChar c = source.at(pos);
        // Longest operator first, so "log" is taken as one operator before the shorter checks run.
        // Near the end, mid() returns fewer characters, which the size checks reject.
        if (rest3.size() == 3 && isOperator3(rest3)) {
            list.append(token(MathItemType::Operator, rest3));
            pos += 3;
        } else if (rest2.size() == 2 && isOperator2(rest2)) {
            list.append(token(MathItemType::Operator, rest2));
            pos += 2;
        } else if (isOperator1(c)) {
            list.append(token(MathItemType::Operator, QString(c)));
            pos += 1;
        } else if (isSpaceChar(c)) {
            list.append(token(MathItemType::Space, QString(c)));
            pos += 1;
        } else {
            // A character outside the basic plane (a mathematical letter) is
            // one identifier, never half of it.
            const int size = (c.isHighSurrogate() && pos + 1 < length && source.at(pos + 1).isLowSurrogate())
                    ? 2 : 1;
            list.append(token(MathItemType::Identifier, source.mid(pos, size)));
            pos += size;
        }
    }
}
