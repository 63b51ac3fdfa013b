#ifndef WORDSTYLEREADER_P_H
#define WORDSTYLEREADER_P_H

#include <QDomElement>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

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
    struct Resolved;
    enum class Keep { None, Style, Chain };
    bool setContent(const QString& style_path, const QString& numbering_path, const WordThemeReader* theme);
    bool readStyles(const QDomElement& root);
    std::shared_ptr<const StyleItem> parseStyle(const QDomElement& style);
    std::shared_ptr<const StyleItem> resolveFromBases(const QDomElement& style);
    std::shared_ptr<const StyleItem> resolveWithinReach(const QDomElement& style, Keep keep);
    std::shared_ptr<Resolved> resolveChain(const QVector<QDomElement>& chain, const std::shared_ptr<Resolved>& below,
                                           bool below_current, Keep keep);
    std::shared_ptr<Resolved> resolvedCycleMember(const QString& style_id, bool& current);
    bool holds(const Resolved& resolved) const;
    void adopt(const Resolved& resolved);
    bool applyStyle(const QDomElement& style, StyleItem& item);
    void findCycles();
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
    QHash<QString, std::shared_ptr<const StyleItem>> styles;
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
    // A chain of bases longer than this starts again from the defaults; a
    // style on a loop of bases, or sharing its id with an earlier one, looks
    // this far down its bases.
    static constexpr int max_style_depth = 64;

    // Each style resolved once, from its resolved base (the first style of
    // each id, by id), while the style part is read. A resolution depends on
    // the defaults it started from (a style named "Normal" changes them) and,
    // when its definition names another style, on the styles stored so far:
    // it holds while both are as they were.
    QHash<QString, std::shared_ptr<Resolved>> resolved;
    QSet<QString> in_cycle;              // ids whose chain of bases comes back to them
    quint64 defaults_version = 0;        // changes whenever default_property does
    QDomElement defaults_source;         // the Normal rPr applied to the defaults last
    quint64 styles_version = 0;          // changes with every style stored
    bool styles_consulted = false;       // a definition just read named another style
    int style_definitions_applied = 0;   // style definitions read into a resolution
};

// A style as resolved while the style part is read, and what its chain did
// to the reader's state, to be done again when the style is used once more.
struct WordStyleReader::Private::Resolved
{
    // The defaults as a chain left them.
    struct Defaults {
        ParagraphProperty property;
        QDomElement source;
        quint64 version = 0;
    };

    std::shared_ptr<const StyleItem> item;
    int depth = 0;                       // styles of its chain since the defaults, itself included
    quint64 defaults_before = 0;         // the defaults its chain started from
    std::shared_ptr<const Defaults> defaults_after;  // and left behind
    QString normal_id;                   // the last style named "Normal" on its chain
    bool names_normal = false;
    bool consulted_styles = false;       // read the stored styles, as they were at styles_version
    quint64 styles_version = 0;
};

#endif // WORDSTYLEREADER_P_H
