/*
 * Drives MaintenanceTool against throwaway shell scripts placed in temporary install folders. Each
 * script records its arguments, prints canned output and exits with a chosen code. The
 * anonymous-namespace helpers build these scripts and read back the call log, the update model
 * rows and the sequence of stateChanged values. Each test can then compare what was started, which
 * states were passed and which updates were listed. Checks finish asynchronously, so tests wait
 * with QTRY_COMPARE on the number of state signals. A "hold" file in the folder keeps a script
 * running until the test removes it.
 */
#include <QtTest>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

#include "models/maintenancetool.h"
#include "models/maintenanceupdatemodel.h"

Q_DECLARE_METATYPE(QFileDevice::Permissions)

namespace {

// Owner read, write and execute; group and others read and execute but never write. This is the
// baseline a usable tool has; the untrusted rows drop the execute bits or add WriteOther to it.
const QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// A stand-in for the installer's tool: it notes its arguments in calls.log,
// prints output.txt and ends with the given exit code.
bool writeTool(const QString& path, const QByteArray& output, int exitCode,
               QFileDevice::Permissions permissions = executable, const QString& log = QString())
{
    // Output and log live beside the tool, so the script can reach them by absolute path whatever
    // its working directory.
    const QString folder = QFileInfo(path).absolutePath();
    QFile text(folder + QStringLiteral("/output.txt"));
    if (!text.open(QIODevice::WriteOnly) || text.write(output) != output.size())
        return false;
    text.close();
    // An explicit log lets a tool placed outside the install folder still record into the install
    // folder, where calls() looks.
    const QString calls = log.isEmpty() ? folder + QStringLiteral("/calls.log") : log;
    QFile tool(path);
    if (!tool.open(QIODevice::WriteOnly))
        return false;
    // Each run appends its arguments as one line, then spins while a file named hold exists in its
    // folder. The two-argument arg() fills every %1 and %2, then the later arg() fills %3. Paths
    // are single-quoted, so they must contain no quote.
    tool.write(QStringLiteral("#!/bin/sh\n"
                              "echo \"$@\" >> '%1'\n"
                              "while [ -f '%2/hold' ]; do sleep 0.05; done\n"
                              "cat '%2/output.txt'\n"
                              "exit %3\n").arg(calls, folder).arg(exitCode).toUtf8());
    tool.close();
    // A failure to apply the mode is reported like a failed write, so the caller's QVERIFY catches
    // it.
    return tool.setPermissions(permissions);
}

// Gives one entry per run of the tool, holding that run's arguments joined by spaces. A missing
// log means nothing ran and gives an empty list.
QStringList calls(const QString& folder)
{
    QFile file(folder + QStringLiteral("/calls.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Flattens each row to "name version size" from column 0. An absent role value prints as an empty
// field, so a row with only a name reads "only-name  ".
QStringList updatesOf(const MaintenanceTool& tool)
{
    QStringList rows;
    const QStandardItemModel* model = tool.updateModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex at = model->index(row, 0);
        rows << QStringLiteral("%1 %2 %3").arg(at.data(MaintenanceUpdateModel::NameRole).toString(),
                                               at.data(MaintenanceUpdateModel::VersionRole).toString(),
                                               at.data(MaintenanceUpdateModel::SizeRole).toString());
    }
    return rows;
}

// Lets a whole state sequence be compared at once, e.g. Running then NotRunning for a finished
// check.
QList<int> statesOf(const QSignalSpy& spy)
{
    QList<int> states;
    for (const QList<QVariant>& arguments : spy)
        states << arguments.at(0).toInt();
    return states;
}

}

// The update check through the installer's maintenance tool, and the checks
// that keep it from starting anything but the installation's own tool.
class tst_maintenancetool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The enum needs registering so QSignalSpy can store stateChanged's argument.
        qRegisterMetaType<MaintenanceTool::ProcessState>();
    }

    void updateModelRoles()
    {
        MaintenanceTool tool;
        const QHash<int, QByteArray> names = tool.updateModel()->roleNames();
        // Roles are checked by number, so the model's role values must stay fixed along with their
        // names.
        QCOMPARE(names.value(257), QByteArray("name"));
        QCOMPARE(names.value(258), QByteArray("version"));
        QCOMPARE(names.value(259), QByteArray("size"));
        QCOMPARE(names.value(Qt::DisplayRole), QByteArray("display"));
        // The property and the getter must return the same model object.
        QCOMPARE(tool.property("updateModel").value<QStandardItemModel*>(), tool.updateModel());
        QCOMPARE(tool.state(), MaintenanceTool::NotRunning);
        QVERIFY(!tool.hasUpdate());
    }

    // Beside the program in the build tree there is no tool, as in a package
    // manager's installation.
    void packagedInstallStartsNothing()
    {
        MaintenanceTool tool;
        // Without setInstallFolder, the folder is the application's own, and the tool is expected
        // there as "maintenancetool".
        QCOMPARE(tool.installFolder(), QCoreApplication::applicationDirPath());
        QCOMPARE(tool.toolPath(), QCoreApplication::applicationDirPath() + QStringLiteral("/maintenancetool"));
        QSignalSpy state(&tool, &MaintenanceTool::stateChanged);
        // With no tool present, a single NotRunningError is expected at once, with no Running
        // before it.
        tool.checkUpdate();
        QCOMPARE(statesOf(state), QList<int> { MaintenanceTool::NotRunningError });
        QVERIFY(!tool.unavailableMessage().isEmpty());
        QVERIFY(!tool.hasUpdate());
    }

    // Each row gives toolPath something that must be refused: absent, without execute bits,
    // writable by others, a directory, or a link whose target lies outside the install folder.
    void untrustedToolStartsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("not executable") << "not executable";
        QTest::newRow("writable by others") << "writable by others";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("link to a tool outside the installation") << "link outside";
    }
    void untrustedToolStartsNothing()
    {
        QFETCH(QString, kind);
        QTemporaryDir install;
        QTemporaryDir elsewhere;
        const QString path = install.filePath(QStringLiteral("maintenancetool"));
        const QString log = install.filePath(QStringLiteral("calls.log"));
        const QByteArray list = "<updates>\n<update name=\"a\" version=\"1\" size=\"2\"/>\n</updates>\n";
        if (kind == QLatin1String("not executable"))
            QVERIFY(writeTool(path, list, 0, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        else if (kind == QLatin1String("writable by others"))
            QVERIFY(writeTool(path, list, 0, executable | QFileDevice::WriteOther));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("link outside")) {
            // The outside script logs into the install folder, so following the link would show up
            // in calls(install).
            const QString outside = elsewhere.filePath(QStringLiteral("maintenancetool"));
            QVERIFY(writeTool(outside, list, 0, executable, log));
            QVERIFY(QFile::link(outside, path));
        }

        MaintenanceTool tool;
        tool.setInstallFolder(install.path());
        QCOMPARE(tool.toolPath(), path);
        // Set beforehand to show that a refused check still clears it.
        tool.setHasUpdate(true);
        QSignalSpy state(&tool, &MaintenanceTool::stateChanged);
        QSignalSpy message(&tool, &MaintenanceTool::unavailableMessageChanged);
        tool.checkUpdate();
        QCOMPARE(statesOf(state), QList<int> { MaintenanceTool::NotRunningError });
        // Exactly one message change is expected for the refusal.
        QCOMPARE(message.count(), 1);
        QVERIFY(!tool.hasUpdate());
        tool.startMaintenanceTool();  // the updater
        // Refused before anything is started: a trusted tool clears the message.
        QVERIFY(!tool.unavailableMessage().isEmpty());
        // An empty log means neither the check nor the updater was started.
        QCOMPARE(calls(install.path()), QStringList());
        QCOMPARE(tool.state(), MaintenanceTool::NotRunningError);
        QCOMPARE(updatesOf(tool), QStringList());
    }

    // hasUpdate is expected only for exit code 0 with an updates block present, even an empty or
    // broken one. Rows show that only the first block is cut out of the surrounding text.
    void checkReadsTheUpdateList_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("hasUpdate");
        QTest::addColumn<QStringList>("updates");
        // The banner before the block and the stray update after its closing line are both left
        // out.
        QTest::newRow("list between a banner and more text")
            << QByteArray("Tavu maintenance tool 4.0\n"
                          "<updates>\n"
                          "  <update name=\"Tavu\" version=\"0.49.0\" size=\"52428800\"/>\n"
                          "  <update name=\"Qt\" version=\"5.15.9\" size=\"1024\"/>\n"
                          "</updates>\n"
                          "<update name=\"late\" version=\"9\" size=\"9\"/>\n")
            << 0 << true << QStringList { "Tavu 0.49.0 52428800", "Qt 5.15.9 1024" };
        QTest::newRow("no list") << QByteArray("There are currently no updates available.\n") << 0 << false << QStringList {};
        // The first line holds both tags, so it forms the whole list and the later block is never
        // read.
        QTest::newRow("closing line before any opening one is read alone")
            << QByteArray(" <updates><update name=\"x\" version=\"2\" size=\"3\"/></updates>\n"
                          "<updates>\n<update name=\"y\" version=\"1\" size=\"1\"/>\n</updates>\n")
            << 0 << true << QStringList { "x 2 3" };
        QTest::newRow("list without updates") << QByteArray("<updates>\n</updates>\n") << 0 << true << QStringList {};
        // Unparsable XML still counts as having an update, but yields no rows.
        QTest::newRow("broken list") << QByteArray("<updates>\n<update name=\"x\"\n</updates>\n") << 0 << true << QStringList {};
        // The note element is skipped, and the missing version and size become empty fields.
        QTest::newRow("missing attributes and other elements")
            << QByteArray("<updates>\n<note/>\n<update name=\"only-name\"/>\n</updates>\n")
            << 0 << true << QStringList { "only-name  " };
        // A nonzero exit code discards the printed list, whether it is 1 or 3.
        QTest::newRow("exit code 1 ignores the list")
            << QByteArray("<updates>\n<update name=\"x\" version=\"1\" size=\"1\"/>\n</updates>\n") << 1 << false << QStringList {};
        QTest::newRow("other failing exit code ignores the list")
            << QByteArray("<updates>\n<update name=\"x\" version=\"1\" size=\"1\"/>\n</updates>\n") << 3 << false << QStringList {};
    }
    void checkReadsTheUpdateList()
    {
        QFETCH(QByteArray, output);
        QFETCH(int, exitCode);
        QFETCH(bool, hasUpdate);
        QFETCH(QStringList, updates);
        QTemporaryDir install;
        QVERIFY(writeTool(install.filePath(QStringLiteral("maintenancetool")), output, exitCode));
        MaintenanceTool tool;
        tool.setInstallFolder(install.path());
        QSignalSpy state(&tool, &MaintenanceTool::stateChanged);
        tool.checkUpdate();
        // The process ends asynchronously, so this waits up to ten seconds for Running and the
        // final state.
        QTRY_COMPARE_WITH_TIMEOUT(state.count(), 2, 10000);
        QCOMPARE(statesOf(state), (QList<int> { MaintenanceTool::Running, MaintenanceTool::NotRunning }));
        QCOMPARE(tool.hasUpdate(), hasUpdate);
        QCOMPARE(updatesOf(tool), updates);
        // The check passes exactly one argument.
        QCOMPARE(calls(install.path()), QStringList { "--checkupdates" });
        // A successful run leaves no unavailable message.
        QVERIFY(tool.unavailableMessage().isEmpty());
    }

    void newCheckForgetsTheLastOne()
    {
        QTemporaryDir install;
        const QString path = install.filePath(QStringLiteral("maintenancetool"));
        QVERIFY(writeTool(path, "<updates>\n<update name=\"a\" version=\"1\" size=\"2\"/>\n</updates>\n", 0));
        MaintenanceTool tool;
        tool.setInstallFolder(install.path());
        QSignalSpy state(&tool, &MaintenanceTool::stateChanged);
        QSignalSpy hasUpdate(&tool, &MaintenanceTool::hasUpdateChanged);
        tool.checkUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(state.count(), 2, 10000);
        QCOMPARE(updatesOf(tool), QStringList { "a 1 2" });

        QVERIFY(writeTool(path, "nothing new\n", 0));
        tool.checkUpdate();
        // The model and hasUpdate are reset when checkUpdate is called, before the new run's
        // output arrives.
        QCOMPARE(updatesOf(tool), QStringList());  // emptied when the check starts
        QVERIFY(!tool.hasUpdate());
        QTRY_COMPARE_WITH_TIMEOUT(state.count(), 4, 10000);
        QVERIFY(!tool.hasUpdate());
        // The second run finds nothing and leaves hasUpdate false, so no third change is emitted.
        QCOMPARE(hasUpdate.count(), 2);  // true, then false at the second start
    }

    void secondCheckWhileRunningChangesNothing()
    {
        QTemporaryDir install;
        QVERIFY(writeTool(install.filePath(QStringLiteral("maintenancetool")), "no list\n", 0));
        // The check goes on until the test lets it end.
        QFile hold(install.filePath(QStringLiteral("hold")));
        // The file is empty; its existence alone holds the script in its loop.
        QVERIFY(hold.open(QIODevice::WriteOnly));
        hold.close();
        MaintenanceTool tool;
        tool.setInstallFolder(install.path());
        QSignalSpy state(&tool, &MaintenanceTool::stateChanged);
        tool.checkUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(tool.state(), MaintenanceTool::Running, 10000);
        // A second checkUpdate during a run must neither clear this flag nor start another
        // process.
        tool.setHasUpdate(true);
        tool.checkUpdate();
        QVERIFY(tool.hasUpdate());
        // Removing hold lets the first run finish; the log must then show one call.
        QVERIFY(hold.remove());
        QTRY_COMPARE_WITH_TIMEOUT(state.count(), 2, 10000);
        QCOMPARE(calls(install.path()), QStringList { "--checkupdates" });
    }

    void crashedCheck()
    {
        QTemporaryDir install;
        const QString path = install.filePath(QStringLiteral("maintenancetool"));
        QFile tool_file(path);
        QVERIFY(tool_file.open(QIODevice::WriteOnly));
        // Prints an empty list, then kills itself with SIGSEGV, so the run ends by a signal, not
        // an exit code.
        tool_file.write("#!/bin/sh\necho '<updates></updates>'\nkill -SEGV $$\n");
        tool_file.close();
        QVERIFY(tool_file.setPermissions(executable));
        MaintenanceTool tool;
        tool.setInstallFolder(install.path());
        QSignalSpy state(&tool, &MaintenanceTool::stateChanged);
        tool.checkUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(state.count(), 3, 10000);
        // The crash yields NotRunningError before NotRunning, and no update despite the printed
        // list.
        QCOMPARE(statesOf(state), (QList<int> { MaintenanceTool::Running, MaintenanceTool::NotRunningError,
                                                MaintenanceTool::NotRunning }));
        QVERIFY(!tool.hasUpdate());
    }

    void updaterStartsDetached()
    {
        QTemporaryDir install;
        // Output is irrelevant here; only the logged arguments are checked.
        QVERIFY(writeTool(install.filePath(QStringLiteral("maintenancetool")), "", 0));
        {
            MaintenanceTool tool;
            tool.setInstallFolder(install.path());
            QSignalSpy state(&tool, &MaintenanceTool::stateChanged);
            tool.startMaintenanceTool();
            // The updater run is expected to emit no state changes.
            QCOMPARE(state.count(), 0);  // not watched
        }
        // The tool object is already destroyed, so the run must outlive it. Polling is needed
        // because the process writes its log on its own schedule.
        QTRY_COMPARE_WITH_TIMEOUT(calls(install.path()), QStringList { "--updater" }, 10000);
    }

    // Feeds XML straight to the parser, with no process, to pin down which elements become rows.
    void parseUpdateXml_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("updates");
        QTest::newRow("the document element's name is not tested")
            << R"(<list><update name="a" version="1" size="2"/><update name="b" version="3" size="4"/></list>)"
            << QStringList { "a 1 2", "b 3 4" };
        // Only updates that are direct children of the document element are read.
        QTest::newRow("nested updates are not read")
            << R"(<updates><group><update name="a" version="1" size="2"/></group></updates>)" << QStringList {};
        // A document declaring entities yields no rows at all, not even with the entity left
        // unexpanded.
        QTest::newRow("entity declarations are refused")
            << R"(<!DOCTYPE updates [<!ENTITY e "boom">]><updates><update name="&e;" version="1" size="1"/></updates>)"
            << QStringList {};
        // Text that is not XML, or empty text, gives no rows and must not fail.
        QTest::newRow("not XML") << "updates: none" << QStringList {};
        QTest::newRow("empty text") << "" << QStringList {};
    }
    void parseUpdateXml()
    {
        QFETCH(QString, xml);
        QFETCH(QStringList, updates);
        MaintenanceTool tool;
        tool.parseUpdateXml(xml);
        QCOMPARE(updatesOf(tool), updates);
    }
};

// A GUI-less application object is built, so applicationDirPath is the test binary's folder, as
// packagedInstallStartsNothing expects.
QTEST_GUILESS_MAIN(tst_maintenancetool)
#include "tst_maintenancetool.moc"
