#ifndef PAGENUMBERITEM_H
#define PAGENUMBERITEM_H

#include <QString>

// The label of one page of a content entry.
struct PageNumberItem
{
    int content = 0;  // page number from 1, equal to its key in the entry's table
    QString epub;     // the label written into the book
};

#endif
