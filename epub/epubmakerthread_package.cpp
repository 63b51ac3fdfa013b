// The package document "standard.opf": metadata, manifest and spine.

#include "epub/epubmakerthread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QUrl>

#include <algorithm>

#include "document/picturelimit.h"
#include "document/supportfiletype.h"
#include "document/tools.h"

namespace {

// The package and its metadata declare these namespaces.
const QString kOpfNamespace = QStringLiteral("http://www.idpf.org/2007/opf");
const QString kDcNamespace = QStringLiteral("http://purl.org/dc/elements/1.1/");
// The prefix attribute maps the vocabulary prefixes that the spine properties use, among them
// rendition: and access:.
const QString kPrefixes = QStringLiteral("ebpaj: http://www.ebpaj.jp/ "
                                         "rendition: http://www.idpf.org/vocab/rendition/# "
                                         "access: http://www.access-company.com/2012/layout#");

// Regular files by name, case ignored; ties by exact name so the order never
// depends on the file system.
QFileInfoList sortedFiles(const QString& folder)
{
    // Hidden files are listed as well. For example, "A.png" and "a.png" tie when case is ignored,
    // and the exact comparison then puts "A.png" first.
    QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    return files;
}

// The running number of a page file ("p-0012.xhtml" is 12), or -1 for a page
// named otherwise.
qint64 pageNumberOf(const QString& name)
{
    // Only a name made of "p-", digits and ".xhtml" counts. "p-12a.xhtml" and "cover.xhtml" give
    // -1.
    static const QRegularExpression numbered(QStringLiteral("^p-(\\d+)\\.xhtml$"));
    const QRegularExpressionMatch match = numbered.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// What a page holds that the package must declare: inline SVG, MathML.
struct PageContent {
    bool svg = false;
    bool mathml = false;
};

PageContent pageContent(const QString& path)
{
    PageContent content;
    QFile file(path);
    // An unreadable page declares neither property.
    if (!file.open(QIODevice::ReadOnly))
        return content;
    static const QString svg_namespace = QStringLiteral("http://www.w3.org/2000/svg");
    static const QString mathml_namespace = QStringLiteral("http://www.w3.org/1998/Math/MathML");
    const QByteArray bytes = file.readAll();
    // Without either name spelt out, and with no reference or entity that
    // could spell one, no element can be in those namespaces: the page need
    // not be parsed.
    if (!Tools::containsBytes(bytes, "http://www.w3.org/2000/svg")
        && !Tools::containsBytes(bytes, "http://www.w3.org/1998/Math/MathML") && !Tools::containsBytes(bytes, "&#")
        && !Tools::containsBytes(bytes, "<!ENTITY"))
        return content;
    // The reader works with namespaces, so namespaceUri reflects prefixes and default namespaces
    // as declared. The loop stops once both kinds are found. It also stops at the end or at a
    // parse error, keeping whatever was seen before.
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && !(content.svg && content.mathml)) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef ns = reader.namespaceUri();
        if (ns == svg_namespace)
            content.svg = true;
        else if (ns == mathml_namespace)
            content.mathml = true;
    }
    return content;
}

QString fileKey(const QFileInfo& info)
{
    // Cleaned absolute paths are the form used for the written_file_hash lookups and the cover
    // comparison, so differently spelt paths to one file match.
    return QDir::cleanPath(info.absoluteFilePath());
}

QString mediaType(const QString& path)
{
    return SupportFileType::mimeType(path);
}

// With the default null text no text node is added. An empty but non-null text adds an empty text
// node.
QDomElement appendElement(QDomDocument& doc, QDomElement& parent, const QString& name, const QString& text = QString())
{
    QDomElement element = doc.createElement(name);
    if (!text.isNull())
        element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
    return element;
}

}

QStringList EpubMakerThread::spinePageFiles()
{
    // Cover pages go first, in sortedFiles order. All other pages follow.
    QStringList covers;
    QStringList pages;
    for (const QFileInfo& info : sortedFiles(run.item_folder + QStringLiteral("/xhtml"))) {
        bool cover = false;
        const auto row = run.written_file_hash.constFind(fileKey(info));
        // A page counts as a cover only if written_file_hash has a row for its path with is_cover
        // set.
        cover = row != run.written_file_hash.constEnd() && row->is_cover;
        (cover ? covers : pages).append(info.fileName());
    }
    // Pages in the order they were made: by their running number, which
    // outgrows four digits ("p-10000" after "p-9999"); others after, by name.
    std::stable_sort(pages.begin(), pages.end(), [](const QString& a, const QString& b) {
        const qint64 x = pageNumberOf(a);
        const qint64 y = pageNumberOf(b);
        // When exactly one name is numbered, the numbered one goes first.
        if ((x < 0) != (y < 0))
            return y < 0;
        // Two numbered names compare by number, so 9999 comes before 10000. Two unnumbered names
        // compare equal, and the stable sort keeps their name order from sortedFiles.
        return x >= 0 && x < y;
    });
    return covers + pages;
}

void EpubMakerThread::makeStandardOpf()
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    // unique-identifier names the id that the dc:identifier element gets below.
    QDomElement package = doc.createElement(QStringLiteral("package"));
    package.setAttribute(QStringLiteral("xmlns"), kOpfNamespace);
    package.setAttribute(QStringLiteral("version"), QStringLiteral("3.0"));
    package.setAttribute(QStringLiteral("xml:lang"), book_info.language);
    package.setAttribute(QStringLiteral("unique-identifier"), QStringLiteral("unique-id"));
    package.setAttribute(QStringLiteral("prefix"), kPrefixes);
    doc.appendChild(package);

    QDomElement metadata = doc.createElement(QStringLiteral("metadata"));
    metadata.setAttribute(QStringLiteral("xmlns:dc"), kDcNamespace);
    package.appendChild(metadata);

    // The title and its file-as reading are written only when there is a title. The reading
    // refines the element through its id "title".
    if (!book_info.title.isEmpty()) {
        metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "title"))));
        QDomElement title = appendElement(doc, metadata, QStringLiteral("dc:title"), book_info.title);
        title.setAttribute(QStringLiteral("id"), QStringLiteral("title"));
        if (!book_info.title_kana.isEmpty()) {
            QDomElement meta = appendElement(doc, metadata, QStringLiteral("meta"), book_info.title_kana);
            meta.setAttribute(QStringLiteral("refines"), QStringLiteral("#title"));
            meta.setAttribute(QStringLiteral("property"), QStringLiteral("file-as"));
        }
    }

    for (int i = 0; i < book_info.creators.size(); ++i) {
        metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "creator"))));
        // The ids are zero-padded to two digits: creator00, creator01, and so on.
        const QString id = QStringLiteral("creator%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString refines = QStringLiteral("#%1").arg(id);
        QDomElement creator = appendElement(doc, metadata, QStringLiteral("dc:creator"), book_info.creators.at(i));
        creator.setAttribute(QStringLiteral("id"), id);
        // Every creator gets the role "aut" whatever their actual part, plus a display-seq that
        // starts at 0.
        QDomElement role = appendElement(doc, metadata, QStringLiteral("meta"), QStringLiteral("aut"));
        role.setAttribute(QStringLiteral("refines"), refines);
        role.setAttribute(QStringLiteral("property"), QStringLiteral("role"));
        role.setAttribute(QStringLiteral("scheme"), QStringLiteral("marc:relators"));
        // value(i) gives an empty string when there are fewer readings than creators, and the
        // file-as meta is then left out.
        const QString kana = book_info.creators_kana.value(i);
        if (!kana.isEmpty()) {
            QDomElement file_as = appendElement(doc, metadata, QStringLiteral("meta"), kana);
            file_as.setAttribute(QStringLiteral("refines"), refines);
            file_as.setAttribute(QStringLiteral("property"), QStringLiteral("file-as"));
        }
        QDomElement seq = appendElement(doc, metadata, QStringLiteral("meta"), QString::number(i));
        seq.setAttribute(QStringLiteral("refines"), refines);
        seq.setAttribute(QStringLiteral("property"), QStringLiteral("display-seq"));
    }

    if (!book_info.publisher.isEmpty()) {
        metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "publisher"))));
        QDomElement publisher = appendElement(doc, metadata, QStringLiteral("dc:publisher"), book_info.publisher);
        publisher.setAttribute(QStringLiteral("id"), QStringLiteral("publisher"));
        if (!book_info.publisher_kana.isEmpty()) {
            QDomElement meta = appendElement(doc, metadata, QStringLiteral("meta"), book_info.publisher_kana);
            meta.setAttribute(QStringLiteral("refines"), QStringLiteral("#%1").arg(QStringLiteral("publisher")));
            meta.setAttribute(QStringLiteral("property"), QStringLiteral("file-as"));
        }
    }

    // Language, identifier and modified are always written, unlike title and publisher. When
    // empty, each is first passed through its setter with an empty argument, and then the element
    // is written from book_info.
    if (book_info.language.isEmpty())
        setLanguage(QString());
    metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "language"))));
    appendElement(doc, metadata, QStringLiteral("dc:language"), book_info.language);

    if (book_info.identifier.isEmpty())
        setIdentifier(QString());
    metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "identifier"))));
    // This id matches the package's unique-identifier attribute.
    appendElement(doc, metadata, QStringLiteral("dc:identifier"), book_info.identifier)
        .setAttribute(QStringLiteral("id"), QStringLiteral("unique-id"));

    if (book_info.modified.isEmpty())
        setModified(QString());
    metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "modified"))));
    appendElement(doc, metadata, QStringLiteral("meta"), book_info.modified)
        .setAttribute(QStringLiteral("property"), QStringLiteral("dcterms:modified"));

    metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "generator"))));
    // The content is organization name, application name and version, separated by spaces.
    addStandardOpfMetadata(metadata, doc, QStringLiteral("generator"),
                           QStringLiteral("%1 %2 %3").arg(QCoreApplication::organizationName(),
                                                          QCoreApplication::applicationName(),
                                                          QCoreApplication::applicationVersion()));

    if (!run.cover_image_path.isEmpty()) {
        metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "cover"))));
        const QString cover_file = run.item_folder + run.cover_image_path;
        // The content is the cover's base name, which is also the id its manifest item gets from
        // completeBaseName.
        addStandardOpfMetadata(metadata, doc, QStringLiteral("cover"), QFileInfo(cover_file).completeBaseName());
        // Only a pre-paginated book states the cover's resolution, as width x height of its shown
        // size.
        if (book_info.book_layout == Document::BookLayout::PrePaginated) {
            const QSize size = PictureLimit::shownSize(cover_file);
            addStandardOpfMetadata(metadata, doc, QStringLiteral("original-resolution"),
                                   QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        }
    }

    if (book_info.book_layout == Document::BookLayout::PrePaginated) {
        metadata.appendChild(doc.createComment(bookText(QT_TRANSLATE_NOOP("BookText", "book layout"))));
        appendElement(doc, metadata, QStringLiteral("meta"), QStringLiteral("pre-paginated"))
            .setAttribute(QStringLiteral("property"), QStringLiteral("rendition:layout"));
        QString mode;
        // Any mode other than the three named ones is written as horizontal-rl.
        switch (book_info.primary_writing_mode) {
        case Document::PrimaryWritingMode::Horizontal_LR: mode = QStringLiteral("horizontal-lr"); break;
        case Document::PrimaryWritingMode::Vertical_RL: mode = QStringLiteral("vertical-rl"); break;
        case Document::PrimaryWritingMode::Vertical_LR: mode = QStringLiteral("vertical-lr"); break;
        default: mode = QStringLiteral("horizontal-rl"); break;
        }
        addStandardOpfMetadata(metadata, doc, QStringLiteral("primary-writing-mode"), mode);
    }

    // The spread setting is always written: landscape when spreads are allowed, otherwise none.
    appendElement(doc, metadata, QStringLiteral("meta"),
                  book_info.allow_spread ? QStringLiteral("landscape") : QStringLiteral("none"))
        .setAttribute(QStringLiteral("property"), QStringLiteral("rendition:spread"));

    QDomElement manifest = doc.createElement(QStringLiteral("manifest"));
    package.appendChild(manifest);
    manifest.appendChild(doc.createComment(QStringLiteral("navigation")));
    // The navigation document is the first manifest item, with id "toc" and the nav property.
    QDomElement nav = appendElement(doc, manifest, QStringLiteral("item"));
    nav.setAttribute(QStringLiteral("media-type"), QStringLiteral("application/xhtml+xml"));
    nav.setAttribute(QStringLiteral("id"), QStringLiteral("toc"));
    nav.setAttribute(QStringLiteral("href"), QStringLiteral("navigation-documents.xhtml"));
    nav.setAttribute(QStringLiteral("properties"), QStringLiteral("nav"));
    // Style sheets, images, audio, video and pages are listed in this fixed order. Only the
    // "application" and "video" kinds change what an item gets.
    makeStandardOpfManifestItem(manifest, QStringLiteral("text"), run.item_folder + QStringLiteral("/style"), doc);
    makeStandardOpfManifestItem(manifest, QStringLiteral("image"), run.item_folder + QStringLiteral("/image"), doc);
    makeStandardOpfManifestItem(manifest, QStringLiteral("audio"), run.item_folder + QStringLiteral("/audio"), doc);
    makeStandardOpfManifestItem(manifest, QStringLiteral("video"), run.item_folder + QStringLiteral("/video"), doc);
    makeStandardOpfManifestItem(manifest, QStringLiteral("application"), run.item_folder + QStringLiteral("/xhtml"), doc);

    // The spine follows the manifest inside the package.
    makeStandardOpfSpine(package, book_info.page_progression_direction, doc);

    writeFile(run.item_folder + QStringLiteral("/standard.opf"), DocumentItem(), doc);
}

void EpubMakerThread::addStandardOpfMetadata(QDomElement& metadata, QDomDocument& doc, const QString& name,
                                             const QString& content)
{
    // This is a name/content meta, unlike the property metas written directly in makeStandardOpf.
    QDomElement meta = doc.createElement(QStringLiteral("meta"));
    meta.setAttribute(QStringLiteral("name"), name);
    meta.setAttribute(QStringLiteral("content"), content);
    metadata.appendChild(meta);
}

void EpubMakerThread::makeStandardOpfManifestItem(QDomElement& manifest, const QString& kind, const QString& folder,
                                                  QDomDocument& doc)
{
    manifest.appendChild(doc.createComment(QFileInfo(folder).fileName()));
    const QString folder_name = QFileInfo(folder).fileName();
    // The cover path is put in fileKey's form so the two can be compared for each file.
    const QString cover_key = run.cover_image_path.isEmpty()
        ? QString()
        : QDir::cleanPath(QFileInfo(run.item_folder + run.cover_image_path).absoluteFilePath());

    for (const QFileInfo& info : sortedFiles(folder)) {
        const QString name = info.fileName();
        QDomElement item = doc.createElement(QStringLiteral("item"));
        // The media type comes from the file's path.
        item.setAttribute(QStringLiteral("media-type"), mediaType(info.filePath()));

        // Every property that applies: a page may hold MathML and remote media at once.
        QStringList properties;
        if (kind == QLatin1String("application")) {
            // Declared from what the page holds, whoever wrote it there.
            const PageContent content = pageContent(info.filePath());
            if (content.svg)
                properties << QStringLiteral("svg");
            if (content.mathml)
                properties << QStringLiteral("mathml");
        }
        // remote_resource_pages is matched on the bare file name, in any of the listed folders.
        if (run.remote_resource_pages.contains(name))
            properties << QStringLiteral("remote-resources");
        // The cover image gets cover-image alone; any other property found for it is dropped.
        if (!cover_key.isEmpty() && fileKey(info) == cover_key)
            properties = QStringList{QStringLiteral("cover-image")};
        if (!properties.isEmpty())
            item.setAttribute(QStringLiteral("properties"), properties.join(QLatin1Char(' ')));

        // The fallback is keyed by file name. Its value's base name is the id that the fallback
        // file's own item gets.
        const auto fallback = run.media_fallback_hash.constFind(name);
        if (fallback != run.media_fallback_hash.constEnd())
            item.setAttribute(QStringLiteral("fallback"), QFileInfo(*fallback).completeBaseName());

        // The id is the base name, which the spine's idref and the cover meta also use.
        item.setAttribute(QStringLiteral("id"), info.completeBaseName());
        // The href is relative to standard.opf in the item folder: the folder name, then the file.
        item.setAttribute(QStringLiteral("href"), QStringLiteral("%1/%2").arg(folder_name, name));
        manifest.appendChild(item);
    }

    // Remote media URLs are listed after the local video files, with the media type taken from the
    // URL's path.
    if (kind == QLatin1String("video")) {
        for (const QString& url : qAsConst(run.remote_media_urls)) {
            const QString suffix = QFileInfo(QUrl(url).path()).suffix();
            QDomElement item = doc.createElement(QStringLiteral("item"));
            item.setAttribute(QStringLiteral("media-type"), mediaType(QUrl(url).path()));
            // The id is the base name of the file that getNextVideoFile gives for the URL's
            // suffix.
            item.setAttribute(QStringLiteral("id"), QFileInfo(getNextVideoFile(suffix)).completeBaseName());
            item.setAttribute(QStringLiteral("href"), url);
            manifest.appendChild(item);
        }
    }
}

void EpubMakerThread::makeStandardOpfSpine(QDomElement& package, PageProgressionDirection direction,
                                           QDomDocument& doc)
{
    QDomElement spine = doc.createElement(QStringLiteral("spine"));
    // Only LeftToRight gives ltr; every other direction is written as rtl.
    spine.setAttribute(QStringLiteral("page-progression-direction"),
                       direction == PageProgressionDirection::LeftToRight ? QStringLiteral("ltr")
                                                                          : QStringLiteral("rtl"));
    package.appendChild(spine);

    const bool pre_paginated = book_info.book_layout == Document::BookLayout::PrePaginated;
    // The spine uses the same cover-first order that putInSpineOrder follows for the navigation
    // lists.
    for (const QString& name : spinePageFiles()) {
        const QString path = run.item_folder + QStringLiteral("/xhtml/") + name;
        QDomElement itemref = doc.createElement(QStringLiteral("itemref"));
        itemref.setAttribute(QStringLiteral("linear"), QStringLiteral("yes"));
        // The idref is the page's base name, the same as its manifest id.
        itemref.setAttribute(QStringLiteral("idref"), QFileInfo(name).completeBaseName());

        QString properties;
        const auto found = run.written_file_hash.constFind(fileKey(QFileInfo(path)));
        // A page without a row in written_file_hash gets no properties.
        if (found != run.written_file_hash.constEnd()) {
            const DocumentItem& row = *found;
            if (row.content_type == Document::ContentType::Image) {
                // A page wider than tall gets orientation-portrait; any other page, square ones
                // included, gets orientation-landscape.
                auto scroll_piece = [&row]() {
                    const QSize size = PictureLimit::shownSize(row.path);
                    return size.width() > size.height()
                        ? QStringLiteral(" access:scroll-both access:orientation-portrait")
                        : QStringLiteral(" access:scroll-both access:orientation-landscape");
                };
                // In a reflowable book, an image page is declared pre-paginated on its own.
                if (!pre_paginated)
                    properties += QStringLiteral("rendition:layout-pre-paginated");
                if (row.is_cover) {
                    properties += QStringLiteral(" rendition:spread-none");
                } else if (row.image_handling == Document::ImageHandlingType::Fix) {
                    // A Fix image is centred only when spreads are allowed.
                    if (book_info.allow_spread)
                        properties += QStringLiteral(" rendition:page-spread-center");
                } else if (row.image_handling == Document::ImageHandlingType::Scroll) {
                    properties += QStringLiteral(" rendition:spread-none rendition:page-spread-center");
                    properties += scroll_piece();
                } else if (pre_paginated) {
                    switch (row.page_spread) {
                    case Document::PageSpreadType::Left: properties += QStringLiteral(" page-spread-left"); break;
                    case Document::PageSpreadType::Right: properties += QStringLiteral(" page-spread-right"); break;
                    default: properties += QStringLiteral(" rendition:page-spread-center"); break;
                    }
                }
            } else if (pre_paginated) {
                // In a pre-paginated book, a text page is declared reflowable. When spreads are
                // allowed it goes on the left unless its row asks for the right.
                properties += QStringLiteral("rendition:layout-reflowable");
                if (book_info.allow_spread) {
                    properties += row.page_spread == Document::PageSpreadType::Right
                        ? QStringLiteral(" page-spread-right")
                        : QStringLiteral(" page-spread-left");
                }
            }
        }
        // Each piece after the first starts with a space. Trimming removes the leading one when no
        // layout piece came first, as for a cover in a pre-paginated book.
        properties = properties.trimmed();
        if (!properties.isEmpty())
            itemref.setAttribute(QStringLiteral("properties"), properties);

        spine.appendChild(itemref);
    }
}
