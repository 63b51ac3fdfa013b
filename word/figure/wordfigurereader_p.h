#ifndef WORDFIGUREREADER_P_H
#define WORDFIGUREREADER_P_H

#include <QDomElement>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "document/drawingfigure.h"
#include "document/paragraphitem.h"
#include "word/figure/wordfigurereader.h"

class WordFigureReader::Private
{
public:
    explicit Private(WordFigureReader* owner);

    // The drawing walker.
    void parseDrawing(const QDomElement& drawing, QList<ParagraphItem>& list);
    void parseInline(const QDomElement& element, QList<DrawingFigure::DrawingItem>& items, QSizeF& size);
    void parseGraphicData(const QDomElement& graphicData, QList<DrawingFigure::DrawingItem>& items);
    void parseWpc(const QDomElement& canvas, QList<DrawingFigure::DrawingItem>& items);
    void parseWsp(const QDomElement& shape, QList<DrawingFigure::DrawingItem>& items);
    void parsePicture(const QDomElement& pic, QList<DrawingFigure::DrawingItem>& items);
    void parseWgp(const QDomElement& group, QList<DrawingFigure::DrawingItem>& items);
    void parseBlipFill(const QDomElement& blipFill, DrawingFigure::DrawingItem& item);
    void parseRelativeRect(const QDomElement& element, DrawingFigure::RelativeRect& rect);
    QString getDocumentRelsTarget(const QString& id);
    // Folds the group transforms of items[first ...] into drawing pixels.
    void scaleGroupItems(QList<DrawingFigure::DrawingItem>& items, int first);
    // The text of a drawing painted whole: the words of its text boxes,
    // paragraphs apart by a blank, and the descriptions of the pictures in
    // it, in the order of its objects.
    static QString drawingText(const ParagraphItem& item);
    // A w:drawing inside a text box: one that holds shapes, groups or
    // canvases is kept to be read after the box; of any other, where
    // nothing is drawn, its pictures, charts and diagrams are recorded as
    // left out. Gives its description, else those of its pictures.
    QString leaveOutNestedDrawing(const QDomElement& drawing);
    // A chart or a SmartArt diagram (the c:chart or dgm:relIds of graphic
    // data) recorded as left out, with its words.
    void leaveOutGraphic(const QDomElement& element, const QString& name);
    // The charts and diagrams of a graphic frame inside a group or a canvas.
    void leaveOutFrame(const QDomElement& frame);
    // The title of a chart part; the words of a diagram's data part.
    static QString chartTitle(const QString& path);
    static QString diagramText(const QString& path);
    // A description as the alt text of a picture: one line; "movie::" names a medium, no text.
    static QString descriptionText(const QString& description);
    void warnPicture(const QString& name, const QString& reason);
    // Tells of what a text box holds that is not read: an element no reader
    // takes, alternate content none of whose branches is read.
    void warnUnreadElement(const QDomElement& element);
    void warnUnreadAlternate(const QDomElement& alternate);
    // "in a text box in paragraph 3"; "in a text box" where no place is known.
    QString inTextBox() const;
    // Keeps the drawing within maxDrawingPixels, scaling it down as a whole.
    void limitDrawingSize(ParagraphItem& item);

    // Shape geometry, lines and fills.
    void parseShapeProperty(const QDomElement& spPr, DrawingFigure::ShapeProperty& property);
    void parsePresetGeometry2D(const QDomElement& prstGeom, DrawingFigure::ShapeProperty& property);
    void parseAdjustValues(const QDomElement& avLst, DrawingFigure::ShapeProperty& property);
    void parseCustomGeometry2D(const QDomElement& custGeom, DrawingFigure::ShapeProperty& property);
    void parseCustomGeometry2DPathList(const QDomElement& pathLst, DrawingFigure::ShapeProperty& property);
    void parseCustomGeometry2DPath(const QDomElement& path, DrawingFigure::ShapeProperty& property);
    void parseCustomGeometry2DPathPoints(const QDomElement& command, DrawingFigure::CustomGeometoryPathItem& item);
    void parseLineProperty(const QDomElement& ln, DrawingFigure::LineProperty& line);
    DrawingFigure::ShapeType getShapeType(const QString& name) const;
    DrawingFigure::LineEndType getLineEndType(const QString& name) const;
    static bool isLineShapeType(DrawingFigure::ShapeType type);
    void initShapeType();
    void initLineEndType();

    // Shape style, body properties and text boxes.
    void parseStyle(const QDomElement& style, DrawingFigure::ShapeStyle& shape_style);
    void parseBodyProperty(const QDomElement& bodyPr, DrawingFigure::BodyProperty& body);
    // The text box of a shape: its paragraphs, and the descriptions of the
    // drawings in them.
    void parseTextBox(const QDomElement& txbx, DrawingFigure::DrawingItem& item);
    // The paragraphs of a txbxContent (or of a table, row or cell in it).
    void parseTextBoxContent(const QDomElement& container, QList<ParagraphItem>& list);
    void parseParagraph(const QDomElement& p, QList<ParagraphItem>& list);
    // The runs of p and of the run containers (hyperlink, field, content
    // control, insertion, move) inside it, at any depth.
    void parseParagraphRuns(const QDomElement& parent, QList<ParagraphItem>& list, bool& had_property);
    void parseParagraphRunContent(const QDomElement& r, QList<ParagraphItem>& list);
    void parseRunChild(const QDomElement& child, QList<ParagraphItem>& list, ParagraphProperty& property);
    // The VML pictures (groups opened) inside a text box: recorded as left
    // out; gives their alternative texts. A drawing holding text boxes is
    // kept to be read after the box instead.
    QString leaveOutNestedPict(const QDomElement& pict);
    // Records a picture inside a text box as left out: text boxes are drawn
    // with their words only. That line tells all of it: a relationship of
    // the picture (id) refused is not told again.
    void leaveOutBoxPicture(const QString& name, const QString& id);
    // Records a formula (each of a formula paragraph), a note reference, an
    // embedded object or a subdocument inside a text box as left out.
    void leaveOutBoxContent(const QDomElement& element);
    // The file name of a relationship's target, refused or not, to name a
    // picture that has no name.
    QString partFileName(const QString& id) const;
    void parseParagraphProperty(const QDomElement& pPr, QList<ParagraphItem>& list);

    // Units and colours.
    static double emu2pixel(int emu);
    static double emu2pixel(const QString& text);
    static void pointMultiple(QPointF& point, double sx, double sy);
    static double pt2pixel(double pt);
    static double percentage(const QString& text);
    static double angle(const QString& text);
    void parseColorChoice(const QDomElement& element, DrawingFigure::ShapeStyleColor& color) const;
    void parseGradientStopList(const QDomElement& gsLst, QList<DrawingFigure::GradientStop>& stops) const;

    WordFigureReader* q;
    WordRelationshipsReader* document_rels = nullptr;
    WordStyleReader* style_reader = nullptr;
    WordSettingsReader* settings_reader = nullptr;
    WordThemeReader* theme_reader = nullptr;
    WordContentTypeReader* content_type_reader = nullptr;
    QString target_folder;
    QString document_folder;
    std::function<QString()> place;
    QString drawing_name;        // wp:docPr name of the drawing being read
    QStringList picture_names;   // the names of its pictures, in order
    QString drawing_description; // wp:docPr descr of the drawing being read
    QStringList box_descriptions;  // of the drawings inside the text box being read
    QList<QDomElement> box_drawings;  // read after their text boxes, not yet taken
    QList<WordFigureReader::LeftOutGraphic> left_out_graphics;  // not yet taken
    QList<WordRunText::UnreadSymbol> unknown_symbols;  // of the text boxes read, not yet taken
    bool holding_picture_warnings = false;
    QStringList held_picture_warnings;  // why each picture was left out while held
    QHash<QString, DrawingFigure::LineEndType> line_end_types;
    QHash<QString, DrawingFigure::ShapeType> shape_types;
};

#endif // WORDFIGUREREADER_P_H
