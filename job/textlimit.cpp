#include "textlimit.h"

bool TextLimit::fits(const QString& text, int max_bytes)
{
    // UTF-8 takes at least one byte for each UTF-16 unit: a longer text is
    // refused without being converted.
    if (text.size() > max_bytes)
        return false;
    return text.toUtf8().size() <= max_bytes;
}

QString TextLimit::tooLong(const QString& key, int max_bytes)
{
    return tr("The value of %1 is longer than %2 bytes.").arg(key).arg(max_bytes);
}

QString TextLimit::tooLongInRow(const QString& key, int row, int max_bytes)
{
    return tr("The value of %1 in row %2 is longer than %3 bytes.").arg(key).arg(row).arg(max_bytes);
}
