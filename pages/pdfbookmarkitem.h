#ifndef PDFBOOKMARKITEM_H
#define PDFBOOKMARKITEM_H

#include <QString>

// One entry of a PDF's outline.
struct PdfBookmarkItem {
    QString title;
    int level = 0;  // depth in the outline, 0 for a top-level entry
    int page = 0;   // 0-based page index the entry points to
};

#endif
