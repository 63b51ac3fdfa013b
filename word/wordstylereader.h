#ifndef WORDSTYLEREADER_H
#define WORDSTYLEREADER_H

#include <memory>

#include <QColor>
#include <QDomElement>
#include <QObject>
#include <QString>
#include <QStringList>

#include "document/document.h"
#include "document/paragraphproperty.h"
#include "word/styleitem.h"

class WordThemeReader;
struct SectionProperty;

// Reads the style part of a Word package and resolves every style into one
// flat formatting record (document defaults, base styles, own settings). It
// is also the home of the WordprocessingML formatting parsers (paragraph,
// run, table and cell properties), of the gothic font list and of the
// numbering reader, which it owns and loads after the styles.
//
// Direct formatting starts from a whole copy of the named style (the style
// named "Normal" for a paragraph that names none) and the element's own
// children overwrite single fields.
class WordStyleReader : public QObject
{
    Q_OBJECT
public:
    explicit WordStyleReader(QObject* parent = nullptr);
    ~WordStyleReader() override;

    // Reads the style part, then the numbering part (either path may be empty
    // or name a missing file). True when at least one style was read.
    bool setContent(const QString& style_path, const QString& numbering_path,
                    const WordThemeReader* theme_reader);

    // pPr may be a null element (a paragraph without properties).
    void parseParagraphProperty(const QDomElement& pPr, ParagraphProperty& property);
    // The run properties of a body run or a text-box run: the record starts
    // from the character style that rStyle names.
    void parseParagraphRunProperty(const QDomElement& rPr, ParagraphProperty& property);
    // A tblPr (or a table style's tblStylePr) for the table itself (None) or
    // for one conditional region.
    void parseTableProperty(const QDomElement& tblPr, ParagraphProperty& property,
                            Document::TableStylePropertyType region = Document::TableStylePropertyType::None);
    void parseTableColumnProperty(const QDomElement& tcPr, ParagraphProperty& property);
    // An "ind" element into hundredths of a character at font_size half-points.
    static void parseParagraphPropertyIndent(const QDomElement& ind, IndentProperty& indent, int font_size);

    // A copy of the resolved style; defaults with an empty style_id when the
    // id is unknown. Fetching a numbered style makes its next list label.
    StyleItem getStyleItem(const QString& style_id);
    // The section being read; table widths are measured against its text width.
    void setCurrentSection(const SectionProperty& section);

    // Warnings of the list labels made since the last call.
    QStringList takeWarnings();

    // How many style definitions were read while the style part was
    // resolved: each style once, resolved from its resolved base, unless a
    // style named "Normal" changed the defaults a resolution started from.
    int styleDefinitionsApplied() const;

    // "FF0000" as an opaque colour; "auto", "" and non-hex text give an invalid one.
    static QColor colorHexStringTo(const QString& text);
    // A highlight name ("yellow", "darkYellow" ...); "none" gives an invalid colour.
    static QColor colorNameTo(const QString& text);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDSTYLEREADER_H
