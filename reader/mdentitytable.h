#ifndef MDENTITYTABLE_H
#define MDENTITYTABLE_H

#include <QHash>
#include <QString>

// The HTML named character references ("&amp;" to "&"), read once from the
// engine's resource ":/reader/markdown_sp_chars.json".
class MdEntityTable
{
public:
    // The table; empty when the resource is missing or broken.
    static QHash<QString, QString> table();
};

#endif // MDENTITYTABLE_H
