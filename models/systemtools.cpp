/*
 * Answers the QML interface's questions about paths, files, versions, style and platform. Most
 * path helpers wrap Tools, QUrl, QFileInfo or QDir. The version strings are read once at
 * construction and returned unchanged afterwards. The style is read from QQuickStyle on each call,
 * and the platform is fixed when the program is compiled.
 */
#include "systemtools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QSysInfo>

#include "document/supportfiletype.h"
#include "document/tools.h"
#include "word/sevenzipextractor.h"

SystemTools::SystemTools(QObject* parent)
    : QObject(parent)
    , application_version(QCoreApplication::applicationVersion())
    , qt_version(QStringLiteral(QT_VERSION_STR))
    , qt_arch_size(QString::number(QSysInfo::WordSize))
{
}

QString SystemTools::pathUrl2Local(QString path) const
{
    return Tools::pathUrl2Local(path);
}

QUrl SystemTools::pathLocal2Url(QString path) const
{
    return QUrl::fromLocalFile(path);
}

QString SystemTools::fileName(QString path) const
{
    return QFileInfo(path).fileName();
}

// An existing folder is returned exactly as given, not made absolute. Any other path, even one
// that does not exist, gives its parent made absolute; for example "notes/a.txt" gives "<working
// folder>/notes".
QString SystemTools::absoluteDir(QString path) const
{
    const QFileInfo info(path);
    if (info.isDir())
        return path;
    return info.absolutePath();
}

QString SystemTools::pathFrom(QString folder, QString path) const
{
    // A relative path is resolved against `folder`; for example "/home/u/books" and "../img/a.png"
    // give "/home/u/img/a.png".
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

QString SystemTools::epubFilePath(QString path) const
{
    // The suffix test only looks for a dot in the last component, so ".hidden" and "v1.2/draft"
    // keep their form, and "draft" becomes "draft.epub".
    if (path.trimmed().isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())
            || QFileInfo(path).isDir() || QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QStringLiteral(".epub");
}

bool SystemTools::existFolder(QString path) const
{
    return Tools::existFolder(path);
}

bool SystemTools::existFile(QString path) const
{
    return QFileInfo::exists(path);
}

bool SystemTools::validFileName(QString path) const
{
    return Tools::validFileName(path);
}

QString SystemTools::search7ZipPath() const
{
    return SevenZipExtractor::SearchTool();
}

QString SystemTools::documentPath() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString SystemTools::dataPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString SystemTools::presetBookFile() const
{
    QString book;
    const QStringList arguments = QCoreApplication::arguments();
    // Every argument is checked, including the program's own path, so when several existing
    // ".tavu" files (in any letter case) are named, the last one wins; with none, the result is
    // empty.
    for (const QString& argument : arguments) {
        const QFileInfo info(argument);
        if (info.exists() && info.suffix().toLower() == QLatin1String("tavu"))
            book = info.absoluteFilePath();
    }
    return book;
}

QString SystemTools::contentFilePatterns() const
{
    QStringList patterns;
    for (const QString& suffix : SupportFileType::contentSuffixes())
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(QLatin1Char(' '));
}

QString SystemTools::applicationVersion() const
{
    return application_version;
}

QString SystemTools::qtVersion() const
{
    return qt_version;
}

QString SystemTools::qtArchSize() const
{
    return qt_arch_size;
}

SystemTools::ApplicationStyleType SystemTools::applicationStyle() const
{
    // The name is compared in lower case. Any other style, including an empty name, counts as
    // Default.
    const QString name = QQuickStyle::name().toLower();
    if (name == QLatin1String("material"))
        return Material;
    if (name == QLatin1String("universal"))
        return Universal;
    return Default;
}

SystemTools::PlatformNameType SystemTools::platformName() const
{
#if defined(Q_OS_MACOS)
    return MacOS;
#elif defined(Q_OS_WIN)
    return Windows;
#else
    return Linux;
#endif
}

void SystemTools::setApplicationStyle(ApplicationStyleType applicationStyle)
{
    Q_UNUSED(applicationStyle)
}
