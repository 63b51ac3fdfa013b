// The package part readers of a Word document: content types, relationships
// and settings.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "compoundfilewriter.h"
#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "word/wordcontenttypereader.h"
#include "word/wordreader.h"
#include "word/wordrelationshipsreader.h"
#include "word/wordsettingsreader.h"
#include "word/wordxml.h"

namespace {

// Prefix that rel() puts before a short type name, so rel("rId1", "styles", ...) carries the full
// transitional relationship type. Rows whose type lies outside this namespace, such as
// "urn:something" or the Strict package, write their Relationship element by hand.
const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Makes every missing parent folder first, because parts such as word/_rels/document.xml.rels lie
// below folders that a fresh temporary directory lacks. The result is true only when the file
// opens and every byte is written, so each QVERIFY around a call fails on a short write as well as
// on a failed open.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Wraps the entries, pasted unchanged, in a content-types root with its package namespace and
// returns UTF-8 bytes ready for writeFile. An empty entries string gives a root with no children,
// which entityDeclarationsRefused relies on.
QByteArray types(const QString& entries)
{
    return QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">%1</Types>")
            .arg(entries).toUtf8();
}

// Does for a relationships part what types() does for content types: the caller concatenates the
// pieces built by rel() and they are pasted inside one Relationships root.
QByteArray rels(const QString& entries)
{
    return QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">%1</Relationships>")
            .arg(entries).toUtf8();
}

// Builds one Relationship element. extra is pasted as raw attribute text after Target, for example
// TargetMode="External"; with no extra, a blank stays before "/>", which is still well-formed XML.
QString rel(const QString& id, const QString& type, const QString& target, const QString& extra = QString())
{
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2%3\" Target=\"%4\" %5/>")
            .arg(id, QLatin1String(kRel), type, target, extra);
}

// Content type of relationship parts. The content-types rows put it on a Default for the "rels"
// extension or on Overrides, to see which entry the reader takes as the package relationships
// part.
const QString kRelsType = QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");

// An internal DTD subset declaring one entity. Put in front of a part, it checks that entity
// declarations are refused or reported: by the readers here, and in the styles, numbering and
// relationships parts of a whole package.
const QString kEntityDoctype = QStringLiteral("<!DOCTYPE x [<!ENTITY e \"boom\">]>");

}

// Qt Test runs private slots in the order they are declared and feeds each slot the rows of the
// _data slot of the same name. The last pair depends on that order, since it reads again the
// packages that the slots above wrote.
class TestWordParts : public QObject
{
    Q_OBJECT

private slots:
    void packageRelationshipsPart_data();
    void packageRelationshipsPart();
    void contentTypeOfPart_data();
    void contentTypeOfPart();
    void extensionCorrection_data();
    void extensionCorrection();
    void relationships();
    void relationshipTargets_data();
    void relationshipTargets();
    void relationshipsRootNotRelationships();
    void entityDeclarationsRefused();
    void settingsSchemeMapping();
    void packageOpening_data();
    void packageOpening();
    void alternateBranch_data();
    void alternateBranch();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }
};

void TestWordParts::packageRelationshipsPart_data()
{
    // entries is pasted into the content-types root. relsPath and relsExt are what the reader
    // reports after getReferenceFileInfo has run with the prefix "PKG".
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("relsPath");
    QTest::addColumn<QString>("relsExt");

    // The expected values fit a path built from the prefix, "/_", the extension, "/." and the
    // extension again: "PKG" + "/_" + "rels" + "/." + "rels" gives "PKG/_rels/.rels".
    QTest::newRow("default entry rels")
            << QStringLiteral("<Default Extension=\"rels\" ContentType=\"%1\"/>").arg(kRelsType)
            << "PKG/_rels/.rels" << "rels";
    // The first Override names the document's relationships and its part name does not begin with
    // /_rels, so it is passed over. The second part name is appended after "PKG/" as it stands,
    // leading slash included, which gives the doubled slash.
    QTest::newRow("override beginning with /_rels wins")
            << QStringLiteral("<Override PartName=\"/word/_rels/document.xml.rels\" ContentType=\"%1\"/>"
                              "<Override PartName=\"/_rels/.rels\" ContentType=\"%1\"/>").arg(kRelsType)
            << "PKG//_rels/.rels" << "rels";
    // No entry carries the relationships type, so the extension is empty and the same pattern
    // gives "PKG" + "/_" + "" + "/." + "", the path "PKG/_/.".
    QTest::newRow("no relationships type at all")
            << QStringLiteral("<Default Extension=\"xml\" ContentType=\"application/xml\"/>")
            << "PKG/_/." << "";
}

// setContent must succeed first. The two getters are read only after getReferenceFileInfo has run
// with the prefix that every expected path begins with.
void TestWordParts::packageRelationshipsPart()
{
    QFETCH(QString, entries);
    QFETCH(QString, relsPath);
    QFETCH(QString, relsExt);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("[Content_Types].xml"), types(entries)));
    WordContentTypeReader reader;
    QVERIFY(reader.setContent(dir.filePath("[Content_Types].xml")));
    reader.getReferenceFileInfo(QStringLiteral("PKG"));
    QCOMPARE(reader.getRelsPath(), relsPath);
    QCOMPARE(reader.getRelsExt(), relsExt);
}

void TestWordParts::contentTypeOfPart_data()
{
    // part is a part name as the package gives it, with a leading slash. kind is the
    // WordContentType as an int so that QCOMPARE can print it. extension is what checkContentType
    // leaves in its out argument.
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("extension");

    // "/word/document.xml" matches both the Default for "xml" and the Override. The Override's
    // main-document type decides the kind, while the extension still comes out as the suffix
    // "xml".
    QTest::newRow("override wins over default") << "/word/document.xml" << int(WordContentType::MainDocument) << "xml";
    QTest::newRow("default by suffix") << "/word/other.xml" << int(WordContentType::Xml) << "xml";
    QTest::newRow("relationships") << "/_rels/.rels" << int(WordContentType::Relationships) << "rels";
    // The Default maps "jpg" to image/jpeg, and the extension given back is the subtype after
    // "image/", "jpeg", not the stored suffix. The x-emf row shows that the subtype is taken
    // whole, its "x-" included.
    QTest::newRow("image type gives its extension") << "/word/media/a.jpg" << int(WordContentType::Image) << "jpeg";
    QTest::newRow("x- image type") << "/word/media/a.emf" << int(WordContentType::Image) << "x-emf";
    // The OLE object type is not a type the reader knows, so the kind is Other and the extension
    // is emptied.
    QTest::newRow("unknown type") << "/word/embeddings/o.bin" << int(WordContentType::Other) << "";
}

void TestWordParts::contentTypeOfPart()
{
    QFETCH(QString, part);
    QFETCH(int, kind);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    // One content-types part serves every row: Defaults for five suffixes and one Override for the
    // main document, with kRelsType filled into the first Default.
    QVERIFY(writeFile(dir.filePath("[Content_Types].xml"), types(QStringLiteral(
        "<Default Extension=\"rels\" ContentType=\"%1\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>"
        "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
        "<Default Extension=\"bin\" ContentType=\"application/vnd.openxmlformats-officedocument.oleObject\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>")
        .arg(kRelsType))));
    WordContentTypeReader reader;
    QVERIFY(reader.setContent(dir.filePath("[Content_Types].xml")));
    // Preset to a value that no row expects, so the "unknown type" row proves that
    // checkContentType writes an empty extension rather than leaving the argument as it was.
    QString ext = QStringLiteral("unchanged");
    QCOMPARE(int(reader.checkContentType(part, ext)), kind);
    QCOMPARE(ext, extension);
}

void TestWordParts::extensionCorrection_data()
{
    // contentType goes on an Override for the stored picture. stored is the picture's file name in
    // word/media, and expected is the name it must have after conversion.
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    // The extension comes from the subtype: "image/jpeg" turns "image1.jpg" into "image1.jpeg",
    // both on disk and in the path.
    QTest::newRow("jpeg stored as jpg is renamed") << "image/jpeg" << "image1.jpg" << "image1.jpeg";
    QTest::newRow("png stored as png stays") << "image/png" << "image1.png" << "image1.png";
    // The subtype "svg+xml" gives "svg", so a name that already fits is not renamed.
    QTest::newRow("svg stored as svg stays") << "image/svg+xml" << "image1.svg" << "image1.svg";
    // A name without a suffix gets the dot as well as the subtype: "image1" becomes "image1.png".
    QTest::newRow("name without suffix gets a dot") << "image/png" << "image1" << "image1.png";
    // A subtype holding "/" or ".." is not used as an extension, so a content type cannot move the
    // picture into another folder. The file and its path stay as stored.
    QTest::newRow("type climbing out is not taken") << "image/../../evil" << "image1.jpg" << "image1.jpg";
    QTest::newRow("type with a slash is not taken") << "image/x/y" << "image1.jpg" << "image1.jpg";
}

void TestWordParts::extensionCorrection()
{
    QFETCH(QString, contentType);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("[Content_Types].xml"), types(
        QStringLiteral("<Override PartName=\"/word/media/%1\" ContentType=\"%2\"/>").arg(stored, contentType))));
    // The bytes are not a picture. The rename depends only on the content type given for the part
    // name.
    QVERIFY(writeFile(dir.filePath("word/media/" + stored), "picture"));
    WordContentTypeReader reader;
    QVERIFY(reader.setContent(dir.filePath("[Content_Types].xml")));

    QString path = dir.filePath("word/media/" + stored);
    // Renames the file on disk and rewrites path in place. The part name must match the Override's
    // PartName, or no content type is found for it.
    WordContentTypeReader::convertToStandardExtension(&reader, WordContentType::Image,
                                                      "/word/media/" + stored, path);
    QCOMPARE(path, dir.filePath("word/media/" + expected));
    QVERIFY(QFile::exists(path));
    // Only the content-types file lies in the package root, and word/media holds exactly the
    // expected name. So the picture was renamed, not copied, and nothing was written outside its
    // folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"[Content_Types].xml"});
    QCOMPARE(QDir(dir.filePath("word/media")).entryList(QDir::Files), QStringList{expected});

    // A reader of another kind or none changes nothing.
    QString other = path;
    // With no reader there is no content type to look up, and path is left untouched.
    WordContentTypeReader::convertToStandardExtension(nullptr, WordContentType::Image, "/word/media/" + stored, other);
    QCOMPARE(other, path);
}

void TestWordParts::relationships()
{
    QTemporaryDir dir;
    // Four known types and one unknown one, an external hyperlink whose target holds a percent
    // escape, and a last element that uses rId2 a second time.
    QVERIFY(writeFile(dir.filePath("word/_rels/document.xml.rels"), rels(
        rel("rId1", "styles", "styles.xml") + rel("rId2", "image", "media/a.png")
        + rel("rId3", "image", "media/b.png")
        + QStringLiteral("<Relationship Id=\"rId4\" Type=\"urn:something\" Target=\"x.xml\"/>")
        + rel("rId5", "hyperlink", "http://example.com/a%20b", "TargetMode=\"External\"")
        + rel("rId2", "image", "media/c.png"))));

    WordRelationshipsReader reader;
    // The arguments are the relationships part, the folder of the part that owns it, and the
    // package root. Relative targets resolve against the owning part's folder, as styles.path
    // shows.
    QVERIFY(reader.setContent(dir.filePath("word/_rels/document.xml.rels"), dir.filePath("word"), dir.path()));

    const RelationshipInfo styles = reader.getRelationshipInfo(QStringLiteral("rId1"));
    QCOMPARE(int(styles.type), int(WordRelationshipsType::Styles));
    QCOMPARE(styles.target, QStringLiteral("styles.xml"));
    // "styles.xml" resolved against the word folder gives word/styles.xml below the package root.
    QCOMPARE(styles.path, dir.filePath("word/styles.xml"));

    // A later element with the same id replaces the earlier one; the list keeps document order.
    const QList<RelationshipInfo> images = reader.getRelationshipInfo(WordRelationshipsType::Image);
    // Traced: rId2 first points at a.png and rId3 at b.png. The last element uses rId2 again and
    // replaces a.png in rId2's place, so two images remain, with c.png ahead of b.png.
    QCOMPARE(images.size(), 2);
    QCOMPARE(images.at(0).target, QStringLiteral("media/c.png"));
    QCOMPARE(images.at(1).target, QStringLiteral("media/b.png"));

    const RelationshipInfo other = reader.getRelationshipInfo(QStringLiteral("rId4"));
    QCOMPARE(int(other.type), int(WordRelationshipsType::Other));
    // A type outside the known relationship types keeps its full text in type_uri, so a caller can
    // still tell such relationships apart.
    QCOMPARE(other.type_uri, QStringLiteral("urn:something"));

    const RelationshipInfo external = reader.getRelationshipInfo(QStringLiteral("rId5"));
    QVERIFY(external.external);
    // An external target is kept exactly as written, with the percent escape not decoded, and it
    // gets no file path.
    QCOMPARE(external.target, QStringLiteral("http://example.com/a%20b"));
    QVERIFY(external.path.isEmpty());

    const RelationshipInfo missing = reader.getRelationshipInfo(QStringLiteral("nope"));
    // An unknown id gives a default RelationshipInfo: empty id, target and path, and type Other.
    // No target above leaves the package, so nothing was refused.
    QVERIFY(missing.id.isEmpty() && missing.path.isEmpty() && missing.target.isEmpty());
    QCOMPARE(int(missing.type), int(WordRelationshipsType::Other));
    QVERIFY(reader.refusedTargets().isEmpty());

    // A missing part empties the reader.
    QVERIFY(!reader.setContent(dir.filePath("nothing.rels"), dir.path()));
    // After the failed setContent, the relationships read before are gone rather than kept from
    // the previous part.
    QVERIFY(reader.getRelationshipInfo(QStringLiteral("rId1")).id.isEmpty());

    QString folder;
    // Puts "_rels" between the owning part's folder and its name, then adds "." and the given
    // extension. The owning part's folder comes back through the third argument.
    QCOMPARE(WordRelationshipsReader::makeRelsFilePath(dir.filePath("word/document.xml"), "rels", folder),
             dir.filePath("word/_rels/document.xml.rels"));
    QCOMPARE(folder, dir.filePath("word"));
}

void TestWordParts::relationshipTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected"); // relative to the package, empty: refused

    // Targets are relative to the owning part's folder, word, so "media/a.png" gives
    // word/media/a.png.
    QTest::newRow("relative to the owning part") << "media/a.png" << "word/media/a.png";
    // One ".." from word reaches the package root, which is still inside the package:
    // customXml/item.xml.
    QTest::newRow("up one level stays inside") << "../customXml/item.xml" << "customXml/item.xml";
    // A leading slash counts from the package root, not from the file-system root.
    QTest::newRow("rooted part name from the package root") << "/word/document.xml" << "word/document.xml";
    // Each row from here down to the network path names a place outside the package, and each must
    // be refused. The forms are too many "..", an absolute path with or without a drive letter and
    // with either slash, a file URL, and a double slash.
    QTest::newRow("dot-dot past the root") << "../../../etc/passwd" << "";
    QTest::newRow("absolute file-system path") << "/etc/passwd" << "";
    QTest::newRow("drive letter") << "C:/Windows/win.ini" << "";
    QTest::newRow("drive letter with backslashes") << "C:\\Windows\\win.ini" << "";
    QTest::newRow("file URL") << "file:///etc/passwd" << "";
    QTest::newRow("network path") << "//server/share/x" << "";
    // {package}: the name of the package's folder. A folder beside it whose
    // name begins alike is outside it.
    QTest::newRow("climbing out and back into the package") << "../../{package}/word/media/a.png" << "word/media/a.png";
    // This folder's path begins with the package folder's path character for character, yet it
    // lies beside the package. Containment must therefore be judged by whole folder names.
    QTest::newRow("climbing into a folder beside the package named alike") << "../../{package}2/media/a.png" << "";
}

void TestWordParts::relationshipTargets()
{
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The placeholder becomes the temporary folder's own name, so "../../{package}" leaves the
    // package from word and then enters it again.
    target.replace(QStringLiteral("{package}"), QFileInfo(dir.path()).fileName());
    // The owning part and its relationships are written where a real package holds them.
    QVERIFY(writeFile(dir.filePath("word/document.xml"), "<x/>"));
    QVERIFY(writeFile(dir.filePath("word/_rels/document.xml.rels"), rels(rel("rId1", "image", target))));
    WordRelationshipsReader reader;
    QVERIFY(reader.setContent(dir.filePath("word/_rels/document.xml.rels"), dir.filePath("word"), dir.path()));
    const RelationshipInfo info = reader.getRelationshipInfo(QStringLiteral("rId1"));
    // A refused target leaves no entry for its id and exactly one line in refusedTargets. That
    // line names both the relationships part and the target as written, after the placeholder was
    // filled in.
    if (expected.isEmpty()) {
        QVERIFY(info.id.isEmpty());
        QCOMPARE(reader.refusedTargets().size(), 1);
        QVERIFY(reader.refusedTargets().first().contains(QStringLiteral("word/_rels/document.xml.rels")));
        QVERIFY(reader.refusedTargets().first().contains(target));
    } else {
        QCOMPARE(info.path, dir.filePath(expected));
        QVERIFY(reader.refusedTargets().isEmpty());
    }
}

void TestWordParts::relationshipsRootNotRelationships()
{
    QTemporaryDir dir;
    // The root is not Relationships, so the Relationship inside it is not read. setContent still
    // succeeds; only the lookup comes back empty.
    QVERIFY(writeFile(dir.filePath("a.rels"), "<Other><Relationship Id=\"rId1\" Target=\"x\"/></Other>"));
    WordRelationshipsReader reader;
    QVERIFY(reader.setContent(dir.filePath("a.rels"), dir.path()));
    QVERIFY(reader.getRelationshipInfo(QStringLiteral("rId1")).id.isEmpty());
}

void TestWordParts::entityDeclarationsRefused()
{
    QTemporaryDir dir;
    // The entity stands for "styles.xml" and is used as the target. The reader refuses the whole
    // part rather than expanding the entity, so setContent fails and rId1 does not exist.
    const QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE Relationships [<!ENTITY e \"styles.xml\">]>";
    QVERIFY(writeFile(dir.filePath("a.rels"), doctype + rels(rel("rId1", "styles", "&e;"))));
    WordRelationshipsReader reader;
    QVERIFY(!reader.setContent(dir.filePath("a.rels"), dir.path()));
    QVERIFY(reader.getRelationshipInfo(QStringLiteral("rId1")).id.isEmpty());

    // The content-types reader refuses a declared entity too, even when the Types root is
    // otherwise empty.
    QVERIFY(writeFile(dir.filePath("ct.xml"), "<!DOCTYPE Types [<!ENTITY e \"x\">]>" + types(QString())));
    WordContentTypeReader types_reader;
    QVERIFY(!types_reader.setContent(dir.filePath("ct.xml")));
}

void TestWordParts::settingsSchemeMapping()
{
    QTemporaryDir dir;
    // A zoom element comes first, so the mapping must be found among other children of the
    // settings root.
    QVERIFY(writeFile(dir.filePath("settings.xml"),
        "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:zoom w:percent=\"100\"/>"
        "<w:clrSchemeMapping w:bg1=\"light1\" w:t1=\"dark1\" w:bg2=\"light2\" w:t2=\"dark2\" w:accent1=\"accent1\""
        " w:hyperlink=\"hyperlink\" w:followedHyperlink=\"accent1\"/></w:settings>"));
    WordSettingsReader reader;
    QVERIFY(reader.setContent(dir.filePath("settings.xml")));
    // getSchemeName looks up by value and gives the attribute's local name without its prefix:
    // "dark1" gives "t1" and "light2" gives "bg2".
    QCOMPARE(reader.getSchemeName(QStringLiteral("dark1")), QStringLiteral("t1"));
    QCOMPARE(reader.getSchemeName(QStringLiteral("light2")), QStringLiteral("bg2"));
    // A value used twice keeps the later attribute name.
    QCOMPARE(reader.getSchemeName(QStringLiteral("accent1")), QStringLiteral("accent1"));
    // A value that no attribute carries gives an empty name.
    QVERIFY(reader.getSchemeName(QStringLiteral("accent6")).isEmpty());

    QVERIFY(writeFile(dir.filePath("plain.xml"),
        "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>"));
    WordSettingsReader empty;
    // Settings without a colour scheme mapping make setContent return false, as a missing file
    // does. The same reader object is used for both calls.
    QVERIFY(!empty.setContent(dir.filePath("plain.xml")));
    QVERIFY(!empty.setContent(dir.filePath("missing.xml")));
}

void TestWordParts::packageOpening_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("level");       // of the report that must be there
    QTest::addColumn<QStringList>("says"); // fragments of that one report, in order

    // Levels are kept as int so a row can store them in its int column, and the slot compares them
    // with the reported level cast the same way.
    const int error = int(Document::ReportLevel::Error);
    const int warning = int(Document::ReportLevel::Warning);
    const int normal = int(Document::ReportLevel::Normal);
    {
        // Google Docs and Word with a page colour write the background first.
        DocxBuilder docx;
        docx.setPart(QStringLiteral("word/document.xml"),
                     QStringLiteral("<w:document %1><w:background w:color=\"FFFF00\"/><w:body>%2</w:body></w:document>")
                             .arg(DocxBuilder::namespaces(), DocxBuilder::paragraph(QStringLiteral("text"))));
        // An empty says list makes the slot check only that the package opens without any error.
        QTest::newRow("page background before the body") << docx.bytes() << true << normal << QStringList();
    }
    {
        DocxBuilder docx;
        docx.setBody(DocxBuilder::paragraph(QStringLiteral("x")));
        // The package relationship uses the Strict namespace for its type, so no relationship of
        // the transitional type names a main part. The error then names the format and what to
        // save the file as instead.
        docx.setPart(QStringLiteral("_rels/.rels"), QString::fromUtf8(rels(QStringLiteral(
                "<Relationship Id=\"rId1\" Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument\""
                " Target=\"word/document.xml\"/>"))));
        QTest::newRow("Strict Open XML package")
                << docx.bytes() << false << error
                << QStringList{"The package holds no Word main document part.", "Strict Open XML", "Word Document (.docx)"};
    }
    {
        CompoundFileWriter encrypted;
        encrypted.addStream(QStringLiteral("EncryptionInfo"), QByteArray(200, '\x04'));
        encrypted.addStream(QStringLiteral("EncryptedPackage"), QByteArray(5000, '\x7f'));
        // Why the package cannot be unpacked explains the one error before it.
        QTest::newRow("password-protected Word file")
                << encrypted.bytes() << false << normal
                << QStringList{"The Word document is encrypted with a password", "save it without one"};
    }
    {
        // A compound file compares names without case; one library writes these in capitals.
        CompoundFileWriter encrypted;
        // These are the same streams as in the row above, with only the names in capitals, so the
        // row shows that stream names are matched without regard to case.
        encrypted.addStream(QStringLiteral("ENCRYPTIONINFO"), QByteArray(200, '\x04'));
        encrypted.addStream(QStringLiteral("ENCRYPTEDPACKAGE"), QByteArray(5000, '\x7f'));
        QTest::newRow("password-protected Word file with its streams named in capitals")
                << encrypted.bytes() << false << normal
                << QStringList{"The Word document is encrypted with a password", "save it without one"};
    }
    // Both streams make an encrypted package; either alone, or a Word 97
    // document, is some other compound file.
    const QStringList other{"It is an OLE compound file, as an older Word document (.doc) is"};
    // addRow fills the stream name into the row name. Each compound file holds one stream only,
    // and all three must give the same message that an older document gives.
    for (const char* stream : {"EncryptionInfo", "EncryptedPackage", "WordDocument"}) {
        CompoundFileWriter compound;
        compound.addStream(QLatin1String(stream), QByteArray(5000, '\x7f'));
        QTest::addRow("compound file holding only %s", stream) << compound.bytes() << false << normal << other;
    }
    {
        DocxBuilder docx;
        docx.setBody(DocxBuilder::paragraph(QStringLiteral("x")));
        // The message names word/document.xml as missing, so the reader still looks for the main
        // part under that name after its entry is gone.
        docx.removePart(QStringLiteral("word/document.xml"));
        docx.withoutDefault(QStringLiteral("word/document.xml"));
        QTest::newRow("main part missing")
                << docx.bytes() << false << error
                << QStringList{"The main document part of the package cannot be read", "word/document.xml is missing"};
    }
    {
        DocxBuilder docx;
        // chopped(20) drops the last twenty characters, which leaves elements unclosed. The error
        // gives the part name and then a position beginning with "(line".
        docx.setPart(QStringLiteral("word/document.xml"),
                     DocxBuilder::document(DocxBuilder::paragraph(QStringLiteral("x"))).chopped(20));
        QTest::newRow("main part cut short")
                << docx.bytes() << false << error
                << QStringList{"The main document part of the package cannot be read",
                               "the part word/document.xml is not well-formed XML (line"};
    }
    {
        // Other entries use the main part's name as their folder.
        DocxBuilder docx;
        docx.withoutDefault(QStringLiteral("word/document.xml"));
        // An entry below word/document.xml makes that name a folder when the package is unpacked,
        // so the main part cannot be read as a file.
        docx.setPart(QStringLiteral("word/document.xml/item1.xml"), QStringLiteral("<x/>"));
        QTest::newRow("main part's name is a folder")
                << docx.bytes() << false << error
                << QStringList{"The main document part of the package cannot be read",
                               "the part word/document.xml is a folder of other entries"};
    }
    {
        DocxBuilder docx;
        docx.setBody(DocxBuilder::paragraph(QStringLiteral("x")));
        // The target is rooted and names a part the package lacks. The package still opens, with
        // one warning giving the id, the relationships part and the target as written.
        docx.addRelationship(QStringLiteral("rId77"), QStringLiteral("styles"), QStringLiteral("/word/gone.xml"));
        QTest::newRow("rooted relationship to a missing part")
                << docx.bytes() << true << warning
                << QStringList{"The relationship rId77 of word/_rels/document.xml.rels", "missing", "/word/gone.xml"};
    }
    {
        DocxBuilder docx;
        docx.setBody(DocxBuilder::paragraph(QStringLiteral("x")));
        // Entities declared in styles bring only a warning naming the part, and the package still
        // opens.
        docx.setPart(QStringLiteral("word/styles.xml"),
                     kEntityDoctype + DocxBuilder::part(QStringLiteral("w:styles"), QString()));
        QTest::newRow("entity declaration in styles")
                << docx.bytes() << true << warning << QStringList{"word/styles.xml", "declares entities"};
    }
    {
        DocxBuilder docx;
        docx.setBody(DocxBuilder::paragraph(QStringLiteral("x")));
        docx.setPart(QStringLiteral("word/numbering.xml"),
                     kEntityDoctype + DocxBuilder::part(QStringLiteral("w:numbering"), QString()));
        QTest::newRow("entity declaration in numbering")
                << docx.bytes() << true << warning << QStringList{"word/numbering.xml", "declares entities"};
    }
    {
        DocxBuilder docx;
        docx.setBody(DocxBuilder::paragraph(QStringLiteral("x")));
        docx.setPart(QStringLiteral("word/_rels/document.xml.rels"),
                     kEntityDoctype + QString::fromUtf8(rels(QString())));
        QTest::newRow("entity declaration in the main part's relationships")
                << docx.bytes() << true << warning << QStringList{"word/_rels/document.xml.rels", "declares entities"};
    }
}

void TestWordParts::packageOpening()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, opens);
    QFETCH(int, level);
    QFETCH(QStringList, says);
    // A row whose builder gave no bytes fails here instead of passing as a file that does not
    // open.
    QVERIFY(!file.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.docx"));
    QVERIFY(writeFile(path, file));
    QStringList reports;
    QStringList errors;
    {
        // The reader lives only in this block, so the reader and its unpacked package are gone
        // before the check that follows the matching.
        WordReader reader(QString(), nullptr);
        // reports keeps only the messages at the row's level, while errors keeps every Error
        // whatever the row, so a package that opens must also have reported none.
        QObject::connect(&reader, &DocumentReader::messageReported,
                         [&](Document::ReportLevel l, const QString& text) {
                             if (int(l) == level)
                                 reports.append(text);
                             if (l == Document::ReportLevel::Error)
                                 errors.append(text);
                         });
        QCOMPARE(reader.setContent(path, dir.path()), opens);
        if (opens) {
            // A package that opens must have something to read.
            QVERIFY(!reader.atEnd());
            QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        }
    }
    if (says.isEmpty())
        return;
    bool found = false;
    // Each fragment is searched for from where the previous one was found, so the fragments must
    // appear within one report in the row's order; one matching report is enough. For the Strict
    // row, the no-main-part sentence comes first, then "Strict Open XML", then the format name.
    for (const QString& report : qAsConst(reports)) {
        int at = 0;
        bool all = true;
        for (const QString& fragment : says) {
            at = report.indexOf(fragment, at);
            if (at < 0) {
                all = false;
                break;
            }
        }
        found = found || all;
    }
    QVERIFY2(found, qPrintable(reports.join('\n')));
    // The unpacked package does not outlive its reader.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("inputword"))));
}

void TestWordParts::alternateBranch_data()
{
    QTest::addColumn<QString>("xml");        // an mc:AlternateContent, its choices holding what they are
    QTest::addColumn<QString>("branch");     // the text of the branch read, empty for none

    // The three namespaces whose choices are read. A choice that requires anything else falls
    // back.
    const QString shapes = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingShape");
    const QString groups = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingGroup");
    const QString canvases = QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas");
    // Every row declares mc on the root, and doc() adds the row's own declarations beside it.
    const QString mc = QStringLiteral("xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"");
    const auto doc = [&mc](const QString& root_declares, const QString& inner) {
        return QStringLiteral("<root %1 %2><mc:AlternateContent>%3</mc:AlternateContent></root>").arg(mc, root_declares, inner);
    };
    // declares is pasted inside the Choice start tag, so a row can bind a prefix on the choice
    // itself.
    const auto choice = [](const QString& requires, const QString& declares, const char* text) {
        return QStringLiteral("<mc:Choice Requires=\"%1\"%2>%3</mc:Choice>").arg(requires, declares, QLatin1String(text));
    };
    const QString fallback = QStringLiteral("<mc:Fallback>fallback</mc:Fallback>");
    // One namespace declaration with a leading blank, ready to paste into a start tag.
    const auto bind = [](const char* prefix, const QString& uri) {
        return QStringLiteral(" xmlns:%1=\"%2\"").arg(QLatin1String(prefix), uri);
    };
    // The prefix is an arbitrary letter: a Requires token is judged by the namespace its prefix is
    // bound to, not by its letters.
    QTest::newRow("each drawn namespace is read: shapes")
            << doc(bind("x", shapes), choice("x", QString(), "choice") + fallback) << "choice";
    QTest::newRow("each drawn namespace is read: groups")
            << doc(bind("x", groups), choice("x", QString(), "choice") + fallback) << "choice";
    QTest::newRow("each drawn namespace is read: canvases")
            << doc(bind("x", canvases), choice("x", QString(), "choice") + fallback) << "choice";
    // Requires is split on any white space, here a space, a tab and a line break, and every token
    // names one of the read namespaces.
    QTest::newRow("all three at once, apart by blanks of any kind")
            << doc(bind("a", shapes) + bind("b", groups) + bind("c", canvases),
                   choice("a b \t\nc", QString(), "choice") + fallback)
            << "choice";
    // One token bound to a namespace outside the three makes the whole choice unread, so the
    // fallback is taken.
    QTest::newRow("a drawn prefix beside an unknown one") << doc(bind("a", shapes) + bind("w14", "urn:newer"),
                                                                 choice("a w14", QString(), "choice") + fallback)
                                                          << "fallback";
    // "wps" bound to another namespace is not read, even though those are the letters usually
    // written for shapes.
    QTest::newRow("the letters wps bound to another namespace")
            << doc(bind("wps", "urn:draft"), choice("wps", QString(), "choice") + fallback) << "fallback";
    QTest::newRow("a declaration on the choice over the root's")
            << doc(bind("wps", "urn:draft"), choice("wps", bind("wps", shapes), "choice") + fallback) << "choice";
    // The first choice uses "s" with nothing in its scope declaring it, so it is passed over. The
    // second choice declares "s" itself and is read, so the text is "second".
    QTest::newRow("a declaration on a later choice is not the earlier one's")
            << doc(QString(), choice("s", QString(), "first") + choice("s", bind("s", shapes), "second") + fallback)
            << "second";
    QTest::newRow("an empty Requires is never read") << doc(bind("s", shapes), choice(QString(), QString(), "choice") + fallback)
                                                     << "fallback";
    // No choice is read and there is no fallback, so the branch is a null element, whose text is
    // empty.
    QTest::newRow("no choice read and no fallback") << doc(bind("s", "urn:draft"), choice("s", QString(), "choice")) << "";
}

// The branch of alternate content that is read, in a tree parsed with
// namespaces (as every part is) and without them: a prefix counts by the
// namespace declared for it nearest to the choice.
void TestWordParts::alternateBranch()
{
    QFETCH(QString, xml);
    QFETCH(QString, branch);
    for (const bool namespaces : {true, false}) {
        QDomDocument doc;
        // The XML is parsed once with namespace processing and once without, and the same branch
        // must come out both times.
        QVERIFY(WordXml::parse(xml.toUtf8(), namespaces, doc));
        // The root's first child element is the mc:AlternateContent under test.
        const QDomElement alternate = doc.documentElement().firstChildElement();
        QCOMPARE(WordXml::alternateBranch(alternate).text(), branch);
    }
}

QTEST_GUILESS_MAIN(TestWordParts)
#include "tst_wordparts.moc"
