#ifndef MAINTENANCETOOL_H
#define MAINTENANCETOOL_H

#include <QObject>
#include <QProcess>
#include <QStandardItemModel>
#include <QString>

class MaintenanceUpdateModel;

// Runs the installer's maintenance tool: in the background to check for
// updates, reading the update list from its output, or detached to install
// them. The tool is started only from the program's own installation; an
// installation made by a package manager is updated by that instead.
class MaintenanceTool : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ProcessState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool hasUpdate READ hasUpdate WRITE setHasUpdate NOTIFY hasUpdateChanged)
    Q_PROPERTY(QStandardItemModel* updateModel READ updateModel NOTIFY updateModelChanged)
    Q_PROPERTY(QString unavailableMessage READ unavailableMessage NOTIFY unavailableMessageChanged)
public:
    enum ProcessState {
        NotRunning = 0,
        Running = 1,
        NotRunningError = 2
    };
    Q_ENUM(ProcessState)

    enum StartMode {
        CheckUpdate = 0,
        Updater = 1
    };
    Q_ENUM(StartMode)

    explicit MaintenanceTool(QObject* parent = nullptr);
    ~MaintenanceTool() override;

    ProcessState state() const;
    bool hasUpdate() const;
    QStandardItemModel* updateModel() const;
    // Why the last start was refused; empty when it was not.
    QString unavailableMessage() const;

    // The folder the program was installed into (the program's folder, or on
    // macOS the folder holding its bundle) and the tool's place in it.
    QString installFolder() const;
    void setInstallFolder(const QString& folder);
    QString toolPath() const;

    void parseUpdateXml(const QString& text);

public slots:
    void checkUpdate();
    void startMaintenanceTool(MaintenanceTool::StartMode mode);
    void startMaintenanceTool();
    void setHasUpdate(bool hasUpdate);

    void processStarted();
    void processFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void processError(QProcess::ProcessError error);

signals:
    void stateChanged(MaintenanceTool::ProcessState state);
    void hasUpdateChanged(bool hasUpdate);
    void updateModelChanged(QStandardItemModel* updateModel);
    void unavailableMessageChanged(QString unavailableMessage);

private:
    // The tool's canonical path when it may be started, else empty.
    QString trustedToolPath() const;
    void setState(ProcessState state);
    void setUnavailableMessage(const QString& message);

    ProcessState m_state = NotRunning;
    bool has_update = false;
    QProcess process;
    MaintenanceUpdateModel* update_model;
    QString install_folder;
    QString unavailable_message;
};

#endif
