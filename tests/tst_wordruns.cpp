// Word runs and fields: text, breaks, Symbol characters, ruby, pictures,
// sizes, complex fields, hyperlinks and bookmark links, as item lists.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "document/leftoutpicture.h"
#include "document/tools.h"
#include "word/wordnotereader.h"
#include "word/wordreader.h"
#include "word/wordreadercommon.h"
#include "word/wordruntext.h"
#include "testsupport.h"
#include "wordblocktext.h"
#include "wordgraphics.h"

using Document::ParagraphItemType;

// Registers QMarginsF with Qt's meta-type system so that canvasRatio_data can declare a QMarginsF
// column and canvasRatio can QFETCH it.
Q_DECLARE_METATYPE(QMarginsF)

namespace {

// Collects what one reading of a package yields, so each test can compare the paragraphs, the
// warnings and the table-of-contents depth from a single call to read().
struct Reading {
    // Stays false when the package could not be written or setContent refused it; the blocks are
    // then empty, and a row's first check of opened or of the blocks fails.
    bool opened = false;
    // Holds one list per readParagraph call, in document order. A list's first item is the one
    // WordBlockText::describe shows as "P", so the first run's item sits at index 1, which is how
    // pictures() and drawings() index it.
    QList<QList<ParagraphItem>> blocks;
    // Holds only the Warning-level messages, in the order the reader reported them; the rows
    // compare this order exactly.
    QStringList warnings;
    // Takes the reader's maxTocOutlineLevel() after the whole document has been read; the tocDepth
    // rows expect 999 where no TOC field with an outline range was seen.
    int toc_depth = 0;
};

// Writes the package as doc.docx inside dir and reads it paragraph by paragraph. Files the reader
// unpacks land inside dir, and the expected picture paths sit under dir's "inputword" folder, so
// dir must outlive any check of image_path or media_path.
Reading read(const DocxBuilder& docx, QTemporaryDir& dir)
{
    Reading reading;
    const QString path = dir.filePath("doc.docx");
    // A package that cannot be written returns a Reading with opened false and nothing read,
    // rather than reading a stale or missing file.
    if (!docx.write(path))
        return reading;
    // Runs before every reading, so each reading starts from the same Tools state whatever rows
    // ran before it; expected lines such as "BLS(#1)" are identical from row to row.
    Tools::uuidClear();
    WordReader reader(QString(), nullptr);
    // The lambda captures reading by reference. The connection goes away with reader at the end of
    // this function, so it never outlives reading, and only warnings reach the list.
    QObject::connect(&reader, &DocumentReader::messageReported,
                     [&](Document::ReportLevel level, const QString& text) {
                         if (level == Document::ReportLevel::Warning)
                             reading.warnings << text;
                     });
    // Passes the package path and the folder to unpack into. pictures() and
    // picturesByTheirTargets() expect carried pictures at dir/inputword/word/media/..., so that
    // folder comes from this second argument.
    reading.opened = reader.setContent(path, dir.path());
    // Each readParagraph call fills one fresh list, which is then appended whole, even when it
    // holds nothing; the section's end then shows as an empty line in textBoxes and drawings.
    while (reading.opened && !reader.atEnd()) {
        QList<ParagraphItem> list;
        reader.readParagraph(list);
        reading.blocks.append(list);
    }
    // Read once all paragraphs have been taken, so a TOC field anywhere in the body counts.
    reading.toc_depth = reader.maxTocOutlineLevel();
    return reading;
}

// Builds a package from the body alone and reads it. The temporary folder is removed on return, so
// rows read this way check text and warnings but never unpacked files.
Reading read(const QString& body)
{
    QTemporaryDir dir;
    DocxBuilder docx;
    docx.setBody(body);
    return read(docx, dir);
}

// Wraps inner XML in a run. The result is a template filled by arg(), so inner text holding "%"
// escapes (such as "%20") is inserted once and not substituted again.
QString r(const QString& inner) { return QStringLiteral("<w:r>%1</w:r>").arg(inner); }
// The xml:space="preserve" keeps leading and trailing blanks; rows such as "Text before the
// picture. " and the footnote text " Source: ..." depend on it.
QString t(const QString& text) { return QStringLiteral("<w:t xml:space=\"preserve\">%1</w:t>").arg(text); }
// Builds a run holding one field character, whose type is "begin", "separate" or "end"; rows that
// need a field lacking a separate or an end combine these by hand.
QString fld(const char* type) { return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"%1\"/></w:r>").arg(QLatin1String(type)); }
// Builds one instruction run. A field's instruction may be spread over several such runs, and the
// reader is expected to join them before parsing, as the rows "address split over two instruction
// runs" and "instruction over three runs" check.
QString instr(const QString& text) { return QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">%1</w:instrText></w:r>").arg(text); }
// A whole field: begin, instruction, separate, result runs, end.
QString field(const QString& instruction, const QString& result)
{
    // The separate character comes before the result runs, so the result is what a reader shows
    // when it does not interpret the instruction, as the "PAGE" and "REF without \h" rows expect.
    return fld("begin") + instr(instruction) + fld("separate") + result + fld("end");
}
// Wraps content in a paragraph; rows concatenate several p() results to make a multi-paragraph
// body.
QString p(const QString& content) { return QStringLiteral("<w:p>%1</w:p>").arg(content); }

}

// Tests how WordReader turns runs and fields into paragraph items. QtTest runs the private slots
// in their declared order and feeds each foo_data table to foo. Most slots build a package with
// DocxBuilder, read it with read() and compare WordBlockText::describe's lines and the collected
// warnings with the row.
class TestWordRuns : public QObject
{
    Q_OBJECT

private slots:
    void items_data();
    void items();
    void symbolTable_data();
    void symbolTable();
    void symbolHelpers();
    void symbolDocument();
    void alternateContent_data();
    void alternateContent();
    void chartsAndDiagrams_data();
    void chartsAndDiagrams();
    void runSizes();
    void canvasRatio_data();
    void canvasRatio();
    void pictures();
    void drawings();
    void leftOutPictures_data();
    void leftOutPictures();
    void leftOutPicturesNameTheirParagraphs();
    void picturesByTheirTargets_data();
    void picturesByTheirTargets();
    void textBoxes_data();
    void textBoxes();
    void groupsInTextBoxes_data();
    void groupsInTextBoxes();
    void leftOutPictureText_data();
    void leftOutPictureText();
    void textBoxWordsStandApart_data();
    void textBoxWordsStandApart();
    void tocDepth_data();
    void tocDepth();
    void linkFieldsWithoutAddress_data();
    void linkFieldsWithoutAddress();
    void fieldLinkAcrossParagraphs();
    void linkFieldWithoutEnd();
    void symbolFontsFromStyles_data();
    void symbolFontsFromStyles();
    void symbolRangeBounds_data();
    void symbolRangeBounds();
    void symbolsWithoutCharacter_data();
    void symbolsWithoutCharacter();
    void splitInstruction_data();
    void splitInstruction();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }
};


// Each row is a body and the lines describe() should give for it, one line per paragraph. items()
// adds four external link targets to every package, so the hyperlink-element rows can name them by
// id.
void TestWordRuns::items_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");

    // Ruby.
    const QString ruby = QStringLiteral("<w:r><w:ruby><w:rubyPr/><w:rt>%1</w:rt><w:rubyBase>%2</w:rubyBase></w:ruby></w:r>");
    // The ruby template's %1 fills the reading (w:rt) and %2 the base (w:rubyBase); the
    // description puts the base first and then the reading after a bar.
    QTest::newRow("ruby") << p(ruby.arg(r(t("かんじ")), r(t("漢字")))) << QStringList{"P T(漢字|かんじ)"};
    // With an empty reading the ruby falls back to its base alone.
    QTest::newRow("ruby with an empty reading keeps its base") << p(ruby.arg(QString(), r(t("漢字")))) << QStringList{"P T(漢字)"};
    // With an empty base the reading is dropped as well, leaving one empty text item rather than a
    // reading without a base.
    QTest::newRow("ruby with an empty base gives nothing") << p(ruby.arg(r(t("かんじ")), QString())) << QStringList{"P T()"};

    // Symbol characters.
    const QString sym = QStringLiteral("<w:r><w:sym %1 w:char=\"%2\"/></w:r>");
    // The sym template's %1 takes the font attribute and %2 the code. F061 has low byte 0x61, one
    // past the start of the table's 0x60 run, whose second character is α.
    QTest::newRow("symbol alpha") << p(sym.arg("w:font=\"Symbol\"", "F061")) << QStringList{"P T(α)"};
    // Without a font attribute an F0xx code is still read as Symbol: 0xE5 - 0xE0 = 5 selects the
    // sixth character of the 0xE0 run, ∑.
    QTest::newRow("symbol without a font") << p(sym.arg(QString(), "F0E5")) << QStringList{"P T(∑)"};
    QTest::newRow("Symbol bullet as Word writes it") << p(sym.arg("w:font=\"Symbol\"", "F0B7")) << QStringList{"P T(•)"};
    // 0x80 lies in the gap 0x7F to 0x9F, which no run of the table covers, so the private-use
    // character U+F080 is kept.
    QTest::newRow("symbol code the font lacks stays")
            << p(sym.arg("w:font=\"Symbol\"", "F080")) << QStringList{QString::fromUtf8("P T(\uF080)")};
    // A two-digit code under the Symbol font counts as F0B7: 0xB7 - 0xA0 = 23 selects the 24th
    // character of the 0xA0 run, the bullet.
    QTest::newRow("Symbol code without the high byte") << p(sym.arg("w:font=\"Symbol\"", "B7")) << QStringList{"P T(•)"};
    // "0041" reads as 0x41, the second character of the 0x40 run, the Greek capital alpha, rather
    // than the Latin A.
    QTest::newRow("Symbol code with leading zeros") << p(sym.arg("w:font=\"Symbol\"", "0041")) << QStringList{"P T(Α)"};
    // The sym element names no font, so the run's rFonts decide; the ascii and hAnsi fonts say
    // Symbol, and an East Asian font beside them does not stop the mapping.
    QTest::newRow("Symbol named by the run, not the symbol")
            << p("<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" w:eastAsia=\"ＭＳ 明朝\"/></w:rPr>"
                 "<w:sym w:char=\"61\"/></w:r>")
            << QStringList{"P T(α)"};
    // A low code is mapped only under the Symbol font: with no font, 0x61 stays the Latin a,
    // unlike the "B7" row above.
    QTest::newRow("low code in no font stays") << p(sym.arg(QString(), "61")) << QStringList{"P T(a)"};
    // Under another font a low code also stays as written.
    QTest::newRow("low code in another font stays") << p(sym.arg("w:font=\"Wingdings\"", "61")) << QStringList{"P T(a)"};
    // An F0xx code under another font stays private-use, since the table holds only the Symbol
    // font's characters.
    QTest::newRow("Wingdings character stays") << p(sym.arg("w:font=\"Wingdings\"", "F061")) << QStringList{QString::fromUtf8("P T(\uF061)")};
    // An empty w:char gives an empty text item and no character.
    QTest::newRow("symbol without code") << p(sym.arg("w:font=\"Symbol\"", "")) << QStringList{"P T()"};
    // A code that does not parse as hexadecimal gives an empty text item, like an empty one.
    QTest::newRow("symbol code that does not parse") << p(sym.arg("w:font=\"Symbol\"", "zz")) << QStringList{"P T()"};
    // Plain text, not only sym elements, is mapped under a Symbol run font: U+F0D6 is 0xD6 - 0xC0
    // = 22 into the 0xC0 run, √, while the x beside it is untouched.
    QTest::newRow("text in the Symbol font")
            << p("<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>" + t(QString::fromUtf8("x\uF0D6")) + "</w:r>")
            << QStringList{"P T(x√)"};
    // Private-use text is mapped even when no font is named, in contrast to a sym element's low
    // code, which stays as written without the Symbol font.
    QTest::newRow("private-use text in no font")
            << p(r(t(QString::fromUtf8("y\uF0D6")))) << QStringList{"P T(y√)"};
    // One script's font naming Symbol is enough: only hAnsi names it here, and the East Asian font
    // differs.
    QTest::newRow("Symbol named only for Latin text")
            << p("<w:r><w:rPr><w:rFonts w:hAnsi=\"Symbol\" w:eastAsia=\"MS Mincho\"/></w:rPr>" + t(QString::fromUtf8("\uF061")) + "</w:r>")
            << QStringList{"P T(α)"};
    // Each script's font alone names Symbol as well.
    QTest::newRow("Symbol named only for ASCII text")
            << p("<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\"/></w:rPr>" + t(QString::fromUtf8("\uF061")) + "</w:r>")
            << QStringList{"P T(α)"};
    // The eastAsia attribute alone naming Symbol maps the character too.
    QTest::newRow("Symbol named only for East Asian text")
            << p("<w:r><w:rPr><w:rFonts w:eastAsia=\"Symbol\"/></w:rPr>" + t(QString::fromUtf8("\uF061")) + "</w:r>")
            << QStringList{"P T(α)"};
    // The complex-script font alone naming Symbol maps the character, even though the ascii font
    // is another.
    QTest::newRow("Symbol named only for complex-script text")
            << p("<w:r><w:rPr><w:rFonts w:ascii=\"Century\" w:cs=\"Symbol\"/></w:rPr>" + t(QString::fromUtf8("\uF061"))
                 + "</w:r>")
            << QStringList{"P T(α)"};
    // Under another font private-use text stays as written, beside plain letters that are also
    // untouched.
    QTest::newRow("private-use text in another font stays")
            << p("<w:r><w:rPr><w:rFonts w:ascii=\"Wingdings\"/></w:rPr>" + t(QString::fromUtf8("x\uF0D6")) + "</w:r>")
            << QStringList{QString::fromUtf8("P T(x\uF0D6)")};

    // Hyperlink fields.
    QTest::newRow("hyperlink field with a tip")
            << p(field("HYPERLINK \"page.html\" \\o \"a tip with blanks\"", r(t("here"))))
            << QStringList{"P HS(page.html) T(here) HE(page.html)"};
    // The blank inside the quoted address is percent-encoded as %20, while the quotes themselves
    // are removed.
    QTest::newRow("quoted address with a blank")
            << p(field("HYPERLINK \"my file.pdf\"", r(t("file"))))
            << QStringList{"P HS(my%20file.pdf) T(file) HE(my%20file.pdf)"};
    // The opening and closing quotes sit in different instruction runs, so the address parses only
    // once the runs are joined.
    QTest::newRow("address split over two instruction runs")
            << p(fld("begin") + instr("HYPERLINK \"pa") + instr("ge.html\"") + fld("separate") + r(t("x")) + fld("end"))
            << QStringList{"P HS(page.html) T(x) HE(page.html)"};
    // The \l switch alone gives a link to a bookmark. The bookmark's name does not appear; the
    // link is numbered instead.
    QTest::newRow("link to a bookmark")
            << p(field("HYPERLINK \\l \"_Toc123\"", r(t("x")))) << QStringList{"P BLS(#1) T(x) BLE(#1)"};
    // An address with a \l location is joined to it with "#", giving "page.html#sec".
    QTest::newRow("address with a location")
            << p(field("HYPERLINK \"page.html\" \\l \"sec\"", r(t("x"))))
            << QStringList{"P HS(page.html#sec) T(x) HE(page.html#sec)"};
    // A field whose result spans two paragraphs links both: each paragraph gets its own start and
    // end items, each with the full address.
    QTest::newRow("address with a location over two paragraphs")
            << p(fld("begin") + instr("HYPERLINK \"page.html\" \\l \"sec\"") + fld("separate") + r(t("a")))
                   + p(r(t("b")) + fld("end"))
            << QStringList{"P HS(page.html#sec) T(a) HE(page.html#sec)", "P HS(page.html#sec) T(b) HE(page.html#sec)"};
    // Two blanks after the keyword are one separator, so the address is still the next part of the
    // instruction.
    QTest::newRow("two blanks after the keyword")
            << p(field("HYPERLINK  \"http://example.com/two\"", r(t("x"))))
            << QStringList{"P HS(http://example.com/two) T(x) HE(http://example.com/two)"};
    // Characters a URL may not hold raw are encoded: { to %7B, } to %7D, | to %7C and ^ to %5E.
    QTest::newRow("address with characters a URL may not hold raw")
            << p(field("HYPERLINK \"http://example.com/{a}|^\"", r(t("x"))))
            << QStringList{"P HS(http://example.com/%7Ba%7D%7C%5E) T(x) HE(http://example.com/%7Ba%7D%7C%5E)"};
    // Non-ASCII characters are encoded as their UTF-8 bytes, so 頁 becomes %E9%A0%81; the location
    // after "#" is encoded the same way.
    QTest::newRow("Japanese address with a location")
            << p(field(QString::fromUtf8("HYPERLINK \"http://example.com/頁 一\" \\l \"節\""), r(t("x"))))
            << QStringList{"P HS(http://example.com/%E9%A0%81%20%E4%B8%80#%E7%AF%80) T(x) "
                           "HE(http://example.com/%E9%A0%81%20%E4%B8%80#%E7%AF%80)"};
    // Escapes stay as written; inside quotes \" is a quote and \\ a backslash.
    QTest::newRow("address whose escapes stand for delimiters")
            << p(field("HYPERLINK \"https://example.com/s?q=tom%26jerry&amp;u=https%3A%2F%2Fx.org%2F\" \\l \"a%20b\"",
                       r(t("x"))))
            << QStringList{"P HS(https://example.com/s?q=tom%26jerry&u=https%3A%2F%2Fx.org%2F#a%20b) T(x) "
                           "HE(https://example.com/s?q=tom%26jerry&u=https%3A%2F%2Fx.org%2F#a%20b)"};
    // Inside quotes \" is a literal quote that does not end the address; it comes out as %22.
    QTest::newRow("quotes written with backslashes")
            << p(field("HYPERLINK \"https://example.com/a\\\"q\\\"\"", r(t("x"))))
            << QStringList{"P HS(https://example.com/a%22q%22) T(x) HE(https://example.com/a%22q%22)"};
    // The escaped quote before the blank keeps the address open, so the blank is part of it and
    // becomes %20.
    QTest::newRow("quote written with a backslash before a blank")
            << p(field("HYPERLINK \"https://example.com/a\\\" b\"", r(t("x"))))
            << QStringList{"P HS(https://example.com/a%22%20b) T(x) HE(https://example.com/a%22%20b)"};
    QTest::newRow("backslashes written twice")
            << p(field("HYPERLINK \"C:\\\\docs\\\\a.pdf\" \\l \"x\"", r(t("x"))))
            << QStringList{"P HS(C:%5Cdocs%5Ca.pdf#x) T(x) HE(C:%5Cdocs%5Ca.pdf#x)"};
    // A leading blank, a doubled blank before the bookmark name and a trailing tab do not change
    // how the instruction splits.
    QTest::newRow("blanks and a tab around a bookmark switch")
            << p(field(" HYPERLINK \\l  \"_Toc1\"\t", r(t("x")))) << QStringList{"P BLS(#1) T(x) BLE(#1)"};
    // REF with the \h switch links to the bookmark it names, like HYPERLINK \l.
    QTest::newRow("reference with \\h")
            << p(field("REF _Ref42 \\h", r(t("see")))) << QStringList{"P BLS(#1) T(see) BLE(#1)"};
    // Without \h a REF field keeps only its result text and gives no link.
    QTest::newRow("reference without \\h is text") << p(field("REF _Ref42", r(t("see")))) << QStringList{"P T(see)"};
    // A field the reader does not interpret keeps its result runs as text.
    QTest::newRow("other fields keep their result") << p(field("PAGE", r(t("7")))) << QStringList{"P T(7)"};
    // Separate and end characters with no begin before them are skipped, and the runs between them
    // read as plain text.
    QTest::newRow("separate and end without begin are ignored")
            << p(fld("separate") + r(t("a")) + fld("end")) << QStringList{"P T(a)"};

    // Ruby fields.
    const QString eq = QString::fromUtf8("EQ \\o\\ad(\\s\\up 9(かんじ),漢字)");
    QTest::newRow("EQ ruby without result")
            << p(fld("begin") + instr(eq) + fld("end")) << QStringList{"P T(漢字|かんじ)"};
    // A result that repeats the base does not double it; the ruby item replaces it.
    QTest::newRow("EQ ruby whose result wrote the base")
            << p("<w:pPr/>" + field(eq, r(t("漢字")))) << QStringList{"P T(漢字|かんじ)"};
    // The EQ keyword matches in any case, unlike HYPERLINK, which the "hyperlink in capitals only"
    // row shows is not recognised in lower case.
    QTest::newRow("eq in lower case")
            << p(fld("begin") + instr(QString(eq).replace("EQ", "eq")) + fld("end")) << QStringList{"P T(漢字|かんじ)"};
    QTest::newRow("Eq in mixed case")
            << p(fld("begin") + instr(QString(eq).replace("EQ", "Eq")) + fld("end")) << QStringList{"P T(漢字|かんじ)"};
    // The \* format switches that precede \o are skipped before the ruby is looked for.
    QTest::newRow("EQ ruby as Word writes it, format switches first")
            << p(fld("begin") + instr(QString::fromUtf8("EQ \\* jc2 \\* \"Font:ＭＳ 明朝\" \\* hps10 \\o\\ad(\\s\\up 9(かんじ),漢字)"))
                 + fld("end"))
            << QStringList{"P T(漢字|かんじ)"};
    // The instruction is split mid-argument over three runs; once joined, \ac (centred) gives ruby
    // just as \ad does.
    QTest::newRow("EQ ruby centred, instruction over three runs")
            << p(fld("begin") + instr(" eq \\o\\ac(\\s\\up 11(") + instr(QString::fromUtf8("よ")) + instr(QString::fromUtf8("),読)"))
                 + fld("end"))
            << QStringList{"P T(読|よ)"};
    // Other EQ fields show their text, never their code.
    QTest::newRow("EQ enclosed character")
            << p(fld("begin") + instr(QString::fromUtf8("eq \\o\\ac(○,印)")) + fld("end")) << QStringList{"P T(印)"};
    // Whether the frame character comes first or last, only the enclosed character is kept.
    QTest::newRow("EQ enclosed character, frame last")
            << p(fld("begin") + instr(QString::fromUtf8("eq \\o\\ac(秘,□)")) + fld("end")) << QStringList{"P T(秘)"};
    // A fraction without a result shows as "1/2", in an item of its own after the preceding text.
    QTest::newRow("EQ fraction") << p(r(t("x")) + fld("begin") + instr("EQ \\f(1,2)") + fld("end"))
                                 << QStringList{"P T(x) T(1/2)"};
    // When the field has a result, that result is shown instead of text derived from the
    // instruction.
    QTest::newRow("EQ with a result shows the result")
            << p(field("EQ \\f(1,2)", r(t(QString::fromUtf8("½"))))) << QStringList{QString::fromUtf8("P T(½)")};
    // A ruby with an empty base adds nothing, not even the reading; only the preceding text
    // remains.
    QTest::newRow("EQ ruby without a base")
            << p(r(t("a")) + fld("begin") + instr(QString::fromUtf8("EQ \\o\\ad(\\s\\up 9(かんじ),)")) + fld("end"))
            << QStringList{"P T(a)"};
    // An EQ instruction without parentheses gives no text at all, so its switches never leak into
    // the paragraph.
    QTest::newRow("EQ without parentheses shows nothing of its code")
            << p(r(t("a")) + fld("begin") + instr("EQ \\s\\up8") + fld("end")) << QStringList{"P T(a)"};
    // A lower-case HYPERLINK keyword is not taken as a link; the result text alone is kept.
    QTest::newRow("hyperlink in capitals only")
            << p(field("hyperlink \"page.html\"", r(t("x")))) << QStringList{"P T(x)"};

    // Hyperlink elements.
    QTest::newRow("internal hyperlink") << p("<w:hyperlink w:anchor=\"sec\">" + r(t("x")) + "</w:hyperlink>")
                                        << QStringList{"P BLS(#1) T(x) BLE(#1)"};
    // rIdBraces resolves through the relationships that items() adds; the raw target's braces, bar
    // and caret are encoded as in the field rows.
    QTest::newRow("hyperlink to a target with braces")
            << p("<w:hyperlink r:id=\"rIdBraces\">" + r(t("x")) + "</w:hyperlink>")
            << QStringList{"P HS(http://example.com/%7Ba%7D%7C%5E) T(x) HE(http://example.com/%7Ba%7D%7C%5E)"};
    // Both the relationship's target and the w:anchor are encoded as UTF-8, with the anchor joined
    // after "#".
    QTest::newRow("hyperlink to a Japanese target and anchor")
            << p(QString::fromUtf8("<w:hyperlink r:id=\"rIdJapanese\" w:anchor=\"節 一\">") + r(t("x")) + "</w:hyperlink>")
            << QStringList{"P HS(https://example.jp/%E6%97%A5%E6%9C%AC%20%E8%AA%9E#%E7%AF%80%20%E4%B8%80) T(x) "
                           "HE(https://example.jp/%E6%97%A5%E6%9C%AC%20%E8%AA%9E#%E7%AF%80%20%E4%B8%80)"};
    // A target that is already percent-encoded is kept as it is, not encoded a second time (%20
    // does not become %2520).
    QTest::newRow("hyperlink to a target Word stored encoded")
            << p("<w:hyperlink r:id=\"rIdEncoded\">" + r(t("x")) + "</w:hyperlink>")
            << QStringList{"P HS(http://example.com/a%20b%7Bc%7D) T(x) HE(http://example.com/a%20b%7Bc%7D)"};
    // Escapes that stand for delimiters, such as %26, %2F and %23, stay escaped in both the target
    // and the anchor, so they are not read as real delimiters.
    QTest::newRow("hyperlink to a target whose escapes stand for delimiters")
            << p("<w:hyperlink r:id=\"rIdEscapes\" w:anchor=\"a%20b\">" + r(t("x")) + "</w:hyperlink>")
            << QStringList{"P HS(https://example.com/s?q=tom%26jerry&x=a%2Fb%3F%23%3D%25%20&u=https%3A%2F%2Fx.org%2F#a%20b) "
                           "T(x) HE(https://example.com/s?q=tom%26jerry&x=a%2Fb%3F%23%3D%25%20&u=https%3A%2F%2Fx.org%2F#a%20b)"};
    // A hyperlink element with neither r:id nor anchor yields only its runs' text.
    QTest::newRow("hyperlink without target reads its runs") << p("<w:hyperlink>" + r(t("x")) + "</w:hyperlink>")
                                                             << QStringList{"P T(x)"};
    // A link never holds a link: the outer one stays, the inner text stays in it.
    QTest::newRow("field link inside a hyperlink element")
            << p("<w:hyperlink w:anchor=\"a\">" + field("HYPERLINK \"http://example.com/\"", r(t("x"))) + "</w:hyperlink>")
            << QStringList{"P BLS(#1) T(x) BLE(#1)"};
    // A hyperlink element inside a field link's result gives no link of its own; its text joins
    // the field's link, and w:history changes nothing.
    QTest::newRow("hyperlink element in a field link's result")
            << p("<w:pPr/>" + field("HYPERLINK \"http://example.com/one\"",
                                    r(t("a")) + "<w:hyperlink w:anchor=\"_Toc1\" w:history=\"1\">" + r(t("b")) + "</w:hyperlink>"))
            << QStringList{"P HS(http://example.com/one) T(a) T(b) HE(http://example.com/one)"};
    // A REF \h field inside a hyperlink element gives no second link; the element's bookmark link
    // holds the field's result.
    QTest::newRow("reference field inside a hyperlink element")
            << p("<w:hyperlink w:anchor=\"a\">" + field("REF _Ref42 \\h", r(t("see"))) + "</w:hyperlink>")
            << QStringList{"P BLS(#1) T(see) BLE(#1)"};
    // A field link to a bookmark wraps the hyperlink element, so the field's link is kept and the
    // element's anchor is dropped.
    QTest::newRow("field link to a bookmark around a hyperlink element")
            << p(field("HYPERLINK \\l \"sec\"", "<w:hyperlink w:anchor=\"other\">" + r(t("x")) + "</w:hyperlink>"))
            << QStringList{"P BLS(#1) T(x) BLE(#1)"};
}

// Adds the same four link targets to every row's package; rows that do not name them are
// unaffected.
void TestWordRuns::items()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    DocxBuilder docx;
    docx.setBody(body);
    // Link targets as Word, LibreOffice and Google Docs store them.
    docx.addRelationship("rIdBraces", "hyperlink", "http://example.com/{a}|^", true);
    docx.addRelationship("rIdJapanese", "hyperlink", QString::fromUtf8("https://example.jp/日本 語"), true);
    docx.addRelationship("rIdEncoded", "hyperlink", "http://example.com/a%20b%7Bc%7D", true);
    docx.addRelationship("rIdEscapes", "hyperlink",
                         "https://example.com/s?q=tom%26jerry&x=a%2Fb%3F%23%3D%25%20&u=https%3A%2F%2Fx.org%2F", true);
    // Uses the read() overload that takes a builder, since these relationships must be added
    // before the package is written.
    const Reading reading = read(docx, dir);
    QVERIFY(reading.opened);
    // Compares the whole description list, so a missing or extra paragraph fails the row as well
    // as a wrong item.
    QCOMPARE(WordBlockText::describe(reading.blocks), expected);
}

namespace {

// What the Symbol font shows at each of its codes, by runs of codes from the
// first one; the codes in no run (0x7F to 0x9F, 0xF0, 0xFF) show nothing.
const QList<QPair<int, QString>>& symbolFont()
{
    // Each entry pairs a first code with a string whose n-th character is what code first + n
    // shows. The 0x60 run has 31 characters, which leaves 0x7F uncovered, and the last run starts
    // at 0xF1, skipping 0xF0.
    static const QList<QPair<int, QString>> runs = {
        {0x20, QString::fromUtf8(" !∀#∃%&∋()∗+,−./0123456789:;<=>?")},
        {0x40, QString::fromUtf8("≅ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ[∴]⊥_")},
        {0x60, QString::fromUtf8("‾αβχδεφγηιϕκλμνοπθρστυϖωξψζ{|}∼")},
        {0xA0, QString::fromUtf8("€ϒ′≤⁄∞ƒ♣♦♥♠↔←↑→↓°±″≥×∝∂•÷≠≡≈…⏐⎯↵")},
        {0xC0, QString::fromUtf8("ℵℑℜ℘⊗⊕∅∩∪⊃⊇⊄⊂⊆∈∉∠∇®©™∏√⋅¬∧∨⇔⇐⇑⇒⇓")},
        {0xE0, QString::fromUtf8("◊⟨®©™∑⎛⎜⎝⎡⎢⎣⎧⎨⎩⎪")},
        {0xF1, QString::fromUtf8("⟩∫⌠⎮⌡⎞⎟⎠⎤⎥⎦⎫⎬⎭")},
    };
    return runs;
}

// What a Symbol character of the code comes out as: the character shown, or
// the private-use character itself where the font has none.
QString symbolShown(int code)
{
    // Every character in the table lies in the Basic Multilingual Plane, so size() equals the
    // number of codes and mid(code - first, 1) picks exactly one character.
    for (const auto& run : symbolFont()) {
        if (code >= run.first && code < run.first + run.second.size())
            return run.second.mid(code - run.first, 1);
    }
    // A code no run covers, such as 0x80, returns QChar(0xF080): the private-use character is
    // kept.
    return QString(QChar(0xF000 | code));
}

}

// Builds 224 rows, one for each code from 0x20 to 0xFF, holding the F0xx form of the code and the
// character symbolShown expects for it.
void TestWordRuns::symbolTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    for (int code = 0x20; code <= 0xFF; ++code) {
        const QString shown = symbolShown(code);
        const QString hex = QString::number(0xF000 | code, 16).toUpper();
        // Row names give the code in upper-case hexadecimal, followed by the character or by "the
        // font has none" when the expected character is still private-use.
        const QString name = shown.at(0).unicode() >= 0xF000 ? hex + QStringLiteral(" the font has none")
                                                             : hex + QLatin1Char(' ') + shown;
        // QTest::newRow takes a const char*, hence the UTF-8 conversion; the code column holds the
        // full F0xx value.
        QTest::newRow(name.toUtf8().constData()) << (0xF000 | code) << shown;
    }
}

void TestWordRuns::symbolTable()
{
    QFETCH(int, code);
    QFETCH(QString, shown);
    // Checks the single-code mapping first; convertSymbolCode2Unicode below must agree with it for
    // text.
    QCOMPARE(QString(QChar(WordRunText::symbolCode2Unicode(ushort(code)))), shown);
    // Text set in the Symbol font comes out the same.
    QString text = QStringLiteral("x") + QChar(code);
    WordRunText::convertSymbolCode2Unicode(text);
    QCOMPARE(text, QStringLiteral("x") + shown);
}

void TestWordRuns::symbolHelpers()
{
    // Counts the codes from 0xF000 to 0xF1FF that map to something other than themselves. The
    // table's runs hold 32 + 32 + 31 + 32 + 32 + 16 + 14 = 189 characters, and none maps to
    // itself, so the count is 189.
    int mapped = 0;
    for (int code = 0xF000; code <= 0xF1FF; ++code)
        mapped += WordRunText::symbolCode2Unicode(ushort(code)) != code ? 1 : 0;
    QCOMPARE(mapped, 189);
    // Codes below the private range are returned unchanged, so a Latin A or a stays itself.
    QCOMPARE(WordRunText::symbolCode2Unicode(0x0041), ushort(0x0041));
    QCOMPARE(WordRunText::symbolCode2Unicode(0x0061), ushort(0x0061));
    // In place, √ replaces U+F0D6 while U+F080, which has no character, stays private-use.
    QString text = QString::fromUtf8("x\uF0D6\uF080");
    WordRunText::convertSymbolCode2Unicode(text);
    QCOMPARE(text, QString::fromUtf8("x√\uF080"));
    // trimmedChar strips blanks and the given character from both ends, leaving the blank inside
    // the quotes.
    QCOMPARE(WordReaderCommon::trimmedChar(" \"a b\" ", QLatin1Char('"')), QStringLiteral("a b"));
    // A lone quote trims to an empty string.
    QCOMPARE(WordReaderCommon::trimmedChar("\"", QLatin1Char('"')), QString());
}

// Every code of the font as Word writes it, with and without the private-use
// high byte, as in a document listing the whole font.
void TestWordRuns::symbolDocument()
{
    // Builds two paragraphs listing every code from 0x20 to 0xFF: one with the F0 prefix and one
    // without. Both must give the same text.
    QString high;
    QString low;
    QString shown;
    for (int code = 0x20; code <= 0xFF; ++code) {
        // For code 0x20 the hexadecimal text is "20", so the high form is "F020" and the low form
        // is "20".
        const QString hex = QString::number(code, 16).toUpper();
        high += QStringLiteral("<w:sym w:font=\"Symbol\" w:char=\"F0%1\"/>").arg(hex);
        low += QStringLiteral("<w:sym w:font=\"Symbol\" w:char=\"%1\"/>").arg(hex);
        shown += symbolShown(code);
    }
    // Each paragraph holds one run of 224 sym elements; both paragraphs are read with the
    // document's default parts.
    const Reading reading = read(p("<w:r>" + high + "</w:r>") + p("<w:r>" + low + "</w:r>"));
    QCOMPARE(reading.blocks.size(), 2);
    // Joins the text of all items in a block, so the check holds however the reader splits the run
    // into items.
    for (const QList<ParagraphItem>& block : reading.blocks) {
        QString text;
        for (const ParagraphItem& item : block)
            text += item.text;
        QCOMPARE(text, shown);
    }
}

// Defines a paragraph style "big" with a size of 40, then reads four paragraphs of sized runs and
// compares each item's size and percentage.
void TestWordRuns::runSizes()
{
    QTemporaryDir dir;
    DocxBuilder docx;
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles",
        "<w:style w:type=\"paragraph\" w:styleId=\"big\"><w:name w:val=\"big\"/><w:rPr><w:sz w:val=\"40\"/></w:rPr></w:style>"));
    // w:sz is in half-points, and the expectations treat 20 as 100 %, so a run of 30 is 150 % and
    // one of 60 is 300 %.
    auto sized = [](int size, const QString& text) {
        return QStringLiteral("<w:r><w:rPr><w:sz w:val=\"%1\"/></w:rPr>%2</w:r>").arg(size).arg(t(text));
    };
    // The four paragraphs are two runs of 30; a run of 30 beside an unsized run; the "big" style
    // with runs of 60 and 20; and a single run of 60.
    docx.setBody(p(sized(30, "a") + sized(30, "b"))
                 + p(sized(30, "a") + r(t("b")))
                 + p("<w:pPr><w:pStyle w:val=\"big\"/></w:pPr>" + sized(60, "a") + sized(20, "b"))
                 + p(sized(60, "a")));
    const Reading reading = read(docx, dir);
    QCOMPARE(reading.blocks.size(), 4);

    // Runs of one size: the paragraph carries it.
    const QList<ParagraphItem>& same = reading.blocks.at(0);
    // Both runs share 30, so the item at index 0 carries 150 % with font_size 30 and the flag set,
    // while the run items drop back to 100 % and 20.
    QCOMPARE(same.at(0).property.font_size_percent, 150);
    QCOMPARE(same.at(0).property.font_size, 30);
    QVERIFY(same.at(0).property.font_size_percent_set);
    for (int i : {1, 2}) {
        QCOMPARE(same.at(i).property.font_size_percent, 100);
        QCOMPARE(same.at(i).property.font_size, 20);
    }
    // Runs of different sizes keep theirs.
    const QList<ParagraphItem>& mixed = reading.blocks.at(1);
    // With sizes that differ, the paragraph item stays at 100 % and the sized run keeps its own
    // 150 %.
    QCOMPARE(mixed.at(0).property.font_size_percent, 100);
    QCOMPARE(mixed.at(1).property.font_size_percent, 150);

    // Sizes relative to a paragraph of its own size: 300 % in a 200 % paragraph is 150 %.
    const QList<ParagraphItem>& relative = reading.blocks.at(2);
    // The style's 40 half-points make the paragraph item 200 %.
    QCOMPARE(relative.at(0).property.font_size_percent, 200);
    QCOMPARE(relative.at(1).property.font_size_percent, 150);
    QCOMPARE(relative.at(1).property.font_size, 150);
    QCOMPARE(relative.at(2).property.font_size_percent, 100);

    // Without pPr the runs are not rescaled while they are read.
    QCOMPARE(reading.blocks.at(3).at(0).property.font_size_percent, 300);
}

void TestWordRuns::canvasRatio_data()
{
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<QMarginsF>("margins");
    QTest::addColumn<QSizeF>("ratio");
    // The usable area is 400 - 50 - 50 = 300 wide and 600 - 50 - 50 = 500 high, so a 150 by 125
    // drawing gives 150/300 = 0.5 and 125/500 = 0.25.
    QTest::newRow("page with margins") << QSizeF(400, 600) << QMarginsF(50, 50, 50, 50) << QSizeF(0.5, 0.25);
    // With no page size the ratio stays at -1 by -1.
    QTest::newRow("no page size") << QSizeF(-1, -1) << QMarginsF() << QSizeF(-1, -1);
    // Margins of 200 + 200 leave a width of 0, and the ratio stays -1 by -1 rather than dividing
    // by zero.
    QTest::newRow("margins eat the width") << QSizeF(400, 600) << QMarginsF(200, 0, 200, 0) << QSizeF(-1, -1);
    // Margins of 300 + 300 on a page 400 wide leave a negative width, again giving -1 by -1.
    QTest::newRow("margins wider than the page") << QSizeF(400, 600) << QMarginsF(300, 0, 300, 0) << QSizeF(-1, -1);
}

void TestWordRuns::canvasRatio()
{
    QFETCH(QSizeF, page);
    QFETCH(QMarginsF, margins);
    QFETCH(QSizeF, ratio);
    // WordReaderCommon is built with an owner, here a WordNoteReader; only the current section's
    // page size and margins are set before calcCanvasRatio is called.
    WordNoteReader owner;
    WordReaderCommon common(&owner);
    common.current_section.page_size = page;
    common.current_section.margins = margins;
    ParagraphItem item;
    // The drawing size is fixed at 150 by 125 for every row, so the ratio depends only on the page
    // and its margins.
    item.drawing_size = QSizeF(150, 125);
    common.calcCanvasRatio(item);
    QCOMPARE(item.drawing_ratio, ratio);
}

void TestWordRuns::pictures()
{
    // A picture part stored as .jpg but declared image/png, an external one and a missing id.
    QTemporaryDir dir;
    DocxBuilder docx;
    // The part's bytes are not a picture, yet the expected line shows it carried, under the
    // extension of its declared type.
    docx.setPart("word/media/image1.jpg", QByteArray("not really a picture"));
    // Replaces the whole content-types part, so only these three defaults exist, and jpg is
    // declared image/png.
    docx.setPart("[Content_Types].xml", QStringLiteral(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"jpg\" ContentType=\"image/png\"/></Types>"));
    docx.addRelationship("rIdImg", "image", "media/image1.jpg");
    // An external picture is not fetched; it adds no item and one warning naming its address.
    docx.addRelationship("rIdFar", "image", "http://example.com/far.png", true);
    auto pict = [](const QString& id) {
        return QStringLiteral("<w:r><w:pict><v:rect/><v:shape><v:imagedata r:id=\"%1\"/></v:shape></w:pict></w:r>").arg(id);
    };
    // rIdNone has no relationship at all: its paragraph gets no picture item and no warning, as
    // the single expected warning shows.
    docx.setBody(p(pict("rIdImg")) + p(pict("rIdFar")) + p(pict("rIdNone")));
    const Reading reading = read(docx, dir);
    // Only the first paragraph holds an IMG item; the other two keep just their paragraph and
    // empty text items.
    QCOMPARE(WordBlockText::describe(reading.blocks), (QStringList{"P IMG T()", "P T()", "P T()"}));
    // The picture declared image/png comes out as image1.png under the unpacked package, not as
    // image1.jpg.
    QCOMPARE(reading.blocks.at(0).at(1).image_path, dir.filePath("inputword/word/media/image1.png"));
    QCOMPARE(reading.warnings, QStringList{"A linked picture is left out of the book: http://example.com/far.png"});
}

namespace {

QString inlinePicture(const QString& id, const QString& xfrm, const QString& description = QString())
{
    // Fills %1 with the blip's embed id, %2 with an optional xfrm placed inside spPr and %3 with
    // the picture's description. The extent is 952500 by 476250 EMU, and the docPr name is "p",
    // which a textBoxes row replaces.
    return QStringLiteral(
        "<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"476250\"/><wp:docPr id=\"1\" name=\"p\"/>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"x\" descr=\"%3\"/><pic:cNvPicPr/></pic:nvPicPr>"
        "<pic:blipFill><a:blip r:embed=\"%1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
        "<pic:spPr>%2<a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic>"
        "</wp:inline></w:drawing></w:r>").arg(id, xfrm, description);
}

QString shape(const QString& requires)
{
    // Puts an anchored shape inside an AlternateContent Choice that requires %1, with an empty VML
    // fallback; drawings() uses "wps", which is drawn, and "wpi", whose choice is not taken.
    return QStringLiteral(
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"%1\"><w:drawing><wp:anchor>"
        "<wp:extent cx=\"952500\" cy=\"952500\"/><a:graphic>"
        "<a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp>"
        "<wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"952500\"/></a:xfrm>"
        "<a:prstGeom prst=\"rect\"/></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic>"
        "</wp:anchor></w:drawing></mc:Choice><mc:Fallback><w:pict/></mc:Fallback></mc:AlternateContent></w:r>").arg(requires);
}

}

void TestWordRuns::leftOutPictures_data()
{
    // Each row puts one or more runs between 前 and 後 and expects the description line and the
    // number of warnings.
    QTest::addColumn<QString>("run");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("told");  // Warnings: one for each picture left out

    // A picture as Word writes one, with the description on the drawing and on the picture.
    const auto drawing = [](const QString& blip, const QString& docPr, const QString& cNvPr) {
        // Fills %1 with the blip's attribute (r:embed or r:link), %2 with extra docPr attributes
        // and %3 with extra cNvPr attributes, so a description can sit on the drawing, on the
        // picture, or on both.
        return QStringLiteral(
            "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
            "<wp:extent cx=\"952500\" cy=\"476250\"/><wp:docPr id=\"1\" name=\"Picture 1\" %2/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image1\" %3/><pic:cNvPicPr/></pic:nvPicPr>"
            "<pic:blipFill><a:blip %1/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
            "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm>"
            "<a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic>"
            "</wp:inline></w:drawing></w:r>").arg(blip, docPr, cNvPr);
    };
    // An older picture, in VML, with its alternative text on the shape.
    const auto vml = [](const QString& id, const QString& alt) {
        // Builds a VML picture: %1 is the relationship id and %2 an optional alt attribute. Its
        // o:title is empty.
        return QStringLiteral("<w:r><w:pict><v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" %2 "
                              "style=\"width:75pt;height:37.5pt\"><v:imagedata r:id=\"%1\" o:title=\"\"/>"
                              "</v:shape></w:pict></w:r>").arg(id, alt);
    };
    // Older Word versions describe a picture inserted from a file by the file's name.
    const auto named = [](const char* name) { return QStringLiteral("descr=\"%1\"").arg(QLatin1String(name)); };
    // The &#10; character reference puts a line break inside the description's attribute value.
    const QString description = QString::fromUtf8("descr=\"駅前の&#10;地図\"");
    // A GIF is left out: its description stands in brackets where the picture was, and one warning
    // is added.
    QTest::newRow("GIF picture shows its description")
            << drawing("r:embed=\"rIdGif\"", description, QString()) << QStringList{"P T(前) T([駅前の 地図]) T(後)"} << 1;
    QTest::newRow("EMF picture described only on the picture shows that")
            << drawing("r:embed=\"rIdEmf\"", QString(), description) << QStringList{"P T(前) T([駅前の 地図]) T(後)"} << 1;
    // When both carry a description, the drawing's wins over the picture's own "image1.tiff".
    QTest::newRow("TIFF picture shows the drawing's description before the picture's")
            << drawing("r:embed=\"rIdTiff\"", description, "descr=\"image1.tiff\"")
            << QStringList{"P T(前) T([駅前の 地図]) T(後)"} << 1;
    // rIdGone names a part the package does not hold, and the description is shown as for a
    // picture that is not carried.
    QTest::newRow("picture the package does not hold shows its description")
            << drawing("r:embed=\"rIdGone\"", description, QString()) << QStringList{"P T(前) T([駅前の 地図]) T(後)"} << 1;
    // A picture linked by r:link is left out like the others and shows its description.
    QTest::newRow("linked picture shows its description")
            << drawing("r:link=\"rIdFar\"", description, QString()) << QStringList{"P T(前) T([駅前の 地図]) T(後)"} << 1;
    // Without a description nothing stands in the picture's place, but the warning is still
    // counted.
    QTest::newRow("GIF picture without a description leaves nothing")
            << drawing("r:embed=\"rIdGif\"", QString(), QString()) << QStringList{"P T(前) T(後)"} << 1;
    // A description made only of blanks and a line break counts as none.
    QTest::newRow("description of blanks leaves nothing")
            << drawing("r:embed=\"rIdGif\"", "descr=\" &#10; \"", QString()) << QStringList{"P T(前) T(後)"} << 1;
    // Blanks, carriage returns and line breaks around the description are trimmed, leaving [地図].
    QTest::newRow("description with blanks and line breaks around it is trimmed")
            << drawing("r:embed=\"rIdGif\"", QString::fromUtf8("descr=\"&#10; 地図 &#13;&#10;\""), QString())
            << QStringList{"P T(前) T([地図]) T(後)"} << 1;
    // A drawing description of blanks alone does not hide the picture's own description, which is
    // used instead.
    QTest::newRow("description of blanks on the drawing gives way to the picture's own")
            << drawing("r:embed=\"rIdGif\"", "descr=\"  \"", description) << QStringList{"P T(前) T([駅前の 地図]) T(後)"}
            << 1;
    // A PNG is carried as an IMG item, and no warning is added, so told is 0.
    QTest::newRow("carried picture stays a picture")
            << drawing("r:embed=\"rIdPng\"", description, QString()) << QStringList{"P T(前) IMG T(後)"} << 0;
    // A VML WMF picture shows its alt attribute in brackets.
    QTest::newRow("VML WMF picture shows its alternative text")
            << vml("rIdWmf", QString::fromUtf8("alt=\"古い図\"")) << QStringList{"P T(前) T([古い図]) T(後)"} << 1;
    // With no alt attribute the VML picture leaves nothing in its place but is still told.
    QTest::newRow("VML WMF picture without alternative text leaves nothing")
            << vml("rIdWmf", QString()) << QStringList{"P T(前) T(後)"} << 1;
    // A description that is a file name is shown like any other, with the following run's text
    // kept as its own item.
    QTest::newRow("GIF picture described by its file name, words right after it")
            << drawing("r:embed=\"rIdGif\"", named("Sample.gif"), QString()) + r(t("Lorem"))
            << QStringList{"P T(前) T([Sample.gif]) T(Lorem) T(後)"} << 1;
    // Three pictures in a row give three bracketed descriptions, in order, and three warnings.
    QTest::newRow("several pictures in a row, each described by its file name")
            << drawing("r:embed=\"rIdWmf\"", named("santa.wmf"), QString())
                       + drawing("r:embed=\"rIdPict\"", named("cow.pict"), QString())
                       + drawing("r:embed=\"rIdEmf\"", named("wrench.emf"), QString())
            << QStringList{"P T(前) T([santa.wmf]) T([cow.pict]) T([wrench.emf]) T(後)"} << 3;
    // A linked picture between two text runs is replaced in place, and the text on either side
    // keeps its blanks.
    QTest::newRow("picture linked to a web address, between words")
            << r(t("Text before the picture. ")) + drawing("r:link=\"rIdFar\"", named("http://example.com/photo.jpg"), QString())
                       + r(t(" Text after the picture."))
            << QStringList{"P T(前) T(Text before the picture. ) T([http://example.com/photo.jpg]) "
                           "T( Text after the picture.) T(後)"} << 1;
}

namespace {

// Pictures of every kind, related to the main part as rIdGif, rIdEmf,
// rIdTiff, rIdWmf, rIdPng and rIdPict, one the package lacks (rIdGone) and
// one on the web (rIdFar).
void addPictures(DocxBuilder& docx)
{
    // Gives each picture kind a small part under its own extension and relates all of them from
    // the main part; only the PNG is expected to come out as an IMG item.
    docx.setPart("word/media/image1.gif", QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw=="));
    docx.setPart("word/media/image2.emf", QByteArray(" EMF\x01\x00\x00\x00", 8));
    docx.setPart("word/media/image3.tiff", QByteArray("II*\x00\x08\x00\x00\x00", 8));
    docx.setPart("word/media/image4.wmf", QByteArray("\xd7\xcd\xc6\x9a\x00\x00", 6));
    docx.setPart("word/media/image5.png", QByteArray("\x89PNG\r\n\x1a\n", 8));
    // A Mac picture as Word keeps one: 512 bytes of header, then the picture.
    docx.setPart("word/media/image6.pict", QByteArray(512, '\0') + QByteArray("\x00\x0a\x00\x00\x00\x00", 6));
    docx.addRelationship("rIdGif", "image", "media/image1.gif");
    docx.addRelationship("rIdEmf", "image", "media/image2.emf");
    docx.addRelationship("rIdTiff", "image", "media/image3.tiff");
    docx.addRelationship("rIdWmf", "image", "media/image4.wmf");
    docx.addRelationship("rIdPng", "image", "media/image5.png");
    docx.addRelationship("rIdPict", "image", "media/image6.pict");
    // rIdGone's target is never added as a part, so this relationship points at nothing in the
    // package.
    docx.addRelationship("rIdGone", "image", "media/gone.png");
    // The only external picture target; it must not be fetched.
    docx.addRelationship("rIdFar", "image", "https://example.com/far.png", true);
}

}

// Places the row's runs between two text runs, so each expected line begins with T(前) and ends
// with T(後).
void TestWordRuns::leftOutPictures()
{
    QFETCH(QString, run);
    QFETCH(QStringList, expected);
    QFETCH(int, told);
    QTemporaryDir dir;
    DocxBuilder docx;
    addPictures(docx);
    docx.setBody(p(r(t(QString::fromUtf8("前"))) + run + r(t(QString::fromUtf8("後")))));
    const Reading reading = read(docx, dir);
    QCOMPARE(WordBlockText::describe(reading.blocks), expected);
    // Each picture left out is still told.
    QCOMPARE(reading.warnings.size(), told);
}

// A picture left out is told with its paragraph, so that two of one name
// in two paragraphs are two lines.
void TestWordRuns::leftOutPicturesNameTheirParagraphs()
{
    // Two EMF drawings, one text paragraph and two VML WMF pictures, read in one document to check
    // the paragraph number in each warning.
    QTemporaryDir dir;
    DocxBuilder docx;
    addPictures(docx);
    // The cNvPr name is "image2.emf", yet the warning names the drawing by its docPr name,
    // "Picture 1".
    const QString emf = QStringLiteral(
            "<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"476250\"/><wp:docPr id=\"1\" name=\"Picture 1\"/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
            "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"image2.emf\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
            "<a:blip r:embed=\"%1\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData></a:graphic></wp:inline>"
            "</w:drawing></w:r>");
    // The VML picture is named in its warning by its o:title, "logo".
    const QString wmf = QStringLiteral("<w:r><w:pict><v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" "
                                       "style=\"width:75pt;height:37.5pt\"><v:imagedata r:id=\"rIdWmf\" o:title=\"logo\"/>"
                                       "</v:shape></w:pict></w:r>");
    // The paragraphs are: 1 an EMF drawing, 2 text, 3 an EMF drawing, 4 and 5 WMF pictures. So the
    // warnings name paragraphs 1, 3, 4 and 5, and two pictures of one name still give two lines.
    docx.setBody(p(emf.arg("rIdEmf")) + p(r(t("text"))) + p(emf.arg("rIdEmf")) + p(wmf) + p(wmf));
    const Reading reading = read(docx, dir);
    const QString emf_told = QStringLiteral("The picture \"Picture 1\" in paragraph %1 is left out of the book: EMF "
                                            "pictures are not carried, only JPEG and PNG pictures are.");
    const QString wmf_told = QStringLiteral("The picture \"logo\" in paragraph %1 is left out of the book: WMF pictures "
                                            "are not carried, only JPEG and PNG pictures are.");
    QCOMPARE(reading.warnings, (QStringList{emf_told.arg(1), emf_told.arg(3), wmf_told.arg(4), wmf_told.arg(5)}));
}

namespace {

// The default for vml is given only at the definition further down, so picturesByTheirTargets,
// which comes before it, passes false explicitly.
QString drawnBox(const QString& paragraphs, bool vml);

}

void TestWordRuns::picturesByTheirTargets_data()
{
    QTest::addColumn<QString>("target");  // of the picture's relationship, rIdTarget
    QTest::addColumn<bool>("vml");        // an older picture, in VML
    QTest::addColumn<bool>("box");        // in a text box, which carries no picture
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("warnings");

    // A VML picture whose title is empty, as Word writes it, goes by its file's name.
    const QString left_out = QStringLiteral("The picture \"%1\" in paragraph 1 is left out of the book: %2.");
    // Each row is added twice, once for a DrawingML picture and once for a VML one. The VML
    // warning names the picture by the file name of its target, while the DrawingML one uses the
    // docPr name "Picture 1".
    for (const bool vml : {false, true}) {
        const char* kind = vml ? "VML" : "DrawingML";
        // The package format allows a part to be named from the package's root.
        QTest::addRow("%s picture named as an absolute part is carried", kind)
                << "/word/media/image5.png" << vml << false << "P T(前) IMG T(後)" << QStringList();
        // A picture whose relationship is refused is told once, by the picture.
        QTest::addRow("%s picture named as an absolute part the package lacks", kind)
                << "/word/media/missing.png" << vml << false << "P T(前) T([地図]) T(後)"
                << QStringList{left_out.arg(vml ? "missing.png" : "Picture 1", "the package does not hold its file missing.png")};
        // A relative target the package lacks gets the same message as an absolute one.
        QTest::addRow("%s picture named as a relative part the package lacks", kind)
                << "media/missing.png" << vml << false << "P T(前) T([地図]) T(後)"
                << QStringList{left_out.arg(vml ? "missing.png" : "Picture 1", "the package does not hold its file missing.png")};
        // An absolute system path is looked up only as a part of the package, so the picture is
        // told by its base name, passwd, as a file the package does not hold.
        QTest::addRow("%s picture named by a system file's absolute name", kind)
                << "/etc/passwd" << vml << false << "P T(前) T([地図]) T(後)"
                << QStringList{left_out.arg(vml ? "passwd" : "Picture 1", "the package does not hold its file passwd")};
        // Targets resolve from the word folder of the unpacked package in dir/inputword, so
        // "../../" reaches dir itself, and the path would lead to dir/etc/passwd, which
        // picturesByTheirTargets writes.
        QTest::addRow("%s picture named by a path climbing out of the package", kind)
                << "../../etc/passwd" << vml << false << "P T(前) T([地図]) T(後)"
                << QStringList{left_out.arg(vml ? "passwd" : "Picture 1", "its file ../../etc/passwd lies outside the "
                                                                          "package, and nothing outside it is read")};
        // The package is unpacked into "inputword": a folder beside it whose
        // name begins alike is outside it all the same.
        QTest::addRow("%s picture named by a path climbing out and back into the package is carried", kind)
                << "../../inputword/word/media/image5.png" << vml << false << "P T(前) IMG T(後)" << QStringList();
        // dir/inputword2 shares its first letters with dir/inputword, and picturesByTheirTargets
        // writes a picture there; the row expects it to be refused all the same.
        QTest::addRow("%s picture named by a path climbing into a folder beside the package named alike", kind)
                << "../../inputword2/word/media/image5.png" << vml << false << "P T(前) T([地図]) T(後)"
                << QStringList{left_out.arg(vml ? "image5.png" : "Picture 1",
                                            "its file ../../inputword2/word/media/image5.png lies outside the package, "
                                            "and nothing outside it is read")};
        // In a text box the picture is left out for that alone, and told once.
        QTest::addRow("%s picture named by a path climbing out of the package, in a text box", kind)
                << "../../etc/passwd" << vml << true << "P T(前) DRAW T(後)"
                << QStringList{left_out.arg(vml ? "passwd" : "Picture 1", "pictures in a text box are not carried")};
    }
}

// Writes readable pictures where the refused targets would lead, then reads a package with one
// picture related as rIdTarget, placed between 前 and 後.
void TestWordRuns::picturesByTheirTargets()
{
    QFETCH(QString, target);
    QFETCH(bool, vml);
    QFETCH(bool, box);
    QFETCH(QString, expected);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    // A picture where the climbing path leads, beside the unpacked package: never read.
    QVERIFY(QDir(dir.path()).mkpath("etc"));
    QFile outside(dir.filePath("etc/passwd"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write(TestSupport::greyJpeg(QSize(4, 4)));
    outside.close();
    // And one in a folder beside the package whose name begins as its own.
    QVERIFY(QDir(dir.path()).mkpath("inputword2/word/media"));
    QFile beside(dir.filePath("inputword2/word/media/image5.png"));
    QVERIFY(beside.open(QIODevice::WriteOnly));
    beside.write(TestSupport::greyJpeg(QSize(4, 4)));
    beside.close();

    DocxBuilder docx;
    addPictures(docx);
    // Added after addPictures, so rIdTarget is the only relationship whose target changes from row
    // to row.
    docx.addRelationship("rIdTarget", "image", target);
    // Both forms carry the description 地図; the VML one has an empty o:title, and the DrawingML one
    // names its drawing "Picture 1".
    const QString picture =
            vml ? QString::fromUtf8("<w:r><w:pict><v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" alt=\"地図\" "
                                    "style=\"width:75pt;height:37.5pt\"><v:imagedata r:id=\"rIdTarget\" o:title=\"\"/>"
                                    "</v:shape></w:pict></w:r>")
                : QString::fromUtf8("<w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"476250\"/>"
                                    "<wp:docPr id=\"1\" name=\"Picture 1\" descr=\"地図\"/><a:graphic><a:graphicData "
                                    "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic><pic:nvPicPr>"
                                    "<pic:cNvPr id=\"0\" name=\"image1\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
                                    "<a:blip r:embed=\"rIdTarget\"/></pic:blipFill><pic:spPr/></pic:pic></a:graphicData>"
                                    "</a:graphic></wp:inline></w:drawing></w:r>");
    // In the box rows the picture's paragraph goes inside a drawn text box that has no VML copy,
    // which is why the expected line shows DRAW.
    docx.setBody(p(r(t(QString::fromUtf8("前"))) + (box ? drawnBox(p(picture), false) : picture)
                   + r(t(QString::fromUtf8("後")))));
    const Reading reading = read(docx, dir);
    QCOMPARE(WordBlockText::describe(reading.blocks), QStringList{expected});
    QCOMPARE(reading.warnings, warnings);
    // Any carried picture must be the package's own image5.png, even when its target climbed out
    // and back in.
    for (const ParagraphItem& item : reading.blocks.first()) {
        if (item.type == ParagraphItemType::Image)
            QCOMPARE(item.image_path, dir.filePath("inputword/word/media/image5.png"));
    }
}

namespace {

// A VML shape (rect, roundrect, shape) holding a text box of the paragraphs.
QString vmlBox(const char* shape, const QString& paragraphs)
{
    // The arg calls are chained: %1 takes the shape name for both the opening and the closing tag,
    // %2 the content's length modulo 100 as the id's last digits, and %3 the content. Content of
    // 14 characters gives the id "_x0000_s1014".
    return QStringLiteral("<v:%1 id=\"_x0000_s10%2\" style=\"position:absolute;left:0;top:0;width:4000;height:1000\" "
                          "filled=\"f\" stroked=\"f\"><v:textbox style=\"mso-fit-shape-to-text:t\"><w:txbxContent>%3"
                          "</w:txbxContent></v:textbox></v:%1>")
            .arg(QLatin1String(shape)).arg(paragraphs.size() % 100).arg(paragraphs);
}

// A VML group as Word 2003-2007 writes one, around its members.
QString vmlGroup(const QString& members)
{
    // Wraps members in a group with a 9360 by 4320 coordinate space; the rows expect the members
    // to be read in their written order.
    return QStringLiteral("<v:group id=\"_x0000_s1026\" style=\"position:absolute;margin-left:0;margin-top:0;"
                          "width:468pt;height:216pt;z-index:251660288\" coordorigin=\"0,0\" coordsize=\"9360,4320\">%1"
                          "</v:group>").arg(members);
}

QString pict(const QString& shapes)
{
    // Wraps VML shapes in a run marked noProof, the run that rows use for boxes, groups and
    // pictures.
    return QStringLiteral("<w:r><w:rPr><w:noProof/></w:rPr><w:pict>%1</w:pict></w:r>").arg(shapes);
}

// A text box drawn as a shape, in its run; vml: with the same box in VML
// for older Word, as Word writes every box, else with an empty fallback.
QString drawnBox(const QString& paragraphs, bool vml = false)
{
    // With vml, the fallback repeats the same paragraphs in a VML text box, so the box's content
    // is written twice; rows using it expect each warning only once.
    const QString fallback = vml ? QStringLiteral(
            "<w:pict><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
            "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
            "o:connecttype=\"rect\"/></v:shapetype><v:shape id=\"Text Box 4\" o:spid=\"_x0000_s1026\" "
            "type=\"#_x0000_t202\" style=\"position:absolute;margin-left:0;margin-top:0;width:2in;height:1in;"
            "z-index:251659264\" strokeweight=\".5pt\"><v:textbox><w:txbxContent>%1</w:txbxContent></v:textbox>"
            "</v:shape></w:pict>").arg(paragraphs) : QStringLiteral("<w:pict/>");
    // The Choice requires "wps" and holds an anchored text box shape whose txbx holds the
    // paragraphs; it is described as DRAW.
    return QStringLiteral(
                   "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor><wp:extent cx=\"1828800\" "
                   "cy=\"914400\"/><wp:docPr id=\"4\" name=\"Text Box 4\"/><a:graphic><a:graphicData "
                   "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/>"
                   "<wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/></a:xfrm>"
                   "<a:prstGeom prst=\"rect\"/></wps:spPr><wps:txbx><w:txbxContent>%1</w:txbxContent></wps:txbx><wps:bodyPr/>"
                   "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice><mc:Fallback>%2"
                   "</mc:Fallback></mc:AlternateContent></w:r>")
            .arg(paragraphs, fallback);
}

// Ruby as Word writes it, the reading's size and font in its run.
QString ruby(const QString& reading, const QString& base)
{
    // The reading's run has a size of 10 half-points, the font size Word writes for ruby text.
    return QStringLiteral("<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"distributeSpace\"/><w:hps w:val=\"10\"/>"
                          "<w:hpsRaise w:val=\"18\"/><w:hpsBaseText w:val=\"21\"/><w:lid w:val=\"ja-JP\"/></w:rubyPr>"
                          "<w:rt><w:r><w:rPr><w:sz w:val=\"10\"/></w:rPr><w:t>%1</w:t></w:r></w:rt><w:rubyBase><w:r>"
                          "<w:t>%2</w:t></w:r></w:rubyBase></w:ruby></w:r>")
            .arg(reading, base);
}

// A cover page as Word 2007 inserts one: a group of a coloured block holding
// the title and subtitle, bound to the document's properties, a rule, and
// boxes for the year and the author.
QString coverPage()
{
    // Fills %1 with the control's alias and %2 with the text of its single paragraph; the data
    // binding's values are only carried along.
    const QString bound = QStringLiteral("<w:sdt><w:sdtPr><w:alias w:val=\"%1\"/><w:id w:val=\"1\"/><w:dataBinding "
                                         "w:prefixMappings=\"xmlns:ns0='http://purl.org/dc/elements/1.1/'\" "
                                         "w:xpath=\"/ns0:coreProperties[1]/ns0:title[1]\" w:storeItemID=\"{6C3C8BC8}\"/>"
                                         "</w:sdtPr><w:sdtContent><w:p><w:pPr><w:pStyle w:val=\"NoSpacing\"/></w:pPr><w:r>"
                                         "<w:rPr><w:sz w:val=\"72\"/></w:rPr><w:t>%2</w:t></w:r></w:p></w:sdtContent></w:sdt>");
    // The block holds the title and subtitle controls as two paragraphs of its text box.
    const QString block = QStringLiteral("<v:rect id=\"_x0000_s1028\" style=\"position:absolute;left:0;top:0;width:9360;"
                                         "height:2880\" fillcolor=\"#4f81bd [3204]\" stroked=\"f\"><v:textbox inset=\"18pt,,18pt\">"
                                         "<w:txbxContent>%1%2</w:txbxContent></v:textbox></v:rect>")
            .arg(bound.arg("Title", "Annual Report"), bound.arg("Subtitle", "The year in review"));
    // The rule is a shapetype and a connector shape with no text, so it adds nothing to the
    // expected words.
    const QString rule = QStringLiteral("<v:shapetype id=\"_x0000_t32\" coordsize=\"21600,21600\" o:spt=\"32\" "
                                        "path=\"m,l21600,21600e\" filled=\"f\"/><v:shape id=\"_x0000_s1029\" "
                                        "type=\"#_x0000_t32\" style=\"position:absolute;left:0;top:3000;width:9360;height:0\" "
                                        "o:connectortype=\"straight\" strokecolor=\"#a7bfde [1620]\"/>");
    // An outer group holds an inner group (block and rule), a year box and a two-paragraph author
    // box; the expected words follow that written order.
    return pict(vmlGroup(QStringLiteral("<v:group id=\"_x0000_s1027\" style=\"position:absolute;left:0;top:0;width:9360;"
                                        "height:3000\" coordorigin=\"0,0\" coordsize=\"9360,3000\">%1%2</v:group>%3%4"
                                        "<w10:wrap anchorx=\"page\" anchory=\"page\"/>")
                                 .arg(block, rule, vmlBox("rect", p(r(t("2008")))),
                                      vmlBox("rect", p(r(t("Jane Doe"))) + p(r(t("Example Ltd")))))));
}

}

void TestWordRuns::textBoxes_data()
{
    // textBoxes() puts an "intro" paragraph first, so the paragraph holding each box is paragraph
    // 2 in every warning.
    QTest::addColumn<QString>("run");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");

    // Each paragraph of a VML box becomes text in the host paragraph, with a BR before and after
    // the box's content and between its paragraphs.
    QTest::newRow("lone VML text box gives its paragraphs at its place")
            << pict(vmlBox("shape", p(r(t("A"))) + p(r(t("B"))))) << QStringList{"P T(前) BR T(A) BR T(B) BR T(後)"}
            << QStringList();
    QTest::newRow("Word 2007 cover page gives every box's words in order")
            << coverPage()
            << QStringList{"P T(前) BR T(Annual Report) BR T(The year in review) BR T(2008) BR T(Jane Doe) BR "
                           "T(Example Ltd) BR T(後)"}
            << QStringList();
    // The connector line between the boxes adds nothing, and the right-to-left paragraph keeps its
    // words as written.
    QTest::newRow("boxes joined by lines in a group, one heading in Arabic")
            << pict(vmlGroup(vmlBox("roundrect", p(r(t("Beneficiaries"))))
                             + QStringLiteral("<v:line id=\"_x0000_s1031\" style=\"position:absolute\" from=\"2000,1000\" "
                                              "to=\"2000,1500\"><v:stroke endarrow=\"block\"/></v:line>")
                             + vmlBox("roundrect", p(r(t("NGO"))) ) + vmlBox("roundrect", p(r(t("Union Parishad"))))
                             + vmlBox("rect", QString::fromUtf8("<w:p><w:pPr><w:bidi/></w:pPr><w:r><w:rPr><w:rtl/></w:rPr>"
                                                                "<w:t>المستفيدون</w:t></w:r></w:p>"))))
            << QStringList{QString::fromUtf8("P T(前) BR T(Beneficiaries) BR T(NGO) BR T(Union Parishad) BR T(المستفيدون) BR T(後)")}
            << QStringList();
    // In a VML group outside any text box, the PNG is carried while the EMF leaves its alt text;
    // the EMF's warning names it by its o:title, "map".
    QTest::newRow("pictures of a group are carried or leave their alternative text")
            << pict(vmlGroup(QStringLiteral("<v:shape id=\"_x0000_s1032\" type=\"#_x0000_t75\" style=\"position:absolute;"
                                            "width:4000;height:2000\"><v:imagedata r:id=\"rIdPng\" o:title=\"\"/></v:shape>"
                                            "<v:shape id=\"_x0000_s1033\" type=\"#_x0000_t75\" alt=\"old map\" "
                                            "style=\"position:absolute;left:5000;width:4000;height:2000\"><v:imagedata "
                                            "r:id=\"rIdEmf\" o:title=\"map\"/></v:shape>")
                             + vmlBox("rect", p(r(t("Figure 1"))))))
            << QStringList{"P T(前) IMG T([old map]) BR T(Figure 1) BR T(後)"}
            << QStringList{"The picture \"map\" in paragraph 2 is left out of the book: EMF pictures are not carried, "
                           "only JPEG and PNG pictures are."};
    // Each table cell's paragraph becomes a line of its own; the empty w:p after the table adds
    // none.
    QTest::newRow("table in a VML text box gives its cells' words")
            << pict(vmlBox("shape", p(r(t("Staff"))) + "<w:tbl><w:tblPr/><w:tblGrid/><w:tr><w:tc>" + p(r(t("Name")))
                                    + "</w:tc><w:tc>" + p(r(t("Role"))) + "</w:tc></w:tr><w:tr><w:tc>" + p(r(t("Ann")))
                                    + "</w:tc><w:tc>" + p(r(t("Chair"))) + "</w:tc></w:tr></w:tbl><w:p/>"))
            << QStringList{"P T(前) BR T(Staff) BR T(Name) BR T(Role) BR T(Ann) BR T(Chair) BR T(後)"} << QStringList();
    // A picture inside a grouped VML text box is not carried even though it is a PNG, and it is
    // told with the host paragraph's number.
    QTest::newRow("picture in a grouped text box is told with its paragraph")
            << pict(vmlGroup(vmlBox("rect", p(r(t("Logo"))) + p(pict(QStringLiteral(
                       "<v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" style=\"width:40pt;height:40pt\">"
                       "<v:imagedata r:id=\"rIdPng\" o:title=\"logo\"/></v:shape>"))))))
            << QStringList{"P T(前) BR T(Logo) BR T(後)"}
            << QStringList{"The picture \"logo\" in paragraph 2 is left out of the book: pictures in a text box are "
                           "not carried."};
    // Renames the picture's docPr from "p" to "Picture 5", the name the warning must quote.
    QTest::newRow("picture in a text box drawn as a shape is told with its paragraph")
            << drawnBox(p(inlinePicture("rIdPng", QString()).replace("name=\"p\"", "name=\"Picture 5\"")))
            << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{"The picture \"Picture 5\" in paragraph 2 is left out of the book: pictures in a text box are "
                           "not carried."};
    // Groups open at any depth; a group of nothing gives nothing.
    QTest::newRow("text box in a group inside a group")
            << pict(vmlGroup(vmlBox("rect", p(r(t("Outer")))) + vmlGroup(vmlBox("rect", p(r(t("Inner")))))))
            << QStringList{"P T(前) BR T(Outer) BR T(Inner) BR T(後)"} << QStringList();
    // An empty group adds neither items nor breaks.
    QTest::newRow("group without members") << pict(vmlGroup(QString())) << QStringList{"P T(前) T(後)"} << QStringList();
    // A table's cells give their words a line each, a table in a cell too;
    // an empty cell gives no line.
    QTest::newRow("table in a cell of a VML text box")
            << pict(vmlBox("rect", "<w:tbl><w:tr><w:tc>" + p(r(t("Outer"))) + "<w:tbl><w:tr><w:tc>" + p(r(t("Inner")))
                                   + "</w:tc></w:tr></w:tbl><w:p/></w:tc><w:tc><w:p/></w:tc><w:tc>" + p(r(t("Last")))
                                   + "</w:tc></w:tr></w:tbl><w:p/>"))
            << QStringList{"P T(前) BR T(Outer) BR T(Inner) BR T(Last) BR T(後)"} << QStringList();
    // Every unknown element in a box is told with its name and the host paragraph, whatever
    // container it sits in.
    const QString unknown = QStringLiteral("The element \"p2\" in a text box in paragraph 2 is not known: it is left out "
                                           "of the book with all it holds.");
    const QString p2 = QStringLiteral("<w:p2><w:r><w:t>lost</w:t></w:r></w:p2>");
    // The unknown element sits beside a paragraph of a VML box; the box's known words are still
    // read.
    QTest::newRow("unknown element in a VML text box is told with its paragraph")
            << pict(vmlBox("rect", p(r(t("A"))) + p2)) << QStringList{"P T(前) BR T(A) BR T(後)"} << QStringList{unknown};
    // Inside a drawn box's table the unknown element is told, while the box itself shows as DRAW.
    QTest::newRow("unknown element in a table of a drawn text box is told with its paragraph")
            << drawnBox("<w:tbl><w:tr><w:tc>" + p(r(t("A"))) + p2 + "</w:tc></w:tr></w:tbl>")
            << QStringList{"P T(前) DRAW T(後)"} << QStringList{unknown};
    // What the runs of a box hold and no reader takes is told as in the body;
    // the wrappers Word writes around runs give their words.
    const QString foo = QStringLiteral("The element \"foo\" in a text box in paragraph 2 is not known: it is left out "
                                       "of the book with all it holds.");
    // w:foo stands before the run and w:bar inside it; both are told, in document order.
    QTest::newRow("unknown elements among the runs of a VML text box are told with its paragraph")
            << pict(vmlBox("rect", p("<w:foo/>" + r(t("A") + "<w:bar/>"))))
            << QStringList{"P T(前) BR T(A) BR T(後)"}
            << QStringList{foo, QString(foo).replace("foo", "bar")};
    // A date part is told with its own message, followed by the unknown element in the same run.
    QTest::newRow("unknown element and date part in a run of a drawn text box are told with its paragraph")
            << drawnBox(p(r(t("Today is ") + "<w:dayLong/><w:foo/>")))
            << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{"The date part \"dayLong\" in a text box in paragraph 2 is left out of the book: Word shows "
                           "there the date of the day it shows the document.", foo};
    // Smart tag, custom XML and direction wrappers give their runs' words, each run as its own
    // item, with no break between them.
    QTest::newRow("smart tag, custom XML and a direction in a text box give their words")
            << pict(vmlBox("rect", p("<w:smartTag w:uri=\"urn:schemas-microsoft-com:office:smarttags\" "
                                     "w:element=\"PersonName\"><w:smartTagPr><w:attr w:name=\"ProductID\" "
                                     "w:val=\"Ann\"/></w:smartTagPr>" + r(t("Ann")) + "</w:smartTag>"
                                     "<w:customXml w:uri=\"urn:example\" w:element=\"role\">" + r(t(" chairs"))
                                     + "</w:customXml><w:dir w:val=\"ltr\">" + r(t(".")) + "</w:dir>")))
            << QStringList{"P T(前) BR T(Ann) T( chairs) T(.) BR T(後)"} << QStringList();
    // The bookmark marks, the proofing mark, the field characters, the PAGE code and the rendered
    // page break give nothing; only the field result "3" is read.
    QTest::newRow("marks and a field's code in a text box stay silent, the field's result is read")
            << pict(vmlBox("rect", p("<w:bookmarkStart w:id=\"0\" w:name=\"box\"/><w:proofErr w:type=\"spellStart\"/>"
                                     + r("<w:fldChar w:fldCharType=\"begin\"/>") + r("<w:instrText> PAGE </w:instrText>")
                                     + r("<w:fldChar w:fldCharType=\"separate\"/>") + r(t("3"))
                                     + r("<w:lastRenderedPageBreak/><w:fldChar w:fldCharType=\"end\"/>")
                                     + "<w:bookmarkEnd w:id=\"0\"/>")))
            << QStringList{"P T(前) BR T(3) BR T(後)"} << QStringList();
    // Neither choice has a fallback: one sits inside a run, the other around a whole paragraph of
    // the box, and each is told with what it requires.
    QTest::newRow("alternate content in a text box none of which is read is told with its paragraph")
            << drawnBox(p("<w:r><mc:AlternateContent><mc:Choice Requires=\"w16se\"><w:t>x</w:t></mc:Choice>"
                          "</mc:AlternateContent></w:r>")
                        + "<mc:AlternateContent><mc:Choice Requires=\"w14\">" + p(r(t("y")))
                        + "</mc:Choice></mc:AlternateContent>")
            << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{"Content in a text box in paragraph 2 that only newer versions of Word show (it requires "
                           "\"w16se\") is left out of the book: it has no other version to show instead.",
                           "Content in a text box in paragraph 2 that only newer versions of Word show (it requires "
                           "\"w14\") is left out of the book: it has no other version to show instead."};
    // Ruby inside a grouped VML box comes out as a ruby item between the box's other words.
    QTest::newRow("ruby in a VML text box is carried as ruby among the box's words")
            << pict(vmlGroup(vmlBox("rect", p(r(t("A")) + ruby(QString::fromUtf8("かんじ"), QString::fromUtf8("漢字")) + r(t("B"))))))
            << QStringList{QString::fromUtf8("P T(前) BR T(A) T(漢字|かんじ) T(B) BR T(後)")} << QStringList();
    // What the body reads and a box does not carry is told with the box's
    // paragraph, each once: Word writes every drawn box again in VML for
    // older versions, and only one of the two is read.
    const QString formula = QStringLiteral("<m:oMath><m:r><m:t>x=1</m:t></m:r></m:oMath>");
    const QString formula_told = QStringLiteral("The formula in a text box in paragraph 2 is left out of the book: "
                                                "formulas in a text box are not carried.");
    // The formula between two runs of a drawn box is told once, and nothing of it appears in the
    // line.
    QTest::newRow("formula among the words of a drawn text box is told")
            << drawnBox(p(r(t("Let ")) + formula + r(t(".")))) << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{formula_told};
    // The formula paragraph holds two formulas, so two identical warnings follow, one for each.
    QTest::newRow("formula paragraph in a VML text box is told formula by formula")
            << pict(vmlBox("rect", p(r(t("Where")))
                                   + p("<m:oMathPara><m:oMathParaPr><m:jc m:val=\"center\"/></m:oMathParaPr>" + formula
                                       + formula + "</m:oMathPara>")))
            << QStringList{"P T(前) BR T(Where) BR T(後)"} << QStringList{formula_told, formula_told};
    // The box is written both drawn and in VML, yet the formula is told once.
    QTest::newRow("formula in a text box written drawn and in VML is told once")
            << drawnBox(p(formula), true) << QStringList{"P T(前) DRAW T(後)"} << QStringList{formula_told};
    // Both note references use id 1, which textBoxes() defines in its footnotes and endnotes
    // parts.
    const QString footnote = QStringLiteral("<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr>"
                                            "<w:footnoteReference w:id=\"1\"/></w:r>");
    const QString endnote = QStringLiteral("<w:r><w:rPr><w:rStyle w:val=\"EndnoteReference\"/></w:rPr>"
                                           "<w:endnoteReference w:id=\"1\"/></w:r>");
    const QString footnote_told = QStringLiteral(
            "The footnote referred to in a text box in paragraph 2 is left out of the book with its reference: notes "
            "in a text box are not carried. Its text: \"Source: the 2019 survey.\".");
    // The warning quotes the note's text from the footnotes part, trimmed of its leading blank.
    QTest::newRow("footnote referred to in a drawn text box is told with its words")
            << drawnBox(p(r(t("Sales")) + footnote)) << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{footnote_told};
    // In a VML box the words "Sales" stay, while the endnote reference is dropped and told with
    // the endnote's text.
    QTest::newRow("endnote referred to in a VML text box is told with its words")
            << pict(vmlBox("rect", p(r(t("Sales")) + endnote))) << QStringList{"P T(前) BR T(Sales) BR T(後)"}
            << QStringList{"The endnote referred to in a text box in paragraph 2 is left out of the book with its "
                           "reference: notes in a text box are not carried. Its text: \"See the appendix.\"."};
    // Written both drawn and in VML, the footnote is still told once.
    QTest::newRow("footnote referred to in a text box written drawn and in VML is told once")
            << drawnBox(p(r(t("Sales")) + footnote), true) << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{footnote_told};
    // The message names the object's type and says its preview picture is also left out, because
    // pictures in a text box are not carried.
    const QString equation = QStringLiteral("The embedded Equation Editor formula (Equation.3) in a text box in "
                                            "paragraph 2 is left out of the book: embedded objects are not carried, nor "
                                            "is the picture Word shows for it (pictures in a text box are not carried).");
    // WordGraphics::objectRun pairs the embedded part rIdOle with the preview rIdPng; both
    // relationships exist in textBoxes().
    QTest::newRow("embedded formula in a drawn text box is told with its picture")
            << drawnBox(p(WordGraphics::objectRun("Equation.3", "rIdOle", "rIdPng"))) << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{equation};
    // The embedded sheet has no preview picture, and the linked object's message quotes
    // rIdLinked's target; neither adds words to the line.
    QTest::newRow("embedded sheet without a picture and a linked one in a VML text box are told")
            << pict(vmlBox("rect", p(r("<w:object w:dxaOrig=\"1460\" w:dyaOrig=\"320\"><o:OLEObject Type=\"Embed\" "
                                       "ProgID=\"Excel.Sheet.12\" ObjectID=\"_1700000001\" r:id=\"rIdOle\"/></w:object>")
                                     + r("<w:object><v:shape id=\"_x0000_i1026\" type=\"#_x0000_t75\" "
                                         "style=\"width:100pt;height:50pt\"/><o:OLEObject Type=\"Link\" "
                                         "ProgID=\"Excel.Sheet.12\" ShapeID=\"_x0000_i1026\" DrawAspect=\"Content\" "
                                         "r:id=\"rIdLinked\" UpdateMode=\"Always\"><o:LinkType>EnhancedMetaFile"
                                         "</o:LinkType></o:OLEObject></w:object>"))))
            << QStringList{"P T(前) T(後)"}
            << QStringList{"The embedded Excel worksheet (Excel.Sheet.12) in a text box in paragraph 2 is left out of "
                           "the book: embedded objects are not carried.",
                           "The linked object \"file:///C:/data/sales.xlsx\" is left out of the book: linked files are "
                           "not read."};
    // The embedded formula written in both forms is told once.
    QTest::newRow("embedded formula in a text box written drawn and in VML is told once")
            << drawnBox(p(WordGraphics::objectRun("Equation.3", "rIdOle", "rIdPng")), true)
            << QStringList{"P T(前) DRAW T(後)"} << QStringList{equation};
    // The message quotes rIdSub's target, chapter2.docx.
    const QString subdocument = QStringLiteral("The subdocument \"chapter2.docx\" is left out of the book: the files of "
                                               "a master document are not read.");
    // A subDoc paragraph inside a drawn box adds nothing to the line and is told.
    QTest::newRow("subdocument in a drawn text box is told")
            << drawnBox(p("<w:subDoc r:id=\"rIdSub\"/>")) << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{subdocument};
    // In a VML box the subdocument is told, while the box's other paragraph keeps its words.
    QTest::newRow("subdocument in a VML text box is told")
            << pict(vmlBox("rect", p(r(t("Part two"))) + p("<w:subDoc r:id=\"rIdSub\"/>")))
            << QStringList{"P T(前) BR T(Part two) BR T(後)"} << QStringList{subdocument};
    // Written both drawn and in VML, the subdocument is still told once.
    QTest::newRow("subdocument in a text box written drawn and in VML is told")
            << drawnBox(p("<w:subDoc r:id=\"rIdSub\"/>"), true) << QStringList{"P T(前) DRAW T(後)"}
            << QStringList{subdocument};
}

void TestWordRuns::groupsInTextBoxes_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("texts");  // of the drawings, in order

    // A drawn group of two text boxes, used inside a drawn box and inside a VML box below.
    const QString group = WordGraphics::groupRun({p(r(t("Click here to create a new sheet"))), p(r(t("Sheet 2")))});
    // A group in a text box is read as a group anywhere: drawn, with its
    // boxes' words as its text, after the box that holds it.
    QTest::newRow("group of text boxes in a drawn text box, as a spreadsheet-like form holds one")
            << drawnBox(p(r(t("Sheets"))) + p(group)) << "P T(前) DRAW DRAW T(後)"
            << QStringList{"Sheets", "Click here to create a new sheet Sheet 2"};
    // Inside a VML box, the box's words come as BR-separated text and the group as one DRAW
    // between breaks; the group's alt text is its boxes' words joined by a blank.
    QTest::newRow("group of text boxes in a VML text box")
            << pict(vmlBox("rect", p(r(t("Sheets"))) + p(group))) << "P T(前) BR T(Sheets) BR DRAW BR T(後)"
            << QStringList{"Click here to create a new sheet Sheet 2"};
    // A VML group inside a drawn box gives its boxes' words as BR lines after the box's DRAW; the
    // only drawing text is the outer box's "Sheets".
    QTest::newRow("VML group of text boxes in a drawn text box")
            << drawnBox(p(r(t("Sheets"))) + p(pict(vmlGroup(vmlBox("rect", p(r(t("One")))) + vmlBox("rect", p(r(t("Two"))))))))
            << "P T(前) DRAW BR T(One) BR T(Two) BR T(後)" << QStringList{"Sheets"};
    // Three DRAW items: the outer box, the group inside it, and the group nested in that group's
    // box, each with its own text in order.
    QTest::newRow("group in a text box of a group in a text box")
            << drawnBox(p(r(t("Sheets"))) + p(WordGraphics::groupRun({p(r(t("Outer"))) + p(group)})))
            << "P T(前) DRAW DRAW DRAW T(後)"
            << QStringList{"Sheets", "Outer", "Click here to create a new sheet Sheet 2"};
    // Fills %1 with the picture's id and name number and %2 with its description; arg(7).arg(...)
    // fills them one after the other.
    const QString picture = QStringLiteral(
            "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%1\" name=\"Picture %1\" descr=\"%2\"/><pic:cNvPicPr/></pic:nvPicPr>"
            "<pic:blipFill><a:blip r:embed=\"rIdPng\"/></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
            "<a:ext cx=\"457200\" cy=\"457200\"/></a:xfrm><a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic>");
    // A drawn group of two described pictures comes after the box as one drawing whose text is the
    // descriptions joined by a blank.
    QTest::newRow("group of described pictures in a drawn text box gives their descriptions in order")
            << drawnBox(p(r(t("Sheets"))) + p("<w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"457200\"/>"
                                             "<wp:docPr id=\"6\" name=\"Group 6\"/><a:graphic><a:graphicData "
                                             "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\">"
                                             "<wpg:wgp><wpg:grpSpPr/>" + picture.arg(7).arg(QString::fromUtf8("甲"))
                                             + picture.arg(8).arg(QString::fromUtf8("乙")) + "</wpg:wgp></a:graphicData>"
                                             "</a:graphic></wp:inline></w:drawing></w:r>"))
            << "P T(前) DRAW DRAW T(後)" << QStringList{"Sheets", QString::fromUtf8("甲 乙")};
}

void TestWordRuns::groupsInTextBoxes()
{
    QFETCH(QString, run);
    QFETCH(QString, expected);
    QFETCH(QStringList, texts);
    QTemporaryDir dir;
    DocxBuilder docx;
    addPictures(docx);
    // Replaces the whole main part with WordGraphics::document's, so the expected lines end with
    // an empty one for the section's end.
    docx.setPart("word/document.xml", WordGraphics::document(p(r(t(QString::fromUtf8("前"))) + run
                                                               + r(t(QString::fromUtf8("後"))))));
    const Reading reading = read(docx, dir);
    QVERIFY(reading.opened);
    QCOMPARE(WordBlockText::describe(reading.blocks), (QStringList{expected, QString()}));
    QStringList seen;
    // Collects the alt text of each Drawing item in the first paragraph, in order, for comparison
    // with the row's texts.
    for (const ParagraphItem& item : reading.blocks.first()) {
        if (item.type == ParagraphItemType::Drawing)
            seen << item.image_property.alt_text;
    }
    QCOMPARE(seen, texts);
    // Nothing is left out, so nothing is told.
    QCOMPARE(reading.warnings, QStringList());
}

void TestWordRuns::leftOutPictureText_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shown");
    // LeftOutPicture::text trims the description and puts brackets around what remains; an empty
    // or all-blank description gives an empty string.
    QTest::newRow("a description stands in brackets") << "Map of the station" << "[Map of the station]";
    QTest::newRow("one character is a description") << "x" << "[x]";
    QTest::newRow("no description leaves nothing") << "" << "";
    // Tabs and line breaks count as blanks when trimming.
    QTest::newRow("a description of blanks leaves nothing") << " \t\n " << "";
    QTest::newRow("blanks around a description go") << "  Map \t" << "[Map]";
    QTest::newRow("line breaks around a description go") << "\r\nMap\n" << "[Map]";
    // Only the ends are trimmed, so a line break inside the description is kept.
    QTest::newRow("a line break inside a description stays") << "Map\nof the station" << "[Map\nof the station]";
}

// What stands where a picture left out was, on every road.
void TestWordRuns::leftOutPictureText()
{
    QFETCH(QString, description);
    QFETCH(QString, shown);
    QCOMPARE(LeftOutPicture::text(description), shown);
}

void TestWordRuns::textBoxWordsStandApart_data()
{
    QTest::addColumn<QString>("paragraph");  // the content of a paragraph
    QTest::addColumn<QString>("expected");

    // A VML box of three paragraphs, reused by rows that place words after it.
    const QString cover = pict(vmlBox("rect", p(r(t("Covertitle"))) + p(r(t("Coverdate"))) + p(r(t("Coverauthor")))));
    // Words in a run after the box start on their own line: the box's last paragraph is followed
    // by BR.
    QTest::newRow("words after a box in a run of their own")
            << cover + r(t("Hostwords")) << "P T(Covertitle) BR T(Coverdate) BR T(Coverauthor) BR T(Hostwords)";
    // Text following a pict inside the same run is still put on its own line.
    QTest::newRow("words after a box in its own run")
            << "<w:r><w:pict>" + vmlBox("rect", p(r(t("Box")))) + "</w:pict><w:t>Host</w:t></w:r>"
            << "P T(Box) BR T(Host)";
    // Text before a pict inside the same run is followed by a BR before the box's words.
    QTest::newRow("words before a box in its own run")
            << "<w:r><w:t>Host</w:t><w:pict>" + vmlBox("rect", p(r(t("Box")))) + "</w:pict></w:r>"
            << "P T(Host) BR T(Box)";
    // A link after a box starts after the BR, so its start item follows the break.
    QTest::newRow("a link after a box starts on a line of its own")
            << pict(vmlBox("rect", p(r(t(QString::fromUtf8("Луғат"))))))
                       + "<w:hyperlink w:anchor=\"x\">" + r(t("Hyperlink")) + "</w:hyperlink>"
            << QString::fromUtf8("P T(Луғат) BR BLS(#1) T(Hyperlink) BLE(#1)");
    // An explicit break after the box is the only one, not doubled with the box's own.
    QTest::newRow("a break after a box is the only one")
            << pict(vmlBox("rect", p(r(t("Box"))))) + r("<w:br/>") + r(t("after")) << "P T(Box) BR T(after)";
    // A box followed only by a bookmark takes no trailing break; the bookmark item follows the
    // box's text directly.
    QTest::newRow("a box ending the paragraph takes no break after it")
            << r(t("Host")) + pict(vmlBox("rect", p(r(t("Box"))))) + "<w:bookmarkStart w:id=\"0\" w:name=\"end\"/>"
            << "P T(Host) BR T(Box) BS(#1)";
    QTest::newRow("two boxes in a row stand apart")
            << r(t("Host")) + pict(vmlBox("rect", p(r(t("One"))))) + pict(vmlBox("rect", p(r(t("Two"))))) + r(t("words"))
            << "P T(Host) BR T(One) BR T(Two) BR T(words)";
    // A box with no words adds no breaks, so the host's text items stay next to each other.
    QTest::newRow("a box without words leaves the words around it as they are")
            << r(t("Host")) + pict(vmlBox("rect", "<w:p/>")) + r(t("words")) << "P T(Host) T(words)";
    // A bookmark followed by text waits for that text, so the BR comes before the bookmark item
    // rather than after it.
    QTest::newRow("marks after a box wait for the words")
            << pict(vmlBox("rect", p(r(t("Box"))))) + "<w:bookmarkStart w:id=\"0\" w:name=\"m\"/>" + r(t(""))
                       + r(t("words"))
            << "P T(Box) BR BS(#1) T() T(words)";
}

void TestWordRuns::textBoxWordsStandApart()
{
    QFETCH(QString, paragraph);
    QFETCH(QString, expected);
    // Uses the body-only read(), so the expectation is just the single paragraph's line.
    const Reading reading = read(p(paragraph));
    QVERIFY(reading.opened);
    QCOMPARE(WordBlockText::describe(reading.blocks), QStringList{expected});
}

void TestWordRuns::textBoxes()
{
    QFETCH(QString, run);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    DocxBuilder docx;
    addPictures(docx);
    // Defines footnote 1 and endnote 1 with their texts, which the note rows' warnings quote.
    docx.setPart("word/footnotes.xml",
                 DocxBuilder::part("w:footnotes", "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/>"
                                                  "</w:r></w:p></w:footnote><w:footnote w:id=\"1\"><w:p><w:r><w:rPr>"
                                                  "<w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/></w:r>"
                                                  "<w:r><w:t xml:space=\"preserve\"> Source: the 2019 survey.</w:t></w:r>"
                                                  "</w:p></w:footnote>"));
    docx.setPart("word/endnotes.xml",
                 DocxBuilder::part("w:endnotes", "<w:endnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/>"
                                                 "</w:r></w:p></w:endnote><w:endnote w:id=\"1\"><w:p><w:r><w:rPr>"
                                                 "<w:rStyle w:val=\"EndnoteReference\"/></w:rPr><w:endnoteRef/></w:r>"
                                                 "<w:r><w:t>See the appendix.</w:t></w:r></w:p></w:endnote>"));
    // Gives the embedded object a part of a few bytes so that rIdOle resolves inside the package.
    docx.setPart("word/embeddings/oleObject1.bin", QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8));
    docx.addRelationship("rIdOle", "oleObject", "embeddings/oleObject1.bin");
    // The subdocument and the linked object are external targets; their warnings quote these
    // addresses.
    docx.addRelationship("rIdSub", "subDocument", "chapter2.docx", true);
    docx.addRelationship("rIdLinked", "oleObject", "file:///C:/data/sales.xlsx", true);
    // The intro paragraph comes first, which is why every warning names paragraph 2.
    docx.setPart("word/document.xml", WordGraphics::document(p(r(t("intro"))) + p(r(t(QString::fromUtf8("前"))) + run
                                                                                  + r(t(QString::fromUtf8("後"))))));
    const Reading reading = read(docx, dir);
    QVERIFY(reading.opened);
    // The section's end, as Word writes it, is a block of its own.
    QCOMPARE(WordBlockText::describe(reading.blocks), QStringList{"P T(intro)"} + expected + QStringList{QString()});
    QCOMPARE(reading.warnings, warnings);
}

void TestWordRuns::drawings()
{
    QTemporaryDir dir;
    DocxBuilder docx;
    // The part is named .png and declared as an image, and the expected lines show it carried as
    // IMG whatever its bytes.
    docx.setPart("word/media/image1.png", QByteArray("picture"));
    docx.addRelationship("rIdImg", "image", "media/image1.png");
    const QString ext = QStringLiteral("<a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"476250\"/>");
    // Seven paragraphs: a rotated and flipped picture, a plain xfrm, no xfrm, a wps shape, a wpi
    // shape, and two pictures whose descriptions begin "movie::". The section makes the page 2880
    // twips square with no margins.
    docx.setBody(p(inlinePicture("rIdImg", "<a:xfrm rot=\"5400000\" flipH=\"1\">" + ext + "</a:xfrm>"))
                 + p(inlinePicture("rIdImg", "<a:xfrm>" + ext + "</a:xfrm>"))
                 + p(inlinePicture("rIdImg", QString()))
                 + p(shape("wps")) + p(shape("wpi"))
                 + p(inlinePicture("rIdImg", QString(), "movie::song.mp3"))
                 + p(inlinePicture("rIdImg", QString(), "movie::https://example.com/film.mp4"))
                 + "<w:sectPr><w:pgSz w:w=\"2880\" w:h=\"2880\"/><w:pgMar w:left=\"0\" w:right=\"0\" w:top=\"0\" w:bottom=\"0\"/></w:sectPr>");
    const Reading reading = read(docx, dir);
    // The wpi choice is not taken and its fallback is empty, so that paragraph has no drawing; the
    // "movie::" descriptions make media items instead of pictures.
    QCOMPARE(WordBlockText::describe(reading.blocks),
             (QStringList{"P IMG T()", "P IMG T()", "P IMG T()", "P DRAW T()", "P T()", "P MM T()", "P MM T()", ""}));

    const ParagraphItem turned = reading.blocks.at(0).at(1);
    QCOMPARE(turned.image_path, dir.filePath("inputword/word/media/image1.png"));
    QVERIFY(turned.image_property.rotation.is_set);
    // DrawingML rotation is in 60000ths of a degree, so rot="5400000" is 90 degrees.
    QCOMPARE(turned.image_property.rotation.value, 90.0);
    QVERIFY(turned.image_property.flip_horizontal);
    QVERIFY(!turned.image_property.flip_vertical);
    // The usable page is 2880 twips, that is 2 inches or 1828800 EMU, so the 952500 EMU width
    // gives 952500 / 1828800 = 200 / 384.
    QCOMPARE(turned.drawing_size, QSizeF(200, 100));
    QCOMPARE(turned.drawing_ratio, QSizeF(200.0 / 384, 100.0 / 384));

    const ParagraphItem plain = reading.blocks.at(1).at(1);
    // An xfrm without rot still sets the rotation, to 0, while a picture with no xfrm leaves it
    // unset.
    QVERIFY(plain.image_property.rotation.is_set);
    QCOMPARE(plain.image_property.rotation.value, 0.0);
    QVERIFY(!reading.blocks.at(2).at(1).image_property.rotation.is_set);

    // A medium named beside the document, and one on the web.
    QCOMPARE(reading.blocks.at(5).at(1).media_path, dir.filePath("song.mp3"));
    QCOMPARE(reading.blocks.at(6).at(1).media_path, QStringLiteral("https://example.com/film.mp4"));

    // The wps shape gives one drawing item; its square extent of 952500 EMU gives 200/384 on both
    // sides.
    const ParagraphItem drawing = reading.blocks.at(3).at(1);
    QCOMPARE(drawing.drawing_items.size(), 1);
    QCOMPARE(drawing.drawing_ratio, QSizeF(200.0 / 384, 200.0 / 384));
}

void TestWordRuns::alternateContent_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");

    // The symbol extension's w16se choice is not taken, so the fallback's emoji text is kept and
    // nothing is told.
    QTest::newRow("emoji saved as a symbol extension keeps its character")
            << QString::fromUtf8("<w:r><w:rPr><w:rFonts w:ascii=\"Segoe UI Emoji\" w:hAnsi=\"Segoe UI Emoji\"/></w:rPr>"
                                 "<mc:AlternateContent><mc:Choice Requires=\"w16se\"><w16se:symEx "
                                 "w16se:font=\"Segoe UI Emoji\" w16se:char=\"1F431\"/></mc:Choice><mc:Fallback>"
                                 "<w:t>🐱</w:t></mc:Fallback></mc:AlternateContent></w:r>")
            << QStringList{QString::fromUtf8("P T(Cat:) T(🐱) T(end)")} << QStringList();
    // WordGraphics::newerChartRun names the chart part and its stored picture; the picture is
    // carried, and its path is checked in alternateContent().
    QTest::newRow("newer chart shows the picture Word keeps for it")
            << WordGraphics::newerChartRun("rIdBox", "rIdBoxPicture", "Chart 3") << QStringList{"P T(Cat:) IMG T(end)"}
            << QStringList();
    // With rIdGone as the picture, the description stands in its place, and the warning names the
    // chart and the missing file.
    QTest::newRow("newer chart whose picture is gone leaves its description")
            << WordGraphics::newerChartRun("rIdBox", "rIdGone", "Chart 3", QString::fromUtf8("箱ひげ図"))
            << QStringList{QString::fromUtf8("P T(Cat:) T([箱ひげ図]) T(end)")}
            << QStringList{"The picture \"Chart 3\" in paragraph 1 is left out of the book: the package does not hold its "
                           "file gone.png."};
    // The wps choice is taken and the fallback's text never appears; the w:t placed directly in
    // the choice gives no text either.
    QTest::newRow("choice that is drawn is read, not its fallback")
            << QStringLiteral("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>drawn</w:t></mc:Choice>"
                              "<mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r>")
            << QStringList{"P T(Cat:) T(end)"} << QStringList();
    // A choice is taken only if every prefix it requires is read; cx1 is not, so the fallback's
    // text is used.
    QTest::newRow("choice needing what is not read as well takes the fallback")
            << QStringLiteral("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps cx1\"><w:t>drawn</w:t></mc:Choice>"
                              "<mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r>")
            << QStringList{"P T(Cat:) T(fallback) T(end)"} << QStringList();
    // Fills %1 with what the choice requires, as written in its Requires attribute.
    const QString unread = QStringLiteral("Content in paragraph 1 that only newer versions of Word show (it requires "
                                          "\"%1\") is left out of the book: it has no other version to show instead.");
    // A choice that is not taken, with no fallback, is told with the paragraph's number.
    QTest::newRow("choice without a fallback is told with its paragraph")
            << QStringLiteral("<w:r><mc:AlternateContent><mc:Choice Requires=\"w16se\"><w:t>new</w:t></mc:Choice>"
                              "</mc:AlternateContent></w:r>")
            << QStringList{"P T(Cat:) T(end)"} << QStringList{unread.arg("w16se")};
    // An empty choice with no fallback loses nothing, so it is not told.
    QTest::newRow("choices that hold nothing, without a fallback, are not told")
            << QStringLiteral("<w:r><mc:AlternateContent><mc:Choice Requires=\"w16se\"/></mc:AlternateContent></w:r>")
            << QStringList{"P T(Cat:) T(end)"} << QStringList();

    // A prefix a Choice requires counts by the namespace it stands for where
    // the Choice stands, whatever its letters: the declaration nearest to it,
    // on itself or an ancestor, wins.
    const QString shapes = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
    // The Open XML SDK's sample binds wps to a draft of that namespace; the
    // words of its text box lie in a part the reader does not open, and the
    // Fallback holds them as Word 2007 shows them.
    const QString draft = QStringLiteral("http://schemas.microsoft.com/office/word/2008/6/28/wordprocessingShape");
    // Fills %1 with the prefix on the shape's elements; the graphicData uri is always the 2010
    // shape namespace. The shape's text lies in a linked text box, so a drawn choice shows no
    // words.
    const auto drawn = [](const QString& prefix) {
        return QStringLiteral("<w:drawing><wp:anchor><wp:extent cx=\"952500\" cy=\"476250\"/><wp:docPr id=\"2\" "
                              "name=\"Text Box 2\"/><a:graphic><a:graphicData uri=\"%2\"><%1:wsp><%1:cNvSpPr txBox=\"1\"/>"
                              "<%1:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm>"
                              "<a:prstGeom prst=\"rect\"/></%1:spPr><%1:linkedTxbx id=\"1\" seq=\"0\"/><%1:bodyPr/>"
                              "</%1:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>")
                .arg(prefix, QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingShape"));
    };
    // The fallback is a VML box with "hello", which reads as BR, hello, BR in the line.
    const QString hello = QStringLiteral("<mc:Fallback><w:pict>") + vmlBox("rect", p(r(t("hello"))))
            + QStringLiteral("</w:pict></mc:Fallback>");
    // Fills %1 with declarations on the run, %2 with declarations on AlternateContent and %3 with
    // the choices and the fallback.
    const auto alternate = [](const QString& run_declares, const QString& declares, const QString& branches) {
        return QStringLiteral("<w:r%1><mc:AlternateContent%2>%3</mc:AlternateContent></w:r>")
                .arg(run_declares, declares, branches);
    };
    // Fills %1 with the Requires value, %2 with declarations on the choice itself and %3 with its
    // content.
    const auto choice = [](const char* requires, const QString& declares, const QString& content) {
        return QStringLiteral("<mc:Choice Requires=\"%1\"%2>%3</mc:Choice>").arg(QLatin1String(requires), declares, content);
    };
    // Builds one namespace declaration attribute, with a leading blank, for the prefix.
    const auto declare = [](const char* prefix, const QString& uri) {
        return QStringLiteral(" xmlns:%1=\"%2\"").arg(QLatin1String(prefix), uri);
    };
    // The run binds wps to the draft namespace, so a choice requiring wps is not taken and the
    // fallback's words are read.
    QTest::newRow("wps bound to a draft namespace takes the fallback's words")
            << alternate(declare("wps", draft), QString(), choice("wps", QString(), drawn("wps")) + hello)
            << QStringList{"P T(Cat:) BR T(hello) BR T(end)"} << QStringList();
    // A binding on AlternateContent, nearer than any on the document, also points wps at the
    // draft.
    QTest::newRow("wps bound again to a draft namespace on the alternate content takes the fallback")
            << alternate(QString(), declare("wps", draft), choice("wps", QString(), drawn("wps")) + hello)
            << QStringList{"P T(Cat:) BR T(hello) BR T(end)"} << QStringList();
    // The AlternateContent's binding to the shape namespace is nearer than the run's draft one, so
    // the choice is drawn.
    QTest::newRow("wps bound again to the shape namespace nearer the choice is drawn")
            << alternate(declare("wps", draft), declare("wps", shapes), choice("wps", QString(), drawn("wps")) + hello)
            << QStringList{"P T(Cat:) DRAW T(end)"} << QStringList();
    // The prefix "s" is bound on the choice itself, so it counts as the shape namespace and is
    // drawn.
    QTest::newRow("another prefix bound to the shape namespace on the choice is drawn, without a fallback")
            << alternate(QString(), QString(), choice("s", declare("s", shapes), drawn("s")))
            << QStringList{"P T(Cat:) DRAW T(end)"} << QStringList();
    // The prefix "s" bound on the run is found from the choice, which is drawn.
    QTest::newRow("another prefix bound to the shape namespace on the run is drawn")
            << alternate(declare("s", shapes), QString(), choice("s", QString(), drawn("s")) + hello)
            << QStringList{"P T(Cat:) DRAW T(end)"} << QStringList();
    // An unbound prefix is not read, so the fallback is used.
    QTest::newRow("a prefix bound nowhere takes the fallback")
            << alternate(QString(), QString(), choice("zz", QString(), drawn("wps")) + hello)
            << QStringList{"P T(Cat:) BR T(hello) BR T(end)"} << QStringList();
    // The w16se choice is not taken; the wps choice is the first taken one, so the later wpg
    // choice and the fallback are both ignored.
    QTest::newRow("the first choice that is read wins over a later one")
            << alternate(QString(), QString(),
                         choice("w16se", QString(), QStringLiteral("<w:t>newest</w:t>")) + choice("wps", QString(), drawn("wps"))
                                 + choice("wpg", QString(), QStringLiteral("<w:t>group</w:t>")) + hello)
            << QStringList{"P T(Cat:) DRAW T(end)"} << QStringList();
    // The second prefix, d, stands for the draft namespace, which is not read, so the whole choice
    // is refused.
    QTest::newRow("a choice needing a draft namespace beside the shape one takes the fallback")
            << alternate(declare("d", draft), QString(), choice("wps d", QString(), drawn("wps")) + hello)
            << QStringList{"P T(Cat:) BR T(hello) BR T(end)"} << QStringList();
    // No choice is taken and there is no fallback, so one warning lists each choice's Requires
    // value in order, joined as "wps", "w16se wps".
    QTest::newRow("no choice read and no fallback names what each choice requires")
            << alternate(declare("wps", draft), QString(),
                         choice("wps", QString(), drawn("wps")) + choice("w16se wps", QString(), drawn("wps")))
            << QStringList{"P T(Cat:) T(end)"} << QStringList{unread.arg("wps\", \"w16se wps")};
}

void TestWordRuns::alternateContent()
{
    QFETCH(QString, run);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    DocxBuilder docx;
    // Adds the newer chart with its PNG picture as rIdBox and rIdBoxPicture; the carried picture
    // must come out as chart1.png.
    WordGraphics::addNewerChart(docx, "rIdBox", "rIdBoxPicture", 1, WordGraphics::preview("PNG"));
    // The gone picture's relationship points at media/gone.png, which the package does not hold.
    docx.addRelationship("rIdGone", "image", "media/gone.png");
    // Every row's run sits between "Cat:" and "end" in a main part from WordGraphics::document.
    docx.setPart("word/document.xml", WordGraphics::document(p(r(t("Cat:")) + run + r(t("end")))));
    const Reading reading = read(docx, dir);
    QVERIFY(reading.opened);
    // The section's end, as Word writes it, is a block of its own.
    QCOMPARE(WordBlockText::describe(reading.blocks), expected + QStringList{QString()});
    QCOMPARE(reading.warnings, warnings);
    // Any carried picture in the paragraph must be the chart's stored picture.
    for (const ParagraphItem& item : reading.blocks.first()) {
        if (item.type == ParagraphItemType::Image)
            QCOMPARE(item.image_path, dir.filePath("inputword/word/media/chart1.png"));
    }
}

void TestWordRuns::chartsAndDiagrams_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");

    // A chart is not carried: its paragraph keeps only an empty text item, and the warning quotes
    // the chart's typed title.
    QTest::newRow("chart with a typed title")
            << p(WordGraphics::chartRun("rIdTyped", "Chart 1")) << QStringList{"P T()"}
            << QStringList{QString::fromUtf8("The chart \"Chart 1\" in paragraph 1 is left out of the book: charts are not "
                                             "carried. Its title: \"売上の推移\".")};
    // The second paragraph's chart is told with paragraph 2 and with a title that comes from a
    // cell.
    QTest::newRow("chart titled from a cell, after a paragraph")
            << p(r(t("intro"))) + p(WordGraphics::chartRun("rIdCell", QString::fromUtf8("グラフ 2")))
            << QStringList{"P T(intro)", "P T()"}
            << QStringList{QString::fromUtf8("The chart \"グラフ 2\" in paragraph 2 is left out of the book: charts are not "
                                             "carried. Its title: \"2020年度\".")};
    // With no title, the warning ends after "charts are not carried.".
    QTest::newRow("chart whose title was deleted")
            << p(WordGraphics::chartRun("rIdUntitled", "Chart 3")) << QStringList{"P T()"}
            << QStringList{"The chart \"Chart 3\" in paragraph 1 is left out of the book: charts are not carried."};
    // A chart's description stays in brackets where the chart was, besides being told.
    QTest::newRow("chart's description stays in its place")
            << p(r(t(QString::fromUtf8("前"))) + WordGraphics::chartRun("rIdTyped", "Chart 1", QString::fromUtf8("売上のグラフ"))
                 + r(t(QString::fromUtf8("後"))))
            << QStringList{QString::fromUtf8("P T(前) T([売上のグラフ]) T(後)")}
            << QStringList{QString::fromUtf8("The chart \"Chart 1\" in paragraph 1 is left out of the book: charts are not "
                                             "carried. Its title: \"売上の推移\".")};
    // The diagram's words are joined with " / " in the warning.
    QTest::newRow("SmartArt diagram names its words")
            << p(WordGraphics::diagramRun("rIdList", "Diagram 1")) << QStringList{"P T()"}
            << QStringList{"The SmartArt diagram \"Diagram 1\" in paragraph 1 is left out of the book: SmartArt is not "
                           "carried. Its text: \"top / middle / bottom\"."};
    QStringList many;
    for (int i = 1; i <= 20; ++i)
        many << QStringLiteral("step %1").arg(i);
    // The joined words run past 80 characters, so the first 79 are kept and an ellipsis is added,
    // giving 80 in all.
    QTest::newRow("SmartArt diagram of many words is cut short")
            << p(WordGraphics::diagramRun("rIdLong", "Diagram 2")) << QStringList{"P T()"}
            << QStringList{"The SmartArt diagram \"Diagram 2\" in paragraph 1 is left out of the book: SmartArt is not "
                           "carried. Its text: \""
                           + many.join(" / ").left(79) + QString::fromUtf8("…\".")};
    // At most 80 characters of them.
    QTest::newRow("SmartArt diagram of 80 characters is whole")
            << p(WordGraphics::diagramRun("rIdEighty", "Diagram 3")) << QStringList{"P T()"}
            << QStringList{"The SmartArt diagram \"Diagram 3\" in paragraph 1 is left out of the book: SmartArt is not "
                           "carried. Its text: \"" + QString(40, QLatin1Char('x')) + " / " + QString(37, QLatin1Char('y'))
                           + "\"."};
    // 41 + 3 + 37 = 81 characters, one too many: the first 79 keep 41 x, " / " and 35 y, followed
    // by the ellipsis.
    QTest::newRow("SmartArt diagram of 81 characters is cut short")
            << p(WordGraphics::diagramRun("rIdEightyOne", "Diagram 4")) << QStringList{"P T()"}
            << QStringList{"The SmartArt diagram \"Diagram 4\" in paragraph 1 is left out of the book: SmartArt is not "
                           "carried. Its text: \"" + QString(41, QLatin1Char('x')) + " / " + QString(35, QLatin1Char('y'))
                           + QString::fromUtf8("…\".")};
    // In a drawn group the shape keeps the group drawn, while the chart inside it is told by its
    // own name, "Chart 5".
    QTest::newRow("chart in a group is told, the group drawn")
            << p(QStringLiteral(
                   "<w:r><mc:AlternateContent><mc:Choice Requires=\"wpg\"><w:drawing><wp:anchor><wp:extent cx=\"1828800\" "
                   "cy=\"914400\"/><wp:docPr id=\"4\" name=\"Group 4\"/><a:graphic><a:graphicData "
                   "uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\"><wpg:wgp><wpg:cNvGrpSpPr/>"
                   "<wpg:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" cy=\"914400\"/>"
                   "<a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1828800\" cy=\"914400\"/></a:xfrm></wpg:grpSpPr>"
                   "<wps:wsp><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/>"
                   "</a:xfrm><a:prstGeom prst=\"rect\"/></wps:spPr><wps:bodyPr/></wps:wsp>"
                   "<wpg:graphicFrame><wpg:cNvPr id=\"5\" name=\"Chart 5\"/><wpg:cNvFrPr/><wpg:xfrm><a:off x=\"914400\" "
                   "y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/></wpg:xfrm><a:graphic><a:graphicData "
                   "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart "
                   "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rIdUntitled\"/></a:graphicData>"
                   "</a:graphic></wpg:graphicFrame></wpg:wgp></a:graphicData></a:graphic></wp:anchor></w:drawing></mc:Choice>"
                   "<mc:Fallback><w:pict/></mc:Fallback></mc:AlternateContent></w:r>"))
            << QStringList{"P DRAW T()"}
            << QStringList{"The chart \"Chart 5\" in paragraph 1 is left out of the book: charts are not carried."};
    // The footnote holding chart 6 is told as "in a footnote" rather than with a paragraph number.
    QTest::newRow("chart in a footnote names the note")
            << p(r(t("text")) + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>") << QStringList{"P T(text) FN(foot,1 #1)"}
            << QStringList{QString::fromUtf8("The chart \"Chart 6\" in a footnote is left out of the book: charts are not "
                                             "carried. Its title: \"売上の推移\".")};
    QTest::newRow("chart in an endnote names the note")
            << p(r(t("text")) + "<w:r><w:endnoteReference w:id=\"1\"/></w:r>") << QStringList{"P T(text) FN(end,1 #1)"}
            << QStringList{QString::fromUtf8("The chart \"Chart 7\" in an endnote is left out of the book: charts are not "
                                             "carried. Its title: \"2020年度\".")};
}

void TestWordRuns::chartsAndDiagrams()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    QTemporaryDir dir;
    DocxBuilder docx;
    // Chart numbers 1 to 3 go with the three titles; the notes' charts below point at charts 1 and
    // 2, as their expected titles show.
    WordGraphics::addChart(docx, "rIdTyped", 1, WordGraphics::typedTitle(QString::fromUtf8("売上の推移")));
    WordGraphics::addChart(docx, "rIdCell", 2, WordGraphics::cellTitle(QString::fromUtf8("2020年度")));
    WordGraphics::addChart(docx, "rIdUntitled", 3, QString());
    // Diagrams 1 to 4 are the ones the SmartArt rows name; rIdEighty and rIdEightyOne differ by
    // one x, which puts them on either side of the 80-character cut.
    WordGraphics::addDiagram(docx, "rIdList", 1, {"top", "middle", "bottom"});
    QStringList many;
    for (int i = 1; i <= 20; ++i)
        many << QStringLiteral("step %1").arg(i);
    WordGraphics::addDiagram(docx, "rIdLong", 2, many);
    WordGraphics::addDiagram(docx, "rIdEighty", 3, {QString(40, QLatin1Char('x')), QString(37, QLatin1Char('y'))});
    WordGraphics::addDiagram(docx, "rIdEightyOne", 4, {QString(41, QLatin1Char('x')), QString(37, QLatin1Char('y'))});
    // A note holding the first chart, related from the notes part.
    docx.setPart("word/footnotes.xml", DocxBuilder::part("w:footnotes",
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:id=\"1\"><w:p>" + WordGraphics::chartRun("rIdNoteChart", "Chart 6") + "</w:p></w:footnote>"));
    // The fifth argument makes the footnotes part the source of the relationship, so the note's
    // chart id resolves from there.
    docx.addRelationship("rIdNoteChart", "chart", "charts/chart1.xml", false, "word/footnotes.xml");
    docx.setPart("word/endnotes.xml", DocxBuilder::part("w:endnotes",
        "<w:endnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:endnote>"
        "<w:endnote w:id=\"1\"><w:p>" + WordGraphics::chartRun("rIdEndChart", "Chart 7") + "</w:p></w:endnote>"));
    docx.addRelationship("rIdEndChart", "chart", "charts/chart2.xml", false, "word/endnotes.xml");
    docx.setBody(body);
    const Reading reading = read(docx, dir);
    QVERIFY(reading.opened);
    QCOMPARE(WordBlockText::describe(reading.blocks), expected);
    // The notes' charts are told whether or not the body refers to the notes.
    QStringList told = reading.warnings;
    for (const QString& note : {QStringLiteral("in a footnote"), QStringLiteral("in an endnote")}) {
        if (!warnings.join(QString()).contains(note))
            told.erase(std::remove_if(told.begin(), told.end(), [&](const QString& line) { return line.contains(note); }),
                       told.end());
    }
    QCOMPARE(told, warnings);
}

void TestWordRuns::tocDepth_data()
{
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<int>("depth");
    // The outline range 1 to 3 gives a depth of 3.
    QTest::newRow("range 1-3") << "TOC \\o \"1-3\" \\h \\z \\u" << 3;
    // An open range such as "2-" gives 0.
    QTest::newRow("open range") << "TOC \\o \"2-\" \\h" << 0;
    // With no outline switch, or with a lower-case keyword that is not taken as TOC, the depth
    // stays 999.
    QTest::newRow("no outline switch") << "TOC \\h \\z" << 999;
    QTest::newRow("lower case is no TOC") << "toc \\o \"1-2\" \\h" << 999;
}

void TestWordRuns::tocDepth()
{
    QFETCH(QString, instruction);
    QFETCH(int, depth);
    // The TOC instruction sits in a complete field whose result is the word "contents".
    const Reading reading = read(p(field(instruction, r(t("contents")))));
    QCOMPARE(reading.toc_depth, depth);
}

void TestWordRuns::linkFieldsWithoutAddress_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("warnings");

    // read() gets a "before" paragraph first, so the link without an address stands in paragraph
    // 2.
    const QStringList told{"A link in paragraph 2 has no address: its words are kept, without the link."};
    QTest::newRow("HYPERLINK alone keeps its words")
            << p(field(" HYPERLINK ", r(t("words")))) << QStringList{"P T(words)"} << told;
    QTest::newRow("HYPERLINK with an empty address keeps its words")
            << p(field(" HYPERLINK \"\" ", r(t("words")))) << QStringList{"P T(words)"} << told;
    QTest::newRow("HYPERLINK with only a tip keeps its words")
            << p(field(" HYPERLINK \\o \"tip\" ", r(t("words")))) << QStringList{"P T(words)"} << told;
    QTest::newRow("HYPERLINK with a location switch naming nothing keeps its words")
            << p(field(" HYPERLINK \\l ", r(t("words")))) << QStringList{"P T(words)"} << told;
    QTest::newRow("HYPERLINK with only a place in the document links there")
            << p(field(" HYPERLINK \\l \"sec\" ", r(t("words")))) << QStringList{"P BLS(#1) T(words) BLE(#1)"}
            << QStringList();
    // The address comes in the next instruction run, and once the runs are joined the link has it,
    // so nothing is told.
    QTest::newRow("HYPERLINK whose address follows in the next instruction run links to it")
            << p(fld("begin") + instr(" HYPERLINK ") + instr("\"page.html\" ") + fld("separate") + r(t("words")) + fld("end"))
            << QStringList{"P HS(page.html) T(words) HE(page.html)"} << QStringList();
    // The field spans two paragraphs, yet the missing address is told only once.
    QTest::newRow("HYPERLINK alone over two paragraphs is told once")
            << p(fld("begin") + instr(" HYPERLINK ") + fld("separate") + r(t("a"))) + p(r(t("b")) + fld("end"))
            << QStringList{"P T(a)", "P T(b)"} << told;
}

// A link field that names no address keeps its words, as Word shows them,
// and is told as what it is.
void TestWordRuns::linkFieldsWithoutAddress()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, warnings);
    const Reading reading = read(p(r(t("before"))) + body);
    QVERIFY(reading.opened);
    QCOMPARE(WordBlockText::describe(reading.blocks), QStringList{"P T(before)"} + expected);
    QCOMPARE(reading.warnings, warnings);
}

void TestWordRuns::fieldLinkAcrossParagraphs()
{
    const QString url = QStringLiteral("http://example.com/");
    // Three paragraphs inside one field link: the third holds a hyperlink element, whose text
    // joins the field's link; the field ends after "d".
    const Reading reading = read(p("<w:pPr/>" + fld("begin") + instr("HYPERLINK \"" + url + "\"") + fld("separate") + r(t("a")))
                                 + p("<w:pPr/>" + r(t("b")))
                                 + p("<w:pPr/><w:hyperlink w:anchor=\"x\">" + r(t("c")) + "</w:hyperlink>" + r(t("d")) + fld("end")));
    QCOMPARE(WordBlockText::describe(reading.blocks),
             (QStringList{"P HS(http://example.com/) T(a) HE(http://example.com/)",
                          "P HS(http://example.com/) T(b) HE(http://example.com/)",
                          "P HS(http://example.com/) T(c) T(d) HE(http://example.com/)"}));
    // A field link that spans paragraphs and holds a hyperlink element adds no warning.
    QVERIFY(reading.warnings.isEmpty());
}

void TestWordRuns::linkFieldWithoutEnd()
{
    // Every later paragraph is linked, as Word shows it, and the author is
    // told where the field began.
    const Reading reading = read(p(r(t("intro")))
                                 + p("<w:pPr/>" + r(t("See ")) + fld("begin") + instr("HYPERLINK \"http://example.com/\" ")
                                     + fld("separate") + r(t("the site")))
                                 + p(r(t("next"))));
    QCOMPARE(WordBlockText::describe(reading.blocks),
             (QStringList{"P T(intro)", "P T(See ) HS(http://example.com/) T(the site) HE(http://example.com/)",
                          "P HS(http://example.com/) T(next) HE(http://example.com/)"}));
    // The warning quotes the instruction and the text of the paragraph where the field began.
    QCOMPARE(reading.warnings,
             QStringList{"A link field has no end, so it links every paragraph after it: "
                         "HYPERLINK \"http://example.com/\" (begun in paragraph 2: \"See the site\")"});
}

void TestWordRuns::symbolFontsFromStyles_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("expected");
    const QString pua = QString::fromUtf8("\uF061\uF062");
    // The paragraph style "Greek" names Symbol, so private-use text in it maps to αβ.
    QTest::newRow("paragraph style in Symbol")
            << p("<w:pPr><w:pStyle w:val=\"Greek\"/></w:pPr>" + r(t(pua))) << QStringList{"P T(αβ)"};
    // A character style naming Symbol maps the run's text as well.
    QTest::newRow("character style in Symbol")
            << p("<w:r><w:rPr><w:rStyle w:val=\"GreekChar\"/></w:rPr>" + t(pua) + "</w:r>") << QStringList{"P T(αβ)"};
    // The run's own fonts take precedence over the paragraph style's Symbol, so the text stays
    // private-use.
    QTest::newRow("run font over a Symbol paragraph style")
            << p("<w:pPr><w:pStyle w:val=\"Greek\"/></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/></w:rPr>"
                 + t(pua) + "</w:r>")
            << QStringList{"P T(" + pua + ")"};
    // The document's default font is not Symbol, so the text stays as written.
    QTest::newRow("text in the document's own font")
            << p(r(t(pua))) << QStringList{"P T(" + pua + ")"};
}

void TestWordRuns::symbolFontsFromStyles()
{
    QFETCH(QString, body);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    DocxBuilder docx;
    // Sets the default run font, a Normal paragraph style, a "Greek" paragraph style based on it
    // and a "GreekChar" character style, both naming Symbol for ascii and hAnsi.
    docx.setPart("word/styles.xml", DocxBuilder::part("w:styles",
        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Century\" w:hAnsi=\"Century\"/></w:rPr></w:rPrDefault></w:docDefaults>"
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Greek\"><w:name w:val=\"Greek\"/><w:basedOn w:val=\"a\"/>"
        "  <w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"GreekChar\"><w:name w:val=\"Greek Char\"/>"
        "  <w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr></w:style>"));
    docx.setBody(body);
    const Reading reading = read(docx, dir);
    QVERIFY(reading.opened);
    QCOMPARE(WordBlockText::describe(reading.blocks), expected);
}

// A Symbol code the font has no standard character for stays private-use,
// which readers show as a blank: it is told with where it stands. So is a
// code of another symbol font, whose characters have no table here: told
// once a paragraph with its font.
void TestWordRuns::symbolsWithoutCharacter_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("warnings");
    // Fills %1 with the font and %2 with the code of a sym element placed in its own run.
    const QString sym = QStringLiteral("<w:r><w:sym w:font=\"%1\" w:char=\"%2\"/></w:r>");
    // Fills %1 with the code in upper-case hexadecimal, %2 with its low byte in decimal and %3
    // with the paragraph's number.
    const QString told = QStringLiteral("The Symbol font character %1 (code %2) in paragraph %3 has no standard "
                                        "character: the book keeps it as a private-use character, which readers show "
                                        "as a blank.");
    // F080 has low byte 128; it stands in the second paragraph, after the "before" one.
    QTest::newRow("symbol code the font lacks")
            << p(r(t("before"))) + p(sym.arg("Symbol", "F080")) << QStringList{told.arg("F080").arg(128).arg(2)};
    // "F0" under Symbol is read as F0F0, whose low byte 240 has no character.
    QTest::newRow("symbol code without the high byte")
            << p(sym.arg("Symbol", "F0")) << QStringList{told.arg("F0F0").arg(240).arg(1)};
    // In the same paragraph F0F0 is told once despite appearing twice, F0FF once, and the mapped
    // F061 not at all.
    QTest::newRow("text in the Symbol font, a code twice and another")
            << p("<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>"
                 + t(QString::fromUtf8("\uF0F0\uF061\uF0F0\uF0FF")) + "</w:r>")
            << QStringList{told.arg("F0F0").arg(240).arg(1), told.arg("F0FF").arg(255).arg(1)};
    // In a text box, told with the paragraph that holds it, once.
    QTest::newRow("symbol code in two paragraphs of a drawn text box")
            << p(r(t("before"))) + p(drawnBox(p(sym.arg("Symbol", "F0F0")) + p(sym.arg("Symbol", "F0F0"))))
            << QStringList{told.arg("F0F0").arg(240).arg(2)};
    // The code appears both in the box and beside it, and is still told once for the paragraph.
    QTest::newRow("symbol code in a drawn text box and beside it")
            << p(drawnBox(p(sym.arg("Symbol", "F0F0"))) + sym.arg("Symbol", "F0F0"))
            << QStringList{told.arg("F0F0").arg(240).arg(1)};
    // A VML box is told the same way, with the host paragraph's number.
    QTest::newRow("symbol code in a VML text box")
            << p(pict(vmlBox("shape", p(sym.arg("Symbol", "F0F0"))))) << QStringList{told.arg("F0F0").arg(240).arg(1)};
    // The box is in the third paragraph, so its Symbol text's F0FF is told with paragraph 3.
    QTest::newRow("symbol code in a drawn text box's Symbol text")
            << p(r(t("before"))) + p(r(t("after"))) + p(drawnBox(p("<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/>"
                                                                   "</w:rPr>" + t(QString::fromUtf8("\uF061\uF0FF")) + "</w:r>")))
            << QStringList{told.arg("F0FF").arg(255).arg(3)};
    // A code that maps to a character adds no warning.
    QTest::newRow("symbol code with a character") << p(sym.arg("Symbol", "F061")) << QStringList();
    // Fills %1 with the font name, %2 with the code in hexadecimal, %3 with its low byte and %4
    // with the paragraph's number.
    const QString other = QStringLiteral("The %1 font character %2 (code %3) in paragraph %4 is not turned into a "
                                         "standard character: the book keeps it as a private-use character, which "
                                         "readers show as a blank.");
    // F0FC under another symbol font is told with low byte 252.
    QTest::newRow("Wingdings check mark as Word writes it")
            << p(r(t("Done")) + sym.arg("Wingdings", "F0FC")) << QStringList{other.arg("Wingdings", "F0FC").arg(252).arg(1)};
    // A code is told once per paragraph: F0FC twice and F0A8 in paragraph 1 give two lines, and
    // F0FC again in paragraph 2 gives a third.
    QTest::newRow("Wingdings code twice and another in one paragraph, again in the next")
            << p(sym.arg("Wingdings", "F0FC") + sym.arg("Wingdings", "F0A8") + sym.arg("Wingdings", "F0FC"))
               + p(sym.arg("Wingdings", "F0FC"))
            << QStringList{other.arg("Wingdings", "F0FC").arg(252).arg(1), other.arg("Wingdings", "F0A8").arg(168).arg(1),
                           other.arg("Wingdings", "F0FC").arg(252).arg(2)};
    // Two other symbol fonts give F061 (97) and F072 (114), while the plain x and the Symbol α are
    // not told.
    QTest::newRow("Webdings and Marlett runs holding their codes, beside Symbol text")
            << p("<w:r><w:rPr><w:rFonts w:ascii=\"Webdings\" w:hAnsi=\"Webdings\"/></w:rPr>"
                 + t(QString::fromUtf8("\uF061")) + "</w:r><w:r><w:rPr><w:rFonts w:ascii=\"Marlett\" w:hAnsi=\"Marlett\"/>"
                 "<w:b/></w:rPr>" + t(QString::fromUtf8("\uF072x")) + "</w:r><w:r><w:rPr><w:rFonts w:ascii=\"Symbol\"/></w:rPr>"
                 + t(QString::fromUtf8("\uF061")) + "</w:r>")
            << QStringList{other.arg("Webdings", "F061").arg(97).arg(1), other.arg("Marlett", "F072").arg(114).arg(1)};
    QTest::newRow("Wingdings code in a drawn text box, told with the paragraph that holds it")
            << p(r(t("before"))) + p(drawnBox(p(sym.arg("Wingdings", "F0E0"))) + sym.arg("Wingdings", "F0E0"))
            << QStringList{other.arg("Wingdings", "F0E0").arg(224).arg(2)};
    // Outside the private range a character is what it is in any font.
    QTest::newRow("Wingdings code outside the symbol range") << p(sym.arg("Wingdings", "2714")) << QStringList();
}

// The Symbol font's private range, at each end and just past it: inside it
// a code becomes the font's character, or is told when the font has none;
// outside it text stays as written.
void TestWordRuns::symbolRangeBounds_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("told");
    // U+F01F lies below the mapped range and is kept without a warning.
    QTest::newRow("F01F, before the range, stays") << 0xF01F << QString(QChar(0xF01F)) << false;
    // U+F020 is the first code of the table and maps to a blank.
    QTest::newRow("F020, the range's first code, is a blank") << 0xF020 << QStringLiteral(" ") << false;
    // U+F0FE is the last character of the 0xF1 run, U+23AD.
    QTest::newRow("F0FE, the font's last character") << 0xF0FE << QString(QChar(0x23AD)) << false;
    // U+F0FF has no character, so it stays and is told.
    QTest::newRow("F0FF, the range's last code, has no character") << 0xF0FF << QString(QChar(0xF0FF)) << true;
    // U+F100 lies past the range and is kept without a warning.
    QTest::newRow("F100, past the range, stays") << 0xF100 << QString(QChar(0xF100)) << false;
}

void TestWordRuns::symbolRangeBounds()
{
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(bool, told);
    // Each code follows an "a" in a Symbol run, so the line shows whether the code changed while
    // the "a" stays as written.
    const Reading reading = read(p("<w:r><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr>"
                                   + t(QStringLiteral("a") + QChar(code)) + "</w:r>"));
    QVERIFY(reading.opened);
    QCOMPARE(WordBlockText::describe(reading.blocks), QStringList{"P T(a" + shown + ")"});
    QCOMPARE(reading.warnings.size(), told ? 1 : 0);
    // For U+F0FF the warning must begin with "F0FF" and the low byte 255.
    if (told)
        QVERIFY2(reading.warnings.first().startsWith(QStringLiteral("The Symbol font character %1 (code %2)")
                                                             .arg(QString::number(code, 16).toUpper())
                                                             .arg(code & 0xFF)),
                 qPrintable(reading.warnings.first()));
}

void TestWordRuns::symbolsWithoutCharacter()
{
    QFETCH(QString, body);
    QFETCH(QStringList, warnings);
    // Uses the body-only read(); only the warnings are compared, since the texts are covered by
    // the items rows.
    const Reading reading = read(body);
    QVERIFY(reading.opened);
    QCOMPARE(reading.warnings, warnings);
}

void TestWordRuns::splitInstruction_data()
{
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QStringList>("parts");
    // Leading and trailing blanks are dropped, and the parts are the keyword, the bookmark name
    // and the switch.
    QTest::newRow("plain") << " REF _Ref42 \\h " << QStringList{"REF", "_Ref42", "\\h"};
    // Quoted parts keep their quotes and their inner blanks.
    QTest::newRow("quoted part with blanks") << "HYPERLINK \"my file.pdf\" \\o \"a tip\""
                                             << QStringList{"HYPERLINK", "\"my file.pdf\"", "\\o", "\"a tip\""};
    // A run of blanks and a tab count as one separator.
    QTest::newRow("a run of blanks is one break") << "HYPERLINK  \"x\" \t\\l" << QStringList{"HYPERLINK", "\"x\"", "\\l"};
    // An unclosed quote takes the rest of the instruction as one part.
    QTest::newRow("unclosed quote runs to the end") << "HYPERLINK \"a b" << QStringList{"HYPERLINK", "\"a b"};
    // An escaped quote does not close the part, and the escape stays as written in it.
    QTest::newRow("escaped quote keeps the part open")
            << "HYPERLINK \"a\\\" b\" \\l \"x\"" << QStringList{"HYPERLINK", "\"a\\\" b\"", "\\l", "\"x\""};
    QTest::newRow("escaped backslash before the closing quote")
            << "HYPERLINK \"C:\\\\\" \\o \"a tip\"" << QStringList{"HYPERLINK", "\"C:\\\\\"", "\\o", "\"a tip\""};
}

void TestWordRuns::splitInstruction()
{
    QFETCH(QString, instruction);
    QFETCH(QStringList, parts);
    // The split parts must match exactly, quotes and escapes included.
    QCOMPARE(WordReaderCommon::splitInstruction(instruction), parts);
}

// Runs the tests with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestWordRuns)
#include "tst_wordruns.moc"
