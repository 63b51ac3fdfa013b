#ifndef DOCXBUILDER_H
#define DOCXBUILDER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Builds a Word package from XML parts written in the test, so every test
// shows the markup it is about. Whatever the test does not give gets a
// sensible default when the package is written: "[Content_Types].xml",
// "_rels/.rels" naming word/document.xml, an empty body, and a
// relationships part per source part with the relationships added plus one
// for each of styles, numbering, footnotes, endnotes, settings and theme
// that the package holds.
class DocxBuilder
{
public:
    // The xmlns declarations of the Word, drawing, math and VML prefixes
    // (w, r, wp, a, pic, mc, wps, wpg, wpc, m, v, o, w10, w14).
    static QString namespaces();
    // A whole document.xml around body content.
    static QString document(const QString& body);
    // A whole part: <root namespaces>inner</root>, e.g. part("w:styles", ...).
    static QString part(const QString& root, const QString& inner);
    // A paragraph with one run per text: <w:p><w:r><w:t>..</w:t></w:r>...</w:p>.
    static QString paragraph(const QString& text);

    // word/document.xml from body content.
    DocxBuilder& setBody(const QString& body);
    // Any entry, written exactly as given (its name too).
    DocxBuilder& setPart(const QString& name, const QString& xml);
    DocxBuilder& setPart(const QString& name, const QByteArray& data);
    DocxBuilder& removePart(const QString& name);
    bool hasPart(const QString& name) const;

    // A relationship of source (a part name without leading "/"). type is a
    // full URI or the last segment of a standard one ("image", "hyperlink").
    DocxBuilder& addRelationship(const QString& id, const QString& type, const QString& target,
                                 bool external = false,
                                 const QString& source = QStringLiteral("word/document.xml"));

    // A content type for the default "[Content_Types].xml": for a part when
    // the name starts with "/" (an Override), else for an extension (a Default).
    DocxBuilder& setContentType(const QString& name, const QString& type);

    // Leaves out a default part that would otherwise be written.
    DocxBuilder& withoutDefault(const QString& name);
    // Writes the entry name encrypted with the password, as "zip -e" does.
    DocxBuilder& encryptPart(const QString& name, const QByteArray& password);
    // The archive's comment (Latin-1), up to the 65,535 bytes ZIP allows.
    DocxBuilder& setComment(const QByteArray& comment);

    // The bytes written for name (defaults included); empty when none.
    QByteArray partData(const QString& name) const;

    // A name holding a NUL character is written as given too, though no ZIP
    // writer would (see renameEntry). Every package written is recorded
    // (see written()), but for the copies made for reading.
    bool write(const QString& path) const;
    // The package as the bytes of a .docx file (empty when it cannot be made).
    QByteArray bytes() const;

    // Gives the entry stored as from, in the archive at path, the name to (as
    // many bytes), in its local header and in the central directory: names a
    // ZIP writer will not write, such as one holding a NUL.
    static bool renameEntry(const QString& path, const QByteArray& from, const QByteArray& to);
    // Gives the entry stored as name another compression method and flags
    // in both its headers, its bytes unchanged: an entry as 7-Zip marks one
    // it compressed with LZMA (method 14, flag 2: an end marker follows).
    static bool setEntryMethod(const QString& path, const QByteArray& name, int method, int flags);

    // An XML text re-indented as pretty-printing writers write it: white
    // space between all elements, but none inside an element that holds
    // text or where xml:space keeps what stands; the text as it is when it
    // is not well-formed UTF-8, declares a DOCTYPE or nests past the depth
    // a reader takes.
    static QByteArray reindentXml(const QByteArray& xml);
    // A copy that writes its XML parts re-indented so (reindent) or as they
    // are; what it writes is not recorded.
    DocxBuilder copyForReading(bool reindent) const;
    // Every package this process wrote so far, once each, with the test
    // function and row that wrote it ("function row"), in order: the
    // fixtures a table can read again.
    static QList<QPair<QString, DocxBuilder>> written();

private:
    struct Relationship {
        QString id;
        QString type;
        QString target;
        bool external = false;
    };

    QList<QPair<QString, QByteArray>> allParts() const;
    QByteArray contentTypes() const;
    QByteArray relationshipsPart(const QString& source) const;

    QList<QPair<QString, QByteArray>> m_parts;       // in the order given
    QMap<QString, QList<Relationship>> m_relationships; // by source part
    QList<QString> m_without;
    QMap<QString, QByteArray> m_passwords;
    QByteArray m_comment;
    QList<QPair<QString, QString>> m_content_types;  // name, type; in the order given
    bool m_reindent = false;
    bool m_recorded = true;
};

#endif // DOCXBUILDER_H
