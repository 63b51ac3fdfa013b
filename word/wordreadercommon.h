#ifndef WORDREADERCOMMON_H
#define WORDREADERCOMMON_H

#include <QDomElement>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

#include "document/paragraphitem.h"
#include "fielditem.h"
#include "figure/wordfigurereader.h"
#include "figure/wordmathreader.h"
#include "figure/wordthemereader.h"
#include "sectionproperty.h"
#include "wordcontenttypereader.h"
#include "wordleftout.h"
#include "wordnoteitem.h"
#include "wordrelationshipsreader.h"
#include "wordsettingsreader.h"
#include "wordstylereader.h"

class DocumentReader;
class WordNoteReader;

// Footnote (true) or endnote (false).
using WordNoteType = bool;

// The reading state of one Word package and the readers of its body:
// paragraphs, runs, fields, tables, sections, notes and embedded objects.
// The Word reader holds one; each note reader holds another of its own.
class WordReaderCommon
{
public:
    explicit WordReaderCommon(DocumentReader* owner);
    ~WordReaderCommon();
    WordReaderCommon(const WordReaderCommon&) = delete;
    WordReaderCommon& operator=(const WordReaderCommon&) = delete;

    // Opens the unpacked package: content types, relationships, settings,
    // styles, notes. Returns the path of the main part; empty when none.
    QString setContent(const QString& package_folder);
    // Reads the relationships of another part (a notes part) in place of the
    // main part's; its targets resolve against folder.
    void reloadRelationships(const QString& rels_path, const QString& folder);
    // Tells of the refused targets of the part's pictures' relationships
    // that no picture told of, once the part is read.
    void reportRefusedPictureTargets();
    void setSevenZipPath(const QString& path);
    int maxTocOutlineLevel() const;
    void clear();

    // Paragraphs.
    void parseParagraph(const QDomElement& paragraph, QList<ParagraphItem>& list);
    void parseParagraphProperty(const QDomElement& pPr, QList<ParagraphItem>& list);
    void parseBookmarkStart(const QDomElement& element, QList<ParagraphItem>& list);
    void parseBookmarkEnd(const QDomElement& element, QList<ParagraphItem>& list);
    void parseStructureDocument(const QDomElement& sdt, QList<ParagraphItem>& list);
    void parseParagraphMathPara(const QDomElement& oMathPara, QList<ParagraphItem>& list);
    // Tells, with its paragraph, of an element in a paragraph or a run that
    // no reader takes; what shows nothing stays silent.
    void reportCurrentTag(const QDomElement& element);
    QString getLinkdId(const QString& name);

    // Sections.
    void parseSectionProperty(const QDomElement& sectPr, SectionProperty& section);
    void updateCurrentSectionInformation(const QDomElement& element);

    // Runs.
    void parseParagraphRunContent(const QDomElement& run, QList<ParagraphItem>& list);
    void parseParagraphRuby(const QDomElement& ruby, QList<ParagraphItem>& list, ParagraphProperty& property);
    // name: what a warning calls a picture that has no title of its own.
    void parseParagraphImage(const QDomElement& pict, QList<ParagraphItem>& list, const QString& name = QString());
    void parseParagraphObject(const QDomElement& object, QList<ParagraphItem>& list);
    void calcCanvasRatio(ParagraphItem& item);
    // Warns of each symbol font code a paragraph keeps, once for its font:
    // it stays private-use, a blank to readers.
    void reportUnknownSymbols(const QList<WordRunText::UnreadSymbol>& symbols) const;
    QString getDocumentRelsTargetPath(const QString& id);
    static QString trimmedChar(const QString& text, const QChar& c);

    // Fields and links.
    void parseParagraphFieldCharactor(const QDomElement& fldChar, QList<ParagraphItem>& list,
                                      const ParagraphProperty& property);
    void parseParagraphFieldCode(const QDomElement& instrText, QList<ParagraphItem>& list);
    void closeParagraphFieldCharactor(const FieldItem& field, QList<ParagraphItem>& list,
                                      const ParagraphProperty& property);
    void parseParagraphHyperlink(const QDomElement& hyperlink, QList<ParagraphItem>& list);
    // A field instruction cut into its parts: at blanks, but a quoted part
    // stays whole (its quotes kept, and the \" and \\ inside it as written).
    static QStringList splitInstruction(const QString& instruction);
    // Drops every link that starts inside another link (its text stays).
    static void removeNestedLinks(QList<ParagraphItem>& list);
    // Warns of link fields still open: the document has ended.
    void reportOpenFields() const;
    // A HYPERLINK field that names no address (nor a place in the
    // document) is told and becomes a field of plain words; true when it did.
    bool dropLinkWithoutAddress(FieldItem& field) const;

    // Notes.
    void parseParagraphNote(const QDomElement& reference, QList<ParagraphItem>& list, WordNoteType type);
    WordNoteItem getNoteItem(const QString& key) const;

    // Tables.
    void parseTable(const QDomElement& tbl, QList<ParagraphItem>& list);
    void parseTableRow(const QDomElement& tr, QList<ParagraphItem>& list, int row, int& column_count,
                       const ParagraphProperty& table_property, const TableExtProperty& regions);
    void parseTableColumn(const QDomElement& tc, QList<ParagraphItem>& list, int row, int& column,
                          const ParagraphProperty& row_property, const TableExtProperty& regions);
    void tableVMergeCheckAndCommit(QList<ParagraphItem>& list, int row, int column);

    // Embedded objects. A packaged sound or film becomes a medium; what
    // became of the object tells whether anything more is to be said of it.
    enum class ObjectResult { Carried, Told, NotCarried };
    ObjectResult parseParagraphOleObject(const QDomElement& object, QList<ParagraphItem>& list);

    // What the document names but the book never reads: imported content
    // (a block), a subdocument (in a paragraph), a field's included file.
    void parseAltChunk(const QDomElement& altChunk);
    void parseSubDocument(const QDomElement& subDoc);
    void reportIncludedFile(FieldItem& field);
    // A simple field's instruction: its result is read as the paragraph's runs.
    void parseSimpleField(const QDomElement& fldSimple);
    void reportLeftOut(WordLeftOut::Kind kind, const QString& name);
    // Where the paragraph being read stands, for reports: "paragraph 12",
    // or a footnote or an endnote.
    QString place() const;
    // Where a block outside any paragraph stands: "after paragraph 12", "at
    // the start of the document", "in a footnote".
    QString blockPlace() const;
    // Tells of an element a walk over blocks met that no reader takes.
    void reportUnreadBlock(const QDomElement& block);

    QString part_folder;          // "/word/": the main part's folder as a part-name prefix
    QString document_folder;      // the folder of the Word file; media named by a drawing lie there
    QString seven_zip_path;
    // The notes part a note reader reads ("footnote", "endnote"); empty for the body.
    QString note_kind;
    QDomElement cursor;           // the block the next read starts at; null at the end
    SectionProperty current_section;
    WordStyleReader style_reader;
    WordFigureReader figure_reader;
    WordRelationshipsReader document_rels;
    WordContentTypeReader content_type_reader;
    WordNoteReader* endnote_reader = nullptr;   // not owned
    WordNoteReader* footnote_reader = nullptr;  // not owned
    WordSettingsReader settings_reader;
    WordThemeReader theme_reader;
    DocumentReader* owner;        // reports go out through it; not owned
    WordMathReader math_reader;
    QHash<int, int> vmerge_counts;
    int toc_outline_level = 999;
    QHash<QString, QString> link_ids;
    QVector<FieldItem> field_stack;
    int paragraph_count = 0;          // paragraphs read so far
    QSet<QString> bookmark_names;     // names a bookmark already started
    QList<ParagraphItem> drop_cap;    // a drop cap waiting for its paragraph
    // What was left out and told; the note readers share the main reader's.
    std::shared_ptr<WordLeftOut> left_out = std::make_shared<WordLeftOut>();

private:
    void parseParagraphChild(const QDomElement& child, QList<ParagraphItem>& list);
    void readParagraphChild(const QDomElement& child, QList<ParagraphItem>& list);
    void parseParagraphContainer(const QDomElement& container, QList<ParagraphItem>& list);
    void finishParagraph(QList<ParagraphItem>& list, bool has_property);
    static bool isDropCap(const QDomElement& paragraph);
    void appendDrawingItem(const QList<ParagraphItem>& drawing, QList<ParagraphItem>& list);
    // The words of a picture left out of the book, set apart as text in its
    // place (LeftOutPicture).
    static void appendDescription(const QString& description, QList<ParagraphItem>& list);
    void parseRunChild(const QDomElement& child, QList<ParagraphItem>& list, ParagraphProperty& property);
    void readRunChild(const QDomElement& child, QList<ParagraphItem>& list, ParagraphProperty& property);
    // After a text box's words: what the items from before on show first
    // stands apart from its last line, by a line break.
    void separateFromTextBox(QList<ParagraphItem>& list, int before);
    void parseRunDrawing(const QDomElement& drawing, QList<ParagraphItem>& list);
    // The drawings the text boxes just read hold, read after them as they
    // would be anywhere else.
    void readBoxDrawings(QList<ParagraphItem>& list);
    void parseAlternateContent(const QDomElement& element, QList<ParagraphItem>& list, ParagraphProperty& property);
    // Tells of alternate content in a paragraph none of whose branches is read.
    void reportUnreadAlternate(const QDomElement& alternate);
    // Tells of the charts, diagrams and what text boxes hold that the figure
    // reader left out (pictures, formulas, notes, objects, subdocuments); the
    // description of a graphic that stood alone stays as text in its place.
    void reportLeftOutGraphics(QList<ParagraphItem>& list);
    // "a text box in paragraph 3": where what a box holds stands.
    QString boxPlace() const;
    // A note whose reference stands in a text box: the box does not carry
    // the reference, and the note comes into the book only by one. Told with
    // its first words; a reference to no note is silent, as in the body.
    void reportBoxNote(const QDomElement& reference);
    // An embedded object in a text box, told as in the body, with the
    // picture Word shows for it left out too; a linked one as linked.
    void reportBoxObject(const QDomElement& object);
    // An embedded object that is not carried: the picture Word shows for it
    // in its place, when the book can carry that, and a Warning naming its kind.
    void parseObjectPreview(const QDomElement& object, const QDomElement& ole, QList<ParagraphItem>& list, bool told);
    ParagraphItem fieldLinkStart(const QString& instruction);
    void report(Document::ReportLevel level, const QString& message) const;
    // Tells of the refused targets of reader's relationships of pictures, or of all others.
    void reportRefusedTargets(WordRelationshipsReader& reader, bool pictures) const;
    // A part of the package that is not read for a reason the user can mend.
    void reportPartProblem(const QString& path) const;
    // How a relationship's target is named in a report: a part of the
    // package by its name inside it, anything else as written.
    QString targetName(const QString& id) const;

    int box_words_end = -1;       // where the words of a VML text box in the paragraph ended, until more follow
    QString package_root;         // absolute folder of the unpacked package
    bool reports_package = false; // only the main reader reports package problems
};

#endif // WORDREADERCOMMON_H
