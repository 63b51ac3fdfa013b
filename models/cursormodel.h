/*
 * Declares the list model of image-map areas: its roles expose each CursorItem field to QML, and
 * its invokable methods are how the editor reads, edits, selects, stores and restores areas.
 */
#ifndef CURSORMODEL_H
#define CURSORMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>

#include "models/cursoritem.h"

// The areas of one picture's image map, as the image-map editor edits them.
// At most one row is selected; the selected row is also the current one
// unless setCurrentSelectIndex moved the index alone.
class CursorModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int currentSelectIndex READ currentSelectIndex WRITE setCurrentSelectIndex NOTIFY currentSelectIndexChanged)
public:
    // Roles start above Qt::UserRole so they never clash with Qt's own; roleNames gives each its
    // QML name.
    enum CursorModelRoles {
        IdRole = Qt::UserRole + 1,
        LinkPathRole,
        SelectedRole,
        XRole,
        YRole,
        WidthRole,
        HeightRole
    };
    Q_ENUM(CursorModelRoles)

    explicit CursorModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant item(int row, CursorModel::CursorModelRoles role) const;
    // The id role cannot be changed through update.
    Q_INVOKABLE void update(int row, CursorModel::CursorModelRoles role, QVariant value);
    Q_INVOKABLE void select(int row);
    // The defaults place a new area 100 pixels square at 10,10.
    Q_INVOKABLE void append(int id, QString linkPath, int x = 10, int y = 10, int w = 100, int h = 100);
    Q_INVOKABLE void setCursorFromJSON(QString json);
    Q_INVOKABLE QString getCursorByJSON() const;
    Q_INVOKABLE QString getCurrentSelectLinkPath() const;
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void setPosition(int row, int x, int y);
    Q_INVOKABLE void setSize(int row, int w, int h);
    Q_INVOKABLE void setLinkPath(int row, QString linkPath);
    Q_INVOKABLE bool containLinkPathUnsetItem() const;

    int currentSelectIndex() const;

public slots:
    // Also the property's setter, so a view can move the index without touching any row's
    // selection.
    void setCurrentSelectIndex(int currentSelectIndex);

signals:
    void currentSelectIndexChanged(int currentSelectIndex);

private:
    bool isValidRow(int row) const;
    void emitRowChanged(int row);

    QList<CursorItem> rows;
    // -1 when no row is current; kept in step by select, append, remove, clear and
    // setCursorFromJSON.
    int current_select_index = -1;
};

#endif
