#ifndef WORDBLOCKTEXT_H
#define WORDBLOCKTEXT_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "document/paragraphitem.h"

// A short text for the item lists a reader gives, so a test can state a
// whole block in one line: "P+bb T(a) BR HS(http://x/) T(b) HE(http://x/)".
// Link ids (bookmarks, internal links, notes) print as #1, #2 ... in the
// order they first appear, since their values depend on the run.
class WordBlockText
{
public:
    static QStringList describe(const QList<QList<ParagraphItem>>& blocks);
    QString block(const QList<ParagraphItem>& list);
    QString item(const ParagraphItem& item);

private:
    QString id(const QString& anchor);
    QHash<QString, int> m_ids;
};

#endif // WORDBLOCKTEXT_H
