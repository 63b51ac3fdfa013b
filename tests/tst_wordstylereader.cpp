// The Word style sheet reader: style inheritance, and the paragraph, table,
// cell and run property parsers driven on hand-written XML.
#include <algorithm>

#include <QTemporaryDir>
#include <QtTest>

#include "document/tools.h"
#include "word/sectionproperty.h"
#include "word/wordonoff.h"
#include "word/wordstylereader.h"
#include "wordpartfixture.h"

using WordPartFixture::Body;

namespace {

// A font name the reader counts as gothic; the run and style rows below expect it to set gothic.
const QString kMsGothic = QString::fromUtf16(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");
// A font name the reader does not count as gothic. It is also the name the reader gives the minor
// East Asian theme font when no theme is loaded.
const QString kMsMincho = QString::fromUtf16(u"\uFF2D\uFF33 \u660E\u671D");

// Styles most tests share: defaults of 10.5 points, a Normal style whose id
// is not its name, a gothic heading, character styles and a hidden style.
const QString kStyles = QStringLiteral(
    "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"21\"/></w:rPr></w:rPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:styleId=\"a\"><w:name w:val=\"Normal\"/>"
    "  <w:rPr><w:color w:val=\"333333\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"a\"/>"
    "  <w:pPr><w:outlineLvl w:val=\"0\"/><w:shd w:fill=\"DDDDDD\"/><w:ind w:left=\"420\"/></w:pPr>"
    "  <w:rPr><w:rFonts w:eastAsia=\"%1\"/><w:sz w:val=\"32\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Shaded\"><w:name w:val=\"Shaded\"/><w:basedOn w:val=\"a\"/>"
    "  <w:pPr><w:shd w:fill=\"FFFF00\"/><w:pageBreakBefore/><w:contextualSpacing/></w:pPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"Emphasis\"><w:name w:val=\"Emphasis\"/><w:rPr><w:i/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"Red\"><w:name w:val=\"Red\"/><w:rPr><w:color w:val=\"FF0000\"/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"Hidden\"><w:name w:val=\"Hidden\"/><w:rPr><w:vanish/></w:rPr></w:style>"
    "<w:style w:type=\"character\" w:styleId=\"WebOnly\"><w:name w:val=\"WebOnly\"/><w:rPr><w:webHidden/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Spaced\"><w:name w:val=\"Spaced\"/><w:basedOn w:val=\"a\"/>"
    "  <w:pPr><w:spacing w:before=\"240\" w:after=\"120\"/><w:contextualSpacing/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Other\"><w:name w:val=\"Other\"/><w:basedOn w:val=\"a\"/>"
    "  <w:pPr><w:spacing w:before=\"240\" w:after=\"120\"/></w:pPr></w:style>").arg(kMsGothic);

// Formats a switch as "value/state", for example "1/set" for an explicit on or "0/unset" for a
// switch no element mentioned. One string thus tells on from off and set from inherited.
QString boolText(const Bool& b)
{
    return QStringLiteral("%1/%2").arg(b.value ? 1 : 0).arg(b.is_set ? QStringLiteral("set") : QStringLiteral("unset"));
}

QString colorText(const QColor& c)
{
    // An invalid colour reads "none"; the rows below produce one from auto, none and unparsable
    // values. A valid colour is shown as six lower-case hex digits without #.
    return c.isValid() ? Tools::color2String(c) : QStringLiteral("none");
}

QString borderText(const BorderProperty& b)
{
    // Shows the border style enum as an integer, then the colour, for example "2:0000ff". The rows
    // map none to 0, single and an art border to 2, double to 4, dotted to 5 and dashed to 6.
    return QStringLiteral("%1:%2").arg(static_cast<int>(b.border_style.value)).arg(colorText(b.color));
}

// One field of a record as text, so a table row can name what it checks.
QString describe(const ParagraphProperty& p, const QString& field)
{
    if (field == QLatin1String("style"))
        return p.style_id;
    if (field == QLatin1String("bold"))
        return boolText(p.bold);
    if (field == QLatin1String("italic"))
        return boolText(p.italic);
    if (field == QLatin1String("underline"))
        return boolText(p.underline);
    if (field == QLatin1String("strike"))
        return boolText(p.strike);
    if (field == QLatin1String("dstrike"))
        return boolText(p.double_strike);
    if (field == QLatin1String("hidden"))
        return boolText(p.hidden);
    if (field == QLatin1String("tcy"))
        return boolText(p.tcy);
    if (field == QLatin1String("gothic"))
        return boolText(p.gothic);
    if (field == QLatin1String("color"))
        return colorText(p.color);
    if (field == QLatin1String("shd"))
        return colorText(p.background_color);
    // Half-points, then the percentage of the defaults' size; for example 32 over 21 gives
    // "32/152%".
    if (field == QLatin1String("size"))
        return QStringLiteral("%1/%2%").arg(p.font_size).arg(p.font_size_percent);
    if (field == QLatin1String("font"))
        return p.font_name;
    // Shows the enum as a number. The rows read none as 0, circle 1, comma 2, dot 3 and under dot
    // 4.
    if (field == QLatin1String("em"))
        return QString::number(static_cast<int>(p.emphasis_mark));
    if (field == QLatin1String("vertical"))
        return QString::number(static_cast<int>(p.vertical_position));
    if (field == QLatin1String("align"))
        return QString::number(static_cast<int>(p.alignment));
    // The stored level is one above Word's: outlineLvl 0 reads 1 and 8 reads 9, while 9, Word's
    // body-text level, reads 0.
    if (field == QLatin1String("outline"))
        return QStringLiteral("%1/%2").arg(p.outline_level).arg(p.outline_level_set ? QStringLiteral("set") : QStringLiteral("unset"));
    if (field == QLatin1String("break"))
        return boolText(p.page_break_before);
    if (field == QLatin1String("contextual"))
        return boolText(p.contextual_spacing);
    if (field == QLatin1String("section"))
        return boolText(p.section_break);
    // Left, right, first line and hanging, in hundredths of a character, then whether any of them
    // was given. indent_data traces how twips become these units.
    if (field == QLatin1String("indent"))
        return QStringLiteral("%1,%2,%3,%4,%5").arg(p.indent.left).arg(p.indent.right).arg(p.indent.first_line)
                .arg(p.indent.hanging).arg(p.indent.is_set ? QStringLiteral("set") : QStringLiteral("unset"));
    // Before, before-lines, after and after-lines, each shown as "-" when unset, so "240 - - -"
    // means only a twips space before.
    if (field == QLatin1String("spacing")) {
        const SpacingProperty& s = p.spacing;
        auto one = [](int v, bool set) { return set ? QString::number(v) : QStringLiteral("-"); };
        return QStringLiteral("%1 %2 %3 %4").arg(one(s.before, s.before_set), one(s.before_lines, s.before_lines_set),
                                                 one(s.after, s.after_set), one(s.after_lines, s.after_lines_set));
    }
    if (field == QLatin1String("borders"))
        return QStringLiteral("%1|%2|%3").arg(borderText(p.border_top), borderText(p.border_bottom),
                                             borderText(p.border_inside_h));
    if (field == QLatin1String("table_width"))
        return QString::number(p.table_width);
    if (field == QLatin1String("look"))
        return boolText(p.table_look);
    if (field == QLatin1String("valign"))
        return QString::number(static_cast<int>(p.vertical_alignment));
    return QStringLiteral("unknown field %1").arg(field);
}

// A style reader loaded from a styles part written in the test.
class Styles
{
public:
    // Writes inner as a w:styles part in this object's own temporary directory and loads it with
    // no numbering part. loaded keeps setContent's result, which the tests check because a failed
    // load leaves the reader without styles.
    explicit Styles(const QString& inner = kStyles)
    {
        loaded = reader.setContent(
                WordPartFixture::writePart(dir, QStringLiteral("styles.xml"), QStringLiteral("w:styles"), inner),
                QString(), nullptr);
    }

    // Parses the n-th paragraph's pPr into a fresh record. The result can depend on the paragraphs
    // around it: borderGrouping and contextualSpacing get different results for identical pPr
    // elements.
    ParagraphProperty paragraph(const Body& body, int n)
    {
        ParagraphProperty property;
        reader.parseParagraphProperty(body.pPr(n), property);
        return property;
    }

    // Holds the written styles part for as long as the Styles object lives.
    QTemporaryDir dir;
    WordStyleReader reader;
    // Stays false until the constructor stores setContent's result.
    bool loaded = false;
};

}

// Drives WordStyleReader directly on XML fragments and compares the resulting fields as text
// through describe.
class TestWordStyleReader : public QObject
{
    Q_OBJECT

private slots:
    void onOffValues_data();
    void onOffValues();
    void styleInheritance();
    void normalStyleAndDefaults();
    void styleTableEdgeCases();
    void longBaseChains();
    void resolutionWork_data();
    void resolutionWork();
    void missingOrEmptyStylePart();
    void tableStyleRegions();
    void runProperties_data();
    void runProperties();
    void tateChuYokoGroups_data();
    void tateChuYokoGroups();
    void paragraphProperties_data();
    void paragraphProperties();
    void indent_data();
    void indent();
    void borderGrouping_data();
    void borderGrouping();
    void contextualSpacing();
    void tableProperties_data();
    void tableProperties();
    void cellProperties_data();
    void cellProperties();
    void colours_data();
    void colours();
    void gothicFonts_data();
    void gothicFonts();
};

// The seven spellings of an on/off element: a bare element, 1, true and on switch it on; 0, false
// and off switch it off.
void TestWordStyleReader::onOffValues_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("on");

    QTest::newRow("no val") << "<w:b/>" << true;
    QTest::newRow("1") << "<w:b w:val=\"1\"/>" << true;
    QTest::newRow("true") << "<w:b w:val=\"true\"/>" << true;
    QTest::newRow("on") << "<w:b w:val=\"on\"/>" << true;
    QTest::newRow("0") << "<w:b w:val=\"0\"/>" << false;
    QTest::newRow("false") << "<w:b w:val=\"false\"/>" << false;
    QTest::newRow("off") << "<w:b w:val=\"off\"/>" << false;
}

// Bold, italic and strike all read their switch the same way.
void TestWordStyleReader::onOffValues()
{
    QFETCH(QString, element);
    QFETCH(bool, on);

    Styles styles;
    // Replacing only the element name keeps the val attribute, so each spelling is tried on bold,
    // italic and strike. "w:val" does not contain "w:b", so the attribute is left alone.
    for (const QString& tag : {QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("strike")}) {
        QString run = element;
        run.replace(QStringLiteral("w:b"), QStringLiteral("w:") + tag);
        const Body body(QStringLiteral("<w:p><w:r><w:rPr>%1</w:rPr></w:r></w:p>").arg(run));
        const QDomElement rPr = body.nth(QStringLiteral("rPr"), 0);
        // WordOnOff::isOn is checked on the element alone before the parser runs, so a mismatch
        // shows which of the two disagrees.
        QCOMPARE(WordOnOff::isOn(rPr.firstChildElement()), on);

        ParagraphProperty property;
        styles.reader.parseParagraphRunProperty(rPr, property);
        const Bool& field = tag == QLatin1String("b") ? property.bold
                          : tag == QLatin1String("i") ? property.italic
                                                      : property.strike;
        // An explicit off must still count as set, so that it can override a style's on.
        QVERIFY2(field.is_set, qPrintable(tag));
        QCOMPARE(field.value, on);
    }

    // The paragraph switches follow the same rule.
    QString paragraph = element;
    paragraph.replace(QStringLiteral("w:b"), QStringLiteral("w:pageBreakBefore"));
    // contextualSpacing is written as on or off to match the row, so both paragraph switches are
    // tried with each outcome.
    const Body body(QStringLiteral("<w:p><w:pPr>%1<w:contextualSpacing w:val=\"%2\"/></w:pPr></w:p>")
                    .arg(paragraph, on ? QStringLiteral("on") : QStringLiteral("off")));
    const ParagraphProperty property = styles.paragraph(body, 0);
    QCOMPARE(property.page_break_before.value, on);
    QVERIFY(property.page_break_before.is_set);
    QCOMPARE(property.contextual_spacing.value, on);

    // An absent element is off.
    QVERIFY(!WordOnOff::isOn(QDomElement()));
}

void TestWordStyleReader::styleInheritance()
{
    Styles styles;
    QVERIFY(styles.loaded);

    // Heading1 is based on the Normal style, id a, so its resolved property combines the defaults,
    // Normal and its own pPr and rPr.
    const StyleItem heading = styles.reader.getStyleItem(QStringLiteral("Heading1"));
    QCOMPARE(heading.style_id, QStringLiteral("Heading1"));
    QCOMPARE(heading.property.style_id, QStringLiteral("Heading1"));
    QCOMPARE(heading.name, QStringLiteral("heading 1"));
    QCOMPARE(heading.based_on, QStringLiteral("a"));
    QCOMPARE(heading.type, QStringLiteral("paragraph"));
    QCOMPARE(describe(heading.property, "size"), QStringLiteral("32/152%"));   // 32 * 100 / 21
    QCOMPARE(describe(heading.property, "gothic"), QStringLiteral("1/set"));
    QCOMPARE(heading.property.font_name, kMsGothic);
    QCOMPARE(describe(heading.property, "color"), QStringLiteral("333333"));  // from Normal
    QCOMPARE(describe(heading.property, "outline"), QStringLiteral("1/set"));
    // The indent is measured at the style's own size (16 points), though its
    // pPr comes before its rPr: 420 twips are one character, not two.
    QCOMPARE(describe(heading.property, "indent"), QStringLiteral("100,0,0,0,set"));

    // A body paragraph without pStyle starts from the Normal style and stays mincho.
    const Body body(QStringLiteral("<w:p><w:r><w:t>x</w:t></w:r></w:p>"
                                   "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"center\"/></w:pPr></w:p>"));
    ParagraphProperty plain;
    // A null pPr still gets the Normal style, which the reader finds by its name.
    styles.reader.parseParagraphProperty(QDomElement(), plain);
    QCOMPARE(plain.style_id, QStringLiteral("a"));
    QCOMPARE(describe(plain, "size"), QStringLiteral("21/100%"));
    QVERIFY(!plain.gothic.value);
    const ParagraphProperty headed = styles.paragraph(body, 1);
    QCOMPARE(headed.style_id, QStringLiteral("Heading1"));
    // The paragraph's jc is applied on top of the style's properties, and the style's gothic font
    // remains.
    QCOMPARE(headed.alignment, Document::AlignmentType::Center);
    QVERIFY(headed.gothic.value);

    // Unknown ids give defaults with an empty id.
    const StyleItem missing = styles.reader.getStyleItem(QStringLiteral("NoSuchStyle"));
    QVERIFY(missing.style_id.isEmpty());
    // An unknown id's property has a font size of 20, not the 21 of this part's defaults.
    QCOMPARE(missing.property.font_size, 20);
}

void TestWordStyleReader::normalStyleAndDefaults()
{
    // "Before" comes ahead of Normal and has no base: docDefaults alone.
    // "After" follows it: Normal's run properties have joined the defaults.
    // "Early" reads its rPr before its name says Normal, so that rPr is
    // not taken into the defaults. A style with the id Normal but another
    // name is no Normal style.
    Styles styles(QStringLiteral(
        "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:styleId=\"Before\"><w:name w:val=\"Before\"/></w:style>"
        "<w:style w:styleId=\"Normal\"><w:name w:val=\"Not normal\"/><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:styleId=\"Early\"><w:rPr><w:strike/></w:rPr><w:name w:val=\"Normal\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:styleId=\"After\"><w:name w:val=\"After\"/></w:style>"));
    QVERIFY(styles.loaded);

    const StyleItem before = styles.reader.getStyleItem(QStringLiteral("Before"));
    QVERIFY(!before.property.bold.is_set);
    const StyleItem after = styles.reader.getStyleItem(QStringLiteral("After"));
    QCOMPARE(describe(after.property, "bold"), QStringLiteral("1/set"));
    QVERIFY(!after.property.strike.is_set);
    QVERIFY(!after.property.italic.is_set);
    const StyleItem early = styles.reader.getStyleItem(QStringLiteral("Early"));
    QVERIFY(early.property.strike.value);   // its own rPr still counts for itself

    ParagraphProperty plain;
    styles.reader.parseParagraphProperty(QDomElement(), plain);
    // The default paragraph style is the one named Normal, here Early. The style whose id is
    // Normal is not used.
    QCOMPARE(plain.style_id, QStringLiteral("Early"));
}

void TestWordStyleReader::styleTableEdgeCases()
{
    Styles styles(QStringLiteral(
        "<w:style w:styleId=\"Twice\"><w:name w:val=\"first\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:styleId=\"Twice\"><w:name w:val=\"second\"/><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:styleId=\"LoopA\"><w:basedOn w:val=\"LoopB\"/><w:rPr><w:b/></w:rPr></w:style>"
        "<w:style w:styleId=\"LoopB\"><w:basedOn w:val=\"LoopA\"/><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:styleId=\"Self\"><w:basedOn w:val=\"Self\"/><w:rPr><w:strike/></w:rPr></w:style>"
        "<w:style w:styleId=\"Orphan\"><w:basedOn w:val=\"Gone\"/><w:rPr><w:u w:val=\"single\"/></w:rPr></w:style>"
        "<w:style><w:name w:val=\"No id\"/></w:style>"));
    QVERIFY(styles.loaded);

    const StyleItem twice = styles.reader.getStyleItem(QStringLiteral("Twice"));
    // A repeated id keeps only the later definition: its name and its italic, with no bold left
    // over from the first.
    QCOMPARE(twice.name, QStringLiteral("second"));
    QVERIFY(!twice.property.bold.is_set);

    // A cycle of bases ends with the defaults; each style keeps its own settings.
    const StyleItem a = styles.reader.getStyleItem(QStringLiteral("LoopA"));
    QCOMPARE(a.style_id, QStringLiteral("LoopA"));
    QVERIFY(a.property.bold.value);
    QVERIFY(a.property.italic.value);
    const StyleItem self = styles.reader.getStyleItem(QStringLiteral("Self"));
    QVERIFY(self.property.strike.value);
    const StyleItem orphan = styles.reader.getStyleItem(QStringLiteral("Orphan"));
    QCOMPARE(orphan.style_id, QStringLiteral("Orphan"));
    // A base that does not exist is treated as no base, and the style's own underline still
    // applies.
    QVERIFY(orphan.property.underline.value);
    // An empty id finds nothing and yields defaults with an empty id.
    QVERIFY(styles.reader.getStyleItem(QString()).style_id.isEmpty());
}

void TestWordStyleReader::longBaseChains()
{
    // S0 is bold; every S(k) is based on S(k-1). Ten levels inherit as
    // written; a chain thousands deep is followed no further than a real
    // document goes, and ends with the defaults.
    QString inner;
    for (int k = 0; k < 3000; ++k) {
        inner += QStringLiteral("<w:style w:styleId=\"S%1\"><w:name w:val=\"S%1\"/>%2%3</w:style>")
                .arg(k)
                .arg(k == 0 ? QString() : QStringLiteral("<w:basedOn w:val=\"S%1\"/>").arg(k - 1))
                .arg(k == 0 ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString());
    }
    Styles styles(inner);
    QVERIFY(styles.loaded);
    // Each style is read once, on top of its base as resolved already.
    QCOMPARE(styles.reader.styleDefinitionsApplied(), 3000);
    // S9 is nine bases above S0 and is still bold.
    QVERIFY(styles.reader.getStyleItem(QStringLiteral("S9")).property.bold.value);
    const StyleItem deepest = styles.reader.getStyleItem(QStringLiteral("S2999"));
    QCOMPARE(deepest.style_id, QStringLiteral("S2999"));
    // resolutionWork puts the cut between S63 and S64, so S2999 starts from the defaults and has
    // no bold set at all.
    QVERIFY(!deepest.property.bold.is_set);
}

void TestWordStyleReader::resolutionWork_data()
{
    QTest::addColumn<QString>("styles");
    QTest::addColumn<int>("applied");        // style definitions read to resolve them all
    QTest::addColumn<QStringList>("checks"); // "id field value"

    const int n = 3000;
    QStringList chain;
    for (int k = 0; k < n; ++k) {
        chain << QStringLiteral("<w:style w:styleId=\"S%1\"><w:name w:val=\"S%1\"/>%2%3</w:style>")
                         .arg(k)
                         .arg(k == 0 ? QString() : QStringLiteral("<w:basedOn w:val=\"S%1\"/>").arg(k - 1))
                         .arg(k == 0 ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString());
    }
    // A chain as deep as any document's inherits all the way; a deeper one
    // starts again from the defaults.
    const QStringList deep{"S63 bold 1/set", "S64 bold 0/unset", "S2999 bold 0/unset", "S2999 style S2999"};
    QTest::newRow("chain listed base first") << chain.join(QString()) << n << deep;
    QStringList reversed = chain;
    std::reverse(reversed.begin(), reversed.end());
    // Listed in reverse, each style names a base that appears later in the part, yet the count
    // stays at one reading per style.
    QTest::newRow("chain listed base last") << reversed.join(QString()) << n << deep;

    QString shared = QStringLiteral("<w:style w:styleId=\"Base\"><w:name w:val=\"Base\"/><w:rPr><w:i/></w:rPr></w:style>");
    for (int k = 0; k < n; ++k)
        shared += QStringLiteral("<w:style w:styleId=\"S%1\"><w:basedOn w:val=\"Base\"/></w:style>").arg(k);
    // Base is read once and each of its 3000 styles once, hence n + 1.
    QTest::newRow("styles sharing one base") << shared << n + 1 << QStringList{"S0 italic 1/set", "S2999 italic 1/set"};

    // Normal changes the defaults as it is read: read once more, it changes
    // nothing, and every heading stands on that.
    QString headings = QStringLiteral("<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"21\"/></w:rPr></w:rPrDefault>"
                                      "</w:docDefaults><w:style w:styleId=\"a\"><w:name w:val=\"Normal\"/>"
                                      "<w:rPr><w:sz w:val=\"24\"/></w:rPr></w:style>");
    for (int k = 0; k < 200; ++k)
        headings += QStringLiteral("<w:style w:styleId=\"H%1\"><w:basedOn w:val=\"a\"/><w:rPr><w:sz w:val=\"48\"/>"
                                   "</w:rPr></w:style>").arg(k);
    // 202 is Normal read twice plus the 200 headings. Normal's size 24 becomes the 100% reference,
    // so each heading's 48 reads 200%.
    QTest::newRow("headings based on Normal") << headings << 202
                                              << QStringList{"a size 24/100%", "H0 size 48/200%", "H199 size 48/200%"};

    // A loop of bases has no start: each of its styles reads the loop round.
    const QString loop = QStringLiteral(
            "<w:style w:styleId=\"A\"><w:basedOn w:val=\"C\"/><w:rPr><w:b/></w:rPr></w:style>"
            "<w:style w:styleId=\"B\"><w:basedOn w:val=\"A\"/><w:rPr><w:i/></w:rPr></w:style>"
            "<w:style w:styleId=\"C\"><w:basedOn w:val=\"B\"/><w:rPr><w:strike/></w:rPr></w:style>"
            "<w:style w:styleId=\"D\"><w:basedOn w:val=\"C\"/><w:rPr><w:u w:val=\"single\"/></w:rPr></w:style>");
    // A, B and C each read all three loop styles, 9 readings. D adds one reading on top of C's
    // result, 10 in all. Every style on the loop ends with bold, italic and strike.
    QTest::newRow("loop of bases and a style on it") << loop << 10
            << QStringList{"A bold 1/set", "A italic 1/set", "A strike 1/set", "B bold 1/set", "C italic 1/set",
                           "D bold 1/set", "D italic 1/set", "D underline 1/set"};
}

void TestWordStyleReader::resolutionWork()
{
    QFETCH(QString, styles);
    QFETCH(int, applied);
    QFETCH(QStringList, checks);

    Styles reader(styles);
    QVERIFY(reader.loaded);
    QCOMPARE(reader.reader.styleDefinitionsApplied(), applied);
    for (const QString& check : checks) {
        // Each check is "id field value" split on single spaces, so none of the three parts may
        // contain a space.
        const QStringList parts = check.split(QLatin1Char(' '));
        QCOMPARE(describe(reader.reader.getStyleItem(parts.at(0)).property, parts.at(1)), parts.at(2));
    }
}

void TestWordStyleReader::missingOrEmptyStylePart()
{
    QTemporaryDir dir;
    const Body body(QStringLiteral("<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr></w:p>"));

    {
        WordStyleReader reader;
        // A missing file fails the load, but the reader still parses direct paragraph properties.
        QVERIFY(!reader.setContent(dir.filePath(QStringLiteral("missing.xml")), QString(), nullptr));
        ParagraphProperty property;
        reader.parseParagraphProperty(body.pPr(0), property);
        QCOMPARE(property.alignment, Document::AlignmentType::Right);
        // With no styles read, there is no Normal style to name.
        QVERIFY(property.style_id.isEmpty());
    }
    {
        const QString path = WordPartFixture::writePart(dir, QStringLiteral("wrong.xml"), QStringLiteral("w:numbering"), QString());
        WordStyleReader reader;
        // A part whose root is w:numbering is refused as a styles part.
        QVERIFY(!reader.setContent(path, QString(), nullptr));
    }
    {
        // No style, but the numbering part is still read.
        const QString styles = WordPartFixture::writePart(dir, QStringLiteral("styles.xml"), QStringLiteral("w:styles"), QString());
        const QString numbering = WordPartFixture::writePart(
                dir, QStringLiteral("numbering.xml"), QStringLiteral("w:numbering"),
                QStringLiteral("<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                               "<w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
                               "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"));
        WordStyleReader reader;
        // An empty styles part makes setContent return false, yet the numbering part passed with
        // it is still loaded.
        QVERIFY(!reader.setContent(styles, numbering, nullptr));
        const Body listed(QStringLiteral("<w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:p>"));
        ParagraphProperty property;
        reader.parseParagraphProperty(listed.pPr(0), property);
        QVERIFY(property.numbering.enabled);
        // A numPr without ilvl uses level 0; its "%1." label with start 1 gives "1.".
        QCOMPARE(property.numbering.level_text, QStringLiteral("1."));
    }
}

void TestWordStyleReader::tableStyleRegions()
{
    // Grid defines a top table border and three regions: firstRow, band1Horz and the corner cell
    // nwCell. Plain names Grid as its base and adds italic of its own.
    Styles styles(QStringLiteral(
        "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:name w:val=\"Grid\"/>"
        "  <w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"8\"/></w:tblBorders></w:tblPr>"
        "  <w:tblStylePr w:type=\"firstRow\"><w:rPr><w:b/></w:rPr><w:tcPr><w:shd w:fill=\"00FF00\"/></w:tcPr></w:tblStylePr>"
        "  <w:tblStylePr w:type=\"band1Horz\"><w:rPr><w:i/></w:rPr></w:tblStylePr>"
        "  <w:tblStylePr w:type=\"nwCell\"><w:rPr><w:strike/></w:rPr></w:tblStylePr>"
        "</w:style>"
        "<w:style w:type=\"table\" w:styleId=\"Plain\"><w:basedOn w:val=\"Grid\"/><w:rPr><w:i/></w:rPr></w:style>"));
    const StyleItem grid = styles.reader.getStyleItem(QStringLiteral("Grid"));
    using R = Document::TableStylePropertyType;
    QCOMPARE(describe(grid.table_ext.at(R::FirstRow), "bold"), QStringLiteral("1/set"));
    QCOMPARE(describe(grid.table_ext.at(R::FirstRow), "shd"), QStringLiteral("00ff00"));
    QCOMPARE(describe(grid.table_ext.at(R::Band1Horizontal), "italic"), QStringLiteral("1/set"));
    // Every region starts from the table's own properties.
    QCOMPARE(grid.table_ext.at(R::LastColumn).border_top.border_style.value, Document::BorderStyleType::Single);
    // w:sz is in eighths of a point, so 8 gives a width of 1.0.
    QCOMPARE(grid.table_ext.at(R::LastColumn).border_top.width, 1.0);
    QVERIFY(!grid.table_ext.at(R::LastColumn).bold.is_set);
    // Corner cells are not read.
    for (const ParagraphProperty& region : grid.table_ext.regions)
        QVERIFY(!region.strike.is_set);
    // A style that sets no region of its own holds its base's sets, not copies.
    const StyleItem plain = styles.reader.getStyleItem(QStringLiteral("Plain"));
    // This compares addresses, not values: Plain's regions are the very objects Grid holds.
    QCOMPARE(&plain.table_ext.at(R::FirstRow), &grid.table_ext.at(R::FirstRow));
    QCOMPARE(describe(plain.table_ext.at(R::FirstRow), "bold"), QStringLiteral("1/set"));

    // A table naming the style takes the region's set.
    const Body body(QStringLiteral("<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/>"
                                   "<w:tblLook w:firstRow=\"1\" w:noHBand=\"0\"/></w:tblPr></w:tbl>"));
    ParagraphProperty first_row;
    // parseTableProperty applies the named style's FirstRow region on top of the table's own
    // tblPr.
    styles.reader.parseTableProperty(body.nth(QStringLiteral("tblPr"), 0), first_row, R::FirstRow);
    QCOMPARE(describe(first_row, "bold"), QStringLiteral("1/set"));
    // tblLook firstRow="1" switches the first-row look on for this region.
    QCOMPARE(describe(first_row, "look"), QStringLiteral("1/set"));
}

void TestWordStyleReader::runProperties_data()
{
    QTest::addColumn<QString>("rPr");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // 42 × 100 / 21 = 200.
    QTest::newRow("size against the defaults") << "<w:sz w:val=\"42\"/>" << "size" << "42/200%";
    // 20 × 100 / 21 = 95.2; the fraction is dropped, not rounded.
    QTest::newRow("size percentage truncated") << "<w:sz w:val=\"20\"/>" << "size" << "20/95%";
    // The size is bounded to 3276 half-points, and 3276 × 100 / 21 gives 15600.
    QTest::newRow("size beyond Word's largest") << "<w:sz w:val=\"2147483647\"/>" << "size" << "3276/15600%";
    // A value that does not fit an int leaves both size and percentage at 0, as a negative value
    // does.
    QTest::newRow("size past an integer") << "<w:sz w:val=\"99999999999\"/>" << "size" << "0/0%";
    QTest::newRow("negative size") << "<w:sz w:val=\"-40\"/>" << "size" << "0/0%";
    // auto clears the colour the Red style gave, rather than keeping it.
    QTest::newRow("colour auto removes a style's colour") << "<w:rStyle w:val=\"Red\"/><w:color w:val=\"auto\"/>" << "color" << "none";
    QTest::newRow("character style colour") << "<w:rStyle w:val=\"Red\"/>" << "color" << "ff0000";
    // The highlight name lands in the background colour, as shading does, and gives the same
    // bdb76b that colorNameTo gives darkYellow in colours_data.
    QTest::newRow("highlight darkYellow") << "<w:highlight w:val=\"darkYellow\"/>" << "shd" << "bdb76b";
    QTest::newRow("highlight none") << "<w:highlight w:val=\"none\"/>" << "shd" << "none";
    QTest::newRow("shading fill") << "<w:shd w:fill=\"00FF00\"/>" << "shd" << "00ff00";
    QTest::newRow("underline single") << "<w:u w:val=\"single\"/>" << "underline" << "1/set";
    // A w:u without val leaves underline unset, unlike the on/off switches, where a bare element
    // means on.
    QTest::newRow("underline without val") << "<w:u/>" << "underline" << "0/unset";
    QTest::newRow("underline none") << "<w:u w:val=\"none\"/>" << "underline" << "0/unset";
    // An explicit b with val 0 overrides the on from the Strong style and reads as set.
    QTest::newRow("style bold switched off") << "<w:rStyle w:val=\"Strong\"/><w:b w:val=\"0\"/>" << "bold" << "0/set";
    QTest::newRow("bCs stands in for b") << "<w:bCs/>" << "bold" << "1/set";
    // bCs is used only when neither b nor the character style has set bold; this row and the next
    // check both cases.
    QTest::newRow("bCs does not override b") << "<w:b w:val=\"0\"/><w:bCs/>" << "bold" << "0/set";
    QTest::newRow("bCs does not override the style") << "<w:rStyle w:val=\"Strong\"/><w:bCs w:val=\"0\"/>" << "bold" << "1/set";
    QTest::newRow("style italic switched off") << "<w:rStyle w:val=\"Emphasis\"/><w:i w:val=\"0\"/>" << "italic" << "0/set";
    QTest::newRow("iCs stands in for i") << "<w:iCs/>" << "italic" << "1/set";
    QTest::newRow("iCs does not override i") << "<w:i w:val=\"0\"/><w:iCs/>" << "italic" << "0/set";
    QTest::newRow("iCs does not override the style") << "<w:rStyle w:val=\"Emphasis\"/><w:iCs w:val=\"0\"/>" << "italic" << "1/set";
    // szCs does not change the size that sz gives.
    QTest::newRow("complex-script size leaves the size") << "<w:sz w:val=\"42\"/><w:szCs w:val=\"20\"/>" << "size" << "42/200%";
    QTest::newRow("strike") << "<w:strike/>" << "strike" << "1/set";
    // strike and dstrike are separate fields, and neither one sets the other.
    QTest::newRow("double strike is not strike") << "<w:dstrike/>" << "strike" << "0/unset";
    QTest::newRow("double strike") << "<w:dstrike/>" << "dstrike" << "1/set";
    QTest::newRow("strike is not double strike") << "<w:strike/>" << "dstrike" << "0/unset";
    // Hidden text is the author's text: only what Word hides from its web view goes.
    QTest::newRow("vanish in a character style keeps the text") << "<w:rStyle w:val=\"Hidden\"/>" << "hidden" << "0/unset";
    // vanish sets nothing; only webHidden decides the hidden field.
    QTest::newRow("vanish on the run keeps the text") << "<w:vanish/>" << "hidden" << "0/unset";
    QTest::newRow("webHidden hides") << "<w:webHidden/>" << "hidden" << "1/set";
    // webHidden with an off value still reads as set, so it can override a hiding style, as the
    // WebOnly row below shows.
    QTest::newRow("webHidden 0 shows the text") << "<w:webHidden w:val=\"0\"/>" << "hidden" << "0/set";
    QTest::newRow("webHidden false shows the text") << "<w:webHidden w:val=\"false\"/>" << "hidden" << "0/set";
    QTest::newRow("webHidden on hides") << "<w:webHidden w:val=\"on\"/>" << "hidden" << "1/set";
    QTest::newRow("webHidden 0 shows a hiding style's text")
            << "<w:rStyle w:val=\"WebOnly\"/><w:webHidden w:val=\"0\"/>" << "hidden" << "0/set";
    QTest::newRow("hiding style hides") << "<w:rStyle w:val=\"WebOnly\"/>" << "hidden" << "1/set";
    QTest::newRow("emphasis dot") << "<w:em w:val=\"dot\"/>" << "em" << "3";
    QTest::newRow("emphasis comma") << "<w:em w:val=\"comma\"/>" << "em" << "2";
    QTest::newRow("emphasis circle") << "<w:em w:val=\"circle\"/>" << "em" << "1";
    QTest::newRow("emphasis under dot") << "<w:em w:val=\"underDot\"/>" << "em" << "4";
    // Of the two em elements, the later none replaces the earlier dot.
    QTest::newRow("emphasis none") << "<w:em w:val=\"dot\"/><w:em w:val=\"none\"/>" << "em" << "0";
    QTest::newRow("superscript") << "<w:vertAlign w:val=\"superscript\"/>" << "vertical" << "1";
    QTest::newRow("subscript") << "<w:vertAlign w:val=\"subscript\"/>" << "vertical" << "4";
    // Here too the later element wins: baseline resets the superscript.
    QTest::newRow("baseline") << "<w:vertAlign w:val=\"superscript\"/><w:vertAlign w:val=\"baseline\"/>" << "vertical" << "0";
    QTest::newRow("gothic East Asian font") << "<w:rFonts w:eastAsia=\"" + kMsGothic + "\"/>" << "gothic" << "1/set";
    // With no East Asian font given, the ascii font name is used.
    QTest::newRow("ascii font when no East Asian one") << "<w:rFonts w:ascii=\"Century\"/>" << "font" << "Century";
    QTest::newRow("East Asian font over the ascii one")
            << "<w:rFonts w:ascii=\"Century\" w:hAnsi=\"Century\" w:eastAsia=\"" + kMsMincho + "\"/>" << "font" << kMsMincho;
    QTest::newRow("gothic ascii font when no East Asian one") << "<w:rFonts w:ascii=\"" + kMsGothic + "\"/>" << "gothic" << "1/set";
    QTest::newRow("mincho is not gothic") << "<w:rFonts w:eastAsia=\"" + kMsMincho + "\"/>" << "gothic" << "0/unset";
    // With no theme loaded, the minor East Asian theme font becomes the mincho name, and the major
    // one counts as gothic.
    QTest::newRow("minor theme font without theme") << "<w:rFonts w:eastAsiaTheme=\"minorEastAsia\"/>" << "font" << kMsMincho;
    QTest::newRow("major theme font without theme is gothic") << "<w:rFonts w:eastAsiaTheme=\"majorEastAsia\"/>" << "gothic" << "1/set";
    QTest::newRow("vert true") << "<w:eastAsianLayout w:id=\"1\" w:vert=\"true\"/>" << "tcy" << "1/set";
    QTest::newRow("vert on") << "<w:eastAsianLayout w:id=\"1\" w:vert=\"on\"/>" << "tcy" << "1/set";
    // vert with an off value, or no vert attribute at all, still marks tcy as set, but off.
    QTest::newRow("vert 0") << "<w:eastAsianLayout w:id=\"1\" w:vert=\"0\"/>" << "tcy" << "0/set";
    QTest::newRow("vert missing") << "<w:eastAsianLayout w:id=\"1\" w:combine=\"1\"/>" << "tcy" << "0/set";
}

void TestWordStyleReader::runProperties()
{
    QFETCH(QString, rPr);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    Styles styles;
    const Body body(QStringLiteral("<w:p><w:r><w:rPr>%1</w:rPr></w:r></w:p>").arg(rPr));
    ParagraphProperty property;
    // Every row starts from a fresh record, so the expected value shows only what this rPr and the
    // shared styles give.
    styles.reader.parseParagraphRunProperty(body.nth(QStringLiteral("rPr"), 0), property);
    QCOMPARE(describe(property, field), expected);
}

void TestWordStyleReader::tateChuYokoGroups_data()
{
    QTest::addColumn<QString>("runs");
    QTest::addColumn<QList<int>>("positions");

    // A run in tcy group 7 with vert "1". Neighbouring runs with the same id form one group.
    const QString run = QStringLiteral("<w:r><w:rPr><w:eastAsianLayout w:id=\"7\" w:vert=\"1\"/></w:rPr><w:t>1</w:t></w:r>");
    // Positions within a group: 1 for the first run, 2 for a middle one, 3 for the last; a run
    // alone is 0.
    QTest::newRow("three runs of one group") << run + run + run << QList<int>{1, 2, 3};
    QTest::newRow("a single run") << run << QList<int>{0};
    QTest::newRow("a bookmark parts the group")
            << run + run + "<w:bookmarkStart w:id=\"0\" w:name=\"m\"/>" + run << QList<int>{1, 3, 0};
    QTest::newRow("another id parts the group")
            << run + QString(run).replace("w:id=\"7\"", "w:id=\"8\"") + run << QList<int>{0, 0, 0};
}

void TestWordStyleReader::tateChuYokoGroups()
{
    QFETCH(QString, runs);
    QFETCH(QList<int>, positions);

    Styles styles;
    const Body body(QStringLiteral("<w:p>%1</w:p>").arg(runs));
    const QList<QDomElement> rPrs = body.all(QStringLiteral("rPr"));
    // Both lists are indexed together below, so their sizes must match first.
    QCOMPARE(rPrs.size(), positions.size());
    for (int i = 0; i < rPrs.size(); ++i) {
        ParagraphProperty property;
        styles.reader.parseParagraphRunProperty(rPrs.at(i), property);
        QVERIFY(property.tcy.value);
        QCOMPARE(property.tcy_position, positions.at(i));
    }
}

void TestWordStyleReader::paragraphProperties_data()
{
    QTest::addColumn<QString>("pPr");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // A pPr without pStyle still gets Normal's id, a.
    QTest::newRow("jc center over Normal") << "<w:jc w:val=\"center\"/>" << "style" << "a";
    QTest::newRow("jc center") << "<w:jc w:val=\"center\"/>" << "align" << "2";
    // both leaves the alignment at 0 rather than mapping to a value of its own.
    QTest::newRow("jc both leaves the alignment") << "<w:jc w:val=\"both\"/>" << "align" << "0";
    QTest::newRow("jc left") << "<w:jc w:val=\"left\"/>" << "align" << "1";
    QTest::newRow("jc right") << "<w:jc w:val=\"right\"/>" << "align" << "3";
    QTest::newRow("jc distribute") << "<w:jc w:val=\"distribute\"/>" << "align" << "4";
    QTest::newRow("outline level 0") << "<w:outlineLvl w:val=\"0\"/>" << "outline" << "1/set";
    QTest::newRow("outline level without val") << "<w:outlineLvl/>" << "outline" << "1/set";
    QTest::newRow("outline level 8 is the ninth heading level") << "<w:outlineLvl w:val=\"8\"/>" << "outline" << "9/set";
    // An outlineLvl of 9 in a Heading1 paragraph overrides the style's level with body text, which
    // reads 0.
    QTest::newRow("body text level in a heading style")
            << "<w:pStyle w:val=\"Heading1\"/><w:outlineLvl w:val=\"9\"/>" << "outline" << "0/set";
    // fill auto clears the shading that the Shaded style set.
    QTest::newRow("shading auto removes the style's") << "<w:pStyle w:val=\"Shaded\"/><w:shd w:fill=\"auto\"/>" << "shd" << "none";
    QTest::newRow("style shading") << "<w:pStyle w:val=\"Shaded\"/>" << "shd" << "ffff00";
    QTest::newRow("style page break") << "<w:pStyle w:val=\"Shaded\"/>" << "break" << "1/set";
    QTest::newRow("page break switched off") << "<w:pStyle w:val=\"Shaded\"/><w:pageBreakBefore w:val=\"0\"/>" << "break" << "0/set";
    QTest::newRow("contextual spacing switched off") << "<w:pStyle w:val=\"Shaded\"/><w:contextualSpacing w:val=\"false\"/>"
                                                     << "contextual" << "0/set";
    // An empty sectPr in the paragraph's pPr marks a section break.
    QTest::newRow("section end") << "<w:sectPr/>" << "section" << "1/set";
    // The expected 100 is Heading1's own indent; the paragraph's 840 twips do not replace it.
    QTest::newRow("style indent kept against twips")
            << "<w:pStyle w:val=\"Heading1\"/><w:ind w:left=\"840\"/>" << "indent" << "100,0,0,0,set";
    // When beforeLines is given, the before twips are dropped and shown as "-", while after still
    // counts in twips.
    QTest::newRow("spacing lines win over twips")
            << "<w:spacing w:before=\"240\" w:beforeLines=\"100\" w:after=\"60\"/>" << "spacing" << "- 100 60 -";
    QTest::newRow("spacing lines after win over twips")
            << "<w:spacing w:before=\"240\" w:after=\"60\" w:afterLines=\"50\"/>" << "spacing" << "240 - - 50";
    // A side set to none takes neither a style nor its colour.
    QTest::newRow("paragraph border side none") << "<w:pBdr><w:top w:val=\"none\" w:color=\"FF0000\"/></w:pBdr>"
                                               << "borders" << "0:none|0:none|0:none";
    // An unknown border value such as an art border becomes single (2); no colour was given, so
    // none is shown.
    QTest::newRow("art border becomes single") << "<w:pBdr><w:top w:val=\"apples\" w:sz=\"16\"/></w:pBdr>"
                                              << "borders" << "2:none|0:none|0:none";
}

void TestWordStyleReader::paragraphProperties()
{
    QFETCH(QString, pPr);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    Styles styles;
    const Body body(QStringLiteral("<w:p><w:pPr>%1</w:pPr><w:r><w:t>x</w:t></w:r></w:p>").arg(pPr));
    QCOMPARE(describe(styles.paragraph(body, 0), field), expected);
}

void TestWordStyleReader::indent_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("expected");

    // At 10.5 points a character is 210 twips, so 840 is 4 characters and the hanging 420 is 2.
    // Left is reported as 400 less the hanging 200, giving 200.
    QTest::newRow("left and hanging at 10.5 points") << "w:left=\"840\" w:hanging=\"420\"" << 21 << "200,0,0,200,set";
    // leftChars is already in hundredths of a character and replaces the twips value.
    QTest::newRow("character form wins") << "w:leftChars=\"200\" w:left=\"840\"" << 21 << "200,0,0,0,set";
    // leftChars 0 counts as not given, so the 840 twips read 400.
    QTest::newRow("character form 0 lets twips count") << "w:leftChars=\"0\" w:left=\"840\"" << 21 << "400,0,0,0,set";
    // 420 twips are 2 characters (200) and 210 twips are 1 (100).
    QTest::newRow("right and first line") << "w:right=\"420\" w:firstLine=\"210\"" << 21 << "0,200,100,0,set";
    // At 10 points a character is 200 twips, so 500 is 2.5 characters, rounded up to 3, which
    // gives 300.
    QTest::newRow("half rounds up") << "w:firstLine=\"500\"" << 20 << "0,0,300,0,set";
    // -2.5 rounds towards positive, to -2, giving -200.
    QTest::newRow("negative half rounds up") << "w:firstLine=\"-500\"" << 20 << "0,0,-200,0,set";
    // An indent whose values are all zero counts as not given.
    QTest::newRow("nothing given") << "w:left=\"0\"" << 21 << "0,0,0,0,unset";
    // Font sizes of 0 and below fall back to 20 half-points, so 400 twips at 200 a character read
    // 200.
    QTest::newRow("font size 0 measures at 10 points") << "w:left=\"400\"" << 0 << "200,0,0,0,set";
    QTest::newRow("negative font size measures at 10 points") << "w:left=\"400\"" << -4 << "200,0,0,0,set";
    // Beyond Word's widest indent (31680 twips) values are bounded to it.
    QTest::newRow("twips past an integer") << "w:left=\"99999999999\"" << 20 << "15800,0,0,0,set";
    QTest::newRow("hanging characters at the integer's end")
            << "w:hangingChars=\"-2147483648\" w:left=\"840\"" << 20 << "32080,0,0,-31680,set";
}

void TestWordStyleReader::indent()
{
    QFETCH(QString, attributes);
    QFETCH(int, fontSize);
    QFETCH(QString, expected);

    const Body body(QStringLiteral("<w:p><w:pPr><w:ind %1/></w:pPr></w:p>").arg(attributes));
    ParagraphProperty property;
    // parseParagraphPropertyIndent is static and takes the font size in half-points as its third
    // argument.
    WordStyleReader::parseParagraphPropertyIndent(body.nth(QStringLiteral("ind"), 0), property.indent, fontSize);
    QCOMPARE(describe(property, "indent"), expected);
}

void TestWordStyleReader::borderGrouping_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<QStringList>("expected");

    // Top and bottom are blue lines, the between line red: a box around the run.
    QTest::newRow("three paragraphs of one box")
            << QString() << QStringList{"2:0000ff|2:ff0000|0:none", "0:none|2:ff0000|0:none", "0:none|2:0000ff|0:none"};
    QTest::newRow("a bookmark between the first two")
            << QStringLiteral("<w:bookmarkStart w:id=\"1\" w:name=\"b\"/>")
            << QStringList{"2:0000ff|2:0000ff|2:ff0000", "2:0000ff|2:ff0000|0:none", "0:none|2:0000ff|0:none"};
}

void TestWordStyleReader::borderGrouping()
{
    QFETCH(QString, between);
    QFETCH(QStringList, expected);

    const QString paragraph = QStringLiteral(
        "<w:p><w:pPr><w:pBdr><w:top w:val=\"single\" w:color=\"0000FF\"/><w:bottom w:val=\"single\" w:color=\"0000FF\"/>"
        "<w:between w:val=\"single\" w:color=\"FF0000\"/></w:pBdr></w:pPr><w:r><w:t>x</w:t></w:r></w:p>");
    Styles styles;
    // The same paragraph three times, with the row's element placed after the first one.
    const Body body(paragraph + between + paragraph + paragraph);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(describe(styles.paragraph(body, i), "borders"), expected.at(i));
}

void TestWordStyleReader::contextualSpacing()
{
    // Spaced, Spaced, Other: the spacing between the two Spaced paragraphs
    // goes; the space before Other stays, and Other has no contextual spacing.
    Styles styles;
    const Body body(QStringLiteral(
        "<w:p><w:pPr><w:pStyle w:val=\"Spaced\"/></w:pPr></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Spaced\"/></w:pPr></w:p>"
        "<w:p><w:pPr><w:pStyle w:val=\"Other\"/></w:pPr></w:p>"));
    QCOMPARE(describe(styles.paragraph(body, 0), "spacing"), QStringLiteral("240 - - -"));
    // The second paragraph loses its before to the Spaced paragraph above it, but keeps its after
    // 120 because Other follows.
    QCOMPARE(describe(styles.paragraph(body, 1), "spacing"), QStringLiteral("- - 120 -"));
    QCOMPARE(describe(styles.paragraph(body, 2), "spacing"), QStringLiteral("240 - 120 -"));
}

void TestWordStyleReader::tableProperties_data()
{
    QTest::addColumn<QString>("tblPr");
    QTest::addColumn<int>("region");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // The section's text width is 960 pixels: 7200 twips.
    QTest::newRow("width in twips") << "<w:tblW w:w=\"3600\" w:type=\"dxa\"/>" << 0 << "table_width" << "50";
    // 2500 fiftieths of a percent is 50%.
    QTest::newRow("width in fiftieths of a percent") << "<w:tblW w:w=\"2500\" w:type=\"pct\"/>" << 0 << "table_width" << "50";
    // A value written with a percent sign is taken as it stands.
    QTest::newRow("width as a percentage") << "<w:tblW w:w=\"75%\" w:type=\"pct\"/>" << 0 << "table_width" << "75";
    // An automatic width and a zero width both read -1.
    QTest::newRow("automatic width") << "<w:tblW w:w=\"0\" w:type=\"auto\"/>" << 0 << "table_width" << "-1";
    QTest::newRow("zero width") << "<w:tblW w:w=\"0\" w:type=\"dxa\"/>" << 0 << "table_width" << "-1";
    // Region 0, the table itself, gets an off look even when tblLook asks for the first row.
    QTest::newRow("look for the table itself") << "<w:tblLook w:firstRow=\"1\"/>" << 0 << "look" << "0/set";
    QTest::newRow("look first row") << "<w:tblLook w:firstRow=\"1\"/>" << 1 << "look" << "1/set";
    QTest::newRow("look first row written true") << "<w:tblLook w:firstRow=\"true\"/>" << 1 << "look" << "1/set";
    QTest::newRow("look last row off") << "<w:tblLook w:lastRow=\"0\"/>" << 2 << "look" << "0/set";
    // noHBand is inverted: 0 means the horizontal bands are shown, so the look is on.
    QTest::newRow("look horizontal bands on") << "<w:tblLook w:noHBand=\"0\"/>" << 8 << "look" << "1/set";
    QTest::newRow("look vertical bands off") << "<w:tblLook w:noVBand=\"1\"/>" << 5 << "look" << "0/set";
    QTest::newRow("table borders")
            << "<w:tblBorders><w:top w:val=\"double\" w:color=\"00FF00\"/><w:insideH w:val=\"dotted\"/></w:tblBorders>"
            << 0 << "borders" << "4:00ff00|0:none|5:none";
    // An rPr inside tblPr is read into the table's run properties.
    QTest::newRow("run properties of a table") << "<w:rPr><w:b/></w:rPr>" << 0 << "bold" << "1/set";
}

void TestWordStyleReader::tableProperties()
{
    QFETCH(QString, tblPr);
    QFETCH(int, region);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    Styles styles;
    SectionProperty section;
    // A page 1160 wide, less margins of 100 on each side, leaves 960 pixels of text width.
    section.page_size = QSizeF(1160, 1500);
    section.margins = QMarginsF(100, 50, 100, 50);
    // Table widths are measured against the section set here, so it must be set before
    // parseTableProperty runs.
    styles.reader.setCurrentSection(section);
    const Body body(QStringLiteral("<w:tbl><w:tblPr>%1</w:tblPr></w:tbl>").arg(tblPr));
    ParagraphProperty property;
    styles.reader.parseTableProperty(body.nth(QStringLiteral("tblPr"), 0), property,
                                     static_cast<Document::TableStylePropertyType>(region));
    QCOMPARE(describe(property, field), expected);
}

void TestWordStyleReader::cellProperties_data()
{
    QTest::addColumn<QString>("tcPr");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // An empty tcPr still gives top (1), not 0.
    QTest::newRow("no vAlign gives top") << "" << "valign" << "1";
    QTest::newRow("vAlign center") << "<w:vAlign w:val=\"center\"/>" << "valign" << "2";
    QTest::newRow("vAlign bottom") << "<w:vAlign w:val=\"bottom\"/>" << "valign" << "4";
    QTest::newRow("shading") << "<w:shd w:val=\"clear\" w:fill=\"FFFF00\"/>" << "shd" << "ffff00";
    // dashed is 6 and lands on the bottom border.
    QTest::newRow("cell borders") << "<w:tcBorders><w:bottom w:val=\"dashed\" w:sz=\"4\"/></w:tcBorders>"
                                  << "borders" << "0:none|6:none|0:none";
}

void TestWordStyleReader::cellProperties()
{
    QFETCH(QString, tcPr);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    Styles styles;
    const Body body(QStringLiteral("<w:tbl><w:tr><w:tc><w:tcPr>%1</w:tcPr></w:tc></w:tr></w:tbl>").arg(tcPr));
    ParagraphProperty property;
    styles.reader.parseTableColumnProperty(body.nth(QStringLiteral("tcPr"), 0), property);
    QCOMPARE(describe(property, field), expected);
}

void TestWordStyleReader::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("expected");

    QTest::newRow("hex red") << "FF0000" << true << "ff0000";
    QTest::newRow("hex lower case") << "00ff7f" << true << "00ff7f";
    QTest::newRow("hex auto") << "auto" << true << "none";
    QTest::newRow("hex empty") << "" << true << "none";
    // A leading # makes the text invalid.
    QTest::newRow("hex with #") << "#FF0000" << true << "none";
    QTest::newRow("name yellow") << "yellow" << false << "ffff00";
    QTest::newRow("name darkBlue") << "darkBlue" << false << "00008b";
    QTest::newRow("name darkYellow") << "darkYellow" << false << "bdb76b";
    QTest::newRow("name none") << "none" << false << "none";
    // An unknown name gives no colour rather than a default one.
    QTest::newRow("name unknown") << "sparkly" << false << "none";
}

void TestWordStyleReader::colours()
{
    QFETCH(QString, text);
    QFETCH(bool, hex);
    QFETCH(QString, expected);

    // Both converters are static, so no styles are loaded for this test.
    const QColor color = hex ? WordStyleReader::colorHexStringTo(text) : WordStyleReader::colorNameTo(text);
    QCOMPARE(colorText(color), expected);
}

void TestWordStyleReader::gothicFonts_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<bool>("gothic");

    QTest::newRow("Yu Gothic UI through the lower-case entry") << "Yu Gothic UI" << true;
    QTest::newRow("full-width MS Gothic") << kMsGothic << true;
    QTest::newRow("half-width katakana") << QString::fromUtf16(u"HG\u5275\u82F1\u89D2\uFF7A\uFF9E\uFF7C\uFF6F\uFF78UB") << true;
    QTest::newRow("Meiryo from the shipped list") << QString::fromUtf16(u"\u30E1\u30A4\u30EA\u30AA") << true;
    QTest::newRow("Arial from the shipped list") << "Arial" << true;
    QTest::newRow("mincho") << kMsMincho << false;
    QTest::newRow("Century") << "Century" << false;
    QTest::newRow("empty name") << "" << false;
}

void TestWordStyleReader::gothicFonts()
{
    QFETCH(QString, font);
    QFETCH(bool, gothic);

    Styles styles;
    // As a run meets it: a font named for East Asian text.
    const Body body(QStringLiteral("<w:p><w:r><w:rPr><w:rFonts w:eastAsia=\"%1\"/></w:rPr></w:r></w:p>")
                            .arg(font.toHtmlEscaped()));
    ParagraphProperty property;
    styles.reader.parseParagraphRunProperty(body.nth(QStringLiteral("rPr"), 0), property);
    // A gothic font must give both set and on. A non-gothic font may leave the field unset, so
    // only the combination is compared.
    QCOMPARE(property.gothic.is_set && property.gothic.value, gothic);
}

QTEST_GUILESS_MAIN(TestWordStyleReader)
#include "tst_wordstylereader.moc"
