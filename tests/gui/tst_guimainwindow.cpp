// The main window: start-up without warnings, new/open/save/close of a
// project file, the recent projects, the questions asked before a book is
// dropped, and a book made from the window.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QQmlProperty>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "gui/guistartup.h"
#include "guitestsupport.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "testsupport.h"

// A QtTest suite driving the real main window through GuiTest::MainWindow. QtTest calls
// initTestCase once, then init before and cleanup after every test function, in the order the
// slots are declared. A slot with a _data partner runs once per row the partner adds. The
// temporary folder `tmp` lives as long as the test object, so the chapter, cover and broken Word
// file that initTestCase writes there serve every test, while most tests make their own folder
// inside it, named after their data row, so rows do not see each other's files.
class TestGuiMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void programStarts_data();
    void programStarts();
    void windowLoadsWithoutWarnings();
    void windowPlace_data();
    void windowPlace();
    void newBookAsksOnlyWhenModified();
    void saveAndOpenProject();
    void saveMenuWritesTheProjectFile();
    void saveDialogsAddTheSuffix_data();
    void saveDialogsAddTheSuffix();
    void bookPathTakesItsSuffixOnlyWhenTyped_data();
    void bookPathTakesItsSuffixOnlyWhenTyped();
    void typedRelativeBookPathIsTakenFromTheProjectFolder_data();
    void typedRelativeBookPathIsTakenFromTheProjectFolder();
    void saveDialogTakesWhatIsTyped_data();
    void saveDialogTakesWhatIsTyped();
    void offeredSuffixKeptWhereTheCursorStands_data();
    void offeredSuffixKeptWhereTheCursorStands();
    void typedPathLeavesNoCompletionBehind_data();
    void typedPathLeavesNoCompletionBehind();
    void typedFolderOpensWithoutCompletion_data();
    void typedFolderOpensWithoutCompletion();
    void addDialogReopensWhereItLeft_data();
    void addDialogReopensWhereItLeft();
    void failedSaveSaysWhyAndOffersSaveAs_data();
    void failedSaveSaysWhyAndOffersSaveAs();
    void saveAsOffersTheProjectName_data();
    void saveAsOffersTheProjectName();
    void failedLoadSaysWhyAndKeepsTheBook_data();
    void failedLoadSaysWhyAndKeepsTheBook();
    void unloadableRecentProjectOffersRemoval_data();
    void unloadableRecentProjectOffersRemoval();
    void recentListKeepsTenNewestOnce();
    void recentListSurvivesRestart();
    void untitledRecentEntryFollowsTheLanguage_data();
    void untitledRecentEntryFollowsTheLanguage();
    void recentProjectsByKeys_data();
    void recentProjectsByKeys();
    void brokenRecentSettingStartsEmpty();
    void closeAsksBeforeChangesGo_data();
    void closeAsksBeforeChangesGo();
    void updateAsksBeforeQuitting();
    void userStyleSheetNeedsProjectFile();
    void userStyleSheetTemplate();
    void userStyleSheetCannotBeMade();
    void makeWithMissingFileDoesNotRun();
    void keysWaitForTheRun_data();
    void keysWaitForTheRun();
    void projectStaysDuringARun_data();
    void projectStaysDuringARun();
    void bookFolderCheckedAgain_data();
    void bookFolderCheckedAgain();
    void blankBookInformationIsRefused_data();
    void blankBookInformationIsRefused();
    void toolPathIsCheckedBeforeTheRun_data();
    void toolPathIsCheckedBeforeTheRun();
    void bookPathOverAnotherFile_data();
    void bookPathOverAnotherFile();
    void makeFromWindow_data();
    void makeFromWindow();
    void failedRunSaysTheBookWasNotMade_data();
    void failedRunSaysTheBookWasNotMade();
    void failedRunCallsOnlyABookAnEarlierBook_data();
    void failedRunCallsOnlyABookAnEarlierBook();
    // QtTest calls cleanup after every test function, wherever it is declared, and it fails the
    // test on any message the log holds.
    void cleanup();

private:
    // Every fixture and output path of the suite goes through here, inside the one temporary
    // folder that initTestCase checks is valid.
    QString path(const QString& name) const { return tmp.filePath(name); }
    // A new vertical book with a chapter and a cover, its information typed in.
    void fillBook(GuiTest::MainWindow& w, const QString& title);
    // The make page with a book path typed in `folder`, the book ready to be made.
    QString readyToMake(GuiTest::MainWindow& w, const QString& folder);
    // A project file of a book of the test's chapter, made at `book`.
    bool writeProject(const QString& project, const QString& book) const
    {
        // The project is written as flat JSON with dotted keys, the same form the program saves.
        // The chapter path points into `tmp`, so the project names a file that is there. `book`
        // goes into making.epubPath exactly as given, which lets callers check that a path from a
        // project is taken as written, with or without a suffix.
        const QJsonObject made{{QStringLiteral("info.title"), QStringLiteral("草枕")},
                               {QStringLiteral("info.creator1"), QStringLiteral("夏目漱石")},
                               {QStringLiteral("info.publisher"), QStringLiteral("春陽堂")},
                               {QStringLiteral("making.epubPath"), book},
                               {QStringLiteral("contents"),
                                QJsonArray{QJsonObject{{QStringLiteral("path"), path(QStringLiteral("chapter.txt"))}}}}};
        QFile file(project);
        const QByteArray text = QJsonDocument(made).toJson();
        // The && stops before writing when the file cannot be opened. A short write returns false
        // as well, so the caller's QVERIFY catches a half-written project.
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }
    // The make page does not start a run from its Make button: the button is
    // not enabled, and a click on it starts nothing.
    void makeRefused(GuiTest::MainWindow& w);
    // Make clicked: the book is made at `book`, and passes the check.
    void makeBook(GuiTest::MainWindow& w, const QString& book);
    // A text field's text replaced as a person does: a click in it, Ctrl+A,
    // then the text typed (spaces by the space bar) or pasted.
    static void typeOver(GuiTest::MainWindow& w, QQuickItem* field, const QString& text, bool pasted = false);
    // The settings dialog opened from the menu, a tool's path typed over, and Enter.
    void setToolPath(GuiTest::MainWindow& w, const QString& field, const QString& value);
    // The make page's path "old.epub" in `folder`, its Select button
    // clicked: the save dialog shown, its offered name selected whole.
    static void openBookPathDialog(GuiTest::MainWindow& w, const QString& folder, QFileDialog*& chooser);
    // The file dialog once it shows, ready for keys, and its name field;
    // both null when it does not show.
    static void shownFileDialog(QFileDialog*& chooser, QLineEdit*& name);
    // A book filled and saved as project, with the make page's details open:
    // its style sheet switch, enabled.
    QObject* styleSheetSwitch(GuiTest::MainWindow& w, const QString& project, const QString& title);
    static DocumentListModel* list(GuiTest::MainWindow& w)
    {
        // qobject_cast gives null if the object is not a DocumentListModel; the callers
        // dereference the result, so every test relies on this cast holding.
        return qobject_cast<DocumentListModel*>(w.documentList());
    }
    static EpubMaker* maker(GuiTest::MainWindow& w) { return qobject_cast<EpubMaker*>(w.maker()); }
    // The recent list is looked up under the start page; recentCount reads its QML `count`, which
    // toInt turns into 0 if the property is missing.
    static QObject* recent(GuiTest::MainWindow& w) { return w.object("recentList", w.object("page0")); }
    static int recentCount(GuiTest::MainWindow& w) { return recent(w)->property("count").toInt(); }
    // What the settings store holds of the recent list, which the program
    // writes a moment after the list changes.
    static QString storedRecent() { return QSettings().value(QStringLiteral("recentOpenFiles")).toString(); }
    // The list's `entry` call may come back as a QObject or as a JavaScript object, depending on
    // how QML returns it. Both are read by the same key, and a value of neither kind gives an
    // empty string.
    static QString recentEntry(GuiTest::MainWindow& w, int row, const char* key)
    {
        const QVariant entry = w.call(recent(w), "entry", {row});
        if (QObject* object = entry.value<QObject*>())
            return object->property(key).toString();
        return entry.value<QJSValue>().property(QString::fromLatin1(key)).toString();
    }
    static QString messageText(GuiTest::MainWindow& w, const char* dialog)
    {
        // Reads the `text` property of the message or question dialog found by its object name;
        // the dialog need not be open for this to work.
        return w.object(dialog)->property("text").toString();
    }
    // The name completions a file dialog shows.
    static QList<QWidget*> completions(QFileDialog* chooser)
    {
        // Only popups that are visible count, so a completer the dialog keeps but has hidden does
        // not make the list non-empty.
        QList<QWidget*> shown;
        for (QCompleter* completer : chooser->findChildren<QCompleter*>()) {
            if (completer->popup() && completer->popup()->isVisible())
                shown << completer->popup();
        }
        return shown;
    }
    // Types text into a file dialog, key by key, as a person does.
    static void typeInto(QFileDialog* chooser, const QString& text)
    {
        // Each character goes to the dialog's window as one Latin-1 key click, so the text must be
        // Latin-1: QChar::toLatin1 gives 0 for any character outside it. The test paths here are
        // ASCII.
        for (const QChar c : text)
            QTest::keyClick(chooser->windowHandle(), c.toLatin1());
    }

    // Created when the test object is built; initTestCase checks isValid before anything is
    // written into it.
    QTemporaryDir tmp;
};

void TestGuiMainWindow::initTestCase()
{
    // If the temporary folder could not be made, every path() below would be wrong, so this check
    // comes first.
    QVERIFY(tmp.isValid());
    QVERIFY(GuiTest::writeText(path(QStringLiteral("chapter.txt")),
                               QStringLiteral("第一章\n\n吾輩は猫である。名前はまだ無い。\n")));
    QVERIFY(GuiTest::writePng(path(QStringLiteral("cover.png")), QSize(600, 900), Qt::darkBlue));
    // A Word document that is no ZIP archive at all, as a broken download is.
    QFile broken(path(QStringLiteral("broken.docx")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // A fixed seed gives the same 4096 bytes on every run, so the failing Word file, and the
    // report it produces, can be reproduced.
    QRandomGenerator bytes(7);
    // QVERIFY inside the loop stops at the first byte that cannot be written, leaving initTestCase
    // failed and the file cut short.
    for (int i = 0; i < 4096; i++)
        QVERIFY(broken.putChar(char(bytes.bounded(256))));
}

void TestGuiMainWindow::init()
{
    // Clearing the settings before each test keeps the recent list, window place, last folders and
    // tool paths of one test from reaching the next. The second QSettings object syncs, so the
    // cleared store is on disk before a window reads it.
    QSettings().clear();
    QSettings().sync();
    // Drops messages left over from earlier tests, so that cleanup judges only what this test
    // caused.
    GuiTest::MessageLog::clear();
}

void TestGuiMainWindow::cleanup()
{
    // take() empties the log as well as returning it. A test that expects messages, such as
    // updateAsksBeforeQuitting, takes them itself before this runs.
    const QStringList messages = GuiTest::MessageLog::take();
    // The failure text lists every message, one per line, so the cause is visible in the test
    // output.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
}

void TestGuiMainWindow::fillBook(GuiTest::MainWindow& w, const QString& title)
{
    // The new book starts empty; the two files appended next make rows 0 and 1, which several
    // tests count as a list of 2.
    w.call("newEbook", {3});
    // The cover is appended first, so it is row 0, the row that update marks as cover and that
    // saveAndOpenProject later checks is still the cover after loading.
    list(w)->appendMultiple(QVariantList{QUrl::fromLocalFile(path(QStringLiteral("cover.png"))),
                                         QUrl::fromLocalFile(path(QStringLiteral("chapter.txt")))});
    list(w)->update(0, DocumentListModel::IsCoverRole, true);
    // Typed as a user would, on the book page.
    w.showTab(2);
    QObject* info = w.object("bookInfo", w.object("page2"));
    // Title from the argument, creator and publisher fixed: all three are filled, so the book
    // passes the information check that blankBookInformationIsRefused later breaks one field at a
    // time.
    for (const auto& field : {std::make_pair("titleTextField", title),
                              std::make_pair("creator1TextField", QStringLiteral("夏目漱石")),
                              std::make_pair("publisherTextField", QStringLiteral("Tavu Books"))}) {
        // Each field is looked up under the bookInfo object of page2; QVERIFY stops the helper if
        // a name is not found.
        auto* item = qobject_cast<QQuickItem*>(w.object(field.first, info));
        QVERIFY(item);
        w.typeInto(item, field.second);
    }
}

void TestGuiMainWindow::typeOver(GuiTest::MainWindow& w, QQuickItem* field, const QString& text, bool pasted)
{
    // Keys go to the field's own QQuickWindow, which is where the field has its focus.
    QQuickWindow* window = field->window();
    w.click(field);
    // Keys sent before the field has active focus would reach another item, so the helper waits
    // for the focus the click gives.
    QTRY_VERIFY(field->hasActiveFocus());
    // Ctrl+A selects the whole text, so whatever follows replaces it instead of being added to it.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        // For empty text, Delete removes the selection and leaves the field empty; nothing is
        // typed after it.
        QTest::keyClick(window, Qt::Key_Delete);
    } else if (pasted) {
        // Pasting goes through the system clipboard; it is how a tab, or characters no key gives,
        // reach the field in a single edit.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    } else {
        for (const QChar c : text) {
            // A space is sent as the space bar; every other character goes through
            // GuiTest::typeText, which blankBookInformationIsRefused relies on for full-width
            // spaces and other characters no plain key gives.
            if (c == QLatin1Char(' '))
                QTest::keyClick(window, Qt::Key_Space);
            else
                GuiTest::typeText(window, QString(c));
        }
    }
}

QString TestGuiMainWindow::readyToMake(GuiTest::MainWindow& w, const QString& folder)
{
    // The folder is removed first, so a book left by an earlier row or run is not at the path when
    // this test makes its own.
    QDir(folder).removeRecursively();
    // An empty string tells the caller something failed; callers check isEmpty with QVERIFY.
    if (!QDir().mkpath(folder))
        return QString();
    const QString book = folder + QStringLiteral("/book.epub");
    fillBook(w, QStringLiteral("草枕"));
    w.showTab(3);
    // The whole path is typed, so the make page's own path handling runs, as it would for a
    // person.
    w.typeInto(w.item(QStringLiteral("pathTextField")), book);
    // canMaking turns true only once the job has judged the path and the book ready, so the caller
    // starts from a book that can be made.
    if (!GuiTest::waitFor([&w] { return maker(w)->canMaking(); }))
        return QString();
    return book;
}

void TestGuiMainWindow::makeRefused(GuiTest::MainWindow& w)
{
    QQuickItem* make = w.item(QStringLiteral("makeButton"));
    // The disabled state is checked first; the click after it is to prove that even a click on a
    // disabled button starts nothing.
    QVERIFY(!make->isEnabled());
    QSignalSpy running(maker(w), &EpubMaker::runningChanged);
    w.click(make);
    // Queued reactions to the click get their chance to run before the signal count is read, so a
    // run started a moment later would still be counted.
    QVERIFY(GuiTest::drainEvents());
    // No runningChanged at all means no run started, not even one that ended at once.
    QCOMPARE(running.count(), 0);
    QVERIFY(!GuiTest::isOpen(w.object("busyDialog")));
}

void TestGuiMainWindow::makeBook(GuiTest::MainWindow& w, const QString& book)
{
    QObject* busy = w.object("busyDialog");
    QVERIFY(w.click(QStringLiteral("makeButton")));
    // The busy dialog opens as soon as the run starts.
    QTRY_VERIFY(GuiTest::isOpen(busy));
    // A run can take long on a slow machine, so it gets up to 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!maker(w)->running(), 60000);
    // The busy dialog stays open after the run and closes only by its OK button.
    QVERIFY(w.click(QStringLiteral("okButton"), busy));
    QTRY_VERIFY(!GuiTest::isOpen(busy));
    QVERIFY(QFile::exists(book));
    // The made file is also put through the EPUB check the test support runs, not only tested for
    // existing.
    TAVU_VERIFY_EPUBCHECK(book);
}

void TestGuiMainWindow::openBookPathDialog(GuiTest::MainWindow& w, const QString& folder, QFileDialog*& chooser)
{
    // The out-parameter is cleared first and set only at the end, so a failed step leaves it null
    // and the caller's QVERIFY(chooser) stops the test.
    chooser = nullptr;
    // Setting the text directly makes the dialog open in `folder` and offer "old.epub" there.
    w.item(QStringLiteral("pathTextField"))->setProperty("text", folder + QStringLiteral("/old.epub"));
    QVERIFY(w.click(QStringLiteral("selectPathButton")));
    QFileDialog* shown = nullptr;
    QLineEdit* name = nullptr;
    shownFileDialog(shown, name);
    QVERIFY(shown);
    // The dialog selects the base name "old" itself; waiting for that means it has finished
    // setting up its name field.
    QTRY_COMPARE(name->selectedText(), QStringLiteral("old"));
    // Selecting the whole name, suffix included, makes the keys the caller types replace it all.
    name->selectAll();
    chooser = shown;
}

void TestGuiMainWindow::shownFileDialog(QFileDialog*& chooser, QLineEdit*& name)
{
    chooser = nullptr;
    name = nullptr;
    QFileDialog* shown = nullptr;
    // Waits until a file dialog is visible; QTRY_VERIFY fails the helper after its timeout if none
    // shows.
    QTRY_VERIFY((shown = GuiTest::visibleFileDialog()) != nullptr);
    // Key clicks go to the dialog's window, so it must be exposed and active before the caller
    // types.
    QVERIFY(QTest::qWaitForWindowExposed(shown->windowHandle()));
    QVERIFY(GuiTest::activate(shown->windowHandle()));
    // "fileNameEdit" is the name field of Qt's widget-based file dialog; without it the helper
    // leaves both out-parameters null.
    QLineEdit* field = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    chooser = shown;
    name = field;
}

void TestGuiMainWindow::setToolPath(GuiTest::MainWindow& w, const QString& field, const QString& value)
{
    QObject* drawer = w.object("menuDrawer");
    // The drawer opens by its button, and its entries can be clicked only once it reports opened.
    QVERIFY(w.click(QStringLiteral("drawerButton")));
    QTRY_VERIFY(drawer->property("opened").toBool());
    // menuItem4 is the drawer entry the suite uses to open the settings dialog, as the wait for
    // settingDialog below confirms.
    QVERIFY(w.click(QStringLiteral("menuItem4"), drawer));
    // The drawer slides away as the dialog opens.
    QTRY_VERIFY(!GuiTest::isOpen(drawer));
    QObject* dialog = w.object("settingDialog");
    // The field is typed into only after the dialog reports opened, so its items exist and take
    // focus.
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto* input = qobject_cast<QQuickItem*>(w.find(field, dialog));
    QVERIFY(input);
    typeOver(w, input, value);
    // The check that the field holds exactly the value typed catches a key that did not arrive
    // before the dialog is accepted.
    QCOMPARE(input->property("text").toString(), value);
    // Return accepts the dialog, and the helper waits for it to close, so the new path is in the
    // maker when the caller reads kindleGenPath or epubCheckerPath.
    QTest::keyClick(w.window(), Qt::Key_Return);
    QTRY_VERIFY(!GuiTest::isOpen(dialog));
}

void TestGuiMainWindow::programStarts_data()
{
    // The style value is written to the program's own settings file before it starts; the rows
    // cover the default style and a light Material style.
    QTest::addColumn<QString>("style");
    QTest::newRow("default style") << "default";
    QTest::newRow("material style") << "material_light";
}

void TestGuiMainWindow::programStarts()
{
    QFETCH(QString, style);
    // A private home folder keeps the started program from reading or writing the user's real
    // configuration, data or cache.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    {
        // The program's own settings store, with the style asked for.
        QSettings settings(home.filePath(QStringLiteral("config/kuvan/Tavu.conf")), QSettings::IniFormat);
        // The settings are written in a block, so the QSettings object is destroyed and its file
        // written before the program starts.
        settings.setValue(QStringLiteral("style"), style);
        settings.setValue(QStringLiteral("tovalinde"), true);
    }
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    // The runtime folder gets owner-only permissions because Qt warns when XDG_RUNTIME_DIR is open
    // to others, and any warning would fail the check at the end.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform and software scene graph let the program draw without a display or
    // GPU.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    // Each frame drawn is told: the first one is the root file loaded and shown.
    const QString frame = QStringLiteral("qt.scenegraph.time.renderloop: ");
    // This logging rule makes the render loop print a timing line for each frame, so the test can
    // see on standard error that a frame was drawn.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.scenegraph.time.renderloop=true"));
    process.setProcessEnvironment(env);
    process.start(TestSupport::binDir() + QStringLiteral("/Tavu"), QStringList());
    QVERIFY(process.waitForStarted());
    QString said;
    // Standard error is gathered into one string, so the frame prefix is found even when it
    // arrives split across two reads.
    const auto drawnOrEnded = [&] {
        said += QString::fromLocal8Bit(process.readAllStandardError());
        return said.contains(frame) || process.state() == QProcess::NotRunning;
    };
    // The wait ends on the first frame or on the program ending, whichever comes first, and gives
    // up after 60 seconds.
    QVERIFY(QTest::qWaitFor(drawnOrEnded, 60000));
    // Still running once its window is drawn, and nothing printed.
    QCOMPARE(process.state(), QProcess::Running);
    // The program is killed once it has shown its window; what it printed up to the kill is read
    // after it has finished.
    process.kill();
    process.waitForFinished();
    said += QString::fromLocal8Bit(process.readAllStandardError());
    // Only what the offscreen platform cannot do is said.
    QStringList err = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    err.erase(std::remove_if(err.begin(), err.end(),
                             [&frame](const QString& line) {
                                 // Both kinds of expected lines are removed: what the offscreen
                                 // plugin says it cannot do, and the frame timing this test asked
                                 // for; any other line fails the test and is printed.
                                 return line.startsWith(QLatin1String("This plugin does not support "))
                                     || line.startsWith(frame);
                             }),
              err.end());
    QVERIFY2(err.isEmpty(), qPrintable(err.join(QLatin1Char('\n'))));
}

void TestGuiMainWindow::windowLoadsWithoutWarnings()
{
    GuiTest::MainWindow w;
    // load() builds the window in the test process itself, unlike programStarts, so messages
    // arrive through GuiTest::MessageLog and cleanup fails the test on any of them.
    QVERIFY(w.load());
    // Drawn once: what drawing warns of is said by then.
    QVERIFY(GuiTest::nextFrame(w.window()));
    QCOMPARE(w.window()->title(), QStringLiteral("Tavu"));
    // As large as it asks, 800 x 600, or as the screen leaves beside its frame.
    const QRect area = w.window()->screen()->availableGeometry();
    // The frame must fit the screen's available area; QTRY waits because the window manager may
    // still be placing it.
    QTRY_VERIFY(area.contains(w.window()->frameGeometry()));
    // The expected size is 800 x 600 shrunk to the area left inside the frame margins. For
    // example, an area of 1024 x 600 with a 30-pixel title bar leaves 1024 x 570, so the window
    // must be 800 x 570.
    QCOMPARE(w.window()->size(), QSize(800, 600).boundedTo(area.marginsRemoved(w.window()->frameMargins()).size()));
    QCOMPARE(maker(w)->modified(), false);
    // With no project the header shows the name the book would be saved under, in parentheses.
    QCOMPARE(w.find(QStringLiteral("headerFile"))->property("text").toString(), QStringLiteral("(untitled.tavu)"));
    QCOMPARE(w.find(QStringLiteral("headerModified"))->property("visible").toBool(), false);
    // init cleared the settings, so a first start has no recent projects, and the list is hidden
    // as well as empty.
    QCOMPARE(recentCount(w), 0);
    QCOMPARE(w.object("recentList", w.object("page0"))->property("visible").toBool(), false);
}

void TestGuiMainWindow::windowPlace_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("applied");
    // The first row's place is on the screen and must be restored exactly.
    QTest::newRow("on the screen") << 12 << 24 << true;
    // -100000 is the place stored for a window that has not been placed yet, so the window must
    // not go there.
    QTest::newRow("first start") << -100000 << -100000 << false;
    // With the 600 x 400 size stored below, the centre would be at 5300, 210, off the screen the
    // row expects, so the stored place must not be used.
    QTest::newRow("centre off the screen") << 5000 << 10 << false;
}

void TestGuiMainWindow::windowPlace()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, applied);
    QSettings settings;
    // The stored place is written and synced before the window is made, so the load reads it.
    settings.setValue(QStringLiteral("x"), x);
    settings.setValue(QStringLiteral("y"), y);
    // A size that leaves the place where it was on the screen.
    settings.setValue(QStringLiteral("width"), 600);
    settings.setValue(QStringLiteral("height"), 400);
    // Visibility is stored as an int, the form QSettings keeps for it; a minimized value tests
    // that the window does not start minimized.
    settings.setValue(QStringLiteral("visibility"), int(QWindow::Minimized));
    settings.sync();
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // A minimized window comes back windowed.
    QCOMPARE(w.window()->visibility(), QWindow::Windowed);
    // Both coordinates must match for the place to count as applied; the bool from the row says
    // whether they should.
    QCOMPARE(w.window()->x() == x && w.window()->y() == y, applied);
}

void TestGuiMainWindow::newBookAsksOnlyWhenModified()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* bookType = w.object("selectBookType");
    QObject* confirm = w.object("confirmView");

    // Nothing to lose: the book types at once.
    w.call("menuAction", {0});
    QVERIFY(GuiTest::isOpen(bookType));
    QVERIFY(!GuiTest::isOpen(confirm));
    // The chooser is closed here so the next step starts with nothing open.
    w.call(bookType, "close");
    QTRY_VERIFY(!GuiTest::isOpen(bookType));

    // Setting the title through the maker marks the book modified, which the header shows.
    maker(w)->setTitle(QStringLiteral("Draft"));
    QVERIFY(maker(w)->modified());
    QVERIFY(w.find(QStringLiteral("headerModified"))->property("visible").toBool());
    w.call("menuAction", {0});
    QVERIFY(GuiTest::isOpen(confirm));
    QVERIFY(!GuiTest::isOpen(bookType));
    QCOMPARE(messageText(w, "confirmView"), QStringLiteral("The book has changes that are not saved.\nStart a new book without saving them?"));
    // Reject is No: the chooser does not open and the book keeps both its title and its modified
    // state.
    w.call(confirm, "reject");
    QTRY_VERIFY(!GuiTest::isOpen(confirm));
    QVERIFY(!GuiTest::isOpen(bookType));
    QCOMPARE(maker(w)->title(), QStringLiteral("Draft"));
    QVERIFY(maker(w)->modified());

    w.call("menuAction", {0});
    // Accept throws the changes away, so the chooser opens; QTRY waits because it opens after the
    // question closes.
    w.call(confirm, "accept");
    QTRY_VERIFY(GuiTest::isOpen(bookType));
    // Choosing a type makes the new book: it lands on tab 1 with an empty, unmodified book that
    // flows horizontally, and the book page's radio button agrees with the maker.
    QVERIFY(w.click(QStringLiteral("reflowHorizontalTypeButton")));
    QTRY_VERIFY(!GuiTest::isOpen(bookType));
    QCOMPARE(w.object("tabBar")->property("currentIndex").toInt(), 1);
    QCOMPARE(maker(w)->title(), QString());
    QCOMPARE(maker(w)->modified(), false);
    QCOMPARE(maker(w)->textFlowDirection(), QStringLiteral("horizontal"));
    QObject* spec = w.object("bookSpec", w.object("page2"));
    QVERIFY(w.object("cldHorizontalRadioButton", spec)->property("checked").toBool());
}

void TestGuiMainWindow::saveAndOpenProject()
{
    const QString project = path(QStringLiteral("open.tavu"));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("開く本"));
    QCOMPARE(maker(w)->title(), QStringLiteral("開く本"));
    QVERIFY(maker(w)->modified());

    // saveEbook with a path writes there without a dialog and returns whether it succeeded.
    QVERIFY(w.call("saveEbook", {project}).toBool());
    QVERIFY(QFile::exists(project));
    QCOMPARE(maker(w)->modified(), false);
    // After a save, the header shows the project's file name in parentheses and the book's title.
    QCOMPARE(w.find(QStringLiteral("headerFile"))->property("text").toString(), QStringLiteral("(open.tavu)"));
    QCOMPARE(w.find(QStringLiteral("headerTitle"))->property("text").toString(), QStringLiteral("開く本"));
    // The save adds the project to the recent list, under the book's title and the project's full
    // path.
    QCOMPARE(recentCount(w), 1);
    QCOMPARE(recentEntry(w, 0, "name"), QStringLiteral("開く本"));
    QCOMPARE(recentEntry(w, 0, "path"), project);

    // A changed book asks before another is opened; No keeps it.
    maker(w)->setTitle(QStringLiteral("Changed"));
    // openEbook is called with the same project and the book changed, so the question comes before
    // anything is loaded.
    w.call("openEbook", {3, project});
    QObject* confirm = w.object("confirmView");
    QVERIFY(GuiTest::isOpen(confirm));
    QCOMPARE(messageText(w, "confirmView"), QStringLiteral("The book has changes that are not saved.\nOpen another book without saving them?"));
    // No keeps the changed title; it is read at once, since nothing was loaded.
    w.call(confirm, "reject");
    QCOMPARE(maker(w)->title(), QStringLiteral("Changed"));

    w.call("openEbook", {3, project});
    w.call(confirm, "accept");
    // Yes loads the project; QTRY waits for the title to come back from the file.
    QTRY_COMPARE(maker(w)->title(), QStringLiteral("開く本"));
    QCOMPARE(maker(w)->modified(), false);
    // The two rows from fillBook come back, row 0 still the cover, and the book page's fields show
    // the loaded values.
    QCOMPARE(list(w)->count(), 2);
    QVERIFY(list(w)->item(0, DocumentListModel::IsCoverRole).toBool());
    QCOMPARE(w.object("tabBar")->property("currentIndex").toInt(), 1);
    QObject* info = w.object("bookInfo", w.object("page2"));
    QCOMPARE(w.object("titleTextField", info)->property("text").toString(), QStringLiteral("開く本"));
    QCOMPARE(w.object("creator1TextField", info)->property("text").toString(), QStringLiteral("夏目漱石"));
    // Opening the same project again keeps one entry.
    QCOMPARE(recentCount(w), 1);
}

void TestGuiMainWindow::saveMenuWritesTheProjectFile()
{
    const QString project = path(QStringLiteral("menu.tavu"));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Menu"));
    // The first save gives the book a project path, so the Save entry of the menu later writes
    // there without a dialog.
    QVERIFY(w.call("saveEbook", {project}).toBool());

    maker(w)->setTitle(QStringLiteral("Saved by the menu"));
    // The menu's Save writes the project file straight away, which the test shows by no project
    // dialog opening and the new title being in the file.
    w.call("menuAction", {2});
    QVERIFY(!GuiTest::isOpen(w.object("projectDialog")));
    QCOMPARE(maker(w)->modified(), false);
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Saved by the menu"));
    // The recent entry is renamed by the save, to the title the book has now.
    QCOMPARE(recentEntry(w, 0, "name"), QStringLiteral("Saved by the menu"));
}

void TestGuiMainWindow::saveDialogsAddTheSuffix_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // Each row pairs a dialog with a typed name and the file the dialog must choose.
    QTest::newRow("project named without its suffix") << "project" << "review" << "review.tavu";
    QTest::newRow("project named with its suffix") << "project" << "kept.tavu" << "kept.tavu";
    QTest::newRow("book named without its suffix") << "epub" << "book" << "book.epub";
    QTest::newRow("book named with its suffix") << "epub" << "named.epub" << "named.epub";
}

// A name typed without a suffix gets the suffix the dialog's filter names.
void TestGuiMainWindow::saveDialogsAddTheSuffix()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    // Each row gets its own folder named from its data tag with spaces turned into hyphens, for
    // example "suffix-project-named-without-its-suffix".
    const QString folder = path(QStringLiteral("suffix-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(QDir().mkpath(folder));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Suffix"));
    QQuickItem* field = w.item(QStringLiteral("pathTextField"), w.object("page3"));
    if (dialog == QLatin1String("project")) {
        // The project dialog opens in lastProjectFolder; openDialog with true asks for a save
        // dialog, as its check below, a file written, shows.
        w.root()->setProperty("lastProjectFolder", QUrl::fromLocalFile(folder));
        w.call("openDialog", {true});
    } else {
        w.showTab(3);
        // For the book dialog, a path on the make page makes the Select button open its save
        // dialog in that folder.
        field->setProperty("text", folder + QStringLiteral("/old.epub"));
        QVERIFY(w.click(QStringLiteral("selectPathButton")));
    }
    QFileDialog* chooser = nullptr;
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    // The folder is set on the dialog in both cases, so the file lands in the row's folder
    // whatever the dialog opened in.
    chooser->setDirectory(folder);
    // Typed into the name field, as a person does.
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // The name is set directly and accept invoked, so the test judges the dialog's suffix handling
    // alone, not key handling.
    name->setText(typed);
    QMetaObject::invokeMethod(chooser, "accept");

    const QString file = folder + QLatin1Char('/') + expected;
    if (dialog == QLatin1String("project")) {
        QTRY_VERIFY(QFile::exists(file));
        QCOMPARE(maker(w)->settingFilePath(), file);
        // The folder must hold the suffixed file and nothing else, so no second file was written
        // under the bare name.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{expected});
    } else {
        // For the book dialog no file is written: the chosen path goes into the make page's field
        // and the maker's output path.
        QTRY_COMPARE(field->property("text").toString(), file);
        QCOMPARE(maker(w)->outputFile(), file);
    }
}

void TestGuiMainWindow::bookPathTakesItsSuffixOnlyWhenTyped_data()
{
    QTest::addColumn<QString>("typed");     // the name, in the test's folder
    // "Return", "Tab" (the field left), "Make", "dialog" (typed there), "project" (named by one, then Make)
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a name without a suffix, Enter") << "mat" << "Return" << "mat.epub";
    QTest::newRow("a name with another suffix, the field left by Tab: kept") << "my.book" << "Tab" << "my.book";
    QTest::newRow("a name ending in .EPUB, Enter: kept") << "Upper.EPUB" << "Return" << "Upper.EPUB";
    QTest::newRow("a name without a suffix, Make clicked: the book has it")
        << "made" << "Make" << "made.epub";
    QTest::newRow("a name with another suffix typed in the dialog: kept") << "my.book" << "dialog" << "my.book";
    QTest::newRow("a name without a suffix typed in the dialog: the dialog adds it")
        << "dialogbook" << "dialog" << "dialogbook.epub";
    // As the command line writes it.
    QTest::newRow("a name without a suffix in a project, Make clicked: written as named")
        << "named" << "project" << "named";
}

// A name typed on the make page, or in the save dialog, without a suffix
// gets ".epub" once it is taken, as a save dialog gives a name its suffix;
// a name with one is the book's path as typed, and so is a path a project
// gives. The field shows what the job judges and writes, also while a name
// is being typed.
void TestGuiMainWindow::bookPathTakesItsSuffixOnlyWhenTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(QString, expected);

    // The folder is named from how the name is taken and the name, for example
    // "typed-book-Return-mat", so rows do not share files.
    const QString folder = path(QStringLiteral("typed-book-") + taken + QLatin1Char('-') + typed);
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    if (taken == QLatin1String("project")) {
        // In the project row the project file lies beside the row's folder and names the book path
        // without any suffix, as a command line writes it.
        const QString project = folder + QStringLiteral(".tavu");
        QVERIFY(writeProject(project, folder + QLatin1Char('/') + typed));
        // loadEbook reads that project into the window; the path it names must then be on the make
        // page as written.
        QVERIFY(w.call("loadEbook", {project}).toBool());
    } else {
        fillBook(w, QStringLiteral("Suffix"));
    }
    w.showTab(3);
    // The window must be active for the key clicks that follow to reach it.
    QVERIFY(GuiTest::activate(w.window()));
    QQuickItem* field = w.item(QStringLiteral("pathTextField"));
    if (taken == QLatin1String("dialog")) {
        QFileDialog* chooser = nullptr;
        openBookPathDialog(w, folder, chooser);
        QVERIFY(chooser);
        // In the dialog, the typed name replaces the whole offered name, which openBookPathDialog
        // selected, and Return takes it.
        typeInto(chooser, typed);
        QTest::keyClick(chooser->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!chooser->isVisible());
    } else if (taken == QLatin1String("project")) {
        QCOMPARE(field->property("text").toString(), folder + QLatin1Char('/') + typed);
        QCOMPARE(maker(w)->outputFile(), folder + QLatin1Char('/') + typed);
        // Make is clicked on the loaded project with its path as written, which must start a run
        // without adding a suffix.
        QVERIFY(w.click(QStringLiteral("makeButton")));
    } else {
        // The field is emptied first, so typeInto gives exactly the path the row names.
        field->setProperty("text", QString());
        w.typeInto(field, folder + QLatin1Char('/') + typed);
        // While it is typed, the job judges what the field shows.
        QCOMPARE(field->property("text").toString(), folder + QLatin1Char('/') + typed);
        QCOMPARE(maker(w)->outputFile(), folder + QLatin1Char('/') + typed);
        // The name is then taken by the key or button the row names; Tab takes it by leaving the
        // field.
        if (taken == QLatin1String("Return"))
            QTest::keyClick(w.window(), Qt::Key_Return);
        else if (taken == QLatin1String("Tab"))
            QTest::keyClick(w.window(), Qt::Key_Tab);
        else
            QVERIFY(w.click(QStringLiteral("makeButton")));
    }
    const QString book = folder + QLatin1Char('/') + expected;
    // QTRY waits because the suffix, where one is added, may reach the field only once the name is
    // taken.
    QTRY_COMPARE(field->property("text").toString(), book);
    QCOMPARE(maker(w)->outputFile(), book);
    if (taken == QLatin1String("Make") || taken == QLatin1String("project")) {
        QObject* busy = w.object("busyDialog");
        QTRY_VERIFY(GuiTest::isOpen(busy));
        QTRY_VERIFY_WITH_TIMEOUT(!maker(w)->running(), 60000);
        QVERIFY(w.click(QStringLiteral("okButton"), busy));
        QTRY_VERIFY(!GuiTest::isOpen(busy));
        // After a run the row's folder must hold the single expected file, so no second copy was
        // made under another name.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{expected});
        // The checker takes only a file whose name ends in ".epub".
        const QString checked = folder + QStringLiteral("-checked.epub");
        // The old checked copy is removed, because QFile::copy does not write over an existing
        // file.
        QFile::remove(checked);
        QVERIFY(QFile::copy(book, checked));
        TAVU_VERIFY_EPUBCHECK(checked);
    }
}

void TestGuiMainWindow::typedRelativeBookPathIsTakenFromTheProjectFolder_data()
{
    QTest::addColumn<bool>("saved");      // the book has a project file, in a folder of its own
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");   // "Make", "Return", "Tab"
    QTest::addColumn<QString>("written"); // the book's path, from the project's folder or the documents folder

    QTest::newRow("a bare name in a saved book, Make: made beside the project, saved and read back as it")
        << true << "relbook" << "Make" << "relbook.epub";
    QTest::newRow("a path into a folder beside the project, Enter") << true << "sub/relbook" << "Return"
                                                                    << "sub/relbook.epub";
    QTest::newRow("a path climbing out of the project's folder, the field left by Tab")
        << true << "../relbook.epub" << "Tab" << "../relbook.epub";
    QTest::newRow("a bare name in a book not saved yet: the documents folder, Enter") << false << "docbook"
                                                                                     << "Return" << "docbook.epub";
}

// A relative path typed on the make page is taken from the folder the
// project reads its own paths from (the documents folder while the book has
// no project file), never from where the program was started: the field
// shows the whole path once it is taken, the job judges and writes it, and
// the project saves it so that it reads back as the same file.
void TestGuiMainWindow::typedRelativeBookPathIsTakenFromTheProjectFolder()
{
    QFETCH(bool, saved);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(QString, written);

    // The folder is named from the first 30 characters of the row's tag, keeping the path short.
    const QString folder = path(QStringLiteral("relative-%1").arg(QString(QTest::currentDataTag()).left(30)));
    QDir(folder).removeRecursively();
    // The sub folder is made in advance, so "sub/relbook" names a folder that is there.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/project/sub")));
    // A saved book reads its relative paths from the project's folder; an unsaved one from the
    // documents folder.
    const QString base = saved ? folder + QStringLiteral("/project")
                               : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(base));
    // cleanPath resolves the row's relative path against the base, for example base/project with
    // "../relbook.epub" gives folder/relbook.epub.
    const QString book = QDir::cleanPath(base + QLatin1Char('/') + written);
    QFile::remove(book);
    // The same name in the folder the test runs from is removed now and checked absent later, so a
    // path taken from the current folder would be caught.
    const QString started = QDir::current().filePath(QFileInfo(written).fileName());
    QFile::remove(started);
    const QString project = folder + QStringLiteral("/project/book.tavu");

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("相対"));
    if (saved)
        QVERIFY(w.call("saveEbook", {project}).toBool());
    w.showTab(3);
    QVERIFY(GuiTest::activate(w.window()));
    QQuickItem* field = w.item(QStringLiteral("pathTextField"));
    // The path is typed over whatever the field held, as a person types it.
    typeOver(w, field, typed);
    if (taken == QLatin1String("Make")) {
        // For Make the book is made at the resolved path and checked, which also proves the run
        // writes where the field says.
        QTRY_VERIFY(maker(w)->canMaking());
        makeBook(w, book);
    } else {
        QTest::keyClick(w.window(), taken == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
    }
    QTRY_COMPARE(field->property("text").toString(), book);
    QCOMPARE(maker(w)->outputFile(), book);
    QVERIFY(!QFile::exists(started));
    if (!saved)
        return;

    // Saved as the book's path from the project's folder, and read back as the same file.
    QTest::keyClick(w.window(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!maker(w)->modified());
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The project stores the path as the row wrote it, relative to the project's folder, not the
    // absolute path the field shows.
    QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("making.epubPath")).toString(),
             written);
    // A second window loads the saved project and must turn the stored relative path back into the
    // same absolute file.
    GuiTest::MainWindow again;
    QVERIFY(again.load());
    QVERIFY(again.call("loadEbook", {project}).toBool());
    QCOMPARE(again.item(QStringLiteral("pathTextField"))->property("text").toString(), book);
    QCOMPARE(maker(again)->outputFile(), book);
}

void TestGuiMainWindow::saveDialogTakesWhatIsTyped_data()
{
    // "project": Ctrl+S on a new book; "save as": Ctrl+Shift+S on a saved
    // one; "book": Step 3's Select...; "report": Save in the run's report.
    QTest::addColumn<QString>("dialog");
    // A folder's path typed first, and Enter: "" none, "shown" the folder
    // the dialog shows, "other" another one; with "/" its trailing slash.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("typed");     // then typed, and Enter
    QTest::addColumn<QString>("expected");  // the file chosen, in the folder the dialog shows last

    QTest::newRow("project: a name typed over the offered one keeps its suffix")
        << "project" << "" << "fixed" << "fixed.tavu";
    QTest::newRow("book: a name typed over the offered one keeps its suffix")
        << "book" << "" << "fixed" << "fixed.epub";
    QTest::newRow("project: another folder typed over the offered name opens it, a name then")
        << "project" << "other" << "named" << "named.tavu";
    QTest::newRow("project: another folder typed with its slash, a name then")
        << "project" << "other/" << "named" << "named.tavu";
    QTest::newRow("project: the folder shown typed, a name then")
        << "project" << "shown" << "leftbook" << "leftbook.tavu";
    QTest::newRow("project: the folder shown typed with its slash, a name then")
        << "project" << "shown/" << "leftbook" << "leftbook.tavu";
    QTest::newRow("save as: the folder shown typed, a name then")
        << "save as" << "shown" << "leftbook" << "leftbook.tavu";
    QTest::newRow("save as: another folder typed, a name then")
        << "save as" << "other" << "moved" << "moved.tavu";
    QTest::newRow("book: another folder typed opens it, a whole name then")
        << "book" << "other" << "book.epub" << "book.epub";
    QTest::newRow("book: another folder typed opens it, a name without its suffix then")
        << "book" << "other" << "book" << "book.epub";
    QTest::newRow("book: the folder shown typed, a name then")
        << "book" << "shown" << "leftbook" << "leftbook.epub";
    QTest::newRow("book: another folder typed with its slash, a name then")
        << "book" << "other/" << "leftbook" << "leftbook.epub";
    QTest::newRow("report: the folder shown typed, a name then")
        << "report" << "shown" << "log" << "log.txt";
    QTest::newRow("report: another folder typed, a name then")
        << "report" << "other" << "log" << "log.txt";
}

// A save dialog offers its name with the base selected: a name typed
// replaces the base and keeps the suffix; a folder's path typed instead,
// the folder shown or another, opens that folder, and the field is left
// empty for the name, which is saved in that folder under that name.
void TestGuiMainWindow::saveDialogTakesWhatIsTyped()
{
    QFETCH(QString, dialog);
    QFETCH(QString, folder);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    // The row's folders are named from the tag's part before the colon, the folder column with "/"
    // turned into "s", and the typed name. For example "project: another folder typed with its
    // slash, a name then" with "other/" and "named" gives "project-others-named".
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(':'), 0, 0).replace(' ', '-')
            + QLatin1Char('-') + QString(folder).replace('/', 's') + QLatin1Char('-') + typed;
    const QString start = path(QStringLiteral("typing-start-") + tag);
    const QString target = path(QStringLiteral("typing-target-") + tag);
    // The start folder is where each dialog opens; the target folder is the "other" one a row may
    // type.
    for (const QString& made : {start, target})
        QVERIFY(QDir().mkpath(made));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Typed"));
    QQuickItem* field = w.item(QStringLiteral("pathTextField"), w.object("page3"));
    QObject* busy = w.object("busyDialog");
    QString offered;
    if (dialog == QLatin1String("project")) {
        // A new book's project dialog opens in lastProjectFolder and offers "untitled.tavu".
        w.root()->setProperty("lastProjectFolder", QUrl::fromLocalFile(start));
        QVERIFY(GuiTest::activate(w.window()));
        QTest::keyClick(w.window(), Qt::Key_S, Qt::ControlModifier);
        offered = QStringLiteral("untitled.tavu");
    } else if (dialog == QLatin1String("save as")) {
        // For Save as the book is first saved into the start folder, so the dialog opens there
        // offering "saved.tavu".
        QVERIFY(w.call("saveEbook", {start + QStringLiteral("/saved.tavu")}).toBool());
        QVERIFY(GuiTest::activate(w.window()));
        QTest::keyClick(w.window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        offered = QStringLiteral("saved.tavu");
    } else if (dialog == QLatin1String("book")) {
        w.showTab(3);
        field->setProperty("text", start + QStringLiteral("/old.epub"));
        QVERIFY(w.click(QStringLiteral("selectPathButton")));
        offered = QStringLiteral("old.epub");
    } else {
        // The report case sets the run state by hand: a running maker, one report line and a
        // finished run leave the busy dialog open with a report to save, without making a book.
        maker(w)->setRunning(true);
        maker(w)->makeReportMessageOccured(Document::ReportLevel::Normal, QStringLiteral("a line of the report"));
        maker(w)->makeFinished(true);
        QVERIFY(w.click(QStringLiteral("showDetailButton"), busy));
        QTRY_VERIFY(w.item(QStringLiteral("saveButton"), busy)->isVisible());
        QVERIFY(w.click(QStringLiteral("saveButton"), busy));
    }
    QFileDialog* chooser = nullptr;
    QLineEdit* name = nullptr;
    shownFileDialog(chooser, name);
    QVERIFY(chooser);
    QWindow* keys = chooser->windowHandle();
    if (dialog == QLatin1String("report")) {
        // It opens where the last file dialog was: here, in the test's folder.
        chooser->setDirectory(start);
    } else {
        // The other dialogs offer their name with just the base selected, for example "untitled"
        // of "untitled.tavu".
        QTRY_COMPARE(name->selectedText(), offered.section(QLatin1Char('.'), 0, 0));
        QCOMPARE(name->text(), offered);
    }
    QCOMPARE(chooser->directory().absolutePath(), start);

    // Rows whose folder column starts with "other" type the target folder; the "shown" rows type
    // the start folder, which is already shown.
    const QString opened = folder.startsWith(QLatin1String("other")) ? target : start;
    if (!folder.isEmpty()) {
        // The folder path is typed over the selected base; a trailing slash is added only for rows
        // whose folder column ends in one.
        typeInto(chooser, opened + (folder.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString()));
        QTest::keyClick(keys, Qt::Key_Return);
        // Return on a folder path opens the folder instead of choosing a file: the dialog stays
        // open, in that folder, with an empty name field.
        QTRY_COMPARE(chooser->directory().absolutePath(), opened);
        QTRY_COMPARE(name->text(), QString());
        QVERIFY(chooser->isVisible());
    }
    // The name is typed into the empty field, and Return now chooses the file and closes the
    // dialog.
    typeInto(chooser, typed);
    QTest::keyClick(keys, Qt::Key_Return);
    QTRY_VERIFY(!chooser->isVisible());

    const QString file = opened + QLatin1Char('/') + expected;
    // A project or Save as dialog writes the project file; the book dialog only fills the path;
    // the report dialog writes the report and says so in the busy dialog.
    if (dialog == QLatin1String("project") || dialog == QLatin1String("save as")) {
        QTRY_COMPARE(maker(w)->settingFilePath(), file);
        QVERIFY(QFile::exists(file));
    } else if (dialog == QLatin1String("book")) {
        QTRY_COMPARE(field->property("text").toString(), file);
        QCOMPARE(maker(w)->outputFile(), file);
    } else {
        QTRY_COMPARE(busy->property("reportActionText").toString(), QStringLiteral("The details were saved."));
        QVERIFY(QFile::exists(file));
    }
    // Nothing was written beside the folder under its name and the name typed glued.
    const QFileInfo typedFolder(opened);
    // The folder typed must not have been glued to the name: no file in its parent may start with
    // the folder's own name, such as "typing-target-…named.tavu".
    for (const QString& entry : typedFolder.absoluteDir().entryList(QDir::Files))
        QVERIFY2(!entry.startsWith(typedFolder.fileName()), qPrintable(entry));
}

void TestGuiMainWindow::offeredSuffixKeptWhereTheCursorStands_data()
{
    QTest::addColumn<QString>("dialog");  // "book": Step 3's Select...; "project": Ctrl+S on a new book
    QTest::addColumn<int>("right");       // the cursor moved this far from the name's start before typing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // what the name field then holds
    QTest::addColumn<QString>("chosen");  // the file chosen by Enter, in the folder the dialog shows

    QTest::newRow("book: a folder typed before the offered name keeps its suffix")
        << "book" << 0 << "sub/" << "sub/old.epub" << "sub/old.epub";
    QTest::newRow("project: a folder typed before the offered name keeps its suffix")
        << "project" << 0 << "sub/" << "sub/untitled.tavu" << "sub/untitled.tavu";
    QTest::newRow("book: a folder typed inside the offered base keeps the suffix")
        << "book" << 1 << "ld/o" << "old/old.epub" << "old/old.epub";
}

// The suffix a save dialog offers goes only when a folder's path is typed
// where the base stood, just before the suffix: typed anywhere else, the
// path leads to the name, which keeps its suffix.
void TestGuiMainWindow::offeredSuffixKeptWhereTheCursorStands()
{
    QFETCH(QString, dialog);
    QFETCH(int, right);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);

    // The start folder is named from the first 40 characters of the row's tag, spaces turned into
    // hyphens.
    const QString start = path(QStringLiteral("cursor-") + QString::fromLatin1(QTest::currentDataTag()).left(40).replace(' ', '-'));
    QDir(start).removeRecursively();
    // The folder the chosen path runs through, "sub" or "old", is made beforehand, so Enter can
    // choose a file inside it.
    QVERIFY(QDir().mkpath(start + QLatin1Char('/') + QFileInfo(chosen).path()));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Cursor"));
    QQuickItem* field = w.item(QStringLiteral("pathTextField"), w.object("page3"));
    QString offered;
    if (dialog == QLatin1String("project")) {
        w.root()->setProperty("lastProjectFolder", QUrl::fromLocalFile(start));
        QVERIFY(GuiTest::activate(w.window()));
        QTest::keyClick(w.window(), Qt::Key_S, Qt::ControlModifier);
        offered = QStringLiteral("untitled.tavu");
    } else {
        w.showTab(3);
        field->setProperty("text", start + QStringLiteral("/old.epub"));
        QVERIFY(w.click(QStringLiteral("selectPathButton")));
        offered = QStringLiteral("old.epub");
    }
    QFileDialog* chooser = nullptr;
    QLineEdit* name = nullptr;
    shownFileDialog(chooser, name);
    QVERIFY(chooser);
    QWindow* keys = chooser->windowHandle();
    QTRY_COMPARE(name->selectedText(), offered.section(QLatin1Char('.'), 0, 0));
    QCOMPARE(chooser->directory().absolutePath(), start);

    // Home moves the cursor to the name's start and drops the base selection, so typing inserts
    // instead of replacing.
    QTest::keyClick(keys, Qt::Key_Home);
    // The cursor is moved right by the row's count. For "ld/o" with one step, the cursor stands
    // after the "o" of "old.epub", and the field becomes "old/old.epub".
    for (int i = 0; i < right; ++i)
        QTest::keyClick(keys, Qt::Key_Right);
    typeInto(chooser, typed);
    // The field must hold exactly the row's text before Enter: nothing of the offered name was
    // taken away.
    QCOMPARE(name->text(), shown);
    QTest::keyClick(keys, Qt::Key_Return);
    QTRY_VERIFY(!chooser->isVisible());

    // The chosen path is relative to the start folder, so the file sits in the subfolder typed,
    // under the offered name and its suffix.
    const QString file = start + QLatin1Char('/') + chosen;
    if (dialog == QLatin1String("project")) {
        QTRY_COMPARE(maker(w)->settingFilePath(), file);
        QVERIFY(QFile::exists(file));
    } else {
        QTRY_COMPARE(field->property("text").toString(), file);
        QCOMPARE(maker(w)->outputFile(), file);
    }
}

void TestGuiMainWindow::typedPathLeavesNoCompletionBehind_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("typed");

    QTest::newRow("project opened by its typed path") << "project" << "typed-project.tavu";
    QTest::newRow("contents added by a typed path") << "contents" << "chapter.txt";
    QTest::newRow("7-Zip program chosen by its typed path") << "tool" << "tools/7z";
}

// A path typed into a file dialog shows Qt's name completion; Enter takes
// the path, and the completion goes with the dialog instead of eating the
// next click.
void TestGuiMainWindow::typedPathLeavesNoCompletionBehind()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Typed"));
    if (dialog == QLatin1String("project")) {
        // For the project row a project is saved under the name to be typed, and the book is
        // replaced by a new one, so opening it has something to load.
        QVERIFY(w.call("saveEbook", {path(typed)}).toBool());
        w.call("newEbook", {3});
        w.call("openDialog", {false});
    } else if (dialog == QLatin1String("contents")) {
        // The contents row opens page1's dialog for adding files to the list.
        w.call(w.object("page1"), "openAddDialog");
    } else {
        // The tool row writes a small shell script under tools, so the typed path names a file
        // that is there, and opens the settings dialog's button for that tool's path.
        QVERIFY(QDir().mkpath(path(QStringLiteral("tools"))));
        QVERIFY(GuiTest::writeText(path(typed), QStringLiteral("#!/bin/sh\n")));
        QObject* settings = w.object("settingDialog");
        w.call(settings, "open");
        QTRY_VERIFY(settings->property("opened").toBool());
        QVERIFY(w.click(QStringLiteral("sevenZipPathButton"), settings));
    }
    QFileDialog* chooser = nullptr;
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    QWindow* keys = chooser->windowHandle();
    QVERIFY(QTest::qWaitForWindowExposed(keys));
    // All but the last letter of the file's name: the completion offers it.
    const QString whole = path(typed);
    typeInto(chooser, whole.left(whole.size() - 1));
    QTRY_VERIFY(!completions(chooser).isEmpty());
    // The last character and Return then take the whole path while the popup may still be showing.
    QTest::keyClick(keys, whole.back().toLatin1());
    QTest::keyClick(keys, Qt::Key_Return);
    QTRY_VERIFY(!chooser->isVisible());

    // After the dialog closes, no completer popup may be visible and no popup widget active, so
    // nothing is left to take the next click.
    QVERIFY(completions(chooser).isEmpty());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    if (dialog == QLatin1String("project"))
        QTRY_COMPARE(maker(w)->settingFilePath(), whole);
    else if (dialog == QLatin1String("contents"))
        QTRY_COMPARE(list(w)->count(), 3);
    else
        QTRY_COMPARE(w.find(QStringLiteral("sevenZipPathTextField"))->property("text").toString(), whole);
}

void TestGuiMainWindow::typedFolderOpensWithoutCompletion_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("folder typed into the add dialog") << "contents";
    QTest::newRow("folder typed into the project dialog") << "project";
}

// A folder typed into a file dialog and Enter: the dialog shows that folder,
// the name completion is gone with the typed text, and the next click
// reaches the file list.
void TestGuiMainWindow::typedFolderOpensWithoutCompletion()
{
    QFETCH(QString, dialog);
    const QString folder = path(QStringLiteral("typed-folder-") + dialog);
    QVERIFY(QDir().mkpath(folder));
    // The folder holds one file of the kind the dialog lists: a project for the project dialog, a
    // text file for the add dialog.
    const QString file = dialog == QLatin1String("project") ? QStringLiteral("inside.tavu") : QStringLiteral("inside.txt");
    QVERIFY(GuiTest::writeText(folder + QLatin1Char('/') + file, QStringLiteral("text\n")));

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    if (dialog == QLatin1String("project"))
        w.call("openDialog", {false});
    else
        w.call(w.object("page1"), "openAddDialog");
    QFileDialog* chooser = nullptr;
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(chooser->windowHandle()));
    // All but the last character of the folder path makes the completer show, as in
    // typedPathLeavesNoCompletionBehind.
    typeInto(chooser, folder.left(folder.size() - 1));
    QTRY_VERIFY(!completions(chooser).isEmpty());
    QTest::keyClick(chooser->windowHandle(), folder.back().toLatin1());
    // Return on a folder opens it instead of closing the dialog, so the dialog stays open showing
    // the folder.
    QTest::keyClick(chooser->windowHandle(), Qt::Key_Return);
    QTRY_COMPARE(chooser->directory().absolutePath(), folder);
    QVERIFY(chooser->isVisible());
    // QTRY waits for the completion popup to go, since it may close a moment after the folder
    // opens.
    QTRY_VERIFY(completions(chooser).isEmpty());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);

    // A click on the file in the list selects it.
    auto* files = chooser->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QVERIFY(files);
    QModelIndex index;
    // The first row of the list view under its root must be the one file the folder holds; QTRY
    // waits for the folder to be read.
    QTRY_VERIFY((index = files->model()->index(0, 0, files->rootIndex())).isValid());
    QCOMPARE(index.data().toString(), file);
    // The click goes to the centre of that row's rectangle in the view's viewport, where a person
    // would click.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualRect(index).center());
    // The click selects the file, so the dialog's selection becomes exactly its path.
    QTRY_COMPARE(chooser->selectedFiles(), QStringList{folder + QLatin1Char('/') + file});
    // reject closes the dialog without adding or opening the file.
    QMetaObject::invokeMethod(chooser, "reject");
    QTRY_VERIFY(!chooser->isVisible());
}

void TestGuiMainWindow::addDialogReopensWhereItLeft_data()
{
    QTest::addColumn<QString>("between");  // what happens between the two openings
    QTest::newRow("opened again in the same run") << "same run";
    QTest::newRow("opened again after a restart") << "restart";
    QTest::newRow("its folder gone since: the documents folder") << "gone";
}

// The add dialog opens again in the folder of the last contents added, also
// after a restart, with no name and no file chosen before that Enter would
// add again.
void TestGuiMainWindow::addDialogReopensWhereItLeft()
{
    QFETCH(QString, between);

    // The folder is named from the first four letters of the row, "same", "rest" or "gone".
    const QString folder = path(QStringLiteral("added-elsewhere-") + between.left(4));
    QVERIFY(QDir().mkpath(folder));
    for (const char* name : {"one.txt", "two.md", "three.txt"})
        QVERIFY(GuiTest::writeText(folder + QLatin1Char('/') + QLatin1String(name), QStringLiteral("text\n")));
    // The window is held by a unique_ptr, so the restart row can destroy it and make a new one in
    // its place.
    auto w = std::make_unique<GuiTest::MainWindow>();
    QVERIFY(w->load());
    w->call("newEbook", {3});

    // Two chosen by their names typed in their folder, whose path was typed.
    w->call(w->object("page1"), "openAddDialog");
    QFileDialog* chooser = nullptr;
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(chooser->windowHandle()));
    // The folder path is typed, and Return opens that folder instead of adding anything.
    typeInto(chooser, folder);
    QTest::keyClick(chooser->windowHandle(), Qt::Key_Return);
    QTRY_COMPARE(chooser->directory().absolutePath(), folder);
    // Two names in double quotes, separated by a space, are the file dialog's way of typing
    // several files.
    typeInto(chooser, QStringLiteral("\"one.txt\" \"two.md\""));
    auto* files = chooser->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QVERIFY(files);
    // Typed names are chosen in the list too.
    QTRY_VERIFY(files->selectionModel()->isRowSelected(files->model()->index(0, 0, files->rootIndex()).row(),
                                                       files->rootIndex()));
    QTest::keyClick(chooser->windowHandle(), Qt::Key_Return);
    // Return adds both files to the new book's empty list.
    QTRY_COMPARE(list(*w)->count(), 2);
    QTRY_VERIFY(!chooser->isVisible());

    if (between == QLatin1String("restart")) {
        // The old window is destroyed before the new one is made, so the new one starts from what
        // was stored in the settings.
        w.reset();
        w = std::make_unique<GuiTest::MainWindow>();
        QVERIFY(w->load());
        w->call("newEbook", {3});
    } else if (between == QLatin1String("gone")) {
        // Removing the folder makes the dialog's remembered folder one that is no longer there.
        QVERIFY(QDir(folder).removeRecursively());
    }
    const int before = list(*w)->count();
    w->call(w->object("page1"), "openAddDialog");
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(chooser->windowHandle()));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The dialog reopens in the folder of the files added last, or in the documents folder when
    // that folder is gone.
    QCOMPARE(chooser->directory().absolutePath(),
             between == QLatin1String("gone") ? QDir(documents).absolutePath() : folder);
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    // It opens with an empty name field and nothing selected, so an Enter at once has nothing to
    // add.
    QCOMPARE(name->text(), QString());
    files = chooser->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QVERIFY(files);
    QVERIFY(!files->selectionModel()->hasSelection());
    // Enter on nothing adds nothing.
    QTest::keyClick(chooser->windowHandle(), Qt::Key_Return);
    QVERIFY(GuiTest::drainEvents());
    // Enter on nothing must not change the list.
    QCOMPARE(list(*w)->count(), before);
    if (between == QLatin1String("gone")) {
        QMetaObject::invokeMethod(chooser, "reject");
        QTRY_VERIFY(!chooser->isVisible());
        return;
    }
    // The name alone, typed.
    typeInto(chooser, QStringLiteral("three.txt"));
    QCOMPARE(name->text(), QStringLiteral("three.txt"));
    QTest::keyClick(chooser->windowHandle(), Qt::Key_Return);
    QTRY_COMPARE(list(*w)->count(), before + 1);
    QTRY_VERIFY(!chooser->isVisible());
    QCOMPARE(list(*w)->item(before, DocumentListModel::FilePathRole).toString(), folder + QStringLiteral("/three.txt"));
}

void TestGuiMainWindow::failedSaveSaysWhyAndOffersSaveAs_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");

    QTest::newRow("Ctrl+S after the project's folder was deleted")
        << "folder deleted" << "The project file could not be saved: its folder is not found.";
    QTest::newRow("saved into a folder that is not there")
        << "no folder" << "The project file could not be saved: its folder is not found.";
    QTest::newRow("saved over a folder of that name")
        << "over a folder" << "The project file could not be saved: the file cannot be written.";
}

// A save that fails says which file and why, keeps the recent list and the
// book's unsaved state, and offers Save as, whose dialog starts in a folder
// that is there (the project's, else the documents folder).
void TestGuiMainWindow::failedSaveSaysWhyAndOffersSaveAs()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);

    // The folder is named from the first four letters of the row, with a trailing slash so the
    // file names below can be joined straight onto it.
    const QString folder = path(QStringLiteral("save-") + how.left(4) + QStringLiteral("/"));
    QVERIFY(QDir().mkpath(folder));
    // A project saved first gives the book a recent entry and a project file, which a failed save
    // must leave as they were.
    const QString kept = path(QStringLiteral("kept-") + how.left(4) + QStringLiteral(".tavu"));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Kept"));
    QVERIFY(w.call("saveEbook", {kept}).toBool());
    QString target;
    if (how == QLatin1String("folder deleted")) {
        // The book is saved into the folder, which is then removed, so the next Ctrl+S writes to a
        // path whose folder is gone.
        target = folder + QStringLiteral("book.tavu");
        QVERIFY(w.call("saveEbook", {target}).toBool());
        w.root()->setProperty("lastProjectFolder", QUrl::fromLocalFile(folder));
        QVERIFY(QDir(folder).removeRecursively());
    } else if (how == QLatin1String("no folder")) {
        // This path runs through folders that were never made.
        target = folder + QStringLiteral("no/such/folder/book.tavu");
    } else {
        target = folder + QStringLiteral("taken.tavu");
        // mkpath makes a folder with the project's own name, so writing the file there fails.
        QVERIFY(QDir().mkpath(target));
    }
    // What the recent list and the editing file held before the failed save is kept, to compare
    // after it.
    const int recent = recentCount(w);
    const QString recentPath = recentEntry(w, 0, "path");
    const QString editing = maker(w)->editingFile();

    // The change makes the book modified, and the failed save must leave it modified.
    maker(w)->setTitle(QStringLiteral("Unsaved"));
    if (how == QLatin1String("folder deleted")) {
        w.window()->requestActivate();
        QTRY_VERIFY(w.window()->isActive());
        // Ctrl+S saves to the project path the book already has; the other rows call saveEbook
        // directly, which returns false.
        QTest::keyClick(w.window(), Qt::Key_S, Qt::ControlModifier);
    } else {
        QCOMPARE(w.call("saveEbook", {target}).toBool(), false);
    }
    QObject* confirm = w.object("confirmView");
    QTRY_VERIFY(GuiTest::isOpen(confirm));
    // The question names the reason, then the path that could not be written, then offers Save as.
    QCOMPARE(messageText(w, "confirmView"),
             reason + QStringLiteral("\n%1\n\nSave it in another place with Save as?").arg(target));
    // A failed save must not leave a file at the target, even one cut short.
    QVERIFY(!QFileInfo(target).isFile());
    QCOMPARE(recentCount(w), recent);
    QCOMPARE(recentEntry(w, 0, "path"), recentPath);
    QVERIFY(maker(w)->modified());
    QCOMPARE(maker(w)->editingFile(), editing);

    // Accepting the question opens a save dialog.
    w.call(confirm, "accept");
    QFileDialog* chooser = nullptr;
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptSave);
    // The project path the maker holds after the failure decides where the dialog opens and what
    // name it offers.
    const QString project = maker(w)->settingFilePath();
    // When the project's folder is gone the dialog starts in the documents folder; otherwise it
    // starts in the folder of the project the maker still holds.
    QCOMPARE(chooser->directory().absolutePath(),
             how == QLatin1String("folder deleted")
             ? QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath()
             : QFileInfo(project).absolutePath());
    QCOMPARE(chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QFileInfo(project).fileName());
    // reject closes the dialog without saving.
    QMetaObject::invokeMethod(chooser, "reject");
    QTRY_VERIFY(!chooser->isVisible());
}

void TestGuiMainWindow::saveAsOffersTheProjectName_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("Save as after the project's folder was deleted") << "folder deleted";
    QTest::newRow("Save as of a loaded project") << "loaded";
    QTest::newRow("Save as of a new book") << "new book";
}

// The project dialog offers the project's own name in a folder that is
// there: its own, else the documents folder; a new book is offered as the
// header names it, not as the file chosen last.
void TestGuiMainWindow::saveAsOffersTheProjectName()
{
    QFETCH(QString, road);

    // The folders are named from the first three letters of the road.
    const QString tag = road.left(3);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString first = path(QStringLiteral("save-as-") + tag);
    const QString loaded = path(QStringLiteral("loaded-") + tag);
    for (const QString& folder : {first, loaded}) {
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
    }
    // A minimal project with only a title is enough to load, giving a project with its own name
    // and folder.
    QVERIFY(GuiTest::writeText(loaded + QStringLiteral("/mine.tavu"), QStringLiteral("{\"info.title\": \"Mine\"}")));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    fillBook(w, QStringLiteral("Save as"));

    // Saved once through the dialog, as a person does.
    w.call("openDialog", {true});
    QFileDialog* chooser = nullptr;
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    // The folder is set on the dialog and the name set in its field, so the first save lands at
    // first/book.tavu.
    chooser->setDirectory(first);
    auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(QStringLiteral("book"));
    QMetaObject::invokeMethod(chooser, "accept");
    // QTRY waits until the save has set the project path, then until the dialog has closed.
    QTRY_COMPARE(maker(w)->settingFilePath(), first + QStringLiteral("/book.tavu"));
    QTRY_VERIFY(!chooser->isVisible());

    QString folder;
    QString offered;
    if (road == QLatin1String("folder deleted")) {
        // With the project's folder gone, a change and Ctrl+S fail, and the question's Yes opens
        // the Save as dialog.
        QVERIFY(QDir(first).removeRecursively());
        maker(w)->setTitle(QStringLiteral("Unsaved"));
        QTest::keyClick(w.window(), Qt::Key_S, Qt::ControlModifier);
        QObject* confirm = w.object("confirmView");
        QTRY_VERIFY(GuiTest::isOpen(confirm));
        w.call(confirm, "accept");
        folder = documents;
        offered = QStringLiteral("book.tavu");
    } else {
        if (road == QLatin1String("loaded")) {
            // After loading another project, Save as offers that project's name in its folder.
            QVERIFY(w.call("loadEbook", {loaded + QStringLiteral("/mine.tavu")}).toBool());
            folder = loaded;
            offered = QStringLiteral("mine.tavu");
        } else {
            // After a new book, Save as offers "untitled.tavu", the header's name, in the folder
            // used last, not the name chosen before.
            w.call("newEbook", {3});
            folder = first;
            offered = QStringLiteral("untitled.tavu");
        }
        QTest::keyClick(w.window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QTRY_VERIFY((chooser = GuiTest::visibleFileDialog()) != nullptr);
    QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptSave);
    // The folder is compared as an absolute path on both sides, so a documents path given in
    // another form still matches.
    QCOMPARE(chooser->directory().absolutePath(), QDir(folder).absolutePath());
    name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QCOMPARE(name->text(), offered);
    if (road != QLatin1String("folder deleted")) {
        QMetaObject::invokeMethod(chooser, "reject");
        QTRY_VERIFY(!chooser->isVisible());
        return;
    }
    // Taken as offered, it is saved there, without a second question.
    QMetaObject::invokeMethod(chooser, "accept");
    QTRY_VERIFY(!chooser->isVisible());
    QTRY_COMPARE(maker(w)->settingFilePath(), QDir(folder).absoluteFilePath(offered));
    QVERIFY(QFile::exists(QDir(folder).absoluteFilePath(offered)));
    // The save must not ask a second time, and it clears the modified state.
    QVERIFY(!GuiTest::isOpen(w.object("confirmView")));
    QCOMPARE(maker(w)->modified(), false);
}

void TestGuiMainWindow::failedLoadSaysWhyAndKeepsTheBook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // Each row gives a file name, the bytes written into it and the reason the message must give.
    QTest::newRow("project cut short")
        << "cut.tavu" << QByteArray("{\n  \"info.title\": \"Half\",\n  \"info.crea")
        << "The file is damaged: its text ends before the project does.";
    QTest::newRow("project broken on a line")
        << "broken.tavu" << QByteArray("{\n  \"info.title\": \"Half\",\n  \"info.creator1\" \"Soseki\"\n}\n")
        << "The file is damaged: its text is broken on line 3.";
    QTest::newRow("text that is no project")
        << "garbage.tavu" << QByteArray("this is no project {") << "It is not a Tavu project file.";
    QTest::newRow("JSON that holds no book") << "list.tavu" << QByteArray("[1, 2, 3]\n")
                                             << "It is not a Tavu project file.";
    // An empty content makes the test create a folder under the project's name instead of a file.
    QTest::newRow("a folder named like a project") << "folder.tavu" << QByteArray() << "The file cannot be read.";
    // A title of 70000 bytes is longer than the 65536-byte bound the message names.
    QTest::newRow("title longer than its bound")
        << "long.tavu" << ("{\"info.title\": \"" + QByteArray(70000, 't') + "\"}")
        << "The value of info.title is longer than 65536 bytes.";
}

// A project file that cannot be loaded is named with what is wrong with it,
// and the open book stays as it was.
void TestGuiMainWindow::failedLoadSaysWhyAndKeepsTheBook()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    const QString project = path(name);
    // An empty content stands for the folder case, so mkpath makes a folder where the file would
    // be.
    if (content.isEmpty()) {
        QVERIFY(QDir().mkpath(project));
    } else {
        QFile file(project);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The write must put every byte in place, so the damage is exactly the one the row
        // describes.
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Mine"));

    // loadEbook returns false and shows the message dialog instead of loading.
    QCOMPARE(w.call("loadEbook", {project}).toBool(), false);
    QVERIFY(GuiTest::isOpen(w.object("messageView")));
    // The message names the file, then, after an empty line, the reason.
    QCOMPARE(messageText(w, "messageView"),
             QStringLiteral("The project file could not be loaded:\n%1\n\n%2").arg(project, reason));
    // The book filled before, its two rows and its title field, stays as it was.
    QCOMPARE(maker(w)->title(), QStringLiteral("Mine"));
    QCOMPARE(list(w)->count(), 2);
    QObject* info = w.object("bookInfo", w.object("page2"));
    QCOMPARE(w.object("titleTextField", info)->property("text").toString(), QStringLiteral("Mine"));
    // A project that failed to load is not added to the recent list; fillBook alone saves nothing,
    // so it stays empty.
    QCOMPARE(recentCount(w), 0);
    w.call(w.object("messageView"), "close");

    // A missing file gives a message of its own, without a reason line.
    const QString missing = path(QStringLiteral("missing.tavu"));
    QCOMPARE(w.call("loadEbook", {missing}).toBool(), false);
    QCOMPARE(messageText(w, "messageView"), QStringLiteral("The project file is not found:\n%1").arg(missing));
    QCOMPARE(list(w)->count(), 2);
}

void TestGuiMainWindow::unloadableRecentProjectOffersRemoval_data()
{
    QTest::addColumn<QString>("damage");  // what became of the project file
    QTest::addColumn<QString>("asked");

    QTest::newRow("project file gone")
        << "gone" << "The project file is not found:\n%1\n\nRemove it from the recent list?";
    QTest::newRow("project file cut short")
        << "cut" << "The project file could not be loaded:\n%1\n\nThe file is damaged: its text ends before the "
                    "project does.\n\nRemove it from the recent list?";
}

// A recent project that is gone or damaged is named, with what is wrong; its
// entry stays unless the person chooses to remove it, and the open book is
// not asked about.
void TestGuiMainWindow::unloadableRecentProjectOffersRemoval()
{
    QFETCH(QString, damage);
    QFETCH(QString, asked);

    // The damaged project is named after its row, "gone.tavu" or "cut.tavu"; another project is
    // saved after it, so it is the older entry of the two.
    const QString gone = path(damage + QStringLiteral(".tavu"));
    const QString kept = path(QStringLiteral("still-here.tavu"));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Gone"));
    // The first save puts the damaged-to-be project in the list; the second, under a new title,
    // puts the kept one on top.
    QVERIFY(w.call("saveEbook", {gone}).toBool());
    maker(w)->setTitle(QStringLiteral("Still here"));
    QVERIFY(w.call("saveEbook", {kept}).toBool());
    if (damage == QLatin1String("gone")) {
        // For "gone" the file is removed; for "cut" it is written over with the start of a project
        // that stops mid-key.
        QVERIFY(QFile::remove(gone));
    } else {
        // Cut short, as a copy broken off is.
        QFile file(gone);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write("{\n  \"info.title\": \"Gone\",\n  \"info.crea") > 0);
    }
    // The book is changed after the saves, so the test can show that opening a recent entry that
    // fails does not ask about the unsaved book.
    maker(w)->setTitle(QStringLiteral("Changed"));
    QCOMPARE(recentCount(w), 2);
    // The entries run newest first, so the damaged project is row 1.
    QCOMPARE(recentEntry(w, 1, "path"), gone);
    // The list is stored a moment after it changes: wait for the store.
    QTRY_VERIFY(storedRecent().contains(gone));

    QObject* confirm = w.object("confirmView");
    const QString question = asked.arg(gone);
    QQuickItem* entry = nullptr;
    // The QML entry item may be created a moment later, so the test waits for it.
    QTRY_VERIFY((entry = w.item(QStringLiteral("recentItem1"))) != nullptr);
    w.showTab(0);
    w.click(entry);
    QTRY_VERIFY(GuiTest::isOpen(confirm));
    // The question names the file and what is wrong with it, then asks whether to remove the
    // entry.
    QCOMPARE(messageText(w, "confirmView"), question);
    // No removes nothing: both entries stay, and the changed book is left as it was.
    w.call(confirm, "reject");
    QTRY_VERIFY(!GuiTest::isOpen(confirm));
    QCOMPARE(recentCount(w), 2);
    QCOMPARE(maker(w)->title(), QStringLiteral("Changed"));
    QVERIFY(maker(w)->modified());

    w.click(entry);
    QTRY_VERIFY(GuiTest::isOpen(confirm));
    QCOMPARE(messageText(w, "confirmView"), question);
    // Yes removes just that entry, and the stored list follows a moment later, still holding the
    // kept project.
    w.call(confirm, "accept");
    QTRY_COMPARE(recentCount(w), 1);
    QCOMPARE(recentEntry(w, 0, "path"), kept);
    QTRY_VERIFY(!storedRecent().contains(gone));
    QVERIFY(storedRecent().contains(kept));
    QCOMPARE(maker(w)->title(), QStringLiteral("Changed"));
}

void TestGuiMainWindow::recentListKeepsTenNewestOnce()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Book"));
    // Eleven saves under eleven paths overflow the list by one.
    for (int i = 0; i < 11; i++) {
        maker(w)->setTitle(QStringLiteral("Book %1").arg(i));
        QVERIFY(w.call("saveEbook", {path(QStringLiteral("recent%1.tavu").arg(i))}).toBool());
    }
    // The list keeps ten: "Book 10" on top, down to "Book 1"; "Book 0", the oldest, is dropped.
    QCOMPARE(recentCount(w), 10);
    QCOMPARE(recentEntry(w, 0, "name"), QStringLiteral("Book 10"));
    QCOMPARE(recentEntry(w, 9, "name"), QStringLiteral("Book 1"));

    // The same project again: moved to the top under its current title.
    maker(w)->setTitle(QStringLiteral("Book 5 again"));
    // Saving an existing path again moves it to the top under its new title, without adding a
    // second entry, so the count stays ten.
    QVERIFY(w.call("saveEbook", {path(QStringLiteral("recent5.tavu"))}).toBool());
    QCOMPARE(recentCount(w), 10);
    QCOMPARE(recentEntry(w, 0, "name"), QStringLiteral("Book 5 again"));
    QCOMPARE(recentEntry(w, 1, "name"), QStringLiteral("Book 10"));

    // A book without title: named so where it is shown.
    maker(w)->setTitle(QString());
    QVERIFY(w.call("saveEbook", {path(QStringLiteral("untitled.tavu"))}).toBool());
    // An untitled book is stored with an empty name; the placeholder appears only where the entry
    // is shown.
    QCOMPARE(recentEntry(w, 0, "name"), QString());
    QQuickItem* shown = nullptr;
    QTRY_VERIFY((shown = w.item(QStringLiteral("recentItem0"))) != nullptr);
    // The shown text starts with the entry's number counted from 1, then " : ", then the
    // placeholder.
    QTRY_COMPARE(w.find(QStringLiteral("recentName"), shown)->property("text").toString(),
                 QStringLiteral("1 : <No Title>"));
}

void TestGuiMainWindow::untitledRecentEntryFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("savedIn");  // the interface's language when it was saved; "stored" an earlier run's
    QTest::addColumn<QString>("shownIn");
    QTest::addColumn<QString>("shown");

    QTest::newRow("saved in English, shown in Japanese") << "en_US" << "ja_JP" << "1 : <タイトルなし>";
    QTest::newRow("saved in Japanese, shown in English") << "ja_JP" << "en_US" << "1 : <No Title>";
    QTest::newRow("stored with the English placeholder by an earlier run, shown in Japanese")
        << "stored" << "ja_JP" << "1 : <タイトルなし>";
}

// A project without a title is named "<No Title>" in the recent list in the
// language the interface speaks now, not the one it spoke when it was saved.
void TestGuiMainWindow::untitledRecentEntryFollowsTheLanguage()
{
    QFETCH(QString, savedIn);
    QFETCH(QString, shownIn);
    QFETCH(QString, shown);

    const QString project = path(QStringLiteral("untitled-") + savedIn + QStringLiteral(".tavu"));
    // The "stored" row writes an empty project file and a stored list whose entry carries the
    // English placeholder as its name, as an earlier run left it.
    if (savedIn == QLatin1String("stored")) {
        QVERIFY(GuiTest::writeText(project, QString()));
        QSettings().setValue(QStringLiteral("recentOpenFiles"),
                             QStringLiteral("[{\"name\":\"<No Title>\",\"path\":\"%1\"}]").arg(project));
    } else {
        // The translators are held in a local inside this block, so the saving window is made
        // under the language the row names.
        auto translators = GuiStartup::installTranslators(*qApp, savedIn);
        GuiTest::MainWindow w;
        QVERIFY(w.load());
        // An empty title makes the recent entry untitled.
        fillBook(w, QString());
        QVERIFY(w.call("saveEbook", {project}).toBool());
    }
    // The second language is installed before the new window loads, so the list is shown in it.
    auto translators = GuiStartup::installTranslators(*qApp, shownIn);
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QCOMPARE(recentEntry(w, 0, "path"), project);
    QQuickItem* entry = nullptr;
    QTRY_VERIFY((entry = w.item(QStringLiteral("recentItem0"))) != nullptr);
    // QTRY waits for the entry to be drawn and its text to be set in the language now installed.
    QTRY_COMPARE(w.find(QStringLiteral("recentName"), entry)->property("text").toString(), shown);
}

void TestGuiMainWindow::recentListSurvivesRestart()
{
    // A title with double quotes and a backslash tests that the stored recent list, which is JSON
    // text, keeps such characters.
    const QString title = QStringLiteral("He said \"yes\" \\ no");
    const QString project = path(QStringLiteral("quoted.tavu"));
    {
        GuiTest::MainWindow w;
        QVERIFY(w.load());
        fillBook(w, QStringLiteral("First"));
        QVERIFY(w.call("saveEbook", {path(QStringLiteral("first.tavu"))}).toBool());
        maker(w)->setTitle(title);
        QVERIFY(w.call("saveEbook", {project}).toBool());
    }
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // Both entries come back, newest first, with their names and paths.
    QCOMPARE(recentCount(w), 2);
    QCOMPARE(recentEntry(w, 0, "name"), title);
    QCOMPARE(recentEntry(w, 0, "path"), project);
    QCOMPARE(recentEntry(w, 1, "name"), QStringLiteral("First"));

    // A click on an entry opens it.
    QQuickItem* entry = nullptr;
    QTRY_VERIFY((entry = w.item(QStringLiteral("recentItem0"))) != nullptr);
    w.click(entry);
    QTRY_COMPARE(maker(w)->title(), title);
    // Opening the entry sets the editing file to the project's bare file name.
    QCOMPARE(maker(w)->editingFile(), QStringLiteral("quoted.tavu"));
}

void TestGuiMainWindow::recentProjectsByKeys_data()
{
    QTest::addColumn<bool>("restarted");  // the list as the next start reads it back
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("Tab to the newest, Return opens it") << false << "recentItem0" << "Return" << "Newest";
    QTest::newRow("Tab to the older one, Space opens it") << false << "recentItem1" << "Space" << "Older";
    QTest::newRow("Tab to the oldest, past the two above it, Return opens it")
        << false << "recentItem2" << "Return" << "Oldest";
    QTest::newRow("after a restart, Tab to the oldest, past the two above it")
        << true << "recentItem2" << "Space" << "Oldest";
}

// Tab goes round the start page, the recent projects included, top down as
// they are numbered (and no control of a page not shown), and a key opens
// the project reached.
void TestGuiMainWindow::recentProjectsByKeys()
{
    QFETCH(bool, restarted);
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(QString, title);

    // The window is held by a unique_ptr, so the restarted row can replace it with a new one.
    auto started = std::make_unique<GuiTest::MainWindow>();
    QVERIFY(started->load());
    fillBook(*started, QStringLiteral("Oldest"));
    // Saved one after another with the list in sight, as a person saves them.
    started->showTab(0);
    for (const char* title : {"Oldest", "Older", "Newest"}) {
        maker(*started)->setTitle(QString::fromLatin1(title));
        QVERIFY(started->call("saveEbook", {path(QString::fromLatin1(title).toLower() + QStringLiteral(".tavu"))}).toBool());
        QVERIFY(GuiTest::nextFrame(started->window()));
    }
    if (restarted) {
        started.reset();
        started = std::make_unique<GuiTest::MainWindow>();
        QVERIFY(started->load());
        QCOMPARE(recentCount(*started), 3);
    }
    GuiTest::MainWindow& w = *started;
    // A new book is made, and the start page shown, so the title check after the key shows a
    // project was opened.
    w.call("newEbook", {3});
    w.showTab(0);
    QVERIFY(GuiTest::activate(w.window()));

    QObject* shown = w.object("page0");
    QQuickItem* focused = nullptr;
    QStringList reached;
    // Tab is pressed up to 30 times until the entry the row names has focus; the bound keeps a
    // focus loop from running on.
    for (int i = 0; i < 30 && !(focused && focused->objectName() == entry); i++) {
        QTest::keyClick(w.window(), Qt::Key_Tab);
        focused = w.window()->activeFocusItem();
        QVERIFY(focused);
        reached << focused->objectName();
        // The item with focus, and every item above it, must not belong to any other page, so Tab
        // does not reach a page that is not shown.
        for (const char* page : {"page1", "page2", "page3"}) {
            for (QQuickItem* up = focused; up; up = up->parentItem())
                QVERIFY2(up != w.object(page), qPrintable(reached.join(QLatin1String(", "))));
        }
    }
    QVERIFY2(focused->objectName() == entry, qPrintable(reached.join(QLatin1String(", "))));
    // The entries above the one reached came first, in their order.
    const QStringList entries = reached.filter(QStringLiteral("recentItem"));
    for (int i = 0; i < entries.size(); i++)
        QCOMPARE(entries.at(i), QStringLiteral("recentItem%1").arg(i));
    bool onPage = false;
    // The item reached must lie under the start page.
    for (QQuickItem* up = focused; up; up = up->parentItem())
        onPage = onPage || up == shown;
    QVERIFY(onPage);
    // The item reached must hold a focusFrame child, the frame that shows which entry has focus.
    QVERIFY(w.item(QStringLiteral("focusFrame"), focused));

    // Return or Space opens the project, which then shows on tab 1 with its title.
    QTest::keyClick(w.window(), key == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Space);
    QTRY_COMPARE(maker(w)->title(), title);
    QCOMPARE(w.object("tabBar")->property("currentIndex").toInt(), 1);
}

void TestGuiMainWindow::brokenRecentSettingStartsEmpty()
{
    // The stored list is cut off mid-entry, so it cannot be read as JSON.
    QSettings().setValue(QStringLiteral("recentOpenFiles"), QStringLiteral("[{\"name\": \"x\", "));
    QSettings().sync();
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // The unreadable setting leaves the list empty, and the window still loads with an unchanged
    // book.
    QCOMPARE(recentCount(w), 0);
    // The start went on.
    QCOMPARE(maker(w)->modified(), false);
}

void TestGuiMainWindow::closeAsksBeforeChangesGo_data()
{
    QTest::addColumn<QString>("changed");  // "book", "fonts", "defaults", "fonts and book", "" nothing
    QTest::addColumn<bool>("byQuit");      // the system's quit, else the window's close button
    QTest::addColumn<QStringList>("asked");

    // The three questions differ only in what has unsaved changes; the "fonts and book" row
    // expects the fonts question first, then the book's.
    const QString book = QStringLiteral("The book has changes that are not saved.\nClose without saving them?");
    const QString fonts = QStringLiteral("The font list has changes that are not saved.\nClose without saving them?");
    const QString defaults =
            QStringLiteral("The defaults of this book type have changes that are not saved.\nClose without saving them?");
    QTest::newRow("book changed, the close button") << "book" << false << QStringList{book};
    QTest::newRow("book changed, the system's quit") << "book" << true << QStringList{book};
    QTest::newRow("a font name added, the close button") << "fonts" << false << QStringList{fonts};
    QTest::newRow("a font name added, the system's quit") << "fonts" << true << QStringList{fonts};
    QTest::newRow("book defaults edited, the close button") << "defaults" << false << QStringList{defaults};
    QTest::newRow("book defaults edited, the system's quit") << "defaults" << true << QStringList{defaults};
    QTest::newRow("a font name added and the book changed: asked of each") << "fonts and book" << false
                                                                           << QStringList{fonts, book};
    QTest::newRow("nothing changed, the close button: closed") << "" << false << QStringList();
    QTest::newRow("nothing changed, the system's quit: closed") << "" << true << QStringList();
}

// Every way out asks before changes go, the editors' over the window as the
// book's, one question at a time, No the default, which Enter gives and which
// keeps everything; Yes to each ends the program, the window's place kept.
// What was thrown away was never kept.
void TestGuiMainWindow::closeAsksBeforeChangesGo()
{
    QFETCH(QString, changed);
    QFETCH(bool, byQuit);
    QFETCH(QStringList, asked);

    // The user font list lives in the application's local data folder.
    const QString userFonts = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                                      .filePath(QStringLiteral("gothic_font_user.txt"));
    // It is removed first, so its absence at the end shows the discarded font name was not saved.
    QFile::remove(userFonts);
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    // The engine's exit signal is how the test sees the program end.
    QSignalSpy exit(&w.engine(), &QQmlEngine::exit);
    QObject* settings = w.object("settingDialog");
    QObject* editor = nullptr;
    if (changed.contains(QLatin1String("book")))
        maker(w)->setTitle(QStringLiteral("Unsaved"));
    if (changed.startsWith(QLatin1String("fonts")) || changed == QLatin1String("defaults")) {
        w.call(settings, "open");
        QTRY_VERIFY(GuiTest::isOpen(settings));
        // The fonts rows open the gothic font editor; the defaults row opens the editor of the
        // book type's defaults.
        const bool fonts = changed != QLatin1String("defaults");
        QVERIFY(w.click(fonts ? QStringLiteral("gothicFontEditButton") : QStringLiteral("bookDefaultsEditButton"),
                        settings));
        editor = w.object(fonts ? "gothicFontDialog" : "bookDefaultsDialog", settings);
        QTRY_VERIFY(GuiTest::isOpen(editor));
        // "Closing Sans" is typed into the editor's field; for the font list, Return adds it,
        // which the editor reports as unsaved.
        w.typeInto(w.item(fonts ? QStringLiteral("fontNameTextField") : QStringLiteral("publisherTextField"), editor),
                   QStringLiteral("Closing Sans"));
        if (fonts) {
            QTest::keyClick(w.window(), Qt::Key_Return);
            QTRY_VERIFY(w.call(editor, "unsaved").toBool());
        }
    }
    QObject* confirm = w.object("confirmView");
    // leave is called twice: once to be answered No, once to be answered Yes to each question.
    // GuiTest::systemQuit is checked false in every row, and the end is seen through the engine's
    // exit signal.
    const auto leave = [&] {
        if (byQuit)
            QVERIFY(!GuiTest::systemQuit());
        else
            w.window()->close();
    };

    leave();
    if (asked.isEmpty()) {
        // Without changes, the program ends at once and asks nothing.
        QTRY_COMPARE(exit.count(), 1);
        QVERIFY(!GuiTest::isOpen(confirm));
        return;
    }
    QTRY_VERIFY(GuiTest::isOpen(confirm));
    QCOMPARE(messageText(w, "confirmView"), asked.first());
    // No is the default button, so the Return that follows answers No.
    QVERIFY(confirm->property("noIsDefault").toBool());
    // No, by Enter: everything stays as it was.
    QTest::keyClick(w.window(), Qt::Key_Return);
    QTRY_VERIFY(!GuiTest::isOpen(confirm));
    // The test lets queued events run, so an exit sent after the No would still be counted.
    QVERIFY(GuiTest::drainEvents());
    QCOMPARE(exit.count(), 0);
    QVERIFY(w.window()->isVisible());
    // An editor that was open stays open, with its unsaved change still there.
    if (editor) {
        QVERIFY(GuiTest::isOpen(editor));
        QVERIFY(w.call(editor, "unsaved").toBool());
    }

    // Yes to each question asked, in turn.
    leave();
    // Each question is answered Yes in turn, and the program must not end until the last one is
    // answered.
    for (const QString& question : qAsConst(asked)) {
        QTRY_VERIFY(GuiTest::isOpen(confirm));
        QCOMPARE(messageText(w, "confirmView"), question);
        QCOMPARE(exit.count(), 0);
        w.call(confirm, "accept");
    }
    QTRY_COMPARE(exit.count(), 1);
    // The exit code is 0.
    QCOMPARE(exit.first().first().toInt(), 0);
    QVERIFY(!QFile::exists(userFonts));
    // The window's place is kept for the next start.
    QTRY_VERIFY(QSettings().contains(QStringLiteral("width")));
    QCOMPARE(QSettings().value(QStringLiteral("width")).toInt(), w.window()->width());
    QVERIFY(QSettings().contains(QStringLiteral("visibility")));
}

void TestGuiMainWindow::updateAsksBeforeQuitting()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // Not an installation with its maintenance tool: the check says why.
    w.call("menuAction", {5});
    QTRY_VERIFY(GuiTest::isOpen(w.object("messageView")));
    QVERIFY(!messageText(w, "messageView").isEmpty());
    QVERIFY(!GuiTest::isOpen(w.object("updateDetailsDialog")));
    w.call(w.object("messageView"), "close");

    // An update ends the program through the engine's quit signal, not exit.
    QSignalSpy quit(&w.engine(), &QQmlEngine::quit);
    QObject* details = w.object("updateDetailsDialog");
    QObject* confirm = w.object("confirmView");

    maker(w)->setTitle(QStringLiteral("Unsaved"));
    // The details dialog is opened and accepted directly, as if an update had been found and
    // accepted, with the book changed.
    w.call(details, "open");
    w.call(details, "accept");
    QVERIFY(GuiTest::isOpen(confirm));
    QCOMPARE(messageText(w, "confirmView"), QStringLiteral("The book has changes that are not saved.\nClose without saving them?"));
    // No keeps the program running.
    w.call(confirm, "reject");
    QVERIFY(GuiTest::drainEvents());
    QCOMPARE(quit.count(), 0);

    w.call(details, "open");
    w.call(details, "accept");
    // Yes ends it, through quit.
    w.call(confirm, "accept");
    QTRY_COMPARE(quit.count(), 1);
    // The messages this test causes are taken here, so cleanup does not fail the test for them.
    GuiTest::MessageLog::take();  // the updater of an installation, which this is not
}

void TestGuiMainWindow::userStyleSheetNeedsProjectFile()
{
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    // The style sheet box lives in the detail view of the make page.
    QObject* box = w.object("enableUserCssCheckBox", w.object("detailView", w.object("page3")));
    // Without a project file the box is disabled.
    QCOMPARE(box->property("enabled").toBool(), false);
    // Only a book's own setting can tick the disabled box.
    maker(w)->setEnableUserCss(true);
    // feedbackEbook shows the message that the project file must be saved first.
    w.call("feedbackEbook");
    QVERIFY(GuiTest::isOpen(w.object("messageView")));
    QCOMPARE(messageText(w, "messageView"),
             QStringLiteral("The book's style sheet lies beside its project file and is named after it: save the "
                            "project file first."));
    // The box still shows the book's setting as ticked.
    QCOMPARE(box->property("checked").toBool(), true);
}

QObject* TestGuiMainWindow::styleSheetSwitch(GuiTest::MainWindow& w, const QString& project, const QString& title)
{
    fillBook(w, title);
    // Saving first gives the book a project file, which the style sheet box needs before it is
    // enabled.
    if (!w.call("saveEbook", {project}).toBool())
        return nullptr;
    w.showTab(3);
    QObject* page3 = w.object("page3");
    // Opening the details makes the detail view with its box.
    page3->setProperty("detailOpened", true);
    QObject* box = w.object("enableUserCssCheckBox", w.object("detailView", page3));
    // qWaitFor waits, up to its default timeout, for the box to be enabled; null tells the caller
    // the box never was.
    return QTest::qWaitFor([box] { return box->property("enabled").toBool(); }) ? box : nullptr;
}

void TestGuiMainWindow::userStyleSheetTemplate()
{
    const QString project = path(QStringLiteral("styled.tavu"));
    // The style sheet lies beside the project and takes the project's name: "styled.tavu" gives
    // "styled.css".
    const QString css = path(QStringLiteral("styled.css"));
    // It is removed first, so ticking the box finds no style sheet and asks.
    QFile::remove(css);
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* box = styleSheetSwitch(w, project, QStringLiteral("Styled"));
    QVERIFY(box);
    QObject* confirm = w.object("confirmView");

    box->setProperty("checked", true);
    QVERIFY(GuiTest::isOpen(confirm));
    // The question names the file it would make.
    QCOMPARE(messageText(w, "confirmView"),
             QStringLiteral("The book's style sheet is not found:\n%1\n\nMake it from a template?").arg(css));
    // No unticks the box and makes no file.
    w.call(confirm, "reject");
    QCOMPARE(box->property("checked").toBool(), false);
    QVERIFY(!QFile::exists(css));

    box->setProperty("checked", true);
    // Yes makes the file from the template, and the box and the maker both stay switched on.
    w.call(confirm, "accept");
    QTRY_VERIFY(QFile::exists(css));
    QCOMPARE(box->property("checked").toBool(), true);
    QVERIFY(maker(w)->enableUserCss());
}

void TestGuiMainWindow::userStyleSheetCannotBeMade()
{
    const QString project = path(QStringLiteral("unwritable.tavu"));
    const QString css = path(QStringLiteral("unwritable.css"));
    // A link to a folder that is not there: nothing can be made through it.
    QFile::remove(css);
    // QFile::link makes a symbolic link at the style sheet's path pointing into a folder that is
    // not there.
    QVERIFY(QFile::link(path(QStringLiteral("no-such-folder/sheet.css")), css));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QObject* box = styleSheetSwitch(w, project, QStringLiteral("Unwritable"));
    QVERIFY(box);

    box->setProperty("checked", true);
    QVERIFY(GuiTest::isOpen(w.object("confirmView")));
    w.call(w.object("confirmView"), "accept");
    QTRY_VERIFY(GuiTest::isOpen(w.object("messageView")));
    QCOMPARE(messageText(w, "messageView"), QStringLiteral("The book's style sheet cannot be made:\n%1").arg(css));
    // QFileInfo::exists follows the link, so it reports false while the link points nowhere.
    QVERIFY(!QFileInfo::exists(css));
    // The link itself is removed, so a later run can make it again.
    QFile::remove(css);
}

void TestGuiMainWindow::makeWithMissingFileDoesNotRun()
{
    const QString doomed = path(QStringLiteral("doomed.txt"));
    QVERIFY(GuiTest::writeText(doomed, QStringLiteral("gone soon\n")));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Missing"));
    // The file appended becomes row 2, after the cover and chapter.
    list(w)->appendMultiple(QVariantList{QUrl::fromLocalFile(doomed)});
    QObject* page3 = w.object("page3");
    // The output path is set directly on the field.
    w.object("pathTextField", page3)->setProperty("text", path(QStringLiteral("missing.epub")));
    // The job can make the book while the file is still there.
    QVERIFY(maker(w)->canMaking());
    const QString project = path(QStringLiteral("missing.tavu"));
    // The project is saved, and its bytes read, so the test can show later that a Make refused
    // does not change or rewrite it.
    QVERIFY(w.call("saveEbook", {project}).toBool());
    QCOMPARE(maker(w)->modified(), false);
    QFile saved(project);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    // The file is removed after the save, so only the Make click can find it missing.
    QVERIFY(QFile::remove(doomed));

    QSignalSpy running(maker(w), &EpubMaker::runningChanged);
    w.showTab(3);
    QVERIFY(w.click(QStringLiteral("makeButton")));
    QVERIFY(GuiTest::drainEvents());
    // No runningChanged and no busy dialog: no run started.
    QCOMPARE(running.count(), 0);
    QVERIFY(!GuiTest::isOpen(w.object("busyDialog")));
    // The missing row is marked as not existing.
    QCOMPARE(list(w)->item(2, DocumentListModel::ExistFileRole).toBool(), false);
    QVERIFY(!QFile::exists(path(QStringLiteral("missing.epub"))));
    // The book is not changed by looking, and the person is told what is
    // missing, in the job's words.
    QCOMPARE(maker(w)->modified(), false);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), before);
    QTRY_VERIFY(GuiTest::isOpen(w.object("messageView")));
    // The message dialog shows the job's own error message, trimmed, which starts with "Missing
    // files".
    QCOMPARE(messageText(w, "messageView"), maker(w)->errorMessage().trimmed());
    QVERIFY(messageText(w, "messageView").startsWith(QStringLiteral("Missing files")));
}

void TestGuiMainWindow::keysWaitForTheRun_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("runOver");  // the run has ended, its dialog is still open

    // Keys and modifiers are stored as int in the data, and cast back when pressed.
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+S while the run goes") << int(Qt::Key_S) << ctrl << false;
    QTest::newRow("Ctrl+N while the run goes") << int(Qt::Key_N) << ctrl << false;
    QTest::newRow("Ctrl+O while the run goes") << int(Qt::Key_O) << ctrl << false;
    QTest::newRow("Ctrl+Shift+S while the run goes") << int(Qt::Key_S) << (ctrl | int(Qt::ShiftModifier)) << false;
    QTest::newRow("Ctrl+2 while the run goes") << int(Qt::Key_2) << ctrl << false;
    QTest::newRow("Ctrl+S after the run, its dialog open") << int(Qt::Key_S) << ctrl << true;
    QTest::newRow("Ctrl+N after the run, its dialog open") << int(Qt::Key_N) << ctrl << true;
}

// The menu's keys do nothing behind a run or its busy dialog; once the
// dialog is closed, the same key acts.
void TestGuiMainWindow::keysWaitForTheRun()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, runOver);

    const QString project = path(QStringLiteral("keys.tavu"));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Keys"));
    QVERIFY(w.call("saveEbook", {project}).toBool());
    // Changing the title after the save means a Ctrl+S that acted would write this title into the
    // file.
    maker(w)->setTitle(QStringLiteral("Changed during the run"));
    w.showTab(3);
    w.window()->requestActivate();
    QTRY_VERIFY(w.window()->isActive());

    QObject* busy = w.object("busyDialog");
    // setRunning(true) puts the maker in the running state and opens the busy dialog without
    // starting a real run.
    maker(w)->setRunning(true);
    QTRY_VERIFY(GuiTest::isOpen(busy));
    if (runOver) {
        // For the runOver rows the run ends at once, and the busy dialog stays open.
        maker(w)->makeFinished(true);
        QVERIFY(!maker(w)->running());
    }
    const auto press = [&] {
        QTest::keyClick(w.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    // Any one of these counts as the key having acted: the file saved with the new title, the book
    // type chooser, a question, a file dialog, or the tab moved off the make page.
    const auto acted = [&] {
        QFile file(project);
        const bool saved = file.open(QIODevice::ReadOnly) && file.readAll().contains("Changed during the run");
        return saved || GuiTest::isOpen(w.object("selectBookType")) || GuiTest::isOpen(w.object("confirmView"))
            || GuiTest::visibleFileDialog() != nullptr
            || w.object("tabBar")->property("currentIndex").toInt() != 3;
    };
    press();
    // Queued events run before the check, so a reaction a moment later would still be seen.
    QVERIFY(GuiTest::drainEvents());
    QVERIFY(!acted());
    QVERIFY(GuiTest::isOpen(busy));
    QVERIFY(maker(w)->modified());

    // The run is ended before the dialog closes, if it has not been already.
    if (!runOver)
        maker(w)->makeFinished(true);
    w.call(busy, "close");
    QTRY_VERIFY(!GuiTest::isOpen(busy));
    press();
    // Once the dialog is closed, the same key acts.
    QTRY_VERIFY(acted());
    // A file dialog left open by the key is closed, so it does not stay for the next test.
    if (QFileDialog* chooser = GuiTest::visibleFileDialog()) {
        QMetaObject::invokeMethod(chooser, "reject");
        QTRY_VERIFY(!chooser->isVisible());
    }
}

void TestGuiMainWindow::projectStaysDuringARun_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("new book from the start page") << "new";
    QTest::newRow("project dialog") << "open";
    QTest::newRow("recent project") << "recent";
    QTest::newRow("project file loaded") << "load";
    QTest::newRow("menu drawer and its entries") << "drawer";
    QTest::newRow("window closed") << "close";
}

// While a run goes, no road makes a new book, opens another one or ends the
// program under it.
void TestGuiMainWindow::projectStaysDuringARun()
{
    QFETCH(QString, road);
    const QString other = path(QStringLiteral("other.tavu"));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("Other"));
    // A second project, "Other", is saved first, so the recent and load roads have something to
    // open.
    QVERIFY(w.call("saveEbook", {other}).toBool());
    // The second fillBook replaces the book with "Running", whose two rows and title must stay
    // through the run.
    fillBook(w, QStringLiteral("Running"));
    QSignalSpy exit(&w.engine(), &QQmlEngine::exit);
    // setRunning(true) opens the busy dialog without a real run.
    maker(w)->setRunning(true);
    QTRY_VERIFY(GuiTest::isOpen(w.object("busyDialog")));

    if (road == QLatin1String("new"))
        w.call("openEbook", {4, QString()});
    else if (road == QLatin1String("open"))
        w.call("openEbook", {2, QString()});
    else if (road == QLatin1String("recent"))
        w.call("openEbook", {3, other});
    else if (road == QLatin1String("load"))
        QCOMPARE(w.call("loadEbook", {other}).toBool(), false);
    else if (road == QLatin1String("drawer")) {
        // The drawer button is clicked, and three menu entries are called while the run goes.
        w.click(w.item(QStringLiteral("drawerButton")));
        for (int entry : {0, 1, 3})
            w.call("menuAction", {entry});
    }
    else
        w.window()->close();
    // Queued events run before the checks.
    QVERIFY(GuiTest::drainEvents());
    // The window stays, and says why.
    if (road == QLatin1String("close")) {
        // Closing the window during a run shows a message instead of closing.
        QTRY_VERIFY(GuiTest::isOpen(w.object("messageView")));
        QCOMPARE(messageText(w, "messageView"),
                 QStringLiteral("The book is still being made.\nClose Tavu once the run has ended."));
    }
    QCOMPARE(maker(w)->title(), QStringLiteral("Running"));
    QCOMPARE(list(w)->count(), 2);
    // None of the book type chooser, the question or the menu drawer is open.
    for (const char* popup : {"selectBookType", "confirmView", "menuDrawer"})
        QVERIFY2(!GuiTest::isOpen(w.object(popup)), popup);
    QCOMPARE(GuiTest::visibleFileDialog(), nullptr);
    QVERIFY(w.window()->isVisible());
    QCOMPARE(exit.count(), 0);
    // The run begun by setRunning is ended, so the maker is not left running when the test
    // returns.
    maker(w)->makeFinished(true);
}

void TestGuiMainWindow::bookFolderCheckedAgain_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("the window becomes active again") << "activated";
    QTest::newRow("the make page is shown") << "make page";
    QTest::newRow("make is asked after the folder went") << "make";
}

// The book's folder is looked at again when the person may have made or
// removed it elsewhere, not only when the path is edited.
void TestGuiMainWindow::bookFolderCheckedAgain()
{
    QFETCH(QString, when);
    // The folder is named from the first four letters of the row; it is removed, so the path
    // starts out in a missing folder.
    const QString folder = path(QStringLiteral("later-") + when.left(4));
    QDir(folder).removeRecursively();
    // The error names the whole book path, folder and file.
    const QString notFound = QStringLiteral("EPUB file's folder is not found : %1/book.epub").arg(folder);

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(QTest::qWaitForWindowExposed(w.window()));
    fillBook(w, QStringLiteral("Folder"));
    // For the make row the folder is made before the path is typed, so the path passes at first.
    if (when == QLatin1String("make"))
        QVERIFY(QDir().mkpath(folder));
    w.showTab(3);
    w.typeInto(w.item(QStringLiteral("pathTextField")), folder + QStringLiteral("/book.epub"));
    if (when == QLatin1String("make")) {
        QTRY_VERIFY(maker(w)->canMaking());
        // The folder is removed after the path passed, so only the check that make runs again can
        // find it gone.
        QVERIFY(QDir(folder).removeRecursively());
        QSignalSpy running(maker(w), &EpubMaker::runningChanged);
        // make finds the folder gone: the error is set, the book can no longer be made, and no run
        // starts.
        w.call("make");
        QVERIFY(maker(w)->errorMessage().contains(notFound));
        QVERIFY(!maker(w)->canMaking());
        QCOMPARE(running.count(), 0);
        return;
    }
    // The folder is missing when the path is typed, so the error is set and Make disabled.
    QVERIFY(maker(w)->errorMessage().contains(notFound));
    QVERIFY(!w.item(QStringLiteral("makeButton"))->isEnabled());

    if (when == QLatin1String("activated")) {
        // Another window is shown and activated, so the main window loses its activation.
        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!w.window()->isActive());
        // The folder is made while the main window is not active; activating it again should make
        // the job look again.
        QVERIFY(QDir().mkpath(folder));
        w.window()->requestActivate();
        QTRY_VERIFY(w.window()->isActive());
    } else {
        // The folder is made while another tab is shown; showing the make page again should make
        // the job look again.
        w.showTab(2);
        QVERIFY(QDir().mkpath(folder));
        w.showTab(3);
    }
    // The error goes once the folder is found, and Make is enabled again.
    QTRY_VERIFY(!maker(w)->errorMessage().contains(notFound));
    QVERIFY(maker(w)->canMaking());
    QVERIFY(w.item(QStringLiteral("makeButton"))->isEnabled());
}

void TestGuiMainWindow::blankBookInformationIsRefused_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("blank");   // typed: spaces by the space bar, the rest as an input method gives it
    QTest::addColumn<bool>("pasted");     // pasted instead, as a tab reaches a field
    QTest::addColumn<QString>("error");

    // U+3000 is the ideographic, full-width space.
    const QString ideographic(QChar(0x3000));
    // Each row gives the interface's locale, the field, the blank text, whether it is pasted and
    // the error the make page must show.
    QTest::newRow("title of spaces") << "en_US" << "titleTextField" << "   " << false
                                     << "Book information is missing. : Title";
    QTest::newRow("title of a full-width space") << "en_US" << "titleTextField" << ideographic << false
                                                 << "Book information is missing. : Title";
    QTest::newRow("title of a tab, pasted") << "en_US" << "titleTextField" << "\t" << true
                                            << "Book information is missing. : Title";
    QTest::newRow("first creator of full-width spaces and a space")
        << "en_US" << "creator1TextField" << ideographic + QLatin1Char(' ') + ideographic << false
        << "Book information is missing. : Author 1";
    QTest::newRow("publisher of spaces round a tab, pasted") << "en_US" << "publisherTextField" << " \t " << true
                                                             << "Book information is missing. : Publisher";
    QTest::newRow("Japanese interface, title of full-width spaces")
        << "ja_JP" << "titleTextField" << ideographic + ideographic << false
        << QString::fromUtf8("書籍情報が足りません。 : タイトル");
    // Named as the book page labels the field, in either language.
    QTest::newRow("Japanese interface, first creator of full-width spaces")
        << "ja_JP" << "creator1TextField" << ideographic + ideographic << false
        << QString::fromUtf8("書籍情報が足りません。 : 著者 1");
    // Characters no reader shows are no information either.
    QTest::newRow("title of a zero-width space") << "en_US" << "titleTextField" << QStringLiteral("\u200B") << false
                                                 << "Book information is missing. : Title";
    QTest::newRow("first creator of a soft hyphen and a byte-order mark, pasted")
        << "en_US" << "creator1TextField" << QStringLiteral("\u00AD\uFEFF") << true
        << "Book information is missing. : Author 1";
    QTest::newRow("publisher of a tag character outside the BMP, pasted")
        << "en_US" << "publisherTextField" << QStringLiteral("\U000E0001") << true
        << "Book information is missing. : Publisher";
    QTest::newRow("Japanese interface, title of a Hangul filler between full-width spaces")
        << "ja_JP" << "titleTextField" << ideographic + QStringLiteral("\u3164") + ideographic << false
        << QString::fromUtf8("書籍情報が足りません。 : タイトル");
}

// Book information of white space and characters no reader shows alone is
// missing information: the make page says which, and no run starts, until
// something is typed there.
void TestGuiMainWindow::blankBookInformationIsRefused()
{
    QFETCH(QString, locale);
    QFETCH(QString, field);
    QFETCH(QString, blank);
    QFETCH(bool, pasted);
    QFETCH(QString, error);

    auto translators = GuiStartup::installTranslators(*qApp, locale);
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    // qHash of the tag gives each row its own short folder name.
    const QString book = readyToMake(w, path(QStringLiteral("blank-%1").arg(qHash(QByteArray(QTest::currentDataTag())))));
    QVERIFY(!book.isEmpty());
    QQuickItem* errorLabel = w.item(QStringLiteral("errorMessageLabel"));
    // Before the field is blanked, the make page shows no error.
    QVERIFY(!errorLabel->isVisible());

    w.showTab(2);
    auto* input = qobject_cast<QQuickItem*>(w.object(field.toLatin1().constData(), w.object("bookInfo", w.object("page2"))));
    QVERIFY(input);
    // The blank is typed over, or pasted over, the value fillBook gave the field.
    typeOver(w, input, blank, pasted);
    // The field keeps the blank exactly as typed or pasted; nothing trims it.
    QCOMPARE(input->property("text").toString(), blank);
    w.showTab(3);
    QTRY_VERIFY(errorLabel->isVisible());
    // The error names the field in the interface's language.
    QCOMPARE(errorLabel->property("text").toString().trimmed(), error);
    makeRefused(w);
    // A refused run leaves no book.
    QVERIFY(!QFile::exists(book));

    // Something typed over the blanks: the book can be made.
    w.showTab(2);
    // A real value typed over the blank clears the error and enables Make.
    typeOver(w, input, QStringLiteral("漱石"));
    w.showTab(3);
    QTRY_VERIFY(!errorLabel->isVisible());
    QVERIFY(maker(w)->canMaking());
    QVERIFY(w.item(QStringLiteral("makeButton"))->isEnabled());
}

void TestGuiMainWindow::toolPathIsCheckedBeforeTheRun_data()
{
    QTest::addColumn<QString>("tool");   // "epubcheck", "KindleGen" (a Kindle file asked)
    QTest::addColumn<QString>("kind");   // what the path names: "missing", "folder", "fifo", "text"
    // The error text holds %1, which the test fills with the path.
    QTest::addColumn<QString>("error");  // %1 the path

    const QString epubcheck = QStringLiteral("Give the path of the epubcheck jar, or none to make the book without a check.");
    const QString kindleGen = QStringLiteral("Give the path of the KindleGen program, or none to make no Kindle file.");
    QTest::newRow("epubcheck path of a file not there") << "epubcheck" << "missing"
                                                        << "epubcheck is not found : %1 " + epubcheck;
    QTest::newRow("epubcheck path of a folder") << "epubcheck" << "folder"
                                                << "epubcheck path is a folder : %1 " + epubcheck;
    QTest::newRow("epubcheck path of a FIFO") << "epubcheck" << "fifo"
                                              << "epubcheck path is not a regular file : %1 " + epubcheck;
    QTest::newRow("epubcheck path of a text file named as a jar") << "epubcheck" << "text"
                                                                  << "epubcheck is not a jar : %1 " + epubcheck;
    QTest::newRow("KindleGen path of a file not there, a Kindle file asked")
        << "KindleGen" << "missing" << "KindleGen is not found : %1 " + kindleGen;
    QTest::newRow("KindleGen path of a folder, a Kindle file asked")
        << "KindleGen" << "folder" << "KindleGen path is a folder : %1 " + kindleGen;
    QTest::newRow("KindleGen path of a FIFO, a Kindle file asked")
        << "KindleGen" << "fifo" << "KindleGen path is not a regular file : %1 " + kindleGen;
}

// A tool path set in the settings that names no program is told on the make
// page at once, and no run starts; emptied, it asks for no check (no Kindle
// file), and the book is made.
void TestGuiMainWindow::toolPathIsCheckedBeforeTheRun()
{
    QFETCH(QString, tool);
    QFETCH(QString, kind);
    QFETCH(QString, error);

    const bool kindle = tool == QLatin1String("KindleGen");
    // The tool column decides which settings field is typed over.
    const QString field = kindle ? QStringLiteral("kindleGenPathTextField") : QStringLiteral("epubCheckPathTextField");
    const QString folder = path(QStringLiteral("tool-%1-%2").arg(tool, kind));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    // readyToMake recreates the row's folder, so the tool file is made in a folder that is empty.
    const QString book = readyToMake(w, folder);
    QVERIFY(!book.isEmpty());
    // The tool path is in the row's folder: kindlegen for the Kindle rows, epubcheck.jar for the
    // others. For the missing rows nothing is made at it.
    const QString named = folder + (kindle ? QStringLiteral("/kindlegen") : QStringLiteral("/epubcheck.jar"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(named));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(named).constData(), 0600), 0);
    else if (kind == QLatin1String("text"))
        QVERIFY(GuiTest::writeText(named, QStringLiteral("java -jar epubcheck.jar book.epub\n")));

    setToolPath(w, field, named);
    // The maker's tool path matches the value typed in the settings.
    QCOMPARE(kindle ? maker(w)->kindleGenPath() : maker(w)->epubCheckerPath(), named);
    QQuickItem* errorLabel = w.item(QStringLiteral("errorMessageLabel"));
    // For the Kindle tool, the path is judged only once a Kindle file is asked for: first no
    // error, and the book can be made.
    if (kindle) {
        // Not asked for yet: nothing to say.
        QQuickItem* box = w.item(QStringLiteral("kindleGenCheckBox"));
        QTRY_VERIFY(box->isVisible());
        QVERIFY(GuiTest::drainEvents());
        QVERIFY(!errorLabel->isVisible());
        QVERIFY(maker(w)->canMaking());
        // Ticking the box asks for the Kindle file, and the tool path is then judged.
        w.click(box);
        QTRY_VERIFY(maker(w)->isGenKindleFile());
    }
    QTRY_VERIFY(errorLabel->isVisible());
    // The error names the path, then tells what to give.
    QCOMPARE(errorLabel->property("text").toString().trimmed(), error.arg(named));
    makeRefused(w);
    QVERIFY(!QFile::exists(book));

    // An empty path asks for no check, or no Kindle file, so the error goes and the book is made.
    setToolPath(w, field, QString());
    QTRY_VERIFY(!errorLabel->isVisible());
    makeBook(w, book);
}

void TestGuiMainWindow::bookPathOverAnotherFile_data()
{
    // "typed" on the make page, chosen in the save "dialog", or named by a "project" loaded
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("name");      // of the file at the path, in the row's folder
    QTest::addColumn<bool>("earlierBook");  // at the path: an earlier book, or else a text file

    QTest::newRow("typed path of a text file named like a book: refused, kept") << "typed" << "book.epub" << false;
    QTest::newRow("text file named like a book chosen in the dialog: refused, kept")
        << "dialog" << "book.epub" << false;
    QTest::newRow("typed path of an earlier book: replaced") << "typed" << "book.epub" << true;
    QTest::newRow("earlier book chosen in the dialog: replaced") << "dialog" << "book.epub" << true;
    // The path given is the path judged and written: no suffix moves the
    // book beside the file, as the command line refuses it too.
    QTest::newRow("project naming a text file: refused, kept, nothing beside it") << "project" << "notes.txt" << false;
    QTest::newRow("text file chosen in the dialog: refused, kept, nothing beside it")
        << "dialog" << "notes.txt" << false;
    QTest::newRow("typed path of a text file: refused, kept, nothing beside it") << "typed" << "notes.txt" << false;
    QTest::newRow("project naming an earlier book: replaced") << "project" << "book.epub" << true;
}

// Only an earlier book is replaced by the book: a path that holds another
// file is told on the make page, naming it, and the file is left as it was,
// with nothing written beside it.
void TestGuiMainWindow::bookPathOverAnotherFile()
{
    QFETCH(QString, road);
    QFETCH(QString, name);
    QFETCH(bool, earlierBook);

    // The folder is named from the road, the file's name and whether an earlier book lies there.
    const QString folder = path(QStringLiteral("over-%1-%2-%3").arg(road, name).arg(earlierBook));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QLatin1Char('/') + name;
    // A browser saves the page it was given under the name asked for.
    const QByteArray before = earlierBook
        ? TestSupport::epubBookStart("an earlier book")
        : QByteArray("<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>\n"
                     "<body><h1>Not Found</h1></body></html>\n");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), qint64(before.size()));
    }
    // Reads the bytes at the path again; an unreadable file gives an empty array.
    const auto bytes = [&target] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // In the project road the project lies in tmp and names the file at the path.
    const QString project = path(QStringLiteral("over-%1-%2.tavu").arg(name).arg(earlierBook));
    if (road == QLatin1String("project"))
        QVERIFY(writeProject(project, target));

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    if (road == QLatin1String("project")) {
        QVERIFY(w.call("loadEbook", {project}).toBool());
        // Loading the project leaves the book unmodified.
        QCOMPARE(maker(w)->modified(), false);
    } else {
        fillBook(w, QStringLiteral("草枕"));
    }
    w.showTab(3);
    QQuickItem* field = w.item(QStringLiteral("pathTextField"));
    if (road == QLatin1String("typed")) {
        w.typeInto(field, target);
        // Typing the path and Return takes it, with no suffix added.
        QTest::keyClick(w.window(), Qt::Key_Return);
    } else if (road == QLatin1String("dialog")) {
        QFileDialog* chooser = nullptr;
        openBookPathDialog(w, folder, chooser);
        QVERIFY(chooser);
        typeInto(chooser, name);
        // The dialog asks before it names a file that is there, and waits
        // for the answer: the person says Yes.
        QString asked;
        // The dialog asks before choosing a file that is there. The timer, started before Return,
        // polls every 10 ms for a visible message box with a Yes button, records its text and
        // clicks Yes, then stops.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&asked, &answer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible() && box->button(QMessageBox::Yes)) {
                    answer.stop();
                    asked = box->text();
                    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                    return;
                }
            }
        });
        answer.start(10);
        // The question appears while the Return is handled, and the timer's shots run inside its
        // event loop.
        QTest::keyClick(chooser->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(!chooser->isVisible());
        // The question must name the file.
        QVERIFY2(asked.contains(name), qPrintable(asked));
    }
    // The field, and the maker's output path, hold the path as given, also for notes.txt.
    QTRY_COMPARE(field->property("text").toString(), target);
    QCOMPARE(maker(w)->outputFile(), target);
    // Taken as it is, also once the field is left.
    if (road == QLatin1String("project")) {
        QVERIFY(GuiTest::activate(w.window()));
        // The field is given focus, and Tab leaves it, which takes the text again.
        w.item(QStringLiteral("pathTextField"))->forceActiveFocus();
        QTest::keyClick(w.window(), Qt::Key_Tab);
        QCOMPARE(field->property("text").toString(), target);
        QCOMPARE(maker(w)->outputFile(), target);
    }

    QQuickItem* errorLabel = w.item(QStringLiteral("errorMessageLabel"));
    if (earlierBook) {
        // An earlier book at the path can be made over: Make is enabled, no error, and the run
        // changes the file.
        QTRY_VERIFY(maker(w)->canMaking());
        QVERIFY(!errorLabel->isVisible());
        makeBook(w, target);
        QVERIFY(bytes() != before);
        return;
    }
    QTRY_VERIFY(errorLabel->isVisible());
    // Another kind of file gives an error naming the path.
    QCOMPARE(errorLabel->property("text").toString().trimmed(),
             QStringLiteral("EPUB file path holds a file that is not an EPUB book : %1 "
                            "Only an EPUB book is replaced; choose another path.").arg(target));
    makeRefused(w);
    QCOMPARE(bytes(), before);
    // The folder must still hold just the one file, hidden and system entries included, so nothing
    // was written beside it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{name});
}

void TestGuiMainWindow::makeFromWindow_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    // The three columns hold what the busy dialog and report say, in the interface's language; the
    // last is the book's own navigation text, in the book's language.
    QTest::addColumn<QString>("complete");    // the run's last line, in the interface's language
    QTest::addColumn<QString>("archiving");
    QTest::addColumn<QString>("navigation");  // the book's own text, in the book's language

    QTest::newRow("English interface, Japanese book")
        << "en_US" << "ja" << "Complete" << "Archiving file..." << "ナビゲーション";
    QTest::newRow("Japanese interface, English book")
        << "ja_JP" << "en" << "完了" << "ファイルを圧縮中..." << "Navigation";
    QTest::newRow("Japanese interface, Japanese book")
        << "ja_JP" << "ja" << "完了" << "ファイルを圧縮中..." << "ナビゲーション";
}

void TestGuiMainWindow::makeFromWindow()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, complete);
    QFETCH(QString, archiving);
    QFETCH(QString, navigation);

    auto translators = GuiStartup::installTranslators(*qApp, locale);
    const QString book = path(QStringLiteral("window-%1-%2.epub").arg(locale, language));
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("窓から作った本"));
    // setLanguageIso639 is called on the book page, so the book's language differs from the
    // interface's in the first two rows.
    w.call(w.object("bookInfo", w.object("page2")), "setLanguageIso639", {language});
    QCOMPARE(maker(w)->language(), language);
    w.showTab(3);
    w.typeInto(w.item(QStringLiteral("pathTextField")), book);
    QCOMPARE(maker(w)->outputFile(), book);
    QTRY_VERIFY(maker(w)->canMaking());

    QObject* busy = w.object("busyDialog");
    QVERIFY(w.click(QStringLiteral("makeButton")));
    // The busy dialog opens as soon as Make is clicked.
    QVERIFY(GuiTest::isOpen(busy));
    QTRY_VERIFY_WITH_TIMEOUT(!maker(w)->running(), 60000);
    // The status reads the row's complete text, the progress is 100, and the dialog stays open.
    QTRY_COMPARE(busy->property("statusText").toString(), complete);
    QCOMPARE(busy->property("progress").toInt(), 100);
    QVERIFY(GuiTest::isOpen(busy));

    // The report of the run, header first, in the interface's language.
    auto* report = qobject_cast<QAbstractItemModel*>(w.object("reportModel", busy));
    QVERIFY(report);
    QVERIFY(report->rowCount() > 10);
    const QHash<int, QByteArray> roles = report->roleNames();
    // The report's role named "message" gives each line's text.
    const int message = roles.key("message");
    QStringList lines;
    for (int row = 0; row < report->rowCount(); row++)
        lines << report->index(row, 0).data(message).toString();
    // One report line ends with the book's title, after a colon.
    QVERIFY(std::any_of(lines.cbegin(), lines.cend(),
                        [](const QString& line) { return line.endsWith(QStringLiteral(":窓から作った本")); }));
    QVERIFY2(lines.contains(archiving), qPrintable(lines.join(QLatin1Char('\n'))));
    // The last report line is the completion text.
    QCOMPARE(lines.last(), complete);
    // OK, Copy and Save are all enabled after the run.
    for (const char* button : {"okButton", "copyButton", "saveButton"})
        QVERIFY2(w.find(QString::fromLatin1(button), busy)->property("enabled").toBool(), button);
    QVERIFY(w.click(QStringLiteral("okButton"), busy));
    QTRY_VERIFY(!GuiTest::isOpen(busy));

    QVERIFY(QFile::exists(book));
    TAVU_VERIFY_EPUBCHECK(book);
    // What the book says follows the book's language, whatever the interface's.
    const QHash<QString, QByteArray> entries = TestSupport::readBook(book);
    // The navigation document's text must be the row's navigation word, as the text of an element.
    const QString nav = QString::fromUtf8(entries.value(QStringLiteral("item/navigation-documents.xhtml")));
    QVERIFY2(nav.contains(QStringLiteral(">%1<").arg(navigation)), qPrintable(nav));
}

void TestGuiMainWindow::failedRunSaysTheBookWasNotMade_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("earlierBook");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("notConverted");  // the rows, by name
    QTest::addColumn<QStringList>("cause");     // why, as the reader told it (%1 the row's path)
    QTest::addColumn<QString>("keptLine");      // said of a book already at the path

    // Each row gives the locale, whether an earlier book lies at the path, the headline, the
    // not-converted line, the two cause lines (%1 the row's path) and the line about a kept book,
    // or an empty string.
    const QStringList cause{"Cannot unpack the Word file: %1",
                            "The file is not a Word document (it is not a ZIP archive)."};
    QTest::newRow("Word document of random bytes, an earlier book at the path")
        << "en_US" << true << "The book was not made."
        << "Not converted (marked in the contents list): broken.docx" << cause
        << "The file %1 is an earlier book; it was left as it was.";
    QTest::newRow("Word document of random bytes, nothing at the path yet")
        << "en_US" << false << "The book was not made."
        << "Not converted (marked in the contents list): broken.docx" << cause << QString();
    QTest::newRow("Japanese interface, an earlier book at the path")
        << "ja_JP" << true << "本は作成されませんでした。"
        << "変換できませんでした（コンテンツの一覧で印を付けています）：broken.docx"
        << QStringList{"Word ファイルを展開できません: %1", "Word文書ではありません(ZIPアーカイブではありません)。"}
        << "%1 は以前に作った本で、そのまま残しています。";
}

// A run that makes no book says so in its headline and why, the cause the
// reader told included, both marked; leaves its bar where it stopped, marks
// the rows that stopped it until the next run, and leaves a book already at
// the path as it was.
void TestGuiMainWindow::failedRunSaysTheBookWasNotMade()
{
    QFETCH(QString, locale);
    QFETCH(bool, earlierBook);
    QFETCH(QString, headline);
    QFETCH(QString, notConverted);
    QFETCH(QStringList, cause);
    QFETCH(QString, keptLine);

    auto translators = GuiStartup::installTranslators(*qApp, locale);
    const QString book = path(QStringLiteral("not-made-%1-%2.epub").arg(locale).arg(earlierBook));
    // The earlier book's bytes are kept, so the test can show they were not touched.
    const QByteArray earlier = TestSupport::epubBookStart("the earlier book, kept as it was");
    // Any file left at the path by an earlier run is removed first.
    QFile::remove(book);
    if (earlierBook) {
        QFile file(book);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), qint64(earlier.size()));
    }
    GuiTest::MainWindow w;
    QVERIFY(w.load());
    fillBook(w, QStringLiteral("作られない本"));
    // The Word document of random bytes, added third, is row 2 and stops the run.
    list(w)->appendMultiple(QVariantList{QUrl::fromLocalFile(path(QStringLiteral("broken.docx")))});
    w.showTab(3);
    w.typeInto(w.item(QStringLiteral("pathTextField")), book);
    QTRY_VERIFY(maker(w)->canMaking());
    // The project is saved, so the test can show the marks left by the run do not make the book
    // modified.
    QVERIFY(w.call("saveEbook", {path(QStringLiteral("not-made.tavu"))}).toBool());

    QObject* busy = w.object("busyDialog");
    QVERIFY(w.click(QStringLiteral("makeButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!maker(w)->running(), 60000);
    // The headline says the book was not made.
    QTRY_COMPARE(w.find(QStringLiteral("progressText"), busy)->property("text").toString(), headline);
    // The bar stays where the run stopped, below 100.
    QVERIFY(w.find(QStringLiteral("progressBar"), busy)->property("value").toInt() < 100);
    // The status holds the not-converted line, then the causes with the row's path put in, then,
    // when an earlier book lay at the path, the line saying it was kept.
    QStringList expected{notConverted};
    for (const QString& line : qAsConst(cause))
        expected << (line.contains(QLatin1String("%1")) ? line.arg(path(QStringLiteral("broken.docx"))) : line);
    if (!keptLine.isEmpty())
        expected << keptLine.arg(book);
    QCOMPARE(busy->property("statusText").toString().split(QLatin1Char('\n')), expected);
    // Marked as the headline is.
    const QVariant marked = w.find(QStringLiteral("progressText"), busy)->property("color");
    QCOMPARE(w.find(QStringLiteral("statusLabel"), busy)->property("color"), marked);
    QCOMPARE(marked.value<QColor>(), QColor(QStringLiteral("#f44336")));
    QVERIFY(w.find(QStringLiteral("okButton"), busy)->property("enabled").toBool());

    // The report speaks the interface's language, the rows' values too.
    auto* report = qobject_cast<QAbstractItemModel*>(w.object("reportModel", busy));
    QVERIFY(report);
    const int message = report->roleNames().key("message");
    QStringList lines;
    for (int row = 0; row < report->rowCount(); row++)
        lines << report->index(row, 0).data(message).toString();
    // In Japanese the rows' values are Japanese as well, and no line ends in an English value
    // after a colon.
    if (locale == QLatin1String("ja_JP")) {
        for (const char* line : {"画像の扱い : 固定", "ページ配置 : 中央", "レイアウト:リフロー"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
        const QRegularExpression english(QStringLiteral(
                " ?[:：] ?(None|Fix|Scroll|Center|Left|Right|Odd|Even|right|left|auto|vertical|horizontal|reflowable|"
                "prepaginated|horizontal-rl|horizontal-lr|vertical-rl|vertical-lr)$"));
        for (const QString& line : qAsConst(lines))
            QVERIFY2(!line.contains(english), qPrintable(line));
    }

    QVERIFY(w.click(QStringLiteral("okButton"), busy));
    QTRY_VERIFY(!GuiTest::isOpen(busy));
    // Nothing the person had is lost.
    if (earlierBook) {
        // An earlier book stays byte for byte as it was; otherwise nothing is at the path.
        QFile file(book);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), earlier);
    } else {
        QVERIFY(!QFile::exists(book));
    }

    // The row that stopped the run is marked in the contents list, and only it.
    w.showTab(1);
    // Only row 2, the Word document, is marked as failed, and only its row shows the mark.
    QCOMPARE(list(w)->count(), 3);
    for (int row = 0; row < 3; row++)
        QCOMPARE(list(w)->item(row, DocumentListModel::FailedRole).toBool(), row == 2);
    QQuickItem* failedRow = w.item(QStringLiteral("documentRow2"));
    QVERIFY(failedRow);
    QTRY_VERIFY(w.item(QStringLiteral("failedMark"), failedRow)->isVisible());
    QVERIFY(!w.item(QStringLiteral("failedMark"), w.item(QStringLiteral("documentRow1")))->isVisible());
    // The marks tell of the run; the book is as it was saved.
    QCOMPARE(maker(w)->modified(), false);

    // Until the next run, which starts without the marks of this one.
    w.showTab(3);
    QSignalSpy running(maker(w), &EpubMaker::runningChanged);
    // A new run starts: runningChanged fires at once, and the marks and headline of the last run
    // are cleared at its start.
    w.call("make");
    QVERIFY(running.count() >= 1);
    QCOMPARE(list(w)->item(2, DocumentListModel::FailedRole).toBool(), false);
    QCOMPARE(maker(w)->failureHeadline(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!maker(w)->running(), 60000);
    // The Word document fails again, so the mark comes back after the run.
    QCOMPARE(list(w)->item(2, DocumentListModel::FailedRole).toBool(), true);
    w.call(busy, "close");
    QTRY_VERIFY(!GuiTest::isOpen(busy));
}

void TestGuiMainWindow::failedRunCallsOnlyABookAnEarlierBook_data()
{
    QTest::addColumn<bool>("earlierBook");  // at the path when the run starts
    QTest::addColumn<QString>("during");    // what the stand-in checker does, while the book waits beside the path
    QTest::addColumn<QStringList>("said");  // the summary under the headline; %1 the book's path

    // This script line writes "notes" into the file at the book's path during the check.
    const QString notes = QStringLiteral("printf notes > \"$OUT\"\n");
    // This script prints a failing check result and exits with 1, leaving the earlier book at the
    // path.
    const QString refused = QStringLiteral("echo 'ERROR(RSC-005): book.epub: a check that fails'\n"
                                           "echo 'Messages: 0 fatals / 1 errors / 0 warnings / 0 infos'\nexit 1\n");
    QTest::newRow("a text file came to the path: not called an earlier book")
        << false << notes
        << QStringList{"The book was not written: a file came to its path during the run and is left as it is : %1"};
    QTest::newRow("the earlier book written over with notes: not called one")
        << true << notes
        << QStringList{"The book was not written: the file at its path changed during the run and is left as it is : %1"};
    QTest::newRow("the check fails, the earlier book left as it was: called one")
        << true << refused
        << QStringList{"ERROR(RSC-005): book.epub: a check that fails",
                       "Messages: 0 fatals / 1 errors / 0 warnings / 0 infos",
                       "The file %1 is an earlier book; it was left as it was."};
}

// The summary of a run that wrote no book says that the file at its path is
// an earlier book, left as it was, only when it is one.
void TestGuiMainWindow::failedRunCallsOnlyABookAnEarlierBook()
{
    QFETCH(bool, earlierBook);
    QFETCH(QString, during);
    QFETCH(QStringList, said);

    // The folder is named from the tag, and the whole name is cut to 60 characters.
    const QString folder = path(QStringLiteral("came-%1").arg(QTest::currentDataTag()).left(60));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString book = folder + QStringLiteral("/book.epub");
    const QByteArray earlier = TestSupport::epubBookStart("the earlier book");
    if (earlierBook) {
        QFile file(book);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), qint64(earlier.size()));
    }
    TestSupport::FakePrograms bin;
    // A script named java is written and put on PATH: it sets OUT to the book's path, runs the
    // row's lines, then prints a clean summary line.
    QVERIFY(bin.addScript(QStringLiteral("java"), QStringLiteral("OUT='%1'\n%2echo 'Messages: 0 fatals / 0 errors / 0 "
                                                                 "warnings / 0 infos'\n")
                                                          .arg(book, during)
                                                          .toUtf8()));
    // The jar the settings point to is a file from TestSupport; the script named java is what the
    // check runs.
    QVERIFY(bin.addFile(QStringLiteral("checker.jar"), TestSupport::standInJar()));
    bin.putOnPath();

    GuiTest::MainWindow w;
    QVERIFY(w.load());
    QVERIFY(GuiTest::activate(w.window()));
    // The check path is set before the book is filled.
    setToolPath(w, QStringLiteral("epubCheckPathTextField"), bin.path(QStringLiteral("checker.jar")));
    fillBook(w, QStringLiteral("草枕"));
    w.showTab(3);
    w.typeInto(w.item(QStringLiteral("pathTextField")), book);
    QTRY_VERIFY(maker(w)->canMaking());

    QObject* busy = w.object("busyDialog");
    QVERIFY(w.click(QStringLiteral("makeButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!maker(w)->running(), 60000);
    // The run ends without a book.
    QTRY_COMPARE(w.find(QStringLiteral("progressText"), busy)->property("text").toString(),
                 QStringLiteral("The book was not made."));
    QStringList expected;
    for (const QString& line : qAsConst(said))
        expected << (line.contains(QLatin1String("%1")) ? line.arg(book) : line);
    QCOMPARE(busy->property("statusText").toString().split(QLatin1Char('\n')), expected);
    QVERIFY(w.click(QStringLiteral("okButton"), busy));
    QTRY_VERIFY(!GuiTest::isOpen(busy));
    // What is at the path stays as it is.
    QFile file(book);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file at the path holds "notes" in the rows whose script wrote them, and the earlier book
    // in the row whose check failed.
    QCOMPARE(file.readAll(), during.startsWith(QLatin1String("printf")) ? QByteArray("notes") : earlier);
}

TAVU_GUI_TEST_MAIN(TestGuiMainWindow)
#include "tst_guimainwindow.moc"
