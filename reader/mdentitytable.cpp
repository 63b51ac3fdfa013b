#include "mdentitytable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The resource lives in a static library: nothing registers it unless a
// function that is surely linked does so. Q_INIT_RESOURCE must be called
// outside any namespace.
static void initReaderResource()
{
    Q_INIT_RESOURCE(reader);
}

static QHash<QString, QString> loadTable()
{
    initReaderResource();
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/reader/markdown_sp_chars.json"));
    if (!file.open(QIODevice::ReadOnly))
        return table;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    table.reserve(root.size());
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        QString text;
        const QJsonArray points = it.value().toArray();
        for (const QJsonValue& point : points) {
            const uint code = uint(point.toInt());
            if (QChar::requiresSurrogates(code)) {
                text.append(QChar(QChar::highSurrogate(code)));
                text.append(QChar(QChar::lowSurrogate(code)));
            } else {
                text.append(QChar(ushort(code)));
            }
        }
        table.insert(it.key(), text);
    }
    return table;
}

QHash<QString, QString> MdEntityTable::table()
{
    // Every reader needs it; parse the JSON once and share the copy.
    static const QHash<QString, QString> shared = loadTable();
    return shared;
}
