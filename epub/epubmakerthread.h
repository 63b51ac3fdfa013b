#ifndef EPUBMAKERTHREAD_H
#define EPUBMAKERTHREAD_H

// The conversion worker. One class spread over several .cpp files in epub/
// and pages/, one per concern (see the README of each folder); each concern
// declares its operations in its own section below, the steps only the worker
// uses are private.

#include <functional>
#include <memory>

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include "document/bookresource.h"
#include "document/document.h"

#include "document/paragraphitem.h"
#include "document/paragraphproperty.h"
#include "document/reportdigest.h"
#include "epub/archiveentries.h"
#include "epub/stylesheetreading.h"
#include "epub/checkerrun.h"
#include "epub/outputplace.h"
#include "job/documentitem.h"
#include "job/documentlistmodel.h"
#include "pages/mathmlmaker.h"
#include "reader/readingmarkdownformat.h"
#include "reader/readingtextformat.h"

class QFile;
class QFileInfo;
class QTemporaryDir;
class DocumentReader;
class Drawing2ImageConverter;

// Page progression of the book: 0 right to left (spine "rtl"), 1 left to right.
enum class PageProgressionDirection { RightToLeft = 0, LeftToRight = 1 };

// Which formatting parts addStyle turns into classes.
enum class StyleType { Paragraph = 0, Run = 1, TableCell = 2 };

struct BookInfo {
    QString title;
    QString title_kana;
    QStringList creators;
    QStringList creators_kana;
    QString publisher;
    QString publisher_kana;
    QString language;
    QString identifier;
    QString modified;
    PageProgressionDirection page_progression_direction = PageProgressionDirection::RightToLeft;
    Document::TextFlowDirection text_flow_direction = Document::TextFlowDirection::None;
    Document::BookLayout book_layout = Document::BookLayout::Reflowable;
    bool allow_spread = false;
    Document::PrimaryWritingMode primary_writing_mode = Document::PrimaryWritingMode::Horizontal_RL;
};

struct MakeSetting {
    bool is_gen_kindle_file = false;
    bool convert_space2_enspace = false;
    bool enable_hyper_link = false;
    bool make_foot_note_for_each_file = false;
    bool enable_user_css = false;
    QString user_css_path;
    bool use_custom_size_of_pdf_image = false;
    QSize pdf_image_size = QSize(-1, -1);
};

// One entry of the table of contents or of the page list.
struct TocItem {
    QString file;          // relative to the item folder, no leading "/"
    QString anchor;
    QString text;          // heading text, or the page label in the page list
    QString page_number;   // page list only
    bool hide_on_toc_page = false;
    uint level = 1;        // 1 to 6
};

// One collected footnote, placed later on a footnote page.
struct NoteItem {
    QString file;
    QString note_id;
    QString body;
    QString mark;
    bool has_mathml = false;
};

// One generated style class.
struct StyleSheetItem {
    QString selector;
    QString rules;
};

class EpubMakerThread : public QObject
{
    Q_OBJECT
public:
    // A picture's entry in the book: its name ("/image/...") and its pixel
    // size when known.
    struct PlacedPicture {
        QString name;
        QSize size;
    };

    // Everything one run builds up and every stage shares: the folders of the
    // book tree, the tables the pages fill, the counters that name files and
    // ids. makeStart replaces it whole before the first row.
    struct RunState {
        QString output_folder;                 // "%1/output" of the working folder
        QString meta_inf_folder;
        QString item_folder;
        QTemporaryDir* work_dir = nullptr;     // the running makeStart's folder, none outside a run
        const DocumentItem* cover_item = nullptr;  // a row of the caller's list, none outside a run
        Document::TextFlowDirection current_flow_direction = Document::TextFlowDirection::Horizontal;
        Document::TextFlowDirection first_flow_direction = Document::TextFlowDirection::None;
        QList<TocItem> toc_list;
        QHash<QString, QString> anchor_file_hash;
        QList<NoteItem> note_list;
        // A note's anchor to the mark its first reference shows and the
        // number of references to it so far: a note referenced again is
        // linked to, never collected twice.
        struct NoteReferences {
            QString mark;
            int count = 0;
        };
        QHash<QString, NoteReferences> note_references;
        QList<TocItem> page_list;
        QHash<QString, QString> source_file_hash;
        QHash<QString, QString> heading_text_hash;
        QHash<QString, DocumentItem> written_file_hash;
        QHash<QString, QString> base2xhtml_hash;
        QHash<QString, StyleSheetItem> style_sheet_hash;
        // The class each colour and font size has this run: a rule text is
        // built once for each, not for every run that carries it.
        QHash<QRgb, QString> color_classes;
        QHash<QRgb, QString> background_classes;
        QHash<int, QString> font_size_classes;
        quint64 style_rules_built = 0;  // rule texts built and looked up, for the tests
        // The most nodes carried from Markdown documents that a page being
        // built held at once, counted as they come and go, for the tests.
        qint64 carried_nodes_peak = 0;
        uint style_class_counter = 1;
        uint toc_depth_limit = 999;
        uint page_counter = 1;
        uint image_counter = 1;
        uint audio_counter = 1;
        uint video_counter = 1;
        uint toc_id_counter = 1;
        uint footnote_counter = 1;
        QString cover_image_path;
        // Whether text being written lands inside a written link (a link's
        // text takes the reading system's colour and underline, not the
        // manuscript's): the link stack of the block whose items are being
        // written, the one record of its open links, pointed at while it is
        // written (none outside a document).
        struct WrittenLinks {
            const QList<QDomElement>* stack = nullptr;
            explicit operator bool() const { return stack && !stack->isEmpty(); }
        };
        WrittenLinks inside_hyperlink;
        QStringList mathml_pages;
        QHash<QString, QString> media_fallback_hash;
        QStringList remote_media_urls;
        QStringList remote_resource_pages;
        // A carried link's address as the page holds it, to the address as
        // the manuscript writes it, for reports.
        QHash<QString, QString> link_targets;
        // The Markdown document being written has made a reference to an id
        // of its page (aria-labelledby, a label's for...).
        bool carried_references = false;
        // The id a carried heading holds, by the page and the id the
        // manuscript gave it ("page\nid").
        QHash<QString, QString> carried_heading_ids;
        // Every reference (src, href, xlink:href as written) the pages of
        // the xhtml folder make, to the first page that makes it; the link
        // pass gathers them as it reads the pages.
        QHash<QString, QString> page_references;
        // The file of every content row of the run, and every picture and
        // medium the pages carry, so the book never replaces one.
        QStringList content_source_paths;
        QStringList carried_source_paths;
        // Pictures placed into the book, by source file and turn, to their
        // entry: a file goes in once and every use refers to it. Those of the
        // working folder (unpacked from a Word package, painted from a
        // drawing) are the current document's: the next one's take the same
        // paths.
        QHash<QString, PlacedPicture> placed_pictures;
        QHash<QString, PlacedPicture> placed_document_pictures;
        // Picture rows, checked together before the first row (see BookResource).
        QHash<QString, BookResource> checked_pictures;
        // The archive's entries, some started during the run; none outside a run.
        std::shared_ptr<ArchiveEntries> archive_entries;
        // What the book's path held when the run began.
        OutputPlace output_place;
    };

    // Text on its way to a page file: the line rules applied as it comes,
    // UTF-8 out; the few characters whose rule waits on what follows are
    // held until it comes.
    struct PageBytes {
        QByteArray bytes;
        QString held;
        bool after_tag_end = false;  // the last character out is a ">" an emptied span may follow
    };
    // Nodes of a page being built that were written out ahead as text, so
    // that a long page does not hold the tree of every block it has: a mark
    // stands for them among the page's nodes (foldBlocks).
    struct FoldedBlocks {
        QDomNode mark;
        PageBytes text;
        bool first_text_like = false;
        bool shows = false;  // any of them shows something
    };
    // ==== construction, settings, results and bookkeeping (epub/epubmakerthread.cpp) ====
    explicit EpubMakerThread(QObject* parent = nullptr);
    ~EpubMakerThread() override;

    void clearBookInfo();
    void setTitle(const QString& title, const QString& kana);
    void addCreator(const QString& name, const QString& kana);
    void setPublisher(const QString& name, const QString& kana);
    void setLanguage(const QString& language);
    QString language() const;
    void setIdentifier(const QString& identifier);
    QString identifier() const;
    void setModified(const QString& modified);
    void setPageProgressionDirection(PageProgressionDirection direction);
    void setTextFlowDirection(Document::TextFlowDirection direction);
    void setBookLayout(Document::BookLayout layout);
    void setAllowSpread(bool allow);
    void setPrimaryWritingMode(Document::PrimaryWritingMode mode);

    void clearMakeSetting();
    void setIsGenKindleFile(bool on);
    void setConvertSpace2Enspace(bool on);
    void setEnableHyperLink(bool on);
    void setMakeFootNoteForEachFile(bool on);
    void setEnableUserCss(bool on);
    void setUserCssPath(const QString& path);
    void setUseCustomSizeOfPdfImage(bool on);
    void setPdfImageSize(const QSize& size);
    void setTextFormat(const ReadingTextFormat& format);
    void setMarkdownFormat(const ReadingMarkdownFormat& format);
    void setEpubCheckerPath(const QString& path);
    void setKindleGenPath(const QString& path);
    void setSevenZipPath(const QString& path);

    int makingErrorCount() const;
    QString makingErrorMessage() const;
    // Whether the last run put a book at its output path (it may have failed after).
    bool bookWritten() const;
    // The rows of the content list that counted an error in the last run, in list order.
    QList<int> failedRows() const;
    int pageIndex() const;

    QString getNextContentPageFile();
    QString getNextImaegFile(const QString& suffix);
    QString getNextAudioFile(const QString& suffix);
    QString getNextVideoFile(const QString& suffix);
    void appendTocItem(const QString& file, const QString& text, uint level, const QString& anchor,
                       bool hide);
    void appendPageItem(const QString& file, int page_number, QString label);
    void saveHeadingTextHash(const QString& path, const QString& text);
    // Records the first page a source went to (a picture, a text or PDF
    // row's file): where image-map areas that name it lead.
    void saveSourcePage(const QString& path, const QString& page_file);
    QString getTocText();
    QString tr2(const QString& ja, const QString& other) const;
    // A text written into the book ("Cover", "Navigation", package comments):
    // Japanese from the shipped qt_ja translation when the book is "ja",
    // else the English given. Mark the text with QT_TRANSLATE_NOOP("BookText", ...).
    QString bookText(const char* english) const;
    Document::TextFlowDirection getTextFlowDirection(Document::TextFlowDirection direction) const;

    // ==== run driver: working folder, row pass, closing stages (epub/epubmakerthread_run.cpp) ====
    QString getTempFolder();
    int makeTempOutputFolder();

signals:
    void makeProgressChanged(uint percent, const QString& message);
    void makeReportMessageOccurred(Document::ReportLevel level, const QString& message);
    void makeFinished(bool ok);

public slots:
    void makeStart(const DocumentListModel* target_list, const QString& output_file);

public:
    // Every report of the run goes out here: its Errors and Fatals are
    // counted here, whichever thread the job listens on, and every line,
    // told or not, goes through the run's ReportDigest. A reporter that
    // makes its lines from one text gives that text as their kind.
    void report(Document::ReportLevel level, const QString& message, const QString& kind = QString());
    // A step of the run ends: the lines the digest only counted are told, and
    // the next step's lines are folded afresh. A document or style sheet
    // being read is a step of its own, told apart from the lines around it.
    void tellRepeats();

public:
    // ==== page skeleton and page writer (pages/epubmakerthread_page.cpp) ====
    void makeBaseDocument(QDomDocument& doc, Document::TextFlowDirection direction, const QString& body_class,
                          bool no_stylesheet, Document::BookLayout layout);
    bool writeFile(const QString& path, const DocumentItem& item, const QDomDocument& doc);
    // Parses a fragment into doc, as XML without namespaces, keeping text of
    // blanks alone; false (doc empty) when it is not well-formed or declares
    // entities.
    bool createDomNodeFromHtml(QDomDocument& doc, const QString& text);

    // ==== style classes and style sheets (pages/epubmakerthread_style.cpp) ====
    void addStyle(const QDomElement& element, const ParagraphProperty& property, StyleType style_type);
    void addStyleFontFamily(const QDomElement& element, const Bool& gothic);
    void addStyleEmLine(const QDomElement& element, const Bool& underline);
    void addStyleIndent(const QDomElement& element, const IndentProperty& indent);
    void addStyleSpacing(const QDomElement& element, const SpacingProperty& spacing);
    void addStyleBorder(const QDomElement& element, const BorderProperty& top, const BorderProperty& left,
                        const BorderProperty& bottom, const BorderProperty& right);
    void addStyleTable(const QDomElement& element, const ParagraphProperty& property);
    void addStyleTableColumn(const QDomElement& element, const ParagraphProperty& property, int row, int column,
                             int row_count, int column_count);
    void makeStyleBorderData(const BorderProperty& border, QString& styles, QString& widths, QString& colours);
    void addStyleClass(const QDomElement& element, const QString& name, const QString& rules);
    // Adds a class name to the element's class attribute, once.
    static void appendStyleClass(const QDomElement& element, const QString& class_name);
    void addStyleColor(const QDomElement& element, const QColor& color);
    void addStyleBackGroundColor(const QDomElement& element, const QColor& color);
    void addStyleFontSize(const QDomElement& element, int percent);
    void addStyleBold(const QDomElement& element, bool on);
    void addStyleItalic(const QDomElement& element, bool on);
    void addStyleStrike(const QDomElement& element, bool on);
    void addStyleSub(const QDomElement& element, bool on);
    void addStyleSuper(const QDomElement& element, bool on);
    void addStyleTcy(const QDomElement& element, bool on);
    void addStyleEmphasisMark(const QDomElement& element, Document::EmphasisMarkType mark);
    void addStyleAlignment(const QDomElement& element, Document::AlignmentType alignment);
    void addStyleVerticalAlignment(const QDomElement& element, Document::VerticalAlignmentType alignment);
    QString getNextStyleClassId();
    void writeCssFile(const QString& path);
    void copyAdditionalCssFile(const QString& path);

    // ==== package document (epub/epubmakerthread_package.cpp) ====
    void makeStandardOpf();
    void addStandardOpfMetadata(QDomElement& metadata, QDomDocument& doc, const QString& name,
                                const QString& content);
    void makeStandardOpfManifestItem(QDomElement& manifest, const QString& kind, const QString& folder,
                                     QDomDocument& doc);
    void makeStandardOpfSpine(QDomElement& package, PageProgressionDirection direction, QDomDocument& doc);

    // ==== navigation document and contents page (epub/epubmakerthread_navigation.cpp) ====
    void makeTocPage(const DocumentItem& item, const QString& file, uint level);
    void makeNavigation();
    void makeNavigationToc(QDomElement& element, QDomDocument& doc);
    void makeNavigationPageList(QDomElement& element, QDomDocument& doc);
    void makeNavigationTocItem(QDomElement& list, int& position, uint level, QDomDocument& doc);

    // ==== container (epub/epubmakerthread_container.cpp) ====
    void cleanFolders(QString folder);
    bool compressEpub(const QString& output_file);
    // Removes the part file of the book being packed in this process, if
    // there is one. Only async-signal-safe calls: for a signal handler.
    static void removePartFileOnSignal() noexcept;
    void makeFileList(const class QDir& folder, QStringList& list, const QString& prefix);

    // ==== outside checkers (epub/epubmakerthread_checker.cpp) ====
    // shown_as names the book in the report lines when the file checked is
    // not yet at its place (the part file of the book to be).
    bool checkEpubFormat(const QString& output_file, QString& message, const QString& shown_as = QString());
    bool convertMobi(const QString& output_file, QString& message);
    void writeLogFile(const QString& path, const QString& text);

    // ==== picture pages: image rows, the cover, blank and PDF pages (pages/epubmakerthread_imagepage.cpp) ====
    // description: the author's text of a picture from a document, told to readers that cannot see it;
    // anchors: the ids of that document's link targets the page holds;
    // named: the picture as reports name it, when not by its path.
    QString makeImageOnlyPage(const DocumentItem& item, const QString& file_name, int page_number,
                              const QString& description = QString(), const QStringList& anchors = QStringList(),
                              const QString& named = QString());
    void makeBlankPage(const DocumentItem& item);
    bool makeImagePageFromPdf(const DocumentItem& item);
    QSize pdfPageSizeFromCover(const QSize& cover_size);
    // The page of a picture of the given size; place_picture puts the
    // picture into the book (a source file, or a PDF page's encoding) and
    // gives its name there, or nothing when it could not (reported): then no
    // page is made.
    QString makePicturePage(const DocumentItem& item, const QString& file_name, int page_number, const QSize& size,
                            const std::function<QString()>& place_picture, const QString& description = QString(),
                            const QStringList& anchors = QStringList());
    // The name of a picture page's picture: the cover's, or the next picture name.
    QString pagePictureName(const DocumentItem& item, const QString& suffix);

    // ==== text pages (pages/epubmakerthread_textpage.cpp) ====
    bool makeTextPage(const DocumentItem& item);
    // Writes the pages of a document whose reader has accepted it.
    void makeTextPageFromReader(const DocumentItem& item, DocumentReader* reader);
    void makeTextPagePageBreak(QDomElement& content_parent, QDomElement& paragraph, QString& page_file,
                               QDomDocument& doc);

    // ==== text item writers (pages/epubmakerthread_textitem.cpp) ====
    // Where the items of one block are written, and what they need around
    // them: the page (or note) they land on, the reader that holds the notes,
    // the converter that paints drawings. The body, every table cell and
    // every note block write their items through writeParagraphItem with one.
    struct BlockWriting {
        QDomDocument doc;
        QDomElement paragraph;       // where items go: the block's element, or the open link
        QString paragraph_text;
        QDomElement row;             // the table row being filled
        QList<QDomElement> link_stack;  // the links written and open, outermost first
        QString page_file;
        const DocumentReader* note_reader = nullptr;
        Drawing2ImageConverter* drawings = nullptr;  // none: drawings are left out
        int* drawing_count = nullptr;  // drawings met in the document, to name them in reports
        bool* note_has_mathml = nullptr;  // set: formulas mark this note, not the page
        QString manuscript;  // a plain-text manuscript, whose pictures reports name as written

        // While a link is open the paragraph element is the link; the
        // block's own element lies at the bottom of the stack.
        QDomElement blockElement() const { return link_stack.isEmpty() ? paragraph : link_stack.first(); }
        // A paragraph of a table cell: written on the same page, with the same helpers.
        BlockWriting inner(const QDomElement& element) const;
    };
    // Writes one item of a block: every kind that goes inside an element.
    // What cuts pages (page breaks, pictures of their own page, carried
    // nodes) and a paragraph's breaks are the text page's.
    void writeParagraphItem(BlockWriting& block, const ParagraphItem& item);
    // Ends the links a block left open; the paragraph element is the block's own again.
    void closeBlockLinks(BlockWriting& block);
    void makeTextPageParagraphText(QDomElement& parent, const ParagraphItem& item, QString& paragraph_text,
                                   QDomDocument& doc);
    void makeTextPageParagraphTextRuby(QDomElement& target, const ParagraphItem& item,
                                       QString& paragraph_text, QDomDocument& doc);
    // The text of a heading's contents entry: its words, or, when it has
    // none, the descriptions of the pictures it shows; every road's headings.
    static QString headingEntryText(const QDomElement& heading, const QString& words);
    static QString headingEntryText(const QStringList& descriptions, const QString& words);
    // The descriptions of the pictures below node that a heading's entry may show.
    static QStringList headingPictureDescriptions(const QDomNode& node);
    void makeTextPageParagraphProperty(QDomElement& paragraph, const ParagraphItem& item,
                                       QString& paragraph_text, QDomDocument& doc);
    void makeTextPageParagraphTable(QDomElement& paragraph, const ParagraphItem& item, QDomDocument& doc);
    QDomElement makeTextPageParagraphTableRow(QDomElement& table, const ParagraphItem& item,
                                              QDomDocument& doc);
    void makeTextPageParagraphTableColumn(QDomElement& row, const ParagraphItem& item, QDomDocument& doc,
                                          bool continued, const BlockWriting& around);
    void makeTextpageParagraphBookmarkStart(QDomElement& parent, const ParagraphItem& item,
                                            const QString& page_file, QDomDocument& doc);
    void makeTextpageParagraphBookmarkLinkStart(QDomElement& parent, const ParagraphItem& item,
                                                QDomDocument& doc);
    // A horizontal rule: the bottom border of the element that holds it.
    void makeTextPageHorizontalRule(const QDomElement& element);
    void saveBase2XhtmlHash(const QString& page_file, const QString& source_path, const QString& anchor);
    QString getNextTocId();
    // The text of doc, exactly as it is read back: no line breaks added.
    QString convertDomDocToText(const QDomDocument& doc);

    // ==== pictures and media in text pages (pages/epubmakerthread_media.cpp) ====
    // manuscript: the plain-text manuscript that names the picture, for reports.
    void makeTextPageParagraphImage(QDomElement& parent, const ParagraphItem& item, QDomDocument& doc,
                                    QString& image_file, const QString& manuscript = QString());
    // A picture's entry in the book for this file and turn, placed on its
    // first use (and turned), the same entry for every later use; an empty
    // name, with an Error naming the picture, when it cannot be placed.
    PlacedPicture placePicture(const QString& source, const BookResource& checked, const ImageProperty& turn);
    // The entry placed already for this file and turn; an empty name before its first use.
    PlacedPicture placedPicture(const QString& source, const ImageProperty& turn);
    // The Warnings an accepted picture brings (what decoders pass over, what
    // its check could not look at), naming it as given.
    void reportCarriedPicture(const BookResource& picture, const QString& name);
    // Puts a source file into the book unchanged: linked when it outlives
    // the run, copied from the working folder; false when nothing is there.
    bool placeSourceFile(const QString& source, const QString& target);
    // Turns and flips a picture in place as the manuscript asks; false (and
    // why) when it cannot be decoded within the pixel bound.
    bool rotateImage(const QString& path, const ImageProperty& property, QString* why = nullptr);
    void makeTextPageParagraphMultimedia(QDomElement& parent, const ParagraphItem& item, QDomDocument& doc,
                                         const QString& page_file);
    void makeTextPageParagraphMultimediaWeb(QDomElement& parent, const ParagraphItem& item,
                                            QDomDocument& doc, const QString& page_file);

    // ==== footnotes: references with their bodies, the footnote page (pages/epubmakerthread_footnote.cpp) ====
    QString getNextFootnoteNo();
    void makeTextpageParagraphFootNote(QDomElement& parent, const ParagraphItem& item, const QString& page_file,
                                       QDomDocument& doc, const DocumentReader* reader);
    void makeFootnotePage();

    // ==== carried-node rewrite (pages/epubmakerthread_carriednode.cpp) ====
    // Rewrites a node carried from a Markdown document, and all below it, for the page it goes to.
    // Reports name the document as manuscript does (source_path when empty) and each img below
    // node by its line in picture_lines, in document order (none when not known).
    void updateDomNode(const QDomNode& node, const QString& page_file, const QString& source_path,
                       const QString& manuscript = QString(), const QList<int>& picture_lines = QList<int>());
    struct CarriedSource {
        QString file;    // the Markdown file's absolute path
        QString folder;  // and its folder
    };
    // The paths of the source, worked out once while its blocks follow one another.
    static CarriedSource carriedSource(const QString& source_path);
    // The pictures of one rewrite, as they are met, and the nodes it rewrote.
    struct CarriedPictures {
        QString manuscript;
        const QList<int>* lines = nullptr;
        int met = 0;
        qint64 nodes = 0;
    };
    // The node and all below it, each before its children, then what a link
    // made a span may hold. Headings among open_headings (of a block read in
    // parts, still to be continued) are left for rewriteCarriedHeading once
    // all their words are known.
    void rewriteCarried(const QDomNode& root, const QString& page_file, const CarriedSource& source,
                        CarriedPictures& pictures, const QVector<QDomElement>& open_headings = QVector<QDomElement>());
    // One node of the rewrite; gives the first child to see next.
    QDomNode updateCarriedNode(const QDomNode& node, const QString& page_file, const CarriedSource& source,
                               CarriedPictures& pictures,
                               const QVector<QDomElement>& open_headings = QVector<QDomElement>());
    // A carried heading takes the book's heading classes, its id and its
    // contents entry; words is its text, entry what the contents show.
    void rewriteCarriedHeading(QDomElement& element, int level, const QString& page_file,
                               const CarriedSource& source, const QString& words, const QString& entry);
    // A heading as contents entries show it: the text without ruby
    // annotations (rt) and their fallback parentheses (rp); the nodes that
    // stand for text written out ahead (skipped) left out.
    static QString carriedHeadingText(const QDomNode& node, const QVector<QDomNode>& skipped = QVector<QDomNode>());

    // ==== link pass (epub/epubmakerthread_link.cpp) ====
    void updateBookmarkLink();
    // Before packing: every file the pages, the navigation document and the
    // package document refer to is an entry of the book. Each one that is
    // not is an Error naming it and the file that refers to it; false then.
    bool checkBookReferences();

private:
    // Tests reach the settings and the run's tables through this one friend
    // (tests/common/workeraccess.h); nothing else does.
    friend struct EpubMakerThreadAccess;

    // Folds children of parent written out ahead, all but the last or those
    // before stop; the nodes folded may hold the marks of inner folds, whose
    // text goes with them. Gives how many nodes went.
    static qint64 foldBlocks(QDomElement& parent, FoldedBlocks& folded,
                             const QVector<FoldedBlocks>& inner = QVector<FoldedBlocks>(),
                             const QDomNode& stop = QDomNode());
    // The exact bytes writeFile puts on disk: UTF-8 XML with CR LF line ends;
    // the text goes through the line rules every piece_size characters.
    static QByteArray pageBytes(const QDomDocument& doc, const QVector<FoldedBlocks>& folds = QVector<FoldedBlocks>(),
                                int piece_size = 64 * 1024);
    static QString serializePage(const QDomDocument& doc);
    static QString serializePage(const QDomDocument& doc, const FoldedBlocks& folded);
    // writeFile's steps: the page serialised and written (any thread), the
    // error it reports, the page recorded as the run's.
    static bool writePageFile(const QString& path, const QDomDocument& doc,
                              const QVector<FoldedBlocks>& folds = QVector<FoldedBlocks>());
    void reportUnwrittenFile(const QString& path);
    void recordWrittenFile(const QString& path, const DocumentItem& item);
    void addColorClass(const QDomElement& element, const QColor& color, QHash<QRgb, QString>& known,
                       const char* name, const char* property);
    // The four sides of a border in CSS order, turned a quarter on vertical pages.
    void appendBorderLists(const BorderProperty& top, const BorderProperty& left, const BorderProperty& bottom,
                           const BorderProperty& right, QString& styles, QString& widths, QString& colours);
    // The pages of the xhtml folder in reading order: the cover first, then by name.
    QStringList spinePageFiles();
    // Copies a carried image into the book; false (reported) when it cannot be used.
    bool copyCarriedImage(QDomElement& element, const QString& source_folder, const QString& manuscript, int line);
    // The file a carried picture's address names, the address read as a
    // browser reads it, relative to the Markdown file's folder; none for an
    // address elsewhere.
    static QString carriedPicturePath(const QString& address, const QString& source_folder);
    // Where an id the manuscript's HTML gives is found in the book; and
    // every id of node and below, which now lies on page_file.
    void saveWrittenId(const QString& page_file, const QString& source_file, const QString& id);
    void saveWrittenIds(const QDomNode& node, const QString& page_file, const QString& source_file);
    // A picture a manuscript names (Markdown, or a plain-text picture line)
    // must be there: true, with an Error that refuses the book, when no
    // regular file is at path. The Error names the manuscript as its content
    // row does, the line (when known, from 1) and the path as written.
    bool manuscriptPictureMissing(const QString& path, const QString& manuscript, int line, const QString& written);
    // Resolves the links of one parsed page; true when the page changed.
    bool updatePageLinks(QDomDocument& doc, const QString& page_name);
    // The Warning on a link that leads nowhere: its text and its target as
    // the document writes it (none when only an internal id is known).
    void reportInvalidLink(const QDomElement& link, const QString& target, const QString& page_name);
    // Inserts node where a link target or note reference belongs: never inside
    // an open link, whose text it would become part of.
    static void placeOutsideLink(QDomElement& parent, const QDomNode& node);

    // The steps of makeStart (epub/epubmakerthread_run.cpp), in order: the
    // run (makeBook), each of whose steps begins with a progress line; the
    // check of what can be known before anything is converted; one content
    // row after another; the closing stages that make, pack, check and put
    // the book in place (finishBook). What a step repeated is told when it ends.
    struct TocReservation {
        QString page_file;  // reserved at the first Toc row's place
        uint level = 1;
        int row = -1;       // the first Toc row, none yet
    };
    // The run from its first step to its last; false when no book was made.
    bool makeBook(const DocumentListModel* target_list, const QString& output_file);
    // A step of the run begins: its progress line, cut as report lines are.
    void reportProgress(uint step, int row_count, const QString& message);
    // What can be known before anything is converted: every row naming
    // something that is there but is no regular file (a FIFO, a device, a
    // folder), an additional style sheet that is no regular file or is too
    // large, and an output folder that takes no file are reported; false
    // when there is one. Such a file is never opened: reading a FIFO waits
    // for a writer that never comes, a device may never end.
    bool checkBeforeRun(const DocumentListModel* target_list, const QString& output_file);
    void convertRow(const DocumentItem& item, int row, TocReservation& toc);
    bool finishBook(const DocumentListModel* target_list, const QString& output_file, const TocReservation& toc,
                    int row_count);
    // An Error line that sums up problems already reported: it counts as an
    // error only when none was counted since `counted_before`, so that a
    // failure is never counted as zero errors, nor one problem as two.
    void reportSummary(const QString& message, int counted_before = 0);

    // Packing (epub/epubmakerthread_container.cpp), taken by finishBook in
    // this order: the output is none of the files the run reads; the book is
    // packed into a part file beside the output; finishBook checks the part;
    // the part takes the output path. compressEpub packs and puts the book in
    // place without the check.
    QStringList runInputFiles() const;
    bool outputIsRunInput(const QString& output_file);
    // failure, when given, receives the system's reason when no part file could be made.
    static QString reservePartFile(const QString& output_file, QString* failure = nullptr);
    // The book packed into a part file beside the output: its path, or
    // empty when it could not be made (no part is left then, and failure
    // holds the system's reason, when it gave one: a full disk). The caller
    // has made sure the output is none of the run's sources.
    QString packPartFile(const QString& output_file, QString& failure);
    static void removePartFile(const QString& part_path);
    bool packEpub(const QString& archive_path, const QStringList& entries, QString& failure);
    // The part takes the output path while it holds what `held` saw there;
    // else the run fails, what is there stays, and the part goes.
    bool replaceOutputFile(const QString& part_path, const QString& output_file, const OutputPlace& held);

    // An outside checker's run (epub/epubmakerthread_checker.cpp).
    struct CheckerCall {
        QString name;        // as reports name it: "epubcheck", "KindleGen"
        QString path;        // the jar or program the user named
        QString program;
        QStringList arguments;
        bool utf8 = false;   // its output's encoding; else the system's
        QString line_end;    // after each line of the log
        QString start_failure;  // the Error when it cannot be started, "%1" its reason
        // Each line once, in order, as it comes: its level (it may change the line).
        std::function<Document::ReportLevel(QString& line)> read_line;
    };
    // Runs the checker; its lines are shown (reported and logged in log)
    // from the start and the end of its output. True when it ran to its
    // end; else an Error, also in log and message, says it could not be
    // started or outlasted the time bound.
    bool runChecker(CheckerRun& checker, const CheckerCall& call, QString& log, QString& message);

    // The steps of copyAdditionalCssFile (pages/epubmakerthread_style.cpp):
    // the sheet read whole; what of it stays out of the book, each part
    // told with a Warning; what stays, appended to the book's sheet.
    // The sheet this run appends: the project's, or "user.css" beside the program.
    QString additionalCssSourcePath() const;
    // The Error of a sheet past StyleSheetFile's bound.
    static QString additionalCssTooLarge(const QString& source_path);
    // The Error of the project's sheet, switched on, that cannot be read:
    // not there, a link to nothing, or not to be opened.
    static QString additionalCssNotOpened(const QString& source_path);
    bool readAdditionalCss(const QString& source_path, QString& css);
    std::vector<StyleSheetReading::Range> additionalCssLeftOut(const StyleSheetReading& reading, const QString& sheet,
                                                                const QString& folder);
    // The Warning that leaves a reference out; empty when it stays.
    QString additionalCssRefusal(const StyleSheetReading::Reference& reference, const QString& sheet,
                                 const QString& folder);
    void writeAdditionalCss(QFile& target, const QString& css, const StyleSheetReading& reading,
                            const std::vector<StyleSheetReading::Range>& left_out);

    // The steps of makeTextPageFromReader (pages/epubmakerthread_textpage.cpp).
    struct TextPageState;
    void startTextDocument(TextPageState& page);
    void endTextDocument(TextPageState& page);
    void startTextBlock(TextPageState& page);
    void writeTextBlockItem(TextPageState& page, const QList<ParagraphItem>& list, int index);
    void endTextBlock(TextPageState& page, bool empty);
    void writeTextPage(TextPageState& page);
    void settleTextPages(TextPageState& page, int keep);
    void startNextTextPage(TextPageState& page);
    // Where a fold of parent's children stops for the page's references.
    QDomNode foldStop(TextPageState& page, const QDomElement& parent, const FoldedBlocks& folded);
    void breakTextPage(TextPageState& page);
    void writeOwnPageImage(TextPageState& page, const QList<ParagraphItem>& list, int index);
    // A picture on a page of its own, the page so far written first when
    // write_first; the text goes on on a new page. Gives the picture's page,
    // which holds the link targets named by anchors.
    QString writeOwnPage(TextPageState& page, const QString& path, const QString& description, bool write_first,
                         const QStringList& anchors = QStringList(), const QString& named = QString());
    // A node a Markdown document carries, rewritten onto the page; under
    // fix or scroll, a picture that stands in a paragraph itself goes on a
    // page of its own and the paragraph's words around it stay apart.
    void writeCarriedNode(TextPageState& page, const ParagraphItem& entry);
    // A later part of a block read in parts: at each level the element it
    // continues takes what the part holds after the next level's.
    void mergeCarriedPart(TextPageState& page, const QDomElement& part, int level, int levels,
                          const CarriedSource& source, CarriedPictures& pictures,
                          const QVector<QDomElement>& open_headings);
    // The children of a paragraph cut at its pictures, part by part.
    void cutCarriedParagraph(TextPageState& page, const QVector<QDomNode>& children,
                             const QVector<QPair<QDomElement, QString>>& pictures);
    // After each part: the page's elements left open for the next, those
    // that ended finished (a heading takes its contents entry), and what is
    // finished inside the open ones written out ahead.
    void settleCarriedParts(TextPageState& page, const QDomElement& top, int levels,
                            const QVector<QDomElement>& open_headings = QVector<QDomElement>());
    void closeCarriedLevel(TextPageState& page);
    // Every fold of the page being built, the open block's inner ones too.
    static QVector<FoldedBlocks> pageFolds(const TextPageState& page);
    // pages/epubmakerthread_references.cpp: the references to ids a
    // Markdown page's carried nodes make (aria-labelledby, a label's for...),
    // resolved against the ids the page holds, of its folded nodes and of
    // its tree (the page's main division).
    struct PageIds {
        QHash<QString, quint8> folded;  // the ids of the page's folded nodes, with what holds each
        QString page_file;
        QString chapter;                // the manuscript, as its reports name it
        QSet<QString> told;             // the attributes told for the document
    };
    // Before the children of parent are folded: the first that makes a
    // reference to an id the page does not hold yet, before which the fold
    // stops (null for none; one that has waited too long is resolved as the
    // page stands); the ids of those that fold are the page's.
    QDomNode foldingReferences(PageIds& ids, const QDomElement& tree, const QDomElement& parent,
                               const FoldedBlocks& folded);
    // Once the page is complete: every reference it makes resolved.
    void settlePageReferences(PageIds& ids, const QDomElement& tree);
    // The references element makes, resolved against known: false when one
    // names an id not there and final is not set (it waits).
    bool resolveReferences(PageIds& ids, QDomElement element, const QHash<QString, quint8>& known, bool final);
    // Whether element makes such a reference.
    static bool makesIdReference(const QDomElement& element);
    static QVector<QDomNode> foldMarks(const TextPageState& page);
    void applyBlockProperty(TextPageState& page, const ParagraphItem& entry);

    // Steps of writeParagraphItem (pages/epubmakerthread_textitem.cpp and _media.cpp).
    void markPrintedPage(BlockWriting& block, const ParagraphItem& entry);
    void writeDrawing(BlockWriting& block, const ParagraphItem& entry);
    // A picture as the document names it, for reports: a Word package's
    // picture by its name in the package, never by the run's folder; a
    // plain-text manuscript's as the author wrote it, where (manuscript).
    QString pictureName(const QString& path);
    QString pictureName(const ParagraphItem& item, const QString& manuscript);
    // A drawing as reports name it: by the picture it shows, or its place
    // among the document's drawings.
    QString drawingName(const ParagraphItem& drawing, int number);
    // Whether a file lies in the run's working folder, which readers and
    // painters fill anew for each document.
    bool insideWorkFolder(const QString& path);
    // The key placePicture keeps a picture's entry under: its file and turn.
    QString placedPictureKey(const QString& source, const ImageProperty& turn) const;


    // A line through the digest, uncounted: shown unless the digest only counts it.
    void reportUncounted(Document::ReportLevel level, const QString& message, const QString& kind = QString());
    // The last run's results, kept until the next run starts.
    int making_error_count = 0;
    ReportDigest report_digest;  // the lines of the step under way
    QString making_error_message;
    bool book_written = false;
    QList<int> failed_rows;

    // What the job hands over before a run.
    QString epub_checker_path;
    QString kindle_gen_path;
    QString seven_zip_path;
    BookInfo book_info;
    MakeSetting make_setting;
    ReadingTextFormat text_format;
    ReadingMarkdownFormat markdown_format;

    MathMLMaker mathml_maker;

    // What the current run builds up; the next run starts from a fresh one.
    RunState run;
};

#endif
