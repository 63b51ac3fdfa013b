#ifndef GUITESTSUPPORT_H
#define GUITESTSUPPORT_H

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <memory>

#include "gui/guistartup.h"

// Helpers for the tests of the graphical program: a private settings store,
// the interface started as the program starts it, every warning collected,
// and access to the QML objects by name.
namespace GuiTest {

// Points the settings, data, cache, runtime and documents folders into a
// temporary folder of this test program's own, before the application exists.
class Environment
{
public:
    Environment();
    QString path() const;

private:
    QTemporaryDir dir;
};

// Names, resources, control style and QML types as the program sets them up;
// `launch_style` as GuiStartup::takeLaunchStyle gave it.
void prepare(const QString& launch_style);

// Collects every warning, critical and fatal message of the process.
class MessageLog
{
public:
    static void install();
    static QStringList take();
    static void clear();
};

// The main window created from the program's root file. The engine is a
// plain one, so that Qt.exit() and Qt.quit() are seen as signals instead of
// ending the test.
class MainWindow
{
public:
    MainWindow();
    ~MainWindow();

    bool load();
    QQmlEngine& engine() { return *m_engine; }
    QQuickWindow* window() const { return m_window; }
    QObject* root() const { return m_window; }

    // A QML object by its objectName, anywhere under `from` (the window by default).
    QObject* find(const QString& name, QObject* from = nullptr) const;
    QQuickItem* item(const QString& name, QObject* from = nullptr) const;
    // A property of the root that holds an object (page1, busyDialog, ...).
    QObject* object(const char* property, QObject* from = nullptr) const;
    QVariant call(QObject* target, const char* function, const QVariantList& args = {}) const;
    QVariant call(const char* function, const QVariantList& args = {}) const;

    // The job object and the content list of the contents page.
    QObject* maker() const;
    QObject* documentList() const;

    void click(QQuickItem* item, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) const;
    // Shows a tab and waits until its page has slid into place.
    void showTab(int index) const;
    // Focuses a text field and types into it.
    void typeInto(QQuickItem* field, const QString& text) const;
    // Clicks the item of that objectName; false when it is missing, hidden or disabled.
    bool click(const QString& name, QObject* from = nullptr) const;

private:
    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};

// Waits until `condition` holds or `ms` pass; returns the condition.
template <typename F>
bool waitFor(F condition, int ms = 5000)
{
    return QTest::qWaitFor(condition, ms);
}

// Has `window` make a frame and waits until it is made: by then the layouts
// and positioners have placed their children, and what drawing warns of is said.
bool nextFrame(QQuickWindow* window);

// Handles every event waiting, and every event those post in turn, until
// none waits: what a key or a call set going has been done (a queued call,
// a zero timer, a deferred signal), without a wait on the clock. Before a
// check that nothing happened. False when the queue never fell idle (an
// animation without end keeps it busy).
bool drainEvents();

// Makes `window` the one that takes the keys. A window manager may keep the
// focus on a window that has just closed; Qt is then told directly.
bool activate(QWindow* window);

// The system asks the program to end, as the platform's Quit or the end of
// a session does; whether the program let itself be ended.
bool systemQuit();

// Gives the primary screen an available area, as a window manager's panels
// and title bars leave it, and waits until the screen tells it.
bool setAvailableScreenArea(const QRect& area);

// Writes a small picture (`size`, one colour) as PNG.
bool writePng(const QString& path, const QSize& size, const QColor& colour);
// Writes a UTF-8 text file.
bool writeText(const QString& path, const QString& text);

// Types text into the item that has the focus, one key at a time.
void typeText(QQuickWindow* window, const QString& text);
// Whether a popup (dialog, menu, drawer) is open.
bool isOpen(QObject* popup);

// A QML object by its objectName under `start`, through object and visual
// children; a window is searched from its content item too.
QObject* findObject(QObject* start, const QString& name);
// Qt's own file dialog while it is on screen, else null.
QFileDialog* visibleFileDialog();

}

// A test program of the graphical interface: its own settings store, a
// QApplication (the platform dialogs need widgets), the program's start-up.
#define TAVU_GUI_TEST_MAIN(TestClass)                       \
    int main(int argc, char** argv)                         \
    {                                                       \
        GuiTest::Environment environment;                   \
        const QString launch_style =                        \
            GuiStartup::takeLaunchStyle(argc, argv);        \
        QApplication app(argc, argv);                       \
        GuiTest::prepare(launch_style);                     \
        TestClass test;                                     \
        return QTest::qExec(&test, argc, argv);             \
    }

#endif
