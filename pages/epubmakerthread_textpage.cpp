// Text pages: one Word, plain-text or Markdown document read block by block
// and cut into XHTML pages.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <utility>

#include "document/documentreader.h"
#include "document/paragraphitem.h"
#include "document/supportfiletype.h"
#include "document/workerpool.h"
#include "drawing/drawing2imageconverter.h"
#include "job/documentitem.h"
#include "pages/styleattributereading.h"
#include "reader/markdownreader.h"
#include "reader/textreader.h"
#include "word/wordreader.h"

using Document::ParagraphItemType;

namespace {

QDomElement pageContentParent(const QDomDocument& doc)
{
    return doc.documentElement().firstChildElement(QStringLiteral("body"))
            .firstChildElement(QStringLiteral("div"));
}

// Section separators, bookmark ends and unknown items leave no trace on a page.
bool writesSomething(ParagraphItemType type)
{
    return type != ParagraphItemType::SectionSeparator && type != ParagraphItemType::BookmarkEnd
            && int(type) < int(ParagraphItemType::Unknown);
}

bool isElementNamed(const QDomNode& node, const char* name)
{
    return node.isElement() && node.toElement().tagName() == QLatin1String(name);
}

// Under fix or scroll a picture goes on a page of its own, but one held
// among words stays in its place: inside a link, which would be left leading
// from nothing, or in a block that is no plain paragraph (a heading, which
// would lose its tag and contents entry, a table, or in Markdown a list or a
// quotation). Every road's pictures are judged here.
bool takesOwnPage(Document::ImageHandlingType handling, const QDomNode& block, bool inside_link)
{
    return handling != Document::ImageHandlingType::None && isElementNamed(block, "p") && !inside_link;
}

// What a page does not show: blanks between words, and line breaks.
bool showsNothing(const QDomNode& node)
{
    return (node.isText() && node.nodeValue().trimmed().isEmpty()) || isElementNamed(node, "br");
}

bool holdsSomethingShown(const QDomNode& parent)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!showsNothing(child))
            return true;
    }
    return false;
}

bool isHeading(const QDomNode& node)
{
    if (!node.isElement())
        return false;
    const QString tag = node.toElement().tagName();
    return tag.size() == 2 && tag.at(0) == QLatin1Char('h') && tag.at(1) >= QLatin1Char('1')
           && tag.at(1) <= QLatin1Char('6');
}

// The elements a part of a block leaves open: top, and below it the last
// child of each in turn.
QVector<QDomElement> openChain(const QDomElement& top, int levels)
{
    QVector<QDomElement> chain;
    QDomElement element = top;
    for (int i = 0; i < levels; ++i) {
        chain.append(element);
        element = element.isNull() ? QDomElement() : element.lastChild().toElement();
    }
    return chain;
}

// Whether node still lies in doc.
bool liesIn(QDomNode node, const QDomDocument& doc)
{
    while (!node.isNull() && !node.isDocument())
        node = node.parentNode();
    return !node.isNull() && node == doc;
}

// Whether a block's element shows anything: words, or what shows without
// them (a picture or painted drawing among words, a medium).
bool showsContent(const QDomElement& block)
{
    if (!block.text().isEmpty())
        return true;
    for (const char* name : {"img", "audio", "video"}) {
        if (!block.elementsByTagName(QLatin1String(name)).isEmpty())
            return true;
    }
    return false;
}

}

bool EpubMakerThread::makeTextPage(const DocumentItem& item)
{
    DocumentReader* reader = nullptr;
    switch (SupportFileType::contentType(item.path)) {
    case Document::ContentType::Word:
        reader = new WordReader(seven_zip_path);
        break;
    case Document::ContentType::Text:
        reader = new TextReader(text_format);
        break;
    case Document::ContentType::Markdown: {
        MarkdownReader* markdown = new MarkdownReader(markdown_format);
        markdown->setStyleReading(&StyleAttributeReading::read);
        reader = markdown;
        break;
    }
    default:
        return false;
    }

    tellRepeats();
    const QMetaObject::Connection findings = connect(
            reader, &DocumentReader::messageReported, this,
            [this](Document::ReportLevel level, const QString& message) { report(level, message); });
    const bool accepted = reader->setContent(item.path, getTempFolder());
    if (accepted)
        makeTextPageFromReader(item, reader);
    disconnect(findings);
    tellRepeats();
    delete reader;
    return accepted;
}

void EpubMakerThread::makeTextPagePageBreak(QDomElement& content_parent, QDomElement& paragraph,
                                            QString& page_file, QDomDocument& doc)
{
    page_file = getNextContentPageFile();
    makeBaseDocument(doc, run.current_flow_direction, QStringLiteral("p-text"), false,
                     Document::BookLayout::Reflowable);
    content_parent = pageContentParent(doc);
    paragraph = doc.createElement(QStringLiteral("p"));
}

// The document being written: its reader, the page open, and the block being
// read, shared by the steps of makeTextPageFromReader. The block's own state
// (its element, text, table row and open links) is the item writers'.
struct EpubMakerThread::TextPageState : EpubMakerThread::BlockWriting {
    TextPageState(const DocumentItem& item, DocumentReader* reader)
        : item(item), source_path(QFileInfo(item.path).absoluteFilePath()), reader(reader)
    {
        doc = QDomDocument(QStringLiteral("html"));
        note_reader = reader;
        drawings = &drawing_converter;
        drawing_count = &drawings_met;
        if (item.content_type == Document::ContentType::Text)
            manuscript = item.path;
    }

    const DocumentItem& item;
    QString source_path;  // the row's file, made absolute once for the whole document
    DocumentReader* reader;
    Drawing2ImageConverter drawing_converter;
    int drawings_met = 0;
    QDomElement content_parent;  // the page's main division
    int paragraph_count = 0;     // blocks read since the page was last cut by a picture
    // The page's blocks written out ahead, every so many blocks: a chapter
    // is one page, and the trees of all its blocks would outweigh its text
    // many times over.
    FoldedBlocks folded;
    int blocks_since_fold = 0;
    qint64 carried_nodes = 0;  // nodes carried from Markdown that the page holds

    // A block the reader hands out in parts (one too large to read whole):
    // the page's elements it left open, outermost first, each with the nodes
    // finished inside it written out ahead; a heading among them keeps the
    // words and pictures written out until it ends and takes its entry.
    struct OpenCarried {
        QDomElement element;
        FoldedBlocks folded;
        bool heading = false;
        int heading_level = 0;
        QString heading_words;
        QStringList heading_pictures;
    };
    QVector<OpenCarried> carried_open;
    // Nodes written out ahead inside elements since ended, until the blocks
    // that hold them are written out in turn.
    QVector<FoldedBlocks> closed_folds;
    // The ids the page holds, against which the references a Markdown
    // document's raw HTML makes are resolved.
    bool markdown = SupportFileType::contentType(item.path) == Document::ContentType::Markdown;
    PageIds ids;
    // A paragraph cut at its pictures, across its parts.
    struct CarriedCut {
        bool active = false;
        QDomDocument shape_doc;
        QDomElement shape;  // the paragraph without its children and id
        QString paragraph_id;
        bool id_placed = true;
        QString first_picture_page;
        QDomElement part;   // where its words go now; none right after a picture
        bool moved = false;             // the words now lie on a page after the first picture's
        bool follows_picture = false;   // nothing shown since the last picture
    };
    CarriedCut cut;

    // The block being read.
    bool break_seen = false;
    bool page_ends_after = false;
    bool acted = false;          // an item of the block wrote something
    // Links of the manuscript open at the item, written or not: with
    // hyperlinks off a web link is not written (the block's link_stack
    // holds the written ones), yet a picture inside it stays among its words.
    int manuscript_links_open = 0;

    // Finished pages are serialised and written on the run's pool while the
    // next is built; the builder never touches a page again once it is
    // handed over. All are on disk when the document ends, and when it ends
    // early (running short of memory) none is still being written.
    std::deque<std::pair<QString, std::future<bool>>> pages_in_flight;
    ~TextPageState()
    {
        for (const auto& in_flight : pages_in_flight) {
            if (in_flight.second.valid())
                in_flight.second.wait();
        }
    }
};

void EpubMakerThread::makeTextPageFromReader(const DocumentItem& item, DocumentReader* reader)
{
    TextPageState page(item, reader);
    // The body's links are no one's once the document is written.
    struct Written {
        RunState& run;
        ~Written() { run.inside_hyperlink.stack = nullptr; }
    } written{run};
    startTextDocument(page);
    while (!reader->atEnd()) {
        startTextBlock(page);
        QList<ParagraphItem> list;
        reader->readParagraph(list);
        for (int i = 0; i < list.size(); ++i)
            writeTextBlockItem(page, list, i);
        endTextBlock(page, list.isEmpty());
    }
    endTextDocument(page);
}

void EpubMakerThread::startTextDocument(TextPageState& page)
{
    page.page_file = getNextContentPageFile();
    page.ids.chapter = QDir::toNativeSeparators(page.item.path);
    run.carried_references = false;
    // The working folder's pictures are this document's now.
    run.placed_document_pictures.clear();
    // Until a cell or a note is written, text lands in the body's blocks.
    run.inside_hyperlink.stack = &page.link_stack;
    page.drawing_converter.clearWorkFolder(getTempFolder());
    connect(&page.drawing_converter, &Drawing2ImageConverter::messageReported, this,
            [this](Document::ReportLevel level, const QString& message) { report(level, message); });

    run.current_flow_direction = getTextFlowDirection(page.reader->currentTextFlowDirection());
    if (run.first_flow_direction == Document::TextFlowDirection::None)
        run.first_flow_direction = run.current_flow_direction;

    if (page.item.heading_level != 0)
        appendTocItem(page.page_file, page.item.heading_text, uint(page.item.heading_level), QString(), false);
    // The document begins on this page, whatever the page holds first.
    saveSourcePage(page.item.path, page.page_file);

    makeBaseDocument(page.doc, run.current_flow_direction, QStringLiteral("p-text"), false,
                     Document::BookLayout::Reflowable);
    page.content_parent = pageContentParent(page.doc);
    page.folded = FoldedBlocks();
    page.blocks_since_fold = 0;
}

void EpubMakerThread::endTextDocument(TextPageState& page)
{
    // A block the reader left unfinished ends with the document.
    settleCarriedParts(page, QDomElement(), 0);
    saveBase2XhtmlHash(page.page_file, page.item.path, QString());
    writeTextPage(page);
    settleTextPages(page, 0);
    getNextContentPageFile();  // each text document leaves one page number out

    const int depth = page.reader->maxTocOutlineLevel();
    if (uint(depth) < run.toc_depth_limit)
        run.toc_depth_limit = depth == 0 ? 999 : uint(depth);
}

void EpubMakerThread::writeTextPage(TextPageState& page)
{
    if (page.markdown) {
        page.ids.page_file = page.page_file;
        settlePageReferences(page.ids, page.content_parent);
        page.ids.folded.clear();
    }
    const QString path = run.item_folder + page.page_file;
    recordWrittenFile(path, page.item);
    // A few pages ahead at most: each holds its whole tree.
    settleTextPages(page, qMax(2, QThread::idealThreadCount()));
    // The writer frees the tree once the page is written, off the builder's
    // thread (the programs' allocator lets another thread free what the
    // builder made without contending with it).
    auto task = std::make_shared<std::packaged_task<bool()>>([path, doc = page.doc, folds = pageFolds(page)]() mutable {
        const bool written = writePageFile(path, doc, folds);
        folds.clear();
        doc = QDomDocument();
        return written;
    });
    page.pages_in_flight.emplace_back(path, task->get_future());
    WorkerPool::current().start([task]() { (*task)(); });
}

QVector<EpubMakerThread::FoldedBlocks> EpubMakerThread::pageFolds(const TextPageState& page)
{
    QVector<FoldedBlocks> folds{page.folded};
    folds += page.closed_folds;
    for (const TextPageState::OpenCarried& open : page.carried_open) {
        if (!open.folded.mark.isNull())
            folds.append(open.folded);
    }
    return folds;
}

void EpubMakerThread::settleTextPages(TextPageState& page, int keep)
{
    while (int(page.pages_in_flight.size()) > keep) {
        if (!page.pages_in_flight.front().second.get())
            reportUnwrittenFile(page.pages_in_flight.front().first);
        page.pages_in_flight.pop_front();
    }
}

void EpubMakerThread::startNextTextPage(TextPageState& page)
{
    makeTextPagePageBreak(page.content_parent, page.paragraph, page.page_file, page.doc);
    page.folded = FoldedBlocks();
    page.closed_folds.clear();
    page.blocks_since_fold = 0;
    page.carried_nodes = 0;
}

QDomNode EpubMakerThread::foldStop(TextPageState& page, const QDomElement& parent, const FoldedBlocks& folded)
{
    if (!page.markdown)
        return QDomNode();
    page.ids.page_file = page.page_file;
    return foldingReferences(page.ids, page.content_parent, parent, folded);
}

void EpubMakerThread::startTextBlock(TextPageState& page)
{
    // Blocks already on the page are never touched again.
    const int kFoldEvery = 64;
    if (++page.blocks_since_fold >= kFoldEvery) {
        page.carried_nodes -= foldBlocks(page.content_parent, page.folded, page.closed_folds,
                                         foldStop(page, page.content_parent, page.folded));
        page.blocks_since_fold = 0;
        // Those folded in turn went with the blocks that held them.
        for (int k = page.closed_folds.size() - 1; k >= 0; --k) {
            if (!liesIn(page.closed_folds.at(k).mark, page.doc))
                page.closed_folds.removeAt(k);
        }
    }
    page.paragraph = page.doc.createElement(QStringLiteral("p"));
    page.paragraph_text.clear();
    page.break_seen = false;
    page.page_ends_after = false;
    page.acted = false;
    page.manuscript_links_open = 0;
}

void EpubMakerThread::writeTextBlockItem(TextPageState& page, const QList<ParagraphItem>& list, int index)
{
    const ParagraphItem& entry = list.at(index);
    page.acted = page.acted || writesSomething(entry.type);
    switch (entry.type) {
    case ParagraphItemType::HyperLinkStart:
    case ParagraphItemType::BookmarkLinkStart:
        ++page.manuscript_links_open;
        writeParagraphItem(page, entry);
        break;
    case ParagraphItemType::HyperLinkEnd:
    case ParagraphItemType::BookmarkLinkEnd:
        page.manuscript_links_open = qMax(0, page.manuscript_links_open - 1);
        writeParagraphItem(page, entry);
        break;
    case ParagraphItemType::PageBreak:
        breakTextPage(page);
        break;
    case ParagraphItemType::Image:
        // A plain-text picture line is judged as Markdown's pictures are.
        if (page.item.content_type == Document::ContentType::Text && !SupportFileType::isUrl(entry.image_path)
            && manuscriptPictureMissing(entry.image_path, page.item.path, entry.source_line, entry.written_path))
            break;
        // A linked picture is held by its own link.
        if (takesOwnPage(page.item.image_handling, page.blockElement(),
                         page.manuscript_links_open > 0 || !entry.link_url.isEmpty()))
            writeOwnPageImage(page, list, index);
        else
            writeParagraphItem(page, entry);
        break;
    case ParagraphItemType::Property:
        applyBlockProperty(page, entry);
        break;
    case ParagraphItemType::DomNode:
        writeCarriedNode(page, entry);
        break;
    default:
        writeParagraphItem(page, entry);
        break;
    }
}

void EpubMakerThread::breakTextPage(TextPageState& page)
{
    // A break alone in its block leaves no empty paragraph behind.
    if (page.blockElement().hasChildNodes())
        page.content_parent.appendChild(page.blockElement());
    writeTextPage(page);
    page.break_seen = true;
    closeBlockLinks(page);
    startNextTextPage(page);
}

void EpubMakerThread::writeOwnPageImage(TextPageState& page, const QList<ParagraphItem>& list, int index)
{
    const ParagraphItem& entry = list.at(index);
    const bool follows_image = index > 0 && list.at(index - 1).type == ParagraphItemType::Image;
    // The page holds what earlier blocks wrote, such as the words after the
    // picture of the block before, even right after that picture. One that
    // holds nothing, as a page a break has just begun, is the picture's:
    // written first, it would be a blank page the document never asked for.
    const bool write_first = !follows_image
            && (holdsSomethingShown(page.content_parent) || showsContent(page.blockElement()));
    // Only what the block wrote before the image; no empty paragraph.
    if (write_first && page.blockElement().hasChildNodes())
        page.content_parent.appendChild(page.blockElement());
    // Otherwise the block's bookmarks so far, recorded on the page the
    // picture now takes, are placed on it, where the links to them arrive.
    QStringList anchors;
    if (!write_first) {
        for (QDomElement a = page.blockElement().firstChildElement(QStringLiteral("a")); !a.isNull();
             a = a.nextSiblingElement(QStringLiteral("a"))) {
            const QString id = a.attribute(QStringLiteral("id"));
            if (run.anchor_file_hash.value(id) == page.page_file)
                anchors.append(id);
        }
    }
    writeOwnPage(page, entry.image_path, entry.image_property.alt_text, write_first, anchors,
                 page.manuscript.isEmpty() ? QString() : pictureName(entry, page.manuscript));
}

QString EpubMakerThread::writeOwnPage(TextPageState& page, const QString& path, const QString& description,
                                      bool write_first, const QStringList& anchors, const QString& named)
{
    if (write_first) {
        writeTextPage(page);
        page.page_file = getNextContentPageFile();
    }
    DocumentItem image_row;
    image_row.path = path;
    image_row.content_type = Document::ContentType::Image;
    image_row.image_handling = page.item.image_handling;
    const QString written = makeImageOnlyPage(image_row, page.page_file, 1, description, anchors, named);
    // A picture a reader unpacked is gone when the book is packed, and the
    // spine reads the picture's sides then: the page's row names the copy
    // the book carries instead.
    const PlacedPicture placed = placedPicture(image_row.path, ImageProperty());
    const auto row = run.written_file_hash.find(QDir::cleanPath(QFileInfo(run.item_folder + written).absoluteFilePath()));
    if (!written.isEmpty() && !placed.name.isEmpty() && row != run.written_file_hash.end()
        && insideWorkFolder(row->path))
        row->path = run.item_folder + placed.name;
    closeBlockLinks(page);
    startNextTextPage(page);
    page.paragraph_count = -1;
    page.break_seen = true;
    return written;
}

void EpubMakerThread::writeCarriedNode(TextPageState& page, const ParagraphItem& entry)
{
    page.break_seen = true;
    const CarriedSource source = carriedSource(page.source_path);
    CarriedPictures rewritten;
    // What the page holds at its fullest, once the part is in and before
    // what is finished in it is written out.
    struct Counted {
        TextPageState& page;
        RunState& run;
        const CarriedPictures& rewritten;
        void add() const
        {
            page.carried_nodes += rewritten.nodes;
            run.carried_nodes_peak = qMax(run.carried_nodes_peak, page.carried_nodes);
        }
    } counted{page, run, rewritten};
    rewritten.manuscript = page.item.path.isEmpty() ? page.source_path : page.item.path;
    rewritten.lines = &entry.picture_lines;
    // Headings this part leaves open take their entries once they end.
    QVector<QDomElement> open_headings;
    for (const QDomElement& open : openChain(entry.dom_node.toElement(), entry.dom_open_after)) {
        if (isHeading(open))
            open_headings.append(open);
    }

    const int levels = entry.dom_open_before;
    if (levels > 0 && levels <= page.carried_open.size() && entry.dom_node.isElement()) {
        mergeCarriedPart(page, entry.dom_node.toElement(), 0, levels, source, rewritten, open_headings);
        counted.add();
        settleCarriedParts(page, page.cut.active ? page.cut.part : page.carried_open.first().element,
                           entry.dom_open_after, open_headings);
        return;
    }
    // A block of its own: what the last one left open has ended.
    settleCarriedParts(page, QDomElement(), 0);

    // The pictures that stand in a paragraph itself, with their files, known
    // before the rewrite gives them the book's names. Anything else holds its
    // pictures among words: a link, a list, a quotation, a heading or a table,
    // and the paragraph's own links.
    QVector<QPair<QDomElement, QString>> pictures;
    const bool cuts = takesOwnPage(page.item.image_handling, entry.dom_node, false);
    if (cuts) {
        for (QDomNode child = entry.dom_node.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (isElementNamed(child, "img"))
                pictures.append(qMakePair(child.toElement(),
                                          carriedPicturePath(child.toElement().attribute(QStringLiteral("src")),
                                                             source.folder)));
        }
    }
    rewriteCarried(entry.dom_node, page.page_file, source, rewritten, open_headings);
    // Only a picture the rewrite took into the book leaves its paragraph;
    // one shown as its words stays among them.
    for (int k = pictures.size() - 1; k >= 0; --k) {
        const QDomElement& picture = pictures.at(k).first;
        if (picture.tagName() != QLatin1String("img")
            || !picture.attribute(QStringLiteral("src")).startsWith(QLatin1String("../image/")))
            pictures.removeAt(k);
    }
    // A paragraph that may be cut at a picture of a later part keeps its shape.
    const QDomElement paragraph = entry.dom_node.toElement();
    if (cuts && (!pictures.isEmpty() || entry.dom_open_after > 0)) {
        page.cut.shape_doc = QDomDocument();
        page.cut.shape = page.cut.shape_doc.importNode(paragraph, false).toElement();
        page.cut.shape.removeAttribute(QStringLiteral("id"));
        page.cut.paragraph_id = paragraph.attribute(QStringLiteral("id"));
    }
    // The reader gave the node away: it moves onto the page rather than
    // being copied.
    if (pictures.isEmpty()) {
        page.content_parent.appendChild(entry.dom_node);
        counted.add();
        settleCarriedParts(page, paragraph, entry.dom_open_after, open_headings);
        return;
    }

    // The paragraph is cut at each picture: its words before and after go
    // in paragraphs of their own. An id below the words names the page they
    // now lie on; the paragraph's own stays with its first words, or leads
    // to its first picture's page when it has none.
    page.cut.active = true;
    page.cut.id_placed = page.cut.paragraph_id.isEmpty();
    QVector<QDomNode> children;
    for (QDomNode child = paragraph.firstChild(); !child.isNull(); child = child.nextSibling())
        children.append(child);
    cutCarriedParagraph(page, children, pictures);
    counted.add();
    settleCarriedParts(page, page.cut.part, entry.dom_open_after, open_headings);
}

void EpubMakerThread::mergeCarriedPart(TextPageState& page, const QDomElement& part, int level, int levels,
                                       const CarriedSource& source, CarriedPictures& pictures,
                                       const QVector<QDomElement>& open_headings)
{
    // The part's first child continues the next level down; what follows it
    // is new at this level.
    QDomNode child = part.firstChild();
    if (level + 1 < levels && child.isElement()) {
        mergeCarriedPart(page, child.toElement(), level + 1, levels, source, pictures, open_headings);
        child = child.nextSibling();
    }
    QVector<QDomNode> fresh;
    for (; !child.isNull(); child = child.nextSibling())
        fresh.append(child);
    if (fresh.isEmpty())
        return;

    if (level == 0 && takesOwnPage(page.item.image_handling, part, false)) {
        QVector<QPair<QDomElement, QString>> standing;
        for (const QDomNode& node : qAsConst(fresh)) {
            if (isElementNamed(node, "img"))
                standing.append(qMakePair(node.toElement(),
                                          carriedPicturePath(node.toElement().attribute(QStringLiteral("src")),
                                                             source.folder)));
        }
        if (!standing.isEmpty() || page.cut.active) {
            // Rewritten where they stand, in a paragraph as the page's.
            for (const QDomNode& node : qAsConst(fresh))
                rewriteCarried(node, page.page_file, source, pictures, open_headings);
            for (int k = standing.size() - 1; k >= 0; --k) {
                const QDomElement& picture = standing.at(k).first;
                if (picture.tagName() != QLatin1String("img")
                    || !picture.attribute(QStringLiteral("src")).startsWith(QLatin1String("../image/")))
                    standing.removeAt(k);
            }
            if (!page.cut.active && !standing.isEmpty()) {
                // The words so far are the paragraph's first part, its id theirs.
                page.cut.active = true;
                page.cut.part = page.carried_open.first().element;
                page.cut.id_placed = true;
            }
            if (page.cut.active) {
                cutCarriedParagraph(page, fresh, standing);
                return;
            }
            for (const QDomNode& node : qAsConst(fresh))
                page.carried_open.first().element.appendChild(node);
            return;
        }
    }
    // Rewritten on the page: what a node may hold depends on the elements
    // around it as the page has them.
    QDomElement target = page.carried_open.at(level).element;
    for (const QDomNode& node : qAsConst(fresh)) {
        target.appendChild(node);
        rewriteCarried(node, page.page_file, source, pictures, open_headings);
    }
}

void EpubMakerThread::cutCarriedParagraph(TextPageState& page, const QVector<QDomNode>& children,
                                          const QVector<QPair<QDomElement, QString>>& pictures)
{
    TextPageState::CarriedCut& cut = page.cut;
    for (const QDomNode& child : children) {
        const auto own = std::find_if(pictures.cbegin(), pictures.cend(),
                                      [&child](const QPair<QDomElement, QString>& p) { return p.first == child; });
        if (own != pictures.cend()) {
            const bool write_first = !cut.follows_picture && holdsSomethingShown(page.content_parent);
            const QString written = writeOwnPage(page, own->second, own->first.attribute(QStringLiteral("alt")),
                                                 write_first);
            if (cut.first_picture_page.isEmpty())
                cut.first_picture_page = written;
            cut.part = QDomElement();
            cut.moved = true;
            cut.follows_picture = true;
        } else if (!cut.part.isNull() || !showsNothing(child)) {
            if (cut.part.isNull()) {
                cut.part = page.doc.importNode(cut.shape, false).toElement();
                if (!cut.id_placed) {
                    cut.part.setAttribute(QStringLiteral("id"), cut.paragraph_id);
                    if (cut.moved)
                        saveWrittenId(page.page_file, page.source_path, cut.paragraph_id);
                    cut.id_placed = true;
                }
                page.content_parent.appendChild(cut.part);
            }
            cut.part.appendChild(child);
            if (cut.moved)
                saveWrittenIds(child, page.page_file, page.source_path);
            cut.follows_picture = cut.follows_picture && showsNothing(child);
        }
    }
}

void EpubMakerThread::settleCarriedParts(TextPageState& page, const QDomElement& top, int levels,
                                         const QVector<QDomElement>& open_headings)
{
    const QVector<QDomElement> chain = openChain(top, levels);
    int kept = 0;
    while (kept < page.carried_open.size() && kept < chain.size() && page.carried_open.at(kept).element == chain.at(kept))
        ++kept;
    while (page.carried_open.size() > kept)
        closeCarriedLevel(page);
    for (int i = kept; i < chain.size(); ++i) {
        TextPageState::OpenCarried open;
        open.element = chain.at(i);
        open.heading = !open.element.isNull() && open_headings.contains(open.element);
        if (open.heading)
            open.heading_level = open.element.tagName().at(1).digitValue();
        page.carried_open.append(open);
    }
    if (levels == 0) {
        // The paragraph cut at its pictures has ended.
        if (page.cut.active && !page.cut.id_placed && !page.cut.first_picture_page.isEmpty())
            saveBase2XhtmlHash(page.cut.first_picture_page, page.source_path, page.cut.paragraph_id);
        page.cut = TextPageState::CarriedCut();
        return;
    }
    // What is finished inside the open elements is written out ahead; the
    // heading they lie in keeps its words and pictures for its entry.
    const QVector<QDomNode> marks = foldMarks(page);
    int heading = -1;
    for (int i = 0; i < page.carried_open.size(); ++i) {
        TextPageState::OpenCarried& open = page.carried_open[i];
        if (open.heading)
            heading = i;
        if (open.element.isNull())
            continue;
        // Only what is written out now: what the page's references hold
        // back is met again.
        const QDomNode stop = foldStop(page, open.element, open.folded);
        if (heading >= 0) {
            TextPageState::OpenCarried& words = page.carried_open[heading];
            const QDomNode last = stop.isNull() ? open.element.lastChild() : stop;
            for (QDomNode node = open.folded.mark.isNull() ? open.element.firstChild() : open.folded.mark.nextSibling();
                 !node.isNull() && node != last; node = node.nextSibling()) {
                words.heading_words += carriedHeadingText(node, marks);
                words.heading_pictures += headingPictureDescriptions(node);
            }
        }
        page.carried_nodes -= foldBlocks(open.element, open.folded, page.closed_folds, stop);
    }
}

QVector<QDomNode> EpubMakerThread::foldMarks(const TextPageState& page)
{
    QVector<QDomNode> marks;
    for (const FoldedBlocks& fold : pageFolds(page))
        marks.append(fold.mark);
    return marks;
}

void EpubMakerThread::closeCarriedLevel(TextPageState& page)
{
    TextPageState::OpenCarried open = page.carried_open.takeLast();
    if (open.heading) {
        QString words = open.heading_words;
        QStringList pictures = open.heading_pictures;
        QVector<QDomNode> marks = foldMarks(page);
        marks.append(open.folded.mark);
        for (QDomNode node = open.element.firstChild(); !node.isNull(); node = node.nextSibling()) {
            words += carriedHeadingText(node, marks);
            pictures += headingPictureDescriptions(node);
        }
        rewriteCarriedHeading(open.element, open.heading_level, page.page_file, carriedSource(page.source_path), words,
                              headingEntryText(pictures, words));
    }
    if (!open.folded.mark.isNull())
        page.closed_folds.append(open.folded);
}

void EpubMakerThread::applyBlockProperty(TextPageState& page, const ParagraphItem& entry)
{
    if (entry.property.section_break.value) {
        run.current_flow_direction = getTextFlowDirection(page.reader->currentTextFlowDirection());
        page.break_seen = true;
        if (entry.property.page_break_after.value)
            page.page_ends_after = true;
    }
    // A page that holds nothing yet (just after a page-break command) is
    // already the new page: breaking again would leave an empty one.
    const bool page_has_content = page.content_parent.hasChildNodes() || page.blockElement().hasChildNodes();
    if (entry.property.page_break_before.value && page.paragraph_count > 0 && page_has_content) {
        writeTextPage(page);
        closeBlockLinks(page);
        startNextTextPage(page);
        page.break_seen = true;
    }
    makeTextPageParagraphProperty(page.paragraph, entry, page.paragraph_text, page.doc);
}

void EpubMakerThread::endTextBlock(TextPageState& page, bool empty)
{
    // A link the reader left open ends with its block.
    closeBlockLinks(page);

    // A block of items that write nothing (a lone bookmark end) leaves no
    // blank line behind, like an empty one.
    bool normal = true;
    bool listed = true;
    if (empty || page.break_seen || !page.acted) {
        if (page.paragraph.text().isEmpty()) {
            normal = false;
            // A heading without words that shows a picture, on the page
            // its break began, is listed as it is elsewhere.
            listed = showsContent(page.paragraph);
            if (!page.paragraph.firstChildElement().isNull())
                page.content_parent.appendChild(page.paragraph);
        }
    }
    if (normal) {
        if (page.paragraph.text().isEmpty() && page.paragraph.tagName() == QLatin1String("p"))
            page.paragraph.appendChild(page.doc.createElement(QStringLiteral("br")));
        page.content_parent.appendChild(page.paragraph);
    }
    const QString tag = page.paragraph.tagName();
    if (listed && tag.startsWith(QLatin1Char('h'))) {
        appendTocItem(page.page_file, headingEntryText(page.paragraph, page.paragraph_text), tag.mid(1).toUInt(),
                      page.paragraph.attribute(QStringLiteral("id")), false);
    }
    if (page.page_ends_after) {
        writeTextPage(page);
        startNextTextPage(page);
    }
    ++page.paragraph_count;
}
