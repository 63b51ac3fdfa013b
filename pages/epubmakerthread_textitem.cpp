// The writers of single paragraph items: runs with ruby, paragraph headings
// and classes, images, media, tables, link targets, link starts and footnote
// references with their note bodies.
#include "epub/epubmakerthread.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextStream>
#include <QTransform>

#include "document/documentreader.h"
#include "document/paragraphitem.h"
#include "document/supportfiletype.h"

using Document::ParagraphItemType;

namespace {

const QChar kEnSpace(0x2002);
const QChar kIdeographicSpace(0x3000);

bool isElement(const QDomElement& element, const QString& tag)
{
    return !element.isNull() && element.tagName() == tag;
}

// Inserts node where a link target or note reference belongs: never inside an
// open link, whose text it would become part of.
void placeOutsideLink(QDomElement& parent, const QDomNode& node)
{
    if (isElement(parent, QStringLiteral("a")) && !parent.parentNode().isNull())
        parent.parentNode().insertBefore(node, parent);
    else
        parent.appendChild(node);
}

// Whether the file decodes as the kind of image its suffix names.
bool decodesAsImage(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QByteArray expected = suffix == QLatin1String("png") ? QByteArrayLiteral("png")
                                                               : QByteArrayLiteral("jpeg");
    if (format != expected)
        return false;
    return !reader.read().isNull();
}

}

void EpubMakerThread::makeTextPageParagraphText(QDomElement& parent, const ParagraphItem& item,
                                                QString& paragraph_text, QDomDocument& doc)
{
    if (item.property.hidden.value)
        return;
    QDomElement span = doc.createElement(QStringLiteral("span"));
    addStyle(span, item.property, StyleType::Run);
    if (!span.hasAttribute(QStringLiteral("class"))) {
        makeTextPageParagraphTextRuby(parent, item, paragraph_text, doc);
        return;
    }
    if (item.property.tcy_position == 2 || item.property.tcy_position == 3) {
        QDomElement group = parent.lastChildElement();
        if (isElement(group, QStringLiteral("span"))) {
            makeTextPageParagraphTextRuby(group, item, paragraph_text, doc);
            return;
        }
    }
    parent.appendChild(span);
    makeTextPageParagraphTextRuby(span, item, paragraph_text, doc);
}

void EpubMakerThread::makeTextPageParagraphTextRuby(QDomElement& target, const ParagraphItem& item,
                                                    QString& paragraph_text, QDomDocument& doc)
{
    QString text = item.text;
    if (make_setting.convert_space2_enspace)
        text.replace(QLatin1Char(' '), kEnSpace);
    paragraph_text += text;
    if (item.ruby.isEmpty()) {
        target.appendChild(doc.createTextNode(text));
        return;
    }
    QDomElement ruby = doc.createElement(QStringLiteral("ruby"));
    ruby.appendChild(doc.createTextNode(text));
    QDomElement rt = doc.createElement(QStringLiteral("rt"));
    rt.appendChild(doc.createTextNode(item.ruby));
    ruby.appendChild(rt);
    target.appendChild(ruby);
}

void EpubMakerThread::makeTextPageParagraphProperty(QDomElement& paragraph, const ParagraphItem& item,
                                                    QString& paragraph_text, QDomDocument& doc)
{
    const ParagraphProperty& property = item.property;
    if (property.outline_level > 0) {
        const int level = qMin(property.outline_level, 6);
        paragraph.setTagName(QStringLiteral("h%1").arg(level));
        const QString heading_class = level == 1 ? QStringLiteral("oo-midashi")
                                    : level == 2 ? QStringLiteral("naka-midashi")
                                                 : QStringLiteral("ko-midashi");
        paragraph.setAttribute(QStringLiteral("class"), heading_class);
        paragraph.setAttribute(QStringLiteral("id"), getNextTocId());
    }
    if (property.numbering.enabled) {
        const QString label = property.numbering.level_text + kIdeographicSpace;
        paragraph.appendChild(doc.createTextNode(label));
        paragraph_text += label;
    }
    addStyle(paragraph, property, StyleType::Paragraph);
}

QString EpubMakerThread::getNextTocId()
{
    return QStringLiteral("TOC%1").arg(toc_id_counter++, 8, 10, QLatin1Char('0'));
}

void EpubMakerThread::makeTextPageParagraphImage(QDomElement& parent, const ParagraphItem& item,
                                                 QDomDocument& doc, QString& image_file)
{
    // A web address is no file here: it is reported, never fetched.
    if (!QFileInfo(item.image_path).isFile()) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                       tr("Don't exist a image file:%1").arg(item.image_path));
        return;
    }
    if (!SupportFileType::isSupportImageFile(item.image_path))
        return;
    // A book must not carry a file that reading systems cannot show as the
    // image its name promises.
    if (!decodesAsImage(item.image_path)) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                       tr("Unreadable image file:%1").arg(item.image_path));
        return;
    }
    if (image_file.isEmpty())
        image_file = getNextImaegFile(QFileInfo(item.image_path).suffix());
    const QString target = item_folder + image_file;
    QFile::copy(item.image_path, target);
    rotateImage(target, item.image_property);

    if (item.image_property.placement != 0)
        return;
    QDomElement img = doc.createElement(QStringLiteral("img"));
    img.setAttribute(QStringLiteral("src"), QStringLiteral("..%1").arg(image_file));
    img.setAttribute(QStringLiteral("alt"), QString());
    if (!item.link_url.isEmpty() && make_setting.enable_hyper_link) {
        QDomElement a = doc.createElement(QStringLiteral("a"));
        a.setAttribute(QStringLiteral("href"), item.link_url);
        a.appendChild(img);
        parent.appendChild(a);
    } else {
        parent.appendChild(img);
    }
}

void EpubMakerThread::rotateImage(const QString& path, const ImageProperty& property)
{
    const bool rotate = property.rotation.is_set && property.rotation.value != 0;
    if (!property.flip_vertical && !property.flip_horizontal && !rotate)
        return;
    QImage image;
    if (!image.load(path))
        return;
    if (property.flip_vertical || property.flip_horizontal)
        image = image.mirrored(property.flip_horizontal, property.flip_vertical);
    if (rotate) {
        QTransform transform;
        transform.rotate(property.rotation.value, Qt::ZAxis);
        image = image.transformed(transform, Qt::SmoothTransformation);
    }
    image.save(path);
}

void EpubMakerThread::makeTextPageParagraphMultimedia(QDomElement& parent, const ParagraphItem& item,
                                                      QDomDocument& doc, const QString& page_file)
{
    if (SupportFileType::isUrl(item.media_path)) {
        makeTextPageParagraphMultimediaWeb(parent, item, doc, page_file);
        return;
    }
    if (!QFileInfo(item.media_path).isFile())
        return;
    const QString suffix = QFileInfo(item.media_path).suffix();
    QString name;
    QString tag;
    QString fallback;
    if (SupportFileType::isSupportAudioFile(item.media_path)) {
        name = getNextAudioFile(suffix);
        tag = QStringLiteral("audio");
        fallback = tr("Here is a audio content that don't support in your device.");
    } else if (SupportFileType::isSupportVideoFile(item.media_path)) {
        name = getNextVideoFile(suffix);
        tag = QStringLiteral("video");
        fallback = tr("Here is a video content that don't support in your device.");
    } else {
        return;
    }
    QFile::copy(item.media_path, item_folder + name);
    media_fallback_hash.insert(QFileInfo(name).fileName(), page_file);

    QDomElement element = doc.createElement(tag);
    element.setAttribute(QStringLiteral("controls"), QStringLiteral("controls"));
    element.setAttribute(QStringLiteral("src"), QStringLiteral("..%1").arg(name));
    element.setAttribute(QStringLiteral("title"), QString());
    element.appendChild(doc.createTextNode(fallback));
    parent.appendChild(element);
}

void EpubMakerThread::makeTextPageParagraphMultimediaWeb(QDomElement& parent, const ParagraphItem& item,
                                                         QDomDocument& doc, const QString& page_file)
{
    QString tag;
    QString fallback;
    if (SupportFileType::isSupportAudioFile(item.media_path)) {
        tag = QStringLiteral("audio");
        fallback = tr("Here is a audio content that don't support in your device.");
    } else if (SupportFileType::isSupportVideoFile(item.media_path)) {
        tag = QStringLiteral("video");
        fallback = tr("Here is a video content that don't support in your device.");
    } else {
        return;
    }
    remote_media_urls.append(item.media_path);
    remote_resource_pages.append(QFileInfo(page_file).fileName());

    QDomElement element = doc.createElement(tag);
    element.setAttribute(QStringLiteral("controls"), QStringLiteral("controls"));
    element.setAttribute(QStringLiteral("src"), item.media_path);
    element.setAttribute(QStringLiteral("title"), QString());
    element.appendChild(doc.createTextNode(fallback));
    parent.appendChild(element);
}

void EpubMakerThread::makeTextPageParagraphTable(QDomElement& paragraph, const ParagraphItem& item,
                                                 QDomDocument& doc)
{
    Q_UNUSED(doc)
    if (paragraph.isNull())
        return;
    paragraph.setTagName(QStringLiteral("table"));
    addStyleTable(paragraph, item.property);
}

QDomElement EpubMakerThread::makeTextPageParagraphTableRow(QDomElement& table, const ParagraphItem& item,
                                                           QDomDocument& doc)
{
    Q_UNUSED(item)
    if (table.isNull())
        return QDomElement();
    QDomElement tr = doc.createElement(QStringLiteral("tr"));
    table.appendChild(tr);
    return tr;
}

void EpubMakerThread::makeTextPageParagraphTableColumn(QDomElement& row, const ParagraphItem& item,
                                                       QDomDocument& doc, bool continued)
{
    if (row.isNull())
        return;
    if (!continued) {
        QDomElement td = doc.createElement(QStringLiteral("td"));
        row.appendChild(td);
        if (item.column_span > 0)
            td.setAttribute(QStringLiteral("colspan"), QString::number(item.column_span));
        if (item.row_span > 0)
            td.setAttribute(QStringLiteral("rowspan"), QString::number(item.row_span));
        addStyleTableColumn(td, item.property, item.table_row, item.table_column, item.table_row_count,
                            item.table_column_count);
        addStyle(td, item.property, StyleType::TableCell);
        return;
    }

    QDomElement cell = row.lastChildElement();
    if (cell.isNull())
        return;
    QDomElement p = doc.createElement(QStringLiteral("p"));
    cell.appendChild(p);
    QString paragraph_text;
    QDomElement own_row;
    for (const ParagraphItem& child : item.children) {
        switch (child.type) {
        case ParagraphItemType::Text:
            makeTextPageParagraphText(p, child, paragraph_text, doc);
            break;
        case ParagraphItemType::Br:
            p.appendChild(doc.createElement(QStringLiteral("br")));
            break;
        case ParagraphItemType::Image: {
            QString name;
            makeTextPageParagraphImage(p, child, doc, name);
            break;
        }
        case ParagraphItemType::Table:
            makeTextPageParagraphTable(p, child, doc);
            own_row = QDomElement();
            break;
        case ParagraphItemType::TableRow:
            own_row = makeTextPageParagraphTableRow(p, child, doc);
            break;
        case ParagraphItemType::TableColumn:
            makeTextPageParagraphTableColumn(own_row, child, doc, false);
            break;
        case ParagraphItemType::TableColumnContinue:
            makeTextPageParagraphTableColumn(own_row, child, doc, true);
            break;
        case ParagraphItemType::Property:
            makeTextPageParagraphProperty(p, child, paragraph_text, doc);
            break;
        default:
            break;
        }
    }
    if (p.text().isEmpty() && p.tagName() == QLatin1String("p"))
        p.appendChild(doc.createElement(QStringLiteral("br")));
}

void EpubMakerThread::makeTextpageParagraphBookmarkStart(QDomElement& parent, const ParagraphItem& item,
                                                         const QString& page_file, QDomDocument& doc)
{
    QDomElement a = doc.createElement(QStringLiteral("a"));
    a.setAttribute(QStringLiteral("id"), item.anchor);
    a.appendChild(doc.createElement(QStringLiteral("span")));
    placeOutsideLink(parent, a);
    anchor_file_hash.insert(item.anchor, page_file);
}

void EpubMakerThread::makeTextpageParagraphBookmarkLinkStart(QDomElement& parent, const ParagraphItem& item,
                                                             QDomDocument& doc)
{
    QDomElement a = doc.createElement(QStringLiteral("a"));
    if (!item.anchor.isEmpty()) {
        a.setAttribute(QStringLiteral("href"), QStringLiteral("XHTML_FILE#%1").arg(item.anchor));
    } else {
        const QString url = item.link_url.trimmed();
        if (!url.isEmpty())
            a.setAttribute(QStringLiteral("href"), url);
    }
    parent.appendChild(a);
    parent = a;
}

void EpubMakerThread::makeTextPageHorizontalRule(const QDomElement& element)
{
    ParagraphProperty property;
    property.border_bottom.border_style.value = Document::BorderStyleType::Single;
    property.border_bottom.border_style.is_set = true;
    property.border_bottom.width = 1.0;
    addStyle(element, property, StyleType::Run);
}

void EpubMakerThread::makeTextpageParagraphFootNote(QDomElement& parent, const ParagraphItem& item,
                                                    const QString& page_file, QDomDocument& doc,
                                                    const DocumentReader* reader)
{
    const QString mark = getNextFootnoteNo();
    QDomElement a = doc.createElement(QStringLiteral("a"));
    a.setAttribute(QStringLiteral("id"), QStringLiteral("%1_ref").arg(item.anchor));
    a.setAttribute(QStringLiteral("href"), QStringLiteral("XHTML_FILE#%1").arg(item.anchor));
    a.setAttribute(QStringLiteral("rel"), QStringLiteral("footnote"));
    a.setAttribute(QStringLiteral("epub:type"), QStringLiteral("noteref"));
    addStyleClass(a, QStringLiteral("noteref"), QString());
    addStyleClass(a, QStringLiteral("font-0em75"), QString());
    if (current_flow_direction == Document::TextFlowDirection::Vertical)
        addStyleTcy(a, true);
    else
        addStyleSuper(a, true);
    a.appendChild(doc.createTextNode(mark));
    placeOutsideLink(parent, a);
    anchor_file_hash.insert(QStringLiteral("%1_ref").arg(item.anchor), page_file);

    QDomDocument body_doc;
    QDomElement note = body_doc.createElement(QStringLiteral("note"));
    bool has_mathml = false;
    const QList<QList<ParagraphItem>> blocks =
            reader ? reader->getNoteParagraphList(item.note_id) : QList<QList<ParagraphItem>>();
    for (const QList<ParagraphItem>& block : blocks) {
        QDomElement p = body_doc.createElement(QStringLiteral("p"));
        const QDomElement block_element = p;
        QString paragraph_text;
        QDomElement row;
        QList<QDomElement> link_stack;
        for (const ParagraphItem& child : block) {
            switch (child.type) {
            case ParagraphItemType::Text:
                makeTextPageParagraphText(p, child, paragraph_text, body_doc);
                break;
            case ParagraphItemType::Br:
                p.appendChild(body_doc.createElement(QStringLiteral("br")));
                break;
            case ParagraphItemType::Image: {
                QString name;
                makeTextPageParagraphImage(p, child, body_doc, name);
                break;
            }
            case ParagraphItemType::Multimedia:
                makeTextPageParagraphMultimedia(p, child, body_doc, page_file);
                break;
            case ParagraphItemType::Table:
                makeTextPageParagraphTable(p, child, body_doc);
                row = QDomElement();
                break;
            case ParagraphItemType::TableRow:
                row = makeTextPageParagraphTableRow(p, child, body_doc);
                break;
            case ParagraphItemType::TableColumn:
                makeTextPageParagraphTableColumn(row, child, body_doc, false);
                break;
            case ParagraphItemType::TableColumnContinue:
                makeTextPageParagraphTableColumn(row, child, body_doc, true);
                break;
            case ParagraphItemType::Property:
                makeTextPageParagraphProperty(p, child, paragraph_text, body_doc);
                break;
            case ParagraphItemType::BookmarkStart:
                makeTextpageParagraphBookmarkStart(p, child, page_file, body_doc);
                break;
            case ParagraphItemType::HyperLinkStart:
                if (make_setting.enable_hyper_link) {
                    link_stack.append(p);
                    makeTextpageParagraphBookmarkLinkStart(p, child, body_doc);
                }
                break;
            case ParagraphItemType::HyperLinkEnd:
                if (make_setting.enable_hyper_link && !link_stack.isEmpty())
                    p = link_stack.takeLast();
                break;
            case ParagraphItemType::MathBlock:
            case ParagraphItemType::MathInline:
                if (mathml_maker.makeMathML(p, child, body_doc))
                    has_mathml = true;
                break;
            case ParagraphItemType::HorizontalRule:
                makeTextPageHorizontalRule(p);
                break;
            default:
                break;
            }
        }
        // A link left open still lies inside the block's own element.
        note.appendChild(block_element);
    }
    body_doc.appendChild(note);

    NoteItem note_item;
    note_item.file = page_file;
    note_item.note_id = item.anchor;
    note_item.body = convertDomDocToText(body_doc);
    note_item.mark = mark;
    note_item.has_mathml = has_mathml;
    note_list.append(note_item);
}

void EpubMakerThread::saveBase2XhtmlHash(const QString& page_file, const QString& source_path,
                                         const QString& anchor)
{
    const QString source = anchor.isEmpty() ? source_path
                                             : QStringLiteral("%1#%2").arg(source_path, anchor);
    base2xhtml_hash.insert(QFileInfo(source).absoluteFilePath(), QFileInfo(page_file).fileName());
}

QString EpubMakerThread::convertDomDocToText(const QDomDocument& doc)
{
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly))
        return QString();
    {
        QTextStream stream(&buffer);
        stream.setCodec("UTF-8");
        doc.save(stream, 0, QDomNode::EncodingFromTextStream);
        stream.flush();
    }
    buffer.close();
    return QString::fromUtf8(buffer.data().constData());
}
