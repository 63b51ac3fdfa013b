// How plain-text and Markdown manuscripts are decoded: UTF-8 and UTF-16 as
// they are, Shift_JIS (CP932) with a warning, anything else refused with the
// line that does not decode.
#include <QTextCodec>
#include <QtTest>

#include "document/manuscripttext.h"

namespace {

// The text in the codec, without a byte-order mark of the codec's own.
QByteArray encoded(const char* codec, const QString& text)
{
    // IgnoreHeader stops the UTF-16 codecs from writing their own byte-order mark, so each row
    // adds a mark by hand only where it wants one, and the windows-31j rows stay bare bytes.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForName(codec)->fromUnicode(text.constData(), text.size(), &state);
}

// Holds ①, which only CP932's Windows additions encode, and half-width katakana, which Shift_JIS
// writes as single bytes, so one text covers both byte shapes.
const QString kJapanese = QStringLiteral("# 見出し\n本文①、ｶﾀｶﾅと漢字\n");

}

class TestManuscriptText : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void missingFile();
};

// Each row gives the input bytes, whether decoding succeeds, the encoding found, the text
// expected, the report level, and a part the report must contain.
void TestManuscriptText::decode_data()
{
    using E = ManuscriptText::Encoding;
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");  // a part the report must hold

    // Levels are kept as int so that a plain column type works; decode() casts the result's level
    // the same way before comparing.
    const int none = int(Document::ReportLevel::Normal);
    const int warning = int(Document::ReportLevel::Warning);
    const int error = int(Document::ReportLevel::Error);
    const QByteArray utf8 = kJapanese.toUtf8();

    QTest::newRow("UTF-8 without byte-order mark")
            << utf8 << true << int(E::Utf8) << kJapanese << none << "";
    // The expected text is kJapanese itself, so U+FEFF must not reach the decoded text.
    QTest::newRow("UTF-8 with byte-order mark, which is left out")
            << QByteArray("\xEF\xBB\xBF") + utf8 << true << int(E::Utf8) << kJapanese << none << "";
    QTest::newRow("empty file is UTF-8") << QByteArray() << true << int(E::Utf8) << "" << none << "";
    // EF BF BF is well-formed UTF-8 for U+FFFF, so the decoder must stay with UTF-8 rather than
    // fall back to Shift_JIS, and it keeps the noncharacter.
    QTest::newRow("UTF-8 noncharacter is still UTF-8, not Shift_JIS")
            << QByteArray("a\xEF\xBF\xBF" "b") << true << int(E::Utf8) << QStringLiteral("a\xFFFF" "b") << none << "";
    QTest::newRow("UTF-16 little-endian with byte-order mark")
            << QByteArray("\xFF\xFE") + encoded("UTF-16LE", kJapanese) << true << int(E::Utf16) << kJapanese
            << none << "";
    QTest::newRow("UTF-16 big-endian with byte-order mark")
            << QByteArray("\xFE\xFF") + encoded("UTF-16BE", kJapanese) << true << int(E::Utf16) << kJapanese
            << none << "";
    // The length 5 is given because the bytes hold a zero; after the 2-byte mark, 3 bytes remain,
    // which cannot be whole UTF-16 units.
    QTest::newRow("UTF-16 byte-order mark before an odd byte count")
            << QByteArray("\xFF\xFE" "a\x00" "b", 5) << false << int(E::None) << "" << error << "UTF-16";
    QTest::newRow("Shift_JIS with Windows characters is read as CP932, with a warning")
            << encoded("windows-31j", kJapanese) << true << int(E::Cp932) << kJapanese << warning
            << "manuscript.txt is not UTF-8: read as Shift_JIS (CP932).";
    // Bytes at the ends of each range: 0xA1 and 0xDF alone, leads 0x81, 0xE0
    // and 0xFC, trails 0x40, 0x7E, 0x80 and 0xFC (髙 of 髙橋, as Windows writes it).
    QTest::newRow("Shift_JIS at the ends of its byte ranges")
            << QByteArray("\xA1\xDF\x81\x40\x83\x40\x83\x7E\x83\x80\xE0\x40\xFB\xFC\x8B\xB4\xFC\x4B\n")
            << true << int(E::Cp932) << QString::fromUtf8("｡ﾟ　ァミム漾髙橋黑\n") << warning
            << "manuscript.txt is not UTF-8: read as Shift_JIS (CP932).";
    QTest::newRow("neither UTF-8 nor Shift_JIS names the first bad line")
            << QByteArray("one\ntwo\n\x80\x80 three\n\xFF four\n") << false << int(E::None) << "" << error
            << "line 3 is neither UTF-8 nor Shift_JIS (CP932)";
    QTest::newRow("Shift_JIS lead byte cut off at the end")
            << encoded("windows-31j", QStringLiteral("本文\n続")).chopped(1) << false << int(E::None) << ""
            << error << "line 2";
    QTest::newRow("Shift_JIS broken late names that line, not the first line that is not UTF-8")
            << encoded("windows-31j", QStringLiteral("一\n二\n三\n")) + QByteArray("\x80\n") << false
            << int(E::None) << "" << error << "line 4 is";
    QTest::newRow("Shift_JIS lead byte before a byte no character has")
            << QByteArray("ok\n\x93\x20\n") << false << int(E::None) << "" << error << "line 2";
}

void TestManuscriptText::decode()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    QFETCH(int, level);
    QFETCH(QString, message);

    const QString path = QStringLiteral("/books/manuscript.txt");
    const ManuscriptText result = ManuscriptText::decode(data, path);
    QCOMPARE(result.ok, ok);
    QCOMPARE(int(result.encoding), encoding);
    // When decoding fails, the row's text column is not used and the result's text must be empty.
    QCOMPARE(result.text, ok ? text : QString());
    QCOMPARE(int(result.level), level);
    // An empty fragment means no report at all; otherwise the report must name the full path as
    // well as hold the fragment.
    if (message.isEmpty()) {
        QVERIFY2(result.message.isEmpty(), qPrintable(result.message));
    } else {
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        QVERIFY2(result.message.contains(path), qPrintable(result.message));
    }
}

void TestManuscriptText::missingFile()
{
    // A file that cannot be opened fails without a message, unlike bytes that fail to decode.
    const ManuscriptText result = ManuscriptText::read(QStringLiteral("/no/such/manuscript.txt"));
    QVERIFY(!result.ok);
    QVERIFY(result.message.isEmpty());
}

QTEST_GUILESS_MAIN(TestManuscriptText)
#include "tst_manuscripttext.moc"
