/*
 * Drives the worker's page-making stages directly on picture, blank and PDF rows. It then reads
 * back the XHTML pages, pictures, contents entries and page-list entries left in the item folder
 * and in the run state. Each test builds a Run, which points the run state, reached through runOf,
 * at a temporary folder with the item subfolders and sets the metadata the stages read. Pages are
 * made in book order because the page counter, the cover item and each source's first page carry
 * from one call to the next. Spine properties come from a later makeStandardOpf, and the last two
 * tests check a whole book with epubcheck.
 */
#include <QtTest>
#include <QBuffer>
#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <zlib.h>

#include <quazip.h>
#include <quazipfile.h>

#include "epub/epubmakerthread.h"
#include "job/documentitem.h"
#include "testsupport.h"
#include "workeraccess.h"

namespace {

using TestSupport::pngChunk;
using TestSupport::pngWithPalette;

using Spread = Document::PageSpreadType;

// Writes a solid picture of the given size. The result says whether Qt could save it in the named
// format.
bool writePicture(const QString& path, const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, format);
}




// One conversion run's worth of worker state, without the run driver.
struct Run {
    // Members are destroyed in reverse order: the spy goes first, and the folder outlives the
    // worker whose run state points at it.
    QTemporaryDir dir;
    EpubMakerThread worker;
    // Records every report the worker emits during the test. Its first argument is the level and
    // its second the text.
    QSignalSpy reports{&worker, &EpubMakerThread::makeReportMessageOccurred};

    explicit Run(Document::BookLayout layout = Document::BookLayout::PrePaginated,
                 PageProgressionDirection direction = PageProgressionDirection::RightToLeft)
    {
        // The run state keeps a raw pointer to dir. The destructor clears that pointer before dir
        // is destroyed.
        runOf(worker).work_dir = &dir;
        runOf(worker).output_folder = dir.path() + "/output";
        runOf(worker).item_folder = runOf(worker).output_folder + "/item";
        // These item subfolders are made up front, so each page stage finds its target folder in
        // place.
        for (const char* folder : {"xhtml", "image", "style", "audio", "video"})
            QDir().mkpath(runOf(worker).item_folder + "/" + folder);
        worker.setLanguage(QStringLiteral("en"));
        worker.setTitle(QStringLiteral("Picture book"), QString());
        worker.setIdentifier(QString());
        worker.setModified(QString());
        worker.setBookLayout(layout);
        worker.setPageProgressionDirection(direction);
    }
    ~Run() { runOf(worker).work_dir = nullptr; }

    QString source(const QString& name) const { return dir.path() + "/" + name; }
    // pageFile is item-relative and starts with a slash, as in "/xhtml/p-0001.xhtml", so it is
    // joined without a separator.
    QString file(const QString& pageFile) const { return runOf(worker).item_folder + pageFile; }

    // Parses a written page without namespace processing, so prefixed names such as "xlink:href"
    // and "epub:type" stay ordinary attribute names. A missing or unreadable file gives an empty
    // document, and every lookup in it returns a null element.
    QDomDocument page(const QString& pageFile) const
    {
        QDomDocument doc;
        QFile f(file(pageFile));
        if (f.open(QIODevice::ReadOnly))
            doc.setContent(&f, false);
        return doc;
    }

    QStringList errors() const
    {
        QStringList list;
        // Report levels compare as ordered values, so Error and every level above it count.
        for (const QList<QVariant>& r : reports)
            if (r.at(0).value<Document::ReportLevel>() >= Document::ReportLevel::Error)
                list << r.at(1).toString();
        return list;
    }

    // Page files of the xhtml folder in name order.
    QStringList pageFiles() const
    {
        QStringList list;
        // Sorting by name regardless of case puts "p-0001" and the other numbered pages before
        // "p-cover", because a digit sorts before "c".
        for (const QString& name : QDir(runOf(worker).item_folder + "/xhtml")
                                       .entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            list << "/xhtml/" + name;
        return list;
    }

    DocumentItem written(const QString& pageFile) const
    {
        // Looks a page up by its absolute path. A page that was never written gives a default
        // DocumentItem.
        return runOf(worker).written_file_hash.value(file(pageFile));
    }

    // The spine properties the package document gives a page.
    QString spineProperties(const QString& pageFile)
    {
        // Writes the package document again on each call, so the answer covers every page made so
        // far.
        worker.makeStandardOpf();
        QDomDocument opf;
        QFile f(runOf(worker).item_folder + "/standard.opf");
        if (!f.open(QIODevice::ReadOnly) || !opf.setContent(&f, false))
            return QStringLiteral("<no package document>");
        // An itemref names its page by manifest id. The lookup takes that id to be the file name
        // without its suffix, as in "p-0001".
        const QString id = QFileInfo(pageFile).completeBaseName();
        const QDomNodeList refs = opf.elementsByTagName(QStringLiteral("itemref"));
        for (int i = 0; i < refs.size(); ++i) {
            const QDomElement ref = refs.at(i).toElement();
            if (ref.attribute(QStringLiteral("idref")) == id)
                return ref.attribute(QStringLiteral("properties"));
        }
        // The two marker texts differ from each other and from any real properties value, so a
        // failure shows which step came up empty.
        return QStringLiteral("<not in spine>");
    }
};

QDomElement first(const QDomDocument& doc, const QString& tag)
{
    // Returns the first element with the tag anywhere in the document, or a null element when
    // there is none.
    return doc.elementsByTagName(tag).at(0).toElement();
}

QString viewport(const QDomDocument& doc)
{
    // Returns the content of the page's viewport meta element, or an empty string when the page
    // has none.
    const QDomNodeList metas = doc.elementsByTagName(QStringLiteral("meta"));
    for (int i = 0; i < metas.size(); ++i) {
        const QDomElement meta = metas.at(i).toElement();
        if (meta.attribute(QStringLiteral("name")) == QLatin1String("viewport"))
            return meta.attribute(QStringLiteral("content"));
    }
    return QString();
}

// A row for a picture file that exists; all other fields keep their defaults.
DocumentItem imageRow(const QString& path)
{
    DocumentItem item;
    item.path = path;
    item.exist_file = true;
    item.content_type = Document::ContentType::Image;
    return item;
}

// A row for a PDF file that exists; all other fields keep their defaults.
DocumentItem pdfRow(const QString& path)
{
    DocumentItem item;
    item.path = path;
    item.exist_file = true;
    item.content_type = Document::ContentType::Pdf;
    return item;
}

// Gives one letter for each side. Every other value reads as "C", which is how pdfSpreads writes a
// page that stands alone.
QString spreadName(Spread spread)
{
    switch (spread) {
    case Spread::Left: return QStringLiteral("L");
    case Spread::Right: return QStringLiteral("R");
    default: return QStringLiteral("C");
    }
}

// Copies the book template's folder tree into place, as the run unpacks it.
bool copyTree(const QString& from, const QString& to)
{
    // The folder is made first, so an empty source folder still appears in the copy.
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.fileName() == QLatin1String(".gitkeep"))  // repository placeholder, not in template.zip
            continue;
        if (entry.isDir()) {
            // The copy stops at the first failure. QFile::copy refuses to overwrite, so a file
            // already at the target also fails the whole copy.
            if (!copyTree(entry.filePath(), target))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

}

// These declarations let QTest data columns and QFETCH carry these types.
Q_DECLARE_METATYPE(Document::BookLayout)
Q_DECLARE_METATYPE(PageProgressionDirection)
Q_DECLARE_METATYPE(Document::FirstPagePosition)
Q_DECLARE_METATYPE(QList<QSizeF>)

class tst_imagepages : public QObject
{
    Q_OBJECT

    QString fixture(const QString& name) const
    {
        // The PDF fixtures live in the data folder of the PDF converter tests.
        return TestSupport::dataDir() + QStringLiteral("/tst_pdf2imageconverter/") + name;
    }

private slots:
    // Document's types are registered before any test runs, so their values can pass through
    // QVariant columns and signal arguments.
    void initTestCase() { Document::registerMetaTypes(); }

    void pageStructure_data()
    {
        QTest::addColumn<QString>("source");      // "png", "jpg", "pdf" or "cover"
        QTest::addColumn<QSizeF>("sourceSize");   // pixels, or points for a PDF page
        QTest::addColumn<Document::BookLayout>("layout");
        QTest::addColumn<QSize>("pdfImageSize");  // invalid: no fixed size
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QString>("bodyClass");
        QTest::addColumn<QString>("spine");

        const auto fixed = Document::BookLayout::PrePaginated;
        const auto reflow = Document::BookLayout::Reflowable;
        // A single picture page in a fixed-layout book is centred. In a reflowable book the same
        // page also carries rendition:layout-pre-paginated, and a cover takes
        // rendition:spread-none.
        QTest::newRow("portrait PNG in a fixed-layout book")
            << "png" << QSizeF(300, 400) << fixed << QSize() << QSize(300, 400) << "p-image"
            << "rendition:page-spread-center";
        QTest::newRow("landscape JPEG in a reflowable book")
            << "jpg" << QSizeF(400, 300) << reflow << QSize() << QSize(400, 300) << "p-image"
            << "rendition:layout-pre-paginated rendition:page-spread-center";
        QTest::newRow("portrait cover PNG")
            << "cover" << QSizeF(300, 400) << fixed << QSize() << QSize(300, 400) << "p-cover"
            << "rendition:spread-none";
        // Without a fixed size, a PDF page's longer side becomes 1920 pixels. For 600 x 800 points
        // the factor is 2.4, so 600 becomes 1440. For 842 x 595 the factor is 1920/842, so 595
        // becomes 1356.8, which rounds to 1357.
        QTest::newRow("portrait PDF page without a fixed size")
            << "pdf" << QSizeF(600, 800) << fixed << QSize() << QSize(1440, 1920) << "p-image"
            << "page-spread-left";
        QTest::newRow("landscape PDF page without a fixed size")
            << "pdf" << QSizeF(842, 595) << fixed << QSize() << QSize(1920, 1357) << "p-image"
            << "page-spread-left";
        // A valid fixed size is used whatever the page's shape. The row names say a landscape page
        // is drawn centred inside it.
        QTest::newRow("portrait PDF page with a fixed size")
            << "pdf" << QSizeF(600, 800) << fixed << QSize(1360, 1920) << QSize(1360, 1920) << "p-image"
            << "page-spread-left";
        QTest::newRow("landscape PDF page with a fixed size is centred on it")
            << "pdf" << QSizeF(842, 595) << fixed << QSize(1360, 1920) << QSize(1360, 1920) << "p-image"
            << "page-spread-left";
        QTest::newRow("landscape PDF page with a fixed landscape size")
            << "pdf" << QSizeF(842, 595) << reflow << QSize(1920, 1360) << QSize(1920, 1360) << "p-image"
            << "rendition:layout-pre-paginated";
        // 500 x 500 is not taken as a fixed size, so the page gets the same 1440 x 1920 box it
        // would get with no size set.
        QTest::newRow("PDF page with an invalid fixed size uses the default box")
            << "pdf" << QSizeF(600, 800) << fixed << QSize(500, 500) << QSize(1440, 1920) << "p-image"
            << "page-spread-left";
    }
    void pageStructure()
    {
        QFETCH(QString, source);
        QFETCH(QSizeF, sourceSize);
        QFETCH(Document::BookLayout, layout);
        QFETCH(QSize, pdfImageSize);
        QFETCH(QSize, pictureSize);
        QFETCH(QString, bodyClass);
        QFETCH(QString, spine);

        Run run(layout);
        // Spreads are allowed, so the spine carries the page-spread property these rows expect.
        run.worker.setAllowSpread(true);
        QString page;
        if (source == QLatin1String("pdf")) {
            const QString pdf = run.source("book.pdf");
            QVERIFY(TestSupport::writePdf(pdf, {sourceSize}, Qt::gray));
            run.worker.setUseCustomSizeOfPdfImage(pdfImageSize.isValid());
            // A row's invalid size means no fixed size: the custom-size flag is cleared and the
            // size is set to -1 x -1.
            run.worker.setPdfImageSize(pdfImageSize.isValid() ? pdfImageSize : QSize(-1, -1));
            QVERIFY(run.worker.makeImagePageFromPdf(pdfRow(pdf)));
            // The single PDF page of a new Run is written as p-0001.
            page = QStringLiteral("/xhtml/p-0001.xhtml");
        } else {
            const QString suffix = source == QLatin1String("jpg") ? "jpg" : "png";
            const QString picture = run.source("picture." + suffix);
            QVERIFY(writePicture(picture, sourceSize.toSize(), suffix.toLatin1().constData()));
            DocumentItem item = imageRow(picture);
            item.is_cover = source == QLatin1String("cover");
            // The cover gets no image handling and any other picture gets Fix, which is how these
            // rows are set.
            item.image_handling = item.is_cover ? Document::ImageHandlingType::None : Document::ImageHandlingType::Fix;
            page = run.worker.makeImageOnlyPage(item, QString(), 1);
        }
        QCOMPARE(run.errors(), QStringList());
        QCOMPARE(run.pageFiles(), QStringList({page}));

        const QDomDocument doc = run.page(page);
        const QString w = QString::number(pictureSize.width());
        const QString h = QString::number(pictureSize.height());
        // Every picture page uses the pre-paginated stylesheet and a viewport, even when the book
        // itself is reflowable.
        QCOMPARE(first(doc, "html").attribute("class"), QStringLiteral("hltr"));
        QCOMPARE(first(doc, "link").attribute("href"), QStringLiteral("../style/book-style-prepaginated.css"));
        QCOMPARE(viewport(doc), QStringLiteral("width=%1, height=%2").arg(w, h));
        const QDomElement body = first(doc, "body");
        QCOMPARE(body.attribute("class"), bodyClass);
        QCOMPARE(body.attribute("epub:type"), bodyClass == QLatin1String("p-cover") ? "cover" : QString());
        // There is no div wrapper; the svg is a direct child of body.
        QVERIFY(first(doc, "div").isNull());
        const QDomElement svg = first(doc, "svg");
        QCOMPARE(svg.parentNode().toElement().tagName(), QStringLiteral("body"));
        QCOMPARE(svg.attribute("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
        QCOMPARE(svg.attribute("xmlns:xlink"), QStringLiteral("http://www.w3.org/1999/xlink"));
        QCOMPARE(svg.attribute("width"), QStringLiteral("100%"));
        QCOMPARE(svg.attribute("height"), QStringLiteral("100%"));
        // The viewBox and the image size both equal the picture size, so the picture fills the box
        // exactly at 100%.
        QCOMPARE(svg.attribute("viewBox"), QStringLiteral("0 0 %1 %2").arg(w, h));
        const QDomElement image = first(doc, "image");
        QCOMPARE(image.attribute("width"), w);
        QCOMPARE(image.attribute("height"), h);
        const QString href = image.attribute("xlink:href");
        QVERIFY2(href.startsWith("../image/"), qPrintable(href));
        // href is relative to the xhtml folder. mid(2) drops "..", so "../image/x.png" becomes
        // "/image/x.png" under the item folder.
        QCOMPARE(QImage(runOf(run.worker).item_folder + href.mid(2)).size(), pictureSize);

        // A page made from a PDF is recorded as an Image item as well.
        const DocumentItem origin = run.written(page);
        QCOMPARE(origin.content_type, Document::ContentType::Image);
        QCOMPARE(run.spineProperties(page), spine);
    }

    void pdfSpreads_data()
    {
        QTest::addColumn<PageProgressionDirection>("direction");
        QTest::addColumn<Document::FirstPagePosition>("position");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QList<QSizeF>>("pages");
        QTest::addColumn<QString>("spreads");  // one letter a page made, "*" after the cover
        QTest::addColumn<bool>("allowed");     // the book has spreads

        const auto rtl = PageProgressionDirection::RightToLeft;
        const auto ltr = PageProgressionDirection::LeftToRight;
        const auto odd = Document::FirstPagePosition::Odd;
        const auto even = Document::FirstPagePosition::Even;
        // The middle page is landscape, yet the sides still alternate page by page: a page's shape
        // does not change its letter.
        const QList<QSizeF> three = {QSizeF(300, 400), QSizeF(400, 300), QSizeF(300, 400)};
        // In a right-to-left book an odd first page takes the left side and an even one the right.
        // Left-to-right books mirror this. Each later page takes the side opposite the page
        // before.
        QTest::newRow("odd start, right to left") << rtl << odd << false << three << "LRL" << true;
        QTest::newRow("even start, right to left") << rtl << even << false << three << "RLR" << true;
        QTest::newRow("odd start, left to right") << ltr << odd << false << three << "RLR" << true;
        QTest::newRow("even start, left to right") << ltr << even << false << three << "LRL" << true;
        QTest::newRow("unknown start counts as even") << rtl << Document::FirstPagePosition::Unknown << false
                                                      << three << "RLR" << true;
        // The cover takes the first PDF page on its own, with no side. The next page starts on the
        // side an odd first page would take.
        QTest::newRow("cover PDF stands alone, then alternates from the first side")
            << rtl << odd << true << three << "C*LR" << true;
        QTest::newRow("cover PDF, left to right") << ltr << odd << true << three << "C*RL" << true;
        // A page too thin to draw is passed over without taking a side.
        QTest::newRow("unrenderable page is skipped and the next one made")
            << rtl << odd << false << QList<QSizeF>({QSizeF(300, 400), QSizeF(5000, 1), QSizeF(300, 400)}) << "LR"
            << true;
        // Without spreads no page has a side: each stands alone, as the content list shows it.
        QTest::newRow("without spreads every page stands alone") << rtl << odd << false << three << "CCC" << false;
        // Without spreads the cover is marked too, and each page after it has no side.
        QTest::newRow("cover PDF without spreads") << ltr << even << true << three << "C*CC" << false;
    }

    void pdfSpreads()
    {
        QFETCH(PageProgressionDirection, direction);
        QFETCH(Document::FirstPagePosition, position);
        QFETCH(bool, cover);
        QFETCH(QList<QSizeF>, pages);
        QFETCH(QString, spreads);
        QFETCH(bool, allowed);

        Run run(Document::BookLayout::PrePaginated, direction);
        run.worker.setAllowSpread(allowed);
        const QString pdf = run.source("book.pdf");
        QVERIFY(TestSupport::writePdf(pdf, pages, Qt::gray));
        DocumentItem row = pdfRow(pdf);
        row.first_page_position = position;
        row.is_cover = cover;
        QVERIFY(run.worker.makeImagePageFromPdf(row));
        QCOMPARE(run.errors(), QStringList());

        QString made;
        QStringList files = run.pageFiles();
        if (cover) {
            // The cover's file name sorts after the numbered pages, so it is moved to the front to
            // keep the letters in page order.
            QVERIFY(files.removeOne("/xhtml/p-cover.xhtml"));
            files.prepend("/xhtml/p-cover.xhtml");
        }
        for (const QString& file : files) {
            const DocumentItem item = run.written(file);
            QCOMPARE(item.content_type, Document::ContentType::Image);
            // Every page made from a PDF carries no image handling.
            QCOMPARE(item.image_handling, Document::ImageHandlingType::None);
            made += spreadName(item.page_spread);
            // A "*" follows the cover's letter, which is how the expected strings mark it.
            if (item.is_cover)
                made += QLatin1Char('*');
        }
        QCOMPARE(made, spreads);
    }

    void coverPdfSizesLaterPages()
    {
        Run run;
        const QString pdf = run.source("book.pdf");
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(600, 800), QSizeF(842, 595)}, Qt::gray));
        DocumentItem row = pdfRow(pdf);
        row.is_cover = true;
        QVERIFY(run.worker.makeImagePageFromPdf(row));
        // The cover picture always gets the name cover.jpg, whatever the source's name.
        QCOMPARE(runOf(run.worker).cover_image_path, QStringLiteral("/image/cover.jpg"));
        QCOMPARE(QImage(runOf(run.worker).item_folder + "/image/cover.jpg").size(), QSize(1440, 1920));
        // The landscape second page is drawn at the cover's size, centred on white.
        const QImage second(runOf(run.worker).item_folder + "/image/image-0001.jpg");
        QCOMPARE(second.size(), QSize(1440, 1920));
        // The landscape page fitted to a width of 1440 is about 1018 pixels tall and centred on
        // 960. Row 100 therefore falls in the white margin, while the middle shows the grey page.
        QVERIFY(qGray(second.pixel(720, 100)) > 230);
        QVERIFY(qGray(second.pixel(720, 960)) < 200);
        // The cover takes no number, so the second PDF page becomes p-0001; it sorts before
        // p-cover.
        QCOMPARE(run.pageFiles(), QStringList({"/xhtml/p-0001.xhtml", "/xhtml/p-cover.xhtml"}));
        QCOMPARE(viewport(run.page("/xhtml/p-0001.xhtml")), QStringLiteral("width=1440, height=1920"));
    }

    // PDF pages take the cover picture's size, its longer side held between
    // 500 and 2560 pixels.
    void pdfAfterCoverImageUsesItsSize_data()
    {
        QTest::addColumn<QSize>("coverSize");
        QTest::addColumn<QSize>("pageSize");
        QTest::addColumn<bool>("told");  // that the pages are not made at the cover's size
        QTest::newRow("cover within the bounds") << QSize(1000, 1500) << QSize(1000, 1500) << false;
        QTest::newRow("cover whose longer side is the smallest taken") << QSize(400, 500) << QSize(400, 500) << false;
        // 499 is short of 500, so the size is scaled by 500/499: 399 becomes 399.8, rounded to
        // 400. A report then says the cover's size does not suit PDF pages.
        QTest::newRow("cover whose longer side is a pixel short") << QSize(399, 499) << QSize(400, 500) << true;
        QTest::newRow("cover whose longer side is the largest taken") << QSize(2560, 1280) << QSize(2560, 1280)
                                                                      << false;
        // 2561 is over 2560, so both sides are scaled down to 2560 and the same report is given.
        QTest::newRow("cover whose longer side is a pixel long") << QSize(2561, 2561) << QSize(2560, 2560) << true;
    }
    void pdfAfterCoverImageUsesItsSize()
    {
        QFETCH(QSize, coverSize);
        QFETCH(QSize, pageSize);
        QFETCH(bool, told);
        Run run;
        const QString cover = run.source("cover.png");
        QVERIFY(writePicture(cover, coverSize, "PNG"));
        DocumentItem coverRow = imageRow(cover);
        coverRow.is_cover = true;
        // cover_item points at this local row so the PDF stage can read the cover picture's size.
        // It is cleared before the row goes out of scope, while the Run still lives.
        runOf(run.worker).cover_item = &coverRow;
        QCOMPARE(run.worker.makeImageOnlyPage(coverRow, QString(), 1), QStringLiteral("/xhtml/p-cover.xhtml"));
        const QString pdf = run.source("book.pdf");
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(842, 595)}, Qt::gray));
        QVERIFY(run.worker.makeImagePageFromPdf(pdfRow(pdf)));
        runOf(run.worker).cover_item = nullptr;
        QCOMPARE(run.errors(), QStringList());
        QCOMPARE(QImage(runOf(run.worker).item_folder + "/image/image-0001.jpg").size(), pageSize);
        bool said = false;
        // Every report is searched, at any level, for the phrase.
        for (const QList<QVariant>& report : run.reports)
            said = said || report.at(1).toString().contains(QStringLiteral("does not suit PDF pages"));
        QCOMPARE(said, told);
    }

    void labelsAndOutline_data()
    {
        QTest::addColumn<int>("tocLevel");
        QTest::addColumn<int>("pagesBefore");  // content pages already numbered in the run
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<QStringList>("pageList");
        QTest::addColumn<QStringList>("svgMarks");  // id and type of each labelled page's svg
        QTest::addColumn<QString>("fourth");         // the fourth page's label

        // A contents entry reads file|text|level. A page-list entry reads file|index in the page
        // list|label, and an svg mark reads file|svg id|epub:type.
        const QStringList top = {"xhtml/p-0001.xhtml|第1章|1", "xhtml/p-0003.xhtml|Chapter 2|1",
                                 "xhtml/p-0005.xhtml|Appendix|1"};
        QTest::newRow("contents level 1 keeps top-level entries")
            << 1 << 0 << top
            << QStringList({"xhtml/p-0001.xhtml|0|i", "xhtml/p-0002.xhtml|1|ii", "xhtml/p-0004.xhtml|2|1"})
            << QStringList({"/xhtml/p-0001.xhtml|pagenum_0|", "/xhtml/p-0002.xhtml|pagenum_1|pagebreak",
                            "/xhtml/p-0004.xhtml|pagenum_2|pagebreak"})
            << "1";
        // Level 2 adds the second-level outline entries, each on its own page.
        QTest::newRow("contents level 2 adds second-level entries on their pages")
            << 2 << 0
            << QStringList({"xhtml/p-0001.xhtml|第1章|1", "xhtml/p-0002.xhtml|Section 1.1|2",
                            "xhtml/p-0003.xhtml|Chapter 2|1", "xhtml/p-0004.xhtml|Section 2.1|2",
                            "xhtml/p-0005.xhtml|Appendix|1"})
            << QStringList({"xhtml/p-0001.xhtml|0|i", "xhtml/p-0002.xhtml|1|ii", "xhtml/p-0004.xhtml|2|1"})
            << QStringList({"/xhtml/p-0001.xhtml|pagenum_0|", "/xhtml/p-0002.xhtml|pagenum_1|pagebreak",
                            "/xhtml/p-0004.xhtml|pagenum_2|pagebreak"})
            << "1";
        // Level 3 adds a third-level entry on the same page as its parent, placed after it in
        // outline order.
        QTest::newRow("contents level 3 keeps outline order on one page")
            << 3 << 0
            << QStringList({"xhtml/p-0001.xhtml|第1章|1", "xhtml/p-0002.xhtml|Section 1.1|2",
                            "xhtml/p-0003.xhtml|Chapter 2|1", "xhtml/p-0004.xhtml|Section 2.1|2",
                            "xhtml/p-0004.xhtml|Detail 2.1.1|3", "xhtml/p-0005.xhtml|Appendix|1"})
            << QStringList({"xhtml/p-0001.xhtml|0|i", "xhtml/p-0002.xhtml|1|ii", "xhtml/p-0004.xhtml|2|1"})
            << QStringList({"/xhtml/p-0001.xhtml|pagenum_0|", "/xhtml/p-0002.xhtml|pagenum_1|pagebreak",
                            "/xhtml/p-0004.xhtml|pagenum_2|pagebreak"})
            << "1";
        // With two pages already numbered, the PDF's pages start at p-0003. Even its first
        // labelled page gets pagebreak, because it is no longer the book's first page.
        QTest::newRow("first page of a PDF later in the book is a page break")
            << 1 << 2
            << QStringList({"xhtml/p-0003.xhtml|第1章|1", "xhtml/p-0005.xhtml|Chapter 2|1",
                            "xhtml/p-0007.xhtml|Appendix|1"})
            << QStringList({"xhtml/p-0003.xhtml|0|i", "xhtml/p-0004.xhtml|1|ii", "xhtml/p-0006.xhtml|2|1"})
            << QStringList({"/xhtml/p-0003.xhtml|pagenum_0|pagebreak", "/xhtml/p-0004.xhtml|pagenum_1|pagebreak",
                            "/xhtml/p-0006.xhtml|pagenum_2|pagebreak"})
            << "1";
        // Blanks are no label: the page shows its own number, not its place in the list.
        QTest::newRow("label of blanks shows the page's own number")
            << 1 << 0 << top
            << QStringList({"xhtml/p-0001.xhtml|0|i", "xhtml/p-0002.xhtml|1|ii", "xhtml/p-0004.xhtml|2|4"})
            << QStringList({"/xhtml/p-0001.xhtml|pagenum_0|", "/xhtml/p-0002.xhtml|pagenum_1|pagebreak",
                            "/xhtml/p-0004.xhtml|pagenum_2|pagebreak"})
            << QStringLiteral(" \u3000");
    }
    void labelsAndOutline()
    {
        QFETCH(int, tocLevel);
        QFETCH(int, pagesBefore);
        QFETCH(QStringList, contents);
        QFETCH(QStringList, pageList);
        QFETCH(QStringList, svgMarks);
        QFETCH(QString, fourth);

        Run run;
        // A new Run's counter starts at 1, so adding two makes the first PDF page p-0003.
        runOf(run.worker).page_counter += pagesBefore;
        DocumentItem row = pdfRow(fixture("outline.pdf"));
        row.toc_level = tocLevel;
        // page_numbers is keyed by the PDF page, counting from 1. Here it labels the first, second
        // and fourth pages.
        row.page_numbers.insert(1, PageNumberItem{1, "i"});
        row.page_numbers.insert(2, PageNumberItem{2, "ii"});
        row.page_numbers.insert(4, PageNumberItem{4, fourth});
        QVERIFY(run.worker.makeImagePageFromPdf(row));
        QCOMPARE(run.errors(), QStringList());

        QStringList gotContents;
        for (const TocItem& item : runOf(run.worker).toc_list) {
            // Outline entries point at whole pages, never at an anchor, and none of them is hidden
            // on the contents page.
            QVERIFY(item.anchor.isEmpty());
            QVERIFY(!item.hide_on_toc_page);
            gotContents << QStringLiteral("%1|%2|%3").arg(item.file, item.text).arg(item.level);
        }
        QCOMPARE(gotContents, contents);
        QStringList gotPages;
        for (const TocItem& item : runOf(run.worker).page_list)
            gotPages << QStringLiteral("%1|%2|%3").arg(item.file, item.page_number, item.text);
        QCOMPARE(gotPages, pageList);
        // pageIndex counts the page-list entries made so far.
        QCOMPARE(run.worker.pageIndex(), pageList.size());
        for (const QString& mark : svgMarks) {
            const QStringList parts = mark.split('|');
            const QDomElement svg = first(run.page(parts.at(0)), "svg");
            QCOMPARE(svg.attribute("id"), parts.at(1));
            QCOMPARE(svg.attribute("epub:type"), parts.at(2));
        }
        // Pages without a label carry neither.
        const QDomElement unlabelled = first(run.page(QStringLiteral("/xhtml/p-%1.xhtml").arg(3 + pagesBefore, 4, 10, QLatin1Char('0'))), "svg");
        QVERIFY(!unlabelled.isNull());
        QVERIFY(!unlabelled.hasAttribute("id"));
        QVERIFY(!unlabelled.hasAttribute("epub:type"));
    }

    void imageRowContents_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::addColumn<int>("headingLevel");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("contents");  // file|text|level|hidden, empty for none

        // A cover always gets a hidden contents entry "Cover" at level 1, whatever its heading
        // level. Any other picture gets an entry only when its heading level is above 0.
        QTest::newRow("cover gets a hidden Cover entry and a fixed picture name")
            << true << 0 << "/xhtml/p-cover.xhtml" << "/image/cover.png" << "xhtml/p-cover.xhtml|Cover|1|1";
        QTest::newRow("cover ignores its heading level")
            << true << 3 << "/xhtml/p-cover.xhtml" << "/image/cover.png" << "xhtml/p-cover.xhtml|Cover|1|1";
        QTest::newRow("image with heading level 2 gets a contents entry")
            << false << 2 << "/xhtml/p-0001.xhtml" << "/image/image-0001.png"
            << "xhtml/p-0001.xhtml|Picture heading|2|0";
        QTest::newRow("image without heading gets no entry")
            << false << 0 << "/xhtml/p-0001.xhtml" << "/image/image-0001.png" << "";
    }
    void imageRowContents()
    {
        QFETCH(bool, cover);
        QFETCH(int, headingLevel);
        QFETCH(QString, page);
        QFETCH(QString, picture);
        QFETCH(QString, contents);

        Run run;
        // The source's suffix is upper-case, but the expected picture names end in lower-case
        // ".png".
        const QString source = run.source("Picture.PNG");
        QVERIFY(writePicture(source, QSize(320, 200), "PNG"));
        DocumentItem item = imageRow(source);
        item.is_cover = cover;
        item.heading_level = headingLevel;
        item.heading_text = QStringLiteral("Picture heading");
        QCOMPARE(run.worker.makeImageOnlyPage(item, QString(), 1), page);
        QVERIFY(QFileInfo(runOf(run.worker).item_folder + picture).isFile());
        QCOMPARE(first(run.page(page), "image").attribute("xlink:href"), ".." + picture);
        // cover_image_path is set only when the row is a cover.
        QCOMPARE(runOf(run.worker).cover_image_path, cover ? picture : QString());
        // source_file_hash maps the source's path to the page made from it.
        QCOMPARE(runOf(run.worker).source_file_hash.value(source), page);

        QStringList got;
        for (const TocItem& entry : runOf(run.worker).toc_list)
            got << QStringLiteral("%1|%2|%3|%4").arg(entry.file, entry.text).arg(entry.level).arg(entry.hide_on_toc_page);
        QCOMPARE(got, contents.isEmpty() ? QStringList() : QStringList({contents}));
    }

    void imageLabel()
    {
        Run run;
        const QString source = run.source("picture.png");
        QVERIFY(writePicture(source, QSize(300, 400), "PNG"));
        DocumentItem cover = imageRow(source);
        cover.is_cover = true;
        cover.page_numbers.insert(1, PageNumberItem{1, "cover"});
        runOf(run.worker).page_counter = 5;  // pages before it do not matter for a cover
        run.worker.makeImageOnlyPage(cover, QString(), 1);
        DocumentItem plain = imageRow(source);
        plain.page_numbers.insert(1, PageNumberItem{1, "7"});
        const QString page = run.worker.makeImageOnlyPage(plain, QString(), 1);
        // The cover did not use the counter, so the plain page takes number 5.
        QCOMPARE(page, QStringLiteral("/xhtml/p-0005.xhtml"));
        const QDomElement coverSvg = first(run.page("/xhtml/p-cover.xhtml"), "svg");
        // The cover is the first labelled page, so its svg gets an id but no pagebreak.
        QCOMPARE(coverSvg.attribute("id"), QStringLiteral("pagenum_0"));
        QVERIFY(!coverSvg.hasAttribute("epub:type"));
        const QDomElement svg = first(run.page(page), "svg");
        QCOMPARE(svg.attribute("id"), QStringLiteral("pagenum_1"));
        QCOMPARE(svg.attribute("epub:type"), QStringLiteral("pagebreak"));
        QCOMPARE(runOf(run.worker).page_list.size(), 2);
        QCOMPARE(runOf(run.worker).page_list.at(1).text, QStringLiteral("7"));
        QCOMPARE(runOf(run.worker).page_list.at(1).file, QStringLiteral("xhtml/p-0005.xhtml"));
        // The first picture page of a source wins the link target.
        QCOMPARE(runOf(run.worker).source_file_hash.value(source), QStringLiteral("/xhtml/p-cover.xhtml"));
    }

    void imageMap_data()
    {
        QTest::addColumn<Document::BookLayout>("layout");
        QTest::addColumn<QStringList>("areas");  // link|x|y|width|height
        // Each map entry becomes a transparent rectangle inside a link. The link is placed inside
        // the svg and has the entry's rectangle.
        QTest::newRow("fixed layout writes one area per map entry")
            << Document::BookLayout::PrePaginated
            << QStringList({"/books/next.png|10|20|100|50", "/books/other.jpg|0|0|1|1"});
        QTest::newRow("reflowable book gets no areas") << Document::BookLayout::Reflowable << QStringList();
    }
    void imageMap()
    {
        QFETCH(Document::BookLayout, layout);
        QFETCH(QStringList, areas);
        Run run(layout);
        const QString source = run.source("map.png");
        QVERIFY(writePicture(source, QSize(300, 400), "PNG"));
        DocumentItem item = imageRow(source);
        item.image_map << ImageMapItem{QRect(10, 20, 100, 50), "/books/next.png"}
                       << ImageMapItem{QRect(0, 0, 1, 1), "/books/other.jpg"};
        const QString page = run.worker.makeImageOnlyPage(item, QString(), 1);
        const QDomDocument doc = run.page(page);
        const QDomNodeList links = doc.elementsByTagName("a");
        QStringList got;
        for (int i = 0; i < links.size(); ++i) {
            const QDomElement a = links.at(i).toElement();
            QCOMPARE(a.parentNode().toElement().tagName(), QStringLiteral("svg"));
            QCOMPARE(a.attribute("xlink:title"), QStringLiteral("link"));
            // mid(11) drops the eleven-character "XHTML_FILE#" prefix and leaves the link as the
            // map entry gave it.
            QVERIFY(a.attribute("xlink:href").startsWith("XHTML_FILE#"));
            const QDomElement rect = a.firstChildElement("rect");
            QCOMPARE(rect.attribute("fill-opacity"), QStringLiteral("0.0"));
            got << QStringList({a.attribute("xlink:href").mid(11), rect.attribute("x"), rect.attribute("y"),
                                rect.attribute("width"), rect.attribute("height")}).join('|');
        }
        QCOMPARE(got, areas);
    }

    void blankPage_data()
    {
        QTest::addColumn<Document::BookLayout>("layout");
        QTest::addColumn<QSize>("coverSize");  // invalid: no cover yet
        QTest::addColumn<QSize>("pictureSize");
        // In a fixed-layout book a blank page is a white picture: 100 x 100 when there is no
        // cover, otherwise the cover's size.
        QTest::newRow("fixed layout before any cover is 100 x 100")
            << Document::BookLayout::PrePaginated << QSize() << QSize(100, 100);
        QTest::newRow("fixed layout after the cover takes its size")
            << Document::BookLayout::PrePaginated << QSize(600, 900) << QSize(600, 900);
        QTest::newRow("reflowable book gets an empty text page")
            << Document::BookLayout::Reflowable << QSize() << QSize();
    }
    void blankPage()
    {
        QFETCH(Document::BookLayout, layout);
        QFETCH(QSize, coverSize);
        QFETCH(QSize, pictureSize);
        Run run(layout);
        if (coverSize.isValid()) {
            const QString cover = run.source("cover.jpg");
            QVERIFY(writePicture(cover, coverSize, "JPG"));
            DocumentItem coverRow = imageRow(cover);
            coverRow.is_cover = true;
            run.worker.makeImageOnlyPage(coverRow, QString(), 1);
        }
        DocumentItem blank;
        blank.path = QStringLiteral("Blank");
        blank.content_type = Document::ContentType::Blank;
        run.worker.makeBlankPage(blank);
        run.worker.makeBlankPage(blank);  // every blank row makes its own page
        QCOMPARE(run.errors(), QStringList());

        const QStringList expected = {"/xhtml/p-0001.xhtml", "/xhtml/p-0002.xhtml"};
        QStringList pages = run.pageFiles();
        // The cover took no number, so removing its page leaves only the two blank pages, numbered
        // from 1.
        pages.removeAll("/xhtml/p-cover.xhtml");
        QCOMPARE(pages, expected);
        for (const QString& page : expected) {
            const QDomDocument doc = run.page(page);
            const DocumentItem origin = run.written(page);
            if (pictureSize.isValid()) {
                QCOMPARE(first(doc, "body").attribute("class"), QStringLiteral("p-image"));
                QCOMPARE(viewport(doc), QStringLiteral("width=%1, height=%2").arg(pictureSize.width()).arg(pictureSize.height()));
                const QImage picture(runOf(run.worker).item_folder + first(doc, "image").attribute("xlink:href").mid(2));
                QCOMPARE(picture.size(), pictureSize);
                // The middle pixel must be near white.
                QVERIFY(qGray(picture.pixel(pictureSize.width() / 2, pictureSize.height() / 2)) > 240);
                QCOMPARE(origin.content_type, Document::ContentType::Image);
            } else {
                QCOMPARE(first(doc, "body").attribute("class"), QStringLiteral("p-text"));
                QCOMPARE(first(doc, "link").attribute("href"), QStringLiteral("../style/book-style.css"));
                const QDomElement div = first(doc, "div");
                QCOMPARE(div.attribute("class"), QStringLiteral("main"));
                QVERIFY(!div.hasChildNodes());
                QVERIFY(first(doc, "svg").isNull());
                QCOMPARE(origin.content_type, Document::ContentType::Blank);
            }
        }
        // Only the cover may add a contents entry; the blank pages must add none.
        int entries = 0;
        for (const TocItem& item : runOf(run.worker).toc_list)
            entries += item.text == QLatin1String("Cover") ? 0 : 1;
        QCOMPARE(entries, 0);
    }

    // A phone stores a portrait photo as taken, landscape, and turns it by
    // its EXIF orientation (a PNG by its eXIf chunk); reading systems show
    // it turned. Every page sized by a picture takes the size it is shown
    // at: its own page, the cover and the package's note of its size, a
    // blank page and PDF pages after the cover, and the spine's orientation
    // of a page that scrolls.
    void turnedPhotos_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("shown");  // of a photo stored 800 x 600
        for (const char* format : {"JPEG", "PNG"}) {
            const QString kind = QString::fromLatin1(format).toLower();
            QTest::addRow("%s orientation 1, as stored", qPrintable(kind)) << format << 1 << QSize(800, 600);
            QTest::addRow("%s orientation 3, upside down", qPrintable(kind)) << format << 3 << QSize(800, 600);
            QTest::addRow("%s orientation 6, a quarter clockwise", qPrintable(kind)) << format << 6 << QSize(600, 800);
            QTest::addRow("%s orientation 8, a quarter anticlockwise", qPrintable(kind)) << format << 8
                                                                                        << QSize(600, 800);
        }
    }
    void turnedPhotos()
    {
        QFETCH(QString, format);
        QFETCH(int, orientation);
        QFETCH(QSize, shown);
        Run run;
        const bool png = format == QLatin1String("PNG");
        // Writes a grey photo whose stored size is the given one, with the test's orientation set
        // through the TestSupport helper. It returns the file's name, or an empty string if the
        // file could not be opened.
        const auto photo = [&run, orientation, png](const QString& name, const QSize& stored) {
            QFile file(run.source(name + (png ? ".png" : ".jpg")));
            if (!file.open(QIODevice::WriteOnly))
                return QString();
            if (png) {
                QImage picture(stored, QImage::Format_RGB32);
                picture.fill(Qt::gray);
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                picture.save(&buffer, "PNG");
                file.write(TestSupport::pngTurned(bytes, orientation));
            } else {
                file.write(TestSupport::jpegTurned(TestSupport::greyJpeg(stored), orientation));
            }
            return file.fileName();
        };
        // The size a picture page gives its viewport, its svg's box and its
        // picture, when all three agree.
        const auto pageSize = [&run](const QString& page) {
            const QDomDocument doc = run.page(page);
            const QDomElement image = first(doc, "image");
            const QSize size(image.attribute("width").toInt(), image.attribute("height").toInt());
            const QString w = QString::number(size.width());
            const QString h = QString::number(size.height());
            if (viewport(doc) != QStringLiteral("width=%1, height=%2").arg(w, h)
                || first(doc, "svg").attribute("viewBox") != QStringLiteral("0 0 %1 %2").arg(w, h))
                return QSize();
            return size;
        };
        const auto picture = [&run](const QString& page) {
            const QString href = first(run.page(page), "image").attribute("xlink:href");
            return QImage(runOf(run.worker).item_folder + href.mid(2)).size();
        };

        // While cover_item is set, the blank page and the PDF page made later take the cover's
        // shown size.
        DocumentItem cover = imageRow(photo("cover", QSize(800, 600)));
        cover.is_cover = true;
        runOf(run.worker).cover_item = &cover;
        QCOMPARE(run.worker.makeImageOnlyPage(cover, QString(), 1), QStringLiteral("/xhtml/p-cover.xhtml"));
        QCOMPARE(pageSize("/xhtml/p-cover.xhtml"), shown);

        DocumentItem tall = imageRow(photo("photo", QSize(80, 60)));
        tall.image_handling = Document::ImageHandlingType::Scroll;
        const QString photo_page = run.worker.makeImageOnlyPage(tall, QString(), 1);
        // This photo is stored at 80 x 60. With orientation 6 it is shown at 60 x 80, a tenth of
        // 600 x 800.
        QCOMPARE(pageSize(photo_page), shown / 10);

        DocumentItem blank;
        blank.content_type = Document::ContentType::Blank;
        run.worker.makeBlankPage(blank);
        const QString pdf = run.source("book.pdf");
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(600, 800)}, Qt::gray));
        QVERIFY(run.worker.makeImagePageFromPdf(pdfRow(pdf)));
        runOf(run.worker).cover_item = nullptr;
        QCOMPARE(run.errors(), QStringList());
        const QStringList pages = run.pageFiles();
        // In name order the pages are the scrolling photo, the blank page, the PDF page and then
        // the cover.
        QCOMPARE(pages.size(), 4);
        QCOMPARE(pageSize(pages.at(1)), shown);
        QCOMPARE(picture(pages.at(1)), shown);
        QCOMPARE(pageSize(pages.at(2)), shown);
        QCOMPARE(picture(pages.at(2)), shown);

        // The spine says which way a scrolling page runs; the package notes
        // the cover's size.
        QVERIFY2(run.spineProperties(photo_page)
                     .endsWith(shown.width() > shown.height() ? "access:orientation-portrait"
                                                              : "access:orientation-landscape"),
                 qPrintable(run.spineProperties(photo_page)));
        QFile opf(runOf(run.worker).item_folder + "/standard.opf");
        QVERIFY(opf.open(QIODevice::ReadOnly));
        QDomDocument package;
        QVERIFY(package.setContent(&opf, false));
        QString resolution;
        const QDomNodeList metas = package.elementsByTagName(QStringLiteral("meta"));
        for (int i = 0; i < metas.size(); ++i) {
            if (metas.at(i).toElement().attribute("name") == QLatin1String("original-resolution"))
                resolution = metas.at(i).toElement().attribute("content");
        }
        // The package notes the cover's shown size as width x height, so 600x800 for orientation
        // 6.
        QCOMPARE(resolution, QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height()));
    }

    void otherContentTypeOnlyNamesThePage()
    {
        Run run;
        const QString source = run.source("inline.png");
        QVERIFY(writePicture(source, QSize(30, 40), "PNG"));
        DocumentItem item = imageRow(source);
        item.content_type = Document::ContentType::Text;
        // For a row that is not a picture, the stage only returns the page name it was given. It
        // writes no page and leaves both counters at 1.
        QCOMPARE(run.worker.makeImageOnlyPage(item, "/xhtml/p-0009.xhtml", 1), QStringLiteral("/xhtml/p-0009.xhtml"));
        QCOMPARE(run.pageFiles(), QStringList());
        QCOMPARE(runOf(run.worker).page_counter, 1u);
        QCOMPARE(runOf(run.worker).image_counter, 1u);
    }

    // The book names a picture after what it holds, whatever its source's name says.
    void pictureRowDeclaresItsRealType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QString>("inBook");
        // The picture's suffix in the book comes from its content. A JPEG keeps a "jpeg" suffix of
        // its own, lower-cased.
        QTest::newRow("jpeg under a png name") << "photo.png" << QByteArray("JPEG") << false << "image-0001.jpg";
        QTest::newRow("png under a jpg name") << "photo.jpg" << QByteArray("PNG") << false << "image-0001.png";
        QTest::newRow("jpeg cover under a png name") << "cover.png" << QByteArray("JPEG") << true << "cover.jpg";
        QTest::newRow("jpeg keeps its jpeg suffix") << "photo.JPEG" << QByteArray("JPEG") << false << "image-0001.jpeg";
    }
    void pictureRowDeclaresItsRealType()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(bool, cover);
        QFETCH(QString, inBook);
        Run run;
        const QString source = run.source(name);
        QVERIFY(writePicture(source, QSize(30, 40), format.constData()));
        DocumentItem item = imageRow(source);
        item.is_cover = cover;
        QVERIFY(!run.worker.makeImageOnlyPage(item, QString(), 1).isEmpty());
        QCOMPARE(run.errors(), QStringList());
        QCOMPARE(QDir(runOf(run.worker).item_folder + "/image").entryList(QDir::Files), QStringList{inBook});
        if (cover)
            QCOMPARE(runOf(run.worker).cover_image_path, "/image/" + inBook);
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");     // created by the test unless "missing"
        QTest::addColumn<QString>("message");  // %1: the source path
        QTest::newRow("missing picture") << "image" << "missing" << "Picture file not found: %1";
        QTest::newRow("picture that cannot be read names the file and why")
            << "image" << "garbage" << "Unreadable image file: %1 (neither a JPEG nor a PNG picture)";
        QTest::newRow("empty picture file") << "image" << "empty"
                                            << "Unreadable image file: %1 (neither a JPEG nor a PNG picture)";
        QTest::newRow("gif picture says which pictures are carried")
            << "image" << "gif" << "Unreadable image file: %1 (a GIF picture, and only JPEG and PNG pictures are carried)";
        const QString bound = QStringLiteral("megapixels, more than the 268.4 megapixels (16384x16384 pixels) a "
                                             "picture in a book may have; scale it down to make the book)");
        // 16384 x 16384 is 268,435,456 pixels, shown as 268.4 megapixels. 20000 x 15000 is
        // 300,000,000, shown as 300.0.
        QTest::newRow("png past the pixel bound is too large, with the bound and the remedy")
            << "image" << "huge" << "Image file too large for a book: %1 (20000x15000 pixels is 300.0 " + bound;
        QTest::newRow("jpeg past the pixel bound is too large in the same words")
            << "image" << "huge jpeg" << "Image file too large for a book: %1 (60000x60000 pixels is 3600.0 " + bound;
        QTest::newRow("png of an empty palette says so")
            << "image" << "empty palette" << "Unreadable image file: %1 (an empty palette)";
        QTest::newRow("png whose signature is damaged is a damaged png, not another kind")
            << "image" << "damaged signature" << "Unreadable image file: %1 (a damaged PNG signature)";
        QTest::newRow("missing PDF") << "pdf" << "missing" << "Fail open pdf : File not found.";
        QTest::newRow("text file named pdf") << "pdf" << "garbage" << "Fail open pdf : Invalid file format.";
        QTest::newRow("password-protected PDF") << "pdf" << "encrypted" << "Fail open pdf : Incorrect password.";
    }
    void badInput()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, message);
        Run run;
        // A picture row always uses a .png name, whatever the content, so each message depends on
        // the bytes alone.
        QString path = run.source(kind == QLatin1String("pdf") ? "source.pdf" : "source.png");
        if (file == QLatin1String("encrypted")) {
            path = fixture("encrypted.pdf");
        } else if (file != QLatin1String("missing")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (file == QLatin1String("garbage"))
                f.write("not a picture at all, just some text\n");
            if (file == QLatin1String("huge"))
                f.write(TestSupport::pictureClaiming("PNG", QSize(20000, 15000)));
            if (file == QLatin1String("huge jpeg"))
                f.write(TestSupport::pictureClaiming("JPEG", QSize(60000, 60000)));
            if (file == QLatin1String("gif"))
                f.write(QByteArray::fromHex("474946383961010001008000000000ffffff21f90401000000002c000000000100"
                                            "0100000202440100003b"));
            if (file == QLatin1String("empty palette"))
                f.write(pngWithPalette(QByteArray()));
            if (file == QLatin1String("damaged signature"))
                f.write(pngWithPalette(QByteArray(6, '\x7f')).replace(0, 1, "\x09"));
        }
        if (kind == QLatin1String("pdf")) {
            QVERIFY(!run.worker.makeImagePageFromPdf(pdfRow(path)));
        } else {
            QCOMPARE(run.worker.makeImageOnlyPage(imageRow(path), QString(), 1), QString());
        }
        // The failure must give exactly one error report. The path is filled in where the message
        // has a %1.
        QCOMPARE(run.errors(), QStringList({message.contains("%1") ? message.arg(path) : message}));
        QCOMPARE(run.worker.makingErrorCount(), 1);
        // A failed row leaves no page, no contents or page-list entry, and both counters where
        // they started.
        QCOMPARE(run.pageFiles(), QStringList());
        QVERIFY(runOf(run.worker).toc_list.isEmpty());
        QVERIFY(runOf(run.worker).page_list.isEmpty());
        QCOMPARE(runOf(run.worker).page_counter, 1u);
        QCOMPARE(runOf(run.worker).image_counter, 1u);
    }

    // A picture the decoders show after passing over a fault goes in
    // unchanged, with a warning that names it and the fault.
    void damagedPictureCarried_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");  // %1: the source path; empty: none
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        // Cutting the last two bytes removes the JPEG end-of-image marker.
        QTest::newRow("jpeg cut off before its end marker")
            << "photo.jpg" << jpeg.chopped(2)
            << "Damaged image file carried as decoders show it: %1 (cut off before its end)";
        QByteArray damaged_text = pngChunk("tEXt", QByteArray("Title\0x", 7));
        // Flips the low bit of the chunk's last byte, which damages the chunk while the picture
        // itself stays whole.
        damaged_text[damaged_text.size() - 1] = char(damaged_text.at(damaged_text.size() - 1) ^ 1);
        QTest::newRow("png with a damaged ancillary chunk")
            << "scan.png" << pngWithPalette(QByteArray(6, '\x7f'), damaged_text)
            << "Damaged image file carried as decoders show it: %1 (a damaged tEXt chunk)";
        QTest::newRow("whole picture goes in without a word") << "scan.png" << pngWithPalette(QByteArray(6, '\x7f'))
                                                              << "";
    }
    void damagedPictureCarried()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        Run run;
        const QString path = run.source(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
        f.close();
        QCOMPARE(run.worker.makeImageOnlyPage(imageRow(path), QString(), 1), QStringLiteral("/xhtml/p-0001.xhtml"));
        QCOMPARE(run.errors(), QStringList());
        QStringList warnings;
        for (const QList<QVariant>& r : run.reports)
            if (r.at(0).value<Document::ReportLevel>() == Document::ReportLevel::Warning)
                warnings << r.at(1).toString();
        QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning.arg(path)});
        const QString suffix = QFileInfo(name).suffix();
        // The picture is carried byte for byte, under its source's suffix.
        QFile carried(runOf(run.worker).item_folder + "/image/image-0001." + suffix);
        QVERIFY(carried.open(QIODevice::ReadOnly));
        QCOMPARE(carried.readAll(), bytes);
    }

    // The whole road through the command-line program, checked by epubcheck.
    void endToEnd_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("pdfPageSize");  // PDF pages follow the cover's size unless one is fixed
        QTest::newRow("reflowable right-to-left book")
            << QStringList({"--book-layout", "reflowable", "--page-direction", "right"}) << QSize(600, 800);
        QTest::newRow("pre-paginated left-to-right book with a fixed PDF image size")
            << QStringList({"--book-layout", "prepaginated", "--page-direction", "left", "--pdf-image-size", "0"})
            << QSize(910, 1280);
    }
    void endToEnd()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, pdfPageSize);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString cover = dir.filePath("cover.png");
        const QString png = dir.filePath("photo.png");
        const QString jpeg = dir.filePath("photo.jpg");
        const QString pdf = dir.filePath("pages.pdf");
        QVERIFY(writePicture(cover, QSize(600, 800), "PNG"));
        QVERIFY(writePicture(png, QSize(800, 600), "PNG"));
        QVERIFY(writePicture(jpeg, QSize(600, 900), "JPG"));
        QVERIFY(TestSupport::writePdf(pdf, {QSizeF(600, 800), QSizeF(842, 595), QSizeF(600, 800)}, Qt::gray));
        const QString book = dir.filePath("book.epub");

        QStringList args = {"--title", "Pictures", "--creator1", "Author", "--publisher", "Publisher",
                            "--language", "en", "--output", book, "--cover", cover};
        // The pages follow argument order: the PNG as p-0001, the JPEG as p-0002, the "BLANK" page
        // as p-0003 and the PDF's three pages as p-0004 to p-0006.
        args << options << png << jpeg << "BLANK" << pdf;
        const TestSupport::ProcessResult result = TestSupport::runCli(args);
        QVERIFY(result.started);
        QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
        QVERIFY(QFileInfo(book).isFile());

        QuaZip zip(book);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        const QStringList names = zip.getFileNameList();
        zip.close();
        QVERIFY(names.contains("item/xhtml/p-cover.xhtml"));
        QVERIFY(names.contains("item/image/cover.png"));
        // A PNG page, a JPEG page, a blank page and three PDF pages.
        for (int i = 1; i <= 6; ++i)
            QVERIFY2(names.contains(QStringLiteral("item/xhtml/p-%1.xhtml").arg(i, 4, 10, QLatin1Char('0'))),
                     qPrintable(names.join(' ')));
        QVERIFY(!names.contains("item/xhtml/p-0007.xhtml"));
        QVERIFY(names.contains("item/image/image-0001.png"));
        QVERIFY(names.contains("item/image/image-0002.jpg"));

        // The last PDF page's picture, read back from the book.
        QuaZip again(book);
        QVERIFY(again.open(QuaZip::mdUnzip));
        QString lastPicture;
        // Takes the greatest picture name, which is the highest numbered picture: the last PDF
        // page's.
        for (const QString& name : again.getFileNameList())
            if (name.startsWith("item/image/image-") && name > lastPicture)
                lastPicture = name;
        QVERIFY(again.setCurrentFile(lastPicture));
        QuaZipFile entry(&again);
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QImage picture;
        QVERIFY(picture.loadFromData(entry.readAll()));
        entry.close();
        again.close();
        QCOMPARE(picture.size(), pdfPageSize);

        TAVU_VERIFY_EPUBCHECK(book);
    }

    // Pages with labels, outline entries, a cover and a blank page, packed with the
    // worker's own closing stages, make a fixed-layout book that epubcheck accepts.
    void labelledFixedLayoutBookPassesEpubcheck()
    {
        Run run(Document::BookLayout::PrePaginated, PageProgressionDirection::RightToLeft);
        run.worker.setAllowSpread(true);
        // The template tree is copied into the output folder before any page is made, into the
        // subfolders Run created.
        QVERIFY(copyTree(TestSupport::sourceDir() + "/template/files", runOf(run.worker).output_folder));

        const QString coverPath = run.source("cover.png");
        QVERIFY(writePicture(coverPath, QSize(600, 800), "PNG"));
        DocumentItem cover = imageRow(coverPath);
        cover.is_cover = true;
        // cover_item stays set through the closing stages and is cleared before the cover row goes
        // out of scope.
        runOf(run.worker).cover_item = &cover;
        run.worker.makeImageOnlyPage(cover, QString(), 1);

        const QString photo = run.source("photo.jpg");
        QVERIFY(writePicture(photo, QSize(800, 600), "JPG"));
        DocumentItem photoRow = imageRow(photo);
        photoRow.heading_level = 1;
        photoRow.heading_text = QStringLiteral("Photo");
        photoRow.page_numbers.insert(1, PageNumberItem{1, "1"});
        run.worker.makeImageOnlyPage(photoRow, QString(), 1);

        DocumentItem blank;
        blank.path = QStringLiteral("Blank");
        run.worker.makeBlankPage(blank);

        DocumentItem pdf = pdfRow(fixture("outline.pdf"));
        pdf.toc_level = 3;
        // Labels the first and third pages of the outline PDF; the photo row already carries label
        // "1".
        pdf.page_numbers.insert(1, PageNumberItem{1, "2"});
        pdf.page_numbers.insert(3, PageNumberItem{3, "4"});
        QVERIFY(run.worker.makeImagePageFromPdf(pdf));
        QCOMPARE(run.errors(), QStringList());

        // The closing stages run one after another on the folder the page stages filled, and
        // compressEpub packs the book last.
        run.worker.updateBookmarkLink();
        run.worker.makeNavigation();
        run.worker.makeStandardOpf();
        run.worker.writeCssFile(runOf(run.worker).item_folder + "/style/style-tavu.css");
        run.worker.cleanFolders(runOf(run.worker).output_folder);
        const QString book = run.source("book.epub");
        QVERIFY(run.worker.compressEpub(book));
        runOf(run.worker).cover_item = nullptr;
        TAVU_VERIFY_EPUBCHECK(book);
    }
};

// QTEST_MAIN runs the slots under a QApplication when widgets are linked, and a QGuiApplication
// otherwise.
QTEST_MAIN(tst_imagepages)
#include "tst_imagepages.moc"
