// Charts and SmartArt diagrams: never drawn, recorded with their words so
// the user is told which one was left out.
#include "word/figure/wordfigurereader_p.h"

#include <QDomDocument>
#include <QFileInfo>

#include "word/wordrelationshipsreader.h"
#include "word/wordxml.h"

namespace {

// The text of every element with that local name below element, in
// document order, each one's text whole.
QStringList textsBelow(const QDomElement& element, const char* local_name)
{
    QStringList texts;
    QList<QDomElement> stack{element};
    while (!stack.isEmpty()) {
        const QDomElement current = stack.takeLast();
        if (WordXml::is(current, local_name)) {
            texts.append(current.text());
            continue;
        }
        for (QDomElement child = current.lastChildElement(); !child.isNull(); child = child.previousSiblingElement())
            stack.append(child);
    }
    return texts;
}

// The words of a DrawingML text body: its paragraphs apart by a blank.
QString bodyText(const QDomElement& body)
{
    QStringList paragraphs;
    for (QDomElement p = body.firstChildElement(); !p.isNull(); p = p.nextSiblingElement()) {
        if (WordXml::is(p, "p"))
            paragraphs.append(textsBelow(p, "t").join(QString()));
    }
    return paragraphs.join(QLatin1Char(' ')).simplified();
}

}

void WordFigureReader::Private::leaveOutGraphic(const QDomElement& element, const QString& name)
{
    WordFigureReader::LeftOutGraphic graphic;
    QString id;
    if (WordXml::is(element, "chart")) {
        graphic.kind = WordFigureReader::LeftOutGraphic::Kind::Chart;
        id = WordXml::attribute(element, QStringLiteral("id"));
    } else if (WordXml::is(element, "relIds")) {
        graphic.kind = WordFigureReader::LeftOutGraphic::Kind::Diagram;
        id = WordXml::attribute(element, QStringLiteral("dm"));
    } else {
        return;
    }
    const QString path = getDocumentRelsTarget(id);
    if (!path.isEmpty())
        graphic.text = graphic.kind == WordFigureReader::LeftOutGraphic::Kind::Chart ? chartTitle(path) : diagramText(path);
    graphic.name = name;
    if (graphic.name.isEmpty() && document_rels)
        graphic.name = document_rels->getRelationshipInfo(id).target;
    left_out_graphics.append(graphic);
}

void WordFigureReader::Private::leaveOutFrame(const QDomElement& frame)
{
    const QString name = WordXml::attribute(WordXml::firstChild(frame, QStringLiteral("cNvPr")), QStringLiteral("name"));
    const QDomElement data = WordXml::firstChild(WordXml::firstChild(frame, QStringLiteral("graphic")),
                                                 QStringLiteral("graphicData"));
    for (QDomElement child = data.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        leaveOutGraphic(child, name.isEmpty() ? drawing_name : name);
}

QString WordFigureReader::Private::chartTitle(const QString& path)
{
    QDomDocument part;
    if (!WordXml::loadPart(path, part))
        return QString();
    // The chart's own title, not those of its axes; a newer chart (chartex)
    // is laid out the same way. Its words are written out, or taken from a
    // cell and kept with the chart.
    const QDomElement title = WordXml::firstChild(WordXml::firstChild(part.documentElement(), QStringLiteral("chart")),
                                                  QStringLiteral("title"));
    const QDomElement words = WordXml::firstChild(title, QStringLiteral("tx"));
    const QDomElement rich = WordXml::firstDescendant(words, "rich");
    if (!rich.isNull())
        return bodyText(rich);
    return textsBelow(words, "v").join(QLatin1Char(' ')).simplified();
}

QString WordFigureReader::Private::diagramText(const QString& path)
{
    QDomDocument part;
    if (!WordXml::loadPart(path, part))
        return QString();
    // The words of the diagram's nodes and assistants, in the order they are
    // kept; the other points (the document, connections, presentation) hold none.
    QStringList words;
    const QDomElement points = WordXml::firstChild(part.documentElement(), QStringLiteral("ptLst"));
    for (QDomElement point = points.firstChildElement(); !point.isNull(); point = point.nextSiblingElement()) {
        const QString type = WordXml::attribute(point, QStringLiteral("type"), QStringLiteral("node"));
        if (!WordXml::is(point, "pt") || (type != QLatin1String("node") && type != QLatin1String("asst")))
            continue;
        const QString text = bodyText(WordXml::firstChild(point, QStringLiteral("t")));
        if (!text.isEmpty())
            words.append(text);
    }
    return words.join(QStringLiteral(" / "));
}
