// Footnotes: the reference in the text with the note body it collects, and
// the footnote page that places the collected notes.
#include "epub/epubmakerthread.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "document/documentreader.h"
#include "document/paragraphitem.h"

using Document::ParagraphItemType;

namespace {

// What a note holds of a block: no page breaks, no note of its own, no
// links to bookmarks, no drawings.
bool noteTakes(ParagraphItemType type)
{
    switch (type) {
    case ParagraphItemType::Text:
    case ParagraphItemType::Br:
    case ParagraphItemType::Image:
    case ParagraphItemType::Multimedia:
    case ParagraphItemType::Table:
    case ParagraphItemType::TableRow:
    case ParagraphItemType::TableColumn:
    case ParagraphItemType::TableColumnContinue:
    case ParagraphItemType::Property:
    case ParagraphItemType::BookmarkStart:
    case ParagraphItemType::HyperLinkStart:
    case ParagraphItemType::HyperLinkEnd:
    case ParagraphItemType::MathBlock:
    case ParagraphItemType::MathInline:
    case ParagraphItemType::HorizontalRule:
        return true;
    default:
        return false;
    }
}

// Elements that take the back link to the reference as their first child.
bool takesBackLink(const QDomElement& element)
{
    static const QRegularExpression heading(QStringLiteral("^h[1-6]$"));
    return element.tagName() == QLatin1String("p") || heading.match(element.tagName()).hasMatch();
}

}

// ---- footnote references ----

QString EpubMakerThread::getNextFootnoteNo()
{
    return QStringLiteral("*%1").arg(run.footnote_counter++, 2, 10, QLatin1Char('0'));
}

void EpubMakerThread::makeTextpageParagraphFootNote(QDomElement& parent, const ParagraphItem& item,
                                                    const QString& page_file, QDomDocument& doc,
                                                    const DocumentReader* reader)
{
    // A note referenced again shows its first mark, and its reference an id
    // of its own; the note, collected once, links back to the first.
    RunState::NoteReferences& references = run.note_references[item.anchor];
    const bool again = references.count++ > 0;
    if (!again)
        references.mark = getNextFootnoteNo();
    const QString mark = references.mark;
    const QString id = again ? QStringLiteral("%1_ref%2").arg(item.anchor).arg(references.count)
                             : QStringLiteral("%1_ref").arg(item.anchor);
    QDomElement a = doc.createElement(QStringLiteral("a"));
    a.setAttribute(QStringLiteral("id"), id);
    a.setAttribute(QStringLiteral("href"), QStringLiteral("XHTML_FILE#%1").arg(item.anchor));
    a.setAttribute(QStringLiteral("rel"), QStringLiteral("footnote"));
    a.setAttribute(QStringLiteral("epub:type"), QStringLiteral("noteref"));
    addStyleClass(a, QStringLiteral("noteref"), QString());
    addStyleClass(a, QStringLiteral("font-0em75"), QString());
    if (run.current_flow_direction == Document::TextFlowDirection::Vertical)
        addStyleTcy(a, true);
    else
        addStyleSuper(a, true);
    a.appendChild(doc.createTextNode(mark));
    placeOutsideLink(parent, a);
    run.anchor_file_hash.insert(id, page_file);
    if (again)
        return;

    QDomDocument body_doc;
    QDomElement note = body_doc.createElement(QStringLiteral("note"));
    bool has_mathml = false;
    const QList<QList<ParagraphItem>> blocks =
            reader ? reader->getNoteParagraphList(item.note_id) : QList<QList<ParagraphItem>>();
    // Its blocks are written with links of their own: a link around the
    // reference in the text is none of theirs.
    for (const QList<ParagraphItem>& block : blocks) {
        BlockWriting content;
        content.doc = body_doc;
        content.paragraph = body_doc.createElement(QStringLiteral("p"));
        content.page_file = page_file;
        content.note_reader = reader;
        content.note_has_mathml = &has_mathml;
        for (const ParagraphItem& child : block) {
            if (noteTakes(child.type))
                writeParagraphItem(content, child);
        }
        // A link left open still lies inside the block's own element.
        note.appendChild(content.blockElement());
    }
    body_doc.appendChild(note);

    NoteItem note_item;
    note_item.file = page_file;
    note_item.note_id = item.anchor;
    note_item.body = convertDomDocToText(body_doc);
    note_item.mark = mark;
    note_item.has_mathml = has_mathml;
    run.note_list.append(note_item);
}

// ---- footnote page ----

void EpubMakerThread::makeFootnotePage()
{
    if (run.note_list.isEmpty())
        return;
    report(Document::ReportLevel::Normal, tr("Making a footnote page..."));

    QString page_file;
    Document::TextFlowDirection direction;
    if (make_setting.make_foot_note_for_each_file) {
        page_file = getNextContentPageFile();
        direction = run.current_flow_direction;
    } else {
        page_file = QStringLiteral("/xhtml/p-note.xhtml");
        direction = run.first_flow_direction;
    }

    QDomDocument doc(QStringLiteral("html"));
    makeBaseDocument(doc, direction, QStringLiteral("p-text"), false, Document::BookLayout::Reflowable);
    QDomElement content_parent = doc.documentElement()
                                         .firstChildElement(QStringLiteral("body"))
                                         .firstChildElement(QStringLiteral("div"));

    QDomElement heading = doc.createElement(QStringLiteral("h1"));
    heading.setAttribute(QStringLiteral("class"), QStringLiteral("oo-midashi"));
    heading.appendChild(doc.createTextNode(bookText(QT_TRANSLATE_NOOP("BookText", "Note"))));
    content_parent.appendChild(heading);

    const QString page_name = QFileInfo(page_file).fileName();
    for (const NoteItem& note : qAsConst(run.note_list)) {
        // A body cut short by an error must not leave half a note. Without a
        // body the reference has nothing to point at: its id stays
        // unrecorded, and the link pass reports the reference.
        QDomDocument body;
        if (!createDomNodeFromHtml(body, note.body))
            continue;
        const QDomElement first = body.documentElement().firstChildElement();
        if (first.isNull())
            continue;

        QDomElement back = body.createElement(QStringLiteral("a"));
        back.setAttribute(QStringLiteral("class"), QStringLiteral("note"));
        back.setAttribute(QStringLiteral("id"), note.note_id);
        back.setAttribute(QStringLiteral("href"),
                          QStringLiteral("%1#%2_ref").arg(QFileInfo(note.file).fileName(), note.note_id));
        back.setAttribute(QStringLiteral("epub:type"), QStringLiteral("footnote"));
        if (direction == Document::TextFlowDirection::Vertical)
            addStyleTcy(back, true);
        back.appendChild(body.createTextNode(note.mark));
        // A note that starts with a table gets a paragraph of its own for
        // the back link: a table takes no text.
        QDomElement first_paragraph = first;
        if (!takesBackLink(first_paragraph)) {
            first_paragraph = body.createElement(QStringLiteral("p"));
            body.documentElement().insertBefore(first_paragraph, first);
        }
        first_paragraph.insertBefore(back, first_paragraph.firstChild());

        for (QDomElement element = first_paragraph; !element.isNull(); element = element.nextSiblingElement())
            content_parent.appendChild(doc.importNode(element, true));

        if (note.has_mathml)
            run.mathml_pages.append(page_name);
        run.anchor_file_hash.insert(note.note_id, page_file);
    }

    writeFile(run.item_folder + page_file, DocumentItem(), doc);
}
