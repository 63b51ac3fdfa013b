// Manuscripts nested far deeper than any book needs, through tavu-cli: the
// program never crashes, ends with 0 or 1, says what it did with the depth
// and leaves no work folder behind.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "docxbuilder.h"
#include "testsupport.h"

namespace {

// One level of a kind, repeated: an opening written before the text and a
// closing after it (none for the line prefixes of Markdown).
QByteArray nested(const QByteArray& open, const QByteArray& close, int depth)
{
    QByteArray text;
    text.reserve((open.size() + close.size()) * depth + 8);
    for (int k = 0; k < depth; ++k)
        text += open;
    text += "x";
    for (int k = 0; k < depth; ++k)
        text += close;
    return text + "\n";
}

// A Word body of tables in cells, or content controls, depth deep.
QByteArray wordNesting(const QString& kind, int depth)
{
    QString open;
    QString close;
    if (kind == QLatin1String("table")) {
        open = QStringLiteral("<w:tbl><w:tr><w:tc>");
        close = QStringLiteral("<w:p/></w:tc></w:tr></w:tbl>");
    } else {
        open = QStringLiteral("<w:sdt><w:sdtContent>");
        close = QStringLiteral("</w:sdtContent></w:sdt>");
    }
    QString body;
    body.reserve((open.size() + close.size()) * depth + 64);
    for (int k = 0; k < depth; ++k)
        body += open;
    body += DocxBuilder::paragraph(QStringLiteral("x"));
    for (int k = 0; k < depth; ++k)
        body += close;
    DocxBuilder docx;
    docx.setBody(body);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.docx"));
    if (!docx.write(path))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDeepNesting : public QObject
{
    Q_OBJECT

private slots:
    void deepManuscript_data();
    void deepManuscript();
};

void TestDeepNesting::deepManuscript_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // The depth past which levels are flattened: the report must say so.
    QTest::addColumn<bool>("flattened");

    struct Kind
    {
        const char* intent;
        const char* open;
        const char* close;
    };
    const Kind kinds[] = {
        { "block quotes", "> ", "" },
        { "list items", "- ", "" },
        { "div elements", "<div>", "</div>" },
        { "span elements", "<span>", "</span>" },
        { "emphasis marks", "*", "*" },
        { "link brackets", "[", "]" },
    };
    for (const int depth : { 1000, 30000, 100000 }) {
        for (const Kind& kind : kinds) {
            // "*" and "[" pair up inline: emphasis halves the depth, brackets
            // make no elements at all.
            const bool elements = QByteArray(kind.open) != "[";
            const bool deep = elements && (QByteArray(kind.open) != "*" || depth > 2000);
            QTest::addRow("Markdown %s, %d levels", kind.intent, depth)
                << QStringLiteral("deep.md") << nested(kind.open, kind.close, depth) << deep;
        }
    }
    for (const int depth : { 1000, 100000 }) {
        QTest::addRow("plain text brackets, %d levels", depth)
            << QStringLiteral("deep.txt") << nested("[", "]", depth) << false;
        QTest::addRow("plain text ruby marks, %d levels", depth)
            << QStringLiteral("deep.txt") << nested("{", "}", depth) << false;
    }
    for (const char* kind : { "table", "content control" }) {
        for (const int depth : { 300, 30000 }) {
            QTest::addRow("Word %s, %d levels", kind, depth)
                << QStringLiteral("deep.docx") << wordNesting(QLatin1String(kind), depth) << (depth > 300);
        }
    }
}

void TestDeepNesting::deepManuscript()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, flattened);
    QVERIFY(!content.isEmpty());

    QTemporaryDir user;
    QTemporaryDir temp;  // the program's temporary folder, to see what it leaves
    QVERIFY(user.isValid() && temp.isValid());
    const QString manuscript = user.filePath(name);
    QFile file(manuscript);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();

    const QString book = user.filePath(QStringLiteral("book.epub"));
    const TestSupport::ProcessResult run = TestSupport::runCli(
        { QStringLiteral("--title"), QStringLiteral("深い"), QStringLiteral("--creator1"), QStringLiteral("著者"),
          QStringLiteral("--publisher"), QStringLiteral("出版社"), QStringLiteral("--language"),
          QStringLiteral("ja"), QStringLiteral("--output"), book, manuscript },
        { QStringLiteral("TMPDIR=") + temp.path() });
    QVERIFY(run.started);
    const QString output = run.out + run.err;
    QVERIFY2(run.exitCode == 0 || run.exitCode == 1,
             qPrintable(QStringLiteral("exit %1\n%2").arg(run.exitCode).arg(output.right(2000))));
    if (run.exitCode == 0)
        QVERIFY(QFile::exists(book));
    if (flattened) {
        // Either the levels past the bound were flattened, or the
        // manuscript was refused; the report names the bound.
        QVERIFY2(output.contains(QLatin1String("1000 levels")), qPrintable(output.right(2000)));
        QVERIFY2(output.contains(QFileInfo(manuscript).fileName()), qPrintable(output.right(2000)));
    }
    QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Qt's runtime folder of a user without one is not the program's.
    left = left.filter(QRegularExpression(QStringLiteral("^(?!runtime-)")));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestDeepNesting)
#include "tst_deepnesting.moc"
