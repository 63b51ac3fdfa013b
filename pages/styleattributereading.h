#ifndef STYLEATTRIBUTEREADING_H
#define STYLEATTRIBUTEREADING_H

#include <QList>
#include <QString>

#include "reader/rawhtmlsanitizer.h"

// A style attribute of a manuscript's raw HTML read as the book's style
// sheets are read (StyleSheetReading), its text taken as the declarations
// of a rule: what breaks the reading, what no checker reads as a declaration
// ("color red", "{{display: 'flex'}}" as documentation sites write it, a
// block, an at-rule), the properties EPUB forbids, what would run a script
// and the addresses it would fetch, each with the part of the text it holds.
class StyleAttributeReading
{
public:
    static QList<RawHtmlSanitizer::StylePart> read(const QString& css);

    // Whether EPUB forbids a property (named as CSS reads it, escapes undone,
    // in lower case) in a book's style sheets.
    static bool forbiddenProperty(const QString& name);
};

#endif // STYLEATTRIBUTEREADING_H
