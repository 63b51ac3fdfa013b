#ifndef TEXTREADER_H
#define TEXTREADER_H

#include <memory>

#include "document/documentreader.h"
#include "reader/readingtextformat.h"

// Reader of the plain-text line mark-up (".txt"): one line per readParagraph
// call, with block commands, headlines, alignment and inline marks.
class TextReader : public DocumentReader
{
    Q_OBJECT
public:
    explicit TextReader(ReadingTextFormat format, QObject* parent = nullptr);
    ~TextReader() override;

    static bool isSupport(const QString& path);

    bool setContent(const QString& path, const QString& work_folder) override;
    bool hasFormat() override;
    Document::TextFlowDirection currentTextFlowDirection() override;
    void readParagraph(QList<ParagraphItem>& list) override;
    bool atEnd() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // TEXTREADER_H
