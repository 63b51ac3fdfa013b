#ifndef MDSPANITEM_H
#define MDSPANITEM_H

#include <QString>

#include "reader/mdspankind.h"
#include "reader/mdwork.h"

// One run of the span parser's output: plain text, or a marker that opens or
// closes an inline construct (kind plus MdSpanKind::Closing). Its fields
// are ordered so that it packs tight: a dense line holds hundreds of
// thousands of them.
struct MdSpanItem
{
    quint64 kind = MdSpanKind::Text;
    QString text;                 // plain text
    QString reading;              // inside a ruby: the reading of this text
    QString destination;          // as written while collected, encoded by the URL rule once whole
    QString title;
    QString label;                // reference label of a reference link or definition
    MdCountedList<MdSpanItem> children;  // link text or parenthesis group while the scan runs
    int ruby_form = 0;            // inside a ruby: 1 bar forms, 3 curly form
    int link_form = 0;            // 0 inline, 1 full, 2 collapsed, 3 shortcut reference, 4 definition
    int position = -1;            // index in the scanned text where a marker began
    bool is_image = false;
    bool is_email = false;
    MdHeldRecord held;
};

// The span parser's items, in a list that counts its work.
using MdSpanList = MdCountedList<MdSpanItem>;

#endif // MDSPANITEM_H
