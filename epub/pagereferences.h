#ifndef PAGEREFERENCES_H
#define PAGEREFERENCES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files a page or a package document of the book refers to, read from
// its bytes without building a tree, so every page of a large book can be
// looked at for little more than reading it.
class PageReferences
{
public:
    // Every value of a src, href or xlink:href attribute of the UTF-8 XML
    // text, in document order, character references undone. Comments, CDATA
    // sections, processing instructions and the document type hold none.
    static QStringList scan(const QByteArray& xml);

    // The file a reference made from a file in folder names: its absolute
    // path, or nothing when it names no file (an outside address with a
    // scheme, a place in the same page, an empty reference).
    static QString target(const QString& reference, const QString& folder);
};

#endif // PAGEREFERENCES_H
