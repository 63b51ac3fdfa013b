#ifndef STYLESHEETFILE_H
#define STYLESHEETFILE_H

#include <QByteArray>
#include <QString>

// A style sheet's file, read whole within a bound. Only a regular file (a
// link to one counts) is read: a FIFO never opens, a link to an endless
// device never ends. Every road that reads a sheet a person hands the
// program reads it here: the project's and the program's own sheet joining
// a book, the program's sheet as the start of a new project sheet.
class StyleSheetFile
{
public:
    enum class Outcome { Read, Missing, NotRegular, CannotOpen, TooLarge };

    // Past this a sheet is not read: what a reading system is ever handed as
    // a book's style sheet is far less, and reading it holds many times its size.
    static constexpr qint64 kLargest = 4 * 1024 * 1024;

    // The file's bytes in bytes when Read, else bytes empty.
    static Outcome read(const QString& path, QByteArray& bytes);
    // The program's own sheet, "user.css" beside the program: every book
    // that takes no project sheet takes it.
    static QString programSheetPath();
};

#endif // STYLESHEETFILE_H
