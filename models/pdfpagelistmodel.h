#ifndef PDFPAGELISTMODEL_H
#define PDFPAGELISTMODEL_H

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include "models/pdfpageitem.h"
#include "pages/pdf2imageconverter.h"

// The pages of one PDF with their EPUB page labels, for the page-number
// editor. The pages are rendered on a thread of the model's own and arrive
// one by one; the labels come from and go back to the content list as the
// page-number JSON text.
class PdfPageListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
public:
    enum PdfPageListModelRoles {
        ModelData = Qt::UserRole + 1,
        PathRole,
        NumberRole
    };
    Q_ENUM(PdfPageListModelRoles)

    explicit PdfPageListModel(QObject* parent = nullptr);
    ~PdfPageListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QVariant item(int row, PdfPageListModel::PdfPageListModelRoles role) const;
    Q_INVOKABLE void update(int row, PdfPageListModel::PdfPageListModelRoles role, QVariant value);
    Q_INVOKABLE void clear();
    Q_INVOKABLE bool setContent(QString json_text);
    Q_INVOKABLE QString getPageNumberByJSON() const;
    Q_INVOKABLE bool checkNotation(QString number) const;

    bool running() const;
    void setRunning(bool running);

signals:
    void convertAll(QString path);
    void runningChanged(bool processing);

public slots:
    void convertedPage(int index, QString path);
    void finished();

private:
    // The tests' door to the converter, to count the pages it renders.
    friend struct PdfPageListModelAccess;

    QList<PdfPageItem> rows;
    QTemporaryDir work_dir;
    QString pdf_path;
    QHash<int, QString> page_labels;  // by page number from 1
    Pdf2ImageConverter converter;
    QThread converter_thread;
    bool m_running = false;
};

#endif
