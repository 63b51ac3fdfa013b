/*
 * Turns an Office Math element tree into nested MathItem lists for a paragraph. The public
 * parseMath wraps one formula into a single inline or block paragraph item, and the private
 * parseMath walks each child by local name, handing structures to parseMathItem with the names of
 * up to three argument elements and whether each is read as a single token. parseMathItem recurses
 * into each named argument, storing each as its own child list, and reads any known property
 * element into the matching field; matrices go through parseMathItemMatrix row by row. Runs are
 * read by parseMathRunContent, and elements not listed are dropped without a warning.
 */
#include "wordmathreader.h"

#include "word/figure/wordmathreader_p.h"
#include "word/wordonoff.h"

using MathFormula::MathItem;
using MathFormula::MathItemType;

namespace {

// Reads an on/off property through the shared WordOnOff rule.
bool mathOnOff(const QDomElement& element)
{
    return WordOnOff::isOn(element);
}

// "top" gives 0, everything else (the default "bot" included) 1.
int topOrBottom(const QDomElement& element)
{
    return element.attribute(QStringLiteral("val"), QStringLiteral("bot")) == QLatin1String("top") ? 0 : 1;
}

}

WordMathReader::WordMathReader(QObject* parent)
    : QObject(parent)
    , d(new Private(this))
{
}

WordMathReader::~WordMathReader() = default;

// Adds one math paragraph item, block or inline as asked; a formula that gives no items adds
// nothing to list.
void WordMathReader::parseMath(const QDomElement& element, QList<ParagraphItem>& list, bool block)
{
    ParagraphItem item;
    item.type = block ? Document::ParagraphItemType::MathBlock : Document::ParagraphItemType::MathInline;
    // The top level of a formula is not read as a single token.
    d->parseMath(element, item.math_items, false);
    if (!item.math_items.isEmpty())
        list.append(item);
}

void WordMathReader::Private::parseMath(const QDomElement& element, QList<MathItem>& list, bool single_token)
{
    // Stands for an argument a structure lacks; parseMathItem never matches an empty name.
    const QString empty;
    // Children are read in document order; any name not listed here adds nothing.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.localName();
        if (name == QLatin1String("acc")) {
            parseMathItem(child, list, MathItemType::Accent, QStringLiteral("e"), empty, empty, false, false, false);
        } else if (name == QLatin1String("bar")) {
            parseMathItem(child, list, MathItemType::Bar, QStringLiteral("e"), empty, empty, false, false, false);
        } else if (name == QLatin1String("box")) {
            // box reads its e as a single token, unlike acc and bar.
            parseMathItem(child, list, MathItemType::Box, QStringLiteral("e"), empty, empty, true, false, false);
        } else if (name == QLatin1String("borderBox")) {
            parseMathItem(child, list, MathItemType::BorderBox, QStringLiteral("e"), empty, empty,
                          false, false, false);
        } else if (name == QLatin1String("d")) {
            // Each e argument becomes its own child list, so a delimiter with two e elements gives
            // two children.
            parseMathItem(child, list, MathItemType::Delimiter, QStringLiteral("e"), empty, empty,
                          false, false, false);
        } else if (name == QLatin1String("eqArr")) {
            parseMathItem(child, list, MathItemType::EquationArray, QStringLiteral("e"), empty, empty,
                          false, false, false);
            // Alignment marks of the rows become plain spaces.
            for (QList<MathItem>& row : list.last().children) {
                for (MathItem& item : row)
                    item.text.replace(QLatin1Char('&'), QLatin1Char(' '));
            }
        } else if (name == QLatin1String("f")) {
            // Children follow the element order in the file, not the argument names, so num and
            // den are children 0 and 1 only when written in that order.
            parseMathItem(child, list, MathItemType::Fraction, QStringLiteral("num"), QStringLiteral("den"), empty,
                          false, false, false);
        } else if (name == QLatin1String("func")) {
            parseMathItem(child, list, MathItemType::Function, QStringLiteral("fName"), QStringLiteral("e"), empty,
                          true, false, false);
        } else if (name == QLatin1String("groupChr")) {
            parseMathItem(child, list, MathItemType::GroupCharacter, QStringLiteral("e"), empty, empty,
                          false, false, false);
        } else if (name == QLatin1String("limLow")) {
            parseMathItem(child, list, MathItemType::LimitLower, QStringLiteral("e"), QStringLiteral("lim"), empty,
                          true, false, false);
        } else if (name == QLatin1String("limUpp")) {
            // limUpp also reads its lim as a single token, where limLow does not.
            parseMathItem(child, list, MathItemType::LimitUpper, QStringLiteral("e"), QStringLiteral("lim"), empty,
                          true, true, false);
        } else if (name == QLatin1String("m")) {
            parseMathItemMatrix(child, list);
        } else if (name == QLatin1String("nary")) {
            // nary keeps sub, sup and e in the order they appear; none is read as a single token.
            parseMathItem(child, list, MathItemType::Narray, QStringLiteral("sub"), QStringLiteral("sup"),
                          QStringLiteral("e"), false, false, false);
        } else if (name == QLatin1String("phant")) {
            // Phantoms are skipped whole, so nothing inside them is read.
            continue;
        } else if (name == QLatin1String("rad")) {
            parseMathItem(child, list, MathItemType::Radical, QStringLiteral("e"), QStringLiteral("deg"), empty,
                          false, false, false);
        } else if (name == QLatin1String("sPre")) {
            parseMathItem(child, list, MathItemType::PreScript, QStringLiteral("sub"), QStringLiteral("sup"),
                          QStringLiteral("e"), false, false, false);
        } else if (name == QLatin1String("sSub")) {
            parseMathItem(child, list, MathItemType::Subscript, QStringLiteral("e"), QStringLiteral("sub"), empty,
                          false, false, false);
        } else if (name == QLatin1String("sSubSup")) {
            parseMathItem(child, list, MathItemType::SubSuperscript, QStringLiteral("e"), QStringLiteral("sub"),
                          QStringLiteral("sup"), false, false, false);
        } else if (name == QLatin1String("sSup")) {
            parseMathItem(child, list, MathItemType::Superscript, QStringLiteral("e"), QStringLiteral("sup"), empty,
                          false, false, false);
        } else if (name == QLatin1String("r")) {
            // Runs get single_token from the caller, the only place the flag takes effect in this
            // walk.
            parseMathRunContent(child, list, single_token);
        }
    }
}

// Builds one item of the given type: each child named name1, name2 or name3 is parsed into its own
// child list with the matching single flag, and a known property element fills its field.
void WordMathReader::Private::parseMathItem(const QDomElement& element, QList<MathItem>& list, MathItemType type,
                                            const QString& name1, const QString& name2, const QString& name3,
                                            bool single1, bool single2, bool single3)
{
    MathItem item;
    item.type = type;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.localName();
        bool single = false;
        bool named = true;
        // Names are checked in order and an empty name never matches, so a child takes the first
        // non-empty name it equals.
        if (!name1.isEmpty() && name == name1)
            single = single1;
        else if (!name2.isEmpty() && name == name2)
            single = single2;
        else if (!name3.isEmpty() && name == name3)
            single = single3;
        else
            named = false;

        if (named) {
            QList<MathItem> children;
            parseMath(child, children, single);
            item.children.append(children);
        } else if (name == QLatin1String("dPr")) {
            parseMathDelimiterProperty(child, item.delimiter);
        } else if (name == QLatin1String("fPr")) {
            parseMathFractionProperty(child, item.fraction);
        } else if (name == QLatin1String("naryPr")) {
            parseMathNarrayProperty(child, item.narray);
        } else if (name == QLatin1String("accPr")) {
            parseMathAccentProperty(child, item.accent);
        } else if (name == QLatin1String("groupChrPr")) {
            parseMathGroupCharacterProperty(child, item.group_character);
        } else if (name == QLatin1String("borderBoxPr")) {
            parseMathBorderBoxProperty(child, item.border_box);
        } else if (name == QLatin1String("barPr")) {
            parseMathBarProperty(child, item.bar);
        }
    }
    // The item is appended even when it has no children.
    list.append(item);
}

// Each mr row becomes one MatrixRow item whose e cells are its children; the matrix keeps one
// child list per row, each holding that single row item.
void WordMathReader::Private::parseMathItemMatrix(const QDomElement& element, QList<MathItem>& list)
{
    MathItem item;
    item.type = MathItemType::Matrix;
    for (QDomElement row = element.firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
        // Children other than mr are skipped.
        if (row.localName() != QLatin1String("mr"))
            continue;
        QList<MathItem> children;
        parseMathItem(row, children, MathItemType::MatrixRow, QStringLiteral("e"), QString(), QString(),
                      false, false, false);
        item.children.append(children);
    }
    list.append(item);
}

void WordMathReader::Private::parseMathDelimiterProperty(const QDomElement& element,
                                                         MathFormula::MathItemDelimiterProperty& property)
{
    // A property whose element is absent keeps its current value; one present with no val takes
    // the default given here, "(" for begin, ")" for end and "," for separator.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.localName();
        if (name == QLatin1String("begChr"))
            property.begin_char = child.attribute(QStringLiteral("val"), QStringLiteral("("));
        else if (name == QLatin1String("endChr"))
            property.end_char = child.attribute(QStringLiteral("val"), QStringLiteral(")"));
        else if (name == QLatin1String("sepChr"))
            property.separator_char = child.attribute(QStringLiteral("val"), QStringLiteral(","));
    }
}

void WordMathReader::Private::parseMathFractionProperty(const QDomElement& element,
                                                        MathFormula::MathItemFractionProperty& property)
{
    // skw gives 1, lin 2, noBar 3, and anything else, a missing val included, 0; with several type
    // children the last one wins.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.localName() != QLatin1String("type"))
            continue;
        const QString value = child.attribute(QStringLiteral("val"));
        if (value == QLatin1String("skw"))
            property.type = 1;
        else if (value == QLatin1String("lin"))
            property.type = 2;
        else if (value == QLatin1String("noBar"))
            property.type = 3;
        else
            property.type = 0;
    }
}

void WordMathReader::Private::parseMathNarrayProperty(const QDomElement& element,
                                                      MathFormula::MathItemNarrayProperty& property)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.localName();
        // limLoc gives 0 for undOvr or a missing val and 1 for any other value.
        if (name == QLatin1String("limLoc"))
            property.limit_location =
                    child.attribute(QStringLiteral("val"), QStringLiteral("undOvr")) == QLatin1String("undOvr") ? 0 : 1;
        else if (name == QLatin1String("chr"))
            property.character = child.attribute(QStringLiteral("val"), QString(QChar(0x222B)));
        else if (name == QLatin1String("subHide"))
            property.sub_hide = mathOnOff(child);
        else if (name == QLatin1String("supHide"))
            property.sup_hide = mathOnOff(child);
    }
}

void WordMathReader::Private::parseMathAccentProperty(const QDomElement& element,
                                                      MathFormula::MathItemAccentProperty& property)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.localName() != QLatin1String("chr"))
            continue;
        // With several chr children the last wins; one with no val takes the default accent given
        // here.
        property.character = child.attribute(QStringLiteral("val"), QString(QChar(0x0302)));
    }
}

void WordMathReader::Private::parseMathGroupCharacterProperty(const QDomElement& element,
                                                              MathFormula::MathItemGroupCharacterProperty& property)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.localName();
        // pos and vertJc are both read with topOrBottom into 0 or 1; a chr without val takes the
        // default given here.
        if (name == QLatin1String("chr"))
            property.character = child.attribute(QStringLiteral("val"), QString(QChar(0x23DF)));
        else if (name == QLatin1String("pos"))
            property.position = topOrBottom(child);
        else if (name == QLatin1String("vertJc"))
            property.vertical_justification = topOrBottom(child);
    }
}

void WordMathReader::Private::parseMathBorderBoxProperty(const QDomElement& element,
                                                         MathFormula::MathItemBorderBoxProperty& property)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.localName();
        // Each flag is set only when its element is present, through the on/off rule; flags for
        // absent elements keep their value.
        if (name == QLatin1String("hideTop"))
            property.hide_top = mathOnOff(child);
        else if (name == QLatin1String("hideBot"))
            property.hide_bot = mathOnOff(child);
        else if (name == QLatin1String("hideLeft"))
            property.hide_left = mathOnOff(child);
        else if (name == QLatin1String("hideRight"))
            property.hide_right = mathOnOff(child);
        else if (name == QLatin1String("strikeH"))
            property.strike_h = mathOnOff(child);
        else if (name == QLatin1String("strikeV"))
            property.strike_v = mathOnOff(child);
        else if (name == QLatin1String("strikeBLTR"))
            property.strike_bltr = mathOnOff(child);
        else if (name == QLatin1String("strikeTLBR"))
            property.strike_tlbr = mathOnOff(child);
    }
}

void WordMathReader::Private::parseMathBarProperty(const QDomElement& element,
                                                   MathFormula::MathItemBarProperty& property)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.localName() != QLatin1String("pos"))
            continue;
        // Only pos is read, and with several pos children the last one wins.
        property.position = topOrBottom(child);
    }
}
