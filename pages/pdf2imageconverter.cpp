/*
 * Renders the pages of a loaded PDF one at a time into JPEG files or bytes, and collects the PDF's
 * outline grouped by page index. setContent loads a file, empties the work folder and sets the
 * page cursor to 0. next, eof, isFirst and pageNumber move and read that cursor, and getPage
 * renders, paints and saves the current page under pagePath. Rendering is split into renderPage,
 * which needs the document, and the static paintPage and encodePage, which use only what
 * renderPage returned. convertAll runs the whole loop itself and checks the atomic stop flag
 * between pages.
 */
#include "pdf2imageconverter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QModelIndex>
#include <QPainter>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

class Pdf2ImageConverter::Private
{
public:
    explicit Private(Pdf2ImageConverter* parent) : q(parent) {}

    QString workFolder();
    void clearWorkFolder();
    void readBookmarks(const QModelIndex& parent);

    Pdf2ImageConverter* q;
    QPdfDocument document;
    QPdfBookmarkModel bookmark_model;
    QString work_folder;  // empty until set: a private folder is made on first use
    // Made only by workFolder, and only when work_folder is empty; it lives as long as the
    // converter.
    std::unique_ptr<QTemporaryDir> own_folder;
    // -1 until setContent succeeds or fails, so renderPage returns a null page before any content;
    // setContent sets it to 0.
    int page_index = -1;
    // 0x0 means no size was chosen, and renderPage then fits pages into a 1920x1920 box.
    QSize image_size = QSize(0, 0);
    bool centering = false;
    // Outline entries of every depth, keyed by the page index they point to.
    QHash<int, QList<PdfBookmarkItem>> bookmarks;
    // Atomic because stop may run on another thread than convertAll.
    std::atomic<bool> stopped { false };
};

// Returns the folder set by setWorkFolder unchanged; otherwise it returns the path of a temporary
// directory made on the first call and reused after that. It returns an empty string when that
// directory cannot be made, and pagePath and clearWorkFolder then do nothing.
QString Pdf2ImageConverter::Private::workFolder()
{
    if (!work_folder.isEmpty())
        return work_folder;
    // No folder was given: use one of our own rather than a shared, guessable
    // name in the temporary location, which another user could have planted.
    if (!own_folder) {
        own_folder.reset(new QTemporaryDir());
        if (!own_folder->isValid())
            return QString();
    }
    return own_folder->path();
}

// Empties the work folder and makes it again, so page pictures of an earlier file never sit beside
// those of the new one.
void Pdf2ImageConverter::Private::clearWorkFolder()
{
    const QString folder = workFolder();
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        // Drop the link itself; never empty the folder it points to.
        QFile::remove(folder);
    } else if (info.isDir()) {
        QDir(folder).removeRecursively();
    } else if (info.exists()) {
        QFile::remove(folder);
    }
    // Also makes any missing parents of a folder given through setWorkFolder.
    QDir().mkpath(folder);
}

// Walks the outline depth first and recurses into each entry's children, so each page's list holds
// entries of all levels, with parents before their children.
void Pdf2ImageConverter::Private::readBookmarks(const QModelIndex& parent)
{
    const int rows = bookmark_model.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = bookmark_model.index(row, 0, parent);
        PdfBookmarkItem item;
        item.title = index.data(Qt::DisplayRole).toString();
        // Reads the model's level and page roles, which follow DisplayRole's title in the order
        // UserRole, then UserRole + 1.
        item.level = index.data(Qt::UserRole).toInt();
        item.page = index.data(Qt::UserRole + 1).toInt();
        bookmarks[item.page].append(item);
        readBookmarks(index);
    }
}

Pdf2ImageConverter::Pdf2ImageConverter(QObject* parent) : QObject(parent), d(new Private(this))
{
}

Pdf2ImageConverter::~Pdf2ImageConverter() = default;

int Pdf2ImageConverter::pageCount(const QString& path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::NoError)
        return 0;
    // A negative count is reported as 0.
    return qMax(0, document.pageCount());
}

void Pdf2ImageConverter::setWorkFolder(const QString& folder)
{
    // No folder means our own one, never "/pdf2image" at the root.
    d->work_folder = folder.isEmpty() ? QString() : QStringLiteral("%1/pdf2image").arg(folder);
}

void Pdf2ImageConverter::setSize(const QSize& size, bool center)
{
    d->image_size = size;
    d->centering = center;
}

bool Pdf2ImageConverter::setContent(const QString& path, QString& error)
{
    // The reset happens before the load, so a failed load still leaves an empty folder, no
    // bookmarks and the cursor at 0.
    d->clearWorkFolder();
    d->page_index = 0;
    d->bookmarks.clear();
    // The model is detached while the document is replaced, and it is attached again only after a
    // load succeeds.
    d->bookmark_model.setDocument(nullptr);

    const QPdfDocument::DocumentError result = d->document.load(path);
    if (result != QPdfDocument::NoError) {
        switch (result) {
        case QPdfDocument::FileNotFoundError:
            error = tr("File not found.");
            break;
        case QPdfDocument::InvalidFileFormatError:
            error = tr("Invalid file format.");
            break;
        case QPdfDocument::IncorrectPasswordError:
            error = tr("Incorrect password.");
            break;
        case QPdfDocument::UnsupportedSecuritySchemeError:
            error = tr("Unsupported security scheme.");
            break;
        default:
            error = tr("Unknown Error.");
            break;
        }
        return false;
    }

    d->bookmark_model.setDocument(&d->document);
    d->readBookmarks(QModelIndex());
    error.clear();
    return true;
}

QString Pdf2ImageConverter::pagePath()
{
    const QString folder = d->workFolder();
    if (folder.isEmpty())
        return QString();
    // The file name follows the cursor: with page_index 3 it is "<folder>/image_3.jpg".
    return QStringLiteral("%1/image_%2.jpg").arg(folder).arg(d->page_index);
}

Pdf2ImageConverter::RenderedPage Pdf2ImageConverter::renderPage()
{
    RenderedPage rendered;
    if (d->page_index < 0 || d->page_index >= d->document.pageCount())
        return rendered;

    const bool has_size = !(d->image_size.width() == 0 && d->image_size.height() == 0);
    const QSizeF box = has_size ? QSizeF(d->image_size) : QSizeF(1920, 1920);
    // The page is fitted into the box with its aspect ratio kept. For example, a 595x842 page in
    // the default 1920x1920 box scales to about 1356.8x1920 and is rendered at 1357x1920.
    const QSizeF fitted = d->document.pageSize(d->page_index).scaled(box, Qt::KeepAspectRatio);
    const QSize render_size(qRound(fitted.width()), qRound(fitted.height()));
    // A page that rounds to nothing (or a degenerate box) cannot be drawn.
    if (render_size.isEmpty())
        return rendered;

    // Centring needs an explicit size. With a 1920x1920 size and the page above, the canvas is
    // 1920x1920 and the offset is (960 - 678, 960 - 960) = (282, 0).
    const bool centre = has_size && d->centering;
    rendered.canvas_size = centre ? d->image_size : render_size;
    // A null result, meaning an empty canvas, is how failure reaches paintPage and the callers.
    if (rendered.canvas_size.isEmpty())
        return rendered;
    if (centre)
        rendered.offset = QPoint(rendered.canvas_size.width() / 2 - render_size.width() / 2,
                                 rendered.canvas_size.height() / 2 - render_size.height() / 2);
    rendered.page = d->document.render(d->page_index, render_size);
    return rendered;
}

namespace {

// Puts white behind a picture the page fills whole, in its own pixels: a
// page picture is megabytes, and a second one per page only costs memory.
QImage whitenInPlace(QImage page)
{
    // Composites every pixel that is not fully opaque over white, in place, for ARGB32 and its
    // premultiplied form. Premultiplied channels already hold channel*alpha/255, so adding 255 -
    // alpha gives the result. Straight channels need the blend with rounding: red 200 at alpha 128
    // gives (25600 + 32385 + 127) / 255 = 227.
    const bool premultiplied = page.format() == QImage::Format_ARGB32_Premultiplied;
    if (!premultiplied && page.format() != QImage::Format_ARGB32)
        page = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < page.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha == 255)
                continue;
            const auto over_white = [alpha, premultiplied](int channel) {
                return premultiplied ? channel + 255 - alpha : (channel * alpha + 255 * (255 - alpha) + 127) / 255;
            };
            line[x] = qRgb(over_white(qRed(pixel)), over_white(qGreen(pixel)), over_white(qBlue(pixel)));
        }
    }
    // After the loop every pixel has alpha 255, so reading the same bytes as RGB32 changes no
    // colour and needs no copy.
    page.reinterpretAsFormat(QImage::Format_RGB32);
    return page;
}

}

QImage Pdf2ImageConverter::paintPage(RenderedPage rendered)
{
    if (rendered.isNull())
        return QImage();
    // The fast path applies when the page covers the canvas exactly at offset zero, which includes
    // a centred page as large as its canvas. Moving the image in keeps its pixels unshared, so
    // whitening does not copy them.
    if (!rendered.page.isNull() && rendered.offset.isNull() && rendered.page.size() == rendered.canvas_size)
        return whitenInPlace(std::move(rendered.page));
    // The renderer leaves unpainted areas transparent, which JPEG would turn black.
    QImage canvas(rendered.canvas_size, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return QImage();
    // Every area the page does not cover stays white.
    canvas.fill(QColor(QStringLiteral("#ffffff")));
    if (!rendered.page.isNull()) {
        QPainter painter(&canvas);
        painter.drawImage(rendered.offset, rendered.page);
    }
    return canvas;
}

QByteArray Pdf2ImageConverter::encodePage(RenderedPage rendered)
{
    const QImage canvas = paintPage(std::move(rendered));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Any failure, whether no picture, no buffer or a failed encode, gives an empty array.
    if (canvas.isNull() || !buffer.open(QIODevice::WriteOnly) || !canvas.save(&buffer, "JPG"))
        return QByteArray();
    return bytes;
}

QString Pdf2ImageConverter::getPage()
{
    // Returns the saved file's path. It returns an empty string when there is no folder, nothing
    // could be drawn, or the save failed.
    const QString path = pagePath();
    if (path.isEmpty())
        return QString();
    const QImage canvas = paintPage(renderPage());
    if (canvas.isNull() || !canvas.save(path, "JPG"))
        return QString();
    return path;
}

QList<PdfBookmarkItem> Pdf2ImageConverter::getPageBookmark()
{
    return d->bookmarks.value(d->page_index);
}

void Pdf2ImageConverter::next()
{
    ++d->page_index;
}

bool Pdf2ImageConverter::isFirst()
{
    return d->page_index == 0;
}

bool Pdf2ImageConverter::eof()
{
    // True once the cursor reaches the page count.
    return !(d->page_index < d->document.pageCount());
}

int Pdf2ImageConverter::pageNumber()
{
    return d->page_index;
}

void Pdf2ImageConverter::stop()
{
    d->stopped = true;
}

// Emits convertedPage for each page from 0, with an empty path for a page that failed. finished
// follows even when the load fails, but it is not emitted when stop came before this call.
void Pdf2ImageConverter::convertAll(QString path)
{
    if (d->stopped)
        return;
    QString error;
    if (setContent(path, error)) {
        const int count = d->document.pageCount();
        // The flag is read before each page, so a page already being drawn is finished and saved.
        for (; d->page_index < count && !d->stopped; ++d->page_index)
            emit convertedPage(d->page_index, getPage());
    }
    emit finished();
}
