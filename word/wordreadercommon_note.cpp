// Footnote and endnote references.
#include "wordreadercommon.h"

#include "wordnotereader.h"
#include "wordxml.h"

// A nonzero type asks the footnote reader, and zero asks the endnote reader. A note with no blocks
// gets no reference, so no mark ever points at an empty note.
void WordReaderCommon::parseParagraphNote(const QDomElement& reference, QList<ParagraphItem>& list,
                                          WordNoteType type)
{
    // Only the main document has note readers: a reference inside a note is dropped.
    if (!endnote_reader || !footnote_reader)
        return;
    const QString id = WordXml::attribute(reference, QStringLiteral("id"));
    const WordNoteItem note = type ? footnote_reader->getNoteItem(id) : endnote_reader->getNoteItem(id);
    if (note.blocks.isEmpty())
        return;
    ParagraphItem item;
    item.type = Document::ParagraphItemType::FootnoteReference;
    item.text = note.mark;
    if (type) {
        // getNoteItem reads this key back: footnote 3 gets "foot,3", and its anchor is made from
        // "__Footnote-3".
        item.note_id = QStringLiteral("foot,") + id;
        item.anchor = getLinkdId(QStringLiteral("__Footnote-") + id);
    } else {
        item.note_id = QStringLiteral("end,") + id;
        item.anchor = getLinkdId(QStringLiteral("__Endnote-") + id);
    }
    list.append(item);
}

WordNoteItem WordReaderCommon::getNoteItem(const QString& key) const
{
    // A key needs exactly two parts: "end,3" gives endnote 3, any other first part gives a
    // footnote, and "foot,3,x" gives an empty item.
    const QStringList parts = key.split(QLatin1Char(','));
    if (parts.size() != 2 || !endnote_reader || !footnote_reader)
        return WordNoteItem();
    if (parts.first() == QLatin1String("end"))
        return endnote_reader->getNoteItem(parts.at(1));
    return footnote_reader->getNoteItem(parts.at(1));
}
