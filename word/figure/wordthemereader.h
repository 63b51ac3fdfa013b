#ifndef WORDTHEMEREADER_H
#define WORDTHEMEREADER_H

#include <memory>

#include <QColor>
#include <QDomElement>
#include <QList>
#include <QObject>
#include <QString>

#include "document/drawingfigure.h"

class WordSettingsReader;

// Reads the theme part of a Word package (colour scheme, theme fonts, fill
// styles) and is the one place where DrawingML colour choices are read: a
// choice becomes a ShapeStyleColor (base colour plus transforms), which
// DrawingMLColor resolves at paint time.
class WordThemeReader : public QObject
{
    Q_OBJECT
public:
    explicit WordThemeReader(QObject* parent = nullptr);
    ~WordThemeReader() override;

    // True when the part parsed and held a themeElements element.
    bool setContent(const QString& path);
    void setSettingsReader(WordSettingsReader* settings_reader);

    // The theme's major and minor fonts for the system's language (the latin
    // face when the theme names none for it); empty when the theme gave none.
    QString getMajarFont() const;
    QString getMinorFont() const;

    // Lays theme fill style idx (1-based) over fill; an idx outside the
    // theme's list leaves fill unchanged.
    void getShapeFillStyle(int idx, DrawingFigure::ShapeFillStyle& fill) const;
    // Reads the colour child of element (solidFill, a style reference, a
    // gradient stop) into color.
    void parseColorChoice(const QDomElement& element, DrawingFigure::ShapeStyleColor& color) const;
    // Appends the stops of an a:gsLst.
    void parseGradientStopList(const QDomElement& gsLst, QList<DrawingFigure::GradientStop>& stops) const;
    // A scheme colour by name (accent1, tx1 ...); opaque white when unknown.
    QColor getSchemeColor(const QString& name) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDTHEMEREADER_H
