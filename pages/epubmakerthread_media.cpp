// Pictures and media inside text pages: copied into the book (turned as the
// manuscript asks) or, for media on the web, referred to by address.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTransform>

#include "document/bookresource.h"
#include "document/paragraphitem.h"
#include "document/picturelimit.h"
#include "document/supportfiletype.h"
#include "document/tools.h"
#include "drawing/drawing2imageconverter.h"

void EpubMakerThread::makeTextPageParagraphImage(QDomElement& parent, const ParagraphItem& item,
                                                 QDomDocument& doc, QString& image_file, const QString& manuscript)
{
    // image_file receives the picture's entry. A picture used again is
    // neither checked nor placed again.
    image_file = placedPicture(item.image_path, item.image_property).name;
    if (image_file.isEmpty()) {
        // A web address is no file here: it is reported, never fetched. One
        // missing picture is left out; the rest of the book still stands.
        if (!QFileInfo(item.image_path).isFile()) {
            report(Document::ReportLevel::Warning,
                   tr("Picture file not found: %1").arg(pictureName(item.image_path)));
            return;
        }
        // Pictures of other kinds (a Word document's EMF) are left out quietly.
        if (!SupportFileType::isSupportImageFile(item.image_path))
            return;
        const BookResource picture = BookResource::picture(item.image_path);
        const QString named = pictureName(item, manuscript);
        if (!picture.accepted()) {
            report(Document::ReportLevel::Error, picture.refusal(named, tr("Unreadable image file: %1")));
            return;
        }
        reportCarriedPicture(picture, named);
        image_file = placePicture(item.image_path, picture, item.image_property).name;
        if (image_file.isEmpty())
            return;
    }

    if (item.image_property.placement != 0)
        return;
    QDomElement img = doc.createElement(QStringLiteral("img"));
    img.setAttribute(QStringLiteral("src"), QStringLiteral("..%1").arg(image_file));
    img.setAttribute(QStringLiteral("alt"), item.image_property.alt_text);
    if (!item.link_url.isEmpty() && make_setting.enable_hyper_link) {
        QDomElement a = doc.createElement(QStringLiteral("a"));
        a.setAttribute(QStringLiteral("href"), item.link_url);
        a.appendChild(img);
        parent.appendChild(a);
    } else {
        parent.appendChild(img);
    }
}

namespace {

// The same test rotateImage makes: whether the file must be turned or flipped.
bool turnAsked(const ImageProperty& turn)
{
    return turn.flip_vertical || turn.flip_horizontal || (turn.rotation.is_set && turn.rotation.value != 0);
}

}

QString EpubMakerThread::placedPictureKey(const QString& source, const ImageProperty& turn) const
{
    QString key = QDir::cleanPath(QFileInfo(source).absoluteFilePath());
    // One entry per turn: the file in the book is the turned picture.
    if (turnAsked(turn)) {
        key += QStringLiteral("\n%1 %2 %3")
                       .arg(turn.rotation.is_set ? turn.rotation.value : 0.0, 0, 'g', 17)
                       .arg(int(turn.flip_horizontal))
                       .arg(int(turn.flip_vertical));
    }
    return key;
}

bool EpubMakerThread::insideWorkFolder(const QString& path)
{
    const QString work = QDir::cleanPath(QFileInfo(getTempFolder()).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(work);
}

bool EpubMakerThread::placeSourceFile(const QString& source, const QString& target)
{
    // The file must be there when the book is packed: a link only to what
    // outlives the run, a copy of what a reader unpacked or a painter drew
    // in the working folder for a while.
    if (insideWorkFolder(source))
        return QFile::copy(source, target);
    return Tools::placeUnchanged(source, target);
}

EpubMakerThread::PlacedPicture EpubMakerThread::placedPicture(const QString& source, const ImageProperty& turn)
{
    if (source.isEmpty())
        return PlacedPicture();
    const QHash<QString, PlacedPicture>& placed =
            insideWorkFolder(source) ? run.placed_document_pictures : run.placed_pictures;
    return placed.value(placedPictureKey(source, turn));
}

void EpubMakerThread::reportCarriedPicture(const BookResource& picture, const QString& name)
{
    if (!picture.repaired.isEmpty())
        report(Document::ReportLevel::Warning,
               tr("Damaged image file carried as decoders show it: %1 (%2)")
                   .arg(name, picture.repaired));
    if (!picture.unchecked.isEmpty())
        report(Document::ReportLevel::Warning,
               tr("Image file carried without decoding it: %1 (%2)")
                   .arg(name, picture.unchecked));
}

EpubMakerThread::PlacedPicture EpubMakerThread::placePicture(const QString& source, const BookResource& checked,
                                                             const ImageProperty& turn)
{
    const bool transient = insideWorkFolder(source);
    QHash<QString, PlacedPicture>& placed = transient ? run.placed_document_pictures : run.placed_pictures;
    const QString key = placedPictureKey(source, turn);
    const auto known = placed.constFind(key);
    if (known != placed.constEnd())
        return *known;

    PlacedPicture picture;
    picture.name = getNextImaegFile(checked.suffix);
    picture.size = checked.size;
    const QString target = run.item_folder + picture.name;
    // What is to be turned is a copy of its own.
    const bool turned = turnAsked(turn);
    if (!(turned ? QFile::copy(source, target) : placeSourceFile(source, target))) {
        report(Document::ReportLevel::Error,
               tr("Can't copy an image file into the book: %1").arg(pictureName(source)));
        return PlacedPicture();
    }
    run.carried_source_paths.append(source);
    if (turned) {
        QString why;
        if (!rotateImage(target, turn, &why)) {
            report(Document::ReportLevel::Warning,
                   tr("A picture is kept unturned, it cannot be decoded (%2): %1")
                       .arg(source, why));
        }
        // Turned, its sides need not be the source's.
        picture.size = QSize();
    }
    placed.insert(key, picture);
    return picture;
}

void EpubMakerThread::writeDrawing(BlockWriting& block, const ParagraphItem& entry)
{
    if (!block.drawings)
        return;
    const int number = block.drawing_count ? ++*block.drawing_count : 0;
    ParagraphItem image;
    image.type = Document::ParagraphItemType::Image;
    image.image_path = block.drawings->makeImage(entry.drawing_items, entry.drawing_size);
    if (image.image_path.isEmpty()) {
        // Nothing to paint (no size, no items; a line of no length): the
        // drawing is left out, the book goes on.
        report(Document::ReportLevel::Warning,
               tr("A drawing with nothing to paint is left out: %1").arg(drawingName(entry, number)));
        return;
    }
    image.drawing_size = entry.drawing_size;
    image.drawing_ratio = entry.drawing_ratio;
    QString image_file;
    const QDomNode before = block.paragraph.lastChild();
    makeTextPageParagraphImage(block.paragraph, image, block.doc, image_file);
    // The words painted into the picture are its text.
    QDomElement img = block.paragraph.lastChildElement(QStringLiteral("img"));
    if (!img.isNull() && img != before && !entry.image_property.alt_text.isEmpty())
        img.setAttribute(QStringLiteral("alt"), entry.image_property.alt_text);
}

QString EpubMakerThread::pictureName(const QString& path)
{
    if (path.isEmpty() || SupportFileType::isUrl(path))
        return path;
    // Pictures of a Word package lie unpacked in a folder of the run's own.
    const QString work = QDir::cleanPath(QFileInfo(getTempFolder()).absoluteFilePath()) + QLatin1Char('/');
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!absolute.startsWith(work))
        return path;
    const QString inside = absolute.mid(work.size());
    const int slash = inside.indexOf(QLatin1Char('/'));
    return slash >= 0 ? inside.mid(slash + 1) : inside;
}

QString EpubMakerThread::pictureName(const ParagraphItem& item, const QString& manuscript)
{
    if (manuscript.isEmpty())
        return pictureName(item.image_path);
    return BookResource::namedAsWritten(item.written_path.isEmpty() ? item.image_path : item.written_path, manuscript,
                                        item.source_line);
}

QString EpubMakerThread::drawingName(const ParagraphItem& drawing, int number)
{
    for (const DrawingFigure::DrawingItem& part : drawing.drawing_items) {
        if (part.type == DrawingFigure::DrawingItemType::Picture && !part.picture.path.isEmpty())
            return pictureName(part.picture.path);
    }
    return tr("drawing %1").arg(number);
}

bool EpubMakerThread::rotateImage(const QString& path, const ImageProperty& property, QString* why)
{
    if (!turnAsked(property))
        return true;
    const bool rotate = property.rotation.is_set && property.rotation.value != 0;
    // Read within the pixel bound: a large JPEG comes smaller, a large PNG not at all.
    QImage image = PictureLimit::read(path, why);
    if (image.isNull())
        return false;
    if (property.flip_vertical || property.flip_horizontal)
        image = image.mirrored(property.flip_horizontal, property.flip_vertical);
    if (rotate) {
        QTransform transform;
        transform.rotate(property.rotation.value, Qt::ZAxis);
        // A turn by other than a right angle needs a larger canvas; it too
        // stays within the bound.
        const QSize turned = transform.mapRect(QRect(QPoint(0, 0), image.size())).size();
        if (!PictureLimit::fits(turned)) {
            const QSize room = PictureLimit::fitted(turned);
            const double scale = double(room.width()) / double(turned.width());
            image = image.scaled(qMax(1, int(image.width() * scale)), qMax(1, int(image.height() * scale)),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        image = image.transformed(transform, Qt::SmoothTransformation);
    }
    image.save(path);
    return true;
}

void EpubMakerThread::makeTextPageParagraphMultimedia(QDomElement& parent, const ParagraphItem& item,
                                                      QDomDocument& doc, const QString& page_file)
{
    if (SupportFileType::isUrl(item.media_path)) {
        makeTextPageParagraphMultimediaWeb(parent, item, doc, page_file);
        return;
    }
    const BookResource medium = BookResource::medium(item.media_path);
    if (!medium.accepted()) {
        // Only what its name says it is goes in; otherwise the words of the link stay.
        report(Document::ReportLevel::Warning,
               tr("Media not taken into the book, its link text is shown instead: %1")
                   .arg(item.media_path));
        if (!item.media_title.isEmpty())
            parent.appendChild(doc.createTextNode(item.media_title));
        return;
    }
    QString name;
    QString tag;
    QString fallback;
    if (medium.kind == BookResource::Kind::Audio) {
        name = getNextAudioFile(medium.suffix);
        tag = QStringLiteral("audio");
        fallback = bookText(QT_TRANSLATE_NOOP("BookText", "Here is a audio content that don't support in your device."));
    } else {
        name = getNextVideoFile(medium.suffix);
        tag = QStringLiteral("video");
        fallback = bookText(QT_TRANSLATE_NOOP("BookText", "Here is a video content that don't support in your device."));
    }
    QFile::copy(item.media_path, run.item_folder + name);
    run.carried_source_paths.append(item.media_path);
    run.media_fallback_hash.insert(QFileInfo(name).fileName(), page_file);

    QDomElement element = doc.createElement(tag);
    element.setAttribute(QStringLiteral("controls"), QStringLiteral("controls"));
    element.setAttribute(QStringLiteral("src"), QStringLiteral("..%1").arg(name));
    element.setAttribute(QStringLiteral("title"), QString());
    element.appendChild(doc.createTextNode(fallback));
    parent.appendChild(element);
}

void EpubMakerThread::makeTextPageParagraphMultimediaWeb(QDomElement& parent, const ParagraphItem& item,
                                                         QDomDocument& doc, const QString& page_file)
{
    QString tag;
    QString fallback;
    const BookResource::Kind kind = BookResource::mediumKind(item.media_path);
    if (kind == BookResource::Kind::Audio) {
        tag = QStringLiteral("audio");
        fallback = bookText(QT_TRANSLATE_NOOP("BookText", "Here is a audio content that don't support in your device."));
    } else if (kind == BookResource::Kind::Video) {
        tag = QStringLiteral("video");
        fallback = bookText(QT_TRANSLATE_NOOP("BookText", "Here is a video content that don't support in your device."));
    } else {
        return;
    }
    run.remote_media_urls.append(item.media_path);
    run.remote_resource_pages.append(QFileInfo(page_file).fileName());

    QDomElement element = doc.createElement(tag);
    element.setAttribute(QStringLiteral("controls"), QStringLiteral("controls"));
    element.setAttribute(QStringLiteral("src"), item.media_path);
    element.setAttribute(QStringLiteral("title"), QString());
    element.appendChild(doc.createTextNode(fallback));
    parent.appendChild(element);
}
