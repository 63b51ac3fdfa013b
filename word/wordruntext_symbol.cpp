// Symbol characters: the Symbol font's private code points and the
// characters they stand for.
#include "wordruntext.h"

#include "wordxml.h"

namespace {

// The font's codes as the table holds them: from the first of the range to
// its last character, 0xFE (0xFF is a code of the font without one).
const ushort kFirstSymbol = WordRunText::firstSymbolCode & 0xFF;
const ushort kLastSymbol = 0xFE;

// Every character of the Symbol font, codes 0x20 to 0xFE, as Adobe maps
// the font to Unicode; 0 where the font has none (0x7F to 0x9F, 0xF0).
// Where Adobe's table gives a private-use value of its own, the standard
// character stands instead, so nothing is left as a box: the serif and
// sans-serif ® © ™ as the plain signs, the arrow extenders as the line
// extensions, the radical extender as an overline, the pieces of tall
// brackets and integrals as the Unicode bracket pieces. The angle brackets
// are the mathematical ones, which no normalisation turns into CJK brackets.
const ushort kSymbolCharacters[kLastSymbol - kFirstSymbol + 1] = {
    /* 20 */ 0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    /* 28 */ 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    /* 30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    /* 38 */ 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    /* 40 */ 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    /* 48 */ 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    /* 50 */ 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    /* 58 */ 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    /* 60 */ 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    /* 68 */ 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    /* 70 */ 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    /* 78 */ 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,
    /* 80 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* 88 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* 90 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* 98 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* A0 */ 0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    /* A8 */ 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    /* B0 */ 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    /* B8 */ 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    /* C0 */ 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    /* C8 */ 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    /* D0 */ 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    /* D8 */ 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    /* E0 */ 0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    /* E8 */ 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    /* F0 */ 0x0000, 0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    /* F8 */ 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD,
};

}

bool WordRunText::isSymbolCode(ushort code)
{
    return code >= firstSymbolCode && code <= lastSymbolCode;
}

bool WordRunText::isSymbolFontName(const QString& name)
{
    return name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

void WordRunText::parseParagraphSymbolCharactor(const QDomElement& sym, QList<ParagraphItem>& list,
                                                const ParagraphProperty& property)
{
    const QString code_text = WordXml::attribute(sym, QStringLiteral("char"));
    if (code_text.isEmpty())
        return;
    ushort code = QStringLiteral("0x%1").arg(code_text).toUShort(nullptr, 16);
    // A code that does not parse gives no character (U+0000 cannot stand in a page).
    if (code == 0)
        return;
    QString font = WordXml::attribute(sym, QStringLiteral("font"));
    // Without a font of its own the character is in the run's.
    if (font.isEmpty() && isSymbolFontName(property.font_name))
        font = property.font_name;
    // Word writes a Symbol character by its code in the font, with or
    // without the private-use high byte.
    if (isSymbolFontName(font) && code <= 0xFF && isSymbolCode(ushort(code | 0xF000)))
        code = ushort(code | 0xF000);
    if (font.isEmpty() || isSymbolFontName(font))
        code = symbolCode2Unicode(code);
    ParagraphItem item;
    item.type = Document::ParagraphItemType::Text;
    item.text = QString(QChar(code));
    // The paragraph's pass leaves a character of another font as it is.
    item.property.font_name = font;
    list.append(item);
}

ushort WordRunText::symbolCode2Unicode(ushort code)
{
    if (!isSymbolCode(code) || (code & 0xFF) > kLastSymbol)
        return code;
    const ushort character = kSymbolCharacters[(code & 0xFF) - kFirstSymbol];
    return character != 0 ? character : code;
}

void WordRunText::convertSymbolCode2Unicode(QString& text)
{
    for (QChar& c : text) {
        const ushort code = c.unicode();
        if (isSymbolCode(code))
            c = QChar(symbolCode2Unicode(code));
    }
}

QList<WordRunText::UnreadSymbol> WordRunText::convertParagraphSymbols(QList<ParagraphItem>& paragraph)
{
    QList<UnreadSymbol> unread;
    QString paragraph_font;
    for (ParagraphItem& item : paragraph) {
        if (item.type == Document::ParagraphItemType::Property) {
            paragraph_font = item.property.font_name;
            continue;
        }
        if (item.type != Document::ParagraphItemType::Text)
            continue;
        const QString& font = item.property.font_name.isEmpty() ? paragraph_font : item.property.font_name;
        const bool symbol = font.isEmpty() || isSymbolFontName(font);
        if (symbol)
            convertSymbolCode2Unicode(item.text);
        for (const QChar c : qAsConst(item.text)) {
            if (isSymbolCode(c.unicode()))
                unread.append(UnreadSymbol{symbol ? QStringLiteral("Symbol") : font, c.unicode()});
        }
    }
    return unread;
}
