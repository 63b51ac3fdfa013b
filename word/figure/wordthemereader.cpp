/*
 * Reads a theme part and keeps, for later lookups, the scheme colours by slot name, the major and
 * minor typefaces and the fill style list. setContent loads the part and hands each themeElements
 * child to parseThemeElements, which dispatches to the colour, font and format scheme parsers.
 * Those parsers fill the Private fields read afterwards by the public getters and
 * getShapeFillStyle. The constructor builds the preset colour and script tables. Colour elements
 * are read two ways: as hex text for scheme slots, and as a ShapeStyleColor with transforms for
 * fills and gradient stops.
 */
#include "wordthemereader.h"

#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QtMath>

#include "document/drawingmlcolor.h"
#include "word/wordxml.h"

namespace {

QColor hexColor(const QString& hex)
{
    // Text that is not valid hex yields an invalid QColor, which getShapeFillStyle treats as
    // having no colour.
    return QColor(QStringLiteral("#") + hex);
}

double clampUnit(double v)
{
    // Keeps a channel fraction inside 0..1 before it reaches QColor's float constructors.
    return qBound(0.0, v, 1.0);
}

} // namespace

class WordThemeReader::Private
{
public:
    explicit Private(WordThemeReader* owner);

    bool setContent(const QString& path);
    void parseThemeElements(const QDomElement& element);
    void parseColorScheme(const QDomElement& clrScheme);
    void parseFontScheme(const QDomElement& fontScheme);
    QString parseMajorMinorFont(const QDomElement& font) const;
    void parseFormatScheme(const QDomElement& fmtScheme);
    void parseFillStyleLst(const QDomElement& list);
    QString parseColorChoice(const QDomElement& element) const;
    void parseColorChoice(const QDomElement& element, DrawingFigure::ShapeStyleColor& color) const;
    void parseColorTransform(const QDomElement& element, DrawingFigure::ShapeStyleColor& color) const;
    void parseGradientStopList(const QDomElement& gsLst, QList<DrawingFigure::GradientStop>& stops) const;
    void getShapeFillStyle(int idx, DrawingFigure::ShapeFillStyle& fill) const;
    QColor getSchemeColor(const QString& name) const;
    static QString systemColorNameToColor(const QString& name, const QString& last_color);
    QColor getPresetColor(const QString& name) const;
    QString getISO639_1(const QString& script) const;
    void initPresetColor();
    void initISO15924to639();

    WordThemeReader* owner;
    WordSettingsReader* settings_reader = nullptr;
    // Slot name (such as accent1) to hex text without '#'. Filled by parseColorScheme and read by
    // getSchemeColor.
    QHash<QString, QString> scheme_colors;
    // One entry per child of fillStyleLst, in document order, addressed from 1 by
    // getShapeFillStyle.
    QList<DrawingFigure::ShapeFillStyle> fill_styles;
    QHash<QString, QColor> preset_colors;
    QHash<QString, QString> script_languages;
    QString major_font;
    QString minor_font;
};

WordThemeReader::Private::Private(WordThemeReader* owner) : owner(owner)
{
    initPresetColor();
    initISO15924to639();
}

bool WordThemeReader::Private::setContent(const QString& path)
{
    // The fonts are reset, so a failed load or a theme without fontScheme does not return
    // typefaces from an earlier call. The result is true only if the root has at least one
    // themeElements child, and every such child is parsed.
    major_font.clear();
    minor_font.clear();
    QDomDocument doc;
    if (!WordXml::loadPart(path, doc))
        return false;
    bool found = false;
    for (QDomElement child = doc.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (WordXml::is(child, "themeElements")) {
            parseThemeElements(child);
            found = true;
        }
    }
    return found;
}

void WordThemeReader::Private::parseThemeElements(const QDomElement& element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("clrScheme"))
            parseColorScheme(child);
        else if (name == QLatin1String("fontScheme"))
            parseFontScheme(child);
        else if (name == QLatin1String("fmtScheme"))
            parseFormatScheme(child);
    }
}

void WordThemeReader::Private::parseColorScheme(const QDomElement& clrScheme)
{
    // Only these twelve slot names are stored; other children of clrScheme are ignored.
    static const QStringList names = {
        QStringLiteral("dk1"), QStringLiteral("lt1"), QStringLiteral("dk2"), QStringLiteral("lt2"),
        QStringLiteral("accent1"), QStringLiteral("accent2"), QStringLiteral("accent3"),
        QStringLiteral("accent4"), QStringLiteral("accent5"), QStringLiteral("accent6"),
        QStringLiteral("hlink"), QStringLiteral("folHlink")};
    for (QDomElement child = clrScheme.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (names.contains(WordXml::localName(child)))
            scheme_colors.insert(WordXml::localName(child), parseColorChoice(child));
    }
    // Set after the loop, so tx1 and tx2 always hold these fixed values whatever the theme's dk1
    // or dk2 say.
    scheme_colors.insert(QStringLiteral("tx1"), QStringLiteral("000000"));
    scheme_colors.insert(QStringLiteral("tx2"), QStringLiteral("44546a"));
}

void WordThemeReader::Private::parseFontScheme(const QDomElement& fontScheme)
{
    for (QDomElement child = fontScheme.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "majorFont"))
            major_font = parseMajorMinorFont(child);
        else if (WordXml::is(child, "minorFont"))
            minor_font = parseMajorMinorFont(child);
    }
}

QString WordThemeReader::Private::parseMajorMinorFont(const QDomElement& font) const
{
    // Each font's script is mapped to a language and compared with the system locale's BCP 47 tag.
    // Later children override earlier ones, so the last latin or matching font element in document
    // order wins. On a system whose tag is "ja", a font with script "Jpan" replaces the latin
    // typeface.
    const QString system_language = QLocale::system().bcp47Name();
    QString result;
    for (QDomElement child = font.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::is(child, "latin")) {
            result = WordXml::attribute(child, QStringLiteral("typeface"));
        } else if (WordXml::is(child, "font")) {
            if (getISO639_1(WordXml::attribute(child, QStringLiteral("script"))) == system_language)
                result = WordXml::attribute(child, QStringLiteral("typeface"));
        }
    }
    return result;
}

void WordThemeReader::Private::parseFormatScheme(const QDomElement& fmtScheme)
{
    for (QDomElement child = fmtScheme.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Only fillStyleLst is read; every other child of fmtScheme is skipped.
        if (WordXml::is(child, "fillStyleLst"))
            parseFillStyleLst(child);
    }
}

void WordThemeReader::Private::parseFillStyleLst(const QDomElement& list)
{
    for (QDomElement child = list.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        DrawingFigure::ShapeFillStyle fill;
        if (name == QLatin1String("solidFill")) {
            fill.fill_type = DrawingFigure::FillType::Solid;
            parseColorChoice(child, fill.color);
        } else if (name == QLatin1String("gradFill")) {
            fill.fill_type = DrawingFigure::FillType::Gradient;
            parseGradientStopList(WordXml::firstChild(child, QStringLiteral("gsLst")), fill.gradient_stops);
            const QDomElement lin = WordXml::firstChild(child, QStringLiteral("lin"));
            // Without a lin child the gradient keeps its default angle. Otherwise ang is converted
            // by DrawingMLColor::angle.
            if (!lin.isNull())
                fill.angle = DrawingMLColor::angle(WordXml::attribute(lin, QStringLiteral("ang")));
        } else if (name == QLatin1String("noFill")) {
            fill.fill_type = DrawingFigure::FillType::NoFill;
        }
        // Every style keeps its place, so a fillRef index names the style the
        // theme means; kinds that cannot be drawn stay NotSet and change nothing.
        fill_styles.append(fill);
    }
}

QString WordThemeReader::Private::parseColorChoice(const QDomElement& element) const
{
    // Returns the val of the last recognised colour child, or lastClr for sysClr. For the
    // schemeClr, prstClr, scrgbClr and hslClr kinds, the raw val attribute is returned unchanged,
    // with no lookup or conversion.
    QString result;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("srgbClr"))
            result = WordXml::attribute(child, QStringLiteral("val"));
        else if (name == QLatin1String("sysClr"))
            result = systemColorNameToColor(WordXml::attribute(child, QStringLiteral("val")),
                                            WordXml::attribute(child, QStringLiteral("lastClr")));
        else if (name == QLatin1String("scrgbClr") || name == QLatin1String("hslClr")
                 || name == QLatin1String("schemeClr") || name == QLatin1String("prstClr"))
            result = WordXml::attribute(child, QStringLiteral("val"));
    }
    return result;
}

void WordThemeReader::Private::parseColorChoice(const QDomElement& element, DrawingFigure::ShapeStyleColor& color) const
{
    // Every recognised child overwrites color.color, so the last one wins. An element with none
    // leaves the caller's colour as it was.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("scrgbClr")) {
            // An absent channel is read from the text "100000". After percentage(), each value is
            // clamped to 0..1, so out-of-range values saturate.
            const double r = DrawingMLColor::percentage(WordXml::attribute(child, QStringLiteral("r"), QStringLiteral("100000")));
            const double g = DrawingMLColor::percentage(WordXml::attribute(child, QStringLiteral("g"), QStringLiteral("100000")));
            const double b = DrawingMLColor::percentage(WordXml::attribute(child, QStringLiteral("b"), QStringLiteral("100000")));
            color.color = QColor::fromRgbF(clampUnit(r), clampUnit(g), clampUnit(b), 1.0);
        } else if (name == QLatin1String("srgbClr")) {
            color.color = hexColor(WordXml::attribute(child, QStringLiteral("val"), QStringLiteral("FFFFFF")));
        } else if (name == QLatin1String("hslClr")) {
            // Hue is read in 60000ths of a degree and folded into [0, 360). For example, 5400000
            // gives 90 degrees, passed on as 0.25. For -60000 the value is -1, which fmod keeps
            // negative, so 360 is added to give 359.
            double hue = WordXml::attribute(child, QStringLiteral("hue"), QStringLiteral("100000")).toDouble() / 60000.0;
            hue = std::fmod(hue, 360.0);
            if (hue < 0)
                hue += 360.0;
            const double sat = DrawingMLColor::percentage(WordXml::attribute(child, QStringLiteral("sat"), QStringLiteral("100000")));
            const double lum = DrawingMLColor::percentage(WordXml::attribute(child, QStringLiteral("lum"), QStringLiteral("100000")));
            color.color = QColor::fromHslF(hue / 360.0, clampUnit(sat), clampUnit(lum), 1.0);
        } else if (name == QLatin1String("sysClr")) {
            // Only lastClr is used; the val name is not looked up.
            color.color = hexColor(WordXml::attribute(child, QStringLiteral("lastClr"), QStringLiteral("FFFFFF")));
        } else if (name == QLatin1String("schemeClr")) {
            const QString val = WordXml::attribute(child, QStringLiteral("val"));
            // phClr stands for the colour of whatever refers to the style.
            if (val != QLatin1String("phClr"))
                color.color = getSchemeColor(val);
            // Transforms are read for phClr too, so the tint, shade and luminance values stay on
            // the style colour even though its base colour is left unset.
            parseColorTransform(child, color);
        } else if (name == QLatin1String("prstClr")) {
            // A name not in preset_colors gives QColor(0, 0, 0, 255) through getPresetColor.
            color.color = getPresetColor(WordXml::attribute(child, QStringLiteral("val")));
        }
    }
}

void WordThemeReader::Private::parseColorTransform(const QDomElement& element, DrawingFigure::ShapeStyleColor& color) const
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        // val is read for every child, recognised or not, and converted by percentage(). A
        // repeated transform keeps the later value, and names other than these six are ignored.
        const double value = DrawingMLColor::percentage(WordXml::attribute(child, QStringLiteral("val")));
        if (name == QLatin1String("tint"))
            color.tint = value;
        else if (name == QLatin1String("shade"))
            color.shade = value;
        else if (name == QLatin1String("lumMod"))
            color.lum_mod = value;
        else if (name == QLatin1String("lumOff"))
            color.lum_off = value;
        else if (name == QLatin1String("satMod"))
            color.sat_mod = value;
        else if (name == QLatin1String("satOff"))
            color.sat_off = value;
    }
}

void WordThemeReader::Private::parseGradientStopList(const QDomElement& gsLst,
                                                     QList<DrawingFigure::GradientStop>& stops) const
{
    for (QDomElement gs = gsLst.firstChildElement(); !gs.isNull(); gs = gs.nextSiblingElement()) {
        if (!WordXml::is(gs, "gs"))
            continue;
        DrawingFigure::GradientStop stop;
        // Stops keep document order. A stop whose colour stays invalid is given the fill colour
        // later, in getShapeFillStyle.
        stop.position = DrawingMLColor::percentage(WordXml::attribute(gs, QStringLiteral("pos")));
        parseColorChoice(gs, stop.color);
        stops.append(stop);
    }
}

void WordThemeReader::Private::getShapeFillStyle(int idx, DrawingFigure::ShapeFillStyle& fill) const
{
    // idx is 1-based, so 2 selects fill_styles[1]. Zero, negatives, values above 999 or past the
    // end of the list leave fill unchanged, as does a style that stayed NotSet.
    if (idx < 1 || idx > 999 || idx > fill_styles.size())
        return;
    const DrawingFigure::ShapeFillStyle& theme = fill_styles.at(idx - 1);
    if (theme.fill_type == DrawingFigure::FillType::NotSet)
        return;
    fill.fill_type = theme.fill_type;
    // The colour is copied only when the theme's is valid, so a style whose colour stayed invalid
    // (such as phClr) keeps the caller's colour.
    if (theme.color.color.isValid())
        fill.color = theme.color;
    if (!theme.gradient_stops.isEmpty()) {
        fill.gradient_stops = theme.gradient_stops;
        // Stops without a valid colour take fill.color.color, which at this point is either the
        // theme colour or the caller's.
        for (DrawingFigure::GradientStop& stop : fill.gradient_stops) {
            if (!stop.color.color.isValid())
                stop.color.color = fill.color.color;
        }
    }
    // Copied whatever the fill type, so a solid style also sets fill.angle to the theme's value.
    fill.angle = theme.angle;
}

QColor WordThemeReader::Private::getSchemeColor(const QString& name) const
{
    const QString text = scheme_colors.value(name);
    // A name not in scheme_colors gives QColor(255, 255, 255, 255). A stored value that is not
    // valid hex still gives an invalid QColor through hexColor.
    if (text.isEmpty())
        return QColor(255, 255, 255, 255);
    return hexColor(text);
}

QString WordThemeReader::Private::systemColorNameToColor(const QString& name, const QString& last_color)
{
    // The last colour Word saw is the only one that is portable.
    Q_UNUSED(name)
    return last_color;
}

QColor WordThemeReader::Private::getPresetColor(const QString& name) const
{
    return preset_colors.value(name, QColor(0, 0, 0, 255));
}

QString WordThemeReader::Private::getISO639_1(const QString& script) const
{
    return script_languages.value(script);
}

void WordThemeReader::Private::initPresetColor()
{
    // DrawingML preset names: the CSS colour keywords, with the dk/lt/med
    // abbreviations and the grey spellings listed again.
    static const char* const names[] = {
        "aliceBlue", "antiqueWhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black",
        "blanchedAlmond", "blue", "blueViolet", "brown", "burlyWood", "cadetBlue", "chartreuse",
        "chocolate", "coral", "cornflowerBlue", "cornsilk", "crimson", "cyan", "darkBlue", "darkCyan",
        "darkGoldenrod", "darkGray", "darkGreen", "darkGrey", "darkKhaki", "darkMagenta",
        "darkOliveGreen", "darkOrange", "darkOrchid", "darkRed", "darkSalmon", "darkSeaGreen",
        "darkSlateBlue", "darkSlateGray", "darkSlateGrey", "darkTurquoise", "darkViolet", "deepPink",
        "deepSkyBlue", "dimGray", "dimGrey", "dkBlue", "dkCyan", "dkGoldenrod", "dkGray", "dkGreen",
        "dkGrey", "dkKhaki", "dkMagenta", "dkOliveGreen", "dkOrange", "dkOrchid", "dkRed", "dkSalmon",
        "dkSeaGreen", "dkSlateBlue", "dkSlateGray", "dkSlateGrey", "dkTurquoise", "dkViolet",
        "dodgerBlue", "firebrick", "floralWhite", "forestGreen", "fuchsia", "gainsboro", "ghostWhite",
        "gold", "goldenrod", "gray", "green", "greenYellow", "grey", "honeydew", "hotPink", "indianRed",
        "indigo", "ivory", "khaki", "lavender", "lavenderBlush", "lawnGreen", "lemonChiffon",
        "lightBlue", "lightCoral", "lightCyan", "lightGoldenrodYellow", "lightGray", "lightGreen",
        "lightGrey", "lightPink", "lightSalmon", "lightSeaGreen", "lightSkyBlue", "lightSlateGray",
        "lightSlateGrey", "lightSteelBlue", "lightYellow", "lime", "limeGreen", "linen", "ltBlue",
        "ltCoral", "ltCyan", "ltGoldenrodYellow", "ltGray", "ltGreen", "ltGrey", "ltPink", "ltSalmon",
        "ltSeaGreen", "ltSkyBlue", "ltSlateGray", "ltSlateGrey", "ltSteelBlue", "ltYellow", "magenta",
        "maroon", "medAquamarine", "medBlue", "mediumAquamarine", "mediumBlue", "mediumOrchid",
        "mediumPurple", "mediumSeaGreen", "mediumSlateBlue", "mediumSpringGreen", "mediumTurquoise",
        "mediumVioletRed", "medOrchid", "medPurple", "medSeaGreen", "medSlateBlue", "medSpringGreen",
        "medTurquoise", "medVioletRed", "midnightBlue", "mintCream", "mistyRose", "moccasin",
        "navajoWhite", "navy", "oldLace", "olive", "oliveDrab", "orange", "orangeRed", "orchid",
        "paleGoldenrod", "paleGreen", "paleTurquoise", "paleVioletRed", "papayaWhip", "peachPuff",
        "peru", "pink", "plum", "powderBlue", "purple", "red", "rosyBrown", "royalBlue", "saddleBrown",
        "salmon", "sandyBrown", "seaGreen", "seaShell", "sienna", "silver", "skyBlue", "slateBlue",
        "slateGray", "slateGrey", "snow", "springGreen", "steelBlue", "tan", "teal", "thistle",
        "tomato", "turquoise", "violet", "wheat", "white", "whiteSmoke", "yellow", "yellowGreen"};
    // Each name is turned into its CSS spelling before QColor parses it: "dkSlateGray" becomes
    // "darkslategray", "ltCoral" becomes "lightcoral" and "medOrchid" becomes "mediumorchid".
    // Names already starting with "medium" are only lowercased.
    for (const char* raw : names) {
        const QString name = QString::fromLatin1(raw);
        QString css = name;
        if (css.startsWith(QLatin1String("dk")))
            css.replace(0, 2, QStringLiteral("dark"));
        else if (css.startsWith(QLatin1String("lt")))
            css.replace(0, 2, QStringLiteral("light"));
        else if (css.startsWith(QLatin1String("med")) && !css.startsWith(QLatin1String("medium")))
            css.replace(0, 3, QStringLiteral("medium"));
        preset_colors.insert(name, QColor(css.toLower()));
    }
    // The two presets whose values differ from their CSS namesakes.
    preset_colors.insert(QStringLiteral("dkSeaGreen"), QColor(0x8F, 0xBC, 0x8B));
    preset_colors.insert(QStringLiteral("ltGoldenrodYellow"), QColor(0xFA, 0xFA, 0x78));
}

// Maps the script attribute of theme font elements to the language tag that parseMajorMinorFont
// compares with QLocale::bcp47Name().
void WordThemeReader::Private::initISO15924to639()
{
    // Hant, Cher, Yiii and Thaa map to the tags their systems report.
    static const char* const table[][2] = {
        {"Jpan", "ja"}, {"Hang", "ko"}, {"Hans", "zh"}, {"Hant", "zh-TW"}, {"Arab", "ar"},
        {"Hebr", "he"}, {"Thai", "th"}, {"Beng", "bn"}, {"Gujr", "gu"}, {"Khmr", "km"},
        {"Cher", "chr"}, {"Yiii", "ii"}, {"Tibt", "bo"}, {"Thaa", "dv"}, {"Telu", "te"},
        {"Taml", "ta"}, {"Laoo", "lo"}, {"Sinh", "si"}, {"Mong", "mn"}, {"Viet", "vi"},
        {"Uigh", "ug"}, {"Geor", "ka"}, {"Armn", "hy"}, {"Java", "jv"}};
    for (const auto& row : table)
        script_languages.insert(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]));
}

// ---- public ----

WordThemeReader::WordThemeReader(QObject* parent) : QObject(parent), d(new Private(this)) {}

WordThemeReader::~WordThemeReader() = default;

bool WordThemeReader::setContent(const QString& path)
{
    return d->setContent(path);
}

void WordThemeReader::setSettingsReader(WordSettingsReader* settings_reader)
{
    d->settings_reader = settings_reader;
}

// Typeface from the last parsed majorFont. It is cleared at the start of each setContent.
QString WordThemeReader::getMajarFont() const
{
    return d->major_font;
}

QString WordThemeReader::getMinorFont() const
{
    return d->minor_font;
}

void WordThemeReader::getShapeFillStyle(int idx, DrawingFigure::ShapeFillStyle& fill) const
{
    d->getShapeFillStyle(idx, fill);
}

void WordThemeReader::parseColorChoice(const QDomElement& element, DrawingFigure::ShapeStyleColor& color) const
{
    d->parseColorChoice(element, color);
}

void WordThemeReader::parseGradientStopList(const QDomElement& gsLst, QList<DrawingFigure::GradientStop>& stops) const
{
    d->parseGradientStopList(gsLst, stops);
}

// Same lookup as the private method, including its fallback for unknown slot names.
QColor WordThemeReader::getSchemeColor(const QString& name) const
{
    return d->getSchemeColor(name);
}
