/*
 * Keeps the image map's areas as CursorItem rows and serves each field through its own role, with
 * x, y, width and height read from and written to the row's QRect. Edits go through update, which
 * signals only a value that really changes, the link path excepted. select, append and
 * setCursorFromJSON each leave only one row selected and move current_select_index with it.
 * setCursorFromJSON and getCursorByJSON turn the rows to and from a JSON array of objects with
 * linkPath, x, y, w and h.
 */
#include "cursormodel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

#include "job/imagemapitem.h"

CursorModel::CursorModel(QObject* parent) : QAbstractListModel(parent)
{
}

int CursorModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return rows.count();
}

QVariant CursorModel::data(const QModelIndex& index, int role) const
{
    return item(index.row(), static_cast<CursorModelRoles>(role));
}

QHash<int, QByteArray> CursorModel::roleNames() const
{
    return {
        { IdRole, QByteArrayLiteral("id") },
        { LinkPathRole, QByteArrayLiteral("linkPath") },
        { SelectedRole, QByteArrayLiteral("selected") },
        { XRole, QByteArrayLiteral("x") },
        { YRole, QByteArrayLiteral("y") },
        { WidthRole, QByteArrayLiteral("width") },
        { HeightRole, QByteArrayLiteral("height") },
    };
}

bool CursorModel::isValidRow(int row) const
{
    return row >= 0 && row < rows.count();
}

void CursorModel::emitRowChanged(int row)
{
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

QVariant CursorModel::item(int row, CursorModelRoles role) const
{
    if (!isValidRow(row))
        return QVariant();
    const CursorItem& cursor = rows.at(row);
    switch (role) {
    case IdRole:
        return cursor.id;
    case LinkPathRole:
        return cursor.link_path;
    case SelectedRole:
        return cursor.selected;
    case XRole:
        return cursor.rect.left();
    case YRole:
        return cursor.rect.top();
    case WidthRole:
        return cursor.rect.width();
    case HeightRole:
        return cursor.rect.height();
    }
    return QVariant();
}

// Each case returns early when the value already matches, so a no-op sends no dataChanged; the
// link path is stored and signalled every time. SelectedRole set here leaves other rows and
// current_select_index alone; select is the call that keeps one selection.
void CursorModel::update(int row, CursorModelRoles role, QVariant value)
{
    if (!isValidRow(row))
        return;
    CursorItem& cursor = rows[row];
    switch (role) {
    case LinkPathRole:
        cursor.link_path = value.toString();
        break;
    case SelectedRole:
        if (cursor.selected == value.toBool())
            return;
        cursor.selected = value.toBool();
        break;
    case XRole:
        if (cursor.rect.left() == value.toInt())
            return;
        cursor.rect.moveLeft(value.toInt());
        break;
    case YRole:
        if (cursor.rect.top() == value.toInt())
            return;
        cursor.rect.moveTop(value.toInt());
        break;
    case WidthRole:
        if (cursor.rect.width() == value.toInt())
            return;
        cursor.rect.setWidth(value.toInt());
        break;
    case HeightRole:
        if (cursor.rect.height() == value.toInt())
            return;
        cursor.rect.setHeight(value.toInt());
        break;
    default:  // the id is the appender's business
        return;
    }
    emitRowChanged(row);
}

void CursorModel::select(int row)
{
    if (!isValidRow(row))
        return;
    // update skips rows already false, so of this pass only the previously selected row sends
    // dataChanged.
    for (int i = 0; i < rows.count(); ++i)
        update(i, SelectedRole, false);
    update(row, SelectedRole, true);
    setCurrentSelectIndex(row);
}

// The new row is selected at once, which clears every other row's selection and makes it current.
void CursorModel::append(int id, QString linkPath, int x, int y, int w, int h)
{
    beginInsertRows(QModelIndex(), rows.count(), rows.count());
    rows.append(CursorItem { id, linkPath, QRect(x, y, w, h), false });
    endInsertRows();
    select(rows.count() - 1);
}

void CursorModel::setCursorFromJSON(QString json)
{
    // Not JSON, or not an array: no areas.
    const QJsonArray areas = QJsonDocument::fromJson(json.toUtf8()).array();
    // The index drops to -1 before the reset and is set after it, so listeners hear every new list
    // with rows: an old index 2 and three new rows give -1, then 2.
    setCurrentSelectIndex(-1);
    // One reset for all rows: appending one by one selects each in turn,
    // which walks every row so far.
    beginResetModel();
    rows.clear();
    rows.reserve(areas.size());
    for (const QJsonValue& value : areas) {
        const QJsonObject area = value.toObject();
        // A missing member, a text or a fraction counts as 0.
        const auto number = [&area](const char* key) {
            const QJsonValue member = area.value(QLatin1String(key));
            const double n = member.toDouble();
            // ±9e15 lies below 2^53, so the double converts to qint64 exactly; 1e300 becomes
            // 9000000000000000 before ImageMapItem::bounded gets it.
            return member.isDouble() && std::isfinite(n) && n == std::floor(n)
                    ? qint64(std::clamp(n, -9.0e15, 9.0e15)) : qint64(0);
        };
        // Every read row gets id 1 and starts unselected; a linkPath missing or not text reads as
        // empty.
        rows.append(CursorItem { 1, area.value(QStringLiteral("linkPath")).toString(),
                                 ImageMapItem::bounded(number("x"), number("y"), number("w"), number("h")), false });
    }
    // Only the last area is marked, directly inside the reset so no per-row signal goes out; an
    // empty array leaves the index at -1.
    if (!rows.isEmpty())
        rows.last().selected = true;
    endResetModel();
    setCurrentSelectIndex(rows.count() - 1);
}

// Writes the keys setCursorFromJSON reads, so a list round-trips, though id and selection are not
// kept.
QString CursorModel::getCursorByJSON() const
{
    QJsonArray areas;
    for (const CursorItem& cursor : rows) {
        QJsonObject area;
        area.insert(QStringLiteral("linkPath"), cursor.link_path);
        area.insert(QStringLiteral("x"), cursor.rect.left());
        area.insert(QStringLiteral("y"), cursor.rect.top());
        area.insert(QStringLiteral("w"), cursor.rect.width());
        area.insert(QStringLiteral("h"), cursor.rect.height());
        areas.append(area);
    }
    return QString::fromUtf8(QJsonDocument(areas).toJson(QJsonDocument::Indented));
}

// Empty when no row is selected or the selected one has no link yet.
QString CursorModel::getCurrentSelectLinkPath() const
{
    for (const CursorItem& cursor : rows) {
        if (cursor.selected)
            return cursor.link_path;
    }
    return QString();
}

void CursorModel::remove(int row)
{
    if (!isValidRow(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows.removeAt(row);
    endRemoveRows();
    // Keeps the index on the same area: removing row 1 while the index is 3 gives 2. Removing the
    // current row makes no other row current or selected.
    if (row == current_select_index)
        setCurrentSelectIndex(-1);
    else if (row < current_select_index)
        setCurrentSelectIndex(current_select_index - 1);
}

void CursorModel::clear()
{
    beginResetModel();
    rows.clear();
    endResetModel();
    setCurrentSelectIndex(-1);
}

void CursorModel::setPosition(int row, int x, int y)
{
    // Each coordinate is its own update, so moving both sends two dataChanged signals for the row.
    update(row, XRole, x);
    update(row, YRole, y);
}

void CursorModel::setSize(int row, int w, int h)
{
    update(row, WidthRole, w);
    update(row, HeightRole, h);
}

void CursorModel::setLinkPath(int row, QString linkPath)
{
    update(row, LinkPathRole, linkPath);
}

// False for an empty model.
bool CursorModel::containLinkPathUnsetItem() const
{
    for (const CursorItem& cursor : rows) {
        if (cursor.link_path.isEmpty())
            return true;
    }
    return false;
}

int CursorModel::currentSelectIndex() const
{
    return current_select_index;
}

// Takes any number without checking it against the rows and changes no row's selected flag.
void CursorModel::setCurrentSelectIndex(int currentSelectIndex)
{
    if (current_select_index == currentSelectIndex)
        return;
    current_select_index = currentSelectIndex;
    emit currentSelectIndexChanged(current_select_index);
}
