// Word documents made into books by tavu-cli, each book checked by the real
// epubcheck: sections and their directions, content controls, what the run
// reports, broken packages, and the sample's Word chapter.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip.h>
#include <quazipfile.h>

#include "docxbuilder.h"
#include "testsupport.h"

namespace {

const QStringList kBookInfo = {"--title", "雨の記録", "--creator1", "タヴ見本", "--publisher", "Tavu",
                               "--language", "ja"};

// The entries of a book by name.
QHash<QString, QString> readBook(const QString& path)
{
    QHash<QString, QString> files;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return files;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly)) {
            files.insert(zip.getCurrentFileName(), QString::fromUtf8(file.readAll()));
            file.close();
        }
    }
    return files;
}

// The text pages in spine order with their html class.
QStringList pageDirections(const QHash<QString, QString>& book)
{
    QStringList names;
    for (auto it = book.cbegin(); it != book.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("item/xhtml/p-0")))
            names << it.key();
    }
    names.sort();
    QStringList directions;
    static const QRegularExpression html(QStringLiteral("<html[^>]*class=\"([^\"]*)\""));
    for (const QString& name : names)
        directions << QFileInfo(name).baseName() + QLatin1Char(':') + html.match(book.value(name)).captured(1);
    return directions;
}

}

class TestWordBook : public QObject
{
    Q_OBJECT

private slots:
    void sectionsContentControlsAndReports();
    void brokenPackagesMakeNoBook_data();
    void brokenPackagesMakeNoBook();
    void sampleWordChapter();

private:
    QTemporaryDir m_dir;
};

void TestWordBook::sectionsContentControlsAndReports()
{
    QTemporaryDir outside;
    auto p = [](const QString& text) { return DocxBuilder::paragraph(text); };
    auto sdt = [](const QString& content) {
        return QStringLiteral("<w:sdt><w:sdtPr/><w:sdtContent>%1</w:sdtContent></w:sdt>").arg(content);
    };
    const QString cell = QStringLiteral("<w:tc><w:tcPr/>%1</w:tc>");
    DocxBuilder docx;
    docx.setBody(p("縦の一")
                 + sdt(p("管理の中") + sdt(p("入れ子の最後")))
                 + "<w:tbl><w:tr>" + cell.arg(sdt(p("セルの管理一") + p("セルの管理二"))) + cell.arg(p("隣")) + "</w:tr></w:tbl>"
                 + "<w:p><w:foo/><w:r><w:t>知らない要素</w:t></w:r></w:p>"
                 + "<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/><w:textDirection w:val=\"tbRl\"/></w:sectPr></w:pPr></w:p>"
                 + p("Horizontal one")
                 + "<w:sectPr><w:textDirection w:val=\"lrTb\"/></w:sectPr>");
    docx.addRelationship("rIdX", "styles", "../../../../../../../.." + outside.path() + "/styles.xml");
    docx.addRelationship("rIdY", "settings", "C:/settings.xml");
    const QString source = m_dir.filePath("sections.docx");
    QVERIFY(docx.write(source));
    const QString book = m_dir.filePath("sections.epub");

    const TestSupport::ProcessResult r =
            TestSupport::runCli(kBookInfo + QStringList{"--char-direction", "auto", "--output", book, source});
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);

    const QHash<QString, QString> files = readBook(book);
    QCOMPARE(pageDirections(files), (QStringList{"p-0001:vrtl", "p-0002:hltr"}));
    const QString first = files.value("item/xhtml/p-0001.xhtml");
    for (const char* text : {"縦の一", "管理の中", "入れ子の最後", "セルの管理一", "セルの管理二", "隣", "知らない要素"})
        QVERIFY2(first.contains(QString::fromUtf8(text)), text);
    QVERIFY(files.value("item/xhtml/p-0002.xhtml").contains("Horizontal one"));

    const QStringList lines = r.errLines();
    QVERIFY2(lines.contains("unsupport tag : document->body->p->foo"), qPrintable(r.err));
    int refused = 0;
    for (const QString& line : lines)
        refused += line.contains(QLatin1String("word/_rels/document.xml.rels")) ? 1 : 0;
    QCOMPARE(refused, 2);
}

void TestWordBook::brokenPackagesMakeNoBook_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("renamed text file") << "text" << "The file is not a Word document (it is no ZIP archive).";
    QTest::newRow("truncated zip") << "truncated" << "The file is not a Word document (it is no ZIP archive).";
    QTest::newRow("zip without main part") << "nomain" << "The package holds no Word main document part.";
}

void TestWordBook::brokenPackagesMakeNoBook()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString source = m_dir.filePath(kind + ".docx");
    DocxBuilder docx;
    docx.setBody(DocxBuilder::paragraph("本文"));
    if (kind == QLatin1String("text")) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("これはテキストです。\n");
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(docx.write(source));
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() / 2));
    } else {
        docx.withoutDefault("_rels/.rels");
        QVERIFY(docx.write(source));
    }
    const QString book = m_dir.filePath(kind + ".epub");
    const TestSupport::ProcessResult r = TestSupport::runCli(kBookInfo + QStringList{"--output", book, source});
    QVERIFY(r.started);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!QFile::exists(book));
    const QStringList lines = r.errLines();
    QVERIFY2(lines.contains(reason), qPrintable(r.err));
    QVERIFY2(lines.contains("Fail convert : " + source), qPrintable(r.err));
    if (kind != QLatin1String("nomain"))
        QVERIFY2(lines.contains("Don't extracted zip:" + source), qPrintable(r.err));
}

void TestWordBook::sampleWordChapter()
{
    const QString folder = m_dir.filePath("sample");
    QProcess assets;
    assets.start(QStringLiteral("python3"),
                 {TestSupport::sourceDir() + QStringLiteral("/examples/sample/make_assets.py"), folder});
    QVERIFY(assets.waitForFinished(60000));
    QCOMPARE(assets.exitCode(), 0);
    const QString book = m_dir.filePath("sample.epub");
    const TestSupport::ProcessResult r = TestSupport::runCli(
            kBookInfo + QStringList{"--char-direction", "vertical", "--enable-hyperlink", "--output", book,
                                    folder + QStringLiteral("/chapter3.docx")});
    QVERIFY(r.started);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    TAVU_VERIFY_EPUBCHECK(book);
    const QString page = readBook(book).value("item/xhtml/p-0001.xhtml");
    QVERIFY(page.contains(QStringLiteral("郵便局")));
    QVERIFY(page.contains(QStringLiteral("宛先は、海辺の町だった。")));
}

QTEST_GUILESS_MAIN(TestWordBook)
#include "tst_wordbook.moc"
