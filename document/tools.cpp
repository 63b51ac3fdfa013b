#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QtMath>

#include <string_view>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <sys/types.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

quint64 Tools::unique_id = 0;

QString Tools::pathUrl2Local(const QString& s)
{
    const QUrl url(s, QUrl::TolerantMode);
    if (url.isLocalFile())
        return url.toLocalFile();
    return s;
}

QString Tools::color2String(QColor c)
{
    // Asked once for every coloured run of a book: no format string parsed.
    static const char digits[] = "0123456789abcdef";
    const int parts[] = {c.red(), c.green(), c.blue()};
    QChar out[6];
    for (int k = 0; k < 3; ++k) {
        out[2 * k] = QLatin1Char(digits[(parts[k] >> 4) & 15]);
        out[2 * k + 1] = QLatin1Char(digits[parts[k] & 15]);
    }
    return QString(out, 6);
}

QString Tools::uuid()
{
    const QString id = QStringLiteral("FUUID%1").arg(unique_id, 8, 10, QLatin1Char('0'));
    ++unique_id;
    return id;
}

void Tools::uuidClear()
{
    unique_id = 0;
}

double Tools::sRGB2scRGB(double x)
{
    if (x < 0.0)
        return 0.0;
    if (x <= 0.04045)
        return x / 12.92;
    if (x <= 1.0)
        return qPow((x + 0.055) / 1.055, 2.4);
    return 1.0;
}

double Tools::scRGB2sRGB(double x)
{
    if (x < 0.0)
        return 0.0;
    if (x <= 0.0031308)
        return x * 12.92;
    if (x < 1.0)
        return 1.055 * qPow(x, 1.0 / 2.4) - 0.055;
    return 1.0;
}

double Tools::colorShade(double value, double shade)
{
    if (shade < 0.0)
        return 0.0;
    if (shade > 1.0)
        return 1.0;
    return value * shade;
}

double Tools::colorTint(double value, double tint)
{
    if (tint > 0.0)
        return value * tint + (1.0 - tint);
    return (tint + 1.0) * value;
}

double Tools::emu2pixel(int emu)
{
    return emu / 4762.5;
}

double Tools::twips2pixel(int twips)
{
    return twips * 192.0 / 1440.0;
}

double Tools::pt2pixel(double pt)
{
    return pt * 72.0 / 28.0;
}

namespace {

// The digits as a key that sorts by value as plain text, for any length.
// Values of up to 20 digits are zero-filled to 20; longer ones (rare, and
// beyond any integer type) follow all of those: twenty nines, then their
// length and digits, so they order among themselves by length first.
QString numberSortKey(const QString& digits)
{
    const int width = 20;
    int first = 0;
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    const QString value = digits.mid(first);
    if (value.size() <= width)
        return value.rightJustified(width, QLatin1Char('0'));
    return QString(width, QLatin1Char('9'))
           + QString::number(value.size()).rightJustified(10, QLatin1Char('0')) + value;
}

}

QString Tools::replaceFileNameNumber(const QString& path, bool nameOnly)
{
    const QFileInfo info(path);
    QString base = info.baseName();
    const QString suffix = info.suffix();

    static const QRegularExpression trailing_digits(QStringLiteral("[0-9]+$"));
    const QRegularExpressionMatch m = trailing_digits.match(base);
    if (m.hasMatch())
        base.replace(m.capturedStart(), m.capturedLength(), numberSortKey(m.captured()));

    const QString name = base + QLatin1Char('.') + suffix;
    if (nameOnly)
        return name;
    return info.absolutePath() + QLatin1Char('/') + name;
}

QString Tools::wide2NarrowNumber(const QString& s)
{
    QString result = s;
    for (QChar& c : result) {
        const ushort u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(u'0' + (u - 0xFF10));
    }
    return result;
}

bool Tools::existFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    return info.absoluteDir().exists();
}

bool Tools::validFileName(const QString& path)
{
    // Any character but NUL is taken; the book's file name never appears
    // inside the book. A name too long fails only when the book is written,
    // after the whole conversion.
    const QString name = QFileInfo(pathUrl2Local(path)).fileName();
    if (name.contains(QChar(0)))
        return false;
    return QFile::encodeName(name).size() + partFileNameBytes <= maxFileNameBytes;
}

bool Tools::isValidRoman(const QString& s)
{
    static const QString pattern =
        QStringLiteral("^(M{0,4}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3}))$");
    const QRegularExpression re(pattern);
    return re.match(s).hasMatch();
}

QString Tools::sameFileKey(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void Tools::setHeapForPictures(bool pictures)
{
#ifdef __GLIBC__
    // A block handed back to the system costs a page fault for every 4 KiB
    // when the next one is made, which is most of the time a page picture
    // takes; but blocks kept for good would hold a large manuscript's peak.
    const int threshold = pictures ? 32 * 1024 * 1024 : 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, threshold);
    mallopt(M_TRIM_THRESHOLD, 4 * threshold);
    if (!pictures)
        malloc_trim(0);
#else
    Q_UNUSED(pictures);
#endif
#ifdef Q_OS_UNIX
    // The same with the programs' own allocator, jemalloc, where they are
    // linked with it: freed pages are kept while pictures are made, else
    // handed back as they age.
    using Mallctl = int (*)(const char*, void*, size_t*, void*, size_t);
    static const Mallctl mallctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (!mallctl)
        return;
    ssize_t decay = -1;  // never
    size_t size = sizeof decay;
    if (!pictures && mallctl("opt.dirty_decay_ms", &decay, &size, nullptr, 0) != 0)
        return;
    unsigned arenas = 0;
    size = sizeof arenas;
    if (mallctl("arenas.narenas", &arenas, &size, nullptr, 0) != 0)
        return;
    mallctl("arenas.dirty_decay_ms", nullptr, nullptr, &decay, sizeof decay);
    for (unsigned arena = 0; arena < arenas; ++arena) {
        const QByteArray name = "arena." + QByteArray::number(arena);
        // An arena no thread has used yet has nothing to set.
        mallctl(name + ".dirty_decay_ms", nullptr, nullptr, &decay, sizeof decay);
        if (!pictures)
            mallctl(name + ".purge", nullptr, nullptr, nullptr, 0);
    }
#endif
}

QString Tools::controlsShown(const QString& name)
{
    QString shown = name;
    for (QChar& c : shown) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
    }
    return shown;
}

bool Tools::containsBytes(const QByteArray& bytes, const char* text)
{
    return std::string_view(bytes.constData(), size_t(bytes.size())).find(text) != std::string_view::npos;
}

bool Tools::placeUnchanged(const QString& source, const QString& target)
{
#ifdef Q_OS_UNIX
    if (QFile::link(QFileInfo(source).absoluteFilePath(), target))
        return true;
#endif
    return QFile::copy(source, target);
}

bool Tools::saveFileWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Flushed and checked before commit, so a full disk is seen here and the
    // old file stays as it was.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
