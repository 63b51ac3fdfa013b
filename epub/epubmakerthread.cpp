// The worker's construction, the settings the job hands it, the results it
// gives back, and the bookkeeping every stage shares: page, picture and media
// names, the contents and page lists, and the texts that follow the book
// language.
#include "epub/epubmakerthread.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUuid>

#include "document/stylesheetfile.h"
#include "document/textcleaner.h"
#include "document/tools.h"

EpubMakerThread::EpubMakerThread(QObject* parent)
    : QObject(parent)
    , mathml_maker(nullptr)
{
    // Book info and settings start from their defaults, so the language stays empty until
    // setLanguage is called; until then tr2 and bookText give the English text, because an empty
    // language is not "ja".
    clearBookInfo();
    clearMakeSetting();
}

EpubMakerThread::~EpubMakerThread() = default;

// ---- book information ----

void EpubMakerThread::clearBookInfo()
{
    book_info = BookInfo();
}

void EpubMakerThread::setTitle(const QString& title, const QString& kana)
{
    // An empty title leaves the earlier title and its kana as they were; a title that is given
    // replaces the kana too, even with an empty one.
    if (title.isEmpty())
        return;
    book_info.title = TextCleaner::label(title);
    book_info.title_kana = TextCleaner::label(kana);
}

void EpubMakerThread::addCreator(const QString& name, const QString& kana)
{
    // Names and kana are appended in pairs, so index i of creators_kana always belongs to index i
    // of creators; a creator without a name adds neither, and its kana is dropped.
    if (name.isEmpty())
        return;
    book_info.creators.append(TextCleaner::label(name));
    book_info.creators_kana.append(TextCleaner::label(kana));
}

void EpubMakerThread::setPublisher(const QString& name, const QString& kana)
{
    if (name.isEmpty())
        return;
    book_info.publisher = TextCleaner::label(name);
    book_info.publisher_kana = TextCleaner::label(kana);
}

void EpubMakerThread::setLanguage(const QString& language)
{
    // An empty language becomes "ja", which switches tr2 and bookText to their Japanese texts.
    book_info.language = language.isEmpty() ? QStringLiteral("ja") : TextCleaner::label(language);
}

QString EpubMakerThread::language() const
{
    return book_info.language;
}

void EpubMakerThread::setIdentifier(const QString& identifier)
{
    // An empty identifier gets a fresh random UUID without braces, so each such call gives the
    // book a different identifier.
    book_info.identifier = identifier.isEmpty()
            ? QUuid::createUuid().toString(QUuid::WithoutBraces)
            : TextCleaner::label(identifier);
}

QString EpubMakerThread::identifier() const
{
    return book_info.identifier;
}

void EpubMakerThread::setModified(const QString& modified)
{
    // An empty value takes the current UTC time, in the form yyyy-MM-ddTHH:mm:ssZ, to the second.
    book_info.modified = modified.isEmpty()
            ? QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))
            : TextCleaner::label(modified);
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

bool EpubMakerThread::bookWritten() const
{
    return book_written;
}

QList<int> EpubMakerThread::failedRows() const
{
    return failed_rows;
}

int EpubMakerThread::pageIndex() const
{
    // This counts the entries of the page list, not the page files named so far, which
    // page_counter tracks.
    return run.page_list.size();
}

// ---- bookkeeping ----

QString EpubMakerThread::getNextContentPageFile()
{
    // The counter starts at 1 in a fresh RunState and is zero-padded to at least four digits: the
    // first call gives "/xhtml/p-0001.xhtml", and the counter is then 2. From 10000 on the name
    // simply grows to five digits.
    return QStringLiteral("/xhtml/p-%1.xhtml").arg(run.page_counter++, 4, 10, QLatin1Char('0'));
}

QString EpubMakerThread::getNextImaegFile(const QString& suffix)
{
    // Each call uses up a number whether or not the file is written. The suffix is lowercased:
    // "PNG" with the counter at 3 gives "/image/image-0003.png".
    return QStringLiteral("/image/image-%1.%2")
            .arg(run.image_counter++, 4, 10, QLatin1Char('0')).arg(suffix.toLower());
}

QString EpubMakerThread::getNextAudioFile(const QString& suffix)
{
    return QStringLiteral("/audio/audio-%1.%2")
            .arg(run.audio_counter++, 4, 10, QLatin1Char('0')).arg(suffix.toLower());
}

QString EpubMakerThread::getNextVideoFile(const QString& suffix)
{
    return QStringLiteral("/video/video-%1.%2")
            .arg(run.video_counter++, 4, 10, QLatin1Char('0')).arg(suffix.toLower());
}

void EpubMakerThread::appendTocItem(const QString& file, const QString& text, uint level,
                                    const QString& anchor, bool hide)
{
    TocItem item;
    // A leading "/" is dropped to keep TocItem.file relative to the item folder, as the navigation
    // expects.
    item.file = file.startsWith(QLatin1Char('/')) ? file.mid(1) : file;
    item.text = TextCleaner::label(text);
    item.anchor = anchor;
    item.hide_on_toc_page = hide;
    // The level is clamped to 1..6: 0 becomes 1, and 9 becomes 6.
    item.level = level == 0 ? 1 : (level > 6 ? 6 : level);
    run.toc_list.append(item);
}

void EpubMakerThread::appendPageItem(const QString& file, int page_number, QString label)
{
    TocItem item;
    item.file = file.startsWith(QLatin1Char('/')) ? file.mid(1) : file;
    // The page number is kept as text, the form in which the page list writes it.
    item.page_number = QString::number(page_number);
    item.text = TextCleaner::label(label);
    item.level = 1;
    run.page_list.append(item);
}

void EpubMakerThread::saveHeadingTextHash(const QString& path, const QString& text)
{
    // The first heading text recorded for a path wins; later ones are ignored, as are an empty
    // path or an empty text.
    if (path.isEmpty() || text.isEmpty() || run.heading_text_hash.contains(path))
        return;
    run.heading_text_hash.insert(path, TextCleaner::label(text));
}

void EpubMakerThread::saveSourcePage(const QString& path, const QString& page_file)
{
    // Only the first page a source went to is kept, so later pages of the same source never
    // redirect image-map areas.
    if (!path.isEmpty() && !run.source_file_hash.contains(path))
        run.source_file_hash.insert(path, page_file);
}

QString EpubMakerThread::getTocText()
{
    return bookText(QT_TRANSLATE_NOOP("BookText", "Contents"));
}

QString EpubMakerThread::bookText(const char* english) const
{
    // Book texts have a context of their own, so that the start-up's
    // translators (installed whatever the system language) change them only
    // here, and only for a Japanese book, never the program's own messages.
    return tr2(QCoreApplication::translate("BookText", english), QString::fromLatin1(english));
}

QString EpubMakerThread::tr2(const QString& ja, const QString& other) const
{
    // The comparison is exact: a language of "ja-JP" or "JA" gives the other text.
    return book_info.language == QLatin1String("ja") ? ja : other;
}

Document::TextFlowDirection EpubMakerThread::getTextFlowDirection(Document::TextFlowDirection direction) const
{
    using D = Document::TextFlowDirection;
    // A book-wide Vertical or Horizontal overrides whatever the item asks for. Under any other
    // book setting, an item's Auto follows the page progression: right to left gives Vertical,
    // left to right gives Horizontal. Any other item value is passed through unchanged.
    if (book_info.text_flow_direction == D::Vertical)
        return D::Vertical;
    if (book_info.text_flow_direction == D::Horizontal)
        return D::Horizontal;
    if (direction == D::Auto)
        return book_info.page_progression_direction == PageProgressionDirection::RightToLeft
                ? D::Vertical : D::Horizontal;
    return direction;
}

// ---- reports ----

bool EpubMakerThread::checkBeforeRun(const DocumentListModel* target_list, const QString& output_file)
{
    using Level = Document::ReportLevel;
    // Checking goes on after a failure, so every problem is reported in one run; fine only records
    // whether any was found.
    bool fine = true;
    // A missing file is reported where it is read; a link to a regular file is one.
    const auto irregular = [this](const QString& path) {
        const QFileInfo info(path);
        if (!info.exists() || info.isFile())
            return false;
        report(Level::Error, tr("Not a regular file; it is not read : %1").arg(path));
        return true;
    };
    // Blank and Toc rows name no file. Each failing row goes into failed_rows, in list order.
    for (int i = 0; i < target_list->count(); i++) {
        const DocumentItem& item = target_list->at(i);
        if (item.content_type == Document::ContentType::Blank || item.content_type == Document::ContentType::Toc)
            continue;
        if (irregular(item.path)) {
            failed_rows << i;
            fine = false;
        }
    }
    // The checks on the sheet are exclusive, in this order: not a regular file, then missing while
    // switched on, then too large. A missing sheet that is switched off passes, because QFileInfo
    // gives size 0 for a file that is not there.
    const QString sheet = additionalCssSourcePath();
    if (irregular(sheet)) {
        fine = false;
    } else if (make_setting.enable_user_css && !QFileInfo::exists(sheet)) {
        // The project's sheet, switched on, must be there, a link to one
        // too; a program copied without its own sheet has nothing to add.
        report(Level::Error, additionalCssNotOpened(sheet));
        fine = false;
    } else if (QFileInfo(sheet).size() > StyleSheetFile::kLargest) {
        report(Level::Error, additionalCssTooLarge(sheet));
        fine = false;
    }

    // Without an output path there is nothing more to check.
    if (output_file.isEmpty())
        return fine;
    const QFileInfo output(Tools::pathUrl2Local(output_file));
    // An output path that holds a folder or a device ends the check at once, before the folder is
    // probed.
    if (output.exists() && !output.isFile()) {
        report(Level::Error, tr("The output is not a regular file : %1").arg(output_file));
        return false;
    }
    // Permissions say little (root writes anywhere but on a read-only file
    // system); a file made and removed again says it all.
    QTemporaryFile probe(QStringLiteral("%1/.tavu-XXXXXX").arg(output.absolutePath()));
    if (!probe.open()) {
        report(Level::Error, tr("The output folder cannot be written : %1").arg(output.absolutePath()));
        fine = false;
    }
    return fine;
}

void EpubMakerThread::report(Document::ReportLevel level, const QString& message, const QString& kind)
{
    // Every error counts, shown or only counted by the digest.
    if (level == Document::ReportLevel::Error || level == Document::ReportLevel::Fatal) {
        ++making_error_count;
        making_error_message = ReportDigest::bounded(message);
    }
    reportUncounted(level, message, kind);
}

void EpubMakerThread::reportUncounted(Document::ReportLevel level, const QString& message, const QString& kind)
{
    // Only lines the digest admits are emitted now; the rest come out later as repeat lines
    // through tellRepeats.
    if (report_digest.admit(level, message, kind))
        emit makeReportMessageOccurred(level, ReportDigest::bounded(message));
}

void EpubMakerThread::tellRepeats()
{
    // What they tell of is counted already.
    for (const ReportDigest::Repeat& repeat : report_digest.take())
        emit makeReportMessageOccurred(repeat.level, ReportDigest::line(repeat));
}
