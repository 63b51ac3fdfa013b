#ifndef BOOKCONVERTINFO_H
#define BOOKCONVERTINFO_H

#include <QObject>
#include <QSize>
#include <QString>

// Every setting of one book apart from its content list. The members are public
// because the job reads and writes them directly; the property system is what
// the settings store and QML go through. Declaration order is the order in
// which save() writes and restore() reads: keep it. The defaults of the texts
// and switches are those of their entries in BookText and BookSwitch.
class BookConvertInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString outputFile MEMBER outputFile)
    Q_PROPERTY(QString pageProgressionDirection MEMBER pageProgressionDirection)
    Q_PROPERTY(QString textFlowDirection MEMBER textFlowDirection)
    Q_PROPERTY(QString bookLayout MEMBER bookLayout)
    Q_PROPERTY(QString primaryWritingMode MEMBER primaryWritingMode)
    Q_PROPERTY(bool allowSpread MEMBER allowSpread)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString titleKana MEMBER titleKana)
    Q_PROPERTY(QString creator1 MEMBER creator1)
    Q_PROPERTY(QString creator1Kana MEMBER creator1Kana)
    Q_PROPERTY(QString creator2 MEMBER creator2)
    Q_PROPERTY(QString creator2Kana MEMBER creator2Kana)
    Q_PROPERTY(QString publisher MEMBER publisher)
    Q_PROPERTY(QString publisherKana MEMBER publisherKana)
    Q_PROPERTY(QString language MEMBER language)
    Q_PROPERTY(QString identifier MEMBER identifier)
    Q_PROPERTY(bool isGenKindleFile MEMBER isGenKindleFile)
    Q_PROPERTY(bool convertSpace2Enspace MEMBER convertSpace2Enspace)
    Q_PROPERTY(bool enableHyperLink MEMBER enableHyperLink)
    Q_PROPERTY(bool makeFootnoteForEachFile MEMBER makeFootnoteForEachFile)
    Q_PROPERTY(bool enableUserCss MEMBER enableUserCss)
    Q_PROPERTY(QString userCssPath MEMBER userCssPath)
    Q_PROPERTY(bool useTextFormatFirstLineHeadline MEMBER useTextFormatFirstLineHeadline)
    Q_PROPERTY(bool useTextFormatHeadline MEMBER useTextFormatHeadline)
    Q_PROPERTY(bool useTextFormatRuby MEMBER useTextFormatRuby)
    Q_PROPERTY(bool useTextFormatRubyParen MEMBER useTextFormatRubyParen)
    Q_PROPERTY(bool useTextFormatImage MEMBER useTextFormatImage)
    Q_PROPERTY(bool useTextFormatParagraphAlign MEMBER useTextFormatParagraphAlign)
    Q_PROPERTY(bool useTextFormatParagraphIndent MEMBER useTextFormatParagraphIndent)
    Q_PROPERTY(bool useTextFormatBorder MEMBER useTextFormatBorder)
    Q_PROPERTY(bool useTextFormatPageBreak MEMBER useTextFormatPageBreak)
    Q_PROPERTY(bool useTextFormatHorizontalRule MEMBER useTextFormatHorizontalRule)
    Q_PROPERTY(bool useTextFormatTcy MEMBER useTextFormatTcy)
    Q_PROPERTY(bool useTextFormatBold MEMBER useTextFormatBold)
    Q_PROPERTY(bool useTextFormatItalic MEMBER useTextFormatItalic)
    Q_PROPERTY(bool useTextFormatEmMark MEMBER useTextFormatEmMark)
    Q_PROPERTY(bool useTextFormatEmMark2 MEMBER useTextFormatEmMark2)
    Q_PROPERTY(bool useTextFormatEmMarkComma MEMBER useTextFormatEmMarkComma)
    Q_PROPERTY(bool useTextFormatEraseConsecutiveBlankLine MEMBER useTextFormatEraseConsecutiveBlankLine)
    Q_PROPERTY(bool useTextFormatAdvanceMode MEMBER useTextFormatAdvanceMode)
    Q_PROPERTY(bool useMdFormatPageBreakBeforeH1 MEMBER useMdFormatPageBreakBeforeH1)
    Q_PROPERTY(bool useMdFormatConvertCrLf2Br MEMBER useMdFormatConvertCrLf2Br)
    Q_PROPERTY(bool useMdFormatRubyDen MEMBER useMdFormatRubyDen)
    Q_PROPERTY(bool useMdFormatRuby MEMBER useMdFormatRuby)
    Q_PROPERTY(bool useMdFormatRubyParen MEMBER useMdFormatRubyParen)
    Q_PROPERTY(bool useMdFormatEmMark MEMBER useMdFormatEmMark)
    Q_PROPERTY(bool useMdFormatEmMark2 MEMBER useMdFormatEmMark2)
    Q_PROPERTY(bool useMdFormatEmMarkComma MEMBER useMdFormatEmMarkComma)
    Q_PROPERTY(bool useMdFormatTcy MEMBER useMdFormatTcy)
    Q_PROPERTY(bool useCustomSizeOfPdfImage MEMBER useCustomSizeOfPdfImage)
    Q_PROPERTY(QSize pdfImageSize MEMBER pdfImageSize)    Q_PROPERTY(int pdfImageSizeIndex READ pdfImageSizeIndex WRITE setPdfImageSizeIndex NOTIFY pdfImageSizeIndexChanged)

public:
    enum BookType {
        fixHorizontal = 0,
        fixVertical = 1,
        reflowHorizontal = 2,
        reflowVertical = 3
    };
    Q_ENUM(BookType)

    // Holds a new book's values, as after clear().
    explicit BookConvertInfo(QObject* parent = nullptr);

    Q_INVOKABLE void clear();
    Q_INVOKABLE void clear(BookConvertInfo::BookType type);
    Q_INVOKABLE void save(BookConvertInfo::BookType type);
    Q_INVOKABLE void restore(BookConvertInfo::BookType type);
    // Whether the values are those restore(type) gives: nothing unsaved.
    Q_INVOKABLE bool isStored(BookConvertInfo::BookType type) const;

    bool operator==(const BookConvertInfo& other) const;

    static bool validPageProgressionDirection(const QString& value);
    static bool validTextFlowDirection(const QString& value);
    static bool validBookLayout(const QString& value);
    static bool validPrimaryWritingMode(const QString& value);
    static bool validPdfImageSize(const QSize& size);
    static bool validLanguage(const QString& code);
    // A text of the book information (a title, a name, a reading, the
    // identifier) as the book takes it: one of white space, characters no
    // reader shows (a zero-width space, a soft hyphen) and characters the
    // book's XML cannot hold (U+FFFF) alone says nothing and is empty, so a
    // required one is missing and an optional one is left out of the book,
    // never written as a blank. Any other keeps them as written, but for a
    // leading byte-order mark (U+FEFF), no part of a text.
    static QString bookInfoText(const QString& text);

    // The presets are indexes 0 to pdfImageSizeCount() - 1; a new book takes
    // the one of defaultPdfImageSizeIndex.
    static constexpr int defaultPdfImageSizeIndex = 1;
    static int pdfImageSizeCount();
    static QSize pdfImageIndex2Size(int index);
    static int pdfImageSize2Index(const QSize& size);

    int pdfImageSizeIndex() const;
    bool setPdfImageSizeIndex(int index);
    void setPdfImageSize(const QSize& size);

    // The constructor gives each the value clear() gives it.
    QString outputFile;
    QString pageProgressionDirection;
    QString textFlowDirection;
    QString bookLayout;
    QString primaryWritingMode;
    bool allowSpread;
    QString title;
    QString titleKana;
    QString creator1;
    QString creator1Kana;
    QString creator2;
    QString creator2Kana;
    QString publisher;
    QString publisherKana;
    QString language;
    QString identifier;
    bool isGenKindleFile;
    bool convertSpace2Enspace;
    bool enableHyperLink;
    bool makeFootnoteForEachFile;
    bool enableUserCss;
    QString userCssPath;
    bool useTextFormatFirstLineHeadline;
    bool useTextFormatHeadline;
    bool useTextFormatRuby;
    bool useTextFormatRubyParen;
    bool useTextFormatImage;
    bool useTextFormatParagraphAlign;
    bool useTextFormatParagraphIndent;
    bool useTextFormatBorder;
    bool useTextFormatPageBreak;
    bool useTextFormatHorizontalRule;
    bool useTextFormatTcy;
    bool useTextFormatBold;
    bool useTextFormatItalic;
    bool useTextFormatEmMark;
    bool useTextFormatEmMark2;
    bool useTextFormatEmMarkComma;
    bool useTextFormatEraseConsecutiveBlankLine;
    bool useTextFormatAdvanceMode;
    bool useMdFormatPageBreakBeforeH1;
    bool useMdFormatConvertCrLf2Br;
    bool useMdFormatRubyDen;
    bool useMdFormatRuby;
    bool useMdFormatRubyParen;
    bool useMdFormatEmMark;
    bool useMdFormatEmMark2;
    bool useMdFormatEmMarkComma;
    bool useMdFormatTcy;
    bool useCustomSizeOfPdfImage;
    QSize pdfImageSize;
signals:
    void pdfImageSizeIndexChanged();

private:
    // The settings group of a book type, empty for a value that is no book type.
    static QString settingsGroup(BookType type);
};

#endif
