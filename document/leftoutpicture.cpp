/*
 * Renders a left-out picture as bracketed description text and sorts its address into local or
 * elsewhere.
 */
#include "document/leftoutpicture.h"

#include "document/supportfiletype.h"
#include "document/urlrules.h"

QString LeftOutPicture::text(const QString& description)
{
    // Trimmed first, so blanks alone give nothing.
    const QString shown = description.trimmed();
    if (shown.isEmpty())
        return QString();
    return QLatin1Char('[') + shown + QLatin1Char(']');
}

bool LeftOutPicture::isFromElsewhere(const QString& address)
{
    return SupportFileType::isUrl(address) || !UrlRules::scheme(address).isEmpty();
}
