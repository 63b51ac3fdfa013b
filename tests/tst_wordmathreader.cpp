/*
 * Tests WordMathReader by wrapping OMML fragments in an m:oMath element, running parseMath on it
 * and comparing a compact text form of the resulting MathItem tree with an expected string.
 * Formula builds the namespace-aware DOM, read runs the reader into a ParagraphItem list,
 * mathItems takes the math items of the first item, run wraps plain text in a math run and
 * describe renders the tree. The data-driven slots cover how run text is split into tokens, where
 * a sign belongs when text is split across runs or structures, children that are read as one
 * token, each structure kind, property elements, on/off attributes and block versus inline
 * placement.
 */
#include <QtTest>

#include "document/mathformula.h"
#include "document/paragraphitem.h"
#include "platform/qdomdocumentcompat.h"
#include "word/figure/wordmathreader.h"

using MathFormula::MathItem;
using MathFormula::MathItemType;

namespace {

// Bound to the m prefix in every fragment that Formula builds, so with namespace processing on,
// the fragment's m: elements carry this namespace URI.
const char* kMathNs = "http://schemas.openxmlformats.org/officeDocument/2006/math";

// Names are indexed by int(type), so the array must follow the declaration order of MathItemType;
// the first four entries are the token types, ending with Space.
QString typeName(MathItemType type)
{
    static const char* names[] = {
        "N", "I", "O", "S", "Accent", "EquationArray", "Bar", "Box", "BorderBox", "Delimiter",
        "Fraction", "Function", "GroupCharacter", "LimitLower", "LimitUpper", "Matrix", "MatrixRow",
        "Narray", "Radical", "PreScript", "Subscript", "SubSuperscript", "Superscript", "Unknown"};
    return QString::fromLatin1(names[int(type)]);
}

// A compact form of a math tree: tokens as N(2) I(x) O(+) S( ), structures
// as Name[child list|child list].
QString describe(const QList<MathItem>& items)
{
    QStringList parts;
    for (const MathItem& item : items) {
        // Types up to Space are tokens that carry text and no children; anything later is a
        // structure, printed with its child lists. For example, a fraction of 1 over x prints as
        // "Fraction[N(1)|I(x)]".
        if (item.type <= MathItemType::Space) {
            parts << QStringLiteral("%1(%2)").arg(typeName(item.type), item.text);
            continue;
        }
        QStringList children;
        // Recursion renders each child list on its own; an empty list renders as an empty string,
        // which is why an empty radical degree shows as "Radical[|I(x)]".
        for (const QList<MathItem>& child : item.children)
            children << describe(child);
        parts << QStringLiteral("%1[%2]").arg(typeName(item.type), children.join(QLatin1Char('|')));
    }
    return parts.join(QLatin1Char(' '));
}

// The m:oMath element of an OMML fragment, parsed the way the main part is.
class Formula
{
public:
    // The w prefix is declared too, so fragments may hold w elements; setContent is called with
    // namespace processing on, and ok is false when the built XML does not parse.
    explicit Formula(const QString& body)
    {
        const QString xml = QStringLiteral("<m:oMath xmlns:m=\"%1\" "
                                           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                           "%2</m:oMath>").arg(QLatin1String(kMathNs), body);
        ok = document.setContent(xml.toUtf8(), true);
    }
    QDomElement element() const { return document.documentElement(); }
    bool ok = false;

private:
    QDomDocumentCompat document;
};

// When the fragment does not parse, an empty list comes back, so a broken fixture shows up as a
// failed comparison rather than a crash. The block flag goes to parseMath and decides between a
// MathBlock and a MathInline item, as blockAndInline checks.
QList<ParagraphItem> read(const QString& body, bool block = false)
{
    Formula formula(body);
    if (!formula.ok)
        return {};
    WordMathReader reader;
    QList<ParagraphItem> list;
    reader.parseMath(formula.element(), list, block);
    return list;
}

QList<MathItem> mathItems(const QString& body)
{
    const QList<ParagraphItem> list = read(body);
    // Only the first paragraph item's math items are used; an empty list stands for "the reader
    // added nothing".
    return list.isEmpty() ? QList<MathItem>() : list.first().math_items;
}

QString run(const QString& text)
{
    // toHtmlEscaped keeps text such as "a&&b" or "x&=1" valid inside the XML, and
    // xml:space="preserve" keeps its blanks as written.
    return QStringLiteral("<m:r><m:t xml:space=\"preserve\">%1</m:t></m:r>").arg(text.toHtmlEscaped());
}

}

class TestWordMathReader : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void signAfterOperandOfEarlierText_data();
    void signAfterOperandOfEarlierText();
    void singleToken_data();
    void singleToken();
    void structures_data();
    void structures();
    void properties();
    void onOffValues_data();
    void onOffValues();
    void blockAndInline();
};

void TestWordMathReader::tokens_data()
{
    // The rows show the splitting rules expected of the reader: a + or - joins the number that
    // follows only at the start or after an operator, and stays an operator after an identifier, a
    // closing parenthesis or a space that follows an operand.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("number then letter, signed term") << "2x+1" << "N(2) I(x) O(+) N(1)";
    QTest::newRow("sign between numbers") << "12+3" << "N(12) O(+) N(3)";
    QTest::newRow("sign after identifier is an operator") << "x+1" << "I(x) O(+) N(1)";
    QTest::newRow("sign at the start belongs to the number") << "-1" << "N(-1)";
    QTest::newRow("sign after an operator belongs to the number") << "=-1" << "O(=) N(-1)";
    QTest::newRow("sign after a closing parenthesis") << "(a)-1" << "O(() I(a) O()) O(-) N(1)";
    QTest::newRow("sign after a space after an operand") << "x +1" << "I(x) S( ) O(+) N(1)";
    // A 0x prefix, or an h suffix on text that starts with a digit, keeps a hexadecimal number
    // whole; "FFh" has no leading digit and falls apart into letters.
    QTest::newRow("prefixed hexadecimal") << "0x1F" << "N(0x1F)";
    QTest::newRow("suffixed hexadecimal starting with a digit") << "0FFh" << "N(0FFh)";
    QTest::newRow("suffixed hexadecimal without leading digit") << "FFh" << "I(F) I(F) I(h)";
    QTest::newRow("word each") << "each" << "I(e) I(a) I(c) I(h)";
    QTest::newRow("word ah") << "ah" << "I(a) I(h)";
    QTest::newRow("word beach") << "beach" << "I(b) I(e) I(a) I(c) I(h)";
    // A comma joins digits only when exactly three digits follow it: "1,234" is one number, while
    // two or four digits after the comma split the text around an identifier comma.
    QTest::newRow("thousands") << "1,234" << "N(1,234)";
    QTest::newRow("two-digit group is no grouping") << "12,34" << "N(12) I(,) N(34)";
    QTest::newRow("four-digit group is no grouping") << "1,2345" << "N(1) I(,) N(2345)";
    // An e followed by digits extends the number, and a bare trailing e is left as an identifier.
    QTest::newRow("exponent") << "3.14e10" << "N(3.14e10)";
    QTest::newRow("exponent without digits") << "3.14e" << "N(3.14) I(e)";
    QTest::newRow("leading point") << ".5" << "N(.5)";
    QTest::newRow("lone point") << "." << "I(.)";
    // In plain run text, only certain names such as lim, log, max, min and ln become one operator
    // token; "sin" stays three letters, and "ln" is taken off the front of "lnx".
    QTest::newRow("sin is three letters") << "sin" << "I(s) I(i) I(n)";
    QTest::newRow("lim") << "lim" << "O(lim)";
    QTest::newRow("log") << "log" << "O(log)";
    QTest::newRow("max") << "max" << "O(max)";
    QTest::newRow("min") << "min" << "O(min)";
    QTest::newRow("ln") << "ln" << "O(ln)";
    QTest::newRow("ln before a letter") << "lnx" << "O(ln) I(x)";
    QTest::newRow("two-character operator") << "a&&b" << "I(a) O(&&) I(b)";
    // U+2212 is kept as an identifier, while the ASCII hyphen-minus is an operator.
    QTest::newRow("minus sign is no operator") << QString::fromUtf8("a\u2212b")
                                               << QString::fromUtf8("I(a) I(\u2212) I(b)");
    QTest::newRow("hyphen-minus is an operator") << "a-b" << "I(a) O(-) I(b)";
    QTest::newRow("n-ary operator character") << QString::fromUtf8("\u2211x") << QString::fromUtf8("O(\u2211) I(x)");
    QTest::newRow("ideographic space") << QString::fromUtf8("a\u3000b") << QString::fromUtf8("I(a) S(\u3000) I(b)");
    QTest::newRow("tab is an identifier") << "a\tb" << "I(a) I(\t) I(b)";
    // A letter written as a surrogate pair stays one identifier token rather than two halves.
    QTest::newRow("letter outside the basic plane stays whole")
            << QString::fromUtf8("\U0001D465+1") << QString::fromUtf8("I(\U0001D465) O(+) N(1)");
}

void TestWordMathReader::tokens()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(describe(mathItems(run(text))), expected);
}

void TestWordMathReader::signAfterOperandOfEarlierText_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    // The operand before a sign can come from an earlier run, an earlier m:t of the same run, or a
    // structure just before it. Only the first text inside a structure's argument starts afresh,
    // so in the last row its sign stays with the number.
    QTest::newRow("two runs") << run("x") + run("+1") << "I(x) O(+) N(1)";
    QTest::newRow("two texts of one run")
            << "<m:r><m:t>y</m:t><m:t>-2</m:t></m:r>" << "I(y) O(-) N(2)";
    QTest::newRow("after a structure")
            << "<m:sSup><m:e>" + run("x") + "</m:e><m:sup>" + run("2") + "</m:sup></m:sSup>" + run("-1")
            << "Superscript[I(x)|N(2)] O(-) N(1)";
    QTest::newRow("first text of an argument keeps its sign")
            << run("a") + "<m:f><m:num>" + run("-1") + "</m:num><m:den>" + run("2") + "</m:den></m:f>"
            << "I(a) Fraction[N(-1)|N(2)]";
}

void TestWordMathReader::signAfterOperandOfEarlierText()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(describe(mathItems(body)), expected);
}

void TestWordMathReader::singleToken_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    // The rows show children that are read as a single token: a box's content and a function name
    // become one operator when they are an operator or a name such as max or lim, and otherwise
    // one identifier, even for digits or "x+1". An upper limit is one token, while a lower limit
    // is tokenised. A structure nested in such a child is still read the usual way.
    const auto box = [](const QString& text) { return "<m:box><m:e>" + run(text) + "</m:e></m:box>"; };
    QTest::newRow("box operator") << box("+") << "Box[O(+)]";
    QTest::newRow("box max") << box("max") << "Box[O(max)]";
    QTest::newRow("box number reads as identifier") << box("42") << "Box[I(42)]";
    QTest::newRow("box expression is one identifier") << box("x+1") << "Box[I(x+1)]";
    QTest::newRow("box empty text") << "<m:box><m:e><m:r><m:t/></m:r></m:e></m:box>" << "Box[I()]";
    QTest::newRow("function name sin")
            << "<m:func><m:fName>" + run("sin") + "</m:fName><m:e>" + run("x") + "</m:e></m:func>"
            << "Function[I(sin)|I(x)]";
    QTest::newRow("function name lim")
            << "<m:func><m:fName>" + run("lim") + "</m:fName><m:e>" + run("x") + "</m:e></m:func>"
            << "Function[O(lim)|I(x)]";
    QTest::newRow("upper limit is one token")
            << "<m:limUpp><m:e>" + run("x") + "</m:e><m:lim>" + run("n+1") + "</m:lim></m:limUpp>"
            << "LimitUpper[I(x)|I(n+1)]";
    QTest::newRow("lower limit is tokenised")
            << "<m:limLow><m:e>" + run("lim") + "</m:e><m:lim>" + run("n+1") + "</m:lim></m:limLow>"
            << "LimitLower[O(lim)|I(n) O(+) N(1)]";
    QTest::newRow("structure inside a single-token child reads its own way")
            << "<m:box><m:e><m:f><m:num>" + run("x+1") + "</m:num><m:den>" + run("2") + "</m:den></m:f></m:e></m:box>"
            << "Box[Fraction[I(x) O(+) N(1)|N(2)]]";
}

void TestWordMathReader::singleToken()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(describe(mathItems(body)), expected);
}

void TestWordMathReader::structures_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    // A structure's children are listed in document order and split by "|"; property elements such
    // as fPr, radPr and mPr never appear as children.
    QTest::newRow("fraction")
            << "<m:f><m:fPr><m:ctrlPr/></m:fPr><m:num>" + run("1") + "</m:num><m:den>" + run("x") + "</m:den></m:f>"
            << "Fraction[N(1)|I(x)]";
    QTest::newRow("radical keeps document order, degree first")
            << "<m:rad><m:radPr/><m:deg>" + run("3") + "</m:deg><m:e>" + run("x") + "</m:e></m:rad>"
            << "Radical[N(3)|I(x)]";
    QTest::newRow("radical with empty degree")
            << "<m:rad><m:deg/><m:e>" + run("x") + "</m:e></m:rad>" << "Radical[|I(x)]";
    QTest::newRow("subscript") << "<m:sSub><m:e>" + run("x") + "</m:e><m:sub>" + run("i") + "</m:sub></m:sSub>"
                               << "Subscript[I(x)|I(i)]";
    QTest::newRow("superscript") << "<m:sSup><m:e>" + run("x") + "</m:e><m:sup>" + run("2") + "</m:sup></m:sSup>"
                                 << "Superscript[I(x)|N(2)]";
    QTest::newRow("sub-superscript")
            << "<m:sSubSup><m:e>" + run("x") + "</m:e><m:sub>" + run("i") + "</m:sub><m:sup>" + run("2")
               + "</m:sup></m:sSubSup>"
            << "SubSuperscript[I(x)|I(i)|N(2)]";
    QTest::newRow("pre-script")
            << "<m:sPre><m:sub>" + run("1") + "</m:sub><m:sup>" + run("2") + "</m:sup><m:e>" + run("X")
               + "</m:e></m:sPre>"
            << "PreScript[N(1)|N(2)|I(X)]";
    QTest::newRow("n-ary with limits")
            << QString::fromUtf8("<m:nary><m:naryPr><m:chr m:val=\"\u2211\"/></m:naryPr><m:sub>") + run("i=1")
               + "</m:sub><m:sup>" + run("n") + "</m:sup><m:e>" + run("i") + "</m:e></m:nary>"
            << "Narray[I(i) O(=) N(1)|I(n)|I(i)]";
    QTest::newRow("matrix")
            << "<m:m><m:mPr/><m:mr><m:e>" + run("a") + "</m:e><m:e>" + run("b") + "</m:e></m:mr>"
               "<m:mr><m:e>" + run("c") + "</m:e><m:e>" + run("d") + "</m:e></m:mr></m:m>"
            << "Matrix[MatrixRow[I(a)|I(b)]|MatrixRow[I(c)|I(d)]]";
    QTest::newRow("accent") << "<m:acc><m:e>" + run("a") + "</m:e></m:acc>" << "Accent[I(a)]";
    QTest::newRow("delimiter with two arguments")
            << "<m:d><m:e>" + run("a") + "</m:e><m:e>" + run("b") + "</m:e></m:d>" << "Delimiter[I(a)|I(b)]";
    QTest::newRow("bar") << "<m:bar><m:e>" + run("x") + "</m:e></m:bar>" << "Bar[I(x)]";
    QTest::newRow("group character") << "<m:groupChr><m:e>" + run("x") + "</m:e></m:groupChr>"
                                     << "GroupCharacter[I(x)]";
    QTest::newRow("border box") << "<m:borderBox><m:e>" + run("x") + "</m:e></m:borderBox>" << "BorderBox[I(x)]";
    // In an equation array, an & at the top level of each row becomes an operator whose text is a
    // space, while an & inside a nested fraction stays an operator written "&".
    QTest::newRow("equation array alignment marks become spaces, nested ones stay")
            << "<m:eqArr><m:e>" + run("x&=1") + "</m:e><m:e>" + run("y&=") + "<m:f><m:num>" + run("a&")
               + "</m:num><m:den>" + run("2") + "</m:den></m:f></m:e></m:eqArr>"
            << "EquationArray[I(x) O( ) O(=) N(1)|I(y) O( ) O(=) Fraction[I(a) O(&)|N(2)]]";
    // A phantom and an unknown element are both dropped together with their content, leaving only
    // the run beside them.
    QTest::newRow("phantom is skipped") << run("a") + "<m:phant><m:e>" + run("b") + "</m:e></m:phant>" << "I(a)";
    QTest::newRow("unknown structure is skipped with its content")
            << "<m:foo>" + run("b") + "</m:foo>" + run("a") << "I(a)";
    // An empty structure element still yields its item, with no child lists.
    QTest::newRow("structure without its children") << "<m:f/>" << "Fraction[]";
}

void TestWordMathReader::structures()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(describe(mathItems(body)), expected);
}

void TestWordMathReader::properties()
{
    // A default MathItem stands in when nothing was read, so the comparisons below fail instead of
    // indexing an empty list.
    const auto first = [](const QString& body) {
        const QList<MathItem> items = mathItems(body);
        return items.isEmpty() ? MathItem() : items.first();
    };

    // An explicit begChr is taken as given, and an empty val gives an empty string. A sepChr with
    // no val is expected to give ",", whereas a delimiter with no dPr at all gets "(", ")" and
    // "|".
    MathItem item = first("<m:d><m:dPr><m:begChr m:val=\"[\"/><m:endChr m:val=\"\"/><m:sepChr/></m:dPr>"
                          "<m:e>" + run("a") + "</m:e></m:d>");
    QCOMPARE(item.delimiter.begin_char, QStringLiteral("["));
    QCOMPARE(item.delimiter.end_char, QString());
    QCOMPARE(item.delimiter.separator_char, QStringLiteral(","));

    item = first("<m:d><m:e>" + run("a") + "</m:e></m:d>");
    QCOMPARE(item.delimiter.begin_char, QStringLiteral("("));
    QCOMPARE(item.delimiter.end_char, QStringLiteral(")"));
    QCOMPARE(item.delimiter.separator_char, QStringLiteral("|"));

    // Fraction types map skw to 1, lin to 2 and noBar to 3; bar and any unknown value both give 0.
    const QList<QPair<QString, int>> fractions = {
        {"skw", 1}, {"lin", 2}, {"noBar", 3}, {"bar", 0}, {"odd", 0}};
    for (const auto& fraction : fractions) {
        item = first("<m:f><m:fPr><m:type m:val=\"" + fraction.first + "\"/></m:fPr><m:num/><m:den/></m:f>");
        QCOMPARE(item.fraction.type, fraction.second);
    }

    // limLoc subSup gives 1 and undOvr gives 0. A missing chr and a chr with no val both leave the
    // same default n-ary character.
    item = first("<m:nary><m:naryPr><m:limLoc m:val=\"subSup\"/></m:naryPr><m:sub/><m:sup/><m:e/></m:nary>");
    QCOMPARE(item.narray.limit_location, 1);
    QCOMPARE(item.narray.character, QString(QChar(0x222B)));
    item = first("<m:nary><m:naryPr><m:limLoc m:val=\"undOvr\"/><m:chr/></m:naryPr><m:e/></m:nary>");
    QCOMPARE(item.narray.limit_location, 0);
    QCOMPARE(item.narray.character, QString(QChar(0x222B)));

    // The accent character is taken from val; an empty val gives an empty string, and with no
    // accPr at all a default character is used.
    item = first("<m:acc><m:accPr><m:chr m:val=\"&#x0303;\"/></m:accPr><m:e/></m:acc>");
    QCOMPARE(item.accent.character, QString(QChar(0x0303)));
    item = first("<m:acc><m:accPr><m:chr m:val=\"\"/></m:accPr><m:e/></m:acc>");
    QCOMPARE(item.accent.character, QString());
    item = first("<m:acc><m:e/></m:acc>");
    QCOMPARE(item.accent.character, QString(QChar(0x0302)));

    // pos and vertJc top both read as 0. A pos without val reads as 1, and with no chr a default
    // character is used that differs from the one given in the first case.
    item = first("<m:groupChr><m:groupChrPr><m:chr m:val=\"&#x23DE;\"/><m:pos m:val=\"top\"/>"
                 "<m:vertJc m:val=\"top\"/></m:groupChrPr><m:e/></m:groupChr>");
    QCOMPARE(item.group_character.character, QString(QChar(0x23DE)));
    QCOMPARE(item.group_character.position, 0);
    QCOMPARE(item.group_character.vertical_justification, 0);
    item = first("<m:groupChr><m:groupChrPr><m:pos/></m:groupChrPr><m:e/></m:groupChr>");
    QCOMPARE(item.group_character.position, 1);
    QCOMPARE(item.group_character.character, QString(QChar(0x23DF)));

    // A bar's pos top reads as 0 and bot as 1.
    item = first("<m:bar><m:barPr><m:pos m:val=\"top\"/></m:barPr><m:e/></m:bar>");
    QCOMPARE(item.bar.position, 0);
    item = first("<m:bar><m:barPr><m:pos m:val=\"bot\"/></m:barPr><m:e/></m:bar>");
    QCOMPARE(item.bar.position, 1);

    // A property element is read into whatever structure holds it.
    item = first("<m:f><m:dPr><m:begChr m:val=\"{\"/></m:dPr><m:num/><m:den/></m:f>");
    QCOMPARE(item.type, MathItemType::Fraction);
    QCOMPARE(item.delimiter.begin_char, QStringLiteral("{"));
}

void TestWordMathReader::onOffValues_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("expected");

    // 1, on, true and a missing val all switch the flag on; 0, off and false switch it off.
    QTest::newRow("1") << " m:val=\"1\"" << true;
    QTest::newRow("on") << " m:val=\"on\"" << true;
    QTest::newRow("true") << " m:val=\"true\"" << true;
    QTest::newRow("no value") << "" << true;
    QTest::newRow("0") << " m:val=\"0\"" << false;
    QTest::newRow("off") << " m:val=\"off\"" << false;
    QTest::newRow("false") << " m:val=\"false\"" << false;
}

void TestWordMathReader::onOffValues()
{
    QFETCH(QString, attribute);
    QFETCH(bool, expected);

    // subHide and supHide share the same attribute text, so both flags must follow it together.
    QList<MathItem> items = mathItems("<m:nary><m:naryPr><m:subHide" + attribute + "/><m:supHide" + attribute
                                      + "/></m:naryPr><m:sub/><m:sup/><m:e/></m:nary>");
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().narray.sub_hide, expected);
    QCOMPARE(items.first().narray.sup_hide, expected);

    const QStringList names = {"hideTop", "hideBot", "hideLeft", "hideRight",
                               "strikeH", "strikeV", "strikeBLTR", "strikeTLBR"};
    // Each border-box flag is set on its own. values[] lists the fields in the same order as
    // names, so only index i may equal expected. For example, with i = 2 (hideLeft) and "on", only
    // hide_left is true; with "off", all eight are false.
    for (int i = 0; i < names.size(); ++i) {
        items = mathItems("<m:borderBox><m:borderBoxPr><m:" + names.at(i) + attribute
                          + "/></m:borderBoxPr><m:e/></m:borderBox>");
        QCOMPARE(items.size(), 1);
        const MathFormula::MathItemBorderBoxProperty& box = items.first().border_box;
        const bool values[] = {box.hide_top, box.hide_bot, box.hide_left, box.hide_right,
                               box.strike_h, box.strike_v, box.strike_bltr, box.strike_tlbr};
        for (int j = 0; j < names.size(); ++j)
            QVERIFY2(values[j] == (i == j && expected), qPrintable(names.at(i) + " set " + names.at(j)));
    }
}

void TestWordMathReader::blockAndInline()
{
    // The same formula gives one item either way; only its type follows the block flag.
    QList<ParagraphItem> list = read(run("x"), true);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().type, Document::ParagraphItemType::MathBlock);
    list = read(run("x"), false);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().type, Document::ParagraphItemType::MathInline);

    // A formula that yields nothing adds no item.
    QVERIFY(read("<m:phant><m:e>" + run("x") + "</m:e></m:phant>").isEmpty());
    // An empty m:t and a run that has only properties produce no math items, so no paragraph item
    // is added for them.
    QVERIFY(read("<m:r><m:t></m:t></m:r>").isEmpty());
    QVERIFY(read("<m:r><m:rPr/></m:r>").isEmpty());
}

// Runs the test object with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestWordMathReader)
#include "tst_wordmathreader.moc"
