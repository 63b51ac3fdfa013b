#ifndef WORDFIGUREREADER_H
#define WORDFIGUREREADER_H

#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "document/document.h"
#include "document/paragraphitem.h"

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

    // Reads one w:drawing and appends at most one Drawing item to list (none
    // when the drawing holds no shape or picture).
    void parseDrawing(const QDomElement& drawing, QList<ParagraphItem>& list);

signals:
    // Warnings about what was changed on the way (a drawing scaled down to
    // the size limit). The Word reader forwards them into the run's report.
    void messageReported(Document::ReportLevel level, const QString& message);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDFIGUREREADER_H
