// A style sheet read as CSS reads it: the strings and addresses it holds,
// what breaks its structure, and the work the reading takes.

#include <QtTest>

#include "epub/stylesheetreading.h"

class TestStyleSheetReading : public QObject
{
    Q_OBJECT
private slots:
    void styleSheetReadingFindings_data();
    void styleSheetReadingFindings();
    void styleSheetReadingWork_data();
    void styleSheetReadingWork();
};

void TestStyleSheetReading::styleSheetReadingFindings_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QStringList>("references");  // fetched, outside what the faults leave out
    QTest::addColumn<QStringList>("textual");     // every other string, but a selector's
    QTest::addColumn<QStringList>("faults");      // "kind line: what goes"

    const QString web = QStringLiteral("http://host.example/x.png");
    // Strings that become addresses where no custom property's value stands:
    // each is read, and judged as any string is.
    QTest::newRow("web address as an @property's initial value")
        << QStringLiteral("@property --u { syntax: \"*\"; inherits: true; initial-value: \"%1\"; }\n"
                          "p { background-image: image-set(var(--u) 1x); }\n").arg(web)
        << QStringList() << QStringList{"*", web} << QStringList();
    QTest::newRow("custom property whose name a comment parts from its colon")
        << QStringLiteral("p { --u/**/: \"%1\"; background-image: image-set(var(--u) 1x); }\n").arg(web)
        << QStringList() << QStringList{web} << QStringList();
    QTest::newRow("web address as an env() fallback")
        << QStringLiteral("p { background-image: image-set(env(none, \"%1\") 1x); }\n").arg(web)
        << QStringList() << QStringList{web} << QStringList();
    QTest::newRow("web address in an if() branch")
        << QStringLiteral("p { background-image: image-set(if(else: \"%1\") 1x); }\n").arg(web)
        << QStringList() << QStringList{web} << QStringList();
    QTest::newRow("web address as a custom function's result")
        << QStringLiteral("@function --u() { result: \"%1\"; }\np { background-image: image-set(--u() 1x); }\n").arg(web)
        << QStringList() << QStringList{web} << QStringList();
    QTest::newRow("strings an image-set(), src() and url() fetch, the last in a url() holding more")
        << QStringLiteral("p { a: image-set(\"a.png\" 1x); b: src('b.png'); c: url( \"c.png\" x) \"d\"; }\n")
        << QStringList{"a.png", "b.png", "c.png"} << QStringList{"d"} << QStringList();
    // Text that only looks like an address stays text.
    QTest::newRow("text in a custom property and a content string")
        << QStringLiteral("p.tip::before { --label: \"Tip: read this\"; content: var(--label); }\n"
                          "h1::before { content: \"Chapter: \"; }\n")
        << QStringList() << QStringList{"Tip: read this", "Chapter: "} << QStringList();
    QTest::newRow("strings of selectors and of @namespace are no references")
        << QStringLiteral("@namespace epub \"http://www.idpf.org/2007/ops\";\n"
                          "a[href^=\"http://\"]::after { content: \"+\"; }\np { & a[title=\"x\"] { color: red; } }\n")
        << QStringList() << QStringList{"+"} << QStringList();
    QTest::newRow("string of a custom property holding a block")
        << QStringLiteral("p { --u: \"%1\" { } ; color: red; }\n").arg(web) << QStringList() << QStringList{web}
        << QStringList();

    // A ";" or "}" inside brackets is CSS's, which reads on to their close
    // or the sheet's end; the checker refuses it, so the statement goes as
    // its writer ended it, and the rest stays as written.
    QTest::newRow("var( never closed")
        << QStringLiteral("a { width: var(--w, 1px; }\nb { content: \"Note: see below\"; }\n") << QStringList()
        << QStringList{"Note: see below"} << QStringList{"UnclosedBracket 1: width: var(--w, 1px;"};
    QTest::newRow("square bracket that a brace ends")
        << QStringLiteral("a { grid-template-columns: [one 1fr }\nb { content: \"x\"; }\n") << QStringList()
        << QStringList{"x"} << QStringList{"UnclosedBracket 1: grid-template-columns: [one 1fr"};
    QTest::newRow("bracket of a rule's prelude that the sheet's end closes")
        << QStringLiteral("p { color: red; }\n@media (min-width: 1px { p { content: \"x\"; } }\n") << QStringList()
        << QStringList() << QStringList{"UnclosedBracket 2: @media (min-width: 1px { p { content: \"x\"; } }"};
    QTest::newRow("blocks and semicolons inside brackets that close")
        << QStringLiteral("p { --x: ({ a; b }); color: red; }\n") << QStringList() << QStringList() << QStringList();
    QTest::newRow("string left open inside a bracket is told alone")
        << QStringLiteral("p { content: attr(x, \"abc\n; color: red; }\n") << QStringList() << QStringList()
        << QStringList{"UnclosedString 1: content: attr(x, \"abc ;"};

    // A form feed outside strings is a line end to CSS, no control character.
    QTest::newRow("form feed between rules and declarations")
        << QStringLiteral("p.a {\fcolor: red;\f}\f\nh2 { content: \"a\"; }\f") << QStringList() << QStringList{"a"}
        << QStringList();
    QTest::newRow("form feed around a bare url()")
        << QStringLiteral("p { background: url(\fa.png\f); }\n") << QStringList{"a.png"} << QStringList()
        << QStringList();
    // A bare url() is no address once it holds a blank before its ")", a
    // quote, a "(" or a backslash before a line end: what follows is skipped
    // up to a ")" no escape takes.
    QTest::newRow("backslash before a line end in a bare url()")
        << QStringLiteral("p { background: url(a\\\n.png); color: red; }\n") << QStringList() << QStringList()
        << QStringList{"BadUrl 1: background: url(a\\ .png);"};
    QTest::newRow("escaped parenthesis inside a bad url()")
        << QStringLiteral("p { background: url(a b\\);color:red); color: blue; }\n") << QStringList()
        << QStringList() << QStringList{"BadUrl 1: background: url(a b\\);color:red);"};
    QTest::newRow("quote inside a bare url()")
        << QStringLiteral("p { background: url(a\"b); color: blue; }\n") << QStringList() << QStringList()
        << QStringList{"BadUrl 1: background: url(a\"b);"};
    QTest::newRow("blanks around a bare url()")
        << QStringLiteral("p { background: url(  a.png \n ); }\n") << QStringList{"a.png"} << QStringList()
        << QStringList();
    QTest::newRow("bad url() the sheet's end closes")
        << QStringLiteral("p { color: red; }\nh1 { background: url(a b; }\n") << QStringList() << QStringList()
        << QStringList{"UnclosedBlock 2: h1 { background: url(a b; }", "UnclosedUrl 2: background: url(a b; }"};
}

// The sheet read as CSS reads it: which strings and addresses it holds, and
// what breaks its structure.
void TestStyleSheetReading::styleSheetReadingFindings()
{
    QFETCH(QString, css);
    QFETCH(QStringList, references);
    QFETCH(QStringList, textual);
    QFETCH(QStringList, faults);

    static const char* const kinds[] = {"UnclosedComment", "UnclosedString", "FormFeedInString",
                                        "UnclosedUrl",     "BadUrl",         "UnclosedBracket",
                                        "UnclosedBlock",   "StrayClose",     "Control",
                                        "NoRule",          "TooDeep"};
    const StyleSheetReading reading(css);
    QStringList found;
    for (const StyleSheetReading::Reference& reference : reading.references())
        found << reference.address;
    QCOMPARE(found, references);
    found.clear();
    for (const StyleSheetReading::Reference& reference : reading.textualReferences())
        found << reference.address;
    QCOMPARE(found, textual);
    found.clear();
    for (const StyleSheetReading::Fault& fault : reading.faults())
        found << QStringLiteral("%1 %2: %3").arg(QLatin1String(kinds[fault.kind])).arg(fault.line).arg(fault.shown);
    QCOMPARE(found, faults);
}

void TestStyleSheetReading::styleSheetReadingWork_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<int>("references");
    QTest::addColumn<int>("faults");

    QString urls = QStringLiteral("p { background: url(a.png)");
    urls += QStringLiteral(", url(a.png)").repeated(99999) + QStringLiteral("; }\n");
    QTest::newRow("a hundred thousand url() in one declaration") << urls << 100000 << 0;
    QString prelude = QStringLiteral("@media print");
    prelude += QStringLiteral(" url(a.png)").repeated(100000) + QStringLiteral(" {\n");
    prelude += QStringLiteral("p { color: red; }\n").repeated(100000) + QStringLiteral("}\n");
    QTest::newRow("a hundred thousand url() before a block of a hundred thousand rules") << prelude << 100000 << 0;
    QString strings = QStringLiteral("p { background: image-set(\"a.png\" 1x");
    strings += QStringLiteral(", \"a.png\" 1x").repeated(99999) + QStringLiteral("); }\n");
    QTest::newRow("a hundred thousand strings of an image-set()") << strings << 100000 << 0;
    QTest::newRow("a comment of a million characters never closed")
        << QStringLiteral("p { color: red; }\n/*") + QString(1000000, QLatin1Char('*')) << 0 << 1;
    QTest::newRow("two hundred thousand braces never closed")
        << QStringLiteral("p { color: red; }\n") + QString(200000, QLatin1Char('{')) << 0 << 1;
    QTest::newRow("a hundred thousand braces that close nothing")
        << QStringLiteral("p { color: red; }\n") + QStringLiteral("}\n").repeated(100000) << 0 << 100000;
    QTest::newRow("a hundred thousand parentheses nested in one value")
        << QStringLiteral("p { --x: ") + QString(100000, QLatin1Char('(')) + QString(100000, QLatin1Char(')'))
               + QStringLiteral("; }\n")
        << 0 << 1;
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
    QTest::newRow("a hundred thousand bad url() with escaped parentheses")
        << QStringLiteral("p { background: url(a b\\) c\\)); }\n").repeated(100000) << 0 << 100000;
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

    const StyleSheetReading reading(css);
    QCOMPARE(reading.references().size(), references);
    QCOMPARE(reading.faults().size(), faults);
    QVERIFY2(reading.work() <= 8 * qint64(css.size()),
             qPrintable(QStringLiteral("%1 steps for %2 characters").arg(reading.work()).arg(css.size())));
}

QTEST_GUILESS_MAIN(TestStyleSheetReading)
#include "tst_stylesheetreading.moc"
