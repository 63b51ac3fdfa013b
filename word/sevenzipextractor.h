#ifndef SEVENZIPEXTRACTOR_H
#define SEVENZIPEXTRACTOR_H

#include <QString>

// Unpacks an OLE compound file with the outside 7-Zip program.
class SevenZipExtractor
{
public:
    SevenZipExtractor();

    void setToolPath(const QString& path);
    QString toolPath() const;

    // Unpacks archive into folder (made when missing). True when the program
    // ran and ended with exit code 0. Only a compound file is unpacked, and
    // the archive path is never read as a switch.
    bool Extract(const QString& archive, const QString& folder);

    // The path of the 7-Zip program: /usr/local/bin/7z when it exists, else
    // the first executable 7z on the search path; empty when none. No
    // program is started.
    static QString SearchTool();

private:
    QString tool_path;
};

#endif // SEVENZIPEXTRACTOR_H
