#ifndef MANUSCRIPTTEXT_H
#define MANUSCRIPTTEXT_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include "document/document.h"

// The characters of a plain-text or Markdown manuscript. UTF-8 (with or
// without a byte-order mark) is read as it is and UTF-16 with a byte-order
// mark as UTF-16. Many Japanese manuscripts are Shift_JIS: a file that is not
// UTF-8 but reads cleanly as CP932 is taken as CP932 with a warning. Anything
// else is refused, so a book is never silently garbled.
class ManuscriptText
{
    Q_DECLARE_TR_FUNCTIONS(ManuscriptText)

public:
    enum class Encoding { None, Utf8, Utf16, Cp932 };

    bool ok = false;
    Encoding encoding = Encoding::None;
    QString text;  // without the byte-order mark
    // Empty for plain UTF-8 and UTF-16; a Warning for CP932, an Error for a
    // file that does not decode; both name the file.
    Document::ReportLevel level = Document::ReportLevel::Normal;
    QString message;

    // A file that cannot be opened gives ok false and no message: the caller
    // reports it as it does any file it cannot read.
    static ManuscriptText read(const QString& path);
    static ManuscriptText decode(const QByteArray& data, const QString& path);
};

#endif // MANUSCRIPTTEXT_H
