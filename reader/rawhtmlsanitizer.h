#ifndef RAWHTMLSANITIZER_H
#define RAWHTMLSANITIZER_H

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

#include "platform/qdomdocumentcompat.h"

#include <functional>

#include <memory>

// Makes the raw HTML of a Markdown manuscript fit for an EPUB 3 XHTML page.
//
// Raw HTML in Markdown is written for browsers: void elements without "/",
// unclosed tags, named character references, presentational attributes,
// elements a book cannot hold. HTML that the XML parser cannot read is read
// with an HTML5 parser (libgumbo); a tree the XML parser did read is cleaned
// in place, so well-formed and valid HTML comes out unchanged. Either way
// only an allow-list stays: the HTML elements and attributes of EPUB 3 pages
// and the SVG and MathML subsets. A dropped element keeps its text, except
// where it holds no prose (script, style); `align` and `valign` become the
// book style sheet's alignment classes; a block inside a paragraph becomes a
// span; every URL goes through the URL rule. Each kind of construct that was
// changed or left out is noted once, with the line of its first occurrence.
//
// One object serves one chapter: each parse or clean starts its findings
// afresh; the ids its elements hold are unique across the runs of the
// chapter that sanitize() cleans one after the other, and parseDocument,
// beginDocument and parseFragment start a chapter.
class RawHtmlSanitizer
{
public:
    // How an attribute uses a URL; the URL rule decides by it.
    enum class UrlUse {
        Link,       // a link the reader follows: "href" of "a" and "area"
        Image,      // the picture of an "img", which the page writer takes into the book
        Resource,   // anything else a reading system would load: media, "srcset", SVG images, style url()
        Reference,  // an outside address kept as information: "cite", "formaction", MathML and SVG links
    };
    using UrlRule = std::function<bool(const QString& url, UrlUse use)>;
    // A style attribute read as CSS reads the declarations of a rule: the
    // parts of its text a page may not keep as they are, each from begin up
    // to end. The reading is the book's one CSS reading, which the one who
    // makes the book gives.
    struct StylePart {
        enum Kind {
            Unreadable,  // no declaration as CSS and the book's checker read one
            Forbidden,   // a declaration of a property EPUB forbids
            Runs,        // a declaration that would run a script
            Address,     // a declaration that makes a reading system fetch address
        };
        Kind kind = Unreadable;
        int begin = 0;
        int end = 0;
        QString shown;    // what it holds, on one line
        QString name;     // of a Forbidden one, the property
        QString address;  // of an Address one, as CSS reads it
    };
    using StyleReading = std::function<QList<StylePart>(const QString& css)>;
    // A byte offset in the HTML given to the line named in reports.
    using LineMap = std::function<int(int offset)>;

    struct Finding {
        QString kind;     // one per kind and chapter, such as "element:font" or "attribute:onclick"
        QString message;  // what was met and what became of it
        int line = 0;     // of the first occurrence; 0 when not known
    };

    // Nesting given to the HTML5 parser at most; deeper start tags are left
    // out (their text stays), since the parser's time grows with the depth
    // and every walk after it takes stack per level. The bound every
    // document's tree keeps.
    static const int kMaxDepth = QDomDocumentCompat::kMaxDepth;

    RawHtmlSanitizer();
    ~RawHtmlSanitizer();
    RawHtmlSanitizer(const RawHtmlSanitizer&) = delete;
    RawHtmlSanitizer& operator=(const RawHtmlSanitizer&) = delete;

    // The rule every URL goes through, as read (UrlRules::asRead);
    // defaultUrlRule when not set.
    void setUrlRule(const UrlRule& rule);
    // Lines of the HTML given, counted from 1, when not set.
    void setLineMap(const LineMap& map);
    // How style attributes are read; without one, none is kept.
    void setStyleReading(const StyleReading& reading);

    // Reads a whole HTML document with the HTML5 parser into doc, made anew
    // as html, head and body; the body holds the document's body content,
    // cleaned. False when the document is beyond what the parser may spend on
    // it (errorMessage tells); doc is then empty.
    bool parseDocument(const QByteArray& html, QDomDocument& doc);

    // The same read, the body's content built and cleaned a run at a time:
    // beginDocument parses the whole document and keeps only the parser's
    // own tree, far smaller than the DOM; each nextRun builds the next run
    // of about run_size bytes of mark-up into doc, made anew as html, head
    // and body. A body child too large for one run comes in parts, cut
    // between the children of its paragraphs, lists, quotations, tables and
    // inline containers: open_before tells how many elements of the run's
    // first child (first child inside first child) continue those the run
    // before left open, open_after how many of its last it leaves open.
    // Findings gather across the runs as across one document. False from
    // beginDocument as from parseDocument; from nextRun once the body is all
    // given out.
    bool beginDocument(const QByteArray& html, qint64 run_size);
    bool nextRun(QDomDocument& doc, int* open_before, int* open_after);

    // Reads body content (a block or an inline run) into a new "body"
    // element of doc, cleaned; the element is not placed in doc. A null
    // element on the same failure as parseDocument.
    QDomElement parseFragment(const QString& html, QDomDocument& doc);

    // Cleans the content of element in place: a tree the XML parser read.
    // Its findings have no lines; locate() finds them.
    void sanitize(QDomElement element);

    // Gives the findings of sanitize() their lines, by reading html (the
    // bytes the XML parser read) once more with the HTML5 parser: only its
    // bytes [from, to), where the tree that was cleaned came from, when a
    // line map is set. A finding not met there keeps no line.
    void locate(const QByteArray& html, int from = 0, int to = -1);
    // The bytes locate() has read, for the tests.
    static qint64 located_bytes;

    // The content model, as the last step of the raw-HTML road: once every
    // rewrite after the cleaning is done (a link that became a span), each
    // block that now stands where only phrasing content may go becomes a
    // span, with the attributes a span may carry. Elements below element
    // are judged by where element itself stands. A ruby that does not fit
    // its own model (cut short by the bound on nesting) gets the annotations
    // it lacks, empty, or becomes a span when nothing annotates it.
    static void fitContentModel(QDomElement element);

    QList<Finding> findings() const;
    QString errorMessage() const;

    // The finding as a report line about the chapter.
    static QString reportText(const Finding& finding, const QString& chapter);
    // The message of an attribute that named ids its page does not hold
    // (or none it may name) and was left out or cut to those it does.
    static QString referenceMessage(const QString& attribute, const QString& value);

    // Links: the schemes UrlRules allows and local references
    // (UrlRules::isLocal). Pictures and other resources: local references.
    // Outside references: http, https and mailto addresses. The address is
    // given as a reading system reads it (UrlRules::asRead), and judged so.
    static bool defaultUrlRule(const QString& read, UrlUse use);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // RAWHTMLSANITIZER_H
