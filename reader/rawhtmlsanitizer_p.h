#ifndef RAWHTMLSANITIZER_P_H
#define RAWHTMLSANITIZER_P_H

// The private part of RawHtmlSanitizer, shared by its source files: the
// allow-list (rawhtmlsanitizer_rules.cpp), the HTML5 parse
// (rawhtmlsanitizer_parse.cpp) and the cleaning walk (rawhtmlsanitizer.cpp).

#include <QCoreApplication>
#include <QDomNode>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

#include "reader/rawhtmlsanitizer.h"

namespace RawHtml {

enum class Space { Html, Svg, MathMl };

// What becomes of an element.
enum class Action {
    Keep,
    Unwrap,  // the element goes, its content stays
    Drop,    // the element goes with its content
};

extern const QString kXhtmlNamespace;
extern const QString kSvgNamespace;
extern const QString kMathMlNamespace;
extern const QString kXlinkNamespace;
extern const QString kXmlNamespace;
// Carries an element's source offset from the HTML5 parse to the walk; no
// parser gives an attribute this namespace.
extern const QString kOffsetNamespace;
extern const QString kOffsetName;
// Marks where a run's open elements begin and end while it is cleaned.
extern const QString kRunEdgeTarget;

// ---- allow-list ----

// HTML: the action for a lower-case name; a kept element may take another
// name (center becomes div, listing becomes pre).
Action htmlAction(const QString& name, QString* rename);
bool htmlAttributeAllowed(const QString& element, const QString& attribute);

// ---- content models ----

// The scopes an element opens for everything below it; an element that may
// not stand inside one of them is barred there.
enum Scope : quint32 {
    InLink = 1u << 0,
    InButton = 1u << 1,
    InLabel = 1u << 2,
    InDfn = 1u << 3,
    InAddress = 1u << 4,
    InHeaderFooter = 1u << 5,
    InSectioning = 1u << 6,  // article, aside, nav, header, footer
    InCaption = 1u << 7,
    InProgress = 1u << 8,
    InMeter = 1u << 9,
    InMedia = 1u << 10,
    InMap = 1u << 11,
    InTable = 1u << 12,
};
// Where no interactive content may stand.
const quint32 kInteractiveBarred = InLink | InButton;

// What an element may hold.
enum class Content {
    Phrasing,     // phrasing content
    Flow,         // flow content
    Transparent,  // what the place it stands in may hold
    Text,         // text alone
    Empty,        // nothing
    Listed,       // only the children its model names
};

// What becomes of an element that may not stand where it was written.
enum class Misplaced { Unwrap, Drop, Div };

// An HTML element's content model: what it may hold, where it may stand,
// which scopes it opens and which it may not stand in.
struct ContentModel
{
    bool flow_only = false;  // flow content that is no phrasing content
    Content content = Content::Phrasing;
    QStringList children;    // of a Listed model; strays are wrapped into the first, when it wraps
    bool wraps_strays = false;
    QStringList parents;     // the only parents it may stand in; empty: wherever its kind may
    quint32 opens = 0;
    quint32 barred = 0;
    quint32 needs = 0;       // scopes it stands in only
    Misplaced misplaced = Misplaced::Unwrap;
    bool formatting = false;  // one the HTML parser opens again across blocks
};

// The model of a kept HTML element, by the name it keeps; flow content, as
// a page's body holds, for a name the table does not hold.
const ContentModel& htmlModel(const QString& name);
// Holds flow content only, so it cannot stand where phrasing content goes.
bool isFlowOnly(const QString& name);
// Takes phrasing content only.
bool takesPhrasingOnly(const QString& name);
// Takes the content its parent takes.
bool isTransparent(const QString& name);
// The children a container takes whose strays are wrapped into the first kind.
QStringList containerChildren(const QString& container);
// Whether the content of an element with this name must be phrasing, where
// the content of the element it stands in must be so or not.
bool contentIsPhrasing(const QString& name, bool parent_phrasing);

// SVG: names in their proper case; an empty result is not on the list.
QString svgElementName(const QString& name);
Action svgAction(const QString& name);
QString svgAttributeName(const QString& name);
bool svgAttributeAllowed(const QString& element, const QString& attribute);
// Elements in which SVG text is shown.
bool svgTakesText(const QString& name);

// MathML.
Action mathAction(const QString& name);
bool mathAttributeAllowed(const QString& element, const QString& attribute);
// Token elements, the only ones that hold text.
bool mathTakesText(const QString& name);

// The local name of an element, lower-cased.
QString lowerLocalName(const QDomNode& node);

// ---- value checks ----

// An XML name without colons, as ids must be.
bool isNcName(const QString& text);
bool isUnsignedInteger(const QString& text);
bool isInteger(const QString& text);

} // namespace RawHtml

class RawHtmlSanitizer::Private
{
    // Its messages, under the context the translation tools give them.
    Q_DECLARE_TR_FUNCTIONS(RawHtmlSanitizer::Private)

public:
    struct Frame;

    // What becomes of an element once its attributes are seen.
    enum class Fate {
        Keep,
        Span,          // a link that leads nowhere the book may go
        ReplaceByAlt,  // a picture the book does not take
        Unwrap,
        Drop,
    };

    // new_document: the ids and map names taken so far go too.
    void reset(bool new_document);
    void addFinding(const QString& kind, const QString& message, int offset);
    int lineOf(int offset) const;
    bool urlAllowed(const QString& url, UrlUse use) const;

    // rawhtmlsanitizer_parse.cpp
    bool parseHtml(const QByteArray& html, bool fragment, QDomDocument& doc, QDomElement holder);
    // The HTML5 parser's tree of a document read a run at a time.
    struct ParsedTree;
    struct ParsedTreeDeleter
    {
        void operator()(ParsedTree* tree) const;
    };
    bool parseTree(const QByteArray& html, bool fragment, qint64 run_size);
    bool buildRun(QDomDocument& doc, QDomElement holder);
    // How many of the run's open elements the cleaning kept, at its start
    // and at its end; the edge marks are taken out.
    void settleRunEdges(QDomElement holder, int* open_before, int* open_after);

    // rawhtmlsanitizer.cpp
    void walk(QDomElement root, RawHtml::Space space, bool phrasing);
    // The steps of the walk; stack holds the frames of the open elements,
    // the node's parent on top.
    struct Placement;
    void visitOther(QDomNode node, QVector<Frame>& stack);
    void visitElement(QDomElement element, QVector<Frame>& stack);
    static Placement judgeElement(const QDomElement& element, const Frame& frame);
    // rawhtmlsanitizer_models.cpp: the content models in the walk.
    static void placeHtmlElement(Placement& placement, const Frame& frame, const QDomElement& element);
    static QStringList strayWrappers(const Frame& frame);
    // What a kept element needs once its attributes are clean, by where it
    // stands: false when it is gone (unwrapped).
    bool fitPlacedElement(QDomElement& element, QString& kept, const Frame& frame, int offset,
                          QVector<Frame>& stack);
    void pushFrame(const QDomElement& element, const Placement& placement, const QString& kept, int offset,
                   QVector<Frame>& stack);
    // An element whose content the walk has seen, all of it: what it must
    // hold, in the order it must hold it.
    void endElement(Frame& done, QVector<Frame>& stack);
    void fitDetails(const Frame& done);
    void fitTermGroups(QDomElement list, int offset);
    void fitDefinitionList(const Frame& done);
    void fitCaptioned(const Frame& done, const char* caption);
    void fitTable(const Frame& done);
    void fitHeaderCells(const Frame& done);
    void fitSelect(const Frame& done);
    void fitMedia(const Frame& done);
    void divideAmongBlocks(const Frame& done, Frame& parent);
    void modelFinding(const QString& kind, const QString& message, int offset);
    void leaveOut(QDomElement element, const Placement& placement, int offset, QVector<Frame>& stack);
    static void unwrap(QDomElement element, QVector<Frame>& stack);
    static void wrapStrays(QDomNode node, QVector<Frame>& stack);
    static bool applyFate(Fate fate, QDomElement& element, QString& kept, QVector<Frame>& stack);
    // written: the element's name in the source, name: the one it keeps.
    Fate sanitizeAttributes(QDomElement& element, RawHtml::Space space, const QString& name,
                            const QString& written, int offset);
    // The steps of sanitizeAttributes, one attribute at a time.
    struct AttributeOwner;
    struct AttributeCheck;
    void judgeHtmlAttribute(AttributeOwner& owner, AttributeCheck& check);
    void judgeHtmlAlign(AttributeOwner& owner, AttributeCheck& check);
    bool judgeHtmlAddress(AttributeOwner& owner, AttributeCheck& check);
    void judgeHtmlValue(AttributeOwner& owner, AttributeCheck& check);
    void judgeSvgAttribute(AttributeOwner& owner, AttributeCheck& check);
    void judgeMathAttribute(AttributeOwner& owner, AttributeCheck& check);
    static void writeAttribute(QDomElement& element, const QDomAttr& attribute, const AttributeCheck& check);
    static Fate finishElement(QDomElement& element, const AttributeOwner& owner);
    void attributeFinding(const QString& key, int offset);
    void valueFinding(const QString& key, const QString& value, int offset);
    void urlFinding(const QString& key, const QString& value, int offset);
    bool idFree(const QString& value) const;
    bool takeId(const QString& key, const QString& value, int offset);
    void dropSourcelessMedia(QDomElement media, const QString& name, int offset);
    // The style attribute as the style reading reads it, without the parts
    // a page may not keep; the text unchanged when it keeps all.
    QString cleanStyle(const QString& css, int offset);
    void styleFinding(const StylePart& part, int offset);
    static QString withoutParts(const QString& css, QList<StylePart> parts);

    UrlRule url_rule;
    StyleReading style_reading;
    LineMap line_map;
    QList<Finding> findings;
    QHash<QString, int> finding_index;
    QString error;
    QHash<QString, QString> entities;
    // The ids the document's elements hold so far, and its image maps' names:
    // kept across the runs of one document.
    QSet<QString> ids;
    QSet<QString> map_names;

    // Of the HTML being parsed: its bytes (for the default line map) and the
    // byte ranges left out before the parser saw it, to find the offsets of
    // the original in the parser's.
    QByteArray source;
    mutable QVector<int> line_starts;
    // Held from beginDocument until its last run is built.
    std::unique_ptr<ParsedTree, ParsedTreeDeleter> tree;
    // In the deepest open element of the run being built: a mark as its
    // first child where the run before left it open, as its last where this
    // run leaves it open.
    QVector<QDomNode> edge_before;
    QVector<QDomNode> edge_after;
};

// One open element of the walk.
struct RawHtmlSanitizer::Private::Frame
{
    QDomElement element;
    QDomNode next;       // the child to visit next
    RawHtml::Space space = RawHtml::Space::Html;
    QString name;        // the element's name as kept
    bool phrasing = false;  // its content must be phrasing content
    quint32 scopes = 0;     // RawHtml::Scope: those open around its content
    bool svg_text = false;  // inside SVG text, where text is shown
    bool term_group = false;  // a div that groups the terms of a dl
    bool text_only = false;   // it holds text alone
    // A formatting element standing where blocks go, whose content stands
    // there too; one that holds blocks becomes a division when it ends.
    bool among_blocks = false;
    bool holds_blocks = false;  // a block was kept in it, or in what is transparent in it
    bool at_edge = false;   // open where the run being built begins or ends
    int offset = -1;        // of the element in the source
};

// What the walk makes of an element, by what it is and where it stands.
struct RawHtmlSanitizer::Private::Placement
{
    RawHtml::Space space = RawHtml::Space::Html;
    QString name;  // in its vocabulary, as written
    QString kept;  // the name it keeps
    RawHtml::Action action = RawHtml::Action::Keep;
    bool misplaced = false;  // left out or unwrapped for where it stands, not for what it is
    QString nesting_from;    // its name, when where it stands gave it another
};

#endif // RAWHTMLSANITIZER_P_H
