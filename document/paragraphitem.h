#ifndef PARAGRAPHITEM_H
#define PARAGRAPHITEM_H

#include <QDomNode>
#include <QList>
#include <QSizeF>
#include <QString>

#include "document.h"
#include "drawingfigure.h"
#include "mathformula.h"
#include "paragraphproperty.h"

// One unit of content that a reader produces and the page writer consumes.
// Which fields count depends on type; the others keep their defaults.
struct ParagraphItem
{
    Document::ParagraphItemType type = Document::ParagraphItemType::Text;
    QString text;
    QString ruby;                 // reading over text; empty: no ruby
    QString image_path;
    ImageProperty image_property;
    // Where a manuscript names a picture, for the reports about it: the path
    // as the author wrote it (percent-escapes decoded) and the manuscript's
    // line, from 1; 0 when not known.
    QString written_path;
    int source_line = 0;
    QString media_path;           // audio or video file, or a URL
    QString media_title;
    int table_row = 0;            // counted from 1
    int table_column = 0;         // counted from 1
    int table_row_count = 0;
    int table_column_count = 0;
    int column_span = 0;          // written as colspan when above 0
    int row_span = 0;             // written as rowspan when above 0
    QList<ParagraphItem> children; // content of a table cell
    QString anchor;               // bookmark id, internal link target or footnote reference id
    QString note_id;              // note key handed back to the reader
    QString link_url;
    QList<MathFormula::MathItem> math_items;
    QList<DrawingFigure::DrawingItem> drawing_items;
    QSizeF drawing_size = QSizeF(-1, -1); // pixels at 192 per inch
    QSizeF drawing_ratio = QSizeF(-1, -1); // relative to the text area
    QDomNode dom_node;            // carried XHTML node
    QList<int> picture_lines;     // of a carried node: the source_line of each img in it, in document order
    // A carried block read in parts: how many elements down from the node
    // itself continue those the part before left open (first child inside
    // first child), and how many are left open for the next part (last
    // child inside last child). 0 and 0 for a block read whole.
    int dom_open_before = 0;
    int dom_open_after = 0;
    int page_number = 0;          // printed page number of a rendered page break
    QString page_label;
    ParagraphProperty property;
};

#endif // PARAGRAPHITEM_H
