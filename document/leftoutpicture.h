#ifndef LEFTOUTPICTURE_H
#define LEFTOUTPICTURE_H

#include <QString>

// A picture a manuscript names that the book does not carry. Every road
// (Word, plain text, Markdown) asks here, so such a picture reads the same
// in every chapter: its description in its place, set apart from the words
// around it, and nothing fetched from elsewhere.
class LeftOutPicture
{
public:
    // What stands where the picture was: its description in square brackets
    // ("[Map of the station]"), so it does not run into the words before and
    // after it; nothing when it has no description.
    static QString text(const QString& description);

    // Whether the address names something elsewhere (a web address, any
    // scheme) rather than a file beside the manuscript; such a picture is
    // never fetched.
    static bool isFromElsewhere(const QString& address);
};

#endif // LEFTOUTPICTURE_H
