#ifndef REPORTDIGEST_H
#define REPORTDIGEST_H

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include "document/document.h"

// Keeps a flood of report lines small: a manuscript of a few kilobytes can
// hold a million unknown elements, each of which would be one line. A
// finding is shown the first time its kind is met; the ones after it are
// only counted, and told once as "Repeated N more times: ...".
class ReportDigest
{
    Q_DECLARE_TR_FUNCTIONS(ReportDigest)
public:
    // A line is cut to this many characters (an element path can be long).
    static constexpr int maxLineLength = 400;

    struct Repeat {
        Document::ReportLevel level = Document::ReportLevel::Normal;
        QString first;  // the line shown for the kind
        int more = 0;   // lines of the kind that were not shown
    };

    // The kind of a line: its level and its text, with numbers that count
    // or locate (lines, pages of the book, sizes, counters: "line 12",
    // "1280x1920", "p-0003.xhtml") not counting and an element path
    // ("document->body->p->foo") counting as the element it ends in. Digits
    // joined to a letter are part of a name ("gear9", "h1") and count, and
    // so does every digit of a word that names a file ("fig-2.gif",
    // "/books/02/a.png"): lines naming two files are never one kind.
    static QString kindOf(Document::ReportLevel level, const QString& message);
    // The line as it is shown: cut in the middle when it is too long.
    static QString bounded(const QString& message);
    // "Repeated N more times: <first line>".
    static QString repeatLine(const QString& first, int more);

    // True when the line is the first of its kind since the last take().
    bool admit(Document::ReportLevel level, const QString& message);
    // The kinds that were met more than once, in the order they were first
    // met; the digest starts again empty.
    QList<Repeat> take();

private:
    QHash<QString, int> index_of_kind;
    QList<Repeat> kinds;
};

#endif // REPORTDIGEST_H
