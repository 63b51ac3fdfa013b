#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QtDebug>

#include "document/document.h"
#include "document/supportfiletype.h"
#include "document/tools.h"
#include "epub/checkerrun.h"
#include "epub/epubmakerthread.h"
#include "job/bookswitch.h"
#include "job/booktext.h"
#include "job/documentitem.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "job/textlimit.h"
#include "word/sevenzipextractor.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void print(const QString& message)
{
    qInfo().noquote() << message;
}

QString trc(const char* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

// A help text of several lines: each line is translated on its own.
QString trLines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out << trc(line);
    return out.join(QLatin1Char('\n'));
}

// An option with a default: the help shows it, as a reader of the help
// cannot guess it.
QCommandLineOption withDefault(QCommandLineOption option, const QString& value)
{
    if (!value.isEmpty()) {
        option.setDefaultValue(value);
        option.setDescription(option.description() + QLatin1Char(' ') + trc("[default: %1]").arg(value));
    }
    return option;
}

// A book text's option: its name and default are those of its entry.
QCommandLineOption textOption(QString BookConvertInfo::*member, const QString& help, const char* value_name)
{
    const BookText* entry = BookText::find(member);
    Q_ASSERT(entry && entry->cli_option);
    return withDefault(QCommandLineOption(QLatin1String(entry->cli_option), help, QLatin1String(value_name)),
                       entry->fallbackText());
}

// A switch's option: its name is that of its entry.
QCommandLineOption switchOption(bool BookConvertInfo::*member, const QString& help)
{
    const BookSwitch* entry = BookSwitch::find(member);
    Q_ASSERT(entry && entry->cli_option);
    return QCommandLineOption(QLatin1String(entry->cli_option), help);
}

// The PDF page size presets, listed from their table. Left out, no preset
// applies: the help says what happens instead.
QCommandLineOption pdfImageSizeOption()
{
    QStringList indexes;
    QStringList lines = {trc("Set the image size when converting from PDF")};
    for (int index = 0; index < BookConvertInfo::pdfImageSizeCount(); index++) {
        const QSize size = BookConvertInfo::pdfImageIndex2Size(index);
        indexes << QString::number(index);
        lines << QStringLiteral("%1 : %2x%3").arg(index).arg(size.width()).arg(size.height());
    }
    lines << trc("Left out: the pages take the cover's size, or without a cover keep their own proportions.");
    return QCommandLineOption(QStringLiteral("pdf-image-size"), lines.join(QLatin1Char('\n')),
                              indexes.join(QLatin1Char('|')));
}

// A value an option takes as a word or a text, as typed: a leading U+FEFF
// is a byte-order mark it was copied with, no part of it. A path keeps it,
// as a file may be named so.
QString withoutMark(const QString& value)
{
    return value.startsWith(QChar(0xFEFF)) ? value.mid(1) : value;
}

}

bool append_item(EpubMaker& maker, const QString& path, Document::ImageHandlingType handling, bool is_cover)
{
    DocumentListModel* model = maker.model();
    DocumentItem item;
    item.path = path;
    const QString word = withoutMark(path);
    if (word == QLatin1String("TOC")) {
        item.path = word;
        item.content_type = Document::ContentType::Toc;
        item.exist_file = true;
    } else if (word == QLatin1String("BLANK")) {
        item.path = word;
        item.content_type = Document::ContentType::Blank;
        item.exist_file = true;
    } else {
        item.exist_file = QFile::exists(path);
        item.content_type = SupportFileType::contentType(path);
    }
    item.is_cover = is_cover;
    item.image_handling = item.content_type == Document::ContentType::Image
            ? Document::ImageHandlingType::None : handling;
    // The cover opens the book, also before the rows of a loaded project:
    // its page comes first in the spine, and the contents must follow the
    // spine. Put before them, every row is laid out again.
    if (is_cover && model->count() > 0)
        model->insert(0, item);
    else
        model->appendLaidOut(item);  // a second contents page is refused without a word
    return true;
}

namespace {

// Every option and the content arguments, as the help lists them.
void defineOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral("Tavu"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        textOption(&BookConvertInfo::title, trc("Book title."), "title"),
        textOption(&BookConvertInfo::titleKana, trc("Book title(kana)."), "title(kana)"),
        textOption(&BookConvertInfo::creator1, trc("Creator name(1st)."), "author1"),
        textOption(&BookConvertInfo::creator1Kana, trc("Creator name(1st)(kana)."), "author1(kana)"),
        textOption(&BookConvertInfo::creator2, trc("Creator name(2nd)."), "author2"),
        textOption(&BookConvertInfo::creator2Kana, trc("Creator name(2nd)(kana)."), "author2(kana)"),
        textOption(&BookConvertInfo::publisher, trc("Publisher."), "publisher"),
        textOption(&BookConvertInfo::publisherKana, trc("Publisher(kana)."), "publisher(kana)"),
        textOption(&BookConvertInfo::language, trc("Select a language."), "ja|en"),
        textOption(&BookConvertInfo::identifier, trc("Code(ISBN etc.)."), "code"),
        textOption(&BookConvertInfo::pageProgressionDirection, trc("Page progression direction."), "right|left"),
        textOption(&BookConvertInfo::textFlowDirection, trc("Character layout direction."),
                   "auto|vertical|horizontal"),
        textOption(&BookConvertInfo::bookLayout, trc("Book layout."), "reflowable|prepaginated"),
        textOption(&BookConvertInfo::primaryWritingMode,
                   trLines({"Primary writing mode(Prepaginated and Kindle only).", "horizontal-rl:for japanese manga",
                            "horizontal-lr:for comic", "vertical-rl:for japanese 4koma manga"}),
                   "horizontal-rl|horizontal-lr|vertical-rl|vertical-lr"),
        switchOption(&BookConvertInfo::allowSpread, trc("Deny Spread.")),
        textOption(&BookConvertInfo::outputFile, trc("Output epub file path."), "path"),
        switchOption(&BookConvertInfo::isGenKindleFile, trc("Generate mobi file.")),
        switchOption(&BookConvertInfo::convertSpace2Enspace, trc("Convert space to enspace.")),
        switchOption(&BookConvertInfo::enableHyperLink, trc("Enable hyperlink.")),
        switchOption(&BookConvertInfo::makeFootnoteForEachFile, trc("Make footnotes for each file.")),
        pdfImageSizeOption(),
        {QStringLiteral("epubcheck"), trc("Set an epubcheck path."), QStringLiteral("path")},
        {QStringLiteral("kindlegen"), trc("Set a KindleGen path."), QStringLiteral("path")},
        {QStringLiteral("7zip"), trc("Set a 7zip path."), QStringLiteral("path")},
        {QStringLiteral("tavu-file"), trc("Set a Tavu file(*.tavu) path."), QStringLiteral("path")},
        {QStringLiteral("cover"), trc("Set an image file for the cover."), QStringLiteral("path")},
        withDefault({QStringLiteral("image-handling"),
                     trLines({"Set the image handling.", "none: leave pictures as they are", "fix: Full screen",
                              "scroll: Tall illustration that scrolls (BookWalker only)"}),
                     QStringLiteral("none|fix|scroll")},
                    QStringLiteral("none")),
    });
    QStringList patterns;
    for (const QString& suffix : SupportFileType::contentSuffixes())
        patterns << QStringLiteral("*.") + suffix;
    parser.addPositionalArgument(
            QStringLiteral("file1"),
            QStringList{trc("Set contents files."), QStringLiteral("(%1)").arg(patterns.join(QStringLiteral(", "))),
                        trc("Special"), trc("TOC:Insert a table of contents."), trc("BLANK:Insert a blank page.")}
                    .join(QLatin1Char('\n')));
    parser.addPositionalArgument(QStringLiteral("file2"), trc("any content files."),
                                 QStringLiteral("[file2...]"));
}

// The options of a parsed command line by name.
struct Options {
    const QCommandLineParser& parser;
    QString value(const char* name) const { return parser.value(QLatin1String(name)); }
    // A value taken as a word or a text, not a path.
    QString word(const char* name) const { return withoutMark(value(name)); }
    bool given(const char* name) const { return parser.isSet(QLatin1String(name)); }
};

void loadProject(const Options& options, EpubMaker& maker)
{
    const QString project = options.value("tavu-file");
    // Only a regular file is opened: reading a FIFO would wait for ever.
    const QFileInfo project_info(project);
    if (!project.isEmpty() && ((project_info.exists() && !project_info.isFile()) || !maker.load(project))) {
        print(trc("Invalid tavu file : %1").arg(project));
        if (!maker.loadError().isEmpty())
            print(maker.loadError());
    }
}

// The texts go the road of a project's texts, and are bound alike: one line
// for each that is too long.
QStringList textsTooLong(const Options& options)
{
    QStringList too_long;
    for (const BookText& entry : BookText::all()) {
        if (entry.cli_option && !TextLimit::fits(options.value(entry.cli_option), entry.maxBytes()))
            too_long << TextLimit::tooLong(QStringLiteral("--") + QLatin1String(entry.cli_option), entry.maxBytes());
    }
    if (!TextLimit::fits(options.value("cover"), TextLimit::maxPathBytes))
        too_long << TextLimit::tooLong(QStringLiteral("--cover"), TextLimit::maxPathBytes);
    const QStringList files = options.parser.positionalArguments();
    for (int i = 0; i < files.size(); i++) {
        if (!TextLimit::fits(files.at(i), TextLimit::maxPathBytes))
            too_long << TextLimit::tooLong(QStringLiteral("file%1").arg(i + 1), TextLimit::maxPathBytes);
    }
    return too_long;
}

// The book's texts, switches, PDF page size and tool paths.
void applyBookOptions(const Options& options, EpubMaker& maker, QStringList& refused)
{
    // Only what the user typed may override a loaded project; the defaults
    // the help shows never do, and neither does an empty value.
    for (const BookText& entry : BookText::all()) {
        if (!entry.cli_option || !options.given(entry.cli_option))
            continue;
        const QString value = entry.form == BookText::Form::OutputPath ? options.value(entry.cli_option)
                                                                        : options.word(entry.cli_option);
        if (!value.isEmpty())
            (maker.*entry.set)(value);
    }
    // A switch not given leaves what a loaded project said.
    for (const BookSwitch& entry : BookSwitch::all()) {
        if (entry.cli_option && options.given(entry.cli_option))
            maker.setSwitch(entry, entry.cli_value);
    }

    const QString size = options.word("pdf-image-size");
    if (options.given("pdf-image-size") && !size.isEmpty()) {
        bool ok = false;
        const int index = size.toInt(&ok);
        if (ok && index >= 0 && index < BookConvertInfo::pdfImageSizeCount()) {
            maker.setUseCustomSizeOfPdfImage(true);
            maker.setPdfImageSizeIndex(index);
        } else {
            refused << trc("PDF image size : '%1' is not a valid value.").arg(size) + QLatin1Char(' ')
                            + trc("Set a value from 0 to %1.").arg(BookConvertInfo::pdfImageSizeCount() - 1);
        }
    }

    if (!options.value("epubcheck").isEmpty())
        maker.setEpubCheckerPath(options.value("epubcheck"));
    if (!options.value("kindlegen").isEmpty())
        maker.setKindleGenPath(options.value("kindlegen"));
    if (!options.value("7zip").isEmpty())
        maker.setSevenZipPath(options.value("7zip"));
}

// The cover's row, put first; refused when a loaded project has a cover row.
void appendCover(const Options& options, EpubMaker& maker, QStringList& refused)
{
    const QString cover = options.value("cover");
    if (cover.isEmpty())
        return;
    // A project's cover row is told by its number in the project, which
    // the cover's row, put first, would shift.
    const DocumentListModel* model = maker.model();
    for (int row = 0; row < model->count(); row++) {
        if (model->at(row).is_cover) {
            refused << trc("Cover : --cover and row %1 of the project are both covers.").arg(row + 1) + QLatin1Char(' ')
                            + trc("A book has one cover; leave out --cover or unset the cover of that row.");
            return;
        }
    }
    append_item(maker, cover, Document::ImageHandlingType::None, true);
}

// The content arguments' rows, and the image handling of every row.
void appendRows(const Options& options, EpubMaker& maker, QStringList& refused)
{
    const QString handling_name = options.word("image-handling");
    Document::ImageHandlingType handling = Document::ImageHandlingType::None;
    bool handling_known = true;
    if (handling_name == QLatin1String("fix"))
        handling = Document::ImageHandlingType::Fix;
    else if (handling_name == QLatin1String("scroll"))
        handling = Document::ImageHandlingType::Scroll;
    else if (!handling_name.isEmpty() && handling_name != QLatin1String("none"))
        handling_known = false;
    // Told once, as typed, not once for every row it would reach.
    if (!handling_known)
        refused << trc("Image handling : '%1' is not a valid value.").arg(handling_name) + QLatin1Char(' ')
                        + trc("Set a value of 'none' or 'fix' or 'scroll'.");

    for (const QString& argument : options.parser.positionalArguments())
        append_item(maker, argument, handling, false);

    DocumentListModel* model = maker.model();
    // The desktop program finds 7-Zip itself; without it the objects that
    // Word documents embed would be left out.
    if (maker.sevenZipPath().isEmpty()) {
        for (int row = 0; row < model->count(); row++) {
            if (model->at(row).content_type == Document::ContentType::Word) {
                maker.setSevenZipPath(SevenZipExtractor::SearchTool());
                break;
            }
        }
    }
    if (options.given("image-handling") && handling_known) {
        for (int row = 0; row < model->count(); row++) {
            if (model->at(row).content_type != Document::ContentType::Image)
                model->update(row, DocumentListModel::ImageHandlingRole, QVariant::fromValue(int(handling)));
        }
    }
}

}

// False when an option cannot be taken; what is wrong has been printed.
// Values the options do not take are added to `refused`, one line each:
// they keep the book from being made, and are told with the job's errors.
bool setup_options(const QStringList& arguments, EpubMaker& maker, QStringList& refused)
{
    // The book is validated once all options and rows are in, not per row.
    const EpubMaker::ValidationBatch batch(maker);
    QCommandLineParser parser;
    defineOptions(parser);
    parser.process(arguments);
    const Options options{parser};

    loadProject(options, maker);
    const QStringList too_long = textsTooLong(options);
    if (!too_long.isEmpty()) {
        print(too_long.join(QLatin1Char('\n')));
        return false;
    }
    applyBookOptions(options, maker, refused);
    appendCover(options, maker, refused);
    appendRows(options, maker, refused);
    maker.model()->setPageProgressionDirection(maker.pageProgressionDirection());
    maker.model()->setAllowSpread(maker.allowSpread());
    return true;
}

int main_cli(const QStringList& arguments)
{
    EpubMaker maker(false);
    DocumentListModel model;
    maker.setModel(&model);

    QStringList refused;
    if (!setup_options(arguments, maker, refused))
        return 1;

    print(QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));

    maker.checkBookInfo();
    if (maker.canMaking() && refused.isEmpty()) {
        // What the book will leave out or lack is said before it is made.
        const QStringList warnings = maker.warningMessage().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& warning : warnings)
            print(warning);
        print(QCoreApplication::translate("QCoreApplication", "Making ..."));
        return maker.make() ? 0 : 1;
    }
    QString errors = maker.errorMessage();
    for (const QString& line : qAsConst(refused))
        errors += line + QLatin1Char('\n');
    print(errors);
    return 1;
}

// Qt's notice that it chose a runtime folder itself says nothing to a user of
// this program; everything else goes to Qt's own handler.
QtMessageHandler qt_handler = nullptr;

void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qt_handler(type, context, message);
}

// Every temporary file and folder of the run (the unpacked manuscripts, the
// book's tree, page pictures) lies in one folder of this process, which goes
// on every way out that can be caught: a normal end, exit(), and every
// signal whose default would end the process. Kept as bytes, for the signal
// handler can use nothing else.
namespace {

char scratch_path[4096] = {0};

void removeScratch()
{
    if (scratch_path[0])
        QDir(QFile::decodeName(scratch_path)).removeRecursively();
}

// Empties the folder open as folder_fd with system calls alone: a signal
// handler may neither allocate nor fork (the allocator's fork handlers wait
// for a lock the interrupted thread may hold). Other threads may still add
// files while it runs, so it goes over the folder again until a pass finds
// nothing.
void emptyFolderOnSignal(int folder_fd, int depth)
{
    if (depth > 64)
        return;
    for (int pass = 0; pass < 16; ++pass) {
        bool found = false;
        alignas(dirent64) char buffer[4096];
        ::lseek(folder_fd, 0, SEEK_SET);
        for (;;) {
            const ssize_t count = ::getdents64(folder_fd, buffer, sizeof(buffer));
            if (count <= 0)
                break;
            for (ssize_t offset = 0; offset < count;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
                offset += entry->d_reclen;
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                    continue;
                found = true;
                if (entry->d_type != DT_DIR && ::unlinkat(folder_fd, name, 0) == 0)
                    continue;
                const int sub = ::openat(folder_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub >= 0) {
                    emptyFolderOnSignal(sub, depth + 1);
                    ::close(sub);
                }
                ::unlinkat(folder_fd, name, AT_REMOVEDIR);
            }
        }
        if (!found)
            return;
    }
}

// Only async-signal-safe calls: the checker and all it started end, the
// book's part file beside the output goes (an earlier book there stays as
// it was), then the scratch folder, then the signal does what it would have
// done.
void cleanUpOnSignal(int signal_number, siginfo_t* info, void*)
{
    const int saved_errno = errno;
    // A write to a pipe whose reader has gone (`tavu-cli ... | head`) ends
    // nothing: the write fails, and the run goes on to its end. Only a
    // SIGPIPE that another process sends ends the run.
    if (signal_number == SIGPIPE && info && (info->si_code == SI_KERNEL || info->si_pid == ::getpid())) {
        errno = saved_errno;
        return;
    }
    CheckerRun::stopOnSignal();
    EpubMakerThread::removePartFileOnSignal();
    if (scratch_path[0]) {
        const int folder_fd = ::open(scratch_path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder_fd >= 0) {
            emptyFolderOnSignal(folder_fd, 0);
            ::close(folder_fd);
        }
        ::rmdir(scratch_path);
    }
    errno = saved_errno;
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

bool sanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

void makeScratch()
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tavu-cli-XXXXXX"));
    const QByteArray path = QFile::encodeName(scratch.path());
    if (scratch.isValid() && path.size() < int(sizeof(scratch_path))) {
        scratch.setAutoRemove(false);
        std::memcpy(scratch_path, path.constData(), size_t(path.size()) + 1);
        // Qt, 7-Zip and Java all take their temporary place from here.
        qputenv("TMPDIR", path);
        std::atexit(removeScratch);
    }

    // Every signal whose default ends the process; the ones a crash sends
    // only where no sanitizer reports crashes from handlers of its own.
    QList<int> signals_caught = {SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                                 SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS, SIGSTKFLT};
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        signals_caught << signal_number;
    if (!sanitizedBuild())
        signals_caught << SIGSEGV << SIGBUS << SIGFPE << SIGILL << SIGTRAP;

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = cleanUpOnSignal;
    // A handler that returns (a write to a closed pipe) must not break the
    // call it interrupted; while one cleans up, no other comes in between.
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal_number : qAsConst(signals_caught))
        sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : qAsConst(signals_caught)) {
        // Only a signal left to its default is taken over. One ignored from
        // the start stays so: nohup ignores the hang-up of a closing
        // terminal, a shell the interrupt of a background job; one that
        // another has a handler for (a profiler) stays theirs.
        struct sigaction inherited;
        if (sigaction(signal_number, nullptr, &inherited) != 0 || (inherited.sa_flags & SA_SIGINFO)
                || inherited.sa_handler != SIG_DFL)
            continue;
        sigaction(signal_number, &action, nullptr);
    }
}

// Bytes as a user can find them: UTF-8 as it reads, every other byte as \xFF.
QString shownBytes(const QByteArray& bytes)
{
    QString shown;
    int i = 0;
    while (i < bytes.size()) {
        const uchar lead = uchar(bytes.at(i));
        int length = lead < 0x80                    ? 1
                     : lead >= 0xC2 && lead <= 0xDF ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
        if (i + length > bytes.size())
            length = 0;
        for (int k = 1; k < length; ++k) {
            const uchar next = uchar(bytes.at(i + k));
            // The second byte also rules out overlong forms, surrogates and code points past U+10FFFF.
            const uchar low = k > 1 ? 0x80 : lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            const uchar high = k > 1 ? 0xBF : lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
            if (next < low || next > high)
                length = 0;
        }
        if (length == 0) {
            shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
            ++i;
        } else {
            shown += QString::fromUtf8(bytes.constData() + i, length);
            i += length;
        }
    }
    return shown;
}

// An argument as the system's encoding reads it, every character kept: Qt's
// own reading drops a leading U+FEFF as a byte-order mark, so a file whose
// name begins with one would be looked for under another name.
QString argumentText(const QByteArray& bytes)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForLocale()->toUnicode(bytes.constData(), bytes.size(), &state);
}

QStringList argumentTexts(int argc, char** argv)
{
    QStringList texts;
    for (int i = 0; i < argc; ++i)
        texts << argumentText(QByteArray(argv[i]));
    return texts;
}

// An argument whose bytes are not valid in the system's encoding would be
// read with U+FFFD in their place: a manuscript that is there would be
// "missing", a book written under another name. Such arguments are refused,
// each named with its other bytes written as \xFF; false then.
bool argumentsReadable(int argc, char** argv)
{
    const QString encoding = QString::fromLatin1(QTextCodec::codecForLocale()->name());
    QStringList refused;
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        if (QFile::encodeName(argumentText(bytes)) == bytes)
            continue;
        refused << trc("Argument %1 is not valid %2, the system's encoding: %3")
                           .arg(i)
                           .arg(encoding, shownBytes(bytes));
    }
    if (refused.isEmpty())
        return true;
    refused << trc("A file of such a name can be neither found nor written under it: rename the file, or give the "
                   "argument in %1.")
                       .arg(encoding);
    print(refused.join(QLatin1Char('\n')));
    return false;
}

}

int main(int argc, char** argv)
{
    makeScratch();
    Tools::setHeapForPictures(false);
    qt_handler = qInstallMessageHandler(filterMessages);
    // Painting and fonts need a GUI application, never a screen: a display
    // that is set but gone must not stop the converter.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QGuiApplication app(argc, argv);
    // What is left once Qt took its own options.
    const QStringList arguments = argumentTexts(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("kuvan.jp"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVU_VERSION));

    const QString folder = QStringLiteral("%1/translations").arg(QCoreApplication::applicationDirPath());
    const QString locale = QLocale::system().name();
    QTranslator qt_locale;
    QTranslator qt_ja;
    QTranslator cmd_locale;
    if (qt_locale.load(QStringLiteral("qt_%1").arg(locale), folder))
        app.installTranslator(&qt_locale);
    if (qt_ja.load(QStringLiteral("qt_ja"), folder))
        app.installTranslator(&qt_ja);
    if (cmd_locale.load(QStringLiteral("qt_cmd_%1").arg(locale), folder))
        app.installTranslator(&cmd_locale);

    const int status = argumentsReadable(argc, argv) ? main_cli(arguments) : 1;
    // The run is over and its files are closed. Tearing the application down
    // would only make the offscreen platform load every font configuration to
    // release it, a good part of a small book's time; so the process ends
    // here, once its scratch folder is gone. A sanitized build ends normally,
    // for its leak check runs at exit.
    if (!sanitizedBuild()) {
        std::fflush(stdout);
        std::fflush(stderr);
        removeScratch();
        _exit(status);
    }
    return status;
}
