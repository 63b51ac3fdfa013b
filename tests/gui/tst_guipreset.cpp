// A project file named on the program's command line (its suffix in capitals)
// is opened once the start page has read the recent projects.
#include <QApplication>
#include <QFile>
#include <QtTest>

#include <vector>

#include "guitestsupport.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"

class TestGuiPreset : public QObject
{
    Q_OBJECT

public:
    explicit TestGuiPreset(const QString& project) : project(project) {}

private slots:
    void projectOnCommandLineIsOpened();

private:
    QString project;
};

void TestGuiPreset::projectOnCommandLineIsOpened()
{
    // The content file is written first, so that the project saved below lists a text that exists
    // when the window opens it.
    QVERIFY(GuiTest::writeText(project + QStringLiteral(".txt"), QStringLiteral("本文\n")));
    {
        // The maker and the list are destroyed at the closing brace, before the main window builds
        // its own; the project exists only as the saved file.
        EpubMaker maker(false);
        DocumentListModel list;
        maker.setModel(&list);
        maker.setTitle(QStringLiteral("From the command line"));
        list.appendMultiple(QVariantList{QUrl::fromLocalFile(project + QStringLiteral(".txt"))});
        QVERIFY(maker.save(project));
    }
    // Drops messages logged so far, so the check at the end sees only those produced while the
    // window opens the project.
    GuiTest::MessageLog::clear();
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    auto* maker = qobject_cast<EpubMaker*>(w.maker());
    // Polled rather than compared once, since the project is opened after the start page has read
    // the recent projects, not within load().
    QTRY_COMPARE(maker->title(), QStringLiteral("From the command line"));
    QCOMPARE(maker->modified(), false);
    QCOMPARE(qobject_cast<DocumentListModel*>(w.documentList())->count(), 1);
    // The start page's recent list holds one entry: the project just opened.
    QCOMPARE(w.object("recentList", w.object("page0"))->property("count").toInt(), 1);
    const QStringList messages = GuiTest::MessageLog::take();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv)
{
    GuiTest::Environment environment;
    // The program's arguments carry the project; the test runner's do not.
    const QString project = environment.path() + QStringLiteral("/Preset.TAVU");
    // encodeName gives the path in the file system's encoding, as a real command line would carry
    // it.
    const QByteArray argument = QFile::encodeName(project);
    const QString launch_style = GuiStartup::takeLaunchStyle(argc, argv);
    // Only this copy gets the project path; qExec below gets the unchanged argc and argv, so the
    // test runner never sees the path as a test function name.
    std::vector<char*> arguments(argv, argv + argc);
    arguments.push_back(const_cast<char*>(argument.constData()));
    int count = int(arguments.size());
    // QApplication keeps referring to count and arguments, and argument owns the bytes of the last
    // entry, so all three must outlive app; they do, as locals of main.
    QApplication app(count, arguments.data());
    GuiTest::prepare(launch_style);
    TestGuiPreset test(project);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guipreset.moc"
