#ifndef PDFPAGEITEM_H
#define PDFPAGEITEM_H

#include <QString>

// One rendered page of the PDF shown in the page-number editor.
struct PdfPageItem
{
    QString path;    // the page picture as a "file:" URL text
    QString number;  // the page's EPUB label; empty when it has none
};

#endif
