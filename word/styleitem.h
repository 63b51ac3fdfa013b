#ifndef STYLEITEM_H
#define STYLEITEM_H

#include <array>

#include <QString>

#include "document/document.h"
#include "document/paragraphproperty.h"

// The formatting of the eight conditional regions of a table style (first
// row, last row, first and last column, the four bands). A region's set takes
// part only while its table_look is true.
struct TableExtProperty
{
    static constexpr int region_count = 8;

    // Indexed by region - 1 (FirstRow is index 0 ... Band2Horizontal index 7).
    std::array<ParagraphProperty, region_count> regions;

    // True for FirstRow ... Band2Horizontal; None and unknown values have no set.
    static bool isRegion(Document::TableStylePropertyType region)
    {
        const int r = static_cast<int>(region);
        return r >= 1 && r <= region_count;
    }

    // The set of one region; region must satisfy isRegion.
    ParagraphProperty& at(Document::TableStylePropertyType region)
    {
        return regions[static_cast<size_t>(static_cast<int>(region) - 1)];
    }
    const ParagraphProperty& at(Document::TableStylePropertyType region) const
    {
        return regions[static_cast<size_t>(static_cast<int>(region) - 1)];
    }
};

// One Word style after inheritance: document defaults, then the chain of base
// styles, then the style's own settings. An empty style_id marks a style that
// was not found.
struct StyleItem
{
    QString style_id;
    QString type;                 // "paragraph", "character", "table", "numbering", as written
    QString name;
    QString based_on;
    ParagraphProperty property;   // its style_id carries the style's id
    TableExtProperty table_ext;
};

#endif // STYLEITEM_H
