#ifndef SUPPORTFILETYPE_H
#define SUPPORTFILETYPE_H

#include <QString>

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
};

#endif // SUPPORTFILETYPE_H
