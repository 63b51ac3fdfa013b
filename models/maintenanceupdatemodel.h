#ifndef MAINTENANCEUPDATEMODEL_H
#define MAINTENANCEUPDATEMODEL_H

#include <QStandardItemModel>

// The updates the maintenance tool offers: one row per update, its name,
// version and size (in bytes, as a decimal text) under roles of their own.
class MaintenanceUpdateModel : public QStandardItemModel
{
    Q_OBJECT
public:
    enum MaintenanceUpdateRoles {
        NameRole = Qt::UserRole + 1,
        VersionRole,
        SizeRole
    };
    Q_ENUM(MaintenanceUpdateRoles)

    explicit MaintenanceUpdateModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
};

#endif
