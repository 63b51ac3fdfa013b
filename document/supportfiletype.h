#ifndef SUPPORTFILETYPE_H
#define SUPPORTFILETYPE_H

#include <QString>
#include <QStringList>

#include "document/document.h"

// Decides the kind of a file from its name alone; the file need not exist.
// Suffixes are compared without regard to case.
class SupportFileType
{
public:
    static bool isSupportImageFile(const QString& path);
    static bool isSupportPdfFile(const QString& path);
    static bool isSupportAudioFile(const QString& path);
    static bool isSupportVideoFile(const QString& path);
    static bool isUrl(const QString& text);
    static QString mimeType(const QString& path);
    // The kind of a content entry: picture, PDF, Word, plain text, Markdown,
    // else Unknown. The content list, the job's checks and the page writer's
    // choice of reader all decide through this.
    static Document::ContentType contentType(const QString& path);
    // Every suffix contentType() takes for a manuscript, a picture or a PDF,
    // in lower case: Word, plain text, Markdown, pictures, PDF.
    static QStringList contentSuffixes();
};

#endif // SUPPORTFILETYPE_H
