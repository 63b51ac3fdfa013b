#ifndef FUZZINPUT_H
#define FUZZINPUT_H

#include <QByteArray>
#include <QString>

#include "reader/readingmarkdownformat.h"
#include "reader/readingtextformat.h"

// How the fuzz targets read their input: the leading switch bytes, the
// reader settings they choose and the files made from the rest. The targets
// and tst_fuzzregressions both decode through here, so an input the fuzzer
// kept replays in the tests exactly as the fuzzer saw it.
namespace FuzzInput {

// Takes the leading bytes as switch bits (one bit per switch, the first
// byte the lowest) and removes them from data.
quint64 takeSwitches(QByteArray& data, int count);

// The plain-text reader: three switch bytes for its 18 switches, then the
// manuscript. Bytes that are no UTF-8 become replacement characters: a
// manuscript that is neither UTF-8 nor Shift_JIS is refused before parsing
// (its decoding has tests of its own).
struct TextInput {
    ReadingTextFormat format;
    QByteArray manuscript;
};
TextInput textInput(QByteArray data);

// The Markdown span parser: three switch bytes (its 18 switches, then
// whether character references are decoded, whether references are
// replaced, whether the text is UTF-16, and whether marks nest within the
// bound of a Markdown file), then the text.
struct MdSpanInput {
    ReadingMarkdownFormat format;
    bool decode_references = false;
    bool replace_references = false;
    bool bound_marks = false;
    QString text;
};
MdSpanInput mdSpanInput(QByteArray data);

// A Word package: the input is cut at NUL bytes into the parts
// word/document.xml, word/styles.xml, word/numbering.xml,
// word/footnotes.xml, word/endnotes.xml, word/_rels/document.xml.rels,
// word/settings.xml and word/theme/theme1.xml, in this order (missing
// or empty ones are left out); the content types and the package
// relationships are the ones Word writes. False when the file cannot be
// written.
bool writeWordPackage(const QByteArray& data, const QString& path);

}

#endif // FUZZINPUT_H
