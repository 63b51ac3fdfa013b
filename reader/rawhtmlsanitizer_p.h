#ifndef RAWHTMLSANITIZER_P_H
#define RAWHTMLSANITIZER_P_H

// The private part of RawHtmlSanitizer, shared by its source files: the
// allow-list (rawhtmlsanitizer_rules.cpp), the HTML5 parse
// (rawhtmlsanitizer_parse.cpp) and the cleaning walk (rawhtmlsanitizer.cpp).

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
// Holds flow content only, so it cannot stand where phrasing content goes.
bool isFlowOnly(const QString& name);
// Takes phrasing content only.
bool takesPhrasingOnly(const QString& name);
// Takes the content its parent takes.
bool isTransparent(const QString& name);
// The children a container takes; others are wrapped into the first kind.
QStringList containerChildren(const QString& container);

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

// ---- value checks ----

// An XML name without colons, as ids must be.
bool isNcName(const QString& text);
bool isUnsignedInteger(const QString& text);
bool isInteger(const QString& text);

} // namespace RawHtml

class RawHtmlSanitizer::Private
{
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

    void reset();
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
    static void placeHtmlElement(Placement& placement, const Frame& frame);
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
    bool takeId(const QString& key, const QString& value, int offset);
    void dropSourcelessMedia(QDomElement media, const QString& name, int offset);
    // The style attribute without the declarations that load or run
    // something; the text unchanged when none does.
    QString cleanStyle(const QString& css, int offset);

    UrlRule url_rule;
    LineMap line_map;
    QList<Finding> findings;
    QHash<QString, int> finding_index;
    QString error;
    QHash<QString, QString> entities;
    QSet<QString> ids;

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

#endif // RAWHTMLSANITIZER_P_H
