/*
 * Exercises the worker's link pass, updateBookmarkLink. Once the anchor, base, source, heading and
 * written tables are filled, it rewrites placeholder and carried links in pages already written.
 * Links it cannot resolve lose their target, mostly becoming spans, and each one is reported as a
 * warning. The Run fixture gives an EpubMakerThread a temporary work folder, writes pages through
 * the worker's own base document and writer, and records the report signal; fillTables seeds the
 * tables the pass reads. Later tests pack the result for epubcheck, check that checkBookReferences
 * names every file a page, style sheet or contents entry lacks, and drive the command-line program
 * on two Markdown manuscripts.
 */
#include <QtTest>

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "document/documentreader.h"
#include "epub/epubmakerthread.h"
#include "job/documentitem.h"
#include "job/imagemapitem.h"
#include "testsupport.h"
#include "workeraccess.h"

using TestSupport::canonical;
using TestSupport::canonicalChildren;

namespace {



// An empty array stands for a file that cannot be opened, so a missing page compares as empty
// rather than failing.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies recursively and stops at the first failure. .gitkeep placeholders are not copied, and
// QFile::copy refuses to overwrite an existing target.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + entry.fileName();
        if (entry.fileName() == QLatin1String(".gitkeep"))
            continue;
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// One conversion run's worth of worker state, without the run driver.
struct Run {
    // Declared before the worker, so the folder is built first and destroyed last, outliving the
    // worker that points to it.
    QTemporaryDir dir;
    EpubMakerThread worker;
    // Each recorded report is a list whose first value is the ReportLevel and second the message
    // text, as warnings() and referencesTheBookLacks read them.
    QSignalSpy reports{&worker, &EpubMakerThread::makeReportMessageOccurred};

    Run()
    {
        // The worker's run state points at this folder: output under it, and the item folder under
        // output, where pages live in "xhtml".
        runOf(worker).work_dir = &dir;
        runOf(worker).output_folder = dir.path() + "/output";
        runOf(worker).item_folder = runOf(worker).output_folder + "/item";
        worker.setLanguage(QStringLiteral("en"));
        worker.setTitle(QStringLiteral("Links"), QString());
        worker.setIdentifier(QString());
        worker.setModified(QString());
    }
    // Clears the worker's pointer before the members are destroyed, so the worker never holds the
    // address of a folder being removed.
    ~Run() { runOf(worker).work_dir = nullptr; }

    bool makeFolders() const
    {
        // All five item subfolders must exist before pages, pictures or the style sheet are
        // written; the first mkpath failure returns false.
        for (const char* folder : {"xhtml", "image", "style", "audio", "video"}) {
            if (!QDir().mkpath(runOf(worker).item_folder + "/" + folder))
                return false;
        }
        return true;
    }

    QString pagePath(const QString& name) const { return runOf(worker).item_folder + "/xhtml/" + name; }

    // A page whose content div holds the given mark-up, names kept as written.
    bool writePage(const QString& name, const QString& content)
    {
        // Builds a horizontal, reflowable page with the worker's makeBaseDocument and fills the
        // div inside its body, as the pass expects pages to be laid out.
        QDomDocument doc(QStringLiteral("html"));
        worker.makeBaseDocument(doc, Document::TextFlowDirection::Horizontal, QStringLiteral("p-text"), false,
                                Document::BookLayout::Reflowable);
        QDomElement div = doc.documentElement().firstChildElement("body").firstChildElement("div");
        QDomDocument part;
        // Wrapping the mark-up in a div lets several top-level nodes parse as one document. With
        // namespace processing off, prefixed names such as epub:type and xlink:href are kept as
        // written, and malformed mark-up makes the write fail.
        if (!part.setContent(QStringLiteral("<div>%1</div>").arg(content), false))
            return false;
        for (QDomNode child = part.documentElement().firstChild(); !child.isNull(); child = child.nextSibling())
            div.appendChild(doc.importNode(child, true));
        // The page is written by the worker's writeFile with an empty DocumentItem, the same
        // writer the closing stages use.
        return worker.writeFile(pagePath(name), DocumentItem(), doc);
    }

    QString content(const QString& name) const
    {
        QDomDocument doc;
        QFile file(pagePath(name));
        // A marker string instead of an empty result, so a failing comparison shows the page could
        // not be read or parsed.
        if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file, false))
            return QStringLiteral("<unreadable page>");
        // Only the div's children are serialised, in canonical form; the expected outputs in
        // linkForms_data are written in that form.
        return canonicalChildren(doc.documentElement().firstChildElement("body").firstChildElement("div"));
    }

    QStringList warnings() const
    {
        QStringList list;
        for (const QList<QVariant>& r : reports) {
            // Normal-level reports are skipped. Every other report becomes "level:text", so in
            // "1:Found invalid link…" the 1 is the level's integer value.
            const auto level = r.at(0).value<Document::ReportLevel>();
            if (level != Document::ReportLevel::Normal)
                list << QStringLiteral("%1:%2").arg(int(level)).arg(r.at(1).toString());
        }
        return list;
    }
};

void fillTables(EpubMakerThread& worker, const QStringList& tables)
{
    for (const QString& entry : tables) {
        const int colon = entry.indexOf(':');
        const int eq = entry.indexOf('=', colon);
        const QString table = entry.left(colon);
        const QString key = entry.mid(colon + 1, eq - colon - 1);
        const QString value = entry.mid(eq + 1);
        if (table == QLatin1String("anchor"))
            runOf(worker).anchor_file_hash.insert(key, value);
        else if (table == QLatin1String("base"))
            runOf(worker).base2xhtml_hash.insert(key, value);
        else if (table == QLatin1String("source"))
            runOf(worker).source_file_hash.insert(key, value);
        else if (table == QLatin1String("heading"))
            runOf(worker).heading_text_hash.insert(key, value);
        else if (table == QLatin1String("written"))
            runOf(worker).link_targets.insert(key, value);
    }
}

// The svg start tag with the svg and xlink namespaces declared, placed before image-map rows so
// their xlink: attributes belong to a declared prefix.
const QString kSvgOpen = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\">");

}

class tst_linkpass : public QObject
{
    Q_OBJECT

private slots:
    // Registers the document types, including ReportLevel, so the spy can store reports and
    // value<Document::ReportLevel>() can read them back.
    void initTestCase() { Document::registerMetaTypes(); }

    void linkForms_data();
    void linkForms();
    void rewrittenPageKeepsItsLayout();
    void unreadablePageIsSkipped();

    void unresolvedLinksPassEpubcheck_data();
    void unresolvedLinksPassEpubcheck();
    void referencesTheBookLacks_data();
    void referencesTheBookLacks();
    void footnoteBookPassesEpubcheck_data();
    void footnoteBookPassesEpubcheck();
    void markdownBookPassesEpubcheck_data();
    void markdownBookPassesEpubcheck();
};

// Every page of the book: p-0001.xhtml (links under test, unless the row names
// another), p-0002.xhtml (an id "x"), p-0005.xhtml and p-note.xhtml.
void tst_linkpass::linkForms_data()
{
    // Each row writes page with input, fills the tables, runs the pass, then compares the page's
    // canonical content, the non-normal reports, and whether the page's bytes changed at all.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("rewritten");

    QTest::newRow("bookmark on another page")
            << "p-0001.xhtml" << "<p><a href=\"XHTML_FILE#bm1\">go</a></p>"
            << QStringList{"anchor:bm1=/xhtml/p-0005.xhtml"} << "<p><a href=\"p-0005.xhtml#bm1\">go</a></p>"
            << QStringList() << true;
    QTest::newRow("bookmark on the same page keeps the file name")
            << "p-0005.xhtml" << "<p><a id=\"bm1\">t</a><a href=\"XHTML_FILE#bm1\">go</a></p>"
            << QStringList{"anchor:bm1=/xhtml/p-0005.xhtml"}
            << "<p><a id=\"bm1\">t</a><a href=\"p-0005.xhtml#bm1\">go</a></p>" << QStringList() << true;
    QTest::newRow("footnote reference to the footnote page")
            << "p-0001.xhtml"
            << "<p><a class=\"noteref\" epub:type=\"noteref\" href=\"XHTML_FILE#n1\" id=\"n1_ref\" "
               "rel=\"footnote\">*01</a></p>"
            << QStringList{"anchor:n1=/xhtml/p-note.xhtml"}
            << "<p><a class=\"noteref\" epub:type=\"noteref\" href=\"p-note.xhtml#n1\" id=\"n1_ref\" "
               "rel=\"footnote\">*01</a></p>"
            << QStringList() << true;
    // With no anchor entry the link becomes a span with the same children, and the warning names
    // the missing fragment.
    QTest::newRow("bookmark nobody recorded becomes text")
            << "p-0001.xhtml" << "<p><a href=\"XHTML_FILE#nowhere\">go</a></p>" << QStringList()
            << "<p><span>go</span></p>" << QStringList{"1:Found invalid link: \"go\" to nowhere (xhtml/p-0001.xhtml)"} << true;
    // For this fragment the warning gives only the link's text, with inner mark-up flattened, so
    // "see <b>chapter 3</b>" is named as "see chapter 3".
    QTest::newRow("bookmark known only by its internal id is named by its text")
            << "p-0001.xhtml" << "<p><a href=\"XHTML_FILE#FUUID00000012\">see <b>chapter 3</b></a></p>"
            << QStringList() << "<p><span>see <b>chapter 3</b></span></p>"
            << QStringList{"1:Found invalid link: \"see chapter 3\" (xhtml/p-0001.xhtml)"} << true;
    // The written table maps the href to the spelling used in the warning, so the text reads
    // "../a/gone.md" rather than the run's absolute path.
    QTest::newRow("carried link is named as the manuscript writes it")
            << "p-0001.xhtml" << "<p><a href=\"/books/a/gone.md\">g</a></p>"
            << QStringList{"written:/books/a/gone.md=../a/gone.md"} << "<p><span>g</span></p>"
            << QStringList{"1:Found invalid link: \"g\" to ../a/gone.md (xhtml/p-0001.xhtml)"} << true;
    // The noteref span keeps its class, epub:type and id but drops href and rel.
    QTest::newRow("footnote reference without its note loses its link attributes")
            << "p-0001.xhtml"
            << "<p><a class=\"noteref\" epub:type=\"noteref\" href=\"XHTML_FILE#n9\" id=\"n9_ref\" "
               "rel=\"footnote\">*01</a></p>"
            << QStringList()
            << "<p><span class=\"noteref\" epub:type=\"noteref\" id=\"n9_ref\">*01</span></p>"
            << QStringList{"1:Found invalid link: \"*01\" to n9 (xhtml/p-0001.xhtml)"} << true;

    // With no heading entry the area's title becomes the target page's name without ".xhtml", here
    // "p-0004".
    QTest::newRow("image-map area to a picture page")
            << "p-0001.xhtml"
            << kSvgOpen + "<a xlink:href=\"XHTML_FILE#/pics/b.png\" xlink:title=\"link\"><rect/></a></svg>"
            << QStringList{"source:/pics/b.png=/xhtml/p-0004.xhtml"}
            << "{svg}<a xlink:href=\"p-0004.xhtml\" xlink:title=\"p-0004\"><rect/></a></svg>"
            << QStringList() << true;
    QTest::newRow("image-map area titled by the row's heading")
            << "p-0001.xhtml"
            << kSvgOpen + "<a xlink:href=\"XHTML_FILE#/pics/b.png\" xlink:title=\"link\"><rect/></a></svg>"
            << QStringList{"source:/pics/b.png=/xhtml/p-0004.xhtml", "heading:/pics/b.png=Map"}
            << "{svg}<a xlink:href=\"p-0004.xhtml\" xlink:title=\"Map\"><rect/></a></svg>" << QStringList() << true;
    // Inside svg the element stays an a and keeps its title; only xlink:href is removed.
    QTest::newRow("image-map area to an unknown picture stays an a inside svg")
            << "p-0001.xhtml"
            << kSvgOpen + "<a xlink:href=\"XHTML_FILE#/pics/none.png\" xlink:title=\"link\"><rect/></a></svg>"
            << QStringList() << "{svg}<a xlink:title=\"link\"><rect/></a></svg>"
            << QStringList{"1:Found invalid link: \"link\" to /pics/none.png (xhtml/p-0001.xhtml)"} << true;

    QTest::newRow("carried link to another manuscript")
            << "p-0001.xhtml" << "<p><a href=\"/books/a/other.md\">o</a></p>"
            << QStringList{"base:/books/a/other.md=p-0009.xhtml"} << "<p><a href=\"p-0009.xhtml\">o</a></p>"
            << QStringList() << true;
    // When the target page is the page being rewritten, only the fragment is kept, giving
    // "#TOC00000003".
    QTest::newRow("carried link to a heading on the same page")
            << "p-0001.xhtml" << "<p><a href=\"/books/a/ch1.md#Intro\">i</a></p>"
            << QStringList{"base:/books/a/ch1.md#Intro=p-0001.xhtml#TOC00000003"}
            << "<p><a href=\"#TOC00000003\">i</a></p>" << QStringList() << true;
    QTest::newRow("carried link to a heading on another page")
            << "p-0001.xhtml" << "<p><a href=\"/books/a/ch2.md#\u7B2C\u4E8C\u7AE0\">i</a></p>"
            << QStringList{"base:/books/a/ch2.md#\u7B2C\u4E8C\u7AE0=p-0002.xhtml#TOC00000004"}
            << "<p><a href=\"p-0002.xhtml#TOC00000004\">i</a></p>" << QStringList() << true;
    QTest::newRow("absolute path no table knows becomes text")
            << "p-0001.xhtml" << "<p><a href=\"/books/a/missing.md\">m</a></p>" << QStringList()
            << "<p><span>m</span></p>"
            << QStringList{"1:Found invalid link: \"m\" to /books/a/missing.md (xhtml/p-0001.xhtml)"} << true;

    // rewritten is false: a page whose links all stay is left byte for byte as written.
    QTest::newRow("relative link to a page of the book stays")
            << "p-0001.xhtml" << "<p><a href=\"p-0002.xhtml#x\">r</a></p>" << QStringList()
            << "<p><a href=\"p-0002.xhtml#x\">r</a></p>" << QStringList() << false;
    QTest::newRow("relative link to a file not in the book becomes text")
            << "p-0001.xhtml" << "<p><a href=\"chapter2.docx\">r</a></p>" << QStringList()
            << "<p><span>r</span></p>" << QStringList{"1:Found invalid link: \"r\" to chapter2.docx (xhtml/p-0001.xhtml)"}
            << true;
    QTest::newRow("relative link out of the book becomes text")
            << "p-0001.xhtml" << "<p><a href=\"../../../../../../etc/hostname\">r</a></p>" << QStringList()
            << "<p><span>r</span></p>"
            << QStringList{"1:Found invalid link: \"r\" to ../../../../../../etc/hostname (xhtml/p-0001.xhtml)"} << true;
    QTest::newRow("fragment naming an id of the page stays")
            << "p-0001.xhtml" << "<p id=\"here\"><a href=\"#here\">h</a></p>" << QStringList()
            << "<p id=\"here\"><a href=\"#here\">h</a></p>" << QStringList() << false;
    // The fragment is matched against the page's ids after percent-decoding, and the href keeps
    // its encoded form.
    QTest::newRow("fragment naming a percent-encoded id of the page stays")
            << "p-0001.xhtml" << "<p id=\"\u7AE0\"><a href=\"#%E7%AB%A0\">h</a></p>" << QStringList()
            << "<p id=\"\u7AE0\"><a href=\"#%E7%AB%A0\">h</a></p>" << QStringList() << false;
    QTest::newRow("fragment naming nothing becomes text")
            << "p-0001.xhtml" << "<p><a href=\"#gone\">h</a></p>" << QStringList() << "<p><span>h</span></p>"
            << QStringList{"1:Found invalid link: \"h\" to #gone (xhtml/p-0001.xhtml)"} << true;

    QTest::newRow("web address stays")
            << "p-0001.xhtml" << "<p><a href=\"https://example.com/a?b=1\">w</a></p>" << QStringList()
            << "<p><a href=\"https://example.com/a?b=1\">w</a></p>" << QStringList() << false;
    QTest::newRow("mail address stays")
            << "p-0001.xhtml" << "<p><a href=\"mailto:a@example.com\">m</a></p>" << QStringList()
            << "<p><a href=\"mailto:a@example.com\">m</a></p>" << QStringList() << false;
    QTest::newRow("script link becomes text")
            << "p-0001.xhtml" << "<p><a href=\"javascript:alert(1)\" target=\"_blank\">s</a></p>" << QStringList()
            << "<p><span>s</span></p>"
            << QStringList{"1:Found invalid link: \"s\" to javascript:alert(1) (xhtml/p-0001.xhtml)"} << true;
    QTest::newRow("local file address becomes text")
            << "p-0001.xhtml" << "<p><a href=\"file:///etc/hostname\">f</a></p>" << QStringList()
            << "<p><span>f</span></p>"
            << QStringList{"1:Found invalid link: \"f\" to file:///etc/hostname (xhtml/p-0001.xhtml)"} << true;
    // Both addresses lack a host, so each gets its own span and warning, in page order.
    QTest::newRow("web address with no host becomes text")
            << "p-0001.xhtml" << "<p><a href=\"http://\">n</a><a href=\"https:\">s</a></p>" << QStringList()
            << "<p><span>n</span><span>s</span></p>"
            << QStringList{"1:Found invalid link: \"n\" to http:// (xhtml/p-0001.xhtml)",
                           "1:Found invalid link: \"s\" to https: (xhtml/p-0001.xhtml)"}
            << true;
    // The warning uses the written-table spelling with a real blank, not the percent-encoded href.
    QTest::newRow("web address with a blank in its host becomes text, named as written")
            << "p-0001.xhtml" << "<p><a href=\"http://exa%20mple.com/\">b</a></p>"
            << QStringList{"written:http://exa%20mple.com/=http://exa mple.com/"} << "<p><span>b</span></p>"
            << QStringList{"1:Found invalid link: \"b\" to http://exa mple.com/ (xhtml/p-0001.xhtml)"} << true;
    QTest::newRow("web address whose host bracket is left open becomes text")
            << "p-0001.xhtml" << "<p><a href=\"http://%5B::1/x\">v</a></p>" << QStringList()
            << "<p><span>v</span></p>"
            << QStringList{"1:Found invalid link: \"v\" to http://%5B::1/x (xhtml/p-0001.xhtml)"} << true;

    // Pages whose links all stay are not parsed; each of these must still be.
    QTest::newRow("script link after a web address becomes text")
            << "p-0001.xhtml" << "<p><a href=\"https://example.com/\">w</a><a href=\"javascript:x()\">s</a></p>"
            << QStringList() << "<p><a href=\"https://example.com/\">w</a><span>s</span></p>"
            << QStringList{"1:Found invalid link: \"s\" to javascript:x() (xhtml/p-0001.xhtml)"} << true;
    // The quoted address sits in a title value, so only parsing the page, not scanning its text,
    // finds that the real href is a script link.
    QTest::newRow("script link behind a title that quotes an address becomes text")
            << "p-0001.xhtml" << "<p><a title='href=\"https://example.com/\"' href='javascript:x()'>s</a></p>"
            << QStringList() << "<p><span title=\"href=&quot;https://example.com/&quot;\">s</span></p>"
            << QStringList{"1:Found invalid link: \"s\" to javascript:x() (xhtml/p-0001.xhtml)"} << true;
    // The placeholder is matched after the parser resolves the character reference, so it is
    // rewritten like the plain spelling.
    QTest::newRow("bookmark spelt with a character reference")
            << "p-0001.xhtml" << "<p><a href=\"XHTML&#95;FILE#bm1\">go</a></p>"
            << QStringList{"anchor:bm1=/xhtml/p-0005.xhtml"} << "<p><a href=\"p-0005.xhtml#bm1\">go</a></p>"
            << QStringList() << true;
    // rewritten is true although the canonical form looks unchanged: the pass wrote the page back,
    // and the white space is gone.
    QTest::newRow("web address holding only white space gets an empty span")
            << "p-0001.xhtml" << "<p><a href=\"https://example.com/\"> </a></p>" << QStringList()
            << "<p><a href=\"https://example.com/\"/></p>" << QStringList() << true;
    // Written back with a start and an end tag, which the parser reads as no child.
    QTest::newRow("empty link gets an empty span")
            << "p-0001.xhtml" << "<p><a href=\"https://example.com/\"/></p>" << QStringList()
            << "<p><a href=\"https://example.com/\"/></p>" << QStringList() << true;
    // A page with no a elements is left untouched, with no report.
    QTest::newRow("page without links is not rewritten")
            << "p-0001.xhtml" << "<p>plain <span class=\"bold\">text</span></p>" << QStringList()
            << "<p>plain <span class=\"bold\">text</span></p>" << QStringList() << false;
}

void tst_linkpass::linkForms()
{
    QFETCH(QString, page);
    QFETCH(QString, input);
    QFETCH(QStringList, tables);
    QFETCH(QString, output);
    QFETCH(QStringList, warnings);
    QFETCH(bool, rewritten);

    // Every page is written, so page names checked by the pass exist. p-0002 gets the id "x" that
    // the relative-link row points to.
    Run run;
    QVERIFY(run.makeFolders());
    for (const char* other : {"p-0001.xhtml", "p-0002.xhtml", "p-0005.xhtml", "p-note.xhtml"}) {
        if (other != page)
            QVERIFY(run.writePage(other, other == QLatin1String("p-0002.xhtml") ? "<p id=\"x\">x</p>" : "<p>o</p>"));
    }
    QVERIFY(run.writePage(page, input));
    // A snapshot of each page's bytes taken before the pass, used for the rewritten flag and to
    // prove the other pages are not touched.
    QMap<QString, QByteArray> before;
    for (const QString& name : QDir(runOf(run.worker).item_folder + "/xhtml").entryList(QDir::Files))
        before.insert(name, readAll(run.pagePath(name)));
    fillTables(run.worker, tables);

    run.worker.updateBookmarkLink();

    // The svg start tag, written canonically.
    QDomDocument svgDoc;
    QVERIFY(svgDoc.setContent(kSvgOpen + "</svg>", false));
    // The canonical form of an empty svg ends in "/>". Chopping those two characters and adding
    // ">" gives the start tag exactly as content() writes it, which replaces the {svg} marker.
    output.replace("{svg}", canonical(svgDoc.documentElement()).chopped(2) + ">");
    QCOMPARE(run.content(page), output);
    QCOMPARE(run.warnings(), warnings);
    // Compares the byte change of the page under test with the row's rewritten flag.
    QCOMPARE(readAll(run.pagePath(page)) != before.value(page), rewritten);
    // The other pages hold no links and stay exactly as written.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (it.key() != page)
            QCOMPARE(readAll(run.pagePath(it.key())), it.value());
    }
}

// Whitespace between elements, prefixes and namespace declarations survive
// the pass: only the links change.
void tst_linkpass::rewrittenPageKeepsItsLayout()
{
    Run run;
    QVERIFY(run.makeFolders());
    // Builds a vertical page by hand, with text around a noteref link, ruby with an rt, and a p
    // holding only br, so white space and nesting can be compared byte for byte.
    QDomDocument doc(QStringLiteral("html"));
    run.worker.makeBaseDocument(doc, Document::TextFlowDirection::Vertical, QStringLiteral("p-text"), false,
                                Document::BookLayout::Reflowable);
    QDomElement div = doc.documentElement().firstChildElement("body").firstChildElement("div");
    QDomElement p = doc.createElement("p");
    p.appendChild(doc.createTextNode("a "));
    QDomElement a = doc.createElement("a");
    a.setAttribute("href", "XHTML_FILE#bm");
    a.setAttribute("epub:type", "noteref");
    a.appendChild(doc.createTextNode("link"));
    p.appendChild(a);
    p.appendChild(doc.createTextNode(" "));
    QDomElement ruby = doc.createElement("ruby");
    ruby.appendChild(doc.createTextNode("\u6F22"));
    QDomElement rt = doc.createElement("rt");
    rt.appendChild(doc.createTextNode("\u304B\u3093"));
    ruby.appendChild(rt);
    p.appendChild(ruby);
    div.appendChild(p);
    QDomElement empty = doc.createElement("p");
    empty.appendChild(doc.createElement("br"));
    div.appendChild(empty);
    const QString path = run.pagePath("p-0001.xhtml");
    QVERIFY(run.worker.writeFile(path, DocumentItem(), doc));
    const QByteArray written = readAll(path);
    // The writer ends lines with CRLF; the byte comparison after the pass shows those line ends
    // are kept.
    QVERIFY(written.contains("\r\n"));

    runOf(run.worker).anchor_file_hash.insert("bm", "/xhtml/p-0003.xhtml");
    run.worker.updateBookmarkLink();

    QByteArray expected = written;
    // The expected file is the written bytes with only the placeholder href replaced, so any other
    // change to the layout fails the test.
    expected.replace("XHTML_FILE#bm", "p-0003.xhtml#bm");
    QCOMPARE(QString::fromUtf8(readAll(path)), QString::fromUtf8(expected));
    QVERIFY(run.warnings().isEmpty());
}

void tst_linkpass::unreadablePageIsSkipped()
{
    Run run;
    QVERIFY(run.makeFolders());
    // The html element is never closed, so the page does not parse; the pass must leave its bytes
    // as they are and report nothing.
    const QByteArray broken = "<html><body><a href=\"XHTML_FILE#x\">x</a></body>";
    QFile file(run.pagePath("p-0001.xhtml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(broken);
    file.close();
    run.worker.updateBookmarkLink();
    QCOMPARE(readAll(run.pagePath("p-0001.xhtml")), broken);
    QVERIFY(run.warnings().isEmpty());
}

void tst_linkpass::unresolvedLinksPassEpubcheck_data()
{
    QTest::addColumn<bool>("picture");      // a fixed-layout picture page with image-map areas
    QTest::addColumn<QString>("content");   // else a text page with these links
    QTest::addColumn<int>("warnings");

    // One warning, for the area whose picture does not exist; the area to the second picture
    // resolves.
    QTest::newRow("image-map areas to a known and an unknown picture") << true << QString() << 1;
    // Seven links, of which only "#top" resolves, give six warnings.
    QTest::newRow("text page with links that lead nowhere")
            << false
            << "<p id=\"top\"><a href=\"/books/a/missing.md\">absolute</a> <a href=\"other.docx\">file</a> "
               "<a href=\"#gone\">fragment</a> <a href=\"javascript:alert(1)\">script</a> "
               "<a href=\"XHTML_FILE#nowhere\" rel=\"footnote\">bookmark</a> <a href=\"#top\">top</a> "
               "<a href=\"http://\">no host</a></p>"
            << 6;
}

// What the pass leaves of links it cannot resolve is still a valid book.
void tst_linkpass::unresolvedLinksPassEpubcheck()
{
    QFETCH(bool, picture);
    QFETCH(QString, content);
    QFETCH(int, warnings);

    Run run;
    QVERIFY(copyTree(TestSupport::sourceDir() + "/template/files", runOf(run.worker).output_folder));
    QVERIFY(run.makeFolders());
    run.worker.setPageProgressionDirection(PageProgressionDirection::LeftToRight);
    if (picture) {
        run.worker.setBookLayout(Document::BookLayout::PrePaginated);
        // Two 300×400 pictures. The first page's map has an area to the second picture and one to
        // a file that was never made.
        QImage image(QSize(300, 400), QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString first = run.dir.path() + "/first.png";
        const QString second = run.dir.path() + "/second.png";
        QVERIFY(image.save(first) && image.save(second));
        DocumentItem row;
        row.path = first;
        row.exist_file = true;
        row.content_type = Document::ContentType::Image;
        row.heading_level = 1;
        row.heading_text = QStringLiteral("First");
        row.image_map << ImageMapItem{QRect(10, 20, 100, 50), second}
                      << ImageMapItem{QRect(10, 120, 100, 50), run.dir.path() + "/none.png"};
        // makeImageOnlyPage returns the page's path below the item folder, which is later read
        // back by appending it to that folder.
        const QString firstPage = run.worker.makeImageOnlyPage(row, QString(), 1);
        row.path = second;
        row.heading_text = QStringLiteral("Second");
        row.image_map.clear();
        run.worker.makeImageOnlyPage(row, QString(), 1);
        // Registers the second picture's heading, so the pass titles the area pointing at it
        // "Second".
        run.worker.saveHeadingTextHash(second, QStringLiteral("Second"));
        run.worker.updateBookmarkLink();
        const QString text = QString::fromUtf8(readAll(runOf(run.worker).item_folder + firstPage));
        QVERIFY2(text.contains("xlink:title=\"Second\""), qPrintable(text));
    } else {
        QVERIFY(run.writePage("p-0001.xhtml", content));
        // A contents entry for the page, so the navigation and package documents list it.
        run.worker.appendTocItem("/xhtml/p-0001.xhtml", "Text", 1, QString(), false);
        run.worker.updateBookmarkLink();
    }
    QCOMPARE(run.warnings().size(), warnings);

    // The closing stages in the order a run uses them, then packing, so epubcheck sees what the
    // pass left.
    run.worker.makeNavigation();
    run.worker.makeStandardOpf();
    run.worker.writeCssFile(runOf(run.worker).item_folder + "/style/style-tavu.css");
    run.worker.cleanFolders(runOf(run.worker).output_folder);
    const QString book = run.dir.path() + "/links.epub";
    QVERIFY(run.worker.compressEpub(book));
    TAVU_VERIFY_EPUBCHECK(book);
}

void tst_linkpass::referencesTheBookLacks_data()
{
    QTest::addColumn<QString>("content");    // of p-0001.xhtml
    QTest::addColumn<QStringList>("setup");  // "file:" or "dangling:" and a path below the item folder, or
                                             // "sheet:" a path below it, "=" and the style sheet's text
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QString>("contents");   // a further contents entry's page, empty for none
    QTest::addColumn<QStringList>("errors");

    // The first argument is the missing file's path below the item folder, or as written when it
    // leaves the book; the second is the page that names it.
    const QString lacks = QStringLiteral("A page refers to a file the book does not hold: %1 (%2)");
    QTest::newRow("picture page whose picture is a link that leads nowhere")
            << kSvgOpen + "<image width=\"10\" height=\"10\" xlink:href=\"../image/image-0001.png\"/></svg>"
            << QStringList{"dangling:image/image-0001.png"} << QStringList() << QString()
            << QStringList{lacks.arg("image/image-0001.png", "xhtml/p-0001.xhtml")};
    QTest::newRow("picture of a text page the book lacks")
            << "<p><img alt=\"\" src=\"../image/gone.png\"/></p>" << QStringList() << QStringList() << QString()
            << QStringList{lacks.arg("image/gone.png", "xhtml/p-0001.xhtml")};
    QTest::newRow("file out of the book is named as the page writes it")
            << "<p><img alt=\"\" src=\"../../../../../../etc/hostname\"/></p>" << QStringList() << QStringList()
            << QString() << QStringList{lacks.arg("../../../../../../etc/hostname", "xhtml/p-0001.xhtml")};
    QTest::newRow("link the pass led to a page never written")
            << "<p><a href=\"XHTML_FILE#bm\">go</a></p>" << QStringList() << QStringList{"anchor:bm=/xhtml/p-0007.xhtml"}
            << QString() << QStringList{lacks.arg("xhtml/p-0007.xhtml", "xhtml/p-0001.xhtml")};
    QTest::newRow("contents entry to a page never written")
            << "<p>text</p>" << QStringList() << QStringList() << "/xhtml/p-0009.xhtml"
            << QStringList{lacks.arg("xhtml/p-0009.xhtml", "navigation-documents.xhtml")};
    // Text that reads like an attribute and a commented-out img are not references, so no error is
    // expected.
    QTest::newRow("words and a comment that look like references are none")
            << "<p>src=\"../image/gone.png\"<!-- <img src=\"../image/gone.png\"/> --></p>" << QStringList()
            << QStringList() << QString() << QStringList();
    const QString sheet_lacks = QStringLiteral("A style sheet refers to a file the book does not hold: %1 (%2)");
    // The @import and the url() are resolved against the sheet's own folder, giving
    // "style/gone.css" and "image/gone.png"; the url inside the CSS comment is ignored.
    QTest::newRow("style sheet naming a picture and a sheet the book lacks")
            << "<p>text</p>"
            << QStringList{"sheet:style/extra.css=@import \"gone.css\";\n/* url(../image/not-really.png) */\n"
                           "p { background: url( '../image/gone.png' ); }\n"}
            << QStringList() << QString()
            << QStringList{sheet_lacks.arg("style/gone.css", "style/extra.css"),
                           sheet_lacks.arg("image/gone.png", "style/extra.css")};
    // A sheet the book holds, data: and https: addresses, and the @namespace url are not reported.
    QTest::newRow("style sheet naming what the book holds, data and the web")
            << "<p>text</p>"
            << QStringList{"file:image/here.png",
                           "sheet:style/extra.css=@import url(book-style.css);\n@namespace url(http://www.w3.org/1999/xhtml);\n"
                           "p { background: url(\"../image/here.png\"); }\nhr { background: url(data:image/png;base64,AAAA); }\n"
                           "div { background: url(https://example.com/a.png); }\n"}
            << QStringList() << QString() << QStringList();
    QTest::newRow("picture the book holds, a web address and a place in the page")
            << "<p id=\"x\"><img alt=\"\" src=\"../image/here.png\"/><a href=\"#x\">x</a>"
               "<a href=\"https://example.com/\">w</a><a href=\"p-0001.xhtml#x\">p</a></p>"
            << QStringList{"file:image/here.png"} << QStringList() << QString() << QStringList();
}

// Before the book is packed, every file its pages, its navigation document
// and its package document name is one of its entries.
void tst_linkpass::referencesTheBookLacks()
{
    QFETCH(QString, content);
    QFETCH(QStringList, setup);
    QFETCH(QStringList, tables);
    QFETCH(QString, contents);
    QFETCH(QStringList, errors);

    Run run;
    QVERIFY(copyTree(TestSupport::sourceDir() + "/template/files", runOf(run.worker).output_folder));
    QVERIFY(run.makeFolders());
    for (const QString& entry : setup) {
        // The file path for "file:" and "dangling:" entries. "sheet:" entries build their path
        // separately, because the part after ':' also holds "=" and the text.
        const QString path = runOf(run.worker).item_folder + "/" + entry.section(':', 1);
        if (entry.startsWith("sheet:")) {
            QFile sheet(runOf(run.worker).item_folder + "/" + entry.section(':', 1).section('=', 0, 0));
            QVERIFY(sheet.open(QIODevice::WriteOnly));
            sheet.write(entry.section('=', 1, -1).toUtf8());
        } else if (entry.startsWith("file:")) {
            QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(path, "PNG"));
        } else {
            QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(run.dir.path() + "/gone.png", "PNG"));
            QVERIFY(QFile::link(run.dir.path() + "/gone.png", path));
            QVERIFY(QFile::remove(run.dir.path() + "/gone.png"));
        }
    }
    QVERIFY(run.writePage("p-0001.xhtml", content));
    fillTables(run.worker, tables);
    run.worker.appendTocItem("/xhtml/p-0001.xhtml", "Text", 1, QString(), false);
    if (!contents.isEmpty())
        run.worker.appendTocItem(contents, "Gone", 1, QString(), false);

    run.worker.updateBookmarkLink();
    run.worker.makeNavigation();
    run.worker.makeStandardOpf();
    run.worker.writeCssFile(runOf(run.worker).item_folder + "/style/style-tavu.css");
    run.worker.cleanFolders(runOf(run.worker).output_folder);
    // checkBookReferences returns true only when nothing is missing. The error-level reports must
    // match the expected texts in order.
    QCOMPARE(run.worker.checkBookReferences(), errors.isEmpty());
    QStringList reported;
    for (const QList<QVariant>& r : run.reports) {
        if (r.at(0).value<Document::ReportLevel>() == Document::ReportLevel::Error)
            reported << r.at(1).toString();
    }
    QCOMPARE(reported, errors);
}

void tst_linkpass::footnoteBookPassesEpubcheck_data()
{
    QTest::addColumn<bool>("perDocument");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("brokenNote");

    QTest::newRow("one footnote page per book, horizontal") << false << false << false;
    QTest::newRow("one footnote page per document, vertical") << true << true << false;
    QTest::newRow("note whose body did not parse leaves a plain reference") << false << false << true;
}

// The footnote page and the pass together, as the run's closing stages use
// them, make a book the real epubcheck accepts.
void tst_linkpass::footnoteBookPassesEpubcheck()
{
    QFETCH(bool, perDocument);
    QFETCH(bool, vertical);
    QFETCH(bool, brokenNote);

    Run run;
    QVERIFY(copyTree(TestSupport::sourceDir() + "/template/files", runOf(run.worker).output_folder));
    QVERIFY(run.makeFolders());
    const auto direction = vertical ? Document::TextFlowDirection::Vertical : Document::TextFlowDirection::Horizontal;
    // The direction is set both as the worker option and in the run state's first and current flow
    // directions, which makeBaseDocument and the footnote page draw on.
    run.worker.setTextFlowDirection(direction);
    run.worker.setPageProgressionDirection(vertical ? PageProgressionDirection::RightToLeft
                                                    : PageProgressionDirection::LeftToRight);
    // True gives each document its own footnote page, the next content page (p-0002); false gives
    // one p-note.xhtml for the book.
    run.worker.setMakeFootNoteForEachFile(perDocument);
    runOf(run.worker).first_flow_direction = direction;
    runOf(run.worker).current_flow_direction = direction;

    // The first content page file the worker hands out; the checks below read it as p-0001.xhtml.
    const QString pageFile = run.worker.getNextContentPageFile();
    QDomDocument doc(QStringLiteral("html"));
    run.worker.makeBaseDocument(doc, direction, QStringLiteral("p-text"), false, Document::BookLayout::Reflowable);
    QDomElement div = doc.documentElement().firstChildElement("body").firstChildElement("div");
    QDomElement p = doc.createElement("p");
    p.appendChild(doc.createTextNode("Text with notes"));
    for (int i = 1; i <= 2; ++i) {
        ParagraphItem reference;
        reference.type = Document::ParagraphItemType::FootnoteReference;
        reference.anchor = QStringLiteral("note%1").arg(i);
        // Adds the reference to p and a NoteItem to the run's note list. The note's body is filled
        // in afterwards through last().
        run.worker.makeTextpageParagraphFootNote(p, reference, pageFile, doc, nullptr);
        NoteItem& note = runOf(run.worker).note_list.last();
        // An unterminated body makes the second note's mark-up fail to parse.
        note.body = (brokenNote && i == 2) ? QStringLiteral("<note><p>cut")
                                           : QStringLiteral("<note><p>Note %1.</p></note>").arg(i);
    }
    div.appendChild(p);
    QVERIFY(run.worker.writeFile(runOf(run.worker).item_folder + pageFile, DocumentItem(), doc));
    run.worker.appendTocItem(pageFile, "Text", 1, QString(), false);

    run.worker.makeFootnotePage();
    run.worker.updateBookmarkLink();

    const QString notePage = perDocument ? "p-0002.xhtml" : "p-note.xhtml";
    const QString text = QString::fromUtf8(readAll(run.pagePath("p-0001.xhtml")));
    // The reference now points at the footnote page, and the note points back at its reference's
    // id, "note1_ref".
    QVERIFY2(text.contains(QStringLiteral("href=\"%1#note1\"").arg(notePage)), qPrintable(text));
    const QString notes = QString::fromUtf8(readAll(run.pagePath(notePage)));
    QVERIFY2(notes.contains("href=\"p-0001.xhtml#note1_ref\""), qPrintable(notes));
    QCOMPARE(text.contains("XHTML_FILE"), false);
    // The second note cannot be built, so its reference "*02" is the only link left unresolved.
    QCOMPARE(run.warnings(), brokenNote ? QStringList{"1:Found invalid link: \"*02\" to note2 (xhtml/p-0001.xhtml)"}
                                        : QStringList());

    run.worker.makeNavigation();
    run.worker.makeStandardOpf();
    run.worker.writeCssFile(runOf(run.worker).item_folder + "/style/style-tavu.css");
    run.worker.cleanFolders(runOf(run.worker).output_folder);
    const QString book = run.dir.path() + "/notes.epub";
    QVERIFY(run.worker.compressEpub(book));
    TAVU_VERIFY_EPUBCHECK(book);
}

void tst_linkpass::markdownBookPassesEpubcheck_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("hrefs");     // every link target in the book, in page order
    QTest::addColumn<QStringList>("warnings");  // warning texts the run prints

    // Warnings for three links whose targets the manuscripts lack, each named by its link text and
    // by the target as written.
    const QStringList unresolved = {
            // Named by their text and as the manuscript writes them, never by the run's paths.
            "Found invalid link: \"\u306A\u3044\u539F\u7A3F\" to missing.md (xhtml/p-0001.xhtml)",
            "Found invalid link: \"\u306A\u3044\u30D5\u30A1\u30A4\u30EB\" to /nowhere/file.md (xhtml/p-0001.xhtml)",
            "Found invalid link: \"\u306A\u3044\u898B\u51FA\u3057\" to #\u306A\u3044 (xhtml/p-0001.xhtml)",
    };
    // With hyperlinks on, web addresses stay links: one keeps its percent escapes, and one holds
    // an encoded host. A script link is written as plain text, and an address with no host is
    // reported.
    QTest::newRow("links between manuscripts, hyperlinks on")
            << QStringList{"--enable-hyperlink"}
            << QStringList{"p-0003.xhtml", "#TOC00000001", "p-0003.xhtml#TOC00000002", "https://example.com/",
                           "https://example.com/s?q=tom%26jerry&x=a%2Fb&u=https%3A%2F%2Fx.org%2F",
                           "https://xn--r8jz45g.jp/100%25", "#x",
                           "p-0003.xhtml#TOC00000003", "p-0001.xhtml#TOC00000001", "p-0001.xhtml#%E6%AE%B5%E8%90%BD",
                           "#TOC00000003"}
            << QStringList{"Link written as plain text: javascript:alert(1)",
                           "Found invalid link: \"\u5B9B\u5148\u306E\u306A\u3044\" to http:// (xhtml/p-0001.xhtml)"}
                       + unresolved;
    // With hyperlinks off, the web addresses drop out of the href list, and only the
    // unresolved-link warnings are expected.
    QTest::newRow("links between manuscripts, hyperlinks off")
            << QStringList()
            << QStringList{"p-0003.xhtml", "#TOC00000001", "p-0003.xhtml#TOC00000002", "#x", "p-0003.xhtml#TOC00000003",
                           "p-0001.xhtml#TOC00000001", "p-0001.xhtml#%E6%AE%B5%E8%90%BD", "#TOC00000003"}
            << unresolved;
}

// Two Markdown manuscripts that link to each other, to headings with
// Japanese text, to ids their HTML gives and to a picture with a Japanese
// name, made by the program.
void tst_linkpass::markdownBookPassesEpubcheck()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, hrefs);
    QFETCH(QStringList, warnings);

    QTemporaryDir work;
    // The manuscripts are copied into a folder with a non-ASCII name, so paths in the run hold
    // such characters.
    const QString dir = work.path() + "/\u539F\u7A3F";
    QVERIFY(copyTree(TestSupport::dataDir() + "/tst_linkpass", dir));
    const QString book = work.path() + "/links.epub";
    const QStringList args = QStringList{"--title", "Links", "--creator1", "Author", "--publisher", "Press", "--language", "ja",
                                         "--char-direction", "horizontal", "--page-direction", "left",
                                         "--output", book}
            + options + QStringList{dir + "/ch1.md", dir + "/ch2.md"};
    // The program must start and exit with code 0; otherwise its output and errors are shown.
    const TestSupport::ProcessResult result = TestSupport::runCli(args);
    QVERIFY2(result.started && result.exitCode == 0, qPrintable(result.out + result.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QString printed = result.out + result.err;
    for (QString warning : warnings) {
        // Each expected warning, with "{dir}" replaced by the manuscript folder, must appear
        // somewhere in the combined output.
        warning.replace("{dir}", dir);
        QVERIFY2(printed.contains(warning), qPrintable(warning + "\n--- not in ---\n" + printed));
    }

    QTemporaryDir unpacked;
    QVERIFY(DocumentReader::extractZip(book, unpacked.path()));
    const QString xhtml = unpacked.path() + "/item/xhtml";
    QStringList got;
    // Pages are taken in name order, so hrefs come in page order. An a element without href adds
    // an empty string.
    for (const QString& name : QDir(xhtml).entryList({"p-*.xhtml"}, QDir::Files, QDir::Name)) {
        QDomDocument doc;
        QFile file(xhtml + "/" + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(doc.setContent(&file, false));
        const QDomNodeList links = doc.elementsByTagName("a");
        for (int i = 0; i < links.count(); ++i)
            got << links.at(i).toElement().attribute("href");
    }
    QCOMPARE(got, hrefs);
    // The picture the manuscripts name is stored in the book under the program's own numbered
    // name.
    QVERIFY(QFile::exists(unpacked.path() + "/item/image/image-0001.png"));
}

// Unlike the language test, this one starts a full application object, since it builds and saves
// QImage pictures.
QTEST_MAIN(tst_linkpass)
#include "tst_linkpass.moc"
