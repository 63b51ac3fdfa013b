/*
 * Holds the languages a book may name as a fixed table, turned into rows by the constructor: each
 * name is translated, the rows are sorted by that text, and then a hash from code to row is
 * filled. QML reads a row through the single modelData role as "Name(code)". currentIso639 turns a
 * chosen row back into a code and getIso639Index turns a stored code into a row, both falling back
 * to "ja". The hash is built only after sorting, because the sort moves rows and the hash stores
 * their final positions.
 */
#include "languagelistmodel.h"

namespace {

// name is the English text. It is marked with the context "LanguageListModel", which is the
// context tr uses inside this class, so the constructor's tr finds its translation.
struct LanguageSource {
    const char* code;
    const char* name;
};

// In code order; the constructor sorts the rows by their translated names.
const LanguageSource kLanguages[] = {
    { "af", QT_TRANSLATE_NOOP("LanguageListModel", "Afrikaans") },
    { "ar", QT_TRANSLATE_NOOP("LanguageListModel", "Arabic") },
    { "az", QT_TRANSLATE_NOOP("LanguageListModel", "Azerbaijani") },
    { "be", QT_TRANSLATE_NOOP("LanguageListModel", "Belarusian") },
    { "bg", QT_TRANSLATE_NOOP("LanguageListModel", "Bulgarian") },
    { "bn", QT_TRANSLATE_NOOP("LanguageListModel", "Bengali") },
    { "br", QT_TRANSLATE_NOOP("LanguageListModel", "Breton") },
    { "ca", QT_TRANSLATE_NOOP("LanguageListModel", "Catalan") },
    { "co", QT_TRANSLATE_NOOP("LanguageListModel", "Corsican") },
    { "cs", QT_TRANSLATE_NOOP("LanguageListModel", "Czech") },
    { "cy", QT_TRANSLATE_NOOP("LanguageListModel", "Welsh") },
    { "da", QT_TRANSLATE_NOOP("LanguageListModel", "Danish") },
    { "de", QT_TRANSLATE_NOOP("LanguageListModel", "German") },
    { "el", QT_TRANSLATE_NOOP("LanguageListModel", "Greek") },
    { "en", QT_TRANSLATE_NOOP("LanguageListModel", "English") },
    { "es", QT_TRANSLATE_NOOP("LanguageListModel", "Spanish") },
    { "et", QT_TRANSLATE_NOOP("LanguageListModel", "Estonian") },
    { "eu", QT_TRANSLATE_NOOP("LanguageListModel", "Basque") },
    { "fa", QT_TRANSLATE_NOOP("LanguageListModel", "Persian") },
    { "fi", QT_TRANSLATE_NOOP("LanguageListModel", "Finnish") },
    { "fo", QT_TRANSLATE_NOOP("LanguageListModel", "Faroese") },
    { "fr", QT_TRANSLATE_NOOP("LanguageListModel", "French") },
    { "fy", QT_TRANSLATE_NOOP("LanguageListModel", "Western Frisian") },
    { "ga", QT_TRANSLATE_NOOP("LanguageListModel", "Irish") },
    { "gd", QT_TRANSLATE_NOOP("LanguageListModel", "Scottish Gaelic") },
    { "gl", QT_TRANSLATE_NOOP("LanguageListModel", "Galician") },
    { "gu", QT_TRANSLATE_NOOP("LanguageListModel", "Gujarati") },
    { "gv", QT_TRANSLATE_NOOP("LanguageListModel", "Manx") },
    { "he", QT_TRANSLATE_NOOP("LanguageListModel", "Hebrew") },
    { "hi", QT_TRANSLATE_NOOP("LanguageListModel", "Hindi") },
    { "hr", QT_TRANSLATE_NOOP("LanguageListModel", "Croatian") },
    { "hu", QT_TRANSLATE_NOOP("LanguageListModel", "Hungarian") },
    { "hy", QT_TRANSLATE_NOOP("LanguageListModel", "Armenian") },
    { "id", QT_TRANSLATE_NOOP("LanguageListModel", "Indonesian") },
    { "is", QT_TRANSLATE_NOOP("LanguageListModel", "Icelandic") },
    { "it", QT_TRANSLATE_NOOP("LanguageListModel", "Italian") },
    { "ja", QT_TRANSLATE_NOOP("LanguageListModel", "Japanese") },
    { "ka", QT_TRANSLATE_NOOP("LanguageListModel", "Georgian") },
    { "kk", QT_TRANSLATE_NOOP("LanguageListModel", "Kazakh") },
    { "kn", QT_TRANSLATE_NOOP("LanguageListModel", "Kannada") },
    { "ko", QT_TRANSLATE_NOOP("LanguageListModel", "Korean") },
    { "kw", QT_TRANSLATE_NOOP("LanguageListModel", "Cornish") },
    { "la", QT_TRANSLATE_NOOP("LanguageListModel", "Latin") },
    { "lb", QT_TRANSLATE_NOOP("LanguageListModel", "Luxembourgish") },
    { "lt", QT_TRANSLATE_NOOP("LanguageListModel", "Lithuanian") },
    { "lv", QT_TRANSLATE_NOOP("LanguageListModel", "Latvian") },
    { "mk", QT_TRANSLATE_NOOP("LanguageListModel", "Macedonian") },
    { "ml", QT_TRANSLATE_NOOP("LanguageListModel", "Malayalam") },
    { "mr", QT_TRANSLATE_NOOP("LanguageListModel", "Marathi") },
    { "ms", QT_TRANSLATE_NOOP("LanguageListModel", "Malay") },
    { "mt", QT_TRANSLATE_NOOP("LanguageListModel", "Maltese") },
    { "nb", QT_TRANSLATE_NOOP("LanguageListModel", "Norwegian Bokmål") },
    { "ne", QT_TRANSLATE_NOOP("LanguageListModel", "Nepali") },
    { "nl", QT_TRANSLATE_NOOP("LanguageListModel", "Dutch") },
    { "nn", QT_TRANSLATE_NOOP("LanguageListModel", "Norwegian Nynorsk") },
    { "no", QT_TRANSLATE_NOOP("LanguageListModel", "Norwegian") },
    { "or", QT_TRANSLATE_NOOP("LanguageListModel", "Oriya") },
    { "pa", QT_TRANSLATE_NOOP("LanguageListModel", "Punjabi") },
    { "pl", QT_TRANSLATE_NOOP("LanguageListModel", "Polish") },
    { "pt", QT_TRANSLATE_NOOP("LanguageListModel", "Portuguese") },
    { "rm", QT_TRANSLATE_NOOP("LanguageListModel", "Romansh") },
    { "ro", QT_TRANSLATE_NOOP("LanguageListModel", "Romanian") },
    { "ru", QT_TRANSLATE_NOOP("LanguageListModel", "Russian") },
    { "sa", QT_TRANSLATE_NOOP("LanguageListModel", "Sanskrit") },
    { "sk", QT_TRANSLATE_NOOP("LanguageListModel", "Slovak") },
    { "sl", QT_TRANSLATE_NOOP("LanguageListModel", "Slovenian") },
    { "sq", QT_TRANSLATE_NOOP("LanguageListModel", "Albanian") },
    { "sr", QT_TRANSLATE_NOOP("LanguageListModel", "Serbian") },
    { "sv", QT_TRANSLATE_NOOP("LanguageListModel", "Swedish") },
    { "sw", QT_TRANSLATE_NOOP("LanguageListModel", "Swahili") },
    { "ta", QT_TRANSLATE_NOOP("LanguageListModel", "Tamil") },
    { "te", QT_TRANSLATE_NOOP("LanguageListModel", "Telugu") },
    { "th", QT_TRANSLATE_NOOP("LanguageListModel", "Thai") },
    { "tn", QT_TRANSLATE_NOOP("LanguageListModel", "Tswana") },
    { "tr", QT_TRANSLATE_NOOP("LanguageListModel", "Turkish") },
    { "ts", QT_TRANSLATE_NOOP("LanguageListModel", "Tsonga") },
    { "tt", QT_TRANSLATE_NOOP("LanguageListModel", "Tatar") },
    { "uk", QT_TRANSLATE_NOOP("LanguageListModel", "Ukrainian") },
    { "ur", QT_TRANSLATE_NOOP("LanguageListModel", "Urdu") },
    { "uz", QT_TRANSLATE_NOOP("LanguageListModel", "Uzbek") },
    { "vi", QT_TRANSLATE_NOOP("LanguageListModel", "Vietnamese") },
    { "xh", QT_TRANSLATE_NOOP("LanguageListModel", "Xhosa") },
    { "zh", QT_TRANSLATE_NOOP("LanguageListModel", "Chinese") },
    { "zu", QT_TRANSLATE_NOOP("LanguageListModel", "Zulu") },
};

// The answer for a row outside the list and for a code that is not in the table.
const QString kFallbackCode = QStringLiteral("ja");

}

LanguageListModel::LanguageListModel(QObject* parent)
    : QAbstractListModel(parent)
{
    // Names are translated once, with whatever translator is installed when the model is built. A
    // translator installed later does not rename the rows.
    for (const LanguageSource& source : kLanguages)
        m_items.append({ tr(source.name), QString::fromLatin1(source.code) });

    // Plain code-unit order of the shown names, so the box reads alphabetically
    // whatever the locale.
    for (int i = 0; i < m_items.count(); i++) {
        // Each pass i swaps in any later name that is smaller, so position i ends up holding the
        // smallest remaining name. With about eighty rows the quadratic cost does not matter.
        for (int j = i + 1; j < m_items.count(); j++) {
            // QString comparison is by UTF-16 code unit. For example, "German" > "Danish" because
            // 'G' > 'D'. A translated name starting with 'É' (U+00C9) sorts after every name
            // starting with an unaccented Latin letter.
            if (m_items.at(i).name > m_items.at(j).name)
                m_items.swapItemsAt(i, j);
        }
    }

    // Filled after sorting, so each value is the row as shown. Because insert replaces, a code
    // that appeared twice would keep its later row.
    for (int i = 0; i < m_items.count(); i++)
        m_indexOfCode.insert(m_items.at(i).iso639, i);
}

// The list is flat: the parent is not consulted and the count is always the whole table.
int LanguageListModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent)
    return m_items.count();
}

// Every role except ModelData, Qt::DisplayRole included, gives an empty QVariant through item.
QVariant LanguageListModel::data(const QModelIndex& index, int role) const
{
    return item(index.row(), LanguageListModelRoles(role));
}

// Exposes the one role under the name QML delegates read as modelData.
QHash<int, QByteArray> LanguageListModel::roleNames() const
{
    return { { ModelData, QByteArrayLiteral("modelData") } };
}

// A row outside the list or any other role gives an invalid QVariant.
QVariant LanguageListModel::item(int row, LanguageListModelRoles role) const
{
    if (row < 0 || row >= m_items.count() || role != ModelData)
        return QVariant();
    const LanguageItem& language = m_items.at(row);
    // There is no space before the bracket: the German row reads "German(de)", or the translated
    // name followed by "(de)".
    return QStringLiteral("%1(%2)").arg(language.name, language.iso639);
}

// Gives an empty string only when there are no rows. An unselected row such as -1 gives the
// fallback code.
QString LanguageListModel::currentIso639(int row) const
{
    if (m_items.isEmpty())
        return QString();
    if (row < 0 || row >= m_items.count())
        return kFallbackCode;
    return m_items.at(row).iso639;
}

int LanguageListModel::getIso639Index(QString iso639) const
{
    // A code found in the hash returns its sorted row directly.
    const auto found = m_indexOfCode.constFind(iso639);
    if (found != m_indexOfCode.constEnd())
        return found.value();
    // An unknown code, for example "xx", gives the row of "ja". If "ja" were absent too, the
    // answer would be row 0.
    return m_indexOfCode.value(kFallbackCode, 0);
}
