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
QString shapeDrawing(int cx, int cy, const QString& spPr, const QString& rest)
{
    return QStringLiteral(
                   "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:inline distT=\"0\"><wp:extent cx=\"%1\" cy=\"%2\"/>"
                   "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"1\" name=\"shape\"/>"
                   "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\">"
                   "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
                   "%3</wps:spPr>%4</wps:wsp></a:graphicData></a:graphic></wp:inline></w:drawing></mc:Choice>"
                   "</mc:AlternateContent></w:r>")
            .arg(cx).arg(cy).arg(spPr, rest);
}

}

class TestDrawingBook : public QObject
{
    Q_OBJECT

private slots:
    void shapesBecomePicturesOnThePage();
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
    const QString source = dir.filePath("shapes.docx");
    QVERIFY(docx.write(source));
    const QString book = dir.filePath("shapes.epub");

    const TestSupport::ProcessResult run = TestSupport::runCli(
            {"--title", "図形の本", "--creator1", "タヴ見本", "--publisher", "Tavu", "--language", "ja",
             "--output", book, source});
    QVERIFY(run.started);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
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

    const QImage boxImage = QImage::fromData(files.value("item/" + sources.at(0)));
    QCOMPARE(boxImage.size(), QSize(384, 192));
    QVERIFY(boxImage.pixelColor(20, 96) == QColor(Qt::red));
    QVERIFY(boxImage.pixelColor(0, 96).lightness() < 60);  // the black outline
    // The text, dark on the red, across the middle.
    int text = 0;
    for (int y = 60; y < 132; ++y)
        for (int x = 100; x < 284; ++x)
            text += boxImage.pixelColor(x, y).lightness() < 60 ? 1 : 0;
    QVERIFY2(text > 100, qPrintable(QString::number(text)));

    const QImage arrowImage = QImage::fromData(files.value("item/" + sources.at(1)));
    QCOMPARE(arrowImage.size(), QSize(384, 192));
    QVERIFY(arrowImage.pixelColor(370, 96) == QColor(Qt::blue));   // the head
    QVERIFY(arrowImage.pixelColor(50, 96) == QColor(Qt::blue));    // the shaft
    QVERIFY(arrowImage.pixelColor(50, 10) == QColor(Qt::white));   // beside the shaft
}

QTEST_MAIN(TestDrawingBook)
#include "tst_drawingbook.moc"
