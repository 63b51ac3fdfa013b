// The plain-text reader: block commands, headlines, blank lines, inline marks,
// the pages written from them and whole books made by tavu-cli.

#include <QtTest>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

#include "document/bookresource.h"
#include "document/paragraphitem.h"
#include "epub/epubmakerthread.h"
#include "job/documentitem.h"
#include "reader/textreader.h"
#include "testsupport.h"
#include "workeraccess.h"

#include <sys/stat.h>

using Document::ParagraphItemType;

namespace {

// A project of one manuscript row under the image handling named
// ("none", "fix" or "scroll"), making book.epub beside it; its path.
QString pictureProject(const QTemporaryDir& dir, const QString& manuscript, const QString& handling, bool advance)
{
    // Only the exact words "fix" and "scroll" select those handlings; any other string, a misspelt
    // one included, falls through to None.
    const int handling_value = handling == QLatin1String("fix")      ? int(Document::ImageHandlingType::Fix)
                               : handling == QLatin1String("scroll") ? int(Document::ImageHandlingType::Scroll)
                                                                     : int(Document::ImageHandlingType::None);
    // The project names a single contents row whose type follows the suffix: "chapter.md" is read
    // as Markdown and any other name, "chapter.txt" for one, as plain text. The advance flag goes
    // to making.format.text.advanceMode, so one helper serves both readers and both modes.
    const QJsonObject project{
        {QStringLiteral("info.title"), QStringLiteral("絵")},
        {QStringLiteral("info.creator1"), QStringLiteral("著者")},
        {QStringLiteral("info.publisher"), QStringLiteral("出版社")},
        {QStringLiteral("info.language"), QStringLiteral("ja")},
        {QStringLiteral("making.epubPath"), dir.filePath(QStringLiteral("book.epub"))},
        {QStringLiteral("making.format.text.advanceMode"), advance},
        {QStringLiteral("contents"),
         QJsonArray{QJsonObject{{QStringLiteral("path"), manuscript},
                                {QStringLiteral("type"), int(manuscript.endsWith(QLatin1String(".md"))
                                                                 ? Document::ContentType::Markdown
                                                                 : Document::ContentType::Text)},
                                {QStringLiteral("imageHandling"), handling_value}}}}};
    // The project file sits in the same temporary folder as the manuscript and the book it makes,
    // so removing the folder removes everything a row wrote.
    const QString path = dir.filePath(QStringLiteral("book.tavu"));
    QFile file(path);
    // Only a failed open or a write of no bytes yields the empty string; every caller checks for
    // it with QVERIFY before starting the command-line tool.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(project).toJson()) <= 0)
        return QString();
    return path;
}

// "all" switches on every mark-up switch but the blank-line rule and advance
// mode; other words switch one on, a leading "-" switches it off.
ReadingTextFormat formatFrom(const QString& switches)
{
    // Starts from the type's own defaults, so a switch no word names keeps whatever value
    // ReadingTextFormat gives it.
    ReadingTextFormat f;
    // Split on single spaces, dropping empty pieces: an empty switches string gives no words and
    // leaves the defaults untouched, and doubled spaces between words do no harm.
    const QStringList words = switches.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Each word is taken by value so its leading "-" can be cut off without changing the list
    // being looped over.
    for (QString word : words) {
        // For example "-align" gives on == false, and after the removal below the word is "align",
        // which then clears paragraph_align.
        const bool on = !word.startsWith(QLatin1Char('-'));
        if (!on)
            word.remove(0, 1);
        // Words apply from left to right, so "all -headline -firstline" first sets every mark-up
        // switch and then clears two of them; written the other way round, "all" would switch them
        // back on.
        if (word == QLatin1String("all")) {
            f.first_line_headline = f.headline = f.paragraph_align = f.paragraph_indent = on;
            f.border = f.page_break = f.horizontal_rule = f.ruby = f.ruby_paren = f.tcy = on;
            f.bold = f.italic = f.em_mark = f.em_mark2 = f.em_mark_comma = f.image = on;
        }
        else if (word == QLatin1String("firstline")) f.first_line_headline = on;
        else if (word == QLatin1String("headline")) f.headline = on;
        else if (word == QLatin1String("align")) f.paragraph_align = on;
        else if (word == QLatin1String("indent")) f.paragraph_indent = on;
        else if (word == QLatin1String("border")) f.border = on;
        else if (word == QLatin1String("pagebreak")) f.page_break = on;
        else if (word == QLatin1String("rule")) f.horizontal_rule = on;
        else if (word == QLatin1String("ruby")) f.ruby = on;
        else if (word == QLatin1String("paren")) f.ruby_paren = on;
        else if (word == QLatin1String("tcy")) f.tcy = on;
        else if (word == QLatin1String("bold")) f.bold = on;
        else if (word == QLatin1String("italic")) f.italic = on;
        else if (word == QLatin1String("em")) f.em_mark = on;
        else if (word == QLatin1String("em2")) f.em_mark2 = on;
        else if (word == QLatin1String("comma")) f.em_mark_comma = on;
        else if (word == QLatin1String("image")) f.image = on;
        else if (word == QLatin1String("blank")) f.erase_consecutive_blank_line = on;
        else if (word == QLatin1String("advance")) f.advance_mode = on;
        else qFatal("unknown switch %s", qPrintable(word));
    }
    return f;
}

// Reports the sides whose border style is set to Single, always in the order T, B, L, R whatever
// order the command gave; an unset or differently styled side is left out. The result is empty
// when no side qualifies, so describe() can leave the border part out entirely.
QString describeBorders(const ParagraphProperty& p)
{
    QStringList sides;
    const auto single = [](const BorderProperty& b) {
        return b.border_style.is_set && b.border_style.value == Document::BorderStyleType::Single;
    };
    if (single(p.border_top)) sides << QStringLiteral("T");
    if (single(p.border_bottom)) sides << QStringLiteral("B");
    if (single(p.border_left)) sides << QStringLiteral("L");
    if (single(p.border_right)) sides << QStringLiteral("R");
    // For a property with top and left borders this returns "border T,L".
    return sides.isEmpty() ? QString() : QStringLiteral("border ") + sides.join(QLatin1Char(','));
}

// One item as a short readable token.
QString describe(const ParagraphItem& item)
{
    // Property items and text items both carry their settings in this same property member, so
    // each case below reads what concerns it.
    const ParagraphProperty& p = item.property;
    switch (item.type) {
    // Renders as "P(...)" with its parts in a fixed order: outline level, gothic, font size,
    // page-break-before, alignment, indent, borders. A level-1 heading gives "P(h1 gothic 140%
    // pbb)"; a property with nothing set gives "P()", which the border block without sides
    // expects.
    case ParagraphItemType::Property: {
        QStringList parts;
        if (p.outline_level_set)
            parts << QStringLiteral("h%1").arg(p.outline_level);
        if (p.gothic.is_set && p.gothic.value)
            parts << QStringLiteral("gothic");
        if (p.font_size_percent_set)
            parts << QStringLiteral("%1%").arg(p.font_size_percent);
        if (p.page_break_before.is_set && p.page_break_before.value)
            parts << QStringLiteral("pbb");
        // Only Right, Center and Left are named; any other alignment value adds nothing, so a
        // plain paragraph's property does not grow an alignment token.
        switch (p.alignment) {
        case Document::AlignmentType::Right: parts << QStringLiteral("right"); break;
        case Document::AlignmentType::Center: parts << QStringLiteral("center"); break;
        case Document::AlignmentType::Left: parts << QStringLiteral("left"); break;
        default: break;
        }
        // The two indent values are printed as stored; the rows show that "!I2,1" is stored as 200
        // and 100.
        if (p.indent.is_set)
            parts << QStringLiteral("indent %1/%2").arg(p.indent.left).arg(p.indent.right);
        const QString borders = describeBorders(p);
        if (!borders.isEmpty())
            parts << borders;
        return QStringLiteral("P(%1)").arg(parts.join(QLatin1Char(' ')));
    }
    // Text renders as the quoted text, then the ruby reading in braces, then flags in a fixed
    // order: tcy, bold, italic, underline, emphasis. Link labels therefore read "\"サイト\"[u]"
    // because the reader underlines them.
    case ParagraphItemType::Text: {
        QString s = QStringLiteral("\"%1\"").arg(item.text);
        if (!item.ruby.isEmpty())
            s += QStringLiteral("{%1}").arg(item.ruby);
        if (p.tcy.is_set && p.tcy.value) s += QStringLiteral("[tcy]");
        if (p.bold.is_set && p.bold.value) s += QStringLiteral("[b]");
        if (p.italic.is_set && p.italic.value) s += QStringLiteral("[i]");
        if (p.underline.is_set && p.underline.value) s += QStringLiteral("[u]");
        // Only the Dot and Comma marks are named, and Comma is written "[sesame]", the word the
        // expected rows use.
        if (p.emphasis_mark == Document::EmphasisMarkType::Dot) s += QStringLiteral("[dot]");
        if (p.emphasis_mark == Document::EmphasisMarkType::Comma) s += QStringLiteral("[sesame]");
        return s;
    }
    // Path and alternative text are joined by "|", so an expectation states both in one token.
    case ParagraphItemType::Image:
        return QStringLiteral("img(%1|%2)").arg(item.image_path, item.image_property.alt_text);
    case ParagraphItemType::Multimedia:
        return QStringLiteral("media(%1|%2)").arg(item.media_path, item.media_title);
    case ParagraphItemType::HyperLinkStart:
        return QStringLiteral("link(%1)").arg(item.link_url);
    case ParagraphItemType::HyperLinkEnd:
        // An end-of-link item shows its address only when it carries one; the advance-mode rows
        // expect the address on the closing item as well.
        return item.link_url.isEmpty() ? QStringLiteral("/link") : QStringLiteral("/link(%1)").arg(item.link_url);
    case ParagraphItemType::PageBreak:
        return QStringLiteral("PB");
    case ParagraphItemType::HorizontalRule:
        return QStringLiteral("HR");
    // Any other item kind shows as "?" plus its numeric type, so an unexpected kind shows up in a
    // failed comparison instead of vanishing from it.
    default:
        return QStringLiteral("?%1").arg(int(item.type));
    }
}

// Succeeds only when every byte was written; an empty array writes zero of zero bytes and counts
// as success, which the empty-file test depends on.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, just as an empty file does; the comparisons
// that follow then fail on the missing text.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Every readParagraph call of a whole document: paragraphs joined with " / ",
// a call that yielded nothing shown as "-".
QString readDocument(const QString& path, const ReadingTextFormat& format, int* calls = nullptr)
{
    // The second argument of setContent is always an empty string in these tests.
    TextReader reader(format);
    // A manuscript that cannot be opened yields this fixed marker instead of paragraphs, so a data
    // row can expect it as its result.
    if (!reader.setContent(path, QString()))
        return QStringLiteral("<not opened>");
    QStringList paragraphs;
    // Caps the loop at 9,999 calls, so a reader whose atEnd never turns true ends the test with a
    // wrong string instead of hanging it.
    int guard = 0;
    while (!reader.atEnd() && ++guard < 10000) {
        QList<ParagraphItem> list;
        // One call per loop pass; a call may consume command lines or dropped blank lines and add
        // no item, which is why such calls are recorded at all.
        reader.readParagraph(list);
        QStringList tokens;
        for (const ParagraphItem& item : qAsConst(list))
            tokens << describe(item);
        // An empty call shows as "-", which lets the rows count swallowed lines: with the
        // blank-line rule, "A\n\nB" reads as "\"A\" / - / \"B\"", the middle call having dropped
        // the blank line.
        paragraphs << (tokens.isEmpty() ? QStringLiteral("-") : tokens.join(QLatin1Char(' ')));
    }
    // The optional count equals the number of readParagraph calls made, empty ones included.
    if (calls)
        *calls = paragraphs.size();
    return paragraphs.join(QStringLiteral(" / "));
}

// Cuts a written page down to what lies between the main div's opening line and the last closing
// div before </body>. lastIndexOf keeps any inner divs in the result, and both markers expect CRLF
// line ends, as the page writer uses.
QString bodyOf(const QByteArray& page)
{
    const QString text = QString::fromUtf8(page);
    const QString open = QStringLiteral("<div class=\"main\">\r\n");
    const int start = text.indexOf(open);
    const int end = text.lastIndexOf(QStringLiteral("</div>\r\n</body>"));
    // When either marker is missing the whole page is returned behind "<no body>", so a failed
    // QCOMPARE prints what was actually written.
    if (start < 0 || end < start)
        return QStringLiteral("<no body>") + text;
    // The body starts just past the opening marker and runs up to the closing div; for "<div
    // class=\"main\">\r\n<p>a</p>\r\n</div>\r\n</body>" it is "<p>a</p>\r\n".
    return text.mid(start + open.size(), end - start - open.size());
}

// Writes a small solid-coloured 16 by 12 PNG, first creating any parent folders such as "images/"
// or "sub dir/". It returns false when either the folder or the file cannot be made.
bool makeImage(const QString& path)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG");
}

// What a reader meets in a book, page after page in spine order: its words,
// and each picture as its alternative text in brackets, whether it stands
// among the words or on a page of its own.
QString bookWords(const QHash<QString, QByteArray>& entries)
{
    // The package document lists each page once in its manifest; the pattern expects href to come
    // before id inside an <item> tag and maps each id to its href.
    const QString package = QString::fromUtf8(entries.value(QStringLiteral("item/standard.opf")));
    static const QRegularExpression manifest_item(QStringLiteral("<item [^>]*href=\"([^\"]+)\"[^>]*id=\"([^\"]+)\""));
    QHash<QString, QString> hrefs;
    for (auto it = manifest_item.globalMatch(package); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        hrefs.insert(m.captured(2), m.captured(1));
    }
    // globalMatch yields the itemrefs in document order, which is the spine order the reader pages
    // through.
    static const QRegularExpression itemref(QStringLiteral("<itemref [^>]*idref=\"([^\"]+)\""));
    // Matches either an <img> with alt text or a <title> element; each match becomes the bracketed
    // words. Since the head is removed first, only a <title> in the body counts, never the page's
    // own title.
    static const QRegularExpression picture(QStringLiteral("<img [^>]*alt=\"([^\"]*)\"[^>]*>|<title>([^<]*)</title>"));
    static const QRegularExpression head(QStringLiteral("(?s)<head>.*</head>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString words;
    for (auto it = itemref.globalMatch(package); it.hasNext();) {
        QString page = QString::fromUtf8(entries.value(QStringLiteral("item/") + hrefs.value(it.next().captured(1))));
        // The order matters: remove the head, turn pictures into " [alt] " (one of the two
        // captures is always empty), then strip every remaining tag. Reversed, the tag pass would
        // delete the <img> before its alt text could be read.
        page.remove(head).replace(picture, QStringLiteral(" [\\1\\2] ")).remove(tag);
        words += QLatin1Char(' ') + page;
    }
    // simplified() folds every run of whitespace, line breaks included, into one space, which is
    // why the expected word strings are single-space-joined, such as "BEFORE [P] AFTERSPACE".
    return words.simplified();
}

}

// QtTest runs the slots in declaration order, feeding each test function the rows of its _data
// partner. Every manuscript lands in a fresh numbered folder under m_dir, shared by all rows.
class TestTextReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void isSupport_data();
    void isSupport();
    void blockCommands_data();
    void blockCommands();
    void inlineMarks_data();
    void inlineMarks();
    void advanceMode_data();
    void advanceMode();
    void emptyFile();
    void missingFile();
    void encodings_data();
    void encodings();
    void pages_data();
    void pages();
    void books_data();
    void books();
    void uncarriedPicturesShowTheirWords_data();
    void uncarriedPicturesShowTheirWords();
    void missingPicturesRefuseTheBook_data();
    void missingPicturesRefuseTheBook();
    void linksKeepTheirEscapes_data();
    void linksKeepTheirEscapes();
    void pictureLinesKeepEveryWord_data();
    void pictureLinesKeepEveryWord();

private:
    // Created with the test object and removed when it is destroyed, so every manuscript of the
    // run lives until the end.
    QTemporaryDir m_dir;
    // Incremented before use, so the first manuscript's folder is "doc1".
    int m_fileCounter = 0;
    QString writeManuscript(const QByteArray& bytes);
};

// Runs once before any test; a failing QVERIFY here stops the whole run rather than letting each
// test fail later on a bad folder.
void TestTextReader::initTestCase()
{
    Document::registerMetaTypes();
    QVERIFY(m_dir.isValid());
}

QString TestTextReader::writeManuscript(const QByteArray& bytes)
{
    // Each manuscript gets its own folder, so relative picture paths and the "$D" placeholder
    // resolve to that folder alone. The file name is always manuscript.txt, the name the encoding
    // reports are expected to end with.
    const QString folder = m_dir.filePath(QStringLiteral("doc%1").arg(++m_fileCounter));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/manuscript.txt");
    // An empty return means the bytes could not all be written; callers check for it before
    // reading.
    return writeBytes(path, bytes) ? path : QString();
}

// The rows show that the judgement takes only the last suffix, in any letter case, and looks at
// the file name rather than at the folders above it.
void TestTextReader::isSupport_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");
    QTest::newRow("lower-case suffix") << "notes.txt" << true;
    QTest::newRow("upper-case suffix") << "/a/Notes.TXT" << true;
    QTest::newRow("longer suffix") << "notes.text" << false;
    QTest::newRow("no dot") << "txt" << false;
    QTest::newRow("only the last suffix counts") << "notes.txt.md" << false;
    QTest::newRow("txt folder, other file") << "/work.txt/notes.md" << false;
}

void TestTextReader::isSupport()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    // isSupport is called without a reader, so it depends on the path alone.
    QCOMPARE(TextReader::isSupport(path), expected);
}

// Lines of a manuscript to the items of every readParagraph call.
void TestTextReader::blockCommands_data()
{
    // switches is a formatFrom string, manuscript the raw file bytes, and expected the
    // readDocument result joined with " / ".
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QByteArray>("manuscript");
    QTest::addColumn<QString>("expected");

    // The property of a level-1 heading: gothic, 140 percent, with a page break before it.
    const QString h1 = QStringLiteral("P(h1 gothic 140% pbb)");

    QTest::newRow("headline with #") << "headline" << QByteArray("# 見出し") << h1 + " \"見出し\"";
    // Full-width "＃" marks and an ideographic space count like their ASCII forms; two marks give
    // level 2 at 120 percent.
    QTest::newRow("level-2 headline in full-width form") << "headline" << QByteArray("＃＃　見出し")
                                                         << "P(h2 gothic 120%) \"見出し\"";
    // Sizes by level, from these rows: 1 is 140 percent with a page break before, 2 is 120, 3 is
    // 110, and 4 through 9 carry no size.
    QTest::newRow("level 3 is 110 %") << "headline" << QByteArray("### c") << "P(h3 gothic 110%) \"c\"";
    QTest::newRow("level 4 has no size") << "headline" << QByteArray("#### d") << "P(h4 gothic) \"d\"";
    QTest::newRow("nine marks are a heading") << "headline" << QByteArray("######### e") << "P(h9 gothic) \"e\"";
    // Nine marks are the most a heading takes; with ten, the whole line is text.
    QTest::newRow("ten marks are text") << "headline" << QByteArray("########## e") << "\"########## e\"";
    QTest::newRow("mark without space is text") << "headline" << QByteArray("#Title") << "\"#Title\"";
    QTest::newRow("mark and space alone is text") << "headline" << QByteArray("# ") << "\"# \"";
    // firstline is switched off too, because "all" includes it and would otherwise make the one
    // line a heading anyway.
    QTest::newRow("headline switch off") << "all -headline -firstline" << QByteArray("# T") << "\"# T\"";
    // A leading ideographic space is trimmed before the heading mark is looked for.
    QTest::newRow("indented headline is trimmed") << "headline" << QByteArray("　# T") << h1 + " \"T\"";
    QTest::newRow("first line becomes a heading") << "firstline" << QByteArray("題名\n本文")
                                                  << h1 + " \"題名\" / \"本文\"";
    // A first line made a heading keeps the whole line as its text, heading marks included.
    QTest::newRow("first-line heading keeps its marks as text") << "firstline" << QByteArray("# 題名")
                                                                << h1 + " \"# 題名\"";
    // The UTF-8 byte-order mark is stripped before the first line is judged, so the mark still
    // opens a heading.
    QTest::newRow("leading byte-order mark is no text") << "headline" << QByteArray("\xEF\xBB\xBF# 題")
                                                        << h1 + " \"題\"";

    // A prefix is an upper-case letter after "!" and must be followed by a space; lower case or no
    // space leaves the line as text.
    QTest::newRow("centre prefix") << "align" << QByteArray("!C text") << "P(center) \"text\"";
    QTest::newRow("lower-case prefix is text") << "align" << QByteArray("!c text") << "\"!c text\"";
    QTest::newRow("right prefix") << "align" << QByteArray("!R r") << "P(right) \"r\"";
    // B aligns right and T aligns left, just like R and L.
    QTest::newRow("bottom prefix aligns right") << "align" << QByteArray("!B b") << "P(right) \"b\"";
    QTest::newRow("left prefix") << "align" << QByteArray("!L l") << "P(left) \"l\"";
    QTest::newRow("top prefix aligns left") << "align" << QByteArray("!T t") << "P(left) \"t\"";
    QTest::newRow("full-width prefix with ideographic spaces") << "align" << QByteArray("　！Ｃ　中")
                                                               << "P(center) \"中\"";
    QTest::newRow("full-width right prefix") << "align" << QByteArray("！Ｒ　右") << "P(right) \"右\"";
    QTest::newRow("full-width bottom prefix") << "align" << QByteArray("！Ｂ　下") << "P(right) \"下\"";
    QTest::newRow("full-width left prefix") << "align" << QByteArray("！Ｌ　左") << "P(left) \"左\"";
    QTest::newRow("full-width top prefix") << "align" << QByteArray("！Ｔ　上") << "P(left) \"上\"";
    QTest::newRow("prefix needs a space") << "align" << QByteArray("!Cx") << "\"!Cx\"";
    // Only one space after the prefix is consumed: "!R  two spaces" keeps " two spaces" with its
    // leading space.
    QTest::newRow("prefix keeps the rest of the line") << "align" << QByteArray("!R  two spaces")
                                                       << "P(right) \" two spaces\"";
    // A heading mark followed by a prefix gives a centred heading, but a prefix followed by a mark
    // leaves the mark as text: the heading is looked for first and the prefix only afterwards.
    QTest::newRow("heading then prefix: centred heading") << "headline align" << QByteArray("# !C Title")
                                                          << "P(h1 gothic 140% pbb center) \"Title\"";
    QTest::newRow("prefix then heading mark: centred text") << "headline align" << QByteArray("!C # Title")
                                                            << "P(center) \"# Title\"";
    // The first line "x" turns into a heading because "all" includes firstline, while "!C y" stays
    // text since only align is off.
    QTest::newRow("align switch off") << "all -align" << QByteArray("x\n!C y") << h1 + " \"x\" / \"!C y\"";

    // The indent holds for every following line until a bare "!I" ends it, skipping heading lines.
    // The command lines yield no call of their own: six lines give four calls.
    QTest::newRow("indent holds until it is ended, headings excluded")
        << "headline indent" << QByteArray("!I2,1\na\n# h\nb\n!I\nc")
        << "P(indent 200/100) \"a\" / " + h1 + " \"h\" / P(indent 200/100) \"b\" / \"c\"";
    QTest::newRow("full-width indent command") << "indent" << QByteArray("！Ｉ２，１\na")
                                               << "P(indent 200/100) \"a\"";
    QTest::newRow("indent on the right only") << "indent" << QByteArray("!I0,3\na") << "P(indent 0/300) \"a\"";
    // The indent command needs both numbers; "!I2" alone is text.
    QTest::newRow("indent without second number is text") << "indent" << QByteArray("!I2\na")
                                                           << "\"!I2\" / \"a\"";
    QTest::newRow("lower-case indent command is text") << "indent" << QByteArray("!i2,1") << "\"!i2,1\"";
    QTest::newRow("indent switch off") << "border" << QByteArray("!I2,1\na") << "\"!I2,1\" / \"a\"";
    // A command on the last line has no line left to apply to, so its call yields nothing.
    QTest::newRow("indent command on the last line yields nothing") << "indent" << QByteArray("a\n!I2,1")
                                                                   << "\"a\" / -";
    // The blank line inside an indent stays a bare empty text with no property.
    QTest::newRow("blank lines get no indent") << "indent" << QByteArray("!I1,1\na\n\nb")
                                               << "P(indent 100/100) \"a\" / \"\" / P(indent 100/100) \"b\"";
    // A command on the first line stops the first-line heading altogether: "本文" is indented body
    // text, not a heading.
    QTest::newRow("first line indent command: next line is no first line")
        << "firstline indent" << QByteArray("!I2,1\n本文\n次")
        << "P(indent 200/100) \"本文\" / P(indent 200/100) \"次\"";
    // Two commands in a row both reach the next line: "one" takes the indent and the top border,
    // and the top border applies to the first line of the block only.
    QTest::newRow("command before the look-ahead line loses no line")
        << "indent border" << QByteArray("!I1,0\n!BD,T\none\ntwo\n!BD\nthree")
        << "P(indent 100/0 border T) \"one\" / P(indent 100/0) \"two\" / P(indent 100/0) \"three\"";

    // In a block the first line takes the top side and the last line the bottom side, while left
    // and right apply to every line. The closing command's call yields nothing.
    QTest::newRow("border block of three lines")
        << "border" << QByteArray("!BD,TBLR\na\nb\nc\n!BD")
        << "P(border T,L,R) \"a\" / P(border L,R) \"b\" / P(border B,L,R) \"c\" / -";
    // H gives every inner line both top and bottom sides, so "b" shows T,B,L,R while the first and
    // last lines stay as without H.
    QTest::newRow("border block with inside lines")
        << "border" << QByteArray("!BD,TBLRH\na\nb\nc\n!BD")
        << "P(border T,L,R) \"a\" / P(border T,B,L,R) \"b\" / P(border B,L,R) \"c\" / -";
    // A block of one line is both first and last, so it takes top and bottom.
    QTest::newRow("border block of one line") << "border" << QByteArray("!BD,TB\na\n!BD")
                                              << "P(border T,B) \"a\" / -";
    // A blank line before the closing command belongs to the block, yet neither it nor "b" takes
    // the bottom side.
    QTest::newRow("blank line before the closing command")
        << "border" << QByteArray("!BD,TBLR\na\nb\n\n!BD")
        << "P(border T,L,R) \"a\" / P(border L,R) \"b\" / P(border L,R) \"\" / -";
    QTest::newRow("full-width border commands") << "border" << QByteArray("！ＢＤ，ＴＢ\na\n！ＢＤ")
                                                << "P(border T,B) \"a\" / -";
    QTest::newRow("full-width border commands with every side")
        << "border" << QByteArray("！ＢＤ，ＴＢＬＲＨ\na\nb\nc\n！ＢＤ")
        << "P(border T,L,R) \"a\" / P(border T,B,L,R) \"b\" / P(border B,L,R) \"c\" / -";
    // "!BD," with no letters still opens a block, so the line gets a property with no border at
    // all.
    QTest::newRow("border block without sides") << "border" << QByteArray("!BD,\na\n!BD") << "P() \"a\" / -";
    // A letter other than T, B, L, R or H makes the whole command text, and no block opens.
    QTest::newRow("unknown border letter is text") << "border" << QByteArray("!BD,X\na") << "\"!BD,X\" / \"a\"";
    QTest::newRow("text after the block has no border")
        << "border" << QByteArray("!BD,LR\na\n!BD\nb") << "P(border L,R) \"a\" / \"b\"";
    // An opening command inside an open block closes the block instead of starting a new one, so
    // "b" has no border.
    QTest::newRow("opening command while open closes the block")
        << "border" << QByteArray("!BD,T\na\n!BD,B\nb") << "P(border T) \"a\" / \"b\"";
    QTest::newRow("border switch off") << "indent" << QByteArray("!BD,T\na") << "\"!BD,T\" / \"a\"";

    QTest::newRow("page break") << "pagebreak" << QByteArray("a\n!PB\nb") << "\"a\" / PB / \"b\"";
    QTest::newRow("full-width page break") << "pagebreak" << QByteArray("!ＰＢ") << "PB";
    QTest::newRow("page break with spaces around") << "pagebreak" << QByteArray("　！ＰＢ　") << "PB";
    // A page-break line must hold nothing but the command and blanks around it.
    QTest::newRow("page break followed by text is text") << "pagebreak" << QByteArray("!PB x") << "\"!PB x\"";
    QTest::newRow("page break switch off") << "rule" << QByteArray("!PB") << "\"!PB\"";
    QTest::newRow("horizontal rule") << "rule" << QByteArray("!HR") << "HR";
    QTest::newRow("lower-case rule is text") << "rule" << QByteArray("!hr") << "\"!hr\"";
    QTest::newRow("full-width horizontal rule") << "rule" << QByteArray("！ＨＲ") << "HR";
    QTest::newRow("rule switch off") << "pagebreak" << QByteArray("!HR") << "\"!HR\"";

    QTest::newRow("no final line break") << "" << QByteArray("A") << "\"A\"";
    // A final line break ends the last line rather than starting an empty one, so "A\n\n" gives
    // two calls.
    QTest::newRow("blank line kept with the rule off") << "" << QByteArray("A\n\n") << "\"A\" / \"\"";
    QTest::newRow("CR LF line ends") << "" << QByteArray("a\r\nb\r\n") << "\"a\" / \"b\"";
    // A line holding a space is not blank for the blank-line rule and is kept as written.
    QTest::newRow("spaces only is no blank line") << "blank" << QByteArray("a\n \nb") << "\"a\" / \" \" / \"b\"";
    // With the blank-line rule a single blank line is dropped; a run of n blank lines drops n−1
    // and keeps one, so four give three "-" and one "\"\"".
    QTest::newRow("single blank line is dropped") << "blank" << QByteArray("A\n\nB") << "\"A\" / - / \"B\"";
    QTest::newRow("run of blank lines becomes one")
        << "blank" << QByteArray("A\n\n\n\nB") << "\"A\" / - / - / \"\" / \"B\"";
    // Blank lines next to a heading are kept even under the rule.
    QTest::newRow("blank line after a heading stays")
        << "blank headline" << QByteArray("# T\n\nB") << h1 + " \"T\" / \"\" / \"B\"";
    QTest::newRow("blank line before a heading stays")
        << "blank headline" << QByteArray("A\n\n# T") << "\"A\" / \"\" / " + h1 + " \"T\"";
    // Blank lines at the end of the manuscript are all dropped, however many there are.
    QTest::newRow("blank lines at the end are dropped") << "blank" << QByteArray("A\n\n\n") << "\"A\" / - / -";
    QTest::newRow("blank line after a first-line heading stays")
        << "blank firstline" << QByteArray("題\n\n本文") << h1 + " \"題\" / \"\" / \"本文\"";

    // A form feed turns into a space rather than being removed, so the words on either side stay
    // apart.
    QTest::newRow("form feed becomes a space") << "" << QByteArray("a\fb") << "\"a b\"";
    QTest::newRow("end-of-file control is removed") << "" << QByteArray("本文\x1A") << "\"本文\"";
    // A line holding only the end-of-file control counts as blank once the control is removed, and
    // it is dropped at the end.
    QTest::newRow("line of only a control is blank")
        << "blank" << QByteArray("本文\n\x1A") << "\"本文\" / -";
    // Controls below U+0020 are removed except the tab; DEL, U+007F, stays.
    QTest::newRow("other controls removed, tab kept")
        << "" << QByteArray("a\x01\x02\x0B\tb\x1F\x7F") << "\"a\tb\x7F\"";
}

// Each row writes its own manuscript folder, so rows cannot see one another's files.
void TestTextReader::blockCommands()
{
    QFETCH(QString, switches);
    QFETCH(QByteArray, manuscript);
    QFETCH(QString, expected);

    const QString path = writeManuscript(manuscript);
    QVERIFY(!path.isEmpty());
    QCOMPARE(readDocument(path, formatFrom(switches)), expected);
}

void TestTextReader::inlineMarks_data()
{
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");  // "$D" stands for the manuscript's folder

    // The bar marks where the base starts; what follows the closing bracket becomes a separate
    // plain item.
    QTest::newRow("ruby with bar and angle brackets") << "ruby" << "｜東京《とうきょう》へ"
                                                      << "\"東京\"{とうきょう} \"へ\"";
    // Without a bar, the base is the run of kanji directly before the bracket.
    QTest::newRow("implicit ruby takes the whole kanji run") << "ruby" << "東京都庁《とちょう》"
                                                             << "\"東京都庁\"{とちょう}";
    QTest::newRow("kana before the kanji run stays text") << "ruby" << "あの東京《とうきょう》です"
                                                          << "\"あの\" \"東京\"{とうきょう} \"です\"";
    QTest::newRow("katakana reading") << "ruby" << "漢字《カンジ》" << "\"漢字\"{カンジ}";
    // Without a bar the reading must be kana; with a bar any reading is taken.
    QTest::newRow("implicit ruby needs a kana reading") << "ruby" << "漢字《kanji》" << "\"漢字《kanji》\"";
    QTest::newRow("bar ruby takes any reading") << "ruby" << "｜漢字《kanji》" << "\"漢字\"{kanji}";
    QTest::newRow("bar ruby over kana and Latin") << "ruby" << "｜Tavuさん《たぶさん》" << "\"Tavuさん\"{たぶさん}";
    // A run of Latin letters directly before the bracket is a base too, as long as the reading is
    // kana.
    QTest::newRow("Latin base with kana reading") << "ruby" << "Tokyo《とうきょう》" << "\"Tokyo\"{とうきょう}";
    // The paren switch governs the parenthesis form, in either width and with either bar; the ruby
    // switch governs only the double angle brackets.
    QTest::newRow("ASCII bar and parentheses") << "paren" << "|東京(とうきょう)" << "\"東京\"{とうきょう}";
    QTest::newRow("mixed parentheses") << "paren" << "|東京（とうきょう)" << "\"東京\"{とうきょう}";
    QTest::newRow("implicit ruby in full-width parentheses") << "paren" << "漢字（かんじ）" << "\"漢字\"{かんじ}";
    QTest::newRow("only angle brackets: parentheses stay text") << "ruby" << "漢字（かんじ）" << "\"漢字（かんじ）\"";
    QTest::newRow("only parentheses: angle brackets stay text") << "paren" << "漢字《かんじ》" << "\"漢字《かんじ》\"";
    QTest::newRow("both forms in one line") << "ruby paren" << "漢《かん》と字（じ）"
                                            << "\"漢\"{かん} \"と\" \"字\"{じ}";
    // With a bar but no base the brackets stay as text, and the bar itself disappears from the
    // line.
    QTest::newRow("ruby without base keeps the brackets") << "ruby" << "｜《注》" << "\"《注》\"";
    QTest::newRow("empty reading is text") << "ruby" << "漢字《》" << "\"漢字《》\"";
    QTest::newRow("iteration mark belongs to the kanji run") << "ruby" << "時々《ときどき》" << "\"時々\"{ときどき}";
    QTest::newRow("first kanji of the block takes ruby") << "ruby" << "一《いち》" << "\"一\"{いち}";
    // The small ke counts as part of the kanji run, so it joins the base.
    QTest::newRow("small ke belongs to the kanji run") << "ruby" << "三ヶ月《さんかげつ》" << "\"三ヶ月\"{さんかげつ}";
    QTest::newRow("compatibility kanji takes ruby") << "ruby" << "﨑《さき》" << "\"﨑\"{さき}";
    // The kanji that take ruby without a bar, by the edges of each range:
    // its first and last code point do, the code point just outside does not.
    const struct {
        const char* range;
        ushort first;
        ushort last;
    } kanji_ranges[] = {
        {"CJK unified ideographs", 0x4E00, 0x9FCF}, {"CJK compatibility ideographs", 0xF900, 0xFAFF},
        {"CJK extension A", 0x3400, 0x4DBF},        {"iteration marks and kanji zero", 0x3005, 0x3007},
        {"vertical iteration mark", 0x303B, 0x303B}, {"small ke", 0x30F6, 0x30F6},
    };
    // Each range is tested at its edges: for the iteration-mark range the first and last code
    // points take ruby, and the code points just below and just above stay text. A range of one
    // code point gives one inside row.
    for (const auto& range : kanji_ranges) {
        const QVector<ushort> edges = range.first == range.last ? QVector<ushort>{range.first}
                                                                : QVector<ushort>{range.first, range.last};
        for (const ushort code : edges) {
            const QString base(QChar{code});
            // The row name carries the range and the code point in hexadecimal, so each generated
            // row is unique.
            QTest::addRow("%s: U+%04X takes ruby", range.range, code)
                << "ruby" << base + QString::fromUtf8("《かな》") << QStringLiteral("\"%1\"{かな}").arg(base);
        }
        // The value just below the first and just above the last are cast back to ushort.
        for (const ushort code : {ushort(range.first - 1), ushort(range.last + 1)}) {
            const QString base(QChar{code});
            QTest::addRow("%s: U+%04X just outside stays text", range.range, code)
                << "ruby" << base + QString::fromUtf8("《かな》") << QStringLiteral("\"%1《かな》\"").arg(base);
        }
    }
    // The reading may hold the long vowel mark and half-width katakana.
    QTest::newRow("reading with a long vowel mark") << "ruby" << "麺《らーめん》" << "\"麺\"{らーめん}";
    QTest::newRow("half-width katakana reading") << "ruby" << "漢字《ｶﾝｼﾞ》" << "\"漢字\"{ｶﾝｼﾞ}";
    QTest::newRow("ruby switches off") << "tcy" << "東京《とうきょう》" << "\"東京《とうきょう》\"";
    // A bar's base reaches back over spaces and kana as far as the bar.
    QTest::newRow("bar ruby reaches back over spaces") << "ruby" << "前｜東京 タワー《とうきょう》"
                                                       << "\"前\" \"東京 タワー\"{とうきょう}";
    // Only the bar nearest the bracket starts the ruby; an earlier bar stays in the text before
    // it.
    QTest::newRow("the bar nearest the bracket starts the ruby") << "ruby" << "｜あ｜東京《とうきょう》"
                                                                 << "\"｜あ\" \"東京\"{とうきょう}";
    // A closing bracket between the bar and the bracket cuts the bar off, and the base falls back
    // to the kanji run.
    QTest::newRow("closing bracket between bar and bracket") << "ruby" << "｜あ》東京《とうきょう》"
                                                             << "\"｜あ》\" \"東京\"{とうきょう}";
    // A Latin run right before the bracket is the whole base; the kanji in front of it stays
    // plain.
    QTest::newRow("Latin run right before the bracket") << "ruby" << "漢Tokyo《とうきょう》"
                                                        << "\"漢\" \"Tokyo\"{とうきょう}";
    QTest::newRow("bracket without base, then one with") << "ruby" << "《注》東京《とうきょう》"
                                                         << "\"《注》\" \"東京\"{とうきょう}";
    // A second opening bracket inside the reading makes the line plain text.
    QTest::newRow("bracket inside the reading makes no ruby") << "ruby" << "東京《とう《きょう》"
                                                              << "\"東京《とう《きょう》\"";

    // The text between carets becomes a tate-chu-yoko piece; a space or ideographic space inside,
    // or nothing at all, leaves the marks as text.
    QTest::newRow("tate-chu-yoko") << "tcy" << "年^12^月" << "\"年\" \"12\"[tcy] \"月\"";
    QTest::newRow("tate-chu-yoko with a space stays text") << "tcy" << "^1 2^" << "\"^1 2^\"";
    QTest::newRow("empty tate-chu-yoko stays text") << "tcy" << "^^" << "\"^^\"";
    QTest::newRow("tate-chu-yoko with an ideographic space stays text") << "tcy" << "^1　2^" << "\"^1　2^\"";
    QTest::newRow("bold") << "bold italic" << "**太字**" << "\"太字\"[b]";
    // With bold off, the italic pass pairs the first mark with the third: the second mark stays
    // inside the italic piece and the last one stands alone.
    QTest::newRow("italic takes the shortest match without bold") << "italic" << "**太字**"
                                                                  << "\"*太字\"[i] \"*\"";
    QTest::newRow("italic") << "bold italic" << "と*斜体*" << "\"と\" \"斜体\"[i]";
    // Doubled angle brackets are dot emphasis only under em2; without it they stay text even when
    // ruby is on.
    QTest::newRow("dot emphasis in doubled angle brackets") << "em2" << "《《強調》》" << "\"強調\"[dot]";
    QTest::newRow("sesame emphasis") << "em comma" << "++強調++" << "\"強調\"[sesame]";
    // A single plus gives dot emphasis and a doubled plus sesame emphasis under em comma.
    QTest::newRow("dot emphasis with plus") << "em comma" << "+強調+" << "\"強調\"[dot]";
    // The marks around 目　立つ hold an ideographic space: no pair; the next
    // pair the marks make without one is the emphasis.
    QTest::newRow("dot emphasis never reaches over an ideographic space")
        << "em" << "一つ+目　立つ+ことと、二つ+目+。" << "\"一つ+目　立つ\" \"ことと、二つ\"[dot] \"目+。\"";
    QTest::newRow("later pass splits a bold piece into plain pieces") << "bold em" << "**a+x+b**"
                                                                      << "\"a\" \"x\"[dot] \"b\"";
    QTest::newRow("doubled angle brackets without em2 make no ruby") << "ruby" << "《《強調》》"
                                                                     << "\"《《強調》》\"";
    QTest::newRow("marks with the switches off stay text") << "ruby" << "^12^ **b** *i* +d+ ++s++"
                                                           << "\"^12^ **b** *i* +d+ ++s++\"";
    // Ruby is taken before bold, so bold marks around a ruby stay as text on either side.
    QTest::newRow("ruby runs first: bold marks around it stay text") << "ruby bold" << "**漢字《かんじ》**"
                                                     << "\"**\" \"漢字\"{かんじ} \"**\"";

    // A relative picture path is resolved against the manuscript's folder, and an absolute one is
    // kept as written.
    QTest::newRow("image") << "image" << "![挿絵](images/a.png)" << "img($D/images/a.png|挿絵)";
    QTest::newRow("image in full-width mark-up") << "image" << "！［挿絵］（images/a.png）"
                                                 << "img($D/images/a.png|挿絵)";
    QTest::newRow("image with absolute path") << "image" << "前![a](/srv/x.png)後"
                                              << "\"前\" img(/srv/x.png|a) \"後\"";
    // A picture at a web address is not read as an image; its alternative text shows in brackets.
    QTest::newRow("image from the web shows its words") << "image" << "![a](https://example.com/a.png)"
                                                        << "\"[a]\"";
    // Audio and video suffixes give media items, resolved against the manuscript's folder.
    QTest::newRow("audio file is media") << "image" << "![曲](music.mp3)" << "media($D/music.mp3|曲)";
    QTest::newRow("video file is media") << "image" << "![映像](clip.mp4)" << "media($D/clip.mp4|映像)";
    // The image switch also governs links: every link row switches on only "image", and the link
    // text comes out underlined between the start and end items.
    QTest::newRow("link to a web address")
        << "image" << "[サイト](https://example.com/)"
        << "link(https://example.com/) \"サイト\"[u] /link";
    // Characters an address cannot hold raw, non-ASCII text, spaces, braces, bar, caret, angle
    // brackets and quotes, become percent escapes, while the delimiters "?" and "#" stay.
    QTest::newRow("characters no address holds raw are percent-encoded")
        << "image" << "[記号](https://example.com/検索 語?q={a}|^<b>\"c\"#見出し)"
        << "link(https://example.com/%E6%A4%9C%E7%B4%A2%20%E8%AA%9E?q=%7Ba%7D%7C%5E%3Cb%3E%22c%22"
           "#%E8%A6%8B%E5%87%BA%E3%81%97) \"記号\"[u] /link";
    // Escapes already written in the address are left alone rather than escaped again, including
    // those that stand for delimiters.
    QTest::newRow("escapes already in the address stay")
        << "image" << "[空白](https://example.com/a%20b)" << "link(https://example.com/a%20b) \"空白\"[u] /link";
    QTest::newRow("escapes standing for delimiters stay")
        << "image" << "[検索](https://example.com/s?q=tom%26jerry&x=a%2Fb%3F%23%3D%25&u=https%3A%2F%2Fx.org%2F)"
        << "link(https://example.com/s?q=tom%26jerry&x=a%2Fb%3F%23%3D%25&u=https%3A%2F%2Fx.org%2F) \"検索\"[u] /link";
    // The link pass judges these, as every road's links, and names them.
    QTest::newRow("address no URL can be made of is a link, its words shown")
        << "image" << "[名](http://exa mple.com/)" << "link(http://exa%20mple.com/) \"名\"[u] /link";
    QTest::newRow("address with no host is a link, its words shown")
        << "image" << "[空](http://)" << "link(http://) \"空\"[u] /link";
    // An address that is neither web nor absolute leaves the whole link mark-up as text.
    QTest::newRow("link to a file stays text") << "image" << "[サイト](file.html)" << "\"[サイト](file.html)\"";
    // The label is what stands between the brackets, either bracket of
    // either width, blanks and marks as written.
    QTest::newRow("link in full-width brackets") << "image" << "前［サイト］（https://example.com/）後"
                                                 << "\"前\" link(https://example.com/) \"サイト\"[u] /link \"後\"";
    QTest::newRow("link whose brackets are of both widths") << "image" << "［サイト](https://example.com/）"
                                                            << "link(https://example.com/) \"サイト\"[u] /link";
    // The label is kept exactly, leading and trailing blanks included.
    QTest::newRow("link label of blanks and marks") << "image" << "[ a  b! ](https://example.com/)"
                                                    << "link(https://example.com/) \" a  b! \"[u] /link";
    // An opening parenthesis inside the label stops the link from forming.
    QTest::newRow("label holding an opening parenthesis makes no link")
        << "image" << "[a(b](https://example.com/)" << "\"[a(b](https://example.com/)\"";
    // An empty label shows the address itself as the link's words.
    QTest::newRow("empty link text shows the address")
        << "image" << "[](https://example.com/)" << "link(https://example.com/) \"https://example.com/\"[u] /link";
    // The href is encoded, the words shown are the address as the author wrote it.
    QTest::newRow("empty link text shows the address as written, not encoded")
        << "image" << "[](https://example.com/検索 語?q={a})"
        << "link(https://example.com/%E6%A4%9C%E7%B4%A2%20%E8%AA%9E?q=%7Ba%7D) \"https://example.com/検索 語?q={a}\"[u] /link";
    QTest::newRow("link then image")
        << "image" << "[サイト](https://example.com/)と![絵](a.png)"
        << "link(https://example.com/) \"サイト\"[u] /link \"と\" img($D/a.png|絵)";
    QTest::newRow("image then link")
        << "image" << "![絵](a.png)[サイト](http://example.com/)"
        << "img($D/a.png|絵) link(http://example.com/) \"サイト\"[u] /link";
    // With image off, the picture mark-up stays text.
    QTest::newRow("image switch off") << "ruby" << "![挿絵](a.png)" << "\"![挿絵](a.png)\"";
    QTest::newRow("heading with ruby") << "headline ruby" << "# 東京《とうきょう》"
                                       << "P(h1 gothic 140% pbb) \"東京\"{とうきょう}";
}

// The "$D" placeholder becomes the absolute folder of the manuscript, where relative picture paths
// are resolved.
void TestTextReader::inlineMarks()
{
    QFETCH(QString, switches);
    QFETCH(QString, line);
    QFETCH(QString, expected);

    const QString path = writeManuscript(line.toUtf8());
    QVERIFY(!path.isEmpty());
    expected.replace(QStringLiteral("$D"), QFileInfo(path).absolutePath());
    QCOMPARE(readDocument(path, formatFrom(switches)), expected);
}

void TestTextReader::advanceMode_data()
{
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QString>("manuscript");
    QTest::addColumn<QStringList>("pictures");  // made beside the manuscript
    QTest::addColumn<QString>("expected");      // "$D" stands for the manuscript's folder

    // Advance mode reads Markdown emphasis even though the bold and italic switches are off.
    QTest::newRow("Markdown emphasis in a line") << "advance" << "**太字**と*斜体*" << QStringList()
                                                 << "\"太字\"[b] \"と\" \"斜体\"[i]";
    // Block commands still work in advance mode: the heading and centring combine with Markdown
    // bold.
    QTest::newRow("block commands still apply") << "advance headline align" << "# !C **強**" << QStringList()
                                                << "P(h1 gothic 140% pbb center) \"強\"[b]";
    // A reading split by bars into fewer parts than the base has characters, two parts over three,
    // becomes one joined reading over the whole base.
    QTest::newRow("reading split by bars over fewer parts than base characters is one reading")
        << "advance" << "{東京都|とう|きょう}に行く。" << QStringList() << "\"東京都\"{とうきょう} \"に行く。\"";
    // Ruby is switched off here, yet the bar-and-bracket form still comes out as ruby in advance
    // mode.
    QTest::newRow("the simple marks are not used") << "advance tcy -ruby" << "|東京《とうきょう》" << QStringList()
                                                   << "\"東京\"{とうきょう}";
    // Links take the URL rule the simple mark-up's links take.
    QTest::newRow("link keeps its escapes, a stray percent sign is encoded")
        << "advance" << "[検索](https://example.com/s?q=tom%26jerry&x=a%2Fb&p=100%)" << QStringList()
        << "link(https://example.com/s?q=tom%26jerry&x=a%2Fb&p=100%25) \"検索\"[u] "
           "/link(https://example.com/s?q=tom%26jerry&x=a%2Fb&p=100%25)";

    // Markdown reads no picture whose path holds a blank; the file there is carried.
    const QStringList spaced{QStringLiteral("sub dir/a b.png")};
    // The picture file is made first because, as the text row below shows, a spaced path that
    // names no file stays text.
    QTest::newRow("picture whose path holds a blank, its file there")
        << "advance" << "前![図の説明](sub dir/a b.png)後" << spaced
        << "\"前\" img($D/sub dir/a b.png|図の説明) \"後\"";
    QTest::newRow("picture whose path holds a blank, in bold words")
        << "advance" << "**前![図の説明](sub dir/a b.png)後**" << spaced
        << "\"前\"[b] img($D/sub dir/a b.png|図の説明) \"後\"[b]";
    QTest::newRow("path with a blank in angle brackets, as Markdown writes it")
        << "advance" << "![図の説明](<sub dir/a b.png>)" << spaced << "img($D/sub dir/a b.png|図の説明)";
    QTest::newRow("path with a blank naming no file stays text")
        << "advance" << "![図の説明](sub dir/none.png)" << spaced << "\"![図の説明](sub dir/none.png)\"";
    // Inside a code span the same picture mark-up stays text even though its file exists.
    QTest::newRow("path with a blank inside code stays text")
        << "advance" << "`![図の説明](sub dir/a b.png)`" << spaced << "\"![図の説明](sub dir/a b.png)\"";
}

// Pictures are made beside the manuscript before reading, because whether a spaced path names a
// file decides if it is a picture.
void TestTextReader::advanceMode()
{
    QFETCH(QString, switches);
    QFETCH(QString, manuscript);
    QFETCH(QStringList, pictures);
    QFETCH(QString, expected);
    const QString path = writeManuscript(manuscript.toUtf8());
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString& picture : pictures)
        QVERIFY(makeImage(folder + QLatin1Char('/') + picture));
    // replace() changes expected in place and returns it, so the comparison sees the placeholder
    // already filled in.
    QCOMPARE(readDocument(path, formatFrom(switches)), expected.replace(QStringLiteral("$D"), folder));
}

// An empty file opens without error and is at its end at once; readParagraph still clears a list
// that held an item, so callers need not clear it first.
void TestTextReader::emptyFile()
{
    const QString path = writeManuscript(QByteArray());
    TextReader reader(formatFrom(QStringLiteral("all blank")));
    QVERIFY(reader.setContent(path, QString()));
    QVERIFY(reader.atEnd());
    QList<ParagraphItem> list;
    list.append(ParagraphItem());
    reader.readParagraph(list);
    QVERIFY(list.isEmpty());
}

// Opening a file that does not exist fails, and the reader then acts as if at its end: nothing to
// read, no format, and the Auto flow direction.
void TestTextReader::missingFile()
{
    TextReader reader(formatFrom(QStringLiteral("all")));
    QVERIFY(!reader.setContent(m_dir.filePath(QStringLiteral("no-such-file.txt")), QString()));
    QVERIFY(reader.atEnd());
    QList<ParagraphItem> list;
    reader.readParagraph(list);
    QVERIFY(list.isEmpty());
    QCOMPARE(reader.hasFormat(), false);
    QCOMPARE(reader.currentTextFlowDirection(), Document::TextFlowDirection::Auto);
}

void TestTextReader::encodings_data()
{
    QTest::addColumn<QByteArray>("manuscript");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("report");  // "level|end of the message", or empty for none

    // Both sample lines are expected back unchanged from every encoding, heading included.
    const QString text = QStringLiteral("# 見出し\n本文①です");
    const QString read = QStringLiteral("P(h1 gothic 140% pbb) \"見出し\" / \"本文①です\"");
    // The text's UTF-16 code units are copied as raw bytes behind an FF FE mark, two bytes per
    // QChar; no report is expected.
    QTest::newRow("UTF-16 with byte-order mark")
            << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)
            << read << "";
    // Encoded with the windows-31j codec, the text reads back the same but raises a level-1 report
    // ending with the quoted words.
    QTest::newRow("Shift_JIS read as CP932 with a warning")
            << QTextCodec::codecForName("windows-31j")->fromUnicode(text) << read
            << "1|manuscript.txt is not UTF-8: read as Shift_JIS (CP932).";
    QTest::newRow("undecodable manuscript refused with its line")
            << QByteArray("# ok\n\x80\x80\n") << "<not opened>"
            << "2|manuscript.txt: line 2 is neither UTF-8 nor Shift_JIS (CP932).";
}

// Every decoding the manuscript rule knows reaches the reader, and its report
// leaves through the reader.
void TestTextReader::encodings()
{
    // Reads with its own loop rather than readDocument so the signal spy can watch the same
    // reader. The spy is made before setContent, where the reports are expected to be sent.
    QFETCH(QByteArray, manuscript);
    QFETCH(QString, expected);
    QFETCH(QString, report);
    const QString path = writeManuscript(manuscript);
    TextReader reader(formatFrom(QStringLiteral("headline")));
    QSignalSpy reports(&reader, &DocumentReader::messageReported);
    QString got = QStringLiteral("<not opened>");
    if (reader.setContent(path, QString())) {
        QStringList paragraphs;
        while (!reader.atEnd()) {
            QList<ParagraphItem> list;
            reader.readParagraph(list);
            QStringList tokens;
            for (const ParagraphItem& item : qAsConst(list))
                tokens << describe(item);
            paragraphs << tokens.join(QLatin1Char(' '));
        }
        got = paragraphs.join(QStringLiteral(" / "));
    }
    QCOMPARE(got, expected);
    // Exactly one report when the row names one, none otherwise.
    QCOMPARE(reports.count(), report.isEmpty() ? 0 : 1);
    if (!report.isEmpty()) {
        // The level is the part before "|"; for "1|…" it is 1.
        const int level = report.section(QLatin1Char('|'), 0, 0).toInt();
        QCOMPARE(int(reports.at(0).at(0).value<Document::ReportLevel>()), level);
        const QString message = reports.at(0).at(1).toString();
        // The message must contain the manuscript's folder: the path without its last part.
        QVERIFY2(message.contains(path.section(QLatin1Char('/'), 0, -2)), qPrintable(message));
        // The message must end with the text after the first "|".
        QVERIFY2(message.endsWith(report.section(QLatin1Char('|'), 1)), qPrintable(message));
    }
}

// Manuscripts through the text page writer: the exact page body and the
// generated classes.
void TestTextReader::pages_data()
{
    QTest::addColumn<QString>("switches");
    QTest::addColumn<bool>("hyperlinks");
    QTest::addColumn<QString>("manuscript");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("css");

    // The page writer ends lines with CRLF, so each expected body uses it too.
    const QString nl = QStringLiteral("\r\n");
    const QString h140 = QStringLiteral(".font-140per {font-size: 140%; }\n");

    // Heading ids count up in document order; the style sheet lists only the size classes used, in
    // name order, and level 4 has none.
    QTest::newRow("headings with # and ＃")
        << "headline" << false << "# 一\n＃＃　二\n### 三\n#### 四"
        << "<h1 class=\"oo-midashi font-140per gfont\" id=\"TOC00000001\">一</h1>" + nl
           + "<h2 class=\"naka-midashi font-120per gfont\" id=\"TOC00000002\">二</h2>" + nl
           + "<h3 class=\"ko-midashi font-110per gfont\" id=\"TOC00000003\">三</h3>" + nl
           + "<h4 class=\"ko-midashi gfont\" id=\"TOC00000004\">四</h4>" + nl
        << ".font-110per {font-size: 110%; }\n.font-120per {font-size: 120%; }\n" + h140;
    QTest::newRow("first-line headline")
        << "firstline headline" << false << "題名\n本文\n## 節"
        << "<h1 class=\"oo-midashi font-140per gfont\" id=\"TOC00000001\">題名</h1>" + nl + "<p>本文</p>" + nl
           + "<h2 class=\"naka-midashi font-120per gfont\" id=\"TOC00000002\">節</h2>" + nl
        << ".font-120per {font-size: 120%; }\n" + h140;
    QTest::newRow("alignment prefixes")
        << "align" << false << "!R 右\n!C 中\n!L 左\n!B 下\n!T 上"
        << "<p class=\"align-right\">右</p>" + nl + "<p class=\"align-center\">中</p>" + nl
           + "<p class=\"align-left\">左</p>" + nl + "<p class=\"align-right\">下</p>" + nl
           + "<p class=\"align-left\">上</p>" + nl
        << "";
    // One indent class is made for "!I2,1": the first number becomes margin-top in em, the second
    // margin-bottom; the line after "!I" gets no class.
    QTest::newRow("indent")
        << "indent" << false << "!I2,1\n字下げ\n!I\n戻る"
        << "<p class=\"indent-0001\">字下げ</p>" + nl + "<p>戻る</p>" + nl
        << ".indent-0001 {margin-top: 2em; margin-bottom: 1em; }\n";
    // Each line of the block gets its own border class, numbered in order of first use, because
    // the three lines differ in their sides.
    QTest::newRow("border block")
        << "border" << false << "!BD,TBLR\na\nb\nc\n!BD"
        << "<p class=\"border-0001\">a</p>" + nl + "<p class=\"border-0002\">b</p>" + nl
           + "<p class=\"border-0003\">c</p>" + nl
        << ".border-0001 {border-style: solid solid solid none; border-width: 1px 1px 1px 0px; "
           "border-color: #000000 #000000 #000000 #000000; }\n"
           ".border-0002 {border-style: solid none solid none; border-width: 1px 0px 1px 0px; "
           "border-color: #000000 #000000 #000000 #000000; }\n"
           ".border-0003 {border-style: solid none solid solid; border-width: 1px 0px 1px 1px; "
           "border-color: #000000 #000000 #000000 #000000; }\n";
    // A page break starts a new page file; pages() joins the page bodies with the "=== next page
    // ===" line.
    QTest::newRow("page break")
        << "pagebreak" << false << "前\n!PB\n後"
        << "<p>前</p>" + nl + "=== next page ===" + nl + "<p>後</p>" + nl << "";
    // A rule is written as an empty paragraph carrying a one-sided border class.
    QTest::newRow("horizontal rule")
        << "rule" << false << "前\n!HR\n後"
        << "<p>前</p>" + nl + "<p class=\"border-0001\"><br/></p>" + nl + "<p>後</p>" + nl
        << ".border-0001 {border-style: none none none solid; border-width: 0px 0px 0px 1px; "
           "border-color: #000000 #000000 #000000 #000000; }\n";
    // The single blank line is dropped, and the run of two leaves one empty paragraph.
    QTest::newRow("blank-line rule")
        << "blank" << false << "a\n\nb\n\n\nc"
        << "<p>a</p>" + nl + "<p>b</p>" + nl + "<p><br/></p>" + nl + "<p>c</p>" + nl << "";
    QTest::newRow("ruby forms")
        << "ruby paren" << false << "｜東京《とうきょう》と漢字（かんじ）とTokyo《とうきょう》"
        << "<p><ruby>東京<rt>とうきょう</rt></ruby>と<ruby>漢字<rt>かんじ</rt></ruby>と"
           "<ruby>Tokyo<rt>とうきょう</rt></ruby></p>" + nl
        << "";
    QTest::newRow("tate-chu-yoko")
        << "tcy" << false << "平成^12^年" << "<p>平成<span class=\"tcy\">12</span>年</p>" + nl << "";
    QTest::newRow("bold and italic")
        << "bold italic" << false << "**太**と*斜*"
        << "<p><span class=\"bold\">太</span>と<span class=\"italic\">斜</span></p>" + nl << "";
    QTest::newRow("emphasis dots")
        << "em em2 comma" << false << "+点+と《《点》》と++胡麻++"
        << "<p><span class=\"em-dot\">点</span>と<span class=\"em-dot\">点</span>と"
           "<span class=\"em-sesame\">胡麻</span></p>" + nl
        << "";
    QTest::newRow("image")
        << "image" << false << "絵![挿絵](images/a.png)"
        << "<p>絵<img alt=\"挿絵\" src=\"../image/image-0001.png\"/></p>" + nl << "";
    // With hyperlinks the link becomes an anchor, after a line break inside the paragraph; without
    // them the words become an em-line span.
    QTest::newRow("link with hyperlinks enabled")
        << "image" << true << "[サイト](https://example.com/)"
        << "<p>" + nl + "<a href=\"https://example.com/\">サイト</a></p>" + nl << "";
    QTest::newRow("link with hyperlinks disabled")
        << "image" << false << "[サイト](https://example.com/)"
        << "<p><span class=\"em-line\">サイト</span></p>" + nl << "";
    // Everything here stays text under all switches but firstline: ampersands and angle brackets
    // are escaped, and the lone bar before "《注》" disappears.
    QTest::newRow("marks that stay text")
        << "all -firstline" << false
        << "!c 小文字\n!PB x\n#見出し\na < b & c\n^1 2^ ^^ [x](y.html) ![](x.png\n漢字《kanji》 ｜《注》"
        << "<p>!c 小文字</p>" + nl + "<p>!PB x</p>" + nl + "<p>#見出し</p>" + nl + "<p>a &lt; b &amp; c</p>" + nl
           + "<p>^1 2^ ^^ [x](y.html) ![](x.png</p>" + nl + "<p>漢字《kanji》 《注》</p>" + nl
        << "";
}

// Writes one manuscript through the text page writer and compares the joined page bodies and the
// style sheet exactly.
void TestTextReader::pages()
{
    QFETCH(QString, switches);
    QFETCH(bool, hyperlinks);
    QFETCH(QString, manuscript);
    QFETCH(QString, body);
    QFETCH(QString, css);

    const QString path = writeManuscript(manuscript.toUtf8());
    QVERIFY(!path.isEmpty());
    // Every row gets images/a.png, whether its manuscript uses it or not.
    QVERIFY(makeImage(QFileInfo(path).absolutePath() + QStringLiteral("/images/a.png")));

    QTemporaryDir work;
    QVERIFY(work.isValid());
    // The worker is set up by hand with a language, the format switches and the hyperlink choice.
    // The fields reached through runOf(worker) point it at a temporary work folder whose
    // subfolders must exist before makeTextPage writes into them.
    EpubMakerThread worker;
    worker.setLanguage(QStringLiteral("ja"));
    worker.setTextFormat(formatFrom(switches));
    worker.setEnableHyperLink(hyperlinks);
    runOf(worker).work_dir = &work;
    runOf(worker).item_folder = work.filePath(QStringLiteral("item"));
    for (const char* folder : {"xhtml", "image", "style", "audio", "video"})
        QVERIFY(QDir().mkpath(runOf(worker).item_folder + QLatin1Char('/') + QLatin1String(folder)));

    DocumentItem item;
    item.path = path;
    item.content_type = Document::ContentType::Text;
    QVERIFY(worker.makeTextPage(item));
    runOf(worker).work_dir = nullptr;

    // Every page the document made, in order.
    QStringList bodies;
    // The pages are taken in name order and joined with the same marker the page-break row
    // expects.
    const QStringList pages = QDir(runOf(worker).item_folder + QStringLiteral("/xhtml"))
                                      .entryList({QStringLiteral("*.xhtml")}, QDir::Files, QDir::Name);
    for (const QString& name : pages)
        bodies << bodyOf(readAll(runOf(worker).item_folder + QStringLiteral("/xhtml/") + name));
    const QString page = bodies.join(QStringLiteral("=== next page ===\r\n"));
    const QString sheet_path = work.filePath(QStringLiteral("style-tavu.css"));
    // The style sheet is written after the page, from what the page writer used, and compared
    // whole, so class order and spacing matter.
    worker.writeCssFile(sheet_path);
    const QString sheet = QString::fromUtf8(readAll(sheet_path));
    // Setting TAVU_SHOW_PAGES prints the actual body and sheet, for checking a failed expectation.
    if (qEnvironmentVariableIsSet("TAVU_SHOW_PAGES"))
        qInfo().noquote() << "BODY:" << page << "CSS:" << sheet;
    QCOMPARE(page, body);
    QCOMPARE(sheet, css);
}

// A manuscript using every mark, made into a book by tavu-cli in both
// directions and checked by the real epubcheck.
void TestTextReader::books_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("htmlClass");

    // The class the pages must carry for each direction: vrtl for vertical right-to-left, hltr for
    // horizontal left-to-right.
    QTest::newRow("vertical, right to left")
        << QStringList{QStringLiteral("--page-direction"), QStringLiteral("right"),
                       QStringLiteral("--char-direction"), QStringLiteral("vertical")}
        << "vrtl";
    QTest::newRow("horizontal, left to right")
        << QStringList{QStringLiteral("--page-direction"), QStringLiteral("left"),
                       QStringLiteral("--char-direction"), QStringLiteral("horizontal")}
        << "hltr";
}

void TestTextReader::books()
{
    QFETCH(QStringList, options);
    QFETCH(QString, htmlClass);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString manuscript = dir.filePath(QStringLiteral("book.txt"));
    // The manuscript comes from the test data folder; its picture is made as images/a.png beside
    // it.
    QVERIFY(QFile::copy(TestSupport::dataDir() + QStringLiteral("/tst_textreader/book.txt"), manuscript));
    QVERIFY(makeImage(dir.filePath(QStringLiteral("images/a.png"))));
    const QString epub = dir.filePath(QStringLiteral("book.epub"));

    QStringList args{QStringLiteral("--title"), QStringLiteral("吾輩は猫である"),
                     QStringLiteral("--creator1"), QStringLiteral("夏目漱石"),
                     QStringLiteral("--publisher"), QStringLiteral("Tavu"),
                     QStringLiteral("--language"), QStringLiteral("ja"),
                     QStringLiteral("--enable-hyperlink"),
                     QStringLiteral("--output"), epub};
    // The direction options and then the manuscript come after the fixed arguments.
    args << options << manuscript;
    const TestSupport::ProcessResult r = TestSupport::runCli(args);
    QVERIFY2(r.started, "tavu-cli did not start");
    // A non-zero exit prints the tool's output and errors as the failure message.
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QVERIFY(QFileInfo::exists(epub));
    TAVU_VERIFY_EPUBCHECK(epub);

    const QString unpacked = dir.filePath(QStringLiteral("unpacked"));
    QVERIFY(DocumentReader::extractZip(epub, unpacked));
    QString text;
    // Only the body pages, whose names start "p-0", are read; at least three are expected.
    const QStringList pages = QDir(unpacked + QStringLiteral("/item/xhtml"))
                                      .entryList({QStringLiteral("p-0*.xhtml")}, QDir::Files, QDir::Name);
    QVERIFY(pages.size() >= 3);
    for (const QString& name : pages)
        text += QString::fromUtf8(readAll(unpacked + QStringLiteral("/item/xhtml/") + name));

    // The direction class must appear on a page.
    QVERIFY(text.contains(QStringLiteral("class=\"%1\"").arg(htmlClass)));
    const QStringList expected{
        QStringLiteral("<h1 class=\"oo-midashi font-140per gfont\" id=\"TOC00000001\">吾輩は猫である</h1>"),
        QStringLiteral("第一章　はじまり</h1>"),
        QStringLiteral("<ruby>吾輩<rt>わがはい</rt></ruby>は<ruby>猫<rt>ねこ</rt></ruby>である。"
                       "<ruby>名前<rt>なまえ</rt></ruby>はまだ無い。"),
        QStringLiteral("<span class=\"tcy\">18</span>"),
        QStringLiteral("<span class=\"bold\">太字</span>と<span class=\"italic\">斜体</span>と"
                       "<span class=\"em-dot\">傍点</span>と<span class=\"em-dot\">傍点</span>と"
                       "<span class=\"em-sesame\">胡麻</span>。"),
        QStringLiteral("a &lt; b &amp; c &gt; d"),
        QStringLiteral("<p class=\"align-center\">――　中央　――</p>"),
        QStringLiteral("<img alt=\"挿絵\" src=\"../image/image-0001.png\"/>"),
        QStringLiteral("<a href=\"https://example.com/\">サイト</a>と[ファイル](file.html)"),
        QStringLiteral("<a href=\"https://example.com/%E6%A4%9C%E7%B4%A2%20%E8%AA%9E?q=%7Ba%7D%7C%5E%3Cb%3E%22c%22\">"
                       "記号の多いアドレス</a>"),
        QStringLiteral("第二章</h2>"),
        QStringLiteral("<p>フォーム フィード</p>"),
    };
    // Each expected piece must appear somewhere in the joined pages; a missing one is named in the
    // failure.
    for (const QString& piece : expected)
        QVERIFY2(text.contains(piece), qPrintable(QStringLiteral("missing: ") + piece));
    // No control character below U+0020 other than CR and LF may reach a page, not even a tab; the
    // form feed is expected to have become a space in "フォーム フィード".
    for (ushort c = 0; c < 0x20; ++c) {
        if (c != '\n' && c != '\r')
            QVERIFY2(!text.contains(QChar(c)), qPrintable(QStringLiteral("control U+%1 on a page").arg(c, 4, 16)));
    }
}

// A picture line naming a file of a kind books do not carry, or a picture
// elsewhere (a web address, any scheme; never fetched): the book is made and
// valid under every image handling, the line shows its alternative text set
// apart in brackets, and a Warning names the picture and, for a file, why it
// was not taken.
void TestTextReader::uncarriedPicturesShowTheirWords_data()
{
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("picture");   // as the line writes it
    QTest::addColumn<QByteArray>("bytes");  // written beside the manuscript under that name; none for an address
    QTest::addColumn<bool>("advance");

    // A 1x1 GIF: Qt reads GIF but does not write it.
    const QByteArray gif = QByteArray::fromHex("474946383961010001008000000000ffffff21f90401000000002c000000000100"
                                               "0100000202440100003b");
    // A minimal SVG of 4 by 4 with no content.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    // A picture of another kind under a suffix no picture has.
    QByteArray other;
    // A small BMP written into a buffer, later saved under the ".dat" suffix.
    QBuffer bitmap(&other);
    bitmap.open(QIODevice::WriteOnly);
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    dot.save(&bitmap, "BMP");
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
    } pictures[] = { { "GIF", "cat.gif", gif }, { "SVG", "logo.svg", svg }, { "unknown suffix", "scan.dat", other },
                     { "web address", "https://example.com/far.png", QByteArray() } };
    // Every picture kind under every handling: three handlings by four pictures gives twelve rows,
    // with the advance-mode and other-scheme rows added below.
    for (const char* handling : { "none", "fix", "scroll" }) {
        for (const auto& picture : pictures) {
            QTest::addRow("%s picture, image handling %s", picture.name, handling)
                << handling << picture.file << picture.bytes << false;
        }
    }
    QTest::newRow("GIF picture in advance mode, image handling fix") << "fix" << "cat.gif" << gif << true;
    QTest::newRow("SVG picture in advance mode, image handling none") << "none" << "logo.svg" << svg << true;
    QTest::newRow("web address in advance mode, image handling fix")
        << "fix" << "https://example.com/far.png" << QByteArray() << true;
    QTest::newRow("address of another scheme, image handling scroll")
        << "scroll" << "ftp://example.com/far.png" << QByteArray() << false;
    QTest::newRow("address of another scheme in advance mode, image handling none")
        << "none" << "ftp://example.com/far.png" << QByteArray() << true;
}

// The book must still be made: the picture line shows its alternative text, a Warning names it,
// and no image is carried.
void TestTextReader::uncarriedPicturesShowTheirWords()
{
    QFETCH(QString, handling);
    QFETCH(QString, picture);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, advance);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only files get bytes; addresses have none and write nothing.
    if (!bytes.isEmpty())
        QVERIFY(writeBytes(dir.filePath(picture), bytes));
    const QString manuscript = dir.filePath(QStringLiteral("chapter.txt"));
    QVERIFY(writeBytes(manuscript, QStringLiteral("前の行\n![猫の絵](%1)\n後の行\n").arg(picture).toUtf8()));
    const QString epub = dir.filePath(QStringLiteral("book.epub"));
    const QString project_path = pictureProject(dir, manuscript, handling, advance);
    QVERIFY(!project_path.isEmpty());

    const TestSupport::ProcessResult r = TestSupport::runCli({QStringLiteral("--tavu-file"), project_path});
    QVERIFY2(r.started, "tavu-cli did not start");
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // A file's reason is the one the picture check gives on every road.
    QString reason;
    if (!bytes.isEmpty()) {
        reason = BookResource::picture(dir.filePath(picture)).refusalReason();
        QVERIFY(!reason.isEmpty());
    }
    // Named as the line writes it, with its chapter and line.
    const QString warning = QStringLiteral("Image not taken into the book, its alt text is shown instead: %1 in %2, line 2")
                                    .arg(picture, QDir::toNativeSeparators(manuscript))
                            + reason;
    // The warning must be a whole line of the error output, with the manuscript path in native
    // separators.
    QVERIFY2(r.errLines().contains(warning), qPrintable(warning + QLatin1Char('\n') + r.err));
    // An uncarried picture is not a missing one, so no "not found" message may appear.
    QVERIFY2(!r.err.contains(QLatin1String("not found")), qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(epub);

    QString text;
    QStringList pictures;
    const QHash<QString, QByteArray> entries = TestSupport::readBook(epub);
    // Collects the body pages' text and every file under item/image/; folder entries end in "/"
    // and are skipped.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("item/xhtml/p-0")))
            text += QString::fromUtf8(it.value());
        if (it.key().startsWith(QLatin1String("item/image/")) && !it.key().endsWith(QLatin1Char('/')))
            pictures << it.key();
    }
    // The alternative text stands in brackets as a paragraph of its own, with the lines around it
    // kept.
    QVERIFY2(text.contains(QStringLiteral("<p>[猫の絵]</p>")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("前の行")) && text.contains(QStringLiteral("後の行")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("<img")) && !text.contains(QLatin1String("<image")), qPrintable(text));
    // No image file may be carried into the book.
    QVERIFY2(pictures.isEmpty(), qPrintable(pictures.join(QLatin1Char(' '))));
}

// A picture line naming nothing, a folder or a FIFO refuses the book, as the
// same line does in Markdown: an Error names the manuscript as its content
// row does, the line, and the file as the author wrote it.
void TestTextReader::missingPicturesRefuseTheBook_data()
{
    QTest::addColumn<QString>("manuscript");  // the file's name: its suffix chooses the reader
    QTest::addColumn<QString>("handling");
    QTest::addColumn<QString>("text");        // "gone.png" is not there; "folder.png" a folder; "fifo.png" a FIFO
    QTest::addColumn<bool>("advance");
    QTest::addColumn<QStringList>("errors");  // {m}: the manuscript's path

    const QString between = QStringLiteral("前の行\n\n![猫の絵](%1)\n\n後の行\n");
    const QString third = QStringLiteral("Picture not found in {m}, line 3: %1");
    // A missing file is tried under each of the three handlings.
    for (const char* handling : {"none", "fix", "scroll"}) {
        QTest::addRow("file that is not there, image handling %s", handling)
            << "chapter.txt" << handling << between.arg("gone.png") << false << QStringList{third.arg("gone.png")};
    }
    QTest::newRow("folder") << "chapter.txt" << "none" << between.arg("folder.png") << false
                            << QStringList{third.arg("folder.png")};
    QTest::newRow("FIFO") << "chapter.txt" << "none" << between.arg("fifo.png") << false
                          << QStringList{third.arg("fifo.png")};
    QTest::newRow("file that is not there, advance mode")
        << "chapter.txt" << "none" << between.arg("gone.png") << true << QStringList{third.arg("gone.png")};
    QTest::newRow("folder, advance mode, image handling fix")
        << "chapter.txt" << "fix" << between.arg("folder.png") << true << QStringList{third.arg("folder.png")};

    const QString late = QStringLiteral("# 見出し\n\n前の行\n\n\n\n![猫の絵](%1)\n");
    const QString seventh = QStringLiteral("Picture not found in {m}, line 7: %1");
    QTest::newRow("picture after a heading and blank lines")
        << "chapter.txt" << "none" << late.arg("gone.png") << false << QStringList{seventh.arg("gone.png")};
    QTest::newRow("picture after a heading and blank lines, advance mode")
        << "chapter.txt" << "none" << late.arg("gone.png") << true << QStringList{seventh.arg("gone.png")};
    QTest::newRow("picture after command lines")
        << "chapter.txt" << "fix" << QStringLiteral("!I2,1\n前の行\n!PB\n!BD,TB\n![猫の絵](gone.png)\n!BD\n")
        << false << QStringList{QStringLiteral("Picture not found in {m}, line 5: gone.png")};
    QTest::newRow("folder and a space in the name, as written")
        << "chapter.txt" << "none" << between.arg("images/a b.png") << false
        << QStringList{third.arg("images/a b.png")};
    // Two missing pictures on one line give two errors, in the order they are written.
    QTest::newRow("two pictures on one line")
        << "chapter.txt" << "none" << QStringLiteral("前の行\n\n![猫](gone.png)と![犬](lost.png)\n") << false
        << QStringList{third.arg("gone.png"), third.arg("lost.png")};
    // In advance mode the reported name is percent-decoded: "a%20b.png" is named "a b.png".
    QTest::newRow("percent-encoded name in advance mode, decoded")
        << "chapter.txt" << "none" << between.arg("a%20b.png") << true << QStringList{third.arg("a b.png")};

    QTest::newRow("the same line in Markdown")
        << "chapter.md" << "none" << between.arg("gone.png") << false << QStringList{third.arg("gone.png")};
    QTest::newRow("Markdown picture after a heading and blank lines")
        << "chapter.md" << "none" << late.arg("gone.png") << false << QStringList{seventh.arg("gone.png")};
    QTest::newRow("Markdown picture with a Japanese name")
        << "chapter.md" << "none" << between.arg(QStringLiteral("画像/ない猫.png")) << false
        << QStringList{third.arg(QStringLiteral("画像/ない猫.png"))};
    // The angle brackets around a Markdown path are not part of the reported name.
    QTest::newRow("Markdown picture with a space in its name")
        << "chapter.md" << "fix" << between.arg("<images/a b.png>") << false
        << QStringList{third.arg("images/a b.png")};
    QTest::newRow("raw HTML picture in Markdown")
        << "chapter.md" << "none" << QStringLiteral("前の行\n\n後の行\n\n<img src=\"gone.png\" alt=\"猫\">\n")
        << false << QStringList{QStringLiteral("Picture not found in {m}, line 5: gone.png")};
    QTest::newRow("well-formed raw HTML picture inside a Markdown paragraph")
        << "chapter.md" << "none" << QStringLiteral("前の行\n\n本文 <img src=\"gone.png\" alt=\"猫\"/> 続き\n")
        << false << QStringList{third.arg("gone.png")};
    QTest::newRow("the same missing picture on two lines in Markdown, told on each")
        << "chapter.md" << "none" << between.arg("gone.png") + late.arg("gone.png") << false
        << QStringList{third.arg("gone.png"), QStringLiteral("Picture not found in {m}, line 12: gone.png")};
    // The same picture twice on one line is reported once, then counted by a "Repeated once more:"
    // line.
    QTest::newRow("the same missing picture twice on a line in Markdown, told once and counted")
        << "chapter.md" << "none" << QStringLiteral("前の行\n\n![猫](gone.png)と![猫](gone.png)\n") << false
        << QStringList{third.arg("gone.png"), QStringLiteral("Repeated once more: ") + third.arg("gone.png")};
    // The name is reported unescaped, as "gone_1.png", and with no line number.
    QTest::newRow("Markdown address whose line cannot be known")
        << "chapter.md" << "none" << between.arg("gone\\_1.png") << false
        << QStringList{QStringLiteral("Picture not found in {m}: gone_1.png")};
}

// Each row makes a folder named folder.png and a FIFO named fifo.png beside the manuscript,
// whether the row uses them or not. The tool must exit with 1 and make no book.
void TestTextReader::missingPicturesRefuseTheBook()
{
    QFETCH(QString, manuscript);
    QFETCH(QString, handling);
    QFETCH(QString, text);
    QFETCH(bool, advance);
    QFETCH(QStringList, errors);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("folder.png"))));
    // mkfifo returns 0 on success; the FIFO gets owner read and write permissions.
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo.png"))).constData(), 0600), 0);
    const QString manuscript_path = dir.filePath(manuscript);
    QVERIFY(writeBytes(manuscript_path, text.toUtf8()));
    const QString epub = dir.filePath(QStringLiteral("book.epub"));
    const QString project_path = pictureProject(dir, manuscript_path, handling, advance);
    QVERIFY(!project_path.isEmpty());

    const TestSupport::ProcessResult r = TestSupport::runCli({QStringLiteral("--tavu-file"), project_path});
    QVERIFY2(r.started, "tavu-cli did not start");
    QVERIFY2(r.exitCode == 1, qPrintable(r.out + r.err));
    QStringList expected;
    for (const QString& error : qAsConst(errors))
        expected << QString(error).replace(QLatin1String("{m}"), QDir::toNativeSeparators(manuscript_path));
    QStringList reported;
    // Only the missing-picture lines and their "Repeated" counts are gathered, keeping their
    // order, so other messages cannot disturb the comparison.
    for (const QString& line : r.errLines()) {
        if (line.startsWith(QLatin1String("Picture not found"))
            || (line.startsWith(QLatin1String("Repeated ")) && line.contains(QLatin1String(": Picture not found"))))
            reported << line;
    }
    QCOMPARE(reported, expected);
    // A refused book leaves no epub behind.
    QVERIFY2(!QFileInfo::exists(epub), qPrintable(r.err));
}

// Both mark-ups take a link's address as written, escapes and all; one
// with no host links nowhere.
void TestTextReader::linksKeepTheirEscapes_data()
{
    QTest::addColumn<bool>("advance");
    QTest::addColumn<QString>("unlinked");  // what the page shows of the link with no host
    QTest::addColumn<QString>("warning");

    // The warning quotes the link's words and address and names the page holding them.
    const QString warning = QStringLiteral("Found invalid link: \"宛先のない\" to http:// (xhtml/p-0001.xhtml)");
    QTest::newRow("simple mark-up: the text stays, a Warning names the address")
        << false << "<span>宛先のない</span>" << warning;
    QTest::newRow("advance mode: the text stays, a Warning names the address")
        << true << "<span>宛先のない</span>" << warning;
}

void TestTextReader::linksKeepTheirEscapes()
{
    QFETCH(bool, advance);
    QFETCH(QString, unlinked);
    QFETCH(QString, warning);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString manuscript = dir.filePath(QStringLiteral("chapter.txt"));
    // Line one links with escapes that stand for delimiters; line two links to an address with no
    // host.
    QVERIFY(writeBytes(manuscript, QByteArrayLiteral(
        "[検索](https://example.com/s?q=tom%26jerry&x=a%2Fb&u=https%3A%2F%2Fx.org%2F)\n[宛先のない](http://)\n")));
    const QString epub = dir.filePath(QStringLiteral("book.epub"));
    const QString project_path = pictureProject(dir, manuscript, QStringLiteral("none"), advance);
    QVERIFY(!project_path.isEmpty());

    const TestSupport::ProcessResult r =
            TestSupport::runCli({QStringLiteral("--tavu-file"), project_path, QStringLiteral("--enable-hyperlink")});
    QVERIFY2(r.started, "tavu-cli did not start");
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    TAVU_VERIFY_EPUBCHECK(epub);
    // Every row here has a warning, so the branch with no warning is never taken.
    if (warning.isEmpty())
        QVERIFY2(!r.err.contains(QLatin1String("invalid link")), qPrintable(r.err));
    else
        QVERIFY2(r.errLines().contains(warning), qPrintable(warning + QLatin1Char('\n') + r.err));

    const QString page = QString::fromUtf8(TestSupport::readBook(epub).value(QStringLiteral("item/xhtml/p-0001.xhtml")));
    // In the written href the "&" separators are escaped as "&amp;", while the percent escapes
    // stay exactly as written.
    QVERIFY2(page.contains(QStringLiteral("<a href=\"https://example.com/s?q=tom%26jerry&amp;x=a%2Fb&amp;"
                                          "u=https%3A%2F%2Fx.org%2F\">検索</a>")),
             qPrintable(page));
    // The link with no host keeps its words as a plain span, without an anchor.
    QVERIFY2(page.contains(unlinked), qPrintable(page));
}

// Every word of a line that holds a picture stays, in order, whatever the
// image handling: a picture of its own page cuts the line, one inside a link
// or a heading stays in it, among the link's or the heading's words.
void TestTextReader::pictureLinesKeepEveryWord_data()
{
    QTest::addColumn<QString>("handling");
    QTest::addColumn<bool>("advance");
    QTest::addColumn<QString>("manuscript");  // p.png lies beside it
    QTest::addColumn<QString>("words");       // as bookWords reads the book
    QTest::addColumn<QString>("page_has");    // a pattern some page must match; empty for none
    QTest::addColumn<QString>("contents");    // a pattern the navigation document must match; empty for none

    // Pictures followed by a space, glued to the next word, and several on one line with words
    // between and after them.
    const QString lines = QStringLiteral("BEFORE\n![P](p.png) AFTERSPACE\n![Q](p.png)AFTERGLUED\n"
                                         "LEAD ![R](p.png) MID ![S](p.png)![T](p.png) TAIL\nEND\n");
    const QString read = QStringLiteral("BEFORE [P] AFTERSPACE [Q] AFTERGLUED LEAD [R] MID [S] [T] TAIL END");
    // A link whose whole label is a picture, and one whose label holds a picture among words;
    // these run only in advance mode.
    const QString linked = QStringLiteral("BEFORE\n[![A](p.png)](https://example.com/) AFTERLINK\n"
                                          "[LEADING ![B](p.png) TRAILING](https://example.com/b)\nEND\n");
    const QString linked_read = QStringLiteral("BEFORE [A] AFTERLINK LEADING [B] TRAILING END");
    // The picture must be the anchor's only content, with nothing but blanks before </a>.
    const QString in_link = QStringLiteral("<a href=\"https://example.com/\"><img [^>]*alt=\"A\"[^>]*/>\\s*</a>");
    // The first line is a heading too; the last heading is a picture alone,
    // its entry named by the picture's description.
    const QString headings = QStringLiteral("![H](p.png)TITLE\nBEFORE\n## ![C](p.png)CHAPTER\n## ![D](p.png)\nEND\n");
    const QString headings_read = QStringLiteral("[H] TITLE BEFORE [C] CHAPTER [D] END");
    const QString in_headings = QStringLiteral(
            "(?s)<h1 [^>]*id=\"TOC00000001\"><img [^>]*alt=\"H\"[^>]*/>TITLE</h1>\\s*<p>BEFORE</p>\\s*"
            "<h2 [^>]*id=\"TOC00000002\"><img [^>]*alt=\"C\"[^>]*/>CHAPTER</h2>\\s*"
            "<h2 [^>]*id=\"TOC00000003\"><img [^>]*alt=\"D\"[^>]*/>\\s*</h2>\\s*<p>END</p>");
    // The navigation lists the headings in order, the picture-only one under its alternative text
    // "D".
    const QString headings_listed = QStringLiteral(
            "(?s)<a href=\"xhtml/p-\\d{4}\\.xhtml#TOC00000001\">TITLE</a>.*"
            "<a href=\"xhtml/p-\\d{4}\\.xhtml#TOC00000002\">CHAPTER</a>.*"
            "<a href=\"xhtml/p-\\d{4}\\.xhtml#TOC00000003\">D</a>");
    // A chapter heading begins a page: one of a picture alone is listed,
    // leading to the top of its page, as one of words is.
    const QString chapter = QStringLiteral("TITLE\nBEFORE\n# ![D](p.png)\nEND\n");
    const QString chapter_read = QStringLiteral("TITLE BEFORE [D] END");
    // The h1 opens the main div of its page, with TOC00000002 as the second heading after TITLE.
    const QString chapter_opens = QStringLiteral(
            "(?s)<div class=\"main\">\\s*<h1 [^>]*id=\"TOC00000002\"><img [^>]*alt=\"D\"[^>]*/>\\s*</h1>\\s*<p>END</p>");
    // TITLE is on the first page and the picture heading on the second, because a level-1 heading
    // starts a new page.
    const QString chapter_listed = QStringLiteral(
            "(?s)<a href=\"xhtml/p-0001\\.xhtml#TOC00000001\">TITLE</a>.*"
            "<a href=\"xhtml/p-0002\\.xhtml#TOC00000002\">D</a>");
    // A picture line right after a page-break line goes on the page the
    // break began, leaving no blank page before it.
    const QString broken = QStringLiteral("TITLE\nBEFORE\n!PB\n![P](p.png)\nAFTER\n");
    const QString broken_read = QStringLiteral("TITLE BEFORE [P] AFTER");
    // Three handlings by two modes by four manuscripts gives twenty-four rows, plus one link row
    // per handling.
    for (const char* handling : {"none", "fix", "scroll"}) {
        for (const bool advance : {false, true}) {
            QTest::addRow("picture line after a page-break line, image handling %s%s", handling,
                          advance ? ", advance mode" : "")
                << handling << advance << broken << broken_read << QString() << QString();
            QTest::addRow("words around pictures, image handling %s%s", handling, advance ? ", advance mode" : "")
                << handling << advance << lines << read << QString() << QString();
            QTest::addRow("pictures in headings, image handling %s%s", handling, advance ? ", advance mode" : "")
                << handling << advance << headings << headings_read << in_headings << headings_listed;
            QTest::addRow("picture alone in a chapter heading, image handling %s%s", handling,
                          advance ? ", advance mode" : "")
                << handling << advance << chapter << chapter_read << chapter_opens << chapter_listed;
        }
        QTest::addRow("pictures inside links, image handling %s, advance mode", handling)
            << handling << true << linked << linked_read << in_link << QString();
    }
    // Blanks are no words: a heading of blanks and a picture is listed by
    // the picture's description, whichever blank it holds.
    const struct {
        const char* name;
        QString blank;
    } blanks[] = {{"spaces", QStringLiteral("  ")}, {"a tab", QStringLiteral("\t")},
                  {"an ideographic space", QString(QChar(0x3000))}};
    for (const auto& blank : blanks) {
        // The blank stays inside the h2 before the picture, yet the heading is listed only as "D".
        QTest::addRow("picture after %s in a heading", blank.name)
            << "none" << false << QStringLiteral("TITLE\nBEFORE\n## %1![D](p.png)\nEND\n").arg(blank.blank)
            << "TITLE BEFORE [D] END"
            << QStringLiteral("<h2 [^>]*id=\"TOC00000002\">%1<img [^>]*alt=\"D\"[^>]*/>\\s*</h2>").arg(blank.blank)
            << "<a href=\"xhtml/p-\\d{4}\\.xhtml#TOC00000002\">D</a>";
    }
}

// Makes p.png, writes the manuscript, builds the book through a project with hyperlinks enabled,
// and checks the words, each page, the links and the navigation.
void TestTextReader::pictureLinesKeepEveryWord()
{
    QFETCH(QString, handling);
    QFETCH(bool, advance);
    QFETCH(QString, manuscript);
    QFETCH(QString, words);
    QFETCH(QString, page_has);
    QFETCH(QString, contents);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeImage(dir.filePath(QStringLiteral("p.png"))));
    const QString chapter = dir.filePath(QStringLiteral("chapter.txt"));
    QVERIFY(writeBytes(chapter, manuscript.toUtf8()));
    const QString project_path = pictureProject(dir, chapter, handling, advance);
    QVERIFY(!project_path.isEmpty());

    const TestSupport::ProcessResult r =
            TestSupport::runCli({QStringLiteral("--tavu-file"), project_path, QStringLiteral("--enable-hyperlink")});
    QVERIFY2(r.started, "tavu-cli did not start");
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const QString epub = dir.filePath(QStringLiteral("book.epub"));
    TAVU_VERIFY_EPUBCHECK(epub);

    const QHash<QString, QByteArray> entries = TestSupport::readBook(epub);
    // The words are compared in reading order, pictures as bracketed alternative text.
    QCOMPARE(bookWords(entries), words);
    QString pages;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("item/xhtml/")) && it.key().endsWith(QLatin1String(".xhtml"))) {
            const QString page = QString::fromUtf8(it.value());
            pages += page;
            // Every page shows words or a picture: none is left blank.
            const QString body = page.mid(page.indexOf(QLatin1String("<body")));
            // A page shows something when it holds an image, or text left after every tag is
            // stripped.
            const bool shows = body.contains(QLatin1String("<img ")) || body.contains(QLatin1String("<image "))
                    || !QString(body).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).trimmed().isEmpty();
            QVERIFY2(shows, qPrintable(it.key() + QLatin1Char('\n') + page));
        }
    }
    // No link is left behind without what it leads from.
    QVERIFY2(!pages.contains(QRegularExpression(QStringLiteral("<a [^>]*>\\s*</a>"))), qPrintable(pages));
    if (!page_has.isEmpty())
        QVERIFY2(pages.contains(QRegularExpression(page_has)), qPrintable(page_has + QLatin1Char('\n') + pages));
    // The navigation document is checked only when the row gives a pattern.
    const QString navigation = QString::fromUtf8(entries.value(QStringLiteral("item/navigation-documents.xhtml")));
    if (!contents.isEmpty())
        QVERIFY2(navigation.contains(QRegularExpression(contents)), qPrintable(contents + QLatin1Char('\n') + navigation));
}

QTEST_MAIN(TestTextReader)
#include "tst_textreader.moc"
