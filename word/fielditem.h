#ifndef FIELDITEM_H
#define FIELDITEM_H

#include <QString>

#include "document/document.h"

// One complex field that is open (between its begin and end marks).
struct FieldItem
{
    Document::FieldItemType type = Document::FieldItemType::Unknown;
    Document::FieldItemState state = Document::FieldItemState::Command;
    bool separated = false;   // a ruby field met its separate mark
    QString instruction;      // address, ruby instruction, or the bookmark of a reference
    int paragraph = 0;        // the paragraph its begin mark is in, counted from 1
    QString paragraph_text;   // the start of that paragraph's text
    QString include;          // INCLUDEPICTURE or INCLUDETEXT, until it is told; its instruction gathers meanwhile
};

#endif // FIELDITEM_H
