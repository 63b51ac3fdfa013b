#ifndef WORDFIGUREREADER_H
#define WORDFIGUREREADER_H

#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "document/document.h"
#include "document/paragraphitem.h"
#include "word/wordruntext.h"

class WordRelationshipsReader;
class WordStyleReader;
class WordSettingsReader;
class WordThemeReader;
class WordContentTypeReader;

// Turns one WordprocessingML w:drawing (DrawingML pictures, shapes, canvases
// and groups) into a Drawing paragraph item: a flat list of drawing objects,
// each with its chain of group transforms, and the size of the whole drawing
// in pixels at 192 per inch. Whatever it cannot read it leaves out.
//
// The Word reader wires it once per document; none of the readers it is
// given is owned.
class WordFigureReader : public QObject
{
    Q_OBJECT
public:
    // The largest drawing, in pixels, that is handed on; a larger extent is
    // scaled down (a crafted extent must not make the renderer allocate
    // gigabytes).
    static constexpr double maxDrawingPixels = 10000.0;

    explicit WordFigureReader(QObject* parent = nullptr);
    ~WordFigureReader() override;

    void setDocumentRels(WordRelationshipsReader* rels);
    void setStyleReader(WordStyleReader* style_reader);
    void setSettingsReader(WordSettingsReader* settings_reader);
    void setThemeReader(WordThemeReader* theme_reader);
    void setContentType(WordContentTypeReader* content_type_reader);
    // The main part's folder inside the package, "/word/" for word/document.xml.
    void setTargetFolder(const QString& folder);

    // The folder of the Word file: a medium a picture names lies there.
    void setDocumentFolder(const QString& folder);

    // Where the paragraph being read stands ("paragraph 3", "a footnote"),
    // asked when a warning names it; without one, warnings name no place.
    void setPlace(const std::function<QString()>& place);

    // Reads one w:drawing and appends at most one Drawing item to list (none
    // when the drawing holds no shape or picture).
    void parseDrawing(const QDomElement& drawing, QList<ParagraphItem>& list);

    // Whether a Drawing item is one plain picture or medium, shown as the
    // picture itself; shapes, groups and canvases are painted whole.
    static bool isPlainPicture(const ParagraphItem& drawing);

    // What a drawing holds that is not drawn: a chart, a SmartArt diagram,
    // a picture inside a text box; and what a text box holds that the body
    // reads and a box does not carry: a formula, a note reference, an
    // embedded object, a subdocument.
    struct LeftOutGraphic {
        enum class Kind { Chart, Diagram, BoxPicture, BoxFormula, BoxNote, BoxObject, BoxSubDocument };
        Kind kind = Kind::Chart;
        QString name;         // what Word calls it ("Chart 1"), else its part
        QString text;         // a chart's title, a diagram's words
        QString description;  // the author's, of a drawing that holds nothing else
        QDomElement element;  // the note reference, object or subdocument, for the Word reader to tell of
    };
    // What was left out of the drawings and text boxes read since the last
    // call, in document order, each once (of a box Word writes drawn and
    // again in VML, only one is read).
    QList<LeftOutGraphic> takeLeftOutGraphics();

    // The drawings standing in the text boxes read since the last call that
    // hold shapes, groups or canvases (a w:drawing), or text boxes (a
    // w:pict), in document order: a text box is drawn with its words only,
    // so each is read after it as it would be anywhere else.
    QList<QDomElement> takeBoxDrawings();

    // The symbol font codes the text boxes read since the last call keep as
    // they are (WordRunText::convertParagraphSymbols), as often as they
    // stand there, in order (a drawn box's words are painted, and only this
    // tells of them).
    QList<WordRunText::UnreadSymbol> takeUnknownSymbols();

    // The shapes of a VML drawing (a w:pict, or the w:object a VML picture
    // previews) in document order, those of its groups at any depth in
    // their group's place; the groups themselves are not in the list.
    static QList<QDomElement> vmlShapes(const QDomElement& pict);

    // The paragraphs of a VML text box (v:textbox) as Text and Br items, a
    // line break between paragraphs that hold words, appended to list at the
    // place of its run.
    void parseVmlTextBox(const QDomElement& textbox, QList<ParagraphItem>& list);

    // The file of a picture of the package that the document names as name
    // (the relationship's target when it has none), or an empty string when
    // the picture is left out with a Warning: a file the package does not
    // hold, a format that cannot be shown, an SVG that refers to other files.
    // plain: the picture goes into the book as it is (only PNG and JPEG can).
    QString acceptPicture(const QString& path, const QString& name, bool plain);
    // A picture whose relationship was refused: its target names a part the
    // package does not hold, or a place outside it. Tells that the picture
    // name is left out and why, and gives true; false for any other
    // relationship.
    bool tellUnreadTarget(const QString& id, const QString& name);
    // While held, a picture left out is not told on its own: the caller
    // tells of what it stands for (an embedded object Word shows by it).
    // Releasing gives why each picture since the hold was left out.
    void holdPictureWarnings();
    QStringList releasePictureWarnings();

    // The file a medium named in a document stands for: a web address as it
    // is, a relative name beside the document that stays inside its folder;
    // empty for anything else (an absolute path, "..", a link leading out).
    static QString localMediumPath(const QString& name, const QString& document_folder);

signals:
    // Warnings about what was changed on the way (a drawing scaled down to
    // the size limit). The Word reader forwards them into the run's report.
    void messageReported(Document::ReportLevel level, const QString& message);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDFIGUREREADER_H
