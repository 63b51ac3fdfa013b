#ifndef TEXTLIMIT_H
#define TEXTLIMIT_H

#include <QCoreApplication>
#include <QString>

// The one bound on the texts of a book's settings and rows where they come
// in from outside (a project file, the command line). A title, a name or a
// heading is never near it, nor a path the system takes; a damaged or
// hostile file with a text of megabytes is refused before any of it is
// used, for every later stage (validation, the report, the package
// document) would spend time and memory in proportion to it.
class TextLimit
{
    Q_DECLARE_TR_FUNCTIONS(TextLimit)
public:
    static constexpr int maxTextBytes = 64 * 1024;
    static constexpr int maxPathBytes = 4096;

    // Whether the text, in UTF-8, is at most max_bytes long.
    static bool fits(const QString& text, int max_bytes);
    // The refusal of a text that does not fit, naming where it was given
    // (a key of the project file, an option) and, for a row's key, the row
    // counted from 1.
    static QString tooLong(const QString& key, int max_bytes);
    static QString tooLongInRow(const QString& key, int row, int max_bytes);
};

#endif // TEXTLIMIT_H
