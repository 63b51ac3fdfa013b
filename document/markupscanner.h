#ifndef MARKUPSCANNER_H
#define MARKUPSCANNER_H

#include <QByteArray>
#include <QVarLengthArray>

// A light scan of XML or HTML mark-up, one token at a time, without building
// a tree: start tags with their names and attributes (quoted or not), end
// tags, and comments, CDATA sections, processing instructions and
// declarations passed over whole; text between them is skipped. It checks
// little: a token the bytes end inside, or a start tag a "<" breaks off, is
// handed out unterminated, and the scan goes on after it.
class MarkupScanner
{
public:
    enum class Token { None, StartTag, EndTag, Comment, CData, ProcessingInstruction, Declaration };

    // Byte offsets into the mark-up; a value stands inside its quotes.
    struct Attribute
    {
        int name_begin = 0;
        int name_end = 0;
        int value_begin = 0;
        int value_end = 0;
        bool has_value = false;
    };

    explicit MarkupScanner(const QByteArray& markup, int from = 0);

    // The next token, or None past the last one.
    Token next();

    // The token handed out last: its "<", and past its ">" (or where it
    // broke off).
    int begin() const { return m_begin; }
    int end() const { return m_end; }
    bool terminated() const { return m_terminated; }
    // A tag's name as written; empty for a "<" that starts no tag.
    int nameBegin() const { return m_name_begin; }
    int nameEnd() const { return m_name_end; }
    // Whether the tag's name without its prefix is name, in any case.
    bool localNameIs(const char* name) const;
    // A start tag written "<name ... />".
    bool selfClosing() const;
    const QVarLengthArray<Attribute, 8>& attributes() const { return m_attributes; }

    // The end marker of a comment, CDATA section or processing instruction.
    static const char* endMarker(Token token);

private:
    void readStartTag(int from);
    bool skipPast(const char* marker, int from);

    QByteArray m_markup;  // shared, not copied
    const char* m_data;
    int m_size;
    int m_next;
    int m_begin = 0;
    int m_end = 0;
    bool m_terminated = false;
    int m_name_begin = 0;
    int m_name_end = 0;
    Token m_token = Token::None;
    QVarLengthArray<Attribute, 8> m_attributes;
};

#endif // MARKUPSCANNER_H
