// Footnotes and endnotes of a Word document: the reference items, the note
// keys and the blocks handed back for the note page.
#include <QTemporaryDir>
#include <QtTest>

#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "document/tools.h"
#include "word/wordreader.h"
#include "wordblocktext.h"

namespace {

// The tag names both the opening and closing element, so the same helper builds w:footnote and
// w:endnote entries.
QString note(const char* tag, const QString& id, const QString& content)
{
    return QStringLiteral("<w:%1 w:id=\"%2\">%3</w:%1>").arg(QLatin1String(tag), id, content);
}

// A run holding a footnoteReference or endnoteReference that points at the given note id.
QString reference(const char* tag, const QString& id)
{
    return QStringLiteral("<w:r><w:%1 w:id=\"%2\"/></w:r>").arg(QLatin1String(tag), id);
}

// Separator and continuation-separator notes with ids -1 and 0, as Word writes them; the body
// never references them, so they must not show up among the notes that are read.
const QString kSeparators = QStringLiteral(
    "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
    "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>");

}

class TestWordNotes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void referencesAndBlocks();
    void noteKeys_data();
    void noteKeys();
    void withoutNotesParts();
    void notesReadAsTheBodyIs_data();
    void notesReadAsTheBodyIs();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }

private:
    bool open(const DocxBuilder& docx);
    QList<QList<ParagraphItem>> readAll();

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<WordReader> m_reader;
    QStringList m_warnings;  // told since open
};

// QtTest calls this before each test function. The reader is released first, then a fresh
// QTemporaryDir replaces the old one, whose destructor removes it along with the previous package.
void TestWordNotes::init()
{
    m_reader.reset();
    m_dir.reset(new QTemporaryDir);
}

// Writes the package as n.docx in the per-test directory, then resets the UUID source so generated
// anchors start from the same point in every test; referencesAndBlocks compares one such anchor
// literally.
bool TestWordNotes::open(const DocxBuilder& docx)
{
    const QString path = m_dir->filePath("n.docx");
    if (!docx.write(path))
        return false;
    Tools::uuidClear();
    m_reader.reset(new WordReader(QString(), nullptr));
    m_warnings.clear();
    // Only warning-level messages are kept, and the list is cleared before setContent, so
    // notesReadAsTheBodyIs sees exactly what reading this package reported.
    QObject::connect(m_reader.data(), &DocumentReader::messageReported,
                     [this](Document::ReportLevel level, const QString& text) {
                         if (level == Document::ReportLevel::Warning)
                             m_warnings << text;
                     });
    // Extraction goes into the same directory, which is why picture paths are expected under
    // inputword/ there.
    return m_reader->setContent(path, m_dir->path());
}

QList<QList<ParagraphItem>> TestWordNotes::readAll()
{
    QList<QList<ParagraphItem>> blocks;
    // Each readParagraph call adds one block, even an empty one, until the reader reports its end.
    while (!m_reader->atEnd()) {
        QList<ParagraphItem> list;
        m_reader->readParagraph(list);
        blocks.append(list);
    }
    return blocks;
}

void TestWordNotes::referencesAndBlocks()
{
    DocxBuilder docx;
    docx.setPart("word/media/image1.png", QByteArray("picture"));
    // The relationship belongs to word/footnotes.xml, so rIdPic resolves only through the
    // footnotes part's own relationships.
    docx.addRelationship("rIdPic", "image", "media/image1.png", false, "word/footnotes.xml");
    docx.setPart("word/footnotes.xml", DocxBuilder::part("w:footnotes", kSeparators
        + note("footnote", "2", DocxBuilder::paragraph("first") + DocxBuilder::paragraph("second"))
        + note("footnote", "3", "<w:tbl><w:tr><w:tc><w:tcPr/>" + DocxBuilder::paragraph("cell") + "</w:tc></w:tr></w:tbl>")
        + note("footnote", "4", "<w:p><w:r><w:t xml:space=\"preserve\">a</w:t></w:r><w:r><w:t xml:space=\"preserve\">   </w:t></w:r>"
                                "<w:r><w:t>b</w:t></w:r>" + reference("footnoteReference", "2") + "</w:p>")
        + note("footnote", "5", "<w:p><w:r><w:pict><v:shape><v:imagedata r:id=\"rIdPic\"/></v:shape></w:pict></w:r></w:p>")
        + note("footnote", "6", "<w:sdt><w:sdtContent>" + DocxBuilder::paragraph("controlled") + "</w:sdtContent></w:sdt>")
        + note("footnote", "7", "<mc:AlternateContent><mc:Choice Requires=\"w14\">" + DocxBuilder::paragraph("newer")
                                + "</mc:Choice><mc:Fallback>" + DocxBuilder::paragraph("fallback")
                                + "</mc:Fallback></mc:AlternateContent>")));
    // The endnotes part has relationships of its own, under ids the footnotes do not use.
    docx.setPart("word/media/image2.png", QByteArray("end picture"));
    docx.addRelationship("rIdEndPic", "image", "media/image2.png", false, "word/endnotes.xml");
    docx.setPart("word/endnotes.xml", DocxBuilder::part("w:endnotes",
        note("endnote", "2", DocxBuilder::paragraph("end two"))
        + note("endnote", "3", "<w:p><w:r><w:pict><v:shape><v:imagedata r:id=\"rIdEndPic\"/></v:shape></w:pict></w:r></w:p>")
        + note("endnote", "4", "<w:sdt><w:sdtContent>" + DocxBuilder::paragraph("end controlled") + "</w:sdtContent></w:sdt>")));
    // References are numbered in body order across footnotes and endnotes alike (#1 to #9). The
    // reference to footnote 99, which has no note, adds no item at all.
    docx.setBody("<w:p><w:r><w:t>x</w:t></w:r>" + reference("footnoteReference", "2") + reference("endnoteReference", "2")
                 + reference("footnoteReference", "3") + reference("footnoteReference", "4")
                 + reference("footnoteReference", "5") + reference("footnoteReference", "6")
                 + reference("footnoteReference", "7") + reference("endnoteReference", "3")
                 + reference("endnoteReference", "4") + reference("footnoteReference", "99") + "</w:p>");
    QVERIFY(open(docx));

    const QList<QList<ParagraphItem>> blocks = readAll();
    QCOMPARE(WordBlockText::describe(blocks),
             QStringList{"P T(x) FN(foot,2 #1) FN(end,2 #2) FN(foot,3 #3) FN(foot,4 #4) FN(foot,5 #5) FN(foot,6 #6) "
                         "FN(foot,7 #7) FN(end,3 #8) FN(end,4 #9)"});
    const QList<ParagraphItem>& items = blocks.first();
    // A reference item has no text; its anchor comes from the generator reset in open, so the
    // first one is fixed, and the next reference gets a different one.
    QVERIFY(items.at(2).text.isEmpty());
    QCOMPARE(items.at(2).anchor, QStringLiteral("FUUID00000000"));
    QVERIFY(items.at(2).anchor != items.at(3).anchor);

    // Note keys are "foot," or "end," followed by the note id; each returns that note's blocks.
    QCOMPARE(WordBlockText::describe(m_reader->getNoteParagraphList("foot,2")), (QStringList{"P T(first)", "P T(second)"}));
    QCOMPARE(WordBlockText::describe(m_reader->getNoteParagraphList("end,2")), QStringList{"P T(end two)"});
    // A table in a note comes back as a Table block, as in the body.
    QCOMPARE(m_reader->getNoteParagraphList("foot,3").first().first().type, Document::ParagraphItemType::Table);
    // Blanks stay in a note as in the body; a reference inside a note is dropped.
    QCOMPARE(WordBlockText::describe(m_reader->getNoteParagraphList("foot,4")), QStringList{"P T(a) T(   ) T(b)"});
    // A picture in a note is found through the notes part's own relationships.
    const QList<QList<ParagraphItem>> picture = m_reader->getNoteParagraphList("foot,5");
    QCOMPARE(WordBlockText::describe(picture), QStringList{"P IMG T()"});
    // The image path lies under the extraction directory that open passed to setContent.
    QCOMPARE(picture.first().at(1).image_path, m_dir->filePath("inputword/word/media/image1.png"));
    QCOMPARE(WordBlockText::describe(m_reader->getNoteParagraphList("foot,6")), QStringList{"P T(controlled)"});
    // Alternate content around a note's paragraph: the one Word shows.
    QCOMPARE(WordBlockText::describe(m_reader->getNoteParagraphList("foot,7")), QStringList{"P T(fallback)"});
    const QList<QList<ParagraphItem>> end_picture = m_reader->getNoteParagraphList("end,3");
    QCOMPARE(WordBlockText::describe(end_picture), QStringList{"P IMG T()"});
    QCOMPARE(end_picture.first().at(1).image_path, m_dir->filePath("inputword/word/media/image2.png"));
    QCOMPARE(WordBlockText::describe(m_reader->getNoteParagraphList("end,4")), QStringList{"P T(end controlled)"});
}

// The rows expect a key of exactly two comma-separated parts: "end" selects the endnotes, and any
// other first part selects the footnotes. Too few or too many parts, or an unknown id, return no
// blocks.
void TestWordNotes::noteKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("end looks in the endnotes") << "end,5" << "endnote";
    QTest::newRow("foot looks in the footnotes") << "foot,5" << "footnote";
    QTest::newRow("anything else looks in the footnotes") << "x,5" << "footnote";
    QTest::newRow("a number looks in the footnotes") << "5,5" << "footnote";
    QTest::newRow("one part is no key") << "end" << "";
    QTest::newRow("three parts are no key") << "end,5,6" << "";
    QTest::newRow("unknown id") << "foot,7" << "";
}

void TestWordNotes::noteKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    DocxBuilder docx;
    // Both parts hold a note with id 5 whose text names its part, so the paragraph read back shows
    // which part was searched.
    docx.setPart("word/footnotes.xml", DocxBuilder::part("w:footnotes", note("footnote", "5", DocxBuilder::paragraph("footnote"))));
    docx.setPart("word/endnotes.xml", DocxBuilder::part("w:endnotes", note("endnote", "5", DocxBuilder::paragraph("endnote"))));
    QVERIFY(open(docx));
    const QList<QList<ParagraphItem>> blocks = m_reader->getNoteParagraphList(key);
    QCOMPARE(WordBlockText::describe(blocks), expected.isEmpty() ? QStringList() : QStringList{"P T(" + expected + ")"});
}

void TestWordNotes::withoutNotesParts()
{
    DocxBuilder docx;
    // Without footnotes and endnotes parts, the references add no note items; the paragraph is
    // still read, as one empty text item.
    docx.setBody("<w:p>" + reference("footnoteReference", "1") + reference("endnoteReference", "1") + "</w:p>");
    QVERIFY(open(docx));
    QCOMPARE(WordBlockText::describe(readAll()), QStringList{"P T()"});
    QVERIFY(m_reader->getNoteParagraphList("foot,1").isEmpty());
}

void TestWordNotes::notesReadAsTheBodyIs_data()
{
    QTest::addColumn<QString>("declares");  // on the footnotes part's root, beside the usual prefixes
    QTest::addColumn<QString>("content");   // of footnote 1
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("warnings");

    const QString shapes = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
    // %1 is the prefix used both for the shape elements and for the choice's Requires, and %2 is
    // the graphicData uri. The choice is taken only when %1 resolves to the shape namespace where
    // it is used; otherwise the fallback text is read.
    const QString drawn = QStringLiteral(
            "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"%1\"><w:drawing><wp:inline><wp:extent cx=\"952500\" "
            "cy=\"476250\"/><wp:docPr id=\"1\" name=\"Shape 1\"/><a:graphic><a:graphicData uri=\"%2\"><%1:wsp>"
            "<%1:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm><a:prstGeom "
            "prst=\"rect\"/></%1:spPr><%1:bodyPr/></%1:wsp></a:graphicData></a:graphic></wp:inline></w:drawing>"
            "</mc:Choice><mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r></w:p>");
    // The prefix s is declared only on the part's root, so the choice is taken and a drawing is
    // read.
    QTest::newRow("a prefix the notes part binds to the shape namespace is drawn")
            << QStringLiteral(" xmlns:s=\"%1\"").arg(shapes) << drawn.arg("s", shapes) << QStringList{"P DRAW T()"}
            << QStringList();
    // wps is rebound to another URI on the AlternateContent itself, so the requirement is not met
    // and the fallback is read. The extra w:p2 element is unknown, and it yields the one expected
    // warning, which names the footnote as its place.
    QTest::newRow("wps bound again to another namespace on the note takes the fallback")
            << QString()
            << QStringLiteral("<w:p2 xmlns:wps=\"urn:draft\"/>") + drawn.arg("wps", shapes).replace(
                       "<w:p><w:r><mc:AlternateContent>", "<w:p><w:r><mc:AlternateContent xmlns:wps=\"urn:draft\">")
            << QStringList{"P T(fallback)"}
            << QStringList{"The element \"p2\" in a footnote is not known: it is left out of the book with all it holds."};
    // A paragraph written inside another comes back as its own block, after the text before it.
    QTest::newRow("paragraph written inside a paragraph of a note is a block after it")
            << QString() << QStringLiteral("<w:p><w:r><w:t>a</w:t></w:r><w:p><w:r><w:t>b</w:t></w:r></w:p></w:p>")
            << QStringList{"P T(a)", "P T(b)"} << QStringList();
    // As an indenting writer leaves it: white space after the field's last run.
    QTest::newRow("paragraph inside a simple field of a note, white space before the field's end")
            << QString()
            << QStringLiteral("<w:p><w:fldSimple w:instr=\" MERGEFIELD Note \"><w:r><w:t>a</w:t></w:r><w:p><w:r><w:t>b</w:t>"
                              "</w:r></w:p><w:r><w:t>c</w:t></w:r>\n  </w:fldSimple></w:p>")
            << QStringList{"P T(a)", "P T(b)", "P T(c)"} << QStringList();
    // The unknown w:bar is dropped together with its content, the run's text is kept, and the
    // warning names it in words.
    QTest::newRow("unknown element in a paragraph of a note, told in words")
            << QString() << QStringLiteral("<w:p><w:r><w:t>a</w:t><w:bar/></w:r></w:p>") << QStringList{"P T(a)"}
            << QStringList{"The element \"bar\" in a footnote is not known: it is left out of the book with all it holds."};
}

// The notes parts are parsed and walked as the body is: the namespaces of
// the prefixes a choice requires, and what is not read told with its place.
void TestWordNotes::notesReadAsTheBodyIs()
{
    QFETCH(QString, declares);
    QFETCH(QString, content);
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, warnings);
    DocxBuilder docx;
    // The extra declarations sit on the root beside those from DocxBuilder::namespaces(), and the
    // separator notes come before note 1.
    docx.setPart("word/footnotes.xml", QStringLiteral("<w:footnotes %1%2>%3</w:footnotes>")
                                              .arg(DocxBuilder::namespaces(), declares,
                                                   kSeparators + note("footnote", "1", content)));
    docx.setBody("<w:p>" + reference("footnoteReference", "1") + "</w:p>");
    QVERIFY(open(docx));
    QCOMPARE(WordBlockText::describe(m_reader->getNoteParagraphList("foot,1")), blocks);
    // Warnings are compared exactly, so any extra message fails the row as well as a missing one.
    QCOMPARE(m_warnings, warnings);
}

QTEST_GUILESS_MAIN(TestWordNotes)
#include "tst_wordnotes.moc"
