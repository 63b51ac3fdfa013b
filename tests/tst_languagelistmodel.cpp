/*
 * Checks LanguageListModel as a fixed list of 84 languages. Each row shows a name followed by its
 * code in parentheses, and rows sort by that name. Codes map to rows through getIso639Index and
 * back through currentIso639, with any unknown code or out-of-range row landing on the "ja" entry.
 * Only the ModelData role answers, and item and data must agree row for row.
 */
#include <QtTest>

#include "job/languagelistmodel.h"

// The book language list: fixed rows, alphabetical by shown name, and the
// code lookups that the language box and the validation rely on.
class tst_languagelistmodel : public QObject
{
    Q_OBJECT
private slots:
    void holdsEveryLanguageOnce()
    {
        LanguageListModel model;
        // The list has 84 rows. The set of codes built below has the same size, which proves no
        // code appears twice.
        QCOMPARE(model.rowCount(), 84);
        QCOMPARE(model.rowCount(model.index(3)), 84);  // a list: the parent does not matter
        QSet<QString> codes;
        for (int row = 0; row < model.rowCount(); row++)
            codes.insert(model.currentIso639(row));
        QCOMPARE(codes.count(), 84);
    }

    void rolesAreExactlyModelData()
    {
        LanguageListModel model;
        // 257 is Qt::UserRole + 1, because UserRole is 256. So modelData is the only role name
        // exposed, and the next line pins the enum to that same value.
        const QHash<int, QByteArray> expected { { 257, QByteArrayLiteral("modelData") } };
        QCOMPARE(model.roleNames(), expected);
        QCOMPARE(int(LanguageListModel::ModelData), 257);
    }

    void rowsSortedByName()
    {
        LanguageListModel model;
        QString previous;
        for (int row = 0; row < model.rowCount(); row++) {
            const QString shown = model.item(row, LanguageListModel::ModelData).toString();
            // The name is the shown text up to its last "(", so "Norwegian Bokmål(nb)" compares as
            // "Norwegian Bokmål". Using the last parenthesis keeps any earlier one as part of the
            // name.
            const QString name = shown.left(shown.lastIndexOf(QLatin1Char('(')));
            // The comparison is strict and starts from an empty string, so it also fails on two
            // rows with the same name. QString compares by UTF-16 code unit, not by locale.
            QVERIFY2(previous < name, qPrintable(previous + " / " + name));
            previous = name;
        }
    }

    void shownText_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("row");  // -1: anywhere
        QTest::newRow("first row is Afrikaans") << "af" << "Afrikaans(af)" << 0;
        QTest::newRow("Albanian sorts before Arabic") << "sq" << "Albanian(sq)" << 1;
        QTest::newRow("Arabic third") << "ar" << "Arabic(ar)" << 2;
        QTest::newRow("last row is Zulu") << "zu" << "Zulu(zu)" << 83;
        QTest::newRow("Japanese") << "ja" << "Japanese(ja)" << -1;
        // fromUtf8 turns the two-byte å in the source literal into one character, so it matches
        // the model's text.
        QTest::newRow("non-ASCII name") << "nb" << QString::fromUtf8("Norwegian Bokmål(nb)") << -1;
        QTest::newRow("name with a blank") << "gd" << "Scottish Gaelic(gd)" << -1;
    }
    void shownText()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(int, row);
        LanguageListModel model;
        // One row is checked four ways: its position when given, item, data through a model index,
        // and the code round trip back to the input.
        const int found = model.getIso639Index(code);
        if (row >= 0)
            QCOMPARE(found, row);
        QCOMPARE(model.item(found, LanguageListModel::ModelData).toString(), shown);
        QCOMPARE(model.data(model.index(found), LanguageListModel::ModelData).toString(), shown);
        QCOMPARE(model.currentIso639(found), code);
    }

    void norwegianVariantsInCodeUnitOrder()
    {
        LanguageListModel model;
        // The three Norwegian entries must sit in adjacent rows in this order, which the code-unit
        // comparison of their names gives.
        const int norwegian = model.getIso639Index("no");
        QCOMPARE(model.getIso639Index("nb"), norwegian + 1);
        QCOMPARE(model.getIso639Index("nn"), norwegian + 2);
    }

    void unknownCodeGivesJapaneseRow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("two letters not in the list") << "xx";
        QTest::newRow("empty code") << "";
        // The lookup is case-sensitive, so "JA" does not match "ja" and gets the fallback row.
        QTest::newRow("capitalised code") << "JA";
        QTest::newRow("language with region") << "ja-JP";
    }
    void unknownCodeGivesJapaneseRow()
    {
        QFETCH(QString, code);
        LanguageListModel model;
        const int row = model.getIso639Index(code);
        QCOMPARE(row, model.getIso639Index("ja"));
        QCOMPARE(model.currentIso639(row), QStringLiteral("ja"));
        // After the round trip the code differs from the input, which is how a caller tells that
        // the code was not in the list.
        QVERIFY(model.currentIso639(row) != code);  // so such a code fails validation
    }

    void rowOutsideList_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("before the first row") << -1;
        QTest::newRow("just past the last row") << 84;
        QTest::newRow("far past the last row") << 1000;
    }
    void rowOutsideList()
    {
        QFETCH(int, row);
        LanguageListModel model;
        // A row outside 0..83, negative included, still yields the fallback code from
        // currentIso639, but item and data return an invalid QVariant.
        QCOMPARE(model.currentIso639(row), QStringLiteral("ja"));
        QVERIFY(!model.item(row, LanguageListModel::ModelData).isValid());
        QVERIFY(!model.data(model.index(row), LanguageListModel::ModelData).isValid());
    }

    void otherRoleIsInvalid_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("display role") << int(Qt::DisplayRole);
        QTest::newRow("user role") << int(Qt::UserRole);
        // 258 is one past ModelData; only the exact role value returns data.
        QTest::newRow("one past model data") << 258;
    }
    void otherRoleIsInvalid()
    {
        QFETCH(int, role);
        LanguageListModel model;
        // The cast to the role enum is made even for values the enum does not name, so item is
        // tried with each raw role.
        QVERIFY(!model.item(0, LanguageListModel::LanguageListModelRoles(role)).isValid());
        QVERIFY(!model.data(model.index(0), role).isValid());
    }
};

// The model needs no widgets or window system, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_languagelistmodel)
#include "tst_languagelistmodel.moc"
