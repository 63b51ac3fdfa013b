#ifndef PDF2IMAGECONVERTER_H
#define PDF2IMAGECONVERTER_H

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QObject>
#include <QSize>
#include <QString>

#include "pages/pdfbookmarkitem.h"

// Renders the pages of one PDF file to JPEG pictures and reads its outline.
// The conversion worker drives it page by page; the PDF page list drives it
// from a thread of its own through convertAll.
class Pdf2ImageConverter : public QObject
{
    Q_OBJECT
public:
    explicit Pdf2ImageConverter(QObject* parent = nullptr);
    ~Pdf2ImageConverter() override;

    // The pages of a PDF file, 0 when it cannot be opened; only its
    // structure is read, no page is drawn.
    static int pageCount(const QString& path);

    void setWorkFolder(const QString& folder);
    void setSize(const QSize& size, bool center);
    bool setContent(const QString& path, QString& error);
    QString getPage();
    // The current page drawn by QtPdf, with where it goes on its canvas;
    // nothing is written. Rendering stays on the calling thread, the rest
    // (painting on the white canvas, encoding) is safe on any thread.
    struct RenderedPage {
        QImage page;
        QSize canvas_size;
        QPoint offset;
        bool isNull() const { return canvas_size.isEmpty(); }
    };
    RenderedPage renderPage();
    // The name getPage gives the current page's file.
    QString pagePath();
    // The page on a white canvas; a page that fills the canvas is whitened in
    // its own pixels when nothing else shares them.
    static QImage paintPage(RenderedPage rendered);
    // The page picture's bytes as getPage writes them (JPEG, default quality).
    static QByteArray encodePage(RenderedPage rendered);
    QList<PdfBookmarkItem> getPageBookmark();
    void next();
    bool isFirst();
    bool eof();
    int pageNumber();

    // Safe from any thread: a convertAll under way ends after the page in
    // hand, and later ones render nothing. For shutting the converter down.
    void stop();

public slots:
    void convertAll(QString path);

signals:
    void convertedPage(int index, QString path);
    void finished();

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif
