/*
 * Checks MathMLMaker by building MathItem trees with small helpers and wrapping them in a
 * MathInline or MathBlock ParagraphItem. Each tree is passed to makeMathML along with a fresh <p>
 * element, and the nodes written under that element are compared, through TestSupport::canonical,
 * with expected MathML text. formulas_data gives, for each row, the item list, the boolean
 * makeMathML must return and the text expected under the paragraph; formulas runs each row.
 * blockDisplay checks only the display attribute a block formula gets. Rows where makeMathML
 * returns false expect the escaped fallback text in place of a math element.
 */
#include <QtTest>

#include "testsupport.h"

#include <QDomDocument>

#include "document/mathformula.h"
#include "document/paragraphitem.h"
#include "pages/mathmlmaker.h"

using MathFormula::MathItem;
using T = MathFormula::MathItemType;
using Row = QList<MathItem>;

// Registering the list type lets QTest::addColumn<Row> and QFETCH carry a whole item list as one
// column of test data.
Q_DECLARE_METATYPE(QList<MathFormula::MathItem>)

using TestSupport::canonical;

namespace {

// Builds a leaf item with only its type and text set and no children; mi, mn and mo below are the
// identifier, number and operator shorthands that the expected output writes as <mi>, <mn> and
// <mo>.
MathItem token(T type, const QString& text)
{
    MathItem item;
    item.type = type;
    item.text = text;
    return item;
}
MathItem mi(const QString& text) { return token(T::Identifier, text); }
MathItem mn(const QString& text) { return token(T::Number, text); }
MathItem mo(const QString& text) { return token(T::Operator, text); }

// Builds a container item whose children are rows, each row a list of items; in the expected
// output a row of several items is wrapped in <mrow> and an empty row becomes <mrow/>.
MathItem node(T type, const QList<Row>& children)
{
    MathItem item;
    item.type = type;
    item.children = children;
    return item;
}

// The kind values, as the rows below expect them: 0 draws a plain bar, 1 and 2 give
// bevelled="true", and 3 gives linethickness="0".
MathItem fraction(int kind, const Row& num, const Row& den)
{
    MathItem item = node(T::Fraction, {num, den});
    item.fraction.type = kind;
    return item;
}

// Children are stored in the order lower limit, upper limit, operand, and the operator is always
// the summation sign; the rows expect location 0 to write <munderover> or its one-limit forms and
// location 1 to write <msubsup> or its one-script forms.
MathItem narray(const Row& lower, const Row& upper, const Row& operand, int location = 0,
                bool sub_hide = false, bool sup_hide = false)
{
    MathItem item = node(T::Narray, {lower, upper, operand});
    item.narray.character = QStringLiteral("∑");
    item.narray.limit_location = location;
    item.narray.sub_hide = sub_hide;
    item.narray.sup_hide = sup_hide;
    return item;
}

// Expected markup of a successful inline formula: one math element in the MathML namespace with a
// fixed alttext and display="inline", around the given inner markup.
QString inlineMath(const QString& inner)
{
    return QStringLiteral("<math alttext=\"math formula\" display=\"inline\" "
                          "xmlns=\"http://www.w3.org/1998/Math/MathML\">%1</math>").arg(inner);
}

}

// formulas is data-driven from formulas_data; blockDisplay is a single standalone case.
class TestMathMLMaker : public QObject
{
    Q_OBJECT
private slots:
    void formulas_data();
    void formulas();
    void blockDisplay();
};

void TestMathMLMaker::formulas_data()
{
    QTest::addColumn<Row>("items");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QString>("expected");

    // Text the paragraph is expected to hold when makeMathML returns false, shown with its angle
    // brackets escaped the way canonical writes a text node.
    const QString fallback = QStringLiteral("&lt;&lt; Mathematical Text &gt;&gt;");

    QTest::newRow("single identifier") << Row{mi("x")} << true << inlineMath("<mi>x</mi>");
    QTest::newRow("tokens in sequence")
            << Row{mi("a"), mo("+"), mn("1"), token(T::Space, " ")} << true
            << inlineMath("<mi>a</mi><mo>+</mo><mn>1</mn><mtext> </mtext>");
    QTest::newRow("fraction with bar")
            << Row{fraction(0, {mi("a")}, {mi("b")})} << true
            << inlineMath("<mfrac><mi>a</mi><mi>b</mi></mfrac>");
    QTest::newRow("fraction without bar")
            << Row{fraction(3, {mi("a")}, {mi("b")})} << true
            << inlineMath("<mfrac linethickness=\"0\"><mi>a</mi><mi>b</mi></mfrac>");
    QTest::newRow("skewed fraction is bevelled true")
            << Row{fraction(1, {mi("a")}, {mi("b")})} << true
            << inlineMath("<mfrac bevelled=\"true\"><mi>a</mi><mi>b</mi></mfrac>");
    QTest::newRow("linear fraction is bevelled true")
            << Row{fraction(2, {mi("a")}, {mi("b")})} << true
            << inlineMath("<mfrac bevelled=\"true\"><mi>a</mi><mi>b</mi></mfrac>");
    // An empty numerator is still written as <mrow/>, so <mfrac> always has exactly two children.
    QTest::newRow("fraction with empty numerator keeps two children")
            << Row{fraction(0, {}, {mi("b")})} << true
            << inlineMath("<mfrac><mrow/><mi>b</mi></mfrac>");
    QTest::newRow("numerator of several items in mrow")
            << Row{fraction(0, {mi("a"), mo("+"), mi("b")}, {mn("2")})} << true
            << inlineMath("<mfrac><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><mn>2</mn></mfrac>");
    QTest::newRow("subscript with empty script")
            << Row{node(T::Subscript, {{mi("x")}, {}})} << true
            << inlineMath("<msub><mi>x</mi><mrow/></msub>");
    QTest::newRow("superscript with empty base")
            << Row{node(T::Superscript, {{}, {mn("2")}})} << true
            << inlineMath("<msup><mrow/><mn>2</mn></msup>");
    QTest::newRow("subsuperscript with empty subscript")
            << Row{node(T::SubSuperscript, {{mi("x")}, {}, {mn("2")}})} << true
            << inlineMath("<msubsup><mi>x</mi><mrow/><mn>2</mn></msubsup>");
    // PreScript children are stored as pre-subscript, pre-superscript, base; the output moves the
    // base to the front, then writes <mprescripts/>, then the two scripts.
    QTest::newRow("prescript puts base first")
            << Row{node(T::PreScript, {{mn("1")}, {mn("2")}, {mi("X")}})} << true
            << inlineMath("<mmultiscripts><mi>X</mi><mprescripts/><mn>1</mn><mn>2</mn></mmultiscripts>");
    QTest::newRow("prescript with empty superscript")
            << Row{node(T::PreScript, {{mn("1")}, {}, {mi("X")}})} << true
            << inlineMath("<mmultiscripts><mi>X</mi><mprescripts/><mn>1</mn><mrow/></mmultiscripts>");
    // Radical children are stored as degree then radicand, while <mroot> needs the radicand first,
    // so the order is swapped.
    QTest::newRow("root with degree puts radicand first")
            << Row{node(T::Radical, {{mn("3")}, {mi("x")}})} << true
            << inlineMath("<mroot><mi>x</mi><mn>3</mn></mroot>");
    // An empty degree turns the radical into <msqrt> instead of writing an <mroot> with an empty
    // degree.
    QTest::newRow("root with empty degree is square root")
            << Row{node(T::Radical, {{}, {mi("x")}})} << true
            << inlineMath("<msqrt><mi>x</mi></msqrt>");
    QTest::newRow("root with empty radicand keeps two children")
            << Row{node(T::Radical, {{mn("3")}, {}})} << true
            << inlineMath("<mroot><mrow/><mn>3</mn></mroot>");
    // A radical with a single child row is read as a radicand with no degree.
    QTest::newRow("radical of one list")
            << Row{node(T::Radical, {{mi("y")}})} << true
            << inlineMath("<msqrt><mi>y</mi></msqrt>");
    QTest::newRow("lower limit with empty limit")
            << Row{node(T::LimitLower, {{mi("lim")}, {}})} << true
            << inlineMath("<munder><mi>lim</mi><mrow/></munder>");
    QTest::newRow("upper limit")
            << Row{node(T::LimitUpper, {{mi("x")}, {mi("n")}})} << true
            << inlineMath("<mover><mi>x</mi><mi>n</mi></mover>");
    {
        // The accent's one child row is its base; the accent character is written as an <mo> after
        // the base inside <mover accent="true">.
        MathItem accent = node(T::Accent, {{}});
        accent.accent.character = QStringLiteral("^");
        QTest::newRow("accent with empty base")
                << Row{accent} << true << inlineMath("<mover accent=\"true\"><mrow/><mo>^</mo></mover>");
    }
    {
        // Bar position 1 puts the "_" operator under its base and position 0 puts it over; both
        // bars are written as sibling elements.
        MathItem bar = node(T::Bar, {{mi("x")}});
        bar.bar.position = 1;
        MathItem top = node(T::Bar, {{mi("y")}});
        top.bar.position = 0;
        QTest::newRow("bar below and above")
                << Row{bar, top} << true
                << inlineMath("<munder><mi>x</mi><mo>_</mo></munder><mover><mi>y</mi><mo>_</mo></mover>");
    }
    {
        MathItem group = node(T::GroupCharacter, {{mi("x")}});
        group.group_character.position = 0;
        group.group_character.character = QStringLiteral("⏞");
        QTest::newRow("group character on top")
                << Row{group} << true << inlineMath("<mover><mi>x</mi><mo>⏞</mo></mover>");
    }
    // The operand is written after the under/over element as its sibling, not inside it.
    QTest::newRow("sum with both limits under and over")
            << Row{narray({mi("i")}, {mi("n")}, {mi("x")})} << true
            << inlineMath("<munderover><mo>∑</mo><mi>i</mi><mi>n</mi></munderover><mi>x</mi>");
    QTest::newRow("sum with both limits as scripts")
            << Row{narray({mi("i")}, {mi("n")}, {mi("x")}, 1)} << true
            << inlineMath("<msubsup><mo>∑</mo><mi>i</mi><mi>n</mi></msubsup><mi>x</mi>");
    // With both limits hidden, only the bare operator is left, followed by the operand.
    QTest::newRow("sum with both limits hidden")
            << Row{narray({mi("i")}, {mi("n")}, {mi("x")}, 0, true, true)} << true
            << inlineMath("<mo>∑</mo><mi>x</mi>");
    QTest::newRow("sum with hidden lower limit")
            << Row{narray({mi("i")}, {mi("n")}, {mi("x")}, 0, true, false)} << true
            << inlineMath("<mover><mo>∑</mo><mi>n</mi></mover><mi>x</mi>");
    // With an empty lower limit at location 1, only the superscript form remains.
    QTest::newRow("sum with only upper limit as script")
            << Row{narray({}, {mi("n")}, {mi("x")}, 1)} << true
            << inlineMath("<msup><mo>∑</mo><mi>n</mi></msup><mi>x</mi>");
    QTest::newRow("sum with only lower limit")
            << Row{narray({mi("i")}, {}, {mi("x")})} << true
            << inlineMath("<munder><mo>∑</mo><mi>i</mi></munder><mi>x</mi>");
    // When a sum is a script base, its operator and operand are wrapped in one <mrow>, so <msup>
    // still has exactly two children.
    QTest::newRow("sum as a script base is wrapped")
            << Row{node(T::Superscript, {{narray({}, {}, {mi("x")})}, {mn("2")}})} << true
            << inlineMath("<msup><mrow><mo>∑</mo><mi>x</mi></mrow><mn>2</mn></msup>");
    // A function is written as its name, the U+2061 function-application operator, then its
    // argument; as a script base those three are wrapped in <mrow>.
    QTest::newRow("function in superscript base")
            << Row{node(T::Superscript, {{node(T::Function, {{mi("sin")}, {mi("x")}})}, {mn("2")}})}
            << true
            << inlineMath("<msup><mrow><mi>sin</mi><mo>\u2061</mo><mi>x</mi></mrow><mn>2</mn></msup>");
    QTest::newRow("function at top level writes no element of its own")
            << Row{node(T::Function, {{mi("cos")}, {mi("y")}})} << true
            << inlineMath("<mi>cos</mi><mo>\u2061</mo><mi>y</mi>");
    // With no characters set, the rows expect "(", "|" and ")"; a part holding several items gets
    // its own <mrow> inside the fenced row.
    QTest::newRow("delimiter with default characters")
            << Row{node(T::Delimiter, {{mi("a")}, {mi("b"), mo("+"), mi("c")}})} << true
            << inlineMath("<mrow><mo fence=\"true\">(</mo><mi>a</mi><mo separator=\"true\">|</mo>"
                          "<mrow><mi>b</mi><mo>+</mo><mi>c</mi></mrow><mo fence=\"true\">)</mo></mrow>");
    {
        // A single part has no gap to fill, so the set separator is never written.
        MathItem delimiter = node(T::Delimiter, {{mi("v")}});
        delimiter.delimiter.begin_char = QStringLiteral("[");
        delimiter.delimiter.end_char = QStringLiteral("]");
        delimiter.delimiter.separator_char = QStringLiteral(",");
        QTest::newRow("delimiter with its own characters")
                << Row{delimiter} << true
                << inlineMath("<mrow><mo fence=\"true\">[</mo><mi>v</mi><mo fence=\"true\">]</mo></mrow>");
    }
    {
        MathItem pair = node(T::Delimiter, {{mi("a")}, {mi("b")}});
        pair.delimiter.separator_char = QStringLiteral(",");
        QTest::newRow("pair keeps its comma between the parts")
                << Row{pair} << true
                << inlineMath("<mrow><mo fence=\"true\">(</mo><mi>a</mi><mo separator=\"true\">,</mo>"
                              "<mi>b</mi><mo fence=\"true\">)</mo></mrow>");
        // With the separator text "; " the expected output writes ";" in both gaps: the blank is
        // not used as a separator, and the one separator left serves every later gap.
        MathItem triple = node(T::Delimiter, {{mi("a")}, {mi("b")}, {mi("c")}});
        triple.delimiter.separator_char = QStringLiteral("; ");
        QTest::newRow("separators taken in turn, the last repeated")
                << Row{triple} << true
                << inlineMath("<mrow><mo fence=\"true\">(</mo><mi>a</mi><mo separator=\"true\">;</mo>"
                              "<mi>b</mi><mo separator=\"true\">;</mo><mi>c</mi><mo fence=\"true\">)</mo></mrow>");
        // An empty end character writes no closing fence, an empty separator writes nothing
        // between the parts, and the empty second part is kept as <mrow/>.
        MathItem open_only = node(T::Delimiter, {{mi("x")}, {}});
        open_only.delimiter.begin_char = QStringLiteral("{");
        open_only.delimiter.end_char = QString();
        open_only.delimiter.separator_char = QString();
        QTest::newRow("case brace without closing fence keeps an empty part")
                << Row{open_only} << true
                << inlineMath("<mrow><mo fence=\"true\">{</mo><mi>x</mi><mrow/></mrow>");
        // Both rows are reused by the two-by-two case below in the same way: one MatrixRow item
        // per matrix child row, one cell per MatrixRow child.
        const MathItem row1 = node(T::MatrixRow, {{mn("1")}, {mn("0")}});
        const MathItem row2 = node(T::MatrixRow, {{mn("0")}, {mn("1")}});
        MathItem bracketed = node(T::Delimiter, {{node(T::Matrix, {{row1}, {row2}})}});
        bracketed.delimiter.begin_char = QStringLiteral("[");
        bracketed.delimiter.end_char = QStringLiteral("]");
        QTest::newRow("bracketed matrix keeps its brackets")
                << Row{bracketed} << true
                << inlineMath("<mrow><mo fence=\"true\">[</mo><mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>0</mn></mtd></mtr>"
                              "<mtr><mtd><mn>0</mn></mtd><mtd><mn>1</mn></mtd></mtr></mtable><mo fence=\"true\">]</mo></mrow>");
    }
    {
        // A Matrix child row holds one MatrixRow item, whose children are the cells; each cell row
        // goes into its own <mtd>.
        const MathItem row1 = node(T::MatrixRow, {{mn("1")}, {mn("2")}});
        const MathItem row2 = node(T::MatrixRow, {{mn("3")}, {mn("4")}});
        QTest::newRow("two by two matrix")
                << Row{node(T::Matrix, {{row1}, {row2}})} << true
                << inlineMath("<mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>2</mn></mtd></mtr>"
                              "<mtr><mtd><mn>3</mn></mtd><mtd><mn>4</mn></mtd></mtr></mtable>");
        // This pins the output for a single child row that holds two MatrixRow items: an empty
        // <mtr/>.
        QTest::newRow("matrix row list of two items gives an empty row")
                << Row{node(T::Matrix, {{row1, row2}})} << true
                << inlineMath("<mtable><mtr/></mtable>");
    }
    // Each child row of an equation array becomes one <mtr> holding one <mtd>.
    QTest::newRow("equation array")
            << Row{node(T::EquationArray, {{mi("a"), mo("="), mn("1")}, {mi("b")}})} << true
            << inlineMath("<mtable><mtr><mtd><mi>a</mi><mo>=</mo><mn>1</mn></mtd></mtr>"
                          "<mtr><mtd><mi>b</mi></mtd></mtr></mtable>");
    // Box and BorderBox write only their base; BorderBox's base of two items gets an <mrow>.
    QTest::newRow("box writes its base straight")
            << Row{node(T::Box, {{mi("x")}}), node(T::BorderBox, {{mi("y"), mi("z")}})} << true
            << inlineMath("<mi>x</mi><mrow><mi>y</mi><mi>z</mi></mrow>");
    // A Fraction with one child and a Subscript with three both have the wrong child count for
    // their type; the paragraph gets the fallback and the call returns false.
    QTest::newRow("items of the wrong child count write nothing")
            << Row{node(T::Fraction, {{mi("a")}}), node(T::Subscript, {{mi("a")}, {}, {}})} << false
            << fallback;
    QTest::newRow("no items gives the fallback text") << Row{} << false << fallback;
    // An Unknown item, and a MatrixRow that stands outside a matrix, also give the fallback.
    QTest::newRow("unknown item gives the fallback text")
            << Row{node(T::Unknown, {}), node(T::MatrixRow, {{mi("a")}})} << false << fallback;
    // Unlike the top-level cases, a failing item nested as a script base becomes <mrow/>, and
    // makeMathML still returns true.
    QTest::newRow("script whose base fails its count keeps two children")
            << Row{node(T::Subscript, {{node(T::Fraction, {})}, {mn("1")}})} << true
            << inlineMath("<msub><mrow/><mn>1</mn></msub>");
}

// Builds a document with one <p> root and runs makeMathML for the row's items. Every child of <p>
// is then written through canonical and joined, so a math element and a fallback text node can
// both be compared as one string.
void TestMathMLMaker::formulas()
{
    QFETCH(Row, items);
    QFETCH(bool, made);
    QFETCH(QString, expected);

    QDomDocument doc;
    QDomElement p = doc.createElement(QStringLiteral("p"));
    doc.appendChild(p);
    ParagraphItem item;
    item.type = Document::ParagraphItemType::MathInline;
    item.math_items = items;

    MathMLMaker maker;
    // The return value is checked before the written nodes, so a success/failure mismatch is
    // reported on its own.
    QCOMPARE(maker.makeMathML(p, item, doc), made);
    QString written;
    for (QDomNode child = p.firstChild(); !child.isNull(); child = child.nextSibling())
        written += canonical(child);
    QCOMPARE(written, expected);
}

// A MathBlock item must give its first written element display="block", unlike the
// display="inline" that every row of formulas expects.
void TestMathMLMaker::blockDisplay()
{
    QDomDocument doc;
    QDomElement p = doc.createElement(QStringLiteral("p"));
    doc.appendChild(p);
    ParagraphItem item;
    item.type = Document::ParagraphItemType::MathBlock;
    item.math_items = {mi("x")};
    MathMLMaker maker;
    QVERIFY(maker.makeMathML(p, item, doc));
    QCOMPARE(p.firstChildElement().attribute(QStringLiteral("display")), QStringLiteral("block"));
}

QTEST_GUILESS_MAIN(TestMathMLMaker)
#include "tst_mathmlmaker.moc"
