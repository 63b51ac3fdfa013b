/*
 * Builds the XML text and package parts a test needs to put charts, newer-style charts, diagrams,
 * embedded objects and grouped text boxes into a generated DOCX. Each add method writes parts,
 * relationships and content types into a DocxBuilder, and the matching run method returns the w:r
 * fragment that points at those relationships by id. A test therefore passes the same id, and for
 * newer charts the same picture id, to both. document wraps the runs in a full main part whose
 * root declares the w, wp, mc, v, o, wpg and wps prefixes and, through kR, the r prefix. The
 * anonymous helpers supply the shared inline drawing frame, the escaping and the chart rich text.
 */
#include "wordgraphics.h"

#include <QBuffer>
#include <QImage>

#include "docxbuilder.h"

namespace {

const char* const kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Content types are this prefix plus a suffix, e.g. "chart+xml" or "diagramData+xml".
const char* const kDrawingMl = "application/vnd.openxmlformats-officedocument.drawingml.";
// kA and kR are whole namespace attributes, pasted as written into start tags.
const char* const kA = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"";
const char* const kR = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

QString escaped(const QString& text)
{
    // Qt's toHtmlEscaped replaces <, >, & and the double quote, so the result fits both element
    // text and double-quoted attributes.
    return text.toHtmlEscaped();
}

// An inline drawing of 5 by 3 inches, its graphic data of uri holding content.
QString inlineDrawing(const QString& name, const QString& description, const char* uri, const QString& content)
{
    // An empty description drops the attribute instead of writing an empty descr.
    const QString descr = description.isEmpty() ? QString() : QStringLiteral(" descr=\"%1\"").arg(escaped(description));
    // The name is escaped, but uri and content go in as given, so content must already be
    // well-formed XML. Every drawing gets docPr id 7.
    return QStringLiteral("<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                          "<wp:extent cx=\"4572000\" cy=\"2743200\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
                          "<wp:docPr id=\"7\" name=\"%1\"%2/><wp:cNvGraphicFramePr/>"
                          "<a:graphic %3><a:graphicData uri=\"%4\">%5</a:graphicData></a:graphic></wp:inline></w:drawing>")
            .arg(escaped(name), descr, QLatin1String(kA), QLatin1String(uri), content);
}

QString richText(const QString& text)
{
    // The text is escaped and set as one run in one paragraph; the body and font settings are
    // fixed.
    return QStringLiteral("<c:rich><a:bodyPr rot=\"0\" spcFirstLastPara=\"1\" vertOverflow=\"ellipsis\" wrap=\"square\" "
                          "anchor=\"ctr\" anchorCtr=\"1\"/><a:lstStyle/><a:p><a:pPr><a:defRPr sz=\"1400\" b=\"0\"/></a:pPr>"
                          "<a:r><a:rPr lang=\"ja-JP\" altLang=\"en-US\"/><a:t>%1</a:t></a:r></a:p></c:rich>")
            .arg(escaped(text));
}

}

QString WordGraphics::document(const QString& body)
{
    // The body goes in raw inside w:body, ahead of a fixed section setup. kR fills the first
    // placeholder, so r: attributes in runs that do not declare the prefix themselves still
    // resolve.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:document xmlns:wpc=\"http://schemas.microsoft.com/office/word/2010/wordprocessingCanvas\" "
        "xmlns:cx=\"http://schemas.microsoft.com/office/drawing/2014/chartex\" "
        "xmlns:cx1=\"http://schemas.microsoft.com/office/drawing/2015/9/8/chartex\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:o=\"urn:schemas-microsoft-com:office:office\" %1 "
        "xmlns:m=\"http://schemas.openxmlformats.org/officeDocument/2006/math\" xmlns:v=\"urn:schemas-microsoft-com:vml\" "
        "xmlns:wp14=\"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:w10=\"urn:schemas-microsoft-com:office:word\" "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\" "
        "xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\" "
        "xmlns:w16se=\"http://schemas.microsoft.com/office/word/2015/wordml/symex\" "
        "xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\" "
        "xmlns:wpi=\"http://schemas.microsoft.com/office/word/2010/wordprocessingInk\" "
        "xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\" "
        "xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\" "
        "mc:Ignorable=\"w14 w15 w16se wp14\"><w:body>%2<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"1985\" w:right=\"1701\" w:bottom=\"1701\" w:left=\"1701\" w:header=\"851\" w:footer=\"992\" "
        "w:gutter=\"0\"/></w:sectPr></w:body></w:document>")
            .arg(QLatin1String(kR), body);
}

QString WordGraphics::typedTitle(const QString& text)
{
    // The title text is held in the chart itself as rich text, and the trailing autoTitleDeleted
    // val 0 marks the title as not deleted. The result is meant for the title argument of
    // chartPart.
    return QStringLiteral("<c:title><c:tx>%1</c:tx><c:overlay val=\"0\"/></c:title><c:autoTitleDeleted val=\"0\"/>")
            .arg(richText(text));
}

QString WordGraphics::cellTitle(const QString& text)
{
    // Here the title refers to cell B1 of the embedded sheet, and its text lives only in the
    // cached value, which is escaped.
    return QStringLiteral("<c:title><c:tx><c:strRef><c:f>Sheet1!$B$1</c:f><c:strCache><c:ptCount val=\"1\"/>"
                          "<c:pt idx=\"0\"><c:v>%1</c:v></c:pt></c:strCache></c:strRef></c:tx><c:overlay val=\"0\"/>"
                          "</c:title><c:autoTitleDeleted val=\"0\"/>")
            .arg(escaped(text));
}

QString WordGraphics::chartPart(const QString& title)
{
    // The value axis always gets this fixed rich-text title, set at the fourth placeholder.
    const QString axis_title = QStringLiteral("<c:title><c:tx>%1</c:tx><c:overlay val=\"0\"/></c:title>")
            .arg(richText(QString::fromUtf8("万円")));
    // An empty title gives autoTitleDeleted val 1 and no title element; otherwise the title goes
    // in raw, as produced by typedTitle or cellTitle. The single series holds two cached values,
    // 4.3 and 2.5, and the two axes cross each other through ids 1 and 2. externalData names rId1,
    // the id addChart adds for the workbook.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" %1 %2 "
        "xmlns:c16r2=\"http://schemas.microsoft.com/office/drawing/2015/06/chart\"><c:date1904 val=\"0\"/>"
        "<c:lang val=\"ja-JP\"/><c:roundedCorners val=\"0\"/><c:chart>%3<c:plotArea><c:layout/><c:barChart>"
        "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/><c:ser><c:idx val=\"0\"/>"
        "<c:order val=\"0\"/><c:tx><c:strRef><c:f>Sheet1!$B$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\">"
        "<c:v>Series 1</c:v></c:pt></c:strCache></c:strRef></c:tx><c:val><c:numRef><c:f>Sheet1!$B$2:$B$3</c:f>"
        "<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>4.3</c:v></c:pt>"
        "<c:pt idx=\"1\"><c:v>2.5</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser><c:axId val=\"1\"/>"
        "<c:axId val=\"2\"/></c:barChart><c:catAx><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/>"
        "</c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx>"
        "<c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
        "<c:axPos val=\"l\"/>%4<c:crossAx val=\"1\"/></c:valAx></c:plotArea><c:plotVisOnly val=\"1\"/></c:chart>"
        "<c:externalData r:id=\"rId1\"><c:autoUpdate val=\"0\"/></c:externalData></c:chartSpace>")
            .arg(QLatin1String(kA), QLatin1String(kR), title.isEmpty() ? QStringLiteral("<c:autoTitleDeleted val=\"1\"/>") : title,
                 axis_title);
}

QString WordGraphics::newerChartPart(const QString& title)
{
    // Three cached values, 1, 5 and 9, feed one box-and-whisker series, and the title is escaped
    // into the title text.
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<cx:chartSpace xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" %1 "
        "xmlns:cx=\"http://schemas.microsoft.com/office/drawing/2014/chartex\"><cx:chartData><cx:data id=\"0\">"
        "<cx:numDim type=\"val\"><cx:f>Sheet1!$A$2:$A$4</cx:f><cx:lvl ptCount=\"3\"><cx:pt idx=\"0\">1</cx:pt>"
        "<cx:pt idx=\"1\">5</cx:pt><cx:pt idx=\"2\">9</cx:pt></cx:lvl></cx:numDim></cx:data></cx:chartData><cx:chart>"
        "<cx:title pos=\"t\" align=\"ctr\" overlay=\"0\"><cx:tx><cx:txData><cx:v>%2</cx:v></cx:txData></cx:tx></cx:title>"
        "<cx:plotArea><cx:plotAreaRegion><cx:series layoutId=\"boxWhisker\" uniqueId=\"{1}\"><cx:dataId val=\"0\"/>"
        "</cx:series></cx:plotAreaRegion></cx:plotArea></cx:chart></cx:chartSpace>").arg(QLatin1String(kR), escaped(title));
}

QString WordGraphics::diagramData(const QStringList& words)
{
    // The document point, a node per word with the connections Word keeps
    // between them, and the presentation points, which hold no words.
    QString points = QStringLiteral("<dgm:pt modelId=\"{00000000-0000-0000-0000-000000000001}\" type=\"doc\">"
                                    "<dgm:prSet loTypeId=\"urn:microsoft.com/office/officeart/2005/8/layout/vList2\"/>"
                                    "<dgm:spPr/><dgm:t><a:bodyPr/><a:lstStyle/><a:p><a:endParaRPr lang=\"ja-JP\"/>"
                                    "</a:p></dgm:t></dgm:pt>");
    // Each word takes three consecutive ids from n, written as the last two digits of the id: its
    // node, its parent transition and the connection that transition names. Words "a" and "b" take
    // 10 to 12 and 13 to 15.
    int n = 10;
    for (const QString& word : words) {
        points += QStringLiteral("<dgm:pt modelId=\"{00000000-0000-0000-0000-0000000000%1}\"><dgm:prSet phldrT=\"[Text]\"/>"
                                 "<dgm:spPr/><dgm:t><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"ja-JP\" "
                                 "altLang=\"en-US\"/><a:t>%2</a:t></a:r></a:p></dgm:t></dgm:pt>"
                                 "<dgm:pt modelId=\"{00000000-0000-0000-0000-0000000000%3}\" type=\"parTrans\" "
                                 "cxnId=\"{00000000-0000-0000-0000-0000000000%4}\"><dgm:prSet/><dgm:spPr/><dgm:t><a:bodyPr/>"
                                 "<a:lstStyle/><a:p><a:endParaRPr lang=\"ja-JP\"/></a:p></dgm:t></dgm:pt>")
                .arg(n).arg(escaped(word)).arg(n + 1).arg(n + 2);
        n += 3;
    }
    // Id 99 is kept for this point, whose presAssocID points back at the document point.
    points += QStringLiteral("<dgm:pt modelId=\"{00000000-0000-0000-0000-000000000099}\" type=\"pres\">"
                             "<dgm:prSet presAssocID=\"{00000000-0000-0000-0000-000000000001}\" presName=\"linear\" "
                             "presStyleCnt=\"0\"/><dgm:spPr/></dgm:pt>");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                          "<dgm:dataModel xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" %1>"
                          "<dgm:ptLst>%2</dgm:ptLst><dgm:cxnLst/><dgm:bg/><dgm:whole/></dgm:dataModel>")
            .arg(QLatin1String(kA), points);
}

// number keeps the parts of several charts apart, so number 2 writes word/charts/chart2.xml and an
// embedded workbook whose name ends in 2.
void WordGraphics::addChart(DocxBuilder& docx, const QString& id, int number, const QString& title)
{
    const QString part = QStringLiteral("word/charts/chart%1.xml").arg(number);
    const QString workbook = QStringLiteral("Microsoft_Excel_Worksheet%1.xlsx").arg(number);
    docx.setPart(part, chartPart(title));
    // The embedded workbook is a fixed 22 bytes: a 4-byte signature followed by 18 zero bytes.
    docx.setPart(QStringLiteral("word/embeddings/") + workbook, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    // The target is relative to word/charts, where the chart part sits, and rId1 matches the
    // externalData id written by chartPart.
    docx.addRelationship(QStringLiteral("rId1"), QStringLiteral("package"), QStringLiteral("../embeddings/") + workbook,
                         false, part);
    // This relationship is the one whose id chartRun must be given.
    docx.addRelationship(id, QStringLiteral("chart"), QStringLiteral("charts/chart%1.xml").arg(number));
    // The chart content type is keyed by the part's full path, and the workbook's by its
    // extension.
    docx.setContentType(QLatin1Char('/') + part, QLatin1String(kDrawingMl) + QStringLiteral("chart+xml"));
    docx.setContentType(QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
}

// One call writes five parts under word/diagrams, with number in each file name, and gives each a
// relationship id made of id plus a suffix. For example, id "rId8" and number 1 give rId8Data for
// diagrams/data1.xml, and so on. diagramRun names the Data, Layout, Style and Colors ids built
// from the same id.
void WordGraphics::addDiagram(DocxBuilder& docx, const QString& id, int number, const QStringList& words)
{
    const QString dgm = QStringLiteral("xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"");
    struct Part {
        const char* suffix;     // of the relationship id
        const char* file;
        const char* rel_type;
        const char* content_type;
        // Whole part text, header included.
        QString xml;
    };
    // Prepended to every part but the data part, whose text from diagramData carries its own
    // header.
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    const Part parts[] = {
        {"Data", "data", "diagramData", "diagramData+xml", diagramData(words)},
        {"Layout", "layout", "diagramLayout", "diagramLayout+xml",
         head + QStringLiteral("<dgm:layoutDef %1 %2 uniqueId=\"urn:microsoft.com/office/officeart/2005/8/layout/vList2\">"
                               "<dgm:layoutNode name=\"linear\"/></dgm:layoutDef>").arg(dgm, QLatin1String(kA))},
        {"Style", "quickStyle", "diagramQuickStyle", "diagramStyle+xml",
         head + QStringLiteral("<dgm:styleDef %1 %2 uniqueId=\"urn:microsoft.com/office/officeart/2005/8/quickstyle/simple1\"/>")
                        .arg(dgm, QLatin1String(kA))},
        {"Colors", "colors", "diagramColors", "diagramColors+xml",
         head + QStringLiteral("<dgm:colorsDef %1 %2 uniqueId=\"urn:microsoft.com/office/officeart/2005/8/colors/accent1_2\"/>")
                        .arg(dgm, QLatin1String(kA))},
        {"Drawing", "drawing", "http://schemas.microsoft.com/office/2007/relationships/diagramDrawing", nullptr,
         head + QStringLiteral("<dsp:drawing xmlns:dsp=\"http://schemas.microsoft.com/office/drawing/2008/diagram\" %1 %2>"
                               "<dsp:spTree><dsp:nvGrpSpPr><dsp:cNvPr id=\"0\" name=\"\"/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr>"
                               "<dsp:grpSpPr/></dsp:spTree></dsp:drawing>").arg(dgm, QLatin1String(kA))},
    };
    for (const Part& entry : parts) {
        const QString file = QStringLiteral("diagrams/%1%2.xml").arg(QLatin1String(entry.file)).arg(number);
        docx.setPart(QStringLiteral("word/") + file, entry.xml);
        docx.addRelationship(id + QLatin1String(entry.suffix), QLatin1String(entry.rel_type), file);
        // The drawing part leaves content_type null because its type is not under the kDrawingMl
        // prefix; its relationship type is likewise a full URI, while the others are short names.
        docx.setContentType(QStringLiteral("/word/") + file,
                            entry.content_type ? QLatin1String(kDrawingMl) + QLatin1String(entry.content_type)
                                               : QStringLiteral("application/vnd.ms-office.drawingml.diagramDrawing+xml"));
    }
}

// Writes the chartEx part and a fallback picture. picture_id must match the one given to
// newerChartRun, whose fallback embeds it. The chart title is always "Box".
void WordGraphics::addNewerChart(DocxBuilder& docx, const QString& id, const QString& picture_id, int number,
                                 const QByteArray& png)
{
    const QString part = QStringLiteral("charts/chartEx%1.xml").arg(number);
    docx.setPart(QStringLiteral("word/") + part, newerChartPart(QStringLiteral("Box")));
    docx.addRelationship(id, QStringLiteral("http://schemas.microsoft.com/office/2014/relationships/chartEx"), part);
    docx.setContentType(QStringLiteral("/word/") + part, QStringLiteral("application/vnd.ms-office.chartex+xml"));
    const QString picture = QStringLiteral("media/chart%1.png").arg(number);
    docx.setPart(QStringLiteral("word/") + picture, png);
    docx.addRelationship(picture_id, QStringLiteral("image"), picture);
}

void WordGraphics::addObject(DocxBuilder& docx, const QString& id, const QString& file_name, const QByteArray& data,
                             const QString& preview_id, const QString& preview_name, const QByteArray& preview)
{
    docx.setPart(QStringLiteral("word/embeddings/") + file_name, data);
    // Word relates a compound file as an OLE object, an Office file as a package.
    docx.addRelationship(id, file_name.endsWith(QLatin1String(".bin")) ? QStringLiteral("oleObject")
                                                                        : QStringLiteral("package"),
                         QStringLiteral("embeddings/") + file_name);
    // Only a .xlsx embedding registers an extension content type here, so a .bin embedding adds
    // none.
    if (file_name.endsWith(QLatin1String(".xlsx")))
        docx.setContentType(QStringLiteral("xlsx"),
                            QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    docx.setPart(QStringLiteral("word/media/") + preview_name, preview);
    docx.addRelationship(preview_id, QStringLiteral("image"), QStringLiteral("media/") + preview_name);
    // Only .wmf and .emf previews register a content type here, and any other extension adds none.
    if (preview_name.endsWith(QLatin1String(".wmf")))
        docx.setContentType(QStringLiteral("wmf"), QStringLiteral("image/x-wmf"));
    else if (preview_name.endsWith(QLatin1String(".emf")))
        docx.setContentType(QStringLiteral("emf"), QStringLiteral("image/x-emf"));
}

// Draws a 16 by 8 pixel solid dark cyan image and encodes it into memory in format, a Qt image
// format name such as "PNG".
QByteArray WordGraphics::preview(const char* format)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    // QBuffer writes straight into data, and it must be open for writing before image.save can use
    // it.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

QString WordGraphics::chartRun(const QString& id, const QString& name, const QString& description)
{
    // id is the document-level chart relationship that addChart adds.
    return QStringLiteral("<w:r><w:rPr><w:noProof/></w:rPr>%1</w:r>")
            .arg(inlineDrawing(name, description, "http://schemas.openxmlformats.org/drawingml/2006/chart",
                               QStringLiteral("<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
                                              "%1 r:id=\"%2\"/>").arg(QLatin1String(kR), id)));
}

QString WordGraphics::diagramRun(const QString& id, const QString& name, const QString& description)
{
    // The four r: attributes are id plus Data, Layout, Style and Colors, matching the ids
    // addDiagram adds.
    return QStringLiteral("<w:r><w:rPr><w:noProof/></w:rPr>%1</w:r>")
            .arg(inlineDrawing(name, description, "http://schemas.openxmlformats.org/drawingml/2006/diagram",
                               QStringLiteral("<dgm:relIds xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" "
                                              "%1 r:dm=\"%2Data\" r:lo=\"%2Layout\" r:qs=\"%2Style\" r:cs=\"%2Colors\"/>")
                                       .arg(QLatin1String(kR), id)));
}

QString WordGraphics::newerChartRun(const QString& id, const QString& picture_id, const QString& name,
                                    const QString& description)
{
    const QString chart = inlineDrawing(
            name, description, "http://schemas.microsoft.com/office/drawing/2014/chartex",
            QStringLiteral("<cx:chart xmlns:cx=\"http://schemas.microsoft.com/office/drawing/2014/chartex\" %1 r:id=\"%2\"/>")
                    .arg(QLatin1String(kR), id));
    const QString picture = inlineDrawing(
            name, description, "http://schemas.openxmlformats.org/drawingml/2006/picture",
            QStringLiteral("<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
                           "<pic:cNvPr id=\"7\" name=\"%1\"/><pic:cNvPicPr><a:picLocks noChangeAspect=\"1\" "
                           "noChangeArrowheads=\"1\"/></pic:cNvPicPr></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"%2\"/>"
                           "<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr bwMode=\"auto\"><a:xfrm>"
                           "<a:off x=\"0\" y=\"0\"/><a:ext cx=\"4572000\" cy=\"2743200\"/></a:xfrm><a:prstGeom prst=\"rect\">"
                           "<a:avLst/></a:prstGeom></pic:spPr></pic:pic>").arg(escaped(name), picture_id));
    // Readers that support the cx1 namespace take the chart from Choice. Others fall back to the
    // picture, whose blip embeds picture_id. Both alternatives share name and description.
    return QStringLiteral("<w:r><mc:AlternateContent><mc:Choice Requires=\"cx1\">%1</mc:Choice><mc:Fallback>%2"
                          "</mc:Fallback></mc:AlternateContent></w:r>").arg(chart, picture);
}

QString WordGraphics::objectRun(const QString& prog_id, const QString& id, const QString& preview_id)
{
    // The arguments fill the placeholders out of parameter order: preview_id goes to the image
    // data, prog_id to ProgID and id to the object's r:id. This matches the preview and embedding
    // relationships that addObject adds. The shape size, shape ids and ObjectID are fixed.
    return QStringLiteral(
        "<w:r><w:rPr><w:position w:val=\"-6\"/></w:rPr><w:object w:dxaOrig=\"1460\" w:dyaOrig=\"320\">"
        "<v:shapetype id=\"_x0000_t75\" coordsize=\"21600,21600\" o:spt=\"75\" o:preferrelative=\"t\" "
        "path=\"m@4@5l@4@11@9@11@9@5xe\" filled=\"f\" stroked=\"f\"><v:stroke joinstyle=\"miter\"/>"
        "<v:path o:extrusionok=\"f\" gradientshapeok=\"t\" o:connecttype=\"rect\"/>"
        "<o:lock v:ext=\"edit\" aspectratio=\"t\"/></v:shapetype>"
        "<v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" style=\"width:73pt;height:16pt\" o:ole=\"\">"
        "<v:imagedata r:id=\"%1\" o:title=\"\"/></v:shape>"
        "<o:OLEObject Type=\"Embed\" ProgID=\"%2\" ShapeID=\"_x0000_i1025\" DrawAspect=\"Content\" "
        "ObjectID=\"_1700000000\" r:id=\"%3\"/></w:object></w:r>")
            .arg(preview_id, prog_id, id);
}

// Each string in boxes is raw paragraph XML placed in one text box, both as a DrawingML shape and
// as a VML shape for the fallback, and the boxes stack downward.
QString WordGraphics::groupRun(const QStringList& boxes)
{
    QString shapes;
    QString fallback;
    // top carries the next box's offset and ends as the total height: three boxes sit at 0, 457200
    // and 914400, and top ends at 1371200. An empty list gives a group of height 0 with no shapes.
    int top = 0;
    for (const QString& paragraphs : boxes) {
        shapes += QStringLiteral("<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"%1\"/>"
                                 "<a:ext cx=\"1828800\" cy=\"457200\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/>"
                                 "</a:prstGeom></wps:spPr><wps:txbx><w:txbxContent>%2</w:txbxContent></wps:txbx>"
                                 "<wps:bodyPr/></wps:wsp>")
                          .arg(top).arg(paragraphs);
        fallback += QStringLiteral("<v:shape style=\"position:absolute;top:%1;width:1828800;height:457200\">"
                                   "<v:textbox><w:txbxContent>%2</w:txbxContent></v:textbox></v:shape>")
                            .arg(top).arg(paragraphs);
        top += 457200;
    }
    // QString::arg fills every %1 with top, the group's height in the extent, the transform and
    // the VML coordsize. The second call fills %2 with the shapes and %3 with the fallback.
    return QStringLiteral(
                   "<w:r><mc:AlternateContent><mc:Choice Requires=\"wpg\"><w:drawing><wp:inline distT=\"0\" "
                   "distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"1828800\" cy=\"%1\"/><wp:effectExtent "
                   "l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"5\" name=\"Group 5\"/><wp:cNvGraphicFramePr/>"
                   "<a:graphic><a:graphicData uri=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\">"
                   "<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1828800\" "
                   "cy=\"%1\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1828800\" cy=\"%1\"/></a:xfrm>"
                   "</wpg:grpSpPr>%2</wpg:wgp></a:graphicData></a:graphic></wp:inline></w:drawing></mc:Choice>"
                   "<mc:Fallback><w:pict><v:group style=\"width:144pt;height:72pt\" coordsize=\"1828800,%1\">%3"
                   "</v:group></w:pict></mc:Fallback></mc:AlternateContent></w:r>")
            .arg(top).arg(shapes, fallback);
}
