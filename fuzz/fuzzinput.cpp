/*
 * Turns one raw fuzz input into reader settings and content. takeSwitches peels the leading bytes
 * off as a bit field, textInput and mdSpanInput copy its low bits onto the bool fields of a
 * format, and the bytes left over become the manuscript or the span text. writeWordPackage writes
 * a zip holding fixed content types, package relationships and an image, then adds the input's
 * NUL-separated pieces as the Word parts. The order of each field array decides which bit drives
 * which switch, so changing it changes how every stored input replays.
 */
#include "fuzzinput.h"

#include <QList>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace FuzzInput {

// Takes ceil(count / 8) bytes, or fewer if data is shorter, with byte i filling bits 8i to 8i+7.
// For example, count 18 takes 3 bytes, but 2 bytes of data give only bits 0 to 15 and leave the
// higher bits zero.
quint64 takeSwitches(QByteArray& data, int count)
{
    quint64 bits = 0;
    const int bytes = qMin((count + 7) / 8, data.size());
    for (int i = 0; i < bytes; i++)
        bits |= quint64(quint8(data.at(i))) << (8 * i);
    data.remove(0, bytes);
    return bits;
}

TextInput textInput(QByteArray data)
{
    TextInput input;
    // The 18 switches need 3 bytes, so bits 18 to 23 of the third byte go unused here.
    const quint64 bits = takeSwitches(data, 18);
    ReadingTextFormat& format = input.format;
    bool* const fields[] = {
        &format.first_line_headline, &format.headline, &format.paragraph_align, &format.paragraph_indent,
        &format.border, &format.page_break, &format.horizontal_rule, &format.ruby, &format.ruby_paren,
        &format.tcy, &format.bold, &format.italic, &format.em_mark, &format.em_mark2,
        &format.em_mark_comma, &format.image, &format.erase_consecutive_blank_line, &format.advance_mode,
    };
    // Bit i sets fields[i]: bit 0 is first_line_headline and bit 17 is advance_mode.
    for (int i = 0; i < int(sizeof(fields) / sizeof(fields[0])); i++)
        *fields[i] = (bits >> i) & 1;
    // The bytes go through QString and back to UTF-8, so manuscript always holds valid UTF-8.
    input.manuscript = QString::fromUtf8(data.constData(), data.size()).toUtf8();
    return input;
}

MdSpanInput mdSpanInput(QByteArray data)
{
    MdSpanInput input;
    // Three bytes are taken here: bits 0 to 17 feed the format fields, and bits 18 to 21 feed the
    // four settings below.
    const quint64 bits = takeSwitches(data, 24);
    ReadingMarkdownFormat& format = input.format;
    bool* const fields[] = {
        &format.page_break_before_h1, &format.convert_crlf_to_br, &format.keep_whitespace,
        &format.backslash_escape, &format.ruby_den, &format.ruby, &format.ruby_paren, &format.em_mark,
        &format.em_mark2, &format.em_mark_comma, &format.tcy, &format.strong_asterisk,
        &format.strong_underscore, &format.emphasis_asterisk, &format.emphasis_underscore,
        &format.strikethrough, &format.links, &format.code_span,
    };
    const int count = int(sizeof(fields) / sizeof(fields[0]));
    for (int i = 0; i < count; i++)
        *fields[i] = (bits >> i) & 1;
    // count is 18, so decode_references reads bit 18, replace_references bit 19, the UTF-16 choice
    // bit 20 and bound_marks bit 21.
    input.decode_references = (bits >> count) & 1;
    input.replace_references = (bits >> (count + 1)) & 1;
    const bool utf16 = (bits >> (count + 2)) & 1;
    input.bound_marks = (bits >> (count + 3)) & 1;
    // For UTF-16, the bytes are read as size / 2 code units in host byte order, and an odd last
    // byte is dropped (5 bytes give 2 units). Unpaired surrogates are passed through as they are.
    input.text = utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2)
                       : QString::fromUtf8(data);
    return input;
}

namespace {

const char kContentTypes[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/numbering.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>"
        "<Override PartName=\"/word/footnotes.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/>"
        "<Override PartName=\"/word/endnotes.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "<Override PartName=\"/word/theme/theme1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>"
        "</Types>";

const char kPackageRels[] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";

// A 1x1 PNG that pictures of the seeds can point at.
const unsigned char kPixel[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
    0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// Succeeds only when the whole of bytes is written and the entry reports no zip error after close.
bool addEntry(QuaZip& zip, const QString& name, const QByteArray& bytes)
{
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.getZipError() == 0;
}

}

bool writeWordPackage(const QByteArray& data, const QString& path)
{
    // Position in this list matches position in the split input: piece 0 becomes
    // word/document.xml, piece 1 word/styles.xml, and so on.
    static const char* const parts[] = {
        "word/document.xml", "word/styles.xml", "word/numbering.xml", "word/footnotes.xml",
        "word/endnotes.xml", "word/_rels/document.xml.rels", "word/settings.xml", "word/theme/theme1.xml",
    };
    const int part_count = int(sizeof(parts) / sizeof(parts[0]));
    // "A\0\0B" splits into A, an empty piece and B, so document.xml gets A, styles.xml is left out
    // and numbering.xml gets B. Input with no NUL yields only document.xml, and pieces past the
    // eighth are ignored.
    const QList<QByteArray> pieces = data.split('\0');

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // The fixed entries go first, and && stops at the first failure before any part is added.
    bool ok = addEntry(zip, QStringLiteral("[Content_Types].xml"), QByteArray(kContentTypes))
            && addEntry(zip, QStringLiteral("_rels/.rels"), QByteArray(kPackageRels))
            && addEntry(zip, QStringLiteral("word/media/image1.png"),
                        QByteArray(reinterpret_cast<const char*>(kPixel), int(sizeof(kPixel))));
    // Stops at the first entry that fails, because ok is part of the loop condition.
    for (int i = 0; ok && i < part_count && i < pieces.size(); i++) {
        if (!pieces.at(i).isEmpty())
            ok = addEntry(zip, QLatin1String(parts[i]), pieces.at(i));
    }
    // The archive is closed even after a failure, and success also requires close to report no zip
    // error.
    zip.close();
    return ok && zip.getZipError() == 0;
}

}
