// What a document names but the book never reads: imported content,
// subdocuments, the files of INCLUDEPICTURE and INCLUDETEXT fields and
// linked objects. Nothing of them is opened; each kind is told once. Charts,
// diagrams and pictures in text boxes, which are not drawn, are told one by
// one, with their place, and so are the formulas, notes and embedded objects
// of text boxes, which a box does not carry.
#include "wordreadercommon.h"

#include <QCoreApplication>
#include <QDir>

#include "document/documentreader.h"
#include "wordnotereader.h"
#include "wordxml.h"

namespace {

// Enough of the words to know a graphic or a note by.
QString shortened(const QString& text)
{
    // Keeps at most 80 characters: a 100-character title becomes its first 79 characters and an
    // ellipsis, so a long title never floods a warning.
    return text.size() > 80 ? text.left(79) + QChar(0x2026) : text;
}

// The words of items, those of table cells too, a blank between cells.
void collectWords(const QList<ParagraphItem>& items, QString& words)
{
    // Walks the items depth first. An item's own text comes before that of its children, and a
    // blank follows each item's children so that the words of neighbouring cells do not run
    // together.
    for (const ParagraphItem& item : items) {
        if (item.type == Document::ParagraphItemType::Text)
            words += item.text;
        if (!item.children.isEmpty()) {
            collectWords(item.children, words);
            words += QLatin1Char(' ');
        }
    }
}

}

void WordReaderCommon::reportLeftOut(WordLeftOut::Kind kind, const QString& name)
{
    // An empty message means there is nothing to tell, and then nothing is reported.
    const QString message = left_out->report(kind, name);
    if (!message.isEmpty())
        report(Document::ReportLevel::Warning, message);
}

QString WordReaderCommon::targetName(const QString& id) const
{
    // Prefers the part's path relative to the package root, e.g. root "/tmp/x" and path
    // "/tmp/x/word/sub.docx" give "word/sub.docx". Without a resolved path or a root, the target
    // is named as the relationship states it.
    const RelationshipInfo info = document_rels.getRelationshipInfo(id);
    if (!info.path.isEmpty() && !package_root.isEmpty())
        return QDir(package_root).relativeFilePath(info.path);
    return info.target;
}

void WordReaderCommon::parseAltChunk(const QDomElement& altChunk)
{
    reportLeftOut(WordLeftOut::Kind::ImportedContent, targetName(WordXml::attribute(altChunk, QStringLiteral("id"))));
}

void WordReaderCommon::parseSubDocument(const QDomElement& subDoc)
{
    reportLeftOut(WordLeftOut::Kind::SubDocument, targetName(WordXml::attribute(subDoc, QStringLiteral("id"))));
}

void WordReaderCommon::reportIncludedFile(FieldItem& field)
{
    if (field.include.isEmpty())
        return;
    // The file name is the second part of the instruction, without its quotes: INCLUDEPICTURE
    // "a.png" \d names a.png. An instruction with no second part gives an empty name.
    const QStringList parts = splitInstruction(field.instruction);
    const QString name = parts.size() >= 2 ? trimmedChar(parts.at(1), QLatin1Char('"')) : QString();
    reportLeftOut(field.include == QLatin1String("INCLUDEPICTURE") ? WordLeftOut::Kind::IncludedPicture
                                                                   : WordLeftOut::Kind::IncludedText,
                  name);
    // The field is reported at both its separate and its end character. Clearing include here
    // makes the second call return at once, so each field is told at most once.
    field.include.clear();
}

QString WordReaderCommon::place() const
{
    // Inside a note, a paragraph number would count only the note's paragraphs, so the note's kind
    // is named instead.
    if (note_kind == QLatin1String("footnote"))
        return QCoreApplication::translate("WordReaderCommon", "a footnote");
    if (note_kind == QLatin1String("endnote"))
        return QCoreApplication::translate("WordReaderCommon", "an endnote");
    return QCoreApplication::translate("WordReaderCommon", "paragraph %1").arg(paragraph_count);
}

QString WordReaderCommon::blockPlace() const
{
    // A block sits between paragraphs, so it is placed after the last one counted. A count of 0
    // means no paragraph has been read yet.
    if (!note_kind.isEmpty())
        return QCoreApplication::translate("WordReaderCommon", "in %1").arg(place());
    if (paragraph_count == 0)
        return QCoreApplication::translate("WordReaderCommon", "at the start of the document");
    return QCoreApplication::translate("WordReaderCommon", "after paragraph %1").arg(paragraph_count);
}

void WordReaderCommon::reportUnreadBlock(const QDomElement& block)
{
    const QString message = WordXml::unreadElementMessage(block, blockPlace());
    if (!message.isEmpty())
        report(Document::ReportLevel::Warning, message);
}

void WordReaderCommon::reportUnreadAlternate(const QDomElement& alternate)
{
    const QString message = WordXml::unreadAlternateMessage(
            alternate, QCoreApplication::translate("WordReaderCommon", "in %1").arg(place()));
    if (!message.isEmpty())
        report(Document::ReportLevel::Warning, message);
}

void WordReaderCommon::reportLeftOutGraphics(QList<ParagraphItem>& list)
{
    // Each graphic is reported here with the place current at this call, so the caller must call
    // it before the paragraph count moves on.
    const QList<WordFigureReader::LeftOutGraphic> graphics = figure_reader.takeLeftOutGraphics();
    using Kind = WordFigureReader::LeftOutGraphic::Kind;
    for (const WordFigureReader::LeftOutGraphic& graphic : graphics) {
        // The kinds found in text boxes are told by their own messages or helpers and skip the
        // rest of the loop. Only charts and diagrams fall through to the shared message below,
        // which also adds their description to the list.
        switch (graphic.kind) {
        case Kind::BoxPicture:
            report(Document::ReportLevel::Warning,
                   QCoreApplication::translate("WordReaderCommon", "The picture \"%1\" in %2 is left out of the book: "
                                                                   "pictures in a text box are not carried.")
                           .arg(graphic.name, place()));
            continue;
        case Kind::BoxFormula:
            report(Document::ReportLevel::Warning,
                   QCoreApplication::translate("WordReaderCommon", "The formula in %1 is left out of the book: "
                                                                   "formulas in a text box are not carried.")
                           .arg(boxPlace()));
            continue;
        case Kind::BoxNote:
            reportBoxNote(graphic.element);
            continue;
        case Kind::BoxObject:
            reportBoxObject(graphic.element);
            continue;
        case Kind::BoxSubDocument:
            // A subdocument inside a box is reported the same way as one in the body, once per
            // kind.
            parseSubDocument(graphic.element);
            continue;
        case Kind::Chart:
        case Kind::Diagram:
            break;
        }
        const bool chart = graphic.kind == Kind::Chart;
        QString message = chart ? QCoreApplication::translate("WordReaderCommon",
                                                              "The chart \"%1\" in %2 is left out of the book: "
                                                              "charts are not carried.")
                                : QCoreApplication::translate("WordReaderCommon",
                                                              "The SmartArt diagram \"%1\" in %2 is left out of the book: "
                                                              "SmartArt is not carried.");
        message = message.arg(graphic.name, place());
        const QString text = shortened(graphic.text);
        // A graphic with no words gets the bare message, with no empty quotes.
        if (!text.isEmpty())
            message += QLatin1Char(' ')
                    + (chart ? QCoreApplication::translate("WordReaderCommon", "Its title: \"%1\".")
                             : QCoreApplication::translate("WordReaderCommon", "Its text: \"%1\".")).arg(text);
        report(Document::ReportLevel::Warning, message);
        // The description stands in for the chart or diagram in the book, so the reader still
        // finds something where the graphic was.
        appendDescription(graphic.description, list);
    }
}

QString WordReaderCommon::boxPlace() const
{
    return QCoreApplication::translate("WordReaderCommon", "a text box in %1").arg(place());
}

void WordReaderCommon::reportBoxNote(const QDomElement& reference)
{
    // Which reader to ask depends only on the element's name: anything that is not a footnote
    // reference is looked up as an endnote.
    const bool footnote = WordXml::is(reference, "footnoteReference");
    QString words;
    // Only the main document has note readers (a reference in a note shows
    // nothing in the body either).
    if (endnote_reader && footnote_reader) {
        const QString id = WordXml::attribute(reference, QStringLiteral("id"));
        const WordNoteItem note = footnote ? footnote_reader->getNoteItem(id) : endnote_reader->getNoteItem(id);
        // A reference to no note loses nothing: the body shows none either.
        if (note.blocks.isEmpty())
            return;
        for (const QList<ParagraphItem>& block : note.blocks) {
            // A blank after each block keeps the last word of one paragraph apart from the first
            // word of the next; simplified() below collapses the doubled blanks.
            collectWords(block, words);
            words += QLatin1Char(' ');
        }
    }
    // The note goes into the book only where a reference to it is read.
    QString message = footnote ? QCoreApplication::translate("WordReaderCommon",
                                                             "The footnote referred to in %1 is left out of the book "
                                                             "with its reference: notes in a text box are not carried.")
                               : QCoreApplication::translate("WordReaderCommon",
                                                             "The endnote referred to in %1 is left out of the book "
                                                             "with its reference: notes in a text box are not carried.");
    message = message.arg(boxPlace());
    // Collapses the blanks collectWords leaves between cells and blocks before cutting the text to
    // 80 characters.
    const QString text = shortened(words.simplified());
    if (!text.isEmpty())
        message += QLatin1Char(' ') + QCoreApplication::translate("WordReaderCommon", "Its text: \"%1\".").arg(text);
    report(Document::ReportLevel::Warning, message);
}
