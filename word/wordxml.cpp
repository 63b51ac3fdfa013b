#include "wordxml.h"

#include <QDomNamedNodeMap>
#include <QFile>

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

bool WordXml::loadPart(const QString& path, QDomDocument& doc)
{
    doc.clear();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    file.close();
    if (QDomDocumentCompat::hasEntityDeclaration(data))
        return false;
    return doc.setContent(data, true);
}
