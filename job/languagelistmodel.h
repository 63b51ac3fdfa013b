#ifndef LANGUAGELISTMODEL_H
#define LANGUAGELISTMODEL_H

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

// The languages a book may be written in: a translated English name for the
// language box and the ISO 639-1 code that the book stores.
class LanguageListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum LanguageListModelRoles {
        ModelData = Qt::UserRole + 1
    };
    Q_ENUM(LanguageListModelRoles)

    explicit LanguageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant item(int row, LanguageListModelRoles role) const;
    Q_INVOKABLE QString currentIso639(int row) const;
    Q_INVOKABLE int getIso639Index(QString iso639) const;

private:
    struct LanguageItem {
        QString name;
        QString iso639;
    };

    QList<LanguageItem> m_items;
    QHash<QString, int> m_indexOfCode;
};

#endif
