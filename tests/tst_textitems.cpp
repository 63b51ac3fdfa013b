/*
 * Drives EpubMakerThread's item writer directly with hand-built ParagraphItem lists and compares
 * the XHTML it writes, in canonical form, with each row's expected text. The helpers in the
 * anonymous namespace build items of each kind. Writer wraps a BlockWriting holding a div with one
 * p and a fixed page file, and NoteReader returns preset note blocks by key. init makes a fresh
 * worker and a temporary item folder before every row, and cleanup deletes both, so the numbering
 * of ids, notes and pictures starts again each time. Besides the markup, tests read the worker's
 * run state through runOf: notes, anchors, formula pages, media and copied files.
 */
#include <QtTest>

#include "testsupport.h"
#include "workeraccess.h"

#include <QBuffer>
#include <QDomDocument>
#include <QImageReader>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "document/documentreader.h"
#include "document/paragraphitem.h"
#include "drawing/drawing2imageconverter.h"
#include "epub/epubmakerthread.h"

using Type = Document::ParagraphItemType;
using Block = QList<ParagraphItem>;

// Lets QTest carry item lists, and lists of blocks, in data columns.
Q_DECLARE_METATYPE(QList<ParagraphItem>)
Q_DECLARE_METATYPE(QList<QList<ParagraphItem>>)

using TestSupport::canonical;

namespace {

// A default item with only its type set; every other builder starts from it.
ParagraphItem item(Type type)
{
    ParagraphItem result;
    result.type = type;
    return result;
}

ParagraphItem text(const QString& value, const QString& ruby = QString())
{
    ParagraphItem result = item(Type::Text);
    result.text = value;
    result.ruby = ruby;
    return result;
}

// Sets both the value and its is_set flag, as every property builder here does.
ParagraphItem bold(ParagraphItem result)
{
    result.property.bold.value = true;
    result.property.bold.is_set = true;
    return result;
}

// Text in red, underlined: what a link's text does not take.
ParagraphItem marked(const QString& value)
{
    ParagraphItem result = text(value);
    result.property.color = QColor(QStringLiteral("#ff0000"));
    result.property.underline.value = true;
    result.property.underline.is_set = true;
    return result;
}

// position is the item's place in a tate-chu-yoko group. The rows use 1 to start a group, 2 for
// its middle and 3 to end it, so 1, 2, 3 make one group.
ParagraphItem tcy(const QString& value, int position)
{
    ParagraphItem result = text(value);
    result.property.tcy.value = true;
    result.property.tcy.is_set = true;
    result.property.tcy_position = position;
    return result;
}

ParagraphItem emphasis(const QString& value, Document::EmphasisMarkType mark)
{
    ParagraphItem result = text(value);
    result.property.emphasis_mark = mark;
    return result;
}

// A property item that makes the block a heading of the given level.
ParagraphItem heading(int level)
{
    ParagraphItem result = item(Type::Property);
    result.property.outline_level = level;
    result.property.outline_level_set = true;
    return result;
}

ParagraphItem numbered(const QString& label)
{
    ParagraphItem result = item(Type::Property);
    result.property.numbering.enabled = true;
    result.property.numbering.level_text = label;
    return result;
}

// Rows and columns count from 1. A span of 0 writes no colspan or rowspan attribute, as the table
// rows expect.
ParagraphItem cell(int row, int column, int rows, int columns, int colspan = 0, int rowspan = 0)
{
    ParagraphItem result = item(Type::TableColumn);
    result.table_row = row;
    result.table_column = column;
    result.table_row_count = rows;
    result.table_column_count = columns;
    result.column_span = colspan;
    result.row_span = rowspan;
    return result;
}

// Holds a cell's items as children, which are written into the cell opened by the TableColumn item
// before it.
ParagraphItem content(const Block& children)
{
    ParagraphItem result = item(Type::TableColumnContinue);
    result.children = children;
    return result;
}

ParagraphItem anchored(Type type, const QString& anchor, const QString& url = QString())
{
    ParagraphItem result = item(type);
    result.anchor = anchor;
    result.link_url = url;
    return result;
}

// key is the note_id the reader is asked for. The anchor becomes the href target, and with _ref
// added it becomes the reference's id.
ParagraphItem note(const QString& anchor, const QString& key)
{
    ParagraphItem result = anchored(Type::FootnoteReference, anchor);
    result.note_id = key;
    return result;
}

// Every cell without borders shares the class of the first one (the table took 0001).
const QString kCell = QStringLiteral("td-0002");

// Gives chosen blocks for note keys, as a reader that read the notes would.
class NoteReader : public DocumentReader
{
public:
    // Keyed by note id. An unknown key yields an empty list, which gives an empty note body, as
    // noteBodies shows.
    QHash<QString, QList<Block>> notes;
    // The document-reading overrides do nothing; only the note lookup returns data.
    bool setContent(const QString&, const QString&) override { return true; }
    bool hasFormat() override { return false; }
    void readParagraph(QList<ParagraphItem>& list) override { list.clear(); }
    bool atEnd() override { return true; }
    QList<QList<ParagraphItem>> getNoteParagraphList(const QString& key) const override
    {
        return notes.value(key);
    }
};

// Feeds a block to the item writer that the page, table cells and notes share.
struct Writer
{
    EpubMakerThread* worker;
    EpubMakerThread::BlockWriting block;
    // References into block, so a test can read the plain paragraph text and set the page file
    // through Writer. block is declared before them, so it is built before they bind.
    QString& paragraph_text;
    QString& page_file;
    const DocumentReader* reader = nullptr;

    explicit Writer(EpubMakerThread* w)
        : worker(w), paragraph_text(block.paragraph_text), page_file(block.page_file)
    {
        QDomElement div = block.doc.createElement(QStringLiteral("div"));
        block.doc.appendChild(div);
        block.paragraph = block.doc.createElement(QStringLiteral("p"));
        div.appendChild(block.paragraph);
        // Notes, anchors and media are recorded against this page, for example anchor n1_ref to
        // /xhtml/p-0001.xhtml.
        block.page_file = QStringLiteral("/xhtml/p-0001.xhtml");
    }

    void write(const Block& items)
    {
        // Set on every write, so a reader assigned after construction is still used.
        block.note_reader = reader;
        for (const ParagraphItem& entry : items)
            worker->writeParagraphItem(block, entry);
    }

    QString xhtml() const { return canonical(block.blockElement()); }
};

// A red picture with a blue top row. A quarter turn clockwise of 8 x 4 moves the edge to the right
// column, x = 3, of a 4 x 8 picture, and an upside-down flip moves it to the bottom row, y = 3.
QImage sampleImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int x = 0; x < width; ++x)
        image.setPixel(x, 0, qRgb(0, 0, 255));  // a blue top edge shows turns and flips
    return image;
}

}

class TestTextItems : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void paragraphs_data();
    void paragraphs();
    void noteBodies();
    void linkTextKeepsNoMarks_data();
    void linkTextKeepsNoMarks();
    void cellsHoldWhatTheBodyHolds_data();
    void cellsHoldWhatTheBodyHolds();
    void images_data();
    void images();
    void imageTurns_data();
    void imageTurns();
    void turnedPhotoTurnedAgain();
    void pictureUsedAgain_data();
    void pictureUsedAgain();
    void media_data();
    void media();
    void tocIdsAndSourcePages();

private:
    EpubMakerThread* worker = nullptr;
    QTemporaryDir* folder = nullptr;
};

// Runs before every test function and every data row, so each row gets a new worker with fresh
// counters.
void TestTextItems::init()
{
    worker = new EpubMakerThread;
    worker->setLanguage(QStringLiteral("ja"));
    folder = new QTemporaryDir;
    QVERIFY(folder->isValid());
    // Stands for the book's contents; copied pictures, audio and video go into its subfolders.
    runOf(*worker).item_folder = folder->path() + QStringLiteral("/item");
    for (const char* sub : {"image", "audio", "video", "xhtml"})
        QVERIFY(QDir().mkpath(runOf(*worker).item_folder + QLatin1Char('/') + QLatin1String(sub)));
}

void TestTextItems::cleanup()
{
    delete worker;
    delete folder;
}

// Each row gives the items, the flow direction, whether spaces become en spaces, the expected
// markup and the paragraph's plain text. The table rows expect empty plain text.
void TestTextItems::paragraphs_data()
{
    QTest::addColumn<Block>("block");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("enspace");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("paragraph_text");

    using E = Document::EmphasisMarkType;

    QTest::newRow("plain text goes straight into the paragraph")
            << Block{text("abc")} << false << false << "<p>abc</p>" << "abc";
    QTest::newRow("bold text gets a span")
            << Block{bold(text("abc"))} << false << false << "<p><span class=\"bold\">abc</span></p>" << "abc";
    QTest::newRow("ruby without rp")
            << Block{text("漢字", "かんじ")} << false << false
            << "<p><ruby>漢字<rt>かんじ</rt></ruby></p>" << "漢字";
    QTest::newRow("ruby inside a formatted span")
            << Block{bold(text("漢", "かん"))} << false << false
            << "<p><span class=\"bold\"><ruby>漢<rt>かん</rt></ruby></span></p>" << "漢";
    // Positions 1, 2, 3 join three digits into one tcy span, while the plain text on either side
    // stays outside it.
    QTest::newRow("tate-chu-yoko group in one span")
            << Block{text("第"), tcy("1", 1), tcy("2", 2), tcy("3", 3), text("章")} << true << false
            << "<p>第<span class=\"tcy\">123</span>章</p>" << "第123章";
    // A 3 closes a group, so 1, 3, 1, 3 gives two spans of two digits each.
    QTest::newRow("two tate-chu-yoko groups stay apart")
            << Block{tcy("1", 1), tcy("2", 3), tcy("3", 1), tcy("4", 3)} << true << false
            << "<p><span class=\"tcy\">12</span><span class=\"tcy\">34</span></p>" << "1234";
    QTest::newRow("tate-chu-yoko middle without a group start gets its own span")
            << Block{text("x"), tcy("2", 2)} << true << false
            << "<p>x<span class=\"tcy\">2</span></p>" << "x2";
    // Comma gives the em-sesame class, and both Dot and UnderDot give em-dot.
    QTest::newRow("emphasis marks")
            << Block{emphasis("a", E::Circle), emphasis("b", E::Comma), emphasis("c", E::Dot),
                     emphasis("d", E::UnderDot)} << false << false
            << "<p><span class=\"em-circle\">a</span><span class=\"em-sesame\">b</span>"
               "<span class=\"em-dot\">c</span><span class=\"em-dot\">d</span></p>" << "abcd";
    {
        ParagraphItem hidden = text("secret");
        hidden.property.hidden.value = true;
        hidden.property.hidden.is_set = true;
        QTest::newRow("hidden text is left out") << Block{text("a"), hidden} << false << false
                                                 << "<p>a</p>" << "a";
    }
    // With the switch on, the base text's space becomes U+2002 in both the markup and the plain
    // text, while the ruby text keeps its ordinary space.
    QTest::newRow("spaces become en spaces but ruby keeps its own")
            << Block{text("a b", "x y")} << false << true
            << QStringLiteral("<p><ruby>a\u2002b<rt>x y</rt></ruby></p>") << QStringLiteral("a\u2002b");
    QTest::newRow("spaces stay without the switch")
            << Block{text("a b")} << false << false << "<p>a b</p>" << "a b";
    // The heading takes TOC00000001 because each row starts with a new worker whose counter starts
    // at 1.
    QTest::newRow("first level heading")
            << Block{heading(1), text("Title")} << false << false
            << "<h1 class=\"oo-midashi\" id=\"TOC00000001\">Title</h1>" << "Title";
    QTest::newRow("second level heading")
            << Block{heading(2), text("Title")} << false << false
            << "<h2 class=\"naka-midashi\" id=\"TOC00000001\">Title</h2>" << "Title";
    // Level 9 is written as h6, and it takes the same class as level 3.
    QTest::newRow("ninth level heading becomes h6")
            << Block{heading(9), text("Deep")} << false << false
            << "<h6 class=\"ko-midashi\" id=\"TOC00000001\">Deep</h6>" << "Deep";
    {
        ParagraphItem centred = heading(3);
        centred.property.alignment = Document::AlignmentType::Center;
        QTest::newRow("heading class comes before paragraph classes")
                << Block{centred, text("T")} << false << false
                << "<h3 class=\"ko-midashi align-center\" id=\"TOC00000001\">T</h3>" << "T";
    }
    // The label and the text are joined by U+3000, the ideographic space.
    QTest::newRow("numbering label with ideographic space")
            << Block{numbered("1."), text("Body")} << false << false
            << QStringLiteral("<p>1.\u3000Body</p>") << QStringLiteral("1.\u3000Body");
    {
        // Numbering and outline level on one property item: the label heads the heading's text.
        ParagraphItem numbered_heading = numbered("第1章");
        numbered_heading.property.outline_level = 1;
        QTest::newRow("numbered heading text starts with its label")
                << Block{numbered_heading, text("始まり")} << false << false
                << QStringLiteral("<h1 class=\"oo-midashi\" id=\"TOC00000001\">第1章\u3000始まり</h1>")
                << QStringLiteral("第1章\u3000始まり");
    }
    // The table takes table-0001 and every borderless cell takes td-0002. The empty third cell
    // still gets a paragraph holding a br.
    QTest::newRow("table with colspan and rowspan")
            << Block{item(Type::Table), item(Type::TableRow), cell(1, 1, 2, 2, 2), content({text("A")}),
                     item(Type::TableRow), cell(2, 1, 2, 2, 0, 2), content({text("B")}),
                     cell(2, 2, 2, 2), content({})}
            << false << false
            << "<table class=\"table-0001\"><tr><td class=\"" + kCell + "\" colspan=\"2\"><p>A</p></td></tr>"
               "<tr><td class=\"" + kCell + "\" rowspan=\"2\"><p>B</p></td>"
               "<td class=\"" + kCell + "\"><p><br/></p></td></tr></table>"
            << "";
    // A cell that comes before any TableRow has no row to go into, so the table is written empty
    // and its text is lost.
    QTest::newRow("cell before any row is skipped")
            << Block{item(Type::Table), cell(1, 1, 1, 1), content({text("lost")})} << false << false
            << "<table class=\"table-0001\"/>" << "";
    // The inner table ends with its cell's content, so the second outer cell still lands in the
    // outer row. The inner table shares the class table-0001.
    QTest::newRow("table nested in a cell leaves the outer row alone")
            << Block{item(Type::Table), item(Type::TableRow), cell(1, 1, 1, 2),
                     content({item(Type::Table), item(Type::TableRow), cell(1, 1, 1, 1),
                              content({text("in")})}),
                     cell(1, 2, 1, 2), content({text("out")})}
            << false << false
            << "<table class=\"table-0001\"><tr><td class=\"" + kCell + "\"><table class=\"table-0001\"><tr>"
               "<td class=\"" + kCell + "\"><p>in</p></td></tr></table></td><td class=\"" + kCell + "\"><p>out</p></td>"
               "</tr></table>"
            << "";
    {
        // A heading inside a cell still draws a TOC id.
        ParagraphItem heading_in_cell = heading(2);
        QTest::newRow("heading inside a cell")
                << Block{item(Type::Table), item(Type::TableRow), cell(1, 1, 1, 1),
                         content({heading_in_cell, text("H")})}
                << false << false
                << "<table class=\"table-0001\"><tr><td class=\"" + kCell + "\">"
                   "<h2 class=\"naka-midashi\" id=\"TOC00000001\">H</h2></td></tr></table>"
                << "";
    }
    QTest::newRow("bookmark target")
            << Block{anchored(Type::BookmarkStart, "here"), text("t")} << false << false
            << "<p><a id=\"here\"><span/></a>t</p>" << "t";
    // The bookmark's empty target goes before the link, not into it, and the link keeps a and c
    // together as ac.
    QTest::newRow("bookmark target never inside a link")
            << Block{anchored(Type::BookmarkLinkStart, "x"), text("a"), anchored(Type::BookmarkStart, "b"),
                     text("c"), item(Type::BookmarkLinkEnd)}
            << false << false
            << "<p><a id=\"b\"><span/></a><a href=\"XHTML_FILE#x\">ac</a></p>" << "ac";
    QTest::newRow("internal link")
            << Block{anchored(Type::BookmarkLinkStart, "x"), text("go"), item(Type::BookmarkLinkEnd),
                     text("!")} << false << false
            << "<p><a href=\"XHTML_FILE#x\">go</a>!</p>" << "go!";
    // Spaces around the address are trimmed from the href, while an image's link keeps them, as
    // the images rows show.
    QTest::newRow("external link is trimmed")
            << Block{anchored(Type::BookmarkLinkStart, "", "  https://example.com/  "), text("w"),
                     item(Type::BookmarkLinkEnd)} << false << false
            << "<p><a href=\"https://example.com/\">w</a></p>" << "w";
    QTest::newRow("link without a target has no href")
            << Block{anchored(Type::BookmarkLinkStart, ""), text("w"), item(Type::BookmarkLinkEnd)}
            << false << false << "<p><a>w</a></p>" << "w";
    // The mark *01 is the first note's number. In horizontal text super raises it, and the
    // reference adds nothing to the plain text.
    QTest::newRow("note reference in horizontal text")
            << Block{text("a"), note("n1", "foot,1")} << false << false
            << "<p>a<a class=\"noteref font-0em75 super\" epub:type=\"noteref\" href=\"XHTML_FILE#n1\" "
               "id=\"n1_ref\" rel=\"footnote\">*01</a></p>" << "a";
    // In vertical text the mark takes tcy in place of super and stays upright.
    QTest::newRow("note reference in vertical text")
            << Block{note("n1", "foot,1")} << true << false
            << "<p><a class=\"noteref font-0em75 tcy\" epub:type=\"noteref\" href=\"XHTML_FILE#n1\" "
               "id=\"n1_ref\" rel=\"footnote\">*01</a></p>" << "";
    // A note met again keeps its first mark and target but gets the ids n1_ref2 and n1_ref3, so no
    // id repeats on the page; paragraphs() then checks that n1 is collected once.
    QTest::newRow("note referenced again shows its mark under an id of its own")
            << Block{text("a"), note("n1", "foot,1"), text("b"), note("n2", "foot,2"), text("c"), note("n1", "foot,1"),
                     note("n1", "foot,1")} << false << false
            << "<p>a<a class=\"noteref font-0em75 super\" epub:type=\"noteref\" href=\"XHTML_FILE#n1\" "
               "id=\"n1_ref\" rel=\"footnote\">*01</a>b<a class=\"noteref font-0em75 super\" epub:type=\"noteref\" "
               "href=\"XHTML_FILE#n2\" id=\"n2_ref\" rel=\"footnote\">*02</a>c<a class=\"noteref font-0em75 super\" "
               "epub:type=\"noteref\" href=\"XHTML_FILE#n1\" id=\"n1_ref2\" rel=\"footnote\">*01</a>"
               "<a class=\"noteref font-0em75 super\" epub:type=\"noteref\" href=\"XHTML_FILE#n1\" id=\"n1_ref3\" "
               "rel=\"footnote\">*01</a></p>" << "abc";
    // The reference goes before the open link, never inside it.
    QTest::newRow("note reference never inside a link")
            << Block{anchored(Type::BookmarkLinkStart, "x"), text("a"), note("n1", "k"),
                     item(Type::BookmarkLinkEnd)} << false << false
            << "<p><a class=\"noteref font-0em75 super\" epub:type=\"noteref\" href=\"XHTML_FILE#n1\" "
               "id=\"n1_ref\" rel=\"footnote\">*01</a><a href=\"XHTML_FILE#x\">a</a></p>" << "a";
    // The rule becomes a border class on the paragraph, not an element of its own.
    QTest::newRow("horizontal rule is a bottom border")
            << Block{item(Type::HorizontalRule)} << false << false
            << "<p class=\"border-0001\"/>" << "";
}

void TestTextItems::paragraphs()
{
    QFETCH(Block, block);
    QFETCH(bool, vertical);
    QFETCH(bool, enspace);
    QFETCH(QString, expected);
    QFETCH(QString, paragraph_text);

    // Set in the run state before writing; the note rows show it choosing tcy or super for the
    // mark.
    runOf(*worker).current_flow_direction = vertical ? Document::TextFlowDirection::Vertical
                                              : Document::TextFlowDirection::Horizontal;
    worker->setConvertSpace2Enspace(enspace);
    NoteReader reader;
    Writer writer(worker);
    writer.reader = &reader;
    writer.write(block);
    QCOMPARE(writer.xhtml(), expected);
    QCOMPARE(writer.paragraph_text, paragraph_text);
    // Each note is collected once, however often it is referenced.
    QSet<QString> notes;
    for (const NoteItem& note : qAsConst(runOf(*worker).note_list))
        notes.insert(note.note_id);
    // The set drops repeated ids, so equal sizes mean that no id appears twice in note_list.
    QCOMPARE(notes.size(), runOf(*worker).note_list.size());
}

// The first note's three blocks show how a body is built. The property item adds nothing, the
// empty block still gives an empty p, and the page break, the nested reference and the internal
// link leave no trace. The rule turns its paragraph into a bordered one.
void TestTextItems::noteBodies()
{
    NoteReader reader;
    ParagraphItem math = item(Type::MathInline);
    MathFormula::MathItem x;
    x.type = MathFormula::MathItemType::Identifier;
    x.text = QStringLiteral("x");
    math.math_items = {x};
    reader.notes.insert(QStringLiteral("foot,1"),
                        {Block{item(Type::Property), text("one"), math},
                         Block{},
                         Block{text("two"), item(Type::PageBreak), note("inner", "foot,2"),
                               anchored(Type::BookmarkLinkStart, "y"), item(Type::HorizontalRule)}});

    runOf(*worker).current_flow_direction = Document::TextFlowDirection::Horizontal;
    Writer writer(worker);
    writer.reader = &reader;
    // Through the reference this sets block.page_file, which the note and anchor records must
    // carry.
    writer.page_file = QStringLiteral("/xhtml/p-0004.xhtml");
    // The second key has no entry in the reader. It still takes a mark and an anchor, and its body
    // is an empty note element.
    writer.write({note("n1", "foot,1"), note("n2", "unknown key")});

    // Two notes, not three: the reference nested inside the first note's body is not collected.
    QCOMPARE(runOf(*worker).note_list.size(), 2);
    const NoteItem first = runOf(*worker).note_list.at(0);
    QCOMPARE(first.file, QStringLiteral("/xhtml/p-0004.xhtml"));
    QCOMPARE(first.note_id, QStringLiteral("n1"));
    QCOMPARE(first.mark, QStringLiteral("*01"));
    // The formula marks the note as holding MathML, while mathml_pages stays empty, as the last
    // check shows.
    QVERIFY(first.has_mathml);
    QDomDocument body;
    QVERIFY(body.setContent(first.body));
    QCOMPARE(canonical(body.documentElement()),
             QStringLiteral("<note><p>one<math alttext=\"math formula\" display=\"inline\" "
                            "xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math></p>"
                            "<p/><p class=\"border-0001\">two</p></note>"));

    const NoteItem second = runOf(*worker).note_list.at(1);
    QCOMPARE(second.mark, QStringLiteral("*02"));
    QVERIFY(!second.has_mathml);
    QVERIFY(body.setContent(second.body));
    QCOMPARE(canonical(body.documentElement()), QStringLiteral("<note/>"));

    QCOMPARE(runOf(*worker).anchor_file_hash.value(QStringLiteral("n1_ref")), QStringLiteral("/xhtml/p-0004.xhtml"));
    QCOMPARE(runOf(*worker).anchor_file_hash.value(QStringLiteral("n2_ref")), QStringLiteral("/xhtml/p-0004.xhtml"));
    QVERIFY(runOf(*worker).mathml_pages.isEmpty());
}

// A link's text takes the reading system's colour and underline, not the
// manuscript's: text is inside a link while the block it is written in has
// one open, a cell's or a note's block being a block of its own.
void TestTextItems::linkTextKeepsNoMarks_data()
{
    QTest::addColumn<Block>("block");
    QTest::addColumn<QList<Block>>("note");  // the blocks of note "k"
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("noteBody");   // empty: no note

    // The classes a marked item takes outside a link: red colour and underline.
    const QString marks = QStringLiteral("color-ff0000 em-line");
    const QString link = QStringLiteral("<a href=\"XHTML_FILE#x\">");
    const QString ref = QStringLiteral("<a class=\"noteref font-0em75 super\" epub:type=\"noteref\" "
                                       "href=\"XHTML_FILE#n1\" id=\"n1_ref\" rel=\"footnote\">*01</a>");
    // Notes take web links, not links within the book.
    const ParagraphItem web = anchored(Type::HyperLinkStart, "", "https://example.com/");
    QTest::newRow("text in a link, then after it")
            << Block{anchored(Type::BookmarkLinkStart, "x"), marked("a"), item(Type::BookmarkLinkEnd), marked("b")}
            << QList<Block>() << "<p>" + link + "a</a><span class=\"" + marks + "\">b</span></p>" << QString();
    // The note's text keeps its marks, since the note's block has no link open, even though its
    // reference sits inside one.
    QTest::newRow("text of a note whose reference sits in a link")
            << Block{anchored(Type::BookmarkLinkStart, "x"), marked("a"), note("n1", "k"), marked("c"),
                     item(Type::BookmarkLinkEnd)}
            << QList<Block>{Block{marked("n")}} << "<p>" + ref + link + "ac</a></p>"
            << "<note><p><span class=\"" + marks + "\">n</span></p></note>";
    // The note's web link closes inside the note, while the page's link stays open after the
    // reference, so c has no marks and only d, after the link ends, gets them.
    QTest::newRow("a link in a note leaves the link around its reference open")
            << Block{anchored(Type::BookmarkLinkStart, "x"), note("n1", "k"), marked("c"), item(Type::BookmarkLinkEnd),
                     marked("d")}
            << QList<Block>{Block{web, marked("m"), item(Type::HyperLinkEnd), marked("n")}}
            << "<p>" + ref + link + "c</a><span class=\"" + marks + "\">d</span></p>"
            << "<note><p><a href=\"https://example.com/\">m</a><span class=\"" + marks + "\">n</span></p></note>";
    // The link the note leaves open does not reach the page: c, after the reference, keeps its
    // marks.
    QTest::newRow("a link left open in a note ends with it")
            << Block{note("n1", "k"), marked("c")}
            << QList<Block>{Block{web, marked("m")}}
            << "<p>" + ref + "<span class=\"" + marks + "\">c</span></p>"
            << "<note><p><a href=\"https://example.com/\">m</a></p></note>";
}

void TestTextItems::linkTextKeepsNoMarks()
{
    QFETCH(Block, block);
    QFETCH(QList<Block>, note);
    QFETCH(QString, expected);
    QFETCH(QString, noteBody);

    runOf(*worker).current_flow_direction = Document::TextFlowDirection::Horizontal;
    // Hyperlinks are on, so the notes' web links are written as links.
    worker->setEnableHyperLink(true);
    NoteReader reader;
    reader.notes.insert(QStringLiteral("k"), note);
    Writer writer(worker);
    writer.reader = &reader;
    writer.write(block);
    QCOMPARE(writer.xhtml(), expected);
    if (noteBody.isEmpty()) {
        QVERIFY(runOf(*worker).note_list.isEmpty());
        return;
    }
    QCOMPARE(runOf(*worker).note_list.size(), 1);
    QDomDocument body;
    QVERIFY(body.setContent(runOf(*worker).note_list.first().body));
    QCOMPARE(canonical(body.documentElement()), noteBody);
}

// Each row puts its items into the single cell of a 1 x 1 table and compares the cell's content
// with the records the run kept. This shows that a cell records notes, anchors, formula pages and
// pictures as the page body does.
void TestTextItems::cellsHoldWhatTheBodyHolds_data()
{
    QTest::addColumn<Block>("cell_items");
    QTest::addColumn<bool>("hyperlinks");
    QTest::addColumn<QString>("expected");      // the cell's paragraph
    QTest::addColumn<QStringList>("facts");     // what the run recorded besides
    QTest::addColumn<QString>("warning");       // a report of level Warning, empty for none

    const QString noteref = QStringLiteral("<a class=\"noteref font-0em75 super\" epub:type=\"noteref\" "
                                           "href=\"XHTML_FILE#n1\" id=\"n1_ref\" rel=\"footnote\">*01</a>");
    // Each fact has the form kind:key:value, built the same way in the test below.
    QTest::newRow("note reference in a cell keeps its note")
            << Block{text("a"), note("n1", "foot,1")} << false << "<p>a" + noteref + "</p>"
            << QStringList{"note:n1:<note><p>in the note</p></note>", "anchor:n1_ref:/xhtml/p-0001.xhtml"} << "";
    ParagraphItem formula = item(Type::MathInline);
    MathFormula::MathItem x;
    x.type = MathFormula::MathItemType::Identifier;
    x.text = QStringLiteral("x");
    formula.math_items = {x};
    // mathml_pages keeps the page's file name alone, p-0001.xhtml, without its folder.
    QTest::newRow("formula in a cell marks the page")
            << Block{text("f="), formula} << false
            << "<p>f=<math alttext=\"math formula\" display=\"inline\" xmlns=\"http://www.w3.org/1998/Math/MathML\">"
               "<mi>x</mi></math></p>"
            << QStringList{"mathml:p-0001.xhtml"} << "";
    // Only the bookmark target is recorded as an anchor; the internal link adds nothing.
    QTest::newRow("bookmark and internal link in a cell")
            << Block{anchored(Type::BookmarkStart, "b"), anchored(Type::BookmarkLinkStart, "x"), text("go"),
                     item(Type::BookmarkLinkEnd), text("!")}
            << false << "<p><a id=\"b\"><span/></a><a href=\"XHTML_FILE#x\">go</a>!</p>"
            << QStringList{"anchor:b:/xhtml/p-0001.xhtml"} << "";
    QTest::newRow("hyperlink in a cell with hyperlinks on")
            << Block{anchored(Type::HyperLinkStart, "", "https://example.com/"), text("web"),
                     item(Type::HyperLinkEnd)}
            << true << "<p><a href=\"https://example.com/\">web</a></p>" << QStringList() << "";
    QTest::newRow("hyperlink in a cell with hyperlinks off keeps its text")
            << Block{anchored(Type::HyperLinkStart, "", "https://example.com/"), text("web"),
                     item(Type::HyperLinkEnd)}
            << false << "<p>web</p>" << QStringList() << "";
    // The link left open is closed with the cell, which the test checks through inside_hyperlink
    // after the write.
    QTest::newRow("link left open in a cell ends with the cell")
            << Block{anchored(Type::BookmarkLinkStart, "x"), text("go")}
            << false << "<p><a href=\"XHTML_FILE#x\">go</a></p>" << QStringList() << "";
    ParagraphItem drawing = item(Type::Drawing);
    drawing.drawing_size = QSizeF(20, 10);
    DrawingFigure::DrawingItem background;
    background.type = DrawingFigure::DrawingItemType::Background;
    drawing.drawing_items = {background};
    // A 20 x 10 drawing with a background item is painted into image-0001.png.
    QTest::newRow("drawing in a cell becomes a picture")
            << Block{drawing} << false << "<p><img alt=\"\" src=\"../image/image-0001.png\"/><br/></p>"
            << QStringList() << "";
    ParagraphItem nothing = item(Type::Drawing);
    nothing.drawing_size = QSizeF(0, 40);
    // The second drawing has zero width and no items, so it is left out and the warning names it
    // as drawing 2.
    QTest::newRow("drawing with nothing to paint is left out with a warning")
            << Block{text("a"), drawing, nothing} << false
            << "<p>a<img alt=\"\" src=\"../image/image-0001.png\"/></p>" << QStringList()
            << "A drawing with nothing to paint is left out: drawing 2";
}

void TestTextItems::cellsHoldWhatTheBodyHolds()
{
    QFETCH(Block, cell_items);
    QFETCH(bool, hyperlinks);
    QFETCH(QString, expected);
    QFETCH(QStringList, facts);
    QFETCH(QString, warning);

    runOf(*worker).current_flow_direction = Document::TextFlowDirection::Horizontal;
    worker->setEnableHyperLink(hyperlinks);
    NoteReader reader;
    reader.notes.insert(QStringLiteral("foot,1"), {Block{text("in the note")}});
    Drawing2ImageConverter drawings;
    drawings.clearWorkFolder(folder->path());
    int drawings_met = 0;

    QSignalSpy reports(worker, &EpubMakerThread::makeReportMessageOccurred);
    Writer writer(worker);
    writer.reader = &reader;
    writer.block.drawings = &drawings;
    writer.block.drawing_count = &drawings_met;
    // The table, row and cell items wrap the row's items, so the block ends with the cell's
    // content.
    writer.write({item(Type::Table), item(Type::TableRow), cell(1, 1, 1, 1), content(cell_items)});
    QCOMPARE(writer.xhtml(), "<table class=\"table-0001\"><tr><td class=\"" + kCell + "\">" + expected
                             + "</td></tr></table>");
    // No link stays open once the table is written, even when the cell's items left one open.
    QVERIFY(!runOf(*worker).inside_hyperlink);

    QStringList recorded;
    for (const NoteItem& note : runOf(*worker).note_list) {
        QDomDocument body;
        QVERIFY(body.setContent(note.body));
        recorded << "note:" + note.note_id + ":" + canonical(body.documentElement());
    }
    // anchor_file_hash has no defined order, but every row records at most one anchor, so the
    // order of recorded is fixed.
    for (auto it = runOf(*worker).anchor_file_hash.cbegin(); it != runOf(*worker).anchor_file_hash.cend(); ++it)
        recorded << "anchor:" + it.key() + ":" + it.value();
    for (const QString& page : runOf(*worker).mathml_pages)
        recorded << "mathml:" + page;
    QCOMPARE(recorded, facts);

    QStringList warnings;
    int errors = 0;
    for (const QList<QVariant>& report : reports) {
        const auto level = report.at(0).value<Document::ReportLevel>();
        if (level == Document::ReportLevel::Warning)
            warnings << report.at(1).toString();
        // Any report of level Error or higher fails the row, while warnings are compared as a
        // list.
        errors += level >= Document::ReportLevel::Error ? 1 : 0;
    }
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(errors, 0);
}

// Placement 0 writes an img, and the other value copies the file without one. The error column
// holds a level and the start of the message.
void TestTextItems::images_data()
{
    QTest::addColumn<QString>("file");        // created in the test folder, see images()
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("hyperlinks");
    QTest::addColumn<int>("placement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");       // level and start of the report, empty for none
    QTest::addColumn<bool>("copied");

    QTest::newRow("png image inline")
            << "pic.png" << "" << false << 0 << "<p><img alt=\"\" src=\"../image/image-0001.png\"/></p>" << ""
            << true;
    QTest::newRow("jpeg with upper-case suffix")
            << "pic.JPG" << "" << false << 0 << "<p><img alt=\"\" src=\"../image/image-0001.jpg\"/></p>" << ""
            << true;
    QTest::newRow("linked image with hyperlinks on")
            << "pic.png" << " https://example.com/ " << true << 0
            << "<p><a href=\" https://example.com/ \"><img alt=\"\" src=\"../image/image-0001.png\"/></a></p>"
            << "" << true;
    QTest::newRow("linked image with hyperlinks off")
            << "pic.png" << "https://example.com/" << false << 0
            << "<p><img alt=\"\" src=\"../image/image-0001.png\"/></p>" << "" << true;
    QTest::newRow("other placement copies without an element")
            << "pic.png" << "" << false << 1 << "<p/>" << "" << true;
    QTest::newRow("missing file is left out with a warning")
            << "absent.png" << "" << false << 0 << "<p/>" << "Warning:Picture file not found: " << false;
    // {work} is replaced by the worker's temporary folder, and the report names the part of the
    // path from word/ onwards.
    QTest::newRow("missing picture of a Word package is named as the package names it")
            << "{work}/inputword/word/media/image9.png" << "" << false << 0 << "<p/>"
            << "Warning:Picture file not found: word/media/image9.png" << false;
    // A web address is reported as not found, and nothing is copied.
    QTest::newRow("web address is never fetched")
            << "https://example.com/pic.png" << "" << false << 0 << "<p/>" << "Warning:Picture file not found: "
            << false;
    QTest::newRow("unsupported picture kind is skipped silently")
            << "drawing.emf" << "" << false << 0 << "<p/>" << "" << false;
    QTest::newRow("broken png is an error")
            << "broken.png" << "" << false << 0 << "<p/>" << "Error:Unreadable image file: " << false;
    // The kind is judged from the content, not the name: PNG content named .jpg goes in as .png.
    QTest::newRow("png content under a jpeg name goes in as a png")
            << "disguised.jpg" << "" << false << 0 << "<p><img alt=\"\" src=\"../image/image-0001.png\"/></p>"
            << "" << true;
    QTest::newRow("gif content under a png name is an error")
            << "badge.png" << "" << false << 0 << "<p/>" << "Error:Unreadable image file: " << false;
    // The book's picture folder is a file: the picture cannot go in, and no
    // page may show a picture the book lacks.
    QTest::newRow("picture the book cannot take is an error naming it")
            << "{blocked}pic.png" << "" << false << 0 << "<p/>"
            << "Error:Can't copy an image file into the book: " << false;
}

void TestTextItems::images()
{
    QFETCH(QString, file);
    QFETCH(QString, link);
    QFETCH(bool, hyperlinks);
    QFETCH(int, placement);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    QFETCH(bool, copied);

    QTemporaryDir sources;
    const QString dir = sources.path();
    QVERIFY(sampleImage(8, 4).save(dir + "/pic.png", "PNG"));
    QVERIFY(sampleImage(8, 4).save(dir + "/pic.JPG", "JPEG"));
    QVERIFY(sampleImage(8, 4).save(dir + "/disguised.jpg", "PNG"));
    {
        // The smallest GIF: a book carries no GIF, whatever its name.
        QFile gif(dir + "/badge.png");
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
    }
    // Starts the way a PNG file does but holds no picture, for the broken png row.
    QFile broken(dir + "/broken.png");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\nnot really");
    broken.close();
    QFile emf(dir + "/drawing.emf");
    QVERIFY(emf.open(QIODevice::WriteOnly));
    emf.write("emf");
    emf.close();

    ParagraphItem image = item(Type::Image);
    const bool blocked = file.startsWith("{blocked}");
    // The image folder is replaced by an empty file of the same name, so copying into it fails.
    if (blocked) {
        file.remove("{blocked}");
        const QString pictures = runOf(*worker).item_folder + "/image";
        QVERIFY(QDir(pictures).removeRecursively());
        QFile stand_in(pictures);
        QVERIFY(stand_in.open(QIODevice::WriteOnly));
    }
    // Web addresses are used as given; other names are joined to the sources folder.
    if (file.startsWith("{work}"))
        image.image_path = QString(file).replace("{work}", worker->getTempFolder());
    else
        image.image_path = file.startsWith("http") ? file : dir + QLatin1Char('/') + file;
    image.link_url = link;
    image.image_property.placement = placement;
    worker->setEnableHyperLink(hyperlinks);

    QSignalSpy reports(worker, &EpubMakerThread::makeReportMessageOccurred);
    Writer writer(worker);
    writer.write({image});
    QCOMPARE(writer.xhtml(), expected);

    QStringList errors;
    for (const QList<QVariant>& report : reports) {
        const auto level = report.at(0).value<Document::ReportLevel>();
        if (level == Document::ReportLevel::Error)
            errors << QStringLiteral("Error:") + report.at(1).toString();
        else if (level == Document::ReportLevel::Warning)
            errors << QStringLiteral("Warning:") + report.at(1).toString();
    }
    // A row that expects a report allows exactly one, and its text must start with the row's level
    // and prefix.
    if (error.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    } else {
        QCOMPARE(errors.size(), 1);
        // The path may end the message, or be followed by a space and a bracketed detail.
        QVERIFY2(errors.first().startsWith(error), qPrintable(errors.first()));
        // Named as the manuscript gives it, never by the run's folder.
        if (!file.startsWith("{work}"))
            QVERIFY2(errors.first().endsWith(image.image_path) || errors.first().contains(image.image_path + " ("),
                     qPrintable(errors.first()));
    }
    // Whether anything was copied is judged by whether the image folder holds any file.
    const QStringList in_book = QDir(runOf(*worker).item_folder + "/image").entryList(QDir::Files);
    // image_counter starts at 1 and advances once for each picture that drew a name, so it reads 2
    // after a copy or after a blocked copy and 1 otherwise.
    QCOMPARE(!in_book.isEmpty(), copied);
    // A picture that cannot go in has drawn its name already.
    QCOMPARE(runOf(*worker).image_counter, copied || blocked ? 2u : 1u);
}

// A use is a file name, then optional marks for its turn; sources lists the src each img must get.
void TestTextItems::pictureUsedAgain_data()
{
    QTest::addColumn<QStringList>("uses");     // a file name, then "r90", "fh" for its turn
    QTest::addColumn<QStringList>("sources");  // the src each img gets
    QTest::addColumn<int>("entries");          // pictures in the book

    QTest::newRow("one picture used three times goes in once")
            << QStringList{"pic.png", "pic.png", "pic.png"}
            << QStringList{"../image/image-0001.png", "../image/image-0001.png", "../image/image-0001.png"} << 1;
    // The same file reached through another path shares its entry.
    QTest::newRow("one file named two ways goes in once")
            << QStringList{"pic.png", "sub/../pic.png"}
            << QStringList{"../image/image-0001.png", "../image/image-0001.png"} << 1;
    // The turn is part of what identifies an entry. The quarter turn, the plain picture and the
    // flipped picture take 0001, 0002 and 0003 in order of first use, and the later r90 uses 0001
    // again.
    QTest::newRow("each turn of a picture has an entry of its own")
            << QStringList{"pic.png r90", "pic.png r90", "pic.png", "pic.png fh", "pic.png r90"}
            << QStringList{"../image/image-0001.png", "../image/image-0001.png", "../image/image-0002.png",
                           "../image/image-0003.png", "../image/image-0001.png"}
            << 3;
    // Two files with the same pixels are still two entries, and the third use goes back to
    // pic.png's entry.
    QTest::newRow("two files alike are two pictures")
            << QStringList{"pic.png", "other.png", "pic.png"}
            << QStringList{"../image/image-0001.png", "../image/image-0002.png", "../image/image-0001.png"} << 2;
}

void TestTextItems::pictureUsedAgain()
{
    QFETCH(QStringList, uses);
    QFETCH(QStringList, sources);
    QFETCH(int, entries);

    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.path() + "/sub"));
    QVERIFY(sampleImage(8, 4).save(folder.path() + "/pic.png", "PNG"));
    QVERIFY(sampleImage(8, 4).save(folder.path() + "/other.png", "PNG"));
    Block block;
    for (const QString& use : uses) {
        const QStringList parts = use.split(QLatin1Char(' '));
        ParagraphItem image = item(Type::Image);
        image.image_path = folder.path() + QLatin1Char('/') + parts.first();
        // The rotation counts only with is_set, and the fh mark sets a left-to-right flip.
        image.image_property.rotation.value = parts.contains("r90") ? 90.0 : 0.0;
        image.image_property.rotation.is_set = parts.contains("r90");
        image.image_property.flip_horizontal = parts.contains("fh");
        block << image;
    }

    QSignalSpy reports(worker, &EpubMakerThread::makeReportMessageOccurred);
    Writer writer(worker);
    writer.write(block);
    QStringList got;
    const QDomNodeList images = writer.block.paragraph.elementsByTagName("img");
    for (int i = 0; i < images.size(); ++i)
        got << images.at(i).toElement().attribute("src");
    QCOMPARE(got, sources);
    QCOMPARE(QDir(runOf(*worker).item_folder + "/image").entryList(QDir::Files).size(), entries);
    // Nothing is reported. When the first use is turned, entry 0001 holds the turned picture, 4 x
    // 8 from the 8 x 4 source.
    QCOMPARE(reports.count(), 0);
    // Each entry holds its own turn.
    if (uses.first().endsWith("r90"))
        QCOMPARE(QImage(runOf(*worker).item_folder + "/image/image-0001.png").size(), QSize(4, 8));
}

// Each row gives the size after the change and a pixel where the blue top edge must now be.
void TestTextItems::imageTurns_data()
{
    QTest::addColumn<double>("rotation");
    QTest::addColumn<bool>("rotation_set");
    QTest::addColumn<bool>("flip_h");
    QTest::addColumn<bool>("flip_v");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("blue");  // a pixel of the blue edge after the change

    QTest::newRow("untouched") << 0.0 << false << false << false << QSize(8, 4) << QPoint(3, 0);
    // Without is_set the 90 is ignored, and the picture keeps its 8 x 4 shape with blue along the
    // top.
    QTest::newRow("rotation value without its flag") << 90.0 << false << false << false << QSize(8, 4)
                                                     << QPoint(3, 0);
    QTest::newRow("quarter turn") << 90.0 << true << false << false << QSize(4, 8) << QPoint(3, 3);
    // rotation_set is true but the rotation is 0, so only the vertical flip moves the edge, to row
    // 3.
    QTest::newRow("upside down flip") << 0.0 << true << false << true << QSize(8, 4) << QPoint(3, 3);
    // A left-to-right flip leaves the top row on top, so (3, 0) stays blue.
    QTest::newRow("left to right flip") << 0.0 << false << true << false << QSize(8, 4) << QPoint(3, 0);
}

void TestTextItems::imageTurns()
{
    QFETCH(double, rotation);
    QFETCH(bool, rotation_set);
    QFETCH(bool, flip_h);
    QFETCH(bool, flip_v);
    QFETCH(QSize, size);
    QFETCH(QPoint, blue);

    QTemporaryDir sources;
    const QString source = sources.path() + "/pic.png";
    QVERIFY(sampleImage(8, 4).save(source, "PNG"));
    ParagraphItem image = item(Type::Image);
    image.image_path = source;
    image.image_property.rotation.value = rotation;
    image.image_property.rotation.is_set = rotation_set;
    image.image_property.flip_horizontal = flip_h;
    image.image_property.flip_vertical = flip_v;

    Writer writer(worker);
    writer.write({image});
    // image-0001.png is the first picture's name in the book.
    const QImage copied(runOf(*worker).item_folder + "/image/image-0001.png");
    QCOMPARE(copied.size(), size);
    QCOMPARE(QColor(copied.pixel(blue)).blue(), 255);
    QCOMPARE(QColor(copied.pixel(blue)).red(), 0);
    QCOMPARE(QImage(source).size(), QSize(8, 4));  // the manuscript's file stays as it was
}

// A photo its EXIF orientation turns, turned again by the document, is
// turned from the way it is shown; the file in the book holds the pixels
// turned both ways, and no orientation of its own.
void TestTextItems::turnedPhotoTurnedAgain()
{
    // Stored 80 x 40, red left and blue right; shown a quarter clockwise, red above.
    QImage stored(80, 40, QImage::Format_RGB32);
    stored.fill(Qt::blue);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(stored.save(&buffer, "JPEG", 100));
    QTemporaryDir sources;
    const QString source = sources.path() + "/photo.jpg";
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(TestSupport::jpegTurned(jpeg, 6)) > 0);
    file.close();
    ParagraphItem image = item(Type::Image);
    image.image_path = source;
    // The document's quarter turn, applied on top of the one the file's orientation asks for.
    image.image_property.rotation = {90.0, true};

    Writer writer(worker);
    writer.write({image});
    // A second quarter clockwise: red on the right.
    QImageReader reader(runOf(*worker).item_folder + "/image/image-0001.jpg");
    // Auto transform applies any orientation the copy still carries; with none, the pixels are
    // read as stored.
    reader.setAutoTransform(true);
    const QImage copied = reader.read();
    // Two quarter turns of the stored 80 x 40 picture give back its shape, with red moved from the
    // left half to the right.
    QCOMPARE(copied.size(), QSize(80, 40));
    QVERIFY2(qRed(copied.pixel(60, 20)) > 200 && qBlue(copied.pixel(60, 20)) < 60, "red on the right");
    QVERIFY2(qBlue(copied.pixel(20, 20)) > 200 && qRed(copied.pixel(20, 20)) < 60, "blue on the left");
}

// copied is the path inside the item folder, and remote marks a web address that is kept as the
// source and recorded.
void TestTextItems::media_data()
{
    QTest::addColumn<QString>("path");        // relative names are created in the test folder
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("copied");      // file in the book, empty for none
    QTest::addColumn<bool>("remote");

    const QString audio = QStringLiteral("Here is a audio content that don't support in your device.");
    const QString video = QStringLiteral("Here is a video content that don't support in your device.");
    QTest::newRow("audio file")
            << "song.mp3"
            << "<p><audio controls=\"controls\" src=\"../audio/audio-0001.mp3\" title=\"\">" + audio + "</audio></p>"
            << "/audio/audio-0001.mp3" << false;
    QTest::newRow("video file")
            << "clip.mp4"
            << "<p><video controls=\"controls\" src=\"../video/video-0001.mp4\" title=\"\">" + video + "</video></p>"
            << "/video/video-0001.mp4" << false;
    // The copy's suffix is lower-cased: song.MP3 becomes audio-0001.mp3.
    QTest::newRow("upper-case audio suffix is copied in lower case")
            << "song.MP3"
            << "<p><audio controls=\"controls\" src=\"../audio/audio-0001.mp3\" title=\"\">" + audio + "</audio></p>"
            << "/audio/audio-0001.mp3" << false;
    // What is not carried leaves the words of its link.
    QTest::newRow("file of another kind") << "notes.txt" << "<p>Listen</p>" << "" << false;
    QTest::newRow("missing media file") << "absent.mp3" << "<p>Listen</p>" << "" << false;
    // An audio suffix alone is not enough: a file whose content is not audio is refused and leaves
    // only its title.
    QTest::newRow("audio name on a file that is no audio") << "secret.mp3" << "<p>Listen</p>" << "" << false;
    QTest::newRow("video name on an audio file") << "tune.mp4" << "<p>Listen</p>" << "" << false;
    // A web address is used as the src as it stands, not copied, and is recorded as remote media
    // on the page.
    QTest::newRow("audio by address")
            << "https://example.com/a.ogg"
            << "<p><audio controls=\"controls\" src=\"https://example.com/a.ogg\" title=\"\">" + audio + "</audio></p>"
            << "" << true;
    // A web address of a kind that is not carried writes nothing, not even the title.
    QTest::newRow("address of another kind") << "https://example.com/a.txt" << "<p/>" << "" << false;
}

void TestTextItems::media()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QFETCH(QString, copied);
    QFETCH(bool, remote);

    QTemporaryDir sources;
    // Sample contents for the files the rows name. tune.mp4 gets song.mp3's bytes, which makes it
    // audio under a video name.
    const QByteArray mp3 = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + "frames";
    const QByteArray mp4 = QByteArray("\x00\x00\x00\x18" "ftypisom", 12) + "boxes";
    const QList<QPair<const char*, QByteArray>> files = {
        {"song.mp3", mp3}, {"clip.mp4", mp4}, {"song.MP3", mp3}, {"notes.txt", "media"},
        {"secret.mp3", "password=hunter2"}, {"tune.mp4", mp3}};
    for (const auto& entry : files) {
        QFile file(sources.path() + QLatin1Char('/') + QLatin1String(entry.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry.second);
    }
    ParagraphItem media = item(Type::Multimedia);
    media.media_title = QStringLiteral("Listen");
    media.media_path = path.startsWith("http") ? path : sources.path() + QLatin1Char('/') + path;

    Writer writer(worker);
    writer.write({media});
    QCOMPARE(writer.xhtml(), expected);
    if (!copied.isEmpty()) {
        QVERIFY(QFile::exists(runOf(*worker).item_folder + copied));
        // media_fallback_hash maps the copy's file name to the page that uses it.
        QCOMPARE(runOf(*worker).media_fallback_hash.value(QFileInfo(copied).fileName()), writer.page_file);
    } else {
        QVERIFY(runOf(*worker).media_fallback_hash.isEmpty());
    }
    QCOMPARE(runOf(*worker).remote_media_urls, remote ? QStringList{path} : QStringList());
    // The page is recorded by its file name alone.
    QCOMPARE(runOf(*worker).remote_resource_pages, remote ? QStringList{"p-0001.xhtml"} : QStringList());
}

void TestTextItems::tocIdsAndSourcePages()
{
    // The counter is padded to eight digits, and each call moves it on by one.
    QCOMPARE(worker->getNextTocId(), QStringLiteral("TOC00000001"));
    QCOMPARE(worker->getNextTocId(), QStringLiteral("TOC00000002"));
    // Setting the counter directly: the next id takes the value as it stands, and a number longer
    // than eight digits is written in full.
    runOf(*worker).toc_id_counter = 123456789;
    QCOMPARE(worker->getNextTocId(), QStringLiteral("TOC123456789"));

    // For the same source, the later page wins, so p-0007 replaces p-0003. A fragment joins the
    // key after #, and only the page's file name is kept.
    worker->saveBase2XhtmlHash("/xhtml/p-0003.xhtml", "/books/a.md", QString());
    worker->saveBase2XhtmlHash("/xhtml/p-0007.xhtml", "/books/a.md", QString());
    worker->saveBase2XhtmlHash("/xhtml/p-0005.xhtml", "/books/a.md", "part");
    QCOMPARE(runOf(*worker).base2xhtml_hash.value("/books/a.md"), QStringLiteral("p-0007.xhtml"));
    QCOMPARE(runOf(*worker).base2xhtml_hash.value("/books/a.md#part"), QStringLiteral("p-0005.xhtml"));

    QDomDocument doc;
    QDomElement root = doc.createElement("note");
    root.appendChild(doc.createTextNode(QStringLiteral("日本語 & more")));
    // Read back as it is written: no line break is added between elements.
    root.appendChild(doc.createElement("span")).appendChild(doc.createTextNode(QStringLiteral(" ")));
    root.appendChild(doc.createElement("br"));
    doc.appendChild(root);
    // Serialised with an XML declaration, & escaped as &amp;, and the single space in the span
    // kept.
    QCOMPARE(worker->convertDomDocToText(doc),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<note>日本語 &amp; more<span> </span><br/></note>"));
}

QTEST_MAIN(TestTextItems)
#include "tst_textitems.moc"
