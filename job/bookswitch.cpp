/*
 * Builds the table of on/off book settings and hands their values to the worker. There are three
 * helpers, one for each kind of entry. Each sets exactly one destination and leaves the other two
 * null: a worker setter, a ReadingTextFormat field or a ReadingMarkdownFormat field. all() builds
 * the table once and returns the same vector on every call, and find() searches it by member
 * pointer. copyToWorker() walks the table, fills two mark-up records and calls setters, then gives
 * the records to the worker.
 */
#include "bookswitch.h"

#include "epub/epubmakerthread.h"

namespace {

using Setter = void (EpubMakerThread::*)(bool);
using TextField = bool ReadingTextFormat::*;
using MarkdownField = bool ReadingMarkdownFormat::*;

// The property name and the member always name the same thing.
#define SWITCH(member) #member, &BookConvertInfo::member

// Makes an entry that the worker takes through a setter. Both field pointers stay null, so
// copyToWorker calls the setter. cli_value defaults to true. allowSpread passes "deny-spread" with
// false, so that switch can only turn spreads off, while "generate-mobi" uses the default and can
// only turn Kindle output on.
BookSwitch worker(const char* name, bool BookConvertInfo::*member, bool fallback, const char* key, const char* ini,
                  Setter setter, const char* cli = nullptr, bool cli_value = true)
{
    return {name, member, fallback, key, nullptr, ini, cli, cli_value, nullptr, nullptr, setter};
}

// Makes an entry of the plain-text mark-up, with no command-line switch. Only the blank-line
// switch passes an older key. A project that lacks the newer key but still has
// "making.format.text.shortenEmptyLine" therefore keeps its value.
BookSwitch text(const char* name, bool BookConvertInfo::*member, bool fallback, const char* key, const char* ini,
                TextField field, const char* older_key = nullptr)
{
    return {name, member, fallback, key, older_key, ini, nullptr, false, field, nullptr, nullptr};
}

// Makes a Markdown mark-up entry. Its fallback is always true, and it has no older key and no
// command-line switch.
BookSwitch markdown(const char* name, bool BookConvertInfo::*member, const char* key, const char* ini,
                    MarkdownField field)
{
    return {name, member, true, key, nullptr, ini, nullptr, false, nullptr, field, nullptr};
}

std::vector<BookSwitch> makeTable()
{
    // makeFootnoteForEachFile and useCustomSizeOfPdfImage pass a null INI key, so they have no key
    // in the older INI form. enableUserCss and useCustomSizeOfPdfImage have no command-line
    // switch. SWITCH takes each name from the member's own spelling, so renaming a member renames
    // its property too.
    return {
        worker(SWITCH(allowSpread), true, "spec.allowSpread", "PROJECT_ITEM_ALLOWSPREAD",
               &EpubMakerThread::setAllowSpread, "deny-spread", false),
        worker(SWITCH(isGenKindleFile), false, "making.generateMobi", "GEN_KINDLE",
               &EpubMakerThread::setIsGenKindleFile, "generate-mobi"),
        worker(SWITCH(convertSpace2Enspace), false, "making.convertSpaceToEnspace", "CONVERT_SPACE_2_ENSPACE",
               &EpubMakerThread::setConvertSpace2Enspace, "space2enspace"),
        worker(SWITCH(makeFootnoteForEachFile), false, "making.makeFootnotesForEachFile", nullptr,
               &EpubMakerThread::setMakeFootNoteForEachFile, "footnotes-for-each-file"),
        worker(SWITCH(enableHyperLink), false, "making.enableHyperLink", "ENABLE_HYPER_LINK",
               &EpubMakerThread::setEnableHyperLink, "enable-hyperlink"),
        worker(SWITCH(enableUserCss), false, "making.userCss.enable", "ENABLE_USER_CSS",
               &EpubMakerThread::setEnableUserCss),

        text(SWITCH(useTextFormatFirstLineHeadline), true, "making.format.text.firstLineHeading",
             "USE_FORMAT_FIRST_LINE_HEADLINE", &ReadingTextFormat::first_line_headline),
        text(SWITCH(useTextFormatHeadline), true, "making.format.text.heading", "USE_FORMAT_HEADLINE",
             &ReadingTextFormat::headline),
        text(SWITCH(useTextFormatRuby), true, "making.format.text.rubyAngle", "USE_FORMAT_RUBY",
             &ReadingTextFormat::ruby),
        text(SWITCH(useTextFormatRubyParen), true, "making.format.text.rubyParen", "USE_FORMAT_RUBY_PAREN",
             &ReadingTextFormat::ruby_paren),
        text(SWITCH(useTextFormatImage), true, "making.format.text.image", "USE_FORMAT_IMAGE",
             &ReadingTextFormat::image),
        text(SWITCH(useTextFormatParagraphAlign), true, "making.format.text.paragraphAlign",
             "USE_FORMAT_PARAGRAPH_ALIGN", &ReadingTextFormat::paragraph_align),
        text(SWITCH(useTextFormatParagraphIndent), true, "making.format.text.paragraphIndent",
             "USE_FORMAT_PARAGRAPH_INDENT", &ReadingTextFormat::paragraph_indent),
        text(SWITCH(useTextFormatBorder), true, "making.format.text.border", "USE_FORMAT_BORDER",
             &ReadingTextFormat::border),
        text(SWITCH(useTextFormatPageBreak), true, "making.format.text.pageBreak", "USE_FORMAT_PAGE_BREAK",
             &ReadingTextFormat::page_break),
        text(SWITCH(useTextFormatHorizontalRule), true, "making.format.text.horizontalRule",
             "USE_FORMAT_HORIZONTAL_RULE", &ReadingTextFormat::horizontal_rule),
        text(SWITCH(useTextFormatTcy), true, "making.format.text.tcy", "USE_FORMAT_TCY", &ReadingTextFormat::tcy),
        text(SWITCH(useTextFormatBold), true, "making.format.text.bold", "USE_FORMAT_BOLD", &ReadingTextFormat::bold),
        text(SWITCH(useTextFormatItalic), true, "making.format.text.italic", "USE_FORMAT_ITALIC",
             &ReadingTextFormat::italic),
        text(SWITCH(useTextFormatEmMark), true, "making.format.text.emMark", "USE_FORMAT_EMMARK",
             &ReadingTextFormat::em_mark),
        text(SWITCH(useTextFormatEmMark2), true, "making.format.text.emMark2", "USE_FORMAT_EMMARK2",
             &ReadingTextFormat::em_mark2),
        text(SWITCH(useTextFormatEmMarkComma), true, "making.format.text.emMarkComma", "USE_FORMAT_EMMARK_COMMA",
             &ReadingTextFormat::em_mark_comma),
        text(SWITCH(useTextFormatEraseConsecutiveBlankLine), false, "making.format.text.eraseConsecutiveBlankLine",
             "USE_FORMAT_SHORTEN_EMPTY_LINE", &ReadingTextFormat::erase_consecutive_blank_line,
             "making.format.text.shortenEmptyLine"),
        text(SWITCH(useTextFormatAdvanceMode), false, "making.format.text.advanceMode", "USE_FORMAT_ADVANCE_MODE",
             &ReadingTextFormat::advance_mode),

        markdown(SWITCH(useMdFormatPageBreakBeforeH1), "making.format.markdown.pageBreakBeforeH1",
                 "USE_MD_FORMAT_PAGE_BREAK_BEFORE_H1", &ReadingMarkdownFormat::page_break_before_h1),
        markdown(SWITCH(useMdFormatConvertCrLf2Br), "making.format.markdown.convertCrlfToBr",
                 "USE_MD_FORMAT_CONVERT_CRLF_2_BR", &ReadingMarkdownFormat::convert_crlf_to_br),
        markdown(SWITCH(useMdFormatRubyDen), "making.format.markdown.rubyCurly", "USE_MD_FORMAT_RUBY_DEN",
                 &ReadingMarkdownFormat::ruby_den),
        markdown(SWITCH(useMdFormatRuby), "making.format.markdown.rubyAngle", "USE_MD_FORMAT_RUBY_BUCKET",
                 &ReadingMarkdownFormat::ruby),
        markdown(SWITCH(useMdFormatRubyParen), "making.format.markdown.rubyParen", "USE_MD_FORMAT_RUBY_PAREN",
                 &ReadingMarkdownFormat::ruby_paren),
        markdown(SWITCH(useMdFormatEmMark), "making.format.markdown.emMark", "USE_MD_FORMAT_EM_MARK",
                 &ReadingMarkdownFormat::em_mark),
        markdown(SWITCH(useMdFormatEmMark2), "making.format.markdown.emMark2", "USE_MD_FORMAT_EM_MARK2",
                 &ReadingMarkdownFormat::em_mark2),
        markdown(SWITCH(useMdFormatEmMarkComma), "making.format.markdown.emMarkComma", "USE_MD_FORMAT_EM_MARK_COMMA",
                 &ReadingMarkdownFormat::em_mark_comma),
        markdown(SWITCH(useMdFormatTcy), "making.format.markdown.tcy", "USE_MD_FORMAT_TCY",
                 &ReadingMarkdownFormat::tcy),

        worker(SWITCH(useCustomSizeOfPdfImage), false, "making.pdf.fixedImageSize.enable", nullptr,
               &EpubMakerThread::setUseCustomSizeOfPdfImage),
    };
}

#undef SWITCH

}

// A function-local static is initialised once, even when the first calls come from several threads
// at the same time, and it lives until the program ends. The pointers that find() returns
// therefore stay valid.
const std::vector<BookSwitch>& BookSwitch::all()
{
    // Built on first use, so that no static object depends on the order of initialisation.
    static const std::vector<BookSwitch> table = makeTable();
    return table;
}

// Does a linear search that compares member pointers. For example,
// find(&BookConvertInfo::allowSpread) gives the first entry, and a member that has no entry gives
// null.
const BookSwitch* BookSwitch::find(bool BookConvertInfo::*member)
{
    for (const BookSwitch& entry : all()) {
        if (entry.member == member)
            return &entry;
    }
    return nullptr;
}

void BookSwitch::copyToWorker(const BookConvertInfo& info, EpubMakerThread& worker)
{
    // Both records start from their own defaults. The loop overwrites only the fields that the
    // table names, so a field of either record with no entry keeps its default or the value set
    // just below.
    ReadingTextFormat text;
    // The Markdown reader's own syntax stays off: only the marks of this
    // program are read, and white space is kept as written.
    ReadingMarkdownFormat md;
    md.keep_whitespace = true;
    md.backslash_escape = false;
    md.strong_asterisk = false;
    md.strong_underscore = false;
    md.emphasis_asterisk = false;
    md.emphasis_underscore = false;
    md.strikethrough = false;
    md.links = false;
    md.code_span = false;
    md.raw_html = false;
    // The else-if chain sends each value to its one destination. For example, useMdFormatRuby set
    // to true writes md.ruby = true, while allowSpread calls setAllowSpread(true) on the worker at
    // once. The two records are handed over only after the loop, once every field is filled.
    for (const BookSwitch& entry : all()) {
        const bool on = info.*entry.member;
        if (entry.text_format)
            text.*entry.text_format = on;
        else if (entry.markdown_format)
            md.*entry.markdown_format = on;
        else if (entry.worker_setter)
            (worker.*entry.worker_setter)(on);
    }
    worker.setTextFormat(text);
    worker.setMarkdownFormat(md);
}
