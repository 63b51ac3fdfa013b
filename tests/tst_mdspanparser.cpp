/*
 * Tests MdSpanParser, which turns one text into a flat MdSpanList of text items and
 * opening/closing marker items. It is run under two sets of switches: lineFormat for plain-text
 * lines with emphasis, links, code spans and escapes, and fileFormat for Markdown files, where
 * only the tate-chu-yoko, emphasis-dot and ruby marks are read. serialize writes the items as a
 * compact tag string, so each data row states its expected result on one line. Other slots check
 * reference definitions shared through a hash, character-reference decoding, label normalization,
 * the autolink state machine, and the work counters and depth bound that limit the parser's cost.
 */
#include <QtTest>

#include "reader/mdentitytable.h"
#include "reader/mdspanparser.h"

using namespace MdSpanKind;

namespace {

// The switches a plain-text line is parsed with.
ReadingMarkdownFormat lineFormat()
{
    // Each field is set explicitly, so the line road does not depend on the struct's default
    // values.
    ReadingMarkdownFormat f;
    f.page_break_before_h1 = false;
    f.convert_crlf_to_br = false;
    f.keep_whitespace = false;
    f.backslash_escape = true;
    f.em_mark = f.em_mark2 = f.em_mark_comma = true;
    f.strong_asterisk = f.strong_underscore = f.emphasis_asterisk = f.emphasis_underscore = true;
    f.strikethrough = f.links = f.code_span = true;
    return f;
}

// The switches of a Markdown file: only the system's own marks.
ReadingMarkdownFormat fileFormat()
{
    // Fields not set here keep their defaults; the fileRoad rows expect asterisks, links,
    // backquotes and backslashes to stay plain text under these switches.
    ReadingMarkdownFormat f;
    f.keep_whitespace = true;
    f.em_mark = f.em_mark2 = f.em_mark_comma = true;
    return f;
}

// Switches on base(kind), so an opener and its closer get the same name; serialize adds the slash
// through isClosing. A Link is split into img or link by the item's image flag. Any kind not
// listed prints as the full kind in hexadecimal, so an unexpected kind still shows up readably in
// a failure.
QString kindName(quint64 kind, bool image)
{
    switch (base(kind)) {
    case TateChuYoko: return QStringLiteral("tcy");
    case EmphasisDot: return QStringLiteral("dot");
    case EmphasisDotAngle: return QStringLiteral("angle");
    case EmphasisSesame: return QStringLiteral("sesame");
    case Ruby: return QStringLiteral("ruby");
    case StrongAsterisk: return QStringLiteral("strong*");
    case StrongUnderscore: return QStringLiteral("strong_");
    case EmphasisAsterisk: return QStringLiteral("em*");
    case EmphasisUnderscore: return QStringLiteral("em_");
    case Link: return image ? QStringLiteral("img") : QStringLiteral("link");
    case LinkDefinition: return QStringLiteral("def");
    case CodeSpan: return QStringLiteral("code");
    case Strikethrough: return QStringLiteral("del");
    case AutoLink: return QStringLiteral("auto");
    case ParagraphBreak: return QStringLiteral("PB");
    case LineBreak: return QStringLiteral("BR");
    case Group: return QStringLiteral("group");
    default: return QStringLiteral("0x") + QString::number(kind, 16);
    }
}

// Items as a compact text: markers as tags, text as is (its reading in
// braces), "|" between two text items.
QString serialize(const MdSpanList& items)
{
    // last_text records whether the previous item was text, so a "|" marks where the parser split
    // adjacent text items, and a reading is never confused with its base.
    QString out;
    bool last_text = false;
    for (const MdSpanItem& item : items) {
        if (item.kind == Text) {
            if (last_text)
                out += QLatin1Char('|');
            out += item.text;
            // Only ruby-form items carry a reading; it follows the base text in braces, as in
            // "漢字{かんじ}".
            if (item.ruby_form)
                out += QStringLiteral("{%1}").arg(item.reading);
            last_text = true;
            continue;
        }
        last_text = false;
        const QString name = kindName(item.kind, item.is_image);
        // Closers print as a bare end tag; destination, title and the email flag are written only
        // on openers.
        if (isClosing(item.kind)) {
            out += QStringLiteral("</%1>").arg(name);
            continue;
        }
        out += QLatin1Char('<') + name;
        // Empty attributes are left out, so a link with no title prints only dest.
        if (!item.destination.isEmpty())
            out += QStringLiteral(" dest=\"%1\"").arg(item.destination);
        if (!item.title.isEmpty())
            out += QStringLiteral(" title=\"%1\"").arg(item.title);
        if (item.is_email)
            out += QStringLiteral(" email");
        out += QLatin1Char('>');
    }
    return out;
}

} // namespace

class TestMdSpanParser : public QObject
{
    Q_OBJECT

private slots:
    void lineRoad_data();
    void lineRoad();
    void fileRoad_data();
    void fileRoad();
    void referenceDefinitions();
    void entities_data();
    void entities();
    void normalizeLinkLabel();
    void autoLinkMachine_data();
    void autoLinkMachine();
    void pathologicalInputsFinish_data();
    void pathologicalInputsFinish();
    void nestingGrowsLinearly_data();
    void nestingGrowsLinearly();
    void markBoundKeepsPairs_data();
    void markBoundKeepsPairs();
};

// Each row gives an input line and its expected serialize output, parsed with lineFormat and no
// reference definitions.
void TestMdSpanParser::lineRoad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty text") << "" << "";
    QTest::newRow("plain text") << "abc" << "abc";
    QTest::newRow("single caret stays text") << "^" << "^";
    QTest::newRow("two asterisks stay text") << "**" << "**";
    QTest::newRow("tcy between carets") << "a^12^b" << "a<tcy>12</tcy>b";
    QTest::newRow("tcy with blanks around") << "a ^12^ b" << "a <tcy>12</tcy> b";
    // A caret followed by a blank cannot open tate-chu-yoko, so both carets stay text.
    QTest::newRow("caret before blank opens nothing") << "a^ 12^b" << "a^ 12^b";
    // Strong closes across an emphasis opener that never closed, and that opener is left as text.
    QTest::newRow("strong found below open emphasis") << "**a *b** c*" << "<strong*>a *b</strong*> c*";
    QTest::newRow("three asterisks: emphasis outside") << "***x***" << "<em*><strong*>x</strong*></em*>";
    // One plus sign is dots and two are sesame, so a run of three opens both, with dots outside.
    QTest::newRow("three plus signs: dots outside sesame") << "+++x+++" << "<dot><sesame>x</sesame></dot>";
    // A run of three that opens two marks: the one that closes first is
    // inside; one that closes two: the one opened last closes first.
    QTest::newRow("three asterisks, emphasis closed first") << "***a* b**" << "<strong*><em*>a</em*> b</strong*>";
    QTest::newRow("three asterisks, strong closed first") << "***a** b*" << "<em*><strong*>a</strong*> b</em*>";
    QTest::newRow("three asterisks close strong opened before emphasis") << "**a *b***" << "<strong*>a <em*>b</em*></strong*>";
    QTest::newRow("three asterisks close emphasis opened before strong") << "*a **b***" << "<em*>a <strong*>b</strong*></em*>";
    QTest::newRow("three plus signs, one closing each in turn") << "+++a+ b++ c" << "<sesame><dot>a</dot> b</sesame> c";
    QTest::newRow("three asterisks nested in three asterisks") << "***a ***b*** c***" << "<em*><strong*>a <em*><strong*>b</strong*></em*> c</strong*></em*>";
    QTest::newRow("strong in japanese text") << "漢字**強調**です" << "漢字<strong*>強調</strong*>です";
    QTest::newRow("underscore inside a word stays") << "a__b__c" << "a__b__c";
    QTest::newRow("underscore strong") << "__b__" << "<strong_>b</strong_>";
    QTest::newRow("dot emphasis with plus") << "+強調+" << "<dot>強調</dot>";
    QTest::newRow("sesame with doubled plus") << "++胡麻++" << "<sesame>胡麻</sesame>";
    QTest::newRow("dot emphasis with doubled angles") << "《《強調》》" << "<angle>強調</angle>";
    QTest::newRow("bar ruby with angles") << "|漢字《かんじ》" << "<ruby>漢字{かんじ}</ruby>";
    QTest::newRow("bar ruby with parentheses") << "|漢字(かんじ)" << "<ruby>漢字{かんじ}</ruby>";
    QTest::newRow("curly ruby with parts") << "{a|b|c}" << "<ruby>a{b|c}</ruby>";
    QTest::newRow("ruby without base marker stays text") << "漢字《かんじ》" << "漢字《かんじ》";
    QTest::newRow("empty bar reading stays text") << "|漢字《》" << "|漢字《》";
    QTest::newRow("empty curly reading stays text") << "{漢字|}" << "{漢字|}";
    QTest::newRow("bar before angle is no ruby") << "|《x》" << "|《x》";
    // Only the bar nearest the reading starts the ruby; the first bar stays text.
    QTest::newRow("second bar aborts the first ruby") << "|a|b《c》" << "|a<ruby>b{c}</ruby>";
    QTest::newRow("unclosed curly ruby stays text") << "{abc" << "{abc";
    QTest::newRow("parentheses keep marks apart") << "a (b *c) d*" << "a (b *c) d*";
    QTest::newRow("marks inside parentheses") << "(*a*)" << "(<em*>a</em*>)";
    QTest::newRow("blank after an opening parenthesis stays") << "a ( b" << "a ( b";
    QTest::newRow("blank after parenthesis in rolled-back mark") << "*a ( b" << "*a ( b";
    // Trailing blanks are removed, leaving an empty group after "(", which writes no marker.
    QTest::newRow("empty group at the end leaves no marker") << "( " << "(";
    // Groups nest up to the bound: one more parenthesis is text, and keeps
    // no marks apart.
    {
        // Within the bound, the parenthesis group stops the emphasis from pairing across its "(".
        // Past the bound, the innermost "(" is plain text, so the emphasis pairs around "a (b".
        const QString inner = QStringLiteral("*a (b* c)");
        const int bound = MdSpanParser::maxNestingDepth;
        QTest::newRow("group at the nesting bound keeps marks apart")
            << QString(bound - 1, QLatin1Char('(')) + inner + QString(bound - 1, QLatin1Char(')'))
            << QString(bound - 1, QLatin1Char('(')) + inner + QString(bound - 1, QLatin1Char(')'));
        QTest::newRow("parenthesis past the nesting bound is text")
            << QString(bound, QLatin1Char('(')) + inner + QString(bound, QLatin1Char(')'))
            << QString(bound, QLatin1Char('(')) + QStringLiteral("<em*>a (b</em*> c)") + QString(bound, QLatin1Char(')'));
        const QString link = QStringLiteral("[x](https://example.com/)");
        QTest::newRow("link at the nesting bound is made")
            << QString(bound - 1, QLatin1Char('(')) + link + QString(bound - 1, QLatin1Char(')'))
            << QString(bound - 1, QLatin1Char('(')) + QStringLiteral("<link dest=\"https://example.com/\">x</link>")
                   + QString(bound - 1, QLatin1Char(')'));
        QTest::newRow("link past the nesting bound is text")
            << QString(bound, QLatin1Char('(')) + link + QString(bound, QLatin1Char(')'))
            << QString(bound, QLatin1Char('(')) + link + QString(bound, QLatin1Char(')'));
    }
    // The closing "***" pairs with three of the four opening asterisks, the one left over stays
    // text inside, and the last "***" has no opener and stays text.
    QTest::newRow("three-mark runs after a run of four") << "****a***b***" << "<strong*><em*>*a</em*></strong*>b***";
    // Only one blank is trimmed from each side; a span of nothing but one blank keeps it.
    QTest::newRow("code span trims one blank each side") << "` a `" << "<code>a</code>";
    QTest::newRow("code span of one blank keeps it") << "` `" << "<code> </code>";
    QTest::newRow("backslash is literal in a code span") << "`a\\*b`" << "<code>a\\*b</code>";
    QTest::newRow("marks are literal in a code span") << "`^1^`" << "<code>^1^</code>";
    QTest::newRow("double backquote code span") << "``a`b``" << "<code>a`b</code>";
    // Code spans close only on a run of the same length, so a double opener with a single closer
    // stays text.
    QTest::newRow("unmatched backquotes stay text") << "``a`" << "``a`";
    QTest::newRow("escaped asterisk is text") << "\\*a*" << "*a*";
    QTest::newRow("two backslashes give one") << "\\\\" << "\\";
    QTest::newRow("backslash before a letter stays") << "\\a" << "\\a";
    QTest::newRow("single tilde strike") << "~a~" << "<del>a</del>";
    QTest::newRow("double tilde strike") << "~~a~~" << "<del>a</del>";
    // Runs of one or two tildes strike through; a run of three is left as text.
    QTest::newRow("three tildes stay text") << "~~~a~~~" << "~~~a~~~";
    QTest::newRow("inline link") << "[サイト](dest)" << "<link dest=\"dest\">サイト</link>";
    QTest::newRow("inline link with title") << "[a](b \"t\")" << "<link dest=\"b\" title=\"t\">a</link>";
    // An angle-bracketed destination may hold a blank, which is then percent-encoded as %20.
    QTest::newRow("link destination in angles") << "[a](<b c>)" << "<link dest=\"b%20c\">a</link>";
    // Destinations take the URL rule every link takes.
    QTest::newRow("link destination percent-encoded")
        << "[a](あ~b/c's)" << "<link dest=\"%E3%81%82~b/c's\">a</link>";
    QTest::newRow("escapes in a destination stay")
        << "[a](https://example.com/search?q=tom%26jerry&x=a%2Fb&u=https%3A%2F%2Fx.org%2F)"
        << "<link dest=\"https://example.com/search?q=tom%26jerry&x=a%2Fb&u=https%3A%2F%2Fx.org%2F\">a</link>";
    // A "%" not followed by two hex digits is encoded as %25; escapes that are already valid are
    // kept as they are.
    QTest::newRow("percent sign that begins no escape")
        << "[a](https://example.com/100%)" << "<link dest=\"https://example.com/100%25\">a</link>";
    // The host name is turned into its ASCII-compatible IDNA form, and the non-ASCII path is
    // percent-encoded as UTF-8 bytes.
    QTest::newRow("host name in another script")
        << "[a](http://例え.jp/頁)" << "<link dest=\"http://xn--r8jz45g.jp/%E9%A0%81\">a</link>";
    QTest::newRow("image") << "![挿絵](a%20b.png)" << "<img dest=\"a%20b.png\">挿絵</img>";
    QTest::newRow("image without text") << "![](a.png)" << "<img dest=\"a.png\"></img>";
    QTest::newRow("empty link text stays text") << "[](a)" << "[](a)";
    // The inner link is made, and the outer brackets and their parenthesis stay text.
    QTest::newRow("link inside link: only the inner one")
        << "[a [b](c) d](e)" << "[a <link dest=\"c\">b</link> d](e)";
    // This parser has no definitions, so a reference link stays text.
    QTest::newRow("unresolved reference stays text") << "[a][x]" << "[a][x]";
    QTest::newRow("unclosed link text stays text") << "[abc" << "[abc";
    QTest::newRow("marks inside link text") << "[^1^](d)" << "<link dest=\"d\"><tcy>1</tcy></link>";
    QTest::newRow("autolink url") << "<http://a.b/c>" << "<auto dest=\"http://a.b/c\">http://a.b/c</auto>";
    QTest::newRow("autolink e-mail") << "<ab@c.de>" << "<auto dest=\"ab@c.de\" email>ab@c.de</auto>";
    QTest::newRow("autolink keeps its escapes")
        << "<http://a.b/c%2Fd?e=%26>" << "<auto dest=\"http://a.b/c%2Fd?e=%26\">http://a.b/c%2Fd?e=%26</auto>";
    // Autolinks are abandoned on a blank, on a non-ASCII character, or on a scheme of one letter,
    // and the whole text is kept as written.
    QTest::newRow("autolink abandons at a blank") << "<http://a b>" << "<http://a b>";
    QTest::newRow("autolink resets at non-ascii") << "<http://aあ>" << "<http://aあ>";
    QTest::newRow("autolink scheme too short") << "<a:b>" << "<a:b>";
    QTest::newRow("references decoded") << "&amp;&#65;&copy;" << "&A©";
    QTest::newRow("unknown reference stays") << "&nosuch; &amp" << "&nosuch; &amp";
    // Two trailing blanks or a backslash before the line end give a hard break; a single trailing
    // blank is simply dropped.
    QTest::newRow("two blanks before line end: break") << "a  \nb" << "a<BR>b";
    QTest::newRow("backslash before line end: break") << "a\\\nb" << "a<BR>b";
    QTest::newRow("single trailing blank removed") << "a \nb" << "a\nb";
    QTest::newRow("blank line gives a paragraph break") << "a\n\nb" << "a<PB>b";
    // A lone CR counts as a line end, so two of them make a blank line.
    QTest::newRow("lone CR ends make a blank line") << "a\r\rb" << "a<PB>b";
    // A mark cannot span a paragraph break, so both carets roll back to text.
    QTest::newRow("mark across a blank line rolls back") << "^a\n\nb^" << "^a<PB>b^";
    QTest::newRow("trailing blanks removed") << "abc   " << "abc";
}

// Every row gets a new, empty references hash; the false fourth argument is also used by the other
// runs that do not look up definitions.
void TestMdSpanParser::lineRoad()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QHash<QString, QString> entities = MdEntityTable::table();
    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(lineFormat(), entities, references, false);
    MdSpanList items;
    parser.parseMdSpan(text, items);
    QCOMPARE(serialize(items), expected);
    // The result must be flat: nesting is expressed only by opener/closer items, never by
    // children.
    for (const MdSpanItem& item : items)
        QVERIFY(item.children.isEmpty());
}

// Rows parsed with fileFormat and character-reference decoding switched off.
void TestMdSpanParser::fileRoad_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tcy") << "a^12^b" << "a<tcy>12</tcy>b";
    QTest::newRow("blanks kept") << " a  b " << " a  b ";
    QTest::newRow("asterisks are md4c's business") << "*a* **b**" << "*a* **b**";
    QTest::newRow("links are md4c's business") << "[a](b)" << "[a](b)";
    QTest::newRow("backquotes are md4c's business") << "`a`" << "`a`";
    // On this road a backslash escapes nothing, so it stays in the text and the caret after it
    // still opens a mark.
    QTest::newRow("backslash is no escape") << "\\^1^" << "\\<tcy>1</tcy>";
    // Decoding is off here, so "&amp;" stays as written rather than becoming "&".
    QTest::newRow("references are not decoded again") << "&amp;copy;" << "&amp;copy;";
    QTest::newRow("curly ruby") << "{漢字|かん|じ}" << "<ruby>漢字{かん|じ}</ruby>";
    QTest::newRow("bar ruby") << "|漢字《かんじ》" << "<ruby>漢字{かんじ}</ruby>";
    // A caret opened inside a curly ruby base cannot close there, so it is undone and stays in the
    // base text.
    QTest::newRow("mark opened in curly base is undone")
        << "{a^b|c}" << "<ruby>a^b{c}</ruby>";
}

void TestMdSpanParser::fileRoad()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QHash<QString, QString> entities = MdEntityTable::table();
    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(fileFormat(), entities, references, false);
    // Switched off to match the rows that expect character references to pass through unchanged.
    parser.setDecodeCharacterReferences(false);
    MdSpanList items;
    parser.parseMdSpan(text, items);
    QCOMPARE(serialize(items), expected);
}

// The first parser writes definitions into the shared references hash and returns no items for
// definition lines. Its entries are checked directly, and then a second parser, made with true as
// its fourth argument, resolves links against the same hash.
void TestMdSpanParser::referenceDefinitions()
{
    const QHash<QString, QString> entities = MdEntityTable::table();
    // Declared outside the block so the hash outlives the defining parser and can be read
    // afterwards.
    QHash<QString, MdSpanItem> references;
    {
        MdSpanParser parser(lineFormat(), entities, references, false);
        MdSpanList items;
        // The label's double blank and capitals are checked below, where it is stored under "foo
        // bar".
        parser.parseMdSpan(QStringLiteral("[Foo  Bar]: /url 'the title'"), items);
        QCOMPARE(serialize(items), QString());
        // A definition's address takes the URL rule too.
        parser.parseMdSpan(QStringLiteral("[other]: /画像?q=a%26b&x=100%"), items);
        QCOMPARE(serialize(items), QString());
        // A reference above U+FFFF keeps both its units at the end of an
        // address, in a label and in a title.
        parser.parseMdSpan(QStringLiteral("[amp]: /a&amp;"), items);
        parser.parseMdSpan(QStringLiteral("[smile]: /a&#x1F600;"), items);
        parser.parseMdSpan(QStringLiteral("[&#x1F600;]: /face \"t&#x1F600;\""), items);
        QCOMPARE(serialize(items), QString());
    }
    // A named reference in a destination is decoded to "&" and not percent-encoded.
    QCOMPARE(references.value(QStringLiteral("amp")).destination, QStringLiteral("/a&"));
    // A reference above U+FFFF in a destination ends up as the four percent-encoded UTF-8 bytes of
    // the code point.
    QCOMPARE(references.value(QStringLiteral("smile")).destination, QStringLiteral("/a%F0%9F%98%80"));
    // The label key and the title both have to hold the whole surrogate pair; the failure message
    // lists every stored key.
    const QString face = QString::fromUcs4(U"\U0001F600");
    QVERIFY2(references.contains(face), qPrintable(references.keys().join(QLatin1Char(','))));
    QCOMPARE(references.value(face).title, QStringLiteral("t") + face);
    QVERIFY(references.contains(QStringLiteral("foo bar")));
    QCOMPARE(references.value(QStringLiteral("foo bar")).destination, QStringLiteral("/url"));
    // The non-ASCII path is encoded, the valid "%26" escape is kept, and the trailing lone "%"
    // becomes "%25".
    QCOMPARE(references.value(QStringLiteral("other")).destination,
             QStringLiteral("/%E7%94%BB%E5%83%8F?q=a%26b&x=100%25"));
    QCOMPARE(references.value(QStringLiteral("foo bar")).title, QStringLiteral("the title"));

    // A first definition of a label wins within one text... and a later text replaces it.
    MdSpanParser resolving(lineFormat(), entities, references, true);
    // Each line is parsed on its own. The full form, the collapsed "[]" form and the shortcut form
    // all resolve a label regardless of case, and the link text is kept as written; an undefined
    // label stays text.
    const QStringList lines = { QStringLiteral("[x][foo bar]"), QStringLiteral("[foo bar][]"),
                                QStringLiteral("[Foo Bar]"), QStringLiteral("[x][nothing]") };
    const QStringList expected = { QStringLiteral("<link dest=\"/url\" title=\"the title\">x</link>"),
                                   QStringLiteral("<link dest=\"/url\" title=\"the title\">foo bar</link>"),
                                   QStringLiteral("<link dest=\"/url\" title=\"the title\">Foo Bar</link>"),
                                   QStringLiteral("[x][nothing]") };
    for (int k = 0; k < lines.size(); ++k) {
        MdSpanList items;
        resolving.parseMdSpan(lines.at(k), items);
        QCOMPARE(serialize(items), expected.at(k));
    }
}

// length is the number of characters convertEntity consumes, with 0 meaning the text is not a
// reference; replacement is the one or two UTF-16 units it yields.
void TestMdSpanParser::entities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("length");

    QTest::newRow("named") << "&amp;" << "&" << 5;
    QTest::newRow("decimal") << "&#65;" << "A" << 5;
    // A code point above U+FFFF comes back as a surrogate pair, which fills both output
    // characters.
    QTest::newRow("hexadecimal above U+FFFF") << "&#x1F600;" << QString::fromUcs4(U"\U0001F600") << 9;
    // Zero, the surrogates and anything past U+10FFFF are consumed but replaced by U+FFFD.
    QTest::newRow("zero gives replacement") << "&#0;" << QString(QChar(0xFFFD)) << 4;
    QTest::newRow("surrogate gives replacement") << "&#xD800;" << QString(QChar(0xFFFD)) << 8;
    QTest::newRow("eight digits are too many") << "&#12345678;" << "" << 0;
    QTest::newRow("named without semicolon") << "&amp" << "" << 0;
    // Some named references stand for two code points; both fit in the two output characters.
    QTest::newRow("two code points") << "&NotEqualTilde;" << QString::fromUcs4(U"\u2242\u0338") << 15;
    QTest::newRow("not a number") << "&#x;" << "" << 0;
    // Seven decimal or six hexadecimal digits at most; every code point
    // but the surrogates, up to U+10FFFF.
    QTest::newRow("seven decimal digits") << "&#1114111;" << QString::fromUcs4(U"\U0010FFFF") << 10;
    QTest::newRow("six hexadecimal digits, the last code point")
            << "&#x10FFFF;" << QString::fromUcs4(U"\U0010FFFF") << 10;
    QTest::newRow("seven hexadecimal digits are too many") << "&#x0000041;" << "" << 0;
    QTest::newRow("one past the last code point gives replacement") << "&#x110000;" << QString(QChar(0xFFFD)) << 10;
    QTest::newRow("last code point of the basic plane") << "&#xFFFF;" << QString(QChar(0xFFFF)) << 8;
    QTest::newRow("first code point past the basic plane") << "&#x10000;" << QString::fromUcs4(U"\U00010000") << 9;
    QTest::newRow("code point before the surrogates") << "&#xD7FF;" << QString(QChar(0xD7FF)) << 8;
    QTest::newRow("last surrogate gives replacement") << "&#xDFFF;" << QString(QChar(0xFFFD)) << 8;
    QTest::newRow("code point after the surrogates") << "&#xE000;" << QString(QChar(0xE000)) << 8;
    QTest::newRow("capital X") << "&#X41;" << "A" << 6;
}

// Runs convertEntity from index 0 and checks the consumed length; the decoded characters are
// compared only when something was consumed.
void TestMdSpanParser::entities()
{
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(int, length);
    const QHash<QString, QString> table = MdEntityTable::table();
    // Pins the table's size, so any change to the entity table shows up here.
    QCOMPARE(table.size(), 2231);
    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(lineFormat(), table, references, false);
    QChar first, second;
    // Starting at -1 shows that convertEntity wrote the length even in the cases where it rejects
    // the text.
    int got = -1;
    parser.convertEntity(text, 0, first, second, got);
    QCOMPARE(got, length);
    if (length > 0) {
        QString decoded(first);
        // A null second character means the replacement is a single UTF-16 unit.
        if (!second.isNull())
            decoded += second;
        QCOMPARE(decoded, replacement);
    }
}

void TestMdSpanParser::normalizeLinkLabel()
{
    // Leading and trailing blanks are trimmed, an inner run of blanks with a newline is collapsed
    // into one blank, and the label is lower-cased.
    QCOMPARE(MdSpanParser::normalizeLinkLabel(QStringLiteral("  Foo\n  Bar ")), QStringLiteral("foo bar"));
}

// Characters are fed to autoLinkCheck one at a time. lastResult and lastTaken are its state and
// its return value after the final character: by the row names, 2 where the link completes and 4
// where it is abandoned or reset, and a reset also refuses the character.
void TestMdSpanParser::autoLinkMachine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lastResult");
    QTest::addColumn<bool>("lastTaken");
    QTest::newRow("url completes") << "<http://x.y/z>" << 2 << true;
    QTest::newRow("url abandons at blank") << "<http://x " << 4 << true;
    QTest::newRow("url resets at non-ascii") << "<http://xあ" << 4 << false;
    QTest::newRow("e-mail completes") << "<a.b@c-d.e>" << 2 << true;
    // The scheme here is 33 letters, one more than the 32-letter scheme in the next row, so it is
    // abandoned at the colon.
    QTest::newRow("scheme longer than 32 abandons") << "<abcdefghijabcdefghijabcdefghijabc:" << 4 << true;
    QTest::newRow("scheme of 32 letters completes") << "<abcdefghijabcdefghijabcdefghijab:x>" << 2 << true;
    QTest::newRow("scheme of two letters completes") << "<ab:x>" << 2 << true;
    QTest::newRow("scheme of one letter abandons") << "<a:" << 4 << true;
    QTest::newRow("tilde is the last character an address takes") << "<http://x/~y>" << 2 << true;
    QTest::newRow("url resets at a delete character") << QStringLiteral("<http://x\x7F") << 4 << false;
}

// The kind passed is 0 for the opening "<" and AutoLink for every later character. Before the last
// character, each one must be taken and the result must stay 0 or 1, meaning still running. The
// entity table is empty because no references are read.
void TestMdSpanParser::autoLinkMachine()
{
    QFETCH(QString, text);
    QFETCH(int, lastResult);
    QFETCH(bool, lastTaken);
    const QHash<QString, QString> table;
    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(lineFormat(), table, references, false);
    MdAutoLinkData data;
    bool taken = false;
    for (int k = 0; k < text.size(); ++k) {
        taken = parser.autoLinkCheck(text.at(k), k == 0 ? quint64(0) : quint64(AutoLink), false, data);
        if (k < text.size() - 1) {
            QVERIFY2(taken, qPrintable(QStringLiteral("refused at %1").arg(k)));
            QVERIFY(data.result == 0 || data.result == 1);
        }
    }
    QCOMPARE(taken, lastTaken);
    QCOMPARE(data.result, lastResult);
}

// Inputs built to force many rollbacks or deep opener stacks; fileRoad selects the switches for
// each run.
void TestMdSpanParser::pathologicalInputsFinish_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fileRoad");

    QString carets;
    // Each "^x " opens a caret that never closes, 30 in all, with letters cycling through the
    // alphabet.
    for (int k = 0; k < 30; ++k)
        carets += QStringLiteral("^%1 ").arg(QChar('a' + k % 26));
    QTest::newRow("30 unclosed carets, line road") << carets << false;
    QTest::newRow("30 unclosed carets, file road") << carets << true;
    QString pluses;
    for (int k = 0; k < 40; ++k)
        pluses += QStringLiteral("+x ");
    QTest::newRow("40 unclosed plus signs") << pluses << false;
    QTest::newRow("long run of opening parentheses") << QString(200000, QLatin1Char('(')) << false;
    QTest::newRow("long run of opening brackets") << QString(20000, QLatin1Char('[')) << false;
    // Replacing each "!" with "![" gives 20000 image openers, none of them closed.
    QTest::newRow("nested images") << QString(20000, QLatin1Char('!')).replace(QLatin1Char('!'), QLatin1String("![")) << false;
    QString bars;
    for (int k = 0; k < 5000; ++k)
        bars += QStringLiteral("|a{b ");
    QTest::newRow("many ruby openers") << bars << false;
    QString asterisks;
    for (int k = 0; k < 3000; ++k)
        asterisks += QStringLiteral("*a **b ");
    QTest::newRow("many emphasis openers") << asterisks << false;
}

void TestMdSpanParser::pathologicalInputsFinish()
{
    QFETCH(QString, text);
    QFETCH(bool, fileRoad);
    const QHash<QString, QString> entities = MdEntityTable::table();
    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(fileRoad ? fileFormat() : lineFormat(), entities, references, false);
    MdSpanList items;
    parser.parseMdSpan(text, items);
    // Linear in the text: rescans of rolled-back marks end once the text's
    // allowance (32 steps a character and 65536 more) is spent. The count is
    // of every step, the lists' too: a few for each character scanned, and
    // the scan stops at four allowances.
    const qint64 allowance = 32 * qint64(text.size()) + 65536;
    // For example, 1000 characters give an allowance of 97536 steps and a ceiling of 1560576
    // steps.
    QVERIFY2(parser.work() <= 16 * allowance,
             qPrintable(QStringLiteral("%1 steps for %2 characters").arg(parser.work()).arg(text.size())));
    // Unclosed marks stay text: nothing is lost.
    QString all;
    for (const MdSpanItem& item : items)
        all += item.text;
    // Only lengths are compared, as a check that no characters are dropped. The line road trims
    // blanks, so the input is trimmed before its length is taken.
    QString expected = text;
    if (!fileRoad)
        expected = expected.trimmed();
    QCOMPARE(all.size(), expected.size());
}

void TestMdSpanParser::nestingGrowsLinearly_data()
{
    // A text of n levels: opening n times, the middle once, closing n times.
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<bool>("fileRoad");
    // Link texts are read again each time a form around them fails, so
    // their rescans are cut short by the allowance; what they pass to the
    // passes after the scan is not, and still must grow with the text.
    QTest::addColumn<bool>("rescans");
    // Every mark kind nested in itself, and side by side.
    QTest::newRow("emphasis dots nested") << "+a " << "" << " a+" << true << false;
    QTest::newRow("sesame dots nested") << "++a " << "" << " a++" << true << false;
    QTest::newRow("doubled angle brackets nested") << "《《a " << "" << " a》》" << true << false;
    QTest::newRow("tate-chu-yoko nested") << "^a " << "" << " a^" << true << false;
    QTest::newRow("emphasis nested") << "*a " << "" << " a*" << false << false;
    QTest::newRow("strong nested") << "**a " << "" << " a**" << false << false;
    QTest::newRow("underscore emphasis nested") << "_a " << "" << " a_" << false << false;
    QTest::newRow("underscore strong nested") << "__a " << "" << " a__" << false << false;
    QTest::newRow("strike-through nested") << "~a " << "" << " a~" << false << false;
    QTest::newRow("closers of another kind over open emphasis") << "*a " << "" << " a~ a》》 a*" << false << false;
    QTest::newRow("code spans one after another") << "" << "" << "`a` b " << false << false;
    QTest::newRow("emphasis one after another") << "" << "" << "*a* b **c** d " << false << false;
    QTest::newRow("dots one after another") << "" << "" << "+a+ b 《《c》》 d ++e++ " << true << false;
    QTest::newRow("bar ruby one after another") << "" << "" << "|漢字《かんじ》" << true << false;
    QTest::newRow("curly ruby one after another") << "" << "" << "{漢字|かん|じ}" << true << false;
    QTest::newRow("links one after another") << "" << "" << "[a](x) " << false << false;
    QTest::newRow("autolinks one after another") << "" << "" << "<https://e.jp/> " << false << false;
    QTest::newRow("definitions one after another") << "" << "" << "[a]: x\n" << false << false;
    QTest::newRow("link texts nested in link texts") << "[" << "a" << "](x)" << false << true;
    QTest::newRow("link texts nested, file road") << "[" << "a" << "](x)" << true << false;
    QTest::newRow("images nested in image descriptions") << "![" << "a" << "](x)" << false << true;
    QTest::newRow("brackets opened and never closed") << "[" << "" << "" << false << true;
    QTest::newRow("brackets closed without an address") << "[" << "a" << "]" << false << true;
    QTest::newRow("emphasis nested in link texts") << "[*" << "a" << "*](x)" << false << true;
    QTest::newRow("strong emphasis nested in link texts") << "[**" << "a" << "**](x)" << false << true;
    QTest::newRow("parentheses one after another") << "" << "" << "a(x)" << true << false;
    QTest::newRow("parentheses nested") << "(" << "a" << ")" << true << false;
    QTest::newRow("strong and emphasis at once, nested") << "***a " << "" << " a***" << false << false;
    QTest::newRow("emphasis dots and sesame at once, nested") << "+++a " << "" << " a+++" << true << false;
}

// The parser's work grows with the text, not with its square: twice the
// levels take about twice the work, however they nest, and none of these
// texts needs the allowance that ends endless rescans (a pass that grew with
// the square would be cut short by it, not shown). The work is every step
// counted as it is done: characters scanned, open marks looked at, items
// read, moved or dropped by the lists that hold them.
void TestMdSpanParser::nestingGrowsLinearly()
{
    QFETCH(QString, opening);
    QFETCH(QString, middle);
    QFETCH(QString, closing);
    QFETCH(bool, fileRoad);
    QFETCH(bool, rescans);
    const QHash<QString, QString> entities = MdEntityTable::table();
    // Each size gets a new parser and references hash. It returns -1 when the allowance was spent
    // on a row not marked rescans, which makes the check below fail.
    const auto workFor = [&](int levels) {
        QHash<QString, MdSpanItem> references;
        MdSpanParser parser(fileRoad ? fileFormat() : lineFormat(), entities, references, false);
        MdSpanList items;
        const QString text = opening.repeated(levels) + middle + closing.repeated(levels);
        parser.parseMdSpan(text, items);
        if (parser.spentAllowance() && !rescans)
            return qint64(-1);
        return parser.work();
    };
    const int levels = 2000;
    const qint64 once = workFor(levels);
    const qint64 twice = workFor(2 * levels);
    QVERIFY2(once > 0 && twice > 0, "the parse spent its allowance");
    // This means twice the levels may cost at most 2.5 times the work: if 2000 levels take 1000000
    // steps, 4000 may take up to 2500000, while growth with the square would need about 4000000.
    QVERIFY2(2 * twice <= 5 * once,
             qPrintable(QStringLiteral("%1 levels: %2 steps; %3 levels: %4 steps").arg(levels).arg(once)
                                .arg(2 * levels).arg(twice)));
}

// The file road's bound on marks: the marks pair as they would with no
// bound, and those deeper than 32 levels stay text, opener and closer alike;
// the bound is told only when it kept a mark that opened and closed.
void TestMdSpanParser::markBoundKeepsPairs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("bounded");

    // Levels 0 to n-1 written as opener + "a<k> ", the middle "x", then
    // closer + " b<k>" from the deepest out; as items, the first `kept`
    // levels are marks and the deeper ones text as written.
    const auto nest = [](int n, const QString& opener, const QString& closer, const QString& name, int kept,
                         QString& text, QString& expected) {
        text.clear();
        expected.clear();
        for (int k = 0; k < n; ++k) {
            text += opener + QStringLiteral("a%1 ").arg(k);
            expected += (k < kept ? QStringLiteral("<%1>").arg(name) : opener) + QStringLiteral("a%1 ").arg(k);
        }
        text += QLatin1Char('x');
        expected += QLatin1Char('x');
        for (int k = n - 1; k >= 0; --k) {
            text += closer + QStringLiteral(" b%1").arg(k);
            expected += (k < kept ? QStringLiteral("</%1>").arg(name) : closer) + QStringLiteral(" b%1").arg(k);
        }
    };
    // These are the same doubled angle brackets as in the lineRoad rows, written as escapes.
    const QString open2 = QStringLiteral("\u300A\u300A");
    const QString close2 = QStringLiteral("\u300B\u300B");
    QString text, expected;
    nest(32, open2, close2, QStringLiteral("angle"), 32, text, expected);
    QTest::newRow("doubled angle brackets 32 deep") << text << expected << false;
    nest(33, open2, close2, QStringLiteral("angle"), 32, text, expected);
    QTest::newRow("doubled angle brackets 33 deep: the deepest pair is text") << text << expected << true;
    nest(40, open2, close2, QStringLiteral("angle"), 32, text, expected);
    QTest::newRow("doubled angle brackets 40 deep") << text << expected << true;
    nest(34, QStringLiteral("+"), QStringLiteral("+"), QStringLiteral("dot"), 32, text, expected);
    QTest::newRow("emphasis dots 34 deep") << text << expected << true;
    nest(33, QStringLiteral("^"), QStringLiteral("^"), QStringLiteral("tcy"), 32, text, expected);
    QTest::newRow("tate-chu-yoko 33 deep") << text << expected << true;
    // The outermost opener has no closer: it stays text, and the 32 pairs
    // inside it are within the bound.
    nest(33, open2, close2, QStringLiteral("angle"), 33, text, expected);
    // Removes the outermost closer plus its " b0" (three characters) from the text, and the
    // matching "</angle> b0" from the expected string. The outermost "<angle>" is then turned back
    // into plain brackets.
    text.chop(close2.size() + 3);
    expected.chop(QStringLiteral("</angle> b0").size());
    expected.replace(0, QStringLiteral("<angle>").size(), open2);
    QTest::newRow("33 openers, the outermost unclosed") << text << expected << false;
    // Three plus signs open dots and sesame at once, two levels: with 31
    // levels around them only the outer half is a mark.
    nest(31, QStringLiteral("+"), QStringLiteral("+"), QStringLiteral("dot"), 31, text, expected);
    // Only the middle contains an "x", so the run-of-three pair is placed at levels 32 and 33. Its
    // dot half is the 32nd mark and is kept, while its sesame half "++" is left as text.
    text.replace(QStringLiteral("x"), QStringLiteral("+++y z+++ x"));
    expected.replace(QStringLiteral("x"), QStringLiteral("<dot>++y z++</dot> x"));
    QTest::newRow("a run of three at the bound keeps its inner half as text") << text << expected << true;

    // Marks that never close open nothing: no level is counted.
    QString pluses, carets, angles;
    // Each of these openers has no closer, so none of them counts toward the depth, even past 32.
    for (int k = 0; k < 45; ++k) {
        pluses += QStringLiteral("+word%1 ").arg(k);
        carets += QStringLiteral("^word%1 ").arg(k);
    }
    for (int k = 0; k < 40; ++k)
        angles += open2 + QStringLiteral("a%1").arg(k);
    QTest::newRow("45 unclosed plus signs") << pluses << pluses << false;
    QTest::newRow("45 unclosed carets") << carets << carets << false;
    QTest::newRow("40 unclosed doubled angle brackets") << angles << angles << false;
}

// Uses fileFormat with decoding off and the depth bound switched on through setBoundMarkDepth. It
// then checks both the items and whether markDepthBounded reports that the bound kept a mark that
// opened and closed.
void TestMdSpanParser::markBoundKeepsPairs()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(bool, bounded);
    const QHash<QString, QString> entities = MdEntityTable::table();
    QHash<QString, MdSpanItem> references;
    MdSpanParser parser(fileFormat(), entities, references, false);
    parser.setDecodeCharacterReferences(false);
    parser.setBoundMarkDepth(true);
    MdSpanList items;
    parser.parseMdSpan(text, items);
    const QString got = serialize(items);
    // Finds the first character where the output differs from the expected string, so the failure
    // message can show 80 characters of each from that point instead of the whole long texts.
    int at = 0;
    while (at < got.size() && at < expected.size() && got.at(at) == expected.at(at))
        ++at;
    QVERIFY2(got == expected, qPrintable(QStringLiteral("from %1: got …%2…, expected …%3…")
                                             .arg(at).arg(got.mid(at, 80), expected.mid(at, 80))));
    QCOMPARE(parser.markDepthBounded(), bounded);
}

QTEST_GUILESS_MAIN(TestMdSpanParser)
#include "tst_mdspanparser.moc"
