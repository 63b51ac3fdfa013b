// The package document, the navigation document and the contents page.

#include <QtTest>

#include <QDomDocument>
#include <QImage>
#include <QTemporaryDir>

#include "epub/epubmakerthread.h"
#include "job/documentitem.h"
#include "testsupport.h"
#include "workeraccess.h"

namespace {

struct PageSpec {
    QString name;  // file in the xhtml folder
    DocumentItem row;
};

// Builds a DocumentItem with only the content type and source path set. Every other field keeps
// the default that DocumentItem gives it, and the path is empty unless one is passed.
DocumentItem row(Document::ContentType type, const QString& path = QString())
{
    DocumentItem item;
    item.content_type = type;
    item.path = path;
    return item;
}

// Parses with namespace processing off, so prefixed names such as epub:type, xml:lang and xmlns:dc
// stay plain attribute names that attribute() can look up by their full text. If the file cannot
// be opened, the result is a null document, and every element found in it is null.
QDomDocument readXml(const QString& path)
{
    QDomDocument doc;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        doc.setContent(&file, false);
    return doc;
}

// Sorts the name=value pairs before joining them with commas, so the checks do not depend on the
// order in which the writer emitted the attributes. For example, id=toc and href=a.xhtml come out
// as "href=a.xhtml,id=toc".
QString attributesText(const QDomElement& element)
{
    QStringList pairs;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        pairs << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
    pairs.sort();
    return pairs.join(QLatin1Char(','));
}

// One line per child: comments as <!--x-->, elements as name[attributes]text.
QStringList describeChildren(const QDomElement& parent)
{
    // Walks only the direct children. Text nodes, such as indentation whitespace, are skipped. An
    // element's text is the joined text of all its descendants.
    QStringList lines;
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isComment()) {
            lines << QStringLiteral("<!--%1-->").arg(node.nodeValue());
        } else if (node.isElement()) {
            const QDomElement e = node.toElement();
            lines << QStringLiteral("%1[%2]%3").arg(e.tagName(), attributesText(e), e.text());
        }
    }
    return lines;
}

// The nested lists of a navigation ol as "(a(b|c)|d)".
QString describeList(const QDomElement& list)
{
    // Each li gives the text of its first a, followed by the description of its own nested ol, if
    // it has one. A null or empty list gives "()".
    QStringList items;
    for (QDomElement li = list.firstChildElement(QStringLiteral("li")); !li.isNull();
         li = li.nextSiblingElement(QStringLiteral("li"))) {
        QString text = li.firstChildElement(QStringLiteral("a")).text();
        const QDomElement sub = li.firstChildElement(QStringLiteral("ol"));
        if (!sub.isNull())
            text += describeList(sub);
        items << text;
    }
    return QLatin1Char('(') + items.join(QLatin1Char('|')) + QLatin1Char(')');
}

// elementsByTagName searches every descendant in document order. Called on the document root, it
// therefore lists the toc links before the page-list links.
QStringList hrefs(const QDomElement& root)
{
    QStringList list;
    const QDomNodeList links = root.elementsByTagName(QStringLiteral("a"));
    for (int i = 0; i < links.count(); ++i)
        list << links.at(i).toElement().attribute(QStringLiteral("href"));
    return list;
}

// Returns the first nav whose epub:type matches, or a null element when none does. This depends on
// readXml keeping epub:type as a plain attribute name.
QDomElement navigationNav(const QDomDocument& doc, const QString& type)
{
    const QDomNodeList navs = doc.elementsByTagName(QStringLiteral("nav"));
    for (int i = 0; i < navs.count(); ++i) {
        const QDomElement nav = navs.at(i).toElement();
        if (nav.attribute(QStringLiteral("epub:type")) == type)
            return nav;
    }
    return QDomElement();
}

}

// Each private slot is a test that QtTest runs in declaration order. A slot ending in _data
// supplies the table rows, and the slot of the same name without the suffix runs once per row.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void spine_data();
    void spine();
    void spineBeyondFourDigits();
    void metadata_data();
    void metadata();
    void manifest();
    void navigationNesting_data();
    void navigationNesting();
    void pageList_data();
    void pageList();
    void contentsPage_data();
    void contentsPage();
    void contentsPageWithoutFile();

private:
    // A fresh item folder with the five content folders.
    bool makeItemFolder(QTemporaryDir& dir, EpubMakerThread& worker);
    // Writes a minimal horizontal, reflowable page into the xhtml folder, tagged with the given
    // row, so that the package and navigation code have real files to scan.
    void writePage(EpubMakerThread& worker, const QString& name, const DocumentItem& item);
    // Path of a 200 by 100 image, wider than tall, used as the source of every image row in
    // spine().
    QString m_wideImage;
    // Owns the folder holding the wide image for the whole run. The folder is removed when the
    // test object is destroyed.
    QTemporaryDir m_images;
};

// The organization name, application name and version set here feed the generator meta that
// metadata_data expects. TAVU_VERSION must be a string literal, because it is also pasted into a
// literal there.
void TestPackage::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVU_VERSION));
    QVERIFY(m_images.isValid());
    m_wideImage = m_images.filePath(QStringLiteral("wide.png"));
    // Format_RGB32 has no alpha channel. The image is filled with white so that its pixels are
    // defined before it is saved.
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QVERIFY(wide.save(m_wideImage));
}

// Points the worker's output folder into the temporary directory, with the item folder at
// output/item. Returns false as soon as the directory is invalid or any folder cannot be made, so
// each caller's QVERIFY stops the test there.
bool TestPackage::makeItemFolder(QTemporaryDir& dir, EpubMakerThread& worker)
{
    if (!dir.isValid())
        return false;
    runOf(worker).output_folder = dir.filePath(QStringLiteral("output"));
    runOf(worker).item_folder = runOf(worker).output_folder + QStringLiteral("/item");
    // mkpath also creates output and output/item on the first pass. It succeeds when a folder
    // already exists.
    for (const char* folder : {"xhtml", "image", "audio", "video", "style"}) {
        if (!QDir().mkpath(runOf(worker).item_folder + QLatin1Char('/') + QLatin1String(folder)))
            return false;
    }
    return true;
}

// The fixed "p-text" body class and horizontal flow are used for every page. What differs between
// pages is only the DocumentItem handed to writeFile.
void TestPackage::writePage(EpubMakerThread& worker, const QString& name, const DocumentItem& item)
{
    QDomDocument doc;
    worker.makeBaseDocument(doc, Document::TextFlowDirection::Horizontal, QStringLiteral("p-text"), false,
                            Document::BookLayout::Reflowable);
    // A QVERIFY failure here marks the test as failed but only returns from this helper.
    QVERIFY(worker.writeFile(runOf(worker).item_folder + QStringLiteral("/xhtml/") + name, item, doc));
}

// The layout and direction columns hold plain ints, which spine() casts back to the enums. In
// these rows a direction of 0 pairs with progression rtl and 1 with ltr.
void TestPackage::spine_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("spread");
    QTest::addColumn<QString>("progression");
    // Each entry is idref:properties, and the properties part is empty when the itemref has none.
    QTest::addColumn<QStringList>("itemrefs");  // idref:properties in spine order
    QTest::addColumn<QStringList>("renditionMeta");

    // The full property set expected on the itemref of the scroll-handled image page, in both
    // layouts.
    const QString scroll = QStringLiteral(
        "rendition:spread-none rendition:page-spread-center access:scroll-both access:orientation-portrait");
    // In a reflowable book each image page gets its own pre-paginated layout property, while text
    // pages get none. The cover always carries spread-none.
    QTest::newRow("reflowable right to left")
        << int(Document::BookLayout::Reflowable) << 0 << false << "rtl"
        << QStringList{"p-cover:rendition:layout-pre-paginated rendition:spread-none", "p-0001:",
                       "p-0002:rendition:layout-pre-paginated", "p-0003:rendition:layout-pre-paginated",
                       "p-0004:rendition:layout-pre-paginated " + scroll, "p-note:"}
        << QStringList{"meta[property=rendition:spread]none"};
    // With spreads allowed, the fixed image page also gets page-spread-center, and the book-level
    // spread meta becomes landscape instead of none.
    QTest::newRow("reflowable left to right with spreads")
        << int(Document::BookLayout::Reflowable) << 1 << true << "ltr"
        << QStringList{"p-cover:rendition:layout-pre-paginated rendition:spread-none", "p-0001:",
                       "p-0002:rendition:layout-pre-paginated rendition:page-spread-center",
                       "p-0003:rendition:layout-pre-paginated",
                       "p-0004:rendition:layout-pre-paginated " + scroll, "p-note:"}
        << QStringList{"meta[property=rendition:spread]landscape"};
    // In a pre-paginated book the roles flip: text pages are marked rendition:layout-reflowable,
    // and image pages need no layout property. The book gets layout and writing-mode metas. The
    // left-spread image shows the unprefixed page-spread-left.
    QTest::newRow("pre-paginated right to left without spreads")
        << int(Document::BookLayout::PrePaginated) << 0 << false << "rtl"
        << QStringList{"p-cover:rendition:spread-none", "p-0001:rendition:layout-reflowable", "p-0002:",
                       "p-0003:page-spread-left", "p-0004:" + scroll, "p-note:rendition:layout-reflowable"}
        << QStringList{"meta[property=rendition:layout]pre-paginated",
                       "meta[content=vertical-rl,name=primary-writing-mode]",
                       "meta[property=rendition:spread]none"};
    // Here both text pages get an unprefixed spread side. The note takes right from its
    // page_spread field, and p-0001, with no side set, gets left.
    QTest::newRow("pre-paginated left to right with spreads")
        << int(Document::BookLayout::PrePaginated) << 1 << true << "ltr"
        << QStringList{"p-cover:rendition:spread-none", "p-0001:rendition:layout-reflowable page-spread-left",
                       "p-0002:rendition:page-spread-center", "p-0003:page-spread-left", "p-0004:" + scroll,
                       "p-note:rendition:layout-reflowable page-spread-right"}
        << QStringList{"meta[property=rendition:layout]pre-paginated",
                       "meta[content=vertical-rl,name=primary-writing-mode]",
                       "meta[property=rendition:spread]landscape"};
}

// Every fetched setting goes to the worker before any page is written. makeStandardOpf then scans
// the xhtml folder and reads each page's recorded row to build the spine.
void TestPackage::spine()
{
    QFETCH(int, layout);
    QFETCH(int, direction);
    QFETCH(bool, spread);
    QFETCH(QString, progression);
    QFETCH(QStringList, itemrefs);
    QFETCH(QStringList, renditionMeta);

    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(makeItemFolder(dir, worker));
    worker.setLanguage(QStringLiteral("ja"));
    worker.setIdentifier(QStringLiteral("id"));
    worker.setModified(QStringLiteral("2024-05-01T09:30:00Z"));
    worker.setBookLayout(Document::BookLayout(layout));
    worker.setPageProgressionDirection(PageProgressionDirection(direction));
    worker.setAllowSpread(spread);
    worker.setPrimaryWritingMode(Document::PrimaryWritingMode::Vertical_RL);

    // All four image rows use the same wide image. They differ only in the cover flag, the image
    // handling or the spread side, so each difference shows up alone in the itemref properties.
    DocumentItem cover = row(Document::ContentType::Image, m_wideImage);
    cover.is_cover = true;
    DocumentItem fix = row(Document::ContentType::Image, m_wideImage);
    fix.image_handling = Document::ImageHandlingType::Fix;
    DocumentItem left = row(Document::ContentType::Image, m_wideImage);
    left.page_spread = Document::PageSpreadType::Left;
    DocumentItem scroll = row(Document::ContentType::Image, m_wideImage);
    scroll.image_handling = Document::ImageHandlingType::Scroll;
    // The path names a text source that the test never creates. Only the row's content type and
    // spread side matter to the spine.
    DocumentItem note = row(Document::ContentType::Text, QStringLiteral("/books/a.txt"));
    note.page_spread = Document::PageSpreadType::Right;
    // Written out of order: the spine follows the names, the cover first.
    writePage(worker, QStringLiteral("p-note.xhtml"), note);
    writePage(worker, QStringLiteral("p-0003.xhtml"), left);
    writePage(worker, QStringLiteral("p-0001.xhtml"), row(Document::ContentType::Text, QStringLiteral("/books/a.txt")));
    writePage(worker, QStringLiteral("p-0002.xhtml"), fix);
    writePage(worker, QStringLiteral("p-cover.xhtml"), cover);
    writePage(worker, QStringLiteral("p-0004.xhtml"), scroll);

    // Writes standard.opf into the item folder, which readXml then parses back.
    worker.makeStandardOpf();
    const QDomDocument opf = readXml(runOf(worker).item_folder + QStringLiteral("/standard.opf"));
    const QDomElement spineElement = opf.documentElement().firstChildElement(QStringLiteral("spine"));
    QCOMPARE(spineElement.attribute(QStringLiteral("page-progression-direction")), progression);
    QStringList actual;
    for (QDomElement ref = spineElement.firstChildElement(); !ref.isNull(); ref = ref.nextSiblingElement()) {
        // Every itemref must be linear, including the note page and the cover.
        QCOMPARE(ref.attribute(QStringLiteral("linear")), QStringLiteral("yes"));
        actual << ref.attribute(QStringLiteral("idref")) + QLatin1Char(':') + ref.attribute(QStringLiteral("properties"));
    }
    QCOMPARE(actual, itemrefs);

    QStringList rendition;
    // Keeps only the rendition and writing-mode lines. For example,
    // "meta[property=rendition:spread]none" stays, while the language, identifier and modified
    // lines are dropped because metadata() covers them.
    for (const QString& line : describeChildren(opf.documentElement().firstChildElement(QStringLiteral("metadata")))) {
        if (line.contains(QLatin1String("rendition:")) || line.contains(QLatin1String("primary-writing-mode")))
            rendition << line;
    }
    QCOMPARE(rendition, renditionMeta);
}

// A book of more than 9999 pages: the page names outgrow their four digits,
// and the spine still follows the order the pages were made in.
void TestPackage::spineBeyondFourDigits()
{
    // All six pages share one text row, so only their names can decide the order.
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(makeItemFolder(dir, worker));
    const DocumentItem text = row(Document::ContentType::Text, QStringLiteral("/books/a.txt"));
    // A plain string sort would put p-10000 before p-9999, because '1' is less than '9'. The
    // expected order below therefore needs numeric ordering, with p-note still last.
    for (const char* name : {"p-10000.xhtml", "p-note.xhtml", "p-1000.xhtml", "p-10001.xhtml", "p-9999.xhtml",
                             "p-0001.xhtml"})
        writePage(worker, QLatin1String(name), text);

    worker.makeStandardOpf();
    const QDomDocument opf = readXml(runOf(worker).item_folder + QStringLiteral("/standard.opf"));
    QStringList order;
    const QDomElement spine = opf.documentElement().firstChildElement(QStringLiteral("spine"));
    for (QDomElement ref = spine.firstChildElement(); !ref.isNull(); ref = ref.nextSiblingElement())
        order << ref.attribute(QStringLiteral("idref"));
    QCOMPARE(order, (QStringList{"p-0001", "p-1000", "p-9999", "p-10000", "p-10001", "p-note"}));
}

void TestPackage::metadata_data()
{
    // The title and publisher columns may be empty. In that case their comment and elements must
    // be missing, not empty.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<QStringList>("expected");

    // The lines every book ends its metadata with. %1 stands for the language and is replaced by
    // withTail. Because the test never calls setAllowSpread, the spread meta is expected to be
    // none.
    const QStringList tail{"<!--language-->", "dc:language[]%1", "<!--identifier-->", "dc:identifier[id=unique-id]book-1",
                           "<!--modified-->", "meta[property=dcterms:modified]2024-05-01T09:30:00Z", "<!--generator-->",
                           "meta[content=kuvan Tavu " TAVU_VERSION ",name=generator]", "meta[property=rendition:spread]none"};
    // Copies the head and appends the tail with each %1 replaced. For example, "dc:language[]%1"
    // becomes "dc:language[]ja".
    auto withTail = [&tail](const QStringList& head, const QString& language) {
        QStringList all = head;
        for (const QString& line : tail)
            all << QString(line).replace(QLatin1String("%1"), language);
        return all;
    };
    // Each creator gets a two-digit id, creator00 then creator01, a marc:relators role of aut, and
    // a display-seq counted from 0. A file-as meta appears only when a reading was given, so
    // Second has none.
    const QStringList creators{"<!--creator-->", "dc:creator[id=creator00]作者一", "meta[property=role,refines=#creator00,scheme=marc:relators]aut",
                               "meta[property=file-as,refines=#creator00]サクシャイチ", "meta[property=display-seq,refines=#creator00]0",
                               "<!--creator-->", "dc:creator[id=creator01]Second", "meta[property=role,refines=#creator01,scheme=marc:relators]aut",
                               "meta[property=display-seq,refines=#creator01]1"};
    // The title and publisher each get an id and a file-as reading that refines them. The creators
    // come between them.
    QTest::newRow("title, two creators, publisher")
        << "ja" << "本の題" << "出版社"
        << withTail(QStringList{"<!--title-->", "dc:title[id=title]本の題", "meta[property=file-as,refines=#title]ホンノダイ"}
                        + creators
                        + QStringList{"<!--publisher-->", "dc:publisher[id=publisher]出版社",
                                      "meta[property=file-as,refines=#publisher]シュッパンシャ"},
                    "ja");
    // The title reading passed in metadata() is still non-empty in this row, yet no title lines
    // appear, because an empty title suppresses its reading too.
    QTest::newRow("empty title and publisher leave no trace") << "en" << "" << "" << withTail(creators, "en");
}

void TestPackage::metadata()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, publisher);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(makeItemFolder(dir, worker));
    worker.setLanguage(language);
    // The reading is always passed. Only the title text differs between the rows.
    worker.setTitle(title, QStringLiteral("ホンノダイ"));
    worker.addCreator(QStringLiteral("作者一"), QStringLiteral("サクシャイチ"));
    // An empty reading: the expected lines for this creator carry no file-as meta.
    worker.addCreator(QStringLiteral("Second"), QString());
    worker.setPublisher(publisher, QStringLiteral("シュッパンシャ"));
    worker.setIdentifier(QStringLiteral("book-1"));
    worker.setModified(QStringLiteral("2024-05-01T09:30:00Z"));
    worker.makeStandardOpf();

    const QDomDocument opf = readXml(runOf(worker).item_folder + QStringLiteral("/standard.opf"));
    const QDomElement package = opf.documentElement();
    QCOMPARE(package.tagName(), QStringLiteral("package"));
    // The sorted pairs put prefix first. Its value holds spaces and colons but no commas, so the
    // joined text stays unambiguous. Only xml:lang changes between the rows.
    QCOMPARE(attributesText(package),
             QStringLiteral("prefix=ebpaj: http://www.ebpaj.jp/ rendition: http://www.idpf.org/vocab/rendition/# "
                            "access: http://www.access-company.com/2012/layout#,unique-identifier=unique-id,"
                            "version=3.0,xml:lang=%1,xmlns=http://www.idpf.org/2007/opf")
                 .arg(language));
    const QDomElement metadata = package.firstChildElement(QStringLiteral("metadata"));
    // With namespace processing off, the namespace declaration is an ordinary attribute and can be
    // read directly.
    QCOMPARE(metadata.attribute(QStringLiteral("xmlns:dc")), QStringLiteral("http://purl.org/dc/elements/1.1/"));
    QCOMPARE(describeChildren(metadata), expected);
}

// Prepares one file of each kind in the item folder, plus run-state entries for remote pages,
// fallbacks and remote media. The manifest test then checks the full grouped item list and the
// cover metas.
void TestPackage::manifest()
{
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(makeItemFolder(dir, worker));
    worker.setLanguage(QStringLiteral("ja"));
    // The original-resolution meta checked at the end is expected for this pre-paginated book.
    worker.setBookLayout(Document::BookLayout::PrePaginated);
    QImage cover(30, 40, QImage::Format_RGB32);
    cover.fill(Qt::gray);
    // QImage picks the file format from the extension, so the same image becomes a JPEG cover and
    // a PNG content image. Both are 30 by 40.
    QVERIFY(cover.save(runOf(worker).item_folder + QStringLiteral("/image/cover.jpg")));
    QVERIFY(cover.save(runOf(worker).item_folder + QStringLiteral("/image/image-0001.png")));
    // The cover path is relative to the item folder and starts with a slash. The manifest item
    // expected for it has the id cover and the cover-image property.
    runOf(worker).cover_image_path = QStringLiteral("/image/cover.jpg");
    // An empty file is enough for the manifest, which here depends only on the name and the
    // extension.
    QFile video(runOf(worker).item_folder + QStringLiteral("/video/video-0001.mp4"));
    QVERIFY(video.open(QIODevice::WriteOnly));
    video.close();
    // With the counter at 2, the remote video URL is expected to be listed as video-0002, after
    // the local video-0001.
    runOf(worker).video_counter = 2;
    QFile sheet(runOf(worker).item_folder + QStringLiteral("/style/book-style.css"));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.close();

    // The cover row has no source path. Only its cover flag is needed for the p-cover page.
    DocumentItem cover_row = row(Document::ContentType::Image);
    cover_row.is_cover = true;
    writePage(worker, QStringLiteral("p-cover.xhtml"), cover_row);
    writePage(worker, QStringLiteral("p-0001.xhtml"), row(Document::ContentType::Text));
    writePage(worker, QStringLiteral("p-0002.xhtml"), row(Document::ContentType::Text));
    // The svg and mathml properties come from what a page holds.
    auto holding = [&worker](const QString& name, const QByteArray& content) {
        QFile page(runOf(worker).item_folder + QStringLiteral("/xhtml/") + name);
        if (!page.open(QIODevice::ReadOnly))
            return false;
        QByteArray text = page.readAll();
        page.close();
        // Inserts the snippet before every "</body>" in the page. The base document written by
        // writePage has one body.
        text.replace("</body>", content + "</body>");
        return page.open(QIODevice::WriteOnly | QIODevice::Truncate) && page.write(text) == text.size();
    };
    QVERIFY(holding(QStringLiteral("p-cover.xhtml"), "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    QVERIFY(holding(QStringLiteral("p-0001.xhtml"), "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"/>"));
    // The namespace spelt with a character reference is still found.
    QVERIFY(holding(QStringLiteral("p-0002.xhtml"), "<svg xmlns=\"http&#58;//www.w3.org/2000/svg\"/>"));
    // The remote-resources property is expected only on these two pages. It is joined after the
    // svg or mathml property found in the page content.
    runOf(worker).remote_resource_pages << QStringLiteral("p-0001.xhtml") << QStringLiteral("p-0002.xhtml");
    // Keyed by the video file name. The value is a page path, but the expected fallback attribute
    // is that page's id, p-0002.
    runOf(worker).media_fallback_hash.insert(QStringLiteral("video-0001.mp4"), QStringLiteral("/xhtml/p-0002.xhtml"));
    runOf(worker).remote_media_urls << QStringLiteral("https://example.com/movie.mp4");
    worker.makeStandardOpf();

    const QDomDocument opf = readXml(runOf(worker).item_folder + QStringLiteral("/standard.opf"));
    const QDomElement manifest = opf.documentElement().firstChildElement(QStringLiteral("manifest"));
    // Each group gets its comment even when empty, as audio is. Within the xhtml group, the pages
    // come in name order with p-cover last, unlike the spine order.
    const QStringList expected{
        "<!--navigation-->",
        "item[href=navigation-documents.xhtml,id=toc,media-type=application/xhtml+xml,properties=nav]",
        "<!--style-->",
        "item[href=style/book-style.css,id=book-style,media-type=text/css]",
        "<!--image-->",
        "item[href=image/cover.jpg,id=cover,media-type=image/jpeg,properties=cover-image]",
        "item[href=image/image-0001.png,id=image-0001,media-type=image/png]",
        "<!--audio-->",
        "<!--video-->",
        "item[fallback=p-0002,href=video/video-0001.mp4,id=video-0001,media-type=video/mp4]",
        "item[href=https://example.com/movie.mp4,id=video-0002,media-type=video/mp4]",
        "<!--xhtml-->",
        "item[href=xhtml/p-0001.xhtml,id=p-0001,media-type=application/xhtml+xml,properties=mathml remote-resources]",
        "item[href=xhtml/p-0002.xhtml,id=p-0002,media-type=application/xhtml+xml,properties=svg remote-resources]",
        "item[href=xhtml/p-cover.xhtml,id=p-cover,media-type=application/xhtml+xml,properties=svg]",
    };
    QCOMPARE(describeChildren(manifest), expected);

    const QStringList metadata = describeChildren(opf.documentElement().firstChildElement(QStringLiteral("metadata")));
    QVERIFY(metadata.contains(QStringLiteral("meta[content=cover,name=cover]")));
    // The expected resolution equals the size of the saved images, 30 by 40.
    QVERIFY(metadata.contains(QStringLiteral("meta[content=30x40,name=original-resolution]")));
}

void TestPackage::navigationNesting_data()
{
    // Entry i is given the text 'a' + i and the level at position i.
    QTest::addColumn<QList<uint>>("levels");   // entry texts are a, b, c, ...
    QTest::addColumn<uint>("depthLimit");
    QTest::addColumn<QString>("expected");

    // A limit of 999 is above every level used in these rows, so it filters nothing.
    QTest::newRow("flat list") << QList<uint>{1, 1, 1} << 999u << "(a|b|c)";
    // A level can rise by at most one over the previous entry: 1, 3, 3, 2, 4 becomes 1, 2, 3, 2,
    // 3. So b nests under a, c under b, d returns to level 2, and e nests under d.
    QTest::newRow("levels 1 3 3 2 4 clamp to 1 2 3 2 3") << QList<uint>{1, 3, 3, 2, 4} << 999u << "(a(b(c)|d(e)))";
    QTest::newRow("return to level 1 closes the nested list") << QList<uint>{1, 2, 2, 1} << 999u << "(a(b|c)|d)";
    QTest::newRow("first entry deeper than 1 becomes level 1") << QList<uint>{2, 2} << 999u << "(a(b))";
    // The limit is applied to the level as given, before clamping. Entry e, at level 3 after d at
    // level 1, is dropped, although clamping alone would have made it level 2 and kept it.
    QTest::newRow("depth limit drops deeper entries") << QList<uint>{1, 2, 3, 1, 3} << 2u << "(a(b)|d)";
    QTest::newRow("six levels deep") << QList<uint>{1, 2, 3, 4, 5, 6, 1} << 999u << "(a(b(c(d(e(f)))))|g)";
}

// Each entry points to its own page, p-0001, p-0002 and so on, with an anchor TOC0, TOC1 and so
// on. The last argument is false, so none of the entries is marked the way the cover and contents
// entries are in contentsPage.
void TestPackage::navigationNesting()
{
    QFETCH(QList<uint>, levels);
    QFETCH(uint, depthLimit);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(makeItemFolder(dir, worker));
    // The limit is set in the run state before any entry is appended.
    runOf(worker).toc_depth_limit = depthLimit;
    for (int i = 0; i < levels.size(); ++i) {
        worker.appendTocItem(QStringLiteral("/xhtml/p-%1.xhtml").arg(i + 1, 4, 10, QLatin1Char('0')),
                             QString(QLatin1Char('a' + i)), levels.at(i), QStringLiteral("TOC%1").arg(i), false);
    }
    worker.makeNavigation();
    const QDomDocument nav = readXml(runOf(worker).item_folder + QStringLiteral("/navigation-documents.xhtml"));
    const QDomElement toc = navigationNav(nav, QStringLiteral("toc"));
    QCOMPARE(toc.attribute(QStringLiteral("id")), QStringLiteral("toc"));
    QCOMPARE(toc.firstChildElement(QStringLiteral("h1")).text(), QStringLiteral("Navigation"));
    QCOMPARE(describeList(toc.firstChildElement(QStringLiteral("ol"))), expected);
    // The href is relative to the navigation document: the leading slash of the page path is
    // dropped, and the anchor is appended after #.
    QVERIFY(hrefs(toc).first() == QStringLiteral("xhtml/p-0001.xhtml#TOC0"));
    // No page labels collected: no page list at all.
    QVERIFY(navigationNav(nav, QStringLiteral("page-list")).isNull());
    // The navigation document has no writing-direction class and no style sheet.
    QVERIFY(!nav.documentElement().hasAttribute(QStringLiteral("class")));
    QVERIFY(nav.elementsByTagName(QStringLiteral("link")).isEmpty());
}

void TestPackage::pageList_data()
{
    // Every entry points at p-0001.xhtml with no anchor. tocTexts gives only their texts.
    QTest::addColumn<QStringList>("tocTexts");    // one level-1 entry each
    QTest::addColumn<uint>("depthLimit");
    QTest::addColumn<QStringList>("existingPages");
    QTest::addColumn<QStringList>("labels");      // page list, numbered from 0
    QTest::addColumn<QStringList>("labelPages");  // the page of each label; none: all on p-0001.xhtml
    QTest::addColumn<QString>("expectedToc");
    QTest::addColumn<QStringList>("expectedHrefs");

    // A blank text falls back to "item" and the entry's index, counted from 0. Without an anchor,
    // both links end at the bare page path.
    QTest::newRow("text of blanks falls back to the item number")
        << QStringList{"  ", "Chapter"} << 999u << QStringList{"p-0001.xhtml"} << QStringList() << QStringList()
        << "(item 0|Chapter)" << QStringList{"xhtml/p-0001.xhtml", "xhtml/p-0001.xhtml"};
    QTest::newRow("heading text trimmed") << QStringList{"  One  "} << 999u << QStringList{"p-0001.xhtml"}
                                          << QStringList() << QStringList() << "(One)"
                                          << QStringList{"xhtml/p-0001.xhtml"};
    // With no entries at all, a single "toc" entry points at the first existing page in name
    // order, here p-0003 ahead of p-0007.
    QTest::newRow("no heading: one entry to the first page that exists")
        << QStringList() << 999u << QStringList{"p-0003.xhtml", "p-0007.xhtml"} << QStringList() << QStringList()
        << "(toc)" << QStringList{"xhtml/p-0003.xhtml"};
    // The cover page comes before p-0001, although a plain string sort would put p-0001 first.
    QTest::newRow("no heading: the cover is the first page")
        << QStringList() << 999u << QStringList{"p-0001.xhtml", "p-cover.xhtml"} << QStringList() << QStringList()
        << "(toc)" << QStringList{"xhtml/p-cover.xhtml"};
    // A limit of 0 drops even the level-1 entry. The fallback entry then points at the only page.
    QTest::newRow("a depth filter that removes every entry still leaves one")
        << QStringList{"deep"} << 0u << QStringList{"p-0002.xhtml"} << QStringList() << QStringList() << "(toc)"
        << QStringList{"xhtml/p-0002.xhtml"};
    // Page-list links follow the toc link in document order, each anchored at #pagenum_ and its
    // label index. The empty second label is expected to show its index, 1.
    QTest::newRow("page labels, an empty one shows its number")
        << QStringList{"A"} << 999u << QStringList{"p-0001.xhtml"} << QStringList{"i", "", "3"} << QStringList()
        << "(A)"
        << QStringList{"xhtml/p-0001.xhtml", "xhtml/p-0001.xhtml#pagenum_0", "xhtml/p-0001.xhtml#pagenum_1",
                       "xhtml/p-0001.xhtml#pagenum_2"};
    // A label made only of a space and an ideographic space counts as blank too, since
    // QString::trimmed strips both.
    QTest::newRow("page labels, one of blanks shows its number")
        << QStringList{"A"} << 999u << QStringList{"p-0001.xhtml"} << QStringList{"i", " \u3000", "3"}
        << QStringList() << "(A)"
        << QStringList{"xhtml/p-0001.xhtml", "xhtml/p-0001.xhtml#pagenum_0", "xhtml/p-0001.xhtml#pagenum_1",
                       "xhtml/p-0001.xhtml#pagenum_2"};
    // The labels come in the order the rows were made; the cover PDF row
    // came last, while its first page opens the spine.
    QTest::newRow("labels of a PDF cover row made after labelled PDF rows follow the spine")
        << QStringList{"A"} << 999u << QStringList{"p-0001.xhtml", "p-0002.xhtml", "p-cover.xhtml", "p-0003.xhtml"}
        << QStringList{"i", "ii", "c1", "c2"}
        << QStringList{"p-0001.xhtml", "p-0002.xhtml", "p-cover.xhtml", "p-0003.xhtml"} << "(A)"
        << QStringList{"xhtml/p-0001.xhtml", "xhtml/p-cover.xhtml#pagenum_2", "xhtml/p-0001.xhtml#pagenum_0",
                       "xhtml/p-0002.xhtml#pagenum_1", "xhtml/p-0003.xhtml#pagenum_3"};
}

void TestPackage::pageList()
{
    QFETCH(QStringList, tocTexts);
    QFETCH(uint, depthLimit);
    QFETCH(QStringList, existingPages);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, labelPages);
    QFETCH(QString, expectedToc);
    QFETCH(QStringList, expectedHrefs);

    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(makeItemFolder(dir, worker));
    // Every page is written as an image row. Only p-cover.xhtml is flagged as the cover, which is
    // what moves it to the front of the spine.
    for (const QString& page : existingPages) {
        DocumentItem item = row(Document::ContentType::Image);
        item.is_cover = page == QLatin1String("p-cover.xhtml");
        writePage(worker, page, item);
    }
    runOf(worker).toc_depth_limit = depthLimit;
    for (const QString& text : tocTexts)
        worker.appendTocItem(QStringLiteral("/xhtml/p-0001.xhtml"), text, 1, QString(), false);
    // When labelPages is shorter than labels, QList::value falls back to p-0001.xhtml. This covers
    // the rows that give no pages.
    for (int i = 0; i < labels.size(); ++i)
        worker.appendPageItem(QStringLiteral("/xhtml/") + labelPages.value(i, QStringLiteral("p-0001.xhtml")), i,
                              labels.at(i));
    worker.makeNavigation();

    const QDomDocument nav = readXml(runOf(worker).item_folder + QStringLiteral("/navigation-documents.xhtml"));
    const QDomElement toc = navigationNav(nav, QStringLiteral("toc"));
    QCOMPARE(describeList(toc.firstChildElement(QStringLiteral("ol"))), expectedToc);
    // Checks the toc links and the page-list links together, in document order.
    QCOMPARE(hrefs(nav.documentElement()), expectedHrefs);

    const QDomElement pages = navigationNav(nav, QStringLiteral("page-list"));
    // The page-list nav exists exactly when there are labels.
    QCOMPARE(pages.isNull(), labels.isEmpty());
    if (!labels.isEmpty()) {
        QCOMPARE(pages.attribute(QStringLiteral("hidden")), QStringLiteral("hidden"));
        // Each entry shows its own label; an empty or blank one its number.
        const QDomNodeList links = pages.elementsByTagName(QStringLiteral("a"));
        QCOMPARE(links.count(), labels.size());
        for (int i = 0; i < links.count(); ++i) {
            const QDomElement link = links.at(i).toElement();
            // Takes the label index from the href rather than from the link's position, because
            // the links follow the spine order. For example, "xhtml/p-cover.xhtml#pagenum_2" gives
            // 2, whose label is "c1".
            const int number = link.attribute(QStringLiteral("href")).section(QStringLiteral("#pagenum_"), 1).toInt();
            const QString label = labels.at(number);
            QCOMPARE(link.text(), label.trimmed().isEmpty() ? QString::number(number) : label);
        }
    }
}

void TestPackage::contentsPage_data()
{
    QTest::addColumn<uint>("contentsLevel");
    // The hrefs are relative to the contents page, which shares the xhtml folder, so they start
    // with the bare file name.
    QTest::addColumn<QStringList>("expected");  // href|text|class of each listed entry

    // Deep, at level 3, and the two entries appended with true are absent in both rows. The blank
    // entry's fallback number matches its 1-based place among the listed rows: second here, third
    // in the next row.
    QTest::newRow("contents level 1 lists level-1 entries only")
        << 1u << QStringList{"p-0004.xhtml#TOC5|Chapter one|indent-0001", "p-0009.xhtml|item 2|indent-0001"};
    QTest::newRow("contents level 2 lists the second level too")
        << 2u << QStringList{"p-0004.xhtml#TOC5|Chapter one|indent-0001", "p-0005.xhtml#TOC6|Section|indent-0002",
                             "p-0009.xhtml|item 3|indent-0001"};
}

// Appends six entries across three levels and builds the contents page at p-0002.xhtml. It then
// checks the page's classes, heading, rows, recorded type and indent style.
void TestPackage::contentsPage()
{
    QFETCH(uint, contentsLevel);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(makeItemFolder(dir, worker));
    worker.setLanguage(QStringLiteral("en"));
    // Both flow fields are set to vertical, which the page is expected to show as the vrtl class
    // on its root element.
    runOf(worker).first_flow_direction = Document::TextFlowDirection::Vertical;
    runOf(worker).current_flow_direction = Document::TextFlowDirection::Vertical;
    // The cover and contents entries are appended with true, and neither shows up among the rows
    // expected on the contents page.
    worker.appendTocItem(QStringLiteral("/xhtml/p-cover.xhtml"), QStringLiteral("Cover"), 1, QString(), true);
    worker.appendTocItem(QStringLiteral("/xhtml/p-0002.xhtml"), QStringLiteral("Contents"), 1, QString(), true);
    // The surrounding spaces are expected to be trimmed in the listed text.
    worker.appendTocItem(QStringLiteral("/xhtml/p-0004.xhtml"), QStringLiteral(" Chapter one "), 1,
                         QStringLiteral("TOC5"), false);
    worker.appendTocItem(QStringLiteral("/xhtml/p-0005.xhtml"), QStringLiteral("Section"), 2, QStringLiteral("TOC6"),
                         false);
    worker.appendTocItem(QStringLiteral("/xhtml/p-0006.xhtml"), QStringLiteral("Deep"), 3, QStringLiteral("TOC7"),
                         false);
    worker.appendTocItem(QStringLiteral("/xhtml/p-0009.xhtml"), QStringLiteral("   "), 1, QString(), false);

    // The contents level is passed both in the row and as the makeTocPage argument.
    DocumentItem toc = row(Document::ContentType::Toc, QStringLiteral("Toc"));
    toc.toc_level = int(contentsLevel);
    // The spy records every report signal emitted during makeTocPage. Argument 1 of each recorded
    // signal holds the message text.
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    worker.makeTocPage(toc, QStringLiteral("/xhtml/p-0002.xhtml"), contentsLevel);
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(1).toString(), QStringLiteral("Making the contents page..."));

    const QString path = runOf(worker).item_folder + QStringLiteral("/xhtml/p-0002.xhtml");
    const QDomDocument page = readXml(path);
    QCOMPARE(page.documentElement().attribute(QStringLiteral("class")), QStringLiteral("vrtl"));
    const QDomElement body = page.documentElement().firstChildElement(QStringLiteral("body"));
    QCOMPARE(body.attribute(QStringLiteral("class")), QStringLiteral("p-toc"));
    const QDomElement division = body.firstChildElement(QStringLiteral("div"));
    const QDomElement heading = division.firstChildElement(QStringLiteral("h1"));
    QCOMPARE(heading.text(), QStringLiteral("Contents"));
    QCOMPARE(heading.attribute(QStringLiteral("class")), QStringLiteral("oo-midashi font-140per gfont"));

    QStringList actual;
    // Each p under the division is one listed entry. Its a gives the href and text, and the p
    // itself gives the indent class.
    for (QDomElement p = division.firstChildElement(QStringLiteral("p")); !p.isNull();
         p = p.nextSiblingElement(QStringLiteral("p"))) {
        const QDomElement a = p.firstChildElement(QStringLiteral("a"));
        actual << QStringLiteral("%1|%2|%3").arg(a.attribute(QStringLiteral("href")), a.text(),
                                                 p.attribute(QStringLiteral("class")));
    }
    QCOMPARE(actual, expected);
    // The written page is recorded under its full path with the Toc content type.
    QCOMPARE(runOf(worker).written_file_hash.value(path).content_type, Document::ContentType::Toc);
    // The entries' levels in em, on a vertical page as top and bottom margins.
    QVERIFY(runOf(worker).style_sheet_hash.contains(QStringLiteral("text-indent: 1em; margin-top: 0em; margin-bottom: 0em;")));
}

// Gives an empty path to makeTocPage. It still emits exactly one report but writes no page and
// records nothing.
void TestPackage::contentsPageWithoutFile()
{
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(makeItemFolder(dir, worker));
    worker.appendTocItem(QStringLiteral("/xhtml/p-0001.xhtml"), QStringLiteral("A"), 1, QString(), false);
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    worker.makeTocPage(row(Document::ContentType::Toc), QString(), 1);
    QCOMPARE(reports.count(), 1);
    // The xhtml folder was made empty by makeItemFolder, so any file written would show here.
    QVERIFY(QDir(runOf(worker).item_folder + QStringLiteral("/xhtml")).isEmpty());
    QVERIFY(runOf(worker).written_file_hash.isEmpty());
}

// Runs the tests with a QCoreApplication only. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
