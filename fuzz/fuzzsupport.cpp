/*
 * Prepares the process for a fuzz target. initialize selects the offscreen platform, silences Qt
 * messages, creates one QCoreApplication and a temporary scratch folder, and moves XDG_CONFIG_HOME
 * inside that folder. scratchDir and writeScratchFile dereference scratch, so they must run after
 * initialize. fail prints where a check broke and aborts.
 */
#include "fuzzsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

namespace {

// Null until initialize runs, and deleted again by the atexit handler.
QTemporaryDir* scratch = nullptr;

// Readers report bad input through qWarning; millions of runs would drown
// libFuzzer's own output in it.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Every message except a fatal one is dropped. A fatal one is printed and aborts, so it still
    // counts as a crash.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void initialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietHandler);
    // Static, so it is built once and lives for the whole process. It keeps a reference to *argc,
    // which must therefore stay valid.
    static QCoreApplication app(*argc, *argv);
    // QTemporaryDir replaces the XXXXXX with random characters, so parallel fuzz processes get
    // separate folders.
    scratch = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tavu-fuzz-XXXXXX"));
    if (!scratch->isValid())
        fail("scratch folder", __FILE__, __LINE__);
    // Settings of the job stay inside the scratch folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch->filePath(QStringLiteral("config"))));
    // Deletes the folder at normal exit; an abort from fail skips this and leaves it in place.
    std::atexit([] { delete scratch; scratch = nullptr; });
}

QString scratchDir()
{
    return scratch->path();
}

QString writeScratchFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = scratch->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("scratch file not writable", __FILE__, __LINE__);
    // With size 0 nothing is written, but the file is still created or truncated to empty.
    if (size > 0 && file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        fail("scratch file not written", __FILE__, __LINE__);
    file.close();
    return path;
}

void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
    std::abort();
}

}
