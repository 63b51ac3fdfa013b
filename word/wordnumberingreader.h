#ifndef WORDNUMBERINGREADER_H
#define WORDNUMBERINGREADER_H

#include <memory>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "document/paragraphproperty.h"

class WordStyleReader;

// One list definition: an abstract numbering, or an instance holding a copy
// of its abstract definition's levels.
struct NumberingItem
{
    QString id;
    QHash<int, NumberingProperty> levels;   // keyed by ilvl
};

// Reads the numbering part of a Word package and turns a paragraph's list
// membership (instance id, level) into its finished label. One running
// counter per instance and level, so labels come out in document order.
class WordNumberingReader : public QObject
{
    Q_OBJECT
public:
    explicit WordNumberingReader(QObject* parent = nullptr);
    ~WordNumberingReader() override;

    // True when the root is "numbering" and at least one "num" was read.
    bool setContent(const QString& path);
    void setStyeReader(WordStyleReader* style_reader);

    // The level's definition with its finished label in level_text; steps
    // the counter of (num_id, level) unless the level is a bullet.
    NumberingProperty getNumberingProperty(const QString& num_id, int level);
    bool isEnableNumberingProperty(const QString& num_id) const;
    // Every counter back to 0.
    void resetCounter();
    // The counter of (num_id, level) one step down, not below 0.
    void rollbackCounter(const QString& num_id, int level);
    // Undoes exactly what the latest label of num_id changed (the stepped
    // counter and the deeper counters it restarted). True when there was
    // such a label to undo; each label is undone at most once.
    bool rollbackLastNumbering(const QString& num_id);
    bool isEmpty() const;
    // What went wrong while labels were made since the last call.
    QStringList takeWarnings();

    // The number n in the style of a numFmt value ("decimal", "upperRoman",
    // "aiueoFullWidth", "japaneseCounting" ...).
    static QString getFormattedNumber(const QString& num_fmt, int n);

private:
    class Private;
    std::unique_ptr<Private> d;
};

#endif // WORDNUMBERINGREADER_H
