#ifndef STYLESHEETREFERENCES_H
#define STYLESHEETREFERENCES_H

#include <QList>
#include <QString>

// The addresses a style sheet makes a reading system fetch: each url(), the
// string of an @import, and the strings of an image-set(), read as CSS
// reads them (comments and the insides of strings are no references, quotes
// and escapes are undone). The name in an @namespace rule is a name, never
// fetched, and is passed over.
class StyleSheetReferences
{
public:
    struct Reference {
        QString address;   // as CSS reads it
        int line = 0;      // where it stands, from 1
        // What goes when it is left out: the declaration holding it with
        // its ";", or the whole rule (an @import; a rule whose prelude holds
        // it, with its block).
        int begin = 0;
        int end = 0;
    };

    static QList<Reference> scan(const QString& css);

    // The sheet without what the references given hold (their begin to
    // end), line ends kept, so every line keeps its number.
    static QString without(const QString& css, const QList<Reference>& left_out);
};

#endif // STYLESHEETREFERENCES_H
