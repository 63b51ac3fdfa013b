#ifndef WORDSTYLEREADER_P_H
#define WORDSTYLEREADER_P_H

#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>

#include "word/gothicfontlist.h"
#include "word/sectionproperty.h"
#include "word/wordnumberingreader.h"
#include "word/wordstylereader.h"

// The state and the parsers of WordStyleReader. The parsers live in files by
// concern: styles and numbering hooks (wordstylereader.cpp), paragraph
// properties (_paragraph), tables and cells (_table), runs (_run).
class WordStyleReader::Private
{
public:
    explicit Private(WordStyleReader* owner);

    // styles
    bool setContent(const QString& style_path, const QString& numbering_path, const WordThemeReader* theme);
    bool readStyles(const QDomElement& root);
    void parseStyle(const QDomElement& style, StyleItem& item, QStringList& chain);
    QDomElement searchStyleNode(const QDomElement& styles, const QString& style_id) const;
    void loadBaseStyle(const QDomElement& element, ParagraphProperty& property, const QString& tag,
                       Document::TableStylePropertyType region);
    StyleItem getStyleItem(const QString& style_id);
    void loadGothicFontList();
    void initBorderStyle();

    // numbering hooks
    void parseParagraphPropertyNumbering(const QDomElement& numPr, ParagraphProperty& property);
    void updateNumberingProperty(ParagraphProperty& property, const QString& num_id, int level);

    // paragraphs
    void parseParagraphProperty(const QDomElement& pPr, ParagraphProperty& property);
    void parseParagraphPropertyBorder(const QDomElement& pBdr, ParagraphProperty& property);
    void parseParagraphPropertyTblBorder(const QDomElement& borders, ParagraphProperty& property);
    void parseParagraphPropertyBorderSide(const QDomElement& side, BorderProperty& border) const;
    void parseParagraphPropertyBorderStyle(const QDomElement& side,
                                           Enum<Document::BorderStyleType>& style) const;
    static void parseParagraphPropertyIndent(const QDomElement& ind, IndentProperty& indent, int font_size);
    static void parseParagraphPropertyAlignment(const QDomElement& jc, ParagraphProperty& property);
    static void parseParagraphPropertySpacing(const QDomElement& spacing, ParagraphProperty& property);
    void rearrangeContextualSpacing(const QDomElement& pPr, ParagraphProperty& property);
    void getSiblingParagraphProperty(const QDomElement& element, const QString& tag,
                                     ParagraphProperty& previous, ParagraphProperty& next);

    // tables and cells
    void parseTableProperty(const QDomElement& element, ParagraphProperty& property,
                            Document::TableStylePropertyType region);
    void parseTableColumnProperty(const QDomElement& tcPr, ParagraphProperty& property);
    int tableWidth(const QDomElement& tblW) const;

    // runs
    void parseParagraphRunProperty(const QDomElement& rPr, ParagraphProperty& property,
                                   bool document_default, bool run_style);
    static bool parseParagraphRunPropertyToggle(const QDomElement& element);
    void parseParagraphRunPropertyFont(const QDomElement& rFonts, ParagraphProperty& property) const;
    void parseParagraphRunPropertyTcyPosition(const QDomElement& layout, ParagraphProperty& property) const;
    static void getSiblingRunPropertyElement(const QDomElement& rPr, QDomElement& previous, QDomElement& next);
    static void getFirstChildElement(const QDomElement& element, const QString& tag, QDomElement& result);

    WordStyleReader* owner;
    const WordThemeReader* theme_reader = nullptr;
    QHash<QString, StyleItem> styles;
    WordNumberingReader numbering_reader;
    SectionProperty current_section;
    QString normal_style_id;
    ParagraphProperty default_property;
    bool loading = true;
    bool now_recursive = false;
    GothicFontList gothic_fonts;
    QHash<QString, Enum<Document::BorderStyleType>> border_styles;

    // The style part while it is read: its root and its styles by id.
    QDomElement style_root;
    QHash<QString, QDomElement> style_nodes;
    static constexpr int max_style_depth = 64;
};

#endif // WORDSTYLEREADER_P_H
