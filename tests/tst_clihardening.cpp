// tavu-cli with odd but legal input: nothing the user had is lost, the
// program neither crashes nor hangs, and no book is reported as made unless
// epubcheck takes it.
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QColorSpace>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <zlib.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include "document/bookresource.h"
#include "document/document.h"
#include "document/picturelimit.h"
#include "docxbuilder.h"
#include "testsupport.h"

namespace {

using TestSupport::pngChunk;
using TestSupport::pngWithPalette;

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeJson(const QString& path, const QJsonObject& root)
{
    return writeBytes(path, QJsonDocument(root).toJson());
}

QByteArray readEntry(const QString& book, const QString& name)
{
    QuaZip zip(book);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList entries(const QString& book)
{
    QuaZip zip(book);
    return zip.open(QuaZip::mdUnzip) ? zip.getFileNameList() : QStringList();
}

// A PDF whose page tree holds no page.
QByteArray emptyPdf()
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    offsets << pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    offsets << pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const int xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}



QStringList lines(const TestSupport::ProcessResult& r)
{
    return r.errLines();
}

// The state letter of a process in /proc: 'T' once a stop has reached it.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const int end = text.lastIndexOf(')');
    return end >= 0 && end + 2 < text.size() ? text.at(end + 2) : 0;
}

QByteArray readAllBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList partFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("*.part.epub")}, QDir::Files | QDir::Hidden);
}

// The most address space tavu-cli took for a run with the arguments, read
// from /proc while it runs (VmPeak only grows); 0 when it could not be read.
qint64 peakAddressSpace(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(TestSupport::cliPath(), args);
    if (!process.waitForStarted())
        return 0;
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    qint64 peak = 0;
    while (!process.waitForFinished(2)) {
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmPeak:"))
                peak = qMax(peak, line.mid(7).trimmed().split(' ').first().toLongLong() * 1024);
        }
        status.close();
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? peak : 0;
}

}

class TestCliHardening : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedBeforeMaking_data();
    void refusedBeforeMaking();
    void namedPathsCheckedBeforeMaking_data();
    void namedPathsCheckedBeforeMaking();
    void failsWithoutBook_data();
    void failsWithoutBook();
    void oddInputsStillMakeAValidBook();
    void damagedPicturesCarried_data();
    void damagedPicturesCarried();
    void pdfPagesAfterAnOddCover();
    void placedSourcesStayFilesAndUntouched();
    void noDisplayNeeded_data();
    void noDisplayNeeded();
    void irregularFileRefused_data();
    void irregularFileRefused();
    void floodReportedOncePerKind_data();
    void floodReportedOncePerKind();
    void leftOutFloodToldOnce_data();
    void leftOutFloodToldOnce();
    void picturesPastTheBoundRefused_data();
    void picturesPastTheBoundRefused();
    void bigPhotosCarried_data();
    void bigPhotosCarried();
    void turnedPhotosTakeTheirShownSize_data();
    void turnedPhotosTakeTheirShownSize();
    void pictureUsedManyTimes_data();
    void pictureUsedManyTimes();
    void workFolderGoesOnSignal_data();
    void workFolderGoesOnSignal();
    void ignoredSignalStaysIgnored_data();
    void ignoredSignalStaysIgnored();
    void runEndsAsItsBookSays_data();
    void runEndsAsItsBookSays();
    void bookTakesOnlyThePathItFound_data();
    void bookTakesOnlyThePathItFound();
    void partFileGoesOnSignal_data();
    void partFileGoesOnSignal();
    void partFilesOfEarlierRunsTakeNoName();
    void reportReaderGoneBookStillMade();
    void longTextsCutInTheReport();
    void memoryLimitEndsWithMessage_data();
    void memoryLimitEndsWithMessage();

private:
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Starts a book of a long PDF with its own temporary folder ("tmp" in
    // dir), through a shell script when one is given, and waits until it
    // converts, its working folder full: the moment a signal is sent.
    void startLongRun(const QTemporaryDir& dir, QProcess& process, const QString& script, const QStringList& extra,
                      QByteArray& printed) const;
    QStringList info() const
    {
        return {QStringLiteral("--title"), QStringLiteral("Book"), QStringLiteral("--creator1"),
                QStringLiteral("Author"), QStringLiteral("--publisher"), QStringLiteral("Press")};
    }
    // A Word document of the given body written to `docx`, made into `book`.
    TestSupport::ProcessResult convertWordBody(const QString& body, const QString& docx, const QString& book) const
    {
        DocxBuilder builder;
        builder.setBody(body);
        if (!builder.write(docx))
            return TestSupport::ProcessResult{};
        return TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book, docx});
    }

    QTemporaryDir m_dir;
};

void TestCliHardening::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A signal this test was started with ignored would stay ignored in the
    // programs it starts; the signal tests choose that for themselves.
    for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                              SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS, SIGSTKFLT, int(SIGRTMIN), int(SIGRTMIN + 2),
                              int(SIGRTMAX)}) {
        struct sigaction inherited;
        if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            std::signal(signal_number, SIG_DFL);
    }
    QImage picture(60, 80, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 3, (x * y) % 256));
    }
    QVERIFY(picture.save(file(QStringLiteral("pic.png")), "PNG"));
    QVERIFY(picture.save(file(QStringLiteral("photo.jpg")), "JPEG"));
    // A JPEG under a PNG name, and one whose last bytes are lost; the decoder
    // fills what is missing with grey and does not complain.
    QVERIFY(picture.save(file(QStringLiteral("really-jpeg.png")), "JPEG"));
    QFile whole(file(QStringLiteral("photo.jpg")));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray jpeg = whole.readAll();
    QVERIFY(writeBytes(file(QStringLiteral("cut.jpg")), jpeg.left(jpeg.size() - 40)));
    QVERIFY(writeBytes(file(QStringLiteral("headless.jpg")), jpeg.left(jpeg.indexOf("\xFF\xDA"))));
    QByteArray stray = jpeg;
    QVERIFY(stray.indexOf("\xFF\xDB") > 0);
    QVERIFY(writeBytes(file(QStringLiteral("stray.jpg")), stray.insert(stray.indexOf("\xFF\xDB"), QByteArray(3, '\0'))));
    QVERIFY(writeBytes(file(QStringLiteral("nopalette.png")), pngWithPalette(QByteArray())));
    QVERIFY(writeBytes(file(QStringLiteral("padded.png")), pngWithPalette(QByteArray(6, '\x40'), QByteArray(), QByteArray(5, '\0'))));
    QVERIFY(writeBytes(file(QStringLiteral("stray.md")), "# Chapter\n\n![a photo](stray.jpg)\n"));
    // A few hundred bytes whose frame claims 16000 x 16000 pixels; a colour
    // profile given before the frame and again after it; a JFIF revision
    // the decoder does not know, and warns of.
    QVERIFY(writeBytes(file(QStringLiteral("claiming.jpg")), TestSupport::jpegClaiming(jpeg, QSize(16000, 16000))));
    const QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
    QVERIFY(writeBytes(file(QStringLiteral("profiled-twice.jpg")),
                       TestSupport::jpegAroundFrame(jpeg, TestSupport::jpegProfileSegment(1, 1, profile),
                                                    TestSupport::jpegProfileSegment(1, 1, "profile"))));
    QByteArray revision = jpeg;
    QVERIFY(revision.indexOf(QByteArray("JFIF\0", 5)) > 0);
    revision[revision.indexOf(QByteArray("JFIF\0", 5)) + 5] = char(2);
    QVERIFY(writeBytes(file(QStringLiteral("revision.jpg")), revision));
    // A PNG whose signature lost a bit, as a row and in a chapter.
    QFile png(file(QStringLiteral("pic.png")));
    QVERIFY(png.open(QIODevice::ReadOnly));
    QVERIFY(writeBytes(file(QStringLiteral("damaged.png")), png.readAll().replace(0, 1, "\x09")));
    QVERIFY(writeBytes(file(QStringLiteral("damaged.md")), "# Chapter\n\n![a picture](damaged.png)\n"));
    QVERIFY(writeBytes(file(QStringLiteral("damaged.txt")), "A chapter.\n\n![a picture](damaged.png)\n"));
    // A file of one byte named as a photo is no picture at all, on every road.
    QVERIFY(writeBytes(file(QStringLiteral("photo.jpg")), "x"));
    QVERIFY(writeBytes(file(QStringLiteral("photo.txt")), "A chapter.\n![a photo](photo.jpg)\n"));
    QVERIFY(writeBytes(file(QStringLiteral("photo.md")), "# Chapter\n\n![a photo](photo.jpg)\n"));
    QVERIFY(writeBytes(file(QStringLiteral("rawphoto.md")), "# Chapter\n\nText.\n\n<img src=\"photo.jpg\" alt=\"a photo\"/>\n"));
    // One whose carriage returns a transfer as text made line feeds, the
    // header's length among them, in a chapter named by a path of its own.
    QVERIFY(png.seek(0));
    QVERIFY(writeBytes(file(QStringLiteral("transferred.png")), png.readAll().replace('\r', '\n')));
    QVERIFY(writeBytes(file(QStringLiteral("transferred.md")), "# Chapter\n\nText.\n\n![a picture](./transferred.png)\n"));
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::black);
    QVERIFY(dot.save(file(QStringLiteral("dot.png")), "PNG"));

    QVERIFY(writeBytes(file(QStringLiteral("ch.txt")), "A chapter.\n![a picture](pic.png)\n"));
    QVERIFY(writeBytes(file(QStringLiteral("ch.md")), "# Chapter\n\n![a picture](pic.png)\n"));
    QVERIFY(writeBytes(file(QStringLiteral("sound.txt")), "Listen.\n![the sound](tune.mp3)\n"));
    QVERIFY(writeBytes(file(QStringLiteral("tune.mp3")), QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10)
                                                              + QByteArray(200, '\0')));
    QVERIFY(writeBytes(file(QStringLiteral("empty.pdf")), emptyPdf()));
    QVERIFY(TestSupport::writePdf(file(QStringLiteral("three.pdf")),
                                  {QSizeF(300, 400), QSizeF(300, 400), QSizeF(300, 400)}, Qt::gray));

    const QJsonObject book{{QStringLiteral("info.title"), QStringLiteral("Book")},
                           {QStringLiteral("info.creator1"), QStringLiteral("Author")},
                           {QStringLiteral("info.publisher"), QStringLiteral("Press")}};
    QJsonObject project = book;
    project.insert(QStringLiteral("making.epubPath"), QStringLiteral("q.epub"));
    project.insert(QStringLiteral("contents"),
                   QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("ch.txt")},
                                          {QStringLiteral("type"), int(Document::ContentType::Text)}}});
    QVERIFY(writeJson(file(QStringLiteral("q.tavu")), project));

    QJsonObject covered = book;
    covered.insert(QStringLiteral("making.epubPath"), QStringLiteral("covered.epub"));
    covered.insert(QStringLiteral("contents"),
                   QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("pic.png")},
                                          {QStringLiteral("cover"), true},
                                          {QStringLiteral("type"), int(Document::ContentType::Image)}}});
    QVERIFY(writeJson(file(QStringLiteral("covered.tavu")), covered));

    QJsonObject covered_late = book;
    covered_late.insert(QStringLiteral("making.epubPath"), QStringLiteral("covered.epub"));
    covered_late.insert(QStringLiteral("contents"),
                        QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("ch.txt")},
                                               {QStringLiteral("type"), int(Document::ContentType::Text)}},
                                   QJsonObject{{QStringLiteral("path"), QStringLiteral("ch.md")},
                                               {QStringLiteral("type"), int(Document::ContentType::Markdown)}},
                                   QJsonObject{{QStringLiteral("path"), QStringLiteral("pic.png")},
                                               {QStringLiteral("cover"), true},
                                               {QStringLiteral("type"), int(Document::ContentType::Image)}}});
    QVERIFY(writeJson(file(QStringLiteral("covered-late.tavu")), covered_late));

    QJsonObject nowhere = book;
    nowhere.insert(QStringLiteral("contents"), project.value(QStringLiteral("contents")));
    QVERIFY(writeJson(file(QStringLiteral("nowhere.tavu")), nowhere));
    QVERIFY(writeJson(file(QStringLiteral("stranger.tavu")), QJsonObject{{QStringLiteral("name"), 1}}));

    QVERIFY(QFile::link(file(QStringLiteral("ch.txt")), file(QStringLiteral("alias.txt"))));

    // A row's path cut by a NUL would name another file, which is there.
    QJsonObject nul_row = book;
    nul_row.insert(QStringLiteral("making.epubPath"), QStringLiteral("nul.epub"));
    nul_row.insert(QStringLiteral("contents"),
                   QJsonArray{QJsonObject{
                           {QStringLiteral("path"), QStringLiteral("ch.txt") + QChar(0) + QStringLiteral("x.txt")},
                           {QStringLiteral("type"), int(Document::ContentType::Text)}}});
    QVERIFY(writeJson(file(QStringLiteral("nul-row.tavu")), nul_row));

    QJsonObject long_title = project;
    long_title.insert(QStringLiteral("info.title"), QString(65537, QLatin1Char('t')));
    QVERIFY(writeJson(file(QStringLiteral("long-title.tavu")), long_title));
}

void TestCliHardening::refusedBeforeMaking_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    const QString out = QStringLiteral("--output");
    const QString refused = QStringLiteral("EPUB file path is one of the source files : %1");
    QTest::newRow("output is the project file")
            << QStringList{QStringLiteral("--tavu-file"), file(QStringLiteral("q.tavu")), out,
                           file(QStringLiteral("q.tavu"))}
            << refused.arg(file(QStringLiteral("q.tavu")));
    QTest::newRow("output is a row")
            << info() + QStringList{out, file(QStringLiteral("ch.txt")), file(QStringLiteral("ch.txt"))}
            << refused.arg(file(QStringLiteral("ch.txt")));
    QTest::newRow("output is the cover")
            << info() + QStringList{out, file(QStringLiteral("pic.png")), QStringLiteral("--cover"),
                                    file(QStringLiteral("pic.png")), file(QStringLiteral("ch.txt"))}
            << refused.arg(file(QStringLiteral("pic.png")));
    // Pictures and media the chapters show are known only once they are
    // read; they are refused before, as any file but an earlier book is.
    const QString not_book = QStringLiteral("EPUB file path holds a file that is not an EPUB book : %1 "
                                            "Only an EPUB book is replaced; choose another path.");
    QTest::newRow("output is a picture a Markdown chapter shows")
            << info() + QStringList{out, file(QStringLiteral("pic.png")), file(QStringLiteral("ch.md"))}
            << not_book.arg(file(QStringLiteral("pic.png")));
    QTest::newRow("output is a picture a plain-text chapter shows")
            << info() + QStringList{out, file(QStringLiteral("pic.png")), file(QStringLiteral("ch.txt"))}
            << not_book.arg(file(QStringLiteral("pic.png")));
    QTest::newRow("output is a medium a chapter plays")
            << info() + QStringList{out, file(QStringLiteral("tune.mp3")), file(QStringLiteral("sound.txt"))}
            << not_book.arg(file(QStringLiteral("tune.mp3")));
    QTest::newRow("output is a row under another name")
            << info() + QStringList{out, m_dir.path() + QStringLiteral("/./alias.txt"), file(QStringLiteral("ch.txt"))}
            << refused.arg(m_dir.path() + QStringLiteral("/./alias.txt"));
    // Named as the user wrote them: the option, and the row by its place in the project.
    QTest::newRow("a second cover")
            << QStringList{QStringLiteral("--tavu-file"), file(QStringLiteral("covered.tavu")), QStringLiteral("--cover"),
                           file(QStringLiteral("photo.jpg"))}
            << "Cover : --cover and row 1 of the project are both covers. "
               "A book has one cover; leave out --cover or unset the cover of that row.";
    QTest::newRow("a text file as the cover")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), QStringLiteral("--cover"),
                                    file(QStringLiteral("ch.txt")), file(QStringLiteral("ch.txt"))}
            << QStringLiteral("Cover : %1 is not a picture. A cover is a JPEG or PNG picture or a PDF file.")
                       .arg(file(QStringLiteral("ch.txt")));
    QTest::newRow("a second cover over a project whose cover is its third row")
            << QStringList{QStringLiteral("--tavu-file"), file(QStringLiteral("covered-late.tavu")),
                           QStringLiteral("--cover"), file(QStringLiteral("photo.jpg")), file(QStringLiteral("ch.txt"))}
            << "Cover : --cover and row 3 of the project are both covers. "
               "A book has one cover; leave out --cover or unset the cover of that row.";
    QTest::newRow("project without an output path")
            << QStringList{QStringLiteral("--tavu-file"), file(QStringLiteral("nowhere.tavu"))}
            << "EPUB file path is empty.";
    QTest::newRow("project row whose path holds a NUL, named with it shown")
            << QStringList{QStringLiteral("--tavu-file"), file(QStringLiteral("nul-row.tavu"))}
            << QStringLiteral("Row 1: its path holds a NUL character, which no file name holds : %1 "
                              "Remove the row and add the file again.")
                       .arg(file(QStringLiteral("ch.txt")) + QChar(0x2400) + QStringLiteral("x.txt"));
    QTest::newRow("JSON object that is no project")
            << QStringList{QStringLiteral("--tavu-file"), file(QStringLiteral("stranger.tavu"))}
            << QStringLiteral("Invalid tavu file : %1").arg(file(QStringLiteral("stranger.tavu")));
    // Texts far longer than a title or a path: refused where they come in, by name.
    QTest::newRow("project title over the bound, named by its key")
            << QStringList{QStringLiteral("--tavu-file"), file(QStringLiteral("long-title.tavu"))}
            << "The value of info.title is longer than 65536 bytes.";
    QTest::newRow("title option over the bound")
            << QStringList{QStringLiteral("--title"), QString(65537, QLatin1Char('t')), QStringLiteral("--creator1"),
                           QStringLiteral("A"), QStringLiteral("--publisher"), QStringLiteral("P"), out,
                           file(QStringLiteral("none.epub")), file(QStringLiteral("ch.txt"))}
            << "The value of --title is longer than 65536 bytes.";
    QTest::newRow("content path over the path bound")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("ch.txt")),
                                    QString(4093, QLatin1Char('p')) + QStringLiteral(".txt")}
            << "The value of file2 is longer than 4096 bytes.";
}

void TestCliHardening::refusedBeforeMaking()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const auto before = TestSupport::snapshot(m_dir.path());
    const auto r = TestSupport::runCli(args);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(lines(r).contains(message), qPrintable(r.err));
    QVERIFY2(!lines(r).contains(QStringLiteral("Making ...")), qPrintable(r.err));
    // Told in the program's words alone, not Qt's.
    QVERIFY2(!lines(r).contains(QStringLiteral("Broken filename passed to function")), qPrintable(r.err));
    QCOMPARE(TestSupport::snapshot(m_dir.path()), before);
}

void TestCliHardening::namedPathsCheckedBeforeMaking_data()
{
    QTest::addColumn<QStringList>("args");  // "DIR": the row's folder, "BIN": the stand-in programs'
    QTest::addColumn<QString>("message");   // the refusal; empty: the book is made
    QTest::addColumn<QString>("book");      // the book made, in DIR

    const QString out = QStringLiteral("--output");
    const QString not_book = QStringLiteral("EPUB file path holds a file that is not an EPUB book : %1 "
                                            "Only an EPUB book is replaced; choose another path.");
    const QString irregular = QStringLiteral("EPUB file path is not a regular file : %1 "
                                             "Only an EPUB book is replaced; choose another path.");
    const QString check_hint = QStringLiteral(" Give the path of the epubcheck jar, or none to make the book without "
                                              "a check.");
    const QString kindle_hint = QStringLiteral(" Give the path of the KindleGen program, or none to make no Kindle "
                                               "file.");
    const QStringList book = info() + QStringList{out, QStringLiteral("DIR/new.epub"), QStringLiteral("DIR/ch.txt")};
    const QStringList kindle = book + QStringList{QStringLiteral("--generate-mobi"), QStringLiteral("--kindlegen")};
    const QStringList check = book + QStringList{QStringLiteral("--epubcheck")};
    auto project = [](const char* name) {
        return QStringList{QStringLiteral("--tavu-file"), QStringLiteral("DIR/") + QLatin1String(name)};
    };
    auto output = [this, &out](const QString& path) {
        return info() + QStringList{out, path, QStringLiteral("DIR/ch.txt")};
    };

    // The book never takes the place of a file the user keeps.
    QTest::newRow("--output naming a text file the user keeps")
            << output(QStringLiteral("DIR/victim.txt")) << not_book.arg(QStringLiteral("DIR/victim.txt")) << QString();
    QTest::newRow("--output naming a link to a text file")
            << output(QStringLiteral("DIR/link.epub")) << not_book.arg(QStringLiteral("DIR/link.epub")) << QString();
    QTest::newRow("--output naming a link that leads to no file")
            << output(QStringLiteral("DIR/dangling.epub"))
            << QStringLiteral("EPUB file path is a link that leads to no file : DIR/dangling.epub "
                              "Only an EPUB book is replaced; choose another path.")
            << QString();
    QTest::newRow("--output naming a FIFO")
            << output(QStringLiteral("DIR/fifo")) << irregular.arg(QStringLiteral("DIR/fifo")) << QString();
    QTest::newRow("--output naming a device")
            << output(QStringLiteral("/dev/null")) << irregular.arg(QStringLiteral("/dev/null")) << QString();
    QTest::newRow("project whose book path names a text file")
            << project("victim.tavu") << not_book.arg(QStringLiteral("DIR/victim.txt")) << QString();
    QTest::newRow("project whose book path names a FIFO")
            << project("fifo.tavu") << irregular.arg(QStringLiteral("DIR/fifo")) << QString();
    QTest::newRow("--output naming an earlier book: replaced")
            << output(QStringLiteral("DIR/earlier.epub")) << QString() << "earlier.epub";
    QTest::newRow("project whose book path names an earlier book: replaced")
            << project("earlier.tavu") << QString() << "earlier.epub";

    // A check or a Kindle file asked for is made, or the book is refused.
    QTest::newRow("--epubcheck naming a missing file")
            << check + QStringList{QStringLiteral("DIR/none.jar")}
            << "epubcheck is not found : DIR/none.jar" + check_hint << QString();
    QTest::newRow("--epubcheck naming a folder")
            << check + QStringList{QStringLiteral("DIR/folder")} << "epubcheck path is a folder : DIR/folder" + check_hint
            << QString();
    QTest::newRow("--epubcheck naming a FIFO")
            << check + QStringList{QStringLiteral("DIR/fifo")}
            << "epubcheck path is not a regular file : DIR/fifo" + check_hint << QString();
    QTest::newRow("--epubcheck naming a device")
            << check + QStringList{QStringLiteral("/dev/null")}
            << "epubcheck path is not a regular file : /dev/null" + check_hint << QString();
    QTest::newRow("--epubcheck naming a text file, no jar")
            << check + QStringList{QStringLiteral("DIR/victim.txt")}
            << "epubcheck is not a jar : DIR/victim.txt" + check_hint << QString();
    QTest::newRow("--epubcheck naming a checker that is there")
            << check + QStringList{QStringLiteral("DIR/checker.jar")} << QString() << "new.epub";
    QTest::newRow("--kindlegen naming a missing file")
            << kindle + QStringList{QStringLiteral("DIR/none")} << "KindleGen is not found : DIR/none" + kindle_hint
            << QString();
    QTest::newRow("--kindlegen naming a folder")
            << kindle + QStringList{QStringLiteral("DIR/folder")} << "KindleGen path is a folder : DIR/folder" + kindle_hint
            << QString();
    QTest::newRow("--kindlegen naming a FIFO")
            << kindle + QStringList{QStringLiteral("DIR/fifo")}
            << "KindleGen path is not a regular file : DIR/fifo" + kindle_hint << QString();
    QTest::newRow("--kindlegen naming a device")
            << kindle + QStringList{QStringLiteral("/dev/zero")}
            << "KindleGen path is not a regular file : /dev/zero" + kindle_hint << QString();
    QTest::newRow("--kindlegen naming a program that is there")
            << kindle + QStringList{QStringLiteral("BIN/kindlegen")} << QString() << "new.epub";
    QTest::newRow("--kindlegen naming a missing file, no Kindle file asked")
            << book + QStringList{QStringLiteral("--kindlegen"), QStringLiteral("DIR/none")} << QString() << "new.epub";
}

// What a path names is looked at before anything is made: the book's place
// (a project from someone else may name any file there) and the checker's
// and KindleGen's. A refusal leaves every file as it was; a FIFO is never
// opened, which would hold the run for ever.
void TestCliHardening::namedPathsCheckedBeforeMaking()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(QString, book);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto in = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
    QVERIFY(writeBytes(in("ch.txt"), "A chapter.\n"));
    QVERIFY(writeBytes(in("victim.txt"), "notes the user keeps\n"));
    QVERIFY(writeBytes(in("earlier.epub"), TestSupport::epubBookStart("an earlier book")));
    QVERIFY(writeBytes(in("checker.jar"), TestSupport::standInJar()));
    QVERIFY(QFile::link(in("victim.txt"), in("link.epub")));
    QVERIFY(QFile::link(in("gone.epub"), in("dangling.epub")));
    QVERIFY(QDir().mkdir(in("folder")));
    QCOMPARE(::mkfifo(QFile::encodeName(in("fifo")).constData(), 0600), 0);
    const QJsonObject info{{QStringLiteral("info.title"), QStringLiteral("Book")},
                           {QStringLiteral("info.creator1"), QStringLiteral("Author")},
                           {QStringLiteral("info.publisher"), QStringLiteral("Press")},
                           {QStringLiteral("contents"), QJsonArray{QJsonObject{{QStringLiteral("path"),
                                                                                QStringLiteral("ch.txt")}}}}};
    for (const char* name : {"victim", "fifo", "earlier"}) {
        QJsonObject project = info;
        project.insert(QStringLiteral("making.epubPath"),
                       QLatin1String(name) + QLatin1String(qstrcmp(name, "victim") == 0 ? ".txt"
                                                           : qstrcmp(name, "fifo") == 0 ? ""
                                                                                        : ".epub"));
        QVERIFY(writeJson(dir.filePath(QLatin1String(name) + QStringLiteral(".tavu")), project));
    }
    // Stand-ins: epubcheck's summary of a clean book, a KindleGen that makes its file.
    TestSupport::FakePrograms bin;
    QVERIFY(bin.addScript(QStringLiteral("java"), "echo 'Messages: 0 fatals / 0 errors / 0 warnings / 0 infos'\n"));
    QVERIFY(bin.addScript(QStringLiteral("kindlegen"), "exit 0\n"));
    for (QString& arg : args)
        arg.replace(QLatin1String("DIR"), dir.path()).replace(QLatin1String("BIN"), bin.folder());
    message.replace(QLatin1String("DIR"), dir.path());

    const auto before = TestSupport::snapshot(dir.path());
    const auto r = TestSupport::runCli(args, {QStringLiteral("PATH=") + bin.searchPath()});
    if (!message.isEmpty()) {
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(lines(r).contains(message), qPrintable(r.err));
        QVERIFY2(!lines(r).contains(QStringLiteral("Making ...")), qPrintable(r.err));
        QCOMPARE(TestSupport::snapshot(dir.path()), before);
        return;
    }
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(lines(r).contains(QStringLiteral("Complete")), qPrintable(r.err));
    // The checker named ran, its summary told.
    if (args.contains(QStringLiteral("--epubcheck")))
        QVERIFY2(lines(r).contains(QStringLiteral("Messages: 0 fatals / 0 errors / 0 warnings / 0 infos")),
                 qPrintable(r.err));
    QVERIFY(readAllBytes(dir.filePath(book)) != before.value(book));
    QCOMPARE(readAllBytes(in("victim.txt")), QByteArray("notes the user keeps\n"));
    TAVU_VERIFY_EPUBCHECK(dir.filePath(book));
}

void TestCliHardening::failsWithoutBook_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    const QString out = QStringLiteral("--output");
    QTest::newRow("PDF without pages")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("empty.pdf"))}
            << QStringLiteral("No page could be made from the PDF file : %1").arg(file(QStringLiteral("empty.pdf")));
    QTest::newRow("JPEG cut off before its first scan as a picture row")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("headless.jpg"))}
            << QStringLiteral("Unreadable image file: %1 (cut off, and what is left cannot be decoded)")
                       .arg(file(QStringLiteral("headless.jpg")));
    QTest::newRow("PNG with an empty palette as a picture row")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("nopalette.png"))}
            << QStringLiteral("Unreadable image file: %1 (an empty palette)").arg(file(QStringLiteral("nopalette.png")));
    // The coded data of the one scan, up to the end marker, claiming more
    // than it can fill.
    QFile claiming(file(QStringLiteral("claiming.jpg")));
    QVERIFY(claiming.open(QIODevice::ReadOnly));
    const QByteArray small = claiming.readAll();
    const int scan = small.indexOf("\xFF\xDA");
    const int coded = small.lastIndexOf("\xFF\xD9") - (scan + 2 + ((quint8(small.at(scan + 2)) << 8) | quint8(small.at(scan + 3))));
    QTest::newRow("JPEG of a few hundred bytes claiming 16000x16000 as a picture row")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("claiming.jpg"))}
            << QStringLiteral("Unreadable image file: %1 (%2 bytes of coded data, too few to fill its 16000x16000 "
                              "pixels)")
                       .arg(file(QStringLiteral("claiming.jpg")))
                       .arg(coded);
    QTest::newRow("JPEG whose colour profile is given twice as a picture row")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("profiled-twice.jpg"))}
            << QStringLiteral("Unreadable image file: %1 (colour profile segments that do not make one profile, "
                              "which EPUB checkers refuse; save the picture again to mend it)")
                       .arg(file(QStringLiteral("profiled-twice.jpg")));
    // One verdict, in the same words, on every road.
    const QString damaged = QStringLiteral("Unreadable image file: %1 (a damaged PNG signature)");
    QTest::newRow("PNG whose signature is damaged as a picture row")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("damaged.png"))}
            << damaged.arg(file(QStringLiteral("damaged.png")));
    QTest::newRow("PNG whose signature is damaged in a Markdown chapter")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("damaged.md"))}
            << damaged.arg(QStringLiteral("damaged.png in %1, line 3").arg(file(QStringLiteral("damaged.md"))));
    QTest::newRow("PNG whose signature is damaged on a plain-text line, named as written")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("damaged.txt"))}
            << damaged.arg(QStringLiteral("damaged.png in %1, line 3").arg(file(QStringLiteral("damaged.txt"))));
    const QString no_picture = QStringLiteral("Unreadable image file: %1 (neither a JPEG nor a PNG picture)");
    QTest::newRow("one byte named as a photo as a picture row")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("photo.jpg"))}
            << no_picture.arg(file(QStringLiteral("photo.jpg")));
    QTest::newRow("one byte named as a photo as the cover")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), QStringLiteral("--cover"),
                                    file(QStringLiteral("photo.jpg")), file(QStringLiteral("ch.txt"))}
            << no_picture.arg(file(QStringLiteral("photo.jpg")));
    QTest::newRow("one byte named as a photo on a plain-text line")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("photo.txt"))}
            << no_picture.arg(QStringLiteral("photo.jpg in %1, line 2").arg(file(QStringLiteral("photo.txt"))));
    QTest::newRow("one byte named as a photo in a Markdown chapter")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("photo.md"))}
            << no_picture.arg(QStringLiteral("photo.jpg in %1, line 3").arg(file(QStringLiteral("photo.md"))));
    QTest::newRow("one byte named as a photo by raw HTML in a Markdown chapter")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("rawphoto.md"))}
            << no_picture.arg(QStringLiteral("photo.jpg in %1, line 5").arg(file(QStringLiteral("rawphoto.md"))));
    QTest::newRow("PNG whose carriage returns became line feeds as a picture row")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("transferred.png"))}
            << damaged.arg(file(QStringLiteral("transferred.png")));
    QTest::newRow("PNG whose carriage returns became line feeds as the cover")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), QStringLiteral("--cover"),
                                    file(QStringLiteral("transferred.png")), file(QStringLiteral("ch.txt"))}
            << damaged.arg(file(QStringLiteral("transferred.png")));
    QTest::newRow("PNG whose carriage returns became line feeds in a Markdown chapter, named as written")
            << info() + QStringList{out, file(QStringLiteral("none.epub")), file(QStringLiteral("transferred.md"))}
            << damaged.arg(QStringLiteral("./transferred.png in %1, line 5").arg(file(QStringLiteral("transferred.md"))));
}

void TestCliHardening::failsWithoutBook()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const auto before = TestSupport::snapshot(m_dir.path());
    const auto r = TestSupport::runCli(args);
    QCOMPARE(r.exitCode, 1);
    const QStringList printed = lines(r);
    QVERIFY2(printed.contains(message), qPrintable(r.err));
    QVERIFY2(printed.filter(QStringLiteral("The book could not be written")).isEmpty(), qPrintable(r.err));
    QVERIFY2(!printed.contains(QStringLiteral("Complete")), qPrintable(r.err));
    QCOMPARE(TestSupport::snapshot(m_dir.path()), before);
}

void TestCliHardening::damagedPicturesCarried_data()
{
    QTest::addColumn<QStringList>("content");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("said");  // the decoder's own words, never printed without the file's name
    const QString carried = QStringLiteral("Damaged image file carried as decoders show it: %1 (%2)");
    QTest::newRow("JPEG cut off before its end as a picture row")
            << QStringList{file(QStringLiteral("cut.jpg"))}
            << carried.arg(file(QStringLiteral("cut.jpg")), QStringLiteral("cut off before its end"))
            << "Corrupt JPEG data: premature end of data segment";
    QTest::newRow("PNG padded after its image data as the cover")
            << QStringList{QStringLiteral("--cover"), file(QStringLiteral("padded.png")), file(QStringLiteral("ch.txt"))}
            << carried.arg(file(QStringLiteral("padded.png")), QStringLiteral("data after the end of its image data"))
            << "";
    QTest::newRow("JPEG with stray bytes that a Markdown chapter shows")
            << QStringList{file(QStringLiteral("stray.md"))}
            << carried.arg(QStringLiteral("stray.jpg in %1, line 3").arg(file(QStringLiteral("stray.md"))),
                           QStringLiteral("stray bytes between its segments"))
            << "extraneous bytes before marker";
    QTest::newRow("JPEG whose decoder warns where its segments show nothing, as the cover")
            << QStringList{QStringLiteral("--cover"), file(QStringLiteral("revision.jpg")), file(QStringLiteral("ch.txt"))}
            << carried.arg(file(QStringLiteral("revision.jpg")),
                           QStringLiteral("its decoder says: Warning: unknown JFIF revision number 2.01"))
            << "unknown JFIF revision";
}

void TestCliHardening::damagedPicturesCarried()
{
    QFETCH(QStringList, content);
    QFETCH(QString, warning);
    QFETCH(QString, said);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString book = out.filePath(QStringLiteral("book.epub"));
    const auto r = TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book} + content);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(lines(r).contains(warning), qPrintable(warning + QLatin1Char('\n') + r.err));
    // The decoder's words reach the output only in the warning that names
    // the file, if at all.
    for (const QString& line : lines(r)) {
        if (!said.isEmpty() && line.contains(said))
            QVERIFY2(line == warning, qPrintable(line));
    }
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestCliHardening::oddInputsStillMakeAValidBook()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto in = [&dir](const QString& name) { return dir.filePath(name); };

    // Markdown: inline SVG and MathML, and pictures of kinds books do not carry.
    QVERIFY(writeBytes(in(QStringLiteral("logo.svg")),
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"));
    // A 1x1 GIF: Qt reads GIF but does not write it.
    QVERIFY(writeBytes(in(QStringLiteral("badge.gif")),
                       QByteArray::fromHex("474946383961010001008000000000ffffff21f90401000000002c000000000100"
                                           "0100000202440100003b")));
    QVERIFY(writeBytes(in(QStringLiteral("inline.md")),
                       "# Inline\n\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                       "<rect width=\"10\" height=\"10\"/></svg>\n\n"
                       "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>\n\n"
                       "![the logo](logo.svg) ![the badge](badge.gif)\n\n"
                       // Media whose sources the book cannot carry: their fallback stays.
                       "<video src=\"/nonexistent/x.mp4\"></video>\n\n"
                       "<audio controls><source src=\"//example.com/a.mp3\">the song</audio>\n"));
    // A medium whose name lies: a link to a file that is no sound at all.
    QVERIFY(writeBytes(in(QStringLiteral("secret.txt")), "password=hunter2\n"));
    QVERIFY(QFile::link(in(QStringLiteral("secret.txt")), in(QStringLiteral("pw.mp3"))));
    QVERIFY(writeBytes(in(QStringLiteral("listen.txt")), "Listen.\n![the password](pw.mp3)\n"));
    QVERIFY(QFile::copy(file(QStringLiteral("really-jpeg.png")), in(QStringLiteral("row.png"))));

    const QString book = in(QStringLiteral("odd.epub"));
    const auto r = TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book,
                                                            in(QStringLiteral("row.png")),
                                                            in(QStringLiteral("inline.md")),
                                                            in(QStringLiteral("listen.txt"))});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList printed = lines(r);
    // Named as the chapter writes them, where it writes them.
    const QString uncarried =
            QStringLiteral("Image not taken into the book, its alt text is shown instead: %1 in %2, line 7 (%3)");
    for (const QString& warning :
         {uncarried.arg(QStringLiteral("logo.svg"), in(QStringLiteral("inline.md")),
                        BookResource::picture(in(QStringLiteral("logo.svg"))).why),
          uncarried.arg(QStringLiteral("badge.gif"), in(QStringLiteral("inline.md")),
                        QStringLiteral("a GIF picture, and only JPEG and PNG pictures are carried")),
          QStringLiteral("Media not taken into the book, its link text is shown instead: %1").arg(in(QStringLiteral("pw.mp3"))),
          QStringLiteral("Raw HTML in %1, line 9: the element <video> has no source the book can carry; it was left "
                         "out, its content was kept").arg(in(QStringLiteral("inline.md"))),
          QStringLiteral("Raw HTML in %1, line 11: the element <audio> has no source the book can carry; it was left "
                         "out, its content was kept").arg(in(QStringLiteral("inline.md")))})
        QVERIFY2(printed.contains(warning), qPrintable(warning + QLatin1Char('\n') + r.err));

    const QStringList names = entries(book);
    QVERIFY2(!names.join(QLatin1Char(' ')).contains(QLatin1String("audio/")), qPrintable(names.join(QLatin1Char(' '))));
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("item/xhtml/")))
            QVERIFY2(!readEntry(book, name).contains("hunter2"), qPrintable(name));
    }

    // The picture row is declared as what it is; pages as what they hold.
    QDomDocument opf;
    QVERIFY(opf.setContent(readEntry(book, QStringLiteral("item/standard.opf"))));
    QMap<QString, QString> types;
    QMap<QString, QString> properties;
    const QDomNodeList items = opf.elementsByTagName(QStringLiteral("item"));
    for (int i = 0; i < items.size(); ++i) {
        const QDomElement item = items.at(i).toElement();
        types.insert(item.attribute(QStringLiteral("href")), item.attribute(QStringLiteral("media-type")));
        properties.insert(item.attribute(QStringLiteral("href")), item.attribute(QStringLiteral("properties")));
    }
    QCOMPARE(types.value(QStringLiteral("image/image-0001.jpg")), QStringLiteral("image/jpeg"));
    QCOMPARE(properties.value(QStringLiteral("xhtml/p-0002.xhtml")), QStringLiteral("svg mathml"));
    const QByteArray page = readEntry(book, QStringLiteral("item/xhtml/p-0002.xhtml"));
    QVERIFY2(page.contains("the song") && !page.contains("<video") && !page.contains("<audio"), page.constData());
    TAVU_VERIFY_EPUBCHECK(book);
}

// Pictures and media go into the working folder as links to the sources:
// the book holds their bytes as plain files, and the sources, links among
// them, stay exactly as they were.
void TestCliHardening::placedSourcesStayFilesAndUntouched()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto in = [&dir](const QString& name) { return dir.filePath(name); };
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(in(QStringLiteral("row.png")), "PNG"));
    QVERIFY(picture.save(in(QStringLiteral("shown.jpg")), "JPEG"));
    QVERIFY(QFile::link(in(QStringLiteral("shown.jpg")), in(QStringLiteral("alias.jpg"))));
    QVERIFY(writeBytes(in(QStringLiteral("ch.md")), "# Pictures\n\n![shown](alias.jpg)\n"));
    QHash<QString, QByteArray> before;
    for (const QString& name : {QStringLiteral("row.png"), QStringLiteral("shown.jpg")}) {
        QFile source(in(name));
        QVERIFY(source.open(QIODevice::ReadOnly));
        before.insert(name, source.readAll());
    }

    const QString book = in(QStringLiteral("placed.epub"));
    const auto r = TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book,
                                                            in(QStringLiteral("row.png")), in(QStringLiteral("ch.md"))});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    QuaZip zip(book);
    QVERIFY(zip.open(QuaZip::mdUnzip));
    QSet<QByteArray> pictures;
    for (const QuaZipFileInfo64& entry : zip.getFileInfoList64()) {
        const quint32 mode = entry.externalAttr >> 16;
        QVERIFY2((mode & 0170000) != 0120000, qPrintable(entry.name + QStringLiteral(" is stored as a link")));
        if (entry.name.startsWith(QLatin1String("item/image/")) && !entry.name.endsWith(QLatin1Char('/')))
            pictures.insert(readEntry(book, entry.name));
    }
    QCOMPARE(pictures, (QSet<QByteArray>{before.value(QStringLiteral("row.png")), before.value(QStringLiteral("shown.jpg"))}));

    QVERIFY(QFileInfo(in(QStringLiteral("alias.jpg"))).isSymLink());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile source(in(it.key()));
        QVERIFY(!QFileInfo(source.fileName()).isSymLink());
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(source.readAll(), it.value());
    }
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestCliHardening::pdfPagesAfterAnOddCover()
{
    // A 1x1 cover sets the size of the PDF's pages; the third page has a label
    // table entry without text.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("pdf.tavu"));
    QJsonObject root{{QStringLiteral("info.title"), QStringLiteral("Book")},
                     {QStringLiteral("info.creator1"), QStringLiteral("Author")},
                     {QStringLiteral("info.publisher"), QStringLiteral("Press")},
                     {QStringLiteral("spec.layout"), QStringLiteral("prepaginated")},
                     {QStringLiteral("making.epubPath"), QStringLiteral("pdf.epub")}};
    root.insert(QStringLiteral("contents"),
                QJsonArray{QJsonObject{{QStringLiteral("path"), file(QStringLiteral("dot.png"))},
                                       {QStringLiteral("cover"), true},
                                       {QStringLiteral("type"), int(Document::ContentType::Image)}},
                           QJsonObject{{QStringLiteral("path"), file(QStringLiteral("three.pdf"))},
                                       {QStringLiteral("type"), int(Document::ContentType::Pdf)},
                                       {QStringLiteral("pageNumber"),
                                        QJsonArray{QJsonObject{{QStringLiteral("content"), 1},
                                                               {QStringLiteral("epub"), QStringLiteral("i")}},
                                                   QJsonObject{{QStringLiteral("content"), 3},
                                                               {QStringLiteral("epub"), QString()}}}}}});
    QVERIFY(writeJson(project, root));
    const QString book = dir.filePath(QStringLiteral("pdf.epub"));
    const auto r = TestSupport::runCli({QStringLiteral("--tavu-file"), project});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(lines(r).contains(QStringLiteral("The cover's size 1x1 does not suit PDF pages; they are made 500x500.")),
             qPrintable(r.err));

    QImage page;
    QVERIFY(page.loadFromData(readEntry(book, QStringLiteral("item/image/image-0001.jpg"))));
    QCOMPARE(page.width(), 500);
    QCOMPARE(page.height(), 500);

    QDomDocument nav;
    QVERIFY(nav.setContent(readEntry(book, QStringLiteral("item/navigation-documents.xhtml"))));
    QStringList labels;
    const QDomNodeList navs = nav.elementsByTagName(QStringLiteral("nav"));
    for (int i = 0; i < navs.size(); ++i) {
        const QDomElement list = navs.at(i).toElement();
        if (list.attribute(QStringLiteral("epub:type")) != QLatin1String("page-list"))
            continue;
        const QDomNodeList links = list.elementsByTagName(QStringLiteral("a"));
        for (int j = 0; j < links.size(); ++j)
            labels << links.at(j).toElement().text();
    }
    QCOMPARE(labels, (QStringList{QStringLiteral("i"), QStringLiteral("3")}));
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestCliHardening::noDisplayNeeded_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::newRow("display set but gone")
            << QStringList{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY=:97"),
                           QStringLiteral("WAYLAND_DISPLAY")};
    QTest::newRow("no runtime folder")
            << QStringList{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("XDG_RUNTIME_DIR")};
}

void TestCliHardening::noDisplayNeeded()
{
    QFETCH(QStringList, environment);
    const auto r = TestSupport::runCli({}, environment);
    QCOMPARE(r.exitCode, 1);
    // The program's own words come first; Qt's notices about the platform do not show.
    QCOMPARE(r.errLines().value(0), QStringLiteral("Tavu " TAVU_VERSION));
    QCOMPARE(r.errLines().value(1), QStringLiteral("The contents list is empty."));
}

void TestCliHardening::irregularFileRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("role");  // "row", "cover", "project", "sheet" (the project's) or "program's sheet"
    // "fifo", "folder", "endless" (a link to /dev/zero), "large" (past the bound), "bound" (at it), "linked",
    // "absent" or "dangling" (a link to nothing)
    QTest::addColumn<QString>("kind");

    QTest::newRow("FIFO named as a Word document") << "in.docx" << "row" << "fifo";
    QTest::newRow("FIFO named as a plain-text chapter") << "in.txt" << "row" << "fifo";
    QTest::newRow("FIFO named as a Markdown chapter") << "in.md" << "row" << "fifo";
    QTest::newRow("FIFO named as a PDF file") << "in.pdf" << "row" << "fifo";
    QTest::newRow("FIFO named as a picture row") << "in.png" << "row" << "fifo";
    QTest::newRow("FIFO named as the cover") << "in.jpg" << "cover" << "fifo";
    QTest::newRow("FIFO named as the project file") << "in.tavu" << "project" << "fifo";
    QTest::newRow("folder named as a Markdown chapter") << "dir.md" << "row" << "folder";
    // The style sheet a run appends is read whole: the project's, or the
    // program's own "user.css" when the project names none.
    QTest::newRow("FIFO as the project's style sheet") << "book.css" << "sheet" << "fifo";
    QTest::newRow("link to an endless device as the project's style sheet") << "book.css" << "sheet" << "endless";
    QTest::newRow("project's style sheet past the size bound") << "book.css" << "sheet" << "large";
    QTest::newRow("project's style sheet at the size bound is read") << "book.css" << "sheet" << "bound";
    // The project's sheet, switched on, must be there, as the rows must.
    QTest::newRow("project's style sheet missing") << "book.css" << "sheet" << "absent";
    QTest::newRow("link to nothing as the project's style sheet") << "book.css" << "sheet" << "dangling";
    QTest::newRow("FIFO as the program's style sheet") << "user.css" << "program's sheet" << "fifo";
    QTest::newRow("link to an endless device as the program's style sheet")
        << "user.css" << "program's sheet" << "endless";
    QTest::newRow("program's style sheet past the size bound") << "user.css" << "program's sheet" << "large";
    QTest::newRow("program's style sheet at the size bound is read") << "user.css" << "program's sheet" << "bound";
    // A program copied without its own sheet has none to add.
    QTest::newRow("no style sheet beside the program") << "user.css" << "program's sheet" << "absent";
    // A link to a regular file is read as the file, as a manuscript is.
    QTest::newRow("link to a regular style sheet is read") << "book.css" << "sheet" << "linked";
}

void TestCliHardening::irregularFileRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, role);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A copy of the program, with its template, beside which its own style sheet lies.
    QString program = TestSupport::cliPath();
    if (role == QLatin1String("program's sheet")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
        program = dir.filePath(QStringLiteral("bin/tavu-cli"));
        QVERIFY(QFile::copy(TestSupport::cliPath(), program));
        QVERIFY(QFile::copy(TestSupport::binDir() + QStringLiteral("/template.zip"),
                            dir.filePath(QStringLiteral("bin/template.zip"))));
        name = QStringLiteral("bin/") + name;
    }
    const QString path = dir.filePath(name);
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("endless")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("linked")) {
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("shared.css")), "p.a { color: red; }\n"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("shared.css")), path));
    } else if (kind == QLatin1String("absent")) {
        QVERIFY(!QFileInfo::exists(path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.css")), path));
    } else {
        // Sparse, of NUL bytes, which go as control characters: a size that
        // takes no room on disk.
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(4 * 1024 * 1024 + (kind == QLatin1String("large") ? 1 : 0)));
    }
    const QString out = dir.filePath(QStringLiteral("out.epub"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("ch.txt")), "A chapter.\n"));

    QStringList args = info() + QStringList{QStringLiteral("--output"), out};
    if (role == QLatin1String("cover")) {
        args << QStringLiteral("--cover") << path << dir.filePath(QStringLiteral("ch.txt"));
    } else if (role == QLatin1String("project")) {
        args << QStringLiteral("--tavu-file") << path << dir.filePath(QStringLiteral("ch.txt"));
    } else if (role == QLatin1String("sheet")) {
        // The project's sheet lies beside the project file, under its name.
        const QJsonObject project{{QStringLiteral("making.userCss.enable"), true}};
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("book.tavu")), QJsonDocument(project).toJson()));
        args << QStringLiteral("--tavu-file") << dir.filePath(QStringLiteral("book.tavu"))
             << dir.filePath(QStringLiteral("ch.txt"));
    } else if (role == QLatin1String("program's sheet")) {
        args << dir.filePath(QStringLiteral("ch.txt"));
    } else {
        args << path;
    }

    // Opening a FIFO waits for a writer: a program that opens it never ends.
    // Reading an endless device ends when memory does.
    QProcess process;
    process.start(program, args);
    QVERIFY(process.waitForStarted(30000));
    const bool ended = process.waitForFinished(30000);
    if (!ended) {
        process.kill();
        process.waitForFinished();
    }
    const QString printed = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(ended, qPrintable(QStringLiteral("tavu-cli hung on %1:\n%2").arg(name, printed)));
    const QStringList lines = printed.split(QLatin1Char('\n'));
    const bool missing_sheet =
            role == QLatin1String("sheet") && (kind == QLatin1String("absent") || kind == QLatin1String("dangling"));
    if (kind == QLatin1String("linked") || kind == QLatin1String("bound")
            || (kind == QLatin1String("absent") && !missing_sheet)) {
        QVERIFY2(process.exitCode() == 0, qPrintable(printed));
        TAVU_VERIFY_EPUBCHECK(out);
        if (kind == QLatin1String("linked"))
            QVERIFY(TestSupport::readBook(out).value(QStringLiteral("item/style/book-style.css")).contains("p.a { color: red; }"));
        return;
    }
    if (role == QLatin1String("project")) {
        // The project is not read; the rest of the command line still makes its book.
        QVERIFY2(lines.contains(QStringLiteral("Invalid tavu file : %1").arg(path)), qPrintable(printed));
        QCOMPARE(process.exitCode(), 0);
        TAVU_VERIFY_EPUBCHECK(out);
        return;
    }
    QVERIFY2(process.exitCode() == 1, qPrintable(printed));
    const QString refusal = kind == QLatin1String("large")
            ? QStringLiteral("A style sheet larger than 4 MiB is not read : %1")
            : missing_sheet ? QStringLiteral("Cannot open the additional style sheet: %1")
                            : QStringLiteral("Not a regular file; it is not read : %1");
    QVERIFY2(lines.contains(refusal.arg(path)), qPrintable(printed));
    // Before any row is converted.
    for (const QString& line : lines)
        QVERIFY2(!line.startsWith(QLatin1String("Start convert")), qPrintable(printed));
    QVERIFY(!QFile::exists(out));
}

void TestCliHardening::floodReportedOncePerKind_data()
{
    QTest::addColumn<QString>("suffix");   // of the manuscript: "docx" (content is its body) or "md"
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("first");    // the line shown first; {m}: the manuscript
    QTest::addColumn<QString>("counted");  // the line that counts the rest; ending in "...", how it starts
    QTest::addColumn<int>("errors");       // how many errors, each counted: no book; 0 for none

    // A few kilobytes once packed; every element is the same finding.
    QString flat = QStringLiteral("<w:p><w:r><w:t>Text.</w:t></w:r>");
    for (int i = 0; i < 100000; ++i)
        flat += QStringLiteral("<w:foo/>");
    flat += QStringLiteral("</w:p>");
    const QString unknown = QStringLiteral("The element \"foo\" in paragraph 1 is not known: it is left out of the book "
                                           "with all it holds.");
    QTest::newRow("a hundred thousand unknown elements")
            << "docx" << flat << unknown << QStringLiteral("Repeated 99999 more times: ") + unknown << 0;

    // Each finding one level deeper: its line names the element and its
    // paragraph, however deep it stands.
    const int depth = 300;
    QString nested = QStringLiteral("<w:p><w:r><w:t>Text.</w:t></w:r>");
    for (int i = 0; i < depth; ++i)
        nested += QStringLiteral("<w:customXml w:element=\"x\"><w:foo/>");
    for (int i = 0; i < depth; ++i)
        nested += QStringLiteral("</w:customXml>");
    nested += QStringLiteral("</w:p>");
    QTest::newRow("unknown elements ever deeper")
            << "docx" << nested << unknown << QStringLiteral("Repeated 299 more times: ") + unknown << 0;

    // What the page writer finds is told as the reader's findings are: each
    // line of the manuscript named, up to a bound, the rest counted.
    QTest::newRow("two thousand missing pictures")
            << "md" << QStringLiteral("![p](nope.png)\n\n").repeated(2000)
            << "Picture not found in {m}, line 1: nope.png"
            << "And 1900 more like it: Picture not found in {m}, line 201: nope.png" << 2000;
    QTest::newRow("two thousand web pictures")
            << "md" << QStringLiteral("![p](http://example.com/a.png)\n\n").repeated(2000)
            << "Image not taken into the book, its alt text is shown instead: http://example.com/a.png in {m}, line 1"
            << "And 1900 more like it: Image not taken into the book, its alt text is shown instead: "
               "http://example.com/a.png in {m}, line 201"
            << 0;
    // Lines that each name another file are still lines of one kind.
    QString addresses;
    QString pictures;
    QString links;
    for (int i = 0; i < 2000; ++i) {
        addresses += QStringLiteral("![p](http://example.com/%1.png)\n\n").arg(i);
        pictures += QStringLiteral("![p](missing-%1.png)\n\n").arg(i);
        links += QStringLiteral("[see part %1](#part%1)\n\n").arg(i);
    }
    QTest::newRow("two thousand web pictures of other addresses")
            << "md" << addresses
            << "Image not taken into the book, its alt text is shown instead: http://example.com/0.png in {m}, line 1"
            << "And 1900 more like it: Image not taken into the book, its alt text is shown instead: "
               "http://example.com/100.png in {m}, line 201"
            << 0;
    // Every error counts, told or only counted.
    QTest::newRow("two thousand missing pictures of other names")
            << "md" << pictures << "Picture not found in {m}, line 1: missing-0.png"
            << "And 1900 more like it: Picture not found in {m}, line 201: missing-100.png" << 2000;
    // The link pass tells what it finds as every step does: its lines are of
    // one kind whatever the text, the target and the page.
    QTest::newRow("two thousand links to places that are not there")
            << "md" << links << "Found invalid link: \"see part 0\" to #part0 (xhtml/p-0001.xhtml)"
            << "And 1900 more like it: Found invalid link: \"see part 100\" to #part100 (xhtml/p-0001.xhtml)" << 0;
    QTest::newRow("five links to one place that is not there")
            << "md" << QStringLiteral("[gone](#nowhere)\n\n").repeated(5)
            << "Found invalid link: \"gone\" to #nowhere (xhtml/p-0001.xhtml)"
            << "Repeated 4 more times: Found invalid link: \"gone\" to #nowhere (xhtml/p-0001.xhtml)" << 0;
}

void TestCliHardening::floodReportedOncePerKind()
{
    QFETCH(QString, suffix);
    QFETCH(QString, content);
    QFETCH(QString, first);
    QFETCH(QString, counted);
    QFETCH(int, errors);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("flood.epub"));
    const QString manuscript = dir.filePath(QStringLiteral("flood.") + suffix);
    TestSupport::ProcessResult r;
    if (suffix == QLatin1String("docx")) {
        r = convertWordBody(content, manuscript, book);
    } else {
        QFile file(manuscript);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content.toUtf8()) > 0);
        file.close();
        r = TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book, manuscript});
    }
    QVERIFY2(r.exitCode == (errors > 0 ? 1 : 0), qPrintable(r.err.left(4000)));
    const QStringList printed = lines(r);
    // The first hundred lines of a kind whole, and a few more.
    QVERIFY2(printed.size() < 200, qPrintable(QStringLiteral("%1 lines, %2 bytes").arg(printed.size()).arg(r.err.size())));
    first.replace(QLatin1String("{m}"), QDir::toNativeSeparators(manuscript));
    counted.replace(QLatin1String("{m}"), QDir::toNativeSeparators(manuscript));
    QVERIFY2(printed.contains(first), qPrintable(r.err.left(4000)));
    const bool start = counted.endsWith(QLatin1String("..."));
    const QString told = start ? counted.chopped(3) : counted;
    QVERIFY2(std::any_of(printed.cbegin(), printed.cend(),
                         [&](const QString& line) { return start ? line.startsWith(told) : line == told; }),
             qPrintable(r.err.left(4000)));
    if (errors > 0) {
        QVERIFY2(printed.contains(QStringLiteral("Fail(error:%1)").arg(errors)), qPrintable(r.err.left(4000)));
        QVERIFY(!QFile::exists(book));
        return;
    }
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestCliHardening::leftOutFloodToldOnce_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("told");  // a fragment of the one line that tells of them

    const int count = 1000;
    QString fields;
    for (int i = 0; i < count; ++i)
        fields += QStringLiteral("<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>"
                                 " INCLUDEPICTURE \"/etc/pic%1.png\" </w:instrText></w:r><w:r>"
                                 "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p>").arg(i);
    QTest::newRow("a thousand picture fields") << fields << QStringLiteral("\"/etc/pic0.png\"");
    QString chunks;
    for (int i = 0; i < count; ++i)
        chunks += QStringLiteral("<w:altChunk r:id=\"rId%1\"/>").arg(i);
    QTest::newRow("a thousand imported parts") << chunks + QStringLiteral("<w:p/>") << QStringLiteral("(altChunk)");
}

// However often a document names what is never read, one line tells of it.
void TestCliHardening::leftOutFloodToldOnce()
{
    QFETCH(QString, body);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("named.epub"));
    const auto r = convertWordBody(body, dir.filePath(QStringLiteral("named.docx")), book);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err.left(4000)));
    const QStringList printed = lines(r);
    QVERIFY2(printed.size() < 100, qPrintable(QStringLiteral("%1 lines").arg(printed.size())));
    int telling = 0;
    for (const QString& line : printed)
        telling += line.contains(told) ? 1 : 0;
    QCOMPARE(telling, 1);
    QVERIFY2(!r.err.contains(QLatin1String("Repeated")), qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);
}

namespace {

// A Word document of one inline picture, word/media/image1.jpeg, turned a
// quarter when `turned`.
bool writeWordPicture(const QString& path, const QByteArray& jpeg, bool turned)
{
    DocxBuilder docx;
    docx.setPart(QStringLiteral("word/media/image1.jpeg"), jpeg);
    docx.addRelationship(QStringLiteral("rIdImg"), QStringLiteral("image"), QStringLiteral("media/image1.jpeg"));
    docx.setBody(QStringLiteral(
            "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"647700\"/><wp:docPr id=\"1\" name=\"p\"/>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"large.jpeg\"/><pic:cNvPicPr/></pic:nvPicPr>"
            "<pic:blipFill><a:blip r:embed=\"rIdImg\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
            "<pic:spPr><a:xfrm%1><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"647700\"/></a:xfrm>"
            "<a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic>"
            "</wp:inline></w:drawing></w:r></w:p>")
                         .arg(turned ? QStringLiteral(" rot=\"5400000\"") : QString()));
    return docx.write(path);
}

// The content arguments that put a picture into a book by one road; named
// is the picture as reports name it.
QStringList pictureRoad(const QString& road, const QTemporaryDir& dir, const QByteArray& jpeg, QString* named)
{
    const QString picture = dir.filePath(QStringLiteral("big.jpg"));
    if (road == QLatin1String("word")) {
        *named = QStringLiteral("word/media/image1.jpeg");
        const QString docx = dir.filePath(QStringLiteral("turned.docx"));
        return writeWordPicture(docx, jpeg, true) ? QStringList{docx} : QStringList();
    }
    *named = picture;
    if (!writeBytes(picture, jpeg))
        return QStringList();
    if (road == QLatin1String("markdown")) {
        // Named as the chapter writes it, where it writes it.
        const QString chapter = dir.filePath(QStringLiteral("chapter.md"));
        *named = QStringLiteral("big.jpg in %1, line 3").arg(chapter);
        return writeBytes(chapter, "# Photo\n\n![photo](big.jpg)\n") ? QStringList{chapter} : QStringList();
    }
    if (road == QLatin1String("cover")) {
        return {QStringLiteral("--book-layout"), QStringLiteral("prepaginated"), QStringLiteral("--cover"), picture,
                QStringLiteral("BLANK")};
    }
    return {QStringLiteral("--book-layout"), QStringLiteral("prepaginated"), picture};
}

}

void TestCliHardening::picturesPastTheBoundRefused_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("message");  // %1: the picture as the user named it

    // 20000 x 15000 pixels is more than the bound: the picture is refused by
    // its header, on every road, in the bound's own words, which say what to
    // do.
    const QString bound = QStringLiteral(
            "Image file too large for a book: %1 (20000x15000 pixels is 300.0 megapixels, more than the 268.4 "
            "megapixels (16384x16384 pixels) a picture in a book may have; scale it down to make the book)");
    QTest::newRow("picture row") << "row" << "JPEG" << bound;
    QTest::newRow("png picture row") << "row" << "PNG" << bound;
    QTest::newRow("picture of a Markdown chapter") << "markdown" << "JPEG" << bound;
    QTest::newRow("turned Word picture") << "word" << "JPEG" << bound;
    QTest::newRow("cover of a fixed-layout book with a blank page") << "cover" << "JPEG" << bound;
}

void TestCliHardening::picturesPastTheBoundRefused()
{
    QFETCH(QString, road);
    QFETCH(QString, format);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!PictureLimit::fits(QSize(20000, 15000)));
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    QString named;
    const QStringList content = pictureRoad(
            road, dir, TestSupport::pictureClaiming(format.toLatin1().constData(), QSize(20000, 15000)), &named);
    QVERIFY(!content.isEmpty());
    const auto r = TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book} + content);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(lines(r).contains(message.arg(named)), qPrintable(message.arg(named) + QLatin1Char('\n') + r.err));
    QVERIFY(!QFile::exists(book));
}

// Photos and scans as cameras and scanners make them go into the book, on
// every road, however many megapixels they have within the bound.
void TestCliHardening::bigPhotosCarried_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QString>("warning");  // %1: the picture as named; empty for none
    QTest::addColumn<QSize>("page");       // the size of the picture's own page; invalid for none

    QTest::newRow("10000x6800 photo of 265 KB in a Markdown chapter")
        << "markdown" << TestSupport::greyJpeg(QSize(10000, 6800)) << "" << QSize();
    QTest::newRow("scan of an A4 page at 1200 dpi as a picture row")
        << "row" << TestSupport::greyJpeg(QSize(9921, 14031)) << "" << QSize(9921, 14031);
    QTest::newRow("100 megapixel photo turned in a Word document")
        << "word" << TestSupport::greyJpeg(QSize(12000, 8400)) << "" << QSize();
    QTest::newRow("100 megapixel photo as the cover of a fixed-layout book with a blank page")
        << "cover" << TestSupport::greyJpeg(QSize(12000, 8400)) << "" << QSize(12000, 8400);
    QTest::newRow("progressive photo too large to decode in the check, carried with a warning")
        << "row" << TestSupport::greyJpeg(QSize(16000, 12000), true)
        << "Image file carried without decoding it: %1 (decoding it would hold 389 MiB, more than the 208 MiB the "
           "check may; only its segments and its end were checked)"
        << QSize(16000, 12000);
}

void TestCliHardening::bigPhotosCarried()
{
    QFETCH(QString, road);
    QFETCH(QByteArray, jpeg);
    QFETCH(QString, warning);
    QFETCH(QSize, page);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    QString named;
    const QStringList content = pictureRoad(road, dir, jpeg, &named);
    QVERIFY(!content.isEmpty());
    const auto r = TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book} + content);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    if (!warning.isEmpty())
        QVERIFY2(lines(r).contains(warning.arg(named)), qPrintable(warning.arg(named) + QLatin1Char('\n') + r.err));
    else
        QVERIFY2(!r.err.contains(QLatin1String("Image file carried without decoding it"))
                         && !r.err.contains(QLatin1String("Damaged image file")),
                 qPrintable(r.err));
    if (page.isValid()) {
        const QString first = road == QLatin1String("cover") ? QStringLiteral("item/xhtml/p-cover.xhtml")
                                                             : QStringLiteral("item/xhtml/p-0001.xhtml");
        QVERIFY2(readEntry(book, first).contains(QStringLiteral("content=\"width=%1, height=%2\"")
                                                          .arg(page.width())
                                                          .arg(page.height())
                                                          .toUtf8()),
                 readEntry(book, first).constData());
    }
    // The picture goes in unchanged, unless the document turns it.
    int carried = 0;
    for (const QString& name : entries(book)) {
        if (name.startsWith(QLatin1String("item/image/")) && readEntry(book, name) == jpeg)
            ++carried;
    }
    QCOMPARE(carried, road == QLatin1String("word") ? 0 : 1);
    TAVU_VERIFY_EPUBCHECK(book);
}

// A fixed-layout book of phone photos: the cover's page and a photo's page
// are the size each photo is shown at, turned by its EXIF orientation as
// reading systems turn it (a PNG's in its eXIf chunk), and so is the blank
// page that takes the cover's.
void TestCliHardening::turnedPhotosTakeTheirShownSize_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("shown");  // of a photo stored 400 x 300
    QTest::newRow("orientation 1, as stored") << "JPEG" << 1 << QSize(400, 300);
    QTest::newRow("orientation 3, upside down") << "JPEG" << 3 << QSize(400, 300);
    QTest::newRow("orientation 6, a quarter clockwise") << "JPEG" << 6 << QSize(300, 400);
    QTest::newRow("orientation 8, a quarter anticlockwise") << "JPEG" << 8 << QSize(300, 400);
    QTest::newRow("png, orientation 6, a quarter clockwise") << "PNG" << 6 << QSize(300, 400);
}

void TestCliHardening::turnedPhotosTakeTheirShownSize()
{
    QFETCH(QString, format);
    QFETCH(int, orientation);
    QFETCH(QSize, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray turned;
    if (format == QLatin1String("PNG")) {
        QImage stored(400, 300, QImage::Format_RGB32);
        stored.fill(Qt::gray);
        QBuffer buffer(&turned);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(stored.save(&buffer, "PNG"));
        turned = TestSupport::pngTurned(turned, orientation);
    } else {
        turned = TestSupport::jpegTurned(TestSupport::greyJpeg(QSize(400, 300)), orientation);
    }
    const QString suffix = format == QLatin1String("PNG") ? QStringLiteral(".png") : QStringLiteral(".jpg");
    const QString cover = dir.filePath(QStringLiteral("cover") + suffix);
    const QString photo = dir.filePath(QStringLiteral("photo") + suffix);
    QVERIFY(writeBytes(cover, turned));
    QVERIFY(writeBytes(photo, turned));
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    const auto r = TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book,
                                                            QStringLiteral("--book-layout"),
                                                            QStringLiteral("prepaginated"), QStringLiteral("--cover"),
                                                            cover, photo, QStringLiteral("BLANK")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QByteArray size = QStringLiteral("width=%1, height=%2").arg(shown.width()).arg(shown.height()).toUtf8();
    const QByteArray box = QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(shown.width()).arg(shown.height()).toUtf8();
    for (const char* page : {"item/xhtml/p-cover.xhtml", "item/xhtml/p-0001.xhtml", "item/xhtml/p-0002.xhtml"}) {
        const QByteArray xhtml = readEntry(book, QLatin1String(page));
        QVERIFY2(xhtml.contains(size) && xhtml.contains(box), xhtml.constData());
    }
    QVERIFY2(readEntry(book, QStringLiteral("item/standard.opf"))
                     .contains(QStringLiteral("content=\"%1x%2\"").arg(shown.width()).arg(shown.height()).toUtf8()),
             readEntry(book, QStringLiteral("item/standard.opf")).constData());
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestCliHardening::pictureUsedManyTimes_data()
{
    QTest::addColumn<QString>("road");        // what shows the picture again and again
    QTest::addColumn<int>("uses");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("entries");         // pictures in the book

    QTest::newRow("Word picture used three hundred times") << "word" << 300 << QStringList() << 1;
    QTest::newRow("Word picture on forty pages of its own")
            << "word" << 40 << QStringList{"--image-handling", "fix"} << 1;
    QTest::newRow("Word picture turned on every second use") << "turned" << 200 << QStringList() << 2;
    QTest::newRow("Markdown picture on three hundred lines") << "markdown" << 300 << QStringList() << 1;
    // Each Word document unpacks its pictures where the one before it did.
    QTest::newRow("two Word documents whose pictures share their name in the package")
            << "two words" << 20 << QStringList() << 2;
}

// One picture shown many times goes into the book once: the book's size
// follows its pictures, not how often they are shown.
void TestCliHardening::pictureUsedManyTimes()
{
    QFETCH(QString, road);
    QFETCH(int, uses);
    QFETCH(QStringList, options);
    QFETCH(int, entries);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    auto dot = [](const QColor& colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        // A white top edge: a turned picture is another picture.
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, 0, qRgb(255, 255, 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    auto word = [&](const QString& name, const QColor& colour) {
        QString body;
        for (int i = 0; i < uses; ++i) {
            const QString turn = road == QLatin1String("turned") && i % 2 ? QStringLiteral(" rot=\"5400000\"") : QString();
            if (i % 10 == 0)
                body += QStringLiteral("<w:p><w:r><w:t>Dots %1</w:t></w:r>").arg(i / 10);
            body += QStringLiteral(
                    "<w:r><w:drawing><wp:inline><wp:extent cx=\"76200\" cy=\"76200\"/><wp:docPr id=\"%1\" name=\"p%1\"/>"
                    "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                    "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"dot.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
                    "<pic:blipFill><a:blip r:embed=\"rIdDot\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                    "<pic:spPr><a:xfrm%2><a:off x=\"0\" y=\"0\"/><a:ext cx=\"76200\" cy=\"76200\"/></a:xfrm>"
                    "<a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic>"
                    "</wp:inline></w:drawing></w:r>").arg(i + 1).arg(turn);
            if (i % 10 == 9 || i == uses - 1)
                body += QStringLiteral("</w:p>");
        }
        DocxBuilder docx;
        docx.setPart(QStringLiteral("word/media/image1.png"), dot(colour));
        docx.addRelationship(QStringLiteral("rIdDot"), QStringLiteral("image"), QStringLiteral("media/image1.png"));
        docx.setBody(body);
        const QString path = dir.filePath(name);
        return docx.write(path) ? path : QString();
    };

    QStringList inputs;
    if (road == QLatin1String("markdown")) {
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("dot.png")), dot(Qt::darkRed)));
        QByteArray text = "# Dots\n\n";
        for (int i = 0; i < uses; ++i)
            text += "Dot " + QByteArray::number(i) + " ![dot](dot.png)\n\n";
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("dots.md")), text));
        inputs << dir.filePath(QStringLiteral("dots.md"));
    } else {
        inputs << word(QStringLiteral("dots.docx"), Qt::darkRed);
        if (road == QLatin1String("two words"))
            inputs << word(QStringLiteral("more.docx"), Qt::darkBlue);
    }
    QVERIFY(!inputs.contains(QString()));

    const QString book = dir.filePath(QStringLiteral("dots.epub"));
    const auto r = TestSupport::runCli(info() + options + QStringList{QStringLiteral("--output"), book} + inputs);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err.left(4000)));
    QSet<QByteArray> pictures;
    int found = 0;
    const QHash<QString, QByteArray> files = TestSupport::readBook(book);
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1String("item/image/")) && !it.key().endsWith(QLatin1Char('/'))) {
            ++found;
            pictures.insert(it.value());
        }
    }
    QCOMPARE(found, entries);
    // Entries are distinct pictures: none went in twice, none stands for another.
    QCOMPARE(pictures.size(), entries);
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestCliHardening::workFolderGoesOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("interrupt (Ctrl+C)") << int(SIGINT);
    QTest::newRow("termination") << int(SIGTERM);
    QTest::newRow("hang-up") << int(SIGHUP);
    QTest::newRow("abort, as a crash ends") << int(SIGABRT);
    QTest::newRow("quit (Ctrl+\\)") << int(SIGQUIT);
    QTest::newRow("alarm clock") << int(SIGALRM);
    QTest::newRow("user signal 1") << int(SIGUSR1);
    QTest::newRow("user signal 2") << int(SIGUSR2);
    QTest::newRow("broken pipe sent by another process") << int(SIGPIPE);
    QTest::newRow("processor time limit, as a batch system sends") << int(SIGXCPU);
    QTest::newRow("real-time signal") << int(SIGRTMIN + 2);
    QTest::newRow("file size limit, as ulimit -f sends") << int(SIGXFSZ);
    QTest::newRow("virtual timer") << int(SIGVTALRM);
    QTest::newRow("profiling timer") << int(SIGPROF);
    QTest::newRow("input and output possible") << int(SIGIO);
    QTest::newRow("power failure") << int(SIGPWR);
    QTest::newRow("bad system call") << int(SIGSYS);
    QTest::newRow("coprocessor stack fault") << int(SIGSTKFLT);
    QTest::newRow("first real-time signal") << int(SIGRTMIN);
    QTest::newRow("last real-time signal") << int(SIGRTMAX);
#if !defined(__SANITIZE_ADDRESS__)
    // A sanitizer reports these itself; elsewhere they end the run as a crash would.
    QTest::newRow("segmentation fault") << int(SIGSEGV);
    QTest::newRow("bus error") << int(SIGBUS);
    QTest::newRow("floating point exception") << int(SIGFPE);
    QTest::newRow("illegal instruction") << int(SIGILL);
    QTest::newRow("trace trap") << int(SIGTRAP);
#endif
}

void TestCliHardening::startLongRun(const QTemporaryDir& dir, QProcess& process, const QString& script,
                                    const QStringList& extra, QByteArray& printed) const
{
    QVERIFY(dir.isValid());
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(temp));
    QList<QSizeF> pages;
    for (int i = 0; i < 80; ++i)
        pages << QSizeF(300, 400);
    QVERIFY(TestSupport::writePdf(dir.filePath(QStringLiteral("long.pdf")), pages, Qt::gray));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), temp);
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    const QStringList args = info() + extra
                             + QStringList{QStringLiteral("--output"), dir.filePath(QStringLiteral("book.epub")),
                                           dir.filePath(QStringLiteral("long.pdf"))};
    if (script.isEmpty())
        process.start(TestSupport::cliPath(), args);
    else
        process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, TestSupport::cliPath()} + args);
    QVERIFY(process.waitForStarted(30000));
    // No clock: the wait ends with the line or with the process (CTest bounds a hang).
    while (!printed.contains("Start convert...") && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        printed += process.readAllStandardError();
    }
    QVERIFY2(printed.contains("Start convert..."), printed.constData());
    QVERIFY2(process.state() == QProcess::Running, "the run ended before the signal");
}

void TestCliHardening::workFolderGoesOnSignal()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    QProcess process;
    QByteArray printed;
    startLongRun(dir, process, QString(), QStringList(), printed);
    if (QTest::currentTestFailed())
        return;
    ::kill(pid_t(process.processId()), signalNumber);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);

    QCOMPARE(QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                 | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("book.epub"))));
}

void TestCliHardening::ignoredSignalStaysIgnored_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("ignored");  // by the shell that starts the program
    QTest::newRow("hang-up ignored from the start, as under nohup") << int(SIGHUP) << true;
    QTest::newRow("interrupt ignored from the start, as for a background job") << int(SIGINT) << true;
    QTest::newRow("hang-up not ignored still ends the run and cleans up") << int(SIGHUP) << false;
}

// `nohup tavu-cli ... &` outlives its terminal: what was ignored when the
// program started stays ignored, and the book is made.
void TestCliHardening::ignoredSignalStaysIgnored()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, ignored);
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    const QString script = ignored ? QStringLiteral("trap '' %1; exec \"$0\" \"$@\"").arg(signalNumber)
                                   : QStringLiteral("exec \"$0\" \"$@\"");
    QProcess process;
    QByteArray printed;
    startLongRun(dir, process, script, {QStringLiteral("--pdf-image-size"), QStringLiteral("0")}, printed);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(-1));
    printed += process.readAllStandardError();

    if (ignored) {
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, printed.constData());
        TAVU_VERIFY_EPUBCHECK(book);
    } else {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFile::exists(book));
    }
    // Either way nothing of the run is left behind.
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

void TestCliHardening::runEndsAsItsBookSays_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("bookWritten");      // the new book takes the output path
    QTest::addColumn<QStringList>("lastLines");  // %1 the output path

    QTest::newRow("project style sheet that cannot be read: no book, the earlier one stays")
            << "style sheet" << false
            << QStringList{"Cannot open the additional style sheet: %2/book.css", "Fail(error:1)"};
    QTest::newRow("book that fails the check: not written, the earlier one stays")
            << "check" << false
            << QStringList{"ERROR(RSC-005): %1/item/standard.opf(2,3): bad",
                           "Messages: 0 fatals / 1 error / 0 warnings / 0 infos", "Problems have been detected... ",
                           "The book did not pass the check and was not written : %1", "Fail(error:1)"};
    // The bound is shortened for the test; a checker that never returns
    // fails the run as a failed check does.
    const QString stopped = QStringLiteral("epubcheck gave no answer within 2 seconds and was stopped. : %2/checker.jar");
    QTest::newRow("checker that never returns: stopped, the book not written, the earlier one stays")
            << "hanging check" << false
            << QStringList{stopped, "Problems have been detected... " + stopped,
                           "The book did not pass the check and was not written : %1", "Fail(error:1)"};
    QTest::newRow("disk full while the book is packed: the system's reason, the earlier one stays")
            << "full disk" << false
            << QStringList{"The book could not be written : No space left on device (%2/full)",
                           "Fail(error:1)"};
    // Left by an ended process of the same number, and replaced.
    QTest::newRow("disk full after a part file of an earlier run was replaced: the system's reason")
            << "full disk over a part file" << false
            << QStringList{"The book could not be written : No space left on device (%2/full)",
                           "Fail(error:1)"};
    QTest::newRow("Kindle file failing after the book was written: the last line names the book")
            << "kindle" << true
            << QStringList{"Error(prcgen):E24001: The table of content could not be found.",
                           "Problems have been detected(mobi file)... The table of content could not be found.",
                           "Fail(error:1) : The book was written to %1, but the run failed."};
}

// A run that fails says so last, and the output path holds what that line
// says: the earlier book, or the new one when only a later step failed.
void TestCliHardening::runEndsAsItsBookSays()
{
    QFETCH(QString, failure);
    QFETCH(bool, bookWritten);
    QFETCH(QStringList, lastLines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(file(QStringLiteral("ch.txt")), dir.filePath(QStringLiteral("ch.txt"))));
    // The chapter's picture goes along: one it names that is not there refuses the book.
    QVERIFY(QFile::copy(file(QStringLiteral("pic.png")), dir.filePath(QStringLiteral("pic.png"))));
    const bool full_disk = failure.startsWith(QLatin1String("full disk"));
    // A full disk is a file system of two pages, mounted over the folder
    // of the book for the run alone (in a namespace of its own, as any
    // user may), so the earlier book waits beneath it.
    QStringList wrapper;
    if (full_disk) {
        const QString full = dir.filePath(QStringLiteral("full"));
        QVERIFY(QDir().mkdir(full));
        // The part file this process would take first, left by an ended
        // process of the same number: the shell's number is the program's.
        const QString stale = failure == QLatin1String("full disk over a part file")
                ? QStringLiteral(" && : > \"$0/.book.epub.$$-1.part.epub\"")
                : QString();
        wrapper = QStringList{QStringLiteral("unshare"), QStringLiteral("-rm"), QStringLiteral("sh"),
                              QStringLiteral("-c"),
                              QStringLiteral("mount -t tmpfs -o size=8k tavu-full \"$0\"%1 && exec \"$@\"").arg(stale),
                              full};
        QProcess probe;
        probe.start(wrapper.first(), wrapper.mid(1) + QStringList{QStringLiteral("true")});
        if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            QSKIP("no namespace of its own in which to mount a small file system");
    }
    if (full_disk) {
        // A chapter whose book outgrows those pages.
        QByteArray text;
        for (int i = 0; i < 1000; ++i)
            text += QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1).toHex() + '\n';
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("ch.txt")), text));
    }
    const QString book = dir.filePath(full_disk ? QStringLiteral("full/book.epub") : QStringLiteral("book.epub"));
    const QByteArray earlier = TestSupport::epubBookStart("an earlier book");
    QVERIFY(writeBytes(book, earlier));

    QStringList args;
    QStringList env;
    if (failure == QLatin1String("style sheet")) {
        // The project's own style sheet, book.css beside it, is switched on but missing.
        QJsonObject project{{QStringLiteral("info.title"), QStringLiteral("Book")},
                            {QStringLiteral("info.creator1"), QStringLiteral("Author")},
                            {QStringLiteral("info.publisher"), QStringLiteral("Press")},
                            {QStringLiteral("making.epubPath"), QStringLiteral("book.epub")},
                            {QStringLiteral("making.userCss.enable"), true},
                            {QStringLiteral("contents"), QJsonArray{QJsonObject{{QStringLiteral("path"),
                                                                                 QStringLiteral("ch.txt")}}}}};
        QVERIFY(writeJson(dir.filePath(QStringLiteral("book.tavu")), project));
        args << QStringLiteral("--tavu-file") << dir.filePath(QStringLiteral("book.tavu"));
    } else {
        args << info() << QStringLiteral("--output") << book << dir.filePath(QStringLiteral("ch.txt"));
    }
    // Stand-ins for the outside programs, which print what the real ones print.
    TestSupport::FakePrograms bin;
    const QString checker_pid = dir.filePath(QStringLiteral("checker.pid"));
    if (failure == QLatin1String("check") || failure == QLatin1String("hanging check")) {
        if (failure == QLatin1String("check"))
            QVERIFY(bin.addScript(QStringLiteral("java"),
                                  "echo \"ERROR(RSC-005): $4/item/standard.opf(2,3): bad\"\n"
                                  "echo 'Messages: 0 fatals / 1 error / 0 warnings / 0 infos'\nexit 1\n"));
        else
            QVERIFY(bin.addScript(QStringLiteral("java"),
                                  QStringLiteral("echo $$ > '%1.new'\nmv '%1.new' '%1'\nexec sleep 3600\n")
                                          .arg(checker_pid)
                                          .toUtf8()));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("checker.jar")), TestSupport::standInJar()));
        args << QStringLiteral("--epubcheck") << dir.filePath(QStringLiteral("checker.jar"));
        env << QStringLiteral("PATH=") + bin.searchPath() << QStringLiteral("TAVU_CHECKER_TIME_LIMIT=2");
    } else if (failure == QLatin1String("kindle")) {
        QVERIFY(bin.addScript(QStringLiteral("kindlegen"),
                              "echo 'Error(prcgen):E24001: The table of content could not be found.'\nexit 1\n"));
        args << QStringLiteral("--generate-mobi") << QStringLiteral("--kindlegen") << bin.path(QStringLiteral("kindlegen"));
    }

    const auto r = TestSupport::runCliThrough(wrapper, args, env);
    QCOMPARE(r.exitCode, 1);
    const QStringList printed = lines(r);
    QVERIFY2(!printed.contains(QStringLiteral("Complete")), qPrintable(r.err));
    QStringList expected;
    for (const QString& line : qAsConst(lastLines))
        expected << QString(line).replace(QLatin1String("%1"), book).replace(QLatin1String("%2"), dir.path());
    QCOMPARE(printed.mid(printed.size() - expected.size()), expected);
    if (failure == QLatin1String("hanging check")) {
        // The checker went with the run.
        QFile pid(checker_pid);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        QCOMPARE(::kill(pid_t(pid.readAll().trimmed().toLongLong()), 0), -1);
    }

    QFile output(book);
    QVERIFY(output.open(QIODevice::ReadOnly));
    QCOMPARE(output.readAll() != earlier, bookWritten);
    output.close();
    if (bookWritten)
        TAVU_VERIFY_EPUBCHECK(book);
    // Nothing half-made beside it.
    QCOMPARE(partFiles(dir.path()), QStringList());
}

void TestCliHardening::bookTakesOnlyThePathItFound_data()
{
    QTest::addColumn<QString>("before");   // what the path holds when the run starts: "nothing", "book", "link to a book"
    QTest::addColumn<QString>("during");   // done to it ($OUT) by the checker, while the book waits beside it
    QTest::addColumn<QString>("refusal");  // "came", "changed"; empty: the book is written
    QTest::addColumn<QString>("left");     // what the path holds at the end: "notes", "other book", "link", "FIFO", "book"

    const QString moved = QStringLiteral("printf notes > \"$OUT.new\" && mv \"$OUT.new\" \"$OUT\"");
    QTest::newRow("path empty before, notes written there: they stay")
            << "nothing" << "printf notes > \"$OUT\"" << "came" << "notes";
    QTest::newRow("path empty before, a link put there: it stays")
            << "nothing" << "ln -s elsewhere.epub \"$OUT\"" << "came" << "link";
    QTest::newRow("path empty before, a FIFO made there: it stays") << "nothing" << "mkfifo \"$OUT\"" << "came" << "FIFO";
    QTest::newRow("earlier book written over with notes: they stay")
            << "book" << "printf notes > \"$OUT\"" << "changed" << "notes";
    QTest::newRow("earlier book replaced by notes moved there: they stay") << "book" << moved << "changed" << "notes";
    // The earlier book must still be that book: another is no less the user's.
    QTest::newRow("earlier book replaced by another book: it stays")
            << "book" << "cp \"$OTHER\" \"$OUT.new\" && mv \"$OUT.new\" \"$OUT\"" << "changed" << "other book";
    QTest::newRow("earlier book replaced by a link: it stays")
            << "book" << "rm \"$OUT\" && ln -s elsewhere.epub \"$OUT\"" << "changed" << "link";
    QTest::newRow("link to an earlier book led to another book: it stays")
            << "link to a book" << "rm \"$OUT\" && ln -s other.epub \"$OUT\"" << "changed" << "link";
    QTest::newRow("link to an earlier book whose book was written over: it stays")
            << "link to a book" << "printf notes > \"$OUT\"" << "changed" << "notes";
    QTest::newRow("path empty before and still: the book is written") << "nothing" << ":" << "" << "book";
    QTest::newRow("earlier book untouched: replaced") << "book" << ":" << "" << "book";
    QTest::newRow("link to an earlier book untouched: the book takes the link's place")
            << "link to a book" << ":" << "" << "book";
    QTest::newRow("earlier book removed: the book takes the empty path") << "book" << "rm \"$OUT\"" << "" << "book";
}

// The book's path is looked at again when the book takes it: what came
// there, or what the earlier book became, while the book was made stays as
// it is, the run fails naming the path, and nothing of it is left behind.
// The stand-in checker acts on the path while the finished book waits to be
// checked beside it.
void TestCliHardening::bookTakesOnlyThePathItFound()
{
    QFETCH(QString, before);
    QFETCH(QString, during);
    QFETCH(QString, refusal);
    QFETCH(QString, left);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(temp));
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    const QString earlier_path = dir.filePath(QStringLiteral("earlier.epub"));
    const QString other = dir.filePath(QStringLiteral("other.epub"));
    const QByteArray earlier = TestSupport::epubBookStart("an earlier book");
    const QByteArray other_book = TestSupport::epubBookStart("the other book.");
    QVERIFY(writeBytes(other, other_book));
    if (before == QLatin1String("book")) {
        QVERIFY(writeBytes(book, earlier));
    } else if (before == QLatin1String("link to a book")) {
        QVERIFY(writeBytes(earlier_path, earlier));
        QVERIFY(QFile::link(QStringLiteral("earlier.epub"), book));
    }
    TestSupport::FakePrograms bin;
    QVERIFY(bin.addScript(QStringLiteral("java"),
                          QStringLiteral("OUT='%1'\nOTHER='%2'\ncd '%3'\n%4\n"
                                         "echo 'Messages: 0 fatals / 0 errors / 0 warnings / 0 infos'\n")
                                  .arg(book, other, dir.path(), during)
                                  .toUtf8()));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("checker.jar")), TestSupport::standInJar()));
    const QStringList args = info() + QStringList{QStringLiteral("--output"), book, QStringLiteral("--epubcheck"),
                                                  dir.filePath(QStringLiteral("checker.jar")), file(QStringLiteral("ch.txt"))};
    const auto r = TestSupport::runCli(args, {QStringLiteral("PATH=") + bin.searchPath(), QStringLiteral("TMPDIR=") + temp});
    const QStringList printed = lines(r);

    if (refusal.isEmpty()) {
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(printed.last(), QStringLiteral("Complete"));
        QVERIFY(!QFileInfo(book).isSymLink());
        TAVU_VERIFY_EPUBCHECK(book);
    } else {
        QCOMPARE(r.exitCode, 1);
        const QString line = refusal == QLatin1String("came")
                ? QStringLiteral("The book was not written: a file came to its path during the run and is left as it is : ")
                : QStringLiteral("The book was not written: the file at its path changed during the run and is left as "
                                 "it is : ");
        QCOMPARE(printed.mid(printed.size() - 2), (QStringList{line + book, QStringLiteral("Fail(error:1)")}));
    }
    struct stat held;
    QCOMPARE(::lstat(QFile::encodeName(book).constData(), &held), 0);
    if (left == QLatin1String("notes")) {
        QCOMPARE(readAllBytes(book), QByteArray("notes"));
    } else if (left == QLatin1String("other book")) {
        QCOMPARE(readAllBytes(book), other_book);
    } else if (left == QLatin1String("link")) {
        QVERIFY(S_ISLNK(held.st_mode));
        const QString target = QFile::symLinkTarget(book);
        QVERIFY2(target.endsWith(during.contains(QLatin1String("other.epub")) ? QStringLiteral("/other.epub")
                                                                               : QStringLiteral("/elsewhere.epub")),
                 qPrintable(target));
    } else if (left == QLatin1String("FIFO")) {
        QVERIFY(S_ISFIFO(held.st_mode));
    }
    // The book to be is gone, and the run's working files with it.
    QCOMPARE(partFiles(dir.path()), QStringList());
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

void TestCliHardening::partFileGoesOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("whilePacked");  // else while the finished book is checked beside its place
    QTest::newRow("interrupt (Ctrl+C) while the book is packed") << int(SIGINT) << true;
    QTest::newRow("interrupt while the book is checked beside its place") << int(SIGINT) << false;
    QTest::newRow("termination while the book is checked beside its place") << int(SIGTERM) << false;
    QTest::newRow("hang-up while the book is checked beside its place") << int(SIGHUP) << false;
    QTest::newRow("quit while the book is checked beside its place") << int(SIGQUIT) << false;
    QTest::newRow("user signal 1 while the book is checked beside its place") << int(SIGUSR1) << false;
}

// The signal arrives while the book is in its part file beside the output:
// the part goes with the run, and the earlier book stays whole. A checker
// running then ends with the run, and so does all it started.
void TestCliHardening::partFileGoesOnSignal()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, whilePacked);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(temp));
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    const QByteArray earlier = TestSupport::epubBookStart("an earlier book");
    QStringList args = info() + QStringList{QStringLiteral("--output"), book};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), temp);
    const QString checker_pid = dir.filePath(QStringLiteral("checker.pid"));
    const QString child_pid = dir.filePath(QStringLiteral("child.pid"));
    TestSupport::FakePrograms bin;
    const TestSupport::OrphansTakenIn orphans;

    if (whilePacked) {
        // Pictures too large to be held in memory are streamed into the book
        // while it is packed, which makes packing last long enough to be caught.
        QImage picture(2400, 2400, QImage::Format_RGB888);
        for (int i = 0; i < 3; ++i) {
            picture.fill(QColor(200, 120, 40 * i));
            const QString name = dir.filePath(QStringLiteral("large%1.png").arg(i));
            QImageWriter writer(name, "png");
            writer.setQuality(100);  // stored, not deflated: some 17 MB
            QVERIFY(writer.write(picture));
            QVERIFY(QFileInfo(name).size() > 16 * 1024 * 1024);
            args << name;
        }
        args << QStringLiteral("--book-layout") << QStringLiteral("prepaginated");
    } else {
        // A stand-in checker that starts a child and tells both numbers,
        // then holds the run while the whole book waits in its part file.
        // Once the child runs it calls no other program: a shell waiting
        // for one might reap the child, whose end the test must see.
        QVERIFY(bin.addScript(QStringLiteral("java"),
                              QStringLiteral("echo $$ > '%1'\nsleep 3600 &\necho $! > '%2'\nexec sleep 3600\n")
                                      .arg(checker_pid, child_pid)
                                      .toUtf8()));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("checker.jar")), TestSupport::standInJar()));
        args << QStringLiteral("--epubcheck") << dir.filePath(QStringLiteral("checker.jar"))
             << file(QStringLiteral("ch.txt"));
        environment.insert(QStringLiteral("PATH"), bin.searchPath());
    }

    // Packing is caught by looking while the process stands still; a busy
    // machine may let a whole packing pass between two looks, so a few runs
    // are given the chance.
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        QVERIFY(writeBytes(book, earlier));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(TestSupport::cliPath(), args);
        QVERIFY(process.waitForStarted(30000));
        const qint64 pid = process.processId();
        // No clock: the wait ends with the line or with the process (CTest
        // bounds a run that hangs).
        QByteArray printed;
        const QByteArray awaited = whilePacked ? "Start convert..." : "Checking file format...";
        while (!printed.contains(awaited) && process.state() == QProcess::Running) {
            process.waitForReadyRead(50);
            printed += process.readAllStandardError();
        }
        QVERIFY2(printed.contains(awaited), printed.constData());

        if (!whilePacked) {
            // The checker and its child run: the book waits whole in its part file.
            while (!readAllBytes(child_pid).endsWith('\n') && process.state() == QProcess::Running)
                QThread::usleep(1000);
            QCOMPARE(partFiles(dir.path()).size(), 1);
            caught = true;
            ::kill(pid_t(pid), signalNumber);
        }
        // Stepped: stopped, looked at, let go, until the part file is there
        // while the process stands still; then the signal, to the thread
        // that packs (a stopped process gives a signal sent to it as a whole
        // to whichever thread runs first), which takes it as soon as it goes
        // on, before it can finish the book.
        while (!caught) {
            ::kill(pid_t(pid), SIGSTOP);
            char state = 0;
            do
                state = processState(pid);
            while (!QByteArray("Tt\0ZX", 5).contains(state));
            if (state != 'T' && state != 't')
                break;  // ended before it was caught
            caught = !partFiles(dir.path()).isEmpty();
            if (caught)
                ::syscall(SYS_tgkill, pid_t(pid), pid_t(pid), signalNumber);
            ::kill(pid_t(pid), SIGCONT);
        }
        QVERIFY(process.waitForFinished(60000));
        if (!caught)
            continue;
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        if (!whilePacked)
            QVERIFY(TestSupport::killedOutright(readAllBytes(child_pid).trimmed().toLongLong(),
                                                readAllBytes(checker_pid).trimmed().toLongLong()));

        QCOMPARE(partFiles(dir.path()), QStringList());
        QFile output(book);
        QVERIFY(output.open(QIODevice::ReadOnly));
        QCOMPARE(output.readAll(), earlier);
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList());
    }
    QVERIFY2(caught, "the book was never seen in its part file");
}

// Part files that earlier runs could not remove (a process killed outright)
// never stand in the way of the next book, however many there are.
void TestCliHardening::partFilesOfEarlierRunsTakeNoName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    QStringList stale;
    for (int i = 0; i < 100; ++i)
        stale << QStringLiteral(".book.epub.%1.part").arg(i);
    // Named as parts are now, after processes that cannot exist (beyond the
    // largest number a system gives).
    for (int i = 0; i < 20; ++i)
        stale << QStringLiteral(".book.epub.%1-1.part.epub").arg(5000000 + i);
    for (const QString& name : qAsConst(stale))
        QVERIFY(writeBytes(dir.filePath(name), "left by a killed run"));

    const auto r = TestSupport::runCli(info() + QStringList{QStringLiteral("--output"), book,
                                                            file(QStringLiteral("ch.txt"))});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);
    stale.sort();
    QStringList left = partFiles(dir.path());
    left.sort();
    QCOMPARE(left, stale);
}

// `tavu-cli ... 2>&1 | head -n 1`: once the reader of the report has gone,
// a line written to it is lost, and the run goes on to make its book.
void TestCliHardening::reportReaderGoneBookStillMade()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(temp));
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    // The stand-in checker answers once the reader has gone, so the lines
    // after it find no reader.
    TestSupport::FakePrograms bin;
    QVERIFY(bin.addScript(QStringLiteral("java"),
                          "while [ ! -e \"$TAVU_TEST_READER_GONE\" ]; do sleep 0.01; done\n"
                          "echo 'Messages: 0 fatals / 0 errors / 0 warnings / 0 infos'\n"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("checker.jar")), TestSupport::standInJar()));
    const QString gone = dir.filePath(QStringLiteral("gone"));
    const QString status = dir.filePath(QStringLiteral("status"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), temp);
    env.insert(QStringLiteral("PATH"), bin.searchPath());
    env.insert(QStringLiteral("TAVU_TEST_READER_GONE"), gone);
    // The reader takes the first line and goes, as `head -n 1` does.
    const QString script = QStringLiteral("{ \"$0\" \"$@\" 2>&1; echo $? > '%1'; } | "
                                          "{ IFS= read -r line; printf '%s\\n' \"$line\" >&2; : > '%2'; }")
                                   .arg(status, gone);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), script, TestSupport::cliPath()} + info()
                          + QStringList{QStringLiteral("--epubcheck"), dir.filePath(QStringLiteral("checker.jar")),
                                        QStringLiteral("--output"), book, file(QStringLiteral("ch.txt"))});
    QVERIFY(process.waitForFinished(-1));
    QCOMPARE(process.readAllStandardError().trimmed(), QByteArray("Tavu " TAVU_VERSION));

    QCOMPARE(readAllBytes(status).trimmed(), QByteArray("0"));
    TAVU_VERIFY_EPUBCHECK(book);
    QCOMPARE(partFiles(dir.path()), QStringList());
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

// Texts as long as a project may hold are written into the book, but a line
// of the report shows only their start and end.
void TestCliHardening::longTextsCutInTheReport()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::copy(file(QStringLiteral("ch.txt")), dir.filePath(QStringLiteral("ch.txt"))));
    QVERIFY(QFile::copy(file(QStringLiteral("pic.png")), dir.filePath(QStringLiteral("pic.png"))));
    const QString title = QStringLiteral("T") + QString(65534, QLatin1Char('i')) + QStringLiteral("E");
    const QString heading = QStringLiteral("H") + QString(65534, QLatin1Char('e')) + QStringLiteral("Z");
    QJsonObject project{{QStringLiteral("info.title"), title},
                        {QStringLiteral("info.creator1"), QStringLiteral("Author")},
                        {QStringLiteral("info.publisher"), QStringLiteral("Press")},
                        {QStringLiteral("making.epubPath"), QStringLiteral("book.epub")},
                        {QStringLiteral("contents"),
                         QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("ch.txt")},
                                                {QStringLiteral("headingLevel"), 1},
                                                {QStringLiteral("headingText"), heading}}}}};
    QVERIFY(writeJson(dir.filePath(QStringLiteral("book.tavu")), project));

    const auto r = TestSupport::runCli({QStringLiteral("--tavu-file"), dir.filePath(QStringLiteral("book.tavu"))});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err.left(4000)));
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    TAVU_VERIFY_EPUBCHECK(book);
    QVERIFY(TestSupport::readBook(book).value(QStringLiteral("item/standard.opf")).contains(title.toUtf8()));

    int cut = 0;
    for (const QString& line : lines(r)) {
        QVERIFY2(line.size() <= 1000, qPrintable(line.left(100)));
        if (line.startsWith(QLatin1String("Title:T")) || line.startsWith(QLatin1String("Heading text : H"))) {
            QVERIFY2(line.endsWith(QLatin1Char('E')) || line.endsWith(QLatin1Char('Z')), qPrintable(line));
            ++cut;
        }
    }
    QCOMPARE(cut, 2);
}

// Under a limit of address space below what a book needs, the run ends
// with the memory message, exit status 1 and nothing left behind (no part
// file, nothing in the temporary folder), whichever block the system
// refuses first: a thread of the run, the HTML5 parser's tree (raw HTML
// left open sends the whole file down its road), the page's nodes, an
// archive buffer. The limits are spread between what the program takes to
// start and what the book takes, each measured here, so each refuses a
// later stage; a book made under one is whole.
void TestCliHardening::memoryLimitEndsWithMessage_data()
{
    QTest::addColumn<double>("share");  // of the way from the program's start to the book's peak

    QTest::newRow("a tenth of the way") << 0.1;
    QTest::newRow("a third of the way") << 0.35;
    QTest::newRow("two thirds of the way") << 0.65;
    QTest::newRow("nine tenths of the way") << 0.92;
}

void TestCliHardening::memoryLimitEndsWithMessage()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves terabytes of address space: no limit below a book's needs lets it start");
#endif
    QFETCH(double, share);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString manuscript = dir.filePath(QStringLiteral("ch.md"));
    QByteArray markdown = "<div>\n<b>unclosed\n</div>\n\n";
    while (markdown.size() < 512 * 1024)
        markdown += QByteArray("`a` b `c` d ").repeated(10).trimmed() + "\n\n";
    QVERIFY(writeBytes(manuscript, markdown));
    const QString book = dir.filePath(QStringLiteral("book.epub"));
    const QStringList args = info() + QStringList{QStringLiteral("--output"), book, manuscript};

    const qint64 start = peakAddressSpace({QStringLiteral("--version")});
    const qint64 peak = peakAddressSpace(args);
    QVERIFY2(start > 0 && peak > start, qPrintable(QStringLiteral("%1 %2").arg(start).arg(peak)));
    QVERIFY(QFile::remove(book));
    // What the program's start takes, and a little room for its first steps.
    const qint64 floor = start + 16 * 1024 * 1024;
    const qint64 limit = floor + qint64(double(peak - floor) * share);

    const QString temp = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temp));
    const auto r = TestSupport::runCliThrough(
            {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
             QStringLiteral("ulimit -v %1 && exec \"$0\" \"$@\"").arg(limit / 1024)},
            args, {QStringLiteral("TMPDIR=") + temp});
    const QString shown = QStringLiteral("limit %1 MB (start %2 MB, book %3 MB): exit %4\n%5")
                                  .arg(limit >> 20).arg(start >> 20).arg(peak >> 20).arg(r.exitCode)
                                  .arg(r.err.right(2000));
    QVERIFY2(r.exitCode == 0 || r.exitCode == 1, qPrintable(shown));
    if (r.exitCode == 0) {
        TAVU_VERIFY_EPUBCHECK(book);
    } else {
        QVERIFY2(!lines(r).filter(QStringLiteral("Not enough memory to ")).isEmpty(), qPrintable(shown));
        QVERIFY2(!QFile::exists(book), qPrintable(shown));
    }
    QCOMPARE(partFiles(dir.path()), QStringList());
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestCliHardening)
#include "tst_clihardening.moc"
