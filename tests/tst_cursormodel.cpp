/*
 * Unit tests drive CursorModel through its C++ methods and its meta-object, and compare the whole
 * model against compact row strings built by rowsOf. Each test builds a fresh model and usually
 * seeds it with append, which also selects the new row. It then checks the rows, the current
 * selection index and the signals counted by QSignalSpy. The JSON tests read text with
 * setCursorFromJSON and write it with getCursorByJSON. The last test passes that text through
 * DocumentListModel to show that both sides produce the same form.
 */
#include <QtTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "job/documentlistmodel.h"
#include "models/cursormodel.h"

using Role = CursorModel::CursorModelRoles;

namespace {

// Each row as "id:link:x,y,w,h[:selected]", for whole-model comparisons.
QStringList rowsOf(const CursorModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QString text = QStringLiteral("%1:%2:%3,%4,%5,%6")
                           .arg(model.item(row, CursorModel::IdRole).toInt())
                           .arg(model.item(row, CursorModel::LinkPathRole).toString())
                           .arg(model.item(row, CursorModel::XRole).toInt())
                           .arg(model.item(row, CursorModel::YRole).toInt())
                           .arg(model.item(row, CursorModel::WidthRole).toInt())
                           .arg(model.item(row, CursorModel::HeightRole).toInt());
        // The flag is added only when true, so an unselected row ends after the height, and the
        // expected strings in every test leave it off.
        if (model.item(row, CursorModel::SelectedRole).toBool())
            text += QStringLiteral(":selected");
        rows << text;
    }
    return rows;
}

}

// The image-map editor's areas: roles, the selection kept in step with the
// current index, and the image-map JSON text both ways.
class tst_cursormodel : public QObject
{
    Q_OBJECT
private slots:
    void roleNames()
    {
        CursorModel model;
        // Role numbers start at 257, one past Qt::UserRole, and run in order; any view that binds
        // by these names breaks if one is renamed.
        const QHash<int, QByteArray> expected {
            { 257, "id" }, { 258, "linkPath" }, { 259, "selected" }, { 260, "x" },
            { 261, "y" }, { 262, "width" }, { 263, "height" },
        };
        QCOMPARE(model.roleNames(), expected);
        // Checking the first and last enum values pins the range that the item and update tests
        // use as raw integers, with 264 and 300 lying outside it.
        QCOMPARE(int(CursorModel::IdRole), 257);
        QCOMPARE(int(CursorModel::HeightRole), 263);
    }

    // QML reaches append with two to six arguments.
    void appendFromQml_data()
    {
        QTest::addColumn<int>("arguments");
        QTest::addColumn<QString>("row");
        // Missing trailing arguments fall back to left and top 10 and width and height 100, as the
        // expected rows show, and the new row is always selected.
        QTest::newRow("id and link only") << 2 << "3::10,10,100,100:selected";
        QTest::newRow("left given") << 3 << "3::1,10,100,100:selected";
        QTest::newRow("left and top given") << 4 << "3::1,2,100,100:selected";
        QTest::newRow("width given") << 5 << "3::1,2,3,100:selected";
        QTest::newRow("everything given") << 6 << "3::1,2,3,4:selected";
    }
    void appendFromQml()
    {
        QFETCH(int, arguments);
        QFETCH(QString, row);
        CursorModel model;
        QSignalSpy current(&model, &CursorModel::currentSelectIndexChanged);
        bool called = false;
        // An empty link shows as nothing between the first two colons of the expected row.
        const QString link;
        switch (arguments) {
        // invokeMethod finds the method by its argument list and returns false when no match is
        // registered, so each case proves that this arity is invokable.
        case 2: called = QMetaObject::invokeMethod(&model, "append", Q_ARG(int, 3), Q_ARG(QString, link)); break;
        case 3: called = QMetaObject::invokeMethod(&model, "append", Q_ARG(int, 3), Q_ARG(QString, link), Q_ARG(int, 1)); break;
        case 4: called = QMetaObject::invokeMethod(&model, "append", Q_ARG(int, 3), Q_ARG(QString, link), Q_ARG(int, 1), Q_ARG(int, 2)); break;
        case 5: called = QMetaObject::invokeMethod(&model, "append", Q_ARG(int, 3), Q_ARG(QString, link), Q_ARG(int, 1), Q_ARG(int, 2), Q_ARG(int, 3)); break;
        case 6: called = QMetaObject::invokeMethod(&model, "append", Q_ARG(int, 3), Q_ARG(QString, link), Q_ARG(int, 1), Q_ARG(int, 2), Q_ARG(int, 3), Q_ARG(int, 4)); break;
        }
        QVERIFY(called);
        QCOMPARE(rowsOf(model), QStringList { row });
        QCOMPARE(model.currentSelectIndex(), 0);
        // The first append moves the index from its empty value to 0, which is exactly one change.
        QCOMPARE(current.count(), 1);
    }

    void appendSelectsTheNewRow()
    {
        CursorModel model;
        model.append(1, QStringLiteral("a.docx"));
        model.append(2, QStringLiteral("b.docx"), 20, 30, 40, 50);
        // Selecting the new row clears the flag on the earlier one, so only row 1 carries it.
        QCOMPARE(rowsOf(model), (QStringList { "1:a.docx:10,10,100,100", "2:b.docx:20,30,40,50:selected" }));
        QCOMPARE(model.currentSelectIndex(), 1);
        QCOMPARE(model.getCurrentSelectLinkPath(), QStringLiteral("b.docx"));
    }

    void item_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("id") << 0 << 257 << QVariant(7);
        QTest::newRow("link") << 0 << 258 << QVariant(QStringLiteral("a.docx"));
        QTest::newRow("selected") << 0 << 259 << QVariant(true);
        QTest::newRow("left") << 0 << 260 << QVariant(5);
        QTest::newRow("top") << 0 << 261 << QVariant(6);
        QTest::newRow("width counts both edges") << 0 << 262 << QVariant(7);
        QTest::newRow("height") << 0 << 263 << QVariant(8);
        // Out-of-range rows and unknown roles give an invalid QVariant, which QCOMPARE tells apart
        // from 0 or false.
        QTest::newRow("row before the first") << -1 << 257 << QVariant();
        QTest::newRow("row after the last") << 1 << 258 << QVariant();
        QTest::newRow("role outside the list") << 0 << 264 << QVariant();
    }
    void item()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        CursorModel model;
        model.append(7, QStringLiteral("a.docx"), 5, 6, 7, 8);
        QCOMPARE(model.item(row, Role(role)), expected);
        // data through a model index must agree with item; index(-1) and index(1) are invalid
        // indexes here, so both paths return the same empty value.
        QCOMPARE(model.data(model.index(row), role), expected);
    }

    void update_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("announced");
        // Every case starts from one selected row with id 7 at 5,6 and size 7 by 8, and announced
        // counts dataChanged emissions.
        const QString before = "7:a.docx:5,6,7,8:selected";
        // The id cannot be changed through update: the row keeps 7 and no signal fires.
        QTest::newRow("id never changes") << 0 << 257 << QVariant(9) << before << 0;
        // A link update signals even when the value is equal, while selection, position and size
        // updates signal only on a real change.
        QTest::newRow("same link is announced again") << 0 << 258 << QVariant("a.docx") << before << 1;
        QTest::newRow("new link") << 0 << 258 << QVariant("b.md") << "7:b.md:5,6,7,8:selected" << 1;
        QTest::newRow("unselect") << 0 << 259 << QVariant(false) << "7:a.docx:5,6,7,8" << 1;
        QTest::newRow("same selection announces nothing") << 0 << 259 << QVariant(true) << before << 0;
        // Moving x to 50 leaves the width at 7, so the width is not recomputed from the moved
        // edge.
        QTest::newRow("move left edge keeps the width") << 0 << 260 << QVariant(50) << "7:a.docx:50,6,7,8:selected" << 1;
        QTest::newRow("move top edge keeps the height") << 0 << 261 << QVariant(-4) << "7:a.docx:5,-4,7,8:selected" << 1;
        QTest::newRow("same left announces nothing") << 0 << 260 << QVariant(5) << before << 0;
        QTest::newRow("widen keeps the left edge") << 0 << 262 << QVariant(70) << "7:a.docx:5,6,70,8:selected" << 1;
        QTest::newRow("equal width announces nothing") << 0 << 262 << QVariant(7) << before << 0;
        // A zero height is stored as given, not rejected.
        QTest::newRow("zero height is stored") << 0 << 263 << QVariant(0) << "7:a.docx:5,6,7,0:selected" << 1;
        // Out-of-range rows and unknown roles leave the row unchanged and emit nothing.
        QTest::newRow("row after the last") << 1 << 258 << QVariant("b.md") << before << 0;
        QTest::newRow("negative row") << -1 << 262 << QVariant(1) << before << 0;
        QTest::newRow("role outside the list") << 0 << 300 << QVariant(1) << before << 0;
    }
    void update()
    {
        QFETCH(int, row);
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(QString, after);
        QFETCH(int, announced);
        CursorModel model;
        model.append(7, QStringLiteral("a.docx"), 5, 6, 7, 8);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.update(row, Role(role), value);
        QCOMPARE(rowsOf(model), QStringList { after });
        QCOMPARE(changed.count(), announced);
        if (announced) {
            // The signal spans only row 0, and the empty roles vector means all roles may have
            // changed, so views refresh every binding of that row.
            QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
            QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 0);
            QVERIFY(changed.at(0).at(2).value<QVector<int>>().isEmpty());
        }
    }

    void positionSizeAndLink()
    {
        CursorModel model;
        model.append(1, QString(), 1, 2, 3, 4);
        // The setters write the same fields as update, so a row built at 1,2,3,4 ends fully
        // replaced.
        model.setPosition(0, 10, 20);
        model.setSize(0, 30, 40);
        model.setLinkPath(0, QStringLiteral("c.txt"));
        QCOMPARE(rowsOf(model), QStringList { "1:c.txt:10,20,30,40:selected" });
    }

    void selectKeepsOneRow()
    {
        CursorModel model;
        for (int id = 1; id <= 3; ++id)
            model.append(id, QString::number(id));
        QSignalSpy current(&model, &CursorModel::currentSelectIndexChanged);
        // select(0) moves the flag from row 2, which the last append set, to row 0, and emits the
        // new index once.
        model.select(0);
        QCOMPARE(model.currentSelectIndex(), 0);
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.at(0).at(0).toInt(), 0);
        QCOMPARE(model.getCurrentSelectLinkPath(), QStringLiteral("1"));
        // Counting flags over all rows checks that only one row stays selected.
        int selected = 0;
        for (int row = 0; row < 3; ++row)
            selected += model.item(row, CursorModel::SelectedRole).toBool();
        QCOMPARE(selected, 1);

        model.select(0);  // same row: no signal
        // Rows out of range in either direction are ignored by select: no signal fires, and row 0
        // keeps its flag.
        model.select(3);
        model.select(-1);
        QCOMPARE(current.count(), 1);
        QVERIFY(model.item(0, CursorModel::SelectedRole).toBool());

        // The index alone moves; the flags stay.
        model.setCurrentSelectIndex(7);
        // Index 7 lies past the three rows yet is stored and signalled, and the link query still
        // returns row 0's link, so the query follows the flag, not the index.
        QCOMPARE(model.currentSelectIndex(), 7);
        QCOMPARE(current.count(), 2);
        QCOMPARE(model.getCurrentSelectLinkPath(), QStringLiteral("1"));
        // setProperty returns true, so currentSelectIndex is a writable property of the
        // meta-object.
        QVERIFY(model.setProperty("currentSelectIndex", 2));
        QCOMPARE(model.currentSelectIndex(), 2);
    }

    void remove_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("announced");
        QTest::addColumn<QStringList>("after");
        // The model starts with rows a, b and c, with b selected at index 1; removing the selected
        // row leaves no flag and index -1.
        QTest::newRow("current row clears the selection") << 1 << -1 << 1 << QStringList { "1:a:10,10,100,100", "3:c:10,10,100,100" };
        // Removing row 0 shifts b down to index 0, which counts as one index change.
        QTest::newRow("row before the current one shifts the index") << 0 << 0 << 1 << QStringList { "2:b:10,10,100,100:selected", "3:c:10,10,100,100" };
        QTest::newRow("row after the current one changes nothing") << 2 << 1 << 0 << QStringList { "1:a:10,10,100,100", "2:b:10,10,100,100:selected" };
        // Rows 3 and -1 are out of range and leave rows, index and signals untouched.
        QTest::newRow("row after the last") << 3 << 1 << 0 << QStringList { "1:a:10,10,100,100", "2:b:10,10,100,100:selected", "3:c:10,10,100,100" };
        QTest::newRow("negative row") << -1 << 1 << 0 << QStringList { "1:a:10,10,100,100", "2:b:10,10,100,100:selected", "3:c:10,10,100,100" };
    }
    void remove()
    {
        QFETCH(int, removed);
        QFETCH(int, index);
        QFETCH(int, announced);
        QFETCH(QStringList, after);
        CursorModel model;
        model.append(1, QStringLiteral("a"));
        model.append(2, QStringLiteral("b"));
        model.append(3, QStringLiteral("c"));
        model.select(1);
        QSignalSpy current(&model, &CursorModel::currentSelectIndexChanged);
        model.remove(removed);
        QCOMPARE(rowsOf(model), after);
        QCOMPARE(model.currentSelectIndex(), index);
        QCOMPARE(current.count(), announced);
    }

    void clearEmptiesRowsAndIndex()
    {
        CursorModel model;
        QSignalSpy current(&model, &CursorModel::currentSelectIndexChanged);
        // Clearing an empty model emits no index change because the index is already -1.
        model.clear();
        QCOMPARE(current.count(), 0);
        model.append(1, QStringLiteral("a"));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.currentSelectIndex(), -1);
        // Two index changes: 0 from the append, then -1 from the clear, since the spy was made
        // before both.
        QCOMPARE(current.count(), 2);
        // The rows are emptied with a single model reset.
        QCOMPARE(reset.count(), 1);
    }

    void linkPathQueries()
    {
        CursorModel model;
        // Both queries handle zero rows: no unset link is found and the selected link is empty.
        QVERIFY(!model.containLinkPathUnsetItem());
        QCOMPARE(model.getCurrentSelectLinkPath(), QString());
        model.append(1, QStringLiteral("a.docx"));
        QVERIFY(!model.containLinkPathUnsetItem());
        // An empty QString counts as an unset link.
        model.append(2, QString());
        QVERIFY(model.containLinkPathUnsetItem());
        QCOMPARE(model.getCurrentSelectLinkPath(), QString());  // the selected row has no link yet
        // After update clears the only flag, no row is selected, and the query returns an empty
        // string rather than row 1's link.
        model.update(1, CursorModel::SelectedRole, false);
        QCOMPARE(model.getCurrentSelectLinkPath(), QString());
        model.select(0);
        QCOMPARE(model.getCurrentSelectLinkPath(), QStringLiteral("a.docx"));
    }

    void fromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("index");
        // Every row read from JSON gets id 1, and the last element is the one selected, whatever
        // the array holds.
        QTest::newRow("two areas, the last one selected")
            << R"([{"linkPath": "a.docx", "x": 1, "y": 2, "w": 3, "h": 4}, {"linkPath": "b.md", "x": 5, "y": 6, "w": 7, "h": 8}])"
            << QStringList { "1:a.docx:1,2,3,4", "1:b.md:5,6,7,8:selected" } << 1;
        QTest::newRow("Japanese link path") << R"([{"linkPath": "第一章.docx", "x": 0, "y": 0, "w": 1, "h": 1}])"
            << QStringList { "1:第一章.docx:0,0,1,1:selected" } << 0;
        // Only whole numbers are read: 10.5 and the string "10" both become 0, and a linkPath that
        // is not a string becomes empty.
        QTest::newRow("fraction reads as zero") << R"([{"linkPath": "a", "x": 10.5, "y": 2, "w": 3, "h": 4}])"
            << QStringList { "1:a:0,2,3,4:selected" } << 0;
        QTest::newRow("numbers as text read as zero") << R"([{"linkPath": 5, "x": "10", "y": 2, "w": 3, "h": 4}])"
            << QStringList { "1::0,2,3,4:selected" } << 0;
        // An element that is not an object still yields a row, with an empty link and zero
        // geometry.
        QTest::newRow("element that is no object") << R"([7])" << QStringList { "1::0,0,0,0:selected" } << 0;
        QTest::newRow("other members are ignored") << R"([{"linkPath": "a", "x": 1, "y": 1, "w": 1, "h": 1, "id": 9}])"
            << QStringList { "1:a:1,1,1,1:selected" } << 0;
        // Empty text, broken text and a bare object all empty the model and leave index -1, the
        // same as an empty array.
        QTest::newRow("empty text") << "" << QStringList {} << -1;
        QTest::newRow("invalid JSON") << R"([{"linkPath": )" << QStringList {} << -1;
        QTest::newRow("an object") << R"({"linkPath": "a", "x": 1, "y": 1, "w": 1, "h": 1})" << QStringList {} << -1;
        QTest::newRow("empty array") << "[]" << QStringList {} << -1;
        // The largest whole numbers a file may hold: the edges stay countable.
        QTest::newRow("rectangle at the int limit is held within the bound")
            << R"([{"linkPath": "a", "x": 2147483647, "y": -2147483648, "w": 2147483647, "h": 2147483647}])"
            << QStringList { "1:a:67108864,-67108864,67108864,67108864:selected" } << 0;
        // Values beyond the bound are clamped to 67108864, or to -67108864 below it; 1e300 and 5e9
        // lie past the int range yet are held the same way.
        QTest::newRow("numbers past the int range are held within the bound")
            << R"([{"linkPath": "a", "x": 1e300, "y": 0, "w": 5e9, "h": 1}])"
            << QStringList { "1:a:67108864,0,67108864,1:selected" } << 0;
    }
    void fromJson()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, rows);
        QFETCH(int, index);
        CursorModel model;
        model.append(5, QStringLiteral("old"));  // replaced by every text
        model.setCursorFromJSON(json);
        QCOMPARE(rowsOf(model), rows);
        // An empty or rejected text must also reset the index to -1, although the old row had
        // index 0.
        QCOMPARE(model.currentSelectIndex(), index);
    }

    // A picture page may carry tens of thousands of areas: they are read in
    // one reset, not appended and selected one by one, each selection
    // walking every row so far.
    void manyAreasReadAtOnce()
    {
        QJsonArray areas;
        // x counts up with i so each area differs; only the last one should end up selected.
        for (int i = 0; i < 40000; ++i)
            areas.append(QJsonObject { { "linkPath", QStringLiteral("p%1").arg(i) }, { "x", i }, { "y", 1 }, { "w", 2 }, { "h", 3 } });
        const QString json = QString::fromUtf8(QJsonDocument(areas).toJson());
        CursorModel model;
        QSignalSpy index(&model, &CursorModel::currentSelectIndexChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setCursorFromJSON(json);
        // One reset with no row inserts and no dataChanged shows the rows are loaded in bulk.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 0);
        // The index is announced once, with its final value 39999, rather than once per row.
        QCOMPARE(index.count(), 1);
        QCOMPARE(model.rowCount(), 40000);
        QCOMPARE(model.currentSelectIndex(), 39999);
        QCOMPARE(index.last().first().toInt(), 39999);
        QCOMPARE(model.getCurrentSelectLinkPath(), QStringLiteral("p39999"));
        // Earlier rows carry no flag, checked at both ends of the unselected range.
        QCOMPARE(model.item(0, Role::SelectedRole).toBool(), false);
        QCOMPARE(model.item(39998, Role::SelectedRole).toBool(), false);
    }

    void toJson()
    {
        CursorModel model;
        // An empty model writes an empty array in QJsonDocument's indented form, with the brackets
        // on separate lines.
        QCOMPARE(model.getCursorByJSON(), QStringLiteral("[\n]\n"));
        model.append(3, QStringLiteral("a.docx"), 5, 6, 7, 8);
        // Keys come out sorted, as QJsonObject keeps them, and neither id nor the selected flag is
        // written, so only linkPath and the four geometry values survive a save.
        QCOMPARE(model.getCursorByJSON(), QStringLiteral(
            "[\n"
            "    {\n"
            "        \"h\": 8,\n"
            "        \"linkPath\": \"a.docx\",\n"
            "        \"w\": 7,\n"
            "        \"x\": 5,\n"
            "        \"y\": 6\n"
            "    }\n"
            "]\n"));
    }

    // The editor takes the content list's text and hands its own back.
    void roundTripWithContentList()
    {
        QTemporaryDir tmp;
        const QString picture = tmp.filePath(QStringLiteral("map.png"));
        // Saving a 4 by 4 picture gives the list entry a real image file to point at.
        QImage(4, 4, QImage::Format_RGB32).save(picture);
        DocumentListModel list;
        DocumentItem entry;
        entry.path = picture;
        entry.exist_file = true;
        entry.content_type = Document::ContentType::Image;
        // The entry must be accepted before image-map areas can be attached to row 0.
        QVERIFY(list.append(entry));
        list.appendImageMapItem(0, QStringLiteral("第2章.docx"), 15, 25, 35, 45);
        list.appendImageMapItem(0, QStringLiteral("c.txt"), 0, 0, 1, 1);

        CursorModel model;
        model.setCursorFromJSON(list.getImageMapByJSON(0));
        // Reading the list's text gives every row id 1 and selects the last one, as in the
        // fromJson cases.
        QCOMPARE(rowsOf(model), (QStringList { "1:第2章.docx:15,25,35,45", "1:c.txt:0,0,1,1:selected" }));

        model.setSize(1, 64, 32);
        list.setImageMapFromJSON(0, model.getCursorByJSON());
        // After the second area is resized and written back, the list returns the editor's text
        // exactly, so both sides share one JSON form.
        QCOMPARE(list.getImageMapByJSON(0), model.getCursorByJSON());
    }
};

// QTEST_GUILESS_MAIN runs every slot above under a QCoreApplication, with no GUI application
// object.
QTEST_GUILESS_MAIN(tst_cursormodel)
#include "tst_cursormodel.moc"
