#include "documentreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include "document/tools.h"
#include "document/ziparchivefile.h"

DocumentReader::DocumentReader(QObject* parent)
    : QObject(parent)
{
}

DocumentReader::~DocumentReader() = default;

Document::TextFlowDirection DocumentReader::currentTextFlowDirection()
{
    return Document::TextFlowDirection::Horizontal;
}

int DocumentReader::maxTocOutlineLevel()
{
    return 999;
}

QList<QList<ParagraphItem>> DocumentReader::getNoteParagraphList(const QString& note_key) const
{
    Q_UNUSED(note_key)
    return {};
}

namespace {

// An entry name that could write outside the target folder whatever the
// folder is: absolute, with a drive letter, or climbing with "..". A NUL
// would cut the name where the file system reads it, so the entry would
// land under another name.
bool isUnsafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
        return true;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return true;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return true;
    }
    return false;
}

bool isSymlinkEntry(const QuaZipFileInfo64& info)
{
    // Unix mode bits live in the high half of the external attributes.
    const quint32 mode = info.externalAttr >> 16;
    return info.isSymbolicLink() || (mode & 0170000) == 0120000;
}

bool isInside(const QString& path, const QString& root)
{
    return path.startsWith(root + QLatin1Char('/'));
}

// Whether path, or a folder between root and it, is a file that an earlier
// entry wrote where this one needs a folder.
bool fileStandsInTheWay(const QString& path, const QString& root)
{
    for (QString at = path; isInside(at, root); at = QFileInfo(at).path()) {
        const QFileInfo info(at);
        if (info.exists() && !info.isDir())
            return true;
    }
    return false;
}

// The general purpose flag of an encrypted entry, and the method number of
// AES encryption, which stands where the compression method would.
const quint16 kEncryptedFlag = 0x0001;
const quint16 kAesMethod = 99;

// A compression method by the name its writers give it.
QString methodName(int method)
{
    switch (method) {
    case 1: return QStringLiteral("Shrink");
    case 6: return QStringLiteral("Implode");
    case 9: return QStringLiteral("Deflate64");
    case 12: return QStringLiteral("bzip2");
    case 14: return QStringLiteral("LZMA");
    case 93: return QStringLiteral("Zstandard");
    case 95: return QStringLiteral("XZ");
    case 98: return QStringLiteral("PPMd");
    default: return QStringLiteral("method %1").arg(method);
    }
}

bool refuse(DocumentReader::ZipRefusal& refusal, DocumentReader::ZipRefusal::Cause cause,
            const QString& entry = QString(), qint64 bound = 0)
{
    // The first refusal is the one told.
    if (refusal.cause == DocumentReader::ZipRefusal::None) {
        refusal.cause = cause;
        refusal.entry = entry;
        refusal.bound = bound;
    }
    return false;
}

// One archive being unpacked into one folder, step by step: the listing
// judged before anything is written, the folder made, then each entry
// placed and written. Every step that refuses notes why in the refusal.
class ZipUnpacking
{
public:
    using Refusal = DocumentReader::ZipRefusal;

    ZipUnpacking(QuaZip& zip, Refusal& refusal, qint64 max_unpacked_size)
        : zip(zip), refusal(refusal), max_unpacked_size(max_unpacked_size)
    {
    }

    // A bomb, or entries that would land on one file, are refused before
    // anything is written: the declared sizes must fit (the bytes really
    // written are counted again, since they can lie).
    bool listingFits(int max_entry_count, ZipArchiveFile::Start start, Refusal::Cause unreadable)
    {
        const int entry_count = zip.getEntriesCount();
        if (entry_count < 0)
            return refuse(refusal, unreadable);
        if (entry_count > max_entry_count) {
            refusal.count = entry_count;
            return refuse(refusal, Refusal::TooManyEntries, QString(), max_entry_count);
        }
        qint64 declared = 0;
        int listed = 0;
        QHash<QString, QString> files;  // by the file each lands on: the entry's name
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            if (!zip.getCurrentFileInfo(&info))
                return refuse(refusal, Refusal::CutShort);
            ++listed;
            if (info.uncompressedSize > quint64(max_unpacked_size))
                return refuse(refusal, Refusal::EntryTooLarge, info.name, max_unpacked_size);
            declared += qint64(info.uncompressedSize);
            if (declared > max_unpacked_size)
                return refuse(refusal, Refusal::TooLarge, info.name, max_unpacked_size);
            // The later of two would replace the earlier without a word.
            const QString name = outputName(info);
            if (name.endsWith(QLatin1Char('/')))
                continue;
            const QString file = QDir::cleanPath(name);
            const auto earlier = files.constFind(file);
            if (earlier != files.constEnd()) {
                if (refusal.cause == Refusal::None)
                    refusal.other = *earlier;
                return refuse(refusal, Refusal::DuplicateName, info.name);
            }
            files.insert(file, info.name);
        }
        // An end record read from a cut file may claim no entries, or entries
        // its directory does not hold.
        if (zip.getZipError() != UNZ_OK || listed != entry_count
            || (listed == 0 && start == ZipArchiveFile::Start::Entries))
            return refuse(refusal, Refusal::CutShort);
        return true;
    }

    bool openTarget(const QString& target_folder)
    {
        if (!QDir().mkpath(target_folder))
            return refuse(refusal, Refusal::NotWritten);
        root = QFileInfo(target_folder).canonicalFilePath();
        if (root.isEmpty())
            return refuse(refusal, Refusal::NotWritten);
        return true;
    }

    // The entry the archive stands on; false when it was not written.
    bool unpackCurrent()
    {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return refuse(refusal, Refusal::CutShort);
        QString out_path;
        if (!placeEntry(info, out_path))
            return false;
        return out_path.isEmpty() || writeEntry(info, out_path);
    }

    // Unpacking ends here: the entries written passed the size bound.
    bool stopped = false;

private:
    static QString outputName(const QuaZipFileInfo64& info)
    {
        return QString(info.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }

    // Where a file entry goes, inside the folder and nowhere else: its path
    // in out_path, every folder above it made. A folder entry is made here
    // and leaves out_path empty.
    bool placeEntry(const QuaZipFileInfo64& info, QString& out_path)
    {
        const QString name = outputName(info);
        if (isUnsafeEntryName(name))
            return refuse(refusal, Refusal::UnsafeName, info.name);
        if (isSymlinkEntry(info))
            return refuse(refusal, Refusal::Symlink, info.name);
        const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
        if (!isInside(path, root))
            return refuse(refusal, Refusal::UnsafeName, info.name);
        auto notWritten = [&](const QString& at) {
            return refuse(refusal, fileStandsInTheWay(at, root) ? Refusal::NameClash : Refusal::NotWritten,
                          info.name);
        };
        if (name.endsWith(QLatin1Char('/')))
            return QDir().mkpath(path) || notWritten(path);
        const QString out_folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(out_folder))
            return notWritten(out_folder);
        // A symlink already in the folder must not lead the entry elsewhere.
        const QString real_folder = QFileInfo(out_folder).canonicalFilePath();
        if ((real_folder != root && !isInside(real_folder, root)) || QFileInfo(path).isSymLink())
            return refuse(refusal, Refusal::NotWritten, info.name);
        if (QFileInfo(path).isDir())
            return refuse(refusal, Refusal::NameClash, info.name);
        out_path = path;
        return true;
    }

    // The entry's bytes into out_path, counted against the size bound; a
    // file that did not come out whole is removed again.
    bool writeEntry(const QuaZipFileInfo64& info, const QString& out_path)
    {
        // Read without its password, an encrypted entry would come out as noise.
        if ((info.flags & kEncryptedFlag) || info.method == kAesMethod)
            return refuse(refusal, Refusal::Encrypted, info.name);
        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            if (info.method == 0 || info.method == Z_DEFLATED)
                return refuse(refusal, Refusal::Damaged, info.name);
            if (refusal.cause == Refusal::None)
                refusal.method = info.method;
            return refuse(refusal, Refusal::UnreadMethod, info.name);
        }
        QFile out(out_path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            in.close();
            return refuse(refusal, Refusal::NotWritten, info.name);
        }
        bool read_ok = true;
        bool write_ok = true;
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = in.read(buffer, sizeof(buffer));
            if (n <= 0) {
                read_ok = n == 0;
                break;
            }
            written += n;
            if (written > max_unpacked_size) {
                out.close();
                out.remove();
                in.close();
                stopped = true;
                return refuse(refusal, Refusal::TooLarge, info.name, max_unpacked_size);
            }
            if (out.write(buffer, n) != n) {
                write_ok = false;
                break;
            }
        }
        out.close();
        in.close();
        // A bad checksum shows only once the entry is closed.
        if (read_ok && write_ok && in.getZipError() == UNZ_OK)
            return true;
        out.remove();
        return refuse(refusal, write_ok ? Refusal::Damaged : Refusal::NotWritten, info.name);
    }

    QuaZip& zip;
    Refusal& refusal;
    const qint64 max_unpacked_size;
    QString root;
    qint64 written = 0;
};

}

QString DocumentReader::ZipRefusal::text() const
{
    const QString name = Tools::controlsShown(entry);
    const qint64 megabytes = bound / (1024 * 1024);
    switch (cause) {
    case None:
    case NoArchive:
        return QString();
    case TooManyEntries:
        return QCoreApplication::translate("DocumentReader", "it holds %1 entries, more than the %2 that are unpacked")
                .arg(count).arg(bound);
    case TooLarge:
        return QCoreApplication::translate("DocumentReader", "its entries unpack to more than %1 MB").arg(megabytes);
    case EntryTooLarge:
        return QCoreApplication::translate("DocumentReader", "the entry \"%1\" unpacks to more than %2 MB")
                .arg(name).arg(megabytes);
    case UnsafeName:
        return QCoreApplication::translate("DocumentReader", "the entry \"%1\" has an unsafe name").arg(name);
    case Symlink:
        return QCoreApplication::translate("DocumentReader", "the entry \"%1\" is a symbolic link").arg(name);
    case NameClash:
        return QCoreApplication::translate("DocumentReader",
                                           "the entry \"%1\" clashes with another entry: one needs a folder "
                                           "where the other is a file").arg(name);
    case DuplicateName:
        if (other == entry)
            return QCoreApplication::translate("DocumentReader", "two entries are named \"%1\"").arg(name);
        return QCoreApplication::translate("DocumentReader", "the entries \"%1\" and \"%2\" unpack to the same file")
                .arg(Tools::controlsShown(other), name);
    case Damaged:
        return QCoreApplication::translate("DocumentReader", "the entry \"%1\" is damaged").arg(name);
    case NotWritten:
        if (entry.isEmpty())
            return QCoreApplication::translate("DocumentReader", "the working folder cannot be written");
        return QCoreApplication::translate("DocumentReader", "the entry \"%1\" could not be written to the working folder")
                .arg(name);
    case CutShort:
        return QCoreApplication::translate("DocumentReader", "the archive is damaged or cut short");
    case Encrypted:
        return QCoreApplication::translate("DocumentReader", "the entry \"%1\" is encrypted").arg(name);
    case UnreadMethod:
        return QCoreApplication::translate("DocumentReader",
                                           "the entry \"%1\" is compressed with %2, a method that is not read")
                .arg(name, methodName(method));
    }
    return QString();
}

bool DocumentReader::extractZip(const QString& archive_path, const QString& target_folder,
                                qint64 max_unpacked_size, int max_entry_count)
{
    ZipRefusal refusal;
    return extractZip(archive_path, target_folder, refusal, max_unpacked_size, max_entry_count);
}

bool DocumentReader::extractZip(const QString& archive_path, const QString& target_folder, ZipRefusal& refusal,
                                qint64 max_unpacked_size, int max_entry_count)
{
    refusal = ZipRefusal();
    if (!QFileInfo(archive_path).isFile())
        return refuse(refusal, ZipRefusal::NoArchive);
    // A file that starts as an archive and does not read whole was damaged
    // or cut short on its way, which is worth telling apart from a file of
    // another kind.
    const ZipArchiveFile::Start start = ZipArchiveFile::start(archive_path);
    const ZipRefusal::Cause unreadable = start == ZipArchiveFile::Start::NoArchive ? ZipRefusal::NoArchive
                                                                                   : ZipRefusal::CutShort;
    ZipArchiveFile device(archive_path);
    QuaZip zip(&device);
    if (!zip.open(QuaZip::mdUnzip))
        return refuse(refusal, unreadable);

    ZipUnpacking unpacking(zip, refusal, max_unpacked_size);
    if (!unpacking.listingFits(max_entry_count, start, unreadable) || !unpacking.openTarget(target_folder))
        return false;
    bool result = true;
    for (bool more = zip.goToFirstFile(); more && !unpacking.stopped; more = zip.goToNextFile())
        result = unpacking.unpackCurrent() && result;
    if (unpacking.stopped)
        return false;
    if (zip.getZipError() != UNZ_OK)
        result = refuse(refusal, ZipRefusal::CutShort);
    zip.close();
    return result;
}

namespace {

// The formatting fields the merges carry, each with the test that says it is
// given and the copy that takes it. Both merges walk this one list; a field
// that only the overlay takes says so.
struct MergedField
{
    bool (*given)(const ParagraphProperty&);
    void (*copy)(ParagraphProperty&, const ParagraphProperty&);
    bool fills;  // taken by the fill as well as the overlay
};

#define TAVU_FLAG_FIELD(field, fill_too) \
    {[](const ParagraphProperty& p) { return p.field.is_set; }, \
     [](ParagraphProperty& d, const ParagraphProperty& s) { d.field = s.field; }, fill_too}
#define TAVU_PAIR_FIELD(value, flag) \
    {[](const ParagraphProperty& p) { return p.flag; }, \
     [](ParagraphProperty& d, const ParagraphProperty& s) { d.value = s.value; d.flag = true; }, true}
#define TAVU_TEST_FIELD(field, test, fill_too) \
    {[](const ParagraphProperty& p) { return test; }, \
     [](ParagraphProperty& d, const ParagraphProperty& s) { d.field = s.field; }, fill_too}

// None means "not given" for the enumerations: taking it would wipe, say, an
// emphasis inherited from a style.
const MergedField kMergedFields[] = {
    TAVU_TEST_FIELD(style_id, !p.style_id.isEmpty(), true),
    TAVU_PAIR_FIELD(outline_level, outline_level_set),
    TAVU_FLAG_FIELD(page_break_before, true),
    TAVU_FLAG_FIELD(page_break_after, true),
    TAVU_FLAG_FIELD(hidden, true),
    TAVU_TEST_FIELD(background_color, p.background_color.isValid(), true),
    TAVU_FLAG_FIELD(tcy, true),
    TAVU_TEST_FIELD(alignment, p.alignment != Document::AlignmentType::None, true),
    TAVU_TEST_FIELD(vertical_alignment, p.vertical_alignment != Document::VerticalAlignmentType::None, true),
    TAVU_FLAG_FIELD(table_look, true),
    TAVU_TEST_FIELD(table_width, p.table_width >= 0, false),
    TAVU_FLAG_FIELD(section_break, true),
    TAVU_TEST_FIELD(color, p.color.isValid(), true),
    TAVU_PAIR_FIELD(font_size, font_size_set),
    TAVU_PAIR_FIELD(font_size_percent, font_size_percent_set),
    TAVU_TEST_FIELD(font_name, !p.font_name.isNull(), true),
    TAVU_FLAG_FIELD(bold, true),
    TAVU_FLAG_FIELD(underline, true),
    TAVU_FLAG_FIELD(italic, true),
    TAVU_FLAG_FIELD(strike, false),
    TAVU_FLAG_FIELD(double_strike, false),
    TAVU_TEST_FIELD(emphasis_mark, p.emphasis_mark != Document::EmphasisMarkType::None, true),
    TAVU_TEST_FIELD(vertical_position, p.vertical_position != Document::VerticalAlignmentType::None, true),
    TAVU_TEST_FIELD(border_top, p.border_top.border_style.is_set, true),
    TAVU_TEST_FIELD(border_left, p.border_left.border_style.is_set, true),
    TAVU_TEST_FIELD(border_bottom, p.border_bottom.border_style.is_set, true),
    TAVU_TEST_FIELD(border_right, p.border_right.border_style.is_set, true),
    TAVU_TEST_FIELD(border_inside_h, p.border_inside_h.border_style.is_set, true),
    TAVU_TEST_FIELD(border_inside_v, p.border_inside_v.border_style.is_set, true),
    TAVU_FLAG_FIELD(indent, true),
    TAVU_TEST_FIELD(numbering, p.numbering.enabled, true),
    TAVU_PAIR_FIELD(spacing.after, spacing.after_set),
    TAVU_PAIR_FIELD(spacing.after_lines, spacing.after_lines_set),
    TAVU_PAIR_FIELD(spacing.before, spacing.before_set),
    TAVU_PAIR_FIELD(spacing.before_lines, spacing.before_lines_set),
};

#undef TAVU_FLAG_FIELD
#undef TAVU_PAIR_FIELD
#undef TAVU_TEST_FIELD

}

void DocumentReader::MergetParagraphProperty(ParagraphProperty& dst, const ParagraphProperty& src)
{
    for (const MergedField& field : kMergedFields) {
        if (field.given(src))
            field.copy(dst, src);
    }
}

void DocumentReader::MergetParagraphProperty2(ParagraphProperty& dst, const ParagraphProperty& src)
{
    for (const MergedField& field : kMergedFields) {
        if (field.fills && !field.given(dst) && field.given(src))
            field.copy(dst, src);
    }
}
