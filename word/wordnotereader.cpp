#include "wordnotereader.h"

#include <QFile>
#include <QHash>

#include "wordreadercommon.h"
#include "wordxml.h"

class WordNoteReader::Private
{
public:
    explicit Private(WordNoteReader* owner) : common(owner), owner(owner) {}

    bool setContent(const QString& path, const QString& package_folder);
    void parseNote(const QDomElement& note);
    WordNoteItem getNoteItem(const QString& id) const { return notes.value(id); }
    void setCurrentSection(const SectionProperty& section);

    WordReaderCommon common;
    WordNoteReader* owner;
    QHash<QString, WordNoteItem> notes;
    QString note_tag;
    QDomDocument document;  // the blocks' DOM lives as long as the reader
};

bool WordNoteReader::Private::setContent(const QString& path, const QString& package_folder)
{
    // Without notes there is nothing to read the package's styles for again.
    if (path.isEmpty())
        return false;
    common.setContent(package_folder);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > WordXml::maxPartSize)
        return false;
    const QByteArray data = file.readAll();
    file.close();
    // Parsed as the body is: blanks-only runs keep their blanks.
    if (!WordXml::parse(data, true, document))
        return false;

    note_tag.clear();
    const QDomElement root = document.documentElement();
    WordXml::liftBlocksOutOfParagraphs(root);
    WordRelationshipsType kind = WordRelationshipsType::Other;
    const QString root_name = WordXml::localName(root);
    if (root_name == QLatin1String("endnotes")) {
        note_tag = QStringLiteral("endnote");
        kind = WordRelationshipsType::Endnotes;
    } else if (root_name == QLatin1String("footnotes")) {
        note_tag = QStringLiteral("footnote");
        kind = WordRelationshipsType::Footnotes;
    }
    if (note_tag.isEmpty())
        return false;
    common.note_kind = note_tag;
    const QList<RelationshipInfo> rels = common.document_rels.getRelationshipInfo(kind);
    if (rels.isEmpty())
        return false;

    // Ids met in the notes name relationships of the notes part.
    QString folder;
    const QString rels_path = WordRelationshipsReader::makeRelsFilePath(
            rels.first().path, common.content_type_reader.getRelsExt(), folder);
    common.reloadRelationships(rels_path, folder);

    bool read = false;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::localName(child) == note_tag) {
            parseNote(child);
            read = true;
        }
    }
    common.reportRefusedPictureTargets();
    return read;
}

void WordNoteReader::Private::parseNote(const QDomElement& note)
{
    WordNoteItem item;
    item.id = WordXml::attribute(note, QStringLiteral("id"));
    // Content controls open up here as in the body.
    for (QDomElement block = WordXml::enterBlock(note.firstChildElement()); !block.isNull();
         block = WordXml::nextBlock(block)) {
        QList<ParagraphItem> list;
        const QString name = WordXml::localName(block);
        if (name == QLatin1String("p"))
            common.parseParagraph(block, list);
        else if (name == QLatin1String("tbl"))
            common.parseTable(block, list);
        else if (name == QLatin1String("altChunk"))
            common.parseAltChunk(block);
        else
            common.reportUnreadBlock(block);
        if (!list.isEmpty())
            item.blocks.append(list);
    }
    notes.insert(item.id, item);
}

void WordNoteReader::Private::setCurrentSection(const SectionProperty& section)
{
    common.current_section = section;
    common.style_reader.setCurrentSection(section);
}

WordNoteReader::WordNoteReader(QObject* parent)
    : DocumentReader(parent), d(new Private(this))
{
}

WordNoteReader::~WordNoteReader() = default;

bool WordNoteReader::setContent(const QString& path, const QString& package_folder)
{
    return d->setContent(path, package_folder);
}

bool WordNoteReader::hasFormat()
{
    return false;
}

void WordNoteReader::readParagraph(QList<ParagraphItem>& list)
{
    Q_UNUSED(list)
}

bool WordNoteReader::atEnd()
{
    return true;
}

void WordNoteReader::setDocumentFolder(const QString& folder)
{
    d->common.document_folder = folder;
}

void WordNoteReader::setCurrentSection(const SectionProperty& section)
{
    d->setCurrentSection(section);
}

void WordNoteReader::shareLeftOut(const std::shared_ptr<WordLeftOut>& left_out)
{
    d->common.left_out = left_out;
}

WordNoteItem WordNoteReader::getNoteItem(const QString& id) const
{
    return d->getNoteItem(id);
}
