// The drawing renderer's core: files, fills, transforms, pictures, text in
// shapes, lines, custom geometry and line ends, probed on the PNG it writes.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "common/drawingprobe.h"
#include "common/testsupport.h"
#include "document/tools.h"
#include "drawing/drawing2imageconverter_p.h"

#include <cmath>

using namespace DrawingFigure;
using DrawingProbe::at;
using DrawingProbe::isWhite;
using Points = QVector<QPointF>;
using Private = Drawing2ImageConverter::Private;

// Gives the tests read access to the converter's private state through its `d` pointer, so they
// can watch counters such as `decoded_pixels` that the public interface does not expose.
struct Drawing2ImageConverterAccess
{
    // Returns a reference to the live state, not a copy, so a value read before and after a call
    // shows what that call added.
    static const Private& state(const Drawing2ImageConverter& converter) { return *converter.d; }
};

namespace {

// Builds one gradient stop at the given position, from 0 to 1, with the colour wrapped as a style
// colour the way the fill expects.
GradientStop stop(double position, const QColor& color)
{
    GradientStop result;
    result.position = position;
    result.color = DrawingProbe::styleColor(color);
    return result;
}

// A Property item carrying only an alignment; the tests put it before the runs of the paragraph it
// applies to.
ParagraphItem paragraph(Document::AlignmentType alignment)
{
    ParagraphItem item;
    item.type = Document::ParagraphItemType::Property;
    item.property.alignment = alignment;
    return item;
}

// A Text item holding one run; an empty string makes a run with no characters, which
// `emptyParagraphsTakeALine` uses as an empty paragraph.
ParagraphItem run(const QString& text)
{
    ParagraphItem item;
    item.type = Document::ParagraphItemType::Text;
    item.text = text;
    return item;
}

// A shape with no fill and no outline holding the given text box.
DrawingItem textShape(const QSizeF& size, const QList<ParagraphItem>& text)
{
    // The invalid QColor leaves the shape without a fill, so only the text paints ink.
    DrawingItem item = DrawingProbe::shape(ShapeType::rect, size, QColor());
    item.text_box = text;
    return item;
}

// Converts the vector of points into the QList the path item stores; an empty vector gives a
// command with no points, such as the one that ends a path.
CustomGeometoryPathItem command(int kind, const Points& points = {})
{
    CustomGeometoryPathItem item;
    item.command = kind;
    item.points = QList<QPointF>(points.begin(), points.end());
    return item;
}

// Lightness runs from 0 to 255, so this takes any pixel in the darker part of the range.
// Antialiased strokes and JPEG colours then pass without an exact match.
bool dark(const QColor& color)
{
    return color.lightness() < 110;
}

// Formats a probe and the colour found there, for the failure text of QVERIFY2.
QString where(const QPointF& point, const QColor& seen)
{
    return QStringLiteral("(%1, %2) is %3").arg(point.x()).arg(point.y()).arg(DrawingProbe::describe(seen));
}

// A painter on a scratch image, for the routines that measure text or points.
struct Scratch
{
    // The painter is declared after the image, so the image exists before the painter begins on
    // it. The image's pixels are never cleared, because the routines tested through it only
    // measure text or move points.
    Scratch() : image(400, 400, QImage::Format_ARGB32), painter(&image) {}
    QImage image;
    QPainter painter;
    // A Private built from nullptr, used only to call its measuring, pen and line-end routines
    // directly, without making any image file.
    Private d{nullptr};
};

// The same items moved by an offset (as if the drawing lay further in).
QList<DrawingItem> movedBy(QList<DrawingItem> items, const QPointF& offset)
{
    // Takes the list by value, so the caller's items stay as they were. Every item must hold at
    // least one transform, since `first()` needs one.
    for (DrawingItem& item : items)
        item.shape_property.transforms.first().offset += offset;
    return items;
}

// A shape at the drawing's top-left corner.
DrawingItem atCorner(ShapeType type, const QSizeF& size, const QColor& fill, const QColor& line, double width)
{
    DrawingItem item = DrawingProbe::shape(type, size, fill, line, width);
    // Zeroing the offset puts the shape's box at the drawing's origin, so the picture size can be
    // compared with the drawing size.
    item.shape_property.transforms.first().offset = QPointF(0, 0);
    return item;
}

// The bitwise CRC-32 that PNG stores after each chunk. The register starts as all ones and is
// inverted at the end.
quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        // Bytes are folded in low bit first, the reflected form of the algorithm.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The final inversion gives the value PNG writes big-endian after the chunk data.
    return ~crc;
}

// A small picture file whose header declares width by height pixels, as a
// hostile document would carry it.
QByteArray pictureDeclaring(const char* format, int width, int height)
{
    // The pixel data stays 8 x 8; only the header is changed afterwards, so the file is tiny but
    // declares a huge size.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::green);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, format);
    // Writes a 16-bit value big-endian, the byte order of JPEG frame headers.
    auto put16 = [&data](int at, int value) {
        data[at] = char((value >> 8) & 0xff);
        data[at + 1] = char(value & 0xff);
    };
    if (qstrcmp(format, "png") == 0) {
        // IHDR's width and height, then its checksum again.
        for (int i = 0; i < 4; ++i) {
            // A PNG starts with an 8-byte signature and a 4-byte chunk length, so the IHDR type
            // sits at offset 12 and its big-endian width and height at 16 and 20.
            data[16 + i] = char((quint32(width) >> (24 - 8 * i)) & 0xff);
            data[20 + i] = char((quint32(height) >> (24 - 8 * i)) & 0xff);
        }
        // The checksum covers the 4-byte type plus the 13 IHDR data bytes, 17 bytes from offset
        // 12, and is stored right after them at 29. Recomputing it keeps the edited header
        // consistent.
        const quint32 crc = crc32(data.mid(12, 17));
        for (int i = 0; i < 4; ++i)
            data[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
    } else {
        // Finds the baseline frame marker. After it come a 2-byte length and a 1-byte precision,
        // so the height starts 5 bytes on and the width 7 bytes on.
        const int frame = data.indexOf(QByteArray("\xff\xc0", 2));
        put16(frame + 5, height);
        put16(frame + 7, width);
    }
    return data;
}

// What one `makeImage` call produced: the file path, the decoded image, the Warning texts and the
// pixels read from picture files.
struct Painted
{
    QString path;
    QImage image;
    QStringList warnings;
    qint64 decoded = 0;  // pixels of the pictures read for the drawing
};

// Paints items through one converter, keeping its Warnings.
Painted paintWith(Drawing2ImageConverter& converter, const QList<DrawingItem>& items, const QSizeF& size)
{
    // The spy is attached before `makeImage`, so every message reported while the drawing is made
    // is caught.
    QSignalSpy spy(&converter, &Drawing2ImageConverter::messageReported);
    Painted result;
    // `decoded_pixels` accumulates over the converter's life, so only the difference across this
    // call belongs to this drawing.
    const qint64 before = Drawing2ImageConverterAccess::state(converter).decoded_pixels;
    result.path = converter.makeImage(items, size);
    result.decoded = Drawing2ImageConverterAccess::state(converter).decoded_pixels - before;
    // An empty path means no file was written; the image then stays null, which the callers check.
    if (!result.path.isEmpty())
        result.image = QImage(result.path).convertToFormat(QImage::Format_ARGB32);
    // Each signal's first argument is the report level and its second the text; messages of other
    // levels are dropped.
    for (const QList<QVariant>& signal : spy) {
        if (signal.at(0).value<Document::ReportLevel>() == Document::ReportLevel::Warning)
            result.warnings << signal.at(1).toString();
    }
    return result;
}

}

// Registers the custom types so they can be data-table columns read by QFETCH.
Q_DECLARE_METATYPE(DrawingFigure::CustomGeometoryPathItem)
Q_DECLARE_METATYPE(DrawingFigure::DrawingItem)

class TestDrawing2ImageConverter : public QObject
{
    Q_OBJECT

private slots:
    void filesAreNumberedAndEmptyDrawingsWriteNone();
    void clearingNeverFollowsALinkInTheGivenFolder();
    void solidFills();
    void themeColours();
    void gradients_data();
    void gradients();
    void gradientWithoutAngleIsNotTilted();
    void transforms_data();
    void transforms();
    void penFromTheLine_data();
    void penFromTheLine();
    void outlineWithoutLineIsNotStroked();
    void picturesAreCroppedAndDrawnAtTheirRect();
    void turnedPicturesDrawnAsShown_data();
    void turnedPicturesDrawnAsShown();
    void backgroundCoversWhatCameBefore();

    void calcTextLine_data();
    void calcTextLine();
    void japaneseTextWrapsInsideItsShape();
    void textInAOnePixelShapeEnds();
    void textAnchors_data();
    void textAnchors();
    void emptyParagraphsTakeALine_data();
    void emptyParagraphsTakeALine();
    void textFontSizeDropsTheHalfPoint();
    void textColours();
    void mirroredShapeTextReadsNormally();
    void textWithoutWrapStaysOnOneLine();

    void lineKinds_data();
    void lineKinds();
    void lineEndShortening_data();
    void lineEndShortening();
    void triangleHeadAtTheFirstPoint();
    void customGeometry_data();
    void customGeometry();
    void endsNeedTwoPoints();

    void pictureHoldsAllThatIsPainted_data();
    void pictureHoldsAllThatIsPainted();
    void nothingToPaintGivesNoPicture();
    void kindsWithoutOutlineAreReported();
    void boundsOnWhatADocumentPaints_data();
    void boundsOnWhatADocumentPaints();
    void drawingsPastTheDocumentsPixelsArePaintedSmaller();
};

void TestDrawing2ImageConverter::filesAreNumberedAndEmptyDrawingsWriteNone()
{
    // The temporary folder goes away with the test, taking the written images with it.
    QTemporaryDir work;
    Drawing2ImageConverter converter;
    // Clearing first sets the folder the converter writes into; the pictures appear in its
    // "images" subfolder, as the paths below show.
    converter.clearWorkFolder(work.path());
    const QString images = work.path() + QStringLiteral("/images");
    const DrawingItem item = DrawingProbe::shape(ShapeType::rect, QSizeF(10, 10));

    DrawingItem inside = item;
    // Moved to the origin, the 10 x 10 box lies inside the 100 x 50 drawing.
    inside.shape_property.transforms.first().offset = QPointF(0, 0);

    // An empty item list returns no path and writes no file, and the numbering does not advance:
    // the next file is still i0.
    QCOMPARE(converter.makeImage({}, QSizeF(50, 50)), QString());
    QVERIFY(QDir(images).entryList(QDir::Files).isEmpty());
    // The fractional size 100.9 x 50.2 is cut down to 100 x 50 whole pixels, not rounded up.
    QCOMPARE(converter.makeImage({inside}, QSizeF(100.9, 50.2)), images + QStringLiteral("/i0.png"));
    QCOMPARE(QImage(images + QStringLiteral("/i0.png")).size(), QSize(100, 50));
    // Each written drawing takes the next number; here the shape keeps its default offset.
    QCOMPARE(converter.makeImage({item}, QSizeF(20, 20)), images + QStringLiteral("/i1.png"));
    QCOMPARE(QDir(images).entryList(QDir::Files), (QStringList{"i0.png", "i1.png"}));

    // Clearing again removes the files already written, so a new document starts from an empty
    // folder.
    converter.clearWorkFolder(work.path());
    QVERIFY(QDir(images).entryList(QDir::Files).isEmpty());
}

void TestDrawing2ImageConverter::clearingNeverFollowsALinkInTheGivenFolder()
{
    QTemporaryDir work;
    // A second folder stands outside the work folder; the link below points "images" at it.
    QTemporaryDir victim;
    QFile keep(victim.path() + QStringLiteral("/keep.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    // Makes "images" a link to the other folder before the converter ever sees the work folder.
    QVERIFY(QFile::link(victim.path(), work.path() + QStringLiteral("/images")));

    Drawing2ImageConverter converter;
    // Clearing must not remove files through the link: keep.txt has to survive.
    converter.clearWorkFolder(work.path());
    QVERIFY(QFile::exists(victim.path() + QStringLiteral("/keep.txt")));
    const QString made = converter.makeImage({DrawingProbe::shape(ShapeType::rect, QSizeF(5, 5))}, QSizeF(10, 10));
    // The image path still names the work folder's own "images" subfolder.
    QCOMPARE(made, work.path() + QStringLiteral("/images/i0.png"));
    // The link has been replaced by a real folder, so nothing is written into the linked folder.
    QVERIFY(!QFileInfo(work.path() + QStringLiteral("/images")).isSymLink());
    QVERIFY(!QFile::exists(victim.path() + QStringLiteral("/i0.png")));
}

void TestDrawing2ImageConverter::solidFills()
{
    // A 200 x 100 red rectangle: three probes inside, including two pixels in from the corners,
    // and four just outside each edge.
    const QImage rect = DrawingProbe::render(DrawingProbe::shape(ShapeType::rect, QSizeF(200, 100), Qt::red));
    for (const QPointF& inside : Points{{100, 50}, {2, 2}, {197, 97}})
        QVERIFY2(DrawingProbe::near(at(rect, inside), Qt::red), qPrintable(where(inside, at(rect, inside))));
    for (const QPointF& outside : Points{{-3, 50}, {203, 50}, {100, -3}, {100, 103}})
        QVERIFY2(isWhite(at(rect, outside)), qPrintable(where(outside, at(rect, outside))));

    // An ellipse of the same box leaves its corners white, which tells it apart from a rectangle.
    const QImage ellipse = DrawingProbe::render(DrawingProbe::shape(ShapeType::ellipse, QSizeF(200, 100), Qt::blue));
    QVERIFY(DrawingProbe::near(at(ellipse, {100, 50}), Qt::blue));
    for (const QPointF& corner : Points{{5, 5}, {195, 5}, {5, 95}, {195, 95}})
        QVERIFY2(isWhite(at(ellipse, corner)), qPrintable(where(corner, at(ellipse, corner))));

    // A shape whose own fill is not set takes its style's; with neither it stays empty.
    DrawingItem styled = DrawingProbe::shape(ShapeType::rect, QSizeF(50, 50), QColor());
    // NotSet hands the choice to the shape style, whose fill is empty at this point, so the centre
    // stays white.
    styled.shape_property.fill_style.fill_type = FillType::NotSet;
    QVERIFY(isWhite(at(DrawingProbe::render(styled), {25, 25})));
    // Once the style has a solid green fill, the same shape shows it.
    styled.shape_style.fill.fill_type = FillType::Solid;
    styled.shape_style.fill.color = DrawingProbe::styleColor(Qt::green);
    QVERIFY(DrawingProbe::near(at(DrawingProbe::render(styled), {25, 25}), Qt::green));
}

void TestDrawing2ImageConverter::themeColours()
{
    // An accent colour darkened by a quarter of its lightness, as a theme gives it.
    const QColor accent(QStringLiteral("#4472C4"));
    // A width of 8 with no colours set; the outline colour has to come from the style below.
    DrawingItem item = DrawingProbe::shape(ShapeType::rect, QSizeF(100, 100), QColor(), QColor(), 8);
    item.shape_property.fill_style.fill_type = FillType::NotSet;
    item.shape_style.fill.fill_type = FillType::Solid;
    item.shape_style.fill.color = DrawingProbe::styleColor(accent);
    // `lum_mod` multiplies the HSL lightness: 0.75 keeps three quarters of it and leaves hue and
    // saturation alone, the expected colour computed below.
    item.shape_style.fill.color.lum_mod = 0.75;
    item.shape_style.line_color = DrawingProbe::styleColor(accent);
    // The style's line colour is halved in lightness, so fill and outline differ visibly.
    item.shape_style.line_color.lum_mod = 0.5;
    const QImage image = DrawingProbe::render(item);

    const QColor fill = QColor::fromHslF(accent.hslHueF(), accent.hslSaturationF(), accent.lightnessF() * 0.75);
    // The tolerance of 2 allows for rounding between HSL and RGB.
    QVERIFY2(DrawingProbe::near(at(image, {50, 50}), fill, 2), qPrintable(where({50, 50}, at(image, {50, 50}))));
    const QColor line = QColor::fromHslF(accent.hslHueF(), accent.hslSaturationF(), accent.lightnessF() * 0.5);
    // The probe at x 0 lies on the shape's edge, where the 8-pixel outline is centred.
    QVERIFY2(DrawingProbe::near(at(image, {0, 50}), line, 2), qPrintable(where({0, 50}, at(image, {0, 50}))));

    // A colour of the shape's own outline wins over the style's.
    item.shape_property.line_property.color = DrawingProbe::styleColor(Qt::green);
    // The outline's own colour, once set, replaces the style's darkened accent.
    QVERIFY(DrawingProbe::near(at(DrawingProbe::render(item), {0, 50}), Qt::green, 2));
}

void TestDrawing2ImageConverter::gradients_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("rotateWithShape");
    QTest::addColumn<double>("rotation");
    // The probe columns are canvas pixels; in these rows the shape's box starts at (100, 100), so
    // x 101 and 298 lie just inside its left and right ends.
    QTest::addColumn<Points>("redEnd");   // probes on the canvas
    QTest::addColumn<Points>("blueEnd");

    // 200 x 100 at angle 0: red at the left end, blue at the right.
    QTest::newRow("angle 0 runs left to right") << QSizeF(200, 100) << 0.0 << true << 0.0
                                                << Points{{101, 150}} << Points{{298, 150}};
    // At 90 degrees the stops run down a tall 100 x 200 shape, red at the top.
    QTest::newRow("angle 90 runs top to bottom") << QSizeF(100, 200) << 90.0 << true << 0.0
                                                 << Points{{150, 101}} << Points{{150, 298}};
    // A square turned a quarter with `rotate_with_shape` set turns its left-to-right gradient into
    // a top-to-bottom one.
    QTest::newRow("turned with the shape") << QSizeF(200, 200) << 0.0 << true << 90.0
                                           << Points{{200, 101}} << Points{{200, 298}};
    // With `rotate_with_shape` cleared the gradient stays left to right although the shape turns.
    QTest::newRow("kept still while the shape turns") << QSizeF(200, 200) << 0.0 << false << 90.0
                                                      << Points{{101, 200}} << Points{{298, 200}};
}

void TestDrawing2ImageConverter::gradients()
{
    QFETCH(QSizeF, size);
    QFETCH(double, angle);
    QFETCH(bool, rotateWithShape);
    QFETCH(double, rotation);
    QFETCH(Points, redEnd);
    QFETCH(Points, blueEnd);

    DrawingItem item = DrawingProbe::shape(ShapeType::rect, size);
    ShapeFillStyle& fill = item.shape_property.fill_style;
    fill.fill_type = FillType::Gradient;
    fill.gradient_stops = {stop(0, Qt::red), stop(1, Qt::blue)};
    fill.angle = angle;
    fill.rotate_with_shape = rotateWithShape;
    // The rotation is in degrees, as the quarter-turn rows with 90 show.
    item.shape_property.transforms.first().rotation.value = rotation;
    const QImage image = DrawingProbe::render(item);
    // The tolerance of 10 allows for the gradient having moved a little from the pure stop colour
    // a pixel or two in from each end.
    for (const QPointF& point : redEnd)
        QVERIFY2(DrawingProbe::near(image.pixelColor(point.toPoint()), Qt::red, 10),
                 qPrintable(where(point, image.pixelColor(point.toPoint()))));
    for (const QPointF& point : blueEnd)
        QVERIFY2(DrawingProbe::near(image.pixelColor(point.toPoint()), Qt::blue, 10),
                 qPrintable(where(point, image.pixelColor(point.toPoint()))));
}

void TestDrawing2ImageConverter::gradientWithoutAngleIsNotTilted()
{
    // A path gradient keeps the angle unset; it runs straight across, so a
    // tall shape's column has one colour from top to bottom.
    DrawingItem item = DrawingProbe::shape(ShapeType::rect, QSizeF(100, 400));
    ShapeFillStyle& fill = item.shape_property.fill_style;
    fill.fill_type = FillType::Gradient;
    fill.gradient_stops = {stop(0, Qt::red), stop(1, Qt::blue)};
    // An angle of -1 stands for unset; the asserts below show it is not read as a tilt.
    fill.angle = -1;
    const QImage image = DrawingProbe::render(item);
    // Top and bottom of the same column agree within 1, so nothing runs vertically.
    QVERIFY(DrawingProbe::near(at(image, {50, 2}), at(image, {50, 397}), 1));
    // Red at the left and blue at the right show the gradient still runs across the shape.
    QVERIFY(DrawingProbe::near(at(image, {1, 200}), Qt::red, 10));
    QVERIFY(DrawingProbe::near(at(image, {98, 200}), Qt::blue, 10));
}

void TestDrawing2ImageConverter::transforms_data()
{
    QTest::addColumn<bool>("flipH");
    QTest::addColumn<bool>("flipV");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QPoint>("filled");  // canvas pixels
    QTest::addColumn<QPoint>("empty");

    // A 200 x 100 right triangle at (100, 100): its item point (20, 80) lies
    // inside, (180, 20) outside; the rows give where they land on the canvas.
    QTest::newRow("in place") << false << false << 0.0 << QPoint(120, 180) << QPoint(280, 120);
    QTest::newRow("turned a quarter clockwise") << false << false << 90.0 << QPoint(170, 70) << QPoint(230, 230);
    // A left-to-right flip mirrors about x 200: (120, 180) becomes (280, 180).
    QTest::newRow("flipped left to right") << true << false << 0.0 << QPoint(280, 180) << QPoint(120, 120);
    QTest::newRow("flipped top to bottom") << false << true << 0.0 << QPoint(120, 120) << QPoint(280, 180);
    // Flipping both ways turns (120, 180) into (280, 120); the quarter turn then takes it to (230,
    // 230), the same place the unflipped turn gives the empty probe.
    QTest::newRow("flipped both ways turns as given") << true << true << 90.0 << QPoint(230, 230) << QPoint(170, 70);
    // The flip comes first: (280, 180) is (80, 30) from the centre and turns clockwise to (-30,
    // 80), that is (170, 230). The shape therefore appears turned the opposite way.
    QTest::newRow("flipped one way turns the other way") << true << false << 90.0 << QPoint(170, 230)
                                                         << QPoint(230, 70);
}

void TestDrawing2ImageConverter::transforms()
{
    QFETCH(bool, flipH);
    QFETCH(bool, flipV);
    QFETCH(double, rotation);
    QFETCH(QPoint, filled);
    QFETCH(QPoint, empty);

    DrawingItem item = DrawingProbe::shape(ShapeType::rtTriangle, QSizeF(200, 100));
    ShapeTransform& transform = item.shape_property.transforms.first();
    transform.flip_h = flipH;
    transform.flip_v = flipV;
    transform.rotation.value = rotation;
    // A 400 x 300 canvas leaves room for the turned triangle, whose box reaches from 50 to 350
    // across.
    const QImage image = DrawingProbe::render(QList<DrawingItem>{item}, QSizeF(400, 300));
    QVERIFY2(DrawingProbe::near(image.pixelColor(filled), Qt::red), qPrintable(where(filled, image.pixelColor(filled))));
    QVERIFY2(isWhite(image.pixelColor(empty)), qPrintable(where(empty, image.pixelColor(empty))));
}

void TestDrawing2ImageConverter::penFromTheLine_data()
{
    QTest::addColumn<int>("dash");
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("join");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("capStyle");
    QTest::addColumn<int>("joinStyle");

    // The rows map the line's dash, cap and join numbers to Qt pen styles. Dash 0 is solid, cap 0
    // round, 1 square and 2 flat; join 0 round, 1 bevel and 2 miter.
    QTest::newRow("solid, flat, miter by default") << 0 << 2 << 2 << int(Qt::SolidLine) << int(Qt::FlatCap)
                                                   << int(Qt::MiterJoin);
    QTest::newRow("dot, round cap, round join") << 1 << 0 << 0 << int(Qt::DotLine) << int(Qt::RoundCap)
                                                << int(Qt::RoundJoin);
    QTest::newRow("dash, square cap, bevel join") << 2 << 1 << 1 << int(Qt::DashLine) << int(Qt::SquareCap)
                                                  << int(Qt::BevelJoin);
    // Several dash kinds share one Qt style: the long dash draws as a plain dash.
    QTest::newRow("long dash is a dash") << 3 << 2 << 2 << int(Qt::DashLine) << int(Qt::FlatCap) << int(Qt::MiterJoin);
    QTest::newRow("long dash dot dot") << 6 << 2 << 2 << int(Qt::DashDotDotLine) << int(Qt::FlatCap)
                                       << int(Qt::MiterJoin);
    QTest::newRow("system dash dot") << 9 << 2 << 2 << int(Qt::DashDotLine) << int(Qt::FlatCap) << int(Qt::MiterJoin);
    // Values outside the known ones fall back to a solid line, a flat cap and a bevel join.
    QTest::newRow("unknown dash and cap and join") << 11 << 7 << 7 << int(Qt::SolidLine) << int(Qt::FlatCap)
                                                   << int(Qt::BevelJoin);
}

void TestDrawing2ImageConverter::penFromTheLine()
{
    QFETCH(int, dash);
    QFETCH(int, cap);
    QFETCH(int, join);
    QFETCH(int, style);
    QFETCH(int, capStyle);
    QFETCH(int, joinStyle);

    DrawingItem item = DrawingProbe::shape(ShapeType::rect, QSizeF(10, 10), Qt::red, Qt::black, 3.5);
    item.shape_property.line_property.dash = dash;
    item.shape_property.line_property.cap = cap;
    item.shape_property.line_property.join = join;
    Scratch scratch;
    // Sets the pen straight on the scratch painter, without rendering, so the pen itself can be
    // compared.
    scratch.d.setPainterPen(item, scratch.painter);
    const QPen pen = scratch.painter.pen();
    QCOMPARE(int(pen.style()), style);
    QCOMPARE(int(pen.capStyle()), capStyle);
    QCOMPARE(int(pen.joinStyle()), joinStyle);
    // The width passes through unrounded, and the line's black is taken as the pen colour.
    QCOMPARE(pen.widthF(), 3.5);
    QCOMPARE(pen.color().rgba(), QColor(Qt::black).rgba());
}

void TestDrawing2ImageConverter::outlineWithoutLineIsNotStroked()
{
    // The style's line colour outlines a shape unless its own outline is marked as no line.
    DrawingItem item = DrawingProbe::shape(ShapeType::rect, QSizeF(100, 100), QColor(), QColor(), 6);
    item.shape_style.line_color = DrawingProbe::styleColor(Qt::black);
    // The probe at x 0 lies on the border, inside the 6-pixel stroke.
    QVERIFY(dark(at(DrawingProbe::render(item), {0, 50})));
    item.shape_property.line_property.no_line = true;
    // With `no_line` the style colour is ignored and nothing at all is painted.
    QCOMPARE(DrawingProbe::ink(DrawingProbe::render(item)), 0);

    // Without any line colour the pen is invisible, whatever its width.
    item.shape_style.line_color = ShapeStyleColor();
    item.shape_property.line_property.no_line = false;
    QCOMPARE(DrawingProbe::ink(DrawingProbe::render(item)), 0);
}

void TestDrawing2ImageConverter::picturesAreCroppedAndDrawnAtTheirRect()
{
    QTemporaryDir folder;
    // A blue middle framed by red bands that the crop cuts off.
    QImage source(100, 100, QImage::Format_ARGB32);
    source.fill(Qt::red);
    // The blue block covers x 10 to 90 and y 20 to 80 of the 100 x 100 source.
    QPainter(&source).fillRect(QRect(10, 20, 80, 60), Qt::blue);
    const QString path = folder.path() + QStringLiteral("/picture.png");
    QVERIFY(source.save(path));

    DrawingItem picture = DrawingProbe::shape(ShapeType::rect, QSizeF(80, 60), QColor());
    picture.type = DrawingItemType::Picture;
    picture.picture.path = path;
    // Cropping a tenth from the left and right and a fifth from the top and bottom leaves exactly
    // the blue block, 80 x 60, drawn at 1:1.
    picture.picture.src_rect = RelativeRect{0.1, 0.2, 0.1, 0.2};
    const QImage cropped = DrawingProbe::render(picture);
    // All four corners and the middle must be blue, so no red band is left after the crop.
    for (const QPointF& point : Points{{0, 0}, {79, 0}, {0, 59}, {79, 59}, {40, 30}})
        QVERIFY2(DrawingProbe::near(at(cropped, point), Qt::blue, 2), qPrintable(where(point, at(cropped, point))));
    QVERIFY(isWhite(at(cropped, {81, 30})));

    // In a group the rect is scaled, not the size: the picture fills the rect.
    picture.shape_property.size = QSizeF(160, 120);
    picture.shape_property.rect = QRectF(0, 0, 40, 30);
    const QImage grouped = DrawingProbe::render(QList<DrawingItem>{picture}, QSizeF(400, 400));
    // (38, 28) is inside the 40 x 30 rect and (45, 35) just past it, so the picture is stretched
    // to the rect, not to the size.
    QVERIFY(DrawingProbe::near(at(grouped, {38, 28}), Qt::blue, 2));
    QVERIFY(isWhite(at(grouped, {45, 35})));
    QVERIFY(isWhite(at(grouped, {100, 80})));

    // A missing picture is skipped; the rest of the drawing is painted.
    DrawingItem missing = picture;
    // The group rect is kept; only the file path points at nothing.
    missing.picture.path = folder.path() + QStringLiteral("/gone.png");
    const DrawingItem after = DrawingProbe::shape(ShapeType::rect, QSizeF(10, 10), Qt::green);
    // The green box follows the missing picture in the same list, so painting has to go on past
    // the failure.
    const QImage rest = DrawingProbe::render(QList<DrawingItem>{missing, after}, QSizeF(300, 300));
    // Where the missing picture would have been, the canvas stays white.
    QVERIFY(isWhite(at(rest, {30, 20})));
    QVERIFY(DrawingProbe::near(at(rest, {5, 5}), Qt::green));
}

// A photo a phone turns by its EXIF orientation is drawn turned, as Word
// and reading systems show it, filling the drawing's box as shown.
void TestDrawing2ImageConverter::turnedPicturesDrawnAsShown_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("shown");
    // The letters r, b, g and k stand for red, blue, green and black; the quarters are read in
    // reading order.
    QTest::addColumn<QString>("quarters");  // the colours of the shown quarters: top left, top right, bottom left, bottom right
    // Stored: red, blue above; green, black below.
    QTest::newRow("orientation 1, as stored") << 1 << QSize(80, 40) << "rbgk";
    QTest::newRow("orientation 3, upside down") << 3 << QSize(80, 40) << "kgbr";
    // Turning the stored picture a quarter clockwise puts its bottom-left green at the top left
    // and its top-left red at the top right, giving "grkb". The shown size swaps to 40 x 80.
    QTest::newRow("orientation 6, a quarter clockwise") << 6 << QSize(40, 80) << "grkb";
    QTest::newRow("orientation 8, a quarter anticlockwise") << 8 << QSize(40, 80) << "bkrg";
}

void TestDrawing2ImageConverter::turnedPicturesDrawnAsShown()
{
    QFETCH(int, orientation);
    QFETCH(QSize, shown);
    QFETCH(QString, quarters);
    QImage stored(80, 40, QImage::Format_RGB32);
    QPainter painter(&stored);
    painter.fillRect(0, 0, 40, 20, Qt::red);
    painter.fillRect(40, 0, 40, 20, Qt::blue);
    painter.fillRect(0, 20, 40, 20, Qt::green);
    painter.fillRect(40, 20, 40, 20, Qt::black);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // The highest quality keeps the four colour blocks close to their pure colours.
    QVERIFY(stored.save(&buffer, "JPEG", 100));
    QTemporaryDir folder;
    QFile file(folder.path() + QStringLiteral("/photo.jpg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes TestSupport::jpegTurned returns for the orientation are written as the picture
    // file.
    QVERIFY(file.write(TestSupport::jpegTurned(jpeg, orientation)) > 0);
    file.close();

    // The box already has the size the turned picture shows, so each quarter fills a quarter of
    // it.
    DrawingItem picture = DrawingProbe::shape(ShapeType::rect, QSizeF(shown), QColor());
    picture.type = DrawingItemType::Picture;
    picture.picture.path = file.fileName();
    const QImage drawn = DrawingProbe::render(picture);
    const QHash<QChar, QColor> colours{{'r', Qt::red}, {'b', Qt::blue}, {'g', Qt::green}, {'k', Qt::black}};
    // Probes sit at the centre of each quarter, away from the edges where JPEG blurs one colour
    // into the next.
    const Points probes{{shown.width() / 4.0, shown.height() / 4.0},
                        {shown.width() * 3 / 4.0, shown.height() / 4.0},
                        {shown.width() / 4.0, shown.height() * 3 / 4.0},
                        {shown.width() * 3 / 4.0, shown.height() * 3 / 4.0}};
    // The wide tolerance of 24 allows for JPEG compression.
    for (int i = 0; i < 4; ++i)
        QVERIFY2(DrawingProbe::near(at(drawn, probes.at(i)), colours.value(quarters.at(i)), 24),
                 qPrintable(where(probes.at(i), at(drawn, probes.at(i)))));
}

void TestDrawing2ImageConverter::backgroundCoversWhatCameBefore()
{
    DrawingItem background;
    background.type = DrawingItemType::Background;
    const DrawingItem shape = DrawingProbe::shape(ShapeType::rect, QSizeF(50, 50), Qt::red);
    // A background item painted after the shape covers it entirely: no ink remains.
    QCOMPARE(DrawingProbe::ink(DrawingProbe::render({shape, background}, QSizeF(250, 250))), 0);
    // Painted first, the background lies under the shape, which stays red.
    QVERIFY(DrawingProbe::near(at(DrawingProbe::render({background, shape}, QSizeF(250, 250)), {25, 25}), Qt::red));
}

void TestDrawing2ImageConverter::calcTextLine_data()
{
    QTest::addColumn<QString>("text");
    // The box is measured to hold the first `fits` characters plus half of the next, so that
    // character overflows.
    QTest::addColumn<int>("fits");   // the box holds this many characters and half of the next
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("line");

    // "abc d" fits and "e" overflows; the break goes back to after the space, giving "abc ".
    QTest::newRow("latin words break after the space") << QStringLiteral("abc def") << 5 << true
                                                       << QStringLiteral("abc ");
    QTest::newRow("a hyphen allows a break after it") << QStringLiteral("ab-cdef") << 4 << true
                                                      << QStringLiteral("ab-");
    // Kana have no spaces to break at; the character that overflows stays on the line, giving four
    // characters for three that fit.
    QTest::newRow("kana keep the character that overflows")
            << QStringLiteral("あいうえおかき") << 3 << true << QStringLiteral("あいうえ");
    // Digits without a break point are cut before the character that overflows, unlike kana.
    QTest::newRow("digits without a break are cut before the overflow")
            << QStringLiteral("1234567") << 3 << true << QStringLiteral("123");
    QTest::newRow("a line that fits is taken whole") << QStringLiteral("abc") << 5 << true << QStringLiteral("abc");
    QTest::newRow("without wrap the whole text is the line") << QStringLiteral("abc def ghi") << 2 << false
                                                             << QStringLiteral("abc def ghi");
    // With `fits` 0 the box is a single pixel wide, yet one character is still taken, so a line
    // never comes out empty.
    QTest::newRow("a first letter wider than the box is still taken") << QStringLiteral("Wxyz") << 0 << true
                                                                      << QStringLiteral("W");
    // The supplementary character is a surrogate pair in UTF-16; both halves must stay together on
    // the line.
    QTest::newRow("a surrogate pair stays whole") << QStringLiteral("\U00020B9F\U00020B9F\U00020B9F") << 0 << true
                                                  << QStringLiteral("\U00020B9F");
}

void TestDrawing2ImageConverter::calcTextLine()
{
    QFETCH(QString, text);
    QFETCH(int, fits);
    QFETCH(bool, wrap);
    QFETCH(QString, line);

    Scratch scratch;
    QFont font;
    font.setPixelSize(27);
    scratch.painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The width of the characters that fit is measured the way a rectangle of text is laid out, in
    // a rectangle wide enough to leave them on one line.
    const double prefix = fits > 0 ? metrics.boundingRect(QRectF(0, 0, 1000, 100), 0, text.left(fits)).width() : 0;
    const double next = metrics.horizontalAdvance(text.mid(fits, 1));
    // With `fits` 0 the box is one pixel wide; otherwise it ends halfway through the next
    // character.
    const QRectF box(0, 0, prefix + (fits > 0 ? next / 2 : 1), 100);

    QRectF line_rect;
    QString line_text;
    QString rest;
    scratch.d.calcTextLine(scratch.painter, box, wrap ? int(Qt::TextWordWrap) : 0, text, line_rect, line_text, rest);
    QCOMPARE(line_text, line);
    // Nothing is lost or doubled: the line and the rest together give back the text.
    QCOMPARE(line_text + rest, text);
    // The line sits at the bottom of its line height.
    QVERIFY(line_rect.y() >= 0);
    // The bottom of the line's rectangle must equal the line height the converter computes from
    // the same metrics.
    QCOMPARE(line_rect.y() + line_rect.height(), Private::calcLineHeight(metrics));
}

void TestDrawing2ImageConverter::japaneseTextWrapsInsideItsShape()
{
    DrawingItem item = textShape(QSizeF(300, 200), {paragraph(Document::AlignmentType::Left),
                                                    run(QStringLiteral("あいうえおかきくけこさしすせそたちつてと"))});
    // The two 19.2 values are the side insets the comment below subtracts: 300 - 2 x 19.2 leaves
    // 261.6.
    item.body_property = BodyProperty{0x20, 9.6, 19.2, 19.2, 9.6, true};
    const QImage image = DrawingProbe::render(item);
    const QRect bounds = DrawingProbe::inkBounds(image);
    QVERIFY(!bounds.isEmpty());
    // Inside the shape, on several lines.
    const QRect shape(100, 100, 300, 200);
    // All ink must lie within the shape's box at (100, 100), 300 x 200.
    QVERIFY2(shape.contains(bounds), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(bounds.x()).arg(bounds.y())
                                                        .arg(bounds.width()).arg(bounds.height())));
    // More than two lines of 27-pixel characters.
    QVERIFY(bounds.height() > 2 * 27);
    QVERIFY(bounds.left() < 100 + 19.2 + 5);
    // Ten kana of 27 pixels are wider than the 261.6 between the insets: the
    // tenth, which overflows, stays drawn at the end of the first line.
    QVERIFY2(bounds.right() > 100 + 19.2 + 9 * 27 + 8, qPrintable(QString::number(bounds.right())));
}

void TestDrawing2ImageConverter::textInAOnePixelShapeEnds()
{
    // A shape one pixel wide leaves room for barely a character a line, so each character is laid
    // out on a line of its own.
    DrawingItem item = textShape(QSizeF(1, 60), {run(QStringLiteral("Wide text, 幅のない図形"))});
    // A 2000-pixel-tall canvas leaves room for that many lines.
    const QImage image = DrawingProbe::render(QList<DrawingItem>{item}, QSizeF(300, 2000));
    QVERIFY(!image.isNull());
    // Layout ends and something is drawn; it does not stop at the first character too wide for the
    // box.
    QVERIFY(DrawingProbe::ink(image) > 0);
}

void TestDrawing2ImageConverter::textAnchors_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<double>("centre");  // where the text's middle should sit, as a fraction of the height

    // The row names give the anchor values: 0x20 is the top, 0x80 the centre and 0x40 the bottom;
    // 0 falls back to the top.
    QTest::newRow("top") << 0x20 << 0.0;
    QTest::newRow("none is the top") << 0 << 0.0;
    QTest::newRow("centre") << 0x80 << 0.5;
    QTest::newRow("bottom") << 0x40 << 1.0;
}

void TestDrawing2ImageConverter::textAnchors()
{
    QFETCH(int, anchor);
    QFETCH(double, centre);

    DrawingItem item = textShape(QSizeF(300, 300), {paragraph(Document::AlignmentType::Center), run(QStringLiteral("Hxy"))});
    item.body_property.anchor = anchor;
    const QRect bounds = DrawingProbe::inkBounds(DrawingProbe::render(item));
    QVERIFY(!bounds.isEmpty());
    // The line takes about 36 pixels: at the top it stays in the first line,
    // at the bottom in the last, in the middle around the centre.
    const double middle = (bounds.top() + bounds.bottom()) / 2.0 - 100;
    // 18 is half the roughly 36-pixel line, so the top anchor puts the middle at 18 and the bottom
    // one at 300 - 18 = 282.
    const double expected = centre == 0 ? 18 : centre == 1 ? 300 - 18 : 150;
    QVERIFY2(qAbs(middle - expected) < 12, qPrintable(QString::number(middle)));
    // The centre paragraph is centred across.
    QVERIFY(qAbs((bounds.left() + bounds.right()) / 2.0 - 250) < 4);
}

void TestDrawing2ImageConverter::emptyParagraphsTakeALine_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<bool>("before");  // the empty paragraph comes before the words, else after
    QTest::addColumn<double>("lines"); // how many lines the words move down for it

    // At the top an empty paragraph before the words pushes them down one line. One after them
    // changes nothing above it.
    QTest::newRow("at the top an empty first paragraph lowers the words a line") << 0x20 << true << 1.0;
    QTest::newRow("at the top an empty last paragraph moves nothing") << 0x20 << false << 0.0;
    // Centred, the block grows by one line and is re-centred, so the words move half a line: down
    // when the empty line is first, up when it is last.
    QTest::newRow("centred, an empty first paragraph lowers the words half a line") << 0x80 << true << 0.5;
    QTest::newRow("centred, an empty last paragraph raises the words half a line") << 0x80 << false << -0.5;
    // At the bottom the block grows upwards, so only an empty last paragraph moves the words up.
    QTest::newRow("at the bottom an empty first paragraph moves nothing") << 0x40 << true << 0.0;
    QTest::newRow("at the bottom an empty last paragraph raises the words a line") << 0x40 << false << -1.0;
}

void TestDrawing2ImageConverter::emptyParagraphsTakeALine()
{
    QFETCH(int, anchor);
    QFETCH(bool, before);
    QFETCH(double, lines);

    const QList<ParagraphItem> words{paragraph(Document::AlignmentType::Center), run(QStringLiteral("Hxy"))};
    const QList<ParagraphItem> empty{paragraph(Document::AlignmentType::Center), run(QString())};
    DrawingItem item = textShape(QSizeF(300, 300), words);
    item.body_property.anchor = anchor;
    const QRect alone = DrawingProbe::inkBounds(DrawingProbe::render(item));
    item.text_box = before ? empty + words : words + empty;
    const QRect spaced = DrawingProbe::inkBounds(DrawingProbe::render(item));
    QVERIFY(!alone.isEmpty());
    // The words keep their own height, so the empty paragraph only moves them.
    QCOMPARE(spaced.height(), alone.height());

    QFont font;
    // The line height is measured for a 10.5-point font, the height the words are expected to move
    // by.
    font.setPixelSize(int(Tools::pt2pixel(10.5)));
    const double line = Private::calcLineHeight(QFontMetricsF(font));
    const double moved = spaced.top() - alone.top();
    // A pixel of slack allows for rounding the ink to whole pixels.
    QVERIFY2(qAbs(moved - lines * line) <= 1, qPrintable(QStringLiteral("moved %1 for a line of %2").arg(moved).arg(line)));
}

void TestDrawing2ImageConverter::textFontSizeDropsTheHalfPoint()
{
    // `font_size` is counted in half points, and `font_size_set` makes the run's own size count.
    auto sized = [](int halfPoints) {
        ParagraphItem text = run(QStringLiteral("Hxy"));
        text.property.font_size = halfPoints;
        text.property.font_size_set = true;
        return DrawingProbe::render(textShape(QSizeF(200, 100), {text}));
    };
    // 21 half points, 10.5 pt, draws exactly like 20, 10 pt, so the half point is dropped.
    QCOMPARE(sized(21), sized(20));
    // 22 half points, 11 pt, draws differently, so sizes do reach the text.
    QVERIFY(sized(22) != sized(20));
}

void TestDrawing2ImageConverter::textColours()
{
    auto colourOf = [](const QImage& image) {
        // The darkest pixel stands for the text colour, since the shape paints nothing but text on
        // white.
        QColor darkest = Qt::white;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < darkest.lightness())
                    darkest = image.pixelColor(x, y);
        return darkest;
    };
    DrawingItem item = textShape(QSizeF(200, 100), {run(QStringLiteral("HHH"))});
    QVERIFY(DrawingProbe::near(colourOf(DrawingProbe::render(item)), Qt::black, 30));

    // A style font colour replaces the default black.
    item.shape_style.font_color = DrawingProbe::styleColor(QColor(0, 0, 200));
    QVERIFY(DrawingProbe::near(colourOf(DrawingProbe::render(item)), QColor(0, 0, 200), 30));

    // The run's own colour wins over the style's.
    item.text_box.first().property.color = QColor(0, 120, 0);
    QVERIFY(DrawingProbe::near(colourOf(DrawingProbe::render(item)), QColor(0, 120, 0), 30));
}

void TestDrawing2ImageConverter::mirroredShapeTextReadsNormally()
{
    const DrawingItem plain = textShape(QSizeF(200, 100), {paragraph(Document::AlignmentType::Left), run(QStringLiteral("Read"))});
    DrawingItem flipped = plain;
    flipped.shape_property.transforms.first().flip_h = true;
    // The mirrored render must equal the plain one pixel for pixel, so the text is not mirrored;
    // the shape itself paints no ink to tell the two apart.
    QCOMPARE(DrawingProbe::render(flipped), DrawingProbe::render(plain));
}

void TestDrawing2ImageConverter::textWithoutWrapStaysOnOneLine()
{
    DrawingItem item = textShape(QSizeF(100, 300), {paragraph(Document::AlignmentType::Left),
                                                    run(QStringLiteral("one two three four five"))});
    // 100 pixels across cannot hold the five words, so with wrapping on they run over several
    // lines.
    const int wrapped = DrawingProbe::inkBounds(DrawingProbe::render(item)).height();
    // With `wrap_square` cleared the words stay on one line, which may run past the shape.
    item.body_property.wrap_square = false;
    const int single = DrawingProbe::inkBounds(DrawingProbe::render(item)).height();
    // One line is under 40 pixels tall.
    QVERIFY(single < 40);
    QVERIFY(wrapped > 2 * single);
}

void TestDrawing2ImageConverter::lineKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("adjust");
    QTest::addColumn<Points>("stroked");
    QTest::addColumn<Points>("clear");

    // Probes are in item coordinates on a 100 x 50 box: a line runs from the top left to the
    // bottom right.
    QTest::newRow("line runs corner to corner") << int(ShapeType::line) << QStringList()
                                                << Points{{50, 25}, {2, 1}, {98, 49}} << Points{{50, 5}, {90, 5}};
    QTest::newRow("inverted line runs along the other diagonal")
            << int(ShapeType::lineInv) << QStringList() << Points{{50, 25}, {2, 49}, {98, 1}}
            << Points{{2, 1}, {98, 49}, {50, 45}};
    QTest::newRow("bent connector 5 has three legs at its defaults")
            << int(ShapeType::bentConnector5) << QStringList() << Points{{25, 0}, {50, 12}, {50, 38}, {75, 50}}
            << Points{{25, 25}, {75, 25}};
    // Adjust values are fractions of 100000 of the box, as the probes show: 20000 puts the first
    // leg at x 20, 80000 the middle leg at y 40 and 60000 the last bend at x 60.
    QTest::newRow("bent connector 5 follows its values")
            << int(ShapeType::bentConnector5) << QStringList{"20000", "80000", "60000"}
            << Points{{20, 20}, {40, 40}, {60, 45}, {80, 50}} << Points{{50, 25}, {30, 20}};
    QTest::newRow("bent connector 2 turns at the top right") << int(ShapeType::bentConnector2) << QStringList()
                                                             << Points{{50, 0}, {100, 25}} << Points{{50, 25}};
    // One value of 25000 bends the connector a quarter of the way across, at x 25.
    QTest::newRow("bent connector 3 with one value bends there")
            << int(ShapeType::bentConnector3) << QStringList{"25000"} << Points{{25, 25}, {60, 50}}
            << Points{{50, 25}};
    // With a second value the connector bends in the middle, not at the first value.
    QTest::newRow("bent connector 3 with two values bends in the middle")
            << int(ShapeType::bentConnector3) << QStringList{"25000", "10000"} << Points{{50, 25}}
            << Points{{25, 25}};
    QTest::newRow("bent connector 4 steps through the centre") << int(ShapeType::bentConnector4) << QStringList()
                                                               << Points{{50, 12}, {75, 25}, {100, 40}}
                                                               << Points{{25, 40}};
    QTest::newRow("curved connector 3 passes the centre") << int(ShapeType::curvedConnector3) << QStringList()
                                                          << Points{{50, 25}} << Points{{90, 5}, {10, 45}};
}

void TestDrawing2ImageConverter::lineKinds()
{
    QFETCH(int, kind);
    QFETCH(QStringList, adjust);
    QFETCH(Points, stroked);
    QFETCH(Points, clear);

    // A 3-pixel black stroke with no fill, so only the line paints ink.
    DrawingItem item = DrawingProbe::shape(ShapeType(kind), QSizeF(100, 50), QColor(), Qt::black, 3);
    item.shape_property.adjust_values = adjust;
    const QImage image = DrawingProbe::render(item);
    for (const QPointF& point : stroked)
        QVERIFY2(dark(at(image, point)), qPrintable(where(point, at(image, point))));
    for (const QPointF& point : clear)
        QVERIFY2(isWhite(at(image, point)), qPrintable(where(point, at(image, point))));
}

void TestDrawing2ImageConverter::lineEndShortening_data()
{
    QTest::addColumn<int>("head");
    QTest::addColumn<int>("tail");
    QTest::addColumn<int>("cap");
    QTest::addColumn<double>("width");
    QTest::addColumn<QPointF>("first");
    QTest::addColumn<QPointF>("last");

    const int none = int(LineEndType::none);
    const int triangle = int(LineEndType::triangle);
    // Round cap, width 2: the tail moves back 1.6 x 2 = 3.2, from 100 to 96.8.
    QTest::newRow("round cap stops 1.6 widths short") << none << triangle << 0 << 2.0 << QPointF(0, 0)
                                                      << QPointF(96.8, 0);
    // A flat cap moves the tail back one width, from 100 to 98.
    QTest::newRow("flat cap stops one width short") << none << triangle << 2 << 2.0 << QPointF(0, 0)
                                                    << QPointF(98, 0);
    // A square cap shortens like a round one: 1.6 x 5 = 8 at the arrow head; the tail without an
    // end stays at 100.
    QTest::newRow("square cap as round") << int(LineEndType::arrow) << none << 1 << 5.0 << QPointF(8, 0)
                                         << QPointF(100, 0);
    QTest::newRow("no ends shorten nothing") << none << none << 0 << 4.0 << QPointF(0, 0) << QPointF(100, 0);
}

void TestDrawing2ImageConverter::lineEndShortening()
{
    QFETCH(int, head);
    QFETCH(int, tail);
    QFETCH(int, cap);
    QFETCH(double, width);
    QFETCH(QPointF, first);
    QFETCH(QPointF, last);

    LineProperty line;
    line.head_end = LineEndType(head);
    line.tail_end = LineEndType(tail);
    line.cap = cap;
    line.width = width;
    Scratch scratch;
    // Three points on a horizontal line; only the two ends may move.
    QVector<QPointF> points{{0, 0}, {50, 0}, {100, 0}};
    // Changes the points in place, pulling each end that has a line end back along the path.
    scratch.d.drawShapeLineEnd(scratch.painter, points, line);
    QCOMPARE(points.first(), first);
    QCOMPARE(points.last(), last);
    // The middle point is never moved.
    QCOMPARE(points.at(1), QPointF(50, 0));
}

void TestDrawing2ImageConverter::triangleHeadAtTheFirstPoint()
{
    // A horizontal connector 200 long and 0 tall, so the head's shape shows clearly around y 0.
    DrawingItem item = DrawingProbe::shape(ShapeType::straightConnector1, QSizeF(200, 0), QColor(), Qt::black, 2);
    item.shape_property.line_property.head_end = LineEndType::triangle;
    const QImage image = DrawingProbe::render(QList<DrawingItem>{item}, QSizeF(400, 200));
    // The head: 0.8 of 25.7 pixels long, 20.6 pixels wide at its base.
    QVERIFY(dark(at(image, {15, 6})));
    QVERIFY(dark(at(image, {15, -6})));
    QVERIFY(isWhite(at(image, {25, 6})));
    // The far end has no line end, so only the 2-pixel line is left there.
    QVERIFY(isWhite(at(image, {185, 6})));
    QVERIFY(dark(at(image, {100, 0})));
}

void TestDrawing2ImageConverter::customGeometry_data()
{
    QTest::addColumn<QList<CustomGeometoryPathItem>>("paths");
    QTest::addColumn<Points>("filled");
    QTest::addColumn<Points>("stroked");
    QTest::addColumn<Points>("clear");

    // The fill covers (150, 25) inside the triangle. The closing edge from (200, 100) back to (0,
    // 0) is stroked through (100, 50), and (50, 75) lies outside.
    QTest::newRow("a closed path strokes its closing edge")
            << QList<CustomGeometoryPathItem>{command(0, {{0, 0}}), command(1, {{200, 0}}), command(1, {{200, 100}}),
                                              command(5)}
            << Points{{150, 25}} << Points{{100, 50}} << Points{{50, 75}};

    CustomGeometoryPathItem arc = command(3);
    arc.arc_width_radius = 100;
    arc.arc_height_radius = 100;
    arc.arc_start_angle = 180;
    arc.arc_swing_angle = 180;
    // A radius of 100 from (0, 100), starting at 180 degrees and swinging 180, runs over the top
    // through (100, 0) to (200, 100).
    QTest::newRow("arcTo draws its half circle") << QList<CustomGeometoryPathItem>{command(0, {{0, 100}}), arc, command(5)}
                                                 << Points{{100, 10}, {185, 90}} << Points{{100, 1}, {1, 99}}
                                                 << Points{{10, 10}, {190, 10}};

    CustomGeometoryPathItem half_ellipse = arc;
    half_ellipse.arc_height_radius = 50;
    half_ellipse.arc_start_angle = 90;
    half_ellipse.arc_swing_angle = 90;
    // The ellipse is 100 by 50 around (100, 50). Starting at 90 degrees puts the start at its
    // bottom (100, 100), and a swing of 90 ends at its left end (0, 50).
    QTest::newRow("arcTo on an ellipse, from its bottom to its left")
            << QList<CustomGeometoryPathItem>{command(0, {{100, 100}}), half_ellipse, command(1, {{100, 50}}), command(5)}
            << Points{{60, 80}} << Points{{1, 50}} << Points{{10, 95}, {150, 60}};

    // The start sits at 45 degrees as seen from the centre (100, 50), not as
    // the ellipse's parameter: the arc ends at the left end (0, 50).
    CustomGeometoryPathItem seen = half_ellipse;
    seen.arc_start_angle = 45;
    seen.arc_swing_angle = 135;
    // (144.72, 94.72) is 44.72 across and 44.72 down from the centre: (44.72/100)² + (44.72/50)² =
    // 0.2 + 0.8 = 1, so it lies on the ellipse at 45 degrees as seen.
    QTest::newRow("arcTo angles are taken as seen on the ellipse")
            << QList<CustomGeometoryPathItem>{command(0, {{144.72, 94.72}}), seen, command(1, {{100, 50}}), command(5)}
            << Points{{10, 60}, {120, 90}} << Points{} << Points{{-15, 65}, {10, 40}};

    // At its middle the curve's y is 0.25 x 100 + 0.5 x (-100) + 0.25 x 100 = 0, so its top
    // touches (100, 0).
    QTest::newRow("quadBezTo is a quadratic curve")
            << QList<CustomGeometoryPathItem>{command(0, {{0, 100}}), command(4, {{100, -100}, {200, 100}}), command(5)}
            << Points{{100, 10}, {20, 72}} << Points{{100, 0}} << Points{{20, 55}, {100, -8}};

    QList<CustomGeometoryPathItem> scaled{command(0, {{0, 0}}), command(1, {{1000, 0}}), command(1, {{1000, 500}}),
                                          command(1, {{0, 500}}), command(5)};
    // Each command carries the path's own 1000 x 500 size, scaled by 0.2 onto the 200 x 100 box.
    for (CustomGeometoryPathItem& item : scaled)
        item.path_size = QSizeF(1000, 500);
    // The right edge at path x 1000 lands at 200, so (199, 50) is stroked and (210, 50) lies past
    // it.
    QTest::newRow("a path's own size scales it onto the rect") << scaled << Points{{190, 90}, {100, 50}}
                                                               << Points{{199, 50}} << Points{{210, 50}, {100, 110}};

    // A lineTo with two points and a two-point command given one are both dropped. The path then
    // runs from (0, 0) to (200, 100) and closes, enclosing nothing.
    QTest::newRow("commands with the wrong number of points are skipped")
            << QList<CustomGeometoryPathItem>{command(0, {{0, 0}}), command(1, {{200, 0}, {5, 5}}), command(1, {{200, 100}}),
                                              command(2, {{0, 0}}), command(5)}
            << Points{} << Points{{100, 50}} << Points{{150, 25}, {50, 75}};
}

void TestDrawing2ImageConverter::customGeometry()
{
    QFETCH(QList<CustomGeometoryPathItem>, paths);
    QFETCH(Points, filled);
    QFETCH(Points, stroked);
    QFETCH(Points, clear);

    // A red fill and a 3-pixel black outline, so the probes can tell fill, stroke and empty canvas
    // apart.
    DrawingItem item = DrawingProbe::shape(ShapeType::customGeometry, QSizeF(200, 100), Qt::red, Qt::black, 3);
    item.shape_property.paths = paths;
    const QImage image = DrawingProbe::render(item);
    for (const QPointF& point : filled)
        QVERIFY2(DrawingProbe::near(at(image, point), Qt::red), qPrintable(where(point, at(image, point))));
    for (const QPointF& point : stroked)
        QVERIFY2(dark(at(image, point)), qPrintable(where(point, at(image, point))));
    for (const QPointF& point : clear)
        QVERIFY2(isWhite(at(image, point)), qPrintable(where(point, at(image, point))));
}

void TestDrawing2ImageConverter::endsNeedTwoPoints()
{
    // A path whose probes give no direction draws no ends.
    CustomGeometoryPathItem arc = command(3);
    arc.arc_width_radius = 50;
    arc.arc_height_radius = 50;
    arc.arc_swing_angle = 90;
    DrawingItem custom = DrawingProbe::shape(ShapeType::customGeometry, QSizeF(100, 100), QColor(), Qt::black, 2);
    custom.shape_property.paths = {arc, command(5)};
    const QImage bare = DrawingProbe::render(custom);
    custom.shape_property.line_property.head_end = LineEndType::oval;
    custom.shape_property.line_property.tail_end = LineEndType::stealth;
    // Adding head and tail ends leaves the picture unchanged, pixel for pixel.
    QCOMPARE(DrawingProbe::render(custom), bare);

    // A one-point leader draws neither leader nor ends; its accent bar stays.
    DrawingItem callout = DrawingProbe::shape(ShapeType::accentCallout1, QSizeF(100, 100), Qt::red, Qt::black, 2);
    // One adjust value only, which leaves the leader a single point.
    callout.shape_property.adjust_values = QStringList{QStringLiteral("50000")};
    const QImage without_ends = DrawingProbe::render(callout);
    callout.shape_property.line_property.head_end = LineEndType::arrow;
    callout.shape_property.line_property.tail_end = LineEndType::diamond;
    const QImage image = DrawingProbe::render(callout);
    // The ends on the one-point leader draw nothing either.
    QCOMPARE(image, without_ends);
    // The point is at (-50, 50): the bar stands there, from -10 to 110.
    QVERIFY(dark(at(image, {-50, -5})));
    QVERIFY(dark(at(image, {-50, 105})));
    QVERIFY(isWhite(at(image, {-30, 50})));
}

void TestDrawing2ImageConverter::pictureHoldsAllThatIsPainted_data()
{
    QTest::addColumn<QList<DrawingItem>>("items");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QPointF>("inked");

    // Word saves a straight line with one side of its extent 0.
    QTest::newRow("horizontal line is as tall as its width")
            << QList<DrawingItem>{atCorner(ShapeType::line, {100, 0}, QColor(), Qt::black, 4)} << QSizeF(100, 0)
            << QRect(0, -2, 100, 4) << QPointF(50, 1);
    QTest::newRow("vertical line is as wide as its width")
            << QList<DrawingItem>{atCorner(ShapeType::line, {0, 80}, QColor(), Qt::black, 3)} << QSizeF(0, 80)
            << QRect(-2, 0, 4, 80) << QPointF(-1, 40);
    QTest::newRow("outline on the border keeps its outer half")
            << QList<DrawingItem>{atCorner(ShapeType::rect, {100, 50}, Qt::red, Qt::black, 6)} << QSizeF(100, 50)
            << QRect(-3, -3, 106, 56) << QPointF(-2.5, 25);

    DrawingItem arrow = atCorner(ShapeType::straightConnector1, {100, 50}, QColor(), Qt::black, 2);
    arrow.shape_property.line_property.head_end = LineEndType::diamond;
    arrow.shape_property.line_property.tail_end = LineEndType::oval;
    QTest::newRow("line ends at the corners are whole") << QList<DrawingItem>{arrow} << QSizeF(100, 50) << QRect()
                                                         << QPointF(-8, -1);
    QTest::newRow("callout leader past the box")
            << QList<DrawingItem>{atCorner(ShapeType::borderCallout1, {200, 100}, Qt::red, Qt::black, 2)}
            << QSizeF(200, 100) << QRect() << QPointF(-50, 65);
    QTest::newRow("wedge callout's tail below the box")
            << QList<DrawingItem>{atCorner(ShapeType::wedgeRectCallout, {200, 100}, Qt::red, Qt::black, 2)}
            << QSizeF(200, 100) << QRect() << QPointF(40, 112);
    QTest::newRow("drawing wholly inside keeps its size")
            << QList<DrawingItem>{DrawingProbe::shape(ShapeType::ellipse, {50, 50}, Qt::red, Qt::black, 2)}
            << QSizeF(300, 250) << QRect(0, 0, 300, 250) << QPointF(100, 125);
}

void TestDrawing2ImageConverter::pictureHoldsAllThatIsPainted()
{
    QFETCH(QList<DrawingItem>, items);
    QFETCH(QSizeF, size);
    QFETCH(QRect, picture);
    QFETCH(QPointF, inked);

    QTemporaryDir work;
    Drawing2ImageConverter converter;
    converter.clearWorkFolder(work.path());
    const Painted painted = paintWith(converter, items, size);
    QVERIFY(!painted.image.isNull());
    // None of these drawings goes past a limit, so no Warning is expected.
    QVERIFY(painted.warnings.isEmpty());

    // The same drawing far inside a large canvas: every pixel it paints is
    // in the picture too.
    const QPointF far(400, 400);
    // The same drawing moved 400 in each direction on a canvas 800 larger cannot be clipped, so
    // its ink is the reference.
    const Painted reference = paintWith(converter, movedBy(items, far),
                                        QSizeF(size.width() + 800, size.height() + 800));
    // Equal ink counts mean the picture lost none of what was painted.
    QCOMPARE(DrawingProbe::ink(painted.image), DrawingProbe::ink(reference.image));

    // The drawing's own box is in the picture at its own size.
    const QRect ink = DrawingProbe::inkBounds(reference.image).translated(-400, -400);
    const QRect box(0, 0, int(size.width()), int(size.height()));
    if (picture.isNull()) {
        // Measured from the outline, a pixel's sliver of the antialiased edge
        // may lie past the ink.
        const QSize least = box.united(ink).size();
        QVERIFY2(painted.image.width() >= least.width() && painted.image.width() <= least.width() + 2
                         && painted.image.height() >= least.height() && painted.image.height() <= least.height() + 2,
                 qPrintable(QStringLiteral("%1 x %2, ink %3 %4 %5 x %6").arg(painted.image.width())
                                    .arg(painted.image.height()).arg(ink.x()).arg(ink.y()).arg(ink.width())
                                    .arg(ink.height())));
        // The row's point is checked on the reference, in which it lies 400 further in.
        QVERIFY(!isWhite(reference.image.pixelColor((inked + far).toPoint())));
        return;
    }
    QCOMPARE(painted.image.size(), picture.size());
    // The picture's top-left is at `picture.topLeft()`, so subtracting it turns the drawing point
    // into a pixel of the image.
    const QPoint pixel = (inked - picture.topLeft()).toPoint();
    QVERIFY2(dark(painted.image.pixelColor(pixel)), qPrintable(where(inked, painted.image.pixelColor(pixel))));
}

void TestDrawing2ImageConverter::nothingToPaintGivesNoPicture()
{
    QTemporaryDir work;
    Drawing2ImageConverter converter;
    converter.clearWorkFolder(work.path());
    // A line without a colour paints nothing; with no height there is no box.
    const DrawingItem line = atCorner(ShapeType::line, {100, 0}, QColor(), QColor(), 4);
    // No colour and no height leave nothing to paint: no path is returned.
    QCOMPARE(converter.makeImage({line}, QSizeF(100, 0)), QString());
    // The next drawing is numbered on.
    const DrawingItem box = atCorner(ShapeType::rect, {10, 10}, Qt::red, QColor(), 1);
    // The empty attempt still used up i0, so the next file is i1. An empty item list, by contrast,
    // uses no number.
    QCOMPARE(QFileInfo(converter.makeImage({box}, QSizeF(10, 10))).fileName(), QStringLiteral("i1.png"));
}

void TestDrawing2ImageConverter::kindsWithoutOutlineAreReported()
{
    QTemporaryDir work;
    Drawing2ImageConverter converter;
    converter.clearWorkFolder(work.path());
    const QSizeF size(60, 40);
    QStringList warnings;
    // gear6 appears twice and rect is drawn, so two Warnings are expected, not three.
    for (ShapeType type : {ShapeType::gear6, ShapeType::rect, ShapeType::chartX, ShapeType::gear6}) {
        const Painted painted = paintWith(converter, {atCorner(type, size, Qt::red, Qt::black, 2)}, size);
        // Every drawing is still written, even when its kind gets no outline.
        QVERIFY(!painted.path.isEmpty());
        warnings << painted.warnings;
    }
    // One Warning for each kind, naming it; none for the kinds that are drawn.
    QCOMPARE(warnings.size(), 2);
    // Each Warning ends with the kind's name, in the order first met.
    QVERIFY2(warnings.at(0).endsWith(QLatin1String(": gear6")), qPrintable(warnings.join('|')));
    QVERIFY2(warnings.at(1).endsWith(QLatin1String(": chartX")), qPrintable(warnings.join('|')));
}

void TestDrawing2ImageConverter::boundsOnWhatADocumentPaints_data()
{
    QTest::addColumn<QList<DrawingItem>>("items");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("picture");    // a picture file the items use, written first
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("warning");    // what the Warning says; empty for none
    // The row's "painted" flag means the middle of the picture is red, the first item's box; it
    // stays false where that box cannot be seen.
    QTest::addColumn<bool>("painted");       // whether the box of the first item is seen

    const QSizeF big(10000, 10000);
    // 10000 x 10000 goes past the cap on a drawing's pixels, so it is painted smaller with a "too
    // large" Warning.
    QTest::newRow("drawing at the reader's cap is painted smaller")
            << QList<DrawingItem>{atCorner(ShapeType::rect, big, Qt::red, QColor(), 1)} << big << QString()
            << QByteArray() << QStringLiteral("too large") << true;

    QList<CustomGeometoryPathItem> points{command(0, {{0, 0}})};
    // One first command plus 150000 lines gives 150001 points, the count the Warning must name.
    for (int i = 0; i < 150000; ++i)
        points << command(1, {{double(i % 200), double(i % 100)}});
    DrawingItem custom = atCorner(ShapeType::customGeometry, {200, 100}, Qt::blue, Qt::black, 1);
    custom.shape_property.paths = points;
    DrawingItem beside = atCorner(ShapeType::rect, {200, 100}, Qt::red, QColor(), 1);
    // The red box before the custom shape is still painted, so the middle shows red.
    QTest::newRow("custom geometry of too many points is left out")
            << QList<DrawingItem>{beside, custom} << QSizeF(200, 100) << QString() << QByteArray()
            << QStringLiteral("150001 points") << true;

    // A line of a 1-EMU width, dashed, over a drawing at the reader's cap.
    DrawingItem dashed = atCorner(ShapeType::line, big, QColor(), Qt::black, 1.0 / 4762.5);
    dashed.shape_property.line_property.dash = 2;
    // The hairline is dashed on a capped drawing; the Warning is the one for size.
    QTest::newRow("hairline dashes are at least a pixel") << QList<DrawingItem>{dashed} << big << QString()
                                                         << QByteArray() << QStringLiteral("too large") << false;

    // 2147483647 is the largest 32-bit signed integer, turned into pixels the same way as the
    // hairline above.
    DrawingItem wide = atCorner(ShapeType::line, {2000, 0}, QColor(), Qt::black, 2147483647 / 4762.5);
    QTest::newRow("line wider than Word draws one") << QList<DrawingItem>{wide} << QSizeF(2000, 0) << QString()
                                                    << QByteArray() << QStringLiteral("wider than Word") << false;

    const QSizeF shown(200, 100);
    DrawingItem jpeg;
    jpeg.type = DrawingItemType::Picture;
    jpeg.shape_property.size = shown;
    jpeg.shape_property.rect = QRectF(QPointF(0, 0), shown);
    // The header claims 60000 x 60000, but the picture is decoded only at its 200 x 200 shown
    // size, so no Warning is needed.
    QTest::newRow("JPEG declaring 60000 x 60000 is decoded at the size shown")
            << QList<DrawingItem>{jpeg} << shown << QStringLiteral("bomb.jpg")
            << pictureDeclaring("jpeg", 60000, 60000) << QString() << false;
    // This PNG is not decoded at all. The Warning names its file, and the red box beside it is
    // still painted.
    QTest::newRow("PNG declaring 23000 x 23000 is left out, named")
            << QList<DrawingItem>{beside, jpeg} << shown << QStringLiteral("bomb.png")
            << pictureDeclaring("png", 23000, 23000) << QStringLiteral("bomb.png") << true;
}

void TestDrawing2ImageConverter::boundsOnWhatADocumentPaints()
{
    QFETCH(QList<DrawingItem>, items);
    QFETCH(QSizeF, size);
    QFETCH(QString, picture);
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    QFETCH(bool, painted);

    QTemporaryDir work;
    if (!picture.isEmpty()) {
        QFile file(work.filePath(picture));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Every picture item is pointed at the written file; the rows leave their paths empty.
        for (DrawingItem& item : items) {
            if (item.type == DrawingItemType::Picture)
                item.picture.path = file.fileName();
        }
    }
    Drawing2ImageConverter converter;
    converter.clearWorkFolder(work.path());
    const Painted result = paintWith(converter, items, size);
    QVERIFY(!result.image.isNull());
    // A picture is decoded no larger than it is shown, whatever it declares.
    qint64 shown = 0;
    // The decoded pixels may not exceed the sum of the shown sizes, each side rounded up.
    for (const DrawingItem& item : qAsConst(items)) {
        if (item.type == DrawingItemType::Picture)
            shown += qint64(std::ceil(item.shape_property.size.width())) * qint64(std::ceil(item.shape_property.size.height()));
    }
    QVERIFY2(result.decoded <= shown, qPrintable(QStringLiteral("%1 pixels decoded").arg(result.decoded)));
    // However large the drawing, the written image never goes past the cap on a single drawing.
    QVERIFY(qint64(result.image.width()) * result.image.height() <= Private::maxDrawingPixels);
    if (warning.isEmpty()) {
        QVERIFY2(result.warnings.isEmpty(), qPrintable(result.warnings.join('|')));
    } else {
        QCOMPARE(result.warnings.size(), 1);
        QVERIFY2(result.warnings.first().contains(warning), qPrintable(result.warnings.first()));
    }
    // Every row paints something, even when part of it is left out.
    QVERIFY(DrawingProbe::ink(result.image) > 0);
    if (painted)
        QVERIFY(DrawingProbe::near(result.image.pixelColor(result.image.width() / 2, result.image.height() / 2),
                                   Qt::red));
}

void TestDrawing2ImageConverter::drawingsPastTheDocumentsPixelsArePaintedSmaller()
{
    // Fifty drawings at the reader's cap in one document.
    QTemporaryDir work;
    Drawing2ImageConverter converter;
    converter.clearWorkFolder(work.path());
    // Each drawing alone is already at the reader's cap, so the document's total climbs fast.
    const QSizeF big(10000, 10000);
    const DrawingItem box = atCorner(ShapeType::rect, big, Qt::red, QColor(), 1);
    QList<qint64> pixels;
    QStringList warnings;
    for (int i = 0; i < 50; ++i) {
        QSignalSpy spy(&converter, &Drawing2ImageConverter::messageReported);
        const QString path = converter.makeImage({box}, big);
        QVERIFY(!path.isEmpty());
        const QSize size = QImageReader(path).size();
        pixels << qint64(size.width()) * size.height();
        // All messages are kept, not only Warnings, to count how often each is said.
        for (const QList<QVariant>& signal : spy)
            warnings << signal.at(1).toString();
    }
    qint64 painted = 0;
    for (int i = 0; i < pixels.size(); ++i) {
        // Until the document has painted `fullSizePixels`, a drawing may reach `maxDrawingPixels`;
        // after that each is held to `smallDrawingPixels`.
        const qint64 most = painted < Private::fullSizePixels ? Private::maxDrawingPixels
                                                              : Private::smallDrawingPixels;
        // Each picture lies within 1 percent below its cap, so it is shrunk no more than the cap
        // requires.
        QVERIFY2(pixels.at(i) <= most && pixels.at(i) > most * 99 / 100, qPrintable(QString::number(i)));
        painted += pixels.at(i);
    }
    // The last drawings share the smaller size, and that size is smaller than the first drawing's.
    QVERIFY(pixels.last() == pixels.at(pixels.size() - 2) && pixels.last() < pixels.first());
    // Said once each: too large, and too large for the document.
    QCOMPARE(warnings.size(), 2);
}

QTEST_MAIN(TestDrawing2ImageConverter)
#include "tst_drawing2imageconverter.moc"
