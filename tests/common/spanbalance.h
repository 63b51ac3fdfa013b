#ifndef SPANBALANCE_H
#define SPANBALANCE_H

#include <QHash>
#include <QList>
#include <QString>

#include "reader/mdspanitem.h"

// What is wrong with the span parser's final items, or an empty text: every
// opening marker of a kind needs its closing one (unclosed marks must have
// been rolled back into text), no item keeps children, and with a bound
// (max_depth above 0) no marker nests deeper than it. Shared by the
// regression tests and the span-parser fuzz target.
inline QString spanBalanceProblem(const MdSpanList& items, int max_depth = 0)
{
    QHash<quint64, int> open;
    int depth = 0;
    for (const MdSpanItem& item : items) {
        if (!item.children.isEmpty())
            return QStringLiteral("children left on an item");
        const quint64 kind = MdSpanKind::base(item.kind);
        if (item.kind == MdSpanKind::Text || kind == MdSpanKind::ParagraphBreak
                || kind == MdSpanKind::LineBreak || kind == MdSpanKind::LinkDefinition)
            continue;
        if (MdSpanKind::isClosing(item.kind)) {
            if (open.value(kind) <= 0)
                return QStringLiteral("closer 0x%1 without opener").arg(kind, 0, 16);
            open[kind]--;
            --depth;
        } else {
            open[kind]++;
            if (++depth > max_depth && max_depth > 0)
                return QStringLiteral("marker 0x%1 nested %2 deep").arg(kind, 0, 16).arg(depth);
        }
    }
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        if (it.value() != 0)
            return QStringLiteral("opener 0x%1 never closed").arg(it.key(), 0, 16);
    }
    return QString();
}

#endif // SPANBALANCE_H
