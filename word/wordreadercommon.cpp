// Opening a Word package and walking its body.
#include "wordreadercommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "document/documentreader.h"
#include "platform/qdomdocumentcompat.h"
#include "wordnotereader.h"
#include "wordxml.h"

WordReaderCommon::WordReaderCommon(DocumentReader* owner)
    : owner(owner)
{
    if (owner)
        QObject::connect(&figure_reader, &WordFigureReader::messageReported, owner,
                         &DocumentReader::messageReported);
    // The figure reader asks for the place each time it reports, so a report names the paragraph
    // being read at that moment. The lambda holds this, and figure_reader is a member, so the
    // reader never outlives it.
    figure_reader.setPlace([this] { return place(); });
}

WordReaderCommon::~WordReaderCommon() = default;

void WordReaderCommon::setSevenZipPath(const QString& path)
{
    seven_zip_path = path;
}

int WordReaderCommon::maxTocOutlineLevel() const
{
    return toc_outline_level;
}

// Only the open fields are dropped. Paragraph count, bookmark names, link ids and the left-out
// record keep their values.
void WordReaderCommon::clear()
{
    field_stack.clear();
}

// Without an owner, every report is dropped.
void WordReaderCommon::report(Document::ReportLevel level, const QString& message) const
{
    if (owner)
        emit owner->messageReported(level, message);
}

// An empty path, meaning a part the relationships do not name, says nothing. So does any problem
// other than the three below. The part is named from the package root: "/w/pkg/word/styles.xml"
// under "/w/pkg" becomes "word/styles.xml".
void WordReaderCommon::reportPartProblem(const QString& path) const
{
    if (path.isEmpty())
        return;
    const QString name = QDir(package_root).relativeFilePath(path);
    switch (WordXml::check(path)) {
    case WordXml::Problem::TooLarge:
        report(Document::ReportLevel::Error, WordXml::tooLargeMessage(name, QFileInfo(path).size()));
        break;
    case WordXml::Problem::EntityDeclaration:
        report(Document::ReportLevel::Warning,
               QCoreApplication::translate("WordReaderCommon", "The part %1 is not read: it declares entities.").arg(name));
        break;
    case WordXml::Problem::TooDeep:
        report(Document::ReportLevel::Warning,
               QCoreApplication::translate("WordReaderCommon", "The part %1 is not read: %2.")
                       .arg(name, QDomDocumentCompat::depthMessage()));
        break;
    default:
        break;
    }
}

void WordReaderCommon::reportRefusedTargets(WordRelationshipsReader& reader, bool pictures) const
{
    for (const QString& line : reader.takeRefusedTargets(pictures))
        report(Document::ReportLevel::Warning, line);
}

// The package opens in this order: content types, package relationships, main part, the main
// part's relationships, settings, theme, styles, notes, and last the figure reader's wiring.
QString WordReaderCommon::setContent(const QString& package_folder)
{
    // Only the main reader, the one with note readers, reports what is wrong
    // with the package; the note readers open the same package again.
    reports_package = endnote_reader && footnote_reader;
    QString rels_ext = QStringLiteral("rels");
    package_root = QDir::cleanPath(QFileInfo(package_folder).absoluteFilePath());
    // The trailing '/' keeps a sibling such as "/w/pkg2/x" from counting as inside "/w/pkg". The
    // root itself is not inside either.
    auto inside = [this](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        return clean.startsWith(package_root + QLatin1Char('/'));
    };

    const QString content_types_path = QStringLiteral("%1/[Content_Types].xml").arg(package_folder);
    content_type_reader.setContent(content_types_path);
    if (reports_package)
        reportPartProblem(content_types_path);
    content_type_reader.getReferenceFileInfo(package_root);
    QString rels_path = content_type_reader.getRelsPath();
    rels_ext = content_type_reader.getRelsExt();
    // A relationships path outside the package is emptied, so package_rels reads nothing.
    if (!inside(rels_path))
        rels_path.clear();

    QString main_part;
    {
        WordRelationshipsReader package_rels;
        package_rels.setContent(rels_path, package_root, package_root);
        if (reports_package) {
            reportPartProblem(rels_path);
            reportRefusedTargets(package_rels, false);
            reportRefusedTargets(package_rels, true);
        }
        const QList<RelationshipInfo> documents = package_rels.getRelationshipInfo(WordRelationshipsType::OfficeDocument);
        // Only the first officeDocument relationship counts. A main part at the package root gives
        // part_folder "/"; one at word/document.xml gives "/word/".
        if (!documents.isEmpty()) {
            main_part = documents.first().path;
            const QString folder = QDir(package_root).relativeFilePath(QFileInfo(main_part).absolutePath());
            part_folder = folder == QLatin1String(".") ? QStringLiteral("/")
                                                       : QLatin1Char('/') + folder + QLatin1Char('/');
        }
    }
    // Without a main part there is nothing to follow; never look outside the package.
    if (main_part.isEmpty() || !QFileInfo(main_part).isFile())
        return main_part;

    QString main_folder;
    // main_folder comes back through the last argument, and the main part's targets resolve
    // against it.
    const QString document_rels_path = WordRelationshipsReader::makeRelsFilePath(main_part, rels_ext, main_folder);
    document_rels.setContent(document_rels_path, main_folder, package_root);
    if (reports_package) {
        reportPartProblem(document_rels_path);
        reportRefusedTargets(document_rels, false);
    }

    // Only a type's first relationship is taken. A missing type yields an empty path for its
    // reader.
    auto firstPath = [this](WordRelationshipsType type) {
        const QList<RelationshipInfo> list = document_rels.getRelationshipInfo(type);
        return list.isEmpty() ? QString() : list.first().path;
    };
    const QString styles_path = firstPath(WordRelationshipsType::Styles);
    const QString numbering_path = firstPath(WordRelationshipsType::Numbering);
    const QString endnotes_path = firstPath(WordRelationshipsType::Endnotes);
    const QString footnotes_path = firstPath(WordRelationshipsType::Footnotes);
    const QString settings_path = firstPath(WordRelationshipsType::Settings);
    const QString theme_path = firstPath(WordRelationshipsType::Theme);
    settings_reader.setContent(settings_path);
    theme_reader.setContent(theme_path);
    // The theme is given the settings reader before the style reader, which is handed the theme,
    // reads its parts.
    theme_reader.setSettingsReader(&settings_reader);
    style_reader.setContent(styles_path, numbering_path, &theme_reader);
    if (reports_package) {
        // Paths left empty because no relationship names them stay silent in reportPartProblem.
        for (const QString& path : {styles_path, numbering_path, settings_path, theme_path, endnotes_path, footnotes_path})
            reportPartProblem(path);
    }

    // Only the main reader holds note readers. They share its left_out record and are given the
    // document folder before they open their parts.
    if (endnote_reader && footnote_reader) {
        endnote_reader->setDocumentFolder(document_folder);
        footnote_reader->setDocumentFolder(document_folder);
        endnote_reader->shareLeftOut(left_out);
        footnote_reader->shareLeftOut(left_out);
        endnote_reader->setContent(endnotes_path, package_folder);
        footnote_reader->setContent(footnotes_path, package_folder);
    }

    // The figure reader is given pointers to this object's members, which live as long as this
    // object does.
    figure_reader.setDocumentRels(&document_rels);
    figure_reader.setStyleReader(&style_reader);
    figure_reader.setSettingsReader(&settings_reader);
    figure_reader.setThemeReader(&theme_reader);
    figure_reader.setContentType(&content_type_reader);
    figure_reader.setTargetFolder(part_folder);
    figure_reader.setDocumentFolder(document_folder);
    return main_part;
}

void WordReaderCommon::reloadRelationships(const QString& rels_path, const QString& folder)
{
    // Non-picture refused targets are told here whether or not reports_package is set. Picture
    // targets wait for reportRefusedPictureTargets.
    document_rels.setContent(rels_path, folder, package_root);
    reportRefusedTargets(document_rels, false);
}

void WordReaderCommon::reportRefusedPictureTargets()
{
    // This is called once the part has been read, either when the body's cursor becomes null or at
    // once for an empty body. That way only the picture targets no picture told of remain.
    reportRefusedTargets(document_rels, true);
}
