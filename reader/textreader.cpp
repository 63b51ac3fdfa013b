/*
 * Reads a plain-text manuscript one line at a time and turns each line into paragraph items,
 * following the switches of ReadingTextFormat. setContent loads and decodes the whole file into a
 * string, reads it through a QTextStream and resets all per-file state. readParagraph must then be
 * called repeatedly until atEnd; each call takes the current line and reads one line of
 * look-ahead. Indent and border commands change state held in Private that later lines read, while
 * headlines, alignment, page breaks and rules come from the line itself. The text is then split
 * into pieces, by the Markdown reader in advance mode or else by a chain of splitters for images,
 * links, ruby and paired marks, and pictures the book cannot carry are reported and shown as their
 * alternative text.
 */
#include "textreader.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <functional>

#include "document/bookresource.h"
#include "document/leftoutpicture.h"
#include "document/manuscripttext.h"
#include "document/supportfiletype.h"
#include "document/textcleaner.h"
#include "document/tools.h"
#include "document/urlrules.h"
#include "reader/markdownreader.h"

using Document::ParagraphItemType;

namespace {

// The ideographic and full-width forms that the command, ruby and mark patterns accept beside
// their ASCII counterparts.
const QChar kIdeographicSpace(0x3000);
const QChar kWideExclamation(0xFF01);
const QChar kWideComma(0xFF0C);
const QChar kAngleOpen(0x300A);   // 《
const QChar kAngleClose(0x300B);  // 》
const QChar kWideParenOpen(0xFF08);
const QChar kWideParenClose(0xFF09);
const QChar kWideBar(0xFF5C);

// Kanji that take ruby without a bar before them: the CJK blocks, the
// iteration marks and the small ke.
const ushort kKanjiRanges[][2] = {
    {0x4E00, 0x9FCF}, {0xF900, 0xFAFF}, {0x3400, 0x4DBF}, {0x3005, 0x3007}, {0x303B, 0x303B}, {0x30F6, 0x30F6},
};

// A linear scan over kKanjiRanges with both ends inclusive; the same table builds the kanji class
// of the ruby pattern, so this test and the pattern agree.
bool isRubyKanji(QChar c)
{
    for (const auto& range : kKanjiRanges) {
        if (c.unicode() >= range[0] && c.unicode() <= range[1])
            return true;
    }
    return false;
}

// ASCII letters only, matching the p10 class of the ruby pattern; accented and full-width letters
// do not start an implicit Latin ruby base.
bool isRubyLatin(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isRubyBar(QChar c)
{
    return c == kWideBar || c == QLatin1Char('|');
}

// The brackets and bars, which no ruby base or ruby text holds.
bool isRubyMark(QChar c)
{
    return c == kAngleOpen || c == kAngleClose || c == kWideParenOpen || c == kWideParenClose
        || c == QLatin1Char('(') || c == QLatin1Char(')') || isRubyBar(c);
}
const QChar kWideSquareOpen(0xFF3B);
const QChar kWideSquareClose(0xFF3D);

// optimize() compiles the pattern at once, so the cost falls in the constructor and not on the
// first line read.
QRegularExpression makePattern(const QString& pattern)
{
    QRegularExpression re(pattern);
    re.optimize();
    return re;
}

// Old text files end with U+001A and similar controls: they go as from any
// manuscript text, but form feeds stay until the block commands are read and
// then become blanks.
void removeControls(QString& line)
{
    line = TextCleaner::manuscript(line, TextCleaner::KeepFormFeed);
}

// A Text item with every other field left at its default, so no property or ruby comes with it.
ParagraphItem textPiece(const QString& text)
{
    ParagraphItem piece;
    piece.type = ParagraphItemType::Text;
    piece.text = text;
    return piece;
}

// Both fields are written: setting value alone would leave is_set false.
void setTrue(Bool& value)
{
    value.value = true;
    value.is_set = true;
}

}

// Holds the stream, the one-line look-ahead, the block state of indent and border commands and the
// compiled patterns; TextReader forwards its calls here.
class TextReader::Private
{
public:
    // The values index mark_patterns and mark_signs. Ruby, at 0, has no entry there and is handled
    // by ruby_pattern and findRuby instead.
    enum TextFormatType {
        Ruby = 0,
        Tcy = 1,
        Bold = 2,
        Italic = 3,
        EmMark = 4,
        EmMark2 = 5,
        EmMarkComma = 6,
    };

    explicit Private(TextReader* owner, ReadingTextFormat format);
    ~Private();

    bool setContent(const QString& path);
    void readParagraph(QList<ParagraphItem>& items);
    bool atEnd() const;

    bool takeNextLine(QString& line, int& line_number);
    void placePictures(QList<ParagraphItem>& items, int line_number) const;
    void readLookAhead();
    bool isHeadline(const QString& line) const;
    bool parseHeadline(QString& line, QList<ParagraphItem>& items);
    bool parseTextIndent(const QString& line);
    bool parseTextBorder(const QString& line);
    bool parseTextPageBreak(const QString& line) const;
    bool parseTextHorizontalRule(const QString& line) const;
    bool parseTextAlign(QString& line, QList<ParagraphItem>& items, Document::AlignmentType alignment);
    void setIndentProperty(QList<ParagraphItem>& items) const;
    void setBorderProperty(QList<ParagraphItem>& items) const;

    void parseImage(QList<ParagraphItem>& items);
    void carrySpacedPictures(QList<ParagraphItem>& items);
    void showUncarriedPictures(QList<ParagraphItem>& items);
    void parseTextFormat(QList<ParagraphItem>& items, TextFormatType type);
    // spaced_only: only marks whose path holds a blank and names a file.
    bool parseImageItem(const QString& text, QList<ParagraphItem>& pieces, bool spaced_only = false);
    bool parseHyperLinkItem(const QString& text, QList<ParagraphItem>& pieces);
    bool parseRubyItem(const QString& text, QList<ParagraphItem>& pieces);
    bool parseTcyItem(const QString& text, QList<ParagraphItem>& pieces, TextFormatType type);

    TextReader* owner;
    QString content;  // the whole manuscript, decoded
    // False until a manuscript has been read; while it is false, atEnd is true and readParagraph
    // yields nothing.
    bool open = false;
    QTextStream stream;
    QFileInfo file_info;
    MarkdownReader markdown_reader;
    // True until the first readParagraph finishes. On that call the line comes straight from the
    // stream because next_line is still unfilled, and only that line may become the first-line
    // headline.
    bool first_read = true;
    // One line of look-ahead, already cleaned of controls; the blank-line and border rules decide
    // about the current line by looking at it.
    QString next_line;
    int lines_read = 0;       // lines taken from the stream so far
    int next_line_number = 0; // next_line's line of the file, from 1
    // Set when readLookAhead found the stream at its end, so next_line holds no line; it stays
    // true until setContent sees text.
    bool stream_exhausted = true;
    ReadingTextFormat format;
    // Whether the previous line was a blank that the erase rule dropped; any non-blank line resets
    // it.
    bool blank_dropped = false;
    // Whether the last non-blank line became a headline; a blank line after it survives the erase
    // rule when text follows.
    bool after_headline = false;
    // -1 outside a border block, 0 right after the opening command, then 1 for the block's first
    // line, 2 for middle lines, 3 for the last line and 4 for a block of one line. parseTextBorder
    // advances it and setBorderProperty reads it.
    int border_position = -1;
    // Sides named by the opening border command; all are cleared when the block closes.
    bool side_top = false;
    bool side_bottom = false;
    bool side_left = false;
    bool side_right = false;
    bool side_vertical = false;
    bool side_horizontal = false;
    // Indent from the last indent command, in command units; setIndentProperty multiplies them by
    // 100, and a command without numbers sets both back to 0.
    int indent_left = 0;
    int indent_right = 0;

private:
    static void replaceSplitItems(QList<ParagraphItem>& items,
                                  const std::function<bool(const QString&, QList<ParagraphItem>&)>& splitter);
    ParagraphItem& leadingProperty(QList<ParagraphItem>& items) const;

    QRegularExpression indent_pattern;
    QRegularExpression border_pattern;
    QRegularExpression page_break_pattern;
    QRegularExpression horizontal_rule_pattern;
    QRegularExpression headline_pattern;
    QRegularExpression align_right_pattern;
    QRegularExpression align_center_pattern;
    QRegularExpression align_left_pattern;

    QRegularExpression ruby_pattern;
    bool isRubyOpen(QChar c) const;
    bool findRuby(const QString& text, int from, int& start, int& length) const;
    // Indexed by TextFormatType; entry 0 stays empty because ruby has its own pattern.
    QRegularExpression mark_patterns[7];
    QString mark_signs[7];  // the opening mark as plain text

    QRegularExpression image_pattern;
    QRegularExpression image_head;
    QRegularExpression link_pattern;
    QRegularExpression link_head;
    QRegularExpression target_tail;
    QRegularExpression target_separator;
};

// Every command pattern takes the ASCII or full-width form of its exclamation mark and letters.
// Where a pattern is anchored at both ends, only ASCII or ideographic spaces may surround the
// command, so the command must fill its line.
TextReader::Private::Private(TextReader* owner, ReadingTextFormat format)
    : owner(owner), format(format)
{
    const QChar sp = kIdeographicSpace;
    const QChar ex = kWideExclamation;

    // Indent command with an optional pair of numbers in ASCII or full-width digits and comma, for
    // example "!I2,3"; without the pair it still matches.
    indent_pattern = makePattern(QStringLiteral("^[ %1]*[\\!%2][I%3]([0-9%4-%5]+[,%6][0-9%4-%5]+)?[ %1]*$")
                                         .arg(sp).arg(ex).arg(QChar(0xFF29)).arg(QChar(0xFF10))
                                         .arg(QChar(0xFF19)).arg(kWideComma));
    // Border command: the two letters, then optionally a comma followed by any of the side letters
    // T, B, L, R, V and H, or a bare comma.
    border_pattern = makePattern(
            QStringLiteral("^[ %1]*[\\!%2][B%3][D%4](([,%5][TBLRVH%6%7%8%9%10%11]+)|[,%5])?[ %1]*$")
                    .arg(sp).arg(ex).arg(QChar(0xFF22)).arg(QChar(0xFF24)).arg(kWideComma)
                    .arg(QChar(0xFF34)).arg(QChar(0xFF22)).arg(QChar(0xFF2C)).arg(QChar(0xFF32))
                    .arg(QChar(0xFF36)).arg(QChar(0xFF28)));
    page_break_pattern = makePattern(QStringLiteral("^[ %1]*[\\!%2][P%3][B%4][ %1]*$")
                                             .arg(sp).arg(ex).arg(QChar(0xFF30)).arg(QChar(0xFF22)));
    horizontal_rule_pattern = makePattern(QStringLiteral("^[ %1]*[\\!%2][H%3][R%4][ %1]*$")
                                                  .arg(sp).arg(ex).arg(QChar(0xFF28)).arg(QChar(0xFF32)));
    // One to nine ASCII or full-width number signs followed by a space, matched against the
    // trimmed line; the space is part of the match.
    headline_pattern = makePattern(QStringLiteral("^[#%2]{1,9}[ %1]").arg(sp).arg(QChar(0xFF03)));
    // The alignment prefixes need a space after the letter and are not anchored at the end,
    // because the text follows on the same line: R or B aligns right, C centres, L or T aligns
    // left.
    align_right_pattern = makePattern(QStringLiteral("^[ %1]*[\\!%2]([R%3]|[B%4])[ %1]")
                                              .arg(sp).arg(ex).arg(QChar(0xFF32)).arg(QChar(0xFF22)));
    align_center_pattern = makePattern(QStringLiteral("^[ %1]*[\\!%2][C%3][ %1]")
                                               .arg(sp).arg(ex).arg(QChar(0xFF23)));
    align_left_pattern = makePattern(QStringLiteral("^[ %1]*[\\!%2]([L%3]|[T%4])[ %1]")
                                             .arg(sp).arg(ex).arg(QChar(0xFF2C)).arg(QChar(0xFF34)));

    // Ruby: bar form, implicit kanji form and implicit Latin form, with angle
    // brackets, parentheses or both.
    const QString p1 = kAngleOpen;
    const QString p2 = kAngleClose;
    const QString p3 = QStringLiteral("[%1\\(]").arg(kWideParenOpen);
    const QString p4 = QStringLiteral("[%1\\)]").arg(kWideParenClose);
    const QString p5 = QStringLiteral("[%1\\|]").arg(kWideBar);
    const QString p6 = QStringLiteral("[^%1%2%3%4%5\\(\\)\\|]")
                               .arg(kAngleOpen).arg(kAngleClose).arg(kWideParenOpen).arg(kWideParenClose)
                               .arg(kWideBar);
    QString p7 = QStringLiteral("[");
    for (const auto& range : kKanjiRanges)
        p7 += QStringLiteral("%1-%2").arg(QChar(range[0])).arg(QChar(range[1]));
    p7 += QLatin1Char(']');
    const QString p8 = QStringLiteral("[%1-%2%3%4]")
                               .arg(QChar(0x3041)).arg(QChar(0x309F)).arg(QChar(0x30FC)).arg(QChar(0x30A0));
    const QString p9 = QStringLiteral("[%1-%2%3-%4%5-%6%7-%8]")
                               .arg(QChar(0x30A0)).arg(QChar(0x30FF)).arg(QChar(0x31F0)).arg(QChar(0x31FF))
                               .arg(QChar(0x3099)).arg(QChar(0x309C)).arg(QChar(0xFF65)).arg(QChar(0xFF9F));
    const QString p10 = QStringLiteral("[a-zA-Z]");  // isRubyLatin
    // QString::arg replaces the lowest-numbered marker left, so each of %1 to %10 must appear in
    // the string. The branches with one bracket style append the unused markers and fill them with
    // empty strings; otherwise later values would land on the wrong markers.
    QString ruby;
    if (format.ruby && format.ruby_paren) {
        // Six alternatives in order: the bar form with angle brackets and then with parentheses, a
        // kanji base with either bracket, and a Latin base with either. The implicit forms need
        // ruby text made only of the p8 or p9 classes, while the bar form takes any character
        // except brackets and bars.
        ruby = QStringLiteral("(%5%6*%1%6+%2)|(%5%6*%3%6+%4)|(%7+%1(%8|%9)+%2)|(%7+%3(%8|%9)+%4)|"
                              "(%10+%1(%8|%9)+%2)|(%10+%3(%8|%9)+%4)");
        ruby = ruby.arg(p1).arg(p2).arg(p3).arg(p4).arg(p5).arg(p6).arg(p7).arg(p8).arg(p9).arg(p10);
    } else if (format.ruby) {
        ruby = QStringLiteral("(%5%6*%1%6+%2)|(%7+%1(%8|%9)+%2)|(%10+%1(%8|%9)+%2)%3%4");
        ruby = ruby.arg(p1).arg(p2).arg(QString()).arg(QString()).arg(p5).arg(p6).arg(p7).arg(p8).arg(p9).arg(p10);
    } else {
        ruby = QStringLiteral("(%5%6*%3%6+%4)|(%7+%3(%8|%9)+%4)|(%10+%3(%8|%9)+%4)%1%2");
        ruby = ruby.arg(QString()).arg(QString()).arg(p3).arg(p4).arg(p5).arg(p6).arg(p7).arg(p8).arg(p9).arg(p10);
    }
    ruby_pattern = makePattern(ruby);

    // Paired marks: opening mark, a run without spaces or "^", closing mark.
    const auto paired = [](const QString& open, const QString& close) {
        return makePattern(QStringLiteral("%1[^ ^%3]+?%2").arg(open, close, QString(kIdeographicSpace)));
    };
    mark_patterns[Tcy] = paired(QStringLiteral("\\^"), QStringLiteral("\\^"));
    mark_patterns[Bold] = paired(QStringLiteral("\\*\\*"), QStringLiteral("\\*\\*"));
    mark_patterns[Italic] = paired(QStringLiteral("\\*"), QStringLiteral("\\*"));
    mark_patterns[EmMark] = paired(QStringLiteral("\\+"), QStringLiteral("\\+"));
    mark_patterns[EmMark2] = paired(QStringLiteral("%1%1").arg(kAngleOpen), QStringLiteral("%1%1").arg(kAngleClose));
    mark_patterns[EmMarkComma] = paired(QStringLiteral("\\+\\+"), QStringLiteral("\\+\\+"));
    // Used only by the cheap contains() test in parseTcyItem before the pattern runs.
    mark_signs[Tcy] = QStringLiteral("^");
    mark_signs[Bold] = QStringLiteral("**");
    mark_signs[Italic] = QStringLiteral("*");
    mark_signs[EmMark] = QStringLiteral("+");
    mark_signs[EmMark2] = QString(2, kAngleOpen);
    mark_signs[EmMarkComma] = QStringLiteral("++");

    // Images "![alt](path)" and links "[text](target)", each bracket also full-width.
    const QString image_open = QStringLiteral("[!%1][\\[%2]").arg(kWideExclamation).arg(kWideSquareOpen);
    const QString link_open = QStringLiteral("[\\[%1]").arg(kWideSquareOpen);
    const QString square_close = QStringLiteral("[\\]%1]").arg(kWideSquareClose);
    const QString paren_open = QStringLiteral("[\\(%1]").arg(kWideParenOpen);
    const QString paren_close = QStringLiteral("[\\)%1]").arg(kWideParenClose);
    const QString alt_char = QStringLiteral("[^\\[\\]%1%2\\(%3]")
                                     .arg(kWideSquareOpen).arg(kWideSquareClose).arg(kWideParenOpen);
    const QString image_path_char = QStringLiteral("[^%1\\)]").arg(kWideParenClose);
    const QString link_target_char = QStringLiteral("[^\\)%1]").arg(kWideParenClose);
    const QString target_template = QStringLiteral("%1%5*%2%3%6*%4%7");
    image_pattern = makePattern(target_template.arg(image_open, square_close, paren_open, paren_close, alt_char,
                                                    image_path_char, QString()));
    link_pattern = makePattern(target_template.arg(link_open, square_close, paren_open, paren_close, alt_char,
                                                   link_target_char, QString()));
    // Head, tail and separator take a match apart: for "![cat](a b.png)", removing head and tail
    // leaves "cat](a b.png", which the separator splits into "cat" and "a b.png".
    image_head = makePattern(QStringLiteral("^%1").arg(image_open));
    link_head = makePattern(QStringLiteral("^%1").arg(link_open));
    target_tail = makePattern(QStringLiteral("%1%2$").arg(paren_close, QString()));
    target_separator = makePattern(QStringLiteral("%1%2").arg(square_close, paren_open));
}

TextReader::Private::~Private() = default;

// Closes and clears first, so a manuscript that fails to load leaves the reader at its end instead
// of still serving the previous file.
bool TextReader::Private::setContent(const QString& path)
{
    open = false;
    stream.setString(nullptr);
    content.clear();
    file_info.setFile(path);
    // The Markdown reader used in advance mode resolves against this file and starts without the
    // previous file's reference links.
    markdown_reader.setFileInfo(path);
    markdown_reader.clearReferenceLink();
    const ManuscriptText manuscript = ManuscriptText::read(path);
    // A message is reported even when reading succeeded, at the level ManuscriptText gives.
    if (!manuscript.message.isEmpty())
        emit owner->messageReported(manuscript.level, manuscript.message);
    if (!manuscript.ok)
        return false;
    content = manuscript.text;
    open = true;

    // All per-file block state is reset, so indent, border and blank-line rules never carry over
    // from one file into the next.
    first_read = true;
    next_line = QString();
    lines_read = 0;
    next_line_number = 0;
    blank_dropped = false;
    after_headline = false;
    border_position = -1;
    side_top = side_bottom = side_left = side_right = side_vertical = side_horizontal = false;
    indent_left = 0;
    indent_right = 0;
    stream.reset();
    stream.setString(&content, QIODevice::ReadOnly);
    // An empty manuscript leaves stream_exhausted true, so atEnd is true before any paragraph is
    // read.
    stream_exhausted = stream.atEnd();
    return true;
}

// Both conditions are needed: once the last line has been read into next_line, the stream is at
// its end, but that line has not been returned yet.
bool TextReader::Private::atEnd() const
{
    return !open || (stream.atEnd() && stream_exhausted);
}

// Line numbers count every line read from the stream, blanks and commands included, so
// next_line_number is the line's place in the file. At the end, next_line becomes a null string
// and the number keeps its last value.
void TextReader::Private::readLookAhead()
{
    stream_exhausted = stream.atEnd();
    if (stream_exhausted) {
        next_line = QString();
    } else {
        next_line = stream.readLine();
        next_line_number = ++lines_read;
        removeControls(next_line);
    }
}

// The line after the current one. A command line that yields nothing hands
// over to the look-ahead line, so every line of the file is read exactly once.
bool TextReader::Private::takeNextLine(QString& line, int& line_number)
{
    // Returns false once no look-ahead line is left, so a command on the last line ends the
    // paragraph with whatever has been gathered.
    if (stream_exhausted)
        return false;
    line = next_line;
    line_number = next_line_number;
    readLookAhead();
    return true;
}

namespace {

// The first character after the leading white space: block commands begin
// with an exclamation mark there, headlines with a number sign. Lines that
// do not are never given to those patterns.
QChar firstMark(const QString& line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return c;
    }
    return QChar();
}

bool mayBeCommand(const QString& line)
{
    const QChar c = firstMark(line);
    return c == QLatin1Char('!') || c == kWideExclamation;
}

bool mayBeHeadline(const QString& line)
{
    const QChar c = firstMark(line);
    return c == QLatin1Char('#') || c == QChar(0xFF03);
}

}

bool TextReader::Private::isHeadline(const QString& line) const
{
    // The cheap first-character test runs before the pattern, which gets the trimmed line just as
    // in parseHeadline.
    return mayBeHeadline(line) && headline_pattern.match(line.trimmed()).hasMatch();
}

// Produces the items for one line of the file, or none. Indent and border command lines yield no
// item, and the loop moves on to the next line within the same call; page breaks, rules, blanks
// and text lines each end the call.
void TextReader::Private::readParagraph(QList<ParagraphItem>& items)
{
    items.clear();
    if (!open || atEnd())
        return;

    QString line;
    int line_number = 0;
    // On the first call next_line is still unfilled, so the line is read from the stream here;
    // later calls take the look-ahead read on the previous call.
    if (first_read) {
        line = stream.readLine();
        line_number = ++lines_read;
        removeControls(line);
    } else {
        line = next_line;
        line_number = next_line_number;
    }
    // The look-ahead is read before the line is handled, because the blank-line rule and
    // parseTextBorder decide by the line that follows.
    readLookAhead();

    for (;;) {
        // Only a truly empty line counts as blank; a line of spaces is text.
        if (line.isEmpty()) {
            bool keep = true;
            // With erasing on, a single blank line between text lines is dropped and a run of
            // blanks shrinks to its last one. For text, blank, blank, text: the first blank sees
            // an empty next line and is dropped, setting blank_dropped; the second sees text next
            // and is kept. A blank is also kept right after a headline when text follows, and
            // before a headline.
            if (format.erase_consecutive_blank_line) {
                const bool next_has_text = !next_line.isEmpty();
                keep = (blank_dropped && next_has_text) || (after_headline && next_has_text)
                        || (format.headline && isHeadline(next_line));
                if (!keep)
                    blank_dropped = true;
            }
            if (keep) {
                items.append(textPiece(QString()));
                // A kept blank inside a border block still gets the sides for the current
                // position.
                setBorderProperty(items);
            }
            break;
        }

        blank_dropped = false;
        // Indent and border commands only change state that later lines read; the next line is
        // taken at once and handled in this same call. first_read is cleared, so the line after a
        // leading command never becomes the first-line headline.
        if (format.paragraph_indent && parseTextIndent(line)) {
            if (!takeNextLine(line, line_number))
                break;
            first_read = false;
            continue;
        }
        // parseTextBorder runs on every non-blank line while borders are on: on a text line it
        // returns false but moves border_position, so it must run before the line's properties are
        // set.
        if (format.border && parseTextBorder(line)) {
            if (!takeNextLine(line, line_number))
                break;
            first_read = false;
            continue;
        }
        // A page-break or rule command ends the paragraph as a single item; the anchored patterns
        // mean nothing else stood on the line.
        if (format.page_break && parseTextPageBreak(line)) {
            ParagraphItem item;
            item.type = ParagraphItemType::PageBreak;
            items.append(item);
            break;
        }
        if (format.horizontal_rule && parseTextHorizontalRule(line)) {
            ParagraphItem item;
            item.type = ParagraphItemType::HorizontalRule;
            items.append(item);
            break;
        }

        // Form feeds become spaces only after the command checks. Until then, a form feed on a
        // command line stops the anchored patterns from matching, since their blank classes hold
        // only the ASCII and ideographic space.
        line.replace(QChar(0x0C), QLatin1Char(' '));

        // A headline takes precedence. Otherwise, when the first line of the file is text, it is
        // styled as a level-1 headline: outline level 1, gothic, 140 percent and a page break
        // before.
        if (format.headline && parseHeadline(line, items)) {
            after_headline = true;
        } else if (first_read && format.first_line_headline) {
            ParagraphItem& property_item = leadingProperty(items);
            ParagraphProperty& property = property_item.property;
            property.outline_level = 1;
            property.outline_level_set = true;
            setTrue(property.gothic);
            property.font_size_percent = 140;
            property.font_size_percent_set = true;
            setTrue(property.page_break_before);
            after_headline = true;
        } else {
            after_headline = false;
        }

        // At most one alignment is applied: the short-circuit stops at the first prefix that
        // matches, trying right, centre and left in that order, and the matched prefix is cut from
        // the line.
        if (format.paragraph_align) {
            parseTextAlign(line, items, Document::AlignmentType::Right)
                    || parseTextAlign(line, items, Document::AlignmentType::Center)
                    || parseTextAlign(line, items, Document::AlignmentType::Left);
        }

        // Advance mode leaves span mark-up to the Markdown reader; plain mode runs its own
        // splitters in a fixed order.
        if (format.advance_mode) {
            markdown_reader.parseOneline(line, items);
            carrySpacedPictures(items);
        } else {
            items.append(textPiece(line));
            // Images and links are split out first, so their paths and addresses, which are no
            // longer Text items, are not cut by ruby brackets or the paired marks.
            parseImage(items);
            if (format.ruby || format.ruby_paren)
                parseTextFormat(items, Ruby);
            if (format.tcy)
                parseTextFormat(items, Tcy);
            // Bold runs before italic, and the doubled plus before the single one, so the doubled
            // marks are consumed before a single-mark pattern could match inside them.
            if (format.bold)
                parseTextFormat(items, Bold);
            if (format.italic)
                parseTextFormat(items, Italic);
            if (format.em_mark_comma)
                parseTextFormat(items, EmMarkComma);
            if (format.em_mark)
                parseTextFormat(items, EmMark);
            if (format.em_mark2)
                parseTextFormat(items, EmMark2);
        }
        // Line numbers are stamped before uncarried pictures are reported, because the warning
        // names source_line.
        placePictures(items, line_number);
        showUncarriedPictures(items);

        // Indent and border go last so they land on the leading Property item, which a headline or
        // an alignment may already have created.
        setIndentProperty(items);
        setBorderProperty(items);
        break;
    }
    first_read = false;
}

// Reuses a Property item already at the front, or inserts a fresh one there; the returned
// reference is valid only until items next changes.
ParagraphItem& TextReader::Private::leadingProperty(QList<ParagraphItem>& items) const
{
    if (items.isEmpty() || items.first().type != ParagraphItemType::Property) {
        ParagraphItem item;
        item.type = ParagraphItemType::Property;
        items.insert(0, item);
    }
    return items.first();
}

// Replaces the line with the trimmed text after the marker. For "## Title", two signs are counted
// (the matched space is skipped), giving level 2 at 120 percent and the line "Title". Levels 1 to
// 3 set sizes, only level 1 adds a page break, and levels 4 to 9 get only gothic and the outline
// level.
bool TextReader::Private::parseHeadline(QString& line, QList<ParagraphItem>& items)
{
    if (!mayBeHeadline(line))
        return false;
    const QString trimmed = line.trimmed();
    const QRegularExpressionMatch match = headline_pattern.match(trimmed);
    if (!match.hasMatch())
        return false;
    const QString marker = match.captured(0);
    int level = 0;
    for (const QChar c : marker) {
        if (c == QLatin1Char('#') || c == QChar(0xFF03))
            ++level;
    }
    line = trimmed.mid(marker.size());

    ParagraphItem item;
    item.type = ParagraphItemType::Property;
    ParagraphProperty& property = item.property;
    property.outline_level = level;
    property.outline_level_set = true;
    setTrue(property.gothic);
    if (level == 1) {
        property.font_size_percent = 140;
        property.font_size_percent_set = true;
        setTrue(property.page_break_before);
    } else if (level == 2) {
        property.font_size_percent = 120;
        property.font_size_percent_set = true;
    } else if (level == 3) {
        property.font_size_percent = 110;
        property.font_size_percent_set = true;
    }
    // Inserted at the front as its own item; items is still empty here, so this becomes the
    // leading property that later steps reuse.
    items.insert(0, item);
    return true;
}

// Strips the command letters and blanks to leave the numbers: "!I2,3" becomes "2,3", so
// indent_left is 2 and indent_right is 3. A command without a comma resets both to 0, ending the
// indent; a number toInt cannot read becomes 0.
bool TextReader::Private::parseTextIndent(const QString& line)
{
    if (!mayBeCommand(line))
        return false;
    const QRegularExpressionMatch match = indent_pattern.match(line);
    if (!match.hasMatch())
        return false;
    QString text = match.captured(0);
    text.remove(QLatin1Char('!'));
    text.remove(kWideExclamation);
    text.remove(QLatin1Char('I'));
    text.remove(QChar(0xFF29));
    text.remove(kIdeographicSpace);
    text.replace(kWideComma, QLatin1Char(','));
    text = text.trimmed();
    if (!text.contains(QLatin1Char(','))) {
        indent_left = 0;
        indent_right = 0;
        return true;
    }
    const QStringList parts = Tools::wide2NarrowNumber(text).split(QLatin1Char(','));
    if (parts.size() == 2) {
        indent_left = parts.at(0).trimmed().toInt();
        indent_right = parts.at(1).trimmed().toInt();
    }
    return true;
}

// On any other line this moves an open block on. A line just before the closing command becomes
// the last line (3), or the only line (4) if it comes straight after the opening; any other line
// becomes the first (1) or a middle line (2).
bool TextReader::Private::parseTextBorder(const QString& line)
{
    if (!mayBeCommand(line) || !border_pattern.match(line).hasMatch()) {
        if (border_position != -1) {
            const bool closes_next = !next_line.isNull() && mayBeCommand(next_line)
                    && border_pattern.match(next_line).hasMatch();
            if (closes_next)
                border_position = border_position != 0 ? 3 : 4;
            else
                border_position = border_position != 0 ? 2 : 1;
        }
        return false;
    }

    // A command with a comma opens a block when none is open. A command without a comma, or any
    // border command while a block is open, closes the block and clears the sides. "!BD,TB" opens
    // a block with top and bottom set.
    QString text = line;
    text.replace(kWideComma, QLatin1Char(','));
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || border_position != -1) {
        border_position = -1;
        side_top = side_bottom = side_left = side_right = side_vertical = side_horizontal = false;
        return true;
    }
    for (const QChar c : text.mid(comma + 1)) {
        const ushort u = c.unicode();
        // Full-width capitals are mapped to ASCII by their offset from the full-width A, so both
        // spellings set the same side; other characters are ignored.
        const QChar letter = (u >= 0xFF21 && u <= 0xFF3A) ? QChar(u - 0xFF21 + 'A') : c;
        switch (letter.toLatin1()) {
        case 'T': side_top = true; break;
        case 'B': side_bottom = true; break;
        case 'L': side_left = true; break;
        case 'R': side_right = true; break;
        case 'V': side_vertical = true; break;
        case 'H': side_horizontal = true; break;
        default: break;
        }
    }
    border_position = 0;
    return true;
}

bool TextReader::Private::parseTextPageBreak(const QString& line) const
{
    return mayBeCommand(line) && page_break_pattern.match(line).hasMatch();
}

bool TextReader::Private::parseTextHorizontalRule(const QString& line) const
{
    return mayBeCommand(line) && horizontal_rule_pattern.match(line).hasMatch();
}

// Picks the pattern for the requested alignment; anything other than Right or Center uses the left
// pattern.
bool TextReader::Private::parseTextAlign(QString& line, QList<ParagraphItem>& items,
                                         Document::AlignmentType alignment)
{
    if (!mayBeCommand(line))
        return false;
    const QRegularExpression* pattern = &align_left_pattern;
    if (alignment == Document::AlignmentType::Right)
        pattern = &align_right_pattern;
    else if (alignment == Document::AlignmentType::Center)
        pattern = &align_center_pattern;
    const QRegularExpressionMatch match = pattern->match(line);
    if (!match.hasMatch())
        return false;
    // The command and the space after it are cut away, so they never reach the splitters.
    line.remove(0, match.capturedLength(0));
    leadingProperty(items).property.alignment = alignment;
    return true;
}

// A line whose leading property has an outline level, as headlines do, is never indented. Only
// nonzero sides are written, each times 100, so "!I2,0" sets left to 200 and leaves right
// untouched.
void TextReader::Private::setIndentProperty(QList<ParagraphItem>& items) const
{
    if (items.isEmpty() || (indent_left == 0 && indent_right == 0))
        return;
    if (items.first().type == ParagraphItemType::Property && items.first().property.outline_level != 0)
        return;
    IndentProperty& indent = leadingProperty(items).property.indent;
    indent.is_set = true;
    if (indent_left != 0)
        indent.left = indent_left * 100;
    if (indent_right != 0)
        indent.right = indent_right * 100;
}

// Top and bottom depend on the line's place in the block: the first line gets a top border, the
// last a bottom one, and middle lines get both only when H was given. Left and right go on every
// line of the block, blank lines included.
void TextReader::Private::setBorderProperty(QList<ParagraphItem>& items) const
{
    if (items.isEmpty() || border_position == -1)
        return;
    ParagraphProperty& property = leadingProperty(items).property;
    const auto single = [](BorderProperty& border) {
        border.border_style.value = Document::BorderStyleType::Single;
        border.border_style.is_set = true;
    };
    switch (border_position) {
    case 1:
        if (side_top)
            single(property.border_top);
        break;
    case 2:
        if (side_horizontal) {
            single(property.border_top);
            single(property.border_bottom);
        }
        break;
    case 3:
        if (side_bottom)
            single(property.border_bottom);
        break;
    default:  // 0 and 4: the block has a single line
        if (side_top)
            single(property.border_top);
        if (side_bottom)
            single(property.border_bottom);
        break;
    }
    if (side_left)
        single(property.border_left);
    if (side_right)
        single(property.border_right);
}

// Each Text item the splitter accepts is replaced by its pieces, and other item types are passed
// over. The index does not move past the inserted pieces, so the loop visits them in turn and
// hands any Text among them to the splitter again. A splitter that returns true with no pieces
// removes the item.
void TextReader::Private::replaceSplitItems(
        QList<ParagraphItem>& items, const std::function<bool(const QString&, QList<ParagraphItem>&)>& splitter)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).type != ParagraphItemType::Text)
            continue;
        QList<ParagraphItem> pieces;
        const QString text = items.at(i).text;
        if (!splitter(text, pieces))
            continue;
        items.removeAt(i);
        for (int j = 0; j < pieces.size(); ++j)
            items.insert(i + j, pieces.at(j));
    }
}

// Images go before links, so the "[alt](path)" inside a picture mark is not taken as a link with a
// stray exclamation mark. Both passes depend on the image switch.
void TextReader::Private::parseImage(QList<ParagraphItem>& items)
{
    if (!format.image)
        return;
    replaceSplitItems(items, [this](const QString& text, QList<ParagraphItem>& pieces) {
        return parseImageItem(text, pieces);
    });
    replaceSplitItems(items, [this](const QString& text, QList<ParagraphItem>& pieces) {
        return parseHyperLinkItem(text, pieces);
    });
}

// A picture line whose path holds a blank is no picture by the Markdown
// rules advance mode reads a line by. When the path names a file, the line
// is read as plain text reads it, so the picture the author meant is
// carried; code keeps its text as written.
void TextReader::Private::carrySpacedPictures(QList<ParagraphItem>& items)
{
    // Works on a copy of each item, because removeAt would invalidate a reference. Text pieces of
    // the split take the run's property, so mark-up around the line is kept. The index ends past
    // the inserted pieces, so they are not searched again.
    for (int i = 0; i < items.size(); ++i) {
        const ParagraphItem run = items.at(i);
        if (run.type != ParagraphItemType::Text || run.property.background_color.isValid())
            continue;
        QList<ParagraphItem> pieces;
        if (!parseImageItem(run.text, pieces, true))
            continue;
        items.removeAt(i);
        for (ParagraphItem& piece : pieces) {
            if (piece.type == ParagraphItemType::Text)
                piece.property = run.property;
            items.insert(i++, piece);
        }
        --i;
    }
}

// Reports about a picture name the line that names it.
void TextReader::Private::placePictures(QList<ParagraphItem>& items, int line_number) const
{
    for (ParagraphItem& item : items) {
        if (item.type == ParagraphItemType::Image)
            item.source_line = line_number;
    }
}

// A picture named by an address elsewhere, or of a kind books do not carry,
// is shown as its alternative text under every image handling, as
// Markdown's pictures are; the check, and the reason it tells, are the ones
// every road asks. Missing and broken pictures, and files that are no
// picture at all, are the page writer's to refuse.
void TextReader::Private::showUncarriedPictures(QList<ParagraphItem>& items)
{
    // An address elsewhere skips the resource check and leaves the reason empty; a local picture
    // is turned only when its verdict is NotCarried. The item becomes Text in place, with its
    // paths and image property cleared so nothing of the picture reaches the writer.
    for (ParagraphItem& item : items) {
        if (item.type != ParagraphItemType::Image)
            continue;
        QString reason;
        if (!LeftOutPicture::isFromElsewhere(item.written_path)) {
            const BookResource picture = BookResource::picture(item.image_path);
            if (picture.verdict != BookResource::Verdict::NotCarried)
                continue;
            reason = picture.refusalReason();
        }
        // Named as the author wrote it, where the author wrote it.
        const QString named = BookResource::namedAsWritten(item.written_path, file_info.filePath(), item.source_line);
        emit owner->messageReported(
                Document::ReportLevel::Warning,
                TextReader::tr("Image not taken into the book, its alt text is shown instead: %1").arg(named) + reason);
        item.type = ParagraphItemType::Text;
        item.text = LeftOutPicture::text(item.image_property.alt_text);
        item.image_path.clear();
        item.written_path.clear();
        item.image_property = ImageProperty();
    }
}

// Ruby goes through findRuby; every paired mark goes through its entry in mark_patterns.
void TextReader::Private::parseTextFormat(QList<ParagraphItem>& items, TextFormatType type)
{
    if (type == Ruby) {
        replaceSplitItems(items, [this](const QString& text, QList<ParagraphItem>& pieces) {
            return parseRubyItem(text, pieces);
        });
    } else {
        replaceSplitItems(items, [this, type](const QString& text, QList<ParagraphItem>& pieces) {
            return parseTcyItem(text, pieces, type);
        });
    }
}

namespace {

// The common loop of the splitters: plain text between matches, the mark's
// own pieces for each match. find(text, from, start, length) gives the next
// match at or after from.
template <typename FindFunction, typename MarkFunction>
void splitAtFound(const QString& text, QList<ParagraphItem>& pieces, FindFunction find, MarkFunction mark)
{
    // find is called with pos as from, so a match never reaches back into text already handed out.
    // pos moves at least one character past each match, so a zero-length result cannot loop
    // forever; text after the last match becomes a final plain piece.
    int pos = 0;
    int start = 0;
    int length = 0;
    while (pos < text.size() && find(text, pos, start, length)) {
        if (start > pos)
            pieces.append(textPiece(text.mid(pos, start - pos)));
        mark(text.mid(start, length));
        pos = start + qMax(1, length);
    }
    if (pos < text.size())
        pieces.append(textPiece(text.mid(pos)));
}

template <typename MarkFunction>
void splitAtMatches(const QRegularExpression& pattern, const QString& text, QList<ParagraphItem>& pieces,
                    MarkFunction mark)
{
    // Takes the non-overlapping matches in the order globalMatch gives them. With the bold
    // pattern, "x**y**z" yields the piece "x", the mark's piece for "**y**" and the piece "z".
    int pos = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int start = match.capturedStart(0);
        if (start > pos)
            pieces.append(textPiece(text.mid(pos, start - pos)));
        mark(match.captured(0));
        pos = start + match.capturedLength(0);
    }
    if (pos < text.size())
        pieces.append(textPiece(text.mid(pos)));
}

}

// The ruby pattern tried from every character of a line costs more than all
// else the reader does, so it is tried only where a match can be. A match
// holds one opening bracket and ends at the first bracket or bar after it;
// it starts at a bar, or where the run of kanji or of Latin letters before
// the bracket starts. The pattern, run on that stretch alone, finds what it
// would find on the whole line.
// The opening brackets of ruby text the format switches on.
bool TextReader::Private::isRubyOpen(QChar c) const
{
    return (format.ruby && c == kAngleOpen) || (format.ruby_paren && (c == kWideParenOpen || c == QLatin1Char('(')));
}

// For "ab漢字《かんじ》" from 0, the bracket is at 4 and its end at 8, and the Latin run reaches back to
// 0. The pattern runs on the whole stretch, fails the Latin alternative at 0 and 1 because a kanji
// follows, and matches the kanji form at 2, giving start 2 and length 7. A bracket with nothing
// ruby-capable before it is passed over, as is one whose stretch does not match.
bool TextReader::Private::findRuby(const QString& text, int from, int& start, int& length) const
{
    const int size = text.size();
    for (int open = from; open < size; ++open) {
        if (!isRubyOpen(text.at(open)))
            continue;
        int end = open + 1;
        while (end < size && !isRubyMark(text.at(end)))
            ++end;
        // With no mark after the bracket, end stops at the text's size; the clamp keeps the
        // stretch within the last character.
        end = qMin(end, size - 1);

        // A bar form starts at the last bar before the bracket, with no other
        // mark between them.
        int first = open;
        for (int i = open - 1; i >= from; --i) {
            if (isRubyBar(text.at(i))) {
                first = i;
                break;
            }
            if (isRubyMark(text.at(i)))
                break;
        }
        int kanji = open;
        while (kanji > from && isRubyKanji(text.at(kanji - 1)))
            --kanji;
        int latin = open;
        while (latin > from && isRubyLatin(text.at(latin - 1)))
            --latin;
        // The earliest of the three starts is used; the pattern then chooses for itself, and its
        // leftmost match may start later, as in the example above.
        first = qMin(first, qMin(kanji, latin));
        if (first == open)
            continue;  // nothing before the bracket can take ruby

        const QRegularExpressionMatch match = ruby_pattern.match(text.mid(first, end - first + 1));
        if (match.hasMatch()) {
            start = first + match.capturedStart(0);
            length = match.capturedLength(0);
            return true;
        }
    }
    return false;
}

// A relative path is made absolute against the manuscript's folder, while written_path keeps the
// path as written for messages. A mark whose inner text does not split into exactly two parts
// stays as text and does not count as made. In spaced_only mode a mark stays text unless its
// written path holds white space and the resolved path is an existing file.
bool TextReader::Private::parseImageItem(const QString& text, QList<ParagraphItem>& pieces, bool spaced_only)
{
    // Most lines hold no mark at all: skip the pattern when its bracket is missing.
    if (!text.contains(QLatin1Char('[')) && !text.contains(kWideSquareOpen))
        return false;
    bool made = false;
    splitAtMatches(image_pattern, text, pieces, [&](const QString& matched) {
        QString inner = matched;
        inner.remove(image_head);
        inner.remove(target_tail);
        const QStringList parts = inner.split(target_separator);
        if (parts.size() != 2) {
            pieces.append(textPiece(matched));
            return;
        }
        QString path = parts.at(1);
        if (!SupportFileType::isUrl(path) && QFileInfo(path).isRelative())
            path = QStringLiteral("%1/%2").arg(file_info.absolutePath(), path);
        if (spaced_only
            && (std::none_of(parts.at(1).cbegin(), parts.at(1).cend(), [](QChar c) { return c.isSpace(); })
                || !QFileInfo(path).isFile())) {
            pieces.append(textPiece(matched));
            return;
        }
        ParagraphItem item;
        // Audio and video become Multimedia items titled by the alternative text; every other path
        // becomes an Image.
        if (SupportFileType::isSupportAudioFile(path) || SupportFileType::isSupportVideoFile(path)) {
            item.type = ParagraphItemType::Multimedia;
            item.media_path = path;
            item.media_title = parts.at(0);
        } else {
            item.type = ParagraphItemType::Image;
            item.image_path = path;
            item.written_path = parts.at(1);
            item.image_property.alt_text = parts.at(0);
        }
        pieces.append(item);
        made = true;
    });
    return made;
}

// Only targets that SupportFileType::isUrl accepts become links; any other target, or one that
// UrlRules::encoded turns into an empty string, stays as its text. A link is three items: the
// start carrying the encoded address, the underlined label, and the end. An empty label shows the
// target as written.
bool TextReader::Private::parseHyperLinkItem(const QString& text, QList<ParagraphItem>& pieces)
{
    if (!text.contains(QLatin1Char('[')) && !text.contains(kWideSquareOpen))
        return false;
    bool made = false;
    splitAtMatches(link_pattern, text, pieces, [&](const QString& matched) {
        QString inner = matched;
        inner.remove(link_head);
        inner.remove(target_tail);
        const QStringList parts = inner.split(target_separator);
        // The address as an href holds it, as every link's is. One that no
        // link may lead to (no host, no URL) is judged by the link pass, as
        // every road's links are: its words stay, a Warning names it.
        const QString address = parts.size() == 2 && SupportFileType::isUrl(parts.at(1))
                ? UrlRules::encoded(parts.at(1)) : QString();
        if (address.isEmpty()) {
            pieces.append(textPiece(matched));
            return;
        }
        const QString target = parts.at(1);
        ParagraphItem start;
        start.type = ParagraphItemType::HyperLinkStart;
        start.link_url = address;
        pieces.append(start);
        ParagraphItem label = textPiece(parts.at(0).isEmpty() ? target : parts.at(0));
        setTrue(label.property.underline);
        pieces.append(label);
        ParagraphItem end;
        end.type = ParagraphItemType::HyperLinkEnd;
        pieces.append(end);
        made = true;
    });
    return made;
}

// A cheap test comes first: the line must hold an opening bracket of a style that is switched on
// before findRuby runs. Each match loses its leading bar and then splits at its first opening
// bracket: "|ab《x》" gives the base "ab" with ruby "x", and chop drops the closing bracket.
bool TextReader::Private::parseRubyItem(const QString& text, QList<ParagraphItem>& pieces)
{
    const bool may_hold = (format.ruby && text.contains(kAngleOpen))
            || (format.ruby_paren && (text.contains(kWideParenOpen) || text.contains(QLatin1Char('('))));
    if (!may_hold)
        return false;
    bool made = false;
    const auto find = [this](const QString& line, int from, int& start, int& length) {
        return findRuby(line, from, start, length);
    };
    splitAtFound(text, pieces, find, [&](const QString& matched) {
        QString rest = matched;
        if (rest.startsWith(QLatin1Char('|')) || rest.startsWith(kWideBar))
            rest.remove(0, 1);
        int at = -1;
        for (int i = 0; i < rest.size() && at < 0; ++i) {
            if (isRubyOpen(rest.at(i)))
                at = i;
        }
        if (at <= 0) {
            // A bar before a bracket marks the bracket as text: the bar goes.
            pieces.append(textPiece(rest));
            // This counts as made only when a bar was removed; otherwise the text is unchanged.
            made = made || rest.size() != matched.size();
            return;
        }
        ParagraphItem piece = textPiece(rest.left(at));
        piece.ruby = rest.mid(at + 1);
        piece.ruby.chop(1);
        pieces.append(piece);
        made = true;
    });
    return made;
}

// Serves every paired mark; the range check keeps Ruby out. The inner text is the match without
// mark_length characters at each end, so "**ab**" in Bold gives "ab" with bold set. Both
// single-plus and doubled-angle emphasis give dots, and the doubled plus gives commas.
bool TextReader::Private::parseTcyItem(const QString& text, QList<ParagraphItem>& pieces, TextFormatType type)
{
    if (type < Tcy || type > EmMarkComma || text.isEmpty())
        return false;
    if (!text.contains(mark_signs[type]))
        return false;
    const int mark_length = (type == Bold || type == EmMark2 || type == EmMarkComma) ? 2 : 1;
    bool made = false;
    splitAtMatches(mark_patterns[type], text, pieces, [&](const QString& matched) {
        ParagraphItem piece = textPiece(matched.mid(mark_length, matched.size() - 2 * mark_length));
        ParagraphProperty& property = piece.property;
        switch (type) {
        case Tcy: setTrue(property.tcy); break;
        case Bold: setTrue(property.bold); break;
        case Italic: setTrue(property.italic); break;
        case EmMark:
        case EmMark2: property.emphasis_mark = Document::EmphasisMarkType::Dot; break;
        case EmMarkComma: property.emphasis_mark = Document::EmphasisMarkType::Comma; break;
        default: break;
        }
        pieces.append(piece);
        made = true;
    });
    return made;
}

// Private keeps a pointer to this reader so it can emit messageReported through it.
TextReader::TextReader(ReadingTextFormat format, QObject* parent)
    : DocumentReader(parent), d(new Private(this, format))
{
}

TextReader::~TextReader() = default;

// Decided by the content type SupportFileType gives for the path.
bool TextReader::isSupport(const QString& path)
{
    return SupportFileType::contentType(path) == Document::ContentType::Text;
}

// The work folder plays no part in reading plain text.
bool TextReader::setContent(const QString& path, const QString& work_folder)
{
    Q_UNUSED(work_folder)
    return d->setContent(path);
}

// Plain text carries no format of its own, and its flow direction is left to Auto.
bool TextReader::hasFormat()
{
    return false;
}

Document::TextFlowDirection TextReader::currentTextFlowDirection()
{
    return Document::TextFlowDirection::Auto;
}

void TextReader::readParagraph(QList<ParagraphItem>& list)
{
    d->readParagraph(list);
}

bool TextReader::atEnd()
{
    return d->atEnd();
}
