#ifndef PAGESIDES_H
#define PAGESIDES_H

#include <QVector>

#include "document/document.h"

// Which side of a spread each page of a pre-paginated book stands on, and
// which spread it falls in, walked page by page in the book's order. Every
// page stands opposite the page before it; a cover, a picture fixed to the
// screen and every page of a book without spreads stand alone across the
// middle; a PDF's first page takes the side its first-page position asks
// and its pages alternate from there, the rows after it going on from its
// last page. The content list lays its rows out with it and the PDF page
// writer gives each page its side by it, so the preview and the book agree.
class PageSides
{
public:
    // One row of the content list as the walk needs it. A PDF row's pages
    // are its page count; any other row is one page.
    struct Row {
        Document::ContentType kind = Document::ContentType::Blank;
        bool cover = false;
        Document::ImageHandlingType handling = Document::ImageHandlingType::None;
        Document::FirstPagePosition first_page = Document::FirstPagePosition::Odd;
        int pages = 1;
    };
    // Where a page went: its side and its spread, counted from 0.
    struct Place {
        Document::PageSpreadType side = Document::PageSpreadType::Center;
        int cell = -1;
    };

    // A walk from before the first page.
    PageSides(bool right_to_left, bool spreads);
    // A walk that goes on after a page placed at `last`.
    PageSides(bool right_to_left, bool spreads, const Place& last);

    // The side of a PDF's first page: an odd page is a right page in a
    // left-to-right book and a left page in a right-to-left one; any other
    // position is even.
    static Document::PageSpreadType firstPdfSide(Document::FirstPagePosition position, bool right_to_left);
    // The side of the page of a PDF that takes a side (its cover aside) at
    // `index`, counted from 0, in a book with or without spreads.
    static Document::PageSpreadType pdfPageSide(Document::FirstPagePosition position, int index,
                                                bool right_to_left, bool spreads);

    // Places a row's first page and gives where it went; the walk then
    // stands after its first page.
    Place firstPageOf(const Row& row);
    // Places the pages of a row after its first one and gives where each
    // went, in order; the walk then stands after the row's last page.
    QVector<Place> restOf(const Row& row);
    // The last page placed (Center in no spread before the first).
    Place last() const { return m_last; }

private:
    Place place(Document::PageSpreadType side);
    Place centred();

    bool m_right_to_left;
    bool m_spreads;
    Place m_last;
};

#endif
