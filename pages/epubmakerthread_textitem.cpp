// The writers of single paragraph items: runs with ruby, paragraph headings
// and classes, tables, link targets, link starts and horizontal rules, and
// the one item writer that the body, table cells and note bodies share.
// Pictures and media are in epubmakerthread_media.cpp, footnote references
// in epubmakerthread_footnote.cpp.
#include "epub/epubmakerthread.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTextStream>

#include "document/paragraphitem.h"
#include "document/urlrules.h"

using Document::ParagraphItemType;

namespace {

const QChar kEnSpace(0x2002);
const QChar kIdeographicSpace(0x3000);

bool isElement(const QDomElement& element, const QString& tag)
{
    return !element.isNull() && element.tagName() == tag;
}

}

// Hidden runs are dropped before anything is counted, so they add nothing to paragraph_text
// either. The span is only a trial: when addStyle gives it no class, the text goes straight into
// parent and the span is discarded.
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
    // Runs at tcy_position 2 or 3 continue the styled span that the previous run left as parent's
    // last child, rather than opening a span of their own. If parent's last child is not a span,
    // they fall through and get a new span.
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

// The converted text is added to paragraph_text, which later feeds heading entries; the ruby
// reading is not added. For example, text "ab" with ruby "xy" writes <ruby>ab<rt>xy</rt></ruby>
// and adds only "ab".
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

// A positive outline_level retags the block element itself as a heading, capped at h6. For
// example, level 9 becomes h6 with class ko-midashi, and every heading takes a fresh TOC id.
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
    // The numbering label and an ideographic space are written where the property item falls in
    // the block. They also count toward paragraph_text, so they appear in the heading's entry
    // text.
    if (property.numbering.enabled) {
        const QString label = property.numbering.level_text + kIdeographicSpace;
        paragraph.appendChild(doc.createTextNode(label));
        paragraph_text += label;
    }
    // Styling comes after retagging, so the style is applied to the element under its final tag.
    addStyle(paragraph, property, StyleType::Paragraph);
}

QString EpubMakerThread::getNextTocId()
{
    // The counter is post-incremented and zero-padded to 8 digits, so counter 12 gives
    // "TOC00000012" and the next call gives "TOC00000013".
    return QStringLiteral("TOC%1").arg(run.toc_id_counter++, 8, 10, QLatin1Char('0'));
}

// The block's own element becomes the table, and rows are appended into it. A null element is left
// alone.
void EpubMakerThread::makeTextPageParagraphTable(QDomElement& paragraph, const ParagraphItem& item,
                                                 QDomDocument& doc)
{
    Q_UNUSED(doc)
    if (paragraph.isNull())
        return;
    paragraph.setTagName(QStringLiteral("table"));
    addStyleTable(paragraph, item.property);
}

// A null table yields a null row, and the column writer then ignores the cells that follow it.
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

// A plain column opens a new td, adding colspan or rowspan only when the value is above 0. A
// continued column writes its children into a fresh p inside the last td of the row; nothing is
// written when the row is null or has no cell yet.
void EpubMakerThread::makeTextPageParagraphTableColumn(QDomElement& row, const ParagraphItem& item,
                                                       QDomDocument& doc, bool continued,
                                                       const BlockWriting& around)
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
    // A cell holds whatever a paragraph of the body holds, written the same way.
    BlockWriting content = around.inner(p);
    content.doc = doc;
    for (const ParagraphItem& child : item.children)
        writeParagraphItem(content, child);
    closeBlockLinks(content);
    // The tag check matters because a Property child may have turned p into a heading through the
    // shared node. Only an empty plain paragraph gets a br.
    if (p.text().isEmpty() && p.tagName() == QLatin1String("p"))
        p.appendChild(doc.createElement(QStringLiteral("br")));
}

// Only the handles and the counters that the block shares are copied. The new block starts with an
// empty link stack, no paragraph text and no table row.
EpubMakerThread::BlockWriting EpubMakerThread::BlockWriting::inner(const QDomElement& element) const
{
    BlockWriting content;
    content.doc = doc;
    content.paragraph = element;
    content.page_file = page_file;
    content.note_reader = note_reader;
    content.drawings = drawings;
    content.drawing_count = drawing_count;
    content.note_has_mathml = note_has_mathml;
    content.manuscript = manuscript;
    return content;
}

// Blank words fall back to the alt texts of the heading's pictures. For example, words "  " with
// alts "Map" and "Key" give "Map Key"; with no alts the blank words are returned unchanged.
QString EpubMakerThread::headingEntryText(const QDomElement& heading, const QString& words)
{
    if (!words.trimmed().isEmpty())
        return words;
    return headingEntryText(headingPictureDescriptions(heading), words);
}

QString EpubMakerThread::headingEntryText(const QStringList& descriptions, const QString& words)
{
    if (!words.trimmed().isEmpty())
        return words;
    return descriptions.isEmpty() ? words : descriptions.join(QLatin1Char(' '));
}

// elementsByTagName searches only below the node, so the node's own alt is checked separately and
// comes first. Descendants follow in document order, and blank alts are skipped.
QStringList EpubMakerThread::headingPictureDescriptions(const QDomNode& node)
{
    QStringList descriptions;
    if (!node.isElement())
        return descriptions;
    const QDomElement element = node.toElement();
    QDomNodeList pictures = element.elementsByTagName(QStringLiteral("img"));
    // The node itself counts too (a part of a heading may be a picture).
    if (element.tagName() == QLatin1String("img")) {
        const QString alt = element.attribute(QStringLiteral("alt")).trimmed();
        if (!alt.isEmpty())
            descriptions << alt;
    }
    for (int k = 0; k < pictures.count(); ++k) {
        const QString alt = pictures.at(k).toElement().attribute(QStringLiteral("alt")).trimmed();
        if (!alt.isEmpty())
            descriptions << alt;
    }
    return descriptions;
}

// The destructor of Writing restores the previous stack pointer on every exit. Because of this, a
// cell written from inside a body block hands the body's link stack back when the cell is done.
void EpubMakerThread::writeParagraphItem(BlockWriting& block, const ParagraphItem& item)
{
    // Text lands inside this block's links: a cell's or a note's own, not
    // those of the block around it, which are this block's again after.
    struct Writing {
        RunState::WrittenLinks& links;
        const QList<QDomElement>* around;
        ~Writing() { links.stack = around; }
    } writing{run.inside_hyperlink, run.inside_hyperlink.stack};
    run.inside_hyperlink.stack = &block.link_stack;

    QDomDocument& doc = block.doc;
    switch (item.type) {
    case ParagraphItemType::Text:
        makeTextPageParagraphText(block.paragraph, item, block.paragraph_text, doc);
        break;
    case ParagraphItemType::Br:
        block.paragraph.appendChild(doc.createElement(QStringLiteral("br")));
        break;
    case ParagraphItemType::RenderedPageBreak:
        markPrintedPage(block, item);
        break;
    case ParagraphItemType::Image: {
        QString image_file;
        makeTextPageParagraphImage(block.paragraph, item, doc, image_file, block.manuscript);
        break;
    }
    case ParagraphItemType::Multimedia:
        makeTextPageParagraphMultimedia(block.paragraph, item, doc, block.page_file);
        break;
    case ParagraphItemType::Table:
        makeTextPageParagraphTable(block.paragraph, item, doc);
        // Clearing the row makes any column that arrives before the new table's first row be
        // ignored.
        block.row = QDomElement();
        break;
    case ParagraphItemType::TableRow:
        block.row = makeTextPageParagraphTableRow(block.paragraph, item, doc);
        break;
    case ParagraphItemType::TableColumn:
        makeTextPageParagraphTableColumn(block.row, item, doc, false, block);
        break;
    case ParagraphItemType::TableColumnContinue:
        makeTextPageParagraphTableColumn(block.row, item, doc, true, block);
        break;
    case ParagraphItemType::Property:
        makeTextPageParagraphProperty(block.paragraph, item, block.paragraph_text, doc);
        break;
    case ParagraphItemType::BookmarkStart:
        makeTextpageParagraphBookmarkStart(block.paragraph, item, block.page_file, doc);
        break;
    case ParagraphItemType::HyperLinkStart:
    case ParagraphItemType::BookmarkLinkStart:
        // With hyperlinks off, both the start and the end of a web link are skipped, so the link
        // stack stays balanced. Bookmark links are always written.
        if (item.type == ParagraphItemType::HyperLinkStart && !make_setting.enable_hyper_link)
            break;
        // The current parent is pushed before the link writer replaces block.paragraph with the
        // new a. The matching end pops it back; an end that arrives with an empty stack is
        // ignored.
        block.link_stack.append(block.paragraph);
        makeTextpageParagraphBookmarkLinkStart(block.paragraph, item, doc);
        break;
    case ParagraphItemType::HyperLinkEnd:
    case ParagraphItemType::BookmarkLinkEnd:
        if (item.type == ParagraphItemType::HyperLinkEnd && !make_setting.enable_hyper_link)
            break;
        if (!block.link_stack.isEmpty())
            block.paragraph = block.link_stack.takeLast();
        break;
    case ParagraphItemType::FootnoteReference:
        makeTextpageParagraphFootNote(block.paragraph, item, block.page_file, doc, block.note_reader);
        break;
    case ParagraphItemType::MathBlock:
    case ParagraphItemType::MathInline:
        // A formula written inside a note only sets the note's flag. Otherwise the page's file
        // name is added to mathml_pages.
        if (mathml_maker.makeMathML(block.paragraph, item, doc)) {
            if (block.note_has_mathml)
                *block.note_has_mathml = true;
            else
                run.mathml_pages.append(QFileInfo(block.page_file).fileName());
        }
        break;
    case ParagraphItemType::Drawing:
        writeDrawing(block, item);
        break;
    case ParagraphItemType::HorizontalRule:
        makeTextPageHorizontalRule(block.paragraph);
        break;
    default:
        // Page breaks and carried nodes belong to the page; section
        // separators and bookmark ends leave no trace.
        break;
    }
}

// The first entry is the element that was current before the outermost open link. Restoring it
// returns writing to the block's own element, however many links were left open.
void EpubMakerThread::closeBlockLinks(BlockWriting& block)
{
    if (!block.link_stack.isEmpty())
        block.paragraph = block.link_stack.first();
    block.link_stack.clear();
}

void EpubMakerThread::markPrintedPage(BlockWriting& block, const ParagraphItem& entry)
{
    // The span id and the page entry share the index n, which is the list's size before
    // appendPageItem is called.
    const int n = run.page_list.size();
    QDomElement span = block.doc.createElement(QStringLiteral("span"));
    span.setAttribute(QStringLiteral("epub:type"), QStringLiteral("pagebreak"));
    span.setAttribute(QStringLiteral("id"), QStringLiteral("pagenum_%1").arg(n));
    block.paragraph.appendChild(span);
    appendPageItem(block.page_file, n, entry.page_label);
}

// When writing currently sits inside a link that has a parent, the node goes in front of the link
// as a sibling. This keeps anchors from being nested inside the link.
void EpubMakerThread::placeOutsideLink(QDomElement& parent, const QDomNode& node)
{
    if (isElement(parent, QStringLiteral("a")) && !parent.parentNode().isNull())
        parent.parentNode().insertBefore(node, parent);
    else
        parent.appendChild(node);
}

void EpubMakerThread::makeTextpageParagraphBookmarkStart(QDomElement& parent, const ParagraphItem& item,
                                                         const QString& page_file, QDomDocument& doc)
{
    QDomElement a = doc.createElement(QStringLiteral("a"));
    a.setAttribute(QStringLiteral("id"), item.anchor);
    a.appendChild(doc.createElement(QStringLiteral("span")));
    placeOutsideLink(parent, a);
    // The anchor is recorded against the page file so that links arriving at it can later find the
    // page it lies on.
    run.anchor_file_hash.insert(item.anchor, page_file);
}

void EpubMakerThread::makeTextpageParagraphBookmarkLinkStart(QDomElement& parent, const ParagraphItem& item,
                                                             QDomDocument& doc)
{
    QDomElement a = doc.createElement(QStringLiteral("a"));
    // An anchor takes precedence over a URL. If both are empty, the a is still appended and
    // becomes the parent, so the matching link end pops back correctly.
    if (!item.anchor.isEmpty()) {
        a.setAttribute(QStringLiteral("href"), QStringLiteral("XHTML_FILE#%1").arg(item.anchor));
    } else {
        const QString url = item.link_url.trimmed();
        if (!url.isEmpty()) {
            a.setAttribute(QStringLiteral("href"), url);
            // A report names the address as the manuscript writes it, not encoded.
            const QString written = UrlRules::percentDecoded(url);
            if (written != url)
                run.link_targets.insert(url, written);
        }
    }
    parent.appendChild(a);
    // parent is a reference, so the caller's current element is now the link itself.
    parent = a;
}

// A horizontal rule is expressed as a single bottom border of width 1.0 on the element, styled as
// a run.
void EpubMakerThread::makeTextPageHorizontalRule(const QDomElement& element)
{
    ParagraphProperty property;
    property.border_bottom.border_style.value = Document::BorderStyleType::Single;
    property.border_bottom.border_style.is_set = true;
    property.border_bottom.width = 1.0;
    addStyle(element, property, StyleType::Run);
}

void EpubMakerThread::saveBase2XhtmlHash(const QString& page_file, const QString& source_path,
                                         const QString& anchor)
{
    // For example, source "ch.docx" with anchor "x" is keyed as the absolute path of "ch.docx#x".
    // The value is only the page's file name, not its path.
    const QString source = anchor.isEmpty() ? source_path
                                             : QStringLiteral("%1#%2").arg(source_path, anchor);
    run.base2xhtml_hash.insert(QFileInfo(source).absoluteFilePath(), QFileInfo(page_file).fileName());
}

QString EpubMakerThread::convertDomDocToText(const QDomDocument& doc)
{
    QBuffer buffer;
    // If the buffer cannot be opened, the result is an empty string.
    if (!buffer.open(QIODevice::WriteOnly))
        return QString();
    {
        QTextStream stream(&buffer);
        stream.setCodec("UTF-8");
        doc.save(stream, -1, QDomNode::EncodingFromTextStream);
        stream.flush();
    }
    buffer.close();
    return QString::fromUtf8(buffer.data().constData());
}
