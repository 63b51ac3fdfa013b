#ifndef WORDONOFF_H
#define WORDONOFF_H

#include <QDomElement>
#include <QString>

// The one reading of a WordprocessingML / Office Math on/off value
// (ST_OnOff): "true", "on" and "1" are on, "false", "off" and "0" are off.
// An element that is present without its value attribute is on; an absent
// (null) element is off. Every parser of on/off elements and attributes
// goes through here.
class WordOnOff
{
public:
    // The switch an element expresses by its presence and its value attribute
    // (local name, "val" by default). A null element is off.
    static bool isOn(const QDomElement& element, const QString& attribute = QStringLiteral("val"));

    // An on/off attribute of an element; when_missing when the element has
    // no such attribute (or it is empty).
    static bool attribute(const QDomElement& element, const QString& attribute, bool when_missing);

    // One on/off text; when_empty for an empty text. Values outside the
    // schema count as on, as a present switch does.
    static bool value(const QString& text, bool when_empty = true);
};

#endif // WORDONOFF_H
