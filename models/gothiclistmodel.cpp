/*
 * Holds the gothic font names as rows: load reads the shipped list as read-only rows and the
 * user's list after them, and save writes back only the user's rows. Reading, writing and cleaning
 * names are left to GothicFontList.
 */
#include "gothiclistmodel.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

#include "word/gothicfontlist.h"

GothicListModel::GothicListModel(QObject* parent)
    : QAbstractListModel(parent)
    , builtin_file(GothicFontList::builtinFilePath())
    , user_file(GothicFontList::userFilePath())
{
    // mkpath makes the program's writable data folder if it is missing and changes nothing when it
    // exists.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

int GothicListModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return rows.count();
}

QVariant GothicListModel::data(const QModelIndex& index, int role) const
{
    return item(index.row(), static_cast<GothicListModelRoles>(role));
}

QHash<int, QByteArray> GothicListModel::roleNames() const
{
    return {
        { NameRole, QByteArrayLiteral("name") },
        { ReadonlyRole, QByteArrayLiteral("readonly") },
    };
}

QVariant GothicListModel::item(int row, GothicListModelRoles role) const
{
    if (row < 0 || row >= rows.count())
        return QVariant();
    switch (role) {
    case NameRole:
        return rows.at(row).name;
    case ReadonlyRole:
        return rows.at(row).readonly;
    }
    return QVariant();
}

void GothicListModel::clear()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

void GothicListModel::append(QString name, bool readonly)
{
    // Names that are empty or only white space never become rows; the rest are stored through
    // cleanName.
    if (name.trimmed().isEmpty())
        return;
    beginInsertRows(QModelIndex(), rows.count(), rows.count());
    rows.append(GothicItem { GothicFontList::cleanName(name), readonly });
    endInsertRows();
}

void GothicListModel::remove(int row)
{
    // Shipped rows cannot be removed; an out-of-range row is ignored.
    if (row < 0 || row >= rows.count() || rows.at(row).readonly)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows.removeAt(row);
    endRemoveRows();
}

void GothicListModel::load()
{
    // Clearing first lets load run again without doubling the rows.
    clear();
    loadFromFile(builtin_file, true);
    loadFromFile(user_file, false);
}

void GothicListModel::save()
{
    saveToFile(user_file);
}

void GothicListModel::loadFromFile(const QString& path, bool readonly)
{
    const QStringList names = GothicFontList::readFile(path);
    for (const QString& name : names)
        append(name, readonly);
}

void GothicListModel::saveToFile(const QString& path)
{
    QStringList names;
    for (const GothicItem& row : qAsConst(rows)) {
        // Read-only rows are left out, so the shipped names are not copied into the user's file.
        if (!row.readonly)
            names.append(row.name);
    }
    // An unwritable list is left as it was; the dialog has no way to say so.
    GothicFontList::writeFile(path, names);
}
