// List numbering: label formats, counters across levels, and the counters as
// paragraphs are read through the style reader (neighbour lookups, rollback).
#include <QTemporaryDir>
#include <QtTest>

#include "word/wordnumberingreader.h"
#include "word/wordstylereader.h"
#include "wordpartfixture.h"

using WordPartFixture::Body;

namespace {

// Builds one w:lvl element. The first two arg calls fill %1 (ilvl) and %2 (start); the
// three-string arg then fills %3, %4 and %5 in a single pass, so placeholders such as "%1." inside
// the level text are not substituted again and reach the XML as written. Example: level(1,
// "decimal", "%1.%2") gives ilvl 1, start 1, lvlText "%1.%2".
QString level(int ilvl, const QString& format, const QString& text, int start = 1, const QString& extra = QString())
{
    return QStringLiteral("<w:lvl w:ilvl=\"%1\"><w:start w:val=\"%2\"/><w:numFmt w:val=\"%3\"/>"
                          "<w:lvlText w:val=\"%4\"/>%5</w:lvl>")
            .arg(ilvl).arg(start).arg(format, text, extra);
}

// Abstract 0: decimal outline %1. / %1.%2 / %1.%2.%3; abstract 1: letters;
// abstract 2: a "none" level 0 over a decimal level 1; abstract 3: bullets.
const QString kNumbering =
    QStringLiteral("<w:abstractNum w:abstractNumId=\"0\">") + level(0, "decimal", "%1.") + level(1, "decimal", "%1.%2")
    + level(2, "decimal", "%1.%2.%3") + QStringLiteral("</w:abstractNum>")
    + QStringLiteral("<w:abstractNum w:abstractNumId=\"1\">") + level(0, "upperLetter", "%1)")
    + level(1, "lowerLetter", "(%2)") + QStringLiteral("</w:abstractNum>")
    + QStringLiteral("<w:abstractNum w:abstractNumId=\"2\">") + level(0, "none", "")
    + level(1, "decimal", "%2)") + QStringLiteral("</w:abstractNum>")
    + QStringLiteral("<w:abstractNum w:abstractNumId=\"3\">") + level(0, "bullet", "\xEF\x82\xB7") + level(1, "bullet", "o")
    + level(2, "bullet", "x") + level(5, "bullet", "x") + QStringLiteral("</w:abstractNum>")
    + QStringLiteral("<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                     "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
                     "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"2\"/></w:num>"
                     "<w:num w:numId=\"4\"><w:abstractNumId w:val=\"3\"/></w:num>"
                     "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"0\"/></w:num>");

// Styles numbered through numPr: a list paragraph style with contextual
// spacing and borders (its neighbours are looked up), headings at two levels.
const QString kStyles = QStringLiteral(
    "<w:style w:type=\"paragraph\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"List\"><w:name w:val=\"List Paragraph\"/><w:basedOn w:val=\"a\"/>"
    "  <w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr><w:contextualSpacing/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"H1\"><w:name w:val=\"heading 1\"/>"
    "  <w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr><w:outlineLvl w:val=\"0\"/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"H2\"><w:name w:val=\"heading 2\"/>"
    "  <w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr><w:outlineLvl w:val=\"1\"/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Unlisted\"><w:name w:val=\"Unlisted\"/><w:basedOn w:val=\"H1\"/>"
    "  <w:pPr><w:numPr><w:numId w:val=\"0\"/></w:numPr></w:pPr></w:style>");

// Test fixture holding a WordStyleReader loaded from the styles and numbering parts written into
// its own temporary directory. The reader keeps list counters between calls, so one fixture must
// serve each scenario from its first paragraph to its last, and a fresh fixture starts every list
// from its start value.
class Numbering
{
public:
    // With no arguments it loads kNumbering and kStyles; levelIndent passes its own parts. The
    // third setContent argument is passed as nullptr and its result is not checked here, so a part
    // that fails to load shows up only in the labels a test compares.
    explicit Numbering(const QString& numbering = kNumbering, const QString& styles = kStyles)
    {
        // Both files are written before setContent runs, because it is given their paths.
        reader.setContent(
                WordPartFixture::writePart(dir, QStringLiteral("styles.xml"), QStringLiteral("w:styles"), styles),
                WordPartFixture::writePart(dir, QStringLiteral("numbering.xml"), QStringLiteral("w:numbering"), numbering),
                nullptr);
    }

    // The label of every paragraph of the body, read in order ("-" for none).
    QStringList labels(const QString& body_xml)
    {
        // Paragraphs are read strictly in document order, because each parse can step or roll back
        // counters that the following paragraphs see.
        const Body body(body_xml);
        QStringList result;
        const QList<QDomElement> paragraphs = body.all(QStringLiteral("p"));
        for (const QDomElement& paragraph : paragraphs) {
            // A fresh ParagraphProperty for each paragraph, so the only state carried from one
            // paragraph to the next is what the reader holds.
            ParagraphProperty property;
            reader.parseParagraphProperty(WordXml::firstChild(paragraph, QStringLiteral("pPr")), property);
            // A label counts only when numbering.enabled is set; a disabled result prints "-" even
            // if level_text holds something.
            result.append(property.numbering.enabled ? property.numbering.level_text : QStringLiteral("-"));
        }
        return result;
    }

    // Declared before reader, so the directory exists when the constructor body writes into it;
    // QTemporaryDir removes it with its files when the fixture is destroyed.
    QTemporaryDir dir;
    WordStyleReader reader;
};

// Paragraph with its own numPr. The argument order is level first, then list: numbered(1, 1) is
// ilvl 1 of numId 1. Extra markup goes inside pPr after numPr, and each paragraph carries one run
// so it is not empty.
QString numbered(int num_id, int ilvl, const QString& extra = QString())
{
    return QStringLiteral("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"%2\"/></w:numPr>%3</w:pPr>"
                          "<w:r><w:t>x</w:t></w:r></w:p>").arg(ilvl).arg(num_id).arg(extra);
}

// Paragraph that gets its numbering only through pStyle, unless extra adds a numPr of its own that
// overrides or switches off the style's.
QString styled(const QString& style, const QString& extra = QString())
{
    return QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"%1\"/>%2</w:pPr><w:r><w:t>x</w:t></w:r></w:p>").arg(style, extra);
}

}

// Each slot ending in _data supplies rows to the slot of the same name without the suffix, which
// QtTest then runs once per row.
class TestWordNumbering : public QObject
{
    Q_OBJECT

private slots:
    void formattedNumber_data();
    void formattedNumber();
    void labelsAcrossLevels();
    void bulletsStepNoCounter();
    void startAndPlaceholders();
    void readingThePart();
    void paragraphLabels_data();
    void paragraphLabels();
    void levelIndent();
    void hostileNumbers();
    void lettersRunOutPastTheirBound_data();
    void lettersRunOutPastTheirBound();
    void numberingWithoutStyles();
};

// Rows are format name, number and expected label, chosen at the edges of each format: the first
// and last symbol, where a cycle wraps, zero, negatives and range limits.
void TestWordNumbering::formattedNumber_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");

    QTest::newRow("decimal") << "decimal" << 12 << "12";
    QTest::newRow("aiueo first") << "aiueoFullWidth" << 1 << QString::fromUtf16(u"ア");
    QTest::newRow("aiueo sixth") << "aiueoFullWidth" << 6 << QString::fromUtf16(u"カ");
    // The 47th value wraps back to the first symbol, and 0 also gives the first symbol instead of
    // an error or an empty label.
    QTest::newRow("aiueo wraps after 46") << "aiueo" << 47 << QString::fromUtf16(u"ア");
    QTest::newRow("aiueo zero gives the first") << "aiueo" << 0 << QString::fromUtf16(u"ア");
    // Iroha has one more symbol than aiueo, so 47 is its last and 48 wraps to its first.
    QTest::newRow("iroha last") << "irohaFullWidth" << 47 << QString::fromUtf16(u"ス");
    QTest::newRow("iroha wraps") << "irohaFullWidth" << 48 << QString::fromUtf16(u"イ");
    QTest::newRow("japaneseCounting 1") << "japaneseCounting" << 1 << QString::fromUtf16(u"一");
    QTest::newRow("japaneseCounting 10") << "japaneseCounting" << 10 << QString::fromUtf16(u"十");
    QTest::newRow("japaneseCounting 11") << "japaneseCounting" << 11 << QString::fromUtf16(u"十一");
    QTest::newRow("japaneseCounting 21") << "japaneseCounting" << 21 << QString::fromUtf16(u"二十一");
    QTest::newRow("japaneseCounting 100") << "japaneseCounting" << 100 << QString::fromUtf16(u"百");
    QTest::newRow("japaneseCounting 1101") << "japaneseCounting" << 1101 << QString::fromUtf16(u"千百一");
    QTest::newRow("japaneseCounting 2305") << "japaneseCounting" << 2305 << QString::fromUtf16(u"二千三百五");
    QTest::newRow("japaneseCounting 10000") << "japaneseCounting" << 10000 << QString::fromUtf16(u"一万");
    // Zero has its own symbol in this format, unlike upperRoman, which falls back to digits for 0.
    QTest::newRow("japaneseCounting 0") << "japaneseCounting" << 0 << QString::fromUtf16(u"〇");
    QTest::newRow("japanese digits 105") << "japaneseDigitalTenThousand" << 105 << QString::fromUtf16(u"一〇五");
    QTest::newRow("ideograph digits 10") << "ideographDigital" << 10 << QString::fromUtf16(u"一〇");
    // The circled set ends at 20; 21 wraps to the first circle instead of going on in digits.
    QTest::newRow("circled 20") << "decimalEnclosedCircle" << 20 << QString::fromUtf16(u"⑳");
    QTest::newRow("circled 21 wraps") << "decimalEnclosedCircle" << 21 << QString::fromUtf16(u"①");
    QTest::newRow("full width 12") << "decimalFullWidth" << 12 << QString::fromUtf16(u"１２");
    // The minus sign is widened along with the digits.
    QTest::newRow("full width minus") << "decimalFullWidth" << -3 << QString::fromUtf16(u"－３");
    QTest::newRow("roman 4") << "upperRoman" << 4 << "IV";
    QTest::newRow("roman 9") << "upperRoman" << 9 << "IX";
    QTest::newRow("roman 14") << "upperRoman" << 14 << "XIV";
    QTest::newRow("roman 40") << "upperRoman" << 40 << "XL";
    QTest::newRow("roman 90") << "upperRoman" << 90 << "XC";
    QTest::newRow("roman 400") << "upperRoman" << 400 << "CD";
    QTest::newRow("roman 900") << "upperRoman" << 900 << "CM";
    QTest::newRow("roman 1994") << "upperRoman" << 1994 << "MCMXCIV";
    QTest::newRow("roman 3999") << "upperRoman" << 3999 << "MMMCMXCIX";
    // Roman numerals run from 1 to 3999. 4000 and 0 fall back to plain digits, while a negative
    // value gives an empty label.
    QTest::newRow("roman 4000") << "upperRoman" << 4000 << "4000";
    QTest::newRow("roman 0") << "upperRoman" << 0 << "0";
    QTest::newRow("roman negative") << "upperRoman" << -1 << "";
    QTest::newRow("lower roman 14") << "lowerRoman" << 14 << "xiv";
    QTest::newRow("upper letter 1") << "upperLetter" << 1 << "A";
    QTest::newRow("upper letter 3") << "upperLetter" << 3 << "C";
    QTest::newRow("upper letter 26") << "upperLetter" << 26 << "Z";
    // Past Z the letter repeats instead of carrying over: the letter count is (n-1)/26+1 and the
    // letter index is (n-1)%26. 28 gives 27/26+1 = 2 letters at index 1, so "BB"; 53 gives 3
    // letters at index 0, so "AAA".
    QTest::newRow("upper letter 27") << "upperLetter" << 27 << "AA";
    QTest::newRow("upper letter 28") << "upperLetter" << 28 << "BB";
    QTest::newRow("upper letter 53") << "upperLetter" << 53 << "AAA";
    QTest::newRow("lower letter 2") << "lowerLetter" << 2 << "b";
    QTest::newRow("lower letter 29") << "lowerLetter" << 29 << "cc";
    // 780 is the largest value in letters: 779/26+1 = 30 letters, index 25, so thirty Z. At 781 a
    // 31st letter would be needed, so the label falls back to digits.
    QTest::newRow("upper letter 780 is thirty letters") << "upperLetter" << 780 << QString(30, QLatin1Char('Z'));
    QTest::newRow("lower letter past thirty letters is a number") << "lowerLetter" << 781 << "781";
    QTest::newRow("lower letter at the largest start") << "lowerLetter" << 2000000000 << "2000000000";
    QTest::newRow("none") << "none" << 5 << "";
    // An unrecognised format name is written in decimal, not left empty.
    QTest::newRow("unknown format") << "ordinal" << 3 << "3";
}

// getFormattedNumber is called without a reader, so these rows involve no counters or part
// content.
void TestWordNumbering::formattedNumber()
{
    QFETCH(QString, format);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(WordNumberingReader::getFormattedNumber(format, n), expected);
}

// Drives WordNumberingReader directly with list 1 of kNumbering, whose levels read %1. / %1.%2 /
// %1.%2.%3.
void TestWordNumbering::labelsAcrossLevels()
{
    QTemporaryDir dir;
    WordNumberingReader reader;
    QVERIFY(reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("n.xml"), QStringLiteral("w:numbering"), kNumbering)));

    QStringList labels;
    // Stepping a level restarts every deeper level. Trace: 0 gives "1.", 1 gives "1.1" and then
    // "1.2", 0 gives "2." and resets level 1, so the next 1 gives "2.1", level 2 gives "2.1.1",
    // and 0 gives "3.".
    for (int l : {0, 1, 1, 0, 1, 2, 0})
        labels << reader.getNumberingProperty(QStringLiteral("1"), l).level_text;
    QCOMPARE(labels, (QStringList{"1.", "1.1", "1.2", "2.", "2.1", "2.1.1", "3."}));

    // Instances sharing one definition count apart.
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("5"), 0).level_text, QStringLiteral("1."));

    // A level the list does not define is no label but counts.
    const NumberingProperty undefined = reader.getNumberingProperty(QStringLiteral("1"), 4);
    // Level 4 is not defined in abstract 0, so the property is disabled, yet num_id is still
    // filled in.
    QVERIFY(!undefined.enabled);
    QCOMPARE(undefined.num_id, QStringLiteral("1"));

    // After the reset every counter starts again, so level 0 of list 1 is back to "1.".
    reader.resetCounter();
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("1"), 0).level_text, QStringLiteral("1."));

    // The plain rollback steps one counter down, never below 0.
    reader.rollbackCounter(QStringLiteral("1"), 0);
    reader.rollbackCounter(QStringLiteral("1"), 0);
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("1"), 0).level_text, QStringLiteral("1."));

    // The exact rollback restores what the last label changed, deeper
    // counters included, and only once.
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("1"), 1).level_text, QStringLiteral("1.1"));
    // Stepping level 0 to "2." also restarts level 1, whose counter was 1.
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("1"), 0).level_text, QStringLiteral("2."));
    // Undoes both effects of the "2." label: level 0 goes back to 1 and level 1 back to 1, which
    // is why the next level-1 label is "1.2", not "2.1". Only one step is kept, so the second call
    // has nothing to undo and returns false.
    QVERIFY(reader.rollbackLastNumbering(QStringLiteral("1")));
    QVERIFY(!reader.rollbackLastNumbering(QStringLiteral("1")));
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("1"), 1).level_text, QStringLiteral("1.2"));
}

// List 4 uses abstract 3, whose levels are all bullets.
void TestWordNumbering::bulletsStepNoCounter()
{
    QTemporaryDir dir;
    WordNumberingReader reader;
    QVERIFY(reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("n.xml"), QStringLiteral("w:numbering"), kNumbering)));
    QStringList bullets;
    for (int l : {0, 1, 2, 5})
        bullets << reader.getNumberingProperty(QStringLiteral("4"), l).level_text;
    // The expected symbols are not the lvlText values as written, so bullet texts are replaced by
    // the reader's own characters. Levels 2 and 5 give the same symbol.
    QCOMPARE(bullets, (QStringList{QStringLiteral("●"), QStringLiteral("＞"), QStringLiteral("○"), QStringLiteral("○")}));
    // Bullet labels record no step to undo, so the exact rollback returns false.
    QVERIFY(!reader.rollbackLastNumbering(QStringLiteral("4")));
}

void TestWordNumbering::startAndPlaceholders()
{
    QTemporaryDir dir;
    WordNumberingReader reader;
    const QString numbering =
        QStringLiteral("<w:abstractNum w:abstractNumId=\"7\">") + level(0, "aiueoFullWidth", "%1", 0)
        + level(1, "decimal", "%1-%2", 3) + QStringLiteral("</w:abstractNum>")
        + QStringLiteral("<w:abstractNum w:abstractNumId=\"8\">") + level(0, "decimal", "%1-%2")
        + QStringLiteral("</w:abstractNum>")
        + QStringLiteral("<w:num w:numId=\"7\"><w:abstractNumId w:val=\"7\"/></w:num>"
                         "<w:num w:numId=\"8\"><w:abstractNumId w:val=\"8\"/></w:num>");
    QVERIFY(reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("n.xml"), QStringLiteral("w:numbering"), numbering)));
    // Start 0: index -1 and 0 both give the first kana.
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("7"), 0).level_text, QString::fromUtf16(u"ア"));
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("7"), 0).level_text, QString::fromUtf16(u"ア"));
    // Level 1 starts at 3, and its %1 shows the current level-0 label in level 0's own format:
    // "ア-3", not "1-3".
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("7"), 1).level_text, QString::fromUtf16(u"ア-3"));
    // A deeper level's placeholder in a shallower text stays as written.
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("8"), 0).level_text, QStringLiteral("1-%2"));
}

// Checks which parts setContent rejects and what the reader reports after each attempt.
void TestWordNumbering::readingThePart()
{
    QTemporaryDir dir;
    WordNumberingReader reader;
    // A reader with nothing loaded is empty.
    QVERIFY(reader.isEmpty());
    QVERIFY(!reader.setContent(dir.filePath(QStringLiteral("missing.xml"))));
    // A definition with no w:num instance is rejected, and the reader is still empty afterwards.
    QVERIFY(!reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("a.xml"), QStringLiteral("w:numbering"),
                                                          QStringLiteral("<w:abstractNum w:abstractNumId=\"0\">")
                                                          + level(0, "decimal", "%1") + QStringLiteral("</w:abstractNum>"))));
    QVERIFY(reader.isEmpty());
    // A part whose root is w:styles is rejected even though its content is valid numbering.
    QVERIFY(!reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("b.xml"), QStringLiteral("w:styles"), kNumbering)));
    // An instance without a definition is known, but makes no label.
    QVERIFY(reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("c.xml"), QStringLiteral("w:numbering"),
                                                         QStringLiteral("<w:num w:numId=\"9\"><w:abstractNumId w:val=\"99\"/></w:num>"))));
    QVERIFY(reader.isEnableNumberingProperty(QStringLiteral("9")));
    // List 1 was only in the rejected part written at the w:styles root, so a rejected part leaves
    // no instance behind.
    QVERIFY(!reader.isEnableNumberingProperty(QStringLiteral("1")));
    QVERIFY(!reader.getNumberingProperty(QStringLiteral("9"), 0).enabled);
}

// Rows are a body of paragraphs and the label expected for each one, read through the style
// reader.
void TestWordNumbering::paragraphLabels_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("multi-level list")
            << numbered(1, 0) + numbered(1, 1) + numbered(1, 1) + numbered(1, 0) + numbered(1, 1)
            << QStringList{"1.", "1.1", "1.2", "2.", "2.1"};
    // This first paragraph has no ilvl and no runs; it still gets level 0, so the next paragraph
    // is "2.".
    QTest::newRow("numPr with only numId is level 0")
            << QStringLiteral("<w:p><w:pPr><w:numPr><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:p>") + numbered(1, 0)
            << QStringList{"1.", "2."};
    // List 2 uses abstract 1: upper letters at level 0 and bracketed lower letters at level 1.
    QTest::newRow("letters")
            << numbered(2, 0) + numbered(2, 1) + numbered(2, 1) + numbered(2, 0)
            << QStringList{"A)", "(a)", "(b)", "B)"};
    // Each item looks up its neighbours for contextual spacing and borders;
    // the lookups step no counter.
    QTest::newRow("list paragraphs looked up by their neighbours")
            << styled("List") + styled("List", "<w:pBdr><w:top w:val=\"single\"/></w:pBdr>") + styled("List")
            << QStringList{"1.", "2.", "3."};
    // H1 and H2 name list 1 at levels 0 and 1. The contextualSpacing on the H2s makes their
    // neighbours be looked up, and the labels show that these lookups do not count.
    QTest::newRow("numbered headings between list neighbours")
            << styled("H1") + styled("H2", "<w:contextualSpacing/>") + styled("H2", "<w:contextualSpacing/>") + styled("H1")
            << QStringList{"1.", "1.1", "1.2", "2."};
    // Two separate paragraphs of the same style each count, even though both labels come from one
    // style definition.
    QTest::newRow("a numbered style fetched twice counts twice")
            << styled("H1") + styled("H1") << QStringList{"1.", "2."};
    // Switching numbering off takes back the style's label whole: the
    // deeper counters it restarted come back too.
    QTest::newRow("numId 0 over a numbered style")
            << styled("H1") + styled("H2") + styled("H2")
               + styled("H1", "<w:numPr><w:numId w:val=\"0\"/></w:numPr>") + styled("H2") + styled("H1")
            << QStringList{"1.", "1.1", "1.2", "-", "1.3", "2."};
    // The H2 style steps level 1 to "1.2" before the paragraph's own numId 0 switches numbering
    // off. The rollback returns level 1 to 1, so the paragraph shows "-" and the next H2 gets
    // "1.2".
    QTest::newRow("numId 0 without ilvl over a level 1 style")
            << styled("H1") + styled("H2") + styled("H2", "<w:numPr><w:numId w:val=\"0\"/></w:numPr>")
               + styled("H2") + styled("H1")
            << QStringList{"1.", "1.1", "-", "1.2", "2."};
    // Unlisted inherits H1's numbering but sets numId 0. It shows "-", and the following H1 is
    // "2.", so its base style left no step behind.
    QTest::newRow("a style switching its base's numbering off")
            << styled("H1") + styled("Unlisted") + styled("H1") << QStringList{"1.", "-", "2."};
    // List 3's level 0 has the none format, so it shows "-", yet it still counts: the second
    // level-0 paragraph restarts level 1, which gives "1)" again.
    QTest::newRow("a none level counts but shows nothing")
            << numbered(3, 0) + numbered(3, 1) + numbered(3, 1) + numbered(3, 0) + numbered(3, 1)
            << QStringList{"-", "1)", "2)", "-", "1)"};
    // numId 42 has no w:num in the part, so the paragraph is not numbered.
    QTest::newRow("unknown id is no numbering") << numbered(42, 0) << QStringList{"-"};
    // A paragraph steps its list once, whether its style or its own numPr names it.
    QTest::newRow("numbered heading whose numPr names the same list and level")
            << styled("H1", "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>")
               + styled("H1", "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>")
               + styled("H1", "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>")
            << QStringList{"1.", "2.", "3."};
    // The paragraph's numPr chooses level 1 of the style's list, and only that level steps: "1.1".
    // The next H1 is "2.", so level 0 was not stepped a second time.
    QTest::newRow("numbered heading whose numPr names another level")
            << styled("H1") + styled("H1", "<w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr>") + styled("H1")
            << QStringList{"1.", "1.1", "2."};
    // List 5 is a separate instance of abstract 0 with its own counters, so it starts at "1.". The
    // following H1 counts in list 1, which was never stepped by the first paragraph, so it is also
    // "1.".
    QTest::newRow("numbered heading whose numPr names another list")
            << styled("H1", "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"5\"/></w:numPr>") + styled("H1")
            << QStringList{"1.", "1."};
}

// A new fixture for each row, so every row starts from fresh counters.
void TestWordNumbering::paragraphLabels()
{
    QFETCH(QString, body);
    QFETCH(QStringList, labels);

    // Numbering with default arguments loads kNumbering and kStyles.
    Numbering numbering;
    QCOMPARE(numbering.labels(body), labels);
}

// Level 0 names style Big, whose w:sz of 40 half-points is 20 points; level 1 names no style.
void TestWordNumbering::levelIndent()
{
    // A level's indent is measured at the size of the style it names.
    const QString numbering =
        QStringLiteral("<w:abstractNum w:abstractNumId=\"0\">")
        + level(0, "decimal", "%1.", 1, "<w:pStyle w:val=\"Big\"/><w:pPr><w:ind w:left=\"800\" w:hanging=\"400\"/></w:pPr>")
        + level(1, "decimal", "%2.", 1, "<w:pPr><w:ind w:left=\"800\" w:hanging=\"400\"/></w:pPr>")
        + QStringLiteral("</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
    const QString styles = QStringLiteral(
        "<w:style w:styleId=\"Big\"><w:name w:val=\"Big\"/><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:style>");
    Numbering fixture(numbering, styles);
    const Body body(numbered(1, 0) + numbered(1, 1));
    ParagraphProperty first;
    fixture.reader.parseParagraphProperty(body.pPr(0), first);
    // The numbers fit indent points divided by font points, times 100: w:hanging of 400 twips is
    // 20 points, giving 100 at 20 points and 200 at 10 points. The expected left equals the
    // expected hanging although w:left is twice w:hanging.
    QCOMPARE(first.numbering.indent.hanging, 100);   // 400 twips at 20 points
    QCOMPARE(first.numbering.indent.left, 100);
    ParagraphProperty second;
    fixture.reader.parseParagraphProperty(body.pPr(1), second);
    QCOMPARE(second.numbering.indent.hanging, 200);  // at the default 10 points
    QCOMPARE(second.numbering.indent.left, 200);
    // is_set marks that the level supplied an indent.
    QVERIFY(second.numbering.indent.is_set);
}

// List 1 starts at the largest int, list 2 uses letters from a large start, and list 3 has a
// negative start.
void TestWordNumbering::hostileNumbers()
{
    // Starts beyond Word's largest: counting on from them neither overflows
    // nor builds labels without end.
    QTemporaryDir dir;
    WordNumberingReader reader;
    const QString numbering =
        QStringLiteral("<w:abstractNum w:abstractNumId=\"0\">") + level(0, "decimal", "%1.", 2147483647)
        + QStringLiteral("</w:abstractNum><w:abstractNum w:abstractNumId=\"1\">")
        + level(0, "lowerLetter", "%1.", 2000000000)
        + QStringLiteral("</w:abstractNum><w:abstractNum w:abstractNumId=\"2\">") + level(0, "decimal", "%1.", -5)
        + QStringLiteral("</w:abstractNum>"
                         "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                         "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>"
                         "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"2\"/></w:num>");
    QVERIFY(reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("n.xml"), QStringLiteral("w:numbering"), numbering)));
    // The first label shows the start clamped to 32767, and the next step gives 32768, with no
    // overflow past the int range.
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("1"), 0).level_text, QStringLiteral("32767."));
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("1"), 0).level_text, QStringLiteral("32768."));
    // A negative start gives a first label of 0, not -5.
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("3"), 0).level_text, QStringLiteral("0."));
    // Lists in decimal produce no warnings, however large their numbers.
    QVERIFY(reader.takeWarnings().isEmpty());

    // The letter list is clamped the same way. 32767 is far past 780, so its labels are written as
    // digits.
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("2"), 0).level_text, QStringLiteral("32767."));
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("2"), 0).level_text, QStringLiteral("32768."));
    // One warning for the list, and none left after it is taken.
    QCOMPARE(reader.takeWarnings(),
             QStringList{QStringLiteral("List 2 counts past 780 in letters: its labels are numbers from there.")});
    QVERIFY(reader.takeWarnings().isEmpty());
}

// Rows are a letter list's start, its first label and the warnings expected after that label.
void TestWordNumbering::lettersRunOutPastTheirBound_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("warnings");

    const QStringList told{QStringLiteral("List 1 counts past 780 in letters: its labels are numbers from there.")};
    // 780 is still thirty letters, as in the getFormattedNumber rows, and produces no warning.
    QTest::newRow("thirty letters at the bound, not told") << 780 << QString(30, QLatin1Char('z')) + "." << QStringList();
    QTest::newRow("one past the bound is a number, told") << 781 << "781." << told;
}

// The warning comes with the first label that is a number, not before.
void TestWordNumbering::lettersRunOutPastTheirBound()
{
    // A new reader and list for each row, so no warning is left over from the other row.
    QFETCH(int, start);
    QFETCH(QString, label);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    WordNumberingReader reader;
    const QString numbering = QStringLiteral("<w:abstractNum w:abstractNumId=\"0\">") + level(0, "lowerLetter", "%1.", start)
            + QStringLiteral("</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
    QVERIFY(reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("n.xml"), QStringLiteral("w:numbering"), numbering)));
    QCOMPARE(reader.getNumberingProperty(QStringLiteral("1"), 0).level_text, label);
    // Warnings are taken right after the first label, so the row at 781 shows that the warning
    // comes with that label.
    QCOMPARE(reader.takeWarnings(), warnings);
}

// The styles path points at a file that is never written.
void TestWordNumbering::numberingWithoutStyles()
{
    // A package with a numbering part and no style part.
    QTemporaryDir dir;
    WordStyleReader reader;
    // setContent reports failure because the styles part is missing, yet the paragraphs below
    // still get labels from the numbering part it was given.
    QVERIFY(!reader.setContent(dir.filePath(QStringLiteral("styles.xml")),
                               WordPartFixture::writePart(dir, QStringLiteral("numbering.xml"), QStringLiteral("w:numbering"), kNumbering),
                               nullptr));
    // The third paragraph has an empty pPr and gets "-", but it does not interrupt the list: the
    // fourth paragraph steps level 0 to "2.".
    const Body body(numbered(1, 0) + numbered(1, 1) + QStringLiteral("<w:p><w:pPr/></w:p>") + numbered(1, 0));
    QStringList labels;
    for (const QDomElement& paragraph : body.all(QStringLiteral("p"))) {
        ParagraphProperty property;
        reader.parseParagraphProperty(WordXml::firstChild(paragraph, QStringLiteral("pPr")), property);
        labels << (property.numbering.enabled ? property.numbering.level_text : QStringLiteral("-"));
    }
    QCOMPARE(labels, (QStringList{"1.", "1.1", "-", "2."}));
}

// Runs the tests with a non-GUI application object. The moc include is needed because the Q_OBJECT
// test class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWordNumbering)
#include "tst_wordnumbering.moc"
