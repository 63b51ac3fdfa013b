/*
 * Sorts characters by the control and noncharacter rule, then either turns controls into blanks in
 * one-line labels or strips them, and noncharacters, from manuscript text, copying only when
 * something must go.
 */
#include "textcleaner.h"

bool TextCleaner::isControl(QChar c, int keep)
{
    const ushort u = c.unicode();
    // Everything from U+0020 up, DEL included, passes, and so does tab.
    if (u >= 0x20 || u == 0x09)
        return false;
    if ((keep & KeepLineEnds) && (u == 0x0A || u == 0x0D))
        return false;
    if ((keep & KeepFormFeed) && u == 0x0C)
        return false;
    return true;
}

bool TextCleaner::isNoncharacter(QChar c)
{
    return QChar::isNonCharacter(c.unicode());
}

QString TextCleaner::label(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (isControl(c))
            c = QLatin1Char(' ');
    }
    return out;
}

QString TextCleaner::manuscript(const QString& text, int keep)
{
    auto unwanted = [keep](QChar c) { return isControl(c, keep) || isNoncharacter(c); };
    // Most texts hold no control at all: hand them back untouched.
    int first = 0;
    while (first < text.size() && !unwanted(text.at(first)))
        ++first;
    if (first == text.size())
        return text;
    // The first unwanted character is dropped because the loop starts past it: "ab\x01c" copies
    // "ab", then scans from "c".
    QString out = text.left(first);
    out.reserve(text.size());
    for (int i = first + 1; i < text.size(); ++i) {
        if (!unwanted(text.at(i)))
            out.append(text.at(i));
    }
    return out;
}
