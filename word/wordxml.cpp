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
        // hyphen, a page number, an absolute tab, a part of ink.
        QStringLiteral("lastRenderedPageBreak"), QStringLiteral("commentReference"),
        QStringLiteral("annotationRef"), QStringLiteral("footnoteRef"), QStringLiteral("endnoteRef"),
        QStringLiteral("separator"), QStringLiteral("continuationSeparator"), QStringLiteral("softHyphen"),
        QStringLiteral("pgNum"), QStringLiteral("ptab"), QStringLiteral("contentPart")};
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

QList<QDomElement> childElements(const QDomElement& element)
{
    QList<QDomElement> children;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children.append(child);
    return children;
}

// Whether a paragraph holds a paragraph or a table among its runs, or in
// the wrappers around them at any depth.
bool holdsBlock(const QDomElement& paragraph)
{
    QList<QDomElement> stack = childElements(paragraph);
    while (!stack.isEmpty()) {
        const QDomElement current = stack.takeLast();
        if (isBlock(current))
            return true;
        if (WordXml::wrapsRuns(current))
            stack.append(childElements(WordXml::wrappedContent(current)));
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

// One piece of a paragraph cut at the blocks inside it: a block, or the
// runs between two blocks, with the wrappers around them.
struct Piece {
    QDomElement block;
    QList<QDomElement> runs;
    bool words = false;  // whether the runs show any
};

// A wrapper around the runs of one piece: a copy of wrapper with its
// attributes and properties, so that a link, a content control or a
// smart tag holds its words on each side of a block.
QDomElement wrapperAround(const QDomElement& wrapper, const QList<QDomElement>& runs)
{
    QDomElement copy = wrapper.cloneNode(false).toElement();
    for (QDomElement child = wrapper.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::isWrapperProperty(child) || (WordXml::is(wrapper, "sdt") && !WordXml::is(child, "sdtContent")))
            copy.appendChild(child.cloneNode(true));
    }
    QDomElement content = copy;
    if (WordXml::is(wrapper, "sdt"))
        content = copy.appendChild(newSibling(wrapper, QStringLiteral("sdtContent"))).toElement();
    for (const QDomElement& run : runs)
        content.appendChild(run);
    return copy;
}

// The pieces of content (a paragraph, or what a wrapper in it holds), in
// order; nothing is moved but the runs of a wrapper that holds a block,
// which go into copies of it. A simple field's instruction is read once,
// for the whole field: it goes with the first of its pieces that shows
// words, and its words after that stay as plain words.
QList<Piece> cutAtBlocks(const QDomElement& content)
{
    QList<Piece> pieces;
    const auto runsPiece = [&pieces]() -> Piece& {
        if (pieces.isEmpty() || !pieces.last().block.isNull())
            pieces.append(Piece());
        return pieces.last();
    };
    const bool paragraph = WordXml::is(content, "p");
    for (const QDomElement& child : childElements(content)) {
        if (paragraph ? WordXml::is(child, "pPr") : WordXml::isWrapperProperty(child))
            continue;
        if (isBlock(child)) {
            Piece block;
            block.block = child;
            pieces.append(block);
            continue;
        }
        if (!WordXml::wrapsRuns(child)) {
            Piece& piece = runsPiece();
            piece.runs.append(child);
            piece.words = piece.words || showsWords(child);
            continue;
        }
        const QList<Piece> inner = cutAtBlocks(WordXml::wrappedContent(child));
        if (std::none_of(inner.cbegin(), inner.cend(), [](const Piece& piece) { return !piece.block.isNull(); })) {
            Piece& piece = runsPiece();
            piece.runs.append(child);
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
            Piece& piece = runsPiece();
            piece.words = piece.words || part.words;
            if (field && (instruction_placed || !part.words)) {
                piece.runs.append(part.runs);
                continue;
            }
            piece.runs.append(wrapperAround(child, part.runs));
            instruction_placed = true;
        }
    }
    return pieces;
}

// Marks standing among blocks, set before before: a piece that shows no
// words keeps its marks (bookmarks, ranges) out of their wrappers; its
// empty runs and wrappers go.
void placeMarks(const QList<QDomElement>& runs, QDomNode parent, const QDomElement& before)
{
    QList<QDomElement> stack;
    for (int i = runs.size() - 1; i >= 0; --i)
        stack.append(runs.at(i));
    while (!stack.isEmpty()) {
        const QDomElement element = stack.takeLast();
        if (WordXml::wrapsRuns(element)) {
            const QList<QDomElement> children = childElements(WordXml::wrappedContent(element));
            for (int i = children.size() - 1; i >= 0; --i) {
                if (!WordXml::isWrapperProperty(children.at(i)))
                    stack.append(children.at(i));
            }
        } else if (!WordXml::is(element, "r")) {
            parent.insertBefore(element, before);
        }
    }
}

// Cuts a paragraph at the blocks written inside it, also inside its links,
// fields, content controls and other wrappers of runs.
void cutParagraph(QDomElement paragraph)
{
    if (!holdsBlock(paragraph))
        return;
    QList<Piece> pieces = cutAtBlocks(paragraph);
    const QDomElement pPr = WordXml::firstChild(paragraph, QStringLiteral("pPr"));
    // The paragraph's properties go with each part that shows words; its
    // section end only with the last, its list number only with the first.
    bool numbered = false;
    const auto properties = [&pPr, &numbered]() {
        QDomElement copy = pPr.cloneNode(true).toElement();
        for (const char* name : {"sectPr", numbered ? "numPr" : nullptr}) {
            if (name)
                copy.removeChild(WordXml::firstChild(copy, QLatin1String(name)));
        }
        return copy;
    };
    // The paragraph itself keeps the runs after the last block.
    Piece last;
    if (pieces.last().block.isNull())
        last = pieces.takeLast();
    QDomNode parent = paragraph.parentNode();
    for (const Piece& piece : qAsConst(pieces)) {
        if (!piece.block.isNull()) {
            parent.insertBefore(piece.block, paragraph);
        } else if (!piece.words) {
            placeMarks(piece.runs, parent, paragraph);
        } else {
            QDomElement part = newSibling(paragraph, QStringLiteral("p"));
            if (!pPr.isNull())
                part.appendChild(properties());
            for (const QDomElement& run : piece.runs)
                part.appendChild(run);
            parent.insertBefore(part, paragraph);
            numbered = true;
        }
    }
    // What is left of the wrappers that were cut goes.
    for (const QDomElement& child : childElements(paragraph)) {
        if (child != pPr)
            paragraph.removeChild(child);
    }
    // It stays for its words and for its section end.
    if (last.words || !WordXml::firstChild(pPr, QStringLiteral("sectPr")).isNull()) {
        for (const QDomElement& run : qAsConst(last.runs))
            paragraph.appendChild(run);
        if (numbered)
            QDomElement(pPr).removeChild(WordXml::firstChild(pPr, QStringLiteral("numPr")));
        return;
    }
    placeMarks(last.runs, parent, paragraph);
    parent.removeChild(paragraph);
}

}

void WordXml::liftBlocksOutOfParagraphs(const QDomElement& root)
{
    // Every paragraph, inner ones before those around them: an inner one is
    // cut first, so that what comes out of it stands in the outer one.
    QList<QDomElement> paragraphs;
    QList<QDomElement> stack{root};
    while (!stack.isEmpty()) {
        const QDomElement element = stack.takeLast();
        if (is(element, "p"))
            paragraphs.append(element);
        for (QDomElement child = element.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            stack.append(child);
    }
    for (int i = paragraphs.size() - 1; i >= 0; --i)
        cutParagraph(paragraphs.at(i));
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
