// The text of a run: formatting, text, tabs, breaks, hyphens and ruby;
// Symbol characters in wordruntext_symbol.cpp.
#include "wordruntext.h"

#include "wordstylereader.h"
#include "wordxml.h"

using Document::ParagraphItemType;

namespace {

// Whether the rFonts of an rPr names the Symbol font for any script.
bool namesSymbolFont(const QDomElement& rPr)
{
    const QDomElement fonts = WordXml::firstChild(rPr, QStringLiteral("rFonts"));
    // Any one of the four script attributes naming a Symbol font is enough.
    for (const char* name : {"ascii", "hAnsi", "eastAsia", "cs"}) {
        if (WordRunText::isSymbolFontName(WordXml::attribute(fonts, QLatin1String(name))))
            return true;
    }
    return false;
}

void appendText(const QString& text, const ParagraphProperty& property, QList<ParagraphItem>& list)
{
    ParagraphItem item;
    item.type = ParagraphItemType::Text;
    item.text = text;
    item.property = property;
    list.append(item);
}

}

bool WordRunText::parseRunText(const QDomElement& child, QList<ParagraphItem>& list, ParagraphProperty& property,
                               WordStyleReader* style_reader)
{
    const QString name = WordXml::localName(child);
    if (name == QLatin1String("t")) {
        // The element's text is appended as it stands, with the formatting the run has gathered so
        // far.
        appendText(child.text(), property, list);
    } else if (name == QLatin1String("br") || name == QLatin1String("cr")) {
        // w:cr goes through the same path; having no type attribute, it always becomes a Br.
        parseParagraphBreak(child, list);
    } else if (name == QLatin1String("noBreakHyphen")) {
        // The hyphen, like a tab, takes a default ParagraphProperty rather than the run's
        // formatting.
        appendText(QStringLiteral("-"), ParagraphProperty(), list);
    } else if (name == QLatin1String("tab") || name == QLatin1String("ptab")) {
        // An absolute tab is white space as a tab is, wherever it aligns to.
        parseParagraphTab(child, list);
    } else if (name == QLatin1String("sym")) {
        parseParagraphSymbolCharactor(child, list, property);
    } else if (name == QLatin1String("rPr")) {
        if (style_reader)
            style_reader->parseParagraphRunProperty(child, property);
        // Any script of the run set in Symbol makes its text Symbol text.
        if (namesSymbolFont(child))
            property.font_name = QStringLiteral("Symbol");
    } else {
        // False lets the caller handle run children it reads itself.
        return false;
    }
    return true;
}

void WordRunText::parseRuby(const QDomElement& ruby, QList<ParagraphItem>& list, const ParagraphProperty& property,
                            const std::function<void(const QDomElement&, QList<ParagraphItem>&)>& readRuns)
{
    // Only Text items of the runs count; breaks, tabs-as-items of other types and properties are
    // dropped.
    const auto textOf = [&readRuns](const QDomElement& element) {
        QList<ParagraphItem> runs;
        readRuns(element, runs);
        QString text;
        for (const ParagraphItem& item : qAsConst(runs)) {
            if (item.type == ParagraphItemType::Text)
                text += item.text;
        }
        return text;
    };
    QString base;
    QString reading;
    for (QDomElement child = ruby.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = WordXml::localName(child);
        // Several rt or rubyBase children are joined in document order.
        if (name == QLatin1String("rt"))
            reading += textOf(child);
        else if (name == QLatin1String("rubyBase"))
            base += textOf(child);
    }
    // A ruby without reading still has its base text.
    if (base.isEmpty())
        return;
    ParagraphItem item;
    item.type = ParagraphItemType::Text;
    item.text = base;
    item.ruby = reading;
    item.property = property;
    list.append(item);
}

void WordRunText::parseParagraphBreak(const QDomElement& br, QList<ParagraphItem>& list)
{
    ParagraphItem item;
    // Only type="page" gives a page break; any other type, or none, gives a Br.
    item.type = WordXml::attribute(br, QStringLiteral("type")) == QLatin1String("page")
            ? ParagraphItemType::PageBreak
            : ParagraphItemType::Br;
    list.append(item);
}

void WordRunText::parseParagraphTab(const QDomElement& tab, QList<ParagraphItem>& list)
{
    // The element is not read: a tab or ptab always gives one "\t" text item, whatever its
    // alignment.
    Q_UNUSED(tab)
    appendText(QStringLiteral("\t"), ParagraphProperty(), list);
}
