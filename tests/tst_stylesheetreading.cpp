// A style sheet read as CSS reads it: the strings and addresses it holds,
// what breaks its structure, and the work the reading takes.

#include <QtTest>

#include "epub/stylesheetreading.h"

namespace {

// Keeps only each reference's address, in the order the reading returns them, so a comparison
// checks both which addresses were found and their order; an empty list gives an empty list.
QStringList addresses(const QList<StyleSheetReading::Reference>& references)
{
    QStringList found;
    for (const StyleSheetReading::Reference& reference : references)
        found << reference.address;
    return found;
}

// Each as "kind line: what goes".
QStringList faultsOf(const StyleSheetReading& reading)
{
    // Names indexed by a fault's kind, so their order must follow the order of the Fault kinds; a
    // kind past the twelfth would read past the array.
    static const char* const kinds[] = {"UnclosedComment", "UnclosedString", "FormFeedInString", "UnclosedUrl",
                                        "BadUrl",          "UnclosedBracket", "UnclosedBlock",   "StrayClose",
                                        "Control",         "NoRule",          "TooDeep",         "HeldInBrackets"};
    QStringList found;
    for (const StyleSheetReading::Fault& fault : reading.faults())
        found << QStringLiteral("%1 %2: %3").arg(QLatin1String(kinds[fault.kind])).arg(fault.line).arg(fault.shown);
    return found;
}

}

// Each test slot is paired with a _data slot whose rows QtTest runs one at a time, fetching the
// columns by name.
class TestStyleSheetReading : public QObject
{
    Q_OBJECT
private slots:
    // Rows give a sheet and the four lists one reading of it must produce, each compared in order.
    void styleSheetReadingFindings_data();
    void styleSheetReadingFindings();
    void bareUrlCharacters_data();
    void bareUrlCharacters();
    void styleSheetReadingWork_data();
    void styleSheetReadingWork();
};

// Each row's four lists are disjoint views of one sheet: a string lands in references, textual or
// broken, or in none when it is a selector's or shown text.
void TestStyleSheetReading::styleSheetReadingFindings_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QStringList>("references");  // fetched, outside what the faults leave out
    QTest::addColumn<QStringList>("textual");     // every other string, but a selector's and a text's
    QTest::addColumn<QStringList>("faults");      // "kind line: what goes"
    QTest::addColumn<QStringList>("broken");      // inside what the faults leave out, textual ones too

    // One web address serves many rows, so any of them that reports it as fetched rather than
    // judged shows up as the same string in the wrong column.
    const QString web = QStringLiteral("http://host.example/x.png");
    // Strings that become addresses where no custom property's value stands:
    // each is read, and judged as any string is.
    QTest::newRow("web address as an @property's initial value")
        << QStringLiteral("@property --u { syntax: \"*\"; inherits: true; initial-value: \"%1\"; }\n"
                          "p { background-image: image-set(var(--u) 1x); }\n").arg(web)
        << QStringList() << QStringList{"*", web} << QStringList() << QStringList();
    // A comment between the name and its colon still leaves a custom property, so its string is
    // judged as textual even though var(--u) later puts it inside image-set().
    QTest::newRow("custom property whose name a comment parts from its colon")
        << QStringLiteral("p { --u/**/: \"%1\"; background-image: image-set(var(--u) 1x); }\n").arg(web)
        << QStringList() << QStringList{web} << QStringList() << QStringList();
    QTest::newRow("web address as an env() fallback")
        << QStringLiteral("p { background-image: image-set(env(none, \"%1\") 1x); }\n").arg(web)
        << QStringList() << QStringList{web} << QStringList() << QStringList();
    QTest::newRow("web address in an if() branch")
        << QStringLiteral("p { background-image: image-set(if(else: \"%1\") 1x); }\n").arg(web)
        << QStringList() << QStringList{web} << QStringList() << QStringList();
    QTest::newRow("web address as a custom function's result")
        << QStringLiteral("@function --u() { result: \"%1\"; }\np { background-image: image-set(--u() 1x); }\n").arg(web)
        << QStringList() << QStringList{web} << QStringList() << QStringList();
    // a.png, b.png, c.png and e.png are fetched in source order; "d" stands after the url()
    // closes, outside any fetching function, so it is only textual.
    QTest::newRow("strings an image-set(), src() and url() fetch, the last in a url() holding more")
        << QStringLiteral("p { a: image-set(\"a.png\" 1x); b: src('b.png'); c: url( \"c.png\" x) \"d\";\n"
                          "  e: -webkit-image-set(\"e.png\" 1x); }\n")
        << QStringList{"a.png", "b.png", "c.png", "e.png"} << QStringList{"d"} << QStringList() << QStringList();
    // The second string after an @import's address is not fetched and counts as textual.
    QTest::newRow("only the first string of an @import is fetched")
        << QStringLiteral("@import \"a.css\" \"b\";\n") << QStringList{"a.css"} << QStringList{"b"}
        << QStringList() << QStringList();
    // The escape is undone before the at-keyword is matched, so this reads as @import and its
    // string is fetched.
    QTest::newRow("at-keyword written with an escape")
        << QStringLiteral("@\\69mport \"a.css\";\n") << QStringList{"a.css"} << QStringList() << QStringList()
        << QStringList();
    // Text that only looks like an address stays text.
    QTest::newRow("text in a custom property, each quote inside a string of the other")
        << QStringLiteral("p.tip::before { --label: \"Tip: it's here\"; --say: 'a \"b\"'; content: var(--label); }\n")
        << QStringList() << QStringList{"Tip: it's here", "a \"b\""} << QStringList() << QStringList();
    // Neither the @namespace string nor the attribute selectors' strings appear in any column;
    // only the custom property's "+" is textual.
    QTest::newRow("strings of selectors and of @namespace are no references")
        << QStringLiteral("@namespace epub \"http://www.idpf.org/2007/ops\";\n"
                          "a[href^=\"http://\"]::after { --mark: \"+\"; }\np { & a[title=\"x\"] { color: red; } }\n")
        << QStringList() << QStringList{"+"} << QStringList() << QStringList();
    // A block inside a custom property's value does not break the statement, so the string before
    // it is still judged as textual and no fault is raised.
    QTest::newRow("string of a custom property holding a block")
        << QStringLiteral("p { --u: \"%1\" { } ; color: red; }\n").arg(web) << QStringList() << QStringList{web}
        << QStringList() << QStringList();
    // What content and quotes show and a font family names is text where it
    // stands as itself, whatever it would read as; inside a function, or
    // in a statement a reading system may read otherwise, it is judged.
    QTest::newRow("text of content, quotes and font families that reads as an address")
        << QStringLiteral("p::before { content: \"HTTP: \" \"%1\"; quotes: \"FTP: \" \"ws: \"; }\n"
                          "@font-face { font-family: \"https://host.example/f\"; }\n"
                          "h1 { font: 12px \"http://host.example/g\"; }\n").arg(web)
        << QStringList() << QStringList() << QStringList() << QStringList();
    // The property name is matched after undoing its escape and ignoring case, so it reads as
    // content and its string is shown text, listed nowhere.
    QTest::newRow("property that shows its strings named in capitals and with an escape")
        << QStringLiteral("p::before { CONT\\45NT: \"%1\"; }\n").arg(web) << QStringList() << QStringList()
        << QStringList() << QStringList();
    // Inside var() or attr(), strings of content no longer stand as themselves, so both go to the
    // textual list.
    QTest::newRow("strings in functions of content are judged")
        << QStringLiteral("p::before { content: var(--x, \"%1\") attr(title, \"b\"); }\n").arg(web)
        << QStringList() << QStringList{web, "b"} << QStringList() << QStringList();
    // Only the property named content counts; --content is a custom property whose string is
    // judged.
    QTest::newRow("custom property named after content is judged")
        << QStringLiteral("p { --content: \"%1\"; }\n").arg(web) << QStringList() << QStringList{web}
        << QStringList() << QStringList();
    // Without its colon the statement is no content declaration, so the string is judged.
    QTest::newRow("content without its colon is judged")
        << QStringLiteral("p { content = \"%1\"; }\n").arg(web) << QStringList() << QStringList{web}
        << QStringList() << QStringList();
    // The unclosed string makes the statement broken, so both strings go to broken rather than
    // being passed as shown text; the shown text writes the line end as a blank.
    QTest::newRow("text of content in a broken statement is judged")
        << QStringLiteral("p::before { content: \"%1\" \"abc\n; }\n").arg(web) << QStringList() << QStringList()
        << QStringList{QStringLiteral("UnclosedString 1: content: \"%1\" \"abc ;").arg(web)}
        << QStringList{web, "abc"};

    // A ";" or "}" inside brackets is CSS's, which reads on to their close
    // or the sheet's end; the checker refuses it, so the statement goes as
    // its writer ended it, and the rest stays as written.
    QTest::newRow("var( never closed")
        << QStringLiteral("a { width: var(--w, 1px; }\nb { --note: \"Note: see below\"; }\n") << QStringList()
        << QStringList{"Note: see below"} << QStringList{"UnclosedBracket 1: width: var(--w, 1px;"}
        << QStringList();
    // The brace ends the declaration while "[" is still open, so the fault shows the declaration
    // up to it, and the next rule is read as written.
    QTest::newRow("square bracket that a brace ends")
        << QStringLiteral("a { grid-template-columns: [one 1fr }\nb { --x: \"x\"; }\n") << QStringList()
        << QStringList{"x"} << QStringList{"UnclosedBracket 1: grid-template-columns: [one 1fr"} << QStringList();
    QTest::newRow("bracket of a rule's prelude that the sheet's end closes")
        << QStringLiteral("p { color: red; }\n@media (min-width: 1px { p { --x: \"x\"; } }\n") << QStringList()
        << QStringList() << QStringList{"UnclosedBracket 2: @media (min-width: 1px { p { --x: \"x\"; } }"}
        << QStringList{"x"};
    QTest::newRow("closing character of another bracket closes nothing")
        << QStringLiteral("p { --a: (]; --b: [); color: red; }\n") << QStringList() << QStringList()
        << QStringList{"UnclosedBracket 1: --a: (];", "UnclosedBracket 1: --b: [);"} << QStringList();
    // When a string is left open inside a bracket only the UnclosedString fault is raised, with no
    // UnclosedBracket beside it.
    QTest::newRow("string left open inside a bracket is told alone")
        << QStringLiteral("p { content: attr(x, \"abc\n; color: red; }\n") << QStringList() << QStringList()
        << QStringList{"UnclosedString 1: content: attr(x, \"abc ;"} << QStringList{"abc"};
    // Brackets CSS finds the end of hold their ";" and braces, and the
    // statement goes on after them; the checker refuses what they hold, so
    // the statement goes whole.
    QTest::newRow("semicolon held by square brackets")
        << QStringLiteral("p{--a:[;];color:red}\nh1 { --b: \"x\"; }\n") << QStringList() << QStringList{"x"}
        << QStringList{"HeldInBrackets 1: --a:[;];"} << QStringList();
    // The function holds both ";" and "}", so the fault's shown text runs to the ";" after its
    // close and "y" inside it is broken.
    QTest::newRow("semicolon and brace held by a function")
        << QStringLiteral("p { --a: f(; }) \"y\"; color: red; }\n") << QStringList() << QStringList()
        << QStringList{"HeldInBrackets 1: --a: f(; }) \"y\";"} << QStringList{"y"};
    QTest::newRow("block held by brackets")
        << QStringLiteral("p { --x: ({ a; b }); color: red; }\n") << QStringList() << QStringList()
        << QStringList{"HeldInBrackets 1: --x: ({ a; b });"} << QStringList();
    // The whole @media rule is what the fault shows, so "a" within it is broken while the next
    // rule's "b" stays textual.
    QTest::newRow("semicolon held by brackets of a rule's prelude")
        << QStringLiteral("@media (a;b) { p { --a: \"a\"; } }\nh1 { --b: \"b\"; }\n") << QStringList()
        << QStringList{"b"} << QStringList{"HeldInBrackets 1: @media (a;b) { p { --a: \"a\"; } }"}
        << QStringList{"a"};
    // The square brackets that close inside f( raise HeldInBrackets alone; the function left open
    // raises no fault of its own.
    QTest::newRow("brackets closed inside a function never closed")
        << QStringLiteral("p { a: f([;]; color: red; }\n") << QStringList() << QStringList()
        << QStringList{"HeldInBrackets 1: a: f([;];"} << QStringList();

    // Comments and strings as CSS ends them.
    QTest::newRow("comment of one star and a slash is never closed")
        << QStringLiteral("p { color: red; }\n/*/ h1 { --a: \"x\"; }\n") << QStringList() << QStringList()
        << QStringList{"UnclosedComment 2: /*/ h1 { --a: \"x\"; }"} << QStringList();
    // The shown text writes the form feed as a blank, while the broken list keeps the string's raw
    // form feed.
    QTest::newRow("form feed inside a string")
        << QStringLiteral("h1 { --a: \"a\fb\"; }\nh2 { --b: \"x\"; }\n") << QStringList() << QStringList{"x"}
        << QStringList{"FormFeedInString 1: --a: \"a b\";"} << QStringList{"a\fb"};
    QTest::newRow("control characters between rules")
        << QStringLiteral("p { color: red; }\n\x01\nh1 { --a: \"x\"; }\n\x7f\n") << QStringList() << QStringList{"x"}
        << QStringList{"Control 2: U+0001", "Control 4: U+007F"} << QStringList();
    // A carriage return alone is a line end, so the string ends at it and the shown text stops
    // there; h2 is still read, so "x" is textual.
    QTest::newRow("carriage return alone ends a string")
        << QStringLiteral("h1 { --a: \"abc\r}\rh2 { --b: \"x\"; }\n") << QStringList() << QStringList{"x"}
        << QStringList{"UnclosedString 1: --a: \"abc"} << QStringList{"abc"};
    // A backslash before a line feed, a carriage return, a carriage return and line feed, or a
    // form feed drops both, giving "abcde".
    QTest::newRow("escaped line end of each form continues a string")
        << QStringLiteral("p { --a: \"a\\\nb\\\rc\\\r\nd\\\fe\"; }\n") << QStringList() << QStringList{"abcde"}
        << QStringList() << QStringList();
    // The carriage return and line feed after the hex escape are taken together as the one blank
    // that ends it, so no blank is left between A and B.
    QTest::newRow("hex escape takes a carriage return and line feed after it as one blank")
        << QStringLiteral("p { --a: \"\\41\r\nB\"; }\n") << QStringList() << QStringList{"AB"} << QStringList()
        << QStringList();
    // Traced in order: 10FFFF is kept, 110000 is past the last code point, D800 and DFFF are
    // surrogates, and 0 is the null character, so each of those four becomes U+FFFD while D7FF and
    // E000 are kept.
    QTest::newRow("escapes of no character stand for a replacement character")
        << QStringLiteral("p { --a: \"\\10FFFF \\110000 \\D7FF \\D800 \\DFFF \\E000 \\0 \"; }\n") << QStringList()
        << QStringList{QStringLiteral("\U0010FFFF\uFFFD\uD7FF\uFFFD\uFFFD\uE000\uFFFD")} << QStringList()
        << QStringList();
    QTest::newRow("backslash the sheet ends after in a string")
        << QStringLiteral("p { --a: \"a\\") << QStringList() << QStringList()
        << QStringList{"UnclosedBlock 1: p { --a: \"a\\", "UnclosedString 1: --a: \"a\\"} << QStringList{"a"};
    // Unlike the string above, the url()'s address keeps a replacement character for the backslash
    // the sheet ends after.
    QTest::newRow("backslash the sheet ends after in a url()")
        << QStringLiteral("p { background: url(a\\") << QStringList() << QStringList()
        << QStringList{"UnclosedBlock 1: p { background: url(a\\", "UnclosedUrl 1: background: url(a\\"}
        << QStringList{QStringLiteral("a\uFFFD")};

    // A form feed outside strings is a line end to CSS, no control character.
    QTest::newRow("form feed between rules and declarations")
        << QStringLiteral("p.a {\fcolor: red;\f}\f\nh2 { --a: \"a\"; }\f") << QStringList() << QStringList{"a"}
        << QStringList() << QStringList();
    // Form feeds on either side of the address are blanks that are trimmed, so the address is just
    // a.png with no fault.
    QTest::newRow("form feed around a bare url()")
        << QStringLiteral("p { background: url(\fa.png\f); }\n") << QStringList{"a.png"} << QStringList()
        << QStringList() << QStringList();
    // A bare url() is no address once it holds a blank before its ")", a
    // quote, a "(" or a backslash before a line end: what follows is skipped
    // up to a ")" no escape takes.
    QTest::newRow("backslash before a line end in a bare url()")
        << QStringLiteral("p { background: url(a\\\n.png); color: red; }\n") << QStringList() << QStringList()
        << QStringList{"BadUrl 1: background: url(a\\ .png);"} << QStringList{"a"};
    // The escaped ")" does not end the skipping, so the fault runs to the next unescaped ")" and
    // swallows "color:red"; the address read before the blank, "a", is broken.
    QTest::newRow("escaped parenthesis inside a bad url()")
        << QStringLiteral("p { background: url(a b\\);color:red); color: blue; }\n") << QStringList()
        << QStringList() << QStringList{"BadUrl 1: background: url(a b\\);color:red);"} << QStringList{"a"};
    // url is matched ignoring case and after undoing escapes, so both are fetched in order.
    QTest::newRow("url() in capitals and written with an escape")
        << QStringLiteral("p { background: URL(a.png), \\75rl(b.png); }\n") << QStringList{"a.png", "b.png"}
        << QStringList() << QStringList() << QStringList();
    // Only a name that is exactly url, after escapes and case, makes a url(); these are plain
    // functions with bare values, so no list holds anything.
    QTest::newRow("functions whose names only end in url are no url()")
        << QStringLiteral("p { a: _url(w) -url(x) a1url(y) \u00E9url(z) \u30FBurl(v); }\n") << QStringList() << QStringList()
        << QStringList() << QStringList();
    // Blanks, line feed included, before and after the address are trimmed.
    QTest::newRow("blanks around a bare url()")
        << QStringLiteral("p { background: url(  a.png \n ); }\n") << QStringList{"a.png"} << QStringList()
        << QStringList() << QStringList();
    QTest::newRow("bad url() the sheet's end closes")
        << QStringLiteral("p { color: red; }\nh1 { background: url(a b; }\n") << QStringList() << QStringList()
        << QStringList{"UnclosedBlock 2: h1 { background: url(a b; }", "UnclosedUrl 2: background: url(a b; }"}
        << QStringList{"a"};
    // Trailing blanks are trimmed from both the shown texts and the broken address.
    QTest::newRow("url( the sheet ends after blanks")
        << QStringLiteral("p { background: url(a.png  ") << QStringList() << QStringList()
        << QStringList{"UnclosedBlock 1: p { background: url(a.png", "UnclosedUrl 1: background: url(a.png"}
        << QStringList{"a.png"};
}

// The sheet read as CSS reads it: which strings and addresses it holds, and
// what breaks its structure.
void TestStyleSheetReading::styleSheetReadingFindings()
{
    QFETCH(QString, css);
    QFETCH(QStringList, references);
    QFETCH(QStringList, textual);
    QFETCH(QStringList, faults);
    QFETCH(QStringList, broken);

    // One reading of the sheet supplies every list, so the four comparisons check one result.
    const StyleSheetReading reading(css);
    QCOMPARE(addresses(reading.references()), references);
    QCOMPARE(addresses(reading.textualReferences()), textual);
    QCOMPARE(faultsOf(reading), faults);
    QCOMPARE(addresses(reading.brokenReferences()), broken);
}

// Rows pair each character with its escaped form, so the same character is shown to break a bare
// url() raw and to be kept when escaped.
void TestStyleSheetReading::bareUrlCharacters_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("address");  // none: a bad url(), left out with its declaration

    // What makes a url() without quotes no address to CSS, each beside the
    // same character escaped, which the address holds.
    const struct {
        // Readable part of the row name, to which the loop adds the rest.
        const char* name;
        // Character as written into the address.
        QString raw;
        // Same character written as an escape; a hex escape carries a trailing blank that the
        // escape consumes, so that blank never reaches the address.
        QString escape;
    } characters[] = {
        {"double quote", QStringLiteral("\""), QStringLiteral("\\\"")},
        {"single quote", QStringLiteral("'"), QStringLiteral("\\'")},
        {"opening parenthesis", QStringLiteral("("), QStringLiteral("\\(")},
        {"blank before more of the address", QStringLiteral(" "), QStringLiteral("\\ ")},
        {"U+0001", QStringLiteral("\x01"), QStringLiteral("\\1 ")},
        {"U+0008, last of the first controls", QStringLiteral("\x08"), QStringLiteral("\\8 ")},
        {"vertical tab", QStringLiteral("\x0b"), QStringLiteral("\\b ")},
        {"U+000E, first after the carriage return", QStringLiteral("\x0e"), QStringLiteral("\\e ")},
        {"U+001F", QStringLiteral("\x1f"), QStringLiteral("\\1f ")},
        {"DEL", QStringLiteral("\x7f"), QStringLiteral("\\7f ")},
    };
    // Two rows per character: the raw one expects no address, the escaped one an address holding
    // the raw character.
    for (const auto& c : characters) {
        const QString name = QLatin1String(c.name);
        // A null QString marks the row as a bad url(); the test slot relies on that null, not just
        // emptiness.
        QTest::newRow(qPrintable(name + QStringLiteral(" in a bare url()")))
            << QStringLiteral("p { background: url(a%1b.png); color: red; }\n").arg(c.raw) << QString();
        // For example "\\1 " in a%1b.png gives the address a, U+0001, b.png, with the escape's
        // trailing blank consumed.
        QTest::newRow(qPrintable(name + QStringLiteral(" escaped in a bare url()")))
            << QStringLiteral("p { background: url(a%1b.png); color: red; }\n").arg(c.escape)
            << QStringLiteral("a%1b.png").arg(c.raw);
    }
    // A "(" anywhere in a bare url() makes it bad, even when a ")" later balances it.
    QTest::newRow("parentheses in a bare url()")
        << QStringLiteral("p { background: url(pic(1).png); color: red; }\n") << QString();
    QTest::newRow("parentheses escaped in a bare url()")
        << QStringLiteral("p { background: url(pic\\(1\\).png); color: red; }\n") << QStringLiteral("pic(1).png");
    // A data address gets no exception: its "(" makes the url() bad too.
    QTest::newRow("parenthesis in a bare data address")
        << QStringLiteral("p { background: url(data:image/png;base64,AA(x); color: red; }\n") << QString();
}

// The character makes the url() a bad one, so its declaration goes and the
// rest of the rule stays; escaped, the address holds it.
void TestStyleSheetReading::bareUrlCharacters()
{
    QFETCH(QString, css);
    QFETCH(QString, address);

    const StyleSheetReading reading(css);
    // Only a null address selects the bad-url branch; an empty but non-null string would expect
    // one empty address instead.
    if (address.isNull()) {
        QCOMPARE(addresses(reading.references()), QStringList());
        QCOMPARE(reading.faults().size(), 1);
        QCOMPARE(reading.faults().first().kind, StyleSheetReading::Fault::BadUrl);
        // held is a pair of offsets into the sheet, start then end; offset 4 is just after "p { ",
        // and the end is the blank before "color", so the held span is exactly "background:
        // url(...);", with the rule's other declaration left alone.
        QCOMPARE(css.mid(reading.faults().first().held.first,
                         reading.faults().first().held.second - reading.faults().first().held.first),
                 css.mid(4, css.indexOf(QLatin1String(" color")) - 4));
    } else {
        // Escaped, the same character gives one fetched address and no fault at all.
        QCOMPARE(addresses(reading.references()), QStringList{address});
        QCOMPARE(faultsOf(reading), QStringList());
    }
}

// Each row names a sheet built to be large or deeply nested, with the counts of references and
// faults reading it must give.
void TestStyleSheetReading::styleSheetReadingWork_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<int>("references");
    QTest::addColumn<int>("faults");

    // One url() plus 99999 more after commas gives the 100000 expected.
    QString urls = QStringLiteral("p { background: url(a.png)");
    urls += QStringLiteral(", url(a.png)").repeated(99999) + QStringLiteral("; }\n");
    QTest::newRow("a hundred thousand url() in one declaration") << urls << 100000 << 0;
    // url() in an at-rule's prelude are counted as references, and the block after it nests 100000
    // rules to be read past them.
    QString prelude = QStringLiteral("@media print");
    prelude += QStringLiteral(" url(a.png)").repeated(100000) + QStringLiteral(" {\n");
    prelude += QStringLiteral("p { color: red; }\n").repeated(100000) + QStringLiteral("}\n");
    QTest::newRow("a hundred thousand url() before a block of a hundred thousand rules") << prelude << 100000 << 0;
    QString strings = QStringLiteral("p { background: image-set(\"a.png\" 1x");
    strings += QStringLiteral(", \"a.png\" 1x").repeated(99999) + QStringLiteral("); }\n");
    QTest::newRow("a hundred thousand strings of an image-set()") << strings << 100000 << 0;
    QTest::newRow("a comment of a million characters never closed")
        << QStringLiteral("p { color: red; }\n/*") + QString(1000000, QLatin1Char('*')) << 0 << 1;
    // 200000 nested braces never closed raise a single fault, not one per brace.
    QTest::newRow("two hundred thousand braces never closed")
        << QStringLiteral("p { color: red; }\n") + QString(200000, QLatin1Char('{')) << 0 << 1;
    // Every stray "}" raises its own fault, one per line here.
    QTest::newRow("a hundred thousand braces that close nothing")
        << QStringLiteral("p { color: red; }\n") + QStringLiteral("}\n").repeated(100000) << 0 << 100000;
    // Nesting this deep raises one fault for the whole value.
    QTest::newRow("a hundred thousand parentheses nested in one value")
        << QStringLiteral("p { --x: ") + QString(100000, QLatin1Char('(')) + QString(100000, QLatin1Char(')'))
               + QStringLiteral("; }\n")
        << 0 << 1;
    // Each repeated rule leaves its own var( open, so the faults count one per rule.
    QTest::newRow("a hundred thousand var( never closed")
        << QStringLiteral("p { a: var(--x, 1px; }\n").repeated(100000) << 0 << 100000;
    QTest::newRow("a hundred thousand parentheses a semicolon ends, then a hundred thousand semicolons")
        << QStringLiteral("p { --x: ") + QString(100000, QLatin1Char('(')) + QString(100000, QLatin1Char(';'))
               + QStringLiteral(" }\n")
        << 0 << 1;
    QTest::newRow("a hundred thousand blocks in a parenthesis, then a hundred thousand semicolons")
        << QStringLiteral("p { --x: (") + QString(100000, QLatin1Char('{')) + QString(100000, QLatin1Char(';'))
               + QString(100000, QLatin1Char('}')) + QStringLiteral("); }\n")
        << 0 << 1;
    // The first rule's bracket holds 100000 semicolons yet raises one fault; each of the 100000
    // short rules raises its own, giving 100001.
    QTest::newRow("a hundred thousand semicolons held by one bracket, then a hundred thousand held alone")
        << QStringLiteral("p { --x: [") + QString(100000, QLatin1Char(';')) + QStringLiteral("]; }\n")
               + QStringLiteral("p { --y: [;]; }\n").repeated(100000)
        << 0 << 100001;
    // Each line's escaped parentheses keep its bad url() skipping to the final ")", so each line
    // gives exactly one fault.
    QTest::newRow("a hundred thousand bad url() with escaped parentheses")
        << QStringLiteral("p { background: url(a b\\) c\\)); }\n").repeated(100000) << 0 << 100000;
    // Parentheses and braces interleaved 50000 deep give one fault for the statement.
    QTest::newRow("fifty thousand parentheses and braces nested in one value")
        << QStringLiteral("p { --x: ") + QStringLiteral("({").repeated(50000) + QStringLiteral("})").repeated(50000)
               + QStringLiteral(" }\n")
        << 0 << 1;
}

// However a sheet nests, and however many references one statement holds,
// reading it takes a few steps per character: the tokenizer counts each
// character it looks at, as often as it looks at it.
void TestStyleSheetReading::styleSheetReadingWork()
{
    QFETCH(QString, css);
    QFETCH(int, references);
    QFETCH(int, faults);

    // The reading is built from the text alone; the counts and work are read from it afterwards.
    const StyleSheetReading reading(css);
    QCOMPARE(reading.references().size(), references);
    QCOMPARE(reading.faults().size(), faults);
    // The budget grows with the sheet's length, so any rescanning per nesting level or per
    // reference would break it on these inputs; the product is taken in qint64, and on failure the
    // message prints both numbers.
    QVERIFY2(reading.work() <= 8 * qint64(css.size()),
             qPrintable(QStringLiteral("%1 steps for %2 characters").arg(reading.work()).arg(css.size())));
}

// Supplies a main that runs every test slot with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestStyleSheetReading)
#include "tst_stylesheetreading.moc"
