/*
 * Adds the name, version and size role names to the standard ones, so a QML delegate reads each
 * update's fields by name.
 */
#include "maintenanceupdatemodel.h"

MaintenanceUpdateModel::MaintenanceUpdateModel(QObject* parent) : QStandardItemModel(parent)
{
}

QHash<int, QByteArray> MaintenanceUpdateModel::roleNames() const
{
    QHash<int, QByteArray> names = QStandardItemModel::roleNames();
    names.insert(NameRole, QByteArrayLiteral("name"));
    names.insert(VersionRole, QByteArrayLiteral("version"));
    names.insert(SizeRole, QByteArrayLiteral("size"));
    return names;
}
