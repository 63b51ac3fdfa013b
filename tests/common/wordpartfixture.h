#ifndef WORDPARTFIXTURE_H
#define WORDPARTFIXTURE_H

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "docxbuilder.h"
#include "word/wordxml.h"

// Word parts written from XML strings into a temporary folder, and a body
// parsed with namespaces, so that the part readers can be driven directly.
namespace WordPartFixture {

// Writes <root namespaces>inner</root> as dir/name; returns the path.
inline QString writePart(const QTemporaryDir& dir, const QString& name, const QString& root, const QString& inner)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(DocxBuilder::part(root, inner).toUtf8());
    return path;
}

// A w:body holding the given content, parsed as the readers see a Word part.
class Body
{
public:
    explicit Body(const QString& content)
    {
        WordXml::parse(DocxBuilder::document(content).toUtf8(), true, m_doc);
    }

    QDomElement body() const
    {
        return WordXml::firstChild(m_doc.documentElement(), QStringLiteral("body"));
    }

    // Every element of that local name under the body, in document order.
    QList<QDomElement> all(const QString& local_name) const
    {
        QList<QDomElement> found;
        collect(body(), local_name, found);
        return found;
    }

    // The n-th element of that local name (a null element when there are fewer).
    QDomElement nth(const QString& local_name, int n) const
    {
        const QList<QDomElement> list = all(local_name);
        return n < list.size() ? list.at(n) : QDomElement();
    }

    // The pPr of the n-th paragraph (null when it has none).
    QDomElement pPr(int n) const
    {
        return WordXml::firstChild(nth(QStringLiteral("p"), n), QStringLiteral("pPr"));
    }

private:
    static void collect(const QDomElement& element, const QString& local_name, QList<QDomElement>& found)
    {
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (WordXml::localName(child) == local_name)
                found.append(child);
            collect(child, local_name, found);
        }
    }

    QDomDocument m_doc;
};

}

#endif // WORDPARTFIXTURE_H
