#ifndef MDAUTOLINKDATA_H
#define MDAUTOLINKDATA_H

#include <QString>

#include "reader/mdlinkdata.h"

// State of the autolink machine ("<scheme:...>" and "<address@host>").
struct MdAutoLinkData
{
    enum Form { Url = 0, Email = 1 };
    enum State {
        Idle = 0,
        InScheme = 1,  // behind "<": a scheme, or the start of an e-mail address
        InUrl = 2,     // behind the scheme's ":"
        InEmail = 3,
    };

    int form = Url;
    int result = MdMachine::NoEvent;  // Opened, Completed or Abandoned
    int state = Idle;
    QString text;                     // the address without the angle brackets
};

#endif // MDAUTOLINKDATA_H
