#ifndef GUISTARTUP_H
#define GUISTARTUP_H

#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

class QApplication;
class QCoreApplication;
class QQmlEngine;

// The steps that start the graphical program, one function each, so that the
// tests and the screenshot tour start the interface exactly as the program does.
class GuiStartup
{
public:
    // Names and version the settings store and the interface go by.
    static void setApplicationNames();

    // Loads Qt's own "qtbase" translation for the locale from Qt's translations
    // folder, then "qt_<locale>", "qt_ja" and "qt_cmd_<locale>" from the
    // "translations" folder beside the program, in that order; each is
    // installed only when it loads. The translators must outlive the
    // application's use of them.
    static std::vector<std::unique_ptr<QTranslator>> installTranslators(QCoreApplication& app,
                                                                      const QString& locale_name);

    // The Qt Quick Controls style for a value of the "style" setting.
    static QString styleForSetting(const QString& value);
    // The control style this launch chose, by Qt's "-style" argument or
    // QT_QUICK_CONTROLS_STYLE; empty when it chose none. The argument is taken
    // out of argv before the application sees it: the widgets know no control
    // style and would warn about it.
    static QString takeLaunchStyle(int& argc, char** argv);
    // Sets the style the launch chose, else the one of the setting "style":
    // as in other Qt Quick programs, the explicit choice wins. Must run
    // before any QML loads.
    static void applyStyle(const QString& launch_style);

    // What every window of the program keeps to, watched over the whole
    // application: it fits its screen (WindowFit), a file dialog's
    // completion goes with the dialog (CompletionPopupGuard), and the
    // system's quit asks what the windows' close asks (QuitGuard).
    static void installWindowRules(QApplication& app);

    // The QML tree and pictures live in this static library's resources.
    static void initResources();

    // The ten QML types and the report level meta-type.
    static void registerTypes();
    // Adds the "thumbnail" image provider; the engine owns it.
    static void setUpEngine(QQmlEngine& engine);

    static const char* rootQml();
};

#endif
