#ifndef MDSPANPARSER_H
#define MDSPANPARSER_H

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

#include "reader/mdautolinkdata.h"
#include "reader/mdlinkdata.h"
#include "reader/mdspanitem.h"
#include "reader/readingmarkdownformat.h"

// Turns one run of text into a flat list of span items: plain text separated
// by markers that open or close an inline construct (tate-chu-yoko, emphasis
// dots, ruby, strong and emphasis, strike-through, code spans, links, link
// reference definitions, autolinks, line and paragraph breaks). Marks that
// cannot be closed are rolled back and stay text.
//
// mdspanparser.cpp holds the entry, the character classes, character
// references and the passes after the scan; mdspanparser_scan.cpp the scan;
// mdspanparser_links.cpp the link, definition and autolink machines and the
// reference rules.
//
// The parser works on the switches, the named-reference table and the
// reference definitions of its reader; definitions found while parsing are
// stored in reference_links.
class MdSpanParser
{
public:
    enum EscapeState : quint8 { Normal = 0, Escaping = 1, Escaped = 2 };

    // Nested link texts and parenthesis groups deeper than this stay text.
    static const int maxNestingDepth = 32;
    // With a bound on marks (the Markdown file's, whose marks become nested
    // elements), no more than this many nest: the marks pair as they would
    // without it, and those deeper stay text as written, opener and closer
    // alike; a ruby, link or code span opens only while fewer than this many
    // marks are open around it, link texts and the marks outside them counted.
    static const int maxMarkDepth = maxNestingDepth;

    MdSpanParser(const ReadingMarkdownFormat& format, const QHash<QString, QString>& entity_table,
                 QHash<QString, MdSpanItem>& reference_links, bool replace_reference_link);

    // Whether character references are decoded. Text that md4c has written
    // is decoded already and must not be decoded twice.
    void setDecodeCharacterReferences(bool decode) { m_decode_references = decode; }
    // Whether marks nest no deeper than maxMarkDepth.
    void setBoundMarkDepth(bool bound) { m_bound_marks = bound; }

    // Appends the items of text to items and returns the index of the last
    // character examined.
    int parseMdSpan(const QString& text, MdSpanList& items);
    // The work of the last parseMdSpan, counted as it was done (MdWork):
    // the characters it examined, rescans and nested parses included, the
    // open marks it looked at, and every item its lists handed out or
    // moved. Not capped: a text whose rescans spend the allowance below
    // shows it in spentAllowance().
    qint64 work() const { return m_counted; }
    // Whether the last parseMdSpan rescanned so much that no mark opened
    // any more after a point (what was open then stayed text).
    bool spentAllowance() const { return m_exhausted; }
    // Whether the mark bound kept a mark of the last parseMdSpan as text
    // (one that opened and closed, or a ruby, link or code span that had no
    // room); marks that never close open nothing and are not counted.
    bool markDepthBounded() const { return m_depth_bounded; }

    // The reference at text[i] ("&"): length 0 when there is none; otherwise
    // its replacement in first (and second, for two UTF-16 units).
    void convertEntity(const QString& text, int i, QChar& first, QChar& second, int& length) const;
    static QString normalizeLinkLabel(const QString& label);
    static bool isEmailAddress(const QString& address);
    bool replaceReferenceLink(MdSpanItem& item) const;

    // The character machines of links, definitions and autolinks.
    bool linkTagCheck(QChar c, QChar next, QChar r, int i, quint64 top, bool tried, MdLinkData& data,
                      QChar terminator, EscapeState escape) const;
    bool linkDefinitionTagCheck(QChar c, QChar next, QChar next2, QChar next3, QChar next4, QChar r, int i,
                                quint64 top, bool tried, MdLinkData& data, QChar terminator,
                                int leading_spaces, int non_space_count, EscapeState escape) const;
    bool autoLinkCheck(QChar c, quint64 top, bool tried, MdAutoLinkData& data) const;

    // Character classes shared with the conversions.
    static bool isWhitespace(QChar c);
    static bool isAsciiPunctuation(QChar c);
    static bool isNewParagraph(QChar c1, QChar c2, QChar c3, QChar c4, int* length = nullptr);
    static bool checkNewParagraph(const QString& text);

private:
    // One call of the scan: its text, the stack of open marks, the machines
    // and the state kept per position (reader/mdspanparser_scan.cpp).
    class SpanScan;

    static bool isLineEnd(QChar c);
    static bool isAsciiLetter(QChar c);

    int parseSpan(const QString& text, int start, MdSpanList& items, QChar terminator,
                  bool parent_is_image, int depth, int marks_outside, bool* terminated);
    void postProcess(MdSpanList& items);
    void refactorCompositeTag(MdSpanList& items, quint64 b, quint64 c);
    void refactorTagStratum(MdSpanList& items);
    void appendFlattened(MdSpanList& from, MdSpanList& to);
    void extractReferenceLinkDefinition(MdSpanList& items);
    void refactorNewLine(MdSpanList& items) const;
    void keepDeepMarksAsText(MdSpanList& items, const QString& text);
    void appendText(QString& text, QChar c, bool& hard_break, quint64 kind_before) const;
    bool switchesOpen(quint64 kind) const;

    ReadingMarkdownFormat m_format;
    const QHash<QString, QString>& m_entities;
    QHash<QString, MdSpanItem>& m_reference_links;
    bool m_replace_reference_link;
    bool m_decode_references = true;
    bool m_bound_marks = false;
    qint64 m_work = 0;     // the scan's steps, which the allowance is measured in
    qint64 m_counted = 0;  // all work of the last parse, as MdWork counted it
    qint64 m_budget = 0;
    bool m_exhausted = false;
    bool m_depth_bounded = false;
    int m_deepest = 0;        // the most marks the scan held open at once
    QVector<int> m_refused;   // where the bound kept a ruby, link or code span as text, in order
};

#endif // MDSPANPARSER_H
