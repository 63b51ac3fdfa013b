#ifndef BOOKTEXT_H
#define BOOKTEXT_H

#include <QString>

#include <vector>

#include "job/bookconvertinfo.h"

class EpubMaker;

// One text setting of a book and the roads it travels: its value after a
// reset, its keys in both project file forms and its command-line option.
// The table of them, all(), is what the defaults, the project file and the
// command line walk. Each is set through the job's own setter, which keeps
// its rule (cleaning, the writing mode's hyphens); the worker takes the texts
// in make(), where they travel in pairs (a name and its kana) or become
// enumerations.
struct BookText
{
    // How the project file forms carry the value.
    enum class Form {
        Plain,
        // Relative to the project folder when written, resolved against it when read.
        OutputPath,
        // Written as stored, resolved against the project folder when read.
        StylePath,
        // A code; the older forms give a number.
        Language,
    };

    // The property of the job and of BookConvertInfo.
    const char* name;
    QString BookConvertInfo::*member;
    // After BookConvertInfo::clear(), and for a key that is absent or mistyped.
    const char* fallback;
    void (EpubMaker::*set)(const QString&);
    Form form;
    const char* project_key;
    // Read only when project_key is absent; null when there never was another.
    const char* older_project_key;
    // The key of the older INI form; null when that form had none.
    const char* ini_key;
    // Applied when given with a value; null when the command line has none.
    const char* cli_option;

    // In the order a project is applied.
    static const std::vector<BookText>& all();
    static const BookText* find(QString BookConvertInfo::*member);

    // The fallback as a string; an empty one stays null, as an absent key gives it.
    QString fallbackText() const;
    // The longest value taken from outside (TextLimit): a path's or a text's.
    int maxBytes() const;
};

#endif
