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

void WordReaderCommon::parseParagraphOleObject(const QDomElement& object, QList<ParagraphItem>& list)
{
    const QString path = getDocumentRelsTargetPath(WordXml::attribute(object, QStringLiteral("id")));
    if (path.isEmpty())
        return;

    const QFileInfo part(path);
    const QString folder = QStringLiteral("%1/%2_e").arg(part.absolutePath(), part.fileName().section(QLatin1Char('.'), 0, 0));
    const QString part_name = QDir(package_root).relativeFilePath(path);
    // Only a packaged file is meant to reach the book; other objects
    // (documents, sheets, equations) go silently.
    const bool carries_file =
            WordXml::attribute(object, QStringLiteral("ProgID")).compare(QLatin1String("Package"), Qt::CaseInsensitive) == 0;
    auto warn = [&]() {
        if (carries_file)
            report(Document::ReportLevel::Warning,
                   QCoreApplication::translate("WordReaderCommon", "The embedded object %1 could not be read.").arg(part_name));
    };

    // Only a package stream at the root can give a file; an equation, a
    // sheet or a document holds none, and 7-Zip costs a process per object.
    const OleCompoundFile compound(path);
    if (!compound.isCompoundFile()) {
        warn();
        return;
    }
    const QStringList root_streams = compound.rootStreams();
    if (compound.isRead()
            && std::none_of(root_streams.cbegin(), root_streams.cend(), &Ole10NativeExtractor::isPackageStream))
        return;

    // Without the program the object cannot be opened; say which is missing.
    if (seven_zip_path.isEmpty() || !QFileInfo(seven_zip_path).isFile()) {
        if (carries_file)
            report(Document::ReportLevel::Warning,
                   seven_zip_path.isEmpty()
                           ? QCoreApplication::translate("WordReaderCommon",
                                                         "The embedded object %1 is left out: no 7-Zip program was found; set its path.")
                                     .arg(part_name)
                           : QCoreApplication::translate("WordReaderCommon",
                                                         "The embedded object %1 is left out: the 7-Zip program %2 is not there.")
                                     .arg(part_name, seven_zip_path));
        return;
    }

    SevenZipExtractor extractor;
    extractor.setToolPath(seven_zip_path);
    if (!extractor.Extract(path, folder)) {
        warn();
        return;
    }

    // Regular files only: what 7-Zip wrote is outside input as well.
    const QFileInfoList streams = QDir(folder).entryInfoList(
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    Ole10NativeExtractor native;
    for (const QFileInfo& stream : streams) {
        if (stream.isSymLink() || !stream.isFile() || !Ole10NativeExtractor::isPackageStream(stream.fileName()))
            continue;
        QString output;
        if (!native.Extract(stream.absoluteFilePath(), output))
            continue;
        if (output.isEmpty() || !native.isComplete()) {
            warn();
            continue;
        }
        if (SupportFileType::isSupportAudioFile(output) || SupportFileType::isSupportVideoFile(output)) {
            ParagraphItem item;
            item.type = Document::ParagraphItemType::Multimedia;
            item.media_path = output;
            list.append(item);
        }
    }
}
