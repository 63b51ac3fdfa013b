#include "wordstylereader.h"

#include "word/figure/wordthemereader.h"

class WordStyleReader::Private
{
public:
    explicit Private(WordStyleReader* owner) : owner(owner) {}
    WordStyleReader* owner;
};

WordStyleReader::WordStyleReader(QObject* parent) : QObject(parent), d(new Private(this)) {}
WordStyleReader::~WordStyleReader() = default;

bool WordStyleReader::setContent(const QString&, const QString&, const WordThemeReader*) { return false; }
void WordStyleReader::parseParagraphProperty(const QDomElement&, ParagraphProperty&) {}
void WordStyleReader::parseParagraphRunProperty(const QDomElement&, ParagraphProperty&) {}
void WordStyleReader::parseTableProperty(const QDomElement&, ParagraphProperty&, Document::TableStylePropertyType) {}
void WordStyleReader::parseTableColumnProperty(const QDomElement&, ParagraphProperty&) {}
void WordStyleReader::parseParagraphPropertyIndent(const QDomElement&, IndentProperty&, int) {}
StyleItem WordStyleReader::getStyleItem(const QString&) { return StyleItem(); }
void WordStyleReader::setCurrentSection(const SectionProperty&) {}
bool WordStyleReader::isGothicFont(const QString&) const { return false; }
QColor WordStyleReader::colorHexStringTo(const QString&) { return QColor(); }
QColor WordStyleReader::colorNameTo(const QString&) { return QColor(); }
