// The theme reader: colour scheme, theme fonts, fill styles, DrawingML
// colour choices, and the colour transforms as DrawingMLColor resolves them.
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include "document/drawingmlcolor.h"
#include "document/tools.h"
#include "word/figure/wordthemereader.h"
#include "wordpartfixture.h"

using WordPartFixture::Body;

namespace {

// The colour scheme holds only dk1, lt1, dk2, lt2, accent1, accent2 and hlink, so names such as
// bg1, tx2 and accent6 test the lookups of names it lacks. The major font has an empty ea typeface
// plus Jpan and Hang script fonts, while the minor font has only a Latin one. The five fill
// styles, numbered 1 to 5, are a placeholder solid, a pattern, a placeholder gradient, no fill and
// a plain green solid.
const QString kTheme = QStringLiteral(
    "<a:themeElements>"
    "<a:clrScheme name=\"Office\">"
    "  <a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
    "  <a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
    "  <a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2>"
    "  <a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
    "  <a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1>"
    "  <a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2>"
    "  <a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink>"
    "</a:clrScheme>"
    "<a:fontScheme name=\"Office\">"
    "  <a:majorFont><a:latin typeface=\"Major Latin\"/><a:ea typeface=\"\"/>"
    "    <a:font script=\"Jpan\" typeface=\"Major Japanese\"/><a:font script=\"Hang\" typeface=\"Major Korean\"/></a:majorFont>"
    "  <a:minorFont><a:latin typeface=\"Minor Latin\"/></a:minorFont>"
    "</a:fontScheme>"
    "<a:fmtScheme name=\"Office\"><a:fillStyleLst>"
    "  <a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "  <a:pattFill prst=\"pct5\"/>"
    "  <a:gradFill rotWithShape=\"1\"><a:gsLst>"
    "    <a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"50000\"/></a:schemeClr></a:gs>"
    "    <a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"><a:shade val=\"80000\"/></a:schemeClr></a:gs>"
    "  </a:gsLst><a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill>"
    "  <a:noFill/>"
    "  <a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>"
    "</a:fillStyleLst><a:lnStyleLst/></a:fmtScheme>"
    "</a:themeElements>");

// dir is declared before reader, so the directory outlives the reader. loaded records whether
// setContent accepted the written part.
class Theme
{
public:
    Theme()
    {
        loaded = reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("theme1.xml"), QStringLiteral("a:theme"), kTheme));
    }
    QTemporaryDir dir;
    WordThemeReader reader;
    bool loaded = false;
};

// The colour choice held by <a:solidFill>choice</a:solidFill>.
DrawingFigure::ShapeStyleColor colorOf(const WordThemeReader& reader, const QString& choice,
                                       const QColor& start = QColor())
{
    // The choice is wrapped in solidFill and the first solidFill element is handed to
    // parseColorChoice. The start colour is set beforehand so tests can see what a placeholder
    // leaves in place.
    const Body body(QStringLiteral("<a:solidFill>%1</a:solidFill>").arg(choice));
    DrawingFigure::ShapeStyleColor color;
    color.color = start;
    reader.parseColorChoice(body.nth(QStringLiteral("solidFill"), 0), color);
    return color;
}

QString hex(const QColor& c)
{
    // An invalid colour prints as "none", so an unset colour can be compared as text. Expected
    // values are lowercase hex.
    return c.isValid() ? Tools::color2String(c) : QStringLiteral("none");
}

// The colour rules written out: shade in linear light, then saturation and
// lightness in HSL.
QColor expectedColor(const QColor& base, double shade, double lum_mod, double lum_off, double sat_mod,
                     double sat_off, double tint)
{
    // Each channel goes from sRGB to linear light, is shaded there, and goes back to sRGB, rounded
    // to 0–255.
    int rgb[3];
    const double channels[3] = {base.redF(), base.greenF(), base.blueF()};
    for (int i = 0; i < 3; ++i)
        rgb[i] = qRound(Tools::scRGB2sRGB(Tools::colorShade(Tools::sRGB2scRGB(channels[i]), shade)) * 255.0);
    const QColor shaded(rgb[0], rgb[1], rgb[2]);
    // Saturation is multiplied by sat_mod, then sat_off is added, and the result is held to 0–1.
    const double s = qBound(0.0, shaded.hslSaturationF() * sat_mod + sat_off, 1.0);
    // The tint is applied to the lightness first, then lum_mod and lum_off, and the result is held
    // to 0–1. The hue is kept as it was.
    const double l = qBound(0.0, Tools::colorTint(shaded.lightnessF(), tint) * lum_mod + lum_off, 1.0);
    return QColor::fromHslF(shaded.hslHueF(), s, l);
}

}

class TestWordThemeReader : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void colourScheme();
    void colourChoices_data();
    void colourChoices();
    void transformsStayApart();
    void resolvedColours_data();
    void resolvedColours();
    void themeFonts();
    void fillStyles();
    void missingTheme();
};

// Percentages are thousandths of a percent, so 75000 gives 0.75, and are not capped, so 150000
// gives 1.5. The "75%" form gives the same 0.75. Empty or non-numeric text gives 0. Angles are in
// 60000ths of a degree, so 2700000 gives 45.
void TestWordThemeReader::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isAngle");
    QTest::addColumn<double>("expected");

    QTest::newRow("thousandths of a percent") << "75000" << false << 0.75;
    QTest::newRow("written percentage") << "75%" << false << 0.75;
    QTest::newRow("empty percentage") << "" << false << 0.0;
    QTest::newRow("not a number") << "lots" << false << 0.0;
    QTest::newRow("above one") << "150000" << false << 1.5;
    QTest::newRow("angle 45") << "2700000" << true << 45.0;
    QTest::newRow("empty angle") << "" << true << 0.0;
}

void TestWordThemeReader::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, isAngle);
    QFETCH(double, expected);
    QCOMPARE(isAngle ? DrawingMLColor::angle(text) : DrawingMLColor::percentage(text), expected);
}

// dk2 comes straight from the scheme, but tx2 gives 44546a rather than dk2's 1f497d. tx1 and dk1
// both give black.
void TestWordThemeReader::colourScheme()
{
    Theme theme;
    QVERIFY(theme.loaded);
    QCOMPARE(hex(theme.reader.getSchemeColor(QStringLiteral("dk2"))), QStringLiteral("1f497d"));
    QCOMPARE(hex(theme.reader.getSchemeColor(QStringLiteral("tx2"))), QStringLiteral("44546a"));
    QCOMPARE(hex(theme.reader.getSchemeColor(QStringLiteral("tx1"))), QStringLiteral("000000"));
    QCOMPARE(hex(theme.reader.getSchemeColor(QStringLiteral("dk1"))), QStringLiteral("000000"));
    QCOMPARE(hex(theme.reader.getSchemeColor(QStringLiteral("accent1"))), QStringLiteral("4472c4"));
    // Names the scheme does not hold are white.
    QCOMPARE(hex(theme.reader.getSchemeColor(QStringLiteral("bg1"))), QStringLiteral("ffffff"));
    QCOMPARE(hex(theme.reader.getSchemeColor(QStringLiteral("accent6"))), QStringLiteral("ffffff"));
}

// Each choice is read with no start colour, so "none" means the choice set no colour at all.
void TestWordThemeReader::colourChoices_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("expected");

    QTest::newRow("scheme colour") << "<a:schemeClr val=\"accent2\"/>" << "ed7d31";
    QTest::newRow("scheme bg1 is white") << "<a:schemeClr val=\"bg1\"/>" << "ffffff";
    // phClr names the colour it is laid over. With an invalid start colour it stays unset.
    QTest::newRow("placeholder leaves it unset") << "<a:schemeClr val=\"phClr\"/>" << "none";
    QTest::newRow("srgb") << "<a:srgbClr val=\"123456\"/>" << "123456";
    QTest::newRow("srgb without val is white") << "<a:srgbClr/>" << "ffffff";
    // The system colour is taken from lastClr, not from its val.
    QTest::newRow("system colour uses its last colour") << "<a:sysClr val=\"windowText\" lastClr=\"102030\"/>" << "102030";
    QTest::newRow("preset colour") << "<a:prstClr val=\"black\"/>" << "000000";
    QTest::newRow("preset dk abbreviation") << "<a:prstClr val=\"dkBlue\"/>" << "00008b";
    QTest::newRow("preset med abbreviation") << "<a:prstClr val=\"medSeaGreen\"/>" << "3cb371";
    QTest::newRow("preset grey spelling") << "<a:prstClr val=\"ltSlateGrey\"/>" << "778899";
    // These two presets and the darkSeaGreen row below check that the long and "dk"/"lt" spellings
    // map to their own values, not to one shared table.
    QTest::newRow("preset ltGoldenrodYellow differs from CSS") << "<a:prstClr val=\"ltGoldenrodYellow\"/>" << "fafa78";
    QTest::newRow("preset dkSeaGreen differs from CSS") << "<a:prstClr val=\"dkSeaGreen\"/>" << "8fbc8b";
    QTest::newRow("preset darkSeaGreen") << "<a:prstClr val=\"darkSeaGreen\"/>" << "8fbc8f";
    QTest::newRow("unknown preset is black") << "<a:prstClr val=\"sparkle\"/>" << "000000";
    // hue 0, sat 100000 (1.0) and lum 50000 (0.5) give pure red.
    QTest::newRow("hsl pure red") << "<a:hslClr hue=\"0\" sat=\"100000\" lum=\"50000\"/>" << "ff0000";
    // scRGB fractions are thousandths of a percent too, so g="100000" is a full channel.
    QTest::newRow("scrgb fractions") << "<a:scrgbClr r=\"0\" g=\"100000\" b=\"0\"/>" << "00ff00";
    // Each colour child overwrites the one before, so the second srgbClr is kept.
    QTest::newRow("last choice wins") << "<a:srgbClr val=\"111111\"/><a:srgbClr val=\"222222\"/>" << "222222";
}

void TestWordThemeReader::colourChoices()
{
    QFETCH(QString, choice);
    QFETCH(QString, expected);

    Theme theme;
    QCOMPARE(hex(colorOf(theme.reader, choice).color), expected);
}

// parseColorChoice stores transforms in their own fields and leaves the base colour untouched. The
// fields default to lum_mod 1, lum_off 0, shade 1, sat_mod 1 and tint 0.
void TestWordThemeReader::transformsStayApart()
{
    Theme theme;
    const DrawingFigure::ShapeStyleColor accent =
            colorOf(theme.reader, QStringLiteral("<a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/></a:schemeClr>"));
    QCOMPARE(hex(accent.color), QStringLiteral("4472c4"));
    QCOMPARE(accent.lum_mod, 0.75);
    QCOMPARE(accent.lum_off, 0.0);
    QCOMPARE(accent.shade, 1.0);
    QCOMPARE(accent.sat_mod, 1.0);
    QCOMPARE(accent.tint, 0.0);

    // The placeholder keeps the colour it is laid over and reads its transforms.
    const DrawingFigure::ShapeStyleColor placeholder = colorOf(
            theme.reader, QStringLiteral("<a:schemeClr val=\"phClr\"><a:tint val=\"40%\"/><a:satMod val=\"120000\"/></a:schemeClr>"),
            Qt::red);
    // The start colour red survives, while "40%" gives tint 0.4 and 120000 gives sat_mod 1.2.
    QCOMPARE(hex(placeholder.color), QStringLiteral("ff0000"));
    QCOMPARE(placeholder.tint, 0.4);
    QCOMPARE(placeholder.sat_mod, 1.2);

    // Transforms are read under scheme colours only.
    const DrawingFigure::ShapeStyleColor rgb =
            colorOf(theme.reader, QStringLiteral("<a:srgbClr val=\"FF0000\"><a:lumMod val=\"50000\"/></a:srgbClr>"));
    // The lumMod under srgbClr is ignored, so lum_mod keeps its default of 1.
    QCOMPARE(rgb.lum_mod, 1.0);
}

// Each case is checked against expectedColor. The satMod of 300000 (3.0) and the lumOff of ±90000
// (±0.9) push past the 0–1 range, so the clamps are exercised. bg1 is white with no saturation,
// which the satOff case starts from.
void TestWordThemeReader::resolvedColours_data()
{
    QTest::addColumn<QString>("choice");

    QTest::newRow("accent1 darker by a quarter") << "<a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/></a:schemeClr>";
    QTest::newRow("accent2 lighter") << "<a:schemeClr val=\"accent2\"><a:lumMod val=\"60000\"/><a:lumOff val=\"40000\"/></a:schemeClr>";
    QTest::newRow("shade") << "<a:schemeClr val=\"accent1\"><a:shade val=\"50000\"/></a:schemeClr>";
    QTest::newRow("tint") << "<a:schemeClr val=\"accent2\"><a:tint val=\"30000\"/></a:schemeClr>";
    QTest::newRow("saturation past the end") << "<a:schemeClr val=\"accent2\"><a:satMod val=\"300000\"/></a:schemeClr>";
    QTest::newRow("lightness past the end") << "<a:schemeClr val=\"accent1\"><a:lumOff val=\"90000\"/></a:schemeClr>";
    QTest::newRow("lightness below zero") << "<a:schemeClr val=\"accent1\"><a:lumOff val=\"-90000\"/></a:schemeClr>";
    QTest::newRow("grey with saturation added") << "<a:schemeClr val=\"bg1\"><a:satOff val=\"50000\"/></a:schemeClr>";
}

void TestWordThemeReader::resolvedColours()
{
    QFETCH(QString, choice);

    Theme theme;
    const DrawingFigure::ShapeStyleColor c = colorOf(theme.reader, choice);
    // resolve applies the transforms parsed above to the base colour.
    const QColor resolved = DrawingMLColor::resolve(c);
    QVERIFY(resolved.isValid());
    QCOMPARE(resolved.alpha(), 255);
    // Recomputes the colour with the formula written out above, from the same parsed fields.
    const QColor expected = expectedColor(c.color, c.shade, c.lum_mod, c.lum_off, c.sat_mod, c.sat_off, c.tint);
    QCOMPARE(hex(resolved), hex(expected));
    if (QTest::currentDataTag() == QByteArray("accent1 darker by a quarter"))
        QCOMPARE(hex(resolved), QStringLiteral("2f5597"));   // a quarter off the lightness of 4472c4
    // lumOff 0.9 pushes the lightness past 1, where it is held, so the colour is white.
    if (QTest::currentDataTag() == QByteArray("lightness past the end"))
        QCOMPARE(hex(resolved), QStringLiteral("ffffff"));

    // Without transforms the colour comes back unchanged and opaque.
    DrawingFigure::ShapeStyleColor plain;
    // Alpha 10 checks that resolve drops the source alpha: the result is opaque and keeps its RGB.
    plain.color = QColor(0x12, 0x34, 0x56, 10);
    QCOMPARE(hex(DrawingMLColor::resolve(plain)), QStringLiteral("123456"));
    QCOMPARE(DrawingMLColor::resolve(plain).alpha(), 255);
}

// The major font depends on the system locale's BCP 47 name: "ja" picks the Jpan script font, "ko"
// the Hang one, and any other name the Latin typeface. The minor font has only a Latin entry, so
// it is the same everywhere.
void TestWordThemeReader::themeFonts()
{
    Theme theme;
    const QString language = QLocale::system().bcp47Name();
    QCOMPARE(theme.reader.getMajarFont(),
             language == QLatin1String("ja") ? QStringLiteral("Major Japanese")
             : language == QLatin1String("ko") ? QStringLiteral("Major Korean")
                                               : QStringLiteral("Major Latin"));
    QCOMPARE(theme.reader.getMinorFont(), QStringLiteral("Minor Latin"));
}

void TestWordThemeReader::fillStyles()
{
    Theme theme;
    using DrawingFigure::FillType;

    // Out of range: nothing changes.
    for (int idx : {0, 6, 1000, 1001}) {
        // For each of 0, 6, 1000 and 1001 the fill keeps its red colour and NotSet type, so none
        // of them reaches a list entry.
        DrawingFigure::ShapeFillStyle fill;
        fill.color.color = Qt::red;
        theme.reader.getShapeFillStyle(idx, fill);
        QCOMPARE(fill.fill_type, FillType::NotSet);
        QCOMPARE(hex(fill.color.color), QStringLiteral("ff0000"));
    }

    // 1: a placeholder solid fill keeps the referencing colour.
    DrawingFigure::ShapeFillStyle solid;
    solid.color.color = Qt::red;
    // Index 1 is a phClr solid, so the type becomes Solid and the preset red stays.
    theme.reader.getShapeFillStyle(1, solid);
    QCOMPARE(solid.fill_type, FillType::Solid);
    QCOMPARE(hex(solid.color.color), QStringLiteral("ff0000"));

    // 2: a pattern fill cannot be drawn; it keeps its place and changes nothing.
    DrawingFigure::ShapeFillStyle pattern;
    // The pattern entry still takes slot 2, so index 3 below lands on the gradient.
    theme.reader.getShapeFillStyle(2, pattern);
    QCOMPARE(pattern.fill_type, FillType::NotSet);

    // 3: every gradient stop takes the referencing colour with its own transform.
    DrawingFigure::ShapeFillStyle gradient;
    gradient.color.color = Qt::blue;
    theme.reader.getShapeFillStyle(3, gradient);
    QCOMPARE(gradient.fill_type, FillType::Gradient);
    // ang 5400000 in 60000ths of a degree gives 90.
    QCOMPARE(gradient.angle, 90.0);
    QCOMPARE(gradient.gradient_stops.size(), 2);
    // Both stops are phClr, so each takes the referencing blue. The first keeps tint 50000 (0.5);
    // the second sits at pos 100000 (1.0) with shade 80000 (0.8).
    QCOMPARE(hex(gradient.gradient_stops.at(0).color.color), QStringLiteral("0000ff"));
    QCOMPARE(gradient.gradient_stops.at(0).color.tint, 0.5);
    QCOMPARE(gradient.gradient_stops.at(1).position, 1.0);
    QCOMPARE(gradient.gradient_stops.at(1).color.shade, 0.8);

    // 4 and 5 are where the theme put them.
    DrawingFigure::ShapeFillStyle none;
    theme.reader.getShapeFillStyle(4, none);
    QCOMPARE(none.fill_type, FillType::NoFill);
    DrawingFigure::ShapeFillStyle green;
    // The red start checks that a real colour in the theme replaces it with 00ff00.
    green.color.color = Qt::red;
    theme.reader.getShapeFillStyle(5, green);
    QCOMPARE(green.fill_type, FillType::Solid);
    QCOMPARE(hex(green.color.color), QStringLiteral("00ff00"));
}

// A missing file and an empty theme element both fail to load. The reader then answers white for
// tx1, which the loaded theme gives as black, an empty major font, and no fill for index 1.
void TestWordThemeReader::missingTheme()
{
    QTemporaryDir dir;
    WordThemeReader reader;
    QVERIFY(!reader.setContent(dir.filePath(QStringLiteral("missing.xml"))));
    QVERIFY(!reader.setContent(WordPartFixture::writePart(dir, QStringLiteral("t.xml"), QStringLiteral("a:theme"), QString())));
    QCOMPARE(hex(reader.getSchemeColor(QStringLiteral("tx1"))), QStringLiteral("ffffff"));
    QVERIFY(reader.getMajarFont().isEmpty());
    DrawingFigure::ShapeFillStyle fill;
    reader.getShapeFillStyle(1, fill);
    QCOMPARE(fill.fill_type, DrawingFigure::FillType::NotSet);
}

QTEST_GUILESS_MAIN(TestWordThemeReader)
#include "tst_wordthemereader.moc"
