/*
 * Holds the run's report lines as a list model for QML. `append` passes each line through a
 * ReportDigest, which either lets it through as a row of its own or turns it into a count that is
 * kept on one row and rewritten in place as it grows. `count_rows` maps each count to its row's
 * index; rows are only ever appended, so those indexes stay valid until `clear` resets the rows,
 * the digest and the map together.
 */
#include "reportmessagemodel.h"

#include "document/tools.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

ReportMessageModel::ReportMessageModel(QObject* parent) : QAbstractListModel(parent)
{
}

int ReportMessageModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return rows.count();
}

// Roles other than the two declared fall through the switch in `item` and give an invalid
// QVariant, as does a row outside the list.
QVariant ReportMessageModel::data(const QModelIndex& index, int role) const
{
    return item(index.row(), static_cast<ReportMessageRoles>(role));
}

QHash<int, QByteArray> ReportMessageModel::roleNames() const
{
    return {
        { LevelRole, QByteArrayLiteral("level") },
        { MessageRole, QByteArrayLiteral("message") },
    };
}

QVariant ReportMessageModel::item(int row, ReportMessageRoles role) const
{
    if (row < 0 || row >= rows.count())
        return QVariant();
    const ReportItem& report = rows.at(row);
    switch (role) {
    case LevelRole:
        return static_cast<int>(report.level);
    case MessageRole:
        return report.message;
    }
    return QVariant();
}

void ReportMessageModel::append(Document::ReportLevel level, QString message)
{
    // A Normal line discards the digest's pending state and forgets every count row, so a repeat
    // after it starts a new row below instead of updating one above.
    if (level == Document::ReportLevel::Normal) {
        digest.take();
        count_rows.clear();
    }
    if (digest.admit(level, message)) {
        appendRow(level, ReportDigest::bounded(message));
        return;
    }
    const ReportDigest::Repeat counted = digest.counted();
    // For example, level 2, alike and first line "x" give the key "2kx". The letter keeps an alike
    // count apart from the other kind when both share a level and a first line.
    const QString key = QString::number(int(counted.level)) + QLatin1Char(counted.alike ? 'k' : 'l') + counted.first;
    const auto found = count_rows.constFind(key);
    if (found == count_rows.constEnd()) {
        count_rows.insert(key, rows.count());
        appendRow(counted.level, ReportDigest::line(counted));
        return;
    }
    rows[*found].message = ReportDigest::line(counted);
    const QModelIndex changed = index(*found);
    emit dataChanged(changed, changed, {MessageRole});
}

void ReportMessageModel::appendRow(Document::ReportLevel level, const QString& message)
{
    beginInsertRows(QModelIndex(), rows.count(), rows.count());
    rows.append(ReportItem { level, message });
    endInsertRows();
}

void ReportMessageModel::clear()
{
    beginResetModel();
    rows.clear();
    digest.take();
    count_rows.clear();
    endResetModel();
}

QString ReportMessageModel::text() const
{
    // Each row is followed by a newline, so rows "a" and "b" give "a\nb\n", and an empty model
    // gives an empty string.
    QString text;
    for (const ReportItem& report : rows) {
        text += report.message;
        text += QLatin1Char('\n');
    }
    return text;
}

bool ReportMessageModel::save(QString url)
{
    // A URL that does not name a local file gives an empty path, so `save` returns false without
    // writing anything.
    const QString path = QUrl(url, QUrl::TolerantMode).toLocalFile();
    if (path.isEmpty())
        return false;
    return Tools::saveFileWhole(path, text().toUtf8());
}

bool ReportMessageModel::copyToClipboard()
{
    QGuiApplication::clipboard()->setText(text(), QClipboard::Clipboard);
    return true;
}
