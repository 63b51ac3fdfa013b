#include "wordonoff.h"

#include "word/wordxml.h"

bool WordOnOff::isOn(const QDomElement& element, const QString& attribute)
{
    if (element.isNull())
        return false;
    return WordOnOff::attribute(element, attribute, true);
}

bool WordOnOff::attribute(const QDomElement& element, const QString& attribute, bool when_missing)
{
    if (element.isNull() || !WordXml::hasAttribute(element, attribute))
        return when_missing;
    return value(WordXml::attribute(element, attribute), when_missing);
}

bool WordOnOff::value(const QString& text, bool when_empty)
{
    const QString v = text.trimmed();
    if (v.isEmpty())
        return when_empty;
    if (v == QLatin1String("0") || v == QLatin1String("false") || v == QLatin1String("off"))
        return false;
    return true;
}
