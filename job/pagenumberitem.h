#ifndef PAGENUMBERITEM_H
#define PAGENUMBERITEM_H

#include <QString>

class QJsonValue;

// The label of one page of a content entry.
struct PageNumberItem
{
    int content = 0;  // page number from 1, equal to its key in the entry's table
    QString epub;     // the label written into the book

    // The "content" member of the page-number JSON text. The content list
    // writes it as a number and the page-number editor as a decimal text; both
    // mean the same page. Anything else is page 0, which no page asks for.
    static int pageFromJson(const QJsonValue& value);
};

#endif
