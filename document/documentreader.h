#ifndef DOCUMENTREADER_H
#define DOCUMENTREADER_H

#include <QList>
#include <QObject>
#include <QString>

#include "document/document.h"
#include "document/paragraphitem.h"
#include "document/paragraphproperty.h"

// The interface every source reader implements; the conversion run drives
// each document through it the same way: setContent, then readParagraph
// while atEnd is false.
class DocumentReader : public QObject
{
    Q_OBJECT
public:
    explicit DocumentReader(QObject* parent = nullptr);
    ~DocumentReader() override;

    virtual bool setContent(const QString& path, const QString& work_folder) = 0;
    virtual bool hasFormat() = 0;
    virtual Document::TextFlowDirection currentTextFlowDirection();
    virtual int maxTocOutlineLevel();
    virtual void readParagraph(QList<ParagraphItem>& list) = 0;
    virtual bool atEnd() = 0;
    virtual QList<QList<ParagraphItem>> getNoteParagraphList(const QString& note_key) const;

    // Limits that keep a hostile archive from filling the disk.
    static constexpr qint64 defaultMaxUnpackedSize = Q_INT64_C(2) * 1024 * 1024 * 1024;
    static constexpr int defaultMaxEntryCount = 100000;

    // Why extractZip returned false: the first refusal it met, with the
    // entry as the archive names it (empty when it concerns the whole archive).
    struct ZipRefusal
    {
        enum Cause {
            None,
            NoArchive,       // missing, or no ZIP archive at all
            TooManyEntries,  // more entries than allowed
            TooLarge,        // the entries together unpack past the size bound
            EntryTooLarge,   // one entry alone unpacks past the size bound
            UnsafeName,      // absolute, a drive letter, "..", or a NUL character
            Symlink,         // a symbolic link entry
            NameClash,       // a file where another entry needs a folder, or the reverse
            DuplicateName,   // a second entry unpacking to the file of an earlier one
            Damaged,         // an entry of unreadable data, a bad checksum or a false size
            NotWritten,      // the target folder would not take the file
            CutShort,        // it starts as a ZIP archive but its directory cannot be read whole
            Encrypted,       // an encrypted entry
            UnreadMethod,    // an entry compressed with a method that is not read
        };
        Cause cause = None;
        QString entry;
        QString other;     // the earlier entry of the same file (DuplicateName)
        qint64 count = 0;  // the entries held (TooManyEntries)
        qint64 bound = 0;  // the bound passed (entries, or bytes)
        int method = 0;    // the entry's compression method (UnreadMethod)

        // The cause as one clause for a report line ("the entry "a/../b" has
        // an unsafe name"); empty for None and NoArchive.
        QString text() const;
    };

    // Unpacks the archive into target_folder entry by entry. False when the
    // archive cannot be opened or any entry was not written: entries that
    // would land outside the folder (absolute names, drive letters, "..",
    // a NUL character, symlinks) are refused, and unpacking stops once the
    // limits are passed. An archive of two entries that would land on one
    // file is refused before anything is written.
    static bool extractZip(const QString& archive_path, const QString& target_folder,
                           qint64 max_unpacked_size = defaultMaxUnpackedSize,
                           int max_entry_count = defaultMaxEntryCount);
    // The same, telling in refusal why it returned false.
    static bool extractZip(const QString& archive_path, const QString& target_folder, ZipRefusal& refusal,
                           qint64 max_unpacked_size = defaultMaxUnpackedSize,
                           int max_entry_count = defaultMaxEntryCount);

    // Overlays every set field of src on dst.
    static void MergetParagraphProperty(ParagraphProperty& dst, const ParagraphProperty& src);
    // Fills only the fields that dst has not set from src.
    static void MergetParagraphProperty2(ParagraphProperty& dst, const ParagraphProperty& src);

signals:
    void messageReported(Document::ReportLevel level, const QString& message);
};

#endif // DOCUMENTREADER_H
