/*
 * Maps a file name's suffix, lowercased, to a kind, a media type and a content type through two
 * fixed tables: one of suffixes a book may carry, with their media types, and one of manuscript
 * suffixes. Lookups scan a table in order and take the first match, and PDF is matched on its own,
 * in neither table. The picture, audio and video tests also require the entry's carried flag, so
 * wma and wmv get a media type but never count as support files.
 */
#include "supportfiletype.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The suffix is what follows the last dot, so "a.tar.PNG" gives "png"; a name with no dot gives an
// empty suffix, which matches no entry in any table.
QString lowerSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

enum class Kind { Picture, Audio, Video, Other };

// Every suffix the program knows, with its media type. Windows Media files
// are named here so they get their type, but books do not carry them.
struct KnownSuffix
{
    const char* suffix;
    const char* media_type;
    Kind kind;
    bool carried;
};

const KnownSuffix kKnownSuffixes[] = {
    {"jpg", "image/jpeg", Kind::Picture, true},
    {"jpeg", "image/jpeg", Kind::Picture, true},
    {"png", "image/png", Kind::Picture, true},
    {"css", "text/css", Kind::Other, true},
    {"xhtml", "application/xhtml+xml", Kind::Other, true},
    {"ogg", "audio/ogg", Kind::Audio, true},
    {"oga", "audio/oga", Kind::Audio, true},
    {"mp3", "audio/mpeg", Kind::Audio, true},
    {"m4a", "audio/aac", Kind::Audio, true},
    {"wav", "audio/wav", Kind::Audio, true},
    {"wma", "audio/x-ms-wma", Kind::Audio, false},
    {"ogv", "video/ogg", Kind::Video, true},
    {"mpeg", "video/mpeg", Kind::Video, true},
    {"mpg", "video/mpeg", Kind::Video, true},
    {"mp4", "video/mp4", Kind::Video, true},
    {"m4v", "video/mp4", Kind::Video, true},
    {"avi", "video/x-msvideo", Kind::Video, true},
    {"wmv", "video/x-ms-wmv", Kind::Video, false},
};

const KnownSuffix* known(const QString& path)
{
    const QString suffix = lowerSuffix(path);
    for (const KnownSuffix& entry : kKnownSuffixes) {
        if (suffix == QLatin1String(entry.suffix))
            return &entry;
    }
    return nullptr;
}

const char kPdfSuffix[] = "pdf";

// Manuscripts are read, never carried, so they have no media type.
struct ManuscriptSuffix
{
    const char* suffix;
    Document::ContentType type;
};

const ManuscriptSuffix kManuscriptSuffixes[] = {
    {"docx", Document::ContentType::Word},
    {"docm", Document::ContentType::Word},
    {"txt", Document::ContentType::Text},
    {"md", Document::ContentType::Markdown},
};

// The suffix must be known, of that kind and carried: "x.WMA" gets a type from mimeType yet is
// false here.
bool carriedAs(const QString& path, Kind kind)
{
    const KnownSuffix* entry = known(path);
    return entry && entry->kind == kind && entry->carried;
}

}

bool SupportFileType::isSupportImageFile(const QString& path)
{
    return carriedAs(path, Kind::Picture);
}

bool SupportFileType::isSupportPdfFile(const QString& path)
{
    return lowerSuffix(path) == QLatin1String(kPdfSuffix);
}

bool SupportFileType::isSupportAudioFile(const QString& path)
{
    return carriedAs(path, Kind::Audio);
}

bool SupportFileType::isSupportVideoFile(const QString& path)
{
    return carriedAs(path, Kind::Video);
}

bool SupportFileType::isUrl(const QString& text)
{
    const QString lower = text.toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://"));
}

QString SupportFileType::mimeType(const QString& path)
{
    const KnownSuffix* entry = known(path);
    // Any suffix not in the table, including "pdf" and every manuscript suffix, gets
    // application/unknown.
    return entry ? QString::fromLatin1(entry->media_type) : QStringLiteral("application/unknown");
}

Document::ContentType SupportFileType::contentType(const QString& path)
{
    if (isSupportImageFile(path))
        return Document::ContentType::Image;
    if (isSupportPdfFile(path))
        return Document::ContentType::Pdf;
    const QString suffix = lowerSuffix(path);
    for (const ManuscriptSuffix& entry : kManuscriptSuffixes) {
        if (suffix == QLatin1String(entry.suffix))
            return entry.type;
    }
    // Audio, video, css and xhtml entries fall through to Unknown: they may be carried but are
    // never content entries.
    return Document::ContentType::Unknown;
}

QStringList SupportFileType::contentSuffixes()
{
    QStringList suffixes;
    for (const ManuscriptSuffix& entry : kManuscriptSuffixes)
        suffixes << QLatin1String(entry.suffix);
    // Pictures follow the manuscript suffixes and come before pdf, as the header promises; no
    // suffix repeats, since the tables share none.
    for (const KnownSuffix& entry : kKnownSuffixes) {
        if (entry.kind == Kind::Picture && entry.carried)
            suffixes << QLatin1String(entry.suffix);
    }
    suffixes << QLatin1String(kPdfSuffix);
    return suffixes;
}
