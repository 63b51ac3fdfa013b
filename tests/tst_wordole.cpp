// Embedded OLE objects: the 7-Zip extractor and its search, the directory of
// a compound file, the reader of "Ole10Native" streams, and package objects
// in Word documents, with the real 7z and with a fake one for the failure
// paths and to see when it is started.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>

#include "compoundfilewriter.h"
#include "docxbuilder.h"
#include "reindentedfixtures.h"
#include "document/tools.h"
#include "testsupport.h"
#include "word/ole10nativeextractor.h"
#include "word/olecompoundfile.h"
#include "word/sevenzipextractor.h"
#include "word/wordreader.h"
#include "wordblocktext.h"
#include "wordgraphics.h"

namespace {

const QString kRealSevenZip = QStringLiteral("/usr/bin/7z");

// Creates any missing parent folders first, so callers can write straight into nested folders such
// as oleObject1_e. Returns true only when the file opened and every byte of data was written.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Returns an empty array when the file cannot be opened, so to a caller a missing file and an
// empty one look the same.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fake 7z: writes its arguments, one per line, beside itself, runs the
// given shell lines and exits with code.
QString makeFakeSevenZip(const QString& folder, const QString& lines, int code)
{
    const QString path = folder + QStringLiteral("/7z");
    // The script first saves its arguments to "arguments" in folder, and later tests take the
    // existence of that file as proof that the tool was started. "for last" leaves the final
    // argument in $last. The case loop strips "-o" from the output option into $out, so the given
    // shell lines can write where the extractor expects output. %1 and %2 are filled in one arg
    // call, then %3 gets the exit code.
    const QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1/arguments\"\n"
                                          "for last; do :; done\nout=\"\"\nfor a; do case \"$a\" in -o*) out=\"${a#-o}\";; esac; done\n"
                                          "%2\nexit %3\n").arg(folder, lines).arg(code);
    writeFile(path, script.toUtf8());
    // Without these execute bits the file would be one that may not be run, the case that
    // searchTool builds on purpose to see it passed over.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

QByteArray song()
{
    // Enough bytes that the stream needs several sectors.
    QByteArray data("ID3");
    // Starting from the three bytes "ID3", ten bytes are added per pass until the size reaches
    // 6000: 3 + 600 × 10 = 6003 bytes. Its first twelve bytes, "ID3tavu-song", are what the tests
    // compare a written medium against.
    while (data.size() < 6000)
        data.append("tavu-song ");
    return data;
}

// A compound file as Word embeds a package carrying song.mp3.
QByteArray packageObject()
{
    CompoundFileWriter compound;
    compound.addStream(QStringLiteral("\x01Ole10Native"), CompoundFileWriter::ole10Native("song.mp3", song()));
    // The literal is split because a hex escape takes every hex digit that follows, and
    // "\x01CompObj" would read \x01C as one character.
    compound.addStream(QStringLiteral("\x01" "CompObj"), QByteArray(100, 'c'));
    return compound.bytes();
}

// An equation as Equation Editor 3 and MathType store it: the formula in a
// stream of their own, the picture in the document.
QByteArray equationObject()
{
    CompoundFileWriter compound;
    compound.addStream(QStringLiteral("\x01Ole"), QByteArray(20, '\0'));
    compound.addStream(QStringLiteral("\x01" "CompObj"), QByteArray(100, 'c'));
    compound.addStream(QStringLiteral("\x03ObjInfo"), QByteArray(6, '\0'));
    compound.addStream(QStringLiteral("Equation Native"), QByteArray(200, 'e'));
    return compound.bytes();
}

QString object(const QString& prog_id)
{
    // The run pairs a VML shape with id o1, whose imagedata points at relationship rIdPreview,
    // with an embedded OLEObject tied to that shape by ShapeID and to the part by rIdOle. Only the
    // ProgID varies between callers.
    return QStringLiteral("<w:p><w:r><w:object><v:shape id=\"o1\"><v:imagedata r:id=\"rIdPreview\"/></v:shape>"
                          "<o:OLEObject Type=\"Embed\" ProgID=\"%1\" ShapeID=\"o1\" DrawAspect=\"Icon\" ObjectID=\"_1\" r:id=\"rIdOle\"/>"
                          "</w:object></w:r></w:p>").arg(prog_id);
}

// Holds what one reading of a document yields: the WordBlockText description of each paragraph,
// each Multimedia item, the text of each Warning-level message in order, and the first twelve
// bytes of each medium's file.
struct Reading {
    QStringList blocks;
    QList<ParagraphItem> media;
    QStringList warnings;
    QStringList media_files; // contents of the written media files, read before the reader goes
};

// Declared ahead because readObject, defined first, calls it.
Reading readDocument(const DocxBuilder& docx, const QString& seven_zip);

// Wraps a compound file as the part word/embeddings/oleObject1.bin, reached through relationship
// rIdOle, with a body of one object paragraph. Every object test therefore reads a one-paragraph
// document whose warnings name paragraph 1.
Reading readObject(const QByteArray& compound, const QString& seven_zip, const QString& prog_id = QStringLiteral("Package"))
{
    DocxBuilder docx;
    docx.setPart("word/embeddings/oleObject1.bin", compound);
    docx.addRelationship("rIdOle", "oleObject", "embeddings/oleObject1.bin");
    docx.setBody(object(prog_id));
    return readDocument(docx, seven_zip);
}

Reading readDocument(const DocxBuilder& docx, const QString& seven_zip)
{
    Reading reading;
    // The document and whatever the reader writes beside it live in this temporary folder, which
    // is removed when the function returns. That is why media bytes are read inside the loop and
    // not by the caller.
    QTemporaryDir dir;
    // If the write or setContent fails, an empty Reading comes back, so the caller's comparison of
    // blocks fails instead of passing quietly.
    if (!docx.write(dir.filePath("ole.docx")))
        return reading;
    Tools::uuidClear();
    WordReader reader(seven_zip, nullptr);
    // Only Warning messages are kept; messages of other levels are dropped, so the warning counts
    // in the tests count these alone.
    QObject::connect(&reader, &DocumentReader::messageReported, [&](Document::ReportLevel level, const QString& text) {
        if (level == Document::ReportLevel::Warning)
            reading.warnings << text;
    });
    if (!reader.setContent(dir.filePath("ole.docx"), dir.path()))
        return reading;
    QList<QList<ParagraphItem>> blocks;
    // Each readParagraph call fills one list, and each list is kept in order, so describe sees the
    // paragraphs as they stand in the document.
    while (!reader.atEnd()) {
        QList<ParagraphItem> list;
        reader.readParagraph(list);
        blocks << list;
        for (const ParagraphItem& item : list) {
            if (item.type == Document::ParagraphItemType::Multimedia) {
                reading.media << item;
                // Twelve bytes are enough to tell the song's start from other content. fromLatin1
                // maps each byte to one character, so the comparison works byte by byte.
                reading.media_files << QString::fromLatin1(readFile(item.media_path).left(12));
            }
        }
    }
    reading.blocks = WordBlockText::describe(blocks);
    return reading;
}

}

class TestWordOle : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once before the first test function, so the Document types are
    // registered before any reading starts.
    void initTestCase() { Document::registerMetaTypes(); }
    void streamReader_data();
    void streamReader();
    void streamNeverOverwrites();
    void streamThatCannotBeOpened();
    void realSevenZipGivesMedia();
    void objectsWithoutMedia_data();
    void objectsWithoutMedia();
    void objectPreviews_data();
    void objectPreviews();
    void compoundDirectory_data();
    void compoundDirectory();
    void fakeSevenZip_data();
    void fakeSevenZip();
    void sevenZipOnlyWhereAFileCanCome_data();
    void sevenZipOnlyWhereAFileCanCome();
    void extractorArguments();
    void searchTool_data();
    void searchTool();
    void bookWithEmbeddedSound();
    // Last: every package the functions above wrote, read again re-indented.
    void reindentedPackagesReadAlike_data() { ReindentedFixtures::addRows(); }
    // QtTest runs private slots in the order they are declared, so these two run after every test
    // above has written its packages.
    void reindentedPackagesReadAlike() { ReindentedFixtures::compare(); }
};

// Names are cut to their last component whether separated by slashes or backslashes, so
// "../../evil.mp3" gives evil.mp3 inside the stream's own folder. A name of only dots or with a
// control character writes nothing yet still counts as complete. An empty name, a data size past
// the stream's end and an empty stream count as incomplete.
void TestWordOle::streamReader_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("written");   // name of the written file, empty: none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("complete");

    const QByteArray data("0123456789");
    QTest::newRow("whole") << CompoundFileWriter::ole10Native("song.mp3", data) << "song.mp3" << data << true;
    QTest::newRow("name with slashes") << CompoundFileWriter::ole10Native("a/b/song.mp3", data) << "song.mp3" << data << true;
    QTest::newRow("name with backslashes") << CompoundFileWriter::ole10Native("C:\\x\\song.mp3", data) << "song.mp3" << data << true;
    QTest::newRow("name climbing out") << CompoundFileWriter::ole10Native("../../evil.mp3", data) << "evil.mp3" << data << true;
    QTest::newRow("name that is only dots") << CompoundFileWriter::ole10Native("..", data) << "" << QByteArray() << true;
    QTest::newRow("empty name") << CompoundFileWriter::ole10Native("", data) << "" << QByteArray() << false;
    QTest::newRow("name with a control character")
            << CompoundFileWriter::ole10Native(QStringLiteral("so\x01ng.mp3"), data) << "" << QByteArray() << true;
    QTest::newRow("data size larger than the stream")
            << CompoundFileWriter::ole10Native("song.mp3", data, 100000).left(60) << "" << QByteArray() << false;
    QTest::newRow("stream ends in the name")
            << CompoundFileWriter::ole10Native("song.mp3", data).chopped(4) << "song.m" << data << false;
    QTest::newRow("empty stream") << QByteArray() << "" << QByteArray() << false;
}

void TestWordOle::streamReader()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, written);
    QFETCH(QByteArray, content);
    QFETCH(bool, complete);
    QTemporaryDir dir;
    const QString folder = dir.filePath("oleObject1_e");
    // The stream file is called [1]Ole10Native, the same name the fake 7z copies produce in
    // fakeSevenZip.
    QVERIFY(writeFile(folder + "/[1]Ole10Native", stream));

    Ole10NativeExtractor extractor;
    // Starting from a non-empty value proves that Extract clears output when it writes nothing.
    QString output = QStringLiteral("unchanged");
    // Extract succeeds for every row, even where no file comes out; only isComplete and output
    // tell those rows apart.
    QVERIFY(extractor.Extract(folder + "/[1]Ole10Native", output));
    QCOMPARE(extractor.isComplete(), complete);
    if (written.isEmpty()) {
        QVERIFY(output.isEmpty());
        // With nothing written, the folder must hold the stream alone.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"[1]Ole10Native"});
    } else {
        QCOMPARE(output, folder + "/" + written);
        QCOMPARE(readFile(output), content);
    }
    // Nothing lands outside the stream's folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

void TestWordOle::streamNeverOverwrites()
{
    QTemporaryDir dir;
    // A stream naming itself, and one naming a file that is there already.
    QVERIFY(writeFile(dir.filePath("[1]Ole10Native"), CompoundFileWriter::ole10Native("[1]Ole10Native", "data")));
    QVERIFY(writeFile(dir.filePath("other"), CompoundFileWriter::ole10Native("keep.txt", "new")));
    QVERIFY(writeFile(dir.filePath("keep.txt"), "old"));
    Ole10NativeExtractor extractor;
    QString output;
    QVERIFY(extractor.Extract(dir.filePath("[1]Ole10Native"), output));
    // A name clash is settled by a "_1" suffix. The stream's own name has no extension, so the
    // suffix goes at the end. keep.txt becomes keep_1.txt, with the suffix before the extension,
    // and the old keep.txt keeps its bytes.
    QCOMPARE(output, dir.filePath("[1]Ole10Native_1"));
    QCOMPARE(readFile(output), QByteArray("data"));
    QVERIFY(extractor.Extract(dir.filePath("other"), output));
    QCOMPARE(output, dir.filePath("keep_1.txt"));
    QCOMPARE(readFile(dir.filePath("keep.txt")), QByteArray("old"));
    // getFileName returns the name stored in the stream, not the name chosen on disk.
    QCOMPARE(extractor.getFileName(), QStringLiteral("keep.txt"));
}

void TestWordOle::streamThatCannotBeOpened()
{
    Ole10NativeExtractor extractor;
    QString output;
    // A stream that cannot be opened is the case where Extract returns false, and output is still
    // left empty.
    QVERIFY(!extractor.Extract(QStringLiteral("/nonexistent/stream"), output));
    QVERIFY(output.isEmpty());
}

void TestWordOle::realSevenZipGivesMedia()
{
    // Needs the real 7z at kRealSevenZip. The medium must land in a folder named after the object
    // part with "_e" appended.
    const Reading reading = readObject(packageObject(), kRealSevenZip);
    QCOMPARE(reading.blocks, QStringList{"P MM T()"});
    QCOMPARE(reading.media.size(), 1);
    QVERIFY2(reading.media.first().media_path.endsWith("/word/embeddings/oleObject1_e/song.mp3"),
             qPrintable(reading.media.first().media_path));
    QCOMPARE(reading.media_files.first(), QStringLiteral("ID3tavu-song"));
    QVERIFY(reading.warnings.isEmpty());
}

void TestWordOle::objectsWithoutMedia_data()
{
    QTest::addColumn<QByteArray>("compound");
    QTest::addColumn<QString>("sevenZip");
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QStringList>("warnings");

    // Each compound file below gives no medium. The first has no Ole10Native stream. In the
    // second, the packaged file is a PNG. The last declares 900000 data bytes but keeps only 5000
    // of its stream.
    CompoundFileWriter document;
    document.addStream(QStringLiteral("WordDocument"), QByteArray(5000, 'w'));
    CompoundFileWriter picture;
    picture.addStream(QStringLiteral("\x01Ole10Native"), CompoundFileWriter::ole10Native("photo.png", song()));
    CompoundFileWriter packaged;
    packaged.addStream(QStringLiteral("\x01Ole10Native"), CompoundFileWriter::ole10Native("song.mp3", song()));
    CompoundFileWriter truncated;
    truncated.addStream(QStringLiteral("\x01Ole10Native"),
                        CompoundFileWriter::ole10Native("song.mp3", song(), 900000).left(5000));
    const QStringList warning{"The embedded object word/embeddings/oleObject1.bin could not be read."};
    const QString left_out = QStringLiteral("The embedded %1 in paragraph 1 is left out of the book: embedded objects are not carried.");

    QTest::newRow("embedded document has no stream") << document.bytes() << kRealSevenZip << "Word.Document.8"
                                                     << QStringList{left_out.arg("Word document (Word.Document.8)")};
    QTest::newRow("carried picture is no medium") << picture.bytes() << kRealSevenZip << "Package"
                                                  << QStringList{left_out.arg("packaged file (Package)")};
    // What is missing is named, so the user knows what to install or set.
    QTest::newRow("no 7-Zip path") << packaged.bytes() << "" << "Package"
                                   << QStringList{"The embedded object word/embeddings/oleObject1.bin is left out: "
                                                  "no 7-Zip program was found; set its path."};
    QTest::newRow("not a compound file") << QByteArray("PK\x03\x04 no compound") << kRealSevenZip << "Package" << warning;
    QTest::newRow("not a compound file, other object") << QByteArray("PK\x03\x04 no compound") << kRealSevenZip
                                                       << "Excel.Sheet.12" << QStringList{left_out.arg("Excel worksheet (Excel.Sheet.12)")};
    QTest::newRow("stream ends early") << truncated.bytes() << kRealSevenZip << "Package" << warning;
    // A path naming no program gets its own warning, naming the path, apart from the warning for
    // an empty path.
    QTest::newRow("7-Zip path names no program") << packaged.bytes() << "/nonexistent/7z" << "Package"
                                                 << QStringList{"The embedded object word/embeddings/oleObject1.bin is left out: "
                                                                "the 7-Zip program /nonexistent/7z is not there."};
    // An object that is not a package is told by its kind even with no 7-Zip path, so the missing
    // tool is named only where it would have been used.
    QTest::newRow("no 7-Zip path, other object") << document.bytes() << "" << "Word.Document.8"
                                                 << QStringList{left_out.arg("Word document (Word.Document.8)")};
}

void TestWordOle::objectsWithoutMedia()
{
    QFETCH(QByteArray, compound);
    QFETCH(QString, sevenZip);
    QFETCH(QString, progId);
    QFETCH(QStringList, warnings);
    const Reading reading = readObject(compound, sevenZip, progId);
    // No row gives a medium: each document reads as one paragraph of text only.
    QCOMPARE(reading.blocks, QStringList{"P T()"});
    QCOMPARE(reading.warnings, warnings);
}

// An object that is not carried shows the picture Word shows for it, when a
// book can carry that, and is told by its kind.
void TestWordOle::objectPreviews_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QByteArray>("previewData");
    QTest::addColumn<bool>("drawingMl");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("warnings");

    const QByteArray office_file("PK\x05\x06" + QByteArray(18, '\0'));
    const QByteArray wmf("\xd7\xcd\xc6\x9a\x00\x00", 6);
    const QByteArray emf(" EMF\x01\x00\x00\x00", 8);
    // A JPEG or PNG preview appears as IMG and the object is reported with the shown text. A WMF
    // or EMF preview appears as nothing and is reported with the refused text.
    const QString shown = QStringLiteral("The embedded %1 in paragraph 1 is not carried: the book shows the picture Word shows for it.");
    const QString left_out = QStringLiteral("The embedded %1 in paragraph 1 is left out of the book: embedded objects are not carried.");
    // A preview the book cannot carry is told with its object, on one line.
    const QString refused = QStringLiteral("The embedded %1 in paragraph 1 is left out of the book: embedded objects are not "
                                           "carried, nor is the picture Word shows for it (%2 pictures are not carried, "
                                           "only JPEG and PNG pictures are).");
    CompoundFileWriter paint;
    paint.addStream(QStringLiteral("\x01Ole"), QByteArray(20, '\0'));
    paint.addStream(QStringLiteral("CONTENTS"), QByteArray(300, 'b'));
    CompoundFileWriter photo;
    photo.addStream(QStringLiteral("\x01Ole10Native"), CompoundFileWriter::ole10Native("photo.png", song()));

    QTest::newRow("Equation Editor formula with a WMF preview")
            << "oleObject1.bin" << equationObject() << "Equation.3" << "image1.wmf" << wmf << false << QStringList{"P T()"}
            << QStringList{refused.arg("Equation Editor formula (Equation.3)", "WMF")};
    QTest::newRow("Excel worksheet shows its PNG preview")
            << "Microsoft_Excel_Worksheet.xlsx" << office_file << "Excel.Sheet.12" << "image1.png" << WordGraphics::preview("PNG") << false
            << QStringList{"P IMG T()"} << QStringList{shown.arg("Excel worksheet (Excel.Sheet.12)")};
    QTest::newRow("PowerPoint slide with an EMF preview")
            << "Microsoft_PowerPoint_Slide.sldx" << office_file << "PowerPoint.Slide.12" << "image1.emf" << emf << false
            << QStringList{"P T()"}
            << QStringList{refused.arg("PowerPoint slide (PowerPoint.Slide.12)", "EMF")};
    // Office 97 to 2003 made charts with Microsoft Graph, kept as an object.
    CompoundFileWriter graph;
    graph.addStream(QStringLiteral("\x01Ole"), QByteArray(20, '\0'));
    graph.addStream(QStringLiteral("\x01" "CompObj"), QByteArray(100, 'c'));
    graph.addStream(QStringLiteral("\x03ObjInfo"), QByteArray(6, '\0'));
    graph.addStream(QStringLiteral("Workbook"), QByteArray(600, 'w'));
    QTest::newRow("Microsoft Graph chart is told as a chart")
            << "oleObject1.bin" << graph.bytes() << "MSGraph.Chart.8" << "image1.wmf" << wmf << false
            << QStringList{"P T()"} << QStringList{refused.arg("Microsoft Graph chart (MSGraph.Chart.8)", "WMF")};
    QTest::newRow("Microsoft Graph chart shows its PNG preview")
            << "oleObject1.bin" << graph.bytes() << "MSGraph.Chart.5" << "image1.png" << WordGraphics::preview("PNG")
            << false << QStringList{"P IMG T()"} << QStringList{shown.arg("Microsoft Graph chart (MSGraph.Chart.5)")};
    QTest::newRow("Visio drawing shows its PNG preview")
            << "Microsoft_Visio_Drawing.vsdx" << office_file << "Visio.Drawing.15" << "image1.png" << WordGraphics::preview("PNG") << false
            << QStringList{"P IMG T()"} << QStringList{shown.arg("Visio drawing (Visio.Drawing.15)")};
    QTest::newRow("Paint picture shows its JPEG preview")
            << "oleObject1.bin" << paint.bytes() << "Paint.Picture" << "image1.jpeg" << WordGraphics::preview("JPEG") << false
            << QStringList{"P IMG T()"} << QStringList{shown.arg("Paint picture (Paint.Picture)")};
    // A ProgID the reader has no name for is told as a plain "object" with its ProgID.
    QTest::newRow("object of a program not named goes by its name")
            << "oleObject1.bin" << paint.bytes() << "Foo.Bar.1" << "image1.png" << WordGraphics::preview("PNG") << false
            << QStringList{"P IMG T()"} << QStringList{shown.arg("object (Foo.Bar.1)")};
    // A packaged PNG is no medium, so only the icon preview Word shows ends up in the block.
    QTest::newRow("packaged picture shows its icon")
            << "oleObject1.bin" << photo.bytes() << "Package" << "image1.png" << WordGraphics::preview("PNG") << false
            << QStringList{"P IMG T()"} << QStringList{shown.arg("packaged file (Package)")};
    QTest::newRow("preview in DrawingML")
            << "Microsoft_Excel_Worksheet.xlsx" << office_file << "Excel.Sheet.12" << "image1.png" << WordGraphics::preview("PNG") << true
            << QStringList{"P IMG T()"} << QStringList{shown.arg("Excel worksheet (Excel.Sheet.12)")};
}

void TestWordOle::objectPreviews()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, data);
    QFETCH(QString, progId);
    QFETCH(QString, preview);
    QFETCH(QByteArray, previewData);
    QFETCH(bool, drawingMl);
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, warnings);
    DocxBuilder docx;
    WordGraphics::addObject(docx, "rIdOle", file, data, "rIdPreview", preview, previewData);
    QString run = WordGraphics::objectRun(progId, "rIdOle", "rIdPreview");
    if (drawingMl) {
        // Newer writers keep the preview as a DrawingML picture.
        const int start = run.indexOf(QLatin1String("<v:shapetype"));
        const int end = run.indexOf(QLatin1String("<o:OLEObject"));
        run.replace(start, end - start, QStringLiteral(
            "<w:drawing><wp:inline><wp:extent cx=\"927100\" cy=\"203200\"/><wp:docPr id=\"1\" name=\"Object 1\"/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
            "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
            "<a:blip r:embed=\"rIdPreview\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
            "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"927100\" cy=\"203200\"/></a:xfrm><a:prstGeom prst=\"rect\"/>"
            "</pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>"));
    }
    docx.setBody("<w:p>" + run + "</w:p>");
    // The real 7z path is passed, so the Package row meets the same tool as in a normal run.
    const Reading reading = readDocument(docx, kRealSevenZip);
    QCOMPARE(reading.blocks, blocks);
    QCOMPARE(reading.warnings, warnings);
}

void TestWordOle::compoundDirectory_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("compound");
    QTest::addColumn<bool>("read");
    // Each row also says whether the header marks a compound file and whether its directory could
    // be read. A row can be compound without being read.
    QTest::addColumn<QStringList>("streams");  // sorted

    const QByteArray package = packageObject();
    QTest::newRow("package object") << package << true << true
                                    << QStringList{"\x01" "CompObj", "\x01Ole10Native"};
    QTest::newRow("equation object") << equationObject() << true << true
                                     << QStringList{"\x01" "CompObj", "\x01Ole", "\x03ObjInfo", "Equation Native"};
    QTest::newRow("no compound file") << QByteArray("PK\x03\x04 no compound") << false << false << QStringList();
    QTest::newRow("empty file") << QByteArray() << false << false << QStringList();
    // With only the 512-byte header left, the file is still recognized as compound, but its
    // directory cannot be read.
    QTest::newRow("cut after the header") << package.left(512) << true << false << QStringList();

    // Sector 1 holds the directory; its allocation entry (in sector 0) is at 512 + 4.
    QByteArray looping = package;
    // Writing 1 as a little-endian 32-bit value into sector 1's allocation entry makes the
    // directory chain lead from sector 1 back to sector 1 with no end. The reader has to stop and
    // report the directory unread.
    looping[516] = '\x01';
    looping[517] = looping[518] = looping[519] = '\0';
    QTest::newRow("directory chain that loops") << looping << true << false << QStringList();
    // The first stream's right sibling (entry 1, at 1024 + 128 + 72) names itself.
    QByteArray circle = package;
    // With its right sibling set to its own index 1, a walk over the entry tree would visit entry
    // 1 again and again.
    circle[1224] = '\x01';
    circle[1225] = circle[1226] = circle[1227] = '\0';
    QTest::newRow("siblings that come round") << circle << true << false << QStringList();
    QByteArray far = package;
    // Byte 48 is the low byte of the header's first-directory-sector field. Setting it to 127 puts
    // that sector at (127 + 1) × 512 = 65536 bytes, past the end of this package.
    far[48] = '\x7f';  // the first directory sector lies past the end
    QTest::newRow("directory past the end of the file") << far << true << false << QStringList();
}

void TestWordOle::compoundDirectory()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, compound);
    QFETCH(bool, read);
    QFETCH(QStringList, streams);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("oleObject1.bin"), file));
    const OleCompoundFile reader(dir.filePath("oleObject1.bin"));
    QCOMPARE(reader.isCompoundFile(), compound);
    QCOMPARE(reader.isRead(), read);
    // The reader's order is not relied on; sorting matches the sorted column.
    QStringList found = reader.rootStreams();
    found.sort();
    QCOMPARE(found, streams);
}

void TestWordOle::fakeSevenZip_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<int>("warnings");

    // $out is the folder given with -o, and $STREAM is replaced by a prepared stream file. Only a
    // regular file written directly into the output folder is read. A symbolic link or a copy in a
    // sub-folder gives no medium and one warning, like a failing tool.
    QTest::newRow("7-Zip fails") << "" << 2 << QStringList{"P T()"} << 1;
    // An object that gives no file is told as left out.
    QTest::newRow("stream as a symbolic link is not followed")
            << "mkdir -p \"$out\" && ln -s \"$STREAM\" \"$out/[1]Ole10Native\"" << 0 << QStringList{"P T()"} << 1;
    QTest::newRow("stream in a sub-folder is not taken")
            << "mkdir -p \"$out/sub\" && cp \"$STREAM\" \"$out/sub/[1]Ole10Native\"" << 0 << QStringList{"P T()"} << 1;
    QTest::newRow("stream written by the tool is read")
            << "mkdir -p \"$out\" && cp \"$STREAM\" \"$out/[1]Ole10Native\"" << 0 << QStringList{"P MM T()"} << 0;
}

void TestWordOle::fakeSevenZip()
{
    QFETCH(QString, lines);
    QFETCH(int, code);
    QFETCH(QStringList, blocks);
    QFETCH(int, warnings);
    QTemporaryDir tool;
    const QString stream = tool.filePath("stream");
    QVERIFY(writeFile(stream, CompoundFileWriter::ole10Native("song.mp3", song())));
    // replace works on a copy, so the fetched lines stay as they are.
    const QString program = makeFakeSevenZip(tool.path(), QString(lines).replace("$STREAM", stream), code);
    const Reading reading = readObject(packageObject(), program);
    // The arguments file shows the tool ran in each row, so each outcome comes from how its output
    // is treated, not from the tool being skipped.
    QVERIFY(QFile::exists(tool.filePath("arguments")));
    QCOMPARE(reading.blocks, blocks);
    QCOMPARE(reading.warnings.size(), warnings);
}

// 7-Zip is started only for an object whose compound file holds a package
// stream: the others cannot give a file, and each start costs a process.
void TestWordOle::sevenZipOnlyWhereAFileCanCome_data()
{
    QTest::addColumn<QByteArray>("compound");
    QTest::addColumn<QString>("progId");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("warnings");

    // The fake used here writes nothing and exits 0, so each row ends with one warning, and only
    // the arguments file tells whether it was started.
    CompoundFileWriter sheet;
    sheet.addStream(QStringLiteral("Workbook"), QByteArray(5000, 'x'));
    sheet.addStream(QStringLiteral("\x01" "CompObj"), QByteArray(100, 'c'));
    CompoundFileWriter document;
    document.addStream(QStringLiteral("WordDocument"), QByteArray(5000, 'w'));
    document.addStream(QStringLiteral("1Table"), QByteArray(500, 't'));
    CompoundFileWriter shouting;
    shouting.addStream(QStringLiteral("\x01OLE10NATIVE"), CompoundFileWriter::ole10Native("song.mp3", song()));

    // Each object that gives no file is told once (this 7-Zip writes nothing).
    QTest::newRow("Equation Editor formula") << equationObject() << "Equation.3" << false << 1;
    QTest::newRow("MathType formula") << equationObject() << "Equation.DSMT4" << false << 1;
    QTest::newRow("embedded spreadsheet") << sheet.bytes() << "Excel.Sheet.8" << false << 1;
    QTest::newRow("embedded Word 97 document") << document.bytes() << "Word.Document.8" << false << 1;
    QTest::newRow("package part that is no compound file") << QByteArray("PK\x03\x04 no compound") << "Package"
                                                           << false << 1;
    QTest::newRow("package object") << packageObject() << "Package" << true << 1;
    // The stream name is matched regardless of case.
    QTest::newRow("package stream named in capitals") << shouting.bytes() << "Package" << true << 1;
    // A directory that cannot be read may still be 7-Zip's to open.
    QTest::newRow("package object with a damaged directory") << packageObject().left(512) << "Package" << true << 1;
}

void TestWordOle::sevenZipOnlyWhereAFileCanCome()
{
    QFETCH(QByteArray, compound);
    QFETCH(QString, progId);
    QFETCH(bool, started);
    QFETCH(int, warnings);
    QTemporaryDir tool;
    const QString program = makeFakeSevenZip(tool.path(), QString(), 0);
    const Reading reading = readObject(compound, program, progId);
    QCOMPARE(QFile::exists(tool.filePath("arguments")), started);
    QCOMPARE(reading.blocks, QStringList{"P T()"});
    QCOMPARE(reading.warnings.size(), warnings);
}

void TestWordOle::extractorArguments()
{
    QTemporaryDir tool;
    const QString program = makeFakeSevenZip(tool.path(), QString(), 0);
    // An archive name starting with "-" would be taken as an option if it came before the "--"
    // that the expected list shows.
    const QString archive = tool.filePath("-rf.bin");
    QVERIFY(writeFile(archive, "x"));
    SevenZipExtractor extractor;
    // A new extractor has no tool path, and Extract fails without one.
    QVERIFY(extractor.toolPath().isEmpty());
    QVERIFY(!extractor.Extract(archive, tool.filePath("out")));
    extractor.setToolPath(program);
    QCOMPARE(extractor.toolPath(), program);
    // The output folder contains a space, and the expected list shows it arriving as one "-o"
    // argument, one line of the arguments file.
    QVERIFY(extractor.Extract(archive, tool.filePath("out dir")));
    // SkipEmptyParts drops the empty piece after the trailing newline that printf writes.
    QCOMPARE(QString::fromUtf8(readFile(tool.filePath("arguments"))).split('\n', Qt::SkipEmptyParts),
             (QStringList{"x", "-y", "-tCompound", "-o" + tool.filePath("out dir"), "--", archive}));
    // A missing archive is not handed to the tool.
    QFile::remove(tool.filePath("arguments"));
    QVERIFY(!extractor.Extract(tool.filePath("missing.bin"), tool.filePath("out")));
    QVERIFY(!QFile::exists(tool.filePath("arguments")));

    // A tool exiting with 1 makes Extract fail even though the archive exists.
    const QString failing = makeFakeSevenZip(tool.path(), QString(), 1);
    extractor.setToolPath(failing);
    QVERIFY(!extractor.Extract(archive, tool.filePath("out")));
}

void TestWordOle::searchTool_data()
{
    QTest::addColumn<QString>("first");     // the first folder on the search path holds a 7z "program", a "file" or ""
    QTest::addColumn<bool>("system");       // the system's folders follow it
    QTest::addColumn<QString>("expected");  // @first: the folder's program

    QTest::newRow("program in the first folder") << "program" << true << "@first/7z";
    // The 7z left without execute bits is passed over, and the search goes on to the system's
    // program.
    QTest::newRow("file that may not be run is passed over") << "file" << true << kRealSevenZip;
    QTest::newRow("system's program") << "" << true << kRealSevenZip;
    QTest::newRow("only a file that may not be run") << "file" << false << "";
    QTest::newRow("nothing on the search path") << "" << false << "";
}

void TestWordOle::searchTool()
{
    QFETCH(QString, first);
    QFETCH(bool, system);
    QFETCH(QString, expected);
    // The rows expect kRealSevenZip from the system's folders. This check rules out a second 7z in
    // /usr/local/bin that the search could find instead.
    QVERIFY(!QFile::exists("/usr/local/bin/7z"));

    // A "which" that would answer with another path, and tell it ran.
    TestSupport::FakePrograms bin;
    // The fake "which" leaves a marker file and prints a path that no row expects, so either the
    // marker or a wrong answer shows it was used.
    QVERIFY(bin.addScript("which", QStringLiteral("touch '%1'\nprintf '/opt/tools/7z\\n'\n")
                                           .arg(bin.path("which-ran")).toUtf8()));
    if (first == QLatin1String("program"))
        QVERIFY(bin.addScript("7z", "exit 0\n"));
    else if (first == QLatin1String("file"))
        QVERIFY(bin.addFile("7z", "#!/bin/sh\nexit 0\n"));
    // Per the column comments, the fake folder comes first on the search path, with the system's
    // folders after it only when system is true.
    bin.putOnPath(system);
    const QString found = SevenZipExtractor::SearchTool();
    // The "@first" placeholder is replaced by the fake folder's path; an empty expected value
    // means nothing may be found.
    QCOMPARE(found, expected.replace("@first", bin.folder()));
    // Found in-process: no program is started for it.
    QVERIFY(!QFile::exists(bin.path("which-ran")));
}

void TestWordOle::bookWithEmbeddedSound()
{
    QTemporaryDir dir;
    CompoundFileWriter compound;
    compound.addStream(QStringLiteral("\x01Ole10Native"), CompoundFileWriter::ole10Native("song.mp3", song()));
    DocxBuilder docx;
    docx.setPart("word/embeddings/oleObject1.bin", compound.bytes());
    docx.addRelationship("rIdOle", "oleObject", "embeddings/oleObject1.bin");
    // A heading paragraph comes first, so the package object sits in the second paragraph of the
    // chapter.
    docx.setBody(DocxBuilder::paragraph("音のある章") + object("Package"));
    QVERIFY(docx.write(dir.filePath("sound.docx")));
    const QString book = dir.filePath("sound.epub");
    // The whole program is run on the document with the real 7z given through --7zip, writing the
    // book to sound.epub.
    const TestSupport::ProcessResult r = TestSupport::runCli(
            {"--title", "音", "--creator1", "作者", "--publisher", "Tavu", "--language", "ja", "--7zip", kRealSevenZip,
             "--output", book, dir.filePath("sound.docx")});
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    QuaZip zip(book);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    const QStringList names = zip.getFileNameList();
    QString page;
    bool has_audio = false;
    // Each entry is visited once: any name ending in .mp3 sets has_audio, and the first page's
    // XHTML is read in full for the audio check.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        has_audio = has_audio || name.endsWith(QLatin1String(".mp3"));
        if (name == QLatin1String("item/xhtml/p-0001.xhtml")) {
            QuaZipFile file(&zip);
            QVERIFY(file.open(QIODevice::ReadOnly));
            page = QString::fromUtf8(file.readAll());
        }
    }
    // On failure the message lists every entry name in the book.
    QVERIFY2(has_audio, qPrintable(names.join(", ")));
    QVERIFY2(page.contains(QStringLiteral("<audio")), qPrintable(page));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application.
QTEST_GUILESS_MAIN(TestWordOle)
#include "tst_wordole.moc"
