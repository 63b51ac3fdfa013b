#ifndef WORDSETTINGSREADER_H
#define WORDSETTINGSREADER_H

#include <QObject>
#include <QString>
#include <memory>

// Reads the colour scheme mapping of a Word settings part.
class WordSettingsReader : public QObject
{
    Q_OBJECT
public:
    explicit WordSettingsReader(QObject* parent = nullptr);
    ~WordSettingsReader() override;

    // True when the part holds at least one colour scheme mapping.
    bool setContent(const QString& path);

    // The mapping attribute ("accent1", "t1", ...) whose value is value;
    // empty when none.
    QString getSchemeName(const QString& value) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDSETTINGSREADER_H
