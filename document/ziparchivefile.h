#ifndef ZIPARCHIVEFILE_H
#define ZIPARCHIVEFILE_H

#include <QFile>
#include <QIODevice>
#include <QString>

// A ZIP archive on disk as the ZIP library is to read it. The library looks
// for the end record only within the last 65,535 bytes of a file, 22 bytes
// short of an archive whose comment has the 65,535 bytes it may have. So the
// end record is found here, and an archive with a comment is shown without
// it (the comment length reads 0, the file ends after the record): nothing
// reads the comment, and the library finds the record however long it was.
// A file whose end record is not found is shown as it is.
class ZipArchiveFile : public QIODevice
{
public:
    explicit ZipArchiveFile(const QString& path);
    ~ZipArchiveFile() override;

    // Read only, and unbuffered: every read comes from the file.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 pos) override;

    // How the file at path starts: as a ZIP archive with entries does (a
    // local header, or a spanning marker before one), as an empty archive
    // (its end record), or as no archive. A file that starts as an archive
    // and still does not read whole is damaged or cut short, not some other
    // kind of file.
    enum class Start { NoArchive, Entries, Empty };
    static Start start(const QString& path);

protected:
    qint64 readData(char* data, qint64 max_size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QFile file;
    qint64 shown_size = 0;
    qint64 comment_length_at = -1;  // the end record's comment length, shown as 0; -1 when nothing is hidden
};

#endif // ZIPARCHIVEFILE_H
