#ifndef BOOKINPUTS_H
#define BOOKINPUTS_H

#include <QCoreApplication>
#include <QStringList>

class DocumentListModel;

// The files a book is made from: a book must never be written over one of
// them. The job refuses such an output before the run, with the files known
// then; the run once more before it packs the book, with what reading the
// rows carried in (pictures, media) added. Both by the one check here.
class BookInputs
{
    Q_DECLARE_TR_FUNCTIONS(BookInputs)

public:
    // The file of each row, less the pages that have none (blank, contents).
    static QStringList rowFiles(const DocumentListModel* list);
    // The rows' files, the project's style sheet when the book takes it
    // (empty when it does not), and the program's "user.css".
    static QStringList known(const QStringList& row_files, const QString& used_user_css);
    // The refusal of an output that is one of inputs, by any of its names
    // (a link, "..", a relative path); empty when it is none of them.
    static QString outputRefusal(const QString& output, const QStringList& inputs);
};

#endif // BOOKINPUTS_H
