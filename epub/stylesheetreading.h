#ifndef STYLESHEETREADING_H
#define STYLESHEETREADING_H

#include <QList>
#include <QString>

#include <utility>
#include <vector>

// A style sheet read as CSS reads it, for what a book may take of it: the
// addresses it makes a reading system fetch (each url(), the string of an
// @import, the strings of an image-set() or a src()), every other string,
// which may become an address wherever it ends up used as one (a custom
// property's, a var() or env() fallback's, an @property's initial value,
// a descriptor's) and is judged as text that may be one, wherever it
// stands but in a selector or an @namespace rule, which never fetch, or as
// the text itself of a property that only shows its strings (content,
// quotes, a font family); comments and the insides of strings are no
// references, quotes and escapes are undone. Brackets hold what stands
// inside them, a ";" or a "}" too, as CSS reads them; so what breaks the
// structure so that a checker refuses the sheet comes with it, and its
// @charset rules. Each comes with its line and what goes when it is left
// out.
class StyleSheetReading
{
public:
    // Part of the sheet, from begin up to end.
    using Range = std::pair<int, int>;

    struct Reference {
        QString address;       // as CSS reads it
        bool escaped = false;  // written with CSS escapes, which a checker does not undo
        bool imported = false; // the sheet of an @import
        // A string no function or rule of its own fetches: an address only
        // where it ends up used as one (through a custom property, a var()
        // fallback...), else any text ("・", "Tip: read this").
        bool textual = false;
        int line = 0;          // where it stands, from 1
        // What goes when it is left out: the declaration holding it with its
        // ";", or the whole rule (an @import; a rule whose prelude holds it,
        // with its block).
        Range held;
        QString shown;  // what held holds, on one line and cut short when long
    };

    struct Fault {
        enum Kind {
            UnclosedComment,  // "/*" without "*/": the rest of the sheet is comment
            UnclosedString,   // a string its line or the sheet ends in
            FormFeedInString, // a form feed in a string, which ends it as a line end does
            UnclosedUrl,      // "url(" without ")": the rest of the sheet is address
            BadUrl,           // a bare url() CSS reads as no address (a blank inside, a quote, a "(",
                              // a control character, a backslash before a line end), which the checker misreads
            UnclosedBracket,  // a "(" or "[" CSS finds no end of, still open where its writer ends the
                              // statement (a ";", a "}" or the sheet's end): CSS reads on inside it, the
                              // checker refuses it
            UnclosedBlock,    // a "{" never closed: the rule goes to the end
            StrayClose,       // a "}" that closes nothing
            Control,          // a control character (DEL too) outside strings and comments
            NoRule,           // text between rules that makes no rule (a ";" after a "}")
            TooDeep,          // brackets nested past kMaxNesting in one statement
            HeldInBrackets,   // a ";", "{" or "}" inside brackets CSS finds the end of, which it reads as
                              // part of what they hold, so the statement goes on; the checker refuses it
        };
        Kind kind = NoRule;
        int line = 0;
        Range held;      // what goes
        QString shown;   // as Reference::shown; for Control, the character's code ("U+0000")
        QString opener;  // for UnclosedBracket, the bracket or function left open ("var("); for
                         // HeldInBrackets, what the brackets hold (";")
    };

    // The brackets ((), [] and functions, and {} inside them) one statement
    // may nest: no real sheet comes near it, while the book's checker runs
    // out of stack on a few thousand.
    static const int kMaxNesting = 32;

    explicit StyleSheetReading(const QString& css);

    // The references outside what the faults leave out, in the order they
    // stand; textual ones aside.
    const QList<Reference>& references() const { return found_references; }
    // The textual references outside what the faults leave out, in the order
    // they stand: no checker takes them for addresses. Selectors' strings
    // are none, nor is the text content, quotes or a font family show.
    const QList<Reference>& textualReferences() const { return textual_references; }
    // Those inside it, textual ones too, without what they show: a reading
    // system handed the sheet as it is may still fetch them (a url( the
    // sheet's end closes).
    const QList<Reference>& brokenReferences() const { return broken_references; }
    // In the order they begin.
    const QList<Fault>& faults() const { return found_faults; }
    // The @charset rules, each with its ";".
    const std::vector<Range>& charsets() const { return charset_rules; }
    // The steps the reading took: each character the tokenizer looked at,
    // and a few per token after it, however the sheet nests or however many
    // references one declaration holds.
    qint64 work() const { return steps; }

    // The line an offset stands on, from 1.
    int lineOf(int offset) const;

    // The sheet without the ranges given, line ends kept, so every line
    // keeps its number. Ranges may overlap.
    static QString without(const QString& css, std::vector<Range> left_out);

private:
    struct Token;
    class Tokenizer;
    // A declaration, or a rule with its prelude and block, or an at-rule.
    struct Statement {
        int begin = 0;
        int end = 0;
        int first_token = 0;
        int open_token = -1;  // the "{" of its block
        int depth = 0;
        bool faulty = false;  // it holds a string, url( or bracket left open, a bad url(, brackets nested too
                              // deep, or a ";" or brace they hold
        bool shown_made = false;
        QString shown;
    };

    void readStatements(std::vector<Token>& tokens);
    void findFaults(const std::vector<Token>& tokens);
    void findReferences(const std::vector<Token>& tokens);
    QString shownOf(int statement);
    QString shownText(Range range);

    const QString css;
    std::vector<int> line_starts;
    std::vector<Statement> statements;
    std::vector<Range> control_runs;
    QList<Reference> found_references;
    QList<Reference> textual_references;
    QList<Reference> broken_references;
    QList<Fault> found_faults;
    std::vector<Range> charset_rules;
    qint64 steps = 0;
};

#endif // STYLESHEETREADING_H
