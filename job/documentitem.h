#ifndef DOCUMENTITEM_H
#define DOCUMENTITEM_H

#include <QHash>
#include <QList>
#include <QString>

#include "document/document.h"
#include "job/imagemapitem.h"
#include "job/pagenumberitem.h"

// One entry of the content list. A plain value: copied member by member.
struct DocumentItem
{
    QString path;  // file path; the translated "Blank" or "Toc" for inserted pages
    bool exist_file = false;  // the file existed at its last existence test
    Document::ContentType content_type = Document::ContentType::Blank;
    bool is_cover = false;
    int heading_level = 0;  // 0 to 9; 0 is none
    QString heading_text;
    Document::ImageHandlingType image_handling = Document::ImageHandlingType::None;
    QList<ImageMapItem> image_map;
    Document::PageSpreadType page_spread = Document::PageSpreadType::Center;
    int types_setting_index = 0;  // spread cell in the typesetting preview
    Document::FirstPagePosition first_page_position = Document::FirstPagePosition::Odd;
    QHash<int, PageNumberItem> page_numbers;  // keyed by page number from 1
    int toc_level = 1;  // deepest heading level a contents page lists
    bool selected = false;
    bool failed = false;  // the row counted an error in the last run; never saved
};

#endif
