#ifndef REPORTDIGEST_H
#define REPORTDIGEST_H

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include "document/document.h"

// Keeps a flood of report lines small: a manuscript of a few kilobytes can
// hold a million unknown elements, each of which would be one line. Every
// line of a run's report goes through it, between two steps of the run. A
// line met again is only counted, and told once as "Repeated N more
// times: ...". Lines of one kind that differ (in a name, a number, a file,
// a place) are each shown, as each tells of something else, up to
// shownPerKind of them; the ones after are counted and told as "And N more
// like it: <the first of them>", which names one of those it counts.
class ReportDigest
{
    Q_DECLARE_TR_FUNCTIONS(ReportDigest)
public:
    // A line is cut to this many characters.
    static constexpr int maxLineLength = 400;
    // The lines of one kind shown whole before the rest are only counted.
    static constexpr int shownPerKind = 100;

    struct Repeat {
        Document::ReportLevel level = Document::ReportLevel::Normal;
        QString first;  // the line shown (for lines alike, the first of those not shown)
        int more = 0;   // lines that were not shown
        bool alike = false;  // the lines not shown are of first's kind, not first again
    };

    // The kind of a line: its level and its text, with what names or
    // locates something not counting: numbers that count or locate (lines,
    // sizes, counters: "line 12", "1280x1920"), a word that names a file or
    // an address ("fig-2.gif", "/books/02/a.png", "xhtml/p-0003.xhtml",
    // "http://example.com/a.png"), a name in quotes ("Chart 1").
    // Digits joined to a letter are part of a word ("gear9", "h1") and count.
    static QString kindOf(Document::ReportLevel level, const QString& message);
    // The line as it is shown: cut in the middle when it is too long.
    static QString bounded(const QString& message);
    // "Repeated once more: <first line>", "Repeated N more times: <first line>".
    static QString repeatLine(const QString& first, int more);
    // "And N more like it: <first of the lines not shown>".
    static QString alikeLine(const QString& first, int more);
    // The line that tells of a repeat, of either sort.
    static QString line(const Repeat& repeat);

    // True when the line is to be shown: it was not shown since the last
    // take(), and fewer than shownPerKind lines of its kind were. A
    // reporter that knows the line's kind (the text it made the line from)
    // gives it; otherwise kindOf tells it.
    bool admit(Document::ReportLevel level, const QString& message, const QString& kind = QString());
    // The repeat that counted the last line admit() did not show, as it
    // stands now.
    Repeat counted() const;
    // The lines met again, in the order they were first met, then the kinds
    // that had more lines than were shown; the digest starts again empty.
    QList<Repeat> take();

private:
    struct Kind {
        int first = 0;  // the line that began the kind
        int shown = 0;
        int alike = 0;  // lines of the kind not shown
        QString folded;  // the first of them, as it is shown
    };
    QHash<QString, int> index_of_line;  // a shown line, with its level
    QHash<QString, int> index_of_kind;
    QList<Repeat> lines;
    QList<Kind> kinds;
    // What counted the last line not shown: a line met again, or a kind.
    int counted_line = -1;
    int counted_kind = -1;
};

#endif // REPORTDIGEST_H
