// Word books with formulas and drawings, made by tavu-cli from packages
// written here, each checked by the real epubcheck.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>

#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "compoundfilewriter.h"
#include "testsupport.h"
#include "wordgraphics.h"

namespace {

// The text of every page of a book, by entry name.
QHash<QString, QString> pages(const QString& path)
{
    QHash<QString, QString> result;
    const QHash<QString, QByteArray> files = TestSupport::readBook(path);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Only entries whose names end in .xhtml are kept, so the package document, images and
        // styles drop out. The hash has no set order, so callers that join its values can only
        // test with contains or count, never with position.
        if (it.key().endsWith(QLatin1String(".xhtml")))
            result.insert(it.key(), QString::fromUtf8(it.value()));
    }
    return result;
}

// The pages of a book in reading order, each by what it shows: its words,
// a picture among them as "[img]", a page of a picture alone as
// "[picture]", a page that shows nothing as "".
QStringList spinePages(const QString& path)
{
    const QHash<QString, QByteArray> files = TestSupport::readBook(path);
    // Everything is read from the package document at the fixed entry item/standard.opf. If that
    // entry is absent the text is empty, no itemref matches, and the result is an empty list.
    const QString package = QString::fromUtf8(files.value(QStringLiteral("item/standard.opf")));
    QHash<QString, QString> manifest;
    // Builds a map from manifest id to href. Only item tags closed with "/>" match, and the href
    // is taken by a second expression run over the whole matched tag, so attribute order inside
    // the tag does not matter.
    QRegularExpressionMatchIterator item =
            QRegularExpression(QStringLiteral("<item [^>]*id=\"([^\"]+)\"[^>]*/>")).globalMatch(package);
    while (item.hasNext()) {
        const QRegularExpressionMatch m = item.next();
        manifest.insert(m.captured(1),
                        QRegularExpression(QStringLiteral("href=\"([^\"]+)\"")).match(m.captured(0)).captured(1));
    }
    QStringList result;
    // The itemrefs are matched in document order, which is the spine's reading order. Each idref
    // is turned into an entry name by putting "item/" before the href the manifest gives for it.
    QRegularExpressionMatchIterator spine =
            QRegularExpression(QStringLiteral("<itemref [^>]*idref=\"([^\"]+)\"")).globalMatch(package);
    while (spine.hasNext()) {
        const QString page = QString::fromUtf8(files.value(QStringLiteral("item/") + manifest.value(spine.next().captured(1))));
        // Words in the head, such as the title, are dropped by starting at "<body", so only what
        // the page shows is compared.
        QString body = page.mid(page.indexOf(QLatin1String("<body")));
        // A page that holds both an svg and an image element counts as a picture page as a whole,
        // whatever else it holds. This check has to run before the tags are stripped, because
        // stripping would turn such a page into empty text.
        if (body.contains(QLatin1String("<svg")) && body.contains(QLatin1String("<image "))) {
            result << QStringLiteral("[picture]");
            continue;
        }
        // Pictures among words are marked before every other tag is stripped. In the other order
        // the img tags would vanish with the rest. For example "<p><img src=.../> AFTER</p>"
        // becomes " [img]  AFTER " and then "[img] AFTER" after simplified(); a page with no words
        // comes out as "".
        body.replace(QRegularExpression(QStringLiteral("<img [^>]*>")), QStringLiteral(" [img] "));
        body.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
        result << body.simplified();
    }
    return result;
}

// Lists the entry names with QuaZip. When the archive cannot be opened the list is empty, so the
// counts that callers build from it come out as zero and their own checks fail.
QStringList entries(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}

// Encodes a 64 by 32 image of one solid colour as PNG in memory. picturesOnPagesOfTheirOwn encodes
// the same colour a second time and compares the book's image entry with it byte for byte.
QByteArray png(const QColor& colour)
{
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// Wraps text in a math run. The text is not escaped, so callers pass only plain strings such as
// "x+1" that hold no "<" or "&".
QString run(const QString& text)
{
    return QStringLiteral("<m:r><m:t>%1</m:t></m:r>").arg(text);
}

// Puts formulas in a paragraph of their own as a math paragraph. formulas() expects
// display="block" from these and display="inline" from the formula that sits among words.
QString mathParagraph(const QString& formulas)
{
    return QStringLiteral("<w:p><m:oMathPara>%1</m:oMathPara></w:p>").arg(formulas);
}

// The chained arg calls fill %1 to %4 in turn. All four values are in the unit of kInch: for
// example xfrm(0, 0, kInch, kInch / 2) gives an extent of 914400 by 457200.
QString xfrm(int x, int y, int cx, int cy)
{
    return QStringLiteral("<a:xfrm><a:off x=\"%1\" y=\"%2\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>")
            .arg(x).arg(y).arg(cx).arg(cy);
}

// The spPr content and the optional rest, such as a style or a text box, are placed in one
// multi-argument arg call. That way a "%" inside either one is never read as a later placeholder.
// With the default empty rest the shape carries no text.
QString shape(const QString& spPr, const QString& rest = QString())
{
    return QStringLiteral("<wps:wsp><wps:cNvSpPr/><wps:spPr>%1</wps:spPr>%2<wps:bodyPr/></wps:wsp>").arg(spPr, rest);
}

// The cNvPr attribute name="p" is the hook that the described and describedPicture lambdas replace
// to add descr or title attributes. The picture's own xfrm sets its place inside a group or
// canvas.
QString picture(const QString& embed, int x, int y, int cx, int cy)
{
    return QStringLiteral("<pic:pic><pic:nvPicPr><pic:cNvPr id=\"5\" name=\"p\"/><pic:cNvPicPr/></pic:nvPicPr>"
                          "<pic:blipFill><a:blip r:embed=\"%1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                          "<pic:spPr>%2<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>")
            .arg(embed, xfrm(x, y, cx, cy));
}

// A shape, group or canvas as Word writes it: inside an alternate-content choice.
QString anchoredRun(const char* requires, const char* uri, int cx, int cy, const QString& content)
{
    // requires is the prefix named by the Choice, and uri must match the kind of content. The
    // fallback is an empty w:pict, so the tool can only get the drawing from the Choice branch.
    // The wrapper, with wp:extent cx and cy, places the drawing on the page, while the content's
    // own xfrm places its parts.
    return QStringLiteral("<w:r><mc:AlternateContent><mc:Choice Requires=\"%1\"><w:drawing>"
                          "<wp:anchor behindDoc=\"0\" relativeHeight=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
                          "<wp:positionH relativeFrom=\"column\"><wp:posOffset>0</wp:posOffset></wp:positionH>"
                          "<wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>0</wp:posOffset></wp:positionV>"
                          "<wp:extent cx=\"%2\" cy=\"%3\"/><wp:wrapSquare wrapText=\"bothSides\"/>"
                          "<wp:docPr id=\"1\" name=\"s\"/><a:graphic><a:graphicData uri=\"%4\">%5</a:graphicData>"
                          "</a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict/></mc:Fallback>"
                          "</mc:AlternateContent></w:r>")
            .arg(QLatin1String(requires)).arg(cx).arg(cy).arg(QLatin1String(uri), content);
}

// Every extent and offset in the drawings below is a multiple or a half of this value. For example
// 2 * kInch = 1828800 and kInch / 2 = 457200.
const int kInch = 914400;

// A package holding a dark green picture, related to the main part as
// rIdImage, for the rows that place it.
DocxBuilder pictureDocx()
{
    // Returned by value, so each row can add relationships of its own, such as rIdWeb, without
    // touching the others.
    DocxBuilder docx;
    docx.setPart(QStringLiteral("word/media/image1.png"), png(Qt::darkGreen));
    docx.addRelationship(QStringLiteral("rIdImage"), QStringLiteral("image"), QStringLiteral("media/image1.png"));
    return docx;
}

// The current row's tag as a file name: its letters and digits, every other
// run of characters one hyphen.
QString rowFileName()
{
    // For example the tag "inline picture, fix" becomes "inline-picture-fix": the ", " counts as
    // one run and gives one hyphen. Each row therefore writes its own .docx and .epub in tmp
    // instead of overwriting those of the row before.
    return QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                                QStringLiteral("-"));
}

QString theme()
{
    // Gives the colour and font scheme that the styled shapes' schemeClr references (accent1, lt1)
    // and the fontRef of minor resolve against. drawings() and drawingKinds() add it as
    // word/theme/theme1.xml.
    return QStringLiteral(
        "<?xml version=\"1.0\"?><a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"t\">"
        "<a:themeElements><a:clrScheme name=\"c\"><a:dk1><a:srgbClr val=\"000000\"/></a:dk1>"
        "<a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"44546A\"/></a:dk2>"
        "<a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2><a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1>"
        "<a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2><a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3>"
        "<a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4><a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5>"
        "<a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6><a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink>"
        "<a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink></a:clrScheme>"
        "<a:fontScheme name=\"f\"><a:majorFont><a:latin typeface=\"Major\"/></a:majorFont>"
        "<a:minorFont><a:latin typeface=\"Minor\"/></a:minorFont></a:fontScheme>"
        "<a:fmtScheme name=\"s\"><a:fillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
        "</a:fillStyleLst></a:fmtScheme></a:themeElements></a:theme>");
}

}

// QtTest runs each private slot as a test in declaration order. A slot named X_data fills the
// rows, and X then runs once for each row. Every slot writes its sources and books into the one
// folder, tmp.
class TestWordFigureBook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formulas();
    void drawings();
    void drawingKinds_data();
    void drawingKinds();
    void picturesOnPagesOfTheirOwn_data();
    void picturesOnPagesOfTheirOwn();
    void picturesBeginningAPageLeaveNoBlankPage_data();
    void picturesBeginningAPageLeaveNoBlankPage();
    void picturesInLinksStayInTheirLinks_data();
    void picturesInLinksStayInTheirLinks();
    void linksReachBookmarksAtPicturesOfTheirOwnPage_data();
    void linksReachBookmarksAtPicturesOfTheirOwnPage();
    void drawingsBeforePicturesOfTheirOwnPageStay_data();
    void drawingsBeforePicturesOfTheirOwnPageStay();
    void picturesInHeadingsKeepTheirHeading_data();
    void picturesInHeadingsKeepTheirHeading();
    void pageBackground();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }

private:
    // The book of docx made with options, named name in the test's folder.
    TestSupport::ProcessResult make(const DocxBuilder& docx, const QString& name, QString& book,
                                    const QStringList& options = QStringList());

    // Lives as long as the test object, so the files each slot writes are still there for the
    // slots after it, including the re-indented comparison that comes last.
    QTemporaryDir tmp;
};

void TestWordFigureBook::initTestCase()
{
    // A failed check in initTestCase makes QtTest skip every other test of the class, so a missing
    // folder or a missing command-line tool stops the run here.
    QVERIFY(tmp.isValid());
    QVERIFY(QFile::exists(TestSupport::cliPath()));
}

TestSupport::ProcessResult TestWordFigureBook::make(const DocxBuilder& docx, const QString& name, QString& book,
                                                    const QStringList& options)
{
    // book is set before the source is written, so the caller holds the path even when writing
    // fails. Both files are named after name, inside tmp.
    const QString source = tmp.filePath(name + QStringLiteral(".docx"));
    book = tmp.filePath(name + QStringLiteral(".epub"));
    // If the package cannot be written, the tool is not run and a default ProcessResult is
    // returned; the caller's exit-code check then decides the outcome.
    if (!docx.write(source))
        return TestSupport::ProcessResult();
    // Argument order: the fixed title, creator and publisher options, then the caller's options,
    // then --output with the book path, and the source path last.
    return TestSupport::runCli(QStringList{QStringLiteral("--title"), name, QStringLiteral("--creator1"),
                                           QStringLiteral("Author"), QStringLiteral("--publisher"), QStringLiteral("Press")}
                               + options + QStringList{QStringLiteral("--output"), book, source});
}

void TestWordFigureBook::formulas()
{
    // Six paragraphs, one per structure: a fraction, a root with a degree beside a square root
    // whose degree is hidden, a sub-superscript beside a subscript, an n-ary operator with limits
    // under and over, a bracketed two-by-two matrix, and an accent inside a paragraph of words.
    DocxBuilder docx;
    docx.setBody(
        mathParagraph(QStringLiteral("<m:oMath><m:f><m:num>%1</m:num><m:den>%2</m:den></m:f></m:oMath>")
                      .arg(run("1"), run("x+1")))
        + mathParagraph(QStringLiteral("<m:oMath><m:rad><m:deg>%1</m:deg><m:e>%2</m:e></m:rad>"
                                       "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>%3</m:e></m:rad></m:oMath>")
                        .arg(run("3"), run("x"), run("2")))
        + mathParagraph(QStringLiteral("<m:oMath><m:sSubSup><m:e>%1</m:e><m:sub>%2</m:sub><m:sup>%3</m:sup></m:sSubSup>"
                                       "<m:sSub><m:e>%1</m:e><m:sub>%4</m:sub></m:sSub></m:oMath>")
                        .arg(run("x"), run("i"), run("2"), run("0")))
        + mathParagraph(QString::fromUtf8("<m:oMath><m:nary><m:naryPr><m:chr m:val=\"\u2211\"/><m:limLoc m:val=\"undOvr\"/>"
                                          "</m:naryPr><m:sub>%1</m:sub><m:sup>%2</m:sup><m:e>%3</m:e></m:nary></m:oMath>")
                        .arg(run("i=1"), run("n"), run("i")))
        + mathParagraph(QStringLiteral("<m:oMath><m:d><m:e><m:m><m:mr><m:e>%1</m:e><m:e>%2</m:e></m:mr>"
                                       "<m:mr><m:e>%3</m:e><m:e>%4</m:e></m:mr></m:m></m:e></m:d></m:oMath>")
                        .arg(run("a"), run("b"), run("c"), run("d")))
        + QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Inline </w:t></w:r><m:oMath><m:acc><m:accPr>"
                         "<m:chr m:val=\"&#x0303;\"/></m:accPr><m:e>%1</m:e></m:acc></m:oMath></w:p>").arg(run("a")));

    QString book;
    const TestSupport::ProcessResult r = make(docx, QStringLiteral("formulas"), book);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QString all;
    // pages() has no set order, so the pages are only joined and searched, never compared in
    // sequence.
    for (const QString& text : pages(book))
        all += text;
    // Pages are written indented; the markup between the tags is what counts.
    all.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    // Each structure reached the page as MathML, in the order of its children.
    QVERIFY2(all.contains(QLatin1String("<mfrac><mn>1</mn><mrow><mi>x</mi><mo>+</mo><mn>1</mn></mrow></mfrac>")),
             qPrintable(all));
    // The formula gives the degree 3 before the base x, but MathML's mroot takes the base first
    // and then the index, so the order is checked as well as the content.
    QVERIFY(all.contains(QLatin1String("<mroot><mi>x</mi><mn>3</mn></mroot>")));
    // With degHide set to 1 the root must become msqrt holding only its base, not an mroot with an
    // empty index.
    QVERIFY(all.contains(QLatin1String("<msqrt><mn>2</mn></msqrt>")));
    QVERIFY(all.contains(QLatin1String("<msubsup><mi>x</mi><mi>i</mi><mn>2</mn></msubsup>")));
    // limLoc undOvr must give munderover, with the operator character from chr first, then the
    // lower limit i=1 split into identifier, operator and number, then the upper limit n.
    QVERIFY(all.contains(QString::fromUtf8("<munderover><mo>\u2211</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow>"
                                           "<mi>n</mi></munderover>")));
    // Each matrix row becomes an mtr and each cell an mtd, in the order of the document's
    // children.
    QVERIFY(all.contains(QLatin1String("<mtr><mtd><mi>a</mi></mtd><mtd><mi>b</mi></mtd></mtr>")));
    // The accent character from chr becomes an mo under mover with accent="true", placed after its
    // base.
    QVERIFY(all.contains(QString::fromUtf8("<mover accent=\"true\"><mi>a</mi><mo>\u0303</mo></mover>")));
    // Brackets as fence operators, which reading systems draw.
    QVERIFY2(all.contains(QLatin1String("<mrow><mo fence=\"true\">(</mo><mtable>")), qPrintable(all));
    // The bracket pair of m:d must come out only as fence operators; no mfenced element may appear
    // anywhere in the joined pages.
    QVERIFY(!all.contains(QLatin1String("mfenced")));
    // Both display kinds must appear: block from the math paragraphs and inline from the formula
    // among words.
    QVERIFY(all.contains(QLatin1String("display=\"block\"")));
    QVERIFY(all.contains(QLatin1String("display=\"inline\"")));
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestWordFigureBook::drawings()
{
    DocxBuilder docx;
    docx.setPart(QStringLiteral("word/media/image1.png"), png(Qt::red));
    docx.setPart(QStringLiteral("word/theme/theme1.xml"), theme());
    docx.addRelationship(QStringLiteral("rIdImage"), QStringLiteral("image"), QStringLiteral("media/image1.png"));
    docx.addRelationship(QStringLiteral("rIdLink"), QStringLiteral("hyperlink"), QStringLiteral("https://example.com/"),
                         true);

    // An inline picture of kInch by kInch / 2 whose picture element carries the same size, so no
    // scaling is asked for.
    const QString inline_picture = QStringLiteral(
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"1\" name=\"p\"/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">%3"
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>")
            .arg(kInch).arg(kInch / 2).arg(picture(QStringLiteral("rIdImage"), 0, 0, kInch, kInch / 2));

    // A rounded rectangle drawn from theme references, with the line, fill and effect from accent1
    // and the font colour from lt1. Its text box holds words followed by a hyperlink through
    // rIdLink.
    const QString styled_shape = shape(
        xfrm(0, 0, 2 * kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"roundRect\"><a:avLst/></a:prstGeom>"),
        QStringLiteral("<wps:style><a:lnRef idx=\"2\"><a:schemeClr val=\"accent1\"><a:shade val=\"50000\"/></a:schemeClr>"
                       "</a:lnRef><a:fillRef idx=\"1\"><a:schemeClr val=\"accent1\"/></a:fillRef><a:effectRef idx=\"0\">"
                       "<a:schemeClr val=\"accent1\"/></a:effectRef><a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/>"
                       "</a:fontRef></wps:style><wps:txbx><w:txbxContent><w:p><w:r><w:t xml:space=\"preserve\">Box </w:t>"
                       "</w:r><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p></w:txbxContent>"
                       "</wps:txbx>"));

    // The group is 2 by 1 kInch, while its children use a 4 by 2 kInch space, so every child
    // coordinate is halved. For example the rectangle at child (2k, k) of size 2k by k lands at
    // (k, k/2) with size k by k/2, and the picture at child (k, 0) of size k by 2k lands at (k/2,
    // 0) with size k/2 by k.
    const QString group = QStringLiteral(
        "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/>"
        "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"%3\" cy=\"%4\"/></a:xfrm></wpg:grpSpPr>%5%6%7</wpg:wgp>")
            .arg(2 * kInch).arg(kInch).arg(4 * kInch).arg(2 * kInch)
            .arg(shape(xfrm(0, 0, kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"ellipse\"/><a:solidFill>"
                                                                 "<a:srgbClr val=\"00FF00\"/></a:solidFill>")),
                 shape(xfrm(2 * kInch, kInch, 2 * kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"rect\"/>"
                                                                             "<a:ln><a:noFill/></a:ln>")),
                 picture(QStringLiteral("rIdImage"), kInch, 0, kInch, 2 * kInch));

    // A canvas that holds an arrow shape and a picture, with its own background and whole
    // elements. It is the third kind of painted drawing, after the shape and the group.
    const QString canvas = QStringLiteral("<wpc:wpc><wpc:bg/><wpc:whole/>%1%2</wpc:wpc>")
            .arg(shape(xfrm(kInch / 2, kInch / 2, kInch, kInch / 2)
                       + QStringLiteral("<a:prstGeom prst=\"rightArrow\"><a:avLst/></a:prstGeom>")),
                 picture(QStringLiteral("rIdImage"), 0, 0, kInch / 2, kInch / 2));

    // The heading paragraph comes first, then the inline picture, then the shape, group and
    // canvas, each in a paragraph of its own. Each Requires prefix is paired with the graphicData
    // uri of its kind.
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("Drawings"))
                 + inline_picture
                 + QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun("wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape",
                                                                   2 * kInch, kInch, styled_shape))
                 + QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun("wpg", "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup",
                                                                   2 * kInch, kInch, group))
                 + QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun("wpc", "http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
                                                                   2 * kInch, kInch, canvas)));

    QString book;
    const TestSupport::ProcessResult r = make(docx, QStringLiteral("drawings"), book);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The picture and the three painted drawings each became an image of the book.
    int images = 0;
    // Counts the PNG entries over the whole book. This is at least rather than exactly four, so
    // PNG entries other than these four do not fail the count.
    for (const QString& name : entries(book)) {
        if (name.endsWith(QLatin1String(".png")))
            ++images;
    }
    QVERIFY2(images >= 4, qPrintable(entries(book).join(QLatin1Char('\n'))));
    QString all;
    for (const QString& text : pages(book))
        all += text;
    // Exactly four img elements: one for the inline picture and one for each painted drawing. This
    // means the group and the canvas are each painted as a single image rather than one image per
    // child.
    QCOMPARE(all.count(QLatin1String("<img")), 4);
    TAVU_VERIFY_EPUBCHECK(book);
}

// A drawing as a plain w:drawing, not wrapped in alternate content.
static QString plainDrawing(const char* uri, const QString& content, const QString& name = QStringLiteral("d"))
{
    return QStringLiteral("<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"1\" name=\"%3\"/>"
                          "<a:graphic><a:graphicData uri=\"%4\">%5</a:graphicData></a:graphic></wp:inline></w:drawing>"
                          "</w:r></w:p>")
            .arg(2 * kInch).arg(kInch).arg(name, QLatin1String(uri), content);
}

void TestWordFigureBook::drawingKinds_data()
{
    // body follows a "Kinds" paragraph, so the row's first paragraph is paragraph 2 in the tool's
    // warnings. images is the exact number of img elements in all pages. Each inPages fragment
    // must occur in the joined pages.
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("images");
    QTest::addColumn<QStringList>("inPages");
    QTest::addColumn<QStringList>("warnings");  // fragments of one report line

    const char* shapeUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
    const char* groupUri = "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
    const char* picUri = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    // A yellow rectangle with two paragraphs in its text box. Painted, its alt must give the two
    // paragraphs joined by one space.
    const QString text_shape = shape(
        xfrm(0, 0, 2 * kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill>"
                                                      "<a:srgbClr val=\"FFFF00\"/></a:solidFill>"),
        QString::fromUtf8("<wps:txbx><w:txbxContent><w:p><w:r><w:t>箱の文字</w:t></w:r></w:p>"
                          "<w:p><w:r><w:t>二行目</w:t></w:r></w:p></w:txbxContent></wps:txbx>"));

    QTest::newRow("shape as a plain drawing is painted with its words as text")
            << plainDrawing(shapeUri, text_shape) << 1 << QStringList{QString::fromUtf8("alt=\"箱の文字 二行目\"")}
            << QStringList();
    QTest::newRow("group as a plain drawing is painted")
            << plainDrawing(groupUri, QStringLiteral("<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr>%1</wpg:grpSpPr>%2%3</wpg:wgp>")
                                              .arg(xfrm(0, 0, 2 * kInch, kInch),
                                                   shape(xfrm(0, 0, kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"ellipse\"/>")),
                                                   shape(xfrm(kInch, 0, kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"rect\"/>"))))
            << 1 << QStringList() << QStringList();
    // A picture with no description still gets an alt attribute, and it must be exactly empty.
    QTest::newRow("plain picture stays an image")
            << plainDrawing(picUri, picture(QStringLiteral("rIdImage"), 0, 0, kInch, kInch / 2)) << 1
            << QStringList{QStringLiteral("alt=\"\"")} << QStringList();
    // The author's description of a picture is its text, however it is written.
    auto described = [&](const QString& docPr, const QString& cNvPr) {
        return plainDrawing(picUri, picture(QStringLiteral("rIdImage"), 0, 0, kInch, kInch / 2)
                                            .replace(QLatin1String("name=\"p\""), QStringLiteral("name=\"p\" ") + cNvPr))
                .replace(QLatin1String("name=\"d\""), QStringLiteral("name=\"d\" ") + docPr);
    };
    QTest::newRow("Word picture with a description")
            << described(QString::fromUtf8("descr=\"夕暮れの駅\""), QString::fromUtf8("descr=\"夕暮れの駅\"")) << 1
            << QStringList{QString::fromUtf8("alt=\"夕暮れの駅\"")} << QStringList();
    // When the docPr has both a title and a description, the description is used as the text.
    QTest::newRow("Google Docs picture with a title and a description")
            << described(QString::fromUtf8("title=\"駅\" descr=\"雨の駅の写真\""), QString()) << 1
            << QStringList{QString::fromUtf8("alt=\"雨の駅の写真\"")} << QStringList();
    // The character references for a line feed and a tab in the description both become single
    // spaces. The three parts come out as "first second end", each joined by one space.
    QTest::newRow("LibreOffice picture with a description of several lines")
            << described(QString::fromUtf8("descr=\"一行目&#10;二行目&#9;終わり\" title=\"題\""),
                         QString::fromUtf8("descr=\"一行目&#10;二行目&#9;終わり\" title=\"題\""))
            << 1 << QStringList{QString::fromUtf8("alt=\"一行目 二行目 終わり\"")} << QStringList();
    // With no description on the docPr, the one on the picture's cNvPr is used.
    QTest::newRow("description only on the picture")
            << described(QString(), QString::fromUtf8("descr=\"絵の説明\"")) << 1
            << QStringList{QString::fromUtf8("alt=\"絵の説明\"")} << QStringList();
    // When both carry a description, the docPr's wins: alt is "drawing", not "picture".
    QTest::newRow("the drawing's description before the picture's")
            << described(QStringLiteral("descr=\"drawing\""), QStringLiteral("descr=\"picture\"")) << 1
            << QStringList{QStringLiteral("alt=\"drawing\"")} << QStringList();
    // The description reads "A" & <B> once the XML is parsed. The alt must escape it again to the
    // same entities, so the expected fragment matches the source attribute text exactly.
    QTest::newRow("description with quotes and an ampersand")
            << described(QStringLiteral("descr=\"&quot;A&quot; &amp; &lt;B&gt;\""), QString()) << 1
            << QStringList{QStringLiteral("alt=\"&quot;A&quot; &amp; &lt;B&gt;\"")} << QStringList();
    // A description of the form "movie::name" names a medium rather than describing the picture.
    // The picture is still carried, with an empty alt.
    QTest::newRow("medium named in a description is no text")
            << described(QString(), QStringLiteral("descr=\"movie::clip.mkv\"")) << 1
            << QStringList{QStringLiteral("alt=\"\"")} << QStringList();
    // When the drawing has a description, that description replaces the text box's words as the
    // alt of the painted shape.
    QTest::newRow("shape with a description gives it, not its words")
            << plainDrawing(shapeUri, text_shape).replace(QLatin1String("name=\"d\""),
                                                         QString::fromUtf8("name=\"d\" descr=\"黄色い箱\""))
            << 1 << QStringList{QString::fromUtf8("alt=\"黄色い箱\"")} << QStringList();
    // A VML text box is not painted: images is 0, and both of its paragraphs must appear in the
    // page as words.
    QTest::newRow("VML text box gives its paragraphs as text")
            << QString::fromUtf8("<w:p><w:r><w:t>前</w:t></w:r><w:r><w:pict><v:shape id=\"t1\" type=\"#_x0000_t202\" "
                                 "style=\"width:120pt;height:40pt\"><v:textbox><w:txbxContent><w:p><w:r><w:t>古い箱</w:t>"
                                 "</w:r></w:p><w:p><w:r><w:t>次の行</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape>"
                                 "</w:pict></w:r></w:p>")
            << 0 << QStringList{QString::fromUtf8("古い箱"), QString::fromUtf8("次の行")} << QStringList();
    // The relationship rIdGone points at media/gone.png, which the package lacks. The row expects
    // no img, expects the paragraph after it to stay, and expects one warning line that quotes the
    // drawing's name, says "does not hold" and names gone.png.
    QTest::newRow("picture the package does not hold")
            << plainDrawing(picUri, picture(QStringLiteral("rIdGone"), 0, 0, kInch, kInch / 2), QString::fromUtf8("写真 1"))
               + DocxBuilder::paragraph(QStringLiteral("after"))
            << 0 << QStringList{QStringLiteral("after")}
            << QStringList{QString::fromUtf8("\"写真 1\""), QStringLiteral("does not hold"), QStringLiteral("gone.png")};
    // The VML form of a missing picture: the warning must quote its o:title instead of a drawing
    // name.
    QTest::newRow("VML picture the package does not hold")
            << QStringLiteral("<w:p><w:r><w:pict><v:shape id=\"i1\" style=\"width:50pt;height:50pt\"><v:imagedata "
                              "r:id=\"rIdGone\" o:title=\"old photo\"/></v:shape></w:pict></w:r></w:p>")
            << 0 << QStringList() << QStringList{QStringLiteral("\"old photo\""), QStringLiteral("does not hold")};
    // The part exists but is of a kind the book does not carry, so the warning must quote the
    // drawing's name and name the kind, and no img is written.
    QTest::newRow("EMF picture is named")
            << plainDrawing(picUri, picture(QStringLiteral("rIdEmf"), 0, 0, kInch, kInch / 2), QStringLiteral("chart 2"))
            << 0 << QStringList() << QStringList{QStringLiteral("\"chart 2\""), QStringLiteral("EMF pictures")};
    QTest::newRow("TIFF picture is named")
            << plainDrawing(picUri, picture(QStringLiteral("rIdTiff"), 0, 0, kInch, kInch / 2), QStringLiteral("scan"))
            << 0 << QStringList() << QStringList{QStringLiteral("\"scan\""), QStringLiteral("TIFF pictures")};
    // A picture left out of the book leaves its description in its place.
    QTest::newRow("EMF picture with a description shows it as text")
            << described(QString::fromUtf8("descr=\"売上の&#10;グラフ\""), QString()).replace(QLatin1String("rIdImage"), QLatin1String("rIdEmf"))
            << 0 << QStringList{QString::fromUtf8("<p>[売上の グラフ]</p>")} << QStringList{QStringLiteral("EMF pictures")};
    // Here only the picture's own cNvPr carries a description, and it is still the one placed in
    // brackets.
    QTest::newRow("TIFF picture described only on the picture shows that as text")
            << described(QString(), QString::fromUtf8("descr=\"古い地図\"")).replace(QLatin1String("rIdImage"), QLatin1String("rIdTiff"))
            << 0 << QStringList{QString::fromUtf8("<p>[古い地図]</p>")} << QStringList{QStringLiteral("TIFF pictures")};
    // For VML the text comes from the shape's alt attribute, because o:title is empty.
    QTest::newRow("VML EMF picture shows its alternative text")
            << QString::fromUtf8("<w:p><w:r><w:pict><v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" alt=\"表の図\" "
                                 "style=\"width:75pt;height:37.5pt\"><v:imagedata r:id=\"rIdEmf\" o:title=\"\"/></v:shape>"
                                 "</w:pict></w:r></w:p>")
            << 0 << QStringList{QString::fromUtf8("<p>[表の図]</p>")} << QStringList{QStringLiteral("EMF pictures")};
    // Pictures painted whole: the drawing's text joins their descriptions.
    const QString placed = xfrm(0, 0, kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"rect\"/>");
    // A kInch-square picture at horizontal offset x, with its description on the cNvPr. The two
    // calls below place their pictures side by side, at 0 and at kInch.
    auto describedPicture = [&](int x, const QString& description) {
        return picture(QStringLiteral("rIdImage"), x, 0, kInch, kInch)
                .replace(QLatin1String("name=\"p\""), QStringLiteral("name=\"p\" descr=\"%1\"").arg(description));
    };
    // Two described pictures in a group are painted as one image. Its alt joins their descriptions
    // in child order with one space.
    QTest::newRow("group of described pictures is painted with their descriptions as text")
            << QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun(
                       "wpg", groupUri, 2 * kInch, kInch,
                       QStringLiteral("<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr>%1</wpg:grpSpPr>%2%3</wpg:wgp>")
                               .arg(xfrm(0, 0, 2 * kInch, kInch), describedPicture(0, QString::fromUtf8("左の猫")),
                                    describedPicture(kInch, QString::fromUtf8("右の犬")))))
            << 1 << QStringList{QString::fromUtf8("alt=\"左の猫 右の犬\"")} << QStringList();
    // A half-kInch inline picture whose description is on its docPr, named "Picture 3". The
    // text-box rows below nest it inside a text box, and the last of them expects that name in its
    // warning.
    auto inner = [&](const QString& description) {
        return QStringLiteral("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                              "<wp:extent cx=\"%1\" cy=\"%1\"/><wp:docPr id=\"3\" name=\"Picture 3\" descr=\"%2\"/>"
                              "<a:graphic><a:graphicData uri=\"%3\">%4</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
                .arg(kInch / 2).arg(description, QLatin1String(picUri), picture(QStringLiteral("rIdImage"), 0, 0, kInch / 2, kInch / 2));
    };
    // The box's word paragraph comes first, then the three pictures' descriptions in order, all
    // joined by spaces into one alt. images is 1, so the nested pictures add no img of their own.
    QTest::newRow("text box holding described pictures gives their descriptions with its words")
            << QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun(
                       "wps", shapeUri, 2 * kInch, kInch,
                       shape(placed, QStringLiteral("<wps:txbx><w:txbxContent><w:p><w:r><w:t>Hello</w:t></w:r></w:p>"
                                                    "<w:p>%1%2%3</w:p></w:txbxContent></wps:txbx>")
                                             .arg(inner(QString::fromUtf8("一枚目")), inner(QString::fromUtf8("二枚目")),
                                                  inner(QString::fromUtf8("三枚目"))))))
            << 1 << QStringList{QString::fromUtf8("alt=\"Hello 一枚目 二枚目 三枚目\"")} << QStringList();
    // One img is expected, whose alt is exactly the description passed as the run's last argument.
    QTest::newRow("newer chart goes in as the picture Word keeps for it")
            << QStringLiteral("<w:p>%1</w:p>").arg(WordGraphics::newerChartRun(QStringLiteral("rIdBox"), QStringLiteral("rIdBoxPicture"),
                                                                               QStringLiteral("Chart 3"), QString::fromUtf8("箱ひげ図")))
            << 1 << QStringList{QString::fromUtf8("alt=\"箱ひげ図\"")} << QStringList();
    // One img is expected, from the green preview registered under rIdSheetPreview, plus one
    // warning line that carries both fragments.
    QTest::newRow("worksheet object shows its preview and is told")
            << QStringLiteral("<w:p>%1</w:p>").arg(WordGraphics::objectRun(QStringLiteral("Excel.Sheet.12"), QStringLiteral("rIdSheet"),
                                                                           QStringLiteral("rIdSheetPreview")))
            << 1 << QStringList() << QStringList{QStringLiteral("Excel worksheet (Excel.Sheet.12)"), QStringLiteral("shows the picture")};
    // No img is expected: the preview part is a .wmf, and the warning line must say the object is
    // left out.
    QTest::newRow("formula object with a WMF preview is told and left out")
            << QStringLiteral("<w:p>%1</w:p>").arg(WordGraphics::objectRun(QStringLiteral("Equation.3"), QStringLiteral("rIdFormula"),
                                                                           QStringLiteral("rIdFormulaPreview")))
            << 0 << QStringList() << QStringList{QStringLiteral("Equation Editor formula (Equation.3)"), QStringLiteral("left out")};
    // The nested picture has an empty description, so the alt holds only the two paragraphs of
    // words. Its warning names paragraph 2 because the "Kinds" paragraph is paragraph 1.
    QTest::newRow("picture in a text box is told, the box painted with its words")
            << QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun(
                       "wps", shapeUri, 2 * kInch, kInch,
                       shape(placed, QStringLiteral("<wps:txbx><w:txbxContent><w:p><w:r><w:t>The image is below.</w:t></w:r>"
                                                    "</w:p><w:p>%1</w:p><w:p><w:r><w:t>The image is above.</w:t></w:r></w:p>"
                                                    "</w:txbxContent></wps:txbx>")
                                             .arg(inner(QString())))))
            << 1 << QStringList{QStringLiteral("alt=\"The image is below. The image is above.\"")}
            << QStringList{QStringLiteral("\"Picture 3\" in paragraph 2"), QStringLiteral("pictures in a text box are not carried")};
    // Word 2003-2007 keep text boxes in VML groups: their words stand in the page.
    const auto vmlBox = [](const QString& paragraphs) {
        return QStringLiteral("<v:rect style=\"position:absolute;left:0;top:0;width:9360;height:1440\" filled=\"f\" "
                              "stroked=\"f\"><v:textbox><w:txbxContent>%1</w:txbxContent></v:textbox></v:rect>").arg(paragraphs);
    };
    // Nested VML groups hold a title box inside a content control, a line, and two more boxes. The
    // expected fragment wants the three boxes' words in one paragraph, split by <br/>, with the
    // title's text closing a span. No img is expected, so the line is not painted.
    QTest::newRow("cover page of grouped text boxes keeps their words")
            << QStringLiteral("<w:p><w:r><w:pict><v:group style=\"position:absolute;margin-left:0;margin-top:0;width:468pt;"
                              "height:216pt\" coordorigin=\"0,0\" coordsize=\"9360,4320\"><v:group style=\"position:absolute;"
                              "left:0;top:0;width:9360;height:2880\" coordsize=\"9360,2880\">%1<v:line from=\"0,2000\" "
                              "to=\"9360,2000\"/></v:group>%2%3<w10:wrap anchorx=\"page\" anchory=\"page\"/></v:group>"
                              "</w:pict></w:r></w:p>")
                       .arg(vmlBox(QStringLiteral("<w:sdt><w:sdtPr><w:alias w:val=\"Title\"/></w:sdtPr><w:sdtContent><w:p>"
                                                  "<w:r><w:rPr><w:sz w:val=\"72\"/></w:rPr><w:t>Annual Report</w:t></w:r></w:p>"
                                                  "</w:sdtContent></w:sdt>")),
                            vmlBox(DocxBuilder::paragraph(QStringLiteral("2008"))),
                            vmlBox(DocxBuilder::paragraph(QStringLiteral("Jane Doe"))))
            << 0 << QStringList{QStringLiteral("Annual Report</span><br/>2008<br/>Jane Doe</p>")}
            << QStringList();
    // The table's cell words join the box's paragraph words with spaces, giving "Prices tea 3".
    // The trailing empty paragraph adds nothing to the alt.
    QTest::newRow("table in a text box gives its words with the box's")
            << QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun(
                       "wps", shapeUri, 2 * kInch, kInch,
                       shape(placed, QStringLiteral("<wps:txbx><w:txbxContent><w:p><w:r><w:t>Prices</w:t></w:r></w:p><w:tbl>"
                                                    "<w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
                                                    "</w:tblPr><w:tblGrid><w:gridCol w:w=\"1400\"/><w:gridCol w:w=\"1400\"/>"
                                                    "</w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w=\"1400\" w:type=\"dxa\"/>"
                                                    "</w:tcPr><w:p><w:r><w:t>tea</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:tcW "
                                                    "w:w=\"1400\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>3</w:t></w:r></w:p>"
                                                    "</w:tc></w:tr></w:tbl><w:p/></w:txbxContent></wps:txbx>"))))
            << 1 << QStringList{QStringLiteral("alt=\"Prices tea 3\"")} << QStringList();
    // Ruby as Word writes it.
    const QString ruby = QString::fromUtf8(
            "<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/><w:hps w:val=\"10\"/><w:hpsRaise w:val=\"18\"/>"
            "<w:hpsBaseText w:val=\"21\"/><w:lid w:val=\"ja-JP\"/></w:rubyPr><w:rt><w:r><w:rPr><w:sz w:val=\"10\"/></w:rPr>"
            "<w:t>かんじ</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>漢字</w:t></w:r></w:rubyBase></w:ruby></w:r>");
    // The ruby run sits between two runs of words in one paragraph. Both the painted row and the
    // VML row use this same paragraph.
    const QString ruby_paragraph = QString::fromUtf8("<w:p><w:r><w:t>前の</w:t></w:r>%1<w:r><w:t>と後</w:t></w:r></w:p>").arg(ruby);
    // Runs in one paragraph join without a separator, and only the ruby base is kept. The alt is
    // therefore the words before, the base and the words after as one unbroken string, unlike
    // paragraphs, which are joined by spaces.
    QTest::newRow("ruby in a drawn text box is painted with its base among the box's words")
            << QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun(
                       "wps", shapeUri, 2 * kInch, kInch,
                       shape(placed, QStringLiteral("<wps:txbx><w:txbxContent>%1</w:txbxContent></wps:txbx>").arg(ruby_paragraph))))
            << 1 << QStringList{QString::fromUtf8("alt=\"前の漢字と後\"")} << QStringList();
    // Inside a VML box the ruby survives as ruby markup among the page's words, and no image is
    // made.
    QTest::newRow("ruby in a VML text box is carried as ruby among the box's words")
            << QStringLiteral("<w:p><w:r><w:pict><v:group style=\"position:absolute;margin-left:0;margin-top:0;width:468pt;"
                              "height:72pt\" coordorigin=\"0,0\" coordsize=\"9360,1440\">%1</v:group></w:pict></w:r></w:p>")
                       .arg(vmlBox(ruby_paragraph))
            << 0 << QStringList{QString::fromUtf8("前の<ruby>漢字<rt>かんじ</rt></ruby>と後")} << QStringList();
    // The expected warning pairs the code F0F0 with 240, which is the value of its low byte F0. It
    // names paragraph 2, counted after the "Kinds" paragraph, even though the symbol sits inside a
    // drawn box.
    QTest::newRow("Symbol code without a character in a drawn text box is told with its paragraph")
            << QStringLiteral("<w:p>%1</w:p>").arg(anchoredRun(
                       "wps", shapeUri, 2 * kInch, kInch,
                       shape(placed, QStringLiteral("<wps:txbx><w:txbxContent><w:p><w:r><w:t>Sign </w:t><w:sym w:font=\"Symbol\" "
                                                    "w:char=\"F0F0\"/></w:r></w:p></w:txbxContent></wps:txbx>"))))
            << 1 << QStringList()
            << QStringList{QStringLiteral("The Symbol font character F0F0 (code 240) in paragraph 2 has no standard character")};
    // Paragraphs at body level inside alternate content: the row only requires the fallback's text
    // to reach the page.
    QTest::newRow("paragraphs in alternate content reach the page")
            << QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"w14\"><w:p><w:r><w:t>newer</w:t></w:r></w:p>"
                              "</mc:Choice><mc:Fallback><w:p><w:r><w:t>Kept in the fallback</w:t></w:r></w:p>"
                              "</mc:Fallback></mc:AlternateContent>")
            << 0 << QStringList{QStringLiteral("Kept in the fallback")} << QStringList();
    // The Choice holds an inline text-box shape and the Fallback holds a VML rectangle with the
    // same words. Exactly one img with alt "Boxed" is expected, so the pair is painted once rather
    // than once per branch.
    QTest::newRow("shape in alternate content around runs is painted once")
            << QStringLiteral("<w:p><mc:AlternateContent><mc:Choice Requires=\"wps\">%1</mc:Choice><mc:Fallback><w:r><w:pict>"
                              "<v:rect style=\"width:144pt;height:72pt\"><v:textbox><w:txbxContent><w:p><w:r><w:t>Boxed</w:t>"
                              "</w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r></mc:Fallback>"
                              "</mc:AlternateContent></w:p>")
                       .arg(QStringLiteral("<w:r><w:drawing><wp:inline><wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"1\" "
                                           "name=\"Text Box 1\"/><a:graphic><a:graphicData uri=\"%3\">%4</a:graphicData>"
                                           "</a:graphic></wp:inline></w:drawing></w:r>")
                                    .arg(2 * kInch).arg(kInch)
                                    .arg(QLatin1String(shapeUri),
                                         shape(placed, QStringLiteral("<wps:txbx><w:txbxContent><w:p><w:r><w:t>Boxed</w:t>"
                                                                      "</w:r></w:p></w:txbxContent></wps:txbx>"))))
            << 1 << QStringList{QStringLiteral("alt=\"Boxed\"")} << QStringList();
    // The canvas holds a rectangle and a picture of image5.svg, whose image element refers to a
    // file on disk. One img is expected, with a warning containing "refers to other files".
    // drawingKinds checks for every row that no .svg entry reaches the book.
    QTest::newRow("SVG in a canvas that reads a local file")
            << plainDrawing("http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas",
                            QStringLiteral("<wpc:wpc><wpc:bg/><wpc:whole/>%1%2</wpc:wpc>")
                                    .arg(shape(xfrm(0, 0, kInch, kInch / 2) + QStringLiteral("<a:prstGeom prst=\"rect\"/>")),
                                         picture(QStringLiteral("rIdSvg"), kInch, 0, kInch, kInch / 2)))
            << 1 << QStringList() << QStringList{QStringLiteral("refers to other files")};
    // The medium is named by the absolute path of secret.mp3 in the system temporary folder. The
    // warning must name it and say it is left out, and the book must hold no .mp3 entry.
    QTest::newRow("medium named by an absolute path")
            << plainDrawing(picUri, picture(QStringLiteral("rIdImage"), 0, 0, kInch, kInch / 2)
                                            .replace(QLatin1String("name=\"p\""),
                                                     QStringLiteral("name=\"p\" descr=\"movie::%1\"")
                                                             .arg(QDir::temp().filePath(QStringLiteral("secret.mp3")))))
            << 1 << QStringList() << QStringList{QStringLiteral("secret.mp3"), QStringLiteral("left out")};
    // The medium is named by a relative path that starts with "..". It is expected to be reported
    // and left out in the same way as the absolute path.
    QTest::newRow("medium climbing out of the folder")
            << plainDrawing(picUri, picture(QStringLiteral("rIdImage"), 0, 0, kInch, kInch / 2)
                                            .replace(QLatin1String("name=\"p\""),
                                                     QStringLiteral("name=\"p\" descr=\"movie::../secret.mp3\"")))
            << 1 << QStringList() << QStringList{QStringLiteral("../secret.mp3"), QStringLiteral("left out")};
}

void TestWordFigureBook::drawingKinds()
{
    QFETCH(QString, body);
    QFETCH(int, images);
    QFETCH(QStringList, inPages);
    QFETCH(QStringList, warnings);

    // A sound outside the document's folder that no book may carry.
    QTemporaryDir outside;
    // The file is created only if it is missing, and made_secret records that, so only a file this
    // test made is removed afterwards.
    QFile secret(QDir::temp().filePath(QStringLiteral("secret.mp3")));
    const bool made_secret = !secret.exists();
    if (made_secret && secret.open(QIODevice::WriteOnly)) {
        // The length argument is needed because the literal holds zero bytes. Without it the
        // QByteArray would stop at the first zero, after four bytes. The 2000 bytes that follow
        // make up the rest of the file.
        secret.write(QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(2000, '\xff'));
        secret.close();
    }

    DocxBuilder docx;
    docx.setPart(QStringLiteral("word/media/image1.png"), png(Qt::red));
    // Eight bytes each under the .emf and .tiff names; the explicit lengths keep their zero bytes.
    // The rIdEmf and rIdTiff relationships below point at these parts.
    docx.setPart(QStringLiteral("word/media/image3.emf"), QByteArray(" EMF\x01\x00\x00\x00", 8));
    docx.setPart(QStringLiteral("word/media/image4.tiff"), QByteArray("II*\x00\x08\x00\x00\x00", 8));
    // The SVG's image element refers by absolute path to this test's own drawingKinds.docx in tmp,
    // a file outside the package. It is related as rIdSvg.
    docx.setPart(QStringLiteral("word/media/image5.svg"),
                 QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                                "width=\"10\" height=\"10\"><image xlink:href=\"%1\" width=\"10\" height=\"10\"/></svg>")
                         .arg(QFileInfo(tmp.filePath(QStringLiteral("drawingKinds.docx"))).absoluteFilePath()).toUtf8());
    docx.setPart(QStringLiteral("word/theme/theme1.xml"), theme());
    docx.addRelationship(QStringLiteral("rIdImage"), QStringLiteral("image"), QStringLiteral("media/image1.png"));
    docx.addRelationship(QStringLiteral("rIdGone"), QStringLiteral("image"), QStringLiteral("media/gone.png"));
    docx.addRelationship(QStringLiteral("rIdEmf"), QStringLiteral("image"), QStringLiteral("media/image3.emf"));
    docx.addRelationship(QStringLiteral("rIdTiff"), QStringLiteral("image"), QStringLiteral("media/image4.tiff"));
    docx.addRelationship(QStringLiteral("rIdSvg"), QStringLiteral("image"), QStringLiteral("media/image5.svg"));
    WordGraphics::addNewerChart(docx, QStringLiteral("rIdBox"), QStringLiteral("rIdBoxPicture"), 1, png(Qt::blue));
    WordGraphics::addObject(docx, QStringLiteral("rIdSheet"), QStringLiteral("Microsoft_Excel_Worksheet.xlsx"),
                            QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), QStringLiteral("rIdSheetPreview"),
                            QStringLiteral("sheet.png"), png(Qt::green));
    // The formula object's bytes are built with two streams and stored as oleObject1.bin. The .wmf
    // preview beside it is six bytes with an explicit length.
    CompoundFileWriter formula;
    formula.addStream(QStringLiteral("\x01Ole"), QByteArray(20, '\0'));
    formula.addStream(QStringLiteral("Equation Native"), QByteArray(200, 'e'));
    WordGraphics::addObject(docx, QStringLiteral("rIdFormula"), QStringLiteral("oleObject1.bin"), formula.bytes(),
                            QStringLiteral("rIdFormulaPreview"), QStringLiteral("formula.wmf"),
                            QByteArray("\xd7\xcd\xc6\x9a\x00\x00", 6));
    // Every row's body follows one "Kinds" paragraph, which is why the warnings expected in
    // several rows count the row's own paragraph as paragraph 2.
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("Kinds")) + body);

    QString book;
    const TestSupport::ProcessResult r = make(docx, QStringLiteral("drawingKinds"), book);
    // The temporary sound is removed as soon as the tool has run, before any check. A failed
    // QVERIFY returns from the function, and any removal placed after the checks would then never
    // happen.
    if (made_secret)
        secret.remove();
    // The tool's standard output and error are printed together, since the warnings are looked for
    // in both.
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QString all;
    for (const QString& text : pages(book))
        all += text;
    // An exact count, so both a missing picture and an image written twice fail the row.
    QCOMPARE(all.count(QLatin1String("<img")), images);
    // No row may yield an audio or video element, whatever media its descriptions name.
    QVERIFY2(!all.contains(QLatin1String("<audio")) && !all.contains(QLatin1String("<video")), qPrintable(all));
    for (const QString& text : inPages)
        QVERIFY2(all.contains(text), qPrintable(text + QLatin1Char('\n') + all));
    // Checked for every row: no sound file and no SVG entry may end up in the book.
    for (const QString& name : entries(book))
        QVERIFY2(!name.endsWith(QLatin1String(".mp3")) && !name.endsWith(QLatin1String(".svg")), qPrintable(name));
    if (!warnings.isEmpty()) {
        bool found = false;
        // A single line must hold every fragment of the row. For example the row for the missing
        // picture needs one line with the quoted name, "does not hold" and "gone.png"; fragments
        // spread over several lines leave found false.
        for (const QString& line : (r.out + r.err).split(QLatin1Char('\n'))) {
            bool all_there = true;
            for (const QString& fragment : warnings)
                all_there = all_there && line.contains(fragment);
            found = found || all_there;
        }
        QVERIFY2(found, qPrintable(r.out + r.err));
    }
    TAVU_VERIFY_EPUBCHECK(book);
}

// A picture as Word saves one, in its run: inline, or anchored to the paragraph;
// its description has two lines.
static QString pictureRun(bool anchored)
{
    // The picture is kInch by kInch / 2, and its description holds a line feed. The tests expect
    // that line feed as a single space in the svg title, the img alt and the contents entry.
    QString graphic = QString::fromUtf8(
        "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"2\" name=\"Picture 2\" descr=\"緑の&#10;四角\"/><a:graphic>"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">%3</a:graphicData></a:graphic>")
            .arg(kInch).arg(kInch / 2).arg(picture(QStringLiteral("rIdImage"), 0, 0, kInch, kInch / 2));
    if (!anchored)
        return QStringLiteral("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">%1"
                              "</wp:inline></w:drawing></w:r>").arg(graphic);
    // For the anchored form, an effectExtent is put in before the docPr, and the shared graphic is
    // wrapped with the position, wrapping and distance attributes an anchored picture carries. The
    // replace changes graphic in place before it fills %1.
    return QStringLiteral("<w:r><w:drawing><wp:anchor distT=\"0\" distB=\"0\" distL=\"114300\" distR=\"114300\" "
                          "simplePos=\"0\" relativeHeight=\"2\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" "
                          "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:positionH relativeFrom=\"column\">"
                          "<wp:posOffset>0</wp:posOffset></wp:positionH><wp:positionV relativeFrom=\"paragraph\">"
                          "<wp:posOffset>0</wp:posOffset></wp:positionV>%1<wp:wrapSquare wrapText=\"bothSides\"/>"
                          "</wp:anchor></w:drawing></w:r>")
            .arg(graphic.replace(QLatin1String("<wp:docPr"), QLatin1String("<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr")));
}

void TestWordFigureBook::picturesOnPagesOfTheirOwn_data()
{
    QTest::addColumn<bool>("anchored");
    QTest::addColumn<QStringList>("options");  // "{cover}" stands for a cover picture
    QTest::addColumn<bool>("project");         // the image handling given by a project row
    QTest::addColumn<QString>("spine");        // the properties of the picture page's spine entry

    // The picture is wider than tall: scrolled, it is read turned upright.
    const QString scrolled = QStringLiteral("rendition:spread-none rendition:page-spread-center "
                                            "access:scroll-both access:orientation-portrait");
    // Under fix, the picture page is pre-paginated and centred. Under scroll, the scroll and
    // orientation properties are added.
    QTest::newRow("inline picture, fix") << false << QStringList{"--image-handling", "fix"} << false
                                         << "rendition:layout-pre-paginated rendition:page-spread-center";
    QTest::newRow("inline picture, scroll") << false << QStringList{"--image-handling", "scroll"} << false
                                            << "rendition:layout-pre-paginated " + scrolled;
    // In rows that pass --book-layout prepaginated, the expected properties leave out
    // rendition:layout-pre-paginated on the itemref.
    QTest::newRow("anchored picture, scroll, fixed layout")
            << true << QStringList{"--image-handling", "scroll", "--book-layout", "prepaginated"} << false << scrolled;
    // This row adds a cover picture. The test finds the picture page by skipping the page whose
    // epub:type is cover, since that page also holds an svg.
    QTest::newRow("inline picture, fix, fixed layout with a cover")
            << false << QStringList{"--image-handling", "fix", "--book-layout", "prepaginated", "--cover", "{cover}"}
            << false << "rendition:page-spread-center";
    // No options are given: the handling comes from the imageHandling value in the project file.
    // The expected properties are the same as in the inline fix row.
    QTest::newRow("anchored picture, fix, from a project row")
            << true << QStringList() << true << "rendition:layout-pre-paginated rendition:page-spread-center";
}

// A Word picture shown on a page of its own is in the book when it is
// packed, though the Word package's unpacked files are gone by then; its
// description is the svg's title.
void TestWordFigureBook::picturesOnPagesOfTheirOwn()
{
    QFETCH(bool, anchored);
    QFETCH(QStringList, options);
    QFETCH(bool, project);
    QFETCH(QString, spine);

    // The bytes the book's image entry must equal: the same colour as pictureDocx(), encoded
    // again.
    const QByteArray shown = png(Qt::darkGreen);
    DocxBuilder docx = pictureDocx();
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("Before"))
                 + QStringLiteral("<w:p>%1</w:p>").arg(pictureRun(anchored))
                 + DocxBuilder::paragraph(QStringLiteral("After")));
    const QString name = rowFileName();
    const QString source = tmp.filePath(name + QStringLiteral(".docx"));
    QVERIFY(docx.write(source));
    // One cover.png is written in tmp for every row. Only rows whose options hold {cover} use it,
    // after replaceInStrings puts its path in place of that token.
    const QString cover = tmp.filePath(QStringLiteral("cover.png"));
    QImage front(60, 80, QImage::Format_RGB32);
    front.fill(Qt::darkBlue);
    QVERIFY(front.save(cover, "PNG"));
    options.replaceInStrings(QStringLiteral("{cover}"), cover);

    const QString book = tmp.filePath(name + QStringLiteral(".epub"));
    QStringList args{QStringLiteral("--title"), name, QStringLiteral("--creator1"), QStringLiteral("Author"),
                     QStringLiteral("--publisher"), QStringLiteral("Press"), QStringLiteral("--output"), book};
    if (project) {
        // The project file is written beside the .docx in tmp and names it by the relative path
        // "<name>.docx". arg(name) fills every %1, so the title and the path share one value.
        // Since rowFileName() yields only letters, digits and hyphens, the JSON needs no escaping.
        const QString tavu = tmp.filePath(name + QStringLiteral(".tavu"));
        QFile file(tavu);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("{\"info.title\": \"%1\", \"info.creator1\": \"Author\", \"info.publisher\": \"Press\", "
                                  "\"contents\": [{\"path\": \"%1.docx\", \"type\": 1, \"imageHandling\": 1}]}")
                           .arg(name).toUtf8());
        file.close();
        args << QStringLiteral("--tavu-file") << tavu;
    } else {
        // Without a project the row's own options are used, with the source path last.
        args << options << source;
    }
    const TestSupport::ProcessResult r = TestSupport::runCli(args);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));

    // The picture has a page of its own, which shows the entry holding it.
    const QHash<QString, QByteArray> files = TestSupport::readBook(book);
    QString picture_page;
    QString picture_page_name;
    // The picture page is an xhtml page that holds an svg and is not the cover.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (it.key().endsWith(QLatin1String(".xhtml")) && it.value().contains("<svg")
            && !it.value().contains("epub:type=\"cover\"")) {
            picture_page = QString::fromUtf8(it.value());
            picture_page_name = QFileInfo(it.key()).completeBaseName();
        }
    }
    // The href is relative to the page's folder. For example "../image/x.png" captures
    // "image/x.png", which becomes the entry name "item/image/x.png".
    const QRegularExpressionMatch shows =
            QRegularExpression(QStringLiteral("<image [^>]*xlink:href=\"\\.\\./(image/[^\"]+)\"")).match(picture_page);
    QVERIFY2(shows.hasMatch(), qPrintable(picture_page));
    QCOMPARE(files.value(QStringLiteral("item/") + shows.captured(1)), shown);
    // The description becomes the svg's title, with its line feed as a space, placed before the
    // image element with nothing but whitespace between.
    QVERIFY2(picture_page.contains(QRegularExpression(QString::fromUtf8("<svg [^>]*>\\s*<title>緑の 四角</title>\\s*<image "))),
             qPrintable(picture_page));
    // Its spine entry says how the handling asked shows it.
    const QString package = QString::fromUtf8(files.value(QStringLiteral("item/standard.opf")));
    // The page's itemref is found by the page's base name: an entry item/xhtml/x.xhtml is looked
    // up as idref "x".
    const QRegularExpressionMatch entry =
            QRegularExpression(QStringLiteral("<itemref [^>]*idref=\"%1\"[^>]*>").arg(picture_page_name)).match(package);
    QVERIFY2(entry.hasMatch(), qPrintable(package));
    // The properties attribute is compared whole, so an extra property or one in another order
    // fails the row.
    QCOMPARE(QRegularExpression(QStringLiteral("properties=\"([^\"]*)\"")).match(entry.captured(0)).captured(1), spine);
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestWordFigureBook::picturesBeginningAPageLeaveNoBlankPage_data()
{
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("body");        // the paragraphs between BEFORE and AFTER
    QTest::addColumn<QStringList>("pages");  // as spinePages tells them

    // The pieces the rows combine: a page-break run, a paragraph of that break alone, the picture
    // alone in a paragraph, and words followed by a break in one paragraph.
    const QString page_break = QStringLiteral("<w:r><w:br w:type=\"page\"/></w:r>");
    const QString break_paragraph = QStringLiteral("<w:p>%1</w:p>").arg(page_break);
    const QString picture = QStringLiteral("<w:p>%1</w:p>").arg(pictureRun(false));
    const QString words_page_break = QStringLiteral("<w:p><w:r><w:t>LAST</w:t></w:r>%1</w:p>").arg(page_break);
    // Three spine pages: BEFORE, the picture page, and AFTER. There is no empty page between the
    // break and the picture.
    const QStringList own_page{"BEFORE", "[picture]", "AFTER"};
    // Page break before set on the paragraph; the break typed at its start,
    // which Word, LibreOffice and Google Docs write as a run of the picture's
    // paragraph, or in a paragraph of its own, as Word 2013 and later do.
    for (const char* handling : {"fix", "scroll"}) {
        QTest::addRow("picture with page break before, %s", handling)
                << handling
                << QStringLiteral("<w:p><w:pPr><w:pageBreakBefore/></w:pPr>%1</w:p>").arg(pictureRun(false))
                << own_page;
        QTest::addRow("picture after a page break run in its paragraph, %s", handling)
                << handling << QStringLiteral("<w:p>%1%2</w:p>").arg(page_break, pictureRun(false)) << own_page;
        QTest::addRow("picture after a page-break paragraph, %s", handling)
                << handling << break_paragraph + picture << own_page;
    }
    // The break comes after LAST in LAST's own paragraph, so LAST stays on BEFORE's page, "BEFORE
    // LAST", and the picture still takes the next page with no blank one.
    QTest::newRow("picture after words ending in a page break, fix")
            << "fix" << words_page_break + picture << QStringList{"BEFORE LAST", "[picture]", "AFTER"};
    // The section properties sit in the LAST paragraph, so the new page begins after LAST, with
    // the same result as the break after words.
    QTest::newRow("picture after a section ending on a new page, fix")
            << "fix"
            << QStringLiteral("<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr></w:pPr>"
                              "<w:r><w:t>LAST</w:t></w:r></w:p>") + picture
            << QStringList{"BEFORE LAST", "[picture]", "AFTER"};
    // What the document asked for stays: the blank page two breaks in a row
    // make, the words before the picture on their page, and the picture
    // among the words without image handling.
    QTest::newRow("picture after two page-break paragraphs, fix")
            << "fix" << break_paragraph + break_paragraph + picture << QStringList{"BEFORE", "", "[picture]", "AFTER"};
    // LEAD keeps the page the break began, so the picture gets a page of its own after it instead
    // of sharing LEAD's.
    QTest::newRow("words before a picture with page break before, fix")
            << "fix"
            << QStringLiteral("<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t>LEAD</w:t></w:r>%1</w:p>")
                       .arg(pictureRun(false))
            << QStringList{"BEFORE", "LEAD", "[picture]", "AFTER"};
    // With handling none there is no picture page. The break starts a page that holds the img and
    // then AFTER, which spinePages tells as "[img] AFTER".
    QTest::newRow("picture with page break before, none")
            << "none"
            << QStringLiteral("<w:p><w:pPr><w:pageBreakBefore/></w:pPr>%1</w:p>").arg(pictureRun(false))
            << QStringList{"BEFORE", "[img] AFTER"};
    QTest::newRow("picture after a page-break paragraph, none")
            << "none" << break_paragraph + picture << QStringList{"BEFORE", "[img] AFTER"};
}

// A picture alone in a paragraph that begins a page goes on the page the
// break began: the book gains no blank page before it.
void TestWordFigureBook::picturesBeginningAPageLeaveNoBlankPage()
{
    QFETCH(QString, handling);
    QFETCH(QString, body);
    QFETCH(QStringList, pages);

    // BEFORE and AFTER frame the row's body, so each expected list starts and ends with them.
    DocxBuilder docx = pictureDocx();
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("BEFORE")) + body
                 + DocxBuilder::paragraph(QStringLiteral("AFTER")));
    QString book;
    const TestSupport::ProcessResult r = make(docx, rowFileName(), book,
                                              {QStringLiteral("--image-handling"), handling});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // The book is checked before its pages are compared, so a book that fails the check is
    // reported even when its pages read as expected.
    TAVU_VERIFY_EPUBCHECK(book);
    QCOMPARE(spinePages(book), pages);
}

void TestWordFigureBook::picturesInLinksStayInTheirLinks_data()
{
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("paragraph");  // the linked picture's paragraph; a bookmark "goal" follows
    QTest::addColumn<QString>("page_has");   // a pattern the first page must match, indents taken out

    // Words with their spaces preserved. The text is not escaped, so only plain words are passed.
    const auto words = [](const char* text) {
        return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(QLatin1String(text));
    };
    // The picture sits between "IN " and " LINK", all within one link in every row.
    const QString inside = words("IN ") + pictureRun(false) + words(" LINK");
    // The field's result, between separate and end, is the same words and picture as the hyperlink
    // rows, so every row expects the same shown text.
    const QString field = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
                          " HYPERLINK \"https://example.com/\" </w:instrText></w:r>"
                          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + inside
            + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    // A pattern: the img carries the description with its line feed as a space, sits directly
    // between "IN " and " LINK", and the anchor closes before " TAIL".
    const QString shown = QStringLiteral(">IN <img [^>]*alt=\"緑の 四角\"[^>]*/> LINK</a> TAIL</p>");
    for (const char* handling : {"fix", "scroll"}) {
        QTest::addRow("picture inside a hyperlink, %s", handling)
            << handling
            << "<w:p>" + words("LEAD ") + "<w:hyperlink r:id=\"rIdWeb\" w:history=\"1\">" + inside + "</w:hyperlink>"
                   + words(" TAIL") + "</w:p>"
            << "<p>LEAD <a href=\"https://example.com/\"" + shown;
        QTest::addRow("picture inside a HYPERLINK field, %s", handling)
            << handling << "<w:p>" + words("LEAD ") + field + words(" TAIL") + "</w:p>"
            << "<p>LEAD <a href=\"https://example.com/\"" + shown;
        // The bookmark link must lead into p-0001.xhtml, the single text page, to an id of FUUID
        // followed by eight digits.
        QTest::addRow("picture inside a link to a bookmark, %s", handling)
            << handling
            << "<w:p>" + words("LEAD ") + "<w:hyperlink w:anchor=\"goal\" w:history=\"1\">" + inside + "</w:hyperlink>"
                   + words(" TAIL") + "</w:p>"
            << "<p>LEAD <a href=\"p-0001.xhtml#FUUID\\d{8}\"" + shown;
    }
}

// A picture inside a link stays in it under every image handling: a page of
// its own would leave the link empty, leading from nothing.
void TestWordFigureBook::picturesInLinksStayInTheirLinks()
{
    QFETCH(QString, handling);
    QFETCH(QString, paragraph);
    QFETCH(QString, page_has);

    DocxBuilder docx = pictureDocx();
    docx.addRelationship(QStringLiteral("rIdWeb"), QStringLiteral("hyperlink"), QStringLiteral("https://example.com/"),
                         true);
    // The bookmark "goal" spans AFTER, in the paragraph after the linked one.
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("BEFORE")) + paragraph
                 + QStringLiteral("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"goal\"/><w:r><w:t>AFTER</w:t></w:r>"
                                  "<w:bookmarkEnd w:id=\"0\"/></w:p>"));
    QString book;
    // Hyperlinks must be enabled or no anchors would be written. The horizontal character
    // direction comes before the handling of each row.
    const TestSupport::ProcessResult r =
            make(docx, rowFileName(), book,
                 {QStringLiteral("--char-direction"), QStringLiteral("horizontal"), QStringLiteral("--enable-hyperlink"),
                  QStringLiteral("--image-handling"), handling});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    // One page holds every word, in order, and the picture in its link.
    const QHash<QString, QString> written = pages(book);
    QStringList text_pages;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // Text pages are those whose entries begin item/xhtml/p-0. Exactly one may exist, so the
        // picture has been given no page of its own and has split nothing.
        if (it.key().startsWith(QLatin1String("item/xhtml/p-0")))
            text_pages << it.key();
    }
    QCOMPARE(text_pages, QStringList{QStringLiteral("item/xhtml/p-0001.xhtml")});
    // A copy is taken because written is const. Whitespace between tags is then collapsed, so the
    // patterns can be written without indents.
    const QString page = QString(written.value(text_pages.first())).replace(QRegularExpression(">\\s+<"), "><");
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("BEFORE</[^>]+><p>"))), qPrintable(page));
    QVERIFY2(page.contains(QRegularExpression(page_has)), qPrintable(page_has + QLatin1Char('\n') + page));
    // The bookmark becomes an anchor with an id of the same FUUID form, which may hold an empty
    // span, directly before AFTER in the next paragraph.
    QVERIFY2(page.contains(QRegularExpression(QStringLiteral("TAIL</p><p><a id=\"FUUID\\d{8}\">(<span/>)?</a>AFTER</p>"))),
             qPrintable(page));
}

void TestWordFigureBook::linksReachBookmarksAtPicturesOfTheirOwnPage_data()
{
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("body");  // the document before its last paragraph, which links to "goal"
    QTest::addColumn<bool>("at_picture");  // the links lead to the picture's page

    const QString picture = QStringLiteral("<w:p>%1</w:p>").arg(pictureRun(false));
    // The bookmark encloses the picture alone, in a paragraph with no words, so the picture's page
    // is the only place its id can go.
    const QString bookmarked = QStringLiteral("<w:p><w:bookmarkStart w:id=\"0\" w:name=\"goal\"/>%1"
                                              "<w:bookmarkEnd w:id=\"0\"/></w:p>").arg(pictureRun(false));
    const QString after = DocxBuilder::paragraph(QStringLiteral("AFTER"));
    for (const char* handling : {"fix", "scroll"}) {
        QTest::addRow("bookmarked picture opening the document, %s", handling)
                << handling << bookmarked + after << true;
        QTest::addRow("bookmarked picture after another picture's paragraph, %s", handling)
                << handling << DocxBuilder::paragraph(QStringLiteral("BEFORE")) + picture + bookmarked + after << true;
        // %1 occurs twice and arg fills both, so the same picture run appears before and after the
        // bookmark start.
        QTest::addRow("bookmark between two pictures of one paragraph, %s", handling)
                << handling
                << QStringLiteral("<w:p>%1<w:bookmarkStart w:id=\"0\" w:name=\"goal\"/>%1<w:bookmarkEnd w:id=\"0\"/>"
                                  "</w:p>").arg(pictureRun(false)) + after
                << true;
    }
    // A picture beginning a page takes the page its break began, with the
    // bookmark.
    const QString break_before = QStringLiteral("<w:p><w:pPr><w:pageBreakBefore/></w:pPr>"
                                                "<w:bookmarkStart w:id=\"0\" w:name=\"goal\"/>%1"
                                                "<w:bookmarkEnd w:id=\"0\"/></w:p>").arg(pictureRun(false));
    // A paragraph holding only a page break, placed before the bookmarked picture in the second
    // row of the loop below.
    const QString break_paragraph = QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    for (const char* handling : {"fix", "scroll"}) {
        QTest::addRow("bookmarked picture with page break before, %s", handling)
                << handling << DocxBuilder::paragraph(QStringLiteral("BEFORE")) + break_before + after << true;
        QTest::addRow("bookmarked picture after a page-break paragraph, %s", handling)
                << handling << DocxBuilder::paragraph(QStringLiteral("BEFORE")) + break_paragraph + bookmarked + after
                << true;
    }
    // The page so far is written before the picture, the bookmark at its end.
    QTest::newRow("bookmarked picture after words, fix")
            << "fix" << DocxBuilder::paragraph(QStringLiteral("BEFORE")) + bookmarked + after << false;
}

// A bookmark at a picture that goes on a page of its own stays in the book,
// so the links to it (a hyperlink, a REF and a HYPERLINK field) arrive.
void TestWordFigureBook::linksReachBookmarksAtPicturesOfTheirOwnPage()
{
    QFETCH(QString, handling);
    QFETCH(QString, body);
    QFETCH(bool, at_picture);

    // A complex field whose instruction and shown result are given; the result text is what the
    // tests search for in the link.
    const auto field = [](const char* instruction, const char* result) {
        return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">"
                              "%1</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>%2</w:t>"
                              "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>")
                .arg(QLatin1String(instruction), QLatin1String(result));
    };
    DocxBuilder docx = pictureDocx();
    // The last paragraph holds three ways of linking to "goal": a hyperlink with an anchor, a REF
    // field with a switch, and a HYPERLINK field with a location switch. Their shown words are
    // LINKED, REFERRED and LOCATED.
    docx.setBody(body + QStringLiteral("<w:p><w:hyperlink w:anchor=\"goal\" w:history=\"1\"><w:r><w:t>LINKED</w:t></w:r>"
                                       "</w:hyperlink>%1%2</w:p>")
                                .arg(field(" REF goal \\h ", "REFERRED"), field(" HYPERLINK \\l \"goal\" ", "LOCATED")));
    QString book;
    const TestSupport::ProcessResult r = make(
            docx, rowFileName(), book, {QStringLiteral("--enable-hyperlink"), QStringLiteral("--image-handling"), handling});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // Besides the exit code, the tool's output must not report any invalid link.
    QVERIFY2(!(r.out + r.err).contains(QLatin1String("invalid link")), qPrintable(r.out + r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    // Each link names a page that holds its target.
    const QHash<QString, QString> written = pages(book);
    QString all;
    for (const QString& text : written)
        all += text;
    QVERIFY2(all.contains(QLatin1String("AFTER")), qPrintable(all));
    for (const char* words : {"LINKED", "REFERRED", "LOCATED"}) {
        // For each of the three words, the pattern captures the page file and the id of its link.
        const QRegularExpressionMatch link =
                QRegularExpression(QStringLiteral("<a href=\"(p-\\d{4}\\.xhtml)#(FUUID\\d{8})\">%1</a>").arg(QLatin1String(words)))
                        .match(all);
        QVERIFY2(link.hasMatch(), qPrintable(QLatin1String(words) + QLatin1Char('\n') + all));
        // The captured page is looked up under item/xhtml/. For example
        // "p-0002.xhtml#FUUID12345678" requires item/xhtml/p-0002.xhtml to contain
        // id="FUUID12345678".
        const QString target = written.value(QStringLiteral("item/xhtml/") + link.captured(1));
        QVERIFY2(target.contains(QStringLiteral("id=\"%1\"").arg(link.captured(2))),
                 qPrintable(link.captured(0) + QLatin1Char('\n') + target));
        // The target page holds an image element exactly when the row says the links lead to the
        // picture's page.
        QCOMPARE(target.contains(QLatin1String("<image ")), at_picture);
    }
}

void TestWordFigureBook::drawingsBeforePicturesOfTheirOwnPageStay_data()
{
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("before");  // the paragraphs before the one of the drawing and the picture

    // With nothing before it, the box and the picture open the document, so the page written
    // before the picture holds only the painted box.
    QTest::newRow("opening the document, fix") << "fix" << QString();
    QTest::newRow("after another picture's paragraph, scroll")
            << "scroll" << QStringLiteral("<w:p>%1</w:p>").arg(pictureRun(false));
}

// A painted drawing has no words on the page, only its picture: before a
// picture on a page of its own it is written with the page so far, even
// when that page holds nothing else.
void TestWordFigureBook::drawingsBeforePicturesOfTheirOwnPageStay()
{
    QFETCH(QString, handling);
    QFETCH(QString, before);

    // A 2 by 1 kInch filled rectangle, the geometry of the box that sits in the same paragraph as
    // the picture.
    const QString placed = xfrm(0, 0, 2 * kInch, kInch) + QStringLiteral("<a:prstGeom prst=\"rect\"/><a:solidFill>"
                                                                         "<a:srgbClr val=\"FFC000\"/></a:solidFill>");
    const QString box = anchoredRun("wps", "http://schemas.microsoft.com/office/word/2010/wordprocessingShape", 2 * kInch,
                                    kInch, shape(placed, QStringLiteral("<wps:txbx><w:txbxContent><w:p><w:r><w:t>Boxed "
                                                                        "words</w:t></w:r></w:p></w:txbxContent></wps:txbx>")));
    DocxBuilder docx = pictureDocx();
    // The box comes before the picture in one paragraph, so it must be written with the page so
    // far, not dropped when the picture takes a page.
    docx.setBody(before + QStringLiteral("<w:p>%1%2</w:p>").arg(box, pictureRun(false))
                 + DocxBuilder::paragraph(QStringLiteral("AFTER")));
    QString book;
    const TestSupport::ProcessResult r = make(docx, rowFileName(), book,
                                              {QStringLiteral("--image-handling"), handling});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    QString words;
    // Pages holding an image element are the picture pages; all the others are joined and
    // searched.
    for (const QString& text : pages(book)) {
        if (!text.contains(QLatin1String("<image ")))
            words += text;
    }
    // The box must be there as an img whose alt is its words, and AFTER must follow on a text
    // page.
    QVERIFY2(words.contains(QRegularExpression(QStringLiteral("<img [^>]*alt=\"Boxed words\""))), qPrintable(words));
    QVERIFY2(words.contains(QLatin1String("AFTER")), qPrintable(words));
}

void TestWordFigureBook::picturesInHeadingsKeepTheirHeading_data()
{
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("before");      // paragraphs between INTRO and the heading
    QTest::addColumn<QString>("properties");  // the Heading 1 paragraph's properties after its style
    QTest::addColumn<QString>("runs");        // the runs of the Heading 1 paragraph
    QTest::addColumn<bool>("new_page");       // the heading begins a page
    QTest::addColumn<QString>("heading");     // what its h1 holds, the picture as IMG
    QTest::addColumn<QString>("entry");       // its contents entry

    const auto words = [](const char* text) {
        return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(QLatin1String(text));
    };
    const QString page_break = QStringLiteral("<w:r><w:br w:type=\"page\"/></w:r>");
    for (const char* handling : {"fix", "scroll"}) {
        // A picture in a heading stays as an img inside the h1, and the contents entry takes only
        // the heading's words.
        QTest::addRow("picture opening a heading, %s", handling)
                << handling << QString() << QString() << pictureRun(false) + words("Chapter One") << false
                << "IMGChapter One" << "Chapter One";
        QTest::addRow("picture between a heading's words, %s", handling)
                << handling << QString() << QString() << words("Chapter ") + pictureRun(false) + words("One")
                << false << "Chapter IMGOne" << "Chapter One";
        // Word ends a paragraph without words with an empty run of text; the
        // entry has no words of its own either way, and is listed by the
        // picture's description.
        QTest::addRow("heading of a picture alone, %s", handling)
                << handling << QString() << QString() << pictureRun(false) << false << "IMG" << QString::fromUtf8("緑の 四角");
    }
    QTest::newRow("heading of a picture alone, none")
            << "none" << QString() << QString() << pictureRun(false) << false << "IMG" << QString::fromUtf8("緑の 四角");
    // Blanks are no words: listed by the picture's description all the same.
    // The page's blanks between tags are not compared, but for U+3000.
    QTest::newRow("heading of spaces and a picture, fix")
            << "fix" << QString() << QString() << words("  ") + pictureRun(false) << false << "IMG"
            << QString::fromUtf8("緑の 四角");
    // A tab counts as blank too, so the entry is still the description.
    QTest::newRow("heading of a tab and a picture, fix")
            << "fix" << QString() << QString() << QStringLiteral("<w:r><w:tab/></w:r>") + pictureRun(false) << false
            << "IMG" << QString::fromUtf8("緑の 四角");
    // The ideographic space is kept inside the h1 after the img, because only ordinary whitespace
    // between tags is removed before the comparison.
    QTest::newRow("heading of a picture and an ideographic space, fix")
            << "fix" << QString() << QString() << pictureRun(false) + QString::fromUtf8("<w:r><w:t>\u3000</w:t></w:r>") << false
            << QString::fromUtf8("IMG\u3000") << QString::fromUtf8("緑の 四角");
    // The heading begins a page: "Page break before" in its properties, or a
    // page break typed at its start, which older Word, LibreOffice and
    // Google Docs write as a run of the heading itself.
    for (const char* handling : {"none", "fix", "scroll"}) {
        // new_page is true here, so the heading must open its page in place of following INTRO.
        QTest::addRow("heading of a picture alone with page break before, %s", handling)
                << handling << QString() << QStringLiteral("<w:pageBreakBefore/>") << pictureRun(false) << true
                << "IMG" << QString::fromUtf8("緑の 四角");
        QTest::addRow("heading of a picture alone after a page break run, %s", handling)
                << handling << QString() << QString() << page_break + pictureRun(false) << true << "IMG"
                << QString::fromUtf8("緑の 四角");
    }
    // Word 2013 and later put the break in a paragraph of its own, of the
    // heading's style: that empty heading gets no entry.
    QTest::newRow("heading of a picture alone after a heading holding a page break, fix")
            << "fix"
            << QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>%1</w:p>").arg(page_break)
            << QString() << pictureRun(false) << true << "IMG" << QString::fromUtf8("緑の 四角");
}

// A picture in a heading stays among its words under every image handling:
// on a page of its own it would take the heading's tag, its id and its
// contents entry with it. So does one that begins a page.
void TestWordFigureBook::picturesInHeadingsKeepTheirHeading()
{
    QFETCH(QString, handling);
    QFETCH(QString, before);
    QFETCH(QString, properties);
    QFETCH(QString, runs);
    QFETCH(bool, new_page);
    QFETCH(QString, heading);
    QFETCH(QString, entry);

    DocxBuilder docx = pictureDocx();
    // A default Normal style and a Heading1 style based on it, whose paragraph properties give
    // outline level 0.
    docx.setPart(QStringLiteral("word/styles.xml"),
                 DocxBuilder::part(QStringLiteral("w:styles"),
                                   QStringLiteral("<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\">"
                                                  "<w:name w:val=\"Normal\"/><w:qFormat/></w:style>"
                                                  "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\">"
                                                  "<w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
                                                  "<w:next w:val=\"Normal\"/><w:uiPriority w:val=\"9\"/><w:qFormat/>"
                                                  "<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"240\"/>"
                                                  "<w:outlineLvl w:val=\"0\"/></w:pPr></w:style>")));
    // INTRO comes first, then the row's paragraphs, then the styled heading with the row's extra
    // properties after its style, then BODY.
    docx.setBody(DocxBuilder::paragraph(QStringLiteral("INTRO")) + before
                 + QStringLiteral("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/>%1</w:pPr>%2</w:p>").arg(properties, runs)
                 + DocxBuilder::paragraph(QStringLiteral("BODY")));
    QString book;
    const TestSupport::ProcessResult r =
            make(docx, rowFileName(), book,
                 {QStringLiteral("--char-direction"), QStringLiteral("horizontal"), QStringLiteral("--image-handling"),
                  handling, QStringLiteral("TOC")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    // One text page holds the heading whole, after INTRO or at its top, and
    // BODY after it.
    const QHash<QString, QString> written = pages(book);
    QString text_page;
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        // When the heading opens a page, that page is found by a heading id beginning TOC0;
        // otherwise by INTRO. The first match ends the search.
        if (it->contains(QLatin1String(new_page ? "id=\"TOC0" : "INTRO"))) {
            text_page = it.key();
            break;
        }
    }
    const QString page = QString(written.value(text_page)).replace(QRegularExpression(">\\s+<"), "><");
    const QString shown = QRegularExpression::escape(heading).replace(
            QLatin1String("IMG"), QLatin1String("<img [^>]*src=\"\\.\\./image/image-0001\\.png\"[^>]*/>"));
    // What sits right before the h1 is either the page's main div, when the heading opens the
    // page, or INTRO's closing tag. The h1's id, TOC with eight digits, is captured, and BODY must
    // follow directly.
    const QRegularExpressionMatch placed = QRegularExpression(
            QStringLiteral("%1<h1 [^>]*id=\"(TOC\\d{8})\">%2</h1><p>BODY</p>")
                    .arg(new_page ? QStringLiteral("<div class=\"main\">") : QStringLiteral("INTRO</p>"), shown))
            .match(page);
    QVERIFY2(placed.hasMatch(), qPrintable(page));
    // On a new page, INTRO must be on an earlier page, not this one.
    if (new_page)
        QVERIFY2(!page.contains(QLatin1String("INTRO")), qPrintable(page));

    // The navigation document and the contents page lead to it, and to
    // nothing else of the document.
    const QString target = QFileInfo(text_page).fileName() + QLatin1Char('#') + placed.captured(1);
    const QString navigation = written.value(QStringLiteral("item/navigation-documents.xhtml"));
    // The navigation document sits at item/, so its link adds the xhtml/ folder to the target.
    QVERIFY2(navigation.contains(QStringLiteral("<a href=\"xhtml/%1\">%2</a>").arg(target, entry)), qPrintable(navigation));
    QString contents;
    // The contents page is found by its p-toc class. Its link is expected with the target alone,
    // with no folder before it.
    for (const QString& text : written) {
        if (text.contains(QLatin1String("class=\"p-toc\"")))
            contents = text;
    }
    QVERIFY2(contents.contains(QStringLiteral("<a href=\"%1\">%2</a>").arg(target, entry)), qPrintable(contents));
    // Exactly one #TOC link in the navigation document: this heading is listed once, and no other
    // paragraph, such as an empty heading, is.
    QCOMPARE(navigation.count(QStringLiteral("#TOC")), 1);
}

void TestWordFigureBook::pageBackground()
{
    // Google Docs, and Word with a page colour, write the background before the body.
    DocxBuilder docx;
    // The whole main part is written by hand so that the background element can come before the
    // body. The test then only asks that the body text arrives and that the book passes the check.
    docx.setPart(QStringLiteral("word/document.xml"),
                 QStringLiteral("<w:document %1><w:background w:color=\"FFF2CC\"/><w:body>%2<w:sectPr/></w:body>"
                                "</w:document>")
                         .arg(DocxBuilder::namespaces(), DocxBuilder::paragraph(QString::fromUtf8("背景のある本文"))));
    QString book;
    const TestSupport::ProcessResult r = make(docx, QStringLiteral("background"), book);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QString all;
    for (const QString& text : pages(book))
        all += text;
    QVERIFY2(all.contains(QString::fromUtf8("背景のある本文")), qPrintable(all));
    TAVU_VERIFY_EPUBCHECK(book);
}

// Runs every slot in declaration order with a core application and no GUI.
QTEST_GUILESS_MAIN(TestWordFigureBook)
#include "tst_wordfigurebook.moc"
