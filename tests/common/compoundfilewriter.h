#ifndef COMPOUNDFILEWRITER_H
#define COMPOUNDFILEWRITER_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Writes a small OLE compound file (version 3, 512-byte sectors) holding
// streams directly under its root, as Word stores an embedded object. A
// stream shorter than the mini-stream cutoff (4096 bytes) is padded with
// zeros to it, so every stream lives in ordinary sectors and no mini stream
// is needed.
class CompoundFileWriter
{
public:
    void addStream(const QString& name, const QByteArray& data);
    QByteArray bytes() const;
    bool write(const QString& path) const;

    // An "Ole10Native" stream carrying a file under file_name; data_size
    // overrides the size the stream declares (-1: the real one).
    static QByteArray ole10Native(const QString& file_name, const QByteArray& data, qint64 data_size = -1);

private:
    QList<QPair<QString, QByteArray>> m_streams;
};

#endif // COMPOUNDFILEWRITER_H
