#include "wordleftout.h"

QString WordLeftOut::report(Kind kind, const QString& name)
{
    if (told.contains(int(kind)))
        return QString();
    told.insert(int(kind));
    switch (kind) {
    case Kind::IncludedPicture:
        return tr("The file \"%1\" that an INCLUDEPICTURE field names is not read: the book keeps only the result "
                  "saved with the field.").arg(name);
    case Kind::IncludedText:
        return tr("The file \"%1\" that an INCLUDETEXT field names is not read: the book keeps only the result "
                  "saved with the field.").arg(name);
    case Kind::ImportedContent:
        return tr("The imported content \"%1\" (altChunk) is left out of the book: Word takes it into the text "
                  "only when it opens the document; open and save it in Word to keep it.").arg(name);
    case Kind::SubDocument:
        return tr("The subdocument \"%1\" is left out of the book: the files of a master document are not read.")
                .arg(name);
    case Kind::LinkedObject:
        return tr("The linked object \"%1\" is left out of the book: linked files are not read.").arg(name);
    }
    return QString();
}
