#include "wordmathreader.h"

class WordMathReader::Private
{
public:
    explicit Private(WordMathReader* owner) : q(owner) {}
    WordMathReader* q;
};

WordMathReader::WordMathReader(QObject* parent) : QObject(parent), d(new Private(this)) {}
WordMathReader::~WordMathReader() = default;

void WordMathReader::parseMath(const QDomElement&, QList<ParagraphItem>&, bool) {}
