#include "wordnumberingreader.h"

#include <QDomDocument>
#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include "word/wordstylereader.h"
#include "word/wordxml.h"

namespace {

const QString kBullet = QStringLiteral("bullet");

QString charIndex2Katakana(int index)
{
    static const QString table = QString::fromUtf16(
        u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン");
    if (index < 0)
        index = 0;
    return table.at(index % table.size());
}

QString charIndex2KatakanaIroha(int index)
{
    static const QString table = QString::fromUtf16(
        u"イロハニホヘトチリヌルヲワカヨタレソツネナラムウヰノオクヤマケフコエテアサキユメミシヱヒモセス");
    if (index < 0)
        index = 0;
    return table.at(index % table.size());
}

QString charIndex2ManuNumber(int index)
{
    if (index < 0)
        index = 0;
    return QString(QChar(0x2460 + index % 20));
}

const QString& kanjiDigits()
{
    static const QString digits = QString::fromUtf16(u"〇一二三四五六七八九");
    return digits;
}

QString halfWidth2fullWidthJapaneseNumberOnly(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = kanjiDigits().at(c.unicode() - '0');
    }
    return result;
}

// Japanese counting: 十, 十一, 二十一, 百, 千百一, 一万 ... A leading one is
// dropped before 十, 百 and 千 but kept before 万 and 億.
QString japaneseCounting(int n)
{
    if (n <= 0)
        return halfWidth2fullWidthJapaneseNumberOnly(QString::number(n));
    static const QString small_units = QString::fromUtf16(u"千百十");
    static const QString large_units = QString::fromUtf16(u"億万");
    auto group = [](int value) {
        QString text;
        const int places[3] = {1000, 100, 10};
        for (int i = 0; i < 3; ++i) {
            const int digit = value / places[i];
            value %= places[i];
            if (digit == 0)
                continue;
            if (digit > 1)
                text += kanjiDigits().at(digit);
            text += small_units.at(i);
        }
        if (value > 0)
            text += kanjiDigits().at(value);
        return text;
    };
    QString result;
    const int large[2] = {100000000, 10000};
    int rest = n;
    for (int i = 0; i < 2; ++i) {
        const int part = rest / large[i];
        rest %= large[i];
        if (part > 0)
            result += group(part) + large_units.at(i);
    }
    result += group(rest);
    return result;
}

QString halfWidth2fullWidth(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c.unicode() >= 0x21 && c.unicode() <= 0x7E)
            c = QChar(c.unicode() + 0xFEE0);
    }
    return result;
}

QString charIndex2Roman(int n, bool upper)
{
    if (n < 0)
        return QString();
    if (n == 0)
        return QStringLiteral("0");
    if (n >= 4000)
        return QString::number(n);
    static const char* const ones[] = {"", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};
    static const char* const tens[] = {"", "X", "XX", "XXX", "XL", "L", "LX", "LXX", "LXXX", "XC"};
    static const char* const hundreds[] = {"", "C", "CC", "CCC", "CD", "D", "DC", "DCC", "DCCC", "CM"};
    static const char* const thousands[] = {"", "M", "MM", "MMM"};
    const QString roman = QString::fromLatin1(thousands[n / 1000]) + QString::fromLatin1(hundreds[n / 100 % 10])
                        + QString::fromLatin1(tens[n / 10 % 10]) + QString::fromLatin1(ones[n % 10]);
    return upper ? roman : roman.toLower();
}

// Letters as Word writes them: A..Z, then AA, BB, ... ZZ, then AAA ...
// Past 30 letters a label would only grow: the number is written instead.
constexpr int kMaxLetterNumber = 26 * 30;

bool isLetterFormat(const QString& num_fmt)
{
    return num_fmt == QLatin1String("upperLetter") || num_fmt == QLatin1String("lowerLetter");
}

QString charIndex2Letter(int n, bool upper)
{
    if (n <= 0 || n > kMaxLetterNumber)
        return QString::number(n);
    const QChar letter((upper ? 'A' : 'a') + (n - 1) % 26);
    return QString((n - 1) / 26 + 1, letter);
}

} // namespace

class WordNumberingReader::Private
{
public:
    explicit Private(WordNumberingReader* owner) : owner(owner) {}

    bool setContent(const QString& path);
    NumberingProperty parseLevel(const QDomElement& lvl) const;
    NumberingProperty getNumberingProperty(const QString& num_id, int level);

    WordNumberingReader* owner;
    QHash<QString, NumberingItem> numbering_items;
    WordStyleReader* style_reader = nullptr;
    QHash<QString, QHash<int, int>> counters;
    // Per instance, its counters before its latest label, while that label
    // can still be undone.
    QHash<QString, QHash<int, int>> undo_counters;
    QSet<QString> warned;         // lists whose letters ran out
    QStringList warnings;
};

bool WordNumberingReader::Private::setContent(const QString& path)
{
    QDomDocument doc;
    if (!WordXml::loadPart(path, doc))
        return false;
    const QDomElement root = doc.documentElement();
    if (!WordXml::is(root, "numbering"))
        return false;

    QHash<QString, NumberingItem> abstracts;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!WordXml::is(child, "abstractNum"))
            continue;
        NumberingItem item;
        item.id = child.attribute(QStringLiteral("abstractNumId"));
        for (QDomElement lvl = child.firstChildElement(); !lvl.isNull(); lvl = lvl.nextSiblingElement()) {
            if (!WordXml::is(lvl, "lvl"))
                continue;
            const NumberingProperty level = parseLevel(lvl);
            item.levels.insert(level.level, level);
        }
        abstracts.insert(item.id, item);
    }

    bool found = false;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!WordXml::is(child, "num"))
            continue;
        found = true;
        NumberingItem item;
        item.id = child.attribute(QStringLiteral("numId"));
        for (QDomElement ref = child.firstChildElement(); !ref.isNull(); ref = ref.nextSiblingElement()) {
            if (!WordXml::is(ref, "abstractNumId"))
                continue;
            const auto it = abstracts.constFind(ref.attribute(QStringLiteral("val")));
            if (it != abstracts.constEnd() && !it->id.isEmpty())
                item.levels = it->levels;
        }
        numbering_items.insert(item.id, item);
    }
    return found;
}

NumberingProperty WordNumberingReader::Private::parseLevel(const QDomElement& lvl) const
{
    NumberingProperty level;
    level.level = lvl.attribute(QStringLiteral("ilvl")).toInt();
    // Word starts a list at 32767 at most; no count can then overflow.
    level.start = qBound(0, WordXml::firstChild(lvl, QStringLiteral("start")).attribute(QStringLiteral("val")).toInt(),
                         32767);
    level.num_format = WordXml::firstChild(lvl, QStringLiteral("numFmt")).attribute(QStringLiteral("val"));
    level.level_text = WordXml::firstChild(lvl, QStringLiteral("lvlText")).attribute(QStringLiteral("val"));
    level.enabled = true;
    int font_size = 20;
    const QString style_id = WordXml::firstChild(lvl, QStringLiteral("pStyle")).attribute(QStringLiteral("val"));
    if (!style_id.isEmpty() && style_reader)
        font_size = style_reader->getStyleItem(style_id).property.font_size;
    const QDomElement ind = WordXml::firstChild(WordXml::firstChild(lvl, QStringLiteral("pPr")), QStringLiteral("ind"));
    if (!ind.isNull())
        WordStyleReader::parseParagraphPropertyIndent(ind, level.indent, font_size);
    return level;
}

NumberingProperty WordNumberingReader::Private::getNumberingProperty(const QString& num_id, int level)
{
    const NumberingItem item = numbering_items.value(num_id);
    NumberingProperty result = item.levels.value(level, NumberingProperty());
    result.num_id = num_id;

    if (result.num_format == kBullet) {
        result.level_text = level <= 0 ? QStringLiteral("●")
                          : level == 1 ? QStringLiteral("＞")
                                       : QStringLiteral("○");
        // A bullet changes no counter, so there is nothing to undo.
        undo_counters.remove(num_id);
        return result;
    }

    undo_counters.insert(num_id, counters.value(num_id));
    QHash<int, int>& list_counters = counters[num_id];
    const int count = item.levels.size();
    for (int i = 0; i < count; ++i) {
        const NumberingProperty other = item.levels.value(i, NumberingProperty());
        if (other.level > level) {
            list_counters[other.level] = 0;
            continue;
        }
        int n = other.start + list_counters.value(other.level, 0);
        if (other.level < level)
            n -= 1;
        if (isLetterFormat(other.num_format) && n > kMaxLetterNumber && !warned.contains(num_id)) {
            warned.insert(num_id);
            warnings << QCoreApplication::translate("WordNumberingReader",
                                                    "List %1 counts past %2 in letters: its labels are numbers from there.")
                                .arg(num_id)
                                .arg(kMaxLetterNumber);
        }
        const QString placeholder = QStringLiteral("%") + QString::number(i + 1);
        result.level_text.replace(placeholder, WordNumberingReader::getFormattedNumber(other.num_format, n));
    }
    list_counters[level] += 1;

    // A level numbered "none" counts but shows no label at all.
    if (result.num_format == QLatin1String("none")) {
        result.enabled = false;
        result.level_text.clear();
    }
    return result;
}

// ---- public ----

WordNumberingReader::WordNumberingReader(QObject* parent) : QObject(parent), d(new Private(this)) {}

WordNumberingReader::~WordNumberingReader() = default;

bool WordNumberingReader::setContent(const QString& path)
{
    return d->setContent(path);
}

void WordNumberingReader::setStyeReader(WordStyleReader* style_reader)
{
    d->style_reader = style_reader;
}

NumberingProperty WordNumberingReader::getNumberingProperty(const QString& num_id, int level)
{
    return d->getNumberingProperty(num_id, level);
}

bool WordNumberingReader::isEnableNumberingProperty(const QString& num_id) const
{
    return d->numbering_items.contains(num_id);
}

void WordNumberingReader::resetCounter()
{
    for (auto it = d->counters.begin(); it != d->counters.end(); ++it) {
        for (auto level = it->begin(); level != it->end(); ++level)
            level.value() = 0;
    }
    d->undo_counters.clear();
}

void WordNumberingReader::rollbackCounter(const QString& num_id, int level)
{
    int& counter = d->counters[num_id][level];
    counter = qMax(0, counter - 1);
}

bool WordNumberingReader::rollbackLastNumbering(const QString& num_id)
{
    const auto it = d->undo_counters.find(num_id);
    if (it == d->undo_counters.end())
        return false;
    d->counters.insert(num_id, it.value());
    d->undo_counters.erase(it);
    return true;
}

QStringList WordNumberingReader::takeWarnings()
{
    QStringList warnings;
    warnings.swap(d->warnings);
    return warnings;
}

bool WordNumberingReader::isEmpty() const
{
    return d->numbering_items.isEmpty();
}

QString WordNumberingReader::getFormattedNumber(const QString& num_fmt, int n)
{
    if (num_fmt.contains(QLatin1String("aiueo")))
        return charIndex2Katakana(n - 1);
    if (num_fmt.contains(QLatin1String("iroha")))
        return charIndex2KatakanaIroha(n - 1);
    if (num_fmt == QLatin1String("japaneseCounting"))
        return japaneseCounting(n);
    if (num_fmt.contains(QLatin1String("japanese")) || num_fmt.contains(QLatin1String("ideograph")))
        return halfWidth2fullWidthJapaneseNumberOnly(QString::number(n));
    if (num_fmt.contains(QLatin1String("decimalEnclosedCircle")))
        return charIndex2ManuNumber(n - 1);
    if (num_fmt.contains(QLatin1String("FullWidth")))
        return halfWidth2fullWidth(QString::number(n));
    if (num_fmt.contains(QLatin1String("upperRoman")))
        return charIndex2Roman(n, true);
    if (num_fmt.contains(QLatin1String("lowerRoman")))
        return charIndex2Roman(n, false);
    if (num_fmt == QLatin1String("upperLetter"))
        return charIndex2Letter(n, true);
    if (num_fmt == QLatin1String("lowerLetter"))
        return charIndex2Letter(n, false);
    if (num_fmt == QLatin1String("none"))
        return QString();
    return QString::number(n);
}
