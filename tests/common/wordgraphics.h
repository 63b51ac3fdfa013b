#ifndef WORDGRAPHICS_H
#define WORDGRAPHICS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

class DocxBuilder;

// What Word puts in a document that a book does not draw, written as Word
// 2016 writes it: charts, SmartArt diagrams, the newer charts that older Word
// shows as a picture, embedded objects with their preview. The add functions
// put a graphic's parts, relationships and content types into a package;
// the run functions give the w:r that shows it in the body.
namespace WordGraphics {

// A document.xml around body content, its root as Word writes it: every
// namespace Word declares, the newer ones ignorable.
QString document(const QString& body);

// A chart title typed in, and one taken from a cell of the chart's data.
QString typedTitle(const QString& text);
QString cellTitle(const QString& text);
// A column chart part; title is a title element, empty for a chart whose
// title was deleted. Its axes have titles of their own.
QString chartPart(const QString& title);
// A Word 2016 chart part (a box and whisker) with a title taken from a cell.
QString newerChartPart(const QString& title);
// A SmartArt list's data part holding words, one node each.
QString diagramData(const QStringList& words);

// word/charts/chart<number>.xml, related to the main part as id, with the
// workbook of its data.
void addChart(DocxBuilder& docx, const QString& id, int number, const QString& title);
// The five parts of a SmartArt diagram, related as id + "Data", "Layout",
// "Style", "Colors" and "Drawing".
void addDiagram(DocxBuilder& docx, const QString& id, int number, const QStringList& words);
// A Word 2016 chart (chartex) related as id, and the PNG picture Word keeps
// for older readers, related as picture_id.
void addNewerChart(DocxBuilder& docx, const QString& id, const QString& picture_id, int number,
                   const QByteArray& png);
// An embedded object's part related as id (a compound file, or a package
// such as an .xlsx when file_name says so) and its preview picture
// media/<preview_name> related as preview_id.
void addObject(DocxBuilder& docx, const QString& id, const QString& file_name, const QByteArray& data,
               const QString& preview_id, const QString& preview_name, const QByteArray& preview);

// A small picture in format ("PNG", "JPEG"), as Word keeps a preview.
QByteArray preview(const char* format);

// Runs holding a chart, a diagram, a newer chart, inline; description empty for none.
QString chartRun(const QString& id, const QString& name, const QString& description = QString());
QString diagramRun(const QString& id, const QString& name, const QString& description = QString());
QString newerChartRun(const QString& id, const QString& picture_id, const QString& name,
                      const QString& description = QString());
// A run holding an embedded object of prog_id, previewed in VML.
QString objectRun(const QString& prog_id, const QString& id, const QString& preview_id);
// A run holding a group of text boxes, each holding the paragraphs given,
// as Word writes one: the group for newer Word, VML for older.
QString groupRun(const QStringList& boxes);

}

#endif // WORDGRAPHICS_H
