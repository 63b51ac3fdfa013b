#include "wordfigurereader.h"

class WordFigureReader::Private
{
public:
    explicit Private(WordFigureReader* owner) : q(owner) {}
    WordFigureReader* q;
};

WordFigureReader::WordFigureReader(QObject* parent) : QObject(parent), d(new Private(this)) {}
WordFigureReader::~WordFigureReader() = default;

void WordFigureReader::setDocumentRels(WordRelationshipsReader*) {}
void WordFigureReader::setStyleReader(WordStyleReader*) {}
void WordFigureReader::setSettingsReader(WordSettingsReader*) {}
void WordFigureReader::setThemeReader(WordThemeReader*) {}
void WordFigureReader::setContentType(WordContentTypeReader*) {}
void WordFigureReader::setTargetFolder(const QString&) {}
void WordFigureReader::parseDrawing(const QDomElement&, QList<ParagraphItem>&) {}
