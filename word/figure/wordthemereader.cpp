#include "wordthemereader.h"

class WordThemeReader::Private
{
public:
    explicit Private(WordThemeReader* owner) : owner(owner) {}
    WordThemeReader* owner;
};

WordThemeReader::WordThemeReader(QObject* parent) : QObject(parent), d(new Private(this)) {}
WordThemeReader::~WordThemeReader() = default;

bool WordThemeReader::setContent(const QString&) { return false; }
void WordThemeReader::setSettingsReader(WordSettingsReader*) {}
QString WordThemeReader::getMajarFont() const { return QString(); }
QString WordThemeReader::getMinorFont() const { return QString(); }
void WordThemeReader::getShapeFillStyle(int, DrawingFigure::ShapeFillStyle&) const {}
void WordThemeReader::parseColorChoice(const QDomElement&, DrawingFigure::ShapeStyleColor&) const {}
void WordThemeReader::parseGradientStopList(const QDomElement&, QList<DrawingFigure::GradientStop>&) const {}
QColor WordThemeReader::getSchemeColor(const QString&) const { return QColor(Qt::white); }
QColor WordThemeReader::shapeStyleColor2QColor(const DrawingFigure::ShapeStyleColor& c) { return c.color; }
double WordThemeReader::percentage(const QString&) { return 0; }
double WordThemeReader::angle(const QString&) { return 0; }
