#ifndef MDLINKDATA_H
#define MDLINKDATA_H

#include <QChar>
#include <QHash>

// What the character just fed to a link, definition or autolink machine did.
struct MdMachine
{
    enum Result {
        NoEvent = 0,    // an ordinary character of the construct (or none at all)
        Opened = 1,
        Completed = 2,
        Markup = 3,     // destination, label or title syntax, or an escaping backslash
        Abandoned = 4,  // reset: the construct is not there
    };
};

// State of the link machine and of the link-definition machine while one text
// is scanned.
struct MdLinkData
{
    // The forms of links and definitions (also MdSpanItem::link_form).
    enum Form {
        Inline = 0,              // [text](destination "title")
        FullReference = 1,       // [text][label]
        CollapsedReference = 2,  // [text][]
        ShortcutReference = 3,   // [text]
        Definition = 4,          // [label]: destination "title"
    };
    // Where the link machine stands.
    enum LinkState {
        LinkIdle = 0,
        AfterLinkText = 2,      // behind the "]" of the text: "(", "[" or the end of a shortcut
        BeforeDestination = 3,  // behind "(": blanks, then the destination or ")"
        InDestination = 4,
        AfterDestination = 5,   // blanks, then a title or ")"
        InTitle = 6,
        AfterTitle = 7,         // blanks, then ")"
        BeforeLabel = 8,        // behind the "[" of a reference label: "]" or the label
        InLabel = 9,
    };
    // Where the definition machine stands.
    enum DefinitionState {
        DefinitionIdle = 0,
        InDefinitionLabel = 1,
        AfterDefinitionLabel = 2,         // the ":" must follow
        BeforeDefinitionDestination = 3,
        InDefinitionDestination = 4,
        AfterDefinitionDestination = 5,   // blanks, a line end, a title or the end
        InDefinitionTitle = 6,
        AfterDefinitionTitle = 7,
    };

    int form = Inline;
    int result = MdMachine::NoEvent;
    int state = LinkIdle;           // a LinkState or a DefinitionState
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
