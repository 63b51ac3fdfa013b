/*
 * Drives PdfPageListModel through its public calls, checking each result against files rendered on
 * the spot. setContent takes a JSON text holding a PDF path and page labels, and starts the
 * converter on its own thread. Rows then arrive one per page while running() is true, each row
 * holding an image file URL and a label. item, update and getPageNumberByJSON read the labels,
 * change them and write them back as JSON. Two PDFs are written once in initTestCase and shared by
 * every test; tests that inspect rows first wait, through waitForPages, until rendering has
 * stopped.
 */
#include <QtTest>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "job/documentlistmodel.h"
#include "models/pdfpagelistmodel.h"
#include "testsupport.h"

using Role = PdfPageListModel::PdfPageListModelRoles;

// Reaches the model's converter member, so a spy can count pages on the converter itself, even
// after the model is gone.
struct PdfPageListModelAccess
{
    static Pdf2ImageConverter& converter(PdfPageListModel& model) { return model.converter; }
};

namespace {

// Sixty seconds per wait, enough to render the 150-page file on a slow machine.
const int renderTimeout = 60000;

// Builds the text setContent reads: an object with "path" and "values". If values does not parse
// as a JSON array, array() gives an empty one, so the "values" key is still written.
QString labelsJson(const QString& pdf, const QString& values)
{
    QJsonObject root;
    root.insert(QStringLiteral("path"), pdf);
    root.insert(QStringLiteral("values"), QJsonDocument::fromJson(values.toUtf8()).array());
    return QString::fromUtf8(QJsonDocument(root).toJson());
}

// Collects NumberRole for each row in order; an unlabelled page gives an empty string, so a
// three-page book without labels reads as three empty strings.
QStringList labelsOf(const PdfPageListModel& model)
{
    QStringList labels;
    for (int row = 0; row < model.rowCount(); ++row)
        labels << model.item(row, PdfPageListModel::NumberRole).toString();
    return labels;
}

}

// The page-number editor's model: pages rendered on its own thread, their
// labels, and the page-number JSON text exchanged with the content list.
class tst_pdfpagelistmodel : public QObject
{
    Q_OBJECT
private:
    // Created once for the whole run; both PDFs live in it and are removed with it at the end.
    QTemporaryDir tmp;
    // Pages of 600x800, 800x600 and 500x500 points, so portrait, landscape and square scaling can
    // each be checked.
    QString pdf;        // three pages of different shapes
    QString longPdf;    // enough pages that rendering them all takes a while

    // The result of qWaitFor is ignored because the return line checks again. The wait ends at
    // rows or more, but only exactly rows counts as success: if a second request queued three more
    // pages, waiting for 3 would end at 6 and return false.
    static bool waitForPages(PdfPageListModel& model, int rows)
    {
        (void)QTest::qWaitFor([&]() { return model.rowCount() >= rows && !model.running(); }, renderTimeout);
        return model.rowCount() == rows && !model.running();
    }

private slots:
    // The three-page file gets a non-ASCII name, so paths with CJK characters are exercised on
    // every setContent call that uses it.
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        pdf = tmp.filePath(QStringLiteral("三頁.pdf"));
        QVERIFY(TestSupport::writePdf(pdf, { QSizeF(600, 800), QSizeF(800, 600), QSizeF(500, 500) }, Qt::black));
        longPdf = tmp.filePath(QStringLiteral("long.pdf"));
        // 150 pages of 595x842 points, the A4 size in points, drawn dark blue; rendering them
        // takes long enough for the tests that act mid-run.
        QVERIFY(TestSupport::writePdf(longPdf, QList<QSizeF>() << QVector<QSizeF>(150, QSizeF(595, 842)).toList(), Qt::darkBlue));
    }

    void roleNames()
    {
        PdfPageListModel model;
        // Only the path and number roles have names for QML; ModelData, at 257 (Qt::UserRole + 1),
        // is left out of the hash.
        const QHash<int, QByteArray> expected { { 258, "path" }, { 259, "number" } };
        QCOMPARE(model.roleNames(), expected);
        QCOMPARE(int(PdfPageListModel::ModelData), 257);
        QCOMPARE(int(PdfPageListModel::PathRole), 258);
        QCOMPARE(int(PdfPageListModel::NumberRole), 259);
    }

    void rendersEveryPageInOrder()
    {
        PdfPageListModel model;
        QSignalSpy running(&model, &PdfPageListModel::runningChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // The single label sits on page 2, so rows 0 and 2 must come back unlabelled.
        QVERIFY(model.setContent(labelsJson(pdf, R"([{"content": 2, "epub": "ii"}])")));
        // running() is already true when setContent returns, before any page has arrived.
        QVERIFY(model.running());
        QVERIFY(waitForPages(model, 3));
        // Exactly one rise and one fall of runningChanged for the whole run, not one per page.
        QCOMPARE(running.count(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
        // One rowsInserted per page, so rows appear one at a time as pages finish, not in one
        // batch.
        QCOMPARE(inserted.count(), 3);
        // Content numbers are 1-based pages and rows are 0-based: content 2 lands on row 1.
        QCOMPARE(labelsOf(model), (QStringList { "", "ii", "" }));

        // The longer side of each page becomes 1920 pixels: 800 points scale by 2.4, so 600 become
        // 1440; the square 500x500 becomes 1920x1920.
        const QList<QSize> sizes { QSize(1440, 1920), QSize(1920, 1440), QSize(1920, 1920) };
        for (int row = 0; row < 3; ++row) {
            const QUrl url(model.item(row, PdfPageListModel::PathRole).toString());
            QVERIFY(url.isLocalFile());
            // data() through a model index returns the same text as item() for the same row and
            // role.
            QCOMPARE(model.data(model.index(row), PdfPageListModel::PathRole).toString(), url.toString());
            const QImage page(url.toLocalFile());
            QCOMPARE(page.size(), sizes.at(row));
            // The pages were drawn black, so the rendered centre pixel must be dark; a gray level
            // under 40 allows for antialiasing.
            QVERIFY(qGray(page.pixel(page.width() / 2, page.height() / 2)) < 40);
        }
        // ModelData gives no value through item(), and rows outside 0..rowCount()-1 give an empty
        // QVariant rather than failing.
        QCOMPARE(model.item(0, PdfPageListModel::ModelData), QVariant());
        QCOMPARE(model.item(3, PdfPageListModel::PathRole), QVariant());
        QCOMPARE(model.item(-1, PdfPageListModel::NumberRole), QVariant());
    }

    void readsLabels_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QStringList>("labels");
        // The content list writes page numbers as JSON numbers and this model writes them as
        // decimal text; both forms must be read.
        QTest::newRow("number as written by the content list") << R"([{"content": 2, "epub": "ii"}])" << QStringList { "", "ii", "" };
        QTest::newRow("decimal text as written by this model") << R"([{"content": "2", "epub": "ii"}])" << QStringList { "", "ii", "" };
        // Two labels for page 1: the one later in the array replaces the earlier.
        QTest::newRow("later label of a page wins") << R"([{"content": 1, "epub": "a"}, {"content": "1", "epub": "b"}])" << QStringList { "b", "", "" };
        QTest::newRow("every page") << R"([{"content": 1, "epub": "1"}, {"content": 2, "epub": "2"}, {"content": 3, "epub": "iii"}])" << QStringList { "1", "2", "iii" };
        // No content key, non-numeric text and page 0 are each skipped without refusing the whole
        // text.
        QTest::newRow("no page number") << R"([{"epub": "x"}, {"content": "two", "epub": "y"}, {"content": 0, "epub": "z"}])" << QStringList { "", "", "" };
        // A page number past the last page is ignored, since no row exists for it.
        QTest::newRow("page beyond the last") << R"([{"content": 4, "epub": "iv"}])" << QStringList { "", "", "" };
        QTest::newRow("no labels") << R"([])" << QStringList { "", "", "" };
        QTest::newRow("Japanese label") << R"([{"content": 3, "epub": "三"}])" << QStringList { "", "", "三" };
    }
    // Each row renders the three-page book again and compares every label, so a label must also be
    // absent where none was given.
    void readsLabels()
    {
        QFETCH(QString, values);
        QFETCH(QStringList, labels);
        PdfPageListModel model;
        QVERIFY(model.setContent(labelsJson(pdf, values)));
        QVERIFY(waitForPages(model, 3));
        QCOMPARE(labelsOf(model), labels);
    }

    void setContentRefuses_data()
    {
        QTest::addColumn<QString>("json");
        // Only the values-not-an-array row leaves a path behind; every other refusal leaves
        // getPageNumberByJSON with an empty path.
        QTest::addColumn<QString>("pathAfter");  // what getPageNumberByJSON then writes
        const QString missing = tmp.filePath(QStringLiteral("missing.pdf"));
        QTest::newRow("empty text") << QString() << QString();
        QTest::newRow("invalid JSON") << R"({"path": )" << QString();
        QTest::newRow("array at the top") << R"([{"path": "x.pdf"}])" << QString();
        QTest::newRow("no path") << R"({"values": []})" << QString();
        // Renaming the key after building leaves an object that has a path but no "values".
        QTest::newRow("no values") << labelsJson(pdf, "[]").replace("values", "labels") << QString();
        // The named PDF does not exist, so the text is refused before any rendering is requested.
        QTest::newRow("missing PDF") << labelsJson(missing, "[]") << QString();
        QTest::newRow("values not an array") << QString(R"({"path": "%1", "values": {"content": 1}})").arg(pdf) << pdf;
    }
    void setContentRefuses()
    {
        QFETCH(QString, json);
        QFETCH(QString, pathAfter);
        PdfPageListModel model;
        // A good book is loaded first, so the refusal can be seen not to clear its three rows.
        QVERIFY(model.setContent(labelsJson(pdf, "[]")));  // an earlier book
        QVERIFY(waitForPages(model, 3));
        // Spying only after the first load means any convertAll counted here comes from the
        // refused text alone.
        QSignalSpy requests(&model, &PdfPageListModel::convertAll);
        QVERIFY(!model.setContent(json));
        QVERIFY(!model.running());
        const QJsonObject root = QJsonDocument::fromJson(model.getPageNumberByJSON().toUtf8()).object();
        QCOMPARE(root.value("path").toString(), pathAfter);
        QCOMPARE(requests.count(), 0);  // nothing new is rendered
        // The rows of the earlier book stay after the refusal.
        QCOMPARE(model.rowCount(), 3);
    }

    // A file that starts like a PDF but is not one is accepted by setContent, since the file
    // exists; the converter then fails, and the run must still end.
    void unreadablePdfEndsTheRun()
    {
        const QString broken = tmp.filePath(QStringLiteral("broken.pdf"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 this is not a PDF");
        file.close();
        PdfPageListModel model;
        QSignalSpy running(&model, &PdfPageListModel::runningChanged);
        QVERIFY(model.setContent(labelsJson(broken, "[]")));
        // Two runningChanged signals mean the run both started and finished, though no page was
        // produced.
        QTRY_COMPARE_WITH_TIMEOUT(running.count(), 2, renderTimeout);
        QVERIFY(!model.running());
        QCOMPARE(model.rowCount(), 0);
    }

    void writesLabels()
    {
        PdfPageListModel model;
        QVERIFY(model.setContent(labelsJson(pdf, "[]")));
        QVERIFY(waitForPages(model, 3));
        // With no labels the values array is written empty, in the indented layout of
        // QJsonDocument.
        QCOMPARE(model.getPageNumberByJSON(),
                 QString("{\n    \"path\": \"%1\",\n    \"values\": [\n    ]\n}\n").arg(pdf));
        model.update(0, PdfPageListModel::NumberRole, QStringLiteral("i"));
        model.update(2, PdfPageListModel::NumberRole, QStringLiteral("5"));
        // Only labelled rows are written, in page order, with content as decimal text of row + 1:
        // row 0 is "1" and row 2 is "3".
        QCOMPARE(model.getPageNumberByJSON(), QString(
            "{\n"
            "    \"path\": \"%1\",\n"
            "    \"values\": [\n"
            "        {\n"
            "            \"content\": \"1\",\n"
            "            \"epub\": \"i\"\n"
            "        },\n"
            "        {\n"
            "            \"content\": \"3\",\n"
            "            \"epub\": \"5\"\n"
            "        }\n"
            "    ]\n"
            "}\n").arg(pdf));
    }

    // What the editor writes comes back to it, directly or through the content list.
    void labelsRoundTrip()
    {
        PdfPageListModel editor;
        QVERIFY(editor.setContent(labelsJson(pdf, "[]")));
        QVERIFY(waitForPages(editor, 3));
        editor.update(1, PdfPageListModel::NumberRole, QStringLiteral("ii"));
        editor.update(2, PdfPageListModel::NumberRole, QStringLiteral("三"));
        // The written text carries the PDF path, so a second model can render the same book from
        // it alone.
        const QString written = editor.getPageNumberByJSON();

        PdfPageListModel again;
        // The text this model writes must also be one it reads back.
        QVERIFY(again.setContent(written));
        QVERIFY(waitForPages(again, 3));
        QCOMPARE(labelsOf(again), (QStringList { "", "ii", "三" }));

        DocumentListModel list;
        DocumentItem entry;
        entry.path = pdf;
        entry.exist_file = true;
        entry.content_type = Document::ContentType::Pdf;
        QVERIFY(list.append(entry));
        // The content list takes the same text for its row 0 and keys the labels by page number: 2
        // and 3.
        list.setPageNumberFromJSON(0, written);
        QCOMPARE(list.at(0).page_numbers.value(2).epub, QStringLiteral("ii"));
        QCOMPARE(list.at(0).page_numbers.value(3).epub, QStringLiteral("三"));

        PdfPageListModel reopened;
        // What the content list writes out for that row comes back to a fresh editor with the same
        // labels.
        QVERIFY(reopened.setContent(list.getPageNumberByJSON(0)));
        QVERIFY(waitForPages(reopened, 3));
        QCOMPARE(labelsOf(reopened), (QStringList { "", "ii", "三" }));
    }

    void update_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("announced");
        QTest::addColumn<QStringList>("labels");
        // Role 259 is NumberRole; only an existing row both changes and announces a dataChanged.
        QTest::newRow("label of a page") << 1 << 259 << 1 << QStringList { "", "x", "" };
        // Rows past the end and negative rows are ignored without a signal.
        QTest::newRow("row beyond the last") << 3 << 259 << 0 << QStringList { "", "", "" };
        QTest::newRow("negative row") << -1 << 259 << 0 << QStringList { "", "", "" };
        // Role 257 is ModelData: the change is announced, yet no label changes.
        QTest::newRow("other role is still announced") << 0 << 257 << 1 << QStringList { "", "", "" };
    }
    void update()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(int, announced);
        QFETCH(QStringList, labels);
        PdfPageListModel model;
        QVERIFY(model.setContent(labelsJson(pdf, "[]")));
        QVERIFY(waitForPages(model, 3));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The int from the table is cast back to the role enumeration that update takes.
        model.update(row, Role(role), QStringLiteral("x"));
        QCOMPARE(changed.count(), announced);
        QCOMPARE(labelsOf(model), labels);
    }

    void updatePath()
    {
        PdfPageListModel model;
        QVERIFY(model.setContent(labelsJson(pdf, "[]")));
        QVERIFY(waitForPages(model, 3));
        // PathRole can be overwritten with any text; the new value is returned as given.
        model.update(0, PdfPageListModel::PathRole, QStringLiteral("file:///elsewhere.jpg"));
        QCOMPARE(model.item(0, PdfPageListModel::PathRole).toString(), QStringLiteral("file:///elsewhere.jpg"));
    }

    void clearWaitsForTheRendering()
    {
        PdfPageListModel model;
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Clearing an empty model emits no rowsRemoved at all.
        model.clear();
        QCOMPARE(removed.count(), 0);  // nothing to remove, nothing announced

        QVERIFY(model.setContent(labelsJson(longPdf, "[]")));
        // Waiting for the first row only, so clear is called while most pages are still rendering.
        QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() >= 1, renderTimeout);
        model.clear();
        // Called mid-run, clear leaves the rows that have arrived, and rendering goes on.
        QVERIFY(model.rowCount() >= 1);
        // All 150 pages still arrive after the earlier clear.
        QVERIFY(waitForPages(model, 150));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        // Once idle, clear removes every row in one signal, from row 0 to row 149.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 149);
    }

    void secondSetContentQueuesAnotherRendering()
    {
        PdfPageListModel model;
        QVERIFY(model.setContent(labelsJson(pdf, R"([{"content": 1, "epub": "a"}])")));
        // The second call while the first run is busy is also accepted; its pages are appended
        // after the first three.
        QVERIFY(model.setContent(labelsJson(pdf, R"([{"content": 3, "epub": "c"}])")));
        (void)QTest::qWaitFor([&]() { return model.rowCount() >= 6 && !model.running(); }, renderTimeout);
        // Both requests render all three pages, so six rows in all.
        QCOMPARE(model.rowCount(), 6);
        // Labels are read when a page arrives: the second text's labels by then.
        QCOMPARE(labelsOf(model), (QStringList { "", "", "c", "", "", "c" }));
    }

    // Closing the editor while pages are rendering must not wait for the
    // rest: the page in hand is the last, and the request still queued
    // renders nothing.
    void destructionWhileRenderingIsPrompt()
    {
        // Held by a unique_ptr so the model can be destroyed in the middle of a run by reset().
        auto model = std::make_unique<PdfPageListModel>();
        // Counted on the converter's thread, also after the model stops listening.
        QSignalSpy rendered(&PdfPageListModelAccess::converter(*model), &Pdf2ImageConverter::convertedPage);
        QVERIFY(model->setContent(labelsJson(longPdf, "[]")));
        QVERIFY(model->setContent(labelsJson(longPdf, "[]")));  // a second request waits in the queue
        // Three rows prove rendering is well under way before the model is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() >= 3, renderTimeout);
        // Destroys the model while the first request is still rendering and the second waits in
        // the queue.
        model.reset();
        // The two requests whole are 300 pages; the first is cut short.
        QVERIFY2(rendered.count() < 150, qPrintable(QStringLiteral("%1 pages rendered").arg(rendered.count())));
    }

    // Accepted: decimal numbers from 0 up, and Roman numerals in either case up to MMMMCMXCIX,
    // which is 4999. Refused: empty text, signs, four equal numerals in a row, a smaller numeral
    // before a larger one where subtraction is not allowed, mixed digits and letters, and five Ms.
    void checkNotation_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("decimal number") << "12" << true;
        QTest::newRow("lower-case Roman") << "iv" << true;
        QTest::newRow("Roman year") << "MCMXCIV" << true;
        QTest::newRow("largest Roman") << "MMMMCMXCIX" << true;
        QTest::newRow("empty text") << "" << false;
        QTest::newRow("negative number") << "-1" << false;
        QTest::newRow("four ones in a row") << "IIII" << false;
        QTest::newRow("five before ten") << "VX" << false;
        QTest::newRow("digit and letter") << "1a" << false;
        QTest::newRow("five thousand") << "MMMMM" << false;
    }
    void checkNotation()
    {
        QFETCH(QString, label);
        QFETCH(bool, accepted);
        PdfPageListModel model;
        QCOMPARE(model.checkNotation(label), accepted);
    }
};

// QTEST_GUILESS_MAIN runs the tests on a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(tst_pdfpagelistmodel)
#include "tst_pdfpagelistmodel.moc"
