// The run driver: the working folder with the book template, the pass over
// the content list, and the closing stages that make and check the book.
#include "epub/epubmakerthread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <new>

#include "document/documentreader.h"
#include "document/supportfiletype.h"
#include "document/tools.h"
#include "document/workerpool.h"
#include "job/bookinputs.h"
#include "job/documentlistmodel.h"

namespace {

template <typename E>
QString keyName(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

// A row's settings in the report: the English words are the values' own
// names, and they are translated with the line that holds them.
QString handlingName(Document::ImageHandlingType handling)
{
    using H = Document::ImageHandlingType;
    switch (handling) {
    case H::None: return EpubMakerThread::tr("None", "image handling");
    case H::Fix: return EpubMakerThread::tr("Fix", "image handling");
    case H::Scroll: return EpubMakerThread::tr("Scroll", "image handling");
    default: return keyName(handling);
    }
}

QString spreadName(Document::PageSpreadType spread)
{
    using S = Document::PageSpreadType;
    switch (spread) {
    case S::Center: return EpubMakerThread::tr("Center", "page spread");
    case S::Left: return EpubMakerThread::tr("Left", "page spread");
    case S::Right: return EpubMakerThread::tr("Right", "page spread");
    }
    return keyName(spread);
}

QString positionName(Document::FirstPagePosition position)
{
    using P = Document::FirstPagePosition;
    switch (position) {
    case P::Odd: return EpubMakerThread::tr("Odd", "first page position");
    case P::Even: return EpubMakerThread::tr("Even", "first page position");
    default: return keyName(position);
    }
}

// The progress line of a row: a file by its path, a page the list inserts by what it is.
QString startLine(const DocumentItem& item)
{
    switch (item.content_type) {
    case Document::ContentType::Toc:
        return EpubMakerThread::tr("Converting the contents page...");
    case Document::ContentType::Blank:
        return EpubMakerThread::tr("Converting a blank page...");
    default:
        return EpubMakerThread::tr("Start convert... : %1").arg(item.path);
    }
}

QString coverLine(const DocumentItem& item)
{
    return item.is_cover ? EpubMakerThread::tr("Cover : yes") : EpubMakerThread::tr("Cover : no");
}

// A document row that could not be read: the fixed first words scripts look
// for, then why. A file the reader opened and refused has its reasons told
// by the reader, just before.
QString failConvertMessage(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return EpubMakerThread::tr("Cannot convert : %1 : it cannot be read, the file does not exist.").arg(path);
    if (!info.isFile())
        return EpubMakerThread::tr("Cannot convert : %1 : it cannot be read, it is not a regular file.").arg(path);
    const Document::ContentType kind = SupportFileType::contentType(path);
    if (kind != Document::ContentType::Word && kind != Document::ContentType::Text
            && kind != Document::ContentType::Markdown)
        return EpubMakerThread::tr("Cannot convert : %1 : it cannot be read, no reader takes files of this kind.").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return EpubMakerThread::tr("Cannot convert : %1 : it cannot be read, opening it failed (%2).")
                .arg(path, file.errorString());
    return EpubMakerThread::tr("Cannot convert : %1 : it cannot be read, the lines before this one say why.").arg(path);
}

}

QString EpubMakerThread::getTempFolder()
{
    if (run.work_dir)
        return run.work_dir->path();
    return QStringLiteral("%1/%2Temp").arg(QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                                         QCoreApplication::applicationName());
}

int EpubMakerThread::makeTempOutputFolder()
{
    const QString temp = getTempFolder();
    if (temp.isEmpty())
        return 4;
    run.output_folder = QStringLiteral("%1/output").arg(temp);
    run.meta_inf_folder = run.output_folder + QStringLiteral("/META-INF");
    run.item_folder = run.output_folder + QStringLiteral("/item");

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
    if (!DocumentReader::extractZip(archive, run.output_folder)) {
        run.output_folder.clear();
        run.meta_inf_folder.clear();
        run.item_folder.clear();
        return 2;
    }
    return 0;
}

void EpubMakerThread::makeStart(const DocumentListModel* target_list, const QString& output_file)
{
    // Lines told before the run belong to no step of it.
    tellRepeats();
    making_error_count = 0;
    making_error_message.clear();
    book_written = false;
    failed_rows.clear();
    bool made = false;
    try {
        made = makeBook(target_list, output_file);
    } catch (const std::bad_alloc&) {
        // Past the rows (the book's own files, the archive): what the run
        // made is gone with its working folder, and no book is made.
        report(Document::ReportLevel::Error, tr("Not enough memory to make the book: it needs more memory than "
                                                "the program may take; no book is made"));
    }
    // The last step's repeats are told before the run's end.
    tellRepeats();
    emit makeFinished(made);
}

bool EpubMakerThread::makeBook(const DocumentListModel* target_list, const QString& output_file)
{
    using Level = Document::ReportLevel;
    if (!target_list) {
        report(Level::Error, tr("Fatal : The content is empty."));
        return false;
    }

    const int n = target_list->count();
    reportProgress(0, n, tr("Start..."));
    if (!checkBeforeRun(target_list, output_file))
        return false;

    run = RunState();
    // The book takes the path only while it holds what it holds now.
    run.output_place = OutputPlace::look(output_file);
    run.content_source_paths = BookInputs::rowFiles(target_list);
    Tools::uuidClear();

    reportProgress(0, n, tr("Making temporary folder..."));
    QTemporaryDir run_dir;
    run.work_dir = &run_dir;
    // The run's threads start before it takes its memory; they end before
    // the working folder goes, with every file they still write.
    WorkerPool pool;
    pool.prepare();
    const WorkerPool::Scope pool_scope(pool);
    // Whichever way the run ends, the working folder goes with run_dir and
    // nothing may point at it afterwards.
    struct RunEnd {
        EpubMakerThread* worker;
        ~RunEnd()
        {
            worker->run.work_dir = nullptr;
            worker->run.cover_item = nullptr;
            worker->run.archive_entries.reset();
        }
    } run_end{this};
    run.archive_entries = std::make_shared<ArchiveEntries>(pool);

    const int folder_result = makeTempOutputFolder();
    if (folder_result != 0) {
        QString message;
        switch (folder_result) {
        case 1: message = tr("Missing template archive file(template.zip). Please reinstall Tavu."); break;
        case 2: message = tr("Fail extract template files. Please retry."); break;
        case 3: message = tr("Can't remove working folder."); break;
        default: message = tr("Fail. Please reinstall Tavu."); break;
        }
        report(Level::Fatal, message);
        return false;
    }

    reportProgress(1, n, tr("Making mimetype file..."));
    reportProgress(2, n, tr("Making META-INF/container.xml..."));

    // Picture rows are checked to be accepted, many at once. An accepted one
    // goes into the book unchanged, so its entry of the archive starts at
    // once, on the same threads, behind the checks.
    QStringList picture_rows;
    for (int i = 0; i < n; i++) {
        if (target_list->at(i).content_type == Document::ContentType::Image)
            picture_rows << target_list->at(i).path;
    }
    ArchiveEntries* entries = run.archive_entries.get();
    run.checked_pictures = BookResource::pictures(
            picture_rows, entries->threadPool(), [entries](const QString& path, const BookResource& verdict) {
                if (verdict.accepted())
                    entries->startAhead(path, ArchiveEntries::compressedKind(QStringLiteral("picture.") + verdict.suffix));
            });

    run.cover_item = target_list->getCoverPageItem();
    TocReservation toc;
    for (int i = 0; i < target_list->count(); i++) {
        const DocumentItem& item = target_list->at(i);
        reportProgress(uint(3 + i), n, startLine(item));
        const int counted_before = making_error_count;
        try {
            convertRow(item, i, toc);
        } catch (const std::bad_alloc&) {
            // A manuscript whose pages need more memory than the program is
            // given ends the run with its name, not an abort.
            report(Level::Error, tr("Not enough memory to convert %1: it needs more memory than the program "
                                    "may take; no book is made")
                                     .arg(QDir::toNativeSeparators(item.path)));
            failed_rows << i;
            break;
        }
        if (making_error_count > counted_before)
            failed_rows << i;
    }

    if (making_error_count > 0) {
        reportSummary(tr("Problems were found during the conversion."));
        return false;
    }
    return finishBook(target_list, output_file, toc, n);
}

void EpubMakerThread::reportSummary(const QString& message, int counted_before)
{
    // It follows what it sums up, repeats told too.
    tellRepeats();
    // What it sums up is counted already: it goes out uncounted.
    if (making_error_count > counted_before)
        reportUncounted(Document::ReportLevel::Error, message);
    else
        report(Document::ReportLevel::Error, message);
}

void EpubMakerThread::reportProgress(uint step, int row_count, const QString& message)
{
    // A new step: what the last one repeated is told first.
    tellRepeats();
    emit makeProgressChanged(uint(double(step) * 100.0 / double(row_count + 11)),
                             ReportDigest::bounded(message));
}

void EpubMakerThread::convertRow(const DocumentItem& item, int row, TocReservation& toc)
{
    auto tell = [this](const QString& message) { report(Document::ReportLevel::Normal, message); };
    run.current_flow_direction = book_info.text_flow_direction == Document::TextFlowDirection::Vertical
            ? Document::TextFlowDirection::Vertical : Document::TextFlowDirection::Horizontal;

    switch (item.content_type) {
    case Document::ContentType::Blank:
        makeBlankPage(item);
        break;
    case Document::ContentType::Image:
        tell(coverLine(item));
        if (!item.is_cover) {
            tell(tr("Heading level : %1").arg(item.heading_level));
            if (item.heading_level != 0)
                tell(tr("Heading text : %1").arg(ReportDigest::bounded(item.heading_text)));
            tell(tr("Image handling : %1").arg(handlingName(item.image_handling)));
            // Only a pre-paginated page keeps its areas; the report says what the book holds.
            const bool maps_kept = book_info.book_layout == Document::BookLayout::PrePaginated;
            for (const ImageMapItem& area : item.image_map) {
                const QRect& r = area.rect;
                const QString line = maps_kept
                        ? tr("Image map : (%1, %2, %3, %4) : %5")
                        : tr("Image map : (%1, %2, %3, %4) : %5 : left out, as the book is not pre-paginated");
                tell(line.arg(r.left()).arg(r.top())
                         .arg(r.right() - r.left() + 1).arg(r.bottom() - r.top() + 1)
                         .arg(area.link_path));
            }
        }
        tell(tr("Page spread : %1").arg(spreadName(item.page_spread)));
        makeImageOnlyPage(item, QString(), 1);
        break;
    case Document::ContentType::Pdf:
        tell(coverLine(item));
        tell(tr("First page position : %1").arg(positionName(item.first_page_position)));
        makeImagePageFromPdf(item);
        break;
    default:
        if (item.content_type == Document::ContentType::Toc && toc.row < 0) {
            // The contents page takes its place now and is written at the end.
            tell(tr("Contents level : %1").arg(item.toc_level));
            toc.page_file = getNextContentPageFile();
            toc.row = row;
            toc.level = uint(qMax(0, item.toc_level));
            appendTocItem(toc.page_file, getTocText(), 1, QString(), true);
            break;
        }
        tell(tr("Heading level : %1").arg(item.heading_level));
        if (item.heading_level != 0)
            tell(tr("Heading text : %1").arg(ReportDigest::bounded(item.heading_text)));
        tell(tr("Image handling : %1").arg(handlingName(item.image_handling)));
        if (make_setting.make_foot_note_for_each_file)
            run.note_list.clear();
        const int counted_before = making_error_count;
        if (!makeTextPage(item))
            reportSummary(failConvertMessage(item.path), counted_before);
        else if (make_setting.make_foot_note_for_each_file)
            makeFootnotePage();
        break;
    }
    saveHeadingTextHash(item.path, item.heading_text);
}

bool EpubMakerThread::finishBook(const DocumentListModel* target_list, const QString& output_file,
                                 const TocReservation& toc, int row_count)
{
    using Level = Document::ReportLevel;
    if (!make_setting.make_foot_note_for_each_file)
        makeFootnotePage();
    if (toc.row >= 0)
        makeTocPage(target_list->at(toc.row), toc.page_file, toc.level);

    const uint base = uint(row_count);
    reportProgress(base + 3, row_count, tr("Updating bookmark link..."));
    updateBookmarkLink();
    reportProgress(base + 4, row_count, tr("Making item/navigation-documents.xhtml..."));
    makeNavigation();
    reportProgress(base + 5, row_count, tr("Making item/standard.opf..."));
    makeStandardOpf();
    reportProgress(base + 6, row_count, tr("Making style/style-tavu.css..."));
    writeCssFile(QStringLiteral("%1/style/style-tavu.css").arg(run.item_folder));
    copyAdditionalCssFile(QStringLiteral("%1/style/book-style.css").arg(run.item_folder));
    cleanFolders(run.output_folder);
    if (!checkBookReferences())
        return false;

    // A stage above that failed (a style sheet that cannot be read) stops
    // the run as a failed row does: no book replaces what the path holds.
    if (making_error_count > 0) {
        reportSummary(tr("Problems were found during the conversion."));
        return false;
    }

    reportProgress(base + 7, row_count, tr("Archiving file..."));
    // Reported on its own: the folder is fine, the path is not.
    if (outputIsRunInput(output_file))
        return false;
    QString failure;
    const QString part_path = packPartFile(output_file, failure);
    if (part_path.isEmpty()) {
        // The system's reason says what the words cannot: a full disk, say.
        report(Level::Error, failure.isEmpty()
                       ? tr("The book could not be written: its folder cannot be written to or does not exist.")
                       : tr("The book could not be written : %1").arg(failure));
        return false;
    }

    // Checked before it takes the output path: a book that fails never
    // replaces the one there.
    QString check_message;
    reportProgress(base + 8, row_count, tr("Checking file format..."));
    bool checked = false;
    try {
        checked = checkEpubFormat(part_path, check_message, output_file);
    } catch (...) {
        removePartFile(part_path);  // running short of memory: nothing is left
        throw;
    }
    if (!checked) {
        removePartFile(part_path);
        reportSummary(tr("Problems have been detected... %1").arg(check_message));
        reportSummary(tr("The book did not pass the check and was not written : %1")
                              .arg(QDir::toNativeSeparators(output_file)));
        return false;
    }
    if (!replaceOutputFile(part_path, output_file, run.output_place))
        return false;
    book_written = true;

    if (make_setting.is_gen_kindle_file) {
        reportProgress(base + 9, row_count, tr("Converting file format to kindle store..."));
        if (!convertMobi(output_file, check_message)) {
            reportSummary(tr("Problems have been detected(mobi file)... %1").arg(check_message));
            return false;
        }
    }
    // An error reported by a stage that still passed (a Kindle line of an
    // error code) fails the run too: the run ends as its errors say.
    if (making_error_count > 0)
        return false;

    report(Level::Normal, tr("Complete"));
    return true;
}
