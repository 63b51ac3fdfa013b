#include "epubmaker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTextStream>
#include <QtDebug>

#include <utility>

#include "document/reportdigest.h"
#include "document/stylesheetfile.h"
#include "document/supportfiletype.h"
#include "document/textcleaner.h"
#include "document/tools.h"
#include "job/bookinputs.h"
#include "job/bookswitch.h"
#include "job/documentlistmodel.h"
#include "job/filekind.h"
#include "reader/markdownreader.h"
#include "reader/textreader.h"
#include "word/wordreader.h"

namespace {

void print(const QString& message)
{
    qInfo().noquote() << message;
}

}

EpubMaker::EpubMaker(QObject* parent)
    : QObject(parent)
    , use_thread(true)
    , worker_thread(this)
{
    setUp();
    qRegisterMetaType<const DocumentListModel*>("const DocumentListModel*");
    worker.moveToThread(&worker_thread);
    connect(this, &EpubMaker::makeStart, &worker, &EpubMakerThread::makeStart);
    worker_thread.start(QThread::InheritPriority);
}

EpubMaker::EpubMaker(bool use_thread, QObject* parent)
    : QObject(parent)
    , use_thread(use_thread)
    , worker_thread(this)
{
    setUp();
}

EpubMaker::~EpubMaker()
{
    if (use_thread) {
        worker_thread.exit(0);
        worker_thread.wait();
    }
}

void EpubMaker::setUp()
{
    Document::registerMetaTypes();
    convert_info.clear();
    checkBookInfo();
    connect(&worker, &EpubMakerThread::makeFinished, this, &EpubMaker::makeFinished);
    connect(&worker, &EpubMakerThread::makeProgressChanged, this, &EpubMaker::makeProgressChanged);
    connect(&worker, &EpubMakerThread::makeReportMessageOccurred, this, &EpubMaker::makeReportMessageOccured);
}

// ---- state properties ----

DocumentListModel* EpubMaker::model() const
{
    return m_model;
}

void EpubMaker::setModel(DocumentListModel* model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, &DocumentListModel::modified, this, &EpubMaker::setModified);
    m_model = model;
    emit modelChanged();
    if (m_model)
        connect(m_model, &DocumentListModel::modified, this, &EpubMaker::setModified);
}

bool EpubMaker::running() const
{
    return m_running;
}

void EpubMaker::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    // A new run has no end yet.
    if (running) {
        setFailureHeadline(QString());
        m_stepReport.clear();
        m_failureCause.clear();
    }
    emit runningChanged();
}

QString EpubMaker::failureHeadline() const
{
    return m_failureHeadline;
}

void EpubMaker::setFailureHeadline(const QString& headline)
{
    if (m_failureHeadline == headline)
        return;
    m_failureHeadline = headline;
    emit failureHeadlineChanged();
}

int EpubMaker::progress() const
{
    return m_progress;
}

void EpubMaker::setProgress(int progress)
{
    if (progress < 0)
        return;
    progress = qMin(progress, 100);
    if (m_progress == progress)
        return;
    m_progress = progress;
    emit progressChanged();
}

int EpubMaker::pdfImageSizeIndex() const
{
    return convert_info.pdfImageSizeIndex();
}

void EpubMaker::setPdfImageSizeIndex(int index)
{
    if (!convert_info.setPdfImageSizeIndex(index))
        return;
    emit pdfImageSizeIndexChanged();
    settingChanged();
}

bool EpubMaker::modified() const
{
    return m_modified;
}

void EpubMaker::setModified(bool modified)
{
    // A load validates once at its end, not once per row.
    if (!m_loading)
        checkBookInfo();
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

QString EpubMaker::loadError() const
{
    return m_loadError;
}

QString EpubMaker::loadFailure() const
{
    return m_loadFailure;
}

QString EpubMaker::editingFile() const
{
    return m_editingFile;
}

void EpubMaker::setEditingFile(const QString& file)
{
    if (m_editingFile == file)
        return;
    m_editingFile = file;
    emit editingFileChanged(file);
}

QString EpubMaker::settingFilePath() const
{
    return m_settingFilePath;
}

void EpubMaker::setSettingFilePath(const QString& path)
{
    if (m_settingFilePath == path)
        return;
    m_settingFilePath = path;
    emit settingFilePathChanged(path);
}

bool EpubMaker::canMaking() const
{
    return m_canMaking;
}

void EpubMaker::setCanMaking(bool canMaking)
{
    if (m_canMaking == canMaking)
        return;
    m_canMaking = canMaking;
    emit canMakingChanged(canMaking);
}

QString EpubMaker::errorMessage() const
{
    return m_errorMessage;
}

void EpubMaker::setErrorMessage(const QString& message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged(message);
}

QString EpubMaker::warningMessage() const
{
    return m_warningMessage;
}

void EpubMaker::setWarningMessage(const QString& message)
{
    if (m_warningMessage == message)
        return;
    m_warningMessage = message;
    emit warningMessageChanged(message);
}

// An effective change of a book setting re-validates and marks the job.
void EpubMaker::settingChanged()
{
    if (!m_loading)
        checkBookInfo();
    if (!m_modified) {
        m_modified = true;
        emit modifiedChanged(true);
    }
}

bool EpubMaker::checkModifyAndUpdateMember(QString& member, const QString& value)
{
    const QString cleaned = TextCleaner::label(value);
    if (member == cleaned)
        return false;
    member = cleaned;
    return true;
}

// ---- book settings ----

QString EpubMaker::outputFile() const
{
    return convert_info.outputFile;
}

void EpubMaker::setOutputFile(const QString& value)
{
    if (convert_info.outputFile == value)
        return;
    convert_info.outputFile = value;
    emit outputFileChanged();
    settingChanged();
}

QString EpubMaker::pageProgressionDirection() const
{
    return convert_info.pageProgressionDirection;
}

void EpubMaker::setPageProgressionDirection(const QString& value)
{
    if (convert_info.pageProgressionDirection == value)
        return;
    convert_info.pageProgressionDirection = value;
    emit pageProgressionDirectionChanged();
    settingChanged();
}

QString EpubMaker::textFlowDirection() const
{
    return convert_info.textFlowDirection;
}

void EpubMaker::setTextFlowDirection(const QString& value)
{
    if (convert_info.textFlowDirection == value)
        return;
    convert_info.textFlowDirection = value;
    emit textFlowDirectionChanged();
    settingChanged();
}

QString EpubMaker::bookLayout() const
{
    return convert_info.bookLayout;
}

void EpubMaker::setBookLayout(const QString& value)
{
    if (convert_info.bookLayout == value)
        return;
    convert_info.bookLayout = value;
    emit bookLayoutChanged(value);
    settingChanged();
}

QString EpubMaker::primaryWritingMode() const
{
    return convert_info.primaryWritingMode;
}

void EpubMaker::setPrimaryWritingMode(const QString& value)
{
    QString mode = value;
    mode.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (convert_info.primaryWritingMode == mode)
        return;
    convert_info.primaryWritingMode = mode;
    emit primaryWritingModeChanged(mode);
    settingChanged();
}

QString EpubMaker::title() const
{
    return convert_info.title;
}

void EpubMaker::setTitle(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.title, value))
        return;
    emit titleChanged();
    settingChanged();
}

QString EpubMaker::titleKana() const
{
    return convert_info.titleKana;
}

void EpubMaker::setTitleKana(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.titleKana, value))
        return;
    emit titleKanaChanged();
    settingChanged();
}

QString EpubMaker::creator1() const
{
    return convert_info.creator1;
}

void EpubMaker::setCreator1(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.creator1, value))
        return;
    emit creator1Changed();
    settingChanged();
}

QString EpubMaker::creator1Kana() const
{
    return convert_info.creator1Kana;
}

void EpubMaker::setCreator1Kana(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.creator1Kana, value))
        return;
    emit creator1KanaChanged();
    settingChanged();
}

QString EpubMaker::creator2() const
{
    return convert_info.creator2;
}

void EpubMaker::setCreator2(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.creator2, value))
        return;
    emit creator2Changed();
    settingChanged();
}

QString EpubMaker::creator2Kana() const
{
    return convert_info.creator2Kana;
}

void EpubMaker::setCreator2Kana(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.creator2Kana, value))
        return;
    emit creator2KanaChanged();
    settingChanged();
}

QString EpubMaker::publisher() const
{
    return convert_info.publisher;
}

void EpubMaker::setPublisher(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.publisher, value))
        return;
    emit publisherChanged();
    settingChanged();
}

QString EpubMaker::publisherKana() const
{
    return convert_info.publisherKana;
}

void EpubMaker::setPublisherKana(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.publisherKana, value))
        return;
    emit publisherKanaChanged();
    settingChanged();
}

QString EpubMaker::language() const
{
    return convert_info.language;
}

void EpubMaker::setLanguage(const QString& value)
{
    if (convert_info.language == value)
        return;
    convert_info.language = value;
    emit languageChanged();
    settingChanged();
}

QString EpubMaker::identifier() const
{
    return convert_info.identifier;
}

void EpubMaker::setIdentifier(const QString& value)
{
    if (!checkModifyAndUpdateMember(convert_info.identifier, value))
        return;
    emit identifierChanged(value);
    settingChanged();
}

QString EpubMaker::epubCheckerPath() const
{
    return m_epubCheckerPath;
}

void EpubMaker::setEpubCheckerPath(const QString& value)
{
    const QString path = Tools::pathUrl2Local(value);
    if (m_epubCheckerPath == path)
        return;
    m_epubCheckerPath = path;
    emit epubCheckerPathChanged();
    // Validated, for a path that names no program refuses the book; the
    // book itself is not changed by it.
    if (!m_loading)
        checkBookInfo();
}

QString EpubMaker::kindleGenPath() const
{
    return m_kindleGenPath;
}

void EpubMaker::setKindleGenPath(const QString& value)
{
    const QString path = Tools::pathUrl2Local(value);
    if (m_kindleGenPath == path)
        return;
    m_kindleGenPath = path;
    emit kindleGenPathChanged();
    // Validated, for a path that names no program refuses the book; the
    // book itself is not changed by it.
    if (!m_loading)
        checkBookInfo();
}

QString EpubMaker::sevenZipPath() const
{
    return m_sevenZipPath;
}

void EpubMaker::setSevenZipPath(const QString& value)
{
    const QString path = Tools::pathUrl2Local(value);
    if (m_sevenZipPath == path)
        return;
    m_sevenZipPath = path;
    emit sevenZipPathChanged();
}

QString EpubMaker::userCssPath() const
{
    return convert_info.userCssPath;
}

void EpubMaker::setUserCssPath(const QString& value)
{
    if (convert_info.userCssPath == value)
        return;
    convert_info.userCssPath = value;
    emit userCssPathChanged(value);
    settingChanged();
}

// ---- switches ----

bool EpubMaker::switchValue(const BookSwitch& entry) const
{
    return convert_info.*entry.member;
}

void EpubMaker::setSwitch(const BookSwitch& entry, bool on)
{
    bool& stored = convert_info.*entry.member;
    if (stored == on)
        return;
    stored = on;
    announce(metaObject()->property(metaObject()->indexOfProperty(entry.name)), on);
    settingChanged();
}

void EpubMaker::setSwitch(bool BookConvertInfo::*member, bool on)
{
    const BookSwitch* entry = BookSwitch::find(member);
    Q_ASSERT(entry);
    if (entry)
        setSwitch(*entry, on);
}

bool EpubMaker::allowSpread() const { return convert_info.allowSpread; }
void EpubMaker::setAllowSpread(bool on) { setSwitch(&BookConvertInfo::allowSpread, on); }
bool EpubMaker::isGenKindleFile() const { return convert_info.isGenKindleFile; }
void EpubMaker::setIsGenKindleFile(bool on) { setSwitch(&BookConvertInfo::isGenKindleFile, on); }
bool EpubMaker::convertSpace2Enspace() const { return convert_info.convertSpace2Enspace; }
void EpubMaker::setConvertSpace2Enspace(bool on) { setSwitch(&BookConvertInfo::convertSpace2Enspace, on); }
bool EpubMaker::makeFootnoteForEachFile() const { return convert_info.makeFootnoteForEachFile; }
void EpubMaker::setMakeFootnoteForEachFile(bool on) { setSwitch(&BookConvertInfo::makeFootnoteForEachFile, on); }
bool EpubMaker::enableHyperLink() const { return convert_info.enableHyperLink; }
void EpubMaker::setEnableHyperLink(bool on) { setSwitch(&BookConvertInfo::enableHyperLink, on); }
bool EpubMaker::enableUserCss() const { return convert_info.enableUserCss; }
void EpubMaker::setEnableUserCss(bool on) { setSwitch(&BookConvertInfo::enableUserCss, on); }
bool EpubMaker::useTextFormatFirstLineHeadline() const { return convert_info.useTextFormatFirstLineHeadline; }
void EpubMaker::setUseTextFormatFirstLineHeadline(bool on)
{
    setSwitch(&BookConvertInfo::useTextFormatFirstLineHeadline, on);
}
bool EpubMaker::useTextFormatHeadline() const { return convert_info.useTextFormatHeadline; }
void EpubMaker::setUseTextFormatHeadline(bool on) { setSwitch(&BookConvertInfo::useTextFormatHeadline, on); }
bool EpubMaker::useTextFormatRuby() const { return convert_info.useTextFormatRuby; }
void EpubMaker::setUseTextFormatRuby(bool on) { setSwitch(&BookConvertInfo::useTextFormatRuby, on); }
bool EpubMaker::useTextFormatRubyParen() const { return convert_info.useTextFormatRubyParen; }
void EpubMaker::setUseTextFormatRubyParen(bool on) { setSwitch(&BookConvertInfo::useTextFormatRubyParen, on); }
bool EpubMaker::useTextFormatImage() const { return convert_info.useTextFormatImage; }
void EpubMaker::setUseTextFormatImage(bool on) { setSwitch(&BookConvertInfo::useTextFormatImage, on); }
bool EpubMaker::useTextFormatParagraphAlign() const { return convert_info.useTextFormatParagraphAlign; }
void EpubMaker::setUseTextFormatParagraphAlign(bool on)
{
    setSwitch(&BookConvertInfo::useTextFormatParagraphAlign, on);
}
bool EpubMaker::useTextFormatParagraphIndent() const { return convert_info.useTextFormatParagraphIndent; }
void EpubMaker::setUseTextFormatParagraphIndent(bool on)
{
    setSwitch(&BookConvertInfo::useTextFormatParagraphIndent, on);
}
bool EpubMaker::useTextFormatBorder() const { return convert_info.useTextFormatBorder; }
void EpubMaker::setUseTextFormatBorder(bool on) { setSwitch(&BookConvertInfo::useTextFormatBorder, on); }
bool EpubMaker::useTextFormatPageBreak() const { return convert_info.useTextFormatPageBreak; }
void EpubMaker::setUseTextFormatPageBreak(bool on) { setSwitch(&BookConvertInfo::useTextFormatPageBreak, on); }
bool EpubMaker::useTextFormatHorizontalRule() const { return convert_info.useTextFormatHorizontalRule; }
void EpubMaker::setUseTextFormatHorizontalRule(bool on)
{
    setSwitch(&BookConvertInfo::useTextFormatHorizontalRule, on);
}
bool EpubMaker::useTextFormatTcy() const { return convert_info.useTextFormatTcy; }
void EpubMaker::setUseTextFormatTcy(bool on) { setSwitch(&BookConvertInfo::useTextFormatTcy, on); }
bool EpubMaker::useTextFormatBold() const { return convert_info.useTextFormatBold; }
void EpubMaker::setUseTextFormatBold(bool on) { setSwitch(&BookConvertInfo::useTextFormatBold, on); }
bool EpubMaker::useTextFormatItalic() const { return convert_info.useTextFormatItalic; }
void EpubMaker::setUseTextFormatItalic(bool on) { setSwitch(&BookConvertInfo::useTextFormatItalic, on); }
bool EpubMaker::useTextFormatEmMark() const { return convert_info.useTextFormatEmMark; }
void EpubMaker::setUseTextFormatEmMark(bool on) { setSwitch(&BookConvertInfo::useTextFormatEmMark, on); }
bool EpubMaker::useTextFormatEmMark2() const { return convert_info.useTextFormatEmMark2; }
void EpubMaker::setUseTextFormatEmMark2(bool on) { setSwitch(&BookConvertInfo::useTextFormatEmMark2, on); }
bool EpubMaker::useTextFormatEmMarkComma() const { return convert_info.useTextFormatEmMarkComma; }
void EpubMaker::setUseTextFormatEmMarkComma(bool on) { setSwitch(&BookConvertInfo::useTextFormatEmMarkComma, on); }
bool EpubMaker::useTextFormatEraseConsecutiveBlankLine() const
{
    return convert_info.useTextFormatEraseConsecutiveBlankLine;
}
void EpubMaker::setUseTextFormatEraseConsecutiveBlankLine(bool on)
{
    setSwitch(&BookConvertInfo::useTextFormatEraseConsecutiveBlankLine, on);
}
bool EpubMaker::useTextFormatAdvanceMode() const { return convert_info.useTextFormatAdvanceMode; }
void EpubMaker::setUseTextFormatAdvanceMode(bool on) { setSwitch(&BookConvertInfo::useTextFormatAdvanceMode, on); }
bool EpubMaker::useMdFormatPageBreakBeforeH1() const { return convert_info.useMdFormatPageBreakBeforeH1; }
void EpubMaker::setUseMdFormatPageBreakBeforeH1(bool on)
{
    setSwitch(&BookConvertInfo::useMdFormatPageBreakBeforeH1, on);
}
bool EpubMaker::useMdFormatConvertCrLf2Br() const { return convert_info.useMdFormatConvertCrLf2Br; }
void EpubMaker::setUseMdFormatConvertCrLf2Br(bool on) { setSwitch(&BookConvertInfo::useMdFormatConvertCrLf2Br, on); }
bool EpubMaker::useMdFormatRubyDen() const { return convert_info.useMdFormatRubyDen; }
void EpubMaker::setUseMdFormatRubyDen(bool on) { setSwitch(&BookConvertInfo::useMdFormatRubyDen, on); }
bool EpubMaker::useMdFormatRuby() const { return convert_info.useMdFormatRuby; }
void EpubMaker::setUseMdFormatRuby(bool on) { setSwitch(&BookConvertInfo::useMdFormatRuby, on); }
bool EpubMaker::useMdFormatRubyParen() const { return convert_info.useMdFormatRubyParen; }
void EpubMaker::setUseMdFormatRubyParen(bool on) { setSwitch(&BookConvertInfo::useMdFormatRubyParen, on); }
bool EpubMaker::useMdFormatEmMark() const { return convert_info.useMdFormatEmMark; }
void EpubMaker::setUseMdFormatEmMark(bool on) { setSwitch(&BookConvertInfo::useMdFormatEmMark, on); }
bool EpubMaker::useMdFormatEmMark2() const { return convert_info.useMdFormatEmMark2; }
void EpubMaker::setUseMdFormatEmMark2(bool on) { setSwitch(&BookConvertInfo::useMdFormatEmMark2, on); }
bool EpubMaker::useMdFormatEmMarkComma() const { return convert_info.useMdFormatEmMarkComma; }
void EpubMaker::setUseMdFormatEmMarkComma(bool on) { setSwitch(&BookConvertInfo::useMdFormatEmMarkComma, on); }
bool EpubMaker::useMdFormatTcy() const { return convert_info.useMdFormatTcy; }
void EpubMaker::setUseMdFormatTcy(bool on) { setSwitch(&BookConvertInfo::useMdFormatTcy, on); }
bool EpubMaker::useCustomSizeOfPdfImage() const { return convert_info.useCustomSizeOfPdfImage; }
void EpubMaker::setUseCustomSizeOfPdfImage(bool on) { setSwitch(&BookConvertInfo::useCustomSizeOfPdfImage, on); }

// ---- validation ----

EpubMaker::ValidationBatch::ValidationBatch(EpubMaker& maker) : m_maker(maker), m_outerLoading(maker.m_loading)
{
    m_maker.m_loading = true;
}

EpubMaker::ValidationBatch::~ValidationBatch()
{
    m_maker.m_loading = m_outerLoading;
    if (!m_outerLoading)
        m_maker.checkBookInfo();
}

// A list of rows' paths for a line of the error text: a list of thousands
// would bury the other lines, so only the first few are named.
QString EpubMaker::rowNames(const QStringList& paths)
{
    const int shown = qMin(paths.size(), kNamedRows);
    QStringList names;
    for (int i = 0; i < shown; i++)
        names << ReportDigest::bounded(shownPath(paths.at(i)));
    const QString list = names.join(QStringLiteral(", "));
    return paths.size() > shown ? tr("%1 and %2 more").arg(list).arg(paths.size() - shown) : list;
}

QString EpubMaker::shownPath(const QString& path)
{
    return Tools::controlsShown(QDir::toNativeSeparators(path));
}

// What one validation found, in the order the checks run: the error text,
// and whether a line of it keeps the book from being made. Its lines fold
// as a run's report does: a project of thousands of bad rows tells a
// hundred of them and counts the rest.
struct EpubMaker::Findings {
    QString errors;
    bool blocked = false;
    ReportDigest digest;

    void block(const QString& line)
    {
        list(line);
        blocked = true;
    }
    // A problem and what to do about it, when that is said, as one line.
    void block(const QString& problem, const QString& hint)
    {
        block(hint.isEmpty() ? problem : problem + QLatin1Char(' ') + hint);
    }
    // A line that is told but lets the book be made.
    void list(const QString& line)
    {
        if (digest.admit(Document::ReportLevel::Error, line))
            errors += line + QLatin1Char('\n');
    }
    // The error text, with the lines that were only counted told at its end.
    QString text()
    {
        for (const ReportDigest::Repeat& repeat : digest.take())
            errors += ReportDigest::line(repeat) + QLatin1Char('\n');
        return errors;
    }
};

namespace {

// A text of the tables below; none for null.
QString trJob(const char* text)
{
    return text ? EpubMaker::tr(text) : QString();
}

// A setting of the book that must be one of its known values; each blocks.
struct SettingCheck {
    bool (*valid)(const BookConvertInfo& info);
    QString (*problem)(const BookConvertInfo& info);  // naming the value
    const char* hint;                                 // none when null
};

const SettingCheck kSettingChecks[] = {
    {[](const BookConvertInfo& info) { return BookConvertInfo::validPageProgressionDirection(info.pageProgressionDirection); },
     [](const BookConvertInfo& info) {
         return EpubMaker::tr("Page progression direction : '%1' is not a valid value.").arg(info.pageProgressionDirection);
     },
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value of 'left' or 'right'.")},
    {[](const BookConvertInfo& info) { return BookConvertInfo::validTextFlowDirection(info.textFlowDirection); },
     [](const BookConvertInfo& info) {
         return EpubMaker::tr("Character layout direction : '%1' is not a valid value.").arg(info.textFlowDirection);
     },
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value of 'auto' or 'vertical' or 'horizontal'.")},
    {[](const BookConvertInfo& info) { return BookConvertInfo::validBookLayout(info.bookLayout); },
     [](const BookConvertInfo& info) {
         return EpubMaker::tr("Book layout : '%1' is not a valid value.").arg(info.bookLayout);
     },
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value of 'reflowable' or 'prepaginated'.")},
    {[](const BookConvertInfo& info) { return BookConvertInfo::validPrimaryWritingMode(info.primaryWritingMode); },
     [](const BookConvertInfo& info) {
         return EpubMaker::tr("Writing mode : '%1' is not a valid value.").arg(info.primaryWritingMode);
     },
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value of 'horizontal-rl' or 'horizontal-lr' or 'vertical-rl' or 'vertical-lr'.")},
    // Whether or not the fixed size is used.
    {[](const BookConvertInfo& info) { return BookConvertInfo::validPdfImageSize(info.pdfImageSize); },
     [](const BookConvertInfo& info) {
         return EpubMaker::tr("PDF image size : '%1x%2' is not a valid value.")
                 .arg(info.pdfImageSize.width())
                 .arg(info.pdfImageSize.height());
     },
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value in the range 1000x625 ~ 10000x10000.")},
    {[](const BookConvertInfo& info) { return BookConvertInfo::validLanguage(info.language); },
     [](const BookConvertInfo& info) { return EpubMaker::tr("Language : '%1' is not a valid value.").arg(info.language); },
     QT_TRANSLATE_NOOP("EpubMaker", "Set the code of a book language, such as 'ja' or 'en'.")},
};

// A value of one row of the contents list; each blocks.
struct RowCheck {
    bool (*fails)(const DocumentItem& item);
    const char* problem;  // "%1": the row's number, from 1; "%2" its path when it names it
    const char* hint;     // none when null
    bool names_path = false;
};

const RowCheck kRowChecks[] = {
    // A file name holds no NUL: the system would read another file's name,
    // cut there.
    {[](const DocumentItem& item) { return item.path.contains(QChar(0)); },
     QT_TRANSLATE_NOOP("EpubMaker", "Row %1: its path holds a NUL character, which no file name holds : %2"),
     QT_TRANSLATE_NOOP("EpubMaker", "Remove the row and add the file again."), true},
    // A blank or contents page has no file of its own.
    {[](const DocumentItem& item) {
         return item.content_type != SupportFileType::contentType(item.path)
                && item.content_type != Document::ContentType::Blank && item.content_type != Document::ContentType::Toc;
     },
     QT_TRANSLATE_NOOP("EpubMaker", "Row %1: its kind does not match its file's name."),
     QT_TRANSLATE_NOOP("EpubMaker", "Remove the row and add the file again.")},
    {[](const DocumentItem& item) { return item.image_handling == Document::ImageHandlingType::Unknown; },
     QT_TRANSLATE_NOOP("EpubMaker", "Image handling : The value of index %1 is invalid."),
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value of 'none'(0) or 'fix'(1) or 'scroll'(2).")},
    {[](const DocumentItem& item) { return item.first_page_position == Document::FirstPagePosition::Unknown; },
     QT_TRANSLATE_NOOP("EpubMaker", "First page position : The value of index %1 is invalid."),
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value of 0 or 1.")},
    {[](const DocumentItem& item) { return item.heading_level < 0 || item.heading_level > 9; },
     QT_TRANSLATE_NOOP("EpubMaker", "Heading level : The value of index %1 is out of range."),
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value from 0 to 9.")},
    {[](const DocumentItem& item) { return item.toc_level < 1 || item.toc_level > 6; },
     QT_TRANSLATE_NOOP("EpubMaker", "Toc heading level : The value of index %1 is out of range."),
     QT_TRANSLATE_NOOP("EpubMaker", "Set a value from 1 to 6.")},
};

bool prepaginated(const BookConvertInfo& info)
{
    return info.bookLayout == QLatin1String("prepaginated");
}

// What the book will lack or leave out; none blocks. Those about the rows
// only when there is a list.
struct WarningCheck {
    bool (*applies)(const BookConvertInfo& info, const DocumentListModel* model);
    const char* text;
};

const WarningCheck kWarningChecks[] = {
    {[](const BookConvertInfo& info, const DocumentListModel* model) {
         return model && prepaginated(info)
                && (model->containTextPage() || model->containWordPage() || model->containMarkdownPage()
                    || model->containTocPage());
     },
     QT_TRANSLATE_NOOP("EpubMaker", "The pre-paginated book has reflowable pages.")},
    {[](const BookConvertInfo&, const DocumentListModel* model) { return model && !model->containCoverPage(); },
     QT_TRANSLATE_NOOP("EpubMaker", "The book has no cover page. A store may require one.")},
    {[](const BookConvertInfo& info, const DocumentListModel* model) {
         if (!model || prepaginated(info))
             return false;
         for (int row = 0; row < model->count(); row++) {
             if (!model->at(row).image_map.isEmpty())
                 return true;
         }
         return false;
     },
     QT_TRANSLATE_NOOP("EpubMaker", "Image maps are kept only in pre-paginated books; this book leaves them out.")},
    {[](const BookConvertInfo& info, const DocumentListModel*) { return info.enableHyperLink; },
     QT_TRANSLATE_NOOP("EpubMaker", "External links are enabled. A store may reject them.")},
};

}

void EpubMaker::checkBookInfo()
{
    Findings found;
    checkBookFields(found);
    checkListTogether(found);
    for (const SettingCheck& check : kSettingChecks) {
        if (!check.valid(convert_info))
            found.block(check.problem(convert_info), trJob(check.hint));
    }
    bool cover_seen = false;
    for (int row = 0; m_model && row < m_model->count(); row++) {
        const DocumentItem& item = m_model->at(row);
        const int index = row + 1;
        if (item.is_cover) {
            checkCoverRow(item, index, cover_seen, found);
            cover_seen = true;
        }
        for (const RowCheck& check : kRowChecks) {
            if (check.fails(item)) {
                const QString problem = trJob(check.problem).arg(index);
                found.block(check.names_path ? problem.arg(rowNames({item.path})) : problem, trJob(check.hint));
            }
        }
    }
    setErrorMessage(found.text());
    setCanMaking(!found.blocked);

    QString warnings;
    for (const WarningCheck& check : kWarningChecks) {
        if (check.applies(convert_info, m_model))
            warnings += trJob(check.text) + QLatin1Char('\n');
    }
    setWarningMessage(warnings);
}

// The contents list is there, the book has its information and a place,
// and the programs it is to be checked or converted with are there.
void EpubMaker::checkBookFields(Findings& found) const
{
    if (!m_model || m_model->count() == 0)
        found.block(tr("The contents list is empty."));
    // Named as the book page names them, which the command line's help
    // follows ("--creator1 <author1>").
    QStringList missing_fields;
    if (BookConvertInfo::bookInfoText(convert_info.title).isEmpty())
        missing_fields << tr("Title");
    if (BookConvertInfo::bookInfoText(convert_info.creator1).isEmpty())
        missing_fields << tr("Author 1");
    if (BookConvertInfo::bookInfoText(convert_info.publisher).isEmpty())
        missing_fields << tr("Publisher");
    if (!missing_fields.isEmpty())
        found.block(tr("Book information is missing. : %1").arg(missing_fields.join(QStringLiteral(", "))));

    checkOutputPath(found);

    // An empty path asks for no check and no Kindle file; a path that names
    // no program would make the book unchecked, or without its Kindle file,
    // while the run reports success.
    checkToolPath(QStringLiteral("epubcheck"), m_epubCheckerPath, true,
                  tr("Give the path of the epubcheck jar, or none to make the book without a check."), found);
    if (convert_info.isGenKindleFile)
        checkToolPath(QStringLiteral("KindleGen"), m_kindleGenPath, false,
                      tr("Give the path of the KindleGen program, or none to make no Kindle file."), found);
}

void EpubMaker::checkOutputPath(Findings& found) const
{
    const QString& output = convert_info.outputFile;
    const QString local = Tools::pathUrl2Local(output);
    if (output.isEmpty()) {
        found.block(tr("EPUB file path is empty."));
        return;
    }
    const QString shown = shownPath(output);
    if (FileKind::of(local) == FileKind::Folder) {
        found.block(tr("EPUB file path is a folder : %1").arg(shown));
        return;
    }
    if (!Tools::existFolder(output)) {
        found.block(tr("EPUB file's folder is not found : %1").arg(shown));
        return;
    }
    if (!Tools::validFileName(output)) {
        // A name refused for its length, not its characters, says so.
        const QString name = QFileInfo(local).fileName();
        const int name_bytes = QFile::encodeName(name).size();
        if (!name.contains(QChar(0)) && name_bytes > Tools::maxFileNameBytes - Tools::partFileNameBytes)
            found.block(tr("EPUB file name is too long : %1 bytes, at most %2 bytes.")
                                .arg(name_bytes)
                                .arg(Tools::maxFileNameBytes - Tools::partFileNameBytes));
        else
            found.block(tr("EPUB file name contains invalid characters : %1").arg(shown));
        return;
    }

    // The book must never replace a file it is made from: refused here,
    // before anything is written.
    QStringList inputs = BookInputs::known(BookInputs::rowFiles(m_model),
                                           convert_info.enableUserCss ? getUserCssFilePath() : QString());
    inputs << m_settingFilePath;
    const QString source = BookInputs::outputRefusal(local, inputs);
    if (!source.isEmpty()) {
        found.block(source);
        return;
    }

    // Nor any other file but an earlier book: a project from someone else
    // may name any file as its book. A link there is judged by what it
    // leads to; the book takes the link's place.
    const QString hint = tr("Only an EPUB book is replaced; choose another path.");
    switch (FileKind::of(local)) {
    case FileKind::Missing:
    case FileKind::Folder:
        break;
    case FileKind::BrokenLink:
        found.block(tr("EPUB file path is a link that leads to no file : %1").arg(shown), hint);
        break;
    case FileKind::Special:
        found.block(tr("EPUB file path is not a regular file : %1").arg(shown), hint);
        break;
    case FileKind::Regular:
        if (!FileKind::isEpubBook(local))
            found.block(tr("EPUB file path holds a file that is not an EPUB book : %1").arg(shown), hint);
        break;
    }
}

// A checker or converter that is named must be a file to run, and a jar one
// that java can be given; an empty path names none.
void EpubMaker::checkToolPath(const QString& tool, const QString& path, bool jar, const QString& hint,
                              Findings& found)
{
    if (path.isEmpty())
        return;
    const QString shown = shownPath(path);
    switch (FileKind::of(path)) {
    case FileKind::Regular:
        if (jar && !FileKind::isJar(path))
            found.block(tr("%1 is not a jar : %2").arg(tool, shown), hint);
        break;
    case FileKind::Missing:
    case FileKind::BrokenLink:
        found.block(tr("%1 is not found : %2").arg(tool, shown), hint);
        break;
    case FileKind::Folder:
        found.block(tr("%1 path is a folder : %2").arg(tool, shown), hint);
        break;
    case FileKind::Special:
        found.block(tr("%1 path is not a regular file : %2").arg(tool, shown), hint);
        break;
    }
}

// What the list holds as a whole: files of no kind, headings left empty,
// files not there.
void EpubMaker::checkListTogether(Findings& found) const
{
    if (!m_model)
        return;
    if (m_model->containUnsupportFiles()) {
        // Name what was not understood: a mistyped "toc" reads as a file name.
        // A cover has a line of its own.
        QStringList unsupported;
        bool cover = false;
        for (int row = 0; row < m_model->count(); row++) {
            const DocumentItem& item = m_model->at(row);
            if (item.content_type != Document::ContentType::Unknown)
                continue;
            if (item.is_cover)
                cover = true;
            else
                unsupported << item.path;
        }
        if (!unsupported.isEmpty())
            found.block(tr("Unsupported files in the contents list. : %1").arg(rowNames(unsupported)));
        else if (!cover)
            found.block(tr("Unsupported files in the contents list."));
    }
    if (m_model->containEmptyHeadingTextFiles())
        found.block(tr("Some rows have a heading level but no heading text."),
                    tr("Give each a heading text, or set its level to body."));
    if (m_model->missingFiles()) {
        // Named as the user named them, so each can be found in the list.
        const QStringList missing = m_model->missingFilePaths();
        found.list(missing.isEmpty() ? tr("Missing files in the contents list.")
                                     : tr("Missing files in the contents list: %1").arg(rowNames(missing)));
    }
}

// A row ticked as the cover: the only one, and a picture or a PDF file.
void EpubMaker::checkCoverRow(const DocumentItem& item, int index, bool coverSeen, Findings& found) const
{
    if (coverSeen)
        found.block(tr("Cover : Index %1 is a second cover.").arg(index),
                    tr("A book has one cover; unset the cover of one row."));
    // A manuscript, a contents or a blank page makes no cover picture, nor
    // does a picture of a kind a book does not carry (named by its suffix,
    // as every row's kind is).
    const Document::ContentType kind = item.content_type;
    if (kind == Document::ContentType::Image || kind == Document::ContentType::Pdf)
        return;
    const QByteArray suffix = QFileInfo(item.path).suffix().toLower().toUtf8();
    const bool picture = kind == Document::ContentType::Unknown && !suffix.isEmpty()
                         && QImageReader::supportedImageFormats().contains(suffix);
    found.block(picture ? tr("Cover : %1 is a %2 picture.").arg(rowNames({item.path}), QString::fromUtf8(suffix.toUpper()))
                        : tr("Cover : %1 is not a picture.").arg(rowNames({item.path})),
                tr("A cover is a JPEG or PNG picture or a PDF file."));
}

// ---- the run ----

bool EpubMaker::make()
{
    // The marks of the last run's rows go with it.
    if (m_model)
        m_model->setFailedRows({});
    setRunning(true);

    worker.clearMakeSetting();
    worker.clearBookInfo();
    BookSwitch::copyToWorker(convert_info, worker);
    worker.setEpubCheckerPath(m_epubCheckerPath);
    worker.setKindleGenPath(m_kindleGenPath);
    worker.setSevenZipPath(m_sevenZipPath);
    worker.setUserCssPath(getUserCssFilePath());
    worker.setPdfImageSize(convert_info.pdfImageSize);

    const auto info = [](const QString& text) { return BookConvertInfo::bookInfoText(text); };
    worker.setTitle(info(convert_info.title), info(convert_info.titleKana));
    worker.addCreator(info(convert_info.creator1), info(convert_info.creator1Kana));
    worker.addCreator(info(convert_info.creator2), info(convert_info.creator2Kana));
    worker.setPublisher(info(convert_info.publisher), info(convert_info.publisherKana));
    worker.setLanguage(convert_info.language);
    worker.setIdentifier(info(convert_info.identifier));
    worker.setModified(QString());

    worker.setPageProgressionDirection(convert_info.pageProgressionDirection == QLatin1String("right")
                                       ? PageProgressionDirection::RightToLeft
                                       : PageProgressionDirection::LeftToRight);
    const QString& flow = convert_info.textFlowDirection;
    worker.setTextFlowDirection(flow == QLatin1String("vertical") ? Document::TextFlowDirection::Vertical
                                : flow == QLatin1String("horizontal") ? Document::TextFlowDirection::Horizontal
                                : flow == QLatin1String("auto") ? Document::TextFlowDirection::Auto
                                : Document::TextFlowDirection::None);
    worker.setBookLayout(convert_info.bookLayout == QLatin1String("prepaginated")
                         ? Document::BookLayout::PrePaginated : Document::BookLayout::Reflowable);
    const QString& mode = convert_info.primaryWritingMode;
    worker.setPrimaryWritingMode(mode == QLatin1String("horizontal-lr") ? Document::PrimaryWritingMode::Horizontal_LR
                                 : mode == QLatin1String("vertical-rl") ? Document::PrimaryWritingMode::Vertical_RL
                                 : mode == QLatin1String("vertical-lr") ? Document::PrimaryWritingMode::Vertical_LR
                                 : Document::PrimaryWritingMode::Horizontal_RL);

    makeReportHeader();

    const QString path = Tools::pathUrl2Local(convert_info.outputFile);
    if (use_thread) {
        emit makeStart(m_model, path);
        return worker.makingErrorCount() == 0;
    }
    m_runSucceeded = false;
    worker.makeStart(m_model, path);
    return m_runSucceeded;
}

// A value of the book spec in the report: its English words are the value
// itself, translated with the line that holds it.
QString EpubMaker::specValueText(const QString& value)
{
    static const char* const values[] = {
        QT_TR_NOOP("right"), QT_TR_NOOP("left"),
        QT_TR_NOOP("auto"), QT_TR_NOOP("vertical"), QT_TR_NOOP("horizontal"),
        QT_TR_NOOP("reflowable"), QT_TR_NOOP("prepaginated"),
        QT_TR_NOOP("horizontal-rl"), QT_TR_NOOP("horizontal-lr"), QT_TR_NOOP("vertical-rl"), QT_TR_NOOP("vertical-lr"),
    };
    for (const char* known : values) {
        if (value == QLatin1String(known))
            return tr(known);
    }
    return value;
}

void EpubMaker::makeReportHeader()
{
    using Level = Document::ReportLevel;
    auto section = [this](const QString& name) {
        makeReportMessageOccured(Level::Normal, QStringLiteral("----- %1 -------------------------").arg(name));
    };
    // A book's texts may be long; a report line never holds one whole.
    auto value = [this](const QString& label, const QString& text) {
        makeReportMessageOccured(Level::Normal, QStringLiteral("%1:%2").arg(label, ReportDigest::bounded(text)));
    };
    section(tr("Making Info"));
    makeReportMessageOccured(Level::Normal, QStringLiteral("%1:%2 %3")
                             .arg(tr("Generator"), QStringLiteral("Tavu"), QCoreApplication::applicationVersion()));
    value(tr("Date"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm")));
    value(tr("Output"), Tools::pathUrl2Local(convert_info.outputFile));
    section(tr("Book Info"));
    value(tr("Title"), convert_info.title);
    value(tr("Title(Kana)"), convert_info.titleKana);
    value(tr("Creator1"), convert_info.creator1);
    value(tr("Creator1(Kana)"), convert_info.creator1Kana);
    value(tr("Creator2"), convert_info.creator2);
    value(tr("Creator2(Kana)"), convert_info.creator2Kana);
    value(tr("Publisher"), convert_info.publisher);
    value(tr("Publisher(Kana)"), convert_info.publisherKana);
    value(tr("Language"), worker.language());
    value(tr("Identifier"), worker.identifier());
    section(tr("Book Spec"));
    value(tr("PageProgressionDirection"), specValueText(convert_info.pageProgressionDirection));
    value(tr("TextFlowDirection"), specValueText(convert_info.textFlowDirection));
    value(tr("BookLayout"), specValueText(convert_info.bookLayout));
    value(tr("PrimaryWritingMode"), specValueText(convert_info.primaryWritingMode));
    value(tr("AllowSpread"), QString::number(convert_info.allowSpread ? 1 : 0));
    section(tr("Detail"));
}

// The last line of a failed run. When the book was written before the run
// failed, it says where: a person reading it and a script reading the exit
// status reach the same conclusion.
QString EpubMaker::failLine(int errors) const
{
    if (!worker.bookWritten())
        return tr("Fail(error:%1)").arg(qMax(errors, 0));
    return tr("Fail(error:%1) : The book was written to %2, but the run failed.")
            .arg(qMax(errors, 0))
            .arg(QDir::toNativeSeparators(Tools::pathUrl2Local(convert_info.outputFile)));
}

// Why the run made no book, in the interface's words: the rows that stopped
// it, else its last error; and that a file already at the path is an
// earlier book, left as it was.
QString EpubMaker::failureReason(int errors) const
{
    if (worker.bookWritten())
        return failLine(errors);
    QStringList names;
    if (m_model) {
        for (int row : worker.failedRows()) {
            if (row >= 0 && row < m_model->count())
                names << m_model->item(row, DocumentListModel::FileNameRole).toString();
        }
    }
    QStringList lines;
    if (!names.isEmpty())
        lines << tr("Not converted (marked in the contents list): %1").arg(rowNames(names));
    if (!m_failureCause.isEmpty())
        lines << m_failureCause;
    else if (errors > 0)
        lines << worker.makingErrorMessage();
    else if (names.isEmpty())
        lines << failLine(errors);
    // Only a book there is one: a file that came to the path during the run
    // is no earlier book, and the run's own line tells of it.
    const QString output = Tools::pathUrl2Local(convert_info.outputFile);
    if (FileKind::isEpubBook(output))
        lines << tr("The file %1 is an earlier book; it was left as it was.").arg(QDir::toNativeSeparators(output));
    return lines.join(QLatin1Char('\n'));
}

// The synchronous form (tavu-cli) prints the run; the threaded form (the
// graphical program) turns it into properties and signals for the interface.
void EpubMaker::makeFinished(bool ok)
{
    setRunning(false);
    const int errors = worker.makingErrorCount();
    // A run that failed without counting an error is still a failure, and
    // one that counted an error is not a success.
    ok = ok && errors <= 0;
    m_runSucceeded = ok;
    if (m_model)
        m_model->setFailedRows(worker.failedRows());
    if (ok)
        setProgress(100);
    if (!use_thread) {
        if (!ok)
            print(failLine(errors));
        emit finished(ok);
        return;
    }
    if (ok) {
        emit logMessageChanged(tr("Complete"));
        emit finished(true);
        return;
    }
    closeRunStep();
    setFailureHeadline(worker.bookWritten() ? tr("The run failed.") : tr("The book was not made."));
    emit logMessageChanged(failureReason(errors));
    emit reportMessageAppended(int(Document::ReportLevel::Error), failLine(errors));
    emit finished(false);
}

void EpubMaker::makeProgressChanged(uint percent, QString message)
{
    if (!use_thread) {
        print(message);
        return;
    }
    // A value above 2^31 reads as negative and leaves the bar where it was.
    setProgress(int(percent));
    closeRunStep();
    emit logMessageChanged(message);
    emit reportMessageAppended(int(Document::ReportLevel::Normal), message);
}

void EpubMaker::makeReportMessageOccured(Document::ReportLevel level, QString message)
{
    if (!use_thread) {
        print(message);
        return;
    }
    if (m_running)
        m_stepReport.append({level, message});
    emit reportMessageAppended(int(level), message);
}

// A step of the run (a row, a stage) has ended. Its first error is the cause
// of the run's failure when no step before had one; the lines that follow it
// up to the step's next error say why (a reader names the file it could not
// open, then what the file is), the error that closes the step only sums up.
void EpubMaker::closeRunStep()
{
    const auto step = std::exchange(m_stepReport, {});
    if (!m_failureCause.isEmpty())
        return;
    const auto error = [](Document::ReportLevel level) {
        return level == Document::ReportLevel::Error || level == Document::ReportLevel::Fatal;
    };
    int first = 0;
    while (first < step.size() && !error(step.at(first).first))
        first++;
    if (first == step.size())
        return;
    m_failureCause << step.at(first).second;
    // At most two lines of why, both before an error that follows.
    QStringList why;
    for (int i = first + 1; i < step.size(); i++) {
        if (error(step.at(i).first)) {
            m_failureCause << why.mid(0, 2);
            break;
        }
        why << step.at(i).second;
    }
}

// ---- user style sheet ----

QString EpubMaker::getUserCssFilePath() const
{
    const QFileInfo info(m_settingFilePath);
    if (m_settingFilePath.isEmpty() || !info.exists())
        return QString();
    return QStringLiteral("%1/%2.css").arg(info.absolutePath(), info.baseName());
}

int EpubMaker::checkUserCssFile()
{
    if (m_editingFile.isEmpty())
        return -1;
    const QString path = getUserCssFilePath();
    return !path.isEmpty() && QFile::exists(path) ? 1 : 0;
}

bool EpubMaker::makeUserCssFile()
{
    return makeStyleSheet(StyleSheetFile::programSheetPath(), getUserCssFilePath());
}

bool EpubMaker::makeStyleSheet(const QString& template_path, const QString& target)
{
    if (target.isEmpty())
        return false;
    // The program's sheet is the template only when it reads as a sheet: a
    // FIFO there would hang the window, a link to /dev/zero fill the disk.
    QByteArray sheet;
    if (StyleSheetFile::read(template_path, sheet) != StyleSheetFile::Outcome::Read)
        sheet = QByteArrayLiteral("@charset \"UTF-8\";\n\n\n");
    // A style sheet the user already has is never replaced.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (file.write(sheet) != sheet.size() || !file.flush()) {
        file.remove();
        return false;
    }
    return true;
}

// ---- reset ----

QVariantList EpubMaker::propertyValues() const
{
    const QMetaObject* meta = metaObject();
    QVariantList values;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); i++)
        values << meta->property(i).read(this);
    return values;
}

void EpubMaker::announceChanges(const QVariantList& before)
{
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); i++) {
        const QMetaProperty property = meta->property(i);
        const QVariant after = property.read(this);
        if (after != before.value(i - meta->propertyOffset()))
            announce(property, after);
    }
}

// Emits the notify signal of a property, with the value when the signal carries one.
void EpubMaker::announce(const QMetaProperty& property, QVariant value)
{
    if (!property.hasNotifySignal())
        return;
    const QMetaMethod notify = property.notifySignal();
    if (notify.parameterCount() == 0) {
        notify.invoke(this, Qt::DirectConnection);
    } else if (value.convert(notify.parameterType(0))) {
        notify.invoke(this, Qt::DirectConnection,
                      QGenericArgument(QMetaType::typeName(notify.parameterType(0)), value.constData()));
    }
}

void EpubMaker::clear(int book_type)
{
    // The preset is put in place whole, behind the setters: what it changed
    // is announced after, so that bindings (the page layout) follow.
    const QVariantList before = propertyValues();
    if (book_type >= 0 && book_type <= 3)
        convert_info.restore(BookConvertInfo::BookType(book_type));
    else
        convert_info.clear();
    announceChanges(before);
    setErrorMessage(QString());
    setCanMaking(false);
    if (m_model)
        m_model->clear();
    setEditingFile(QString());
    checkBookInfo();
    if (m_modified) {
        m_modified = false;
        emit modifiedChanged(false);
    }
}

void EpubMaker::clear()
{
    clear(-1);
}
