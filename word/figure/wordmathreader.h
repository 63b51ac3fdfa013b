#ifndef WORDMATHREADER_H
#define WORDMATHREADER_H

#include <QDomElement>
#include <QList>
#include <QObject>
#include <memory>

#include "document/paragraphitem.h"

// Turns one Office Math formula (an m:oMath element) into a tree of math
// records: the structures (fractions, scripts, radicals, delimiters,
// matrices ...) with the text of their runs cut into numbers, identifiers,
// operators and spaces. Unknown elements are skipped; nothing is reported.
class WordMathReader : public QObject
{
    Q_OBJECT
public:
    explicit WordMathReader(QObject* parent = nullptr);
    ~WordMathReader() override;

    // Appends one MathBlock (block true) or MathInline item holding the
    // formula to list, only when the formula gave at least one math item.
    void parseMath(const QDomElement& element, QList<ParagraphItem>& list, bool block);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDMATHREADER_H
