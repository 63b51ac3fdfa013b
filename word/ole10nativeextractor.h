#ifndef OLE10NATIVEEXTRACTOR_H
#define OLE10NATIVEEXTRACTOR_H

#include <QDataStream>
#include <QString>

// Reads the "Ole10Native" stream of an embedded package object and writes
// the file it carries beside the stream.
class Ole10NativeExtractor
{
public:
    Ole10NativeExtractor();

    // Reads the stream file at stream_path; output_path becomes the path of
    // the written file. The file lands in the stream's folder under the last
    // component of its stored name, never over a file that is there already
    // (a new name is taken). False only when the stream cannot be opened;
    // output_path is empty when nothing was written.
    bool Extract(const QString& stream_path, QString& output_path);

    QString getFileName() const;
    // Whether the last stream held all its fields.
    bool isComplete() const;

    QString readString(QDataStream& stream);
    QString readStringUnicode(QDataStream& stream, qint64 count);

    // Whether a stream, by its name, is the one a package object carries its
    // file in: "\x01Ole10Native" in the compound file, "[1]Ole10Native" as
    // 7-Zip writes it out.
    static bool isPackageStream(const QString& name);

    // The name a carried file may be written under: the last component of
    // name, or empty when that is unusable (empty, ".", "..", or holding a
    // control character).
    static QString safeFileName(const QString& name);

private:
    QString file_name;
    bool complete = false;
};

#endif // OLE10NATIVEEXTRACTOR_H
