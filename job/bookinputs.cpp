#include "bookinputs.h"

#include "epub/epubmakerthread.h"
#include "job/documentlistmodel.h"

QStringList BookInputs::rowFiles(const DocumentListModel* list)
{
    QStringList files;
    for (int row = 0; list && row < list->count(); row++) {
        const DocumentItem& item = list->at(row);
        if (item.content_type != Document::ContentType::Blank && item.content_type != Document::ContentType::Toc)
            files << item.path;
    }
    return files;
}

QStringList BookInputs::known(const QStringList& row_files, const QString& used_user_css)
{
    QStringList files = row_files;
    if (!used_user_css.isEmpty())
        files << used_user_css;
    files << EpubMakerThread::getAdditionalCssFilePath();
    return files;
}
