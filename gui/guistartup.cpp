/*
 * Gathers the start-up steps of the graphical program as static functions that main calls in a
 * fixed order. The control style is taken from the arguments or environment before the application
 * exists, and applyStyle later weighs it against the stored setting. The remaining steps install
 * application-wide event filters, resources, names, translators, QML types and the image provider.
 * Names must be set before any default-constructed QSettings is read.
 */
#include "guistartup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QSettings>
#include <QtQml>

#include "document/document.h"
#include "gui/completionpopupguard.h"
#include "gui/quitguard.h"
#include "gui/windowfit.h"
#include "gui/thumbnailprovider.h"
#include "job/bookconvertinfo.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"
#include "job/languagelistmodel.h"
#include "models/cursormodel.h"
#include "models/gothiclistmodel.h"
#include "models/maintenancetool.h"
#include "models/pdfpagelistmodel.h"
#include "models/reportmessagemodel.h"
#include "models/systemtools.h"

namespace {

// The standard buttons of the interface's dialogs take their texts from Qt
// under this context; listed here so that the interface translation has them.
[[maybe_unused]] const char* const kStandardButtonTexts[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Close"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&No"),
};

}

// Resource initialisers must be called from the global namespace.
static void initTavuGuiResources()
{
    Q_INIT_RESOURCE(qml);
    Q_INIT_RESOURCE(images);
}

void GuiStartup::initResources()
{
    initTavuGuiResources();
}

// A default-constructed QSettings, as in applyStyle, finds its store by these organisation and
// application names, so this must run first. TAVU_VERSION has to be a string literal, as
// QStringLiteral requires.
void GuiStartup::setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("kuvan.jp"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVU_VERSION));
}

std::vector<std::unique_ptr<QTranslator>> GuiStartup::installTranslators(QCoreApplication& app,
                                                                       const QString& locale_name)
{
    const QString folder = QStringLiteral("%1/translations").arg(QCoreApplication::applicationDirPath());
    const QString names[] = {
        QStringLiteral("qt_%1").arg(locale_name),
        QStringLiteral("qt_ja"),
        QStringLiteral("qt_cmd_%1").arg(locale_name),
    };
    std::vector<std::unique_ptr<QTranslator>> installed;
    // Qt's own texts (the standard dialogs and buttons) in the same language,
    // installed first so that the program's translations take precedence.
    auto qt_own = std::make_unique<QTranslator>();
    if (qt_own->load(QLocale(locale_name), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(qt_own.get());
        installed.push_back(std::move(qt_own));
    }
    // Qt searches installed translators from the last one back, so a text is looked up in
    // qt_cmd_<locale>, then qt_ja, then qt_<locale>, then qtbase. A translator that fails to load
    // is freed at the end of its iteration.
    for (const QString& name : names) {
        auto translator = std::make_unique<QTranslator>();
        // With a bare name, load also tries the name with trailing _-parts dropped. For locale
        // ja_JP, a missing qt_ja_JP.qm can still lead to qt_ja.qm.
        if (translator->load(name, folder)) {
            app.installTranslator(translator.get());
            installed.push_back(std::move(translator));
        }
    }
    return installed;
}

// Any other value gives Qt's Default style, including the stored default "default" and an empty
// string.
QString GuiStartup::styleForSetting(const QString& value)
{
    if (value == QLatin1String("material_light") || value == QLatin1String("material_dark")
            || value == QLatin1String("tovalinde"))
        return QStringLiteral("Material");
    return QStringLiteral("Default");
}

QString GuiStartup::takeLaunchStyle(int& argc, char** argv)
{
    QString style;
    // As the application reads it: "-style NAME" or "-style=NAME", with one
    // or two dashes.
    int kept = 1;
    // Example: "tavu --style=Material book.txt" reads the second argument as -style=Material and
    // takes it, leaving argv as tavu, book.txt, null with argc 2. A later style argument overrides
    // an earlier one, but all of them are removed. A bare "-style=" or a trailing "-style" stays
    // in argv.
    for (int i = 1; i < argc; i++) {
        QByteArray arg(argv[i] ? argv[i] : "");
        if (arg.startsWith("--"))
            arg.remove(0, 1);
        if (arg.startsWith("-style=") && arg.size() > 7) {
            style = QString::fromLocal8Bit(arg.mid(7));
            continue;
        }
        if (arg == "-style" && i + 1 < argc && argv[i + 1] && *argv[i + 1]) {
            style = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        argv[kept++] = argv[i];
    }
    // Keeps the shortened argv ending in a null pointer when entries were removed.
    if (kept < argc)
        argv[kept] = nullptr;
    argc = kept;
    if (style.isEmpty())
        style = qEnvironmentVariable("QT_QUICK_CONTROLS_STYLE");
    return style;
}

void GuiStartup::applyStyle(const QString& launch_style)
{
    if (!launch_style.isEmpty()) {
        QQuickStyle::setStyle(launch_style);
        return;
    }
    // Reads the store named by setApplicationNames, so that must have run first. With nothing
    // stored, "default" maps to Qt's Default style.
    const QSettings settings;
    QQuickStyle::setStyle(styleForSetting(settings.value(QStringLiteral("style"), QStringLiteral("default")).toString()));
}

void GuiStartup::installWindowRules(QApplication& app)
{
    // Qt calls application filters from the last installed to the first, so QuitGuard sees each
    // event before CompletionPopupGuard and WindowFit. All three are parented to the application
    // and deleted with it.
    app.installEventFilter(new WindowFit(&app));
    app.installEventFilter(new CompletionPopupGuard(&app));
    app.installEventFilter(new QuitGuard(&app));
}

void GuiStartup::registerTypes()
{
    qmlRegisterType<EpubMaker>("jp.kuvan.plugin.epubmaker", 1, 0, "EpubMaker");
    qmlRegisterType<SystemTools>("jp.kuvan.plugin.systemtools", 1, 0, "SystemTools");
    qmlRegisterType<DocumentListModel>("jp.kuvan.plugin.documentlistmodel", 1, 0, "DocumentListModel");
    qmlRegisterType<ReportMessageModel>("jp.kuvan.plugin.reportmessagemodel", 1, 0, "ReportMessageModel");
    qmlRegisterType<GothicListModel>("jp.kuvan.plugin.gothiclistmodel", 1, 0, "GothicListModel");
    qmlRegisterType<CursorModel>("jp.kuvan.plugin.cursormodel", 1, 0, "CursorModel");
    qmlRegisterType<MaintenanceTool>("jp.kuvan.plugin.maintenancetool", 1, 0, "MaintenanceTool");
    qmlRegisterType<BookConvertInfo>("jp.kuvan.plugin.bookconvertinfo", 1, 0, "BookConvertInfo");
    qmlRegisterType<LanguageListModel>("jp.kuvan.plugin.languagelistmodel", 1, 0, "LanguageListModel");
    qmlRegisterType<PdfPageListModel>("jp.kuvan.plugin.pdfpagelistmodel", 1, 0, "PdfPageListModel");
    qRegisterMetaType<Document::ReportLevel>("ReportLevel");
}

void GuiStartup::setUpEngine(QQmlEngine& engine)
{
    engine.addImageProvider(QStringLiteral("thumbnail"), new ThumbnailProvider);
}

const char* GuiStartup::rootQml()
{
    // Resolves only after initResources has registered the qml resource.
    return "qrc:/qml/TavuMain.qml";
}
