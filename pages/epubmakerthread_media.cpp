// Pictures and media inside text pages: copied into the book (turned as the
// manuscript asks) or, for media on the web, referred to by address.
#include "epub/epubmakerthread.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTransform>

#include "document/bookresource.h"
#include "document/paragraphitem.h"
#include "document/supportfiletype.h"

void EpubMakerThread::makeTextPageParagraphImage(QDomElement& parent, const ParagraphItem& item,
                                                 QDomDocument& doc, QString& image_file)
{
    // A web address is no file here: it is reported, never fetched.
    if (!QFileInfo(item.image_path).isFile()) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                       tr("Don't exist a image file:%1").arg(item.image_path));
        return;
    }
    // Pictures of other kinds (a Word document's EMF) are left out quietly.
    if (!SupportFileType::isSupportImageFile(item.image_path))
        return;
    const BookResource picture = BookResource::picture(item.image_path);
    if (!picture.accepted()) {
        emit makeReportMessageOccurred(Document::ReportLevel::Error,
                                       tr("Unreadable image file:%1").arg(item.image_path) + picture.refusalReason());
        return;
    }
    if (image_file.isEmpty())
        image_file = getNextImaegFile(picture.suffix);
    const QString target = run.item_folder + image_file;
    QFile::copy(item.image_path, target);
    run.carried_source_paths.append(item.image_path);
    rotateImage(target, item.image_property);

    if (item.image_property.placement != 0)
        return;
    QDomElement img = doc.createElement(QStringLiteral("img"));
    img.setAttribute(QStringLiteral("src"), QStringLiteral("..%1").arg(image_file));
    img.setAttribute(QStringLiteral("alt"), QString());
    if (!item.link_url.isEmpty() && make_setting.enable_hyper_link) {
        QDomElement a = doc.createElement(QStringLiteral("a"));
        a.setAttribute(QStringLiteral("href"), item.link_url);
        a.appendChild(img);
        parent.appendChild(a);
    } else {
        parent.appendChild(img);
    }
}

void EpubMakerThread::rotateImage(const QString& path, const ImageProperty& property)
{
    const bool rotate = property.rotation.is_set && property.rotation.value != 0;
    if (!property.flip_vertical && !property.flip_horizontal && !rotate)
        return;
    QImage image;
    if (!image.load(path))
        return;
    if (property.flip_vertical || property.flip_horizontal)
        image = image.mirrored(property.flip_horizontal, property.flip_vertical);
    if (rotate) {
        QTransform transform;
        transform.rotate(property.rotation.value, Qt::ZAxis);
        image = image.transformed(transform, Qt::SmoothTransformation);
    }
    image.save(path);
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
        emit makeReportMessageOccurred(Document::ReportLevel::Warning,
                                       tr("Media not taken into the book, its link text is shown instead:%1")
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
        fallback = tr("Here is a audio content that don't support in your device.");
    } else {
        name = getNextVideoFile(medium.suffix);
        tag = QStringLiteral("video");
        fallback = tr("Here is a video content that don't support in your device.");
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
        fallback = tr("Here is a audio content that don't support in your device.");
    } else if (kind == BookResource::Kind::Video) {
        tag = QStringLiteral("video");
        fallback = tr("Here is a video content that don't support in your device.");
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
