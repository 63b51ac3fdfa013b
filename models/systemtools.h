#ifndef SYSTEMTOOLS_H
#define SYSTEMTOOLS_H

#include <QObject>
#include <QString>
#include <QUrl>

// The interface's questions about files, folders, URLs, versions, the control
// style and the platform, and the project file named on the command line.
class SystemTools : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString applicationVersion READ applicationVersion NOTIFY applicationVersionChanged)
    Q_PROPERTY(QString qtVersion READ qtVersion NOTIFY qtVersionChanged)
    Q_PROPERTY(QString qtArchSize READ qtArchSize NOTIFY qtArchSizeChanged)
    Q_PROPERTY(ApplicationStyleType applicationStyle READ applicationStyle WRITE setApplicationStyle NOTIFY applicationStyleChanged)
    Q_PROPERTY(PlatformNameType platformName READ platformName NOTIFY platformNameChanged)
public:
    enum ApplicationStyleType {
        Default = 0,
        Material = 1,
        Universal = 2
    };
    Q_ENUM(ApplicationStyleType)

    enum PlatformNameType {
        Windows = 0,
        MacOS = 1,
        Linux = 2
    };
    Q_ENUM(PlatformNameType)

    explicit SystemTools(QObject* parent = nullptr);

    Q_INVOKABLE QString pathUrl2Local(QString path) const;
    Q_INVOKABLE QUrl pathLocal2Url(QString path) const;
    Q_INVOKABLE QString fileName(QString path) const;
    Q_INVOKABLE QString absoluteDir(QString path) const;
    Q_INVOKABLE bool existFolder(QString path) const;
    Q_INVOKABLE bool existFile(QString path) const;
    Q_INVOKABLE bool validFileName(QString path) const;
    // A path as typed, taken from `folder` when it is relative; an absolute
    // one, or nothing, stays as it is.
    Q_INVOKABLE QString pathFrom(QString folder, QString path) const;
    // The path of the book's file as typed: ".epub" added to a name without
    // a suffix, as the save dialog adds it; a name with one (notes.txt,
    // my.book), a folder's path, or nothing, stays as it is.
    Q_INVOKABLE QString epubFilePath(QString path) const;
    // Runs a short search and waits for it.
    Q_INVOKABLE QString search7ZipPath() const;
    // Where the file dialogs start: the documents folder, or the home folder
    // while there is none (a new account, a server).
    Q_INVOKABLE QString documentPath() const;
    Q_INVOKABLE QString dataPath() const;
    Q_INVOKABLE QString presetBookFile() const;
    // "*.jpeg *.jpg ..." for every suffix a content entry can have, for the
    // file dialogs' filters.
    Q_INVOKABLE QString contentFilePatterns() const;

    QString applicationVersion() const;
    QString qtVersion() const;
    QString qtArchSize() const;
    ApplicationStyleType applicationStyle() const;
    PlatformNameType platformName() const;

public slots:
    // The style is chosen at start-up; a running program keeps it.
    void setApplicationStyle(SystemTools::ApplicationStyleType applicationStyle);

signals:
    void applicationVersionChanged(QString applicationVersion);
    void qtVersionChanged(QString qtVersion);
    void qtArchSizeChanged(QString qtArchSize);
    void applicationStyleChanged(SystemTools::ApplicationStyleType applicationStyle);
    void platformNameChanged(SystemTools::PlatformNameType platformName);

private:
    QString application_version;
    QString qt_version;
    QString qt_arch_size;
};

#endif
