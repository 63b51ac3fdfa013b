/*
 * Declares the object that holds one book's conversion settings and offers each of them as a
 * notifying property. Text and on/off settings are reached through the tables BookText::all() and
 * BookSwitch::all(), which save(), load() and load_old() walk instead of naming each setting.
 * save() writes a JSON project. load() reads one and hands any text that does not parse as JSON to
 * load_old(), which reads the older INI form. A save, or a load that takes its file, leaves
 * settingFilePath naming the file and editingFile holding its name, and clears modified. The rows
 * of the book come from the model set with setModel().
 */
#ifndef EPUBMAKER_H
#define EPUBMAKER_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>

#include "document/document.h"
#include "epub/epubmakerthread.h"
#include "job/bookconvertinfo.h"

// The list of rows. The loaders append each row they read with appendLaidOut(), and save() reads
// the rows with count() and at(). fixedPageMarker() gives the text that a Blank or Toc row holds
// in place of a path, both in the file and in the row itself.
class DocumentListModel;
// One row as the loaders build it. From JSON, a type of 0 to 7 is kept, and any other type, or
// none, is taken from the path by SupportFileType. The INI form keeps any written number and
// derives the type only when CONTENT_TYPE is absent. So a row of type 12 gets its path's type from
// JSON but stays 12 from INI, for validation to report. JSON also maps an image handling outside 0
// to 2, or a first-page position outside 0 to 1, to Unknown. A path holding a NUL counts as no
// file.
struct DocumentItem;
class QMetaProperty;
// The entry for one on/off setting: the JSON key it is saved under, an older JSON key and an INI
// key it may be read from, and the fallback used when the file has no usable value. A JSON object
// holding none of these keys, no text key, no PDF size key and no contents is refused as no
// project.
struct BookSwitch;

// One conversion job: every book setting as a notifying property, validation,
// the hand-over to the worker, and the relay of its progress and reports.
class EpubMaker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DocumentListModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QString outputFile READ outputFile WRITE setOutputFile NOTIFY outputFileChanged)
    Q_PROPERTY(QString pageProgressionDirection READ pageProgressionDirection WRITE setPageProgressionDirection NOTIFY pageProgressionDirectionChanged)
    Q_PROPERTY(QString textFlowDirection READ textFlowDirection WRITE setTextFlowDirection NOTIFY textFlowDirectionChanged)
    Q_PROPERTY(QString bookLayout READ bookLayout WRITE setBookLayout NOTIFY bookLayoutChanged)
    Q_PROPERTY(QString primaryWritingMode READ primaryWritingMode WRITE setPrimaryWritingMode NOTIFY primaryWritingModeChanged)
    Q_PROPERTY(bool allowSpread READ allowSpread WRITE setAllowSpread NOTIFY allowSpreadChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString titleKana READ titleKana WRITE setTitleKana NOTIFY titleKanaChanged)
    Q_PROPERTY(QString creator1 READ creator1 WRITE setCreator1 NOTIFY creator1Changed)
    Q_PROPERTY(QString creator1Kana READ creator1Kana WRITE setCreator1Kana NOTIFY creator1KanaChanged)
    Q_PROPERTY(QString creator2 READ creator2 WRITE setCreator2 NOTIFY creator2Changed)
    Q_PROPERTY(QString creator2Kana READ creator2Kana WRITE setCreator2Kana NOTIFY creator2KanaChanged)
    Q_PROPERTY(QString publisher READ publisher WRITE setPublisher NOTIFY publisherChanged)
    Q_PROPERTY(QString publisherKana READ publisherKana WRITE setPublisherKana NOTIFY publisherKanaChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged)
    Q_PROPERTY(QString epubCheckerPath READ epubCheckerPath WRITE setEpubCheckerPath NOTIFY epubCheckerPathChanged)
    Q_PROPERTY(QString kindleGenPath READ kindleGenPath WRITE setKindleGenPath NOTIFY kindleGenPathChanged)
    Q_PROPERTY(QString sevenZipPath READ sevenZipPath WRITE setSevenZipPath NOTIFY sevenZipPathChanged)
    Q_PROPERTY(bool isGenKindleFile READ isGenKindleFile WRITE setIsGenKindleFile NOTIFY isGenKindleFileChanged)
    Q_PROPERTY(bool convertSpace2Enspace READ convertSpace2Enspace WRITE setConvertSpace2Enspace NOTIFY convertSpace2EnspaceChanged)
    Q_PROPERTY(bool enableHyperLink READ enableHyperLink WRITE setEnableHyperLink NOTIFY enableHyperLinkChanged)
    Q_PROPERTY(bool makeFootnoteForEachFile READ makeFootnoteForEachFile WRITE setMakeFootnoteForEachFile NOTIFY makeFootnoteForEachFileChanged)
    Q_PROPERTY(bool enableUserCss READ enableUserCss WRITE setEnableUserCss NOTIFY enableUserCssChanged)
    Q_PROPERTY(QString userCssPath READ userCssPath WRITE setUserCssPath NOTIFY userCssPathChanged)
    Q_PROPERTY(bool useTextFormatFirstLineHeadline READ useTextFormatFirstLineHeadline WRITE setUseTextFormatFirstLineHeadline NOTIFY useTextFromatFirstLineHeadlineChanged)
    Q_PROPERTY(bool useTextFormatHeadline READ useTextFormatHeadline WRITE setUseTextFormatHeadline NOTIFY useTextFormatHeadlineChanged)
    Q_PROPERTY(bool useTextFormatRuby READ useTextFormatRuby WRITE setUseTextFormatRuby NOTIFY useTextFormatRubyChanged)
    Q_PROPERTY(bool useTextFormatRubyParen READ useTextFormatRubyParen WRITE setUseTextFormatRubyParen NOTIFY useTextFormatRubyParenChanged)
    Q_PROPERTY(bool useTextFormatImage READ useTextFormatImage WRITE setUseTextFormatImage NOTIFY useTextFormatImageChanged)
    Q_PROPERTY(bool useTextFormatParagraphAlign READ useTextFormatParagraphAlign WRITE setUseTextFormatParagraphAlign NOTIFY useTextFormatParagraphAlignChanged)
    Q_PROPERTY(bool useTextFormatParagraphIndent READ useTextFormatParagraphIndent WRITE setUseTextFormatParagraphIndent NOTIFY useTextFormatParagraphIndentChanged)
    Q_PROPERTY(bool useTextFormatBorder READ useTextFormatBorder WRITE setUseTextFormatBorder NOTIFY useTextFormatBorderChanged)
    Q_PROPERTY(bool useTextFormatPageBreak READ useTextFormatPageBreak WRITE setUseTextFormatPageBreak NOTIFY useTextFormatPageBreakChanged)
    Q_PROPERTY(bool useTextFormatHorizontalRule READ useTextFormatHorizontalRule WRITE setUseTextFormatHorizontalRule NOTIFY useTextFormatHorizontalRuleChanged)
    Q_PROPERTY(bool useTextFormatTcy READ useTextFormatTcy WRITE setUseTextFormatTcy NOTIFY useTextFormatTcyChanged)
    Q_PROPERTY(bool useTextFormatBold READ useTextFormatBold WRITE setUseTextFormatBold NOTIFY useTextFormatBoldChanged)
    Q_PROPERTY(bool useTextFormatItalic READ useTextFormatItalic WRITE setUseTextFormatItalic NOTIFY useTextFormatItalicChanged)
    Q_PROPERTY(bool useTextFormatEmMark READ useTextFormatEmMark WRITE setUseTextFormatEmMark NOTIFY useTextFormatEmMarkChanged)
    Q_PROPERTY(bool useTextFormatEmMark2 READ useTextFormatEmMark2 WRITE setUseTextFormatEmMark2 NOTIFY useTextFormatEmMark2Changed)
    Q_PROPERTY(bool useTextFormatEmMarkComma READ useTextFormatEmMarkComma WRITE setUseTextFormatEmMarkComma NOTIFY useTextFormatEmMarkCommaChanged)
    Q_PROPERTY(bool useTextFormatEraseConsecutiveBlankLine READ useTextFormatEraseConsecutiveBlankLine WRITE setUseTextFormatEraseConsecutiveBlankLine NOTIFY useTextFormatEraseConsecutiveBlankLineChanged)
    Q_PROPERTY(bool useTextFormatAdvanceMode READ useTextFormatAdvanceMode WRITE setUseTextFormatAdvanceMode NOTIFY useTextFormatAdvanceModeChanged)
    Q_PROPERTY(bool useMdFormatPageBreakBeforeH1 READ useMdFormatPageBreakBeforeH1 WRITE setUseMdFormatPageBreakBeforeH1 NOTIFY useMdFormatPageBreakBeforeH1Changed)
    Q_PROPERTY(bool useMdFormatConvertCrLf2Br READ useMdFormatConvertCrLf2Br WRITE setUseMdFormatConvertCrLf2Br NOTIFY useMdFormatConvertCrLf2BrChanged)
    Q_PROPERTY(bool useMdFormatRubyDen READ useMdFormatRubyDen WRITE setUseMdFormatRubyDen NOTIFY useMdFormatRubyDenChanged)
    Q_PROPERTY(bool useMdFormatRuby READ useMdFormatRuby WRITE setUseMdFormatRuby NOTIFY useMdFormatRubyChanged)
    Q_PROPERTY(bool useMdFormatRubyParen READ useMdFormatRubyParen WRITE setUseMdFormatRubyParen NOTIFY useMdFormatRubyParenChanged)
    Q_PROPERTY(bool useMdFormatEmMark READ useMdFormatEmMark WRITE setUseMdFormatEmMark NOTIFY useMdFormatEmMarkChanged)
    Q_PROPERTY(bool useMdFormatEmMark2 READ useMdFormatEmMark2 WRITE setUseMdFormatEmMark2 NOTIFY useMdFormatEmMark2Changed)
    Q_PROPERTY(bool useMdFormatEmMarkComma READ useMdFormatEmMarkComma WRITE setUseMdFormatEmMarkComma NOTIFY useMdFormatEmMarkCommaChanged)
    Q_PROPERTY(bool useMdFormatTcy READ useMdFormatTcy WRITE setUseMdFormatTcy NOTIFY useMdFormatTcyChanged)
    Q_PROPERTY(bool useCustomSizeOfPdfImage READ useCustomSizeOfPdfImage WRITE setUseCustomSizeOfPdfImage NOTIFY useCustomSizeOfPdfImageChanged)
    Q_PROPERTY(int pdfImageSizeIndex READ pdfImageSizeIndex WRITE setPdfImageSizeIndex NOTIFY pdfImageSizeIndexChanged)
    Q_PROPERTY(bool modified READ modified WRITE setModified NOTIFY modifiedChanged)
    Q_PROPERTY(QString editingFile READ editingFile NOTIFY editingFileChanged)
    Q_PROPERTY(QString settingFilePath READ settingFilePath WRITE setSettingFilePath NOTIFY settingFilePathChanged)
    Q_PROPERTY(bool canMaking READ canMaking NOTIFY canMakingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString warningMessage READ warningMessage NOTIFY warningMessageChanged)
    Q_PROPERTY(QString failureHeadline READ failureHeadline NOTIFY failureHeadlineChanged)

public:
    explicit EpubMaker(QObject* parent = nullptr);
    explicit EpubMaker(bool use_thread, QObject* parent = nullptr);
    ~EpubMaker() override;

    DocumentListModel* model() const;
    // Without a model, save() writes no contents key, and a load reads only the settings, leaving
    // the file's rows unread.
    void setModel(DocumentListModel* model);
    bool running() const;
    void setRunning(bool running);
    int progress() const;
    void setProgress(int progress);

    QString outputFile() const;
    QString pageProgressionDirection() const;
    QString textFlowDirection() const;
    QString bookLayout() const;
    QString primaryWritingMode() const;
    bool allowSpread() const;
    QString title() const;
    QString titleKana() const;
    QString creator1() const;
    QString creator1Kana() const;
    QString creator2() const;
    QString creator2Kana() const;
    QString publisher() const;
    QString publisherKana() const;
    QString language() const;
    QString identifier() const;
    QString epubCheckerPath() const;
    QString kindleGenPath() const;
    QString sevenZipPath() const;
    bool isGenKindleFile() const;
    bool convertSpace2Enspace() const;
    bool enableHyperLink() const;
    bool makeFootnoteForEachFile() const;
    bool enableUserCss() const;
    QString userCssPath() const;
    bool useTextFormatFirstLineHeadline() const;
    bool useTextFormatHeadline() const;
    bool useTextFormatRuby() const;
    bool useTextFormatRubyParen() const;
    bool useTextFormatImage() const;
    bool useTextFormatParagraphAlign() const;
    bool useTextFormatParagraphIndent() const;
    bool useTextFormatBorder() const;
    bool useTextFormatPageBreak() const;
    bool useTextFormatHorizontalRule() const;
    bool useTextFormatTcy() const;
    bool useTextFormatBold() const;
    bool useTextFormatItalic() const;
    bool useTextFormatEmMark() const;
    bool useTextFormatEmMark2() const;
    bool useTextFormatEmMarkComma() const;
    bool useTextFormatEraseConsecutiveBlankLine() const;
    bool useTextFormatAdvanceMode() const;
    bool useMdFormatPageBreakBeforeH1() const;
    bool useMdFormatConvertCrLf2Br() const;
    bool useMdFormatRubyDen() const;
    bool useMdFormatRuby() const;
    bool useMdFormatRubyParen() const;
    bool useMdFormatEmMark() const;
    bool useMdFormatEmMark2() const;
    bool useMdFormatEmMarkComma() const;
    bool useMdFormatTcy() const;
    bool useCustomSizeOfPdfImage() const;
    // load() writes the PDF image size straight into convert_info, bypassing the setter. It emits
    // pdfImageSizeIndexChanged only when this index then differs from what it was before.
    int pdfImageSizeIndex() const;
    bool modified() const;
    QString editingFile() const;
    QString settingFilePath() const;
    bool canMaking() const;
    QString errorMessage() const;
    QString warningMessage() const;
    // What the last run came to when it failed, in a few words ("The book
    // was not made."); empty while a run goes and after one that made the book.
    QString failureHeadline() const;

    void setOutputFile(const QString& outputFile);
    void setPageProgressionDirection(const QString& pageProgressionDirection);
    void setTextFlowDirection(const QString& textFlowDirection);
    void setBookLayout(const QString& bookLayout);
    void setPrimaryWritingMode(const QString& primaryWritingMode);
    void setAllowSpread(bool allowSpread);
    void setTitle(const QString& title);
    void setTitleKana(const QString& titleKana);
    void setCreator1(const QString& creator1);
    void setCreator1Kana(const QString& creator1Kana);
    void setCreator2(const QString& creator2);
    void setCreator2Kana(const QString& creator2Kana);
    void setPublisher(const QString& publisher);
    void setPublisherKana(const QString& publisherKana);
    void setLanguage(const QString& language);
    void setIdentifier(const QString& identifier);
    void setEpubCheckerPath(const QString& epubCheckerPath);
    void setKindleGenPath(const QString& kindleGenPath);
    void setSevenZipPath(const QString& sevenZipPath);
    void setIsGenKindleFile(bool isGenKindleFile);
    void setConvertSpace2Enspace(bool convertSpace2Enspace);
    void setEnableHyperLink(bool enableHyperLink);
    void setMakeFootnoteForEachFile(bool makeFootnoteForEachFile);
    void setEnableUserCss(bool enableUserCss);
    void setUserCssPath(const QString& userCssPath);
    void setUseTextFormatFirstLineHeadline(bool useTextFormatFirstLineHeadline);
    void setUseTextFormatHeadline(bool useTextFormatHeadline);
    void setUseTextFormatRuby(bool useTextFormatRuby);
    void setUseTextFormatRubyParen(bool useTextFormatRubyParen);
    void setUseTextFormatImage(bool useTextFormatImage);
    void setUseTextFormatParagraphAlign(bool useTextFormatParagraphAlign);
    void setUseTextFormatParagraphIndent(bool useTextFormatParagraphIndent);
    void setUseTextFormatBorder(bool useTextFormatBorder);
    void setUseTextFormatPageBreak(bool useTextFormatPageBreak);
    void setUseTextFormatHorizontalRule(bool useTextFormatHorizontalRule);
    void setUseTextFormatTcy(bool useTextFormatTcy);
    void setUseTextFormatBold(bool useTextFormatBold);
    void setUseTextFormatItalic(bool useTextFormatItalic);
    void setUseTextFormatEmMark(bool useTextFormatEmMark);
    void setUseTextFormatEmMark2(bool useTextFormatEmMark2);
    void setUseTextFormatEmMarkComma(bool useTextFormatEmMarkComma);
    void setUseTextFormatEraseConsecutiveBlankLine(bool useTextFormatEraseConsecutiveBlankLine);
    void setUseTextFormatAdvanceMode(bool useTextFormatAdvanceMode);
    void setUseMdFormatPageBreakBeforeH1(bool useMdFormatPageBreakBeforeH1);
    void setUseMdFormatConvertCrLf2Br(bool useMdFormatConvertCrLf2Br);
    void setUseMdFormatRubyDen(bool useMdFormatRubyDen);
    void setUseMdFormatRuby(bool useMdFormatRuby);
    void setUseMdFormatRubyParen(bool useMdFormatRubyParen);
    void setUseMdFormatEmMark(bool useMdFormatEmMark);
    void setUseMdFormatEmMark2(bool useMdFormatEmMark2);
    void setUseMdFormatEmMarkComma(bool useMdFormatEmMarkComma);
    void setUseMdFormatTcy(bool useMdFormatTcy);
    void setUseCustomSizeOfPdfImage(bool useCustomSizeOfPdfImage);
    void setPdfImageSizeIndex(int index);
    void setSettingFilePath(const QString& path);
    // This is not the property's WRITE. save() and both loaders call it with the project's file
    // name right after setSettingFilePath() receives the local path, so after either call the two
    // name the same file.
    void setEditingFile(const QString& file);

    Q_INVOKABLE bool make();
    // The path may be a URL and is made local first. Each BookText entry goes under its
    // project_key, with the output path stored relative to the project's folder, and each switch
    // goes under its own key. Row paths and image-map links are stored relative too, a Blank or
    // Toc row stores its marker, and page labels are written in page order. When
    // Tools::saveFileWhole fails, it returns false before the setting file or the modified flag
    // change. On success it also runs checkBookInfo() again.
    Q_INVOKABLE bool save(QString path);
    // Clears loadError() and loadFailure() first. A text that does not parse is offered to
    // load_old(); if that fails without a loadError(), the failure says whether the JSON ended
    // early or on which line it broke. A parsed text is refused, with nothing changed, unless it
    // is an object holding a known key and every text fits its bound. A key is read under its
    // older name only when the current name is absent. A value of the wrong type takes the entry's
    // fallback, and a numeric language of 1 becomes en, any other number ja.
    Q_INVOKABLE bool load(QString path);
    // Why the last load() refused a file that is a project: a text longer
    // than its bound, named by its key. Empty after any other end of load().
    Q_INVOKABLE QString loadError() const;
    // Why the last load() refused its file, for a person: unreadable, not a
    // project, damaged (where), or loadError(). Empty after a load that took it.
    Q_INVOKABLE QString loadFailure() const;
    // load() calls it after the JSON parse fails; it does not clear loadError() or loadFailure()
    // itself. An INI access error reads as unreadable, while any other bad status, or a file with
    // no known top-level key, reads as not a project. Only settings with an ini_key are set, so
    // the others keep their values, and a language of 0 becomes ja, any other number en. Arrays
    // are walked only over the indexes the file holds within its claimed size, so a claimed size
    // of two billion walks no empty rows.
    bool load_old(const QString& path);
    Q_INVOKABLE void clear(int book_type);
    Q_INVOKABLE void clear();
    Q_INVOKABLE int checkUserCssFile();
    // Makes the book's style sheet from the program's "user.css"; false when
    // it is there already or cannot be written.
    Q_INVOKABLE bool makeUserCssFile();
    // The step it takes: a new sheet at target, from the template when that
    // is a readable sheet, else a bare one.
    static bool makeStyleSheet(const QString& template_path, const QString& target);

    // Validates again: what is checked on disk (the book's folder) may
    // change while the book is not edited.
    Q_INVOKABLE void checkBookInfo();
    void makeReportHeader();
    Q_INVOKABLE QString getUserCssFilePath() const;
    bool checkModifyAndUpdateMember(QString& member, const QString& value);

    // Every on/off setting by its entry of BookSwitch::all(); the named
    // accessors of the switches are thin forms of these.
    bool switchValue(const BookSwitch& entry) const;
    // Both loaders set each switch through this, with the value read from the file or the entry's
    // fallback.
    void setSwitch(const BookSwitch& entry, bool on);

    // Edits made while one lives (a project load, the command line's rows)
    // are validated once, when the outermost ends, not one by one.
    class ValidationBatch
    {
    public:
        // load() and load_old() make one only after the file has passed every refusal check, so a
        // refused file changes nothing and starts no batch.
        explicit ValidationBatch(EpubMaker& maker);
        ~ValidationBatch();
        ValidationBatch(const ValidationBatch&) = delete;
        ValidationBatch& operator=(const ValidationBatch&) = delete;

    private:
        EpubMaker& m_maker;
        bool m_outerLoading;
    };

signals:
    void modelChanged();
    void runningChanged();
    void progressChanged();
    void outputFileChanged();
    void pageProgressionDirectionChanged();
    void textFlowDirectionChanged();
    void bookLayoutChanged(QString bookLayout);
    void primaryWritingModeChanged(QString primaryWritingMode);
    void allowSpreadChanged(bool allowSpread);
    void titleChanged();
    void titleKanaChanged();
    void creator1Changed();
    void creator1KanaChanged();
    void creator2Changed();
    void creator2KanaChanged();
    void publisherChanged();
    void publisherKanaChanged();
    void languageChanged();
    void identifierChanged(QString identifier);
    void epubCheckerPathChanged();
    void kindleGenPathChanged();
    void sevenZipPathChanged();
    void isGenKindleFileChanged();
    void convertSpace2EnspaceChanged(bool convertSpace2Enspace);
    void enableHyperLinkChanged(bool enableHyperLink);
    void makeFootnoteForEachFileChanged();
    void enableUserCssChanged(bool enableUserCss);
    void userCssPathChanged(QString userCssPath);
    void useTextFromatFirstLineHeadlineChanged(bool useTextFormatFirstLineHeadline);
    void useTextFormatHeadlineChanged(bool useTextFormatHeadline);
    void useTextFormatRubyChanged(bool useTextFormatRuby);
    void useTextFormatRubyParenChanged(bool useTextFormatRubyParen);
    void useTextFormatImageChanged(bool useTextFormatImage);
    void useTextFormatParagraphAlignChanged(bool useTextFormatParagraphAlign);
    void useTextFormatParagraphIndentChanged(bool useTextFormatParagraphIndent);
    void useTextFormatBorderChanged(bool useTextFormatBorder);
    void useTextFormatPageBreakChanged(bool useTextFormatPageBreak);
    void useTextFormatHorizontalRuleChanged(bool useTextFormatHorizontalRule);
    void useTextFormatTcyChanged(bool useTextFormatTcy);
    void useTextFormatBoldChanged(bool useTextFormatBold);
    void useTextFormatItalicChanged(bool useTextFormatItalic);
    void useTextFormatEmMarkChanged(bool useTextFormatEmMark);
    void useTextFormatEmMark2Changed(bool useTextFormatEmMark2);
    void useTextFormatEmMarkCommaChanged(bool useTextFormatEmMarkComma);
    void useTextFormatEraseConsecutiveBlankLineChanged(bool useTextFormatEraseConsecutiveBlankLine);
    void useTextFormatAdvanceModeChanged(bool useTextFormatAdvanceMode);
    void useMdFormatPageBreakBeforeH1Changed(bool useMdFormatPageBreakBeforeH1);
    void useMdFormatConvertCrLf2BrChanged(bool useMdFormatConvertCrLf2Br);
    void useMdFormatRubyDenChanged(bool useMdFormatRubyDen);
    void useMdFormatRubyChanged(bool useMdFormatRuby);
    void useMdFormatRubyParenChanged(bool useMdFormatRubyParen);
    void useMdFormatEmMarkChanged(bool useMdFormatEmMark);
    void useMdFormatEmMark2Changed(bool useMdFormatEmMark2);
    void useMdFormatEmMarkCommaChanged(bool useMdFormatEmMarkComma);
    void useMdFormatTcyChanged(bool useMdFormatTcy);
    void useCustomSizeOfPdfImageChanged();
    void pdfImageSizeIndexChanged();
    void modifiedChanged(bool modified);
    void editingFileChanged(QString editingFile);
    void settingFilePathChanged(QString settingFilePath);
    void canMakingChanged(bool canMaking);
    void errorMessageChanged(QString errorMessage);
    void warningMessageChanged(QString warningMessage);
    void failureHeadlineChanged();

    void finished(bool ok);
    void logMessageChanged(QString message);
    void reportMessageAppended(int level, QString message);
    void makeStart(const DocumentListModel* target_list, QString output_file);

public slots:
    void makeFinished(bool ok);
    void makeProgressChanged(uint percent, QString message);
    void makeReportMessageOccured(Document::ReportLevel level, QString message);
    // save() and the loaders call it with false, and only when modified() is true.
    void setModified(bool modified);

private:
    struct Findings;
    void checkBookFields(Findings& found) const;
    void checkOutputPath(Findings& found) const;
    // A jar for java to run when `jar`, else a program.
    static void checkToolPath(const QString& tool, const QString& path, bool jar, const QString& hint,
                              Findings& found);
    void checkListTogether(Findings& found) const;
    void checkCoverRow(const DocumentItem& item, int index, bool coverSeen, Findings& found) const;
    // The most rows one line of the error text names.
    static constexpr int kNamedRows = 10;
    static QString rowNames(const QStringList& paths);
    // A path as a line of the error text names it: its control characters
    // (a NUL a project may hold) as their pictures, so that the line shows
    // and prints whole.
    static QString shownPath(const QString& path);
    static QString specValueText(const QString& value);
    QString failLine(int errors) const;
    QString failureReason(int errors) const;
    void closeRunStep();
    void setFailureHeadline(const QString& headline);
    void setUp();
    void settingChanged();
    void setErrorMessage(const QString& message);
    void setWarningMessage(const QString& message);
    void setCanMaking(bool canMaking);
    void setSwitch(bool BookConvertInfo::*member, bool on);
    void announce(const QMetaProperty& property, QVariant value);
    // Property values before a change made behind the setters, and the
    // notifications of every one that differs afterwards.
    QVariantList propertyValues() const;
    void announceChanges(const QVariantList& before);

    bool use_thread = true;
    DocumentListModel* m_model = nullptr;
    bool m_running = false;
    int m_progress = 0;
    // The book's settings: the member each BookText entry points at, pdfImageSize, and the index
    // convert_info.pdfImageSizeIndex() gives for it. save() reads the texts through each entry's
    // member pointer, while the loaders write them through each entry's setter.
    BookConvertInfo convert_info;
    QString m_epubCheckerPath;
    QString m_kindleGenPath;
    QString m_sevenZipPath;
    EpubMakerThread worker;
    QThread worker_thread;
    bool m_modified = false;
    bool m_loading = false;
    // Set by the bound check of either form before anything is changed. load() reads it after
    // load_old() fails, and when it is non-empty it stands as the failure in place of the
    // damaged-JSON text.
    QString m_loadError;
    // Set on every refusal by load() or load_old(): unreadable, not a project, damaged, or the
    // text of m_loadError.
    QString m_loadFailure;
    bool m_runSucceeded = false;
    QString m_editingFile;
    QString m_settingFilePath;
    bool m_canMaking = false;
    QString m_errorMessage;
    QString m_warningMessage;
    QString m_failureHeadline;
    // The report lines since the run's last step began, and the first error
    // of the first step that had one with what the step said after it: the
    // cause a failed run is told by.
    QList<QPair<Document::ReportLevel, QString>> m_stepReport;
    QStringList m_failureCause;
};

#endif
