#ifndef STYLEITEM_H
#define STYLEITEM_H

#include <array>
#include <memory>

#include <QString>

#include "document/document.h"
#include "document/paragraphproperty.h"

// The formatting of the eight conditional regions of a table style (first
// row, last row, first and last column, the four bands). A region's set takes
// part only while its table_look is true. The sets are shared between the
// styles that inherit them unchanged (and by the eight regions of a style
// that gives them all one set), so a style costs what it sets itself; a set
// is copied when it is written.
struct TableExtProperty
{
    static constexpr int region_count = 8;

    // True for FirstRow ... Band2Horizontal; None and unknown values have no set.
    static bool isRegion(Document::TableStylePropertyType region)
    {
        const int r = static_cast<int>(region);
        return r >= 1 && r <= region_count;
    }

    // The eight sets in region order, FirstRow first, read only.
    class Regions
    {
    public:
        using Set = std::shared_ptr<const ParagraphProperty>;
        class const_iterator
        {
        public:
            explicit const_iterator(const Set* at) : at(at) {}
            const ParagraphProperty& operator*() const { return **at; }
            const_iterator& operator++()
            {
                ++at;
                return *this;
            }
            bool operator!=(const const_iterator& other) const { return at != other.at; }

        private:
            const Set* at;
        };

        Regions()
        {
            static const Set empty = std::make_shared<ParagraphProperty>();
            sets.fill(empty);
        }
        const_iterator begin() const { return const_iterator(sets.data()); }
        const_iterator end() const { return const_iterator(sets.data() + sets.size()); }

    private:
        friend struct TableExtProperty;
        std::array<Set, region_count> sets;
    };
    Regions regions;

    // The set of one region; region must satisfy isRegion. Writing takes a
    // copy of its own first when the set is shared.
    ParagraphProperty& at(Document::TableStylePropertyType region)
    {
        // Every set is made writable (never const); shared ones are copied first.
        Regions::Set& set = regions.sets[index(region)];
        if (set.use_count() != 1)
            set = std::make_shared<ParagraphProperty>(*set);
        return const_cast<ParagraphProperty&>(*set);
    }
    const ParagraphProperty& at(Document::TableStylePropertyType region) const
    {
        return *regions.sets[index(region)];
    }

    // Every region's set becomes a copy of property, one copy for all eight.
    void fill(const ParagraphProperty& property)
    {
        regions.sets.fill(std::make_shared<ParagraphProperty>(property));
    }

private:
    static size_t index(Document::TableStylePropertyType region)
    {
        return static_cast<size_t>(static_cast<int>(region) - 1);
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
