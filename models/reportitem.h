#ifndef REPORTITEM_H
#define REPORTITEM_H

#include <QString>

#include "document/document.h"

// One report line of a conversion run.
struct ReportItem
{
    Document::ReportLevel level = Document::ReportLevel::Normal;
    QString message;  // the line as the job sent it
};

#endif
