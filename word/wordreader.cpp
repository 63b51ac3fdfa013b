#include "wordreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <quazip.h>

#include "platform/qdomdocumentcompat.h"
#include "wordnotereader.h"
#include "wordreadercommon.h"
#include "wordxml.h"

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

class WordReader::Private
{
public:
    explicit Private(WordReader* owner);
    ~Private();

    bool setContent(const QString& path, const QString& work_folder);
    bool setupDocumentXml(const QString& main_part);
    void readParagraph(QList<ParagraphItem>& list);
    void sectionChanged();

    WordReaderCommon common;
    WordReader* owner;
    QString extract_folder;
    QString parse_problem;  // why the main part could not be read, when the reader told
    QXmlSimpleReader xml_reader;
    QXmlInputSource xml_input;
    QDomDocumentCompat main_document;
    QList<ParagraphItem> previous_block;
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
    common.document_folder = QFileInfo(path).absolutePath();
    extract_folder = QStringLiteral("%1/inputword").arg(work_folder);
    if (QFileInfo::exists(extract_folder))
        QDir(extract_folder).removeRecursively();

    if (!DocumentReader::extractZip(path, extract_folder)) {
        emit owner->messageReported(Document::ReportLevel::Error, QStringLiteral("Don't extracted zip:") + path);
        QuaZip zip(path);
        const bool is_zip = zip.open(QuaZip::mdUnzip);
        emit owner->messageReported(Document::ReportLevel::Error,
                                    is_zip ? tr("The package is damaged or holds entries that cannot be unpacked safely.")
                                           : tr("The file is not a Word document (it is no ZIP archive)."));
        return false;
    }

    const QString main_part = common.setContent(extract_folder);
    const bool ok = setupDocumentXml(main_part);
    if (!ok) {
        emit owner->messageReported(Document::ReportLevel::Error,
                                    main_part.isEmpty() ? tr("The package holds no Word main document part.")
                                    : parse_problem.isEmpty()
                                        ? tr("The main document part of the package cannot be read.")
                                        : tr("The main document part of the package cannot be read: %1.")
                                              .arg(parse_problem));
    }

    common.updateCurrentSectionInformation(common.cursor);
    sectionChanged();
    return ok;
}

void WordReader::Private::sectionChanged()
{
    common.style_reader.setCurrentSection(common.current_section);
    common.endnote_reader->setCurrentSection(common.current_section);
    common.footnote_reader->setCurrentSection(common.current_section);
}

bool WordReader::Private::setupDocumentXml(const QString& main_part)
{
    QFile file(main_part);
    if (main_part.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    xml_input.setData(file.readAll());
    file.close();
    QString message;
    int line = 0;
    int column = 0;
    if (!main_document.setContent(&xml_input, &xml_reader, &message, &line, &column)) {
        if (message == QDomDocumentCompat::depthMessage())
            parse_problem = tr("%1 at line %2").arg(message).arg(line);
        return false;
    }
    const QDomElement root = main_document.documentElement();
    const QDomElement body = root.firstChildElement();
    if (WordXml::localName(root) != QLatin1String("document") || WordXml::localName(body) != QLatin1String("body"))
        return false;
    common.cursor = WordReaderCommon::enterBlock(body.firstChildElement());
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
        common.parseBookmarkStart(element, list);
    else if (name == QLatin1String("bookmarkEnd"))
        common.parseBookmarkEnd(element, list);
    else if (name == QLatin1String("sectPr"))
        section_end = true;

    common.cursor = WordReaderCommon::nextBlock(element);
    if (common.cursor.isNull())
        common.reportOpenFields();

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

QT_WARNING_POP

WordReader::WordReader(const QString& seven_zip_path, QObject* parent)
    : DocumentReader(parent), d(new Private(this))
{
    d->common.setSevenZipPath(seven_zip_path);
}

WordReader::~WordReader() = default;

bool WordReader::isSupport(const QString& path)
{
    const QString suffix = QFileInfo(path.toLower()).suffix();
    return suffix == QLatin1String("docx") || suffix == QLatin1String("docm");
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
