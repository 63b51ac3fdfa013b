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
#include "job/bookswitch.h"
#include "job/booktext.h"
#include "job/documentlistmodel.h"
#include "job/textlimit.h"

using Document::ContentType;
using Document::FirstPagePosition;
using Document::ImageHandlingType;

namespace {

// Every top-level key of the older form. A text that has none of them is no
// project of ours, whatever the INI reader makes of it.
QSet<QString> oldTopLevelKeys()
{
    QSet<QString> keys = {QStringLiteral("MODEL/size")};
    for (const BookText& entry : BookText::all()) {
        if (entry.ini_key)
            keys.insert(QLatin1String(entry.ini_key));
    }
    for (const BookSwitch& entry : BookSwitch::all()) {
        if (entry.ini_key)
            keys.insert(QLatin1String(entry.ini_key));
    }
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

// Whether a row's file is there. A path that holds a NUL names none: the
// system would read it cut there, and the row is refused for it.
bool fileThere(const QString& path)
{
    return !path.contains(QChar(0)) && QFileInfo::exists(path);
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

// As overLongJsonText, for the older form.
QString overLongIniText(QSettings& ini)
{
    for (const BookText& entry : BookText::all()) {
        if (entry.ini_key && !TextLimit::fits(ini.value(QLatin1String(entry.ini_key)).toString(), entry.maxBytes()))
            return TextLimit::tooLong(QLatin1String(entry.ini_key), entry.maxBytes());
    }
    QString refusal;
    for (const int row : arrayIndexes(ini, QStringLiteral("MODEL"))) {
        ini.setArrayIndex(row);
        auto over = [&ini](const char* key, int max_bytes) {
            return !TextLimit::fits(ini.value(QLatin1String(key)).toString(), max_bytes);
        };
        if (over("PATH", TextLimit::maxPathBytes))
            refusal = TextLimit::tooLongInRow(QStringLiteral("PATH"), row + 1, TextLimit::maxPathBytes);
        else if (over("HEADING_TEXT", TextLimit::maxTextBytes))
            refusal = TextLimit::tooLongInRow(QStringLiteral("HEADING_TEXT"), row + 1, TextLimit::maxTextBytes);
        for (const int index : arrayIndexes(ini, QStringLiteral("IMAGE_MAP"))) {
            ini.setArrayIndex(index);
            if (refusal.isEmpty() && over("IMAGE_MAP_LINK_PATH", TextLimit::maxPathBytes))
                refusal = TextLimit::tooLongInRow(QStringLiteral("IMAGE_MAP_LINK_PATH"), row + 1,
                                                  TextLimit::maxPathBytes);
        }
        ini.endArray();
        if (!refusal.isEmpty())
            break;
    }
    ini.endArray();
    return refusal;
}

// Every top-level key of the JSON form. An object with none of them is no
// project of ours.
bool hasProjectKey(const QJsonObject& root)
{
    static const char* const others[] = {
        "making.pdf.fixedImageSize.width", "making.pdf.fixedImageSize.height", "contents",
    };
    const auto contains = [&root](const char* key) { return key && root.contains(QLatin1String(key)); };
    return std::any_of(std::begin(others), std::end(others), contains)
            || std::any_of(BookText::all().cbegin(), BookText::all().cend(),
                           [&](const BookText& entry) {
                               return contains(entry.project_key) || contains(entry.older_project_key);
                           })
            || std::any_of(BookSwitch::all().cbegin(), BookSwitch::all().cend(),
                           [&](const BookSwitch& entry) {
                               return contains(entry.project_key) || contains(entry.older_project_key);
                           });
}

QString jsonString(const QJsonValue& value, const QString& fallback = QString())
{
    return value.isString() ? value.toString() : fallback;
}

// The refusal of the first text of the file that is longer than its bound,
// naming its key; empty when every one fits. Nothing of such a file is used.
QString overLongJsonText(const QJsonObject& root)
{
    for (const BookText& entry : BookText::all()) {
        for (const char* key : {entry.project_key, entry.older_project_key}) {
            if (key && !TextLimit::fits(jsonString(root.value(QLatin1String(key))), entry.maxBytes()))
                return TextLimit::tooLong(QLatin1String(key), entry.maxBytes());
        }
    }
    const QJsonArray contents = root.value(QLatin1String("contents")).toArray();
    for (int i = 0; i < contents.size(); i++) {
        const QJsonObject row = contents.at(i).toObject();
        auto over = [](const QJsonValue& value, int max_bytes) { return !TextLimit::fits(jsonString(value), max_bytes); };
        if (over(row.value(QLatin1String("path")), TextLimit::maxPathBytes))
            return TextLimit::tooLongInRow(QStringLiteral("path"), i + 1, TextLimit::maxPathBytes);
        if (over(row.value(QLatin1String("headingText")), TextLimit::maxTextBytes))
            return TextLimit::tooLongInRow(QStringLiteral("headingText"), i + 1, TextLimit::maxTextBytes);
        for (const QJsonValue& area : row.value(QLatin1String("imageMap")).toArray()) {
            if (over(area.toObject().value(QLatin1String("linkPath")), TextLimit::maxPathBytes))
                return TextLimit::tooLongInRow(QStringLiteral("imageMap.linkPath"), i + 1, TextLimit::maxPathBytes);
        }
        for (const QJsonValue& label : row.value(QLatin1String("pageNumber")).toArray()) {
            if (over(label.toObject().value(QLatin1String("epub")), TextLimit::maxTextBytes))
                return TextLimit::tooLongInRow(QStringLiteral("pageNumber.epub"), i + 1, TextLimit::maxTextBytes);
        }
    }
    return QString();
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
        item.exist_file = fileThere(item.path);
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

QString notAProject()
{
    return EpubMaker::tr("It is not a Tavu project file.");
}

QString unreadable()
{
    return EpubMaker::tr("The file cannot be read.");
}

// A text that opens as JSON is a damaged project of the current form, not one
// of the older form: where it went wrong.
QString damagedJson(const QByteArray& text, const QJsonParseError& error)
{
    const QByteArray trimmed = text.trimmed();
    if (!trimmed.startsWith('{') && !trimmed.startsWith('['))
        return notAProject();
    int end = text.size();
    while (end > 0 && QChar::isSpace(uchar(text.at(end - 1))))
        end--;
    if (error.offset >= end)
        return EpubMaker::tr("The file is damaged: its text ends before the project does.");
    const int line = text.left(error.offset).count('\n') + 1;
    return EpubMaker::tr("The file is damaged: its text is broken on line %1.").arg(line);
}

}

bool EpubMaker::save(QString path)
{
    const QString local = Tools::pathUrl2Local(path);
    const QDir folder(QFileInfo(local).absolutePath());

    QJsonObject root;
    // The object keeps its keys sorted, so the file is the same whatever the order here.
    for (const BookText& entry : BookText::all()) {
        const QString& text = convert_info.*entry.member;
        root.insert(QLatin1String(entry.project_key),
                    entry.form == BookText::Form::OutputPath ? toProjectPath(folder, text) : text);
    }
    for (const BookSwitch& entry : BookSwitch::all())
        root.insert(QLatin1String(entry.project_key), switchValue(entry));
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
    m_loadError.clear();
    m_loadFailure.clear();
    const QString local = Tools::pathUrl2Local(path);
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadFailure = unreadable();
        return false;
    }
    const QByteArray text = file.readAll();
    file.close();

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        if (load_old(path))
            return true;
        if (m_loadError.isEmpty())
            m_loadFailure = damagedJson(text, error);
        return false;
    }
    // Only an object is a project; loading anything else would leave a book of
    // defaults that the user could save over what they had.
    if (!document.isObject() || !hasProjectKey(document.object())) {
        m_loadFailure = notAProject();
        return false;
    }
    m_loadError = overLongJsonText(document.object());
    if (!m_loadError.isEmpty()) {
        m_loadFailure = m_loadError;
        return false;
    }

    // Validated once when the load ends, not once for every row it appends.
    const ValidationBatch batch(*this);
    const QJsonObject root = document.object();
    const QDir folder(QFileInfo(local).absolutePath());
    auto value = [&root](const char* key) { return root.value(QLatin1String(key)); };

    // An older key counts only when the current one is absent, whatever its type.
    auto key = [&root](const char* current, const char* older) {
        return older && !root.contains(QLatin1String(current)) ? older : current;
    };
    for (const BookText& entry : BookText::all()) {
        const QJsonValue written = value(key(entry.project_key, entry.older_project_key));
        switch (entry.form) {
        case BookText::Form::OutputPath:
        case BookText::Form::StylePath:
            (this->*entry.set)(fromProjectPath(folder, jsonString(written)));
            break;
        case BookText::Form::Language:
            // A number is the language list's index of an earlier version: 1 was English.
            (this->*entry.set)(written.isString() ? written.toString()
                               : jsonInt(written, 0) == 1 ? QStringLiteral("en") : QStringLiteral("ja"));
            break;
        case BookText::Form::Plain:
            (this->*entry.set)(jsonString(written, entry.fallbackText()));
            break;
        }
    }
    for (const BookSwitch& entry : BookSwitch::all())
        setSwitch(entry, jsonBool(value(key(entry.project_key, entry.older_project_key)), entry.fallback));

    // Stored as is: an unusable size is left for the validation to report.
    const QSize preset = BookConvertInfo::pdfImageIndex2Size(BookConvertInfo::defaultPdfImageSizeIndex);
    const int size_index = convert_info.pdfImageSizeIndex();
    convert_info.pdfImageSize = QSize(jsonInt(value("making.pdf.fixedImageSize.width"), preset.width()),
                                      jsonInt(value("making.pdf.fixedImageSize.height"), preset.height()));
    if (convert_info.pdfImageSizeIndex() != size_index)
        emit pdfImageSizeIndexChanged();

    if (m_model) {
        const QJsonArray contents = value("contents").toArray();
        for (const QJsonValue& element : contents)
            m_model->appendLaidOut(rowFromJson(folder, element.toObject()));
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
    if (ini.status() != QSettings::NoError) {
        m_loadFailure = ini.status() == QSettings::AccessError ? unreadable() : notAProject();
        return false;
    }
    const QSet<QString> known = oldTopLevelKeys();
    const bool any_known = std::any_of(keys.cbegin(), keys.cend(),
                                       [&known](const QString& key) { return known.contains(key); });
    if (!any_known) {
        m_loadFailure = notAProject();
        return false;
    }
    m_loadError = overLongIniText(ini);
    if (!m_loadError.isEmpty()) {
        m_loadFailure = m_loadError;
        return false;
    }
    // Validated once when the load ends, not once for every row it appends.
    const ValidationBatch batch(*this);

    auto text = [&ini](const char* key, const QString& fallback = QString()) {
        return ini.value(QLatin1String(key), fallback).toString();
    };

    // A setting this form never had keeps its value.
    for (const BookText& entry : BookText::all()) {
        if (!entry.ini_key)
            continue;
        switch (entry.form) {
        case BookText::Form::OutputPath:
        case BookText::Form::StylePath:
            (this->*entry.set)(fromProjectPath(folder, text(entry.ini_key)));
            break;
        case BookText::Form::Language:
            // The index of the language list of that version: 0 was Japanese.
            (this->*entry.set)(ini.value(QLatin1String(entry.ini_key), 0).toInt() == 0 ? QStringLiteral("ja")
                                                                                       : QStringLiteral("en"));
            break;
        case BookText::Form::Plain:
            (this->*entry.set)(text(entry.ini_key, entry.fallbackText()));
            break;
        }
    }
    for (const BookSwitch& entry : BookSwitch::all()) {
        if (entry.ini_key)
            setSwitch(entry, ini.value(QLatin1String(entry.ini_key), entry.fallback).toBool());
    }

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
                item.exist_file = fileThere(item.path);
            } else if (type == int(ContentType::Blank) || type == int(ContentType::Toc)) {
                item.content_type = ContentType(type);
                item.path = DocumentListModel::fixedPageMarker(item.content_type);
                item.exist_file = true;
            } else {
                // Kept as written, even outside the known types: validation reports it.
                item.content_type = ContentType(type);
                item.exist_file = fileThere(item.path);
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

            m_model->appendLaidOut(item);
        }
        ini.endArray();
    }

    setSettingFilePath(local);
    setEditingFile(info.fileName());
    if (modified())
        setModified(false);
    return true;
}
