#ifndef GOTHICFONTLIST_H
#define GOTHICFONTLIST_H

#include <QString>
#include <QStringList>

// The list of font names that count as gothic (sans-serif), and the one home
// of the gothic font list file format: UTF-8 (a leading byte-order mark is
// skipped, never written), one name per line, LF line ends (a CR before the
// LF is no part of a name), a line whose first column is "#" is a comment,
// blank lines carry nothing, white space at the ends of a line is no part of
// the name. Two such files exist: "gothic_font.txt" shipped beside the
// program, and "gothic_font_user.txt" in the application's local data folder.
//
// A font is gothic when some entry occurs in its name or in its lower-case
// form: lower-case entries ("gothic") match any capitalisation.
class GothicFontList
{
public:
    GothicFontList() = default;

    // The built-in names, then the shipped file, then the user's file.
    void load();
    void clear();
    void append(const QString& name);
    void append(const QStringList& names);
    const QStringList& names() const { return m_names; }

    bool isGothic(const QString& font_name) const;

    // The names that need no file: "gothic" and the katakana word for
    // gothic in its full-width and half-width forms.
    static QStringList builtinNames();
    static QString builtinFilePath();   // "gothic_font.txt" beside the program
    static QString userFilePath();      // "gothic_font_user.txt" in the local data folder

    // The names of one list file, in file order, without comments, blank
    // lines and surrounding white space; duplicates stay. A missing or
    // unreadable file gives an empty list.
    static QStringList readFile(const QString& path);
    // Replaces the file with the cleaned, non-empty names, one per line,
    // each ended by LF; creates the folder when missing. False when it
    // cannot be written (the old file is then left as it was).
    static bool writeFile(const QString& path, const QStringList& names);
    // A name as the file keeps it: control characters that break a line
    // become spaces, white space at both ends removed.
    static QString cleanName(const QString& name);

private:
    QStringList m_names;
};

#endif // GOTHICFONTLIST_H
