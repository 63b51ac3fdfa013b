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
    void removeUnsafeContent(QDomElement element);

    HtmlReader* q;
    QDomDocumentCompat document;
    QDomNode cursor;
    QXmlInputSource input_source;
    QXmlSimpleReader xml_reader;
    QString error_message;
    int error_line = 0;
    int error_column = 0;
};

QT_WARNING_POP

namespace {

// Elements that would run code or send data: a book carries none of them.
bool isUnsafeElement(const QString& name)
{
    const QString lower = name.toLower();
    return lower == QLatin1String("script") || lower == QLatin1String("iframe") || lower == QLatin1String("object")
        || lower == QLatin1String("embed") || lower == QLatin1String("form");
}

} // namespace

void HtmlReader::Private::removeUnsafeContent(QDomElement element)
{
    // Event handler attributes.
    const QDomNamedNodeMap attributes = element.attributes();
    QList<QDomAttr> handlers;
    for (int k = 0; k < attributes.count(); ++k) {
        const QDomAttr attribute = attributes.item(k).toAttr();
        const QString name = attribute.localName().isEmpty() ? attribute.name() : attribute.localName();
        if (name.startsWith(QLatin1String("on"), Qt::CaseInsensitive))
            handlers.append(attribute);
    }
    for (const QDomAttr& attribute : qAsConst(handlers))
        element.removeAttributeNode(attribute);

    QDomNode child = element.firstChild();
    while (!child.isNull()) {
        QDomNode next = child.nextSibling();
        if (child.isElement()) {
            if (isUnsafeElement(child.toElement().tagName()))
                element.removeChild(child);
            else
                removeUnsafeContent(child.toElement());
        }
        child = next;
    }
}

bool HtmlReader::Private::parse(const QByteArray& data)
{
    document.clear();
    cursor = QDomNode();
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
    QDomElement root = document.documentElement();
    if (!root.isNull()) {
        if (isUnsafeElement(root.tagName()))
            document.removeChild(root);
        else
            removeUnsafeContent(root);
    }
    const QDomNodeList bodies = document.elementsByTagName(QStringLiteral("body"));
    if (bodies.count() != 1)
        return false;
    cursor = bodies.item(0).firstChild();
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
