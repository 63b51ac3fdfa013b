/*
 * Starts the graphical program: GuiStartup's steps in the order their needs set, then the QML root
 * and the event loop.
 */
#include <QApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QUrl>

#include "document/tools.h"
#include "gui/guistartup.h"

int main(int argc, char** argv)
{
    Tools::setHeapForPictures(false);
    // Must be set before the application object is constructed to take effect.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    const QString launch_style = GuiStartup::takeLaunchStyle(argc, argv);
    // The platform file dialogs and message boxes of the interface need widgets.
    QApplication app(argc, argv);
    GuiStartup::installWindowRules(app);
    GuiStartup::initResources();
    GuiStartup::setApplicationNames();
    // Held until exec returns, as the application keeps only pointers to them.
    const auto translators = GuiStartup::installTranslators(app, QLocale::system().name());
    GuiStartup::applyStyle(launch_style);
    GuiStartup::registerTypes();

    QQmlApplicationEngine engine;
    GuiStartup::setUpEngine(engine);
    engine.load(QUrl(QString::fromLatin1(GuiStartup::rootQml())));
    return app.exec();
}
