#ifndef WORDREADER_H
#define WORDREADER_H

#include "document/documentreader.h"

// Reader of Word packages (".docx", ".docm"). This build recognises them but
// cannot read them yet: setContent reports that and fails, so the entry fails
// with a clear message instead of producing an empty chapter.
class WordReader : public DocumentReader
{
    Q_OBJECT
public:
    WordReader(const QString& seven_zip_path, QObject* parent = nullptr);
    ~WordReader() override;

    static bool isSupport(const QString& path);

    bool setContent(const QString& path, const QString& work_folder) override;
    bool hasFormat() override;
    Document::TextFlowDirection currentTextFlowDirection() override;
    int maxTocOutlineLevel() override;
    void readParagraph(QList<ParagraphItem>& list) override;
    bool atEnd() override;
    QList<QList<ParagraphItem>> getNoteParagraphList(const QString& note_key) const override;

private:
    QString m_seven_zip_path;
};

#endif // WORDREADER_H
