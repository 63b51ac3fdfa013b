#ifndef MATHMLMAKER_H
#define MATHMLMAKER_H

#include <memory>

#include <QDomDocument>
#include <QDomElement>
#include <QObject>

struct ParagraphItem;

// Writes the formula of a math paragraph item as a MathML element.
class MathMLMaker : public QObject
{
    Q_OBJECT
public:
    explicit MathMLMaker(QObject* parent = nullptr);
    ~MathMLMaker() override;

    // Appends the formula of item to parent: true when a math element was
    // appended, false when a fallback text stands in its place.
    bool makeMathML(QDomElement& parent, const ParagraphItem& item, QDomDocument& document);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // MATHMLMAKER_H
