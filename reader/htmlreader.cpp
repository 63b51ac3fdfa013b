#include "htmlreader.h"

#include <QFile>

#include "platform/qdomdocumentcompat.h"

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QXmlInputSource>
#include <QXmlSimpleReader>

class HtmlReader::Private
{
public:
    explicit Private(HtmlReader* owner) : q(owner) {}

    bool parse(const QByteArray& data);
    bool findBody();

    HtmlReader* q;
    QDomDocumentCompat document;
    QDomNode cursor;
    QDomElement body;
    QXmlInputSource input_source;
    QXmlSimpleReader xml_reader;
    QString error_message;
    int error_line = 0;
    int error_column = 0;
};

QT_WARNING_POP

bool HtmlReader::Private::parse(const QByteArray& data)
{
    document.clear();
    cursor = QDomNode();
    body = QDomElement();
    error_message.clear();
    error_line = 0;
    error_column = 0;
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
    input_source.setData(data);
    if (!document.setContent(&input_source, &xml_reader, &error_message, &error_line, &error_column)) {
        if (error_message.isEmpty())
            error_message = QStringLiteral("unknown parse error");
        return false;
    }
QT_WARNING_POP
    return findBody();
}

bool HtmlReader::Private::findBody()
{
    const QDomNodeList bodies = document.elementsByTagName(QStringLiteral("body"));
    if (bodies.count() != 1)
        return false;
    body = bodies.item(0).toElement();
    cursor = body.firstChild();
    return true;
}

HtmlReader::HtmlReader(QObject* parent)
    : DocumentReader(parent), d(new Private(this))
{
}

HtmlReader::~HtmlReader() = default;

bool HtmlReader::setContent(const QString& path, const QString& work_folder)
{
    Q_UNUSED(work_folder)
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    file.close();
    return d->parse(data);
}

bool HtmlReader::setContent(const QByteArray& data)
{
    return d->parse(data);
}

bool HtmlReader::setDocument(const QDomDocument& doc)
{
    d->document.QDomDocument::operator=(doc);
    d->cursor = QDomNode();
    d->body = QDomElement();
    d->error_message.clear();
    d->error_line = 0;
    d->error_column = 0;
    return d->findBody();
}

void HtmlReader::rewind()
{
    d->cursor = d->body.firstChild();
}

QDomElement HtmlReader::body()
{
    return d->body;
}

bool HtmlReader::hasFormat()
{
    return false;
}

void HtmlReader::readParagraph(QList<ParagraphItem>& list)
{
    list.clear();
    if (d->cursor.isNull())
        return;
    // The node is taken out of the body rather than copied: nothing else
    // reads it, and a copy of every block would double the document.
    QDomNode node = d->cursor;
    d->cursor = node.nextSibling();
    node.parentNode().removeChild(node);
    ParagraphItem item;
    item.type = Document::ParagraphItemType::DomNode;
    item.dom_node = node;
    list.append(item);
}

bool HtmlReader::atEnd()
{
    return d->cursor.isNull();
}

QDomDocument* HtmlReader::document()
{
    return &d->document;
}

QString HtmlReader::errorMessage() const
{
    return d->error_message;
}

int HtmlReader::errorLine() const
{
    return d->error_line;
}

int HtmlReader::errorColumn() const
{
    return d->error_column;
}
