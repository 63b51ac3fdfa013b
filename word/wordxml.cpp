#include "wordxml.h"

#include <QCoreApplication>
#include <QDomNamedNodeMap>
#include <QFile>
#include <QStringList>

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

QDomElement WordXml::alternateBranch(const QDomElement& alternate)
{
    static const QStringList drawn{QStringLiteral("wps"), QStringLiteral("wpg"), QStringLiteral("wpc")};
    for (QDomElement child = alternate.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (localName(child) == QLatin1String("Fallback"))
            return child;
        if (localName(child) != QLatin1String("Choice"))
            continue;
        const QStringList required = attribute(child, QStringLiteral("Requires")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!required.isEmpty() && std::all_of(required.cbegin(), required.cend(),
                                               [](const QString& prefix) { return drawn.contains(prefix); }))
            return child;
    }
    return QDomElement();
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
        else if (is(element, "AlternateContent"))
            first = alternateBranch(element).firstChildElement();
        else
            return element;
        element = first.isNull() ? followingElement(element) : first;
    }
}

QDomElement WordXml::nextBlock(const QDomElement& element)
{
    return enterBlock(followingElement(element));
}

bool WordXml::parse(const QByteArray& data, bool namespaces, QDomDocument& doc, Problem* problem)
{
    Problem found = Problem::None;
    doc.clear();
    if (QDomDocumentCompat::hasEntityDeclaration(data)) {
        found = Problem::EntityDeclaration;
    } else {
        QDomDocumentCompat compat;
        QString message;
        if (compat.setContent(data, namespaces, &message))
            doc = compat;
        else
            found = message == QDomDocumentCompat::depthMessage() ? Problem::TooDeep : Problem::Malformed;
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
