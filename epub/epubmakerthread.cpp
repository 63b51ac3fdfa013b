#include "epubmakerthread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include "document/documentreader.h"
#include "document/tools.h"
#include "job/documentlistmodel.h"

namespace {

// XML allows no C0 control but tab, line feed and carriage return; a stray one
// from a project file or a pasted text would make the package unreadable.
QString withoutControls(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
            c = QLatin1Char(' ');
    }
    return out;
}

// Book information is one line of text: line ends become blanks as well.
QString oneLine(const QString& text)
{
    QString out = withoutControls(text);
    out.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

template <typename E>
QString keyName(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

}

EpubMakerThread::EpubMakerThread(QObject* parent)
    : QObject(parent)
    , mathml_maker(nullptr)
{
    clearBookInfo();
    clearMakeSetting();
    connect(this, &EpubMakerThread::makeReportMessageOccurred, this, &EpubMakerThread::countReport);
}

EpubMakerThread::~EpubMakerThread() = default;

// ---- book information ----

void EpubMakerThread::clearBookInfo()
{
    book_info = BookInfo();
}

void EpubMakerThread::setTitle(const QString& title, const QString& kana)
{
    if (title.isEmpty())
        return;
    book_info.title = oneLine(title);
    book_info.title_kana = oneLine(kana);
}

void EpubMakerThread::addCreator(const QString& name, const QString& kana)
{
    if (name.isEmpty())
        return;
    book_info.creators.append(oneLine(name));
    book_info.creators_kana.append(oneLine(kana));
}

void EpubMakerThread::setPublisher(const QString& name, const QString& kana)
{
    if (name.isEmpty())
        return;
    book_info.publisher = oneLine(name);
    book_info.publisher_kana = oneLine(kana);
}

void EpubMakerThread::setLanguage(const QString& language)
{
    book_info.language = language.isEmpty() ? QStringLiteral("ja") : oneLine(language);
}

QString EpubMakerThread::language() const
{
    return book_info.language;
}

void EpubMakerThread::setIdentifier(const QString& identifier)
{
    book_info.identifier = identifier.isEmpty()
            ? QUuid::createUuid().toString(QUuid::WithoutBraces)
            : oneLine(identifier);
}

QString EpubMakerThread::identifier() const
{
    return book_info.identifier;
}

void EpubMakerThread::setModified(const QString& modified)
{
    book_info.modified = modified.isEmpty()
            ? QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))
            : oneLine(modified);
}

void EpubMakerThread::setPageProgressionDirection(PageProgressionDirection direction)
{
    book_info.page_progression_direction = direction;
}

void EpubMakerThread::setTextFlowDirection(Document::TextFlowDirection direction)
{
    book_info.text_flow_direction = direction;
}

void EpubMakerThread::setBookLayout(Document::BookLayout layout)
{
    book_info.book_layout = layout;
}

void EpubMakerThread::setAllowSpread(bool allow)
{
    book_info.allow_spread = allow;
}

void EpubMakerThread::setPrimaryWritingMode(Document::PrimaryWritingMode mode)
{
    book_info.primary_writing_mode = mode;
}

// ---- conversion settings ----

void EpubMakerThread::clearMakeSetting()
{
    make_setting = MakeSetting();
}

void EpubMakerThread::setIsGenKindleFile(bool on) { make_setting.is_gen_kindle_file = on; }
void EpubMakerThread::setConvertSpace2Enspace(bool on) { make_setting.convert_space2_enspace = on; }
void EpubMakerThread::setEnableHyperLink(bool on) { make_setting.enable_hyper_link = on; }
void EpubMakerThread::setMakeFootNoteForEachFile(bool on) { make_setting.make_foot_note_for_each_file = on; }
void EpubMakerThread::setEnableUserCss(bool on) { make_setting.enable_user_css = on; }
void EpubMakerThread::setUserCssPath(const QString& path) { make_setting.user_css_path = path; }
void EpubMakerThread::setUseCustomSizeOfPdfImage(bool on) { make_setting.use_custom_size_of_pdf_image = on; }
void EpubMakerThread::setPdfImageSize(const QSize& size) { make_setting.pdf_image_size = size; }
void EpubMakerThread::setTextFormat(const ReadingTextFormat& format) { text_format = format; }
void EpubMakerThread::setMarkdownFormat(const ReadingMarkdownFormat& format) { markdown_format = format; }
void EpubMakerThread::setEpubCheckerPath(const QString& path) { epub_checker_path = path; }
void EpubMakerThread::setKindleGenPath(const QString& path) { kindle_gen_path = path; }
void EpubMakerThread::setSevenZipPath(const QString& path) { seven_zip_path = path; }

// ---- results ----

int EpubMakerThread::makingErrorCount() const
{
    return making_error_count;
}

QString EpubMakerThread::makingErrorMessage() const
{
    return making_error_message;
}

int EpubMakerThread::pageIndex() const
{
    return page_list.size();
}

// ---- bookkeeping ----

QString EpubMakerThread::getNextContentPageFile()
{
    return QStringLiteral("/xhtml/p-%1.xhtml").arg(page_counter++, 4, 10, QLatin1Char('0'));
}

QString EpubMakerThread::getNextImaegFile(const QString& suffix)
{
    return QStringLiteral("/image/image-%1.%2")
            .arg(image_counter++, 4, 10, QLatin1Char('0')).arg(suffix.toLower());
}

QString EpubMakerThread::getNextAudioFile(const QString& suffix)
{
    return QStringLiteral("/audio/audio-%1.%2")
            .arg(audio_counter++, 4, 10, QLatin1Char('0')).arg(suffix.toLower());
}

QString EpubMakerThread::getNextVideoFile(const QString& suffix)
{
    return QStringLiteral("/video/video-%1.%2")
            .arg(video_counter++, 4, 10, QLatin1Char('0')).arg(suffix.toLower());
}

void EpubMakerThread::appendTocItem(const QString& file, const QString& text, uint level,
                                    const QString& anchor, bool hide)
{
    TocItem item;
    item.file = file.startsWith(QLatin1Char('/')) ? file.mid(1) : file;
    item.text = withoutControls(text);
    item.anchor = anchor;
    item.hide_on_toc_page = hide;
    item.level = level == 0 ? 1 : (level > 6 ? 6 : level);
    toc_list.append(item);
}

void EpubMakerThread::appendPageItem(const QString& file, int page_number, QString label)
{
    TocItem item;
    item.file = file.startsWith(QLatin1Char('/')) ? file.mid(1) : file;
    item.page_number = QString::number(page_number);
    item.text = withoutControls(label);
    item.level = 1;
    page_list.append(item);
}

void EpubMakerThread::saveHeadingTextHash(const QString& path, const QString& text)
{
    if (path.isEmpty() || text.isEmpty() || heading_text_hash.contains(path))
        return;
    heading_text_hash.insert(path, withoutControls(text));
}

QString EpubMakerThread::getTocText()
{
    if (book_info.language == QLatin1String("ja"))
        return tr("Contents");
    return QStringLiteral("Contents");
}

QString EpubMakerThread::tr2(const QString& ja, const QString& other)
{
    return book_info.language == QLatin1String("ja") ? ja : other;
}

Document::TextFlowDirection EpubMakerThread::getTextFlowDirection(Document::TextFlowDirection direction) const
{
    using D = Document::TextFlowDirection;
    if (book_info.text_flow_direction == D::Vertical)
        return D::Vertical;
    if (book_info.text_flow_direction == D::Horizontal)
        return D::Horizontal;
    if (direction == D::Auto)
        return book_info.page_progression_direction == PageProgressionDirection::RightToLeft
                ? D::Vertical : D::Horizontal;
    return direction;
}

QString EpubMakerThread::getAdditionalCssFilePath()
{
    return QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(), QStringLiteral("user.css"));
}

QString EpubMakerThread::getTempFolder()
{
    if (work_dir)
        return work_dir->path();
    return QStringLiteral("%1/%2Temp").arg(QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                                         QCoreApplication::applicationName());
}

int EpubMakerThread::makeTempOutputFolder()
{
    const QString temp = getTempFolder();
    if (temp.isEmpty())
        return 4;
    output_folder = QStringLiteral("%1/output").arg(temp);
    meta_inf_folder = output_folder + QStringLiteral("/META-INF");
    item_folder = output_folder + QStringLiteral("/item");

    // Emptying a folder that is a link would empty whatever it points to.
    if (QFileInfo(temp).isSymLink())
        return 3;
    const QFileInfoList entries = QDir(temp).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        bool removed;
        if (entry.isDir() && !entry.isSymLink())
            removed = QDir(entry.absoluteFilePath()).removeRecursively();
        else
            removed = QFile::remove(entry.absoluteFilePath());
        if (!removed)
            return 3;
    }

    const QString archive = QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(),
                                                       QStringLiteral("template.zip"));
    if (!QFile::exists(archive))
        return 1;
    if (!DocumentReader::extractZip(archive, output_folder)) {
        output_folder.clear();
        meta_inf_folder.clear();
        item_folder.clear();
        return 2;
    }
    return 0;
}

// ---- reports ----

void EpubMakerThread::readerReported(Document::ReportLevel level, const QString& message)
{
    emit makeReportMessageOccurred(level, message);
}

void EpubMakerThread::countReport(Document::ReportLevel level, const QString& message)
{
    if (level == Document::ReportLevel::Error || level == Document::ReportLevel::Fatal) {
        ++making_error_count;
        making_error_message = message;
    }
}

// ---- the run ----

void EpubMakerThread::makeStart(const DocumentListModel* target_list, const QString& output_file)
{
    using Level = Document::ReportLevel;
    making_error_count = 0;
    making_error_message.clear();

    if (!target_list) {
        emit makeReportMessageOccurred(Level::Error, tr("Fatal : The content is empty."));
        emit makeFinished(false);
        return;
    }

    const int n = target_list->count();
    auto progress = [this, n](uint step, const QString& message) {
        emit makeProgressChanged(uint(double(step) * 100.0 / double(n + 11)), message);
    };
    progress(0, tr("Start..."));

    first_flow_direction = Document::TextFlowDirection::None;
    toc_list.clear();
    anchor_file_hash.clear();
    note_list.clear();
    page_list.clear();
    source_file_hash.clear();
    heading_text_hash.clear();
    written_file_hash.clear();
    base2xhtml_hash.clear();
    style_sheet_hash.clear();
    style_class_counter = 1;
    toc_depth_limit = 999;
    page_counter = 1;
    image_counter = 1;
    audio_counter = 1;
    video_counter = 1;
    toc_id_counter = 1;
    footnote_counter = 1;
    cover_image_path.clear();
    inside_hyperlink = false;
    media_fallback_hash.clear();
    remote_media_urls.clear();
    remote_resource_pages.clear();
    mathml_pages.clear();
    content_source_paths.clear();
    for (int i = 0; i < n; i++) {
        const DocumentItem& item = target_list->at(i);
        if (item.content_type != Document::ContentType::Blank && item.content_type != Document::ContentType::Toc)
            content_source_paths.append(item.path);
    }
    Tools::uuidClear();

    progress(0, tr("Making temporary folder..."));
    QTemporaryDir run_dir;
    work_dir = &run_dir;
    // Whichever way the run ends, the working folder goes with run_dir and
    // nothing may point at it afterwards.
    struct RunEnd {
        EpubMakerThread* worker;
        ~RunEnd() { worker->work_dir = nullptr; worker->cover_item = nullptr; }
    } run_end{this};

    const int folder_result = makeTempOutputFolder();
    if (folder_result != 0) {
        QString message;
        switch (folder_result) {
        case 1: message = tr("Missing template archive file(template.zip). Please reinstall Tavu."); break;
        case 2: message = tr("Fail extract template files. Plaese retry."); break;
        case 3: message = tr("Can't remove working folder."); break;
        default: message = tr("Fail. Please reinstall Tavu."); break;
        }
        emit makeReportMessageOccurred(Level::Fatal, message);
        emit makeFinished(false);
        return;
    }

    progress(1, tr("Making mimetype file..."));
    progress(2, tr("Making META-INF/container.xml..."));

    cover_item = target_list->getCoverPageItem();
    QString toc_page_file;
    uint toc_level = 1;
    int toc_row = -1;

    auto report = [this](const QString& message) {
        emit makeReportMessageOccurred(Level::Normal, message);
    };

    for (int i = 0; i < target_list->count(); i++) {
        const DocumentItem& item = target_list->at(i);
        progress(uint(3 + i), tr("Start convert... : %1").arg(item.path));
        current_flow_direction = book_info.text_flow_direction == Document::TextFlowDirection::Vertical
                ? Document::TextFlowDirection::Vertical : Document::TextFlowDirection::Horizontal;

        switch (item.content_type) {
        case Document::ContentType::Blank:
            makeBlankPage(item);
            break;
        case Document::ContentType::Image:
            report(tr("Cover : %1").arg(item.is_cover ? 1 : 0));
            if (!item.is_cover) {
                report(tr("Heading level : %1").arg(item.heading_level));
                if (item.heading_level != 0)
                    report(tr("Heading text : %1").arg(item.heading_text));
                report(tr("Image handling : %1").arg(keyName(item.image_handling)));
                for (const ImageMapItem& area : item.image_map) {
                    const QRect& r = area.rect;
                    report(tr("Image map : (%1, %2, %3, %4) : %5")
                           .arg(r.left()).arg(r.top())
                           .arg(r.right() - r.left() + 1).arg(r.bottom() - r.top() + 1)
                           .arg(area.link_path));
                }
            }
            report(tr("Page spread : %1").arg(keyName(item.page_spread)));
            makeImageOnlyPage(item, QString(), 1);
            break;
        case Document::ContentType::Pdf:
            report(tr("Cover : %1").arg(item.is_cover ? 1 : 0));
            report(tr("First page position : %1").arg(keyName(item.first_page_position)));
            makeImagePageFromPdf(item);
            break;
        default:
            if (item.content_type == Document::ContentType::Toc && toc_row < 0) {
                report(tr("Toc level : %1").arg(item.toc_level));
                toc_page_file = getNextContentPageFile();
                toc_row = i;
                toc_level = uint(qMax(0, item.toc_level));
                appendTocItem(toc_page_file, getTocText(), 1, QString(), true);
                break;
            }
            report(tr("Heading level : %1").arg(item.heading_level));
            if (item.heading_level != 0)
                report(tr("Heading text : %1").arg(item.heading_text));
            report(tr("Image handling : %1").arg(keyName(item.image_handling)));
            if (make_setting.make_foot_note_for_each_file)
                note_list.clear();
            if (!makeTextPage(item))
                emit makeReportMessageOccurred(Level::Error, tr("Fail convert : %1").arg(item.path));
            else if (make_setting.make_foot_note_for_each_file)
                makeFootnotePage();
            break;
        }
        saveHeadingTextHash(item.path, item.heading_text);
    }

    if (making_error_count > 0) {
        emit makeReportMessageOccurred(Level::Error, tr("Detected a problem(s) during the conversion."));
        emit makeFinished(false);
        return;
    }

    if (!make_setting.make_foot_note_for_each_file)
        makeFootnotePage();
    if (toc_row >= 0)
        makeTocPage(target_list->at(toc_row), toc_page_file, toc_level);

    const uint base = uint(n);
    progress(base + 3, tr("Updating bookmark link..."));
    updateBookmarkLink();
    progress(base + 4, tr("Making item/navigation-documents.xhtml..."));
    makeNavigation();
    progress(base + 5, tr("Making item/standard.opf..."));
    makeStandardOpf();
    progress(base + 6, tr("Making style/style-tavu.css..."));
    writeCssFile(QStringLiteral("%1/style/style-tavu.css").arg(item_folder));
    copyAdditionalCssFile(QStringLiteral("%1/style/book-style.css").arg(item_folder));
    cleanFolders(output_folder);

    progress(base + 7, tr("Archiving file..."));
    if (!compressEpub(output_file)) {
        emit makeReportMessageOccurred(Level::Error, tr("Fail file compress. Folder is not writable or exist."));
        emit makeFinished(false);
        return;
    }

    QString check_message;
    progress(base + 8, tr("Checking file format..."));
    if (!checkEpubFormat(output_file, check_message)) {
        emit makeReportMessageOccurred(Level::Error, tr("Problems has been detected... %1").arg(check_message));
        emit makeFinished(false);
        return;
    }

    if (make_setting.is_gen_kindle_file) {
        progress(base + 9, tr("Converting file format to kindle store..."));
        if (!convertMobi(output_file, check_message)) {
            emit makeReportMessageOccurred(Level::Error,
                                           tr("Problems has been detected(mobi file)... %1").arg(check_message));
            emit makeFinished(false);
            return;
        }
    }

    emit makeReportMessageOccurred(Level::Normal, tr("Complete"));
    emit makeFinished(true);
}
