#ifndef READINGTEXTFORMAT_H
#define READINGTEXTFORMAT_H

// The switches of the plain-text mark-up. The member order is the order in
// which the job fills the record.
struct ReadingTextFormat
{
    bool first_line_headline = false;
    bool headline = false;
    bool paragraph_align = false;
    bool paragraph_indent = false;
    bool border = false;
    bool page_break = false;
    bool horizontal_rule = false;
    bool ruby = false;
    bool ruby_paren = false;
    bool tcy = false;
    bool bold = false;
    bool italic = false;
    bool em_mark = false;
    bool em_mark2 = false;
    bool em_mark_comma = false;
    bool image = false;
    bool erase_consecutive_blank_line = false;
    bool advance_mode = false;
};

#endif // READINGTEXTFORMAT_H
