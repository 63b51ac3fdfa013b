#ifndef OLECOMPOUNDFILE_H
#define OLECOMPOUNDFILE_H

#include <QString>
#include <QStringList>

// The directory of an OLE compound file (the form Word stores an embedded
// object in), read in-process from the file's header, its allocation table
// and its directory sectors: enough to tell which streams lie directly under
// the root without unpacking anything.
class OleCompoundFile
{
public:
    // Reads the file at path; every read is bounded by the file's size.
    explicit OleCompoundFile(const QString& path);

    // Whether the file begins with the compound file signature.
    bool isCompoundFile() const;
    // Whether its directory could be read whole (false when it is no
    // compound file, or a damaged one).
    bool isRead() const;
    // The names of the streams directly under the root, as the directory
    // gives them (a leading control character kept), in no set order.
    QStringList rootStreams() const;

    // The signature every compound file begins with.
    static bool hasSignature(const QByteArray& head);

private:
    bool read(const QString& path);

    bool compound = false;
    bool whole = false;
    QStringList streams;
};

#endif // OLECOMPOUNDFILE_H
