#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include <QColor>
#include <QDomNode>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct DocumentItem;
namespace Document {
enum class ContentType;
}

// Helpers the tests share: where the built programs and fixtures are, running
// tavu-cli, and checking a book with the real epubcheck.
namespace TestSupport {

QString binDir();
QString cliPath();
QString dataDir();
QString sourceDir();

// Puts the book template beside this test program, where a run looks for it
// as it does beside tavu-cli; true when it is there.
bool templateBesideProgram();

// A row of the content list: a file of that type, there.
DocumentItem contentRow(Document::ContentType type, const QString& path);

struct ProcessResult {
    bool started = false;
    int exitCode = -1;
    QString out;  // standard output
    QString err;  // standard error
    QStringList errLines() const;
};

// Runs program with the arguments; the environment gets QT_QPA_PLATFORM=offscreen
// unless extraEnv sets it otherwise ("NAME=value" sets, "NAME" removes).
ProcessResult runProgram(const QString& program, const QStringList& args, const QStringList& extraEnv = QStringList(),
                         const QString& workingDir = QString());
// The same for tavu-cli.
ProcessResult runCli(const QStringList& args, const QStringList& extraEnv = QStringList(),
                     const QString& workingDir = QString());
// The same, tavu-cli started by another program: wrapper's first entry is
// run with the rest of it, tavu-cli's path and the arguments.
ProcessResult runCliThrough(const QStringList& wrapper, const QStringList& args,
                            const QStringList& extraEnv = QStringList());

// Writes an executable shell script: "#!/bin/sh", a line end, then body.
bool writeScript(const QString& path, const QByteArray& body);

// Stand-ins for outside programs (java, 7z, which...), each a script or a
// file that may not be run, in a folder of their own that goes first on the
// search path: on this process's PATH from putOnPath until the object goes
// (PATH is then as it was), or on a child's through searchPath.
class FakePrograms
{
public:
    FakePrograms();
    ~FakePrograms();
    FakePrograms(const FakePrograms&) = delete;
    FakePrograms& operator=(const FakePrograms&) = delete;

    bool isValid() const;
    // An executable script named name: "#!/bin/sh", then body.
    bool addScript(const QString& name, const QByteArray& body);
    // A file named name that may not be run.
    bool addFile(const QString& name, const QByteArray& bytes = QByteArray());
    QString folder() const;
    QString path(const QString& name) const;
    // The folder, then, with the system's, the search path this process had.
    QString searchPath(bool with_system = true) const;
    void putOnPath(bool with_system = true);

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
    bool m_put = false;
};

// While it lives, this process takes in the orphans of its descendants (it
// is a child subreaper), so that it can learn how each of them ended.
class OrphansTakenIn
{
public:
    OrphansTakenIn();
    ~OrphansTakenIn();
    OrphansTakenIn(const OrphansTakenIn&) = delete;
    OrphansTakenIn& operator=(const OrphansTakenIn&) = delete;
};

// Whether SIGKILL ended pid, a descendant this process takes in (see
// OrphansTakenIn) whose parent never reaps it. It is sent SIGTERM first, so
// that one still running ends of that instead and the answer comes at once;
// so is its parent, when given, which is awaited: it hands pid over as it
// ends.
bool killedOutright(qint64 pid, qint64 parent = 0);

// The entries of tavu-cli's help, two columns that Qt wraps to the terminal
// width, put back together: the syntax ("--title <title>", "file1") to its
// text, its lines joined by spaces.
QHash<QString, QString> helpEntries(const QString& help);

struct EpubcheckResult {
    bool ran = false;       // java started and epubcheck printed its summary line
    int exitCode = -1;
    int fatals = -1;
    int errors = -1;
    int warnings = -1;
    QString output;         // both streams, for failure messages
    bool clean() const { return ran && exitCode == 0 && fatals == 0 && errors == 0 && warnings == 0; }
};

// A node written with its attributes sorted, so that expectations do not
// depend on the order the DOM keeps attributes in.
QString canonical(const QDomNode& node);
QString canonicalChildren(const QDomNode& node);

// Writes a PDF whose pages have the given sizes in points, each filled with
// `fill` edge to edge; an invalid colour leaves the pages empty.
bool writePdf(const QString& path, const QList<QSizeF>& pages, const QColor& fill);

// A PNG chunk: length, type, body and CRC (made wrong on request), so that
// each fault a file can carry can be put in on purpose.
QByteArray pngChunk(const QByteArray& type, const QByteArray& body, bool wrong_crc = false);

// A 10x10 PNG of palette indexes with the given palette, an ancillary chunk
// before its image data, and padding after the end of its compressed data.
QByteArray pngWithPalette(const QByteArray& palette, const QByteArray& ancillary = QByteArray(),
                          const QByteArray& padding = QByteArray());

// A small real picture ("PNG" or "JPEG") whose header claims another size:
// a few bytes that would ask a decoder for gigabytes.
QByteArray pictureClaiming(const char* format, const QSize& claimed);
// The same JPEG (baseline or progressive) with another size in its frame header.
QByteArray jpegClaiming(QByteArray jpeg, const QSize& claimed);
// A real JPEG of one grey, baseline or progressive, any size up to 65535 x
// 65535, written by hand in two bits a block: a 10000 x 6800 photo's file
// is 265 KB, and Qt's decoder reads it whole without a fault. Its colour is
// one grey component, or three as cameras write them: 4:2:0, luma sampled
// twice each way, or 4:4:4.
enum class JpegColour { Grey, Half, Full };
QByteArray greyJpeg(const QSize& size, bool progressive = false, JpegColour colour = JpegColour::Grey);
// A JPEG's colour profile segment: its number, the count of segments it
// names, and its part of the profile.
QByteArray jpegProfileSegment(int number, int count, const QByteArray& part);
// The baseline JPEG with segments put before its frame header and after it.
QByteArray jpegAroundFrame(QByteArray jpeg, const QByteArray& before, const QByteArray& after);
// The EXIF block (a TIFF structure) giving the orientation (1 to 8) a phone
// or camera writes, little-endian or, on request, big-endian.
QByteArray exifOrientation(int orientation, bool big_endian = false);
// The JPEG with an EXIF segment after its start marker giving the orientation.
QByteArray jpegTurned(QByteArray jpeg, int orientation, bool big_endian = false);
// The PNG with an eXIf chunk after its header giving the orientation.
QByteArray pngTurned(QByteArray png, int orientation, bool big_endian = false);

// The start of an EPUB book, the stored "mimetype" entry as the first of
// its archive, then tail: what an earlier book at a book's path begins
// with, which the book may replace (any other file there it may not).
QByteArray epubBookStart(const QByteArray& tail = QByteArray());

// What a stand-in for the epubcheck jar holds: a ZIP archive's first local
// header, as a jar opens, that java itself cannot run (no entry whole, no
// manifest).
QByteArray standInJar();

// Every file and folder below root (folders as "name/"), with the files' bytes
// (a FIFO or device is never opened): what a run must leave as it was.
QMap<QString, QByteArray> snapshot(const QString& root);

// The entries of a book (any ZIP file) by name; empty when it does not open.
QHash<QString, QByteArray> readBook(const QString& epubPath);

QString epubcheckJar();
EpubcheckResult runEpubcheck(const QString& epubPath);

}

// Fails the current test unless the book passes epubcheck with 0 errors and 0 warnings.
#define TAVU_VERIFY_EPUBCHECK(path)                                                   \
    do {                                                                              \
        const TestSupport::EpubcheckResult _r = TestSupport::runEpubcheck(path);      \
        if (!_r.clean())                                                              \
            QFAIL(qPrintable(QStringLiteral("epubcheck rejected %1:\n%2").arg(path, _r.output))); \
    } while (0)

#endif
