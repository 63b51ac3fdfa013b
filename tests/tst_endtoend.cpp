// Whole books made by tavu-cli, each checked by the real epubcheck and for what
// epubcheck does not look at: the order and compression of the container's
// entries, the spine's rendition properties, the nesting of the navigation
// document, which pages exist and the writing direction of the text pages.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include "testsupport.h"

namespace {

// One record per central-directory entry, as QuaZipFileInfo64 reports it. By the zip format,
// method 0 means stored and 8 means deflated. book() checks compression from these fields, and
// golden() walks them in order to build its manifest.
struct Entry {
    QString name;
    quint16 method = 0;
    quint64 compressed = 0;
    quint64 size = 0;
};

// What a container holds, in the order its central directory lists it.
struct Container {
    // Stays false when QuaZip cannot open the file. Both tests check it before they look at
    // anything else.
    bool opened = false;
    // Directory order, folder entries included. A folder entry is one whose name ends in '/'.
    QList<Entry> entries;
    // Contents keyed by entry name. Folder entries and entries that fail to open have no value
    // here, so value() gives an empty QByteArray for them.
    QHash<QString, QByteArray> files;

    // The entry names in directory order. book() compares this list with what expectedOrder
    // builds.
    QStringList names() const
    {
        QStringList list;
        for (const Entry& e : entries)
            list << e.name;
        return list;
    }
};

// Walks the central directory from goToFirstFile until goToNextFile returns false. If the archive
// cannot be opened, the result has opened false and no entries. An entry whose info cannot be read
// is skipped altogether, so it appears in neither list.
Container readContainer(const QString& path)
{
    Container c;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return c;
    c.opened = true;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            continue;
        c.entries << Entry{info.name, info.method, info.compressedSize, info.uncompressedSize};
        // Folder entries are recorded with their sizes but have no data to read.
        if (info.name.endsWith(QLatin1Char('/')))
            continue;
        // A QuaZipFile built on the zip reads the entry the cursor currently points at.
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly)) {
            c.files.insert(info.name, file.readAll());
            file.close();
        }
    }
    zip.close();
    return c;
}

// Case-insensitive less-than for std::sort. Two names that differ only in case compare equal, and
// std::sort is not stable, so their relative order is left open.
bool caseLess(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// The order a reader expects: the files of a folder by name (case ignored),
// then each sub-folder's own entry followed by its contents.
void expectedOrder(const QStringList& names, const QString& prefix, QStringList& out)
{
    QStringList files;
    QStringList folders;
    // The entry that names the prefix itself is skipped. A name directly under the prefix is a
    // file. A deeper name contributes only its first folder component, once. Example with an empty
    // prefix: "mimetype", "META-INF/", "META-INF/container.xml" and "item/standard.opf" give files
    // [mimetype] and folders [META-INF, item]. The output is then mimetype, item/,
    // item/standard.opf, META-INF/, META-INF/container.xml, because "item" sorts before "META-INF"
    // when case is ignored.
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || name == prefix)
            continue;
        const QString rest = name.mid(prefix.size());
        const int slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0)
            files << rest;
        else if (!folders.contains(rest.left(slash)))
            folders << rest.left(slash);
    }
    // Files and folders are sorted separately, and every file of this level comes before any
    // sub-folder.
    std::sort(files.begin(), files.end(), caseLess);
    std::sort(folders.begin(), folders.end(), caseLess);
    for (const QString& f : files)
        out << prefix + f;
    // A folder's own entry is emitted even when the archive has none for it. A book without folder
    // entries therefore fails the comparison in book().
    for (const QString& f : folders) {
        out << prefix + f + QLatin1Char('/');
        expectedOrder(names, prefix + f + QLatin1Char('/'), out);
    }
}

// The result of setContent is not checked. Data that does not parse gives an empty document, whose
// lookups return null elements and empty attributes, so a bad page shows up as a failed comparison
// further on.
QDomDocument parse(const QByteArray& data)
{
    QDomDocument doc;
    doc.setContent(data);  // no namespace processing: names stay as written
    return doc;
}

// The first element with this tag in document order. at(0) on an empty list gives a null node, so
// the result is a null element whose attribute() returns an empty string.
QDomElement firstByTag(const QDomDocument& doc, const QString& tag)
{
    return doc.elementsByTagName(tag).at(0).toElement();
}

// "a, b[c, d]": each list item's link text, its nested list in brackets.
QString nesting(const QDomElement& ol)
{
    QStringList parts;
    // Only direct li children of this ol are visited, so each level of the contents is handled by
    // its own recursive call.
    for (QDomElement li = ol.firstChildElement(QStringLiteral("li")); !li.isNull();
         li = li.nextSiblingElement(QStringLiteral("li"))) {
        // An li without an a child contributes empty text but still takes its place in the list.
        QString text = li.firstChildElement(QStringLiteral("a")).text().trimmed();
        const QDomElement sub = li.firstChildElement(QStringLiteral("ol"));
        // Example: an ol whose first li "Records" holds an ol of "Table" and "Picture", followed
        // by an li "Afterword", gives "Records[Table, Picture], Afterword".
        if (!sub.isNull())
            text += QLatin1Char('[') + nesting(sub) + QLatin1Char(']');
        parts << text;
    }
    return parts.join(QStringLiteral(", "));
}

// Returns the first nav whose epub:type attribute equals the type exactly, so a nav carrying
// several space-separated types does not match. Because parse() does no namespace processing, the
// attribute is looked up by its literal qualified name. A null element means there is no such nav,
// and book() relies on that to test for a page list.
QDomElement navOfType(const QDomDocument& doc, const QString& type)
{
    const QDomNodeList navs = doc.elementsByTagName(QStringLiteral("nav"));
    for (int i = 0; i < navs.size(); i++) {
        const QDomElement nav = navs.at(i).toElement();
        if (nav.attribute(QStringLiteral("epub:type")) == type)
            return nav;
    }
    return QDomElement();
}

void writePicture(const QString& path, const QSize& size, const QColor& colour)
{
    // QImage::save picks the format from the file suffix, so cover.png becomes PNG and cover.jpg
    // becomes JPEG. The border and diagonal keep the picture from being a flat fill.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawRect(image.rect().adjusted(10, 10, -10, -10));
    painter.drawLine(0, 0, size.width(), size.height());
    painter.end();
    // On failure this records a test failure and returns from this helper only.
    QVERIFY2(image.save(path), qPrintable(path));
}

void writePdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    // A5 at 72 dpi is about 420 by 595 units, so the frame from (20, 20) to (400, 570) stays
    // inside the page.
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; i++) {
        // newPage runs before every page except the first, so the file has exactly pages pages.
        if (i > 0)
            writer.newPage();
        painter.setPen(QPen(Qt::darkBlue, 4));
        painter.drawRect(20, 20, 380, 550);
        painter.drawText(60, 100, QStringLiteral("Leaflet page %1").arg(i + 1));
    }
    painter.end();
    QVERIFY(QFileInfo(path).size() > 0);
}

}

// Data-driven test slots share one folder that initTestCase fills. tmp owns that directory and, by
// QTemporaryDir's default, removes it with everything in it when the object is destroyed.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Each *_data slot supplies the rows that the slot of the same name reads with QFETCH.
    void book_data();
    void book();
    void shippedBookTexts();
    void golden_data();
    void golden();

private:
    QString expand(const QString& text) const;

    QTemporaryDir tmp;
    QString folder;  // the manuscripts, pictures and project file of every book
    QString out;     // the books
};

// Qt runs this once before the other slots. If it fails, none of the test slots run.
void TestEndToEnd::initTestCase()
{
    QVERIFY(tmp.isValid());
    QVERIFY(QFile::exists(TestSupport::cliPath()));
    QVERIFY2(QFile::exists(TestSupport::epubcheckJar()), "epubcheck is not installed");
    // out lies inside folder, so expand("@out/x") and expand("@") give paths in the same tree.
    folder = tmp.path() + QStringLiteral("/book");
    out = folder + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));

    const QString data = TestSupport::dataDir() + QStringLiteral("/tst_endtoend");
    // Every file of the data folder is copied flat. Chapter texts, chapter3.md and the book.tavu
    // project file that the rows name with '@' and no sub-folder come from here. Only chapter4.md
    // and the pictures and PDF are made in this method.
    for (const QString& name : QDir(data).entryList(QDir::Files))
        QVERIFY(QFile::copy(data + QLatin1Char('/') + name, folder + QLatin1Char('/') + name));

    // The sizes are read back by the rows. Photo.jpg at 300x400 becomes the viewport "width=300,
    // height=400" in row c. Cover.jpg at 600x800 becomes row d's original-resolution "600x800" and
    // the size of its blank and PDF pages.
    writePicture(folder + QStringLiteral("/cover.png"), QSize(600, 800), QColor(30, 40, 90));
    writePicture(folder + QStringLiteral("/cover.jpg"), QSize(600, 800), QColor(90, 40, 30));
    writePicture(folder + QStringLiteral("/picture.png"), QSize(400, 300), QColor(40, 120, 60));
    writePicture(folder + QStringLiteral("/photo.jpg"), QSize(300, 400), QColor(120, 100, 40));
    // Two pages, so in row c the leaflet fills p-0003 and p-0004 with image-0002 and image-0003.
    writePdf(folder + QStringLiteral("/leaflet.pdf"), 2);

    QProcess assets;
    // The script is given the sample folder to fill. QFile::copy creates no folders, so the two
    // copies below need the folder the script leaves behind. Both the script and the copies must
    // succeed.
    assets.start(QStringLiteral("python3"), {TestSupport::sourceDir() + QStringLiteral("/examples/sample/make_assets.py"),
                                             folder + QStringLiteral("/sample")});
    QVERIFY(assets.waitForFinished(60000));
    QCOMPARE(assets.exitCode(), 0);
    QVERIFY(QFile::copy(TestSupport::sourceDir() + QStringLiteral("/examples/sample/chapter1.txt"),
                        folder + QStringLiteral("/sample/chapter1.txt")));
    QVERIFY(QFile::copy(TestSupport::sourceDir() + QStringLiteral("/examples/sample/chapter2.md"),
                        folder + QStringLiteral("/sample/chapter2.md")));

    // A heading with ruby, and a noncharacter that XML cannot hold.
    QFile chapter(folder + QStringLiteral("/chapter4.md"));
    QVERIFY(chapter.open(QIODevice::WriteOnly));
    // Written as UTF-8. Row a expects this body line back as "雨の音。", without the U+FFFF.
    chapter.write(QStringLiteral("# |東京《とうきょう》の{漢字|かん|じ}\n\n雨の音\uFFFF。\n").toUtf8());
    chapter.close();
}

// "@name" stands for a file of the book's folder, "@out/name" for a book.
QString TestEndToEnd::expand(const QString& text) const
{
    // Every '@' is replaced, not just a leading one. "@cover.png" becomes <tmp>/book/cover.png and
    // "@out/a.epub" becomes <tmp>/book/out/a.epub.
    QString s = text;
    s.replace(QStringLiteral("@out/"), out + QLatin1Char('/'));
    s.replace(QLatin1Char('@'), folder + QLatin1Char('/'));
    return s;
}

void TestEndToEnd::book_data()
{
    // args: the command line, without --output when the project file names the book.
    // book: where the book lands. spine: each page's id with its rendition properties
    // in brackets. nav: the contents nesting. writing: the class of text pages'
    // html element. contains: entry|text pairs that must appear in the book.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("book");
    // direction is the spine's page-progression-direction attribute. prepaginated states whether
    // the package carries a rendition:layout meta, which must then read pre-paginated.
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("prepaginated");
    QTest::addColumn<QString>("spine");
    QTest::addColumn<QString>("nav");
    QTest::addColumn<QString>("writing");
    QTest::addColumn<QStringList>("contains");

    // Shared metadata options, put in front of each row's own arguments.
    const QStringList ja = {"--title", "雨の記録", "--creator1", "タヴ見本", "--publisher", "Tavu", "--language", "ja"};
    const QStringList en = {"--title", "Rain", "--creator1", "Author", "--publisher", "Press", "--language", "en"};

    // A Japanese book gets Japanese texts of its own (contents, navigation,
    // cover, package comments); contents entries leave ruby out.
    QTest::newRow("vertical right-to-left text with cover and contents page")
            << (ja + QStringList{"--char-direction", "vertical", "--cover", "@cover.png", "--output", "@out/a.epub",
                                 "TOC", "@chapter1.txt", "@chapter4.md"})
            << "@out/a.epub" << "rtl" << false
            << "p-cover[rendition:layout-pre-paginated rendition:spread-none] p-0001 p-0002 p-0003 p-0005"
            << "表紙, 目次, 第一章　雨の街[手紙], 第二章　晴れ間, 東京の漢字" << "vrtl"
            << QStringList{
                   "item/navigation-documents.xhtml|<h1>ナビゲーション</h1>",
                   "item/xhtml/p-0001.xhtml|>目次</h1>",
                   "item/standard.opf|<!--作品名-->",
                   "item/standard.opf|<!--著者名-->",
                   "item/xhtml/p-0001.xhtml|<a href=\"p-0005.xhtml#TOC00000004\">東京の漢字</a>",
                   "item/xhtml/p-0005.xhtml|id=\"TOC00000004\"><ruby>東京<rt>とうきょう</rt></ruby>の"
                   "<ruby>漢<rt>かん</rt>字<rt>じ</rt></ruby>",
                   "item/xhtml/p-0005.xhtml|雨の音。",
                   "item/style/book-style.css|body.p-text img {\n  max-width: 100%;\n  max-height: 100vh;\n}",
                   "item/style/book-style.css|html.vrtl body.p-text img {\n  max-width: 100vw;\n  max-height: 100%;\n}",
                   "item/standard.opf|<meta content=\"cover\" name=\"cover\"/>",
                   "item/standard.opf|properties=\"cover-image\"",
                   "item/xhtml/p-cover.xhtml|epub:type=\"cover\"",
                   "item/xhtml/p-0001.xhtml|<body class=\"p-toc\">",
                   "item/xhtml/p-0001.xhtml|<a href=\"p-0002.xhtml#TOC00000001\">第一章　雨の街</a>",
                   "item/xhtml/p-0001.xhtml|<a href=\"p-0003.xhtml#TOC00000003\">第二章　晴れ間</a>",
                   "item/xhtml/p-0002.xhtml|<ruby>東京<rt>とうきょう</rt></ruby>",
                   "item/xhtml/p-0002.xhtml|<span class=\"tcy\">12</span>",
                   "item/xhtml/p-0002.xhtml|<span class=\"em-dot\">心に決めた</span>",
                   "item/xhtml/p-0002.xhtml|「<span class=\"em-dot\">今日</span>こそ」",
               };

    // With --enable-hyperlink, chapter3's page expects three kinds of link: a link to a whole
    // page, a link to a heading anchor on another page, and an in-page anchor. All of them are
    // rewritten to the book's page names.
    QTest::newRow("horizontal left-to-right Markdown linking between documents, no cover, no contents page")
            << (en + QStringList{"--page-direction", "left", "--enable-hyperlink", "--output", "@out/b.epub",
                                 "@chapter2.md", "@chapter3.md"})
            << "@out/b.epub" << "ltr" << false << "p-0001 p-0003" << "Records[Table, Picture], Afterword"
            << "hltr"
            << QStringList{
                   "item/navigation-documents.xhtml|<h1>Navigation</h1>",
                   "item/standard.opf|<!--title-->",
                   "item/xhtml/p-0001.xhtml|<a href=\"https://example.com/tavu\">note on the web</a>",
                   "item/xhtml/p-0001.xhtml|<th>Day</th>",
                   "item/xhtml/p-0001.xhtml|src=\"../image/image-0001.png\"",
                   "item/image/image-0001.png|",
                   "item/xhtml/p-0003.xhtml|<a href=\"p-0001.xhtml\">records</a>",
                   "item/xhtml/p-0003.xhtml|<a href=\"p-0001.xhtml#TOC00000002\">their table</a>",
                   "item/xhtml/p-0003.xhtml|<a href=\"#TOC00000004\">up</a>",
               };

    // Under fix a Markdown picture goes on a page of its own, as a text or Word picture does.
    QTest::newRow("Markdown picture on a page of its own under fix, documents linked")
            << (en + QStringList{"--page-direction", "left", "--image-handling", "fix", "--enable-hyperlink",
                                 "--output", "@out/f.epub", "@chapter2.md", "@chapter3.md"})
            << "@out/f.epub" << "ltr" << false
            << "p-0001 p-0002[rendition:layout-pre-paginated rendition:page-spread-center] p-0003 p-0005"
            << "Records[Table, Picture], Afterword" << "hltr"
            << QStringList{
                   "item/xhtml/p-0001.xhtml|<h2 class=\"naka-midashi font-120per gfont\" id=\"TOC00000003\">Picture</h2>",
                   "item/xhtml/p-0002.xhtml|<title>The station</title>",
                   "item/xhtml/p-0002.xhtml|xlink:href=\"../image/image-0001.png\"",
                   "item/xhtml/p-0005.xhtml|<a href=\"p-0001.xhtml#TOC00000002\">their table</a>",
               };

    // Pages take the argument order. The photo is p-0001, BLANK is p-0002, the two PDF pages are
    // p-0003 and p-0004, and chapter1 takes p-0005 and p-0006. With no cover and no TOC argument,
    // the contents holds only the chapters, and text pages stay hltr.
    QTest::newRow("horizontal text in a right-to-left reflowable book with pictures, blank page and PDF")
            << (ja + QStringList{"--char-direction", "horizontal", "--output", "@out/c.epub", "@photo.jpg",
                                 "BLANK", "@leaflet.pdf", "@chapter1.txt"})
            << "@out/c.epub" << "rtl" << false
            << "p-0001[rendition:layout-pre-paginated] p-0002 p-0003[rendition:layout-pre-paginated] "
               "p-0004[rendition:layout-pre-paginated] p-0005 p-0006"
            << "第一章　雨の街[手紙], 第二章　晴れ間" << "hltr"
            << QStringList{
                   "item/xhtml/p-0001.xhtml|<meta content=\"width=300, height=400\" name=\"viewport\"/>",
                   "item/xhtml/p-0001.xhtml|xlink:href=\"../image/image-0001.jpg\"",
                   "item/xhtml/p-0002.xhtml|<body class=\"p-text\">",
                   "item/xhtml/p-0003.xhtml|xlink:href=\"../image/image-0002.jpg\"",
                   "item/xhtml/p-0004.xhtml|xlink:href=\"../image/image-0003.jpg\"",
               };

    // Right-to-left spreads start on the right and alternate through p-0005, while the cover has
    // spread-none. There is no text page, so the empty writing column is never compared.
    QTest::newRow("pre-paginated right-to-left picture book with cover, spreads, blank page and PDF")
            << (ja + QStringList{"--book-layout", "prepaginated", "--cover", "@cover.jpg", "--output", "@out/d.epub",
                                 "@picture.png", "@photo.jpg", "BLANK", "@leaflet.pdf"})
            << "@out/d.epub" << "rtl" << true
            << "p-cover[rendition:spread-none] p-0001[page-spread-right] p-0002[page-spread-left] "
               "p-0003[page-spread-right] p-0004[page-spread-left] p-0005[page-spread-right]"
            << "表紙" << ""
            << QStringList{
                   "item/standard.opf|<meta property=\"rendition:layout\">pre-paginated</meta>",
                   "item/standard.opf|<meta content=\"horizontal-rl\" name=\"primary-writing-mode\"/>",
                   "item/standard.opf|<meta content=\"600x800\" name=\"original-resolution\"/>",
                   "item/standard.opf|<meta property=\"rendition:spread\">landscape</meta>",
                   "item/image/cover.jpg|",
                   // The blank page and the PDF pages take the cover's size.
                   "item/xhtml/p-0003.xhtml|<meta content=\"width=600, height=800\" name=\"viewport\"/>",
                   "item/xhtml/p-0004.xhtml|<meta content=\"width=600, height=800\" name=\"viewport\"/>",
               };

    // In a pre-paginated book, text pages carry rendition:layout-reflowable and the reflowable
    // style sheet. The picture page is centred and uses the pre-paginated sheet, and --deny-spread
    // sets rendition:spread to none.
    QTest::newRow("pre-paginated left-to-right book with vertical text pages and no spreads")
            << (ja + QStringList{"--book-layout", "prepaginated", "--page-direction", "left", "--char-direction",
                                 "vertical", "--deny-spread", "--output", "@out/e.epub", "@chapter1.txt",
                                 "@picture.png"})
            << "@out/e.epub" << "ltr" << true
            << "p-0001[rendition:layout-reflowable] p-0002[rendition:layout-reflowable] "
               "p-0004[rendition:page-spread-center]"
            << "第一章　雨の街[手紙], 第二章　晴れ間" << "vrtl"
            << QStringList{
                   "item/standard.opf|<meta property=\"rendition:spread\">none</meta>",
                   "item/xhtml/p-0001.xhtml|<link href=\"../style/book-style.css\"",
                   "item/xhtml/p-0004.xhtml|<link href=\"../style/book-style-prepaginated.css\"",
               };

    // The project file names the book itself, so there is no --output. This is the only row whose
    // expectations mention pagenum_, so only it expects a page-list nav.
    QTest::newRow("project file with image map, page labels and image handling")
            << QStringList{"--tavu-file", "@book.tavu"} << "@out/project-book.epub" << "rtl" << true
            << "p-cover[rendition:spread-none] p-0001[rendition:layout-reflowable page-spread-right] "
               "p-0002[page-spread-left] p-0003[rendition:page-spread-center] p-0004[page-spread-left] "
               "p-0005[page-spread-right] p-0006[page-spread-left]"
            << "表紙, 目次, 口絵" << ""
            << QStringList{
                   "item/standard.opf|<dc:title id=\"title\">雨の画集</dc:title>",
                   "item/standard.opf|<meta property=\"file-as\" refines=\"#title\">あめのがしゅう</meta>",
                   "item/standard.opf|<meta content=\"vertical-rl\" name=\"primary-writing-mode\"/>",
                   "item/standard.opf|urn:uuid:0b5a3c1e-52a8-4d5c-9d5e-6f1d2c3b4a59",
                   "item/xhtml/p-0001.xhtml|<a href=\"p-0002.xhtml\">口絵</a>",
                   "item/xhtml/p-0002.xhtml|<a xlink:href=\"p-0003.xhtml\" xlink:title=\"p-0003\">",
                   "item/xhtml/p-0002.xhtml|<rect fill-opacity=\"0.0\" height=\"50\" width=\"100\" x=\"10\" y=\"20\"/>",
                   "item/xhtml/p-0004.xhtml|id=\"pagenum_0\"",
                   "item/xhtml/p-0004.xhtml|epub:type=\"pagebreak\"",
                   "item/xhtml/p-0005.xhtml|id=\"pagenum_1\"",
                   "item/navigation-documents.xhtml|<a href=\"xhtml/p-0004.xhtml#pagenum_0\">i</a>",
                   "item/navigation-documents.xhtml|<a href=\"xhtml/p-0005.xhtml#pagenum_1\">ii</a>",
               };
}

void TestEndToEnd::book()
{
    QFETCH(QStringList, args);
    QFETCH(QString, book);
    QFETCH(QString, direction);
    QFETCH(bool, prepaginated);
    QFETCH(QString, spine);
    QFETCH(QString, nav);
    QFETCH(QString, writing);
    QFETCH(QStringList, contains);

    for (QString& arg : args)
        arg = expand(arg);
    book = expand(book);
    // Removing any earlier book first means the existence check below proves this run wrote it.
    QFile::remove(book);

    const TestSupport::ProcessResult r = TestSupport::runCli(args);
    QVERIFY(r.started);
    // On failure the message is the tool's standard error output.
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(QFile::exists(book), qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const Container c = readContainer(book);
    QVERIFY(c.opened);
    const QStringList names = c.names();

    // "mimetype" first and stored, so readers can sniff the type; folder
    // entries stored; pictures (already compressed) stored unless deflate
    // made them smaller; everything else deflated.
    QVERIFY(!c.entries.isEmpty());
    // The mimetype entry must come first, be stored, and hold exactly the media type with no line
    // end.
    QCOMPARE(c.entries.first().name, QStringLiteral("mimetype"));
    QCOMPARE(c.entries.first().method, quint16(0));
    QCOMPARE(c.files.value(QStringLiteral("mimetype")), QByteArray("application/epub+zip"));
    for (const Entry& e : c.entries) {
        if (e.name == QLatin1String("mimetype"))
            continue;
        // Static, so the pattern is compiled once for all rows.
        static const QRegularExpression compressed(QStringLiteral("\\.(jpe?g|png|gif)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
        if (compressed.match(e.name).hasMatch()) {
            // A stored picture must have equal sizes. A deflated one must have shrunk. Example:
            // 10000 bytes stored as 10000 passes, deflated to 9800 passes, deflated to 10050
            // fails.
            QVERIFY2(e.method == 0 ? e.compressed == e.size : e.method == 8 && e.compressed < e.size,
                     qPrintable(e.name));
            continue;
        }
        // Folder entries must be stored (method 0) and every other entry deflated (method 8).
        const quint16 method = e.name.endsWith(QLatin1Char('/')) ? 0 : 8;
        QVERIFY2(e.method == method, qPrintable(e.name));
    }
    QStringList order;
    // Rebuilds the order from the names alone and requires the archive to match it exactly.
    expectedOrder(names, QString(), order);
    QCOMPARE(names, order);
    for (const QString& name : names) {
        // No empty folder and no scratch file of the run.
        if (name.endsWith(QLatin1Char('/')))
            QVERIFY2(names.indexOf(name) + 1 < names.size() && names.at(names.indexOf(name) + 1).startsWith(name),
                     qPrintable(name));
        // At the top level there may be only mimetype, item/ and META-INF/.
        QVERIFY2(name == QLatin1String("mimetype") || name.startsWith(QLatin1String("item/"))
                         || name.startsWith(QLatin1String("META-INF/")),
                 qPrintable(name));
        QVERIFY2(!name.endsWith(QLatin1String("temp.xml")), qPrintable(name));
    }
    // Every XML file the run writes has CRLF line ends.
    for (auto it = c.files.constBegin(); it != c.files.constEnd(); ++it) {
        if (!it.key().endsWith(QLatin1String(".xhtml")) && !it.key().endsWith(QLatin1String(".opf")))
            continue;
        // Each LF must belong to a CRLF. Example: "a\r\nb\n" has two LFs but only one CRLF, so it
        // fails.
        QVERIFY2(it.value().count('\n') == it.value().count("\r\n"), qPrintable(it.key()));
    }

    // Spine: direction, page order and properties.
    const QDomDocument opf = parse(c.files.value(QStringLiteral("item/standard.opf")));
    const QDomElement spineElement = firstByTag(opf, QStringLiteral("spine"));
    QCOMPARE(spineElement.attribute(QStringLiteral("page-progression-direction")), direction);
    // Maps manifest ids to hrefs. Every href must also exist as item/<href> in the container.
    QHash<QString, QString> hrefs;
    const QDomNodeList items = opf.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.size(); i++) {
        const QDomElement item = items.at(i).toElement();
        hrefs.insert(item.attribute(QStringLiteral("id")), item.attribute(QStringLiteral("href")));
        QVERIFY2(c.files.contains(QStringLiteral("item/") + item.attribute(QStringLiteral("href"))),
                 qPrintable(item.attribute(QStringLiteral("href"))));
    }
    QStringList refs;
    QStringList pages;
    for (QDomElement ref = spineElement.firstChildElement(QStringLiteral("itemref")); !ref.isNull();
         ref = ref.nextSiblingElement(QStringLiteral("itemref"))) {
        const QString id = ref.attribute(QStringLiteral("idref"));
        const QString properties = ref.attribute(QStringLiteral("properties"));
        // Example: idref p-cover with properties "rendition:spread-none" gives
        // "p-cover[rendition:spread-none]". A ref without properties gives just its id.
        refs << (properties.isEmpty() ? id : QStringLiteral("%1[%2]").arg(id, properties));
        // An idref missing from the manifest gives plain "item/", which then fails the contains
        // check in the page loop.
        pages << QStringLiteral("item/") + hrefs.value(id);
    }
    QCOMPARE(refs.join(QLatin1Char(' ')), spine);

    bool layoutMeta = false;
    const QDomNodeList metas = opf.elementsByTagName(QStringLiteral("meta"));
    for (int i = 0; i < metas.size(); i++) {
        const QDomElement meta = metas.at(i).toElement();
        if (meta.attribute(QStringLiteral("property")) == QLatin1String("rendition:layout")) {
            layoutMeta = true;
            QCOMPARE(meta.text(), QStringLiteral("pre-paginated"));
        }
    }
    // A rendition:layout meta must be present exactly when the row says the book is pre-paginated.
    QCOMPARE(layoutMeta, prepaginated);

    // Every page of the spine: picture pages are fixed-layout and horizontal,
    // text pages carry the book's writing direction.
    for (const QString& page : pages) {
        QVERIFY2(c.files.contains(page), qPrintable(page));
        const QDomDocument doc = parse(c.files.value(page));
        const QDomElement html = doc.documentElement();
        const QString bodyClass = firstByTag(doc, QStringLiteral("body")).attribute(QStringLiteral("class"));
        // Picture and cover pages are always hltr, need a viewport meta, and must point at a
        // picture that is in the container.
        if (bodyClass == QLatin1String("p-image") || bodyClass == QLatin1String("p-cover")) {
            QCOMPARE(html.attribute(QStringLiteral("class")), QStringLiteral("hltr"));
            bool viewport = false;
            const QDomNodeList pageMetas = doc.elementsByTagName(QStringLiteral("meta"));
            for (int i = 0; i < pageMetas.size(); i++)
                viewport |= pageMetas.at(i).toElement().attribute(QStringLiteral("name")) == QLatin1String("viewport");
            QVERIFY2(viewport, qPrintable(page));
            // With no namespace processing, xlink:href is read by its literal name.
            const QString picture = firstByTag(doc, QStringLiteral("image")).attribute(QStringLiteral("xlink:href"));
            QVERIFY2(picture.startsWith(QLatin1String("../image/")), qPrintable(page));
            // mid(3) drops "../", so "../image/image-0001.jpg" is looked up as
            // item/image/image-0001.jpg.
            QVERIFY2(c.files.contains(QStringLiteral("item/") + picture.mid(3)), qPrintable(picture));
        } else {
            // Any other page must be a text page or the contents page.
            QVERIFY2(bodyClass == QLatin1String("p-text") || bodyClass == QLatin1String("p-toc"),
                     qPrintable(page + QLatin1Char(' ') + bodyClass));
            // A reflowable blank page is an empty text page written horizontally.
            const bool empty = firstByTag(doc, QStringLiteral("div")).firstChildElement().isNull();
            if (!empty)
                QVERIFY2(html.attribute(QStringLiteral("class")) == writing, qPrintable(page));
        }
    }

    // Navigation: the nesting of the contents, and the page list only when labelled.
    const QDomDocument navigation = parse(c.files.value(QStringLiteral("item/navigation-documents.xhtml")));
    const QDomElement toc = navOfType(navigation, QStringLiteral("toc"));
    QVERIFY(!toc.isNull());
    // Only the toc nav's first top-level ol is compared.
    QCOMPARE(nesting(toc.firstChildElement(QStringLiteral("ol"))), nav);
    // The page list is expected exactly when some expectation mentions pagenum_.
    const bool labelled = contains.join(QLatin1Char('\n')).contains(QLatin1String("pagenum_"));
    QCOMPARE(!navOfType(navigation, QStringLiteral("page-list")).isNull(), labelled);

    for (const QString& expectation : contains) {
        // Split at the first '|'. The text keeps any later '|' characters. An empty text, as in
        // "item/image/image-0001.png|", checks only that the entry exists, because every string
        // contains "".
        const QString entry = expectation.section(QLatin1Char('|'), 0, 0);
        const QString text = expectation.section(QLatin1Char('|'), 1);
        QVERIFY2(c.files.contains(entry), qPrintable(entry));
        QVERIFY2(QString::fromUtf8(c.files.value(entry)).contains(text), qPrintable(expectation));
    }
}

// The Japanese texts that go into books ship beside the programs, and only
// they: the program's own messages are not in that file.
void TestEndToEnd::shippedBookTexts()
{
    QTranslator translator;
    // Loads qt_ja from the translations folder beside the binaries. load() returns false if the
    // file is not found there.
    QVERIFY(translator.load(QStringLiteral("qt_ja"), TestSupport::binDir() + QStringLiteral("/translations")));
    QCOMPARE(translator.translate("BookText", "Contents"), QStringLiteral("目次"));
    QCOMPARE(translator.translate("BookText", "Cover"), QStringLiteral("表紙"));
    QCOMPARE(translator.translate("BookText", "Note"), QString(QChar(0x8A3B)));
    QCOMPARE(translator.translate("BookText", "Navigation"), QStringLiteral("ナビゲーション"));
    QCOMPARE(translator.translate("BookText", "title"), QStringLiteral("作品名"));
    // translate() returns an empty string when a context has no translation for the text. Contents
    // and Cover are listed again here to show that the BookText translations do not reach this
    // context.
    for (const char* message : {"Complete", "Making the contents page...", "Cover : yes", "Contents", "Cover"})
        QVERIFY2(translator.translate("EpubMakerThread", message).isEmpty(), message);
}

// Whole books compared with the books kept beside the test, entry by entry:
// a change that was meant to leave the output alone shows here. Only the
// book's identifier and its modification time differ from run to run, and
// the version in the generator's name from release to release.
// TAVU_GOLDEN_UPDATE=1 writes the kept books anew after a change that is
// meant to alter them; review the difference before committing it.
void TestEndToEnd::golden_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");

    // The same metadata as book_data's, plus kana readings of the title and creator.
    const QStringList ja = {"--title", "雨の記録", "--title-kana", "あめのきろく", "--creator1", "タヴ見本",
                            "--creator1-kana", "たゔみほん", "--publisher", "Tavu", "--language", "ja"};
    QTest::newRow("sample book as the README makes it")
            << "sample"
            << (ja + QStringList{"--page-direction", "right", "--char-direction", "vertical", "--enable-hyperlink",
                                 "--cover", "@sample/cover.png", "TOC", "@sample/chapter1.txt", "@sample/chapter2.md",
                                 "@sample/chapter3.docx", "BLANK", "@sample/leaflet.pdf"});
    QTest::newRow("project file with picture map, page numbers and headings")
            << "project" << QStringList{"--tavu-file", "@book.tavu"};
    QTest::newRow("horizontal English text and Markdown, notes for each file")
            << "horizontal"
            << QStringList{"--title", "Rain", "--creator1", "Author", "--publisher", "Press", "--language", "en",
                           "--page-direction", "left", "--char-direction", "horizontal", "--footnotes-for-each-file",
                           "--space2enspace", "--enable-hyperlink", "@chapter1.txt", "@chapter2.md", "@chapter3.md"};
    QTest::newRow("fixed layout of pictures and PDF pages")
            << "fixed"
            << (ja + QStringList{"--book-layout", "prepaginated", "--writing-mode", "horizontal-rl", "--deny-spread",
                                 "--pdf-image-size", "0", "--cover", "@cover.jpg", "@picture.png", "@photo.jpg",
                                 "@leaflet.pdf"});
}

void TestEndToEnd::golden()
{
    QFETCH(QString, name);
    QFETCH(QStringList, args);

    // Each row writes golden-<name>.epub, so rows do not overwrite one another.
    const QString book = out + QStringLiteral("/golden-") + name + QStringLiteral(".epub");
    QFile::remove(book);
    for (QString& arg : args)
        arg = expand(arg);
    // A project-file row writes the book its project names, so that file is removed instead.
    if (!args.contains(QStringLiteral("--tavu-file")))
        args << QStringLiteral("--output") << book;
    else
        QFile::remove(out + QStringLiteral("/project-book.epub"));
    const TestSupport::ProcessResult r = TestSupport::runCli(args);
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The project names its own book.
    const QString made = args.contains(QStringLiteral("--tavu-file")) ? out + QStringLiteral("/project-book.epub") : book;
    TAVU_VERIFY_EPUBCHECK(made);

    const Container c = readContainer(made);
    QVERIFY(c.opened);
    // Only a value of exactly 36 hex digits and dashes directly between these tags is replaced.
    // The two groups keep the tags, so the value becomes <dc:identifier
    // id="unique-id">IDENTIFIER</dc:identifier>.
    static const QRegularExpression identifier(
            QStringLiteral("(<dc:identifier id=\"unique-id\">)[0-9a-fA-F-]{36}(</dc:identifier>)"));
    // Any text up to the next '<' counts as the modification time.
    static const QRegularExpression modified(QStringLiteral("(<meta property=\"dcterms:modified\">)[^<]*(</meta>)"));
    // Names ending in one of these suffixes, or in mimetype, are treated as text.
    static const QRegularExpression textName(QStringLiteral("(\\.(xhtml|opf|css|xml|ncx)|mimetype)$"));

    // The manifest: every entry in order with its size and digest; text
    // entries are kept whole as well, so a difference reads as text.
    QString manifest;
    QHash<QString, QByteArray> texts;
    for (const Entry& e : c.entries) {
        QByteArray bytes = c.files.value(e.name);
        if (textName.match(e.name).hasMatch()) {
            QString text = QString::fromUtf8(bytes);
            text.replace(identifier, QStringLiteral("\\1IDENTIFIER\\2"));
            text.replace(modified, QStringLiteral("\\1MODIFIED\\2"));
            // The literal joins into " <version>\"", so only a version that follows a space and
            // ends at a closing quote is replaced.
            text.replace(QStringLiteral(" " TAVU_VERSION "\""), QStringLiteral(" VERSION\""));
            bytes = text.toUtf8();
            // Style sheets and the container file come from the template.
            if (e.name.endsWith(QLatin1String(".xhtml")) || e.name.endsWith(QLatin1String(".opf")))
                texts.insert(e.name, bytes);
        }
        // Pictures by their size in pixels: a rendered or re-encoded picture's
        // bytes depend on the machine's image libraries.
        const QImage picture = textName.match(e.name).hasMatch() ? QImage() : QImage::fromData(bytes);
        if (!picture.isNull())
            manifest += QStringLiteral("%1\tpicture %2x%3\n").arg(e.name).arg(picture.width()).arg(picture.height());
        else
            manifest += QStringLiteral("%1\t%2\t%3\n")
                                .arg(e.name)
                                .arg(bytes.size())
                                .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    }

    const QString kept = TestSupport::dataDir() + QStringLiteral("/tst_endtoend/golden/") + name;
    // Any non-zero integer in the variable selects rewrite mode. An unset or non-numeric value
    // reads as 0.
    if (qEnvironmentVariableIntValue("TAVU_GOLDEN_UPDATE")) {
        // The kept folder is emptied first, so entries the new book no longer has disappear from
        // it.
        QDir(kept).removeRecursively();
        QVERIFY(QDir().mkpath(kept));
        // Creates parent folders such as book/item/xhtml first. Succeeds only if every byte was
        // written.
        auto write = [](const QString& path, const QByteArray& bytes) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write(kept + QStringLiteral("/entries.txt"), manifest.toUtf8()));
        for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
            QVERIFY(write(kept + QStringLiteral("/book/") + it.key(), it.value()));
        // The row reports as skipped, not passed, so a rewrite never counts as a successful
        // comparison.
        QSKIP("kept book written anew");
    }

    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        QFile f(kept + QStringLiteral("/book/") + it.key());
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("no kept entry %1").arg(it.key())));
        // Split on LF only, so a CR difference between kept and made still counts as a difference.
        // Trimming is used only in the message.
        const QList<QByteArray> want = f.readAll().split('\n');
        const QList<QByteArray> got = it.value().split('\n');
        for (int i = 0; i < qMax(want.size(), got.size()); i++) {
            const QByteArray w = want.value(i);
            // value() past the end of a list gives an empty line, so an extra or missing line
            // shows up as a difference from an empty one.
            const QByteArray g = got.value(i);
            QVERIFY2(w == g, qPrintable(QStringLiteral("%1 line %2\n kept: %3\n made: %4")
                                                .arg(it.key())
                                                .arg(i + 1)
                                                .arg(QString::fromUtf8(w).trimmed(), QString::fromUtf8(g).trimmed())));
        }
    }
    // The whole manifest is compared last, after the line-by-line text comparison. This catches
    // kept entries that the made book lacks, changed entry order, and changed non-text entries.
    QFile f(kept + QStringLiteral("/entries.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(manifest, QString::fromUtf8(f.readAll()));
}

// QTEST_MAIN supplies main() and runs the slots. The moc include is required because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
