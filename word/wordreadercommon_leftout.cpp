// What a document names but the book never reads: imported content,
// subdocuments, the files of INCLUDEPICTURE and INCLUDETEXT fields and
// linked objects. Nothing of them is opened; each kind is told once. Charts,
// diagrams and pictures in text boxes, which are not drawn, are told one by
// one, with their place.
#include "wordreadercommon.h"

#include <QCoreApplication>
#include <QDir>

#include "document/documentreader.h"
#include "wordxml.h"

void WordReaderCommon::reportLeftOut(WordLeftOut::Kind kind, const QString& name)
{
    const QString message = left_out->report(kind, name);
    if (!message.isEmpty())
        report(Document::ReportLevel::Warning, message);
}

QString WordReaderCommon::targetName(const QString& id) const
{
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
    const QStringList parts = splitInstruction(field.instruction);
    const QString name = parts.size() >= 2 ? trimmedChar(parts.at(1), QLatin1Char('"')) : QString();
    reportLeftOut(field.include == QLatin1String("INCLUDEPICTURE") ? WordLeftOut::Kind::IncludedPicture
                                                                   : WordLeftOut::Kind::IncludedText,
                  name);
    field.include.clear();
}

QString WordReaderCommon::place() const
{
    if (note_kind == QLatin1String("footnote"))
        return QCoreApplication::translate("WordReaderCommon", "a footnote");
    if (note_kind == QLatin1String("endnote"))
        return QCoreApplication::translate("WordReaderCommon", "an endnote");
    return QCoreApplication::translate("WordReaderCommon", "paragraph %1").arg(paragraph_count);
}

QString WordReaderCommon::blockPlace() const
{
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
    const QList<WordFigureReader::LeftOutGraphic> graphics = figure_reader.takeLeftOutGraphics();
    for (const WordFigureReader::LeftOutGraphic& graphic : graphics) {
        if (graphic.kind == WordFigureReader::LeftOutGraphic::Kind::BoxPicture) {
            report(Document::ReportLevel::Warning,
                   QCoreApplication::translate("WordReaderCommon", "The picture \"%1\" in %2 is left out of the book: "
                                                                   "pictures in a text box are not carried.")
                           .arg(graphic.name, place()));
            continue;
        }
        const bool chart = graphic.kind == WordFigureReader::LeftOutGraphic::Kind::Chart;
        QString message = chart ? QCoreApplication::translate("WordReaderCommon",
                                                              "The chart \"%1\" in %2 is left out of the book: "
                                                              "charts are not carried.")
                                : QCoreApplication::translate("WordReaderCommon",
                                                              "The SmartArt diagram \"%1\" in %2 is left out of the book: "
                                                              "SmartArt is not carried.");
        message = message.arg(graphic.name, place());
        // Enough of the words to know the graphic by.
        QString text = graphic.text;
        if (text.size() > 80)
            text = text.left(79) + QChar(0x2026);
        if (!text.isEmpty())
            message += QLatin1Char(' ')
                    + (chart ? QCoreApplication::translate("WordReaderCommon", "Its title: \"%1\".")
                             : QCoreApplication::translate("WordReaderCommon", "Its text: \"%1\".")).arg(text);
        report(Document::ReportLevel::Warning, message);
        appendDescription(graphic.description, list);
    }
}
