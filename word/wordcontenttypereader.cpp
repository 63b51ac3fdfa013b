/*
 * Reads the package's content types part and answers which kind a part is and which extension it
 * should carry. setContent fills the extension defaults and the part-name overrides from the Types
 * element. checkContentType resolves a part the package way, with an override beating the default
 * for its extension, and maps the type string to a WordContentType through a fixed table built in
 * Private's constructor. getReferenceFileInfo uses the maps to locate the relationships part, and
 * convertToStandardExtension renames a file to the extension its content type implies.
 */
#include "wordcontenttypereader.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include "wordxml.h"

class WordContentTypeReader::Private
{
public:
    explicit Private(WordContentTypeReader* owner);

    WordContentTypeReader* owner;
    QString rels_path;
    QString rels_ext;
    // Type string to kind, used by checkContentType to classify a part.
    QHash<QString, WordContentType> content_types;
    // Kind (as int) back to its type string, so getReferenceFileInfo can look up the relationships
    // type.
    QHash<int, QString> content_type_names;
    QHash<QString, QString> defaults;   // extension -> content type
    QHash<QString, QString> overrides;  // part name -> content type
};

WordContentTypeReader::Private::Private(WordContentTypeReader* owner)
    : owner(owner)
{
    const QString ooxml = QStringLiteral("application/vnd.openxmlformats-officedocument.");
    const QString wml = ooxml + QStringLiteral("wordprocessingml.");
    const QList<QPair<WordContentType, QString>> table = {
        {WordContentType::Relationships, QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")},
        {WordContentType::Xml, QStringLiteral("application/xml")},
        {WordContentType::MainDocument, wml + QStringLiteral("document.main+xml")},
        {WordContentType::Styles, wml + QStringLiteral("styles+xml")},
        {WordContentType::Settings, wml + QStringLiteral("settings+xml")},
        {WordContentType::WebSettings, wml + QStringLiteral("webSettings+xml")},
        {WordContentType::FontTable, wml + QStringLiteral("fontTable+xml")},
        {WordContentType::Theme, ooxml + QStringLiteral("theme+xml")},
        {WordContentType::CoreProperties, QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml")},
        {WordContentType::ExtendedProperties, ooxml + QStringLiteral("extended-properties+xml")},
        {WordContentType::Numbering, wml + QStringLiteral("numbering+xml")},
        {WordContentType::Footnotes, wml + QStringLiteral("footnotes+xml")},
        {WordContentType::Endnotes, wml + QStringLiteral("endnotes+xml")},
        {WordContentType::Comments, wml + QStringLiteral("comments+xml")},
        {WordContentType::CommentsExtended, wml + QStringLiteral("commentsExtended+xml")},
        {WordContentType::CommentsIds, wml + QStringLiteral("commentsIds+xml")},
        {WordContentType::Footer, wml + QStringLiteral("footer+xml")},
        {WordContentType::People, wml + QStringLiteral("people+xml")},
        {WordContentType::GlossaryDocument, wml + QStringLiteral("document.glossary+xml")},
        {WordContentType::CustomProperties, ooxml + QStringLiteral("custom-properties+xml")},
    };
    for (const auto& entry : table) {
        content_types.insert(entry.second, entry.first);
        content_type_names.insert(int(entry.first), entry.second);
    }
}

WordContentTypeReader::WordContentTypeReader(QObject* parent)
    : QObject(parent), d(new Private(this))
{
}

WordContentTypeReader::~WordContentTypeReader() = default;

bool WordContentTypeReader::setContent(const QString& path)
{
    QDomDocument doc;
    // A part that fails to load, or whose root is not Types, leaves the maps as they were; a later
    // call adds to earlier entries rather than clearing them.
    if (!WordXml::loadPart(path, doc))
        return false;
    const QDomElement root = doc.documentElement();
    if (WordXml::localName(root) != QLatin1String("Types"))
        return false;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Children are matched by local name, so their namespace prefix does not matter, and other
        // elements are skipped. A repeated Extension or PartName keeps its last entry.
        const QString type = WordXml::attribute(child, QStringLiteral("ContentType"));
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("Default"))
            d->defaults.insert(WordXml::attribute(child, QStringLiteral("Extension")), type);
        else if (name == QLatin1String("Override"))
            d->overrides.insert(WordXml::attribute(child, QStringLiteral("PartName")), type);
    }
    return true;
}

void WordContentTypeReader::getReferenceFileInfo(const QString& package_folder)
{
    // rels_ext is reset to "rels" and rels_path emptied, so each call recomputes both from the
    // current maps.
    const QString rels_type = d->content_type_names.value(int(WordContentType::Relationships));
    d->rels_ext = QStringLiteral("rels");
    d->rels_path.clear();

    QStringList names;
    for (auto it = d->overrides.cbegin(); it != d->overrides.cend(); ++it) {
        if (it.value() == rels_type)
            names.append(it.key());
    }
    // With no override of the relationships type, the extension registered for it as a default is
    // used. If several extensions map to it, hash order picks the one kept; with none, ext stays
    // empty.
    if (names.isEmpty()) {
        QString ext;
        for (auto it = d->defaults.cbegin(); it != d->defaults.cend(); ++it) {
            if (it.value() == rels_type)
                ext = it.key();
        }
        d->rels_ext = ext;
        // Builds "<folder>/_<ext>/.<ext>": folder "/tmp/pkg" and ext "rels" give
        // "/tmp/pkg/_rels/.rels".
        d->rels_path = QStringLiteral("%1/_%2/.%3").arg(package_folder, d->rels_ext, d->rels_ext);
        return;
    }
    // The first name in hash order is the fallback, and a name starting with "/_rels" replaces it.
    // Part names begin with "/", so the path keeps a double slash, as in "/tmp/pkg//_rels/.rels".
    d->rels_path = QStringLiteral("%1/%2").arg(package_folder, names.first());
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("/_") + d->rels_ext))
            d->rels_path = QStringLiteral("%1/%2").arg(package_folder, name);
    }
}

QString WordContentTypeReader::getRelsPath() const
{
    return d->rels_path;
}

QString WordContentTypeReader::getRelsExt() const
{
    return d->rels_ext;
}

WordContentType WordContentTypeReader::checkContentType(const QString& part_name, QString& extension) const
{
    QString content_type;
    const QString suffix = QFileInfo(part_name).suffix();
    const QString file_name = QFileInfo(part_name).fileName();
    // The default applies only when the file name has a dot, so "/word/document" cannot pick up a
    // default keyed by an empty suffix. An override for the exact part name then replaces whatever
    // the default gave.
    if (file_name.contains(QLatin1Char('.')) && d->defaults.contains(suffix))
        content_type = d->defaults.value(suffix);
    if (d->overrides.contains(part_name))
        content_type = d->overrides.value(part_name);

    const auto found = d->content_types.constFind(content_type);
    if (found != d->content_types.cend()) {
        // Known types get "rels" for relationships and "xml" for every other kind.
        extension = found.value() == WordContentType::Relationships ? QStringLiteral("rels")
                                                                     : QStringLiteral("xml");
        return found.value();
    }
    if (content_type.startsWith(QLatin1String("image/"))) {
        // "image/png" gives "png", and "image/jpeg" gives "jpeg".
        extension = QString(content_type).remove(QStringLiteral("image/"));
        // "+xml" names the syntax, not the kind: "svg+xml" is stored as ".svg".
        if (extension.endsWith(QLatin1String("+xml")))
            extension.chop(4);
        return WordContentType::Image;
    }
    // An unknown or missing type gives Other with an empty extension, which the pattern in
    // convertToStandardExtension then rejects.
    extension.clear();
    return WordContentType::Other;
}

void WordContentTypeReader::convertToStandardExtension(const WordContentTypeReader* reader,
                                                       WordContentType kind, const QString& part_name,
                                                       QString& file_path)
{
    if (!reader || file_path.isEmpty())
        return;
    QString extension;
    // Nothing is renamed unless the part resolves to the kind the caller asked for.
    if (reader->checkContentType(part_name, extension) != kind)
        return;
    // Only a plain extension: no separator or dot may move the file elsewhere.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9+_-]*$"));
    if (!plain.match(extension).hasMatch())
        return;

    const QFileInfo info(file_path);
    // The comparison is case-sensitive, so a file ending ".PNG" is still renamed when the
    // extension is "png".
    if (info.suffix() == extension)
        return;
    const QString file_name = info.fileName();
    QString new_name;
    // The old suffix is replaced: "image1.jpg" with "jpeg" becomes "image1.jpeg", and "file."
    // becomes "file.png". A name with no dot gets one added.
    if (file_name.contains(QLatin1Char('.')))
        new_name = file_name.left(file_name.size() - info.suffix().size()) + extension;
    else
        new_name = file_name + QLatin1Char('.') + extension;
    const QString new_path = info.path() + QLatin1Char('/') + new_name;
    QFile::rename(file_path, new_path);
    file_path = new_path;
}
