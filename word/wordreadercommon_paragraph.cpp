// Paragraphs: the dispatch of their children, the property item, bookmarks,
// content controls, alternate content around runs, and the passes over a
// finished paragraph (Symbol codes that stand for no character told).
#include "wordreadercommon.h"

#include <QCoreApplication>
#include <QVector>

#include "document/documentreader.h"
#include "document/tools.h"
#include "wordruntext.h"
#include "wordxml.h"

using Document::ParagraphItemType;

namespace {

bool isBookmarkLike(ParagraphItemType type)
{
    return type == ParagraphItemType::Property || type == ParagraphItemType::BookmarkStart
            || type == ParagraphItemType::BookmarkEnd || type == ParagraphItemType::BookmarkLinkStart
            || type == ParagraphItemType::BookmarkLinkEnd;
}

}

void WordReaderCommon::parseParagraph(const QDomElement& paragraph, QList<ParagraphItem>& list)
{
    ++paragraph_count;
    box_words_end = -1;
    // A drop cap is the first letter of the paragraph after it: its runs
    // wait and open that paragraph.
    if (isDropCap(paragraph)) {
        for (QDomElement child = paragraph.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (WordXml::localName(child) != QLatin1String("pPr"))
                parseParagraphChild(child, drop_cap);
        }
        for (ParagraphItem& item : drop_cap) {
            // Its size only made it span lines.
            const ParagraphProperty plain;
            item.property.font_size = plain.font_size;
            item.property.font_size_set = false;
            item.property.font_size_cs = plain.font_size_cs;
            item.property.font_size_cs_set = false;
            item.property.font_size_percent = plain.font_size_percent;
            item.property.font_size_percent_set = false;
        }
        return;
    }
    list.append(drop_cap);
    drop_cap.clear();

    bool has_property = false;
    for (QDomElement child = paragraph.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::localName(child) == QLatin1String("pPr")) {
            parseParagraphProperty(child, list);
            has_property = true;
        } else {
            parseParagraphChild(child, list);
        }
    }
    finishParagraph(list, has_property);
}

bool WordReaderCommon::isDropCap(const QDomElement& paragraph)
{
    const QDomElement pPr = WordXml::firstChild(paragraph, QStringLiteral("pPr"));
    const QString kind = WordXml::attribute(WordXml::firstChild(pPr, QStringLiteral("framePr")), QStringLiteral("dropCap"));
    if (kind != QLatin1String("drop") && kind != QLatin1String("margin"))
        return false;
    // Only joined to a paragraph that comes next; a section end stays a block.
    return WordXml::firstChild(pPr, QStringLiteral("sectPr")).isNull()
            && WordXml::is(WordXml::nextBlock(paragraph), "p");
}

void WordReaderCommon::parseParagraphContainer(const QDomElement& container, QList<ParagraphItem>& list)
{
    for (QDomElement child = container.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // Formatting of a container itself is not carried.
        if (!WordXml::isWrapperProperty(child))
            parseParagraphChild(child, list);
    }
}

void WordReaderCommon::parseParagraphChild(const QDomElement& child, QList<ParagraphItem>& list)
{
    const int before = list.size();
    readParagraphChild(child, list);
    separateFromTextBox(list, before);
}

void WordReaderCommon::readParagraphChild(const QDomElement& child, QList<ParagraphItem>& list)
{
    const QString name = WordXml::localName(child);
    if (name == QLatin1String("r")) {
        parseParagraphRunContent(child, list);
    } else if (name == QLatin1String("bookmarkStart")) {
        parseBookmarkStart(child, list);
    } else if (name == QLatin1String("bookmarkEnd")) {
        parseBookmarkEnd(child, list);
    } else if (name == QLatin1String("sdt")) {
        parseStructureDocument(child, list);
    } else if (name == QLatin1String("hyperlink")) {
        parseParagraphHyperlink(child, list);
    } else if (name == QLatin1String("oMathPara")) {
        parseParagraphMathPara(child, list);
    } else if (name == QLatin1String("oMath")) {
        math_reader.parseMath(child, list, false);
    } else if (WordXml::wrapsRuns(child)) {
        if (name == QLatin1String("fldSimple"))
            parseSimpleField(child);
        parseParagraphContainer(child, list);
    } else if (name == QLatin1String("AlternateContent")) {
        // Around runs: the branch that is read holds runs of the paragraph.
        parseParagraphContainer(WordXml::alternateBranch(child), list);
        reportUnreadAlternate(child);
    } else if (name == QLatin1String("subDoc")) {
        parseSubDocument(child);
    } else {
        // Left out with everything inside: told, but for marks.
        reportCurrentTag(child);
    }
}

void WordReaderCommon::finishParagraph(QList<ParagraphItem>& list, bool has_property)
{
    if (!has_property)
        parseParagraphProperty(QDomElement(), list);

    // Symbol codes become their characters; one that stands for none is
    // told, also from the drawn text boxes of the paragraph, once.
    reportUnknownSymbols(WordRunText::convertParagraphSymbols(list) + figure_reader.takeUnknownSymbols());

    // A page break before any text moves to the paragraph as "break before"
    // when text follows it, or a picture with none before the break: the
    // paragraph keeps its element, a heading its tag and contents entry.
    QString text;
    int last_property = -1;
    int leading_break = -1;
    bool text_seen = false;
    bool picture_before = false;
    bool picture_after = false;
    for (int i = 0; i < list.size(); ++i) {
        const ParagraphItem& item = list.at(i);
        if (item.type == ParagraphItemType::Text) {
            text += item.text;
            text_seen = true;
        } else if (item.type == ParagraphItemType::Property) {
            last_property = i;
        } else if (item.type == ParagraphItemType::Image) {
            picture_after = true;
        } else if (item.type == ParagraphItemType::PageBreak && !text_seen && last_property >= 0) {
            text.clear();
            picture_before = picture_before || picture_after;
            picture_after = false;
            leading_break = i;
        }
    }
    if (leading_break >= 0 && (!text.isEmpty() || (picture_after && !picture_before))) {
        list[last_property].property.page_break_before = Bool{true, true};
        list.removeAt(leading_break);
    }

    bool has_text = false;
    QString paragraph_text;
    for (const ParagraphItem& item : qAsConst(list)) {
        if (item.type == ParagraphItemType::Text) {
            has_text = true;
            paragraph_text += item.text;
        }
    }
    if (!has_text && !(list.first().property.section_break.value)) {
        ParagraphItem empty;
        empty.type = ParagraphItemType::Text;
        list.append(empty);
    }

    // Fields begun here are named by this paragraph when they are reported.
    for (FieldItem& field : field_stack) {
        if (field.paragraph == paragraph_count && field.paragraph_text.isEmpty())
            field.paragraph_text = paragraph_text.simplified().left(40);
    }

    // A link field still open ends with the paragraph and starts again in the next.
    if (!field_stack.isEmpty() && field_stack.last().type == Document::FieldItemType::HyperLink)
        closeParagraphFieldCharactor(field_stack.last(), list, ParagraphProperty());
    removeNestedLinks(list);

    // Runs that all share one size: the paragraph carries it, the runs stay plain.
    if (list.first().property.font_size_percent == 100) {
        int first_percent = -1;
        int text_count = 0;
        int last_text = -1;
        bool same = true;
        for (int i = 0; i < list.size() && same; ++i) {
            const ParagraphItem& item = list.at(i);
            if (isBookmarkLike(item.type))
                continue;
            if (item.type != ParagraphItemType::Text) {
                same = false;
                break;
            }
            if (first_percent < 0)
                first_percent = item.property.font_size_percent;
            else if (item.property.font_size_percent != first_percent)
                same = false;
            ++text_count;
            last_text = i;
        }
        if (same && text_count > 0) {
            const ParagraphProperty last = list.at(last_text).property;
            for (int i = 1; i < list.size(); ++i) {
                ParagraphItem& item = list[i];
                if (item.type != ParagraphItemType::Text)
                    continue;
                item.property.font_size = 20;
                item.property.font_size_set = true;
                item.property.font_size_cs = 20;
                item.property.font_size_cs_set = true;
                item.property.font_size_percent = 100;
                item.property.font_size_percent_set = true;
            }
            ParagraphProperty& head = list.first().property;
            head.font_size = last.font_size;
            head.font_size_set = true;
            head.font_size_cs = last.font_size_cs;
            head.font_size_cs_set = true;
            head.font_size_percent = first_percent;
            head.font_size_percent_set = true;
        }
    }
}

void WordReaderCommon::reportUnknownSymbols(const QList<WordRunText::UnreadSymbol>& symbols) const
{
    QVector<WordRunText::UnreadSymbol> told;
    for (const WordRunText::UnreadSymbol& symbol : symbols) {
        if (told.contains(symbol))
            continue;
        told.append(symbol);
        const QString code = QString::number(symbol.code, 16).toUpper();
        // Other symbol fonts are kept as Word wrote them: no table of their
        // characters is built.
        const QString message = WordRunText::isSymbolFontName(symbol.font)
                ? QCoreApplication::translate("WordReaderCommon",
                                              "The Symbol font character %1 (code %2) in %3 has no standard "
                                              "character: the book keeps it as a private-use character, which "
                                              "readers show as a blank.")
                          .arg(code)
                          .arg(symbol.code & 0xFF)
                          .arg(place())
                : QCoreApplication::translate("WordReaderCommon",
                                              "The %1 font character %2 (code %3) in %4 is not turned into a "
                                              "standard character: the book keeps it as a private-use character, "
                                              "which readers show as a blank.")
                          .arg(symbol.font, code)
                          .arg(symbol.code & 0xFF)
                          .arg(place());
        report(Document::ReportLevel::Warning, message);
    }
}

void WordReaderCommon::parseParagraphProperty(const QDomElement& pPr, QList<ParagraphItem>& list)
{
    ParagraphItem item;
    item.type = ParagraphItemType::Property;
    const bool has_section = !WordXml::firstChild(pPr, QStringLiteral("sectPr")).isNull();
    // A paragraph that only ends a section takes no formatting.
    if (!(has_section && pPr.nextSiblingElement().isNull()))
        style_reader.parseParagraphProperty(pPr, item.property);
    // Any section end inside a paragraph's properties changes the section.
    if (has_section)
        item.property.section_break = Bool{true, true};
    list.insert(0, item);
    for (const QString& warning : style_reader.takeWarnings())
        report(Document::ReportLevel::Warning, warning);
}

void WordReaderCommon::parseBookmarkStart(const QDomElement& element, QList<ParagraphItem>& list)
{
    ParagraphItem item;
    item.type = ParagraphItemType::BookmarkStart;
    const QString name = WordXml::attribute(element, QStringLiteral("name"));
    // A name given twice: the second bookmark gets an id of its own, and
    // links to the name go to the first, as in Word.
    if (bookmark_names.contains(name)) {
        item.anchor = Tools::uuid();
    } else {
        bookmark_names.insert(name);
        item.anchor = getLinkdId(name);
    }
    item.note_id = WordXml::attribute(element, QStringLiteral("id"));
    list.append(item);
}

void WordReaderCommon::parseBookmarkEnd(const QDomElement& element, QList<ParagraphItem>& list)
{
    ParagraphItem item;
    item.type = ParagraphItemType::BookmarkEnd;
    item.note_id = WordXml::attribute(element, QStringLiteral("id"));
    list.append(item);
}

void WordReaderCommon::parseStructureDocument(const QDomElement& sdt, QList<ParagraphItem>& list)
{
    // Inside a paragraph (also nested in another content control) its runs
    // are the paragraph's own.
    const QDomElement content = WordXml::firstChild(sdt, QStringLiteral("sdtContent"));
    if (!content.isNull())
        parseParagraphContainer(content, list);
}

void WordReaderCommon::parseParagraphMathPara(const QDomElement& oMathPara, QList<ParagraphItem>& list)
{
    for (QDomElement child = oMathPara.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::localName(child) == QLatin1String("oMath"))
            math_reader.parseMath(child, list, true);
    }
}

void WordReaderCommon::reportCurrentTag(const QDomElement& element)
{
    const QString message = WordXml::unreadElementMessage(
            element, QCoreApplication::translate("WordReaderCommon", "in %1").arg(place()));
    if (!message.isEmpty())
        report(Document::ReportLevel::Warning, message);
}

QString WordReaderCommon::getLinkdId(const QString& name)
{
    QString& id = link_ids[name];
    if (id.isEmpty())
        id = Tools::uuid();
    return id;
}
