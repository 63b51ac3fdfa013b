/*
 * Keeps the ordered rows that make up a book and serves them to a Qt view through roles. Each row
 * is a file or an inserted blank or contents page. Rows change through append, insert, move,
 * remove, sort and update. After any change that can shift pages, updateTypesetting walks the rows
 * in book order with a PageSides tracker, writes each row's first side and cell back through
 * update, and tellPageCount reports the number of spreads. Contain flags summarise the rows' kinds
 * for the front end: additions switch them on through addContainFlags, and removals recompute them
 * in refreshContainFlags. Selection keeps a current row as anchor plus a selected mark on each
 * row, and multi-row edits and removals act on the marked rows.
 */
#include "documentlistmodel.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QUrl>
#include <algorithm>

#include "document/supportfiletype.h"
#include "document/textcleaner.h"
#include "document/tools.h"
#include "pages/pdf2imageconverter.h"

using Document::ContentType;
using Document::ImageHandlingType;
using Document::PageSpreadType;

namespace {

// Blank, contents and unsupported rows carry no file of their own.
bool isFilelessKind(ContentType type)
{
    return type == ContentType::Blank || type == ContentType::Toc || type == ContentType::Unknown;
}

// A cover never counts, and a row at level 0 has no heading, so only a non-cover row with a level
// but no text is flagged.
bool hasEmptyHeadingText(const DocumentItem& item)
{
    return !item.is_cover && item.heading_level != 0 && item.heading_text.isEmpty();
}

// Fileless rows are never missing, whatever exist_file holds, because they have no path to look
// for.
bool isMissing(const DocumentItem& item)
{
    return !item.exist_file && !isFilelessKind(item.content_type);
}

// Only JSON numbers count; a string, null or absent key gives 0. Fractions round to the nearest
// whole number, so 2.5 gives 3 and 2.4 gives 2.
int wholeNumberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return qRound(value.toDouble());
    return 0;
}

}

DocumentListModel::DocumentListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

// The list is flat: the parent index is ignored, so every index reports the same row count.
int DocumentListModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return m_items.count();
}

// The role number is cast straight to DocumentListRoles. item() answers an invalid row, or a role
// it has no case for, with an empty QVariant.
QVariant DocumentListModel::data(const QModelIndex& index, int role) const
{
    return item(index.row(), DocumentListRoles(role));
}

QHash<int, QByteArray> DocumentListModel::roleNames() const
{
    // FirstPagePositionRole has no name: the front end reads it through item().
    return {
        { FileNameRole, QByteArrayLiteral("fileName") },
        { FilePathRole, QByteArrayLiteral("filePath") },
        { IsCoverRole, QByteArrayLiteral("isCover") },
        { HeadingLevelRole, QByteArrayLiteral("headingLevel") },
        { HeadingTextRole, QByteArrayLiteral("headingText") },
        { ImageHandlingRole, QByteArrayLiteral("imageHandling") },
        { PageNumberRole, QByteArrayLiteral("pageNumber") },
        { IsImageRole, QByteArrayLiteral("isImage") },
        { ExistFileRole, QByteArrayLiteral("existFile") },
        { PageSpreadRole, QByteArrayLiteral("pageSpread") },
        { TypesSettingIndexRole, QByteArrayLiteral("typesSettingIndex") },
        { ContentTypeRole, QByteArrayLiteral("contentType") },
        { SelectedRole, QByteArrayLiteral("selected") },
        { TocLevelRole, QByteArrayLiteral("tocLevel") },
        { HasImageMapRole, QByteArrayLiteral("hasImageMap") },
        { FailedRole, QByteArrayLiteral("failed") },
        { PagePlacesRole, QByteArrayLiteral("pagePlaces") },
    };
}

// Every method that takes a row goes through this check, so out-of-range rows are ignored. That
// includes -1, which stands for no selection.
bool DocumentListModel::isValidRow(int row) const
{
    return row >= 0 && row < m_items.count();
}

// Signals the whole row with no role list, so views read every role of it again.
void DocumentListModel::emitRowChanged(int row)
{
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}

// Keys are content page numbers, and the result is null when the row has none. Example: keys 5, 2
// and 9 give the entry at key 2, whatever order the hash iterates in.
const PageNumberItem* DocumentListModel::firstPageNumber(const DocumentItem& item)
{
    // The lowest page, not the hash's own order, so the label shown is stable.
    const PageNumberItem* first = nullptr;
    // lowest is only compared once first is set, so its starting value never wins over a real key.
    int lowest = 0;
    for (auto it = item.page_numbers.constBegin(); it != item.page_numbers.constEnd(); ++it) {
        if (!first || it.key() < lowest) {
            first = &it.value();
            lowest = it.key();
        }
    }
    return first;
}

// ---- engine operations -------------------------------------------------------

bool DocumentListModel::append(const DocumentItem& item)
{
    // Only one contents page is allowed. The false return is what makes appendMultiple stop.
    if (item.content_type == ContentType::Toc && m_containTocPage)
        return false;

    // The new row's index is the old count, so the row goes after every existing row.
    const int row = m_items.count();
    beginInsertRows(QModelIndex(), row, row);
    m_items.append(item);
    endInsertRows();
    // A cover after other rows goes before them in the book, which lays
    // them all out again and tells the spreads they fill.
    const bool relaid = item.is_cover && row > 0;
    if (relaid)
        updateTypesetting();

    // Flags and the modified signal follow the layout, so listeners see a row that already has its
    // side and cell.
    addContainFlags(item);
    emit modified(true);
    // Any other row put last fills the spreads it reaches and no others:
    // told without walking the rows before it, which a project of many
    // rows would walk once for every row.
    if (!relaid)
        tellPageCount(qMax(m_pageCount, lastPageOf(item).cell + 1));
    emit countChanged();
    return true;
}

// Places the row after the current last page before appending it. getNextPageSpread fills the cell
// through its out parameter, and both side and cell are stored on the copy, so append's page count
// and any later lastPageOf read them.
bool DocumentListModel::appendLaidOut(DocumentItem item)
{
    int cell = 0;
    item.page_spread = getNextPageSpread(item, cell);
    item.types_setting_index = cell;
    return append(item);
}

bool DocumentListModel::insert(int row, const DocumentItem& item)
{
    // An empty list takes the append path, which does not lay rows out again, so the row's own
    // side and cell stand as given.
    if (m_items.isEmpty())
        return append(item);
    if (item.content_type == ContentType::Toc && m_containTocPage)
        return false;

    // The front end passes the current row, -1 when none is chosen: put it last.
    if (row < 0 || row > m_items.count())
        row = m_items.count();

    beginInsertRows(QModelIndex(), row, row);
    m_items.insert(row, item);
    endInsertRows();
    // The current index keeps pointing at the same item when the insertion lands at or before it.
    // Example: current 3, insert at 2, current becomes 4.
    if (m_currentSelectIndex >= row)
        m_currentSelectIndex++;

    // Every row after the insertion may shift, so the whole list is laid out again and the spreads
    // are recounted.
    updateTypesetting();
    addContainFlags(item);
    emit modified(true);
    tellPageCount();
    emit countChanged();
    return true;
}

int DocumentListModel::count() const
{
    return m_items.count();
}

// An out-of-range row gets a default item held by the model, so callers always receive a
// reference.
const DocumentItem& DocumentListModel::at(int row) const
{
    if (!isValidRow(row))
        return m_defaultItem;
    return m_items.at(row);
}

// Returns the first cover row whose path exists on disk, or null when there is none.
const DocumentItem* DocumentListModel::getCoverPageItem() const
{
    for (const DocumentItem& item : m_items) {
        if (item.is_cover && QFileInfo::exists(item.path))
            return &item;
    }
    return nullptr;
}

bool DocumentListModel::rightToLeft() const
{
    // Only the exact string "right" gives right-to-left. setPageProgressionDirection accepts only
    // "right" and "left".
    return m_pageProgressionDirection == QLatin1String("right");
}

int DocumentListModel::pdfPageCount(const QString& path) const
{
    // Only a regular file is opened: a FIFO would never answer. Asked at
    // every layout, so the count is kept while the file stays as it was.
    const QFileInfo info(path);
    if (!info.isFile())
        return 0;
    // The cache is keyed by absolute path and written from const layout code. The count is read
    // again whenever the file's size or modification time differs from what was stored.
    PdfPages& known = m_pdfPages[info.absoluteFilePath()];
    if (known.size != info.size() || known.modified != info.lastModified()) {
        known.size = info.size();
        known.modified = info.lastModified();
        // Whatever pageCount returns is kept; sidesRow raises anything below 1 to 1.
        known.count = Pdf2ImageConverter::pageCount(path);
    }
    return known.count;
}

PageSides::Row DocumentListModel::sidesRow(const DocumentItem& item) const
{
    // Counts each row turned into a layout input, and layoutWork() exposes the running total.
    m_layoutWork++;
    PageSides::Row row;
    row.kind = item.content_type;
    row.cover = item.is_cover;
    row.handling = item.image_handling;
    row.first_page = item.first_page_position;
    // A PDF that cannot be read makes no book; it stands as one page meanwhile.
    row.pages = item.content_type == ContentType::Pdf ? qMax(1, pdfPageCount(item.path)) : 1;
    return row;
}

PageSides::Place DocumentListModel::lastPageOf(const DocumentItem& item) const
{
    // Starts a tracker at the row's stored first page and steps it over the remaining pages. For a
    // single-page row the last page is the first one.
    PageSides sides(rightToLeft(), m_allowSpread, PageSides::Place{item.page_spread, item.types_setting_index});
    sides.restOf(sidesRow(item));
    return sides.last();
}

QVariantList DocumentListModel::pagePlacesOf(const DocumentItem& item) const
{
    const PageSides::Place first{item.page_spread, item.types_setting_index};
    PageSides sides(rightToLeft(), m_allowSpread, first);
    QVariantList places;
    // The first page is listed along with the rest, so a single-page row yields one entry. Each
    // entry is a map of the side as an int and the cell, for the front end.
    for (const PageSides::Place& place : QVector<PageSides::Place>{first} + sides.restOf(sidesRow(item)))
        places << QVariantMap{{QStringLiteral("side"), int(place.side)}, {QStringLiteral("cell"), place.cell}};
    return places;
}

PageSpreadType DocumentListModel::getNextPageSpread(const DocumentItem& item, int& types_setting_index) const
{
    // On an empty list the row starts at cell 0.
    if (m_items.isEmpty()) {
        types_setting_index = 0;
        // A PDF's first page stands where its first-page position puts it.
        if (item.content_type == ContentType::Pdf && !item.is_cover)
            return PageSides(rightToLeft(), m_allowSpread).firstPageOf(sidesRow(item)).side;
        // A cover stands centred, and any other first row stands on the right side.
        return item.is_cover ? PageSpreadType::Center : PageSpreadType::Right;
    }
    // The book opens on its cover: a cover goes first, a page after the
    // book's last page, which is the last page of the last row that is no cover.
    if (item.is_cover) {
        types_setting_index = 0;
        return PageSpreadType::Center;
    }
    // Looked for from the end, where it stands unless covers follow it.
    const DocumentItem* last = &m_items.last();
    for (int i = m_items.count() - 1; i >= 0; i--) {
        m_layoutWork++;
        if (!m_items.at(i).is_cover) {
            last = &m_items.at(i);
            break;
        }
    }
    // A tracker seeded with the book's last page places the new row's first page on the next free
    // side or cell.
    PageSides sides(rightToLeft(), m_allowSpread, lastPageOf(*last));
    const PageSides::Place first = sides.firstPageOf(sidesRow(item));
    types_setting_index = first.cell;
    return first.side;
}

void DocumentListModel::updateTypesetting()
{
    // A fresh tracker starts from cell 0. Each row's first page is taken from it, then its
    // remaining pages advance it, so every row follows the one before it in book order.
    PageSides sides(rightToLeft(), m_allowSpread);
    // In the book's order: the cover first, whichever row holds it, then the
    // other rows as they stand.
    for (const bool covers : {true, false}) {
        for (int i = 0; i < m_items.count(); i++) {
            if (m_items.at(i).is_cover != covers)
                continue;
            const PageSides::Row row = sidesRow(m_items.at(i));
            const PageSides::Place first = sides.firstPageOf(row);
            // Checked before the writes, because update sends nothing when a value is unchanged.
            const bool stays = m_items.at(i).page_spread == first.side && m_items.at(i).types_setting_index == first.cell;
            // update does the writing, so a row's change signal fires only for values that differ.
            update(i, PageSpreadRole, int(first.side));
            update(i, TypesSettingIndexRole, first.cell);
            sides.restOf(row);
            // A PDF's later pages follow the direction and the spread switch
            // even where its first page stays.
            if (stays && row.pages > 1)
                emit dataChanged(index(i), index(i), {PagePlacesRole});
        }
    }
    // The count is taken from all rows after the walk, because a long PDF earlier in the order can
    // reach past the last row.
    tellPageCount();
}

// ---- invokable operations ----------------------------------------------------

bool DocumentListModel::appendMultiple(QVariant list)
{
    // Anything that is not a list is ignored and counts as success.
    if (!list.canConvert<QVariantList>())
        return true;

    const QVariantList urls = list.value<QVariantList>();
    for (const QVariant& url : urls) {
        // A local-file QUrl is used directly; anything else is handed as text to
        // Tools::pathUrl2Local.
        const QString path = url.canConvert<QUrl>() && url.toUrl().isLocalFile()
                ? url.toUrl().toLocalFile() : Tools::pathUrl2Local(url.toString());
        const QFileInfo info(path);
        // Directories, absent paths and other non-regular entries are skipped without notice.
        if (!info.isFile())
            continue;

        DocumentItem item;
        item.path = path;
        item.exist_file = info.exists();
        item.content_type = SupportFileType::contentType(path);
        // Images start with no handling, and every other kind starts with Fix.
        item.image_handling = item.content_type == ContentType::Image
                ? ImageHandlingType::None : ImageHandlingType::Fix;
        // A refusal stops the loop, and the rows added before it stay.
        if (!appendLaidOut(item))
            return false;
    }
    return true;
}

void DocumentListModel::clear()
{
    beginResetModel();
    m_items.clear();
    endResetModel();

    // After the reset the count goes to 0 and the selection to none. Recomputing the flags over
    // the empty list switches off each contain flag that refreshContainFlags handles.
    tellPageCount(0);
    emit countChanged();
    m_currentSelectIndex = -1;
    emit currentSelectIndexChanged(-1);
    emit currentSelectContentTypeChanged(int(ContentType::Unknown));
    refreshContainFlags();
}

void DocumentListModel::move(int from, int to)
{
    if (!isValidRow(from) || !isValidRow(to) || from == to)
        return;

    // QList::move takes the item at larger and puts it at smaller, and the rows between shift by
    // one. The whole range is signalled as changed rather than moved.
    const int smaller = qMin(from, to);
    const int larger = qMax(from, to);
    m_items.move(larger, smaller);
    emit dataChanged(index(smaller), index(larger));

    // The current index swaps between the two ends of the range.
    if (m_currentSelectIndex == smaller)
        setCurrentSelectIndex(larger);
    else if (m_currentSelectIndex == larger)
        setCurrentSelectIndex(smaller);

    updateTypesetting();
    emit modified(true);
}

void DocumentListModel::remove(int row)
{
    if (!isValidRow(row))
        return;

    beginRemoveRows(QModelIndex(), row, row);
    m_items.removeAt(row);
    endRemoveRows();

    // Layout, flags and the count are redone over the remaining rows before the selection moves.
    updateTypesetting();
    refreshContainFlags();
    emit modified(true);
    tellPageCount();
    emit countChanged();
    // The current row gone, the row in its place, or none, is announced
    // although the index may be the same.
    if (row == m_currentSelectIndex)
        m_currentSelectIndex = -1;
    // Otherwise the row now at the removed position, or the new last row, becomes the single
    // selection. Example: removing row 4 of 5 selects row 3.
    if (m_items.isEmpty())
        setCurrentSelectIndex(-1);
    else
        select(qMin(row, m_items.count() - 1), NormalSelect);
}

void DocumentListModel::remove()
{
    // Without multi-selection only the current row goes, and -1 does nothing.
    if (!m_multiSelecting) {
        remove(m_currentSelectIndex);
        return;
    }

    // Taken before the first removal: each removal selects a single row again.
    QList<int> rows;
    for (int i = 0; i < m_items.count(); i++) {
        if (m_items.at(i).selected)
            rows.append(i);
    }
    // Rows are removed from the highest index down, so the earlier indices stay valid. Example:
    // marks on 1 and 3 remove row 3 first, then row 1.
    for (int i = rows.count() - 1; i >= 0; i--)
        remove(rows.at(i));
}

void DocumentListModel::update(int row, DocumentListModel::DocumentListRoles role, QVariant value)
{
    if (!isValidRow(row))
        return;

    DocumentItem& item = m_items[row];
    // Each case returns early on an unchanged value or on a row kind it does not apply to, so
    // signals and modified fire only on a real change.
    const bool fileless = isFilelessKind(item.content_type);

    switch (role) {
    case FilePathRole: {
        const QString path = value.toString();
        // A path not on disk is refused. The row's kind is not derived again from the new path.
        if (!QFileInfo::exists(path))
            return;
        item.path = path;
        emitRowChanged(row);
        // Another PDF may have another count of pages.
        if (item.content_type == ContentType::Pdf)
            updateTypesetting();
        emit modified(true);
        break;
    }
    case IsCoverRole: {
        // Only images and PDFs can be covers.
        if (item.content_type != ContentType::Image && item.content_type != ContentType::Pdf)
            return;
        const bool cover = value.toBool();
        if (item.is_cover == cover)
            return;
        // At most one row is a cover: setting one first clears the mark on every other row.
        if (cover) {
            for (int i = 0; i < m_items.count(); i++) {
                if (i != row && m_items.at(i).is_cover) {
                    m_items[i].is_cover = false;
                    emitRowChanged(i);
                }
            }
        }
        m_items[row].is_cover = cover;
        emitRowChanged(row);
        // The flag follows this change, so clearing the only cover switches it off.
        setContainCoverPage(cover);
        updateTypesetting();
        // Covers never count for an empty heading, so the flag is recomputed whenever cover status
        // changes.
        updateEmptyHeadingTextFlag();
        emit modified(true);
        break;
    }
    case HeadingLevelRole: {
        if (fileless)
            return;
        const int level = int(value.toUInt());
        if (item.heading_level == level)
            return;
        item.heading_level = level;
        emitRowChanged(row);
        updateEmptyHeadingTextFlag();
        emit modified(true);
        break;
    }
    case HeadingTextRole: {
        if (fileless)
            return;
        // A heading is one line in the book and in the contents list.
        const QString text = TextCleaner::label(value.toString());
        if (item.heading_text == text)
            return;
        item.heading_text = text;
        emitRowChanged(row);
        updateEmptyHeadingTextFlag();
        emit modified(true);
        break;
    }
    case ImageHandlingRole: {
        if (fileless)
            return;
        // Handling is one of the layout inputs in sidesRow, so pages are placed again after it
        // changes.
        const auto handling = ImageHandlingType(value.toInt());
        if (item.image_handling == handling)
            return;
        item.image_handling = handling;
        emitRowChanged(row);
        updateTypesetting();
        emit modified(true);
        break;
    }
    case PageNumberRole: {
        const QString label = value.toString();
        // With no labels, the label is stored for content page 1. Otherwise only the label of the
        // lowest page is replaced, and other pages keep theirs.
        if (item.page_numbers.isEmpty()) {
            item.page_numbers.insert(1, PageNumberItem { 1, label });
        } else {
            const int page = firstPageNumber(item)->content;
            PageNumberItem& entry = item.page_numbers[page];
            if (entry.epub == label)
                return;
            entry.epub = label;
        }
        emitRowChanged(row);
        emit modified(true);
        break;
    }
    case PageSpreadRole: {
        // Side and cell are written by layout, so these two cases send no modified signal.
        const auto spread = PageSpreadType(value.toInt());
        if (item.page_spread == spread)
            return;
        item.page_spread = spread;
        emitRowChanged(row);
        break;
    }
    case TypesSettingIndexRole: {
        const int cell = value.toInt();
        if (item.types_setting_index == cell)
            return;
        item.types_setting_index = cell;
        emitRowChanged(row);
        break;
    }
    case SelectedRole: {
        const bool selected = value.toBool();
        if (item.selected == selected)
            return;
        item.selected = selected;
        emitRowChanged(row);
        // Multi-selection holds exactly when two or more rows are marked.
        setMultiSelecting(selectCount() > 1);
        break;
    }
    case FirstPagePositionRole: {
        const auto position = Document::FirstPagePosition(value.toInt());
        if (item.first_page_position == position)
            return;
        item.first_page_position = position;
        emitRowChanged(row);
        // A PDF's pages stand where its first-page position puts them.
        if (item.content_type == ContentType::Pdf)
            updateTypesetting();
        emit modified(true);
        break;
    }
    case TocLevelRole: {
        // Only contents rows and PDFs take a contents level.
        if (item.content_type != ContentType::Toc && item.content_type != ContentType::Pdf)
            return;
        const int level = int(value.toUInt());
        if (item.toc_level == level)
            return;
        item.toc_level = level;
        emitRowChanged(row);
        emit modified(true);
        break;
    }
    default:
        // File name, kind, existence, image map, the run's marks and the
        // pages' places are not edited through a role.
        break;
    }
}

void DocumentListModel::update(DocumentListModel::DocumentListRoles role, QVariant value)
{
    if (!m_multiSelecting) {
        update(m_currentSelectIndex, role, value);
        return;
    }
    // Marks are collected first, because a Selected update would change which rows are marked
    // while the loop runs.
    QList<int> rows;
    for (int i = 0; i < m_items.count(); i++) {
        if (m_items.at(i).selected)
            rows.append(i);
    }
    for (int row : qAsConst(rows))
        update(row, role, value);
}

QVariant DocumentListModel::item(int row, DocumentListModel::DocumentListRoles role) const
{
    if (!isValidRow(row))
        return QVariant();

    const DocumentItem& item = m_items.at(row);
    switch (role) {
    case FileNameRole:
        // Inserted pages answer with their translated label for both name and path.
        if (item.content_type == ContentType::Toc || item.content_type == ContentType::Blank)
            return fixedPageLabel(item.content_type);
        return QFileInfo(item.path).fileName();
    case FilePathRole:
        if (item.content_type == ContentType::Toc || item.content_type == ContentType::Blank)
            return fixedPageLabel(item.content_type);
        return QFileInfo(item.path).filePath();
    case IsCoverRole:
        return item.is_cover;
    case HeadingLevelRole:
        return item.heading_level;
    case HeadingTextRole:
        return item.heading_text;
    case ImageHandlingRole:
        return int(item.image_handling);
    case PageNumberRole: {
        const PageNumberItem* first = firstPageNumber(item);
        // A row with no labels gives an empty string.
        return first ? first->epub : QString();
    }
    case IsImageRole:
        return item.content_type == ContentType::Image;
    case ExistFileRole:
        return item.exist_file;
    case PageSpreadRole:
        return int(item.page_spread);
    case TypesSettingIndexRole:
        return item.types_setting_index;
    case ContentTypeRole:
        return int(item.content_type);
    case SelectedRole:
        return item.selected;
    case FirstPagePositionRole:
        return int(item.first_page_position);
    case TocLevelRole:
        return item.toc_level;
    case HasImageMapRole:
        return !item.image_map.isEmpty();
    case FailedRole:
        return item.failed;
    case PagePlacesRole:
        // Computed on each read from the stored first page, the current direction and the spread
        // switch.
        return pagePlacesOf(item);
    }
    return QVariant();
}

void DocumentListModel::setFailedRows(const QList<int>& rows)
{
    // Every row not listed is cleared, so an empty list clears all failure marks. Duplicates and
    // out-of-range numbers have no effect.
    const QSet<int> marked(rows.cbegin(), rows.cend());
    for (int i = 0; i < m_items.count(); i++) {
        const bool failed = marked.contains(i);
        if (m_items.at(i).failed != failed) {
            m_items[i].failed = failed;
            emitRowChanged(i);
        }
    }
}

bool DocumentListModel::checkMissingFiles()
{
    for (int i = 0; i < m_items.count(); i++) {
        DocumentItem& item = m_items[i];
        // Inserted and unsupported rows always count as existing.
        const bool exists = isFilelessKind(item.content_type) || QFileInfo::exists(item.path);
        if (item.exist_file != exists) {
            item.exist_file = exists;
            emitRowChanged(i);
        }
    }

    // Recomputed over all rows after the refresh, so missing is true exactly when some row's file
    // is absent now.
    bool missing = false;
    for (const DocumentItem& item : qAsConst(m_items))
        missing = missing || !item.exist_file;
    // modified fires only when the overall answer changes, not for each row that was updated.
    if (missing != m_missingFiles) {
        setMissingFiles(missing);
        emit modified(true);
    }
    return m_missingFiles;
}

// Stored as the path of inserted rows. Unlike fixedPageLabel, it is not translated, so it stays
// the same in saved data.
QString DocumentListModel::fixedPageMarker(Document::ContentType type)
{
    switch (type) {
    case ContentType::Toc:
        return QStringLiteral("Toc");
    case ContentType::Blank:
        return QStringLiteral("Blank");
    default:
        return QString();
    }
}

// Any kind other than these two gives an empty string.
QString DocumentListModel::fixedPageLabel(Document::ContentType type)
{
    switch (type) {
    case ContentType::Toc:
        return tr("Contents page");
    case ContentType::Blank:
        return tr("Blank");
    default:
        return QString();
    }
}

void DocumentListModel::insertBlank(int row)
{
    DocumentItem item;
    item.path = fixedPageMarker(ContentType::Blank);
    item.exist_file = true;
    item.content_type = ContentType::Blank;
    item.image_handling = ImageHandlingType::None;
    // Unless the list is empty, layout replaces this side when insert runs updateTypesetting.
    item.page_spread = PageSpreadType::Center;
    item.toc_level = 1;
    insert(row, item);
}

void DocumentListModel::insertToc(int row)
{
    DocumentItem item;
    item.path = fixedPageMarker(ContentType::Toc);
    item.exist_file = true;
    item.content_type = ContentType::Toc;
    item.image_handling = ImageHandlingType::None;
    item.page_spread = PageSpreadType::Center;
    item.toc_level = 1;
    insert(row, item);
}

void DocumentListModel::select(int row, DocumentListModel::SelectMethodType method)
{
    if (!isValidRow(row))
        return;

    switch (method) {
    case RangeSelect: {
        // Marks every row from the anchor to row inclusive and clears the rest. Example: anchor 2
        // and row 5 mark rows 2 to 5.
        if (row == m_currentSelectIndex)
            return;
        const int first = qMin(row, m_currentSelectIndex);
        const int last = qMax(row, m_currentSelectIndex);
        for (int i = 0; i < m_items.count(); i++)
            update(i, SelectedRole, i >= first && i <= last);
        return;  // the current row stays as the anchor
    }
    case SeparateSelect: {
        // If toggling leaves a single mark, the first marked row becomes current rather than the
        // toggled row.
        const bool was_multi = m_multiSelecting;
        toggleSelect(row);
        if (was_multi && !m_multiSelecting) {
            for (int i = 0; i < m_items.count(); i++) {
                if (m_items.at(i).selected) {
                    setCurrentSelectIndex(i);
                    break;
                }
            }
            return;
        }
        break;
    }
    case NormalSelect:
    default:
        // Clears every mark, then marks only this row.
        for (int i = 0; i < m_items.count(); i++)
            update(i, SelectedRole, false);
        update(row, SelectedRole, true);
        break;
    }

    // With more than one row, choosing the current row again sends no signal; with one row the
    // signals always go out.
    if (row == m_currentSelectIndex && m_items.count() > 1)
        return;
    m_currentSelectIndex = row;
    emit currentSelectIndexChanged(m_currentSelectIndex);
    emit currentSelectContentTypeChanged(currentSelectContentType());
}

void DocumentListModel::toggleSelect(int row)
{
    if (!isValidRow(row))
        return;
    update(row, SelectedRole, !m_items.at(row).selected);
}

int DocumentListModel::selectCount() const
{
    int selected = 0;
    for (const DocumentItem& item : m_items) {
        if (item.selected)
            selected++;
    }
    return selected;
}

void DocumentListModel::sort(DocumentListModel::SortItemType sortby, Qt::SortOrder order)
{
    // Inserted pages have no file to sort by: they go, and can be inserted again.
    for (int i = m_items.count() - 1; i >= 0; i--) {
        if (!isFilelessKind(m_items.at(i).content_type))
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_items.removeAt(i);
        endRemoveRows();
    }
    // The inserted pages just removed may have been the only contents page or unsupported row, so
    // the flags are recomputed before sorting.
    refreshContainFlags();

    const bool name_only = sortby == SortByFileName;
    const bool ascending = order == Qt::AscendingOrder;
    std::sort(m_items.begin(), m_items.end(),
              [name_only, ascending](const DocumentItem& a, const DocumentItem& b) {
        // Covers sort ahead of all other rows. The rest compare, case-sensitively, by the key
        // Tools::replaceFileNameNumber derives from the path.
        if (a.is_cover != b.is_cover)
            return a.is_cover;
        const QString key_a = Tools::replaceFileNameNumber(a.path, name_only);
        const QString key_b = Tools::replaceFileNameNumber(b.path, name_only);
        const int compared = QString::compare(key_a, key_b, Qt::CaseSensitive);
        // Descending order reverses the comparison. std::sort is not stable, so rows with equal
        // keys may come out in either order.
        return ascending ? compared < 0 : compared > 0;
    });

    // The row count does not change, so a data change over the full range is signalled instead of
    // moves.
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(m_items.count() - 1));
    updateTypesetting();
    // The first row becomes the single selection.
    select(0, NormalSelect);
    emit modified(true);
}

void DocumentListModel::sort(DocumentListModel::SortItemType sortby)
{
    sort(sortby, Qt::AscendingOrder);
}

void DocumentListModel::appendImageMapItem(int row, QString path, int x, int y, int w, int h)
{
    if (!isValidRow(row))
        return;
    // ImageMapItem::bounded builds the stored rectangle. No change or modified signal is sent
    // here, so callers send them, as setImageMapFromJSON does.
    m_items[row].image_map.append(ImageMapItem { ImageMapItem::bounded(x, y, w, h), path });
}

void DocumentListModel::clearImageMap(int row)
{
    if (!isValidRow(row))
        return;
    m_items[row].image_map.clear();
    emitRowChanged(row);
    emit modified(true);
}

int DocumentListModel::getImageMapCount(int row) const
{
    if (!isValidRow(row))
        return 0;
    return m_items.at(row).image_map.count();
}

QString DocumentListModel::getImageMapByJSON(int row) const
{
    if (!isValidRow(row))
        return QString();

    QJsonArray areas;
    for (const ImageMapItem& area : m_items.at(row).image_map) {
        QJsonObject object;
        object.insert(QStringLiteral("linkPath"), area.link_path);
        object.insert(QStringLiteral("x"), area.rect.left());
        object.insert(QStringLiteral("y"), area.rect.top());
        // QRect's right and bottom are inclusive, so width and height add 1. Example: left 10 and
        // right 19 give w 10.
        object.insert(QStringLiteral("w"), area.rect.right() - area.rect.left() + 1);
        object.insert(QStringLiteral("h"), area.rect.bottom() - area.rect.top() + 1);
        areas.append(object);
    }
    return QString::fromUtf8(QJsonDocument(areas).toJson(QJsonDocument::Indented));
}

void DocumentListModel::setImageMapFromJSON(int row, QString json)
{
    if (!isValidRow(row))
        return;

    // Existing areas are dropped first, so malformed JSON leaves the map empty.
    m_items[row].image_map.clear();
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    const QJsonArray areas = document.array();  // empty unless the text is an array
    for (const QJsonValue& value : areas) {
        const QJsonObject area = value.toObject();
        appendImageMapItem(row, area.value(QStringLiteral("linkPath")).toString(),
                           wholeNumberOf(area.value(QStringLiteral("x"))),
                           wholeNumberOf(area.value(QStringLiteral("y"))),
                           wholeNumberOf(area.value(QStringLiteral("w"))),
                           wholeNumberOf(area.value(QStringLiteral("h"))));
    }
    emitRowChanged(row);
    emit modified(true);
}

QString DocumentListModel::getFileListWithHeadingsSet() const
{
    QJsonArray files;
    for (const DocumentItem& item : m_items) {
        // Rows without a heading level are skipped. When no row qualifies, the result is an empty
        // string rather than an empty array.
        if (item.heading_level == 0)
            continue;
        QJsonObject object;
        object.insert(QStringLiteral("headingText"), item.heading_text);
        object.insert(QStringLiteral("filePath"), item.path);
        files.append(object);
    }
    if (files.isEmpty())
        return QString();
    return QString::fromUtf8(QJsonDocument(files).toJson(QJsonDocument::Indented));
}

void DocumentListModel::clearPageNumber(int row)
{
    if (!isValidRow(row))
        return;
    m_items[row].page_numbers.clear();
    emitRowChanged(row);
    emit modified(true);
}

QString DocumentListModel::getPageNumberByJSON(int row) const
{
    if (!isValidRow(row))
        return QString();

    const DocumentItem& item = m_items.at(row);
    // Keys are sorted so the output lists pages in ascending order, whatever the hash's order.
    QList<int> pages = item.page_numbers.keys();
    std::sort(pages.begin(), pages.end());

    QJsonArray values;
    for (int page : qAsConst(pages)) {
        const PageNumberItem& label = item.page_numbers.value(page);
        QJsonObject object;
        object.insert(QStringLiteral("content"), label.content);
        object.insert(QStringLiteral("epub"), label.epub);
        values.append(object);
    }
    QJsonObject root;
    root.insert(QStringLiteral("path"), item.path);
    root.insert(QStringLiteral("values"), values);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

void DocumentListModel::setPageNumberFromJSON(int row, QString json)
{
    if (!isValidRow(row))
        return;

    DocumentItem& item = m_items[row];
    item.page_numbers.clear();
    // Text that is malformed or not an object gives no values, which leaves the row without
    // labels.
    const QJsonObject root = QJsonDocument::fromJson(json.toUtf8()).object();
    const QJsonArray values = root.value(QStringLiteral("values")).toArray();
    for (const QJsonValue& value : values) {
        const QJsonObject object = value.toObject();
        const int page = PageNumberItem::pageFromJson(object.value(QStringLiteral("content")));
        if (page < 1)
            continue;  // no such page: a label there could never be written
        item.page_numbers.insert(page, PageNumberItem { page, object.value(QStringLiteral("epub")).toString() });
    }
    emitRowChanged(row);
    emit modified(true);
}

// ---- properties -------------------------------------------------------------

bool DocumentListModel::missingFiles() const
{
    return m_missingFiles;
}

QStringList DocumentListModel::missingFilePaths() const
{
    QStringList paths;
    for (const DocumentItem& item : m_items) {
        if (isMissing(item))
            paths << item.path;
    }
    return paths;
}

void DocumentListModel::setMissingFiles(bool missingFiles)
{
    if (m_missingFiles == missingFiles)
        return;
    m_missingFiles = missingFiles;
    emit missingFilesChanged(m_missingFiles);
}

QString DocumentListModel::pageProgressionDirection() const
{
    return m_pageProgressionDirection;
}

void DocumentListModel::setPageProgressionDirection(const QString& pageProgressionDirection)
{
    // Any other string is ignored.
    if (pageProgressionDirection != QLatin1String("right") && pageProgressionDirection != QLatin1String("left"))
        return;
    if (m_pageProgressionDirection == pageProgressionDirection)
        return;
    m_pageProgressionDirection = pageProgressionDirection;
    // Layout runs before the signal, so listeners see the new sides.
    updateTypesetting();
    emit pageProgressionDirectionChanged(m_pageProgressionDirection);
}

bool DocumentListModel::allowSpread() const
{
    return m_allowSpread;
}

void DocumentListModel::setAllowSpread(bool allowSpread)
{
    if (m_allowSpread == allowSpread)
        return;
    m_allowSpread = allowSpread;
    updateTypesetting();
    emit allowSpreadChanged(m_allowSpread);
}

bool DocumentListModel::multiSelecting() const
{
    return m_multiSelecting;
}

void DocumentListModel::setMultiSelecting(bool multiSelecting)
{
    if (m_multiSelecting == multiSelecting)
        return;
    m_multiSelecting = multiSelecting;
    emit multiSelectingChanged(m_multiSelecting);
}

int DocumentListModel::currentSelectIndex() const
{
    return m_currentSelectIndex;
}

void DocumentListModel::setCurrentSelectIndex(int currentSelectIndex)
{
    // Same rule as select: with one row, or none, the signals go out even when the index is
    // unchanged.
    if (m_currentSelectIndex == currentSelectIndex && m_items.count() > 1)
        return;
    m_currentSelectIndex = currentSelectIndex;
    emit currentSelectIndexChanged(m_currentSelectIndex);
    emit currentSelectContentTypeChanged(currentSelectContentType());
}

int DocumentListModel::currentSelectContentType() const
{
    // Unknown when nothing is selected.
    if (!isValidRow(m_currentSelectIndex))
        return int(ContentType::Unknown);
    return int(m_items.at(m_currentSelectIndex).content_type);
}

int DocumentListModel::typesSettingPageCount() const
{
    // A PDF row goes on over the spreads its later pages fill.
    int cells = 0;
    // Example: rows whose last pages land on cells 0, 7 and 3 give 8 spreads.
    for (const DocumentItem& item : m_items)
        cells = qMax(cells, lastPageOf(item).cell + 1);
    return cells;
}

void DocumentListModel::tellPageCount()
{
    tellPageCount(typesSettingPageCount());
}

void DocumentListModel::tellPageCount(int count)
{
    // Stored so append can raise the count without walking the rows. The signal is sent even when
    // the count is unchanged.
    m_pageCount = count;
    emit typesSettingPageCountChanged(count);
}

qint64 DocumentListModel::layoutWork() const
{
    return m_layoutWork;
}

bool DocumentListModel::containTocPage() const
{
    return m_containTocPage;
}

void DocumentListModel::setContainTocPage(bool containTocPage)
{
    // Writing only switches on; rows switch it off when they go.
    if (!containTocPage || m_containTocPage)
        return;
    m_containTocPage = true;
    emit containTocPageChanged(true);
}

bool DocumentListModel::containTextPage() const
{
    return m_containTextPage;
}

void DocumentListModel::setContainTextPage(bool containTextPage)
{
    if (m_containTextPage == containTextPage)
        return;
    m_containTextPage = containTextPage;
    emit containTextPageChanged(m_containTextPage);
}

bool DocumentListModel::containWordPage() const
{
    return m_containWordPage;
}

void DocumentListModel::setContainWordPage(bool containWordPage)
{
    if (m_containWordPage == containWordPage)
        return;
    m_containWordPage = containWordPage;
    emit containWordPageChanged(m_containWordPage);
}

bool DocumentListModel::containMarkdownPage() const
{
    return m_containMarkdownPage;
}

void DocumentListModel::setContainMarkdownPage(bool containMarkdownPage)
{
    // Like the contents flag, writing only switches this on; refreshContainFlags switches it off.
    if (!containMarkdownPage || m_containMarkdownPage)
        return;
    m_containMarkdownPage = true;
    emit containMarkdownPageChanged(true);
}

bool DocumentListModel::containCoverPage() const
{
    return m_containCoverPage;
}

void DocumentListModel::setContainCoverPage(bool containCoverPage)
{
    if (m_containCoverPage == containCoverPage)
        return;
    m_containCoverPage = containCoverPage;
    emit containCoverPageChanged(m_containCoverPage);
}

bool DocumentListModel::containUnsupportFiles() const
{
    return m_containUnsupportFiles;
}

void DocumentListModel::setContainUnsupportFiles(bool containUnsupportFiles)
{
    if (m_containUnsupportFiles == containUnsupportFiles)
        return;
    m_containUnsupportFiles = containUnsupportFiles;
    emit containUnsupportFilesChanged(m_containUnsupportFiles);
}

bool DocumentListModel::containEmptyHeadingTextFiles() const
{
    return m_containEmptyHeadingTextFiles;
}

void DocumentListModel::setContainEmptyHeadingTextFiles(bool containEmptyHeadingTextFiles)
{
    // Writing only switches this on. refreshContainFlags and updateEmptyHeadingTextFlag write the
    // field directly to switch it off.
    if (!containEmptyHeadingTextFiles || m_containEmptyHeadingTextFiles)
        return;
    m_containEmptyHeadingTextFiles = true;
    emit containEmptyHeadingTextFilesChanged(true);
}

// ---- flags ------------------------------------------------------------------

void DocumentListModel::addContainFlags(const DocumentItem& item)
{
    // Flags are only switched on here. Switching them off needs the full scan in
    // refreshContainFlags.
    if (isMissing(item))
        setMissingFiles(true);

    switch (item.content_type) {
    case ContentType::Toc:
        setContainTocPage(true);
        break;
    case ContentType::Text:
        setContainTextPage(true);
        break;
    case ContentType::Word:
        setContainWordPage(true);
        break;
    case ContentType::Markdown:
        setContainMarkdownPage(true);
        break;
    case ContentType::Unknown:
        setContainUnsupportFiles(true);
        break;
    default:
        break;
    }

    // A cover row is not checked for an empty heading, in line with hasEmptyHeadingText.
    if (item.is_cover)
        setContainCoverPage(true);
    else if (hasEmptyHeadingText(item))
        setContainEmptyHeadingTextFiles(true);
}

void DocumentListModel::refreshContainFlags()
{
    // One pass collects every kind present. Flags are then only switched off, never on, so a flag
    // that is already off stays off.
    bool toc = false, text = false, word = false, markdown = false;
    bool cover = false, unsupported = false, empty_heading = false;
    for (const DocumentItem& item : qAsConst(m_items)) {
        toc = toc || item.content_type == ContentType::Toc;
        text = text || item.content_type == ContentType::Text;
        word = word || item.content_type == ContentType::Word;
        markdown = markdown || item.content_type == ContentType::Markdown;
        unsupported = unsupported || item.content_type == ContentType::Unknown;
        cover = cover || item.is_cover;
        empty_heading = empty_heading || hasEmptyHeadingText(item);
    }

    // The one-way setters cannot switch these off, so the fields are cleared and signalled
    // directly.
    if (!toc && m_containTocPage) {
        m_containTocPage = false;
        emit containTocPageChanged(false);
    }
    if (!text)
        setContainTextPage(false);
    if (!word)
        setContainWordPage(false);
    if (!markdown && m_containMarkdownPage) {
        m_containMarkdownPage = false;
        emit containMarkdownPageChanged(false);
    }
    if (!cover)
        setContainCoverPage(false);
    if (!unsupported)
        setContainUnsupportFiles(false);
    if (!empty_heading && m_containEmptyHeadingTextFiles) {
        m_containEmptyHeadingTextFiles = false;
        emit containEmptyHeadingTextFilesChanged(false);
    }
}

void DocumentListModel::updateEmptyHeadingTextFlag()
{
    // Unlike the setter, this can switch the flag either way, because a heading edit can fill or
    // empty the only row that sets it.
    bool empty_heading = false;
    for (const DocumentItem& item : qAsConst(m_items))
        empty_heading = empty_heading || hasEmptyHeadingText(item);
    if (empty_heading == m_containEmptyHeadingTextFiles)
        return;
    m_containEmptyHeadingTextFiles = empty_heading;
    emit containEmptyHeadingTextFilesChanged(empty_heading);
}
