#ifndef READINGMARKDOWNFORMAT_H
#define READINGMARKDOWNFORMAT_H

// The switches of the Markdown reader and its span parser. The defaults are
// what a reader made without switches uses.
struct ReadingMarkdownFormat
{
    bool page_break_before_h1 = true;
    bool convert_crlf_to_br = true;
    bool keep_whitespace = false;
    bool backslash_escape = false;
    bool ruby_den = true;
    bool ruby = true;
    bool ruby_paren = true;
    bool em_mark = false;
    bool em_mark2 = false;
    bool em_mark_comma = false;
    bool tcy = true;
    bool strong_asterisk = false;
    bool strong_underscore = false;
    bool emphasis_asterisk = false;
    bool emphasis_underscore = false;
    bool strikethrough = false;
    bool links = false;
    bool code_span = false;
    bool raw_html = false;  // never switched on: inline raw HTML is not recognised
};

#endif // READINGMARKDOWNFORMAT_H
