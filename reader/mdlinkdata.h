#ifndef MDLINKDATA_H
#define MDLINKDATA_H

#include <QChar>
#include <QHash>

// State of the link machine and of the link-definition machine while one text
// is scanned.
struct MdLinkData
{
    int form = 0;                 // 0 inline, 1 full, 2 collapsed, 3 shortcut reference, 4 definition
    int result = 0;               // 0 none, 1 opened, 2 completed, 3 mark-up character, 4 reset or abandoned
    int state = 0;
    QHash<int, int> open_brackets;  // "[" met inside a link text
    QHash<int, int> close_brackets; // "]" met inside a link text
    int paren_depth = 0;
    int last_index = -1;
    QChar angle_close;            // ">" inside a destination between "<" and ">"
    QChar title_close;            // the character that ends the title being read
    int text_start = 0;           // index of the "]" that ended the link text
    int destination_end = 0;      // definitions: last destination character
    bool line_break = false;      // definitions: a line break followed the destination
    bool ends_before = false;     // definitions: completed at a character not its own
    bool is_image = false;
};

#endif // MDLINKDATA_H
