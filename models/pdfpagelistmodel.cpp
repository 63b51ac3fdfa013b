/*
 * setContent reads the page-number JSON into pdf_path and page_labels and asks the converter,
 * through a queued signal, to render every page. Each convertedPage then appends one row with the
 * picture's URL and its label, and finished ends running; while running is true, clear keeps the
 * rows. getPageNumberByJSON writes the labels back in the same form, taking the page from the row
 * order.
 */
#include "pdfpagelistmodel.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "document/tools.h"
#include "job/pagenumberitem.h"

PdfPageListModel::PdfPageListModel(QObject* parent) : QAbstractListModel(parent)
{
    // The folder never changes, so the converter learns it once, before its
    // thread runs: no call from this thread ever reaches it while it renders.
    converter.setWorkFolder(work_dir.path());
    // Moved before the thread starts, the converter's slots run on converter_thread and its
    // signals reach this model queued on the model's thread.
    converter.moveToThread(&converter_thread);
    connect(this, &PdfPageListModel::convertAll, &converter, &Pdf2ImageConverter::convertAll);
    connect(&converter, &Pdf2ImageConverter::convertedPage, this, &PdfPageListModel::convertedPage);
    connect(&converter, &Pdf2ImageConverter::finished, this, &PdfPageListModel::finished);
    converter_thread.start(QThread::InheritPriority);
}

PdfPageListModel::~PdfPageListModel()
{
    // Closing the editor must not wait for the remaining pages: the converter
    // ends after the page in hand, and requests still queued render nothing.
    converter.stop();
    // quit ends the thread's event loop once the current call returns, and wait blocks until it
    // has, so the converter is idle before it is destroyed.
    converter_thread.quit();
    converter_thread.wait();
}

int PdfPageListModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return rows.count();
}

QVariant PdfPageListModel::data(const QModelIndex& index, int role) const
{
    return item(index.row(), static_cast<PdfPageListModelRoles>(role));
}

QHash<int, QByteArray> PdfPageListModel::roleNames() const
{
    return {
        { PathRole, QByteArrayLiteral("path") },
        { NumberRole, QByteArrayLiteral("number") },
    };
}

QVariant PdfPageListModel::item(int row, PdfPageListModelRoles role) const
{
    if (row < 0 || row >= rows.count())
        return QVariant();
    switch (role) {
    case PathRole:
        return rows.at(row).path;
    case NumberRole:
        return rows.at(row).number;
    default:
        return QVariant();
    }
}

void PdfPageListModel::update(int row, PdfPageListModelRoles role, QVariant value)
{
    if (row < 0 || row >= rows.count())
        return;
    // The editor checks a label with checkNotation before it stores it.
    if (role == NumberRole)
        rows[row].number = value.toString();
    else if (role == PathRole)
        rows[row].path = value.toString();
    // A role other than the two stores nothing yet still sends dataChanged.
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void PdfPageListModel::clear()
{
    // Pages still to come would land after nothing: keep the rows until the
    // rendering has ended.
    if (m_running || rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, rows.count() - 1);
    rows.clear();
    endRemoveRows();
}

bool PdfPageListModel::setContent(QString json_text)
{
    // Path and labels are reset first, so most false returns leave nothing of the previous PDF;
    // rows already shown are not touched here.
    setRunning(false);
    pdf_path.clear();
    page_labels.clear();
    if (json_text.isEmpty())
        return false;

    const QJsonDocument document = QJsonDocument::fromJson(json_text.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject root = document.object();
    if (!root.contains(QStringLiteral("path")) || !root.contains(QStringLiteral("values")))
        return false;

    pdf_path = root.value(QStringLiteral("path")).toString();
    if (!QFileInfo::exists(pdf_path)) {
        pdf_path.clear();
        return false;
    }
    const QJsonValue values = root.value(QStringLiteral("values"));
    if (!values.isArray())
        return false;

    for (const QJsonValue& value : values.toArray()) {
        const QJsonObject label = value.toObject();
        const int page = PageNumberItem::pageFromJson(label.value(QStringLiteral("content")));
        // A later entry for the same page replaces an earlier one.
        page_labels.insert(page, label.value(QStringLiteral("epub")).toString());
    }

    // running turns true before the request goes out, so clear refuses from here on.
    setRunning(true);
    emit convertAll(pdf_path);
    return true;
}

QString PdfPageListModel::getPageNumberByJSON() const
{
    QJsonArray values;
    for (int i = 0; i < rows.count(); ++i) {
        // Unlabelled pages are left out; row i stands for page i+1, so label iv on the first row
        // gives content 1, epub iv.
        if (rows.at(i).number.isEmpty())
            continue;
        QJsonObject label;
        // A decimal text, as the page-number editor has always written it.
        label.insert(QStringLiteral("content"), QString::number(i + 1));
        label.insert(QStringLiteral("epub"), rows.at(i).number);
        values.append(label);
    }
    QJsonObject root;
    root.insert(QStringLiteral("path"), pdf_path);
    root.insert(QStringLiteral("values"), values);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

bool PdfPageListModel::checkNotation(QString number) const
{
    if (number.isEmpty())
        return false;
    bool ok = false;
    // 12 passes as decimal; -3 and 2.5 fail toUInt and go on, upper-cased, to Tools::isValidRoman,
    // so xiv is checked as XIV.
    number.toUInt(&ok, 10);
    if (ok)
        return true;
    return Tools::isValidRoman(number.toUpper());
}

bool PdfPageListModel::running() const
{
    return m_running;
}

void PdfPageListModel::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged(m_running);
}

void PdfPageListModel::convertedPage(int index, QString path)
{
    setRunning(true);
    const int row = rows.count();
    beginInsertRows(QModelIndex(), row, row);
    // index counts pages from 0 and page_labels from 1, so index 0 takes the label of page 1; a
    // page without one gets an empty text.
    rows.append(PdfPageItem { QUrl::fromLocalFile(path).toString(), page_labels.value(index + 1) });
    endInsertRows();
}

void PdfPageListModel::finished()
{
    // With running false, clear works again.
    setRunning(false);
}
