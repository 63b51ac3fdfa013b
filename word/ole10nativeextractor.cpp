/*
 * Parses an Ole10Native stream field by field in little-endian order and writes the data it
 * carries to a file beside the stream. Extract reads the header strings, the data block and the
 * two trailing Unicode string fields, and records in complete whether every field was read whole.
 * The stored name then passes through safeFileName and a search for a free name before anything is
 * written. file_name and complete keep the last call's results for getFileName and isComplete.
 */
#include "ole10nativeextractor.h"

#include <QFile>
#include <QFileInfo>

Ole10NativeExtractor::Ole10NativeExtractor() = default;

QString Ole10NativeExtractor::getFileName() const
{
    return file_name;
}

bool Ole10NativeExtractor::isComplete() const
{
    return complete;
}

QString Ole10NativeExtractor::readString(QDataStream& stream)
{
    // Reads bytes up to a zero or the end of the stream. No code page is applied, so each byte at
    // or above 0x80 becomes U+FFFD.
    QString text;
    while (!stream.atEnd()) {
        quint8 byte = 0;
        stream >> byte;
        if (byte == 0)
            break;
        text.append(byte < 0x80 ? QChar(byte) : QChar(QChar::ReplacementCharacter));
    }
    return text;
}

QString Ole10NativeExtractor::readStringUnicode(QDataStream& stream, qint64 count)
{
    QString text;
    // A count of zero still reads one unit, and the completeness check in Extract applies the same
    // qMax.
    const qint64 units = qMax<qint64>(count, 1);
    for (qint64 i = 0; i < units && !stream.atEnd(); ++i) {
        quint16 unit = 0;
        stream >> unit;
        // A read past the end sets the status, and the loop stops without appending the unread
        // unit.
        if (stream.status() != QDataStream::Ok)
            break;
        text.append(QChar(unit));
    }
    return text;
}

bool Ole10NativeExtractor::isPackageStream(const QString& name)
{
    return name.contains(QLatin1String("ole10native"), Qt::CaseInsensitive);
}

QString Ole10NativeExtractor::safeFileName(const QString& name)
{
    QString base = name;
    // A terminating zero is no part of the name.
    while (base.endsWith(QChar(0)))
        base.chop(1);
    // Both separators count: "C:\dir/file.txt" gives "file.txt". With neither present, cut is -1
    // and mid(0) keeps the whole name.
    const int cut = qMax(base.lastIndexOf(QLatin1Char('/')), base.lastIndexOf(QLatin1Char('\\')));
    base = base.mid(cut + 1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    for (const QChar c : base) {
        // Any control character, DEL included, rejects the whole name rather than being replaced.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
    }
    return base;
}

bool Ole10NativeExtractor::Extract(const QString& stream_path, QString& output_path)
{
    const QString folder = QFileInfo(stream_path).absolutePath();
    output_path.clear();
    complete = false;

    QFile input(stream_path);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QDataStream stream(&input);
    stream.setByteOrder(QDataStream::LittleEndian);

    quint32 total_size = 0;
    quint16 type = 0;
    stream >> total_size >> type;
    // The label is stored here, but the Unicode name read later overwrites file_name in every
    // case.
    file_name = readString(stream);           // label, replaced below
    readString(stream);                       // source path
    quint32 reserved1 = 0;
    quint32 reserved2 = 0;
    stream >> reserved1 >> reserved2;
    readString(stream);                       // temporary path
    quint32 data_size = 0;
    stream >> data_size;
    const qint64 remaining = qMax<qint64>(0, input.size() - input.pos());
    // The buffer is capped by what the file still holds and by int's range, so data_size alone
    // cannot force a large allocation. For example, a data_size of 1000000 with 200 bytes left
    // allocates 200, and whole becomes false.
    QByteArray data(int(qMin<qint64>(data_size, qMin<qint64>(remaining, INT_MAX))), Qt::Uninitialized);
    const int read = stream.readRawData(data.data(), data.size());
    data.truncate(qMax(read, 0));
    // A short data block only clears whole; reading goes on so the name fields are still tried.
    bool whole = stream.status() == QDataStream::Ok && quint32(data.size()) == data_size;
    quint32 count1 = 0;
    stream >> count1;
    readStringUnicode(stream, count1);
    quint32 count2 = 0;
    stream >> count2;
    whole = whole && stream.status() == QDataStream::Ok;
    file_name = readStringUnicode(stream, count2);
    // complete also needs the name to have exactly the announced number of units (at least one),
    // so a name cut short by the end of the stream counts as incomplete.
    complete = whole && stream.status() == QDataStream::Ok
            && file_name.size() == qMax<qint64>(count2, 1);
    input.close();

    const QString name = safeFileName(file_name);
    // An unusable name still returns true, because the stream opened; the empty output_path tells
    // the caller nothing was written.
    if (name.isEmpty())
        return true;

    // Never over a file that is there: the stream itself or another part.
    QString path = folder + QLatin1Char('/') + name;
    const QFileInfo info(name);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Tries the name, then stem_1.suffix, stem_2.suffix and so on; "a.tar.gz" is followed by
    // "a.tar_1.gz". exists() follows links, so isSymLink also skips a link whose target is
    // missing.
    for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = QStringLiteral("%1/%2_%3%4").arg(folder, stem).arg(n).arg(suffix);

    QFile output(path);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    // A partial write leaves the file on disk but output_path empty.
    const bool written = output.write(data) == data.size();
    output.close();
    if (written)
        output_path = path;
    return true;
}
