#ifndef TEXTCLEANER_H
#define TEXTCLEANER_H

#include <QChar>
#include <QString>

// The one rule for control characters in text that reaches a book: every C0
// control but tab (U+0000 to U+001F without U+0009) is unwanted, since XML
// cannot hold most of them; so are the noncharacters (U+FFFE, U+FFFF,
// U+FDD0 to U+FDEF), which XML cannot hold or no reader shows. Book information, headings and labels are one
// line, so there each control becomes a blank; in manuscript text controls
// are removed.
class TextCleaner
{
public:
    // Controls a manuscript text keeps besides tab, where the text needs them.
    enum Keep {
        KeepNothing = 0,
        KeepLineEnds = 1,   // LF and CR: a text of several lines, or a page being written
        KeepFormFeed = 2,   // the plain-text reader turns form feeds into blanks itself
    };

    static bool isControl(QChar c, int keep = KeepNothing);
    static bool isNoncharacter(QChar c);

    // Book information, headings and labels: every control becomes a blank.
    static QString label(const QString& text);

    // Manuscript text: every control and noncharacter is removed.
    static QString manuscript(const QString& text, int keep = KeepNothing);
};

#endif // TEXTCLEANER_H
