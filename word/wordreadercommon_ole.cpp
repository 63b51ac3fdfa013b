// Embedded package objects: the file carried in an OLE compound file.
#include "wordreadercommon.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "document/supportfiletype.h"
#include "ole10nativeextractor.h"
#include "olecompoundfile.h"
#include "sevenzipextractor.h"
#include "wordxml.h"

namespace {

// What an embedded object is, by the program name Word keeps with it, as its
// user knows it; the name itself follows.
QString objectKind(const QString& prog_id)
{
    struct Kind {
        const char* prefix;
        const char* text;
    };
    static const Kind kinds[] = {
        {"Equation.DSMT", QT_TRANSLATE_NOOP("WordReaderCommon", "MathType formula")},
        {"Equation.", QT_TRANSLATE_NOOP("WordReaderCommon", "Equation Editor formula")},
        {"Excel.Chart", QT_TRANSLATE_NOOP("WordReaderCommon", "Excel chart")},
        // The chart program of Office 97 to 2003 ("MSGraph.Chart.8").
        {"MSGraph", QT_TRANSLATE_NOOP("WordReaderCommon", "Microsoft Graph chart")},
        {"Excel.", QT_TRANSLATE_NOOP("WordReaderCommon", "Excel worksheet")},
        {"PowerPoint.Slide", QT_TRANSLATE_NOOP("WordReaderCommon", "PowerPoint slide")},
        {"PowerPoint.", QT_TRANSLATE_NOOP("WordReaderCommon", "PowerPoint presentation")},
        {"Visio.", QT_TRANSLATE_NOOP("WordReaderCommon", "Visio drawing")},
        {"Paint.", QT_TRANSLATE_NOOP("WordReaderCommon", "Paint picture")},
        {"PBrush", QT_TRANSLATE_NOOP("WordReaderCommon", "Paint picture")},
        {"Word.", QT_TRANSLATE_NOOP("WordReaderCommon", "Word document")},
        {"AcroExch.", QT_TRANSLATE_NOOP("WordReaderCommon", "PDF document")},
        {"Package", QT_TRANSLATE_NOOP("WordReaderCommon", "packaged file")},
    };
    const char* text = QT_TRANSLATE_NOOP("WordReaderCommon", "object");
    for (const Kind& kind : kinds) {
        if (prog_id.startsWith(QLatin1String(kind.prefix), Qt::CaseInsensitive)) {
            text = kind.text;
            break;
        }
    }
    const QString shown = QCoreApplication::translate("WordReaderCommon", text);
    return prog_id.isEmpty() ? shown : QStringLiteral("%1 (%2)").arg(shown, prog_id);
}

// The Warning for an embedded object of kind at where that is left out,
// with why the picture Word shows for it is left out too (empty: it has none).
QString objectLeftOutMessage(const QString& kind, const QString& where, const QString& picture_reason)
{
    if (!picture_reason.isEmpty())
        return QCoreApplication::translate("WordReaderCommon",
                                           "The embedded %1 in %2 is left out of the book: embedded objects are "
                                           "not carried, nor is the picture Word shows for it (%3).")
                .arg(kind, where, picture_reason);
    return QCoreApplication::translate("WordReaderCommon",
                                       "The embedded %1 in %2 is left out of the book: embedded objects "
                                       "are not carried.")
            .arg(kind, where);
}

}

WordReaderCommon::ObjectResult WordReaderCommon::parseParagraphOleObject(const QDomElement& object,
                                                                         QList<ParagraphItem>& list)
{
    const QString path = getDocumentRelsTargetPath(WordXml::attribute(object, QStringLiteral("id")));
    if (path.isEmpty())
        return ObjectResult::NotCarried;

    const QFileInfo part(path);
    const QString folder = QStringLiteral("%1/%2_e").arg(part.absolutePath(), part.fileName().section(QLatin1Char('.'), 0, 0));
    const QString part_name = QDir(package_root).relativeFilePath(path);
    // Only a packaged file is meant to reach the book; of other objects
    // (documents, sheets, equations) the caller tells.
    const bool carries_file =
            WordXml::attribute(object, QStringLiteral("ProgID")).compare(QLatin1String("Package"), Qt::CaseInsensitive) == 0;
    auto warn = [&]() {
        if (!carries_file)
            return ObjectResult::NotCarried;
        report(Document::ReportLevel::Warning,
               QCoreApplication::translate("WordReaderCommon", "The embedded object %1 could not be read.").arg(part_name));
        return ObjectResult::Told;
    };

    // Only a package stream at the root can give a file; an equation, a
    // sheet or a document holds none, and 7-Zip costs a process per object.
    const OleCompoundFile compound(path);
    if (!compound.isCompoundFile())
        return warn();
    const QStringList root_streams = compound.rootStreams();
    if (compound.isRead()
            && std::none_of(root_streams.cbegin(), root_streams.cend(), &Ole10NativeExtractor::isPackageStream))
        return ObjectResult::NotCarried;

    // Without the program the object cannot be opened; say which is missing.
    if (seven_zip_path.isEmpty() || !QFileInfo(seven_zip_path).isFile()) {
        if (!carries_file)
            return ObjectResult::NotCarried;
        report(Document::ReportLevel::Warning,
               seven_zip_path.isEmpty()
                       ? QCoreApplication::translate("WordReaderCommon",
                                                     "The embedded object %1 is left out: no 7-Zip program was found; set its path.")
                                 .arg(part_name)
                       : QCoreApplication::translate("WordReaderCommon",
                                                     "The embedded object %1 is left out: the 7-Zip program %2 is not there.")
                                 .arg(part_name, seven_zip_path));
        return ObjectResult::Told;
    }

    SevenZipExtractor extractor;
    extractor.setToolPath(seven_zip_path);
    if (!extractor.Extract(path, folder))
        return warn();

    // Regular files only: what 7-Zip wrote is outside input as well.
    const QFileInfoList streams = QDir(folder).entryInfoList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    Ole10NativeExtractor native;
    ObjectResult result = ObjectResult::NotCarried;
    for (const QFileInfo& stream : streams) {
        if (stream.isSymLink() || !stream.isFile() || !Ole10NativeExtractor::isPackageStream(stream.fileName()))
            continue;
        QString output;
        if (!native.Extract(stream.absoluteFilePath(), output))
            continue;
        if (output.isEmpty() || !native.isComplete()) {
            if (warn() == ObjectResult::Told && result == ObjectResult::NotCarried)
                result = ObjectResult::Told;
            continue;
        }
        if (SupportFileType::isSupportAudioFile(output) || SupportFileType::isSupportVideoFile(output)) {
            ParagraphItem item;
            item.type = Document::ParagraphItemType::Multimedia;
            item.media_path = output;
            list.append(item);
            result = ObjectResult::Carried;
        }
    }
    return result;
}

void WordReaderCommon::parseObjectPreview(const QDomElement& object, const QDomElement& ole,
                                          QList<ParagraphItem>& list, bool told)
{
    const QString kind = objectKind(WordXml::attribute(ole, QStringLiteral("ProgID")));
    // A preview left out is told with the object it shows, once.
    if (!told)
        figure_reader.holdPictureWarnings();
    // The picture Word keeps to show the object: DrawingML, else VML.
    const int before = list.size();
    const QDomElement drawing = WordXml::firstChild(object, QStringLiteral("drawing"));
    if (!drawing.isNull())
        parseRunDrawing(drawing, list);
    else
        parseParagraphImage(object, list, kind);
    if (told)
        return;
    const QStringList refused = figure_reader.releasePictureWarnings();
    const bool shown = std::any_of(list.cbegin() + before, list.cend(), [](const ParagraphItem& item) {
        return item.type == Document::ParagraphItemType::Image;
    });
    if (shown)
        report(Document::ReportLevel::Warning,
               QCoreApplication::translate("WordReaderCommon",
                                           "The embedded %1 in %2 is not carried: the book shows the picture "
                                           "Word shows for it.")
                       .arg(kind, place()));
    else
        report(Document::ReportLevel::Warning,
               objectLeftOutMessage(kind, place(), refused.isEmpty() ? QString() : refused.first()));
}

void WordReaderCommon::reportBoxObject(const QDomElement& object)
{
    // Nothing of it is opened: a box carries its words only.
    const QDomElement ole = WordXml::firstChild(object, QStringLiteral("OLEObject"));
    const QString id = WordXml::attribute(ole, QStringLiteral("id"));
    if (!ole.isNull()
            && (WordXml::attribute(ole, QStringLiteral("Type")) == QLatin1String("Link")
                || document_rels.getRelationshipInfo(id).external)) {
        reportLeftOut(WordLeftOut::Kind::LinkedObject, targetName(id));
        return;
    }
    // The picture Word shows for it: DrawingML, else VML.
    const QList<QDomElement> shapes = WordFigureReader::vmlShapes(object);
    const bool picture = !WordXml::firstChild(object, QStringLiteral("drawing")).isNull()
            || std::any_of(shapes.cbegin(), shapes.cend(), [](const QDomElement& shape) {
                   return !WordXml::firstChild(shape, QStringLiteral("imagedata")).isNull();
               });
    report(Document::ReportLevel::Warning,
           objectLeftOutMessage(objectKind(WordXml::attribute(ole, QStringLiteral("ProgID"))), boxPlace(),
                                picture ? QCoreApplication::translate("WordReaderCommon",
                                                                      "pictures in a text box are not carried")
                                        : QString()));
}
