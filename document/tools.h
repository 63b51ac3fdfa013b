#ifndef TOOLS_H
#define TOOLS_H

#include <QColor>
#include <QString>

// Small helpers the whole engine shares. All static; the only state is the
// link-id counter, reset at the start of every conversion run.
class Tools
{
public:
    static QString pathUrl2Local(const QString& s);
    static QString color2String(QColor c);

    static QString uuid();
    static void uuidClear();

    static double sRGB2scRGB(double x);
    static double scRGB2sRGB(double x);
    static double colorShade(double value, double shade);
    static double colorTint(double value, double tint);

    static double emu2pixel(int emu);
    static double twips2pixel(int twips);
    static double pt2pixel(double pt);

    static QString replaceFileNameNumber(const QString& path, bool nameOnly);
    static QString wide2NarrowNumber(const QString& s);
    static bool existFolder(const QString& path);
    // Whether the output book may take the file name of path: a name the
    // file system holds (no NUL, at most 255 bytes as stored) with room for
    // the part file the book is first written to, ".NAME.PID-N.part.epub"
    // (a process number of up to 7 digits, a count of up to 10).
    static bool validFileName(const QString& path);
    static constexpr int maxFileNameBytes = 255;
    static constexpr int partFileNameBytes = 30;
    // A key that is equal for two spellings of the same file (links, "..",
    // relative paths); empty for an empty path.
    static QString sameFileKey(const QString& path);
    static bool isValidRoman(const QString& s);
    // A name with its control characters shown as their pictures (U+2400 on),
    // so that a report line holds no NUL and no line break.
    static QString controlsShown(const QString& name);
    // Whether the bytes hold the text, searched the fast way (whole pages).
    static bool containsBytes(const QByteArray& bytes, const char* text);
    // Replaces the file only once every byte of the new one is on disk.
    static bool saveFileWhole(const QString& path, const QByteArray& bytes);
    // How freed blocks are kept for reuse. Set at a program's start for
    // text: with glibc, blocks up to a few megabytes (pages, runs of XHTML)
    // stay in the heap, larger ones go back to the system. While pictures of
    // megabytes are made one after another (a PDF's pages), those stay too.
    // Back to text, what is free goes back to the system (with jemalloc too).
    static void setHeapForPictures(bool pictures);
    // Puts a source file, unchanged, into a run's working folder: as a link
    // to it where the system has them (the book's packer reads through it,
    // and no bytes are copied, synced and deleted again), else as a copy.
    // The placed file is read only, and the source must stay as it is until
    // the book is packed: a file to be changed, or one a reader unpacked for
    // a while, is copied.
    static bool placeUnchanged(const QString& source, const QString& target);

private:
    static quint64 unique_id;
};

#endif // TOOLS_H
