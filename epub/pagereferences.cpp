/*
 * Reads reference attributes out of raw XML bytes and turns one reference into an absolute file
 * path. scan goes through MarkupScanner's tokens and keeps only start tags. From those it takes
 * the values of src, href and xlink:href, with entities undone by attributeText. target is
 * separate and resolves one such value against a folder.
 */
#include "epub/pagereferences.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

#include "document/markupscanner.h"
#include "document/urlrules.h"

namespace {

// An attribute value as the text it stands for.
QString attributeText(const char* begin, int length)
{
    const QString raw = QString::fromUtf8(begin, length);
    // With no '&' the decoded text is returned unchanged.
    if (!raw.contains(QLatin1Char('&')))
        return raw;
    QString text;
    text.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        // An '&' with no ';' after it is copied as a plain character, so "a&b" stays "a&b".
        const int end = raw.at(i) == QLatin1Char('&') ? raw.indexOf(QLatin1Char(';'), i) : -1;
        if (end < 0) {
            text += raw.at(i);
            continue;
        }
        // The name between '&' and ';', for example "amp" in "&amp;".
        const QStringRef name = raw.midRef(i + 1, end - i - 1);
        if (name == QLatin1String("amp"))
            text += QLatin1Char('&');
        else if (name == QLatin1String("lt"))
            text += QLatin1Char('<');
        else if (name == QLatin1String("gt"))
            text += QLatin1Char('>');
        else if (name == QLatin1String("quot"))
            text += QLatin1Char('"');
        else if (name == QLatin1String("apos"))
            text += QLatin1Char('\'');
        else if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "#x41" is read as hex and "#65" as decimal; both give 'A'. If parsing fails, the
            // whole reference is kept as written.
            const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16)
                                                                   : name.mid(1).toUInt(&ok, 10);
            if (!ok) {
                text += raw.midRef(i, end - i + 1);
            } else {
                const char32_t point = code;
                text += QString::fromUcs4(&point, 1);
            }
        } else {
            // Named references other than the five XML ones are kept as written.
            text += raw.midRef(i, end - i + 1);
        }
        // Moves to the ';' so the loop's ++i continues after it.
        i = end;
    }
    return text;
}

bool isReferenceName(const char* name, int length)
{
    // The length is checked before memcmp, and names match exactly: "HREF" is not taken.
    return (length == 3 && std::memcmp(name, "src", 3) == 0) || (length == 4 && std::memcmp(name, "href", 4) == 0)
        || (length == 10 && std::memcmp(name, "xlink:href", 10) == 0);
}

}

QStringList PageReferences::scan(const QByteArray& xml)
{
    QStringList references;
    const char* data = xml.constData();
    MarkupScanner scanner(xml);
    for (MarkupScanner::Token token; (token = scanner.next()) != MarkupScanner::Token::None;) {
        if (token != MarkupScanner::Token::StartTag)
            continue;
        for (const MarkupScanner::Attribute& attribute : scanner.attributes()) {
            if (attribute.has_value
                && isReferenceName(data + attribute.name_begin, attribute.name_end - attribute.name_begin))
                references << attributeText(data + attribute.value_begin, attribute.value_end - attribute.value_begin);
        }
    }
    return references;
}

QString PageReferences::target(const QString& reference, const QString& folder)
{
    if (reference.isEmpty() || reference.startsWith(QLatin1Char('#')) || !UrlRules::scheme(reference).isEmpty())
        return QString();
    const QString path = UrlRules::decodedPath(reference);
    if (path.isEmpty())
        return QString();
    // "../img/a.png" from "/b/text" becomes "/b/img/a.png".
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}
