#ifndef BOOKRESOURCE_H
#define BOOKRESOURCE_H

#include <QCoreApplication>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class WorkerPool;

// Whether a file can go into a book, and as what. Every road that carries a
// file into a book asks here: picture rows and the pictures of PDF and blank
// pages, pictures in text pages, pictures that Markdown carries, pictures and
// media the Word reader finds, audio and video.
class BookResource
{
    Q_DECLARE_TR_FUNCTIONS(BookResource)

public:
    enum class Verdict {
        Accepted,    // goes in, as media_type, under a name ending in suffix
        Missing,     // no regular file there
        NotCarried,  // a picture of a kind books do not carry
        Unreadable,  // of a kind books carry, but broken, or no picture at all
        TooLarge,    // a picture past PictureLimit's bound
    };
    enum class Kind { None, Picture, Audio, Video };

    Verdict verdict = Verdict::Missing;
    Kind kind = Kind::None;
    QString media_type;  // "image/png", "audio/mpeg", ...
    QString suffix;      // lower-case suffix the file takes in the book
    // An accepted picture's size in pixels as it is shown (its header's
    // size, turned as its orientation says; see PictureLimit::shownSize);
    // empty when the header does not say.
    QSize size;
    // Why a picture is refused, for the person who named it.
    QString why;
    // What decoders pass over to show an accepted picture (a JPEG cut off
    // before its end, a damaged ancillary PNG chunk, ...): the file goes in
    // unchanged, as they show it. Empty for a whole picture.
    QString repaired;
    // What an accepted picture was not checked for, and why: a JPEG whose
    // decoder would hold more than the checks may is carried after its
    // segments and its end are checked, never decoded. Empty when it was
    // decoded.
    QString unchecked;
    // What checking the picture held within PictureLimit's room, in bytes:
    // a JPEG's decoder; a PNG's rows and gathered image data, or its stream,
    // and the block its file is read through.
    quint64 decode_bytes = 0;

    bool accepted() const { return verdict == Verdict::Accepted; }
    // What a report of a refused file adds after its path: " (why)", or
    // nothing when there is no more to say than that it was refused.
    QString refusalReason() const;
    // The report of a refused picture, named as given: one too large in the
    // same words on every road, any other with the caller's own first words
    // (unreadable, "%1" standing for the name) and why.
    QString refusal(const QString& name, const QString& unreadable) const;
    // A picture a manuscript names, for its reports: as the author wrote
    // it, where the author wrote it ("logo.gif in ch.md, line 7"); without
    // the line when it is not known (0).
    static QString namedAsWritten(const QString& written, const QString& manuscript, int line);

    // A picture: its content decides, never its name. A PNG or JPEG that
    // Qt's decoders show goes in under its real type, and what they refuse
    // stays out; the book's file keeps the source's suffix when that names
    // the type, else takes the type's own. A PNG is proved whole without
    // making its pixels, as it is read, a JPEG decoded at an eighth of its
    // size. One whose declared size is past PictureLimit's bound is refused
    // by its header, never decoded, and so is a JPEG whose coded data is far
    // too little for that size, as damaged; a JPEG whose decoder would hold
    // more than PictureLimit lets the checks hold is checked by its segments
    // only. What the decoders say while it is checked goes into the note or
    // the reason, never to the output.
    static BookResource picture(const QString& path);
    // Many pictures checked at once on worker threads: for each path, what
    // picture() says of it. The checks run on the pool given (else the
    // current one) and the calling thread, ahead of what the pool holds
    // queued; each verdict is handed to checked, on the thread that made it,
    // as soon as it is known.
    using Checked = std::function<void(const QString& path, const BookResource& verdict)>;
    static QHash<QString, BookResource> pictures(QStringList paths, WorkerPool* pool = nullptr,
                                                 const Checked& checked = Checked());

    // Audio or video: the kind its name gives (Audio, Video or None).
    static Kind mediumKind(const QString& name);
    // A medium file: accepted when it is a regular file of a medium kind
    // whose first bytes are those of the kind its name says.
    static BookResource medium(const QString& path);
};

#endif // BOOKRESOURCE_H
