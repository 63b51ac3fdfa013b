#ifndef BOOKSWITCH_H
#define BOOKSWITCH_H

#include <vector>

#include "job/bookconvertinfo.h"
#include "reader/readingmarkdownformat.h"
#include "reader/readingtextformat.h"

class EpubMakerThread;

// One on/off setting of a book and every road it travels: its value after a
// reset, its keys in both project file forms, its command-line switch and the
// place the worker takes it from. The table of them, all(), is the one place
// a switch is described; the defaults, the project file, the command line and
// the hand-over to the worker all walk it.
struct BookSwitch
{
    // The property of the job and of BookConvertInfo.
    const char* name;
    bool BookConvertInfo::*member;
    // After BookConvertInfo::clear(), and for a key that is absent or mistyped.
    bool fallback;
    const char* project_key;
    // Read only when project_key is absent; null when there never was another.
    const char* older_project_key;
    // The key of the older INI form; null when that form had none.
    const char* ini_key;
    // The command line can only switch towards cli_value; null when it has no switch.
    const char* cli_option;
    bool cli_value;
    // Where the worker takes it: exactly one of the three is set.
    bool ReadingTextFormat::*text_format;
    bool ReadingMarkdownFormat::*markdown_format;
    void (EpubMakerThread::*worker_setter)(bool);

    // In the order a project is applied (the footnote switch before the hyperlink switch).
    static const std::vector<BookSwitch>& all();
    static const BookSwitch* find(bool BookConvertInfo::*member);

    // Sets every switch of the worker, its two mark-up records included; the
    // worker's settings and book information must have been cleared before.
    static void copyToWorker(const BookConvertInfo& info, EpubMakerThread& worker);
};

#endif
