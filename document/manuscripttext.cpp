#include "document/manuscripttext.h"

#include <QFile>
#include <QTextCodec>

namespace {

// The text when every byte decodes with the codec; a null string otherwise.
QString strictly(const char* codec_name, const QByteArray& data)
{
    QTextCodec* codec = QTextCodec::codecForName(codec_name);
    if (!codec)
        return QString();
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = codec->toUnicode(data.constData(), data.size(), &state);
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return QString();
    return text.isNull() ? QStringLiteral("") : text;
}

// Shift_JIS as Windows writes it (CP932): single bytes below 0x80 and the
// half-width katakana 0xA1 to 0xDF, else a lead byte 0x81-0x9F or 0xE0-0xFC
// followed by a trail byte 0x40-0x7E or 0x80-0xFC. The codec quietly turns
// what it cannot map into U+FFFD, so the structure is checked here and the
// mapping by looking for U+FFFD.
bool isCp932(const QByteArray& data)
{
    for (int i = 0; i < data.size(); ++i) {
        const uchar b = uchar(data.at(i));
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF))
            continue;
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) || i + 1 >= data.size())
            return false;
        const uchar t = uchar(data.at(++i));
        if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)))
            return false;
    }
    const QString text = strictly("Shift_JIS", data);
    return !text.isNull() && !text.contains(QChar::ReplacementCharacter);
}

bool isUtf8(const QByteArray& data)
{
    return !strictly("UTF-8", data).isNull();
}

// The first line (from 1) that does not decode, 0 when every line does.
// Neither encoding has a character that spans a line feed (a trail byte is
// never 0x0A), so each line decodes on its own.
int firstBadLine(const QByteArray& data, bool (*decodes)(const QByteArray&))
{
    int line = 1;
    int start = 0;
    for (;;) {
        int end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        if (!decodes(data.mid(start, end - start)))
            return line;
        if (end >= data.size())
            return 0;
        ++line;
        start = end + 1;
    }
}

}

ManuscriptText ManuscriptText::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ManuscriptText();
    return decode(file.readAll(), path);
}

ManuscriptText ManuscriptText::decode(const QByteArray& data, const QString& path)
{
    ManuscriptText result;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        const bool little = data.startsWith("\xFF\xFE");
        result.text = strictly(little ? "UTF-16LE" : "UTF-16BE", data.mid(2));
        if (!result.text.isNull()) {
            result.ok = true;
            result.encoding = Encoding::Utf16;
            return result;
        }
        result.level = Document::ReportLevel::Error;
        result.message = tr("Can't read %1: it starts as UTF-16 but is not UTF-16 text.").arg(path);
        return result;
    }

    const QByteArray body = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
    result.text = strictly("UTF-8", body);
    if (!result.text.isNull()) {
        result.ok = true;
        result.encoding = Encoding::Utf8;
        return result;
    }

    const int bad_cp932 = firstBadLine(body, isCp932);
    if (bad_cp932 == 0) {
        result.ok = true;
        result.encoding = Encoding::Cp932;
        result.text = strictly("Shift_JIS", body);
        result.level = Document::ReportLevel::Warning;
        result.message = tr("%1 is not UTF-8: read as Shift_JIS (CP932).").arg(path);
        return result;
    }

    // The encoding that got further is the one the file was most likely
    // written in: its first bad line is the one to mend.
    result.text.clear();
    result.level = Document::ReportLevel::Error;
    result.message = tr("Can't read %1: line %2 is neither UTF-8 nor Shift_JIS (CP932).")
                             .arg(path).arg(qMax(firstBadLine(body, isUtf8), bad_cp932));
    return result;
}
