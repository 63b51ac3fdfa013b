#ifndef REPORTMESSAGEMODEL_H
#define REPORTMESSAGEMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>

#include "document/document.h"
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
    void setLastRow(const QString& message);

    QList<ReportItem> rows;
    // A run of lines of one kind (ReportDigest): a line that comes again
    // right after itself is counted on one line; lines that differ are
    // each kept, up to ReportDigest::shownPerKind, and the rest counted on
    // one line, so a flood of findings never fills the list.
    QString run_kind;
    QString run_first;  // the line that began the run
    QString run_last;   // the line kept last
    int run_shown = 0;  // lines of the run kept
    int run_again = 0;  // times run_last came again
    int run_alike = 0;  // lines of the run past those kept
};

#endif
