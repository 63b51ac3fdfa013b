/*
 * Tests the worker's text-page writer by feeding it hand-built blocks through BlockReader, a
 * DocumentReader whose readParagraph hands out one prepared list of ParagraphItem per call and
 * moves to the next section direction whenever a block opens with a section break. Each test
 * function and data row gets a fresh worker and work folder from init and cleanup. It writes one
 * or more documents with writeDocument or makeTextPage, then reads the xhtml folder back through
 * writtenPages, which turns every page into a string of the same form the page and imagePage
 * helpers build. Run state such as the contents list, the page counter and the source-to-page hash
 * is read through runOf. Other tests drive the drawing converter directly, package a whole book
 * for epubcheck, run the command-line program on sample manuscripts, and compare large Markdown
 * blocks read whole against the same blocks read in parts.
 */
#include <QtTest>

#include <QDomDocument>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "document/documentreader.h"
#include "document/paragraphitem.h"
#include "epub/epubmakerthread.h"
#include "drawing/drawing2imageconverter.h"
#include "job/documentitem.h"
#include "testsupport.h"
#include "workeraccess.h"

using TestSupport::canonical;
using TestSupport::canonicalChildren;

using Type = Document::ParagraphItemType;
using Flow = Document::TextFlowDirection;
using Block = QList<ParagraphItem>;

// QTest::addColumn and QFETCH need these list types known to the meta-type system; without the two
// declarations the data columns of pages_data and its siblings would not compile.
Q_DECLARE_METATYPE(QList<QList<ParagraphItem>>)
Q_DECLARE_METATYPE(QList<Document::TextFlowDirection>)

namespace {


// Hands out chosen blocks; a block whose first item ends a section moves it
// to the next section's direction, as the Word reader does.
class BlockReader : public DocumentReader
{
public:
    // Blocks still to hand out, front first; readParagraph removes one per call, so atEnd turns
    // true once every block has been read.
    QList<Block> blocks;
    // Text flow direction of each section in order; entry 0 is the direction before any section
    // end has been read.
    QList<Flow> sections{Flow::Horizontal};
    // Index into sections, raised by readParagraph for each block whose first item carries a set
    // section_break value.
    int section = 0;
    // Returned by maxTocOutlineLevel; contentsDepth sets it to see how the worker turns this
    // answer into its depth limit.
    int max_toc = 999;

    // The content is already held in blocks, so loading always reports success and nothing is
    // parsed.
    bool setContent(const QString&, const QString&) override { return true; }
    bool hasFormat() override { return false; }
    // Past the last listed direction the last one stays, so a one-entry list covers any number of
    // section ends.
    Flow currentTextFlowDirection() override { return sections.value(section, sections.last()); }
    int maxTocOutlineLevel() override { return max_toc; }
    void readParagraph(QList<ParagraphItem>& list) override
    {
        // takeFirst needs a nonempty list, so the caller must check atEnd before each call.
        list = blocks.takeFirst();
        // Only the first item of a block is looked at, so a section break later in the block
        // leaves the index alone; the index rises while the block is handed out, so any later
        // currentTextFlowDirection call answers with the next section's direction.
        if (!list.isEmpty() && list.first().property.section_break.value)
            ++section;
    }
    bool atEnd() override { return blocks.isEmpty(); }
};

// Builds an item of the given type with every other field at its default; each helper below starts
// from it.
ParagraphItem item(Type type)
{
    ParagraphItem result;
    result.type = type;
    return result;
}

// A run of plain text; a block of this item alone shows up in writtenPages as <p>value</p>.
ParagraphItem text(const QString& value)
{
    ParagraphItem result = item(Type::Text);
    result.text = value;
    return result;
}

// A Property item carries only block-level properties; a block holding nothing else is a paragraph
// with no text.
ParagraphItem block_property()
{
    return item(Type::Property);
}

ParagraphItem heading(int level)
{
    // The level and its set flag are filled together, as the other property helpers fill value and
    // is_set together.
    ParagraphItem result = block_property();
    result.property.outline_level = level;
    result.property.outline_level_set = true;
    return result;
}

ParagraphItem breakBefore()
{
    // A Property item asking for a page break before its block.
    ParagraphItem result = block_property();
    result.property.page_break_before.value = true;
    result.property.page_break_before.is_set = true;
    return result;
}

ParagraphItem breakAfter(bool section_end)
{
    // A Property item asking for a page break after its block; with section_end it also ends a
    // section, which BlockReader answers by moving to the next direction.
    ParagraphItem result = block_property();
    result.property.page_break_after.value = true;
    result.property.page_break_after.is_set = true;
    result.property.section_break.value = section_end;
    result.property.section_break.is_set = section_end;
    return result;
}

ParagraphItem image(const QString& path, const QString& link = QString())
{
    // An image item; the rows expect one with a non-empty link to stay inline even under Fix
    // handling.
    ParagraphItem result = item(Type::Image);
    result.image_path = path;
    result.link_url = link;
    return result;
}

ParagraphItem link(Type type, const QString& anchor, const QString& url = QString())
{
    // A link or bookmark item: anchor names a bookmark target and url a web target; the caller
    // adds the matching end item.
    ParagraphItem result = item(type);
    result.anchor = anchor;
    result.link_url = url;
    return result;
}

// A node as a Markdown document carries it.
ParagraphItem carried(const QString& xml)
{
    // Parses xml into a document of its own and hands its root element on as a DomNode item;
    // setContent's result is not checked, so callers pass well-formed XML.
    QDomDocument source;
    source.setContent(xml);
    ParagraphItem result = item(Type::DomNode);
    result.dom_node = source.documentElement();
    return result;
}

QString page(const QString& name, const QString& direction, const QString& div)
{
    // Expected form of one text page as writtenPages builds it: file name, the html element's
    // class, and the canonical children of the main div, e.g. page("p-0001.xhtml", "hltr",
    // "<p>a</p>").
    return QStringLiteral("%1 %2 <div class=\"main\">%3</div>").arg(name, direction, div);
}

QString imagePage(const QString& name)
{
    // Expected form of a page whose body is not of class p-text; only its name is compared.
    return name + QStringLiteral(" image");
}

QString toc(const QString& file, const QString& text, int level, const QString& anchor = QString())
{
    // Expected contents entry as file|text|level|anchor, the layout that pages and
    // largeMarkdownBlocksInParts also build from TocItem; an entry from the row heading has no
    // anchor, so the string ends with an empty field.
    return QStringLiteral("%1|%2|%3|%4").arg(file, text).arg(level).arg(anchor);
}

}

// Keeps one picture for the whole test case and a fresh worker with its work folder for each test
// function or data row.
class TestTextPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pages_data();
    void pages();
    void formulasMarkTheirPage();
    void carriedIdsAfterAPicture_data();
    void carriedIdsAfterAPicture();
    void drawings_data();
    void drawings();
    void twoDocumentsInARow();
    void contentsDepth();
    void firstFlowDirectionIsKeptForTheRun();
    void readerChoice_data();
    void readerChoice();
    void writtenPageLayout();
    void bookOfEveryItemKindPassesEpubcheck_data();
    void bookOfEveryItemKindPassesEpubcheck();
    void manuscriptPassesEpubcheck_data();
    void manuscriptPassesEpubcheck();
    void drawingImageNames();
    void drawingFolderIsNeverRemovedThroughALink_data();
    void drawingFolderIsNeverRemovedThroughALink();
    void largeMarkdownBlocksInParts_data();
    void largeMarkdownBlocksInParts();

private:
    QStringList writtenPages() const;
    // Writes blocks as one document of the given row and reports whether the reader was read to
    // its end.
    bool writeDocument(const QList<Block>& blocks, const DocumentItem& row = DocumentItem(),
                       const QList<Flow>& sections = {Flow::Horizontal});

    // Lives for the whole test case and holds the picture and any source files the tests write
    // beside it.
    QTemporaryDir images;
    QString picture;
    // Made in init and deleted in cleanup, so each data row starts at p-0001 with an empty
    // contents list and a page counter of 1.
    EpubMakerThread* worker = nullptr;
    // Work folder handed to the worker as work_dir; owned here and deleted after the worker.
    QTemporaryDir* work = nullptr;
};

void TestTextPage::initTestCase()
{
    // Writes the 6 by 4 picture that every image row and Markdown reference points at; the test
    // case stops here if it cannot be saved.
    QVERIFY(images.isValid());
    picture = images.path() + QStringLiteral("/picture.png");
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(picture, "PNG"));
}

void TestTextPage::init()
{
    // The worker gets a language, a title, its work folder, and an item folder with the five
    // subfolders that pages, images, media and styles go into; a failed mkpath stops the test
    // before any page is written.
    worker = new EpubMakerThread;
    worker->setLanguage(QStringLiteral("ja"));
    worker->setTitle(QStringLiteral("Book"), QString());
    work = new QTemporaryDir;
    QVERIFY(work->isValid());
    runOf(*worker).work_dir = work;
    runOf(*worker).item_folder = work->path() + QStringLiteral("/output/item");
    for (const char* sub : {"xhtml", "image", "audio", "video", "style"})
        QVERIFY(QDir().mkpath(runOf(*worker).item_folder + QLatin1Char('/') + QLatin1String(sub)));
}

void TestTextPage::cleanup()
{
    // work_dir is set to null before the worker is deleted, so the worker no longer points at the
    // folder when first it and then the folder go away.
    runOf(*worker).work_dir = nullptr;
    delete worker;
    delete work;
}

bool TestTextPage::writeDocument(const QList<Block>& blocks, const DocumentItem& row,
                                 const QList<Flow>& sections)
{
    BlockReader reader;
    reader.blocks = blocks;
    reader.sections = sections;
    // Writes the whole document in one call; the result is true only if every block was taken, so
    // a reader left with blocks fails the caller's QVERIFY.
    worker->makeTextPageFromReader(row, &reader);
    return reader.atEnd();
}

// Every page of the xhtml folder in name order: text pages with their
// direction class and content, other pages by kind only.
QStringList TestTextPage::writtenPages() const
{
    QStringList result;
    const QDir dir(runOf(*worker).item_folder + QStringLiteral("/xhtml"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // An unreadable or non-XML page turns the whole result into one line naming it, so the
        // comparison fails and shows which file it was.
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("unreadable ") + name};
        QDomDocument doc;
        if (!doc.setContent(&file))
            return {QStringLiteral("not XML ") + name};
        const QDomElement html = doc.documentElement();
        const QDomElement body = html.firstChildElement(QStringLiteral("body"));
        // Only bodies of class p-text count as text pages; every other page, such as a picture
        // page, is listed by imagePage with its name alone.
        if (body.attribute(QStringLiteral("class")) == QLatin1String("p-text"))
            result << page(name, html.attribute(QStringLiteral("class")),
                           [&] {
                               QString inner;
                               // Each child of the body's first div is turned into text by
                               // canonical and the pieces are joined in document order.
                               const QDomElement div = body.firstChildElement(QStringLiteral("div"));
                               for (QDomNode n = div.firstChild(); !n.isNull(); n = n.nextSibling())
                                   inner += canonical(n);
                               return inner;
                           }());
        else
            result << imagePage(name);
    }
    return result;
}

void TestTextPage::pages_data()
{
    // Each row gives the blocks, the row's image handling and heading level, the section
    // directions and the hyperlink setting, then what is expected: the pages as writtenPages shows
    // them, the contents entries and the page counter afterwards.
    QTest::addColumn<QList<Block>>("blocks");
    QTest::addColumn<int>("handling");          // image handling of the content row
    QTest::addColumn<int>("heading_level");     // of the content row
    QTest::addColumn<QList<Flow>>("sections");
    QTest::addColumn<bool>("hyperlinks");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("toc");
    // In every row next_page is the number of written pages plus two, e.g. one page gives 3 and
    // four pages give 6.
    QTest::addColumn<uint>("next_page");

    const QList<Flow> horizontal{Flow::Horizontal};
    // The handling enums are stored as int in the data table and cast back in pages.
    const int none = int(Document::ImageHandlingType::None);
    const int fix = int(Document::ImageHandlingType::Fix);

    // With no block at all BlockReader is at its end at once, yet one empty text page is still
    // written.
    QTest::newRow("reader without blocks still gives one page")
            << QList<Block>{} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "")} << QStringList{} << 3u;
    // A row heading level above zero adds a contents entry with the row's heading_text, Chapter,
    // pointing at the first page with no anchor.
    QTest::newRow("heading level of the row points at the first page")
            << QList<Block>{} << none << 2 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "")}
            << QStringList{toc("xhtml/p-0001.xhtml", "Chapter", 2)} << 3u;
    // Of the four blocks only text("a") gives output: the empty block, the lone bookmark end and
    // the section separator leave no paragraph.
    QTest::newRow("empty block and lone bookmark end write nothing")
            << QList<Block>{{}, {item(Type::BookmarkEnd)}, {item(Type::SectionSeparator)}, {text("a")}}
            << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>")} << QStringList{} << 3u;
    // A block holding only its property item becomes a paragraph with a single line break, ahead
    // of the paragraph of a.
    QTest::newRow("paragraph without text gets a line break")
            << QList<Block>{{block_property()}, {text("a")}} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p><br/></p><p>a</p>")} << QStringList{} << 3u;
    // Heading ids count from TOC00000001 within a document; the same id goes into the h2 element
    // and into the contents entry.
    QTest::newRow("heading gives a contents entry with its id")
            << QList<Block>{{heading(2), text("Title")}} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr",
                                "<h2 class=\"naka-midashi\" id=\"TOC00000001\">Title</h2>")}
            << QStringList{toc("xhtml/p-0001.xhtml", "Title", 2, "TOC00000001")} << 3u;
    // With both present, the row's entry without an anchor comes before the document's heading
    // entry, and both point at p-0001.
    QTest::newRow("row heading comes before the document's own")
            << QList<Block>{{heading(1), text("One")}} << none << 1 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<h1 class=\"oo-midashi\" id=\"TOC00000001\">One</h1>")}
            << QStringList{toc("xhtml/p-0001.xhtml", "Chapter", 1),
                           toc("xhtml/p-0001.xhtml", "One", 1, "TOC00000001")} << 3u;
    // Outline level 9 comes out as h6 with level 6 in the entry, so levels past six are held at
    // six; the heading lands on p-0002 because the page break item ends the second block's page.
    QTest::newRow("heading on a later page names that page")
            << QList<Block>{{text("a")}, {text("b"), item(Type::PageBreak)}, {heading(9), text("Deep")}}
            << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p><p>b</p>"),
                           page("p-0002.xhtml", "hltr", "<h6 class=\"ko-midashi\" id=\"TOC00000001\">Deep</h6>")}
            << QStringList{toc("xhtml/p-0002.xhtml", "Deep", 6, "TOC00000001")} << 4u;
    // The break before on the very first block starts no new page: both paragraphs share p-0001.
    QTest::newRow("page break before in the first block cuts nothing")
            << QList<Block>{{breakBefore(), text("a")}, {text("b")}} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p><p>b</p>")} << QStringList{} << 3u;
    // The same break on a later block closes p-0001 and starts p-0002 with c.
    QTest::newRow("page break before in the third block starts a page")
            << QList<Block>{{text("a")}, {text("b")}, {breakBefore(), text("c")}} << none << 0 << horizontal
            << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p><p>b</p>"),
                           page("p-0002.xhtml", "hltr", "<p>c</p>")}
            << QStringList{} << 4u;
    QTest::newRow("page break item splits its block")
            << QList<Block>{{text("a"), item(Type::PageBreak), text("b")}} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"), page("p-0002.xhtml", "hltr", "<p>b</p>")}
            << QStringList{} << 4u;
    // The page break is the last item, so p-0001 holds only a and no empty paragraph is left where
    // the break stood.
    QTest::newRow("page break at the end of a block leaves no empty paragraph")
            << QList<Block>{{text("a"), item(Type::PageBreak)}, {text("b")}} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"), page("p-0002.xhtml", "hltr", "<p>b</p>")}
            << QStringList{} << 4u;
    {
        // "!PB" then "# b" in a plain-text chapter: the heading's own break
        // finds the new page empty and makes no second one.
        ParagraphItem chapter = heading(1);
        // Only the break-before property of breakBefore's item is copied over, so the heading
        // keeps its own outline level.
        chapter.property.page_break_before = breakBefore().property.page_break_before;
        // The lone PageBreak block already opened p-0002, so the heading's break finds it empty;
        // two pages in all and the counter ends at 4.
        QTest::newRow("page-break command before a heading leaves no empty page")
                << QList<Block>{{text("a")}, {item(Type::PageBreak)}, {chapter, text("b")}} << none << 0
                << horizontal << false
                << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"),
                               page("p-0002.xhtml", "hltr", "<h1 class=\"oo-midashi\" id=\"TOC00000001\">b</h1>")}
                << QStringList{toc("xhtml/p-0002.xhtml", "b", 1, "TOC00000001")} << 4u;
    }
    // A page break after with no section end is expected to be ignored: a and b stay on one page.
    QTest::newRow("page break after without a section end does nothing")
            << QList<Block>{{breakAfter(false), text("a")}, {text("b")}} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p><p>b</p>")} << QStringList{} << 3u;
    // The first block ends its section, so BlockReader moves to Vertical; the break after closes
    // p-0001 and the next page carries vrtl.
    QTest::newRow("section end with page break after changes direction")
            << QList<Block>{{breakAfter(true), text("a")}, {text("b")}} << none << 0
            << QList<Flow>{Flow::Horizontal, Flow::Vertical} << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"), page("p-0002.xhtml", "vrtl", "<p>b</p>")}
            << QStringList{} << 4u;
    {
        // A section end with no page break after: the page is not cut, and b stays on the hltr
        // page although the reader now answers Vertical.
        ParagraphItem section_end = block_property();
        section_end.property.section_break.value = true;
        section_end.property.section_break.is_set = true;
        QTest::newRow("continuous section end keeps the page")
                << QList<Block>{{section_end, text("a")}, {text("b")}} << none << 0
                << QList<Flow>{Flow::Horizontal, Flow::Vertical} << false
                << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p><p>b</p>")} << QStringList{} << 3u;
    }
    // With Fix handling a picture goes on a page of its own; as the first content it takes p-0001
    // with no empty text page before it.
    QTest::newRow("own-page image first leaves no empty text page")
            << QList<Block>{{image("PICTURE")}, {text("a")}} << fix << 0 << horizontal << false
            << QStringList{imagePage("p-0001.xhtml"), page("p-0002.xhtml", "hltr", "<p>a</p>")}
            << QStringList{} << 4u;
    // Each of the two pictures takes its own page, p-0002 and p-0003, between the text pages of a
    // and b.
    QTest::newRow("two own-page images in one block")
            << QList<Block>{{text("a")}, {image("PICTURE"), image("PICTURE")}, {text("b")}} << fix << 0
            << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"), imagePage("p-0002.xhtml"),
                           imagePage("p-0003.xhtml"), page("p-0004.xhtml", "hltr", "<p>b</p>")}
            << QStringList{} << 6u;
    // A picture in the middle of its block splits it: the text before stays on p-0001 and the text
    // after goes to a new page after the picture page.
    QTest::newRow("text before an image in its block keeps its page")
            << QList<Block>{{text("a"), image("PICTURE"), text("b")}} << fix << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"), imagePage("p-0002.xhtml"),
                           page("p-0003.xhtml", "hltr", "<p>b</p>")}
            << QStringList{} << 5u;
    // A plain-text line "![P](p.png) after" followed by "![Q](p.png)glued".
    QTest::newRow("words after an own-page image keep their page when the next block begins with one")
            << QList<Block>{{image("PICTURE"), text(" after")}, {image("PICTURE"), text("glued")}} << fix << 0
            << horizontal << false
            << QStringList{imagePage("p-0001.xhtml"), page("p-0002.xhtml", "hltr", "<p> after</p>"),
                           imagePage("p-0003.xhtml"), page("p-0004.xhtml", "hltr", "<p>glued</p>")}
            << QStringList{} << 6u;
    // The break before on the block after a picture page makes no extra page: a goes straight to
    // p-0002.
    QTest::newRow("block after an own-page image cuts no page")
            << QList<Block>{{image("PICTURE")}, {breakBefore(), text("a")}} << fix << 0 << horizontal << false
            << QStringList{imagePage("p-0001.xhtml"), page("p-0002.xhtml", "hltr", "<p>a</p>")}
            << QStringList{} << 4u;
    // A picture alone on the page a break began takes that page: the break
    // already gave it one, and no blank page goes before it.
    const QStringList own_page_after_a{page("p-0001.xhtml", "hltr", "<p>a</p>"), imagePage("p-0002.xhtml"),
                                       page("p-0003.xhtml", "hltr", "<p>b</p>")};
    QTest::newRow("own-page image with page break before takes the page its break began")
            << QList<Block>{{text("a")}, {breakBefore(), image("PICTURE")}, {text("b")}} << fix << 0 << horizontal
            << false << own_page_after_a << QStringList{} << 5u;
    // The PageBreak block opens p-0002, and the picture takes that page instead of leaving it
    // blank.
    QTest::newRow("own-page image after a page-break block takes the new page")
            << QList<Block>{{text("a")}, {item(Type::PageBreak)}, {image("PICTURE")}, {text("b")}} << fix << 0
            << horizontal << false << own_page_after_a << QStringList{} << 5u;
    // x and a share p-0001; the break inside the second block opens a new page, which the picture
    // then takes.
    QTest::newRow("own-page image after a page break in its block takes the new page")
            << QList<Block>{{text("x")}, {text("a"), item(Type::PageBreak), image("PICTURE")}, {text("b")}} << fix
            << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>x</p><p>a</p>"), imagePage("p-0002.xhtml"),
                           page("p-0003.xhtml", "hltr", "<p>b</p>")}
            << QStringList{} << 5u;
    // A section end with its break after acts here like a break before the picture; sections holds
    // only Horizontal, so every text page stays hltr.
    QTest::newRow("own-page image after a section end takes the new page")
            << QList<Block>{{breakAfter(true), text("a")}, {image("PICTURE")}, {text("b")}} << fix << 0
            << horizontal << false << own_page_after_a << QStringList{} << 5u;
    // What the manuscript asked for stays: the blank page of two breaks in a
    // row, and the page of the words before the picture.
    QTest::newRow("own-page image after two page breaks keeps the one blank page")
            << QList<Block>{{text("a")}, {item(Type::PageBreak)}, {item(Type::PageBreak)}, {image("PICTURE")},
                            {text("b")}}
            << fix << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"), page("p-0002.xhtml", "hltr", ""),
                           imagePage("p-0003.xhtml"), page("p-0004.xhtml", "hltr", "<p>b</p>")}
            << QStringList{} << 6u;
    // Here lead fills the page the break began, so the picture still needs a page of its own after
    // it: four pages and a counter of 6.
    QTest::newRow("words before an own-page image on the page its break began keep that page")
            << QList<Block>{{text("a")}, {breakBefore(), text("lead"), image("PICTURE")}, {text("b")}} << fix << 0
            << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"), page("p-0002.xhtml", "hltr", "<p>lead</p>"),
                           imagePage("p-0003.xhtml"), page("p-0004.xhtml", "hltr", "<p>b</p>")}
            << QStringList{} << 6u;
    // Without image handling the break still starts p-0002, and the picture stays inline there
    // ahead of b as image-0001.png.
    QTest::newRow("image with page break before stays inline without image handling")
            << QList<Block>{{text("a")}, {breakBefore(), image("PICTURE")}, {text("b")}} << none << 0 << horizontal
            << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"),
                           page("p-0002.xhtml", "hltr", "<p><img alt=\"\" src=\"../image/image-0001.png\"/></p><p>b</p>")}
            << QStringList{} << 4u;
    // A Word heading or a plain-text heading line: the heading keeps its
    // tag, id and contents entry, as its picture stays among its words.
    QTest::newRow("picture opening a heading stays among its words with image handling")
            << QList<Block>{{text("a")}, {heading(1), image("PICTURE"), text("Chapter")}, {text("b")}} << fix << 0
            << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr",
                                "<p>a</p><h1 class=\"oo-midashi\" id=\"TOC00000001\">"
                                "<img alt=\"\" src=\"../image/image-0001.png\"/>Chapter</h1><p>b</p>")}
            << QStringList{toc("xhtml/p-0001.xhtml", "Chapter", 1, "TOC00000001")} << 3u;
    // A heading holding only a picture keeps its h2 and id; its entry text is empty because this
    // picture has no description.
    QTest::newRow("heading of a picture alone keeps its contents entry with image handling")
            << QList<Block>{{text("a")}, {heading(2), image("PICTURE")}} << fix << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr",
                                "<p>a</p><h2 class=\"naka-midashi\" id=\"TOC00000001\">"
                                "<img alt=\"\" src=\"../image/image-0001.png\"/></h2>")}
            << QStringList{toc("xhtml/p-0001.xhtml", "", 2, "TOC00000001")} << 3u;
    {
        // Listed by the picture's description, as on every road.
        ParagraphItem described = image("PICTURE");
        described.image_property.alt_text = QStringLiteral("Logo");
        QTest::newRow("heading of a picture alone is listed by its description")
                << QList<Block>{{text("a")}, {heading(2), described}} << fix << 0 << horizontal << false
                << QStringList{page("p-0001.xhtml", "hltr",
                                    "<p>a</p><h2 class=\"naka-midashi\" id=\"TOC00000001\">"
                                    "<img alt=\"Logo\" src=\"../image/image-0001.png\"/></h2>")}
                << QStringList{toc("xhtml/p-0001.xhtml", "Logo", 2, "TOC00000001")} << 3u;
        // When the heading also has words, the entry is listed by the words and not by the
        // picture's description.
        QTest::newRow("heading of words and a picture is listed by its words")
                << QList<Block>{{text("a")}, {heading(2), described, text("Chapter")}} << fix << 0 << horizontal
                << false
                << QStringList{page("p-0001.xhtml", "hltr",
                                    "<p>a</p><h2 class=\"naka-midashi\" id=\"TOC00000001\">"
                                    "<img alt=\"Logo\" src=\"../image/image-0001.png\"/>Chapter</h2>")}
                << QStringList{toc("xhtml/p-0001.xhtml", "Chapter", 2, "TOC00000001")} << 3u;
    }
    {
        // Its page begun by its own break, the heading is listed all the same.
        ParagraphItem chapter = heading(1);
        chapter.property.page_break_before = breakBefore().property.page_break_before;
        // The heading's own break closes p-0001; the picture stays inside the h1 on p-0002 and the
        // entry points there.
        QTest::newRow("heading of a picture alone opening a page keeps its contents entry with image handling")
                << QList<Block>{{text("a")}, {chapter, image("PICTURE")}, {text("b")}} << fix << 0 << horizontal
                << false
                << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"),
                               page("p-0002.xhtml", "hltr", "<h1 class=\"oo-midashi\" id=\"TOC00000001\">"
                                    "<img alt=\"\" src=\"../image/image-0001.png\"/></h1><p>b</p>")}
                << QStringList{toc("xhtml/p-0002.xhtml", "", 1, "TOC00000001")} << 4u;
    }
    // Without handling the picture stays in its paragraph as an img with an empty alt, copied
    // under the first numbered image name.
    QTest::newRow("images stay inline without image handling")
            << QList<Block>{{image("PICTURE")}} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p><img alt=\"\" src=\"../image/image-0001.png\"/><br/></p>")}
            << QStringList{} << 3u;
    // A picture with its own link is not moved to a page of its own even under Fix; hyperlinks are
    // on, so the a element is written.
    QTest::newRow("linked image stays inline with image handling")
            << QList<Block>{{image("PICTURE", "https://example.com/")}} << fix << 0 << horizontal << true
            << QStringList{page("p-0001.xhtml", "hltr",
                                "<p><a href=\"https://example.com/\"><img alt=\"\" src=\"../image/image-0001.png\"/></a><br/></p>")}
            << QStringList{} << 3u;
    // A Word hyperlink or an advance-mode link around a picture: the link
    // keeps what it leads from, with the words around it.
    const Block web_link{text("a"), link(Type::HyperLinkStart, "", "https://example.com/"), text("b"), image("PICTURE"),
                         text("c"), item(Type::HyperLinkEnd), text("d")};
    QTest::newRow("image inside a link stays in it with image handling")
            << QList<Block>{web_link} << fix << 0 << horizontal << true
            << QStringList{page("p-0001.xhtml", "hltr",
                                "<p>a<a href=\"https://example.com/\">b<img alt=\"\" src=\"../image/image-0001.png\"/>c</a>"
                                "d</p>")}
            << QStringList{} << 3u;
    // With links off the link start and end leave no element, and the words and picture join into
    // one paragraph.
    QTest::newRow("image inside a link stays among its words with image handling and links off")
            << QList<Block>{web_link} << fix << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>ab<img alt=\"\" src=\"../image/image-0001.png\"/>cd</p>")}
            << QStringList{} << 3u;
    // A bookmark link keeps its a element even with hyperlinks off; its href reads XHTML_FILE
    // followed by #mark.
    QTest::newRow("image inside a bookmark link stays in it with image handling")
            << QList<Block>{{link(Type::BookmarkLinkStart, "mark"), image("PICTURE"), item(Type::BookmarkLinkEnd)}}
            << fix << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr",
                                "<p><a href=\"XHTML_FILE#mark\"><img alt=\"\" src=\"../image/image-0001.png\"/></a>"
                                "<br/></p>")}
            << QStringList{} << 3u;
    {
        // A rendered page break leaves a pagebreak span between a and b; its id counts from
        // pagenum_0, and the label iv does not appear in the page.
        ParagraphItem rendered = item(Type::RenderedPageBreak);
        rendered.page_label = QStringLiteral("iv");
        QTest::newRow("rendered page break marks the page list")
                << QList<Block>{{text("a"), rendered, text("b")}} << none << 0 << horizontal << false
                << QStringList{page("p-0001.xhtml", "hltr",
                                    "<p>a<span epub:type=\"pagebreak\" id=\"pagenum_0\"/>b</p>")}
                << QStringList{} << 3u;
    }
    QTest::newRow("hyperlink text stays plain when links are off")
            << QList<Block>{{link(Type::HyperLinkStart, "", "https://example.com/"), text("w"),
                             item(Type::HyperLinkEnd)}}
            << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>w</p>")} << QStringList{} << 3u;
    QTest::newRow("hyperlink becomes a link when links are on")
            << QList<Block>{{link(Type::HyperLinkStart, "", "https://example.com/"), text("w"),
                             item(Type::HyperLinkEnd), text("!")}}
            << none << 0 << horizontal << true
            << QStringList{page("p-0001.xhtml", "hltr", "<p><a href=\"https://example.com/\">w</a>!</p>")}
            << QStringList{} << 3u;
    QTest::newRow("bookmark link is always a link")
            << QList<Block>{{link(Type::BookmarkLinkStart, "mark"), text("w"), item(Type::BookmarkLinkEnd)}}
            << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p><a href=\"XHTML_FILE#mark\">w</a></p>")}
            << QStringList{} << 3u;
    // A bookmark link never closed by its end item is closed at the end of its block, so next lies
    // outside it, and pages then checks that inside_hyperlink is false.
    QTest::newRow("link left open ends with its block")
            << QList<Block>{{link(Type::BookmarkLinkStart, "mark"), text("w")}, {text("next")}}
            << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p><a href=\"XHTML_FILE#mark\">w</a></p><p>next</p>")}
            << QStringList{} << 3u;
    // A horizontal rule gives its paragraph the class border-0001 and, with no text, a single line
    // break.
    QTest::newRow("horizontal rule is the bottom border of its block")
            << QList<Block>{{item(Type::HorizontalRule)}} << none << 0 << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p class=\"border-0001\"><br/></p>")}
            << QStringList{} << 3u;
    {
        ParagraphItem row_item = item(Type::TableRow);
        ParagraphItem cell = item(Type::TableColumn);
        // Row, column and both counts are set to 1 in one chained assignment: a one-cell table.
        cell.table_row = cell.table_column = cell.table_row_count = cell.table_column_count = 1;
        // Cell content arrives as children of a TableColumnContinue item; the expected classes are
        // numbered in the order they are made, table-0001 and then td-0002.
        ParagraphItem content = item(Type::TableColumnContinue);
        content.children = {text("x")};
        QTest::newRow("table block")
                << QList<Block>{{item(Type::Table), row_item, cell, content}} << none << 0 << horizontal << false
                << QStringList{page("p-0001.xhtml", "hltr",
                                    "<table class=\"table-0001\"><tr><td class=\"td-0002\"><p>x</p></td></tr></table>")}
                << QStringList{} << 3u;
    }
    // A DomNode item's element is written as it stands, and the next block follows it on the same
    // page.
    QTest::newRow("carried node goes straight into the page")
            << QList<Block>{{carried("<div class=\"carried\"><p>x</p></div>")}, {text("a")}} << none << 0
            << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<div class=\"carried\"><p>x</p></div><p>a</p>")}
            << QStringList{} << 3u;
    // Pictures of a Markdown paragraph take the row's handling as other pictures do.
    QTest::newRow("Markdown picture between words goes on a page of its own")
            << QList<Block>{{carried("<p>a<img src=\"picture.png\" alt=\"x\"/>b</p>")}} << fix << 0 << horizontal
            << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a</p>"), imagePage("p-0002.xhtml"),
                           page("p-0003.xhtml", "hltr", "<p>b</p>")}
            << QStringList{} << 5u;
    // Two pictures with only a line break between them take p-0001 and p-0002 with no text page
    // between, and a follows on p-0003.
    QTest::newRow("Markdown pictures alone in a paragraph leave no text page between them")
            << QList<Block>{{carried("<p><img src=\"picture.png\" alt=\"x\"/><br/>\n<img src=\"picture.png\" "
                                     "alt=\"y\"/></p>")},
                            {text("a")}}
            << fix << 0 << horizontal << false
            << QStringList{imagePage("p-0001.xhtml"), imagePage("p-0002.xhtml"),
                           page("p-0003.xhtml", "hltr", "<p>a</p>")}
            << QStringList{} << 5u;
    // A Markdown h1 gets more classes than a heading from a property item, with the same TOC id
    // numbering, and its picture stays inside it.
    QTest::newRow("Markdown picture in a heading stays among its words with image handling")
            << QList<Block>{{carried("<h1><img src=\"picture.png\" alt=\"x\"/>Title</h1>")}} << fix << 0
            << horizontal << false
            << QStringList{page("p-0001.xhtml", "hltr", "<h1 class=\"oo-midashi font-140per gfont\" id=\"TOC00000001\">"
                                "<img alt=\"x\" src=\"../image/image-0001.png\"/>Title</h1>")}
            << QStringList{toc("xhtml/p-0001.xhtml", "Title", 1, "TOC00000001")} << 3u;
    // The src picture.png names a file in the same folder as row.path, and it is copied as
    // image-0001.png.
    QTest::newRow("Markdown pictures stay inline without image handling")
            << QList<Block>{{carried("<p>a<img src=\"picture.png\" alt=\"x\"/>b</p>")}} << none << 0 << horizontal
            << false
            << QStringList{page("p-0001.xhtml", "hltr", "<p>a<img alt=\"x\" src=\"../image/image-0001.png\"/>b</p>")}
            << QStringList{} << 3u;
    QTest::newRow("linked Markdown picture stays inline with image handling")
            << QList<Block>{{carried("<p><a href=\"https://example.com/\"><img src=\"picture.png\" alt=\"x\"/></a></p>")}}
            << fix << 0 << horizontal << true
            << QStringList{page("p-0001.xhtml", "hltr",
                                "<p><a href=\"https://example.com/\"><img alt=\"x\" src=\"../image/image-0001.png\"/></a></p>")}
            << QStringList{} << 3u;
    // A picture with a web address is written as its alt text in brackets inside a span, with no
    // img element.
    QTest::newRow("Markdown picture from elsewhere stays its words with image handling")
            << QList<Block>{{carried("<p>a<img src=\"https://example.com/x.png\" alt=\"far\"/>b</p>")}} << fix << 0
            << horizontal << false << QStringList{page("p-0001.xhtml", "hltr", "<p>a<span>[far]</span>b</p>")}
            << QStringList{} << 3u;
    // md4c leaves a stray "%" and encodes a host name as a path.
    QTest::newRow("carried web link takes the URL rule")
            << QList<Block>{{carried("<p><a href=\"https://%E4%BE%8B%E3%81%88.jp/100%?q=%26\">w</a></p>")}} << none << 0
            << horizontal << true
            << QStringList{page("p-0001.xhtml", "hltr", "<p><a href=\"https://xn--r8jz45g.jp/100%25?q=%26\">w</a></p>")}
            << QStringList{} << 3u;
}

void TestTextPage::pages()
{
    QFETCH(QList<Block>, blocks);
    QFETCH(int, handling);
    QFETCH(int, heading_level);
    QFETCH(QList<Flow>, sections);
    QFETCH(bool, hyperlinks);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, toc);
    QFETCH(uint, next_page);

    // Image paths spelled PICTURE in the rows are set to the picture written in initTestCase
    // before the document is written.
    for (Block& block : blocks) {
        for (ParagraphItem& entry : block) {
            if (entry.image_path == QLatin1String("PICTURE"))
                entry.image_path = picture;
        }
    }
    // row.path names a chapter.txt that nothing in this test writes; the blocks themselves come
    // from BlockReader.
    DocumentItem row;
    row.path = images.path() + QStringLiteral("/chapter.txt");
    row.content_type = Document::ContentType::Text;
    row.image_handling = Document::ImageHandlingType(handling);
    row.heading_level = heading_level;
    row.heading_text = QStringLiteral("Chapter");
    // Hyperlinks are a worker setting, not a row setting, so each row sets it before writing.
    worker->setEnableHyperLink(hyperlinks);

    QSignalSpy reports(worker, &EpubMakerThread::makeReportMessageOccurred);
    QVERIFY(writeDocument(blocks, row, sections));
    QCOMPARE(writtenPages(), expected);

    QStringList written_toc;
    // Entries are formatted like the toc helper, so the rows can list them as plain strings.
    for (const TocItem& entry : runOf(*worker).toc_list)
        written_toc << QStringLiteral("%1|%2|%3|%4").arg(entry.file, entry.text).arg(entry.level).arg(entry.anchor);
    QCOMPARE(written_toc, toc);
    // With init making a fresh worker per row, the counter reflects only this row's pages.
    QCOMPARE(runOf(*worker).page_counter, next_page);
    QCOMPARE(worker->makingErrorCount(), 0);
    // Every row must end outside a hyperlink, including the one whose bookmark link is left open.
    QVERIFY(!runOf(*worker).inside_hyperlink);

    // The document's source leads to its last text page.
    const QString last = runOf(*worker).base2xhtml_hash.value(QFileInfo(row.path).absoluteFilePath());
    QVERIFY(!last.isEmpty());
    // The match must hit exactly one entry of expected, so the hashed value has to name one of the
    // written pages.
    QCOMPARE(expected.filter(last + " ").size(), 1);
}

// A link to an id of a Markdown paragraph cut by its pictures finds the
// page the id now lies on.
void TestTextPage::carriedIdsAfterAPicture_data()
{
    QTest::addColumn<QString>("paragraph");
    QTest::addColumn<QStringList>("places");  // id=where the manuscript's id leads

    // The picture opens the paragraph, so it takes p-0001 and the words b and c go to p-0002; the
    // paragraph's own id moves with them.
    QTest::newRow("ids of the words after a picture, the paragraph's own with them")
            << "<p id=\"top\"><img src=\"picture.png\" alt=\"x\"/>b<span id=\"later\">c</span></p>"
            << QStringList{"top=p-0002.xhtml#top", "later=p-0002.xhtml#later"};
    // Words come first here, so the paragraph and its first span keep p-0001, with the picture
    // after them on p-0002.
    QTest::newRow("words before the picture keep the paragraph's id")
            << "<p id=\"top\"><span id=\"first\">a</span><img src=\"picture.png\" alt=\"x\"/>b</p>"
            << QStringList{"top=p-0001.xhtml#top", "first=p-0001.xhtml#first"};
    // With no words at all, top leads to the picture page without a fragment, and no text page
    // holds the id.
    QTest::newRow("a paragraph of a picture alone leads to the picture's page")
            << "<p id=\"top\"><img src=\"picture.png\" alt=\"x\"/></p>" << QStringList{"top=p-0001.xhtml"};
}

void TestTextPage::carriedIdsAfterAPicture()
{
    QFETCH(QString, paragraph);
    QFETCH(QStringList, places);
    DocumentItem row;
    row.path = images.path() + QStringLiteral("/chapter.md");
    row.content_type = Document::ContentType::Markdown;
    row.image_handling = Document::ImageHandlingType::Fix;
    // Fix handling makes the picture leave its paragraph; the document is one block of one carried
    // paragraph.
    QVERIFY(writeDocument({{carried(paragraph)}}, row));
    QStringList found;
    for (const QString& place : places) {
        const QString id = place.section(QLatin1Char('='), 0, 0);
        // Keys of base2xhtml_hash join the absolute source path, a #, and the id; values are a
        // page file name with or without a fragment.
        found << id + QLatin1Char('=') + runOf(*worker).base2xhtml_hash.value(QFileInfo(row.path).absoluteFilePath()
                                                                              + QLatin1Char('#') + id);
    }
    QCOMPARE(found, places);
    // Each id stands once in the book.
    const QString book = writtenPages().join(QLatin1Char('\n'));
    for (const QString& place : places) {
        const QString id = QStringLiteral("id=\"%1\"").arg(place.section(QLatin1Char('='), 0, 0));
        // An id whose place has a fragment must stand exactly once in the text pages; one that
        // leads to a picture page must stand nowhere, since writtenPages shows picture pages by
        // name only.
        QVERIFY2(book.count(id) == (place.contains(QLatin1Char('#')) ? 1 : 0), qPrintable(book));
    }
}

void TestTextPage::formulasMarkTheirPage()
{
    // A formula of one identifier, x, used twice in the first block.
    MathFormula::MathItem x;
    x.type = MathFormula::MathItemType::Identifier;
    x.text = QStringLiteral("x");
    ParagraphItem formula = item(Type::MathInline);
    formula.math_items = {x};
    // A block formula with no items at all.
    ParagraphItem empty_formula = item(Type::MathBlock);

    // Both inline formulas share the first block; the empty formula follows a page break and so
    // lies on p-0002.
    QVERIFY(writeDocument({{formula, formula}, {text("a"), item(Type::PageBreak), empty_formula}}));
    // One entry per formula with items, both naming p-0001; the empty formula adds none.
    QCOMPARE(runOf(*worker).mathml_pages, QStringList({"p-0001.xhtml", "p-0001.xhtml"}));
    const QStringList written = writtenPages();
    QCOMPARE(written.size(), 2);
    // The empty formula is written on the second page as escaped placeholder text.
    QVERIFY(written.at(1).contains(QStringLiteral("&lt;&lt; Mathematical Text &gt;&gt;")));
}

void TestTextPage::drawings_data()
{
    QTest::addColumn<bool>("painted");
    QTest::newRow("drawing becomes an image of the book") << true;
    QTest::newRow("drawing with nothing to paint is left out with a warning") << false;
}

void TestTextPage::drawings()
{
    QFETCH(bool, painted);
    ParagraphItem drawing = item(Type::Drawing);
    // The fractional size is cut down to whole pixels: 20.7 by 10.2 gives a 20 by 10 image.
    drawing.drawing_size = QSizeF(20.7, 10.2);
    // Only the painted row gets a background item; the other drawing has no items at all.
    if (painted) {
        DrawingFigure::DrawingItem background;
        background.type = DrawingFigure::DrawingItemType::Background;
        drawing.drawing_items = {background};
    }
    QSignalSpy reports(worker, &EpubMakerThread::makeReportMessageOccurred);
    QVERIFY(writeDocument({{drawing}}));
    if (painted) {
        QCOMPARE(writtenPages(),
                 QStringList{page("p-0001.xhtml", "hltr", "<p><img alt=\"\" src=\"../image/image-0001.png\"/><br/></p>")});
        const QImage copied(runOf(*worker).item_folder + QStringLiteral("/image/image-0001.png"));
        QCOMPARE(copied.size(), QSize(20, 10));
        // The background paints white, checked at pixel (5, 5).
        QCOMPARE(QColor(copied.pixel(5, 5)), QColor(Qt::white));
        // The painted file lies in the run's own folder.
        QVERIFY(QFile::exists(work->path() + QStringLiteral("/images/i0.png")));
        QCOMPARE(worker->makingErrorCount(), 0);
    } else {
        // A drawing that paints nothing still leaves its paragraph, shown as a single line break.
        QCOMPARE(writtenPages(), QStringList{page("p-0001.xhtml", "hltr", "<p><br/></p>")});
        // The book goes on: a warning names the drawing, nothing counts as an error.
        QCOMPARE(worker->makingErrorCount(), 0);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().at(0).value<Document::ReportLevel>(), Document::ReportLevel::Warning);
        // Drawings are numbered from 1 in the warning text.
        QCOMPARE(reports.first().at(1).toString(), QStringLiteral("A drawing with nothing to paint is left out: drawing 1"));
    }
}

void TestTextPage::twoDocumentsInARow()
{
    // The first document ends with the counter at 3, so the second starts at p-0003 and no p-0002
    // is written; both pages stay in the folder.
    QVERIFY(writeDocument({{text("one")}}));
    QVERIFY(writeDocument({{text("two")}}));
    QCOMPARE(writtenPages(), QStringList({page("p-0001.xhtml", "hltr", "<p>one</p>"),
                                          page("p-0003.xhtml", "hltr", "<p>two</p>")}));
}

void TestTextPage::contentsDepth()
{
    // Each reader answer is paired with the limit expected after that pass: 3 gives 3, 999 after 3
    // still gives 3, 0 gives 999, and 5 gives 5.
    const QList<int> answers{3, 999, 0, 5};
    const QList<uint> limits{3, 3, 999, 5};
    for (int i = 0; i < answers.size(); ++i) {
        // A reader with no blocks per pass, differing only in its maxTocOutlineLevel answer; all
        // four passes use the same worker, so a limit can carry over from the pass before.
        BlockReader reader;
        reader.max_toc = answers.at(i);
        worker->makeTextPageFromReader(DocumentItem(), &reader);
        QCOMPARE(runOf(*worker).toc_depth_limit, limits.at(i));
    }
}

void TestTextPage::firstFlowDirectionIsKeptForTheRun()
{
    // Before any document no first direction is set.
    QCOMPARE(runOf(*worker).first_flow_direction, Flow::None);
    // With right-to-left page progression, an Auto section is expected to come out Vertical.
    worker->setPageProgressionDirection(PageProgressionDirection::RightToLeft);
    QVERIFY(writeDocument({{text("a")}}, DocumentItem(), {Flow::Auto}));
    QCOMPARE(runOf(*worker).current_flow_direction, Flow::Vertical);
    // A second document in Horizontal changes the current direction but not the first one.
    QVERIFY(writeDocument({{text("b")}}, DocumentItem(), {Flow::Horizontal}));
    QCOMPARE(runOf(*worker).current_flow_direction, Flow::Horizontal);
    QCOMPARE(runOf(*worker).first_flow_direction, Flow::Vertical);

    // The book's own direction wins over the document's.
    worker->setTextFlowDirection(Flow::Vertical);
    QVERIFY(writeDocument({{text("c")}}, DocumentItem(), {Flow::Horizontal}));
    const QStringList written = writtenPages();
    // Documents a and b took p-0001 and p-0003, so c lands on p-0005, written vrtl although its
    // section says Horizontal.
    QCOMPARE(written.last(), page("p-0005.xhtml", "vrtl", "<p>c</p>"));
}

void TestTextPage::readerChoice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("report");

    // Two bytes are no Word package: the Word reader says so.
    QTest::newRow("word document that is no package is refused")
            << "story.docx" << false << "Cannot unpack the Word file: @path";
    QTest::newRow("upper-case word suffix is still a word document")
            << "STORY.DOCM" << false << "Cannot unpack the Word file: @path";
    // Suffixes no reader takes, and picture files, are refused with no report at all.
    QTest::newRow("file no reader takes fails silently") << "story.odt" << false << "";
    QTest::newRow("picture is no text page and fails silently") << "scan.png" << false << "";
}

void TestTextPage::readerChoice()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QFETCH(QString, report);

    const QString path = images.path() + QLatin1Char('/') + name;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Every file gets the same two bytes, whatever its suffix.
    file.write("PK");
    file.close();

    DocumentItem row;
    row.path = path;
    report.replace(QStringLiteral("@path"), path);
    QSignalSpy reports(worker, &EpubMakerThread::makeReportMessageOccurred);
    // The row gives only the path, so the reader is picked from the file name; the STORY.DOCM row
    // shows that the suffix check ignores case.
    QCOMPARE(worker->makeTextPage(row), accepted);
    QCOMPARE(writtenPages(), QStringList());
    // No page is written and the counter stays at its start value of 1.
    QCOMPARE(runOf(*worker).page_counter, 1u);
    if (report.isEmpty()) {
        QCOMPARE(reports.size(), 0);
    } else {
        // The reader's own line, then one line with the reason; one problem, one error.
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports.first().at(0).value<Document::ReportLevel>(), Document::ReportLevel::Error);
        QCOMPARE(reports.first().at(1).toString(), report);
        // The two report lines count as a single error.
        QCOMPARE(worker->makingErrorCount(), 1);
    }
}

void TestTextPage::writtenPageLayout()
{
    QVERIFY(writeDocument({{text("a")}}));
    QFile file(runOf(*worker).item_folder + QStringLiteral("/xhtml/p-0001.xhtml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The XML declaration is the first thing in the file and ends with CR LF.
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    QVERIFY(bytes.contains("<link href=\"../style/book-style.css\"") || bytes.contains("book-style.css"));
    // The body class is the marker writtenPages uses to tell text pages from the others.
    QVERIFY(bytes.contains("class=\"p-text\""));
    QVERIFY(bytes.contains("<p>a</p>"));
}

void TestTextPage::bookOfEveryItemKindPassesEpubcheck_data()
{
    // Flow is kept as int in the data table and cast back with Flow(flow).
    QTest::addColumn<int>("flow");
    QTest::newRow("vertical book") << int(Flow::Vertical);
    QTest::newRow("horizontal book") << int(Flow::Horizontal);
}

// Every kind of item that needs no later stage, through the package writers
// into a container that the real epubcheck reads.
void TestTextPage::bookOfEveryItemKindPassesEpubcheck()
{
    QFETCH(int, flow);
    using M = MathFormula::MathItemType;
    // token builds a leaf math item holding text; node builds one whose children are lists of
    // items, one list per argument, with {} where a formula leaves an argument empty.
    auto token = [](M type, const QString& value) {
        MathFormula::MathItem result;
        result.type = type;
        result.text = value;
        return result;
    };
    auto node = [](M type, const QList<QList<MathFormula::MathItem>>& children) {
        MathFormula::MathItem result;
        result.type = type;
        result.children = children;
        return result;
    };

    // This test also packages the book, so it needs an output folder with META-INF and the
    // template contents unpacked into it.
    runOf(*worker).output_folder = work->path() + QStringLiteral("/output");
    runOf(*worker).meta_inf_folder = runOf(*worker).output_folder + QStringLiteral("/META-INF");
    QVERIFY(DocumentReader::extractZip(TestSupport::binDir() + QStringLiteral("/template.zip"),
                                       runOf(*worker).output_folder));
    worker->setIdentifier(QString());
    worker->setModified(QString());
    worker->addCreator(QStringLiteral("作者"), QString());
    // The book's direction comes from the data row and wins over the Horizontal section given
    // below, as firstFlowDirectionIsKeptForTheRun shows.
    worker->setTextFlowDirection(Flow(flow));
    worker->setConvertSpace2Enspace(true);

    // Items for ruby, bold ruby, a two-item tcy run, emphasis marks and a numbered, indented
    // paragraph.
    ParagraphItem ruby = text(QStringLiteral("漢字"));
    ruby.ruby = QStringLiteral("かんじ");
    ParagraphItem bold_ruby = ruby;
    bold_ruby.property.bold.value = true;
    ParagraphItem tcy_first = text(QStringLiteral("1"));
    tcy_first.property.tcy.value = true;
    tcy_first.property.tcy_position = 1;
    ParagraphItem tcy_last = tcy_first;
    tcy_last.text = QStringLiteral("2");
    tcy_last.property.tcy_position = 3;
    ParagraphItem dots = text(QStringLiteral("強調"));
    dots.property.emphasis_mark = Document::EmphasisMarkType::Comma;
    ParagraphItem numbered = block_property();
    numbered.property.numbering.enabled = true;
    numbered.property.numbering.level_text = QStringLiteral("1.");
    numbered.property.indent.is_set = true;
    numbered.property.indent.first_line = 100;

    // A table 80 wide of two rows and two columns: the first row's only cell spans both columns,
    // the second row has two cells, and every cell has a single top border.
    ParagraphItem table = item(Type::Table);
    table.property.table_width = 80;
    auto cell = [](int row, int column, int colspan, int rowspan) {
        ParagraphItem result = item(Type::TableColumn);
        result.table_row = row;
        result.table_column = column;
        result.table_row_count = 2;
        result.table_column_count = 2;
        result.column_span = colspan;
        result.row_span = rowspan;
        result.property.border_top.border_style.value = Document::BorderStyleType::Single;
        result.property.border_top.border_style.is_set = true;
        return result;
    };
    auto content = [](const QString& value) {
        ParagraphItem result = item(Type::TableColumnContinue);
        result.children = {text(value)};
        return result;
    };

    // One block formula covering fraction, operator, subscript, radical, prescript and delimiter
    // items, then one inline n-ary formula.
    ParagraphItem formula = item(Type::MathBlock);
    MathFormula::MathItem skewed = node(M::Fraction, {{token(M::Identifier, "a")}, {token(M::Identifier, "b")}});
    skewed.fraction.type = 1;
    formula.math_items = {skewed, token(M::Operator, "+"),
                          node(M::Subscript, {{token(M::Identifier, "x")}, {}}),
                          node(M::Radical, {{token(M::Number, "3")}, {}}),
                          node(M::PreScript, {{}, {token(M::Number, "2")}, {token(M::Identifier, "C")}}),
                          node(M::Delimiter, {{token(M::Identifier, "y")}})};
    ParagraphItem inline_formula = item(Type::MathInline);
    inline_formula.math_items = {node(M::Narray, {{token(M::Identifier, "i")}, {}, {token(M::Identifier, "i")}})};

    DrawingFigure::DrawingItem background;
    background.type = DrawingFigure::DrawingItemType::Background;
    // A drawing of 40 by 20 with a background to paint.
    ParagraphItem drawing = item(Type::Drawing);
    drawing.drawing_items = {background};
    drawing.drawing_size = QSizeF(40, 20);

    ParagraphItem rendered = item(Type::RenderedPageBreak);
    rendered.page_label = QStringLiteral("2");
    ParagraphItem bookmark = link(Type::BookmarkStart, QStringLiteral("mark"));
    // The same picture again with rotation 90 set.
    ParagraphItem rotated = image(picture);
    rotated.image_property.rotation.value = 90;
    rotated.image_property.rotation.is_set = true;

    DocumentItem row;
    row.path = images.path() + QStringLiteral("/book.txt");
    row.content_type = Document::ContentType::Text;
    row.heading_level = 1;
    row.heading_text = QStringLiteral("本文");
    // Ten blocks put every kind into one document; the page break in the ninth block and the break
    // before on the tenth add pages after the first.
    const QList<Block> blocks{
        {heading(1), text(QStringLiteral("第一章"))},
        {text("a b"), ruby, bold_ruby, text(QStringLiteral("第")), tcy_first, tcy_last, dots, bookmark},
        {numbered, text(QStringLiteral("番号"))},
        {table, item(Type::TableRow), cell(1, 1, 2, 0), content("A"), item(Type::TableRow), cell(2, 1, 0, 0),
         content("B"), cell(2, 2, 0, 0), content("C")},
        {formula},
        {text("sum "), inline_formula},
        {image(picture), rotated, drawing},
        {item(Type::HorizontalRule)},
        {text("x"), rendered, text("y"), item(Type::PageBreak), heading(2), text(QStringLiteral("第二節"))},
        {breakBefore(), text(QStringLiteral("最後"))},
    };
    QVERIFY(writeDocument(blocks, row, {Flow::Horizontal}));
    QCOMPARE(worker->makingErrorCount(), 0);
    // Both formulas lie before the first page break, so both entries name p-0001.
    QCOMPARE(runOf(*worker).mathml_pages, QStringList({"p-0001.xhtml", "p-0001.xhtml"}));

    // Packaging follows the writing of the pages: navigation, package document, stylesheet,
    // cleanup of the output folder, then compression into book.epub.
    worker->makeNavigation();
    worker->makeStandardOpf();
    worker->writeCssFile(runOf(*worker).item_folder + QStringLiteral("/style/style-tavu.css"));
    worker->cleanFolders(runOf(*worker).output_folder);
    const QString book = work->path() + QStringLiteral("/book.epub");
    QVERIFY(worker->compressEpub(book));
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestTextPage::manuscriptPassesEpubcheck_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    // Each row runs the command-line program on a sample file with its direction options and gives
    // how many p- pages the book must hold.
    QTest::newRow("plain text vertical with en spaces")
            << "story.txt"
            << QStringList{"--char-direction", "vertical", "--page-direction", "right", "--space2enspace"} << 2;
    QTest::newRow("plain text horizontal")
            << "story.txt" << QStringList{"--char-direction", "horizontal", "--page-direction", "left"} << 2;
    QTest::newRow("markdown with carried table and list")
            << "note.md" << QStringList{"--char-direction", "horizontal", "--page-direction", "left"} << 1;
}

// A manuscript read by its reader, made into a book by the program.
void TestTextPage::manuscriptPassesEpubcheck()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    const QString manuscript = TestSupport::dataDir() + QStringLiteral("/tst_textpage/") + file;
    QVERIFY(QFile::exists(manuscript));
    const QString book = work->path() + QStringLiteral("/manuscript.epub");
    // Title, creator, publisher, language and output are the same for every row; the row's options
    // follow and the manuscript path comes last.
    const QStringList args = QStringList{"--title", QStringLiteral("物語"), "--creator1", QStringLiteral("作者"),
                                         "--publisher", QStringLiteral("出版"), "--language", "ja",
                                         "--output", book}
            + options + QStringList{manuscript};
    const TestSupport::ProcessResult run = TestSupport::runCli(args);
    // A failed start or a non-zero exit shows both output streams in the message.
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY(QFile::exists(book));
    TAVU_VERIFY_EPUBCHECK(book);

    QTemporaryDir unpacked;
    QVERIFY(DocumentReader::extractZip(book, unpacked.path()));
    // Only files named p-*.xhtml under item/xhtml of the unpacked book are counted.
    const QStringList written = QDir(unpacked.path() + QStringLiteral("/item/xhtml"))
            .entryList({QStringLiteral("p-*.xhtml")}, QDir::Files, QDir::Name);
    QCOMPARE(written.size(), pages);
}

void TestTextPage::drawingImageNames()
{
    Drawing2ImageConverter converter;
    // Clearing first gives a fresh images folder under the work path, where the names below are
    // expected.
    converter.clearWorkFolder(work->path());
    DrawingFigure::DrawingItem background;
    background.type = DrawingFigure::DrawingItemType::Background;
    const QString images_folder = work->path() + QStringLiteral("/images");

    // An empty item list paints nothing and returns no name.
    QCOMPARE(converter.makeImage({}, QSizeF(10, 10)), QString());
    // 10.9 by 5.5 is cut to 10 by 5, the first number taken is 0.
    QCOMPARE(converter.makeImage({background}, QSizeF(10.9, 5.5)), images_folder + QStringLiteral("/i0.png"));
    QCOMPARE(QImage(images_folder + QStringLiteral("/i0.png")).size(), QSize(10, 5));
    // A size with nothing to paint saves nothing, and still takes its number.
    QCOMPARE(converter.makeImage({background}, QSizeF(0.5, 3)), QString());
    // The 0.5-wide call used number 1, so this one is i2.
    QCOMPARE(converter.makeImage({background}, QSizeF(2, 2)), images_folder + QStringLiteral("/i2.png"));

    // Clearing empties the folder; a new converter counts from 0 again.
    converter.clearWorkFolder(work->path());
    QVERIFY(QDir(images_folder).entryList(QDir::Files).isEmpty());
    // Numbering belongs to the converter object: a second one starts at i0 again after its own
    // clear.
    Drawing2ImageConverter second;
    second.clearWorkFolder(work->path());
    QCOMPARE(second.makeImage({background}, QSizeF(2, 2)), images_folder + QStringLiteral("/i0.png"));
}

void TestTextPage::drawingFolderIsNeverRemovedThroughALink_data()
{
    QTest::addColumn<QString>("link");  // relative to the temporary location
    // %1 is filled with the application name; this row links the images folder itself, the next
    // row the folder above it.
    QTest::newRow("images folder is a link") << QStringLiteral("%1Temp/images");
    QTest::newRow("shared folder is a link") << QStringLiteral("%1Temp");
}

void TestTextPage::drawingFolderIsNeverRemovedThroughALink()
{
    QFETCH(QString, link);
    QTemporaryDir temp;
    QTemporaryDir victim;
    QVERIFY(temp.isValid() && victim.isValid());
    // TMPDIR is saved so it can be restored; isNull tells an unset variable from an empty one.
    const QByteArray old_tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString name = QCoreApplication::applicationName();
    const QString link_path = temp.path() + QLatin1Char('/') + link.arg(name);

    // The link's target holds what a clear would remove through it.
    QVERIFY(QDir().mkpath(victim.path() + QStringLiteral("/images")));
    // A file at the top of victim and one in its images folder must both survive the clear.
    for (const QString& keep : {victim.path() + QStringLiteral("/keep.txt"),
                                victim.path() + QStringLiteral("/images/keep.txt")}) {
        QFile file(keep);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    QVERIFY(QDir().mkpath(QFileInfo(link_path).absolutePath()));
    // The link at link_path points at victim, so a clear that followed it would reach victim's
    // files.
    QVERIFY(QFile::link(victim.path(), link_path));

    Drawing2ImageConverter converter;
    converter.clearWorkFolder(QString());
    DrawingFigure::DrawingItem background;
    background.type = DrawingFigure::DrawingItemType::Background;
    // The expected result below shows the converter working in applicationName followed by Temp
    // under the TMPDIR set above.
    const QString made = converter.makeImage({background}, QSizeF(2, 2));

    // TMPDIR is put back before the checks, so a failing check still leaves the environment as it
    // was.
    if (old_tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", old_tmpdir);

    QVERIFY(QFile::exists(victim.path() + QStringLiteral("/keep.txt")));
    QVERIFY(QFile::exists(victim.path() + QStringLiteral("/images/keep.txt")));
    QVERIFY(QDir(victim.path()).entryList(QDir::Files).contains(QStringLiteral("keep.txt")));
    QVERIFY(!QFile::exists(victim.path() + QStringLiteral("/i0.png")));
    QVERIFY(!QFile::exists(victim.path() + QStringLiteral("/images/i0.png")));
    // The link itself is gone, so the images land in a real folder of their own.
    QCOMPARE(made, QStringLiteral("%1/%2Temp/images/i0.png").arg(temp.path(), name));
    // The folder holding the image must be a real directory, not a symbolic link.
    QVERIFY(!QFileInfo(QFileInfo(made).absolutePath()).isSymLink());
    QVERIFY(QFile::exists(made));
}

// QTEST_MAIN defines main here; the two slots defined after it are declared in the class, so they
// still run, after drawingFolderIsNeverRemovedThroughALink in declaration order.
QTEST_MAIN(TestTextPage)
// A Markdown block too large for one run of its XHTML comes to the page in
// parts: the page reads byte for byte as it does when the block is read
// whole, and holds no more of it at once however large it grows (counted
// nodes carried onto the page, less those written out ahead).
void TestTextPage::largeMarkdownBlocksInParts_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("unit");  // repeated
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("handling");

    const int none = int(Document::ImageHandlingType::None);
    // Each row writes before, then unit 2000 or 4000 times, then after, as one Markdown file; only
    // the unit grows with the count.
    QTest::newRow("paragraph of code spans") << "" << "`a` b " << "\n" << none;
    QTest::newRow("paragraph of emphasis") << "" << "*a* b " << "\n" << none;
    QTest::newRow("paragraph of hard line breaks") << "" << "`a` b  \n" << "c\n" << none;
    QTest::newRow("emphasis around code spans") << "x *" << "`a` b " << "c* d\n" << none;
    QTest::newRow("list item") << "- x\n- " << "`a` b " << "\n- y\n" << none;
    QTest::newRow("nested list item") << "1. x\n   - " << "`a` b " << "\n   - y\n2. z\n" << none;
    QTest::newRow("quotation holding a list") << "> q\n>\n> - " << "`a` b " << "\n" << none;
    QTest::newRow("heading") << "## " << "`a` b " << "\n\ntext\n" << none;
    QTest::newRow("heading in a list item") << "- # " << "*a* b " << "\n" << none;
    // Blanks are no words: the heading is listed by its pictures' descriptions.
    QTest::newRow("heading of pictures and spaces") << "## " << "![p](picture.png)  " << "\n\ntext\n" << none;
    QTest::newRow("heading of pictures and tabs") << "## " << "![p](picture.png)\t" << "\n\ntext\n" << none;
    QTest::newRow("heading of pictures and ideographic spaces")
        << "## " << QString::fromUtf8("![p](picture.png)\u3000") << "\n\ntext\n" << none;
    QTest::newRow("table cell") << "| h | i |\n| --- | :-: |\n| " << "`a` b " << " | c |\n| d | e |\n" << none;
    QTest::newRow("table of many rows") << "| h |\n| --- |\n" << "| `a` b |\n" << "\n" << none;
    // Only this row and the last use Fix handling, so pictures take pages of their own while the
    // block is read in parts.
    QTest::newRow("pictures standing in a paragraph, on pages of their own")
        << "" << "`a` ![p](picture.png) b " << "\n" << int(Document::ImageHandlingType::Fix);
    // Raw HTML left open sends the file down the HTML5 parser's road.
    const QString bold = QStringLiteral("<div>\n<b>unclosed\n</div>\n\n");
    const QString paragraph = QStringLiteral("<div>\n<p>unclosed\n</div>\n\n");
    QTest::newRow("paragraph of code spans inside an unclosed bold element") << bold << "`a` b " << "\n" << none;
    QTest::newRow("nested list item after an unclosed paragraph")
        << paragraph + "1. x\n   - " << "`a` b " << "\n   - y\n2. z\n" << none;
    QTest::newRow("heading after an unclosed paragraph") << paragraph + "## " << "`a` b " << "\n\ntext\n" << none;
    QTest::newRow("table cell after an unclosed paragraph")
        << paragraph + "| h | i |\n| --- | :-: |\n| " << "`a` b " << " | c |\n| d | e |\n" << none;
    QTest::newRow("pictures in a paragraph inside an unclosed bold element")
        << bold << "`a` ![p](picture.png) b " << "\n" << int(Document::ImageHandlingType::Fix);
}

void TestTextPage::largeMarkdownBlocksInParts()
{
    QFETCH(QString, before);
    QFETCH(QString, unit);
    QFETCH(QString, after);
    QFETCH(int, handling);
    // What one run yields: all pages joined with their names, the contents entries, and the
    // worker's peak count of carried nodes.
    struct Made {
        QByteArray pages;
        QStringList toc;
        qint64 peak = 0;
    };
    // Builds a fresh maker and folder on each call so the three runs share no state; the picture
    // is copied beside chapter.md so the Markdown references find it.
    const auto make = [&](int units, int run_bytes) {
        Made made;
        QTemporaryDir dir;
        EpubMakerThread maker;
        maker.setLanguage(QStringLiteral("ja"));
        maker.setTitle(QStringLiteral("Book"), QString());
        runOf(maker).work_dir = &dir;
        runOf(maker).item_folder = dir.path() + QStringLiteral("/output/item");
        for (const char* sub : {"xhtml", "image", "audio", "video", "style"})
            QDir().mkpath(runOf(maker).item_folder + QLatin1Char('/') + QLatin1String(sub));
        QFile::copy(picture, dir.path() + QStringLiteral("/picture.png"));
        DocumentItem row;
        row.path = dir.path() + QStringLiteral("/chapter.md");
        row.content_type = Document::ContentType::Markdown;
        row.image_handling = Document::ImageHandlingType(handling);
        QFile file(row.path);
        // On any failure an empty Made comes back, which the checks below reject.
        if (!file.open(QIODevice::WriteOnly) || file.write((before + unit.repeated(units) + after).toUtf8()) <= 0)
            return made;
        file.close();
        {
            // The HtmlReaderAccess object lives only inside these braces, around the makeTextPage
            // call.
            const HtmlReaderAccess runs(run_bytes);
            if (!maker.makeTextPage(row))
                return made;
        }
        const QDir pages(runOf(maker).item_folder + QStringLiteral("/xhtml"));
        for (const QString& name : pages.entryList(QDir::Files, QDir::Name)) {
            QFile page(pages.filePath(name));
            if (page.open(QIODevice::ReadOnly))
                made.pages += name.toUtf8() + '\n' + page.readAll();
        }
        for (const TocItem& entry : runOf(maker).toc_list)
            made.toc << QStringLiteral("%1|%2|%3|%4").arg(entry.file, entry.text).arg(entry.level).arg(entry.anchor);
        made.peak = runOf(maker).carried_nodes_peak;
        // work_dir is cleared before dir and maker go out of scope, as cleanup does for the shared
        // worker.
        runOf(maker).work_dir = nullptr;
        return made;
    };
    const int units = 2000;
    const int small_runs = 2048;
    // A run of 1 << 30 bytes reads the block whole, while 2048 bytes forces it into many parts.
    const Made whole = make(units, 1 << 30);
    const Made parts = make(units, small_runs);
    QVERIFY(!whole.pages.isEmpty());
    QVERIFY(parts.pages == whole.pages);
    QCOMPARE(parts.toc, whole.toc);
    // Twice the block, no more held at once: a run's worth and what ends it.
    const Made twice = make(2 * units, small_runs);
    // 2 * twice.peak < 3 * parts.peak means doubling the block raises the peak by less than half:
    // with a parts peak of 400 nodes, twice the block must stay below 600.
    QVERIFY2(twice.peak > 0 && 2 * twice.peak < 3 * parts.peak,
             qPrintable(QStringLiteral("peak %1 nodes, %2 for twice the block (%3 read whole)")
                                .arg(parts.peak).arg(twice.peak).arg(whole.peak)));
}

#include "tst_textpage.moc"
