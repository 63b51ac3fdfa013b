// Text pages: one Word, plain-text or Markdown document read block by block
// and cut into XHTML pages.
#include "epub/epubmakerthread.h"

#include <QFileInfo>

#include "document/documentreader.h"
#include "document/paragraphitem.h"
#include "drawing/drawing2imageconverter.h"
#include "job/documentitem.h"
#include "reader/markdownreader.h"
#include "reader/textreader.h"
#include "word/wordreader.h"

using Document::ParagraphItemType;

namespace {

QDomElement pageContentParent(const QDomDocument& doc)
{
    return doc.documentElement().firstChildElement(QStringLiteral("body"))
            .firstChildElement(QStringLiteral("div"));
}

// Section separators, bookmark ends and unknown items leave no trace on a page.
bool writesSomething(ParagraphItemType type)
{
    return type != ParagraphItemType::SectionSeparator && type != ParagraphItemType::BookmarkEnd
            && int(type) < int(ParagraphItemType::Unknown);
}

}

bool EpubMakerThread::makeTextPage(const DocumentItem& item)
{
    DocumentReader* reader = nullptr;
    if (WordReader::isSupport(item.path))
        reader = new WordReader(seven_zip_path);
    else if (TextReader::isSupport(item.path))
        reader = new TextReader(text_format);
    else if (MarkdownReader::isSupport(item.path))
        reader = new MarkdownReader(markdown_format);
    if (!reader)
        return false;

    connect(reader, &DocumentReader::messageReported, this, &EpubMakerThread::readerReported);
    const bool accepted = reader->setContent(item.path, getTempFolder());
    if (accepted)
        makeTextPageFromReader(item, reader);
    disconnect(reader, &DocumentReader::messageReported, this, &EpubMakerThread::readerReported);
    delete reader;
    return accepted;
}

void EpubMakerThread::makeTextPagePageBreak(QDomElement& content_parent, QDomElement& paragraph,
                                            QString& page_file, QDomDocument& doc)
{
    page_file = getNextContentPageFile();
    makeBaseDocument(doc, run.current_flow_direction, QStringLiteral("p-text"), false,
                     Document::BookLayout::Reflowable);
    content_parent = pageContentParent(doc);
    paragraph = doc.createElement(QStringLiteral("p"));
}

void EpubMakerThread::makeTextPageFromReader(const DocumentItem& item, DocumentReader* reader)
{
    QString page_file = getNextContentPageFile();
    Drawing2ImageConverter drawing_converter;
    run.inside_hyperlink = false;
    drawing_converter.clearWorkFolder(getTempFolder());

    run.current_flow_direction = getTextFlowDirection(reader->currentTextFlowDirection());
    if (run.first_flow_direction == Document::TextFlowDirection::None)
        run.first_flow_direction = run.current_flow_direction;

    if (item.heading_level != 0)
        appendTocItem(page_file, item.heading_text, uint(item.heading_level), QString(), false);

    QDomDocument doc(QStringLiteral("html"));
    makeBaseDocument(doc, run.current_flow_direction, QStringLiteral("p-text"), false,
                     Document::BookLayout::Reflowable);
    QDomElement content_parent = pageContentParent(doc);
    QDomElement row;
    QList<QDomElement> link_stack;
    int paragraph_count = 0;

    auto writePage = [&]() { writeFile(run.item_folder + page_file, item, doc); };

    while (!reader->atEnd()) {
        QDomElement paragraph = doc.createElement(QStringLiteral("p"));
        QString paragraph_text;
        bool break_seen = false;
        bool page_ends_after = false;
        bool acted = false;  // an item of the block did something

        // While a link is open the paragraph element is the link; the block's
        // own element lies at the bottom of the stack.
        auto blockElement = [&]() { return link_stack.isEmpty() ? paragraph : link_stack.first(); };
        auto closeLinks = [&]() {
            if (!link_stack.isEmpty())
                paragraph = link_stack.first();
            link_stack.clear();
            run.inside_hyperlink = false;
        };

        QList<ParagraphItem> list;
        reader->readParagraph(list);

        for (int i = 0; i < list.size(); ++i) {
            const ParagraphItem& entry = list.at(i);
            acted = acted || writesSomething(entry.type);
            switch (entry.type) {
            case ParagraphItemType::Text:
                makeTextPageParagraphText(paragraph, entry, paragraph_text, doc);
                break;
            case ParagraphItemType::Br:
                paragraph.appendChild(doc.createElement(QStringLiteral("br")));
                break;
            case ParagraphItemType::PageBreak:
                // A break alone in its block leaves no empty paragraph behind.
                if (blockElement().hasChildNodes())
                    content_parent.appendChild(blockElement());
                writePage();
                break_seen = true;
                closeLinks();
                makeTextPagePageBreak(content_parent, paragraph, page_file, doc);
                break;
            case ParagraphItemType::RenderedPageBreak: {
                const int n = run.page_list.size();
                QDomElement span = doc.createElement(QStringLiteral("span"));
                span.setAttribute(QStringLiteral("epub:type"), QStringLiteral("pagebreak"));
                span.setAttribute(QStringLiteral("id"), QStringLiteral("pagenum_%1").arg(n));
                paragraph.appendChild(span);
                appendPageItem(page_file, n, entry.page_label);
                break;
            }
            case ParagraphItemType::Image:
                if (item.image_handling != Document::ImageHandlingType::None && entry.link_url.isEmpty()) {
                    const bool follows_image = i > 0 && list.at(i - 1).type == ParagraphItemType::Image;
                    if (!follows_image && (paragraph_count > 0 || !blockElement().text().isEmpty())) {
                        // Only what the block wrote before the image; no empty paragraph.
                        if (blockElement().hasChildNodes())
                            content_parent.appendChild(blockElement());
                        writePage();
                        page_file = getNextContentPageFile();
                    }
                    DocumentItem image_row;
                    image_row.path = entry.image_path;
                    image_row.content_type = Document::ContentType::Image;
                    image_row.image_handling = item.image_handling;
                    makeImageOnlyPage(image_row, page_file, 1);
                    closeLinks();
                    makeTextPagePageBreak(content_parent, paragraph, page_file, doc);
                    paragraph_count = -1;
                    break_seen = true;
                } else {
                    QString image_file;
                    makeTextPageParagraphImage(paragraph, entry, doc, image_file);
                }
                break;
            case ParagraphItemType::Multimedia:
                makeTextPageParagraphMultimedia(paragraph, entry, doc, page_file);
                break;
            case ParagraphItemType::Table:
                makeTextPageParagraphTable(paragraph, entry, doc);
                row = QDomElement();
                break;
            case ParagraphItemType::TableRow:
                row = makeTextPageParagraphTableRow(paragraph, entry, doc);
                break;
            case ParagraphItemType::TableColumn:
                makeTextPageParagraphTableColumn(row, entry, doc, false);
                break;
            case ParagraphItemType::TableColumnContinue:
                makeTextPageParagraphTableColumn(row, entry, doc, true);
                break;
            case ParagraphItemType::Property:
                if (entry.property.section_break.value) {
                    run.current_flow_direction = getTextFlowDirection(reader->currentTextFlowDirection());
                    break_seen = true;
                    if (entry.property.page_break_after.value)
                        page_ends_after = true;
                }
                if (entry.property.page_break_before.value && paragraph_count > 0) {
                    writePage();
                    closeLinks();
                    makeTextPagePageBreak(content_parent, paragraph, page_file, doc);
                    break_seen = true;
                }
                makeTextPageParagraphProperty(paragraph, entry, paragraph_text, doc);
                break;
            case ParagraphItemType::BookmarkStart:
                makeTextpageParagraphBookmarkStart(paragraph, entry, page_file, doc);
                break;
            case ParagraphItemType::HyperLinkStart:
            case ParagraphItemType::BookmarkLinkStart:
                if (entry.type == ParagraphItemType::HyperLinkStart && !make_setting.enable_hyper_link)
                    break;
                link_stack.append(paragraph);
                run.inside_hyperlink = true;
                makeTextpageParagraphBookmarkLinkStart(paragraph, entry, doc);
                break;
            case ParagraphItemType::HyperLinkEnd:
            case ParagraphItemType::BookmarkLinkEnd:
                if (entry.type == ParagraphItemType::HyperLinkEnd && !make_setting.enable_hyper_link)
                    break;
                if (!link_stack.isEmpty())
                    paragraph = link_stack.takeLast();
                run.inside_hyperlink = false;
                break;
            case ParagraphItemType::FootnoteReference:
                makeTextpageParagraphFootNote(paragraph, entry, page_file, doc, reader);
                break;
            case ParagraphItemType::MathBlock:
            case ParagraphItemType::MathInline:
                if (mathml_maker.makeMathML(paragraph, entry, doc))
                    run.mathml_pages.append(QFileInfo(page_file).fileName());
                break;
            case ParagraphItemType::Drawing: {
                ParagraphItem image;
                image.type = ParagraphItemType::Image;
                image.image_path = drawing_converter.makeImage(entry.drawing_items, entry.drawing_size);
                image.drawing_size = entry.drawing_size;
                image.drawing_ratio = entry.drawing_ratio;
                QString image_file;
                makeTextPageParagraphImage(paragraph, image, doc, image_file);
                break;
            }
            case ParagraphItemType::HorizontalRule:
                makeTextPageHorizontalRule(paragraph);
                break;
            case ParagraphItemType::DomNode:
                updateDomNode(entry.dom_node, page_file, item.path);
                content_parent.appendChild(doc.importNode(entry.dom_node, true));
                break_seen = true;
                break;
            default:
                break;
            }
        }

        // A link the reader left open ends with its block.
        closeLinks();

        // A block of items that write nothing (a lone bookmark end) leaves no
        // blank line behind, like an empty one.
        bool normal = true;
        if (list.isEmpty() || break_seen || !acted) {
            if (paragraph.text().isEmpty()) {
                normal = false;
                if (!paragraph.firstChildElement().isNull())
                    content_parent.appendChild(paragraph);
            }
        }
        if (normal) {
            if (paragraph.text().isEmpty() && paragraph.tagName() == QLatin1String("p"))
                paragraph.appendChild(doc.createElement(QStringLiteral("br")));
            content_parent.appendChild(paragraph);
            const QString tag = paragraph.tagName();
            if (tag.startsWith(QLatin1Char('h'))) {
                appendTocItem(page_file, paragraph_text, tag.mid(1).toUInt(),
                              paragraph.attribute(QStringLiteral("id")), false);
            }
        }
        if (page_ends_after) {
            writePage();
            makeTextPagePageBreak(content_parent, paragraph, page_file, doc);
        }
        ++paragraph_count;
    }

    saveBase2XhtmlHash(page_file, item.path, QString());
    writePage();
    getNextContentPageFile();  // each text document leaves one page number out

    const int depth = reader->maxTocOutlineLevel();
    if (uint(depth) < run.toc_depth_limit)
        run.toc_depth_limit = depth == 0 ? 999 : uint(depth);
}
