/*
 * Renders paragraph item lists as one compact line of text per block, for comparing reader output
 * in tests. describe runs every block through a single instance, and block joins the codes that
 * item gives each entry with single spaces. For anchored entries, item asks id for a number. The
 * id table lives in that one instance, and table cell content recurses back into block, so
 * numbering runs across all blocks and all nesting levels.
 */
#include "wordblocktext.h"

using Document::ParagraphItemType;

// An empty outer list yields an empty result, and an empty inner list yields an empty line, so the
// line count still matches the block count.
QStringList WordBlockText::describe(const QList<QList<ParagraphItem>>& blocks)
{
    WordBlockText text;
    QStringList lines;
    for (const QList<ParagraphItem>& list : blocks)
        lines << text.block(list);
    return lines;
}

QString WordBlockText::block(const QList<ParagraphItem>& list)
{
    QStringList parts;
    for (const ParagraphItem& entry : list)
        parts << item(entry);
    return parts.join(QLatin1Char(' '));
}

QString WordBlockText::id(const QString& anchor)
{
    // An empty anchor prints as nothing, e.g. "BS()", and takes no number.
    if (anchor.isEmpty())
        return QString();
    if (!m_ids.contains(anchor))
        m_ids.insert(anchor, m_ids.size() + 1);
    return QStringLiteral("#%1").arg(m_ids.value(anchor));
}

QString WordBlockText::item(const ParagraphItem& item)
{
    // An unset flag adds nothing, and a set one adds its sign and name, so page_break_before set
    // true with page_break_after unset gives "P+bb".
    auto flag = [](const Bool& value, const char* name) {
        if (!value.is_set)
            return QString();
        return QLatin1String(value.value ? "+" : "-") + QLatin1String(name);
    };
    switch (item.type) {
    case ParagraphItemType::Property:
        // The section break prints only when its value is true, whether or not it is set, and it
        // has no "-sb" form.
        return QStringLiteral("P") + (item.property.section_break.value ? QStringLiteral("+sb") : QString())
                + flag(item.property.page_break_before, "bb") + flag(item.property.page_break_after, "ba");
    case ParagraphItemType::Text:
        return item.ruby.isEmpty() ? QStringLiteral("T(%1)").arg(item.text)
                                   : QStringLiteral("T(%1|%2)").arg(item.text, item.ruby);
    case ParagraphItemType::Br:
        return QStringLiteral("BR");
    case ParagraphItemType::PageBreak:
        return QStringLiteral("PB");
    case ParagraphItemType::Image:
        return QStringLiteral("IMG");
    case ParagraphItemType::Multimedia:
        return QStringLiteral("MM");
    case ParagraphItemType::Drawing:
        return QStringLiteral("DRAW");
    case ParagraphItemType::MathBlock:
        return QStringLiteral("MB");
    case ParagraphItemType::MathInline:
        return QStringLiteral("MI");
    case ParagraphItemType::BookmarkStart:
        return QStringLiteral("BS(%1)").arg(id(item.anchor));
    case ParagraphItemType::BookmarkEnd:
        return QStringLiteral("BE");
    case ParagraphItemType::BookmarkLinkStart:
        return QStringLiteral("BLS(%1)").arg(id(item.anchor));
    case ParagraphItemType::BookmarkLinkEnd:
        return QStringLiteral("BLE(%1)").arg(id(item.anchor));
    case ParagraphItemType::HyperLinkStart:
        return QStringLiteral("HS(%1)").arg(item.link_url);
    case ParagraphItemType::HyperLinkEnd:
        return QStringLiteral("HE(%1)").arg(item.link_url);
    case ParagraphItemType::FootnoteReference:
        return QStringLiteral("FN(%1 %2)").arg(item.note_id, id(item.anchor));
    case ParagraphItemType::Table:
        return QStringLiteral("TABLE(%1x%2)").arg(item.table_row_count).arg(item.table_column_count);
    case ParagraphItemType::TableRow:
        return QStringLiteral("TR(%1)").arg(item.table_row);
    case ParagraphItemType::TableColumn: {
        QString text = QStringLiteral("TC(%1,%2").arg(item.table_row).arg(item.table_column);
        // Zero spans are left out, so a cell at row 1, column 2 spanning 3 columns prints "TC(1,2
        // span 3)".
        if (item.column_span != 0)
            text += QStringLiteral(" span %1").arg(item.column_span);
        if (item.row_span != 0)
            text += QStringLiteral(" rows %1").arg(item.row_span);
        return text + QLatin1Char(')');
    }
    case ParagraphItemType::TableColumnContinue:
        return QStringLiteral("TCC(%1,%2){%3}").arg(item.table_row).arg(item.table_column).arg(block(item.children));
    default:
        // Any other type prints as "?" and its enum value, so it still shows up in the line.
        return QStringLiteral("?%1").arg(int(item.type));
    }
}
