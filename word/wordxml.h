#ifndef WORDXML_H
#define WORDXML_H

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// How every Word part is looked at: elements and attributes by their local
// name whatever their prefix, and parts parsed with namespaces on, refusing a
// DOCTYPE that declares entities.
class WordXml
{
public:
    // The local name of a node ("p" for w:p), also when it was built without namespaces.
    static QString localName(const QDomNode& node);
    static bool is(const QDomNode& node, const char* local_name);

    // The value of the first attribute with that local name; empty when none.
    static QString attribute(const QDomElement& element, const QString& local_name,
                             const QString& default_value = QString());
    static bool hasAttribute(const QDomElement& element, const QString& local_name);

    // The first child element with that local name, or a null element.
    static QDomElement firstChild(const QDomElement& element, const QString& local_name);

    // Parses the file into doc with namespace processing. False when the file
    // is missing, not well-formed or declares entities.
    static bool loadPart(const QString& path, QDomDocument& doc);
};

#endif // WORDXML_H
