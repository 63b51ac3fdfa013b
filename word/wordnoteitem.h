#ifndef WORDNOTEITEM_H
#define WORDNOTEITEM_H

#include <QList>
#include <QString>

#include "document/paragraphitem.h"

// One footnote or endnote: its blocks as the paragraph and table readers
// make them. All empty: no such note.
struct WordNoteItem
{
    QString id;
    QString mark;                        // the reference's text; left empty
    QList<QList<ParagraphItem>> blocks;
};

#endif // WORDNOTEITEM_H
