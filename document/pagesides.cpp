#include "pagesides.h"

#include <QtGlobal>

using Document::ContentType;
using Document::PageSpreadType;

namespace {

PageSpreadType opposite(PageSpreadType side)
{
    return side == PageSpreadType::Left ? PageSpreadType::Right : PageSpreadType::Left;
}

}

PageSides::PageSides(bool right_to_left, bool spreads) : m_right_to_left(right_to_left), m_spreads(spreads)
{
}

PageSides::PageSides(bool right_to_left, bool spreads, const Place& last)
    : m_right_to_left(right_to_left), m_spreads(spreads), m_last(last)
{
}

PageSpreadType PageSides::firstPdfSide(Document::FirstPagePosition position, bool right_to_left)
{
    const bool odd = position == Document::FirstPagePosition::Odd;
    return odd == right_to_left ? PageSpreadType::Left : PageSpreadType::Right;
}

PageSpreadType PageSides::pdfPageSide(Document::FirstPagePosition position, int index, bool right_to_left,
                                      bool spreads)
{
    if (!spreads)
        return PageSpreadType::Center;
    const PageSpreadType first = firstPdfSide(position, right_to_left);
    return index % 2 == 0 ? first : opposite(first);
}

PageSides::Place PageSides::firstPageOf(const Row& row)
{
    // A picture fixed to the screen fills it: no page beside it.
    const bool alone = row.handling != Document::ImageHandlingType::None
            && (row.kind == ContentType::Blank || row.kind == ContentType::Image || row.kind == ContentType::Unknown);
    if (row.cover || !m_spreads || alone)
        return centred();
    if (row.kind == ContentType::Pdf)
        return place(firstPdfSide(row.first_page, m_right_to_left));
    if (m_last.side == PageSpreadType::Center)
        return place(m_right_to_left ? PageSpreadType::Right : PageSpreadType::Left);
    return place(opposite(m_last.side));
}

QVector<PageSides::Place> PageSides::restOf(const Row& row)
{
    QVector<Place> places;
    if (row.kind != ContentType::Pdf)
        return places;
    // The cover is the PDF's first page; the next one takes the first side.
    for (int page = 1; page < qMax(1, row.pages); ++page) {
        const int sided = row.cover ? page - 1 : page;
        places << (m_spreads ? place(pdfPageSide(row.first_page, sided, m_right_to_left, true)) : centred());
    }
    return places;
}

PageSides::Place PageSides::place(PageSpreadType side)
{
    // Two pages share a spread when the second stands where the book's
    // order goes on from the first: left of a right page from right to left.
    const bool beside = m_right_to_left ? m_last.side == PageSpreadType::Right && side == PageSpreadType::Left
                                        : m_last.side == PageSpreadType::Left && side == PageSpreadType::Right;
    m_last = Place{side, beside ? m_last.cell : m_last.cell + 1};
    return m_last;
}

PageSides::Place PageSides::centred()
{
    m_last = Place{PageSpreadType::Center, m_last.cell + 1};
    return m_last;
}
