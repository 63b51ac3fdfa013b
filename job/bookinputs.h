#ifndef BOOKINPUTS_H
#define BOOKINPUTS_H

#include <QStringList>

class DocumentListModel;

// The files a book is made from that are known before its run reads them:
// a book must never be written over one of them. The job refuses such an
// output before the run, the run once more before it packs the book, to
// which it adds what reading the rows found (pictures, media).
class BookInputs
{
public:
    // The file of each row, less the pages that have none (blank, contents).
    static QStringList rowFiles(const DocumentListModel* list);
    // The rows' files, the project's style sheet when the book takes it
    // (empty when it does not), and the program's "user.css".
    static QStringList known(const QStringList& row_files, const QString& used_user_css);
};

#endif // BOOKINPUTS_H
