#include "wordnumberingreader.h"

#include "word/wordstylereader.h"

class WordNumberingReader::Private
{
public:
    explicit Private(WordNumberingReader* owner) : owner(owner) {}
    WordNumberingReader* owner;
};

WordNumberingReader::WordNumberingReader(QObject* parent) : QObject(parent), d(new Private(this)) {}
WordNumberingReader::~WordNumberingReader() = default;

bool WordNumberingReader::setContent(const QString&) { return false; }
void WordNumberingReader::setStyeReader(WordStyleReader*) {}
NumberingProperty WordNumberingReader::getNumberingProperty(const QString&, int) { return NumberingProperty(); }
bool WordNumberingReader::isEnableNumberingProperty(const QString&) const { return false; }
void WordNumberingReader::resetCounter() {}
void WordNumberingReader::rollbackCounter(const QString&, int) {}
bool WordNumberingReader::rollbackLastNumbering(const QString&) { return false; }
bool WordNumberingReader::isEmpty() const { return true; }
QString WordNumberingReader::getFormattedNumber(const QString&, int n) { return QString::number(n); }
