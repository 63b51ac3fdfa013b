// Reading and writing the project file: the JSON form, and the older INI form
// that is still read but never written.
#include "epubmaker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRect>
#include <QSettings>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/supportfiletype.h"
#include "document/tools.h"
#include "job/documentlistmodel.h"

using Document::ContentType;
using Document::FirstPagePosition;
using Document::ImageHandlingType;

namespace {

using BoolGetter = bool (EpubMaker::*)() const;
using BoolSetter = void (EpubMaker::*)(bool);

struct SwitchKey {
    const char* key;
    BoolGetter get;
    BoolSetter set;
    bool fallback;
};

// The conversion switches of the JSON form, in the order they are applied.
// The footnote switch goes before the hyperlink switch on purpose.
const SwitchKey making_switches[] = {
    {"making.generateMobi", &EpubMaker::isGenKindleFile, &EpubMaker::setIsGenKindleFile, false},
    {"making.convertSpaceToEnspace", &EpubMaker::convertSpace2Enspace, &EpubMaker::setConvertSpace2Enspace, false},
    {"making.makeFootnotesForEachFile", &EpubMaker::makeFootnoteForEachFile, &EpubMaker::setMakeFootnoteForEachFile, false},
    {"making.enableHyperLink", &EpubMaker::enableHyperLink, &EpubMaker::setEnableHyperLink, false},
    {"making.userCss.enable", &EpubMaker::enableUserCss, &EpubMaker::setEnableUserCss, false},
};

// The blank-line rule is not here: it falls back to an older key.
const SwitchKey text_switches[] = {
    {"making.format.text.firstLineHeading", &EpubMaker::useTextFormatFirstLineHeadline, &EpubMaker::setUseTextFormatFirstLineHeadline, true},
    {"making.format.text.heading", &EpubMaker::useTextFormatHeadline, &EpubMaker::setUseTextFormatHeadline, true},
    {"making.format.text.rubyAngle", &EpubMaker::useTextFormatRuby, &EpubMaker::setUseTextFormatRuby, true},
    {"making.format.text.rubyParen", &EpubMaker::useTextFormatRubyParen, &EpubMaker::setUseTextFormatRubyParen, true},
    {"making.format.text.image", &EpubMaker::useTextFormatImage, &EpubMaker::setUseTextFormatImage, true},
    {"making.format.text.paragraphAlign", &EpubMaker::useTextFormatParagraphAlign, &EpubMaker::setUseTextFormatParagraphAlign, true},
    {"making.format.text.paragraphIndent", &EpubMaker::useTextFormatParagraphIndent, &EpubMaker::setUseTextFormatParagraphIndent, true},
    {"making.format.text.border", &EpubMaker::useTextFormatBorder, &EpubMaker::setUseTextFormatBorder, true},
    {"making.format.text.pageBreak", &EpubMaker::useTextFormatPageBreak, &EpubMaker::setUseTextFormatPageBreak, true},
    {"making.format.text.horizontalRule", &EpubMaker::useTextFormatHorizontalRule, &EpubMaker::setUseTextFormatHorizontalRule, true},
    {"making.format.text.tcy", &EpubMaker::useTextFormatTcy, &EpubMaker::setUseTextFormatTcy, true},
    {"making.format.text.bold", &EpubMaker::useTextFormatBold, &EpubMaker::setUseTextFormatBold, true},
    {"making.format.text.italic", &EpubMaker::useTextFormatItalic, &EpubMaker::setUseTextFormatItalic, true},
    {"making.format.text.emMark", &EpubMaker::useTextFormatEmMark, &EpubMaker::setUseTextFormatEmMark, true},
    {"making.format.text.emMark2", &EpubMaker::useTextFormatEmMark2, &EpubMaker::setUseTextFormatEmMark2, true},
    {"making.format.text.emMarkComma", &EpubMaker::useTextFormatEmMarkComma, &EpubMaker::setUseTextFormatEmMarkComma, true},
};

const SwitchKey markdown_switches[] = {
    {"making.format.text.advanceMode", &EpubMaker::useTextFormatAdvanceMode, &EpubMaker::setUseTextFormatAdvanceMode, false},
    {"making.format.markdown.pageBreakBeforeH1", &EpubMaker::useMdFormatPageBreakBeforeH1, &EpubMaker::setUseMdFormatPageBreakBeforeH1, true},
    {"making.format.markdown.convertCrlfToBr", &EpubMaker::useMdFormatConvertCrLf2Br, &EpubMaker::setUseMdFormatConvertCrLf2Br, true},
    {"making.format.markdown.rubyCurly", &EpubMaker::useMdFormatRubyDen, &EpubMaker::setUseMdFormatRubyDen, true},
    {"making.format.markdown.rubyAngle", &EpubMaker::useMdFormatRuby, &EpubMaker::setUseMdFormatRuby, true},
    {"making.format.markdown.rubyParen", &EpubMaker::useMdFormatRubyParen, &EpubMaker::setUseMdFormatRubyParen, true},
    {"making.format.markdown.emMark", &EpubMaker::useMdFormatEmMark, &EpubMaker::setUseMdFormatEmMark, true},
    {"making.format.markdown.emMark2", &EpubMaker::useMdFormatEmMark2, &EpubMaker::setUseMdFormatEmMark2, true},
    {"making.format.markdown.emMarkComma", &EpubMaker::useMdFormatEmMarkComma, &EpubMaker::setUseMdFormatEmMarkComma, true},
    {"making.format.markdown.tcy", &EpubMaker::useMdFormatTcy, &EpubMaker::setUseMdFormatTcy, true},
    {"making.pdf.fixedImageSize.enable", &EpubMaker::useCustomSizeOfPdfImage, &EpubMaker::setUseCustomSizeOfPdfImage, false},
};

using TextGetter = QString (EpubMaker::*)() const;
using TextSetter = void (EpubMaker::*)(const QString&);

struct TextKey {
    const char* key;
    TextGetter get;
    TextSetter set;
};

const TextKey info_texts[] = {
    {"info.title", &EpubMaker::title, &EpubMaker::setTitle},
    {"info.titleKana", &EpubMaker::titleKana, &EpubMaker::setTitleKana},
    {"info.creator1", &EpubMaker::creator1, &EpubMaker::setCreator1},
    {"info.creator1Kana", &EpubMaker::creator1Kana, &EpubMaker::setCreator1Kana},
    {"info.creator2", &EpubMaker::creator2, &EpubMaker::setCreator2},
    {"info.creator2Kana", &EpubMaker::creator2Kana, &EpubMaker::setCreator2Kana},
    {"info.publisher", &EpubMaker::publisher, &EpubMaker::setPublisher},
    {"info.publisherKana", &EpubMaker::publisherKana, &EpubMaker::setPublisherKana},
};

// The older form: text keys and switches in the order they are applied.
struct OldTextKey {
    const char* key;
    TextSetter set;
};

const OldTextKey old_info_texts[] = {
    {"TITLE", &EpubMaker::setTitle},
    {"TITLEKANA", &EpubMaker::setTitleKana},
    {"CREATOR1", &EpubMaker::setCreator1},
    {"CREATOR1KANA", &EpubMaker::setCreator1Kana},
    {"CREATOR2", &EpubMaker::setCreator2},
    {"CREATOR2KANA", &EpubMaker::setCreator2Kana},
    {"PUBLISHER", &EpubMaker::setPublisher},
    {"PUBLISHERKANA", &EpubMaker::setPublisherKana},
};

struct OldSwitchKey {
    const char* key;
    BoolSetter set;
    bool fallback;
};

const OldSwitchKey old_making_switches[] = {
    {"GEN_KINDLE", &EpubMaker::setIsGenKindleFile, false},
    {"CONVERT_SPACE_2_ENSPACE", &EpubMaker::setConvertSpace2Enspace, false},
    {"ENABLE_HYPER_LINK", &EpubMaker::setEnableHyperLink, false},
    {"ENABLE_USER_CSS", &EpubMaker::setEnableUserCss, false},
};

const OldSwitchKey old_format_switches[] = {
    {"USE_FORMAT_FIRST_LINE_HEADLINE", &EpubMaker::setUseTextFormatFirstLineHeadline, true},
    {"USE_FORMAT_HEADLINE", &EpubMaker::setUseTextFormatHeadline, true},
    {"USE_FORMAT_RUBY", &EpubMaker::setUseTextFormatRuby, true},
    {"USE_FORMAT_RUBY_PAREN", &EpubMaker::setUseTextFormatRubyParen, true},
    {"USE_FORMAT_IMAGE", &EpubMaker::setUseTextFormatImage, true},
    {"USE_FORMAT_PARAGRAPH_ALIGN", &EpubMaker::setUseTextFormatParagraphAlign, true},
    {"USE_FORMAT_PARAGRAPH_INDENT", &EpubMaker::setUseTextFormatParagraphIndent, true},
    {"USE_FORMAT_BORDER", &EpubMaker::setUseTextFormatBorder, true},
    {"USE_FORMAT_PAGE_BREAK", &EpubMaker::setUseTextFormatPageBreak, true},
    {"USE_FORMAT_HORIZONTAL_RULE", &EpubMaker::setUseTextFormatHorizontalRule, true},
    {"USE_FORMAT_TCY", &EpubMaker::setUseTextFormatTcy, true},
    {"USE_FORMAT_BOLD", &EpubMaker::setUseTextFormatBold, true},
    {"USE_FORMAT_ITALIC", &EpubMaker::setUseTextFormatItalic, true},
    {"USE_FORMAT_EMMARK", &EpubMaker::setUseTextFormatEmMark, true},
    {"USE_FORMAT_EMMARK2", &EpubMaker::setUseTextFormatEmMark2, true},
    {"USE_FORMAT_EMMARK_COMMA", &EpubMaker::setUseTextFormatEmMarkComma, true},
    {"USE_FORMAT_SHORTEN_EMPTY_LINE", &EpubMaker::setUseTextFormatEraseConsecutiveBlankLine, false},
    {"USE_FORMAT_ADVANCE_MODE", &EpubMaker::setUseTextFormatAdvanceMode, false},
    {"USE_MD_FORMAT_PAGE_BREAK_BEFORE_H1", &EpubMaker::setUseMdFormatPageBreakBeforeH1, true},
    {"USE_MD_FORMAT_CONVERT_CRLF_2_BR", &EpubMaker::setUseMdFormatConvertCrLf2Br, true},
    {"USE_MD_FORMAT_RUBY_DEN", &EpubMaker::setUseMdFormatRubyDen, true},
    {"USE_MD_FORMAT_RUBY_BUCKET", &EpubMaker::setUseMdFormatRuby, true},
    {"USE_MD_FORMAT_RUBY_PAREN", &EpubMaker::setUseMdFormatRubyParen, true},
    {"USE_MD_FORMAT_EM_MARK", &EpubMaker::setUseMdFormatEmMark, true},
    {"USE_MD_FORMAT_EM_MARK2", &EpubMaker::setUseMdFormatEmMark2, true},
    {"USE_MD_FORMAT_EM_MARK_COMMA", &EpubMaker::setUseMdFormatEmMarkComma, true},
    {"USE_MD_FORMAT_TCY", &EpubMaker::setUseMdFormatTcy, true},
};

// Every top-level key of the older form. A text that has none of them is no
// project of ours, whatever the INI reader makes of it.
QSet<QString> oldTopLevelKeys()
{
    QSet<QString> keys = {
        QStringLiteral("OUTPUTFILE"), QStringLiteral("PAGEPROGRESSIONDIRECTION"),
        QStringLiteral("CHARACTORLAYOUTDIRECTION"), QStringLiteral("BOOKLAYOUT"),
        QStringLiteral("PRIMARYWRITINGMODE"), QStringLiteral("PROJECT_ITEM_ALLOWSPREAD"),
        QStringLiteral("LANGUAGE"), QStringLiteral("IDENTIFIER"), QStringLiteral("USER_CSS_PATH"),
        QStringLiteral("MODEL/size"),
    };
    for (const auto& entry : old_info_texts)
        keys.insert(QLatin1String(entry.key));
    for (const auto& entry : old_making_switches)
        keys.insert(QLatin1String(entry.key));
    for (const auto& entry : old_format_switches)
        keys.insert(QLatin1String(entry.key));
    return keys;
}

// The path rule: stored relative to the project folder, read back against it.
QString toProjectPath(const QDir& folder, const QString& path)
{
    return folder.relativeFilePath(path);
}

QString fromProjectPath(const QDir& folder, const QString& path)
{
    // Nothing written stays nothing, not the project's folder.
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(folder.absoluteFilePath(path));
}

// A whole number that fits an int; anything else counts as absent.
int jsonInt(const QJsonValue& value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < double(INT_MIN)
            || number > double(INT_MAX))
        return fallback;
    return int(number);
}

bool jsonBool(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

// The elements of an INI array that the file holds, as indexes in their
// order, within the count it claims. Only what is there is read: a damaged
// "size" or one element numbered 2000000000 must not make the loader walk
// millions of empty rows.
QList<int> arrayIndexes(QSettings& ini, const QString& name)
{
    const int claimed = ini.beginReadArray(name);
    QList<int> indexes;
    for (const QString& group : ini.childGroups()) {
        bool ok = false;
        const int number = group.toInt(&ok);
        if (ok && number >= 1 && number <= claimed)
            indexes.append(number - 1);
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// Every top-level key of the JSON form. An object with none of them is no
// project of ours.
bool hasProjectKey(const QJsonObject& root)
{
    static const char* const others[] = {
        "making.epubPath", "spec.pageProgressionDirection", "spec.textFlowDirection",
        "spec.charactorLayoutDirection", "spec.layout", "spec.primaryWritingMode", "spec.allowSpread",
        "info.language", "info.identifier", "making.userCss.path", "making.format.text.eraseConsecutiveBlankLine",
        "making.format.text.shortenEmptyLine", "making.pdf.fixedImageSize.width",
        "making.pdf.fixedImageSize.height", "contents",
    };
    for (const char* key : others) {
        if (root.contains(QLatin1String(key)))
            return true;
    }
    const auto contains = [&root](const auto& table) {
        return std::any_of(std::begin(table), std::end(table),
                           [&root](const auto& entry) { return root.contains(QLatin1String(entry.key)); });
    };
    return contains(making_switches) || contains(text_switches) || contains(markdown_switches)
            || contains(info_texts);
}

QString jsonString(const QJsonValue& value, const QString& fallback = QString())
{
    return value.isString() ? value.toString() : fallback;
}


QJsonObject rowToJson(const QDir& folder, const DocumentItem& item)
{
    QJsonObject row;
    const QString marker = DocumentListModel::fixedPageMarker(item.content_type);
    row.insert(QStringLiteral("path"), marker.isEmpty() ? toProjectPath(folder, item.path) : marker);
    row.insert(QStringLiteral("cover"), item.is_cover);
    row.insert(QStringLiteral("headingLevel"), item.heading_level);
    row.insert(QStringLiteral("headingText"), item.heading_text);
    row.insert(QStringLiteral("imageHandling"), int(item.image_handling));
    row.insert(QStringLiteral("type"), int(item.content_type));
    row.insert(QStringLiteral("firstPagePosition"), int(item.first_page_position));
    row.insert(QStringLiteral("tocHeadingLevel"), item.toc_level);

    if (!item.image_map.isEmpty()) {
        QJsonArray areas;
        for (const ImageMapItem& area : item.image_map) {
            QJsonObject object;
            object.insert(QStringLiteral("rect.x"), area.rect.left());
            object.insert(QStringLiteral("rect.y"), area.rect.top());
            object.insert(QStringLiteral("rect.width"), area.rect.width());
            object.insert(QStringLiteral("rect.height"), area.rect.height());
            object.insert(QStringLiteral("linkPath"), toProjectPath(folder, area.link_path));
            areas.append(object);
        }
        row.insert(QStringLiteral("imageMap"), areas);
    }

    if (!item.page_numbers.isEmpty()) {
        // Page order keeps the file stable between saves.
        QList<int> pages = item.page_numbers.keys();
        std::sort(pages.begin(), pages.end());
        QJsonArray labels;
        for (int page : pages) {
            const PageNumberItem& label = item.page_numbers.value(page);
            QJsonObject object;
            object.insert(QStringLiteral("content"), label.content);
            object.insert(QStringLiteral("epub"), label.epub);
            labels.append(object);
        }
        row.insert(QStringLiteral("pageNumber"), labels);
    }
    return row;
}

DocumentItem rowFromJson(const QDir& folder, const QJsonObject& row)
{
    DocumentItem item;

    const QString written_path = jsonString(row.value(QLatin1String("path")));
    item.path = fromProjectPath(folder, written_path);
    item.is_cover = jsonBool(row.value(QLatin1String("cover")), false);
    item.heading_level = jsonInt(row.value(QLatin1String("headingLevel")), 0);
    item.heading_text = jsonString(row.value(QLatin1String("headingText")));
    const int handling = jsonInt(row.value(QLatin1String("imageHandling")), 0);
    item.image_handling = handling >= 0 && handling <= 2 ? ImageHandlingType(handling) : ImageHandlingType::Unknown;

    const int type = jsonInt(row.value(QLatin1String("type")), 999);
    if (type == int(ContentType::Blank) || type == int(ContentType::Toc)) {
        // Inserted pages name no file. Older files hold the label of the
        // interface they were saved in: any word reads as the marker.
        item.content_type = ContentType(type);
        item.path = DocumentListModel::fixedPageMarker(item.content_type);
        item.exist_file = true;
    } else {
        item.content_type = type >= 0 && type <= 7 ? ContentType(type) : SupportFileType::contentType(item.path);
        item.exist_file = QFileInfo::exists(item.path);
    }

    const int position = jsonInt(row.value(QLatin1String("firstPagePosition")), 0);
    item.first_page_position = position >= 0 && position <= 1 ? FirstPagePosition(position) : FirstPagePosition::Unknown;
    item.toc_level = jsonInt(row.value(QLatin1String("tocHeadingLevel")), 1);

    const QJsonArray areas = row.value(QLatin1String("imageMap")).toArray();
    for (const QJsonValue& value : areas) {
        const QJsonObject object = value.toObject();
        ImageMapItem area;
        area.link_path = fromProjectPath(folder, jsonString(object.value(QLatin1String("linkPath"))));
        area.rect = ImageMapItem::bounded(jsonInt(object.value(QLatin1String("rect.x")), 0),
                                          jsonInt(object.value(QLatin1String("rect.y")), 0),
                                          jsonInt(object.value(QLatin1String("rect.width")), 100),
                                          jsonInt(object.value(QLatin1String("rect.height")), 100));
        item.image_map.append(area);
    }

    const QJsonArray labels = row.value(QLatin1String("pageNumber")).toArray();
    for (const QJsonValue& value : labels) {
        const QJsonObject object = value.toObject();
        PageNumberItem label;
        label.content = jsonInt(object.value(QLatin1String("content")), 0);
        label.epub = jsonString(object.value(QLatin1String("epub")));
        item.page_numbers.insert(label.content, label);
    }
    return item;
}

// The spread is laid out by the list as if the row came last now.
void appendRow(DocumentListModel* model, DocumentItem item)
{
    int cell = 0;
    item.page_spread = model->getNextPageSpread(item, cell);
    item.types_setting_index = cell;
    model->append(item);
}

}

bool EpubMaker::save(QString path)
{
    const QString local = Tools::pathUrl2Local(path);
    const QDir folder(QFileInfo(local).absolutePath());

    QJsonObject root;
    root.insert(QStringLiteral("making.epubPath"), toProjectPath(folder, outputFile()));
    root.insert(QStringLiteral("spec.pageProgressionDirection"), pageProgressionDirection());
    root.insert(QStringLiteral("spec.textFlowDirection"), textFlowDirection());
    root.insert(QStringLiteral("spec.layout"), bookLayout());
    root.insert(QStringLiteral("spec.primaryWritingMode"), primaryWritingMode());
    root.insert(QStringLiteral("spec.allowSpread"), allowSpread());
    for (const auto& entry : info_texts)
        root.insert(QLatin1String(entry.key), (this->*entry.get)());
    root.insert(QStringLiteral("info.language"), language());
    root.insert(QStringLiteral("info.identifier"), identifier());
    for (const auto& entry : making_switches)
        root.insert(QLatin1String(entry.key), (this->*entry.get)());
    root.insert(QStringLiteral("making.userCss.path"), userCssPath());
    for (const auto& entry : text_switches)
        root.insert(QLatin1String(entry.key), (this->*entry.get)());
    root.insert(QStringLiteral("making.format.text.eraseConsecutiveBlankLine"), useTextFormatEraseConsecutiveBlankLine());
    for (const auto& entry : markdown_switches)
        root.insert(QLatin1String(entry.key), (this->*entry.get)());
    root.insert(QStringLiteral("making.pdf.fixedImageSize.width"), convert_info.pdfImageSize.width());
    root.insert(QStringLiteral("making.pdf.fixedImageSize.height"), convert_info.pdfImageSize.height());

    if (m_model) {
        QJsonArray contents;
        for (int row = 0; row < m_model->count(); row++)
            contents.append(rowToJson(folder, m_model->at(row)));
        root.insert(QStringLiteral("contents"), contents);
    }

    // The earlier project is replaced only once the new one is wholly on disk.
    const QByteArray text = QJsonDocument(root).toJson();
    if (!Tools::saveFileWhole(local, text))
        return false;

    setSettingFilePath(local);
    setEditingFile(QFileInfo(local).fileName());
    checkBookInfo();
    if (modified())
        setModified(false);
    return true;
}

bool EpubMaker::load(QString path)
{
    const QString local = Tools::pathUrl2Local(path);
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    file.close();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return load_old(path);
    // Only an object is a project; loading anything else would leave a book of
    // defaults that the user could save over what they had.
    if (!document.isObject() || !hasProjectKey(document.object()))
        return false;

    // Validated once when the load ends, not once for every row it appends.
    const ValidationBatch batch(*this);
    const QJsonObject root = document.object();
    const QDir folder(QFileInfo(local).absolutePath());
    auto value = [&root](const char* key) { return root.value(QLatin1String(key)); };

    setOutputFile(fromProjectPath(folder, jsonString(value("making.epubPath"))));
    setPageProgressionDirection(jsonString(value("spec.pageProgressionDirection"), QStringLiteral("right")));
    if (root.contains(QLatin1String("spec.textFlowDirection")))
        setTextFlowDirection(jsonString(value("spec.textFlowDirection"), QStringLiteral("auto")));
    else
        setTextFlowDirection(jsonString(value("spec.charactorLayoutDirection"), QStringLiteral("auto")));
    setBookLayout(jsonString(value("spec.layout"), QStringLiteral("reflowable")));
    setPrimaryWritingMode(jsonString(value("spec.primaryWritingMode"), QStringLiteral("horizontal-rl")));
    setAllowSpread(jsonBool(value("spec.allowSpread"), true));

    for (const auto& entry : info_texts)
        (this->*entry.set)(jsonString(value(entry.key)));
    const QJsonValue language_value = value("info.language");
    if (language_value.isString())
        setLanguage(language_value.toString());
    else
        setLanguage(jsonInt(language_value, 0) == 1 ? QStringLiteral("en") : QStringLiteral("ja"));
    setIdentifier(jsonString(value("info.identifier")));

    for (const auto& entry : making_switches)
        (this->*entry.set)(jsonBool(value(entry.key), entry.fallback));
    setUserCssPath(fromProjectPath(folder, jsonString(value("making.userCss.path"))));

    for (const auto& entry : text_switches)
        (this->*entry.set)(jsonBool(value(entry.key), entry.fallback));
    if (root.contains(QLatin1String("making.format.text.eraseConsecutiveBlankLine")))
        setUseTextFormatEraseConsecutiveBlankLine(jsonBool(value("making.format.text.eraseConsecutiveBlankLine"), false));
    else
        setUseTextFormatEraseConsecutiveBlankLine(jsonBool(value("making.format.text.shortenEmptyLine"), false));
    for (const auto& entry : markdown_switches)
        (this->*entry.set)(jsonBool(value(entry.key), entry.fallback));

    // Stored as is: an unusable size is left for the validation to report.
    const QSize preset = BookConvertInfo::pdfImageIndex2Size(1);
    const int size_index = convert_info.pdfImageSizeIndex();
    convert_info.pdfImageSize = QSize(jsonInt(value("making.pdf.fixedImageSize.width"), preset.width()),
                                      jsonInt(value("making.pdf.fixedImageSize.height"), preset.height()));
    if (convert_info.pdfImageSizeIndex() != size_index)
        emit pdfImageSizeIndexChanged();

    if (m_model) {
        const QJsonArray contents = value("contents").toArray();
        for (const QJsonValue& element : contents)
            appendRow(m_model, rowFromJson(folder, element.toObject()));
    }

    setSettingFilePath(local);
    setEditingFile(QFileInfo(local).fileName());
    if (modified())
        setModified(false);
    return true;
}

bool EpubMaker::load_old(const QString& path)
{
    const QString local = Tools::pathUrl2Local(path);
    const QFileInfo info(local);
    const QDir folder(info.absolutePath());

    QSettings ini(info.absoluteFilePath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    // Reading every key parses the whole text, so the status is final after it.
    const QStringList keys = ini.allKeys();
    if (ini.status() != QSettings::NoError)
        return false;
    const QSet<QString> known = oldTopLevelKeys();
    const bool any_known = std::any_of(keys.cbegin(), keys.cend(),
                                       [&known](const QString& key) { return known.contains(key); });
    if (!any_known)
        return false;
    // Validated once when the load ends, not once for every row it appends.
    const ValidationBatch batch(*this);

    auto text = [&ini](const char* key, const QString& fallback = QString()) {
        return ini.value(QLatin1String(key), fallback).toString();
    };

    setOutputFile(fromProjectPath(folder, text("OUTPUTFILE")));
    setPageProgressionDirection(text("PAGEPROGRESSIONDIRECTION", QStringLiteral("right")));
    setTextFlowDirection(text("CHARACTORLAYOUTDIRECTION", QStringLiteral("auto")));
    setBookLayout(text("BOOKLAYOUT", QStringLiteral("reflowable")));
    setPrimaryWritingMode(text("PRIMARYWRITINGMODE", QStringLiteral("horizontal-rl")));
    setAllowSpread(ini.value(QStringLiteral("PROJECT_ITEM_ALLOWSPREAD"), true).toBool());
    for (const auto& entry : old_info_texts)
        (this->*entry.set)(text(entry.key));
    setLanguage(ini.value(QStringLiteral("LANGUAGE"), 0).toInt() == 0 ? QStringLiteral("ja") : QStringLiteral("en"));
    setIdentifier(text("IDENTIFIER"));
    for (const auto& entry : old_making_switches)
        (this->*entry.set)(ini.value(QLatin1String(entry.key), entry.fallback).toBool());
    setUserCssPath(fromProjectPath(folder, text("USER_CSS_PATH")));
    for (const auto& entry : old_format_switches)
        (this->*entry.set)(ini.value(QLatin1String(entry.key), entry.fallback).toBool());

    if (m_model) {
        for (const int row : arrayIndexes(ini, QStringLiteral("MODEL"))) {
            ini.setArrayIndex(row);
            DocumentItem item;

            const QString written_path = text("PATH");
            item.path = fromProjectPath(folder, written_path);
            item.is_cover = ini.value(QStringLiteral("IS_COVER"), false).toBool();
            item.heading_level = int(ini.value(QStringLiteral("HEADING_LEVEL"), 0).toUInt());
            item.heading_text = text("HEADING_TEXT");
            item.image_handling = ImageHandlingType(ini.value(QStringLiteral("IMAGE_HANDLING"), 0).toInt());

            const int type = ini.value(QStringLiteral("CONTENT_TYPE"), 999).toInt();
            if (type == 999) {
                item.content_type = SupportFileType::contentType(item.path);
                item.exist_file = QFileInfo::exists(item.path);
            } else if (type == int(ContentType::Blank) || type == int(ContentType::Toc)) {
                item.content_type = ContentType(type);
                item.path = DocumentListModel::fixedPageMarker(item.content_type);
                item.exist_file = true;
            } else {
                // Kept as written, even outside the known types: validation reports it.
                item.content_type = ContentType(type);
                item.exist_file = QFileInfo::exists(item.path);
            }

            item.first_page_position = FirstPagePosition(ini.value(QStringLiteral("FIRST_PAGE_POSITION"), 0).toInt());
            item.toc_level = ini.value(QStringLiteral("TOC_HEADING_LEVEL"), 1).toInt();

            for (const int index : arrayIndexes(ini, QStringLiteral("IMAGE_MAP"))) {
                ini.setArrayIndex(index);
                ImageMapItem area;
                area.link_path = fromProjectPath(folder, text("IMAGE_MAP_LINK_PATH"));
                const QRect written = ini.value(QStringLiteral("IMAGE_MAP_RECT"), QRect(0, 0, 100, 100)).toRect();
                area.rect = ImageMapItem::bounded(written.x(), written.y(), written.width(), written.height());
                item.image_map.append(area);
            }
            ini.endArray();

            appendRow(m_model, item);
        }
        ini.endArray();
    }

    setSettingFilePath(local);
    setEditingFile(info.fileName());
    if (modified())
        setModified(false);
    return true;
}
