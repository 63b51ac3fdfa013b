#ifndef WORDREADER_H
#define WORDREADER_H

#include <memory>

#include "document/documentreader.h"

// Reader of Word packages (".docx", ".docm"): unpacks the package into the
// run's working folder, opens its parts and hands the body out one block
// element at a time.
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
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDREADER_H
