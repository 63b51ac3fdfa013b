/*
 * Private state behind WordMathReader's d pointer. The structure parsers fill MathFormula item
 * lists, and run text reaches the tokenizers through parseMathRunContent. The constructor fills
 * the three operator sets and number_pattern once, and afterwards they are only read, so the
 * tokenizers can be const.
 */
#ifndef WORDMATHREADER_P_H
#define WORDMATHREADER_P_H

#include <QDomElement>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include "document/mathformula.h"
#include "word/figure/wordmathreader.h"

class WordMathReader::Private
{
public:
    using MathItem = MathFormula::MathItem;
    using MathItemType = MathFormula::MathItemType;

    explicit Private(WordMathReader* owner);

    void parseMath(const QDomElement& element, QList<MathItem>& list, bool single_token);
    void parseMathItem(const QDomElement& element, QList<MathItem>& list, MathItemType type,
                       const QString& name1, const QString& name2, const QString& name3,
                       bool single1, bool single2, bool single3);
    void parseMathItemMatrix(const QDomElement& element, QList<MathItem>& list);
    // With single_token true, the whole text of each t child becomes one token. Otherwise tokenize
    // cuts it into numbers, operators, spaces and identifiers.
    void parseMathRunContent(const QDomElement& element, QList<MathItem>& list, bool single_token);

    void parseMathDelimiterProperty(const QDomElement& element, MathFormula::MathItemDelimiterProperty& property);
    void parseMathFractionProperty(const QDomElement& element, MathFormula::MathItemFractionProperty& property);
    void parseMathNarrayProperty(const QDomElement& element, MathFormula::MathItemNarrayProperty& property);
    void parseMathAccentProperty(const QDomElement& element, MathFormula::MathItemAccentProperty& property);
    void parseMathGroupCharacterProperty(const QDomElement& element,
                                         MathFormula::MathItemGroupCharacterProperty& property);
    void parseMathBorderBoxProperty(const QDomElement& element, MathFormula::MathItemBorderBoxProperty& property);
    void parseMathBarProperty(const QDomElement& element, MathFormula::MathItemBarProperty& property);

    bool isOperator1(const QChar& c) const;
    bool isOperator2(const QString& s) const;
    bool isOperator3(const QString& s) const;

    // Back pointer to the owning reader, set by the constructor.
    WordMathReader* q;

private:
    void tokenize(const QString& text, QList<MathItem>& list) const;
    void tokenizeSingle(const QString& text, QList<MathItem>& list) const;
    // True when the item before a sign ends an operand, so that the sign is
    // an operator and not part of a signed number.
    static bool endsOperand(const QList<MathItem>& list);
    static MathItem token(MathItemType type, const QString& text);

    // Each set holds operators of one exact length (one, two or three UTF-16 units). Lookups
    // compare whole strings.
    QSet<QString> one_char_operators;
    QSet<QString> two_char_operators;
    QSet<QString> three_char_operators;
    // tokenize anchors this at the current position. The alternatives are tried left to right, so
    // their order decides which reading of a digit run wins.
    QRegularExpression number_pattern;
};

#endif // WORDMATHREADER_P_H
