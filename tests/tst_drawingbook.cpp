// A Word book whose drawings are shapes: tavu-cli paints each into a PNG,
// the page shows it, and epubcheck accepts the book.

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>


#include "docxbuilder.h"
#include "testsupport.h"

namespace {

// An inline drawing of one DrawingML shape of cx by cy EMU, as Word writes it:
// the shape as the choice of an alternate content.
QString shapeDrawing(int cx, int cy, const QString& spPr, const QString& rest,
                     const QString& effect = QStringLiteral("l=\"0\" t=\"0\" r=\"0\" b=\"0\""))
{
    return QStringLiteral(
                   "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:inline distT=\"0\"><wp:extent cx=\"%1\" cy=\"%2\"/>"
                   "<wp:effectExtent %5/><wp:docPr id=\"1\" name=\"shape\"/>"
                   "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
                   "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
                   "%3</wps:spPr>%4</wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></mc:Choice>"
                   "</mc:AlternateContent></w:r>")
            .arg(cx).arg(cy).arg(spPr, rest, effect);
}

// The book tavu-cli makes of a document, in folder; an empty path and the
// run's output in failure when it makes none.
QString makeBook(const DocxBuilder& docx, const QString& folder, const QString& name, const QString& title,
                 QString* failure)
{
    const QString source = folder + QLatin1Char('/') + name + QStringLiteral(".docx");
    const QString book = folder + QLatin1Char('/') + name + QStringLiteral(".epub");
    if (!docx.write(source)) {
        *failure = QStringLiteral("cannot write ") + source;
        return QString();
    }
    const TestSupport::ProcessResult run = TestSupport::runCli(
            {"--title", title, "--creator1", "タヴ見本", "--publisher", "Tavu", "--language", "ja", "--output", book,
             source});
    if (!run.started || run.exitCode != 0) {
        *failure = run.out + run.err;
        return QString();
    }
    return book;
}

}

class TestDrawingBook : public QObject
{
    Q_OBJECT

private slots:
    void shapesBecomePicturesOnThePage();
    void wholeDrawingInEachPicture_data();
    void wholeDrawingInEachPicture();
    void shapesWithoutOutlineNamedByKind();
};

void TestDrawingBook::shapesBecomePicturesOnThePage()
{
    QTemporaryDir dir;
    // A red box with centred text, and a blue arrow pointing right: 384 by 192 pixels each.
    const QString box = shapeDrawing(
            1828800, 914400,
            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
            "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>",
            "<wps:txbx><w:txbxContent><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
            "<w:r><w:t>図形の中の文字</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr anchor=\"ctr\"/>");
    const QString arrow = shapeDrawing(
            1828800, 914400,
            "<a:prstGeom prst=\"rightArrow\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill>",
            "<wps:bodyPr/>");
    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("図の前の段落")) + "<w:p>" + box + "</w:p>"
                 + "<w:p>" + arrow + "</w:p>" + DocxBuilder::paragraph(QStringLiteral("図の後の段落")));
    QString failure;
    const QString book = makeBook(docx, dir.path(), QStringLiteral("shapes"), QStringLiteral("図形の本"), &failure);
    QVERIFY2(!book.isEmpty(), qPrintable(failure));
    TAVU_VERIFY_EPUBCHECK(book);

    const QHash<QString, QByteArray> files = TestSupport::readBook(book);
    const QString page = QString::fromUtf8(files.value("item/xhtml/p-0001.xhtml"));
    QVERIFY2(page.contains(QStringLiteral("図の前の段落")) && page.contains(QStringLiteral("図の後の段落")),
             qPrintable(page));
    QStringList sources;
    static const QRegularExpression img(QStringLiteral("<img[^>]*src=\"\\.\\./([^\"]+\\.png)\""));
    for (auto match = img.globalMatch(page); match.hasNext();)
        sources << match.next().captured(1);
    QVERIFY2(sources.size() == 2, qPrintable(page));

    // The box, 384 by 192, with the outer half of its 2.67-pixel outline
    // round it: the box lies 2 pixels in.
    const QImage boxImage = QImage::fromData(files.value("item/" + sources.at(0)));
    QCOMPARE(boxImage.size(), QSize(388, 196));
    QVERIFY(boxImage.pixelColor(22, 98) == QColor(Qt::red));
    QVERIFY(boxImage.pixelColor(1, 98).lightness() < 60);  // the black outline, whole
    QVERIFY(boxImage.pixelColor(386, 98).lightness() < 60);
    // The text, dark on the red, across the middle.
    int text = 0;
    for (int y = 62; y < 134; ++y)
        for (int x = 102; x < 286; ++x)
            text += boxImage.pixelColor(x, y).lightness() < 60 ? 1 : 0;
    QVERIFY2(text > 100, qPrintable(QString::number(text)));

    const QImage arrowImage = QImage::fromData(files.value("item/" + sources.at(1)));
    QCOMPARE(arrowImage.size(), QSize(384, 192));
    QVERIFY(arrowImage.pixelColor(370, 96) == QColor(Qt::blue));   // the head
    QVERIFY(arrowImage.pixelColor(50, 96) == QColor(Qt::blue));    // the shaft
    QVERIFY(arrowImage.pixelColor(50, 10) == QColor(Qt::white));   // beside the shaft
}

void TestDrawingBook::wholeDrawingInEachPicture_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QSize>("picture");    // the least size that holds it all
    QTest::addColumn<QPoint>("inked");     // a pixel of the part past the box

    // Word saves a horizontal line with a height of 0; a 1.5-point line.
    const QString line = QStringLiteral(
            "<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom>"
            "<a:ln w=\"19050\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>");
    QTest::newRow("horizontal line without room around it")
            << shapeDrawing(1828800, 0, line, "<wps:bodyPr/>") << QSize(384, 4) << QPoint(200, 2);
    QTest::newRow("vertical line with the room Word leaves")
            << shapeDrawing(0, 914400, line, "<wps:bodyPr/>", "l=\"9525\" t=\"0\" r=\"9525\" b=\"0\"")
            << QSize(4, 192) << QPoint(2, 100);

    // The tail of a wedge callout reaches 0.15 of its height below it, at
    // (76.8, 220.8); its sharp tip sticks out a little further.
    const QString callout = QStringLiteral(
            "<a:prstGeom prst=\"wedgeRectCallout\"><a:avLst/></a:prstGeom>"
            "<a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill>"
            "<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>");
    QTest::newRow("wedge callout as Word leaves room for its tail")
            << shapeDrawing(1828800, 914400, callout, "<wps:bodyPr/>", "l=\"6350\" t=\"6350\" r=\"6350\" b=\"120650\"")
            << QSize(386, 222) << QPoint(80, 214);
    QTest::newRow("wedge callout without room for its tail")
            << shapeDrawing(1828800, 914400, callout, "<wps:bodyPr/>") << QSize(386, 222) << QPoint(80, 214);

    // Room left for a shadow (not drawn): the box keeps it all round.
    QTest::newRow("box with the room Word leaves for its shadow")
            << shapeDrawing(1828800, 914400, QString(callout).replace("wedgeRectCallout", "rect"), "<wps:bodyPr/>",
                            "l=\"95250\" t=\"95250\" r=\"95250\" b=\"95250\"")
            << QSize(424, 232) << QPoint(20, 116);

    const QString arrow = QStringLiteral(
            "<a:prstGeom prst=\"straightConnector1\"><a:avLst/></a:prstGeom>"
            "<a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>"
            "<a:headEnd type=\"diamond\"/><a:tailEnd type=\"oval\"/></a:ln>");
    // Both ends are 10.3 pixels round their points, the line 5.3 wide.
    QTest::newRow("line with a diamond and an oval at its ends")
            << shapeDrawing(1828800, 914400, arrow, "<wps:bodyPr/>") << QSize(404, 212) << QPoint(13, 13);
}

void TestDrawingBook::wholeDrawingInEachPicture()
{
    QFETCH(QString, drawing);
    QFETCH(QSize, picture);
    QFETCH(QPoint, inked);

    QTemporaryDir dir;
    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("線の前")) + "<w:p>" + drawing + "</w:p>"
                 + DocxBuilder::paragraph(QStringLiteral("線の後")));
    QString failure;
    const QString book = makeBook(docx, dir.path(), QStringLiteral("drawing"), QStringLiteral("線の本"), &failure);
    QVERIFY2(!book.isEmpty(), qPrintable(failure));
    TAVU_VERIFY_EPUBCHECK(book);

    const QHash<QString, QByteArray> files = TestSupport::readBook(book);
    const QString page = QString::fromUtf8(files.value("item/xhtml/p-0001.xhtml"));
    static const QRegularExpression img(QStringLiteral("<img[^>]*src=\"\\.\\./([^\"]+\\.png)\""));
    const QRegularExpressionMatch match = img.match(page);
    QVERIFY2(match.hasMatch(), qPrintable(page));
    const QImage image = QImage::fromData(files.value("item/" + match.captured(1)));
    // Everything painted lies in the picture, with a sharp corner's miter
    // at most beyond what is measured here.
    QVERIFY2(image.width() >= picture.width() && image.width() <= picture.width() + 8
                     && image.height() >= picture.height() && image.height() <= picture.height() + 8,
             qPrintable(QStringLiteral("%1 x %2").arg(image.width()).arg(image.height())));
    QVERIFY2(image.pixelColor(inked).lightness() < 200,
             qPrintable(image.pixelColor(inked).name()));
}

// Each kind of shape drawn without its outline is named: kinds whose names
// differ only in a digit are two findings, not one repeated.
void TestDrawingBook::shapesWithoutOutlineNamedByKind()
{
    QTemporaryDir dir;
    const QString outline = QStringLiteral("<a:prstGeom prst=\"%1\"><a:avLst/></a:prstGeom>"
                                           "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>");
    QString body = DocxBuilder::paragraph(QStringLiteral("歯車の図"));
    for (const QString& kind : {QStringLiteral("gear6"), QStringLiteral("gear9"), QStringLiteral("gear6")})
        body += "<w:p>" + shapeDrawing(914400, 914400, outline.arg(kind), "<wps:bodyPr/>") + "</w:p>";
    DocxBuilder docx;
    docx.setBody(body);
    const QString source = dir.filePath(QStringLiteral("gears.docx"));
    const QString book = dir.filePath(QStringLiteral("gears.epub"));
    QVERIFY(docx.write(source));
    const TestSupport::ProcessResult run = TestSupport::runCli(
            {"--title", "歯車の本", "--creator1", "タヴ見本", "--publisher", "Tavu", "--language", "ja", "--output",
             book, source});
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.out + run.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QStringList printed = (run.out + run.err).split(QLatin1Char('\n'));
    const QString warning = QStringLiteral("A shape is drawn without its outline, only its text: %1");
    QVERIFY2(printed.contains(warning.arg("gear6")), qPrintable(run.err));
    QVERIFY2(printed.contains(warning.arg("gear9")), qPrintable(run.err));
}

QTEST_MAIN(TestDrawingBook)
#include "tst_drawingbook.moc"
