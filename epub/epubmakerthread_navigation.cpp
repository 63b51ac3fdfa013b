// The contents page and the navigation document "navigation-documents.xhtml".

#include "epub/epubmakerthread.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Every navigation list, top level or nested, gets this style so that its entries show no numbers.
const QString kListStyle = QStringLiteral("list-style-type: none;");

// A nav element of the given type (also its id) with its heading, and the
// list that takes its entries.
QDomElement appendNavigationList(QDomElement& element, QDomDocument& doc, const QString& type, bool hidden,
                                 const QString& heading_text)
{
    // The type serves as both the epub:type and the id, so the toc and page-list navs in one
    // document get different ids.
    QDomElement nav = doc.createElement(QStringLiteral("nav"));
    nav.setAttribute(QStringLiteral("epub:type"), type);
    nav.setAttribute(QStringLiteral("id"), type);
    // Only the page list passes true here, so it stays out of view while reading systems can still
    // use it.
    if (hidden)
        nav.setAttribute(QStringLiteral("hidden"), QStringLiteral("hidden"));
    element.appendChild(nav);
    QDomElement heading = doc.createElement(QStringLiteral("h1"));
    heading.appendChild(doc.createTextNode(heading_text));
    nav.appendChild(heading);
    QDomElement list = doc.createElement(QStringLiteral("ol"));
    list.setAttribute(QStringLiteral("style"), kListStyle);
    nav.appendChild(list);
    // The nav is already attached to element; the caller fills the returned ol with li entries.
    return list;
}

// Reading systems follow a navigation list in spine order: a cover row that
// is not the first row still opens the book, so its entry comes first. An
// entry of a page the spine does not hold stays after the one before it.
void putInSpineOrder(QList<TocItem>& list, const QStringList& spine)
{
    // Toc entries carry their file as "xhtml/<name>", while the spine holds bare names, so the
    // keys get the same prefix.
    QHash<QString, int> spine_position;
    for (int i = 0; i < spine.size(); ++i)
        spine_position.insert(QStringLiteral("xhtml/") + spine.at(i), i);
    std::vector<std::pair<int, TocItem>> entries;
    // An entry whose file is not in the spine takes the position of the entry before it. Starting
    // at -1 puts such entries ahead of every spine page when they come first. Example: files at
    // spine 2, none, 0 give positions 2, 2, 0, which sort to the third entry, then the first, then
    // the second.
    int position = -1;
    for (const TocItem& entry : qAsConst(list)) {
        position = spine_position.value(entry.file, position);
        entries.emplace_back(position, entry);
    }
    // The sort is stable, so entries with the same position keep their order. Several headings on
    // one page stay in document order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::pair<int, TocItem>& a, const std::pair<int, TocItem>& b) { return a.first < b.first; });
    for (int i = 0; i < list.size(); ++i)
        list[i] = entries[size_t(i)].second;
}

// This is the first div directly under body, where the page content goes. If there is none, the
// null element makes the later appendChild calls do nothing.
QDomElement mainDivision(const QDomDocument& doc)
{
    const QDomElement html = doc.documentElement();
    const QDomElement body = html.firstChildElement(QStringLiteral("body"));
    return body.firstChildElement(QStringLiteral("div"));
}

}

void EpubMakerThread::makeTocPage(const DocumentItem& item, const QString& file, uint level)
{
    // The progress message comes before the empty-file check, so it shows even when no contents
    // page is written.
    report(Document::ReportLevel::Normal, tr("Making the contents page..."));
    if (file.isEmpty())
        return;

    QDomDocument doc(QStringLiteral("html"));
    makeBaseDocument(doc, run.first_flow_direction, QStringLiteral("p-toc"), false, Document::BookLayout::Reflowable);
    QDomElement division = mainDivision(doc);

    QDomElement heading = doc.createElement(QStringLiteral("h1"));
    heading.setAttribute(QStringLiteral("class"), QStringLiteral("oo-midashi"));
    heading.appendChild(doc.createTextNode(getTocText()));
    ParagraphProperty heading_style;
    heading_style.gothic.value = true;
    heading_style.gothic.is_set = true;
    heading_style.font_size_percent = 140;
    heading_style.font_size_percent_set = true;
    addStyle(heading, heading_style, StyleType::Paragraph);
    division.appendChild(heading);

    // Counts only the entries that are shown, so fallback texts run "item 1", "item 2" and so on
    // without gaps.
    int number = 1;
    for (const TocItem& entry : qAsConst(run.toc_list)) {
        // Entries deeper than level are skipped, and so are entries marked to stay off the
        // contents page. They may still appear in the navigation document.
        if (entry.level > level || entry.hide_on_toc_page)
            continue;
        // Removing every "xhtml/" makes the link relative to the folder that holds the pages.
        QString href = QString(entry.file).remove(QStringLiteral("xhtml/"));
        if (!entry.anchor.isEmpty())
            href = QStringLiteral("%1#%2").arg(href, entry.anchor);

        QDomElement paragraph = doc.createElement(QStringLiteral("p"));
        QDomElement link = doc.createElement(QStringLiteral("a"));
        link.setAttribute(QStringLiteral("href"), href);
        // A text of blanks alone would leave an empty link.
        const QString text = entry.text.trimmed();
        link.appendChild(doc.createTextNode(text.isEmpty() ? QStringLiteral("item %1").arg(number) : text));
        paragraph.appendChild(link);

        IndentProperty indent;
        indent.is_set = true;
        // The first-line indent grows with depth: a level 2 entry gets 200, a level 3 entry 300.
        indent.first_line = int(entry.level) * 100;
        addStyleIndent(paragraph, indent);
        division.appendChild(paragraph);
        ++number;
    }

    // file is appended straight after item_folder, so it must bring its own leading separator.
    writeFile(run.item_folder + file, item, doc);
}

void EpubMakerThread::makeNavigation()
{
    QDomDocument doc(QStringLiteral("html"));
    makeBaseDocument(doc, Document::TextFlowDirection::None, QString(), true, Document::BookLayout::Reflowable);
    QDomElement division = mainDivision(doc);
    // The toc nav is built before the page list, so it comes first in the document.
    makeNavigationToc(division, doc);
    makeNavigationPageList(division, doc);
    writeFile(run.item_folder + QStringLiteral("/navigation-documents.xhtml"), DocumentItem(), doc);
}

void EpubMakerThread::makeNavigationToc(QDomElement& element, QDomDocument& doc)
{
    QDomElement list = appendNavigationList(element, doc, QStringLiteral("toc"), false,
                                             bookText(QT_TRANSLATE_NOOP("BookText", "Navigation")));

    const QStringList spine = spinePageFiles();
    // This reorders run.toc_list itself, so the filtering and nesting below work in spine order.
    putInSpineOrder(run.toc_list, spine);

    // Removing from the back means a removal never shifts an entry that has not been checked yet.
    for (int i = run.toc_list.size() - 1; i >= 0; --i) {
        if (run.toc_list.at(i).level > run.toc_depth_limit)
            run.toc_list.removeAt(i);
    }

    // Filtered first, so a filter that removes everything still leaves one
    // entry; it points at the first page of the book, which exists.
    if (run.toc_list.isEmpty()) {
        // If the spine is empty, the only entry points at the navigation document itself.
        const QString file = spine.isEmpty() ? QStringLiteral("navigation-documents.xhtml")
                                             : QStringLiteral("xhtml/") + spine.first();
        appendTocItem(file, QStringLiteral("toc"), 1, QString(), false);
    }

    // Levels may rise by only one step at a time. With previous starting at 0, levels 1, 3, 4, 2
    // become 1, 2, 3, 2. Drops are kept as they are.
    uint previous = 0;
    for (TocItem& entry : run.toc_list) {
        if (entry.level > previous + 1)
            entry.level = previous + 1;
        previous = entry.level;
    }

    // position is shared by reference through the recursion and ends past the last entry written.
    int position = 0;
    makeNavigationTocItem(list, position, 1, doc);
}

void EpubMakerThread::makeNavigationPageList(QDomElement& element, QDomDocument& doc)
{
    // A book without page numbers gets no page-list nav at all.
    if (run.page_list.isEmpty())
        return;
    QDomElement list = appendNavigationList(element, doc, QStringLiteral("page-list"), true,
                                             bookText(QT_TRANSLATE_NOOP("BookText", "Navigation")));
    putInSpineOrder(run.page_list, spinePageFiles());

    for (const TocItem& entry : qAsConst(run.page_list)) {
        QDomElement item = doc.createElement(QStringLiteral("li"));
        QDomElement link = doc.createElement(QStringLiteral("a"));
        // The href keeps entry.file with its folder, because the navigation document lies in the
        // item folder. It points at the pagenum_<number> anchor.
        link.setAttribute(QStringLiteral("href"), QStringLiteral("%1#pagenum_%2").arg(entry.file, entry.page_number));
        // A link without text is not allowed here; the page number stands in.
        link.appendChild(doc.createTextNode(entry.text.trimmed().isEmpty() ? entry.page_number : entry.text));
        item.appendChild(link);
        list.appendChild(item);
    }
}

// Each call fills one list at one level. A deeper entry opens a nested ol inside the last li and
// recurses into it. A shallower entry returns to the caller. Example: levels 1, 2, 2, 1 give two
// top li, and the first holds an ol of two.
void EpubMakerThread::makeNavigationTocItem(QDomElement& list, int& position, uint level, QDomDocument& doc)
{
    while (position < run.toc_list.size()) {
        const TocItem entry = run.toc_list.at(position);
        if (entry.level > level) {
            QDomElement item = list.lastChildElement(QStringLiteral("li"));
            // If the list opens with a deeper entry there is no li to nest under, so an empty li
            // is made to hold the sub-list.
            if (item.isNull()) {
                item = doc.createElement(QStringLiteral("li"));
                list.appendChild(item);
            }
            QDomElement sub_list = doc.createElement(QStringLiteral("ol"));
            sub_list.setAttribute(QStringLiteral("style"), kListStyle);
            item.appendChild(sub_list);
            makeNavigationTocItem(sub_list, position, level + 1, doc);
            // After the recursion returns, the loop looks at the same position again at this
            // level.
            continue;
        }
        if (entry.level < level)
            return;

        QString href = entry.file;
        if (!entry.anchor.isEmpty())
            href = QStringLiteral("%1#%2").arg(entry.file, entry.anchor);
        QDomElement item = doc.createElement(QStringLiteral("li"));
        QDomElement link = doc.createElement(QStringLiteral("a"));
        link.setAttribute(QStringLiteral("href"), href);
        const QString text = entry.text.trimmed();
        // The fallback number is the entry's zero-based index in run.toc_list, unlike the running
        // count on the contents page.
        link.appendChild(doc.createTextNode(text.isEmpty() ? QStringLiteral("item %1").arg(position) : text));
        item.appendChild(link);
        list.appendChild(item);
        ++position;
    }
}
