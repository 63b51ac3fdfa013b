#ifndef EQFIELD_H
#define EQFIELD_H

#include <QList>
#include <QString>
#include <QStringList>

// What an EQ field shows. Word writes ruby as an EQ field whose overstrike
// holds a raised reading and a base (\o\ad(\s\up 9(reading),base)); every
// other EQ field (an enclosed character, a fraction, a list ...) shows
// the text of its arguments, never its switches.
class EqField
{
public:
    explicit EqField(const QString& instruction);

    bool isRuby() const { return m_ruby; }
    QString base() const { return m_base; }
    QString reading() const { return m_reading; }
    // The visible text of a field that is not ruby.
    QString text() const { return m_text; }

private:
    struct Node {
        QString command;          // "o", "s", "f" ...; empty for plain text
        QString text;             // plain text
        QStringList options;      // "ad", "up", "lc" ...
        QString left, right;      // bracket characters of \b
        QList<QList<Node>> args;
    };
    using Sequence = QList<Node>;

    Sequence parseSequence(int& pos, bool in_args) const;
    void parseCommand(int& pos, Node& node) const;
    static QString visible(const Sequence& sequence);
    static QString visible(const Node& node);
    static const Node* single(const Sequence& sequence);

    QString m_source;
    bool m_ruby = false;
    QString m_base;
    QString m_reading;
    QString m_text;
};

#endif // EQFIELD_H
