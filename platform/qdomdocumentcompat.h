#ifndef QDOMDOCUMENTCOMPAT_H
#define QDOMDOCUMENTCOMPAT_H

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QXmlInputSource>
#include <QXmlReader>

// A DOM built from the events of a SAX reader, for callers that need what
// QDomDocument's own parsers drop: whitespace-only text stays as text nodes;
// with the reader's namespace feature on, elements and attributes carry their
// local names (and namespace URIs); with it off, names stay exactly as
// written, prefixes included.
//
// Elements nested deeper than kMaxDepth are refused: the one bound on
// nesting for every document a road reads, as the XML reader, the walks
// over the tree and its teardown take stack per level.
//
// A DOCTYPE that declares entities is refused: outside XML must not expand
// entities or reach outside files. hasEntityDeclaration() lets other parsers
// apply the same rule.
class QDomDocumentCompat : public QDomDocument
{
public:
    static const int kMaxDepth = 1000;

    QDomDocumentCompat();
    ~QDomDocumentCompat();

    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    // Fills the document from source through reader. On failure the document
    // is empty and the message, line and column (each optional) tell why.
    bool setContent(QXmlInputSource* source, QXmlReader* reader, QString* error_msg = nullptr,
                    int* error_line = nullptr, int* error_column = nullptr);
    QT_WARNING_POP

    // The same with a fresh simple reader over the bytes.
    bool setContent(const QByteArray& data, bool namespace_processing, QString* error_msg = nullptr,
                    int* error_line = nullptr, int* error_column = nullptr);

    // True when the bytes start with a DOCTYPE that declares entities
    // (general or parameter, internal or outside); such XML is refused.
    static bool hasEntityDeclaration(const QByteArray& data);

    // The message given when a document nests too deep.
    static QString depthMessage();

    // The message given when such a DOCTYPE is refused.
    static QString entityDeclarationMessage();
};

#endif // QDOMDOCUMENTCOMPAT_H
