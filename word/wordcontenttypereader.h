#ifndef WORDCONTENTTYPEREADER_H
#define WORDCONTENTTYPEREADER_H

#include <QObject>
#include <QString>
#include <memory>

// The kind of a package part, from its content type.
enum class WordContentType {
    Other = 0,
    Relationships = 1,
    Xml = 2,
    Image = 3,
    MainDocument = 4,
    Styles = 5,
    Settings = 6,
    WebSettings = 7,
    FontTable = 8,
    Theme = 9,
    CoreProperties = 10,
    ExtendedProperties = 11,
    Numbering = 12,
    Footnotes = 13,
    Endnotes = 14,
    Comments = 15,
    CommentsExtended = 16,
    CommentsIds = 17,
    Footer = 18,
    People = 19,
    GlossaryDocument = 20,
    CustomProperties = 21
};

// Reads "[Content_Types].xml": finds the package relationships part and
// tells the content type of every part.
class WordContentTypeReader : public QObject
{
    Q_OBJECT
public:
    explicit WordContentTypeReader(QObject* parent = nullptr);
    ~WordContentTypeReader() override;

    bool setContent(const QString& path);

    // Finds the package relationships part below package_folder; read the
    // result with getRelsPath() and getRelsExt().
    void getReferenceFileInfo(const QString& package_folder);
    QString getRelsPath() const;
    QString getRelsExt() const;

    // The kind of part_name (a part name such as "/word/media/image1.png")
    // and the file extension that kind calls for.
    WordContentType checkContentType(const QString& part_name, QString& extension) const;

    // Gives the file at file_path the extension its declared content type
    // calls for, renaming it on disk; file_path follows. Only a plain
    // extension is taken, so the file never leaves its folder.
    static void convertToStandardExtension(const WordContentTypeReader* reader, WordContentType kind,
                                           const QString& part_name, QString& file_path);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDCONTENTTYPEREADER_H
