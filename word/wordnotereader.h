#ifndef WORDNOTEREADER_H
#define WORDNOTEREADER_H

#include <memory>

#include "document/documentreader.h"
#include "sectionproperty.h"
#include "wordleftout.h"
#include "wordnoteitem.h"

// Holds the footnotes or the endnotes of a Word package, read once when the
// package is opened; the Word reader hands them out by note key. Not used
// as a document reader of its own.
class WordNoteReader : public DocumentReader
{
    Q_OBJECT
public:
    explicit WordNoteReader(QObject* parent = nullptr);
    ~WordNoteReader() override;

    // Reads the notes part at path of the package unpacked in package_folder.
    // True when at least one note was read.
    bool setContent(const QString& path, const QString& package_folder) override;
    bool hasFormat() override;
    void readParagraph(QList<ParagraphItem>& list) override;
    bool atEnd() override;

    // The folder of the Word file, where media named by drawings lie.
    void setDocumentFolder(const QString& folder);
    void setCurrentSection(const SectionProperty& section);
    WordNoteItem getNoteItem(const QString& id) const;
    // The record of what was left out, shared with the main reader so each
    // kind is told once per document. Given before setContent.
    void shareLeftOut(const std::shared_ptr<WordLeftOut>& left_out);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDNOTEREADER_H
