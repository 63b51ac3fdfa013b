#ifndef URLRULES_H
#define URLRULES_H

#include <QByteArray>
#include <QString>

// The rules for link addresses, in one place for every road that writes or
// checks a link (the link pass, the rewrite of carried XHTML, the Markdown
// reader, the plain-text reader and the Word reader) or an address a page or
// style sheet would fetch: what counts as a scheme, how a reading system
// reads an address, which schemes a book keeps as links, how an address is
// percent-encoded and how that is undone. Whether a text is a web address to
// be referred to, never fetched, is SupportFileType::isUrl.
class UrlRules
{
public:
    // An address as a reading system reads it, whatever the page or sheet
    // that holds it: tabs and line ends dropped, controls and blanks at
    // either end trimmed, and a backslash read as a slash; so a blank
    // before "http:", a tab inside it or backslashes for its slashes
    // change nothing. The rules that judge where an address leads take it
    // as read here, once.
    static QString asRead(const QString& address);

    // What a data address carries, read as a browser reads it (its
    // backslashes kept, as in any address of a scheme not the web's, its
    // fragment no part of it), its escapes undone, and its base64 when the
    // last parameter of its media type says so ("text/css; base64"), as
    // browsers forgive it: base64 they refuse carries nothing, as does an
    // address without a ","; false for any other address.
    static bool dataContent(const QString& address, QByteArray* content);

    // The scheme of an address, lower-cased; empty when it has none. One
    // letter before a colon is a drive ("C:/x"), not a scheme.
    static QString scheme(const QString& address);

    // Whether an address, as read, names a place of the book itself: it has
    // no scheme and names no host ("//host/x" leaves the book as surely as
    // a scheme does). Text that is no address at all ("・") is such a place.
    static bool isLocal(const QString& read);

    // Whether a text, as read, makes a reading system that takes it for an
    // address fetch from outside the book: it names another host ("//host/x")
    // or a scheme a reading system fetches through (the web's, ftp, file,
    // blob...). A scheme no reading system fetches through leaves nothing,
    // so text that only looks like one stays ("Tip: read this", "Chapter: "),
    // and so does a data address, which holds what it names. Nor does a
    // scheme that needs a host and names none ("HTTP: ", "HTTPS: 443"),
    // which is no address to a browser.
    static bool leavesTheBook(const QString& read);

    // Whether a reading system may follow a link of this scheme: "http",
    // "https" and "mailto"; others (javascript, data, file...) stay words.
    static bool isAllowedScheme(const QString& scheme);

    // Percent-encoded UTF-8 back to text: "%E7%94%BB.png" is 画.png.
    static QString percentDecoded(const QString& text);

    // The path of an address without a scheme, percent-decoded; with
    // with_fragment, followed by "#" and the decoded fragment when the address
    // has one ("a%20b.md#x" gives "a b.md#x").
    static QString decodedPath(const QString& address, bool with_fragment = false);

    // An address as an href holds it: trimmed, every escape it holds kept
    // as written, and every character a URL may not hold raw (blanks,
    // { } | ^ < > " ` and backslashes, brackets outside the host, a "#" after
    // the first, anything not ASCII) percent-encoded as UTF-8; a "%" that
    // begins no escape is a percent sign. A host name in another script takes
    // its ASCII form. An address no URL can be made of (a blank in its host,
    // a bracket left open) is encoded character by character all the same,
    // so that it still names what was written; isFollowable refuses it.
    static QString encoded(const QString& address);

    // Whether a reading system may follow a link to this address: its scheme
    // is one a book keeps, it makes a URL, a web address names its host and
    // a mail address names something after its scheme ("http://" and
    // "mailto:" alone lead nowhere).
    static bool isFollowable(const QString& address);
};

#endif // URLRULES_H
