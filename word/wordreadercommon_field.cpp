// Complex fields (HYPERLINK, REF, TOC, EQ ruby) and hyperlink elements.
#include "wordreadercommon.h"

#include <QCoreApplication>

#include "document/documentreader.h"
#include "document/urlrules.h"

#include "eqfield.h"
#include "wordxml.h"

using Document::FieldItemState;
using Document::FieldItemType;
using Document::ParagraphItemType;

namespace {

// Inside quotes \" stands for a quote and \\ for a backslash: whether a
// backslash that begins one is at i.
bool escapeAt(const QString& text, int i)
{
    return text.at(i) == QLatin1Char('\\') && i + 1 < text.size()
        && (text.at(i + 1) == QLatin1Char('"') || text.at(i + 1) == QLatin1Char('\\'));
}

// A part of an instruction as Word reads it, without its quotes.
QString argument(const QString& part)
{
    const QString text = part.trimmed();
    const bool quoted = text.startsWith(QLatin1Char('"'));
    QString value;
    value.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (quoted && escapeAt(text, i))
            value += text.at(++i);
        else if (text.at(i) != QLatin1Char('"'))
            value += text.at(i);
    }
    return value;
}

ParagraphItem linkItem(ParagraphItemType type)
{
    ParagraphItem item;
    item.type = type;
    return item;
}

// Field names are read in any case, as Word reads them.
bool isIncludeKeyword(const QString& keyword)
{
    return keyword.compare(QLatin1String("INCLUDEPICTURE"), Qt::CaseInsensitive) == 0
            || keyword.compare(QLatin1String("INCLUDETEXT"), Qt::CaseInsensitive) == 0;
}

}

void WordReaderCommon::parseSimpleField(const QDomElement& fldSimple)
{
    FieldItem field;
    field.instruction = WordXml::attribute(fldSimple, QStringLiteral("instr"));
    const QString keyword = splitInstruction(field.instruction).first();
    if (isIncludeKeyword(keyword)) {
        field.include = keyword.toUpper();
        reportIncludedFile(field);
    }
}

QStringList WordReaderCommon::splitInstruction(const QString& instruction)
{
    const QString text = instruction.trimmed();
    QStringList parts;
    QString part;
    bool quoted = false;
    // A run of blanks is one break: Word writes two after a keyword as often as one.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An escaped quote ends nothing; the part keeps it as written.
        if (quoted && escapeAt(text, i)) {
            part.append(c);
            part.append(text.at(++i));
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c.isSpace() && !quoted) {
            if (!part.isEmpty())
                parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    parts.append(part);
    return parts;
}

void WordReaderCommon::parseParagraphFieldCharactor(const QDomElement& fldChar, QList<ParagraphItem>& list,
                                                    const ParagraphProperty& property)
{
    const QString type = WordXml::attribute(fldChar, QStringLiteral("fldCharType"));
    if (type == QLatin1String("begin")) {
        FieldItem field;
        field.paragraph = paragraph_count;
        field_stack.append(field);
    } else if (type == QLatin1String("separate")) {
        if (field_stack.isEmpty())
            return;
        FieldItem& field = field_stack.last();
        field.state = FieldItemState::Text;
        reportIncludedFile(field);
        dropLinkWithoutAddress(field);
        if (field.type == FieldItemType::HyperLink)
            list.append(fieldLinkStart(field.instruction));
        else if (field.type == FieldItemType::Ruby)
            field.separated = true;
    } else if (type == QLatin1String("end")) {
        if (field_stack.isEmpty())
            return;
        FieldItem field = field_stack.takeLast();
        reportIncludedFile(field);
        dropLinkWithoutAddress(field);
        closeParagraphFieldCharactor(field, list, property);
    }
}

bool WordReaderCommon::dropLinkWithoutAddress(FieldItem& field) const
{
    if (field.type != FieldItemType::HyperLink)
        return false;
    // The address comes first; a switch there (a tip, a frame) is none.
    const QStringList parts = splitInstruction(field.instruction);
    const bool address = parts.size() >= 2 && !parts.at(1).startsWith(QLatin1Char('\\'))
            && !argument(parts.at(1)).isEmpty();
    const int location = parts.indexOf(QStringLiteral("\\l"));
    if (address || (location >= 0 && location + 1 < parts.size()))
        return false;
    // Its words stay, as Word shows them, and lead nowhere.
    field.type = FieldItemType::Unknown;
    report(Document::ReportLevel::Warning,
           QCoreApplication::translate("WordReaderCommon", "A link in %1 has no address: its words are kept, "
                                                           "without the link.")
                   .arg(place()));
    return true;
}

// The start of the link a hyperlink field makes: to a bookmark of this
// document (\l alone), else to its address with the \l location joined.
// A link the field reopens in a later paragraph is made here too, so it
// leads where the first one does.
ParagraphItem WordReaderCommon::fieldLinkStart(const QString& instruction)
{
    const QStringList parts = splitInstruction(instruction);
    if (parts.size() < 2 || parts.at(0) != QLatin1String("HYPERLINK")) {
        ParagraphItem item = linkItem(ParagraphItemType::HyperLinkStart);
        item.link_url = UrlRules::encoded(QString(instruction).remove(QLatin1Char('"')));
        return item;
    }
    const int l = parts.indexOf(QStringLiteral("\\l"));
    const bool has_location = l >= 0 && l + 1 < parts.size();
    const bool switch_first = parts.at(1).startsWith(QLatin1Char('\\'));
    if (switch_first && has_location) {
        ParagraphItem item = linkItem(ParagraphItemType::BookmarkLinkStart);
        item.anchor = getLinkdId(argument(parts.at(l + 1)));
        return item;
    }
    QString url = argument(parts.at(1));
    if (!switch_first && has_location)
        url += QLatin1Char('#') + argument(parts.at(l + 1));
    ParagraphItem item = linkItem(ParagraphItemType::HyperLinkStart);
    item.link_url = UrlRules::encoded(url);
    return item;
}

void WordReaderCommon::parseParagraphFieldCode(const QDomElement& instrText, QList<ParagraphItem>& list)
{
    const QString text = instrText.text();
    const QString s = text.trimmed();
    const QStringList parts = splitInstruction(s);

    if (parts.size() >= 2 && !field_stack.isEmpty() && parts.at(0) == QLatin1String("REF")
            && parts.contains(QStringLiteral("\\h"))) {
        FieldItem& field = field_stack.last();
        field.type = FieldItemType::Reference;
        field.instruction = argument(parts.at(1));
        ParagraphItem item = linkItem(ParagraphItemType::BookmarkLinkStart);
        item.anchor = getLinkdId(field.instruction);
        list.append(item);
    }

    if (!field_stack.isEmpty()) {
        FieldItem& field = field_stack.last();
        if (parts.at(0) == QLatin1String("HYPERLINK")) {
            field.type = FieldItemType::HyperLink;
            field.instruction = text;
        } else if (field.type == FieldItemType::HyperLink && field.state == FieldItemState::Command) {
            field.instruction += s;
        } else if (field.type == FieldItemType::Unknown && field.include.isEmpty()
                   && isIncludeKeyword(parts.at(0))) {
            // Its file is never read; it is named once its instruction is whole.
            field.include = parts.at(0).toUpper();
            field.instruction = text;
        } else if (!field.include.isEmpty() && field.state == FieldItemState::Command) {
            field.instruction += text;
        } else if (parts.at(0).toLower() == QLatin1String("eq")) {
            field.type = FieldItemType::Ruby;
            field.instruction = s;
        } else if (field.type == FieldItemType::Ruby) {
            field.instruction += s;
        }
    }

    if (parts.size() >= 3 && parts.at(0) == QLatin1String("TOC")) {
        const int o = parts.indexOf(QStringLiteral("\\o"));
        if (o >= 0 && o + 1 < parts.size()) {
            const QStringList range = QString(parts.at(o + 1)).remove(QLatin1Char('"')).split(QLatin1Char('-'));
            if (range.size() >= 2)
                toc_outline_level = range.at(1).toInt();
        }
    }
}

void WordReaderCommon::closeParagraphFieldCharactor(const FieldItem& field, QList<ParagraphItem>& list,
                                                    const ParagraphProperty& property)
{
    switch (field.type) {
    case FieldItemType::Reference: {
        ParagraphItem item = linkItem(ParagraphItemType::BookmarkLinkEnd);
        item.anchor = getLinkdId(field.instruction);
        list.append(item);
        break;
    }
    case FieldItemType::HyperLink: {
        const ParagraphItem start = fieldLinkStart(field.instruction);
        const bool external = start.type == ParagraphItemType::HyperLinkStart;
        ParagraphItem end = linkItem(external ? ParagraphItemType::HyperLinkEnd : ParagraphItemType::BookmarkLinkEnd);
        end.anchor = start.anchor;
        end.link_url = start.link_url;
        // A link that came into this paragraph from an earlier one opens
        // again here, so every paragraph holds whole links.
        int open = 0;
        for (const ParagraphItem& item : qAsConst(list)) {
            if (item.type == start.type)
                ++open;
            else if (item.type == end.type)
                --open;
        }
        if (open <= 0) {
            // Before the paragraph's content: behind its property item, or
            // first when that item comes at the paragraph's end.
            int at = 0;
            while (at < list.size() && list.at(at).type == ParagraphItemType::Property)
                ++at;
            list.insert(at, start);
        }
        list.append(end);
        break;
    }
    case FieldItemType::Ruby: {
        const EqField eq(field.instruction);
        ParagraphItem item = linkItem(ParagraphItemType::Text);
        if (eq.isRuby()) {
            // A reading over nothing shows nothing.
            if (eq.base().isEmpty())
                break;
            item.text = eq.base();
            item.ruby = eq.reading();
        } else {
            // A field with a result shows that result; one without shows
            // the text of its arguments.
            if (field.separated || eq.text().isEmpty())
                break;
            item.text = eq.text();
        }
        if (eq.isRuby() && !list.isEmpty() && list.last().type == ParagraphItemType::Text
                && list.last().text == item.text && field.separated)
            list.last().ruby = item.ruby;
        else
            list.append(item);
        // The reading goes with the formatting of the run that ends the field.
        if (owner)
            owner->MergetParagraphProperty(list.last().property, property);
        break;
    }
    case FieldItemType::Unknown:
        break;
    }
}

void WordReaderCommon::parseParagraphHyperlink(const QDomElement& hyperlink, QList<ParagraphItem>& list)
{
    const QString anchor = WordXml::attribute(hyperlink, QStringLiteral("anchor"));
    const QString id = WordXml::attribute(hyperlink, QStringLiteral("id"));
    if (!id.isEmpty()) {
        // The target keeps the escapes it holds; the anchor joins it as written.
        const QString target = document_rels.getRelationshipInfo(id).target.trimmed();
        const QString address = UrlRules::encoded(anchor.isEmpty() ? target : target + QLatin1Char('#') + anchor);
        ParagraphItem start = linkItem(ParagraphItemType::HyperLinkStart);
        start.link_url = address;
        list.append(start);
        parseParagraphContainer(hyperlink, list);
        ParagraphItem end = linkItem(ParagraphItemType::HyperLinkEnd);
        end.link_url = address;
        list.append(end);
    } else if (!anchor.isEmpty()) {
        const QString lid = getLinkdId(anchor);
        ParagraphItem start = linkItem(ParagraphItemType::BookmarkLinkStart);
        start.anchor = lid;
        list.append(start);
        parseParagraphContainer(hyperlink, list);
        ParagraphItem end = linkItem(ParagraphItemType::BookmarkLinkEnd);
        end.anchor = lid;
        list.append(end);
    } else {
        parseParagraphContainer(hyperlink, list);
    }
}

namespace {

bool isLinkStart(ParagraphItemType type)
{
    return type == ParagraphItemType::HyperLinkStart || type == ParagraphItemType::BookmarkLinkStart;
}

bool isLinkEnd(ParagraphItemType type)
{
    return type == ParagraphItemType::HyperLinkEnd || type == ParagraphItemType::BookmarkLinkEnd;
}

}

void WordReaderCommon::removeNestedLinks(QList<ParagraphItem>& list)
{
    // A link inside a link is no valid page: the outer one stays, the inner
    // one's text stays inside it, and an end that closes nothing goes.
    QVector<bool> open;   // per open start: whether it was kept
    QList<ParagraphItem> kept;
    kept.reserve(list.size());
    for (const ParagraphItem& item : qAsConst(list)) {
        bool keep = true;
        if (isLinkStart(item.type)) {
            keep = open.isEmpty();
            open.append(keep);
        } else if (isLinkEnd(item.type)) {
            keep = !open.isEmpty() && open.takeLast();
        }
        if (keep)
            kept.append(item);
    }
    if (kept.size() != list.size())
        list = kept;
}

void WordReaderCommon::reportOpenFields() const
{
    for (const FieldItem& field : field_stack) {
        if (field.type != Document::FieldItemType::HyperLink)
            continue;
        report(Document::ReportLevel::Warning,
               QCoreApplication::translate("WordReaderCommon",
                                           "A link field has no end, so it links every paragraph after it: "
                                           "%1 (begun in paragraph %2: \"%3\")")
                       .arg(field.instruction.trimmed(), QString::number(field.paragraph),
                            field.paragraph_text));
    }
}
