#include "wordreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <quazip.h>
#include <quazipfileinfo.h>

#include "document/supportfiletype.h"
#include "document/ziparchivefile.h"
#include "olecompoundfile.h"
#include "platform/qdomdocumentcompat.h"
#include "wordnotereader.h"
#include "wordreadercommon.h"
#include "wordxml.h"

class WordReader::Private
{
public:
    explicit Private(WordReader* owner);
    ~Private();

    bool setContent(const QString& path, const QString& work_folder);
    bool setupDocumentXml(const QString& main_part);
    void readParagraph(QList<ParagraphItem>& list);
    // Places the bookmarks held from between blocks at the start of the
    // block's first paragraph (a table's: its first cell's); false when the
    // block holds none.
    static bool placeHeldMarks(QList<ParagraphItem>& block, const QList<ParagraphItem>& marks);
    void sectionChanged();
    // The Error for an XML part whose declared size is too large to read; empty when none is.
    static QString largePart(const QString& path);
    enum class CompoundKind { None, Encrypted, Other };
    // Whether a file that is no ZIP archive is an OLE compound file, and an encrypted package.
    static CompoundKind compoundKind(const QString& path);
    // Whether the unpacked package names its main part the Strict Open XML way.
    bool isStrictPackage() const;

    WordReaderCommon common;
    WordReader* owner;
    QString extract_folder;
    QString parse_problem;  // why the main part could not be read, when the reader told
    QDomDocument main_document;
    QList<ParagraphItem> previous_block;
    // Bookmarks that stood between blocks, for the next block that holds a
    // paragraph: alone they would make a blank paragraph of their own.
    QList<ParagraphItem> held_marks;
};

WordReader::Private::Private(WordReader* owner)
    : common(owner), owner(owner)
{
    common.endnote_reader = new WordNoteReader(owner);
    common.footnote_reader = new WordNoteReader(owner);
    // What the notes report belongs to this document's report.
    for (WordNoteReader* notes : {common.endnote_reader, common.footnote_reader})
        connect(notes, &DocumentReader::messageReported, owner, &DocumentReader::messageReported);
}

WordReader::Private::~Private()
{
    if (!extract_folder.isEmpty() && QFileInfo(extract_folder).isDir())
        QDir(extract_folder).removeRecursively();
}

bool WordReader::Private::setContent(const QString& path, const QString& work_folder)
{
    common.clear();
    held_marks.clear();
    common.document_folder = QFileInfo(path).absolutePath();
    extract_folder = QStringLiteral("%1/inputword").arg(work_folder);
    if (QFileInfo::exists(extract_folder))
        QDir(extract_folder).removeRecursively();

    // A part too large to read stops the document before anything is unpacked.
    const QString large = largePart(path);
    if (!large.isEmpty()) {
        emit owner->messageReported(Document::ReportLevel::Error, large);
        return false;
    }

    DocumentReader::ZipRefusal refusal;
    if (!DocumentReader::extractZip(path, extract_folder, refusal)) {
        using Refusal = DocumentReader::ZipRefusal;
        const bool is_zip = refusal.cause != Refusal::NoArchive;
        // Word keeps a document saved with a password in a compound file:
        // a Word document all the same, which only its password opens.
        const CompoundKind kind = is_zip ? CompoundKind::None : compoundKind(path);
        // The entry is named as the package names it, never by its place in the working folder.
        const QString cause = kind == CompoundKind::Encrypted ? tr("it is encrypted with a password") : refusal.text();
        emit owner->messageReported(Document::ReportLevel::Error,
                                    tr("Cannot unpack the Word file: %1").arg(path)
                                            + (cause.isEmpty() ? QString() : QStringLiteral(": ") + cause));
        QString message;
        if (kind == CompoundKind::Encrypted)
            message = tr("The Word document is encrypted with a password and cannot be read: open it in Word, "
                         "remove the password and save it without one as a Word Document (.docx).");
        else if (!is_zip)
            message = tr("The file is not a Word document (it is not a ZIP archive).");
        else if (refusal.cause == Refusal::CutShort)
            message = tr("The file is damaged or cut short: it starts as a Word document does, but its package "
                         "cannot be read whole. Copying it again from where it came from may help.");
        else if (refusal.cause == Refusal::Encrypted || refusal.cause == Refusal::UnreadMethod)
            message = tr("The package cannot be unpacked: %1.").arg(cause);
        else if (cause.isEmpty())
            message = tr("The package is damaged or holds entries that cannot be unpacked safely.");
        else
            message = tr("The package is damaged or holds entries that cannot be unpacked safely: %1.").arg(cause);
        if (kind == CompoundKind::Other)
            message += QLatin1Char(' ') + tr("It is an OLE compound file, as an older Word document (.doc) is; "
                                             "save it as a Word Document (.docx).");
        // The line above is the one error; this one says why, so it does not count again.
        emit owner->messageReported(Document::ReportLevel::Normal, message);
        return false;
    }

    const QString main_part = common.setContent(extract_folder);
    const bool ok = setupDocumentXml(main_part);
    if (!ok) {
        QString message;
        if (main_part.isEmpty()) {
            message = tr("The package holds no Word main document part.");
            if (isStrictPackage())
                message += QLatin1Char(' ') + tr("It is saved as Strict Open XML, which is not read: save it in Word "
                                                 "as a Word Document (.docx).");
        } else if (!parse_problem.isEmpty()) {
            message = tr("The main document part of the package cannot be read: %1.").arg(parse_problem);
        } else {
            message = tr("The main document part of the package cannot be read.");
        }
        emit owner->messageReported(Document::ReportLevel::Error, message);
    }

    // A body with no block is read already.
    if (common.cursor.isNull())
        common.reportRefusedPictureTargets();
    common.updateCurrentSectionInformation(common.cursor);
    sectionChanged();
    return ok;
}

QString WordReader::Private::largePart(const QString& path)
{
    ZipArchiveFile device(path);
    QuaZip zip(&device);
    if (!zip.open(QuaZip::mdUnzip))
        return QString();
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            continue;
        const QString name = info.name.toLower();
        if ((name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")))
                && info.uncompressedSize > quint64(WordXml::maxPartSize))
            return WordXml::tooLargeMessage(info.name, qint64(info.uncompressedSize));
    }
    return QString();
}

WordReader::Private::CompoundKind WordReader::Private::compoundKind(const QString& path)
{
    const OleCompoundFile compound(path);
    if (!compound.isCompoundFile())
        return CompoundKind::None;
    // An encrypted package keeps EncryptionInfo and EncryptedPackage under
    // the root; a compound file compares names without case, and some
    // writers spell them in capitals.
    const QStringList streams = compound.rootStreams();
    if (streams.contains(QStringLiteral("EncryptedPackage"), Qt::CaseInsensitive)
            && streams.contains(QStringLiteral("EncryptionInfo"), Qt::CaseInsensitive))
        return CompoundKind::Encrypted;
    return CompoundKind::Other;
}

bool WordReader::Private::isStrictPackage() const
{
    QFile file(extract_folder + QStringLiteral("/_rels/.rels"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > WordXml::maxPartSize)
        return false;
    return file.readAll().contains("http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument");
}

void WordReader::Private::sectionChanged()
{
    common.style_reader.setCurrentSection(common.current_section);
    common.endnote_reader->setCurrentSection(common.current_section);
    common.footnote_reader->setCurrentSection(common.current_section);
}

bool WordReader::Private::setupDocumentXml(const QString& main_part)
{
    if (main_part.isEmpty())
        return false;
    const QString part_name = QDir(extract_folder).relativeFilePath(main_part);
    QFile file(main_part);
    if (!file.open(QIODevice::ReadOnly)) {
        parse_problem = QFileInfo(main_part).isDir()
                ? tr("the part %1 is a folder of other entries").arg(part_name)
                : tr("the part %1 is missing").arg(part_name);
        return false;
    }
    // The header's size may lie: what was unpacked is checked again.
    if (file.size() > WordXml::maxPartSize) {
        parse_problem = WordXml::tooLargeMessage(part_name, file.size());
        if (parse_problem.endsWith(QLatin1Char('.')))
            parse_problem.chop(1);
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    WordXml::Problem problem = WordXml::Problem::None;
    int line = 0;
    int column = 0;
    if (!WordXml::parse(data, true, main_document, &problem, &line, &column)) {
        if (problem == WordXml::Problem::TooDeep)
            parse_problem = tr("%1 at line %2").arg(QDomDocumentCompat::depthMessage()).arg(line);
        else if (problem == WordXml::Problem::EntityDeclaration)
            parse_problem = tr("the part %1 declares entities").arg(part_name);
        else
            parse_problem = tr("the part %1 is not well-formed XML (line %2, column %3)")
                    .arg(part_name).arg(line).arg(column);
        return false;
    }
    // The body need not come first: a page background stands before it.
    const QDomElement root = main_document.documentElement();
    const QDomElement body = WordXml::firstChild(root, QStringLiteral("body"));
    if (WordXml::localName(root) != QLatin1String("document") || body.isNull()) {
        parse_problem = tr("the part %1 is no Word main document (no document with a body)").arg(part_name);
        return false;
    }
    WordXml::liftBlocksOutOfParagraphs(root);
    common.cursor = WordXml::firstBodyBlock(root);
    return true;
}

void WordReader::Private::readParagraph(QList<ParagraphItem>& list)
{
    list.clear();
    if (common.cursor.isNull()) {
        previous_block.clear();
        return;
    }
    const QDomElement element = common.cursor;
    const QString name = WordXml::localName(element);
    bool section_end = false;
    if (name == QLatin1String("p"))
        common.parseParagraph(element, list);
    else if (name == QLatin1String("tbl"))
        common.parseTable(element, list);
    else if (name == QLatin1String("bookmarkStart"))
        common.parseBookmarkStart(element, held_marks);
    else if (name == QLatin1String("bookmarkEnd"))
        common.parseBookmarkEnd(element, list);
    else if (name == QLatin1String("sectPr"))
        section_end = true;
    else if (name == QLatin1String("altChunk"))
        common.parseAltChunk(element);
    else
        common.reportUnreadBlock(element);

    common.cursor = WordXml::nextBlock(element);
    if (!held_marks.isEmpty() && placeHeldMarks(list, held_marks))
        held_marks.clear();
    if (common.cursor.isNull()) {
        common.reportOpenFields();
        common.reportRefusedPictureTargets();
        // With no paragraph after them they still stand, where the document ends.
        list.append(held_marks);
        held_marks.clear();
    }

    if (section_end || (!list.isEmpty() && list.first().property.section_break.value)) {
        common.updateCurrentSectionInformation(common.cursor);
        sectionChanged();
        if (common.current_section.new_page.value && !list.isEmpty())
            list.first().property.page_break_after = Bool{true, true};
    }

    // A break the previous block ended with needs no second one.
    if (!previous_block.isEmpty() && !list.isEmpty()
            && (list.first().property.page_break_before.value || list.first().property.page_break_after.value)) {
        QString text;
        bool break_seen = false;
        for (const ParagraphItem& item : qAsConst(previous_block)) {
            text += item.text;
            if (item.type == Document::ParagraphItemType::PageBreak) {
                text.clear();
                break_seen = true;
            }
        }
        if (break_seen && text.isEmpty()) {
            list.first().property.page_break_before = Bool{false, true};
            list.first().property.page_break_after = Bool{false, true};
        }
    }
    previous_block = list;
}

bool WordReader::Private::placeHeldMarks(QList<ParagraphItem>& block, const QList<ParagraphItem>& marks)
{
    if (block.isEmpty())
        return false;
    if (block.first().type == Document::ParagraphItemType::Property) {
        for (int i = 0; i < marks.size(); ++i)
            block.insert(1 + i, marks.at(i));
        return true;
    }
    for (ParagraphItem& item : block) {
        if (item.type == Document::ParagraphItemType::TableColumnContinue)
            return placeHeldMarks(item.children, marks);
    }
    return false;
}

WordReader::WordReader(const QString& seven_zip_path, QObject* parent)
    : DocumentReader(parent), d(new Private(this))
{
    d->common.setSevenZipPath(seven_zip_path);
}

WordReader::~WordReader() = default;

bool WordReader::isSupport(const QString& path)
{
    return SupportFileType::contentType(path) == Document::ContentType::Word;
}

bool WordReader::setContent(const QString& path, const QString& work_folder)
{
    return d->setContent(path, work_folder);
}

bool WordReader::hasFormat()
{
    return true;
}

Document::TextFlowDirection WordReader::currentTextFlowDirection()
{
    return d->common.current_section.text_flow_direction;
}

int WordReader::maxTocOutlineLevel()
{
    return d->common.maxTocOutlineLevel();
}

void WordReader::readParagraph(QList<ParagraphItem>& list)
{
    d->readParagraph(list);
}

bool WordReader::atEnd()
{
    return d->common.cursor.isNull();
}

QList<QList<ParagraphItem>> WordReader::getNoteParagraphList(const QString& note_key) const
{
    return d->common.getNoteItem(note_key).blocks;
}
