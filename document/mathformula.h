#ifndef MATHFORMULA_H
#define MATHFORMULA_H

#include <QList>
#include <QString>

// One Office Math expression as a tree of nodes.
namespace MathFormula {

enum class MathItemType : int {
    Number = 0, Identifier = 1, Operator = 2, Space = 3, Accent = 4, EquationArray = 5,
    Bar = 6, Box = 7, BorderBox = 8, Delimiter = 9, Fraction = 10, Function = 11,
    GroupCharacter = 12, LimitLower = 13, LimitUpper = 14, Matrix = 15, MatrixRow = 16,
    Narray = 17, Radical = 18, PreScript = 19, Subscript = 20, SubSuperscript = 21,
    Superscript = 22, Unknown = 23
};

struct MathItemDelimiterProperty
{
    QString begin_char = QStringLiteral("(");
    QString end_char = QStringLiteral(")");
    QString separator_char = QStringLiteral("|");
};

struct MathItemFractionProperty
{
    int type = 0;                 // bar 0, skw 1, lin 2, noBar 3
};

struct MathItemNarrayProperty
{
    QString character = QString(QChar(0x222B));
    int limit_location = 0;       // 0 under and over, 1 as sub- and superscript
    bool sub_hide = false;
    bool sup_hide = false;
};

struct MathItemAccentProperty
{
    QString character = QString(QChar(0x0302));
};

struct MathItemGroupCharacterProperty
{
    QString character = QString(QChar(0x23DF));
    int position = 1;             // 0 top, 1 bottom
    int vertical_justification = 1; // 0 top, 1 bottom
};

struct MathItemBorderBoxProperty
{
    bool hide_top = false;
    bool hide_bot = false;
    bool hide_left = false;
    bool hide_right = false;
    bool strike_h = false;
    bool strike_v = false;
    bool strike_bltr = false;
    bool strike_tlbr = false;
};

struct MathItemBarProperty
{
    int position = 1;             // 0 top, 1 bottom
};

// One node. Every node carries all property records; only the one of its kind counts.
struct MathItem
{
    MathItem();

    MathItemType type;
    QString text;                 // token text of Number, Identifier, Operator and Space
    QList<QList<MathItem>> children; // one list per child element, in document order
    MathItemDelimiterProperty delimiter;
    MathItemFractionProperty fraction;
    MathItemNarrayProperty narray;
    MathItemAccentProperty accent;
    MathItemGroupCharacterProperty group_character;
    MathItemBorderBoxProperty border_box;
    MathItemBarProperty bar;
};

inline MathItem::MathItem()
    : type(MathItemType::Unknown)
{
}

} // namespace MathFormula

#endif // MATHFORMULA_H
