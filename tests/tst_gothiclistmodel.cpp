/*
 * Checks the list model that holds font names, each with a read-only flag. The tests cover how
 * append trims or drops a name, and how remove refuses read-only and out-of-range rows. They also
 * cover how load replaces every row with the shipped names followed by the user's, and how save
 * writes only the editable names. initTestCase points the application's data folder at a temporary
 * directory through XDG_DATA_HOME, so the user file lives there, and cleanup deletes it after each
 * test. Rows are compared as text through rowsOf.
 */
#include <QtTest>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "models/gothiclistmodel.h"
#include "word/gothicfontlist.h"

namespace {

// Creates the parent folders first, so the user file can be written before any model has made its
// folder.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be read returns a marker text instead of empty bytes. Otherwise a missing
// file would pass a check that expects an emptied one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

// Each row as its name, with " (fixed)" after a read-only one.
QStringList rowsOf(const GothicListModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QString text = model.item(row, GothicListModel::NameRole).toString();
        if (model.item(row, GothicListModel::ReadonlyRole).toBool())
            text += QStringLiteral(" (fixed)");
        rows << text;
    }
    return rows;
}

}

// The font list dialog's model: the shipped names, read-only, then the
// user's own, which it writes back in the gothic font list file format.
class tst_gothiclistmodel : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir data;  // the application's local data lives here
    // Holds the files that tests read or write by an explicit path, away from the user file.
    QTemporaryDir tmp;

    static QString userFile() { return GothicFontList::userFilePath(); }

private slots:
    void initTestCase()
    {
        QVERIFY(data.isValid());
        QVERIFY(tmp.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
        QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
        // XDG_DATA_HOME is set before any path is asked for, so AppLocalDataLocation falls under
        // data. The check after it stops the run on a platform that ignores the variable.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        QVERIFY(userFile().startsWith(data.path()));
    }

    void cleanup() { QFile::remove(userFile()); }

    void constructionMakesTheDataFolder()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        // The folder is removed first, so the check shows that the constructor itself creates it.
        QDir(folder).removeRecursively();
        GothicListModel model;
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(model.rowCount(), 0);  // nothing is read until load()
    }

    void roles()
    {
        GothicListModel model;
        // Qt::UserRole is 256, so the name role is the first custom role and readonly the second.
        const QHash<int, QByteArray> expected { { 257, "name" }, { 258, "readonly" } };
        QCOMPARE(model.roleNames(), expected);
        model.append(QStringLiteral("Meiryo"), true);
        QCOMPARE(model.item(0, GothicListModel::NameRole), QVariant(QStringLiteral("Meiryo")));
        QCOMPARE(model.item(0, GothicListModel::ReadonlyRole), QVariant(true));
        QCOMPARE(model.data(model.index(0), 257), QVariant(QStringLiteral("Meiryo")));
        // A row before the first, a row past the last and an unknown role all give an invalid
        // QVariant rather than failing.
        QCOMPARE(model.item(-1, GothicListModel::NameRole), QVariant());
        QCOMPARE(model.item(1, GothicListModel::ReadonlyRole), QVariant());
        QCOMPARE(model.item(0, GothicListModel::GothicListModelRoles(259)), QVariant());
    }

    void append_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        // append trims white space at both ends, turns line breaks inside a name into spaces, and
        // drops a name that ends up empty.
        QTest::newRow("spaces around the name") << "  Arial Black \t" << QStringList { "Arial Black" };
        QTest::newRow("carriage return at the end") << "メイリオ\r" << QStringList { "メイリオ" };
        QTest::newRow("line break inside becomes a space") << "Yu\nGothic" << QStringList { "Yu Gothic" };
        QTest::newRow("only spaces") << "   " << QStringList {};
        QTest::newRow("empty name") << "" << QStringList {};
        // A name made only of bell characters is not blank when it is first checked, so it is
        // kept. Trimming then removes every character, and the expected row is an empty string.
        QTest::newRow("only bell characters pass the first test") << "\a\a" << QStringList { "" };
    }
    void append()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        GothicListModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.append(name, false);
        QCOMPARE(rowsOf(model), rows);
        // One rowsInserted signal is expected for each name kept, and none for a name dropped.
        QCOMPARE(inserted.count(), rows.count());
    }

    void remove_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("rows");
        // Row 0 is read-only; rows 1 and 2 are user rows, which remove may take out.
        const QStringList all { "ゴシック (fixed)", "Meiryo", "Arial" };
        QTest::newRow("user row") << 1 << QStringList { "ゴシック (fixed)", "Arial" };
        QTest::newRow("built-in row stays") << 0 << all;
        QTest::newRow("row before the first") << -1 << all;
        QTest::newRow("row after the last") << 3 << all;
    }
    void remove()
    {
        QFETCH(int, row);
        QFETCH(QStringList, rows);
        GothicListModel model;
        model.append(QStringLiteral("ゴシック"), true);
        model.append(QStringLiteral("Meiryo"), false);
        model.append(QStringLiteral("Arial"), false);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // remove refuses a read-only row and any row out of range, and leaves the rows as they
        // were.
        model.remove(row);
        QCOMPARE(rowsOf(model), rows);
        // A refused removal emits no rowsRemoved signal; a removal that is done emits exactly one.
        QCOMPARE(removed.count(), rows.count() == 3 ? 0 : 1);
    }

    void readsTheFileFormat()
    {
        const QString path = tmp.filePath(QStringLiteral("format.txt"));
        // The file holds a byte-order mark, a comment line, an empty line and a space-only line.
        // It then holds " # x" and a full-width name, both with CRLF ends. Only the last two lines
        // are names.
        QVERIFY(writeFile(path, "\xEF\xBB\xBF# comment line\n\n  \n # x\r\nＭＳ ゴシック\r\n"));
        GothicListModel model;
        // With false the rows come in editable, so rowsOf marks none of them fixed.
        model.loadFromFile(path, false);
        QCOMPARE(rowsOf(model), (QStringList { "# x", "ＭＳ ゴシック" }));

        // A missing file adds nothing and leaves the two rows already read in place.
        model.loadFromFile(tmp.filePath(QStringLiteral("missing.txt")), false);
        QCOMPARE(model.rowCount(), 2);
    }

    void loadShippedThenUserNames()
    {
        QVERIFY(writeFile(userFile(), "Noto Sans\nsans-serif\n"));
        const QByteArray shippedBytes = readAll(GothicFontList::builtinFilePath());
        GothicListModel model;
        // This row is added before load and must be gone afterwards, because load replaces every
        // row.
        model.append(QStringLiteral("dropped by load"), false);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.load();
        // load announces its new rows with a single model reset, not with signals for each row.
        QCOMPARE(reset.count(), 1);

        QStringList expected;
        // The expected rows are the shipped names in file order, each read-only, followed by the
        // user file's names, which are editable.
        const QStringList shipped = GothicFontList::readFile(GothicFontList::builtinFilePath());
        QVERIFY(shipped.count() >= 3);  // the list lies beside the test program
        for (const QString& name : shipped)
            expected << name + QStringLiteral(" (fixed)");
        expected << QStringLiteral("Noto Sans") << QStringLiteral("sans-serif");
        QCOMPARE(rowsOf(model), expected);

        // Only the user's names are written, and the built-in ones stay fixed.
        model.append(QStringLiteral("游ゴシック"), false);
        // save writes to the user file, and only the rows that are not read-only.
        model.save();
        QCOMPARE(readAll(userFile()), QStringLiteral("Noto Sans\nsans-serif\n游ゴシック\n").toUtf8());
        // The shipped file keeps exactly the bytes it had before the save.
        QCOMPARE(readAll(GothicFontList::builtinFilePath()), shippedBytes);
    }

    void saveRoundTrip()
    {
        const QString path = tmp.filePath(QStringLiteral("round.txt"));
        GothicListModel model;
        // The read-only row is left out of the save. The spaces around the second name were
        // trimmed when it was appended.
        model.append(QStringLiteral("built in"), true);
        model.append(QStringLiteral(" ヒラギノ角ゴ "), false);
        model.append(QStringLiteral("#hash"), false);
        model.append(QStringLiteral("Source Han Sans"), false);
        model.saveToFile(path);
        const QByteArray written = readAll(path);
        QCOMPARE(written, QStringLiteral("ヒラギノ角ゴ\n#hash\nSource Han Sans\n").toUtf8());

        GothicListModel again;
        again.loadFromFile(path, false);
        // A name starting with "#" reads back as a comment: the format cannot keep it.
        QCOMPARE(rowsOf(again), (QStringList { "ヒラギノ角ゴ", "Source Han Sans" }));
    }

    void saveWithoutUserNamesEmptiesTheFile()
    {
        // A user file that already exists must be emptied, not left as it was, when no user names
        // remain.
        QVERIFY(writeFile(userFile(), "old name\n"));
        GothicListModel model;
        model.append(QStringLiteral("built in"), true);
        model.save();
        QCOMPARE(readAll(userFile()), QByteArray());
    }

    void unwritableFileIsLeftAlone()
    {
        // A folder with a file inside sits at the path given to saveToFile. The save fails, and
        // the folder and its content must survive unchanged.
        const QString folder = tmp.filePath(QStringLiteral("a folder"));
        QVERIFY(writeFile(folder + QStringLiteral("/inside.txt"), "kept\n"));
        GothicListModel model;
        model.append(QStringLiteral("Meiryo"), false);
        model.saveToFile(folder);  // cannot be written as a file
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(readAll(folder + QStringLiteral("/inside.txt")), QByteArray("kept\n"));
    }
};

QTEST_GUILESS_MAIN(tst_gothiclistmodel)
#include "tst_gothiclistmodel.moc"
