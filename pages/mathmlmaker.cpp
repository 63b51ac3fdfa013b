/*
 * Converts the formula tree of a paragraph item into MathML DOM elements under a caller-given
 * parent. The public makeMathML creates a math element and passes the item list to the private
 * helper. That helper switches on each item's type and recurses through the item's child lists.
 * makeRow and makeRequiredRow decide when children need an mrow wrapper, and makeNarray and
 * makeDelimiter handle n-ary operators and fenced groups. Element names come from a type-keyed
 * table built once in the helper's constructor, and a formula that writes nothing is replaced by a
 * placeholder text node.
 */
#include "mathmlmaker.h"

#include <QHash>
#include <QVector>

#include "document/mathformula.h"
#include "document/paragraphitem.h"

using MathFormula::MathItem;
using MathFormula::MathItemType;

namespace {

// Written as the xmlns attribute of every math element this class creates.
const QString kMathNamespace = QStringLiteral("http://www.w3.org/1998/Math/MathML");

// The table is filled and read through this same conversion, so a type's stored key and lookup key
// always agree.
uint hashKey(MathItemType type)
{
    return uint(type);
}

}

class MathMLMaker::Private
{
public:
    explicit Private(MathMLMaker* owner);

    // Appends the elements for each item in turn directly into parent, with no wrapper of its own.
    void makeMathML(QDomElement& parent, const QList<MathItem>& items, QDomDocument& document);
    void makeRow(QDomElement& parent, const QList<MathItem>& list, QDomDocument& document);
    // A row in a position that MathML requires to be filled: when it writes
    // nothing an empty mrow keeps the element's child count right.
    void makeRequiredRow(QDomElement& parent, const QList<MathItem>& list, QDomDocument& document);
    // Expects the item to hold three child lists: lower limit, upper limit and operand; the caller
    // checks the count first.
    void makeNarray(QDomElement& parent, const MathItem& item, QDomDocument& document);
    void makeDelimiter(QDomElement& parent, const MathItem& item, QDomDocument& document);
    QDomElement textElement(const QString& name, const QString& text, QDomDocument& document) const;

    MathMLMaker* owner;
    // Filled by the constructor; types absent from the table, such as MatrixRow and Unknown, look
    // up as an empty string.
    QHash<uint, QString> element_names;
};

MathMLMaker::Private::Private(MathMLMaker* owner)
    : owner(owner)
{
    // Several types share a name: Accent, Bar, GroupCharacter and LimitUpper all give mover. Bar
    // and GroupCharacter can switch to munder in makeMathML, and makeNarray picks its own names
    // without this table.
    const struct { MathItemType type; const char* name; } table[] = {
        {MathItemType::Number, "mn"},          {MathItemType::Identifier, "mi"},
        {MathItemType::Operator, "mo"},        {MathItemType::Space, "mtext"},
        {MathItemType::Accent, "mover"},       {MathItemType::EquationArray, "mtable"},
        {MathItemType::Bar, "mover"},          {MathItemType::Box, "mrow"},
        {MathItemType::BorderBox, "mrow"},     {MathItemType::Delimiter, "mrow"},
        {MathItemType::Fraction, "mfrac"},     {MathItemType::Function, "mrow"},
        {MathItemType::GroupCharacter, "mover"}, {MathItemType::LimitLower, "munder"},
        {MathItemType::LimitUpper, "mover"},   {MathItemType::Matrix, "mtable"},
        {MathItemType::Narray, "msubsup"},     {MathItemType::Radical, "msqrt"},
        {MathItemType::PreScript, "mmultiscripts"}, {MathItemType::Subscript, "msub"},
        {MathItemType::SubSuperscript, "msubsup"}, {MathItemType::Superscript, "msup"},
    };
    for (const auto& entry : table)
        element_names.insert(hashKey(entry.type), QString::fromLatin1(entry.name));
}

// The returned element is detached; each caller appends it where the argument order needs it.
QDomElement MathMLMaker::Private::textElement(const QString& name, const QString& text,
                                              QDomDocument& document) const
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    return element;
}

void MathMLMaker::Private::makeRow(QDomElement& parent, const QList<MathItem>& list,
                                   QDomDocument& document)
{
    // An empty list writes nothing, which makeRequiredRow detects by the unchanged child count.
    if (list.isEmpty())
        return;
    // Function and Narray items write more than one sibling (a function writes two parts and an
    // operator, an n-ary writes its operator and then its operand), so even alone they get an mrow
    // to stay one argument.
    if (list.size() == 1 && list.first().type != MathItemType::Function
            && list.first().type != MathItemType::Narray) {
        makeMathML(parent, list, document);
        return;
    }
    QDomElement row = document.createElement(QStringLiteral("mrow"));
    parent.appendChild(row);
    makeMathML(row, list, document);
}

void MathMLMaker::Private::makeRequiredRow(QDomElement& parent, const QList<MathItem>& list,
                                           QDomDocument& document)
{
    // Counting children before and after is how an empty result is noticed, since makeRow reports
    // nothing back.
    const int before = parent.childNodes().count();
    makeRow(parent, list, document);
    if (parent.childNodes().count() == before)
        parent.appendChild(document.createElement(QStringLiteral("mrow")));
}

void MathMLMaker::Private::makeNarray(QDomElement& parent, const MathItem& item,
                                      QDomDocument& document)
{
    const QList<MathItem>& lower = item.children.at(0);
    const QList<MathItem>& upper = item.children.at(1);
    // A limit is shown only if it has content and its hide flag is off; a hidden limit with
    // content is dropped.
    const bool has_lower = !lower.isEmpty() && !item.narray.sub_hide;
    const bool has_upper = !upper.isEmpty() && !item.narray.sup_hide;
    // Location 0 puts limits under and over the operator; any other value writes them as scripts.
    // For example, both limits at location 0 give munderover holding the operator, the lower
    // limit, then the upper.
    const bool under_over = item.narray.limit_location == 0;

    QDomElement op = textElement(QStringLiteral("mo"), item.narray.character, document);
    // With no visible limits the bare operator is written, with no script element around it.
    if (!has_lower && !has_upper) {
        parent.appendChild(op);
    } else {
        QString name;
        if (has_lower && has_upper)
            name = under_over ? QStringLiteral("munderover") : QStringLiteral("msubsup");
        else if (has_upper)
            name = under_over ? QStringLiteral("mover") : QStringLiteral("msup");
        else
            name = under_over ? QStringLiteral("munder") : QStringLiteral("msub");
        QDomElement element = document.createElement(name);
        element.appendChild(op);
        // Lower before upper matches the argument order of munderover and msubsup; with one limit
        // only that argument follows the operator.
        if (has_lower)
            makeRequiredRow(element, lower, document);
        if (has_upper)
            makeRequiredRow(element, upper, document);
        parent.appendChild(element);
    }
    // The operand is appended to parent after the operator element, not inside it, which is why
    // makeRow wraps a lone Narray in an mrow.
    makeMathML(parent, item.children.at(2), document);
}

// Fences and separators as operators of one row: reading systems no longer
// draw the older fenced element. Separators go between the parts in turn,
// the last one repeated; an empty character writes no operator.
void MathMLMaker::Private::makeDelimiter(QDomElement& parent, const MathItem& item,
                                         QDomDocument& document)
{
    QVector<uint> separators;
    // Whitespace in the separator string is skipped, so only visible characters count as
    // separators.
    for (const uint code : item.delimiter.separator_char.toUcs4()) {
        if (!QChar::isSpace(code))
            separators.append(code);
    }
    auto fence = [&](const QString& character) {
        if (character.isEmpty())
            return QDomElement();
        QDomElement mo = textElement(QStringLiteral("mo"), character, document);
        mo.setAttribute(QStringLiteral("fence"), QStringLiteral("true"));
        return mo;
    };
    // Delimiter maps to mrow in the table, so the fences, separators and parts form one row.
    QDomElement row = document.createElement(element_names.value(hashKey(item.type)));
    const QDomElement open = fence(item.delimiter.begin_char);
    if (!open.isNull())
        row.appendChild(open);
    for (int i = 0; i < item.children.size(); ++i) {
        if (i > 0 && !separators.isEmpty()) {
            // The index is clamped to the last separator. With separators "|;" and four parts, the
            // gaps get '|', ';', ';'.
            const uint code = separators.at(qMin(i - 1, separators.size() - 1));
            // Rebuilt from a single code point, so a separator outside the Basic Multilingual
            // Plane stays whole.
            const QString separator = QString::fromUcs4(&code, 1);
            QDomElement mo = textElement(QStringLiteral("mo"), separator, document);
            mo.setAttribute(QStringLiteral("separator"), QStringLiteral("true"));
            row.appendChild(mo);
        }
        // An empty part still writes an empty mrow, keeping each part between its separators.
        makeRequiredRow(row, item.children.at(i), document);
    }
    const QDomElement close = fence(item.delimiter.end_char);
    if (!close.isNull())
        row.appendChild(close);
    parent.appendChild(row);
}

void MathMLMaker::Private::makeMathML(QDomElement& parent, const QList<MathItem>& items,
                                      QDomDocument& document)
{
    for (const MathItem& item : items) {
        // May be empty for types missing from the table; only cases that use name are in it.
        const QString name = element_names.value(hashKey(item.type));
        const int count = item.children.size();
        switch (item.type) {
        case MathItemType::Number:
        case MathItemType::Identifier:
        case MathItemType::Operator:
        case MathItemType::Space:
            parent.appendChild(textElement(name, item.text, document));
            break;
        case MathItemType::Accent: {
            // Each structured case ignores an item whose child count differs from what it reads,
            // rather than indexing past the end.
            if (count != 1)
                break;
            QDomElement element = document.createElement(name);
            // The base comes first and the accent character second, as mover expects.
            element.setAttribute(QStringLiteral("accent"), QStringLiteral("true"));
            makeRequiredRow(element, item.children.at(0), document);
            element.appendChild(textElement(QStringLiteral("mo"), item.accent.character, document));
            parent.appendChild(element);
            break;
        }
        case MathItemType::Bar: {
            if (count != 1)
                break;
            QDomElement element = document.createElement(
                        item.bar.position == 1 ? QStringLiteral("munder") : name);
            makeRequiredRow(element, item.children.at(0), document);
            element.appendChild(textElement(QStringLiteral("mo"), QStringLiteral("_"), document));
            parent.appendChild(element);
            break;
        }
        case MathItemType::GroupCharacter: {
            if (count != 1)
                break;
            QDomElement element = document.createElement(
                        item.group_character.position == 1 ? QStringLiteral("munder") : name);
            makeRequiredRow(element, item.children.at(0), document);
            element.appendChild(textElement(QStringLiteral("mo"), item.group_character.character,
                                            document));
            parent.appendChild(element);
            break;
        }
        case MathItemType::Box:
        case MathItemType::BorderBox:
            // The box itself leaves no element: only its content is written, in an mrow if it has
            // several items.
            if (count == 1)
                makeRow(parent, item.children.at(0), document);
            break;
        case MathItemType::Delimiter:
            makeDelimiter(parent, item, document);
            break;
        case MathItemType::Fraction: {
            if (count != 2)
                break;
            QDomElement element = document.createElement(name);
            // Type 3 removes the fraction line and types 1 and 2 give a slanted fraction; any
            // other value keeps the default bar. Child 0 is the numerator, child 1 the
            // denominator.
            if (item.fraction.type == 3)
                element.setAttribute(QStringLiteral("linethickness"), QStringLiteral("0"));
            else if (item.fraction.type == 1 || item.fraction.type == 2)
                element.setAttribute(QStringLiteral("bevelled"), QStringLiteral("true"));
            makeRequiredRow(element, item.children.at(0), document);
            makeRequiredRow(element, item.children.at(1), document);
            parent.appendChild(element);
            break;
        }
        case MathItemType::Function:
            if (count != 2)
                break;
            makeRow(parent, item.children.at(0), document);
            // U+2061 is the invisible function-application operator, placed between the function
            // name and its argument.
            parent.appendChild(textElement(QStringLiteral("mo"), QString(QChar(0x2061)), document));
            makeRow(parent, item.children.at(1), document);
            break;
        case MathItemType::LimitLower:
        case MathItemType::LimitUpper:
        case MathItemType::Subscript:
        case MathItemType::Superscript: {
            if (count != 2)
                break;
            QDomElement element = document.createElement(name);
            // Child 0 is the base and child 1 the script or limit, the same order for munder,
            // mover, msub and msup.
            makeRequiredRow(element, item.children.at(0), document);
            makeRequiredRow(element, item.children.at(1), document);
            parent.appendChild(element);
            break;
        }
        case MathItemType::SubSuperscript: {
            if (count != 3)
                break;
            QDomElement element = document.createElement(name);
            // The children are taken as base, subscript, superscript, the argument order of
            // msubsup.
            for (int i = 0; i < 3; ++i)
                makeRequiredRow(element, item.children.at(i), document);
            parent.appendChild(element);
            break;
        }
        case MathItemType::PreScript: {
            if (count != 3)
                break;
            QDomElement element = document.createElement(name);
            // mmultiscripts needs the base first, so child 2 is written before the mprescripts
            // marker and the pre-subscript (child 0) and pre-superscript (child 1) follow.
            makeRequiredRow(element, item.children.at(2), document);
            element.appendChild(document.createElement(QStringLiteral("mprescripts")));
            makeRequiredRow(element, item.children.at(0), document);
            makeRequiredRow(element, item.children.at(1), document);
            parent.appendChild(element);
            break;
        }
        case MathItemType::Radical: {
            // A radical with one child, or whose degree list is empty, becomes msqrt over its last
            // child. msqrt accepts any number of children, so a plain row is enough.
            if (count == 1 || (count == 2 && item.children.at(0).isEmpty())) {
                QDomElement element = document.createElement(name);
                makeRow(element, item.children.at(count - 1), document);
                parent.appendChild(element);
            } else if (count == 2) {
                // mroot takes the base first and the index second, the reverse of the child order.
                QDomElement element = document.createElement(QStringLiteral("mroot"));
                makeRequiredRow(element, item.children.at(1), document);
                makeRequiredRow(element, item.children.at(0), document);
                parent.appendChild(element);
            }
            break;
        }
        case MathItemType::EquationArray: {
            if (count < 1)
                break;
            QDomElement table = document.createElement(name);
            // Each equation becomes one row with a single cell; an empty equation leaves an empty
            // cell.
            for (const QList<MathItem>& equation : item.children) {
                QDomElement tr = document.createElement(QStringLiteral("mtr"));
                QDomElement td = document.createElement(QStringLiteral("mtd"));
                makeMathML(td, equation, document);
                tr.appendChild(td);
                table.appendChild(tr);
            }
            parent.appendChild(table);
            break;
        }
        case MathItemType::Matrix: {
            if (count < 1)
                break;
            QDomElement table = document.createElement(name);
            for (const QList<MathItem>& row : item.children) {
                QDomElement tr = document.createElement(QStringLiteral("mtr"));
                // A matrix row is expected to hold exactly one item whose children are the cells;
                // any other shape writes an empty mtr.
                if (row.size() == 1) {
                    for (const QList<MathItem>& cell : row.first().children) {
                        QDomElement td = document.createElement(QStringLiteral("mtd"));
                        makeMathML(td, cell, document);
                        tr.appendChild(td);
                    }
                }
                table.appendChild(tr);
            }
            parent.appendChild(table);
            break;
        }
        case MathItemType::Narray:
            if (count == 3)
                makeNarray(parent, item, document);
            break;
        case MathItemType::MatrixRow:
        case MathItemType::Unknown:
            // Readers never put these at this level; there is nothing to write.
            break;
        }
    }
}

MathMLMaker::MathMLMaker(QObject* parent)
    : QObject(parent)
    , d(new Private(this))
{
}

MathMLMaker::~MathMLMaker() = default;

bool MathMLMaker::makeMathML(QDomElement& parent, const ParagraphItem& item, QDomDocument& document)
{
    QDomElement math = document.createElement(QStringLiteral("math"));
    math.setAttribute(QStringLiteral("xmlns"), kMathNamespace);
    // Block paragraphs get display="block"; every other item type is shown inline.
    math.setAttribute(QStringLiteral("display"),
                      item.type == Document::ParagraphItemType::MathBlock
                      ? QStringLiteral("block") : QStringLiteral("inline"));
    math.setAttribute(QStringLiteral("alttext"), QStringLiteral("math formula"));
    // Items are written straight into the math element, so several top-level items become its
    // siblings.
    d->makeMathML(math, item.math_items, document);
    // Returns true only when at least one element was produced; the math element is attached only
    // in that case.
    if (math.hasChildNodes()) {
        parent.appendChild(math);
        return true;
    }
    // Nothing usable was written, so visible placeholder text stands in for the formula and false
    // tells the caller.
    parent.appendChild(document.createTextNode(QStringLiteral("<< Mathematical Text >>")));
    return false;
}
