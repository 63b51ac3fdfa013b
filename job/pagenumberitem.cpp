/*
 * Reads a page number stored either as a JSON number, rounded, or as decimal text.
 */
#include "pagenumberitem.h"

#include <QJsonValue>
#include <QtMath>

int PageNumberItem::pageFromJson(const QJsonValue& value)
{
    if (value.isDouble())
        return qRound(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? number : 0;
    }
    return 0;
}
