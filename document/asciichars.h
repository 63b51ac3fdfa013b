#ifndef ASCIICHARS_H
#define ASCIICHARS_H

#include <QChar>

// The ASCII character classes that mark-up, style sheets and addresses
// share: blanks as HTML and CSS count them, and hexadecimal digits.
class AsciiChars
{
public:
    // Space, tab, line feed, carriage return and form feed.
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
    static bool isBlank(QChar c) { return c.unicode() < 0x80 && isBlank(char(c.unicode())); }

    // The value of a hexadecimal digit, either case; -1 for any other character.
    static int hexValue(QChar c)
    {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }
};

#endif // ASCIICHARS_H
