#ifndef MDAUTOLINKDATA_H
#define MDAUTOLINKDATA_H

#include <QString>

// State of the autolink machine ("<scheme:...>" and "<address@host>").
struct MdAutoLinkData
{
    int form = 0;                 // 0 URL, 1 e-mail address
    int result = 0;               // 1 opened, 2 completed, 4 reset or abandoned
    int state = 0;
    QString text;                 // the address without the angle brackets
};

#endif // MDAUTOLINKDATA_H
