/*
 * Holds a book's conversion settings as QObject properties and moves them between defaults, the
 * settings store and validity checks. clear fills the text and switch fields from the BookText and
 * BookSwitch tables, and clear(type) overlays one book type's layout values. save and restore walk
 * the meta-object's properties under a per-type settings group, and operator== and isStored
 * compare the same property list. The PDF image size is kept as a QSize and also exposed as an
 * index into a fixed table of six sizes.
 */
#include "bookconvertinfo.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QSettings>
#include <QVariant>

#include "document/textcleaner.h"
#include "job/bookswitch.h"
#include "job/booktext.h"
#include "job/languagelistmodel.h"

namespace {

// Three portrait sizes, then the same three turned to landscape.
const QSize kPdfImageSizes[] = {
    QSize(910, 1280),
    QSize(1360, 1920),
    QSize(1815, 2560),
    QSize(1280, 910),
    QSize(1920, 1360),
    QSize(2560, 1815),
};
const int kPdfImageSizeCount = int(sizeof(kPdfImageSizes) / sizeof(kPdfImageSizes[0]));

// Unicode's Default_Ignorable_Code_Point (DerivedCoreProperties.txt of
// Unicode 14): code points a reading system draws as nothing, as the soft
// hyphen, the zero-width spaces and joiners, the Hangul fillers, the
// variation selectors and the tag characters. Qt has no query for it.
const struct {
    uint first;
    uint last;
} kDefaultIgnorable[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},
    {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F}, {0x202A, 0x202E},
    {0x2060, 0x206F}, {0x3164, 0x3164}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool defaultIgnorable(uint code)
{
    for (const auto& range : kDefaultIgnorable) {
        if (code >= range.first && code <= range.last)
            return true;
    }
    return false;
}

}

BookConvertInfo::BookConvertInfo(QObject* parent)
    : QObject(parent)
{
    // One made by the interface (the book defaults' editor) holds a new
    // book's values before anything is restored into it.
    clear();
}

void BookConvertInfo::clear()
{
    // Each table entry pairs a member pointer with its fallback, so a new field needs only a table
    // entry to be cleared.
    for (const BookText& entry : BookText::all())
        this->*entry.member = QString::fromLatin1(entry.fallback);
    for (const BookSwitch& entry : BookSwitch::all())
        this->*entry.member = entry.fallback;
    pdfImageSize = pdfImageIndex2Size(defaultPdfImageSizeIndex);
}

void BookConvertInfo::clear(BookConvertInfo::BookType type)
{
    clear();
    // A type value not listed takes the reflowVertical layout, since default shares its case.
    switch (type) {
    case fixHorizontal:
        pageProgressionDirection = QStringLiteral("left");
        textFlowDirection = QStringLiteral("horizontal");
        bookLayout = QStringLiteral("prepaginated");
        primaryWritingMode = QStringLiteral("horizontal-lr");
        break;
    case fixVertical:
        pageProgressionDirection = QStringLiteral("right");
        textFlowDirection = QStringLiteral("vertical");
        bookLayout = QStringLiteral("prepaginated");
        primaryWritingMode = QStringLiteral("horizontal-rl");
        break;
    case reflowHorizontal:
        pageProgressionDirection = QStringLiteral("left");
        textFlowDirection = QStringLiteral("horizontal");
        bookLayout = QStringLiteral("reflowable");
        primaryWritingMode = QStringLiteral("horizontal-rl");
        break;
    case reflowVertical:
    default:
        pageProgressionDirection = QStringLiteral("right");
        textFlowDirection = QStringLiteral("vertical");
        bookLayout = QStringLiteral("reflowable");
        primaryWritingMode = QStringLiteral("horizontal-rl");
        break;
    }
}

QString BookConvertInfo::settingsGroup(BookType type)
{
    // valueToKey gives null for a value outside the enum, such as a cast integer. fixVertical
    // gives the group BookConvertInfo/fixVertical.
    const char* key = QMetaEnum::fromType<BookType>().valueToKey(type);
    if (!key)
        return QString();
    return QStringLiteral("BookConvertInfo/%1").arg(QString::fromLatin1(key));
}

void BookConvertInfo::save(BookConvertInfo::BookType type)
{
    const QString group = settingsGroup(type);
    if (group.isEmpty())
        return;  // no sub-group to write to; never guess one

    QSettings settings;
    const QMetaObject* meta = metaObject();
    // Index 0 starts with QObject's own properties, so objectName is stored along with the book's,
    // each under group/propertyName.
    for (int i = 0; i < meta->propertyCount(); i++) {
        const QMetaProperty property = meta->property(i);
        settings.setValue(QStringLiteral("%1/%2").arg(group, QString::fromLatin1(property.name())),
                          property.read(this));
    }
}

void BookConvertInfo::restore(BookConvertInfo::BookType type)
{
    const QString group = settingsGroup(type);
    // Cleared to the type's defaults first, with each current value passed as the fallback, so a
    // key missing from the store leaves that default in place.
    clear(type);
    if (group.isEmpty())
        return;

    QSettings settings;
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); i++) {
        const QMetaProperty property = meta->property(i);
        const QVariant current = property.read(this);
        const QVariant stored = settings.value(
                    QStringLiteral("%1/%2").arg(group, QString::fromLatin1(property.name())), current);
        property.write(this, stored);
    }
}

bool BookConvertInfo::isStored(BookConvertInfo::BookType type) const
{
    // Builds a fresh object and restores it from the store on each call, so the answer follows the
    // settings as they are now.
    BookConvertInfo stored;
    stored.restore(type);
    return *this == stored;
}

bool BookConvertInfo::operator==(const BookConvertInfo& other) const
{
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); i++) {
        const QMetaProperty property = meta->property(i);
        if (property.read(this) != property.read(&other))
            return false;
    }
    return true;
}

bool BookConvertInfo::validPageProgressionDirection(const QString& value)
{
    return value == QLatin1String("left") || value == QLatin1String("right");
}

bool BookConvertInfo::validTextFlowDirection(const QString& value)
{
    return value == QLatin1String("auto") || value == QLatin1String("vertical")
            || value == QLatin1String("horizontal");
}

bool BookConvertInfo::validBookLayout(const QString& value)
{
    return value == QLatin1String("reflowable") || value == QLatin1String("prepaginated");
}

bool BookConvertInfo::validPrimaryWritingMode(const QString& value)
{
    return value == QLatin1String("horizontal-rl") || value == QLatin1String("horizontal-lr")
            || value == QLatin1String("vertical-rl") || value == QLatin1String("vertical-lr");
}

bool BookConvertInfo::validPdfImageSize(const QSize& size)
{
    // A square page counts as portrait, so its short side obeys the long-side rule.
    const int longer = qMax(size.width(), size.height());
    // Examples: 910 by 1280 has longer 1280 and shorter 910, and passes. A 1000 by 1000 square
    // counts 1000 as both sides and passes, while 900 by 900 fails on the long side.
    const int shorter = size.width() == size.height() ? longer : qMin(size.width(), size.height());
    return longer >= 1000 && longer <= 10000 && shorter >= 625 && shorter <= 10000;
}

bool BookConvertInfo::validLanguage(const QString& code)
{
    LanguageListModel languages;
    // Valid only when the code maps to an index and that index maps back to the same code. A model
    // is built for each check.
    return languages.currentIso639(languages.getIso639Index(code)) == code;
}

QString BookConvertInfo::bookInfoText(const QString& text)
{
    // A leading U+FEFF is a byte-order mark a file's text brought along.
    const QString value = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    // White space of any kind, the ideographic space of Japanese text among
    // it, what no reader shows, and what the book's writer leaves out of
    // its XML (a noncharacter) or writes as a blank (a control).
    for (const uint code : value.toUcs4()) {
        // QChar holds only 16 bits, so the noncharacter and control tests cover the Basic
        // Multilingual Plane only. Higher code points rely on the space and ignorable tests.
        const bool unwritten = code <= 0xFFFF
                && (TextCleaner::isNoncharacter(QChar(code)) || TextCleaner::isControl(QChar(code)));
        // The first visible code point returns the text with its mark stripped. A title of only
        // ideographic spaces and a zero-width space yields an empty string.
        if (!QChar::isSpace(code) && !defaultIgnorable(code) && !unwritten)
            return value;
    }
    return QString();
}

int BookConvertInfo::pdfImageSizeCount()
{
    return kPdfImageSizeCount;
}

QSize BookConvertInfo::pdfImageIndex2Size(int index)
{
    // The invalid size (-1, -1) fails validPdfImageSize, which setPdfImageSizeIndex relies on to
    // reject the index.
    if (index < 0 || index >= kPdfImageSizeCount)
        return QSize(-1, -1);
    return kPdfImageSizes[index];
}

int BookConvertInfo::pdfImageSize2Index(const QSize& size)
{
    for (int i = 0; i < kPdfImageSizeCount; i++) {
        if (kPdfImageSizes[i] == size)
            return i;
    }
    return kPdfImageSizeCount;
}

int BookConvertInfo::pdfImageSizeIndex() const
{
    return pdfImageSize2Index(pdfImageSize);
}

bool BookConvertInfo::setPdfImageSizeIndex(int index)
{
    const QSize target = pdfImageIndex2Size(index);
    // Returns false without a signal both for an unchanged size and for an index outside the
    // table.
    if (target == pdfImageSize || !validPdfImageSize(target))
        return false;
    pdfImageSize = target;
    emit pdfImageSizeIndexChanged();
    return true;
}

void BookConvertInfo::setPdfImageSize(const QSize& size)
{
    // Accepts sizes outside the table, after which pdfImageSizeIndex reports the table's count.
    // The signal is emitted on every valid call, even when the size is unchanged.
    if (!validPdfImageSize(size))
        return;
    pdfImageSize = size;
    emit pdfImageSizeIndexChanged();
}
