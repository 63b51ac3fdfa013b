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

bool WordXml::isMark(const QString& local_name)
{
    static const QSet<QString> marks = {
        QStringLiteral("bookmarkStart"), QStringLiteral("bookmarkEnd"), QStringLiteral("proofErr"),
        QStringLiteral("permStart"), QStringLiteral("permEnd"),
        QStringLiteral("moveFromRangeStart"), QStringLiteral("moveFromRangeEnd"),
        QStringLiteral("moveToRangeStart"), QStringLiteral("moveToRangeEnd"),
        QStringLiteral("commentRangeStart"), QStringLiteral("commentRangeEnd"),
        QStringLiteral("customXmlInsRangeStart"), QStringLiteral("customXmlInsRangeEnd"),
        QStringLiteral("customXmlDelRangeStart"), QStringLiteral("customXmlDelRangeEnd"),
        QStringLiteral("customXmlMoveFromRangeStart"), QStringLiteral("customXmlMoveFromRangeEnd"),
        QStringLiteral("customXmlMoveToRangeStart"), QStringLiteral("customXmlMoveToRangeEnd"),
        QStringLiteral("del"), QStringLiteral("moveFrom")};
    return marks.contains(local_name);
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

QString WordXml::unreadBlockMessage(const QDomElement& block, const QString& where)
{
    static const QSet<QString> properties = {
        QStringLiteral("sectPr"), QStringLiteral("tblPr"), QStringLiteral("tblGrid"), QStringLiteral("trPr"),
        QStringLiteral("tblPrEx"), QStringLiteral("tcPr")};
    const QString name = localName(block);
    if (name == QLatin1String("AlternateContent"))
        return unreadAlternateMessage(block, where);
    if (name.isEmpty() || isMark(name) || properties.contains(name))
        return QString();
    return QCoreApplication::translate("WordXml", "The element \"%1\" %2 is not known: it is left out of the book "
                                                  "with all it holds.")
            .arg(name, where);
}

namespace {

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
