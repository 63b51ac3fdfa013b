// Picture pages: image rows, the cover, blank pages and the pages of PDF files.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QScopedPointer>

#include <deque>
#include <future>
#include <memory>

#include "document/bookresource.h"
#include "document/pagesides.h"
#include "document/picturelimit.h"
#include "document/tools.h"
#include "document/workerpool.h"
#include "job/bookconvertinfo.h"
#include "pages/pdf2imageconverter.h"

namespace {

// The pixel size a picture is shown at, or an invalid size when it cannot be read.
QSize pictureSize(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = PictureLimit::shownSize(reader);
    if (size.isValid() && !size.isEmpty())
        return size;
    // Some readers cannot tell the size without decoding; never past the bound.
    const QImage image = PictureLimit::read(reader);
    if (image.isNull())
        return QSize();
    return image.size();
}

// The page box a cover's size gives PDF pages: its longer side kept between
// a size where pages can still be read and the largest preset, its shape
// kept. A 1x1 cover must not make dots, nor a huge one pages of gigabytes.
QSize boundedPdfPageSize(const QSize& size)
{
    const int largest = 2560;
    const int smallest = 500;
    const int longer = qMax(size.width(), size.height());
    if (longer <= 0 || (longer >= smallest && longer <= largest))
        return size;
    const double scale = double(longer > largest ? largest : smallest) / double(longer);
    return QSize(qMax(1, qRound(size.width() * scale)), qMax(1, qRound(size.height() * scale)));
}

QDomElement firstElement(const QDomDocument& doc, const QString& tag)
{
    return doc.elementsByTagName(tag).at(0).toElement();
}

}

QString EpubMakerThread::makeImageOnlyPage(const DocumentItem& item, const QString& file_name, int page_number,
                                           const QString& description, const QStringList& anchors,
                                           const QString& named)
{
    using Level = Document::ReportLevel;
    if (!QFileInfo::exists(item.path)) {
        report(Level::Error, tr("Picture file not found: %1").arg(item.path));
        return QString();
    }

    if (item.content_type != Document::ContentType::Image)
        return file_name;

    // A picture shown on a page of its own before (a document's, used
    // again) keeps its entry and is not checked again. Otherwise it is
    // checked before any name is taken, so a bad file leaves no gap in the
    // page numbers and no empty page behind.
    const PlacedPicture known = item.is_cover ? PlacedPicture() : placedPicture(item.path, ImageProperty());
    BookResource picture;
    QSize size = known.size;
    if (known.name.isEmpty() || size.isEmpty()) {
        const auto checked = run.checked_pictures.constFind(item.path);
        picture = checked != run.checked_pictures.constEnd() ? *checked : BookResource::picture(item.path);
        // The check read the picture's header already; the file is opened
        // again only when it did not tell the size.
        if (picture.accepted())
            size = picture.size.isEmpty() ? pictureSize(item.path) : picture.size;
        if (!size.isValid() || size.isEmpty()) {
            report(Level::Error, picture.refusal(named.isEmpty() ? item.path : named,
                                                 tr("Unreadable image file: %1")));
            return QString();
        }
        picture.size = size;
    }
    reportCarriedPicture(picture, named.isEmpty() ? item.path : named);

    return makePicturePage(item, file_name, page_number, size, [this, &item, &known, &picture]() -> QString {
        if (!known.name.isEmpty())
            return known.name;
        if (!item.is_cover)
            return placePicture(item.path, picture, ImageProperty()).name;
        const QString name = pagePictureName(item, picture.suffix);
        if (!placeSourceFile(item.path, run.item_folder + name)) {
            report(Document::ReportLevel::Error,
                   tr("Can't copy an image file into the book: %1").arg(pictureName(item.path)));
            return QString();
        }
        return name;
    }, description, anchors);
}

QString EpubMakerThread::pagePictureName(const DocumentItem& item, const QString& suffix)
{
    return item.is_cover ? QStringLiteral("/image/cover.%1").arg(suffix) : getNextImaegFile(suffix);
}

QString EpubMakerThread::makePicturePage(const DocumentItem& item, const QString& file_name, int page_number,
                                         const QSize& size, const std::function<QString()>& place_picture,
                                         const QString& description, const QStringList& anchors)
{
    const bool first_page = item.is_cover || run.page_counter == 1;
    QString page_file = file_name;
    QString body_class;
    if (item.is_cover) {
        page_file = QStringLiteral("/xhtml/p-cover.xhtml");
        body_class = QStringLiteral("p-cover");
    } else {
        if (page_file.isEmpty())
            page_file = getNextContentPageFile();
        body_class = QStringLiteral("p-image");
    }
    // No page refers to a picture the book does not hold.
    const QString image_name = place_picture();
    if (image_name.isEmpty())
        return QString();

    QDomDocument doc;
    makeBaseDocument(doc, Document::TextFlowDirection::Horizontal, body_class, false,
                     Document::BookLayout::PrePaginated);
    QDomElement head = firstElement(doc, QStringLiteral("head"));
    QDomElement body = firstElement(doc, QStringLiteral("body"));
    const QDomElement div = firstElement(doc, QStringLiteral("div"));
    if (!div.isNull())
        body.removeChild(div);
    if (item.is_cover)
        body.setAttribute(QStringLiteral("epub:type"), QStringLiteral("cover"));

    const QString width = QString::number(size.width());
    const QString height = QString::number(size.height());

    QDomElement meta = doc.createElement(QStringLiteral("meta"));
    meta.setAttribute(QStringLiteral("name"), QStringLiteral("viewport"));
    meta.setAttribute(QStringLiteral("content"), QStringLiteral("width=%1, height=%2").arg(width, height));
    head.appendChild(meta);

    QDomElement svg = doc.createElement(QStringLiteral("svg"));
    svg.setAttribute(QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg"));
    svg.setAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    svg.setAttribute(QStringLiteral("xmlns:xlink"), QStringLiteral("http://www.w3.org/1999/xlink"));
    svg.setAttribute(QStringLiteral("width"), QStringLiteral("100%"));
    svg.setAttribute(QStringLiteral("height"), QStringLiteral("100%"));
    svg.setAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(width, height));

    const auto label = item.page_numbers.constFind(page_number);
    if (label != item.page_numbers.constEnd()) {
        // The first page of a book starts it; it breaks nothing.
        if (!first_page)
            svg.setAttribute(QStringLiteral("epub:type"), QStringLiteral("pagebreak"));
        const int n = run.page_list.size();
        svg.setAttribute(QStringLiteral("id"), QStringLiteral("pagenum_%1").arg(n));
        // Without a label of its own the page shows its own number, not its
        // place in the page list.
        appendPageItem(page_file, n, label->epub.trimmed().isEmpty() ? QString::number(page_number) : label->epub);
    }
    body.appendChild(svg);

    // An svg's title is its text for readers that cannot see the picture.
    if (!description.isEmpty()) {
        QDomElement title = doc.createElement(QStringLiteral("title"));
        title.appendChild(doc.createTextNode(description));
        svg.appendChild(title);
    }

    QDomElement image = doc.createElement(QStringLiteral("image"));
    image.setAttribute(QStringLiteral("width"), width);
    image.setAttribute(QStringLiteral("height"), height);
    image.setAttribute(QStringLiteral("xlink:href"), QStringLiteral("..%1").arg(image_name));
    svg.appendChild(image);
    // Link targets at the picture: empty groups, which draw nothing.
    for (const QString& anchor : anchors) {
        QDomElement target = doc.createElement(QStringLiteral("g"));
        target.setAttribute(QStringLiteral("id"), anchor);
        svg.appendChild(target);
    }

    // Reflowable books show the picture scaled, where image-map areas would miss.
    if (book_info.book_layout == Document::BookLayout::PrePaginated) {
        for (const ImageMapItem& area : item.image_map) {
            QDomElement a = doc.createElement(QStringLiteral("a"));
            a.setAttribute(QStringLiteral("xlink:href"), QStringLiteral("XHTML_FILE#%1").arg(area.link_path));
            a.setAttribute(QStringLiteral("xlink:title"), QStringLiteral("link"));
            QDomElement rect = doc.createElement(QStringLiteral("rect"));
            rect.setAttribute(QStringLiteral("fill-opacity"), QStringLiteral("0.0"));
            rect.setAttribute(QStringLiteral("x"), QString::number(area.rect.left()));
            rect.setAttribute(QStringLiteral("y"), QString::number(area.rect.top()));
            rect.setAttribute(QStringLiteral("width"), QString::number(area.rect.right() - area.rect.left() + 1));
            rect.setAttribute(QStringLiteral("height"), QString::number(area.rect.bottom() - area.rect.top() + 1));
            a.appendChild(rect);
            svg.appendChild(a);
        }
    }

    if (item.is_cover && !image_name.isEmpty())
        run.cover_image_path = image_name;

    writeFile(run.item_folder + page_file, item, doc);

    if (item.is_cover)
        appendTocItem(page_file, bookText(QT_TRANSLATE_NOOP("BookText", "Cover")), 1, QString(), true);
    else if (item.heading_level != 0)
        appendTocItem(page_file, item.heading_text, static_cast<uint>(item.heading_level), QString(), false);

    saveSourcePage(item.path, page_file);

    return page_file;
}

void EpubMakerThread::makeBlankPage(const DocumentItem& item)
{
    if (book_info.book_layout == Document::BookLayout::PrePaginated) {
        QSize size = pictureSize(run.item_folder + run.cover_image_path);
        if (run.cover_image_path.isEmpty() || !size.isValid() || size.isEmpty())
            size = QSize(100, 100);
        // The cover's shape, never more pixels than a decode may make; white
        // needs one byte a pixel.
        QImage blank(PictureLimit::fitted(size), QImage::Format_Grayscale8);
        blank.fill(QColor(QStringLiteral("#ffffff")));
        // A file of its own for each blank page: the book reads it only when packed.
        const QString path = QStringLiteral("%1/blank_page_%2.jpg").arg(getTempFolder()).arg(run.page_counter);
        blank.save(path, "JPG");

        DocumentItem page = item;
        page.content_type = Document::ContentType::Image;
        page.path = path;
        makeImageOnlyPage(page, QString(), 1);
        return;
    }

    QDomDocument doc;
    makeBaseDocument(doc, Document::TextFlowDirection::Horizontal, QStringLiteral("p-text"), false,
                     Document::BookLayout::Reflowable);
    writeFile(run.item_folder + getNextContentPageFile(), item, doc);
}

bool EpubMakerThread::makeImagePageFromPdf(const DocumentItem& item)
{
    // A picture of megabytes a page: freed ones are kept for the next page
    // while this row is made, and handed back when it is done.
    Tools::setHeapForPictures(true);
    struct HandBack {
        ~HandBack() { Tools::setHeapForPictures(false); }
    } hand_back;
    QScopedPointer<Pdf2ImageConverter> converter(new Pdf2ImageConverter());

    if (make_setting.use_custom_size_of_pdf_image) {
        if (BookConvertInfo::validPdfImageSize(make_setting.pdf_image_size))
            converter->setSize(make_setting.pdf_image_size, true);
        else
            converter->setSize(QSize(0, 0), false);
    } else {
        QSize cover_size;
        if (run.cover_item && run.cover_item->content_type == Document::ContentType::Image)
            cover_size = pictureSize(run.cover_item->path);
        else if (QFileInfo(run.item_folder + run.cover_image_path).isFile())
            cover_size = pictureSize(run.item_folder + run.cover_image_path);
        // An unreadable cover was reported where it was met; fall back to the default box.
        if (cover_size.isValid() && !cover_size.isEmpty())
            converter->setSize(pdfPageSizeFromCover(cover_size), true);
        else
            converter->setSize(QSize(0, 0), false);
    }

    converter->setWorkFolder(getTempFolder());
    QString error;
    if (!converter->setContent(item.path, error)) {
        report(Document::ReportLevel::Error, tr("Fail open pdf : %1").arg(error));
        return false;
    }

    DocumentItem page;
    page.content_type = Document::ContentType::Image;
    page.toc_level = 1;
    page.page_numbers = item.page_numbers;
    page.image_handling = Document::ImageHandlingType::None;
    const bool rtl = book_info.page_progression_direction == PageProgressionDirection::RightToLeft;
    // The pages made so far that take a side: the cover stands alone.
    int sided = 0;

    // QtPdf draws one page at a time here; painting on the white canvas and
    // JPEG encoding go to the run's pool, and each picture is written
    // straight into the book. A bounded window of pages in flight keeps
    // memory flat.
    WorkerPool& pool = WorkerPool::current();
    // About 10 MB a page at the default size: the window, not the core count, bounds memory.
    const int window = qBound(2, (pool.width() + 1) * 2, 16);
    struct Placed {
        QString target;
        std::future<bool> written;
    };
    std::deque<Placed> in_flight;
    // Left early (running short of memory), no picture is still being written.
    struct Settled {
        std::deque<Placed>& placed;
        ~Settled()
        {
            for (const Placed& one : placed) {
                if (one.written.valid())
                    one.written.wait();
            }
        }
    } settled{in_flight};
    QStringList failed;
    auto settle = [&in_flight, &failed](int keep) {
        while (int(in_flight.size()) > keep) {
            if (!in_flight.front().written.get())
                failed << in_flight.front().target;
            in_flight.pop_front();
        }
    };

    QList<PdfBookmarkItem> pending;
    bool page_made = false;
    for (; !converter->eof(); converter->next()) {
        Pdf2ImageConverter::RenderedPage rendered = converter->renderPage();
        page.path = converter->pagePath();
        // A page that cannot be rendered is left out: no page, no side, no outline.
        if (rendered.isNull() || page.path.isEmpty())
            continue;

        page.is_cover = item.is_cover && converter->isFirst();
        page.page_spread = page.is_cover ? Document::PageSpreadType::Center
                                         : PageSides::pdfPageSide(item.first_page_position, sided++, rtl,
                                                                  book_info.allow_spread);

        pending.append(converter->getPageBookmark());

        auto place = [&]() -> QString {
            const QString name = pagePictureName(page, QStringLiteral("jpg"));
            const QString target = run.item_folder + name;
            settle(window - 1);
            // The task takes the page's pixels over, so it can whiten them in place.
            Pdf2ImageConverter::RenderedPage taken = rendered;
            rendered.page = QImage();
            auto task = std::make_shared<std::packaged_task<bool()>>([taken, target]() mutable {
                const QByteArray bytes = Pdf2ImageConverter::encodePage(std::move(taken));
                QFile file(target);
                return !bytes.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                    && file.write(bytes) == bytes.size() && file.flush();
            });
            in_flight.push_back(Placed{target, task->get_future()});
            pool.start([task]() { (*task)(); });
            return name;
        };
        const QString page_file =
            makePicturePage(page, QString(), converter->pageNumber() + 1, rendered.canvas_size, place);
        page_made = page_made || !page_file.isEmpty();
        if (!page_file.isEmpty()) {
            saveSourcePage(item.path, page_file);
            for (const PdfBookmarkItem& mark : qAsConst(pending)) {
                if (mark.level + 1 <= item.toc_level)
                    appendTocItem(page_file, mark.title, static_cast<uint>(mark.level + 1), QString(), false);
            }
        }
        pending.clear();

        // The following pages take the cover's size, centred, within sane bounds.
        if (page.is_cover && !run.cover_image_path.isEmpty())
            converter->setSize(pdfPageSizeFromCover(rendered.canvas_size), true);
    }
    settle(0);
    for (const QString& target : qAsConst(failed))
        report(Document::ReportLevel::Error, tr("Can't write file : %1").arg(QDir::toNativeSeparators(target)));
    // A book without the pages of one of its rows would be an empty spine at worst.
    if (!page_made) {
        report(Document::ReportLevel::Error, tr("No page could be made from the PDF file : %1").arg(item.path));
        return false;
    }
    return true;
}

QSize EpubMakerThread::pdfPageSizeFromCover(const QSize& cover_size)
{
    const QSize size = boundedPdfPageSize(cover_size);
    if (size != cover_size)
        report(Document::ReportLevel::Warning,
               tr("The cover's size %1x%2 does not suit PDF pages; they are made %3x%4.")
                   .arg(cover_size.width()).arg(cover_size.height())
                   .arg(size.width()).arg(size.height()));
    return size;
}
