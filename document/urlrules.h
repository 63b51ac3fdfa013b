#ifndef URLRULES_H
#define URLRULES_H

#include <QString>

// The rules for link addresses, in one place for every road that writes or
// checks a link (the link pass, the rewrite of carried XHTML, the Markdown
// reader and the Word reader): what counts as a scheme, which schemes a book
// keeps as links, and how percent-encoding is undone. Whether a text is a web
// address to be referred to, never fetched, is SupportFileType::isUrl.
class UrlRules
{
public:
    // The scheme of an address, lower-cased; empty when it has none. One
    // letter before a colon is a drive ("C:/x"), not a scheme.
    static QString scheme(const QString& address);

    // Whether a reading system may follow a link of this scheme: "http",
    // "https" and "mailto"; others (javascript, data, file...) stay words.
    static bool isAllowedScheme(const QString& scheme);

    // Percent-encoded UTF-8 back to text: "%E7%94%BB.png" is 画.png.
    static QString percentDecoded(const QString& text);

    // The path of an address without a scheme, percent-decoded; with
    // with_fragment, followed by "#" and the decoded fragment when the address
    // has one ("a%20b.md#x" gives "a b.md#x").
    static QString decodedPath(const QString& address, bool with_fragment = false);

    // An address as an href holds it: trimmed, and every character a URL may
    // not hold raw (blanks, { } | ^ < > " ` and backslashes, brackets outside
    // the host, anything not ASCII) percent-encoded as UTF-8. Escapes already
    // there stay; a "%" that begins none is a percent sign; a host name in
    // another script takes its ASCII form. Empty when no URL can be made of
    // it (a blank in the host name).
    static QString encoded(const QString& address);
};

#endif // URLRULES_H
