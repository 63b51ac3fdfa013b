/*
 * Collects the files a book is read from and refuses an output path that would overwrite one of
 * them. rowFiles takes the paths of the content rows, known appends the style sheets, and
 * outputRefusal compares the output with each input by Tools::sameFileKey rather than by the
 * written path.
 */
#include "bookinputs.h"

#include <QDir>

#include "document/stylesheetfile.h"
#include "document/tools.h"
#include "job/documentlistmodel.h"

QStringList BookInputs::rowFiles(const DocumentListModel* list)
{
    QStringList files;
    // A null list gives an empty result, because the loop tests list before each count().
    for (int row = 0; list && row < list->count(); row++) {
        const DocumentItem& item = list->at(row);
        // A path that holds a NUL names no file (its row is refused).
        if (item.content_type != Document::ContentType::Blank && item.content_type != Document::ContentType::Toc
                && !item.path.contains(QChar(0)))
            files << item.path;
    }
    return files;
}

QStringList BookInputs::known(const QStringList& row_files, const QString& used_user_css)
{
    QStringList files = row_files;
    if (!used_user_css.isEmpty())
        files << used_user_css;
    files << StyleSheetFile::programSheetPath();
    return files;
}

QString BookInputs::outputRefusal(const QString& output, const QStringList& inputs)
{
    const QString output_key = Tools::sameFileKey(output);
    // The output's key is computed once and compared with each input's key. An empty input is
    // skipped, and the first match ends the search with a translated message.
    for (const QString& input : inputs) {
        if (!input.isEmpty() && Tools::sameFileKey(input) == output_key)
            return tr("EPUB file path is one of the source files : %1").arg(QDir::toNativeSeparators(output));
    }
    return QString();
}
