// DocumentReader::extractZip on arbitrary archives. The target folder sits
// a few levels deep in a folder of its own; after each run every level
// above it must hold nothing but the way down, whatever the archive's
// entry names, and nothing inside may be a symlink.

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "document/documentreader.h"
#include "fuzzsupport.h"

namespace {

const int depth = 4;
QString root;    // depth levels above the target
QString target;

// Only the next level down (and at the bottom, the archive) may be in each
// level above the target.
void checkNothingOutside()
{
    QString level = root;
    for (int i = 0; i <= depth; i++) {
        const QStringList names = QDir(level).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        const QString next = i < depth ? QStringLiteral("l%1").arg(i + 1) : QStringLiteral("out");
        for (const QString& name : names)
            FUZZ_CHECK(name == next || (i == depth && name == QLatin1String("archive.zip")));
        level += QLatin1Char('/') + next;
    }
    QDirIterator it(target, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        FUZZ_CHECK(!it.fileInfo().isSymLink());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    root = FuzzSupport::scratchDir() + QStringLiteral("/zip");
    QString folder = root;
    for (int i = 1; i <= depth; i++)
        folder += QStringLiteral("/l%1").arg(i);
    QDir().mkpath(folder);
    target = folder + QStringLiteral("/out");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString level = root;
    for (int i = 1; i <= depth; i++)
        level += QStringLiteral("/l%1").arg(i);
    const QString archive = level + QStringLiteral("/archive.zip");
    {
        QFile file(archive);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    QDir(target).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(target));

    // Small limits keep a bomb from filling the disk during fuzzing.
    DocumentReader::extractZip(archive, target, 16 * 1024 * 1024, 256);

    checkNothingOutside();
    QDir(target).removeRecursively();
    return 0;
}
