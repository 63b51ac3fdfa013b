#ifndef WORDLEFTOUT_H
#define WORDLEFTOUT_H

#include <QCoreApplication>
#include <QSet>
#include <QString>

// What a Word document names but the book never takes in: files that fields
// include, imported content, subdocuments and linked objects. None of them
// is ever read (no local file goes into a book); the user is told once per
// kind and document, with the first one named. The main reader and its note
// readers share one record, so a kind met in the body and in a note is told once.
class WordLeftOut
{
    Q_DECLARE_TR_FUNCTIONS(WordLeftOut)
public:
    enum class Kind {
        IncludedPicture,   // an INCLUDEPICTURE field
        IncludedText,      // an INCLUDETEXT field
        ImportedContent,   // an altChunk part
        SubDocument,       // a subDoc of a master document
        LinkedObject,      // an OLE object linked to a file
    };

    // The Warning for the first of a kind met in the document; empty for
    // every later one. name is what the document calls it (a file, a part).
    QString report(Kind kind, const QString& name);

private:
    QSet<int> told;
};

#endif // WORDLEFTOUT_H
