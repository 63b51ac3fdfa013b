#ifndef REPORTMESSAGEMODEL_H
#define REPORTMESSAGEMODEL_H

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "document/document.h"
#include "document/reportdigest.h"
#include "models/reportitem.h"

// The report lines of the latest conversion run, for the busy dialog, which
// can copy them to the clipboard or save them as a text file.
class ReportMessageModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum ReportMessageRoles {
        LevelRole = Qt::UserRole + 1,
        MessageRole
    };
    Q_ENUM(ReportMessageRoles)

    explicit ReportMessageModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant item(int row, ReportMessageModel::ReportMessageRoles role) const;
    Q_INVOKABLE void append(Document::ReportLevel level, QString message);
    Q_INVOKABLE void clear();
    // Writes the messages as UTF-8 into the local file a "file:" URL names;
    // false when the file cannot be written completely.
    Q_INVOKABLE bool save(QString url);
    Q_INVOKABLE bool copyToClipboard();

private:
    QString text() const;

    void appendRow(Document::ReportLevel level, const QString& message);

    QList<ReportItem> rows;
    // Lines are folded as the run's report folds them (ReportDigest): a
    // line met again is counted, lines of one kind past the first ones are
    // counted, each count on one row that follows it as it grows. A line
    // of progress or detail (Normal) is a step of the run: it begins the
    // folding afresh, and is itself always kept.
    ReportDigest digest;
    QHash<QString, int> count_rows;  // a count's row, by what it counts
};

#endif
