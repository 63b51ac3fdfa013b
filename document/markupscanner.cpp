/*
 * Scans mark-up bytes from left to right, one token per next() call. next() finds the following
 * "<" and picks the token kind from what comes after it. It then either skips to that kind's end
 * marker through skipPast or reads a start tag's name and attributes through readStartTag. Each
 * call resets the name and attribute state, so the accessors describe only the token handed out
 * last. m_next then moves to that token's end for the following call.
 */
#include "document/markupscanner.h"

#include <cstring>

#include "document/asciichars.h"

namespace {

// Bounds-checked, so a prefix that would run past size gives false and no byte beyond the data is
// read.
bool startsWith(const char* data, int size, int at, const char* prefix)
{
    const int length = int(std::strlen(prefix));
    return at + length <= size && std::memcmp(data + at, prefix, size_t(length)) == 0;
}

// Where a name ends: at a blank or at what ends or breaks off a tag.
bool endsName(char c)
{
    return AsciiChars::isBlank(c) || c == '>' || c == '/' || c == '<' || c == '=';
}

}

MarkupScanner::MarkupScanner(const QByteArray& markup, int from)
    : m_markup(markup), m_data(m_markup.constData()), m_size(m_markup.size()), m_next(from)
{
}

MarkupScanner::Token MarkupScanner::next()
{
    m_attributes.clear();
    m_name_begin = m_name_end = 0;
    m_token = Token::None;
    if (m_next >= m_size)
        return m_token;
    // Text before the "<" is skipped; with no "<" left, m_next jumps to the size so every later
    // call returns None at once.
    const void* open = std::memchr(m_data + m_next, '<', size_t(m_size - m_next));
    if (!open) {
        m_next = m_size;
        return m_token;
    }
    m_begin = int(static_cast<const char*>(open) - m_data);
    const int i = m_begin + 1;
    // This order matters: "!--" and "![CDATA[" also begin with "!", so testing the declaration
    // first would swallow them.
    if (startsWith(m_data, m_size, i, "!--")) {
        m_token = Token::Comment;
        m_terminated = skipPast("-->", i + 3);
    } else if (startsWith(m_data, m_size, i, "![CDATA[")) {
        m_token = Token::CData;
        m_terminated = skipPast("]]>", i + 8);
    } else if (startsWith(m_data, m_size, i, "?")) {
        m_token = Token::ProcessingInstruction;
        m_terminated = skipPast("?>", i + 1);
    } else if (startsWith(m_data, m_size, i, "!")) {
        m_token = Token::Declaration;
        m_terminated = skipPast(">", i + 1);
    } else if (startsWith(m_data, m_size, i, "/")) {
        m_token = Token::EndTag;
        // For "</p >" the name spans "p" and the token ends past the first ">" after it.
        m_name_begin = m_name_end = i + 1;
        while (m_name_end < m_size && !endsName(m_data[m_name_end]))
            ++m_name_end;
        m_terminated = skipPast(">", m_name_end);
    } else {
        m_token = Token::StartTag;
        readStartTag(i);
    }
    // For a "<" of text m_end is one past that "<", so each call moves forward and the scan cannot
    // stall.
    m_next = m_end;
    return m_token;
}

void MarkupScanner::readStartTag(int from)
{
    const char* p = m_data;
    const int n = m_size;
    m_name_begin = from;
    int k = from;
    while (k < n && !endsName(p[k]))
        ++k;
    m_name_end = k;
    m_terminated = false;
    if (k == from) {
        // A "<" of text: the scan goes on after it.
        m_end = from;
        return;
    }
    while (k < n) {
        const char c = p[k];
        if (c == '>') {
            m_end = k + 1;
            m_terminated = true;
            return;
        }
        if (c == '<')
            break;
        if (AsciiChars::isBlank(c) || c == '/') {
            ++k;
            continue;
        }
        Attribute attribute;
        attribute.name_begin = k;
        while (k < n && !endsName(p[k]))
            ++k;
        attribute.name_end = k;
        if (k == attribute.name_begin)
            ++k;  // a stray "=": passed over
        while (k < n && AsciiChars::isBlank(p[k]))
            ++k;
        // A name with no "=" keeps has_value false; a name that is empty (the stray "=" case)
        // never takes a value.
        if (k < n && p[k] == '=' && attribute.name_end > attribute.name_begin) {
            ++k;
            while (k < n && AsciiChars::isBlank(p[k]))
                ++k;
            attribute.has_value = true;
            if (k < n && (p[k] == '"' || p[k] == '\'')) {
                attribute.value_begin = k + 1;
                // For a="x y" the value spans x through y, excluding both quotes, and k moves past
                // the closing quote; with no closing quote the value runs to the end of the data.
                const void* close = std::memchr(p + k + 1, p[k], size_t(n - k - 1));
                attribute.value_end = close ? int(static_cast<const char*>(close) - p) : n;
                k = close ? attribute.value_end + 1 : n;
            } else {
                attribute.value_begin = k;
                // An unquoted value ends at a blank, ">" or "<", so in "<img src=a.png>" it is
                // "a.png".
                while (k < n && !AsciiChars::isBlank(p[k]) && p[k] != '>' && p[k] != '<')
                    ++k;
                attribute.value_end = k;
            }
        }
        if (attribute.name_end > attribute.name_begin)
            m_attributes.append(attribute);
    }
    // Reached on a "<" inside the tag or at the end of the data, both leaving m_terminated false.
    m_end = k;
}

bool MarkupScanner::skipPast(const char* marker, int from)
{
    // A start past the size gives -1 directly; an unfound marker leaves the token unterminated and
    // running to the end of the data.
    const int at = from <= m_size ? m_markup.indexOf(marker, from) : -1;
    m_end = at < 0 ? m_size : at + int(std::strlen(marker));
    return at >= 0;
}

bool MarkupScanner::localNameIs(const char* name) const
{
    int local = m_name_end;
    // Walks back to the last ":", so "w:P" yields local name "P", which matches "p" because
    // qstrnicmp ignores case.
    while (local > m_name_begin && m_data[local - 1] != ':')
        --local;
    const int length = int(std::strlen(name));
    return m_name_end - local == length && qstrnicmp(m_data + local, name, uint(length)) == 0;
}

bool MarkupScanner::selfClosing() const
{
    // The byte before ">" is tested, so "<br/>" and "<br />" both count.
    return m_token == Token::StartTag && m_terminated && m_end >= 2 && m_data[m_end - 2] == '/';
}

const char* MarkupScanner::endMarker(Token token)
{
    // Start and end tags and None have no marker and give nullptr.
    switch (token) {
    case Token::Comment:
        return "-->";
    case Token::CData:
        return "]]>";
    case Token::ProcessingInstruction:
        return "?>";
    case Token::Declaration:
        return ">";
    default:
        return nullptr;
    }
}
