#ifndef DRAWING2IMAGECONVERTER_H
#define DRAWING2IMAGECONVERTER_H

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <memory>

#include "document/document.h"
#include "document/drawingfigure.h"

// Paints one Word drawing (shapes, lines, text boxes, pictures) into a PNG
// file of its own.
class Drawing2ImageConverter : public QObject
{
    Q_OBJECT
public:
    explicit Drawing2ImageConverter(QObject* parent = nullptr);
    ~Drawing2ImageConverter() override;

    // The images go to "images" in folder (a fixed folder in the temporary
    // location when folder is empty), emptied here.
    void clearWorkFolder(const QString& folder);
    // The path of the PNG painted from items, or an empty string. The picture
    // holds the drawing's size and all that is painted past it.
    QString makeImage(const QList<DrawingFigure::DrawingItem>& items, const QSizeF& size);

signals:
    // What was left out or drawn otherwise (Warning level).
    void messageReported(Document::ReportLevel level, const QString& message);

public:
    // The drawing code; defined in drawing2imageconverter_p.h.
    class Private;

private:
    // The tests' door to the drawing code's state.
    friend struct Drawing2ImageConverterAccess;
    std::unique_ptr<Private> d;
};

#endif // DRAWING2IMAGECONVERTER_H
