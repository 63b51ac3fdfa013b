#include "reportmessagemodel.h"

#include "document/reportdigest.h"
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
    const QString kind = ReportDigest::kindOf(level, message);
    const QString shown = ReportDigest::bounded(message);
    if (rows.isEmpty() || kind != run_kind) {
        run_kind = kind;
        run_first = shown;
        run_last = shown;
        run_shown = 1;
        run_again = 0;
        run_alike = 0;
        appendRow(level, shown);
        return;
    }
    if (run_alike > 0) {
        setLastRow(ReportDigest::alikeLine(run_first, ++run_alike));
        return;
    }
    if (shown == run_last) {
        const QString line = ReportDigest::repeatLine(run_last, ++run_again);
        if (run_again > 1)
            setLastRow(line);
        else
            appendRow(level, line);
        return;
    }
    if (run_shown >= ReportDigest::shownPerKind) {
        run_alike = 1;
        appendRow(level, ReportDigest::alikeLine(run_first, run_alike));
        return;
    }
    ++run_shown;
    run_last = shown;
    run_again = 0;
    appendRow(level, shown);
}

void ReportMessageModel::appendRow(Document::ReportLevel level, const QString& message)
{
    beginInsertRows(QModelIndex(), rows.count(), rows.count());
    rows.append(ReportItem { level, message });
    endInsertRows();
}

void ReportMessageModel::setLastRow(const QString& message)
{
    rows.last().message = message;
    const QModelIndex last = index(rows.count() - 1);
    emit dataChanged(last, last, {MessageRole});
}

void ReportMessageModel::clear()
{
    beginResetModel();
    rows.clear();
    run_kind.clear();
    run_first.clear();
    run_last.clear();
    run_shown = 0;
    run_again = 0;
    run_alike = 0;
    endResetModel();
}

QString ReportMessageModel::text() const
{
    QString text;
    for (const ReportItem& report : rows) {
        text += report.message;
        text += QLatin1Char('\n');
    }
    return text;
}

bool ReportMessageModel::save(QString url)
{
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
