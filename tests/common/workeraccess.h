#ifndef WORKERACCESS_H
#define WORKERACCESS_H

#include "epub/epubmakerthread.h"
#include "reader/htmlreader.h"

// The tests' one door to the worker's private state: the run's tables, to
// prepare a single stage and to look at what it left behind, and the book
// information, switches and mark-up records as the setters stored them, and
// the page serialiser, and the part file a book is packed into and its packing,
// and the system calls it takes its place with.
struct EpubMakerThreadAccess
{
    static EpubMakerThread::RunState& run(EpubMakerThread& worker) { return worker.run; }
    static const EpubMakerThread::RunState& run(const EpubMakerThread& worker) { return worker.run; }
    static const BookInfo& bookInfo(const EpubMakerThread& worker) { return worker.book_info; }
    static const MakeSetting& makeSetting(const EpubMakerThread& worker) { return worker.make_setting; }
    static const ReadingTextFormat& textFormat(const EpubMakerThread& worker) { return worker.text_format; }
    static const ReadingMarkdownFormat& markdownFormat(const EpubMakerThread& worker)
    {
        return worker.markdown_format;
    }
    static QString serializePage(const QDomDocument& doc) { return EpubMakerThread::serializePage(doc); }
    // The page's bytes with the text put through the line rules every piece_size characters.
    static QByteArray pageBytes(const QDomDocument& doc, int piece_size)
    {
        return EpubMakerThread::pageBytes(doc, QVector<EpubMakerThread::FoldedBlocks>(), piece_size);
    }
    using FoldedBlocks = EpubMakerThread::FoldedBlocks;
    static QString serializePage(const QDomDocument& doc, const FoldedBlocks& folded)
    {
        return EpubMakerThread::serializePage(doc, folded);
    }
    static void foldBlocks(QDomElement& parent, FoldedBlocks& folded) { EpubMakerThread::foldBlocks(parent, folded); }
    static QString reservePartFile(const QString& output, QString* failure = nullptr)
    {
        return EpubMakerThread::reservePartFile(output, failure);
    }
    static bool packEpub(EpubMakerThread& worker, const QString& archive, const QStringList& entries,
                         QString& failure)
    {
        return worker.packEpub(archive, entries, failure);
    }
    // The system calls a book is put in its place with, narrowed as a file
    // system without them narrows them (a share, FAT), for as long as it lives.
    class PlacingCalls
    {
    public:
        enum Calls { All, NoRenameFlags, NoRenameFlagsNoLinks };
        explicit PlacingCalls(Calls calls) { OutputPlace::s_calls = OutputPlace::Calls(calls); }
        ~PlacingCalls() { OutputPlace::s_calls = OutputPlace::Calls::All; }
        PlacingCalls(const PlacingCalls&) = delete;
        PlacingCalls& operator=(const PlacingCalls&) = delete;
    };
};

// The size of the runs a large Markdown document is read in, for as long as
// it lives: small runs cut small manuscripts, as large ones cut large.
struct HtmlReaderAccess
{
    explicit HtmlReaderAccess(int run_bytes) : m_saved(HtmlReader::s_run_bytes) { HtmlReader::s_run_bytes = run_bytes; }
    ~HtmlReaderAccess() { HtmlReader::s_run_bytes = m_saved; }
    HtmlReaderAccess(const HtmlReaderAccess&) = delete;
    HtmlReaderAccess& operator=(const HtmlReaderAccess&) = delete;

private:
    int m_saved;
};

inline EpubMakerThread::RunState& runOf(EpubMakerThread& worker)
{
    return EpubMakerThreadAccess::run(worker);
}

inline const EpubMakerThread::RunState& runOf(const EpubMakerThread& worker)
{
    return EpubMakerThreadAccess::run(worker);
}

inline const BookInfo& bookInfoOf(const EpubMakerThread& worker)
{
    return EpubMakerThreadAccess::bookInfo(worker);
}

#endif // WORKERACCESS_H
