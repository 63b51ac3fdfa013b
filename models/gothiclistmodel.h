#ifndef GOTHICLISTMODEL_H
#define GOTHICLISTMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>

#include "models/gothicitem.h"

// The gothic font list as the font list dialog edits it: the names shipped
// with the program (read-only) followed by the user's own, which it saves.
// The next conversion reads the saved file.
class GothicListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum GothicListModelRoles {
        NameRole = Qt::UserRole + 1,
        ReadonlyRole
    };
    Q_ENUM(GothicListModelRoles)

    explicit GothicListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant item(int row, GothicListModel::GothicListModelRoles role) const;
    Q_INVOKABLE void clear();
    Q_INVOKABLE void append(QString name, bool readonly);
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void load();
    Q_INVOKABLE void save();

    void loadFromFile(const QString& path, bool readonly);
    void saveToFile(const QString& path);

private:
    QList<GothicItem> rows;
    QString builtin_file;
    QString user_file;
};

#endif
