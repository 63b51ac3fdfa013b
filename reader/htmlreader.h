#ifndef HTMLREADER_H
#define HTMLREADER_H

#include <memory>

#include <QByteArray>
#include <QDomDocument>
#include <QPair>
#include <QVector>

#include <functional>

#include "document/documentreader.h"

// Reads one XHTML document and hands out the children of its "body", one
// per readParagraph call, as DomNode items. Used by the Markdown reader on
// the XHTML that md4c writes.
class HtmlReader : public DocumentReader
{
    Q_OBJECT
public:
    explicit HtmlReader(QObject* parent = nullptr);
    ~HtmlReader() override;

    bool setContent(const QString& path, const QString& work_folder) override;
    bool setContent(const QByteArray& data);
    // Takes a document read elsewhere a run at a time (the HTML5 parse of
    // what XML could not read): next builds the following run as a
    // document with one "body", telling how many elements of its first
    // child continue those the run before left open and how many of its
    // last it leaves open; false once there is none. False unless the first
    // run has exactly one "body".
    using RunSource = std::function<bool(QDomDocument& doc, int* open_before, int* open_after)>;
    bool setRunSource(const RunSource& next);
    bool hasFormat() override;
    void readParagraph(QList<ParagraphItem>& list) override;
    bool atEnd() override;

    // The parsed document; nodes for it are created through this pointer.
    QDomDocument* document();
    // The "body" whose children are handed out; null before a document.
    QDomElement body();
    // Hands out the body's children from the first again (after the body
    // was changed in place).
    void rewind();
    // Run on each body the XML parser builds from setContent, the whole
    // document's or one run's of a large one, before any node is handed out.
    void setBodyFilter(const std::function<void(QDomElement)>& filter);

    // Where in the bytes of the next setContent(QByteArray) the mark-up
    // comes from no writer known to write well-formed XML, as [begin, end)
    // ranges in order. A large document is parsed a run at a time, and each
    // run that holds such bytes is checked before the first is handed out;
    // without this call every run is. No run ends inside or right after an
    // element written there, which the body filter may unwrap. Taken by the
    // next setContent only.
    void setUnvouchedRanges(const QVector<QPair<int, int>>& ranges);

    // The bytes of the last setContent(QByteArray) that the tree in hand,
    // the whole document's or a run's, was read from, as [begin, end).
    QPair<int, int> treeBytes() const;

    // Why the last parse failed, in the parser's words. Empty when it did
    // not fail in the parser.
    QString errorMessage() const;

    // About how many bytes of mark-up one run holds.
    static int runBytes() { return s_run_bytes; }

private:
    // Tests read with runs of another size (tests/common/workeraccess.h).
    friend struct HtmlReaderAccess;
    static int s_run_bytes;

    class Private;
    std::unique_ptr<Private> d;
};

#endif // HTMLREADER_H
