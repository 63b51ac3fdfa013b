/*
 * Reads one relationships part into a table of RelationshipInfo keyed by id. A separate id list
 * keeps file order, so lookups by type return relationships as they stand in the part. Internal
 * targets are resolved to files inside the unpacked package. A target that cannot be resolved is
 * kept out of the table and recorded as refused, with a translated message line. Refused lines are
 * meant to be given once: markRefusedTold and takeRefusedTargets mark an id as told, and
 * refusedTargets skips told ids. setContent clears all of this first, so everything reflects only
 * the last part read.
 */
#include "wordrelationshipsreader.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include "wordxml.h"

class WordRelationshipsReader::Private
{
public:
    explicit Private(WordRelationshipsReader* owner);

    WordRelationshipsReader* owner;
    QHash<QString, RelationshipInfo> relationships;
    QVector<QString> order;  // ids in document order
    QHash<QString, WordRelationshipsType> type_table;
    QVector<QPair<QString, QString>> refused;  // id and line, in document order
    // Keyed by id, so a repeated refused id keeps the last record while refused keeps a line for
    // each.
    QHash<QString, RelationshipInfo> refused_relationships;
    QSet<QString> told;  // refused ids a reader told of by what it left out
};

WordRelationshipsReader::Private::Private(WordRelationshipsReader* owner)
    : owner(owner)
{
    // Only these eight type URIs are recognised; any other URI reads as Other.
    const QString base = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    type_table.insert(base + QStringLiteral("officeDocument"), WordRelationshipsType::OfficeDocument);
    type_table.insert(base + QStringLiteral("styles"), WordRelationshipsType::Styles);
    type_table.insert(base + QStringLiteral("numbering"), WordRelationshipsType::Numbering);
    type_table.insert(base + QStringLiteral("endnotes"), WordRelationshipsType::Endnotes);
    type_table.insert(base + QStringLiteral("footnotes"), WordRelationshipsType::Footnotes);
    type_table.insert(base + QStringLiteral("settings"), WordRelationshipsType::Settings);
    type_table.insert(base + QStringLiteral("theme"), WordRelationshipsType::Theme);
    type_table.insert(base + QStringLiteral("image"), WordRelationshipsType::Image);
}

WordRelationshipsReader::WordRelationshipsReader(QObject* parent)
    : QObject(parent), d(new Private(this))
{
}

WordRelationshipsReader::~WordRelationshipsReader() = default;

QString WordRelationshipsReader::resolveTarget(const QString& target, const QString& base_folder,
                                               const QString& package_folder)
{
    // A scheme ("file:", "http:") or a drive letter ("C:") names no part, and
    // neither does a network path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(target).hasMatch() || target.startsWith(QLatin1String("//"))
            || target.startsWith(QLatin1String("\\\\")))
        return QString();

    // The root is package_folder, or base_folder when that is empty, made absolute and cleaned.
    // Every accepted path must lie inside it.
    const QString root = QDir::cleanPath(QFileInfo(package_folder.isEmpty() ? base_folder
                                                                            : package_folder)
                                                 .absoluteFilePath());
    QString path;
    if (target.startsWith(QLatin1Char('/'))) {
        // A rooted target such as "/word/media/a.png", with root "/tmp/pkg", becomes
        // "/tmp/pkg/word/media/a.png". cleanPath folds "..", so "/../x" turns into "/tmp/x" and
        // fails the prefix check below.
        path = QDir::cleanPath(root + target);
        // A rooted name that is no part of the package is a file-system path.
        if (!QFileInfo::exists(path))
            return QString();
    } else {
        // Relative targets start from the owning part's folder. With base "/tmp/pkg/word",
        // "../../etc/x" cleans to "/tmp/etc/x" and is refused.
        path = QDir::cleanPath(QFileInfo(base_folder).absoluteFilePath() + QLatin1Char('/') + target);
    }
    // The check uses root plus a slash so that a sibling folder such as "/tmp/pkg2" does not pass
    // for root "/tmp/pkg".
    if (path != root && !path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}

bool WordRelationshipsReader::setContent(const QString& rels_path, const QString& base_folder,
                                         const QString& package_folder)
{
    // State is cleared before the file is checked, so a failed call leaves the reader empty.
    d->relationships.clear();
    d->order.clear();
    d->refused.clear();
    d->refused_relationships.clear();
    d->told.clear();

    QDomDocument doc;
    if (!QFileInfo(rels_path).isFile() || !WordXml::loadPart(rels_path, doc))
        return false;
    const QDomElement root = doc.documentElement();
    // A part that loads but whose root element is not Relationships counts as read, with no
    // relationships.
    if (WordXml::localName(root) != QLatin1String("Relationships"))
        return true;

    const QString package_root = QDir::cleanPath(QFileInfo(package_folder.isEmpty() ? base_folder
                                                                                    : package_folder)
                                                         .absoluteFilePath());
    // The part's name relative to the package root, used only in the message lines.
    const QString part_name = QDir(package_root).relativeFilePath(QFileInfo(rels_path).absoluteFilePath());

    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::localName(child) != QLatin1String("Relationship"))
            continue;
        RelationshipInfo info;
        info.target = WordXml::attribute(child, QStringLiteral("Target"));
        info.id = WordXml::attribute(child, QStringLiteral("Id"));
        info.type_uri = WordXml::attribute(child, QStringLiteral("Type"));
        info.type = d->type_table.value(info.type_uri, WordRelationshipsType::Other);
        // External targets are never resolved: their path stays empty and they are kept as
        // ordinary relationships.
        info.external = WordXml::attribute(child, QStringLiteral("TargetMode")) == QLatin1String("External");
        if (!info.external) {
            info.path = resolveTarget(info.target, base_folder, package_folder);
            if (info.path.isEmpty()) {
                // A part name the package simply does not hold is no way out.
                const bool part_name_missing = info.target.startsWith(QLatin1Char('/'))
                        && !info.target.startsWith(QLatin1String("//"))
                        && !resolveTarget(info.target.mid(1), package_root, package_root).isEmpty();
                d->refused.append({info.id,
                                   part_name_missing
                                           ? tr("The relationship %1 of %2 names a part that is missing from the package and is ignored: %3")
                                                     .arg(info.id, part_name, info.target)
                                           : tr("The relationship %1 of %2 leads outside the package and is ignored: %3")
                                                     .arg(info.id, part_name, info.target)});
                info.missing_part = part_name_missing;
                d->refused_relationships.insert(info.id, info);
                continue;
            }
        }
        // For a repeated id, order keeps its first position while the table keeps the last record
        // read.
        if (!d->relationships.contains(info.id))
            d->order.append(info.id);
        d->relationships.insert(info.id, info);
    }
    return true;
}

QList<RelationshipInfo> WordRelationshipsReader::getRelationshipInfo(WordRelationshipsType type) const
{
    QList<RelationshipInfo> list;
    for (const QString& id : d->order) {
        // Every id in order was inserted into relationships, so this lookup never adds an entry.
        const RelationshipInfo& info = d->relationships[id];
        if (info.type == type)
            list.append(info);
    }
    return list;
}

RelationshipInfo WordRelationshipsReader::getRelationshipInfo(const QString& id) const
{
    return d->relationships.value(id);
}

QStringList WordRelationshipsReader::refusedTargets() const
{
    QStringList lines;
    for (const auto& refused : qAsConst(d->refused)) {
        // Only reads; unlike takeRefusedTargets, it marks nothing as told.
        if (!d->told.contains(refused.first))
            lines.append(refused.second);
    }
    return lines;
}

RelationshipInfo WordRelationshipsReader::refusedRelationship(const QString& id) const
{
    return d->refused_relationships.value(id);
}

void WordRelationshipsReader::markRefusedTold(const QString& id)
{
    // Ids that were never refused are ignored, so told holds only refused ids.
    if (d->refused_relationships.contains(id))
        d->told.insert(id);
}

QStringList WordRelationshipsReader::takeRefusedTargets(bool pictures)
{
    QStringList lines;
    for (const auto& refused : qAsConst(d->refused)) {
        // The refused record's type decides whether a line belongs to pictures (Image) or to
        // everything else. Each line is given at most once across calls.
        const bool picture = d->refused_relationships.value(refused.first).type == WordRelationshipsType::Image;
        if (picture != pictures || d->told.contains(refused.first))
            continue;
        d->told.insert(refused.first);
        lines.append(refused.second);
    }
    return lines;
}

QString WordRelationshipsReader::makeRelsFilePath(const QString& part_path, const QString& rels_ext,
                                                  QString& folder)
{
    const QFileInfo info(part_path);
    folder = info.absolutePath();
    // For part "/pkg/word/document.xml" and rels_ext "rels", folder becomes "/pkg/word" and the
    // result is "/pkg/word/_rels/document.xml.rels".
    return QStringLiteral("%1/_%2/%3.%4").arg(folder, rels_ext, info.fileName(), rels_ext);
}
