// The container, the epubcheck step and the KindleGen step; whole books
// checked by the real epubcheck.

#include <QtTest>

#include <QDomDocument>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>

#include <sys/stat.h>


#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include "document/documentreader.h"
#include "document/reportdigest.h"
#include "epub/archiveentries.h"
#include "epub/epubmakerthread.h"
#include "epub/outputplace.h"
#include "job/documentitem.h"
#include "testsupport.h"
#include "workeraccess.h"

namespace {

// Exercises the packing, checking and Kindle conversion steps of EpubMakerThread, and the tavu-cli
// program, through QtTest. Small helpers write fixture files, noise pictures and PDFs, and read a
// finished archive back with QuaZip into Entry records whose name, method, bytes, compressed size,
// CRC and intact flag the tests compare. Most slots unpack template.zip with prepareTree, drive
// compressEpub, checkEpubFormat or convertMobi directly, and record makeReportMessageOccurred with
// a QSignalSpy. The rest run the command-line program as a child process and inspect its error
// lines and the book it wrote. Checker behaviour comes from shell scripts put on PATH, with TMPDIR
// redirected by TemporaryFolderAt so the check log lands in the test's folder.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // mkpath creates every missing parent, so fixtures can be written at nested paths such as
    // item/xhtml/p-0001.xhtml in one call. Its result is ignored: a folder that cannot be made
    // shows up as the open below failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Success means every byte went in. A short write returns false, so the QVERIFY around the
    // call fails instead of a later comparison failing obscurely.
    return file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array, the same as an empty file. Comparisons
    // such as readAll(source) == "the manuscript" therefore fail rather than crash when the file
    // is gone.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One archive entry as QuaZip reports it. method holds the zip compression method, which the tests
// compare with 0 for stored and 8 for deflated. compressed is the entry's size inside the archive,
// so for a stored entry it equals data.size().
struct Entry {
    QString name;
    int method;
    QByteArray data;
    qint64 compressed = 0;
    quint32 crc = 0;
    bool intact = false;  // read whole, its checksum and sizes as recorded
};

// A picture that deflate cannot shrink: noise, the same in every run.
bool writeNoisePicture(const QString& path, const QSize& size, quint32 seed)
{
    // Format_RGB32 stores one 32-bit QRgb per pixel, which is why scanLine can be reinterpreted as
    // an array of QRgb and filled by index.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The same multiply-and-add step from the same seed gives the same pixels on every
            // run. Two separate program runs over these pictures therefore see identical input,
            // which pictureBookStoredAndSame needs in order to compare the books entry by entry.
            seed = seed * 1103515245u + 12345u;
            // Red, green and blue come from three different byte slices of the state, so the
            // channels of a pixel are not copies of one another and leave deflate no repetition to
            // exploit.
            line[x] = qRgb(int(seed >> 24), int(seed >> 16) & 0xff, int(seed >> 8) & 0xff);
        }
    }
    // QImage picks the format from the path's suffix: the callers pass .png or .jpg names. The
    // result is false when the file cannot be written or the suffix names no writable format.
    return image.save(path);
}

bool writePdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    // At 72 dots per inch an A5 page is about 420 by 595 units, so the 380 by 550 rectangle drawn
    // from (20, 20) stays inside every page.
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // newPage is called only between pages. The PDF therefore has exactly the given number of
        // pages, no blank page first, and pictureBookStoredAndSame can count one picture per page
        // (six for six).
        if (i > 0)
            writer.newPage();
        painter.setPen(QPen(Qt::darkBlue, 4));
        painter.drawRect(20, 20, 380, 550);
        painter.drawText(60, 100, QStringLiteral("Page %1").arg(i + 1));
    }
    // end() closes the painter and finishes the PDF file. Its result tells whether painting
    // succeeded, so writing errors reach the caller's QVERIFY.
    return painter.end();
}

// Reads every entry in archive order. A path that cannot be opened as a zip yields an empty list,
// which callers test with isEmpty before they touch first().
QList<Entry> readEntries(const QString& path)
{
    QList<Entry> entries;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    // goToFirstFile and goToNextFile return false once no entry is current, so an archive without
    // entries also gives an empty list.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        // A QuaZipFile built on the open archive reads whichever entry is current, undoing its
        // compression method. It must be opened anew for each entry.
        QuaZipFile file(&zip);
        QByteArray data;
        bool intact = false;
        // An entry that cannot be opened is still listed, with empty data and intact false. Names
        // and methods stay comparable, and the intact checks in the slots report which entry was
        // bad.
        if (file.open(QIODevice::ReadOnly)) {
            data = file.readAll();
            // The CRC is only compared once the whole entry has been read, which is why intact is
            // judged after close and not after readAll.
            file.close();  // checks the checksum
            // Both conditions must hold. A bad CRC shows as a zip error. A length different from
            // the recorded uncompressed size marks a truncated or padded entry even when no error
            // was raised.
            intact = file.getZipError() == UNZ_OK && quint64(data.size()) == info.uncompressedSize;
        }
        // The method is narrowed to int so QCOMPARE can match it against the literals 0 and 8. The
        // compressed size becomes qint64 to compare with data.size().
        entries.append({info.name, int(info.method), data, qint64(info.compressedSize), info.crc, intact});
    }
    return entries;
}

// What this process holds at its peak, from now on: the peak is set back
// to what it holds now. Null when the system cannot tell.
struct PeakMemory {
    // start comes from reset(), so growth() measures only from construction on. It is -1 when the
    // reset could not be made, which makes growth() report "unknown".
    PeakMemory() : start(reset()) {}
    // Looks up "name:" in /proc/self/status and takes up to 32 bytes after the colon. It trims
    // them, keeps the first blank-separated word (the number before "kB") and multiplies by 1024.
    // For example "VmHWM:   51200 kB" gives 51200 * 1024 = 52428800 bytes. A field that is absent
    // gives -1.
    static qint64 field(const char* name)
    {
        const QByteArray status = readAll(QStringLiteral("/proc/self/status"));
        const int at = status.indexOf(QByteArray(name) + ':');
        return at < 0 ? -1 : status.mid(at + int(qstrlen(name)) + 1, 32).trimmed().split(' ').first().toLongLong() * 1024;
    }
    static qint64 reset()
    {
        // On Linux, writing "5" to clear_refs resets the process's peak resident size (VmHWM) to
        // its current size. When the file cannot be opened or written, as off Linux, -1 is
        // returned and no bound is checked.
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            return -1;
        clear.close();
        // The resident size just after the reset is the baseline. growth() subtracts it from the
        // later VmHWM to get what the peak rose by.
        return field("VmRSS");
    }
    // Bytes the peak grew by since; -1 when not known.
    qint64 growth() const { return start < 0 ? -1 : field("VmHWM") - start; }
    const qint64 start;
};

// Outside a run the checker's log goes to the temporary folder: while this
// lives, the one given.
class TemporaryFolderAt
{
public:
    // TMPDIR's value is saved before it is overwritten. The object's scope thus bounds the
    // redirection, and an early return from a failed QVERIFY inside that scope still restores the
    // variable.
    explicit TemporaryFolderAt(const QString& path) : m_before(qgetenv("TMPDIR"))
    {
        // encodeName converts the path to the local 8-bit encoding that environment variables
        // hold.
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    // Restoring in the destructor lets each slot wrap just the checker call in a block, so later
    // slots see TMPDIR as it was before.
    ~TemporaryFolderAt() { qputenv("TMPDIR", m_before); }

private:
    const QByteArray m_before;
};

// Turns every recorded report into "level:text", with the level as its integer, one per line. A
// whole sequence of reports then compares as a single string, and a failure prints all of them.
QString describeReports(const QSignalSpy& spy)
{
    QStringList lines;
    // The signal carries the level first and the text second. Each recorded QVariant list is read
    // in that order.
    for (const QList<QVariant>& args : spy)
        lines << QStringLiteral("%1:%2").arg(int(args.at(0).value<Document::ReportLevel>())).arg(args.at(1).toString());
    return lines.join(QLatin1Char('\n'));
}

}

// QtTest runs the private slots in declaration order. Each slot named with _data supplies the rows
// for the slot of the same name without it, read there with QFETCH.
class TestContainer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileListAndCleaning();
    void entriesOrderAndMethods();
    void sameBookSameEntries();
    void pictureBookStoredAndSame();
    void entriesStartedAhead_data();
    void entriesStartedAhead();
    void oldBookReplaced();
    void outputOfNoRegularFileIsLeftAsItIs_data();
    void outputOfNoRegularFileIsLeftAsItIs();
    void bookPlacedOnlyWhereItWasLookedAt_data();
    void bookPlacedOnlyWhereItWasLookedAt();
    void unwritableFolder();
    void packingFailureTellsTheSystemsReason_data();
    void packingFailureTellsTheSystemsReason();
    void neverOverASource();
    void partLeftUnderThisProcesssNameGoes();
    void epubcheckOutput_data();
    void epubcheckOutput();
    void checkerOutputHeldWithinBounds_data();
    void checkerOutputHeldWithinBounds();
    void epubcheckMissingJar();
    void epubcheckWithoutJava();
    void checkerPastItsTimeIsStopped_data();
    void checkerPastItsTimeIsStopped();
    void checkerProcessHandling_data();
    void checkerProcessHandling();
    void kindleGen_data();
    void kindleGen();
    void wholeBook_data();
    void wholeBook();
    void cliBooks_data();
    void cliBooks();
    void userStyleSheetReferences_data();
    void userStyleSheetReferences();
    void programStyleSheetReferences_data();
    void programStyleSheetReferences();

private:
    // A book tree unpacked from the real template, as a run has it.
    bool prepareTree(const QTemporaryDir& dir, EpubMakerThread& worker);
};

void TestContainer::initTestCase()
{
    // The application's identity is set once, before any slot constructs a worker or starts the
    // command-line program.
    QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVU_VERSION));
    // Every slot that calls prepareTree, and the one that copies the program, needs this archive
    // beside the binaries. Checking here stops the run at once instead of failing in each slot.
    QVERIFY(QFileInfo::exists(TestSupport::binDir() + QStringLiteral("/template.zip")));
}

// Points the worker's output, META-INF and item folders into dir and unpacks template.zip into the
// output folder. It returns false when the temporary folder could not be made or extraction fails,
// so callers wrap it in QVERIFY.
bool TestContainer::prepareTree(const QTemporaryDir& dir, EpubMakerThread& worker)
{
    if (!dir.isValid())
        return false;
    // The folder fields are set before extraction, so the worker's later steps (cleanFolders,
    // makeFileList, compressEpub) find the tree where it was unpacked.
    runOf(worker).output_folder = dir.filePath(QStringLiteral("output"));
    runOf(worker).meta_inf_folder = runOf(worker).output_folder + QStringLiteral("/META-INF");
    runOf(worker).item_folder = runOf(worker).output_folder + QStringLiteral("/item");
    return DocumentReader::extractZip(TestSupport::binDir() + QStringLiteral("/template.zip"), runOf(worker).output_folder);
}

void TestContainer::fileListAndCleaning()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("tree"));
    // The tree has files at the root, in item, in a nested item/xhtml and in META-INF. item/video
    // and item/audio/inner are empty folders, the second one level deeper than the first.
    QVERIFY(writeBytes(root + QStringLiteral("/mimetype"), "application/epub+zip"));
    QVERIFY(writeBytes(root + QStringLiteral("/item/standard.opf"), "x"));
    QVERIFY(writeBytes(root + QStringLiteral("/item/B.txt"), "x"));
    QVERIFY(writeBytes(root + QStringLiteral("/item/xhtml/p-0001.xhtml"), "x"));
    QVERIFY(writeBytes(root + QStringLiteral("/META-INF/container.xml"), "x"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/item/video")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/item/audio/inner")));

    EpubMakerThread worker;
    // Cleaning runs once. The checks below show that empty leaf folders go while audio stays,
    // because it still held inner when it was looked at.
    worker.cleanFolders(root);
    // One level of empty folders goes per call: "video" and "audio/inner".
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/item/video")));
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/item/audio/inner")));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/item/audio")));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/item/xhtml/p-0001.xhtml")));

    QStringList list;
    // The empty prefix makes names relative to the root. Folders appear with a trailing slash,
    // ahead of their contents.
    worker.makeFileList(QDir(root), list, QString());
    // The expected order has the files before the folders at each level. Within each group the
    // names run in case-insensitive order: mimetype, then item/ before META-INF/, B.txt before
    // standard.opf, audio/ before xhtml/. item/audio/ is listed because it survived cleaning,
    // though now empty.
    QCOMPARE(list, (QStringList{"mimetype", "item/", "item/B.txt", "item/standard.opf", "item/audio/", "item/xhtml/",
                                "item/xhtml/p-0001.xhtml", "META-INF/", "META-INF/container.xml"}));

    // A path that does not exist must be tolerated.
    worker.cleanFolders(dir.filePath(QStringLiteral("not-there")));  // nothing to do, no crash
    // A path naming a file must leave that file in place.
    worker.cleanFolders(root + QStringLiteral("/mimetype"));
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/mimetype")));
}

void TestContainer::entriesOrderAndMethods()
{
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(prepareTree(dir, worker));
    // 300 copies of a 23-byte line make 6900 bytes of highly repetitive text. It spans several
    // read chunks and must come out deflated.
    const QByteArray page = QByteArray("<?xml version=\"1.0\"?>\r\n").repeated(300);  // several chunks
    QVERIFY(writeBytes(runOf(worker).item_folder + QStringLiteral("/xhtml/p-0001.xhtml"), page));
    // Compressed kinds are deflated only when that makes them smaller.
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    quint32 seed = 7;
    for (char& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 24);
    }
    // Four leading bytes and then 150 KiB of spaces, named .jpg. It is a compressed kind by name,
    // yet it deflates to under a tenth of its size, so it must be deflated.
    const QByteArray flat = QByteArray("\xff\xd8\xff\xe0").append(QByteArray(150 * 1024, '\x20'));
    QVERIFY(writeBytes(runOf(worker).item_folder + QStringLiteral("/image/noise.png"), noise));
    QVERIFY(writeBytes(runOf(worker).item_folder + QStringLiteral("/image/flat.jpg"), flat));
    // The first 40 noise bytes as a .gif. They are too few and too random to shrink, so the entry
    // is expected to be stored.
    QVERIFY(writeBytes(runOf(worker).item_folder + QStringLiteral("/image/small.gif"), noise.left(40)));
    // Cleaning before packing keeps empty template folders out of the archive. The check for
    // item/audio/ below depends on it.
    worker.cleanFolders(runOf(worker).output_folder);

    const QString output = dir.filePath(QStringLiteral("book.epub"));
    QVERIFY(worker.compressEpub(output));

    const QList<Entry> entries = readEntries(output);
    QVERIFY(!entries.isEmpty());
    // The mimetype entry must come first, stored, and hold exactly "application/epub+zip", as the
    // EPUB container format requires.
    QCOMPARE(entries.first().name, QStringLiteral("mimetype"));
    QCOMPARE(entries.first().method, 0);
    QCOMPARE(entries.first().data, QByteArray("application/epub+zip"));
    // The mimetype entry's local header: stored, no extra field, name at offset 30.
    const QByteArray raw = readAll(output);
    // A zip local file header is 30 fixed bytes, followed by the name. The name "mimetype" must
    // start at offset 30, and the extra-field length at offsets 28 to 29 must be zero, which puts
    // the mimetype text right after the name.
    QCOMPARE(raw.mid(30, 8), QByteArray("mimetype"));
    QCOMPARE(raw.mid(28, 2), QByteArray("\0\0", 2));

    QStringList expectedNames;
    // The expected names come from makeFileList on the cleaned tree. The archive must hold exactly
    // these names, in this order.
    worker.makeFileList(QDir(runOf(worker).output_folder), expectedNames, QString());
    QStringList names;
    // These names must be stored (method 0). Every other non-folder entry must be deflated (method
    // 8), including flat.jpg.
    const QStringList stored{QStringLiteral("mimetype"), QStringLiteral("item/image/noise.png"),
                             QStringLiteral("item/image/small.gif")};
    for (const Entry& entry : entries) {
        names << entry.name;
        // Folder entries, which end in a slash, carry no data and are always stored.
        if (entry.name.endsWith(QLatin1Char('/')))
            QCOMPARE(entry.method, 0);
        else
            QVERIFY2(entry.method == (stored.contains(entry.name) ? 0 : 8), qPrintable(entry.name));
        if (!entry.name.endsWith(QLatin1Char('/'))) {
            QVERIFY2(entry.intact, qPrintable(entry.name));
            // Each file's bytes must equal the file in the tree, so packing changed nothing.
            QCOMPARE(entry.data, readAll(runOf(worker).output_folder + QLatin1Char('/') + entry.name));
            // For a stored entry the size inside the archive equals the plain size, with nothing
            // added.
            if (entry.method == 0)
                QCOMPARE(entry.compressed, qint64(entry.data.size()));
        }
    }
    const auto flatEntry = std::find_if(entries.cbegin(), entries.cend(), [](const Entry& entry) {
        return entry.name == QLatin1String("item/image/flat.jpg");
    });
    QVERIFY(flatEntry != entries.cend());
    // flat.jpg holds 153604 bytes, so its compressed size must stay under 15360. That shows a
    // compressed kind is deflated when deflate pays.
    QVERIFY(flatEntry->compressed < flatEntry->data.size() / 10);
    QCOMPARE(names, expectedNames);
    QVERIFY(names.contains(QStringLiteral("item/xhtml/p-0001.xhtml")));
    QVERIFY(!names.contains(QStringLiteral("item/audio/")));  // removed while empty
    // Folder order at the root follows makeFileList: item/ comes before META-INF/.
    QVERIFY(names.indexOf(QStringLiteral("item/")) < names.indexOf(QStringLiteral("META-INF/")));
    // Nothing left beside the book.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.epub")});
}

void TestContainer::sameBookSameEntries()
{
    // Two separate processes (each with its own hash seed) build the same
    // book: every entry must have the same name, method and bytes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<QList<Entry>> books;
    for (int run = 0; run < 2; ++run) {
        const QString output = dir.filePath(QStringLiteral("book%1.epub").arg(run));
        // Both runs get the same fixed --code identifier, leaving the modification time as the
        // only varying metadata. QT_HASH_SEED 0 and 1 give the two processes different hash
        // orders, so any output that follows QHash iteration order would differ between the books.
        const TestSupport::ProcessResult result = TestSupport::runCli(
            {QStringLiteral("--title"), QStringLiteral("Same"), QStringLiteral("--creator1"), QStringLiteral("Author"),
             QStringLiteral("--publisher"), QStringLiteral("Publisher"), QStringLiteral("--code"),
             QStringLiteral("urn:uuid:0f7e5b8a-1111-4222-8333-944455556666"), QStringLiteral("--output"), output,
             QStringLiteral("TOC")},
            {QStringLiteral("QT_HASH_SEED=%1").arg(run == 0 ? 0 : 1)});
        // result.started means the program could be launched. The output and error text become the
        // failure message.
        QVERIFY2(result.started && result.exitCode == 0, qPrintable(result.out + result.err));
        books << readEntries(output);
    }
    // Equal sizes are checked first, so the index-wise loop stays in range for both lists.
    QCOMPARE(books.at(0).size(), books.at(1).size());
    for (int i = 0; i < books.at(0).size(); ++i) {
        const Entry& a = books.at(0).at(i);
        const Entry& b = books.at(1).at(i);
        QCOMPARE(a.name, b.name);
        QCOMPARE(a.method, b.method);
        if (a.name == QLatin1String("item/standard.opf")) {
            // Only the modification time may differ.
            static const QRegularExpression modified(QStringLiteral("<meta property=\"dcterms:modified\">[^<]*</meta>"));
            QCOMPARE(QString::fromUtf8(a.data).remove(modified), QString::fromUtf8(b.data).remove(modified));
        } else {
            QCOMPARE(a.data, b.data);
        }
    }
}

void TestContainer::pictureBookStoredAndSame()
{
    // JPEG and PNG pictures, and PDF pages encoded on several threads: each
    // picture is stored as it is unless deflate makes it smaller, the text is
    // deflated, the book is no larger than with everything deflated, and two
    // runs give the same entries whatever order the threads finished in.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList pictures;
    for (int i = 0; i < 4; ++i) {
        // Odd i gives .png and even i gives .jpg, so pictures 0 and 2 are JPEG and 1 and 3 PNG.
        // Seeds 1 to 4 differ, so no two pictures are alike.
        const QString path = dir.filePath(QStringLiteral("picture%1.%2").arg(i).arg(i % 2 ? "png" : "jpg"));
        QVERIFY(writeNoisePicture(path, QSize(320, 400), quint32(i + 1)));
        pictures << path;
    }
    const QString pdf = dir.filePath(QStringLiteral("leaflet.pdf"));
    // Six pages are drawn, each with a frame and its number. The code expects each page to become
    // one JPEG entry, counted below.
    QVERIFY(writePdf(pdf, 6));

    QList<QList<Entry>> books;
    for (int run = 0; run < 2; ++run) {
        const QString output = dir.filePath(QStringLiteral("book%1.epub").arg(run));
        QStringList args{QStringLiteral("--title"), QStringLiteral("Pictures"), QStringLiteral("--creator1"),
                         QStringLiteral("Author"), QStringLiteral("--publisher"), QStringLiteral("Publisher"),
                         QStringLiteral("--language"), QStringLiteral("en"), QStringLiteral("--book-layout"),
                         QStringLiteral("prepaginated"), QStringLiteral("--code"),
                         QStringLiteral("urn:uuid:0f7e5b8a-1111-4222-8333-944455556666"), QStringLiteral("--output"),
                         output};
        const TestSupport::ProcessResult result =
            TestSupport::runCli(args + pictures + QStringList{QStringLiteral("TOC"), pdf},
                                {QStringLiteral("QT_HASH_SEED=%1").arg(run)});
        QVERIFY2(result.started && result.exitCode == 0, qPrintable(result.out + result.err));
        // Only the first book goes through the real checker. The second is compared with the first
        // entry by entry, which also covers it.
        if (run == 0)
            TAVU_VERIFY_EPUBCHECK(output);
        books << readEntries(output);
    }

    const QList<Entry>& first = books.at(0);
    QVERIFY(!first.isEmpty());
    QCOMPARE(first.first().name, QStringLiteral("mimetype"));
    QCOMPARE(first.first().method, 0);
    int jpeg = 0, png = 0, text = 0;
    qint64 picture_bytes = 0, all_deflated_bytes = 0;
    for (const Entry& entry : first) {
        // Every entry of the first book must read whole with a matching CRC, not only the
        // pictures.
        QVERIFY2(entry.intact, qPrintable(entry.name));
        const QString suffix = QFileInfo(entry.name).suffix().toLower();
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png")) {
            // A stored picture's archive size must equal its plain size. A deflated one must
            // really be smaller, or storing it would have been the better choice.
            if (entry.method == 0)
                QCOMPARE(entry.compressed, qint64(entry.data.size()));
            else
                QVERIFY2(entry.method == 8 && entry.compressed < entry.data.size(), qPrintable(entry.name));
            // The noise PNG files are deflated already: deflating them again never pays.
            if (suffix == QLatin1String("png"))
                QCOMPARE(entry.method, 0);
            // picture_bytes adds up what the pictures take in the archive, whichever method each
            // got.
            picture_bytes += entry.compressed;
            // qCompress adds a length, a zlib header and a checksum: 10 bytes.
            all_deflated_bytes += qCompress(entry.data).size() - 10;
            (suffix == QLatin1String("png") ? png : jpeg)++;
        } else if (suffix == QLatin1String("xhtml") || suffix == QLatin1String("css") || suffix == QLatin1String("opf")
                   || suffix == QLatin1String("ncx") || suffix == QLatin1String("xml")) {
            // Text kinds (xhtml, css, opf, ncx, xml) must always be deflated.
            QVERIFY2(entry.method == 8, qPrintable(entry.name));
            ++text;
        }
    }
    QCOMPARE(jpeg, 2 + 6);  // two pictures and the PDF's six pages
    QCOMPARE(png, 2);
    // More than ten text entries shows that pages, styles and package files were all packed.
    QVERIFY(text > 10);
    // Choosing per picture must never cost more than deflating them all. On failure both totals
    // are printed.
    QVERIFY2(picture_bytes <= all_deflated_bytes, qPrintable(QStringLiteral("%1 > %2").arg(picture_bytes).arg(all_deflated_bytes)));

    const QList<Entry>& second = books.at(1);
    QCOMPARE(second.size(), first.size());
    // Same expression as in sameBookSameEntries: the package file is compared without its
    // modification time.
    static const QRegularExpression modified(QStringLiteral("<meta property=\"dcterms:modified\">[^<]*</meta>"));
    for (int i = 0; i < first.size(); ++i) {
        const Entry& a = first.at(i);
        const Entry& b = second.at(i);
        QCOMPARE(a.name, b.name);
        QCOMPARE(a.method, b.method);
        if (a.name == QLatin1String("item/standard.opf")) {
            QCOMPARE(QString::fromUtf8(a.data).remove(modified), QString::fromUtf8(b.data).remove(modified));
            // The package file's CRC and compressed size follow its modification time, so they are
            // not compared.
            continue;
        }
        QVERIFY2(a.data == b.data, qPrintable(a.name));
        // Equal CRC and compressed size, on top of equal bytes, show that deflate produced
        // identical output however the encoding threads finished.
        QCOMPARE(a.crc, b.crc);
        QCOMPARE(a.compressed, b.compressed);
    }
}

void TestContainer::entriesStartedAhead_data()
{
    // How the picture is started ahead of the archive, and what happens to
    // its file before the archive is written.
    QTest::addColumn<bool>("ahead");
    // ahead says whether startAhead is called. aheadAsCompressedKind is passed as its second
    // argument. changedAfter rewrites the picture with a later time after the start.
    QTest::addColumn<bool>("aheadAsCompressedKind");
    QTest::addColumn<bool>("changedAfter");
    // The first row is the baseline: with nothing started ahead, the archive decides by itself and
    // stores the noise picture.
    QTest::newRow("no entry started ahead") << false << true << false;
    QTest::newRow("picture started ahead") << true << true << false;
    // Started as a non-compressed kind, the entry would be deflated regardless of size. The
    // archive must still store it, as it would have by itself.
    QTest::newRow("picture started ahead as text is made anew") << true << false << false;
    QTest::newRow("picture changed after its start goes in as it is now") << true << true << true;
}

void TestContainer::entriesStartedAhead()
{
    // A picture placed by a link whose entry was started before the archive:
    // the archive holds exactly what it would have made itself, and the file
    // as it is when the archive is written.
    QFETCH(bool, ahead);
    QFETCH(bool, aheadAsCompressedKind);
    QFETCH(bool, changedAfter);

    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(prepareTree(dir, worker));
    // Noise does not shrink, so the picture is stored; started as text, it
    // would be deflated whatever the size.
    const QString picture = dir.filePath(QStringLiteral("source/noise.png"));
    QVERIFY(QDir().mkpath(QFileInfo(picture).absolutePath()));
    QVERIFY(writeNoisePicture(picture, QSize(200, 300), 7));
    // The picture goes into the item tree as a symbolic link to the source. The archive must hold
    // the bytes the link points at.
    const QString placed = runOf(worker).item_folder + QStringLiteral("/image/image-0001.png");
    QVERIFY(QDir().mkpath(QFileInfo(placed).absolutePath()));
    QVERIFY(QFile::link(picture, placed));

    // A fresh ArchiveEntries object is shared through the run state. startAhead registers the
    // source path, with its kind flag, before compressEpub runs.
    runOf(worker).archive_entries = std::make_shared<ArchiveEntries>();
    if (ahead)
        runOf(worker).archive_entries->startAhead(picture, aheadAsCompressedKind);
    QByteArray expected = readAll(picture);
    if (changedAfter) {
        // Longer, and later: what the entry started with is out of date.
        QVERIFY(writeNoisePicture(picture, QSize(220, 300), 8));
        QFile later(picture);
        QVERIFY(later.open(QIODevice::ReadWrite));
        // The modification time is moved 60 seconds ahead. It then differs from the one seen at
        // startAhead even on a file system with coarse timestamps.
        QVERIFY(later.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        later.close();
        // The expected bytes are re-read after the change: the archive must hold the file as it is
        // now.
        expected = readAll(picture);
    }
    const QString output = dir.filePath(QStringLiteral("book.epub"));
    QVERIFY(worker.compressEpub(output));
    // Releasing the shared entries after packing keeps nothing started ahead alive past this slot.
    runOf(worker).archive_entries.reset();

    const QList<Entry> entries = readEntries(output);
    bool found = false;
    for (const Entry& entry : entries) {
        QVERIFY2(entry.intact, qPrintable(entry.name));
        if (entry.name != QLatin1String("item/image/image-0001.png"))
            continue;
        found = true;
        // Whatever the row, the entry must be the current file, stored, with a compressed size
        // equal to the current file's size.
        QVERIFY(entry.data == expected);
        QCOMPARE(entry.method, 0);
        QCOMPARE(entry.compressed, qint64(expected.size()));
    }
    // The loop passes vacuously if the entry is absent, so its presence is checked separately.
    QVERIFY(found);
}

void TestContainer::oldBookReplaced()
{
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(prepareTree(dir, worker));
    const QString output = dir.filePath(QStringLiteral("book.epub"));
    // An existing file that begins like a book sits at the output path before packing.
    QVERIFY(writeBytes(output, TestSupport::epubBookStart("an old book")));
    QVERIFY(worker.compressEpub(output));
    // Zip archives start with "PK". Together with mimetype coming first, this shows the old file
    // was fully replaced, not appended to.
    QVERIFY(readAll(output).startsWith("PK"));
    QCOMPARE(readEntries(output).first().name, QStringLiteral("mimetype"));
}

void TestContainer::outputOfNoRegularFileIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("held");  // what the book's path holds: "folder", "empty folder", "FIFO"

    QTest::newRow("folder holding a file") << "folder";
    QTest::newRow("empty folder") << "empty folder";
    QTest::newRow("FIFO") << "FIFO";
}

// What the book's path holds, when it is no regular file, is left as it is:
// the book is not written, and says so.
void TestContainer::outputOfNoRegularFileIsLeftAsItIs()
{
    QFETCH(QString, held);
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(prepareTree(dir, worker));
    const QString output = dir.filePath(QStringLiteral("book.epub"));
    // Each row makes a different thing at the book's path: a folder holding keep.txt, an empty
    // folder, or a named pipe made with mkfifo, mode 0600.
    if (held == QLatin1String("folder"))
        QVERIFY(writeBytes(output + QStringLiteral("/keep.txt"), "keep"));
    else if (held == QLatin1String("empty folder"))
        QVERIFY(QDir().mkdir(output));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(output).constData(), 0600), 0);
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    // Packing must fail instead of deleting or opening what is there. Opening a named pipe for
    // writing could block waiting for a reader.
    QVERIFY(!worker.compressEpub(output));
    // Exactly one report at level 2, with the path after " : ".
    QCOMPARE(describeReports(reports),
             QStringLiteral("2:The book was not written: its path holds no regular file, which is left as it is : ")
                     + output);
    if (held == QLatin1String("folder")) {
        // Depending on the row, the folder's file keeps its content, the empty folder stays empty,
        // or the pipe is still a pipe.
        QCOMPARE(readAll(output + QStringLiteral("/keep.txt")), QByteArray("keep"));
    } else if (held == QLatin1String("empty folder")) {
        QVERIFY(QFileInfo(output).isDir());
        QCOMPARE(QDir(output).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    } else {
        // lstat examines the path itself. S_ISFIFO confirms it is still a named pipe and was not
        // replaced by a regular file.
        struct stat info;
        QCOMPARE(::lstat(QFile::encodeName(output).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }
    // No half-made archive is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestContainer::bookPlacedOnlyWhereItWasLookedAt_data()
{
    using Calls = EpubMakerThreadAccess::PlacingCalls;
    // calls is an EpubMakerThreadAccess::PlacingCalls value. before says whether a book existed
    // when the path was looked at, during what happened between the look and the placing, and
    // outcome the expected OutputPlace::Outcome.
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("before");  // "nothing", "book"
    QTest::addColumn<QString>("during");  // "", "notes" (written there), "moved" (another file moved there), "removed"
    QTest::addColumn<int>("outcome");

    using O = OutputPlace::Outcome;
    // Three roads, each with a name prefix: all calls allowed, no renameat2, and neither renameat2
    // nor links. Every road gets the same six rows.
    const QList<QPair<int, QString>> roads{{Calls::All, QStringLiteral("in one step")},
                                          {Calls::NoRenameFlags, QStringLiteral("without renameat2")},
                                          {Calls::NoRenameFlagsNoLinks, QStringLiteral("without renameat2 or links")}};
    for (const auto& road : roads) {
        // Creates a row named "<road>: <name>" and fills in the road's calls value. The caller
        // streams the remaining columns.
        auto row = [&road](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(road.second + QStringLiteral(": ") + QLatin1String(name))) << road.first;
        };
        // Expected outcomes: Placed when the path holds what it held, or was emptied again; Came
        // when something appeared where nothing was; Changed when the earlier book was rewritten
        // or replaced.
        row("empty path still empty") << "nothing" << "" << int(O::Placed);
        row("notes written where nothing was") << "nothing" << "notes" << int(O::Came);
        row("earlier book untouched") << "book" << "" << int(O::Placed);
        row("earlier book written over") << "book" << "notes" << int(O::Changed);
        row("earlier book replaced by another file") << "book" << "moved" << int(O::Changed);
        row("earlier book removed") << "book" << "removed" << int(O::Placed);
    }
}

// The finished book takes its path only while the path holds what it held
// when it was looked at, on every road a file system leaves open; what came
// or changed there stays, and so does the part, for the run to remove.
void TestContainer::bookPlacedOnlyWhereItWasLookedAt()
{
    QFETCH(int, calls);
    QFETCH(QString, before);
    QFETCH(QString, during);
    QFETCH(int, outcome);

    // narrowed lives until the slot returns, so it spans the place() call below.
    const EpubMakerThreadAccess::PlacingCalls narrowed{EpubMakerThreadAccess::PlacingCalls::Calls(calls)};
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.epub"));
    const QByteArray earlier = TestSupport::epubBookStart("an earlier book");
    if (before == QLatin1String("book"))
        QVERIFY(writeBytes(path, earlier));
    // look records what the path holds now. held() must say Book when the earlier book was written
    // and Nothing otherwise.
    const OutputPlace held = OutputPlace::look(path);
    QCOMPARE(held.held(), before == QLatin1String("book") ? OutputPlace::Held::Book : OutputPlace::Held::Nothing);
    // The part file's name is the hidden form that reservePartFile produces, with a dot prefix and
    // a number pair, written beside the book with the new content.
    const QString part = dir.filePath(QStringLiteral(".book.epub.1-1.part.epub"));
    const QByteArray made = TestSupport::epubBookStart("the new book");
    QVERIFY(writeBytes(part, made));

    // expected is what the path must hold after placing: the new book unless something else came
    // there in between.
    QByteArray expected = made;
    if (during == QLatin1String("notes")) {
        // Written in place: the same file, now with other content.
        QVERIFY(writeBytes(path, "notes"));
        expected = "notes";
    } else if (during == QLatin1String("moved")) {
        // Of the same size: another file all the same.
        const QByteArray other = TestSupport::epubBookStart("the other book.");
        // Equal sizes mean size alone cannot tell the two files apart. rename then swaps in a
        // different file under the same name.
        QCOMPARE(other.size(), earlier.size());
        QVERIFY(writeBytes(path + QStringLiteral(".new"), other));
        QVERIFY(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                         QFile::encodeName(path).constData()) == 0);
        expected = other;
    } else if (during == QLatin1String("removed")) {
        // The earlier book disappears, so the path again holds nothing, as the row's expected
        // Placed outcome shows.
        QVERIFY(QFile::remove(path));
    }

    int error = 0;
    // The outcome must match the row, and error must stay 0: none of these cases is a failure of
    // the system calls.
    QCOMPARE(int(held.place(part, &error)), outcome);
    QCOMPARE(error, 0);
    // The path holds the new book only when placed. Otherwise it holds whatever came or changed
    // there.
    QCOMPARE(readAll(path), expected);
    // Placed, the part is the book; else it is there still, untouched.
    QCOMPARE(QFileInfo::exists(part), outcome != int(OutputPlace::Outcome::Placed));
    if (outcome != int(OutputPlace::Outcome::Placed))
        QCOMPARE(readAll(part), made);
    QStringList files{QStringLiteral("book.epub")};
    if (outcome != int(OutputPlace::Outcome::Placed))
        files.prepend(QStringLiteral(".book.epub.1-1.part.epub"));
    // System entries are included too, so a leftover of any kind would show. The part sorts first
    // because its name starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), files);
}

void TestContainer::unwritableFolder()
{
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(prepareTree(dir, worker));
    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    // A missing parent folder makes packing fail. The parent is not created, and no report is sent
    // from this call.
    QVERIFY(!worker.compressEpub(dir.filePath(QStringLiteral("no-such-folder/book.epub"))));
    QCOMPARE(reports.count(), 0);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("no-such-folder"))));
}

void TestContainer::packingFailureTellsTheSystemsReason_data()
{
    // part names the file to pack into; empty means reserve one beside output. output is relative
    // to the test's folder. In reason, "@" stands for that folder.
    QTest::addColumn<QString>("part");    // the file the book is packed into; empty: reserved beside output
    QTest::addColumn<QString>("output");  // below the test's folder
    QTest::addColumn<QString>("reason");  // @ the test's folder

    // The character device that answers every write with ENOSPC, as a full disk does.
    QTest::newRow("disk full while the book is packed") << "/dev/full" << "book.epub"
                                                        << "No space left on device (/dev)";
    // The second row exercises reservePartFile in a folder that does not exist. It must fail with
    // the system's text and name the folder it looked in.
    QTest::newRow("folder of the book missing") << "" << "no-such-folder/book.epub"
                                                << "No such file or directory (@/no-such-folder)";
}

// A book that cannot be packed says why, in the system's words, and where.
void TestContainer::packingFailureTellsTheSystemsReason()
{
    QFETCH(QString, part);
    QFETCH(QString, output);
    QFETCH(QString, reason);
    // Rows that pack into a device are skipped when the device is absent.
    if (!part.isEmpty() && !QFileInfo(part).exists())
        QSKIP("no /dev/full on this system");
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(prepareTree(dir, worker));
    QString failure;
    if (part.isEmpty()) {
        // reservePartFile returns an empty path on failure and fills failure with the reason.
        QVERIFY(EpubMakerThreadAccess::reservePartFile(dir.filePath(output), &failure).isEmpty());
    } else {
        QStringList entries;
        // The file list is built from the tree, and packing goes straight into /dev/full. Every
        // write fails with ENOSPC, so packEpub must return false and fill failure.
        worker.makeFileList(QDir(runOf(worker).output_folder), entries, QString());
        QVERIFY(!EpubMakerThreadAccess::packEpub(worker, part, entries, failure));
    }
    // The reason is the system's message followed by the folder in parentheses. "@" is replaced
    // with this test's folder before comparing.
    QCOMPARE(failure, QString(reason).replace(QLatin1Char('@'), dir.path()));
}

void TestContainer::neverOverASource()
{
    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(prepareTree(dir, worker));
    const QString source = dir.filePath(QStringLiteral("story.txt"));
    QVERIFY(writeBytes(source, "the manuscript"));
    // The source path is registered as content, so the output path can be checked against it.
    runOf(worker).content_source_paths << source;

    QSignalSpy reports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    // The output path spells the source with "./". The check must recognise it as the same file
    // despite the different spelling.
    QVERIFY(!worker.compressEpub(dir.filePath(QStringLiteral("./story.txt"))));
    // Exactly one error names the path as given. The source's bytes must stay untouched.
    QCOMPARE(reports.count(), 1);
    QCOMPARE(reports.at(0).at(0).value<Document::ReportLevel>(), Document::ReportLevel::Error);
    QCOMPARE(reports.at(0).at(1).toString(),
             QStringLiteral("EPUB file path is one of the source files : ") + dir.filePath(QStringLiteral("./story.txt")));
    QCOMPARE(readAll(source), QByteArray("the manuscript"));
}

// A part file is named after the process that packs: one found under the
// name this process takes next was left by an ended process of the same
// number, and is replaced, not a reason to fail.
void TestContainer::partLeftUnderThisProcesssNameGoes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("book.epub"));
    // The first reservation reveals the name this process uses. Removing it lets the next
    // reservation choose its number without that file in the way.
    const QString first = EpubMakerThreadAccess::reservePartFile(output);
    QVERIFY(!first.isEmpty());
    QVERIFY(QFile::remove(first));
    // The expression captures everything up to and including "<pid>-", and then the counter. The
    // next name is the same prefix with the counter plus one, e.g. "-1" becomes "-2".
    const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("^(.*/\\.book\\.epub\\.%1-)(\\d+)\\.part\\.epub$").arg(QCoreApplication::applicationPid()))
                    .match(first);
    QVERIFY2(named.hasMatch(), qPrintable(first));
    const QString next = named.captured(1) + QString::number(named.captured(2).toInt() + 1) + QStringLiteral(".part.epub");
    QVERIFY(writeBytes(next, "left by an ended process"));
    // A part under another process's number must be left alone.
    const QString other = dir.filePath(QStringLiteral(".book.epub.5000000-1.part.epub"));
    QVERIFY(writeBytes(other, "another process's"));

    const QString reserved = EpubMakerThreadAccess::reservePartFile(output);
    QCOMPARE(reserved, next);
    // The reserved file is the one found under this process's next name, now empty (size 0): it
    // was replaced, not kept and not refused.
    QCOMPARE(QFileInfo(reserved).size(), qint64(0));
    QCOMPARE(readAll(other), QByteArray("another process's"));
}

void TestContainer::epubcheckOutput_data()
{
    // output is what the script prints; exitCode is its exit status, negative for a signal; result
    // is the expected return of checkEpubFormat; message is the expected text; reports are
    // "level:text" lines. In these rows ERROR lines report at 2, FATAL at 3, everything else at 0.
    QTest::addColumn<QString>("output");   // what the stand-in checker prints
    QTest::addColumn<int>("exitCode");  // negative: ended by that signal
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("reports");  // level:text

    const QString summary0 = QStringLiteral("Messages: 0 fatals / 0 errors / 0 warnings / 0 infos");
    // A clean run: every line is reported at level 0, the result is true and the message stays
    // empty.
    QTest::newRow("clean book")
        << "Validating using EPUB version 3.2 rules.\nNo errors or warnings detected.\n" + summary0 + "\n" << 0 << true
        << "" << QStringList{"0:Validating using EPUB version 3.2 rules.", "0:No errors or warnings detected.", "0:" + summary0};
    // Warnings alone do not fail the check; the warning line is reported at level 0.
    QTest::newRow("warnings only still pass")
        << "WARNING(OPF-085): book.epub/item/standard.opf(5,9): bad uuid\nMessages: 0 fatals / 0 errors / 1 warning / 0 infos\n"
        << 0 << true << ""
        << QStringList{"0:WARNING(OPF-085): book.epub/item/standard.opf(5,9): bad uuid",
                       "0:Messages: 0 fatals / 0 errors / 1 warning / 0 infos"};
    // An error with exit code 1 fails, and the message is set to the invalid-reference text.
    QTest::newRow("an invalid reference")
        << "ERROR(RSC-007): book.epub/item/xhtml/p-0001.xhtml(3,5): missing\nMessages: 0 fatals / 1 error / 0 warnings / 0 infos\n"
        << 1 << false << "Contains invalid reference in content file(s)."
        << QStringList{"2:ERROR(RSC-007): book.epub/item/xhtml/p-0001.xhtml(3,5): missing",
                       "0:Messages: 0 fatals / 1 error / 0 warnings / 0 infos"};
    // A FATAL marker still counts after leading blanks, and the reported line keeps the blanks.
    QTest::newRow("fatal after blanks counts, report keeps the blanks")
        << "   FATAL(PKG-008): book.epub: broken\nMessages: 1 fatal / 0 errors / 0 warnings / 0 infos\n" << 0 << false << ""
        << QStringList{"3:   FATAL(PKG-008): book.epub: broken", "0:Messages: 1 fatal / 0 errors / 0 warnings / 0 infos"};
    // Only upper-case markers count: "error:" in lower case is ordinary text.
    QTest::newRow("lower-case error is not an error")
        << "error: something\n" + summary0 + "\n" << 0 << true << ""
        << QStringList{"0:error: something", "0:" + summary0};
    // epubcheck speaks the system's language; its summary must still be found.
    const QString summary_ja = QStringLiteral("メッセージ: 0 件の致命的エラー / 0 件のエラー / 0 件の警告 / 0 件の情報");
    // The summary is recognised in Japanese output, and every line is reported as it stands.
    QTest::newRow("clean book checked on a Japanese system")
        << "EPUBCheck v4.2.6\n\nエラーも警告も検出されませんでした.\n" + summary_ja + "\n\nEPUBCheck 完了\n" << 0 << true << ""
        << QStringList{"0:EPUBCheck v4.2.6", "0:エラーも警告も検出されませんでした.", "0:" + summary_ja, "0:EPUBCheck 完了"};
    const QString summary_ko = QStringLiteral("메시지: 0건의 치명적인 오류 / 1건의 오류 / 0건의 경고 / 0건의 정보");
    // The Korean summary is recognised, and the ERROR line still fails the check.
    QTest::newRow("error found on a Korean system")
        << "ERROR(RSC-005): book.epub/item/standard.opf(2,3): x\n" + summary_ko + "\n" << 1 << false << ""
        << QStringList{"2:ERROR(RSC-005): book.epub/item/standard.opf(2,3): x", "0:" + summary_ko};
    // Without a summary line the output cannot prove a check ran, so the result is false even with
    // exit code 0.
    QTest::newRow("not a checker: no summary line fails")
        << "Hello from another jar\n" << 0 << false
        << "The checker finished without its summary; the book was not checked."
        << QStringList{"0:Hello from another jar", "2:The checker finished without its summary; the book was not checked."};
    // Exit code 134 with nothing printed yields only the missing-summary error.
    QTest::newRow("checker crashing before any output fails")
        << "" << 134 << false << "The checker finished without its summary; the book was not checked."
        << QStringList{"2:The checker finished without its summary; the book was not checked."};
    // How it ended has the last word over lines that look like a pass.
    QTest::newRow("checker exiting with an error code after a clean summary fails")
        << "No errors or warnings detected.\n" + summary0 + "\n" << 1 << false
        << "The checker ended with exit code 1; the check failed."
        << QStringList{"0:No errors or warnings detected.", "0:" + summary0,
                       "2:The checker ended with exit code 1; the check failed."};
    // -SIGKILL makes the script kill itself after a clean summary. The crash must still fail the
    // check.
    QTest::newRow("checker killed after a clean summary fails")
        << summary0 + "\n" << -int(SIGKILL) << false << "The checker crashed; the check failed."
        << QStringList{"0:" + summary0, "2:The checker crashed; the check failed."};
}

void TestContainer::epubcheckOutput()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(QStringList, reports);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // "java" on the path is a stand-in that prints the row's lines and records its arguments.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("out.txt")), output.toUtf8()));
    TestSupport::FakePrograms bin;
    // A negative exit code: ended by that signal.
    const QString ending = exitCode < 0 ? QStringLiteral("kill -%1 $$").arg(-exitCode) : QStringLiteral("exit %1").arg(exitCode);
    // The script writes each argument on its own line to args.txt, prints out.txt, and then either
    // exits with the row's code or sends itself the signal ($$ is its own process number).
    QVERIFY(bin.addScript(QStringLiteral("java"),
                          QStringLiteral("printf '%s\\n' \"$@\" > '%1'\ncat '%2'\n%3\n")
                              .arg(dir.filePath(QStringLiteral("args.txt")), dir.filePath(QStringLiteral("out.txt")), ending)
                              .toUtf8()));
    // The jar only needs to exist. The script named java never reads it.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("checker.jar")), "jar"));
    // Putting the folder on PATH makes the worker's "java" resolve to the script.
    bin.putOnPath();

    EpubMakerThread worker;
    worker.setEpubCheckerPath(dir.filePath(QStringLiteral("checker.jar")));
    QSignalSpy spy(&worker, &EpubMakerThread::makeReportMessageOccurred);
    QString text;
    QString log_path;
    bool ok = false;
    {
        // TMPDIR points at this test's folder only for this block. log_path is computed while it
        // does, and the folder is made because the worker writes its log there.
        const TemporaryFolderAt temp(dir.path());
        log_path = worker.getTempFolder() + QStringLiteral("/epub_format_check.txt");
        QVERIFY(QDir().mkpath(worker.getTempFolder()));
        // The book path need not exist, since the script never opens it.
        ok = worker.checkEpubFormat(QStringLiteral("/books/book.epub"), text);
    }

    QCOMPARE(ok, result);
    QCOMPARE(text, message);
    QStringList actual;
    QStringList texts;
    // actual keeps level and text for comparison with the row. texts keeps the text alone, as the
    // log records it.
    for (const QList<QVariant>& args : spy) {
        actual << QStringLiteral("%1:%2").arg(int(args.at(0).value<Document::ReportLevel>())).arg(args.at(1).toString());
        texts << args.at(1).toString();
    }
    QCOMPARE(actual, reports);
    // The log: its header on a line of its own, then every line as reported.
    QVERIFY(log_path.startsWith(dir.path()));
    QStringList log = QString::fromUtf8(readAll(log_path)).split(QLatin1Char('\n'));
    // The log's first line must read "epub check <number>(<0 or 1>)", the number possibly
    // negative.
    QVERIFY2(QRegularExpression(QStringLiteral("^epub check -?\\d+\\([01]\\)$")).match(log.first()).hasMatch(),
             qPrintable(log.first()));
    // Each reported text follows on its own line. The final newline leaves an empty last element
    // after the split.
    QCOMPARE(log.mid(1), texts + QStringList{QString()});
    // Arguments in order: the stack-size option, -jar, the jar, the book, then --version.
    QCOMPARE(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("args.txt")))).split(QLatin1Char('\n'),
                                                                                         Qt::SkipEmptyParts),
             (QStringList{"-Xss1024k", "-jar", dir.filePath(QStringLiteral("checker.jar")), "/books/book.epub",
                          "--version"}));
}

void TestContainer::checkerOutputHeldWithinBounds_data()
{
    // script is the body of the java script. result is the check's expected return. shown counts
    // the reports. first is the first report's text. logged is the log's second line. last holds
    // the final reports, as many as it lists.
    QTest::addColumn<QByteArray>("script");     // the stand-in checker's body
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("shown");              // lines reported
    QTest::addColumn<QString>("first");          // as the report tells it
    QTest::addColumn<QString>("logged");         // the first line of the log, as the checker's line is cut
    QTest::addColumn<QStringList>("last");

    const QByteArray summary1 = "Messages: 0 fatals / 1 error / 0 warnings / 0 infos";
    const QByteArray info = "INFO(CSS-028): book.epub/item/style/book-style.css(1,1): a line of the kind a checker "
                            "prints by the thousand";
    // Some 64 MB of lines: the first 2000 are read into the report, then a
    // line that counts the rest, then the last 20; the error among the rest
    // counts. The report tells a line met again once, with its count.
    QTest::newRow("six hundred thousand lines with one error among them")
        << "yes '" + info + "' | head -n 300000\n"
           "echo 'ERROR(RSC-005): book.epub/item/standard.opf(2,3): the one error'\n"
           "yes '" + info + "' | head -n 300000\n"
           "echo '" + summary1 + "'\n"
        << false << 4 << QString::fromLatin1(info) << QString::fromLatin1(info)
        << QStringList{"0:597982 lines of the output of epubcheck are not shown, 1 of them errors.",
                       "0:" + QString::fromLatin1(summary1),
                       "0:Repeated 2018 more times: " + QString::fromLatin1(info)};
    // One line of 64 MB is cut to its start; the report cuts it further, as every line.
    const QString cut = QString(4096, QLatin1Char('x')) + QStringLiteral("...");
    // 67108864 bytes of "x" with no line end until the echo make one line of 64 MiB. The summary
    // follows, so the check passes with two reports.
    QTest::newRow("one line of 64 MB")
        << QByteArray("head -c 67108864 /dev/zero | tr '\\0' x\necho\n"
                      "echo 'Messages: 0 fatals / 0 errors / 0 warnings / 0 infos'\n")
        << true << 2 << ReportDigest::bounded(cut) << cut
        << QStringList{"0:" + ReportDigest::bounded(cut), "0:Messages: 0 fatals / 0 errors / 0 warnings / 0 infos"};
    const QString summary0 = QStringLiteral("Messages: 0 fatals / 0 errors / 0 warnings / 0 infos");
    const QString whole = QString(4096, QLatin1Char('x'));
    // Exactly 4096 characters are kept whole; 4097 are cut to the same 4096 plus "...".
    QTest::newRow("line of exactly the bound is whole")
        << QByteArray("head -c 4096 /dev/zero | tr '\\0' x\necho\necho '" + summary0.toLatin1() + "'\n") << true << 2
        << ReportDigest::bounded(whole) << whole << QStringList{"0:" + ReportDigest::bounded(whole), "0:" + summary0};
    QTest::newRow("line one byte past the bound is cut")
        << QByteArray("head -c 4097 /dev/zero | tr '\\0' x\necho\necho '" + summary0.toLatin1() + "'\n") << true << 2
        << ReportDigest::bounded(cut) << cut << QStringList{"0:" + ReportDigest::bounded(cut), "0:" + summary0};
    // 2000 lines from the start and 20 from the end are shown: as many as
    // that are all shown, one more leaves out one. Each line names another
    // thing, so the report tells each.
    QStringList last_twenty;
    for (int line = 2001; line <= 2019; ++line)
        last_twenty << QStringLiteral("0:item%1x").arg(line);
    // 2019 numbered lines plus the summary are 2020 lines, exactly 2000 + 20, so nothing is left
    // out. The last 20 reports are item2001x to item2019x and the summary.
    QTest::newRow("as many lines as are shown")
        << QByteArray("seq 1 2019 | sed 's/.*/item&x/'\necho '" + summary0.toLatin1() + "'\n") << true << 2020
        << "item1x" << "item1x" << last_twenty + QStringList{"0:" + summary0};
    QStringList after_one_left_out;
    for (int line = 2002; line <= 2020; ++line)
        after_one_left_out << QStringLiteral("0:item%1x").arg(line);
    // One line more (2021) leaves out item2001x. The count line then reads "1 lines ... 0 of them
    // errors", followed by item2002x to item2020x and the summary: 2021 reports.
    QTest::newRow("one line more than are shown")
        << QByteArray("seq 1 2020 | sed 's/.*/item&x/'\necho '" + summary0.toLatin1() + "'\n") << true
        << 2000 + 1 + 20 << "item1x" << "item1x"
        << QStringList{"0:1 lines of the output of epubcheck are not shown, 0 of them errors."} + after_one_left_out
               + QStringList{"0:" + summary0};
    // Lines of one kind: the report tells the first hundred, the rest on one
    // line naming the first of them.
    QStringList counted;
    for (int line = 1901; line <= 1919; ++line)
        counted << QStringLiteral("0:%1").arg(line);
    // 1919 bare numbers and the summary all fit within the lines read, but they are of one kind.
    // The first 100 are told, then the summary, then "And 1819 more like it: 101" (1919 - 100
    // lines, the first being 101). That is 102 reports.
    QTest::newRow("lines of one kind past the report's bound")
        << QByteArray("seq 1 1919\necho '" + summary0.toLatin1() + "'\n") << true << 100 + 1 + 1 << "1" << "1"
        << QStringList{"0:" + summary0, "0:And 1819 more like it: 101"};
}

// However much a checker prints, the run holds only what it shows, and
// shows its start and its end, told through the run's report.
void TestContainer::checkerOutputHeldWithinBounds()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, result);
    QFETCH(int, shown);
    QFETCH(QString, first);
    QFETCH(QString, logged);
    QFETCH(QStringList, last);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TestSupport::FakePrograms bin;
    QVERIFY(bin.addScript(QStringLiteral("java"), script));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("checker.jar")), "jar"));
    bin.putOnPath();
    EpubMakerThread worker;
    worker.setEpubCheckerPath(dir.filePath(QStringLiteral("checker.jar")));
    // Counted, not kept: the test holds no more than the run should.
    int reports = 0;
    QString first_report;
    QStringList last_reports;
    connect(&worker, &EpubMakerThread::makeReportMessageOccurred, this,
            [&](Document::ReportLevel level, const QString& text) {
                if (++reports == 1)
                    first_report = text;
                last_reports << QStringLiteral("%1:%2").arg(int(level)).arg(text);
                // The window keeps as many reports as the row's last list holds, dropping the
                // oldest.
                if (last_reports.size() > last.size())
                    last_reports.removeFirst();
            });

    QString log_path;
    QString text;
    bool ok = false;
    qint64 growth = -1;
    {
        const TemporaryFolderAt temp(dir.path());
        log_path = worker.getTempFolder() + QStringLiteral("/epub_format_check.txt");
        QVERIFY(QDir().mkpath(worker.getTempFolder()));
        // peak is made right before the call, so the growth it reports covers only the check.
        const PeakMemory peak;
        ok = worker.checkEpubFormat(QStringLiteral("/books/book.epub"), text);
        growth = peak.growth();
    }

    QCOMPARE(ok, result);
    QCOMPARE(reports, shown);
    QCOMPARE(first_report, first);
    QCOMPARE(last_reports, last);
    QFile log(log_path);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log's header line is skipped. The next line is the checker's first line, as cut for the
    // log.
    log.readLine();  // the header
    QCOMPARE(QString::fromUtf8(log.readLine()).trimmed(), logged);
    // The checker printed 64 MB; the run held a small part of it at most.
    if (growth >= 0)
        QVERIFY2(growth < 16 * 1024 * 1024, qPrintable(QStringLiteral("peak grew by %1 bytes").arg(growth)));
}

void TestContainer::epubcheckMissingJar()
{
    EpubMakerThread worker;
    worker.setEpubCheckerPath(QStringLiteral("/no/such/epubcheck.jar"));
    QSignalSpy spy(&worker, &EpubMakerThread::makeReportMessageOccurred);
    QString text;
    // A check that cannot happen does not fail the book: the result is true, with a warning naming
    // the path and an info line "Skip check".
    QVERIFY(worker.checkEpubFormat(QStringLiteral("/books/book.epub"), text));
    // The user asked for a check that cannot happen: a warning names the path.
    QCOMPARE(describeReports(spy), QStringLiteral("1:epubcheck is not found; the book was not checked. : "
                                                  "/no/such/epubcheck.jar\n0:Skip check"));
}

void TestContainer::epubcheckWithoutJava()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("checker.jar")), "jar"));
    // A search path of one empty folder: no java anywhere.
    TestSupport::FakePrograms bin;
    QVERIFY(bin.isValid());
    // With PATH holding only the empty folder of scripts, starting java fails outright rather than
    // running anything.
    bin.putOnPath(false);
    EpubMakerThread worker;
    worker.setEpubCheckerPath(dir.filePath(QStringLiteral("checker.jar")));
    QSignalSpy spy(&worker, &EpubMakerThread::makeReportMessageOccurred);
    QString text;
    const bool ok = worker.checkEpubFormat(QStringLiteral("/books/book.epub"), text);
    // A program that cannot start fails the check with exactly one error, whose text begins with
    // the process-error prefix.
    QVERIFY(!ok);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<Document::ReportLevel>(), Document::ReportLevel::Error);
    QVERIFY(spy.at(0).at(1).toString().startsWith(QStringLiteral("epub check process error: ")));
}

void TestContainer::checkerPastItsTimeIsStopped_data()
{
    QTest::addColumn<QString>("program");

    QTest::newRow("epubcheck that never returns") << "epubcheck";
    QTest::newRow("KindleGen that never returns") << "KindleGen";
}

// A checker that never returns is stopped once its time is up, and the
// step fails naming it. The bound is shortened through the one variable
// the worker reads; the test looks at what was done, never at the clock.
void TestContainer::checkerPastItsTimeIsStopped()
{
    QFETCH(QString, program);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // It starts a child, tells both numbers, then waits far longer than
    // any test runs. Once the child runs it calls no other program: a
    // shell waiting for one might reap the child, whose end the test must see.
    const QString pid_file = dir.filePath(QStringLiteral("checker.pid"));
    const QString child_file = dir.filePath(QStringLiteral("child.pid"));
    // The script records its own process number and starts a background sleep, recording its
    // number as well. exec then replaces the shell with sleep, so the first number belongs to the
    // process the worker waits on.
    const QByteArray hang = QStringLiteral("echo $$ > '%1'\nsleep 3600 &\necho $! > '%2'\nexec sleep 3600\n")
                                    .arg(pid_file, child_file)
                                    .toUtf8();
    const TestSupport::OrphansTakenIn orphans;
    TestSupport::FakePrograms bin;
    EpubMakerThread worker;
    QString path;
    if (program == QLatin1String("epubcheck")) {
        QVERIFY(bin.addScript(QStringLiteral("java"), hang));
        bin.putOnPath();
        path = dir.filePath(QStringLiteral("checker.jar"));
        QVERIFY(writeBytes(path, "jar"));
        worker.setEpubCheckerPath(path);
    } else {
        // The kindlegen script is run by its full path, not found on PATH.
        path = bin.path(QStringLiteral("kindlegen"));
        QVERIFY(bin.addScript(QStringLiteral("kindlegen"), hang));
        worker.setKindleGenPath(path);
        // Without this flag convertMobi runs nothing, as kindleGen's "not asked" row shows.
        worker.setIsGenKindleFile(true);
    }
    // The variable is set only for this slot. The destructor removes it even when a QVERIFY
    // returns early, so later slots use the worker's normal limit.
    struct Bound {
        Bound() { qputenv("TAVU_CHECKER_TIME_LIMIT", "3"); }
        ~Bound() { qunsetenv("TAVU_CHECKER_TIME_LIMIT"); }
    } bound;

    QSignalSpy spy(&worker, &EpubMakerThread::makeReportMessageOccurred);
    QString text;
    // The same script and assertions serve both steps; the row picks which one runs.
    const bool ok = program == QLatin1String("epubcheck")
                            ? worker.checkEpubFormat(QStringLiteral("/books/book.epub"), text)
                            : worker.convertMobi(QStringLiteral("/books/book.epub"), text);
    QVERIFY(!ok);
    // The message names the program, the 3 seconds taken from the variable, and the path that was
    // run.
    const QString stopped = QStringLiteral("%1 gave no answer within 3 seconds and was stopped. : %2").arg(program, path);
    QCOMPARE(describeReports(spy), QStringLiteral("2:") + stopped);
    // The returned text is the report's text without its level.
    QCOMPARE(text, stopped);
    // The checker is gone, not left running behind the run.
    const qint64 pid = readAll(pid_file).trimmed().toLongLong();
    QVERIFY(pid > 0);
    // Signal 0 only tests whether the process exists. -1 with ESRCH means it is gone.
    QCOMPARE(::kill(pid_t(pid), 0), -1);
    QCOMPARE(errno, ESRCH);
    // And so is all it started.
    QVERIFY(TestSupport::killedOutright(readAll(child_file).trimmed().toLongLong()));
}

void TestContainer::checkerProcessHandling_data()
{
    // Each script body may contain CHILD, which is replaced with the path of child.pid before the
    // script is written.
    QTest::addColumn<QByteArray>("script");  // the stand-in's body; CHILD names the file a child's number goes to
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("reports");  // level:text

    const QByteArray summary = "Messages: 0 fatals / 0 errors / 0 warnings / 0 infos";
    // epubcheck prints its findings on its error channel, its summary on its output.
    QTest::newRow("the error channel is read: an error there counts")
        << QByteArray("echo 'ERROR(RSC-005): book.epub/item/standard.opf(2,3): bad' >&2\n"
                      "echo 'Messages: 0 fatals / 1 error / 0 warnings / 0 infos'\nexit 1\n")
        << false
        << QStringList{"2:ERROR(RSC-005): book.epub/item/standard.opf(2,3): bad",
                       "0:Messages: 0 fatals / 1 error / 0 warnings / 0 infos"};
    // printf '%s' prints the summary without a line end. It must still be read as the last line.
    QTest::newRow("the last line without a line end is read")
        << "printf '%s' '" + summary + "'\n" << true << QStringList{"0:" + QString::fromLatin1(summary)};
    // A child that outlives the checker, holding its output open, ends with it.
    QTest::newRow("a child left running ends with the checker")
        << "sleep 3600 &\necho $! > 'CHILD'\necho '" + summary + "'\n" << true
        << QStringList{"0:" + QString::fromLatin1(summary)};
}

// How a checker's process is run, on the road both checkers take: both its
// channels read to their last line, and what it started ended with it.
void TestContainer::checkerProcessHandling()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, result);
    QFETCH(QStringList, reports);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString child_file = dir.filePath(QStringLiteral("child.pid"));
    // Whether the row has a child is noted before the placeholder is replaced.
    const bool child = script.contains("CHILD");
    script.replace("CHILD", QFile::encodeName(child_file));
    const TestSupport::OrphansTakenIn orphans;
    TestSupport::FakePrograms bin;
    QVERIFY(bin.addScript(QStringLiteral("java"), script));
    bin.putOnPath();
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("checker.jar")), "jar"));
    EpubMakerThread worker;
    worker.setEpubCheckerPath(dir.filePath(QStringLiteral("checker.jar")));

    QSignalSpy spy(&worker, &EpubMakerThread::makeReportMessageOccurred);
    QString text;
    bool ok = false;
    {
        const TemporaryFolderAt temp(dir.path());
        QVERIFY(QDir().mkpath(worker.getTempFolder()));
        ok = worker.checkEpubFormat(QStringLiteral("/books/book.epub"), text);
    }
    QCOMPARE(ok, result);
    // Reports are compared as one joined string, so a failure shows every line.
    QCOMPARE(describeReports(spy), reports.join(QLatin1Char('\n')));
    if (child)
        QVERIFY(TestSupport::killedOutright(readAll(child_file).trimmed().toLongLong()));
}

void TestContainer::kindleGen_data()
{
    QTest::addColumn<bool>("asked");
    // program selects 0 for a script, 1 for a path with nothing there, 2 for a file without
    // execute permission, 3 for an empty path. In expected texts, %1 stands for the path and %2
    // for the process error the worker reported.
    QTest::addColumn<int>("program");      // 0 script, 1 missing path, 2 a file that cannot run, 3 no path
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("reports");

    QTest::newRow("error line sets the message")
        << true << 0 << "Info(prcgen):I1047: Added metadata\nError(prcgen):E24001: The table of content could not be found.\n"
        << 1 << false << "The table of content could not be found."
        << QStringList{"0:Info(prcgen):I1047: Added metadata",
                       "2:Error(prcgen):E24001: The table of content could not be found."};
    // The missing-cover warning W14016 counts as an error and sets the cover message.
    QTest::newRow("missing cover warning is an error")
        << true << 0 << "Warning(prcgen):W14016: Cover not specified\n" << 1 << false << "Cover page is required."
        << QStringList{"2:Warning(prcgen):W14016: Cover not specified"};
    // Error E34002 about a missing cover image gets the same message.
    QTest::newRow("missing cover error is told as such")
        << true << 0 << "Error(prcgen):E34002: Cover image is missing\n" << 1 << false << "Cover page is required."
        << QStringList{"2:Error(prcgen):E34002: Cover image is missing"};
    // Lines ending in "\r\r\n" are reported without the carriage returns. Exit code 0 clears the
    // message to empty.
    QTest::newRow("success clears the message")
        << true << 0 << "Warning(prcgen):W14001: Hyperlink not resolved\r\r\nInfo(prcgen):I1037: Mobi file built\r\r\n"
        << 0 << true << ""
        << QStringList{"0:Warning(prcgen):W14001: Hyperlink not resolved", "0:Info(prcgen):I1037: Mobi file built"};
    // Not asked: the script would print an error and exit 1, but nothing runs. The result is true
    // and the text keeps "before".
    QTest::newRow("not asked: nothing runs") << false << 0 << "Error(x):E1: never\n" << 1 << true << "before"
                                             << QStringList();
    QTest::newRow("asked but no program: a warning")
        << true << 1 << "" << 0 << true << "before" << QStringList{"1:KindleGen is not found; no Kindle file was made. : %1"};
    QTest::newRow("asked but no path set: a warning that names none")
        << true << 3 << "" << 0 << true << "before"
        << QStringList{"1:No KindleGen program is set; no Kindle file was made."};
    QTest::newRow("asked, program cannot start: an error")
        << true << 2 << "" << 0 << false << "convert kindle format process error: %2"
        << QStringList{"2:convert kindle format process error: %2"};
}

void TestContainer::kindleGen()
{
    QFETCH(bool, asked);
    QFETCH(int, program);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(QStringList, reports);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("kindlegen"));
    if (program == 0) {
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("out.txt")), output.toUtf8()));
        // The script writes each argument on its own line to args.txt, prints out.txt and exits
        // with the row's code.
        QVERIFY(TestSupport::writeScript(path, QStringLiteral("printf '%s\\n' \"$@\" > '%1'\ncat '%2'\nexit %3\n")
                                                   .arg(dir.filePath(QStringLiteral("args.txt")),
                                                        dir.filePath(QStringLiteral("out.txt")))
                                                   .arg(exitCode)
                                                   .toUtf8()));
    } else if (program == 1) {
        path = dir.filePath(QStringLiteral("no-kindlegen"));
    } else if (program == 3) {
        path.clear();
    } else {
        QVERIFY(writeBytes(path, "not a program"));  // no execute permission
    }

    EpubMakerThread worker;
    worker.setKindleGenPath(path);
    worker.setIsGenKindleFile(asked);
    QSignalSpy spy(&worker, &EpubMakerThread::makeReportMessageOccurred);
    // text starts as "before", so rows can show whether the step left it alone or replaced it.
    QString text = QStringLiteral("before");
    const bool ok = worker.convertMobi(QStringLiteral("/books/book.epub"), text);
    QCOMPARE(ok, result);

    QStringList actual;
    QString startError;
    for (const QList<QVariant>& args : spy) {
        const QString line = args.at(1).toString();
        actual << QStringLiteral("%1:%2").arg(int(args.at(0).value<Document::ReportLevel>())).arg(line);
        if (line.startsWith(QLatin1String("convert kindle format process error: ")))
            startError = line.mid(37);
    }
    // %1 and %2 in the expected reports become the path and the captured start error.
    for (QString& line : reports)
        line.replace(QLatin1String("%1"), path).replace(QLatin1String("%2"), startError);
    QCOMPARE(actual, reports);
    if (program == 2)
        QVERIFY(!startError.isEmpty());
    QCOMPARE(text, QString(message).replace(QLatin1String("%1"), path).replace(QLatin1String("%2"), startError));
    if (asked && program == 0) {
        // The locale argument is "ja" only when the system locale is ja_JP, otherwise "en". The
        // arguments must be the book path, -locale and that value.
        const QString locale = QLocale::system().name() == QLatin1String("ja_JP") ? QStringLiteral("ja") : QStringLiteral("en");
        QCOMPARE(QString::fromUtf8(readAll(dir.filePath(QStringLiteral("args.txt")))).split(QLatin1Char('\n'),
                                                                                             Qt::SkipEmptyParts),
                 (QStringList{"/books/book.epub", "-locale", locale}));
    }
}

void TestContainer::wholeBook_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("flow");
    QTest::addColumn<QString>("language");

    // The direction column feeds PageProgressionDirection; the row names pair 0 with right to left
    // and 1 with left to right.
    QTest::newRow("reflowable vertical right to left, Japanese")
        << int(Document::BookLayout::Reflowable) << 0 << int(Document::TextFlowDirection::Vertical) << "ja";
    QTest::newRow("reflowable horizontal left to right, English")
        << int(Document::BookLayout::Reflowable) << 1 << int(Document::TextFlowDirection::Horizontal) << "en";
    QTest::newRow("pre-paginated book with text pages")
        << int(Document::BookLayout::PrePaginated) << 0 << int(Document::TextFlowDirection::Vertical) << "ja";
}

// Every stage of this concern on a tree unpacked from the real template,
// then the real epubcheck.
void TestContainer::wholeBook()
{
    QFETCH(int, layout);
    QFETCH(int, direction);
    QFETCH(int, flow);
    QFETCH(QString, language);

    QTemporaryDir dir;
    EpubMakerThread worker;
    QVERIFY(prepareTree(dir, worker));
    worker.setLanguage(language);
    // The title holds "<&>", so the package and navigation files must escape it to stay valid XML.
    worker.setTitle(QStringLiteral("試験の本 <&>"), QStringLiteral("シケンノホン"));
    worker.addCreator(QStringLiteral("作者"), QStringLiteral("サクシャ"));
    worker.addCreator(QStringLiteral("Second Author"), QString());
    worker.setPublisher(QStringLiteral("出版社"), QString());
    worker.setIdentifier(QString());
    worker.setModified(QString());
    worker.setBookLayout(Document::BookLayout(layout));
    worker.setPageProgressionDirection(PageProgressionDirection(direction));
    worker.setTextFlowDirection(Document::TextFlowDirection(flow));
    // The run's flow fields are set by hand because the pages are built here instead of by the
    // worker's usual run.
    runOf(worker).first_flow_direction = Document::TextFlowDirection(flow);
    runOf(worker).current_flow_direction = Document::TextFlowDirection(flow);

    DocumentItem toc;
    toc.content_type = Document::ContentType::Toc;
    toc.path = QStringLiteral("Toc");
    toc.toc_level = 2;
    DocumentItem text;
    text.content_type = Document::ContentType::Text;
    text.path = QStringLiteral("/books/story.txt");

    // The contents page's file is taken first, so it precedes every text page in order.
    const QString tocFile = worker.getNextContentPageFile();
    worker.appendTocItem(tocFile, worker.getTocText(), 1, QString(), true);
    // The second heading is only blanks: its h2 gets "x", while the contents entry gets the blanks
    // as given. Levels 1, 3, 2, 1 jump from level 1 straight to 3.
    const QStringList headings{"第一章", "  ", "節", "第二章"};
    const QList<uint> levels{1, 3, 2, 1};
    for (int i = 0; i < headings.size(); ++i) {
        const QString file = worker.getNextContentPageFile();
        QDomDocument doc;
        worker.makeBaseDocument(doc, Document::TextFlowDirection(flow), QStringLiteral("p-text"), false,
                                Document::BookLayout::Reflowable);
        QDomElement div = doc.documentElement().firstChildElement(QStringLiteral("body")).firstChildElement();
        QDomElement h = doc.createElement(QStringLiteral("h2"));
        // Ids TOC1 to TOC4 are the anchors that appendTocItem below links each heading to.
        h.setAttribute(QStringLiteral("id"), QStringLiteral("TOC%1").arg(i + 1));
        h.appendChild(doc.createTextNode(headings.at(i).trimmed().isEmpty() ? QStringLiteral("x") : headings.at(i)));
        div.appendChild(h);
        QDomElement p = doc.createElement(QStringLiteral("p"));
        QDomElement page = doc.createElement(QStringLiteral("span"));
        // Each page starts with a pagebreak span, pagenum_0 to pagenum_3.
        page.setAttribute(QStringLiteral("id"), QStringLiteral("pagenum_%1").arg(i));
        page.setAttribute(QStringLiteral("epub:type"), QStringLiteral("pagebreak"));
        p.appendChild(page);
        p.appendChild(doc.createTextNode(QStringLiteral("本文です。")));
        ParagraphProperty property;
        property.bold.value = true;
        property.color = QColor(200, 0, 0);
        property.indent.is_set = true;
        property.indent.first_line = 100;
        // The paragraph gets a bold, red style with a first-line indent of 100 through the
        // worker's own style path.
        worker.addStyle(p, property, StyleType::Paragraph);
        div.appendChild(p);
        QVERIFY(worker.writeFile(runOf(worker).item_folder + file, text, doc));
        worker.appendTocItem(file, headings.at(i), levels.at(i), QStringLiteral("TOC%1").arg(i + 1), false);
        // Page labels are "1", empty, "3" and "4", so one page has no label.
        worker.appendPageItem(file, i, i == 1 ? QString() : QString::number(i + 1));
    }
    // The contents page, navigation, package file and style sheet are written only after every
    // page exists, so they list them all.
    worker.makeTocPage(toc, tocFile, 2);
    worker.makeNavigation();
    worker.makeStandardOpf();
    worker.writeCssFile(runOf(worker).item_folder + QStringLiteral("/style/style-tavu.css"));
    // The program's own "user.css" lies beside tavu-cli, not beside this test.
    const QString userCss = dir.filePath(QStringLiteral("user.css"));
    QVERIFY(writeBytes(userCss, "@charset \"UTF-8\";\np.extra { margin: 0; }\n"));
    worker.setEnableUserCss(true);
    worker.setUserCssPath(userCss);
    // Reports are recorded from here on, so warnings from copying the user sheet appear in the
    // failure message below.
    QSignalSpy stageReports(&worker, &EpubMakerThread::makeReportMessageOccurred);
    worker.copyAdditionalCssFile(runOf(worker).item_folder + QStringLiteral("/style/book-style.css"));
    // Empty template folders are removed before packing, as a run does.
    worker.cleanFolders(runOf(worker).output_folder);
    const QString output = dir.filePath(QStringLiteral("book.epub"));
    QVERIFY(worker.compressEpub(output));
    // Packing must succeed and every stage must have counted no error.
    QVERIFY2(worker.makingErrorCount() == 0, qPrintable(describeReports(stageReports)));
    TAVU_VERIFY_EPUBCHECK(output);

    // The same book through the worker's own check step with the real checker
    // (once: every check starts a Java machine).
    if (QByteArray(QTest::currentDataTag()) != "reflowable vertical right to left, Japanese")
        return;
    worker.setEpubCheckerPath(TestSupport::epubcheckJar());
    QString message;
    QSignalSpy spy(&worker, &EpubMakerThread::makeReportMessageOccurred);
    // The real checker must pass the book with no message. Recorded reports print on failure.
    QVERIFY2(worker.checkEpubFormat(output, message), qPrintable(describeReports(spy)));
    QVERIFY(message.isEmpty());
}

void TestContainer::cliBooks_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Rows marked true pass --epubcheck, so the program runs the real checker on its own book.
    QTest::addColumn<bool>("runCheck");  // the run checks its own book with the real checker

    QTest::newRow("contents page only") << QStringList{"TOC"} << true;
    QTest::newRow("contents page, vertical right to left")
        << QStringList{"--char-direction", "vertical", "--page-direction", "right", "TOC"} << false;
    QTest::newRow("contents page in a pre-paginated left to right English book")
        << QStringList{"--book-layout", "prepaginated", "--page-direction", "left", "--language", "en", "TOC"}
        << false;
    QTest::newRow("contents page between blank pages") << QStringList{"BLANK", "TOC", "BLANK"} << false;
    QTest::newRow("blank pages in a pre-paginated book without spreads")
        << QStringList{"--book-layout", "prepaginated", "--deny-spread", "BLANK", "TOC", "BLANK"} << true;
}

void TestContainer::cliBooks()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, runCheck);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("book.epub"));
    QStringList args{QStringLiteral("--title"), QStringLiteral("目次だけの本"), QStringLiteral("--creator1"),
                     QStringLiteral("作者"), QStringLiteral("--publisher"), QStringLiteral("出版社"),
                     QStringLiteral("--output"), output};
    // The jar's path follows --epubcheck.
    if (runCheck)
        args << QStringLiteral("--epubcheck") << TestSupport::epubcheckJar();
    const TestSupport::ProcessResult result = TestSupport::runCli(args + arguments);
    QVERIFY2(result.started, "tavu-cli did not start");
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
    // "Complete" may appear on either channel.
    QVERIFY(result.err.contains(QStringLiteral("Complete")) || result.out.contains(QStringLiteral("Complete")));
    TAVU_VERIFY_EPUBCHECK(output);
    const QList<Entry> entries = readEntries(output);
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.first().name, QStringLiteral("mimetype"));
    QCOMPARE(entries.first().method, 0);
}

void TestContainer::userStyleSheetReferences_data()
{
    // sheet is the project's style sheet. warnings lists the expected warnings in order, a
    // trailing "..." meaning only the line's start is compared. kept lists texts that must remain
    // in the book's sheet, gone texts that must not.
    QTest::addColumn<QByteArray>("sheet");      // the project's style sheet
    QTest::addColumn<QStringList>("warnings");  // in order; one ending in "..." is the start of its line
    QTest::addColumn<QStringList>("kept");      // in the book's style sheet
    QTest::addColumn<QStringList>("gone");      // nowhere in it

    // %1 is the line, %2 the address as read, and %3 the declaration or statement left out with
    // it.
    const QString outside = QStringLiteral("Style sheet book.css, line %1: \"%2\" lies outside the book, which fetches "
                                           "nothing; left out: %3");
    const QString missing = QStringLiteral("Style sheet book.css, line %1: the book holds no file \"%2\"; left out: %3");
    QTest::newRow("web picture behind a paragraph")
        << QByteArray("@charset \"UTF-8\";\np.note {\n  color: #333;\n  background: #fff url(http://example.com/a.png) no-repeat;\n}\n")
        << QStringList{outside.arg(4).arg("http://example.com/a.png", "background: #fff url(http://example.com/a.png) no-repeat;")}
        << QStringList{"p.note {", "color: #333;"} << QStringList{"example.com", "background"};
    // Each import is told with its own line and statement, whether the address is quoted or bare.
    QTest::newRow("remote sheets imported, quoted and bare")
        << QByteArray("@import url( \"https://example.com/x.css\" );\n@import 'http://example.com/y.css' screen;\nh1 { margin: 0; }\n")
        << QStringList{outside.arg(1).arg("https://example.com/x.css", "@import url( \"https://example.com/x.css\" );"),
                       outside.arg(2).arg("http://example.com/y.css", "@import 'http://example.com/y.css' screen;")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import", "example.com"};
    QTest::newRow("font face from the web, its other rules kept")
        << QByteArray("@font-face {\n  font-family: \"Web Mincho\";\n  src: url(https://fonts.example.com/m.woff2) format(\"woff2\"),\n"
                      "       url('m.woff') format(\"woff\");\n}\nbody { font-family: \"Web Mincho\", serif; }\n")
        << QStringList{outside.arg(3).arg("https://fonts.example.com/m.woff2",
                                          "src: url(https://fonts.example.com/m.woff2) format(\"woff2\"), url('m.woff') "
                                          "format(\"woff\");"),
                       missing.arg(4).arg("m.woff", "src: url(https://fonts.example.com/m.woff2) format(\"woff2\"), "
                                                    "url('m.woff') format(\"woff\");")}
        << QStringList{"font-family: \"Web Mincho\";", "body { font-family: \"Web Mincho\", serif; }"}
        << QStringList{"woff", "src:"};
    // Each function that names an address: url() above, image-set() with a string.
    QTest::newRow("web picture named by image-set")
        << QByteArray("p.a { color: red; }\np.b { background-image: image-set(\"http://example.com/a.png\" 1x); }\n")
        << QStringList{outside.arg(2).arg("http://example.com/a.png",
                                          "background-image: image-set(\"http://example.com/a.png\" 1x);")}
        << QStringList{"p.a { color: red; }", "p.b {"} << QStringList{"example.com", "image-set"};
    QTest::newRow("web picture named by -webkit-image-set")
        << QByteArray("p.b { background-image: -webkit-image-set('https://example.com/a.png' 2x); }\n")
        << QStringList{outside.arg(1).arg("https://example.com/a.png",
                                          "background-image: -webkit-image-set('https://example.com/a.png' 2x);")}
        << QStringList{"p.b {"} << QStringList{"example.com", "image-set"};
    // The escaped quote is undone in the address the warning names, it"s.png.
    QTest::newRow("picture the book does not hold, escaped quote in its name")
        << QByteArray("div.a { border: 1px solid; }\ndiv.b { background-image: url(\"img/it\\\"s.png\"); }\n")
        << QStringList{missing.arg(2).arg("img/it\"s.png", "background-image: url(\"img/it\\\"s.png\");")}
        << QStringList{"div.a { border: 1px solid; }", "div.b {"} << QStringList{"it\\\"s.png"};
    // Addresses inside comments, strings and @namespace are not references, so nothing is told.
    QTest::newRow("comments, strings and names that only look like references")
        << QByteArray("@namespace epub \"http://www.idpf.org/2007/ops\";\n/* url(http://example.com/a.png) */\n"
                      "p.q::before { content: \"url(http://example.com/b.png)\"; }\n")
        << QStringList()
        << QStringList{"@namespace epub \"http://www.idpf.org/2007/ops\";", "/* url(http://example.com/a.png) */",
                       "content: \"url(http://example.com/b.png)\";"}
        << QStringList();
    // Data addresses and the book's own sheet stay without warnings.
    QTest::newRow("data address and the book's own sheet stay")
        << QByteArray("@import url(style-tavu.css);\nhr { background-image: url(data:image/png;base64,"
                      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==); }\n")
        << QStringList() << QStringList{"@import url(style-tavu.css);", "url(data:image/png;base64,"} << QStringList();
    // Blanks around the quoted name are trimmed before it is matched against the book's files.
    QTest::newRow("the book's own sheet named with blanks around it")
        << QByteArray("@import url(\" style-tavu.css \");\nh1 { margin: 0; }\n") << QStringList()
        << QStringList{"@import url(\" style-tavu.css \");", "h1 { margin: 0; }"} << QStringList();

    // A web address spelt so that it looks like a path of the book, which
    // the book holds once ".." climbs back: a reading system reads it as
    // the address it is.
    const QByteArray climb("evil.example/../../style-tavu.css\");\nh1 { margin: 0; }\n");
    const QString climbed = QStringLiteral("evil.example/../../style-tavu.css");
    // The warning names the address as read plus the climb, and the statement as written with the
    // climb.
    const auto spelt = [&](const QString& address, const QString& written) {
        return QStringList{outside.arg(1).arg(address + climbed, "@import url(\"" + written + climbed + "\");")};
    };
    QTest::newRow("web address behind a blank")
        << QByteArray("@import url(\" http://") + climb << spelt(" http://", " http://")
        << QStringList{"h1 { margin: 0; }"} << QStringList{"evil.example"};
    QTest::newRow("web address with an escaped tab in its scheme")
        << QByteArray("@import url(\"h\\9 ttp://") + climb << spelt("h\tttp://", "h\\9 ttp://")
        << QStringList{"h1 { margin: 0; }"} << QStringList{"evil.example"};
    // A literal tab in the scheme is shown as a blank in the left-out statement.
    QTest::newRow("web address with a tab in its scheme")
        << QByteArray("@import url(\"h\tttp://") + climb << spelt("h\tttp://", "h ttp://")
        << QStringList{"h1 { margin: 0; }"} << QStringList{"evil.example"};
    // "\a " is an escaped line end; the warning shows it as a blank in both the address and the
    // statement.
    QTest::newRow("web address with an escaped line end in its scheme")
        << QByteArray("@import url(\"ht\\a tp://") + climb << spelt("ht tp://", "ht\\a tp://")
        << QStringList{"h1 { margin: 0; }"} << QStringList{"evil.example"};
    QTest::newRow("web address behind an escaped control character")
        << QByteArray("@import url(\"\\1 http://") + climb << spelt(" http://", "\\1 http://")
        << QStringList{"h1 { margin: 0; }"} << QStringList{"evil.example"};
    // The CSS escape "\\" is one backslash. The address starts with a backslash and a slash, which
    // the row treats as naming another host.
    QTest::newRow("address of another host with a backslash for a slash")
        << QByteArray("@import url(\"\\\\/") + climb << spelt("\\/", "\\\\/")
        << QStringList{"h1 { margin: 0; }"} << QStringList{"evil.example"};
    // src() takes its address as a string, as url() may.
    QTest::newRow("font from the web named by src()")
        << QByteArray("@font-face {\n  font-family: \"W\";\n  src: src(\"http://fonts.example.com/w.woff2\");\n}\n")
        << QStringList{outside.arg(3).arg("http://fonts.example.com/w.woff2",
                                          "src: src(\"http://fonts.example.com/w.woff2\");")}
        << QStringList{"font-family: \"W\";"} << QStringList{"example.com", "src:"};

    // A data address's sheet, imported, is read as any sheet is, and so are
    // those it imports through data addresses in turn.
    const auto dataSheet = [](const QByteArray& css) { return "data:text/css;base64," + css.toBase64(); };
    // The data sheet is percent-encoded (%20 blank, %3B semicolon). Once decoded it imports from
    // the web, so the outer import goes.
    QTest::newRow("sheet of a data address that imports one from the web")
        << QByteArray("@import url(\"data:text/css,@import%20url(http://example.com/x.css)%3B\");\nh1 { margin: 0; }\n")
        << QStringList{outside.arg(1).arg("http://example.com/x.css",
                                          "@import url(\"data:text/css,@import%20url(http://example.com/x.css)%3B\");")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    // Its backslashes are CSS escapes, not slashes as in a web address.
    QTest::newRow("sheet of a data address naming the web with a CSS escape")
        << QByteArray("@import url(\"data:text/css,@import%20'h\\\\74tp://example.com/x.css'%3B\");\nh1 { margin: 0; }\n")
        << QStringList{outside.arg(1).arg("http://example.com/x.css",
                                          "@import url(\"data:text/css,@import%20'h\\\\74tp://example.com/x.css'%3B\");")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    // Base64 as a browser reads it: after blanks, in any case, the last
    // parameter; else the address holds text.
    const QByteArray webImport("@import url(http://example.com/x.css);");
    // "base64" after a blank, as the last parameter, still marks base64.
    QTest::newRow("sheet of a data address marked base64 after a blank that imports from the web")
        << "@import url(\"data:text/css; base64," + webImport.toBase64() + "\");\nh1 { margin: 0; }\n"
        << QStringList{outside.arg(1).arg("http://example.com/x.css", "@import url(\"data:text/css; base64,...")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    // "base64" followed by another parameter does not mark base64, so the rest is read as
    // percent-encoded text.
    QTest::newRow("sheet of a data address marked base64 before another parameter, read as text")
        << QByteArray("@import url(\"data:text/css;base64;charset=utf-8,@import%20url(http://example.com/x.css)%3B\");\n"
                      "h1 { margin: 0; }\n")
        << QStringList{outside.arg(1).arg("http://example.com/x.css", "@import url(\"data:text/css;base64;charset=...")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    const QByteArray inner = "@import \"" + dataSheet("p { background: url('https://example.com/b.png') }") + "\";";
    QTest::newRow("sheet of a data address whose own data sheet names the web")
        << "@import \"" + dataSheet(inner) + "\";\nh1 { margin: 0; }\n"
        << QStringList{outside.arg(1).arg("https://example.com/b.png", "@import \"" + dataSheet(inner) + "\";")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    // Eight sheets deep are read, no more.
    QByteArray nested = "p { color: red; }";
    for (int depth = 0; depth < 8; ++depth)
        nested = "@import \"" + dataSheet(nested) + "\";";
    QTest::newRow("sheets of data addresses eight deep stay") << nested + "\nh1 { margin: 0; }\n" << QStringList()
        << QStringList{"@import", "h1 { margin: 0; }"} << QStringList();
    // One more wrap makes nine. The warning shows the statement's first 30 characters and "...".
    const QByteArray deeper = "@import \"" + dataSheet(nested) + "\";";
    QTest::newRow("sheets of data addresses nine deep are left out")
        << deeper + "\nh1 { margin: 0; }\n"
        << QStringList{QStringLiteral("Style sheet book.css, line 1: a data address holds style sheets that import one "
                                      "another through data addresses more than 8 deep, which are not read; left out: ")
                       + QString::fromLatin1(deeper.left(30)) + "..."}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};

    // The checker reads a data address only as written, in lower case, and
    // looks for a file of the name otherwise.
    const QByteArray dot("image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
    const QString misread = QStringLiteral("Style sheet book.css, line 1: \"%1\" is a data address written so that the "
                                           "book's check does not read it as one; left out: background-image: url(\"%2\");");
    // A tab in "data:" makes the checker read it as a file name, so the declaration goes. Two
    // blanks remain where it stood.
    QTest::newRow("data address with a tab in its scheme")
        << "hr { color: red; background-image: url(\"da\tta:" + dot + "\"); }\n"
        << QStringList{misread.arg("da\tta:" + dot, "da ta:" + dot)} << QStringList{"hr { color: red;  }"}
        << QStringList{"background"};
    QTest::newRow("data address in capitals")
        << "hr { color: red; background-image: url(\"DATA:" + dot + "\"); }\n"
        << QStringList{misread.arg("DATA:" + dot, "DATA:" + dot)} << QStringList{"hr { color: red;  }"}
        << QStringList{"background"};

    // What breaks the sheet goes, each part told with its line; every rule
    // around it stays.
    const QString fault = QStringLiteral("Style sheet book.css, line %1: %2; left out: %3");
    // The unclosed comment runs to the end of the sheet, taking the h1 rule with it.
    QTest::newRow("comment never closed")
        << QByteArray("p.a { color: red; }\n/* the end\nh1 { color: blue; }\n")
        << QStringList{fault.arg(2).arg("a comment is never closed", "/* the end h1 { color: blue; }")}
        << QStringList{"p.a { color: red; }"} << QStringList{"the end", "h1"};
    // Only the declaration with the open string goes. The rule and the next rule stay.
    QTest::newRow("string not closed on its line")
        << QByteArray("p.a { color: red; }\nh1 { content: \"abc\n}\nh2 { color: blue; }\n")
        << QStringList{fault.arg(2).arg("a string is not closed on its line", "content: \"abc")}
        << QStringList{"p.a { color: red; }", "h1 {", "h2 { color: blue; }"} << QStringList{"abc"};
    // An unclosed url( swallows the rest of the sheet, so nothing is kept.
    QTest::newRow("url( never closed, the rest of the sheet its address")
        << QByteArray("@import url(style-tavu.css;\np.a { color: red; }\n")
        << QStringList{fault.arg(1).arg("\"url(\" is never closed", "@import url(style-tavu.css; p.a { color: red; }")}
        << QStringList() << QStringList{"@import", "p.a"};
    QTest::newRow("brace that closes nothing")
        << QByteArray("p.a { color: red; }\n}\nh2 { color: blue; }\n")
        << QStringList{fault.arg(2).arg("a \"}\" closes nothing", "}")}
        << QStringList{"p.a { color: red; }", "h2 { color: blue; }"} << QStringList{"}\n}"};
    QTest::newRow("rule never closed")
        << QByteArray("p.a { color: red; }\nh2 { color: blue;\n")
        << QStringList{fault.arg(2).arg("a \"{\" is never closed", "h2 { color: blue;")}
        << QStringList{"p.a { color: red; }"} << QStringList{"h2"};
    // A NUL character is removed and told by its code.
    QTest::newRow("NUL between rules")
        << QByteArray("p.a { color: red; }\n") + QByteArray(1, '\0') + "\nh2 { color: blue; }\n"
        << QStringList{"Style sheet book.css, line 2: the control character U+0000 is left out"}
        << QStringList{"p.a { color: red; }", "h2 { color: blue; }"} << QStringList{QString(QChar(0))};
    QTest::newRow("DEL between rules")
        << QByteArray("p.a { color: red; }\n\x7f\nh2 { color: blue; }\n")
        << QStringList{"Style sheet book.css, line 2: the control character U+007F is left out"}
        << QStringList{"p.a { color: red; }", "h2 { color: blue; }"} << QStringList{QString(QChar(0x7f))};
    // CSS reads a form feed as a line end, in a string too.
    QTest::newRow("form feed inside a string")
        << QByteArray("p.a { color: red; }\nh1 { content: \"a\fb\"; }\nh2 { color: blue; }\n")
        << QStringList{fault.arg(2).arg("a form feed ends a string, as a line end does", "content: \"a b\";")}
        << QStringList{"p.a { color: red; }", "h1 {  }", "h2 { color: blue; }"} << QStringList{"\f", "content"};
    // A form feed outside strings is a line end to CSS.
    QTest::newRow("form feed between rules and declarations")
        << QByteArray("p.a {\fcolor: red;\f}\f\nh2 { color: blue; }\f\n") << QStringList()
        << QStringList{"p.a {\fcolor: red;\f}\f", "h2 { color: blue; }\f"} << QStringList();
    // A backslash before a line end, a blank or a quote inside a bare url()
    // makes it no address for CSS, which the checker reads as one all the
    // same; it is skipped up to a ")" no escape takes.
    const QString badUrl = QStringLiteral("Style sheet book.css, line %1: \"url(\" holds what no address written "
                                          "without quotes may (a blank inside it, a quote, a \"(\", a control "
                                          "character or a backslash before a line end); left out: %2");
    QTest::newRow("backslash before a line end in a bare url()")
        << QByteArray("p.a { color: red; }\np.b { background: url(../style/book-style\\\n.css); color: blue; }\n")
        << QStringList{badUrl.arg(2).arg("background: url(../style/book-style\\ .css);")}
        << QStringList{"p.a { color: red; }", "color: blue; }"} << QStringList{"book-style"};
    // "\)" does not end the url, so skipping runs to the next bare ")", removing "color:red" with
    // it. "color: blue;" after it stays.
    QTest::newRow("escaped parenthesis inside a bad url()")
        << QByteArray("p.a { background: url(a b\\);color:red); color: blue; }\n")
        << QStringList{badUrl.arg(1).arg("background: url(a b\\);color:red);")} << QStringList{"color: blue; }"}
        << QStringList{"color:red"};
    // The semicolon after the rule is told as text between rules and removed.
    QTest::newRow("semicolon after a rule")
        << QByteArray("p.a { color: red; };\nh2 { color: blue; }\n")
        << QStringList{fault.arg(1).arg("text between rules that makes no rule", ";")}
        << QStringList{"p.a { color: red; }", "h2 { color: blue; }"} << QStringList{"};"};
    // "\75 " is "u", so the name is style-tavu.css, but written with escapes the checker cannot
    // read. The import goes.
    QTest::newRow("the book's own sheet written with escapes")
        << QByteArray("@import url(style-tav\\75 .css);\np.a { color: red; }\n")
        << QStringList{QStringLiteral("Style sheet book.css, line 1: \"style-tavu.css\" is written with CSS escapes, "
                                      "which the book's check does not read; left out: @import url(style-tav\\75 .css);")}
        << QStringList{"p.a { color: red; }"} << QStringList{"@import"};
    // A "#" fragment names a place the checker cannot find, so the declaration goes, leaving two
    // blanks.
    QTest::newRow("place inside the book's sheet")
        << QByteArray("p.a { color: red; background: url(\"../style/book-style.css#x\"); }\n")
        << QStringList{QStringLiteral("Style sheet book.css, line 1: \"../style/book-style.css#x\" names a place inside "
                                      "a file, which the book's check cannot find; left out: background: "
                                      "url(\"../style/book-style.css#x\");")}
        << QStringList{"p.a { color: red;  }"} << QStringList{"background"};
    // @charset sharing a line with a rule is removed without a warning, and the rule stays.
    QTest::newRow("charset rule on the line of a rule")
        << QByteArray("@charset \"UTF-8\"; p.a { color: red; }\n") << QStringList()
        << QStringList{"p.a { color: red; }"} << QStringList{"@charset"};

    // A custom property's value and a var() fallback become an address
    // wherever they are used as one: every string they hold is judged as
    // an address, and one leaving the book goes with its declaration.
    const QString webPicture = QStringLiteral("http://host.example/x.png");
    const auto throughVar = [&](const QByteArray& rule, const QByteArray& custom) {
        return QByteArray("html {\n  color: #333;\n  ") + custom + ";\n  " + rule + "\n}\n";
    };
    QTest::newRow("web address through var() in image-set")
        << throughVar("background-image: image-set(var(--u) 1x);", "--u: \"http://host.example/x.png\"")
        << QStringList{outside.arg(3).arg(webPicture, "--u: \"http://host.example/x.png\";")}
        << QStringList{"color: #333;", "background-image: image-set(var(--u) 1x);"} << QStringList{"host"};
    QTest::newRow("web address through var() in -webkit-image-set")
        << throughVar("background-image: -webkit-image-set(var(--u) 1x);", "--u: \"http://host.example/x.png\"")
        << QStringList{outside.arg(3).arg(webPicture, "--u: \"http://host.example/x.png\";")}
        << QStringList{"color: #333;", "-webkit-image-set(var(--u) 1x);"} << QStringList{"host"};
    QTest::newRow("web address through var() of a property another rule sets")
        << QByteArray(":root { --u: \"http://host.example/x.png\"; }\np { background-image: image-set(var(--u) 1x); }\n")
        << QStringList{outside.arg(1).arg(webPicture, "--u: \"http://host.example/x.png\";")}
        << QStringList{":root {", "p { background-image: image-set(var(--u) 1x); }"} << QStringList{"host"};
    QTest::newRow("address of another host without a scheme through var()")
        << throughVar("background-image: image-set(var(--u) 1x);", "--u: \"//host.example/x.png\"")
        << QStringList{outside.arg(3).arg("//host.example/x.png", "--u: \"//host.example/x.png\";")}
        << QStringList{"color: #333;"} << QStringList{"host"};
    // "\68 " is "h", making http, while the warning shows the declaration as written.
    QTest::newRow("web address written with CSS escapes through var()")
        << throughVar("background-image: image-set(var(--u) 1x);", "--u: \"\\68 ttp://host.example/x.png\"")
        << QStringList{outside.arg(3).arg(webPicture, "--u: \"\\68 ttp://host.example/x.png\";")}
        << QStringList{"color: #333;"} << QStringList{"host"};
    QTest::newRow("web address in single quotes through var()")
        << throughVar("background-image: image-set(var(--u) 1x);", "--u: 'https://host.example/x.png'")
        << QStringList{outside.arg(3).arg("https://host.example/x.png", "--u: 'https://host.example/x.png';")}
        << QStringList{"color: #333;"} << QStringList{"host"};
    QTest::newRow("web cursor through var()")
        << throughVar("cursor: image-set(var(--u) 1x), auto;", "--u: \"http://host.example/x.png\"")
        << QStringList{outside.arg(3).arg(webPicture, "--u: \"http://host.example/x.png\";")}
        << QStringList{"color: #333;", "cursor: image-set(var(--u) 1x), auto;"} << QStringList{"host"};
    QTest::newRow("web list marker through var()")
        << throughVar("list-style-image: image-set(var(--u) 1x);", "--u: \"http://host.example/x.png\"")
        << QStringList{outside.arg(3).arg(webPicture, "--u: \"http://host.example/x.png\";")}
        << QStringList{"color: #333;", "list-style-image: image-set(var(--u) 1x);"} << QStringList{"host"};
    QTest::newRow("web border picture through var()")
        << throughVar("border-image: image-set(var(--u) 1x) 30 round;", "--u: \"http://host.example/x.png\"")
        << QStringList{outside.arg(3).arg(webPicture, "--u: \"http://host.example/x.png\";")}
        << QStringList{"color: #333;", "border-image: image-set(var(--u) 1x) 30 round;"} << QStringList{"host"};
    QTest::newRow("web mask through var()")
        << throughVar("mask-image: image-set(var(--u) 1x);", "--u: \"http://host.example/x.png\"")
        << QStringList{outside.arg(3).arg(webPicture, "--u: \"http://host.example/x.png\";")}
        << QStringList{"color: #333;", "mask-image: image-set(var(--u) 1x);"} << QStringList{"host"};
    QTest::newRow("web address as a var() fallback")
        << QByteArray("p {\n  background-image: image-set(var(--none, \"http://host.example/x.png\") 1x);\n  color: red;\n}\n")
        << QStringList{outside.arg(2).arg(webPicture, "background-image: image-set(var(--none, \"http://host.example/x.png\") 1x);")}
        << QStringList{"color: red;"} << QStringList{"host", "background-image"};
    // Through the chain the warning names --a, where the address stands. --b, which only refers to
    // it, stays.
    QTest::newRow("web address through a chain of var()")
        << QByteArray(":root {\n  --a: \"http://host.example/x.png\";\n  --b: var(--a);\n}\n"
                      "p { background-image: image-set(var(--b) 1x); }\n")
        << QStringList{outside.arg(2).arg(webPicture, "--a: \"http://host.example/x.png\";")}
        << QStringList{"--b: var(--a);", "p { background-image: image-set(var(--b) 1x); }"} << QStringList{"host"};
    // Any string in the value counts: the second makes the whole declaration go, including a.png.
    QTest::newRow("web address as the second string of a custom property")
        << throughVar("background-image: image-set(var(--u));", "--u: \"a.png\" 1x, \"http://host.example/x.png\" 2x")
        << QStringList{outside.arg(3).arg(webPicture, "--u: \"a.png\" 1x, \"http://host.example/x.png\" 2x;")}
        << QStringList{"color: #333;"} << QStringList{"host", "a.png"};
    // What is plainly no address stays, and so does what, as an address,
    // stays in the book: where it is used it is text, or it names the
    // book's own files.
    QTest::newRow("custom properties holding text, paths and data stay")
        << QByteArray(":root {\n  --sep: \"・\";\n  --label: 'Note';\n  --path: \"images/a.png\";\n"
                      "  --dot: \"data:image/png;base64,AAAA\";\n}\n"
                      "p::before { content: var(--label) var(--sep, \"—\"); }\n")
        << QStringList()
        << QStringList{"--sep: \"・\";", "--label: 'Note';", "--path: \"images/a.png\";",
                       "--dot: \"data:image/png;base64,AAAA\";", "content: var(--label) var(--sep, \"—\");"}
        << QStringList();
    // Where a string ends up used as an address cannot be told from where it
    // stands: every string is judged as one, but a selector's and the text
    // content and quotes show or a font family names, which no reading
    // system fetches whatever it holds.
    QTest::newRow("web address as the text of content, after a rule named like a custom property, stays")
        << QByteArray("--x { color: red; }\np::after { content: \"http://host.example/x.png\"; }\n")
        << QStringList() << QStringList{"--x { color: red; }", "content: \"http://host.example/x.png\";"}
        << QStringList();
    QTest::newRow("web address as a var() fallback in content, after a custom property, goes")
        << QByteArray("p { --sep: \"・\"; }\np::after { content: var(--none, \"http://host.example/x.png\"); }\n")
        << QStringList{outside.arg(2).arg(webPicture, "content: var(--none, \"http://host.example/x.png\");")}
        << QStringList{"--sep: \"・\";", "p::after {"} << QStringList{"host"};
    // A font family name is never fetched, so it stays.
    QTest::newRow("web address as a font family stays")
        << QByteArray("body { font-family: \"http://fonts.example.com/m\", serif; }\n") << QStringList()
        << QStringList{"body { font-family: \"http://fonts.example.com/m\", serif; }"} << QStringList();
    // Read as an address, a scheme that needs a host names none in a label.
    QTest::newRow("labels that read as a scheme without a host stay, as text and in custom properties")
        << QByteArray(":root { --a: \"HTTP: \"; --b: \"HTTPS: 443\"; }\n"
                      "h1::before { content: \"FTP: \"; quotes: \"ws: \" \"\"; }\n")
        << QStringList()
        << QStringList{"--a: \"HTTP: \";", "--b: \"HTTPS: 443\";", "content: \"FTP: \";", "quotes: \"ws: \" \"\";"}
        << QStringList();
    QTest::newRow("web address as an @property's initial value")
        << QByteArray("@property --u {\n  syntax: \"*\";\n  inherits: true;\n  initial-value: \"http://host.example/x.png\";\n}\n"
                      "p { background-image: image-set(var(--u) 1x); }\n")
        << QStringList{outside.arg(4).arg(webPicture, "initial-value: \"http://host.example/x.png\";")}
        << QStringList{"syntax: \"*\";", "inherits: true;", "p { background-image: image-set(var(--u) 1x); }"}
        << QStringList{"host"};
    // A comment between the name and its colon still marks a custom property.
    QTest::newRow("web address in a custom property whose name a comment parts from its colon")
        << throughVar("background-image: image-set(var(--u) 1x);", "--u/* the picture */: \"http://host.example/x.png\"")
        << QStringList{outside.arg(3).arg(webPicture, "--u/* the picture */: \"http://host.example/x.png\";")}
        << QStringList{"color: #333;", "background-image: image-set(var(--u) 1x);"} << QStringList{"host"};
    // An env() fallback is judged as a var() fallback is.
    QTest::newRow("web address as an env() fallback")
        << QByteArray("p {\n  color: red;\n  background-image: image-set(env(none, \"http://host.example/x.png\") 1x);\n}\n")
        << QStringList{outside.arg(3).arg(webPicture,
                                          "background-image: image-set(env(none, \"http://host.example/x.png\") 1x);")}
        << QStringList{"color: red;"} << QStringList{"host", "env("};
    // Labels such as "Tip:" or "Chapter:" read as text, not a scheme.
    QTest::newRow("text that only reads as a scheme stays, in a custom property too")
        << QByteArray("p.tip::before { --label: \"Tip: read this\"; content: var(--label); }\n"
                      "h1::before { content: \"Chapter: \"; }\n")
        << QStringList()
        << QStringList{"p.tip::before { --label: \"Tip: read this\"; content: var(--label); }",
                       "h1::before { content: \"Chapter: \"; }"}
        << QStringList();
    // An attribute selector's string is matched and never fetched, so it stays.
    QTest::newRow("web address in an attribute selector is matched, never fetched")
        << QByteArray("a[href^=\"http://\"]::after { content: \"+\"; }\n") << QStringList()
        << QStringList{"a[href^=\"http://\"]::after { content: \"+\"; }"} << QStringList();
    // A var( never closed holds the rest of the sheet for CSS; the checker
    // refuses the ";" inside it, so the declaration goes as its writer
    // ended it, and what follows stays.
    QTest::newRow("var( never closed leaves out its declaration alone")
        << QByteArray("a { width: var(--w, 1px; }\nb { content: \"Note: see below\"; }\n")
        << QStringList{QStringLiteral("Style sheet book.css, line 1: \"var(\" is not closed before its declaration or "
                                      "rule ends; left out: width: var(--w, 1px;")}
        << QStringList{"a {  }", "b { content: \"Note: see below\"; }"} << QStringList{"var("};
    // Brackets CSS finds the end of hold a ";" or a brace as part of what
    // they hold, which the checker refuses: their declaration goes whole.
    const QString held = QStringLiteral("Style sheet book.css, line %1: a \"%2\" inside brackets, which CSS reads as "
                                        "part of what they hold and the book's check refuses; left out: %3");
    // "--a:[;];" goes whole, leaving "p{color:red}".
    QTest::newRow("semicolon held by square brackets goes with its declaration")
        << QByteArray("p{--a:[;];color:red}\nh1 { margin: 0; }\n") << QStringList{held.arg(1).arg(";", "--a:[;];")}
        << QStringList{"p{color:red}", "h1 { margin: 0; }"} << QStringList{"[;]"};
    QTest::newRow("block held by parentheses goes with its declaration")
        << QByteArray("p { --x: ({ a; b }); color: red; }\n") << QStringList{held.arg(1).arg("{", "--x: ({ a; b });")}
        << QStringList{"p {  color: red; }"} << QStringList{"({"};

    // Brackets nest within one declaration as deep as no real sheet does,
    // and no further: the book's checker runs out of stack on a few thousand.
    const QString tooDeep = QStringLiteral("Style sheet book.css, line %1: brackets nested more than 32 deep; left out: ");
    // Builds a width of depth calc( calls around 1px, closed by the same number of ")".
    const auto nestedCalc = [](int depth) {
        return "width: " + QByteArray("calc(").repeated(depth) + "1px" + QByteArray(")").repeated(depth) + ";";
    };
    QTest::newRow("brackets nested 32 deep stay")
        << "p {\n  color: red;\n  " + nestedCalc(32) + "\n}\n" << QStringList()
        << QStringList{"color: red;", QString::fromLatin1(nestedCalc(32))} << QStringList();
    QTest::newRow("brackets nested 33 deep are left out")
        << "p {\n  color: red;\n  " + nestedCalc(33) + "\n}\n"
        << QStringList{tooDeep.arg(3) + QString::fromLatin1(nestedCalc(33))}
        << QStringList{"color: red;"} << QStringList{"calc("};
    // 16 times "f([" plus "(x)" give 16 * 2 + 1 = 33 brackets deep, so the declaration goes.
    QTest::newRow("functions and square brackets nested 33 deep are left out")
        << "p { color: red; --grid: " + QByteArray("f([").repeated(16) + "(x)" + QByteArray("])").repeated(16) + "; }\n"
        << QStringList{tooDeep.arg(1) + "--grid: f([f([..."} << QStringList{"color: red;"} << QStringList{"f(["};
    // 2000 nested parentheses far exceed 32. The declaration goes, and the next rule stays.
    QTest::newRow("two thousand parentheses in a custom property")
        << "p { color: red; --x: " + QByteArray(2000, '(') + QByteArray(2000, ')') + "; }\nh1 { margin: 0; }\n"
        << QStringList{tooDeep.arg(1) + "--x: ((((..."} << QStringList{"color: red;", "h1 { margin: 0; }"}
        << QStringList{"(("};

    // An escape reads up to six hex digits and one blank after them; the
    // address is read as a reading system reads it once they are undone.
    QTest::newRow("hex escape of six digits is one character")
        << QByteArray("@import url(\"\\000068ttp://host.example/x.css\");\nh1 { margin: 0; }\n")
        << QStringList{outside.arg(1).arg("http://host.example/x.css",
                                          "@import url(\"\\000068ttp://host.example/x.css\");")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    // Only six digits are read, "000006", a control character shown as a blank. The "8" stays, so
    // "8ttp:" is no web scheme and the address is told as missing.
    QTest::newRow("hex escape of seven digits leaves the seventh")
        << QByteArray("@import url(\"\\0000068ttp://host.example/x.css\");\nh1 { margin: 0; }\n")
        << QStringList{missing.arg(1).arg(" 8ttp://host.example/x.css",
                                          "@import url(\"\\0000068ttp://host.example/x.css\");")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    // "\1f " is U+001F, shown as a blank before http, and the address is still told as outside.
    QTest::newRow("escaped U+001F before a web address is trimmed")
        << QByteArray("@import url(\"\\1f http://host.example/x.css\");\nh1 { margin: 0; }\n")
        << QStringList{outside.arg(1).arg(" http://host.example/x.css", "@import url(\"\\1f http://host.example/x.css\");")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    // "\0 " becomes U+FFFD followed by http, so there is no scheme at the start and the file is
    // told as missing.
    QTest::newRow("escaped NUL reads as a replacement character")
        << QByteArray("@import url(\"\\0 http://host.example/x.css\");\nh1 { margin: 0; }\n")
        << QStringList{missing.arg(1).arg(QString(QChar(0xFFFD)) + "http://host.example/x.css",
                                          "@import url(\"\\0 http://host.example/x.css\");")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};
    // A raw U+001F is removed with a warning. The blank beside it stays.
    QTest::newRow("U+001F is left out, U+0020 beside it is a blank")
        << QByteArray("p.a { color: red; }\n \x1f\nh2 { color: blue; }\n")
        << QStringList{"Style sheet book.css, line 2: the control character U+001F is left out"}
        << QStringList{"p.a { color: red; }", "h2 { color: blue; }"} << QStringList{QString(QChar(0x1f))};

    // A data address's sheet is never cut: a reading system reads what its
    // broken statements hold as it can, so their addresses count however
    // the statement is broken, at every depth read.
    const auto importOf = [&](const QByteArray& css) { return "@import \"" + dataSheet(css) + "\";"; };
    const QStringList brokenData{outside.arg(1).arg(webPicture, "@import \"data:text/css;base64,...")};
    const QByteArray afterImport("\nh1 { margin: 0; }\n");
    // Ten ways of breaking the data sheet's statement; each row wraps its sheet once and adds the
    // h1 rule after it.
    const QList<std::pair<const char*, QByteArray>> broken{
        {"a string not closed", "p { background: url(http://host.example/x.png) \"abc\n}\n"},
        {"a form feed inside a string", "p { background: url(http://host.example/x.png) \"a\fb\"; }\n"},
        {"a url( never closed", "p { background: url(http://host.example/x.png"},
        {"a block never closed", "p { background: url(http://host.example/x.png)"},
        {"an escape cut short by the end", "p { background: image-set(\"http://host.example/x.png\\"},
        {"a backslash before a line end", "p { background: url(http://host.example/x.png) \\\n; }\n"},
        {"a control character", "p { background: url(http://host.example/x.png)\x01; }\n"},
        {"a comment never closed", "p { background: url(http://host.example/x.png) /* the end"},
        {"text between rules", "url(http://host.example/x.png);\np { color: red; }\n"},
        {"brackets nested too deep",
         "p { background: url(http://host.example/x.png) " + QByteArray(40, '(') + QByteArray(40, ')') + "; }\n"},
    };
    for (const auto& way : broken) {
        QTest::newRow(qPrintable(QStringLiteral("web address in a data sheet's statement broken by %1")
                                         .arg(QLatin1String(way.first))))
            << importOf(way.second) + afterImport << brokenData << QStringList{"h1 { margin: 0; }"}
            << QStringList{"@import"};
    }
    // Each pass wraps the first broken sheet once more. With the row's own wrap the depth equals
    // the loop's depth, from 2 to 8.
    QByteArray holder = broken.first().second;
    for (int depth = 2; depth <= 8; ++depth) {
        holder = importOf(holder);
        QTest::newRow(qPrintable(QStringLiteral("web address in a broken statement of a data sheet %1 deep").arg(depth)))
            << importOf(holder) + afterImport << brokenData << QStringList{"h1 { margin: 0; }"}
            << QStringList{"@import"};
    }
    // Two more wraps around a holder of 7 make 9 deep, past the limit. The warning tells the depth
    // instead of the address.
    QTest::newRow("web address in a broken statement of a data sheet 9 deep")
        << importOf(importOf(holder)) + afterImport
        << QStringList{QStringLiteral("Style sheet book.css, line 1: a data address holds style sheets that import one "
                                      "another through data addresses more than 8 deep, which are not read; left out: ...")}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"@import"};

    // However often it is broken, the first hundred lines are named and
    // the rest counted on one line.
    QStringList strays;
    for (int line = 2; line < 102; ++line)
        strays << fault.arg(line).arg("a \"}\" closes nothing", "}");
    QTest::newRow("a hundred thousand braces that close nothing")
        << QByteArray("p.a { color: red; }\n") + QByteArray("}\n").repeated(100000)
        << strays + QStringList{QStringLiteral("And 99900 more like it: ")
                                + fault.arg(102).arg("a \"}\" closes nothing", "}")}
        << QStringList{"p.a { color: red; }"} << QStringList{"}\n}"};
    // 200000 unclosed braces make one warning, with the text cut to ten braces and "...".
    QTest::newRow("two hundred thousand braces never closed")
        << QByteArray("p.a { color: red; }\n") + QByteArray(200000, '{')
        << QStringList{fault.arg(2).arg("a \"{\" is never closed", "{{{{{{{{{{...")}
        << QStringList{"p.a { color: red; }"} << QStringList{"{{"};
    QByteArray pictures("p.a { color: red; background: url(http://example.com/a.png)");
    // One url plus 19999 repeats make 20000 web addresses in one declaration. They are told once,
    // then with "Repeated 19999 more times".
    pictures += QByteArray(", url(http://example.com/a.png)").repeated(19999) + "; }\n";
    const QString web = outside.arg(1).arg("http://example.com/a.png", "background: url(http://example.com/a.png), ...");
    QTest::newRow("twenty thousand web pictures in one declaration")
        << pictures << QStringList{web, QStringLiteral("Repeated 19999 more times: ") + web}
        << QStringList{"p.a { color: red;  }"} << QStringList{"example.com"};
}

// The project's style sheet is read, not copied blind: what a reading
// system would fetch from outside, or would look for in vain, goes with
// what holds it, each told with the sheet and the line; the book passes
// the checker.
void TestContainer::userStyleSheetReferences()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, gone);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("ch.txt")), "A chapter.\n"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("book.css")), sheet));
    // A project enables the user sheet and names one chapter and the output book.epub, both
    // relative to the project's folder.
    const QJsonObject project{{QStringLiteral("info.title"), QStringLiteral("Book")},
                              {QStringLiteral("info.creator1"), QStringLiteral("Author")},
                              {QStringLiteral("info.publisher"), QStringLiteral("Press")},
                              {QStringLiteral("making.epubPath"), QStringLiteral("book.epub")},
                              {QStringLiteral("making.userCss.enable"), true},
                              {QStringLiteral("contents"),
                               QJsonArray{QJsonObject{{QStringLiteral("path"), QStringLiteral("ch.txt")}}}}};
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("book.tavu")), QJsonDocument(project).toJson()));

    const TestSupport::ProcessResult r =
            TestSupport::runCli({QStringLiteral("--tavu-file"), dir.filePath(QStringLiteral("book.tavu"))});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QStringList told;
    // Warnings come on the error channel. Count lines that begin "Repeated" or "And" are kept only
    // when they name a style sheet warning.
    for (const QString& line : r.errLines()) {
        if (line.startsWith(QLatin1String("Style sheet "))
            || ((line.startsWith(QLatin1String("Repeated ")) || line.startsWith(QLatin1String("And ")))
                && line.contains(QLatin1String(": Style sheet "))))
            told << line;
    }
    QCOMPARE(told.size(), warnings.size());
    for (int k = 0; k < told.size(); ++k) {
        const QString& wanted = warnings.at(k);
        // A wanted line ending in "..." is compared only up to those dots.
        if (wanted.endsWith(QLatin1String("...")))
            QVERIFY2(told.at(k).startsWith(wanted.chopped(3)), qPrintable(told.at(k)));
        else
            QCOMPARE(told.at(k), wanted);
    }

    const QString book = dir.filePath(QStringLiteral("book.epub"));
    TAVU_VERIFY_EPUBCHECK(book);
    const QString css = QString::fromUtf8(TestSupport::readBook(book).value(QStringLiteral("item/style/book-style.css")));
    const QString added = css.mid(css.indexOf(QLatin1String("/* User CSS")));
    QVERIFY2(!added.isEmpty(), qPrintable(css));
    for (const QString& text : kept)
        QVERIFY2(added.contains(text), qPrintable(text + QStringLiteral("\n---\n") + added));
    for (const QString& text : gone)
        QVERIFY2(!added.contains(text), qPrintable(text + QStringLiteral("\n---\n") + added));
}

// The program's own "user.css" joins every book its project does not give
// a sheet of its own, read as the project's is.
void TestContainer::programStyleSheetReferences_data()
{
    QTest::addColumn<QByteArray>("sheet");      // beside the program
    QTest::addColumn<QStringList>("warnings");  // in order; one ending in "..." is the start of its line
    QTest::addColumn<QStringList>("kept");      // in the book's style sheet
    QTest::addColumn<QStringList>("gone");      // nowhere in it

    QTest::newRow("web address in a statement a string leaves open")
        << QByteArray("p.a { color: red; }\np.b { background: url(http://host.example/x.png) \"abc\n}\n")
        << QStringList{"Style sheet user.css, line 2: a string is not closed on its line; left out: background: "
                       "url(http://host.example/x.png) \"abc"}
        << QStringList{"p.a { color: red; }", "p.b {"} << QStringList{"host"};
    QTest::newRow("web address through var()")
        << QByteArray("html {\n  --u: \"http://host.example/x.png\";\n  background-image: image-set(var(--u) 1x);\n}\n")
        << QStringList{"Style sheet user.css, line 2: \"http://host.example/x.png\" lies outside the book, which "
                       "fetches nothing; left out: --u: \"http://host.example/x.png\";"}
        << QStringList{"background-image: image-set(var(--u) 1x);"} << QStringList{"host"};
    QTest::newRow("web address in a broken statement of a data sheet")
        << "@import \"data:text/css;base64,"
               + QByteArray("p { background: url(http://host.example/x.png) \"abc\n}\n").toBase64()
               + "\";\nh1 { margin: 0; }\n"
        << QStringList{"Style sheet user.css, line 1: \"http://host.example/x.png\" lies outside the book, which "
                       "fetches nothing; left out: @import \"data:text/css;base64,..."}
        << QStringList{"h1 { margin: 0; }"} << QStringList{"data:"};
    QTest::newRow("brackets nested 33 deep")
        << "p { color: red; --x: " + QByteArray(33, '(') + QByteArray(33, ')') + "; }\n"
        << QStringList{"Style sheet user.css, line 1: brackets nested more than 32 deep; left out: --x: "
                       + QString(33, QLatin1Char('(')) + QString(33, QLatin1Char(')')) + ";"}
        << QStringList{"p { color: red;  }"} << QStringList{"--x"};
}

void TestContainer::programStyleSheetReferences()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, gone);

    // A copy of the program, with its template, beside which its own sheet lies.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    // A copy of the program in bin, with its template beside it, makes user.css in bin the
    // program's own sheet.
    const QString program = dir.filePath(QStringLiteral("bin/tavu-cli"));
    QVERIFY(QFile::copy(TestSupport::cliPath(), program));
    QVERIFY(QFile::copy(TestSupport::binDir() + QStringLiteral("/template.zip"),
                        dir.filePath(QStringLiteral("bin/template.zip"))));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("bin/user.css")), sheet));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("ch.txt")), "A chapter.\n"));
    const QString book = dir.filePath(QStringLiteral("book.epub"));

    // No project file is given, so the program's own sheet joins the book.
    const TestSupport::ProcessResult r = TestSupport::runProgram(
            program, {QStringLiteral("--title"), QStringLiteral("Book"), QStringLiteral("--creator1"),
                      QStringLiteral("Author"), QStringLiteral("--publisher"), QStringLiteral("Press"),
                      QStringLiteral("--output"), book,
                      dir.filePath(QStringLiteral("ch.txt"))});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QStringList told;
    for (const QString& line : r.errLines()) {
        // Only lines starting "Style sheet " are kept, since these rows expect no count lines.
        if (line.startsWith(QLatin1String("Style sheet ")))
            told << line;
    }
    QCOMPARE(told.size(), warnings.size());
    for (int k = 0; k < told.size(); ++k) {
        const QString& wanted = warnings.at(k);
        if (wanted.endsWith(QLatin1String("...")))
            QVERIFY2(told.at(k).startsWith(wanted.chopped(3)), qPrintable(told.at(k)));
        else
            QCOMPARE(told.at(k), wanted);
    }

    TAVU_VERIFY_EPUBCHECK(book);
    const QString css = QString::fromUtf8(TestSupport::readBook(book).value(QStringLiteral("item/style/book-style.css")));
    for (const QString& text : kept)
        QVERIFY2(css.contains(text), qPrintable(text + QStringLiteral("\n---\n") + css));
    for (const QString& text : gone)
        QVERIFY2(!css.contains(text), qPrintable(text + QStringLiteral("\n---\n") + css));
}

int main(int argc, char** argv)
{
    // Each book is checked by a Java program; on a busy machine a test
    // function of several books outlasts QtTest's default five minutes.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "590000");
    QGuiApplication app(argc, argv);  // the PDF fixture is painted
    TestContainer test;
    // qExec receives the command line, so slots and rows can be chosen when running the binary.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_container.moc"
