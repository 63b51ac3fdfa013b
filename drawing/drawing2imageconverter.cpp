#include "drawing2imageconverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>

namespace {

// The default folder lies in the shared temporary location, where anyone may
// have put a link in its place.
QString defaultBaseFolder()
{
    return QStringLiteral("%1/%2Temp")
            .arg(QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                 QCoreApplication::applicationName());
}

bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// Takes a link away (never what it points to); false when it stays.
bool dropLink(const QString& path)
{
    if (!isLink(path))
        return true;
    QFile::remove(path);
    return !isLink(path);
}

}

class Drawing2ImageConverter::Private
{
public:
    explicit Private(Drawing2ImageConverter* owner);

    void clearWorkFolder(const QString& folder);
    QString makeImage(const QList<DrawingFigure::DrawingItem>& items, const QSizeF& size);
    bool folderIsSafe() const;

    Drawing2ImageConverter* owner;
    QString work_folder;
    quint32 image_counter = 0;
};

Drawing2ImageConverter::Private::Private(Drawing2ImageConverter* owner)
    : owner(owner)
    , work_folder(defaultBaseFolder() + QStringLiteral("/images"))
{
}

bool Drawing2ImageConverter::Private::folderIsSafe() const
{
    if (isLink(work_folder))
        return false;
    const QString parent = QFileInfo(work_folder).absolutePath();
    return QDir::cleanPath(parent) != QDir::cleanPath(defaultBaseFolder()) || !isLink(parent);
}

void Drawing2ImageConverter::Private::clearWorkFolder(const QString& folder)
{
    const QString base = folder.isEmpty() ? defaultBaseFolder() : folder;
    const bool shared = QDir::cleanPath(base) == QDir::cleanPath(defaultBaseFolder());
    work_folder = QStringLiteral("%1/images").arg(base);

    if (shared && !dropLink(base))
        return;
    if (!dropLink(work_folder))
        return;
    if (QFileInfo(work_folder).isDir())
        QDir(work_folder).removeRecursively();
    else if (QFileInfo::exists(work_folder))
        QFile::remove(work_folder);
    QDir().mkpath(work_folder);
}

QString Drawing2ImageConverter::Private::makeImage(const QList<DrawingFigure::DrawingItem>& items,
                                                  const QSizeF& size)
{
    if (items.isEmpty())
        return QString();
    const QString file = QStringLiteral("%1/i%2.png").arg(work_folder).arg(image_counter);
    ++image_counter;

    QImage image(int(size.width()), int(size.height()), QImage::Format_ARGB32);
    if (image.isNull())
        return QString();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.eraseRect(image.rect());
        for (const DrawingFigure::DrawingItem& item : items) {
            switch (item.type) {
            case DrawingFigure::DrawingItemType::Background:
                painter.fillRect(image.rect(), QColor(QStringLiteral("#ffffff")));
                break;
            case DrawingFigure::DrawingItemType::Shape:
            case DrawingFigure::DrawingItemType::Picture:
                // Shapes and pictures come with the renderer's drawing routines.
                break;
            case DrawingFigure::DrawingItemType::Media:
                break;
            }
        }
    }
    if (!folderIsSafe() || !image.save(file))
        return QString();
    return file;
}

Drawing2ImageConverter::Drawing2ImageConverter(QObject* parent)
    : QObject(parent)
    , d(new Private(this))
{
    Private* p = d;
    connect(this, &QObject::destroyed, [p]() { delete p; });
}

Drawing2ImageConverter::~Drawing2ImageConverter() = default;

void Drawing2ImageConverter::clearWorkFolder(const QString& folder)
{
    d->clearWorkFolder(folder);
}

QString Drawing2ImageConverter::makeImage(const QList<DrawingFigure::DrawingItem>& items,
                                          const QSizeF& size)
{
    return d->makeImage(items, size);
}
