#include "reportdigest.h"

#include <QRegularExpression>

namespace {

// Whether a word names a file or an address: it holds a folder separator,
// or ends in a suffix ("fig-1.gif", "/books/01/a.png", "image-0002.png").
bool namesFile(const QString& word)
{
    static const QRegularExpression suffix(QStringLiteral("[^.]\\.[A-Za-z][A-Za-z0-9]{0,7}[\"')\\],;:.]*$"));
    return word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\\')) || suffix.match(word).hasMatch();
}

// The line with what it quotes left out: a quoted name ("Chart 1", a
// link's text) says which thing, not what kind of line it is.
QString withQuotesEmptied(const QString& message)
{
    static const QChar quotes[][2] = {{QLatin1Char('"'), QLatin1Char('"')},
                                      {QChar(0x300C), QChar(0x300D)},
                                      {QChar(0x201C), QChar(0x201D)}};
    QString result;
    result.reserve(message.size());
    int i = 0;
    while (i < message.size()) {
        const QChar c = message.at(i);
        int end = -1;
        for (const auto& pair : quotes) {
            if (c == pair[0]) {
                end = message.indexOf(pair[1], i + 1);
                break;
            }
        }
        if (end < 0) {
            result += c;
            ++i;
            continue;
        }
        result += c;
        result += QLatin1Char('@');
        result += message.at(end);
        i = end + 1;
    }
    return result;
}

}

QString ReportDigest::kindOf(Document::ReportLevel level, const QString& message)
{
    QString kind = QString::number(int(level)) + QLatin1Char('|');
    kind.reserve(kind.size() + message.size());
    const QStringList words = withQuotesEmptied(message).split(QLatin1Char(' '));
    for (int w = 0; w < words.size(); ++w) {
        const QString& word = words.at(w);
        if (w > 0)
            kind += QLatin1Char(' ');
        // Which file, as which line or which picture, is a place.
        if (namesFile(word)) {
            kind += QLatin1Char('@');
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
    if (more == 1)
        return tr("Repeated once more: %1").arg(bounded(first));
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

bool ReportDigest::admit(Document::ReportLevel level, const QString& message, const QString& kind_given)
{
    // Lines are told apart as they are shown: what is cut away of a long
    // line makes no other line of it, and is not kept.
    const QString shown = bounded(message);
    const QString key = QString::number(int(level)) + QLatin1Char('|') + shown;
    const auto same = index_of_line.constFind(key);
    if (same != index_of_line.constEnd()) {
        ++lines[*same].more;
        counted_line = *same;
        counted_kind = -1;
        return false;
    }
    // A kind given is the reporter's own text for its lines: it is never one
    // of the kinds read from lines.
    const QString kind = kind_given.isEmpty()
            ? kindOf(level, message)
            : QString::number(int(level)) + QChar(0) + kind_given;
    const auto found = index_of_kind.constFind(kind);
    if (found == index_of_kind.constEnd()) {
        index_of_kind.insert(kind, kinds.size());
        kinds.append(Kind{int(lines.size()), 1, 0, QString()});
    } else {
        Kind& entry = kinds[*found];
        // A flood of one kind: past the first lines only a count is kept.
        if (entry.shown >= shownPerKind) {
            if (entry.alike++ == 0)
                entry.folded = shown;
            counted_line = -1;
            counted_kind = *found;
            return false;
        }
        ++entry.shown;
    }
    index_of_line.insert(key, lines.size());
    lines.append(Repeat{level, shown, 0, false});
    return true;
}

ReportDigest::Repeat ReportDigest::counted() const
{
    if (counted_line >= 0)
        return lines.at(counted_line);
    if (counted_kind < 0)
        return Repeat();
    const Kind& kind = kinds.at(counted_kind);
    return Repeat{lines.at(kind.first).level, kind.folded, kind.alike, true};
}

QList<ReportDigest::Repeat> ReportDigest::take()
{
    QList<Repeat> repeats;
    for (const Repeat& line : qAsConst(lines)) {
        if (line.more > 0)
            repeats.append(line);
    }
    for (const Kind& kind : qAsConst(kinds)) {
        if (kind.alike > 0)
            repeats.append(Repeat{lines.at(kind.first).level, kind.folded, kind.alike, true});
    }
    lines.clear();
    kinds.clear();
    index_of_line.clear();
    index_of_kind.clear();
    counted_line = -1;
    counted_kind = -1;
    return repeats;
}
