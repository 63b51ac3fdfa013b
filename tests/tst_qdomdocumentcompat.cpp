/*
 * Checks that QDomDocumentCompat builds the expected DOM through two paths: the SAX-style
 * setContent overload, called the way the parse helper calls it, and the QByteArray overload. The
 * cases cover which text, CDATA, comment and entity-reference nodes are kept. They compare local
 * names and namespace URIs with namespaces on against names as written with namespaces off. They
 * also cover the line and column of errors, refusal past kMaxDepth nesting, refusal of DOCTYPEs
 * that declare entities, and sharing the tree with a plain QDomDocument.
 */
#include <QtTest>

#include "platform/qdomdocumentcompat.h"

// Deprecation warnings are silenced up to the QT_WARNING_POP at the end, because the SAX classes
// and the setContent overload used here are deprecated.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

// Parses through the SAX overload, the way the readers call it.
bool parse(QDomDocumentCompat& doc, const QByteArray& xml, bool namespaces, QString* msg = nullptr,
           int* line = nullptr, int* column = nullptr)
{
    QXmlInputSource source;
    source.setData(xml);
    QXmlSimpleReader reader;
    // The namespaces flag decides whether names come out as local names with namespace URIs or as
    // written with their prefixes. Several tests run the same input under both settings.
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), namespaces);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), false);
    // Each call builds a fresh source and reader, so no parse carries state into the next. msg,
    // line and column are passed as null unless a test asks for them.
    return doc.setContent(&source, &reader, msg, line, column);
}

// Child nodes as "kind:name-or-text" for compact comparison.
QStringList describeChildren(const QDomNode& node)
{
    QStringList out;
    for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling()) {
        // CDATA is tested before text because a QDomCDATASection also answers true to isText; in
        // the other order it would be reported as text:. Anything left unmatched, such as an
        // unresolved entity reference, is named by nodeName, so &nbsp; gives other:nbsp.
        if (n.isCDATASection())
            out << QStringLiteral("cdata:") + n.nodeValue();
        else if (n.isText())
            out << QStringLiteral("text:") + n.nodeValue();
        else if (n.isElement())
            out << QStringLiteral("element:") + n.toElement().tagName();
        else if (n.isComment())
            out << QStringLiteral("comment:") + n.nodeValue();
        else
            out << QStringLiteral("other:") + n.nodeName();
    }
    return out;
}

// Shared by both namespace tests. It has two prefixes bound to different URIs, a prefixed
// attribute on w:p, xml:space on a w:t whose only text is one space, and an r: attribute on an
// element of the w namespace.
const QByteArray kWordLike =
    "<w:document xmlns:w=\"urn:w\" xmlns:r=\"urn:r\">"
    "<w:body><w:p w:rsidR=\"0A\"><w:r><w:t xml:space=\"preserve\"> </w:t></w:r></w:p>"
    "<w:sectPr r:id=\"rId1\"/></w:body></w:document>";

}

class tst_QDomDocumentCompat : public QObject
{
    Q_OBJECT
private slots:
    // The rows pin what the DOM keeps. Whitespace-only text between elements stays as nodes,
    // predefined and character references merge into the surrounding text (&#x41; becomes A), and
    // CDATA and comments keep their own nodes.
    void childrenKept_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("namespaces");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("whitespace-only text between elements")
            << QByteArray("<a> <b/>\n\t<c/>  </a>") << false
            << QStringList{"text: ", "element:b", "text:\n\t", "element:c", "text:  "};
        QTest::newRow("whitespace-only text with namespaces on")
            << QByteArray("<x:a xmlns:x=\"urn:x\"> <x:b/> </x:a>") << true
            << QStringList{"text: ", "element:b", "text: "};
        QTest::newRow("single space element content")
            << QByteArray("<t> </t>") << false << QStringList{"text: "};
        QTest::newRow("entity and character references join the text")
            << QByteArray("<t>a &amp; b &#x41;</t>") << false << QStringList{"text:a & b A"};
        QTest::newRow("cdata and comment kept")
            << QByteArray("<t><![CDATA[<x>]]><!--note--></t>") << false
            << QStringList{"cdata:<x>", "comment:note"};
        // &nbsp; is not one of XML's predefined entities and nothing declares it, so it splits the
        // text into "a", a reference node and "b".
        QTest::newRow("undeclared entity stays a reference")
            << QByteArray("<t>a&nbsp;b</t>") << false
            << QStringList{"text:a", "other:nbsp", "text:b"};
    }
    void childrenKept()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, namespaces);
        QFETCH(QStringList, children);
        QDomDocumentCompat doc;
        QString msg;
        QVERIFY2(parse(doc, xml, namespaces, &msg), qPrintable(msg));
        QCOMPARE(describeChildren(doc.documentElement()), children);
    }

    void namespacesOnGiveLocalNames()
    {
        QDomDocumentCompat doc;
        QVERIFY(parse(doc, kWordLike, true));
        const QDomElement root = doc.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("document"));
        QCOMPARE(root.localName(), QStringLiteral("document"));
        QCOMPARE(root.namespaceURI(), QStringLiteral("urn:w"));
        const QDomElement body = root.firstChildElement(QStringLiteral("body"));
        QVERIFY(!body.isNull());
        const QDomElement p = body.firstChildElement(QStringLiteral("p"));
        QVERIFY(!p.isNull());
        // The prefixed attribute answers to its local name and to its URI plus local name, but not
        // to the name as written, which the next check confirms.
        QCOMPARE(p.attribute(QStringLiteral("rsidR")), QStringLiteral("0A"));
        QCOMPARE(p.attributeNS(QStringLiteral("urn:w"), QStringLiteral("rsidR")), QStringLiteral("0A"));
        QVERIFY(!p.hasAttribute(QStringLiteral("w:rsidR")));
        // The first child element of p is w:r. Its child t carries both the single-space text and
        // xml:space, which is found here under the local name space.
        const QDomElement t = p.firstChildElement().firstChildElement(QStringLiteral("t"));
        QCOMPARE(t.attribute(QStringLiteral("space")), QStringLiteral("preserve"));
        QCOMPARE(t.text(), QStringLiteral(" "));
        const QDomElement sect = body.firstChildElement(QStringLiteral("sectPr"));
        QCOMPARE(sect.attribute(QStringLiteral("id")), QStringLiteral("rId1"));
        // sectPr stays in the w namespace even though its id attribute uses the r prefix; the
        // lookup by local name ignores that prefix.
        QCOMPARE(sect.namespaceURI(), QStringLiteral("urn:w"));
        // Namespace declarations are not attributes here.
        QVERIFY(!root.hasAttribute(QStringLiteral("xmlns:w")));
    }

    void namespacesOffKeepNamesAsWritten()
    {
        QDomDocumentCompat doc;
        QVERIFY(parse(doc, kWordLike, false));
        const QDomElement root = doc.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("w:document"));
        QCOMPARE(root.attribute(QStringLiteral("xmlns:w")), QStringLiteral("urn:w"));
        const QDomElement body = root.firstChildElement(QStringLiteral("w:body"));
        QVERIFY(!body.isNull());
        // With namespaces off, a lookup by local name finds nothing, so callers must use the
        // prefixed form in this mode.
        QVERIFY(root.firstChildElement(QStringLiteral("body")).isNull());
        const QDomElement p = body.firstChildElement(QStringLiteral("w:p"));
        QCOMPARE(p.attribute(QStringLiteral("w:rsidR")), QStringLiteral("0A"));
        QVERIFY(!p.hasAttribute(QStringLiteral("rsidR")));
        QCOMPARE(body.firstChildElement(QStringLiteral("w:sectPr")).attribute(QStringLiteral("r:id")),
                 QStringLiteral("rId1"));
    }

    void errorsReported_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("mismatched end tag on line 2")
            << QByteArray("<a>\n<b></a>") << 2 << 7;
        QTest::newRow("unclosed root") << QByteArray("<a><b/>") << 1 << 8;
        QTest::newRow("text after the root") << QByteArray("<a/>\n\nx") << 3 << 1;
    }
    void errorsReported()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, line);
        QFETCH(int, column);
        QDomDocumentCompat doc;
        QString msg;
        int l = -1;
        int c = -1;
        QVERIFY(!parse(doc, xml, false, &msg, &l, &c));
        QVERIFY(!msg.isEmpty());
        QCOMPARE(l, line);
        QCOMPARE(c, column);
        QVERIFY(doc.documentElement().isNull());
    }

    // The one bound on nesting: 1000 elements deep are read, 1001 refused.
    void nestingBound_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("read");
        const int bound = QDomDocumentCompat::kMaxDepth;
        QTest::newRow("elements nested as deep as the bound") << bound << true;
        QTest::newRow("elements nested a level past the bound") << bound + 1 << false;
    }
    void nestingBound()
    {
        QFETCH(int, depth);
        QFETCH(bool, read);
        // For depth 3 this is <a><a><a></a></a></a>: depth opening tags, then as many closing
        // ones, with no text between.
        const QByteArray xml = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
        for (bool namespaces : {false, true}) {
            QDomDocumentCompat doc;
            QString msg;
            QCOMPARE(parse(doc, xml, namespaces, &msg), read);
            QCOMPARE(msg, read ? QString() : QDomDocumentCompat::depthMessage());
        }
    }

    void emptyInputFails()
    {
        QDomDocumentCompat doc;
        QString msg;
        QVERIFY(!parse(doc, QByteArray(), true, &msg));
        QVERIFY(!msg.isEmpty());
    }

    void secondParseReplacesFirst()
    {
        QDomDocumentCompat doc;
        QVERIFY(parse(doc, "<first><x/></first>", false));
        QVERIFY(parse(doc, "<second/>", false));
        QCOMPARE(doc.documentElement().tagName(), QStringLiteral("second"));
        QCOMPARE(doc.childNodes().count(), 1);
    }

    void doctypeWithEntitiesRefused_data()
    {
        // Every row declares an entity, general or parameter, used or unused. The test expects all
        // of them refused, so the declaration alone decides.
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("internal entity")
            << QByteArray("<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>");
        QTest::newRow("outside entity")
            << QByteArray("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>");
        QTest::newRow("entity declared but unused")
            << QByteArray("<!DOCTYPE a [<!ENTITY e \"x\">]><a/>");
        QTest::newRow("parameter entity")
            << QByteArray("<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>");
        // Each level repeats the one below ten times, so &a2; would stand for 10 × 10 × 10 = 1000
        // characters. It is refused with the same message as the other rows.
        QTest::newRow("nested expansion bomb")
            << QByteArray("<!DOCTYPE a [<!ENTITY a0 \"xxxxxxxxxx\">"
                          "<!ENTITY a1 \"&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;\">"
                          "<!ENTITY a2 \"&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;\">]><a>&a2;</a>");
    }
    void doctypeWithEntitiesRefused()
    {
        QFETCH(QByteArray, xml);
        // hasEntityDeclaration is checked on its own first, so a row it stops recognising fails
        // here rather than in the parse.
        QVERIFY(QDomDocumentCompat::hasEntityDeclaration(xml));
        for (bool namespaces : {false, true}) {
            QDomDocumentCompat doc;
            QString msg;
            int line = -1;
            QVERIFY(!parse(doc, xml, namespaces, &msg, &line));
            QCOMPARE(msg, QDomDocumentCompat::entityDeclarationMessage());
            QCOMPARE(line, 1);
            QVERIFY(doc.documentElement().isNull());

            QDomDocumentCompat doc2;
            QVERIFY(!doc2.setContent(xml, namespaces, &msg));
            QCOMPARE(msg, QDomDocumentCompat::entityDeclarationMessage());
        }
    }

    void doctypeWithoutEntitiesAccepted_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("html5 doctype") << QByteArray("<!DOCTYPE html><html><body/></html>");
        QTest::newRow("public doctype, never fetched")
            << QByteArray("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                          "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\"><html><body/></html>");
        QTest::newRow("no doctype") << QByteArray("<?xml version=\"1.0\"?><html><body/></html>");
    }
    void doctypeWithoutEntitiesAccepted()
    {
        QFETCH(QByteArray, xml);
        // The counterpart of doctypeWithEntitiesRefused: these DOCTYPEs, including one naming a
        // public DTD by URL, declare no entity and must parse.
        QVERIFY(!QDomDocumentCompat::hasEntityDeclaration(xml));
        QDomDocumentCompat doc;
        QString msg;
        QVERIFY2(parse(doc, xml, true, &msg), qPrintable(msg));
        QCOMPARE(doc.documentElement().tagName(), QStringLiteral("html"));
    }

    void byteArrayFormKeepsWhitespaceAndNamespaces()
    {
        QDomDocumentCompat doc;
        // On one object parsed twice, the QByteArray overload keeps the whitespace-only text and
        // honours the namespace flag like the SAX path: local name a with it on, x:a with it off.
        QVERIFY(doc.setContent(QByteArray("<x:a xmlns:x=\"urn:x\"> </x:a>"), true));
        QCOMPARE(doc.documentElement().tagName(), QStringLiteral("a"));
        QCOMPARE(doc.documentElement().text(), QStringLiteral(" "));
        QVERIFY(doc.setContent(QByteArray("<x:a xmlns:x=\"urn:x\"> </x:a>"), false));
        QCOMPARE(doc.documentElement().tagName(), QStringLiteral("x:a"));
    }

    void usableAsPlainDocument()
    {
        QDomDocumentCompat doc;
        QVERIFY(parse(doc, "<a><b>t</b></a>", false));
        // QDom objects are handles to one shared tree, so the element added through plain also
        // shows up under doc.
        QDomDocument plain = doc;
        QDomElement extra = plain.createElement(QStringLiteral("c"));
        plain.documentElement().appendChild(extra);
        QCOMPARE(describeChildren(doc.documentElement()),
                 (QStringList{"element:b", "element:c"}));
        // An indent of -1 adds no whitespace at all, so the whole tree compares as one line.
        QCOMPARE(doc.toString(-1), QStringLiteral("<a><b>t</b><c/></a>"));
    }
};

QT_WARNING_POP

QTEST_GUILESS_MAIN(tst_QDomDocumentCompat)
#include "tst_qdomdocumentcompat.moc"
