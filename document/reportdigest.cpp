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

QString ReportDigest::alikeLine(const QString& first, int more)
{
    return tr("And %1 more like it: %2").arg(more).arg(bounded(first));
}

QString ReportDigest::line(const Repeat& repeat)
{
    return repeat.alike ? alikeLine(repeat.first, repeat.more) : repeatLine(repeat.first, repeat.more);
}

bool ReportDigest::admit(Document::ReportLevel level, const QString& message)
{
    // Lines are told apart as they are shown: what is cut away of a long
    // line makes no other line of it, and is not kept.
    const QString shown = bounded(message);
    const QString key = QString::number(int(level)) + QLatin1Char('|') + shown;
    const auto same = index_of_line.constFind(key);
    if (same != index_of_line.constEnd()) {
        ++lines[*same].more;
        return false;
    }
    const QString kind = kindOf(level, message);
    const auto found = index_of_kind.constFind(kind);
    if (found == index_of_kind.constEnd()) {
        index_of_kind.insert(kind, kinds.size());
        kinds.append(Kind{int(lines.size()), 1, 0});
    } else {
        Kind& entry = kinds[*found];
        // A flood of one kind: past the first lines only a count is kept.
        if (entry.shown >= shownPerKind) {
            ++entry.alike;
            return false;
        }
        ++entry.shown;
    }
    index_of_line.insert(key, lines.size());
    lines.append(Repeat{level, shown, 0, false});
    return true;
}

QList<ReportDigest::Repeat> ReportDigest::take()
{
    QList<Repeat> repeats;
    for (const Repeat& line : qAsConst(lines)) {
        if (line.more > 0)
            repeats.append(line);
    }
    for (const Kind& kind : qAsConst(kinds)) {
        if (kind.alike > 0) {
            const Repeat& first = lines.at(kind.first);
            repeats.append(Repeat{first.level, first.first, kind.alike, true});
        }
    }
    lines.clear();
    kinds.clear();
    index_of_line.clear();
    index_of_kind.clear();
    return repeats;
}
