/*
 * Drives WordFigureReader over hand-built w:drawing markup and checks the drawing items, geometry,
 * styles, text and reports it gives back. Each test builds a Package, which writes a small
 * unpacked package into a temporary folder and connects the reader to content type, relationship,
 * theme, style and settings readers. String helpers nest xfrm, shape, picture and graphic
 * fragments into inline or anchored drawings, and parse wraps one in a run before calling
 * parseDrawing. Sizes are written in EMU and expected in pixels at 4762.5 EMU per pixel, so kInch
 * gives 192. Other slots call acceptPicture, localMediumPath, takeLeftOutGraphics and the
 * renderer's text layout directly.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "wordgraphics.h"
#include "document/drawingfigure.h"
#include "document/paragraphitem.h"
#include "drawing/drawing2imageconverter_p.h"
#include "word/figure/wordfigurereader.h"
#include "word/figure/wordthemereader.h"
#include "word/wordcontenttypereader.h"
#include "word/wordrelationshipsreader.h"
#include "word/wordsettingsreader.h"
#include "word/wordstylereader.h"
#include "word/wordxml.h"

using namespace DrawingFigure;

// Registers ShapeType with the meta-type system so shapeTypes_data can declare it as a column type
// and shapeTypes can QFETCH it; without this the data column would not compile.
Q_DECLARE_METATYPE(DrawingFigure::ShapeType)

namespace {

// Prefix shared by every relationship type the Package writes; the rel lambda appends a short name
// to it, so "image" becomes this prefix followed by image and "diagramData" this prefix followed
// by diagramData.
const char* kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// One emu-sized inch is 192 pixels.
constexpr int kInch = 914400;

// An unpacked package the figure reader is wired to: content types, the main
// part's relationships, a theme, styles and a few picture files.
class Package
{
public:
    // Writes every part before any reader reads it, because each setContent call below loads its
    // file from disk. The readers handed to reader are passed by address and are members of this
    // object, so a Package has to stay alive for as long as its reader is used. Most tests build
    // their own Package, so no reader state such as recorded left-out graphics carries over from
    // one test to the next.
    Package()
    {
        // The folders are made first because write only opens files and never creates folders; a
        // part in a missing folder would simply not be written.
        QDir(dir.path()).mkpath(QStringLiteral("word/media"));
        QDir(dir.path()).mkpath(QStringLiteral("word/_rels"));
        QDir(dir.path()).mkpath(QStringLiteral("word/theme"));
        QDir(dir.path()).mkpath(QStringLiteral("word/charts"));
        QDir(dir.path()).mkpath(QStringLiteral("word/diagrams"));
        // The chart title given here is the text leftOutGraphics expects for every chart that
        // resolves to rIdChart, wherever the chart sits in the drawing.
        write(QStringLiteral("word/charts/chart1.xml"),
              WordGraphics::chartPart(WordGraphics::typedTitle(QString::fromUtf8("売上"))).toUtf8());
        // The newer chart's part carries "Box", which the chartEx row of leftOutGraphics expects
        // as its text.
        write(QStringLiteral("word/charts/chartEx1.xml"), WordGraphics::newerChartPart(QStringLiteral("Box")).toUtf8());
        // The diagram row of leftOutGraphics expects these three words in this order, joined as
        // "top / middle / bottom".
        write(QStringLiteral("word/diagrams/data1.xml"), WordGraphics::diagramData({"top", "middle", "bottom"}).toUtf8());
        // Picture files hold only the three bytes "png", not an image; pictureAcceptance shows
        // that a .png with such content is kept, so the drawing tests need no real image data.
        write(QStringLiteral("word/media/image1.png"), "png");
        // Stored under a .tmp extension while the Override below declares it image/png;
        // pictureTargets expects the reader to end up with word/media/image2.png and no .tmp file
        // left behind.
        write(QStringLiteral("word/media/image2.tmp"), "png");
        // Default entries map png and xml by extension; the single Override gives one part a
        // declared type that differs from its extension.
        write(QStringLiteral("[Content_Types].xml"),
              "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Default Extension=\"png\" ContentType=\"image/png\"/>"
              "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
              "<Override PartName=\"/word/media/image2.tmp\" ContentType=\"image/png\"/>"
              "</Types>");
        // The relationships are gathered into one string by the calls below and written once when
        // the closing tag is in place.
        QString rels = QStringLiteral("<?xml version=\"1.0\"?><Relationships "
                                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
        const auto rel = [&](const char* id, const char* type, const char* target, bool external) {
            rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\"%5/>")
                    .arg(QLatin1String(id), QLatin1String(kRelBase), QLatin1String(type), QLatin1String(target),
                         external ? QStringLiteral(" TargetMode=\"External\"") : QString());
        };
        // Ids the tests refer to: rIdPicture and rIdRenamed are pictures inside the package,
        // rIdLinked is an external link, rIdEscaping resolves two folders above word, and
        // rIdChart, rIdChartEx and rIdData point at the parts written above. Tests also use
        // rIdNone and rIdUnknown, which have no entry here, for ids that resolve to nothing.
        rel("rIdPicture", "image", "media/image1.png", false);
        rel("rIdRenamed", "image", "media/image2.tmp", false);
        rel("rIdLinked", "image", "file:///etc/hostname", true);
        rel("rIdEscaping", "image", "../../outside.png", false);
        rel("rIdChart", "chart", "charts/chart1.xml", false);
        rel("rIdChartEx", "chartEx", "charts/chartEx1.xml", false);
        rel("rIdData", "diagramData", "diagrams/data1.xml", false);
        rels += QStringLiteral("</Relationships>");
        // Written under word/_rels since these are the main part's relationships; the
        // relationships reader gets word as their base folder below.
        write(QStringLiteral("word/_rels/document.xml.rels"), rels.toUtf8());
        write(QStringLiteral("word/theme/theme1.xml"), theme().toUtf8());
        write(QStringLiteral("word/styles.xml"), styles().toUtf8());

        // From here on every file exists, so each reader loads its part now.
        content_types.setContent(path(QStringLiteral("[Content_Types].xml")));
        // Targets such as media/image1.png are taken relative to the word folder, and the package
        // root is given as the third argument; rIdEscaping's ../../outside.png lands one folder
        // above that root, which pictureTargets expects to be refused with a report.
        relationships.setContent(path(QStringLiteral("word/_rels/document.xml.rels")), path(QStringLiteral("word")),
                                 dir.path());
        theme_reader.setContent(path(QStringLiteral("word/theme/theme1.xml")));
        // The style reader gets the theme reader so style colours and fonts can be taken from the
        // theme; the theme's content is loaded on the line before.
        style_reader.setContent(path(QStringLiteral("word/styles.xml")), QString(), &theme_reader);

        // These are passed by address; the members above must therefore outlive every parse made
        // through reader.
        reader.setDocumentRels(&relationships);
        reader.setStyleReader(&style_reader);
        reader.setSettingsReader(&settings);
        reader.setThemeReader(&theme_reader);
        reader.setContentType(&content_types);
        // The target folder is the main part's folder inside the package, and the document folder
        // is the temporary folder on disk.
        reader.setTargetFolder(QStringLiteral("/word/"));
        reader.setDocumentFolder(dir.path());
    }

    // Absolute path of a package part inside the temporary folder, e.g.
    // path("word/media/image1.png").
    QString path(const QString& name) const { return dir.filePath(name); }

    // Theme shared by every Package. Accent colours feed schemeClr references (accent1 4472C4,
    // accent2 ED7D31 and accent6 70AD47 appear in the expectations), lt1 is a system colour whose
    // lastClr FFFFFF becomes the white font colour, and the three fill styles are what fillRef
    // indices 1, 2 and 3 pick: a solid fill of the reference's colour, a two-stop gradient of it
    // with tint 50000 and angle 5400000, and a solid fill with its own 00FF00.
    static QString theme()
    {
        return QStringLiteral(
            "<?xml version=\"1.0\"?><a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "name=\"t\"><a:themeElements>"
            "<a:clrScheme name=\"c\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
            "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
            "<a:dk2><a:srgbClr val=\"44546A\"/></a:dk2><a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2>"
            "<a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1><a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2>"
            "<a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3><a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4>"
            "<a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5><a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6>"
            "<a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink>"
            "</a:clrScheme>"
            "<a:fontScheme name=\"f\"><a:majorFont><a:latin typeface=\"Major\"/></a:majorFont>"
            "<a:minorFont><a:latin typeface=\"Minor\"/></a:minorFont></a:fontScheme>"
            "<a:fmtScheme name=\"s\"><a:fillStyleLst>"
            "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
            "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"50000\"/></a:schemeClr></a:gs>"
            "<a:gs pos=\"100000\"><a:schemeClr val=\"phClr\"/></a:gs></a:gsLst><a:lin ang=\"5400000\"/></a:gradFill>"
            "<a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>"
            "</a:fillStyleLst></a:fmtScheme></a:themeElements></a:theme>");
    }

    // Three paragraph styles for the text box tests: Normal as the default, Plain with no run
    // properties, and Red with colour FF0000 and w:sz 40. textBoxFormatting expects a Red
    // paragraph to carry that colour and font size 40, and a Plain one to get black.
    static QString styles()
    {
        return DocxBuilder::part(QStringLiteral("w:styles"), QStringLiteral(
            "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Plain\"><w:name w:val=\"Plain\"/></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Red\"><w:name w:val=\"Red\"/>"
            "<w:rPr><w:color w:val=\"FF0000\"/><w:sz w:val=\"40\"/></w:rPr></w:style>"));
    }

    // Declared before the readers, so it is created first and destroyed last; the temporary folder
    // and its files are removed only after every reader is gone.
    QTemporaryDir dir;
    WordContentTypeReader content_types;
    WordRelationshipsReader relationships;
    WordThemeReader theme_reader;
    WordStyleReader style_reader;
    WordSettingsReader settings;
    WordFigureReader reader;

private:
    // A file that cannot be opened is skipped without a message; the missing part then shows up as
    // a failed expectation in the test that needs it.
    void write(const QString& name, const QByteArray& data)
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }
};

// A w:drawing element parsed the way the main part is.
class Markup
{
public:
    // Wraps the drawing in a w:r that declares DocxBuilder's namespaces, so the prefixes the
    // helpers write resolve. ok stays false when WordXml::parse rejects the text, e.g. for markup
    // that is not well-formed.
    explicit Markup(const QString& drawing)
    {
        const QString xml = QStringLiteral("<w:r %1>%2</w:r>").arg(DocxBuilder::namespaces(), drawing);
        ok = WordXml::parse(xml.toUtf8(), true, document);
    }
    // The run's first child element, normally the w:drawing; a null element when the run holds no
    // element.
    QDomElement element() const { return document.documentElement().firstChildElement(); }
    bool ok = false;

private:
    QDomDocument document;
};

// Parses the drawing as the main part would and lets parseDrawing fill the list. When the markup
// does not parse, parseDrawing is never called and the list comes back empty, so a broken fixture
// shows as zero items rather than as a reader error.
QList<ParagraphItem> parse(WordFigureReader& reader, const QString& drawing)
{
    Markup markup(drawing);
    QList<ParagraphItem> list;
    if (markup.ok)
        reader.parseDrawing(markup.element(), list);
    return list;
}

// Builds an a:xfrm in EMU. attributes goes straight after the tag name and must start with a
// space, e.g. xfrm(" rot=\"5400000\"", 0, 0, kInch, kInch / 2) gives rotation 5400000, offset (0,
// 0) and extent 914400 by 457200; child follows a:ext, which is where groupXfrm puts chOff and
// chExt.
QString xfrm(const QString& attributes, int x, int y, int cx, int cy, const QString& child = QString())
{
    return QStringLiteral("<a:xfrm%1><a:off x=\"%2\" y=\"%3\"/><a:ext cx=\"%4\" cy=\"%5\"/>%6</a:xfrm>")
            .arg(attributes).arg(x).arg(y).arg(cx).arg(cy).arg(child);
}

// Group transform: off and ext place the group in its parent, chOff and chExt set up the child
// space its members use. The tests expect a scale of ext over chExt per axis, e.g. ext 2 by 1 inch
// over chExt 4 by 2 inch gives 0.5 by 0.5.
QString groupXfrm(int x, int y, int cx, int cy, int chx, int chy, int chcx, int chcy)
{
    return xfrm(QString(), x, y, cx, cy,
                QStringLiteral("<a:chOff x=\"%1\" y=\"%2\"/><a:chExt cx=\"%3\" cy=\"%4\"/>")
                .arg(chx).arg(chy).arg(chcx).arg(chcy));
}

// A wps:wsp with the given spPr content; rest goes between spPr and bodyPr, which is where tests
// put wps:style or wps:txbx.
QString shape(const QString& spPr, const QString& rest = QString())
{
    return QStringLiteral("<wps:wsp><wps:cNvSpPr/><wps:spPr>%1</wps:spPr>%2<wps:bodyPr/></wps:wsp>").arg(spPr, rest);
}

// A pic:pic for relationship id embed. The description is HTML-escaped into cNvPr's descr so
// quotes and angle brackets keep the markup well-formed; with no description the attribute is
// written empty. blipInner goes inside a:blip, where onlineVideo puts its extension list, and
// blipFillRest before a:stretch, where inlinePicture puts a srcRect.
QString picture(const QString& embed, const QString& spPr, const QString& description = QString(),
                const QString& blipInner = QString(), const QString& blipFillRest = QString())
{
    return QStringLiteral("<pic:pic><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"p\" descr=\"%1\"/><pic:cNvPicPr/></pic:nvPicPr>"
                          "<pic:blipFill><a:blip r:embed=\"%2\">%3</a:blip>%4<a:stretch><a:fillRect/></a:stretch>"
                          "</pic:blipFill><pic:spPr>%5</pic:spPr></pic:pic>")
            .arg(description.toHtmlEscaped(), embed, blipInner, blipFillRest, spPr);
}

// graphicData's uri tells the reader how to read the content: as a picture, shape, group, canvas,
// chart or diagram.
QString graphic(const char* uri, const QString& content)
{
    return QStringLiteral("<a:graphic><a:graphicData uri=\"%1\">%2</a:graphicData></a:graphic>")
            .arg(QLatin1String(uri), content);
}

// The four graphicData uris the drawing tests use for pictures, shapes, groups and canvases.
const char* kPicUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* kWpsUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
const char* kWpgUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
const char* kWpcUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas";

// An inline drawing of cx by cy EMU whose docPr is named "d"; tests add a descr or rename the
// drawing by replacing the text name="d".
QString inlineDrawing(int cx, int cy, const QString& graphic_xml)
{
    return QStringLiteral("<w:drawing><wp:inline distT=\"0\"><wp:extent cx=\"%1\" cy=\"%2\"/>"
                          "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"1\" name=\"d\"/>"
                          "%3</wp:inline></w:drawing>").arg(cx).arg(cy).arg(graphic_xml);
}

// The anchor element alone, placed at column and paragraph offset 0, with docPr named "a". It is
// kept apart from anchoredDrawing so twoGraphicsInOneDrawing can put two anchors into one
// w:drawing.
QString anchorBody(int cx, int cy, const QString& graphic_xml)
{
    return QStringLiteral("<wp:anchor behindDoc=\"0\" relativeHeight=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
                          "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
                          "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
                          "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
                          "<wp:docPr id=\"2\" name=\"a\"/>%3</wp:anchor>").arg(cx).arg(cy).arg(graphic_xml);
}

QString anchoredDrawing(int cx, int cy, const QString& graphic_xml)
{
    return QStringLiteral("<w:drawing>%1</w:drawing>").arg(anchorBody(cx, cy, graphic_xml));
}

// The shape property of the only object of a drawing holding one shape.
ShapeProperty shapeProperty(WordFigureReader& reader, const QString& spPr)
{
    // The shape sits in a one-inch inline drawing; spPr decides everything else about it.
    const QList<ParagraphItem> list =
            parse(reader, inlineDrawing(kInch, kInch, graphic(kWpsUri, shape(spPr))));
    // A default ShapeProperty when the drawing gave anything other than one paragraph item with
    // one drawing item, so a failed parse shows up as mismatched fields in the caller.
    if (list.size() != 1 || list.first().drawing_items.size() != 1)
        return ShapeProperty();
    return list.first().drawing_items.first().shape_property;
}

QList<ParagraphItem> textBox(WordFigureReader& reader, const QString& content)
{
    // The box is one inch square; content is the body of w:txbxContent, i.e. paragraphs, tables or
    // content controls.
    const QString wsp = QStringLiteral("<wps:wsp><wps:spPr>%1</wps:spPr><wps:txbx><w:txbxContent>%2"
                                       "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>")
            .arg(xfrm(QString(), 0, 0, kInch, kInch), content);
    const QList<ParagraphItem> list = parse(reader, inlineDrawing(kInch, kInch, graphic(kWpsUri, wsp)));
    if (list.size() != 1 || list.first().drawing_items.size() != 1)
        return {};
    // The paragraph items of the only object's text box; empty when the drawing did not give
    // exactly one object.
    return list.first().drawing_items.first().text_box;
}

// Text boxes as text: Property items as "P", line breaks as "BR", Text items as their text
// (with a ruby's reading after a bar).
QString describe(const QList<ParagraphItem>& items)
{
    // Items other than Property and Br are written as bracketed text, so an empty text item gives
    // "[]"; e.g. a Property item, a text "A", a break and a text "B" give "P [A] BR [B]".
    QStringList parts;
    for (const ParagraphItem& item : items) {
        if (item.type == Document::ParagraphItemType::Property)
            parts << QStringLiteral("P");
        else if (item.type == Document::ParagraphItemType::Br)
            parts << QStringLiteral("BR");
        else if (item.ruby.isEmpty())
            parts << "[" + item.text + "]";
        else
            parts << "[" + item.text + "|" + item.ruby + "]";
    }
    return parts.join(QLatin1Char(' '));
}

// Expected pixels come from divisions by 4762.5 and from products of group scales, so an exact
// comparison could fail on rounding; a difference under 1e-6 on each axis counts as equal.
bool fuzzyEqual(const QPointF& a, const QPointF& b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}

bool fuzzyEqual(const QSizeF& a, const QSizeF& b)
{
    return qAbs(a.width() - b.width()) < 1e-6 && qAbs(a.height() - b.height()) < 1e-6;
}

// Formats a point as "(x, y)" for failure messages.
QString text(const QPointF& p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

QString text(const QSizeF& s)
{
    return QStringLiteral("(%1 x %2)").arg(s.width()).arg(s.height());
}

// Compares within the fuzzy tolerance and prints both values on failure, e.g. "(96, 48) != (96,
// 0)".
#define COMPARE_POINT(actual, expected) \
    QVERIFY2(fuzzyEqual(actual, expected), qPrintable(text(actual) + " != " + text(expected)))
// Both sides are wrapped in QSizeF, so QSize and QSizeF values compare and print the same way.
#define COMPARE_SIZE(actual, expected) \
    QVERIFY2(fuzzyEqual(QSizeF(actual), QSizeF(expected)), qPrintable(text(QSizeF(actual)) + " != " + text(QSizeF(expected))))

}

// Each slot with a _data twin runs once per row added there. Drawing tests build a Package; a bare
// WordFigureReader, with no relationships, styles or theme, is used where a test checks what
// happens without them.
class TestWordFigureReader : public QObject
{
    Q_OBJECT

private slots:
    void inlinePicture();
    void anchoredShapeWithThemeFill();
    void groupOfShapesWithPicture();
    void nestedGroupsFoldTheirScales();
    void groupWithoutTransform();
    void canvas();
    void twoGraphicsInOneDrawing();
    void paintedDrawingTexts_data();
    void paintedDrawingTexts();
    void nothingDrawable();
    void leftOutGraphics_data();
    void leftOutGraphics();
    void textBoxPictures_data();
    void textBoxPictures();
    void mediaDescription_data();
    void mediaDescription();
    void onlineVideo_data();
    void onlineVideo();
    void pictureTargets();
    void oversizedDrawingIsScaledDown();
    void shapeTypes_data();
    void shapeTypes();
    void transform();
    void lineProperty();
    void lineWithoutOutline();
    void fills();
    void customGeometry();
    void shapeStyle();
    void bodyProperty();
    void textBoxParagraphs_data();
    void textBoxParagraphs();
    void textBoxFormatting();
    void pictureAcceptance_data();
    void pictureAcceptance();
    void mediumPlaces_data();
    void mediumPlaces();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }
};

// A 1 by 0.5 inch inline picture: the extent 914400 by 457200 EMU gives a drawing of 192 by 96
// pixels. srcRect values are read as parts of 100000 or as percentages, so l 25000 gives 0.25, t
// "10%" gives 0.1 and b 5000 gives 0.05. rot 5400000, at 60000 per degree, gives 90.
void TestWordFigureReader::inlinePicture()
{
    Package package;
    const QString pic = picture(QStringLiteral("rIdPicture"),
                                xfrm(QStringLiteral(" rot=\"5400000\" flipH=\"1\""), 0, 0, kInch, kInch / 2)
                                + QStringLiteral("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"),
                                QString(), QString(),
                                QStringLiteral("<a:srcRect l=\"25000\" t=\"10%\" r=\"0\" b=\"5000\"/>"));
    const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(kInch, kInch / 2, graphic(kPicUri, pic)));
    QCOMPARE(list.size(), 1);
    const ParagraphItem& item = list.first();
    QCOMPARE(item.type, Document::ParagraphItemType::Drawing);
    COMPARE_SIZE(item.drawing_size, QSizeF(192, 96));
    QCOMPARE(item.drawing_items.size(), 1);

    const DrawingItem& object = item.drawing_items.first();
    QCOMPARE(object.type, DrawingItemType::Picture);
    // Canonical paths are compared because the reader's path need not be spelled like the
    // package's, e.g. when the temporary folder is reached through a link.
    QCOMPARE(QFileInfo(object.picture.path).canonicalFilePath(),
             QFileInfo(package.path(QStringLiteral("word/media/image1.png"))).canonicalFilePath());
    QCOMPARE(object.picture.src_rect.left, 0.25);
    QCOMPARE(object.picture.src_rect.top, 0.1);
    QCOMPARE(object.picture.src_rect.right, 0.0);
    QCOMPARE(object.picture.src_rect.bottom, 0.05);
    // The object's own size comes from its xfrm, which here has the same extent as the drawing.
    COMPARE_SIZE(object.shape_property.size, QSizeF(192, 96));
    QCOMPARE(object.shape_property.transforms.size(), 1);
    const ShapeTransform& transform = object.shape_property.transforms.first();
    QVERIFY(transform.rotation.is_set);
    QCOMPARE(transform.rotation.value, 90.0);
    QVERIFY(transform.flip_h);
    QVERIFY(!transform.flip_v);
    // The description does not start with the media marker, so no media source is set.
    QVERIFY(object.media_source.isEmpty());
}

// The ellipse's offset of half and a quarter inch is 96 by 48 pixels, and its 2 by 1 inch extent
// 384 by 192; the center is half that extent, (192, 96), and rect stays at the origin because the
// position lives in the transform. spPr has no fill of its own, so the fill comes only from
// wps:style.
void TestWordFigureReader::anchoredShapeWithThemeFill()
{
    Package package;
    const QString wsp = shape(xfrm(QString(), kInch / 2, kInch / 4, kInch * 2, kInch)
                              + QStringLiteral("<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom>"),
                              QStringLiteral("<wps:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\"><a:shade val=\"50000\"/>"
                                             "</a:schemeClr></a:lnRef><a:fillRef idx=\"1\"><a:schemeClr val=\"accent1\"/>"
                                             "</a:fillRef><a:effectRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:effectRef>"
                                             "<a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></wps:style>"));
    const QList<ParagraphItem> list = parse(package.reader, anchoredDrawing(kInch * 2, kInch, graphic(kWpsUri, wsp)));
    QCOMPARE(list.size(), 1);
    COMPARE_SIZE(list.first().drawing_size, QSizeF(384, 192));
    QCOMPARE(list.first().drawing_items.size(), 1);

    const DrawingItem& object = list.first().drawing_items.first();
    QCOMPARE(object.type, DrawingItemType::Shape);
    QCOMPARE(object.shape_property.shape_type, ShapeType::ellipse);
    COMPARE_SIZE(object.shape_property.rect.size(), QSizeF(384, 192));
    QCOMPARE(object.shape_property.rect.topLeft(), QPointF(0, 0));
    COMPARE_POINT(object.shape_property.transforms.first().offset, QPointF(96, 48));
    COMPARE_POINT(object.shape_property.transforms.first().center, QPointF(192, 96));
    QCOMPARE(object.shape_property.fill_style.fill_type, FillType::NotSet);

    const ShapeStyle& style = object.shape_style;
    // fillRef idx 1 picks the theme's first fill style, a solid fill of the placeholder colour,
    // which takes the reference's accent1, 4472C4.
    QCOMPARE(style.fill.fill_type, FillType::Solid);
    QCOMPARE(style.fill.color.color, QColor(0x44, 0x72, 0xC4));
    // lnRef keeps accent1's base colour and stores the shade 50000 beside it as 0.5 rather than
    // applying it.
    QCOMPARE(style.line_color.color, QColor(0x44, 0x72, 0xC4));
    QCOMPARE(style.line_color.shade, 0.5);
    // fontRef names lt1, a system colour in the theme; its lastClr FFFFFF gives white.
    QCOMPARE(style.font_color.color, QColor(Qt::white));
    // A shape without its own bodyPr attributes gets the standard insets.
    QCOMPARE(object.body_property.anchor, int(Qt::AlignTop));
}

void TestWordFigureReader::groupOfShapesWithPicture()
{
    Package package;
    // The group is 2 x 1 inch on the page, its members are laid out in a
    // child space twice as large: every member is drawn at half its size.
    const QString group = QStringLiteral("<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr>%1</wpg:grpSpPr>%2%3%4</wpg:wgp>")
            .arg(groupXfrm(0, 0, 2 * kInch, kInch, 0, 0, 4 * kInch, 2 * kInch),
                 shape(xfrm(QString(), 0, 0, kInch, kInch)),
                 shape(xfrm(QString(), 2 * kInch, kInch, 2 * kInch, kInch)),
                 picture(QStringLiteral("rIdPicture"), xfrm(QString(), kInch, 0, kInch, 2 * kInch)));
    // The drawing is anchored at 2 by 1 inch, the same as the group's own extent, so the group
    // itself adds no offset.
    const QList<ParagraphItem> list = parse(package.reader, anchoredDrawing(2 * kInch, kInch, graphic(kWpgUri, group)));
    QCOMPARE(list.size(), 1);
    const QList<DrawingItem>& items = list.first().drawing_items;
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.at(0).type, DrawingItemType::Shape);
    QCOMPARE(items.at(1).type, DrawingItemType::Shape);
    QCOMPARE(items.at(2).type, DrawingItemType::Picture);
    QVERIFY(items.at(2).picture.path.endsWith(QLatin1String("word/media/image1.png")));

    // Expected positions: member offsets in child space, halved by the group's scale. The second
    // shape at (2, 1) inch is (384, 192) child pixels and (192, 96) once folded; the picture at
    // (1, 0) inch gives (96, 0). Sizes halve the same way, so the 2 by 1 inch shape is 192 by 96
    // and the 1 by 2 inch picture 96 by 192.
    const QList<QPointF> offsets = {QPointF(0, 0), QPointF(192, 96), QPointF(96, 0)};
    const QList<QSizeF> rects = {QSizeF(96, 96), QSizeF(192, 96), QSizeF(96, 192)};
    for (int i = 0; i < items.size(); ++i) {
        const QList<ShapeTransform>& chain = items.at(i).shape_property.transforms;
        // Every chain holds the group's transform first, carrying the 0.5 scale, then the member's
        // own transform.
        QCOMPARE(chain.size(), 2);
        QCOMPARE(chain.first().scale_x, 0.5);
        QCOMPARE(chain.first().scale_y, 0.5);
        // The member's own offset is in drawing pixels once folded.
        COMPARE_POINT(chain.last().offset, offsets.at(i));
        COMPARE_SIZE(items.at(i).shape_property.rect.size(), rects.at(i));
    }
}

// e is 47625 EMU, and 47625 / 4762.5 = 10 pixels, so the values below are tens of pixels. Outer
// group: off (60, 70), ext (40, 40), chOff (80, 90), chExt (20, 20), scale 2. Inner group, in the
// outer child space: off (10, 10), ext (10, 20), chOff (30, 30), chExt (20, 20), scale (0.5, 1).
// The shape: off (40, 50), ext (20, 20).
void TestWordFigureReader::nestedGroupsFoldTheirScales()
{
    Package package;
    const int e = 47625; // 10 pixels
    const QString inner = QStringLiteral("<wpg:grpSp><wpg:grpSpPr>%1</wpg:grpSpPr>%2</wpg:grpSp>")
            .arg(groupXfrm(e, e, e, 2 * e, 3 * e, 3 * e, 2 * e, 2 * e),
                 shape(xfrm(QString(), 4 * e, 5 * e, 2 * e, 2 * e)));
    const QString outer = QStringLiteral("<wpg:wgp><wpg:grpSpPr>%1</wpg:grpSpPr>%2</wpg:wgp>")
            .arg(groupXfrm(6 * e, 7 * e, 4 * e, 4 * e, 8 * e, 9 * e, 2 * e, 2 * e), inner);
    const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(4 * e, 4 * e, graphic(kWpgUri, outer)));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().drawing_items.size(), 1);
    const ShapeProperty& property = list.first().drawing_items.first().shape_property;
    const QList<ShapeTransform>& chain = property.transforms;
    // One transform per group plus the shape's own, outermost first.
    QCOMPARE(chain.size(), 3);
    // Outer group scale (2, 2), inner (0.5, 1), outermost first.
    QCOMPARE(chain.at(0).scale_x, 2.0);
    QCOMPARE(chain.at(1).scale_x, 0.5);
    QCOMPARE(chain.at(1).scale_y, 1.0);
    // The outer group's values are already in drawing pixels: its center is half its 40 by 40
    // extent, and its child offset is chOff (80, 90) times its scale 2, giving (160, 180).
    COMPARE_POINT(chain.at(0).offset, QPointF(60, 70));
    COMPARE_POINT(chain.at(0).center, QPointF(20, 20));
    COMPARE_POINT(chain.at(0).child_offset, QPointF(160, 180));
    // The inner group's values are scaled by the outer 2: offset (10, 10) becomes (20, 20) and
    // extent (10, 20) becomes (20, 40), so its center is (10, 20); its chOff (30, 30) is scaled by
    // the combined (2 × 0.5, 2 × 1) = (1, 2), giving (30, 60).
    COMPARE_POINT(chain.at(1).offset, QPointF(20, 20));
    COMPARE_POINT(chain.at(1).center, QPointF(10, 20));
    COMPARE_POINT(chain.at(1).child_offset, QPointF(30, 60));
    // The shape's values are scaled by the combined (1, 2): offset (40, 50) becomes (40, 100),
    // extent (20, 20) becomes 20 by 40, which gives the center (10, 20) and the rect size below.
    COMPARE_POINT(chain.at(2).offset, QPointF(40, 100));
    COMPARE_POINT(chain.at(2).center, QPointF(10, 20));
    COMPARE_POINT(chain.at(2).child_offset, QPointF(0, 0));
    COMPARE_SIZE(property.rect.size(), QSizeF(20, 40));
}

// A grpSpPr without xfrm gives the group no transform, so the member's chain has one entry and its
// 1 inch offset stays 192 pixels, unscaled.
void TestWordFigureReader::groupWithoutTransform()
{
    Package package;
    const QString group = QStringLiteral("<wpg:wgp><wpg:grpSpPr/>%1</wpg:wgp>")
            .arg(shape(xfrm(QString(), kInch, 0, kInch, kInch)));
    const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(kInch, kInch, graphic(kWpgUri, group)));
    QCOMPARE(list.size(), 1);
    const ShapeProperty& property = list.first().drawing_items.first().shape_property;
    QCOMPARE(property.transforms.size(), 1);
    COMPARE_POINT(property.transforms.first().offset, QPointF(192, 0));
}

// The background and the whole-canvas outline give no items; the two members are placed directly
// in the 3 by 2 inch drawing, 576 by 384 pixels, with one transform each and no scale. The shape
// at (1, 1) inch lands at (192, 192); the half-inch picture is 96 pixels square.
void TestWordFigureReader::canvas()
{
    Package package;
    const QString canvas = QStringLiteral("<wpc:wpc><wpc:bg><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></wpc:bg>"
                                          "<wpc:whole><a:ln><a:noFill/></a:ln></wpc:whole>%1%2</wpc:wpc>")
            .arg(shape(xfrm(QString(), kInch, kInch, kInch, kInch)),
                 picture(QStringLiteral("rIdPicture"), xfrm(QString(), 0, 0, kInch / 2, kInch / 2)));
    const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(3 * kInch, 2 * kInch, graphic(kWpcUri, canvas)));
    QCOMPARE(list.size(), 1);
    COMPARE_SIZE(list.first().drawing_size, QSizeF(576, 384));
    const QList<DrawingItem>& items = list.first().drawing_items;
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).type, DrawingItemType::Shape);
    QCOMPARE(items.at(0).shape_property.transforms.size(), 1);
    COMPARE_POINT(items.at(0).shape_property.transforms.first().offset, QPointF(192, 192));
    COMPARE_SIZE(items.at(0).shape_property.rect.size(), QSizeF(192, 192));
    QCOMPARE(items.at(1).type, DrawingItemType::Picture);
    COMPARE_SIZE(items.at(1).shape_property.rect.size(), QSizeF(96, 96));
}

// Two anchors in one w:drawing become one paragraph item holding both groups' objects. Each group
// halves its child space: the member's 2 inch offset, 384 child pixels, becomes 192 and its
// inch-wide extent 96. Applying the 0.5 scale a second time would give 96 and 48 instead.
void TestWordFigureReader::twoGraphicsInOneDrawing()
{
    Package package;
    const QString group = QStringLiteral("<wpg:wgp><wpg:grpSpPr>%1</wpg:grpSpPr>%2</wpg:wgp>")
            .arg(groupXfrm(0, 0, kInch, kInch, 0, 0, 2 * kInch, 2 * kInch),
                 shape(xfrm(QString(), 2 * kInch, 0, kInch, kInch)));
    const QString drawing = QStringLiteral("<w:drawing>%1%2</w:drawing>")
            .arg(anchorBody(kInch, kInch, graphic(kWpgUri, group)), anchorBody(kInch, kInch, graphic(kWpgUri, group)));
    const QList<ParagraphItem> list = parse(package.reader, drawing);
    QCOMPARE(list.size(), 1);
    const QList<DrawingItem>& items = list.first().drawing_items;
    QCOMPARE(items.size(), 2);
    // Both graphics are folded exactly once.
    for (const DrawingItem& item : items) {
        COMPARE_POINT(item.shape_property.transforms.last().offset, QPointF(192, 0));
        COMPARE_SIZE(item.shape_property.rect.size(), QSizeF(96, 96));
    }
}

// Each row is one drawing; text is the alt text the reader gives its paragraph item, and lines are
// the strings the renderer lays out from the drawing's text boxes, one per painted line.
void TestWordFigureReader::paintedDrawingTexts_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");  // the text boxes' lines as painted

    // Every member below sits at the origin with a 1 inch extent and a rectangle preset.
    const QString placed = xfrm(QString(), 0, 0, kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"rect\"/>");
    // Wraps members in a group anchored at 2 by 1 inch whose child space equals its extent, so its
    // scale is 1 and only the members' text matters.
    const auto group = [&](const QString& members) {
        return anchoredDrawing(2 * kInch, kInch, graphic(kWpgUri, QStringLiteral(
                "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr>%1</wpg:grpSpPr>%2</wpg:wgp>")
                .arg(groupXfrm(0, 0, 2 * kInch, kInch, 0, 0, 2 * kInch, kInch), members)));
    };
    // The second description contains a line break; the expected alt text has a space in its place
    // and joins the two descriptions with a space.
    const QString two_pictures = picture(QStringLiteral("rIdPicture"), placed, QString::fromUtf8("左の写真"))
            + picture(QStringLiteral("rIdPicture"), placed, QString::fromUtf8("右の\n写真"));
    QTest::newRow("group of described pictures takes their descriptions")
            << group(two_pictures) << QString::fromUtf8("左の写真 右の 写真") << QStringList();
    // Adds a descr to the anchor's docPr, named "a"; the expected alt text is that description
    // alone, not the members'.
    QTest::newRow("group's own description wins")
            << group(two_pictures).replace(QLatin1String("name=\"a\""), QString::fromUtf8("name=\"a\" descr=\"二枚の写真\""))
            << QString::fromUtf8("二枚の写真") << QStringList();
    // The box's words and the picture's description follow member order in the alt text, and only
    // the shape paints a line.
    QTest::newRow("group of a shape with words and a described picture, in their order")
            << group(shape(placed, QString::fromUtf8("<wps:txbx><w:txbxContent><w:p><w:r><w:t>題</w:t></w:r></w:p>"
                                                     "</w:txbxContent></wps:txbx>"))
                     + picture(QStringLiteral("rIdPicture"), placed, QString::fromUtf8("写真")))
            << QString::fromUtf8("題 写真") << QStringList{QString::fromUtf8("題")};
    // Pictures without descriptions leave the alt text empty and paint nothing.
    QTest::newRow("group of pictures without descriptions has no text")
            << group(picture(QStringLiteral("rIdPicture"), placed) + picture(QStringLiteral("rIdPicture"), placed))
            << QString() << QStringList();

    // Pictures inside a text box, as Word writes them: inline drawings in its paragraphs.
    const auto inner = [&](const QString& docPr, const QString& cNvPr) {
        // A picture as Word writes it inside a text box: an inline drawing in a run. docPr
        // attributes are spliced in after its name "d", and cNvPr carries the picture's own
        // description. In the first row below, the third picture has both, and the expected text
        // shows the docPr descr is the one used.
        return QStringLiteral("<w:r>%1</w:r>").arg(
                inlineDrawing(kInch / 2, kInch / 2,
                              graphic(kPicUri, picture(QStringLiteral("rIdPicture"), placed, cNvPr)))
                        .replace(QLatin1String("name=\"d\""), QStringLiteral("name=\"d\" ") + docPr));
    };
    // An anchored 2 by 1 inch text box, marked txBox="1", holding content in its w:txbxContent.
    const auto box = [&](const QString& content) {
        return anchoredDrawing(2 * kInch, kInch, graphic(kWpsUri, QStringLiteral(
                "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr>%1</wps:spPr><wps:txbx><w:txbxContent>%2</w:txbxContent>"
                "</wps:txbx><wps:bodyPr/></wps:wsp>").arg(placed, content)));
    };
    // The paragraph of pictures paints as an empty line after "Hello"; the pictures' descriptions
    // reach only the alt text.
    QTest::newRow("text box with words and described pictures")
            << box(QStringLiteral("<w:p><w:r><w:t>Hello</w:t></w:r></w:p><w:p>%1%2%3</w:p>")
                           .arg(inner(QString::fromUtf8("descr=\"一枚目\""), QString()),
                                inner(QString(), QString::fromUtf8("二枚目")),
                                inner(QString::fromUtf8("descr=\"三枚目\""), QStringLiteral("image3.png"))))
            << QString::fromUtf8("Hello 一枚目 二枚目 三枚目")
            << QStringList{QStringLiteral("Hello"), QString()};
    // Pictures without descriptions add nothing to the alt text, but their paragraph still paints
    // an empty line.
    QTest::newRow("text box with pictures without descriptions keeps its words")
            << box(QStringLiteral("<w:p><w:r><w:t>Hello</w:t></w:r></w:p><w:p>%1</w:p>").arg(inner(QString(), QString())))
            << QStringLiteral("Hello") << QStringList{QStringLiteral("Hello"), QString()};
    // A group in a text box is read after it, as a drawing of its own.
    QTest::newRow("group of pictures inside a text box gives the box no text")
            << box(QStringLiteral("<w:p><w:r>%1</w:r></w:p>").arg(inlineDrawing(kInch, kInch / 2, graphic(kWpgUri, QStringLiteral(
                       "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr>%1</wpg:grpSpPr><wpg:grpSp><wpg:grpSpPr/>%2</wpg:grpSp>%3</wpg:wgp>")
                       .arg(groupXfrm(0, 0, kInch, kInch / 2, 0, 0, kInch, kInch / 2),
                            picture(QStringLiteral("rIdPicture"), placed, QString::fromUtf8("甲")),
                            picture(QStringLiteral("rIdPicture"), placed, QString::fromUtf8("乙")))))))
            << QString() << QStringList{QString()};
    // A break keeps the words apart in the text and starts a line in the picture.
    const QStringList two_lines{QStringLiteral("First"), QStringLiteral("Second")};
    // A w:br inside the run splits the painted text into two lines, while the alt text keeps the
    // words apart with a space.
    QTest::newRow("line break in a text box keeps its words apart")
            << box(QStringLiteral("<w:p><w:r><w:t>First</w:t><w:br/><w:t>Second</w:t></w:r></w:p>"))
            << QStringLiteral("First Second") << two_lines;
    // The break in a run of its own has the same effect as one inside the text's run.
    QTest::newRow("line break in a run of its own")
            << box(QStringLiteral("<w:p><w:r><w:t>First</w:t></w:r><w:r><w:br/></w:r><w:r><w:t>Second</w:t></w:r></w:p>"))
            << QStringLiteral("First Second") << two_lines;
    // A textWrapping break and, in the next row, w:cr both count as line breaks like a plain w:br.
    QTest::newRow("text wrapping break")
            << box(QStringLiteral("<w:p><w:r><w:t>First</w:t></w:r><w:r><w:br w:type=\"textWrapping\"/><w:t>Second</w:t>"
                                  "</w:r></w:p>"))
            << QStringLiteral("First Second") << two_lines;
    QTest::newRow("carriage return")
            << box(QStringLiteral("<w:p><w:r><w:t>First</w:t><w:cr/><w:t>Second</w:t></w:r></w:p>"))
            << QStringLiteral("First Second") << two_lines;
    // Each break starts a new line, so two in a row leave one empty line between the words.
    QTest::newRow("two line breaks leave an empty line between")
            << box(QStringLiteral("<w:p><w:r><w:t>First</w:t><w:br/><w:br/><w:t>Second</w:t></w:r></w:p>"))
            << QStringLiteral("First Second") << QStringList{QStringLiteral("First"), QString(), QStringLiteral("Second")};
    // A break ending a paragraph leaves an empty line before the next paragraph starts its own.
    QTest::newRow("line break at the end of a paragraph leaves an empty line")
            << box(QStringLiteral("<w:p><w:r><w:t>First</w:t><w:br/></w:r></w:p><w:p><w:r><w:t>Second</w:t></w:r></w:p>"))
            << QStringLiteral("First Second") << QStringList{QStringLiteral("First"), QString(), QStringLiteral("Second")};
    // An empty paragraph takes an empty line, as Word shows it; the text has no gap.
    const QString title = QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Title</w:t></w:r></w:p>");
    // Both paragraphs are centred; spaced is what painting the two with an empty paragraph between
    // them gives.
    const QString subtitle = QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>Subtitle</w:t></w:r></w:p>");
    const QStringList spaced{QStringLiteral("Title"), QString(), QStringLiteral("Subtitle")};
    QTest::newRow("empty paragraph between two leaves an empty line")
            << box(title + QStringLiteral("<w:p/>") + subtitle) << QStringLiteral("Title Subtitle") << spaced;
    // A paragraph with only properties, including a run size, still counts as empty and paints one
    // empty line.
    QTest::newRow("empty paragraph with only its properties")
            << box(title + QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:pPr></w:p>")
                   + subtitle)
            << QStringLiteral("Title Subtitle") << spaced;
    // Runs holding only properties or an empty preserved w:t give no text, so this paragraph is
    // painted empty too.
    QTest::newRow("paragraph whose runs hold no text")
            << box(title + QStringLiteral("<w:p><w:r><w:rPr><w:b/></w:rPr></w:r><w:r><w:t xml:space=\"preserve\"></w:t></w:r></w:p>")
                   + subtitle)
            << QStringLiteral("Title Subtitle") << spaced;
    // Empty paragraphs paint empty lines at the start and at the end as well, while the alt text
    // stays "Title Subtitle" without gaps.
    QTest::newRow("empty paragraph at the start of the box")
            << box(QStringLiteral("<w:p/>") + title + subtitle) << QStringLiteral("Title Subtitle")
            << QStringList{QString(), QStringLiteral("Title"), QStringLiteral("Subtitle")};
    QTest::newRow("empty paragraph at the end of the box")
            << box(title + subtitle + QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>"))
            << QStringLiteral("Title Subtitle") << QStringList{QStringLiteral("Title"), QStringLiteral("Subtitle"), QString()};
    // Each cell's paragraph paints as its own line, in row order, and the empty paragraph after
    // the table paints as the last, empty, line.
    QTest::newRow("table in a text box gives its words cell by cell")
            << box(QStringLiteral("<w:p><w:r><w:t>Prices</w:t></w:r></w:p><w:tbl><w:tblPr/><w:tblGrid/><w:tr>"
                                  "<w:tc><w:p><w:r><w:t>tea</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>3</w:t></w:r></w:p></w:tc>"
                                  "</w:tr><w:tr><w:tc><w:p><w:r><w:t>coffee</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>4</w:t>"
                                  "</w:r></w:p></w:tc></w:tr></w:tbl><w:p/>"))
            << QStringLiteral("Prices tea 3 coffee 4")
            << QStringList{QStringLiteral("Prices"), QStringLiteral("tea"), QStringLiteral("3"), QStringLiteral("coffee"),
                           QStringLiteral("4"), QString()};
    // Only the Choice branch's inline picture is read, so its description appears once and the
    // Fallback's w:pict adds nothing; the paragraph paints empty.
    QTest::newRow("picture in alternate content inside a text box is described once")
            << box(QStringLiteral("<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">%1</mc:Choice>"
                                  "<mc:Fallback><w:pict/></mc:Fallback></mc:AlternateContent></w:r></w:p>")
                           .arg(inlineDrawing(kInch / 2, kInch / 2,
                                              graphic(kPicUri, picture(QStringLiteral("rIdPicture"), placed)))
                                        .replace(QLatin1String("name=\"d\""), QString::fromUtf8("name=\"d\" descr=\"図\""))))
            << QString::fromUtf8("図") << QStringList{QString()};
}

// Every row's drawing has several objects or a text box, so isPlainPicture has to be false for all
// of them.
void TestWordFigureReader::paintedDrawingTexts()
{
    QFETCH(QString, drawing);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    Package package;
    const QList<ParagraphItem> list = parse(package.reader, drawing);
    QCOMPARE(list.size(), 1);
    QVERIFY(!WordFigureReader::isPlainPicture(list.first()));
    QCOMPARE(list.first().image_property.alt_text, text);

    // The lines the renderer lays the boxes' words out in.
    QImage scratch(400, 400, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    // The converter's private part is built with a null argument and used only for
    // layoutShapeText.
    Drawing2ImageConverter::Private renderer(nullptr);
    QStringList painted;
    for (const DrawingItem& item : list.first().drawing_items) {
        // Lines of all items are collected in item order, so a group's boxes contribute in member
        // order.
        for (const Drawing2ImageConverter::Private::RenderTextItem& line : renderer.layoutShapeText(item, painter))
            painted << line.text;
    }
    QCOMPARE(painted, lines);
}

// Each drawing below holds nothing the reader places in a paragraph: a chart whose id rId9 has no
// relationship, a diagram without a data id, an empty w:drawing and a canvas with only its
// background and frame. Each gives an empty list.
void TestWordFigureReader::nothingDrawable()
{
    Package package;
    const QString chart = graphic("http://schemas.openxmlformats.org/drawingml/2006/chart",
                                  QStringLiteral("<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId9\"/>"));
    QVERIFY(parse(package.reader, inlineDrawing(kInch, kInch, chart)).isEmpty());
    const QString diagram = graphic("http://schemas.openxmlformats.org/drawingml/2006/diagram",
                                    QStringLiteral("<dgm:relIds xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"/>"));
    QVERIFY(parse(package.reader, anchoredDrawing(kInch, kInch, diagram)).isEmpty());
    QVERIFY(parse(package.reader, QStringLiteral("<w:drawing/>")).isEmpty());
    // A canvas holding only its background and frame.
    QVERIFY(parse(package.reader, inlineDrawing(kInch, kInch, graphic(kWpcUri, QStringLiteral("<wpc:wpc><wpc:bg/><wpc:whole/></wpc:wpc>")))).isEmpty());
}

namespace {

// graphicData uri for charts, shared by chart and chartFrame.
const char* kChartUri = "http://schemas.openxmlformats.org/drawingml/2006/chart";

// A chart graphic referring to its part through relationship id id.
QString chart(const QString& id)
{
    return graphic(kChartUri, QStringLiteral("<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                                             "r:id=\"%1\"/>").arg(id));
}

// A chart as a member of a group or a canvas.
QString chartFrame(const QString& prefix, const QString& name)
{
    // %3 appears twice, so the frame is kInch square; %1 is the group's or canvas's prefix and %2
    // the cNvPr name the chart is then recorded under.
    return QStringLiteral("<%1:graphicFrame><%1:cNvPr id=\"5\" name=\"%2\"/><%1:cNvFrPr/><%1:xfrm><a:off x=\"0\" y=\"0\"/>"
                          "<a:ext cx=\"%3\" cy=\"%3\"/></%1:xfrm>%4</%1:graphicFrame>")
            .arg(prefix, name).arg(kInch).arg(chart(QStringLiteral("rIdChart")));
}

}

// Each row leaves exactly one graphic out. drawn says whether parse still gives a paragraph item,
// which happens when the chart shares its drawing with something drawable; name is the docPr or
// frame name; text is the chart's title or the diagram's words; description is the drawing's
// descr.
void TestWordFigureReader::leftOutGraphics_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("isChart");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("description");

    const QString placed = xfrm(QString(), 0, 0, kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"rect\"/>");
    // Alone in its drawing the chart gives no item, but it is recorded under docPr's name "d" with
    // the title read from chart1.xml.
    QTest::newRow("chart with its title") << inlineDrawing(kInch, kInch, chart("rIdChart")) << false << true << "d"
                                          << QString::fromUtf8("売上") << QString();
    // The descr holds a character reference for a line feed; the expected description has a space
    // in its place, while the text is still the chart's title.
    QTest::newRow("chart alone keeps the drawing's description")
            << inlineDrawing(kInch, kInch, chart("rIdChart")).replace(QLatin1String("name=\"d\""),
                                                                     QString::fromUtf8("name=\"d\" descr=\"売上の&#10;グラフ\""))
            << false << true << "d" << QString::fromUtf8("売上") << QString::fromUtf8("売上の グラフ");
    // The chartex graphic resolves rIdChartEx, and its text is "Box" from the newer chart part.
    QTest::newRow("newer chart in a plain drawing")
            << inlineDrawing(kInch, kInch, graphic("http://schemas.microsoft.com/office/drawing/2014/chartex",
                                                   QStringLiteral("<cx:chart xmlns:cx=\"http://schemas.microsoft.com/office/"
                                                                  "drawing/2014/chartex\" r:id=\"rIdChartEx\"/>")))
            << false << true << "d" << "Box" << QString();
    // Only r:dm has a relationship in the package; the layout, style and colour ids resolve to
    // nothing, and the text comes from the data part's words. This graphic is not a chart.
    QTest::newRow("diagram with its words in order")
            << anchoredDrawing(kInch, kInch, graphic("http://schemas.openxmlformats.org/drawingml/2006/diagram", QStringLiteral(
                       "<dgm:relIds xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" r:dm=\"rIdData\" "
                       "r:lo=\"rIdLayout\" r:qs=\"rIdStyle\" r:cs=\"rIdColors\"/>")))
            << false << false << "a" << "top / middle / bottom" << QString();
    // The group also holds a shape, so the drawing gives an item; the chart goes by its frame's
    // cNvPr name.
    QTest::newRow("chart in a group goes by its frame's name")
            << anchoredDrawing(2 * kInch, kInch, graphic(kWpgUri, QStringLiteral(
                       "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr>%1</wpg:grpSpPr>%2%3</wpg:wgp>")
                       .arg(groupXfrm(0, 0, 2 * kInch, kInch, 0, 0, 2 * kInch, kInch), shape(placed),
                            chartFrame(QStringLiteral("wpg"), QStringLiteral("Chart 5")))))
            << true << true << "Chart 5" << QString::fromUtf8("売上") << QString();
    QTest::newRow("chart in a canvas")
            << inlineDrawing(2 * kInch, kInch, graphic(kWpcUri, QStringLiteral("<wpc:wpc><wpc:bg/><wpc:whole/>%1%2</wpc:wpc>")
                                                       .arg(shape(placed), chartFrame(QStringLiteral("wpc"), QStringLiteral("Chart 6")))))
            << true << true << "Chart 6" << QString::fromUtf8("売上") << QString();
    // The chart sits in an inline drawing inside the box's paragraph, renamed "Chart 8"; the box
    // itself is drawn.
    QTest::newRow("chart inside a text box")
            << anchoredDrawing(2 * kInch, kInch, graphic(kWpsUri, QStringLiteral(
                       "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr>%1</wps:spPr><wps:txbx><w:txbxContent><w:p><w:r>%2</w:r>"
                       "</w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>")
                       .arg(placed, inlineDrawing(kInch, kInch, chart("rIdChart"))
                                            .replace(QLatin1String("name=\"d\""), QStringLiteral("name=\"Chart 8\"")))))
            << true << true << "Chart 8" << QString::fromUtf8("売上") << QString();
    // An empty docPr name falls back to the chart part's path relative to the word folder.
    QTest::newRow("chart without a name goes by its part")
            << inlineDrawing(kInch, kInch, chart("rIdChart")).replace(QLatin1String("name=\"d\""), QStringLiteral("name=\"\""))
            << false << true << "charts/chart1.xml" << QString::fromUtf8("売上") << QString();
    // rIdNone has no relationship, so the chart is recorded under "d" with no text.
    QTest::newRow("chart whose part is missing")
            << inlineDrawing(kInch, kInch, chart("rIdNone")) << false << true << "d" << QString() << QString();
}

// Parses the row's drawing with a fresh Package, checks whether an item came back, then checks the
// one recorded graphic's kind, name, text and description.
void TestWordFigureReader::leftOutGraphics()
{
    QFETCH(QString, drawing);
    QFETCH(bool, drawn);
    QFETCH(bool, isChart);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, description);
    Package package;
    QCOMPARE(parse(package.reader, drawing).size(), drawn ? 1 : 0);
    // takeLeftOutGraphics hands over what parse recorded and clears it, as the final check shows.
    const QList<WordFigureReader::LeftOutGraphic> graphics = package.reader.takeLeftOutGraphics();
    QCOMPARE(graphics.size(), 1);
    const WordFigureReader::LeftOutGraphic& graphic = graphics.first();
    QCOMPARE(graphic.kind == WordFigureReader::LeftOutGraphic::Kind::Chart, isChart);
    QCOMPARE(graphic.name, name);
    QCOMPARE(graphic.text, text);
    QCOMPARE(graphic.description, description);
    // Taken once.
    QVERIFY(package.reader.takeLeftOutGraphics().isEmpty());
}

// told lists the names of the box's pictures recorded as left out, in order; text is the alt text
// the box's paragraph item gets.
void TestWordFigureReader::textBoxPictures_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("told");  // the pictures recorded as left out, by name
    QTest::addColumn<QString>("text");

    const QString placed = xfrm(QString(), 0, 0, kInch / 2, kInch / 2) + QStringLiteral("<a:prstGeom prst=\"rect\"/>");
    // picture with no description writes name="p" descr=""; the second replace swaps that for the
    // given cNvPr attributes, and the first swaps docPr's name="d" for docPr.
    const auto inner = [&](const QString& docPr, const QString& cNvPr) {
        return inlineDrawing(kInch / 2, kInch / 2, graphic(kPicUri, picture(QStringLiteral("rIdPicture"), placed)))
                .replace(QLatin1String("name=\"d\""), docPr)
                .replace(QLatin1String("name=\"p\" descr=\"\""), cNvPr);
    };
    // Puts the picture's run between two one-line paragraphs, so its effect on the box's text can
    // be seen.
    const auto around = [](const QString& run) {
        return QStringLiteral("<w:p><w:r><w:t>The image is below.</w:t></w:r></w:p><w:p><w:r>%1</w:r></w:p>"
                              "<w:p><w:r><w:t>The image is above.</w:t></w:r></w:p>").arg(run);
    };
    // The picture is recorded under "Picture 2"; with no description the text holds only the two
    // paragraphs.
    QTest::newRow("picture without a description is told")
            << around(inner(QStringLiteral("name=\"Picture 2\""), QStringLiteral("name=\"Picture 2\" descr=\"\"")))
            << QStringList{"Picture 2"} << "The image is below. The image is above.";
    // The docPr descr is appended to the box's text after its paragraphs, and the picture is still
    // recorded.
    QTest::newRow("described picture is told, its description kept")
            << around(inner(QString::fromUtf8("name=\"Picture 2\" descr=\"赤い四角\""),
                            QStringLiteral("name=\"Picture 2\" descr=\"\"")))
            << QStringList{"Picture 2"} << QString::fromUtf8("The image is below. The image is above. 赤い四角");
    // With neither name, the picture is named after its file, image1.png.
    QTest::newRow("picture without any name goes by its file")
            << around(inner(QStringLiteral("name=\"\""), QStringLiteral("name=\"\" descr=\"\"")))
            << QStringList{"image1.png"} << "The image is below. The image is above.";
    // A VML image goes by its imagedata's o:title.
    QTest::newRow("VML picture goes by its title")
            << around(QStringLiteral("<w:pict><v:shape id=\"i1\" type=\"#_x0000_t75\" style=\"width:36pt;height:36pt\">"
                                     "<v:imagedata r:id=\"rIdPicture\" o:title=\"old photo\"/></v:shape></w:pict>"))
            << QStringList{"old photo"} << "The image is below. The image is above.";
    // The group's two images are recorded outer first, then nested; the inner shape's alt "a dog"
    // is appended to the text.
    QTest::newRow("VML pictures in a group are told in order")
            << around(QStringLiteral("<w:pict><v:group id=\"g1\" style=\"width:72pt;height:36pt\" coordsize=\"2,1\">"
                                     "<v:shape id=\"i1\" style=\"left:0;top:0;width:1;height:1\"><v:imagedata r:id=\"rIdPicture\" "
                                     "o:title=\"left\"/></v:shape><v:group id=\"g2\" style=\"left:1;top:0;width:1;height:1\">"
                                     "<v:shape id=\"i2\" style=\"width:1;height:1\" alt=\"a dog\"><v:imagedata r:id=\"rIdPicture\" "
                                     "o:title=\"right\"/></v:shape></v:group></v:group></w:pict>"))
            << QStringList{"left", "right"} << "The image is below. The image is above. a dog";
    // Only the Choice is read, so Picture 3 is recorded once and the Fallback's VML image with an
    // empty title adds no second entry.
    QTest::newRow("picture in alternate content is told once")
            << around(QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"wps\">%1</mc:Choice><mc:Fallback>"
                                     "<w:pict><v:shape id=\"i1\"><v:imagedata r:id=\"rIdPicture\" o:title=\"\"/></v:shape>"
                                     "</w:pict></mc:Fallback></mc:AlternateContent>")
                              .arg(inner(QStringLiteral("name=\"Picture 3\""), QStringLiteral("name=\"Picture 3\" descr=\"\""))))
            << QStringList{"Picture 3"} << "The image is below. The image is above.";
    // The expected text keeps the emoji character joined to "Cat:" with no space, as runs of one
    // paragraph join directly, and no picture is recorded.
    QTest::newRow("emoji in a text box keeps its character")
            << QString::fromUtf8("<w:p><w:r><w:t>Cat:</w:t></w:r><w:r><mc:AlternateContent "
                                 "xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/wordml/symex\">"
                                 "<mc:Choice Requires=\"w16se\"><w16se:symEx w16se:font=\"Segoe UI Emoji\" "
                                 "w16se:char=\"1F431\"/></mc:Choice><mc:Fallback><w:t>🐱</w:t></mc:Fallback>"
                                 "</mc:AlternateContent></w:r></w:p>")
            << QStringList() << QString::fromUtf8("Cat:🐱");
}

// The content goes into a 2 by 1 inch text box. Messages from messageReported must stay empty,
// since box pictures are recorded for takeLeftOutGraphics instead.
void TestWordFigureReader::textBoxPictures()
{
    QFETCH(QString, content);
    QFETCH(QStringList, told);
    QFETCH(QString, text);
    Package package;
    QStringList reports;
    connect(&package.reader, &WordFigureReader::messageReported,
            [&](Document::ReportLevel, const QString& message) { reports.append(message); });
    const QString wsp = QStringLiteral("<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr>%1<a:prstGeom prst=\"rect\"/></wps:spPr>"
                                       "<wps:txbx><w:txbxContent>%2</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp>")
            .arg(xfrm(QString(), 0, 0, 2 * kInch, kInch), content);
    const QList<ParagraphItem> list = parse(package.reader, anchoredDrawing(2 * kInch, kInch, graphic(kWpsUri, wsp)));
    QCOMPARE(list.size(), 1);
    // The box's text plus any picture descriptions, as given by the row.
    QCOMPARE(list.first().image_property.alt_text, text);
    // Told by the Word reader, which knows their paragraph.
    QStringList names;
    // Every recorded graphic has to be a box picture; the names are gathered in order for the
    // comparison below.
    for (const WordFigureReader::LeftOutGraphic& graphic : package.reader.takeLeftOutGraphics()) {
        QVERIFY(graphic.kind == WordFigureReader::LeftOutGraphic::Kind::BoxPicture);
        names << graphic.name;
    }
    QCOMPARE(names, told);
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(QLatin1Char('\n'))));
}

// A picture whose description starts with the lowercase marker "movie::" followed by an mp4 or mp3
// name becomes a Media item, with the text after the marker as its source; another case, another
// extension or the marker later in the text leave a plain picture without a source.
void TestWordFigureReader::mediaDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("media");
    QTest::addColumn<QString>("source");

    QTest::newRow("video") << "movie::clip.mp4" << true << "clip.mp4";
    QTest::newRow("audio") << "movie::sound.mp3" << true << "sound.mp3";
    QTest::newRow("marker in other case") << "Movie::clip.mp4" << false << "";
    QTest::newRow("unsupported video") << "movie::clip.mkv" << false << "";
    QTest::newRow("marker not at the start") << "see movie::clip.mp4" << false << "";
    QTest::newRow("plain description") << "A cat" << false << "";
}

// Builds a one-inch picture with the row's description and checks the kind and media source of the
// single item.
void TestWordFigureReader::mediaDescription()
{
    QFETCH(QString, description);
    QFETCH(bool, media);
    QFETCH(QString, source);

    Package package;
    const QString pic = picture(QStringLiteral("rIdPicture"), xfrm(QString(), 0, 0, kInch, kInch), description);
    const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(kInch, kInch, graphic(kPicUri, pic)));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().drawing_items.size(), 1);
    const DrawingItem& item = list.first().drawing_items.first();
    QCOMPARE(item.type, media ? DrawingItemType::Media : DrawingItemType::Picture);
    QCOMPARE(item.media_source, source);
}

// html is the embeddedHtml of the web video extension; source is the iframe src the reader keeps.
// Only http and https addresses are kept; file, javascript and relative addresses, a missing src,
// markup that is not well-formed and markup with a DOCTYPE all leave the source empty.
void TestWordFigureReader::onlineVideo_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("source");

    QTest::newRow("https player") << "<iframe src=\"https://www.example.com/embed/x\" width=\"480\"></iframe>"
                                  << "https://www.example.com/embed/x";
    QTest::newRow("http player") << "<iframe src=\"http://example.com/v\"/>" << "http://example.com/v";
    QTest::newRow("local file") << "<iframe src=\"file:///etc/passwd\"/>" << "";
    QTest::newRow("script address") << "<iframe src=\"javascript:alert(1)\"/>" << "";
    QTest::newRow("relative address") << "<iframe src=\"../../secret.mp4\"/>" << "";
    QTest::newRow("no address") << "<iframe width=\"480\"/>" << "";
    QTest::newRow("not well-formed") << "<iframe src=\"https://example.com/v\">" << "";
    QTest::newRow("entity declarations")
            << "<!DOCTYPE x [<!ENTITY a \"https://example.com/v\">]><iframe src=\"&a;\"/>" << "";
}

// The html is escaped into the attribute, so the reader receives it as text it then parses itself.
void TestWordFigureReader::onlineVideo()
{
    QFETCH(QString, html);
    QFETCH(QString, source);

    Package package;
    const QString video = QStringLiteral("<a:extLst><a:ext uri=\"{C809E66F-F1BF-436E-b5F7-EEA9579F0CBA}\">"
                                         "<wp15:webVideoPr xmlns:wp15=\"http://schemas.microsoft.com/office/word/2012/wordprocessingDrawing\" "
                                         "embeddedHtml=\"%1\" h=\"270\" w=\"480\"/></a:ext></a:extLst>")
            .arg(html.toHtmlEscaped());
    const QString pic = picture(QStringLiteral("rIdPicture"), xfrm(QString(), 0, 0, kInch, kInch), QString(), video);
    const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(kInch, kInch, graphic(kPicUri, pic)));
    QCOMPARE(list.size(), 1);
    const DrawingItem& item = list.first().drawing_items.first();
    // The item stays a Picture with its file whatever the html holds; only media_source changes.
    QCOMPARE(item.type, DrawingItemType::Picture);
    QCOMPARE(item.media_source, source);
    QVERIFY(!item.picture.path.isEmpty());
}

// pathOf parses a one-inch picture referring to id and returns its file path, or "no item" when
// the drawing gives no item.
void TestWordFigureReader::pictureTargets()
{
    Package package;
    QSignalSpy reports(&package.reader, &WordFigureReader::messageReported);
    const auto pathOf = [&](const QString& id) {
        const QString pic = picture(id, xfrm(QString(), 0, 0, kInch, kInch));
        const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(kInch, kInch, graphic(kPicUri, pic)));
        return list.size() == 1 ? list.first().drawing_items.first().picture.path : QStringLiteral("no item");
    };

    // A part stored under another extension than its content type takes that one.
    const QString renamed = pathOf(QStringLiteral("rIdRenamed"));
    // The part declared image/png through its Override is found under a .png name.
    QVERIFY2(renamed.endsWith(QLatin1String("word/media/image2.png")), qPrintable(renamed));
    QVERIFY(QFile::exists(renamed));
    // The .tmp file no longer exists, so the part now lives only under its new name, and nothing
    // is reported.
    QVERIFY(!QFile::exists(package.path(QStringLiteral("word/media/image2.tmp"))));
    QCOMPARE(reports.count(), 0);

    // The picture item stays (its place in the drawing), without a file;
    // one whose target leads out of the package is told, where its
    // relationship's own line does not say a picture is lost.
    QCOMPARE(pathOf(QStringLiteral("rIdUnknown")), QString());
    // An id without any relationship gives an empty path and no message from the figure reader.
    QCOMPARE(reports.count(), 0);
    QCOMPARE(pathOf(QStringLiteral("rIdEscaping")), QString());
    // A target outside the package gives one message naming the picture by its docPr name "d" and
    // the target as written.
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.takeFirst().at(1).toString(),
             QStringLiteral("The picture \"d\" is left out of the book: its file ../../outside.png lies outside the "
                            "package, and nothing outside it is read."));

    // A linked picture is never read from disk; the user is told.
    QCOMPARE(pathOf(QStringLiteral("rIdLinked")), QString());
    // The external link is not read, and its one message is a warning naming the link's target.
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.first().at(0).value<Document::ReportLevel>(), Document::ReportLevel::Warning);
    QVERIFY(reports.first().at(1).toString().contains(QLatin1String("file:///etc/hostname")));
    reports.clear();
    // A blip with only r:link and no r:embed still gives one item, without a file and with one
    // message.
    const QString only_linked = QStringLiteral("<pic:pic><pic:blipFill><a:blip r:link=\"rIdLinked\"/></pic:blipFill>"
                                               "<pic:spPr>%1</pic:spPr></pic:pic>").arg(xfrm(QString(), 0, 0, kInch, kInch));
    QList<ParagraphItem> linked = parse(package.reader, inlineDrawing(kInch, kInch, graphic(kPicUri, only_linked)));
    QCOMPARE(linked.size(), 1);
    QVERIFY(linked.first().drawing_items.first().picture.path.isEmpty());
    QCOMPARE(reports.count(), 1);

    // Without relationships there is no picture file.
    WordFigureReader bare;
    // The bare reader has no relationships reader, so rIdPicture cannot resolve; the item keeps
    // its place with an empty path.
    const QString pic = picture(QStringLiteral("rIdPicture"), xfrm(QString(), 0, 0, kInch, kInch));
    const QList<ParagraphItem> list = parse(bare, inlineDrawing(kInch, kInch, graphic(kPicUri, pic)));
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first().drawing_items.first().picture.path.isEmpty());
}

// maxDrawingPixels bounds a drawing's width and height; a larger drawing is scaled down as a
// whole, with one warning.
void TestWordFigureReader::oversizedDrawingIsScaledDown()
{
    Package package;
    QSignalSpy reports(&package.reader, &WordFigureReader::messageReported);

    // 2,000,000,000 EMU is about 420,000 pixels.
    const int huge = 2000000000;
    // The shape's outline width is huge / 1000 = 2,000,000 EMU.
    const QString wsp = shape(xfrm(QString(), huge / 2, 0, huge / 2, huge / 4)
                              + QStringLiteral("<a:ln w=\"%1\"/>").arg(huge / 1000));
    // The drawing is about 419,947 by 209,974 pixels; bringing its width to 10000 multiplies
    // everything by about 0.0238, so the height becomes 5000, the shape's offset 5000, its extent
    // 5000 by 2500, its center half that, and the outline's 2,000,000 EMU, about 420 pixels,
    // becomes 10.
    QList<ParagraphItem> list = parse(package.reader, inlineDrawing(huge, huge / 2, graphic(kWpsUri, wsp)));
    QCOMPARE(list.size(), 1);
    const ParagraphItem& item = list.first();
    COMPARE_SIZE(item.drawing_size, QSizeF(10000, 5000));
    const ShapeProperty& property = item.drawing_items.first().shape_property;
    COMPARE_SIZE(property.rect.size(), QSizeF(5000, 2500));
    COMPARE_SIZE(property.size, QSizeF(5000, 2500));
    COMPARE_POINT(property.transforms.first().offset, QPointF(5000, 0));
    COMPARE_POINT(property.transforms.first().center, QPointF(2500, 1250));
    QVERIFY(qAbs(property.line_property.width - 10.0) < 1e-6);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.first().at(0).value<Document::ReportLevel>(), Document::ReportLevel::Warning);

    // An object far larger than its drawing is limited too.
    reports.clear();
    // The drawing is one inch, but the shape inside it is huge wide; its rect is still limited,
    // with one message.
    list = parse(package.reader, inlineDrawing(kInch, kInch,
                                               graphic(kWpsUri, shape(xfrm(QString(), 0, 0, huge, kInch)))));
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first().drawing_items.first().shape_property.rect.width() <= WordFigureReader::maxDrawingPixels);
    QCOMPARE(reports.count(), 1);

    // A drawing at the limit is left alone and nothing is said.
    reports.clear();
    // limit EMU is exactly maxDrawingPixels pixels at 4762.5 EMU per pixel, and the expected 10000
    // by 10000 shows the drawing keeps that size, with nothing reported.
    const int limit = int(WordFigureReader::maxDrawingPixels * 4762.5);
    list = parse(package.reader, inlineDrawing(limit, limit, graphic(kWpsUri, shape(xfrm(QString(), 0, 0, limit, limit)))));
    COMPARE_SIZE(list.first().drawing_size, QSizeF(10000, 10000));
    QCOMPARE(reports.count(), 0);
}

// default_width is the outline width a shape gets with no a:ln of its own: one_pt for most presets
// and half of it for lines, arcs, connectors and custom geometry. Unknown or missing preset names
// read as rect.
void TestWordFigureReader::shapeTypes_data()
{
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<DrawingFigure::ShapeType>("type");
    QTest::addColumn<double>("default_width");

    const double one_pt = 72.0 / 28.0;
    QTest::newRow("rect") << "<a:prstGeom prst=\"rect\"/>" << ShapeType::rect << one_pt;
    QTest::newRow("unknown name is a rectangle") << "<a:prstGeom prst=\"foo\"/>" << ShapeType::rect << one_pt;
    QTest::newRow("no name is a rectangle") << "<a:prstGeom/>" << ShapeType::rect << one_pt;
    QTest::newRow("last preset") << "<a:prstGeom prst=\"chartPlus\"/>" << ShapeType::chartPlus << one_pt;
    QTest::newRow("flowchart") << "<a:prstGeom prst=\"flowChartDecision\"/>" << ShapeType::flowChartDecision << one_pt;
    QTest::newRow("connector draws thin") << "<a:prstGeom prst=\"straightConnector1\"/>"
                                          << ShapeType::straightConnector1 << one_pt / 2;
    QTest::newRow("line draws thin") << "<a:prstGeom prst=\"line\"/>" << ShapeType::line << one_pt / 2;
    QTest::newRow("arc draws thin") << "<a:prstGeom prst=\"arc\"/>" << ShapeType::arc << one_pt / 2;
    QTest::newRow("callout after the connectors") << "<a:prstGeom prst=\"callout1\"/>" << ShapeType::callout1 << one_pt;
    QTest::newRow("custom geometry draws thin") << "<a:custGeom><a:pathLst/></a:custGeom>"
                                                << ShapeType::customGeometry << one_pt / 2;
}

// Reads a one-inch shape with the row's geometry; the tolerance is tight because both sides come
// from the same division.
void TestWordFigureReader::shapeTypes()
{
    QFETCH(QString, geometry);
    QFETCH(DrawingFigure::ShapeType, type);
    QFETCH(double, default_width);

    Package package;
    const ShapeProperty property = shapeProperty(package.reader, xfrm(QString(), 0, 0, kInch, kInch) + geometry);
    QCOMPARE(property.shape_type, type);
    QVERIFY(qAbs(property.line_property.width - default_width) < 1e-9);
}

// 1828800 EMU is 2 inch, 384 pixels; the offset of (1, 2) inch is (192, 384) and the center half
// the extent. With no rot attribute the rotation is still marked set, at 0, and no scale is
// applied.
void TestWordFigureReader::transform()
{
    Package package;
    ShapeProperty property = shapeProperty(package.reader, xfrm(QString(), kInch, 2 * kInch, 1828800, 914400));
    COMPARE_SIZE(property.size, QSizeF(384, 192));
    QCOMPARE(property.rect, QRectF(0, 0, 384, 192));
    QCOMPARE(property.transforms.size(), 1);
    ShapeTransform t = property.transforms.first();
    COMPARE_POINT(t.offset, QPointF(192, 384));
    COMPARE_POINT(t.center, QPointF(192, 96));
    QCOMPARE(t.scale_x, 1.0);
    QCOMPARE(t.scale_y, 1.0);
    QVERIFY(t.rotation.is_set);
    QCOMPARE(t.rotation.value, 0.0);
    QVERIFY(!t.flip_h);

    // flipH and flipV accept "1" and "true" as true and "0" and "false" as false.
    const QList<QPair<QString, bool>> flips = {{"1", true}, {"true", true}, {"0", false}, {"false", false}};
    for (const auto& flip : flips) {
        property = shapeProperty(package.reader,
                                 xfrm(QStringLiteral(" flipH=\"%1\" flipV=\"%1\"").arg(flip.first), 0, 0, kInch, kInch));
        QCOMPARE(property.transforms.first().flip_h, flip.second);
        QCOMPARE(property.transforms.first().flip_v, flip.second);
    }

    // rot is in 60000ths of a degree, so -2700000 gives -45.
    property = shapeProperty(package.reader, xfrm(QStringLiteral(" rot=\"-2700000\""), 0, 0, kInch, kInch));
    QCOMPARE(property.transforms.first().rotation.value, -45.0);

    // A shape without xfrm has no transform and an empty rectangle.
    property = shapeProperty(package.reader, QStringLiteral("<a:prstGeom prst=\"rect\"/>"));
    // Without xfrm nothing positions or sizes the shape.
    QVERIFY(property.transforms.isEmpty());
    QCOMPARE(property.rect, QRectF(0, 0, 0, 0));

    // An extent that is not a number counts as 0.
    const QList<ParagraphItem> list = parse(package.reader, QStringLiteral(
            "<w:drawing><wp:inline><wp:extent cx=\"abc\" cy=\"914400\"/>%1</wp:inline></w:drawing>")
            .arg(graphic(kWpsUri, shape(xfrm(QString(), 0, 0, kInch, kInch)))));
    // cx "abc" reads as 0 while cy 914400 gives 192, so the drawing is 0 by 192.
    QCOMPARE(list.size(), 1);
    COMPARE_SIZE(list.first().drawing_size, QSizeF(0, 192));
}

// w 12700 EMU is 12700 / 4762.5, about 2.67 pixels. The expected codes: cap rnd 0, sq 1, flat 2;
// join round 0, bevel 1, miter 2; dash sysDashDotDot 10. The oval head and the arrow tail are
// read, and the solid fill gives the line colour.
void TestWordFigureReader::lineProperty()
{
    Package package;
    ShapeProperty property = shapeProperty(package.reader, QStringLiteral(
            "<a:prstGeom prst=\"rect\"/><a:ln w=\"12700\" cap=\"rnd\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>"
            "<a:prstDash val=\"sysDashDotDot\"/><a:round/><a:headEnd type=\"oval\"/><a:tailEnd type=\"arrow\" w=\"lg\"/></a:ln>"));
    LineProperty line = property.line_property;
    QVERIFY(qAbs(line.width - 12700 / 4762.5) < 1e-9);
    QCOMPARE(line.cap, 0);
    QCOMPARE(line.join, 0);
    QCOMPARE(line.dash, 10);
    QCOMPARE(line.head_end, LineEndType::oval);
    QCOMPARE(line.tail_end, LineEndType::arrow);
    QCOMPARE(line.color.color, QColor(0, 255, 0));
    QVERIFY(!line.no_line);

    // w="0" falls back to the rectangle's default width of 72/28; an unknown tailEnd type reads as
    // none, and with no fill the colour stays invalid.
    property = shapeProperty(package.reader, QStringLiteral(
            "<a:ln w=\"0\" cap=\"sq\"><a:prstDash val=\"dashDotDot\"/><a:bevel/><a:tailEnd type=\"bogus\"/></a:ln>"));
    line = property.line_property;
    QVERIFY(qAbs(line.width - 72.0 / 28.0) < 1e-9);
    QCOMPARE(line.cap, 1);
    QCOMPARE(line.join, 1);
    QCOMPARE(line.dash, 0);
    QCOMPARE(line.tail_end, LineEndType::none);
    QVERIFY(!line.color.color.isValid());

    // A flat cap and a miter join, whatever the miter limit.
    property = shapeProperty(package.reader, QStringLiteral("<a:ln cap=\"flat\"><a:miter lim=\"800000\"/></a:ln>"));
    QCOMPARE(property.line_property.cap, 2);
    QCOMPARE(property.line_property.join, 2);
}

// itemOf parses a one-inch shape with the given a:ln and the style above, or returns a default
// item when nothing came back.
void TestWordFigureReader::lineWithoutOutline()
{
    Package package;
    const QString style = QStringLiteral("<wps:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\"/></a:lnRef>"
                                         "<a:fillRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:fillRef>"
                                         "<a:effectRef idx=\"0\"/><a:fontRef idx=\"minor\"/></wps:style>");
    const auto itemOf = [&](const QString& ln) {
        const QString wsp = shape(xfrm(QString(), 0, 0, kInch, kInch) + ln, style);
        const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(kInch, kInch, graphic(kWpsUri, wsp)));
        return list.isEmpty() ? DrawingItem() : list.first().drawing_items.first();
    };

    // The style still gives its line colour; the outline says not to stroke.
    DrawingItem item = itemOf(QStringLiteral("<a:ln><a:noFill/></a:ln>"));
    // noFill in a:ln sets no_line, though the style still supplies a line colour.
    QVERIFY(item.shape_property.line_property.no_line);
    QVERIFY(item.shape_style.line_color.color.isValid());

    item = itemOf(QStringLiteral("<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>"));
    // An outline with a fill, or no a:ln at all, leaves no_line false.
    QVERIFY(!item.shape_property.line_property.no_line);
    item = itemOf(QString());
    QVERIFY(!item.shape_property.line_property.no_line);
}

// lumMod 75000 is stored as 0.75 beside accent2's base colour ED7D31, not applied to it.
void TestWordFigureReader::fills()
{
    Package package;
    ShapeProperty property = shapeProperty(package.reader, QStringLiteral(
            "<a:solidFill><a:schemeClr val=\"accent2\"><a:lumMod val=\"75000\"/></a:schemeClr></a:solidFill>"));
    QCOMPARE(property.fill_style.fill_type, FillType::Solid);
    QCOMPARE(property.fill_style.color.color, QColor(0xED, 0x7D, 0x31));
    QCOMPARE(property.fill_style.color.lum_mod, 0.75);

    property = shapeProperty(package.reader, QStringLiteral("<a:noFill/>"));
    QCOMPARE(property.fill_style.fill_type, FillType::NoFill);

    // A stop at pos 100000 is at position 1.0, lin ang 5400000 is 90 degrees, and rotWithShape="0"
    // turns rotate_with_shape off.
    property = shapeProperty(package.reader, QStringLiteral(
            "<a:gradFill rotWithShape=\"0\"><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs>"
            "<a:gs pos=\"100000\"><a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst><a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill>"));
    QCOMPARE(property.fill_style.fill_type, FillType::Gradient);
    QCOMPARE(property.fill_style.gradient_stops.size(), 2);
    QCOMPARE(property.fill_style.gradient_stops.at(1).position, 1.0);
    QCOMPARE(property.fill_style.gradient_stops.at(1).color.color, QColor(0, 0, 255));
    QCOMPARE(property.fill_style.angle, 90.0);
    QVERIFY(!property.fill_style.rotate_with_shape);

    // A path gradient has no angle.
    property = shapeProperty(package.reader, QStringLiteral(
            "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs></a:gsLst>"
            "<a:path path=\"circle\"/></a:gradFill>"));
    // rotate_with_shape is true when the attribute is absent.
    QCOMPARE(property.fill_style.angle, -1.0);
    QVERIFY(property.fill_style.rotate_with_shape);

    // Each gd formula "val X" gives X in written order, adj2 before adj1; the gd with an empty
    // formula is skipped.
    property = shapeProperty(package.reader, QStringLiteral(
            "<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj2\" fmla=\"val 16667\"/><a:gd name=\"x\" fmla=\"\"/>"
            "<a:gd name=\"adj1\" fmla=\"val 50%\"/></a:avLst></a:prstGeom>"));
    QCOMPARE(property.adjust_values, QStringList({QStringLiteral("16667"), QStringLiteral("50%")}));
}

// Two paths: the first with moveTo, lnTo, arcTo, quadBezTo, cubicBezTo, an unknown a:foo and
// close, the second with one moveTo. a:foo gives nothing, so there are 7 items.
void TestWordFigureReader::customGeometry()
{
    Package package;
    const ShapeProperty property = shapeProperty(package.reader,
            xfrm(QString(), 0, 0, 2 * kInch, kInch) + QStringLiteral(
            "<a:custGeom><a:avLst/><a:gdLst/><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/><a:pathLst>"
            "<a:path w=\"914400\" h=\"457200\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo>"
            "<a:lnTo><a:pt x=\"914400\" y=\"0\"/></a:lnTo>"
            "<a:arcTo wR=\"457200\" hR=\"228600\" stAng=\"0\" swAng=\"5400000\"/>"
            "<a:quadBezTo><a:pt x=\"1\" y=\"2\"/><a:pt x=\"3\" y=\"4\"/></a:quadBezTo>"
            "<a:cubicBezTo><a:pt/><a:pt x=\"4762\"/><a:pt x=\"9525\" y=\"9525\"/></a:cubicBezTo>"
            "<a:foo/><a:close/></a:path>"
            "<a:path><a:moveTo><a:pt x=\"914400\" y=\"0\"/></a:moveTo></a:path>"
            "</a:pathLst></a:custGeom>"));
    QCOMPARE(property.shape_type, ShapeType::customGeometry);
    const QList<CustomGeometoryPathItem>& paths = property.paths;
    QCOMPARE(paths.size(), 7);
    // Command codes as the reader gives them: moveTo 0, lnTo 1, cubicBezTo 2, arcTo 3, quadBezTo
    // 4, close 5.
    const QList<int> commands = {0, 1, 3, 4, 2, 5, 0};
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(paths.at(i).command, commands.at(i));
    QCOMPARE(paths.at(0).points, QList<QPointF>({QPointF(0, 0)}));
    // lnTo's x of 914400 EMU is 192 pixels.
    QCOMPARE(paths.at(1).points, QList<QPointF>({QPointF(192, 0)}));
    QVERIFY(paths.at(2).points.isEmpty());
    QCOMPARE(paths.at(3).points.size(), 2);
    QCOMPARE(paths.at(4).points.size(), 3);
    // A pt without attributes still counts, so the cubic has 3 points; the last, (9525, 9525) EMU,
    // is (2, 2).
    COMPARE_POINT(paths.at(4).points.at(2), QPointF(2, 2));
    QVERIFY(paths.at(5).points.isEmpty());

    // The path's own space and the arc's radii and angles are kept.
    COMPARE_SIZE(paths.at(0).path_size, QSizeF(192, 96));
    // The close item carries its path's size too, so every item can be drawn in its path's own
    // space.
    COMPARE_SIZE(paths.at(5).path_size, QSizeF(192, 96));
    // wR 457200 is 96 pixels and hR 228600 is 48; swAng 5400000, in 60000ths of a degree, is 90.
    QCOMPARE(paths.at(2).arc_width_radius, 96.0);
    QCOMPARE(paths.at(2).arc_height_radius, 48.0);
    QCOMPARE(paths.at(2).arc_start_angle, 0.0);
    QCOMPARE(paths.at(2).arc_swing_angle, 90.0);
    // A path without w and h is drawn in the shape's extent.
    COMPARE_SIZE(paths.at(6).path_size, QSizeF(384, 192));
}

// styleOf parses a one-inch shape whose wps:style holds the given references and returns its shape
// style, or a default one when nothing came back.
void TestWordFigureReader::shapeStyle()
{
    Package package;
    const auto styleOf = [&](const QString& references) {
        const QString wsp = shape(xfrm(QString(), 0, 0, kInch, kInch), "<wps:style>" + references + "</wps:style>");
        const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(kInch, kInch, graphic(kWpsUri, wsp)));
        return list.isEmpty() ? ShapeStyle() : list.first().drawing_items.first().shape_style;
    };
    const QString red = QStringLiteral("<a:srgbClr val=\"FF0000\"/>");

    // fillRef idx 0 and 1000 give no fill; 1001 and a missing idx give a solid fill in the
    // reference's own colour.
    ShapeStyle style = styleOf("<a:fillRef idx=\"0\">" + red + "</a:fillRef>");
    QCOMPARE(style.fill.fill_type, FillType::NoFill);
    style = styleOf("<a:fillRef idx=\"1000\">" + red + "</a:fillRef>");
    QCOMPARE(style.fill.fill_type, FillType::NoFill);
    style = styleOf("<a:fillRef idx=\"1001\">" + red + "</a:fillRef>");
    QCOMPARE(style.fill.fill_type, FillType::Solid);
    QCOMPARE(style.fill.color.color, QColor(255, 0, 0));
    style = styleOf("<a:fillRef>" + red + "</a:fillRef>");
    QCOMPARE(style.fill.fill_type, FillType::Solid);
    QCOMPARE(style.fill.color.color, QColor(255, 0, 0));
    // Theme fill style 2 is a gradient of the reference's colour.
    style = styleOf("<a:fillRef idx=\"2\">" + red + "</a:fillRef>");
    // The gradient's first stop takes the reference's red and keeps the theme's tint 50000 as 0.5;
    // ang 5400000 gives 90.
    QCOMPARE(style.fill.fill_type, FillType::Gradient);
    QCOMPARE(style.fill.gradient_stops.size(), 2);
    QCOMPARE(style.fill.gradient_stops.first().color.color, QColor(255, 0, 0));
    QCOMPARE(style.fill.gradient_stops.first().color.tint, 0.5);
    QCOMPARE(style.fill.angle, 90.0);
    // Theme fill style 3 has its own colour.
    style = styleOf("<a:fillRef idx=\"3\">" + red + "</a:fillRef>");
    QCOMPARE(style.fill.color.color, QColor(0, 255, 0));

    // lnRef idx 0 gives no line colour even though a colour is written.
    style = styleOf("<a:lnRef idx=\"0\">" + red + "</a:lnRef>");
    QVERIFY(!style.line_color.color.isValid());
    // accent6 resolves to 70AD47 through the theme, and prstClr black to black.
    style = styleOf("<a:lnRef idx=\"2\"><a:schemeClr val=\"accent6\"/></a:lnRef><a:fontRef idx=\"minor\">"
                    "<a:prstClr val=\"black\"/></a:fontRef>");
    QCOMPARE(style.line_color.color, QColor(0x70, 0xAD, 0x47));
    QCOMPARE(style.font_color.color, QColor(0, 0, 0));

    // Without a theme no colour is read, but the fill kinds are.
    WordFigureReader bare;
    // Without a theme, fillRef idx 2 still gives a fill kind, Solid rather than the theme's
    // gradient, but no colour; the lnRef gives no colour either.
    const QString wsp = shape(QString(), "<wps:style><a:fillRef idx=\"2\">" + red + "</a:fillRef><a:lnRef idx=\"1\">"
                              + red + "</a:lnRef></wps:style>");
    const QList<ParagraphItem> list = parse(bare, inlineDrawing(kInch, kInch, graphic(kWpsUri, wsp)));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().drawing_items.first().shape_style.fill.fill_type, FillType::Solid);
    QVERIFY(!list.first().drawing_items.first().shape_style.fill.color.color.isValid());
    QVERIFY(!list.first().drawing_items.first().shape_style.line_color.color.isValid());
}

// bodyOf reads a shape with an empty spPr and a bodyPr with the given attributes. Defaults: anchor
// 0x20, Qt::AlignTop; insets of 9.6 pixels top and bottom and 19.2 left and right, i.e. 45720 and
// 91440 EMU; square wrapping on.
void TestWordFigureReader::bodyProperty()
{
    Package package;
    const auto bodyOf = [&](const QString& attributes) {
        const QString wsp = QStringLiteral("<wps:wsp><wps:spPr/><wps:bodyPr%1/></wps:wsp>").arg(attributes);
        const QList<ParagraphItem> list = parse(package.reader, inlineDrawing(kInch, kInch, graphic(kWpsUri, wsp)));
        return list.isEmpty() ? BodyProperty() : list.first().drawing_items.first().body_property;
    };

    BodyProperty body = bodyOf(QString());
    QCOMPARE(body.anchor, 0x20);
    QCOMPARE(body.top_inset, 9.6);
    QCOMPARE(body.left_inset, 19.2);
    QCOMPARE(body.right_inset, 19.2);
    QCOMPARE(body.bottom_inset, 9.6);
    QVERIFY(body.wrap_square);

    // ctr gives 0x80, Qt::AlignVCenter, and b 0x40, Qt::AlignBottom; dist falls back to the top.
    QCOMPARE(bodyOf(QStringLiteral(" anchor=\"ctr\"")).anchor, 0x80);
    QCOMPARE(bodyOf(QStringLiteral(" anchor=\"b\"")).anchor, 0x40);
    QCOMPARE(bodyOf(QStringLiteral(" anchor=\"dist\"")).anchor, 0x20);
    QVERIFY(!bodyOf(QStringLiteral(" wrap=\"none\"")).wrap_square);
    // An inset that is not a number reads as 0; rIns 914400 gives 192, and bIns 4762 just under 1
    // pixel.
    body = bodyOf(QStringLiteral(" lIns=\"0\" tIns=\"x\" rIns=\"914400\" bIns=\"4762\""));
    QCOMPARE(body.left_inset, 0.0);
    QCOMPARE(body.top_inset, 0.0);
    QCOMPARE(body.right_inset, 192.0);
    QVERIFY(qAbs(body.bottom_inset - 4762 / 4762.5) < 1e-9);
}

// expected is the describe form of the box's items: each w:p gives a Property item "P" and each
// run's text a bracketed item.
void TestWordFigureReader::textBoxParagraphs_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");

    const auto r = [](const QString& t) { return QStringLiteral("<w:r><w:t>%1</w:t></w:r>").arg(t); };
    QTest::newRow("two paragraphs") << "<w:p>" + r("A") + r("B") + "</w:p><w:p>" + r("C") + "</w:p>"
                                    << "P [A] [B] P [C]";
    // A paragraph without runs still gives an empty text item after its Property item.
    QTest::newRow("paragraph without runs") << "<w:p/>" << "P []";
    // Runs inside a hyperlink, a simple field and a content control are read as if they stood
    // directly in the paragraph.
    QTest::newRow("runs in a hyperlink")
            << "<w:p>" + r("see ") + "<w:hyperlink r:id=\"rId7\" w:history=\"1\">" + r("here") + "</w:hyperlink></w:p>"
            << "P [see ] [here]";
    QTest::newRow("runs in a simple field")
            << "<w:p><w:fldSimple w:instr=\" PAGE \">" + r("3") + "</w:fldSimple></w:p>" << "P [3]";
    QTest::newRow("runs in a content control")
            << "<w:p><w:sdt><w:sdtPr/><w:sdtContent>" + r("x") + "</w:sdtContent></w:sdt></w:p>" << "P [x]";
    // Inserted and moved-to runs are read; the deleted run's w:delText gives nothing.
    QTest::newRow("inserted and moved runs")
            << "<w:p><w:ins w:id=\"1\">" + r("new") + "</w:ins><w:moveTo w:id=\"2\">" + r("moved")
               + "</w:moveTo><w:del w:id=\"3\"><w:r><w:delText>old</w:delText></w:r></w:del></w:p>"
            << "P [new] [moved]";
    QTest::newRow("hyperlink inside a content control")
            << "<w:p><w:sdt><w:sdtContent><w:hyperlink w:anchor=\"a\">" + r("deep")
               + "</w:hyperlink></w:sdtContent></w:sdt></w:p>" << "P [deep]";
    QTest::newRow("paragraphs in a content control")
            << "<w:sdt><w:sdtContent><w:p>" + r("in") + "</w:p></w:sdtContent></w:sdt>" << "P [in]";
    // noBreakHyphen gives its own "-" item between the run's texts.
    QTest::newRow("non-breaking hyphen") << "<w:p><w:r><w:t>A</w:t><w:noBreakHyphen/><w:t>B</w:t></w:r></w:p>"
                                         << "P [A] [-] [B]";
    // pPr after the runs adds no second Property item.
    QTest::newRow("properties after the runs") << "<w:p>" + r("A") + "<w:pPr><w:jc w:val=\"center\"/></w:pPr></w:p>"
                                               << "P [A]";
    // Bookmark marks give no item; a tab gives a "\t" item.
    QTest::newRow("bookmarks are not text, tabs are")
            << "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"b\"/><w:r><w:tab/><w:t>T</w:t></w:r><w:bookmarkEnd w:id=\"0\"/></w:p>"
            << "P [\t] [T]";
    // A run's text is read as in the body.
    QTest::newRow("line breaks and Symbol characters")
            << "<w:p><w:r><w:t>A</w:t><w:br/><w:sym w:font=\"Symbol\" w:char=\"F061\"/><w:cr/><w:t>B</w:t></w:r></w:p>"
            << QString::fromUtf8("P [A] BR [α] BR [B]");
    // A w:sym with no font of its own takes the run's Symbol font, and the row expects the bullet
    // shown.
    QTest::newRow("Symbol character in the run's Symbol font")
            << "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr><w:sym w:char=\"B7\"/></w:r></w:p>"
            << QString::fromUtf8("P [•]");
    // Private-use text in the Symbol font, or in no font, is expected as ordinary characters; in
    // Wingdings it stays as written.
    QTest::newRow("text in the Symbol font and private-use text in none")
            << QString::fromUtf8("<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr><w:t>\uF061</w:t>"
                                 "</w:r><w:r><w:t>\uF0D6</w:t></w:r><w:r><w:rPr><w:rFonts w:ascii=\"Wingdings\"/></w:rPr>"
                                 "<w:t>\uF0D6</w:t></w:r></w:p>")
            << QString::fromUtf8("P [α] [√] [\uF0D6]");
    // Ruby as Word writes it: the base in its place, the reading with it.
    const QString ruby = QStringLiteral("<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/><w:hps w:val=\"10\"/>"
                                        "<w:hpsRaise w:val=\"18\"/><w:hpsBaseText w:val=\"21\"/><w:lid w:val=\"ja-JP\"/>"
                                        "</w:rubyPr><w:rt><w:r><w:rPr><w:sz w:val=\"10\"/></w:rPr><w:t>%1</w:t></w:r></w:rt>"
                                        "<w:rubyBase>%2</w:rubyBase></w:ruby></w:r>");
    // The ruby's base and reading become one item, "base|reading", between the neighbouring runs.
    QTest::newRow("ruby among a paragraph's words")
            << "<w:p>" + r("A") + ruby.arg(QString::fromUtf8("かんじ"), r(QString::fromUtf8("漢字"))) + r("B") + "</w:p>"
            << QString::fromUtf8("P [A] [漢字|かんじ] [B]");
    // A base made of two runs, one bold, is still one item with the joined text.
    QTest::newRow("ruby whose base is two runs")
            << "<w:p>" + ruby.arg(QString::fromUtf8("かんじ"), r(QString::fromUtf8("漢"))
                                  + QString::fromUtf8("<w:r><w:rPr><w:b/></w:rPr><w:t>字</w:t></w:r>")) + "</w:p>"
            << QString::fromUtf8("P [漢字|かんじ]");
    // A table's words are the text box's, cell by cell.
    const auto cell = [](const QString& content) {
        // A cell with a fixed width around the given content.
        return "<w:tc><w:tcPr><w:tcW w:w=\"1000\" w:type=\"dxa\"/></w:tcPr>" + content + "</w:tc>";
    };
    // A table with an automatic width, two grid columns and the given rows.
    const auto table = [](const QString& rows) {
        return "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/>"
               "<w:gridCol w:w=\"1000\"/></w:tblGrid>" + rows + "</w:tbl>";
    };
    // Each cell's paragraph gives its own P item, row by row, and the empty cell gives "P []".
    QTest::newRow("table in a text box")
            << "<w:p>" + r("before") + "</w:p>"
               + table("<w:tr>" + cell("<w:p>" + r("A") + "</w:p>") + cell("<w:p>" + r("B") + "</w:p><w:p>" + r("C") + "</w:p>")
                       + "</w:tr><w:tr>" + cell("<w:p>" + r("D") + "</w:p>") + cell("<w:p/>") + "</w:tr>")
               + "<w:p>" + r("after") + "</w:p>"
            << "P [before] P [A] P [B] P [C] P [D] P [] P [after]";
    // A table nested in a cell, and content controls around a row and around a cell's paragraph,
    // are read through; the empty paragraph after the inner table gives "P []".
    QTest::newRow("table in a text box's table and in content controls")
            << table("<w:sdt><w:sdtContent><w:tr>" + cell(table("<w:tr>" + cell("<w:p>" + r("in") + "</w:p>") + "</w:tr>") + "<w:p/>")
                     + cell("<w:sdt><w:sdtContent><w:p>" + r("out") + "</w:p></w:sdtContent></w:sdt>")
                     + "</w:tr></w:sdtContent></w:sdt>")
            << "P [in] P [] P [out]";
    // Alternate content: the branch Word shows.
    const QString alternate = QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"w14\">%1</mc:Choice>"
                                             "<mc:Fallback>%2</mc:Fallback></mc:AlternateContent>");
    // The Choice requiring w14 is skipped and the Fallback's two paragraphs are read.
    QTest::newRow("alternate content around paragraphs")
            << alternate.arg("<w:p>" + r("newer") + "</w:p>", "<w:p>" + r("A") + "</w:p><w:p>" + r("B") + "</w:p>")
            << "P [A] P [B]";
    // The same holds for alternate content between runs: only the Fallback's "B" follows "A".
    QTest::newRow("alternate content around runs")
            << "<w:p>" + r("A") + alternate.arg(r("newer"), r("B")) + "</w:p>" << "P [A] [B]";
}

// Reads the row's content as a one-inch text box and compares its describe form.
void TestWordFigureReader::textBoxParagraphs()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);
    Package package;
    QCOMPARE(describe(textBox(package.reader, content)), expected);
}

// Items are, in order: 0 P, 1 [A], 2 [-], 3 P, 4 [B], 5 P, 6 [C].
void TestWordFigureReader::textBoxFormatting()
{
    Package package;
    QList<ParagraphItem> items = textBox(package.reader, QStringLiteral(
            "<w:p><w:pPr><w:pStyle w:val=\"Red\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>A</w:t><w:noBreakHyphen/></w:r></w:p>"
            "<w:p><w:pPr><w:pStyle w:val=\"Plain\"/></w:pPr><w:r><w:t>B</w:t></w:r></w:p>"
            "<w:p><w:r><w:t>C</w:t></w:r></w:p>"));
    QCOMPARE(describe(items), QStringLiteral("P [A] [-] P [B] P [C]"));
    // The style's colour and size reach the paragraph.
    QCOMPARE(items.at(0).property.color, QColor(255, 0, 0));
    // The Red style's w:sz 40 appears as font size 40.
    QVERIFY(items.at(0).property.font_size_set);
    QCOMPARE(items.at(0).property.font_size, 40);
    // The bold run's text is bold; the hyphen item, index 2, reports no bold value.
    QVERIFY(items.at(1).property.bold.is_set);
    QVERIFY(items.at(1).property.bold.value);
    QVERIFY(!items.at(2).property.bold.value);
    // A named style without colour gives black, no style leaves it unset.
    QVERIFY(items.at(3).property.color.isValid());
    // The Plain paragraph's item, index 3, is black.
    QCOMPARE(items.at(3).property.color.rgba(), QColor(0, 0, 0).rgba());
    QVERIFY(!items.at(5).property.color.isValid());

    // Without a style reader there are no Property items and no formatting.
    WordFigureReader bare;
    // The bare reader has no style reader, so the Red style and bold run give no formatting.
    items = textBox(bare, QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Red\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"
                                         "<w:t>A</w:t></w:r></w:p><w:p/>"));
    // Without Property items the paragraphs show only as their text items, the empty one as "[]".
    QCOMPARE(describe(items), QStringLiteral("[A] []"));
    QVERIFY(!items.first().property.bold.is_set);
}

// plain says whether the picture stands alone rather than inside a drawing; kept whether
// acceptPicture returns its path; says a piece of the one warning expected when it is refused.
void TestWordFigureReader::pictureAcceptance_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("says");

    const QByteArray svg_head = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    // A PNG is kept whether it stands alone or sits in a drawing.
    QTest::newRow("PNG shown as it is") << "a.png" << QByteArray("png") << true << true << "";
    QTest::newRow("PNG in a drawing") << "a.png" << QByteArray("png") << false << true << "";
    // With empty content the file is never written, so the package lacks it.
    QTest::newRow("file the package lacks") << "gone.png" << QByteArray() << false << false << "does not hold its file gone.png";
    // EMF is refused in a drawing, and also standing alone under the x-emf extension of its
    // declared type.
    QTest::newRow("EMF in a drawing") << "a.emf" << QByteArray("emf") << false << false << "EMF pictures";
    QTest::newRow("EMF renamed from its declared type") << "a.x-emf" << QByteArray("emf") << true << false << " EMF pictures";
    // WMF, TIFF and SVG are refused even standing alone.
    QTest::newRow("WMF shown as it is") << "a.wmf" << QByteArray("wmf") << true << false << "WMF pictures";
    QTest::newRow("TIFF shown as it is") << "a.tiff" << QByteArray("II*") << true << false << "TIFF pictures";
    QTest::newRow("SVG shown as it is") << "a.svg" << svg_head + "<rect width=\"1\" height=\"1\"/></svg>" << true << false
                                        << "SVG pictures";
    // An SVG in a drawing is kept when its references are only fragment ids inside itself.
    QTest::newRow("SVG in a drawing with only its own references")
            << "a.svg" << svg_head + "<defs><linearGradient id=\"g\"/></defs><rect fill=\"url(#g)\" width=\"1\" height=\"1\"/>"
                                     "<use xlink:href=\"#g\"/></svg>"
            << false << true << "";
    // An SVG referring to another file is refused, whether through xlink:href, a plain href, a
    // url() fill, a style sheet import, a data address or an entity declaration.
    QTest::newRow("SVG image naming a local file")
            << "a.svg" << svg_head + "<image xlink:href=\"/etc/hostname\" width=\"1\" height=\"1\"/></svg>" << false << false
            << "refers to other files";
    QTest::newRow("SVG 2 href without prefix")
            << "a.svg" << svg_head + "<image href=\"file:///etc/hostname\"/></svg>" << false << false << "refers to other files";
    QTest::newRow("SVG fill from another file")
            << "a.svg" << svg_head + "<rect fill=\"url('other.svg#g')\"/></svg>" << false << false << "refers to other files";
    QTest::newRow("SVG style sheet importing")
            << "a.svg" << svg_head + "<style>@import 'x.css';</style></svg>" << false << false << "refers to other files";
    QTest::newRow("SVG with a data address")
            << "a.svg" << svg_head + "<image xlink:href=\"data:image/png;base64,AAAA\"/></svg>" << false << false
            << "refers to other files";
    QTest::newRow("SVG declaring entities")
            << "a.svg" << QByteArray("<!DOCTYPE svg [<!ENTITY e SYSTEM \"/etc/hostname\">]>") + svg_head + "<text>&e;</text></svg>"
            << false << false << "refers to other files";
}

// The file is written only when the row has content. Any message must be a warning; a kept picture
// returns its path with no message, a refused one an empty path with exactly one message naming
// "Figure 7".
void TestWordFigureReader::pictureAcceptance()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, plain);
    QFETCH(bool, kept);
    QFETCH(QString, says);

    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    if (!content.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    WordFigureReader reader;
    QStringList reports;
    connect(&reader, &WordFigureReader::messageReported,
            [&](Document::ReportLevel level, const QString& text) {
                QCOMPARE(level, Document::ReportLevel::Warning);
                reports.append(text);
            });
    const QString result = reader.acceptPicture(path, QStringLiteral("Figure 7"), plain);
    QCOMPARE(result, kept ? path : QString());
    if (kept) {
        QVERIFY(reports.isEmpty());
    } else {
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().contains(QLatin1String("\"Figure 7\"")) && reports.first().contains(says),
                 qPrintable(reports.first()));
    }
}

// Each row names a medium and the path localMediumPath should give for it, with the links below
// set up for the two link rows.
void TestWordFigureReader::mediumPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");  // relative to the document's folder; "=" the name itself; empty: refused

    // Plain names inside the document's folder, and one in a folder beside it, are kept.
    QTest::newRow("beside the document") << "clip.mp4" << "clip.mp4";
    QTest::newRow("in a folder beside it") << "media/clip.mp4" << "media/clip.mp4";
    QTest::newRow("link staying inside") << "inside.mp3" << "inside.mp3";
    // A web address comes back unchanged.
    QTest::newRow("web address") << "https://example.com/a.mp4" << "=";
    // Absolute paths, climbing out with either slash, drive letters and file URLs are refused.
    QTest::newRow("absolute path") << "/etc/secret.mp3" << "";
    QTest::newRow("climbing out") << "../secret.mp3" << "";
    QTest::newRow("climbing out with backslashes") << "media\\..\\..\\secret.mp3" << "";
    QTest::newRow("drive letter") << "C:/secret.mp3" << "";
    QTest::newRow("file URL") << "file:///etc/secret.mp3" << "";
    // outside.mp3 is a link inside the folder that leads out of it, and is refused.
    QTest::newRow("link leading out") << "outside.mp3" << "";
}

// Builds root/doc/media, a secret.mp3 in root outside doc, outside.mp3 in doc as a link to it and
// inside.mp3 as a link to media/in.mp3. A kept name comes back as its path under doc, so
// inside.mp3 stays inside.mp3 rather than its link's target.
void TestWordFigureReader::mediumPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("doc/media")));
    const QString folder = root.filePath(QStringLiteral("doc"));
    QFile target(root.filePath(QStringLiteral("secret.mp3")));
    QVERIFY(target.open(QIODevice::WriteOnly));
    target.close();
    QVERIFY(QFile::link(target.fileName(), folder + QStringLiteral("/outside.mp3")));
    QFile inside(folder + QStringLiteral("/media/in.mp3"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    QVERIFY(QFile::link(inside.fileName(), folder + QStringLiteral("/inside.mp3")));

    // localMediumPath is static and needs no reader or package, only the name and the document's
    // folder.
    const QString result = WordFigureReader::localMediumPath(name, folder);
    if (expected.isEmpty())
        QVERIFY2(result.isEmpty(), qPrintable(result));
    else if (expected == QLatin1String("="))
        QCOMPARE(result, name);
    else
        QCOMPARE(result, QDir(folder).absoluteFilePath(expected));
}

// QTEST_MAIN creates the application object QtTest needs and runs every private slot; the moc
// include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestWordFigureReader)
#include "tst_wordfigurereader.moc"
