/*
 * Tests the EPUB worker's footnote-page writer and its per-node rewrite of Markdown-made DOM
 * without running a whole conversion. Each test builds a Run, which points the worker at a
 * temporary folder tree and records its report signal. It then sets worker state through runOf,
 * calls makeFootnotePage or updateDomNode directly, and checks the written XHTML, recorded
 * anchors, contents entries, generated style rules and reports. Each data-driven test pairs a
 * _data function, which adds named rows of inputs and expected results, with a test body that
 * fetches those columns by name. initTestCase installs a translator once, so the note heading
 * comes out in the page's language.
 */
#include <QtTest>

#include <QDomDocument>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include "epub/epubmakerthread.h"
#include "job/documentitem.h"
#include "platform/qdomdocumentcompat.h"
#include "testsupport.h"
#include "workeraccess.h"

using TestSupport::canonical;
using TestSupport::canonicalChildren;

using Direction = Document::TextFlowDirection;

namespace {



// Saves a solid 40x30 image in the named Qt format and returns whether the save worked. Because
// the format name is separate from the file name, tests can make content that disagrees with its
// suffix, such as JPEG bytes in wrong.png.
bool writePicture(const QString& path, const char* format)
{
    QImage image(QSize(40, 30), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, format);
}

// Succeeds only if the file opens and every byte is written, so a short write counts as a failure
// and QVERIFY stops the test on a partial fixture.
bool writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One conversion run's worth of worker state, without the run driver.
struct Run {
    // Members are built in order, so dir exists before worker is pointed at it, and reports is
    // built after worker so it can take the worker's address.
    QTemporaryDir dir;
    EpubMakerThread worker;
    // Each emitted report is stored as a list of arguments: the level at index 0 and the text at
    // index 1, which is how reportLines reads them.
    QSignalSpy reports{&worker, &EpubMakerThread::makeReportMessageOccurred};

    // Sets up the output/item folder with its xhtml, image, style, audio and video subfolders, so
    // written pages and copied pictures land under item_folder. The title, identifier and modified
    // date are fixed so they don't affect any test.
    explicit Run(const QString& language = QStringLiteral("en"))
    {
        runOf(worker).work_dir = &dir;
        runOf(worker).output_folder = dir.path() + "/output";
        runOf(worker).item_folder = runOf(worker).output_folder + "/item";
        for (const char* folder : {"xhtml", "image", "style", "audio", "video"})
            QDir().mkpath(runOf(worker).item_folder + "/" + folder);
        worker.setLanguage(language);
        worker.setTitle(QStringLiteral("Notes"), QString());
        worker.setIdentifier(QString());
        worker.setModified(QString());
    }
    // The destructor body runs before any member is destroyed, so the worker drops its pointer to
    // dir while dir is still alive.
    ~Run() { runOf(worker).work_dir = nullptr; }

    // pageFile starts with a slash, e.g. "/xhtml/p-note.xhtml", and is appended to item_folder as
    // is. A missing or unparsable file gives a null document, which footnotePage checks. Passing
    // false turns off namespace processing, so attributes such as epub:type keep their prefixed
    // names.
    QDomDocument page(const QString& pageFile) const
    {
        QDomDocument doc;
        QFile f(runOf(worker).item_folder + pageFile);
        if (f.open(QIODevice::ReadOnly))
            doc.setContent(&f, false);
        return doc;
    }

    // Reports as "Level:text", Normal ones left out unless asked for.
    QStringList reportLines(bool withNormal = false) const
    {
        // Looked up by the level's integer value, so this order has to match the order of the
        // ReportLevel enumeration.
        static const char* names[] = {"Normal", "Warning", "Error", "Fatal"};
        QStringList list;
        for (const QList<QVariant>& r : reports) {
            const auto level = r.at(0).value<Document::ReportLevel>();
            if (level == Document::ReportLevel::Normal && !withNormal)
                continue;
            // For example, a Warning report with text x becomes "Warning:x".
            list << QStringLiteral("%1:%2").arg(QLatin1String(names[int(level)]), r.at(1).toString());
        }
        return list;
    }

    // Returns bare file names from the xhtml folder, so a test can check that exactly one page was
    // written and what it is called.
    QStringList xhtmlFiles() const { return QDir(runOf(worker).item_folder + "/xhtml").entryList(QDir::Files); }
};

// Walks html, then body, then the first div; if any step is missing the result is a null element.
QDomElement contentDiv(const QDomDocument& doc)
{
    return doc.documentElement().firstChildElement("body").firstChildElement("div");
}

// Wraps the paragraphs in a note element followed by a newline. This is the shape of note body
// that makeFootnotePage parses.
QString noteBody(const QString& paragraphs)
{
    return QStringLiteral("<note>%1</note>\n").arg(paragraphs);
}

}

// m_book_texts is a member so the installed translator lives as long as every test in the object.
class tst_footnote : public QObject
{
    Q_OBJECT

    QTranslator m_book_texts;

private slots:
    // Runs once before the first test. If the translation file in the build's translations folder
    // does not load, QVERIFY stops the whole run, because the Japanese heading row depends on it.
    void initTestCase()
    {
        Document::registerMetaTypes();
        // The note heading is a book text, from the texts shipped beside the programs.
        QVERIFY(m_book_texts.load(QStringLiteral("qt_ja"), TestSupport::binDir() + QStringLiteral("/translations")));
        QCoreApplication::installTranslator(&m_book_texts);
    }

    void footnotePage_data();
    void footnotePage();
    void emptyNoteListWritesNothing();

    void updateDomNode_data();
    void updateDomNode();
    void headingIsRecordedForLinks();
    void headingOfAPictureListed_data();
    void headingOfAPictureListed();
    void carriedImageIsCopied_data();
    void carriedImageIsCopied();
    void tableCellsFollowLastSection();
    void carriedSpansBuildEachRuleOnce_data();
    void carriedSpansBuildEachRuleOnce();
};

// Each row sets up numbered notes and states the page that should come out, the anchors recorded
// for it and the pages marked as holding MathML.
void tst_footnote::footnotePage_data()
{
    QTest::addColumn<bool>("perDocument");
    QTest::addColumn<QString>("language");
    QTest::addColumn<Direction>("firstDirection");
    QTest::addColumn<Direction>("currentDirection");
    QTest::addColumn<QStringList>("bodies");    // note ids note1, note2, ... referenced from p-0003.xhtml
    QTest::addColumn<QString>("mathml");        // "1" per note that holds MathML
    QTest::addColumn<QString>("pageFile");
    QTest::addColumn<QString>("htmlClass");
    QTest::addColumn<QString>("content");       // the page's div, canonical
    QTest::addColumn<QStringList>("recorded");  // anchor_file_hash entries, sorted "id=page"
    QTest::addColumn<QStringList>("mathmlPages");

    // The heading that the English rows expect before the note paragraphs.
    const QString heading = QStringLiteral("<h1 class=\"oo-midashi\">Note</h1>");
    const QString twoNotes = QStringLiteral(
            "<p><a class=\"note\" epub:type=\"footnote\" href=\"p-0003.xhtml#note1_ref\" id=\"note1\">*01</a>First.</p>"
            "<p><a class=\"note\" epub:type=\"footnote\" href=\"p-0003.xhtml#note2_ref\" id=\"note2\">*02</a>Second,</p>"
            "<p>in two paragraphs.</p>");

    // In whole-book mode the page is p-note.xhtml and its html class follows the first document's
    // direction. Here that is horizontal, so the class is hltr even though the current direction
    // is vertical, and the marks get no extra class.
    QTest::newRow("one page per book, horizontal")
            << false << "en" << Direction::Horizontal << Direction::Vertical
            << QStringList{noteBody("<p>First.</p>"), noteBody("<p>Second,</p><p>in two paragraphs.</p>")}
            << "00" << "/xhtml/p-note.xhtml" << "hltr" << heading + twoNotes
            << QStringList{"note1=/xhtml/p-note.xhtml", "note2=/xhtml/p-note.xhtml"} << QStringList();

    // With vertical text the class is vrtl and each mark also gets the tcy class. The heading text
    // comes from the installed translation.
    QTest::newRow("one page per book takes the first document's direction")
            << false << "ja" << Direction::Vertical << Direction::Horizontal
            << QStringList{noteBody("<p>注記。</p>")} << "0" << "/xhtml/p-note.xhtml" << "vrtl"
            << QStringLiteral("<h1 class=\"oo-midashi\">\u8A3B</h1>"
                              "<p><a class=\"note tcy\" epub:type=\"footnote\" href=\"p-0003.xhtml#note1_ref\" "
                              "id=\"note1\">*01</a>注記。</p>")
            << QStringList{"note1=/xhtml/p-note.xhtml"} << QStringList();

    // Per-document mode names the page from page_counter, so 7 gives p-0007.xhtml, and takes the
    // current direction rather than the first one.
    QTest::newRow("one page per document is numbered and takes the current direction")
            << true << "en" << Direction::Horizontal << Direction::Vertical
            << QStringList{noteBody("<p>Only.</p>")} << "0" << "/xhtml/p-0007.xhtml" << "vrtl"
            << heading
                   + QStringLiteral("<p><a class=\"note tcy\" epub:type=\"footnote\" "
                                    "href=\"p-0003.xhtml#note1_ref\" id=\"note1\">*01</a>Only.</p>")
            << QStringList{"note1=/xhtml/p-0007.xhtml"} << QStringList();

    // Notes 1 and 3 hold MathML, so p-note.xhtml is listed twice in mathml_pages, once per note.
    // The empty content skips the div comparison.
    QTest::newRow("note holding MathML marks the page once per note")
            << false << "en" << Direction::Horizontal << Direction::Horizontal
            << QStringList{noteBody("<p>x</p>"), noteBody("<p>y</p>"), noteBody("<p>z</p>")} << "101"
            << "/xhtml/p-note.xhtml" << "hltr" << QString()
            << QStringList{"note1=/xhtml/p-note.xhtml", "note2=/xhtml/p-note.xhtml", "note3=/xhtml/p-note.xhtml"}
            << QStringList{"p-note.xhtml", "p-note.xhtml"};

    // A note that starts with a table gets its back link in a new empty paragraph placed before
    // the table. A note that starts with a heading gets the link inside the heading.
    QTest::newRow("note that begins with a table gets its back link in a paragraph before it")
            << false << "en" << Direction::Horizontal << Direction::Horizontal
            << QStringList{noteBody("<table><tr><td><p>cell</p></td></tr></table><p>after</p>"),
                           noteBody("<h2>Heading</h2>")}
            << "00" << "/xhtml/p-note.xhtml" << "hltr"
            << heading
                   + QStringLiteral("<p><a class=\"note\" epub:type=\"footnote\" href=\"p-0003.xhtml#note1_ref\" "
                                    "id=\"note1\">*01</a></p><table><tr><td><p>cell</p></td></tr></table><p>after</p>"
                                    "<h2><a class=\"note\" epub:type=\"footnote\" href=\"p-0003.xhtml#note2_ref\" "
                                    "id=\"note2\">*02</a>Heading</h2>")
            << QStringList{"note1=/xhtml/p-note.xhtml", "note2=/xhtml/p-note.xhtml"} << QStringList();

    // The second body has an unclosed paragraph and the third is an empty note element. Neither
    // adds text or an anchor, so only note1 is recorded.
    QTest::newRow("note body that does not parse records no id")
            << false << "en" << Direction::Horizontal << Direction::Horizontal
            << QStringList{noteBody("<p>Good.</p>"), QStringLiteral("<note><p>broken</note>"),
                           QStringLiteral("<note/>")}
            << "000" << "/xhtml/p-note.xhtml" << "hltr"
            << heading
                   + QStringLiteral("<p><a class=\"note\" epub:type=\"footnote\" href=\"p-0003.xhtml#note1_ref\" "
                                    "id=\"note1\">*01</a>Good.</p>")
            << QStringList{"note1=/xhtml/p-note.xhtml"} << QStringList();
}

void tst_footnote::footnotePage()
{
    QFETCH(bool, perDocument);
    QFETCH(QString, language);
    QFETCH(Direction, firstDirection);
    QFETCH(Direction, currentDirection);
    QFETCH(QStringList, bodies);
    QFETCH(QString, mathml);
    QFETCH(QString, pageFile);
    QFETCH(QString, htmlClass);
    QFETCH(QString, content);
    QFETCH(QStringList, recorded);
    QFETCH(QStringList, mathmlPages);

    Run run(language);
    run.worker.setMakeFootNoteForEachFile(perDocument);
    runOf(run.worker).first_flow_direction = firstDirection;
    runOf(run.worker).current_flow_direction = currentDirection;
    // Setting the counter to 7 fixes the per-document page name and lets the final check see
    // whether the counter moved.
    runOf(run.worker).page_counter = 7;
    // Note i gets the id note{i+1} and a two-digit mark, so i=0 gives note1 and "*01". has_mathml
    // reads character i of mathml, so that string must be at least as long as bodies.
    for (int i = 0; i < bodies.size(); ++i) {
        NoteItem note;
        note.file = QStringLiteral("/xhtml/p-0003.xhtml");
        note.note_id = QStringLiteral("note%1").arg(i + 1);
        note.body = bodies.at(i);
        note.mark = QStringLiteral("*%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        note.has_mathml = mathml.at(i) == QLatin1Char('1');
        runOf(run.worker).note_list.append(note);
    }

    run.worker.makeFootnotePage();

    // Exactly one page is written, and its name is the last part of pageFile.
    QCOMPARE(run.xhtmlFiles(), QStringList{QFileInfo(pageFile).fileName()});
    const QDomDocument doc = run.page(pageFile);
    QVERIFY(!doc.isNull());
    QCOMPARE(doc.documentElement().attribute("class"), htmlClass);
    QCOMPARE(doc.documentElement().firstChildElement("body").attribute("class"), QStringLiteral("p-text"));
    // Rows with an empty content column skip this comparison.
    if (!content.isEmpty())
        QCOMPARE(canonicalChildren(contentDiv(doc)), content);

    QStringList got;
    // anchor_file_hash maps a note id to its page. The entries are joined as "id=page" and sorted,
    // because the hash does not iterate in a fixed order.
    for (auto it = runOf(run.worker).anchor_file_hash.constBegin(); it != runOf(run.worker).anchor_file_hash.constEnd(); ++it)
        got << it.key() + "=" + it.value();
    got.sort();
    QCOMPARE(got, recorded);
    QCOMPARE(runOf(run.worker).mathml_pages, mathmlPages);
    // The footnote page is no contents entry.
    QVERIFY(runOf(run.worker).toc_list.isEmpty());
    // The progress message is the only report, and it is a Normal one.
    QCOMPARE(run.reportLines(true), QStringList{"Normal:Making a footnote page..."});
    // Only per-document mode uses a page number, so the counter goes from 7 to 8 there and stays
    // at 7 in whole-book mode.
    QCOMPARE(runOf(run.worker).page_counter, perDocument ? 8u : 7u);
}

// With no notes, makeFootnotePage writes no file and sends no report. page_counter stays at 1, the
// value a fresh worker holds here.
void tst_footnote::emptyNoteListWritesNothing()
{
    Run run;
    run.worker.makeFootnotePage();
    QVERIFY(run.xhtmlFiles().isEmpty());
    QCOMPARE(run.reports.count(), 0);
    QCOMPARE(runOf(run.worker).page_counter, 1u);
}

// Element kinds as md4c writes them, and what the book gets. In the texts,
// {dir} is the manuscript's folder.
void tst_footnote::updateDomNode_data()
{
    // Each row gives a single element as md4c writes it, whether hyperlinks are on, the element it
    // should become, the generated style rules, and the Warning and Error reports.
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("hyperlinks");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("rules");    // generated classes, sorted "selector{rules}"
    QTest::addColumn<QStringList>("reports");  // Warning and Error reports

    // Headings take a level class, an optional font-size class and gfont. Their id comes from the
    // contents counter as eight digits, so the first heading is TOC00000001.
    QTest::newRow("h1 is a big gothic heading")
            << "<h1>Start</h1>" << false
            << "<h1 class=\"oo-midashi font-140per gfont\" id=\"TOC00000001\">Start</h1>"
            << QStringList{".font-140per{font-size: 140%;}"} << QStringList();
    // Any class and id the heading already had are replaced, not merged.
    QTest::newRow("h2 replaces its class and id")
            << "<h2 class=\"x\" id=\"intro\">Intro</h2>" << false
            << "<h2 class=\"naka-midashi font-120per gfont\" id=\"TOC00000001\">Intro</h2>"
            << QStringList{".font-120per{font-size: 120%;}"} << QStringList();
    QTest::newRow("h3 is a small heading at 110 percent")
            << "<h3>Part</h3>" << false
            << "<h3 class=\"ko-midashi font-110per gfont\" id=\"TOC00000001\">Part</h3>"
            << QStringList{".font-110per{font-size: 110%;}"} << QStringList();
    // Levels 5 and 6 get no font-size class, so they create no style rule.
    QTest::newRow("h5 has no font size")
            << "<h5>Deep</h5>" << false << "<h5 class=\"ko-midashi gfont\" id=\"TOC00000001\">Deep</h5>"
            << QStringList() << QStringList();
    QTest::newRow("h6 is the last heading")
            << "<h6>Last</h6>" << false << "<h6 class=\"ko-midashi gfont\" id=\"TOC00000001\">Last</h6>"
            << QStringList() << QStringList();

    // A relative link to a manuscript is resolved against the manuscript's folder. {up} stands for
    // the folder one level above it.
    QTest::newRow("link to another manuscript becomes its absolute path")
            << "<p><a href=\"other.md\">other</a></p>" << false << "<p><a href=\"{dir}/other.md\">other</a></p>"
            << QStringList() << QStringList();
    QTest::newRow("link to another manuscript's heading keeps the fragment")
            << "<p><a href=\"../b/other.md#Intro\">x</a></p>" << false
            << "<p><a href=\"{up}/b/other.md#Intro\">x</a></p>" << QStringList() << QStringList();
    // A link that is only a fragment points to the current manuscript, so it gets the path of
    // ch1.md in front of it.
    QTest::newRow("link to a heading of the same manuscript")
            << "<p><a href=\"#Intro\">x</a></p>" << false << "<p><a href=\"{dir}/ch1.md#Intro\">x</a></p>"
            << QStringList() << QStringList();
    // Percent-encoded names and fragments are decoded, so later lookups compare them as plain
    // text.
    QTest::newRow("percent-encoded Japanese file name is decoded")
            << "<p><a href=\"%E7%AB%A0.md\">x</a></p>" << false
            << "<p><a href=\"{dir}/\u7AE0.md\">x</a></p>" << QStringList() << QStringList();
    QTest::newRow("percent-encoded Japanese heading is decoded")
            << "<p><a href=\"#%E5%BA%8F%E7%AB%A0\">x</a></p>" << false
            << "<p><a href=\"{dir}/ch1.md#\u5E8F\u7AE0\">x</a></p>" << QStringList() << QStringList();
    // With hyperlinks off, a web link becomes a span that keeps only its text and drops attributes
    // such as title.
    QTest::newRow("web address without hyperlinks becomes a bare span")
            << "<p><a href=\"https://example.com/\" title=\"t\">site</a></p>" << false
            << "<p><span>site</span></p>" << QStringList() << QStringList();
    QTest::newRow("web address with hyperlinks stays")
            << "<p><a href=\"https://example.com/\">site</a></p>" << true
            << "<p><a href=\"https://example.com/\">site</a></p>" << QStringList() << QStringList();
    QTest::newRow("mail address with hyperlinks stays")
            << "<p><a href=\"mailto:a@example.com\">mail</a></p>" << true
            << "<p><a href=\"mailto:a@example.com\">mail</a></p>" << QStringList() << QStringList();
    // Script and data links are written as plain text with a warning even when hyperlinks are on.
    QTest::newRow("script link becomes plain text with a warning")
            << "<p><a href=\"javascript:alert(1)\">run</a></p>" << true << "<p><span>run</span></p>"
            << QStringList() << QStringList{"Warning:Link written as plain text: javascript:alert(1)"};
    QTest::newRow("data link becomes plain text with a warning")
            << "<p><a href=\"data:text/html,x\">d</a></p>" << true << "<p><span>d</span></p>" << QStringList()
            << QStringList{"Warning:Link written as plain text: data:text/html,x"};
    // Only anchors that have an href are rewritten.
    QTest::newRow("anchor without a destination is left alone")
            << "<p><a id=\"here\">x</a></p>" << false << "<p><a id=\"here\">x</a></p>" << QStringList()
            << QStringList();

    // A local picture is copied under a numbered name. The new src is relative to the xhtml
    // folder, so it starts with ../image.
    QTest::newRow("image next to the manuscript is copied")
            << "<p><img src=\"pic.png\" alt=\"a\"/></p>" << false
            << "<p><img alt=\"a\" src=\"../image/image-0001.png\"/></p>" << QStringList() << QStringList();
    // Blanks around an address are no part of it, as a browser reads it.
    QTest::newRow("image whose address ends in a blank is copied")
            << "<p><img src=\"pic.png \" alt=\"a\"/></p>" << false
            << "<p><img alt=\"a\" src=\"../image/image-0001.png\"/></p>" << QStringList() << QStringList();
    // The leading line end and tab are trimmed before the path is resolved.
    QTest::newRow("image whose address begins with a line end and a tab is copied")
            << "<p><img src=\"&#10;&#9;pic.png\" alt=\"a\"/></p>" << false
            << "<p><img alt=\"a\" src=\"../image/image-0001.png\"/></p>" << QStringList() << QStringList();
    QTest::newRow("image with a percent-encoded Japanese name is copied")
            << "<p><img src=\"%E7%94%BB%E5%83%8F.jpg\" alt=\"\"/></p>" << false
            << "<p><img alt=\"\" src=\"../image/image-0001.jpg\"/></p>" << QStringList() << QStringList();
    // A missing picture keeps its original src, and an Error names both the manuscript and the
    // address.
    QTest::newRow("missing image is reported and kept")
            << "<p><img src=\"none.png\" alt=\"\"/></p>" << false << "<p><img alt=\"\" src=\"none.png\"/></p>"
            << QStringList() << QStringList{"Error:Picture not found in {dir}/ch1.md: none.png"};
    // A file that is no picture at all is refused, as a damaged one is,
    // and is not carried.
    QTest::newRow("file that is no picture is refused")
            << "<p><img src=\"fake.png\" alt=\"a cat\"/></p>" << false << "<p><img alt=\"a cat\" src=\"fake.png\"/></p>"
            << QStringList()
            << QStringList{"Error:Unreadable image file: fake.png in {dir}/ch1.md (neither a JPEG nor a PNG picture)"};
    // A file outside the manuscript's folder is checked the same way; since it is text, it is
    // refused and not copied into the book.
    QTest::newRow("outside file that is no picture is refused, not carried")
            << "<p><img src=\"../secret.txt\" alt=\"\"/></p>" << false
            << "<p><img alt=\"\" src=\"../secret.txt\"/></p>" << QStringList()
            << QStringList{"Error:Unreadable image file: ../secret.txt in {dir}/ch1.md "
                           "(neither a JPEG nor a PNG picture)"};
    // What the book does not carry is shown as its words, as a web picture
    // is, named as the manuscript writes it.
    QTest::newRow("picture of a kind books do not carry is replaced by its alt text")
            << "<p><img src=\"logo.gif\" alt=\"Logo\"/></p>" << false << "<p><span>[Logo]</span></p>"
            << QStringList()
            << QStringList{"Warning:Image not taken into the book, its alt text is shown instead: logo.gif in "
                           "{dir}/ch1.md (a BMP picture, and only JPEG and PNG pictures are carried)"};
    // A damaged PNG is refused on this road as on every other, with the
    // same reason, named as the manuscript writes it.
    QTest::newRow("png whose signature is damaged is refused, not shown as its alt text")
            << "<p><img src=\"damaged.png\" alt=\"a\"/></p>" << false << "<p><img alt=\"a\" src=\"damaged.png\"/></p>"
            << QStringList()
            << QStringList{"Error:Unreadable image file: damaged.png in {dir}/ch1.md (a damaged PNG signature)"};
    // Web pictures are shown as their alt text in brackets even when hyperlinks are on.
    QTest::newRow("web image is replaced by its alt text")
            << "<p><img src=\"https://example.com/a.png\" alt=\"A cat\"/></p>" << true
            << "<p><span>[A cat]</span></p>" << QStringList()
            << QStringList{"Warning:Image not taken into the book, its alt text is shown instead: "
                           "https://example.com/a.png in {dir}/ch1.md"};

    QTest::newRow("u becomes an underlined span")
            << "<p><u>x</u></p>" << false << "<p><span class=\"em-line\">x</span></p>" << QStringList()
            << QStringList();
    // The background goes on pre. The code inside it gets only the colour and gfont, and each
    // class creates its own rule.
    QTest::newRow("code inside pre has no background of its own")
            << "<pre><code class=\"language-c\">int x;</code></pre>" << false
            << "<pre class=\"bgcolor-eeeeee\"><code class=\"language-c color-000000 gfont\">int x;</code></pre>"
            << QStringList{".bgcolor-eeeeee{background-color: #eeeeee;}", ".color-000000{color: #000000;}"}
            << QStringList();
    QTest::newRow("code in running text has a background")
            << "<p><code>x</code></p>" << false
            << "<p><code class=\"color-000000 gfont bgcolor-eeeeee\">x</code></p>"
            << QStringList{".bgcolor-eeeeee{background-color: #eeeeee;}", ".color-000000{color: #000000;}"}
            << QStringList();
    // The blockquote gets gfont and a left border; the border rule's class is numbered in the
    // order rules are made in the run.
    QTest::newRow("blockquote is gothic with a grey left border")
            << "<blockquote><p>q</p></blockquote>" << false
            << "<blockquote class=\"gfont border-0001\"><p>q</p></blockquote>"
            << QStringList{".border-0001{border-style: none none none solid; border-width: 0px 0px 0px 2px; "
                           "border-color: #000000 #000000 #000000 #7f7f7f;}"}
            << QStringList();
    // A horizontal rule turns into an empty paragraph drawn with a 1px bottom border.
    QTest::newRow("hr becomes an empty paragraph with a bottom border")
            << "<hr/>" << false << "<p class=\"border-0001\"/>"
            << QStringList{".border-0001{border-style: none none solid none; border-width: 0px 0px 1px 0px; "
                           "border-color: #000000 #000000 #000000 #000000;}"}
            << QStringList();
    // Header cells with an align attribute get a 2px bottom border, and body cells get a 1px top
    // border. A th without align is left as is, and the table itself gets a collapsed-border
    // class.
    QTest::newRow("table with aligned header and body cells")
            << "<table><thead><tr><th align=\"left\">h</th><th>plain</th></tr></thead>"
               "<tbody><tr><td align=\"right\">1</td><td align=\"center\">2</td></tr></tbody></table>"
            << false
            << "<table class=\"table-0001\"><thead><tr><th class=\"gfont border-0002 align-left\">h</th>"
               "<th>plain</th></tr></thead><tbody><tr><td class=\"gfont border-0003 align-right\">1</td>"
               "<td class=\"gfont border-0003 align-center\">2</td></tr></tbody></table>"
            << QStringList{".border-0002{border-style: none none solid none; border-width: 0px 0px 2px 0px; "
                           "border-color: #000000 #000000 #000000 #000000;}",
                           ".border-0003{border-style: solid none none none; border-width: 1px 0px 0px 0px; "
                           "border-color: #000000 #000000 #000000 #000000;}",
                           ".table-0001{ border-collapse: collapse;}"}
            << QStringList();
    QTest::newRow("other elements are left alone")
            << "<ul><li><em>x</em>, <strong>y</strong></li></ul>" << false
            << "<ul><li><em>x</em>, <strong>y</strong></li></ul>" << QStringList() << QStringList();
}

void tst_footnote::updateDomNode()
{
    QFETCH(QString, input);
    QFETCH(bool, hyperlinks);
    QFETCH(QString, output);
    QFETCH(QStringList, rules);
    QFETCH(QStringList, reports);

    Run run;
    run.worker.setEnableHyperLink(hyperlinks);
    // The manuscript folder is books/a under the temporary folder. {dir} and {up} in the expected
    // texts stand for it and its parent.
    const QString dir = run.dir.path() + "/books/a";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(writePicture(dir + "/pic.png", "PNG"));
    QVERIFY(writePicture(dir + QString::fromUtf8("/\u753B\u50CF.jpg"), "JPG"));
    QVERIFY(writeText(dir + "/fake.png", "not a picture"));
    // logo.gif holds picture data in a format other than its suffix, which the kind check reports.
    QVERIFY(writePicture(dir + "/logo.gif", "BMP") || writeText(dir + "/logo.gif", "GIF89a"));
    // Placed one level above the manuscript folder, so ../secret.txt reaches it.
    QVERIFY(writeText(run.dir.path() + "/books/secret.txt", "password"));
    QFile png(dir + "/pic.png");
    QVERIFY(png.open(QIODevice::ReadOnly));
    // A copy of pic.png with its first byte overwritten, so only the signature is damaged.
    QVERIFY(writeText(dir + "/damaged.png", png.readAll().replace(0, 1, "\x09")));
    // ch1.md is never created. Only its folder and name are used, to resolve links and word the
    // reports.
    const QString sourcePath = dir + "/ch1.md";

    QDomDocument carried;
    // node is the first element inside the wrapping body. It is a handle into carried's tree, so
    // the changes updateDomNode makes can be seen through it.
    QVERIFY(carried.setContent(QStringLiteral("<body>%1</body>").arg(input)));
    const QDomNode node = carried.documentElement().firstChild();
    run.worker.updateDomNode(node, QStringLiteral("/xhtml/p-0002.xhtml"), sourcePath);

    // Fills the {dir} and {up} placeholders with the real paths, for both the expected element and
    // the expected reports.
    auto fill = [&](QString text) {
        return text.replace("{dir}", dir).replace("{up}", run.dir.path() + "/books");
    };
    QCOMPARE(canonical(node), fill(output));

    QStringList gotRules;
    // Each generated style rule is written as "selector{rules}" and the list is sorted, because
    // hash order is not fixed.
    for (const StyleSheetItem& item : qAsConst(runOf(run.worker).style_sheet_hash))
        gotRules << item.selector + "{" + item.rules + "}";
    gotRules.sort();
    QCOMPARE(gotRules, rules);

    QStringList expectedReports;
    for (const QString& line : qAsConst(reports))
        expectedReports << fill(line);
    // Normal reports are left out, so only Warnings and Errors are compared.
    QCOMPARE(run.reportLines(), expectedReports);
}

void tst_footnote::headingIsRecordedForLinks()
{
    Run run;
    // Starting the counter at 3 shows that anchors take the counter's current value: the two
    // headings get TOC00000003 and TOC00000004.
    runOf(run.worker).toc_id_counter = 3;
    QDomDocument carried;
    QVERIFY(carried.setContent(QStringLiteral("<body><h2>Intro <em>part</em></h2><h6>Last</h6></body>")));
    const QString source = run.dir.path() + "/ch1.md";
    const QDomElement body = carried.documentElement();
    // The body itself is passed, so updateDomNode walks all of its children.
    run.worker.updateDomNode(body, QStringLiteral("/xhtml/p-0004.xhtml"), source);

    QCOMPARE(runOf(run.worker).toc_list.size(), 2);
    const TocItem first = runOf(run.worker).toc_list.at(0);
    // The recorded file has no leading slash, and the entry text joins the text of child elements,
    // so "Intro <em>part</em>" becomes "Intro part".
    QCOMPARE(first.file, QStringLiteral("xhtml/p-0004.xhtml"));
    QCOMPARE(first.text, QStringLiteral("Intro part"));
    QCOMPARE(first.anchor, QStringLiteral("TOC00000003"));
    QCOMPARE(first.level, 2u);
    QCOMPARE(first.hide_on_toc_page, false);
    QCOMPARE(runOf(run.worker).toc_list.at(1).level, 6u);
    QCOMPARE(runOf(run.worker).toc_list.at(1).anchor, QStringLiteral("TOC00000004"));

    // base2xhtml_hash maps manuscript path + "#" + heading text to page name + "#" + anchor, the
    // value used to resolve links to that heading.
    QCOMPARE(runOf(run.worker).base2xhtml_hash.value(source + "#Intro part"), QStringLiteral("p-0004.xhtml#TOC00000003"));
    QCOMPARE(runOf(run.worker).base2xhtml_hash.value(source + "#Last"), QStringLiteral("p-0004.xhtml#TOC00000004"));
}

// A heading without words is listed by the descriptions of the pictures it
// shows, as on every road; one without either by its place.
void tst_footnote::headingOfAPictureListed_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("entry");
    // A heading with no words is listed by its pictures' alt texts joined by a space; one with
    // words is listed by the words alone.
    QTest::newRow("heading of a picture alone, by its description")
            << "<h2><img src=\"pic.png\" alt=\"Logo\"/></h2>" << "Logo";
    QTest::newRow("heading of two pictures, by both descriptions")
            << "<h2><img src=\"pic.png\" alt=\"Logo\"/> <img src=\"pic.png\" alt=\"Mark\"/></h2>" << "Logo Mark";
    QTest::newRow("heading of a picture without a description has no text")
            << "<h2><img src=\"pic.png\" alt=\"\"/></h2>" << "";
    QTest::newRow("heading of words and a picture, by its words")
            << "<h2><img src=\"pic.png\" alt=\"Logo\"/>Intro</h2>" << "Intro";
    // Blanks are no words, whichever they are.
    QTest::newRow("heading of a picture after spaces, by its description")
            << "<h2>  <img src=\"pic.png\" alt=\"Logo\"/></h2>" << "Logo";
    QTest::newRow("heading of a picture after a tab, by its description")
            << "<h2>\t<img src=\"pic.png\" alt=\"Logo\"/></h2>" << "Logo";
    QTest::newRow("heading of pictures around an ideographic space, by their descriptions")
            << QString::fromUtf8("<h2><img src=\"pic.png\" alt=\"Logo\"/>\u3000<img src=\"pic.png\" alt=\"Mark\"/></h2>")
            << "Logo Mark";
}

void tst_footnote::headingOfAPictureListed()
{
    QFETCH(QString, heading);
    QFETCH(QString, entry);
    Run run;
    // The picture sits beside ch1.md, so every image resolves and no report is expected.
    QVERIFY(writePicture(run.dir.path() + "/pic.png", "PNG"));
    // Blank text stays, as in the page a Markdown reader reads.
    QDomDocumentCompat carried;
    QVERIFY(carried.setContent(QStringLiteral("<body>%1</body>").arg(heading).toUtf8(), false));
    run.worker.updateDomNode(carried.documentElement(), QStringLiteral("/xhtml/p-0001.xhtml"),
                             run.dir.path() + "/ch1.md");
    // No Warning or Error is sent, so the contents entry is not affected by a failed picture.
    QCOMPARE(run.reportLines(), QStringList());
    QCOMPARE(runOf(run.worker).toc_list.size(), 1);
    QCOMPARE(runOf(run.worker).toc_list.at(0).text, entry);
}

void tst_footnote::carriedImageIsCopied_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("bookName");

    // The copy's suffix comes from the picture's content and is written in lower case; the number
    // counts pictures carried in the run.
    QTest::newRow("png keeps its suffix") << "pic.png" << QByteArray("PNG") << "/image/image-0001.png";
    QTest::newRow("upper-case jpeg suffix is lowered") << "Photo.JPEG" << QByteArray("JPG") << "/image/image-0001.jpeg";
    QTest::newRow("jpeg named png gets the suffix of what it is")
            << "wrong.png" << QByteArray("JPG") << "/image/image-0001.jpg";
    // A leading slash means the picture is placed under the temporary folder's root and src gives
    // its full path.
    QTest::newRow("absolute path to a real picture") << "/abs.png" << QByteArray("PNG") << "/image/image-0001.png";
}

void tst_footnote::carriedImageIsCopied()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QString, bookName);

    Run run;
    const QString dir = run.dir.path() + "/md";
    QVERIFY(QDir().mkpath(dir));
    QString file = dir + "/" + name;
    // A relative name is written into md and referred to by its bare name. An absolute name is
    // written under the temporary root and referred to by its full path.
    QString src = name;
    if (name.startsWith('/')) {
        file = run.dir.path() + name;
        src = file;
    }
    QVERIFY(writePicture(file, format.constData()));

    QDomDocument carried;
    QVERIFY(carried.setContent(QStringLiteral("<p><img src=\"%1\" alt=\"\"/></p>").arg(src)));
    run.worker.updateDomNode(carried.documentElement(), "/xhtml/p-0001.xhtml", dir + "/doc.md");

    QCOMPARE(run.reportLines(), QStringList());
    // src now points from the xhtml folder to the copy, e.g. ../image/image-0001.png.
    QCOMPARE(carried.documentElement().firstChildElement("img").attribute("src"), ".." + bookName);
    QFile copy(runOf(run.worker).item_folder + bookName);
    QFile original(file);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The copy is byte-for-byte the same as the original, so the picture is copied, not saved
    // again.
    QCOMPARE(copy.readAll(), original.readAll());
}

// The section state is the last thead or tbody met, whatever table or
// document it belonged to.
void tst_footnote::tableCellsFollowLastSection()
{
    Run run;
    QDomDocument carried;
    // Four tables in a row: one with a thead, one with no section, one with a tbody, one with no
    // section.
    QVERIFY(carried.setContent(QStringLiteral(
            "<body><table><thead><tr><th align=\"left\">h</th></tr></thead></table>"
            "<table><tr><td align=\"left\">after head</td></tr></table>"
            "<table><tbody><tr><td align=\"left\">b</td></tr></tbody></table>"
            "<table><tr><td align=\"left\">after body</td></tr></table></body>")));
    run.worker.updateDomNode(carried.documentElement(), "/xhtml/p-0001.xhtml", run.dir.path() + "/x.md");

    QStringList borders;
    const QDomNodeList cells = carried.elementsByTagName("td");
    // For each td, keeps the border-style part of every border rule whose class the cell has.
    // mid(1) removes the dot from the selector, and section takes the text before the first
    // semicolon.
    for (int i = 0; i < cells.count(); ++i) {
        const QString classes = cells.at(i).toElement().attribute("class");
        for (const StyleSheetItem& item : qAsConst(runOf(run.worker).style_sheet_hash)) {
            if (classes.split(' ').contains(item.selector.mid(1)) && item.selector.startsWith(".border-"))
                borders << item.rules.section(';', 0, 0);
        }
    }
    // The cell after the thead table gets the header's bottom border, and the two cells from the
    // tbody onward get the body's top border. Only td cells are counted, so there are three
    // entries.
    QCOMPARE(borders, QStringList({"border-style: none none solid none", "border-style: solid none none none",
                                   "border-style: solid none none none"}));
}

// The moc include is needed because the Q_OBJECT class is declared in this source file; the slot
// definitions after it link because the class already declares them.
QTEST_MAIN(tst_footnote)
#include "tst_footnote.moc"

// A rule text is built and looked up once a run for each colour, not once
// for every span that carries it: the count of rule texts built stays the
// same however many spans there are, and every span gets the same classes.
void tst_footnote::carriedSpansBuildEachRuleOnce_data()
{
    // The fragment is repeated inside one div, and classes is what both the first and the last
    // marked element must carry.
    QTest::addColumn<QString>("fragment");  // repeated inside one paragraph
    QTest::addColumn<QString>("classes");   // of its first element

    QTest::newRow("code spans") << "<code>a</code> b " << "color-000000 gfont bgcolor-eeeeee";
    QTest::newRow("code spans in emphasis") << "<em><code>a</code></em> b " << "color-000000 gfont bgcolor-eeeeee";
    QTest::newRow("code blocks") << "<pre><code>a</code></pre>" << "bgcolor-eeeeee";
    QTest::newRow("headings of one level") << "<h2>a</h2>" << "naka-midashi font-120per gfont";
}

void tst_footnote::carriedSpansBuildEachRuleOnce()
{
    QFETCH(QString, fragment);
    QFETCH(QString, classes);
    // Each call builds a fresh Run, so style_rules_built starts from zero. A parse failure or a
    // class mismatch returns 0, which makes the checks below fail.
    const auto rulesBuilt = [&fragment, &classes](int spans) {
        Run run;
        QDomDocument carried;
        if (!carried.setContent(QStringLiteral("<body><div>%1</div></body>").arg(fragment.repeated(spans))))
            return quint64(0);
        const QDomElement block = carried.documentElement().firstChildElement();
        run.worker.updateDomNode(block, QStringLiteral("/xhtml/p-0001.xhtml"), run.dir.path() + "/ch.md");
        // Every span alike, the last as the first.
        QDomElement first = block.firstChildElement();
        // Goes down through first children until it finds an element with a class, e.g. from em to
        // the code inside it.
        while (!first.isNull() && !first.hasAttribute(QStringLiteral("class")))
            first = first.firstChildElement();
        QDomElement last = block.lastChildElement();
        while (!last.isNull() && !last.hasAttribute(QStringLiteral("class")))
            last = last.lastChildElement();
        if (first.attribute(QStringLiteral("class")) != classes || last.attribute(QStringLiteral("class")) != classes)
            return quint64(0);
        return runOf(run.worker).style_rules_built;
    };
    // Four repeats and four hundred must build the same number of rules, which shows the work does
    // not grow with the number of spans.
    const quint64 few = rulesBuilt(4);
    QVERIFY(few > 0);
    QCOMPARE(rulesBuilt(400), few);
}
