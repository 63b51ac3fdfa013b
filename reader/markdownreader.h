#ifndef MARKDOWNREADER_H
#define MARKDOWNREADER_H

#include <memory>

#include <QList>
#include <QString>

#include "document/documentreader.h"
#include "reader/mdspanitem.h"
#include "reader/rawhtmlsanitizer.h"
#include "reader/readingmarkdownformat.h"

// Reader of Markdown manuscripts (".md"). md4c turns the whole file into
// XHTML; each top-level node of its body is handed out as a DomNode item,
// after the system's own inline marks (tate-chu-yoko, emphasis dots, ruby)
// in its text have become elements.
//
// The same object also turns single plain-text lines into paragraph items
// (parseOneline), the road of the plain-text reader's advance mode.
class MarkdownReader : public DocumentReader
{
    Q_OBJECT
public:
    explicit MarkdownReader(QObject* parent = nullptr);
    MarkdownReader(ReadingMarkdownFormat format, QObject* parent = nullptr);
    ~MarkdownReader() override;

    static bool isSupport(const QString& path);

    bool setContent(const QString& path, const QString& work_folder) override;
    bool hasFormat() override;
    void readParagraph(QList<ParagraphItem>& list) override;
    bool atEnd() override;

    void setReadingMarkdownFormat(ReadingMarkdownFormat format);

    // How the style attributes of raw HTML are read, for the next
    // setContent; without one, none is kept.
    void setStyleReading(const RawHtmlSanitizer::StyleReading& reading);

    // The source file; relative image paths of parseOneline are resolved
    // against its folder.
    void setFileInfo(const QString& path);

    // One plain-text line to paragraph items, appended to list. Every inline
    // construct is on for it; link reference definitions met in earlier
    // lines stay known until clearReferenceLink.
    void parseOneline(const QString& line, QList<ParagraphItem>& list);
    // Forgets the link reference definitions (one document's worth).
    void clearReferenceLink();

    // Span items to paragraph items (runs with their formatting, links,
    // images, media and ruby), appended to items.
    void convertMdSpanToParagraph(const MdSpanList& spans, QList<ParagraphItem>& items) const;

    // The span items of one text under the reader's switches, without
    // changing them. Character references are decoded only when asked: text
    // from md4c has them decoded already.
    MdSpanList parseMdSpan(const QString& text, bool decode_references);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // MARKDOWNREADER_H
