#ifndef GOTHICITEM_H
#define GOTHICITEM_H

#include <QString>

// One name of the gothic font list.
struct GothicItem
{
    QString name;           // a font name or part of one, without white space at its ends
    bool readonly = false;  // from the list shipped with the program
};

#endif
