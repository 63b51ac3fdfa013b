/*
 * Assembles a .docx package for tests from parts held as name/byte pairs, relationship lists keyed
 * by source part, and extra content types, all set through chained calls. allParts() adds whatever
 * the caller left out: content types, root relationships, an empty main document and a
 * relationships part per source. It skips any name set explicitly or excluded with withoutDefault.
 * write() can re-indent the XML parts, records each distinct package in a process-wide list and
 * zips the parts with QuaZip. It then patches the finished archive in place through patchEntry.
 * bytes() writes to a temporary folder and reads the file back.
 */
#include "docxbuilder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>
#include <QXmlStreamReader>

#include <functional>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zlib.h>

namespace {

// addRelationship puts this prefix before any type that has no ':', so "styles" becomes a full
// relationship type.
const char* const kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Each known part's content_type is appended to this prefix. The main document gets
// "document.main+xml".
const char* const kWml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// Parts that get a relationship from the main document automatically, with
// their relationship type and content type.
struct KnownPart {
    const char* name;
    const char* rel_type;
    const char* content_type;
};

// An entry takes effect only when the part exists. The theme has no content_type, so contentTypes
// uses a separate theme type for it. The relationship target drops the leading "word/".
const KnownPart kKnownParts[] = {
    {"word/styles.xml", "styles", "styles+xml"},
    {"word/numbering.xml", "numbering", "numbering+xml"},
    {"word/footnotes.xml", "footnotes", "footnotes+xml"},
    {"word/endnotes.xml", "endnotes", "endnotes+xml"},
    {"word/settings.xml", "settings", "settings+xml"},
    {"word/theme/theme1.xml", "theme", nullptr},
};

// Replaces '&' first so the entities added for '"' and '<' are not escaped again. This is enough
// for the double-quoted attributes written below.
QString escapeAttribute(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
            .replace(QLatin1Char('"'), QLatin1String("&quot;"))
            .replace(QLatin1Char('<'), QLatin1String("&lt;"));
}

// Places the relationships file in a _rels folder beside its source: "word/document.xml" maps to
// "word/_rels/document.xml.rels".
QString relsNameOf(const QString& source)
{
    const QFileInfo info(source);
    const QString folder = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    return folder + QStringLiteral("_rels/") + info.fileName() + QStringLiteral(".rels");
}

}

// Every part root declares all of these prefixes, so snippets passed in can use any of them
// without declaring it.
QString DocxBuilder::namespaces()
{
    return QStringLiteral(
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
        "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
        "xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\" "
        "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" "
        "xmlns:v=\"urn:schemas-microsoft-com:vml\" "
        "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"");
}

QString DocxBuilder::part(const QString& root, const QString& inner)
{
    // The root name is used for both the opening and the closing tag, with inner placed between
    // them verbatim.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<%1 %2>%3</%1>")
            .arg(root, namespaces(), inner);
}

QString DocxBuilder::document(const QString& body)
{
    return part(QStringLiteral("w:document"), QStringLiteral("<w:body>%1</w:body>").arg(body));
}

// The text is inserted as given, so any markup in it becomes XML rather than literal characters.
QString DocxBuilder::paragraph(const QString& text)
{
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(text);
}

DocxBuilder& DocxBuilder::setBody(const QString& body)
{
    return setPart(QStringLiteral("word/document.xml"), document(body));
}

DocxBuilder& DocxBuilder::setPart(const QString& name, const QString& xml)
{
    return setPart(name, xml.toUtf8());
}

// An existing name keeps its position and only its data changes, so the zip order follows the
// order in which names were first set.
DocxBuilder& DocxBuilder::setPart(const QString& name, const QByteArray& data)
{
    for (auto& entry : m_parts) {
        if (entry.first == name) {
            entry.second = data;
            return *this;
        }
    }
    m_parts.append(qMakePair(name, data));
    return *this;
}

// Removes only the first match, which is the only one because setPart keeps names unique. Removing
// word/document.xml brings back the empty default unless withoutDefault also names it.
DocxBuilder& DocxBuilder::removePart(const QString& name)
{
    for (int i = 0; i < m_parts.size(); ++i) {
        if (m_parts.at(i).first == name) {
            m_parts.removeAt(i);
            break;
        }
    }
    return *this;
}

bool DocxBuilder::hasPart(const QString& name) const
{
    for (const auto& entry : m_parts) {
        if (entry.first == name)
            return true;
    }
    return false;
}

// An empty source means the package-level _rels/.rels. Repeated calls append and never replace, so
// a duplicate id produces two relationships.
DocxBuilder& DocxBuilder::addRelationship(const QString& id, const QString& type, const QString& target,
                                          bool external, const QString& source)
{
    Relationship rel;
    rel.id = id;
    rel.type = type.contains(QLatin1Char(':')) ? type : QLatin1String(kRelBase) + type;
    rel.target = target;
    rel.external = external;
    m_relationships[source].append(rel);
    return *this;
}

// A name starting with '/' is written as an Override for that part, and any other name as a
// Default for that extension.
DocxBuilder& DocxBuilder::setContentType(const QString& name, const QString& type)
{
    for (auto& entry : m_content_types) {
        if (entry.first == name) {
            entry.second = type;
            return *this;
        }
    }
    m_content_types.append(qMakePair(name, type));
    return *this;
}

// Names given here are never filled in by allParts, which lets a test build a package without that
// part.
DocxBuilder& DocxBuilder::withoutDefault(const QString& name)
{
    m_without.append(name);
    return *this;
}

// Rebuilt on each call from the current parts. Entries from setContentType follow the built-in
// ones, so repeating a built-in extension produces two Default elements.
QByteArray DocxBuilder::contentTypes() const
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
        "<Default Extension=\"gif\" ContentType=\"image/gif\"/>"
        "<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-officedocument.oleObject\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"%1document.main+xml\"/>")
            .arg(QLatin1String(kWml));
    for (const KnownPart& known : kKnownParts) {
        if (!hasPart(QLatin1String(known.name)))
            continue;
        const QString type = known.content_type
                ? QLatin1String(kWml) + QLatin1String(known.content_type)
                : QStringLiteral("application/vnd.openxmlformats-officedocument.theme+xml");
        xml += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>")
                       .arg(QLatin1String(known.name), type);
    }
    for (const auto& entry : m_content_types) {
        xml += entry.first.startsWith(QLatin1Char('/'))
                ? QStringLiteral("<Override PartName=\"%1\" ContentType=\"%2\"/>").arg(entry.first, entry.second)
                : QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/>").arg(entry.first, entry.second);
    }
    xml += QStringLiteral("</Types>");
    return xml.toUtf8();
}

// For the main document, explicit relationships come first, then automatic ones numbered over the
// known parts present, in table order. With only styles and settings present, these are rIdAuto1
// for styles and rIdAuto2 for settings.
QByteArray DocxBuilder::relationshipsPart(const QString& source) const
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    QList<Relationship> rels = m_relationships.value(source);
    if (source == QLatin1String("word/document.xml")) {
        int n = 0;
        for (const KnownPart& known : kKnownParts) {
            if (!hasPart(QLatin1String(known.name)))
                continue;
            Relationship rel;
            rel.id = QStringLiteral("rIdAuto%1").arg(++n);
            rel.type = QLatin1String(kRelBase) + QLatin1String(known.rel_type);
            rel.target = QString::fromLatin1(known.name).mid(5);  // relative to word/
            rels.append(rel);
        }
    }
    for (const Relationship& rel : rels) {
        xml += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"%4/>")
                       .arg(escapeAttribute(rel.id), escapeAttribute(rel.type), escapeAttribute(rel.target),
                            rel.external ? QStringLiteral(" TargetMode=\"External\"") : QString());
    }
    xml += QStringLiteral("</Relationships>");
    return xml.toUtf8();
}

// Order is content types, root relationships, main document, relationships parts, then the
// explicit parts. An explicit part therefore never appears twice, because every default is skipped
// when hasPart finds its name.
QList<QPair<QString, QByteArray>> DocxBuilder::allParts() const
{
    QList<QPair<QString, QByteArray>> parts;
    auto addDefault = [&](const QString& name, const QByteArray& data) {
        if (!hasPart(name) && !m_without.contains(name))
            parts.append(qMakePair(name, data));
    };
    addDefault(QStringLiteral("[Content_Types].xml"), contentTypes());
    // Adds rId1 on a copy so this const builder is unchanged. The main document link is added only
    // when the caller gave no root relationships at all.
    if (!hasPart(QStringLiteral("_rels/.rels")) && !m_without.contains(QStringLiteral("_rels/.rels"))) {
        DocxBuilder copy(*this);
        if (!copy.m_relationships.contains(QString()))
            copy.addRelationship(QStringLiteral("rId1"), QStringLiteral("officeDocument"),
                                 QStringLiteral("word/document.xml"), false, QString());
        parts.append(qMakePair(QStringLiteral("_rels/.rels"), copy.relationshipsPart(QString())));
    }
    addDefault(QStringLiteral("word/document.xml"), document(QString()).toUtf8());

    // A relationships part for the main document and for every part that has relationships.
    QSet<QString> sources;
    sources.insert(QStringLiteral("word/document.xml"));
    // The empty key belongs to _rels/.rels, which is handled above, so it is skipped here.
    for (auto it = m_relationships.cbegin(); it != m_relationships.cend(); ++it) {
        if (!it.key().isEmpty())
            sources.insert(it.key());
    }
    // QSet iteration order is unspecified, so the order of these parts in the archive is not
    // fixed.
    for (const QString& source : sources)
        addDefault(relsNameOf(source), relationshipsPart(source));

    parts.append(m_parts);
    return parts;
}

// The password is looked up by part name only in write, so it can be set before or after the part
// itself.
DocxBuilder& DocxBuilder::encryptPart(const QString& name, const QByteArray& password)
{
    m_passwords.insert(name, password);
    return *this;
}

// The comment is included in the package digest and written as the archive comment through
// Latin-1.
DocxBuilder& DocxBuilder::setComment(const QByteArray& comment)
{
    m_comment = comment;
    return *this;
}

// Returns the bytes as allParts yields them, before any re-indenting, or an empty array when no
// part has that name.
QByteArray DocxBuilder::partData(const QString& name) const
{
    for (const auto& entry : allParts()) {
        if (entry.first == name)
            return entry.second;
    }
    return QByteArray();
}

namespace {

// The packages written so far, and the digests of their parts.
struct Record {
    QList<QPair<QString, DocxBuilder>> packages;
    QSet<QByteArray> digests;
};

// A function-local static, created on first use and shared by every builder.
Record& record()
{
    static Record packages;
    return packages;
}

// One piece of XML text as re-indenting reads it.
struct Token {
    enum Kind { Text, Data, Start, Empty, End, Other };  // Data: a CDATA section; Other: a comment or instruction
    Kind kind;
    // from and to form a half-open range of offsets into the decoded text.
    int from;
    int to;
};

// Counts only space, tab, CR and LF as blank, and treats an empty range as blank.
bool isBlank(const QStringRef& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

}

// Returns the input unchanged when it has a DTD, fails to parse, does not survive a UTF-8 round
// trip, or nests deeper than 500 elements. The last two checks keep offsets and depth within what
// the rewrite handles.
QByteArray DocxBuilder::reindentXml(const QByteArray& xml)
{
    QXmlStreamReader check(xml);
    check.setNamespaceProcessing(false);
    while (!check.atEnd()) {
        if (check.readNext() == QXmlStreamReader::DTD)
            return xml;
    }
    const QString text = QString::fromUtf8(xml);
    if (check.hasError() || text.toUtf8() != xml)
        return xml;

    QVector<Token> tokens;
    const int n = text.size();
    // Splits the text into runs of character data, comments, CDATA sections, processing
    // instructions and tags. until returns the offset just past the terminator, or n when the
    // terminator is missing.
    for (int i = 0; i < n;) {
        Token token{Token::Text, i, n};
        const auto until = [&](const char* end, int from) {
            const int at = text.indexOf(QLatin1String(end), from);
            return at < 0 ? n : at + int(qstrlen(end));
        };
        if (text.at(i) != QLatin1Char('<')) {
            const int next = text.indexOf(QLatin1Char('<'), i);
            token.to = next < 0 ? n : next;
        } else if (text.midRef(i, 4) == QLatin1String("<!--")) {
            token = Token{Token::Other, i, until("-->", i + 4)};
        } else if (text.midRef(i, 9) == QLatin1String("<![CDATA[")) {
            token = Token{Token::Data, i, until("]]>", i + 9)};
        } else if (text.midRef(i, 2) == QLatin1String("<?")) {
            token = Token{Token::Other, i, until("?>", i + 2)};
        } else {
            // Looks for a '>' outside quotes, so a '>' inside an attribute value does not end the
            // tag. An unterminated tag runs to the end of the text.
            int j = i + 1;
            QChar quote;
            for (; j < n; ++j) {
                const QChar c = text.at(j);
                if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\'')))
                    quote = c;
                else if (c == quote)
                    quote = QChar();
                else if (quote.isNull() && c == QLatin1Char('>'))
                    break;
            }
            token.to = qMin(j + 1, n);
            // "</" marks an end tag and a '/' just before the closing '>' marks an empty one; for
            // example, "<w:br/>" is Empty.
            token.kind = text.at(i + 1) == QLatin1Char('/') ? Token::End
                    : text.at(token.to - 2) == QLatin1Char('/') ? Token::Empty : Token::Start;
        }
        tokens.append(token);
        i = token.to;
    }

    // What each element holds: white space goes between its children only
    // when they are all elements and nothing keeps its blanks.
    enum { HoldsElement = 1, HoldsText = 2, Keeps = 4 };
    // Captures the xml:space value. A start tag without one inherits Keeps from its parent, and an
    // explicit value overrides it, so "default" inside a preserved element clears Keeps.
    static const QRegularExpression space(QStringLiteral("\\bxml:space\\s*=\\s*[\"'](\\w+)[\"']"));
    QVector<int> flags(tokens.size(), 0);
    QVector<int> open;
    for (int t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens.at(t);
        const QStringRef piece = text.midRef(token.from, token.to - token.from);
        if (token.kind == Token::Text || token.kind == Token::Data) {
            // A CDATA section always counts as text. Character data counts only when it is not
            // blank.
            if (!open.isEmpty() && (token.kind == Token::Data || !isBlank(piece)))
                flags[open.last()] |= HoldsText;
            continue;
        }
        if (token.kind == Token::End) {
            open.removeLast();
            continue;
        }
        // Start, empty, comment and instruction tokens all mark the enclosing element as holding
        // elements.
        if (!open.isEmpty())
            flags[open.last()] |= HoldsElement;
        if (token.kind != Token::Start)
            continue;
        bool keeps = !open.isEmpty() && (flags[open.last()] & Keeps);
        const QRegularExpressionMatch match = space.match(piece);
        if (match.hasMatch())
            keeps = match.captured(1) == QLatin1String("preserve");
        if (keeps)
            flags[t] |= Keeps;
        open.append(t);
        // Past this the reader refuses the part: it is tried as it stands.
        if (open.size() > 500)
            return xml;
    }

    QString out;
    bool begun = false;
    open.clear();
    // An element is re-spaced only when its flags are exactly HoldsElement, with no text and no
    // Keeps. For example, "<a><b/></a>" becomes "<a>", a newline, "  <b/>", a newline, "</a>".
    const auto spaced = [&](int element) { return flags.at(element) == HoldsElement; };
    for (int t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens.at(t);
        const QStringRef piece = text.midRef(token.from, token.to - token.from);
        const bool in_spaced = !open.isEmpty() && spaced(open.last());
        if (token.kind == Token::Text) {
            // Text inside a re-spaced element can only be blank, so dropping it loses nothing.
            // Blank text between top-level items is dropped too.
            if (!(in_spaced || (open.isEmpty() && isBlank(piece))))
                out += piece;
            continue;
        }
        if (token.kind == Token::End) {
            const int element = open.takeLast();
            // The closing tag goes on its own line, indented by the depth that remains after
            // popping.
            if (spaced(element))
                out += QLatin1Char('\n') + QString(2 * open.size(), QLatin1Char(' '));
            out += piece;
            continue;
        }
        // Each nesting level indents by two spaces. At top level a newline separates items, such
        // as the declaration and the root, but nothing goes before the first item.
        if (in_spaced)
            out += QLatin1Char('\n') + QString(2 * open.size(), QLatin1Char(' '));
        else if (open.isEmpty() && begun)
            out += QLatin1Char('\n');
        out += piece;
        begun = true;
        if (token.kind == Token::Start)
            open.append(t);
    }
    return out.toUtf8();
}

// The copy is not recorded when written, so writing it again does not add a second entry to the
// record.
DocxBuilder DocxBuilder::copyForReading(bool reindent) const
{
    DocxBuilder copy(*this);
    copy.m_reindent = reindent;
    copy.m_recorded = false;
    return copy;
}

QList<QPair<QString, DocxBuilder>> DocxBuilder::written()
{
    return record().packages;
}

bool DocxBuilder::write(const QString& path) const
{
    QList<QPair<QString, QByteArray>> parts = allParts();
    // Only parts whose names end in .xml or .rels are re-indented, compared without regard to
    // case.
    if (m_reindent) {
        for (auto& part : parts) {
            const QString name = part.first.toLower();
            if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels")))
                part.second = reindentXml(part.second);
        }
    }
    if (m_recorded) {
        QCryptographicHash digest(QCryptographicHash::Sha1);
        for (const auto& part : qAsConst(parts)) {
            // Each part's name and size are framed with NUL bytes, so moving bytes between a name
            // and its data changes the digest.
            digest.addData(part.first.toUtf8() + '\0' + QByteArray::number(part.second.size()) + '\0');
            digest.addData(part.second);
        }
        digest.addData(m_comment);
        Record& written = record();
        if (!written.digests.contains(digest.result())) {
            written.digests.insert(digest.result());
            // The package is labelled with the running test function, plus its data tag when there
            // is one. The builder itself is stored, not the zipped bytes.
            const QString where = QString::fromLatin1(QTest::currentTestFunction())
                    + (QTest::currentDataTag() ? QLatin1Char(' ') + QString::fromUtf8(QTest::currentDataTag()) : QString());
            written.packages.append(qMakePair(where, *this));
        }
    }

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    bool ok = true;
    // A writer ends a name at its NUL: such a name is written with a stand-in
    // character and renamed once the archive is whole.
    QList<QPair<QByteArray, QByteArray>> renames;
    for (const auto& entry : qAsConst(parts)) {
        QString name = entry.first;
        // QChar(0) and 0x7F each encode to a single UTF-8 byte, so the replaced name has the same
        // length that renameEntry requires.
        if (name.contains(QChar(0))) {
            name.replace(QChar(0), QChar(0x7F));
            renames.append(qMakePair(name.toUtf8(), entry.first.toUtf8()));
        }
        QuaZipFile file(&zip);
        // An encrypted entry is written as "zip -e" writes it: ZIP's
        // traditional encryption, which needs the checksum beforehand.
        const auto password = m_passwords.constFind(entry.first);
        // The lookup uses the original name, so a part whose name contains NUL still finds its
        // password.
        const bool opened = password == m_passwords.constEnd()
                ? file.open(QIODevice::WriteOnly, QuaZipNewInfo(name))
                : file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), password->constData(),
                            quint32(crc32(0, reinterpret_cast<const Bytef*>(entry.second.constData()),
                                          uInt(entry.second.size()))));
        // When an entry cannot be opened, writing stops and the archive is still closed below.
        if (!opened) {
            ok = false;
            break;
        }
        // Each entry is closed even after a short write, and one failure keeps ok false from then
        // on.
        ok = file.write(entry.second) == entry.second.size() && ok;
        file.close();
        ok = ok && file.getZipError() == ZIP_OK;
    }
    if (!m_comment.isEmpty())
        zip.setComment(QString::fromLatin1(m_comment));
    zip.close();
    ok = ok && zip.getZipError() == ZIP_OK;
    // Renames run only after the archive is closed, because patchEntry reads the finished file.
    // The && stops at the first failed rename.
    for (const auto& rename : qAsConst(renames))
        ok = ok && renameEntry(path, rename.first, rename.second);
    return ok;
}

namespace {

// Calls change with the archive's bytes and the offsets of the central
// directory header and of the local header of every entry stored as name;
// writes the bytes back when it was called at least once and every call
// agreed.
bool patchEntry(const QString& path, const QByteArray& name,
                const std::function<bool(QByteArray& data, int central, int local)>& change)
{
    // Reads the whole archive into memory and writes it back in full only after every matching
    // entry has been changed.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    file.close();
    // Little-endian fields; -1 past the end.
    auto u16 = [&](qint64 at) {
        if (at < 0 || at + 2 > data.size())
            return -1;
        return int(quint8(data.at(int(at)))) | int(quint8(data.at(int(at + 1)))) << 8;
    };
    auto u32 = [&](qint64 at) {
        if (at < 0 || at + 4 > data.size())
            return qint64(-1);
        return qint64(u16(at)) | qint64(u16(at + 2)) << 16;
    };
    // The end of central directory record: the last one in the file.
    const int end = data.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return false;
    // Offset 10 of the end record holds the total entry count, and offset 16 holds where the
    // central directory starts.
    const int count = u16(end + 10);
    qint64 at = u32(end + 16);
    int changed = 0;
    for (int i = 0; i < count; ++i) {
        if (at < 0 || u32(at) != 0x02014b50)
            return false;
        // A central header is 46 fixed bytes, followed by the name, the extra field and the
        // comment. A 17-byte name with neither extra field nor comment puts the next header 63
        // bytes further on.
        const int name_size = u16(at + 28);
        const qint64 next = at + 46 + name_size + u16(at + 30) + u16(at + 32);
        if (name_size == name.size() && data.mid(int(at + 46), name_size) == name) {
            // Offset 42 gives the local header. Its name length at 26 and its name at 30 must
            // match too, or nothing is written.
            const qint64 local = u32(at + 42);
            if (local < 0 || u32(local) != 0x04034b50 || u16(local + 26) != name.size()
                    || data.mid(int(local + 30), name.size()) != name)
                return false;
            if (!change(data, int(at), int(local)))
                return false;
            ++changed;
        }
        at = next;
    }
    // Returns false without touching the file when no entry had that name.
    if (changed == 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(data) == data.size();
}

void putU16(QByteArray& data, int at, int value)
{
    data[at] = char(value & 0xFF);
    data[at + 1] = char((value >> 8) & 0xFF);
}

}

// Replacing the name with one of equal length keeps every later offset valid. Every entry stored
// under from is renamed.
bool DocxBuilder::renameEntry(const QString& path, const QByteArray& from, const QByteArray& to)
{
    if (from.size() != to.size())
        return false;
    return patchEntry(path, from, [&](QByteArray& data, int central, int local) {
        data.replace(central + 46, to.size(), to);
        data.replace(local + 30, to.size(), to);
        return true;
    });
}

// Flags sit at central + 8 and local + 6, and the method at central + 10 and local + 8. Only these
// header fields change, and the stored data is left as written.
bool DocxBuilder::setEntryMethod(const QString& path, const QByteArray& name, int method, int flags)
{
    return patchEntry(path, name, [&](QByteArray& data, int central, int local) {
        putU16(data, central + 8, flags);
        putU16(data, central + 10, method);
        putU16(data, local + 6, flags);
        putU16(data, local + 8, method);
        return true;
    });
}

QByteArray DocxBuilder::bytes() const
{
    // The temporary folder and the file are deleted when dir goes out of scope, so the bytes are
    // read back first. Writing here also records the package when recording is on.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.docx"));
    if (!write(path))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
