// Tables: rows, cells, spans, vertical merges and the conditional regions of
// the table style.
#include "wordreadercommon.h"

#include "document/documentreader.h"
#include "wordxml.h"

using Document::ParagraphItemType;
using Document::TableStylePropertyType;

namespace {

// The upper bound for gridSpan below; a span is clamped into 0 to 63 rather than rejected.
const int kMaxGridColumns = 63;

// The first attribute of cnfStyle among names that reads as 1, as its index; -1 when none.
int conditionalIndex(const QDomElement& parent, const QStringList& names)
{
    // The order of names decides ties. With names {firstRow, lastRow, oddHBand, evenHBand} and
    // cnfStyle firstRow="0" oddHBand="1" evenHBand="1", the result is 2. Without a cnfStyle child
    // the result is -1.
    const QDomElement cnf = WordXml::firstChild(parent, QStringLiteral("cnfStyle"));
    if (cnf.isNull())
        return -1;
    for (int i = 0; i < names.size(); ++i) {
        if (WordXml::attribute(cnf, names.at(i)).toInt() == 1)
            return i;
    }
    return -1;
}

// Background, alignment, vertical alignment and the six border styles stay on the TableColumn
// item. They are cleared from the copy that the cell's paragraphs and nested tables take as their
// starting property.
void clearCellOnlyFields(ParagraphProperty& property)
{
    property.background_color = QColor();
    property.alignment = Document::AlignmentType::None;
    property.vertical_alignment = Document::VerticalAlignmentType::None;
    for (BorderProperty* border : {&property.border_top, &property.border_left, &property.border_bottom,
                                   &property.border_right, &property.border_inside_h, &property.border_inside_v})
        border->border_style.reset();
}

}

void WordReaderCommon::parseTable(const QDomElement& tbl, QList<ParagraphItem>& list)
{
    // Merges are counted per table: a table inside a cell keeps its own.
    const QHash<int, int> outer_merges = vmerge_counts;
    vmerge_counts.clear();

    ParagraphItem table;
    table.type = ParagraphItemType::Table;
    TableExtProperty regions;
    int row_count = 0;
    int column_count = 0;
    // Items of this table are appended from index first on. The Table item is inserted at that
    // index once the counts are known, so it comes before its rows.
    const int first = list.size();

    // Rows inside content controls are rows of the table.
    for (QDomElement child = WordXml::enterBlock(tbl.firstChildElement()); !child.isNull();
         child = WordXml::nextBlock(child)) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("tblPr")) {
            style_reader.parseTableProperty(child, table.property, TableStylePropertyType::None);
            // The loop relies on the enum values from FirstRow through Band2Horizontal being
            // consecutive. It parses the same tblPr once per conditional region into regions.
            for (int r = int(TableStylePropertyType::FirstRow); r <= int(TableStylePropertyType::Band2Horizontal); ++r) {
                const auto region = TableStylePropertyType(r);
                style_reader.parseTableProperty(child, regions.at(region), region);
            }
        } else if (name == QLatin1String("tr")) {
            // Rows are numbered from 1, in the order they are read.
            ++row_count;
            parseTableRow(child, list, row_count, column_count, table.property, regions);
        } else {
            reportUnreadBlock(child);
        }
    }

    // The counts are known only after the last row, so they are written back into every item this
    // table appended. Items of nested tables live in children and keep their own counts.
    for (int i = first; i < list.size(); ++i) {
        list[i].table_row_count = row_count;
        list[i].table_column_count = column_count;
    }
    table.table_row_count = row_count;
    table.table_column_count = column_count;
    // Merges still open at the bottom of the table are committed, one grid column at a time, from
    // 1 to column_count.
    for (int c = 1; c <= column_count; ++c)
        tableVMergeCheckAndCommit(list, row_count, c);
    list.insert(first, table);

    vmerge_counts = outer_merges;
}

void WordReaderCommon::parseTableRow(const QDomElement& tr, QList<ParagraphItem>& list, int row,
                                     int& column_count, const ParagraphProperty& table_property,
                                     const TableExtProperty& regions)
{
    ParagraphItem row_item;
    row_item.type = ParagraphItemType::TableRow;
    row_item.table_row = row;
    list.append(row_item);

    static const QStringList row_names = {QStringLiteral("firstRow"), QStringLiteral("lastRow"),
                                          QStringLiteral("oddHBand"), QStringLiteral("evenHBand")};
    static const TableStylePropertyType row_regions[] = {
        TableStylePropertyType::FirstRow, TableStylePropertyType::LastRow,
        TableStylePropertyType::Band1Horizontal, TableStylePropertyType::Band2Horizontal};

    // A region replaces the whole row property, not just parts of it. This happens only when
    // cnfStyle selects that region and the region's table_look is set.
    ParagraphProperty row_property = table_property;
    int cell = 0;
    // Cells inside content controls are cells of the row.
    for (QDomElement child = WordXml::enterBlock(tr.firstChildElement()); !child.isNull();
         child = WordXml::nextBlock(child)) {
        const QString name = WordXml::localName(child);
        if (name == QLatin1String("trPr")) {
            const int index = conditionalIndex(child, row_names);
            if (index >= 0 && regions.at(row_regions[index]).table_look.value) {
                row_property = regions.at(row_regions[index]);
                // Bands give way to the column regions.
                if (index >= 2)
                    row_property.table_look = Bool{false, true};
            }
        } else if (name == QLatin1String("tc")) {
            ++cell;
            parseTableColumn(child, list, row, cell, row_property, regions);
        } else {
            reportUnreadBlock(child);
        }
    }
    // cell is advanced by spans inside parseTableColumn, so column_count is the widest row in grid
    // columns, not in tc elements.
    if (cell > column_count)
        column_count = cell;
}

void WordReaderCommon::parseTableColumn(const QDomElement& tc, QList<ParagraphItem>& list, int row, int& column,
                                        const ParagraphProperty& row_property, const TableExtProperty& regions)
{
    static const QStringList column_names = {QStringLiteral("firstColumn"), QStringLiteral("lastColumn"),
                                             QStringLiteral("oddVBand"), QStringLiteral("evenVBand")};
    static const TableStylePropertyType column_regions[] = {
        TableStylePropertyType::FirstColumn, TableStylePropertyType::LastColumn,
        TableStylePropertyType::Band1Vertical, TableStylePropertyType::Band2Vertical};

    ParagraphProperty cell_property = row_property;
    // k is the grid column where this cell starts, taken before column is advanced by the span.
    const int k = column;
    const QDomElement tcPr = WordXml::firstChild(tc, QStringLiteral("tcPr"));
    const QDomElement span_element = WordXml::firstChild(tcPr, QStringLiteral("gridSpan"));
    // Word makes a table of at most 63 grid columns; a larger span is no span a table can hold.
    const int span = span_element.isNull()
            ? 0
            : qBound(0, WordXml::attribute(span_element, QStringLiteral("val"), QStringLiteral("0")).toInt(), kMaxGridColumns);
    // row_span stays 0 for a cell that is not the head of a vertical merge. It becomes -1 for a
    // head that is still waiting for its count.
    int row_span = 0;

    const QDomElement merge = WordXml::firstChild(tcPr, QStringLiteral("vMerge"));
    if (merge.isNull()) {
        // A cell without vMerge ends any merge open above it in this grid column.
        tableVMergeCheckAndCommit(list, row, k);
    } else {
        const QString value = WordXml::attribute(merge, QStringLiteral("val"));
        if (value == QLatin1String("restart")) {
            // An earlier merge in this column is committed first, so its count is reset to 0. The
            // new count then starts at 1 for this head cell.
            tableVMergeCheckAndCommit(list, row, k);
            vmerge_counts[k] += 1;
            row_span = -1;
        } else if ((value.isEmpty() || value == QLatin1String("continue")) && vmerge_counts.value(k) > 0) {
            // The merged cell shows the first cell's content; it still takes its
            // grid columns. A continue with no merge open above is a cell of its own.
            vmerge_counts[k] += 1;
            // Rows after the head add to the count and append no item. For a restart in row 2 with
            // continues in rows 3 and 4, the count reaches 3 and becomes the head's row_span when
            // committed.
            if (span > 0)
                column += span - 1;
            return;
        }
    }

    if (!tcPr.isNull()) {
        const int index = conditionalIndex(tcPr, column_names);
        // Merges happen in order: the column region, then the row property while its table_look is
        // still set, then the cell's own tcPr. Without owner, no region formatting is merged into
        // the cell.
        if (index >= 0 && regions.at(column_regions[index]).table_look.value && owner)
            owner->MergetParagraphProperty(cell_property, regions.at(column_regions[index]));
        if (row_property.table_look.value && owner)
            owner->MergetParagraphProperty(cell_property, row_property);
        style_reader.parseTableColumnProperty(tcPr, cell_property);
    }

    ParagraphItem cell;
    cell.type = ParagraphItemType::TableColumn;
    cell.table_row = row;
    cell.table_column = k;
    cell.column_span = span;
    cell.row_span = row_span;
    cell.property = cell_property;
    list.append(cell);
    // The row's next ++cell must land after the span. For k = 2 and span = 3, column becomes 4 and
    // the next cell is 5. A span of 0 or 1 advances nothing.
    if (span > 0)
        column += span - 1;
    clearCellOnlyFields(cell_property);

    // Paragraphs, tables and the blocks of content controls, in order.
    for (QDomElement child = WordXml::enterBlock(tc.firstChildElement()); !child.isNull();
         child = WordXml::nextBlock(child)) {
        const QString name = WordXml::localName(child);
        // An altChunk is read but adds no item to the cell; like every block other than p and tbl,
        // it is skipped below.
        if (name == QLatin1String("altChunk"))
            parseAltChunk(child);
        else if (name != QLatin1String("p") && name != QLatin1String("tbl"))
            reportUnreadBlock(child);
        if (name != QLatin1String("p") && name != QLatin1String("tbl"))
            continue;
        ParagraphItem item;
        // Each paragraph or nested table of the cell becomes one TableColumnContinue item at the
        // cell's row and grid column k. Its content goes in children.
        item.type = ParagraphItemType::TableColumnContinue;
        item.table_row = row;
        item.table_column = k;
        item.property = cell_property;
        if (name == QLatin1String("p")) {
            parseParagraph(child, item.children);
            // The cell property is merged into the paragraph's own property only when parsing gave
            // a leading Property item followed by at least one more item.
            if (item.children.size() >= 2 && item.children.first().type == ParagraphItemType::Property && owner)
                owner->MergetParagraphProperty2(item.children.first().property, cell_property);
        } else {
            // The recursion saves and restores vmerge_counts, so merges in the nested table do not
            // touch this one's.
            parseTable(child, item.children);
        }
        list.append(item);
    }
}

void WordReaderCommon::tableVMergeCheckAndCommit(QList<ParagraphItem>& list, int row, int column)
{
    // A column with no open merge is left as it is, so calling this for every cell without vMerge
    // is harmless.
    const int count = vmerge_counts.value(column);
    if (count <= 0)
        return;
    // Only head cells in rows above row are given the count. There is at most one waiting head per
    // column, because each restart commits the one before it.
    for (ParagraphItem& item : list) {
        if (item.table_row < row && item.table_column == column && item.row_span == -1)
            item.row_span = count;
    }
    vmerge_counts[column] = 0;
}
