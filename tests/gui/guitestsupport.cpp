/*
 * Sets up a test process for the graphical program and gives the tests their tools. Environment
 * points the XDG folders into a temporary folder, prepare runs the program's own start-up steps,
 * and MessageLog collects warnings through a message handler chained in front of the one installed
 * before it. MainWindow loads the root QML file into its own engine and reaches objects by name,
 * by root property or by invokeMethod. The free functions wait on frames, events, focus and screen
 * changes through QTest waits and QWindowSystemInterface. take empties the log, so each check sees
 * only the messages that came after the last take or clear.
 */
#include "guitestsupport.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlComponent>
#include <QQmlFileSelector>
#include <QQmlProperty>
#include <QSet>
#include <QScreen>
#include <QSignalSpy>
#include <QtDebug>
#include <qpa/qwindowsysteminterface.h>

#include "gui/guistartup.h"

namespace GuiTest {

namespace {

// Guards log_messages, because Qt calls the message handler on whichever thread logs.
QMutex log_mutex;
QStringList log_messages;
// Set at most once, by the first install that finds a handler other than this one.
QtMessageHandler previous_handler = nullptr;

// What the offscreen test platform cannot do (raise a window, size a widget
// dialog) is a limit of that platform, not a fault of the program.
bool offscreenLimit(const QString& message)
{
    return message.startsWith(QLatin1String("This plugin does not support "));
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Debug and info messages are dropped, and so are offscreen-platform limits; warnings,
    // criticals and fatals are kept. Every message still reaches the previous handler, so QTest
    // goes on printing it.
    if (type != QtDebugMsg && type != QtInfoMsg && !offscreenLimit(message)) {
        QMutexLocker lock(&log_mutex);
        log_messages << message;
    }
    if (previous_handler)
        previous_handler(type, context, message);
}

}

Environment::Environment()
{
    const QString base = dir.path();
    for (const char* name : {"config", "data", "cache", "runtime", "documents"})
        QDir(base).mkpath(QString::fromLatin1(name));
    // The documents folder the dialogs start in, as the desktop names it.
    writeText(base + QStringLiteral("/config/user-dirs.dirs"),
              QStringLiteral("XDG_DOCUMENTS_DIR=\"%1/documents\"\n").arg(base));
    // Owner-only access, because Qt warns about a runtime folder with wider permissions, and that
    // warning would land in the log.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // These are set before the application object exists, so QStandardPaths and QSettings resolve
    // into the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base + QStringLiteral("/cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/runtime")));
}

QString Environment::path() const
{
    return dir.path();
}

void prepare(const QString& launch_style)
{
    // Installed first, so that warnings from the start-up steps below are collected too.
    MessageLog::install();
    GuiStartup::installWindowRules(*qApp);
    GuiStartup::initResources();
    GuiStartup::setApplicationNames();
    GuiStartup::applyStyle(launch_style);
    GuiStartup::registerTypes();
}

void MessageLog::install()
{
    // QTest installs its own handler when the tests start: chain to it. A
    // handler installed since, which chains to this one, is never taken as
    // the one to chain to: the two would pass each message round for ever.
    const QtMessageHandler old = qInstallMessageHandler(handler);
    if (old != handler && !previous_handler)
        previous_handler = old;
}

QStringList MessageLog::take()
{
    QMutexLocker lock(&log_mutex);
    QStringList out;
    // The swap leaves the shared list empty while the lock is held, so a message logged after take
    // starts a new list.
    out.swap(log_messages);
    return out;
}

void MessageLog::clear()
{
    take();
}

MainWindow::MainWindow()
    : m_engine(std::make_unique<QQmlEngine>())
{
    MessageLog::install();
    // Parented to the engine, so the engine owns the selector and frees it.
    new QQmlFileSelector(m_engine.get(), m_engine.get());
    GuiStartup::setUpEngine(*m_engine);
}

MainWindow::~MainWindow()
{
    // The window goes before its engine. The QPointer is null if the window was already destroyed,
    // and deleting null does nothing.
    delete m_window.data();
    m_engine.reset();
}

bool MainWindow::load()
{
    QQmlComponent component(m_engine.get(), QUrl(QString::fromLatin1(GuiStartup::rootQml())));
    QObject* object = component.create();
    // A creation error is logged as a warning, so MessageLog holds it as well.
    if (!object) {
        qWarning().noquote() << component.errorString();
        return false;
    }
    m_window = qobject_cast<QQuickWindow*>(object);
    if (!m_window)
        return false;
    return QTest::qWaitForWindowExposed(m_window.data());
}

QObject* MainWindow::find(const QString& name, QObject* from) const
{
    return findObject(from ? from : m_window.data(), name);
}

QQuickItem* MainWindow::item(const QString& name, QObject* from) const
{
    return qobject_cast<QQuickItem*>(find(name, from));
}

QObject* MainWindow::object(const char* property, QObject* from) const
{
    // Gives null when the property is missing or holds no object.
    return QQmlProperty::read(from ? from : root(), QString::fromLatin1(property)).value<QObject*>();
}

QVariant MainWindow::call(QObject* target, const char* function, const QVariantList& args) const
{
    QVariant result;
    // Takes at most five arguments and drops any beyond the fifth. The slots left unfilled stay
    // default-constructed, and invokeMethod ignores them.
    QGenericArgument a[5];
    for (int i = 0; i < args.size() && i < 5; i++)
        a[i] = Q_ARG(QVariant, args.at(i));
    // QML functions return a QVariant; the slots of the controls return nothing.
    if (QMetaObject::invokeMethod(target, function, Q_RETURN_ARG(QVariant, result), a[0], a[1], a[2], a[3], a[4]))
        return result;
    // This second try passes no return value, so result stays an invalid QVariant.
    if (!QMetaObject::invokeMethod(target, function, a[0], a[1], a[2], a[3], a[4]))
        qWarning("cannot call %s", function);
    return result;
}

QVariant MainWindow::call(const char* function, const QVariantList& args) const
{
    return call(root(), function, args);
}

QObject* MainWindow::maker() const
{
    return object("maker");
}

QObject* MainWindow::documentList() const
{
    return object("documentListModel");
}

void MainWindow::click(QQuickItem* item, Qt::KeyboardModifiers modifiers, Qt::MouseButton button) const
{
    // Takes the centre in scene coordinates: an item 100 by 40 placed at scene (10, 20) is clicked
    // at (60, 40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), button, modifiers, centre.toPoint());
}

void MainWindow::showTab(int index) const
{
    object("tabBar")->setProperty("currentIndex", index);
    // The page is the root property page<index>, so showTab(2) reads page2.
    QObject* page = object(QStringLiteral("page%1").arg(index).toLatin1().constData());
    auto* item = qobject_cast<QQuickItem*>(page);
    // The page view slides: wait until the page stands in its place.
    if (!QTest::qWaitFor([item] { return item && qFuzzyIsNull(item->mapToScene(QPointF(0, 0)).x()); }, 3000))
        QTest::qFail("the page did not come into its place", __FILE__, __LINE__);
    else if (!nextFrame(item->window()))
        QTest::qFail("the page in its place was not drawn", __FILE__, __LINE__);
}

void MainWindow::typeInto(QQuickItem* field, const QString& text) const
{
    // Calling it by name moves the focus even when the field is not the window's active item, so
    // the keys that follow go to it.
    QMetaObject::invokeMethod(field, "forceActiveFocus");
    typeText(field->window(), text);
}

bool MainWindow::click(const QString& name, QObject* from) const
{
    QQuickItem* target = item(name, from);
    // An item without a window is not in any scene, so it cannot be clicked.
    if (!target || !target->isVisible() || !target->isEnabled() || !target->window())
        return false;
    click(target);
    return true;
}

bool nextFrame(QQuickWindow* window)
{
    // The spy is connected before update, so a frame swapped at once is not missed.
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    window->update();
    return frame.wait(5000);
}

bool drainEvents()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // A round handles what is ready; a round that handles nothing found the
    // queue idle.
    for (int round = 0; round < 10000; round++) {
        // processEvents reports whether it handled anything. The loop gives up after 10000 busy
        // rounds.
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            return true;
    }
    return false;
}

bool activate(QWindow* window)
{
    window->requestActivate();
    const auto focused = [window] { return QGuiApplication::focusWindow() == window; };
    if (QTest::qWaitFor(focused, 2000))
        return true;
    // The direct notice is sent only after the window manager has had its two seconds.
    QWindowSystemInterface::handleWindowActivated(window, Qt::ActiveWindowFocusReason);
    return QTest::qWaitFor(focused, 2000);
}

bool systemQuit()
{
    // Synchronous delivery makes the return value the program's own answer to the close request.
    return QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>();
}

bool setAvailableScreenArea(const QRect& area)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // The full geometry stays the same; only the available area changes.
    QWindowSystemInterface::handleScreenGeometryChange(screen, screen->geometry(), area);
    return QTest::qWaitFor([screen, area] { return screen->availableGeometry() == area; }, 2000);
}

bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // write gives -1 on failure, which becomes false.
    return file.write(text.toUtf8()) >= 0;
}

void typeText(QQuickWindow* window, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool isOpen(QObject* popup)
{
    return popup && popup->property("visible").toBool();
}

bool writePng(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

QObject* findObject(QObject* start, const QString& name)
{
    if (!start)
        return nullptr;
    // Delegates of views and repeaters are visual children only; popups are
    // object children only: walk both.
    QList<QObject*> queue{start};
    // An item can be both an object child and a visual child of the same parent, so seen keeps it
    // from being visited twice.
    QSet<QObject*> seen;
    if (auto* window = qobject_cast<QQuickWindow*>(start))
        queue << window->contentItem();
    while (!queue.isEmpty()) {
        // The search is breadth-first, so with duplicate names the shallower object wins.
        QObject* object = queue.takeFirst();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        if (object->objectName() == name)
            return object;
        queue << object->children();
        if (auto* item = qobject_cast<QQuickItem*>(object)) {
            for (QQuickItem* child : item->childItems())
                queue << child;
        }
    }
    return nullptr;
}

QFileDialog* visibleFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Returns the first visible QFileDialog among the top-level widgets.
        if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
            if (dialog->isVisible())
                return dialog;
        }
    }
    return nullptr;
}

}
