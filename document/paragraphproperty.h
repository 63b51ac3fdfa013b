#ifndef PARAGRAPHPROPERTY_H
#define PARAGRAPHPROPERTY_H

#include <QColor>
#include <QString>

#include "document.h"
#include "valuewrappers.h"

// How a picture is shown.
struct ImageProperty
{
    QString alt_text;
    Double rotation;              // clockwise degrees; the copied file is turned when set and not 0
    bool flip_vertical = false;
    bool flip_horizontal = false;
    int placement = 0;            // 0: inline img element, the only placement readers produce
};

// One border line; present when border_style.is_set holds.
struct BorderProperty
{
    Enum<Document::BorderStyleType> border_style;
    QColor color;                 // invalid: automatic
    double width = 1.0;           // points
};

// Indents in hundredths of a character; the whole record counts only when is_set holds.
struct IndentProperty
{
    bool is_set = false;
    int left = 0;
    int right = 0;
    int first_line = 0;
    int hanging = 0;
};

// Space around a paragraph; each value with its own set flag.
struct SpacingProperty
{
    int before = 0;               // twips
    bool before_set = false;
    int before_lines = 0;         // hundredths of a line
    bool before_lines_set = false;
    int after = 0;                // twips
    bool after_set = false;
    int after_lines = 0;          // hundredths of a line
    bool after_lines_set = false;
};

// List numbering of a paragraph.
struct NumberingProperty
{
    bool enabled = false;
    QString num_id;
    int level = 0;
    QString num_format;
    int start = 0;
    QString level_text;           // label pattern, or the finished label once counters are applied
    IndentProperty indent;        // preferred over the paragraph's own indent when set
};

// Paragraph and run formatting. Every field can be told apart from "not given":
// through a wrapper, a following *_set flag, an invalid colour, a None value
// or a null string.
struct ParagraphProperty
{
    QString style_id;
    int outline_level = 0;        // 0: body text
    bool outline_level_set = false;
    Bool page_break_before;
    Bool page_break_after;
    Bool hidden;
    QColor background_color;
    Document::AlignmentType alignment = Document::AlignmentType::None;
    Document::VerticalAlignmentType vertical_alignment = Document::VerticalAlignmentType::None;
    Bool table_look;
    int table_width = -1;         // percent of the text area; -1 automatic
    Bool section_break;
    QColor color;
    int font_size = 20;           // half-points
    bool font_size_set = false;
    int font_size_percent = 100;  // of the document's base size
    bool font_size_percent_set = false;
    int font_size_cs = 20;        // complex script, half-points
    bool font_size_cs_set = false;
    QString font_name;
    Bool gothic;
    Bool bold;
    Bool underline;
    Bool italic;
    Bool strike;
    Bool double_strike;
    Document::EmphasisMarkType emphasis_mark = Document::EmphasisMarkType::None;
    Document::VerticalAlignmentType vertical_position = Document::VerticalAlignmentType::None;
    int tcy_position = 0;         // 0 alone, 1 first, 2 middle, 3 last of a tate-chu-yoko group
    Bool tcy;
    BorderProperty border_top;
    BorderProperty border_left;
    BorderProperty border_bottom;
    BorderProperty border_right;
    BorderProperty border_inside_h;
    BorderProperty border_inside_v;
    IndentProperty indent;
    NumberingProperty numbering;
    SpacingProperty spacing;
    Bool contextual_spacing;
};

#endif // PARAGRAPHPROPERTY_H
