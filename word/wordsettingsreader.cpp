/*
 * Reads the clrSchemeMapping elements of a settings part and inverts them. For each of twelve
 * known attribute names with a non-empty value, that value becomes a key mapped to the name, so
 * getSchemeName turns a mapped value back into the attribute that names it, or gives empty when
 * none does. setContent must run before any lookup returns anything.
 */
#include "wordsettingsreader.h"

#include <QDomDocument>
#include <QHash>

#include "wordxml.h"

class WordSettingsReader::Private
{
public:
    explicit Private(WordSettingsReader* owner) : owner(owner) {}

    WordSettingsReader* owner;
    QHash<QString, QString> scheme_names;  // mapped value -> attribute name
};

WordSettingsReader::WordSettingsReader(QObject* parent)
    : QObject(parent), d(new Private(this))
{
}

WordSettingsReader::~WordSettingsReader() = default;

bool WordSettingsReader::setContent(const QString& path)
{
    QDomDocument doc;
    if (!WordXml::loadPart(path, doc))
        return false;
    static const char* const names[] = {"followedHyperlink", "hyperlink", "accent1", "accent2",
                                        "accent3", "accent4", "accent5", "accent6",
                                        "t1", "t2", "bg1", "bg2"};
    bool found = false;
    const QDomElement root = doc.documentElement();
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (WordXml::localName(child) != QLatin1String("clrSchemeMapping"))
            continue;
        found = true;
        for (const char* name : names) {
            const QString value = WordXml::attribute(child, QLatin1String(name));
            // When two attributes share a value, the name later in names wins: t1 and bg1 with the
            // same value leave that value mapped to "bg1".
            if (!value.isEmpty())
                d->scheme_names.insert(value, QLatin1String(name));
        }
    }
    return found;
}

QString WordSettingsReader::getSchemeName(const QString& value) const
{
    return d->scheme_names.value(value);
}
