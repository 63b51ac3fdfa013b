/*
 * Tests the raw-HTML sanitizer along its two entry paths: HTML text parsed with parseFragment or
 * parseDocument, and a tree the XML reader already built, handed to sanitize. Each data-driven
 * case serializes the cleaned children with the EPUB page writer (pageText) and compares them to
 * the expected XHTML, then compares the sorted kinds of the findings. Further tests cover the
 * static content-model pass fitContentModel, the URL rule and its default, the line each finding
 * names, ids remembered between runs, and the bounds on tree depth and parser memory. The helpers
 * in the anonymous namespace wrap bodies into whole documents, serialize, list finding kinds and
 * measure depth.
 */
#include <QDomDocument>
#include <QtTest>

#include "document/urlrules.h"
#include "epub/epubmakerthread.h"
#include "pages/styleattributereading.h"
#include "platform/qdomdocumentcompat.h"
#include "reader/rawhtmlsanitizer.h"
#include "workeraccess.h"

namespace {

using UrlUse = RawHtmlSanitizer::UrlUse;

const char kHead[] = "<html><head><title></title></head><body>";
const char kTail[] = "</body></html>";

// The children of holder as the page writer writes them, without its line
// ends.
QString pageText(const QDomElement& holder)
{
    // A fresh document holding one known wrapper, so the serializer writes just the imported nodes
    // and the wrapper can be cut off by length afterwards.
    QDomDocument doc;
    QDomElement div = doc.createElement(QStringLiteral("div"));
    doc.appendChild(div);
    // importNode with deep set copies each child and its subtree into the new document, so holder
    // and its own document are left untouched.
    for (QDomNode child = holder.firstChild(); !child.isNull(); child = child.nextSibling())
        div.appendChild(doc.importNode(child, true));
    // The page writer's own output is used so the expectations match what a book page would hold,
    // including its attribute order and self-closed empty elements.
    QString text = EpubMakerThreadAccess::serializePage(doc);
    // Only the pair "\r\n" is removed; a lone "\n" inside text would stay and show up in the
    // comparison.
    text.remove(QLatin1String("\r\n"));
    // With no children the wrapper is written in its empty form, which the fixed slice below would
    // mangle, so an empty holder gives an empty string; the frames-and-forms row expects exactly
    // that.
    if (!div.hasChildNodes())
        return QString();
    // Assumes the cleaned text is exactly "<div>" + content + "</div>": 5 characters off the front
    // and 11 in all. For example "<div><p>x</p></div>" (19 characters) gives mid(5, 8), which is
    // "<p>x</p>".
    return text.mid(5, text.size() - 11);  // without <div> and </div>
}

// Sorting makes an expectation independent of the order findings were raised in; a kind recorded
// twice would appear twice. Findings for script, onclick and onmouseover give "attribute:onclick
// attribute:onmouseover element:script".
QString kinds(const RawHtmlSanitizer& sanitizer)
{
    QStringList list;
    for (const RawHtmlSanitizer::Finding& finding : sanitizer.findings())
        list << finding.kind;
    list.sort();
    return list.join(QLatin1Char(' '));
}

// The body of XHTML read as the Markdown reader reads md4c's output.
QDomElement readXml(QDomDocumentCompat& doc, const QString& body)
{
    // The same wrapped text is what xmlFindingsAreLocated later hands to locate, so the offsets
    // the reader saw and the ones locate reads agree.
    const QByteArray bytes = (QLatin1String(kHead) + body + QLatin1String(kTail)).toUtf8();
    // A null element tells the caller setContent refused the text; every caller checks for it with
    // QVERIFY before sanitizing.
    if (!doc.setContent(bytes, true))
        return QDomElement();
    // The body is returned while doc, which owns it, stays with the caller, since the sanitizer
    // edits that tree in place.
    return doc.documentElement().firstChildElement(QStringLiteral("body"));
}

// Depth counts every node kind, text included; the root is depth 0 and each child one more. An
// explicit stack is used instead of recursion so a tree that came out too deep fails the bound
// check rather than exhausting the call stack.
int treeDepth(const QDomNode& root)
{
    int deepest = 0;
    // Each entry pairs a node with its depth; children are pushed with one more than their parent.
    QVector<QPair<QDomNode, int>> stack = { qMakePair(root, 0) };
    while (!stack.isEmpty()) {
        const auto top = stack.takeLast();
        deepest = qMax(deepest, top.second);
        for (QDomNode child = top.first.firstChild(); !child.isNull(); child = child.nextSibling())
            stack.append(qMakePair(child, top.second + 1));
    }
    return deepest;
}

} // namespace

// A QtTest object: each private slot is a test, and a slot with a matching "_data" slot runs once
// for every row that slot adds.
class TestRawHtmlSanitizer : public QObject
{
    Q_OBJECT

private slots:
    void htmlFragments_data();
    void htmlFragments();
    void wellFormedPagesStayTheSame_data();
    void wellFormedPagesStayTheSame();
    void xmlTreesCleaned_data();
    void xmlTreesCleaned();
    void contentModelAfterTheRewrites_data();
    void contentModelAfterTheRewrites();
    void contentModelsHeld_data();
    void contentModelsHeld();
    void wellFormedContentModelsHeld_data();
    void wellFormedContentModelsHeld();
    void styleAttributesReadAsCss_data();
    void styleAttributesReadAsCss();
    // Runs without data rows: it drives one sanitizer over several documents to check what it
    // remembers between them.
    void idsUniqueAcrossRuns();
    void formattingLeftOpenStaysShallow_data();
    void formattingLeftOpenStaysShallow();
    void findingsNameTheirFirstLine();
    void xmlFindingsAreLocated();
    void everyAddressGoesThroughTheRule();
    void defaultUrlRule_data();
    void defaultUrlRule();
    void deepNestingIsBounded_data();
    void deepNestingIsBounded();
    void parserMemoryIsBounded();
};

// Three columns: the HTML text given to parseFragment, the expected page text, and the expected
// sorted kinds of findings; an empty kinds string means the input must raise no finding.
void TestRawHtmlSanitizer::htmlFragments_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("xhtml");
    QTest::addColumn<QString>("findings");

    // In every expected page the page writer orders attributes alphabetically, hence "alt" before
    // "src" though the input writes them the other way round.
    QTest::newRow("void elements without slash")
        << "a<br>b<hr><img src=\"a.png\" alt=\"x\">" << "a<br/>b<hr/><img alt=\"x\" src=\"a.png\"/>" << "";
    // The HTML parser closes the first paragraph at the second <p> and drops the stray </i> and
    // </div>; this tidying raises no finding.
    QTest::newRow("unclosed and stray tags")
        << "<p>one<p>two <b>bold</i></div>" << "<p>one</p><p>two <b>bold</b></p>" << "";
    QTest::newRow("attributes without values or quotes")
        << "<input type=checkbox checked disabled>"
        << "<input checked=\"\" disabled=\"\" type=\"checkbox\"/>" << "";
    QTest::newRow("doctype inside content") << "<!DOCTYPE html><p>x</p>" << "<p>x</p>" << "";
    // Known references come out as characters; "&amp;" and "&lt;" stay escaped because the writer
    // escapes them again, and the unknown "&bogus;" survives as literal text with its ampersand
    // escaped.
    QTest::newRow("named references decoded")
        << "<p>a&nbsp;b &copy; &amp;&lt; &#x41;&#66; &bogus;</p>"
        << QStringLiteral("<p>a\u00A0b \u00A9 &amp;&lt; AB &amp;bogus;</p>") << "";
    // Alignment values are lower-cased into an "align-" class appended after any class already
    // there, so class "k" with justify becomes "k align-justify".
    QTest::newRow("paragraph alignment becomes a class")
        << "<p align=\"center\">x</p><h2 align=RIGHT>y</h2><div align=\"justify\" class=\"k\">z</div>"
        << "<p class=\"align-center\">x</p><h2 class=\"align-right\">y</h2><div class=\"k align-justify\">z</div>"
        << "";
    // "middle" has no class to map to and a table's align is not mapped, so both attributes go;
    // one raises attribute:align, the other value:align. The HTML parser also supplies the tbody.
    QTest::newRow("alignment a class cannot say")
        << "<p align=\"middle\">x</p><table align=\"center\"><tr><td>c</td></tr></table>"
        << "<p>x</p><table><tbody><tr><td>c</td></tr></tbody></table>" << "attribute:align value:align";
    // Cells keep align, trimmed of blanks and lower-cased (" CENTER " becomes "center"), while
    // valign turns into a "valign-" class.
    QTest::newRow("cells keep alignment for the page writer, vertical becomes a class")
        << "<table><tr><td align=\" CENTER \" valign=\"top\">c</td></tr></table>"
        << "<table><tbody><tr><td align=\"center\" class=\"valign-top\">c</td></tr></tbody></table>" << "";
    QTest::newRow("centre element becomes a centred div")
        << "<center>c</center>" << "<div class=\"align-center\">c</div>" << "";
    // The style element is removed together with its rules, unlike the unknown elements below,
    // which only lose their tags.
    QTest::newRow("style element goes with its rules")
        << "<style>p { color: red }</style><p>x</p>" << "<p>x</p>" << "element:style";
    QTest::newRow("upper-case names") << "<DIV CLASS=\"a\">x</DIV>" << "<div class=\"a\">x</div>" << "";
    // An unknown element is unwrapped and its text kept; its trailing "/>" does not close a
    // non-void HTML element, but "bar" survives either way.
    QTest::newRow("custom element keeps its text")
        << "Foo <responsive-image src=\"foo.jpg\" />bar" << "Foo bar" << "element:responsive-image";
    QTest::newRow("presentational element keeps its text")
        << "<font color=\"red\">f</font>" << "f" << "element:font";
    // Handler attributes are dropped one by one, each kind named, and the script element goes with
    // its content.
    QTest::newRow("scripts and handlers")
        << "<div onclick=\"x()\" class=\"c\">a<script>alert(1)</script><span onmouseover=\"y()\">b</span></div>"
        << "<div class=\"c\">a<span>b</span></div>"
        << "attribute:onclick attribute:onmouseover element:script";
    // These elements are removed with everything inside them, so nothing is left and pageText
    // returns an empty string.
    QTest::newRow("frames, embeds and forms go whole")
        << "<iframe src=\"f\">i</iframe><embed src=\"e\"><form action=\"https://x/\"><input name=\"q\"></form>"
        << "" << "element:embed element:form element:iframe";
    // The object and its param go but the object's fallback text stays in its place.
    QTest::newRow("object keeps its fallback")
        << "<object data=\"movie.swf\"><param name=\"a\" value=\"b\">fallback</object>" << "fallback"
        << "element:object element:param";
    QTest::newRow("meta refresh") << "<meta http-equiv=\"refresh\" content=\"0;url=https://x/\">x" << "x"
                                  << "element:meta";
    // A link whose address is refused becomes a span keeping its class; target goes along with the
    // href without a finding of its own.
    QTest::newRow("script link becomes words")
        << "<a href=\"javascript:alert(1)\" target=\"_blank\" class=\"c\">x</a>"
        << "<span class=\"c\">x</span>" << "url:href";
    // The character reference "&#9;" puts a tab inside the scheme; the address is still recognised
    // and refused.
    QTest::newRow("script link hidden by tabs")
        << "<a href=\"java&#9;script:alert(1)\">x</a>" << "<span>x</span>" << "url:href";
    QTest::newRow("web link stays") << "<a href=\"https://example.com/\" title=\"t\">x</a>"
                                    << "<a href=\"https://example.com/\" title=\"t\">x</a>" << "";
    QTest::newRow("formaction") << "<button formaction=\"javascript:x()\">b</button>" << "<button>b</button>"
                                << "url:formaction";
    // srcset is filtered candidate by candidate: the remote one is removed, the local one kept,
    // and a single url:srcset is raised.
    QTest::newRow("srcset keeps only the pictures the rule takes")
        << "<img src=\"a.png\" srcset=\"https://x/a.png 2x, b.png 1x\" alt=\"a\">"
        << "<img alt=\"a\" src=\"a.png\" srcset=\"b.png 1x\"/>" << "url:srcset";
    // A picture whose source is refused is replaced by its alt text, raising the kind "picture".
    QTest::newRow("picture from elsewhere shows its alternative text")
        << "<p><img src=\"data:image/png;base64,AAAA\" alt=\"dot\"></p>" << "<p>dot</p>" << "picture";
    // A missing alt is supplied as empty without a finding.
    QTest::newRow("picture without alternative text gets an empty one")
        << "<img src=\"a.png\">" << "<img alt=\"\" src=\"a.png\"/>" << "";
    // Only the declaration holding the remote url is removed; the rest of the style stays as
    // written. This needs the style reading set up in htmlFragments.
    QTest::newRow("style url")
        << "<p style=\"color: red; background: url(https://x/a.png)\">x</p>" << "<p style=\"color: red\">x</p>"
        << "style";
    QTest::newRow("style that runs script")
        << "<p style=\"width: expression(alert(1))\">x</p>" << "<p>x</p>" << "style";
    // Elements inside math are written with the MathML namespace declared on the math element, and
    // the script href on mi is dropped.
    QTest::newRow("href on MathML")
        << "<math><mi href=\"javascript:alert(1)\">x</mi></math>"
        << "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>" << "url:href";
    // The HTML parser restores SVG's mixed-case names, so "viewbox" comes out as "viewBox", and
    // the svg element gets its namespace.
    QTest::newRow("inline svg")
        << "<p>a <svg width=\"10\" height=\"10\" viewbox=\"0 0 10 10\"><rect width=\"5\" height=\"5\" "
           "fill=\"red\"/></svg> b</p>"
        << "<p>a <svg xmlns=\"http://www.w3.org/2000/svg\" height=\"10\" viewBox=\"0 0 10 10\" width=\"10\">"
           "<rect fill=\"red\" height=\"5\" width=\"5\"/></svg> b</p>"
        << "";
    QTest::newRow("inline math")
        << "<p><math><mi>x</mi><mo>+</mo><mn>1</mn></math></p>"
        << "<p><math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>+</mo><mn>1</mn></math></p>" << "";
    // A plain href inside SVG is written as xlink:href with the XLink prefix declared on the link,
    // plus an xlink:title holding the same address.
    QTest::newRow("link inside svg gets its XLink form and a title")
        << "<svg><a href=\"https://example.com/\"><rect width=\"1\" height=\"1\"/></a></svg>"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><a xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xlink:href=\"https://example.com/\" xlink:title=\"https://example.com/\"><rect height=\"1\" width=\"1\"/>"
           "</a></svg>"
        << "";
    // The refused link inside SVG is unwrapped so the drawing it held stays; the finding names
    // xlink:href, the form the attribute was rewritten to.
    QTest::newRow("script link inside svg keeps its drawing")
        << "<svg><a xlink:href=\"javascript:x()\"><circle r=\"1\"/></a></svg>"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"1\"/></svg>" << "url:xlink:href";
    // A fill pointing at a place in the same drawing stays; the remote stroke and use references
    // are dropped, the latter reported as xlink:href.
    QTest::newRow("svg keeps only its own references")
        << "<svg><linearGradient id=\"g\"/><rect fill=\"url(#g)\" stroke=\"url(https://x/#p)\"/>"
           "<use href=\"https://x/#a\"/></svg>"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><linearGradient id=\"g\"/><rect fill=\"url(#g)\"/><use/></svg>"
        << "url:stroke url:xlink:href";
    // script, set and foreignObject go with their content; loose text directly in svg goes too
    // without a finding, while the text element's words stay.
    QTest::newRow("svg without scripts, animation or foreign objects")
        << "<svg><script>x()</script><set attributeName=\"href\" to=\"javascript:x\"/>"
           "<foreignObject><p>p</p></foreignObject>loose<text>shown</text></svg>"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>shown</text></svg>"
        << "element:foreignObject element:script element:set";
    // Text outside a MathML token is wrapped in mtext; annotation-xml goes with its HTML content.
    QTest::newRow("MathML text outside tokens")
        << "<math><mrow>x<mi>y</mi></mrow><annotation-xml><p>h</p></annotation-xml></math>"
        << "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mrow><mtext>x</mtext><mi>y</mi></mrow></math>"
        << "element:annotation-xml";
    // An old anchor name becomes an id; the second "top" would duplicate it, so that name is
    // dropped with value:name.
    QTest::newRow("old anchor name becomes an id")
        << "<a name=\"top\"></a><a name=\"top\">again</a>" << "<a id=\"top\"/><a>again</a>" << "value:name";
    // "1" is not an XML name and the second "x" repeats the first; both ids go, while the expected
    // kinds hold value:id only once.
    QTest::newRow("ids must be XML names and unique")
        << "<p id=\"1\">a</p><p id=\"x\">b</p><p id=\"x\">c</p>" << "<p>a</p><p id=\"x\">b</p><p>c</p>"
        << "value:id";
    // Percent width is refused, " 20 " is trimmed to "20", and the non-numeric list start goes.
    QTest::newRow("numbers where numbers belong")
        << "<img src=\"a.png\" alt=\"\" width=\"50%\" height=\" 20 \"><ol start=\"x\"><li>i</li></ol>"
        << "<img alt=\"\" height=\"20\" src=\"a.png\"/><ol><li>i</li></ol>" << "value:start value:width";
    // XML forbids "--" inside a comment, so the doubled hyphen is split by a blank.
    QTest::newRow("comment with doubled hyphens") << "<!-- a -- b -->x" << "<!-- a - - b -->x" << "";
    // The form feed, a character XML comments cannot carry, is dropped from the comment.
    QTest::newRow("comment with a control character")
        << QStringLiteral("<!-- a\u000Cb -->x") << "<!-- ab -->x" << "";
    // The HTML parser reads CDATA and processing instructions as bogus comments, and they are
    // written as comments.
    QTest::newRow("CDATA in HTML is a comment") << "<![CDATA[x]]>y" << "<!--[CDATA[x]]-->y" << "";
    QTest::newRow("processing instruction is a comment") << "<?php echo 1; ?>y" << "<!--?php echo 1; ?-->y" << "";
    // A p may not stand in pre, so it is renamed span, keeping its words.
    QTest::newRow("block inside pre becomes a span")
        << "<pre>x<p>y</p></pre>" << "<pre>x<span>y</span></pre>" << "nesting:p";
    QTest::newRow("block inside a span becomes a span")
        << "<span><div>d</div></span>" << "<span><span>d</span></span>" << "nesting:div";
    // Text directly in a list is wrapped in a new item without a finding.
    QTest::newRow("text straight in a list gets an item")
        << "<ul>text<li>a</li></ul>" << "<ul><li>text</li><li>a</li></ul>" << "";
    // A stray element in a list gets an item around it; its id "1" is no XML name and goes.
    QTest::newRow("stray in a list keeps its line")
        << "<ul><b id=\"1\">x</b></ul>" << "<ul><li><b>x</b></li></ul>" << "value:id";
    // A medium whose address leaves the book is removed with both refused addresses reported,
    // leaving its fallback words.
    QTest::newRow("media from outside the book goes, its fallback stays")
        << "<video src=\"https://x/v.mp4\" poster=\"https://x/p.png\" controls>v</video>"
        << "v" << "media:video url:poster url:src";
    // All three sources are refused, so audio, sources and track go, leaving the words; url:src
    // appears once in the expected kinds.
    QTest::newRow("media whose every source was refused goes with its sources and tracks")
        << "<p><audio controls><source src=\"https://x/a.mp3\"><source src=\"//x/a.ogg\">"
           "<track src=\"https://x/t.vtt\">words</audio></p>"
        << "<p>words</p>" << "media:audio url:src";
    // A medium with no source at all is removed too, keeping its fallback paragraph.
    QTest::newRow("media written without any source goes")
        << "<div><video controls><p>fallback</p></video></div>" << "<div><p>fallback</p></div>" << "media:video";
    // With a local source the video stays; the bare controls attribute is written with an empty
    // value, as XHTML needs a value.
    QTest::newRow("media with a source the rule takes stays")
        << "<video controls><source src=\"clip.mp4\" type=\"video/mp4\">v</video>"
        << "<video controls=\"\"><source src=\"clip.mp4\" type=\"video/mp4\"/>v</video>" << "";
    // xml:lang and epub:type are kept; an attribute with an unknown prefix is dropped and the
    // unknown prefixed element unwrapped.
    QTest::newRow("namespaced attributes and elements")
        << "<p xml:lang=\"ja\" epub:type=\"z3998:fiction\" foo:bar=\"x\">p</p><epub:switch>s</epub:switch>"
        << "<p epub:type=\"z3998:fiction\" xml:lang=\"ja\">p</p>s" << "attribute:foo:bar element:epub:switch";
}

// Runs every HTML row: parse and clean, compare the page text and the sorted kinds, then check
// each finding's line and message.
void TestRawHtmlSanitizer::htmlFragments()
{
    QFETCH(QString, html);
    QFETCH(QString, xhtml);
    QFETCH(QString, findings);
    RawHtmlSanitizer sanitizer;
    // Without this reader every style attribute is dropped, as the end of styleAttributesReadAsCss
    // checks; the style rows here need it.
    sanitizer.setStyleReading(&StyleAttributeReading::read);
    QDomDocument doc;
    const QDomElement body = sanitizer.parseFragment(html, doc);
    QVERIFY(!body.isNull());
    QCOMPARE(pageText(body), xhtml);
    QCOMPARE(kinds(sanitizer), findings);
    // Every finding has a line and a message.
    for (const RawHtmlSanitizer::Finding& finding : sanitizer.findings()) {
        QCOMPARE(finding.line, 1);
        QVERIFY(!finding.message.isEmpty());
    }
}

// Rows of well-formed XHTML that need no change; the first is shaped like the Markdown reader's
// own output.
void TestRawHtmlSanitizer::wellFormedPagesStayTheSame_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("what md4c writes")
        << "<h1>T</h1>\n<p>a <strong>b</strong> <em>c</em> <code>d</code> <del>e</del> "
           "<a href=\"x.md\" title=\"t\">l</a> <img src=\"a.png\" alt=\"i\" title=\"t\"/><br/>\nf</p>\n"
           "<ol start=\"3\">\n<li class=\"task-list-item\"><input type=\"checkbox\" class=\"task-list-item-checkbox\" "
           "disabled=\"disabled\" checked=\"checked\"/>x</li>\n</ol>\n<pre><code class=\"language-c\">int x;\n"
           "</code></pre>\n<blockquote>\n<p>q</p>\n</blockquote>\n<hr/>\n"
           "<table>\n<thead>\n<tr>\n<th align=\"center\">a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
           "<td align=\"right\">1</td>\n</tr>\n</tbody>\n</table>\n";
    QTest::newRow("valid raw html")
        << "<div class=\"note\" id=\"n1\" lang=\"ja\"><p>n<ruby>漢<rt>かん</rt></ruby><sub>2</sub></p></div>\n"
           "<table><tr><td colspan=\"2\">x</td></tr></table>\n<dl><dt>t</dt><dd>d</dd></dl>\n"
           "<figure><img src=\"a.png\" alt=\"\"/><figcaption>c</figcaption></figure>\n"
           "<details><summary>s</summary><p>d</p></details>\n<p><a id=\"x\"/>y</p>\n";
    // Read by the XML reader, the comment, instruction and character data stay as they are, unlike
    // the HTML path, which turns the latter two into comments.
    QTest::newRow("comments, instructions and character data")
        << "<!-- c -->\n<?php echo 1; ?>\n<![CDATA[ x < y ]]>\n";
    QTest::newRow("svg and MathML in their namespaces")
        << "<p><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
           "<g fill=\"red\"><rect width=\"5\" height=\"5\"/><text x=\"1\" y=\"9\">t</text></g></svg>"
           "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mfrac><mi>x</mi><mn>2</mn></mfrac></math></p>\n";
}

// Compares the whole serialized page before and after, so any change at all fails, and any finding
// fails too. No style reading is set, so a row holding a style attribute would lose it.
void TestRawHtmlSanitizer::wellFormedPagesStayTheSame()
{
    QFETCH(QString, body);
    QDomDocumentCompat doc;
    const QDomElement element = readXml(doc, body);
    QVERIFY(!element.isNull());
    const QString before = EpubMakerThreadAccess::serializePage(doc);
    RawHtmlSanitizer sanitizer;
    sanitizer.sanitize(element);
    QCOMPARE(EpubMakerThreadAccess::serializePage(doc), before);
    QCOMPARE(kinds(sanitizer), QString());
}

// Trees the XML reader accepts that still break the rules the sanitizer holds; each row gives
// body, expected page and kinds.
void TestRawHtmlSanitizer::xmlTreesCleaned_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("xhtml");
    QTest::addColumn<QString>("findings");
    QTest::newRow("block inside a paragraph")
        << "<p>a<div>b</div></p>" << "<p>a<span>b</span></p>" << "nesting:div";
    // Entity names XML leaves undeclared are read: the known ones come out as characters, the
    // unknown as literal text.
    QTest::newRow("undeclared references")
        << "<p>x&nbsp;y &copy; &unknown;</p>" << QStringLiteral("<p>x\u00A0y \u00A9 &amp;unknown;</p>") << "";
    QTest::newRow("svg and math without their namespaces")
        << "<svg width=\"10\"><rect width=\"1\"/></svg><math><mi>x</mi>t</math>"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><rect width=\"1\"/></svg>"
           "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mtext>t</mtext></math>"
        << "";
    // The XLink prefix declared on svg is written instead on the element that uses it.
    QTest::newRow("XLink without its prefix")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
           "<a xlink:href=\"https://x/\" xlink:title=\"X\"><rect/></a></svg>"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><a xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xlink:href=\"https://x/\" xlink:title=\"X\"><rect/></a></svg>"
        << "";
    // Upper-case names are lower-cased and ALIGN becomes a class, as on the HTML path.
    QTest::newRow("upper case") << "<DIV CLASS=\"foo\" ALIGN=\"right\">d</DIV>"
                                << "<div class=\"foo align-right\">d</div>" << "";
    // A list item outside a list becomes a div.
    QTest::newRow("list item outside a list") << "<li>orphan</li>" << "<div>orphan</div>" << "nesting:li";
    // Loose text in a table is given a row and cell of its own; no tbody is added here, unlike the
    // HTML parser's output.
    QTest::newRow("text straight in a table")
        << "<table>stray<tr><td>x</td></tr></table>" << "<table><tr><td>stray</td></tr><tr><td>x</td></tr></table>"
        << "";
    // The inner link is unwrapped, keeping the outer link and the inner words.
    QTest::newRow("link inside a link")
        << "<a href=\"https://a/\"><a href=\"https://b/\">in</a></a>" << "<a href=\"https://a/\">in</a>" << "nesting:a";
    // A control character inside the scheme does not hide it from the URL rule.
    QTest::newRow("script link hidden by a control character the page leaves out")
        << QStringLiteral("<a href=\"java\u0001script:alert(1)\">x</a>") << "<span>x</span>" << "url:href";
    // A cell outside any row is unwrapped to its text.
    QTest::newRow("cell outside a row") << "<td>c</td>" << "c" << "nesting:td";
    // The empty video with a refused source is removed, so the paragraph's text runs together.
    QTest::newRow("video whose source was refused")
        << "<p>a<video src=\"https://x/v.mp4\"></video>b</p>" << "<p>ab</p>" << "media:video url:src";
    // The declaration using url(x.htc) goes with the style element and the handler; the colour
    // stays.
    QTest::newRow("style element and handler")
        << "<style>p{}</style><p onclick=\"x()\" style=\"behavior: url(x.htc); color: red\">h</p>"
        << "<p style=\"color: red\">h</p>" << "attribute:onclick element:style style";
}

// Same checks as htmlFragments, but the tree comes from the XML reader and is cleaned in place
// with sanitize.
void TestRawHtmlSanitizer::xmlTreesCleaned()
{
    QFETCH(QString, body);
    QFETCH(QString, xhtml);
    QFETCH(QString, findings);
    QDomDocumentCompat doc;
    const QDomElement element = readXml(doc, body);
    QVERIFY(!element.isNull());
    RawHtmlSanitizer sanitizer;
    sanitizer.setStyleReading(&StyleAttributeReading::read);
    sanitizer.sanitize(element);
    QCOMPARE(pageText(element), xhtml);
    QCOMPARE(kinds(sanitizer), findings);
}

void TestRawHtmlSanitizer::contentModelAfterTheRewrites_data()
{
    // A cleaned tree in which links became spans afterwards (links off, or
    // a target the book lacks), as the page writer leaves it.
    QTest::addColumn<QString>("body");
    // Two columns only: fitContentModel is static and records no findings.
    QTest::addColumn<QString>("xhtml");
    // The divs inside the span are renamed span so the span holds only phrasing content.
    QTest::newRow("sponsor block: blocks of a link made a span")
        << "<div class=\"align-center\"><span><div><img src=\"a.png\" alt=\"\"/></div><b>Name</b>"
           "<div><sup>Motto</sup></div></span></div>"
        << "<div class=\"align-center\"><span><span><img alt=\"\" src=\"a.png\"/></span><b>Name</b>"
           "<span><sup>Motto</sup></span></span></div>";
    // Under a span the whole table collapses to spans; colspan, which a span cannot carry, goes
    // while class stays.
    QTest::newRow("blocks below a span lose what a span cannot carry")
        << "<div><span><table><tr><td colspan=\"2\" class=\"c\">x</td></tr></table></span></div>"
        << "<div><span><span><span><span class=\"c\">x</span></span></span></span></div>";
    // A link is transparent: under a div it may hold a div, so nothing changes.
    QTest::newRow("a link still holding blocks in flow content stays as it is")
        << "<div><a href=\"https://a/\"><div>d</div></a></div>"
        << "<div><a href=\"https://a/\"><div>d</div></a></div>";
    // Under a paragraph the same link may hold phrasing content only, so its div is renamed span.
    QTest::newRow("the same link inside a paragraph gives its blocks up")
        << "<p><a href=\"https://a/\"><div>d</div></a></p>"
        << "<p><a href=\"https://a/\"><span>d</span></a></p>";
    // The page writer fits a node where it already stands: the nearest
    // ancestor that is not transparent says what it may be.
    QTest::newRow("block fitted where it stands in a paragraph")
        << "<p><div id=\"fit\">d</div></p>" << "<p><span id=\"fit\">d</span></p>";
    // ins and a are both transparent, so the paragraph above them decides.
    QTest::newRow("block fitted where it stands in a link in a paragraph")
        << "<p><ins><a href=\"https://a/\"><div id=\"fit\">d</div></a></ins></p>"
        << "<p><ins><a href=\"https://a/\"><span id=\"fit\">d</span></a></ins></p>";
    QTest::newRow("block fitted where it stands in a link in flow content")
        << "<div><a href=\"https://a/\"><div id=\"fit\">d</div></a></div>"
        << "<div><a href=\"https://a/\"><div id=\"fit\">d</div></a></div>";
    // Valid forms include several bases and annotations, rb with rp, nested ruby with rtc, and an
    // annotation before any base.
    QTest::newRow("valid rubies stay as they are")
        << "<p><ruby>漢<rt>かん</rt>字<rt>じ</rt></ruby><ruby><rb>本</rb><rp>(</rp><rt>ほん</rt><rp>)</rp></ruby>"
           "<ruby>\n<ruby>東<rt>とう</rt></ruby>\n<rtc>east</rtc>\n</ruby><ruby><rt>a</rt>漢<rt>b</rt></ruby>"
           "<ruby>漢<rt>a</rt><rp>(</rp><rt>b</rt><rp>)</rp><rt>c</rt></ruby></p>"
        << "<p><ruby>漢<rt>かん</rt>字<rt>じ</rt></ruby><ruby><rb>本</rb><rp>(</rp><rt>ほん</rt><rp>)</rp></ruby>"
           "<ruby><ruby>東<rt>とう</rt></ruby><rtc>east</rtc></ruby><ruby><rt>a</rt>漢<rt>b</rt></ruby>"
           "<ruby>漢<rt>a</rt><rp>(</rp><rt>b</rt><rp>)</rp><rt>c</rt></ruby></p>";
    // With no rt the ruby becomes a span, and its rb and rp become spans too.
    QTest::newRow("ruby without an annotation becomes a span")
        << "<p><ruby>漢<rb>字</rb><rp>(</rp></ruby></p>" << "<p><span>漢<span>字</span><span>(</span></span></p>";
    // An empty rt is appended after a base that follows the last annotation.
    QTest::newRow("base after the last annotation gets an empty one")
        << "<p><ruby>漢<rt>かん</rt>字</ruby></p>" << "<p><ruby>漢<rt>かん</rt>字<rt/></ruby></p>";
    // The first ruby has no rt and becomes a span; the second lacks a closing rp and gets an empty
    // one after its rt; the third gets an empty rp before its rt.
    QTest::newRow("parentheses cut short are completed")
        << "<p><ruby>漢<rp>(</rp>かん<rp>)</rp></ruby><ruby>字<rp>(</rp><rt>じ</rt></ruby>"
           "<ruby>本<rt>ほん</rt><rp>)</rp></ruby></p>"
        << "<p><span>漢<span>(</span>かん<span>)</span></span><ruby>字<rp>(</rp><rt>じ</rt><rp/></ruby>"
           "<ruby>本<rp/><rt>ほん</rt><rp>)</rp></ruby></p>";
    // Rubies nested past the bound are flattened to spans, innermost first; the second ruby, left
    // with a base after its last annotation, gets an empty rt.
    QTest::newRow("rubies flattened at the depth bound, innermost first")
        << "<p><ruby><ruby><ruby>漢かん</ruby></ruby></ruby><ruby>字<rt>じ</rt><ruby>本ほん</ruby></ruby></p>"
        << "<p><span><span><span>漢かん</span></span></span><ruby>字<rt>じ</rt><span>本ほん</span><rt/></ruby></p>";
    QTest::newRow("empty ruby becomes an empty span") << "<p><ruby></ruby></p>" << "<p><span/></p>";
    QTest::newRow("a ruby as the carried node itself")
        << "<ruby>漢</ruby>" << "<span>漢</span>";
    // Content inside svg and math is left to their own models even under a span.
    QTest::newRow("svg and math keep their own content")
        << "<span><svg xmlns=\"http://www.w3.org/2000/svg\"><g><rect/></g></svg>"
           "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mtable><mtr><mtd><mi>x</mi></mtd></mtr></mtable></math></span>"
        << "<span><svg xmlns=\"http://www.w3.org/2000/svg\"><g><rect/></g></svg>"
           "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mtable><mtr><mtd><mi>x</mi></mtd></mtr></mtable></math></span>";
}

// Finds the element with id "fit" and fits that alone; without one it fits each child element of
// the body in turn.
void TestRawHtmlSanitizer::contentModelAfterTheRewrites()
{
    QFETCH(QString, body);
    QFETCH(QString, xhtml);
    QDomDocumentCompat doc;
    const QDomElement element = readXml(doc, body);
    QVERIFY(!element.isNull());
    // The element named "fit" alone where a row has one, else each carried node.
    QDomElement fit;
    QVector<QDomElement> stack{element};
    // Depth-first search that stops at the first "fit" found; only the first such element is
    // fitted.
    while (!stack.isEmpty() && fit.isNull()) {
        const QDomElement e = stack.takeLast();
        if (e.attribute(QStringLiteral("id")) == QLatin1String("fit"))
            fit = e;
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            stack.append(c);
    }
    if (!fit.isNull()) {
        RawHtmlSanitizer::fitContentModel(fit);
    } else {
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            RawHtmlSanitizer::fitContentModel(child);
    }
    QCOMPARE(pageText(element), xhtml);
}

// Each expected kind names what was done: "supplied" an added child or attribute, "order" a
// reordering, "nesting" an unwrap or rename, "placed" an attribute dropped for where its element
// stands, "required" a missing required attribute, "reference" a pruned reference list.
void TestRawHtmlSanitizer::contentModelsHeld_data()
{
    // HTML as browsers read it, each element held to its content model:
    // what it must hold is supplied, what may not stand where it stands is
    // unwrapped or renamed, what stands out of its order is put in it.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("xhtml");
    QTest::addColumn<QString>("findings");
    // The summary is supplied empty and placed first.
    QTest::newRow("details without a summary gets an empty one")
        << "<details><p>Body</p></details>" << "<details><summary/><p>Body</p></details>"
        << "supplied:details>summary";
    // The summary moves before the text that came ahead of it, raising order:details.
    QTest::newRow("summary after the content is put first")
        << "<details>intro<summary>S</summary>x</details>" << "<details><summary>S</summary>introx</details>"
        << "order:details";
    // A details may hold one summary only; the second becomes a div.
    QTest::newRow("second summary becomes a division")
        << "<details><summary>S</summary><summary>T</summary></details>"
        << "<details><summary>S</summary><div>T</div></details>" << "nesting:summary";
    QTest::newRow("term without a description gets an empty one")
        << "<dl><dt>term</dt></dl>" << "<dl><dt>term</dt><dd/></dl>" << "supplied:dl>dd";
    QTest::newRow("description without a term gets an empty one")
        << "<dl><dd>desc</dd><dt>term</dt><dd>d</dd></dl>" << "<dl><dt/><dd>desc</dd><dt>term</dt><dd>d</dd></dl>"
        << "supplied:dl>dt";
    QTest::newRow("terms grouped in divisions stay so")
        << "<dl><div><dt>t</dt><dd>d</dd></div><div><dt>u</dt></div></dl>"
        << "<dl><div><dt>t</dt><dd>d</dd></div><div><dt>u</dt><dd/></div></dl>" << "supplied:dl>dd";
    // Groups in divs may not stand beside loose terms, so the div is unwrapped and its terms join
    // the list.
    QTest::newRow("groups beside loose terms give their terms to the list")
        << "<dl><div><dt>t</dt><dd>d</dd></div><dt>u</dt><dd>e</dd></dl>"
        << "<dl><dt>t</dt><dd>d</dd><dt>u</dt><dd>e</dd></dl>" << "nesting:div";
    // Interactive content may not stand inside a button, so the link is unwrapped, keeping its
    // words.
    QTest::newRow("link inside a button keeps its words")
        << "<p><button>Click <a href=\"https://example.com/\">here</a></button></p>"
        << "<p><button>Click here</button></p>" << "nesting:a";
    QTest::newRow("controls inside a button keep their words")
        << "<p><button><select><option>o</option></select><label>l</label><textarea>t</textarea></button></p>"
        << "<p><button>olt</button></p>" << "nesting:label nesting:option nesting:select nesting:textarea";
    QTest::newRow("label inside a label is unwrapped")
        << "<p><label>a <label>b</label></label></p>" << "<p><label>a b</label></p>" << "nesting:label";
    // Inside a link a medium may not offer its own controls, so controls is dropped with
    // placed:video@controls.
    QTest::newRow("medium inside a link plays without controls")
        << "<p><a href=\"https://example.com/\"><video controls src=\"v.mp4\">v</video></a></p>"
        << "<p><a href=\"https://example.com/\"><video src=\"v.mp4\">v</video></a></p>" << "placed:video@controls";
    // A hidden input is not interactive content, so it may stay inside the link.
    QTest::newRow("hidden input inside a link stays")
        << "<p><a href=\"https://example.com/\">x<input type=\"hidden\" value=\"v\"></a></p>"
        << "<p><a href=\"https://example.com/\">x<input type=\"hidden\" value=\"v\"/></a></p>" << "";
    QTest::newRow("definition inside a definition is unwrapped")
        << "<p><dfn>a <dfn>b</dfn></dfn></p>" << "<p><dfn>a b</dfn></p>" << "nesting:dfn";
    QTest::newRow("progress inside a progress is unwrapped")
        << "<p><progress value=\"0.5\">a <progress value=\"0.2\">b</progress></progress></p>"
        << "<p><progress value=\"0.5\">a b</progress></p>" << "nesting:progress";
    QTest::newRow("sections and headings inside an address become divisions")
        << "<address><header>h</header><h2>t</h2><section>s</section><address>a</address></address>"
        << "<address><div>h</div><div>t</div><div>s</div><div>a</div></address>"
        << "nesting:address nesting:h2 nesting:header nesting:section";
    QTest::newRow("main inside a navigation becomes a division")
        << "<nav><main>m</main></nav>" << "<nav><div>m</div></nav>" << "nesting:main";
    QTest::newRow("heading group holding a paragraph becomes a division")
        << "<hgroup><h1>T</h1><p>sub</p></hgroup>" << "<div><h1>T</h1><p>sub</p></div>" << "nesting:hgroup";
    // The caption moves first; the tbody is supplied by the HTML parser.
    QTest::newRow("caption after the rows is put first")
        << "<table><tr><td>a</td></tr><caption>c</caption></table>"
        << "<table><caption>c</caption><tbody><tr><td>a</td></tr></tbody></table>" << "order:table";
    // The foot moves after the bodies and the second head becomes a tbody; its th cells stay th.
    QTest::newRow("foot before the body is put last, a second head is a row group")
        << "<table><tfoot><tr><td>f</td></tr></tfoot><thead><tr><th>h</th></tr></thead>"
           "<thead><tr><th>i</th></tr></thead><tbody><tr><td>a</td></tr></tbody></table>"
        << "<table><thead><tr><th>h</th></tr></thead><tbody><tr><th>i</th></tr></tbody>"
           "<tbody><tr><td>a</td></tr></tbody><tfoot><tr><td>f</td></tr></tfoot></table>"
        << "order:table";
    // The inner table is unwrapped inside the caption, with one nesting kind for each of its
    // levels.
    QTest::newRow("table inside a caption is unwrapped")
        << "<table><caption>c <table><tr><td>x</td></tr></table></caption><tr><td>y</td></tr></table>"
        << "<table><caption>c x</caption><tbody><tr><td>y</td></tr></tbody></table>" << "nesting:table nesting:tbody nesting:td nesting:tr";
    QTest::newRow("figure caption between the content becomes a division")
        << "<figure><p>a</p><figcaption>c</figcaption><p>b</p></figure>"
        << "<figure><p>a</p><div>c</div><p>b</p></figure>" << "nesting:figcaption";
    QTest::newRow("figure caption last stays")
        << "<figure><p>a</p><figcaption>c</figcaption></figure>" << "<figure><p>a</p><figcaption>c</figcaption></figure>"
        << "";
    QTest::newRow("second legend becomes a division")
        << "<fieldset><legend>A</legend><legend>B</legend></fieldset>"
        << "<fieldset><legend>A</legend><div>B</div></fieldset>" << "nesting:legend";
    QTest::newRow("option group without a label gets an empty one")
        << "<p><select><optgroup><option>a</option></optgroup></select></p>"
        << "<p><select><optgroup label=\"\"><option>a</option></optgroup></select></p>" << "supplied:optgroup@label";
    // A menu without multiple keeps the first selected option only.
    QTest::newRow("second chosen option of a single menu is not chosen")
        << "<p><select><option selected>a</option><option selected>b</option></select></p>"
        << "<p><select><option selected=\"\">a</option><option>b</option></select></p>"
        << "placed:option@selected";
    // The first bdo lacks dir; the second has a dir that is not a direction, which goes. Each bdo
    // then lacks dir and becomes a span.
    QTest::newRow("bidirectional override without a direction becomes a span")
        << "<p><bdo>x</bdo><bdo dir=\"up\">y</bdo></p>" << "<p><span>x</span><span>y</span></p>"
        << "required:bdo@dir value:dir";
    QTest::newRow("time without a date holds text alone")
        << "<p><time>2020 <b>x</b></time></p>" << "<p><time>2020 x</time></p>" << "nesting:b";
    QTest::newRow("parenthesis of a ruby holds text alone")
        << "<p><ruby>漢<rp><b>(</b></rp><rt>かん</rt><rp>)</rp></ruby></p>"
        << "<p><ruby>漢<rp>(</rp><rt>かん</rt><rp>)</rp></ruby></p>" << "nesting:b";
    QTest::newRow("medium with its own address takes no source elements")
        << "<video src=\"v.mp4\"><source src=\"w.mp4\">v</video>" << "<video src=\"v.mp4\">v</video>"
        << "nesting:source";
    // Sources and tracks move before the fallback; only one track may be default, so the second
    // loses it.
    QTest::newRow("sources and tracks after the fallback are put first")
        << "<video>v<track src=\"a.vtt\" default><source src=\"w.mp4\"><track src=\"b.vtt\" default></video>"
        << "<video><source src=\"w.mp4\"/><track default=\"\" src=\"a.vtt\"/><track src=\"b.vtt\"/>v</video>"
        << "order:video placed:track@default";
    // Without a name the map is unwrapped and its area removed, leaving the text.
    QTest::newRow("image map without a name keeps its content")
        << "<map><area href=\"#a\" alt=\"a\">m</map>" << "m" << "nesting:area required:map@name";
    // The first map keeps its name but loses the id that differs from it; the second repeats the
    // name, which goes, and left with no name the empty map is unwrapped.
    QTest::newRow("image map whose id is not its name loses the id")
        << "<map name=\"m\" id=\"n\"></map><map name=\"m\"></map>" << "<map name=\"m\"/>"
        << "placed:map@id required:map@name value:name";
    // A colgroup holding col elements may not also carry span, so span is dropped.
    QTest::newRow("column group counting by span and by columns counts by columns")
        << "<table><colgroup span=\"2\"><col></colgroup><tr><td>a</td></tr></table>"
        << "<table><colgroup><col/></colgroup><tbody><tr><td>a</td></tr></tbody></table>" << "placed:colgroup@span";
    // headers keeps only ids of th cells in the same table: "h" stays, the td's "d" and the
    // unknown "nope" go.
    QTest::newRow("header cells name th elements of their table")
        << "<table><tr><th id=\"h\">H</th><td id=\"d\">D</td></tr><tr><td headers=\"h d nope\">x</td></tr></table>"
        << "<table><tbody><tr><th id=\"h\">H</th><td id=\"d\">D</td></tr><tr><td headers=\"h\">x</td></tr></tbody></table>"
        << "reference:headers";
    // An inner cell may name a th of an enclosing table; the reference stays, with no finding.
    QTest::newRow("header cells of an outer table stand in it for the inner")
        << "<table><tr><th id=\"o\">O</th></tr><tr><td><table><tr><td headers=\"o\">x</td></tr></table></td></tr></table>"
        << "<table><tbody><tr><th id=\"o\">O</th></tr><tr><td><table><tbody><tr><td headers=\"o\">x</td></tr></tbody>"
           "</table></td></tr></tbody></table>"
        << "";
    // Both ids have the form the page writer gives headings and are dropped, the anchor's name
    // with value:name.
    QTest::newRow("ids of the form the page gives headings are left out")
        << "<p id=\"TOC00000001\">a</p><a name=\"TOC00000002\">b</a>" << "<p>a</p><a>b</a>" << "value:id value:name";
    // A formatting element left open before blocks, which the HTML parser
    // opens again around everything after it: the blocks stay apart.
    QTest::newRow("unclosed bold before paragraphs keeps them apart")
        << "<p>end0 <b>bold</p>\n<p>para1</p>\n<p>para2</p>"
        << "<p>end0 <b>bold</b></p><div class=\"bold\"><p>para1</p><p>para2</p></div>" << "";
    QTest::newRow("unclosed emphasis before a list keeps its items")
        << "<p>a <em>b</p>\n<ul><li>one</li><li>two</li></ul>"
        << "<p>a <em>b</em></p><div class=\"italic\"><ul><li>one</li><li>two</li></ul></div>" << "";
    // The b around a link holding a paragraph becomes a div of class "bold"; the link itself
    // stays.
    QTest::newRow("formatting around a link around blocks")
        << "<div><b><a href=\"https://example.com/\"><p>in</p></a> out</b></div>"
        << "<div><div class=\"bold\"><a href=\"https://example.com/\"><p>in</p></a> out</div></div>" << "";
    QTest::newRow("formatting among blocks holding no block stays")
        << "<div><i>only words</i><p>p</p></div>" << "<div><i>only words</i><p>p</p></div>" << "";
}

// Same flow as htmlFragments without style reading or the line checks.
void TestRawHtmlSanitizer::contentModelsHeld()
{
    QFETCH(QString, html);
    QFETCH(QString, xhtml);
    QFETCH(QString, findings);
    RawHtmlSanitizer sanitizer;
    QDomDocument doc;
    const QDomElement body = sanitizer.parseFragment(html, doc);
    QVERIFY(!body.isNull());
    QCOMPARE(pageText(body), xhtml);
    QCOMPARE(kinds(sanitizer), findings);
}

void TestRawHtmlSanitizer::wellFormedContentModelsHeld_data()
{
    // The same held of a tree the XML parser read, as Markdown's blocks of
    // raw HTML around its own blocks make it.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("xhtml");
    QTest::addColumn<QString>("findings");
    QTest::newRow("details around Markdown paragraphs")
        << "<details>\n<p>Body text.</p>\n</details>" << "<details><summary/><p>Body text.</p></details>"
        << "supplied:details>summary";
    QTest::newRow("description list of descriptions alone")
        << "<dl>\n<dd>d</dd>\n</dl>" << "<dl><dt/><dd>d</dd></dl>" << "supplied:dl>dt";
    // The b around block content becomes a div of class "bold", as on the HTML path.
    QTest::newRow("bold written around Markdown paragraphs")
        << "<b>\n<p>para1</p>\n<p>para2</p>\n</b>" << "<div class=\"bold\"><p>para1</p><p>para2</p></div>" << "";
    QTest::newRow("formatting in a paragraph still makes its blocks spans")
        << "<p><b>a<span><div>d</div></span></b></p>" << "<p><b>a<span><span>d</span></span></b></p>" << "nesting:div";
    QTest::newRow("button around a link")
        << "<p><button><a href=\"https://example.com/\">b</a></button></p>" << "<p><button>b</button></p>"
        << "nesting:a";
    // A col outside a colgroup is removed.
    QTest::newRow("column directly in a table goes")
        << "<table><col/><tr><td>a</td></tr></table>" << "<table><tr><td>a</td></tr></table>" << "nesting:col";
    // The loose row is wrapped in a tbody of its own beside the existing one.
    QTest::newRow("rows beside row groups are grouped")
        << "<table><tr><td>a</td></tr><tbody><tr><td>b</td></tr></tbody></table>"
        << "<table><tbody><tr><td>a</td></tr></tbody><tbody><tr><td>b</td></tr></tbody></table>" << "order:table";
}

void TestRawHtmlSanitizer::wellFormedContentModelsHeld()
{
    QFETCH(QString, body);
    QFETCH(QString, xhtml);
    QFETCH(QString, findings);
    QDomDocumentCompat doc;
    const QDomElement element = readXml(doc, body);
    QVERIFY(!element.isNull());
    RawHtmlSanitizer sanitizer;
    sanitizer.sanitize(element);
    QCOMPARE(pageText(element), xhtml);
    QCOMPARE(kinds(sanitizer), findings);
}

void TestRawHtmlSanitizer::styleAttributesReadAsCss_data()
{
    QTest::addColumn<QString>("style");
    // kept is the expected style value; when empty the attribute must be absent altogether.
    QTest::addColumn<QString>("kept");  // none when the attribute goes
    QTest::addColumn<QString>("findings");
    // Each rejected property raises "style:property:" and its name; the rest of the declaration
    // list stays.
    QTest::newRow("direction, which EPUB forbids")
        << "direction: rtl; color: red" << "color: red" << "style:property:direction";
    // Property names are matched without regard to case, and the only declaration going leaves
    // nothing, so the attribute goes.
    QTest::newRow("unicode-bidi in capitals") << "UNICODE-BIDI: embed" << "" << "style:property:unicode-bidi";
    QTest::newRow("object braces as documentation sites write") << "{{display:" << "" << "style:unreadable";
    // Only the malformed declaration goes; the well-formed one after it stays.
    QTest::newRow("declaration without a colon") << "color red; margin: 0" << "margin: 0" << "style:unreadable";
    QTest::newRow("declaration without a value") << "color:" << "" << "style:unreadable";
    QTest::newRow("name that is no name") << "1color: red; *zoom: 1" << "" << "style:unreadable";
    QTest::newRow("rule inside the attribute") << "color: red; x { y: z }" << "color: red" << "style:unreadable";
    QTest::newRow("at-rule inside the attribute") << "@media print { color: red }" << "" << "style:unreadable";
    // The semicolon inside brackets does not end the declaration, so the custom property is read
    // as one unreadable whole and removed; the colour after it stays.
    QTest::newRow("semicolon held in brackets") << "--a: [;]; color: red" << "color: red" << "style:unreadable";
    QTest::newRow("string its line ends") << "content: 'a\nb'" << "" << "style:unreadable";
    QTest::newRow("address leaving the book") << "background: url(https://x/a.png); color: red" << "color: red"
                                              << "style";
    QTest::newRow("place in the same drawing") << "fill: url(#g)" << "fill: url(#g)" << "";
    // An escape inside the function name does not hide the old expression from the check.
    QTest::newRow("script in an old expression") << "width: expr\\65 ssion(alert(1))" << "" << "style";
    // Accepted text is kept byte for byte: empty declarations, var(), !important, a semicolon
    // inside a string and a comment all survive.
    QTest::newRow("well-formed declarations stay as written")
        << ";;--a: red; color: var(--a) !important; content: 'a;b' /* c */;" << ";;--a: red; color: var(--a) "
           "!important; content: 'a;b' /* c */;"
        << "";
}

void TestRawHtmlSanitizer::styleAttributesReadAsCss()
{
    QFETCH(QString, style);
    QFETCH(QString, kept);
    QFETCH(QString, findings);
    RawHtmlSanitizer sanitizer;
    sanitizer.setStyleReading(&StyleAttributeReading::read);
    QDomDocument doc;
    // toHtmlEscaped keeps quotes and ampersands from ending the attribute early; the parser
    // decodes them back before the style is read.
    QString html = QStringLiteral("<p style=\"%1\">x</p>").arg(style.toHtmlEscaped());
    const QDomElement body = sanitizer.parseFragment(html, doc);
    QVERIFY(!body.isNull());
    const QDomElement p = body.firstChildElement(QStringLiteral("p"));
    // Presence of the attribute is tied to kept being non-empty, so an attribute left empty would
    // fail.
    QCOMPARE(p.hasAttribute(QStringLiteral("style")), !kept.isEmpty());
    QCOMPARE(p.attribute(QStringLiteral("style")), kept);
    QCOMPARE(kinds(sanitizer), findings);
    for (const RawHtmlSanitizer::Finding& finding : sanitizer.findings())
        QCOMPARE(finding.line, 1);

    // Without the book's CSS reading no style attribute is kept.
    RawHtmlSanitizer unread;
    // A second sanitizer without style reading parses the same text into the same document; even a
    // well-formed style is not kept.
    QVERIFY(!unread.parseFragment(html, doc).firstChildElement().hasAttribute(QStringLiteral("style")));
}

void TestRawHtmlSanitizer::idsUniqueAcrossRuns()
{
    // A large chapter is cleaned a run at a time: an id an earlier run kept
    // is taken for the rest of the chapter.
    RawHtmlSanitizer sanitizer;
    // One sanitizer, three fresh documents holding the same id and map name. Run 0 keeps both;
    // runs 1 and 2 find them taken, so the id goes and the map, left without a name, is unwrapped.
    for (int run = 0; run < 3; ++run) {
        QDomDocumentCompat doc;
        const QDomElement body = readXml(doc, QStringLiteral("<p><a id=\"ide\"/>run</p><map name=\"m\"/>"));
        QVERIFY(!body.isNull());
        sanitizer.sanitize(body);
        const QString page = pageText(body);
        QCOMPARE(page.contains(QLatin1String("id=\"ide\"")), run == 0);
        QCOMPARE(page.contains(QLatin1String("<map")), run == 0);
    }
    // A chapter begun anew takes it again.
    QDomDocument doc;
    // parseFragment begins a chapter anew, unlike sanitize, which carries the taken ids over.
    QVERIFY(pageText(sanitizer.parseFragment(QStringLiteral("<a id=\"ide\">x</a>"), doc))
                .contains(QLatin1String("id=\"ide\"")));
}

void TestRawHtmlSanitizer::formattingLeftOpenStaysShallow_data()
{
    // deepest bounds both the deepest element and the average depth per element.
    QTest::addColumn<QByteArray>("line");  // %1 stands for the line's number
    QTest::addColumn<int>("deepest");
    // Every third paragraph leaves its bold open: the HTML parser opens it
    // again in each block after it, and around them all.
    QTest::newRow("bold alike left open") << QByteArray("<p>para%1 <b>bold%1 text%1") << 8;
    // Each left open is another: the list of them is bounded.
    QTest::newRow("bold of its own class left open")
        << QByteArray("<p>para%1 <b class=\"c%1\">bold%1 text%1") << RawHtmlSanitizer::kMaxDepth / 8;
}

void TestRawHtmlSanitizer::formattingLeftOpenStaysShallow()
{
    QFETCH(QByteArray, line);
    QFETCH(int, deepest);
    // Rows k with k % 3 == 2 use the row's template, which leaves the bold open: 1000 of the 3000
    // paragraphs. The rest close it.
    const int paragraphs = 3000;
    QByteArray html = QByteArray(kHead) + "<div>\n";
    for (int k = 0; k < paragraphs; ++k) {
        const QByteArray number = QByteArray::number(k);
        html += k % 3 == 2 ? QByteArray(line).replace("%1", number)
                           : "<p>para" + number + " <b>bold" + number + " text" + number + "</b></p>";
        html += '\n';
    }
    html += kTail;
    RawHtmlSanitizer sanitizer;
    QDomDocument doc;
    // parseDocument returns false when it gives up; here it must succeed.
    QVERIFY(sanitizer.parseDocument(html, doc));
    // The work every node costs in the tree (each insertion and each walk up
    // goes through the elements above it) grows with the text, not with its
    // square: the tree stays shallow, and a paragraph holds a few bold
    // elements at most.
    qint64 levels = 0;
    qint64 elements = 0;
    int depth_seen = 0;
    QVector<QPair<QDomElement, int>> stack{ qMakePair(doc.documentElement(), 0) };
    while (!stack.isEmpty()) {
        const auto top = stack.takeLast();
        ++elements;
        levels += top.second;
        depth_seen = qMax(depth_seen, top.second);
        for (QDomElement child = top.first.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            stack.append(qMakePair(child, top.second + 1));
    }
    QVERIFY2(depth_seen <= deepest, qPrintable(QString::number(depth_seen)));
    // levels sums every element's depth, so this bounds the average depth by deepest.
    QVERIFY2(levels <= elements * qint64(deepest), qPrintable(QString::number(levels)));
    // At most six elements per paragraph on average.
    QVERIFY(elements <= qint64(paragraphs) * 6);
    const QString text = doc.documentElement().text();
    // k = 2999 gives 2999 % 3 == 2, so the last paragraph is one left open; its words must still
    // be in the tree.
    QVERIFY(text.contains(QLatin1String("para2999 bold2999 text2999")));
}

void TestRawHtmlSanitizer::findingsNameTheirFirstLine()
{
    // Lines: 1 kHead, 2 the first paragraph, 3 the first font, 4 the handler, 5 the second font
    // and the script.
    const QByteArray html = QByteArray(kHead) + "\n<p>one</p>\n<font>a</font>\n<p onclick=\"x()\">b</p>\n"
                            "<font>c</font><script>d</script>\n" + kTail;
    RawHtmlSanitizer sanitizer;
    QDomDocument doc;
    QVERIFY(sanitizer.parseDocument(html, doc));
    const QDomElement body = doc.documentElement().firstChildElement(QStringLiteral("body"));
    // font is unwrapped, onclick dropped and the script removed with its text.
    QCOMPARE(pageText(body), QStringLiteral("<p>one</p>a<p>b</p>c"));
    QHash<QString, int> lines;
    for (const RawHtmlSanitizer::Finding& finding : sanitizer.findings())
        lines.insert(finding.kind, finding.line);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.value(QStringLiteral("element:font")), 3);
    QCOMPARE(lines.value(QStringLiteral("attribute:onclick")), 4);
    QCOMPARE(lines.value(QStringLiteral("element:script")), 5);

    // A line map turns offsets into the lines of another text.
    RawHtmlSanitizer mapped;
    QList<int> offsets;
    // The map receives an offset into the input and returns the line reported; 100 + offset makes
    // its use visible.
    mapped.setLineMap([&offsets](int offset) {
        offsets << offset;
        return 100 + offset;
    });
    QVERIFY(mapped.parseDocument(html, doc));
    const int font = html.indexOf("<font>");
    QCOMPARE(mapped.findings().first().kind, QStringLiteral("element:font"));
    // The first font finding reports 100 plus the index of "<font>", so the map was given the
    // offset where that element starts.
    QCOMPARE(mapped.findings().first().line, 100 + font);

    const RawHtmlSanitizer::Finding finding = sanitizer.findings().first();
    // reportText prefixes the message with the file name and line of the finding.
    QCOMPARE(RawHtmlSanitizer::reportText(finding, QStringLiteral("ch1.md")),
             QStringLiteral("Raw HTML in ch1.md, line 3: ") + finding.message);
}

void TestRawHtmlSanitizer::xmlFindingsAreLocated()
{
    const QString body = QStringLiteral("\n<p>x</p>\n<p>a<div>b</div></p>\n<center onclick=\"y()\">c</center>\n");
    QDomDocumentCompat doc;
    const QDomElement element = readXml(doc, body);
    QVERIFY(!element.isNull());
    RawHtmlSanitizer sanitizer;
    sanitizer.sanitize(element);
    for (const RawHtmlSanitizer::Finding& finding : sanitizer.findings())
        QCOMPARE(finding.line, 0);
    sanitizer.locate((QLatin1String(kHead) + body + QLatin1String(kTail)).toUtf8());
    QHash<QString, int> lines;
    for (const RawHtmlSanitizer::Finding& finding : sanitizer.findings())
        lines.insert(finding.kind, finding.line);
    QCOMPARE(lines.value(QStringLiteral("nesting:div")), 3);
    QCOMPARE(lines.value(QStringLiteral("attribute:onclick")), 4);
}

// Every address attribute must reach the URL rule with the use it stands for; the rule here
// records each call and refuses all.
void TestRawHtmlSanitizer::everyAddressGoesThroughTheRule()
{
    const QString html = QStringLiteral(
        "<a href=\"l1\">a</a><map name=\"m\"><area href=\"l2\" alt=\"a\"></map><img src=\"i1\" alt=\"p\">"
        "<img src=\"i2\" srcset=\"r1 1x, r2 2x\" alt=\"\"><video src=\"r3\" poster=\"r4\"><source src=\"r5\">"
        "<track src=\"r6\"></video><input type=\"image\" src=\"r7\" alt=\"i\" formaction=\"f1\">"
        "<blockquote cite=\"f2\">q</blockquote><p style=\"background: url('r8')\">s</p>"
        "<svg><image href=\"r9\"/><a href=\"f3\"><rect/></a></svg><math><mi href=\"f4\">x</mi></math>");
    QStringList seen;
    RawHtmlSanitizer sanitizer;
    sanitizer.setStyleReading(&StyleAttributeReading::read);
    sanitizer.setUrlRule([&seen](const QString& url, UrlUse use) {
        // Indexed by int(use), so the names follow the enum's order Link, Image, Resource,
        // Reference.
        static const char* const names[] = { "link", "image", "resource", "reference" };
        seen << url + QLatin1Char('=') + QLatin1String(names[int(use)]);
        return false;
    });
    QDomDocument doc;
    const QDomElement body = sanitizer.parseFragment(html, doc);
    seen.sort();
    // Each srcset candidate reaches the rule on its own (r1 and r2), and the attribute values
    // holding addresses in svg and math are checked as references.
    QCOMPARE(seen.join(QLatin1Char(' ')),
             QStringLiteral("f1=reference f2=reference f3=reference f4=reference i1=image i2=image l1=link l2=link "
                            "r1=resource r2=resource r3=resource r4=resource r5=resource r6=resource r7=resource "
                            "r8=resource r9=resource"));
    // Nothing refused is left in the page.
    const QString page = pageText(body);
    // No refused address may remain in any attribute, whether quoted with double or single quotes.
    for (const char* url : { "l1", "l2", "i1", "i2", "r1", "r3", "r5", "r7", "r8", "r9", "f1", "f2", "f3", "f4" })
        QVERIFY2(!page.contains(QLatin1Char('"') + url) && !page.contains(QLatin1Char('\'') + url), qPrintable(page));
    // The first link, refused, became a span keeping its words.
    QVERIFY2(page.startsWith(QLatin1String("<span>a</span>")), qPrintable(page));
    // The first picture, refused, left its alt text "p" between tags.
    QVERIFY2(page.contains(QLatin1String(">p<")), qPrintable(page));  // the picture's words
}

void TestRawHtmlSanitizer::defaultUrlRule_data()
{
    // Each row asks whether the default rule allows url in the given use.
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("use");
    QTest::addColumn<bool>("allowed");
    const int link = int(UrlUse::Link);
    const int image = int(UrlUse::Image);
    const int resource = int(UrlUse::Resource);
    const int reference = int(UrlUse::Reference);
    QTest::newRow("web link") << "https://example.com/" << link << true;
    QTest::newRow("mail link") << "mailto:a@example.com" << link << true;
    QTest::newRow("relative link") << "other.md#part" << link << true;
    QTest::newRow("fragment link") << "#part" << link << true;
    QTest::newRow("script link") << "javascript:alert(1)" << link << false;
    QTest::newRow("script link in capitals") << "JavaScript:alert(1)" << link << false;
    QTest::newRow("data link") << "data:text/html,x" << link << false;
    QTest::newRow("file link") << "file:///etc/passwd" << link << false;
    // Without a scheme, "//" still leaves for another host and is refused.
    QTest::newRow("link without scheme to another host") << "//example.com/x" << link << false;
    // A drive letter before a colon is not taken for a scheme, so this counts as local.
    QTest::newRow("drive letter is no scheme") << "C:/pictures/a.png" << image << true;
    QTest::newRow("local picture") << "pictures/a.png" << image << true;
    QTest::newRow("web picture") << "https://example.com/a.png" << image << false;
    QTest::newRow("data picture") << "data:image/png;base64,AAAA" << image << false;
    QTest::newRow("local resource") << "a.mp4" << resource << true;
    QTest::newRow("web resource") << "http://example.com/a.mp4" << resource << false;
    // Read as a reading system reads an address, these all leave the book.
    QTest::newRow("web picture behind a blank") << " http://example.com/a.png" << image << false;
    QTest::newRow("web resource with a tab inside its scheme") << "h\tttp://example.com/a.mp4" << resource << false;
    QTest::newRow("web resource with a line end inside its scheme") << "ht\ntp://example.com/a.mp4" << resource
                                                                   << false;
    QTest::newRow("web resource behind a control character") << "\x01http://example.com/a.mp4" << resource
                                                              << false;
    // Backslashes count as slashes, making these protocol-relative addresses to another host.
    QTest::newRow("resource without scheme, backslash before the slash") << "\\/example.com/a.mp4" << resource
                                                                        << false;
    QTest::newRow("resource without scheme, backslash after the slash") << "/\\example.com/a.mp4" << resource
                                                                       << false;
    QTest::newRow("link without scheme to another host, backslashes") << "\\\\example.com/x" << link << false;
    QTest::newRow("local picture in a folder named with a backslash") << "pictures\\a.png" << image << true;
    QTest::newRow("web reference") << "https://example.com/" << reference << true;
    // References allow web addresses only; a relative one is refused.
    QTest::newRow("relative reference") << "x.html" << reference << false;
}

void TestRawHtmlSanitizer::defaultUrlRule()
{
    QFETCH(QString, url);
    QFETCH(int, use);
    QFETCH(bool, allowed);
    // The address is first put in the form a reading system would read before the rule judges it.
    QCOMPARE(RawHtmlSanitizer::defaultUrlRule(UrlRules::asRead(url), UrlUse(use)), allowed);
}

void TestRawHtmlSanitizer::deepNestingIsBounded_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    // Each row's open text is repeated 100000 times around one bold word, then its close text the
    // same number of times.
    QTest::newRow("div") << "<div>" << "</div>";
    QTest::newRow("span without ends") << "<span>" << "";
    QTest::newRow("blockquote") << "<blockquote>" << "</blockquote>";
    QTest::newRow("list items") << "<ul><li>" << "";
    QTest::newRow("table cells") << "<table><tr><td>" << "";
    QTest::newRow("svg groups") << "<svg><g>" << "";
    // A self-closing slash does not close a div in HTML, so these nest as deeply as plain divs.
    QTest::newRow("self-closed divs") << "<div/>" << "";
    // The parser leaves an end tag whose element lies below a division.
    QTest::newRow("end tags that close nothing below a division") << "<ins><div></ins>" << "";
    // The parser moves the division out of the emphasis and keeps it open.
    QTest::newRow("formatting closed with a division in it") << "<em><div></em>" << "";
}

void TestRawHtmlSanitizer::deepNestingIsBounded()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    const int levels = 100000;
    // HTML text, which also ends SVG.
    const QByteArray html = QByteArray(kHead) + open.toUtf8().repeated(levels) + "<b>text</b>"
                            + close.toUtf8().repeated(levels) + kTail;
    RawHtmlSanitizer sanitizer;
    QDomDocument doc;
    // The parse must succeed and stay within the depth bound rather than give up.
    QVERIFY(sanitizer.parseDocument(html, doc));
    // The parser's work grows with the depth it is given: html, body, and
    // the bound with what the parser adds to a table row.
    QVERIFY(treeDepth(doc) <= RawHtmlSanitizer::kMaxDepth + 4);
    // The words at the bottom of the nesting must survive the bounding.
    QVERIFY(doc.documentElement().text().contains(QLatin1String("text")));
    QCOMPARE(kinds(sanitizer), QStringLiteral("depth"));
    QCOMPARE(sanitizer.findings().first().line, 1);
}

void TestRawHtmlSanitizer::parserMemoryIsBounded()
{
    // Each block opens again every formatting element still open: without
    // a bound on them the tree grows with the square of the input. The list
    // of them is bounded, so the tree grows with the input.
    QByteArray html = kHead;
    // Each div opens a bold that is never closed, and every id differs, so no two are alike.
    const int blocks = 100000;
    for (int k = 0; k < blocks; ++k)
        html += "<div><b id=\"b" + QByteArray::number(k) + "\"></div>";
    html += kTail;
    RawHtmlSanitizer sanitizer;
    QDomDocument doc;
    QVERIFY(sanitizer.parseDocument(html, doc));
    // Fewer than one bold per ten divs survives, while every div is kept.
    QVERIFY(doc.elementsByTagName(QStringLiteral("b")).count() < blocks / 10);
    QCOMPARE(doc.elementsByTagName(QStringLiteral("div")).count(), blocks);

    // Every block still opens the elements in the list again: a tree many
    // times the input's size. The parse gives up instead.
    html = QByteArray(kHead) + "<p>";
    // 32 open bold elements in one paragraph, then 100000 paragraphs, each of which would reopen
    // all 32.
    for (int k = 0; k < 32; ++k)
        html += "<b id=\"b" + QByteArray::number(k) + "\" class=\"a-class-name-of-some-length\">";
    html += "</p>";
    for (int k = 0; k < blocks; ++k)
        html += "<p>x</p>";
    html += kTail;
    // That tree would be millions of elements, so the parse fails with a message.
    QVERIFY(!sanitizer.parseDocument(html, doc));
    QVERIFY(!sanitizer.errorMessage().isEmpty());
    // On failure the document is left empty, not half-filled.
    QVERIFY(doc.documentElement().isNull());
    // The same object reads the next chapter.
    QVERIFY(sanitizer.parseDocument(QByteArray(kHead) + "<p>x</p>" + kTail, doc));
    QVERIFY(sanitizer.errorMessage().isEmpty());
}

// Runs the tests without a GUI application; the moc include provides the meta-object code for the
// class declared in this file.
QTEST_GUILESS_MAIN(TestRawHtmlSanitizer)
#include "tst_rawhtmlsanitizer.moc"
