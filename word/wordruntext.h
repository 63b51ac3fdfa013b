#ifndef WORDRUNTEXT_H
#define WORDRUNTEXT_H

#include <QDomElement>
#include <QList>
#include <QString>

#include <functional>

#include "document/paragraphitem.h"

class WordStyleReader;

// The text of a run, read alike wherever a run stands (a paragraph of the
// body, a note, a cell, a text box): its formatting, its text, tabs,
// breaks, non-breaking hyphens, ruby and Symbol characters.
class WordRunText
{
public:
    // Reads child, a child of a w:r, when it is text or the run's
    // formatting: its items are appended to list with the run's formatting
    // so far (property), or an rPr updates property through the style
    // reader (none: formatting is not read). False for any other child.
    static bool parseRunText(const QDomElement& child, QList<ParagraphItem>& list, ParagraphProperty& property,
                             WordStyleReader* style_reader);

    // A w:ruby: its base text, with the reading over it, in the run's
    // formatting (property); a ruby without base text gives nothing. The
    // runs of rt and rubyBase are read by readRuns, as its reader reads a
    // paragraph's; their text items are what counts.
    static void parseRuby(const QDomElement& ruby, QList<ParagraphItem>& list, const ParagraphProperty& property,
                          const std::function<void(const QDomElement&, QList<ParagraphItem>&)>& readRuns);

    static void parseParagraphBreak(const QDomElement& br, QList<ParagraphItem>& list);
    static void parseParagraphTab(const QDomElement& tab, QList<ParagraphItem>& list);
    // property: the run's formatting so far, whose font a w:sym without one takes.
    static void parseParagraphSymbolCharactor(const QDomElement& sym, QList<ParagraphItem>& list,
                                              const ParagraphProperty& property);

    // The Symbol font's private code points: Word keeps the font's codes
    // 0x20 to 0xFF behind the private-use high byte F0.
    static constexpr ushort firstSymbolCode = 0xF020;
    static constexpr ushort lastSymbolCode = 0xF0FF;
    static bool isSymbolCode(ushort code);
    // The character a Symbol code stands for; any other code, and one the
    // font has no character for (0x7F to 0x9F, 0xF0, 0xFF), stays as it is.
    static ushort symbolCode2Unicode(ushort code);
    static void convertSymbolCode2Unicode(QString& text);
    static bool isSymbolFontName(const QString& name);

    // A code of a symbol font's private range that the book keeps as it is:
    // one the Symbol font has no standard character for, or one of another
    // font (Wingdings, Webdings, Marlett and the like), whose characters
    // have no table here.
    struct UnreadSymbol {
        QString font;
        ushort code = 0;
        bool operator==(const UnreadSymbol& other) const { return font == other.font && code == other.code; }
    };
    // The pass over a finished paragraph's items (its Property item first):
    // private-use text set in the Symbol font (by the run, its character
    // style or the paragraph's style), or in no font at all, becomes the
    // characters it stands for. Gives the codes of the symbol range that
    // stay as they are, with their font, as often as they stand there, in
    // order.
    static QList<UnreadSymbol> convertParagraphSymbols(QList<ParagraphItem>& paragraph);
};

#endif // WORDRUNTEXT_H
