#ifndef WORDRELATIONSHIPSREADER_H
#define WORDRELATIONSHIPSREADER_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// The kinds of package relationship the Word reader follows.
enum class WordRelationshipsType {
    Other = 0,
    OfficeDocument = 1,
    Styles = 2,
    Numbering = 3,
    Endnotes = 4,
    Footnotes = 5,
    Settings = 6,
    Theme = 7,
    Image = 8
};

// One relationship of a package part.
struct RelationshipInfo
{
    QString target;     // the Target attribute as written
    QString path;       // the file the target names inside the unpacked package; empty when
                        // it names none (an external target, or one that escapes the package)
    QString type_uri;
    WordRelationshipsType type = WordRelationshipsType::Other;
    QString id;
    bool external = false; // TargetMode="External": never a file of the package
    bool missing_part = false; // refused: its target is a part name the package does not hold
};

// Reads one relationships part (".rels").
class WordRelationshipsReader : public QObject
{
    Q_OBJECT
public:
    explicit WordRelationshipsReader(QObject* parent = nullptr);
    ~WordRelationshipsReader() override;

    // Reads rels_path; internal targets are resolved against base_folder (the
    // folder of the part that owns the relationships), rooted ones against
    // package_folder (base_folder when empty). Targets that leave the package
    // are dropped and listed in refusedTargets(). False when the file is
    // missing or malformed; the reader is empty then.
    bool setContent(const QString& rels_path, const QString& base_folder,
                    const QString& package_folder = QString());

    // Every relationship of that type, in document order.
    QList<RelationshipInfo> getRelationshipInfo(WordRelationshipsType type) const;
    // The relationship with that id; an empty record when there is none.
    RelationshipInfo getRelationshipInfo(const QString& id) const;

    // One line per target the last setContent dropped, naming the part,
    // but for those a reader told of already.
    QStringList refusedTargets() const;
    // The relationship with that id that was dropped for naming no part of
    // the package (no path); an empty record when none was.
    RelationshipInfo refusedRelationship(const QString& id) const;
    // A reader told of what the refused relationship left out (a picture,
    // by its name and place): refusedTargets no longer gives its line.
    void markRefusedTold(const QString& id);
    // The lines of refusedTargets of pictures' relationships, or of all
    // others, given once: a picture's is told by the picture where it stands,
    // and only once its part is read are those no picture told given.
    QStringList takeRefusedTargets(bool pictures);

    // Sets folder to the absolute folder of part_path and returns the path of
    // that part's relationships part ("folder/_rels/name.rels" for rels_ext "rels").
    static QString makeRelsFilePath(const QString& part_path, const QString& rels_ext, QString& folder);

    // The file an internal target names, or an empty string when it is not
    // a part name inside package_folder.
    static QString resolveTarget(const QString& target, const QString& base_folder,
                                 const QString& package_folder);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDRELATIONSHIPSREADER_H
