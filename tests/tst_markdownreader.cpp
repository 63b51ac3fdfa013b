#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>

#include "reader/markdownreader.h"
#include "reader/mdwork.h"
#include "reader/rawhtmlsanitizer.h"
#include "testsupport.h"
#include "workeraccess.h"

namespace {

// The switches the job passes for a Markdown file, with the dot marks on.
ReadingMarkdownFormat fileFormat()
{
    ReadingMarkdownFormat f;
    f.keep_whitespace = true;
    f.em_mark = f.em_mark2 = f.em_mark_comma = true;
    return f;
}

QString escaped(QString text, bool attribute)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    if (attribute)
        text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return text;
}

// XML of a node with its attributes sorted by name, so that the text does
// not depend on hash order.
QString nodeText(const QDomNode& node)
{
    if (node.isText())
        return escaped(node.toText().data(), false);
    if (!node.isElement())
        return QString();
    const QDomElement element = node.toElement();
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int k = 0; k < map.count(); ++k) {
        const QDomAttr a = map.item(k).toAttr();
        attributes << QStringLiteral("%1=\"%2\"").arg(a.name(), escaped(a.value(), true));
    }
    attributes.sort();
    QString out = QLatin1Char('<') + element.tagName();
    for (const QString& a : qAsConst(attributes))
        out += QLatin1Char(' ') + a;
    if (!element.hasChildNodes())
        return out + QStringLiteral("/>");
    out += QLatin1Char('>');
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        out += nodeText(child);
    return out + QStringLiteral("</%1>").arg(element.tagName());
}

// Everything the reader hands out, as one text: "[PB]" for a page break
// before, carried nodes as XML.
// A later part of a block read in parts goes on where the part before left
// off: its first child, down the levels it continues, and after it what is new.
void joinPart(QDomElement target, const QDomElement& part, int level, int levels)
{
    QDomNode child = part.firstChild();
    if (level + 1 < levels) {
        joinPart(target.lastChild().toElement(), child.toElement(), level + 1, levels);
        child = child.nextSibling();
    }
    while (!child.isNull()) {
        const QDomNode next = child.nextSibling();
        target.appendChild(child);
        child = next;
    }
}

// The reader's blocks as text, those read in parts joined.
QString readAll(MarkdownReader& reader)
{
    QString out;
    // A block whose later parts are still to come, held in a document of
    // its own: the reader's goes with the run it read.
    QDomDocument holder;
    QDomNode block;
    int guard = 0;
    while (!reader.atEnd() && guard++ < 100000) {
        QList<ParagraphItem> list;
        reader.readParagraph(list);
        for (const ParagraphItem& item : list) {
            if (item.type == Document::ParagraphItemType::Property && item.property.page_break_before.value
                && item.property.page_break_before.is_set) {
                out += QStringLiteral("[PB]");
            } else if (item.type == Document::ParagraphItemType::DomNode) {
                if (item.dom_open_before > 0 && !block.isNull())
                    joinPart(block.toElement(), item.dom_node.toElement(), 0, item.dom_open_before);
                else if (item.dom_open_after > 0)
                    block = holder.appendChild(holder.importNode(item.dom_node, true));
                else
                    block = item.dom_node;
                if (item.dom_open_after == 0) {
                    out += nodeText(block);
                    if (block.parentNode() == holder)
                        holder.removeChild(block);
                    block = QDomNode();
                }
            } else {
                out += QStringLiteral("[?]");
            }
        }
    }
    if (!block.isNull())
        out += nodeText(block) + QStringLiteral("[unfinished]");
    return out;
}

QString describe(const ParagraphItem& item)
{
    using Type = Document::ParagraphItemType;
    QStringList flags;
    if (!item.text.isEmpty())
        flags << item.text;
    if (!item.ruby.isEmpty())
        flags << QStringLiteral("ruby=") + item.ruby;
    const ParagraphProperty& p = item.property;
    if (p.bold.value) flags << QStringLiteral("b");
    if (p.italic.value) flags << QStringLiteral("i");
    if (p.underline.value) flags << QStringLiteral("u");
    if (p.strike.value) flags << QStringLiteral("s");
    if (p.tcy.value) flags << QStringLiteral("tcy");
    if (p.gothic.value) flags << QStringLiteral("gothic");
    if (p.color.isValid()) flags << QStringLiteral("color=") + p.color.name();
    if (p.background_color.isValid()) flags << QStringLiteral("bg=") + p.background_color.name();
    if (p.emphasis_mark == Document::EmphasisMarkType::Dot) flags << QStringLiteral("dot");
    if (p.emphasis_mark == Document::EmphasisMarkType::Comma) flags << QStringLiteral("sesame");
    if (!item.link_url.isEmpty()) flags << item.link_url;
    if (!item.image_path.isEmpty()) flags << item.image_path;
    if (!item.media_path.isEmpty()) flags << item.media_path;
    if (!item.image_property.alt_text.isEmpty()) flags << QStringLiteral("alt=") + item.image_property.alt_text;
    QString type;
    switch (item.type) {
    case Type::Text: type = QStringLiteral("Text"); break;
    case Type::HyperLinkStart: type = QStringLiteral("LinkStart"); break;
    case Type::HyperLinkEnd: type = QStringLiteral("LinkEnd"); break;
    case Type::Image: type = QStringLiteral("Image"); break;
    case Type::Multimedia: type = QStringLiteral("Media"); break;
    default: type = QString::number(int(item.type)); break;
    }
    return QStringLiteral("%1(%2)").arg(type, flags.join(QLatin1Char(';')));
}

QString describe(const QList<ParagraphItem>& items)
{
    QStringList parts;
    for (const ParagraphItem& item : items)
        parts << describe(item);
    return parts.join(QLatin1Char(' '));
}

// Whether the run gave the carried heading of the first page its book
// class, as the rewrite of carried nodes does.
bool firstHeadingHasItsClass(const QString& epub)
{
    QuaZip zip(epub);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("item/xhtml/p-0001.xhtml")))
        return false;
    QuaZipFile page(&zip);
    if (!page.open(QIODevice::ReadOnly))
        return false;
    return page.readAll().contains("oo-midashi");
}

} // namespace

class TestMarkdownReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void isSupport_data();
    void isSupport();
    void defaultSwitches();
    void markdownToXhtml_data();
    void markdownToXhtml();
    void switchesOff_data();
    void switchesOff();
    void oneMarkOff_data();
    void oneMarkOff();
    void failures_data();
    void failures();
    void malformedHtmlIsRepaired();
    void emptyFileIsAtEndAtOnce();
    void encodings_data();
    void encodings();
    void largeFileGrowsTheBuffer();
    void largeFileReadInRuns();
    void lateFaultReadWhole_data();
    void lateFaultReadWhole();
    void rawHtmlReadInRuns_data();
    void rawHtmlReadInRuns();
    void pathologicalManuscriptFinishes();
    void marksNestWithinBound_data();
    void marksNestWithinBound();
    void repeatedLinesParsedOnce_data();
    void repeatedLinesParsedOnce();
    void denseLineHoldsItsRecordsOnce_data();
    void denseLineHoldsItsRecordsOnce();
    void plainLineIsOneRun_data();
    void plainLineIsOneRun();
    void oneLine_data();
    void oneLine();
    void referenceDefinedOnEarlierLine();
    void spanListWithEmptyLinkText();
    void picturesKnowTheirLines_data();
    void picturesKnowTheirLines();
    void endToEnd_data();
    void endToEnd();
    void attributeCharactersReadBack_data();
    void attributeCharactersReadBack();

private:
    QString writeFile(const QString& name, const QByteArray& content);
    QTemporaryDir m_dir;
};

void TestMarkdownReader::initTestCase()
{
    Document::registerMetaTypes();
    QVERIFY(m_dir.isValid());
}

QString TestMarkdownReader::writeFile(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(content);
    return path;
}

void TestMarkdownReader::isSupport_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("supported");
    QTest::newRow("upper-case suffix") << "README.MD" << true;
    QTest::newRow("only the last suffix counts") << "archive.tar.md" << true;
    QTest::newRow("long suffix is not markdown") << "page.markdown" << false;
    QTest::newRow("no suffix") << "md" << false;
    QTest::newRow("plain text") << "notes.txt" << false;
}

void TestMarkdownReader::isSupport()
{
    QFETCH(QString, path);
    QFETCH(bool, supported);
    QCOMPARE(MarkdownReader::isSupport(path), supported);
}

void TestMarkdownReader::defaultSwitches()
{
    const ReadingMarkdownFormat f;
    const bool on[19] = { f.page_break_before_h1, f.convert_crlf_to_br, f.keep_whitespace, f.backslash_escape,
                          f.ruby_den, f.ruby, f.ruby_paren, f.em_mark, f.em_mark2, f.em_mark_comma, f.tcy,
                          f.strong_asterisk, f.strong_underscore, f.emphasis_asterisk, f.emphasis_underscore,
                          f.strikethrough, f.links, f.code_span, f.raw_html };
    const QList<int> expected = { 0, 1, 4, 5, 6, 10 };
    for (int k = 0; k < 19; ++k)
        QCOMPARE(on[k], expected.contains(k));
}

void TestMarkdownReader::markdownToXhtml_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("xhtml");

    QTest::newRow("h1 gets a page break before") << QByteArray("# 見出し\n") << "[PB]<h1>見出し</h1>\n";
    QTest::newRow("h2 gets no page break") << QByteArray("## 節\n") << "<h2>節</h2>\n";
    QTest::newRow("byte-order mark is skipped") << QByteArray("\xEF\xBB\xBF# 見出し\n") << "[PB]<h1>見出し</h1>\n";
    QTest::newRow("tcy in a paragraph") << QByteArray("a^12^b\n") << "<p>a<span class=\"tcy\">12</span>b</p>\n";
    QTest::newRow("tcy stays in an indented code block")
        << QByteArray("    a^12^b\n") << "<pre><code>a^12^b\n</code></pre>\n";
    QTest::newRow("tcy stays in a code span")
        << QByteArray("x `a^12^b` y\n") << "<p>x <code>a^12^b</code> y</p>\n";
    QTest::newRow("soft line end becomes br") << QByteArray("one\ntwo\n") << "<p>one<br/>\ntwo</p>\n";
    QTest::newRow("hard line break gives one br") << QByteArray("one  \ntwo\n") << "<p>one<br/>\ntwo</p>\n";
    QTest::newRow("backslash hard break gives one br") << QByteArray("one\\\ntwo\n") << "<p>one<br/>\ntwo</p>\n";
    QTest::newRow("tight list item keeps the line end")
        << QByteArray("- one\n  two\n") << "<ul>\n<li>one\ntwo</li>\n</ul>\n";
    QTest::newRow("curly ruby split per character")
        << QByteArray("{漢字|かん|じ}\n") << "<p><ruby>漢<rt>かん</rt>字<rt>じ</rt></ruby></p>\n";
    QTest::newRow("curly ruby as a whole")
        << QByteArray("{漢字|かんじ}\n") << "<p><ruby>漢字<rt>かんじ</rt></ruby></p>\n";
    QTest::newRow("bar ruby with angles")
        << QByteArray("|漢字《かんじ》です\n") << "<p><ruby>漢字<rt>かんじ</rt></ruby>です</p>\n";
    QTest::newRow("bar ruby with parentheses")
        << QByteArray("|漢字(かんじ)\n") << "<p><ruby>漢字<rt>かんじ</rt></ruby></p>\n";
    QTest::newRow("ruby without base marker stays text") << QByteArray("漢字《かんじ》\n") << "<p>漢字《かんじ》</p>\n";
    QTest::newRow("ruby parts fall between surrogates: whole")
        << QByteArray("{\xF0\xA0\x80\x8B|a|b}\n") << "<p><ruby>\xF0\xA0\x80\x8B<rt>ab</rt></ruby></p>\n";
    QTest::newRow("dot emphasis") << QByteArray("+強調+\n") << "<p><span class=\"em-dot\">強調</span></p>\n";
    QTest::newRow("sesame emphasis") << QByteArray("++胡麻++\n") << "<p><span class=\"em-sesame\">胡麻</span></p>\n";
    QTest::newRow("dot emphasis with doubled angles")
        << QByteArray("《《強調》》\n") << "<p><span class=\"em-dot\">強調</span></p>\n";
    QTest::newRow("dot emphasis with doubled angles among other marks")
        << QByteArray("+a+《《強調》》^1^\n")
        << "<p><span class=\"em-dot\">a</span><span class=\"em-dot\">強調</span><span class=\"tcy\">1</span></p>\n";
    QTest::newRow("marks inside md4c emphasis")
        << QByteArray("**a^1^b**\n") << "<p><strong>a<span class=\"tcy\">1</span>b</strong></p>\n";
    QTest::newRow("character reference decoded once")
        << QByteArray("&amp;copy; &copy;\n") << "<p>&amp;copy; ©</p>\n";
    QTest::newRow("markdown link written by md4c")
        << QByteArray("[a](http://x.y/)\n") << "<p><a href=\"http://x.y/\">a</a></p>\n";
    QTest::newRow("markdown image written by md4c")
        << QByteArray("![絵](a.png)\n") << "<p><img alt=\"絵\" src=\"a.png\"/></p>\n";
    // md4c takes any character after "<" for a scheme's first.
    QTest::newRow("closing tag md4c takes for an autolink stays text")
        << QByteArray("a<o:p></o:p> b</o:p> c <+x:y> <https://x.org/>\n")
        << "<p>a&lt;o:p&gt;&lt;/o:p&gt; b&lt;/o:p&gt; c &lt;+x:y&gt; <a href=\"https://x.org/\">https://x.org/</a></p>\n";
    QTest::newRow("autolink written by md4c")
        << QByteArray("https://x.org\n") << "<p><a href=\"https://x.org\">https://x.org</a></p>\n";
    QTest::newRow("table with a mark in a cell")
        << QByteArray("| a | b |\n|---|:-:|\n| 1 | ^23^ |\n")
        << "<table>\n<thead>\n<tr>\n<th>a</th>\n<th align=\"center\">b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
           "<td>1</td>\n<td align=\"center\"><span class=\"tcy\">23</span></td>\n</tr>\n</tbody>\n</table>\n";
    QTest::newRow("task list check boxes in XML form")
        << QByteArray("- [ ] a\n- [x] b\n")
        << "<ul>\n<li class=\"task-list-item\"><input class=\"task-list-item-checkbox\" disabled=\"disabled\" "
           "type=\"checkbox\"/>a</li>\n<li class=\"task-list-item\"><input checked=\"checked\" "
           "class=\"task-list-item-checkbox\" disabled=\"disabled\" type=\"checkbox\"/>b</li>\n</ul>\n";
    QTest::newRow("scripts, frames, objects, forms and handlers removed")
        << QByteArray("<div onclick=\"x()\" class=\"c\">a<script>alert(1)</script><iframe src=\"f\"></iframe>"
                      "<object data=\"o\"></object><embed src=\"e\"/><form><input type=\"text\"/></form>"
                      "<span onmouseover=\"y()\">b</span></div>\n")
        << "<div class=\"c\">a<span>b</span></div>\n";
    QTest::newRow("check box in raw html stays")
        << QByteArray("<p><input type=\"checkbox\" checked=\"checked\"/>x</p>\n")
        << "<p><input checked=\"checked\" type=\"checkbox\"/>x</p>\n";
    QTest::newRow("noncharacter removed as in plain text, chapter kept")
        << QByteArray("# 見\xEF\xBF\xBF出し\n\na\xEF\xBF\xBE" "b\n") << "[PB]<h1>見出し</h1>\n<p>ab</p>\n";
    QTest::newRow("blank lines between blocks are items")
        << QByteArray("a\n\nb\n") << "<p>a</p>\n<p>b</p>\n";
}

void TestMarkdownReader::markdownToXhtml()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, xhtml);
    const QString path = writeFile(QStringLiteral("snippet.md"), markdown);
    MarkdownReader reader(fileFormat());
    QSignalSpy reports(&reader, &DocumentReader::messageReported);
    QVERIFY(reader.setContent(path, m_dir.path()));
    QVERIFY(!reader.hasFormat());
    QCOMPARE(readAll(reader), xhtml);
    // Only what the raw HTML lost is told, as Warnings.
    for (const QList<QVariant>& report : qAsConst(reports)) {
        QCOMPARE(report.at(0).value<Document::ReportLevel>(), Document::ReportLevel::Warning);
        QVERIFY2(report.at(1).toString().startsWith(QLatin1String("Raw HTML in ")), qPrintable(report.at(1).toString()));
    }
}

void TestMarkdownReader::switchesOff_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("xhtml");
    QTest::newRow("no page break before h1") << QByteArray("# a\n") << "<h1>a</h1>\n";
    QTest::newRow("line end stays a line end") << QByteArray("one\ntwo\n") << "<p>one\ntwo</p>\n";
    QTest::newRow("hard break keeps md4c's br") << QByteArray("one  \ntwo\n") << "<p>one<br/>\ntwo</p>\n";
    QTest::newRow("carets stay text") << QByteArray("a^1^b\n") << "<p>a^1^b</p>\n";
    QTest::newRow("ruby stays text") << QByteArray("{漢字|かんじ} |a《b》\n") << "<p>{漢字|かんじ} |a《b》</p>\n";
    QTest::newRow("plus signs stay text") << QByteArray("+a+ ++b++\n") << "<p>+a+ ++b++</p>\n";
}

void TestMarkdownReader::switchesOff()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, xhtml);
    ReadingMarkdownFormat f;
    f.keep_whitespace = true;
    f.page_break_before_h1 = f.convert_crlf_to_br = false;
    f.ruby_den = f.ruby = f.ruby_paren = f.tcy = false;
    const QString path = writeFile(QStringLiteral("off.md"), markdown);
    MarkdownReader reader(f);
    QVERIFY(reader.setContent(path, m_dir.path()));
    QCOMPARE(readAll(reader), xhtml);
}

// Each of the system's own marks has its own switch: with one off, that
// mark stays text and its twin is still made.
void TestMarkdownReader::oneMarkOff_data()
{
    QTest::addColumn<QString>("off");
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("xhtml");
    const QByteArray rubies("|a《b》 |c(d) {e|f}\n");
    QTest::newRow("ruby with angles off, its twin in parentheses made")
        << "ruby" << rubies << "<p>|a《b》 <ruby>c<rt>d</rt></ruby> <ruby>e<rt>f</rt></ruby></p>\n";
    QTest::newRow("ruby in parentheses off, its twin with angles made")
        << "ruby_paren" << rubies << "<p><ruby>a<rt>b</rt></ruby> |c(d) <ruby>e<rt>f</rt></ruby></p>\n";
    QTest::newRow("curly ruby off, bar ruby made")
        << "ruby_den" << rubies << "<p><ruby>a<rt>b</rt></ruby> <ruby>c<rt>d</rt></ruby> {e|f}</p>\n";
    const QByteArray dots("+a+ 《《b》》 ++c++ ^12^\n");
    QTest::newRow("dots with a plus sign off, their twin in doubled angles made")
        << "em_mark" << dots
        << "<p>+a+ <span class=\"em-dot\">b</span> <span class=\"em-sesame\">c</span> <span class=\"tcy\">12</span></p>\n";
    QTest::newRow("dots in doubled angles off, their twin with a plus sign made")
        << "em_mark2" << dots
        << "<p><span class=\"em-dot\">a</span> 《《b》》 <span class=\"em-sesame\">c</span> <span class=\"tcy\">12</span></p>\n";
    // Two plus signs are then two marks of dots, each closed by its own.
    QTest::newRow("sesame off, dots made")
        << "em_mark_comma" << dots
        << "<p><span class=\"em-dot\">a</span> <span class=\"em-dot\">b</span> <span class=\"em-dot\"><span "
           "class=\"em-dot\">c</span></span> <span class=\"tcy\">12</span></p>\n";
    QTest::newRow("tate-chu-yoko off, dots and sesame made")
        << "tcy" << dots
        << "<p><span class=\"em-dot\">a</span> <span class=\"em-dot\">b</span> <span class=\"em-sesame\">c</span> ^12^</p>\n";
}

void TestMarkdownReader::oneMarkOff()
{
    QFETCH(QString, off);
    QFETCH(QByteArray, markdown);
    QFETCH(QString, xhtml);
    ReadingMarkdownFormat f = fileFormat();
    f.page_break_before_h1 = f.convert_crlf_to_br = false;
    const QHash<QString, bool ReadingMarkdownFormat::*> switches{
        {"ruby", &ReadingMarkdownFormat::ruby},       {"ruby_paren", &ReadingMarkdownFormat::ruby_paren},
        {"ruby_den", &ReadingMarkdownFormat::ruby_den}, {"em_mark", &ReadingMarkdownFormat::em_mark},
        {"em_mark2", &ReadingMarkdownFormat::em_mark2}, {"em_mark_comma", &ReadingMarkdownFormat::em_mark_comma},
        {"tcy", &ReadingMarkdownFormat::tcy}};
    QVERIFY(switches.contains(off));
    f.*switches.value(off) = false;
    const QString path = writeFile(QStringLiteral("one-off.md"), markdown);
    MarkdownReader reader(f);
    QVERIFY(reader.setContent(path, m_dir.path()));
    QCOMPARE(readAll(reader), xhtml);
}

void TestMarkdownReader::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing file") << "" << QByteArray();
}

void TestMarkdownReader::failures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = name.isEmpty() ? m_dir.filePath(QStringLiteral("missing.md")) : writeFile(name, content);
    MarkdownReader reader(fileFormat());
    QVERIFY(!reader.setContent(path, m_dir.path()));
    QVERIFY(reader.atEnd());
}

// HTML as browsers take it is read as they read it: the chapter converts.
void TestMarkdownReader::malformedHtmlIsRepaired()
{
    const QString path = writeFile(QStringLiteral("broken.md"),
                                   QByteArray("# 題\n\nfirst\n\nsome <b>bold text\n\n<body>x</body>\n"));
    MarkdownReader reader(fileFormat());
    QSignalSpy reports(&reader, &DocumentReader::messageReported);
    QVERIFY(reader.setContent(path, m_dir.path()));
    // As a browser: the open "b" goes on over the next block, the second body is left out.
    QCOMPARE(readAll(reader),
             QStringLiteral("[PB]<h1>題</h1>\n<p>first</p>\n<p>some <b>bold text</b></p><b>\nx\n</b>"));
    for (const QList<QVariant>& report : qAsConst(reports))
        QVERIFY(report.at(0).value<Document::ReportLevel>() <= Document::ReportLevel::Warning);
}

void TestMarkdownReader::encodings_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("xhtml");
    QTest::addColumn<int>("level");  // of the one report, -1 for none

    const QString text = QStringLiteral("# 見出し\n\n本文①です\n");
    const QString read = QStringLiteral("[PB]<h1>見出し</h1>\n<p>本文①です</p>\n");
    QTest::newRow("UTF-16 with byte-order mark")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)
        << read << -1;
    QTest::newRow("Shift_JIS read as CP932 with a warning")
        << QTextCodec::codecForName("windows-31j")->fromUnicode(text) << read
        << int(Document::ReportLevel::Warning);
    QTest::newRow("undecodable manuscript refused with an error")
        << QByteArray("# ok\n\n\x80\x80\n") << "" << int(Document::ReportLevel::Error);
}

void TestMarkdownReader::encodings()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, xhtml);
    QFETCH(int, level);
    const QString path = writeFile(QStringLiteral("encoded.md"), markdown);
    MarkdownReader reader(fileFormat());
    QSignalSpy reports(&reader, &DocumentReader::messageReported);
    QCOMPARE(reader.setContent(path, m_dir.path()), !xhtml.isEmpty());
    if (!xhtml.isEmpty())
        QCOMPARE(readAll(reader), xhtml);
    QCOMPARE(reports.count(), level < 0 ? 0 : 1);
    if (level >= 0) {
        QCOMPARE(int(reports.at(0).at(0).value<Document::ReportLevel>()), level);
        QVERIFY2(reports.at(0).at(1).toString().contains(path), qPrintable(reports.at(0).at(1).toString()));
    }
}

void TestMarkdownReader::emptyFileIsAtEndAtOnce()
{
    const QString path = writeFile(QStringLiteral("empty.md"), QByteArray());
    MarkdownReader reader(fileFormat());
    QVERIFY(reader.setContent(path, m_dir.path()));
    QVERIFY(reader.atEnd());
}

void TestMarkdownReader::largeFileGrowsTheBuffer()
{
    // Output larger than the first buffer (input + 1/8 + 64) forces growth.
    QByteArray markdown;
    for (int k = 0; k < 2000; ++k)
        markdown += "*a* & <\n\n";
    const QString path = writeFile(QStringLiteral("large.md"), markdown);
    MarkdownReader reader(fileFormat());
    QVERIFY(reader.setContent(path, m_dir.path()));
    const QString all = readAll(reader);
    QCOMPARE(all.count(QStringLiteral("<p><em>a</em> &amp; &lt;</p>")), 2000);
}

void TestMarkdownReader::largeFileReadInRuns()
{
    // A large manuscript's XHTML is parsed a run of blocks at a time; what it
    // hands out must be exactly what its blocks give read alone, and a fault
    // in its last run must still fail the whole file with a report.
    const QByteArray block = "# 見出し^12^\n\n本文の|漢字《かんじ》と^34^。\nつづき\n\n"
                             "| a | b |\n|---|:-:|\n| 1 | ^2^ |\n\n"
                             "- 項目\n  - 入れ子 <span class=\"x\">生</span>\n\n> 引用\n> 二行目\n\n"
                             "<!-- a comment with <tags> -->\n\n<div title='a>b' class=\"c\">\n\n生の *HTML*\n\n</div>\n\n"
                             "```\ncode ^1^ < &\n```\n\n";
    const int copies = 2000;
    MarkdownReader single(fileFormat());
    QVERIFY(single.setContent(writeFile(QStringLiteral("block.md"), block), m_dir.path()));
    const QString expected = readAll(single).repeated(copies);

    MarkdownReader reader(fileFormat());
    QVERIFY(reader.setContent(writeFile(QStringLiteral("many.md"), block.repeated(copies)), m_dir.path()));
    const QString all = readAll(reader);
    QVERIFY2(all.toUtf8().size() > 1000000, "too small to be read in runs");
    QCOMPARE(all.size(), expected.size());
    QVERIFY(all == expected);

    // Raw HTML in a late run is cleaned like the first run's, before any of
    // its nodes is handed out, and reported once with its line.
    MarkdownReader late(fileFormat());
    QSignalSpy reports(&late, &DocumentReader::messageReported);
    const QByteArray tail = "<p onclick=\"steal()\">late</p>\n\n<script>alert(1)</script>\n";
    const QString path = writeFile(QStringLiteral("many-late-html.md"), block.repeated(copies) + tail);
    const qint64 located_before = RawHtmlSanitizer::located_bytes;
    QVERIFY(late.setContent(path, m_dir.path()));
    QCOMPARE(reports.count(), 0);
    const QString late_all = readAll(late);
    QVERIFY(late_all.startsWith(expected));
    QVERIFY(late_all.contains(QStringLiteral(">late</p>")));
    QVERIFY2(!late_all.contains(QStringLiteral("onclick")) && !late_all.contains(QStringLiteral("alert")),
             qPrintable(late_all.right(200)));
    QStringList messages;
    for (const QList<QVariant>& report : qAsConst(reports))
        messages << report.at(1).toString();
    QCOMPARE(messages.size(), 2);
    const QString last_line = QString::number(block.count('\n') * copies + 1);
    QVERIFY2(messages.join(QLatin1Char('\n')).contains(QStringLiteral("line ") + last_line),
             qPrintable(messages.join(QLatin1Char('\n'))));
    // Their lines are found in the run the findings came from, not in the file.
    const qint64 located = RawHtmlSanitizer::located_bytes - located_before;
    QVERIFY2(located > 0 && located < 2 * HtmlReader::runBytes(), qPrintable(QString::number(located)));

    // A fault in the last run sends the whole chapter to the HTML5 parser.
    MarkdownReader broken(fileFormat());
    QVERIFY(broken.setContent(writeFile(QStringLiteral("many-broken.md"), block.repeated(copies) + "some <b>bold text\n"),
                              m_dir.path()));
    const QString broken_all = readAll(broken);
    QVERIFY2(broken_all.contains(QStringLiteral("<p>some <b>bold text</b></p>")), qPrintable(broken_all.right(80)));
}

// Runs made of nothing but md4c's own output are not checked ahead of
// their turn; a run holding anything else (raw HTML, a character a
// reference stood for) must be, or a fault in it would lose its blocks once
// earlier runs are out.
void TestMarkdownReader::lateFaultReadWhole_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("raw HTML left open") << QByteArray("some <b>bold 終わり\n");
    QTest::newRow("control character from a numeric reference") << QByteArray("a&#1;b 終わり\n");
    QTest::newRow("control character from a hexadecimal reference") << QByteArray("a&#x1F;b 終わり\n");
    QTest::newRow("surrogate from a reference") << QByteArray("a&#xD800;b 終わり\n");
    QTest::newRow("noncharacter from a reference") << QByteArray("a&#xFFFF;b 終わり\n");
    QTest::newRow("entity XML does not know, in raw HTML") << QByteArray("<span>&nbsp;</span> 終わり\n");
    QTest::newRow("reference in a link title")
        << QByteArray("[x](https://example.com/ \"t&#2;\") 終わり\n");
}

void TestMarkdownReader::lateFaultReadWhole()
{
    QFETCH(QByteArray, tail);
    // md4c's own constructs only: no raw HTML, no references.
    const QByteArray block = "# 見出し\n\n本文の|漢字《かんじ》と^34^。  \n改行\n\n"
                             "| a | b |\n|---|:-:|\n| 1 | `<c> & \"d\"` |\n\n"
                             "- [ ] 課題\n- [x] 済み\n\n"
                             "[リンク](https://example.com/?a=1&b=2 \"題 \\\"引用\\\"\") <https://example.org/?x&y>\n"
                             "![絵 \"x\"](a.png \"t'\") *強調* ~~消し~~ a < b > c & d\n\n---\n\n"
                             "```c\nif (a < b && c > d) {}\n```\n\n";
    const int copies = 2000;
    MarkdownReader reader(fileFormat());
    QSignalSpy reports(&reader, &DocumentReader::messageReported);
    QVERIFY(reader.setContent(writeFile(QStringLiteral("late-fault.md"), block.repeated(copies) + tail), m_dir.path()));
    const QString all = readAll(reader);
    QVERIFY2(all.toUtf8().size() > 1000000, "too small to be read in runs");
    QCOMPARE(all.count(QStringLiteral("<h1>")), copies);
    QCOMPARE(all.count(QStringLiteral("<table")), copies);
    QVERIFY2(all.contains(QStringLiteral("終わり")), qPrintable(all.right(200)));
    for (const QList<QVariant>& report : qAsConst(reports))
        QVERIFY2(report.at(0).value<Document::ReportLevel>() <= Document::ReportLevel::Warning,
                 qPrintable(report.at(1).toString()));
}

// A large file holding raw HTML is read a run at a time, each run cleaned
// before a node of it is handed out, a block larger than a run in parts:
// by the XML parser, or, where XML cannot read it, from the HTML5 parser's
// tree. What the reader hands out and reports is what it gives read whole,
// and the nodes a run holds, counted when its first node is handed out, do
// not grow with the file.
void TestMarkdownReader::rawHtmlReadInRuns_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("unit");  // repeated
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("bounded");     // read in runs that do not grow with it

    // An element left open inside another: the bold one goes on to the end
    // of the file, all that follows phrasing; the paragraph ends there.
    const QByteArray bold = "<div>\n<b>unclosed\n</div>\n\n";
    const QByteArray paragraph = "<div>\n<p>unclosed\n</div>\n\n";
    QTest::newRow("many paragraphs inside an unclosed bold element")
        << bold << QByteArray("`a` b *c*\n\n") << QByteArray() << true;
    QTest::newRow("many paragraphs before a late fault")
        << QByteArray() << QByteArray("本文の|漢字《かんじ》と^34^。\n\n") << QByteArray("some <b>bold\n") << true;
    QTest::newRow("one paragraph of code spans inside an unclosed bold element")
        << bold << QByteArray("`a` b ") << QByteArray("\n") << true;
    QTest::newRow("paragraph of hard line breaks") << paragraph << QByteArray("`a` b  \n") << QByteArray("c\n") << true;
    QTest::newRow("emphasis around code spans")
        << paragraph + "x *" << QByteArray("`a` b ") << QByteArray("c* d\n") << true;
    QTest::newRow("nested list item inside an unclosed bold element")
        << bold + "1. x\n   - " << QByteArray("`a` b ") << QByteArray("\n   - y\n2. z\n") << true;
    QTest::newRow("quotation holding a list") << paragraph + "> q\n>\n> - " << QByteArray("`a` b ") << QByteArray("\n") << true;
    QTest::newRow("heading") << paragraph + "## " << QByteArray("`a` b ") << QByteArray("\n\ntext\n") << true;
    QTest::newRow("table of many rows")
        << paragraph + "| h |\n| --- |\n" << QByteArray("| `a` b |\n") << QByteArray("\n") << true;
    QTest::newRow("table cell") << paragraph + "| h | i |\n| --- | :-: |\n| " << QByteArray("`a` b ")
                                << QByteArray(" | c |\n| d | e |\n") << true;
    // Where only phrasing goes, a table's rows and cells lose their
    // elements and their text joins: such a table is read in one run.
    QTest::newRow("table of many rows inside an unclosed bold element")
        << bold + "| h |\n| --- |\n" << QByteArray("| `a` b |\n") << QByteArray("\n") << false;
    QTest::newRow("unknown elements between texts")
        << paragraph + "<p>" << QByteArray("x <font color=\"red\">+a</font>b+ <em>c</em> ") << QByteArray("</p>\n")
        << true;
    // Well-formed: read by the XML parser a run at a time, never cut inside
    // or right after the manuscript's own elements.
    QTest::newRow("unknown elements between texts in a Markdown paragraph")
        << QByteArray() << QByteArray("x <font color=\"red\">+a</font>b+ *c* ") << QByteArray("\n") << true;
    QTest::newRow("unknown elements between texts in a raw paragraph")
        << QByteArray("<p>") << QByteArray("x <font color=\"red\">+a</font>b+ <em>c</em> ") << QByteArray("</p>\n")
        << false;
    QTest::newRow("raw HTML cleaned in every run")
        << bold << QByteArray("<p onclick=\"x()\" id=\"k\">a <font color=\"red\">b</font></p>\n\n") << QByteArray()
        << true;
}

void TestMarkdownReader::rawHtmlReadInRuns()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, after);
    QFETCH(bool, bounded);
    struct Read
    {
        QString all;
        QStringList messages;
        int run_nodes_peak = 0;
    };
    const auto countNodes = [](const QDomNode& top) {
        int count = 0;
        QVector<QDomNode> stack{top};
        while (!stack.isEmpty()) {
            const QDomNode node = stack.takeLast();
            ++count;
            for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
                stack.append(child);
        }
        return count;
    };
    const auto read = [&](int units, int run_bytes) {
        Read result;
        const HtmlReaderAccess runs(run_bytes);
        const QString path = writeFile(QStringLiteral("html5.md"), before + unit.repeated(units) + after);
        MarkdownReader reader(fileFormat());
        QSignalSpy reports(&reader, &DocumentReader::messageReported);
        if (!reader.setContent(path, m_dir.path()))
            return result;
        // A run's nodes are counted once, with its first block, before any
        // is taken from it; the blocks are joined as readAll joins them.
        MarkdownReader counter(fileFormat());
        if (!counter.setContent(path, m_dir.path()))
            return result;
        QDomDocument seen;
        while (!counter.atEnd()) {
            QList<ParagraphItem> list;
            counter.readParagraph(list);
            for (const ParagraphItem& item : qAsConst(list)) {
                const QDomDocument owner = item.dom_node.ownerDocument();
                if (item.dom_node.isNull() || owner == seen)
                    continue;
                seen = owner;
                result.run_nodes_peak =
                    qMax(result.run_nodes_peak, countNodes(owner.documentElement()) + countNodes(item.dom_node));
            }
        }
        result.all = readAll(reader);
        for (const QList<QVariant>& report : qAsConst(reports))
            result.messages << report.at(1).toString();
        return result;
    };
    const int units = 1500;
    const int small_runs = 2048;
    const Read whole = read(units, 1 << 30);
    const Read parts = read(units, small_runs);
    QVERIFY(!whole.all.isEmpty());
    QVERIFY(!whole.all.contains(QStringLiteral("[unfinished]")));
    int at = 0;
    while (at < parts.all.size() && at < whole.all.size() && parts.all.at(at) == whole.all.at(at))
        ++at;
    QVERIFY2(parts.all == whole.all, qPrintable(QStringLiteral("parts: …%1…\nwhole: …%2…")
                                                    .arg(parts.all.mid(qMax(0, at - 200), 400),
                                                         whole.all.mid(qMax(0, at - 200), 400))));
    QCOMPARE(parts.messages, whole.messages);
    if (!bounded)
        return;
    const Read twice = read(2 * units, small_runs);
    QVERIFY2(parts.run_nodes_peak > 0 && 2 * twice.run_nodes_peak < 3 * parts.run_nodes_peak,
             qPrintable(QStringLiteral("peak %1 nodes a run, %2 for twice the file (%3 read whole)")
                            .arg(parts.run_nodes_peak).arg(twice.run_nodes_peak).arg(whole.run_nodes_peak)));
}

void TestMarkdownReader::pathologicalManuscriptFinishes()
{
    QByteArray markdown;
    for (int k = 0; k < 30; ++k)
        markdown += "^a +b ";
    markdown += "\n\n";
    markdown += QByteArray(100000, '(') + "\n\n" + QByteArray(20000, '{') + "\n";
    const QString path = writeFile(QStringLiteral("hostile.md"), markdown);
    MarkdownReader reader(fileFormat());
    QVERIFY(reader.setContent(path, m_dir.path()));
    const QString all = readAll(reader);
    QVERIFY(all.startsWith(QStringLiteral("<p>^a +b ^a +b")));
    QCOMPARE(all.count(QLatin1Char('(')), 100000);
}

// The file's own marks become elements one inside the other: however deep
// they are written, the tree the reader hands out nests no deeper than the
// bound, what lies past it is text as written, a Warning tells it once, and
// the reader's work (characters scanned, span items handled, nodes built,
// counted as they are done) grows with the text. Building a tree as deep as
// the marks costs the square of its depth (each node added looks up its
// document through every level above it), which the depth shows.
void TestMarkdownReader::marksNestWithinBound_data()
{
    QTest::addColumn<QByteArray>("opening");
    QTest::addColumn<QByteArray>("closing");
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("depth");  // the tree's depth below the paragraph
    QTest::newRow("dots at the bound") << QByteArray("+a ") << QByteArray(" a+") << 32 << 32;
    QTest::newRow("dots one past the bound") << QByteArray("+a ") << QByteArray(" a+") << 33 << 32;
    QTest::newRow("dots far past the bound") << QByteArray("+a ") << QByteArray(" a+") << 2000 << 32;
    QTest::newRow("sesame far past the bound") << QByteArray("++a ") << QByteArray(" a++") << 2000 << 32;
    QTest::newRow("doubled angle brackets far past the bound")
        << QByteArray("《《a ") << QByteArray(" a》》") << 2000 << 32;
    QTest::newRow("tate-chu-yoko far past the bound") << QByteArray("^a ") << QByteArray(" a^") << 2000 << 32;
    // Three plus signs open two marks: sixteen of them fill the bound.
    QTest::newRow("dots and sesame at once at the bound") << QByteArray("+++a ") << QByteArray(" a+++") << 16 << 32;
    QTest::newRow("dots and sesame at once far past the bound")
        << QByteArray("+++a ") << QByteArray(" a+++") << 2000 << 32;
}

void TestMarkdownReader::marksNestWithinBound()
{
    QFETCH(QByteArray, opening);
    QFETCH(QByteArray, closing);
    QFETCH(int, levels);
    QFETCH(int, depth);
    struct Read
    {
        int depth = 0;
        QString text;
        int warnings = 0;
        qint64 work = 0;
    };
    const auto read = [&](int n) {
        Read result;
        const QString path = writeFile(QStringLiteral("nested.md"), opening.repeated(n) + closing.repeated(n) + "\n");
        MarkdownReader reader(fileFormat());
        QSignalSpy reports(&reader, &DocumentReader::messageReported);
        const qint64 before = MdWork::steps;
        if (!reader.setContent(path, m_dir.path()))
            return result;
        while (!reader.atEnd()) {
            QList<ParagraphItem> list;
            reader.readParagraph(list);
            for (const ParagraphItem& item : qAsConst(list)) {
                if (!item.dom_node.isElement() || item.dom_node.toElement().tagName() != QLatin1String("p"))
                    continue;
                result.text += item.dom_node.toElement().text();
                // Depth by a walk of its own: no recursion as deep as the tree.
                QVector<QPair<QDomNode, int>> stack{qMakePair(item.dom_node, 0)};
                while (!stack.isEmpty()) {
                    const auto top = stack.takeLast();
                    result.depth = qMax(result.depth, top.second);
                    for (QDomNode c = top.first.firstChild(); !c.isNull(); c = c.nextSibling()) {
                        if (c.isElement())
                            stack.append(qMakePair(c, top.second + 1));
                    }
                }
            }
        }
        result.work = MdWork::steps - before;
        for (const QList<QVariant>& report : qAsConst(reports))
            result.warnings += report.at(1).toString().contains(QStringLiteral("more than 32 levels")) ? 1 : 0;
        return result;
    };
    const Read once = read(levels);
    QCOMPARE(once.depth, depth);
    // Every character stays: the marks of the levels opened become
    // elements, those past the bound are text as written.
    const int marks = QString::fromUtf8(opening).size() - 2;  // "a " aside
    const int opened = qMin(levels, marks == 3 ? 16 : 32);
    QCOMPARE(once.text.count(QLatin1Char('a')), 2 * levels);
    QCOMPARE(once.text.size(), 2 * levels * (marks + 2) - 2 * opened * marks);
    QCOMPARE(once.warnings, levels > opened ? 1 : 0);
    if (levels >= 1000) {
        const Read twice = read(2 * levels);
        QCOMPARE(twice.depth, depth);
        QVERIFY2(2 * twice.work <= 5 * once.work,
                 qPrintable(QStringLiteral("%1 levels: %2 steps; %3 levels: %4 steps")
                                    .arg(levels).arg(once.work).arg(2 * levels).arg(twice.work)));
    }
}

// A line a file holds many times is parsed once, its parse copied for each
// place but the last: a line of marks that never close costs its parser
// thousands of steps, which a file of such paragraphs paid again at every
// one. The work is the span parser's on every thread (the lines are parsed
// ahead on a pool), counted as it is done; the pages read as before, and
// marks that never close, however many, open no level the bound would tell.
void TestMarkdownReader::repeatedLinesParsedOnce_data()
{
    QTest::addColumn<QByteArray>("block");  // repeated

    const QByteArray open2("\xe3\x80\x8a\xe3\x80\x8a");   // 《《
    const QByteArray close2("\xe3\x80\x8b\xe3\x80\x8b");  // 》》
    const auto nest = [&](int levels) {
        QByteArray line;
        for (int k = 0; k < levels; ++k)
            line += open2 + "a" + QByteArray::number(k);
        line += "x";
        for (int k = levels - 1; k >= 0; --k)
            line += close2 + "b" + QByteArray::number(k);
        return line;
    };
    QByteArray unclosed;
    for (int k = 0; k < 40; ++k)
        unclosed += open2 + "a" + QByteArray::number(k);
    QTest::newRow("30 and 31 closed beside 40 unclosed doubled angle brackets")
        << nest(30) + "\n\n" + nest(31) + "\n\n" + unclosed + "\n\n";
    QByteArray pluses;
    for (int k = 0; k < 45; ++k)
        pluses += "+word" + QByteArray::number(k) + " ";
    QTest::newRow("45 unclosed plus signs, a paragraph each") << pluses + "\n\n";
    QTest::newRow("unclosed marks, lines of one paragraph") << unclosed + "\n";
}

void TestMarkdownReader::repeatedLinesParsedOnce()
{
    QFETCH(QByteArray, block);
    struct Read
    {
        qint64 work = 0;
        QString all;
        QStringList messages;
    };
    const auto read = [&](int copies) {
        Read result;
        const QString path = writeFile(QStringLiteral("repeated.md"), block.repeated(copies));
        MarkdownReader reader(fileFormat());
        QSignalSpy reports(&reader, &DocumentReader::messageReported);
        const qint64 before = MdWork::parse_steps;
        if (!reader.setContent(path, m_dir.path()))
            return result;
        result.all = readAll(reader);
        result.work = MdWork::parse_steps - before;
        for (const QList<QVariant>& report : qAsConst(reports))
            result.messages << report.at(1).toString();
        return result;
    };
    const Read once = read(1);
    const Read many = read(16);
    QVERIFY(once.work > 0);
    QCOMPARE(many.messages, QStringList());
    QVERIFY2(many.work <= 2 * once.work,
             qPrintable(QStringLiteral("once: %1 steps; 16 times: %2").arg(once.work).arg(many.work)));
    if (block.endsWith("\n\n"))
        QCOMPARE(many.all, once.all.repeated(16));
    else
        QCOMPARE(many.all.count(QStringLiteral("a39")), 16);
}

// One line thick with marks: the records held at once while it is read (the
// span parser's items, and the nodes built from them, which the page keeps)
// stay near the larger of the two, never both in full, nor the items twice
// (a pass after the scan copying the list, the nodes built while every item
// is still held). Twice the line holds about twice the records.
void TestMarkdownReader::denseLineHoldsItsRecordsOnce_data()
{
    QTest::addColumn<QByteArray>("unit");  // repeated on one line

    QTest::newRow("emphasis dots and doubled angle brackets") << QByteArray("+a+ b 《《c》》 d ");
    QTest::newRow("sesame dots and tate-chu-yoko") << QByteArray("++a++ b ^12^ c ");
    QTest::newRow("bar ruby") << QByteArray("|漢字《かんじ》と");
    QTest::newRow("curly ruby") << QByteArray("{漢字|かん|じ}と");
    QTest::newRow("parentheses around marks") << QByteArray("(+a+) b ");
    QTest::newRow("emphasis and code spans left to md4c, around dots") << QByteArray("*a* `b` +c+ ");
}

void TestMarkdownReader::denseLineHoldsItsRecordsOnce()
{
    QFETCH(QByteArray, unit);
    struct Read
    {
        qint64 items = 0;  // the line's items, as the parser hands them out
        qint64 nodes = 0;  // built from them
        qint64 most = 0;   // records held at once
        QString text;
    };
    const auto read = [&](int units) {
        Read result;
        const QByteArray line = unit.repeated(units).trimmed();
        MarkdownReader reader(fileFormat());
        result.items = reader.parseMdSpan(QString::fromUtf8(line), false).size();
        const QString path = writeFile(QStringLiteral("dense.md"), line + "\n");
        const qint64 before = MdWork::held;
        MdWork::most_held = before;
        if (!reader.setContent(path, m_dir.path()))
            return result;
        while (!reader.atEnd()) {
            QList<ParagraphItem> list;
            reader.readParagraph(list);
            for (const ParagraphItem& item : qAsConst(list))
                result.text += item.dom_node.toElement().text();
        }
        // The items are gone; the nodes stay with the page.
        result.nodes = MdWork::held - before;
        result.most = MdWork::most_held - before;
        return result;
    };
    const int units = 1000;
    const Read once = read(units);
    QVERIFY(once.items > units && once.nodes > units);
    QVERIFY(!once.text.isEmpty());
    const qint64 larger = qMax(once.items, once.nodes);
    // Room for the scan's own records: a parenthesis group stands in the
    // line's list as an item of its own until its items take its place.
    QVERIFY2(8 * once.most <= 13 * larger + 1024,
             qPrintable(QStringLiteral("%1 items, %2 nodes, %3 held at once")
                                .arg(once.items).arg(once.nodes).arg(once.most)));
    const Read twice = read(2 * units);
    QVERIFY2(2 * twice.most <= 5 * once.most,
             qPrintable(QStringLiteral("%1 held at once; %2 for twice the line").arg(once.most).arg(twice.most)));
}

// Lines without any mark character skip the span parser when a file is read;
// the parser must give such a line back as one run, blanks kept.
void TestMarkdownReader::plainLineIsOneRun_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("empty line") << QString();
    QTest::newRow("Japanese text") << QStringLiteral("吾輩は猫である。名前はまだ無い。");
    QTest::newRow("blanks at both ends") << QStringLiteral("  a b  ");
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("ideographic and no-break spaces") << QStringLiteral("\u3000a\u00A0b\u3000");
    QTest::newRow("tab inside") << QStringLiteral("a\tb");
    QTest::newRow("punctuation that marks nothing") << QStringLiteral("a.b,c;d:e?f#g$h%i=j/k@l'm\"n-o");
    QTest::newRow("replacement character") << QStringLiteral("a\uFFFDb");
    QTest::newRow("single angle brackets") << QStringLiteral("\u300Aa\u300B");
    QTest::newRow("character outside the BMP") << QStringLiteral("\U0001F600x");
}

void TestMarkdownReader::plainLineIsOneRun()
{
    QFETCH(QString, line);
    MarkdownReader reader(fileFormat());
    const MdSpanList spans = reader.parseMdSpan(line, false);
    if (line.isEmpty()) {
        QVERIFY(spans.isEmpty());
        return;
    }
    QCOMPARE(spans.size(), 1);
    QCOMPARE(spans.first().kind, quint64(0));
    QCOMPARE(spans.first().text, line);
    QCOMPARE(spans.first().ruby_form, 0);

    // And read from a file, the text arrives unchanged.
    if (line.trimmed().isEmpty())
        return;
    const QString path = writeFile(QStringLiteral("plain.md"), "x^1^\n\n" + line.toUtf8() + "\n");
    QVERIFY(reader.setContent(path, m_dir.path()));
    QString all = readAll(reader);
    QVERIFY2(all.contains(escaped(line.trimmed(), false)), qPrintable(all));
}

void TestMarkdownReader::oneLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("items");

    QTest::newRow("empty line gives nothing") << "" << "";
    QTest::newRow("plain text") << "abc" << "Text(abc)";
    QTest::newRow("bold and italic runs") << "**太字**と*斜体*" << "Text(太字;b) Text(と) Text(斜体;i)";
    QTest::newRow("code span formatting stops after it")
        << "a`c`d" << "Text(a) Text(c;gothic;color=#000000;bg=#eeeeee) Text(d)";
    QTest::newRow("link") << "[サイト](dest)" << "LinkStart(dest) Text(サイト;u) LinkEnd(dest)";
    QTest::newRow("link inside link: only the outer end")
        << "[a [b](c) d](e)" << "Text([a ) LinkStart(c) Text(b;u) LinkEnd(c) Text( d](e))";
    QTest::newRow("image relative to the file") << "![挿絵](a%20b.png)" << "Image(/docs/a b.png;alt=挿絵)";
    QTest::newRow("image url kept encoded")
        << "![x](http://h/a%20b.png)" << "Image(http://h/a%20b.png;alt=x)";
    QTest::newRow("audio becomes media") << "![曲](s.mp3)" << "Media(/docs/s.mp3;alt=曲)";
    QTest::newRow("curly ruby per character") << "{東京|とう|きょう}" << "Text(東;ruby=とう) Text(京;ruby=きょう)";
    QTest::newRow("bar ruby whole") << "|東京《とうきょう》" << "Text(東京;ruby=とうきょう)";
    QTest::newRow("tcy") << "a^12^b" << "Text(a) Text(12;tcy) Text(b)";
    QTest::newRow("dot and sesame emphasis") << "+a+++b++" << "Text(a;dot) Text(b;sesame)";
    // Each rule beside its twin, at the longest mark and one past it: the
    // underscore's are the asterisk's.
    QTest::newRow("strong with asterisks") << "前**太字**後" << "Text(前) Text(太字;b) Text(後)";
    QTest::newRow("strong with underscores") << "前 __太字__ 後" << "Text(前 ) Text(太字;b) Text( 後)";
    QTest::newRow("emphasis with an asterisk") << "前*斜体*後" << "Text(前) Text(斜体;i) Text(後)";
    QTest::newRow("emphasis with an underscore") << "前 _斜体_ 後" << "Text(前 ) Text(斜体;i) Text( 後)";
    QTest::newRow("three asterisks: strong and emphasis") << "***両方***" << "Text(両方;b;i)";
    QTest::newRow("three underscores: strong and emphasis") << "___両方___" << "Text(両方;b;i)";
    QTest::newRow("four asterisks: strong in strong") << "****太字****" << "Text(太字;b)";
    QTest::newRow("four underscores: strong in strong") << "____太字____" << "Text(太字;b)";
    QTest::newRow("strong with underscores closed by asterisks stays text") << "__太字**" << "Text(__太字**)";
    // The two ways of writing emphasis dots.
    QTest::newRow("dots with plus signs") << "前+点+後" << "Text(前) Text(点;dot) Text(後)";
    QTest::newRow("dots in doubled angle brackets") << "前《《点》》後" << "Text(前) Text(点;dot) Text(後)";
    QTest::newRow("dots in doubled angle brackets beside sesame")
        << "《《点》》と++胡麻++" << "Text(点;dot) Text(と) Text(胡麻;sesame)";
    QTest::newRow("strike-through") << "~~a~~" << "Text(a;s)";
    QTest::newRow("autolink") << "<http://x.y>" << "LinkStart(http://x.y) Text(http://x.y;u) LinkEnd(http://x.y)";
    QTest::newRow("e-mail autolink")
        << "<ab@c.de>" << "LinkStart(mailto:ab@c.de) Text(ab@c.de;u) LinkEnd(ab@c.de)";
    QTest::newRow("references decoded on this road") << "&amp;copy;" << "Text(&copy;)";
    QTest::newRow("escaped marks are text") << "\\^1\\^" << "Text(^1^)";
}

void TestMarkdownReader::oneLine()
{
    QFETCH(QString, line);
    QFETCH(QString, items);
    MarkdownReader reader;
    reader.setFileInfo(QStringLiteral("/docs/book.txt"));
    QList<ParagraphItem> list;
    reader.parseOneline(line, list);
    QCOMPARE(describe(list), items);
}

// Each picture a carried node shows knows the manuscript's line that names
// its file, for the report when the file is not there; 0 when the line
// cannot be known.
void TestMarkdownReader::picturesKnowTheirLines_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QList<int>>("lines");  // one per img handed out, in order

    QTest::newRow("picture after a heading and blank lines")
        << QByteArray("# 章\n\n前の行\n\n\n\n![猫](gone.png)\n") << QList<int>{7};
    QTest::newRow("two pictures on one line") << QByteArray("前\n\n![a](a.png) と ![b](b.png)\n") << QList<int>{3, 3};
    QTest::newRow("picture on the second line of a paragraph")
        << QByteArray("前の行\n後の行 ![a](a.png)\n") << QList<int>{2};
    QTest::newRow("the same picture named twice")
        << QByteArray("![a](a.png)\n\n本文\n\n![a](a.png)\n") << QList<int>{1, 5};
    QTest::newRow("Japanese name, which md4c writes percent-encoded")
        << QByteArray("本文\n\n![猫](画像/猫.png)\n") << QList<int>{3};
    QTest::newRow("name in angle brackets with a space")
        << QByteArray("本文\n![a](<images/a b.png>)\n") << QList<int>{2};
    QTest::newRow("line ends CR LF") << QByteArray("前\r\n\r\n![a](a.png)\r\n") << QList<int>{3};
    QTest::newRow("reference picture: the line of its definition")
        << QByteArray("![a][pic]\n\n本文\n\n[pic]: a.png\n") << QList<int>{5};
    QTest::newRow("pictures in a list and a table")
        << QByteArray("- ![a](a.png)\n- ![b](b.png)\n\n| x |\n|---|\n| ![c](c.png) |\n") << QList<int>{1, 2, 6};
    QTest::newRow("a picture inside code is no picture")
        << QByteArray("```\n![c](a.png)\n```\n\n![a](a.png)\n") << QList<int>{5};
    QTest::newRow("well-formed raw HTML picture inside a paragraph")
        << QByteArray("前\n\n本文 <img src=\"a.png\" alt=\"x\"/> 続き\n") << QList<int>{3};
    QTest::newRow("raw HTML picture block read as browsers read it")
        << QByteArray("前\n\n<img src=\"a.png\" alt=\"x\">\n\n本文\n\n![a](a.png)\n") << QList<int>{3, 7};
    QTest::newRow("raw HTML picture whose tag runs over two lines: the line it begins on")
        << QByteArray("前\n\n本文 <img alt=\"x\"\n  src=\"a.png\"/>\n") << QList<int>{3};
    QTest::newRow("raw HTML picture tag in upper case")
        << QByteArray("前\n\n<IMG SRC=\"a.png\" ALT=\"x\">\n") << QList<int>{3};
    QTest::newRow("a picture inside a raw HTML comment is no picture")
        << QByteArray("<!--\n<img src=\"n.png\">\n-->\n\n![a](a.png)\n") << QList<int>{5};
    QTest::newRow("a picture inside a CDATA section is no picture")
        << QByteArray("前\n\n<![CDATA[\n<img src=\"n.png\">\n]]>\n\n![a](a.png)\n") << QList<int>{7};
    QTest::newRow("a picture the cleaning leaves out lends its line to no other")
        << QByteArray("<form><img src=\"a.png\"/></form>\n\n![x](a.png)\n") << QList<int>{3};
    // md4c writes such an address itself: no byte of it is the manuscript's.
    QTest::newRow("address with a backslash escape has no known line")
        << QByteArray("前\n\n![a](a\\_1.png)\n") << QList<int>{0};

    QByteArray large;
    int large_lines = 0;
    while (large.size() < 1024 * 1024) {
        large += "本文の段落です。これは長い文章の一部です。\n\n";
        large_lines += 2;
    }
    QTest::newRow("picture in a later run of a large manuscript")
        << large + "![a](a.png)\n" << QList<int>{large_lines + 1};
}

void TestMarkdownReader::picturesKnowTheirLines()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QList<int>, lines);
    MarkdownReader reader(fileFormat());
    QVERIFY(reader.setContent(writeFile(QStringLiteral("pictures.md"), markdown), m_dir.path()));
    QList<int> found;
    int guard = 0;
    while (!reader.atEnd() && guard++ < 100000) {
        QList<ParagraphItem> list;
        reader.readParagraph(list);
        for (const ParagraphItem& item : qAsConst(list)) {
            if (item.type != Document::ParagraphItemType::DomNode)
                continue;
            // The mark that carries a picture's line never reaches a page.
            QString written;
            QTextStream stream(&written);
            item.dom_node.save(stream, 0);
            QVERIFY2(!written.contains(QLatin1String("data-tavu-line")), qPrintable(written));
            // The img elements in the order the page writer meets them.
            QList<QDomNode> pending{item.dom_node};
            int picture = 0;
            while (!pending.isEmpty()) {
                const QDomNode node = pending.takeFirst();
                if (node.isElement() && node.toElement().tagName() == QLatin1String("img"))
                    found << item.picture_lines.value(picture++, 0);
                QList<QDomNode> children;
                for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
                    children << child;
                pending = children + pending;
            }
        }
    }
    QCOMPARE(found, lines);
}

void TestMarkdownReader::referenceDefinedOnEarlierLine()
{
    MarkdownReader reader;
    QList<ParagraphItem> before, definition, after, cleared;
    reader.parseOneline(QStringLiteral("[a][x]"), before);
    reader.parseOneline(QStringLiteral("[x]: dest"), definition);
    reader.parseOneline(QStringLiteral("[a][x]"), after);
    QCOMPARE(describe(before), QStringLiteral("Text([a][x])"));
    QCOMPARE(describe(definition), QString());
    QCOMPARE(describe(after), QStringLiteral("LinkStart(dest) Text(a;u) LinkEnd(dest)"));
    reader.clearReferenceLink();
    reader.parseOneline(QStringLiteral("[a][x]"), cleared);
    QCOMPARE(describe(cleared), QStringLiteral("Text([a][x])"));
}

void TestMarkdownReader::spanListWithEmptyLinkText()
{
    MdSpanItem open;
    open.kind = MdSpanKind::Link;
    open.destination = QStringLiteral("d");
    MdSpanItem close = open;
    close.kind = MdSpanKind::Link | MdSpanKind::Closing;
    MarkdownReader reader;
    QList<ParagraphItem> items;
    reader.convertMdSpanToParagraph({ open, close }, items);
    QCOMPARE(describe(items), QStringLiteral("LinkStart(d) Text(d;u) LinkEnd(d)"));
}

void TestMarkdownReader::endToEnd_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("marks, ruby, tables, links and lists") << "book.md";
    QTest::newRow("raw html with script and handlers") << "rawhtml.md";
}

void TestMarkdownReader::endToEnd()
{
    QFETCH(QString, fixture);
    const QString source = TestSupport::dataDir() + QStringLiteral("/tst_markdownreader/") + fixture;
    QVERIFY(QFile::exists(source));
    const QString output = m_dir.filePath(fixture + QStringLiteral(".epub"));
    const TestSupport::ProcessResult run = TestSupport::runCli(
        { QStringLiteral("--title"), QStringLiteral("マークダウン"), QStringLiteral("--creator1"), QStringLiteral("著者"),
          QStringLiteral("--publisher"), QStringLiteral("出版社"), QStringLiteral("--language"), QStringLiteral("ja"),
          QStringLiteral("--enable-hyperlink"), QStringLiteral("--output"), output, source });
    QVERIFY2(run.started && QFile::exists(output), qPrintable(run.out + run.err));
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(firstHeadingHasItsClass(output), "the carried heading was not rewritten");
    TAVU_VERIFY_EPUBCHECK(output);
}

// A picture's description and a link's title keep every character their
// page escapes: a tab, a line end or a carriage return written raw in an
// attribute reads as a space, a quote raw ends it.
void TestMarkdownReader::attributeCharactersReadBack_data()
{
    QTest::addColumn<QString>("written");  // in the manuscript
    QTest::addColumn<QString>("read");     // as the page's attributes read

    QTest::newRow("tab") << "&#9;" << "\t";
    QTest::newRow("line end") << "&#10;" << "\n";
    QTest::newRow("carriage return") << "&#13;" << "\r";
    QTest::newRow("quote") << "&quot;" << "\"";
}

void TestMarkdownReader::attributeCharactersReadBack()
{
    QFETCH(QString, written);
    QFETCH(QString, read);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("p.png"))));
    const QString source = dir.filePath(QStringLiteral("chapter.md"));
    QFile manuscript(source);
    QVERIFY(manuscript.open(QIODevice::WriteOnly));
    manuscript.write(QStringLiteral("# 章\n\n![D1%1D2](p.png)\n\n[link](https://example.com/ \"T1%1T2\")\n")
                             .arg(written)
                             .toUtf8());
    manuscript.close();
    const QString output = dir.filePath(QStringLiteral("book.epub"));
    const TestSupport::ProcessResult run = TestSupport::runCli(
        {QStringLiteral("--title"), QStringLiteral("本"), QStringLiteral("--creator1"), QStringLiteral("著者"),
         QStringLiteral("--publisher"), QStringLiteral("出版社"), QStringLiteral("--enable-hyperlink"),
         QStringLiteral("--output"), output, source});
    QVERIFY2(run.started && run.exitCode == 0, qPrintable(run.out + run.err));
    TAVU_VERIFY_EPUBCHECK(output);

    const QByteArray page = TestSupport::readBook(output).value(QStringLiteral("item/xhtml/p-0001.xhtml"));
    QXmlStreamReader xml(page);
    QString description;
    QString title;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("img"))
            description = xml.attributes().value(QStringLiteral("alt")).toString();
        else if (xml.name() == QLatin1String("a"))
            title = xml.attributes().value(QStringLiteral("title")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString() + QLatin1Char('\n') + QString::fromUtf8(page)));
    QCOMPARE(description, QStringLiteral("D1%1D2").arg(read));
    QCOMPARE(title, QStringLiteral("T1%1T2").arg(read));
}

QTEST_GUILESS_MAIN(TestMarkdownReader)
#include "tst_markdownreader.moc"
