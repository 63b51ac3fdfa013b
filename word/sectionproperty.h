#ifndef SECTIONPROPERTY_H
#define SECTIONPROPERTY_H

#include <QMarginsF>
#include <QSizeF>

#include "document/document.h"
#include "document/valuewrappers.h"

// Page geometry and direction of one Word section, in pixels at 192 per inch.
struct SectionProperty
{
    QSizeF page_size = QSizeF(-1, -1);   // (-1, -1) until a page size was read
    QMarginsF margins;                   // left, top, right, bottom
    Document::TextFlowDirection text_flow_direction = Document::TextFlowDirection::Horizontal;
    Bool new_page;                       // set once a section was read; false for a continuous one
};

#endif // SECTIONPROPERTY_H
