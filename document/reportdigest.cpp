#include "reportdigest.h"

#include <QRegularExpression>

namespace {

// Whether a word names a file: it holds a folder separator, or ends in a
// suffix ("fig-1.gif", "/books/01/a.png", "image-0002.png"). People number
// their files, so each digit of such a name counts.
bool namesFile(const QString& word)
{
    static const QRegularExpression suffix(QStringLiteral("[^.]\\.[A-Za-z][A-Za-z0-9]{0,7}[\"')\\],;:.]*$"));
    return word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\')) || suffix.match(word).hasMatch();
}

// The book's own pages ("p-0003.xhtml") are places in it, as a line is in a
// manuscript: their numbers locate.
QString withPagesUnnumbered(const QString& word)
{
    static const QRegularExpression page(QStringLiteral("(^|[^A-Za-z0-9_-])p-[0-9]+\\.xhtml"));
    if (!word.contains(QLatin1String(".xhtml")))
        return word;
    QString result = word;
    QRegularExpressionMatch match = page.match(result);
    while (match.hasMatch()) {
        const int start = match.capturedStart(0) + match.capturedLength(1) + 2;
        const int end = match.capturedEnd(0) - 6;
        result.replace(start, end - start, QLatin1Char('#'));
        match = page.match(result, start + 1);
    }
    return result;
}

}

QString ReportDigest::kindOf(Document::ReportLevel level, const QString& message)
{
    QString kind = QString::number(int(level)) + QLatin1Char('|');
    kind.reserve(kind.size() + message.size());
    const QLatin1String arrow("->");
    const QStringList words = message.split(QLatin1Char(' '));
    for (int w = 0; w < words.size(); ++w) {
        QString word = words.at(w);
        // An element path counts as the element it ends in.
        const int last = word.lastIndexOf(arrow);
        if (last >= 0)
            word = word.mid(last + arrow.size());
        if (w > 0)
            kind += QLatin1Char(' ');
        if (namesFile(word)) {
            kind += withPagesUnnumbered(word);
            continue;
        }
        int i = 0;
        while (i < word.size()) {
            if (!word.at(i).isDigit()) {
                kind += word.at(i++);
                continue;
            }
            // One number: digits, and digits joined by a point, a comma, a
            // colon or a times sign (3.5, 1,000, 12:30, 1280x1920).
            int end = i + 1;
            while (end < word.size()) {
                const QChar c = word.at(end);
                if (c.isDigit()) {
                    ++end;
                    continue;
                }
                const bool joiner = c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(':')
                        || c == QLatin1Char('x') || c == QLatin1Char('X') || c == QChar(0x00D7);
                if (!joiner || end + 1 >= word.size() || !word.at(end + 1).isDigit())
                    break;
                end += 2;
            }
            const auto partOfName = [](QChar c) { return c.isLetter() || c == QLatin1Char('_'); };
            const bool name = (i > 0 && partOfName(word.at(i - 1)))
                    || (end < word.size() && partOfName(word.at(end)));
            if (name)
                kind += word.midRef(i, end - i);
            else
                kind += QLatin1Char('#');
            i = end;
        }
    }
    return kind;
}

QString ReportDigest::bounded(const QString& message)
{
    if (message.size() <= maxLineLength)
        return message;
    // The start says what it is, the end where it is.
    const int half = (maxLineLength - 3) / 2;
    return message.left(half) + QStringLiteral("...") + message.right(maxLineLength - 3 - half);
}

QString ReportDigest::repeatLine(const QString& first, int more)
{
    return tr("Repeated %1 more times: %2").arg(more).arg(bounded(first));
}

bool ReportDigest::admit(Document::ReportLevel level, const QString& message)
{
    const QString kind = kindOf(level, message);
    const auto found = index_of_kind.constFind(kind);
    if (found != index_of_kind.constEnd()) {
        ++kinds[*found].more;
        return false;
    }
    index_of_kind.insert(kind, kinds.size());
    kinds.append(Repeat{level, bounded(message), 0});
    return true;
}

QList<ReportDigest::Repeat> ReportDigest::take()
{
    QList<Repeat> repeats;
    for (const Repeat& repeat : qAsConst(kinds)) {
        if (repeat.more > 0)
            repeats.append(repeat);
    }
    kinds.clear();
    index_of_kind.clear();
    return repeats;
}
