#include "wordxml.h"

#include <QCoreApplication>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>

#include "platform/qdomdocumentcompat.h"

QString WordXml::localName(const QDomNode& node)
{
    const QString local = node.localName();
    if (!local.isEmpty())
        return local;
    const QString name = node.nodeName();
    const int colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool WordXml::is(const QDomNode& node, const char* local_name)
{
    return localName(node) == QLatin1String(local_name);
}

QString WordXml::attribute(const QDomElement& element, const QString& local_name,
                           const QString& default_value)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomNode attr = attributes.item(i);
        if (localName(attr) == local_name)
            return attr.nodeValue();
    }
    return default_value;
}

bool WordXml::hasAttribute(const QDomElement& element, const QString& local_name)
{
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        if (localName(attributes.item(i)) == local_name)
            return true;
    }
    return false;
}

QDomElement WordXml::firstChild(const QDomElement& element, const QString& local_name)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (localName(child) == local_name)
            return child;
    }
    return QDomElement();
}

QDomElement WordXml::firstDescendant(const QDomElement& element, const char* local_name)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (is(child, local_name))
            return child;
        const QDomElement found = firstDescendant(child, local_name);
        if (!found.isNull())
            return found;
    }
    return QDomElement();
}

namespace {

const QString kXmlnsNamespace = QStringLiteral("http://www.w3.org/2000/xmlns/");

// The namespaces whose markup the reader draws: shapes, groups and canvases.
const QStringList& drawnNamespaces()
{
    static const QStringList namespaces{
        QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingShape"),
        QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"),
        QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas")};
    return namespaces;
}

// The prefixes a Requires attribute names: a list apart by any blanks.
QStringList requiredPrefixes(const QString& requires)
{
    return requires.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QStringList requiredPrefixes(const QDomElement& choice)
{
    return requiredPrefixes(WordXml::attribute(choice, QStringLiteral("Requires")));
}

bool isChoice(const QDomElement& element)
{
    return WordXml::is(element, "Choice") && WordXml::is(element.parentNode(), "AlternateContent");
}

// A tree built with namespaces keeps no declarations: each Choice gets back
// those of the prefixes it requires, as they stood in scope where it stands,
// read from the bytes by a second reader. Both readers meet the Choices in
// the same order; should they part (the second reader stops at something
// the first let through), the Choices not reached keep no declaration and
// none of them is taken.
void keepRequiredDeclarations(const QByteArray& data, QDomDocument& doc)
{
    if (!data.contains("AlternateContent"))
        return;
    QList<QDomElement> choices;
    QList<QDomElement> stack{doc.documentElement()};
    while (!stack.isEmpty()) {
        const QDomElement element = stack.takeLast();
        if (isChoice(element))
            choices.append(element);
        for (QDomElement child = element.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            stack.append(child);
    }
    if (choices.isEmpty())
        return;

    // Prefixes are read as written: an undeclared one must not stop the reader.
    QXmlStreamReader xml(data);
    xml.setNamespaceProcessing(false);
    QVector<QHash<QString, QString>> scopes;  // the declarations of each open element
    QVector<QString> open;                    // the local names of the open elements
    int next = 0;
    while (next < choices.size() && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (scopes.isEmpty())
                return;  // the readers parted
            scopes.removeLast();
            open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        QHash<QString, QString> declared;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (attribute.prefix() == QLatin1String("xmlns"))
                declared.insert(attribute.name().toString(), attribute.value().toString());
        }
        scopes.append(declared);
        const QString name = xml.name().toString();
        const bool choice = name == QLatin1String("Choice") && !open.isEmpty()
                && open.last() == QLatin1String("AlternateContent");
        open.append(name);
        if (!choice)
            continue;
        QDomElement element = choices.at(next++);
        const QStringList required = requiredPrefixes(element);
        if (required != requiredPrefixes(xml.attributes().value(QLatin1String("Requires")).toString()))
            return;  // the readers parted
        for (const QString& prefix : required) {
            for (int i = scopes.size() - 1; i >= 0; --i) {
                const auto found = scopes.at(i).constFind(prefix);
                if (found == scopes.at(i).constEnd())
                    continue;
                element.setAttributeNS(kXmlnsNamespace, QStringLiteral("xmlns:") + prefix, *found);
                break;
            }
        }
    }
}

}

QString WordXml::namespaceOf(const QDomElement& element, const QString& prefix)
{
    // Declarations are attributes "xmlns:prefix": as written in a tree built
    // without namespaces, as kept on a Choice in one built with them.
    const QString declaration = QStringLiteral("xmlns:") + prefix;
    for (QDomNode node = element; node.isElement(); node = node.parentNode()) {
        const QDomNamedNodeMap attributes = node.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomNode attribute = attributes.item(i);
            if (attribute.nodeName() == declaration)
                return attribute.nodeValue();
        }
    }
    return QString();
}

QDomElement WordXml::alternateBranch(const QDomElement& alternate)
{
    for (QDomElement child = alternate.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (localName(child) == QLatin1String("Fallback"))
            return child;
        if (localName(child) != QLatin1String("Choice"))
            continue;
        // A prefix counts by the namespace it stands for here, whatever its letters.
        const QStringList required = requiredPrefixes(child);
        if (!required.isEmpty() && std::all_of(required.cbegin(), required.cend(), [&child](const QString& prefix) {
                return drawnNamespaces().contains(namespaceOf(child, prefix));
            }))
            return child;
    }
    return QDomElement();
}

bool WordXml::showsNothing(const QString& local_name)
{
    static const QSet<QString> silent = {
        // Marks of ranges, proofing, and what was deleted or moved away.
        QStringLiteral("bookmarkStart"), QStringLiteral("bookmarkEnd"), QStringLiteral("proofErr"),
        QStringLiteral("permStart"), QStringLiteral("permEnd"),
        QStringLiteral("moveFromRangeStart"), QStringLiteral("moveFromRangeEnd"),
        QStringLiteral("moveToRangeStart"), QStringLiteral("moveToRangeEnd"),
        QStringLiteral("commentRangeStart"), QStringLiteral("commentRangeEnd"),
        QStringLiteral("customXmlInsRangeStart"), QStringLiteral("customXmlInsRangeEnd"),
        QStringLiteral("customXmlDelRangeStart"), QStringLiteral("customXmlDelRangeEnd"),
        QStringLiteral("customXmlMoveFromRangeStart"), QStringLiteral("customXmlMoveFromRangeEnd"),
        QStringLiteral("customXmlMoveToRangeStart"), QStringLiteral("customXmlMoveToRangeEnd"),
        QStringLiteral("del"), QStringLiteral("moveFrom"), QStringLiteral("delText"), QStringLiteral("delInstrText"),
        // Marks of runs: where Word last broke the page, the references of
        // comments and the marks of notes and their separators, an optional
        // hyphen, a page number, a part of ink.
        QStringLiteral("lastRenderedPageBreak"), QStringLiteral("commentReference"),
        QStringLiteral("annotationRef"), QStringLiteral("footnoteRef"), QStringLiteral("endnoteRef"),
        QStringLiteral("separator"), QStringLiteral("continuationSeparator"), QStringLiteral("softHyphen"),
        QStringLiteral("pgNum"), QStringLiteral("contentPart")};
    return silent.contains(local_name);
}

QString WordXml::unreadAlternateMessage(const QDomElement& alternate, const QString& where)
{
    if (!alternateBranch(alternate).isNull())
        return QString();
    QStringList required;
    bool holds = false;
    for (QDomElement choice = alternate.firstChildElement(); !choice.isNull(); choice = choice.nextSiblingElement()) {
        if (!is(choice, "Choice"))
            continue;
        holds = holds || !choice.firstChildElement().isNull();
        const QString requires = requiredPrefixes(choice).join(QLatin1Char(' '));
        if (!requires.isEmpty() && !required.contains(requires))
            required.append(requires);
    }
    if (!holds)
        return QString();
    return QCoreApplication::translate("WordXml", "Content %1 that only newer versions of Word show (it requires "
                                                  "\"%2\") is left out of the book: it has no other version to show "
                                                  "instead.")
            .arg(where, required.join(QStringLiteral("\", \"")));
}

QString WordXml::unreadElementMessage(const QDomElement& element, const QString& where)
{
    static const QSet<QString> properties = {
        QStringLiteral("sectPr"), QStringLiteral("tblPr"), QStringLiteral("tblGrid"), QStringLiteral("trPr"),
        QStringLiteral("tblPrEx"), QStringLiteral("tcPr")};
    // Parts of the date Word shows on the day it shows the document.
    static const QSet<QString> date_parts = {
        QStringLiteral("dayShort"), QStringLiteral("dayLong"), QStringLiteral("monthShort"),
        QStringLiteral("monthLong"), QStringLiteral("yearShort"), QStringLiteral("yearLong")};
    const QString name = localName(element);
    if (name == QLatin1String("AlternateContent"))
        return unreadAlternateMessage(element, where);
    if (name.isEmpty() || showsNothing(name) || properties.contains(name))
        return QString();
    if (date_parts.contains(name))
        return QCoreApplication::translate("WordXml", "The date part \"%1\" %2 is left out of the book: Word shows "
                                                      "there the date of the day it shows the document.")
                .arg(name, where);
    return QCoreApplication::translate("WordXml", "The element \"%1\" %2 is not known: it is left out of the book "
                                                  "with all it holds.")
            .arg(name, where);
}

namespace {

// The first child of the first body, from element on, that holds any: a
// document may hold more than one body, each read after the one before it.
QDomElement firstBodyChild(QDomElement element)
{
    for (; !element.isNull(); element = element.nextSiblingElement()) {
        if (WordXml::is(element, "body") && !element.firstChildElement().isNull())
            return element.firstChildElement();
    }
    return QDomElement();
}

// The element after element in document order, climbing out of content
// controls, custom XML and alternate content at every level they are nested
// in; those met are not opened here.
QDomElement followingElement(const QDomElement& element)
{
    QDomElement current = element;
    while (!current.isNull()) {
        const QDomElement next = current.nextSiblingElement();
        if (!next.isNull())
            return next;
        const QDomElement parent = current.parentNode().toElement();
        const QString name = WordXml::localName(parent);
        if (name == QLatin1String("sdtContent")
                || ((name == QLatin1String("Choice") || name == QLatin1String("Fallback"))
                    && WordXml::is(parent.parentNode(), "AlternateContent")))
            current = parent.parentNode().toElement();
        else if (name == QLatin1String("customXml"))
            current = parent;
        else if (name == QLatin1String("body"))
            return firstBodyChild(parent.nextSiblingElement());
        else
            return QDomElement();
    }
    return QDomElement();
}

// The first block inside custom XML: its properties are no block.
QDomElement firstCustomXmlBlock(const QDomElement& customXml)
{
    QDomElement first = customXml.firstChildElement();
    if (WordXml::is(first, "customXmlPr"))
        first = first.nextSiblingElement();
    return first;
}

}

QDomElement WordXml::enterBlock(QDomElement element)
{
    // A content control, custom XML or alternate content stands for the
    // blocks inside it (those of the branch that is read); an empty one for
    // what follows it.
    for (;;) {
        QDomElement first;
        if (is(element, "sdt"))
            first = firstChild(element, QStringLiteral("sdtContent")).firstChildElement();
        else if (is(element, "customXml"))
            first = firstCustomXmlBlock(element);
        else if (is(element, "AlternateContent")) {
            const QDomElement branch = alternateBranch(element);
            if (branch.isNull())
                return element;
            first = branch.firstChildElement();
        } else {
            return element;
        }
        element = first.isNull() ? followingElement(element) : first;
    }
}

QDomElement WordXml::nextBlock(const QDomElement& element)
{
    return enterBlock(followingElement(element));
}

QDomElement WordXml::firstBodyBlock(const QDomElement& document)
{
    return enterBlock(firstBodyChild(document.firstChildElement()));
}

bool WordXml::wrapsRuns(const QDomElement& element)
{
    static const QSet<QString> wrappers = {
        QStringLiteral("hyperlink"), QStringLiteral("fldSimple"), QStringLiteral("ins"), QStringLiteral("moveTo"),
        QStringLiteral("sdt"), QStringLiteral("customXml"), QStringLiteral("smartTag"), QStringLiteral("dir"),
        QStringLiteral("bdo")};
    return wrappers.contains(localName(element));
}

QDomElement WordXml::wrappedContent(const QDomElement& wrapper)
{
    return is(wrapper, "sdt") ? firstChild(wrapper, QStringLiteral("sdtContent")) : wrapper;
}

bool WordXml::isWrapperProperty(const QDomElement& child)
{
    static const QSet<QString> properties = {
        QStringLiteral("pPr"), QStringLiteral("rPr"), QStringLiteral("sdtPr"), QStringLiteral("sdtEndPr"),
        QStringLiteral("customXmlPr"), QStringLiteral("smartTagPr")};
    return properties.contains(localName(child));
}

namespace {

bool isBlock(const QDomElement& element)
{
    return WordXml::is(element, "p") || WordXml::is(element, "tbl");
}

QList<QDomElement> childElements(const QDomElement& element, WordXml::LiftWork& work)
{
    QList<QDomElement> children;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children.append(child);
    work.looked_at += children.size();
    return children;
}

// Whether a paragraph holds a paragraph or a table among its runs, or in
// the wrappers around them at any depth.
bool holdsBlock(const QDomElement& paragraph, WordXml::LiftWork& work)
{
    QList<QDomElement> stack = childElements(paragraph, work);
    while (!stack.isEmpty()) {
        const QDomElement current = stack.takeLast();
        if (isBlock(current))
            return true;
        if (WordXml::wrapsRuns(current))
            stack.append(childElements(WordXml::wrappedContent(current), work));
    }
    return false;
}

// Whether an element standing among runs shows anything: not a mark, nor a
// run that holds nothing but its properties and marks.
bool showsWords(const QDomElement& element)
{
    if (WordXml::showsNothing(WordXml::localName(element)))
        return false;
    if (!WordXml::is(element, "r"))
        return true;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!WordXml::is(child, "rPr") && !WordXml::showsNothing(WordXml::localName(child)))
            return true;
    }
    return false;
}

// A new element of that local name beside like, in its namespace and with its prefix.
QDomElement newSibling(const QDomElement& like, const QString& local_name)
{
    QDomDocument doc = like.ownerDocument();
    if (like.namespaceURI().isEmpty()) {
        const QString name = like.nodeName();
        const int colon = name.lastIndexOf(QLatin1Char(':'));
        return doc.createElement(colon < 0 ? local_name : name.left(colon + 1) + local_name);
    }
    const QString prefix = like.prefix();
    return doc.createElementNS(like.namespaceURI(), prefix.isEmpty() ? local_name : prefix + QLatin1Char(':') + local_name);
}

// The same, with a val attribute named as like's elements name theirs.
QDomElement newValue(const QDomElement& like, const QString& local_name, const QString& value)
{
    QDomElement element = newSibling(like, local_name);
    if (like.namespaceURI().isEmpty()) {
        const QString name = like.nodeName();
        const int colon = name.lastIndexOf(QLatin1Char(':'));
        element.setAttribute(name.left(colon + 1) + QStringLiteral("val"), value);
    } else {
        const QString prefix = like.prefix();
        element.setAttributeNS(like.namespaceURI(),
                               prefix.isEmpty() ? QStringLiteral("val") : prefix + QStringLiteral(":val"), value);
    }
    return element;
}

// What stands among a paragraph's runs, read before anything is moved: an
// element that goes as it is (a run, a mark, a wrapper that holds no
// block), or a wrapper that holds a block, copied around its children of
// one piece.
struct Item {
    QDomElement node;
    QDomElement wrapper;
    QList<Item> children;
};

// One piece of a paragraph cut at the blocks inside it: a block, or what
// stands between two blocks.
struct Piece {
    QDomElement block;
    QList<Item> items;
    bool words = false;  // whether the items show any
};

// The pieces of content (a paragraph, or what a wrapper in it holds), in
// order, read without changing the tree. A simple field's instruction is
// read once, for the whole field: it goes with the first of its pieces
// that shows words, and its words after that stay as plain words.
QList<Piece> cutAtBlocks(const QDomElement& content, WordXml::LiftWork& work)
{
    QList<Piece> pieces;
    const auto itemsPiece = [&pieces]() -> Piece& {
        if (pieces.isEmpty() || !pieces.last().block.isNull())
            pieces.append(Piece());
        return pieces.last();
    };
    const bool paragraph = WordXml::is(content, "p");
    for (const QDomElement& child : childElements(content, work)) {
        if (paragraph ? WordXml::is(child, "pPr") : WordXml::isWrapperProperty(child))
            continue;
        if (isBlock(child)) {
            Piece block;
            block.block = child;
            pieces.append(block);
            continue;
        }
        if (!WordXml::wrapsRuns(child)) {
            Piece& piece = itemsPiece();
            piece.items.append(Item{child, QDomElement(), {}});
            piece.words = piece.words || showsWords(child);
            continue;
        }
        const QList<Piece> inner = cutAtBlocks(WordXml::wrappedContent(child), work);
        if (std::none_of(inner.cbegin(), inner.cend(), [](const Piece& piece) { return !piece.block.isNull(); })) {
            Piece& piece = itemsPiece();
            piece.items.append(Item{child, QDomElement(), {}});
            piece.words = piece.words || (!inner.isEmpty() && inner.first().words);
            continue;
        }
        const bool field = WordXml::is(child, "fldSimple");
        bool instruction_placed = false;
        for (const Piece& part : inner) {
            if (!part.block.isNull()) {
                pieces.append(part);
                continue;
            }
            Piece& piece = itemsPiece();
            piece.words = piece.words || part.words;
            if (field && (instruction_placed || !part.words)) {
                piece.items.append(part.items);
                continue;
            }
            piece.items.append(Item{QDomElement(), child, part.items});
            instruction_placed = true;
        }
    }
    return pieces;
}

// The node an item becomes: its element, moved, or a copy of its wrapper
// with the wrapper's attributes and properties around its children, so
// that a link, a content control or a smart tag holds its words on each
// side of a block.
QDomElement itemNode(const Item& item, WordXml::LiftWork& work)
{
    if (!item.node.isNull())
        return item.node;
    const QDomElement& wrapper = item.wrapper;
    QDomElement copy = wrapper.cloneNode(false).toElement();
    for (QDomElement child = wrapper.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        ++work.looked_at;
        if (WordXml::isWrapperProperty(child) || (WordXml::is(wrapper, "sdt") && !WordXml::is(child, "sdtContent")))
            copy.appendChild(child.cloneNode(true));
    }
    QDomElement content = copy;
    if (WordXml::is(wrapper, "sdt"))
        content = copy.appendChild(newSibling(wrapper, QStringLiteral("sdtContent"))).toElement();
    for (const Item& child : item.children) {
        content.appendChild(itemNode(child, work));
        ++work.moved;
    }
    return copy;
}

// The marks of a piece that shows no words, set among the blocks before
// before, out of their wrappers; its empty runs and wrappers stay behind.
void placeMarks(const QList<Item>& items, QDomNode parent, const QDomElement& before, WordXml::LiftWork& work)
{
    QList<QDomElement> marks;
    QList<const Item*> pending;
    for (int i = items.size() - 1; i >= 0; --i)
        pending.append(&items.at(i));
    while (!pending.isEmpty()) {
        const Item* item = pending.takeLast();
        if (item->node.isNull()) {
            for (int i = item->children.size() - 1; i >= 0; --i)
                pending.append(&item->children.at(i));
            continue;
        }
        QList<QDomElement> stack{item->node};
        while (!stack.isEmpty()) {
            const QDomElement element = stack.takeLast();
            if (WordXml::wrapsRuns(element)) {
                const QList<QDomElement> children = childElements(WordXml::wrappedContent(element), work);
                for (int i = children.size() - 1; i >= 0; --i) {
                    if (!WordXml::isWrapperProperty(children.at(i)))
                        stack.append(children.at(i));
                }
            } else if (!WordXml::is(element, "r")) {
                marks.append(element);
            }
        }
    }
    for (const QDomElement& mark : qAsConst(marks)) {
        parent.insertBefore(mark, before);
        ++work.moved;
    }
}

// The properties of one part of a cut paragraph. Its section end goes with
// the last part only; what belongs to where the paragraph begins (its list
// number, its heading level with its contents entry, a page break before it)
// goes with the first only, the style's own too.
QDomElement partProperties(const QDomElement& pPr, bool first, bool last)
{
    QDomElement copy = pPr.cloneNode(true).toElement();
    QStringList dropped;
    if (!last)
        dropped << QStringLiteral("sectPr");
    if (!first)
        dropped << QStringLiteral("numPr") << QStringLiteral("outlineLvl") << QStringLiteral("pageBreakBefore");
    for (const QString& name : qAsConst(dropped)) {
        for (QDomElement child = WordXml::firstChild(copy, name); !child.isNull(); child = WordXml::firstChild(copy, name))
            copy.removeChild(child);
    }
    // A style gives them too: they are set off after it, which the reader
    // takes first wherever it stands.
    const QDomElement style = WordXml::firstChild(copy, QStringLiteral("pStyle"));
    if (!first && !style.isNull()) {
        QDomElement numbering = newSibling(pPr, QStringLiteral("numPr"));
        numbering.appendChild(newValue(pPr, QStringLiteral("numId"), QStringLiteral("0")));
        const QDomNode at = style.nextSibling();
        for (const QDomElement& element : {newValue(pPr, QStringLiteral("pageBreakBefore"), QStringLiteral("0")),
                                           numbering, newValue(pPr, QStringLiteral("outlineLvl"), QStringLiteral("9"))}) {
            if (at.isNull())
                copy.appendChild(element);
            else
                copy.insertBefore(element, at);
        }
    }
    return copy;
}

// Cuts a paragraph at the blocks written inside it, also inside its links,
// fields, content controls and other wrappers of runs. All it is made of is
// read first; then each piece is moved out, before it, while the elements
// it is moved from still stand; then the paragraph goes, with what is left
// of it (wrappers emptied, runs that show nothing, white space).
void cutParagraph(const QDomElement& paragraph, WordXml::LiftWork& work)
{
    QDomNode parent = paragraph.parentNode();
    if (parent.isNull())
        return;
    {
        const QList<Piece> pieces = cutAtBlocks(paragraph, work);
        const QDomElement pPr = WordXml::firstChild(paragraph, QStringLiteral("pPr"));
        const bool ends_section = !WordXml::firstChild(pPr, QStringLiteral("sectPr")).isNull();
        bool first = true;
        const auto insertPart = [&](const QList<Item>& items, bool last) {
            QDomElement part = newSibling(paragraph, QStringLiteral("p"));
            if (!pPr.isNull())
                part.appendChild(partProperties(pPr, first, last));
            for (const Item& item : items) {
                part.appendChild(itemNode(item, work));
                ++work.moved;
            }
            parent.insertBefore(part, paragraph);
            ++work.moved;
            first = false;
        };
        for (int i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces.at(i);
            if (!piece.block.isNull()) {
                parent.insertBefore(piece.block, paragraph);
                ++work.moved;
            } else if (piece.words) {
                insertPart(piece.items, i == pieces.size() - 1);
            } else {
                placeMarks(piece.items, parent, paragraph, work);
            }
        }
        // The section the paragraph ends still ends after all it held.
        if (ends_section && (pieces.isEmpty() || !pieces.last().words))
            insertPart({}, true);
    }
    parent.removeChild(paragraph);
}

}

void WordXml::liftBlocksOutOfParagraphs(const QDomElement& root, LiftWork* work)
{
    LiftWork done;
    // The paragraphs that hold blocks, outer ones before those inside them:
    // an outer one cut first sets the inner ones among the blocks around
    // it, where each is cut in turn. Every block is moved once, near the
    // top of the tree.
    QList<QDomElement> paragraphs;
    QList<QDomElement> stack{root};
    while (!stack.isEmpty()) {
        const QDomElement element = stack.takeLast();
        ++done.looked_at;
        if (is(element, "p") && holdsBlock(element, done))
            paragraphs.append(element);
        for (QDomElement child = element.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            stack.append(child);
    }
    for (const QDomElement& paragraph : qAsConst(paragraphs))
        cutParagraph(paragraph, done);
    if (work)
        *work = done;
}

bool WordXml::parse(const QByteArray& data, bool namespaces, QDomDocument& doc, Problem* problem, int* line,
                    int* column)
{
    Problem found = Problem::None;
    doc.clear();
    if (line)
        *line = 0;
    if (column)
        *column = 0;
    if (QDomDocumentCompat::hasEntityDeclaration(data)) {
        found = Problem::EntityDeclaration;
    } else {
        QDomDocumentCompat compat;
        QString message;
        if (compat.setContent(data, namespaces, &message, line, column)) {
            doc = compat;
            if (namespaces)
                keepRequiredDeclarations(data, doc);
        } else if (message == QDomDocumentCompat::depthMessage()) {
            found = Problem::TooDeep;
        } else if (message == QDomDocumentCompat::entityDeclarationMessage()) {
            found = Problem::EntityDeclaration;
        } else {
            found = Problem::Malformed;
        }
    }
    if (problem)
        *problem = found;
    return found == Problem::None;
}

bool WordXml::loadPart(const QString& path, QDomDocument& doc, Problem* problem)
{
    doc.clear();
    if (problem)
        *problem = Problem::Missing;
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // What unpacked may be far more than a QString holds: never read it whole.
    if (file.size() > maxPartSize) {
        if (problem)
            *problem = Problem::TooLarge;
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    return parse(data, true, doc, problem);
}

WordXml::Problem WordXml::check(const QString& path)
{
    QDomDocument doc;
    Problem problem = Problem::None;
    loadPart(path, doc, &problem);
    return problem;
}

QString WordXml::tooLargeMessage(const QString& name, qint64 size)
{
    return QCoreApplication::translate("WordXml", "The part %1 is too large to read (%2 MB; at most %3 MB are read).")
            .arg(name).arg(size / (1024 * 1024)).arg(maxPartSize / (1024 * 1024));
}
