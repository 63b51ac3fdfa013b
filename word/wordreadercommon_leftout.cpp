// What a document names but the book never reads: imported content,
// subdocuments, the files of INCLUDEPICTURE and INCLUDETEXT fields and
// linked objects. Nothing of them is opened; each kind is told once.
#include "wordreadercommon.h"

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
