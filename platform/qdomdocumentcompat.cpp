/*
 * Builds a QDomDocument from the SAX-style QXml reader through DomBuilder, which turns each event
 * into a node under the element on top of its stack. setContent installs the builder as every
 * handler of the reader, parses, then detaches it again, and on failure leaves a null document
 * with the first error reported. Entity declarations end the parse, outside entities are never
 * read, and nesting deeper than kMaxDepth stops it. hasEntityDeclaration looks for entity
 * declarations with QXmlStreamReader, without building a tree.
 */
#include "qdomdocumentcompat.h"

#include <QVector>
#include <QXmlStreamReader>

// The QXml reader classes used here are deprecated in Qt, so their warnings are silenced up to the
// matching pop at the end.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

const QString kNamespacesFeature = QStringLiteral("http://xml.org/sax/features/namespaces");
const QString kWhitespaceFeature =
    QStringLiteral("http://qt-project.org/xml/features/report-whitespace-only-CharData");

// Builds the nodes of one document from the reader's events.
class DomBuilder : public QXmlDefaultHandler
{
public:
    DomBuilder(QDomDocument* doc, bool namespaces)
        : m_doc(doc), m_namespaces(namespaces)
    {
        // The stack starts with the document itself, so markup outside the root goes to the
        // document, and the stack's size is the depth of the element about to open.
        m_stack.append(*doc);
    }

    QString errorString() const override { return m_error; }

    bool fatalError(const QXmlParseException& e) override
    {
        // Only the first error's message and position are kept; returning false stops the parse.
        if (m_message.isEmpty()) {
            m_message = e.message();
            m_line = e.lineNumber();
            m_column = e.columnNumber();
        }
        return false;
    }

    bool error(const QXmlParseException& e) override { return fatalError(e); }

    bool startElement(const QString& uri, const QString& local_name, const QString& qname,
                      const QXmlAttributes& atts) override
    {
        // The reader and every walk over the tree recurse per level: stop
        // before the stack could run out.
        if (m_stack.size() > QDomDocumentCompat::kMaxDepth) {
            m_error = QDomDocumentCompat::depthMessage();
            return false;
        }
        // With namespace processing on and a local name reported, the element is namespace-aware;
        // otherwise it is named by its qualified name.
        QDomElement element = m_namespaces && !local_name.isEmpty()
                                  ? m_doc->createElementNS(uri, local_name)
                                  : m_doc->createElement(qname);
        for (int i = 0; i < atts.count(); ++i) {
            const QString local = atts.localName(i);
            if (m_namespaces && !local.isEmpty())
                element.setAttributeNS(atts.uri(i), local, atts.value(i));
            else
                element.setAttribute(atts.qName(i), atts.value(i));
        }
        m_stack.last().appendChild(element);
        m_stack.append(element);
        return true;
    }

    bool endElement(const QString&, const QString&, const QString&) override
    {
        // The document at the bottom of the stack is never popped.
        if (m_stack.size() > 1)
            m_stack.removeLast();
        return true;
    }

    bool characters(const QString& text) override
    {
        QDomNode parent = m_stack.last();
        // Each CDATA run becomes its own node and is never merged with text.
        if (m_in_cdata) {
            parent.appendChild(m_doc->createCDATASection(text));
            return true;
        }
        if (parent.isDocument())
            return true;  // only markup may stand outside the root element
        // The reader may split one run of text; keep it one node.
        QDomNode last = parent.lastChild();
        // A CDATA section is also a text node, so it is excluded here, and text after it starts a
        // new node.
        if (last.isText() && !last.isCDATASection()) {
            QDomText t = last.toText();
            t.appendData(text);
        } else {
            parent.appendChild(m_doc->createTextNode(text));
        }
        return true;
    }

    // An undeclared entity stays a reference; it is never looked up.
    bool skippedEntity(const QString& name) override
    {
        // A reference outside the root element is dropped, as text there is.
        if (!m_stack.last().isDocument())
            m_stack.last().appendChild(m_doc->createEntityReference(name));
        return true;
    }

    // Whitespace-only runs are kept as ordinary text.
    bool ignorableWhitespace(const QString& text) override { return characters(text); }

    bool processingInstruction(const QString& target, const QString& data) override
    {
        m_stack.last().appendChild(m_doc->createProcessingInstruction(target, data));
        return true;
    }

    bool comment(const QString& text) override
    {
        m_stack.last().appendChild(m_doc->createComment(text));
        return true;
    }

    bool startCDATA() override
    {
        m_in_cdata = true;
        return true;
    }

    bool endCDATA() override
    {
        m_in_cdata = false;
        return true;
    }

    // Any entity declaration stops the parse: nothing is expanded or fetched.
    bool internalEntityDecl(const QString&, const QString&) override { return refuseEntity(); }
    bool externalEntityDecl(const QString&, const QString&, const QString&) override
    {
        return refuseEntity();
    }
    bool unparsedEntityDecl(const QString&, const QString&, const QString&, const QString&) override
    {
        return refuseEntity();
    }

    // An outside DTD or entity is never read.
    bool resolveEntity(const QString&, const QString&, QXmlInputSource*& ret) override
    {
        ret = nullptr;
        return true;
    }

    // Public so that setContent can read the first error after parsing.
    QString m_message;
    int m_line = 0;
    int m_column = 0;

private:
    bool refuseEntity()
    {
        m_error = QDomDocumentCompat::entityDeclarationMessage();
        return false;
    }

    QDomDocument* m_doc;
    bool m_namespaces;
    bool m_in_cdata = false;
    QVector<QDomNode> m_stack;
    QString m_error;
};

}

QDomDocumentCompat::QDomDocumentCompat() = default;

QDomDocumentCompat::~QDomDocumentCompat() = default;

bool QDomDocumentCompat::setContent(QXmlInputSource* source, QXmlReader* reader, QString* error_msg,
                                    int* error_line, int* error_column)
{
    // A fresh, non-null document without a doctype.
    QDomDocument::operator=(QDomDocument(QDomDocumentType()));
    if (error_msg)
        error_msg->clear();
    if (error_line)
        *error_line = 0;
    if (error_column)
        *error_column = 0;
    if (!source || !reader) {
        if (error_msg)
            *error_msg = QStringLiteral("no input or no reader");
        return false;
    }

    bool ok = false;
    // Namespaces are processed only when the reader reports the feature as known and on.
    const bool namespaces = reader->feature(kNamespacesFeature, &ok) && ok;
    // Asks the reader to report whitespace-only text, so the text nodes keep it.
    if (reader->hasFeature(kWhitespaceFeature))
        reader->setFeature(kWhitespaceFeature, true);

    DomBuilder builder(this, namespaces);
    reader->setContentHandler(&builder);
    reader->setErrorHandler(&builder);
    reader->setLexicalHandler(&builder);
    reader->setDeclHandler(&builder);
    reader->setDTDHandler(&builder);
    reader->setEntityResolver(&builder);
    const bool parsed = reader->parse(source);
    // The builder dies here: leave the reader no dangling handlers.
    reader->setContentHandler(nullptr);
    reader->setErrorHandler(nullptr);
    reader->setLexicalHandler(nullptr);
    reader->setDeclHandler(nullptr);
    reader->setDTDHandler(nullptr);
    reader->setEntityResolver(nullptr);

    // A parse that reads no root element fails too, for example on empty input or input holding
    // only comments.
    if (!parsed || documentElement().isNull()) {
        if (error_msg) {
            *error_msg = builder.m_message;
            if (error_msg->isEmpty())
                *error_msg = QStringLiteral("no root element");
        }
        if (error_line)
            *error_line = builder.m_line;
        if (error_column)
            *error_column = builder.m_column;
        // Failure leaves a null document, not a partly built tree.
        QDomDocument::operator=(QDomDocument());
        return false;
    }
    return true;
}

bool QDomDocumentCompat::setContent(const QByteArray& data, bool namespace_processing,
                                    QString* error_msg, int* error_line, int* error_column)
{
    QXmlInputSource source;
    source.setData(data);
    QXmlSimpleReader reader;
    reader.setFeature(kNamespacesFeature, namespace_processing);
    // Turned off so the reader does not report namespace declarations as attributes.
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), false);
    return setContent(&source, &reader, error_msg, error_line, error_column);
}

// Reads only up to the first start element, since a DOCTYPE may only come before the root. It
// counts both the entity declarations the reader parsed and any literal "<!ENTITY" in the DTD
// text. A malformed document ends the loop and gives false.
bool QDomDocumentCompat::hasEntityDeclaration(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return !xml.entityDeclarations().isEmpty()
                   || xml.text().contains(QLatin1String("<!ENTITY"));
        case QXmlStreamReader::StartElement:
            return false;  // a DOCTYPE can only come before the root
        default:
            break;
        }
    }
    return false;
}

QString QDomDocumentCompat::depthMessage()
{
    // Reports the limit itself, for example "elements nested deeper than N levels".
    return QStringLiteral("elements nested deeper than %1 levels").arg(kMaxDepth);
}

QString QDomDocumentCompat::entityDeclarationMessage()
{
    return QStringLiteral("DOCTYPE with entity declarations is not allowed");
}

QT_WARNING_POP
